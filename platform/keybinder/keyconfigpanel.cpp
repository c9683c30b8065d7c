/*
 * Lets the user pick menu commands in a tree and change their shortcuts, profile by profile. Edits
 * go to m_working, a copy of the selected profile; ApplyChanges writes it back, and SetSelProfile
 * loads another over it, so switching must apply first. A key pressed in the monitor field becomes
 * shortcut text and an event that makes the panel show the key's present owner and refresh the
 * buttons. m_profiles and the entries of the combo box share their indices, and m_filling is set
 * while code changes that box so that its handlers ignore the events.
 */
#include "platform/keybinder/keyconfigpanel.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace {

// Attached to the tree items that stand for a command; menu branches have none, which is how
// GetSelCmdId tells them apart. The tree deletes it with its item.
class KeyConfigTreeData : public wxTreeItemData
{
public:
    explicit KeyConfigTreeData(int id) : m_id(id) {}
    int GetId() const { return m_id; }

private:
    int m_id;
};

bool IsModifierKey(int code)
{
    return code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_ALT || code == WXK_RAW_CONTROL ||
           code == WXK_WINDOWS_LEFT || code == WXK_WINDOWS_RIGHT || code == WXK_MENU;
}

} // namespace

wxKeyMonitorTextCtrl::wxKeyMonitorTextCtrl(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name)
{
    Bind(wxEVT_KEY_DOWN, &wxKeyMonitorTextCtrl::OnKey, this);
}

// Decides whether the text can be assigned, by reading it as a shortcut and writing it again.
// "Ctrl+" reads as Ctrl with the key C and comes back as "Ctrl+C", so it is refused; so is
// "ctrl+S", whose prefix comes back as "Ctrl+".
bool wxKeyMonitorTextCtrl::IsValidKeyComb() const
{
    const wxString text = GetValue();
    if (text.empty())
        return false;
    const wxKeyBind key(text);
    if (key.GetKeyCode() == 0 || key.GetStr() != text)
        return false;
    // Only F1 to F24 may stand without a modifier: "F5" passes, "S" and "Delete" do not.
    return key.GetModifiers() != 0 || (key.GetKeyCode() >= WXK_F1 && key.GetKeyCode() <= WXK_F24);
}

// Every key but a plain Tab is kept from the text control by not skipping the event, so the field
// shows the shortcut's name instead of the typed character. Tab without modifiers passes through
// and can still move the focus.
void wxKeyMonitorTextCtrl::OnKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_TAB && !event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    if (IsModifierKey(code))
        return;
    int flags = 0;
    if (event.ControlDown())
        flags |= wxACCEL_CTRL;
    if (event.AltDown())
        flags |= wxACCEL_ALT;
    if (event.ShiftDown())
        flags |= wxACCEL_SHIFT;
    // Letters arrive as their upper-case codes whatever Shift does, as shortcuts name them.
    const wxString text = wxKeyBind(flags, code).GetStr();
    // ChangeValue sends no text event, so the one below is needed.
    if (!text.empty())
        ChangeValue(text);
    // Tells the panel, as typing would.
    wxCommandEvent changed(wxEVT_TEXT, GetId());
    changed.SetEventObject(this);
    ProcessWindowEvent(changed);
}

wxKeyConfigPanel::wxKeyConfigPanel(wxWindow* parent, int buildMode, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    BuildControls(buildMode);
}

wxKeyConfigPanel::~wxKeyConfigPanel() = default;

