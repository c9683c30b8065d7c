/*
 * Shows the actions of one event listener as a list, with buttons to add, remove and reorder them.
 * Load ties the panel to a document and a listener; without a listener, the handlers that change
 * actions return at once. The listener's actions and the list's rows are two parallel sequences:
 * every add, remove or move is made on both with the same indices, because a row's position is
 * used as the action's index. New and changed actions pass through a modal editor dialog.
 */
#include "editors/interaction/kxactionspanel.h"

#include <algorithm>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "commands/kxdocobserver.h"
#include "editors/interaction/kxactioneditor.h"
#include "editors/interaction/kxlistevtrows.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxsaction.h"

// The empty text for other kinds is also a signal: Load takes it to mean that the event has no
// actions page.
wxString kxActionsPageDescription(int kind)
{
    switch (kind) {
    case kxEVENT_MOUSE_CLICK:
        return _("Actions to be performed when user clicks on this object");
    case kxEVENT_ROLLOVER:
        return _("Actions to be performed when user moves the mouse over this object");
    case kxEVENT_ROLLOUT:
        return _("Actions to be performed when user moves the mouse out of this object");
    case kxEVENT_CORRECT:
        return _("Actions to be performed when the answer is correct");
    case kxEVENT_COMPLETE:
        return _("Actions to be performed when the answer is complete");
    case kxEVENT_INCOMPLETE:
        return _("Actions to be performed when the answer is incomplete");
    case kxEVENT_TIMEOUT:
        return _("Actions to be performed when time limit expires");
    default:
        return wxString();
    }
}

// Edits the action in place and reports no result, so a caller redraws whether or not the dialog
// was cancelled.
void kxEditAction(KXCommandDocument* document, CKXSAction* action, bool allTypes)
{
    CKXActionEditorDialog dialog(nullptr, wxID_ANY, _("Edit action"), wxDefaultPosition, wxSize(600, 400),
                                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.SetAction(document, action, allTypes);
    dialog.ShowModal();
}

// The action is declared before the dialog, which keeps a plain pointer to it, and so outlives it.
// Cancelling destroys the action and gives null; OK hands ownership to the caller.
std::unique_ptr<CKXSAction> kxAskNewAction(wxWindow* parent, KXCommandDocument* document, bool allTypes)
{
    auto action = std::make_unique<CKXSAction>();
    CKXActionEditorDialog dialog(parent, wxID_ANY, _("Add action"), wxDefaultPosition, wxSize(600, 400),
                                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.SetAction(document, action.get(), allTypes);
    if (dialog.ShowModal() != wxID_OK)
        return nullptr;
    return action;
}

CKXActionsPanel::CKXActionsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* root = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_description = new wxStaticText(this, wxID_ANY, wxString());
    left->Add(m_description, 0, wxEXPAND | wxALL, 5);
    m_list = new CKXListControl(this, wxID_ANY);
    left->Add(m_list, 1, wxEXPAND | wxALL, 5);
    root->Add(left, 1, wxEXPAND);
    m_buttons = kxCreateListButtonColumn(this);
    root->Add(m_buttons.sizer, 0, wxEXPAND);
    SetSizer(root);

    m_buttons.add->Bind(wxEVT_BUTTON, &CKXActionsPanel::OnAdd, this);
    m_buttons.remove->Bind(wxEVT_BUTTON, &CKXActionsPanel::OnRemove, this);
    m_buttons.up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(true); });
    m_buttons.down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(false); });
    // Add is left out because it needs no selection and must work on an empty list.
    for (wxWindow* button : {m_buttons.up, m_buttons.remove, m_buttons.down})
        button->Bind(wxEVT_UPDATE_UI, &CKXActionsPanel::OnUpdateSelectionButton, this);
    m_list->Bind(kxEVT_LIST_ACTIVATE, &CKXActionsPanel::OnActivate, this);
}

CKXProject* CKXActionsPanel::GetProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

void CKXActionsPanel::Load(KXCommandDocument* document, CKXEventListener* listener, const wxString& description)
{
    // The first listener stays for good: a second call would add the column and the rows again.
    if (m_listener || !listener)
        return;
    const wxString fallback = kxActionsPageDescription(listener->GetType());
    // Leaves before m_listener is set, so for such an event the panel stays empty and its buttons
    // change nothing. This holds even when the caller passes a description.
    if (fallback.empty()) {
        m_description->Hide();
        Layout();
        return;
    }
    m_document = document;
    m_listener = listener;
    m_description->SetLabel(description.empty() ? fallback : description);

    m_list->Freeze();
    // The client area may still be tiny before the first layout, hence the minimum width of 100.
    m_list->AddColumn({std::max(m_list->GetClientSize().x, 100), kxLIST_ALIGN_LEFT | kxLIST_COL_RESIZABLE | kxLIST_COL_SHOWN,
                       100, _("Action")});
    for (int i = 0; i < listener->GetActionCount(); ++i)
        AddActionRow(GetProject(), listener->GetAction(i), m_list, -1);
    m_list->Thaw();
    Layout();
}

