// The video generator on real project files and real media: the options record, sizes and
// drawing flags, the subtitle file, and whole videos read back with ffprobe and ffmpeg
// (frame counts, time stamps, the mixed sound, every container), with stop, full disk and
// unusable paths.
#include <sys/mount.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "export/video/kxvideogenerator.h"
#include "model/base/kxprogress.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "platform/json/jsonreader.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/media/mediatestutil.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

// The pointer exists so that the environment is registered during static initialisation, before
// the tests run. GoogleTest owns the object and deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

namespace {

// Paths are taken as UTF-8 whatever the locale, which the accented file name in the package test
// depends on.
wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Parse returns the number of errors, so 0 means a clean record. A typing mistake in a test's JSON
// fails right here with its text.
wxJSONValue Json(const std::string& text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

// A missing key fails the test and gives 0, so it cannot pass for one of the expected values, none
// of which is 0.
long Param(const KXMediaParams& params, const char* key)
{
    long value = 0;
    EXPECT_TRUE(KXMediaSettings::GetParam(params, key, value)) << key;
    return value;
}

// Runs ffprobe with the arguments before the file; its standard output.
std::string Probe(const std::vector<std::string>& args, const fs::path& file)
{
    kxtest::TempDir tmp;
    const fs::path out = tmp / "probe.txt";
    std::vector<std::string> argv = {"/usr/bin/ffprobe", "-v", "error", "-o", out.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(file.string());
    // A failed probe gives an empty string, which the callers notice because the number of lines
    // they expect is then wrong.
    if (!kxtest::RunTool(argv, std::chrono::seconds(120)))
        return {};
    return kxtest::ReadBytes(out);
}

// Empty lines are dropped, so the line break at the end of a tool's output does not count as an
// entry.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The loudest sample between two times, in dB below full scale, from the decoded sound.
double PeakDb(const fs::path& file, double from, double to)
{
    kxtest::TempDir tmp;
    const fs::path raw = tmp / "a.raw";
    // The times stand after the input, so ffmpeg decodes up to them rather than jumping to a key
    // frame. The channels are mixed into one and written as bare 16-bit little-endian samples.
    EXPECT_TRUE(mediatest::MakeMedia({"-i", file.string(), "-vn", "-ss", std::to_string(from), "-to",
                                      std::to_string(to), "-ac", "1", "-f", "s16le", "-c:a", "pcm_s16le"},
                                     raw));
    const std::string bytes = kxtest::ReadBytes(raw);
    // Without this an empty stretch would have peak 0 and pass every test for silence.
    EXPECT_GT(bytes.size(), 100u) << "sound between " << from << " and " << to;
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Both bytes go through uint8_t first; a negative char would otherwise spread its sign
        // over the high byte.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // Pure silence gets a fixed -200, since the logarithm of 0 is minus infinity. A peak of 4096
    // gives 20 * log10(0.125), about -18 dB.
    return peak == 0 ? -200.0 : 20.0 * std::log10(peak / 32768.0);
}

// Stops when the check says so; counts the calls and keeps the values.
class ScriptedProgress : public CKXProgressManager
{
public:
    // Lets every step through unless a test puts in its own rule.
    std::function<bool(int)> goOn = [](int) { return true; };
    std::vector<int> values;
    bool UpdateProgress(int value, const wxString&) override
    {
        // Recorded before the rule is asked, so a rule that looks at values.size() already counts
        // the present call.
        values.push_back(value);
        return goOn(value);
    }
};

// Gives each test a new project of 160 x 120 with a blue background in a temporary folder, and the
// helpers to fill and export it. The blue is what the picture tests compare with, and the small
// size keeps the exports quick.
class VideoGenerator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(Wx(m_dir / "p.lwproj"), false, "P", wxString()), 0);
        m_project.SetSize(160, 120);
        m_project.SetBgColour(wxColour(0, 0, 255));
        // As the program has them: the poster of a page is saved as PNG.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    // Undoes SetUp in reverse: the project is closed while the configuration still exists.
    void TearDown() override
    {
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    CKXSlide* AddSlide(int duration)
    {
        // The project holds the slide once it is added; a test that takes one out again with
        // PopSlide deletes it itself.
        auto* slide = new CKXSlide(&m_project);
        slide->SetStoredDuration(duration);
        EXPECT_EQ(m_project.AddSlide(slide), 0);
        return slide;
    }
    // Makes a real WAV file from an ffmpeg source and enters it in the project's resources. The
    // length in durationMs is what the project believes, apart from what the file holds, so
    // callers give the same length in both places.
    CKXResourceItemInfo* AddSound(const std::vector<std::string>& lavfi, int durationMs)
    {
        // The counter gives each sound of a test its own file name, so a second sound does not
        // overwrite the first.
        const fs::path file = m_dir / ("s" + std::to_string(m_sounds++) + ".wav");
        std::vector<std::string> args = {"-f", "lavfi", "-i"};
        args.insert(args.end(), lavfi.begin(), lavfi.end());
        EXPECT_TRUE(mediatest::MakeMedia(args, file));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetFormat("wav");
        item->SetDuration(durationMs);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, Wx(file), false));
        return item;
    }
    // An audio object that plays from the slide's start until the slide ends.
    CKXControlAudio* AddAudio(CKXSlide* slide, CKXResourceItemInfo* sound)
    {
        auto audio = std::make_unique<CKXControlAudio>();
        audio->SetStartTime(0);
        audio->SetDuration(kxDURATION_SLIDE_END);
        EXPECT_GE(slide->AddTopLevelControl(audio.get()), 0);
        audio->SetResource(sound);
        // From here on the slide owns the object; the caller gets a plain pointer for further
        // changes.
        return audio.release();
    }
    // extra is the inside of a JSON object without its braces, and may be empty. The result is 0
    // for a finished video, 1 when the progress stopped it and -1 for an error.
    int Export(CKXVideoGenerator& generator, const fs::path& out, const std::string& extra = {},
               CKXProgressManager* progress = nullptr)
    {
        wxJSONValue record = Json("{" + extra + "}");
        // Set on the parsed record and not in the JSON text, so a path with quote marks needs no
        // escaping.
        record["output_file"] = Wx(out);
        generator.SetOptions(record);
        return generator.Generate(&m_project, progress);
    }
    // Whatever the folder holds besides the names given.
    static std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& known)
    {
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    // The folders are declared before the project and are therefore destroyed after it, so its
    // files are still there while it goes.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    int m_sounds = 0;
};

} // namespace

