// The capture profile editor, list box and chooser on a private X server with a real settings
// file: what the editor keeps and changes, and the chooser driven with xdotool as a user would.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <gtk/gtk.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "capture/kxcaptureprofiles.h"
#include "capture/profiles/kxcaptureprofileeditor.h"
#include "capture/profiles/kxselectcapprofiledlg.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxinputuictrl.h"

namespace {

using namespace std::chrono_literals;

// The initialiser registers the environment before main runs, so the toolkit is set up before the
// first test. GoogleTest takes ownership of the object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const g_profileToolkit = ::testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}));

using kxtest::UiScript;

// The shown top-level window of that title, of type T.
template <class T>
T* ShownWindow(const wxString& title)
{
    // Visibility and title are checked along with the type, so a dialog that is built but not yet
    // shown gives null. The scripts below rely on that and poll this function until a window
    // appears or goes away.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<T*>(w); t && t->IsShownOnScreen() && t->GetTitle() == title)
            return t;
    return nullptr;
}

// The text of the message box on the screen, brought to the front; empty while there is none.
std::string ShownMessageBoxText()
{
    std::string text;
    // The caller owns the returned list but holds no reference on the windows in it, so
    // g_list_free releases the list cells and leaves the widgets alone.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
            gchar* message = nullptr;
            g_object_get(w->data, "text", &message, nullptr);
            // The text property may be null, and a std::string must not be assigned from a null
            // pointer. g_object_get hands out a copy, which is why it is freed next.
            text = message ? message : "";
            g_free(message);
            gtk_window_present(GTK_WINDOW(w->data));
        }
    g_list_free(windows);
    return text;
}

// Presses Return in the next message box once it shows, and keeps what it said.
void AnswerMessageBox(UiScript& script, std::string& said)
{
    // The condition assigns and tests in one go: each poll overwrites said, and the key is sent
    // once the text is no longer empty. The lambda refers to the caller's string, which therefore
    // has to outlive the script.
    script.Then([&said] { return !(said = ShownMessageBoxText()).empty(); },
                [](UiScript& s) { s.Xdotool({"key", "Return"}); });
}

class ProfileDialogs : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a half-opened
    // configuration.
    void SetUp() override { ASSERT_TRUE(KXConfig::Get()->InitConfigurations()); }
    void TearDown() override
    {
        // The profile list goes first because destroying it writes to the settings store, which
        // belongs to KXConfig. The other way round it would have no store to write to. Pending
        // toolkit events are then handled before the next test starts.
        KXCaptureProfiles::DestroyInstance();
        KXConfig::DestroyInstance();
        kxtest::PumpToolkitEvents();
    }
    static CKXConfigsTableMan* Store() { return KXConfig::Get()->GetConfigTable(); }
    static wxString Json(const KXCaptureSettings& s)
    {
        wxString text;
        s.ToString(text);
        return text;
    }
    // Loads the profile into a fresh editor, lets change act on it, saves.
    static bool EditAndSave(KXCaptureProfile& profile, const std::function<void(KXCaptureProfileEditor&)>& change)
    {
        // The editor works on the caller's object through the pointer, so what was saved can be
        // read from profile afterwards. InitDialog fills the controls without the window being
        // shown, and change therefore acts on loaded values.
        KXCaptureProfileEditor editor(&profile);
        editor.InitDialog();
        change(editor);
        return editor.SaveProfile();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the temporary
    // home exists for as long as the configuration is open.
    kxtest::TempHome m_home;
};

TEST_F(ProfileDialogs, SavingWhatWasLoadedChangesNothingButTheMessageCategories)
{
    for (int which : {kxPROFILE_NORMAL_CAPTURE, kxPROFILE_FULL_MOTION, kxPROFILE_RECORD_MOVIE}) {
        auto original = kxMakeBuiltInProfile(which);
        SCOPED_TRACE(original->name.ToStdString());
        // Starting from 0 makes the change visible: saving turns it into 3 even though no control
        // was touched.
        original->msgcat = 0;
        KXCaptureProfile edited = *original;
        ASSERT_TRUE(EditAndSave(edited, [](KXCaptureProfileEditor&) {}));
        EXPECT_EQ(edited.msgcat, 3);
        // With the one expected difference evened out, the complete JSON texts can be compared,
        // and a change to another serialised field shows up as well.
        original->msgcat = 3;
        EXPECT_EQ(Json(edited), Json(*original));
    }
}

