// The Flash template parameter editor and its preview control on a real X server: the
// request that reaches the movie, the grid's edits and bounds, the presets, the preview
// folder (only ever below its root), and the preview movie played by the browser-side SWF
// player (skipped until `npm ci` has run in tests/templates/html5).
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/propgrid/advprops.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/webview.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "export/flash/dialogs/kxexportflashdlg.h"
#include "export/flash/dialogs/kxflashcontrol.h"
#include "export/flash/dialogs/kxflashparamgridmanager.h"
#include "export/flash/dialogs/kxflashtemplateeditor.h"
#include "export/flash/kxflashtemplate.h"
#include "export/flash/swfgenerator.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// The toolkit's environment is set up by the export dialog's tests of this program.

constexpr const char* kEditorUuid = "3c9d1e22-7a4b-4f0e-9b6c-5d8e2f1a0b47";

wxString EdP(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Writes a small package with six parameters and two presets. Tests address the parameters by
// position too, so count must stay at 1 and tint at 3. The uuid goes in unchecked, which lets a
// test write one that climbs out of a folder.
void MakeEditorTemplate(const fs::path& path, const std::string& uuid)
{
    // The second raw string has J in its delimiter because the text contains )" after the colour,
    // which would end a plain one.
    const std::string manifest = R"({"template": {"name": "Grid", "uuid": ")" + uuid + R"J(", "entry": "demo.html"},
      "params": [
        {"id": "title", "name": "Title", "datatype": "text", "value": "Hello"},
        {"id": "count", "name": "Count", "datatype": "integer", "value": 5, "min": 0, "max": 10},
        {"id": "speed", "name": "Speed", "datatype": "float", "value": 1.5},
        {"id": "tint", "name": "Tint", "datatype": "color", "value": "rgb(0, 255, 0)"},
        {"id": "side", "name": "Side", "datatype": "text", "valuelist": ["Top", "Bottom"], "value": 1},
        {"id": "fixed", "name": "Fixed", "datatype": "bool", "value": true, "editable": false}
      ],
      "files": [{"src": "a.txt", "dest": "a.txt", "type": "binary", "action": "copy"}],
      "presets": [{"id": "p1", "name": "Small", "count": 1}, {"id": "p2", "name": "Large", "count": 9}]})J";
    wxFileOutputStream file(EdP(path));
    wxZipOutputStream zip(file);
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    zip.PutNextEntry("a.txt");
    zip.Write("a", 1);
    zip.Close();
}


// Opens the editor's controls to the tests and leaves out the parent window. Tests work it through
// those controls and read the outcome through Record.
class EdDlg : public CKXFlashTemplateParamsEditorDlg
{
public:
    EdDlg() : CKXFlashTemplateParamsEditorDlg(nullptr) {}
    using CKXFlashTemplateParamsEditorDlg::m_flashControl;
    using CKXFlashTemplateParamsEditorDlg::m_paramGrid;
    using CKXFlashTemplateParamsEditorDlg::m_presetChoice;
    using CKXFlashTemplateParamsEditorDlg::m_savePresetButton;
    using CKXFlashTemplateParamsEditorDlg::m_sdbSizerOK;
    void Click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // Looks in the editor's own copies, not in the template, so a test can tell an edit from a
    // value written back. The result belongs to the editor and is null when the id is unknown.
    const KXExportTemplateParam* Record(const wxString& id) const
    {
        for (const auto& record : GetRecords())
            if (record && record->GetId() == id)
                return record.get();
        return nullptr;
    }
};

// Every file below root, by path.
std::set<fs::path> EdFiles(const fs::path& root)
{
    // Directories are listed too, so a comparison of two snapshots also notices an empty folder.
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files.insert(entry.path());
    return files;
}

// Sends the movie a new toolbar colour as the editor does; the movie reports the colour its
// toolbar then has. It is given as long as its loading: the player runs the movie's script on
// the page's one thread, which a loaded machine lends it slowly.
void ExpectToolbarColourReachesTheMovie(CKXFlashControl* control, wxWebView* view)
{
    // 0xC81E1E is 200 * 65536 + 30 * 256 + 30 = 13114910, the decimal text the movie must report.
    // The toolbar call follows the parameter, in the order the editor uses.
    control->CallFunction("setTemplateParam", {wxVariant("ToolbarColor"), wxVariant(long(0xC81E1E))}, 2);
    control->CallFunction("updateToolbarDisplay", {}, 0);
    wxString toolbar;
    EXPECT_TRUE(kxtest::YieldUntil(
        [&] {
            // The script may fail while the page is not ready, and kxMovieState may still be
            // empty; both count as not yet and are tried again until the minute is over.
            return view->RunScript("String(kxMovieState && kxMovieState.toolbar)", &toolbar) && toolbar == "13114910";
        },
        60000))
        << "the movie's toolbar colour: " << toolbar;
}

