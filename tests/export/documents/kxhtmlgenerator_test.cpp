// The HTML slide-show generator on real project files: the slide blocks and placeholders of
// the page, compact mode, the pictures, stop and failures removing exactly what the run wrote,
// the SCORM package, and the page opened in headless Chromium.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/kxconfig.h"
#include "export/documents/kxhtmlgenerator.h"
#include "model/base/kxprogress.h"
#include "model/project/kxslide.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/wxtestenv.h"

namespace {

using namespace kxdoctest;

// Registering the environment through a static initialiser makes it take effect before main runs
// the tests. The pointer is kept just so that the call happens; GoogleTest owns the environment
// and deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// Makes the missing parent folders first and replaces a file that is already there. Binary mode
// keeps the bytes as given, which matters where a test compares whole files.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test a small template folder under m_dir and a project from the base fixture. A test
// adds slides, may swap the template with UseTemplate, calls Run, then reads the result back from
// m_out. Run makes a new generator each time, so nothing carries over between two runs except the
// files on disk and the project.
class HTMLGenerator : public DocumentExportTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls just this override, so the base's set-up has to be called here, before
        // its members are used.
        DocumentExportTest::SetUp();
        m_template = m_dir / "template";
        UseTemplate("$HTML_SLIDES$");
    }
    // A template folder whose page is the text given.
    void UseTemplate(const std::string& page)
    {
        // All three files are written on each call, so a file that a test deleted from the
        // template comes back with the next call.
        WriteFile(m_template / "template.html", page);
        WriteFile(m_template / "slideshow.js", "// script");
        WriteFile(m_template / "slideshow.css", "/* style */");
    }
    // Takes extra as the inside of a JSON object, without the braces. A caller that expects a
    // failure has to pass error: without it, a message that is not empty fails the test. The
    // return value is the generator's own, 0 for success and -1 for a failure or a stop.
    int Run(const std::string& extra = {}, CKXProgressManager* progress = nullptr, wxString* error = nullptr)
    {
        wxJSONValue options = Json("{" + extra + "}");
        // Set after parsing, so the output always goes to m_out whatever extra holds.
        options["output.location"] = Wx(m_out);
        // A template named in extra wins; the Chromium test uses this to export with the program's
        // own template.
        if (!options.HasMember("template.location"))
            options["template.location"] = Wx(m_template);
        CKXHTMLGenerator generator(&m_project);
        // Points the PNG optimiser at the stub library, so the tests do not depend on a real one.
        generator.SetOptimizerFolder(PELLORA_PNGOPT_STUB_DIR);
        EXPECT_TRUE(generator.SetOptions(options));
        const int rc = generator.Run(progress);
        if (error)
            *error = generator.GetErrorMessage();
        else
            EXPECT_EQ(generator.GetErrorMessage(), "");
        return rc;
    }
    std::string Page() const { return kxtest::ReadBytes(m_out / "index.html"); }

    fs::path m_template;
};

} // namespace

TEST_F(HTMLGenerator, EachSlideIsOneBlockWithItsNameEscapedAndItsPicture)
{
    AddSlide(0x0000FF);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Page(), "<div class='slide'><h1>Slide 1</h1><div><img src='images/slide_1.png' alt='Slide 1'></div></div>");
    EXPECT_EQ(Identify(m_out / "images" / "slide_1.png"), "64x48");
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"images", "index.html", "slideshow.css", "slideshow.js"}));
    // Every page and picture readable by others, as files the program creates are, for a web
    // server running as another user.
    const mode_t mask = umask(022);
    // The mask can be read only by setting a new one, so the old value is put back at once, before
    // anything else creates a file.
    umask(mask);
    for (const fs::path& file : {m_out / "index.html", m_out / "slideshow.js", m_out / "images" / "slide_1.png"}) {
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
        // With the usual mask of 022 this expects 0644; with 077 it expects 0600. A file made with
        // owner-only rights and then moved into place would fail here under the first mask.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << file;
    }

    // The picture is described by the slide's accessible text, its name unless the author wrote
    // one of its own.
    struct Case
    {
        const char* name;
        const char* heading;
        // Null leaves the accessible text automatic, and the slide's name is then expected in alt.
        const char* accName;
        const char* alt;
    };
    // The attributes in the page are in single quotes, so an unescaped apostrophe in a name would
    // end alt early. Of two spaces in a row the first becomes a non-breaking one, since a browser
    // would otherwise show both as one.
    for (const Case& c : {Case{"<b> & 'x'", "&lt;b&gt; &amp; &#39;x&#39;", nullptr, "&lt;b&gt; &amp; &#39;x&#39;"},
                          Case{"say \"hi\"", "say &quot;hi&quot;", nullptr, "say &quot;hi&quot;"},
                          Case{"a  b", "a&nbsp; b", nullptr, "a&nbsp; b"},
                          Case{"Step", "Step", "The Save button", "The Save button"}}) {
        SCOPED_TRACE(c.name);
        // The same slide is changed in each round, so the automatic flag is set anew for each case
        // and not left from the one before.
        CKXSlide* slide = m_project.GetSlide(0);
        slide->SetName(wxString::FromUTF8(c.name));
        slide->SetAutoAccText(!c.accName);
        if (c.accName)
            slide->SetAccName(c.accName);
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(Page(), std::string("<div class='slide'><h1>") + c.heading +
                              "</h1><div><img src='images/slide_1.png' alt='" + c.alt + "'></div></div>");
    }
}

