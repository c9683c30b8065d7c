// The slides data of the HTML5 export on real project files: the slides array the player
// page gets, the slide, object, cursor and effect images in the data folder (read back with
// FreeImage and ImageMagick), and the per-object writers: interactions, actions, drop-down
// grading, the cursor path's timing, and empty boxes measured while the window reads them.
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "export/html5/kxajaxctrlexporter.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxajaxtrackexporter.h"
#include "export/html5/kxexporttemplate.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "tests/media/mediatestutil.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/export/html5/exportwaiter.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <FreeImagePlus.h>

namespace fs = std::filesystem;

// POSIX leaves the declaration of environ to the program; it passes this process's environment on
// to the spawned tools.
extern char** environ;

namespace {

wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// A template whose one page carries the slides data between markers.
void MakeTemplate(const fs::path& path)
{
    // The manifest turns kxplayer.html into the page demo.html and marks it for processing, which
    // is what fills in the slides data.
    const std::string manifest =
        "{\"template\":{\"name\":\"T\",\"uuid\":\"7a1c2a8e-3b4d-4c55-9a1e-7d2f0b9c4e03\",\"entry\":\"demo.html\"},"
        "\"params\":[],\"files\":[{\"src\":\"kxplayer.html\",\"dest\":\"kxplayer.html\",\"type\":\"text\","
        "\"action\":\"process\"}],\"presets\":[]}";
    // Export() cuts the array out by the text before and after the placeholder, so a change to
    // this line needs the same change there.
    const std::string page = "<script>var S = {$slides_data};\n</script>";
    wxFileOutputStream file(P(path));
    wxZipOutputStream zip(file);
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    zip.PutNextEntry("kxplayer.html");
    zip.Write(page.data(), page.size());
    // Close writes the archive's central directory; a zip without it cannot be opened.
    zip.Close();
}

// What `identify -format <format>` says of an image file.
std::string Identify(const fs::path& file, const char* format)
{
    // The output lands beside the image and is removed after reading, so that later listings of
    // the folder do not count it.
    const fs::path out = file.parent_path() / "identify.txt";
    std::vector<std::string> argv = {"/usr/bin/identify", "-format", format, file.string()};
    std::vector<char*> args;
    // args points into the strings of argv, so argv must not change until the process has been
    // spawned. The null pointer added after the loop ends the list, as posix_spawn requires.
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is standard output, so whatever the tool prints goes to the file.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child is waited for only if it was started. A failed start, a signal or a nonzero exit
    // all give "?", which no expected text in these tests equals.
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "?";
    const std::string text = kxtest::ReadBytes(out);
    fs::remove(out);
    return text;
}

// Gives each test a fresh project of 400 x 300 and a one-page template. Tests add slides and
// objects, change m_options, then call Export() for the parsed slides array or Run() when only the
// files matter. Both go through the generator on its own thread, with the test thread handling its
// events.
class AjaxSlides : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Image handlers belong to the whole process while SetUp runs for each test, so PNG is
        // added just once.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(P(m_dir / "course.lwproj"), false, "Course", wxString()), 0);
        m_project.SetSize(400, 300);
        MakeTemplate(m_dir / "t.mwt");
        ASSERT_TRUE(m_template.Open(P(m_dir / "t.mwt"))) << m_template.GetLastError();
        m_options.opmodes = 1;
        m_options.ExportHTML5 = true;
    }
    void TearDown() override
    {
        // The generator was given pointers to the template and the project, so it goes before
        // either is closed.
        m_generator.reset();
        m_template.Close();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // The colour keeps red in its lowest byte: 0x0000FF is a red slide and 0x00FF00 a green one.
    CKXSlide* AddSlide(wxInt32 colour = 0xCC6633)
    {
        auto* slide = new CKXSlide();
        slide->SetBgColor(colour);
        m_project.AddSlide(slide);
        return slide;
    }
    template <class T>
    T* Add(CKXSlide* slide, std::unique_ptr<T> control, int id)
    {
        control->SetId(id);
        // The slide takes over the control, and the returned pointer is for looking at it or
        // changing it while the slide exists.
        T* raw = control.release();
        EXPECT_GE(slide->AddTopLevelControl(raw), 0);
        return raw;
    }
    CKXResourceItemInfo* AddSound(const std::string& file, int durationMs)
    {
        const fs::path path = m_dir / file;
        // The sound file lasts 0.3 seconds whatever durationMs says: the duration set on the item
        // is a stated value, not a measured one.
        EXPECT_TRUE(mediatest::MakeMedia(
            {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.3", "-ac", "1"}, path));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetFormat("wav");
        item->SetDuration(durationMs);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, P(path), false));
        return item;
    }

    // Runs a whole export; false when it did not start.
    bool Run()
    {
        m_generator = std::make_unique<CKXAjaxGenerator>();
        // A test may export more than once, so the result of the run before is cleared first.
        m_waiter.Reset();
        m_generator->SetEventHandler(&m_waiter, 1, 2);
        m_generator->SetTemplate(&m_template);
        m_generator->SetOptions(m_options);
        // Has to be set before Start. Tests choose 0 or 4 here; -1 is what the fixture passes when
        // a test does not care.
        m_generator->m_imageThreads = m_imageThreads;
        if (!m_generator->Start(&m_project, P(m_out)))
            return false;
        EXPECT_TRUE(kxtest::WaitUntil(
            [&] {
                // The export reports through events to this thread. Without handling them here,
                // done would never be set and the wait would run its full 60 seconds.
                wxAppConsole::GetInstance()->ProcessPendingEvents();
                return m_waiter.done;
            },
            std::chrono::seconds(60)));
        EXPECT_EQ(m_waiter.failure, "");
        // The stream after the check is evaluated only when it fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(m_waiter.questions.empty()) << m_waiter.questions.front();
        return true;
    }
    // Runs a whole export; the slides array of the page, null on failure.
    wxJSONValue Export()
    {
        if (!Run())
            return wxJSONValue();
        const std::string page = kxtest::ReadBytes(m_out / "demo.html");
        const size_t from = page.find("var S = ");
        const size_t to = page.find(";\n</script>");
        if (from == std::string::npos || to == std::string::npos) {
            ADD_FAILURE() << page;
            return wxJSONValue();
        }
        wxJSONValue slides;
        // 8 is the length of the opening marker, so the parser gets just the array between the two
        // markers.
        EXPECT_EQ(wxJSONReader().Parse(wxString::FromUTF8(page.substr(from + 8, to - from - 8)), &slides), 0) << page;
        return slides;
    }
    fs::path Data(const std::string& name) const { return m_out / "data" / name; }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    // Built from m_dir and so declared after it. Tests may point it elsewhere before a run.
    fs::path m_out = m_dir / "out";
    CKXProject m_project;
    KXExportTemplate m_template;
    KXAjaxOptions m_options;
    kxtest::ExportWaiter m_waiter;
    std::unique_ptr<CKXAjaxGenerator> m_generator;
    int m_imageThreads = -1;
};

// Every file under root with its bytes, sorted by path; an archive's entries in their order.
std::vector<std::pair<std::string, std::string>> Files(const fs::path& root)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        // Names are relative to root, so exports made into different folders can be compared.
        const std::string name = e.path().lexically_relative(root).generic_string();
        // Zip headers carry times, so archives with equal contents can still differ as bytes. They
        // are compared entry by entry instead, under names such as "a.hcz:b.png".
        if (e.path().extension() != ".hcz") {
            files.emplace_back(name, kxtest::ReadBytes(e.path()));
            continue;
        }
        for (auto& [entry, bytes] : kxtest::ZipEntries(P(e.path())))
            files.emplace_back(name + ":" + entry, std::move(bytes));
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        // Archive entries keep their order: only the folder's own files are sorted.
        const bool za = a.first.find(':') != std::string::npos, zb = b.first.find(':') != std::string::npos;
        return za != zb ? zb : (za ? false : a.first < b.first);
    });
    return files;
}