TEST_F(ProfileDialogs, ControlsTheEditorDerivesAndWhatTheyStore)
{
    KXCaptureProfile profile = *kxMakeBuiltInProfile(kxPROFILE_RECORD_MOVIE);
    ASSERT_TRUE(EditAndSave(profile, [](KXCaptureProfileEditor& e) {
        // One key frame every two seconds.
        e.m_frameRate->SetValue(25);
        // Setting a spin control from code sends no event, so the handler that derives the key
        // frame interval is triggered by hand. At 25 frames a second, two seconds make 25 * 2 =
        // 50.
        wxSpinEvent spin(wxEVT_SPINCTRL, e.m_frameRate->GetId());
        e.m_frameRate->HandleWindowEvent(spin);
        EXPECT_EQ(e.m_keyFrames->GetValue(), 50);
        EXPECT_TRUE(e.m_quality->IsEnabled());
        EXPECT_EQ(e.m_quality->GetValue(), 28);

        // A lossless codec has no quality; a codec change shows the stored one again.
        for (const auto& [index, label, enabled] :
             {std::tuple{0, "Flash Screen Video (Lossless)", false}, std::tuple{1, "MPEG-1 Video (Lossy)", true}}) {
            // The 7 plays the part of an edit that is not saved yet. Each codec change discards it
            // and brings back the 28 loaded from the profile, for the disabled control as well as
            // for the enabled one.
            e.m_quality->SetValue(7);
            e.m_videoCodec->SetSelection(index);
            wxCommandEvent choice(wxEVT_CHOICE, e.m_videoCodec->GetId());
            e.m_videoCodec->HandleWindowEvent(choice);
            EXPECT_EQ(e.m_videoCodec->GetString(static_cast<unsigned>(index)), label);
            EXPECT_EQ(e.m_quality->IsEnabled(), enabled);
            EXPECT_EQ(e.m_quality->GetValue(), 28);
        }
        // This has to come after the loop, since a codec change would put the quality back to 28.
        // The lowest quality, 1, is stored as the coarsest quantiser, 31, in both qmin and qmax.
        e.m_quality->SetValue(1);
    }));
    wxJSONValue json;
    ASSERT_TRUE(profile.ToJSON(json));
    EXPECT_EQ(json["video"]["framerate"].AsInt(), 25);
    EXPECT_EQ(json["video"]["keyframes"].AsInt(), 50);
    // This is the codec's own number, 1 for MPEG-1, and not the position in the choice control,
    // which happens to be 1 too.
    EXPECT_EQ(json["video"]["codec"].AsInt(), 1);
    long q = 0;
    // q is reused without being reset, so both lookups are asserted. Otherwise a missing qmax
    // could pass on the 31 left over from qmin.
    ASSERT_TRUE(KXMediaSettings::GetParam(profile.videoSettings.videoParams, "qmin", q));
    EXPECT_EQ(q, 31);
    ASSERT_TRUE(KXMediaSettings::GetParam(profile.videoSettings.videoParams, "qmax", q));
    EXPECT_EQ(q, 31);
}

