// The toggle-style sprite and dialog, the style grid, the style page's commands and library
// notices, on real project and library files.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxtogglestyledialog.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxresourcecmdaction.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxlibstylepanel.h"
#include "editors/library/kxselectlibstyledialog.h"
#include "editors/library/kxstylethumbnailctrl.h"
#include "model/library/kxtemplatemanager.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/styles/kxtextstyle.h"
#include "tests/editors/library/librarytestutil.h"

using namespace kxtest;
namespace fs = std::filesystem;

namespace {

// The picture is filled evenly and given a fully opaque alpha channel. A composed bitmap can then
// be read pixel by pixel: alpha 255 means the picture reached that spot, 0 means it is empty
// margin.
CKXGraphicsBitmap Solid(int width, int height, const wxColour& colour)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    return CKXGraphicsBitmap(image);
}

// Shortens the checks below, which find a picture's edges by comparing the alpha on either side of
// them.
int Alpha(const CKXGraphicsBitmap& bitmap, int x, int y)
{
    return bitmap.GetPixel(x, y).Alpha();
}

// ---- the sprite, without windows

TEST(ToggleSprite, ComposesCellsAsTheToggleRendererCutsThem)
{
    // 101 is odd on purpose. Two cells per row give 101 / 2 = 50 by integer division, which leaves
    // one column that belongs to no cell and must still survive composing.
    const CKXGraphicsBitmap sprite = Solid(101, 90, *wxRED);
    std::vector<CKXGraphicsBitmap> none;
    // A sprite alone comes back as it is, its odd column of pixels included.
    KXToggleSpriteSurvey survey = kxSurveyToggleSprite(sprite, none);
    EXPECT_TRUE(survey.complete);
    EXPECT_EQ(survey.cellWidth, 50);
    EXPECT_EQ(kxComposeToggleSprite(sprite, none, survey).GetBitmapData(), sprite.GetBitmapData());

    // Five of 20 x 20 and one of 24 x 20: sizes differ, cells are 24 x 20, each smaller picture
    // centred in its cell.
    std::vector<CKXGraphicsBitmap> states;
    // The red channel carries the state's index times ten, so a pixel read from the composed
    // sprite tells which state landed in that cell. State 3 is the one wider picture.
    for (int i = 0; i < 6; ++i)
        states.push_back(Solid(i == 3 ? 24 : 20, 20, wxColour(10 * i, 200, 0)));
    survey = kxSurveyToggleSprite(CKXGraphicsBitmap(), states);
    EXPECT_TRUE(survey.complete);
    EXPECT_FALSE(survey.sameSize);
    const CKXGraphicsBitmap composed = kxComposeToggleSprite(CKXGraphicsBitmap(), states, survey);
    ASSERT_EQ(composed.GetWidth(), 48);
    ASSERT_EQ(composed.GetHeight(), 60);
    // State 3 is left out because it fills its 24 pixel cell and has no margin. The others are
    // centred with (24 - 20) / 2 = 2 empty columns on each side, so they cover columns 2 to 21 of
    // the cell. Cells run left to right in two columns: index 5 starts at x = 24, y = 40.
    for (int index : {0, 1, 2, 4, 5}) {
        const int x = (index % 2) * 24, y = (index / 2) * 20;
        EXPECT_EQ(Alpha(composed, x + 1, y), 0) << index;
        EXPECT_EQ(composed.GetPixel(x + 2, y).Red(), 10 * index) << index;
        EXPECT_EQ(Alpha(composed, x + 21, y + 19), 255) << index;
        EXPECT_EQ(Alpha(composed, x + 22, y), 0) << index;
    }
    // The corner of cell 3, at column 1 and row 1, is opaque because its picture is as wide as the
    // cell.
    EXPECT_EQ(Alpha(composed, 24, 20), 255);

    // Five without a sprite are not enough; with one, the sixth cell is the sprite's.
    states.pop_back();
    // A null sprite cannot lend a cell, so a single missing state leaves the survey incomplete.
    EXPECT_FALSE(kxSurveyToggleSprite(CKXGraphicsBitmap(), states).complete);
    // The list may be shorter than six and may hold null bitmaps. Here only state 1 has a new
    // picture, and the old sprite has to supply the other five.
    std::vector<CKXGraphicsBitmap> one(2);
    one[1] = Solid(50, 30, *wxBLUE);
    const CKXGraphicsBitmap old = Solid(100, 90, *wxRED);
    survey = kxSurveyToggleSprite(old, one);
    EXPECT_TRUE(survey.complete && survey.sameSize);
    const CKXGraphicsBitmap mixed = kxComposeToggleSprite(old, one, survey);
    ASSERT_EQ(mixed.GetWidth(), 100);
    // Cells are 50 x 30. Point (10, 10) lies in cell 0 and stays red, (60, 10) lies in cell 1 and
    // shows the new blue, and (60, 40) lies in cell 3, again from the old sprite.
    EXPECT_EQ(mixed.GetPixel(10, 10).Red(), 255);
    EXPECT_EQ(mixed.GetPixel(60, 10).Blue(), 255);
    EXPECT_EQ(mixed.GetPixel(60, 40).Red(), 255);
}