std::string Compact(const wxJSONValue& json)
{
    wxString text;
    // Written without line breaks or indentation, so that a whole JSON value can be compared with
    // one short string.
    wxJSONWriter(wxJSONWRITER_NONE).Write(json, text);
    return text.utf8_string();
}

} // namespace

TEST_F(AjaxSlides, EverySlideAndTheProjectSlideGetAnObjectAndClickSoundsAreListedOnceInOrder)
{
    CKXSlide* first = AddSlide();
    CKXSlide* second = AddSlide();
    AddSlide();
    first->SetName("Start");
    // Two buttons name the same sound, a later-made sound comes first.
    CKXResourceItemInfo* low = AddSound("low.wav", 300);
    CKXResourceItemInfo* high = AddSound("high.wav", 300);
    // The later checks need this order: the first slide uses high and the second low, so a list by
    // first use would come out the other way round.
    ASSERT_LT(low->GetId(), high->GetId());
    auto button = std::make_unique<CKXButton>();
    button->SetResource(high);
    Add(first, std::move(button), 3);
    for (int id : {4, 5}) {
        auto again = std::make_unique<CKXButton>();
        again->SetResource(low);
        Add(second, std::move(again), id);
    }
    // Switches the acctext member off, which the loop over the slides checks.
    m_options.UseAccText = false;

    const wxJSONValue slides = Export();
    ASSERT_TRUE(slides.IsArray());
    ASSERT_EQ(slides.Size(), 4) << "three slides and the project slide";
    EXPECT_EQ(slides[0]["name"].AsString(), "Start");
    EXPECT_EQ(slides[0]["ctrls"].Size(), 1);
    EXPECT_EQ(slides[1]["ctrls"].Size(), 2);
    EXPECT_TRUE(slides[2]["ctrls"].IsArray());
    EXPECT_EQ(slides[2]["ctrls"].Size(), 0);
    // Index 3 is the project slide. It alone carries the media counts and the click sounds, and it
    // has no slide image of its own.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(slides[i].HasMember("acctext")) << i;
        EXPECT_FALSE(slides[i].HasMember("cursor")) << i;
        EXPECT_FALSE(slides[i].HasMember("zoomAreas")) << i;
        EXPECT_FALSE(slides[i].HasMember("ccaption")) << i;
        EXPECT_EQ(slides[i].HasMember("media_stats"), i == 3) << i;
        EXPECT_EQ(slides[i].HasMember("clkSounds"), i == 3) << i;
        EXPECT_EQ(fs::exists(Data("slide_" + std::to_string(i) + ".png")), i < 3) << i;
    }
    EXPECT_EQ(Compact(slides[3]["clkSounds"]),
              "[" + std::to_string(low->GetId()) + "," + std::to_string(high->GetId()) + "]");
    EXPECT_EQ(slides[3]["media_stats"]["nInitAudioId"].AsInt(), -1) << "click sounds are no audio objects";
    EXPECT_EQ(slides[1]["ctrls"][0]["audio"].AsInt(), low->GetId());
    // Each sound is converted once, and the caption background is there.
    EXPECT_TRUE(fs::exists(Data("res_" + std::to_string(low->GetId()) + ".mp3")));
    EXPECT_TRUE(fs::exists(Data("res_" + std::to_string(high->GetId()) + ".mp3")));
    EXPECT_TRUE(fs::exists(Data("cc_bgimage.png")));

    // An earlier export's files go with the data folder.
    std::ofstream(Data("stale.png")) << "old";
    // The second export goes into the same folder, where the leftover file must not survive.
    ASSERT_TRUE(Export().IsArray());
    EXPECT_FALSE(fs::exists(Data("stale.png")));
}

