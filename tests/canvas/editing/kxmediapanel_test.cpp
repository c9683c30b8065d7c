// The Audio and Video pages of the format dialog and the recording options dialog on a real X
// server, with media made by ffmpeg, speech from espeak-ng and a capture device of the test's
// own (a sine arriving in real time through ALSA): the buttons are clicked as a user clicks
// them, and what the page hands its caller is checked against the files.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <portaudio.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxaudiorecordingoptionsdlg.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "platform/tts/kxtts.h"
#include "media/kxaudiorecorder.h"
#include "media/kxdevicemanager.h"
#include "media/kxmedia.h"
#include "media/kxmediaplayer.h"
#include "model/resources/kxresourceitem.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/document/doctestutil.h"
#include "tests/media/alsatestdevice.h"
#include "tests/media/mediatestutil.h"

namespace fs = std::filesystem;

namespace {

// Created and deleted by AudioEnvironment; null outside its SetUp and TearDown.
mediatest::AlsaTestDevices* g_devices = nullptr;

// Gives the whole run a capture device of its own and starts the media library on it. The device's
// configuration must be in the environment before KXMedia_Initialize, and the device must outlive
// the library, so TearDown goes in the opposite order.
class AudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A logged error would wait in a message box for a click nobody makes.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        g_devices = new mediatest::AlsaTestDevices(440.0, 12000);
        setenv("ALSA_CONFIG_PATH", g_devices->ConfigPath().c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        // A fatal failure here makes GoogleTest skip the tests, which could not record anything
        // without the library.
        ASSERT_TRUE(KXMedia_Initialize());
    }
    void TearDown() override
    {
        // The library is closed first, as it may still hold streams on the device deleted next.
        KXMedia_UnInitialize();
        delete g_devices;
        g_devices = nullptr;
    }
};

// Registration order is set-up order, and tear-down is its reverse: the GUI exists before the log
// target is replaced and audio starts, and goes last.
const auto* const kGui = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);
const auto* const kAudio = testing::AddGlobalTestEnvironment(new AudioEnvironment);

// Cancels the progress once the converter's output exists: the speech is done by then and the
// conversion under way.
class CancellingUI : public kxtest::ScriptedUI
{
public:
    // Returning false asks the caller to cancel. The base class does not see that step; other
    // steps go to it, so its own cancelAtStep still works.
    bool StepTaskProgress(int value, const wxString& message) override
    {
        if (cancelWhenConverting && !KxFiles(folder, ".ogg").empty())
            return false;
        return ScriptedUI::StepTaskProgress(value, message);
    }
    // Lists the page's temporary files by their prefix; an empty extension accepts them all.
    // Searching backwards from position 0 can match only at the start, so "kx_1.ogg" is found and
    // "my_kx_1.ogg" is not. The order is whatever the file system gives, so callers compare with
    // one file or with none.
    static std::vector<fs::path> KxFiles(const fs::path& dir, const std::string& ext = std::string())
    {
        std::vector<fs::path> found;
        // With an error code a folder that cannot be read gives an empty list and no exception.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("kx_", 0) == 0 && (ext.empty() || entry.path().extension() == ext))
                found.push_back(entry.path());
        }
        return found;
    }

    // Must be set before a cancel while converting is asked for, since that is where the
    // converter's output is looked for.
    fs::path folder;
    bool cancelWhenConverting = false;
};