TEST_F(HTMLGenerator, CompactModeMakesOneBlockPerRunOfAGroupWithThePictureOfItsLastSlide)
{
    // The empty group splits the slides into three runs: 1 to 3, 4 alone, and 5 alone. Slide 5 has
    // the same group as the first three but gets a block of its own, because only neighbours are
    // joined.
    for (const char* group : {"A", "A", "A", "", "A"})
        AddSlide(0x00FF00, wxString(), group);
    // A renamed slide in the middle shows that the h2 lines take the slides' names, while the
    // block's heading takes the group's.
    m_project.GetSlide(1)->SetName("Second");
    ASSERT_EQ(Run(R"("compact": true, "image.format": 17, "image.jpeg_quality": 60)"), 0);
    // The slide without a group uses its own name as the heading and is listed under it again. The
    // number in a picture's file name is that of the slide, not of the block.
    EXPECT_EQ(Page(), "<div class='slide'><h1>A</h1><h2>Slide 1</h2><h2>Second</h2><h2>Slide 3</h2>"
                      "<div><img src='images/slide_3.jpeg' alt='Slide 3'></div></div>"
                      "<div class='slide'><h1>Slide 4</h1><h2>Slide 4</h2><div><img src='images/slide_4.jpeg' alt='Slide 4'></div></div>"
                      "<div class='slide'><h1>A</h1><h2>Slide 5</h2><div><img src='images/slide_5.jpeg' alt='Slide 5'></div></div>");
    // Slides 1 and 2 leave no picture behind, as their block shows slide 3.
    EXPECT_EQ(Names(m_out / "images"), (std::vector<std::string>{"slide_3.jpeg", "slide_4.jpeg", "slide_5.jpeg"}));
    EXPECT_EQ(Identify(m_out / "images" / "slide_3.jpeg", "%m %Q"), "JPEG 60");
}

TEST_F(HTMLGenerator, PlaceholdersTakeTheScaledSizeTheProjectsVariablesAndTheGuide)
{
    m_project.SetSize(800, 600);
    // The guide's placeholder stands twice, so the brackets show that both places are filled, or
    // emptied when no guide is asked for.
    UseTemplate("{$width}x{$height} {$name} [$NAVIGATION_GUIDELINES$]$HTML_SLIDES$[$NAVIGATION_GUIDELINES$]");
    struct Case
    {
        // The ratio is a percentage of the project's size; the height is 600 in each case.
        int width, ratio;
        bool guide;
        const char* start;
    };
    // At 33 percent, 100x600 becomes 33x198, and at 50 percent, 800x600 becomes 400x300. The case
    // with the guide has to stay last, because the checks after the loop read the page it leaves.
    for (const Case& c : {Case{800, 50, false, "400x300 Demo [][]"}, Case{100, 33, false, "33x198 Demo [][]"},
                          Case{800, 100, true, "800x600 Demo [<div class=\"slide\"><h1>Navigation Guidelines</h1>"}}) {
        SCOPED_TRACE(c.start);
        m_project.SetSize(c.width, 600);
        ASSERT_EQ(Run("\"image.ratio\": " + std::to_string(c.ratio) + ", \"show.navguide\": " +
                      (c.guide ? "true" : "false")),
                  0);
        // Searching backwards from position 0 finds the text only at the very start, so this tests
        // a prefix; what follows in the guide is not compared.
        EXPECT_EQ(Page().rfind(c.start, 0), 0u) << Page();
    }
    EXPECT_NE(Page().find("<dd>C-key: navigates to Table of Content<br/>M-key: Mouse navigation on/off<br/>"),
              std::string::npos);
    EXPECT_EQ(Names(m_out / "images"), std::vector<std::string>{}) << "a project without slides writes no picture";

    // The page's language is the project's, as a tag.
    UseTemplate("<html lang=\"{$language}\">");
    // The project keeps its language with an underscore, while the lang attribute of HTML needs a
    // hyphen.
    m_project.GetExtendedInfo().SetLanguage("de_DE");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Page(), "<html lang=\"de-DE\">");
}

