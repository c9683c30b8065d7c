/*
 * Applies one change to a slide, or to its selection and timeline state, by trading the slide's
 * value with the command's parameters. Do checks the slide in parameter 0, marks it changed, uses
 * up a pending applied flag, checks the number of values and hands over to Apply. After a swap the
 * parameters hold what the next run needs, whether former values, an inverse move or detached
 * objects. Clearing the selection is the exception: it stores nothing.
 */
#include "commands/kxslidecmdaction.h"

#include "commands/kxcmdswap.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"

namespace {

// The number of values after the slide each code takes; -1 any.
int SlideValueCount(int code)
{
    // A rectangle takes four values and a timeline range two triples, 6. Codes not listed are
    // taken to have one value, so a new code with more needs its own case here.
    switch (code) {
    case kxSLIDE_CMD_BG_RECT:
    case kxSLIDE_CMD_ACTIVE_WINDOW:
        return 4;
    case kxSLIDE_CMD_CONTROL_ORDER:
    case kxSLIDE_CMD_EFFECT_DURATION:
    case kxSLIDE_CMD_EFFECT_DIRECTION:
        return 2;
    case kxSLIDE_CMD_CLEAR_SELECTION:
        return 0;
    case kxSLIDE_CMD_TIMELINE_RANGE:
        return 6;
    case 3018:
    case kxSLIDE_CMD_TIMELINE_NOTICE:
        return -1;
    default:
        return 1;
    }
}

bool IsFullMarking(int code)
{
    // Decides the second argument of MarkSlideChanged. The range test rests on the numeric order
    // of the codes: one added between the cursor path and the effect duration is included without
    // further change.
    return code == kxSLIDE_CMD_DURATION ||
           (code >= kxSLIDE_CMD_CURSOR_PATH && code <= kxSLIDE_CMD_EFFECT_DURATION);
}

} // namespace

bool CKXSlideCmdAction::Do()
{
    if (GetParamCount() == 0 || !GetParam(0)->GetSlide())
        return false;
    CKXSlide& slide = *GetParam(0)->GetSlide();
    const int code = GetCode();
    // Runs before the applied check, so a change made beforehand marks the slide too. Codes above
    // 3018 leave it unmarked.
    if (code >= 3000 && code <= 3018)
        MarkSlideChanged(&slide, IsFullMarking(code));
    if (ConsumeApplied())
        return true;
    const int expected = SlideValueCount(code);
    // A count of -1 skips the test. For codes from 3001 to 3022 it makes sure that the parameters
    // Apply dereferences are there.
    if (code > 3000 && code <= 3022 && expected >= 0 && GetParamCount() - 1 != size_t(expected))
        return false;
    return Apply(slide);
}

