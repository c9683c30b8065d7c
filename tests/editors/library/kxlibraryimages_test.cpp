// The image page's import, delete and insert commands, and the insert-images panel, on real
// project files and a copy of the shipped library.
#include <gtest/gtest.h>

#include <fstream>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "commands/kxprojectcmdaction.h"
#include "editors/library/kximagethumbnailctrl.h"
#include "editors/library/kxinsertimagespanel.h"
#include "editors/library/kxlibimagepanel.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxselectlibimagedialog.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "core/kxsqlitedb.h"
#include "model/resources/kxresourcestable.h"
#include "tests/editors/library/librarytestutil.h"
#include "tests/media/mediatestutil.h"

using namespace kxtest;
namespace fs = std::filesystem;

namespace {

// Runs pictures through the image page and the insert-images panel into a real project, then
// checks commands, slides, resource items and messages. ImagePageTest registers the page as a
// document observer, so a submitted command reloads its list without further calls.
// LibraryDeleteTest adds an open library on top of that, while InsertImagesTest works without the
// page and fixes the slide size its expected rectangles depend on. File choosers and modal dialogs
// are answered by the tests: a chooser is installed before the click and cleared after it, and a
// script is queued before the modal call blocks.
class ImagePageTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since m_doc is needed below.
        LibraryTest::SetUp();
        // Image handlers belong to the whole process, so a second test must not add this one
        // again. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_CUR))
            wxImage::AddHandler(new wxCURHandler);
        m_frame = new wxFrame(nullptr, wxID_ANY, "images");
        m_page = new CKXLibImagePanel(m_frame);
        m_doc->AddObserver(m_page);
    }
    void TearDown() override
    {
        // The page is a child of the frame, so it must leave the document's observers before the
        // frame takes it down.
        m_doc->RemoveObserver(m_page);
        m_frame->Destroy();
        LibraryTest::TearDown();
    }

    std::vector<CKXResourceItemInfo*> Listed() const
    {
        std::vector<CKXResourceItemInfo*> items;
        CKXImageThumbnailCtrl* list = m_page->GetImageThumbnails();
        // Entries without a resource are passed over, so the result can be shorter than
        // GetCount().
        for (int i = 0; i < list->GetCount(); ++i)
            if (CKXResourceItemInfo* item = list->GetResourceAt(i))
                items.push_back(item);
        return items;
    }

    wxFrame* m_frame = nullptr;
    CKXLibImagePanel* m_page = nullptr;
};

TEST_F(ImagePageTest, ImportIsOneCommandAndNamesWhatCouldNotBeRead)
{
    const fs::path text = m_dir / "notes.txt";
    std::ofstream(text) << "not a picture";
    // wxArrayString copies the strings, so the temporary array need only last until the end of
    // this statement.
    const wxArrayString paths{4, std::array<wxString, 4>{Png("a.png", 10, 10), Png("b.png", 20, 10), P(text),
                                                          Png("c.png", 30, 10)}
                                     .data()};
    m_page->ImportImages(paths);

    ASSERT_EQ(HistorySize(), 1u);
    KXCommand* command = LastCommand();
    EXPECT_EQ(command->GetName(), "Import Image");
    // The three readable files share a single action with one parameter each. The text file adds
    // nothing to it and does not stop the files after it.
    ASSERT_EQ(Codes(*command), std::vector<int>{kxPROJECT_CMD_ADD_RESOURCES});
    const KXCommandAction& added = *command->GetActions().front();
    ASSERT_EQ(added.GetParamCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        CKXResourceItemInfo* item = added.GetParam(i)->GetResourceItem();
        EXPECT_EQ(item->GetType(), kxRESOURCE_IMAGE);
        EXPECT_EQ(item->GetSubType(), 0x10);
    }
    // Failures are gathered into one message for the whole import.
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_TRUE(m_ui->messages[0].text.StartsWith("Could not import 1 file(s)."));
    EXPECT_TRUE(m_ui->messages[0].text.Contains("notes.txt"));
    // The command's closing notice reloaded the page, the first new image selected.
    EXPECT_EQ(Listed().size(), 3u);
    EXPECT_EQ(m_page->GetImageThumbnails()->GetSelectedResource(), added.GetParam(0)->GetResourceItem());
}

