/*
 * Canvas behavior of the interactive objects: text boxes, buttons and input areas, drop-down
 * boxes, check boxes and radio buttons. Helpers shared by these items build the menus and route
 * commands, either to the event editor through a replaceable opener or to kxInsertFeedbackMessage.
 * That function puts a new message note, the listeners it needs and their show or hide actions
 * into one command, so they are undone together. Toggle items stand apart: a double click or the
 * set-as-correct command changes their check state, and a radio button in a question also unchecks
 * its neighbor.
 */
#include "canvas/objects/kxformctrlsceneitem.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/objects/kxfeedbacksceneitem.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"

namespace {

// The one opener shared by kxSetEventEditorOpener and kxOpenEventEditor. As a local static it is
// created on first use, so it is ready however early it is set.
KXEventEditorOpener& FormEventEditorOpener()
{
    static KXEventEditorOpener opener;
    return opener;
}

bool FormIsTopLevel(const CKXControl* object)
{
    return object && !object->GetParent();
}

// What one Insert entry makes: the command's label, the note type, the listener and where the
// note goes (row, column).
struct FormMessageKind
{
    int id;
    const char* label;
    int noteType;
    int eventType;
    const char* value;
    int row;
    int column;
};

// The labels are kept untranslated and go through wxGetTranslation when a command is made, so they
// follow the language in use at that moment. Event type and value together name the listener that
// a message hangs on.
constexpr FormMessageKind kFormMessageKinds[] = {
    {kxID_INSERT_CORRECT_MESSAGE, "Insert Correct Message", kxNOTE_CORRECT, kxEVENT_CORRECT, "", 0, 0},
    {kxID_INSERT_INCORRECT_MESSAGE, "Insert Incorrect Message", kxNOTE_INCORRECT, kxEVENT_INCORRECT, "-2", 1, 0},
    {kxID_INSERT_INCOMPLETE_MESSAGE, "Insert Incomplete Message", kxNOTE_INCOMPLETE, kxEVENT_INCOMPLETE, "", 2, 0},
    {kxID_INSERT_TIMEOUT_MESSAGE, "Insert Timeout Message", kxNOTE_TIMEOUT, kxEVENT_TIMEOUT, "", 3, 0},
    {kxID_INSERT_HINT_MESSAGE, "Insert Rollover Message", kxNOTE_HINT, kxEVENT_ROLLOVER, "", 0, 1},
    // The complete message has a row of its own below the others.
    {kxID_INSERT_COMPLETE_MESSAGE, "Insert Complete Message", kxNOTE_COMPLETE, kxEVENT_COMPLETE, "", 4, 0},
};

const FormMessageKind* FormFindMessageKind(int id)
{
    for (const FormMessageKind& kind : kFormMessageKinds)
        if (kind.id == id)
            return &kind;
    return nullptr;
}

// Walks the listeners of one type until the manager returns null and compares the value exactly.
// The result belongs to the manager given, so after copying a manager the search has to be
// repeated in the copy.
CKXEventListener* FormFindListener(const CKXEventManager& manager, int type, const wxString& value)
{
    for (int n = 0;; ++n) {
        CKXEventListener* listener = manager.GetListener(n, type);
        if (!listener)
            return nullptr;
        if (listener->GetValue() == value)
            return listener;
    }
}

std::unique_ptr<KXCommandAction> FormListenerAction(CKXEventListener* listener, int actionType, int noteId,
                                                    CKXSlide* slide)
{
    auto scripted = std::make_unique<CKXSAction>();
    std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(noteId);
    scripted->SetData(data, actionType);
    auto action = std::make_unique<KXCommandAction>(kxCMD_ADD_LISTENER_ACTION, false);
    action->AddParam().InitEventRecord(listener, false);
    // The flag differs between the two pointers: the listener is borrowed and goes with false,
    // while the new scripted action is given up by release() and goes with true.
    action->AddParam().InitAction(scripted.release(), true);
    action->AddLongParam(0);
    action->AddSlideParam(slide, false);
    return action;
}

// The shared part of the text-box and button/area commands: Insert entries and the event
// editor. True when handled.
// Insert Message is offered on top-level objects only; true when the event was that entry.
bool FormUpdateInsertMessage(CKXNoteSceneItem& item, wxUpdateUIEvent& event)
{
    if (event.GetId() != kxID_INSERT_MESSAGE)
        return false;
    if (item.IsActive(false)) {
        event.Enable(FormIsTopLevel(item.GetObject()));
        event.Skip(false);
    }
    // True even for an inactive item, so the note item does not get to decide about this entry.
    return true;
}

bool FormHandleInteractiveCommand(CKXNoteSceneItem& item, wxCommandEvent& event)
{
    CKXControl* object = item.GetObject();
    const int id = event.GetId();
    const bool active = item.IsActive(false);
    if (id == kxID_FORMAT_DIALOG) {
        if (active && kxIsInteractiveObject(object)) {
            CKXSlideSceneGraph* graph = item.GetSlideGraph();
            kxOpenEventEditor(graph ? graph->GetDocument() : nullptr, object);
            event.Skip(false);
        }
        // The format command ends here even when the editor was not opened, which keeps the note
        // item from opening its own dialog for it.
        return true;
    }
    if (id >= kxID_INSERT_CORRECT_MESSAGE && id <= kxID_INSERT_HINT_MESSAGE) {
        if (active && FormIsTopLevel(object)) {
            CKXSlideSceneGraph* graph = item.GetSlideGraph();
            // The event counts as handled whether or not the insert succeeds. For an inactive item
            // or a part of a composite the function returns false instead, and the caller passes
            // the command on to the note item.
            kxInsertFeedbackMessage(graph ? graph->GetDocument() : nullptr, object, id);
            event.Skip(false);
            return true;
        }
        return false;
    }
    return false;
}

void FormAppendInsertMenu(wxMenu* menu, const CKXControl* object, bool textBox, bool hover)
{
    const CKXEventManager* manager = object->GetEventManager();
    // Tested before the submenu is allocated, so nothing has to be freed on this way out. The
    // caller must pass a valid object, as the line above uses it unchecked.
    if (!manager || !FormIsTopLevel(object))
        return;
    const int mode = manager->GetMode();
    auto* insert = new wxMenu;
    if (textBox) {
        // The event manager's mode decides the entries. Mode 4 leaves just the hint; mode 1 offers
        // complete and incomplete where other modes offer correct and incorrect; the timeout comes
        // with all but mode 4.
        if (mode != 4) {
            if (mode == 1) {
                insert->Append(kxID_INSERT_COMPLETE_MESSAGE, _("Complete Message"));
                insert->Append(kxID_INSERT_INCOMPLETE_MESSAGE, _("Incomplete Message"));
            } else {
                insert->Append(kxID_INSERT_CORRECT_MESSAGE, _("Correct Message"));
                insert->Append(kxID_INSERT_INCORRECT_MESSAGE, _("Incorrect Message"));
            }
            insert->Append(kxID_INSERT_TIMEOUT_MESSAGE, _("Timeout Message"));
        }
        insert->Append(kxID_INSERT_HINT_MESSAGE, _("Hint Message"));
    } else {
        if (mode != 4) {
            // Buttons and areas have no complete or incomplete messages, so in mode 1 they are
            // left with the timeout and the hint or hover entry.
            if (mode != 1) {
                insert->Append(kxID_INSERT_CORRECT_MESSAGE, _("Correct Message"));
                insert->Append(kxID_INSERT_INCORRECT_MESSAGE, _("Incorrect Message"));
            }
            insert->Append(kxID_INSERT_TIMEOUT_MESSAGE, _("Timeout Message"));
        }
        insert->Append(kxID_INSERT_HINT_MESSAGE, hover ? _("Hover Message") : _("Hint Message"));
    }
    // The parent menu takes ownership of the submenu here.
    menu->AppendSubMenu(insert, _("Insert"));
}

void FormAppendCommonEntries(CKXControl* object, wxMenu* menu, bool projectSlide)
{
    if (FormIsTopLevel(object) && object->GetStartTime() >= 0)
        menu->Append(kxID_SHOW_TO_END, projectSlide ? _("Show to the End of Project") : _("Show to the End of Slide"));
    menu->AppendCheckItem(kxID_AUTOFIT_TEXT, _("AutoFit Text"))->Check((object->GetFlags() & kxCTRL_AUTOFIT) != 0);
    auto* shapes = new wxMenu;
    const auto* note = dynamic_cast<const CKXNote*>(object);
    // An object that is not a note gets -1, so neither shape is ticked.
    const int shape = note ? note->GetShapeType() : -1;
    shapes->AppendCheckItem(kxID_SHAPE_FIRST, _("Rectangle"))->Check(shape == kxSHAPE_RECTANGLE);
    // These two ids are the shapes offered here. The OnCommand methods of the text box and the
    // input area drop the higher shape ids up to kxID_SHAPE_IGNORED_LAST.
    shapes->AppendCheckItem(kxID_SHAPE_FIRST + 1, _("Rounded Rectangle"))->Check(shape == kxSHAPE_ROUNDED_RECTANGLE);
    menu->AppendSubMenu(shapes, _("Change Shape"));
}

wxString FormListenerTips(const CKXControl* object, int typeA, int typeB, bool displayText)
{
    wxString tips;
    const CKXEventManager* manager = object ? object->GetEventManager() : nullptr;
    if (!manager)
        return tips;
    for (int n = 0; n < manager->GetListenerCount(); ++n) {
        const CKXEventListener* listener = manager->GetListener(n);
        // Each value starts a new line, so the result can be added straight to a tooltip:
        // listeners with the values "yes" and "no" give two lines under the name. Without a match
        // the tooltip stays as it was.
        if (listener && (listener->GetType() == typeA || listener->GetType() == typeB))
            tips << "\n" << (displayText ? listener->GetValueText() : listener->GetValue());
    }
    return tips;
}

bool FormIsProjectSlide(const CKXControlSceneItem& item)
{
    return item.IsProjectSlideObject();
}

// The double click of the interactive kinds; false when the control item's applies.
bool FormInteractiveDoubleClick(CKXControlSceneItem& item, wxMouseEvent& event, int mode)
{
    CKXControl* object = item.GetObject();
    // An object that is not interactive leaves the double click to the caller's base class. For an
    // interactive one the result is true even if the point missed, so in-place editing does not
    // start from it.
    if (!kxIsInteractiveObject(object))
        return false;
    if (item.IsSelected() && item.HitTest(event.GetPosition(), mode) != KXHIT_NONE) {
        CKXSlideSceneGraph* graph = item.GetSlideGraph();
        kxOpenEventEditor(graph ? graph->GetDocument() : nullptr, object);
        event.Skip(false);
    }
    return true;
}

} // namespace