class FlashTemplateEditor : public testing::Test
{
protected:
    // Starts each test with default hooks, no player and one open package. The template must be
    // open before an editor is given it.
    void SetUp() override
    {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        kxFlashExportHooks() = KXFlashExportHooks();
        // A folder that does not exist, so the preview has no player unless a test sets the folder
        // back to its default with an empty path.
        CKXFlashControl::SetPlayerFolder(EdP(m_dir.Path() / "no-player"));
        MakeEditorTemplate(m_dir.Path() / "grid.mftpl", kEditorUuid);
        ASSERT_TRUE(m_template.Open(EdP(m_dir.Path() / "grid.mftpl"))) << m_template.GetLastError();
    }
    // Resets what outlives a test: the hooks, the player folder and the two singletons. The hooks
    // may hold references to a finished test's locals, so they must not be left in place.
    void TearDown() override
    {
        kxFlashExportHooks() = KXFlashExportHooks();
        CKXFlashControl::SetPlayerFolder(wxString());
        m_template.Close();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    KXFlashTemplate m_template;
    fs::path m_projectFolder;
};

} // namespace

TEST(FlashControlRequest, ArgumentsBecomeTheElementsOfThePlayersRequest)
{
    struct Case
    {
        std::vector<wxVariant> args;
        wxString arguments;
    };
    // Markup characters are escaped, a real number is written with six decimals, booleans become
    // bare elements, and a list or an empty variant becomes null.
    const Case cases[] = {
        {{wxVariant("title"), wxVariant(5L)}, "<string>title</string><number>5</number>"},
        {{wxVariant("a<b & \"c\"")}, "<string>a&lt;b &amp; &quot;c&quot;</string>"},
        {{wxVariant(0.5), wxVariant(true), wxVariant(false)}, "<number>0.500000</number><true/><false/>"},
        {{wxVariant(65280L), wxVariant(wxArrayString()), wxVariant()}, "<number>65280</number><null/><null/>"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKXFlashControl::BuildRequest("setTemplateParam", c.args, int(c.args.size())),
                  "<invoke name=\"setTemplateParam\" returntype=\"xml\"><arguments>" + c.arguments +
                      "</arguments></invoke>");
    }
    // Only count arguments are sent.
    EXPECT_EQ(CKXFlashControl::BuildRequest("f", {wxVariant(1L), wxVariant(2L)}, 1),
              "<invoke name=\"f\" returntype=\"xml\"><arguments><number>1</number></arguments></invoke>");
}

TEST_F(FlashTemplateEditor, TheGridEditsCopiesWithinTheirBoundsAndOkWritesThemBack)
{
    EdDlg dlg;
    dlg.SetTemplate(&m_template);
    CKXFlashParamGridManager* grid = dlg.m_paramGrid;
    EXPECT_NE(grid->GetPropertyByName("fixed"), nullptr) << "every parameter has a row";
    // Value 1 is a position in the list counted from zero, so the row shows Bottom.
    EXPECT_EQ(grid->GetPropertyByName("side")->GetValueAsString(), "Bottom");

    // 11 lies above the maximum of 10. ChangePropertyValue validates as an edit by the user does
    // and returns false when the value is refused, so the record keeps its 5.
    EXPECT_FALSE(grid->ChangePropertyValue("count", 11L));
    EXPECT_EQ(dlg.Record("count")->GetIntValue(), 5) << "refused values keep the old one";
    EXPECT_TRUE(grid->ChangePropertyValue("count", 10L));
    EXPECT_TRUE(grid->ChangePropertyValue("speed", 0.1));
    // 0.1 is held in single precision, and widening it to double shows the nearest float,
    // 0.10000000149011612.
    EXPECT_EQ(dlg.Record("speed")->GetValueJSON().AsDouble(), 0.10000000149011612);
    wxVariant red;
    red << wxColour(255, 0, 0);
    EXPECT_TRUE(grid->ChangePropertyValue("tint", red));
    EXPECT_EQ(dlg.Record("tint")->GetValueAsText(), "rgb(255, 0, 0)");

    EXPECT_EQ(m_template.GetParam(1)->GetIntValue(), 5) << "the template changes only with OK";
    dlg.Click(dlg.m_sdbSizerOK);
    EXPECT_EQ(m_template.GetParam(1)->GetIntValue(), 10);
    EXPECT_EQ(m_template.GetParam(3)->GetValueAsText(), "rgb(255, 0, 0)");
}