TEST_F(AjaxSlides, SlideImagesFollowColourDepthAndJpegQuality)
{
    AddSlide(0x0000FF);
    AddSlide(0x00FF00);
    m_options.color_depth = 2;
    ASSERT_TRUE(Export().IsArray());
    for (const char* name : {"slide_0.png", "slide_1.png"}) {
        fipImage image;
        ASSERT_TRUE(image.load(Data(name).string().c_str())) << name;
        // Grey concerns the pixel format and not the size: the image keeps the project's full
        // width of 400.
        EXPECT_EQ(image.getWidth(), 400u);
        EXPECT_EQ(image.getColorType(), FIC_MINISBLACK) << name << " is grey";
    }

    m_options.color_depth = 0;
    m_options.image_format = wxBITMAP_TYPE_JPEG;
    m_options.jpeg_quality = 80;
    m_options.zoom_percent = 50;
    ASSERT_TRUE(Export().IsArray());
    EXPECT_FALSE(fs::exists(Data("slide_0.png")));
    // Half of 400 x 300 is 200 x 150, and the quality reported by the tool is the one set in the
    // options.
    EXPECT_EQ(Identify(Data("slide_0.jpg"), "%Q %w %h"), "80 200 150");
    // A red background stays red.
    fipImage image;
    ASSERT_TRUE(image.load(Data("slide_0.jpg").string().c_str()));
    RGBQUAD pixel{};
    // The middle of the 200 x 150 image. JPEG does not keep exact values, hence limits instead of
    // equality with 255 and 0.
    ASSERT_TRUE(image.getPixelColor(100, 75, &pixel));
    EXPECT_GT(pixel.rgbRed, 200);
    EXPECT_LT(pixel.rgbGreen, 50);
}

TEST_F(AjaxSlides, ObjectRectanglesAndImagesFollowTheZoom)
{
    CKXSlide* slide = AddSlide();
    auto note = std::make_unique<CKXControlImage>();
    note->SetRect(wxRect(10, 20, 101, 40));
    note->SetAccName("Tom & \"Jerry\"\n<b>'s");
    // With the automatic text switched off, the name set above is the one exported.
    note->SetFlags(note->GetFlags() & ~kxCTRL_AUTO_ACCTEXT);
    Add(slide, std::move(note), 27);
    m_options.zoom_percent = 50;

    const wxJSONValue slides = Export();
    ASSERT_EQ(slides.Size(), 2);
    const wxJSONValue& ctrl = slides[0]["ctrls"][0];
    EXPECT_EQ(ctrl["id"].AsInt(), 27);
    EXPECT_EQ(ctrl["kind"].AsInt(), 2);
    // The zoomed box gains one pixel on each side: top 20 / 2 - 1 = 9, left 10 / 2 - 1 = 4, height
    // 40 / 2 + 2 = 22. The width of 101 halves to 50 and gives 52.
    EXPECT_EQ(Compact(ctrl["rect"]), "{\"t\":9,\"l\":4,\"w\":52,\"h\":22}");
    EXPECT_FALSE(ctrl.HasMember("fshtml")) << "text drawn into the image";
    // Ampersands, both quote marks and the line break are escaped, while the angle brackets stay
    // as they are.
    EXPECT_EQ(ctrl["acctext"].AsString(), "Tom &amp; &quot;Jerry&quot;&#10;<b>&#39;s");
    fipImage image;
    // The file name joins the slide's index and the object's id, and the image has exactly the
    // size of the exported rectangle.
    ASSERT_TRUE(image.load(Data("img_0.27.png").string().c_str()));
    EXPECT_EQ(image.getWidth(), 52u);
    EXPECT_EQ(image.getHeight(), 22u);
}

TEST_F(AjaxSlides, KeyStrokesReachThePlayerInBrowserCodesAndQuestionsSubmitByAction)
{
    CKXInputCtrl area(kxINPUT_KEY_STROKE);
    auto manager = std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, 13);
    manager->SetTimeout(30);
    manager->AddListener(std::make_unique<CKXEventListener>(kxEVENT_KEY_STROKE, wxString::Format("%u", (2u << 24) | 127u), 1));
    manager->AddListener(std::make_unique<CKXEventListener>(kxEVENT_KEY_STROKE, wxString("x"), 1));
    manager->AddListener(std::make_unique<CKXEventListener>(kxEVENT_INCORRECT, wxString("-2"), 0));
    area.SetEventManager(std::move(manager));

    wxJSONValue evt(wxJSONTYPE_OBJECT);
    ASSERT_TRUE(CKXAjaxEventExporter(&area).WriteJSON(evt));
    // The modifier in the top byte stays and the key is translated: 127 is Delete in wxWidgets, 46
    // in browsers, and 2 * 16777216 + 46 = 33554478.
    EXPECT_EQ(evt["10"][0]["val"].AsString(), "33554478") << "Ctrl+Delete";
    // Text that is no number becomes 0; the listener is still written and keeps its place in the
    // list.
    EXPECT_EQ(evt["10"][1]["val"].AsString(), "0") << "no number";
    EXPECT_TRUE(evt["24"]["-2"].HasMember("acts"));
    EXPECT_EQ(evt["submit"].AsInt(), 13);
    // The manager's timeout is in seconds, the player's limit in milliseconds.
    EXPECT_EQ(evt["timeLimit"].AsInt(), 30000);
    EXPECT_TRUE(evt.HasMember("atp"));
    EXPECT_EQ(evt["mod"].AsInt() & (4 | 8), 0);

    // The same area inside a question.
    CKXNote question;
    area.SetParent(&question);
    wxJSONValue inside(wxJSONTYPE_OBJECT);
    ASSERT_TRUE(CKXAjaxEventExporter(&area).WriteJSON(inside));
    // The question is destroyed before the area, so the link is cut here; otherwise the area would
    // be left with a dangling parent.
    area.SetParent(nullptr);
    // Inside a question all three bits are set, the submit value 13 gives way to -2, and the
    // members for attempts and time are left out.
    EXPECT_EQ(inside["mod"].AsInt() & (4 | 8 | 32), 4 | 8 | 32);
    EXPECT_EQ(inside["submit"].AsInt(), -2);
    EXPECT_FALSE(inside.HasMember("atp"));
    EXPECT_FALSE(inside.HasMember("timeLimit"));
    EXPECT_FALSE(inside.HasMember("startWait"));
}