TEST(ToggleSprite, ThumbnailsShrinkToFitAndNeverGrow)
{
    // Thumbnails are 100 x 64. A 200 x 64 source is halved to 100 x 32 and starts at y = (64 - 32)
    // / 2 = 16. A 50 x 30 source already fits, keeps its size and starts at (25, 17). A 64 x 200
    // source is scaled by 0.32, its width of 20.48 becomes 20, and it starts at x = 40.
    const struct
    {
        wxSize source;
        wxRect drawn;
    } cases[] = {{{200, 64}, {0, 16, 100, 32}}, {{50, 30}, {25, 17, 50, 30}}, {{64, 200}, {40, 0, 20, 64}}};
    for (const auto& c : cases) {
        const CKXGraphicsBitmap source = Solid(c.source.x, c.source.y, *wxGREEN);
        const CKXGraphicsBitmap thumb =
            CKXToggleCtrlStylePanel::MakeThumbnail(source, wxRect(wxPoint(0, 0), c.source));
        ASSERT_EQ(thumb.GetWidth(), 100);
        ASSERT_EQ(thumb.GetHeight(), 64);
        const wxRect& d = c.drawn;
        EXPECT_EQ(Alpha(thumb, d.x, d.y), 255) << c.source.x;
        // GetRight and GetBottom of a wxRect are inclusive, so this is the last drawn pixel and
        // not the one after it.
        EXPECT_EQ(Alpha(thumb, d.GetRight(), d.GetBottom()), 255) << c.source.x;
        // The pixel just outside the picture is read only where there is one. The wide case
        // touches the left edge and the tall case the top and bottom, and reading there would
        // leave the bitmap.
        if (d.x > 0) {
            EXPECT_EQ(Alpha(thumb, d.x - 1, d.y), 0) << c.source.x;
        }
        if (d.y > 0) {
            EXPECT_EQ(Alpha(thumb, d.x, d.y - 1), 0) << c.source.x;
        }
        if (d.GetBottom() < 63) {
            EXPECT_EQ(Alpha(thumb, d.x, d.GetBottom() + 1), 0) << c.source.x;
        }
    }
    // A null source still gives a thumbnail, and it is transparent in the middle.
    EXPECT_EQ(Alpha(CKXToggleCtrlStylePanel::MakeThumbnail(CKXGraphicsBitmap(), wxRect(0, 0, 5, 5)), 50, 30), 0);
}

// ---- dialogs and the page on a project and a copy of the shipped library

class StyleTest : public LibraryTest
{
protected:
    // The base class goes first because m_dir and m_doc are used here. The tests add, delete and
    // even drop tables in the library, hence the private copy in the test's directory. The page is
    // a child of the frame, and it is registered with the document as the last step.
    void SetUp() override
    {
        LibraryTest::SetUp();
        const fs::path library = m_dir / "library.lwlib";
        fs::copy_file(ProgramDir() / "Pellora.lwlib", library);
        ASSERT_TRUE(KXTemplateManager::Get()->Open(P(library), wxString()));
        kxInstallStylePickers();
        KXLibraryManager::Get()->AddObserver(&m_notices);
        m_frame = new wxFrame(nullptr, wxID_ANY, "styles");
        m_page = new CKXLibStylePanel(m_frame);
        m_doc->AddObserver(m_page);
    }
    // The static hooks are cleared first, since they outlive a test and may hold references to its
    // locals. The observers come off before the frame is destroyed, because the page goes with its
    // parent frame. The library is closed before the base class tears down the rest.
    void TearDown() override
    {
        CKXToggleCtrlStylePanel::SetImageFileChooser({});
        CKXLibStylePanel::SetModalRunner({});
        KXLibraryManager::Get()->RemoveObserver(&m_notices);
        m_doc->RemoveObserver(m_page);
        m_frame->Destroy();
        KXTemplateManager::Get()->Close();
        LibraryTest::TearDown();
    }

