// A saved workbook opens in an office suite of its own: LibreOffice converts it to PDF.
#include <gtest/gtest.h>

#include "tests/export/office/automation/excelfixture.h"
#include "tests/support/testsupport.h"

namespace {

TEST(ExcelWorkbookConversion, LibreOfficeConvertsTheWorkbookToPdf)
{
    kxtest::TempDir dir;
    kxtest::WritePng(dir / "slide.png", 64, 32);
    const auto xlsx = dir / "x.xlsx";
    ASSERT_TRUE(kxtest::WriteSampleWorkbook(xlsx, dir / "slide.png"));

    // A private profile, so that parallel conversions do not share one.
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", dir.Path().string(),
                                  xlsx.string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(180));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    EXPECT_EQ(*status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "x.pdf"));
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (dir / "x.pdf").string(), (dir / "x.txt").string()}));
    const std::string text = kxtest::ReadBytes(dir / "x.txt");
    EXPECT_NE(text.find("Welcome"), std::string::npos) << text;
    EXPECT_NE(text.find("=1+1"), std::string::npos) << "the formula-like text is shown as text";
}

} // namespace
