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
#include "editors/library/kxselectlibimagedialog.h"
#include "editors/propgrid/kxpropgridentries.h"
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

TEST_F(LibraryPane, HoldsTheLibraryNotebookFollowingTheDocument)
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

    // The image page follows the window's document: a project image shows up after a change.
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
    item->SetName("logo");
    item->SetSize(60, 40);
    ASSERT_TRUE(m_project->GetResourcesTable()->AddItem(item, Png("logo.png", 60, 40), false));
    auto* page = dynamic_cast<CKXLibImagePanel*>(library->GetLibraryPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDocument(), m_doc);
    const CKXUpdateViewInfo refresh(kxHINT_REFRESH, nullptr, nullptr, false);
    m_doc->UpdateViews(refresh);
    CKXImageThumbnailCtrl* images = page->GetImageThumbnails();
    ASSERT_EQ(images->GetCount(), 1);
    EXPECT_EQ(images->GetResourceAt(0), item);
}

TEST_F(LibraryPane, SlidesFromImagesInsertsAfterTheCurrentSlideInOneStep)
{
    const wxArrayString pngs{3, std::array<wxString, 3>{Png("one.png", 40, 30), Png("two.png", 50, 30),
                                                         Png("three.png", 60, 30)}
                                    .data()};
    CKXInsertImagesPanel::SetFileChooser([pngs](wxWindow*) { return pngs; });
    Command(19358, 0);
    ASSERT_EQ(m_project->GetCurrentSlideIndex(), 0);

    // The dialog is modal: the script's steps run inside its loop, the mouse from xdotool.
    const auto dialog = [] {
        CKXInsImageSlideDialog* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CKXInsImageSlideDialog*>(window))
                found = d;
        return found;
    };
    const auto addButton = [&]() -> wxWindow* {
        if (dialog())
            for (wxWindow* child : dialog()->GetPanel()->GetChildren())
                if (child->GetToolTipText() == "Add images from file")
                    return child;
        return nullptr;
    };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(addButton), [&](kxtest::UiScript& s) { s.Click(addButton()); });
    script.Then([&] { return dialog()->GetPanel()->GetImageCount() == 3u; },
                [&](kxtest::UiScript& s) { s.Click(dialog()->FindWindow(wxID_OK)); });
    Command(16055);
    EXPECT_TRUE(script.Done());

    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "one", "two", "three", "B", "C"}));
    EXPECT_EQ(History(), 1u);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(LibraryPane, ImagePickerTakesADoubleClickedThumbnail)
{
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
    item->SetName("logo");
    item->SetSize(60, 40);
    ASSERT_TRUE(m_project->GetResourcesTable()->AddItem(item, Png("logo.png", 60, 40), false));

    const auto images = [] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibImageDialog*>(window))
                return kxGetPickerThumbnailCtrl(dialog);
        return static_cast<CKXImageThumbnailCtrl*>(nullptr);
    };
    const auto cell = [&] {
        wxRect rect;
        if (images() && images()->GetCount() == 2 && images()->GetItemRect(1, rect, true))
            return wxRect(images()->ClientToScreen(rect.GetTopLeft()), rect.GetSize());
        return wxRect();
    };
    // The none item and the project's image; the cell is clicked once it stays in place.
    auto last = std::make_shared<wxRect>();
    kxtest::UiScript script;
    script.Then([&, last] {
        const wxRect now = cell();
        const bool ready = !now.IsEmpty() && images()->IsShownOnScreen() && now == *last;
        *last = now;
        return ready;
    },
                [&](kxtest::UiScript& s) { s.Click(cell(), 2); });
    KXPickerRequest request;
    request.parent = FrameOf(m_doc);
    request.document = m_doc;
    request.valueType = "kx_vt_image_resource";
    request.title = "Select an image...";
    const KXPickerAnswer answer = KXPropGridEntries::Get().pickLibraryItem(request);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(answer.confirmed);
    EXPECT_EQ(answer.item, item);
}

} // namespace
