// A generated workbook opens in an office suite of its own: LibreOffice converts it to PDF
// and the slides' titles are in the text.
#include <gtest/gtest.h>

#include "export/office/kxexcelgenerator.h"
#include "model/project/kxslide.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/support/wxtestenv.h"

namespace {

const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using namespace kxdoctest;

class ExcelConversion : public DocumentExportTest
{
};

TEST_F(ExcelConversion, LibreOfficeConvertsTheWorkbookWithItsTitles)
{
    for (int i = 1; i <= 3; ++i)
        AddSlide(0x204060 * i, wxString::Format("Title %d", i))->SetDescription("Described");
    const fs::path xlsx = m_out / "Course.xlsx";
    wxJSONValue options;
    options["output_file"] = Wx(xlsx);
    options["slide_per_page"] = 2;
    options["desc_pos"] = 0;
    CKXExcelWrapper generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();

    // A private profile, so that parallel conversions do not share one.
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", m_out.string(),
                                  xlsx.string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(180));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    EXPECT_EQ(*status, 0);
    ASSERT_TRUE(fs::exists(m_out / "Course.pdf"));
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (m_out / "Course.pdf").string(), (m_out / "Course.txt").string()}));
    const std::string text = kxtest::ReadBytes(m_out / "Course.txt");
    for (const char* title : {"Title 1", "Title 2", "Title 3"})
        EXPECT_NE(text.find(title), std::string::npos) << title << "\n" << text;
}

} // namespace
