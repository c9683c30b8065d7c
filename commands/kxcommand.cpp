/*
 * Runs undoable edits as lists of actions, each holding a code and parameters whose positions have
 * a fixed meaning for that code. KXCommand::Run walks the list forwards to do and backwards to
 * undo, informs the views after each action, and reverts what ran when one fails. DoBase picks the
 * handler for the code; handlers exchange objects or values between the model and the parameters,
 * so that after each run the parameters hold what the opposite run needs. A parameter's ownership
 * flag tells whether it or the model must delete the object.
 */
#include "commands/kxcommand.h"

#include <algorithm>
#include <vector>

#include <wx/log.h>

#include "model/objects/kxcontrol.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxzoomarea.h"

// ---- KXCommandAction

KXCommandAction::KXCommandAction(int code, KXCommandDocument* document, int reserve,
                                 bool alreadyApplied)
    : m_code(code), m_document(document), m_alreadyApplied(alreadyApplied)
{
    m_params.reserve(size_t(std::max(reserve, 0)));
}

// Leaves the document null; DoBase refuses to run until KXCommand::AddAction or SetActions has
// supplied one.
KXCommandAction::KXCommandAction(int code, bool alreadyApplied)
    : KXCommandAction(code, nullptr, 6, alreadyApplied)
{
}

KXCommandAction::~KXCommandAction()
{
    kxFreeCommandParams(m_params);
}

KXCommandParam* KXCommandAction::GetParam(size_t index) const
{
    return index < m_params.size() ? m_params[index].get() : nullptr;
}

// The order of the calls fixes the index at which the handlers look for each parameter. The
// reference stays valid when more are added, because the vector holds pointers.
KXCommandParam& KXCommandAction::AddParam()
{
    m_params.push_back(std::make_unique<KXCommandParam>());
    return *m_params.back();
}

void KXCommandAction::AddLongParam(long value)
{
    AddParam().InitLong(value);
}

KXCommandAction& KXCommandAction::AddColourParam(const wxColour& colour)
{
    AddParam().InitColour(colour);
    return *this;
}

void KXCommandAction::AddBoolParam(bool value)
{
    AddParam().InitBool(value);
}

void KXCommandAction::AddSlideParam(CKXSlide* slide, bool owns)
{
    AddParam().InitSlide(slide, owns);
}

void KXCommandAction::AddControlParam(CKXControl* control, bool owns)
{
    AddParam().InitControl(control, owns);
}

void KXCommandAction::AddResourceItemParam(CKXResourceItemInfo* item, bool owns)
{
    AddParam().InitResourceItem(item, owns);
}

void KXCommandAction::AddJSONParam(const wxJSONValue& value)
{
    AddParam().InitJSON(value);
}

void KXCommandAction::AddClosedCaptionParam(CKXClosedCaption* captions, bool owns)
{
    AddParam().InitClosedCaption(captions, owns);
}

void KXCommandAction::AddCursorParam(CKXCursor* stop, bool owns)
{
    AddParam().InitCursor(stop, owns);
}

void KXCommandAction::AddPlainRecordParam(CKXZoomArea* area, bool owns)
{
    AddParam().InitPlainRecord(area, owns);
}

void KXCommandAction::AddTextStyleParam(CKXTextStyle* text, bool owns)
{
    AddParam().InitTextStyle(text, owns);
}

// Unlike the other object parameters this one is never owned, so the style must outlive the
// action.
void KXCommandAction::AddBaseStyleParam(CKXBaseStyle* style)
{
    AddParam().InitBaseStyle(style, false);
}

// True once for an action whose edit was already made when it was created. Its first Do then
// leaves the model's objects alone, while the following Undo and any later Do carry out the
// change.
bool KXCommandAction::ConsumeApplied()
{
    const bool applied = m_alreadyApplied;
    m_alreadyApplied = false;
    return applied;
}

// Inserting or removing controls and zoom areas passes full, which also resets the slide's cached
// duration and flags the project's timing; listener edits pass false and touch neither.
void KXCommandAction::MarkSlideChanged(CKXSlide* slide, bool full) const
{
    if (!slide)
        return;
    slide->SetChanged();
    if (!full)
        return;
    slide->SetCachedDuration(-1);
    if (CKXProject* project = slide->GetProject())
        project->SetTimingDirty(true);
    if (m_document)
        m_document->SetMarksNeedCheck(true);
}

