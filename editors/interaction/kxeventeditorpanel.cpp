/*
 * Two notebook pages that edit answers as rows of a list: one shows the listeners of one kind in
 * an event manager's copy, the other the choices of a question. Load decides which columns, boxes
 * and rows an object gets; after that the handlers write edits into the copy or, for choices, into
 * a listener copy per row. The buttons act on the active list, which is either the rows or the
 * expanded actions cell of one row. Edits that belong to the controls rather than to the manager
 * wait for Apply, which adds them to the caller's command.
 */
#include "editors/interaction/kxeventeditorpanel.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxdocobserver.h"
#include "editors/interaction/kxactioneditor.h"
#include "editors/interaction/kxactionspanel.h"
#include "editors/interaction/kxincorrectactiondlg.h"
#include "editors/interaction/kxlistevtrows.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxslide.h"
#include "widgets/kxinputuictrl.h"
#include "widgets/kxlistctrl.h"

namespace {

constexpr int kPageBorder = 5;
// Preset in the key entry on loading, so choosing Press Key without typing a key gives this one.
constexpr int kEnterKey = 13;

// These indexes follow the order in which kxAddEventColumns adds the columns and the choice page
// adds its cells; all three have to change together.
enum
{
    kColumnCorrect = 0,
    kColumnValue = 1,
    kColumnPoints = 2,
    kColumnActions = 3,
};

wxSpinCtrl* PointsSpin(wxWindow* parent)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, -10000,
                          10000, 0);
}

// Changes the one bit and keeps the others: with flags 5, switching bit 4 off gives 1 and
// switching bit 2 on gives 7.
void SetFlag(CKXEventManager* manager, int bit, bool on)
{
    manager->SetFlags(on ? manager->GetFlags() | bit : manager->GetFlags() & ~bit);
}

// Refreshes sizes and paint after cells changed inside a row.
void CellsChanged(CKXListControl* list, CKXListCell* cell)
{
    // Row heights may have changed with the content, so the sizes are invalidated from the cell
    // upwards before the scroll area is measured and painted again.
    if (cell)
        cell->InvalidateUp();
    list->GetContentPanel()->UpdateVirtualSize();
    list->GetContentPanel()->Refresh();
}

// Adds, removes and moves the selected actions of an expanded actions cell.
void RemoveCellActions(CKXListControl* list, CKXListEvtActionsCell* cell)
{
    std::vector<int> selection;
    if (cell->GetSelection(selection) == 0 || !cell->GetListener())
        return;
    // The cells show actions by pointer, so they are deleted before the listener drops the
    // actions; the positions read above serve both steps.
    cell->DeleteSelected();
    cell->GetListener()->RemoveActionsAt(selection);
    CellsChanged(list, cell);
}

void MoveCellActions(CKXListControl* list, CKXListEvtActionsCell* cell, bool up)
{
    std::vector<int> selection;
    if (cell->GetSelection(selection) == 0 || !cell->GetListener())
        return;
    // Listener and cells move by the same selection, so that entry i of the cell keeps showing
    // action i of the listener.
    if (up) {
        cell->GetListener()->MoveActionsUp(selection);
        cell->MoveSelectedUp(selection);
    } else {
        cell->GetListener()->MoveActionsDown(selection);
        cell->MoveSelectedDown(selection);
    }
    CellsChanged(list, cell);
}

void AddCellAction(wxWindow* page, KXCommandDocument* document, CKXListControl* list, int position,
                   CKXListEvtActionsCell* cell, CKXProject* project, bool allTypes)
{
    if (!cell || !cell->GetListener())
        return;
    std::unique_ptr<CKXSAction> action = kxAskNewAction(page, document, allTypes);
    if (!action)
        return;
    // The pointer is kept because the unique_ptr is empty once it has been moved into the
    // listener.
    CKXSAction* added = action.get();
    const int index = cell->GetListener()->AddAction(std::move(action), position);
    if (index < 0)
        return;
    // The cell goes to the index the listener reports, not to the requested position, so that both
    // orders agree.
    const int item = cell->InsertChild(new CKXListSingleCell(new CKXListCellDataEvtAction(added, project)), index);
    cell->ClearSelection();
    cell->SetItemSelected(item, true);
    CellsChanged(list, cell);
}

// The "Edit action" dialog for a double-clicked action; false when the cell holds none.
bool EditActivatedAction(KXCommandDocument* document, CKXListControl* list, CKXListCell* cell, bool allTypes)
{
    auto* data = dynamic_cast<CKXListCellDataEvtAction*>(cell->GetData());
    if (!data || !data->GetAction())
        return false;
    // The dialog reports no result, so the cells are refreshed even if the user cancelled.
    kxEditAction(document, data->GetAction(), allTypes);
    CellsChanged(list, cell);
    return true;
}

bool HasSelection(const CKXListData* list)
{
    std::vector<int> selection;
    return list && list->GetSelection(selection) > 0;
}

// The header row: "Points", its spin, the score box and the action box.
wxBoxSizer* MakeHeader(wxWindow* parent, wxSpinCtrl*& points, wxCheckBox*& score, wxCheckBox*& action,
                       const wxString& scoreLabel, const wxString& actionLabel)
{
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(new wxStaticText(parent, wxID_ANY, _("Points")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kPageBorder);
    points = PointsSpin(parent);
    header->Add(points, 0, wxALL, kPageBorder);
    score = new wxCheckBox(parent, wxID_ANY, scoreLabel);
    header->Add(score, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPageBorder);
    header->AddStretchSpacer();
    action = new wxCheckBox(parent, wxID_ANY, actionLabel);
    header->Add(action, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPageBorder);
    header->AddStretchSpacer();
    return header;
}

} // namespace