// A position outside the present rows becomes -1, which appends. With three rows, 0 to 2 are
// passed on, while 3 and -1 both put the row at the end.
int CKXActionsPanel::AddActionRow(CKXProject* project, CKXSAction* action, CKXListControl* list, int position)
{
    auto* row = new CKXListMainRow(1);
    row->AddCell(new CKXListSingleCell(new CKXListCellDataEvtAction(action, project)));
    const int count = list->GetContentPanel()->GetMainList()->GetCount();
    return list->AddRow(row, position >= 0 && position < count ? position : -1);
}

void CKXActionsPanel::AddAction(int position)
{
    if (!m_listener)
        return;
    std::unique_ptr<CKXSAction> action = kxAskNewAction(this, m_document, false);
    if (!action)
        return;
    // Taken before the move below empties the unique_ptr; the row needs the pointer once the
    // listener owns the action.
    CKXSAction* added = action.get();
    const int index = m_listener->AddAction(std::move(action), position);
    if (index < 0)
        return;
    CKXListData* rows = m_list->GetContentPanel()->GetMainList();
    // Uses the index the listener returned, not the one asked for, so that row and action stay at
    // the same place.
    const int row = AddActionRow(GetProject(), added, m_list, index);
    rows->ClearSelection();
    rows->SetItemSelected(row, true);
    m_list->GetContentPanel()->Refresh();
}

void CKXActionsPanel::OnAdd(wxCommandEvent&)
{
    // The new action goes right after the current row: with row 1 current it is asked for at 2.
    // Without a current row, -1 asks for the end.
    const int current = m_list->GetContentPanel()->GetMainList()->GetCurrent();
    AddAction(current >= 0 ? current + 1 : -1);
}

void CKXActionsPanel::OnRemove(wxCommandEvent&)
{
    CKXListData* rows = m_list->GetContentPanel()->GetMainList();
    std::vector<int> selection;
    if (!m_listener || rows->GetSelection(selection) == 0)
        return;
    // The selection was copied out first, since the deleted rows can no longer tell it. Rows go
    // before the actions because their cells hold pointers to them.
    rows->DeleteSelected();
    m_listener->RemoveActionsAt(selection);
    m_list->GetContentPanel()->Refresh();
}

void CKXActionsPanel::OnMove(bool up)
{
    CKXListData* rows = m_list->GetContentPanel()->GetMainList();
    std::vector<int> selection;
    if (!m_listener || rows->GetSelection(selection) == 0)
        return;
    // Both sides move by the indices read above, before either changed; moving only one would make
    // later edits hit the wrong action.
    if (up) {
        m_listener->MoveActionsUp(selection);
        rows->MoveSelectedUp(selection);
    } else {
        m_listener->MoveActionsDown(selection);
        rows->MoveSelectedDown(selection);
    }
    m_list->GetContentPanel()->Refresh();
}

void CKXActionsPanel::OnActivate(CKXListEvent& event)
{
    CKXListCell* cell = event.GetCell();
    if (!m_listener || !cell)
        return;
    // The list itself as the cell means that no single row was activated, so this adds an action
    // at the end.
    if (cell == m_list->GetContentPanel()->GetMainList()) {
        event.Veto();
        AddAction(-1);
        return;
    }
    // Edits the very action the cell points to, so the row needs no replacing. Unlike AddAction,
    // this passes true for allTypes.
    if (auto* data = dynamic_cast<CKXListCellDataEvtAction*>(cell->GetData()); data && data->GetAction()) {
        event.Veto();
        kxEditAction(m_document, data->GetAction(), true);
        // The edit may change the cell's content and with it its size, so the cached layout is
        // dropped before the scroll area is computed again.
        cell->InvalidateUp();
        m_list->GetContentPanel()->UpdateVirtualSize();
        m_list->GetContentPanel()->Refresh();
    }
}

void CKXActionsPanel::OnUpdateSelectionButton(wxUpdateUIEvent& event)
{
    std::vector<int> selection;
    // Only the count matters here; the vector is filled because GetSelection requires one.
    event.Enable(m_list->GetContentPanel()->GetMainList()->GetSelection(selection) > 0);
}
