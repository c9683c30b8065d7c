// The data processor importing what a capture recorded into a real project file: a
// full-motion stretch as a video object, the narration cut into one audio object per slide.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <boost/uuid/uuid.hpp>

#include "capture/kxcapturesettings.h"
#include "capture/kxdataprocessor.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

#include "model/interactive/kxinputctrl.h"
#include "model/objects/kxcontrol.h"
#include "model/tracks/kxcursorpath.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "../media/mediatestutil.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Registered during static initialization because the environment must be known before
// RUN_ALL_TESTS starts. GoogleTest takes ownership of the object, so the pointer is never deleted
// here; it exists only to make the initializer run.
const auto* const kMediaEnv = testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

wxString MediaTestPath(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Base for both groups of tests: a new project in a temporary home with a 320x240 capture area at
// the origin. Member order matters, since m_path is built from m_home, and m_processor, declared
// last, is destroyed before the project it was given.
class DataProcessorMedia : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(MediaTestPath(m_path), true, "Capture", wxString()), 0);
        m_project.SetSize(320, 240);
        m_settings.project = &m_project;
        m_settings.rect = wxRect(0, 0, 320, 240);
        m_settings.recordaudio = false;
        // Built last, because the constructor takes the filled settings and the resource table of
        // a project that must already have been created.
        m_processor = std::make_unique<KXDataProcessor>(m_settings, m_project, *m_project.GetResourcesTable());
    }
    void TearDown() override
    {
        // The processor goes first, while the project it works on is still open. TearDown also
        // runs after a failed SetUp, when this pointer may still be null and reset() does nothing.
        m_processor.reset();
        m_project.Close(false);
        // Drops the configuration instance, so the next SetUp asks for a new one and does not
        // continue with values a test has set in the user's table.
        KXSingleton<KXConfig>::DestroyInstance();
    }
    // A recording in the capture's temporary folder, as the recorders leave one.
    wxString Record(const wxString& prefix, const wxString& ext, const std::vector<std::string>& args)
    {
        const wxString path = m_processor->MakeTempFile(prefix, ext);
        // EXPECT and not ASSERT here and below: a fatal assertion returns without a value, which
        // does not compile in a function returning a wxString.
        EXPECT_FALSE(path.empty());
        // The "-y" lets ffmpeg write over the target without asking, which matters if the
        // temporary name already exists as a file.
        std::vector<std::string> all{"-y"};
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_TRUE(mediatest::MakeMedia(all, fs::path(path.utf8_string())));
        return path;
    }
    // Makes a silent 320x240 clip, the size of the capture area. At 30 frames a second, 1.5 s
    // gives 45 frames.
    wxString Video(double seconds)
    {
        return Record("video_", "mkv",
                      {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30:duration=" + std::to_string(seconds), "-c:v",
                       "flashsv"});
    }
    // A copy of the list as it is now, for access by index. Slides created afterwards are not in
    // it, so tests call this once their slides exist.
    std::vector<CKXSlide*> Slides()
    {
        const auto& list = m_project.GetSlideList();
        return {list.begin(), list.end()};
    }

    kxtest::TempHome m_home;
    kxtest::FakeHTMLClient m_html;
    fs::path m_path = m_home.Path() / "capture.lwproj";
    CKXProject m_project;
    KXCaptureSettings m_settings;
    std::unique_ptr<KXDataProcessor> m_processor;
};

} // namespace

TEST_F(DataProcessorMedia, AFullMotionStretchFillsItsSlideAndTakesItsDuration)
{
    ASSERT_TRUE(m_processor->CreateSlide(0));
    CKXSlide* slide = m_project.GetLastSlide();
    // Differs on purpose from the clip's 1500 ms, so the later check can only pass if the import
    // replaced the slide's duration.
    slide->SetStoredDuration(300);
    const wxString path = Video(1.5);
    ASSERT_TRUE(m_processor->AddVideo2Slide(path, slide));
    const CKXControl* video = slide->FindControlByKind(kxCONTROL_VIDEO);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetRect(), wxRect(0, 0, 320, 240));
    CKXResourceItemInfo* item = video->GetResource();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), "Video_001.1");
    EXPECT_EQ(item->GetType(), kxRESOURCE_VIDEO);
    EXPECT_EQ(item->GetSize(), wxSize(320, 240));
    EXPECT_EQ(item->GetFormat(), "mkv");
    // One frame at 30 per second lasts about 33 ms, so a tolerance of 50 ms lets the measured
    // length be one frame off.
    EXPECT_NEAR(double(item->GetDuration()), 1500, 50);
    EXPECT_NEAR(slide->GetStoredDuration(), 1500, 50);
    // The project took the file over.
    EXPECT_FALSE(wxFileExists(path));
}