void kxAddEventColumns(CKXListControl* list, const wxString& valueTitle, bool correctShown)
{
    // The first column is added even when it is hidden, so that the later columns keep their
    // indexes.
    list->AddColumn({-1, kxLIST_ALIGN_CENTRE | (correctShown ? kxLIST_COL_SHOWN : 0), 20, _("Correct")});
    list->AddColumn({200, kxLIST_ALIGN_LEFT | kxLIST_COL_RESIZABLE | kxLIST_COL_SHOWN, 100, valueTitle});
    list->AddColumn({80, kxLIST_ALIGN_LEFT | kxLIST_COL_RESIZABLE | kxLIST_COL_SHOWN, 80, _("Points")});
    list->AddColumn({200, kxLIST_ALIGN_LEFT | kxLIST_COL_RESIZABLE | kxLIST_COL_SHOWN, 100, _("Actions")});
}

// ---- CKXEventEditorPanel

CKXEventEditorPanel::CKXEventEditorPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : wxPanel(parent, id, pos, size, style)
{
    // The page is built with the controls for every object kind, because the kind is known only in
    // Load, which then hides what does not apply.
    auto* root = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_description = new wxStaticText(this, wxID_ANY, wxString());
    left->Add(m_description, 0, wxEXPAND | wxALL, kPageBorder);
    m_header = MakeHeader(this, m_points, m_scoreBox, m_actionBox, _("Score by answer"), _("Action by answer"));
    left->Add(m_header, 0, wxEXPAND);
    m_list = new CKXListControl(this, wxID_ANY);
    left->Add(m_list, 1, wxEXPAND | wxALL, kPageBorder);
    m_submitRow = new wxBoxSizer(wxHORIZONTAL);
    m_submitLabel = new wxStaticText(this, wxID_ANY, _("Submit"));
    m_submitRow->Add(m_submitLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPageBorder);
    m_submitChoice = new wxChoice(this, wxID_ANY);
    m_submitChoice->Append(_("Auto"));
    m_submitChoice->Append(_("Press Key"));
    m_submitChoice->SetSelection(0);
    m_submitRow->Add(m_submitChoice, 0, wxALL, kPageBorder);
    m_keyEntry = new CKXInputUICtrl(kxINPUT_KEYSTROKE, this, wxID_ANY);
    m_submitRow->Add(m_keyEntry, 0, wxALL, kPageBorder);
    m_submitRow->AddStretchSpacer();
    m_caseBox = new wxCheckBox(this, wxID_ANY, _("Case sensitive"));
    m_submitRow->Add(m_caseBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPageBorder);
    left->Add(m_submitRow, 0, wxEXPAND);
    root->Add(left, 1, wxEXPAND);
    m_buttons = kxCreateListButtonColumn(this);
    root->Add(m_buttons.sizer, 0, wxEXPAND);
    SetSizer(root);

    m_buttons.add->Bind(wxEVT_BUTTON, &CKXEventEditorPanel::OnAdd, this);
    m_buttons.remove->Bind(wxEVT_BUTTON, &CKXEventEditorPanel::OnRemove, this);
    m_buttons.up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(true); });
    m_buttons.down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(false); });
    for (wxWindow* button : {m_buttons.up, m_buttons.remove, m_buttons.down})
        button->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(HasSelection(m_list->GetActiveList())); });
    m_list->Bind(kxEVT_LIST_ACTIVATE, &CKXEventEditorPanel::OnActivate, this);
    m_list->Bind(kxEVT_LIST_CHECK_TOGGLED, &CKXEventEditorPanel::OnCheckToggled, this);
    m_scoreBox->Bind(wxEVT_CHECKBOX, &CKXEventEditorPanel::OnScoreBox, this);
    m_actionBox->Bind(wxEVT_CHECKBOX, &CKXEventEditorPanel::OnActionBox, this);
    m_points->Bind(wxEVT_SPINCTRL, &CKXEventEditorPanel::OnPoints, this);
    m_submitChoice->Bind(wxEVT_CHOICE, &CKXEventEditorPanel::OnSubmitChoice, this);
}

CKXProject* CKXEventEditorPanel::GetProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

void CKXEventEditorPanel::ShowHeader(bool show)
{
    // The header lies in a nested sizer, so the search for it has to be recursive.
    GetSizer()->Show(m_header, show, true);
}

