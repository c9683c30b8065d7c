// A saved presentation opens in an office suite of its own: LibreOffice converts it to PDF
// with one page per slide and the slides' texts.
#include <gtest/gtest.h>

#include <regex>

#include "export/office/automation/kxppt.h"
#include "tests/export/office/automation/excelfixture.h"
#include "tests/export/office/automation/pptfixture.h"
#include "tests/support/testsupport.h"

namespace {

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
    ASSERT_TRUE(kxtest::RunTool({"/bin/sh", "-c", "pdfinfo \"$0\" > \"$1\"", (dir / "lesson.pdf").string(),
                                 (dir / "info.txt").string()}));
    const std::string info = kxtest::ReadBytes(dir / "info.txt");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +720 x 540 pts"))) << info;
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (dir / "lesson.pdf").string(), (dir / "lesson.txt").string()}));
    const std::string text = kxtest::ReadBytes(dir / "lesson.txt");
    for (const char* expected : {"Lesson One", "Boxed", "First point", "Second point", "Visit us", "Cell text"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // The suite's own .pptx of the same slides opens here, placeholders placed by its layouts.
    const auto theirs = dir / "theirs";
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
    for (long i = 1; i <= shapes.GetCount(); ++i) {
        KXPptShape shape(shapes.Item(i));
        if (shape.GetHasTextFrame())
            all += shape.GetTextFrame().GetTextRange().GetText() + "|";
        EXPECT_GT(shape.GetWidth(), 0.0) << shape.GetName();
    }
    for (const char* expected : {"Lesson One", "Boxed", "First point", "Visit us"})
        EXPECT_TRUE(all.Contains(expected)) << expected << " in " << all;
    EXPECT_EQ(KXPptSlide(slides.Item(1)).GetSlideShowTransition().GetEntryEffect(), 2820);
}

} // namespace