TEST(VideoGeneratorOptions, TheRecordMapsOntoTheSettingsWithDefaultsForWhatIsMissingOrMistyped)
{
    CKXVideoGenerator defaults(0);
    defaults.SetOptions(Json("{}"));
    // A reference into the generator, good for as long as defaults lives.
    const KXMediaSettings& s = defaults.GetMediaSettings();
    EXPECT_EQ(defaults.GetFrameRate(), 24);
    EXPECT_EQ(defaults.GetSizeRatio(), 100);
    // No project has been set, so this is the default picture size.
    EXPECT_EQ(wxSize(s.width, s.height), wxSize(640, 480));
    EXPECT_EQ(s.timeBaseDen, 24);
    // The default distance between key frames is 72 frames, three seconds at 24 frames per second.
    EXPECT_EQ(Param(s.videoParams, "gop_size"), 72);
    EXPECT_EQ(Param(s.videoParams, "bit_rate"), 128000);
    // -1 means that no quality was chosen.
    EXPECT_EQ(Param(s.videoParams, "qmin"), -1);
    EXPECT_EQ(Param(s.videoParams, "qmax"), -1);
    EXPECT_EQ(Param(s.audioParams, "bit_rate"), 64000);
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.channels, 2);
    EXPECT_FALSE(defaults.IsGenerateSCORM());

    struct Case
    {
        const char* record;
        int fps, ratio, qmin;
    };
    // A quality from 0 to 30 becomes the quantizer 32 minus it, so 0 gives 32 and 30 gives 2;
    // outside that range, or as a string, it counts as not given. The rate 25.0 is no integer and
    // leaves 24 standing. Rates and ratios below 1 are raised to 1, while a ratio of 400 is kept.
    for (const Case& c : {Case{R"({"video_quality": 0})", 24, 100, 32},
                          Case{R"({"video_quality": 30})", 24, 100, 2},
                          Case{R"({"video_quality": 31})", 24, 100, -1},
                          Case{R"({"video_quality": -1})", 24, 100, -1},
                          Case{R"({"video_quality": "5", "video_framerate": 25.0})", 24, 100, -1},
                          Case{R"({"video_framerate": 60, "video_ratio": 10})", 60, 10, -1},
                          Case{R"({"video_framerate": 0, "video_ratio": 400})", 1, 400, -1},
                          Case{R"({"video_framerate": -5, "video_ratio": 0})", 1, 1, -1},
                          Case{R"({"video_framerate": 12, "video_ratio": 75})", 12, 75, -1}}) {
        CKXVideoGenerator g(0);
        g.SetOptions(Json(c.record));
        EXPECT_EQ(g.GetFrameRate(), c.fps) << c.record;
        EXPECT_EQ(g.GetSizeRatio(), c.ratio) << c.record;
        EXPECT_EQ(Param(g.GetMediaSettings().videoParams, "qmin"), c.qmin) << c.record;
        // Compared with the same number as qmin on purpose: both limits are set alike, which pins
        // the quantizer to one value.
        EXPECT_EQ(Param(g.GetMediaSettings().videoParams, "qmax"), c.qmin) << c.record;
    }

    CKXVideoGenerator g(0);
    g.SetOptions(Json(R"({"audio_samplerate": 22050, "audio_channels": 1, "audio_bitrate": 32000,
                          "video_bitrate": 500000, "video_pics_group": 10,
                          "generate_scorm": false, "scorm_options": {"scorm_version": 1},
                          "embed_in_html": {"embed": true}, "output_file": "/tmp/out/Demo.avi"})"));
    EXPECT_EQ(g.GetMediaSettings().sampleRate, 22050);
    EXPECT_EQ(g.GetMediaSettings().channels, 1);
    EXPECT_EQ(Param(g.GetMediaSettings().audioParams, "bit_rate"), 32000);
    EXPECT_EQ(Param(g.GetMediaSettings().videoParams, "bit_rate"), 500000);
    EXPECT_EQ(Param(g.GetMediaSettings().videoParams, "gop_size"), 10);
    EXPECT_FALSE(g.GetSCORMOptions().IsObject()) << "no package, no package options";
    EXPECT_FALSE(g.IsEmbedInHTML()) << "never for a plain video";
    // The package goes into a folder of its own beside the output, with the video's base name.
    EXPECT_EQ(g.GetSCORMPackagePath(), "/tmp/out/SCORM_PACKAGE/Demo.zip");

    // Mode 1 is the Flash video, the one kind that may be embedded in a page.
    CKXVideoGenerator flash(1);
    flash.SetOptions(Json(R"({"generate_scorm": true, "scorm_options": {"scorm_version": 1},
                              "embed_in_html": {"embed": true}})"));
    EXPECT_TRUE(flash.IsGenerateSCORM());
    EXPECT_EQ(flash.GetSCORMOptions().ItemAt("scorm_version").AsInt(), 1);
    EXPECT_TRUE(flash.IsEmbedInHTML());
    // A second call replaces the earlier choices instead of adding to them. The string "yes" is no
    // boolean and counts as false, though embedding was on a moment before.
    flash.SetOptions(Json(R"({"embed_in_html": {"embed": "yes"}})"));
    EXPECT_FALSE(flash.IsEmbedInHTML());
}

TEST(VideoGeneratorOptions, OutputSizesAreScaledRoundedAndEven)
{
    struct Case
    {
        int w, h, ratio, ew, eh;
    };
    // The scaled side is rounded, halves upwards, and an odd result is raised by one. 801 at 50
    // percent is 400.5, rounded to 401 and made 402; 3 at 50 percent is 1.5, rounded to 2 and
    // already even.
    for (const Case& c : {Case{801, 601, 50, 402, 302}, Case{1024, 768, 100, 1024, 768}, Case{1280, 720, 150, 1920, 1080},
                          Case{101, 51, 100, 102, 52}, Case{3, 3, 50, 2, 2}}) {
        EXPECT_EQ(CKXVideoGenerator::ComputeOutputSize(c.w, c.h, c.ratio), wxSize(c.ew, c.eh))
            << c.w << "x" << c.h << " at " << c.ratio;
    }
}

