// Dragging an object's bar: every step computes from the values saved when the drag began,
// writes them into the object and tells the views with notices; the release records each
// changed value as one undoable action of the gesture's command.
#include "timeline/kxcontrolitem.h"

#include <algorithm>
#include <cstdlib>

#include "commands/kxcontrolcmdaction.h"
#include "core/kxuuid.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "timeline/kxtimelinegraph.h"

namespace {

// A handle or segment dragged further than this above or below the row is removed.
constexpr int kBarPullOff = 20;

// The control goes in as the first parameter, so values added by a caller follow it. Pass applied
// as true for a plain notice or when the object already holds the new value; the caller then adds
// the old one. Pass false when the action itself still has to make the change, as when an effect
// is removed.
std::unique_ptr<CKXControlCmdAction> MakeBarAction(int code, KXCommandDocument* document,
                                                   CKXControl* control, bool applied)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, document, 3, applied);
    action->AddControlParam(control, false);
    return action;
}

} // namespace

// Saves the values that DragBy and EndDrag compare with and, for a hold segment, puts the working
// copy in place. The pull-off flags are cleared before the first return, so a flag left by an
// earlier gesture cannot remove an effect in this one.
void CKXControlTimeLineItem::BeginDrag()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    m_entrancePulledOff = m_exitPulledOff = m_segmentPulledOff = false;
    const int s = m_control->GetStartTime();
    if (s < 0 || !graph)
        return;
    m_savedStart = s;
    // The stored duration can be a marker such as kxDURATION_MEDIA or kxDURATION_SLIDE_END instead
    // of a length. Both forms are kept: the stored one shows whether anything changed, the
    // resolved one is the length the steps calculate with.
    m_savedStored = m_control->GetDuration(kxDURATION_STORED);
    m_savedResolved = m_control->GetDuration(kxDURATION_RESOLVED);
    m_control->GetEffectDurations(m_savedEntrance, m_savedExit);
    // The effect's own duration is kept beside the one from GetEffectDurations, because EndDrag
    // compares with it and gives it back to an effect that is removed.
    m_savedEntranceRaw = m_control->GetEntranceEffect() ? m_control->GetEntranceEffect()->GetDuration() : 0;
    m_savedExitRaw = m_control->GetExitEffect() ? m_control->GetExitEffect()->GetDuration() : 0;

    CKXResourceItemInfo* resource = m_control->GetResource();
    const int code = graph->GetDragHitCode();
    // Only the active item makes a copy. Other dragged bars get the same hit code, but without a
    // working copy DragBy leaves them alone. A copy that already exists is kept, since replacing
    // it would lose the saved resource.
    if (!resource || code < kxTLHIT_HOLD_SEGMENT || graph->GetActiveItem() != this || m_workingCopy)
        return;
    CKXLogicalMediaData* logic = resource->GetLogicalMediaData();
    const int segment = (code - kxTLHIT_HOLD_SEGMENT) / 4;
    if (!logic || !logic->GetFreezeSegment(segment, m_savedSegmentPosition, m_savedSegmentLength))
        return;
    m_savedResource = resource;
    // The copy is no row of any table: id 0 and an identity of its own keep it apart from
    // the saved item in every cache.
    m_workingCopy.reset(resource->Clone());
    m_workingCopy->SetId(0);
    m_workingCopy->SetUuid(kxNewUuid());
    // From here the object points at something this item owns, so the drag must end through
    // RestoreResource before the copy is destroyed.
    m_control->SetResource(m_workingCopy.get());
    AnnounceResource();
}

void CKXControlTimeLineItem::AnnounceResource()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph || !graph->GetDocument())
        return;
    // A command of its own, not undoable, runs at once. The views hear of the swap immediately and
    // the gesture's pending actions stay untouched.
    KXCommand notice(graph->GetDocument(), false, wxString(), graph);
    notice.AddAction(MakeBarAction(kxCTRL_CMD_BAR_DRAG_EDGE, graph->GetDocument(), m_control, true));
    notice.Do();
}

// Does nothing without a working copy, so EndDrag can call it on every path, even after
// CommitSegmentEdit has already done so.
void CKXControlTimeLineItem::RestoreResource(bool announce)
{
    if (!m_workingCopy)
        return;
    Invalidate(0x80);
    // The object must let go of the copy before it is destroyed two lines down, or it would keep a
    // dangling pointer.
    m_control->SetResource(m_savedResource);
    m_workingCopy->SetDeleted(true);
    m_workingCopy.reset();
    m_savedResource = nullptr;
    if (announce && GetTimeLineGraph())
        AnnounceResource();
}

