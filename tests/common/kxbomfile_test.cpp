#include "common/kxbomfile.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::string;

Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// "Aé€𝄞": ASCII, Latin-1, a BMP character and one outside the BMP (a surrogate pair).
const wxString kText = wxString::FromUTF8("A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");

struct EncodingCase
{
    int type;
    Bytes bom;
    Bytes body;
    wxMBConv* conv;
};

const EncodingCase kEncodings[] = {
    {kxBOM_UTF32BE, Bytes("\x00\x00\xFE\xFF", 4),
     Bytes("\x00\x00\x00\x41\x00\x00\x00\xE9\x00\x00\x20\xAC\x00\x01\xD1\x1E", 16), new wxMBConvUTF32BE},
    {kxBOM_UTF32LE, Bytes("\xFF\xFE\x00\x00", 4),
     Bytes("\x41\x00\x00\x00\xE9\x00\x00\x00\xAC\x20\x00\x00\x1E\xD1\x01\x00", 16), new wxMBConvUTF32LE},
    {kxBOM_UTF16BE, Bytes("\xFE\xFF", 2), Bytes("\x00\x41\x00\xE9\x20\xAC\xD8\x34\xDD\x1E", 10),
     new wxMBConvUTF16BE},
    {kxBOM_UTF16LE, Bytes("\xFF\xFE", 2), Bytes("\x41\x00\xE9\x00\xAC\x20\x34\xD8\x1E\xDD", 10),
     new wxMBConvUTF16LE},
    {kxBOM_UTF8, Bytes("\xEF\xBB\xBF", 3), Bytes("\x41\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", 10),
     new wxMBConvStrictUTF8},
};

} // namespace

TEST(CKXFFile, DetectBOM)
{
    const struct
    {
        Bytes bytes;
        int type;
    } cases[] = {
        {Bytes("\x00\x00\xFE\xFF", 4), kxBOM_UTF32BE},
        {Bytes("\x00\x00\xFE", 3), kxBOM_NONE},
        {Bytes("\xFF\xFE\x00\x00", 4), kxBOM_UTF32LE},
        {Bytes("\xFF\xFE", 2), kxBOM_UTF16LE},
        {Bytes("\xFF\xFE\x41\x00", 4), kxBOM_UTF16LE},
        {Bytes("\xFF\xFE\x00", 3), kxBOM_UTF16LE},
        {Bytes("\xFE\xFF\x00\x41", 4), kxBOM_UTF16BE},
        {Bytes("\xEF\xBB\xBF", 3), kxBOM_UTF8},
        {Bytes("\xEF\xBB", 2), kxBOM_NONE},
        {Bytes("\xFF", 1), kxBOM_NONE},
        {Bytes("\xFF\xFF", 2), kxBOM_NONE},
        {Bytes("ab", 2), kxBOM_NONE},
        {Bytes(), kxBOM_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKXFFile::DetectBOM(c.bytes.data(), c.bytes.size()), c.type) << testing::PrintToString(c.bytes);

    const char* p = "\xEF\xBB\xBFx";
    std::int64_t count = 4;
    CKXFFile::SkipBOM(p, count, kxBOM_UTF8);
    EXPECT_EQ(*p, 'x');
    EXPECT_EQ(count, 1);
    std::int64_t unknown = -1;
    CKXFFile::SkipBOM(p, unknown, kxBOM_UTF32LE);
    EXPECT_EQ(unknown, -1);
}

TEST(CKXFFile, WritesAndReadsEveryEncodingWithItsMark)
{
    kxtest::TempDir dir;
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.type);
        const auto path = dir / ("text" + std::to_string(c.type));
        {
            CKXFFile file;
            ASSERT_TRUE(file.Open(path.string(), "w"));
            EXPECT_TRUE(file.Write(kText, c.type));
        }
        EXPECT_EQ(ReadBytes(path), c.bom + c.body);

        CKXFFile file;
        ASSERT_TRUE(file.Open(path.string(), "r"));
        wxString automatic;
        EXPECT_TRUE(file.ReadAll(&automatic, true));
        EXPECT_EQ(automatic, kText);
        // Without detection the mark is only skipped; the caller's converter decodes.
        ASSERT_TRUE(file.Seek(0));
        wxString given;
        EXPECT_TRUE(file.ReadAll(&given, false, c.conv));
        EXPECT_EQ(given, kText);
        EXPECT_EQ(file.Tell(), static_cast<std::int64_t>(c.bom.size() + c.body.size()));
    }
}

