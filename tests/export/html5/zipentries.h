// The entries of a zip file as the export tests read them back.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace kxtest {

// Every entry's name ("/" separators) and bytes, in the archive's order.
inline std::vector<std::pair<std::string, std::string>> ZipEntries(const wxString& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    wxFileInputStream file(path);
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        std::string bytes;
        char buf[4096];
        while (zip.Read(buf, sizeof buf).LastRead() > 0)
            bytes.append(buf, zip.LastRead());
        entries.emplace_back(entry->GetName(wxPATH_UNIX).utf8_string(), std::move(bytes));
    }
    return entries;
}

} // namespace kxtest