TEST_F(DataProcessorMedia, AStretchUnderASecondOrUnreadableIsRefused)
{
    ASSERT_TRUE(m_processor->CreateSlide(0));
    CKXSlide* slide = m_project.GetLastSlide();
    const wxString shortVideo = Video(0.9);
    // Has the name and extension of a video recording but only a sound stream, so the refusal has
    // to come from the content.
    const wxString audioOnly = Record("video_", "mkv", {"-f", "lavfi", "-i", "sine=duration=2", "-c:a", "mp3"});
    const wxString missing = m_processor->GetTempFolder() + "/video_missing.mkv";
    for (const wxString& path : {shortVideo, audioOnly, missing}) {
        SCOPED_TRACE(path.utf8_string());
        EXPECT_FALSE(m_processor->AddVideo2Slide(path, slide));
    }
    // No refused path may leave a half-made video object behind, nor change the number of slides.
    EXPECT_EQ(slide->FindControlByKind(kxCONTROL_VIDEO), nullptr);
    EXPECT_EQ(m_project.GetSlideCount(), 1);
    // The processor's release removes what was not imported.
    EXPECT_TRUE(wxFileExists(shortVideo));
    m_processor.reset();
    EXPECT_FALSE(wxFileExists(shortVideo));
    EXPECT_FALSE(wxFileExists(audioOnly));
}

TEST_F(DataProcessorMedia, ThreeSlidesGetThreeSegmentsOfOneNarration)
{
    for (int start : {0, 1000, 2500})
        ASSERT_TRUE(m_processor->CreateSlide(start));
    // All slides store the same 1000 ms, yet 1500 is expected for two of them. The segment lengths
    // must therefore come from the slides' start times and not from these values.
    for (CKXSlide* slide : Slides())
        slide->SetStoredDuration(1000);
    const wxString path = Record("audio_", "ogg", {"-f", "lavfi", "-i", "sine=duration=4", "-c:a", "libvorbis"});
    // The 120 ms delay shows up as the start time of the first slide's audio object only; the
    // later objects start at 0 on their slides.
    m_processor->ImportNarration(path, 120);
    const auto slides = Slides();
    ASSERT_EQ(slides.size(), 3u);
    // Start and length in ms within the recording. A segment reaches to the next slide's start,
    // 2500 - 1000 = 1500 for the second, and the last takes the rest, 4000 - 2500 = 1500, although
    // its slide stores 1000.
    const int expected[][2] = {{0, 1000}, {1000, 1500}, {2500, 1500}}; // the last runs to the end
    // Collects the resource each segment refers to. One entry at the end means the three slides
    // share a single imported recording and hold no copies of it.
    std::set<CKXResourceItemInfo*> wholes;
    for (size_t i = 0; i < slides.size(); ++i) {
        SCOPED_TRACE(i);
        const CKXControl* audio = slides[i]->FindControlByKind(kxCONTROL_AUDIO);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->GetStartTime(), i == 0 ? 120 : 0);
        CKXResourceItemInfo* item = audio->GetResource();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(), kxRESOURCE_AUDIO);
        const CKXLogicalMediaData* data = item->GetLogicalMediaData();
        ASSERT_NE(data, nullptr);
        // Fatal, because front() on an empty list of segments would be undefined.
        ASSERT_EQ(data->GetSegments().size(), 1u);
        const KXMediaSegment& segment = data->GetSegments().front();
        EXPECT_EQ(segment.start, expected[i][0]);
        EXPECT_NEAR(segment.duration, expected[i][1], 30);
        EXPECT_NEAR(double(item->GetDuration()), expected[i][1], 30);
        wholes.insert(segment.resource);
    }
    ASSERT_EQ(wholes.size(), 1u);
    EXPECT_NEAR(double((*wholes.begin())->GetDuration()), 4000, 30);
    EXPECT_FALSE(wxFileExists(path));
}