void CKXControlTimeLineItem::MarkTimingChanged()
{
    if (CKXSlide* slide = m_control->GetTopLevel()->GetSlide()) {
        // -1 marks the cached duration as unknown. The slide is reached through the top-level
        // object, so a nested object also marks the slide that holds it.
        slide->SetCachedDuration(-1);
        if (CKXProject* project = slide->GetProject())
            project->SetTimingDirty(true);
    }
    GetTimeLineGraph()->SetTimingChanged();
}

void CKXControlTimeLineItem::PushDragNotices(int code)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    MarkTimingChanged();
    // Dragging the end edge leaves the start where it was and sends only the second notice; the
    // other handles send both.
    if (code != kxTLHIT_END)
        graph->AddPendingAction(MakeBarAction(kxCTRL_CMD_BAR_DRAGGED, graph->GetDocument(), m_control, true), false);
    graph->AddPendingAction(MakeBarAction(kxCTRL_CMD_BAR_DRAGGING, graph->GetDocument(), m_control, true), false);
}

// Moves the handle under the mouse and trims what depends on it. When xs is given, each entry maps
// an edge's new time to the time it had when the drag began, both in the graph's frame. A return
// inside the switch skips the notices, a break sends them.
void CKXControlTimeLineItem::DragBy(KXSnapMap* xs, KXSnapMap*)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph || m_control->GetStartTime() < 0)
        return;
    int dx = 0, dy = 0;
    GetDragDelta(&dx, &dy);
    // Either direction counts: a dy of -25 is far, a dy of 20 is not. The flags take the value of
    // the latest step, so bringing the handle back to the row before release keeps the effect or
    // segment.
    const bool far = std::abs(dy) > kBarPullOff;
    const int base = xs ? GetFrameOffset() : 0;
    const int s = m_savedStart;
    const bool mediaLength = m_savedStored == kxDURATION_MEDIA;
    const int entrance = std::max(0, m_savedEntrance);
    const int exit = std::max(0, m_savedExit);
    CKXEffect* in = m_control->GetEntranceEffect();
    CKXEffect* out = m_control->GetExitEffect();
    const int code = graph->GetDragHitCode();
    Refresh();
    switch (code) {
    case kxTLHIT_END: {
        // The length comes from the media here, so there is no edge to drag.
        if (mediaLength)
            return;
        const int duration = std::max(0, m_savedResolved + dx);
        if (duration != m_control->GetDuration(kxDURATION_STORED)) {
            if (xs)
                (*xs)[base + s + duration] = base + s + m_savedResolved;
            m_control->SetDuration(duration);
        }
        if (out && m_savedExit >= 0) {
            // The exit ramp gives way first and the entrance only when the bar is shorter than it.
            // With a length of 5000, an entrance of 1000 and an exit of 2000, a dx of -3000 leaves
            // 2000 and cuts the exit to 1000; a dx of -4500 leaves 500, an exit of 0 and an
            // entrance of 500.
            const int value = std::max(0, std::min(m_savedExit, duration - entrance));
            if (value != out->GetDuration() && xs)
                (*xs)[base + s + duration - value] = base + s + m_savedResolved - m_savedExit;
            out->SetDuration(value);
        }
        if (in && m_savedEntrance >= 0)
            in->SetDuration(std::min(m_savedEntrance, duration));
        break;
    }
    case kxTLHIT_START: {
        if (mediaLength)
            return;
        // The start stays between 0 and the old end, and the length takes up the difference so
        // that the end stands still. With s 2000 and length 3000, a dx of -2500 gives start 0,
        // delta -2000 and length 5000: the end is still at 5000.
        const int start = std::min(std::max(0, s + dx), s + m_savedResolved);
        const int delta = start - s;
        if (start != m_control->GetStartTime()) {
            if (xs)
                (*xs)[base + start] = base + s;
            m_control->SetStartTime(start);
        }
        const int duration = std::max(0, m_savedResolved - delta);
        // An object lasting to the slide's end keeps doing so.
        if (m_savedStored != kxDURATION_SLIDE_END)
            m_control->SetDuration(duration);
        if (in && m_savedEntrance >= 0) {
            // The mirror of the end edge: here the entrance gives way first, and the exit is cut
            // only when the bar gets shorter than it.
            const int value = std::max(0, std::min(m_savedEntrance, duration - exit));
            if (value != in->GetDuration() && xs)
                (*xs)[base + start + value] = base + s + m_savedEntrance;
            in->SetDuration(value);
        }
        if (out && m_savedExit >= 0)
            out->SetDuration(std::min(m_savedExit, duration));
        break;
    }
    case kxTLHIT_ENTRANCE_EFFECT:
        m_entrancePulledOff = far;
        if (in && m_savedEntrance >= 0) {
            // The ramp can grow only until it meets the exit. With a length of 3000 and an exit of
            // 1000 it stops at 2000.
            const int value = std::min(std::max(0, m_savedEntrance + dx), m_savedResolved - exit);
            if (value != in->GetDuration()) {
                if (xs)
                    (*xs)[base + s + value] = base + s + m_savedEntrance;
                in->SetDuration(value);
            }
        }
        break;
    case kxTLHIT_EXIT_EFFECT:
        m_exitPulledOff = far;
        if (out && m_savedExit >= 0) {
            // The handle is the ramp's left edge, so dragging left, a negative dx, makes the exit
            // longer.
            const int value = std::min(std::max(0, m_savedExit - dx), m_savedResolved - entrance);
            if (value != out->GetDuration()) {
                if (xs)
                    (*xs)[base + s + m_savedResolved - value] = base + s + m_savedResolved - m_savedExit;
                out->SetDuration(value);
            }
        }
        break;
    case kxTLHIT_BODY: {
        const int start = std::max(0, s + dx);
        if (start == m_control->GetStartTime())
            break;
        if (xs) {
            const int shift = start - s;
            (*xs)[base + start] = base + s;
            // For looping media that sets its own length, only the start is offered for snapping;
            // otherwise the ramp ends and the bar's end move along by the same shift.
            if (!(Loops() && mediaLength)) {
                if (m_savedEntrance > 0)
                    (*xs)[base + s + m_savedEntrance + shift] = base + s + m_savedEntrance;
                if (m_savedExit > 0)
                    (*xs)[base + s + m_savedResolved - m_savedExit + shift] =
                        base + s + m_savedResolved - m_savedExit;
                (*xs)[base + s + m_savedResolved + shift] = base + s + m_savedResolved;
            }
        }
        m_control->SetStartTime(start);
        // Moving an object that lasts to the slide's end fixes the length it had.
        if (m_savedStored == kxDURATION_SLIDE_END)
            m_control->SetDuration(m_savedResolved);
        break;
    }
    default: {
        if (code < kxTLHIT_HOLD_SEGMENT || !m_workingCopy || !m_workingCopy->GetLogicalMediaData())
            return;
        // Edits go to the copy's media, so the object's own resource stays as it was until
        // release.
        CKXLogicalMediaData* logic = m_workingCopy->GetLogicalMediaData();
        m_segmentPulledOff = far;
        Invalidate(0x80);
        // Reverses the numbering of the hit codes: 40006 is 6 past the base, which gives segment 1
        // and part 2, its end edge.
        const int segment = (code - kxTLHIT_HOLD_SEGMENT) / 4;
        const int part = (code - kxTLHIT_HOLD_SEGMENT) % 4;
        if (part == 2) {
            const int length = std::max(0, m_savedSegmentLength + dx);
            if (logic->SetFreezeDuration(segment, length)) {
                if (xs)
                    (*xs)[base + s + m_savedSegmentPosition + length] =
                        base + s + m_savedSegmentPosition + m_savedSegmentLength;
                // A longer or shorter hold changes the length of the whole media, so the copy's
                // duration has to follow or the bar would be drawn with the old one.
                m_workingCopy->SetDuration(logic->GetDuration());
            }
        }
        else if (part == 1 || part == 3) {
            // The start edge and the body both move the whole segment; its length changes only
            // through the end edge.
            int position = m_savedSegmentPosition + dx;
            int current = 0, length = 0;
            logic->GetFreezeSegment(segment, current, length);
            if (position != current && logic->MoveFreeze(segment, position) && xs)
                (*xs)[base + s + position] = base + s + m_savedSegmentPosition;
        }
        else
            return;
        break;
    }
    }
    Refresh();
    PushDragNotices(code);
}

