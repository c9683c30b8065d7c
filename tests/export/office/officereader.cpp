/*
 * Turns a document into a PDF with a headless LibreOffice and reads that PDF back through
 * poppler's command-line tools. Callers convert first and hand the returned path to the readers,
 * each of which writes its output beside the PDF, under a name made from the PDF's, and then loads
 * it. Nothing is cached, so each call runs its tool again and overwrites the earlier output;
 * parallel callers need separate work folders. A tool that fails shows as an empty or zero result.
 */
#include "tests/export/office/officereader.h"

#include <chrono>
#include <fstream>
#include <regex>

#include "core/kxfontnames.h"
#include "tests/support/testsupport.h"

namespace kxofficetest {

fs::path ConvertToPdf(const fs::path& document, const fs::path& work)
{
    const fs::path out = work / "pdf";
    // The reader has the faces the styles name, as a reader of the document elsewhere does: its
    // fontconfig takes the program's metric-compatible stand-ins for them. Without them it drew
    // "MS PGothic" in a wider face, and one-line texts wrapped below their boxes.
    fs::create_directories(work);
    const fs::path fonts = work / "fonts.conf";
    // The temporary stream closes at the end of the condition, so the file is complete on disk
    // before soffice reads it.
    if (!(std::ofstream(fonts) << kxFontAliasesConfig()))
        return {};
    // The profile URL is the path put behind the scheme, so work has to be an absolute path.
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (work / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pdf", "--outdir", out.string(),
                                  document.string()},
                                 {"FONTCONFIG_FILE=" + fonts.string()});
    if (!soffice.Started() || soffice.Wait(std::chrono::seconds(180)).value_or(-1) != 0)
        return {};
    // soffice can exit with 0 and still have written nothing, so the file itself decides.
    const fs::path pdf = out / document.filename().replace_extension(".pdf");
    return fs::exists(pdf) ? pdf : fs::path();
}

std::vector<PdfWord> Words(const fs::path& pdf)
{
    const fs::path html = fs::path(pdf).replace_extension(".words.html");
    std::vector<PdfWord> words;
    if (!kxtest::RunTool({"/usr/bin/pdftotext", "-bbox", pdf.string(), html.string()}, std::chrono::seconds(60)))
        return words;
    const std::string text = kxtest::ReadBytes(html);
    // The page alternative has no groups, so an unmatched first group tells a page tag from a
    // word. Counting starts at 0 and each page tag adds one before its words, which makes the
    // first page 1 and counts pages without words too.
    const std::regex tag(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, m[5].str(), std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                         std::stod(m[4].str())});
    }
    return words;
}

const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text, int page)
{
    // The pointer goes into the caller's vector and dies with it, so the words must be kept in a
    // variable.
    for (const PdfWord& word : words)
        if (word.text == text && (page == 0 || word.page == page))
            return &word;
    return nullptr;
}

namespace {

std::string Info(const fs::path& pdf, int page)
{
    const fs::path out = fs::path(pdf).replace_extension(".info.txt");
    const std::string p = std::to_string(page);
    // The shell is there for the redirection, as pdfinfo prints to standard output. Page and paths
    // travel as arguments behind the name "sh", so spaces in them do no harm.
    if (!kxtest::RunTool({"/bin/sh", "-c", "pdfinfo -f \"$1\" -l \"$1\" \"$2\" > \"$3\"", "sh", p, pdf.string(),
                          out.string()},
                         std::chrono::seconds(60)))
        return {};
    return kxtest::ReadBytes(out);
}

} // namespace

int PageCount(const fs::path& pdf)
{
    std::smatch m;
    const std::string info = Info(pdf, 1);
    return std::regex_search(info, m, std::regex(R"(Pages: +([0-9]+))")) ? std::stoi(m[1].str()) : 0;
}

std::string PageSize(const fs::path& pdf, int page)
{
    std::smatch m;
    const std::string info = Info(pdf, page);
    // Given a page range, pdfinfo puts the page number, padded with spaces, into the size line.
    const std::regex size("Page +" + std::to_string(page) + R"( size: +([0-9.]+) x ([0-9.]+) pts)");
    return std::regex_search(info, m, size) ? m[1].str() + " x " + m[2].str() : std::string();
}

std::string PageText(const fs::path& pdf, int page)
{
    const fs::path out = fs::path(pdf).replace_extension(".page" + std::to_string(page) + ".txt");
    const std::string p = std::to_string(page);
    if (!kxtest::RunTool({"/usr/bin/pdftotext", "-layout", "-f", p, "-l", p, pdf.string(), out.string()},
                         std::chrono::seconds(60)))
        return {};
    return kxtest::ReadBytes(out);
}

wxImage RenderPage(const fs::path& pdf, int page, int dpi)
{
    // pdftoppm adds ".png" to this stem itself, and -singlefile keeps it from adding a page number
    // as well.
    const fs::path stem = fs::path(pdf).replace_extension(".page" + std::to_string(page));
    const std::string p = std::to_string(page);
    if (!kxtest::RunTool({"/usr/bin/pdftoppm", "-png", "-singlefile", "-r", std::to_string(dpi), "-f", p, "-l", p,
                          pdf.string(), stem.string()},
                         std::chrono::seconds(60)))
        return wxImage();
    // wxImage owns the handlers it is given, so one is added only when none is there yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return wxImage(wxString::FromUTF8(stem.string() + ".png"), wxBITMAP_TYPE_PNG);
}

} // namespace kxofficetest