TEST_F(DataProcessorMedia, NarrationEndsWithALastSlideOfVideoAndNeedsSlides)
{
    const wxString unused = Record("audio_", "ogg", {"-f", "lavfi", "-i", "sine=duration=3", "-c:a", "libvorbis"});
    m_processor->ImportNarration(unused, 0); // no slide: nothing imported
    // The file must survive the call without slides, as the same recording is imported again
    // below.
    EXPECT_TRUE(wxFileExists(unused));

    ASSERT_TRUE(m_processor->CreateSlide(0));
    ASSERT_TRUE(m_processor->CreateSlide(500));
    CKXSlide* last = m_project.GetLastSlide();
    // The video has to be on the slide before the narration is imported, since it sets the length
    // at which the last segment stops.
    ASSERT_TRUE(m_processor->AddVideo2Slide(Video(1.2), last));
    m_processor->ImportNarration(unused, 0);
    const CKXControl* audio = last->FindControlByKind(kxCONTROL_AUDIO);
    ASSERT_NE(audio, nullptr);
    // Without the video the last segment would run to the end of the recording, 3000 - 500 = 2500
    // ms. It is cut at the video's 1200 ms instead.
    EXPECT_NEAR(double(audio->GetResource()->GetDuration()), 1200, 50);

    mediatest::LogCapture log;
    ASSERT_TRUE(m_processor->CreateSlide(2000));
    // The reverse of the sound-only file above: named like a narration but holding only a picture
    // stream, so the last slide must get no audio object.
    const wxString silent = Record("audio_", "mkv", {"-f", "lavfi", "-i", "testsrc=duration=1", "-c:v", "flashsv"});
    m_processor->ImportNarration(silent, 0);
    EXPECT_EQ(m_project.GetLastSlide()->FindControlByKind(kxCONTROL_AUDIO), nullptr);
}

namespace {

// Slides at 0, 1000 and 2000 ms of a capture area at (100, 50), each 1000 ms long.
class DataProcessorCursor : public DataProcessorMedia
{
protected:
    void MakeSlides(int count)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(m_processor->CreateSlide(i * 1000));
            m_project.GetLastSlide()->SetStoredDuration(1000);
            // The slide's own area lies at (100, 50) while the one in the settings starts at the
            // origin. Screen point (110, 60) becoming (10, 10) on the slide thus shows that the
            // slide's area is used.
            m_project.GetLastSlide()->SetCaptureRect(wxRect(100, 50, 320, 240));
        }
    }
    // Feeds hand-made samples to the current processor's recorder, with times on the same scale as
    // the slides' start times. An action class of 0 means plain movement. Call it after
    // UseOptionsProject, which replaces the processor and its recorder with it.
    void Samples(std::initializer_list<std::array<int, 4>> samples) // time, x, y, action class
    {
        KXCursorRecorder& recorder = m_processor->GetCursorRecorder();
        ASSERT_TRUE(recorder.StartRecording(2, nullptr, false));
        for (const auto& s : samples)
            recorder.AddSample(s[0], 0, s[1], s[2], true, s[3] != 0, s[3]);
        ASSERT_TRUE(recorder.StopRecording());
    }
    // Gives an empty list both for a slide without a path and for an empty path; a test that needs
    // to tell them apart must ask GetCursorPath() itself.
    static std::vector<CKXCursor*> Stops(const CKXSlide* slide)
    {
        std::vector<CKXCursor*> stops;
        if (const CKXCursorPath* path = slide->GetCursorPath())
            for (int i = 0; i < path->GetCount(); ++i)
                stops.push_back(path->GetCursor(i));
        return stops;
    }
    // The project a capture inserts into, written to its file with one click sound of its own
    // (configure sets its options, given the sound's id) and opened again for the processor,
    // which finds resources by id in it.
    void UseOptionsProject(CKXProject& options, const std::function<void(CKXConfigsTableMan&, int)>& configure,
                           boost::uuids::uuid& soundUuid)
    {
        const fs::path path = m_home.Path() / "options.lwproj";
        {
            // The inner scope destroys the writing project before the same file is opened again
            // through options.
            CKXProject written;
            ASSERT_EQ(written.Create(MediaTestPath(path), true, "Options", wxString()), 0);
            const fs::path wav = m_home.Path() / "click.wav";
            ASSERT_TRUE(mediatest::MakeMedia({"-y", "-f", "lavfi", "-i", "sine=duration=0.3"}, wav));
            auto sound = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
            sound->SetFormat("wav");
            // The table owns the item once this succeeds. Until then the unique_ptr does, so an
            // assertion that returns early here frees it.
            ASSERT_TRUE(written.GetResourcesTable()->AddItem(sound.get(), MediaTestPath(wav), false));
            // Runs after AddItem, because the item was created with an unset id and the options
            // need the one it has in the table.
            configure(*written.GetConfigsTable(), sound->GetId());
            // The uuid is handed out because it still identifies the sound after it is copied into
            // another project, where its id may differ.
            soundUuid = sound.release()->GetUuid();
            ASSERT_EQ(written.Close(true), 0);
        }
        ASSERT_EQ(options.Open(MediaTestPath(path), wxString()), 0);
        // The lookup is global to the process, so the previous one is kept for the destructor to
        // put back. The lambda captures nothing and depends on no fixture that may be gone.
        m_previousLookup = kxSetResourceItemLookup([](int id, CKXProject* project) {
            return project ? project->GetResourcesTable()->GetItemById(id) : nullptr;
        });
        // These settings must be in place before the new processor is constructed from them.
        m_settings.insertProject = &options;
        m_settings.cursorcaptype = 2;
        m_settings.clicksound = true;
        m_processor = std::make_unique<KXDataProcessor>(m_settings, m_project, *m_project.GetResourcesTable());
    }
    ~DataProcessorCursor() override
    {
        if (m_previousLookup)
            kxSetResourceItemLookup(*m_previousLookup);
    }

