// The slide frames of the Flash movie on real project files: the clips exported by name and
// what they hold, the slide data as an AVM1 machine runs it, the objects' interaction values,
// the cursor and zoom tracks at other zooms, the sounds and videos made with the media engine
// (checked with ffprobe), and media that cannot be converted.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>
#include <wx/defs.h>
#include <wx/image.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "export/flash/kxflashctrlexporter.h"
#include "export/flash/kxflashtemplate.h"
#include "export/flash/swfgenerator.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"
#include "model/styles/kxfillstyle.h"
#include "graphics/context/contextbase.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonvalue.h"
#include "platform/swf/kxascompiler.h"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfreader.h"
#include "tests/export/flash/flashtestsupport.h"
#include "tests/media/mediatestutil.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/platform/swf/avm1machine.h"
#include "tests/platform/swf/swftesttools.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

const fs::path kPlayerFolder = fs::path(PELLORA_TEMPLATES_DIR) / "flash";

// The movie as the player finds it: export names to ids, definitions by id, and the slide data.
struct Movie
{
    std::map<std::string, std::uint16_t> exports;
    std::vector<std::string> exportOrder;
    std::map<std::uint16_t, KXSWFTag> defines;
    std::vector<KXSWFTag> top;
    std::shared_ptr<avm1test::Machine> player; // has run the slide data

    // A value of the slide data (an expression over g_arrSlides) as the machine prints it.
    std::string Eval(const std::string& expression) const
    {
        std::string error;
        const auto code = kxCompileActionScript("var kxResult = " + expression + ";", error);
        EXPECT_TRUE(code && player && player->Run(*code, error)) << expression << ": " << error;
        return player ? player->Global("kxResult") : std::string();
    }

    // The control tags of an exported clip.
    std::vector<KXSWFTag> Clip(const std::string& name) const
    {
        const auto id = exports.find(name);
        if (id == exports.end() || !defines.count(id->second))
            return {};
        const KXSWFTag& sprite = defines.at(id->second);
        std::string error;
        auto tags = kxParseSWFTags(std::span(sprite.body).subspan(4), error);
        return tags ? *tags : std::vector<KXSWFTag>();
    }
};

Movie Open(const fs::path& file)
{
    Movie movie;
    const KXSWFFile swf = swftest::ReadBack(file);
    movie.top = swf.tags;
    bool afterRemove = false;
    for (const KXSWFTag& tag : swf.tags) {
        if (const auto id = swftest::DefinedId(tag))
            movie.defines[*id] = tag;
        if (tag.code == kxSWFTagDefineVideoStream)
            movie.defines[swftest::U16At(tag.body, 0)] = tag;
        if (tag.code == kxSWFTagExportAssets) {
            const std::uint16_t count = swftest::U16At(tag.body, 0);
            std::size_t at = 2;
            for (int i = 0; i < count; ++i) {
                const std::uint16_t id = swftest::U16At(tag.body, at);
                const char* name = reinterpret_cast<const char*>(tag.body.data() + at + 2);
                movie.exports[name] = id;
                movie.exportOrder.push_back(name);
                at += 2 + std::strlen(name) + 1;
            }
        }
        if (tag.code == kxSWFTagRemoveObject2)
            afterRemove = true;
        else if (afterRemove && tag.code == kxSWFTagDoAction) {
            movie.player = std::make_shared<avm1test::Machine>();
            std::string error;
            EXPECT_TRUE(movie.player->Run(tag.body, error)) << error;
            afterRemove = false;
        }
    }
    return movie;
}

// Names of the items a clip places.
std::vector<std::string> PlacedNames(const std::vector<KXSWFTag>& tags)
{
    std::vector<std::string> names;
    for (const KXSWFTag& tag : tags) {
        if (tag.code != kxSWFTagPlaceObject2 || !(tag.body[0] & 0x20))
            continue;
        KXSWFInput in(tag.body);
        const std::uint8_t flags = in.U8();
        in.Skip(flags & 0x02 ? 4 : 2);
        if (flags & 0x04) {
            in.SkipMatrix();
            in.Align();
        }
        const auto rest = in.Rest();
        names.emplace_back(reinterpret_cast<const char*>(rest.data()));
    }
    return names;
}

