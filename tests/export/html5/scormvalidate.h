// Validates a SCORM package's manifest with xmllint against the schema files the package
// carries, together with the schemas of the extension namespaces the manifest uses (the
// manifest's wildcards for them are strict).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/export/html5/zipentries.h"
#include "tests/support/testsupport.h"

namespace kxtest {

// Unpacks zip into dir and validates; empty when valid, else xmllint's complaint.
inline std::string ValidateScormManifest(const std::filesystem::path& zip, const std::filesystem::path& dir,
                                         const std::string& schema)
{
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : ZipEntries(wxString::FromUTF8(zip.string()))) {
        const std::filesystem::path file = dir / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    const bool v12 = schema == "imscp_rootv1p1p2.xsd";
    const std::vector<std::pair<std::string, std::string>> imports =
        v12 ? std::vector<std::pair<std::string, std::string>>{
                  {"http://www.imsproject.org/xsd/imscp_rootv1p1p2", schema},
                  {"http://www.adlnet.org/xsd/adlcp_rootv1p2", "adlcp_rootv1p2.xsd"}}
            : std::vector<std::pair<std::string, std::string>>{
                  {"http://www.imsglobal.org/xsd/imscp_v1p1", schema},
                  {"http://www.adlnet.org/xsd/adlcp_v1p3", "adlcp_v1p3.xsd"},
                  {"http://www.adlnet.org/xsd/adlseq_v1p3", "adlseq_v1p3.xsd"},
                  {"http://www.adlnet.org/xsd/adlnav_v1p3", "adlnav_v1p3.xsd"},
                  {"http://www.imsglobal.org/xsd/imsss", "imsss_v1p0.xsd"}};
    std::string driver = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
    for (const auto& [ns, file] : imports)
        driver += "<xs:import namespace=\"" + ns + "\" schemaLocation=\"" + file + "\"/>\n";
    std::ofstream(dir / "driver.xsd", std::ios::binary) << driver + "</xs:schema>\n";
    const std::filesystem::path log = dir / "xmllint.log";
    ChildProcess lint({"/bin/sh", "-c", "xmllint --noout --schema \"$1\" \"$2\" 2>\"$3\"", "sh",
                       (dir / "driver.xsd").string(), (dir / "imsmanifest.xml").string(), log.string()});
    const auto rc = lint.Wait(std::chrono::seconds(60));
    return rc == 0 ? std::string() : "xmllint failed: " + ReadBytes(log);
}

} // namespace kxtest
