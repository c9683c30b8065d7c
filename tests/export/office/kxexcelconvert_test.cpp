// A generated workbook opens in an office suite of its own: LibreOffice converts it to PDF
// and the slides' titles are in the text; a note's rich text keeps the font it names.
#include <gtest/gtest.h>

#include "export/office/kxexcelgenerator.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/support/wxtestenv.h"

namespace {

const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using namespace kxdoctest;

class ExcelConversion : public DocumentExportTest
{
protected:
    // The workbook converted by LibreOffice to the format ("pdf", "fods"); the new file's path,
    // empty on failure.
    fs::path Convert(const fs::path& xlsx, const std::string& format)
    {
        // A private profile, so that parallel conversions do not share one.
        kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir / "profile").string(),
                                      "--headless", "--norestore", "--convert-to", format, "--outdir", m_out.string(),
                                      xlsx.string()});
        EXPECT_TRUE(soffice.Started());
        const auto status = soffice.Wait(std::chrono::seconds(180));
        EXPECT_TRUE(status.has_value()) << "the conversion did not end in time";
        EXPECT_EQ(status.value_or(-1), 0);
        fs::path converted = m_out / xlsx.filename();
        converted.replace_extension("." + format);
        return fs::exists(converted) ? converted : fs::path();
    }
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

    ASSERT_EQ(Convert(xlsx, "pdf"), m_out / "Course.pdf");
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (m_out / "Course.pdf").string(), (m_out / "Course.txt").string()}));
    const std::string text = kxtest::ReadBytes(m_out / "Course.txt");
    for (const char* title : {"Title 1", "Title 2", "Title 3"})
        EXPECT_NE(text.find(title), std::string::npos) << title << "\n" << text;
}

// The browser engine writes a family whose name has spaces in double quotes; the font of the
// note's text on the sheet is named without them, as LibreOffice reads it back.
TEST_F(ExcelConversion, ADoubleQuotedFamilyNamesTheFontOfTheNotesText)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Faces");
    CKXNote* note = MakeFilledNote(kxSHAPE_RECTANGLE, wxRect(10, 10, 300, 80), kxNOTE_SHAPE);
    note->SetHtmlText("<p>Plain <span style=\"font-family: &quot;Liberation Mono&quot;, monospace\">Typed</span></p>");
    ASSERT_GE(slide->AddTopLevelControl(note), 0);
    const fs::path xlsx = m_out / "Faces.xlsx";
    wxJSONValue options;
    options["output_file"] = Wx(xlsx);
    options["desc_pos"] = 0;
    CKXExcelWrapper generator(&m_project);
    generator.SetOptions(options);
    ASSERT_EQ(generator.Generate(), 0) << generator.GetLastError();

    const fs::path fods = Convert(xlsx, "fods");
    ASSERT_FALSE(fods.empty());
    const std::string sheet = kxtest::ReadBytes(fods);
    EXPECT_NE(sheet.find("font-family=\"&apos;Liberation Mono&apos;\""), std::string::npos) << "no run in that font";
    EXPECT_EQ(sheet.find("&quot;Liberation Mono&quot;"), std::string::npos) << "the quotes belong to the CSS";
}

} // namespace