private:
    // Empty unless UseOptionsProject got as far as replacing the lookup, so the destructor can
    // tell "nothing replaced" from a previous lookup that was itself empty.
    std::optional<KXResourceItemLookup> m_previousLookup;
};

} // namespace

TEST_F(DataProcessorCursor, PathsFollowTheMovementAndContinueOnTheNextSlide)
{
    MakeSlides(2);
    Samples({{0, 110, 60, 0}, {400, 300, 60, 0}, {900, 300, 200, 0}, // slide 1
             {1500, 200, 200, 0}, {1800, 500, 100, 0}});              // slide 2, clamped to the area
    m_processor->ProcessMouseMovement();
    const auto slides = Slides();
    const auto first = Stops(slides[0]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->GetPosition(), wxPoint(10, 10));
    EXPECT_EQ(first[1]->GetPosition(), wxPoint(200, 10));
    EXPECT_EQ(first[2]->GetPosition(), wxPoint(200, 150));
    // A stop lasts until the next sample: 400 - 0, then 900 - 400 = 500. The last one fills the
    // rest of the slide, 1000 - 900 = 100.
    EXPECT_EQ(first[0]->GetDuration(), 400);
    EXPECT_EQ(first[1]->GetDuration(), 500);
    EXPECT_EQ(first[2]->GetStartTime(), 300);
    EXPECT_EQ(first[2]->GetDuration(), 100);
    // Slide 2 starts where slide 1's cursor ended.
    const auto second = Stops(slides[1]);
    ASSERT_EQ(second.size(), 2u);
    // The first sample of slide 2 would be (100, 150) in slide coordinates. Its stop takes the
    // carried-over position but keeps the sample's timing, 1800 - 1500 = 300 ms.
    EXPECT_EQ(second[0]->GetPosition(), wxPoint(200, 150));
    EXPECT_EQ(second[0]->GetDuration(), 300);
    // Screen x 500 gives 400 on the slide, which is limited to the width of 320; y is 100 - 50 =
    // 50.
    EXPECT_EQ(second[1]->GetPosition(), wxPoint(320, 50));
    EXPECT_EQ(second[1]->GetDuration(), 200);
}

