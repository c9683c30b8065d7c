// A machine without a capture device (only the null device to play to): the recording
// controls of the Audio page and of the recording options dialog are off, recording says
// why, and speech and imports work as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxaudiorecordingoptionsdlg.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "document/kxdocumentui.h"
#include "platform/tts/kxtts.h"
#include "media/kxdevicemanager.h"
#include "media/kxmedia.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/document/doctestutil.h"

namespace fs = std::filesystem;

namespace {

class NoCaptureEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::ofstream(m_dir / "playback-only.conf") << "pcm.!default { type asym playback.pcm { type null } }\n";
        setenv("ALSA_CONFIG_PATH", (m_dir / "playback-only.conf").c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        KXMedia_Initialize();
    }
    void TearDown() override { KXMedia_UnInitialize(); }

private:
    kxtest::TempDir m_dir;
};

const auto* const kGui = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);
const auto* const kAudio = testing::AddGlobalTestEnvironment(new NoCaptureEnvironment);

class MediaPageWithoutDevice : public canvastest::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        m_ui = new kxtest::ScriptedUI;
        kxSetDocumentUI(std::unique_ptr<KXDocumentUI>(m_ui));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Media", wxPoint(40, 40), wxSize(300, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        kxtest::YieldFor(50);
        kxSetDocumentUI(std::make_unique<KXDocumentUI>());
        KXTextToSpeech::Shutdown();
        ProjectFixture::TearDown();
    }

    kxtest::ScriptedUI* m_ui = nullptr;
    wxFrame* m_frame = nullptr;
};

TEST_F(MediaPageWithoutDevice, RecordingIsOffWithItsMessageAndSpeechStillWorks)
{
    ASSERT_TRUE(KXAudioDeviceMan::Get().GetInputDevices().empty());
    auto* dialog = new CKXPropertiesDialog(m_frame, wxID_ANY, "Audio");
    CKXMediaPanel* page = dialog->CreateAudioPage();
    dialog->Layout();
    dialog->Fit();
    dialog->Activate();
    dialog->SetTarget(&m_doc);
    dialog->Show();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->m_record->IsShownOnScreen(); }, 10000));
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // The list says why it holds no device, and takes no choice.
    ASSERT_EQ(page->m_inputDevice->GetCount(), 1u);
    EXPECT_EQ(page->m_inputDevice->GetString(0), "No sound card found");
    EXPECT_FALSE(page->m_inputDevice->IsEnabled());
    EXPECT_FALSE(page->m_calibrate->IsEnabled());
    EXPECT_TRUE(page->m_generate->IsEnabled());

    const wxRect record = page->m_record->GetScreenRect();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(record.x + record.width / 2),
                                           std::to_string(record.y + record.height / 2), "click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_ui->messages.empty(); }, 5000));
    EXPECT_EQ(m_ui->messages[0].text, "Could not find audio input device");
    EXPECT_TRUE(m_ui->messages[0].caption.empty());
    EXPECT_EQ(page->GetSourceKind(), CKXMediaPanel::kSourceNone);

    page->SetSpeechText("Hello");
    page->GenerateSpeech();
    EXPECT_EQ(page->GetSourceKind(), CKXMediaPanel::kSourceMade);
    EXPECT_EQ(page->m_name->GetValue(), "Text2Speech_0001");
    dialog->Reset();
    dialog->Destroy();

    CKXAudioRecordingOptionsDlg options(m_frame, wxID_ANY, "Recording Options");
    options.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_EQ(options.m_deviceChoice->GetCount(), 1u);
    EXPECT_EQ(options.m_deviceChoice->GetString(0), "No sound card found");
    EXPECT_FALSE(options.m_deviceChoice->IsEnabled());
    EXPECT_FALSE(options.m_calibrateButton->IsEnabled());
}

} // namespace
