// The HTML5 generator on real project files and template packages: its start checks, its
// events and answers, the template files with their tags, the SCORM package, the Handbook,
// destinations that would leave the output folder, and the resource media written by
// FFmpeg and the ffmpeg program, checked with ffprobe.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/translation.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "core/kxarchivelimit.h"
#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexporttemplate.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonreader.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/export/html5/zipentries.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Takes the bytes of the path as UTF-8 whatever the current locale is, so a folder name with other
// than ASCII letters reaches the generator unchanged. Bytes that are not valid UTF-8 would give an
// empty string.
wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Makes the missing parent folders and replaces a file that is already there. The stream is a
// temporary, closed at the end of its statement, so the bytes are written out before the function
// returns; the scripts the tests write here are run soon afterwards.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the entries by name, sorted, with their unpacked bytes as values. The order inside the
// archive is lost, and two entries of one name would become one.
std::map<std::string, std::string> ReadZip(const fs::path& path)
{
    const auto entries = kxtest::ZipEntries(P(path));
    return {entries.begin(), entries.end()};
}

// One file of a test package. src is both its name inside the zip and its name in the manifest,
// dest is the path asked for below the output folder, and text holds the raw bytes, also for
// entries of type "binary". The tests fill it by position, so the order of the fields matters.
struct TemplateEntry
{
    std::string src;
    std::string dest;
    std::string type;
    std::string action;
    std::string text;
};

// A package with one parameter and the given files, written to path.
void MakeTemplate(const fs::path& path, const std::vector<TemplateEntry>& entries)
{
    // The manifest is put together as plain text without any escaping, so the fields of an entry
    // must not contain quotes or backslashes. The comma goes before each item but the first: two
    // entries give {..},{..}, and no entries give an empty list.
    std::string files;
    for (const TemplateEntry& e : entries)
        files += std::string(files.empty() ? "" : ",") + "{\"src\":\"" + e.src + "\",\"dest\":\"" + e.dest +
                 "\",\"type\":\"" + e.type + "\",\"action\":\"" + e.action + "\"}";
    // The parameter's colour is written in capitals on purpose of the checks further down: the
    // exported pages show it as #2b2f36.
    const std::string manifest =
        "{\"template\":{\"name\":\"T\",\"uuid\":\"3f1c2a8e-3b4d-4c55-9a1e-7d2f0b9c4e02\",\"entry\":\"demo.html\"},"
        "\"params\":[{\"id\":\"toolbar_color\",\"name\":\"Toolbar\",\"datatype\":\"color\","
        "\"value\":\"#2B2F36\",\"defaultvalue\":\"#2B2F36\"}],"
        "\"files\":[" + files + "],\"presets\":[]}";
    wxFileOutputStream file(P(path));
    wxZipOutputStream zip(file);
    // The names and sizes in the zip come from the entries themselves, so whatever a test puts
    // into src, such as a name in capitals, is stored exactly as given.
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    for (const TemplateEntry& e : entries) {
        zip.PutNextEntry(wxString::FromUTF8(e.src));
        zip.Write(e.text.data(), e.text.size());
    }
    // Close writes the directory at the end of the zip, without which the package cannot be
    // opened. The zip stream is declared after the file stream and so is also destroyed before it.
    zip.Close();
}

// The player page of the tests: the title as HTML text, the project name and the inserted
// JSON inside a script element, and the start mode.
const char* const kPlayerPage =
    "<html><head><title>{$name}</title>\n"
    "<script>var KX = {mode: {$initial_mode}, name: \"{$name}\", slides: {$slides_data}, options: {$options},\n"
    "lang: {$language_entries}, params: {$template_params}, scorm: {$export_scorm}};</script>\n"
    "{$scorm_api_wrapper}\n</head><body>{$width}x{$height} {$cc_bgimg}</body></html>\n";

// Holds one entry for each way an export treats a file: text with tags replaced, a binary copied
// as it is, an entry with the action "none", and a binary marked "process", which is left out. The
// player page is not written under its own name; it becomes one page per mode, such as demo.html.
std::vector<TemplateEntry> StandardEntries()
{
    return {{"kxplayer.html", "kxplayer.html", "text", "process", kPlayerPage},
            {"player/data.js", "player/data.js", "text", "process", "var N = \"{$name}\"; var W = {$width};"},
            {"index/style.css", "index/style.css", "binary", "copy", "body { color: red; }"},
            {"notes.txt", "notes_out.txt", "text", "none", "never written"},
            {"bin.dat", "bin.dat", "binary", "process", "skipped"}};
}

// The fields are copied out of the event because the event object is gone once its handler has
// returned.
struct Recorded
{
    wxEventType type;
    int number;
    wxString text;
    int id;
};

// Keeps every event the generator queues; the test thread dispatches them.
class Recorder : public wxEvtHandler
{
public:
    Recorder()
    {
        // One handler serves all four event types, so the list keeps the order of arrival across
        // the types. Tests rely on this when they take the last element as the last thing the
        // export said.
        const auto keep = [this](CKXThreadEvent& e) {
            events.push_back({e.GetEventType(), e.GetInt(), e.GetString(), e.GetId()});
        };
        Bind(kxEVT_THREAD_PROGRESS, keep);
        Bind(kxEVT_THREAD_QUESTION, keep);
        Bind(kxEVT_THREAD_FAILED, keep);
        Bind(kxEVT_THREAD_COMPLETED, keep);
    }
    // Looks at what has been dispatched so far; an event still in the queue is not counted until
    // Dispatch has run.
    int Count(wxEventType type) const
    {
        return int(std::count_if(events.begin(), events.end(), [type](const Recorded& r) { return r.type == type; }));
    }
    // The text of the first failure in the list, or an empty string if there is none. As the first
    // one wins, a test that starts a second export must clear the list, or it would read the
    // earlier text again.
    wxString Failure() const
    {
        for (const Recorded& r : events)
            if (r.type == kxEVT_THREAD_FAILED)
                return r.text;
        return wxString();
    }
    // Dispatches until an event of the types arrives; false on time-out.
    bool WaitFor(std::initializer_list<wxEventType> types, std::chrono::seconds timeout = std::chrono::seconds(60))
    {
        // The events recorded before the call count as well: an old completion still in the list
        // would end the wait at once. Callers therefore clear the list before they start the work
        // they wait for.
        return kxtest::WaitUntil(
            [&] {
                // The queue is emptied on the waiting thread in each poll. Without this the
                // handlers would not run and the wait would last until its time-out, however early
                // the export ended.
                Dispatch();
                return std::any_of(types.begin(), types.end(), [this](wxEventType t) { return Count(t) > 0; });
            },
            timeout);
    }
    // Runs the handlers of queued events on the calling thread. Without an application object it
    // does nothing.
    void Dispatch()
    {
        // The application keeps the list of handlers with queued events.
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->ProcessPendingEvents();
    }
    // Filled by the handlers during Dispatch, which the tests call from their own thread, so the
    // list needs no lock even while an export is running.
    std::vector<Recorded> events;
};

