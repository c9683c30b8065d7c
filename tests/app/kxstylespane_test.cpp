// The Resources pane's "Styles" page and the question strip's "Change Style" on real project
// windows, driven with the mouse and keyboard through xdotool under Xvfb.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxbasestyledialog.h"
#include "canvas/editing/kxtogglestyledialog.h"
#include "canvas/objects/kxquestionsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "editors/library/kxlibrarypanel.h"
#include "editors/library/kxlibstylepanel.h"
#include "editors/library/kxselectlibstyledialog.h"
#include "editors/library/kxstylethumbnailctrl.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

// A project of one slide whose styles hold the radio-button style "Rings" with its sprite.
class StylesPane : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because m_dir and Open below belong to it.
        ProjectWindowTest::SetUp();
        const std::filesystem::path path = m_dir / "styles.lwproj";
        {
            // The project built here ends with this block, before Open reads the saved file. The
            // window therefore works on objects of its own loaded from disk, and the slide, sprite
            // and style pointers made here must not be kept past the block.
            CKXProject project;
            ASSERT_EQ(project.Create(kxtest::P(path), true, "Demo", wxString()), 0);
            auto* slide = new CKXSlide();
            slide->SetName("A");
            ASSERT_EQ(project.AddSlide(slide), 0);
            wxImage image(32, 48);
            image.SetRGB(wxRect(0, 0, 32, 48), 200, 40, 40);
            auto* sprite = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 32);
            sprite->SetName("Rings");
            sprite->SetSizeFromImage(image);
            ASSERT_TRUE(project.GetResourcesTable()->AddImageItem(sprite, image, wxBITMAP_TYPE_PNG, 5));
            // Type 2 is what makes this a radio-button style; the style added by hand in the first
            // test comes out as type 0.
            auto* style = new CKXBaseStyle(2);
            style->SetName("Rings");
            // The fill refers to the sprite by pointer and is moved into the style, so the local
            // fill is empty afterwards.
            auto fill = std::make_unique<CKXFillImageStyle>();
            fill->SetImage(sprite);
            style->SetFill(std::move(fill));
            ASSERT_TRUE(project.GetStylesTable()->AddBaseStyle(style));
            // Saving comes last, so that the slide, the sprite and the style are all in the file
            // that is opened below.
            ASSERT_EQ(project.Save(), 0);
        }
        m_doc = Open(path);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use m_doc
        // without checking it again.
        ASSERT_NE(m_doc, nullptr);
        m_project = m_doc->GetProject();
        Idle();
    }
    void TearDown() override
    {
        // The answers are queued before the base fixture tears down, for questions that come up
        // while the changed project is being closed.
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }

    // Counts the steps in the undo list. Undo moves back in that list without shortening it, so
    // the tests read the count before they undo.
    size_t History() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    // Finds the first live style of exactly this name, or null. Deleted styles are skipped because
    // an undone addition stays in the table and is only marked as deleted.
    CKXBaseStyle* ProjectStyle(const wxString& name) const
    {
        for (const auto& style : m_project->GetStylesTable()->GetBaseStyles())
            if (!style->IsDeleted() && style->GetName() == name)
                return style.get();
        return nullptr;
    }
    // Only the position is converted, the size stays: with the client origin at (100, 50) on the
    // screen, a rectangle at (10, 5) of 16 by 16 becomes (110, 55) of 16 by 16.
    static wxRect OnScreen(wxWindow* window, const wxRect& rect)
    {
        return wxRect(window->ClientToScreen(rect.GetPosition()), rect.GetSize());
    }
    CKestrixDoc* m_doc = nullptr;
    CKXProject* m_project = nullptr;
};