void CKXEventEditorPanel::Load(KXCommandDocument* document, CKXControl* object, CKXEventManager* manager, bool attempts)
{
    // A second call would add the columns again and mix two managers, so the first one stands.
    if (m_manager || !manager || !object)
        return;
    m_document = document;
    m_object = object;
    m_manager = manager;
    kxAddEventColumns(m_list, _("Value"), false);

    // On the attempts page each row is an incorrect-answer listener whose value is the attempt
    // number. With no options set, Validate and Apply pass without writing anything.
    if (attempts) {
        m_kind = kxEVENT_INCORRECT;
        m_description->SetLabel(_("Actions to be performed when the answer is not correct"));
        m_list->SetColumnTitle(_("Attempt"), kColumnValue);
        m_list->ShowColumn(kColumnPoints, false);
        ShowHeader(false);
        m_options = 0;
    } else {
        switch (object->GetKind()) {
        case kxCONTROL_TEXTINPUT: {
            const auto* box = static_cast<const CKXTextInput*>(object);
            m_kind = box->IsMultiLine() ? kxEVENT_TEXT_MULTILINE : kxEVENT_TEXT_SINGLELINE;
            m_caseBox->SetValue(box->IsCaseSensitive());
            m_options = kOptionSubmit | kOptionCaseSensitive;
            break;
        }
        case kxCONTROL_COMBOBOX: {
            m_kind = kxEVENT_TEXT_SINGLELINE;
            m_options = kOptionSingleCorrect;
            // GetChoice counts only the listeners of this kind, the same count Apply works out
            // when it stores the choice. A negative value means no choice yet and leaves the mark
            // empty.
            const int choice = static_cast<const CKXComboBoxCtrl*>(object)->GetChoice();
            m_correct = choice >= 0 ? manager->GetListener(choice, kxEVENT_TEXT_SINGLELINE) : nullptr;
            m_list->SetColumnTitle(_("Choice"), kColumnValue);
            m_scoreBox->SetLabel(_("Score by choice"));
            m_actionBox->SetLabel(_("Action by choice"));
            break;
        }
        case kxCONTROL_INPUT:
            m_kind = static_cast<const CKXInputCtrl*>(object)->GetInputKind() == 2 ? kxEVENT_KEY_STROKE
                                                                                    : kxEVENT_MOUSE_CLICK;
            break;
        case kxCONTROL_BUTTON:
            m_kind = kxEVENT_MOUSE_CLICK;
            break;
        default:
            m_kind = kxEVENT_TEXT_SINGLELINE;
            break;
        }
        m_description->Hide();
        if (m_kind == kxEVENT_KEY_STROKE || m_kind == kxEVENT_MOUSE_CLICK) {
            m_list->SetColumnTitle(_("Event"), kColumnValue);
            m_scoreBox->SetLabel(_("Score by event"));
            m_actionBox->SetLabel(_("Action by event"));
        }
        m_options |= kOptionPoints | kOptionScoreBox | kOptionActionBox;

        const CKXQuestionControl* question = kxFindParentQuestion(object);
        const CKXEventManager* questionEvents = question ? question->GetEventManager() : nullptr;
        const bool ungraded = manager->GetMode() == kxEVALUATE_COMPLETION ||
                              (questionEvents && questionEvents->GetMode() == kxEVALUATE_COMPLETION);
        // A part of any question type but 4, 6 and 8 has no actions per answer, and it has points
        // per answer only while the question itself scores by answer.
        if (questionEvents) {
            const int type = question->GetQuestionType();
            if (type != 4 && type != 6 && type != 8) {
                m_options &= ~kOptionActionBox;
                m_actionBox->Hide();
                m_list->ShowColumn(kColumnActions, false);
                if (!(questionEvents->GetFlags() & kxEVTMAN_SCORE_BY_ANSWER)) {
                    m_options &= ~(kOptionPoints | kOptionScoreBox);
                    ShowHeader(false);
                    m_list->ShowColumn(kColumnPoints, false);
                }
            }
        }
        // An ungraded object keeps only the list of values. Dropping kOptionSingleCorrect also
        // stops Validate from demanding a correct choice.
        if (ungraded) {
            m_options &= ~(kOptionPoints | kOptionScoreBox | kOptionActionBox | kOptionCaseSensitive |
                           kOptionSingleCorrect);
            ShowHeader(false);
            for (int column : {kColumnCorrect, kColumnPoints, kColumnActions})
                m_list->ShowColumn(column, false);
        }
        // Only an object without a parent has a submit setting of its own. A graded text input
        // inside a question keeps the row for its case box alone.
        if (object->GetParent())
            m_options &= ~kOptionSubmit;
        // Setting these controls from code sends no events in wxWidgets, so loading does not write
        // back into the manager.
        m_points->SetValue(manager->GetPoints());
        const bool byAnswer = (manager->GetFlags() & kxEVTMAN_SCORE_BY_ANSWER) != 0;
        m_scoreBox->SetValue(byAnswer);
        // The single points value and the points column exclude each other: scoring by answer
        // disables the one and uses the other.
        m_points->Enable(!byAnswer);
        if (!byAnswer)
            m_list->ShowColumn(kColumnPoints, false);
        const bool actionByAnswer = (manager->GetFlags() & kxEVTMAN_ACTION_BY_ANSWER) != 0;
        m_actionBox->SetValue(actionByAnswer);
        if (!actionByAnswer)
            m_list->ShowColumn(kColumnActions, false);
    }
    if (m_options & kOptionSingleCorrect)
        m_list->ShowColumn(kColumnCorrect, true);

    RebuildRows({}, -1);

    // Showing a sizer shows every control in it, so the row is switched as a whole first and the
    // single controls are hidden afterwards. In the other order they would reappear.
    GetSizer()->Show(m_submitRow, false, true);
    if (m_options & (kOptionSubmit | kOptionCaseSensitive)) {
        GetSizer()->Show(m_submitRow, true, true);
        m_caseBox->Show((m_options & kOptionCaseSensitive) != 0);
    }
    if (m_options & kOptionSubmit) {
        m_keyEntry->SetKeyValue(kEnterKey);
        const int submit = manager->GetSubmit();
        if (submit == kxSUBMIT_AUTO || submit == kxSUBMIT_BY_ACTION) {
            m_submitChoice->SetSelection(0);
            m_keyEntry->Hide();
        } else {
            m_submitChoice->SetSelection(1);
            m_keyEntry->SetKeyValue(static_cast<std::uint32_t>(submit));
            m_keyEntry->Show();
        }
    } else {
        m_submitLabel->Hide();
        m_submitChoice->Hide();
        m_keyEntry->Hide();
    }
    Layout();
}