TEST_F(VideoGenerator, DrawingFlagsFollowTheCaptionCursorAndZoomChoices)
{
    struct Case
    {
        int mode;
        const char* record;
        int showModes;
        std::uint32_t flags;
    };
    // Included captions are in the pictures, also beside a subtitle file, but for a Flash video
    // whose page shows that file as its track.
    const char* const page = R"({"closed_caption_as_subtitle": true, "embed_in_html": {"embed": true}})";
    // Against the full value 0x7DB8FDFF, a case without captions lacks 0x2000, and the last case
    // lacks 0xC000, the two bits for the cursor path and the zoom area. Project modes 1 and 3
    // allow captions in the pictures; mode 2 alone does not.
    for (const Case& c : {Case{0, "{}", 3, 0x7DB8FDFFu},
                          Case{0, "{}", 2, 0x7DB8DDFFu},
                          Case{0, R"({"closed_caption_as_subtitle": true})", 3, 0x7DB8FDFFu},
                          Case{1, R"({"closed_caption_as_subtitle": true})", 3, 0x7DB8FDFFu},
                          Case{0, page, 3, 0x7DB8FDFFu},
                          Case{1, page, 3, 0x7DB8DDFFu},
                          Case{1, R"({"embed_in_html": {"embed": true}})", 3, 0x7DB8FDFFu},
                          Case{0, R"({"show_closed_caption": false})", 3, 0x7DB8DDFFu},
                          Case{0, R"({"show_cursor_path": false, "show_zoom_area": false})", 1, 0x7DB83DFFu}}) {
        // Set on the project, since the flags combine its own caption setting with the export
        // record. A record that asks for captions cannot bring them back when the project leaves
        // them out.
        m_project.GetExtendedInfo().SetCaptionShowModes(c.showModes);
        CKXVideoGenerator g(c.mode);
        g.SetOptions(Json(c.record));
        g.SetProject(&m_project);
        EXPECT_EQ(g.GetRenderFlags(), c.flags) << c.mode << " " << c.record << " modes " << c.showModes;
        EXPECT_TRUE(g.GetRenderFlags() & 0x1000000u) << "the entrance effect always plays";
    }
}

TEST(VideoGeneratorSubtitles, TimesHaveTwoDigitsUpToADayAndNothingBeyond)
{
    struct Case
    {
        std::int64_t ms;
        const char* text;
    };
    // A negative time counts as 0. 65250 ms is 1 minute, 5 seconds and 250 ms. The last time that
    // can be written is 86400999, just under a second past 24 hours; one millisecond more gives an
    // empty text.
    for (const Case& c : {Case{-5, "00:00:00,000"}, Case{0, "00:00:00,000"}, Case{999, "00:00:00,999"},
                          Case{1000, "00:00:01,000"}, Case{65250, "00:01:05,250"}, Case{3600000, "01:00:00,000"},
                          Case{86400999, "24:00:00,999"}, Case{86401000, ""}, Case{5000000000LL, ""}}) {
        EXPECT_EQ(CKXVideoGenerator::FormatSubtitleTime(c.ms), c.text) << c.ms;
    }
}

TEST_F(VideoGenerator, TheSubtitleFileHoldsEveryCaptionOnTheVideosClock)
{
    CKXSlide* first = AddSlide(5000);
    // The two numbers are a delay and a length in milliseconds: 500 and 2000 give a caption from
    // 0.5 s to 2.5 s.
    first->GetClosedCaption()->AddNode("Hello<br>world", 500, 2000, -1);
    CKXSlide* second = AddSlide(4000);
    second->GetClosedCaption()->AddNode("A", 0, 1500, -1);
    // The delay counts from the end of the caption before it, not from the slide's start. The
    // slide begins at 5000 and "A" ends at 6500, so "B" runs from 7500 to 8500.
    second->GetClosedCaption()->AddNode("B", 1000, 1000, -1);

    const fs::path out = m_dir / "v" / "Demo.mp4";
    CKXVideoGenerator generator(0);
    // The folder "v" does not exist yet; the export makes it.
    ASSERT_EQ(Export(generator, out, R"("closed_caption_as_subtitle": true, "video_ratio": 50)"), 0)
        << generator.GetErrorMessage();
    EXPECT_EQ(generator.GetSubtitleFile(), Wx(m_dir / "v" / "Demo.srt"));
    // Compared byte for byte: lines end in \r\n, the br tag becomes a line break, numbering runs
    // on over the slides, and a blank line closes each entry.
    EXPECT_EQ(kxtest::ReadBytes(m_dir / "v" / "Demo.srt"),
              "1\r\n00:00:00,500 --> 00:00:02,500\r\nHello\r\nworld\r\n\r\n"
              "2\r\n00:00:05,000 --> 00:00:06,500\r\nA\r\n\r\n"
              "3\r\n00:00:07,500 --> 00:00:08,500\r\nB\r\n\r\n");
    EXPECT_EQ(Others(m_dir / "v", {"Demo.mp4", "Demo.srt"}), std::vector<std::string>{}) << "no temporary file stays";

    // Without captions there is no file, and the older one goes with the export.
    first->GetClosedCaption()->GetNodes().clear();
    second->GetClosedCaption()->GetNodes().clear();
    CKXVideoGenerator again(0);
    ASSERT_EQ(Export(again, out, R"("closed_caption_as_subtitle": true, "video_ratio": 50)"), 0);
    EXPECT_TRUE(again.GetSubtitleFile().empty());
    EXPECT_FALSE(fs::exists(m_dir / "v" / "Demo.srt"));

    // A subtitle path that cannot be written fails before anything is made and keeps the
    // older video.
    first->GetClosedCaption()->AddNode("C", 0, 100, -1);
    // A folder with the subtitle file's name makes that path impossible to write to, whatever
    // rights the tests run with.
    fs::create_directories(m_dir / "v" / "Demo.srt");
    const std::string before = kxtest::ReadBytes(out);
    CKXVideoGenerator blocked(0);
    // The message below is about the subtitle file, and the video's bytes must be the same as
    // before the attempt.
    EXPECT_EQ(Export(blocked, out, R"("closed_caption_as_subtitle": true)"), -1);
    EXPECT_EQ(blocked.GetErrorMessage(), "Could not create subtitle file. File access denied!");
    EXPECT_EQ(kxtest::ReadBytes(out), before);
}

TEST_F(VideoGenerator, SlidesGetTheFramesOfTheRunningClockWithRisingStamps)
{
    // 1050 ms at 30 frames per second is 31.5 frames, rounded up.
    AddSlide(1050);
    const fs::path one = m_dir / "one.mp4";
    CKXVideoGenerator generator(0);
    ASSERT_EQ(Export(generator, one, R"("video_framerate": 30)"), 0) << generator.GetErrorMessage();
    // Has ffprobe decode and count the frames, rather than trusting a number from the file's
    // header.
    EXPECT_EQ(Lines(Probe({"-select_streams", "v", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                           "default=nw=1:nk=1"},
                          one)),
              std::vector<std::string>{"32"});
    const auto streams = mediatest::ProbeStreams(one);
    // A project without sound still gets a sound stream beside the picture.
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(std::count_if(streams.begin(), streams.end(),
                            [](const auto& s) { return s.at("codec_type") == "audio"; }),
              1);

    // Ten slides of 20 ms: each alone is under half a frame, together they make five.
    delete m_project.PopSlide(0);
    // 20 ms at 24 frames per second is 0.48 of a frame, so rounding slide by slide would give none
    // at all. Taken together, 200 ms is 4.8 frames, rounded to 5.
    for (int i = 0; i < 10; ++i)
        AddSlide(20);
    const fs::path ten = m_dir / "ten.mp4";
    CKXVideoGenerator short_(0);
    ASSERT_EQ(Export(short_, ten), 0) << short_.GetErrorMessage();
    const auto stamps = Lines(Probe({"-select_streams", "v", "-show_entries", "packet=pts", "-of", "csv=p=0"}, ten));
    ASSERT_EQ(stamps.size(), 5u);
    std::vector<long> sorted;
    for (const std::string& s : stamps)
        sorted.push_back(std::stol(s));
    // Packets are listed as they are stored, which can differ from the order they are shown in.
    // Sorting puts equal stamps next to each other, where adjacent_find sees them.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no two frames share a stamp";
}