// Each test gets a project, a folder for temporary files, a scripted UI and a parent frame; Show
// then adds a dialog with one page. The pages run in the test's own thread, so effects of a click
// are seen only after yielding to the event loop, which is why the tests poll with YieldUntil.
class MediaPage : public canvastest::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The page's temporary files land here, where the test can count them.
        m_tmp = m_dir.Path() / "tmp";
        fs::create_directories(m_tmp);
        // Has to be set before a page creates its first temporary file.
        setenv("TMPDIR", m_tmp.c_str(), 1);
        m_ui = new CancellingUI;
        m_ui->folder = m_tmp;
        // The holder now owns the object; m_ui is a plain view of it and is valid until TearDown
        // installs another UI.
        kxSetDocumentUI(std::unique_ptr<KXDocumentUI>(m_ui));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Media", wxPoint(40, 40), wxSize(300, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        // Null when no dialog was shown, or when a test that shows several has destroyed the last
        // one itself.
        if (m_dialog) {
            m_dialog->Reset();
            m_dialog->Destroy();
        }
        m_frame->Destroy();
        // Destroy is deferred for top-level windows, so the loop has to run once more while the UI
        // and the project are still there.
        kxtest::YieldFor(50);
        kxSetDocumentUI(std::make_unique<KXDocumentUI>());
        KXTextToSpeech::Shutdown();
        // The variable belongs to the process and would otherwise still name this test's folder
        // when the next fixture is set up.
        unsetenv("TMPDIR");
        ProjectFixture::TearDown();
    }
    // The dialog with the one page, shown without a modal loop so the test drives it.
    CKXMediaPanel& Show(bool video)
    {
        // Overwrites the pointer, so a test that calls Show again must destroy the earlier dialog
        // first.
        m_dialog = new CKXPropertiesDialog(m_frame, wxID_ANY, video ? "Properties" : "Audio");
        CKXMediaPanel* page = video ? m_dialog->CreateVideoPage() : m_dialog->CreateAudioPage();
        m_dialog->Layout();
        m_dialog->Fit();
        m_dialog->Move(wxPoint(60, 60));
        m_dialog->Activate();
        m_dialog->SetTarget(&m_doc);
        m_dialog->Show();
        // An ASSERT cannot be used in a function that returns a value, so a page that never
        // appears is noted and the test goes on.
        EXPECT_TRUE(kxtest::YieldUntil([&] { return page->m_name->IsShownOnScreen(); }, 10000));
        return *page;
    }
    // Presses the real mouse button in the middle of the window: one at x 100 that is 40 wide is
    // clicked at x 120. Unlike a made-up wx event, this has no effect on a disabled or covered
    // control. Callers wait for the effect themselves.
    static bool Click(wxWindow* window)
    {
        kxtest::YieldUntil([&] { return window->IsShownOnScreen(); }, 5000);
        const wxRect at = window->GetScreenRect();
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x + at.width / 2),
                                          std::to_string(at.y + at.height / 2), "click", "1"});
    }
    // Runs the given arguments to produce a file in the test's folder. The path is returned even
    // if that fails, so the failure shows up here by name first.
    fs::path Make(const std::string& name, const std::vector<std::string>& args) const
    {
        const fs::path out = m_dir.Path() / name;
        EXPECT_TRUE(mediatest::MakeMedia(args, out)) << name;
        return out;
    }
    CKXConfigsTableMan& Settings() { return *m_project.GetConfigsTable(); }
    std::vector<wxString> Messages() const { return m_ui->Texts(); }

    fs::path m_tmp;
    CancellingUI* m_ui = nullptr;
    wxFrame* m_frame = nullptr;
    // Set by Show. Whoever destroys the dialog early must also null this, or TearDown would
    // destroy it a second time.
    CKXPropertiesDialog* m_dialog = nullptr;
};

TEST_F(MediaPage, ANewPageShowsZerosAndOffersNothingToPlay)
{
    CKXMediaPanel& page = Show(false);
    // Buttons get their enabled state from update events, so these are sent before looking at
    // them.
    page.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(page.m_position->GetLabel(), "00:00:00");
    EXPECT_EQ(page.m_duration->GetLabel(), "00:00:00");
    EXPECT_EQ(page.m_recordedTime->GetLabel(), "00:00:00");
    EXPECT_TRUE(page.m_name->GetValue().empty());
    for (wxWindow* off : std::initializer_list<wxWindow*>{page.m_play, page.m_stop, page.m_seek, page.m_remove})
        EXPECT_FALSE(off->IsEnabled()) << off->GetToolTipText();
    // The device list shows the test's capture device, as the mixer records from it.
    ASSERT_FALSE(page.GetInputDevices().empty());
    EXPECT_TRUE(page.m_inputDevice->IsEnabled());
    const int selected = page.m_inputDevice->GetSelection();
    ASSERT_GE(selected, 0);
    // An entry's place in the list control is its index in GetInputDevices, so the selection can
    // be used directly on that vector.
    EXPECT_EQ(page.GetInputDevices()[size_t(selected)].deviceIndex, KXAudioMixer::Get(true)->GetInputDevice());
    // Without a source there is nothing to hand over, and the caller gets null, not an empty item.
    EXPECT_EQ(page.CreateResourceItemInfo(), nullptr);
}