// The toolkit's update pass reaches the layout's rules for the full-motion settings panel, which
// holds the frame rate, key frame and codec controls, and for "Show Mouse in Full Motion
// Recording Mode", each once and for that window only.
TEST_F(ProfileDialogs, TheFullMotionPanelAndShowMouseHaveUpdateRulesOfTheirOwn)
{
    // The overrides note which object the event came from and then call the base class, so the
    // real rules still run. They are reached because the handlers are virtual.
    struct Probe : KXCaptureProfileEditor
    {
        using KXCaptureProfileEditor::KXCaptureProfileEditor;
        std::vector<wxObject*> fullMotion;
        std::vector<wxObject*> showMouse;
        void OnUpdateFMRSettings(wxUpdateUIEvent& event) override
        {
            fullMotion.push_back(event.GetEventObject());
            KXCaptureProfileEditor::OnUpdateFMRSettings(event);
        }
        void OnUpdateShowMouseInFMR(wxUpdateUIEvent& event) override
        {
            showMouse.push_back(event.GetEventObject());
            KXCaptureProfileEditor::OnUpdateShowMouseInFMR(event);
        }
    };
    KXCaptureProfile profile = *kxMakeBuiltInProfile(kxPROFILE_FULL_MOTION);
    Probe editor(&profile);
    editor.InitDialog();
    // Initialising ran one pass already; this is the next.
    editor.fullMotion.clear();
    editor.showMouse.clear();
    // Without the recurse flag the pass would stop at the dialog itself and not reach the panel or
    // the check box inside it.
    editor.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Comparing whole vectors checks two things at once: the rule ran exactly one time, and it ran
    // for this check box.
    EXPECT_EQ(editor.showMouse, std::vector<wxObject*>{editor.m_showMouseInFMR});
    ASSERT_EQ(editor.fullMotion.size(), 1u);
    auto* panel = dynamic_cast<wxWindow*>(editor.fullMotion[0]);
    ASSERT_NE(panel, nullptr);
    // Being direct children of the panel is what lets one rule cover the four controls, as wx
    // disables a window's children along with it.
    for (wxWindow* control : std::initializer_list<wxWindow*>{editor.m_frameRate, editor.m_keyFrames,
                                                              editor.m_videoCodec, editor.m_quality})
        EXPECT_EQ(control->GetParent(), panel) << control->GetName();
}

TEST_F(ProfileDialogs, ValuesTheControlsCannotShowAreKeptAsStored)
{
    KXCaptureProfile profile("Odd");
    profile.capmode = 2;
    profile.cursorcaptype = 2;
    profile.videoSettings.videoCodec = 9999;
    profile.audioSettings.audioParams["bit_rate"] = 32000L;
    profile.audioSettings.sampleRate = 48000;
    profile.audioSettings.channels = 6;
    profile.audiodevice = 5;
    profile.audioinputsource = 1;
    profile.cursorHighlight.colour = wxColour(10, 20, 30, 40);
    profile.cursorHighlight.size = 24;
    // Taken before the editor touches the profile, this is the reference for what saving has to
    // leave alone.
    const wxString before = Json(profile);
    ASSERT_TRUE(EditAndSave(profile, [](KXCaptureProfileEditor& e) {
        EXPECT_EQ(e.m_videoCodec->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(e.m_bitRate->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(e.m_sampleRate->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(e.m_channels->GetSelection(), wxNOT_FOUND);
        // A stored 2 shows as a checked box, and saving with the box untouched keeps the 2 and
        // does not turn it into a plain 1. The JSON comparison below depends on this.
        EXPECT_TRUE(e.m_recordCursor->GetValue());
        // The flag travels with the profile, so its box is the author's to change.
        EXPECT_TRUE(e.m_automation->IsEnabled());
        // No ALSA input here: only "Default", disabled, and nothing to calibrate.
        ASSERT_EQ(e.m_inputDevice->GetCount(), 1u);
        EXPECT_EQ(e.m_inputDevice->GetString(0), "Default");
        EXPECT_FALSE(e.m_inputDevice->IsEnabled());
        EXPECT_EQ(e.GetCalibrationDevice(), nullptr);
        e.m_highlight->SetValue(false);
    }));
    EXPECT_EQ(profile.cursorHighlight.type, -1);
    // Switching the highlight off stores type -1 and keeps colour and size. With the type set back
    // to 0, the rest of the profile must match the earlier text.
    profile.cursorHighlight.type = 0;
    EXPECT_EQ(Json(profile).ToStdString(), before.ToStdString());

    // Reopened, the unchecked highlight shows the stored colour and size again.
    KXCaptureProfileEditor editor(&profile);
    // Changing the profile after the editor is constructed still counts, because the controls are
    // filled in InitDialog.
    profile.cursorHighlight.type = -1;
    editor.InitDialog();
    EXPECT_FALSE(editor.m_highlight->GetValue());
    EXPECT_EQ(editor.m_size->GetValue(), 24);
    // The opacity control shows the alpha part of the stored colour, the 40 in (10, 20, 30, 40).
    EXPECT_EQ(editor.m_opacity->GetValue(), 40);

    // The author's choice replaces them.
    ASSERT_TRUE(EditAndSave(profile, [](KXCaptureProfileEditor& e) {
        // Once a control is really used, its value wins over the odd stored one: capmode goes from
        // 2 to 1, cursorcaptype from 2 to 0, and the bit rate from 32000 to the first entry,
        // 64000.
        e.m_fullMotion->SetValue(true);
        e.m_recordCursor->SetValue(false);
        e.m_bitRate->SetSelection(0);
    }));
    EXPECT_EQ(profile.capmode, 1);
    EXPECT_EQ(profile.cursorcaptype, 0);
    long bitRate = 0;
    KXMediaSettings::GetParam(profile.audioSettings.audioParams, "bit_rate", bitRate);
    EXPECT_EQ(bitRate, 64000);
}

TEST_F(ProfileDialogs, CalibrateWithoutAnInputIsRefusedWithAMessage)
{
    KXCaptureProfile profile = *kxMakeBuiltInProfile(kxPROFILE_NORMAL_CAPTURE);
    KXCaptureProfileEditor editor(&profile);
    editor.Show();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return editor.IsShownOnScreen(); }));
    UiScript script;
    std::string said;
    // The answer is queued before the click because the click handler does not return until the
    // message box has been closed.
    AnswerMessageBox(script, said);
    wxCommandEvent click(wxEVT_BUTTON, editor.m_calibrate->GetId());
    editor.m_calibrate->HandleWindowEvent(click);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(said, "Could not find audio input device");
    editor.Hide();
}