TEST_F(VideoGenerator, ASlidesSoundEndsWithItsSlide)
{
    CKXSlide* first = AddSlide(2000);
    AddSlide(2000);
    // The tone lasts 5 seconds, longer than its slide and than the whole video, so it is the
    // slide's end that must cut it.
    AddAudio(first, AddSound({"sine=frequency=440:duration=5:sample_rate=44100"}, 5000));

    const fs::path out = m_dir / "tone.mp4";
    CKXVideoGenerator generator(0);
    ASSERT_EQ(Export(generator, out), 0) << generator.GetErrorMessage();
    // The generated sine is at an eighth of full scale (-18 dB).
    EXPECT_GT(PeakDb(out, 0.3, 1.7), -24.0) << "the tone plays on its slide";
    // Both measuring spans keep a little away from the slide change at 2.0 s, so that the blur of
    // sound compression there does not count.
    EXPECT_LT(PeakDb(out, 2.1, 3.9), -60.0) << "and not on the next";
    // The encoder works in whole sound frames and may pad the end, hence the tolerance.
    EXPECT_NEAR(std::stod(mediatest::ProbeFormat(out).at("duration")), 4.0, 0.15);
}

TEST_F(VideoGenerator, EveryContainerOpensWithItsDefaultEncoders)
{
    AddSlide(1000);
    struct Case
    {
        const char* name;
        const char* extra;
        const char* sampleRate;
    };
    // 22050 Hz is not a rate the WebM sound encoder takes: the nearest it does is used.
    for (const Case& c : {Case{"a.avi", "", nullptr}, Case{"a.mp4", "", "44100"}, Case{"a.wmv", "", nullptr},
                          Case{"a.webm", R"("audio_samplerate": 22050, "video_quality": 20)", nullptr},
                          Case{"a.flv", R"("video_quality": 30)", nullptr}}) {
        CKXVideoGenerator generator(0);
        const fs::path out = m_dir / c.name;
        ASSERT_EQ(Export(generator, out, c.extra), 0) << c.name << ": " << generator.GetErrorMessage();
        const auto streams = mediatest::ProbeStreams(out);
        ASSERT_EQ(streams.size(), 2u) << c.name;
        for (const auto& stream : streams) {
            // The picture stream has no sample rate to look up.
            if (stream.at("codec_type") != "audio")
                continue;
            // A null rate means that the container's encoder is free to choose; the comparison
            // after it still holds for every case.
            if (c.sampleRate) {
                EXPECT_EQ(stream.at("sample_rate"), c.sampleRate) << c.name;
            }
            // The settings are read after the export, when they hold the encoder's rate. If the
            // mixer kept the requested one, the sound would have the wrong pitch and length.
            EXPECT_EQ(std::to_string(generator.GetMediaSettings().sampleRate), stream.at("sample_rate"))
                << c.name << ": the mixer follows the rate the encoder took";
        }
        // Plays to the end without a decoding error.
        kxtest::TempDir tmp;
        // With -xerror ffmpeg gives up at the first error instead of skipping over it, and the
        // null format throws the decoded result away.
        EXPECT_TRUE(mediatest::MakeMedia({"-xerror", "-i", out.string(), "-f", "null"}, tmp / "null")) << c.name;
        EXPECT_NEAR(std::stod(mediatest::ProbeFormat(out).at("duration")), 1.0, 0.2) << c.name;
    }
}

TEST_F(VideoGenerator, StoppingKeepsTheEarlierFileAndLeavesNothingElse)
{
    for (int i = 0; i < 3; ++i)
        AddSlide(2000);
    const fs::path out = m_dir / "o" / "stop.mp4";
    fs::create_directories(out.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the export starts.
    std::ofstream(out) << "earlier";

    ScriptedProgress progress;
    // Says no at the fourth call: the value is already recorded then, and 4 < 4 is false. With
    // three slides of 2 seconds the export is still under way.
    progress.goOn = [&progress](int) { return progress.values.size() < 4; };
    CKXVideoGenerator generator(0);
    // Being stopped is a result of its own, not an error, and so leaves no message.
    EXPECT_EQ(Export(generator, out, {}, &progress), 1);
    EXPECT_TRUE(generator.GetErrorMessage().empty());
    EXPECT_EQ(kxtest::ReadBytes(out), "earlier");
    EXPECT_EQ(Others(out.parent_path(), {"stop.mp4"}), std::vector<std::string>{});

    // Going on replaces it, with the progress rising to 100.
    ScriptedProgress all;
    CKXVideoGenerator finished(0);
    ASSERT_EQ(Export(finished, out, {}, &all), 0) << finished.GetErrorMessage();
    EXPECT_NE(kxtest::ReadBytes(out), "earlier");
    // The value may stay the same between two calls but must not go back.
    EXPECT_TRUE(std::is_sorted(all.values.begin(), all.values.end()));
    EXPECT_EQ(all.values.back(), 100);
}

TEST_F(VideoGenerator, AFullDiskFailsWithTheWritersErrorAndKeepsTheEarlierFile)
{
    const fs::path mnt = m_dir / "small";
    fs::create_directories(mnt);
    // Mounting needs rights that a normal user lacks, so the test is skipped where it is refused.
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Its destructor also runs when an assertion leaves the test early. It goes out of scope
    // before the fixture removes the temporary folder, and the lazy detach works even if a file
    // there is still open.
    struct Unmount
    {
        fs::path p;
        ~Unmount() { umount2(p.c_str(), MNT_DETACH); }
    } unmount{mnt};

    // Ten seconds of noise at 64 kbit/s alone outgrow the disk.
    CKXSlide* slide = AddSlide(10000);
    // At 64 kbit/s ten seconds of sound take about 80000 bytes, more than the 65536 the disk
    // holds. Noise is used because it cannot be squeezed much below the set rate.
    AddAudio(slide, AddSound({"anoisesrc=duration=10:sample_rate=44100"}, 10000));
    const fs::path out = mnt / "full.mp4";
    std::ofstream(out) << "earlier";

    CKXVideoGenerator generator(0);
    EXPECT_EQ(Export(generator, out), -1);
    EXPECT_FALSE(generator.GetErrorMessage().empty());
    // The earlier file lies on the same full disk, so it survives only if the new video is written
    // under another name until it is complete.
    EXPECT_EQ(kxtest::ReadBytes(out), "earlier");
    // The unfinished file must be gone too, or it would go on filling the disk.
    EXPECT_EQ(Others(mnt, {"full.mp4"}), std::vector<std::string>{});
}

TEST_F(VideoGenerator, UnusableOutputsFailWithTheirMessageAndUnreadableMediaStaySilent)
{
    AddSlide(500);
    // An ordinary file where the second case wants a folder, so that the path below it cannot be
    // made.
    std::ofstream(m_dir / "file") << "x";
    struct Case
    {
        std::string output;
        const char* message;
    };
    // The three cases fail at different steps: no name at all, a folder that cannot be created,
    // and a name that is already a folder.
    for (const Case& c : {Case{"", "Unspecified output file!"},
                          Case{(m_dir / "file" / "sub" / "a.mp4").string(), "Could not create specified file path."},
                          Case{m_dir.Path().string(), "Could not create specified file. File access denied!"}}) {
        CKXVideoGenerator generator(0);
        EXPECT_EQ(Export(generator, c.output), -1) << c.output;
        EXPECT_EQ(generator.GetErrorMessage(), c.message) << c.output;
    }

    // A sound resource whose data is no media: the export goes on without it.
    const fs::path junk = m_dir / "junk.wav";
    std::ofstream(junk) << "not a sound at all";
    auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    item->SetFormat("wav");
    item->SetDuration(1000);
    // The table takes the file without looking inside, so the bad data is first met during the
    // export.
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(item, Wx(junk), false));
    AddAudio(m_project.GetSlide(0), item);
    CKXVideoGenerator generator(0);
    const fs::path out = m_dir / "silent.mp4";
    ASSERT_EQ(Export(generator, out), 0) << generator.GetErrorMessage();
    // Silence, not a missing sound stream: PeakDb also wants some samples in that span.
    EXPECT_LT(PeakDb(out, 0.0, 0.5), -60.0);
}