std::vector<fs::path> TempFilesIn(const fs::path& folder)
{
    std::vector<fs::path> found;
    if (!fs::exists(folder))
        return found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().rfind("tmp_", 0) == 0 || e.path().filename().string().rfind("swf_", 0) == 0)
            found.push_back(e.path());
    return found;
}

class SWFSlides : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(P(m_dir / "course.lwproj"), false, "Course", wxString()), 0);
        m_project.SetSize(320, 240);
        flashtest::MakePackage(m_dir / "t.mftpl", "", {});
        ASSERT_TRUE(m_template.Open(P(m_dir / "t.mftpl"))) << m_template.GetLastError();
        m_options.CompressionLevel = 0;
    }
    void TearDown() override
    {
        m_template.Close();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    CKXSlide* AddSlide(wxInt32 colour = 0x3366CC)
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
        T* raw = control.release();
        EXPECT_GE(slide->AddTopLevelControl(raw), 0);
        return raw;
    }
    CKXResourceItemInfo* AddMedia(int kind, const std::vector<std::string>& args, const std::string& file,
                                  const wxString& format, int durationMs)
    {
        const fs::path path = m_dir / file;
        if (!args.empty()) {
            EXPECT_TRUE(mediatest::MakeMedia(args, path));
        }
        auto* item = new CKXResourceItemInfo(kind, 0);
        item->SetFormat(format);
        item->SetDuration(durationMs);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, P(path), false));
        return item;
    }

    int Export()
    {
        CSWFGenerator generator(9);
        return Export(generator);
    }
    int Export(CSWFGenerator& generator, CKXProgressManager* progress = nullptr)
    {
        generator.SetOptions(m_options);
        generator.SetTemplate(&m_template);
        generator.SetProgressManager(progress ? progress : &m_progress);
        generator.SetTemplateFolder(P(kPlayerFolder) + "/");
        return generator.ExportSWF(&m_project, P(m_out), "course.swf");
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    fs::path m_out = m_dir / "out";
    CKXProject m_project;
    KXFlashTemplate m_template;
    KXFlashOptions m_options;
    flashtest::FakeProgress m_progress;
};

} // namespace

TEST_F(SWFSlides, EverySlideAndTheProjectSlideBecomeClipsExportedByName)
{
    AddSlide(0xCC6633)->SetName("First");
    AddSlide();
    AddSlide();
    ASSERT_EQ(Export(), kxSWF_OK);

    std::vector<int> slideProgress;
    for (std::size_t i = 0; i < m_progress.texts.size(); ++i)
        if (m_progress.texts[i].StartsWith("Exporting slide") || m_progress.texts[i].StartsWith("Exporting objects"))
            slideProgress.push_back(m_progress.values[i]);
    EXPECT_EQ(slideProgress, (std::vector<int>{3, 25, 48, 70}));

    const Movie movie = Open(m_out / "course.swf");
    for (const char* name : {"slide_0_bg", "slide_1_bg", "slide_2_bg", "slide_0", "slide_1", "slide_2", "slide_3",
                             "overlay", "ccbackground"})
        EXPECT_TRUE(movie.exports.count(name)) << name;
    EXPECT_FALSE(movie.exports.count("slide_3_bg")) << "the project slide has no background";

    // The independent reader takes the whole movie, and every clip holds control tags only:
    // its definitions come before it in the movie.
    std::string why;
    const auto summary = swftest::YaswfpSummary(m_out / "course.swf", &why);
    ASSERT_TRUE(summary) << why;
    EXPECT_NE(summary->find(" frames 6\n"), std::string::npos) << *summary;
    const std::set<std::uint16_t> control = {kxSWFTagPlaceObject2, kxSWFTagRemoveObject2, kxSWFTagShowFrame,
                                             kxSWFTagDoAction};
    std::set<std::uint16_t> defined;
    for (const KXSWFTag& tag : movie.top) {
        if (tag.code == kxSWFTagDefineSprite) {
            std::string error;
            const auto tags = kxParseSWFTags(std::span(tag.body).subspan(4), error);
            ASSERT_TRUE(tags) << error;
            for (const KXSWFTag& inner : *tags) {
                EXPECT_TRUE(control.count(inner.code)) << "tag " << inner.code << " in a clip";
                if (inner.code == kxSWFTagPlaceObject2) {
                    EXPECT_TRUE(defined.count(swftest::U16At(inner.body, 3))) << "placed before it was defined";
                }
            }
        }
        if (const auto id = swftest::DefinedId(tag))
            defined.insert(*id);
    }

    // The slide background is the slide's colour, drawn at the slide's size.
    const KXSWFTag& bg = movie.defines.at(swftest::U16At(movie.Clip("slide_0_bg").at(0).body, 3));
    ASSERT_EQ(bg.code, kxSWFTagDefineShape3);
    EXPECT_EQ(movie.Eval("g_arrSlides.length"), "4");
    EXPECT_EQ(movie.Eval("g_arrSlides[0].name"), "First");
    EXPECT_EQ(movie.Eval("g_arrSlides[3].ctrls.length"), "0") << "the project slide comes last";
    for (const fs::path& left : TempFilesIn(m_out))
        ADD_FAILURE() << "left behind: " << left;
    for (const fs::path& left : TempFilesIn(kxGetPrivateTempDir().utf8_string()))
        ADD_FAILURE() << "left behind: " << left;
}