// Gives each case a project of two slides of 400 x 300, an opened standard template, and options
// for all four modes in HTML5. A case changes m_options or opens another package in m_template,
// then calls Export for a whole run, or calls Generator and one of its steps directly.
class AjaxGenerator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Image handlers belong to the whole process and several cases may run in it, so the PNG
        // handler is added just once.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        // Create returns 0 on success. The file name "course" and the project name "Course" differ
        // in their capital, which lets the checks tell them apart: archives are named course.zip
        // and course.hcz, while pages show "Course".
        ASSERT_EQ(m_project.Create(P(m_dir / "course.lwproj"), false, "Course", wxString()), 0);
        m_project.SetSize(400, 300);
        m_project.AddSlide(new CKXSlide());
        m_project.AddSlide(new CKXSlide());
        MakeTemplate(m_dir / "t.mwt", StandardEntries());
        ASSERT_TRUE(m_template.Open(P(m_dir / "t.mwt"))) << m_template.GetLastError();
        // The modes are bits, and 15 = 1 + 2 + 4 + 8 switches on all four. Bit 1 gives demo.html
        // and bit 4 gives practice.html; the other two give the tutorial and test pages.
        m_options.opmodes = 15;
        m_options.ExportHTML5 = true;
    }
    void TearDown() override
    {
        // The generator goes first, since it was given pointers to the template, the project and
        // the event recorder. The configuration goes last, when everything that was set up after
        // it has been closed.
        m_generator.reset();
        m_template.Close();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Makes the generator on first use and keeps it for later exports of the same case, so a case
    // can check what one export leaves behind for the next. A test that needs a new one resets
    // m_generator first.
    CKXAjaxGenerator& Generator()
    {
        if (!m_generator) {
            m_generator = std::make_unique<CKXAjaxGenerator>();
            // The 1 is the id that the completion event carries back; the test of a plain export
            // checks it.
            m_generator->SetEventHandler(&m_events, 1, 2);
        }
        // The template and the options are handed over again in each call. A change to m_options
        // therefore reaches the generator through the next call of Generator or Export.
        m_generator->SetTemplate(&m_template);
        m_generator->SetOptions(m_options);
        return *m_generator;
    }
    // Runs an export to its end; the text of its failure, empty on success.
    std::string Export() { return Export(m_project, m_out); }
    // Runs one export from start to end on a given project and folder. If Start refuses, there is
    // no thread to wait for, and the reason is picked up by the last Dispatch. The checks inside
    // are EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value.
    std::string Export(CKXProject& project, const fs::path& out)
    {
        // Removes what an earlier export reported; otherwise the wait below would see the old
        // completion and return before this export has ended.
        m_events.events.clear();
        CKXAjaxGenerator& generator = Generator();
        if (generator.Start(&project, P(out))) {
            EXPECT_TRUE(m_events.WaitFor({kxEVT_THREAD_COMPLETED, kxEVT_THREAD_FAILED}));
            // Ended, not cancelled: the steps can still be called as the thread would.
            EXPECT_TRUE(kxtest::WaitUntil([&] { return !generator.GetThread()->IsAlive(); },
                                          std::chrono::seconds(30)));
        }
        // Collects the failure event of a refused start, and whatever was queued between the last
        // poll and the end of the thread.
        m_events.Dispatch();
        return m_events.Failure().utf8_string();
    }
    std::string Out(const std::string& name) const { return kxtest::ReadBytes(m_out / name); }

    // Makes a media file with the given ffmpeg arguments and adds it to the project's resources.
    // The format and the duration are stored as the caller states them, not read from the file, so
    // a test can register a file with an empty format. The resource is not placed on a slide, so a
    // normal export does not convert it.
    CKXResourceItemInfo* AddMedia(int kind, const std::vector<std::string>& args, const std::string& file,
                                  const wxString& format, int durationMs)
    {
        const fs::path path = m_dir / file;
        EXPECT_TRUE(mediatest::MakeMedia(args, path));
        auto* item = new CKXResourceItemInfo(kind, 0);
        item->SetFormat(format);
        item->SetDuration(durationMs);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, P(path), false));
        return item;
    }

    // Members are built in this order and destroyed in reverse: the temporary home exists before
    // the project and the configuration are set up, and outlives them.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    // Two levels below the temporary folder, and neither exists at first. A test can thus see
    // whether "out" was created at all, and a destination that climbs one level up still lands
    // inside the temporary folder, where it can be looked for. The initialiser uses m_dir, which
    // must stay declared before it.
    fs::path m_out = m_dir / "out" / "site";
    CKXProject m_project;
    KXExportTemplate m_template;
    KXAjaxOptions m_options;
    Recorder m_events;
    // Declared last, so that it would also be destroyed before the objects it points to if
    // TearDown had not already reset it.
    std::unique_ptr<CKXAjaxGenerator> m_generator;
};

} // namespace

// Start returns false at once for all three cases, but the reason still comes as a queued event,
// so each check needs a Dispatch before it reads the failure.
TEST_F(AjaxGenerator, AProjectWithoutSlidesFailsBeforeAnythingIsWritten)
{
    m_project.DeleteAllSlides();
    EXPECT_FALSE(Generator().Start(&m_project, P(m_out)));
    m_events.Dispatch();
    EXPECT_EQ(m_events.Failure(), "Project does not contain any slide!");
    EXPECT_EQ(m_events.Count(kxEVT_THREAD_COMPLETED), 0);
    EXPECT_FALSE(fs::exists(m_dir / "out")) << "not even the output folder";

    // A zoom that leaves no pixel fails the same way.
    m_project.AddSlide(new CKXSlide());
    // 400 x 300 at 0 percent is 0 x 0.
    m_options.zoom_percent = 0;
    m_events.events.clear();
    EXPECT_FALSE(Generator().Start(&m_project, P(m_out)));
    m_events.Dispatch();
    EXPECT_EQ(m_events.Failure(), "Project dimension is not valid!");
    EXPECT_FALSE(fs::exists(m_dir / "out"));

    // An output folder that cannot be made.
    m_options.zoom_percent = 100;
    // A plain file named "out" takes the place of the parent folder, so out/site cannot be
    // created. This works because the two refused starts above have left no such folder.
    WriteFile(m_dir / "out", "a file where the folder would be");
    m_events.events.clear();
    EXPECT_FALSE(Generator().Start(&m_project, P(m_out)));
    m_events.Dispatch();
    EXPECT_TRUE(m_events.Failure().StartsWith("Cannot create output directory:\n")) << m_events.Failure();
}