TEST_F(MediaPage, AnImportedFileBecomesANewRecordAndARefusedOneKeepsTheSource)
{
    // The tone has no picture and the clip, through -an, has no sound, so each serves as the
    // accepted file of one page and the refused file of the other.
    const fs::path tone = Make("tone.ogg", {"-f", "lavfi", "-i", "sine=d=3", "-c:a", "libvorbis"});
    const fs::path clip = Make("clip.mp4", {"-f", "lavfi", "-i", "testsrc=d=1:s=64x48:r=10", "-an"});
    const fs::path junk = m_dir.Path() / "junk.ogg";
    // The name has an accepted extension, so the refusal has to come from the content. The
    // temporary stream is closed at the end of the statement.
    std::ofstream(junk) << "no media here";

    struct Case
    {
        bool video;
        fs::path accepted;
        int type;
        fs::path refused;
        const char* refusal;
        const char* duration;
    };
    const Case cases[] = {
        {false, tone, kxRESOURCE_AUDIO, clip, "File does not contain audio data", "00:00:03"},
        {true, clip, kxRESOURCE_VIDEO, tone, "File does not contain video data", "00:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video ? "video page" : "audio page");
        CKXMediaPanel& page = Show(c.video);
        ASSERT_TRUE(page.ImportFile(wxString::FromUTF8(c.accepted.string())));
        // The suggested name is the file name without its extension: "tone" for tone.ogg.
        EXPECT_EQ(page.m_name->GetValue(), wxString::FromUTF8(c.accepted.stem().string()));
        EXPECT_TRUE(page.m_name->IsEnabled());
        EXPECT_EQ(page.m_duration->GetLabel(), c.duration);
        // ChangeValue sends no text event, so the new name reaches the item only if the page reads
        // the control when it builds the item.
        page.m_name->ChangeValue("Renamed");

        m_ui->messages.clear();
        EXPECT_FALSE(page.ImportFile(wxString::FromUTF8(c.refused.string())));
        EXPECT_FALSE(page.ImportFile(wxString::FromUTF8(junk.string())));
        // One message for each refused file, in order: the first is real media of the wrong kind,
        // the second is no media at all.
        EXPECT_EQ(Messages(), (std::vector<wxString>{c.refusal, "File format not supported!"}));
        // Guards the index on the next line.
        ASSERT_EQ(m_ui->messages.size(), 2u);
        EXPECT_EQ(m_ui->messages[0].caption, "Pellora");
        // The refused files changed nothing.
        EXPECT_EQ(page.GetSourceKind(), CKXMediaPanel::kSourceFile);
        EXPECT_EQ(page.GetSourceFileName(), wxString::FromUTF8(c.accepted.string()));

        // An item built from a file is new and belongs to the caller, so it is put in a smart
        // pointer.
        std::unique_ptr<CKXResourceItemInfo> item(page.CreateResourceItemInfo());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetId(), 0);
        EXPECT_EQ(item->GetType(), c.type);
        EXPECT_EQ(item->GetSubType(), 0x7FFF);
        EXPECT_EQ(item->GetName(), "Renamed");
        EXPECT_EQ(item->GetFormat(), c.video ? "mp4" : "ogg");
        // The tolerance allows for codecs that work in whole packets or frames, so the length need
        // not be exactly 3000 or 1000 ms.
        EXPECT_NEAR(double(item->GetDuration()), c.video ? 1000.0 : 3000.0, 50.0);
        if (c.video) {
            EXPECT_EQ(item->GetSize(), wxSize(64, 48));
        }

        // A library or project item is handed back as it is; after a reset there is none.
        CKXResourceItemInfo library(kxRESOURCE_AUDIO, 0x7FFF);
        library.SetName("From the library");
        page.SetResource(&library);
        EXPECT_EQ(page.m_name->GetValue(), "From the library");
        // An existing item cannot be renamed from the page, unlike an imported file.
        EXPECT_FALSE(page.m_name->IsEnabled());
        EXPECT_EQ(page.CreateResourceItemInfo(), &library);
        page.Reset();
        EXPECT_EQ(page.CreateResourceItemInfo(), nullptr);
        // After a reset the label is empty, whereas a new page shows "00:00:00".
        EXPECT_TRUE(page.m_duration->GetLabel().empty());
        EXPECT_FALSE(page.m_name->IsEnabled());
        // The next round calls Show again, and TearDown must not find a dialog that is already
        // destroyed.
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}

TEST_F(MediaPage, GenerateMakesVorbisSpeechNamedAfterTheProjectCounter)
{
    CKXMediaPanel& page = Show(false);
    page.SetSpeechText("Hello");
    ASSERT_TRUE(Click(page.m_generate));
    // Synthesis and conversion run after the click, so the limit is generous; the wait ends as
    // soon as the source is there.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page.GetSourceKind() == CKXMediaPanel::kSourceMade; }, 60000));
    EXPECT_EQ(page.m_name->GetValue(), "Text2Speech_0001");
    // The counter holds the last number used: 0 before, 1 after this speech, which gives the
    // suffix 0001.
    EXPECT_EQ(Settings().GetLong("audio.tts.index", 0), 1);
    const fs::path made(page.GetSourceFileName().utf8_string());
    EXPECT_EQ(made.parent_path(), m_tmp);
    EXPECT_EQ(made.extension(), ".ogg");
    // Masking with all permission bits makes this an exact match: mode 0600 passes, 0644 does not,
    // so other users cannot read the speech.
    EXPECT_EQ((fs::status(made).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
    const auto streams = mediatest::ProbeStreams(made);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "vorbis");
    // Only the spoken file is left; the wave it was made from is gone.
    EXPECT_EQ(CancellingUI::KxFiles(m_tmp), std::vector<fs::path>{made});

    std::unique_ptr<CKXResourceItemInfo> item(page.CreateResourceItemInfo());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), "Text2Speech_0001");
    EXPECT_GT(item->GetDuration(), 200);
    // The spoken text travels with the item in its hint.
    EXPECT_EQ(item->GetHint()["tts_data"]["text"].AsString(), "Hello");
    // The duration reads in whole seconds on the clock, like the position beside the slider.
    const int ms = static_cast<int>(item->GetDuration());
    // The expected label below fills in only the seconds, so it holds for less than a minute.
    // Division truncates: 1999 ms reads "00:00:01".
    ASSERT_LT(ms, 60000);
    EXPECT_EQ(page.m_duration->GetLabel(), wxString::Format("00:00:%02d", ms / 1000));

    // The next speech counts on; dropping the source deletes its file.
    ASSERT_TRUE(Click(page.m_generate));
    // Waits for the name, because the source kind is already kSourceMade from the first speech and
    // would end the wait at once.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page.m_name->GetValue() == "Text2Speech_0002"; }, 60000));
    page.Reset();
    EXPECT_TRUE(CancellingUI::KxFiles(m_tmp).empty());
}