// The list shows only listeners of m_kind, so rows and manager positions differ. If the positions
// 0 and 2 are shown, row 1 gives 2 and row 2 gives -1.
int CKXEventEditorPanel::GetRowListener(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rowMap.size()))
        return -1;
    return m_rowMap[static_cast<size_t>(row)];
}

// Translates in place. After false the vector can be half translated, so callers must give up on
// it. The row map ascends, so sorted rows give sorted positions.
bool CKXEventEditorPanel::GetRowListeners(std::vector<int>& rows) const
{
    for (int& row : rows) {
        if (row < 0 || row >= static_cast<int>(m_rowMap.size()))
            return false;
        row = m_rowMap[static_cast<size_t>(row)];
    }
    return true;
}

// Builds all rows anew from the manager; selected and edit are manager positions, not rows, and
// selected must be sorted for the binary search. An edit of -1 opens no editor.
void CKXEventEditorPanel::RebuildRows(const std::vector<int>& selected, int edit)
{
    if (!m_manager)
        return;
    m_list->Freeze();
    m_rowMap.clear();
    m_list->ClearRows();
    CKXListData* rows = m_list->GetContentPanel()->GetMainList();
    bool correctShown = false;
    CKXListCell* editCell = nullptr;
    int editTop = 0;
    for (int position = 0; position < m_manager->GetListenerCount(); ++position) {
        CKXEventListener* listener = m_manager->GetListener(position);
        if (!listener || listener->GetType() != m_kind)
            continue;
        auto* row = new CKXListEvtRow(listener, true, false);
        static_cast<CKXListEvtActionsCell*>(row->GetCell(kColumnActions))->SetProject(GetProject());
        // The mark is kept as a pointer to the listener, so it survives insertions and moves that
        // change positions.
        if (listener == m_correct) {
            static_cast<CKXListCheckCell*>(row->GetCell(kColumnCorrect))->SetChecked(true);
            correctShown = true;
        }
        const int index = m_list->AddRow(row);
        // A row that was not added must not enter the map, or every later row would point at the
        // wrong listener.
        if (index < 0)
            continue;
        m_rowMap.push_back(position);
        if (std::ranges::binary_search(selected, position))
            rows->SetItemSelected(index, true);
        if (position == edit) {
            editCell = row->GetCell(kColumnValue);
            // The editor is placed by summing the heights of the rows above: with rows of 20 and
            // 35 in front, it opens at 55.
            for (int i = 0; i < index; ++i)
                editTop += rows->GetChild(i)->GetHeight(m_list->GetTotalWidth());
        }
    }
    // No row carries the mark any more, so it is cleared and Validate asks for a new choice.
    if (!correctShown)
        m_correct = nullptr;
    m_list->Thaw();
    m_list->GetContentPanel()->UpdateVirtualSize();
    // Editing starts last, when the list is thawed and the row heights and column offsets used for
    // the rectangle are settled.
    if (editCell) {
        const int height = editCell->GetParent()->GetHeight(m_list->GetTotalWidth());
        editCell->BeginEdit(wxRect(m_list->GetColumnOffset(kColumnValue), editTop, m_list->GetColumnWidth(kColumnValue),
                                   height));
    }
}

