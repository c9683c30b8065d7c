// The Resources pane and Slide > "Slides From Images" on real project windows, driven with the
// mouse through xdotool under Xvfb.
#include <filesystem>
#include <memory>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>

#include "canvas/scene/kxslidecanvas.h"
#include "editors/library/kximagethumbnailctrl.h"
#include "editors/library/kxinsertimagespanel.h"
#include "editors/library/kxlibimagepanel.h"
#include "editors/library/kxlibrarypanel.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"

namespace {

class LibraryPane : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        m_doc = Open(MakeProject("library.lwproj", "ABC"));
        ASSERT_NE(m_doc, nullptr);
        m_project = m_doc->GetProject();
        Idle();
    }
    void TearDown() override
    {
        CKXInsertImagesPanel::SetFileChooser({});
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }
    wxString Png(const std::string& name, int width, int height) const
    {
        const std::filesystem::path path = m_dir / name;
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 30, 120, 200);
        EXPECT_TRUE(image.SaveFile(kxtest::P(path), wxBITMAP_TYPE_PNG));
        return kxtest::P(path);
    }
    static wxPoint Centre(wxWindow* window, const wxRect& rect)
    {
        return window->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    }
    static std::vector<std::string> Xy(const wxPoint& p) { return {std::to_string(p.x), std::to_string(p.y)}; }

    size_t History() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }

    CKestrixDoc* m_doc = nullptr;
    CKXProject* m_project = nullptr;
};

TEST_F(LibraryPane, HoldsTheLibraryAndADraggedImageBecomesOneObject)
{
    CKXChildFrame* frame = FrameOf(m_doc);
    if (!frame->IsLibraryPanelShown())
        Command(16028);
    ASSERT_TRUE(frame->IsLibraryPanelShown());
    auto* library = dynamic_cast<CKXLibraryPanel*>(frame->GetLibraryPanel());
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->GetPageCount(), 3u);
    EXPECT_EQ(library->GetPageText(0), "Images");
    EXPECT_EQ(library->GetPageText(1), "Audio & Video");
    EXPECT_EQ(library->GetPageText(2), "Styles");
    library->SetSelection(0);

    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
    item->SetName("logo");
    item->SetSize(60, 40);
    ASSERT_TRUE(m_project->GetResourcesTable()->AddItem(item, Png("logo.png", 60, 40), false));
    auto* page = dynamic_cast<CKXLibImagePanel*>(library->GetLibraryPage(0));
    ASSERT_NE(page, nullptr);
    page->Refill();
    Idle();
    CKXImageThumbnailCtrl* images = page->GetImageThumbnails();
    ASSERT_EQ(images->GetCount(), 1);
    wxRect cell;
    ASSERT_TRUE(images->GetItemRect(0, cell, true));

    CKXSlide* slide = m_project->GetCurrentSlide();
    const size_t before = slide->GetControls().size();
    wxWindow* canvas = FrameOf(m_doc)->GetSlideCanvas();
    const wxPoint from = Centre(images, cell);
    const wxPoint to = Centre(canvas, wxRect(canvas->GetClientSize()));
    std::vector<std::string> args{"mousemove"};
    for (const std::string& s : Xy(from))
        args.push_back(s);
    for (const char* s : {"mousedown", "1", "sleep", "0.3", "mousemove_relative", "--", "15", "15", "sleep", "0.3",
                          "mousemove"})
        args.push_back(s);
    for (const std::string& s : Xy(to))
        args.push_back(s);
    for (const char* s : {"sleep", "0.3", "mousemove_relative", "--", "5", "5", "sleep", "0.3", "mouseup", "1"})
        args.push_back(s);
    ASSERT_TRUE(kxtest::RunXdotoolPumping(args));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return slide->GetControls().size() == before + 1; }));
    EXPECT_EQ(History(), 1u);
    EXPECT_EQ(slide->GetControls().back()->GetKind(), kxCONTROL_IMAGE);
}

TEST_F(LibraryPane, SlidesFromImagesInsertsAfterTheCurrentSlideInOneStep)
{
    const wxArrayString pngs{3, std::array<wxString, 3>{Png("one.png", 40, 30), Png("two.png", 50, 30),
                                                         Png("three.png", 60, 30)}
                                    .data()};
    CKXInsertImagesPanel::SetFileChooser([pngs](wxWindow*) { return pngs; });
    Command(19358, 0);
    ASSERT_EQ(m_project->GetCurrentSlideIndex(), 0);

    // The dialog is modal: the mouse works it from a second process while the menu command runs.
    std::unique_ptr<kxtest::ChildProcess> clicks;
    wxTheApp->CallAfter([&] {
        CKXInsImageSlideDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CKXInsImageSlideDialog*>(window))
                dialog = found;
        ASSERT_NE(dialog, nullptr);
        wxWindow* add = nullptr;
        for (wxWindow* child : dialog->GetPanel()->GetChildren())
            if (child->GetToolTipText() == "Add images from file")
                add = child;
        ASSERT_NE(add, nullptr);
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        std::vector<std::string> argv{"/usr/bin/xdotool", "mousemove"};
        for (const std::string& s : Xy(Centre(add, wxRect(add->GetClientSize()))))
            argv.push_back(s);
        for (const char* s : {"click", "1", "sleep", "1", "mousemove"})
            argv.push_back(s);
        for (const std::string& s : Xy(Centre(ok, wxRect(ok->GetClientSize()))))
            argv.push_back(s);
        argv.push_back("click");
        argv.push_back("1");
        clicks = std::make_unique<kxtest::ChildProcess>(argv);
    });
    Command(16055);
    ASSERT_TRUE(clicks);
    EXPECT_EQ(clicks->Wait(std::chrono::seconds(30)), 0);

    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "one", "two", "three", "B", "C"}));
    EXPECT_EQ(History(), 1u);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B", "C"}));
}

} // namespace
