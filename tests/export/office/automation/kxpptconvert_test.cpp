// A saved presentation opens in an office suite of its own: LibreOffice converts it to PDF
// with one page per slide and the slides' texts, and shows the look of a design template the
// presentation took.
#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include <wx/image.h>

#include "export/office/automation/kxppt.h"
#include "tests/export/office/automation/excelfixture.h"
#include "tests/export/office/automation/pptfixture.h"
#include "tests/support/testsupport.h"

namespace {

// Converts file with LibreOffice (a private profile, so that parallel runs do not share one).
bool Convert(const kxtest::TempDir& dir, const std::filesystem::path& file, const char* format,
             const std::filesystem::path& outdir)
{
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", format, "--outdir", outdir.string(),
                                  file.string()});
    // A run that cannot start or does not end within 180 seconds counts as failed, the latter
    // through the -1 that replaces the missing status. True says nothing about the output, so
    // callers look for the file themselves.
    return soffice.Started() && soffice.Wait(std::chrono::seconds(180)).value_or(-1) == 0;
}

TEST(PptConversion, LibreOfficeConvertsOnePagePerSlide)
{
    kxtest::TempDir dir;
    kxtest::WritePng(dir / "p.png", 64, 32);
    const auto pptx = dir / "lesson.pptx";
    ASSERT_TRUE(kxtest::WriteSamplePresentation(pptx, dir / "p.png"));

    // A private profile, so that parallel conversions do not share one.
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", dir.Path().string(),
                                  pptx.string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(180));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    EXPECT_EQ(*status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "lesson.pdf"));
    // The shell is needed for the redirection. It takes the two paths as $0 and $1, so they need
    // no quoting inside the command.
    ASSERT_TRUE(kxtest::RunTool({"/bin/sh", "-c", "pdfinfo \"$0\" > \"$1\"", (dir / "lesson.pdf").string(),
                                 (dir / "info.txt").string()}));
    const std::string info = kxtest::ReadBytes(dir / "info.txt");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
    // 720 x 540 points is the sample's slide size, 9144000 x 6858000 in the package at 12700 units
    // a point.
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +720 x 540 pts"))) << info;
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (dir / "lesson.pdf").string(), (dir / "lesson.txt").string()}));
    const std::string text = kxtest::ReadBytes(dir / "lesson.txt");
    // The order of the texts in the PDF plays no part here; each is looked for by itself.
    for (const char* expected : {"Lesson One", "Boxed", "First point", "Second point", "Visit us", "Cell text"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // The suite's own .pptx of the same slides opens here, placeholders placed by its layouts.
    const auto theirs = dir / "theirs";
    // The folder of its own keeps the result, also named lesson.pptx, from landing on the source
    // file.
    kxtest::ChildProcess resave({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                 "--headless", "--norestore", "--convert-to", "pptx", "--outdir", theirs.string(),
                                 pptx.string()});
    ASSERT_TRUE(resave.Started());
    ASSERT_EQ(resave.Wait(std::chrono::seconds(180)).value_or(-1), 0);
    KXPptApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXPptPresentation pres(app.GetPresentations().Open((theirs / "lesson.pptx").string(), -1, 0, 0));
    ASSERT_TRUE(pres.IsOk());
    EXPECT_DOUBLE_EQ(pres.GetPageSetup().GetSlideWidth(), 720.0);
    KXPptSlides slides(pres.GetSlides());
    ASSERT_EQ(slides.GetCount(), 2);
    KXPptShapes shapes(KXPptSlide(slides.Item(1)).GetShapes());
    wxString all;
    // Items count from 1, as in PowerPoint. Only the first slide is gathered, so the table's "Cell
    // text" from the second is not expected below.
    for (long i = 1; i <= shapes.GetCount(); ++i) {
        KXPptShape shape(shapes.Item(i));
        if (shape.GetHasTextFrame())
            all += shape.GetTextFrame().GetTextRange().GetText() + "|";
        // A positive width means that a shape placed by its layout did get a box.
        EXPECT_GT(shape.GetWidth(), 0.0) << shape.GetName();
    }
    for (const char* expected : {"Lesson One", "Boxed", "First point", "Visit us"})
        EXPECT_TRUE(all.Contains(expected)) << expected << " in " << all;
    EXPECT_EQ(KXPptSlide(slides.Item(1)).GetSlideShowTransition().GetEntryEffect(), 2820);
}

// A template LibreOffice wrote (a pale yellow background and a red box on its master, 28 x 21
// cm) gives a new presentation its size, background and master box, which LibreOffice shows on
// the written slides beside their own shapes.
TEST(PptConversion, AnAppliedTemplateGivesTheWrittenDeckItsLook)
{
    kxtest::TempDir dir;
    // The output takes the stem of the input, so brand.fodp becomes brand.pptx.
    ASSERT_TRUE(Convert(dir, std::filesystem::path(PPT_FIXTURES_DIR) / "brand.fodp", "pptx", dir.Path()));
    const auto brand = dir / "brand.pptx";
    ASSERT_TRUE(std::filesystem::exists(brand));

    KXPptApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXPptPresentation pres(app.GetPresentations().Add(0));
    // The template comes before the first slide, so both slides are added to a deck that already
    // has its look.
    pres.ApplyTemplate(brand.string());
    KXPptSlides slides(pres.GetSlides());
    KXPptSlide first(slides.Add(1, 12));
    // In points, this reaches from 425 to 575 across and from 340 to 440 down, on a slide of about
    // 794 x 595. The sampling below relies on this place.
    KXPptShape own(KXPptShapes(first.GetShapes()).AddShape(1, 425, 340, 150, 100));
    ASSERT_TRUE(own.GetFill().GetForeColor().SetRGB(0x00FF00));
    ASSERT_TRUE(own.GetLine().SetVisible(0));
    KXPptSlide second(slides.Add(2, 11));
    ASSERT_TRUE(KXPptShape(KXPptShapes(second.GetShapes()).GetTitle()).GetTextFrame().GetTextRange().SetText("Titled"));
    const auto made = dir / "made.pptx";
    pres.SaveAs(made.string(), 24);
    ASSERT_TRUE(std::filesystem::exists(made));

    KXPptPresentation back(app.GetPresentations().Open(made.string(), -1, 0, 0));
    ASSERT_TRUE(back.IsOk());
    // 28 / 2.54 * 72 is about 793.7 points, and 21 cm is about 595.3; the tolerance takes up
    // rounding on the way through the files.
    EXPECT_NEAR(back.GetPageSetup().GetSlideWidth(), 28 / 2.54 * 72, 0.1);
    EXPECT_NEAR(back.GetPageSetup().GetSlideHeight(), 21 / 2.54 * 72, 0.1);
    EXPECT_EQ(KXPptSlides(back.GetSlides()).GetCount(), 2);

    ASSERT_TRUE(Convert(dir, made, "pdf", dir.Path()));
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (dir / "made.pdf").string(), (dir / "made.txt").string()}));
    EXPECT_NE(kxtest::ReadBytes(dir / "made.txt").find("Titled"), std::string::npos);
    ASSERT_TRUE(Convert(dir, made, "png", dir / "png"));
    // wxImage keeps its handlers for the whole process, and AddHandler takes ownership of the new
    // one. The check avoids adding a second.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile((dir / "png" / "made.png").string(), wxBITMAP_TYPE_PNG));
    // The converter picks the pixel size, so positions are kept in centimetres and scaled by the
    // width; the height then proves the proportions.
    const double perCm = picture.GetWidth() / 28.0;
    EXPECT_NEAR(picture.GetHeight() / perCm, 21.0, 0.2);
    auto colour = [&](double xCm, double yCm) {
        const int x = int(xCm * perCm), y = int(yCm * perCm);
        return std::tuple(int(picture.GetRed(x, y)), int(picture.GetGreen(x, y)), int(picture.GetBlue(x, y)));
    };
    // The points are chosen to lie apart: 10 x 15 cm is about 283 x 425 points, left of the green
    // shape, while 17 x 13.5 cm is about 482 x 383, inside it.
    EXPECT_EQ(colour(4, 3), std::tuple(255, 0, 0)) << "the master's box";
    EXPECT_EQ(colour(10, 15), std::tuple(255, 255, 153)) << "the master's background";
    EXPECT_EQ(colour(17, 13.5), std::tuple(0, 255, 0)) << "the slide's own shape";
}

} // namespace