void CKXEventEditorPanel::AddAnswer(int position)
{
    if (!m_manager)
        return;
    std::unique_ptr<CKXEventListener> listener;
    if (!IsAttempts()) {
        listener = std::make_unique<CKXEventListener>(m_kind, wxString(), 1);
    } else {
        auto action = std::make_unique<CKXSAction>();
        CKXIncorrectActionDlg dialog(this, wxID_ANY, _("Add action"), wxDefaultPosition, wxSize(600, 400),
                                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        // The dialog fills the action in place. On Cancel neither the action nor a listener has
        // reached the manager.
        dialog.SetAction(m_document, action.get());
        if (dialog.ShowModal() != wxID_OK)
            return;
        // The attempt number is stored as the listener's text value, so attempt 2 becomes "2".
        listener = std::make_unique<CKXEventListener>(kxEVENT_INCORRECT, wxString::Format("%d", dialog.GetAttempt()), 1);
        listener->AddAction(std::move(action));
    }
    // The returned position, not the requested one, selects and edits the new row; a negative one
    // means nothing was added and the rows stay.
    const int added = m_manager->AddListener(std::move(listener), position);
    if (added >= 0)
        RebuildRows({added}, added);
}

void CKXEventEditorPanel::AddActionToCell(int position, CKXListEvtActionsCell* cell, CKXProject* project)
{
    AddCellAction(this, m_document, m_list, position, cell, project, !IsAttempts());
}

void CKXEventEditorPanel::OnAdd(wxCommandEvent&)
{
    if (!m_manager)
        return;
    CKXListData* active = m_list->GetActiveList();
    // With an expanded actions cell active, the button adds an action behind the current one;
    // otherwise it adds an answer.
    if (auto* cell = dynamic_cast<CKXListEvtActionsCell*>(active)) {
        const int current = cell->GetCurrent();
        AddActionToCell(current >= 0 ? current + 1 : -1, cell, GetProject());
        return;
    }
    const int current = m_list->GetContentPanel()->GetMainList()->GetCurrent();
    // The new listener is given the position of the one shown in the next row, which can lie
    // several places on, past listeners of other kinds. Behind the last row there is none and -1
    // is passed.
    AddAnswer(current >= 0 ? GetRowListener(current + 1) : -1);
}

void CKXEventEditorPanel::OnRemove(wxCommandEvent&)
{
    if (!m_manager)
        return;
    CKXListData* active = m_list->GetActiveList();
    if (auto* cell = dynamic_cast<CKXListEvtActionsCell*>(active)) {
        RemoveCellActions(m_list, cell);
        return;
    }
    std::vector<int> positions;
    if (!active || active->GetSelection(positions) == 0 || !GetRowListeners(positions))
        return;
    // The mark goes before the listener it points to.
    for (const int position : positions)
        if (m_manager->GetListener(position) == m_correct)
            m_correct = nullptr;
    m_manager->RemoveListenersAt(positions);
    RebuildRows({}, -1);
}

void CKXEventEditorPanel::OnMove(bool up)
{
    if (!m_manager)
        return;
    CKXListData* active = m_list->GetActiveList();
    if (auto* cell = dynamic_cast<CKXListEvtActionsCell*>(active)) {
        MoveCellActions(m_list, cell, up);
        return;
    }
    std::vector<int> positions;
    if (!active || active->GetSelection(positions) == 0 || !GetRowListeners(positions))
        return;
    // The manager may hold other kinds between two shown rows, so the kind goes along with the
    // positions.
    if (up)
        m_manager->MoveListenersUp(positions, m_kind);
    else
        m_manager->MoveListenersDown(positions, m_kind);
    // RebuildRows searches this list by bisection, so it has to be in ascending order again after
    // the move.
    std::ranges::sort(positions);
    RebuildRows(positions, -1);
}

void CKXEventEditorPanel::OnActivate(CKXListEvent& event)
{
    CKXListCell* cell = event.GetCell();
    if (!m_manager || !cell)
        return;
    // An activation of the main list itself, and not of a cell in it, adds an answer. Cells that
    // match none of the branches are left to the list control, since the event is not vetoed.
    if (cell == m_list->GetContentPanel()->GetMainList()) {
        event.Veto();
        AddAnswer(-1);
    } else if (auto* actions = dynamic_cast<CKXListEvtActionsCell*>(cell)) {
        event.Veto();
        AddActionToCell(-1, actions, GetProject());
    } else if (dynamic_cast<CKXListCellDataEvtAction*>(cell->GetData())) {
        event.Veto();
        EditActivatedAction(m_document, m_list, cell, !IsAttempts());
    }
}

void CKXEventEditorPanel::OnCheckToggled(CKXListEvent& event)
{
    if (!(m_options & kOptionSingleCorrect))
        return;
    // The list must not flip the box by itself: the page moves the mark, and clicking the marked
    // box changes nothing, so the one correct choice cannot be taken away by a click.
    event.Veto();
    auto* clicked = dynamic_cast<CKXListCheckCell*>(event.GetCell());
    if (!clicked || clicked->IsChecked())
        return;
    std::vector<CKXListCell*> cells;
    m_list->GetColumnCells(kColumnCorrect, cells);
    for (CKXListCell* cell : cells)
        if (auto* check = dynamic_cast<CKXListCheckCell*>(cell))
            check->SetChecked(false);
    clicked->SetChecked(true);
    m_correct = nullptr;
    // The cell knows its row but not its listener, so the row's index is looked up and mapped to a
    // manager position.
    CKXListData* rows = m_list->GetContentPanel()->GetMainList();
    for (int i = 0; i < rows->GetCount(); ++i)
        if (rows->GetChild(i) == clicked->GetParent()) {
            const int position = GetRowListener(i);
            m_correct = position >= 0 ? m_manager->GetListener(position) : nullptr;
        }
    m_list->GetContentPanel()->Refresh();
}

void CKXEventEditorPanel::OnScoreBox(wxCommandEvent&)
{
    // The column and the shared points value change places at once, but the flag is written only
    // while this page offers the box.
    const bool on = m_scoreBox->GetValue();
    m_list->ShowColumn(kColumnPoints, on);
    m_points->Enable(!on);
    if (m_manager && (m_options & kOptionScoreBox))
        SetFlag(m_manager, kxEVTMAN_SCORE_BY_ANSWER, on);
}

void CKXEventEditorPanel::OnActionBox(wxCommandEvent&)
{
    // Unticking the box hides the column but does not delete the actions entered there.
    const bool on = m_actionBox->GetValue();
    m_list->ShowColumn(kColumnActions, on);
    if (m_manager && (m_options & kOptionActionBox))
        SetFlag(m_manager, kxEVTMAN_ACTION_BY_ANSWER, on);
}

void CKXEventEditorPanel::OnPoints(wxCommandEvent&)
{
    if (m_manager && (m_options & kOptionPoints))
        m_manager->SetPoints(m_points->GetValue());
}

void CKXEventEditorPanel::OnSubmitChoice(wxCommandEvent&)
{
    m_keyEntry->Show(m_submitChoice->GetSelection() == 1);
    Layout();
}

// The checks come before anything is written, so a refused page leaves the submit setting in the
// copy as it was.
bool CKXEventEditorPanel::Validate()
{
    if (!m_manager)
        return false;
    if ((m_options & kOptionSingleCorrect) && !m_correct) {
        m_list->SetFocus();
        kxShowEditorMessage(_("Please select correct choice!"));
        return false;
    }
    if (!(m_options & kOptionSubmit))
        return true;
    int submit = kxSUBMIT_AUTO;
    if (m_submitChoice->GetSelection() == 1) {
        submit = static_cast<int>(m_keyEntry->GetKeyValue());
        // A key value of 0 means that no key has been entered.
        if (submit == 0) {
            m_keyEntry->SetFocus();
            kxShowEditorMessage(_("Please enter a valid submit key!"));
            return false;
        }
    }
    m_manager->SetSubmit(submit);
    return true;
}

// Only what the control itself holds needs a step here, the case flag and the chosen index. The
// listeners are already in the copy, which the dialog stores afterwards in the same command.
bool CKXEventEditorPanel::Apply(KXCommand* command)
{
    if (!m_document || !m_object || !m_manager || !command || !Validate())
        return false;
    if ((m_options & kOptionCaseSensitive) && m_object->GetKind() == kxCONTROL_TEXTINPUT &&
        m_caseBox->GetValue() != static_cast<const CKXTextInput*>(m_object)->IsCaseSensitive()) {
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_CASE_SENSITIVE, false);
        action->AddControlParam(m_object, false);
        action->AddBoolParam(m_caseBox->GetValue());
        command->AddAction(std::move(action));
    }
    if ((m_options & kOptionSingleCorrect) && m_object->GetKind() == kxCONTROL_COMBOBOX && m_correct) {
        long count = 0;
        // Finds the mark's place among the listeners of its kind alone: with an answer, a rollover
        // listener and the marked answer in the manager, the result is 1, not 2. Running out of
        // listeners gives -1 and no step.
        for (int n = 0;; ++n) {
            CKXEventListener* listener = m_manager->GetListener(n, kxEVENT_TEXT_SINGLELINE);
            if (!listener) {
                count = -1;
                break;
            }
            if (listener == m_correct) {
                count = n;
                break;
            }
        }
        if (count >= 0) {
            auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_CHOICE, false);
            action->AddControlParam(m_object, false);
            action->AddLongParam(count);
            command->AddAction(std::move(action));
        }
    }
    return true;
}