    // Dereferences the open library's table, so it may be called only between Open in SetUp and
    // Close in TearDown.
    static CKXStylesTableMan& LibraryStyles() { return *KXTemplateManager::Get()->GetStylesTable(); }
    CKXStylesTableMan& ProjectStyles() const { return *m_project->GetStylesTable(); }

    // Picks the file for the next state (index >= 0, selected first) or the whole sprite.
    void Choose(CKXToggleCtrlStylePanel* panel, int index, const wxString& file)
    {
        // The file name is captured by value because the chooser stays installed after this call
        // returns, until it is replaced or TearDown clears it.
        CKXToggleCtrlStylePanel::SetImageFileChooser([file](wxWindow*) { return file; });
        wxButton* button = index < 0 ? panel->GetChangeSpriteButton() : panel->GetChangeStateButton();
        if (index >= 0)
            panel->GetStateList()->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The click is handled synchronously, so the panel has already taken or refused the file
        // when Choose returns.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    // A user's library picture (id 2000 or more).
    CKXResourceItemInfo* LibraryPicture(const std::string& name)
    {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
        item->SetName(name);
        // An EXPECT and not an ASSERT: the fatal kind returns without a value and would not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(KXTemplateManager::Get()->GetResourcesTable()->AddItem(item, Png(name + ".png", 8, 8), false));
        return item;
    }
    // The fill points at the very picture passed in. With a library picture, storing the style in
    // a project therefore has to swap in a project picture, which the tests below check.
    static std::unique_ptr<CKXFillImageStyle> FillOf(CKXResourceItemInfo* picture)
    {
        auto fill = std::make_unique<CKXFillImageStyle>();
        fill->SetImage(picture);
        return fill;
    }

    struct Notices : KXDocObserver
    {
        void SetDocument(KXCommandDocument*) override {}
        void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
        {
            // Hints with codes of 12000 or below are dropped, so a test can compare the whole
            // list, order included.
            if (hint.GetCode() > 12000)
                codes.push_back(hint.GetCode());
        }
        std::vector<int> codes;
    } m_notices;
    // Both windows are plain pointers: TearDown destroys the frame, and the page belongs to the
    // frame as its child.
    wxFrame* m_frame = nullptr;
    CKXLibStylePanel* m_page = nullptr;
};

TEST_F(StyleTest, StatePicturesAreCheckedBeforeTheyCount)
{
    CKXToggleCtrlBaseStyleDlg dialog(m_frame, wxID_ANY, "Add New Style");
    dialog.SetupForAdd(m_doc.get(), 1, nullptr);
    CKXToggleCtrlStylePanel* panel = dialog.GetStatePanel();
    EXPECT_EQ(panel->GetStateList()->GetItemCount(), 6);
    // The brackets hold the picture's size and stay empty while the state has none.
    EXPECT_EQ(panel->GetStateList()->GetItemText(3), "Hover Unchecked\n()");

    // States 0 to 4 get a picture and state 5 does not. The panel then has new images but still
    // cannot build a sprite, as there is no old sprite to fill the gap.
    for (int i = 0; i < 5; ++i)
        Choose(panel, i, Png("state" + std::to_string(i) + ".png", 20, 20));
    EXPECT_EQ(panel->GetSizeText(4), "(20x20)");
    EXPECT_TRUE(panel->HasNewImages());
    EXPECT_TRUE(panel->BuildSpriteBitmap().IsNull());
    EXPECT_EQ(m_ui->Texts().back(), "Please select images for all states.");

    // Neither a file that is no picture nor one over the cell limit replaces the state's picture.
    const fs::path text = m_dir / "notes.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the panel tries to read the file.
    std::ofstream(text) << "no picture";
    Choose(panel, 4, P(text));
    EXPECT_EQ(m_ui->Texts().back(), "Could not read image file.\nFile format may not be supported.");
    // Only the width is over the limit, by one pixel, so one side alone is enough to refuse the
    // picture.
    Choose(panel, 4, Png("huge.png", kxTOGGLE_MAX_CELL + 1, 2));
    EXPECT_TRUE(m_ui->Texts().back().StartsWith("The image is too large"));
    EXPECT_EQ(panel->GetStateImages()[4].GetWidth(), 20);

    // Different sizes are asked about; No keeps the pictures for another try.
    Choose(panel, 5, Png("wide.png", 24, 20));
    // The answers are used in order: the first build gets No and returns a null bitmap, the second
    // gets Yes. Five 20 x 20 pictures and one of 24 x 20 then make cells of 24 x 20 and a sprite
    // of 48 x 60.
    m_ui->answers = {wxNO, wxYES};
    EXPECT_TRUE(panel->BuildSpriteBitmap().IsNull());
    EXPECT_EQ(m_ui->Texts().back(), "State images do not have the same size.\nDo you want to continue?");
    const CKXGraphicsBitmap sprite = panel->BuildSpriteBitmap();
    EXPECT_EQ(sprite.GetWidth(), 48);
    EXPECT_EQ(sprite.GetHeight(), 60);

    // Without a selected state nothing is asked for.
    panel->GetStateList()->SetItemState(5, 0, wxLIST_STATE_SELECTED);
    // This chooser fails the test if it runs at all, which proves that the selection is checked
    // before a file is asked for.
    CKXToggleCtrlStylePanel::SetImageFileChooser([](wxWindow*) -> wxString {
        ADD_FAILURE() << "no file is asked for";
        return {};
    });
    wxCommandEvent click(wxEVT_BUTTON, panel->GetChangeStateButton()->GetId());
    panel->GetChangeStateButton()->ProcessWindowEvent(click);
    EXPECT_EQ(m_ui->Texts().back(), "Please select a state.");
}

TEST_F(StyleTest, ACheckBoxStyleAddedInTheProjectIsOneUndoStep)
{
    const size_t count = ProjectStyles().GetBaseStyles().size();
    CKXToggleCtrlBaseStyleDlg dialog(m_frame, wxID_ANY, "Add New Style");
    dialog.SetupForAdd(m_doc.get(), 1, nullptr);
    // The suggested number is the count of styles before adding, plus one: with three styles the
    // field would read "My Style 4".
    EXPECT_EQ(dialog.GetNameField()->GetValue(), wxString::Format("My Style %d", int(count + 1)));
    dialog.GetNameField()->SetValue("Ticks");
    // A negative index presses the button for the whole sprite, so no single states are needed.
    Choose(dialog.GetStatePanel(), -1, Png("sprite.png", 40, 60));
    ASSERT_TRUE(dialog.Store());

    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Add New Style");
    // The order matters: the picture is added first, because the style's fill refers to it.
    EXPECT_EQ(Codes(*LastCommand()), (std::vector<int>{4018, 4020}));
    CKXBaseStyle* style = dialog.GetStyle();
    ASSERT_EQ(ProjectStyles().GetBaseStyleById(style->GetId()), style);
    EXPECT_EQ(style->GetName(), "Ticks");
    EXPECT_EQ(style->GetType(), 1);
    auto* fill = dynamic_cast<CKXFillImageStyle*>(style->GetData().GetFill());
    ASSERT_NE(fill, nullptr);
    CKXResourceItemInfo* sprite = fill->GetImage();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetType(), kxRESOURCE_IMAGE);
    // The picture's subtype follows the style's type: 64 for type 1 here, 32 for type 2 in the
    // library test below.
    EXPECT_EQ(sprite->GetSubType(), 64);
    EXPECT_EQ(sprite->GetFormat(), "png");
    EXPECT_EQ(sprite->GetSize(), wxSize(40, 60));
    EXPECT_EQ(m_project->GetResourcesTable()->LoadItemImage(sprite).GetSize(), wxSize(40, 60));