TEST_F(ProfileDialogs, SaveStoresHotKeysAsEnteredTheSameKeyTwiceOrNone)
{
    KXCaptureProfile profile = *kxMakeBuiltInProfile(kxPROFILE_NORMAL_CAPTURE);
    // Pause's key is remembered so that Stop can be given the same one. Save neither rejects the
    // duplicate nor clears either key, and a 0 for Cancel is stored as 0.
    const std::uint32_t pause = profile.hkpause;
    KXCaptureProfileEditor editor(&profile);
    UiScript script;
    script.Then([&] { return editor.IsShownOnScreen(); },
                [&](UiScript& s) {
                    editor.m_hkStop->SetKeyValue(pause);
                    editor.m_hkCancel->SetKeyValue(0);
                    editor.m_name->ChangeValue("Renamed");
                    s.Click(editor.m_save);
                });
    // ShowModal blocks until the scripted click on Save ends the dialog, so the steps must be
    // queued beforehand. The result is the dialog's own code 4, not wxID_OK.
    EXPECT_EQ(editor.ShowModal(), 4);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(profile.name, "Renamed");
    EXPECT_EQ(profile.hkstop, pause);
    EXPECT_EQ(profile.hkpause, pause);
    EXPECT_EQ(profile.hkcancel, 0u);
}

std::vector<std::string> RowNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < KXCaptureProfiles::Get()->GetCount(); ++i)
        names.push_back(KXCaptureProfiles::Get()->GetAt(i)->name.ToStdString());
    return names;
}