// Here to is the place in front of which the item goes, counted before it is taken out. Moving B
// in A B C D from 1 to 3 gives A C B D, and the stored way back is from 2 to 1. Moving D from 3 to
// 1 gives A D B C, and the way back is from 1 to 4, the end of the list.
void KXCommandAction::StoreInverseMove(KXCommandParam& fromParam, KXCommandParam& toParam,
                                       int from, int to)
{
    fromParam.SetLong(from < to ? to - 1 : to);
    toParam.SetLong(to < from ? from + 1 : from);
}

bool KXCommandAction::Do()
{
    return DoBase(false);
}

bool KXCommandAction::Undo()
{
    return DoBase(true);
}

bool KXCommandAction::DoBase(bool undo)
{
    if (!m_document || !m_document->GetProject())
        return false;
    switch (m_code) {
    case kxCMD_INSERT_CONTROL:
    case kxCMD_REMOVE_CONTROL:
        // Undoing a removal is an insertion and the reverse: the comparison is true for insert
        // with Do and for remove with Undo.
        return InsertOrRemoveControl((m_code == kxCMD_INSERT_CONTROL) != undo);
    case kxCMD_INSERT_ZOOMAREA:
    case kxCMD_REMOVE_ZOOMAREA:
        return InsertOrRemoveZoomArea((m_code == kxCMD_INSERT_ZOOMAREA) != undo);
    case kxCMD_SELECT_SLIDE:
        return undo ? RestoreSlideSelection() : SelectSlide();
    case kxCMD_ADD_LISTENER_ACTION:
        return ListenerAction(undo);
    case kxCMD_LISTENER_VALUE:
    case kxCMD_LISTENER_POINTS:
    case kxCMD_LISTENER_ACTION:
        return SwapListenerValue();
    default:
        // Other codes succeed without changing the model here, so Run goes on and still passes the
        // action to the views.
        return true;
    }
}

// Parameters: object, index, slide [, parent composite]. Inserting and removing mirror each
// other: the index is where the object went or where it was.
bool KXCommandAction::InsertOrRemoveControl(bool insert)
{
    if (m_params.size() < 3 || !m_params[2]->GetSlide())
        return false;
    CKXSlide* slide = m_params[2]->GetSlide();
    MarkSlideChanged(slide, true);
    // ConsumeApplied comes first in the test, so the flag is used up whatever the number of
    // parameters. With more than four, only the slide is marked.
    if (ConsumeApplied() || m_params.size() > 4)
        return true;
    CKXControl* control = m_params[0]->GetControl();
    CKXControl* parent = m_params.size() == 4 ? m_params[3]->GetControl() : nullptr;
    // A fourth parameter without a control is a failure; the object is not put at the top level
    // instead.
    if (!control || (m_params.size() == 4 && !parent))
        return false;
    const int index = int(m_params[1]->GetLong());
    int result = -1;
    if (insert)
        result = parent ? parent->AddChildControl(control, index)
                        : slide->AddTopLevelControl(control, index);
    else
        result = parent ? parent->DetachChildControl(control) : slide->DetachTopLevelControl(control);
    if (result < 0)
        return false;
    // Changed only after the model accepted the call, so a refused insertion leaves the parameter
    // as the owner. After a removal the parameter keeps the control alive for the way back.
    m_params[0]->SetOwns(!insert);
    // The index reported by the model replaces the requested one, so the opposite run works with
    // the real position.
    m_params[1]->SetLong(result);
    return true;
}

// Parameters: area, index, slide.
bool KXCommandAction::InsertOrRemoveZoomArea(bool insert)
{
    if (m_params.size() != 3 || !m_params[2]->GetSlide())
        return false;
    CKXSlide* slide = m_params[2]->GetSlide();
    MarkSlideChanged(slide, true);
    if (ConsumeApplied())
        return true;
    CKXZoomArea* area = m_params[0]->GetPlainRecord();
    if (!area)
        return false;
    int index = int(m_params[1]->GetLong());
    if (insert) {
        // An area on a slide already has its owner.
        if (area->GetSlide())
            return false;
        index = slide->AddZoomArea(std::unique_ptr<CKXZoomArea>(area), index);
    } else {
        // RemoveZoomArea hands over the ownership and writes the index; the pointer is then
        // released to the parameter, which becomes the owner below. Without the release the area
        // would be deleted here and the parameter left dangling.
        std::unique_ptr<CKXZoomArea> removed = slide->RemoveZoomArea(area, &index);
        if (!removed)
            return false;
        (void)removed.release();
    }
    m_params[0]->SetOwns(!insert);
    m_params[1]->SetLong(index);
    return true;
}

