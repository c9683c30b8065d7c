// The SWF generator on real project files, the built player files and template packages: the
// movie as an independent reader sees it, the launch pages, the template's files, the SCORM
// package validated against its schemas, and the failures that must write nothing.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "export/html5/kxscormpackage.h"
#include "export/flash/kxflashtemplate.h"
#include "export/flash/swfgenerator.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "core/kxfileutils.h"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfreader.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/export/flash/flashtestsupport.h"
#include "tests/export/html5/zipentries.h"
#include "tests/platform/swf/swftesttools.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

using flashtest::Entry;
using flashtest::FakeProgress;
using flashtest::MakePackage;

namespace {

// Goes through UTF-8 explicitly, so a path with non-ASCII characters does not depend on the
// current locale when it becomes a wxString.
wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

const fs::path kPlayerFolder = fs::path(PELLORA_TEMPLATES_DIR) / "flash";

// Each test gets its own home, scratch folder, open project and options. A test opens a template,
// adjusts m_options and calls Export, which reads that shared state at the moment of the call.
class SWFGenerator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp keeps the test body from running, so missing player files
        // show up here and not as a puzzling export error.
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_TRUE(fs::exists(kPlayerFolder / "preloader.as")) << "the player files are built";
        ASSERT_EQ(m_project.Create(P(m_dir / "course.lwproj"), false, "Course", wxString()), 0);
        m_project.SetSize(640, 480);
        m_project.AddSlide(new CKXSlide());
        m_project.AddSlide(new CKXSlide());
        // The tests rely on these defaults. At 50 percent the 640 by 480 stage comes out as 320 by
        // 240 pixels. The modes are a bit mask, and 15 turns on all four launch pages.
        m_options.ZoomRatio = 50;
        m_options.CompressionLevel = 9;
        m_options.OperationModes = 15;
    }
    void TearDown() override
    {
        // The template and the project are closed while m_dir still exists, since members are
        // destroyed only after TearDown. Dropping the configuration singleton makes the next
        // test's SetUp build a fresh one.
        m_template.Close();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Writes the package to a fixed name, t.mftpl, so a test that calls this twice closes
    // m_template first. A failed ASSERT here marks the test as failed but returns only from this
    // helper.
    void OpenPackage(const std::string& templateExtra, const std::vector<Entry>& entries)
    {
        MakePackage(m_dir / "t.mftpl", templateExtra, entries);
        ASSERT_TRUE(m_template.Open(P(m_dir / "t.mftpl"))) << m_template.GetLastError();
    }

    // Builds a new generator for each call, so a test can change m_options between two exports and
    // each one sees the current values. The movie is named course.swf, which the later checks
    // count on. A playerFolder is passed on as given, and callers end it with a slash.
    int Export(const fs::path& out, const wxString& playerFolder = wxString())
    {
        CSWFGenerator generator(9);
        generator.SetOptions(m_options);
        generator.SetTemplate(&m_template);
        generator.SetProgressManager(&m_progress);
        if (!playerFolder.empty())
            generator.SetTemplateFolder(playerFolder);
        return generator.ExportSWF(&m_project, P(out), "course.swf");
    }

    std::string Read(const fs::path& path) { return kxtest::ReadBytes(path); }

    // Members are built in this order and destroyed in reverse, so the project and the template
    // are gone before the folder holding their files, and the home folder goes last.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    KXFlashTemplate m_template;
    KXFlashOptions m_options;
    FakeProgress m_progress;
};

} // namespace