TEST_F(AjaxGenerator, OneExportWritesTheModesPagesAndPostsOneCompletion)
{
    // Pages of modes switched off since an earlier export disappear; the user's files stay.
    WriteFile(m_out / "tutorial.html", "old");
    WriteFile(m_out / "test.html", "old");
    WriteFile(m_out / "mine.txt", "mine");
    WriteFile(m_out / "HTML5" / "course.hcz", "an earlier Handbook");
    // 5 = 1 + 4, demonstration and practice. The tutorial and test pages written above belong to
    // the modes now switched off, and must be gone at the end.
    m_options.opmodes = 5;
    // 400 x 300 becomes 600 x 450, the size the page and data.js are checked for below.
    m_options.zoom_percent = 150;
    // Installed before the export starts, so that messages from loading the optimiser would be
    // caught too.
    kxtest::ScopedCapture capture;
    ASSERT_EQ(Export(), "");
    // The optimiser beside the program loads without a word, at the level "None" too.
    EXPECT_EQ(std::count_if(capture.log.records.begin(), capture.log.records.end(),
                            [](const auto& r) { return r.msg.Contains("MWOptimizer"); }),
              0);
    EXPECT_EQ(m_events.Count(kxEVT_THREAD_COMPLETED), 1);
    EXPECT_EQ(m_events.Count(kxEVT_THREAD_FAILED), 0);
    ASSERT_FALSE(m_events.events.empty());
    EXPECT_EQ(m_events.events.back().type, kxEVT_THREAD_COMPLETED) << "the last event";
    EXPECT_EQ(m_events.events.back().id, 1);

    // The list is compared as a whole: it shows that the old pages were removed and also that
    // kxplayer.html was not written under its own name. It is sorted because a folder is read in
    // no fixed order.
    std::vector<std::string> pages;
    for (const auto& e : fs::directory_iterator(m_out))
        if (e.path().extension() == ".html")
            pages.push_back(e.path().filename().string());
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"demo.html", "practice.html"}));
    EXPECT_NE(Out("demo.html").find("mode: 1,"), std::string::npos);
    EXPECT_NE(Out("practice.html").find("mode: 4,"), std::string::npos);
    EXPECT_NE(Out("demo.html").find("<body>600x450 cc_bgimage.png</body>"), std::string::npos) << "zoomed size";
    EXPECT_EQ(Out("player/data.js"), "var N = \"Course\"; var W = 600;");
    EXPECT_EQ(Out("index/style.css"), "body { color: red; }");
    EXPECT_FALSE(fs::exists(m_out / "notes_out.txt")) << "action none";
    EXPECT_FALSE(fs::exists(m_out / "bin.dat")) << "process of a binary entry";
    EXPECT_EQ(Out("mine.txt"), "mine");
    EXPECT_EQ(Out("HTML5/course.hcz"), "an earlier Handbook") << "only a Handbook export owns that folder";
}

