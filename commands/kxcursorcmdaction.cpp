/*
 * Runs and undoes the recorded changes to a cursor path and to its single stops. Both entry points
 * check parameter 0, mark the slide, let ConsumeApplied end the run early, check the number of
 * parameters and only then touch the model. Most codes exchange a model value with a parameter, so
 * running them again restores the old state. Inserting, removing and replacing stops instead hand
 * a stop between the path and the action, whose parameter flag records who must delete it, and so
 * they need to know the direction.
 */
#include "commands/kxcursorcmdaction.h"

#include "commands/kxcmdswap.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxcursorpath.h"

namespace {

// The number of values after the path each code takes; -1 any.
int PathValueCount(int code)
{
    // Run reads the values by fixed index, so a code that comes to read more of them needs its
    // count raised here too. The highlight's three are type, colour and size, at indexes 1 to 3.
    switch (code) {
    case kxPATH_CMD_INSERT:
    case kxPATH_CMD_REMOVE:
    case kxPATH_CMD_REPLACE:
        return 2;
    case kxPATH_CMD_HIGHLIGHT:
        return 3;
    case kxPATH_CMD_VISIBLE:
    case kxPATH_CMD_LOCKED:
    case kxPATH_CMD_SHOW_TO_END:
    case kxPATH_CMD_SHOW_MODE:
    case kxPATH_CMD_SELECT_ALL:
    case kxPATH_CMD_DESELECT_ALL:
        return 1;
    default:
        return -1;
    }
}

// The number of values after the stop and its slide; -1 any.
int StopValueCount(int code)
{
    // This test must come before the range below: position and curve (7002 and 7003) lie inside
    // that range but carry two values.
    if (code == kxCURSOR_CMD_POSITION || code == kxCURSOR_CMD_CURVE)
        return 2;
    if ((code >= kxCURSOR_CMD_IMAGE && code <= kxCURSOR_CMD_CLICK_COLOUR) ||
        code == kxCURSOR_CMD_SELECT)
        return 1;
    return -1;
}

void SetAllSelected(CKXCursorPath& path, bool selected)
{
    for (int i = 0; i < path.GetCount(); ++i)
        path.GetCursor(i)->SetSelected(selected);
}

} // namespace

// ---- CKXCursorPathCmdAction

bool CKXCursorPathCmdAction::Run(bool undo)
{
    if (GetParamCount() == 0 || !GetParam(0)->GetCursorPath())
        return false;
    CKXCursorPath& path = *GetParam(0)->GetCursorPath();
    const int code = GetCode();
    // The two selection codes, 6010 and 6011, fall outside this range, so selecting stops does not
    // mark the slide. The flag is true for the codes that change the list of stops and for show to
    // end.
    if (code >= 6000 && code <= 6009)
        MarkSlideChanged(path.GetSlide(), (code >= kxPATH_CMD_INSERT && code <= kxPATH_CMD_REPLACE) ||
                                              code == kxPATH_CMD_SHOW_TO_END);
    // This comes after the marking, so the slide is marked even when the run ends here with the
    // model and the parameters untouched.
    if (ConsumeApplied())
        return true;
    const int expected = PathValueCount(code);
    // The path itself is not counted: a highlight needs four parameters in all. A wrong count
    // fails before the model is changed.
    if (expected >= 0 && GetParamCount() - 1 != size_t(expected))
        return false;

    KXCommandParam& value = *GetParam(1);
    switch (code) {
    case kxPATH_CMD_INSERT:
        return undo ? Remove(path) : Insert(path);
    case kxPATH_CMD_REMOVE:
        return undo ? Insert(path) : Remove(path);
    case kxPATH_CMD_REPLACE:
        return Replace(path, undo);
    case kxPATH_CMD_VISIBLE:
        kxSwapBool(value, [&] { return path.IsVisible(); }, [&](bool v) { path.SetVisible(v); });
        return true;
    case kxPATH_CMD_LOCKED:
        kxSwapBool(value, [&] { return path.IsLocked(); }, [&](bool v) { path.SetLocked(v); });
        return true;
    case kxPATH_CMD_SHOW_TO_END:
        kxSwapBool(value, [&] { return path.GetShowToEnd(); },
                   [&](bool v) { path.SetShowToEnd(v); });
        return true;
    case kxPATH_CMD_HIGHLIGHT: {
        // The new highlight starts as a copy of the current one, and the second copy keeps the old
        // fields until they go back into the parameters.
        CKXCursorHighlight highlight = path.GetHighlight();
        const CKXCursorHighlight old = highlight;
        highlight.type = int(GetParam(1)->GetLong());
        highlight.colour = GetParam(2)->GetColour();
        highlight.size = int(GetParam(3)->GetLong());
        path.SetHighlight(highlight);
        GetParam(1)->SetLong(old.type);
        GetParam(2)->SetColour(old.colour);
        GetParam(3)->SetLong(old.size);
        return true;
    }
    case kxPATH_CMD_SHOW_MODE:
        kxSwapLong(value, [&] { return path.GetShowMode(); },
                   [&](long v) { path.SetShowMode(int(v)); });
        return true;
    case kxPATH_CMD_SELECT_ALL: {
        // The flag is flipped, not swapped, because the earlier selection of each stop is not
        // stored. After a run with true, undo clears all stops, including those that were selected
        // before.
        const bool selected = value.GetBool();
        SetAllSelected(path, selected);
        value.SetBool(!selected);
        return true;
    }
    case kxPATH_CMD_DESELECT_ALL: {
        // Only true clears the selection. The first run clears it and stores false, undo then
        // changes no stop and stores true, and a redo clears again.
        const bool clear = value.GetBool();
        if (clear)
            SetAllSelected(path, false);
        value.SetBool(!clear);
        return true;
    }
    default:
        return true;
    }
}