// Parameters: slide, saved selection.
bool KXCommandAction::SelectSlide()
{
    if (ConsumeApplied())
        return true;
    if (m_params.size() != 2 || !m_params[0]->GetSlide() || !m_params[1]->GetObjectList())
        return false;
    CKXSlide* slide = m_params[0]->GetSlide();
    if (slide->IsProjectSlide())
        return true;
    CKXProject* project = slide->GetProject();
    if (!project)
        return false;
    KXObjectList& saved = *m_params[1]->GetObjectList();
    // Taken anew at each Do, and before anything is deselected, so that undo returns to the
    // selection found by the latest run.
    saved.assign(project->GetSelectedSlideList().begin(), project->GetSelectedSlideList().end());
    if (project->GetCurrentSlide() != slide)
        m_document->SetTimelinePosition(-1, -1);
    if (!saved.empty())
        project->DeselectAllSlides();
    slide->SetSelected(true);
    return true;
}

bool KXCommandAction::RestoreSlideSelection()
{
    if (ConsumeApplied())
        return true;
    if (m_params.size() != 2 || !m_params[0]->GetSlide() || !m_params[1]->GetObjectList())
        return false;
    CKXSlide* slide = m_params[0]->GetSlide();
    if (slide->IsProjectSlide())
        return true;
    CKXProject* project = slide->GetProject();
    if (!project)
        return false;
    // Copied before the deselection below, which would otherwise empty it.
    auto current = std::make_unique<KXObjectList>(project->GetSelectedSlideList().begin(),
                                                  project->GetSelectedSlideList().end());
    if (project->GetCurrentSlide() != slide)
        m_document->SetTimelinePosition(-1, -1);
    const KXObjectList& saved = *m_params[1]->GetObjectList();
    // An empty saved list leaves the present selection as it is.
    if (!saved.empty())
        project->DeselectAllSlides();
    // The list holds plain pointers, so the slides in it must still exist at undo; objects that
    // are not slides are skipped.
    for (CKXBase* object : saved)
        if (auto* selected = dynamic_cast<CKXSlide*>(object))
            selected->SetSelected(true);
    // Must come after the loop, because saved refers to the list inside this parameter.
    m_params[1]->Clear();
    m_params[1]->InitObjectList(current.release(), true);
    return true;
}

// Parameters: listener, scripted action, index, slide.
bool KXCommandAction::ListenerAction(bool undo)
{
    if (m_params.size() != 4)
        return false;
    CKXEventListener* listener = m_params[0]->GetEventRecord();
    CKXSAction* action = m_params[1]->GetAction();
    CKXSlide* slide = m_params[3]->GetSlide();
    if (!listener || !action || !slide)
        return false;
    if (ConsumeApplied()) {
        MarkSlideChanged(slide, false);
        return true;
    }
    if (undo) {
        std::unique_ptr<CKXSAction> removed;
        const int index = listener->RemoveAction(action, removed);
        // Nothing has changed yet at this point, so the action can fail without being reverted.
        if (index < 0)
            return false;
        (void)removed.release();
        m_params[1]->SetOwns(true);
        m_params[2]->SetLong(index);
    } else {
        // An action the parameter does not own may already belong to the listener; adding it again
        // would give it two owners.
        if (!m_params[1]->Owns())
            return false;
        // Given up before the unique_ptr takes the pointer, so there are never two owners at once.
        m_params[1]->SetOwns(false);
        listener->AddAction(std::unique_ptr<CKXSAction>(action), int(m_params[2]->GetLong()));
    }
    MarkSlideChanged(slide, false);
    return true;
}

// Parameters: listener, value, slide; each swap is its own inverse.
bool KXCommandAction::SwapListenerValue()
{
    if (m_params.size() != 3)
        return false;
    CKXEventListener* listener = m_params[0]->GetEventRecord();
    CKXSlide* slide = m_params[2]->GetSlide();
    if (!listener || !slide)
        return false;
    if (!ConsumeApplied()) {
        KXCommandParam& value = *m_params[1];
        if (m_code == kxCMD_LISTENER_VALUE) {
            const wxString old = listener->GetValue();
            listener->SetValue(value.GetString());
            value.SetString(old);
        } else if (m_code == kxCMD_LISTENER_POINTS) {
            // With 5 points in the listener and 8 in the parameter, Do leaves 8 and 5, and Undo
            // brings back 5 and 8.
            const int old = listener->GetPoints();
            listener->SetPoints(int(value.GetLong()));
            value.SetLong(old);
        } else {
            // Only an owned action may pass to the listener, which takes it over. Otherwise the
            // listener receives null, and its previous action still moves into the parameter.
            CKXSAction* held = value.Owns() ? value.GetAction() : nullptr;
            std::unique_ptr<CKXSAction> old = listener->SetAction(std::unique_ptr<CKXSAction>(held));
            value.SetAction(old.release(), true);
        }
    }
    MarkSlideChanged(slide, false);
    return true;
}