TEST_F(ProfileDialogs, TheListBoxShowsTheProfilesAndDeletingKeepsASelection)
{
    {
        // The inner block matters: leaving it destroys the dialog together with the list box it
        // owns, and that is what writes the list to the store.
        wxDialog host(nullptr, wxID_ANY, "Host");
        auto* list = new KXCaptureProfileListBox(&host);
        ASSERT_EQ(list->GetItemCount(), 3u);
        EXPECT_EQ(list->GetSelectedProfile()->name, "Normal Capture");
        KXCaptureProfiles::Get()->GetAt(1)->description = "a < b & c";
        EXPECT_TRUE(list->OnGetItem(1).Contains("a &lt; b &amp; c")) << list->OnGetItem(1);
        list->SetSelection(2);
        // Deleting the selected last row moves the selection up, from 2 to 1. Deleting row 0 after
        // that shifts it to 0, so the same profile, Full Motion, stays selected.
        list->DeleteProfile(2);
        EXPECT_EQ(list->GetSelection(), 1);
        list->DeleteProfile(0);
        EXPECT_EQ(list->GetSelection(), 0);
        EXPECT_EQ(list->GetSelectedProfile()->name, "Full Motion");
        list->DeleteProfile(0);
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(list->GetSelectedProfile(), nullptr);
    }
    // Closing stored the empty list as null: the next list box starts with the built-ins.
    EXPECT_TRUE(Store()->GetJSONValue("capture.profiles").IsNull());
    // The old list is dropped before the new value is written, so that its shut-down cannot
    // overwrite it. An array holding just null loads as an empty list, whereas a stored null would
    // bring the built-ins back.
    KXCaptureProfiles::DestroyInstance();
    Store()->SetValue(CKXConfigsTableMan::Locked, "capture.profiles", "[null]");
    wxDialog host(nullptr, wxID_ANY, "Host");
    auto* list = new KXCaptureProfileListBox(&host);
    EXPECT_EQ(list->GetItemCount(), 0u);
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
}

TEST_F(ProfileDialogs, TheChooserCopiesAfterTheSelectionStoresTheOrderAndReselectsTheLastRow)
{
    {
        KXSelectCapProfileDlg chooser(nullptr);
        chooser.GetListBox()->SetSelection(0);
        // The editor opens on the copy; Save inserts it.
        UiScript script;
        // AddProfile does not return while the editor is open, so the click on Save is queued
        // first. The copy then lands in row 1, right after the selected row 0, and becomes the
        // selection.
        script.Then([] { return ShownWindow<KXCaptureProfileEditor>("Capture Profile Editor") != nullptr; },
                    [](UiScript& s) { s.Click(ShownWindow<KXCaptureProfileEditor>("Capture Profile Editor")->m_save); });
        chooser.AddProfile(0);
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(RowNames(), (std::vector<std::string>{"Normal Capture", "Normal Capture(Copy)", "Full Motion",
                                                       "Record Movie/Streaming Video"}));
        EXPECT_EQ(chooser.GetSelectedProfile()->name, "Normal Capture(Copy)");
        // The expected text is the original's JSON with the name swapped, so a field lost or
        // altered in copying makes the comparison fail.
        wxString copied = Json(*KXCaptureProfiles::Get()->GetAt(0));
        copied.Replace("\"name\":\"Normal Capture\"", "\"name\":\"Normal Capture(Copy)\"");
        EXPECT_EQ(Json(*chooser.GetSelectedProfile()), copied);
        EXPECT_EQ(chooser.GetSelectedProfile()->description, KXCaptureProfiles::Get()->GetAt(0)->description);
        // The copy trades places with Full Motion and goes from row 1 to row 2. The selection
        // follows the profile and does not stay on the row number.
        chooser.MoveDown();
        EXPECT_EQ(chooser.GetListBox()->GetSelection(), 2);
    }
    // Closed without OK: the order is stored all the same, and the row is remembered.
    const wxJSONValue stored = Store()->GetJSONValue("capture.profiles");
    EXPECT_EQ(stored.ItemAt(2).ItemAt("name").AsString(), "Normal Capture(Copy)");
    EXPECT_EQ(Store()->GetInt("capture.profile", -1), 2);
    // Dropping the list forces the next chooser to read the profiles from the store, so finding
    // the copy proves that both order and row were saved.
    KXCaptureProfiles::DestroyInstance();
    KXSelectCapProfileDlg again(nullptr);
    EXPECT_EQ(again.GetSelectedProfile()->name, "Normal Capture(Copy)");
}