// Returns a new item that the caller has to own, or null for a null object and for kinds not
// listed here. Buttons and input areas share one class, which tells them apart by kind where it
// matters.
CKXControlSceneItem* kxCreateNoteKindItem(CKXControl* object, CKXProject* project)
{
    switch (object ? object->GetKind() : -1) {
    case kxCONTROL_NOTE:
        return new CKXNoteSceneItem(object, project);
    case kxCONTROL_TEXTINPUT:
        return new CKXTextInputSceneItem(object, project);
    case kxCONTROL_BUTTON:
    case kxCONTROL_INPUT:
        return new CKXInputCtrlSceneItem(object, project);
    case kxCONTROL_COMBOBOX:
        return new CKXComboBoxCtrlSceneItem(object, project);
    case kxCONTROL_TOGGLE:
        return new CKXToggleCtrlSceneItem(object, project);
    case kxCONTROL_FEEDBACK:
        return new CKXControlFeebackSceneItem(object, project);
    default:
        return nullptr;
    }
}

void kxSetEventEditorOpener(KXEventEditorOpener opener)
{
    FormEventEditorOpener() = std::move(opener);
}

// Does nothing until an opener has been set, so callers can pass a null document or object without
// testing first.
void kxOpenEventEditor(KXCommandDocument* document, CKXControl* object)
{
    if (document && object && FormEventEditorOpener())
        FormEventEditorOpener()(document, object);
}