// The optimiser ships in the program folder: at every level the slide images come out
// smaller, with the very pixels of the unoptimised export, and nothing is said about it.
TEST_F(AjaxGenerator, SlideImagesAreOptimisedAtTheLevelAskedWithTheirPixelsKept)
{
    // The first slide becomes white and the second gets another colour, so the two images differ.
    int index = 0;
    for (CKXSlide* slide : m_project.GetSlideList())
        slide->SetBgColor(index++ ? 0x336699 : 0xFFFFFF);
    m_options.opmodes = 1;
    ASSERT_EQ(Export(), "");
    // The reference is taken before png_level is changed; both its bytes and its decoded pixels
    // are kept, the bytes for the size and the pixels for the content.
    const std::string plain = Out("data/slide_1.png");
    const wxImage plainImage(P(m_out / "data/slide_1.png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(plainImage.IsOk());
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        m_options.png_level = level;
        // A new generator for each level, so that nothing an earlier level set up inside it can
        // affect the result.
        m_generator.reset();
        kxtest::ScopedCapture capture;
        ASSERT_EQ(Export(), "");
        EXPECT_FALSE(capture.log.Contains("MWOptimizer"));
        const std::string optimised = Out("data/slide_1.png");
        EXPECT_LT(optimised.size(), plain.size());
        const wxImage image(P(m_out / "data/slide_1.png"), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        // Must stay a fatal check: the comparison below reads as many bytes from both images, and
        // would run past the end of the smaller one if their sizes differed.
        ASSERT_EQ(image.GetSize(), plainImage.GetSize());
        // Widened before the multiplication. The colour data has three bytes per pixel, so 400 x
        // 300 gives 120000 pixels and 360000 bytes; the alpha data has one byte per pixel.
        const size_t pixels = size_t(image.GetWidth()) * image.GetHeight();
        EXPECT_EQ(std::memcmp(image.GetData(), plainImage.GetData(), pixels * 3), 0);
        ASSERT_EQ(image.HasAlpha(), plainImage.HasAlpha());
        if (image.HasAlpha()) {
            EXPECT_EQ(std::memcmp(image.GetAlpha(), plainImage.GetAlpha(), pixels), 0);
        }
    }
}

// A PNG export loads the optimiser whatever the level, so a missing one is always told.
// Run in a fresh process: a library an earlier case loaded may stay mapped once let go.
TEST_F(AjaxGenerator, APngExportLoadsTheOptimiserEvenAtTheLevelNone)
{
    // In this style the child starts the test program anew and runs this one case from its SetUp,
    // instead of going on from a copy of the current process with its libraries already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_options.png_level = 0;
    // The child tells its result by its exit code: 2 if the export failed, 1 if it succeeded
    // without the library being mapped, 0 if the library is there. The list of mapped files is
    // read while the generator still exists. _Exit ends the child at once without running
    // destructors, and the empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            const bool exported = Export().empty();
            std::ifstream maps("/proc/self/maps");
            const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
            std::_Exit(!exported ? 2 : text.find("MWOptimizer") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A project name that is itself a tag shows whether inserted text is searched for tags again; the
// script end in it shows whether authored text can close the element it stands in.
TEST_F(AjaxGenerator, TagsAreReplacedOnceAndNoTextEndsTheScriptElement)
{
    m_project.SetName("{$options}</script>");
    ASSERT_EQ(Export(), "");
    const std::string page = Out("demo.html");
    EXPECT_NE(page.find("<title>{$options}&lt;/script&gt;</title>"), std::string::npos) << page;
    // A page is HTML text, also inside its script elements; a script file gets script escapes.
    EXPECT_NE(page.find("name: \"{$options}&lt;/script&gt;\""), std::string::npos) << page;
    // The same name as in the page, but in a file that is not HTML: an entity would stay visible
    // there, so the slash is escaped instead, which a script reads back as the plain character.
    EXPECT_EQ(Out("player/data.js"), "var N = \"{$options}<\\/script>\"; var W = 400;");
    // The only "</script" of the page are the element ends of the template itself.
    size_t count = 0;
    // Searches for the start of the end tag without its ">", since a browser already reacts to
    // that. The next search begins one character further on, so no match is counted twice.
    for (size_t at = page.find("</script"); at != std::string::npos; at = page.find("</script", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    // The inserted JSON reads back to the texts as authored.
    const size_t lang = page.find("lang: ") + 6;
    // Cuts out the JSON between "lang: ", which is 6 characters long, and the ", params:" that
    // follows it in the template.
    const std::string entries = page.substr(lang, page.find(", params:") - lang);
    // The texts contain <br>, yet no "<" may appear in the JSON: it has to be written as an
    // escape. The parse below then proves that the reader gets the real character back.
    EXPECT_EQ(entries.find('<'), std::string::npos);
    wxJSONValue json;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(entries), &json), 0);
    EXPECT_EQ(json["SendingReport"].AsString(), "Sending report...<br>Please wait...");
    EXPECT_EQ(json["TotalTime"].AsString(), "Total Time");
    EXPECT_NE(page.find("\"toolbar_color\": \"#2b2f36\""), std::string::npos) << "quoted parameter names";
    EXPECT_NE(page.find("scorm: false"), std::string::npos);
}

// Checks the escaping with a real browser instead of by comparing strings. The page collects the
// texts its scripts see, writes them as one encoded string into a div, and the test decodes the
// document the browser prints.
TEST_F(AjaxGenerator, TheBrowserShowsTheProjectsTextsAsWritten)
{
    const fs::path chromium = "/usr/bin/chromium";
    if (!fs::exists(chromium))
        GTEST_SKIP() << "no Chromium";
    // Laid out as the Standard template: the title in the page, the texts in a script file.
    MakeTemplate(m_dir / "page.mwt",
                 {{"kxplayer.html", "kxplayer.html", "text", "process",
                   "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>{$name}</title>"
                   "<script src=\"player/data.js\"></script></head><body><div id=\"out\"></div><script>"
                   "document.getElementById('out').textContent = encodeURIComponent(JSON.stringify("
                   "[document.title, KX.name, KX.lang.SendingReport, KX.options.opmodes, KX.params.toolbar_color]));"
                   "</script></body></html>"},
                  {"data.js", "player/data.js", "text", "process",
                   "var KX = {name: \"{$name}\", slides: {$slides_data}, options: {$options},\n"
                   "lang: {$language_entries}, params: {$template_params}};\n"}});
    // Open is called on the same object that SetUp opened, so the generator, which is given its
    // address, uses the new package.
    ASSERT_TRUE(m_template.Open(P(m_dir / "page.mwt")));
    m_options.opmodes = 1;
    m_project.SetName("{$options}</script>");
    ASSERT_EQ(Export(), "");

    const fs::path dom = m_dir / "dom.html";
    // The shell is there to send the output into a file. The paths are passed as arguments $1 to
    // $4, with "sh" as $0, so no character in them is read as shell syntax. The profile lies in
    // the temporary folder, apart from the user's own.
    kxtest::ChildProcess browser({"/bin/sh", "-c", "\"$1\" --headless --no-sandbox --disable-gpu --user-data-dir=\"$2\" "
                                  "--dump-dom \"$3\" >\"$4\" 2>/dev/null",
                                  "sh", chromium.string(), (m_dir / "profile").string(),
                                  "file://" + (m_out / "demo.html").string(), dom.string()});
    ASSERT_EQ(browser.Wait(std::chrono::seconds(120)), 0);
    const std::string page = kxtest::ReadBytes(dom);
    const size_t begin = page.find("<div id=\"out\">");
    ASSERT_NE(begin, std::string::npos) << page;
    // 14 is the length of the opening div tag. The encoded text contains no "<" or "&", so the
    // browser prints it unchanged and the first closing tag after it is its end.
    const std::string encoded = page.substr(begin + 14, page.find("</div>", begin) - begin - 14);
    std::string decoded;
    // Undoes the percent encoding byte by byte: %22 becomes a quote, and the two digits are
    // skipped by the extra step of 2. A character of several bytes comes together again from its
    // parts. The length test keeps a "%" without two characters after it as plain text.
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            decoded += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += encoded[i];
        }
    }
    wxJSONValue shown;
    ASSERT_EQ(wxJSONReader().Parse(decoded, &shown), 0) << decoded;
    // The indexes follow the order of the array in the page: title, name, report text, modes,
    // colour.
    EXPECT_EQ(shown[0].AsString(), "{$options}</script>") << "the title";
    EXPECT_EQ(shown[1].AsString(), "{$options}</script>") << "the name in the script file";
    EXPECT_EQ(shown[2].AsString(), "Sending report...<br>Please wait...");
    EXPECT_EQ(shown[3].AsInt(), 1) << "the options are an object";
    EXPECT_EQ(shown[4].AsString(), "#2b2f36");
}

TEST_F(AjaxGenerator, PlayerTextsComeFromACatalogueOfTheExportLanguageOnly)
{
    // A German catalogue of our own, where the program's catalogue lookup finds it.
    const fs::path catalogues = m_dir / "catalogues";
    fs::create_directories(catalogues / "de");
    // The empty msgid is the header of the catalogue and gives its character set. Just one text is
    // translated, so that the test can also see what happens to texts the catalogue lacks.
    WriteFile(m_dir / "de.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                               "msgid \"Total Time\"\nmsgstr \"Gesamtzeit\"\n");
    kxtest::ChildProcess msgfmt({"/usr/bin/msgfmt", "-o", (catalogues / "de" / "messages.mo").string(),
                                 (m_dir / "de.po").string()});
    ASSERT_EQ(msgfmt.Wait(std::chrono::seconds(30)), 0);
    // This list belongs to the whole process, not to one translations object, so the loader
    // searches the folder whichever object the generator uses.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(P(catalogues));
    // Remembered to show after the export that the program's active translations object is still
    // the same one.
    const wxTranslations* interface = wxTranslations::Get();

    // The file has the language code in its first line and the JSON after it, so it can be split
    // at the first line break.
    MakeTemplate(m_dir / "lang.mwt", {{"lang.js", "lang.js", "text", "process", "{$language}\n{$language_entries}"}});
    ASSERT_TRUE(m_template.Open(P(m_dir / "lang.mwt")));
    m_options.language_id = 89; // German
    ASSERT_EQ(Export(), "");
    const std::string text = Out("lang.js");
    const size_t line = text.find('\n');
    EXPECT_EQ(text.substr(0, line), "de");
    wxJSONValue entries;
    ASSERT_EQ(wxJSONReader().Parse(text.substr(line + 1), &entries), 0);
    // The full table is written although the catalogue translates one text: the missing ones are
    // filled from the English texts rather than left out.
    EXPECT_EQ(entries.Size(), 129);
    EXPECT_EQ(entries["TotalTime"].AsString(), "Gesamtzeit");
    EXPECT_EQ(entries["Slide"].AsString(), "Slide") << "untranslated texts stay English";
    EXPECT_EQ(wxTranslations::Get(), interface) << "the interface's translations are left alone";

    // Without a catalogue for the language, the English table.
    m_options.language_id = 112; // Japanese
    ASSERT_EQ(Export(), "");
    const std::string japanese = Out("lang.js");
    EXPECT_EQ(japanese.substr(0, japanese.find('\n')), "ja");
    ASSERT_EQ(wxJSONReader().Parse(japanese.substr(japanese.find('\n') + 1), &entries), 0);
    EXPECT_EQ(entries["TotalTime"].AsString(), "Total Time");
}

// The players are recognised by their names in the package, as the destinations here are unrelated
// names such as a.swf. The option holds for entries that are copied and for those that are
// processed.
TEST_F(AjaxGenerator, FallbackMediaPlayersAreWrittenOnlyWhenTheirOptionIsOn)
{
    // The last entry has the Flash player's name in capitals. It is written in all three cases,
    // also with both options off, which shows that the comparison of names respects case.
    MakeTemplate(m_dir / "players.mwt", {{"mp/mediaplayer.swf", "mp/a.swf", "binary", "copy", "swf"},
                                         {"mp/mediaplayer.flash.js", "mp/a.js", "text", "process", "flash"},
                                         {"mp/mediaplayer.silverlight.js", "mp/b.js", "text", "copy", "sl"},
                                         {"mp/mediaplayer.xaml", "mp/b.xaml", "text", "copy", "xaml"},
                                         {"mp/MEDIAPLAYER.SWF", "mp/upper.swf", "binary", "copy", "upper"}});
    ASSERT_TRUE(m_template.Open(P(m_dir / "players.mwt")));
    const struct
    {
        bool flash;
        bool silverlight;
        std::vector<std::string> written;
    } cases[] = {
        {true, false, {"a.js", "a.swf", "upper.swf"}},
        {false, true, {"b.js", "b.xaml", "upper.swf"}},
        {false, false, {"upper.swf"}},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty output, so a file from the case before cannot be taken
        // for one written now.
        fs::remove_all(m_out);
        m_options.UseFlashPlayer = c.flash;
        m_options.UseSilverlight = c.silverlight;
        ASSERT_EQ(Export(), "");
        std::vector<std::string> written;
        for (const auto& e : fs::directory_iterator(m_out / "mp"))
            written.push_back(e.path().filename().string());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written) << c.flash << c.silverlight;
    }
}

TEST_F(AjaxGenerator, DestinationsOutsideTheOutputFolderAreRefused)
{
    fs::create_directories(m_dir / "elsewhere");
    fs::create_directories(m_out);
    // A link inside the output folder that leads out of it. The path linked/through.txt looks
    // harmless as text, so it is refused only if the generator follows the links on the way.
    fs::create_directory_symlink(m_dir / "elsewhere", m_out / "linked");
    const struct
    {
        std::string dest;
        std::string action;
    } cases[] = {
        {"../escaped.txt", "process"},
        {"player/../../escaped.txt", "copy"},
        {(m_dir / "elsewhere" / "absolute.txt").string(), "copy"},
        {"linked/through.txt", "process"},
        {"linked/through.txt", "copy"},
    };
    // The first two destinations both come down to out/escaped.txt, one directly and one by way of
    // a folder below the output. That file is looked for after each case, together with one a
    // level higher and the content of the linked folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dest + " " + c.action);
        MakeTemplate(m_dir / "bad.mwt", {{"a.txt", c.dest, "text", c.action, "x"}});
        ASSERT_TRUE(m_template.Open(P(m_dir / "bad.mwt")));
        // With 0 as the position, rfind tests whether the text begins with the words, without
        // searching the rest. The text after them is left open.
        EXPECT_EQ(Export().rfind("Invalid destination", 0), 0u) << m_events.Failure();
        EXPECT_EQ(m_events.Count(kxEVT_THREAD_COMPLETED), 0);
        EXPECT_TRUE(fs::is_empty(m_dir / "elsewhere"));
        EXPECT_FALSE(fs::exists(m_dir / "out" / "escaped.txt"));
        EXPECT_FALSE(fs::exists(m_dir / "escaped.txt"));
    }
}

