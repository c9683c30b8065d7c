/*
 * Runs, undoes and redoes changes to the whole project by exchanging what the model holds with
 * what the parameters hold. Single values are swapped, so one routine serves both directions;
 * slide and item changes are told which way to go. A step may be recorded as already applied: its
 * first run then uses up that flag where the change would be made, and a do still sets the change
 * marks that go with it. Passwords travel through a store in the action instead of the parameters.
 */
#include "commands/kxprojectcmdaction.h"

#include <algorithm>

#include "commands/kxcmdswap.h"
#include "core/kxtextutils.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojecttexts.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxstyle.h"

namespace {

void Wipe(wxString& text)
{
    kxWipeText(text);
}

// SetItemsDeleted calls this before it looks at the applied flag, so an item that is already in
// the model still gets both marks.
void MarkChanged(CKXResourceItemInfo& item)
{
    item.SetModified(true);
    item.SetNeedsBackup(true);
}

void MarkChanged(CKXBaseStyle& style)
{
    style.SetModified(true);
    style.SetNeedsBackup(true);
}

} // namespace

// ---- CKXProjectInfoCmdAction

CKXProjectInfoCmdAction::~CKXProjectInfoCmdAction()
{
    Wipe(m_password);
}

bool CKXProjectInfoCmdAction::Do()
{
    // Must precede the applied check: a step recorded as applied returns there, and its password
    // would stay readable in the parameter.
    TakePassword();
    if (ConsumeApplied())
        return true;
    if (!GetDocument() || !GetDocument()->GetProject())
        return false;
    const int code = GetCode();
    // Codes 4001 to 4007 need at least one parameter and 4008 to 4013 exactly one, because Apply
    // dereferences parameter 0 untested.
    if (code >= kxPROJECT_CMD_NAME && code <= kxPROJECT_CMD_PASSWORD && GetParamCount() == 0)
        return false;
    if (code >= kxPROJECT_CMD_CAPTION_LINE && code <= kxPROJECT_CMD_TRANSLATION && GetParamCount() != 1)
        return false;
    return Apply(*GetDocument()->GetProject());
}

bool CKXProjectInfoCmdAction::Apply(CKXProject& project)
{
    KXCommandParam& value = *GetParam(0);
    CKXStyle& captionStyle = project.GetExtendedInfo().GetCaptionStyle();
    switch (GetCode()) {
    case kxPROJECT_CMD_NAME:
        kxSwapString(value, [&] { return project.GetName(); },
                     [&](const wxString& v) { project.SetName(v); });
        return true;
    case kxPROJECT_CMD_DESCRIPTION:
        kxSwapString(value, [&] { return project.GetDescription(); },
                     [&](const wxString& v) { project.SetDescription(v); });
        return true;
    case kxPROJECT_CMD_BG_COLOUR: {
        const wxColour old = project.GetBgColour();
        const wxColour next = value.GetColour();
        // An invalid or equal colour is not set, yet the parameter still takes the current one, so
        // a later undo finds nothing to change.
        if (next.IsOk() && next != old)
            project.SetBgColour(next);
        value.SetColour(old);
        return true;
    }
    case kxPROJECT_CMD_AUTHOR:
        kxSwapString(value, [&] { return project.GetAuthor(); },
                     [&](const wxString& v) { project.SetAuthor(v); });
        return true;
    case kxPROJECT_CMD_COPYRIGHT:
        kxSwapString(value, [&] { return project.GetCopyright(); },
                     [&](const wxString& v) { project.SetCopyright(v); });
        return true;
    case kxPROJECT_CMD_HOMEPAGE:
        kxSwapString(value, [&] { return project.GetHomepage(); },
                     [&](const wxString& v) { project.SetHomepage(v); });
        return true;
    case kxPROJECT_CMD_PASSWORD:
        return SwapPassword(project);
    case kxPROJECT_CMD_CAPTION_LINE:
    case kxPROJECT_CMD_CAPTION_FILL:
    case kxPROJECT_CMD_CAPTION_TEXT: {
        static constexpr int tags[] = {kxPARAM_LINE, kxPARAM_FILL, kxPARAM_TEXT_STYLE};
        // The array follows the order of the codes: 4009 - 4008 = 1 picks kxPARAM_FILL. A
        // parameter of another kind is refused before the style is touched.
        if (value.GetTag() != tags[GetCode() - kxPROJECT_CMD_CAPTION_LINE])
            return false;
        return kxSwapStylePart(value, captionStyle.GetOwn());
    }
    case kxPROJECT_CMD_CAPTION_BASE_STYLE:
        if (value.GetTag() != kxPARAM_BASE_STYLE)
            return false;
        value.SetBaseStyle(captionStyle.SetBaseStyle(value.GetBaseStyle()), false);
        return true;
    case kxPROJECT_CMD_CAPTION_SHOW_MODE: {
        CKXProjectExtendedInfo& info = project.GetExtendedInfo();
        kxSwapLong(value, [&] { return info.GetCaptionShowModes(); },
                   [&](long v) { info.SetCaptionShowModes(int(v)); });
        return true;
    }
    case kxPROJECT_CMD_TRANSLATION: {
        // The texts before (or after) an import: the project's texts take their place.
        wxJSONValue current;
        // The current texts are read before the new ones overwrite them and enter the parameter
        // only after its own have been applied.
        kxTakeTexts(project, current);
        kxApplyTexts(project, value.GetJSON());
        value.SetJSON(current);
        for (CKXSlide* slide : project.GetSlideList())
            if (slide)
                slide->SetChanged();
        return true;
    }
    default:
        return true;
    }
}

