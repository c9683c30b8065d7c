// The panel where the user edits key profiles: the commands of a menu bar as a tree, the
// shortcut of the command picked there, a field that takes the next key combination pressed
// in it, and a profile selector. Edits go to a working copy of the selected profile and reach
// the profile itself on ApplyChanges (or when another profile is picked); the panel owns
// copies of the profiles it was given. GUI thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/textctrl.h>

#include "platform/keybinder/keybinder.h"

class wxButton;
class wxComboBox;
class wxListBox;
class wxMenu;
class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

// Build options of the panel.
enum : int
{
    wxKEYBINDER_USE_LISTBOX = 1,
    wxKEYBINDER_USE_TREECTRL = 2,
    wxKEYBINDER_SHOW_ADDREMOVE_PROFILE = 4,
    wxKEYBINDER_ENABLE_PROFILE_EDITING = 8,
    wxKEYBINDER_DEFAULT_BUILDMODE =
        wxKEYBINDER_USE_TREECTRL | wxKEYBINDER_SHOW_ADDREMOVE_PROFILE | wxKEYBINDER_ENABLE_PROFILE_EDITING,
};

// A field that shows the last key combination pressed in it instead of typing text. A Tab
// without modifiers still moves the focus on.
class wxKeyMonitorTextCtrl : public wxTextCtrl
{
public:
    wxKeyMonitorTextCtrl(wxWindow* parent, wxWindowID id, const wxString& name);

    // Holds a combination with a named key and at least one modifier, or a function key.
    bool IsValidKeyComb() const;

private:
    void OnKey(wxKeyEvent& event);
};

class wxKeyConfigPanel : public wxPanel
{
public:
    // The child controls are named "commandtree", "shortcuts", "newshortcut", "assign",
    // "remove", "removeall", "profiles", "addprofile" and "removeprofile".
    wxKeyConfigPanel(wxWindow* parent, int buildMode = wxKEYBINDER_DEFAULT_BUILDMODE, wxWindowID id = wxID_ANY,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxTAB_TRAVERSAL, const wxString& name = "wxKeyConfigPanel");
    ~wxKeyConfigPanel() override;

    // Replaces the tree by root, one branch per menu of the bar and one leaf per command.
    void ImportMenuBarCmd(wxMenuBar* bar, const wxString& rootName);
    // Keeps a copy; the first profile added becomes the selected one.
    void AddProfile(const wxKeyProfile& profile);
    int GetProfileCount() const { return static_cast<int>(m_profiles.size()); }
    // Null outside 0..count-1. Pending edits reach it on ApplyChanges.
    wxKeyProfile* GetProfile(int n) const;
    // Shows profile n as it is stored, dropping pending edits.
    void SetSelProfile(int n);
    // Writes the pending edits (shortcuts and name) into the selected profile.
    void ApplyChanges();

    // Set by every edit of the user: a shortcut assigned or removed, a profile renamed,
    // added or removed.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Picks the command's leaf in the tree; false when the tree has none.
    bool SelectCommand(int id);
    // The id of the command picked in the tree, or 0.
    int GetSelCmdId() const;

private:
    void BuildControls(int buildMode);
    void AddMenuItems(wxMenu* menu, const wxTreeItemId& parent);
    wxString CommandLabel(int id) const;
    wxCmd* WorkingCmd(int id);
    void ShowSelectedCommand();
    void UpdateButtons();

    void OnTreeSelected(wxTreeEvent& event);
    void OnKeyTyped(wxCommandEvent& event);
    void OnAssign(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnRemoveAll(wxCommandEvent& event);
    void OnProfileSelected(wxCommandEvent& event);
    void OnProfileRenamed(wxCommandEvent& event);
    void OnAddProfile(wxCommandEvent& event);
    void OnRemoveProfile(wxCommandEvent& event);

    wxTreeCtrl* m_tree = nullptr;
    wxListBox* m_shortcuts = nullptr;
    wxKeyMonitorTextCtrl* m_newKey = nullptr;
    wxStaticText* m_assignedTo = nullptr;
    wxStaticText* m_description = nullptr;
    wxButton* m_assign = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_removeAll = nullptr;
    wxComboBox* m_profileChoice = nullptr;
    wxButton* m_addProfile = nullptr;
    wxButton* m_removeProfile = nullptr;

    std::vector<std::unique_ptr<wxKeyProfile>> m_profiles;
    wxKeyProfile m_working;
    int m_selected = -1;
    // Menu labels of the imported commands, for those a stored profile left without a name.
    std::map<int, wxString> m_labels;
    bool m_modified = false;
    // Set while the panel itself changes the profile selector's text.
    bool m_filling = false;
};
