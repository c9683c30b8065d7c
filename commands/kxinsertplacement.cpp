/*
 * Chooses places, texts and timing for things newly put on a slide: feedback notes, shapes, cursor
 * paths and captions. The helpers at the top find a slide's first action object and the centre of
 * a rectangle, and the shape and path functions build on them. Results go back to the caller as
 * owned objects or plain values; nothing here adds them to a slide. A path is made in two steps,
 * first its ends from the neighbouring slides, then its stops, click and start time.
 */
#include "commands/kxinsertplacement.h"

#include <wx/intl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"

namespace {

// Treats an empty path like a missing one, so callers can use the first and last stop without a
// further check.
const CKXCursorPath* WithStops(const CKXCursorPath* path)
{
    return path && path->GetCount() > 0 ? path : nullptr;
}

} // namespace

bool kxIsActionKind(int kind)
{
    return kind == kxCONTROL_TEXTINPUT || kind == kxCONTROL_BUTTON || kind == kxCONTROL_INPUT;
}

CKXControl* kxFirstActionObject(const CKXSlide* slide)
{
    if (!slide)
        return nullptr;
    for (CKXControl* object : slide->GetControls())
        if (kxIsActionKind(object->GetKind()))
            return object;
    return nullptr;
}

wxPoint kxRectCentre(const wxRect& rect)
{
    // The halves are whole numbers: a rectangle at (10, 10) of size 5 by 4 has its centre at (12,
    // 12).
    return rect.GetTopLeft() + wxPoint(rect.width / 2, rect.height / 2);
}

std::vector<std::unique_ptr<CKXNote>> kxMakeInteractionMessages(CKXControl& object, const CKXInputOptions& options,
                                                                const KXNoteMaker& makeNote,
                                                                const std::function<int()>& nextId)
{
    std::vector<std::unique_ptr<CKXNote>> notes;
    CKXEventManager* events = object.GetEventManager();
    // Without an event manager no note could be shown or hidden, so none is made and no id is used
    // up.
    if (!events)
        return notes;
    const wxRect rect = object.GetRect();
    // Just right of the top edge: the top-right corner the toolkit gives is one pixel inside.
    const wxPoint anchor(rect.x + rect.width, rect.y);
    // The offset stacks the notes with a gap of 10. With notes 40 high, the correct note sits 10
    // below the anchor, the incorrect one at 60 and the hint at 110. A missing note leaves no
    // hole: an incorrect note alone starts at 10.
    int offset = 10;
    const auto make = [&](int type) {
        std::unique_ptr<CKXNote> note = makeNote(type);
        note->SetId(nextId());
        note->MoveTo(anchor + wxPoint(10, offset));
        return note;
    };
    if (options.HasCorrect()) {
        auto note = make(kxNOTE_CORRECT);
        offset = note->GetRect().height + 20;
        events->AddShowHideAction(note.get(), kxEVENT_CORRECT, wxString(), true);
        // The event action was given the raw pointer; moving the smart pointer into the list does
        // not move the note itself.
        notes.push_back(std::move(note));
    }
    if (options.HasIncorrect()) {
        auto note = make(kxNOTE_INCORRECT);
        offset += note->GetRect().height + 10;
        events->AddShowHideAction(note.get(), kxEVENT_INCORRECT, wxString::Format("%d", -2), true);
        notes.push_back(std::move(note));
    }
    if (options.HasHint()) {
        auto note = make(kxNOTE_HINT);
        // The hint needs two actions on the same note, one to show it and one to hide it when the
        // pointer leaves.
        events->AddShowHideAction(note.get(), kxEVENT_ROLLOVER, wxString(), true);
        events->AddShowHideAction(note.get(), kxEVENT_ROLLOUT, wxString(), false);
        notes.push_back(std::move(note));
    }
    return notes;
}

// Returns true only when the shape was snapped to the action object. Call it before the shape
// joins the slide, or the shape would count as the one already there and lose its tie to the
// action.
bool kxPrepareNewShape(CKXNote& shape, const CKXSlide& slide, const CKXNoteOptions& options, CKXProject* project)
{
    bool hasShape = false;
    CKXControl* action = nullptr;
    for (CKXControl* object : slide.GetControls()) {
        if (object->GetKind() == kxCONTROL_NOTE && static_cast<CKXNote*>(object)->GetNoteType() == kxNOTE_SHAPE)
            hasShape = true;
        else if (!action && kxIsActionKind(object->GetKind()))
            action = object;
        if (hasShape && action)
            break;
    }
    // A second shape on the slide is the author's own: it says nothing about the action.
    const bool tied = action && !hasShape;
    if (tied && options.IsGenerateTextFromAction()) {
        const wxString text = action->MakeCaptionText();
        if (!text.empty())
            shape.SetHtmlText(text);
    }
    // Fitting follows the text, so it works on the final wording, and comes before snapping, so
    // the shape is placed at its final size.
    if (options.IsAutofit())
        shape.FitToText();
    if (!tied || !options.IsSnapToAction() || !project)
        return false;
    shape.SnapToPoint(kxRectCentre(action->GetRect()), wxRect(0, 0, project->GetWidth(), project->GetHeight()),
                      project);
    return true;
}