TEST_F(AjaxSlides, ActionsFlattenListsAndPopupWindowsCarryTheirFeatures)
{
    auto web = std::make_unique<CKXSActionDataWeb>("https://example.org/?a=1&b=<2>");
    web->SetWindowType(kxWEBWIN_POPUP);
    web->SetPlacement(10, 20, 300, 200);
    web->SetFeatures(0x21);
    // SetData takes a reference to a pointer of the base type, so the derived pointer has to be
    // moved into one first.
    std::unique_ptr<CKXSActionData> data = std::move(web);
    CKXSAction open;
    ASSERT_TRUE(open.SetData(data, kxSACTION_WEBPAGE));

    wxJSONValue acts(wxJSONTYPE_ARRAY);
    CKXAjaxEventExporter::WriteActions(&open, acts);
    // A null action adds nothing, which the size of 1 confirms.
    CKXAjaxEventExporter::WriteActions(nullptr, acts);
    ASSERT_EQ(acts.Size(), 1);
    EXPECT_EQ(acts[0]["type"].AsInt(), 13);
    EXPECT_EQ(acts[0]["dat"]["name"].AsString(), "_blank");
    EXPECT_EQ(acts[0]["dat"]["url"].AsString(), "https://example.org/?a=1&b=<2>");
    // The first two placement values come out as top and left, in that order. The features value
    // 0x21 has two bits set, and two of the six switches say yes.
    EXPECT_EQ(acts[0]["dat"]["specs"].AsString(),
              "top=10,left=20,width=300,height=200,location=yes,menubar=no,resizable=no,scrollbars=no,"
              "status=no,toolbar=yes");

    // A listener with two actions holds a list: two objects, no object for the list.
    CKXEventListener listener(kxEVENT_CORRECT);
    auto go = std::make_unique<CKXSAction>();
    std::unique_ptr<CKXSActionData> slideId = std::make_unique<CKXSActionDataInt>(7);
    ASSERT_TRUE(go->SetData(slideId, kxSACTION_GOTO_SLIDE));
    auto end = std::make_unique<CKXSAction>();
    // An action without data still writes its dat member, as null.
    std::unique_ptr<CKXSActionData> none;
    ASSERT_TRUE(end->SetData(none, kxSACTION_END));
    listener.AddAction(std::move(go));
    listener.AddAction(std::move(end));
    wxJSONValue list(wxJSONTYPE_ARRAY);
    for (int i = 0; i < listener.GetActionCount(); ++i)
        CKXAjaxEventExporter::WriteActions(listener.GetAction(i), list);
    EXPECT_EQ(Compact(list), "[{\"type\":5,\"dat\":7},{\"type\":3,\"dat\":null}]");
}

TEST_F(AjaxSlides, DropDownsNameTheirCorrectItemAndScriptsGoAsAuthored)
{
    // Stands in for the program that measures HTML and records its calls. It has to exist before
    // the export starts.
    kxtest::FakeHTMLClient measurer;
    CKXSlide* slide = AddSlide();
    auto box = std::make_unique<CKXComboBoxCtrl>();
    box->SetChoice(1);
    box->SetRect(wxRect(50, 60, 120, 30));
    Add(slide, std::move(box), 8);
    auto unset = std::make_unique<CKXComboBoxCtrl>();
    Add(slide, std::move(unset), 9);
    auto button = std::make_unique<CKXButton>();
    auto manager = std::make_unique<CKXEventManager>(kxEVALUATE_COMPLETION, -1);
    auto script = std::make_unique<CKXSAction>();
    // The script holds a closing script tag on purpose: written into the page as it stands, it
    // would end the page's own script element early.
    std::unique_ptr<CKXSActionData> text = std::make_unique<CKXSActionDataString>("if (a < b) alert('</script>');");
    ASSERT_TRUE(script->SetData(text, kxSACTION_JAVASCRIPT));
    manager->FindOrAddListener(kxEVENT_COMPLETE, wxString())->SetAction(std::move(script));
    button->SetEventManager(std::move(manager));
    Add(slide, std::move(button), 10);

    const wxJSONValue slides = Export();
    ASSERT_EQ(slides.Size(), 2);
    const wxJSONValue& ctrls = slides[0]["ctrls"];
    EXPECT_EQ(ctrls[0]["choice"].AsInt(), 1);
    EXPECT_FALSE(ctrls[1].HasMember("choice")) << "no correct item";
    EXPECT_TRUE(ctrls[0].HasMember("fshtml")) << "a drop-down's text always goes as HTML";
    EXPECT_FALSE(ctrls[0]["fscss"].AsString().empty());
    // The empty box is measured with a stand-in letter; the text sits inside the box.
    const wxJSONValue& tr = ctrls[0]["tr"];
    // 10 is the text height that the fake measurer reports, not the height of the box.
    EXPECT_EQ(tr["h"].AsInt(), 10);
    EXPECT_GE(tr["l"].AsInt(), 0);
    EXPECT_GE(tr["t"].AsInt(), 0);
    EXPECT_LE(tr["l"].AsInt() + tr["w"].AsInt(), ctrls[0]["rect"]["w"].AsInt());
    EXPECT_TRUE(std::any_of(measurer.measures.begin(), measurer.measures.end(),
                            [](const auto& call) { return call.html.Contains(">a<"); }));
    // A listener added with an empty parameter is filed under "all", and the parsed script equals
    // the authored text character by character.
    EXPECT_EQ(ctrls[2]["evt"]["25"]["all"]["acts"][0]["dat"].AsString(), "if (a < b) alert('</script>');");
    // The page itself holds no end of its script element but its own.
    const std::string page = kxtest::ReadBytes(m_out / "demo.html");
    EXPECT_EQ(page.find("</script>"), page.rfind("</script>"));
}

