/*
 * Looks at a saved movie by separate roads and hands the tests plain values to compare: an outside
 * Python script, the project's own reader, and zlib called directly on the file's bytes. The
 * remaining helpers build or pick apart the body of a single tag.
 */
#include "tests/platform/swf/swftesttools.h"

#include "platform/swf/kxswfbits.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <set>
#include <sstream>

namespace swftest {

std::optional<std::string> YaswfpSummary(const std::filesystem::path& movie, std::string* why)
{
    const std::filesystem::path out = movie.string() + ".summary";
    // A summary left by an earlier run would otherwise pass for this one's if the script wrote
    // nothing.
    std::filesystem::remove(out);
    const bool ran = kxtest::RunTool({"/usr/bin/python3", "-B", std::string(SWF_FIXTURES_DIR) + "/swfsummary.py",
                                      movie.string(), out.string()},
                                     std::chrono::seconds(60));
    const std::string text = kxtest::ReadBytes(out);
    std::filesystem::remove(out);
    if (!ran || text.empty()) {
        if (why)
            *why = "python3-yaswfp could not read " + movie.string();
        return std::nullopt;
    }
    return text;
}

KXSWFFile ReadBack(const std::filesystem::path& movie)
{
    std::string error;
    std::optional<KXSWFFile> file = kxReadSWFFile(movie.string(), error);
    // EXPECT is used because gtest's ASSERT macros need a void function. After a failure the test
    // goes on with an empty KXSWFFile, so check tags.size() before indexing.
    EXPECT_TRUE(file) << error;
    return file ? *file : KXSWFFile{};
}

std::vector<std::uint8_t> UncompressedBody(const std::filesystem::path& movie)
{
    const std::string bytes = kxtest::ReadBytes(movie);
    if (bytes.size() < 8)
        return {};
    std::vector<std::uint8_t> body(bytes.begin() + 8, bytes.end());
    if (bytes[0] != 'C')
        return body;
    // Plain char may be signed, so each byte is cast first; otherwise one from 0x80 up would
    // spread its sign over the higher bits.
    const std::uint32_t length = std::uint8_t(bytes[4]) | std::uint8_t(bytes[5]) << 8 |
                                 std::uint8_t(bytes[6]) << 16 | std::uint32_t(std::uint8_t(bytes[7])) << 24;
    // The stored length includes the 8-byte header: 15 leaves 7 bytes to inflate.
    std::vector<std::uint8_t> inflated(length - 8);
    uLongf size = uLongf(inflated.size());
    if (uncompress(inflated.data(), &size, body.data(), uLong(body.size())) != Z_OK)
        return {};
    inflated.resize(size);
    return inflated;
}

std::vector<std::uint8_t> InitialStartActions()
{
    KXSWFBuffer code;
    code.U8(0x96); // Push 0 (argument count)
    // A push's length covers the type byte and the value: 1 + 4 here, 1 + 4 letters + the
    // terminator = 6 for "Prez", and 1 + 12 + 1 = 14 for "InitialStart".
    code.U16(5);
    code.U8(7);
    code.U32(0);
    code.U8(0x96); // Push "Prez"
    code.U16(6);
    code.U8(0);
    code.String("Prez");
    code.U8(0x1C); // GetVariable
    code.U8(0x96); // Push "InitialStart"
    code.U16(14);
    code.U8(0);
    code.String("InitialStart");
    code.U8(0x52); // CallMethod
    // Drops the call's return value, which would otherwise stay on the stack.
    code.U8(0x17); // Pop
    code.U8(0x00);
    return code.Take();
}

std::optional<std::uint16_t> DefinedId(const KXSWFTag& tag)
{
    static const std::set<std::uint16_t> defining = {
        kxSWFTagDefineShape,        kxSWFTagDefineShape2,     kxSWFTagDefineShape3,  kxSWFTagDefineShape4,
        kxSWFTagDefineBits,         kxSWFTagDefineBitsJPEG2,  kxSWFTagDefineBitsJPEG3,
        kxSWFTagDefineBitsLossless, kxSWFTagDefineBitsLossless2, kxSWFTagDefineFont, kxSWFTagDefineFont2,
        kxSWFTagDefineFont3,        kxSWFTagDefineText,       kxSWFTagDefineText2,   kxSWFTagDefineEditText,
        kxSWFTagDefineSprite,       kxSWFTagDefineSound,      kxSWFTagDefineButton2, kxSWFTagDefineBinaryData};
    // The id is the first two bytes of a defining tag, so a shorter body has none to give.
    if (!defining.count(tag.code) || tag.body.size() < 2)
        return std::nullopt;
    return U16At(tag.body, 0);
}

std::uint16_t U16At(const std::vector<std::uint8_t>& body, std::size_t at)
{
    // Low byte first: 0x34 0x12 gives 0x1234. at() throws past the end instead of reading on.
    return std::uint16_t(body.at(at) | body.at(at + 1) << 8);
}

} // namespace swftest
