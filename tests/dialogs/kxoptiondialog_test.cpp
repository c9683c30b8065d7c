// The options dialog on a real X server over a private settings store: which tab it opens
// and remembers, lazy loading and save-only-when-changed, what the General, Miscellaneous and
// Hotkeys pages show for stored values and what they write back, and what the running
// program is told. Controls are changed the way the toolkit reports a user's change.
#include "dialogs/options/kxoptiondialog.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxproxysettings.h"
#include "dialogs/options/kxgeneraloptionpanel.h"
#include "dialogs/options/kxhotkeyoptionpanel.h"
#include "dialogs/options/kxmiscoptionpanel.h"
#include "platform/json/jsonvalue.h"
#include "platform/keybinder/keyconfigpanel.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

// The tests use an event type of their own, so what they count can come from nowhere but the code
// that asked the services for it.
wxDEFINE_EVENT(kxTEST_HOTKEYS_CHANGED, wxCommandEvent);

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment);

// Tab positions in the notebook, counted from 0. The same numbers are stored as text under
// "ui.options.page".
constexpr int kGeneral = 0;
constexpr int kAnnotationText = 3;
constexpr int kHotkeys = 4;
constexpr int kMisc = 5;
// Command ids of the two menu entries. The stored hotkeys use them as well to say which command a
// shortcut belongs to.
constexpr int kUndo = 16006;
constexpr int kRedo = 16007;

