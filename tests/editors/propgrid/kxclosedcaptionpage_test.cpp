// The closed-caption page on a real project: it is chosen while the current slide's caption is
// selected, and each edit of the project's caption style or show modes is one undoable step.
#include <filesystem>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>

#include "commands/kxprojectcmdaction.h"
#include "editors/propgrid/kxclosedcaptionpage.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "editors/propgrid/kxrefproperties.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/editors/propgrid/propgridtestutil.h"

namespace {

class CaptionPageTest : public kxtest::PropGridTest
{
protected:
    void SetUp() override
    {
        PropGridTest::SetUp();
        CKXPropGridManager::SetPageMaker(nullptr);
        m_project.SelectSlide(0, true);
        // The slide owns the caption; m_caption is a borrowed pointer to it.
        m_slide->SetClosedCaption(std::make_unique<CKXClosedCaption>(&m_project));
        m_caption = m_slide->GetClosedCaption();
    }
    void TearDown() override
    {
        // The base style below dies with the fixture; the project must not keep it.
        Style().SetBaseStyle(nullptr);
        PropGridTest::TearDown();
    }

    // The style belongs to the project's extended info and not to the caption, so edits made on
    // the page are read back from here.
    CKXStyle& Style() { return m_project.GetExtendedInfo().GetCaptionStyle(); }
    CKXClosedCaptionPropertyGridPage* ShowPage()
    {
        return ShowPageAfter<CKXClosedCaptionPropertyGridPage>(10011, "Closed Caption");
    }
    // Looks at the style's own fill and ignores an inherited one. It gives 0 when there is no own
    // fill or it is not solid, which a solid fill of colour 0 would give as well.
    std::uint32_t OwnFillColour()
    {
        const auto* solid = dynamic_cast<const CKXFillSolidStyle*>(Style().GetOwn().GetFill());
        return solid ? solid->GetColour() : 0;
    }

    CKXClosedCaption* m_caption = nullptr;
    CKXBaseStyle m_base{kxBASESTYLE_GENERAL};
};

TEST_F(CaptionPageTest, SelectedCaptionOutranksTheSlideUntilDeselected)
{
    // The selection is set before the page is shown, because the score that lets this page win
    // depends on it.
    m_caption->SetSelected(true);
    CKXClosedCaptionPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetScore(), 200);
    EXPECT_EQ(m_panel->GetManager()->GetSelectedPage(), m_panel->GetManager()->GetPageByName("Closed Caption"));
    EXPECT_EQ(m_frame->caption, "Properties - Closed Caption");
    // Captions draw no line and no shadow.
    for (const char* hidden : {"style.line", "style.shadow"})
        EXPECT_TRUE(page->GetPropertyByName(hidden)->HasFlag(wxPG_PROP_HIDDEN)) << hidden;
    EXPECT_FALSE(page->GetPropertyByName("showmode")->HasFlag(wxPG_PROP_COLLAPSED));

    // The pickers list the document's items while it is open.
    Notify(4022);
    for (const char* name : {"style.fill.grad_stops", "style.fill.image_id", "style.base"}) {
        auto* row = dynamic_cast<CKXButtonEditedProperty*>(page->GetPropertyByName(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->GetDocument(), &m_history) << name;
        // This notice takes the document away from the row and the next 4022 gives it back, so
        // every pass of the loop starts with the document set.
        Notify(4023);
        EXPECT_EQ(row->GetDocument(), nullptr) << name;
        Notify(4022);
    }

    m_caption->SetSelected(false);
    Notify(10014);
    Notify(1);
    EXPECT_EQ(page->GetScore(), 0);
    EXPECT_EQ(page->GetTitle(), "Properties");
    // The same row and value build a command in the next test, where the caption is selected.
    EXPECT_EQ(page->BuildCommand("showmode.test", true), nullptr) << "no caption held, no edit";
}

TEST_F(CaptionPageTest, ShowModeBitsChangeOneAtATime)
{
    // The modes are a bit set. 3 has bits 1 and 2 on; ticking test adds 8 for 11, and clearing
    // demo takes away 1 for 10. Two undos lead back to 3, from which prac adds 4 for 7.
    m_project.GetExtendedInfo().SetCaptionShowModes(3);
    m_caption->SetSelected(true);
    CKXClosedCaptionPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    const KXCommand* command = Edit(page, "showmode.test", true);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Show Mode");
    ASSERT_EQ(command->GetActions().size(), 1u);
    EXPECT_EQ(command->GetActions().front()->GetCode(), kxPROJECT_CMD_CAPTION_SHOW_MODE);
    EXPECT_EQ(m_project.GetExtendedInfo().GetCaptionShowModes(), 11);
    ASSERT_NE(Edit(page, "showmode.demo", false), nullptr);
    EXPECT_EQ(m_project.GetExtendedInfo().GetCaptionShowModes(), 10);
    ASSERT_TRUE(m_history.history.Undo());
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(m_project.GetExtendedInfo().GetCaptionShowModes(), 3);

    // Through the grid, as the author ticks the box; the refresh after the step shows it.
    ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue("showmode.prac", true));
    // The test body runs no event loop, so idle work is done by hand before the project and the
    // row are read.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(m_project.GetExtendedInfo().GetCaptionShowModes(), 7);
    EXPECT_TRUE(page->GetPropertyValue("showmode.prac").GetBool());
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(m_project.GetExtendedInfo().GetCaptionShowModes(), 3);
}

