// A workbook written through the Excel wrappers the way an export writes one: a title cell
// in a named style, a cell that looks like a formula, a picture, an AutoShape with text, and
// a group.
#pragma once

#include <filesystem>
#include <string>

#include <wx/string.h>

namespace kxtest {

// A width x height PNG at path.
void WritePng(const std::filesystem::path& path, int width, int height);

// Writes the workbook to xlsx through SaveAs with the format; the template is empty for a
// blank workbook. False when a wrapper came back empty.
bool WriteSampleWorkbook(const std::filesystem::path& xlsx, const std::filesystem::path& png, long format = 51,
                         const wxString& templ = wxString());

// A part of a saved package as text; empty when missing.
std::string PackagePart(const std::filesystem::path& package, const wxString& part);

} // namespace kxtest