TEST_F(HTMLGenerator, AStopRemovesWhatTheRunWroteAndKeepsAnEarlierExport)
{
    for (int i = 0; i < 10; ++i)
        AddSlide(0x102030 * i);
    // These are the three names the run itself writes beside the pictures. Their text differs from
    // the template's, so a file that was replaced and not put back is noticed.
    for (const char* name : {"slideshow.css", "slideshow.js", "index.html"})
        WriteFile(m_out / name, "earlier");
    StopAt stop(30); // while slide 3 of 10 starts
    // Filled beforehand so that the empty text checked below must have come from the generator.
    wxString error = "unchanged";
    // A stop returns -1 just as a failure does; the empty message is what tells a caller that the
    // user stopped it.
    EXPECT_EQ(Run({}, &stop, &error), -1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Names(m_out / "images"), std::vector<std::string>{});
    for (const char* name : {"slideshow.css", "slideshow.js", "index.html"})
        EXPECT_EQ(kxtest::ReadBytes(m_out / name), "earlier") << name;
}

TEST_F(HTMLGenerator, AStoppedOrFailedRunLeavesAnEarlierExportByteForByte)
{
    for (int i = 0; i < 6; ++i)
        AddSlide(0x102030 * (i + 1), wxString::Format("Step %d", i + 1));
    // The earlier export is made at half size and the later runs at full size, so a picture left
    // from a later run could not pass for an earlier one.
    ASSERT_EQ(Run(R"("image.ratio": 50)"), 0);
    const auto earlier = Snapshot(m_out);
    ASSERT_EQ(earlier.size(), 10u) << "the page, its script and style, the folder and six pictures";

    struct Case
    {
        const char* what;
        int stopAt; // progress value the user stops at; -1 never
        const char* missing; // template file taken away, or null
        const char* error;
    };
    // With six slides, 66 is 4 * 100 / 6 cut to a whole number, and 100 comes once the last slide
    // is reached. The two missing files are met at different steps: the style sheet when the
    // template's files are copied, the page after the pictures and copies are done.
    for (const Case& c : {Case{"stopped at the fourth slide", 66, nullptr, ""},
                          Case{"stopped at the last slide", 100, nullptr, ""},
                          Case{"no page in the template", -1, "template.html", "Template file not exists: ["},
                          Case{"no style sheet in the template", -1, "slideshow.css", "Couldn't copy file ["}}) {
        SCOPED_TRACE(c.what);
        // Also restores the template file that the previous case took away.
        UseTemplate("<p>new</p>$HTML_SLIDES$");
        if (c.missing)
            fs::remove(m_template / c.missing);
        StopAt stop(c.stopAt);
        wxString error;
        EXPECT_EQ(Run(R"("image.ratio": 100)", &stop, &error), -1);
        EXPECT_TRUE(error.StartsWith(c.error)) << error;
        EXPECT_TRUE(Snapshot(m_out) == earlier) << "earlier files changed or the run left some of its own";
    }

    // A run that completes replaces every file.
    UseTemplate("<p>new</p>$HTML_SLIDES$");
    ASSERT_EQ(Run(R"("image.ratio": 100)"), 0);
    // The new template's text leads the page, which shows that the earlier page was replaced.
    EXPECT_EQ(Page().rfind("<p>new</p>", 0), 0u);
    EXPECT_EQ(Names(m_out / "images"), (std::vector<std::string>{"slide_1.png", "slide_2.png", "slide_3.png",
                                                                 "slide_4.png", "slide_5.png", "slide_6.png"}));
    // The first export at 50 percent had pictures of 32x24, so this size proves the picture is the
    // new one.
    EXPECT_EQ(Identify(m_out / "images" / "slide_6.png"), "64x48");
    EXPECT_EQ(Names(m_out), (std::vector<std::string>{"images", "index.html", "slideshow.css", "slideshow.js"}));
}