TEST_F(MediaPage, ACancelledSpeechLeavesNoFileAndNoSource)
{
    // Long enough to be cancelled partway: "word0 word1 ... word9 word0" and so on, 200 words.
    wxString words;
    for (int i = 0; i < 200; ++i)
        words << "word" << (i % 10) << " ";
    // Covers both stages, which leave different files behind: the wave while speaking, and also
    // the converter's output while converting.
    for (const bool whileConverting : {false, true}) {
        SCOPED_TRACE(whileConverting ? "while converting" : "while speaking");
        CKXMediaPanel& page = Show(false);
        page.SetSpeechText(words);
        m_ui->steps.clear();
        // The two ways to cancel exclude each other: step 2 stops the speech early, while -1 turns
        // that off and leaves the decision to the check for an .ogg file.
        m_ui->cancelAtStep = whileConverting ? -1 : 2;
        m_ui->cancelWhenConverting = whileConverting;
        // Called directly and not clicked, so it has returned, with its clean-up done, before the
        // checks.
        page.GenerateSpeech();
        EXPECT_EQ(page.GetSourceKind(), CKXMediaPanel::kSourceNone);
        EXPECT_TRUE(CancellingUI::KxFiles(m_tmp).empty());
        // A number is used up only by a speech that was completed.
        EXPECT_EQ(Settings().GetLong("audio.tts.index", 0), 0);
        // Cancelling is the user's wish and is not reported as an error.
        EXPECT_TRUE(m_ui->messages.empty());
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}

TEST_F(MediaPage, RecordingsAreNumberedOnAndAPauseIsNotCounted)
{
    // The last number used is 6, so the recordings below must be 007 and 008.
    Settings().SetLong("audio.record.index", 6);
    CKXMediaPanel& page = Show(false);
    CKXAudioRecorder& recorder = page.GetRecorder();
    // Makes a predicate for YieldUntil. The wanted state is captured by value because the
    // predicate outlives the call that made it; the recorder belongs to the page, which stays.
    const auto inState = [&](int wanted) { return [&recorder, wanted] { return recorder.GetState() == wanted; }; };
    const auto state = [&](int wanted) { return kxtest::YieldUntil(inState(wanted), 10000); };

    // The recorder starts, pauses, resumes and stops somewhere between the test's click and
    // its seeing the new state, which on a busy machine may be long after: the time it ran
    // lies between the spans seen from inside those windows and from outside them.
    using Clock = std::chrono::steady_clock;
    // For start, pause, resume and stop, in this order: the time just before the click and the
    // time its effect was seen. The real change lies between the two.
    Clock::time_point asked[4], seen[4];
    // Both times are taken even when the click or the wait fails, and the result tells the caller
    // which step it was.
    const auto step = [&](int at, wxWindow* button, const std::function<bool()>& done) {
        asked[at] = Clock::now();
        const bool ok = Click(button) && kxtest::YieldUntil(done, 10000);
        seen[at] = Clock::now();
        return ok;
    };
    ASSERT_TRUE(step(0, page.m_record, inState(CKXAudioRecorder::kRecording))) << recorder.GetState();
    kxtest::YieldFor(1000);
    // The same button starts, pauses and resumes. Its tooltip names what the next click does, so
    // it reads "Record" while paused and "Pause" while recording.
    ASSERT_TRUE(step(1, page.m_record, inState(CKXAudioRecorder::kPaused)));
    EXPECT_EQ(page.m_record->GetToolTipText(), "Record");
    // Much longer than the recorded parts, so counting the pause by mistake would go far beyond
    // the upper bound.
    kxtest::YieldFor(10000);
    ASSERT_TRUE(step(2, page.m_record, inState(CKXAudioRecorder::kRecording)));
    EXPECT_EQ(page.m_record->GetToolTipText(), "Pause");
    kxtest::YieldFor(1000);
    // Has the stop button's enabled state brought up to date before it is clicked.
    page.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(step(3, page.m_stopRecording, [&] { return page.GetSourceKind() == CKXMediaPanel::kSourceMade; }));
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // The inner windows give the lower bound, the outer ones the upper. With clicks at 0, 1100,
    // 11200 and 12300 ms, each seen 100 ms later, least is 1000 + 1000 = 2000 and most is 1200 +
    // 1200 = 2400. The pause is in neither.
    const double least = ms((asked[1] - seen[0]) + (asked[3] - seen[2]));
    const double most = ms((seen[1] - asked[0]) + (seen[3] - asked[2]));

    EXPECT_EQ(page.m_name->GetValue(), "Recording_007");
    EXPECT_EQ(Settings().GetLong("audio.record.index", 0), 7);
    // The ten paused seconds count neither in the shown time nor in the file (whose length
    // goes by the device's buffers).
    EXPECT_GE(double(page.GetRecordedTime()), least - 20.0);
    EXPECT_LE(double(page.GetRecordedTime()), most + 20.0);
    const fs::path first(page.GetSourceFileName().utf8_string());
    auto format = mediatest::ProbeFormat(first);
    // ffprobe gives seconds as text, so "2.1" becomes 2100 ms. A missing entry becomes 0 and fails
    // the lower bound.
    const double fileMs = std::atof(format["duration"].c_str()) * 1000.0;
    EXPECT_GE(fileMs, least - 500.0);
    EXPECT_LE(fileMs, most + 500.0);
    // The text after the check is evaluated only on failure, when the list is not empty, so
    // front() is valid there.
    EXPECT_TRUE(m_ui->messages.empty()) << m_ui->messages.front().text;

    ASSERT_TRUE(Click(page.m_record));
    ASSERT_TRUE(state(CKXAudioRecorder::kRecording));
    kxtest::YieldFor(500);
    page.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(Click(page.m_stopRecording));
    // The first recording already made the source kind kSourceMade, so the new name is what marks
    // the end.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page.m_name->GetValue() == "Recording_008"; }, 10000));
    EXPECT_EQ(Settings().GetLong("audio.record.index", 0), 8);
    // The first recording's file went with the new recording.
    EXPECT_FALSE(fs::exists(first));
}

TEST_F(MediaPage, HalfTheSliderSeeksToHalfTheMedia)
{
    const fs::path minute = Make("minute.ogg", {"-f", "lavfi", "-i", "sine=d=60:sample_rate=8000", "-c:a", "libvorbis"});
    CKXMediaPanel& page = Show(false);
    ASSERT_TRUE(page.ImportFile(wxString::FromUTF8(minute.string())));
    page.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // The player is started and then paused, so it has the file open and its position does not run
    // on while it is compared.
    ASSERT_TRUE(Click(page.m_play));
    CKXMediaPlayer& player = page.GetPlayer();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return player.GetState() == CKXMediaPlayer::kPlaying; }, 10000));
    ASSERT_TRUE(Click(page.m_play));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return player.GetState() == CKXMediaPlayer::kPaused; }, 10000));

    // SetValue moves the slider without sending an event, so the one a user's drag would end with
    // is built by hand.
    page.m_seek->SetValue(5000);
    wxScrollEvent changed(wxEVT_SCROLL_CHANGED, page.m_seek->GetId(), 5000);
    changed.SetEventObject(page.m_seek);
    page.m_seek->GetEventHandler()->ProcessEvent(changed);
    // 5000 stands for half of the 60-second file, so the player should be at 30000 ms.
    EXPECT_NEAR(player.GetPosition(), 30000.0, 100.0);

    page.StopPlayback();
    // The slider goes back through the event loop, so its return is waited for.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page.m_seek->GetValue() == 0; }, 5000));
    EXPECT_EQ(page.m_position->GetLabel(), "00:00:00");
}

