// "Connection Settings" on a real X server: what it shows for stored settings, and what OK
// and Cancel write, driven through ShowDialog's modal loop.
#include "dialogs/kxproxysettingsdlg.h"

#include "core/kxproxysettings.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// One instance starts wxWidgets for the whole test program and shuts it down after the last test.
// The outcome is kept in a static flag so that fixtures can ask for it without holding the object.
class ToolkitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // wxEntryStart takes argc by reference and argv by pointer, so static storage keeps both
        // valid after SetUp returns.
        static int argc = 1;
        static char name[] = "test_dialogs_proxy";
        static char* argv[] = {name, nullptr};
        // Installed before wxEntryStart, which would otherwise fall back to an application object
        // without a GUI.
        wxApp::SetInstance(new wxApp());
        m_started = wxEntryStart(argc, argv);
        if (m_started)
            wxTheApp->SetAppName("Pellora");
    }
    void TearDown() override
    {
        if (m_started)
            wxEntryCleanup();
    }
    static bool Started() { return m_started; }

private:
    static inline bool m_started = false;
};

// Registration happens during static initialisation, before the tests run. Google Test owns the
// environment and deletes it; the pointer itself is never read.
[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Searches from the dialog downwards. The result is null both for an unknown name and for a
// control of another class than T.
template <class T>
T* Find(wxWindow* dialog, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
}

// ShowDialog creates its dialog itself, so the tests have to pick it out of the list of top-level
// windows. The IsModal check passes over a dialog that has not entered its loop or has already
// left it.
KXProxySettingsDlg* OpenDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<KXProxySettingsDlg*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// The event is processed synchronously: the handlers have finished when Click returns, so a caller
// may check at once whether the dialog is still modal.
void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

class ProxyDialogTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes Google Test skip the test body, so no window is created
    // without a toolkit.
    void SetUp() override { ASSERT_TRUE(ToolkitEnvironment::Started()) << "no display"; }

    fs::path File() const { return m_home.Path() / ".local" / "share" / "Pellora" / "Pellora.proxy"; }
    wxJSONValue Stored() const
    {
        std::ifstream in(File(), std::ios::binary);
        wxJSONValue doc;
        wxJSONReader(wxJSONREADER_STRICT).Parse(std::string(std::istreambuf_iterator<char>(in), {}), &doc);
        return doc;
    }

    // Runs ShowDialog while act fills the open dialog and ends it.
    void RunDialog(KXProxySettings& settings, std::function<void(KXProxySettingsDlg*)> act)
    {
        // Must be queued before ShowDialog, which blocks until the dialog ends; the modal loop
        // then runs the queued call while the dialog is open.
        wxTheApp->CallAfter([act] {
            KXProxySettingsDlg* dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr);
            act(dialog);
            // After an accepted OK or a Cancel the dialog is no longer modal and nothing happens
            // here. After a refused OK this call is what lets ShowDialog return.
            if (dialog->IsModal()) // a failed step must not leave the loop running
                dialog->EndModal(wxID_CANCEL);
        });
        settings.ShowDialog();
    }

    // The secret store must not answer (no bus), and no system proxy may leak in.
    kxtest::ScopedEnv m_bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    kxtest::ScopedEnv m_gsettings{"GSETTINGS_BACKEND", "memory"};
    kxtest::ScopedEnv m_https{"https_proxy", std::nullopt};
    kxtest::ScopedEnv m_http{"http_proxy", std::nullopt};
    // Google Test builds a new fixture for each test, so each one starts with its own home and
    // File() does not carry over from the test before.
    kxtest::TempHome m_home;
};

} // namespace

TEST_F(ProxyDialogTest, FieldsShowTheStoredSettings)
{
    const struct
    {
        // Types 0, 1 and 2 select the none, system and manual buttons, and the out-of-range 7 is
        // expected to show as manual. Ports 0 and -1 leave the field blank, while 1 is shown as a
        // number.
        int type;
        int port;
        const char* radio;
        const char* portText;
        bool panelEnabled;
    } cases[] = {
        {2, 8080, "manualproxy", "8080", true},
        {0, 0, "noproxy", "", false},
        {1, -1, "systemproxy", "", false},
        {7, 1, "manualproxy", "1", true},
    };
    for (const auto& tc : cases) {
        KXProxySettings settings;
        settings.SetProxyType(tc.type);
        settings.SetProxyHost("gw.example");
        settings.SetProxyPort(tc.port);
        settings.SetProxyUserName("alice");
        settings.SetProxyPassword("secret");
        KXProxySettingsDlg dialog(&settings, nullptr, wxID_ANY, "Connection Settings");
        // The dialog is never shown, so no idle time sends update-UI events. They are sent by
        // hand, children included, before the panel's enabled state is read.
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        const std::string label = "type " + std::to_string(tc.type);
        EXPECT_TRUE(Find<wxRadioButton>(&dialog, tc.radio)->GetValue()) << label;
        EXPECT_EQ(Find<wxTextCtrl>(&dialog, "proxyhost")->GetValue(), "gw.example") << label;
        EXPECT_EQ(Find<wxTextCtrl>(&dialog, "proxyport")->GetValue(), tc.portText) << label;
        EXPECT_EQ(Find<wxTextCtrl>(&dialog, "proxyusername")->GetValue(), "alice") << label;
        EXPECT_EQ(Find<wxTextCtrl>(&dialog, "proxypassword")->GetValue(), "secret") << label;
        EXPECT_TRUE(Find<wxTextCtrl>(&dialog, "proxypassword")->HasFlag(wxTE_PASSWORD));
        EXPECT_EQ(Find<wxPanel>(&dialog, "manualpanel")->IsEnabled(), tc.panelEnabled) << label;
    }
}