namespace {

std::vector<std::string> ZipNames(const fs::path& zip)
{
    std::vector<std::string> names;
    wxFileInputStream file(Wx(zip));
    wxZipInputStream archive(file);
    // GetNextEntry hands over an entry that the caller must delete, and null after the last one,
    // which ends the loop.
    while (std::unique_ptr<wxZipEntry> entry{archive.GetNextEntry()})
        names.push_back(entry->GetName(wxPATH_UNIX).utf8_string());
    return names;
}

// Gives an empty string when the archive has no entry of that name, so a caller's search in the
// text then fails.
std::string ZipEntry(const fs::path& zip, const std::string& name)
{
    wxFileInputStream file(Wx(zip));
    wxZipInputStream archive(file);
    while (std::unique_ptr<wxZipEntry> entry{archive.GetNextEntry()}) {
        if (entry->GetName(wxPATH_UNIX).utf8_string() != name)
            continue;
        std::string bytes;
        char buf[4096];
        // Once an entry has been fetched, the stream reads that entry's data up to its end, where
        // LastRead gives 0.
        while (archive.Read(buf, sizeof buf).LastRead() > 0)
            bytes.append(buf, archive.LastRead());
        return bytes;
    }
    return {};
}

// The manifest checked by xmllint against the package's own schema files.
std::string ValidateManifest(const fs::path& zip, const fs::path& dir, int version)
{
    // The two package versions have different root schemas. An empty result means that the
    // manifest is valid.
    return kxtest::ValidateScormManifest(zip, dir, version == 1 ? "imscp_rootv1p1p2.xsd" : "imscp_v1p1.xsd");
}

} // namespace

TEST_F(VideoGenerator, ThePlayerPageFillsEveryTagEscapedAndCopiesThePlayer)
{
    AddSlide(500);
    AddSlide(500);
    const fs::path folder = m_dir / "flash";
    // A quote mark and angle brackets are allowed in a file name here, but would break out of an
    // attribute on the page.
    const std::string odd = "a\"<b>.flv";
    CKXVideoGenerator generator(1);
    ASSERT_EQ(Export(generator, folder / odd,
                     R"("embed_in_html": {"embed": true, "from_file": true, "from_project": true, "slide_index": 0,
                                          "image_file": "/nonexistent/poster.png"})"),
              0)
        << generator.GetErrorMessage();
    const std::string page = kxtest::ReadBytes(folder / "index.html");
    // Tags in the template begin with {$, so any left over is one that was not filled in.
    EXPECT_EQ(page.find("{$"), std::string::npos) << page;
    EXPECT_NE(page.find("a%22%3Cb%3E.flv"), std::string::npos) << "the name escaped where it stands";
    EXPECT_EQ(page.find("a\"<b>"), std::string::npos);
    // from_project is set as well, yet the missing image file is not replaced by a picture of
    // slide 0.
    EXPECT_NE(page.find("poster=\"\""), std::string::npos) << "a missing image gives no poster, not the slide";
    EXPECT_NE(page.find("<!--<track"), std::string::npos) << "no subtitle file: the caption part commented out";
    EXPECT_NE(page.find("width=\"160\" height=\"120\""), std::string::npos);
    const std::vector<std::string> player = {"mediaplayer.css", "mediaplayer.js", "video-js.png", "mpegts.js",
                                             "mpegts.js.LICENSE.txt", "mpegts.LICENSE.txt"};
    for (const std::string& file : player) {
        const std::string shipped = kxtest::ReadBytes(kxtest::ProgramDir() / "templates" / "flv" / file);
        // Two missing files would both read as empty and compare equal, so the shipped one must
        // have content first.
        EXPECT_FALSE(shipped.empty()) << file;
        EXPECT_EQ(kxtest::ReadBytes(folder / file), shipped) << file;
    }
    EXPECT_GT(kxtest::ReadBytes(folder / "mpegts.js").size(), 100000u) << "the FLV reader itself, no stand-in";
    // Just the player's files are counted as created here, with no poster among them.
    EXPECT_EQ(generator.GetCreatedFiles().size(), player.size());
    EXPECT_TRUE(generator.GetPosterFile().empty());

    // A slide's picture as the poster, and the captions named on the page.
    m_project.GetSlide(0)->GetClosedCaption()->AddNode("Hi<br>a & <b>", 0, 300, -1);
    CKXVideoGenerator again(1);
    // Goes into the same folder, so the page from the first export is replaced.
    ASSERT_EQ(Export(again, folder / "clip.flv",
                     R"("closed_caption_as_subtitle": true,
                        "embed_in_html": {"embed": true, "from_project": true, "slide_index": 1})"),
              0)
        << again.GetErrorMessage();
    const std::string second = kxtest::ReadBytes(folder / "index.html");
    EXPECT_NE(second.find("poster=\"poster.png\""), std::string::npos) << second;
    EXPECT_NE(second.find("<track kind=\"captions\" src=\"clip.vtt\""), std::string::npos) << second;
    // The br tag becomes a line break, while the ampersand and the other tag are escaped, as a
    // subtitle track would take them for markup. Unlike the .srt file, times have a point and
    // lines end in \n.
    EXPECT_EQ(kxtest::ReadBytes(folder / "clip.vtt"), "WEBVTT\n\n1\n00:00:00.000 --> 00:00:00.300\nHi\na &amp; &lt;b&gt;\n")
        << "the caption's characters, not markup";
    EXPECT_TRUE(fs::exists(folder / "clip.srt")) << "the subtitle file stays beside the video";
    // The poster has the project's size.
    EXPECT_EQ(wxImage(Wx(folder / "poster.png")).GetSize(), wxSize(160, 120));
}