// An object without an event manager, or with one in mode 3, is not interactive: it gets no event
// editor and no Event Properties entry.
bool kxIsInteractiveObject(const CKXControl* object)
{
    const CKXEventManager* manager = object ? object->GetEventManager() : nullptr;
    return manager && manager->GetMode() != 3;
}

bool kxInsertFeedbackMessage(KXCommandDocument* document, CKXControl* object, int menuId)
{
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    // All conditions are tested before the note is created, so a refused call changes nothing.
    if (!slide || !object || !object->GetEventManager())
        return false;
    const FormMessageKind* kind = FormFindMessageKind(menuId);
    if (!kind)
        return false;
    auto note = std::make_unique<CKXNote>(kind->noteType, project);
    note->SetId(1);
    note->SetDuration(-1);
    const wxRect box = object->GetRect();
    const wxSize size = note->GetRect().GetSize();
    // Messages are laid out on a grid with 10 pixels between them, so different kinds inserted for
    // one object do not cover each other.
    const int stepW = size.x + 10, stepH = size.y + 10;
    wxPoint p(box.x + box.width, box.y + 1);
    if (object->GetChildren()) {
        // Inside an object with children the notes line up from its right edge to the left. For a
        // box at x 100 with width 120 and a note 200 wide, column 0 gives 220 + 10 - 210 = 20, so
        // the note ends at 220, the box's right edge.
        p += wxPoint(10 - stepW * (kind->column + 1), kind->row * stepH + 50);
        note->SetParent(object);
    } else {
        // Beside a plain object the columns go right. With a 200 x 40 note and a box whose right
        // edge is 220 and top is 80, the incorrect message in row 1 lands at (230, 141) and the
        // hint in column 1 at (440, 91).
        p += wxPoint(stepW * kind->column + 10, kind->row * stepH + 10);
    }
    note->MoveTo(p);

    auto command = std::make_unique<KXCommand>(document, true, wxGetTranslation(kind->label), nullptr);
    // Ownership is given up here, but the plain pointer is still needed below to read the note's
    // id for the listener actions.
    CKXNote* raw = note.release();
    command->AddInsertControlAction(raw, slide, nullptr);

    // New listeners join the object inside this command: the object gets a copy of its
    // event manager holding them, and undo gives the old one back.
    CKXEventManager* manager = object->GetEventManager();
    const bool rollover = kind->eventType == kxEVENT_ROLLOVER;
    // A rollover message needs two listeners, one that shows the note when the pointer enters and
    // one that hides it when it leaves. If either is absent, both are ensured in the same copy.
    const bool missing = !FormFindListener(*manager, kind->eventType, kind->value) ||
                         (rollover && !FormFindListener(*manager, kxEVENT_ROLLOUT, wxString()));
    if (missing) {
        auto copy = std::make_unique<CKXEventManager>(*manager);
        // From here on the name stands for the copy, so the searches below find the listeners the
        // object will have after the swap and not those of the old manager.
        manager = copy.get();
        manager->FindOrAddListener(kind->eventType, kind->value);
        if (rollover)
            manager->FindOrAddListener(kxEVENT_ROLLOUT, wxString());
        auto swap = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_EVENT_MANAGER, false);
        swap->AddControlParam(object, false);
        swap->AddParam().InitEventManager(copy.release(), true);
        // Added before the listener actions, which refer to listeners inside the new manager.
        command->AddAction(std::move(swap));
    }
    command->AddAction(FormListenerAction(FormFindListener(*manager, kind->eventType, kind->value), kxSACTION_SHOW,
                                          raw->GetId(), slide));
    if (rollover)
        command->AddAction(FormListenerAction(FormFindListener(*manager, kxEVENT_ROLLOUT, wxString()),
                                              kxSACTION_HIDE, raw->GetId(), slide));
    // The command is handed over with all its actions. If it is refused, the user is told and the
    // caller gets false.
    if (!document->SubmitCommand(std::move(command))) {
        wxMessageBox(_("Could not insert message"), "Pellora", wxOK);
        return false;
    }
    return true;
}