namespace {

// Whenever the export thread measures the stand-in letter of an empty box, it waits while a
// second thread, standing in for the window that paints the slide, reads the live boxes' text.
class WatchedMeasurer : public kxtest::FakeHTMLClient
{
public:
    // The reader thread starts in the initializer list and waits at once, since nothing has been
    // asked yet. The watched objects must outlive this object.
    explicit WatchedMeasurer(std::vector<const CKXControl*> watched)
        : m_watched(std::move(watched)), m_reader([this] { Read(); })
    {
    }
    ~WatchedMeasurer() override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Set under the lock, so the reader cannot miss it between testing its condition and
            // going to sleep. The join then keeps the members alive until the thread has ended.
            m_stop = true;
        }
        m_wake.notify_all();
        m_reader.join();
    }

    bool Measure(const wxString& html, int& width, int& height, int widthLimit, bool fullPage) override
    {
        if (html.Contains(">a<")) {
            std::unique_lock<std::mutex> lock(m_lock);
            ++m_asked;
            m_wake.notify_all();
            m_wake.wait(lock, [this] { return m_answered == m_asked; });
        }
        return FakeHTMLClient::Measure(html, width, height, widthLimit, fullPage);
    }

    // Every text the reader saw, in the order of the watched objects; read after the export.
    std::vector<wxString> seen;

private:
    void Read()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (true) {
            m_wake.wait(lock, [this] { return m_stop || m_answered < m_asked; });
            // Equal counts mean that it was woken to stop. A request still open at that time is
            // answered first.
            if (m_answered == m_asked)
                return;
            for (const CKXControl* control : m_watched)
                seen.push_back(control->GetHtmlText());
            // The answer is given after all texts have been read, so the export cannot go on
            // halfway through the reading.
            m_answered = m_asked;
            m_wake.notify_all();
        }
    }

    std::vector<const CKXControl*> m_watched;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_asked = 0;
    int m_answered = 0;
    bool m_stop = false;
    // Declared last so that the lock, the counters and the list of texts exist before the thread
    // that uses them starts.
    std::thread m_reader;
};

} // namespace

TEST_F(AjaxSlides, EmptyBoxesAreMeasuredWithoutTouchingTheObjectsTheWindowPaints)
{
    CKXSlide* slide = AddSlide();
    auto box = std::make_unique<CKXComboBoxCtrl>();
    box->SetRect(wxRect(50, 60, 120, 30));
    CKXComboBoxCtrl* dropDown = Add(slide, std::move(box), 8);
    auto input = std::make_unique<CKXTextInput>(false);
    input->SetRect(wxRect(20, 150, 200, 40));
    CKXTextInput* textBox = Add(slide, std::move(input), 9);
    // Adding the objects may have marked the project; cleared here, a mark at the end can only
    // come from the export.
    m_project.SetModified(false);

    WatchedMeasurer measurer({dropDown, textBox});
    // Set before the export starts, because the measuring happens on another thread.
    measurer.textWidth = 30;
    measurer.textHeight = 12;
    const wxJSONValue slides = Export();
    ASSERT_EQ(slides.Size(), 2);
    const wxJSONValue& ctrls = slides[0]["ctrls"];
    // Where the stand-in letter sits inside each box, relative to the box.
    EXPECT_EQ(Compact(ctrls[0]["tr"]), "{\"t\":5,\"l\":5,\"w\":110,\"h\":12}");
    // The inset is 4 on both sides, 4 + 192 + 4 = 200, where the drop-down has 5 + 110 + 5 = 120.
    // The height of 12 is the measured one.
    EXPECT_EQ(Compact(ctrls[1]["tr"]), "{\"t\":4,\"l\":4,\"w\":192,\"h\":12}");

    // Two boxes are measured once each, and every time the reader looks at both: 2 x 2 = 4 texts.
    ASSERT_EQ(measurer.seen.size(), 4u) << "each empty box measures its stand-in once";
    for (const wxString& text : measurer.seen)
        EXPECT_EQ(text.utf8_string(), "") << "the export wrote into a live object";
    EXPECT_EQ(dropDown->GetHtmlText(), "");
    EXPECT_EQ(textBox->GetHtmlText(), "");
    EXPECT_FALSE(m_project.IsModified());
}

TEST_F(AjaxSlides, TheLastCursorStopWaitsForItsClickSound)
{
    CKXResourceItemInfo sound(kxRESOURCE_AUDIO, 0);
    sound.SetDuration(1500);
    CKXCursorPath path;
    path.SetShowToEnd(false);
    CKXCursor* first = path.InsertNewCursor(wxPoint(100, 80), -1);
    first->SetStartTime(300);
    first->SetStopTime(100);
    CKXCursor* last = path.InsertNewCursor(wxPoint(200, 120), -1);
    last->SetStartTime(1000);
    auto click = std::make_unique<CKXClickPoint>(1);
    click->SetTime(200);
    click->SetSound(&sound);
    click->SetEffectType(0);
    last->SetClickPoint(std::move(click));

    // Never started: the path exporter just needs a generator to refer to, so no files are written
    // here.
    CKXAjaxGenerator generator;
    const auto write = [&] {
        CKXAjaxCursorPathExporter exporter(&path, &generator);
        wxJSONValue json(wxJSONTYPE_OBJECT);
        EXPECT_TRUE(exporter.WriteJSON(json));
        KXAjaxResourceList sounds;
        exporter.CollectClickSounds(sounds);
        EXPECT_EQ(sounds.size(), 1u);
        return json;
    };
    wxJSONValue json = write();
    EXPECT_EQ(json["id"].AsString(), "cursor");
    ASSERT_EQ(json["cursors"].Size(), 2);
    EXPECT_EQ(json["cursors"][0]["start"].AsInt(), 300);
    EXPECT_EQ(json["cursors"][0]["stop"].AsInt(), 100);
    // The time to move depends on the next stop, so the last cursor, which has none, gets 0.
    EXPECT_EQ(json["cursors"][0]["move"].AsInt(), first->GetMoveDuration(last));
    const wxJSONValue& stop = json["cursors"][1];
    // The click comes at 200 and its sound lasts 1500, so the cursor stays until 1700 although its
    // own start time is 1000.
    EXPECT_EQ(stop["start"].AsInt(), 1700);
    EXPECT_EQ(stop["move"].AsInt(), 0);
    EXPECT_EQ(stop["stop"].AsInt(), 0);
    EXPECT_EQ(stop["click"].AsInt(), 200);
    EXPECT_EQ(Compact(stop["pos"]), "{\"t\":120,\"l\":200}");
    EXPECT_FALSE(stop.HasMember("img"));
    // Effect type 0 means that no picture is drawn for the click, so there is no strip to name.
    EXPECT_FALSE(stop.HasMember("click_eff"));

    path.SetShowToEnd(true);
    // A path shown to the end gets -1 in place of a time, whatever the sound lasts.
    EXPECT_EQ(write()["cursors"][1]["start"].AsInt(), -1);
    last->GetClickPoint()->SetSound(nullptr);
}