TEST_F(ImagePageTest, CursorWithHotSpotIsListedOnlyWithTheCursorFilter)
{
    wxImage cursor(16, 16);
    // The hot spot travels as image options: the handler writes 3 and 5 into the file, and the
    // import has to read them back from it.
    cursor.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 3);
    cursor.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 5);
    const wxString path = P(m_dir / "arrow.cur");
    ASSERT_TRUE(cursor.SaveFile(path, wxBITMAP_TYPE_CUR));
    m_page->ImportImages(wxArrayString(1, &path));

    const KXCommandAction& added = *LastCommand()->GetActions().front();
    CKXResourceItemInfo* item = added.GetParam(0)->GetResourceItem();
    EXPECT_EQ(item->GetSubType(), 0x1800);
    int x = 0, y = 0;
    item->GetHotspot(x, y);
    EXPECT_EQ(wxPoint(x, y), wxPoint(3, 5));
    // The item is in the project but hidden, because cursors are not listed until the menu command
    // switches them on.
    EXPECT_TRUE(Listed().empty());
    wxCommandEvent toggle(wxEVT_MENU, kxLIBIMG_SHOW_CURSORS);
    m_page->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_EQ(Listed(), std::vector<CKXResourceItemInfo*>{item});
}

TEST_F(ImagePageTest, InsertAsImagesCutsToTheSlideAndSteps)
{
    m_page->ImportImages(wxArrayString{2, std::array<wxString, 2>{Png("w1.png", 2000, 100), Png("w2.png", 2000, 100)}.data()});
    std::vector<CKXResourceItemInfo*> images;
    // The items are taken from the import command now, as InsertAsImages() makes a newer last
    // command.
    for (const auto& param : LastCommand()->GetActions().front()->GetParams())
        images.push_back(param->GetResourceItem());
    CKXSlide* slide = m_project->GetCurrentSlide();
    ASSERT_NE(slide, nullptr);
    const size_t before = slide->GetControls().size();
    m_page->InsertAsImages(images);
    EXPECT_EQ(LastCommand()->GetName(), "Insert Image");
    ASSERT_EQ(slide->GetControls().size(), before + 2);
    // The width is cut from 2000 to 800 while the height stays 100, so the picture is not scaled
    // in proportion, which would give 800 x 40. The second control keeps that size and moves by 10
    // in both directions.
    EXPECT_EQ(slide->GetControls()[before]->GetRect(), wxRect(0, 0, 800, 100));
    EXPECT_EQ(slide->GetControls()[before + 1]->GetRect(), wxRect(10, 10, 800, 100));
}

TEST(SlideBackgroundFit, KeepsSmallImagesAndScalesLargeOnes)
{
    // The scale is the smaller of the two ratios and never above 1, and the result is centred. For
    // 1600 x 300 it is 800 / 1600 = 0.5, giving 800 x 150 at y = (600 - 150) / 2 = 225. For 300 x
    // 1200 the height decides: 600 / 1200 = 0.5, giving 150 x 600 at x = 325. The 400 x 300
    // picture keeps its size.
    const std::pair<wxSize, wxRect> cases[] = {
        {{1600, 1200}, {0, 0, 800, 600}},
        {{400, 300}, {200, 150, 400, 300}},
        {{1600, 300}, {0, 225, 800, 150}},
        {{300, 1200}, {325, 0, 150, 600}},
    };
    for (const auto& [image, rect] : cases)
        EXPECT_EQ(kxFitSlideBackground(image, wxSize(800, 600)), rect) << image.x << "x" << image.y;
}

TEST(ImageExportPath, StaysDirectlyInTheFolder)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.Path().string());
    EXPECT_EQ(kxImageExportPath(folder, "logo", "jpg"), folder + "/logo.jpg");
    // Each slash becomes an underscore. The dots may stay, because without separators they are
    // only part of a file name.
    EXPECT_EQ(kxImageExportPath(folder, "../../etc/passwd", "png"), folder + "/.._.._etc_passwd.png");
    // A name that is nothing but "." or ".." would mean a folder, so "image" takes its place.
    EXPECT_EQ(kxImageExportPath(folder, "..", "png"), folder + "/image.png");
    EXPECT_EQ(kxImageExportPath(folder, ".", "png"), folder + "/image.png");
    // The string is joined from pieces because a literal would end at the zero character. The zero
    // and the slash each become an underscore.
    EXPECT_EQ(kxImageExportPath(folder, wxString("a") + wxUniChar(0) + "/b", "png"), folder + "/a__b.png");
    // A format with a slash in it, or one that is too long, is replaced by png.
    EXPECT_EQ(kxImageExportPath(folder, "a", "p/ng"), folder + "/a.png");
    EXPECT_EQ(kxImageExportPath(folder, "a", "toolongformat"), folder + "/a.png");
    // The folder must exist already; otherwise no path is returned.
    EXPECT_EQ(kxImageExportPath(folder + "/missing", "a", "png"), wxString());
}