// ---- CKXMultiChoiceEventPanel

CKXMultiChoiceEventPanel::CKXMultiChoiceEventPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* root = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_header = MakeHeader(this, m_points, m_scoreBox, m_actionBox, _("Score by choice"), _("Action by choice"));
    left->Add(m_header, 0, wxEXPAND);
    m_list = new CKXListControl(this, wxID_ANY);
    left->Add(m_list, 1, wxEXPAND | wxALL, kPageBorder);
    root->Add(left, 1, wxEXPAND);
    m_buttons = kxCreateListButtonColumn(this);
    root->Add(m_buttons.sizer, 0, wxEXPAND);
    SetSizer(root);

    m_buttons.add->Bind(wxEVT_BUTTON, &CKXMultiChoiceEventPanel::OnAdd, this);
    // Choices are not added on this page, so Add works only while the actions cell of a row is
    // active.
    m_buttons.add->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(ActiveActionsCell() != nullptr); });
    m_buttons.remove->Bind(wxEVT_BUTTON, &CKXMultiChoiceEventPanel::OnRemove, this);
    m_buttons.up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(true); });
    m_buttons.down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(false); });
    for (wxWindow* button : {m_buttons.up, m_buttons.remove, m_buttons.down})
        button->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(HasSelection(ActiveActionsCell())); });
    m_list->Bind(kxEVT_LIST_ACTIVATE, &CKXMultiChoiceEventPanel::OnActivate, this);
    m_list->Bind(kxEVT_LIST_CHECK_TOGGLED, &CKXMultiChoiceEventPanel::OnCheckToggled, this);
    // The spin and the points column exclude each other, as on the answer page. The manager is
    // null until Load has accepted the question.
    m_scoreBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        const bool on = m_scoreBox->GetValue();
        m_list->ShowColumn(kColumnPoints, on);
        m_points->Enable(!on);
        if (m_manager)
            SetFlag(m_manager, kxEVTMAN_SCORE_BY_ANSWER, on);
    });
    m_actionBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_list->ShowColumn(kColumnActions, m_actionBox->GetValue());
        if (m_manager)
            SetFlag(m_manager, kxEVTMAN_ACTION_BY_ANSWER, m_actionBox->GetValue());
    });
    m_points->Bind(wxEVT_SPINCTRL, [this](wxCommandEvent&) {
        if (m_manager)
            m_manager->SetPoints(m_points->GetValue());
    });
}

CKXMultiChoiceEventPanel::~CKXMultiChoiceEventPanel()
{
    // The rows point into the copies: they go first.
    m_list->ClearRows();
}

CKXProject* CKXMultiChoiceEventPanel::GetProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

// The order of the question's children fixes the order of the rows and of m_choices. Apply calls
// this again and pairs the results by index, so the filter must stay the same for both.
std::vector<CKXControl*> CKXMultiChoiceEventPanel::ChoiceToggles() const
{
    std::vector<CKXControl*> toggles;
    KXControlList* children = m_question ? m_question->GetChildren() : nullptr;
    if (!children)
        return toggles;
    for (CKXControl* child : *children) {
        if (child->GetKind() != kxCONTROL_ANSWER)
            continue;
        const auto* answer = static_cast<const CKXAnswerControl*>(child);
        if (answer->GetLabel() && answer->GetInput() && answer->GetInput()->GetKind() == kxCONTROL_TOGGLE)
            toggles.push_back(answer->GetInput());
    }
    return toggles;
}

