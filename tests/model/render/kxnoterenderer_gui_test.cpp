// Notes and the feedback object drawn with text from the real renderer program on the
// test's display, on the main thread and on a worker.
#include "graphics/render/kxhtmlrenderclient.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/render/kxfeedbackrenderer.h"
#include "tests/model/render/rendertestutil.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// The renderer's single-instance lock file lives in HOME.
kxtest::TempHome g_home;

// Passes every call to the renderer program's client and counts the renders.
class CountingClient : public KXHTMLRenderClient
{
public:
    // m_program is bound in the initialiser, before the body installs this object. The other way
    // round, the lookup could return this object and each call would forward to itself without
    // end.
    CountingClient() : m_program(kxGetHTMLRenderClient()) { kxSetHTMLRenderClient(this); }
    // Takes the object out of use before it is gone, so that no later render is sent to a
    // destroyed client.
    ~CountingClient() override { kxSetHTMLRenderClient(nullptr); }

    CKXGraphicsBitmap Render(const wxString& html, int& width, int& height, double scale,
                             bool fit, int widthLimit, bool fullPage) override
    {
        ++renders;
        return m_program.Render(html, width, height, scale, fit, widthLimit, fullPage);
    }
    bool Measure(const wxString& html, int& width, int& height, int widthLimit,
                 bool fullPage) override
    {
        // Measuring is passed on uncounted, so the tests' render counts do not depend on how often
        // a text is measured.
        return m_program.Measure(html, width, height, widthLimit, fullPage);
    }

    // Atomic because renderers may also draw on worker threads, where a plain counter could lose
    // increments.
    std::atomic<int> renders{0};

private:
    KXHTMLRenderClient& m_program;
};

// Pixels of the bitmap inside rect that are (nearly) opaque and dark: drawn text.
int DarkPixels(const CKXGraphicsBitmap& b, const wxRect& rect)
{
    int n = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x) {
            const wxColour c = b.GetPixel(x, y);
            // The alpha test comes with the colour tests because an empty pixel may read as
            // transparent black and would otherwise count as text. Pale, smoothed glyph edges fall
            // out as well, so the count stays below the full area of the letters.
            if (c.IsOk() && c.Alpha() > 200 && c.Red() < 100 && c.Green() < 100 && c.Blue() < 100)
                ++n;
        }
    return n;
}

CKXNote TextNote()
{
    // The text is black and the fill opaque white, so dark pixels can only come from the letters.
    // The note is returned by value and a worker thread calls this too, so the threads share no
    // note.
    CKXNote note;
    note.SetShapeType(kxSHAPE_RECTANGLE);
    note.SetRect(wxRect(10, 10, 300, 80));
    note.SetHtmlText("<span style=\"color:#000000;font-size:24px\">Hello there</span>");
    note.GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFFFFFFFF));
    return note;
}

} // namespace

TEST(NoteRendererWithTheProgram, TextIsDrawnInsideTheNoteAndRenderedOnce)
{
    // Declared before the renderer, so that it is installed before the first text is asked for and
    // is removed only after the renderer has been destroyed.
    CountingClient client;
    CKXNote note = TextNote();
    CKXNoteRenderer renderer(&note, nullptr);
    const CKXGraphicsBitmap first = renderer.RenderToBitmap(1.0);
    // The bitmap covers just the note's bounds, 300 wide, and not the slide from its origin. Slide
    // position 10 is therefore bitmap position 0, which is why 10 is taken off the content
    // rectangle's corner below.
    ASSERT_EQ(first.GetWidth(), 300);
    EXPECT_EQ(client.renders, 1);
    const wxRect content = note.GetContentRect(true);
    EXPECT_GT(DarkPixels(first, wxRect(content.x - 10, content.y - 10, 200, 40)), 50);
    EXPECT_EQ(DarkPixels(first, wxRect(0, 60, 300, 20)), 0) << "the text keeps to its lines";

    const CKXGraphicsBitmap second = renderer.RenderToBitmap(1.0);
    EXPECT_EQ(client.renders, 1) << "drawing the same note again asks nothing";
    // Four bytes for each pixel of the 300 x 80 note, 96000 in all. The kept text must give the
    // same bytes as the fresh one, not merely a similar picture.
    std::vector<unsigned char> a(300 * 80 * 4), b(300 * 80 * 4);
    first.GetPixels(a.data());
    second.GetPixels(b.data());
    EXPECT_EQ(a, b);

    // The measured text rectangle is about the text's size.
    const wxRect text = renderer.GetPreferredTextRect();
    EXPECT_EQ(text.GetTopLeft(), content.GetTopLeft());
    EXPECT_GT(text.width, 60);
    // Narrower than the content area: the rectangle follows the words themselves and not the width
    // they were allowed to use.
    EXPECT_LT(text.width, content.width);
    EXPECT_GT(text.height, 15);
}