TEST_F(SWFGenerator, WritesTheMovieAndTheFilesBesideIt)
{
    OpenPackage("", {});
    m_options.LanguageID = 60; // English (United States)
    ASSERT_EQ(Export(m_dir / "cws"), kxSWF_OK);
    m_options.CompressionLevel = 0;
    ASSERT_EQ(Export(m_dir / "fws" / "deeper"), kxSWF_OK) << "a missing folder is made with its parents";

    std::string why;
    const auto summary = swftest::YaswfpSummary(m_dir / "cws" / "course.swf", &why);
    ASSERT_TRUE(summary) << why;
    // CWS is the signature of a zlib-compressed movie, FWS that of an uncompressed one.
    EXPECT_EQ(summary->substr(0, 6), "CWS 9 ");
    // SWF measures the stage in twips, 20 to a pixel: 640 at 50 percent is 320 pixels or 6400
    // twips, and 480 gives 4800.
    EXPECT_NE(summary->find("\nstage 0 6400 0 4800\n"), std::string::npos) << *summary;
    EXPECT_NE(summary->find(" frames 6\n"), std::string::npos) << *summary;
    // This is the shape of a method call used as a statement: the argument count and the object's
    // name are pushed, the name is resolved, the method name is pushed, and the result of the call
    // is dropped. Comparing the tail of the summary proves that nothing follows it.
    const std::string last = "DoAction: ActionPush ActionPush ActionGetVariable ActionPush ActionCallMethod ActionPop\nShowFrame\n";
    EXPECT_EQ(summary->substr(summary->size() - last.size()), last) << *summary;
    // The prebuilt clips come in with their export names.
    const KXSWFFile movie = swftest::ReadBack(m_dir / "cws" / "course.swf");
    std::string exports;
    // An ExportAssets body is a two-byte count, then a two-byte character id and a zero-terminated
    // name for each asset. Skipping four bytes and dropping the last one leaves the bare name when
    // the tag exports a single asset.
    for (const KXSWFTag& tag : movie.tags)
        if (tag.code == kxSWFTagExportAssets)
            exports += std::string(tag.body.begin() + 4, tag.body.end() - 1) + ";";
    EXPECT_NE(exports.find("kxInfoBox"), std::string::npos) << exports;
    EXPECT_NE(exports.find("kxButton"), std::string::npos) << exports;

    // Level 0 writes the same movie uncompressed (its options text, and so its first script,
    // differs by the level).
    EXPECT_EQ(Read(m_dir / "fws" / "deeper" / "course.swf").substr(0, 3), "FWS");
    const KXSWFFile fws = swftest::ReadBack(m_dir / "fws" / "deeper" / "course.swf");
    // Must be an ASSERT, because the loop below indexes both tag lists with one counter.
    ASSERT_EQ(fws.tags.size(), movie.tags.size());
    for (std::size_t i = 1; i < movie.tags.size(); ++i)
        EXPECT_EQ(fws.tags[i].code, movie.tags[i].code) << i;
    // The movie ends with a DoAction and a ShowFrame, as the summary above showed, so the tag
    // before the last holds the start action. Here the bodies are compared too, not just the
    // codes.
    EXPECT_EQ(fws.tags[fws.tags.size() - 2].body, movie.tags[movie.tags.size() - 2].body) << "the start action";

    for (const char* file : {"player/kxflashplayer.js", "player/swfplayer/ruffle.js", "demo.html", "tutorial.html",
                             "practice.html", "test.html"})
        EXPECT_TRUE(fs::exists(m_dir / "cws" / file)) << file;
    EXPECT_FALSE(fs::exists(m_dir / "cws" / "player" / "APIWrapper.js")) << "no SCORM asked";
    // Browsers read the page's language as a BCP 47 tag ("en-US"), not as a locale name.
    const std::string page = Read(m_dir / "cws" / "demo.html");
    // The match keeps iterators into the searched text, so page has to be a named string that
    // outlives lang.
    std::smatch lang;
    ASSERT_TRUE(std::regex_search(page, lang, std::regex("<html lang=\"([^\"]*)\">"))) << page.substr(0, 200);
    EXPECT_EQ(lang[1].str(), "en-US");
    // rfind with position 0 can match only at the start, so it returns 0 exactly when the name
    // begins with tmp_ and npos otherwise.
    for (const auto& item : fs::directory_iterator(m_dir / "cws"))
        EXPECT_NE(item.path().filename().string().rfind("tmp_", 0), 0u) << "temporary file left: " << item.path();
    // Both exports report to the same m_progress, so the last value belongs to the second one.
    EXPECT_EQ(m_progress.values.back(), 100);
}