CKXListEvtActionsCell* CKXMultiChoiceEventPanel::ActiveActionsCell() const
{
    return dynamic_cast<CKXListEvtActionsCell*>(m_list->GetActiveList());
}

void CKXMultiChoiceEventPanel::Load(KXCommandDocument* document, CKXQuestionControl* question,
                                    CKXEventManager* manager)
{
    // Both early returns leave m_question null, and Apply then adds nothing.
    if (!document || !question || !manager) {
        m_scoreBox->Hide();
        m_actionBox->Hide();
        Layout();
        return;
    }
    const int type = question->GetQuestionType();
    if (type != 1 && type != 2 && type != 3) {
        GetSizer()->Show(m_header, false, true);
        Layout();
        return;
    }
    m_document = document;
    m_question = question;
    m_manager = manager;
    // One right answer among them: multiple choice and true/false.
    const bool single = type != 2;

    m_list->Freeze();
    kxAddEventColumns(m_list, _("Choice"), true);
    m_points->SetValue(manager->GetPoints());
    const bool byChoice = (manager->GetFlags() & kxEVTMAN_SCORE_BY_ANSWER) != 0;
    m_scoreBox->SetValue(byChoice);
    m_points->Enable(!byChoice);
    if (!byChoice)
        m_list->ShowColumn(kColumnPoints, false);
    // Actions per choice exist only where one answer is right. Type 2 loses the column, the box
    // and the buttons, whatever the flag says, and Apply tests the type again for the same reason.
    if ((manager->GetFlags() & kxEVTMAN_ACTION_BY_ANSWER) && single) {
        m_actionBox->SetValue(true);
    } else {
        m_actionBox->SetValue(false);
        m_list->ShowColumn(kColumnActions, false);
        if (type == 2) {
            GetSizer()->Show(m_buttons.sizer, false, true);
            m_scoreBox->SetLabel(_("Partial score"));
            m_actionBox->Hide();
        }
    }
    // Without grading neither points nor actions per choice apply, and only the marks and the
    // choices stay visible.
    if (manager->GetMode() == kxEVALUATE_COMPLETION) {
        GetSizer()->Show(m_header, false, true);
        m_list->ShowColumn(kColumnPoints, false);
        m_list->ShowColumn(kColumnActions, false);
    }
    for (CKXControl* toggleObject : ChoiceToggles()) {
        auto* toggle = static_cast<CKXToggleControl*>(toggleObject);
        CKXEventManager* toggleEvents = toggle->GetEventManager();
        // The toggle's own listener is the one Apply's points and actions steps address, so a
        // toggle without one gets it here, empty.
        const CKXEventListener* source =
            toggleEvents ? toggleEvents->FindOrAddListener(kxEVENT_SELECTED, wxString()) : nullptr;
        // The row edits a detached copy. Its kind and its value, the label's text, are set for the
        // row alone: Apply carries back the points and the action and nothing else.
        auto copy = source ? std::make_unique<CKXEventListener>(*source) : std::make_unique<CKXEventListener>();
        copy->SetType(kxEVENT_CHOICE);
        const CKXControl* label = static_cast<const CKXAnswerControl*>(toggle->GetParent())->GetLabel();
        copy->SetValue(label ? label->GetHtmlText() : wxString());
        auto* row = new CKXListMainRow(4);
        row->AddCell(new CKXListCheckCell(single, toggle->IsChecked()));
        row->AddCell(new CKXListSingleCell(new CKXListCellDataEvtValue(copy.get())));
        // With one right answer any choice can carry points; with several only the ticked ones
        // can, which OnCheckToggled keeps up to date.
        row->AddCell(new CKXListSingleCell(new CKXListCellDataEvtPoint(copy.get(), single || toggle->IsChecked())));
        auto* actions = new CKXListEvtActionsCell(copy.get());
        actions->SetProject(GetProject());
        row->AddCell(actions);
        m_list->AddRow(row);
        // Moving the unique_ptr leaves the listener where it is, so the raw pointers in the cells
        // stay valid. Row i and entry i of m_choices belong together.
        m_choices.push_back(std::move(copy));
    }
    m_list->Thaw();
    Layout();
}

