// A saved document opens in an office suite of its own: LibreOffice converts it to PDF with
// the text of the body, the table and the text boxes.
#include <gtest/gtest.h>

#include "tests/export/office/wordfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

::testing::Environment* const wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

TEST(WordDocumentConversion, LibreOfficeConvertsTheDocumentToPdf)
{
    kxtest::TempDir dir;
    const auto docx = dir / "lesson.docx";
    ASSERT_TRUE(kxtest::WriteSampleDocument(docx, dir / "slide.png"));

    // A private profile, so that parallel conversions do not share one.
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", dir.Path().string(),
                                  docx.string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(180));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    EXPECT_EQ(*status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "lesson.pdf"));
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (dir / "lesson.pdf").string(), (dir / "lesson.txt").string()}));
    const std::string text = kxtest::ReadBytes(dir / "lesson.txt");
    for (const char* expected : {"Lesson", "$SlideName1 here", "second section", "left", "below", "Box $SlideName1", "Canvas label"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

} // namespace