TEST_F(DataProcessorCursor, SmallMovesGiveNoPathAndClicksNeedAClickArea)
{
    MakeSlides(1);
    ASSERT_TRUE(m_processor->CreateSlide(1000));
    CKXSlide* clickSlide = m_project.GetLastSlide();
    clickSlide->SetStoredDuration(1000);
    clickSlide->SetCaptureRect(wxRect(100, 50, 320, 240));
    auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &m_project);
    ASSERT_GE(clickSlide->AddTopLevelControl(area.get()), 0);
    // The slide owns the control once it was added; releasing only after the check keeps a failed
    // add from leaking it.
    area.release();
    ASSERT_TRUE(m_processor->CreateSlide(2000));
    m_project.GetLastSlide()->SetStoredDuration(1000);
    m_project.GetLastSlide()->SetCaptureRect(wxRect(100, 50, 320, 240));
    // Set before processing, as it decides which clicks pair up. The clicks at 1500 and 1600 are
    // 100 ms and one pixel apart and pair; those at 2300 and 2600 are also within 400 ms but far
    // apart, so they stay two.
    kxSetDoubleClickTime(400);
    Samples({{0, 110, 60, 0}, {300, 115, 62, 0}, {600, 112, 66, 0}, // within 9 px, no action
             {1200, 300, 100, 3},                                   // right click
             {1500, 150, 150, 1}, {1600, 151, 151, 1},             // a double click
             {2300, 200, 200, 1}, {2600, 250, 100, 1}});           // clicks on the third slide
    m_processor->ProcessMouseMovement();
    const auto slides = Slides();
    EXPECT_EQ(slides[0]->GetCursorPath(), nullptr);
    const auto stops = Stops(slides[1]);
    // The first stop stands where slide 1's cursor was and carries the slide's first click.
    ASSERT_EQ(stops.size(), 2u);
    // Not (12, 16), where the last small move of slide 1 ended: moves too small for a path do not
    // shift the position that is carried on. The click itself was at (200, 50).
    EXPECT_EQ(stops[0]->GetPosition(), wxPoint(10, 10));
    ASSERT_NE(stops[0]->GetClickPoint(), nullptr);
    EXPECT_EQ(stops[0]->GetClickPoint()->GetType(), 3);
    // The two clicks of the pair merge into one stop at the place of the first, 150 - 100 and 150
    // - 50.
    EXPECT_EQ(stops[1]->GetPosition(), wxPoint(50, 100));
    ASSERT_NE(stops[1]->GetClickPoint(), nullptr);
    EXPECT_EQ(stops[1]->GetClickPoint()->GetType(), 4);

    // The same clicks on a slide without a click area make no click points.
    const auto plain = Stops(slides[2]);
    // Only the click points are dropped; the movement between the two clicks still makes stops.
    ASSERT_EQ(plain.size(), 2u);
    for (CKXCursor* stop : plain)
        EXPECT_EQ(stop->GetClickPoint(), nullptr);
}