// The background bitmap in true colour keeps the slide's colour; in greyscale it is grey.
TEST_F(SWFSlides, BackgroundsFollowTheColourDepth)
{
    AddSlide(0x2266CC);
    std::set<std::vector<std::uint8_t>> seen[3];
    for (int depth : {0, 1, 2}) {
        m_options.ColorDepth = depth;
        ASSERT_EQ(Export(), kxSWF_OK) << depth;
        const Movie movie = Open(m_out / "course.swf");
        // The clip places a shape whose bitmap fill names the picture.
        const KXSWFTag& shape = movie.defines.at(swftest::U16At(movie.Clip("slide_0_bg").at(0).body, 3));
        KXSWFInput in(shape.body);
        in.Skip(2);
        in.SkipRect();
        in.Align();
        in.Skip(2); // fill count and type
        const KXSWFTag& bitmap = movie.defines.at(in.U16());
        ASSERT_EQ(bitmap.code, kxSWFTagDefineBitsLossless) << "backgrounds are opaque";
        ASSERT_EQ(swftest::U16At(bitmap.body, 3), 320);
        std::vector<std::uint8_t> pixels(320 * 240 * 4);
        uLongf size = uLongf(pixels.size());
        ASSERT_EQ(uncompress(pixels.data(), &size, bitmap.body.data() + 7, uLong(bitmap.body.size() - 7)), Z_OK);
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            seen[depth].insert({pixels[i + 1], pixels[i + 2], pixels[i + 3]});
    }
    ASSERT_EQ(seen[0].size(), 1u);
    const std::vector<std::uint8_t> colour = *seen[0].begin();
    EXPECT_NE(colour[0], colour[2]) << "a colour, not a grey";
    EXPECT_EQ(seen[1], seen[0]) << "one colour fits in 256";
    ASSERT_EQ(seen[2].size(), 1u);
    const std::vector<std::uint8_t> grey = *seen[2].begin();
    EXPECT_TRUE(grey[0] == grey[1] && grey[1] == grey[2]) << int(grey[0]) << " " << int(grey[1]) << " " << int(grey[2]);
}

