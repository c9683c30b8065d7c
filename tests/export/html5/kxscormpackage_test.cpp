/*
 * Builds SCORM packages in a temporary folder, reads the zip back and checks the order, names and
 * bytes of its entries and the text of the manifest. A package is driven in a fixed order: Create
 * opens the archive and writes the schema files, the add calls append content and register it,
 * WriteManifest appends the manifest, and Close finishes the file. The fixture supplies the source
 * files and the usual sequence of calls, and the failure tests break one step of it at a time. The
 * last tests exercise the manifest document and the metadata record without an archive.
 */
#include <sys/mount.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "export/html5/kxscormmanifest.h"
#include "export/html5/kxscormpackage.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

wxString ScormPath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Version 1 selects the 1.2 folder and every other number the 2004 one. The trailing slash matters
// to callers that append a file name directly.
wxString TemplateFolder(int version)
{
    return ScormPath(kxtest::ProgramDir() / "templates" / "SCORM" / (version == 1 ? "SCORM12" : "SCORM2004")) + "/";
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // An ofstream does not create folders, so the parents come first. The temporary stream closes
    // at the end of its statement, so the bytes are on disk before the caller reads the file.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One archive member as read back: its name with forward slashes, its unpacked bytes and the flag
// bits of its zip header.
struct Entry
{
    std::string name;
    std::string bytes;
    int flags = 0;
};

// Every entry of the archive in order, or nothing when it does not read as a zip.
std::vector<Entry> ReadZip(const fs::path& path)
{
    std::vector<Entry> entries;
    wxFileInputStream file(ScormPath(path));
    wxZipInputStream zip(file);
    // GetNextEntry hands over ownership of each entry, and a null pointer ends the loop. It also
    // positions the stream on that entry's data, so the bytes must be read before the next call.
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        Entry e{entry->GetName(wxPATH_UNIX).utf8_string(), {}, entry->GetFlags()};
        char buf[4096];
        // LastRead gives the size of the latest block and drops to 0 at the end of the current
        // entry, not of the archive.
        while (zip.Read(buf, sizeof buf).LastRead() > 0)
            e.bytes.append(buf, zip.LastRead());
        entries.push_back(std::move(e));
    }
    return entries;
}

// The tests search the saved text rather than the node tree, so they also cover how empty elements
// and the XML declaration are written.
std::string Serialise(const wxXmlDocument& doc)
{
    wxStringOutputStream out;
    doc.Save(out, 2);
    return out.GetString().utf8_string();
}