    // One undo takes back both the style and its picture. They are flagged as deleted and not
    // freed, so the pointers can still be read.
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_TRUE(style->IsDeleted());
    EXPECT_TRUE(sprite->IsDeleted());
}

TEST_F(StyleTest, EditingAProjectToggleStyleRenamesItUndoably)
{
    auto* style = new CKXBaseStyle(2);
    style->SetName("Dots");
    // Added straight to the table and not through a command, so the history is still empty when
    // the dialog opens.
    ASSERT_TRUE(ProjectStyles().AddBaseStyle(style));
    const auto uuid = style->GetUuid();
    CKXToggleCtrlBaseStyleDlg dialog(m_frame, wxID_ANY, "Style Editor");
    dialog.SetupForEdit(m_doc.get(), style);
    // Unchanged: nothing recorded.
    ASSERT_TRUE(dialog.Store());
    // Store reports success for an unchanged style, so the dialog can close without leaving an
    // empty undo step.
    EXPECT_EQ(HistorySize(), 0u);
    dialog.GetNameField()->SetValue("Rings");
    ASSERT_TRUE(dialog.Store());
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Edit Style");
    EXPECT_EQ(Codes(*LastCommand()), std::vector<int>{8005});
    EXPECT_EQ(style->GetName(), "Rings");
    // Renaming also gives the style a new uuid. Undo has to bring back the old uuid together with
    // the old name.
    EXPECT_NE(style->GetUuid(), uuid);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(style->GetName(), "Dots");
    EXPECT_EQ(style->GetUuid(), uuid);
}