TEST_F(SWFSlides, ObjectsAndTracksFollowTheZoom)
{
    struct Case
    {
        int zoom;
        const char* noteRect;
        const char* areaPos;
    };
    const Case cases[] = {{50, "{h:22,l:4,t:4,w:52}", "{l:20,t:15}"}, {150, "{h:62,l:14,t:14,w:152}", "{l:60,t:45}"}};
    for (int i = 0; i < 2; ++i) {
        CKXSlide* slide = AddSlide();
        auto path = std::make_unique<CKXCursorPath>();
        CKXCursor* stop = path->InsertNewCursor(wxPoint(50 + i, 60), -1);
        auto click = std::make_unique<CKXClickPoint>(1);
        click->SetEffectType(1);
        click->SetEffectRadius(20);
        click->SetColour(wxColour(255, 0, 0, 127));
        stop->SetClickPoint(std::move(click));
        path->InsertNewCursor(wxPoint(120, 90), -1);
        slide->SetCursorPath(std::move(path));
    }
    auto picture = std::make_unique<CKXControlImage>();
    picture->SetRect(wxRect(10, 10, 100, 40));
    Add(m_project.GetSlide(0), std::move(picture), 27);
    auto area = std::make_unique<CKXZoomArea>();
    area->SetPosition(40, 30);
    m_project.GetSlide(1)->AddZoomArea(std::move(area));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        m_options.ZoomRatio = c.zoom;
        ASSERT_EQ(Export(), kxSWF_OK);
        const Movie movie = Open(m_out / "course.swf");
        EXPECT_EQ(movie.Eval("g_arrSlides[0].ctrls[0].rect"), c.noteRect);
        EXPECT_EQ(movie.Eval("g_arrSlides[1].zoomAreas[0].pos"), c.areaPos);

        // The slide clip holds the object's clip and the cursor clip by their names.
        EXPECT_EQ(PlacedNames(movie.Clip("slide_0")), (std::vector<std::string>{"ctrl_27", "ctrl_cursor"}));
        // Both stops' clicks show one effect, exported once and listed in the last entry.
        const std::string effect = "eff_1_2130706687_20.png";
        EXPECT_EQ(std::count(movie.exportOrder.begin(), movie.exportOrder.end(), effect), 1);
        EXPECT_EQ(movie.Eval("g_arrSlides[2].clkEffects"), "[" + effect + "]");
        EXPECT_EQ(movie.Eval("g_arrSlides[1].cursor.cursors[0].click_eff"), effect);
        // Its clip waits in frame 1 for the player's call, then shows ten frames.
        const std::vector<KXSWFTag> frames = movie.Clip(effect);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front().code, kxSWFTagDoAction);
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                                [](const KXSWFTag& t) { return t.code == kxSWFTagShowFrame; }),
                  11);
    }
}

// A slide whose cursor path has no stops (its last stop deleted) still hands the player its
// path and an empty cursor clip; a slide without a path has neither.
TEST_F(SWFSlides, ACursorPathWithoutStopsIsStillThePlayersPath)
{
    AddSlide()->SetCursorPath(std::make_unique<CKXCursorPath>());
    AddSlide();
    ASSERT_EQ(Export(), kxSWF_OK);

    const Movie movie = Open(m_out / "course.swf");
    EXPECT_EQ(movie.Eval("g_arrSlides[0].cursor.id"), "cursor");
    EXPECT_EQ(movie.Eval("g_arrSlides[0].cursor.cursors.length"), "0");
    EXPECT_EQ(PlacedNames(movie.Clip("slide_0")), (std::vector<std::string>{"ctrl_cursor"}));
    EXPECT_EQ(movie.Eval("typeof g_arrSlides[1].cursor"), "undefined");
    EXPECT_TRUE(PlacedNames(movie.Clip("slide_1")).empty());

    std::string why;
    const auto summary = swftest::YaswfpSummary(m_out / "course.swf", &why);
    ASSERT_TRUE(summary) << why;
    EXPECT_NE(summary->find(" frames 6\n"), std::string::npos) << *summary;
}