void CKXProjectInfoCmdAction::TakePassword()
{
    KXCommandParam* value = GetParam(0);
    // After the first do the parameter is a bool, so undo and redo return here and m_password
    // keeps what SwapPassword left in it.
    if (GetCode() != kxPROJECT_CMD_PASSWORD || !value || value->GetTag() != kxPARAM_STRING)
        return;
    wxString given = value->GetString();
    Wipe(m_password);
    m_password = given;
    Wipe(given);
    value->SetBool(!m_password.empty());
}

bool CKXProjectInfoCmdAction::SwapPassword(CKXProject& project)
{
    KXCommandParam& value = *GetParam(0);
    if (value.GetTag() != kxPARAM_BOOL)
        return false;
    // With password A in the project and B in the store, a do leaves B in the project and A in the
    // store; the undo turns that round.
    wxString old = project.GetPassword();
    // Any result but 0 is a refusal: store and parameter stay as they were.
    if (project.SetPassword(m_password) != 0) {
        Wipe(old);
        return false;
    }
    Wipe(m_password);
    m_password = old;
    Wipe(old);
    value.SetBool(!project.GetPassword().empty());
    return true;
}

// ---- CKXProjectCmdAction

CKXProjectCmdAction::~CKXProjectCmdAction()
{
    const int code = GetCode();
    // A flag still standing means no run has used it up. Honouring it here would skip the first
    // item and leave that one live.
    if (IsAlreadyApplied() && GetDocument() && GetDocument()->GetProject() &&
        (code == kxPROJECT_CMD_ADD_RESOURCES || code == kxPROJECT_CMD_ADD_BASE_STYLES))
        SetItemsDeleted(true, true, false);
}

bool CKXProjectCmdAction::Undo()
{
    // Taken ahead of Run, which would set marks first: undoing a step still flagged as applied
    // touches nothing.
    if (ConsumeApplied())
        return true;
    return Run(true);
}