// ---- text box

void CKXTextInputSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (!FormInteractiveDoubleClick(*this, event, mode))
        CKXNoteSceneItem::OnLeftDClick(event, mode);
}

void CKXTextInputSceneItem::OnCommand(wxCommandEvent& event)
{
    if (!IsSelected())
        return;
    const int id = event.GetId();
    if (id == kxID_EDIT_TEXT) {
        // The command is marked as handled but opens no editor, and the note item does not see it.
        if (IsActive(false))
            event.Skip(false);
        return;
    }
    // Fitting to the text and the shapes beyond the first two are dropped for a text box.
    if (id == kxID_FIT_TO_TEXT || (id > kxID_SHAPE_FIRST + 1 && id <= kxID_SHAPE_IGNORED_LAST))
        return;
    if (FormHandleInteractiveCommand(*this, event))
        return;
    CKXNoteSceneItem::OnCommand(event);
}

void CKXTextInputSceneItem::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (!FormUpdateInsertMessage(*this, event))
        CKXNoteSceneItem::OnUpdateUI(event);
}

void CKXTextInputSceneItem::BuildContextMenu(wxMenu* menu)
{
    CKXControl* object = GetObject();
    if (!menu || !object)
        return;
    if (kxIsInteractiveObject(object)) {
        // Inserted at the top, while the entries below are appended, so the order holds even if
        // the menu already has entries.
        menu->Insert(0, kxID_FORMAT_DIALOG, _("Event Properties"));
        menu->InsertSeparator(1);
    }
    FormAppendCommonEntries(object, menu, FormIsProjectSlide(*this));
    FormAppendInsertMenu(menu, object, true, false);
    menu->AppendSeparator();
    AppendStyleEntries(menu);
    // A part of a composite with a start time of zero or more gets no audio entry; top-level
    // objects have it whatever their start time.
    if (!(object->GetParent() && object->GetStartTime() >= 0))
        menu->Append(kxID_AUDIO, _("Audio"));
}