// A question's rectangle covers its answers, whose own rectangles are known only once they
// have written their entries; its clip holds its parts by name.
TEST_F(SWFSlides, AQuestionCoversItsAnswers)
{
    // Text comes from a stand-in for the renderer program: only the layout matters here.
    kxtest::FakeHTMLClient text;
    CKXSlide* slide = AddSlide();
    auto question = std::make_unique<CKXQuestionControl>(kxQUESTION_FILL_IN_BLANKS, false, &m_project);
    CKXQuestionControl* made = Add(slide, std::move(question), 40);
    // One answer's field far beyond every other part of the question.
    CKXAnswerControl* moved = nullptr;
    for (CKXControl* child : *made->GetChildren())
        if (child->GetKind() == kxCONTROL_ANSWER)
            moved = static_cast<CKXAnswerControl*>(child);
    ASSERT_TRUE(moved && moved->GetInput());
    moved->GetInput()->SetRect(wxRect(500, 400, 60, 20));
    ASSERT_EQ(Export(), kxSWF_OK) << (m_progress.texts.empty() ? std::string() : m_progress.texts.back().utf8_string());
    const Movie movie = Open(m_out / "course.swf");

    const auto rect = [&movie](const std::string& expression) {
        wxRect r;
        EXPECT_EQ(std::sscanf(movie.Eval(expression).c_str(), "{h:%d,l:%d,t:%d,w:%d}", &r.height, &r.x, &r.y, &r.width), 4)
            << movie.Eval(expression);
        return r;
    };
    const wxRect whole = rect("g_arrSlides[0].ctrls[0].rect");
    EXPECT_EQ(movie.Eval("g_arrSlides[0].ctrls[0].type"), "5");
    int answers = 0;
    const int children = std::stoi(movie.Eval("g_arrSlides[0].ctrls[0].ctrls.length"));
    for (int i = 0; i < children; ++i) {
        const std::string act = "g_arrSlides[0].ctrls[0].ctrls[" + std::to_string(i) + "].act";
        if (movie.Eval(act) == "undefined")
            continue;
        ++answers;
        const wxRect input = rect(act + ".rect");
        EXPECT_TRUE(whole.Contains(input)) << i;
    }
    EXPECT_GE(answers, 2);
    const std::vector<std::string> parts = PlacedNames(movie.Clip("slide_0"));
    EXPECT_EQ(parts, (std::vector<std::string>{"ctrl_40"}));
    EXPECT_TRUE(whole.Contains(wxRect(500, 400, 60, 20))) << "the moved answer";
}

// The player compares answers in its own codes: a right click as a left one, keys as the main
// keyboard's, text answers under one type.
TEST(SWFEvents, ListenerValuesAreWrittenAsThePlayerReadsThem)
{
    const auto key = [](int modifiers, int code) { return wxString::Format("%u", kxMakeKeyValue(modifiers, code)); };
    const struct
    {
        int type;
        wxString value;
        const char* key;
        wxString written;
    } cases[] = {
        {kxEVENT_MOUSE_CLICK, wxString::Format("%u", (2u << 24) | 3u), "e_3", wxString::Format("%u", (2u << 24) | 1u)},
        {kxEVENT_MOUSE_CLICK, "1", "e_3", "1"},
        {kxEVENT_KEY_STROKE, key(2, '='), "e_10", key(2, 187)},
        {kxEVENT_KEY_STROKE, key(0, WXK_NUMPAD_ADD), "e_10", key(0, 187)},
        {kxEVENT_KEY_STROKE, key(0, '-'), "e_10", key(0, 189)},
        {kxEVENT_KEY_STROKE, key(4, WXK_NUMPAD_SUBTRACT), "e_10", key(4, 189)},
        {kxEVENT_KEY_STROKE, key(0, ';'), "e_10", key(0, 186)},
        {kxEVENT_KEY_STROKE, "x", "e_10", "0"},
        {kxEVENT_TEXT_MULTILINE, "Yes", "e_12", "Yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.utf8_string());
        CKXInputCtrl area(kxINPUT_MOUSE_CLICK);
        auto manager = std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, 13);
        manager->AddListener(std::make_unique<CKXEventListener>(c.type, c.value, 2));
        area.SetEventManager(std::move(manager));
        wxJSONValue evt(wxJSONTYPE_OBJECT);
        ASSERT_TRUE(kxWriteFlashEventJSON(&area, evt));
        ASSERT_TRUE(evt.HasMember(c.key));
        EXPECT_EQ(evt[c.key][0]["val"].AsString(), c.written);
        EXPECT_EQ(evt[c.key][0]["pt"].AsInt(), 2);
        EXPECT_TRUE(evt[c.key][0]["acts"].IsArray());
        EXPECT_EQ(evt["submit"].AsInt(), 13);
        EXPECT_TRUE(evt.HasMember("atp")) << "a top-level object has its attempts";
    }
}

