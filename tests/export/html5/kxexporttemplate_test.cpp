#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "export/html5/kxexporttemplate.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

wxString WxPath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

wxJSONValue ParseJson(const char* text)
{
    wxJSONValue v;
    EXPECT_EQ(wxJSONReader().Parse(text, &v), 0) << text;
    return v;
}

// A package with the entries given, in order.
fs::path MakePackage(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxFileOutputStream file(WxPath(path));
    wxZipOutputStream zip(file);
    for (const auto& [name, bytes] : entries) {
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(bytes.data(), bytes.size());
    }
    zip.Close();
    return path;
}

const char* const kManifest = R"JSON({
    // a comment, and a missing comma after "uuid"
    "template": {"name": "Standard", "uuid": "std-1" "entry": "index.html", "author": "Us",
                 "created": "2024-03-01 10:20:30",
                 "modified": "2024-04-02 08:00:00", "presets": [{"id": "nested"}]},
    "params": [
        {"id": "size", "datatype": "integer", "valuelist": [10, 20, 30], "value": 2, "defaultvalue": 0},
        {"id": "bg", "datatype": "Color", "value": "rgb(255, 0, 128)"},
        {"id": "speed", "datatype": "float", "defaultvalue": 1.5},
        {"id": "round", "datatype": "bool", "value": false},
        {"id": "count", "datatype": "number", "value": 7},
        {"id": "title", "datatype": "text", "defaultvalue": "Hello"},
        {"name": "no id", "datatype": "integer", "value": 3}
    ],
    "files": [
        {"src": "index.html", "dest": "index.html", "type": "text", "action": "process"},
        {"src": "a.png", "dest": "a.png", "type": "binary"}
    ],
    "presets": [
        {"id": "p1", "name": "Big red", "size": 2, "bg": "rgb(255, 0, 128)"},
        {"id": "p2", "name": "Small", "size": 0}
    ]
})JSON";

class ExportTemplate : public ::testing::Test
{
protected:
    fs::path Standard()
    {
        return MakePackage(m_dir / "std.mwt", {{"manifest.json", kManifest},
                                               {"index.html", "first"},
                                               {"dir/page.html", "<p>\xC3\xA9t\xC3\xA9</p>"},
                                               {"index.html", "second"}});
    }
    kxtest::TempDir m_dir;
};

TEST_F(ExportTemplate, OpensATolerantManifestAndReadsItsParts)
{
    KXExportTemplate tpl;
    ASSERT_TRUE(tpl.Open(WxPath(Standard()))) << tpl.GetLastError();
    EXPECT_TRUE(tpl.IsOpen());
    EXPECT_EQ(tpl.GetName(), "Standard");
    EXPECT_EQ(tpl.GetUuid(), "std-1");
    EXPECT_EQ(tpl.GetEntry(), "index.html");
    EXPECT_EQ(tpl.GetCreated().Format("%Y-%m-%d %H:%M:%S"), "2024-03-01 10:20:30");
    EXPECT_EQ(tpl.GetModified().Format("%Y-%m-%d %H:%M:%S"), "2024-04-02 08:00:00");

    EXPECT_EQ(tpl.GetParamCount(), 7);
    EXPECT_EQ(tpl.GetParam(7), nullptr);
    EXPECT_EQ(tpl.GetParam(-1), nullptr);
    auto param = tpl.GetParam(0);
    ASSERT_NE(param, nullptr);
    param->SetIntValue(0);
    EXPECT_EQ(tpl.GetParam(0)->GetIntValue(), 30) << "a copy, not the manifest's parameter";

    EXPECT_EQ(tpl.GetFileCount(), 2);
    ASSERT_NE(tpl.GetFile(0), nullptr);
    EXPECT_EQ(tpl.GetFile(0)->GetAction(), "process");
    EXPECT_EQ(tpl.GetFile(1), nullptr) << "no action";

    // Only the root's presets count.
    ASSERT_EQ(tpl.GetPresets().size(), 2u);
    EXPECT_EQ(tpl.GetPresets()[0].GetName(), "Big red");

    wxString text;
    EXPECT_TRUE(tpl.ReadEntryText("./index.html", text));
    EXPECT_EQ(text, "second") << "the later of two entries of one name";
    text.clear();
    EXPECT_TRUE(tpl.ReadEntryText("/dir/page.html", text));
    EXPECT_EQ(text, wxString::FromUTF8("<p>\xC3\xA9t\xC3\xA9</p>"));
    EXPECT_FALSE(tpl.ReadEntryText("Index.html", text));
    // Entries read in any order, any number of times.
    EXPECT_TRUE(tpl.ExtractEntry("dir/page.html", WxPath(m_dir / "out.html")));
    EXPECT_EQ(kxtest::ReadBytes(m_dir / "out.html"), "<p>\xC3\xA9t\xC3\xA9</p>");
    EXPECT_TRUE(tpl.ExtractEntry("index.html", WxPath(m_dir / "i.html")));
    EXPECT_EQ(kxtest::ReadBytes(m_dir / "i.html"), "second");
    EXPECT_FALSE(tpl.ExtractEntry("index.html", WxPath(m_dir / "no" / "such" / "dir.html")));
}