TEST_F(AjaxSlides, EqualClickEffectsShareOneStripAcrossSlides)
{
    for (int i = 0; i < 2; ++i) {
        CKXSlide* slide = AddSlide();
        auto path = std::make_unique<CKXCursorPath>();
        // The positions differ between the slides on purpose: the place of a click must not count
        // when strips are shared.
        CKXCursor* stop = path->InsertNewCursor(wxPoint(50 + i, 60), -1);
        auto click = std::make_unique<CKXClickPoint>(1);
        click->SetEffectType(1);
        click->SetEffectRadius(20);
        click->SetColour(wxColour(255, 0, 0, 127));
        stop->SetClickPoint(std::move(click));
        slide->SetCursorPath(std::move(path));
    }
    auto area = std::make_unique<CKXZoomArea>();
    area->SetPosition(300, 200);
    m_project.GetSlide(0)->AddZoomArea(std::move(area));

    const wxJSONValue slides = Export();
    ASSERT_EQ(slides.Size(), 3);
    // The name joins type, colour and radius. The colour number is 0x7F0000FF, with the opacity
    // 127 in the top byte and red 255 in the lowest.
    const std::string name = "eff_1_2130706687_20.png";
    for (int i = 0; i < 2; ++i) {
        const wxJSONValue& eff = slides[i]["cursor"]["cursors"][0]["click_eff"];
        EXPECT_EQ(eff["file"].AsString(), name) << i;
        // A frame is twice the radius plus 2 wide, 2 * 20 + 2 = 42, and ten of them side by side
        // make the strip of 420.
        EXPECT_EQ(eff["w"].AsInt(), 42);
        EXPECT_EQ(eff["fr_count"].AsInt(), 10);
    }
    EXPECT_EQ(Compact(slides[0]["zoomAreas"][0]["pos"]), "{\"t\":200,\"l\":300}");
    std::vector<std::string> strips;
    for (const auto& e : fs::directory_iterator(m_out / "data"))
        if (e.path().filename().string().rfind("eff_", 0) == 0)
            strips.push_back(e.path().filename().string());
    // Both slides name the same file and the folder holds no second strip.
    EXPECT_EQ(strips, std::vector<std::string>{name});
    fipImage image;
    ASSERT_TRUE(image.load(Data(name).string().c_str()));
    EXPECT_EQ(image.getWidth(), 420u);
    EXPECT_EQ(image.getHeight(), 42u);
    // The last frame holds the grown effect around its own centre, red and translucent.
    bool red = false;
    // The tenth frame starts at 9 * 42 = 378. One pixel that is mostly red and neither clear nor
    // solid is enough.
    for (unsigned x = 9 * 42; x < 420 && !red; ++x)
        for (unsigned y = 0; y < 42 && !red; ++y) {
            RGBQUAD pixel{};
            red = image.getPixelColor(x, y, &pixel) && pixel.rgbRed > 100 && pixel.rgbGreen < 50 &&
                  pixel.rgbReserved > 0 && pixel.rgbReserved < 255;
        }
    EXPECT_TRUE(red);
}

TEST_F(AjaxSlides, VideoFramesAndFeedbackStripsHaveTheirSizes)
{
    CKXSlide* slide = AddSlide();
    auto video = std::make_unique<CKXControlVideo>();
    video->SetRect(wxRect(100, 80, 64, 48));
    Add(slide, std::move(video), 15);
    auto feedback = std::make_unique<CKXControlFeedback>();
    // The width is derived from the height of 30, as the strip's parts are sized by it.
    feedback->SetRect(wxRect(20, 200, kxFeedbackStripWidth(30), 30));
    Add(slide, std::move(feedback), 16);
    auto audio = std::make_unique<CKXControlAudio>();
    audio->SetEntranceEffect(std::make_unique<CKXEffect>(1, 500, 1));
    Add(slide, std::move(audio), 17);

    const wxJSONValue slides = Export();
    ASSERT_EQ(slides.Size(), 2);
    const wxJSONValue& ctrls = slides[0]["ctrls"];
    EXPECT_FALSE(ctrls[0].HasMember("v_w")) << "no resource";
    EXPECT_FALSE(ctrls[0].HasMember("fshtml"));
    EXPECT_TRUE(ctrls[1].HasMember("fshtml")) << "feedback text always goes as HTML";
    EXPECT_FALSE(ctrls[2].HasMember("ineff")) << "audio never has effects";
    EXPECT_TRUE(ctrls[2].HasMember("flags"));
    // Without a video there is no first frame to show, so the start image is a single pixel while
    // the end image keeps the object's size.
    EXPECT_EQ(Identify(Data("vstart_img_0.15.jpg"), "%w %h"), "1 1");
    EXPECT_EQ(Identify(Data("vend_img_0.15.jpg"), "%w %h"), "64 48") << "the object's own size";
    // The exported height is read back so that the expected width follows from it. For a height of
    // 32 that is 12 * 32 + 2 * (31 * 2 / 3) + 8 = 384 + 40 + 8 = 432, with the division rounded
    // down.
    const int h = ctrls[1]["rect"]["h"].AsInt();
    EXPECT_EQ(Identify(Data("img_0.16.png"), "%w %h"),
              std::to_string(12 * h + 2 * ((h - 1) * 2 / 3) + 8) + " " + std::to_string(h));
    EXPECT_FALSE(fs::exists(Data("img_0.17.png"))) << "audio objects have no image";
}