// Parameters: stop, index. The stop must be the action's (owned) and on no path.
bool CKXCursorPathCmdAction::Insert(CKXCursorPath& path)
{
    KXCommandParam& stopParam = *GetParam(1);
    CKXCursor* stop = stopParam.GetCursor();
    // A stop that the parameter does not own, or that already sits on a path, would end up with
    // two owners.
    if (!stop || !stopParam.Owns() || stop->GetPath())
        return false;
    int index = int(GetParam(2)->GetLong());
    // Undoing a removal puts the stop back where it was; a new stop may name any place.
    if (GetCode() == kxPATH_CMD_REMOVE && index < 0)
        return false;
    // A negative index or one past the end appends: with 3 stops, 7 becomes 3. The corrected index
    // is stored because Remove compares it with the stop's place when the insert is undone.
    if (index < 0 || index > path.GetCount())
        index = path.GetCount();
    GetParam(2)->SetLong(index);
    // The parameter gives up the stop before the path takes it, so the two never both count as
    // owner.
    stopParam.SetOwns(false);
    path.InsertCursor(std::unique_ptr<CKXCursor>(stop), index);
    return true;
}

bool CKXCursorPathCmdAction::Remove(CKXCursorPath& path)
{
    KXCommandParam& stopParam = *GetParam(1);
    CKXCursor* stop = stopParam.GetCursor();
    const int at = path.IndexOf(stop);
    // Undoing an insert takes the stop only from where it was put: a stop found elsewhere
    // would otherwise leave the path and belong to nobody when the action then fails.
    if (!stop || at < 0 || (GetCode() == kxPATH_CMD_INSERT && at != GetParam(2)->GetLong()))
        return false;
    // The stop must outlive this call: it is released from the smart pointer, and the parameter,
    // which still points to it, becomes its owner. The stored index tells a later Insert where to
    // put it back.
    std::unique_ptr<CKXCursor> removed = path.RemoveCursor(stop);
    (void)removed.release();
    stopParam.SetOwns(true);
    GetParam(2)->SetLong(at);
    return true;
}

// Parameters: old stop, new stop; undo swaps their roles.
bool CKXCursorPathCmdAction::Replace(CKXCursorPath& path, bool undo)
{
    // Do takes out the stop in parameter 1 and puts in the one in parameter 2; undo does the
    // reverse. The incoming stop must be the one the action owns at that moment.
    KXCommandParam& outParam = *GetParam(undo ? 2 : 1);
    KXCommandParam& inParam = *GetParam(undo ? 1 : 2);
    CKXCursor* out = outParam.GetCursor();
    CKXCursor* in = inParam.GetCursor();
    if (!out || !in || !inParam.Owns() || in->GetPath())
        return false;
    std::unique_ptr<CKXCursor> replacement(in);
    // On failure the parameter still owns the incoming stop, so the smart pointer has to let go of
    // it or the stop would be deleted here. The ownership flags change only after success.
    if (!path.ReplaceCursor(out, replacement)) {
        (void)replacement.release();
        return false;
    }
    (void)replacement.release();
    outParam.SetOwns(true);
    inParam.SetOwns(false);
    return true;
}

// ---- CKXCursorCmdAction

bool CKXCursorCmdAction::Do()
{
    if (GetParamCount() == 0 || !GetParam(0)->GetCursor())
        return false;
    CKXCursor& stop = *GetParam(0)->GetCursor();
    const int code = GetCode();
    // A stop on no path has no slide to mark. Codes from 7015 on, the notifications and the
    // selection, leave the slide unmarked.
    if (code >= 7000 && code <= 7014 && stop.GetPath())
        MarkSlideChanged(stop.GetPath()->GetSlide(),
                         code == kxCURSOR_CMD_POSITION ||
                             (code >= kxCURSOR_CMD_DURATION && code <= kxCURSOR_CMD_CLICK_EFFECT));
    if (ConsumeApplied())
        return true;
    const int expected = StopValueCount(code);
    // The stop and its slide come before the values, so a position needs four parameters: stop,
    // slide, x and y.
    if (expected >= 0 && GetParamCount() != size_t(expected) + 2)
        return false;
    return Apply(stop);
}