TEST_F(SWFSlides, EachSoundGoesInOnceAndVideosLieBesideTheMovie)
{
    CKXResourceItemInfo* sound = AddMedia(
        kxRESOURCE_AUDIO, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.8", "-ac", "1"},
        "beep.wav", "wav", 800);
    CKXResourceItemInfo* clip = AddMedia(
        kxRESOURCE_VIDEO,
        {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
         "sine=frequency=300:duration=1", "-c:v", "mpeg4", "-c:a", "mp2", "-shortest"},
        "clip.mp4", "mp4", 1000);
    for (int i = 0; i < 2; ++i) {
        auto audio = std::make_unique<CKXControlAudio>();
        audio->SetResource(sound);
        Add(AddSlide(), std::move(audio), 10 + i);
    }
    auto video = std::make_unique<CKXControlVideo>();
    video->SetRect(wxRect(20, 20, 64, 48));
    video->SetResource(clip);
    Add(m_project.GetSlide(1), std::move(video), 12);
    ASSERT_EQ(Export(), kxSWF_OK);

    const Movie movie = Open(m_out / "course.swf");
    std::vector<const KXSWFTag*> sounds;
    for (const KXSWFTag& tag : movie.top)
        if (tag.code == kxSWFTagDefineSound)
            sounds.push_back(&tag);
    ASSERT_EQ(sounds.size(), 1u) << "one sound however many slides play it";
    const std::string name = "aud_" + std::to_string(sound->GetId());
    EXPECT_EQ(std::count(movie.exportOrder.begin(), movie.exportOrder.end(), name), 1);
    EXPECT_EQ(movie.exports.at(name), swftest::U16At(sounds[0]->body, 0));
    // MP3 (2), 44 kHz (3), 16-bit (1), stereo (1), and as many samples as its frames hold.
    const std::vector<std::uint8_t>& body = sounds[0]->body;
    EXPECT_EQ(body[2], 0x2F);
    const std::uint32_t samples = body[3] | body[4] << 8 | body[5] << 16 | std::uint32_t(body[6]) << 24;
    const fs::path mp3 = m_dir / "sound.mp3";
    std::ofstream(mp3, std::ios::binary).write(reinterpret_cast<const char*>(body.data() + 9), std::streamsize(body.size() - 9));
    const auto streams = mediatest::ProbeCountedStreams(mp3);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "mp3");
    EXPECT_EQ(streams[0].at("sample_rate"), "44100");
    EXPECT_EQ(samples, std::stoul(streams[0].at("nb_read_packets")) * 1152);

    // The video is a file of the output; its clip only holds the stream item the player fills.
    const fs::path flv = m_out / "data" / ("vid_" + std::to_string(clip->GetId()) + ".flv");
    std::set<std::string> codecs;
    for (const auto& stream : mediatest::ProbeStreams(flv))
        codecs.insert(stream.at("codec_name"));
    EXPECT_EQ(codecs, (std::set<std::string>{"flv1", "mp3"})) << flv;
    EXPECT_EQ(movie.Eval("g_arrSlides[1].ctrls[1].video"), std::to_string(clip->GetId()));
    EXPECT_EQ(PlacedNames(movie.Clip("slide_1")), (std::vector<std::string>{"ctrl_11", "ctrl_12"}));
    for (const fs::path& left : TempFilesIn(m_out))
        ADD_FAILURE() << "left behind: " << left;
    for (const fs::path& left : TempFilesIn(kxGetPrivateTempDir().utf8_string()))
        ADD_FAILURE() << "left behind: " << left;

    // Each conversion shows in the application's progress: its step at 0, done at 100.
    const auto& shown = m_progress.appProgress;
    const auto started = [&](const wxString& text) { return std::count(shown.begin(), shown.end(), std::pair(0, text)); };
    EXPECT_EQ(started("Exporting audio " + sound->MakeDefaultName() + "..."), 1);
    EXPECT_EQ(started("Exporting video " + clip->MakeDefaultName() + "..."), 1);
    for (const auto& [value, text] : shown)
        EXPECT_TRUE(value >= 0 && value <= 100) << value << " " << text;
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.back(), std::pair(100, wxString()));
    const auto videoStart =
        std::find_if(shown.begin(), shown.end(), [](const auto& p) { return p.second.StartsWith("Exporting video"); });
    ASSERT_NE(videoStart, shown.begin());
    EXPECT_EQ(*(videoStart - 1), std::pair(100, wxString())) << "the sound's conversion ends before the video's starts";
}

