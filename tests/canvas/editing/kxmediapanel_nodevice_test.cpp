// A machine without a capture device (only the null device to play to): the recording
// controls of the Audio page and of the recording options dialog are off, recording says
// why, and speech and imports work as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxaudiorecordingoptionsdlg.h"
#include "canvas/editing/kxmediapanel.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "document/kxdocumentui.h"
#include "platform/tts/kxtts.h"
#include "media/kxdevicemanager.h"
#include "media/kxmedia.h"
#include "platform/mixer/kxmixer.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/document/doctestutil.h"

namespace fs = std::filesystem;

namespace {

// Sets up audio for the whole run with a default ALSA device that has a playback half and no
// capture half, so the panel, the dialog and the mixer below find no input. ALSA takes its
// configuration from the environment, so the file and both variables must be in place before
// KXMedia_Initialize.
class NoCaptureEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is published. An asym device joins separate playback and
        // capture halves; with capture left out, opening the default for input fails.
        std::ofstream(m_dir / "playback-only.conf") << "pcm.!default { type asym playback.pcm { type null } }\n";
        setenv("ALSA_CONFIG_PATH", (m_dir / "playback-only.conf").c_str(), 1);
        // Keeps the JACK client library from launching a server when it is probed for devices.
        setenv("JACK_NO_START_SERVER", "1", 1);
        KXMedia_Initialize();
    }
    void TearDown() override { KXMedia_UnInitialize(); }

private:
    // A member and not a local of SetUp, because the configuration file has to stay on disk while
    // the media library is in use.
    kxtest::TempDir m_dir;
};

// These initialisers run before main, and the constants exist just to force the registration.
// GoogleTest owns both objects, sets them up in this order and tears them down in reverse, so the
// GUI is there before audio starts and until audio has closed.
const auto* const kGui = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);
const auto* const kAudio = testing::AddGlobalTestEnvironment(new NoCaptureEnvironment);

class MediaPageWithoutDevice : public canvastest::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Ownership passes to the document UI holder on the next line; the raw pointer is kept to
        // read the collected messages.
        m_ui = new kxtest::ScriptedUI;
        kxSetDocumentUI(std::unique_ptr<KXDocumentUI>(m_ui));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Media", wxPoint(40, 40), wxSize(300, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred to the event loop. The short yield lets that
        // happen while the scripted UI and the project still exist.
        m_frame->Destroy();
        kxtest::YieldFor(50);
        // From here on m_ui must not be used, since its owner has been given another object.
        kxSetDocumentUI(std::make_unique<KXDocumentUI>());
        KXTextToSpeech::Shutdown();
        ProjectFixture::TearDown();
    }

    kxtest::ScriptedUI* m_ui = nullptr;
    wxFrame* m_frame = nullptr;
};

TEST_F(MediaPageWithoutDevice, RecordingIsOffWithItsMessageAndSpeechStillWorks)
{
    // With a capture device present the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(KXAudioDeviceMan::Get().GetInputDevices().empty());
    auto* dialog = new CKXPropertiesDialog(m_frame, wxID_ANY, "Audio");
    CKXMediaPanel* page = dialog->CreateAudioPage();
    dialog->Layout();
    dialog->Fit();
    dialog->Activate();
    dialog->SetTarget(&m_doc);
    dialog->Show();
    // If this fails the test returns early, and the dialog goes with its parent frame in TearDown.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->m_record->IsShownOnScreen(); }, 10000));
    // Enabled states are set by update events that normally come at idle time; sending them now
    // makes the checks independent of timing.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // The list says why it holds no device, and takes no choice.
    ASSERT_EQ(page->m_inputDevice->GetCount(), 1u);
    EXPECT_EQ(page->m_inputDevice->GetString(0), "No sound card found");
    EXPECT_FALSE(page->m_inputDevice->IsEnabled());
    EXPECT_FALSE(page->m_calibrate->IsEnabled());
    EXPECT_TRUE(page->m_generate->IsEnabled());

    // The record button has to accept this click, because the click is what brings up the
    // explanation. A real pointer is moved to the middle of the button in screen coordinates.
    const wxRect record = page->m_record->GetScreenRect();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(record.x + record.width / 2),
                                           std::to_string(record.y + record.height / 2), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_ui->messages.empty(); }, 5000));
    EXPECT_EQ(m_ui->messages[0].text, "Could not find audio input device");
    EXPECT_TRUE(m_ui->messages[0].caption.empty());
    // A recording that could not start must not leave a source behind.
    EXPECT_EQ(page->GetSourceKind(), CKXMediaPanel::kSourceNone);

    page->SetSpeechText("Hello");
    // Returns with the speech finished, so the results are checked without waiting. The project's
    // counter starts at 0, hence the number 0001.
    page->GenerateSpeech();
    EXPECT_EQ(page->GetSourceKind(), CKXMediaPanel::kSourceMade);
    EXPECT_EQ(page->m_name->GetValue(), "Text2Speech_0001");
    dialog->Reset();
    dialog->Destroy();

    // Lives on the stack, so it is gone before TearDown destroys its parent frame.
    CKXAudioRecordingOptionsDlg options(m_frame, wxID_ANY, "Recording Options");
    options.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_EQ(options.m_deviceChoice->GetCount(), 1u);
    EXPECT_EQ(options.m_deviceChoice->GetString(0), "No sound card found");
    EXPECT_FALSE(options.m_deviceChoice->IsEnabled());
    EXPECT_FALSE(options.m_calibrateButton->IsEnabled());
}