TEST_F(StyleTest, ALibraryToggleStyleIsStoredWithItsNotices)
{
    CKXToggleCtrlBaseStyleDlg dialog(m_frame, wxID_ANY, "Add New Style");
    // A null document makes the dialog work on the library. That is why the suggested name counts
    // the library's styles and the project's history stays empty.
    dialog.SetupForAdd(nullptr, 2, nullptr);
    EXPECT_EQ(dialog.GetNameField()->GetValue(),
              wxString::Format("My Style %d", int(LibraryStyles().GetBaseStyles().size() + 1)));
    Choose(dialog.GetStatePanel(), -1, Png("radio.png", 30, 45));
    ASSERT_TRUE(dialog.Store());
    CKXBaseStyle* style = dialog.GetStyle();
    // The id ranges used in these tests: presets lie below 2000, a user's library items from 2000
    // to 9999, and project items from 10000 up.
    EXPECT_GE(style->GetId(), 2000);
    EXPECT_LT(style->GetId(), 10000);
    auto* fill = dynamic_cast<CKXFillImageStyle*>(style->GetData().GetFill());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetImage()->GetSubType(), 32);
    EXPECT_EQ(m_notices.codes, (std::vector<int>{12001, 12003}));
    EXPECT_EQ(HistorySize(), 0u);

    // A preset is only shown: OK is off and nothing is stored.
    CKXBaseStyle* preset = nullptr;
    for (const auto& each : LibraryStyles().GetBaseStyles())
        if (each->GetId() < 2000 && !preset)
            preset = each.get();
    ASSERT_NE(preset, nullptr);
    CKXToggleCtrlBaseStyleDlg viewer(m_frame, wxID_ANY, "Style Editor");
    viewer.SetupForEdit(nullptr, preset);
    EXPECT_FALSE(viewer.GetOKButton()->IsEnabled());
    EXPECT_FALSE(viewer.GetNameField()->IsEnabled());
}

TEST_F(StyleTest, AStyleTheTableRefusesKeepsTheDialogOpenAndDropsItsPicture)
{
    CKXToggleCtrlBaseStyleDlg dialog(m_frame, wxID_ANY, "Add New Style");
    dialog.SetupForAdd(nullptr, 1, nullptr);
    Choose(dialog.GetStatePanel(), -1, Png("sprite.png", 40, 60));
    // Without its table the library cannot take the style's row.
    ASSERT_NE(KXTemplateManager::Get()->GetResourcesTable()->GetDatabase()->Execute("DROP TABLE [basestyles];"),
              -1000);
    // Counted before Store, so the check below can show that the picture was really added and then
    // flagged, not skipped.
    const size_t pictures = KXTemplateManager::Get()->GetResourcesTable()->GetItems().size();
    EXPECT_FALSE(dialog.Store());
    EXPECT_EQ(m_ui->Texts().back(), "The style could not be stored.");
    // Observers hear nothing of the failed attempt, not even of the picture that was added for a
    // moment.
    EXPECT_TRUE(m_notices.codes.empty());
    // The picture stored for it is flagged deleted again.
    const auto& items = KXTemplateManager::Get()->GetResourcesTable()->GetItems();
    ASSERT_EQ(items.size(), pictures + 1);
    // The entries are ordered by key, so the last one is the newly added picture. The size check
    // above makes sure there is one.
    EXPECT_TRUE(items.rbegin()->second->IsDeleted());
}

