// The profile editor panel on a real X server: what the key field takes, where an assigned
// shortcut goes, and when edits reach the profiles. Keys reach the field as key events.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "platform/keybinder/keyconfigpanel.h"

namespace {

// These menu ids are also the command ids by which the profile and the panel are asked below.
constexpr int kUndo = 100;
constexpr int kRedo = 101;

// Picks the command as the user does, by its label in the panel's tree; false when no leaf of
// that label stands for the command.
bool PickCommand(wxKeyConfigPanel* panel, const wxString& label, int id)
{
    auto* tree = dynamic_cast<wxTreeCtrl*>(panel->FindWindow("commandtree"));
    if (!tree || !tree->GetRootItem().IsOk())
        return false;
    // A depth-first walk with its own stack. The last child pushed is visited first, which matters
    // only if several leaves share a label.
    std::vector<wxTreeItemId> pending{tree->GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        // An item with children is a group, so one that happens to carry the command's label is
        // passed over.
        if (tree->GetItemText(item) == label && !tree->ItemHasChildren(item)) {
            tree->EnsureVisible(item);
            tree->SelectItem(item);
            // The panel can name its command only once the leaf is selected. If it stands for
            // another id the search goes on, and after a failed search the last leaf tried stays
            // selected.
            if (panel->GetSelCmdId() == id)
                return true;
        }
        // The cookie holds the position among the children, so both calls must share the same one.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            pending.push_back(child);
    }
    return false;
}

class KeyConfigPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "keys");
        m_panel = new wxKeyConfigPanel(m_frame);
        // The menu bar is never attached to the frame and is deleted when SetUp returns, along
        // with the menu appended to it. The tests work on what the two imports took from it: Undo
        // on Ctrl+Z and Redo on Ctrl+Y.
        std::unique_ptr<wxMenuBar> bar(new wxMenuBar);
        auto* edit = new wxMenu;
        edit->Append(kUndo, "Undo\tCtrl+Z");
        edit->Append(kRedo, "Redo\tCtrl+Y");
        bar->Append(edit, "&Edit");
        wxKeyProfile profile("Mine");
        profile.ImportMenuBarCmd(bar.get());
        m_panel->AddProfile(profile);
        m_panel->ImportMenuBarCmd(bar.get(), "Root");
    }
    // Destroying the frame takes the panel along as its child, so the panel needs no cleanup of
    // its own.
    void TearDown() override { m_frame->Destroy(); }

    // Looks below the panel only, and gives null when the name is missing or belongs to a window
    // of another class. The helpers below use the result unchecked, so a renamed control crashes
    // them.
    template <class T>
    T* Named(const char* name) const
    {
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, m_panel));
    }
    // A key pressed in the shortcut field.
    void Press(int code, bool ctrl, bool shift = false)
    {
        auto* field = Named<wxTextCtrl>("newshortcut");
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetShiftDown(shift);
        key.SetEventObject(field);
        // Handing the event straight to the field's handler makes the test independent of keyboard
        // focus and of the window manager.
        field->GetEventHandler()->ProcessEvent(key);
    }
    // Sends the button's command event without a mouse press, so it says nothing about whether the
    // button is enabled; that has to be checked separately.
    void Click(const char* name)
    {
        auto* button = Named<wxButton>(name);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // A command without a shortcut gives an empty string, which lets tests compare with "". The id
    // must exist in the profile, since the lookup is not checked.
    static wxString Shortcut(const wxKeyProfile* profile, int id)
    {
        const wxKeyBind* key = profile->GetCmdById(id)->GetShortcut(0);
        return key ? key->GetStr() : wxString();
    }

    wxFrame* m_frame = nullptr;
    wxKeyConfigPanel* m_panel = nullptr;
};

TEST_F(KeyConfigPanel, TheFieldTakesCombinationsAndAssignIsOnlyForThem)
{
    ASSERT_TRUE(PickCommand(m_panel, "Redo", kRedo));
    // The rows run in order on one panel and build on each other: the last row expects the Q left
    // by the row before it. F5 can be assigned without a modifier, while a plain letter is shown
    // but cannot.
    const struct
    {
        int code;
        bool ctrl;
        bool shift;
        const char* shown;
        bool assignable;
    } cases[] = {
        {'R', true, true, "Ctrl+Shift+R", true},
        {WXK_F5, false, false, "F5", true},
        {'Q', false, false, "Q", false},
        // A modifier alone changes nothing.
        {WXK_SHIFT, false, true, "Q", false},
    };
    for (const auto& c : cases) {
        Press(c.code, c.ctrl, c.shift);
        EXPECT_EQ(Named<wxTextCtrl>("newshortcut")->GetValue(), c.shown);
        EXPECT_EQ(Named<wxButton>("assign")->IsEnabled(), c.assignable) << c.shown;
    }
}

TEST_F(KeyConfigPanel, AnAssignedKeyLeavesTheCommandThatHeldIt)
{
    ASSERT_TRUE(PickCommand(m_panel, "Redo", kRedo));
    // Ctrl+Z belongs to Undo at this point, so the panel has a holder to name before anything is
    // assigned.
    Press('Z', true);
    bool told = false;
    for (wxWindow* child : m_panel->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == "Currently assigned to: Undo")
            told = true;
    EXPECT_TRUE(told);
    // Typing a combination is not yet an edit; the assign button makes it one.
    EXPECT_FALSE(m_panel->IsModified());
    Click("assign");
    EXPECT_TRUE(m_panel->IsModified());

    // Pending until applied.
    EXPECT_EQ(Shortcut(m_panel->GetProfile(0), kRedo), "Ctrl+Y");
    m_panel->ApplyChanges();
    EXPECT_EQ(Shortcut(m_panel->GetProfile(0), kRedo), "Ctrl+Z");
    // The key moves instead of being shared, so Undo ends with no shortcut.
    EXPECT_EQ(Shortcut(m_panel->GetProfile(0), kUndo), "");
}

TEST_F(KeyConfigPanel, SelectingAProfileDropsPendingEditsAndApplyKeepsARename)
{
    ASSERT_TRUE(PickCommand(m_panel, "Undo", kUndo));
    Click("removeall");
    EXPECT_TRUE(m_panel->IsModified());
    m_panel->SetSelProfile(0);
    EXPECT_EQ(Shortcut(m_panel->GetProfile(0), kUndo), "Ctrl+Z");

    auto* names = Named<wxComboBox>("profiles");
    // This changes the text of the box but not its list entry. ApplyChanges has to carry the new
    // name to both the profile and entry 0, which are checked separately.
    names->SetValue("Renamed");
    m_panel->ApplyChanges();
    EXPECT_EQ(m_panel->GetProfile(0)->GetName(), "Renamed");
    EXPECT_EQ(names->GetString(0), "Renamed");
}

} // namespace