bool CKXCursorCmdAction::Apply(CKXCursor& stop)
{
    const int code = GetCode();
    // Codes without a known count have nothing to swap and succeed before any value is read.
    if (StopValueCount(code) < 0)
        return true;
    KXCommandParam& value = *GetParam(2);
    CKXClickPoint* click = stop.GetClickPoint();
    // Codes 7009 to 7013 edit an existing click and fail without one. 7008 is left out because it
    // sets the click itself, and the stop may have none yet.
    if (code >= kxCURSOR_CMD_CLICK_TIME && code <= kxCURSOR_CMD_CLICK_COLOUR && !click)
        return false;
    switch (code) {
    case kxCURSOR_CMD_IMAGE: {
        // The tag is checked before the swap, so a parameter of another kind fails with the stop
        // unchanged.
        if (value.GetTag() != kxPARAM_RESOURCE_ITEM)
            return false;
        CKXResourceItemInfo* old = stop.GetImage();
        stop.SetImage(value.GetResourceItem());
        value.SetResourceItem(old, false);
        return true;
    }
    case kxCURSOR_CMD_POSITION: {
        const wxPoint old = stop.GetPosition();
        stop.SetPosition(wxPoint(int(value.GetLong()), int(GetParam(3)->GetLong())));
        value.SetLong(old.x);
        GetParam(3)->SetLong(old.y);
        return true;
    }
    case kxCURSOR_CMD_CURVE: {
        // Both old values are read before either setter runs, so the record gets the pair as it
        // stood.
        const double angle = stop.GetCurveAngle();
        const double radius = stop.GetCurveRadius();
        stop.SetCurveAngle(value.GetDouble());
        stop.SetCurveRadius(GetParam(3)->GetDouble());
        value.SetDouble(angle);
        GetParam(3)->SetDouble(radius);
        return true;
    }
    case kxCURSOR_CMD_DURATION:
        kxSwapLong(value, [&] { return stop.GetDuration(); },
                   [&](long v) { stop.SetDuration(int(v)); });
        return true;
    case kxCURSOR_CMD_START_TIME:
        kxSwapLong(value, [&] { return stop.GetStartTime(); },
                   [&](long v) { stop.SetStartTime(int(v)); });
        return true;
    case kxCURSOR_CMD_STOP_TIME:
        kxSwapLong(value, [&] { return stop.GetStopTime(); },
                   [&](long v) { stop.SetStopTime(int(v)); });
        return true;
    case kxCURSOR_CMD_SPEED:
        kxSwapLong(value, [&] { return stop.GetSpeed(); }, [&](long v) { stop.SetSpeed(int(v)); });
        return true;
    case kxCURSOR_CMD_CLICK_POINT:
        // The click is an owned object, so it is moved into the stop, and what SetClickPoint
        // returns goes back to kxSwapOwned.
        return kxSwapOwned(value, kxPARAM_CLICK_POINT, &KXCommandParam::GetClickPoint,
                           &KXCommandParam::SetClickPoint,
                           [&](std::unique_ptr<CKXClickPoint> next) {
                               return stop.SetClickPoint(std::move(next));
                           });
    case kxCURSOR_CMD_CLICK_TIME:
        kxSwapLong(value, [&] { return click->GetTime(); }, [&](long v) { click->SetTime(int(v)); });
        return true;
    case kxCURSOR_CMD_CLICK_SOUND: {
        if (value.GetTag() != kxPARAM_RESOURCE_ITEM)
            return false;
        CKXResourceItemInfo* old = click->GetSound();
        click->SetSound(value.GetResourceItem());
        value.SetResourceItem(old, false);
        return true;
    }
    case kxCURSOR_CMD_CLICK_EFFECT:
        kxSwapLong(value, [&] { return click->GetEffectType(); },
                   [&](long v) { click->SetEffectType(int(v)); });
        return true;
    case kxCURSOR_CMD_CLICK_RADIUS:
        kxSwapLong(value, [&] { return click->GetEffectRadius(); },
                   [&](long v) { click->SetEffectRadius(int(v)); });
        return true;
    case kxCURSOR_CMD_CLICK_COLOUR: {
        const wxColour old = click->GetColour();
        click->SetColour(value.GetColour());
        value.SetColour(old);
        return true;
    }
    case kxCURSOR_CMD_SELECT: {
        // As with selecting all stops, the stored flag is the opposite of the one just set, not
        // the stop's earlier state.
        const bool selected = value.GetBool();
        stop.SetSelected(selected);
        value.SetBool(!selected);
        return true;
    }
    default:
        return true;
    }
}