class LibraryDeleteTest : public ImagePageTest
{
protected:
    void SetUp() override
    {
        ImagePageTest::SetUp();
        const fs::path library = m_dir / "library.lwlib";
        // The tests delete and add items, so they work on a copy and the shipped library stays as
        // it is.
        fs::copy_file(ProgramDir() / "Pellora.lwlib", library);
        ASSERT_TRUE(KXTemplateManager::Get()->Open(P(library), wxString()));
    }
    void TearDown() override
    {
        // The template manager is shared by all tests, so the library opened here must not stay
        // open for the next one.
        KXTemplateManager::Get()->Close();
        ImagePageTest::TearDown();
    }
};

TEST_F(LibraryDeleteTest, PresetsStayAndOnlyTheUserImageGoes)
{
    CKXResourcesTableMan* table = KXTemplateManager::Get()->GetResourcesTable();
    CKXResourceItemInfo* preset = nullptr;
    for (const auto& [id, item] : table->GetItems())
        if (id >= 1 && id < 2000 && !preset)
            preset = item.get();
    ASSERT_NE(preset, nullptr);
    auto* user = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
    user->SetName("user");
    user->SetFormat("png");
    ASSERT_TRUE(table->AddItem(user, Png("user.png", 8, 8), false));
    ASSERT_GE(user->GetId(), 2000);

    struct Listener : KXDocObserver
    {
        void SetDocument(KXCommandDocument*) override {}
        void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
        {
            // Stores how many items each removal notice carries, so both the number of notices and
            // their contents can be checked.
            if (hint.GetCode() == kxLIBRARY_RESOURCES_REMOVED)
                removed.push_back(hint.GetParams()->size());
        }
        std::vector<size_t> removed;
    } listener;
    KXLibraryManager::Get()->AddObserver(&listener);
    // DeleteImages() must act on the library here, not on the project.
    m_page->SetSourceMode(kxLIB_SOURCE_LIBRARY);
    m_page->DeleteImages({preset, user});
    // listener is a local object and must be unregistered before it goes out of scope.
    KXLibraryManager::Get()->RemoveObserver(&listener);

    EXPECT_TRUE(user->IsDeleted());
    EXPECT_FALSE(preset->IsDeleted());
    // One notice with one item: the preset is refused without blocking the deletion of the user's
    // image and is not reported as removed.
    EXPECT_EQ(listener.removed, std::vector<size_t>{1});
    // Deleting from the library makes no command, so Undo cannot bring the image back.
    EXPECT_EQ(HistorySize(), 0u);
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text, "Preset library item is not removable.");
}

class InsertImagesTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The expected positions in these tests are worked out from a 640 x 480 slide.
        m_project->SetSize(640, 480);
    }
};

TEST_F(InsertImagesTest, OneCommandAfterTheCurrentSlideUndoneAtOnce)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "insert");
    auto* panel = new CKXInsertImagesPanel(frame);
    const fs::path text = m_dir / "readme.txt";
    std::ofstream(text) << "text";
    panel->AddFiles(wxArrayString{4, std::array<wxString, 4>{Png("one.png", 100, 80), Png("big.png", 800, 600), P(text),
                                                              Png("three.png", 40, 40)}
                                         .data()});
    ASSERT_EQ(panel->GetImageCount(), 3u);
    EXPECT_EQ(panel->GetList()->GetItemText(1, 1), "800x600");
    // With the box off, each picture becomes the background of its slide; with it on, it becomes a
    // control.
    panel->GetAsObjectsCheck()->SetValue(false);

    CKXSlide* current = m_project->GetCurrentSlide();
    ASSERT_EQ(m_project->GetSlideIndex(current), 0);
    EXPECT_TRUE(panel->InsertImages(m_doc.get()));

    ASSERT_EQ(HistorySize(), 1u);
    KXCommand* command = LastCommand();
    EXPECT_EQ(command->GetName(), "Insert Image");
    // The third action, 4018, carries all three images. After it the pair 4015, 3021 comes once
    // for each picture.
    EXPECT_EQ(Codes(*command), (std::vector<int>{3021, 4024, 4018, 4015, 3021, 4015, 3021, 4015, 3021}));
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "one", "big", "three", "B"}));
    CKXSlide* big = m_project->GetSlide(2);
    // The larger picture is centred at full size, so its origin is negative: (640 - 800) / 2 = -80
    // and (480 - 600) / 2 = -60.
    EXPECT_EQ(big->GetBgImageRect(), wxRect(-80, -60, 800, 600));
    std::vector<CKXResourceItemInfo*> images;
    for (const auto& param : (*std::next(command->GetActions().begin(), 2))->GetParams())
        images.push_back(param->GetResourceItem());
    ASSERT_EQ(images.size(), 3u);

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B"}));
    // The items are only marked as deleted by Undo, so the pointers gathered above can still be
    // read.
    for (CKXResourceItemInfo* image : images)
        EXPECT_TRUE(image->IsDeleted());
    frame->Destroy();
}