TEST_F(ExportTemplate, OpenFailuresNameTheirReason)
{
    std::ofstream(m_dir / "plain.mwt") << "not a zip at all";
    const fs::path noManifest = MakePackage(m_dir / "nm.mwt", {{"index.html", "x"}});
    const fs::path notJson = MakePackage(m_dir / "nj.mwt", {{"manifest.json", "<xml/>"}});
    const fs::path noFiles =
        MakePackage(m_dir / "nf.mwt", {{"manifest.json", R"({"template": {"uuid": "x"}, "params": []})"}});
    const struct
    {
        fs::path path;
        wxString error;
    } cases[] = {
        {m_dir / "missing.mwt", "Template does not exist or not a valid template file!"},
        {m_dir / "plain.mwt", "Could not open template manifest file:\n" + WxPath(m_dir / "plain.mwt")},
        {noManifest, "Template file corrupted:" + WxPath(noManifest)},
        {notJson, "Template manifest file corrupted: " + WxPath(notJson) + "\nMust be JSON format!"},
        {noFiles, "Template manifest file corrupted: " + WxPath(noFiles) + "\nInvalid tags encountered!"},
    };
    for (const auto& c : cases) {
        KXExportTemplate tpl;
        EXPECT_FALSE(tpl.Open(WxPath(c.path)));
        EXPECT_FALSE(tpl.IsOpen());
        EXPECT_EQ(tpl.GetLastError(), c.error);
        EXPECT_EQ(tpl.GetParamCount(), 0);
        EXPECT_EQ(tpl.GetUuid(), "");
    }
}