// ---- KXCommand

KXCommand::KXCommand(KXCommandDocument* document, bool canUndo, const wxString& label,
                     KXDocObserver* originator)
    : wxCommand(canUndo, label.empty() ? wxString(" ") : label),
      m_document(document),
      m_originator(originator)
{
}

KXCommand::~KXCommand()
{
    DeleteActions();
}

void KXCommand::AddAction(std::unique_ptr<KXCommandAction> action)
{
    if (!action)
        return;
    action->SetDocument(m_document);
    m_actions.push_back(std::move(action));
}

void KXCommand::TakeActions(ActionList& out)
{
    // Moves the list nodes themselves, so this command is left empty and its destructor deletes
    // none of them.
    out.splice(out.end(), m_actions);
}

void KXCommand::SetActions(ActionList actions)
{
    DeleteActions();
    m_actions = std::move(actions);
    // Null entries are kept in the list, but Run treats one as a failed action.
    for (const std::unique_ptr<KXCommandAction>& action : m_actions)
        if (action)
            action->SetDocument(m_document);
}

void KXCommand::DeleteActions()
{
    while (!m_actions.empty())
        m_actions.pop_front();
}

bool KXCommand::Do()
{
    return Run(false);
}

bool KXCommand::Undo()
{
    return Run(true);
}

bool KXCommand::Run(bool undo)
{
    if (m_document)
        m_document->StopNarrationRecording();
    CKXUpdateViewInfo hint(0, nullptr, m_originator, undo);
    // Left out once: a redo, or an undo after the first run, reaches the originator too.
    m_originator = nullptr;

    // The views are informed even when the action failed. They see the parameters as the run left
    // them, so after a swap these hold the previous values.
    auto step = [this](KXCommandAction& action, bool back, CKXUpdateViewInfo& info) {
        const bool done = back ? action.Undo() : action.Do();
        info.SetCode(action.GetCode());
        info.SetParams(&action.GetParams());
        if (m_document)
            m_document->UpdateViews(info);
        return done;
    };

    std::vector<KXCommandAction*> ran;
    bool ok = true;
    // Generic because the forward and reverse iterators differ in type. The failing action is not
    // added to ran and is never reverted, so a handler that returns false must leave the model's
    // objects as they were.
    auto run = [&](auto first, auto last) {
        for (auto it = first; it != last; ++it) {
            if (!*it || !step(**it, undo, hint)) {
                ok = false;
                return;
            }
            ran.push_back(it->get());
        }
    };
    // Undo goes from the last action to the first, since an index stored by a later action counts
    // on the changes made by the earlier ones.
    if (undo)
        run(m_actions.rbegin(), m_actions.rend());
    else
        run(m_actions.begin(), m_actions.end());

    if (!ok && !ran.empty()) {
        // The processor drops a new command that failed, and the objects its removals took
        // over go with it: what ran is reverted, newest first, so nothing is lost without an
        // entry to undo it, and every panel (the originator too) follows.
        CKXUpdateViewInfo back(0, nullptr, nullptr, !undo);
        // If C fails in a Do of A, B, C, then B and A are undone in that order; if A fails in the
        // Undo, B and C are done again. An action that was already applied has used up its flag by
        // now, so its revert really changes the model. A failed revert is logged and the rest
        // still run.
        for (auto it = ran.rbegin(); it != ran.rend(); ++it)
            if (!step(**it, !undo, back))
                wxLogError("KXCommand::Run: action %d could not be reverted", (*it)->GetCode());
    }

    // The last action's parameters ride along, the failing one's when the command failed.
    hint.SetCode(kxHINT_COMMAND_DONE);
    if (m_document) {
        // Sent once per command, after success or failure, and also when there were no actions at
        // all.
        m_document->UpdateViews(hint);
        m_document->CheckRecordingMarks();
    }
    return ok;
}