TEST_F(FlashTemplateEditor, TheLayoutsGridOpensItsDescriptionBoxAt40Pixels)
{
    // The layout class is shown by itself, with no template given to it, so the height checked is
    // the one it sets up alone.
    struct Layout : CKXFlashTemplateEditorDlgUI
    {
        Layout() : CKXFlashTemplateEditorDlgUI(nullptr) {}
        using CKXFlashTemplateEditorDlgUI::m_paramGrid;
    } dlg;
    dlg.Show();
    CKXFlashParamGridManager* grid = dlg.m_paramGrid;
    // The description box may not be there at once after Show; its height means nothing until the
    // flag is set.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return grid->HasFlag(wxPG_DESCRIPTION); }, 30000));
    EXPECT_EQ(grid->GetDescBoxHeight(), 40);
    dlg.Hide();
}

TEST_F(FlashTemplateEditor, AClearedGridLetsGoOfTheEditorsRecords)
{
    EdDlg dlg;
    dlg.SetTemplate(&m_template);
    CKXFlashParamGridManager* grid = dlg.m_paramGrid;
    ASSERT_NE(grid->FindParam("count"), nullptr);
    grid->Clear();
    EXPECT_EQ(grid->FindParam("count"), nullptr) << "the records may go once the grid is cleared";
    grid->RefreshValues();

    dlg.SetTemplate(&m_template);
    ASSERT_NE(grid->FindParam("count"), nullptr);
    EXPECT_FALSE(grid->SetParams(nullptr));
    EXPECT_EQ(grid->FindParam("count"), nullptr) << "a null list leaves nothing behind";
}

TEST_F(FlashTemplateEditor, PresetsFollowTheValuesAndSaveProposesTheNextNumber)
{
    // Answers the dialog that asks for a preset's name by accepting what it proposes, and keeps
    // the proposal for the check below.
    kxtest::TextEntryAnswer answer;
    {
        // The inner scope destroys the editor before the configuration is read, with OK never
        // pressed.
        EdDlg dlg;
        dlg.SetTemplate(&m_template);
        ASSERT_EQ(dlg.m_presetChoice->GetCount(), 3u);
        // count is 5, which matches neither Small with 1 nor Large with 9, so the choice rests on
        // Custom.
        EXPECT_EQ(dlg.m_presetChoice->GetStringSelection(), "Custom");
        EXPECT_TRUE(dlg.m_paramGrid->ChangePropertyValue("count", 9L));
        EXPECT_EQ(dlg.m_presetChoice->GetStringSelection(), "Large");
        EXPECT_TRUE(dlg.m_paramGrid->ChangePropertyValue("count", 7L));
        dlg.Click(dlg.m_savePresetButton);
        // With Small, Large and Custom in the list the proposed number is 4. The new preset goes
        // in ahead of Custom, at position 2, and Custom moves to 3.
        ASSERT_EQ(answer.proposed, std::vector<wxString>{"Preset 4"});
        EXPECT_EQ(dlg.m_presetChoice->GetString(2), "Preset 4");
        EXPECT_EQ(dlg.m_presetChoice->GetSelection(), 2);
        EXPECT_EQ(dlg.m_presetChoice->GetString(3), "Custom");
    }
    // Kept although the editor was not left with OK.
    const wxJSONValue stored = KXConfig::Get()->GetConfigTable()->GetJSONValue(
        CKXFlashTemplateParamsEditorDlg::GetUserPresetsKey(kEditorUuid));
    ASSERT_TRUE(stored.IsArray());
    ASSERT_EQ(stored.Size(), 1);
    EXPECT_EQ(stored.ItemAt(0).ItemAt("name").AsString(), "Preset 4");
    EXPECT_EQ(stored.ItemAt(0).ItemAt("count").AsInt(), 7);
}