TEST_F(InsertImagesTest, AsObjectsAndTurnedImages)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "insert");
    auto* panel = new CKXInsertImagesPanel(frame);
    panel->AddFiles(wxArrayString(1, Png("wide.png", 200, 100)));
    panel->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Lets queued events from the selection run first, because TransformCurrent() works on the
    // current picture.
    wxTheApp->ProcessPendingEvents();
    panel->TransformCurrent(CKXInsertImagesPanel::kRotateRight);
    EXPECT_EQ(panel->GetList()->GetItemText(0, 1), "100x200");
    panel->GetAsObjectsCheck()->SetValue(true);
    EXPECT_TRUE(panel->InsertImages(m_doc.get()));
    CKXSlide* slide = m_project->GetSlide(1);
    EXPECT_EQ(slide->GetBgImage(), nullptr);
    // There is no background picture, and the stored rectangle covers the whole slide.
    EXPECT_EQ(slide->GetStoredBgImageRect(), wxRect(0, 0, 640, 480));
    ASSERT_EQ(slide->GetControls().size(), 1u);
    // The turned size is what gets centred: (640 - 100) / 2 = 270 and (480 - 200) / 2 = 140.
    EXPECT_EQ(slide->GetControls()[0]->GetRect(), wxRect(270, 140, 100, 200));
    frame->Destroy();
}

TEST_F(InsertImagesTest, TheAddButtonLeavesTheListWithACurrentImageEvenWhenNothingIsChosen)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "insert");
    auto* panel = new CKXInsertImagesPanel(frame);
    panel->AddFiles(wxArrayString{2, std::array<wxString, 2>{Png("one.png", 40, 30), Png("two.png", 50, 30)}.data()});
    wxListCtrl* list = panel->GetList();
    // Clears the selection row by row, so that the selected row found at the end can only come
    // from the button.
    for (long row = 0; row < list->GetItemCount(); ++row)
        list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    wxWindow* add = nullptr;
    // The button is found by its tooltip, so changing that text breaks this search. If several
    // children matched, the last would be used.
    for (wxWindow* child : panel->GetChildren())
        add = child->GetToolTipText() == "Add images from file" ? child : add;
    ASSERT_NE(add, nullptr);
    // The author closes the file chooser without picking a file.
    CKXInsertImagesPanel::SetFileChooser([](wxWindow*) { return wxArrayString(); });
    wxCommandEvent click(wxEVT_BUTTON, add->GetId());
    click.SetEventObject(add);
    add->ProcessWindowEvent(click);
    // The chooser is static and would otherwise serve every later panel too.
    CKXInsertImagesPanel::SetFileChooser({});
    // Starting at -1 searches from the first row, which must have become the current one.
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    frame->Destroy();
}

// The add button reads each chosen picture whole: one whose header is fine but whose data is
// cut off is named in the log and left out then, not found unreadable at insert time; a
// picture added stays what goes in even when its file goes away.
TEST_F(InsertImagesTest, TheAddButtonReadsEachPictureWholeAndKeepsIt)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "insert");
    auto* panel = new CKXInsertImagesPanel(frame);
    const wxString whole = Png("whole.png", 60, 40);
    const wxString cut = Png("cut.png", 300, 200);
    // 120 bytes keep the PNG header with its size but not the full pixel data, so a check of the
    // header alone would accept this file.
    fs::resize_file(cut.utf8_string(), 120);
    wxWindow* add = nullptr;
    for (wxWindow* child : panel->GetChildren())
        add = child->GetToolTipText() == "Add images from file" ? child : add;
    ASSERT_NE(add, nullptr);
    {
        // The capture lasts only for this block, so it holds the messages of the click and nothing
        // later.
        mediatest::LogCapture log;
        CKXInsertImagesPanel::SetFileChooser([&](wxWindow*) {
            return wxArrayString{2, std::array<wxString, 2>{cut, whole}.data()};
        });
        wxCommandEvent click(wxEVT_BUTTON, add->GetId());
        click.SetEventObject(add);
        add->ProcessWindowEvent(click);
        CKXInsertImagesPanel::SetFileChooser({});
        std::vector<wxString> warnings;
        for (const auto& [level, text] : log.lines)
            if (level == wxLOG_Warning)
                warnings.push_back(text);
        // The comparison is exact: one warning for the cut file and none for the whole one.
        EXPECT_EQ(warnings, std::vector<wxString>{"Could not read image " + cut});
    }
    ASSERT_EQ(panel->GetImageCount(), 1u);
    // With the file gone, InsertImages() can succeed only from the picture kept in memory.
    ASSERT_TRUE(wxRemoveFile(whole));
    panel->GetAsObjectsCheck()->SetValue(false);
    EXPECT_TRUE(panel->InsertImages(m_doc.get()));
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "whole", "B"}));
    EXPECT_EQ(m_project->GetSlide(1)->GetBgImageRect().GetSize(), wxSize(60, 40));
    frame->Destroy();
}

