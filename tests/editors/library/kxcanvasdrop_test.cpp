// What the slide canvas makes of dropped text, files and library items: one command a drop,
// a new slide when the project has none.
#include <gtest/gtest.h>

#include <fstream>

#include <wx/frame.h>

#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidecanvasdroptarget.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolimage.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/editors/library/librarytestutil.h"

using namespace kxtest;
namespace fs = std::filesystem;

namespace {

// The tests call the drop target's methods directly, as the toolkit would at the end of a drag,
// then look at the slide, the history and the messages collected in m_ui. File drops are only
// queued, so those tests have to run the pending events before checking.
class CanvasDropTest : public LibraryTest
{
protected:
    // Each test calls this itself after SetUp. A failed assertion in here ends only this function,
    // not the test that called it.
    void Open()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "drop", wxDefaultPosition, wxSize(900, 700));
        m_canvas = new CKXSlideCanvas(m_frame, m_doc.get());
        m_canvas->SetSlide(m_project->GetCurrentSlide(), wxPoint(-1, -1));
        // The canvas owns its drop target, so this pointer is borrowed and is valid only as long
        // as the canvas exists.
        m_target = dynamic_cast<CKXSlideCanvasDropTarget*>(m_canvas->GetDropTarget());
        ASSERT_NE(m_target, nullptr);
    }
    void TearDown() override
    {
        // The frame is null when a test ended before Open made it.
        if (m_frame)
            m_frame->Destroy();
        // Calls still queued by a drop run here, before the base class takes down what they may
        // use.
        wxTheApp->ProcessPendingEvents();
        LibraryTest::TearDown();
    }

    wxFrame* m_frame = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
    CKXSlideCanvasDropTarget* m_target = nullptr;
};

class SlidelessDropTest : public CanvasDropTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, because a later change could no longer affect what is built
        // there.
        m_slides = "";
        CanvasDropTest::SetUp();
    }
};

TEST_F(SlidelessDropTest, TextGoesOnANewSlideAsTyped)
{
    Open();
    ASSERT_EQ(m_project->GetSlideCount(), 0);
    EXPECT_TRUE(m_target->OnDropText(10, 10, "a<b  c"));
    // The new slide and the caption come in one command, so a single Undo is enough for both.
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Insert Text Caption");
    ASSERT_EQ(m_project->GetSlideCount(), 1);
    const KXControlList& objects = m_project->GetSlide(0)->GetControls();
    ASSERT_EQ(objects.size(), 1u);
    const wxString html = objects[0]->GetHtmlText();
    // Typed text is not markup: unescaped, "<b  c" would be read as the start of a tag and vanish
    // from the caption.
    EXPECT_TRUE(html.Contains("a&lt;b")) << html;
    // HTML folds a run of spaces into one, so the second space has to be stored as a non-breaking
    // one. Its named and its numeric spelling are both accepted.
    EXPECT_TRUE(html.Contains("&nbsp;") || html.Contains("&#160;")) << html;
    EXPECT_FALSE(m_target->OnDropText(0, 0, wxString()));
    EXPECT_EQ(HistorySize(), 1u);
}

TEST_F(CanvasDropTest, FilesAreHandledAfterTheDropAndBadOnesNamed)
{
    Open();
    CKXSlide* slide = m_project->GetCurrentSlide();
    ASSERT_NE(slide, nullptr);
    const fs::path text = m_dir / "notes.txt";
    std::ofstream(text) << "no picture";
    const wxArrayString paths{2, std::array<wxString, 2>{P(text), Png("big.png", 1600, 1200)}.data()};
    // True only says that the drop was taken. One of the two files cannot be used, but that comes
    // out later, when they are read.
    EXPECT_TRUE(m_target->OnDropFiles(300, 300, paths));
    EXPECT_EQ(HistorySize(), 0u) << "files are read after the drop returns";
    wxTheApp->ProcessPendingEvents();

    // The bad file does not hold up the good one: the picture is inserted in one command, and the
    // message names only the file that failed.
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Import File(s)");
    ASSERT_EQ(slide->GetControls().size(), 1u);
    auto* image = dynamic_cast<CKXControlImage*>(slide->GetControls()[0]);
    ASSERT_NE(image, nullptr);
    // A picture of 1600 x 1200 is halved to 800 x 600, which keeps its proportions. It sits at 0,0
    // and not at the drop point of 300,300.
    EXPECT_EQ(image->GetRect(), wxRect(0, 0, 800, 600));
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_TRUE(m_ui->messages[0].text.Contains("notes.txt"));
    EXPECT_FALSE(m_ui->messages[0].text.Contains("big.png"));

    // Nothing readable: a message, no history entry.
    EXPECT_TRUE(m_target->OnDropFiles(0, 0, wxArrayString(1, P(text))));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(HistorySize(), 1u);
    EXPECT_EQ(m_ui->messages.size(), 2u);
}