// Picks the command as the user does, by its label in the key panel's tree; false when no
// leaf of that label stands for the command.
bool PickCommand(wxKeyConfigPanel* panel, const wxString& label, int id)
{
    auto* tree = dynamic_cast<wxTreeCtrl*>(panel->FindWindow("commandtree"));
    if (!tree || !tree->GetRootItem().IsOk())
        return false;
    // The tree is walked with a stack of its own instead of recursion. An item's children are
    // pushed after it has been checked, so deeper levels are reached whatever the nesting.
    std::vector<wxTreeItemId> pending{tree->GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        // A group may bear the same label as a command, so items with children are passed over.
        if (tree->GetItemText(item) == label && !tree->ItemHasChildren(item)) {
            tree->EnsureVisible(item);
            tree->SelectItem(item);
            // The label alone does not identify a command. If the selected leaf stands for another
            // id, the search goes on, and after a failed search the last leaf tried stays
            // selected.
            if (panel->GetSelCmdId() == id)
                return true;
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            pending.push_back(child);
    }
    return false;
}

// The running program as the pages see it: a tiny command bar, a live profile, and records of
// what the pages asked of the program.
class RecordingServices : public KXOptionServices
{
public:
    // Each call builds a new bar that belongs to the caller; the tests hold it in a unique_ptr.
    // The text after the tab in a label is the built-in shortcut.
    wxMenuBar* CreateCommandMenuBar() override
    {
        auto* bar = new wxMenuBar;
        auto* edit = new wxMenu;
        edit->Append(kUndo, "Undo\tCtrl+Z");
        edit->Append(kRedo, "Redo\tCtrl+Y");
        bar->Append(edit, "Edit");
        return bar;
    }
    // The profile is a member of this object, so the pointer is good for as long as the services
    // are registered and must not be deleted by whoever receives it.
    wxKeyProfile* GetKeyProfile() override { return &profile; }
    wxEventType GetHotkeysChangedEventType() const override { return kxTEST_HOTKEYS_CHANGED; }
    // Calls are appended, not merged, so a test can tell no call from one call and one call from
    // two.
    void TrimRecentFiles(int count) override { trims.push_back(count); }
    void SetCanvasColour(const wxColour& colour) override { colours.push_back(colour); }

    wxKeyProfile profile;
    std::vector<int> trims;
    std::vector<wxColour> colours;
};

template <class T>
T* Named(wxWindow* parent, const char* name)
{
    // The search stays below parent, so passing a tab keeps a control of the same name on another
    // tab from being found.
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
}

template <class T>
T* Labelled(wxWindow* parent, const wxString& label)
{
    // The complete label has to match, down to a trailing blank such as the one in "Automatically
    // check for updates every ".
    return dynamic_cast<T*>(wxWindow::FindWindowByLabel(label, parent));
}

void Send(wxWindow* control, wxEventType type, int value = 0)
{
    ASSERT_NE(control, nullptr);
    // Setting a control from code does not report a user's change, so the event is built by hand.
    // The value travels in its integer field, as a selection index or a checked state would, and
    // the event can climb from the control to the page and the dialog.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

void Choose(wxChoice* choice, int n)
{
    ASSERT_NE(choice, nullptr);
    // The control is changed before the event is sent, so a handler sees the new selection whether
    // it reads the control or the event.
    choice->SetSelection(n);
    Send(choice, wxEVT_CHOICE, n);
}

void Tick(wxCheckBox* box, bool value)
{
    ASSERT_NE(box, nullptr);
    box->SetValue(value);
    Send(box, wxEVT_CHECKBOX, value);
}

void Pick(wxRadioButton* radio)
{
    ASSERT_NE(radio, nullptr);
    radio->SetValue(true);
    Send(radio, wxEVT_RADIOBUTTON, 1);
}

void Spin(wxSpinCtrl* spin, int value)
{
    ASSERT_NE(spin, nullptr);
    spin->SetValue(value);
    // Spin controls report through an event class of their own, with the value as its position,
    // which is why Send does not serve here.
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(event);
}

void Press(wxWindow* dialog, int id)
{
    // The window passed may also be a page: the id is looked up among its descendants, and Send
    // fails the test if nothing has it.
    Send(dialog->FindWindow(id), wxEVT_BUTTON);
}

bool ApplyEnabled(wxDialog* dialog)
{
    // The Apply button gets its state from update events that normally come at idle time. Forcing
    // them here makes the answer current; without it the test would read the state from before the
    // last edit.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return dialog->FindWindow(wxID_APPLY)->IsEnabled();
}

// Fixture that gives each test its own settings and recording services. Members are built before
// SetUp and destroyed after TearDown, so m_home is there for the whole life of the configuration.
class OptionDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        auto services = std::make_unique<RecordingServices>();
        // The raw pointer is taken before the ownership moves away. It is good until TearDown
        // replaces the registered services, and no test may use it after that.
        m_services = services.get();
        kxSetOptionServices(std::move(services));
    }
    void TearDown() override
    {
        // Both the services and the configuration are global, so each is dropped here to keep one
        // test's values out of the next.
        kxSetOptionServices(nullptr);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    static CKXConfigsTableMan* Table() { return KXConfig::Get()->GetConfigTable(); }
    static void Store(const char* key, const wxString& value) { Table()->SetString(key, value); }
    // The fallback is a text that no test stores, so getting it back means that nothing was found
    // under the key.
    static wxString Stored(const char* key) { return Table()->GetString(key, "(missing)"); }

    // Every row of the settings file, read through a connection of its own.
    static std::map<std::string, std::string> AllSettings()
    {
        // A second connection sees committed rows only, so pending writes have to be committed
        // before the file is read.
        EXPECT_TRUE(KXConfig::Get()->Commit());
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(KXConfig::Get()->GetConfigFile().utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name, value FROM configs", -1, &query, nullptr) == SQLITE_OK) {
                while (sqlite3_step(query) == SQLITE_ROW)
                    rows[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
                        reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
            }
            // Finalising a null statement does nothing, so this also holds when the prepare
            // failed.
            sqlite3_finalize(query);
        }
        // SQLite may hand out a handle even when opening fails, so the close is outside the
        // success branch. Closing a null handle does no harm.
        sqlite3_close(db);
        // Two failed reads would give two empty maps that compare as equal. Failing here keeps a
        // before-and-after comparison from passing on nothing.
        EXPECT_FALSE(rows.empty());
        return rows;
    }

    // Runs the dialog modally while act works in it; ends it with Cancel unless act ended it.
    // Returns what ShowModal answered.
    static int RunDialog(const std::function<void(CKXOptionDialog&)>& act)
    {
        CKXOptionDialog dialog(nullptr, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(600, 490));
        // ShowModal blocks, so the work is queued first and runs once the modal loop handles
        // pending events. The dialog can be captured by reference because it lives until ShowModal
        // has returned.
        dialog.CallAfter([&dialog, act] {
            act(dialog);
            // If act pressed OK or Cancel, the dialog is no longer modal and must not be ended a
            // second time.
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }
    // Selects tab n as a click on it does.
    static void GoTo(CKXOptionDialog& dialog, int n)
    {
        // ChangeSelection switches the tab without sending an event. The event is sent by hand
        // afterwards, when the notebook already reports the new tab, so that the dialog reacts as
        // it would to a click.
        dialog.GetNotebook()->ChangeSelection(size_t(n));
        wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CHANGED, dialog.GetNotebook()->GetId());
        event.SetEventObject(dialog.GetNotebook());
        event.SetSelection(dialog.GetNotebook()->GetSelection());
        dialog.GetNotebook()->GetEventHandler()->ProcessEvent(event);
    }
    static wxWindow* Tab(CKXOptionDialog& dialog, int n) { return dialog.GetNotebook()->GetPage(size_t(n)); }

    kxtest::TempHome m_home;
    // Not owned: the registered services hold the object, and this pointer is for reading what was
    // recorded.
    RecordingServices* m_services = nullptr;
};

TEST_F(OptionDialog, OpensOnTheRememberedTabWhenItIsOneOfTheSix)
{
    // The six tabs have the indexes 0 to 5, so "6" is the first number past the end. It falls back
    // to General, as do a negative number and a text that is no number.
    const struct
    {
        const char* stored;
        int tab;
    } cases[] = {{"3", kAnnotationText}, {"4", kHotkeys}, {"6", kGeneral},
                 {"99", kGeneral},       {"-1", kGeneral},  {"two", kGeneral}};
    for (const auto& c : cases) {
        Store("ui.options.page", c.stored);
        // The dialog is built and never shown, so the remembered tab must have been selected by
        // the constructor.
        CKXOptionDialog dialog(nullptr, wxID_ANY, "Preferences");
        EXPECT_EQ(dialog.GetNotebook()->GetSelection(), c.tab) << c.stored;
        // The table is indexed by tab. Entries 1 and 2 are blank because no case above expects
        // those tabs.
        const char* const labels[] = {"General", "", "", "Auto Annotation Text", "Hotkeys"};
        EXPECT_EQ(dialog.GetNotebook()->GetPageText(size_t(c.tab)), labels[c.tab]);
        // General always loads; another tab only once it is shown.
        for (int n = 0; n < CKXOptionDialog::kPageCount; ++n)
            EXPECT_EQ(dialog.GetPage(n)->IsLoaded(), n == kGeneral || n == c.tab) << c.stored << " tab " << n;
    }
}

TEST_F(OptionDialog, ClosingStoresTheTabAndOKWithoutAnEditWritesNothing)
{
    // Values the pages cannot show must come through untouched as well.
    Store("general.recentfiles", "10");
    Store("general.autosaveminutes", "75");
    Store("log.level", "7");
    const auto before = AllSettings();
    EXPECT_EQ(RunDialog([](CKXOptionDialog& dialog) {
                  // Each page visited is loaded, which gives it a chance to write. The round ends
                  // on General, where the dialog opened, so the remembered tab does not change
                  // either.
                  for (int n : {kHotkeys, kMisc, kGeneral})
                      GoTo(dialog, n);
                  EXPECT_FALSE(ApplyEnabled(&dialog));
                  Press(&dialog, wxID_OK);
              }),
              wxID_OK);
    // Whole maps are compared, so an added, altered or dropped row fails, whatever its key.
    EXPECT_EQ(AllSettings(), before);

    // No button is pressed here, so RunDialog ends the dialog with Cancel. The tab is remembered
    // all the same.
    RunDialog([](CKXOptionDialog& dialog) { GoTo(dialog, kMisc); });
    EXPECT_EQ(Stored("ui.options.page"), "5");
}

TEST_F(OptionDialog, ApplySavesKeepsTheDialogOpenAndCancelKeepsWhatItWrote)
{
    RunDialog([](CKXOptionDialog& dialog) {
        Spin(Named<wxSpinCtrl>(Tab(dialog, kGeneral), "autosave"), 25);
        EXPECT_TRUE(ApplyEnabled(&dialog));
        Press(&dialog, wxID_APPLY);
        EXPECT_TRUE(dialog.IsModal());
        // Saving takes the edit as the new starting point, so Apply goes grey again until
        // something else is changed.
        EXPECT_FALSE(ApplyEnabled(&dialog));
        Press(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(Stored("general.autosaveminutes"), "25");
}

TEST_F(OptionDialog, GeneralKeepsValuesItCannotShowAndWritesWhatWasTouched)
{
    Store("general.recentfiles", "10");
    Store("general.autosaveminutes", "75");
    Store("general.checkforupdate", "sometimes");
    Store("core.slide.defaults", R"({"duration":7500,"ineff":0,"ineffdur":500,"ineffdir":9})");
    RunDialog([](CKXOptionDialog& dialog) {
        wxWindow* page = Tab(dialog, kGeneral);
        EXPECT_EQ(Named<wxSpinCtrl>(page, "slideduration")->GetValue(), 7);
        EXPECT_EQ(Named<wxSpinCtrl>(page, "recentfiles")->GetValue(), 9) << "the most the list ever holds";
        EXPECT_TRUE(Labelled<wxRadioButton>(page, "Do not check for updates")->GetValue()) << "the default";
        // This is the one control touched in this run. It makes OK save the page, and it belongs
        // to the slide defaults record, so that record is rewritten while the other odd values
        // must survive.
        Spin(Named<wxSpinCtrl>(page, "effectduration"), 800);
        Press(&dialog, wxID_OK);
    });
    // The control showed 9, yet 10 is still stored: a value that was cut down for display is not
    // written back unless the user changes it.
    EXPECT_EQ(Stored("general.recentfiles"), "10");
    EXPECT_EQ(Stored("general.autosaveminutes"), "75");
    EXPECT_EQ(Stored("general.checkforupdate"), "sometimes");
    EXPECT_EQ(Stored("updates.auto"), "(missing)");
    // The record is written whole: whole seconds, and the direction nobody picked stays.
    const wxJSONValue defaults = Table()->GetJSONValue("core.slide.defaults");
    // 7500 ms was shown as 7 seconds, and 7 x 1000 is what goes back.
    EXPECT_EQ(defaults.ItemAt("duration").AsInt(), 7000);
    EXPECT_EQ(defaults.ItemAt("ineffdur").AsInt(), 800);
    EXPECT_EQ(defaults.ItemAt("ineffdir").AsInt(), 9);
    // The recent file count was not touched, so the program must not be asked to shorten its list.
    EXPECT_TRUE(m_services->trims.empty());

    // Touched controls are written, and the program follows. Automatic checks turned off on
    // the Miscellaneous tab stay off: the radio buttons here have a key of their own.
    Store("updates.auto", "false");
    RunDialog([](CKXOptionDialog& dialog) {
        wxWindow* page = Tab(dialog, kGeneral);
        Spin(Named<wxSpinCtrl>(page, "recentfiles"), 4);
        Pick(Labelled<wxRadioButton>(page, "Automatically check for updates every "));
        Choose(Named<wxChoice>(page, "updateinterval"), 1);
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(Stored("general.recentfiles"), "4");
    // One save leads to one request, carrying the new count.
    EXPECT_EQ(m_services->trims, std::vector<int>{4});
    EXPECT_EQ(Stored("general.checkforupdate"), "true");
    EXPECT_EQ(Stored("updates.auto"), "false");
    // Entry 1 of the interval list stands for three days: 3 x 24 x 3600 = 259200 seconds.
    EXPECT_EQ(Stored("general.updateseconds"), "259200");
    EXPECT_EQ(Stored("general.autosaveminutes"), "75");
}

TEST_F(OptionDialog, TheTransitionEffectDecidesWhichControlsAreEnabled)
{
    // The position in the list and the effect number are not the same thing: position 3 gives
    // effect 4. Comparing both catches a page that stores the bare position.
    const struct
    {
        int index;
        int effect;
        bool duration;
        bool direction;
    } cases[] = {{2, 2, true, true}, {1, 1, true, false}, {3, 4, true, true}, {0, 0, false, false}};
    // The cases run in one dialog, in this order. None comes last, so the controls have been
    // enabled before and must be greyed again.
    RunDialog([&](CKXOptionDialog& dialog) {
        auto* page = dynamic_cast<CKXGeneralOptionPanel*>(Tab(dialog, kGeneral));
        ASSERT_NE(page, nullptr);
        for (const auto& c : cases) {
            Choose(Named<wxChoice>(page, "effect"), c.index);
            // Unused controls stay in place, greyed, so the page keeps its layout.
            for (wxWindow* control : {Named<wxWindow>(page, "effectduration"),
                                      static_cast<wxWindow*>(Labelled<wxStaticText>(page, "Duration (ms)"))}) {
                EXPECT_TRUE(control->IsShown()) << c.index;
                EXPECT_EQ(control->IsEnabled(), c.duration) << c.index;
            }
            for (wxWindow* control : {Named<wxWindow>(page, "direction"),
                                      static_cast<wxWindow*>(Labelled<wxStaticText>(page, "Direction"))}) {
                EXPECT_TRUE(control->IsShown()) << c.index;
                EXPECT_EQ(control->IsEnabled(), c.direction) << c.index;
            }
            // The record is read from the page itself, before any save, so it must follow the
            // choice at once.
            EXPECT_EQ(page->GetSlideDefaults().effectType, c.effect);
        }
    });
}

TEST_F(OptionDialog, GeneralOnAnEmptyStoreShowsTheDefaults)
{
    RunDialog([](CKXOptionDialog& dialog) {
        wxWindow* page = Tab(dialog, kGeneral);
        EXPECT_EQ(Named<wxSpinCtrl>(page, "autosave")->GetValue(), 10);
        EXPECT_EQ(Named<wxSpinCtrl>(page, "slideduration")->GetValue(), 5);
        EXPECT_EQ(Named<wxChoice>(page, "effect")->GetStringSelection(), "None");
        EXPECT_FALSE(Named<wxWindow>(page, "effectduration")->IsEnabled());
        EXPECT_FALSE(Named<wxWindow>(page, "direction")->IsEnabled());
        EXPECT_EQ(Named<wxColourPickerCtrl>(page, "canvascolour")->GetColour(), wxColour(240, 240, 240));
        EXPECT_EQ(Named<wxTextCtrl>(page, "location")->GetValue(), KXConfig::Get()->GetDefaultProjectFolder());
        // Filling the controls with defaults must not count as an edit, or opening the dialog and
        // pressing OK would write them all to the store.
        EXPECT_FALSE(ApplyEnabled(&dialog));
    });
}

// The colour is written only when it differs from the stored one, and only then are the open
// canvases told; the project folder is written on every save, empty once it no longer exists.
TEST_F(OptionDialog, GeneralWritesTheColourOnlyWhenItChangedAndDropsAVanishedFolder)
{
    // The folder below the test's home is never created, so the stored path leads nowhere.
    const wxString gone = wxString::FromUTF8((m_home.Path() / "gone").string() + "/");
    Store("project.location", gone);
    RunDialog([&gone](CKXOptionDialog& dialog) {
        wxWindow* page = Tab(dialog, kGeneral);
        EXPECT_EQ(Named<wxTextCtrl>(page, "location")->GetValue(), gone) << "shown as stored";
        // An edit is needed for OK to save at all. It is made in a field that has nothing to do
        // with the colour or the folder, the two values under test.
        Spin(Named<wxSpinCtrl>(page, "autosave"), 20);
        // Picked again as it was: no change.
        auto* picker = Named<wxColourPickerCtrl>(page, "canvascolour");
        ASSERT_NE(picker, nullptr);
        wxColourPickerEvent same(picker, picker->GetId(), wxColour(240, 240, 240));
        picker->GetEventHandler()->ProcessEvent(same);
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(Stored("ui.canvas.color"), "(missing)");
    EXPECT_TRUE(m_services->colours.empty());
    const auto rows = AllSettings();
    // The raw rows tell a key stored with an empty value from a key that is absent. The folder has
    // to be the former.
    ASSERT_TRUE(rows.contains("project.location"));
    EXPECT_EQ(rows.at("project.location"), "");
    EXPECT_EQ(Stored("general.autosaveminutes"), "20");

    const wxString folder = wxString::FromUTF8((m_home.Path() / "projects").string() + "/");
    // The folder is created before the dialog opens, so this time it exists when the page is saved
    // and the path has to survive.
    std::filesystem::create_directories(m_home.Path() / "projects");
    Store("project.location", folder);
    RunDialog([](CKXOptionDialog& dialog) {
        auto* picker = Named<wxColourPickerCtrl>(Tab(dialog, kGeneral), "canvascolour");
        ASSERT_NE(picker, nullptr);
        picker->SetColour(wxColour(10, 20, 30));
        wxColourPickerEvent picked(picker, picker->GetId(), wxColour(10, 20, 30));
        picker->GetEventHandler()->ProcessEvent(picked);
        Press(&dialog, wxID_OK);
    });
    // The fallback is black, which differs from the colour picked, so a missing row cannot pass.
    EXPECT_EQ(Table()->GetColour("ui.canvas.color", *wxBLACK), wxColour(10, 20, 30));
    EXPECT_EQ(m_services->colours, std::vector<wxColour>{wxColour(10, 20, 30)});
    EXPECT_EQ(Stored("project.location"), folder);
}

TEST_F(OptionDialog, MiscellaneousShowsAndStoresItsSettings)
{
    // The setting is in bytes and the control in megabytes: 10485760 / 1048576 = 10.
    Store("preferences.max_file_size", "10485760");
    Store("log.level", "7");
    Store("log.uilevel", "loud");
    RunDialog([](CKXOptionDialog& dialog) {
        GoTo(dialog, kMisc);
        wxWindow* page = Tab(dialog, kMisc);
        EXPECT_EQ(Named<wxSpinCtrl>(page, "maxfilesize")->GetValue(), 10);
        // The list has no entry for level 7, so it shows no selection. The text "loud" is no
        // number at all, and there the default is shown instead.
        EXPECT_EQ(Named<wxChoice>(page, "loglevel")->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(Named<wxChoice>(page, "uiloglevel")->GetSelection(), 2) << "the default, Warning";
        EXPECT_TRUE(Labelled<wxRadioButton>(page, "Ask")->GetValue());
        Pick(Labelled<wxRadioButton>(page, "No"));
        auto* ansi = Labelled<wxCheckBox>(page, "Warning: non-ANSI path when exporting");
        ASSERT_NE(ansi, nullptr);
        EXPECT_TRUE(ansi->GetValue());
        Tick(ansi, false);
        // Logging off greys the level controls.
        Tick(Labelled<wxCheckBox>(page, "Enable Logging"), false);
        // The level controls are greyed by update events, which are forced here because no idle
        // time passes inside the script.
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(Named<wxWindow>(page, "loglevel")->IsEnabled());
        EXPECT_FALSE(Labelled<wxWindow>(page, "Verbose Mode")->IsEnabled());
        Press(&dialog, wxID_OK);
    });
    // Picking "No" fills two keys: one says that the question need not be asked again, the other
    // holds the answer to use, 5104.
    EXPECT_EQ(Stored("confirmation.extend_to_match_audio_duration.dofornexttime"), "true");
    EXPECT_EQ(Stored("confirmation.extend_to_match_audio_duration.selection"), "5104");
    EXPECT_EQ(Stored("log.level"), "10000");
    EXPECT_EQ(Stored("log.uilevel"), "loud") << "unreadable and untouched";
    EXPECT_EQ(Stored("log.enable"), "false");
    EXPECT_EQ(Stored("export.warning_none_ansi_path"), "false");
    EXPECT_EQ(Stored("preferences.max_file_size"), "10485760");

    // "Ask" afterwards keeps the stored answer.
    RunDialog([](CKXOptionDialog& dialog) {
        // No GoTo is needed: the first dialog was closed on this tab, so the second one opens on
        // it.
        wxWindow* page = Tab(dialog, kMisc);
        EXPECT_TRUE(Labelled<wxRadioButton>(page, "No")->GetValue());
        Pick(Labelled<wxRadioButton>(page, "Ask"));
        Choose(Named<wxChoice>(page, "uiloglevel"), 0);
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(Stored("confirmation.extend_to_match_audio_duration.dofornexttime"), "false");
    // "Ask" turns off just the flag. The earlier answer stays beside it, where it has no effect
    // while the flag is false.
    EXPECT_EQ(Stored("confirmation.extend_to_match_audio_duration.selection"), "5104");
    EXPECT_EQ(Stored("log.uilevel"), "0");
}

TEST_F(OptionDialog, ConnectionSettingsAreKeptOnCancelAndThePasswordStaysOutOfTheSettings)
{
    // No secret store answers here: the proxy file holds the password.
    kxtest::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    kxtest::DialogWatch watch;
    watch.script = [](wxDialog* dialog) {
        // The watch also sees the options dialog, which has none of the proxy fields, so the
        // script acts on the nested dialog and leaves the other one alone.
        if (dialog->GetTitle() != "Connection Settings")
            return;
        Pick(Named<wxRadioButton>(dialog, "manualproxy"));
        Named<wxTextCtrl>(dialog, "proxyhost")->SetValue("gw.example");
        Named<wxTextCtrl>(dialog, "proxyport")->SetValue("3128");
        Named<wxTextCtrl>(dialog, "proxypassword")->SetValue("s3cret-pw");
        Press(dialog, wxID_OK);
    };
    RunDialog([](CKXOptionDialog& dialog) {
        GoTo(dialog, kMisc);
        wxWindow* page = Tab(dialog, kMisc);
        // The press returns after the nested dialog has been filled in and closed by the script,
        // so its outcome can be checked on the next line.
        Press(page, Labelled<wxButton>(page, "Connection Settings")->GetId());
        EXPECT_FALSE(ApplyEnabled(&dialog)) << "the proxy is no change of the page";
        Press(&dialog, wxID_CANCEL);
    });
    // A new object reads what was saved. The options dialog was cancelled, so these values must
    // have been stored by the nested dialog's own OK.
    const KXProxySettings proxy;
    EXPECT_EQ(proxy.GetProxyHost(), "gw.example");
    EXPECT_EQ(proxy.GetProxyPort(), 3128);
    EXPECT_EQ(proxy.GetProxyPassword(), "s3cret-pw");
    // Every row is searched for a part of the password, so it would be found under any key and
    // inside a longer value as well.
    for (const auto& [name, value] : AllSettings())
        EXPECT_EQ(value.find("s3cret"), std::string::npos) << name;
}

TEST_F(OptionDialog, HotkeysApplyStoresTheProfileAndTellsEachAttachedWindowOnce)
{
    // The running shortcuts, customised before: the page must show them.
    wxString undoLabel;
    wxString redoLabel;
    {
        std::unique_ptr<wxMenuBar> bar(m_services->CreateCommandMenuBar());
        m_services->profile.ImportMenuBarCmd(bar.get());
        // Redo loses its built-in Ctrl+Y in the running profile. A page that filled itself from
        // the menu bar alone would still show that shortcut.
        m_services->profile.GetCmdById(kRedo)->RemoveAllShortcuts();
        undoLabel = bar->FindItem(kUndo)->GetItemLabelText();
        redoLabel = bar->FindItem(kRedo)->GetItemLabelText();
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "attached");
    auto* inner = new wxPanel(frame);
    m_services->profile.Attach(frame);
    m_services->profile.Attach(inner);
    std::map<wxWindow*, int> told;
    for (wxWindow* window : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(inner)})
        window->Bind(kxTEST_HOTKEYS_CHANGED, [&told, window](wxCommandEvent& event) {
            ++told[window];
            event.Skip();
        });

    RunDialog([&](CKXOptionDialog& dialog) {
        GoTo(dialog, kHotkeys);
        auto* keys = Named<wxKeyConfigPanel>(Tab(dialog, kHotkeys), "wxKeyConfigPanel");
        ASSERT_NE(keys, nullptr);
        // The shortcut list belongs to the selected command, so the command has to be picked
        // before the list is read.
        ASSERT_TRUE(PickCommand(keys, redoLabel, kRedo));
        EXPECT_TRUE(Named<wxListBox>(keys, "shortcuts")->IsEmpty()) << "the customised state";
        ASSERT_TRUE(PickCommand(keys, undoLabel, kUndo));
        // Looking through the commands is no edit, so Apply stays grey until a shortcut is
        // assigned.
        EXPECT_FALSE(ApplyEnabled(&dialog));

        // Ctrl+Shift+U pressed in the shortcut field, then Assign.
        auto* field = Named<wxTextCtrl>(keys, "newshortcut");
        // The field turns a key press into the name of the shortcut, so it gets a key event with
        // its modifiers and not a text.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'U';
        key.SetControlDown(true);
        key.SetShiftDown(true);
        key.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(field->GetValue(), "Ctrl+Shift+U");
        Press(keys, Named<wxWindow>(keys, "assign")->GetId());
        EXPECT_TRUE(ApplyEnabled(&dialog));
        Press(&dialog, wxID_APPLY);
        EXPECT_FALSE(ApplyEnabled(&dialog));
    });

    const wxJSONValue stored = Table()->GetJSONValue("ui.menu.hotkeys");
    ASSERT_TRUE(stored.IsArray());
    // Both commands are stored, including the one without a shortcut. That is how a removed
    // shortcut stays removed.
    ASSERT_EQ(stored.Size(), 2);
    std::map<int, wxString> shortcuts;
    for (int i = 0; i < stored.Size(); ++i) {
        const wxJSONValue& item = stored.ItemAt(i);
        EXPECT_EQ(item.ItemAt("cmdtype").AsInt(), wxMenuCmd::kType);
        const wxJSONValue& keys = item.ItemAt("shortcuts");
        // A command without shortcuts may have no array here. The placeholder keeps it in the map,
        // so it can be compared along with the other one.
        shortcuts[item.ItemAt("id").AsInt()] = keys.IsArray() ? keys.ItemAt(0).AsString() : wxString("(none)");
    }
    EXPECT_EQ(shortcuts, (std::map<int, wxString>{{kUndo, "Ctrl+Shift+U"}, {kRedo, "(none)"}}));
    const wxCmd* undo = m_services->profile.GetCmdById(kUndo);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->GetShortcut(0)->GetStr(), "Ctrl+Shift+U") << "the running profile follows";
    // The dialog's loop has ended, so events still queued are delivered here before the counts are
    // compared.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(told, (std::map<wxWindow*, int>{{frame, 1}, {inner, 1}}));
    // The profile lets go of the windows before they are destroyed, so it is not left pointing at
    // them. Destroying the frame takes inner with it.
    m_services->profile.DetachAll();
    frame->Destroy();
}

TEST_F(OptionDialog, HotkeysRestoreDefaultsBringsBackTheBuiltInShortcuts)
{
    {
        std::unique_ptr<wxMenuBar> bar(m_services->CreateCommandMenuBar());
        m_services->profile.ImportMenuBarCmd(bar.get());
        // With Ctrl+Z gone from the running profile, its return can only come from the restored
        // defaults.
        m_services->profile.GetCmdById(kUndo)->RemoveAllShortcuts();
    }
    RunDialog([&](CKXOptionDialog& dialog) {
        GoTo(dialog, kHotkeys);
        wxWindow* page = Tab(dialog, kHotkeys);
        // Restoring changes the page's own copy and enables Apply. The running profile and the
        // store are left alone until the page is saved, which the checks after Cancel confirm.
        Press(page, Labelled<wxButton>(page, "Restore Defaults")->GetId());
        EXPECT_TRUE(ApplyEnabled(&dialog));
        Press(&dialog, wxID_CANCEL);
    });
    EXPECT_FALSE(m_services->profile.GetCmdById(kUndo)->GetShortcut(0)) << "Cancel keeps the running shortcuts";
    EXPECT_EQ(Stored("ui.menu.hotkeys"), "(missing)");

    RunDialog([&](CKXOptionDialog& dialog) {
        // The earlier dialog was cancelled on this tab, and that was enough for it to be
        // remembered, so the page is already loaded here.
        wxWindow* page = Tab(dialog, kHotkeys);
        Press(page, Labelled<wxButton>(page, "Restore Defaults")->GetId());
        EXPECT_EQ(Named<wxKeyConfigPanel>(page, "wxKeyConfigPanel")->GetProfile(0)->GetName(), "MenuBar");
        Press(&dialog, wxID_OK);
    });
    // The shortcut must exist before its text is read on the next line, so a missing one stops the
    // test instead of leading to a null pointer.
    ASSERT_TRUE(m_services->profile.GetCmdById(kUndo)->GetShortcut(0));
    EXPECT_EQ(m_services->profile.GetCmdById(kUndo)->GetShortcut(0)->GetStr(), "Ctrl+Z");
}

} // namespace
