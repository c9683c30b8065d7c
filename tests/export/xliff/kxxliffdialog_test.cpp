// The XLIFF export options dialog on a real X server, answered with the mouse and keys as a
// user does: what it shows, what OK stores in the application settings and what Cancel leaves.
#include <array>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/xliff/kxxliffdialog.h"
#include "tests/support/wxguienv.h"

namespace {

// Queues mouse and key steps in a UiScript, opens KXExportXliffDialog modally so that its event
// loop plays them, and compares the boxes and path shown with what ends up under
// kxXliffOptionsKey. Both tests go through Run, which records the dialog's state before the first
// user step and the final path after it closes. The configuration singleton is the shared state:
// it is set up and cleared before a test and destroyed after it, but kept between two runs within
// one test. The toolkit environment is registered during static initialisation, before any test
// runs, and googletest owns and deletes it.
[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = false, .logToStderr = true}));

using Boxes = std::array<bool, 7>; // in the dialog's order, top to bottom

// Lists the boxes in the same order as Stored(), so the two arrays can be compared directly. The
// stored JSON has another order: closed_caption is third here but fifth in the text.
Boxes Shown(const KXExportXliffDialog& dlg)
{
    return {dlg.GetProjectInfoCheck()->GetValue(), dlg.GetSlideTextsCheck()->GetValue(),
            dlg.GetClosedCaptionCheck()->GetValue(), dlg.GetControlCheck()->GetValue(),
            dlg.GetAccessibilityCheck()->GetValue(), dlg.GetEventValuesCheck()->GetValue(),
            dlg.GetTmxCheck()->GetValue()};
}

class XliffDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The singleton is created again here after the previous TearDown destroyed it. Blanking
        // the key afterwards means a test starts from the defaults and not from an earlier choice.
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        Table()->SetValue(kxXliffOptionsKey, wxString());
    }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    static CKXConfigsTableMan* Table() { return KXConfig::Get()->GetConfigTable(); }
    static wxString StoredText() { return Table()->GetValue(kxXliffOptionsKey); }
    static Boxes Stored()
    {
        // Parses the stored value with the export's own options type, so a test compares meaning
        // here and exact text through StoredText().
        KXExportXliffOptions o;
        o.FromJSON(Table()->GetJSONValue(kxXliffOptionsKey));
        return {o.project_info, o.slide_texts, o.closed_caption, o.control, o.accessibility, o.evt_man, o.tmx_1_4b_tags};
    }

    // Shows the dialog as the export command does, with the proposed path; steps(script,
    // dialog) drives it once it is on screen. Returns how it ended.
    int Run(const wxString& projectPath, Boxes& shown, wxString& proposed,
            const std::function<void(kxtest::UiScript&, KXExportXliffDialog&)>& steps)
    {
        KXExportXliffDialog dlg(nullptr, wxID_ANY, "Export To XLIFF", wxDefaultPosition, wxSize(451, 259));
        // The path is set before the dialog opens, so the first recorded state already holds the
        // proposal. An empty project path gives an empty proposal.
        dlg.SetOutputPath(kxDefaultXliffPath(projectPath));
        kxtest::UiScript script;
        // Queued ahead of the caller's steps, so the boxes and path are read once the OK button
        // has settled and before any click changes them.
        script.Then(kxtest::UiScript::Settled([&dlg]() -> wxWindow* { return dlg.GetOkButton(); }),
                    [&](kxtest::UiScript&) {
                        shown = Shown(dlg);
                        proposed = dlg.GetOutputPath();
                    });
        // This only queues the steps. It has to come before ShowModal, which blocks until the
        // dialog is closed.
        steps(script, dlg);
        const int result = dlg.ShowModal();
        // A matching result code alone could hide steps that never ran, so the script must also
        // have finished, and within its time limit.
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(script.TimedOut());
        // Read while dlg still exists: it is a local, and the pointers captured by the steps end
        // with it too.
        m_lastPath = dlg.GetOutputPath();
        return result;
    }

    wxString m_lastPath;
};

