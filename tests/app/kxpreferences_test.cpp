// Edit > Preferences... from a project window, driven as a user drives it: the menu opened by
// its mnemonic, the "Hotkeys" tab clicked, a command picked in the tree, a shortcut pressed in
// the shortcut field, Assign and OK clicked; the new shortcut is then in the menu and works.
#include <memory>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/cmdproc.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/options/kxoptiondialog.h"
#include "platform/keybinder/keyconfigpanel.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"

namespace {

constexpr int kUndoId = 16006;
constexpr int kHotkeysTab = 4;

// An edit whose undo the test can see.
class MarkCommand : public wxCommand
{
public:
    explicit MarkCommand(bool* undone) : wxCommand(true, "Mark"), m_undone(undone) {}
    bool Do() override { return true; }
    bool Undo() override
    {
        *m_undone = true;
        return true;
    }

private:
    bool* m_undone;
};

class Preferences : public kxtest::ProjectWindowTest
{
protected:
    static CKXOptionDialog* OpenDialog()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXOptionDialog*>(window); dialog && dialog->IsModal())
                return dialog;
        return nullptr;
    }
    static wxKeyConfigPanel* KeyPanel()
    {
        CKXOptionDialog* dialog = OpenDialog();
        return dialog ? dynamic_cast<wxKeyConfigPanel*>(wxWindow::FindWindowByName("wxKeyConfigPanel", dialog))
                      : nullptr;
    }
    template <class T>
    static T* InKeyPanel(const char* name)
    {
        wxKeyConfigPanel* panel = KeyPanel();
        return panel ? dynamic_cast<T*>(wxWindow::FindWindowByName(name, panel)) : nullptr;
    }
    // The screen rectangle of the tab of page n, once the tab strip shows it.
    static wxRect TabRect(int n)
    {
        CKXOptionDialog* dialog = OpenDialog();
        if (!dialog)
            return {};
        wxAuiNotebook* book = dialog->GetNotebook();
        wxAuiTabCtrl* strip = nullptr;
        int index = -1;
        if (!book->FindTab(book->GetPage(size_t(n)), &strip, &index) || !strip || !strip->IsShownOnScreen())
            return {};
        const wxRect tab = strip->GetPage(size_t(index)).rect;
        return tab.IsEmpty() ? wxRect() : wxRect(strip->ClientToScreen(tab.GetPosition()), tab.GetSize());
    }
    // The screen rectangle of a tree entry by its label under parent, once it is shown.
    static wxRect TreeRect(const wxString& label, wxTreeItemId* found = nullptr)
    {
        auto* tree = InKeyPanel<wxTreeCtrl>("commandtree");
        if (!tree || !tree->IsShownOnScreen())
            return {};
        std::vector<wxTreeItemId> pending{tree->GetRootItem()};
        while (!pending.empty()) {
            const wxTreeItemId item = pending.back();
            pending.pop_back();
            if (!item.IsOk())
                continue;
            wxRect rect;
            if (tree->GetItemText(item) == label && tree->GetBoundingRect(item, rect, true)) {
                if (found)
                    *found = item;
                return wxRect(tree->ClientToScreen(rect.GetPosition()), rect.GetSize());
            }
            wxTreeItemIdValue cookie;
            if (tree->IsExpanded(item) || item == tree->GetRootItem())
                for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
                     child = tree->GetNextChild(item, cookie))
                    pending.push_back(child);
        }
        return {};
    }
};

TEST_F(Preferences, AShortcutGivenOnTheHotkeysTabIsInTheMenuAndUndoes)
{
    const std::filesystem::path path = m_dir / "prefs.lwproj";
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(path, {wxRect(40, 40, 120, 60)}, false));
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    bool undone = false;
    doc->GetCommandProcessor()->Submit(new MarkCommand(&undone));

    kxtest::UiScript script;
    // How far the user got, for the message when a step never becomes ready.
    static int reached;
    reached = 0;
    const auto dialogSettled =
        kxtest::UiScript::Settled([]() -> wxWindow* { return OpenDialog() ? OpenDialog()->GetNotebook() : nullptr; });
    script.Then([=] { return dialogSettled() && !TabRect(kHotkeysTab).IsEmpty(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(TabRect(kHotkeysTab)); });
    // The Edit menu's entry is picked and opened with the Right key; then Undo is picked.
    // The page is made when its tab first shows and may still grow the dialog: the row is
    // clicked once it has held its place for a few ticks.
    script.Then(kxtest::UiScript::SettledRect([] { return TreeRect("Edit"); }, 3),
                [](kxtest::UiScript& s) { ++reached; s.Click(TreeRect("Edit")); });
    script.Then([] {
        auto* tree = InKeyPanel<wxTreeCtrl>("commandtree");
        return tree && tree->GetSelection().IsOk() && tree->GetItemText(tree->GetSelection()) == "Edit";
    }, [](kxtest::UiScript& s) { ++reached; s.Xdotool({"key", "Right"}); });
    script.Then(kxtest::UiScript::SettledRect([] { return TreeRect("Undo"); }, 2),
                [](kxtest::UiScript& s) { ++reached; s.Click(TreeRect("Undo")); });
    script.Then([] { return KeyPanel() && KeyPanel()->GetSelCmdId() == kUndoId; },
                [](kxtest::UiScript& s) { ++reached; s.Click(InKeyPanel<wxWindow>("newshortcut")); });
    script.Then([] { return InKeyPanel<wxWindow>("newshortcut")->HasFocus(); },
                [](kxtest::UiScript& s) { ++reached; s.Xdotool({"key", "ctrl+shift+u"}); });
    script.Then([] { return InKeyPanel<wxWindow>("assign")->IsEnabled(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(InKeyPanel<wxWindow>("assign")); });
    script.Then([] { return KeyPanel()->IsModified(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(OpenDialog()->FindWindow(wxID_OK)); });

    // Edit > Preferences... by the keyboard: the menu's mnemonic, then its last entry.
    kxtest::PopupMenuTypist typist({"End", "Return"});
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+e"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !OpenDialog(); }, 120000)) << "dialog not done after step " << reached << (OpenDialog() ? ", dialog open" : ", no dialog");
    ASSERT_FALSE(script.TimedOut());

    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetInt("ui.options.page", -1), kHotkeysTab);
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        const wxMenuItem* item = m_main->GetMenuBar()->FindItem(kUndoId);
        // The history names the edit to undo in the label; the shortcut follows the tab.
        return item && item->GetItemLabel().AfterFirst('\t') == "Ctrl+Shift+U";
    }, 10000)) << m_main->GetMenuBar()->FindItem(kUndoId)->GetItemLabel();

    // Back in the project window the user clicks into the canvas, away from the note.
    CKXSlideCanvas* canvas = ShowCanvas(doc);
    ASSERT_NE(canvas, nullptr);
    const wxPoint corner = canvas->ClientToScreen(wxPoint(4, 4));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(corner.x), std::to_string(corner.y), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return wxWindow::FindFocus() == canvas; }, 10000));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+shift+u"}));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return undone; }, 10000)) << "the new shortcut did not undo";
}

} // namespace