KXPathEnds kxNewCursorPathEnds(const CKXCursorPath* own, const CKXSlide* slide, const CKXCursorPath* previousPath,
                               const CKXSlide* previous, const CKXCursorPath* nextPath)
{
    KXPathEnds ends;
    // The path's own ends are only the starting values; the neighbours below override them. An end
    // that no source supplies keeps the default of KXPathEnds.
    if (const CKXCursorPath* path = WithStops(own)) {
        ends.start = path->GetFirstCursor()->GetPosition();
        ends.end = path->GetLastCursor()->GetPosition();
    }
    if (const CKXCursorPath* path = WithStops(previousPath))
        ends.start = path->GetLastCursor()->GetPosition();
    else if (const CKXControl* action = kxFirstActionObject(previous))
        ends.start = kxRectCentre(action->GetRect());
    // The order is the reverse of the one for the start: here the slide's own action object wins
    // over the next path, while the start prefers the previous path over an action object.
    if (const CKXControl* action = kxFirstActionObject(slide))
        ends.end = kxRectCentre(action->GetRect());
    else if (const CKXCursorPath* path = WithStops(nextPath))
        ends.end = path->GetFirstCursor()->GetPosition();
    return ends;
}

void kxTimeNewCursorPath(CKXCursorPath& path, int slideDuration)
{
    CKXCursor* first = path.GetFirstCursor();
    // With a slide of 5000 ms and a path of 1200 ms the first stop starts at 2800. A path of 4000
    // ms or more does not fit and keeps its start time.
    const int pathLength = path.GetDuration();
    // The pointer arrives a second before the slide moves on.
    if (first && pathLength < slideDuration - 1000)
        first->SetStartTime(slideDuration - pathLength - 1000);
}

std::unique_ptr<CKXCursorPath> kxMakeNewCursorPath(CKXProject* project, const KXPathEnds& ends,
                                                   const CKXCursorPathOptions& options, int slideDuration)
{
    auto path = std::make_unique<CKXCursorPath>(project);
    // The path owns both stops; these pointers only serve to set them up. The start goes in first,
    // as the timing below acts on the path's first stop.
    CKXCursor* first = path->InsertNewCursor(ends.start, -1);
    CKXCursor* last = path->InsertNewCursor(ends.end, -1);
    first->SetImage(kxGetResourceItem(options.GetCursorId(), project));
    first->SetCurveAngle(options.IsStraight() ? 0.0 : kxCURVED_PATH_ANGLE);
    const KXClickDefaults& defaults = options.GetClick(1);
    auto click = std::make_unique<CKXClickPoint>(1);
    click->SetSound(kxGetResourceItem(defaults.soundId, project));
    click->SetEffectType(defaults.effectType);
    click->SetEffectRadius(defaults.effectRadius);
    click->SetColour(defaults.effectColour);
    last->SetClickPoint(std::move(click));
    // Timing comes last because it depends on the path's duration, which needs both stops in
    // place.
    kxTimeNewCursorPath(*path, slideDuration);
    return path;
}

std::unique_ptr<CKXClosedCaption> kxMakeSlideCaptions(const CKXSlide& slide, CKXProject* project, bool nameFallback)
{
    auto captions = std::make_unique<CKXClosedCaption>(project);
    wxString text = kxHtmlToPlainText(slide.GetDescription());
    // The test is made on the plain text, so a description that converts to nothing also falls
    // back to the name, if allowed, and then to the prompt.
    if (text.empty() && nameFallback)
        text = kxHtmlToPlainText(slide.GetName());
    if (text.empty())
        text = _("Type your closed caption here");
    auto node = std::make_unique<CKXCaptionNode>();
    node->text = text;
    node->SetStartTime(0);
    node->duration = slide.GetStoredDuration();
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // Without a settings table the node gets the same fallbacks as for missing entries: no voice
    // name, volume 90 and speed 45.
    node->voice = settings ? settings->GetString("tts.cc.voice", wxString()) : wxString();
    node->volume = settings ? settings->GetInt("tts.cc.volume", 90) : 90;
    node->speed = settings ? settings->GetInt("tts.cc.speed", 45) : 45;
    captions->InsertNode(std::move(node), -1);
    return captions;
}