// Turns the edited segment into actions for the gesture's command. The media and the own resource
// are taken first, because RestoreResource destroys the working copy and clears m_savedResource.
void CKXControlTimeLineItem::CommitSegmentEdit(int segment)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    // The edit is made on a copy of the working media, which then goes with the working copy.
    auto media = std::make_unique<CKXLogicalMediaData>(*m_workingCopy->GetLogicalMediaData());
    CKXResourceItemInfo* own = m_savedResource;
    RestoreResource();
    int position = 0, length = 0;
    if (!media->GetFreezeSegment(segment, position, length))
        return;
    // A segment shrunk to nothing is removed just like one pulled off the row. One that is back at
    // its old position and length records nothing, so no undo step appears.
    if (m_segmentPulledOff || length == 0)
        media->RemoveFreeze(segment);
    else if (position == m_savedSegmentPosition && length == m_savedSegmentLength)
        return;
    else
        media->MergeSegments();
    // This command is never run. It only builds the actions, which then join the gesture's other
    // changes so that one undo takes them all back.
    KXCommand builder(graph->GetDocument(), true, wxString(), graph);
    const wxString name = (own ? own->MakeDefaultName() : wxString()) + wxS("_1");
    if (!builder.AddSetObjectMediaActions(std::move(media), m_control, name))
        return;
    KXCommand::ActionList actions;
    builder.TakeActions(actions);
    for (auto& action : actions)
        graph->AddPendingAction(std::move(action), true);
}