// Creates the controls first and connects the handlers last, because UpdateButtons, which the
// handlers reach, uses the tree, the list and the key field together. buildMode decides whether
// profile names can be edited and whether the buttons for adding and removing profiles exist.
void wxKeyConfigPanel::BuildControls(int buildMode)
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, _("Commands:")), 0, wxALL, 5);
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(260, 260),
                            wxTR_HAS_BUTTONS | wxTR_SINGLE | wxTR_LINES_AT_ROOT | wxBORDER_SUNKEN,
                            wxDefaultValidator, "commandtree");
    left->Add(m_tree, 1, wxEXPAND | wxALL, 5);
    columns->Add(left, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    const bool editableNames = (buildMode & wxKEYBINDER_ENABLE_PROFILE_EDITING) != 0;
    right->Add(new wxStaticText(this, wxID_ANY, _("Key profile:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* profileRow = new wxBoxSizer(wxHORIZONTAL);
    m_profileChoice = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                     editableNames ? 0 : wxCB_READONLY, wxDefaultValidator, "profiles");
    profileRow->Add(m_profileChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    if (buildMode & wxKEYBINDER_SHOW_ADDREMOVE_PROFILE) {
        m_addProfile = new wxButton(this, wxID_ANY, _("Add new"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "addprofile");
        m_removeProfile = new wxButton(this, wxID_ANY, _("Remove"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "removeprofile");
        profileRow->Add(m_addProfile, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        profileRow->Add(m_removeProfile, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    right->Add(profileRow, 0, wxEXPAND);

    right->Add(new wxStaticText(this, wxID_ANY, _("Current shortcuts:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_shortcuts = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 60), 0, nullptr, wxLB_SINGLE,
                                wxDefaultValidator, "shortcuts");
    right->Add(m_shortcuts, 0, wxEXPAND | wxALL, 5);
    auto* removeRow = new wxBoxSizer(wxHORIZONTAL);
    m_remove = new wxButton(this, wxID_ANY, _("Remove"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "remove");
    m_removeAll = new wxButton(this, wxID_ANY, _("Remove all"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "removeall");
    removeRow->Add(m_remove, 1, wxALL, 5);
    removeRow->Add(m_removeAll, 1, wxALL, 5);
    right->Add(removeRow, 0, wxEXPAND);

    right->Add(new wxStaticText(this, wxID_ANY, _("New shortcut:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* assignRow = new wxBoxSizer(wxHORIZONTAL);
    m_newKey = new wxKeyMonitorTextCtrl(this, wxID_ANY, "newshortcut");
    m_assign = new wxButton(this, wxID_ANY, _("Assign"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "assign");
    assignRow->Add(m_newKey, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    assignRow->Add(m_assign, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    right->Add(assignRow, 0, wxEXPAND);
    m_assignedTo = new wxStaticText(this, wxID_ANY, wxString());
    right->Add(m_assignedTo, 0, wxEXPAND | wxALL, 5);
    right->Add(new wxStaticText(this, wxID_ANY, _("Description:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_description = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 40));
    right->Add(m_description, 0, wxEXPAND | wxALL, 5);
    columns->Add(right, 1, wxEXPAND);
    SetSizer(columns);

    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &wxKeyConfigPanel::OnTreeSelected, this);
    m_newKey->Bind(wxEVT_TEXT, &wxKeyConfigPanel::OnKeyTyped, this);
    m_assign->Bind(wxEVT_BUTTON, &wxKeyConfigPanel::OnAssign, this);
    m_remove->Bind(wxEVT_BUTTON, &wxKeyConfigPanel::OnRemove, this);
    m_removeAll->Bind(wxEVT_BUTTON, &wxKeyConfigPanel::OnRemoveAll, this);
    m_profileChoice->Bind(wxEVT_COMBOBOX, &wxKeyConfigPanel::OnProfileSelected, this);
    if (editableNames)
        m_profileChoice->Bind(wxEVT_TEXT, &wxKeyConfigPanel::OnProfileRenamed, this);
    // The two buttons are created together, so one test covers both.
    if (m_addProfile) {
        m_addProfile->Bind(wxEVT_BUTTON, &wxKeyConfigPanel::OnAddProfile, this);
        m_removeProfile->Bind(wxEVT_BUTTON, &wxKeyConfigPanel::OnRemoveProfile, this);
    }
    UpdateButtons();
}

// Rebuilds the tree and the labels from scratch; the profiles are not touched. A null bar leaves
// only the root in the tree.
void wxKeyConfigPanel::ImportMenuBarCmd(wxMenuBar* bar, const wxString& rootName)
{
    m_tree->DeleteAllItems();
    m_labels.clear();
    const wxTreeItemId root = m_tree->AddRoot(rootName);
    if (bar) {
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            const wxTreeItemId branch = m_tree->AppendItem(root, wxMenuItem::GetLabelText(bar->GetMenuLabel(i)));
            AddMenuItems(bar->GetMenu(i), branch);
        }
    }
    m_tree->Expand(root);
    ShowSelectedCommand();
}

void wxKeyConfigPanel::AddMenuItems(wxMenu* menu, const wxTreeItemId& parent)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->IsSubMenu()) {
            AddMenuItems(item->GetSubMenu(), m_tree->AppendItem(parent, item->GetItemLabelText()));
            continue;
        }
        m_tree->AppendItem(parent, item->GetItemLabelText(), -1, -1, new KeyConfigTreeData(item->GetId()));
        // When an id occurs in several places, emplace keeps the label met first.
        m_labels.emplace(item->GetId(), item->GetItemLabelText());
    }
}

// Stores a copy, so later edits do not change the caller's profile. While no profile is selected,
// the first one in the list becomes so.
void wxKeyConfigPanel::AddProfile(const wxKeyProfile& profile)
{
    auto copy = std::make_unique<wxKeyProfile>(profile.GetName(), profile.GetDescription());
    copy->CopyCmdsFrom(profile);
    m_profiles.push_back(std::move(copy));
    m_filling = true;
    m_profileChoice->Append(profile.GetName());
    m_filling = false;
    if (m_selected < 0)
        SetSelProfile(0);
    UpdateButtons();
}

wxKeyProfile* wxKeyConfigPanel::GetProfile(int n) const
{
    return n >= 0 && n < GetProfileCount() ? m_profiles[static_cast<size_t>(n)].get() : nullptr;
}

// Discards whatever m_working holds, so edits worth keeping need ApplyChanges first. An index out
// of range changes nothing.
void wxKeyConfigPanel::SetSelProfile(int n)
{
    const wxKeyProfile* profile = GetProfile(n);
    if (!profile)
        return;
    m_selected = n;
    m_working.CopyCmdsFrom(*profile);
    m_working.SetName(profile->GetName());
    m_working.SetDescription(profile->GetDescription());
    m_filling = true;
    m_profileChoice->SetString(static_cast<unsigned>(n), profile->GetName());
    m_profileChoice->SetSelection(n);
    m_filling = false;
    ShowSelectedCommand();
}

// Copies the commands, name and description back over the selected profile and renames its entry
// in the combo box. Does nothing while no profile is selected, and leaves m_modified as it is.
void wxKeyConfigPanel::ApplyChanges()
{
    wxKeyProfile* profile = GetProfile(m_selected);
    if (!profile)
        return;
    profile->CopyCmdsFrom(m_working);
    profile->SetName(m_working.GetName());
    profile->SetDescription(m_working.GetDescription());
    m_filling = true;
    m_profileChoice->SetString(static_cast<unsigned>(m_selected), profile->GetName());
    m_profileChoice->SetSelection(m_selected);
    m_filling = false;
}

// 0 stands for no command: nothing selected, or a branch of the tree. A menu item with the id 0
// would therefore count as none.
int wxKeyConfigPanel::GetSelCmdId() const
{
    const wxTreeItemId item = m_tree->GetSelection();
    const auto* data = item.IsOk() ? dynamic_cast<KeyConfigTreeData*>(m_tree->GetItemData(item)) : nullptr;
    return data ? data->GetId() : 0;
}

// The menu's label comes first; a command that is in no imported menu falls back to its own name,
// which is empty for a menu command loaded from JSON.
wxString wxKeyConfigPanel::CommandLabel(int id) const
{
    const auto it = m_labels.find(id);
    if (it != m_labels.end())
        return it->second;
    const wxCmd* cmd = m_working.GetCmdById(id);
    return cmd ? cmd->GetName() : wxString();
}

wxCmd* wxKeyConfigPanel::WorkingCmd(int id)
{
    if (wxCmd* cmd = m_working.GetCmdById(id))
        return cmd;
    // A command the profile does not know yet (a menu item newer than the stored profile).
    m_working.AddCmd(std::make_unique<wxMenuCmd>(id, CommandLabel(id)));
    // AddCmd took ownership, so the pointer is looked up again; it belongs to m_working and ends
    // with the next CopyCmdsFrom into it.
    return m_working.GetCmdById(id);
}

// Refills the shortcut list and the description for the tree's selection. A command the profile
// does not have shows nothing, and is not added just by being looked at.
void wxKeyConfigPanel::ShowSelectedCommand()
{
    m_shortcuts->Clear();
    const int id = GetSelCmdId();
    const wxCmd* cmd = id ? m_working.GetCmdById(id) : nullptr;
    if (cmd) {
        for (int i = 0; i < cmd->GetShortcutCount(); ++i)
            m_shortcuts->Append(cmd->GetShortcut(i)->GetStr());
        // Selecting the first entry is what lets UpdateButtons enable Remove.
        if (!m_shortcuts->IsEmpty())
            m_shortcuts->SetSelection(0);
    }
    m_description->SetLabel(cmd ? cmd->GetDescription() : wxString());
    UpdateButtons();
}

// Derives each state afresh from the tree, key field, list and profile count, so it must run after
// a change to any of them. The last profile cannot be removed.
void wxKeyConfigPanel::UpdateButtons()
{
    const bool command = GetSelCmdId() != 0;
    m_assign->Enable(command && m_newKey->IsValidKeyComb());
    m_remove->Enable(command && m_shortcuts->GetSelection() != wxNOT_FOUND);
    m_removeAll->Enable(command && !m_shortcuts->IsEmpty());
    if (m_removeProfile)
        m_removeProfile->Enable(GetProfileCount() > 1);
}

void wxKeyConfigPanel::OnTreeSelected(wxTreeEvent&)
{
    ShowSelectedCommand();
}

// Looks through the working commands for one that already holds the typed key and names it. The
// selected command itself is included, and the label is empty while the combination is not valid.
void wxKeyConfigPanel::OnKeyTyped(wxCommandEvent&)
{
    wxString owner;
    if (m_newKey->IsValidKeyComb()) {
        const wxKeyBind key(m_newKey->GetValue());
        for (int i = 0; i < m_working.GetCmdCount(); ++i) {
            const wxCmd* cmd = m_working.GetCmd(i);
            if (cmd->GetShortcut(0) && *cmd->GetShortcut(0) == key)
                owner = CommandLabel(cmd->GetId());
        }
    }
    m_assignedTo->SetLabel(owner.empty() ? wxString() : wxString::Format(_("Currently assigned to: %s"), owner));
    UpdateButtons();
}

// If Save holds Ctrl+S and Open is selected, assigning Ctrl+S takes it from Save and replaces the
// shortcut Open had. The change stays in m_working until ApplyChanges.
void wxKeyConfigPanel::OnAssign(wxCommandEvent&)
{
    const int id = GetSelCmdId();
    if (!id || !m_newKey->IsValidKeyComb())
        return;
    const wxKeyBind key(m_newKey->GetValue());
    // A key runs one command: whoever held it before loses it.
    for (int i = 0; i < m_working.GetCmdCount(); ++i) {
        wxCmd* other = m_working.GetCmd(i);
        if (other->GetShortcut(0) && *other->GetShortcut(0) == key)
            other->RemoveAllShortcuts();
    }
    wxCmd* cmd = WorkingCmd(id);
    // AddShortcut refuses while the command still has a shortcut.
    cmd->RemoveAllShortcuts();
    cmd->AddShortcut(key);
    m_modified = true;
    // No event comes from ChangeValue, so the owner label is cleared by hand, and
    // ShowSelectedCommand disables Assign again.
    m_newKey->ChangeValue(wxString());
    m_assignedTo->SetLabel(wxString());
    ShowSelectedCommand();
}

void wxKeyConfigPanel::OnRemove(wxCommandEvent& event)
{
    // A command holds one shortcut at most, so removing the selected one removes them all.
    OnRemoveAll(event);
}

void wxKeyConfigPanel::OnRemoveAll(wxCommandEvent&)
{
    wxCmd* cmd = m_working.GetCmdById(GetSelCmdId());
    if (!cmd || cmd->GetShortcutCount() == 0)
        return;
    cmd->RemoveAllShortcuts();
    m_modified = true;
    ShowSelectedCommand();
}

// ApplyChanges must come first, as SetSelProfile overwrites m_working. Choosing the present
// profile again is ignored, so its edits stay.
void wxKeyConfigPanel::OnProfileSelected(wxCommandEvent&)
{
    const int n = m_profileChoice->GetSelection();
    if (m_filling || n == wxNOT_FOUND || n == m_selected)
        return;
    ApplyChanges();
    SetSelProfile(n);
}

// The new name goes to m_working alone; the profile and its list entry get it from ApplyChanges.
void wxKeyConfigPanel::OnProfileRenamed(wxCommandEvent&)
{
    if (m_filling || m_selected < 0 || m_profileChoice->GetValue() == m_working.GetName())
        return;
    m_working.SetName(m_profileChoice->GetValue());
    m_modified = true;
}

// Saves the edits to the present profile, then adds a copy of the same commands under a new name.
// AddProfile selects only when nothing is selected, so the last entry is chosen here.
void wxKeyConfigPanel::OnAddProfile(wxCommandEvent&)
{
    ApplyChanges();
    wxKeyProfile added(_("New Profile"), m_working.GetDescription());
    added.CopyCmdsFrom(m_working);
    AddProfile(added);
    SetSelProfile(GetProfileCount() - 1);
    m_modified = true;
}

void wxKeyConfigPanel::OnRemoveProfile(wxCommandEvent&)
{
    if (GetProfileCount() < 2 || m_selected < 0)
        return;
    // The same index is erased from the vector and from the box to keep them in step: with three
    // profiles and 1 selected, the old 2 becomes 1, and profile 0 is selected. Edits in m_working
    // go with the removed profile, because ApplyChanges is not called.
    m_profiles.erase(m_profiles.begin() + m_selected);
    m_filling = true;
    m_profileChoice->Delete(static_cast<unsigned>(m_selected));
    m_filling = false;
    m_selected = -1;
    SetSelProfile(0);
    m_modified = true;
    UpdateButtons();
}