TEST_F(FlashTemplateEditor, TheMovieGetsListPositionsNumbersAndColoursAsIntegers)
{
    EdDlg dlg;
    dlg.SetTemplate(&m_template);
    struct Case
    {
        const char* id;
        const char* type;
        wxString text;
    };
    // side is sent as its position in the list, not as Bottom, and the colour rgb(0, 255, 0) as
    // 255 * 256 = 65280.
    for (const Case& c : {Case{"side", "long", "1"}, Case{"tint", "long", "65280"}, Case{"count", "long", "5"},
                          Case{"fixed", "bool", "1"}, Case{"title", "string", "Hello"}}) {
        const wxVariant value = CKXFlashTemplateParamsEditorDlg::PreviewValue(*dlg.Record(c.id));
        EXPECT_EQ(value.GetType(), c.type) << c.id;
        EXPECT_EQ(value.MakeString(), c.text) << c.id;
    }
}

TEST_F(FlashTemplateEditor, APreviewFolderIsOnlyEverMadeBelowItsRootFromAUuid)
{
    const fs::path root = fs::path(KXConfig::Get()->GetConfigDir().utf8_string()) / "flash" / "4_1_0";
    EXPECT_EQ(CKXFlashTemplateParamsEditorDlg::GetPreviewFolderFor(kEditorUuid), EdP(root / kEditorUuid));
    // Beside climbing and empty names, the list holds a well-formed uuid with a slash after it, so
    // matching just the start of the text is not enough.
    for (const char* bad : {"../..", "", "..", "a/b", "3c9d1e22-7a4b-4f0e-9b6c-5d8e2f1a0b4/", "not-a-uuid"})
        EXPECT_TRUE(CKXFlashTemplateParamsEditorDlg::GetPreviewFolderFor(bad).empty()) << bad;

    // A package whose uuid climbs out: the editor builds nothing and removes nothing.
    MakeEditorTemplate(m_dir.Path() / "climb.mftpl", "../..");
    KXFlashTemplate climbing;
    ASSERT_TRUE(climbing.Open(EdP(m_dir.Path() / "climb.mftpl")));
    bool ran = false;
    kxFlashExportHooks().runExport = [&](CSWFGenerator&, CKXProject*, const wxString&, const wxString&,
                                         CKXProgressManager*) {
        ran = true;
        return int(kxSWF_FAILED);
    };
    // Taken before the editor exists and compared after it is destroyed, so changes made while it
    // closes count as well.
    const std::set<fs::path> before = EdFiles(m_home.Path());
    {
        wxLogNull quiet;
        EdDlg dlg;
        dlg.SetTemplate(&climbing);
        dlg.PreparePreview();
        EXPECT_TRUE(dlg.GetPreviewDir().empty());
    }
    EXPECT_FALSE(ran);
    std::set<fs::path> after = EdFiles(m_home.Path());
    // The settings database may change; nothing else may appear or go.
    for (auto* set : {const_cast<std::set<fs::path>*>(&before), &after})
        std::erase_if(*set, [](const fs::path& p) { return p.string().find("flash") == std::string::npos; });
    EXPECT_EQ(before, after);
}