// A template entry past the size any template needs ends the export with nothing of it in
// the output folder.
TEST_F(AjaxGenerator, ATemplateEntryPastTheSizeLimitIsNotCopied)
{
    // One byte past the limit, the smallest size that has to be refused. A run of zeros packs into
    // very little, so the package itself stays small.
    const std::string huge(kKXArchiveEntryLimit + 1, '\0');
    MakeTemplate(m_dir / "huge.mwt", {{"small.bin", "small.bin", "binary", "copy", "fits"},
                                      {"huge.bin", "huge.bin", "binary", "copy", huge}});
    ASSERT_TRUE(m_template.Open(P(m_dir / "huge.mwt")));
    // The event names the entry and its destination, while the reason, its size, is kept as the
    // template's last error.
    EXPECT_EQ(Export(), "Couldn't copy from entry [huge.bin] to [" + (m_out / "huge.bin").string() + "]");
    EXPECT_FALSE(fs::exists(m_out / "huge.bin"));
    EXPECT_EQ(m_template.GetLastError().rfind("The template entry [huge.bin] is larger than 64 MB", 0), 0u);
}

TEST_F(AjaxGenerator, AScormPackageHasAnOrganizationPerModeAndEveryPageDependsOnEveryAsset)
{
    m_options.scorm_ver = 2;
    m_options.scorm_org = "Course";
    ASSERT_EQ(Export(), "");
    EXPECT_NE(Out("demo.html").find("src=\"player/APIWrapper.js\""), std::string::npos);
    // The archive takes its name from the project file course.lwproj, not from the project name
    // "Course".
    const fs::path zip = m_out / "SCORM_PACKAGE" / "course.zip";
    ASSERT_TRUE(fs::exists(zip));
    std::vector<std::string> leftovers;
    for (const auto& e : fs::directory_iterator(m_out / "SCORM_PACKAGE"))
        leftovers.push_back(e.path().filename().string());
    EXPECT_EQ(leftovers, std::vector<std::string>{"course.zip"}) << "no temporary file beside it";

    // The manifest lies at the top of the archive and the exported files below AJAX/.
    const auto entries = ReadZip(zip);
    ASSERT_TRUE(entries.count("imsmanifest.xml"));
    EXPECT_TRUE(entries.count("AJAX/player/data.js"));
    EXPECT_TRUE(entries.count("AJAX/test.html"));
    wxStringInputStream in(wxString::FromUTF8(entries.at("imsmanifest.xml")));
    wxXmlDocument doc(in);
    ASSERT_TRUE(doc.IsOk());
    std::vector<std::string> organizations;
    wxString defaultOrg;
    int assets = 0;
    int dependencies = 0;
    // Walks the whole tree with a list of open nodes instead of recursion. The order of the visit
    // has no meaning here: the identifiers are sorted afterwards and the rest is counted.
    std::vector<wxXmlNode*> pending{doc.GetRoot()};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node->GetName() == "organizations")
            defaultOrg = node->GetAttribute("default");
        if (node->GetName() == "organization")
            organizations.push_back(node->GetAttribute("identifier").utf8_string());
        if (node->GetName() == "resource" && node->GetAttribute("adlcp:scormType") == "asset")
            ++assets;
        if (node->GetName() == "dependency")
            ++dependencies;
        // Text and comment nodes are passed over; only elements can be what is looked for.
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                pending.push_back(child);
    }
    std::sort(organizations.begin(), organizations.end());
    EXPECT_EQ(organizations, (std::vector<std::string>{"demo", "prac", "test", "tuto"}));
    // With all four modes exported, the test mode is the one a learning system opens by default.
    EXPECT_EQ(defaultOrg, "test");
    // The two run-time scripts, data.js, style.css, the two slide images and the caption
    // background.
    EXPECT_TRUE(entries.count("AJAX/data/slide_1.png"));
    EXPECT_EQ(assets, 7);
    // Four pages with seven assets each make 28 dependencies.
    EXPECT_EQ(dependencies, 4 * assets);
}

