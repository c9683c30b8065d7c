// Reading PDF files back with the poppler and qpdf programs, for the tests of the PDF writer
// and of the handout export.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pdftest {

// Runs the program (an argument vector, no shell); its standard output. exitCode gets the
// program's exit code, -1 when it could not run.
std::string Run(const std::vector<std::string>& argv, int* exitCode = nullptr);

// pdfinfo's "Key: value" lines; empty when pdfinfo refuses the file.
std::map<std::string, std::string> Info(const std::filesystem::path& pdf, const std::string& password = {});
int PageCount(const std::filesystem::path& pdf, const std::string& password = {});
// The text of the page range (0: to the end), as pdftotext reads it.
std::string Text(const std::filesystem::path& pdf, int firstPage = 1, int lastPage = 0);
// The names of the embedded fonts as pdffonts lists them, without the subset prefix.
std::vector<std::string> Fonts(const std::filesystem::path& pdf);
// The outline as "level:title" entries in document order, read from qpdf's JSON.
std::vector<std::string> Outlines(const std::filesystem::path& pdf, const std::string& password = {});
// Where each text occurs, in reading order: the words that pdftotext finds, in order.
std::vector<std::string> Words(const std::string& text);

} // namespace pdftest
