// What LibreOffice shows of a document an export wrote: the document converted to PDF with a
// private profile (so that parallel tests never share one), then read with poppler: the words
// of each page with their boxes, a page's text as laid out, and a page drawn as a picture.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>

namespace kxofficetest {

namespace fs = std::filesystem;

// The PDF beside the document in work; an empty path when LibreOffice failed.
fs::path ConvertToPdf(const fs::path& document, const fs::path& work);

struct PdfWord
{
    int page = 0; // from 1
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top left
};
std::vector<PdfWord> Words(const fs::path& pdf);
// The first word whose text is text, on page (0: any); null when there is none.
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text, int page = 0);

int PageCount(const fs::path& pdf);
// The page's size in points as "W x H".
std::string PageSize(const fs::path& pdf, int page);
std::string PageText(const fs::path& pdf, int page);
// The page drawn at dpi; invalid when poppler failed.
wxImage RenderPage(const fs::path& pdf, int page, int dpi);

} // namespace kxofficetest
