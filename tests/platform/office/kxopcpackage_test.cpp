/*
 * Builds small zip packages in a temporary folder, opens them with the package reader, and checks
 * what the writer produces by reading it back with the zip stream classes. The refusal tests go by
 * two signs at once: a false or null result, and an error text that says why. The writing tests
 * queue parts and files on a writer and then commit them in one step, so the state of the target
 * after a failed commit can be compared with the state before. Every test that touches the disk
 * has its own temporary folder and shares nothing with the others.
 */
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "platform/office/kxopcpackage.h"
#include "tests/support/testsupport.h"

namespace {

// Writes the entries in the order given and leaves their names unchecked, which is how a test gets
// a package with a name such as "../outside.xml". The zip stream is declared after the file stream
// and so is destroyed first: it writes the zip's closing directory while the file is still open.
void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<wxString, std::string>>& entries)
{
    wxFFileOutputStream file(path.string());
    wxZipOutputStream zip(file);
    for (const auto& [name, bytes] : entries) {
        zip.PutNextEntry(name);
        zip.WriteAll(bytes.data(), bytes.size());
    }
}

TEST(OpcPackage, ResolvesTargetsInsideThePackageOnly)
{
    // A relative target counts from the folder of its source: "../media/image1.png" from
    // xl/drawings/ goes up to xl/ and gives xl/media/image1.png. From xl/, "../../" would climb
    // above the package's root, so the answer is empty, as it is for a URL and for a backslash.
    const struct
    {
        const char* source;
        const char* target;
        const char* expected;
    } cases[] = {
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/drawings/drawing1.xml", "../media/image1.png", "xl/media/image1.png"},
        {"xl/workbook.xml", "/xl/styles.xml", "xl/styles.xml"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"xl/workbook.xml", "../../etc/passwd", ""},
        {"xl/workbook.xml", "http://example.com/x.xml", ""},
        {"xl/workbook.xml", "..\\x.xml", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxopc::ResolveTarget(c.source, c.target), c.expected) << c.target;
    // The relationships of a part lie in a _rels folder beside it. The empty name stands for the
    // package itself, which leaves just "_rels/.rels".
    EXPECT_EQ(kxopc::RelsPartName("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(kxopc::RelsPartName(""), "_rels/.rels");
}

TEST(OpcPackage, RefusesPackagesThatAreNoZipUnsafeOrTooLarge)
{
    kxtest::TempDir dir;
    std::ofstream(dir / "text.xltx") << "just some text, no zip at all";
    WriteZip(dir / "escape.xltx", {{"../outside.xml", "<a/>"}});
    // 4096 equal letters deflate to far less than the 1024 bytes allowed below, so this refusal
    // depends on the unpacked size being what counts.
    WriteZip(dir / "big.xltx", {{"xl/big.xml", std::string(4096, 'x')}});
    kxopc::Limits small;
    small.maxPartBytes = 1024;

    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {{"text.xltx", "not an Office Open XML package"}, {"escape.xltx", "unsafe name"}, {"big.xltx", "larger than"}};
    for (const auto& c : cases) {
        kxopc::Reader reader;
        wxString error;
        EXPECT_FALSE(reader.Open((dir / c.file).string(), error, small)) << c.file;
        EXPECT_TRUE(error.Contains(c.reason)) << c.file << ": " << error;
        // The reason alone would not tell a user which of several packages was refused, so the
        // error has to carry the file name too.
        EXPECT_TRUE(error.Contains(c.file)) << error;
    }
}

TEST(OpcPackage, ParsesNoDocumentTypeDeclarationsAndSkipsExternalTargets)
{
    kxtest::TempDir dir;
    WriteZip(dir / "p.zip",
             {{"a.xml", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>"},
              {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"t\" Target=\"file:///etc/passwd\" TargetMode=\"External\"/>"
                              "<Relationship Id=\"rId2\" Type=\"t\" Target=\"b.xml\"/></Relationships>"}});
    kxopc::Reader reader;
    wxString error;
    ASSERT_TRUE(reader.Open((dir / "p.zip").string(), error)) << error;
    // The package itself opened; the refusal concerns this one part and shows as a null document
    // with the reason in error.
    EXPECT_EQ(reader.Xml("a.xml", error), nullptr);
    EXPECT_TRUE(error.Contains("document type")) << error;
    const auto rels = reader.Relationships("");
    // This has to stop the test on failure, since the next line indexes the first element. Of the
    // two relationships only rId2 remains, because rId1 has TargetMode External.
    ASSERT_EQ(rels.size(), 1u);
    EXPECT_EQ(rels[0].target, "b.xml");
}

TEST(OpcPackage, WritesContentTypesFirstDeflatesMediaAndNeverLeavesAHalfPackage)
{
    kxtest::TempDir dir;
    const auto out = dir / "out.xlsx";
    // Not a real picture: the writer is expected to pack the bytes without looking at them. A
    // thousand equal letters shrink well below the 100 bytes tested further down.
    std::ofstream(dir / "pic.png") << std::string(1000, 'p');
    kxopc::ContentTypes types;
    types.AddDefault("png", "image/png");
    types.AddOverride("xl/a.xml", "application/x-a");
    {
        kxopc::Writer writer;
        writer.AddPart("xl/a.xml", "<a>" + std::string(4000, 'x') + "</a>");
        writer.AddFile("xl/media/image1.png", (dir / "pic.png").string());
        wxString error;
        ASSERT_TRUE(writer.Commit(out.string(), types, error)) << error;
    }
    {
        wxFFileInputStream file(out.string());
        wxZipInputStream zip(file);
        // GetNextEntry hands over ownership of the entry and walks the file in its physical order,
        // so these three reads also check the order in which the parts were written.
        std::unique_ptr<wxZipEntry> first(zip.GetNextEntry());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetName(), "[Content_Types].xml");
        std::unique_ptr<wxZipEntry> a(zip.GetNextEntry());
        EXPECT_EQ(a->GetMethod(), wxZIP_METHOD_DEFLATE);
        std::unique_ptr<wxZipEntry> media(zip.GetNextEntry());
        EXPECT_EQ(media->GetName(wxPATH_UNIX), "xl/media/image1.png");
        // A picture written without compression (as the optimiser's input is) still packs.
        EXPECT_EQ(media->GetMethod(), wxZIP_METHOD_DEFLATE);
        EXPECT_LT(media->GetCompressedSize(), 100);
    }
    const std::string before = kxtest::ReadBytes(out);
    kxopc::Writer broken;
    broken.AddPart("xl/a.xml", "<a/>");
    // Naming a missing file is not reported here. It comes out in Commit, which must then leave
    // the existing target alone.
    broken.AddFile("xl/media/gone.png", (dir / "missing.png").string());
    wxString error;
    EXPECT_FALSE(broken.Commit(out.string(), types, error));
    EXPECT_TRUE(error.Contains("missing.png")) << error;
    EXPECT_EQ(kxtest::ReadBytes(out), before) << "the earlier package stays as it was";
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"out.xlsx", "pic.png"})) << "no temporary file is left";
}