TEST_F(FlashTemplateEditor, AFailedPreviewRemovesItsFolderAndAGoodOneIsReused)
{
    // Both are captured by reference: the same hook fails at first and succeeds once code is
    // changed further down.
    int runs = 0;
    int code = kxSWF_FAILED;
    kxFlashExportHooks().runExport = [&](CSWFGenerator&, CKXProject* project, const wxString& folder,
                                         const wxString& file, CKXProgressManager*) {
        ++runs;
        EXPECT_EQ(project->GetWidth(), 540);
        EXPECT_EQ(project->GetSlideList().size(), 1u);
        // The project file lives in a private folder of its own, gone after the run.
        m_projectFolder = fs::path(project->GetFilePath().utf8_string()).parent_path();
        // Owner rights and nothing for group or others, so the masked bits must equal owner_all
        // exactly.
        EXPECT_EQ(fs::status(m_projectFolder).permissions() & fs::perms::all, fs::perms::owner_all);
        // Leaves a file behind even when the run fails, so the removal has something to do and the
        // reuse something to find. FWS is the signature of an uncompressed SWF file.
        wxFFile(folder + wxFILE_SEP_PATH + file, "w").Write("FWS");
        return code;
    };
    const wxString folder = CKXFlashTemplateParamsEditorDlg::GetPreviewFolderFor(kEditorUuid);
    {
        wxLogNull quiet;
        EdDlg dlg;
        dlg.SetTemplate(&m_template);
        dlg.PreparePreview();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(wxDirExists(folder)) << "a failed preview is built again next time";
    EXPECT_FALSE(fs::exists(m_projectFolder));
    code = kxSWF_OK;
    // The first round builds the movie and raises runs from 1 to 2; the second finds it in the
    // folder and leaves the count alone.
    for (int opening = 0; opening < 2; ++opening) {
        EdDlg dlg;
        dlg.SetTemplate(&m_template);
        dlg.PreparePreview();
    }
    EXPECT_EQ(runs, 2) << "the second opening reuses the movie";
    EXPECT_TRUE(wxFileExists(folder + "/preview.swf"));
}

TEST_F(FlashTemplateEditor, WithoutThePlayerThePreviewSaysSoAndAnswersFixedValues)
{
    EdDlg dlg;
    CKXFlashControl* control = dlg.m_flashControl;
    // SetUp points the player folder at nothing, so the control falls back to a message and fixed
    // answers.
    EXPECT_FALSE(control->HasPlayer());
    EXPECT_EQ(control->GetScaleMode(), 3);
    EXPECT_EQ(control->GetReadyState(), -1);
    control->SetScaleMode(0);
    EXPECT_EQ(control->GetScaleMode(), 3);
    EXPECT_TRUE(control->CallFunction("setTemplateParam", {wxVariant("title"), wxVariant(5L)}, 2).empty());
    bool message = false;
    for (wxWindow* child : control->GetChildren())
        message = message || child->GetLabel() == "Flash ActiveX is required for previewing";
    EXPECT_TRUE(message);
}

TEST_F(FlashTemplateEditor, WithThePlayerThePreviewPlaysTheMovieAndReceivesTheParameters)
{
    // The player the program ships in its folder, as an install made by the run script has it.
    CKXFlashControl::SetPlayerFolder(wxString());
    // The real generator builds the preview movie from the Standard package.
    KXFlashTemplate standard;
    ASSERT_TRUE(standard.Open(EdP(fs::path(PELLORA_TEMPLATES_DIR) / "flash" / "Standard.mftpl")));
    EdDlg dlg;
    dlg.SetTemplate(&standard);
    dlg.Show();
    CKXFlashControl* control = dlg.m_flashControl;
    ASSERT_TRUE(control->HasPlayer());
    // With a player present the control's first child is expected to be the web view; the cast
    // gives null for anything else, and the next line then ends the test.
    auto* view = dynamic_cast<wxWebView*>(control->GetChildren().GetFirst()->GetData());
    ASSERT_NE(view, nullptr);
    // Text for the failure message. It tells whether the page's script, the player and the browser
    // features it needs came up, and lists the errors the page collected. GoogleTest evaluates it
    // just when the assertion fails.
    const auto pageState = [view] {
        wxString state;
        view->RunScript("String([typeof kxCallFunction, typeof window.customElements, window.isSecureContext, typeof WebAssembly, kxPlayer && kxPlayer.readyState, kxPlayer && kxPlayer.constructor.name, kxErrors.join('|')])",
                        &state);
        return view->GetCurrentURL() + " " + state;
    };
    // Ready state 4 marks the movie as loaded. Waiting this way keeps events flowing, without
    // which the page could not load.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return control->GetReadyState() == 4; }, 60000)) << "the movie never loaded: " << pageState();
    EXPECT_TRUE(wxFileExists(dlg.GetPreviewDir() + "/preview.swf"));
    // The player's advice on hardware acceleration, were it shown, stays hidden: the first
    // click goes to the movie.
    wxString advice;
    // Takes the hidden class off, reads the computed style and puts the class back, so the value
    // none must come from another rule than that class.
    ASSERT_TRUE(view->RunScript("(function () { var m = kxPlayer.shadowRoot.getElementById('hardware-acceleration-modal'); "
                                "m.classList.remove('hidden'); var d = getComputedStyle(m).display; "
                                "m.classList.add('hidden'); return d; })()",
                                &advice));
    EXPECT_EQ(advice, "none");
    // Half a second after loading, every parameter reaches the page, then the toolbar call.
    wxString calls;
    ASSERT_TRUE(kxtest::YieldUntil(
        [&] {
            return view->RunScript("JSON.stringify(kxCalls.map(function (c) { return c.name; }))", &calls) &&
                   calls.Contains("updateToolbarDisplay");
        },
        60000));
    EXPECT_TRUE(calls.StartsWith("[\"setTemplateParam\"")) << calls;
    // A changed toolbar colour reaches the playing movie without a reload.
    ExpectToolbarColourReachesTheMovie(control, view);
    // A text with markup arrives as the text itself.
    control->CallFunction("setTemplateParam", {wxVariant("title"), wxVariant("a<b")}, 2);
    wxString last;
    // The last recorded call must be the one made just above; its arguments show that the escaping
    // for the request is undone on arrival.
    ASSERT_TRUE(view->RunScript("JSON.stringify(kxCalls[kxCalls.length - 1].args)", &last));
    EXPECT_EQ(last, "[\"title\",\"a<b\"]");
    // While the page answers, the user's input waits: a click already in the program's queue
    // is handled after the call, not inside it (where it could end a modal dialog that then
    // never returns), and not lost.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Elsewhere", wxPoint(0, 0), wxSize(240, 120));
    auto* button = new wxButton(frame, wxID_ANY, "Press");
    bool entered = false;
    bool pressed = false;
    // Tells the test that the program has seen the pointer arrive, so the click that follows lands
    // on the button. Skip lets the button do its own handling.
    button->Bind(wxEVT_ENTER_WINDOW, [&](wxMouseEvent& event) {
        entered = true;
        event.Skip();
    });
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { pressed = true; });
    frame->Show();
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::Settled([button] { return button; }, 3)));
    const wxRect place = button->GetScreenRect();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(place.x + place.width / 2),
                                           std::to_string(place.y + place.height / 2)}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return entered; }));
    // Unlike the pointer movement, this runs without handling events, so the click is left waiting
    // in the queue.
    ASSERT_TRUE(kxtest::RunXdotool({"click", "1"}));
    // Waits until the X server has worked through what was sent, so the click is pending before
    // the call starts.
    gdk_display_sync(gdk_display_get_default());
    control->CallFunction("setTemplateParam", {wxVariant("title"), wxVariant("later")}, 2);
    EXPECT_FALSE(pressed) << "the click was handled while the call waited for the page";
    EXPECT_TRUE(kxtest::PumpUntil([&] { return pressed; }));
    frame->Destroy();
    // Both scale modes are offered by the buttons' state.
    control->SetScaleMode(0);
    EXPECT_EQ(control->GetScaleMode(), 0);
}

