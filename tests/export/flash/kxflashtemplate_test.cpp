/*
 * Checks the reader of Flash template packages, which are zip archives holding a manifest and the
 * files it names. Each test writes real archives into a temporary folder, opens them, and then
 * looks at what the manifest gave, which entries can be read, or the parameter values for the
 * movie and for storage. Opening comes first because the other answers depend on it; a later open
 * or a reset replaces what the object held. Failing archives are opened after a good one, so that
 * leftovers would show.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "export/flash/kxflashtemplate.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

wxString WxPath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

using Entries = std::vector<std::pair<wxString, std::string>>;

// Names are written in names (UTF-8 sets the zip's UTF-8 flag on names that need it; CP437
// leaves it clear, as older zip tools do).
fs::path MakePackage(const fs::path& path, const Entries& entries, wxMBConv& names = wxConvUTF8)
{
    // The file stream must outlive the zip stream that writes through it, which the order of these
    // declarations ensures. Entries are written as given, so repeated names and names with ..
    // reach the archive.
    wxFileOutputStream file(WxPath(path));
    wxZipOutputStream zip(file, -1, names);
    for (const auto& [name, bytes] : entries) {
        zip.PutNextEntry(name);
        zip.Write(bytes.data(), bytes.size());
    }
    zip.Close();
    return path;
}

// The parameters differ in where their value comes from: some carry value, others just
// defaultvalue, Align points into its list by position, and Raw has no datatype.
const char* const kManifest = R"JSON({
    /* tolerant: comments and a capital True */
    "template": {"name": "Blue", "uuid": "blue-1", "entry": "index.html", "toolbar": "bar.swf",
                 "preview": "preview.png", "margin": {"l": 10, "t": 20, "r": 30, "b": 40}, "visible": True},
    "params": [
        {"id": "Title", "datatype": "TEXT", "defaultvalue": "Hello"},
        {"id": "Bg", "datatype": "color", "value": "rgb(255, 128, 0)"},
        {"id": "Align", "datatype": "text", "valuelist": ["Left", "Middle", "Right"], "value": 2},
        {"id": "Round", "datatype": "bool", "defaultvalue": false},
        {"id": "Speed", "datatype": "float", "value": 1.5},
        {"id": "Size", "datatype": "integer", "defaultvalue": 12},
        {"id": "Raw", "defaultvalue": "r"}
    ],
    "files": [{"src": "index.html", "dest": "index.html", "type": "text", "action": "process"}]
})JSON";

class FlashTemplate : public ::testing::Test
{
protected:
    fs::path Good()
    {
        return MakePackage(m_dir / "blue.mftpl", {{"manifest.json", kManifest},
                                                  {"dir/a.txt", "first"},
                                                  {"dir/a.txt", "second"},
                                                  {"../evil.txt", "outside"}});
    }
    kxtest::TempDir m_dir;
};

} // namespace

TEST_F(FlashTemplate, OpensATolerantManifestWithTheFlashBlock)
{
    KXFlashTemplate tpl;
    ASSERT_TRUE(tpl.Open(WxPath(Good()))) << tpl.GetLastError();
    EXPECT_TRUE(tpl.IsOpen());
    EXPECT_EQ(tpl.GetUuid(), "blue-1");
    EXPECT_EQ(tpl.GetEntry(), "index.html");
    EXPECT_EQ(tpl.GetToolbar(), "bar.swf");
    EXPECT_EQ(tpl.GetPreview(), "preview.png");
    int top = 0, left = 0, right = 0, bottom = 0;
    tpl.GetMargin(top, left, right, bottom);
    // The manifest lists left, top, right, bottom, while GetMargin fills top first, so l 10 and t
    // 20 come out as 20, 10.
    EXPECT_EQ(std::vector<int>({top, left, right, bottom}), std::vector<int>({20, 10, 30, 40}));
    EXPECT_EQ(tpl.GetFileCount(), 1);

    wxString text;
    // Backslashes in a requested name count as slashes, but letter case must match, as the next
    // lookups show.
    EXPECT_TRUE(tpl.ReadEntryText("dir\\a.txt", text));
    EXPECT_EQ(text, "second") << "the later of two same-named entries";
    EXPECT_FALSE(tpl.ReadEntryText("DIR/a.txt", text));
    EXPECT_FALSE(tpl.ReadEntryText("../evil.txt", text)) << "a name that leaves the package";
    EXPECT_FALSE(tpl.ExtractEntry("../evil.txt", WxPath(m_dir / "out.txt")));

    tpl.Reset();
    EXPECT_FALSE(tpl.IsOpen());
    EXPECT_EQ(tpl.GetParamCount(), 0);
}