TEST(NoteRendererWithTheProgram, AWorkerThreadRendersTheSameNote)
{
    CKXNote note = TextNote();
    CKXNoteRenderer here(&note, nullptr);
    // The picture to compare with is finished on this thread before the worker starts, so the two
    // drawings do not overlap.
    const wxImage expected = here.RenderToImage(1.0);
    wxImage got;
    std::thread worker([&] {
        // The worker builds its own note and renderer. The one thing it shares with this thread is
        // got, and that is read only after the join.
        CKXNote copy = TextNote();
        CKXNoteRenderer renderer(&copy, nullptr);
        got = renderer.RenderToImage(1.0);
    });
    worker.join();
    ASSERT_TRUE(got.IsOk());
    // The sizes must match first, since the comparison below reads as many bytes from both images
    // as expected has. It covers the three colour bytes of each pixel and not the alpha.
    ASSERT_EQ(got.GetSize(), expected.GetSize());
    EXPECT_EQ(std::memcmp(got.GetData(), expected.GetData(),
                          static_cast<std::size_t>(expected.GetWidth() * expected.GetHeight() * 3)),
              0);
}

TEST(NoteRendererWithTheProgram, FeedbackKeysCarryTheirLabels)
{
    CountingClient client;
    CKXControlFeedback feedback;
    feedback.SetRect(wxRect(0, 0, 254, 36));
    auto style = std::make_unique<CKXTextStyle>();
    // Black labels are needed for DarkPixels to find them. Centring on both axes puts each one in
    // the middle of its key, where the rectangles below look.
    style->SetTextColour(*wxBLACK);
    style->SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    style->SetVerticalAlignment(kxTEXT_VALIGN_CENTRE);
    feedback.GetStyle().GetOwn().SetText(std::move(style));
    CKXControlFeedbackRenderer renderer(&feedback, nullptr);
    const CKXGraphicsBitmap b = renderer.RenderToBitmap(1.0);
    // One drawing asks for four texts. The second drawing further down must leave the count at 4,
    // so the labels are kept between drawings.
    EXPECT_EQ(client.renders, 4);
    EXPECT_GT(DarkPixels(b, wxRect(8, 7, 38, 20)), 10) << "Ctrl";
    // The single letter covers less than the four of the first key, hence the lower threshold.
    EXPECT_GT(DarkPixels(b, wxRect(190, 7, 20, 20)), 5) << "A";
    renderer.RenderToBitmap(1.0);
    EXPECT_EQ(client.renders, 4);
}

// Every feedback message the editor makes with the built-in defaults, in the shipped library's
// style, holds its whole default text inside its default box: the text's measured rectangle
// lies within the box's text area.
TEST(NoteRendererWithTheProgram, DefaultMessagesFitTheirDefaultBoxes)
{
    const std::filesystem::path library = g_home.Path() / "library.lwlib";
    // The test opens a copy in the temporary home, so nothing it does can alter the shipped
    // library.
    std::filesystem::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", library);
    // The library has to be open before the notes are made, as they take their base style from it.
    ASSERT_TRUE(KXTemplateManager::Get()->Open(wxString::FromUTF8(library.string()), wxString()));
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8((g_home.Path() / "fit.lwproj").string()), true, "Fit", wxString()), 0);
    for (int type : {kxNOTE_HINT, kxNOTE_CORRECT, kxNOTE_INCORRECT, kxNOTE_RETRY, kxNOTE_INCOMPLETE, kxNOTE_TIMEOUT,
                     kxNOTE_COMPLETE}) {
        CKXNote note(type, &project);
        // Adds the message's own text to a failure in this round of the loop, which otherwise
        // would not say which type it was.
        SCOPED_TRACE(note.GetHtmlText().utf8_string());
        // Without a base style the text would be measured in other settings, and a good fit would
        // say nothing about the shipped style.
        ASSERT_NE(note.GetStyle().GetBaseStyle(), nullptr) << "the library's style";
        CKXNoteRenderer renderer(&note, &project);
        const wxRect content = note.GetContentRect(true);
        const wxRect text = renderer.GetPreferredTextRect();
        // Contains is true only if the whole text rectangle lies within the content area, so an
        // overflow on any one side fails.
        EXPECT_TRUE(content.Contains(text)) << "text " << text.x << "," << text.y << " " << text.width << "x"
                                            << text.height << " in " << content.x << "," << content.y << " "
                                            << content.width << "x" << content.height;
    }
    // The project goes first, while the library that supplied its styles is still open.
    project.Close(false);
    KXTemplateManager::Get()->Close();
}