TEST_F(StyleTest, CloningAndCopyingKeepOrRenewTheUuid)
{
    CKXResourceItemInfo* picture = LibraryPicture("pattern");
    auto* library = new CKXBaseStyle(0);
    library->SetName("Patterned");
    library->SetFill(FillOf(picture));
    // Added directly to the table, which sends no notice, so the codes checked below come from the
    // clone alone.
    ASSERT_TRUE(LibraryStyles().AddBaseStyle(library));
    m_page->SetShownSource(kxLIB_SOURCE_LIBRARY, true);

    // "Clone Style" in the library: a new style with a new uuid, announced.
    m_page->CopyToLibrary({library});
    const CKXBaseStyle* clone = LibraryStyles().GetBaseStyles().back().get();
    ASSERT_NE(clone, library);
    EXPECT_EQ(clone->GetName(), "Patterned");
    EXPECT_NE(clone->GetUuid(), library->GetUuid());
    EXPECT_GE(clone->GetId(), 2000);
    EXPECT_EQ(m_notices.codes, (std::vector<int>{12001, 12003}));
    // The page selects the clone once it is listed, which needs the library to be the source
    // shown.
    EXPECT_EQ(m_page->GetStyleThumbnails()->GetSelectedStyle(), clone);

    // "Copy to Project": same uuid, a project id, its picture brought in first, one step.
    m_page->CopyToProject({library});
    // A size of one also shows that cloning in the library left no step in the project's history.
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Add New Style");
    EXPECT_EQ(Codes(*LastCommand()), (std::vector<int>{4018, 4020}));
    // The library style's own uuid finds the copy in the project, since copying keeps it, unlike
    // cloning.
    CKXBaseStyle* copy = ProjectStyles().GetBaseStyleByUuid(library->GetUuid());
    ASSERT_NE(copy, nullptr);
    EXPECT_GE(copy->GetId(), 10000);
    auto* fill = dynamic_cast<CKXFillImageStyle*>(copy->GetData().GetFill());
    ASSERT_NE(fill, nullptr);
    // The copied fill points at a picture of the project, told apart by its id and matched to the
    // library's picture by uuid.
    EXPECT_GE(fill->GetImage()->GetId(), 10000);
    EXPECT_EQ(fill->GetImage()->GetUuid(), picture->GetUuid());

    // Deleting the library's style later leaves the project's own copy whole.
    m_page->DeleteStyles({library});
    EXPECT_TRUE(library->IsDeleted());
    EXPECT_FALSE(copy->IsDeleted());
    EXPECT_EQ(fill->GetImage()->GetId() >= 10000, true);
}

TEST_F(StyleTest, EditingAProjectStyleIsOneStepOfEachPart)
{
    auto* style = new CKXBaseStyle(0);
    style->SetName("Plain");
    ASSERT_TRUE(ProjectStyles().AddBaseStyle(style));
    const auto uuid = style->GetUuid();
    // The edited values travel in a separate style object, which is moved into the call below and
    // must not be used afterwards.
    auto edited = std::make_unique<CKXBaseStyle>(0);
    edited->SetName("Framed");
    edited->SetLine(std::make_unique<CKXLineSolidStyle>());
    edited->SetFill(FillOf(LibraryPicture("paper")));
    edited->SetText(std::make_unique<CKXTextStyle>());
    ASSERT_TRUE(m_page->StoreEditedStyle(style, std::move(edited)));
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Edit Style");
    // Code 4018 brings the library picture into the project and so comes before the steps that
    // follow it. The last code, 8005, is the one a plain rename records. The six steps share one
    // command, so a single undo reverts them.
    EXPECT_EQ(Codes(*LastCommand()), (std::vector<int>{8002, 4018, 8001, 8003, 8004, 8005}));
    EXPECT_EQ(style->GetName(), "Framed");
    auto* fill = dynamic_cast<CKXFillImageStyle*>(style->GetData().GetFill());
    ASSERT_NE(fill, nullptr);
    EXPECT_GE(fill->GetImage()->GetId(), 10000);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(style->GetName(), "Plain");
    EXPECT_EQ(style->GetUuid(), uuid);
    // The style had no fill before the edit, so undo must restore null and not leave an empty fill
    // behind.
    EXPECT_EQ(style->GetData().GetFill(), nullptr);
}