wxString CKXTextInputSceneItem::GetToolTip() const
{
    return CKXNoteSceneItem::GetToolTip() +
           FormListenerTips(GetObject(), kxEVENT_TEXT_SINGLELINE, kxEVENT_TEXT_MULTILINE, false);
}

// ---- button and click/hover/key-stroke area

bool CKXInputCtrlSceneItem::HasClickSound() const
{
    const CKXControl* object = GetObject();
    if (!object)
        return false;
    if (object->GetKind() == kxCONTROL_BUTTON)
        return true;
    const auto* area = dynamic_cast<const CKXInputCtrl*>(object);
    return area && area->GetInputKind() == kxINPUT_MOUSE_CLICK;
}

void CKXInputCtrlSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (!FormInteractiveDoubleClick(*this, event, mode))
        CKXNoteSceneItem::OnLeftDClick(event, mode);
}

void CKXInputCtrlSceneItem::OnCommand(wxCommandEvent& event)
{
    if (!IsSelected())
        return;
    const int id = event.GetId();
    // Unlike the text box, this item lets the edit and fit commands through to the note item.
    if (id > kxID_SHAPE_FIRST + 1 && id <= kxID_SHAPE_IGNORED_LAST)
        return;
    if (FormHandleInteractiveCommand(*this, event))
        return;
    CKXNoteSceneItem::OnCommand(event);
}

void CKXInputCtrlSceneItem::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (!FormUpdateInsertMessage(*this, event))
        CKXNoteSceneItem::OnUpdateUI(event);
}

void CKXInputCtrlSceneItem::BuildContextMenu(wxMenu* menu)
{
    CKXControl* object = GetObject();
    if (!menu || !object)
        return;
    // Counts the entries put at the top. For an interactive object Edit Text lands at position 2,
    // after the properties entry and its separator, otherwise at 0.
    size_t top = 0;
    if (kxIsInteractiveObject(object)) {
        menu->Insert(top++, kxID_FORMAT_DIALOG, _("Event Properties"));
        menu->InsertSeparator(top++);
    }
    menu->Insert(top++, kxID_EDIT_TEXT, _("Edit Text"));
    menu->InsertSeparator(top++);
    FormAppendCommonEntries(object, menu, FormIsProjectSlide(*this));
    const auto* area = dynamic_cast<const CKXInputCtrl*>(object);
    const bool hover = object->GetKind() == kxCONTROL_INPUT && area && area->GetInputKind() == kxINPUT_MOUSE_HOVER;
    FormAppendInsertMenu(menu, object, false, hover);
    menu->AppendSeparator();
    AppendStyleEntries(menu);
    menu->Append(kxID_AUDIO, HasClickSound() ? _("Click Sound") : _("Audio"));
}

wxString CKXInputCtrlSceneItem::GetToolTip() const
{
    return CKXNoteSceneItem::GetToolTip() +
           FormListenerTips(GetObject(), kxEVENT_MOUSE_CLICK, kxEVENT_KEY_STROKE, true);
}