TEST_F(ExportTemplate, EntriesPastTheirLimitAreRefusedUnread)
{
    // Both are sound JSON and text: only their size is wrong. Deflated they take little room.
    const std::string pad(kKXTemplateManifestLimit, ' ');
    const std::string manifest = R"({"template": {"uuid": "big"}, "params": [], "files": [])" + pad + "}";
    const fs::path bigManifest = MakePackage(m_dir / "bm.mwt", {{"manifest.json", manifest}});
    KXExportTemplate tpl;
    EXPECT_FALSE(tpl.Open(WxPath(bigManifest)));
    EXPECT_FALSE(tpl.IsOpen());
    EXPECT_EQ(tpl.GetLastError(), "The template entry [manifest.json] is larger than 8 MB: the template "
                                      + WxPath(bigManifest) + " is not used.");

    const fs::path bigText = MakePackage(
        m_dir / "bt.mwt", {{"manifest.json", R"({"template": {"uuid": "t"}, "params": [], "files": []})"},
                           {"small.html", "<p>fits</p>"},
                           {"big.html", std::string(kKXTemplateTextLimit + 1, 'x')}});
    ASSERT_TRUE(tpl.Open(WxPath(bigText)));
    wxString text;
    EXPECT_FALSE(tpl.ReadEntryText("big.html", text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(tpl.GetLastError().StartsWith("The template entry [big.html] is larger than 64 MB"));
    EXPECT_TRUE(tpl.ReadEntryText("small.html", text)) << "the archive stays usable";
    EXPECT_EQ(text, "<p>fits</p>");
}

TEST_F(ExportTemplate, OpeningAnotherPackageForgetsTheFormerDescription)
{
    const fs::path bare = MakePackage(m_dir / "bare.mwt", {{"manifest.json", R"({"template": {"name": "Bare"},
        "params": [], "files": []})"}});
    KXExportTemplate tpl;
    ASSERT_TRUE(tpl.Open(WxPath(Standard())));
    ASSERT_TRUE(tpl.Open(WxPath(bare)));
    EXPECT_EQ(tpl.GetName(), "Bare");
    EXPECT_EQ(tpl.GetUuid(), "");
    EXPECT_EQ(tpl.GetEntry(), "");
    EXPECT_TRUE(tpl.GetPresets().empty());
    tpl.Close();
    EXPECT_EQ(tpl.GetName(), "");
    EXPECT_EQ(tpl.GetTemplatePath(), "");
}

TEST_F(ExportTemplate, ParameterValuesForTheOutputAndForStorage)
{
    KXExportTemplate tpl;
    ASSERT_TRUE(tpl.Open(WxPath(Standard())));
    wxJSONValue values;
    tpl.GetParamValuesJSON(values);
    EXPECT_EQ(values, ParseJson(R"({"size": 2, "bg": "#ff0080", "speed": 1.5, "round": false, "count": "7",
                               "title": "Hello"})"));

    // Saved values are typed by each parameter; an unknown datatype is left alone.
    tpl.SetParamValues(ParseJson(R"({"size": 1, "bg": "#00ff00", "speed": 3, "round": 1, "count": 9, "title": 5})"));
    wxJSONValue saved(wxJSONTYPE_OBJECT);
    tpl.GetParamValues(saved);
    EXPECT_EQ(saved, ParseJson(R"({"size": 1, "bg": "#00ff00", "speed": 3.0, "round": true, "count": 7,
                              "title": "5"})"));
    EXPECT_TRUE(saved["speed"].IsDouble());
    tpl.SetParamValues(wxJSONValue(nullptr));
    wxJSONValue again(wxJSONTYPE_OBJECT);
    tpl.GetParamValues(again);
    EXPECT_EQ(again, saved);

    // Only a text "id" names a member: a number there is no key.
    KXExportTemplate numbered;
    ASSERT_TRUE(numbered.Open(WxPath(MakePackage(m_dir / "num.mwt", {{"manifest.json", R"({"template": {},
        "params": [{"id": 12, "datatype": "integer", "value": 4}, {"id": "n", "datatype": "integer", "value": 1}],
        "files": []})"}}))));
    wxJSONValue output;
    numbered.GetParamValuesJSON(output);
    EXPECT_EQ(output, ParseJson(R"({"n": 1})"));
}

TEST_F(ExportTemplate, PresetsAndEditedParameters)
{
    KXExportTemplate tpl;
    ASSERT_TRUE(tpl.Open(WxPath(Standard())));
    KXTemplateParamList params;
    tpl.GetParams(params);
    ASSERT_EQ(params.size(), 7u);
    const KXTemplatePreset& big = tpl.GetPresets()[0];
    const KXTemplatePreset& small = tpl.GetPresets()[1];
    EXPECT_TRUE(big.Matches(params));
    EXPECT_FALSE(small.Matches(params));
    small.ApplyTo(params);
    EXPECT_TRUE(small.Matches(params));
    EXPECT_EQ(params[0]->GetIntValue(), 10);

    KXTemplatePreset mine;
    mine.SetName("Mine");
    mine.SetValuesFrom(params);
    wxJSONValue json;
    mine.ToJSON(json);
    EXPECT_EQ(json["name"].AsString(), "Mine");
    EXPECT_EQ(json["size"].AsInt(), 0);
    EXPECT_EQ(json["speed"].AsDouble(), 1.5) << "the default when there is no value";

    // Edited parameters go back into the manifest document.
    params.erase(params.begin() + 1, params.end());
    tpl.SetParams(params);
    EXPECT_EQ(tpl.GetParamCount(), 1);
    EXPECT_EQ(tpl.GetParam(0)->GetIntValue(), 10);
}

} // namespace