bool CKXMultiChoiceEventPanel::Apply(KXCommand* command)
{
    if (!m_document || !m_question || !command)
        return m_document && command;
    const bool scoreByChoice = m_scoreBox->GetValue();
    const bool actionByChoice = m_question->GetQuestionType() != 2 && m_actionBox->GetValue();
    std::vector<CKXListCell*> checks;
    m_list->GetColumnCells(kColumnCorrect, checks);
    const std::vector<CKXControl*> toggles = ChoiceToggles();
    CKXSlide* slide = m_question->GetSlide();
    // Toggles, check cells and copies are matched by index, in the order Load created them; the
    // shortest list ends the walk.
    for (size_t i = 0; i < toggles.size() && i < checks.size() && i < m_choices.size(); ++i) {
        auto* toggle = static_cast<CKXToggleControl*>(toggles[i]);
        const auto* check = dynamic_cast<const CKXListCheckCell*>(checks[i]);
        // The step names the toggle and no state, so it is added only where the mark differs.
        // Moving the mark from the first choice to the third gives two steps.
        if (check && check->IsChecked() != toggle->IsChecked()) {
            auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_TOGGLE_CHECK, false);
            action->AddControlParam(toggle, false);
            command->AddAction(std::move(action));
        }
        CKXEventManager* toggleEvents = toggle->GetEventManager();
        CKXEventListener* listener = toggleEvents ? toggleEvents->FindListenerByType(kxEVENT_SELECTED) : nullptr;
        const CKXEventListener& copy = *m_choices[i];
        // Points and actions are addressed to a listener of the toggle; without one the choice
        // contributes its mark alone.
        if (!listener)
            continue;
        // While scoring by choice is off, points typed earlier stay in the page's copy and do not
        // reach the toggle.
        if (scoreByChoice) {
            auto action = std::make_unique<KXCommandAction>(kxCMD_LISTENER_POINTS, false);
            action->AddParam().InitEventRecord(listener, false);
            action->AddLongParam(copy.GetPoints());
            action->AddSlideParam(slide, false);
            command->AddAction(std::move(action));
        }
        if (actionByChoice) {
            auto action = std::make_unique<KXCommandAction>(kxCMD_LISTENER_ACTION, false);
            action->AddParam().InitEventRecord(listener, false);
            // The copy's whole action, a single one or its list; none when it has none.
            CKXEventListener scratch(copy);
            // SetAction hands back the action it replaces, so the scratch copy gives its action
            // away and the page's copy stays complete. The released pointer is passed on with its
            // ownership and is null for a choice without an action.
            std::unique_ptr<CKXSAction> clone = scratch.SetAction(nullptr);
            action->AddParam().InitAction(clone.release(), true);
            action->AddSlideParam(slide, false);
            command->AddAction(std::move(action));
        }
    }
    return true;
}

void CKXMultiChoiceEventPanel::AddActionToCell(int position, CKXListEvtActionsCell* cell, CKXProject* project)
{
    AddCellAction(this, m_document, m_list, position, cell, project, true);
}

void CKXMultiChoiceEventPanel::OnAdd(wxCommandEvent&)
{
    if (CKXListEvtActionsCell* cell = ActiveActionsCell()) {
        const int current = cell->GetCurrent();
        AddActionToCell(current >= 0 ? current + 1 : -1, cell, GetProject());
    }
}

void CKXMultiChoiceEventPanel::OnRemove(wxCommandEvent&)
{
    if (CKXListEvtActionsCell* cell = ActiveActionsCell())
        RemoveCellActions(m_list, cell);
}

void CKXMultiChoiceEventPanel::OnMove(bool up)
{
    if (CKXListEvtActionsCell* cell = ActiveActionsCell())
        MoveCellActions(m_list, cell, up);
}

void CKXMultiChoiceEventPanel::OnActivate(CKXListEvent& event)
{
    CKXListCell* cell = event.GetCell();
    if (!m_manager || !cell)
        return;
    // Unlike the answer page there is no branch for the main list: activating the list itself adds
    // nothing, because the choices come from the question's controls.
    if (auto* actions = dynamic_cast<CKXListEvtActionsCell*>(cell)) {
        event.Veto();
        AddActionToCell(-1, actions, GetProject());
    } else if (dynamic_cast<CKXListCellDataEvtAction*>(cell->GetData())) {
        event.Veto();
        EditActivatedAction(m_document, m_list, cell, true);
    }
}

void CKXMultiChoiceEventPanel::OnCheckToggled(CKXListEvent& event)
{
    auto* clicked = dynamic_cast<CKXListCheckCell*>(event.GetCell());
    if (!clicked || !m_question)
        return;
    std::vector<CKXListCell*> cells;
    m_list->GetColumnCells(kColumnCorrect, cells);
    // Radio marks are moved by hand: the veto keeps the list from flipping the box, and clicking
    // the marked one leaves it marked.
    if (clicked->IsRadio()) {
        event.Veto();
        if (!clicked->IsChecked()) {
            for (CKXListCell* cell : cells)
                if (auto* check = dynamic_cast<CKXListCheckCell*>(cell))
                    check->SetChecked(false);
            clicked->SetChecked(true);
        }
        m_list->GetContentPanel()->Refresh();
        return;
    }
    // The event arrives before the flip, so a checked box is about to be cleared. With two boxes
    // ticked the first can go; the last one is refused, so at least one choice stays correct.
    if (clicked->IsChecked()) {
        const auto checked = std::ranges::count_if(cells, [](CKXListCell* cell) {
            const auto* check = dynamic_cast<const CKXListCheckCell*>(cell);
            return check && check->IsChecked();
        });
        if (checked <= 1) {
            event.Veto();
            return;
        }
    }
    // The toggle goes ahead: the points cell is active exactly while the choice is correct.
    const bool nowChecked = !clicked->IsChecked();
    auto* row = dynamic_cast<CKXListMainRow*>(clicked->GetParent());
    CKXListData* rows = m_list->GetContentPanel()->GetMainList();
    // The row is found by identity to learn its index, which picks the matching listener copy; a
    // failed cast ends the loop at once.
    for (int i = 0; row && i < rows->GetCount() && i < static_cast<int>(m_choices.size()); ++i)
        if (rows->GetChild(i) == row) {
            row->GetCell(kColumnPoints)->SetData(new CKXListCellDataEvtPoint(m_choices[static_cast<size_t>(i)].get(),
                                                                              nowChecked));
            CellsChanged(m_list, row->GetCell(kColumnPoints));
        }
}