// An object the movie has no exporter for is reported by name, not dropped unseen: going on
// leaves it out of the slide, stopping stops the export.
TEST_F(SWFSlides, AnObjectWithoutAnExporterIsReported)
{
    CKXSlide* slide = AddSlide();
    auto legacy = KXSingleton<KXControlFactory>::Get()->CreateControl(kxCONTROL_ACTION);
    ASSERT_TRUE(legacy);
    legacy->SetRect(wxRect(10, 10, 50, 30));
    CKXControl* control = Add(slide, std::move(legacy), 21);
    const wxString message = "Could not export object [" + control->MakeAccName() + "] in slide [1]";
    // Answers errors as the export dialog does after the author's choice.
    struct Answering : flashtest::FakeProgress
    {
        CSWFGenerator* generator = nullptr;
        bool UpdateProgress(int value, const wxString& text) override
        {
            const bool goOn = FakeProgress::UpdateProgress(value, text);
            if (value < 0)
                generator->SetErrorMode(goOn ? 0 : 2);
            return goOn;
        }
    };
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "go on");
        CSWFGenerator generator(9);
        Answering answering;
        answering.generator = &generator;
        if (stop)
            answering.stopAt = message;
        EXPECT_EQ(Export(generator, &answering), stop ? kxSWF_STOPPED : kxSWF_OK);
        const auto error = std::find(answering.values.begin(), answering.values.end(), -1);
        ASSERT_NE(error, answering.values.end());
        EXPECT_EQ(answering.texts[std::size_t(error - answering.values.begin())], message);
        if (!stop) {
            EXPECT_EQ(Open(m_out / "course.swf").Eval("g_arrSlides[0].ctrls.length"), "0");
            EXPECT_EQ(generator.GetSkippedItems(), wxArrayString(1, &message));
        }
    }
}

// A sound or video that cannot be read ends the export with its name and reason, and leaves
// neither a movie, nor a half-written video, nor a temporary file.
TEST_F(SWFSlides, MediaThatCannotBeConvertedFailsTheExport)
{
    std::ofstream(m_dir / "broken.wav") << "RIFF and then nothing a decoder could use";
    std::ofstream(m_dir / "broken.mp4") << "not a video at all";
    const struct
    {
        int kind;
        const char* file;
        const char* message;
    } cases[] = {{kxRESOURCE_AUDIO, "broken.wav", "Could not export audio Broken\n"},
                 {kxRESOURCE_VIDEO, "broken.mp4", "Could not export video Broken\n"}};
    int id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_project.Close(false);
        ASSERT_EQ(m_project.Create(P(m_dir / (std::string(c.file) + ".lwproj")), false, "Course", wxString()), 0);
        m_progress = flashtest::FakeProgress();
        CKXResourceItemInfo* broken = AddMedia(c.kind, {}, c.file, wxString(c.file).AfterLast('.'), 800);
        broken->SetName("Broken");
        std::unique_ptr<CKXControl> media;
        if (c.kind == kxRESOURCE_AUDIO)
            media = std::make_unique<CKXControlAudio>();
        else
            media = std::make_unique<CKXControlVideo>();
        media->SetRect(wxRect(10, 10, 64, 48));
        media->SetResource(broken);
        Add(AddSlide(), std::move(media), ++id);

        EXPECT_EQ(Export(), kxSWF_STOPPED);
        const auto error = std::find(m_progress.values.begin(), m_progress.values.end(), -1);
        ASSERT_NE(error, m_progress.values.end());
        const wxString message = m_progress.texts[std::size_t(error - m_progress.values.begin())];
        EXPECT_TRUE(message.StartsWith(c.message)) << message;
        EXPECT_GT(message.AfterFirst('\n').length(), 0u) << "with the reason";
        EXPECT_FALSE(fs::exists(m_out / "course.swf"));
        EXPECT_FALSE(fs::exists(m_out / "data" / ("vid_" + std::to_string(broken->GetId()) + ".flv")));
        for (const fs::path& left : TempFilesIn(m_out))
            ADD_FAILURE() << "left behind: " << left;
        for (const fs::path& left : TempFilesIn(kxGetPrivateTempDir().utf8_string()))
            ADD_FAILURE() << "left behind: " << left;
    }
}

