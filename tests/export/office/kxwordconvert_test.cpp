// A saved document opens in an office suite of its own: LibreOffice converts it to PDF with
// the text of the body, the table and the text boxes.
#include <gtest/gtest.h>

#include "export/office/automation/kxword.h"
#include "export/office/kxxhtml2word.h"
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

// A numbered list as an imported deck's text frame has it (its sub-items "a)" and "b)" marked
// by the items), walked into a text box as the export writes an object's text: LibreOffice
// draws the numbers the deck has, the top-level count going on after the nested list.
TEST(WordDocumentConversion, AnImportedDecksListKeepsItsNumbers)
{
    kxtest::TempDir dir;
    const auto docx = dir / "list.docx";
    {
        KXWordApplication app;
        ASSERT_TRUE(app.CreateInstance());
        app.SetVisible(false);
        KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
        KXWordShape box = doc.GetShapes().AddTextbox(1, 20, 20, 300, 200, doc.GetContent());
        KXWordRange range = box.GetTextFrame().GetTextRange();
        range.SetText("");
        CKXXHTML2WordRangeParser walker(range);
        walker.SetPixelFactors(app.PixelsToPoints(1, false), app.PixelsToPoints(1, true));
        walker.Parse("<div><ol style=\"list-style-type:decimal;padding-left:40px\"><li><span>Open the File menu</span>"
                     "<ol style=\"list-style-type:lower-alpha;padding-left:40px\"><li style=\"list-style-type:'a) '\">"
                     "<span>Choose New</span></li><li style=\"list-style-type:'b) '\"><span>Choose a template</span></li>"
                     "</ol></li><li><span>Save the file</span></li><li><span>Close it</span></li></ol></div>");
        doc.SaveAs(docx.string(), 12);
    }
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", dir.Path().string(),
                                  docx.string()});
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(180));
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", (dir / "list.pdf").string(), (dir / "list.txt").string()}));
    const std::string text = kxtest::ReadBytes(dir / "list.txt");
    size_t at = 0;
    for (const char* line : {"1. Open the File menu", "a) Choose New", "b) Choose a template", "2. Save the file",
                             "3. Close it"}) {
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << " in order in\n" << text;
        if (at == std::string::npos)
            break;
    }
}

} // namespace
