// The strict XLIFF 1.2 schema as a translator's validator has it, nothing added, and xmllint
// checking a file against it.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/testsupport.h"

namespace xlifftest {

// The schema and the xml.xsd it imports, as Debian installs them.
inline const char* const kSchemaDir = "/usr/share/php/Symfony/Component/Translation/Resources/schemas";

// The strict schema copied into folder, importing xml.xsd from beside the original.
inline std::filesystem::path StrictSchema(const std::filesystem::path& folder)
{
    const std::filesystem::path strict = folder / "xliff-core-1.2-strict.xsd";
    if (!std::filesystem::exists(strict)) {
        std::ifstream in(std::filesystem::path(kSchemaDir) / "xliff-core-1.2-strict.xsd");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string remote = "http://www.w3.org/2001/xml.xsd";
        text.replace(text.find(remote), remote.size(), std::string(kSchemaDir) + "/xml.xsd");
        std::ofstream(strict) << text;
    }
    return strict;
}

inline bool IsStrictXliff(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    return kxtest::RunTool(
        {"/usr/bin/xmllint", "--noout", "--nonet", "--schema", StrictSchema(folder).string(), file.string()},
        std::chrono::seconds(60));
}

} // namespace xlifftest
