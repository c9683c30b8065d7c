// The Resources pane's "Styles" page and the question strip's "Change Style" on real project
// windows, driven with the mouse and keyboard through xdotool under Xvfb.
#include <filesystem>
#include <functional>
#include <memory>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxbasestyledialog.h"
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

namespace {

// A project of one slide whose styles hold the radio-button style "Rings" with its sprite.
class StylesPane : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        const std::filesystem::path path = m_dir / "styles.lwproj";
        {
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
            auto* style = new CKXBaseStyle(2);
            style->SetName("Rings");
            auto fill = std::make_unique<CKXFillImageStyle>();
            fill->SetImage(sprite);
            style->SetFill(std::move(fill));
            ASSERT_TRUE(project.GetStylesTable()->AddBaseStyle(style));
            ASSERT_EQ(project.Save(), 0);
        }
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_project = m_doc->GetProject();
        Idle();
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }

    size_t History() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    CKXBaseStyle* ProjectStyle(const wxString& name) const
    {
        for (const auto& style : m_project->GetStylesTable()->GetBaseStyles())
            if (!style->IsDeleted() && style->GetName() == name)
                return style.get();
        return nullptr;
    }
    static wxRect OnScreen(wxWindow* window, const wxRect& rect)
    {
        return wxRect(window->ClientToScreen(rect.GetPosition()), rect.GetSize());
    }
    // The grid cell of a style on the screen, or empty.
    static wxRect Cell(CKXStyleThumbnailCtrl* grid, const CKXBaseStyle* style)
    {
        if (!grid || !grid->IsShownOnScreen())
            return {};
        for (int i = 0; i < grid->GetCount(); ++i) {
            wxRect rect;
            if (grid->GetStyleAt(i) == style && grid->GetItemRect(i, rect, true))
                return OnScreen(grid, rect);
        }
        return {};
    }
    CKestrixDoc* m_doc = nullptr;
    CKXProject* m_project = nullptr;
};

// On the "Styles" page showing the project: "Add", a name, OK: the project holds the named
// style, listed, in one Undo step.
TEST_F(StylesPane, AddNewStyleOnTheProjectPageStoresTheNamedStyle)
{
    CKXChildFrame* frame = FrameOf(m_doc);
    if (!frame->IsLibraryPanelShown())
        Command(16028);
    auto* library = dynamic_cast<CKXLibraryPanel*>(frame->GetLibraryPanel());
    ASSERT_NE(library, nullptr);
    auto* page = dynamic_cast<CKXLibStylePanel*>(library->GetLibraryPage(2));
    ASSERT_NE(page, nullptr);
    // Clicks into the docked Resources pane do not arrive under Xvfb (its tab strip also scrolls
    // "Styles" out of view): page, source and the "Add" tool are sent here as the pane sends them.
    library->SetSelection(2);
    page->SetShownSource(kxLIB_SOURCE_PROJECT, true);
    const size_t before = History();

    const auto nameField = []() -> wxWindow* {
        auto* dialog = kxtest::Modal<CKXBaseStyleDialog>();
        return dialog ? dialog->GetNameField() : nullptr;
    };
    wxQueueEvent(page, new wxCommandEvent(wxEVT_TOOL, kxLIBSTYLE_ADD));
    kxtest::UiScript script;
    // Typed keys have not been seen to reach the dialog's name field under Xvfb: the name is
    // set here, OK is clicked.
    script.Then(kxtest::UiScript::Settled(nameField), [&](kxtest::UiScript& s) {
        static_cast<wxTextCtrl*>(nameField())->SetValue("Headline");
        s.Click(kxtest::Modal<CKXBaseStyleDialog>()->GetOKButton());
    });
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ProjectStyle("Headline") || script.TimedOut(); }, 120000));
    EXPECT_TRUE(script.Done());
    CKXBaseStyle* added = ProjectStyle("Headline");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), 0);
    EXPECT_EQ(History(), before + 1);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetStyleThumbnails()->GetSelectedStyle() == added; }));
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_TRUE(added->IsDeleted());
}

// A multiple-choice question selected, its "Change Style" tool, "Rings" double-clicked in the
// picker: every answer's radio button takes it in one step, and one Undo brings the old back.
TEST_F(StylesPane, ChangeStyleOnTheQuestionStripRestylesEveryAnswerInOneStep)
{
    Command(19358, 0);
    CKXSlideCanvas* canvas = ShowCanvas(m_doc);
    ASSERT_NE(canvas, nullptr);
    Command(17142);
    CKXSlide* slide = m_project->GetCurrentSlide();
    ASSERT_EQ(slide->GetControls().size(), 1u);
    auto* question = dynamic_cast<CKXQuestionControl*>(slide->GetControls()[0]);
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->GetQuestionType(), 1);
    const auto toggles = [&] {
        std::vector<CKXToggleControl*> found;
        for (CKXControl* child : *question->GetChildren())
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
                for (CKXControl* part : *answer->GetChildren())
                    if (auto* toggle = dynamic_cast<CKXToggleControl*>(part))
                        found.push_back(toggle);
        return found;
    };
    ASSERT_GE(toggles().size(), 2u);
    std::vector<CKXBaseStyle*> old;
    for (CKXToggleControl* toggle : toggles())
        old.push_back(toggle->GetStyle().GetBaseStyle());
    CKXBaseStyle* rings = ProjectStyle("Rings");
    ASSERT_NE(rings, nullptr);
    const size_t before = History();

    auto* graph = static_cast<CKXSlideSceneGraph*>(canvas->GetSceneGraph());
    const auto changeTool = [&]() -> wxRect {
        auto* item = dynamic_cast<CKXQuestionSceneItem*>(graph->FindObjectItem(question));
        if (!item || !item->IsToolStripShown() || item->GetToolButtonCount() != 6)
            return {};
        return OnScreen(canvas, canvas->SceneToViewRect(item->GetToolButtonRect(kxQTOOL_CHANGE_STYLE - kxQTOOL_MOVE)));
    };
    const auto picker = [] { return kxtest::Modal<CKXSelectLibStyleDialog>(); };
    const auto pickerGrid = [&] { return picker() ? kxGetPickerThumbnailCtrl(picker()) : nullptr; };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::SettledRect(changeTool), [&](kxtest::UiScript& s) { s.Click(changeTool()); });
    // A question whose answers use a library style opens on the library: the author switches.
    script.Then([&] { return pickerGrid() && pickerGrid()->IsShownOnScreen(); }, [&](kxtest::UiScript& s) {
        if (pickerGrid()->GetSourceFilter() != kxLIB_SOURCE_PROJECT)
            s.Click(picker()->GetPanel()->FindWindow(kxLIBSTYLE_PROJECT));
    });
    script.Then(kxtest::UiScript::SettledRect([&] { return Cell(pickerGrid(), rings); }),
                [&](kxtest::UiScript& s) { s.Click(Cell(pickerGrid(), rings), 2); });
    ASSERT_TRUE(kxtest::YieldUntil([&] { return History() > before || script.TimedOut(); }, 120000));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(History(), before + 1);
    for (CKXToggleControl* toggle : toggles())
        EXPECT_EQ(toggle->GetStyle().GetBaseStyle(), rings);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    for (size_t i = 0; i < old.size(); ++i)
        EXPECT_EQ(toggles()[i]->GetStyle().GetBaseStyle(), old[i]) << i;
}

} // namespace