TEST_F(VideoGenerator, APackageHoldsTheVideoWithItsSubtitleAndValidates)
{
    CKXSlide* slide = AddSlide(500);
    slide->GetClosedCaption()->AddNode("Hello", 0, 400, -1);
    struct Case
    {
        int version;
        const char* name;
        const char* stored;
    };
    // The second name has an accented letter, which is replaced by an underscore inside the
    // package. The package's own file name keeps the letter.
    for (const Case& c : {Case{1, "Demo.avi", "Demo.avi"}, Case{2, "Démo.avi", "D_mo.avi"}}) {
        kxtest::TempDir out;
        CKXVideoGenerator generator(0);
        const fs::path video = out / c.name;
        ASSERT_EQ(Export(generator, video,
                         "\"closed_caption_as_subtitle\": true, \"generate_scorm\": true, \"scorm_options\": "
                         "{\"scorm_version\": " +
                             std::to_string(c.version) + "}"),
                  0)
            << generator.GetErrorMessage();
        const fs::path zip = out / "SCORM_PACKAGE" / (fs::path(c.name).stem().string() + ".zip");
        ASSERT_EQ(Wx(zip), generator.GetSCORMPackagePath());
        const std::vector<std::string> names = ZipNames(zip);
        // Swaps the last three characters, so "D_mo.avi" gives "D_mo.srt". The length is taken
        // from the stored name, which has one byte less than the accented one.
        const std::string srt = std::string(c.stored).substr(0, std::strlen(c.stored) - 3) + "srt";
        for (const std::string& name : {std::string("imsmanifest.xml"), std::string(c.stored), srt})
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        const std::string manifest = ZipEntry(zip, "imsmanifest.xml");
        EXPECT_NE(manifest.find("org_1"), std::string::npos);
        // Cuts off ".avi"; in identifiers the dot becomes an underscore, so the video is
        // "Demo_avi" and its subtitle file "Demo_srt".
        const std::string id = std::string(c.stored).substr(0, std::strlen(c.stored) - 4);
        EXPECT_NE(manifest.find("identifierref=\"" + id + "_avi\""), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("<dependency identifierref=\"" + id + "_srt\""), std::string::npos) << manifest;
        EXPECT_EQ(ValidateManifest(zip, out / "check", c.version), "");
        // The files gathered for the package must not stay beside it.
        EXPECT_EQ(Others(out / "SCORM_PACKAGE", {zip.filename().string()}), std::vector<std::string>{});
    }
}

// The centre pixel (red, green, blue) of the picture the video shows at a time.
static std::vector<int> CentreAt(const fs::path& file, double seconds, int width, int height)
{
    kxtest::TempDir tmp;
    const fs::path raw = tmp / "f.rgb";
    // Here the time stands before the input, so ffmpeg seeks to it first and then gives a single
    // frame.
    EXPECT_TRUE(mediatest::MakeMedia({"-ss", std::to_string(seconds), "-i", file.string(), "-frames:v", "1", "-f",
                                      "rawvideo", "-pix_fmt", "rgb24"},
                                     raw));
    const std::string bytes = kxtest::ReadBytes(raw);
    // Whole rows above the middle, plus half a row, at three bytes a pixel. For 80 x 60 that is
    // (30 * 80 + 40) * 3 = 7320.
    const size_t at = (static_cast<size_t>(height / 2) * width + width / 2) * 3;
    // Too few bytes mean that no frame was decoded or the size is wrong; the empty result makes
    // the caller's check fail.
    if (bytes.size() < at + 3)
        return {};
    return {static_cast<uint8_t>(bytes[at]), static_cast<uint8_t>(bytes[at + 1]), static_cast<uint8_t>(bytes[at + 2])};
}

TEST_F(VideoGenerator, ASlideFadesInOverThePictureBeforeIt)
{
    AddSlide(1000)->SetBgColor(0x0000FF); // red: stored with red in the low byte
    CKXSlide* second = AddSlide(1000);
    second->SetBgColor(0xFF0000);
    // The fade lasts 1000 ms, the whole of the second slide, so each moment of the slide is also a
    // known share of the fade.
    second->SetEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 1000, 2));
    const fs::path out = m_dir / "fade.mp4";
    CKXVideoGenerator generator(0);
    ASSERT_EQ(Export(generator, out, R"("video_quality": 30, "video_ratio": 50)"), 0) << generator.GetErrorMessage();
    // Returns an assertion result rather than a bool, so that a failure prints the colour found.
    // The tolerance of 60 allows for lossy coding; green is not looked at.
    const auto near = [&out](double at, int r, int b) {
        // The export is at 50 percent, so 160 x 120 has become 80 x 60.
        const std::vector<int> rgb = CentreAt(out, at, 80, 60);
        return rgb.size() == 3 && std::abs(rgb[0] - r) < 60 && std::abs(rgb[2] - b) < 60
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "at " << at << ": " << ::testing::PrintToString(rgb);
    };
    EXPECT_TRUE(near(0.5, 255, 0)) << "the first slide";
    // 500 ms into the fade, red and blue are each at about half of 255.
    EXPECT_TRUE(near(1.5, 128, 128)) << "half way through the fade";
    // At nine tenths of the fade some red is left, about 26, which is within the tolerance.
    EXPECT_TRUE(near(1.9, 0, 255)) << "the second slide at its end";
}