// The dialog's OK, as the project view runs it: an image that cannot be stored stops the
// insertion, and what the command holds by then still goes into the history.
TEST_F(InsertImagesTest, AStoringFailureStillRecordsTheCommandBuiltSoFar)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "insert");
    auto* dialog = new CKXInsImageSlideDialog(m_doc.get(), frame, wxID_ANY, "Insert Images As Slides");
    dialog->GetPanel()->AddFiles(
        wxArrayString{2, std::array<wxString, 2>{Png("full.png", 40, 30), Png("kept.png", 50, 30)}.data()});
    ASSERT_EQ(dialog->GetPanel()->GetImageCount(), 2u);
    // The project file refuses the first picture's row, as a full disk would.
    m_project->GetDatabase()->Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON [resources] "
                                            "WHEN NEW.[name] = 'full' BEGIN SELECT RAISE(ABORT, 'full'); END;");

    // The trigger is temporary, so it lives in this database connection and is not saved in the
    // project. RAISE(ABORT) makes the insert fail with an error.
    EXPECT_FALSE(dialog->InsertImages());
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text, "Could not insert image to project!");
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Insert Image");
    // The command ends at 4018, where the images are stored. No 4015, 3021 pair follows, and so no
    // slide was added.
    EXPECT_EQ(Codes(*LastCommand()), (std::vector<int>{3021, 4024, 4018}));
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B"}));
    frame->Destroy();
}

// A cursor stop's picker opens on the library's page only for the library's own cursors, and
// lists the kind of cursor the stop shows.
TEST_F(ImagePageTest, TheCursorPickerOpensOnThePageAndKindOfTheStopsCursor)
{
    struct Case
    {
        int id; // 0: the stop has no picture of its own
        int subtype;
        int source, filter;
    };
    // Only an id in the preset range, 500 here, opens source 1; the others open source 2. The
    // filter is the cursor's own subtype, or kCursor when the stop has no picture.
    const Case cases[] = {
        {0, 0, 2, CKXImageThumbnailCtrl::kCursor},
        {500, 0x800, 1, 0x800},
        {5000, 0x1000, 2, 0x1000},
        {10001, 0x800, 2, 0x800},
    };
    // kxPickCursorImage() makes the dialog itself and blocks, so the script has to look for it
    // among the top-level windows.
    const auto picker = []() -> CKXSelectLibImageDialog* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibImageDialog*>(window); dialog && dialog->IsModal())
                return dialog;
        return nullptr;
    };
    for (const Case& c : cases) {
        // This item belongs to no table, so the test owns it. For id 0 the pointer stays null and
        // is passed on as such.
        std::unique_ptr<CKXResourceItemInfo> current;
        if (c.id) {
            current = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, c.subtype);
            current->SetId(c.id);
        }
        int source = -1, filter = -1;
        UiScript script;
        const auto cancel = [=]() -> wxWindow* { return picker() ? picker()->FindWindow(wxID_CANCEL) : nullptr; };
        // Queued before the call that blocks and run inside the dialog's own event loop. source
        // and filter are captured by reference and outlive that loop.
        script.Then(UiScript::Settled(cancel), [=, &source, &filter](UiScript&) {
            CKXImageThumbnailCtrl* list = kxGetPickerThumbnailCtrl(picker());
            source = list->GetSourceFilter();
            filter = list->GetSubtypeFilter();
            picker()->EndModal(wxID_CANCEL);
        });
        CKXResourceItemInfo* chosen = nullptr;
        EXPECT_FALSE(kxPickCursorImage(m_frame, m_doc.get(), current.get(), chosen)) << c.id;
        // A false result alone could also mean that no dialog ever opened; this shows that the
        // script did reach it.
        EXPECT_TRUE(script.Done()) << c.id;
        EXPECT_EQ(source, c.source) << c.id;
        EXPECT_EQ(filter, c.filter) << c.id;
    }
}

} // namespace
