#include "tests/export/flash/flashtestsupport.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace flashtest {

void MakePackage(const std::filesystem::path& path, const std::string& templateExtra, const std::vector<Entry>& entries)
{
    std::string files;
    for (const Entry& e : entries)
        files += std::string(files.empty() ? "" : ",") + "{\"src\":\"" + e.src + "\",\"dest\":\"" + e.dest +
                 "\",\"type\":\"" + e.type + "\",\"action\":\"" + e.action + "\"}";
    const std::string manifest = "{\"template\":{\"name\":\"T\",\"uuid\":\"u-1\",\"entry\":\"demo.html\"" +
                                 templateExtra + "},\"params\":[],\"files\":[" + files + "]}";
    wxFileOutputStream file(wxString::FromUTF8(path.string()));
    wxZipOutputStream zip(file);
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    for (const Entry& e : entries) {
        zip.PutNextEntry(wxString::FromUTF8(e.src));
        zip.Write(e.bytes.data(), e.bytes.size());
    }
    zip.Close();
}

} // namespace flashtest