TEST_F(HTMLGenerator, FailuresSayWhyAndLeaveNothingOfTheRun)
{
    AddSlide(0xFFFFFF);
    AddSlide(0x000000);
    // No page in the template folder: found only after the pictures and copies were written.
    fs::remove(m_template / "template.html");
    wxString error;
    EXPECT_EQ(Run({}, nullptr, &error), -1);
    EXPECT_EQ(error, wxString::Format("Template file not exists: [%s]", Wx(m_template / "template.html")));
    EXPECT_EQ(Names(m_out / "images"), std::vector<std::string>{});
    // The images folder made by the run stays, empty; it is the files that are taken back.
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"images"});

    // An output folder below a file cannot be made: the first picture says where.
    WriteFile(m_dir / "afile", "x");
    UseTemplate("$HTML_SLIDES$");
    m_out = m_dir / "afile" / "out";
    EXPECT_EQ(Run({}, nullptr, &error), -1);
    // The message names the picture's final path, although a picture is written under a temporary
    // name first.
    EXPECT_EQ(error, wxString::Format("Couldn't write to: [%s]", Wx(m_out / "images" / "slide_1.png")));
    // With a package asked for, its folder is made first and its failure says so.
    EXPECT_EQ(Run(R"("generate_scorm": true)", nullptr, &error), -1);
    EXPECT_EQ(error, "Generating SCORM package error.\nCould not create file path.");
}

TEST_F(HTMLGenerator, ThePackageHoldsThePageAsItsItemAndAFailedRunLeavesNoZip)
{
    AddSlide(0x336699, "One");
    // The package options are read because generate_scorm is set as well; on their own they would
    // be ignored.
    ASSERT_EQ(Run(R"("generate_scorm": true, "scorm_options": {"scorm_version": 1, "item_title": "Start"})"), 0);
    const fs::path zip = m_out / "SCORM_PACKAGE" / "demo.zip";
    std::vector<std::string> names;
    std::string manifest;
    // Collects the names in whatever order the archive has them and keeps the manifest's text for
    // the checks that follow.
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(zip))) {
        names.push_back(name);
        if (name == "imsmanifest.xml")
            manifest = bytes;
    }
    for (const char* name : {"index.html", "slideshow.js", "slideshow.css", "images/slide_1.png", "imsmanifest.xml"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_NE(manifest.find("identifier=\"org_1\""), std::string::npos);
    EXPECT_NE(manifest.find("<title>Start</title>"), std::string::npos) << manifest;
    // The title of the whole package is built from the project's name, while the item's title
    // comes from the options.
    EXPECT_NE(manifest.find("<title>Demo HTML Slides Show</title>"), std::string::npos) << manifest;
    EXPECT_EQ(Names(m_out / "SCORM_PACKAGE"), std::vector<std::string>{"demo.zip"}) << "no temporary file left";

    // A run that fails keeps the earlier package and leaves no other.
    fs::remove(m_template / "slideshow.css");
    wxString error;
    // The missing style sheet makes the run fail even though its pictures can be written, so the
    // package of the first run is the one that must remain.
    EXPECT_EQ(Run(R"("generate_scorm": true)", nullptr, &error), -1);
    EXPECT_TRUE(error.StartsWith("Couldn't copy file [")) << error;
    EXPECT_EQ(Names(m_out / "SCORM_PACKAGE"), std::vector<std::string>{"demo.zip"});
}

TEST_F(HTMLGenerator, TheProgramsTemplateLoadsInChromiumWithEveryPictureDecoded)
{
    for (int i = 0; i < 3; ++i)
        AddSlide(0x203040 * (i + 1), wxString::Format("Step %d", i + 1));
    const wxString programTemplates = KXConfig::Get()->GetAppDir() + "/templates/html";
    // The folder's path is pasted into JSON text as it is, so it must not hold a quotation mark or
    // a backslash.
    ASSERT_EQ(Run(R"("show.navguide": true, "image.color_option": 1, "template.location": ")" +
                  programTemplates.utf8_string() + "\""),
              0);
    std::string why;
    // Yields the page's findings as JSON text, or an empty string with the reason in why.
    const std::string loaded = LoadPage(m_out / "index.html", &why);
    // Without a result from the browser the rest is skipped, not failed; the export itself has
    // been checked by then.
    if (loaded.empty())
        GTEST_SKIP() << why;
    const wxJSONValue page = Json(loaded);
    EXPECT_EQ(page["slides"].AsInt(), 4) << loaded << " (the guide and three slides)";
    // One less than the number of slides, since the guide has text and no picture.
    EXPECT_EQ(page["decoded"].AsInt(), 3) << loaded;
    EXPECT_EQ(page["broken"].Size(), 0) << loaded;
    EXPECT_EQ(page["errors"].Size(), 0) << loaded;
    EXPECT_EQ(page["missing"].Size(), 0) << loaded;
    // The four blocks are counted from zero here, so 3 is the fourth.
    EXPECT_EQ(page["last"].AsInt(), 3) << "End shows the last slide";
    EXPECT_EQ(page["widths"][0].AsInt(), 64);
}