TEST_F(XliffDialog, ProposesTheProjectPathAsXmlStoresOnOkAndShowsItNextTime)
{
    Boxes shown{};
    wxString proposed;
    const std::string typed = "/tmp/translations/Course One.xlf";
    const int result = Run("/tmp/courses/Course One.lwproj", shown, proposed, [&](kxtest::UiScript& s, KXExportXliffDialog& dlg) {
        // The condition is simply true because Run's own first step has already waited for the
        // dialog. Later steps wait for the effect of the click before them.
        s.Then([] { return true; }, [&dlg](kxtest::UiScript& step) { step.Click(dlg.GetClosedCaptionCheck()); });
        s.Then([&dlg] { return !dlg.GetClosedCaptionCheck()->GetValue(); },
               [&dlg](kxtest::UiScript& step) { step.Click(dlg.GetTmxCheck()); });
        s.Then([&dlg] { return dlg.GetTmxCheck()->GetValue(); }, [&dlg, typed](kxtest::UiScript& step) {
            // The coordinates are taken when the step runs, as the window has its place on screen
            // only then. The click lands 15 pixels inside the left edge at half height, and ctrl+a
            // selects the proposed path so that the typing replaces it.
            const wxRect box = dlg.GetOutputPicker()->GetTextCtrl()->GetScreenRect();
            step.Xdotool({"search", "--name", "^Export To XLIFF$", "windowfocus", "--sync", "mousemove", "--sync",
                          std::to_string(box.x + 15), std::to_string(box.y + box.height / 2), "click", "1", "key",
                          "ctrl+a", "type", typed});
        });
        // The keys arrive one by one, so OK is clicked only when the dialog reports the whole
        // typed path.
        s.Then([&dlg, typed] { return dlg.GetOutputPath() == wxString::FromUTF8(typed); },
               [&dlg](kxtest::UiScript& step) { step.Click(dlg.GetOkButton()); });
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(proposed, "/tmp/courses/Course One.xml");
    EXPECT_EQ(shown, (Boxes{true, true, true, true, true, true, false})) << "nothing stored: the defaults";
    EXPECT_EQ(m_lastPath, wxString::FromUTF8(typed));
    // Against the shown defaults exactly two places differ: the third, closed caption, went off
    // and the last, TMX, went on.
    EXPECT_EQ(Stored(), (Boxes{true, true, false, true, true, true, true}));
    EXPECT_EQ(StoredText(), "{\"project_info\":true,\"slide_texts\":true,\"control\":true,\"accessibility\":true,"
                            "\"closed_caption\":false,\"evt_man\":true,\"tmx_1_4b_tags\":true}");

    // The next export starts from the stored choice; Cancel after a change stores nothing.
    const wxString before = StoredText();
    const int second = Run("/tmp/courses/other.lwproj", shown, proposed, [](kxtest::UiScript& s, KXExportXliffDialog& dlg) {
        s.Then([] { return true; }, [&dlg](kxtest::UiScript& step) { step.Click(dlg.GetAccessibilityCheck()); });
        // Cancel waits until the box is seen cleared, so there really is an unsaved change to
        // discard.
        s.Then([&dlg] { return !dlg.GetAccessibilityCheck()->GetValue(); },
               [&dlg](kxtest::UiScript& step) { step.Click(dlg.FindWindow(wxID_CANCEL)); });
    });
    EXPECT_EQ(second, wxID_CANCEL);
    EXPECT_EQ(shown, (Boxes{true, true, false, true, true, true, true}));
    EXPECT_EQ(proposed, "/tmp/courses/other.xml");
    EXPECT_EQ(StoredText(), before);
}

// A stored text that is not all booleans: only real booleans count. OK with no path at all
// still stores the boxes as shown.
TEST_F(XliffDialog, StoredNonBooleansKeepTheDefaultsAndOkWithoutPathStillStores)
{
    // Of the three members only evt_man is a real boolean. The string "false" and the number 0
    // leave control and slide_texts at true, while evt_man becomes false.
    ASSERT_TRUE(Table()->SetValue(kxXliffOptionsKey, "{\"control\":\"false\",\"evt_man\":false,\"slide_texts\":0}"));
    Boxes shown{};
    wxString proposed;
    const int result = Run(wxString(), shown, proposed, [](kxtest::UiScript& s, KXExportXliffDialog& dlg) {
        s.Then([] { return true; }, [&dlg](kxtest::UiScript& step) { step.Click(dlg.GetOkButton()); });
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(shown, (Boxes{true, true, true, true, true, false, false}));
    EXPECT_EQ(Stored(), shown);
    wxJSONValue stored = Table()->GetJSONValue(kxXliffOptionsKey);
    // OK writes the full set: the three members stored before have become seven.
    EXPECT_EQ(stored.Size(), 7);
}

} // namespace
