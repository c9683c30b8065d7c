// A document written through the Word wrappers the way the Word export writes one: a heading,
// text whose placeholder is split over two runs, breaks, a merged table row of exact height,
// a table of contents, page numbers, rich text with a list and a link, a text box and a
// drawing canvas with a picture.
#pragma once

#include <filesystem>
#include <string>

#include <wx/string.h>

namespace kxtest {

// Builds the document; format is SaveAs's. False when a wrapper came back empty.
bool WriteSampleDocument(const std::filesystem::path& docx, const std::filesystem::path& png, long format = 12);

// The paragraphs' texts as python3-docx reads them, one a line; empty when it cannot open it.
std::string DocxParagraphs(const std::filesystem::path& docx);

} // namespace kxtest