// A player folder without a file the movie needs fails with that step's code before anything
// is written, not even the output folder.
TEST_F(SWFGenerator, MissingPlayerFilesFailWithTheirCodes)
{
    OpenPackage("", {});
    const std::pair<const char*, int> cases[] = {
        {"preloader.as", kxSWF_SCRIPT_FAILED}, {"infobox.swf", kxSWF_FAILED}, {"components.swf", kxSWF_FAILED}};
    for (const auto& [missing, code] : cases) {
        SCOPED_TRACE(missing);
        const fs::path folder = m_dir / ("player-" + std::string(missing));
        // Without options, fs::copy takes the files directly in the folder but does not descend
        // into subfolders. Every case gets its own copy, so exactly one file is removed from each.
        fs::copy(kPlayerFolder, folder);
        fs::remove(folder / missing);
        const fs::path out = m_dir / ("out-" + std::string(missing));
        EXPECT_EQ(Export(out, P(folder) + "/"), code);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(SWFGenerator, AnOutputFolderThatCannotBeMadeFailsFirst)
{
    OpenPackage("", {});
    // The temporary stream closes at the end of the statement, so the file is there before the
    // export. A plain file used as a parent folder makes creation fail even for root, which
    // removing write permission would not.
    std::ofstream(m_dir / "file") << "a file where the folder would be";
    EXPECT_EQ(Export(m_dir / "file" / "out"), kxSWF_FAILED);
    EXPECT_TRUE(m_progress.values.empty()) << "no step ran";

    // Nor does an export start without a template or with a closed project.
    CSWFGenerator generator;
    EXPECT_EQ(generator.ExportSWF(&m_project, P(m_dir / "o"), "a.swf"), kxSWF_FAILED);
    EXPECT_EQ(generator.ExportSWF(nullptr, P(m_dir / "o"), "a.swf"), kxSWF_FAILED);
    EXPECT_FALSE(fs::exists(m_dir / "o"));
}

TEST_F(SWFGenerator, ACancelStopsTheExport)
{
    OpenPackage("", {});
    // The step is picked by its message text, so rewording that message in the generator means
    // changing it here as well.
    m_progress.stopAt = "Preparing...";
    EXPECT_EQ(Export(m_dir / "a"), kxSWF_STOPPED);
    EXPECT_FALSE(fs::exists(m_dir / "a" / "course.swf"));
    // The second export goes to a new folder, so nothing from the first can affect the check.
    m_progress.stopAt = "Creating HTML files...";
    EXPECT_EQ(Export(m_dir / "b"), kxSWF_STOPPED);
    EXPECT_FALSE(fs::exists(m_dir / "b" / "demo.html"));
}

// The Standard template: its toolbar clip, its margin, its files; two modes; a stage width
// with a fraction; a project name that needs escaping in the script and in the page.
TEST_F(SWFGenerator, LaunchPagesAndTemplateFilesOfTheStandardTemplate)
{
    ASSERT_TRUE(m_template.Open(P(kPlayerFolder / "Standard.mftpl"))) << m_template.GetLastError();
    // At 10 percent the width is 512.6 pixels, which the page shows as 513. The height is 100
    // pixels plus the template's bottom margin of 30, hence the 130 below.
    m_project.SetSize(5126, 1000);
    // The name mixes both kinds of quote, markup and a trailing backslash. Left unescaped, that
    // backslash would swallow the closing quote of a script string.
    m_project.SetName(wxString::FromUTF8("Tom's \"<b>demo</b>\" \\"));
    m_options.ZoomRatio = 10;
    // 5 is 1 + 4, the demo and practice bits, so the other two pages must not appear. The same bit
    // is written to each page as its data-mode.
    m_options.OperationModes = 5;
    const fs::path out = m_dir / "out";
    ASSERT_EQ(Export(out), kxSWF_OK);

    EXPECT_TRUE(fs::exists(out / "demo.html"));
    EXPECT_TRUE(fs::exists(out / "practice.html"));
    EXPECT_FALSE(fs::exists(out / "tutorial.html"));
    EXPECT_FALSE(fs::exists(out / "test.html"));
    const std::string demo = Read(out / "demo.html");
    EXPECT_NE(demo.find("data-width=\"513\" data-height=\"130\""), std::string::npos) << demo;
    EXPECT_NE(demo.find("data-mode=\"1\""), std::string::npos);
    EXPECT_NE(Read(out / "practice.html").find("data-mode=\"4\""), std::string::npos);
    EXPECT_NE(demo.find("data-swf=\"course.swf\""), std::string::npos);
    EXPECT_EQ(demo.find("<b>"), std::string::npos) << "the name is escaped in the page";
    EXPECT_NE(demo.find("&lt;b&gt;"), std::string::npos) << demo;
    // The template's own text file has to carry the same rounded size as the launch page.
    EXPECT_NE(Read(out / "index" / "standard.css").find("513 x 130"), std::string::npos);
    EXPECT_TRUE(fs::exists(out / "index" / "readme.txt"));

    // The name reaches the movie's parameters as the same text.
    const KXSWFFile movie = swftest::ReadBack(out / "course.swf");
    ASSERT_FALSE(movie.tags.empty());
    const std::string name = "Tom's \"<b>demo</b>\" \\";
    bool found = false, toolbar = false;
    for (const KXSWFTag& tag : movie.tags) {
        const std::string body(tag.body.begin(), tag.body.end());
        // Strings in compiled actions end with a zero byte. Searching for the name together with
        // that zero proves that nothing is left over after the final backslash.
        found = found || (tag.code == kxSWFTagDoAction && body.find(name + '\0') != std::string::npos);
        toolbar = toolbar || (tag.code == kxSWFTagExportAssets && body.find("kxToolbar") != std::string::npos);
    }
    EXPECT_TRUE(found) << "the escaped name compiles back to the project name";
    EXPECT_TRUE(toolbar);
    EXPECT_EQ(movie.ymax, (100 + 30) * 20) << "the template's bottom margin";
    for (const auto& item : fs::directory_iterator(kxGetPrivateTempDir().utf8_string()))
        EXPECT_EQ(item.path().filename().string().find("toolbar"), std::string::npos) << "toolbar clip left";
}

// The pages get the stage size as printf rounds it: a half goes to the even neighbour.
TEST_F(SWFGenerator, TheStageSizeInThePagesIsRoundedAsPrintfRoundsIt)
{
    ASSERT_TRUE(m_template.Open(P(kPlayerFolder / "Standard.mftpl"))) << m_template.GetLastError();
    // 1025 at 50 percent is 512.5, which goes to the even 512. Rounding halves upward would give
    // 513.
    m_project.SetSize(1025, 200);
    m_options.ZoomRatio = 50;
    m_options.OperationModes = 1;
    const fs::path out = m_dir / "out";
    ASSERT_EQ(Export(out), kxSWF_OK);
    const std::string demo = Read(out / "demo.html");
    EXPECT_NE(demo.find("data-width=\"512\""), std::string::npos) << demo;
}

TEST_F(SWFGenerator, TemplateFilesStayInsideTheOutputFolder)
{
    // The destinations climb one level, climb two levels, and are absolute. The output folder is
    // a/out, two levels below m_dir, so even the second would land inside the scratch folder: in
    // a/x.txt and x.bin.
    const std::vector<std::vector<Entry>> refused = {
        {{"x.txt", "../x.txt", "text", "process", "{$name}"}},
        {{"x.bin", "../../x.bin", "binary", "copy", "1"}},
        {{"x.txt", "/tmp/x-h-out.txt", "text", "process", "abs"}},
    };
    for (const auto& entries : refused) {
        SCOPED_TRACE(entries[0].dest);
        // The package is rewritten under the same file name, so the previous one is closed first.
        m_template.Close();
        OpenPackage("", entries);
        EXPECT_EQ(Export(m_dir / "a" / "out"), kxSWF_TEMPLATE_FAILED);
        EXPECT_FALSE(fs::exists(m_dir / "a" / "x.txt"));
        EXPECT_FALSE(fs::exists(m_dir / "x.bin"));
        EXPECT_FALSE(fs::exists("/tmp/x-h-out.txt"));
    }

    // What the types and actions do; a .json file gets script escaping.
    m_template.Close();
    m_project.SetName("say \"hi\"");
    // The same name is escaped by the kind of file: backslashes before the quotes in JSON,
    // entities in HTML. The mode mask is put in as a bare number, 15. The last two entries pair a
    // type and an action that produce no file, so their text must never come out.
    OpenPackage("", {{"a.json", "data/a.json", "text", "process", "{\"n\":\"{$name}\",\"m\":{$operation_modes}}"},
                     {"b.html", "b.html", "text", "process", "<p>{$name}</p>"},
                     {"c.bin", "c.bin", "binary", "process", "never"},
                     {"d.txt", "d.txt", "text", "none", "never"}});
    const fs::path out = m_dir / "b";
    ASSERT_EQ(Export(out), kxSWF_OK);
    EXPECT_EQ(Read(out / "data" / "a.json"), "{\"n\":\"say \\\"hi\\\"\",\"m\":15}");
    EXPECT_EQ(Read(out / "b.html"), "<p>say &quot;hi&quot;</p>");
    EXPECT_FALSE(fs::exists(out / "c.bin"));
    EXPECT_FALSE(fs::exists(out / "d.txt"));

    // A manifest that names an entry the package does not hold.
    m_template.Close();
    {
        // Built by hand because the manifest has to list gone.txt while the archive lacks it. The
        // block ends before the package is opened, so both streams are destroyed and the file is
        // complete on disk.
        wxFileOutputStream file(P(m_dir / "t3.mftpl"));
        wxZipOutputStream zip(file);
        zip.PutNextEntry("manifest.json");
        const std::string manifest = "{\"template\":{\"entry\":\"demo.html\"},\"params\":[],\"files\":[{\"src\":"
                                     "\"gone.txt\",\"dest\":\"g.txt\",\"type\":\"text\",\"action\":\"process\"}]}";
        zip.Write(manifest.data(), manifest.size());
        zip.Close();
    }
    // Opening succeeds, because the absent entry comes to light only when the export needs its
    // content. The log must then name it.
    ASSERT_TRUE(m_template.Open(P(m_dir / "t3.mftpl")));
    kxtest::ScopedCapture capture;
    EXPECT_EQ(Export(m_dir / "c"), kxSWF_TEMPLATE_FAILED);
    EXPECT_FALSE(fs::exists(m_dir / "c" / "g.txt"));
    EXPECT_TRUE(capture.log.Contains("gone.txt"));
}

TEST_F(SWFGenerator, ScormPackageHoldsAnOrganizationPerMode)
{
    OpenPackage("", {{"s.css", "index/s.css", "binary", "copy", "p {}"}});
    m_options.scorm_ver = 2;
    m_options.scorm_org = "Org";
    m_options.scorm_item = "Item";
    const fs::path out = m_dir / "out";
    ASSERT_EQ(Export(out), kxSWF_OK);

    // The package takes its name from the movie, course.swf becoming course.zip.
    const fs::path zip = out / "SCORM_PACKAGE" / "course.zip";
    ASSERT_TRUE(fs::exists(zip));
    for (const auto& item : fs::directory_iterator(zip.parent_path()))
        EXPECT_EQ(item.path(), zip) << "only the finished package is left";
    const auto entries = kxtest::ZipEntries(P(zip));
    std::map<std::string, std::string> files(entries.begin(), entries.end());
    for (const char* name : {"FlashSimulation/course.swf", "FlashSimulation/player/APIWrapper.js",
                             "FlashSimulation/player/kxflashplayer.js", "FlashSimulation/demo.html",
                             "FlashSimulation/test.html"})
        EXPECT_TRUE(files.count(name)) << name;
    EXPECT_FALSE(files.count("FlashSimulation/index/s.css")) << "the template's own files stay out";
    // Indexing a map adds an empty string for an absent key, so a package without a manifest fails
    // the searches below and does not throw.
    const std::string& manifest = files["imsmanifest.xml"];
    EXPECT_NE(manifest.find("default=\"test\""), std::string::npos);
    // Looks for one organization per mode, a resource identifier made from the movie's path with
    // the slash and the dot turned into underscores, and titles that join the option's text with
    // the mode's name.
    for (const char* org : {"identifier=\"demo\"", "identifier=\"tuto\"", "identifier=\"prac\"", "identifier=\"test\"",
                            "FlashSimulation_course_swf", "Org - Demonstration", "Item - Practice"})
        EXPECT_NE(manifest.find(org), std::string::npos) << org;
    // The validator returns its complaints as text, so an empty string means the manifest conforms
    // to the schema.
    EXPECT_EQ(kxtest::ValidateScormManifest(zip, m_dir / "unpacked", "imscp_v1p1.xsd"), "");
    // The identifier left blank is the project's own, so two courses never share one.
    const std::string identifier =
        kxDefaultScormIdentifier(m_project.GetName(), m_project.GetCreated()).utf8_string();
    EXPECT_NE(manifest.find("<manifest identifier=\"" + identifier + "\""), std::string::npos)
        << identifier << "\n" << manifest.substr(0, 300);

    // The movie carries the SCORM scripts after the player's.
    std::string why;
    EXPECT_TRUE(swftest::YaswfpSummary(out / "course.swf", &why)) << why;
}

// The launch page with the Standard template plays in the SWF player the output carries, served
// from the output folder alone: the page's script puts the movie in, the player loads it, and
// no script error comes up.
TEST_F(SWFGenerator, TheLaunchPagePlaysInABrowser)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "@ruffle-rs/ruffle") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    ASSERT_TRUE(m_template.Open(P(kPlayerFolder / "Standard.mftpl"))) << m_template.GetLastError();
    const fs::path out = m_dir / "out";
    ASSERT_EQ(Export(out), kxSWF_OK);

    const fs::path result = m_dir / "played.json";
    // The argument after the command text becomes $0, so the script, the output folder and the
    // result file arrive as $1 to $3, and quoting keeps paths with spaces whole. Error output goes
    // to the same file, which the next line prints if node fails.
    kxtest::ChildProcess node({"/bin/sh", "-c", "/usr/bin/node \"$1\" \"$2\" >\"$3\" 2>&1", "sh",
                               (fs::path(PELLORA_SOURCE_DIR) / "tests/export/flash/play-flash.mjs").string(),
                               out.string(), result.string()});
    ASSERT_EQ(node.Wait(std::chrono::seconds(120)), 0) << Read(result);
    // The whole line is compared, so an extra error or a missing file reported by the script fails
    // the test and is shown.
    EXPECT_EQ(Read(result), "{\"errors\":[],\"missing\":[],\"player\":true,\"state\":2}\n");
}