bool CKXSlideCmdAction::Apply(CKXSlide& slide)
{
    // Clearing the selection has no parameter 1, so this pointer is dereferenced only inside the
    // cases that take a value.
    KXCommandParam* value = GetParam(1);
    switch (GetCode()) {
    case kxSLIDE_CMD_NAME:
        kxSwapString(*value, [&] { return slide.GetName(); },
                     [&](const wxString& v) { slide.SetName(v); });
        return true;
    case kxSLIDE_CMD_DESCRIPTION:
        kxSwapString(*value, [&] { return slide.GetDescription(); },
                     [&](const wxString& v) { slide.SetDescription(v); });
        return true;
    case kxSLIDE_CMD_GROUP_TITLE:
        kxSwapString(*value, [&] { return slide.GetGroupTitle(); },
                     [&](const wxString& v) { slide.SetGroupTitle(v); });
        return true;
    case kxSLIDE_CMD_BG_IMAGE: {
        if (value->GetTag() != kxPARAM_RESOURCE_ITEM)
            return false;
        CKXResourceItemInfo* old = slide.GetBgImage();
        slide.SetBgImage(value->GetResourceItem());
        // The slide's former picture goes into the parameter unowned, as a reference for the next
        // run.
        value->SetResourceItem(old, false);
        return true;
    }
    case kxSLIDE_CMD_BG_RECT:
        // The stored one: a picture chosen is recorded with its rectangle first, which the
        // picture-less value would lose on undo and redo.
        slide.SetBgImageRect(kxSwapRect(GetParams(), 1, slide.GetStoredBgImageRect()));
        return true;
    case kxSLIDE_CMD_ACTIVE_WINDOW:
        // The stored rectangle, empty without an active window; never the clipped one.
        slide.SetActiveWindowRect(kxSwapRect(GetParams(), 1, slide.GetStoredActiveWindowRect()));
        return true;
    case kxSLIDE_CMD_BG_COLOUR:
        kxSwapLong(*value, [&] { return slide.GetBgColor(); },
                   [&](long v) { slide.SetBgColor(wxInt32(v)); });
        return true;
    case kxSLIDE_CMD_DURATION:
        kxSwapLong(*value, [&] { return slide.GetStoredDuration(); },
                   [&](long v) { slide.SetStoredDuration(int(v)); });
        return true;
    case kxSLIDE_CMD_CONTROL_ORDER: {
        const int from = int(GetParam(1)->GetLong());
        const int to = int(GetParam(2)->GetLong());
        // A refused move returns with both positions unchanged in the parameters; only a completed
        // one is replaced by its inverse.
        if (!slide.MoveTopLevelControl(from, to))
            return false;
        StoreInverseMove(*GetParam(1), *GetParam(2), from, to);
        return true;
    }
    case kxSLIDE_CMD_CURSOR_PATH:
        return kxSwapOwned(*value, kxPARAM_CURSOR_PATH, &KXCommandParam::GetCursorPath,
                           &KXCommandParam::SetCursorPath,
                           [&](std::unique_ptr<CKXCursorPath> next) {
                               // Detached before the new path goes in, so the old one passes to
                               // the parameter alive, with its stops, and can be put back by undo.
                               std::unique_ptr<CKXCursorPath> old = slide.DetachCursorPath();
                               slide.SetCursorPath(std::move(next));
                               return old;
                           });
    case kxSLIDE_CMD_CLOSED_CAPTION:
        return kxSwapOwned(*value, kxPARAM_CLOSED_CAPTION, &KXCommandParam::GetClosedCaption,
                           &KXCommandParam::SetClosedCaption,
                           [&](std::unique_ptr<CKXClosedCaption> next) {
                               std::unique_ptr<CKXClosedCaption> old = slide.DetachClosedCaption();
                               slide.SetClosedCaption(std::move(next));
                               return old;
                           });
    case kxSLIDE_CMD_EFFECT:
        return kxSwapOwned(*value, kxPARAM_EFFECT, &KXCommandParam::GetEffect,
                           &KXCommandParam::SetEffect, [&](std::unique_ptr<CKXEffect> next) {
                               // No detaching is needed here: SetEffect itself returns the effect
                               // it replaces.
                               return slide.SetEffect(std::move(next));
                           });
    case kxSLIDE_CMD_EFFECT_DURATION:
    case kxSLIDE_CMD_EFFECT_DIRECTION:
        // The slide is not passed on; the call works from the two parameters alone, and the flag
        // picks duration over direction.
        return kxSwapEffectValue(*value, *GetParam(2), GetCode() == kxSLIDE_CMD_EFFECT_DURATION);
    case kxSLIDE_CMD_AUTO_ACCTEXT:
        kxSwapBool(*value, [&] { return slide.IsAutoAccText(); },
                   [&](bool v) { slide.SetAutoAccText(v); });
        return true;
    case kxSLIDE_CMD_ACC_NAME:
        kxSwapString(*value, [&] { return slide.GetAccName(); },
                     [&](const wxString& v) { slide.SetAccName(v); });
        return true;
    case kxSLIDE_CMD_ACC_DESCRIPTION:
        kxSwapString(*value, [&] { return slide.GetAccDesc(); },
                     [&](const wxString& v) { slide.SetAccDesc(v); });
        return true;
    case kxSLIDE_CMD_CLEAR_SELECTION:
        ClearSelection(slide);
        return true;
    case kxSLIDE_CMD_SELECT: {
        const bool selected = value->GetBool();
        CKXProject* project = slide.GetProject();
        // Only deselecting the current slide resets the timeline position; selecting a slide, or
        // deselecting another one, leaves it alone.
        if (!selected && GetDocument() && project && project->GetCurrentSlide() == &slide)
            GetDocument()->SetTimelinePosition(-1, -1);
        slide.SetSelected(selected);
        // The parameter takes the opposite of what was applied: true selects on do and leaves
        // false, with which undo deselects.
        value->SetBool(!selected);
        return true;
    }
    case kxSLIDE_CMD_TIMELINE_RANGE:
        SwapTimelineRange(slide);
        return true;
    default:
        return true;
    }
}

void CKXSlideCmdAction::ClearSelection(CKXSlide& slide)
{
    // Works through objects, cursor stops, zoom areas and caption in turn. The former selection is
    // not recorded, so undo clears once more.
    slide.DeselectAllControls();
    if (CKXCursorPath* path = slide.GetCursorPath())
        for (int i = 0; i < path->GetCount(); ++i)
            path->GetCursor(i)->SetSelected(false);
    for (const std::unique_ptr<CKXZoomArea>& area : slide.GetZoomAreas())
        area->SetSelected(false);
    slide.GetClosedCaption()->SetSelected(false);
    CKXProject* project = slide.GetProject();
    // The project slide's objects are cleared along with those of an ordinary slide. When the
    // slide is the project slide itself, the first call has already done this.
    if (project && !slide.IsProjectSlide() && project->GetProjectSlide())
        project->GetProjectSlide()->DeselectAllControls();
}

void CKXSlideCmdAction::SwapTimelineRange(CKXSlide& slide)
{
    // Builders put the old triple first and the new one after it. After the exchange the
    // first triple holds what is to be applied: the new values on do, the old ones on undo.
    for (size_t i = 1; i <= 3; ++i) {
        // Values 0, 5000, 100, 0, 8000, 200 become 0, 8000, 200, 0, 5000, 100: range 0 to 8000 and
        // position 200 are applied now, and the next run brings back 5000 and 100.
        const long first = GetParam(i)->GetLong();
        GetParam(i)->SetLong(GetParam(i + 3)->GetLong());
        GetParam(i + 3)->SetLong(first);
    }
    CKXProject* project = slide.GetProject();
    // Tested after the exchange on purpose: the triples must change places on every run, even when
    // another slide is current and the document's timeline stays as it is, or the next run would
    // apply the wrong one.
    if (!GetDocument() || !project || project->GetCurrentSlide() != &slide)
        return;
    GetDocument()->SetTimelineRange(GetParam(1)->GetLong(), GetParam(2)->GetLong());
    GetDocument()->SetTimelinePosition(GetParam(3)->GetLong(), project->GetSlideIndex(&slide));
}