TEST_F(CanvasDropTest, OversizedImageIsRefusedFromItsHeader)
{
    Open();
    // A PNG header claiming 100000 x 100000 pixels, with no image data behind it.
    const fs::path huge = m_dir / "huge.png";
    {
        // The inner block closes the stream, so the whole file is on disk before the drop reads
        // it.
        std::ofstream out(huge, std::ios::binary);
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    // At three bytes a pixel the decoded picture would take 30 GB, so the size has to be checked
    // before any memory is set aside for the pixels.
    EXPECT_TRUE(m_target->OnDropFiles(0, 0, wxArrayString(1, P(huge))));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(HistorySize(), 0u);
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_TRUE(m_ui->messages[0].text.Contains("huge.png"));
}

// Pictures in the formats the image handlers read besides PNG, JPEG, GIF and BMP: each is an
// image object of its own size, never taken by the media reader for a one-frame video.
TEST_F(CanvasDropTest, PicturesOfEveryImageTypeBecomeImageObjects)
{
    Open();
    CKXSlide* slide = m_project->GetCurrentSlide();
    const struct
    {
        const char* name;
        wxBitmapType type;
    } pictures[] = {{"a.tif", wxBITMAP_TYPE_TIFF},
                    {"b.tga", wxBITMAP_TYPE_TGA},
                    {"c.pcx", wxBITMAP_TYPE_PCX},
                    {"d.ppm", wxBITMAP_TYPE_PNM}};
    wxArrayString paths;
    for (const auto& picture : pictures) {
        wxImage image(48, 32);
        image.SetRGB(wxRect(0, 0, 48, 32), 200, 40, 40);
        // Saving fails when no handler for the type is registered. The assertion stops the test
        // there, before a missing file could look like a failed import.
        ASSERT_TRUE(image.SaveFile(P(m_dir / picture.name), picture.type)) << picture.name;
        paths.push_back(P(m_dir / picture.name));
    }
    // Pictures whose size is not read before decoding are refused, not taken for videos: an
    // XPM (the toolkit's decoder of 3.2 copies overlapping memory, so it is not decoded here),
    // and a TIFF whose only directory is empty.
    const fs::path xpm = m_dir / "e.xpm";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path goes into the list.
    std::ofstream(xpm) << "/* XPM */\nstatic const char* e[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n";
    paths.push_back(P(xpm));
    const fs::path sizeless = m_dir / "sizeless.tif";
    {
        std::ofstream out(sizeless, std::ios::binary);
        const unsigned char bytes[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    paths.push_back(P(sizeless));
    EXPECT_TRUE(m_target->OnDropFiles(100, 100, paths));
    wxTheApp->ProcessPendingEvents();

    ASSERT_EQ(HistorySize(), 1u);
    // Six files were dropped and four objects are expected, so neither refused file left anything
    // on the slide. The objects are in the order of the dropped paths, which lets the loop match
    // them by index.
    ASSERT_EQ(slide->GetControls().size(), std::size(pictures));
    for (size_t i = 0; i < std::size(pictures); ++i) {
        SCOPED_TRACE(pictures[i].name);
        auto* image = dynamic_cast<CKXControlImage*>(slide->GetControls()[i]);
        ASSERT_NE(image, nullptr);
        // Unlike the 1600 x 1200 picture of the other test, this one is small enough to keep its
        // size.
        EXPECT_EQ(image->GetRect().GetSize(), wxSize(48, 32));
        ASSERT_NE(image->GetImage(), nullptr);
        EXPECT_EQ(image->GetImage()->GetType(), kxRESOURCE_IMAGE);
        // The object alone is not enough: the stored resource must also decode again from the
        // project's table.
        EXPECT_TRUE(m_project->GetResourcesTable()->LoadItemImage(image->GetImage()).IsOk());
    }
    // Both refused files are named in one message, not in one each.
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_TRUE(m_ui->messages[0].text.Contains("sizeless.tif")) << m_ui->messages[0].text;
    EXPECT_TRUE(m_ui->messages[0].text.Contains("e.xpm")) << m_ui->messages[0].text;
    EXPECT_FALSE(m_ui->messages[0].text.Contains("a.tif"));
}

TEST_F(CanvasDropTest, OwnProjectImagesGoInWithoutImport)
{
    Open();
    CKXSlide* slide = m_project->GetCurrentSlide();
    std::vector<int> ids;
    for (const char* name : {"one.png", "two.png"}) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
        item->SetSize(100, 50);
        ASSERT_TRUE(m_project->GetResourcesTable()->AddItem(item, Png(name, 100, 50), false));
        ids.push_back(item->GetId());
    }
    // An id that is not in the table. It is skipped without stopping the drop: two objects are
    // inserted for three ids.
    ids.push_back(999999);
    // The session number is the project's own, which marks the ids as entries of its own resource
    // table.
    EXPECT_TRUE(m_target->OnDropResources(0, 0, ids, m_project->GetSessionNumber()));
    ASSERT_EQ(HistorySize(), 1u);
    EXPECT_EQ(LastCommand()->GetName(), "Insert Object");
    for (const auto& action : LastCommand()->GetActions())
        EXPECT_NE(action->GetCode(), 4018);
    ASSERT_EQ(slide->GetControls().size(), 2u);
    // Objects from one drop are not staggered: both lie at the same position.
    EXPECT_EQ(slide->GetControls()[0]->GetRect().GetPosition(), slide->GetControls()[1]->GetRect().GetPosition());
    // An empty list is refused at once, as empty text is.
    EXPECT_FALSE(m_target->OnDropResources(0, 0, {}, m_project->GetSessionNumber()));
}

} // namespace