// Compares the object with the values saved by BeginDrag and queues an action for each difference.
// The early exit still gives the object its own resource back.
void CKXControlTimeLineItem::EndDrag()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (m_control->GetStartTime() < 0 || !graph || !graph->GetDocument()) {
        RestoreResource();
        m_entrancePulledOff = m_exitPulledOff = m_segmentPulledOff = false;
        return;
    }
    KXCommandDocument* document = graph->GetDocument();
    if (m_control->GetStartTime() != m_savedStart) {
        auto action = MakeBarAction(kxCTRL_CMD_START_TIME, document, m_control, true);
        action->AddLongParam(m_savedStart);
        graph->AddPendingAction(std::move(action), true);
    }
    // Stored values are compared, so an object that lasts to the slide's end and had only its
    // start edge dragged records no duration change.
    if (m_control->GetDuration(kxDURATION_STORED) != m_savedStored) {
        auto action = MakeBarAction(kxCTRL_CMD_DURATION, document, m_control, true);
        action->AddLongParam(m_savedStored);
        graph->AddPendingAction(std::move(action), true);
    }
    const auto commitEffect = [&](CKXEffect* effect, bool pulledOff, int savedRaw, int removeCode) {
        if (!effect)
            return;
        if (pulledOff) {
            // The dragging also changed the ramp's length. It is put back first, so that the
            // effect is removed with the length it had before the gesture.
            effect->SetDuration(savedRaw);
            auto action = MakeBarAction(removeCode, document, m_control, false);
            action->AddParam().InitEffect(nullptr, true);
            graph->AddPendingAction(std::move(action), true);
        }
        else if (effect->GetDuration() != savedRaw) {
            auto action = MakeBarAction(kxCTRL_CMD_EFFECT_DURATION, document, m_control, true);
            action->AddParam().InitEffect(effect, false);
            action->AddLongParam(savedRaw);
            graph->AddPendingAction(std::move(action), true);
        }
    };
    commitEffect(m_control->GetEntranceEffect(), m_entrancePulledOff, m_savedEntranceRaw,
                 kxCTRL_CMD_ENTRANCE_EFFECT);
    commitEffect(m_control->GetExitEffect(), m_exitPulledOff, m_savedExitRaw, kxCTRL_CMD_EXIT_EFFECT);
    const int code = graph->GetDragHitCode();
    // The edit is recorded only while the object still shows the working copy.
    if (m_workingCopy && code >= kxTLHIT_HOLD_SEGMENT && m_control->GetResource() == m_workingCopy.get() &&
        m_workingCopy->GetLogicalMediaData())
        CommitSegmentEdit((code - kxTLHIT_HOLD_SEGMENT) / 4);
    RestoreResource();
    m_entrancePulledOff = m_exitPulledOff = m_segmentPulledOff = false;
    Refresh();
}