TEST(OpcPackage, StreamsLargeMediaAndKeepsPartNamesBeyondAscii)
{
    kxtest::TempDir dir;
    // Larger than the writer reads whole: a film's worth.
    std::string film(17u << 20, '\0');
    // The shifted term changes every 4096 bytes (byte 0 is 0, byte 4096 is 1), so neighbouring
    // stretches differ and a block lost, repeated or swapped with its neighbour while streaming
    // would show. The pattern starts over after 1 MiB.
    for (size_t i = 0; i < film.size(); ++i)
        film[i] = char((i * 7) ^ (i >> 12));
    std::ofstream(dir / "film.mp4", std::ios::binary) << film;
    const wxString name = wxString::FromUTF8("ppt/caf\xC3\xA9 \xE2\x80\xA2.xml");
    kxopc::Writer writer;
    writer.AddPart(name, "<a/>");
    writer.AddFile("ppt/media/media1.mp4", (dir / "film.mp4").string());
    wxString error;
    ASSERT_TRUE(writer.Commit((dir / "out.pptx").string(), kxopc::ContentTypes(), error)) << error;
    kxopc::Reader reader;
    ASSERT_TRUE(reader.Open((dir / "out.pptx").string(), error)) << error;
    ASSERT_TRUE(reader.Has(name));
    EXPECT_EQ(*reader.Part(name), "<a/>");
    {
        // Readers that go by the flag would take the name for code page 437 without it.
        wxFFileInputStream file((dir / "out.pptx").string());
        wxZipInputStream zip(file);
        int marked = 0;
        // Each entry is freed at the end of its round, and the null pointer after the last one
        // ends the loop. The content types and the media part have plain ASCII names and must not
        // carry the flag.
        while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
            marked += (entry->GetFlags() & 0x800) ? 1 : 0;
        EXPECT_EQ(marked, 1) << "only the name beyond ASCII is marked as UTF-8";
    }
    ASSERT_TRUE(reader.Has("ppt/media/media1.mp4"));
    // Compared inside EXPECT_TRUE so that a failure does not print 17 MiB of bytes.
    EXPECT_TRUE(*reader.Part("ppt/media/media1.mp4") == film);
}

} // namespace
