// Edit > Preferences... from a project window, driven as a user drives it: the menu opened by
// its mnemonic, the "Hotkeys" tab clicked, a command picked in the tree, a shortcut pressed in
// the shortcut field, Assign and OK clicked; the new shortcut is then in the menu and works.
// The same shortcut relabels the Undo item of every open image editor. On the "Annotation" tab
// a kind is clicked in the list and its width typed; the next project made inserts that kind at
// that width.
#include <memory>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/treectrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/options/kxcontroloptionpanel.h"
#include "dialogs/options/kxnoteformatstringoptionpanel.h"
#include "dialogs/options/kxoptiondialog.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtool.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxslide.h"
#include "platform/keybinder/keyconfigpanel.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/auitabs.h"
#include "tests/support/wxguienv.h"

namespace {

constexpr int kUndoId = 16006;
constexpr int kHotkeysTab = 4;
constexpr int kAnnotationTab = 2;
constexpr int kAnnotationTextTab = 3;

// An edit whose undo the test can see.
class MarkCommand : public wxCommand
{
public:
    explicit MarkCommand(bool* undone) : wxCommand(true, "Mark"), m_undone(undone) {}
    bool Do() override { return true; }
    bool Undo() override
    {
        if (m_undone)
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
        return dialog ? kxtest::TabScreenRect(dialog->GetNotebook(), dialog->GetNotebook()->GetPage(size_t(n)))
                      : wxRect();
    }
    static CKXControlOptionPanel* AnnotationPage()
    {
        CKXOptionDialog* dialog = OpenDialog();
        return dialog ? dynamic_cast<CKXControlOptionPanel*>(dialog->GetPage(kAnnotationTab)) : nullptr;
    }
    // The screen rectangle of a row of the Annotation tab's kind list, once it is shown.
    static wxRect KindRect(const wxString& label)
    {
        CKXControlOptionPanel* page = AnnotationPage();
        if (!page || !page->IsLoaded() || !page->GetKindList()->IsShownOnScreen())
            return {};
        wxListBox* list = page->GetKindList();
        const int n = list->FindString(label);
        const wxSize size = list->GetClientSize();
        int top = -1, bottom = -1;
        for (int y = 0; n >= 0 && y < size.y; ++y) {
            if (list->HitTest(wxPoint(size.x / 2, y)) == n) {
                top = top < 0 ? y : top;
                bottom = y;
            } else if (top >= 0) {
                break;
            }
        }
        return top < 0 ? wxRect() : wxRect(list->ClientToScreen(wxPoint(0, top)), wxSize(size.x, bottom - top + 1));
    }
    // The steps of the Hotkeys tab that give Undo the shortcut Ctrl+Shift+U and click OK;
    // reached counts the steps done, for the message when one never becomes ready.
    static void ScriptUndoShortcut(kxtest::UiScript& script, int& reached)
    {
        reached = 0;
        const auto dialogSettled = kxtest::UiScript::Settled(
            []() -> wxWindow* { return OpenDialog() ? OpenDialog()->GetNotebook() : nullptr; });
        script.Then([=] { return dialogSettled() && !TabRect(kHotkeysTab).IsEmpty(); },
                    [&reached](kxtest::UiScript& s) { ++reached; s.Click(TabRect(kHotkeysTab)); });
        // The Edit menu's entry is picked and opened with the Right key; then Undo is picked.
        // The page is made when its tab first shows and may still grow the dialog: the row is
        // clicked once it has held its place for a few ticks.
        script.Then(kxtest::UiScript::SettledRect([] { return TreeRect("Edit"); }, 3),
                    [&reached](kxtest::UiScript& s) { ++reached; s.Click(TreeRect("Edit")); });
        script.Then([] {
            auto* tree = InKeyPanel<wxTreeCtrl>("commandtree");
            return tree && tree->GetSelection().IsOk() && tree->GetItemText(tree->GetSelection()) == "Edit";
        }, [&reached](kxtest::UiScript& s) { ++reached; s.Xdotool({"key", "Right"}); });
        script.Then(kxtest::UiScript::SettledRect([] { return TreeRect("Undo"); }, 2),
                    [&reached](kxtest::UiScript& s) { ++reached; s.Click(TreeRect("Undo")); });
        script.Then([] { return KeyPanel() && KeyPanel()->GetSelCmdId() == kUndoId; },
                    [&reached](kxtest::UiScript& s) { ++reached; s.Click(InKeyPanel<wxWindow>("newshortcut")); });
        script.Then([] { return InKeyPanel<wxWindow>("newshortcut")->HasFocus(); },
                    [&reached](kxtest::UiScript& s) { ++reached; s.Xdotool({"key", "ctrl+shift+u"}); });
        script.Then([] { return InKeyPanel<wxWindow>("assign")->IsEnabled(); },
                    [&reached](kxtest::UiScript& s) { ++reached; s.Click(InKeyPanel<wxWindow>("assign")); });
        script.Then([] { return KeyPanel()->IsModified(); },
                    [&reached](kxtest::UiScript& s) { ++reached; s.Click(OpenDialog()->FindWindow(wxID_OK)); });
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
    static int reached;
    ScriptUndoShortcut(script, reached);

    // Edit > Preferences... by the keyboard: the menu's mnemonic, then its last entry.
    ASSERT_TRUE(TakeKeyboard());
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

TEST_F(Preferences, ACaptionWidthSetOnTheAnnotationTabIsTheWidthOfTheNextCaption)
{
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(m_dir / "first.lwproj", {}, false));
    CKestrixDoc* first = Open(m_dir / "first.lwproj");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(ShowCanvas(first), nullptr);

    kxtest::UiScript script(std::chrono::seconds(30));
    static int reached;
    reached = 0;
    const auto dialogSettled =
        kxtest::UiScript::Settled([]() -> wxWindow* { return OpenDialog() ? OpenDialog()->GetNotebook() : nullptr; });
    const auto width = []() -> wxSpinCtrl* {
        CKXControlOptionPanel* page = AnnotationPage();
        return page && page->GetKindList()->GetStringSelection() == "Text Caption"
                   ? dynamic_cast<wxSpinCtrl*>(wxWindow::FindWindowByName("width", page))
                   : nullptr;
    };
    script.Then([=] { return dialogSettled() && !TabRect(kAnnotationTab).IsEmpty(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(TabRect(kAnnotationTab)); });
    script.Then(kxtest::UiScript::SettledRect([] { return KindRect("Text Caption"); }, 3),
                [](kxtest::UiScript& s) { ++reached; s.Click(KindRect("Text Caption")); });
    // Neither a click nor the Tab key gives this field the keyboard under the test's X server
    // (the row above is clicked as a user does): the number arrives as the field reports one
    // typed into it.
    script.Then(kxtest::UiScript::Settled(width, 3), [=](kxtest::UiScript&) {
        ++reached;
        wxSpinCtrl* field = width();
        field->SetValue(300);
        wxSpinEvent typed(wxEVT_SPINCTRL, field->GetId());
        typed.SetEventObject(field);
        typed.SetPosition(300);
        field->GetEventHandler()->ProcessEvent(typed);
    });
    script.Then([] {
        CKXControlOptionPanel* page = AnnotationPage();
        const CKXControlOptions* record = page ? page->GetRecord(page->GetCurrentIndex()) : nullptr;
        return record && record->GetRect().width == 300 && page->IsModified();
    }, [](kxtest::UiScript& s) { ++reached; s.Click(OpenDialog()->FindWindow(wxID_OK)); });

    ASSERT_TRUE(TakeKeyboard());
    kxtest::PopupMenuTypist typist({"End", "Return"});
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+e"}));
    static wxString seen;
    seen.clear();
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        if (wxSpinCtrl* field = width()) {
            wxWindow* focus = wxWindow::FindFocus();
            seen = wxString::Format("width field shows %d at %d,%d, focus %s", field->GetValue(),
                                    field->GetScreenRect().x, field->GetScreenRect().y,
                                    focus ? focus->GetClassInfo()->GetClassName() : L"none");
        }
        return script.Done() && !OpenDialog();
    }, 120000)) << "dialog not done after step " << reached << (OpenDialog() ? ", dialog open" : ", no dialog") << "; "
                << seen;
    ASSERT_FALSE(script.TimedOut());
    CKXNoteOptions stored(kxNOTE_TEXT_CAPTION);
    stored.LoadDefaults();
    EXPECT_EQ(stored.GetRect().width, 300);