TEST_F(AjaxSlides, ImageWorkersWriteWhatTheGeneratorThreadAloneWritesInTheSameOrder)
{
    for (int i = 0; i < 10; ++i) {
        // Colours, rectangles and ids differ from slide to slide, so an image written under the
        // wrong name shows up as a difference in bytes.
        CKXSlide* slide = AddSlide((0x2D1E0F * (i + 1)) & 0xFFFFFF);
        for (int o = 0; o < 3; ++o) {
            auto image = std::make_unique<CKXControlImage>();
            image->SetRect(wxRect(20 + 60 * o + i, 30 + 7 * i, 50 + 5 * o, 40));
            Add(slide, std::move(image), 100 * i + o + 1);
        }
        auto path = std::make_unique<CKXCursorPath>();
        auto click = std::make_unique<CKXClickPoint>(1);
        click->SetEffectType(1);
        // The radii run through 10, 15 and 20 again and again, so the workers also meet strips
        // that an earlier slide has already asked for.
        click->SetEffectRadius(10 + i % 3 * 5);
        path->InsertNewCursor(wxPoint(40 + 20 * i, 60), -1)->SetClickPoint(std::move(click));
        slide->SetCursorPath(std::move(path));
    }
    struct Case
    {
        const char* name;
        int depth;
        wxBitmapType format;
        bool handbook;
    };
    for (const Case& c : {Case{"png", 0, wxBITMAP_TYPE_PNG, false}, Case{"png8", 1, wxBITMAP_TYPE_PNG, false},
                          Case{"jpeg", 0, wxBITMAP_TYPE_JPEG, false}, Case{"handbook", 0, wxBITMAP_TYPE_PNG, true}}) {
        SCOPED_TRACE(c.name);
        m_options.color_depth = c.depth;
        m_options.image_format = c.format;
        m_options.handbook = c.handbook;
        std::vector<std::pair<std::string, std::string>> files[2];
        // 0 leaves the image work to the generator's thread and gives the reference; 4 must
        // reproduce it byte for byte.
        for (int threads : {0, 4}) {
            m_imageThreads = threads;
            // Each run gets its own folder, so neither can find files of the other.
            m_out = m_dir / (std::string(c.name) + std::to_string(threads));
            ASSERT_TRUE(Run());
            files[threads ? 1 : 0] = Files(m_out);
        }
        // Has to stop the test on a difference, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(files[0].size(), files[1].size());
        EXPECT_GT(files[0].size(), 40u) << "slides, objects, cursors and click effects";
        for (size_t f = 0; f < files[0].size(); ++f) {
            EXPECT_EQ(files[1][f].first, files[0][f].first);
            // Compared inside EXPECT_TRUE so that a failure prints the file's name and not its
            // bytes.
            EXPECT_TRUE(files[1][f].second == files[0][f].second) << files[0][f].first;
        }
    }
}

TEST_F(AjaxSlides, CaptionNodesCountTheirGapsFromThePreviousNodesEnd)
{
    // Stands in for the HTML renderer program, which measures the caption texts.
    kxtest::FakeHTMLClient measurer;
    CKXSlide* slide = AddSlide();
    slide->GetClosedCaption()->AddNode("First <b>&</b> line", 500, 2000, -1);
    slide->GetClosedCaption()->AddNode(wxString(), 0, 3000, -1);
    // The caption's box is 50 x 20 at left 175 and top 300 - 15 - 20 = 265. Doubled, with one more
    // pixel on each side, that gives 349, 529, 102 and 42.
    m_options.zoom_percent = 200;

    const wxJSONValue slides = Export();
    ASSERT_EQ(slides.Size(), 2);
    const wxJSONValue& nodes = slides[0]["ccaption"]["nodes"];
    ASSERT_EQ(nodes.Size(), 2);
    EXPECT_EQ(nodes[0]["startTime"].AsInt(), 500);
    EXPECT_EQ(nodes[0]["duration"].AsInt(), 2000);
    EXPECT_EQ(nodes[0]["fshtml"].AsString(), "First <b>&</b> line") << "as authored";
    // The second node has a gap of 0, so it starts when the first one ends: 500 + 2000 = 2500.
    EXPECT_EQ(nodes[1]["startTime"].AsInt(), 2500);
    // 40 x 10 text, 5 pixels around it, centred, 15 above the bottom of a 400 x 300 slide.
    EXPECT_EQ(Compact(nodes[0]["rect"]), "{\"t\":529,\"l\":349,\"w\":102,\"h\":42}");
    EXPECT_FALSE(slides[1].HasMember("ccaption"));
}