// ---- drop-down box

void CKXComboBoxCtrlSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (!FormInteractiveDoubleClick(*this, event, mode))
        CKXControlSceneItem::OnLeftDClick(event, mode);
}

// Answers the format command alone and passes nothing to a base class, so other commands have no
// effect through this method.
void CKXComboBoxCtrlSceneItem::OnCommand(wxCommandEvent& event)
{
    if (event.GetId() == kxID_FORMAT_DIALOG && IsSelected() && IsActive(false) && kxIsInteractiveObject(GetObject())) {
        CKXSlideSceneGraph* graph = GetSlideGraph();
        kxOpenEventEditor(graph ? graph->GetDocument() : nullptr, GetObject());
        event.Skip(false);
    }
}

void CKXComboBoxCtrlSceneItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    menu->Insert(0, kxID_FORMAT_DIALOG, _("Event Properties"));
    menu->InsertSeparator(1);
}

// ---- check box and radio button

CKXToggleCtrlSceneItem::CKXToggleCtrlSceneItem(CKXControl* object, CKXProject* project)
    : CKXControlSceneItem(object, project), m_toggle(dynamic_cast<CKXToggleControl*>(object))
{
}

// Uses the renderer's bounds, so the box agrees with what is drawn, and falls back to the object's
// rectangle when there is no renderer.
wxRect CKXToggleCtrlSceneItem::GetBox() const
{
    return GetRenderer() ? GetRenderer()->GetBounds() : CKXControlSceneItem::GetBox();
}

// Toggles without asking whether the item is selected; a locked or hidden object gives no hit and
// so stays unchanged.
void CKXToggleCtrlSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (HitTest(event.GetPosition(), mode) != KXHIT_NONE) {
        ToggleCheckState();
        event.Skip(false);
    }
}

void CKXToggleCtrlSceneItem::OnCommand(wxCommandEvent& event)
{
    // Left unhandled: the answer item hands the command to every child.
    if (event.GetId() == kxID_SET_AS_CORRECT && event.GetSkipped())
        ToggleCheckState();
}

void CKXToggleCtrlSceneItem::ToggleCheckState()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!m_toggle || !document)
        return;
    auto toggleAction = [](KXCommand& command, CKXToggleControl* toggle) {
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_TOGGLE_CHECK, false);
        action->AddControlParam(toggle, false);
        command.AddAction(std::move(action));
    };
    CKXToggleControl* uncheck = nullptr;
    if (CKXQuestionControl* question = kxFindParentQuestion(m_toggle)) {
        // Type 0 is the radio button. A checked one can't be unchecked by itself, so the call ends
        // without a command. Other types, and toggles outside a question, just flip their own
        // state.
        if (m_toggle->GetToggleType() == 0) {
            if (m_toggle->IsChecked())
                return;
            std::vector<CKXToggleControl*> toggles;
            question->CollectToggles(toggles);
            std::vector<CKXToggleControl*> checked;
            for (CKXToggleControl* other : toggles)
                if (other != m_toggle && other->IsChecked())
                    checked.push_back(other);
            if (!checked.empty())
                uncheck = checked.front();
            // More than one checked radio button is a broken choice: the extras are put right
            // outside the history, so undo gives back a choice with one answer, not the broken one.
            if (checked.size() > 1) {
                // Say A and B are both checked and C is chosen. B is unchecked here, outside the
                // history, and the command below then checks C and unchecks A, so undo returns to
                // A alone.
                KXCommand repair(document, false, wxString(), nullptr);
                for (size_t i = 1; i < checked.size(); ++i)
                    toggleAction(repair, checked[i]);
                repair.Do();
            }
        }
    }
    // Actions still queued from earlier gestures are committed first, so they come before the
    // toggle and do not end up mixed with it.
    graph->CommitPendingActions();
    auto command = std::make_unique<KXCommand>(document, true, _("Toggle Check State"), nullptr);
    toggleAction(*command, m_toggle);
    // Both changes share one command, so a single undo checks the old answer again and unchecks
    // the new one.
    if (uncheck)
        toggleAction(*command, uncheck);
    document->SubmitCommand(std::move(command));
}