// The Resources pane's tab list picks "Styles", "Project" is clicked, the grid's context menu
// gives "Add New Style", a name is typed, OK: the project holds the named style, listed, in
// one Undo step.
TEST_F(StylesPane, AddNewStyleOnTheProjectPageStoresTheNamedStyle)
{
    ASSERT_NE(ShowCanvas(m_doc), nullptr);
    CKXChildFrame* frame = FrameOf(m_doc);
    // The command is sent only while the panel is hidden, as the page looked up below has to end
    // up on the screen.
    if (!frame->IsLibraryPanelShown())
        Command(16028);
    auto* library = dynamic_cast<CKXLibraryPanel*>(frame->GetLibraryPanel());
    ASSERT_NE(library, nullptr);
    // The cast checks that page 2 really is the styles page, so a changed page order fails here
    // and not in the middle of the mouse script.
    auto* page = dynamic_cast<CKXLibStylePanel*>(library->GetLibraryPage(2));
    ASSERT_NE(page, nullptr);
    const size_t before = History();

    // The narrow pane scrolls some tabs out of view; the list button at the strip's end names
    // them all.
    const auto tabList = [library]() -> wxRect {
        for (wxWindow* child : library->GetChildren()) {
            auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child);
            if (!tabs || !tabs->IsShownOnScreen())
                continue;
            const wxSize size = tabs->GetClientSize();
            // Probes the middle line of the strip pixel by pixel from its right end, where the
            // list button stands: a strip 200 wide is tried at x 199, 198 and so on. Other buttons
            // are hit on the way too, hence the check of the id.
            for (int x = size.x - 1; x >= 0; --x) {
                wxAuiTabContainerButton* button = nullptr;
                if (tabs->ButtonHitTest(x, size.y / 2, &button) && button->id == wxAUI_BUTTON_WINDOWLIST)
                    return OnScreen(tabs, button->rect);
            }
        }
        // An empty rectangle means that no visible strip has the button yet, which lets the script
        // ask again while the layout is still changing.
        return {};
    };
    {
        // The picker must exist before the click that opens the menu, and the block ends it before
        // the picker for "Add New Style" is made.
        kxtest::MenuEntryPicker picker("Styles");
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::SettledRect(tabList, 3), [&](kxtest::UiScript& s) { s.Click(tabList()); });
        // The entry is picked after the script's only click, so the end of the script is not
        // enough: the page has to be visible as well.
        ASSERT_TRUE(kxtest::YieldUntil([&] { return (script.Done() && page->IsShownOnScreen()) || script.TimedOut(); },
                                       120000));
        ASSERT_TRUE(picker.Found());
    }

    const auto projectRadio = [page] { return page->FindWindow(kxLIBSTYLE_PROJECT); };
    CKXStyleThumbnailCtrl* grid = page->GetStyleThumbnails();
    // Looked up anew on each call, because the dialog exists only after the menu entry was picked;
    // until then the result is null.
    const auto nameField = []() -> wxWindow* {
        auto* dialog = kxtest::Modal<CKXBaseStyleDialog>();
        return dialog ? dialog->GetNameField() : nullptr;
    };
    kxtest::MenuEntryPicker picker("Add New Style");
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(projectRadio, 3), [&](kxtest::UiScript& s) { s.Click(projectRadio()); });
    // Below the grid's cells, where nothing is.
    const auto empty = [grid] {
        // For a grid at (100, 200) of 300 by 400 the bottom is 599, so the point is (250, 589).
        const wxRect rect = grid->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.GetBottom() - 10);
    };
    // Moving and clicking are separate steps. The pointer moves only once the page lists the
    // project's styles, and the right click waits until the pointer is really over the grid.
    script.Then([&] { return page->GetShownSource() == kxLIB_SOURCE_PROJECT; }, [&](kxtest::UiScript& s) {
        s.Xdotool({"mousemove", std::to_string(empty().x), std::to_string(empty().y)});
    });
    script.Then([&] { return kxtest::PointerReaches(grid); }, [](kxtest::UiScript& s) { s.Xdotool({"click", "3"}); });
    script.Then(kxtest::UiScript::Settled(nameField, 3), [&](kxtest::UiScript& s) {
        // Without a window manager nobody hands the new dialog the keyboard.
        kxtest::FocusWindow(m_display.get(), kxtest::FindWindowByTitle(m_display.get(),
                                                                       kxtest::Modal<CKXBaseStyleDialog>()->GetTitle().utf8_string()));
        // Clicks ten pixels inside the left edge at half height, then selects all, so that the
        // typed name replaces whatever the field holds.
        const wxRect field = nameField()->GetScreenRect();
        s.Xdotool({"mousemove", std::to_string(field.x + 10), std::to_string(field.y + field.height / 2), "click", "1",
                   "key", "ctrl+a", "type", "--delay", "40", "Headline"});
    });
    // Keys can arrive after xdotool has returned, so OK is clicked only when the field holds the
    // complete name.
    script.Then([&] { return static_cast<wxTextCtrl*>(nameField())->GetValue() == "Headline"; },
                [](kxtest::UiScript& s) { s.Click(kxtest::Modal<CKXBaseStyleDialog>()->GetOKButton()); });
    // A script that timed out ends this wait as well, so the result alone proves nothing; the
    // checks below look for the style itself.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return (script.Done() && ProjectStyle("Headline")) || script.TimedOut(); },
                                   120000));
    EXPECT_TRUE(picker.Found());
    CKXBaseStyle* added = ProjectStyle("Headline");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), 0);
    EXPECT_EQ(History(), before + 1);
    // The grid may take up the new style later than the command that added it, so its selection is
    // waited for.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return grid->GetSelectedStyle() == added; }));
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    // Undo marks the style as deleted and leaves the object in place, which is why the pointer can
    // still be read.
    EXPECT_TRUE(added->IsDeleted());
}