// Player and template text files come in whatever encoding their author saved.
TEST(SWFGeneratorText, ReadsTextByItsMarkElseUTF8ElseLatin1)
{
    kxtest::TempDir dir;
    // The first member is a std::string because the UTF-16 sample contains zero bytes and needs
    // its length of 6; as a plain literal it would stop after the v. In the last sample E9 would
    // open a three-byte UTF-8 sequence, but a semicolon follows, so the bytes are not valid UTF-8.
    const std::pair<std::string, const char*> cases[] = {
        {"\xEF\xBB\xBFvar \xC3\xA9;", "var \xC3\xA9;"},   // UTF-8 with its mark
        {"var \xC3\xA9;", "var \xC3\xA9;"},                  // UTF-8 without
        {std::string("\xFF\xFEv\0\xE9\0", 6), "v\xC3\xA9"},   // UTF-16 LE
        {"var \xE9;", "var \xC3\xA9;"},                      // not UTF-8: Latin-1
    };
    int i = 0;
    for (const auto& [bytes, utf8] : cases) {
        // The counter advances here, so a failure message shows the case number counted from 1:
        // file t0 is reported as 1.
        const fs::path file = dir / ("t" + std::to_string(i++));
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_EQ(CSWFGenerator::ReadTextFile(P(file)).utf8_string(), utf8) << i;
    }
    // A missing file reads as empty text, so the result alone does not tell it from an empty file.
    EXPECT_TRUE(CSWFGenerator::ReadTextFile(P(dir / "missing")).empty());

    // Writing replaces what was there, as UTF-8 without a mark.
    const fs::path out = dir / "w.txt";
    // The old text is longer on purpose: if the file were overwritten without being truncated, its
    // tail would remain after the new word.
    std::ofstream(out) << "old, and longer than the new text";
    ASSERT_TRUE(CSWFGenerator::WriteTextFile(P(out), wxString::FromUTF8("n\xC3\xA9w")));
    EXPECT_EQ(kxtest::ReadBytes(out), "n\xC3\xA9w");
}

// The initializer runs before main, so the wxWidgets environment is registered by the time the
// tests start. GoogleTest takes ownership of the object; the variable exists only to make the call
// happen.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
