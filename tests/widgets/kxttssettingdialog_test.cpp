// The text-to-speech settings dialog over the real espeak-ng engine and a private settings
// store: which voice it selects, what OK stores and Cancel does not, the preview speaking to
// the test's ALSA null device, and the speech text made of HTML.
#include "widgets/kxttssettingdialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

using namespace std::chrono_literals;

namespace {

// Initialised at namespace scope so that the environment is registered before RUN_ALL_TESTS
// starts; googletest takes ownership of the object, so nothing here deletes it.
const auto* const kTtsEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

// The tests that must store nothing loop over this list, so a key missing from it goes unchecked
// there.
constexpr const char* kTtsKeys[] = {"tts.engine", "tts.voice", "tts.volume", "tts.speed", "tts.pitch"};

class TTSDialog : public testing::Test
{
protected:
    // A failed assertion here makes googletest skip the test body, but TearDown still runs.
    void SetUp() override { ASSERT_TRUE(KXConfig::Get()->InitConfigurations()); }
    void TearDown() override
    {
        // The speech object and the configuration outlive a single test unless they are dropped
        // here; speech ends first, while the configuration still exists.
        KXTextToSpeech::Shutdown();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    static CKXConfigsTableMan* Settings() { return KXConfig::Get()->GetConfigTable(); }
    // The fallback tells a key that was never written from one stored with an empty value. Numbers
    // are read back as text too, so a slider at 33 compares with "33".
    static wxString Stored(const char* key) { return Settings()->GetString(key, "<none>"); }

    // The stored settings show in the controls as soon as this returns, so a test has to write
    // them before calling it.
    std::unique_ptr<CKXTTSSettingDialog> Open()
    {
        auto dialog = std::make_unique<CKXTTSSettingDialog>(nullptr, wxID_ANY, "Text To Speech", wxDefaultPosition,
                                                            wxSize(357, 176), wxDEFAULT_DIALOG_STYLE);
        return dialog;
    }
    // Runs the dialog modally and presses the button once its loop runs.
    static int RunAndPress(CKXTTSSettingDialog& dialog, wxButton* button)
    {
        // The click is queued rather than sent at once, because the modal loop it has to end only
        // starts inside ShowModal. The result is the code that the button's handler ended the loop
        // with.
        dialog.CallAfter([button] {
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        });
        return dialog.ShowModal();
    }
    // The event is handled before this returns, so a test can check the effect on the next line
    // without running an event loop.
    static void Click(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    // The update-UI answer for a control: enabled or not.
    static bool Enabled(wxWindow* control)
    {
        // Asks the handlers directly instead of waiting for idle time. Both flags are needed: a
        // control for which no handler called Enable() counts as not enabled.
        wxUpdateUIEvent update(control->GetId());
        update.SetEventObject(control);
        control->ProcessWindowEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }
    // Searches depth first and returns the first button with exactly this label, or null when
    // there is none.
    static wxButton* ButtonLabelled(wxWindow* parent, const wxString& label)
    {
        for (wxWindow* child : parent->GetChildren()) {
            if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == label)
                return button;
            if (wxButton* inner = ButtonLabelled(child, label))
                return inner;
        }
        return nullptr;
    }

    kxtest::TempHome m_home;
};

TEST_F(TTSDialog, AStoredVoiceNoEngineOffersSelectsOneForTheUsersLanguage)
{
    Settings()->SetString("tts.voice", "Robot From Elsewhere");
    Settings()->SetLong("tts.volume", 70);
    Settings()->SetLong("tts.speed", 20);
    auto dialog = Open();
    wxChoice* voices = dialog->GetVoiceChoice();
    // Index 5 is read from this list further down, so the list has to be long enough.
    ASSERT_GT(voices->GetCount(), 10u);
    EXPECT_TRUE(voices->GetStringSelection().StartsWith("English")) << voices->GetStringSelection();
    EXPECT_EQ(dialog->GetVolumeSlider()->GetValue(), 70);
    EXPECT_EQ(dialog->GetSpeedSlider()->GetValue(), 20);
    EXPECT_EQ(dialog->GetPitchSlider()->GetValue(), 50) << "the default";
    EXPECT_FALSE(dialog->GetPitchSlider()->IsShown());

    // The language comes from the user's locale.
    for (const auto& [locale, voice] : {std::pair{"de_DE.UTF-8", "German"}, std::pair{"fr_FR.UTF-8", "French"}}) {
        // The locale only has to hold while the dialog is built, since that is when the voice is
        // picked; it is unset before the checks so that it can't leak into later ones. The unknown
        // voice name is still stored, which keeps the choice on the language path.
        setenv("LC_ALL", locale, 1);
        auto localised = Open();
        unsetenv("LC_ALL");
        EXPECT_TRUE(localised->GetVoiceChoice()->GetStringSelection().StartsWith(voice))
            << locale << ": " << localised->GetVoiceChoice()->GetStringSelection();
    }

    // A voice that exists is selected by its name.
    Settings()->SetString("tts.voice", voices->GetString(5));
    auto again = Open();
    EXPECT_EQ(again->GetVoiceChoice()->GetSelection(), 5);
}

TEST_F(TTSDialog, OkStoresEngineVoiceAndTheThreeSliders)
{
    // 64 differs from the default of 50, so finding it again after OK shows that the hidden slider
    // loaded the stored value and wrote it back.
    Settings()->SetLong("tts.pitch", 64);
    auto dialog = Open();
    wxChoice* voices = dialog->GetVoiceChoice();
    ASSERT_GT(voices->GetCount(), 3u);
    voices->SetSelection(3);
    dialog->GetSpeedSlider()->SetValue(33);
    dialog->GetVolumeSlider()->SetValue(77);
    ASSERT_EQ(RunAndPress(*dialog, dialog->GetOKButton()), wxID_OK);
    EXPECT_EQ(Stored("tts.engine"), "espeak-ng");
    EXPECT_EQ(Stored("tts.voice"), voices->GetString(3));
    EXPECT_EQ(Stored("tts.speed"), "33");
    EXPECT_EQ(Stored("tts.volume"), "77");
    EXPECT_EQ(Stored("tts.pitch"), "64") << "hidden, and still stored";

    // The first entry is stored by its name too.
    auto first = Open();
    first->GetVoiceChoice()->SetSelection(0);
    ASSERT_EQ(RunAndPress(*first, first->GetOKButton()), wxID_OK);
    EXPECT_EQ(Stored("tts.voice"), first->GetVoiceChoice()->GetString(0));
}

TEST_F(TTSDialog, ResetThenCancelStoresNothing)
{
    auto dialog = Open();
    // None of these equals its default, so each check after Reset sees a real change: speed 3 to
    // 45, volume 4 to 90, pitch 5 to 50.
    dialog->GetSpeedSlider()->SetValue(3);
    dialog->GetVolumeSlider()->SetValue(4);
    dialog->GetPitchSlider()->SetValue(5);
    Click(ButtonLabelled(dialog.get(), "Reset"));
    EXPECT_EQ(dialog->GetVolumeSlider()->GetValue(), 90);
    EXPECT_EQ(dialog->GetSpeedSlider()->GetValue(), 45);
    EXPECT_EQ(dialog->GetPitchSlider()->GetValue(), 50);
    auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    ASSERT_EQ(RunAndPress(*dialog, cancel), wxID_CANCEL);
    for (const char* key : kTtsKeys)
        EXPECT_EQ(Stored(key), "<none>") << key;
}

TEST_F(TTSDialog, APreviewSpeaksWithTheChosenSettingsAndStopsWhenTheDialogCloses)
{
    // Held by reference outside the dialog, so it can still be asked about speech after the dialog
    // is gone.
    wxTextToSpeech& tts = KXTextToSpeech::Instance();
    auto dialog = Open();
    wxButton* speak = ButtonLabelled(dialog.get(), "Speak");
    wxButton* stop = ButtonLabelled(dialog.get(), "Stop");
    ASSERT_TRUE(speak && stop);
    EXPECT_TRUE(Enabled(speak));
    EXPECT_FALSE(Enabled(stop));
    for (wxWindow* control : {static_cast<wxWindow*>(dialog->GetVoiceChoice()), static_cast<wxWindow*>(dialog->GetSpeedSlider()),
                              static_cast<wxWindow*>(dialog->GetVolumeSlider())})
        EXPECT_TRUE(Enabled(control));

    // The first entry previews with the engine's default voice.
    dialog->GetVoiceChoice()->SetSelection(0);
    dialog->GetSpeedSlider()->SetValue(60);
    wxString longText;
    // Forty repeats of 48 characters make 1920, enough for speech to be still running when it is
    // checked and stopped.
    for (int i = 0; i < 40; ++i)
        longText += "A long preview, spoken until somebody stops it. ";
    dialog->SetPreviewText(longText, false);
    Click(speak);
    ASSERT_TRUE(tts.IsSpeaking()) << tts.GetCurrentHandler()->GetLastError();
    // The first entry passes an empty voice name to the engine, although OK stores that same entry
    // under its label.
    EXPECT_EQ(tts.GetCurrentHandler()->GetVoice(), wxString());
    EXPECT_EQ(tts.GetCurrentHandler()->GetSpeed(), 60);
    EXPECT_FALSE(Enabled(speak));
    EXPECT_TRUE(Enabled(stop));
    Click(stop);
    EXPECT_FALSE(tts.IsSpeaking());

    // Another entry previews with its own name.
    dialog->GetVoiceChoice()->SetSelection(2);
    Click(speak);
    EXPECT_EQ(tts.GetCurrentHandler()->GetVoice(), dialog->GetVoiceChoice()->GetString(2));
    ASSERT_TRUE(tts.IsSpeaking());
    // Speech is still running here, so the destructor is what has to stop it.
    dialog.reset();
    EXPECT_FALSE(tts.IsSpeaking());
    for (const char* key : kTtsKeys)
        EXPECT_EQ(Stored(key), "<none>") << "a preview stores nothing: " << key;
}

TEST_F(TTSDialog, CallersSetThePreviewTheCheckBoxAndTheOkLabel)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->GetPreviewText(), "Testing text to speech settings");
    // With true the text is read as HTML: tags are dropped, the entity becomes "&", and the
    // paragraph break becomes one newline with none after the last paragraph.
    dialog->SetPreviewText("<p>Open the <b>File</b> menu &amp; choose Save.</p><p>Done</p>", true);
    EXPECT_EQ(dialog->GetPreviewText(), "Open the File menu & choose Save.\nDone");
    dialog->SetPreviewText("<b>kept</b>", false);
    EXPECT_EQ(dialog->GetPreviewText(), "<b>kept</b>");

    EXPECT_TRUE(dialog->GetShowDialog());
    // The check box holds the opposite of this flag, so passing false ticks it.
    dialog->SetShowDialog(false);
    EXPECT_TRUE(dialog->GetDontShowCheckBox()->GetValue());
    EXPECT_FALSE(dialog->GetShowDialog());
    dialog->ShowDontShowAgain(false);
    EXPECT_FALSE(dialog->GetDontShowCheckBox()->IsShown());
    dialog->SetOKLabel("Generate");
    EXPECT_EQ(dialog->GetOKButton()->GetLabel(), "Generate");
}

} // namespace