// Pixels of the picture at a time that are far from the colour (red, green, blue).
static int PixelsUnlike(const fs::path& file, double seconds, int r, int g, int b)
{
    kxtest::TempDir tmp;
    const fs::path raw = tmp / "f.rgb";
    EXPECT_TRUE(mediatest::MakeMedia({"-ss", std::to_string(seconds), "-i", file.string(), "-frames:v", "1", "-f",
                                      "rawvideo", "-pix_fmt", "rgb24"},
                                     raw));
    const std::string bytes = kxtest::ReadBytes(raw);
    int count = 0;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
        // The three channels' differences are added up, and a sum above 90 counts as another
        // colour. Pure green against the blue background gives 255 + 255 = 510, while coding noise
        // stays far lower.
        const int d = std::abs(static_cast<uint8_t>(bytes[i]) - r) + std::abs(static_cast<uint8_t>(bytes[i + 1]) - g) +
                      std::abs(static_cast<uint8_t>(bytes[i + 2]) - b);
        count += d > 90;
    }
    return count;
}

TEST_F(VideoGenerator, IncludedCaptionsAreBurntInWithOrWithoutTheSubtitleFile)
{
    // Gives the caption a known size and a pure green that is easy to tell from the blue slide,
    // whatever fonts the machine has.
    kxtest::FakeHTMLClient html;
    html.textWidth = 60;
    html.textHeight = 20;
    html.textColour = wxColour(0, 255, 0, 255);
    AddSlide(1000)->GetClosedCaption()->AddNode("Spoken words", 0, 1000, -1);
    const fs::path burnt = m_dir / "burnt.mp4";
    CKXVideoGenerator generator(0);
    ASSERT_EQ(Export(generator, burnt, R"("video_quality": 30, "closed_caption_as_subtitle": false)"), 0)
        << generator.GetErrorMessage();
    // The text box has 60 x 20 = 1200 pixels, so 200 leaves room for a part of it to blur into the
    // background.
    EXPECT_GT(PixelsUnlike(burnt, 0.5, 0, 0, 255), 200) << "the caption in the picture";

    const fs::path both = m_dir / "both.mp4";
    CKXVideoGenerator subtitles(0);
    ASSERT_EQ(Export(subtitles, both, R"("video_quality": 30, "closed_caption_as_subtitle": true)"), 0);
    EXPECT_GT(PixelsUnlike(both, 0.5, 0, 0, 255), 200) << "the caption in the picture";
    EXPECT_TRUE(fs::exists(m_dir / "both.srt")) << "and in the subtitle file";

    const fs::path left = m_dir / "left.mp4";
    CKXVideoGenerator without(0);
    ASSERT_EQ(Export(without, left, R"("video_quality": 30, "show_closed_caption": false)"), 0);
    // Not exactly 0, since coding may change a few pixels.
    EXPECT_LT(PixelsUnlike(left, 0.5, 0, 0, 255), 20) << "captions left out";
    EXPECT_FALSE(fs::exists(m_dir / "left.srt"));
}

TEST_F(VideoGenerator, ALoopingSoundStartsAgainAndTheProjectSlidesSoundPlaysAcrossSlides)
{
    CKXSlide* first = AddSlide(2000);
    AddSlide(2000);
    // The sound lasts half a second, so its third turn runs from 1.0 s to 1.5 s, around the span
    // measured below.
    CKXControlAudio* loop = AddAudio(first, AddSound({"sine=frequency=440:duration=0.5:sample_rate=44100"}, 500));
    loop->SetFlags(loop->GetFlags() | kxCTRL_LOOP);
    const fs::path looped = m_dir / "loop.mp4";
    CKXVideoGenerator generator(0);
    ASSERT_EQ(Export(generator, looped), 0) << generator.GetErrorMessage();
    EXPECT_GT(PeakDb(looped, 1.2, 1.4), -30.0) << "the third turn of the loop";
    // Looping is bound to the slide just as a long sound is.
    EXPECT_LT(PeakDb(looped, 2.2, 3.8), -60.0) << "and none on the next slide";

    // Without looping the short sound is over after half a second; on the project slide a
    // sound plays on over the slide change.
    loop->SetFlags(loop->GetFlags() & ~std::uint32_t(kxCTRL_LOOP));
    // The sound on the project slide starts with the video and lasts 3 seconds, one second into
    // the second slide. It thus shows both that the change of slide does not cut it and that it
    // ends by itself.
    AddAudio(m_project.GetProjectSlide(), AddSound({"sine=frequency=880:duration=3:sample_rate=44100"}, 3000));
    const fs::path shared = m_dir / "shared.mp4";
    CKXVideoGenerator again(0);
    ASSERT_EQ(Export(again, shared), 0) << again.GetErrorMessage();
    EXPECT_GT(PeakDb(shared, 2.2, 2.8), -30.0) << "the project slide's sound on the second slide";
    EXPECT_LT(PeakDb(shared, 3.2, 3.8), -60.0) << "until its end";
}

// A click point's sound starts at its time on the cursor path and is heard only with the path.
TEST_F(VideoGenerator, AClickSoundsAtItsTimeOnlyWithTheCursorPath)
{
    CKXSlide* slide = AddSlide(3000);
    slide->SetCursorPath(std::make_unique<CKXCursorPath>(&m_project));
    // Fetched after the slide has taken the path over; the pointer stays with the slide's object.
    CKXCursorPath* path = slide->GetCursorPath();
    CKXCursor* stop = path->InsertNewCursor(wxPoint(20, 20), 0);
    path->InsertNewCursor(wxPoint(140, 100), 1);
    stop->SetClickPoint(std::make_unique<CKXClickPoint>(1));
    // The click comes 1500 ms into the slide, and its half-second sound therefore fills 1.5 s to
    // 2.0 s.
    stop->GetClickPoint()->SetTime(1500);
    stop->GetClickPoint()->SetSound(AddSound({"sine=frequency=660:duration=0.5:sample_rate=44100"}, 500));

    const fs::path heard = m_dir / "click.mp4";
    CKXVideoGenerator generator(0);
    ASSERT_EQ(Export(generator, heard), 0) << generator.GetErrorMessage();
    EXPECT_LT(PeakDb(heard, 0.2, 1.3), -60.0) << "silent before the click";
    EXPECT_GT(PeakDb(heard, 1.6, 1.9), -30.0) << "the click's sound";

    const fs::path without = m_dir / "nocursor.mp4";
    CKXVideoGenerator off(0);
    // The click belongs to the cursor path, so leaving the path out takes its sound along although
    // the sound is still in the project.
    ASSERT_EQ(Export(off, without, R"("show_cursor_path": false)"), 0) << off.GetErrorMessage();
    EXPECT_LT(PeakDb(without, 1.6, 1.9), -60.0) << "no cursor path, no click sound";
}