// Two courses exported with the Identifier left blank can live side by side in one learning
// management system: their packages' identifiers differ, each stays the same from one export
// to the next, and each manifest still passes the schemas.
TEST_F(AjaxGenerator, ScormPackagesOfTwoProjectsWithoutAnIdentifierGetDistinctOnes)
{
    CKXProject other;
    ASSERT_EQ(other.Create(P(m_dir / "other.lwproj"), false, "Other", wxString()), 0);
    other.SetSize(400, 300);
    other.AddSlide(new CKXSlide());
    // Reads the identifier from the root element of the manifest. If it cannot, it returns a text
    // in brackets; two packages that both fail would give the same text, so the comparison below
    // would still report it.
    const auto identifier = [](const fs::path& zip) {
        const auto entries = ReadZip(zip);
        if (!entries.count("imsmanifest.xml"))
            return std::string("(no manifest)");
        wxStringInputStream in(wxString::FromUTF8(entries.at("imsmanifest.xml")));
        wxXmlDocument doc(in);
        return doc.IsOk() ? doc.GetRoot()->GetAttribute("identifier").utf8_string() : std::string("(unreadable)");
    };
    const struct
    {
        int version;
        const char* schema;
    } versions[] = {{1, "imscp_rootv1p1p2.xsd"}, {2, "imscp_v1p1.xsd"}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version);
        m_options.scorm_ver = v.version;
        // A single space counts as left blank, just like an empty field.
        m_options.scorm_package_id = " ";
        // Each version has its own folders for both projects, so a package of the first round
        // cannot be read in the second.
        const fs::path first = m_dir / ("first" + std::to_string(v.version));
        const fs::path second = m_dir / ("second" + std::to_string(v.version));
        ASSERT_EQ(Export(m_project, first), "");
        ASSERT_EQ(Export(other, second), "");
        const fs::path firstZip = first / "SCORM_PACKAGE" / "course.zip";
        const fs::path secondZip = second / "SCORM_PACKAGE" / "other.zip";
        const std::string a = identifier(firstZip), b = identifier(secondZip);
        EXPECT_NE(a, b);
        for (const std::string& id : {a, b}) {
            EXPECT_NE(id, "SCORM_PACKAGE");
            EXPECT_NE(id.find_first_not_of(" "), std::string::npos) << "not blank";
        }
        EXPECT_EQ(kxtest::ValidateScormManifest(firstZip, m_dir / ("x" + std::to_string(v.version)), v.schema), "");
        EXPECT_EQ(kxtest::ValidateScormManifest(secondZip, m_dir / ("y" + std::to_string(v.version)), v.schema), "");
        // The same project exported again keeps its identifier.
        ASSERT_EQ(Export(m_project, m_dir / "again"), "");
        // Exported to another folder than before, so the identifier cannot depend on the place of
        // the output.
        EXPECT_EQ(identifier(m_dir / "again" / "SCORM_PACKAGE" / "course.zip"), a);
    }
    // An identifier the author gave is kept as given.
    m_options.scorm_package_id = "COURSE_7";
    ASSERT_EQ(Export(other, m_dir / "named"), "");
    EXPECT_EQ(identifier(m_dir / "named" / "SCORM_PACKAGE" / "other.zip"), "COURSE_7");
    // This project is local to the case, and TearDown closes just the one of the fixture.
    other.Close(false);
}

TEST_F(AjaxGenerator, AHandbookKeepsOnlyItsArchiveAndTheUsersFiles)
{
    // One file of the user lies at the top and one in a folder that the template also writes to.
    // The second shows that the clean-up removes single files and not the folder.
    WriteFile(m_out / "mine.txt", "mine");
    WriteFile(m_out / "player" / "mine.js", "mine");
    m_options.handbook = true;
    m_options.thumbnail.thumb_type = 1;
    m_options.thumbnail.thumb_slide_idx = 1;
    // The second round starts with the archive of the first in place and must end in the same
    // state, with a single archive and no remains.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Export(), "");
        EXPECT_EQ(m_events.Count(kxEVT_THREAD_COMPLETED), 1);
        std::vector<std::string> inFolder;
        for (const auto& e : fs::directory_iterator(m_out / "HTML5"))
            inFolder.push_back(e.path().filename().string());
        EXPECT_EQ(inFolder, std::vector<std::string>{"course.hcz"});
        const auto entries = ReadZip(m_out / "HTML5" / "course.hcz");
        ASSERT_TRUE(entries.count("default.png"));
        // A PNG file starts with one byte that is not a letter, followed by these three.
        EXPECT_EQ(entries.at("default.png").substr(1, 3), "PNG");
        EXPECT_TRUE(entries.count("demo.html") && entries.count("test.html"));
        EXPECT_EQ(entries.count("player/data.js"), 1u);
        EXPECT_EQ(entries.at("index/style.css"), "body { color: red; }");
        EXPECT_FALSE(fs::exists(m_out / "demo.html"));
        EXPECT_FALSE(fs::exists(m_out / "player" / "data.js"));
        // index held nothing but the exported style sheet and disappears, while player stays
        // because of the user's file in it.
        EXPECT_FALSE(fs::exists(m_out / "index")) << "emptied folders go";
        EXPECT_EQ(Out("mine.txt"), "mine");
        EXPECT_EQ(Out("player/mine.js"), "mine");
    }

    // A failing export leaves no half archive behind.
    MakeTemplate(m_dir / "bad.mwt", {{"a.txt", "../x.txt", "text", "process", "x"}});
    ASSERT_TRUE(m_template.Open(P(m_dir / "bad.mwt")));
    EXPECT_NE(Export(), "");
    // The archive of the rounds before is gone too. The folder itself must still exist, since
    // is_empty throws for a path that does not.
    EXPECT_TRUE(fs::is_empty(m_out / "HTML5"));
}