TEST_F(FlashTemplate, OpenFailuresCloseThePackageAndSayWhy)
{
    const fs::path noManifest = MakePackage(m_dir / "none.mftpl", {{"index.html", "x"}});
    const fs::path prose = MakePackage(m_dir / "prose.mftpl", {{"manifest.json", "This is a template."}});
    const fs::path noFiles =
        MakePackage(m_dir / "nofiles.mftpl", {{"manifest.json", R"({"template": {}, "params": []})"}});
    // One byte over the limit, and blank throughout. The error expected below is the one for the
    // package, not the one for bad JSON, so the size has to be refused before the text is parsed.
    const fs::path huge = MakePackage(m_dir / "huge.mftpl",
                                      {{"manifest.json", std::string(kKXTemplateManifestLimit + 1, ' ')}});
    const fs::path notZip = m_dir / "plain.mftpl";
    std::ofstream(notZip) << "not a zip";
    // Listed in the archive's directory, but its own header is broken, so it cannot be opened.
    const fs::path unreadable = MakePackage(m_dir / "unreadable.mftpl", {{"manifest.json", kManifest}});
    {
        // Opening for both reading and writing keeps the archive's contents; an output stream
        // alone would truncate it. Offset 3 is the last byte of the first local header's
        // signature, 50 4B 03 04, which becomes 05.
        std::fstream bytes(unreadable, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(3);
        bytes.put('\x05');
    }
    const struct
    {
        fs::path path;
        wxString error;
    } cases[] = {
        {m_dir / "missing.mftpl", "Template does not exist or not a valid template file!"},
        {noManifest, "Template file corrupted:" + WxPath(noManifest)},
        {huge, "Template file corrupted:" + WxPath(huge)},
        {unreadable, "Template file corrupted:" + WxPath(unreadable)},
        {prose, "Template manifest file corrupted: " + WxPath(prose) + "\nMust be JSON format!"},
        {noFiles, "Template manifest file corrupted: " + WxPath(noFiles) + "\nInvalid tags encountered!"},
        {notZip, "Could not open template manifest file:\n" + WxPath(notZip)},
    };
    for (const auto& c : cases) {
        KXFlashTemplate tpl;
        // Gives the object something to lose: the checks below would pass on a fresh object even
        // if a failed open cleared nothing.
        ASSERT_TRUE(tpl.Open(WxPath(Good())));
        EXPECT_FALSE(tpl.Open(WxPath(c.path)));
        EXPECT_EQ(tpl.GetLastError(), c.error);
        EXPECT_FALSE(tpl.IsOpen());
        EXPECT_TRUE(tpl.GetTemplatePath().empty());
        EXPECT_EQ(tpl.GetParamCount(), 0);
        EXPECT_EQ(tpl.GetToolbar(), "");
        // Later successes keep the text of the failure.
        wxString text;
        EXPECT_TRUE(tpl.Open(WxPath(Good())));
        EXPECT_TRUE(tpl.ReadEntryText("dir/a.txt", text));
        EXPECT_EQ(tpl.GetLastError(), c.error);
    }
}

TEST_F(FlashTemplate, EntryNamesAreUtf8WhenFlaggedElseCp437)
{
    wxCSConv cp437(wxFONTENCODING_CP437);
    const wxString umlaut = wxString::FromUTF8("\xC3\xBC.txt");  // u with diaeresis, 0x81 in CP437
    const wxString accent = wxString::FromUTF8("\xC3\xA9t\xC3\xA9.txt");
    const fs::path legacy = MakePackage(m_dir / "legacy.mftpl", {{"manifest.json", kManifest}, {umlaut, "u"}}, cp437);
    const fs::path unicode = MakePackage(m_dir / "utf8.mftpl", {{"manifest.json", kManifest}, {accent, "e"}});
    KXFlashTemplate tpl;
    wxString text;
    ASSERT_TRUE(tpl.Open(WxPath(legacy))) << tpl.GetLastError();
    EXPECT_TRUE(tpl.ReadEntryText(umlaut, text));
    ASSERT_TRUE(tpl.Open(WxPath(unicode))) << tpl.GetLastError();
    EXPECT_TRUE(tpl.ReadEntryText(accent, text));
    // ReadEntryText appends to the text it is given: the first call left u, the second added e.
    EXPECT_EQ(text, "ue");
}

TEST_F(FlashTemplate, ParameterValuesForTheMovieAndFromStorage)
{
    KXFlashTemplate tpl;
    ASSERT_TRUE(tpl.Open(WxPath(Good())));
    wxJSONValue movie;
    tpl.GetMovieParamValues(movie);
    // 255 * 65536 + 128 * 256 + 0 = 16744448, the colour as red, green and blue from the high byte
    // down.
    EXPECT_EQ(movie["Bg"].AsInt(), 16744448);
    EXPECT_EQ(movie["Align"].AsInt(), 2);
    EXPECT_EQ(movie["Title"].AsString(), "Hello");
    EXPECT_FALSE(movie["Round"].AsBool());
    EXPECT_DOUBLE_EQ(movie["Speed"].AsDouble(), 1.5);
    EXPECT_EQ(movie["Size"].AsInt(), 12);
    EXPECT_EQ(movie["Raw"].AsString(), "r") << "no datatype reads as text";

    EXPECT_EQ(tpl.FindParam("title"), nullptr);
    EXPECT_EQ(tpl.GetParam(-1), nullptr);
    EXPECT_EQ(tpl.GetParam(tpl.GetParamCount()), nullptr);

    wxJSONValue stored;
    ASSERT_EQ(wxJSONReader().Parse(R"({"Title": "Bye", "Raw": "changed", "Align": 1, "Bg": "#0000FF"})", &stored), 0);
    tpl.ApplyParamValues(stored);
    EXPECT_EQ(tpl.FindParam("Title")->GetValueAsText(), "Bye") << "datatype compared without case";
    EXPECT_FALSE(tpl.FindParam("Raw")->HasMember("value")) << "no datatype: left unchanged";
    EXPECT_EQ(tpl.FindParam("Align")->ItemAt("value").AsInt(), 1);
    tpl.GetMovieParamValues(movie);
    // #0000FF has just the low byte set, so the movie receives 255.
    EXPECT_EQ(movie["Bg"].AsInt(), 255);

    wxJSONValue values(wxJSONTYPE_OBJECT);
    tpl.GetParamValues(values);
    EXPECT_EQ(values["Title"].AsString(), "Bye");
    // Size has its default alone and was given no stored value, so it is left out of what is kept.
    EXPECT_FALSE(values.HasMember("Size"));

    // A record without an id still reaches the movie, under the empty name; stored values
    // keep only named ones.
    const fs::path unnamed = MakePackage(
        m_dir / "unnamed.mftpl",
        {{"manifest.json", R"({"template": {"name": "U"}, "files": [],
                               "params": [{"datatype": "integer", "value": 7}, {"id": "A", "value": "a"}]})"}});
    ASSERT_TRUE(tpl.Open(WxPath(unnamed))) << tpl.GetLastError();
    tpl.GetMovieParamValues(movie);
    // The object still held the first package's seven values, so the count of 2 shows that they
    // were replaced.
    EXPECT_EQ(movie.GetMemberNames().GetCount(), 2u);
    EXPECT_EQ(movie[""].AsInt(), 7);
    EXPECT_EQ(movie["A"].AsString(), "a");
    // A fresh object, so names from the first package cannot add to the count.
    values = wxJSONValue(wxJSONTYPE_OBJECT);
    tpl.GetParamValues(values);
    EXPECT_EQ(values.GetMemberNames().GetCount(), 1u);
}