TEST_F(CaptionPageTest, FieldEditsCopyTheEffectivePart)
{
    Style().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF123456u));
    auto line = std::make_unique<CKXLineSolidStyle>();
    // A width set beforehand shows whether the dash edit keeps the other fields of the line or
    // starts from a fresh one.
    line->SetWidth(3);
    Style().GetOwn().SetLine(std::move(line));
    m_caption->SetSelected(true);
    CKXClosedCaptionPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);

    // Opacity is the top byte of the colour: 128 is 0x80, so 0xFF123456 becomes 0x80123456.
    ASSERT_NE(Edit(page, "style.fill.opacity", 128L), nullptr);
    EXPECT_EQ(OwnFillColour(), 0x80123456u) << "the 24 colour bits stay";

    wxArrayInt dashes;
    for (int n : {2, 200, 3, 0})
        dashes.Add(n);
    const KXCommand* command = Edit(page, "style.line.dashpattern", WXVARIANT(dashes));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Line Style");
    const auto* solid = dynamic_cast<const CKXLineSolidStyle*>(Style().GetOwn().GetLine());
    ASSERT_NE(solid, nullptr);
    // The dashes are stored as signed chars, whose largest value is 127; 200 kept as it is would
    // turn negative. The pointer refers to the line's own storage, so it is read before anything
    // else is edited.
    const signed char* bytes = nullptr;
    int count = 0;
    solid->GetDashes(bytes, count);
    ASSERT_EQ(count, 4);
    // Above 127 is 127; a zero-length dash would stop the line being drawn, so it is 1.
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{2, 127, 3, 1}));
    EXPECT_EQ(solid->GetWidth(), 3) << "the rest of the line is kept";

    // Rows with nothing to change make no step: shadows are not captions', the stops open a dialog.
    EXPECT_EQ(page->BuildCommand("style.shadow.radius", 4L), nullptr);
    EXPECT_EQ(page->BuildCommand("style.fill.grad_stops", wxString("x")), nullptr);
}

TEST_F(CaptionPageTest, ColourOfAnInheritedFillBecomesAnOwnCopyUndoneToInherited)
{
    // The fill sits in the base style, so the caption has none of its own until the edit makes
    // one. The colour is blue with opacity 0x40.
    m_base.GetData().SetFill(std::make_unique<CKXFillSolidStyle>(0x400000FFu));
    Style().SetBaseStyle(&m_base);
    m_caption->SetSelected(true);
    CKXClosedCaptionPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // The wxColour passed in is opaque, yet the result is 0x40FF0000: the colour row replaces the
    // lower 24 bits and keeps the opacity of the inherited fill.
    const KXCommand* command = Edit(page, "style.fill.color", WXVARIANT(wxColour(255, 0, 0)));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Fill Style");
    EXPECT_EQ(OwnFillColour(), 0x40FF0000u);
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(Style().GetOwn().GetFill(), nullptr);
    // GetFill on the style looks through to the base style, whereas GetOwn gave null just above.
    // Undo thus brings back inheriting, not a copy of the old colour.
    EXPECT_EQ(static_cast<const CKXFillSolidStyle*>(Style().GetFill())->GetColour(), 0x400000FFu);

    // A line edit where the effective line is missing removes the own line.
    Style().GetOwn().SetLine(std::make_unique<CKXLineNoneStyle>());
    // The step is recorded although the width 5 is stored nowhere: the own line ends up null
    // instead of becoming a solid line.
    ASSERT_NE(Edit(page, "style.line.width", 5L), nullptr);
    EXPECT_EQ(Style().GetOwn().GetLine(), nullptr);
}