TEST_F(AjaxGenerator, ACancelWhileAQuestionWaitsEndsWithoutAnotherEvent)
{
    // A complete export first gives the generator its project and output folder; a step called on
    // its own needs them.
    ASSERT_EQ(Export(), "");
    // A resource the converter cannot read makes the export step ask. The step runs on a
    // thread of the test as it would on the generator's, after a started export.
    WriteFile(m_dir / "broken.mp3", "not a sound");
    auto* broken = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    broken->SetFormat("mp3");
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(broken, P(m_dir / "broken.mp3"), false));
    CKXAjaxGenerator& generator = Generator();

    // Yes with "do not ask again": this question is the last one of the export.
    m_events.events.clear();
    bool result = false;
    // The step blocks until its question is answered, so it needs a thread of its own while this
    // one dispatches the question.
    std::thread step([&] { result = generator.ExportAudioResource(broken); });
    ASSERT_TRUE(m_events.WaitFor({kxEVT_THREAD_QUESTION}));
    EXPECT_EQ(m_events.events.back().text, "Could not export audio " + broken->MakeDefaultName());
    // The answer is set before Resume, because the step reads it as soon as it is released.
    generator.SetErrorAnswer(CKXAjaxGenerator::kAnswerContinueAll);
    generator.Resume();
    // The result is a plain variable written by the other thread; it may be read only after the
    // join.
    step.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(m_events.Count(kxEVT_THREAD_QUESTION), 1) << "the ogg failure was not asked about";

    // The next export asks again; a cancel releases the waiting step.
    ASSERT_EQ(Export(), "");
    m_events.events.clear();
    std::thread waiting([&] { result = generator.ExportAudioResource(broken); });
    ASSERT_TRUE(m_events.WaitFor({kxEVT_THREAD_QUESTION}));
    generator.Cancel();
    waiting.join();
    EXPECT_FALSE(result);
    // Leaves time for a late event to be queued, so that the checks for none mean something.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_events.Dispatch();
    EXPECT_EQ(m_events.Count(kxEVT_THREAD_FAILED) + m_events.Count(kxEVT_THREAD_COMPLETED), 0);
    EXPECT_EQ(m_events.Count(kxEVT_THREAD_QUESTION), 1);
}