// The page's Style Editor command: an ordinary style's dialog stands in the middle of the
// screen, not over the page; a toggle style's state panel keeps room for its six cells.
TEST_F(StyleTest, StyleEditorsOpenCentredWithRoomForTheirPages)
{
    auto* plain = new CKXBaseStyle(0);
    plain->SetName("Plain");
    ASSERT_TRUE(ProjectStyles().AddBaseStyle(plain));
    auto* dots = new CKXBaseStyle(1);
    dots->SetName("Dots");
    ASSERT_TRUE(ProjectStyles().AddBaseStyle(dots));
    // A small frame in the corner makes the two placements easy to tell apart: a dialog centred
    // over it would have its middle near (150, 100).
    m_frame->SetSize(0, 0, 300, 200);
    m_frame->Show();
    CKXStyleThumbnailCtrl* grid = m_page->GetStyleThumbnails();
    grid->SetSourceFilter(kxLIB_SOURCE_PROJECT, false);
    grid->SetTypeFilter(0xFFFF, true);

    wxRect placed;
    wxSize panelSize;
    long panelBorder = 0;
    // This stands in for the modal loop, which would wait for a user. It measures the dialog while
    // it exists, copies the values out, and answers Cancel so that no style is changed.
    CKXLibStylePanel::SetModalRunner([&](wxDialog& dialog) {
        placed = dialog.GetScreenRect();
        // Only the toggle dialog has a state panel, so opening the ordinary editor leaves these
        // two values untouched.
        if (auto* toggle = dynamic_cast<CKXToggleCtrlBaseStyleDlg*>(&dialog)) {
            panelSize = toggle->GetStatePanel()->GetEffectiveMinSize();
            panelBorder = toggle->GetStatePanel()->GetWindowStyleFlag() & wxBORDER_MASK;
        }
        return int(wxID_CANCEL);
    });
    const auto editStyle = [&](CKXBaseStyle* style) {
        // Clearing the selection first leaves exactly one style selected for the command to act
        // on.
        grid->DeselectAll();
        grid->SelectStyle(style);
        // A failed ASSERT leaves only this lambda and not the test. The check on the placed
        // rectangle then reports that no editor opened.
        ASSERT_EQ(grid->GetSelectedStyle(), style);
        wxCommandEvent menu(wxEVT_MENU, kxLIBSTYLE_PROPERTIES);
        menu.SetEventObject(m_page);
        m_page->ProcessWindowEvent(menu);
    };

    editStyle(plain);
    ASSERT_FALSE(placed.IsEmpty()) << "no Style Editor opened";
    const wxRect screen = wxDisplay(m_frame).GetClientArea();
    const wxPoint middle = placed.GetPosition() + wxPoint(placed.width / 2, placed.height / 2);
    const wxPoint screenMiddle = screen.GetPosition() + wxPoint(screen.width / 2, screen.height / 2);
    // Halving odd sizes rounds down, so the two middles may differ by one pixel.
    EXPECT_LE(std::abs(middle.x - screenMiddle.x), 1) << middle.x << " vs " << screenMiddle.x;
    EXPECT_LE(std::abs(middle.y - screenMiddle.y), 1) << middle.y << " vs " << screenMiddle.y;

    editStyle(dots);
    EXPECT_GE(panelSize.x, 400);
    EXPECT_GE(panelSize.y, 341);
    EXPECT_EQ(panelBorder, long(wxBORDER_THEME));
}