// Which slide each decoded frame shows, in decoding order, from the centre pixel's colour:
// 'r', 'g', 'b' or '?'.
static std::string SlideOfEachFrame(const fs::path& file, int width, int height)
{
    kxtest::TempDir tmp;
    const fs::path raw = tmp / "all.rgb";
    // Every frame the file holds, none repeated or dropped to fit a rate.
    EXPECT_TRUE(mediatest::MakeMedia({"-i", file.string(), "-an", "-fps_mode", "passthrough", "-f", "rawvideo",
                                      "-pix_fmt", "rgb24"},
                                     raw));
    const std::string bytes = kxtest::ReadBytes(raw);
    const size_t frame = static_cast<size_t>(width) * height * 3;
    const size_t centre = (static_cast<size_t>(height / 2) * width + width / 2) * 3;
    std::string slides;
    // Steps a whole frame at a time and ignores an incomplete one at the end.
    for (size_t at = 0; at + frame <= bytes.size(); at += frame) {
        const int r = static_cast<uint8_t>(bytes[at + centre]);
        const int g = static_cast<uint8_t>(bytes[at + centre + 1]);
        const int b = static_cast<uint8_t>(bytes[at + centre + 2]);
        // One channel must be above 160 and the other two below 100, so lossy coding is forgiven,
        // but a blend of two slides comes out as '?' and fails the comparison.
        slides += r > 160 && g < 100 && b < 100 ? 'r' : g > 160 && r < 100 && b < 100 ? 'g'
                                                      : b > 160 && r < 100 && g < 100 ? 'b'
                                                                                     : '?';
    }
    return slides;
}

TEST_F(VideoGenerator, EveryContainerChangesSlidesOnTheFramesOfTheClock)
{
    AddSlide(1000)->SetBgColor(0x0000FF); // red, stored with red in the low byte
    AddSlide(500)->SetBgColor(0x00FF00);
    AddSlide(1500)->SetBgColor(0xFF0000);
    // At 24 frames per second: 24 red, 12 green and 36 blue frames, the n-th at n / 24 s.
    const std::string expected = std::string(24, 'r') + std::string(12, 'g') + std::string(36, 'b');
    struct Case
    {
        const char* name;
        int mode;
    };
    // Mode 1 goes with the .flv file; the other containers use mode 0.
    for (const Case& c : {Case{"t.avi", 0}, Case{"t.mp4", 0}, Case{"t.wmv", 0}, Case{"t.webm", 0},
                          Case{"t.flv", 1}}) {
        SCOPED_TRACE(c.name);
        const fs::path out = m_dir / c.name;
        CKXVideoGenerator generator(c.mode);
        ASSERT_EQ(Export(generator, out, R"("video_quality": 30)"), 0) << generator.GetErrorMessage();
        // One letter a frame, so a slide change that is early or late by a single frame shows as a
        // different string, as does a lost or doubled frame.
        EXPECT_EQ(SlideOfEachFrame(out, 160, 120), expected);
        const auto times = Lines(Probe({"-select_streams", "v", "-show_entries", "frame=best_effort_timestamp_time",
                                        "-of", "csv=p=0"},
                                       out));
        // One frame every 1/24 s from the first; WMV starts its streams a little later
        // together, the sound encoder's delay.
        ASSERT_EQ(times.size(), expected.size());
        // Taken away from each time below, so that a common delay at the start does not count
        // against every frame.
        const double start = std::stod(times[0]);
        EXPECT_LT(start, 0.05);
        // Half a frame, about 21 ms, is the most a stamp may be off. Containers that store whole
        // milliseconds stay well inside it, and the error cannot add up unseen, since each time is
        // measured from the start.
        for (size_t i = 0; i < times.size(); ++i)
            ASSERT_NEAR(std::stod(times[i]) - start, static_cast<double>(i) / 24.0, 0.5 / 24.0) << "frame " << i;
    }
}

// "Embedded in HTML" with the captions as a subtitle file: the page shows them from its track,
// once, in a band below pictures that do not carry them, none laid over the slide. Served, the page plays the video; opened from
// disk, it says why it cannot and shows the link to the video file with its icon.
TEST_F(VideoGenerator, TheFlashVideoPageShowsEachCaptionOnceAndSaysWhereItCannotPlay)
{
    // Were the caption drawn into the pictures after all, this green would make it stand out
    // against the blue.
    kxtest::FakeHTMLClient html;
    html.textWidth = 60;
    html.textHeight = 20;
    html.textColour = wxColour(0, 255, 0, 255);
    CKXSlide* first = AddSlide(2000);
    AddSlide(1000);
    // Shown from 500 ms on, so the picture looked at below, at 1.0 s, is well within its time.
    first->GetClosedCaption()->AddNode("Caption bravo text", 500, 2000, -1);
    // The project writes the language with an underscore; the page needs the hyphen that HTML
    // language tags use.
    m_project.GetExtendedInfo().SetLanguage("en_US");
    const fs::path folder = m_dir / "FlashVideo";
    CKXVideoGenerator generator(1);
    ASSERT_EQ(Export(generator, folder / "demo.flv",
                     R"("closed_caption_as_subtitle": true, "video_quality": 30,
                        "embed_in_html": {"embed": true, "from_project": true, "slide_index": 0})"),
              0)
        << generator.GetErrorMessage();
    // With a page that has its own caption track, the pictures must stay plain, or the viewer
    // would see the text twice.
    EXPECT_LT(PixelsUnlike(folder / "demo.flv", 1.0, 0, 0, 255), 20) << "the caption not in the picture";
    const std::string page = kxtest::ReadBytes(folder / "index.html");
    EXPECT_NE(page.find("<html lang=\"en-US\">"), std::string::npos) << page;
    EXPECT_NE(page.find("srclang=\"en-US\""), std::string::npos) << page;
    EXPECT_NE(page.find("poster=\"poster.png\""), std::string::npos) << page;
    EXPECT_FALSE(fs::exists(folder / "mediaplayer.swf"));

    // The script and the node program come in as macros from the build.
    const std::string script = PELLORA_FLV_PAGE_SCRIPT;
    EXPECT_TRUE(kxtest::RunTool({PELLORA_NODE, script, folder.string()}, std::chrono::seconds(240)))
        << "the page did not play the video with its caption shown once (see the state printed above)";
    // The same script and folder once more, with a switch for the page opened as a file, where the
    // browser does not let it fetch the video.
    EXPECT_TRUE(kxtest::RunTool({PELLORA_NODE, script, folder.string(), "--from-disk"}, std::chrono::seconds(120)))
        << "opened from disk, the page did not say why (see the state printed above)";
}