    // A project made now takes the new default.
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(m_dir / "second.lwproj", {}, false));
    CKestrixDoc* second = Open(m_dir / "second.lwproj");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(ShowCanvas(second), nullptr);
    CKXSlide* slide = second->GetProject()->GetCurrentSlide();
    ASSERT_NE(slide, nullptr);
    const size_t before = slide->GetControls().size();
    kxtest::UiScript none;
    PickFromMenu("a", "Text Caption", none, [&] { return slide->GetControls().size() == before + 1; });
    ASSERT_EQ(slide->GetControls().size(), before + 1);
    auto* caption = dynamic_cast<CKXNote*>(slide->GetControls().back());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetNoteType(), kxNOTE_TEXT_CAPTION);
    EXPECT_EQ(caption->GetRect().width, 300);
}

// The "Auto Annotation Text" tab as the user opens it: the template list fills the page, with
// rules between its rows and columns; "Prefix Modifiers" sits on a line of its own under it, and
// "Restore Defaults" on the next line at the page's right edge.
TEST_F(Preferences, TheAutoAnnotationTextTabPutsItsSwitchAndButtonOnLinesOfTheirOwnUnderTheList)
{
    ASSERT_NO_FATAL_FAILURE(MakeNotesProject(m_dir / "texts.lwproj", {}, false));
    CKestrixDoc* doc = Open(m_dir / "texts.lwproj");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);

    const auto page = []() -> CKXNoteFormatStringOptionPanel* {
        CKXOptionDialog* dialog = OpenDialog();
        auto* texts = dialog ? dynamic_cast<CKXNoteFormatStringOptionPanel*>(dialog->GetPage(kAnnotationTextTab))
                             : nullptr;
        return texts && texts->IsLoaded() && texts->IsShownOnScreen() ? texts : nullptr;
    };
    static wxRect list, prefix, restore, area;
    static long style;
    static int reached;
    reached = 0;
    style = 0;
    kxtest::UiScript script(std::chrono::seconds(30));
    const auto dialogSettled =
        kxtest::UiScript::Settled([]() -> wxWindow* { return OpenDialog() ? OpenDialog()->GetNotebook() : nullptr; });
    script.Then([=] { return dialogSettled() && !TabRect(kAnnotationTextTab).IsEmpty(); },
                [](kxtest::UiScript& s) { ++reached; s.Click(TabRect(kAnnotationTextTab)); });
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return page(); }, 3), [=](kxtest::UiScript& s) {
        ++reached;
        CKXNoteFormatStringOptionPanel* texts = page();
        list = texts->GetList()->GetScreenRect();
        style = texts->GetList()->GetWindowStyleFlag();
        prefix = texts->GetPrefixModifiers()->GetScreenRect();
        restore = wxWindow::FindWindowByLabel("Restore Defaults", texts)->GetScreenRect();
        area = wxRect(texts->ClientToScreen(wxPoint(0, 0)), texts->GetClientSize());
        s.Click(OpenDialog()->FindWindow(wxID_CANCEL));
    });

    ASSERT_TRUE(TakeKeyboard());
    kxtest::PopupMenuTypist typist({"End", "Return"});
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+e"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !OpenDialog(); }, 120000))
        << "dialog not done after step " << reached << (OpenDialog() ? ", dialog open" : ", no dialog");
    ASSERT_FALSE(script.TimedOut());

    EXPECT_EQ(style & (wxDV_HORIZ_RULES | wxDV_VERT_RULES | wxDV_VARIABLE_LINE_HEIGHT),
              wxDV_HORIZ_RULES | wxDV_VERT_RULES | wxDV_VARIABLE_LINE_HEIGHT);
    EXPECT_EQ(style & wxDV_ROW_LINES, 0) << "alternating row colours";
    EXPECT_EQ(list.x, area.x + 5);
    EXPECT_EQ(list.GetRight(), area.GetRight() - 5);
    EXPECT_EQ(prefix.x, area.x + 5) << "the switch starts at the page's left border";
    EXPECT_GE(prefix.y, list.GetBottom() + 10) << "the switch sits under the list";
    EXPECT_GE(restore.y, prefix.GetBottom() + 10) << "the button has a line of its own under the switch";
    EXPECT_EQ(restore.GetRight(), area.GetRight() - 5) << "the button stands at the page's right border";
    EXPECT_EQ(restore.GetBottom(), area.GetBottom() - 5);
}

