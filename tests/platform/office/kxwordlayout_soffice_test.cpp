// The pages and lines a document lays out into, against LibreOffice's own layout of the same
// saved package: its PDF's page count (pdfinfo) and its text lines (pdftotext).
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include <wx/image.h>

#include "platform/office/kxworddata.h"
#include "tests/platform/office/wordlayoutdocs.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

::testing::Environment* const wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// Returns the whole file as one string. A file that cannot be opened gives an empty string, which
// makes the page count search below fail rather than pass.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(WordLayoutAgainstLibreOffice, PageAndLineCountsMatchItsLayoutOfTheSavedDocument)
{
    kxtest::TempDir dir;
    // The handler list is global to the process, so the PNG handler is added only if nothing has
    // registered it yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::string png = (dir / "slide.png").string();
    // The picture is 4 to 3, the same shape as the 300 by 225 it is given in the tables document.
    ASSERT_TRUE(wxImage(400, 300).SaveFile(png, wxBITMAP_TYPE_PNG));

    struct Case
    {
        const char* name;
        kxword::Document doc;
        bool compareLines; // side-by-side cells share a line of the PDF's text
    };
    // The documents are kept here because each is used twice: once to write the package and once,
    // after the conversion, for our own layout.
    Case cases[] = {
        {"prose", kxtest::ProseDocument(), true},
        {"mixed", kxtest::MixedDocument(), true},
        {"tables", kxtest::TableDocument(png, 300, 225), false},
        {"small", kxtest::SmallPageDocument(), true},
    };
    std::vector<std::string> docx;
    for (const Case& c : cases) {
        const auto path = dir / (std::string(c.name) + ".docx");
        wxString error;
        ASSERT_TRUE(kxword::WriteDocx(c.doc, path.string(), error)) << error;
        docx.push_back(path.string());
    }
    // A private profile, so that parallel conversions do not share one.
    std::vector<std::string> argv = {"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                     "--headless", "--norestore", "--convert-to", "pdf", "--outdir", dir.Path().string()};
    // All packages go into a single conversion run, so the office program starts once and not once
    // per case.
    argv.insert(argv.end(), docx.begin(), docx.end());
    kxtest::ChildProcess soffice(argv);
    ASSERT_TRUE(soffice.Started());
    const auto status = soffice.Wait(std::chrono::seconds(240));
    // Wait gives an empty value when the time runs out, so this check has to come before the exit
    // status is read.
    ASSERT_TRUE(status.has_value()) << "the conversion did not end in time";
    ASSERT_EQ(*status, 0);

    for (const Case& c : cases) {
        const auto pdf = dir / (std::string(c.name) + ".pdf");
        const auto info = dir / (std::string(c.name) + ".info");
        const auto text = dir / (std::string(c.name) + ".txt");
        // pdfinfo prints to standard output, so a shell redirects it. The paths are passed as $1
        // and $2 (the extra "sh" fills $0) and need no escaping; exec makes the exit status that
        // of pdfinfo.
        ASSERT_TRUE(kxtest::RunTool({"/bin/sh", "-c", "exec /usr/bin/pdfinfo \"$1\" > \"$2\"", "sh", pdf.string(), info.string()}))
            << c.name;
        std::smatch pages;
        // The match results point into this string, so it must be a named variable that outlives
        // them.
        const std::string infoText = ReadText(info);
        ASSERT_TRUE(std::regex_search(infoText, pages, std::regex("Pages:\\s+(\\d+)"))) << infoText;
        const long theirs = std::stol(pages[1]);

        const kxword::TextLayout layout = kxword::LayOut(c.doc);
        const long ours = long(layout.pageStarts.size());
        std::cout << c.name << ": " << ours << " pages here, " << theirs << " in LibreOffice; ";
        // With a tolerance of one page, a document of a single page would pass even if ours had
        // twice as many.
        ASSERT_GT(theirs, 1) << c.name << " is meant to run over several pages";
        EXPECT_LE(std::abs(ours - theirs), 1) << c.name;

        ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", "-layout", pdf.string(), text.string()})) << c.name;
        long textLines = 0;
        std::istringstream lines(ReadText(text));
        // A line counts only if it holds something besides spaces and form feeds, as pdftotext
        // marks page ends with form feeds and keeps blank lines.
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(" \f") != std::string::npos)
                ++textLines;
        // Empty paragraphs lay out into lines that leave no text.
        const long ourLines = long(layout.lineStarts.size());
        std::cout << ourLines << " lines here, " << textLines << " with text there\n";
        if (c.compareLines) {
            // The allowance is one line in fifty but at least 2: for 100 lines it is 2, for 400 it
            // is 8.
            EXPECT_LE(std::abs(ourLines - textLines), std::max(2L, textLines / 50)) << c.name;
        }
    }
}

} // namespace