// A cancel while the media engine converts stops it at the next poll.
TEST_F(SWFSlides, ACancelDuringAConversionStopsTheExport)
{
    CKXResourceItemInfo* talk = AddMedia(
        kxRESOURCE_AUDIO, {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=8000:duration=300", "-ac", "1"},
        "talk.wav", "wav", 300000);
    auto audio = std::make_unique<CKXControlAudio>();
    audio->SetResource(talk);
    Add(AddSlide(), std::move(audio), 10);
    // The first call comes before the conversion starts, the second at its first poll.
    m_progress.stopStatusAt = 2;

    EXPECT_EQ(Export(), kxSWF_STOPPED);
    EXPECT_EQ(m_progress.statusCalls, 2);
    EXPECT_FALSE(fs::exists(m_out / "course.swf"));
    for (const fs::path& left : TempFilesIn(kxGetPrivateTempDir().utf8_string()))
        ADD_FAILURE() << "left behind: " << left;
}

// Slide 2 as a browser-side SWF player shows it matches the slide renderer's picture of it:
// the background clip with the object's clip over it, each pixel within 8 per channel but at
// the edges of what is drawn (at most 1% of the pixels).
TEST_F(SWFSlides, ASlideInTheBrowserLooksAsTheRendererDrawsIt)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "@ruffle-rs/ruffle") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    CKXSlide* first = AddSlide(0x336699);
    first->SetStoredDuration(300);
    CKXSlide* second = AddSlide(0x99CC33);
    second->SetStoredDuration(60000);
    auto box = std::make_unique<CKXControlImage>();
    box->SetRect(wxRect(40, 30, 120, 80));
    box->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFFCC2244));
    Add(second, std::move(box), 5);
    ASSERT_EQ(Export(), kxSWF_OK);

    CKXGraphicsBitmap bitmap(320, 240);
    {
        CKXSlideRenderer renderer(second, true, 0x7FBEDDFF & ~std::uint32_t(0x02000000 | 0x8000 | 0x10000));
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        ASSERT_TRUE(context && context->IsOk());
        renderer.Draw(*context);
    }
    const wxImage expected = bitmap.ConvertToImage(true);
    const wxPoint probe(100, 70);
    const std::string until = wxString::Format("%d,%d,%d,%d,%d", probe.x, probe.y, expected.GetRed(probe.x, probe.y),
                                               expected.GetGreen(probe.x, probe.y), expected.GetBlue(probe.x, probe.y))
                                  .utf8_string();

    const fs::path result = m_dir / "played.json";
    const fs::path shot = m_dir / "slide2.png";
    kxtest::ChildProcess node({"/bin/sh", "-c", "/usr/bin/node \"$1\" \"$2\" demo.html \"$3\" \"$4\" >\"$5\" 2>&1", "sh",
                               (fs::path(PELLORA_SOURCE_DIR) / "tests/export/flash/play-flash.mjs").string(),
                               m_out.string(), shot.string(), until, result.string()});
    ASSERT_EQ(node.Wait(std::chrono::seconds(120)), 0) << kxtest::ReadBytes(result);
    EXPECT_NE(kxtest::ReadBytes(result).find("\"errors\":[]"), std::string::npos) << kxtest::ReadBytes(result);
    wxImage shown;
    ASSERT_TRUE(shown.LoadFile(P(shot), wxBITMAP_TYPE_PNG)) << kxtest::ReadBytes(result);
    ASSERT_EQ(shown.GetSize(), expected.GetSize());
    int off = 0;
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
            off += std::abs(shown.GetRed(x, y) - expected.GetRed(x, y)) > 8 ||
                   std::abs(shown.GetGreen(x, y) - expected.GetGreen(x, y)) > 8 ||
                   std::abs(shown.GetBlue(x, y) - expected.GetBlue(x, y)) > 8;
    EXPECT_LE(off, 320 * 240 / 100);
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