// The dialog shown modally as its command shows it; the script looks at it from inside.
TEST_F(MediaPage, RecordingOptionsListTheDefaultHostAPIAndIgnoreEscape)
{
    // The dialog is expected to list the devices of this one host API, while the device manager
    // lists those of all of them; the loop counts how many should remain.
    const int hostApi = Pa_GetDefaultHostApi();
    size_t expected = 0;
    for (const KXAudioDevice& device : KXAudioDeviceMan::Get().GetInputDevices())
        expected += device.hostApiIndex == hostApi ? 1 : 0;
    // With no device to expect, the comparisons below could pass on an empty list.
    ASSERT_GT(expected, 0u);

    CKXAudioRecordingOptionsDlg dialog(m_frame, wxID_ANY, "Recording Options");
    std::vector<KXAudioDevice> listed;
    int selected = -1;
    bool stayed = false;
    wxRect shown;
    std::map<std::string, wxRect> places;
    // Until the key has been sent, now minus this value is far below zero, so the second step
    // cannot start early.
    std::chrono::steady_clock::time_point escaped = std::chrono::steady_clock::time_point::max();
    kxtest::UiScript script;
    // ShowModal blocks, so the steps are queued here and run from inside its event loop. The first
    // waits until the dialog is modal and has settled.
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* { return dialog.IsModal() ? &dialog : nullptr; }, 3),
                [&](kxtest::UiScript& s) {
                    // Everything is copied out while the dialog is open, because the checks run
                    // after ShowModal has returned.
                    listed = dialog.GetInputDevices();
                    selected = dialog.m_deviceChoice->GetSelection();
                    shown = dialog.GetScreenRect();
                    places["choice"] = dialog.m_deviceChoice->GetScreenRect();
                    places["volume"] = dialog.m_volumeButton->GetScreenRect();
                    places["volumeLabel"] = dialog.m_volumeLabel->GetScreenRect();
                    places["calibrate"] = dialog.m_calibrateButton->GetScreenRect();
                    places["close"] = dialog.m_okButton->GetScreenRect();
                    // The picture of the dialog, kept beside the test for a look.
                    wxScreenDC screen;
                    wxBitmap picture(shown.width, shown.height);
                    {
                        // The inner block ends the memory DC's hold on the bitmap, which has to be
                        // released before the picture is saved.
                        wxMemoryDC memory(picture);
                        memory.Blit(0, 0, shown.width, shown.height, &screen, shown.x, shown.y);
                    }
                    picture.SaveFile("recording-options.png", wxBITMAP_TYPE_PNG);
                    s.Xdotool({"key", "Escape"});
                    escaped = std::chrono::steady_clock::now();
                });
    // A second for the key to have done what it would.
    script.Then([&] { return std::chrono::steady_clock::now() - escaped > std::chrono::seconds(1); },
                [&](kxtest::UiScript& s) {
                    // Noted before the click on "Close", which ends the modal loop and would hide
                    // whether Escape had done so.
                    stayed = dialog.IsModal() && dialog.IsShown();
                    s.Click(dialog.m_okButton);
                });
    dialog.ShowModal();
    // If the script did not run to its end, the copied values are not filled in and checking them
    // would mean nothing.
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(stayed);

    EXPECT_EQ(listed.size(), expected);
    for (const KXAudioDevice& device : listed)
        EXPECT_EQ(device.hostApiIndex, hostApi);
    ASSERT_GE(selected, 0);
    // The preselected entry is the device the mixer is set to, looked up by its place in the list.
    EXPECT_EQ(listed[size_t(selected)].deviceIndex, KXAudioMixer::Get(true)->GetInputDevice());
    EXPECT_EQ(dialog.m_okButton->GetLabel(), "Close");
    EXPECT_EQ(dialog.m_deviceChoice->GetCount(), expected);

    // The layout: the device row above the volume row, the volume button left and
    // "Calibrate Input..." right in its row, "Close" below both at the right.
    EXPECT_GE(shown.width, 380);
    EXPECT_GE(shown.height, 180);
    EXPECT_LT(places["choice"].GetBottom(), places["volume"].GetTop());
    EXPECT_LT(places["volume"].GetRight(), places["calibrate"].GetLeft());
    // The right edges may differ by up to 6 pixels, which still counts as aligned.
    EXPECT_LE(std::abs(places["calibrate"].GetRight() - places["choice"].GetRight()), 6);
    EXPECT_LT(places["volumeLabel"].GetRight(), places["volume"].GetLeft());
    EXPECT_LT(places["calibrate"].GetBottom(), places["close"].GetTop());
    // The left edge lies beyond the middle of the dialog, so the whole button is in the right
    // half.
    EXPECT_GT(places["close"].GetLeft(), shown.x + shown.width / 2);
}

} // namespace