TEST_F(ProxyDialogTest, ManualConfigurationAndOKSavesTypeTwo)
{
    KXProxySettings settings;
    RunDialog(settings, [](KXProxySettingsDlg* dialog) {
        Find<wxRadioButton>(dialog, "manualproxy")->SetValue(true);
        // SetValue on a radio button sends no event, so the update handlers are run explicitly
        // before the panel is checked.
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(Find<wxPanel>(dialog, "manualpanel")->IsEnabled());
        Find<wxTextCtrl>(dialog, "proxyhost")->SetValue("gw.example");
        Find<wxTextCtrl>(dialog, "proxyport")->SetValue("8080");
        Find<wxTextCtrl>(dialog, "proxyusername")->SetValue("alice");
        Find<wxTextCtrl>(dialog, "proxypassword")->SetValue("secret");
        Click(dialog, wxID_OK);
    });
    ASSERT_TRUE(fs::exists(File())) << "saved after OK";
    const wxJSONValue stored = Stored();
    EXPECT_EQ(stored["proxytype"].AsInt(), 2);
    // The test never sets this flag itself; it is expected to be on once a manual proxy has been
    // saved.
    EXPECT_TRUE(stored["useproxy"].AsBool());
    EXPECT_EQ(stored["proxyhost"].AsString(), "gw.example");
    EXPECT_EQ(stored["proxyport"].AsInt(), 8080);
    EXPECT_EQ(stored["proxyusername"].AsString(), "alice");
}

TEST_F(ProxyDialogTest, NoProxyDisablesThePanelAndKeepsUseProxy)
{
    KXProxySettings settings;
    settings.SetProxyType(2);
    settings.SetUseProxy(true);
    settings.SetProxyPort(3128);
    RunDialog(settings, [](KXProxySettingsDlg* dialog) {
        auto* noProxy = Find<wxRadioButton>(dialog, "noproxy");
        noProxy->SetValue(true);
        // Unlike the manual case above, this sends the event a user's click would cause, and the
        // panel must be disabled directly afterwards without an update-UI pass.
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, noProxy->GetId());
        chosen.SetEventObject(noProxy);
        noProxy->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_FALSE(Find<wxPanel>(dialog, "manualpanel")->IsEnabled());
        Click(dialog, wxID_OK);
    });
    const wxJSONValue stored = Stored();
    EXPECT_EQ(stored["proxytype"].AsInt(), 0);
    EXPECT_TRUE(stored["useproxy"].AsBool()) << "left as it was";
    // Choosing no proxy changes the type only: the port set before the dialog opened is still
    // written.
    EXPECT_EQ(stored["proxyport"].AsInt(), 3128);
}

TEST_F(ProxyDialogTest, APortThatIsNoPortIsRefusedAndTheStoredOneStays)
{
    // One value with a letter after the digits, one just above the highest port 65535, and one
    // below zero.
    for (const char* typed : {"80a", "65536", "-1"}) {
        KXProxySettings settings;
        settings.SetProxyType(2);
        settings.SetProxyPort(3128);
        // Declared inside the loop and before the dialog runs, so the count of one message below
        // belongs to this value alone.
        kxtest::DialogWatch watch;
        bool stillOpen = false;
        RunDialog(settings, [&](KXProxySettingsDlg* dialog) {
            Find<wxTextCtrl>(dialog, "proxyport")->SetValue(typed);
            Click(dialog, wxID_OK);
            // Noted inside the callback because RunDialog cancels a dialog that is still open as
            // soon as the callback returns.
            stillOpen = dialog->IsModal();
        });
        EXPECT_TRUE(stillOpen) << typed;
        EXPECT_EQ(watch.messages.size(), 1u) << typed;
        EXPECT_EQ(settings.GetProxyPort(), 3128) << typed;
    }
}

// Cancel has to leave two things alone: the file, which must not even be created, and the settings
// object in memory, which keeps type 0 and an empty host.
TEST_F(ProxyDialogTest, CancelWritesNothing)
{
    KXProxySettings settings;
    settings.SetProxyType(0);
    RunDialog(settings, [](KXProxySettingsDlg* dialog) {
        Find<wxRadioButton>(dialog, "manualproxy")->SetValue(true);
        Find<wxTextCtrl>(dialog, "proxyhost")->SetValue("gw.example");
        Click(dialog, wxID_CANCEL);
    });
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(settings.GetProxyType(), 0);
    EXPECT_EQ(settings.GetProxyHost(), "");
}