TEST_F(StyleTest, DeletingSaysWhyPresetsAndUsedStylesStay)
{
    CKXBaseStyle* preset = LibraryStyles().GetBaseStyles().front().get();
    ASSERT_LT(preset->GetId(), 2000);
    auto* used = new CKXBaseStyle(0);
    auto* unused = new CKXBaseStyle(0);
    ASSERT_TRUE(LibraryStyles().AddBaseStyle(used));
    ASSERT_TRUE(LibraryStyles().AddBaseStyle(unused));
    // A use count above zero is what keeps this style from being deleted. The call near the end of
    // the library part releases it again.
    used->AddUse();
    m_page->SetShownSource(kxLIB_SOURCE_LIBRARY, true);
    // One call mixes the three cases: the unused style goes while the other two stay, so one
    // refusal does not stop the rest. Only one notice follows, and both reasons arrive in a single
    // message, one per line.
    m_page->DeleteStyles({preset, used, unused});
    EXPECT_TRUE(unused->IsDeleted());
    EXPECT_FALSE(used->IsDeleted());
    EXPECT_FALSE(preset->IsDeleted());
    EXPECT_EQ(m_notices.codes, std::vector<int>{12004});
    EXPECT_EQ(m_ui->Texts().back(), "Preset library item is not removable.\nCan not delete an item that is in use.");
    used->ReleaseUse();

    // In the project: one undoable "Delete Style".
    auto* mine = new CKXBaseStyle(0);
    ASSERT_TRUE(ProjectStyles().AddBaseStyle(mine));
    m_page->SetShownSource(kxLIB_SOURCE_PROJECT, true);
    m_page->DeleteStyles({mine});
    EXPECT_EQ(LastCommand()->GetName(), "Delete Style");
    EXPECT_TRUE(mine->IsDeleted());
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_FALSE(mine->IsDeleted());
    // Undo also selects the restored style in the grid again.
    EXPECT_EQ(m_page->GetStyleThumbnails()->GetSelectedStyle(), mine);
}

TEST_F(StyleTest, TheGridListsTheMaskedTypesButNeverDropDowns)
{
    std::vector<CKXBaseStyle*> mine;
    // One style of each type, in order, so that mine[n] has type n.
    for (int type : {0, 1, 2, 3}) {
        mine.push_back(new CKXBaseStyle(type));
        mine.back()->SetName(wxString::Format("Type %d", type));
        ASSERT_TRUE(ProjectStyles().AddBaseStyle(mine.back()));
    }
    CKXStyleThumbnailCtrl* grid = m_page->GetStyleThumbnails();
    grid->SetSourceFilter(kxLIB_SOURCE_PROJECT, false);
    const auto listedTypes = [&] {
        std::vector<int> types;
        // Position 0 yields null, and the project may hold styles of its own. Both are skipped
        // because only styles made by this test are counted.
        for (int i = 0; i < grid->GetCount(); ++i)
            if (std::find(mine.begin(), mine.end(), grid->GetStyleAt(i)) != mine.end())
                types.push_back(grid->GetStyleAt(i)->GetType());
        return types;
    };
    // Bit n of the mask stands for type n: mask 4 is 1 << 2 and lists type 2. Mask 8 is the bit of
    // type 3 and still lists nothing, and 0xFFFF leaves type 3 out as well.
    const struct
    {
        int mask;
        std::vector<int> types;
    } cases[] = {{0xFFFF, {0, 1, 2}}, {1, {0}}, {2, {1}}, {4, {2}}, {8, {}}};
    for (const auto& c : cases) {
        grid->SetTypeFilter(c.mask, true);
        EXPECT_EQ(listedTypes(), c.types) << c.mask;
        EXPECT_EQ(grid->GetStyleAt(0), nullptr) << "the None item leads";
    }
    // Selecting null picks the None item at position 0. GetSelectedStyle returns null for it, so
    // GetSelections is needed to see that something is selected.
    grid->SelectStyle(nullptr);
    EXPECT_EQ(grid->GetSelections(), std::vector<int>{0});
    EXPECT_EQ(grid->GetSelectedStyle(), nullptr);
    // A project style's text adds its use count on a second line, while the library style's text
    // is its name alone.
    EXPECT_EQ(CKXStyleThumbnailCtrl::GetInfo(*mine[0]), "Type 0\nUsing: 0");
    EXPECT_EQ(CKXStyleThumbnailCtrl::GetInfo(*LibraryStyles().GetBaseStyles().front()),
              LibraryStyles().GetBaseStyles().front()->GetName());
}

} // namespace