// A multiple-choice question selected, its "Change Style" tool: "Rings" double-clicked in the
// picker opens its Style Editor, as on the page; after Cancel there, "Rings" clicked and OK:
// every answer's radio button takes it in one step, and one Undo brings the old back.
TEST_F(StylesPane, ChangeStyleOnTheQuestionStripRestylesEveryAnswerInOneStep)
{
    Command(19358, 0);
    CKXSlideCanvas* canvas = ShowCanvas(m_doc);
    ASSERT_NE(canvas, nullptr);
    Command(17142);
    CKXSlide* slide = m_project->GetCurrentSlide();
    // The question has to be the slide's only control, since the next line takes the first one.
    ASSERT_EQ(slide->GetControls().size(), 1u);
    auto* question = dynamic_cast<CKXQuestionControl*>(slide->GetControls()[0]);
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->GetQuestionType(), 1);
    // Walks from the question through its answers to their radio buttons and collects them afresh
    // on each call. The order follows the child lists, so an index means the same button before
    // and after the change.
    const auto toggles = [&] {
        std::vector<CKXToggleControl*> found;
        for (CKXControl* child : *question->GetChildren())
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
                for (CKXControl* part : *answer->GetChildren())
                    if (auto* toggle = dynamic_cast<CKXToggleControl*>(part))
                        found.push_back(toggle);
        return found;
    };
    // With fewer than two buttons the test could not tell restyling every answer from restyling
    // one.
    ASSERT_GE(toggles().size(), 2u);
    std::vector<CKXBaseStyle*> old;
    for (CKXToggleControl* toggle : toggles())
        old.push_back(toggle->GetStyle().GetBaseStyle());
    CKXBaseStyle* rings = ProjectStyle("Rings");
    ASSERT_NE(rings, nullptr);
    const size_t before = History();

    auto* graph = static_cast<CKXSlideSceneGraph*>(canvas->GetSceneGraph());
    const auto changeTool = [&]() -> wxRect {
        // Gives an empty rectangle until the strip is shown with all six tools. The button index
        // is the tool's distance from kxQTOOL_MOVE, so the tool ids have to follow the order of
        // the buttons.
        auto* item = dynamic_cast<CKXQuestionSceneItem*>(graph->FindObjectItem(question));
        if (!item || !item->IsToolStripShown() || item->GetToolButtonCount() != 6)
            return {};
        return OnScreen(canvas, canvas->SceneToViewRect(item->GetToolButtonRect(kxQTOOL_CHANGE_STYLE - kxQTOOL_MOVE)));
    };
    const auto picker = [] { return kxtest::Modal<CKXSelectLibStyleDialog>(); };
    // Null while no picker is open; the script's conditions test for that before their steps use
    // the grid.
    const auto pickerGrid = [&] { return picker() ? kxGetPickerThumbnailCtrl(picker()) : nullptr; };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::SettledRect(changeTool), [&](kxtest::UiScript& s) { s.Click(changeTool()); });
    // A question whose answers use a library style opens on the library: the author switches.
    script.Then([&] { return pickerGrid() && pickerGrid()->IsShownOnScreen(); }, [&](kxtest::UiScript& s) {
        if (pickerGrid()->GetSourceFilter() != kxLIB_SOURCE_PROJECT)
            s.Click(picker()->GetPanel()->FindWindow(kxLIBSTYLE_PROJECT));
    });
    const auto ringsCell = [&] { return kxtest::StyleCellOnScreen(pickerGrid(), rings); };
    const auto editor = [] { return kxtest::Modal<CKXToggleCtrlBaseStyleDlg>(); };
    // The step that sets the flag holds its own share of it, and the test reads it after the
    // script has run.
    auto edited = std::make_shared<bool>(false);
    script.Then(kxtest::UiScript::SettledRect(ringsCell),
                [&](kxtest::UiScript& s) { s.Click(ringsCell(), 2); });
    // The title is only recorded here and checked after the script, so a wrong one does not leave
    // the dialogs open.
    script.Then([&] { return editor() && editor()->IsShownOnScreen(); },
                [&, edited](kxtest::UiScript& s) {
                    *edited = editor()->GetTitle() == "Style Editor";
                    s.Click(editor()->FindWindow(wxID_CANCEL));
                });
    // The picker can take clicks again only when the editor has gone, so both conditions are
    // needed before the single click.
    script.Then([&] { return !editor() && pickerGrid() && pickerGrid()->IsShownOnScreen(); },
                [&](kxtest::UiScript& s) { s.Click(ringsCell()); });
    script.Then([&] { return pickerGrid() && pickerGrid()->GetSelectedStyle() == rings; },
                [&](kxtest::UiScript& s) { s.Click(picker()->FindWindow(wxID_OK)); });
    // Waits for the command itself, as the question is restyled only after the picker has been
    // closed with OK.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return History() > before || script.TimedOut(); }, 120000));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(*edited) << "a double click in the picker did not open the style's editor";
    EXPECT_EQ(History(), before + 1);
    for (CKXToggleControl* toggle : toggles())
        EXPECT_EQ(toggle->GetStyle().GetBaseStyle(), rings);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    // Compares by index with the styles noted at the start, so each button must get its own old
    // style back and not just any of them.
    for (size_t i = 0; i < old.size(); ++i)
        EXPECT_EQ(toggles()[i]->GetStyle().GetBaseStyle(), old[i]) << i;
}

} // namespace