// The movie registers its callbacks as its first frame runs, after the player has reported it
// loaded: a call made at once reaches the movie when they are there instead of being lost.
TEST_F(FlashTemplateEditor, ACallMadeAsSoonAsTheMovieLoadedReachesItOnceItsCallbacksAreThere)
{
    CKXFlashControl::SetPlayerFolder(wxString());
    KXFlashTemplate standard;
    ASSERT_TRUE(standard.Open(EdP(fs::path(PELLORA_TEMPLATES_DIR) / "flash" / "Standard.mftpl")));
    const fs::path movie = m_dir.Path() / "preview.swf";
    {
        // This editor serves to have the movie built. The file is copied out and the editor
        // closed, so the control below loads it with no editor sending parameters.
        EdDlg dlg;
        dlg.SetTemplate(&standard);
        dlg.Show();
        ASSERT_TRUE(kxtest::YieldUntil([&] { return dlg.m_flashControl->GetReadyState() == 4; }, 60000));
        fs::copy_file(fs::path((dlg.GetPreviewDir() + "/preview.swf").utf8_string()), movie);
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(0, 0), wxSize(640, 480));
    auto* control = new CKXFlashControl(frame);
    frame->Show();
    auto* view = dynamic_cast<wxWebView*>(control->GetChildren().GetFirst()->GetData());
    ASSERT_NE(view, nullptr);
    control->LoadMovie(EdP(movie));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return control->GetReadyState() == 4; }, 60000));
    // Called with no pause after the ready state turns 4, so the control has to hold the calls
    // until the movie can take them.
    ExpectToolbarColourReachesTheMovie(control, view);
    frame->Destroy();
}