// Preferences... from an image editor's own Edit menu with two editors open: the shortcut
// given to Undo on the Hotkeys tab shows in the Undo item of both editors' menus, and in the
// undo label their histories give.
TEST_F(Preferences, AShortcutGivenOnTheHotkeysTabRelabelsUndoInEveryImageEditor)
{
    kxRegisterImageTemplate(m_docs.get());
    kxRegisterDrawCreators();
    std::vector<CKXDrawingView*> editors;
    for (const char* name : {"one.png", "two.png"}) {
        const wxString path = wxString::FromUTF8((m_dir / name).string());
        wxImage picture(40, 30);
        ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
        wxDocument* doc = m_docs->CreateDocument(path, wxDOC_SILENT);
        ASSERT_NE(doc, nullptr);
        editors.push_back(wxDynamicCast(doc->GetFirstView(), CKXDrawingView));
        ASSERT_NE(editors.back(), nullptr);
        doc->GetCommandProcessor()->Submit(new MarkCommand(nullptr));
    }
    ASSERT_TRUE(kxtest::YieldUntil([&] { return editors.back()->GetCanvas()->IsShownOnScreen(); }, 30000));
    for (CKXDrawingView* view : editors)
        ASSERT_EQ(view->GetDrawingFrame()->GetMenuBar()->FindItem(kUndoId)->GetItemLabel().AfterFirst('\t'), "Ctrl+Z");

    kxtest::UiScript script;
    static int reached;
    ScriptUndoShortcut(script, reached);
    ASSERT_TRUE(TakeKeyboard());
    kxtest::PopupMenuTypist typist({"End", "Return"});
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+e"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !OpenDialog(); }, 120000))
        << "dialog not done after step " << reached << (OpenDialog() ? ", dialog open" : ", no dialog");
    ASSERT_FALSE(script.TimedOut());

    for (CKXDrawingView* view : editors) {
        EXPECT_TRUE(kxtest::YieldUntil([&] {
            const wxMenuItem* item = view->GetDrawingFrame()->GetMenuBar()->FindItem(kUndoId);
            return item && item->GetItemLabel().AfterFirst('\t') == "Ctrl+Shift+U";
        }, 10000)) << view->GetDrawingFrame()->GetMenuBar()->FindItem(kUndoId)->GetItemLabel();
        EXPECT_EQ(view->GetDocument()->GetCommandProcessor()->GetUndoMenuLabel().AfterFirst('\t'), "Ctrl+Shift+U");
    }
    for (CKXDrawingView* view : editors) {
        view->GetDocument()->Modify(false);
        view->GetDocument()->DeleteAllViews();
    }
    kxtest::YieldFor(200);
    kxClearDrawCreators();
}

} // namespace