TEST_F(ProfileDialogs, AUserPicksFullMotionEditsItsFrameRateAndChoosesIt)
{
    // Held by pointer so that the test can destroy the chooser, and thereby store the list, before
    // it reads the settings.
    auto chooser = std::make_unique<KXSelectCapProfileDlg>(nullptr);
    KXCaptureProfileListBox* list = chooser->GetListBox();
    const auto editor = [] { return ShownWindow<KXCaptureProfileEditor>("Capture Profile Editor"); };
    UiScript script;
    script.Then([&] { return chooser->IsShownOnScreen(); },
                [&](UiScript& s) {
                    const wxRect row = list->GetItemRect(1);
                    s.Click(wxRect(list->ClientToScreen(row.GetTopLeft()), row.GetSize()));
                });
    script.Then([&] { return list->GetSelection() == 1; },
                [&](UiScript& s) { s.Click(wxWindow::FindWindowByName("edit", chooser.get())); });
    // The tabs are drawn, not windows: the second one's place comes from the tab bar.
    const auto mediaTab = [&] {
        // The rectangle stays empty until the editor and its tab bar exist, which lets the script
        // use it as a wait condition. Having five pages identifies the right tab control.
        wxRect tab;
        if (editor())
            for (wxWindow* child : editor()->m_notebook->GetChildren())
                if (auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child); tabs && tabs->GetPageCount() == 5)
                    tab = wxRect(tabs->ClientToScreen(tabs->GetPage(1).rect.GetTopLeft()), tabs->GetPage(1).rect.GetSize());
        return tab;
    };
    script.Then([&] { return !mediaTab().IsEmpty(); }, [&](UiScript& s) { s.Click(mediaTab()); });
    // The control is on screen only while its page is in front, so this wait also confirms that
    // the click on the tab worked.
    script.Then([&] { return editor()->m_frameRate->IsShownOnScreen(); },
                [&](UiScript& s) {
                    // Ten pixels in from the left edge hits the text and not the arrow buttons.
                    // Ctrl+A selects the old number, so that the typed 25 replaces it and is not
                    // added to its digits.
                    const wxRect spin = editor()->m_frameRate->GetScreenRect();
                    s.Xdotool({"mousemove", std::to_string(spin.x + 10), std::to_string(spin.y + spin.height / 2),
                               "click", "1", "key", "ctrl+a", "type", "25"});
                });
    // Typing alone does not finish the entry. Tab moves the focus away, and the next step waits
    // until the derived key frame value has become 50.
    script.Then([] { return true; }, [](UiScript& s) { s.Xdotool({"key", "Tab"}); });
    script.Then([&] { return editor()->m_keyFrames->GetValue() == 50; },
                [&](UiScript& s) { s.Click(editor()->m_save); });
    // The chooser takes no input while the modal editor is open, so OK is clicked only after the
    // editor has gone.
    script.Then([&] { return editor() == nullptr; },
                [&](UiScript& s) { s.Click(wxWindow::FindWindowById(wxID_OK, chooser.get())); });
    EXPECT_EQ(chooser->ShowModal(), 4);
    EXPECT_TRUE(script.Done());
    KXCaptureProfile* chosen = chooser->GetSelectedProfile();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name, "Full Motion");
    EXPECT_EQ(chosen->videoSettings.timeBaseDen, 25);
    // The store is read after this line because destroying the chooser is what writes the edited
    // list.
    chooser.reset();
    const wxJSONValue stored = Store()->GetJSONValue("capture.profiles").ItemAt(1);
    EXPECT_EQ(stored.ItemAt("name").AsString(), "Full Motion");
    EXPECT_EQ(stored.ItemAt("video").ItemAt("framerate").AsInt(), 25);
    EXPECT_EQ(stored.ItemAt("video").ItemAt("keyframes").AsInt(), 50);
}

} // namespace