TEST_F(AjaxSlides, RichTextFromAProjectFileReachesThePageWithoutScripts)
{
    // Typed text is escaped by the editor; a project file can carry raw markup all the same.
    kxtest::FakeHTMLClient measurer;
    CKXSlide* slide = AddSlide();
    auto box = std::make_unique<CKXComboBoxCtrl>();
    // Mixes markup that must survive, the bold text and the line break, with an event attribute, a
    // script link and a script element that must not.
    box->SetHtmlText("<b style=\"color:red\">Pick</b><img src=x onerror=\"window.hit=1\"><br>"
                     "<a href=\"javascript:hit()\">go</a><script>hit()</script>");
    Add(slide, std::move(box), 8);
    slide->GetClosedCaption()->AddNode("<i>Say</i> <svg onload=hit()></svg>", 0, 2000, -1);

    const wxJSONValue slides = Export();
    ASSERT_EQ(slides.Size(), 2);
    const wxString boxHtml = slides[0]["ctrls"][0]["fshtml"].AsString();
    const wxString caption = slides[0]["ccaption"]["nodes"][0]["fshtml"].AsString();
    for (const wxString& html : {boxHtml, caption}) {
        // Lower case makes the search find any spelling of the forbidden words.
        const wxString lower = html.Lower();
        for (const char* bad : {"onerror", "onload", "javascript:", "<script", "hit()"})
            EXPECT_EQ(lower.Find(bad), wxNOT_FOUND) << bad << " in " << html;
    }
    // Dropping all markup would also pass the search above, so these checks make sure that the
    // formatting is still there.
    EXPECT_NE(boxHtml.Find("<b style=\"color:red\">Pick</b>"), wxNOT_FOUND) << boxHtml;
    EXPECT_NE(boxHtml.Find("<br"), wxNOT_FOUND) << boxHtml;
    EXPECT_NE(caption.Find("<i>Say</i>"), wxNOT_FOUND) << caption;
}

TEST_F(AjaxSlides, TheStandardPlayerPlaysAnExportWithEveryFileItAsksFor)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    // The test needs a real browser and is skipped, not failed, on machines without these tools.
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    // SetUp has opened the small test template; it is closed before the full player template takes
    // its place.
    m_template.Close();
    ASSERT_TRUE(m_template.Open(P(fs::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt"))) << m_template.GetLastError();
    CKXSlide* first = AddSlide(0x0000FF);
    first->SetStoredDuration(3000);
    CKXSlide* second = AddSlide(0x00FF00);
    second->SetStoredDuration(2000);
    auto picture = std::make_unique<CKXControlImage>();
    picture->SetRect(wxRect(10, 20, 101, 40));
    Add(first, std::move(picture), 27);
    auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK);
    area->SetRect(wxRect(200, 100, 80, 30));
    Add(first, std::move(area), 28);
    auto box = std::make_unique<CKXComboBoxCtrl>();
    box->SetChoice(0);
    Add(second, std::move(box), 29);
    auto path = std::make_unique<CKXCursorPath>();
    CKXCursor* stop = path->InsertNewCursor(wxPoint(50, 60), -1);
    auto click = std::make_unique<CKXClickPoint>(1);
    click->SetEffectType(1);
    stop->SetClickPoint(std::move(click));
    first->SetCursorPath(std::move(path));
    // The other tests export with 1, which gives the one page they read.
    m_options.opmodes = 15;

    ASSERT_TRUE(Run());
    const fs::path result = m_dir / "played.json";
    std::vector<std::string> argv = {"/usr/bin/node", (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5/play-export.mjs").string(),
                                     m_out.string()};
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The script reports on standard output, so the file holds its JSON, or its messages for the
    // failure text below.
    posix_spawn_file_actions_addopen(&actions, 1, result.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kxtest::ReadBytes(result);
    wxJSONValue played;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(result)), &played), 0);
    // The two slides added here and the project slide.
    EXPECT_EQ(played["slides"].AsInt(), 3);
    EXPECT_EQ(played["state"].AsString(), "playing");
    EXPECT_EQ(Compact(played["errors"]), "[]");
    EXPECT_EQ(Compact(played["missing"]), "[]") << "every file the player asked for was written";
    EXPECT_GT(played["images"].AsInt(), 0);
}

// A web page action whose address a project stored before the editor refused scripts: the
// exported page does not open it, while a web address in the same list is opened.
TEST_F(AjaxSlides, AScriptAddressStoredInAProjectIsNeverOpenedByThePlayer)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    m_template.Close();
    ASSERT_TRUE(m_template.Open(P(fs::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt"))) << m_template.GetLastError();
    CKXSlide* slide = AddSlide(0x0000FF);
    slide->SetStoredDuration(5000);
    // A button from the factory comes with its event manager, which the next lines use, so none
    // has to be made here.
    auto button = KXControlFactory::Get()->CreateControl(kxCONTROL_BUTTON);
    button->SetRect(wxRect(100, 100, 120, 40));
    CKXEventListener* click = button->GetEventManager()->FindOrAddListener(kxEVENT_COMPLETE, wxString());
    // The second address has a leading space and mixed case, both of which browsers disregard when
    // they read a scheme; a plain comparison of the start would miss it. The web address comes
    // last, so opening it also shows that the list is worked through to its end.
    for (const char* url : {"javascript:window.__ran=1", " JavaScript:window.__ran=1", "https://a.test/page"}) {
        auto open = std::make_unique<CKXSAction>();
        std::unique_ptr<CKXSActionData> web = std::make_unique<CKXSActionDataWeb>(url);
        ASSERT_TRUE(open->SetData(web, kxSACTION_WEBPAGE));
        click->AddAction(std::move(open));
    }
    // The id is the same 31 that the script is told to click.
    Add(slide, std::move(button), 31);
    m_options.opmodes = 15;

    ASSERT_TRUE(Run());
    const fs::path result = m_dir / "clicked.json";
    std::vector<std::string> argv = {"/usr/bin/node", (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5/play-export.mjs").string(),
                                     m_out.string(), "--page", "tutorial.html", "--click", "31"};
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, result.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kxtest::ReadBytes(result);
    wxJSONValue played;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(result)), &played), 0);
    // The list holds exactly one entry, so neither of the other two addresses was passed on to be
    // opened.
    EXPECT_EQ(Compact(played["opened"]), "[\"https://a.test/page\"]");
    // Both script addresses would set a variable on the window, so false shows that neither was
    // run by some other way than opening a window.
    EXPECT_FALSE(played["ran"].AsBool());
    EXPECT_EQ(Compact(played["errors"]), "[]");
}

// Sets up wxWidgets before the first test of the program. GoogleTest takes over the object, so
// nothing here deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