TEST(CKXFFile, WriteRefusals)
{
    kxtest::TempDir dir;
    const auto path = dir / "out";
    CKXFFile file;
    EXPECT_EQ(file.Write(static_cast<const void*>("x"), 1u), 0u) << "closed";
    EXPECT_EQ(file.WriteBOM(kxBOM_UTF8), 0u);
    ASSERT_TRUE(file.Open(path.string(), "w"));
    EXPECT_FALSE(file.Write(kText, kxBOM_NONE));
    EXPECT_FALSE(file.Write(kText, 9));
    EXPECT_EQ(file.WriteBOM(kxBOM_NONE), 0u);
    EXPECT_EQ(file.WriteBOM(kxBOM_UTF16LE), 2u);
    // A code point beyond U+10FFFF has no UTF-16 form: the mark is written, the text is not, and the
    // caller learns about it.
    wxString broken("a");
    broken += wxUniChar(0x110000);
    EXPECT_FALSE(file.Write(broken, kxBOM_UTF16BE));
    EXPECT_FALSE(file.Write(wxString::FromUTF8("\xE2\x82\xAC"), wxCSConv(wxFONTENCODING_ISO8859_1)));
    EXPECT_TRUE(file.Write(wxString::FromUTF8("caf\xC3\xA9"), wxMBConvStrictUTF8()));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(path), Bytes("\xFF\xFE\xFE\xFF" "caf\xC3\xA9", 9));
}

TEST(CKXFFile, ReadAllEdges)
{
    kxtest::TempDir dir;
    const auto empty = dir / "empty";
    const auto markOnly = dir / "mark";
    const auto latin = dir / "latin";
    WriteBytes(empty, "");
    WriteBytes(markOnly, "\xEF\xBB\xBF");
    WriteBytes(latin, "caf\xE9");

    wxString text = "stale";
    CKXFFile file;
    EXPECT_FALSE(file.ReadAll(&text, true)) << "closed";
    ASSERT_TRUE(file.Open(empty.string(), "r"));
    EXPECT_FALSE(file.ReadAll(&text, false, nullptr)) << "no converter and no detection";
    EXPECT_FALSE(file.ReadAll(nullptr, true));
    EXPECT_TRUE(file.ReadAll(&text, true));
    EXPECT_TRUE(text.empty());

    ASSERT_TRUE(file.Open(markOnly.string(), "r"));
    text = "stale";
    EXPECT_TRUE(file.ReadAll(&text, true));
    EXPECT_TRUE(text.empty());

    // Not UTF-8: detection falls back to a single-byte reading, a strict decoder fails.
    ASSERT_TRUE(file.Open(latin.string(), "r"));
    EXPECT_TRUE(file.ReadAll(&text, true));
    EXPECT_EQ(text, wxString::FromUTF8("caf\xC3\xA9"));
    ASSERT_TRUE(file.Seek(0));
    wxMBConvStrictUTF8 strict;
    EXPECT_FALSE(file.ReadAll(&text, false, &strict));
}

TEST(CKXFFile, PositionsAndFailuresAreLogged)
{
    kxtest::TempDir dir;
    const auto path = dir / "data";
    WriteBytes(path, "0123456789");

    kxtest::ScopedCapture capture;
    CKXFFile never;
    EXPECT_TRUE(never.Close());
    EXPECT_EQ(never.Tell(), -1);
    EXPECT_EQ(never.Length(), -1);
    EXPECT_FALSE(never.Seek(0));
    EXPECT_TRUE(never.Flush());
    EXPECT_TRUE(capture.log.records.empty());

    CKXFFile file;
    EXPECT_FALSE(file.Open((dir / "missing" / "x").string(), "r"));
    ASSERT_FALSE(capture.log.records.empty());
    EXPECT_EQ(capture.log.records.back().level, wxLOG_Error);
    EXPECT_TRUE(capture.log.Contains("Can't open file"));

    ASSERT_TRUE(file.Open(path.string(), "r"));
    ASSERT_TRUE(file.Seek(3));
    EXPECT_EQ(file.Length(), 10);
    EXPECT_EQ(file.Tell(), 3) << "Length keeps the position";
    ASSERT_TRUE(file.Seek(-2, 2));
    EXPECT_EQ(file.Tell(), 8);
    ASSERT_TRUE(file.Seek(1, 1));
    EXPECT_EQ(file.Tell(), 9);

    capture.log.records.clear();
    EXPECT_FALSE(file.Seek(std::int64_t(1) << 31));
    EXPECT_TRUE(capture.log.Contains("large files not supported by stdio"));
    EXPECT_EQ(file.Tell(), 9);
    EXPECT_FALSE(file.Seek(-1));
    EXPECT_TRUE(capture.log.Contains("Seek error on file"));
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