TEST_F(AjaxGenerator, ResourceMediaIsWrittenInTheFormatsOfTheOutput)
{
    // Mono at 22050 Hz, so the 44100 Hz and two channels found later can only come from the
    // conversion. It lasts 0.8 seconds, short enough to be given silence at its end.
    CKXResourceItemInfo* sound = AddMedia(
        kxRESOURCE_AUDIO, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.8", "-ac", "1"},
        "beep.wav", "wav", 800);
    CKXResourceItemInfo* clip = AddMedia(
        kxRESOURCE_VIDEO,
        {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
         "sine=frequency=300:duration=1", "-c:v", "mpeg4", "-c:a", "mp2", "-shortest"},
        "clip.mp4", "mp4", 1000);
    // Neither resource is on a slide, so this export converts neither; it prepares the generator
    // for the direct calls that follow.
    ASSERT_EQ(Export(), "");
    CKXAjaxGenerator& generator = Generator();
    m_events.events.clear();
    ASSERT_TRUE(generator.ExportAudioResource(sound));
    ASSERT_TRUE(generator.ExportVideoResource(clip));
    EXPECT_EQ(m_events.Count(kxEVT_THREAD_QUESTION), 0);

    const fs::path data = m_out / "data";
    const std::string res = "res_" + std::to_string(sound->GetId());
    const auto mp3 = mediatest::ProbeStreams(data / (res + ".mp3"));
    ASSERT_EQ(mp3.size(), 1u);
    EXPECT_EQ(mp3[0].at("codec_name"), "mp3");
    EXPECT_EQ(mp3[0].at("sample_rate"), "44100");
    EXPECT_EQ(mp3[0].at("channels"), "2");
    EXPECT_EQ(mp3[0].at("bit_rate"), "64000");
    const auto ogg = mediatest::ProbeStreams(data / (res + ".ogg"));
    ASSERT_EQ(ogg.size(), 1u);
    EXPECT_EQ(ogg[0].at("codec_name"), "vorbis");
    const double mp3Length = std::stod(mediatest::ProbeFormat(data / (res + ".mp3")).at("duration"));
    const double oggLength = std::stod(mediatest::ProbeFormat(data / (res + ".ogg")).at("duration"));
    EXPECT_NEAR(oggLength, 0.8, 0.05);
    // The MP3 is expected to last about 1.3 seconds against 0.8 in Ogg. The wider tolerance leaves
    // room for the padding that MP3 coding adds.
    EXPECT_NEAR(mp3Length - oggLength, 0.5, 0.08) << "silence after a short sound, in MP3 only";

    const std::string vid = "res_" + std::to_string(clip->GetId());
    // The keys join the file extension and the kind of stream, as in ".mp4:audio", so one
    // comparison covers both files and would also show a missing or an extra kind.
    std::map<std::string, std::string> codecs;
    for (const char* ext : {".webm", ".mp4"})
        for (const auto& stream : mediatest::ProbeStreams(data / (vid + ext)))
            codecs[ext + std::string(":") + stream.at("codec_type")] = stream.at("codec_name");
    EXPECT_EQ(codecs, (std::map<std::string, std::string>{{".mp4:audio", "aac"},
                                                          {".mp4:video", "h264"},
                                                          {".webm:audio", "vorbis"},
                                                          {".webm:video", "vp8"}}));

    // AJAX output: MP3 and MP4 only, the MP4 made from a copy of the stored file.
    m_options.ExportHTML5 = false;
    // Deletes the results of the HTML5 run, so that what exists afterwards was made by the second
    // run.
    for (const char* ext : {".mp3", ".ogg"})
        fs::remove(data / (res + ext));
    fs::remove(data / (vid + ".mp4"));
    fs::remove(data / (vid + ".webm"));
    ASSERT_EQ(Export(), "");
    ASSERT_TRUE(Generator().ExportAudioResource(sound));
    ASSERT_TRUE(Generator().ExportVideoResource(clip));
    EXPECT_TRUE(fs::exists(data / (res + ".mp3")));
    EXPECT_FALSE(fs::exists(data / (res + ".ogg")));
    EXPECT_FALSE(fs::exists(data / (vid + ".webm")));
    const auto mp4 = mediatest::ProbeStreams(data / (vid + ".mp4"));
    // One video and one audio stream: the sound is kept in the MP4.
    ASSERT_EQ(mp4.size(), 2u);

    // Stored without a format: made into a temporary AVI first, which is gone afterwards.
    CKXResourceItemInfo* bare = AddMedia(
        kxRESOURCE_VIDEO, {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1", "-c:v", "mpeg4"},
        "bare.mp4", "", 1000);
    // Counts the AVI files in the program's private temporary folder. Adding the result of the
    // comparison adds 1 for a match and 0 otherwise.
    const auto temporaries = [] {
        int count = 0;
        for (const auto& e : fs::directory_iterator(kxGetPrivateTempDir().utf8_string()))
            count += e.path().extension() == ".avi";
        return count;
    };
    ASSERT_TRUE(Generator().ExportVideoResource(bare));
    const auto bareStreams = mediatest::ProbeStreams(data / ("res_" + std::to_string(bare->GetId()) + ".mp4"));
    // The source was made without sound, so there is one stream.
    ASSERT_EQ(bareStreams.size(), 1u);
    EXPECT_EQ(bareStreams[0].at("codec_name"), "h264");
    EXPECT_EQ(temporaries(), 0);
}

TEST_F(AjaxGenerator, ImagesFollowTheZoomOnlyWhenAskedAndTheWriterPicksTheFormatByName)
{
    wxImage picture(40, 20);
    picture.SetRGB(wxRect(0, 0, 40, 20), 200, 30, 30);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, picture, wxBITMAP_TYPE_PNG, 6));
    m_options.zoom_percent = 50;
    m_options.handbook = false;
    ASSERT_EQ(Export(), "");
    CKXAjaxGenerator& generator = Generator();
    const fs::path png = m_out / "data" / ("res_" + std::to_string(item->GetId()) + ".png");
    // Both passes write the same file. The second must therefore replace the 20 x 10 picture of
    // the first with one of the full 40 x 20.
    for (const bool scaled : {true, false}) {
        ASSERT_TRUE(generator.ExportResourceImage(item, scaled));
        wxImage written(P(png), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(written.IsOk());
        EXPECT_EQ(written.GetSize(), scaled ? wxSize(20, 10) : wxSize(40, 20)) << scaled;
    }

    CKXGraphicsBitmap bitmap(picture);
    ASSERT_TRUE(generator.WriteImage(bitmap, "slide_0.jpg", true));
    ASSERT_TRUE(generator.WriteImage(bitmap, "slide_1.png", false));
    // The three bytes with which a JPEG file begins.
    EXPECT_EQ(kxtest::ReadBytes(m_out / "data" / "slide_0.jpg").substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(kxtest::ReadBytes(m_out / "data" / "slide_1.png").substr(1, 3), "PNG");
    EXPECT_FALSE(generator.WriteImage(CKXGraphicsBitmap(), "slide_2.png", false)) << "no picture";
    EXPECT_FALSE(fs::exists(m_out / "data" / "slide_2.png"));
}

TEST_F(AjaxGenerator, ACancelStopsTheMP4Conversion)
{
    // A converter that never ends: only the cancel flag can end the wait.
    const fs::path slow = m_dir / "slow-ffmpeg";
    // exec puts sleep in the place of the shell, so stopping the converter stops the sleep itself
    // and leaves no child of a shell behind.
    WriteFile(slow, "#!/bin/sh\nexec sleep 60\n");
    fs::permissions(slow, fs::perms::owner_all);
    CKXResourceItemInfo* clip = AddMedia(kxRESOURCE_VIDEO, {"-f", "lavfi", "-i", "testsrc2=size=32x24:rate=5:duration=1",
                                                            "-c:v", "mpeg4"},
                                         "clip.mp4", "mp4", 1000);
    m_options.ExportHTML5 = false;
    ASSERT_EQ(Export(), "");
    CKXAjaxGenerator& generator = Generator();
    // Set after the export and on the generator itself, so that the next step runs this program
    // instead of the real ffmpeg.
    generator.m_mp4Program = P(slow);
    // Starts as true, so the false checked below must have been returned by the step.
    bool result = true;
    const auto start = std::chrono::steady_clock::now();
    std::thread step([&] { result = generator.ExportVideoResource(clip); });
    // Gives the step time to start the converter, so that the cancel meets a running program.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    generator.Cancel();
    step.join();
    EXPECT_FALSE(result);
    // Without the cancel the step would last the 60 seconds of the sleep; 20 leave enough room for
    // a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    // A converter that fails is asked about, and leaves no file that would be registered.
    const fs::path failing = m_dir / "failing-ffmpeg";
    WriteFile(failing, "#!/bin/sh\nexit 1\n");
    fs::permissions(failing, fs::perms::owner_all);
    // A new export clears the cancel of the part above; otherwise the next step would end without
    // asking.
    ASSERT_EQ(Export(), "");
    generator.m_mp4Program = P(failing);
    m_events.events.clear();
    std::thread again([&] { result = generator.ExportVideoResource(clip); });
    ASSERT_TRUE(m_events.WaitFor({kxEVT_THREAD_QUESTION}));
    EXPECT_EQ(m_events.events.back().text, "Could not export video " + clip->MakeDefaultName());
    generator.SetErrorAnswer(CKXAjaxGenerator::kAnswerContinue);
    generator.Resume();
    again.join();
    EXPECT_TRUE(result) << "skipped, the export goes on";
    EXPECT_FALSE(fs::exists(m_out / "data" / ("res_" + std::to_string(clip->GetId()) + ".mp4")));
}

// What the converter runner says on the export's thread reaches the program's log.
TEST_F(AjaxGenerator, TheConverterRunnersMessagesReachTheLog)
{
    // Unlike the cases above, the clip is placed on a slide, so the export reaches it by itself
    // and the converter is run on the generator's own thread.
    CKXResourceItemInfo* clip = AddMedia(kxRESOURCE_VIDEO, {"-f", "lavfi", "-i", "testsrc2=size=32x24:rate=5:duration=1",
                                                            "-c:v", "mpeg4"},
                                         "clip.mp4", "mp4", 1000);
    std::unique_ptr<CKXControl> video = KXControlFactory::Get()->CreateControl(kxCONTROL_VIDEO);
    ASSERT_TRUE(video);
    video->SetResource(clip);
    // release hands the bare pointer over to the slide. A negative result would mean that the
    // control was not added.
    ASSERT_GE(m_project.GetSlideList().front()->AddTopLevelControl(video.release()), 0);
    m_options.ExportHTML5 = false;
    m_options.opmodes = 1;
    CKXAjaxGenerator& generator = Generator();
    const fs::path missing = m_dir / "no-such-converter";
    generator.m_mp4Program = P(missing);
    kxtest::ScopedCapture capture;
    m_events.events.clear();
    // Start is called directly because Export waits for the end, which cannot come while the
    // question is unanswered.
    ASSERT_TRUE(generator.Start(&m_project, P(m_out)));
    ASSERT_TRUE(m_events.WaitFor({kxEVT_THREAD_QUESTION}));
    EXPECT_EQ(m_events.events.back().text, "Could not export video " + clip->MakeDefaultName());
    generator.SetErrorAnswer(CKXAjaxGenerator::kAnswerContinue);
    generator.Resume();
    ASSERT_TRUE(m_events.WaitFor({kxEVT_THREAD_COMPLETED, kxEVT_THREAD_FAILED}));
    // The thread must have ended before the log is read, or a message could still be on its way.
    ASSERT_TRUE(kxtest::WaitUntil([&] { return !generator.GetThread()->IsAlive(); }, std::chrono::seconds(30)));
    // wxWidgets keeps messages logged on other threads in a buffer until the main thread flushes
    // the log. Without this call the capture could miss them.
    wxLog::FlushActive();
    const auto told = std::find_if(capture.log.records.begin(), capture.log.records.end(), [&](const auto& r) {
        return r.msg.StartsWith("Cannot create process: " + P(missing));
    });
    // Fatal, since the iterator is dereferenced in the next line.
    ASSERT_NE(told, capture.log.records.end());
    EXPECT_EQ(told->level, wxLOG_Message);
}

// Registered while the program's static objects are set up, before the tests run. Google Test
// takes over the environment and deletes it, so the variable is there just to make the call
// happen.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