TEST_F(DataProcessorCursor, ClicksTakeTheOptionsProjectsDefaultsOverTheUsers)
{
    const wxString prefix = "core.cursorpath.";
    CKXConfigsTableMan* user = KXConfig::Get()->GetConfigTable();
    // The right click's effect is set here and, with another value, in the options project, so the
    // result shows which wins. The radii 31 and 27 differ from the built-in 20 for the same
    // reason.
    user->SetLong(prefix + "right_clk_effect", 3);
    user->SetLong(prefix + "right_clk_radius", 31);
    user->SetLong(prefix + "left_dbclk_radius", 27);
    user->SetColour(prefix + "left_clk_color", wxColour(0, 200, 0));

    CKXProject options;
    boost::uuids::uuid soundUuid{};
    UseOptionsProject(
        options,
        [&](CKXConfigsTableMan& table, int soundId) {
            table.SetLong(prefix + "right_clk_effect", 2);
            table.SetColour(prefix + "right_clk_color", wxColour(10, 20, 30));
            table.SetLong(prefix + "rightclksound", soundId);
        },
        soundUuid);
    // An ASSERT inside a helper returns from the helper only, so the test has to stop itself here.
    ASSERT_FALSE(HasFatalFailure());

    MakeSlides(1);
    CKXSlide* slide = m_project.GetLastSlide();
    auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &m_project);
    ASSERT_GE(slide->AddTopLevelControl(area.get()), 0);
    area.release();
    kxSetDoubleClickTime(400);
    // A right click, a single left click and a double click. The left clicks at 400 and 700 are
    // only 300 ms apart but at distant points, so the first does not become part of the pair at
    // 700 and 750.
    Samples({{0, 110, 60, 0}, {200, 200, 100, 3}, {400, 300, 200, 1}, {700, 150, 150, 1}, {750, 151, 151, 1}});
    m_processor->ProcessMouseMovement();

    // In the order of the clicks. Each value is looked up separately: project first, then user,
    // then built-in. The user's left click colour does not carry over to the double click, which
    // keeps the built-in one.
    struct Expected
    {
        int type;
        int effect;
        int radius;
        wxColour colour;
    } expected[] = {
        {3, 2, 31, wxColour(10, 20, 30)},         // the project's effect and colour, the user's radius
        {1, 1, 20, wxColour(0, 200, 0)},          // the user's colour, built-in otherwise
        {4, 2, 27, wxColour(255, 0, 0, 80)},      // the user's radius
    };
    const auto stops = Stops(slide);
    std::vector<const CKXClickPoint*> clicks;
    for (CKXCursor* stop : stops)
        if (stop->GetClickPoint())
            clicks.push_back(stop->GetClickPoint());
    ASSERT_EQ(clicks.size(), std::size(expected));
    for (size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clicks[i]->GetType(), expected[i].type);
        EXPECT_EQ(clicks[i]->GetEffectType(), expected[i].effect);
        EXPECT_EQ(clicks[i]->GetEffectRadius(), expected[i].radius);
        // Compares the alpha value too, which matters for the partly transparent built-in colour
        // in the last row.
        EXPECT_EQ(clicks[i]->GetColour().GetRGBA(), expected[i].colour.GetRGBA());
    }
    // The project's sound was copied into the capture project; the shipped sounds of the
    // other clicks are not there to find here.
    CKXResourceItemInfo* sound = clicks[0]->GetSound();
    ASSERT_NE(sound, nullptr);
    // The same object as the one in the capture project's own table, so the click does not point
    // into the options project.
    EXPECT_EQ(sound, m_project.GetResourcesTable()->GetItemByUuid(soundUuid));
    EXPECT_EQ(clicks[1]->GetSound(), nullptr);
    options.Close(false);
}

TEST_F(DataProcessorCursor, OnlyClicksSoundAWheelTurnMarksItsPointSilently)
{
    CKXProject options;
    boost::uuids::uuid soundUuid{};
    UseOptionsProject(
        options, [](CKXConfigsTableMan& table, int soundId) { table.SetLong("core.cursorpath.leftclksound", soundId); },
        soundUuid);
    ASSERT_FALSE(HasFatalFailure());

    MakeSlides(1);
    CKXSlide* slide = m_project.GetLastSlide();
    auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &m_project);
    ASSERT_GE(slide->AddTopLevelControl(area.get()), 0);
    area.release();
    // Class 1 is a left click and class 7 the wheel turn. Both end up as click points of type 1,
    // so only the sound tells them apart.
    Samples({{0, 110, 60, 0}, {300, 200, 100, 1}, {800, 300, 200, 7}});
    m_processor->ProcessMouseMovement();

    std::vector<const CKXClickPoint*> clicks;
    for (CKXCursor* stop : Stops(slide))
        if (stop->GetClickPoint())
            clicks.push_back(stop->GetClickPoint());
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0]->GetType(), 1);
    EXPECT_EQ(clicks[0]->GetSound(), m_project.GetResourcesTable()->GetItemByUuid(soundUuid));
    // Needed beside the line above, which would also hold if the sound had not been copied and
    // both sides were null.
    EXPECT_NE(clicks[0]->GetSound(), nullptr);
    EXPECT_EQ(clicks[1]->GetType(), 1);
    EXPECT_EQ(clicks[1]->GetSound(), nullptr);
    options.Close(false);
}