TEST_F(CaptionPageTest, PartRowsStartFromTheBaseStyleAndFailedImportsChangeNothing)
{
    m_base.GetData().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF00FF00u));
    Style().SetBaseStyle(&m_base);
    m_caption->SetSelected(true);
    CKXClosedCaptionPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // Solid, as the base style's fill is: its copy becomes the own fill.
    ASSERT_NE(Edit(page, "style.fill", long(kxFILL_SOLID)), nullptr);
    EXPECT_EQ(OwnFillColour(), 0xFF00FF00u);
    // The colours match but the objects must differ. Each style holds its fill through a
    // unique_ptr, so a shared one would be deleted twice, and an edit of the caption would change
    // the base style.
    EXPECT_NE(Style().GetOwn().GetFill(), m_base.GetData().GetFill());
    // Inherit: no own fill.
    ASSERT_NE(Edit(page, "style.fill", -1L), nullptr);
    EXPECT_EQ(Style().GetOwn().GetFill(), nullptr);

    // A library style that the project cannot store leaves the caption's base style alone.
    std::vector<wxString> notices;
    // The handler is shared by the whole class and the lambda refers to the local notices, so the
    // saved one must be put back before this test ends.
    const auto saved = CKXControlPropertyGridPage::NoticeHandler();
    CKXControlPropertyGridPage::NoticeHandler() = [&](const wxString& text) { notices.push_back(text); };
    CKXBaseStyle library(kxBASESTYLE_GENERAL);
    library.SetId(2500);
    // With the table gone the style has nowhere to be stored, which makes the import fail.
    ASSERT_NE(m_project.GetDatabase()->Execute("DROP TABLE [basestyles];"), -1000);
    // Nothing is submitted here. The import is tried while the command is being built, so the null
    // result and the notice both come from BuildCommand.
    EXPECT_EQ(page->BuildCommand("style.base", kxMakeReference(&library, kxVT_BASE_STYLE)), nullptr);
    CKXControlPropertyGridPage::NoticeHandler() = saved;
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(Style().GetBaseStyle(), &m_base);
}

// A library style the project cannot store takes back the picture of its fill that the edit had
// already copied into the project, as the object page's failed imports do.
TEST_F(CaptionPageTest, AFailedStyleImportLeavesNoneOfItsPicturesInTheProject)
{
    const kxtest::OpenLibraryCopy library(m_dir.Path());
    ASSERT_TRUE(library.IsOpen());
    const std::filesystem::path file = m_dir / "paper.png";
    ASSERT_TRUE(wxImage(8, 8).SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG));
    auto* paper = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    paper->SetName("Paper");
    paper->SetFormat("png");
    // The picture goes into the library's table and not the project's, so a copy found in the
    // project later must come from the edit.
    ASSERT_TRUE(KXTemplateManager::Get()->GetResourcesTable()->AddItem(paper, wxString::FromUTF8(file.string()), false));

    CKXBaseStyle style(kxBASESTYLE_GENERAL);
    style.SetId(2500);
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetImage(paper);
    // The style reaches the picture through its fill, so importing the style has to bring the
    // picture along.
    style.GetData().SetFill(std::move(fill));
    m_caption->SetSelected(true);
    CKXClosedCaptionPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    std::vector<wxString> notices;
    const auto saved = CKXControlPropertyGridPage::NoticeHandler();
    CKXControlPropertyGridPage::NoticeHandler() = [&](const wxString& text) { notices.push_back(text); };
    // Just the style table is dropped. The picture can still be stored, so the import fails
    // halfway, after the picture has been copied.
    ASSERT_NE(m_project.GetDatabase()->Execute("DROP TABLE [basestyles];"), -1000);
    m_panel->GetManager()->GetGrid()->ChangePropertyValue("style.base", kxMakeReference(&style, kxVT_BASE_STYLE));
    // Events still queued by the change are handled while the test's notice handler is in place,
    // so a notice raised by one of them is counted too.
    wxTheApp->ProcessPendingEvents();
    CKXControlPropertyGridPage::NoticeHandler() = saved;
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(Style().GetBaseStyle(), nullptr);
    // No step was recorded, so undo could not remove the copied picture; the failed edit has to
    // take it back itself.
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 0u);
    // The copy is a separate object in the project's table, matched to the library's item by its
    // uuid.
    const CKXResourceItemInfo* copied = m_project.GetResourcesTable()->GetItemByUuid(paper->GetUuid());
    ASSERT_NE(copied, nullptr) << "the picture was copied before the style failed";
    // Taking the picture back marks it as deleted; the entry itself stays in the table and can
    // still be found.
    EXPECT_TRUE(copied->IsDeleted());
}

} // namespace