class ScormPackage : public ::testing::Test
{
protected:
    // A small exported output: a start page, a script in a folder and an image.
    void SetUp() override
    {
        WriteFile(m_out / "index.html", "<html><body>start</body></html>");
        WriteFile(m_out / "player" / "index.html", "<html>player</html>");
        // The length 8 is given because the bytes are binary data. The line-ending bytes inside
        // would expose a copy made in text mode; 108 bytes are expected back unchanged.
        WriteFile(m_out / "data" / "slide_0.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x'));
    }

    // The calls of the HTML5 exporter: one organization, the files as assets, the start page
    // as SCO depending on every asset.
    void BuildPackage(CKXScormPackage& pkg)
    {
        // A failed ASSERT in this helper returns from the helper alone, so the calling test
        // carries on with its own checks.
        ASSERT_EQ(pkg.Create(), 0) << pkg.GetLastError();
        pkg.SetIdentifier("MY_COURSE");
        pkg.SetVersion("2.5");
        pkg.AddOrganization("demo", "Demonstration", "hierarchical", true);
        const wxArrayString none;
        // The resource id is made from the folder prefix and the file name: "player/" and
        // index.html give player_index_html, the id that the dependency calls below use.
        ASSERT_TRUE(pkg.AddResource(ScormPath(m_out / "player" / "index.html"), "webcontent", "asset", "player/", none, false));
        ASSERT_TRUE(pkg.AddResource(ScormPath(m_out / "data" / "slide_0.png"), "webcontent", "asset", "data/", none, false));
        ASSERT_TRUE(pkg.AddItem(ScormPath(m_out / "index.html"), "Start", "sco", "demo", "", false));
        // Dependencies are set by resource id, and the first one must already be registered, so
        // these calls follow AddItem, which creates index_html.
        ASSERT_TRUE(pkg.AddDependency("index_html", "player_index_html"));
        ASSERT_TRUE(pkg.AddDependency("index_html", "data_slide_0_png"));
        ASSERT_EQ(pkg.WriteManifest(), 0) << pkg.GetLastError();
        ASSERT_EQ(pkg.Close(), 0) << pkg.GetLastError();
    }

    // Must stay declared before m_out, whose initialiser uses it; members are initialised in
    // declaration order.
    kxtest::TempDir m_dir;
    fs::path m_out = m_dir / "out";
};

TEST_F(ScormPackage, Scorm2004PackageHoldsSchemasInOrderThenFilesAndAValidManifest)
{
    // The SCORM_PACKAGE folder does not exist yet, so Create has to make it.
    const fs::path zip = m_out / "SCORM_PACKAGE" / "out.zip";
    CKXScormPackage pkg(ScormPath(zip), TemplateFolder(2), 2);
    BuildPackage(pkg);

    const std::vector<Entry> entries = ReadZip(zip);
    // The order is fixed, not merely the set of names: xml.xsd stands before XMLSchema.dtd, which
    // a plain byte-wise sort would reverse.
    const std::vector<std::string> schemas = {
        "adlcp_v1p3.xsd",        "adlnav_v1p3.xsd",        "adlseq_v1p3.xsd",     "datatypes.dtd",
        "ims_xml.xsd",           "imscp_v1p1.xsd",         "imsss_v1p0.xsd",      "imsss_v1p0auxresource.xsd",
        "imsss_v1p0control.xsd", "imsss_v1p0delivery.xsd", "imsss_v1p0limit.xsd", "imsss_v1p0objective.xsd",
        "imsss_v1p0random.xsd",  "imsss_v1p0rollup.xsd",   "imsss_v1p0seqrule.xsd", "imsss_v1p0util.xsd",
        "xml.xsd",               "XMLSchema.dtd"};
    std::vector<std::string> names;
    for (const Entry& e : entries)
        names.push_back(e.name);
    std::vector<std::string> expected = schemas;
    expected.insert(expected.end(), {"player/index.html", "data/slide_0.png", "index.html", "imsmanifest.xml"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(entries[0].bytes, kxtest::ReadBytes(kxtest::ProgramDir() / "templates/SCORM/SCORM2004/adlcp_v1p3.xsd"));
    // The 18 schema files take positions 0 to 17 and the player page 18, so 19 is the image.
    EXPECT_EQ(entries[19].bytes, kxtest::ReadBytes(m_out / "data" / "slide_0.png"));

    const std::string manifest = entries.back().bytes;
    EXPECT_NE(manifest.find("adlcp:scormType=\"sco\""), std::string::npos);
    EXPECT_NE(manifest.find("<manifest identifier=\"MY_COURSE\" version=\"2.5\""), std::string::npos);
    EXPECT_NE(manifest.find("<organizations default=\"demo\">"), std::string::npos);
    // An item's identifier joins the organization and the resource: demo, a hyphen and index_html.
    EXPECT_NE(manifest.find("identifier=\"demo-index_html\" identifierref=\"index_html\" isvisible=\"true\""),
              std::string::npos);
    EXPECT_EQ(kxtest::ValidateScormManifest(zip, m_dir / "x", "imscp_v1p1.xsd"), "");
}

TEST_F(ScormPackage, Scorm12ManifestUsesLowerCaseTypeAndValidates)
{
    const fs::path zip = m_dir / "p12.zip";
    CKXScormPackage pkg(ScormPath(zip), TemplateFolder(1), 1);
    BuildPackage(pkg);

    const std::vector<Entry> entries = ReadZip(zip);
    // Four schema files, the three files of the fixture and the manifest make 8; position 3 is
    // therefore the last schema.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].name, "ims_xml.xsd");
    EXPECT_EQ(entries[3].name, "imsmd_rootv1p2p1.xsd");
    // The attribute is spelled scormtype in 1.2 and scormType in 2004. XML names are
    // case-sensitive, so the two are not interchangeable.
    EXPECT_NE(entries.back().bytes.find("adlcp:scormtype=\"sco\""), std::string::npos);
    EXPECT_NE(entries.back().bytes.find("<schemaversion>1.2</schemaversion>"), std::string::npos);
    EXPECT_EQ(kxtest::ValidateScormManifest(zip, m_dir / "x", "imscp_rootv1p1p2.xsd"), "");
}

TEST_F(ScormPackage, CreateFailures)
{
    // A regular file in place of a parent folder makes folder creation fail whatever rights the
    // test runs with.
    WriteFile(m_dir / "blocker", "a file where a folder should be");
    const fs::path broken = m_dir / "broken";
    fs::create_directories(broken);
    fs::copy(TemplateFolder(2).utf8_string(), broken);
    // This is the seventh schema in writing order, so Create fails partway, with six complete
    // entries already in the archive.
    fs::remove(broken / "imsss_v1p0.xsd");

    struct Case
    {
        // Versions 0 and 3 lie just outside the accepted 1 and 2. The doubled slash in the last
        // expected message arises because the folder is passed with its own slash and another is
        // added when the path is joined.
        wxString output;
        wxString folder;
        int version;
        wxString error;
    } cases[] = {
        {"", TemplateFolder(2), 2, "Output file is not specified."},
        {ScormPath(m_dir / "blocker" / "p.zip"), TemplateFolder(2), 2, "Could not create file path."},
        {ScormPath(m_dir / "v3.zip"), TemplateFolder(2), 3, "Invalid SCORM version."},
        {ScormPath(m_dir / "v0.zip"), TemplateFolder(2), 0, "Invalid SCORM version."},
        {ScormPath(m_dir / "missing.zip"), ScormPath(broken) + "/", 2,
         "Could not read template file: " + ScormPath(broken) + "//imsss_v1p0.xsd"},
    };
    for (const Case& c : cases) {
        CKXScormPackage pkg(c.output, c.folder, c.version);
        EXPECT_EQ(pkg.Create(), 2) << c.error;
        EXPECT_EQ(pkg.GetLastError(), c.error);
        if (c.output.empty()) {
            EXPECT_EQ(pkg.WriteManifest(), 0); // no archive: nothing to write, no error
        }
        // Closing after a failed Create reports success, so a caller learns of the failure from
        // Create's result, not from Close.
        EXPECT_EQ(pkg.Close(), 0);
    }
    // The partial archive stays, with an empty entry for the missing schema file last.
    const std::vector<Entry> partial = ReadZip(m_dir / "missing.zip");
    // Six schemas were written before the missing one, whose entry had already been opened when
    // reading its source failed.
    ASSERT_EQ(partial.size(), 7u);
    EXPECT_EQ(partial.back().name, "imsss_v1p0.xsd");
    EXPECT_EQ(partial.back().bytes, "");
}

TEST_F(ScormPackage, CreateReplacesAnExistingReadOnlyOutput)
{
    const fs::path zip = m_dir / "p.zip";
    WriteFile(zip, "old contents");
    // Without write permission an ordinary user cannot open the old file for writing, so the
    // output has to be replaced rather than overwritten in place.
    fs::permissions(zip, fs::perms::owner_read);
    CKXScormPackage pkg(ScormPath(zip), TemplateFolder(1), 1);
    BuildPackage(pkg);
    EXPECT_EQ(ReadZip(zip).size(), 8u);
}

TEST_F(ScormPackage, IdentifiersAreXmlIdsAndCollisionsAreErrors)
{
    // Separators, dots and spaces become underscores, while accented letters stay. An XML id may
    // not start with a digit or a hyphen, so such a text gets a leading underscore: 1.png becomes
    // _1_png. An empty text still yields a usable id.
    struct
    {
        const char* text;
        const char* id;
    } cases[] = {
        {"player/index.html", "player_index_html"},
        {"a\\b.c", "a_b_c"},
        {"my file.html", "my_file_html"},
        {"1.png", "_1_png"},
        {"-x", "_-x"},
        {"", "_"},
        {"d\xC3\xA9j\xC3\xA0.html", "d\xC3\xA9j\xC3\xA0_html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxMakeScormIdentifier(wxString::FromUTF8(c.text)).utf8_string(), c.id) << c.text;
    EXPECT_EQ(kxMakeScormResourceId(ScormPath(m_out / "player" / "index.html"), "player/"), "player_index_html");

    // Both names turn into the id a_b_html. Two different files under one id would make references
    // ambiguous, so the second is refused, whichever add call is used.
    WriteFile(m_out / "a_b.html", "1");
    WriteFile(m_out / "a.b.html", "2");
    const fs::path zip = m_dir / "p.zip";
    CKXScormPackage pkg(ScormPath(zip), TemplateFolder(2), 2);
    ASSERT_EQ(pkg.Create(), 0);
    pkg.AddOrganization("demo", "Demo", "hierarchical", true);
    const wxArrayString none;
    ASSERT_TRUE(pkg.AddResource(ScormPath(m_out / "a_b.html"), "webcontent", "asset", "", none, false));
    EXPECT_FALSE(pkg.AddResource(ScormPath(m_out / "a.b.html"), "webcontent", "asset", "", none, false));
    EXPECT_EQ(pkg.GetLastError(), "Could not add resource to SCORM package.");
    EXPECT_FALSE(pkg.AddFile(ScormPath(m_out / "a.b.html"), "a.b.html", "asset", false, "webcontent"));
    EXPECT_EQ(pkg.GetLastError(), "Error while adding " + ScormPath(m_out / "a.b.html") + " to SCORM package");
    // The same file again replaces its resource.
    ASSERT_TRUE(pkg.AddResource(ScormPath(m_out / "a_b.html"), "webcontent", "asset", "", none, false));
    ASSERT_EQ(pkg.WriteManifest(), 0);
    ASSERT_EQ(pkg.Close(), 0);
    const std::string manifest = ReadZip(zip).back().bytes;
    EXPECT_EQ(manifest.find("a.b.html"), std::string::npos);
    // Equal first and last positions mean that the id does not occur twice, so adding the same
    // file again left no second resource.
    EXPECT_EQ(manifest.find("identifier=\"a_b_html\""), manifest.rfind("identifier=\"a_b_html\""));
}

TEST_F(ScormPackage, AddFailuresReportTheirReason)
{
    const fs::path zip = m_dir / "p.zip";
    CKXScormPackage pkg(ScormPath(zip), TemplateFolder(2), 2);
    ASSERT_EQ(pkg.Create(), 0);
    pkg.AddOrganization("demo", "Demo", "hierarchical", true);
    const wxString page = ScormPath(m_out / "index.html");

    // An unknown organization gives the same general message as an id collision, whereas a missing
    // source file below is reported with its path.
    EXPECT_FALSE(pkg.AddItem(page, "Start", "sco", "nosuchorg", "", false));
    EXPECT_EQ(pkg.GetLastError(), "Could not add resource to SCORM package.");
    EXPECT_FALSE(pkg.AddFileItem(ScormPath(m_out / "gone.html"), "gone.html", "Gone", "asset", "demo", false));
    EXPECT_EQ(pkg.GetLastError(), "Error while adding " + ScormPath(m_out / "gone.html") + " to SCORM package");
    EXPECT_FALSE(pkg.AddDependency("nosuchresource", "x"));
    EXPECT_EQ(pkg.GetLastError(), "Could not set dependency. Resource id not found.");
    const wxArrayString unknown(1, &page);
    EXPECT_FALSE(pkg.AddResource(page, "webcontent", "asset", "", unknown, false));
    // Metadata wanted from a record without a metadata namespace: the file entry is written,
    // the add fails.
    const fs::path plain = m_dir / "plain";
    fs::create_directories(plain);
    WriteFile(plain / "metadata.xml", "<lom><general/></lom>");
    CKXScormPackage meta(ScormPath(m_dir / "m.zip"), ScormPath(plain) + "/", 2);
    // The metadata.xml written above is kept because existing files are skipped; everything else
    // comes from the real template, so Create succeeds and only the record is unsuitable.
    fs::copy(TemplateFolder(2).utf8_string(), plain, fs::copy_options::skip_existing | fs::copy_options::recursive);
    ASSERT_EQ(meta.Create(), 0);
    EXPECT_FALSE(meta.AddFile(page, "index.html", "asset", true, "webcontent"));
    ASSERT_EQ(meta.Close(), 0);
    const std::vector<Entry> entries = ReadZip(m_dir / "m.zip");
    ASSERT_GE(entries.size(), 2u);
    // No manifest is written here, so the page and its record are the last two entries. The record
    // is named after the page's id: index_html.xml.
    EXPECT_EQ(entries[entries.size() - 2].name, "index.html");
    EXPECT_EQ(entries.back().name, "index_html.xml");
}

TEST_F(ScormPackage, MetadataRecordsAreWrittenAndReferenced)
{
    const fs::path zip = m_dir / "p.zip";
    CKXScormPackage pkg(ScormPath(zip), TemplateFolder(1), 1);
    // Set before Create, so that the package record lands at position 4, straight after the four
    // schemas and ahead of any added file.
    pkg.SetPackageMetadata(true);
    ASSERT_EQ(pkg.Create(), 0) << pkg.GetLastError();
    pkg.AddOrganization("org_1", "Course", "hierarchical", true);
    // The name in the package may differ from the path on disk. The record follows the package
    // name, keeping its folder: doc/index.html gets doc/index_html.xml.
    ASSERT_TRUE(pkg.AddFileItem(ScormPath(m_out / "index.html"), "doc/index.html", "Doc", "asset", "org_1", true));
    ASSERT_EQ(pkg.WriteManifest(), 0);
    ASSERT_EQ(pkg.Close(), 0);

    const std::vector<Entry> entries = ReadZip(zip);
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[4].name, "pkg_metadata.xml");
    EXPECT_EQ(entries[6].name, "doc/index_html.xml");
    EXPECT_NE(entries[4].bytes.find("imsmd_rootv1p2p1"), std::string::npos);
    // The file's record is a byte-for-byte copy of the package's record.
    EXPECT_EQ(entries[6].bytes, entries[4].bytes);
    const std::string manifest = entries.back().bytes;
    EXPECT_NE(manifest.find("<adlcp:location>pkg_metadata.xml</adlcp:location>"), std::string::npos);
    EXPECT_NE(manifest.find("<adlcp:location>doc/index_html.xml</adlcp:location>"), std::string::npos);
    EXPECT_EQ(kxtest::ValidateScormManifest(zip, m_dir / "x", "imscp_rootv1p1p2.xsd"), "");
}

TEST_F(ScormPackage, EntryNamesAreUtf8WithTheLanguageEncodingFlag)
{
    // The literal is split after the accented letter because a hex escape takes in every hex digit
    // that follows; the next letter, e, would otherwise become part of it.
    const std::string name = "donn\xC3\xA9" "es/\xE6\x97\xA5\xE6\x9C\xAC.html";
    const fs::path zip = m_dir / "p.zip";
    CKXScormPackage pkg(ScormPath(zip), TemplateFolder(2), 2);
    ASSERT_EQ(pkg.Create(), 0);
    ASSERT_TRUE(pkg.AddFile(ScormPath(m_out / "index.html"), wxString::FromUTF8(name), "asset", false, "webcontent"));
    ASSERT_EQ(pkg.Close(), 0);
    const std::vector<Entry> entries = ReadZip(zip);
    ASSERT_EQ(entries.back().name, name);
    // Bit 11 of the zip flags tells readers that the name is UTF-8. Without it they may decode the
    // bytes in a legacy code page.
    EXPECT_TRUE(entries.back().flags & 0x0800);
}

TEST_F(ScormPackage, WriteFailureAtCloseIsReported)
{
    const fs::path mnt = m_dir / "small";
    fs::create_directories(mnt);
    // Mounting needs privileges, so the test is skipped where they are lacking. The guard is
    // created after this check and so never unmounts something that was not mounted.
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount
    {
        fs::path p;
        // Runs after the package object, declared later, has been destroyed, and before the
        // fixture removes its folder. The lazy detach succeeds even if a file there is still open.
        ~Unmount() { umount2(p.c_str(), MNT_DETACH); }
    } unmount{mnt};

    CKXScormPackage pkg(ScormPath(mnt / "p.zip"), TemplateFolder(2), 2);
    ASSERT_EQ(pkg.Create(), 0);
    pkg.AddOrganization("demo", "Demo", "hierarchical", true);
    ASSERT_TRUE(pkg.AddItem(ScormPath(m_out / "index.html"), "Start", "sco", "demo", "", false));
    // Enough entries that the central directory outgrows the file's last, partly used page.
    for (int i = 0; i < 150; ++i) {
        const wxString name = wxString::Format("data/resource_with_a_long_name_%03d.png", i);
        ASSERT_TRUE(pkg.AddFile(ScormPath(m_out / "data" / "slide_0.png"), name, "asset", false, "webcontent"));
    }
    // The manifest must fit while there is still space, so that the failure can come from Close
    // alone.
    ASSERT_EQ(pkg.WriteManifest(), 0);
    {
        // Fill what is left of the file system.
        std::ofstream filler(mnt / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Each block is flushed so that a full disk shows at once and ends the loop; unflushed
        // data would sit in the stream's buffer.
        while (filler.write(block.data(), block.size()).flush())
            ;
    }
    // The zip directory is written on closing. Each of its records takes 46 bytes plus the name,
    // so 150 names of 38 characters need 12600 bytes, more than the rest of a 4096-byte page can
    // hold.
    EXPECT_EQ(pkg.Close(), 2);
    EXPECT_EQ(pkg.GetLastError(), "Could not write to output file.");
}

// The manifest document on its own.
TEST(ScormManifest, NewVersion2DocumentHasNamespacesAndEmptySections)
{
    CKXScormManifest m(2);
    const std::string xml = Serialise(m);
    EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos);
    const wxXmlNode* root = m.GetRoot();
    std::vector<std::string> attrs;
    for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext())
        attrs.push_back(a->GetName().utf8_string());
    // The comparison covers the order of the attributes as well as their presence.
    EXPECT_EQ(attrs, (std::vector<std::string>{"identifier", "version", "xmlns", "xmlns:adlcp", "xmlns:adlseq",
                                               "xmlns:adlnav", "xmlns:imsss", "xmlns:xsi", "xsi:schemaLocation"}));
    EXPECT_NE(xml.find("<schemaversion>2004 3rd Edition</schemaversion>"), std::string::npos);
    EXPECT_NE(xml.find("<organizations/>"), std::string::npos);
    EXPECT_NE(xml.find("<resources/>"), std::string::npos);

    // Unlike the package's Create, the document accepts an unknown version and then carries
    // neither namespaces nor schema details.
    CKXScormManifest bare(3);
    EXPECT_EQ(Serialise(bare).find("xmlns"), std::string::npos);
    EXPECT_NE(Serialise(bare).find("<metadata/>"), std::string::npos);
}

TEST(ScormManifest, ReplacingAndDeduplicating)
{
    CKXScormManifest m(2);
    m.AddOrganization("demo", "First", "hierarchical");
    m.AddOrganization("tuto", "Tutorial", "hierarchical");
    // Adding an existing id replaces the organization and moves it to the end, which is why
    // Tutorial comes before Second in the output.
    m.AddOrganization("demo", "Second", "hierarchical");
    // Ids are matched without regard to case, and the default is stored as the caller spelled it:
    // DEMO, not demo.
    EXPECT_EQ(m.SetDefaultOrganization("DEMO"), 0);
    EXPECT_EQ(m.SetDefaultOrganization("nope"), kxSCORM_NO_ORGANIZATION);
    EXPECT_EQ(m.AddItem("nope", "i", "r", "t", "true"), kxSCORM_NO_ORGANIZATION);

    m.AddResource("r", "a.html", "asset", "webcontent");
    EXPECT_EQ(m.AddResourceFile("r", "a.html"), 0);
    // A file already listed under another case counts as present: the call succeeds and adds
    // nothing.
    EXPECT_EQ(m.AddResourceFile("r", "A.HTML"), 0);
    EXPECT_EQ(m.AddResourceDependency("r", "x"), 0);
    EXPECT_EQ(m.AddResourceDependency("r", "x"), 0);
    EXPECT_EQ(m.AddResourceFile("none", "a.html"), kxSCORM_NO_RESOURCE);
    EXPECT_EQ(m.AddResourceMetadata("none", "x.xml"), kxSCORM_NO_RESOURCE);
    std::string xml = Serialise(m);
    EXPECT_NE(xml.find("<organizations default=\"DEMO\">"), std::string::npos);
    EXPECT_LT(xml.find("Tutorial"), xml.find("Second"));
    EXPECT_EQ(xml.find("First"), std::string::npos);
    EXPECT_EQ(xml.find("<file"), xml.rfind("<file"));
    EXPECT_EQ(xml.find("<dependency"), xml.rfind("<dependency"));

    // A resource added again loses its files, dependencies and metadata.
    EXPECT_EQ(m.AddResourceMetadata("r", "r.xml"), 0);
    // R replaces r, and the closing "/>" in the expected text proves that the new element has no
    // children left over.
    m.AddResource("R", "b.html", "sco", "webcontent");
    xml = Serialise(m);
    EXPECT_EQ(xml.find("<file"), std::string::npos);
    EXPECT_EQ(xml.find("r.xml"), std::string::npos);
    EXPECT_NE(xml.find("identifier=\"R\" type=\"webcontent\" adlcp:scormType=\"sco\" href=\"b.html\"/>"),
              std::string::npos);
}

TEST(ScormMetaData, ValidOnlyWithNamespaceAndAllCategories)
{
    kxtest::TempDir dir;
    // Nine categories are required together with a known namespace; the cases below take away one
    // or the other.
    const std::string all = "<general/><classification/><annotation/><lifeCycle/><technical/>"
                            "<metaMetadata/><educational/><relation/><rights/>";
    struct
    {
        std::string xml;
        bool valid;
    } cases[] = {
        {"<lom xmlns=\"http://ltsc.ieee.org/xsd/LOM\">" + all + "</lom>", true},
        {"<lom xmlns=\"http://www.imsglobal.org/xsd/imsmd_rootv1p2p1\">" + all + "</lom>", true},
        {"<lom>" + all + "</lom>", false},
        {"<lom xmlns=\"http://ltsc.ieee.org/xsd/LOM\"><general/></lom>", false},
        {"not xml", false},
    };
    for (const auto& c : cases) {
        WriteFile(dir / "m.xml", c.xml);
        // Silences the parser's log messages for the malformed case, which is expected to fail.
        wxLogNull quiet;
        EXPECT_EQ(CKXScormMetaData(ScormPath(dir / "m.xml")).IsValid(), c.valid) << c.xml;
    }
    EXPECT_TRUE(CKXScormMetaData(TemplateFolder(1) + "metadata.xml").IsValid());
    EXPECT_TRUE(CKXScormMetaData(TemplateFolder(2) + "metadata.xml").IsValid());
}

} // namespace

// Registered during static initialisation, so the wx environment is in place before any test runs.
// GoogleTest owns the object and deletes it; the pointer exists just to make the call happen.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