// The layout class alone, as the dialog's logic class builds on it: each control's events reach
// the handler made for them, and no other.
class RecordingOptionsLayout : public CKXAudioRecordingOptionsDlgUI
{
public:
    using CKXAudioRecordingOptionsDlgUI::CKXAudioRecordingOptionsDlgUI;
    // Entries are kept in order of arrival, so one comparison finds a missing, extra or misrouted
    // call.
    std::vector<std::string> calls;

protected:
    void OnInputDeviceChoice(wxCommandEvent&) override { calls.push_back("device chosen"); }
    void OnUpdateInputDevice(wxUpdateUIEvent&) override { calls.push_back("device shown"); }
    void OnInputVolume(wxCommandEvent&) override { calls.push_back("volume"); }
    void OnCalibrateInput(wxCommandEvent&) override { calls.push_back("calibrate"); }
    void OnUpdateCalibrateInput(wxUpdateUIEvent&) override { calls.push_back("calibrate shown"); }
};

TEST_F(MediaPageWithoutDevice, TheRecordingOptionsLayoutSendsEachControlsEventsToItsOwnHandler)
{
    RecordingOptionsLayout layout(m_frame, wxID_ANY, "Recording Options");
    EXPECT_EQ(layout.GetMinSize(), wxSize(380, 180));
    // wxDialog itself ends a modal dialog on a button with this id, so the layout needs no handler
    // for it.
    EXPECT_EQ(layout.m_okButton->GetId(), wxID_OK);
    // The rvalue reference lets one helper take temporaries of both event classes. Id and source
    // object are filled in as a real control would, because handlers are matched by them.
    // ProcessEvent is synchronous and no event loop runs before the comparison, so idle-time
    // updates cannot add entries.
    const auto send = [](wxWindow* control, wxEvent&& event) {
        event.SetEventObject(control);
        event.SetId(control->GetId());
        control->GetEventHandler()->ProcessEvent(event);
    };
    send(layout.m_deviceChoice, wxCommandEvent(wxEVT_CHOICE));
    send(layout.m_deviceChoice, wxUpdateUIEvent());
    send(layout.m_volumeButton, wxCommandEvent(wxEVT_BUTTON));
    send(layout.m_calibrateButton, wxCommandEvent(wxEVT_BUTTON));
    send(layout.m_calibrateButton, wxUpdateUIEvent());
    EXPECT_EQ(layout.calls, (std::vector<std::string>{"device chosen", "device shown", "volume", "calibrate",
                                                      "calibrate shown"}));
}

// A card with three recording sources, which this machine does not have: choosing one of
// them in the device list routes it and leaves the card's other sources as they were.
class ThreeSourceCard : public KXMixerControl
{
public:
    float GetOutputVolume() override { return 0.5f; }
    bool SetOutputVolume(float) override { return true; }
    float GetInputVolume() override { return 0.5f; }
    bool SetInputVolume(float) override { return true; }
    int GetInputSourceCount() override { return 3; }
    std::string GetInputSourceName(int) override { return "Line"; }
    int GetInputSourceKind(int) override { return kxSourceLine; }
    // Notes the request for the test to read and touches no hardware. The changed pointer may be
    // null.
    int SelectInputSource(int index, bool exclusive, bool* changed) override
    {
        if (changed)
            *changed = true;
        selected = index;
        exclusiveAsked = exclusive;
        return 1;
    }
    // No source has index -1, so this value means that nothing was selected yet.
    int selected = -1;
    // False is also the state before any call, so the check on this flag counts only together with
    // the one on the selected index.
    bool exclusiveAsked = false;
};

TEST(InputDeviceChoice, ChoosingASourceLeavesTheOtherSourcesOn)
{
    KXAudioMixer* mixer = KXAudioMixer::Get(true);
    ASSERT_NE(mixer, nullptr);
    auto control = std::make_unique<ThreeSourceCard>();
    // The mixer takes ownership on the next line; this pointer stays valid until
    // SetControl(nullptr) at the end.
    ThreeSourceCard* card = control.get();
    mixer->SetControl(std::move(control));
    // Entries of the device the mixer is open on, so choosing one does not reopen it.
    std::vector<KXAudioDevice> devices(3);
    for (int i = 0; i < 3; ++i) {
        devices[size_t(i)].deviceIndex = mixer->GetInputDevice();
        devices[size_t(i)].sourceIndex = i;
        devices[size_t(i)].sourceCount = 3;
    }
    // Entry 2 carries source index 2, so both the card and the mixer should report 2.
    kxSelectInputDevice(devices, 2);
    EXPECT_EQ(card->selected, 2);
    EXPECT_FALSE(card->exclusiveAsked);
    EXPECT_EQ(mixer->GetInputSource(), 2);
    // Takes the test's card out of the mixer, which is not owned by this test. The checks above do
    // not return on failure, so this line is reached even when one fails.
    mixer->SetControl(nullptr);
}

} // namespace