bool CKXProjectCmdAction::Run(bool undo)
{
    if (!GetDocument() || !GetDocument()->GetProject())
        return false;
    CKXProject& project = *GetDocument()->GetProject();
    switch (GetCode()) {
    case kxPROJECT_CMD_INSERT_SLIDE:
    case kxPROJECT_CMD_REMOVE_SLIDE:
        // True for doing an insert and for undoing a removal, false for the other two pairs.
        return InsertSlide(project, (GetCode() == kxPROJECT_CMD_INSERT_SLIDE) != undo);
    case kxPROJECT_CMD_MOVE_SLIDE: {
        if (GetParamCount() != 2)
            return false;
        project.SetTimingDirty(true);
        if (ConsumeApplied())
            return true;
        const int from = int(GetParam(0)->GetLong());
        const int to = int(GetParam(1)->GetLong());
        if (!project.MoveSlide(from, to))
            return false;
        // Only a move that succeeded is rewritten as its inverse, so the next run, undo or redo,
        // can use the same lines.
        StoreInverseMove(*GetParam(0), *GetParam(1), from, to);
        return true;
    }
    case kxPROJECT_CMD_ADD_RESOURCES:
    case kxPROJECT_CMD_ADD_BASE_STYLES:
        SetItemsDeleted(undo, undo, true);
        return true;
    case kxPROJECT_CMD_REMOVE_RESOURCES:
    case kxPROJECT_CMD_REMOVE_BASE_STYLES:
        SetItemsDeleted(!undo, undo, true);
        return true;
    case kxPROJECT_CMD_RESET_SLIDE_SELECTION:
        ResetSlideSelection(project);
        return true;
    default:
        return true;
    }
}

// Parameters: index, slide. Inserting and removing mirror each other.
bool CKXProjectCmdAction::InsertSlide(CKXProject& project, bool insert)
{
    if (GetParamCount() != 2 || !GetParam(1)->GetSlide())
        return false;
    CKXSlide* slide = GetParam(1)->GetSlide();
    // Both resets come before the applied check, since a slide already put in or taken out has
    // upset the timing just the same.
    slide->SetCachedDuration(-1);
    project.SetTimingDirty(true);
    if (ConsumeApplied())
        return true;
    KXCommandParam& index = *GetParam(0);
    if (insert) {
        if (project.AddSlide(slide, int(index.GetLong())) != 0)
            return false;
        // Where it really went (an index past the end appends), so that the removal that
        // undoes it finds the slide where it expects it.
        index.SetLong(project.GetSlideIndex(slide));
        // The project holds the slide from here on, so the parameter must give up ownership; the
        // removal below takes it back.
        GetParam(1)->SetOwns(false);
        return true;
    }
    const int former = project.DetachSlide(slide);
    // Undoing an insert must find the slide where the insert put it; otherwise the slide goes back
    // to its place and the step fails. A removal accepts any position and records it for its undo.
    if (former < 0 || (GetCode() == kxPROJECT_CMD_INSERT_SLIDE && former != index.GetLong())) {
        if (former >= 0)
            project.AddSlide(slide, former);
        return false;
    }
    index.SetLong(former);
    GetParam(1)->SetOwns(true);
    return true;
}

void CKXProjectCmdAction::SetItemsDeleted(bool deleted, bool backward, bool honourApplied)
{
    const bool resources = GetCode() == kxPROJECT_CMD_ADD_RESOURCES ||
                           GetCode() == kxPROJECT_CMD_REMOVE_RESOURCES;
    auto step = [&](const std::unique_ptr<KXCommandParam>& param) {
        // Refusals (an item still in use) are expected and leave the item as it is.
        if (resources) {
            if (CKXResourceItemInfo* item = param->GetResourceItem()) {
                MarkChanged(*item);
                // With three items and the flag set, the first is only marked and uses up the
                // flag; the second and third still get SetDeleted.
                if (!(honourApplied && ConsumeApplied()))
                    (void)item->SetDeleted(deleted);
            }
        } else if (CKXBaseStyle* style = param->GetBaseStyle()) {
            MarkChanged(*style);
            if (!(honourApplied && ConsumeApplied()))
                (void)style->SetDeleted(deleted);
        }
    };
    if (backward)
        std::for_each(GetParams().rbegin(), GetParams().rend(), step);
    else
        std::for_each(GetParams().begin(), GetParams().end(), step);
}

void CKXProjectCmdAction::ResetSlideSelection(CKXProject& project)
{
    // No former selection is kept, so undo clears the selection again instead of restoring it.
    if (ConsumeApplied())
        return;
    GetDocument()->SetTimelinePosition(-1, -1);
    project.DeselectAllSlides();
}
