// The Annotation and Interaction option pages and their sound rows on a real X server, over a
// private settings store and a real project file: what a kind shows, what an edit stores in
// its record, which settings OK writes, and how a sound row previews and keeps its sound.
// Controls are changed the way the toolkit reports a user's change.
#include "dialogs/options/kxcontroloptionpanel.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "dialogs/options/kxnoteformatstringoptionpanel.h"
#include "dialogs/options/kxoptiondialog.h"
#include "dialogs/project/kxprojectconfigdlg.h"
#include "dialogs/options/kxsoundbuttonspanel.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "media/kxmedia.h"
#include "media/kxmediaplayer.h"
#include "model/interactive/kxinputoptions.h"
#include "model/library/kxtemplatemanager.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxformatstringman.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/editors/library/librarytestutil.h"
#include "tests/media/alsatestdevice.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace {

// Drives the real option pages, their dialogs and the sound row by changing a control and sending
// the event a user's change would cause. Edits gather in a record for each kind, and Save writes
// the changed records into the user's settings store or, on a page bound to a document, into the
// project's table. Most tests compare the rows of both stores before and after, to show what was
// written and what was left alone. ObjectDefaults supplies the frame, the pages and those
// readings, and the later fixtures build on it. Repainting and timers need the event loop, so such
// results are awaited by yielding.
const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = false, .logToStderr = true}));

// A sound row previews through the default output device. Without one the player has nowhere
// to send the sound and ends playback as soon as the queue is full, so a row would be seen
// playing only while its threads had not yet run. The test's device takes the sound at its
// own pace: a preview plays until it is stopped or the tone has run its length.
class OutputDeviceEnvironment : public testing::Environment
{
public:
    // The order matters: the devices write the configuration that the variable points to, and the
    // sound library reads the variable when it starts.
    void SetUp() override
    {
        // Named before the sound library starts.
        m_devices = std::make_unique<mediatest::AlsaTestDevices>(440.0, 12000);
        setenv("ALSA_CONFIG_PATH", m_devices->ConfigPath().c_str(), 1);
        // Keeps the JACK client library from starting a server of its own while the sound library
        // looks for devices.
        setenv("JACK_NO_START_SERVER", "1", 1);
        ASSERT_TRUE(KXMedia_Initialize());
    }
    // Runs in the reverse order of SetUp, so the sound library has stopped before the devices
    // behind it go away.
    void TearDown() override
    {
        KXMedia_UnInitialize();
        m_devices.reset();
    }

private:
    // Held by pointer so that the devices are made in SetUp and not during static initialisation.
    std::unique_ptr<mediatest::AlsaTestDevices> m_devices;
};
// GoogleTest sets environments up in the order of registration and tears them down in reverse, so
// the GUI is there before the audio starts and outlasts it.
const auto* const kAudio = testing::AddGlobalTestEnvironment(new OutputDeviceEnvironment);

// Page positions in the Preferences notebook, used both to select a tab and to fetch its page.
constexpr int kInteractionTab = 1;
constexpr int kAnnotationTab = 2;
constexpr int kAnnotationTextTab = 3;

// Searches the parent and everything below it. The result is null both when no window has the name
// and when the window found is of another type.
template <class T>
T* Named(wxWindow* parent, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
}

// The same search by visible label, for controls that a test knows by their text.
template <class T>
T* Labelled(wxWindow* parent, const wxString& label)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByLabel(label, parent));
}

// The event carries the control's id and the control as its source, and as a command event it
// travels up to the page if the control does not handle it. A failed assertion here leaves only
// this helper, so the calling test goes on.
void Send(wxWindow* control, wxEventType type, int value = 0)
{
    ASSERT_NE(control, nullptr);
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

// Setting the selection in code sends no event in wxWidgets, so the page would not notice the
// change without the one sent here.
void Choose(wxChoice* choice, int n)
{
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(n);
    Send(choice, wxEVT_CHOICE, n);
}

void Pick(wxComboBox* box, int n)
{
    ASSERT_NE(box, nullptr);
    box->SetSelection(n);
    Send(box, wxEVT_COMBOBOX, n);
}

// Setting the button also clears the others of its group, but the page learns of it only through
// the event.
void Pick(wxRadioButton* radio)
{
    ASSERT_NE(radio, nullptr);
    radio->SetValue(true);
    Send(radio, wxEVT_RADIOBUTTON, 1);
}

// Typed into the field: the control keeps the value within its range and reports what it holds.
void Spin(wxSpinCtrl* spin, int value)
{
    ASSERT_NE(spin, nullptr);
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    // Read back from the control, not taken from the argument: 500 typed into a field that ends at
    // 100 is reported as 100.
    event.SetPosition(spin->GetValue());
    spin->GetEventHandler()->ProcessEvent(event);
}

// The picker is set first so that a handler reading either the control or the event finds the same
// colour.
void Colour(wxColourPickerCtrl* picker, const wxColour& colour)
{
    ASSERT_NE(picker, nullptr);
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    picker->GetEventHandler()->ProcessEvent(event);
}

void Press(wxWindow* button)
{
    Send(button, wxEVT_BUTTON);
}

// The pages enable their controls in update-UI handlers, which normally run when the program is
// idle. They are run here from the top-level window down, so the answer reflects the latest
// change.
bool Enabled(wxWindow* window)
{
    wxGetTopLevelParent(window)->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return window->IsEnabled();
}

// Gives each test a frame for its pages along with the project and document of LibraryTest, and
// offers helpers that read the settings store, run Preferences and make a sound resource.
class ObjectDefaults : public kxtest::LibraryTest
{
protected:
    void SetUp() override
    {
        kxtest::LibraryTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "defaults", wxDefaultPosition, wxSize(900, 760));
    }
    void TearDown() override
    {
        // The picker hook is global and the tests set it to lambdas that refer to their own
        // locals, so it must not outlive the test.
        KXPropGridEntries::Get().pickLibraryItem = nullptr;
        m_frame->Destroy();
        kxtest::LibraryTest::TearDown();
    }

    // Without a document the page edits the user's settings; with one it edits the project's. The
    // page belongs to the frame as a child window, so the caller does not delete it.
    template <class Page>
    Page* MakePage(KXCommandDocument* document = nullptr)
    {
        auto* page = new Page(m_frame, wxID_ANY);
        // The frame sizes a lone child to its client area only; a second page would keep its
        // default size, too small for its rows.
        page->SetSize(m_frame->GetClientSize());
        // Bound before Load, since the document decides which kinds are listed and which stored
        // values are read.
        if (document)
            page->SetDocument(document);
        m_frame->Show();
        page->Load();
        return page;
    }

    static CKXConfigsTableMan* Store() { return KXConfig::Get()->GetConfigTable(); }
    // The key under which a note type's whole record is stored as one JSON text.
    static wxString NoteKey(int noteType) { return CKXNoteOptions(noteType).GetConfigKey(); }

    // Every row of the settings file, read through a connection of its own.
    static std::map<std::string, std::string> AllSettings()
    {
        // A second SQLite connection sees only committed rows, so pending writes are committed
        // before the file is read.
        EXPECT_TRUE(KXConfig::Get()->Commit());
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(KXConfig::Get()->GetConfigFile().utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name, value FROM configs", -1, &query, nullptr) == SQLITE_OK) {
                // SQLite keeps the column texts valid only until the next step, so both are copied
                // into the map at once.
                while (sqlite3_step(query) == SQLITE_ROW)
                    rows[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
                        reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
            }
            // The statement has to be finalised before the connection can close. Finalising a null
            // statement, as after a failed prepare, does nothing.
            sqlite3_finalize(query);
        }
        sqlite3_close(db);
        return rows;
    }
    // The keys whose rows differ between two readings.
    static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                            const std::map<std::string, std::string>& after)
    {
        // Two passes: the first finds rows that are new or hold another value, the second finds
        // rows that disappeared. Before {a:1, b:2} and after {b:3, c:4} gives b, c, a.
        std::vector<std::string> keys;
        for (const auto& [key, value] : after)
            if (auto at = before.find(key); at == before.end() || at->second != value)
                keys.push_back(key);
        for (const auto& [key, value] : before)
            if (!after.count(key))
                keys.push_back(key);
        return keys;
    }

    // The settings file as the sqlite3 program dumps it.
    std::string DumpSettings()
    {
        // The dump comes from another process, which sees only what has been committed.
        EXPECT_TRUE(KXConfig::Get()->Commit());
        const std::filesystem::path out = m_dir / "settings.sql";
        // A test may dump twice into the same file, so the old one goes first and a failed second
        // run cannot pass for a new dump.
        std::filesystem::remove(out);
        EXPECT_TRUE(kxtest::RunTool({"/usr/bin/sqlite3", KXConfig::Get()->GetConfigFile().utf8_string(),
                                     ".output " + out.string(), ".dump"}));
        return kxtest::ReadBytes(out);
    }
    // Runs Preferences modally while act works in it; ends it with Cancel unless act ended it.
    static int RunPreferences(const std::function<void(CKXOptionDialog&)>& act)
    {
        // The dialog lives on this stack frame until ShowModal returns, so the queued function may
        // hold it by reference. act is copied into the function.
        CKXOptionDialog dialog(nullptr, wxID_ANY, "Preferences");
        // CallAfter queues the work, so it runs inside the modal loop that ShowModal starts.
        // Called directly, act would find a dialog that is not modal yet.
        dialog.CallAfter([&dialog, act] {
            act(dialog);
            // When act pressed OK or Cancel the modal loop is already ending, and it must not be
            // ended a second time.
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }

    // An audio resource of the project, a tone of the given length.
    CKXResourceItemInfo* ProjectTone(double seconds)
    {
        const std::filesystem::path path = m_dir / "tone.wav";
        // The tone is generated as a mono 440 Hz sine, so the tests need no sound file of their
        // own.
        EXPECT_TRUE(mediatest::MakeMedia(
            {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(seconds), "-ac", "1"}, path));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0x7fff);
        item->SetName("tone");
        // The table gets the raw pointer, and the tests go on reading the item's id and identity
        // through the pointer returned.
        EXPECT_TRUE(m_project->GetResourcesTable()->AddItem(item, kxtest::P(path), false));
        return item;
    }

    // Parent of the pages made by MakePage. Destroying it takes them along.
    wxFrame* m_frame = nullptr;
};

// Browsing reads each kind once and counts as no edit; an edit survives switching kinds, and
// OK writes that kind's record alone. A record stored as no JSON object shows the built-in
// values and stays as stored.
TEST_F(ObjectDefaults, AnEditSurvivesBrowsingAndOKWritesOnlyThatKind)
{
    // Stored before the first reading, so this row counts as unchanged unless a page rewrites it.
    Store()->SetString("core.video.defaults", "garbage");
    const auto before = AllSettings();
    // Shown without a modal loop, which lets the test work on the pages directly and call their
    // Save itself.
    CKXOptionDialog dialog(nullptr, wxID_ANY, "Preferences");
    dialog.Show();
    dialog.GetNotebook()->SetSelection(kAnnotationTab);
    auto* page = dynamic_cast<CKXControlOptionPanel*>(dialog.GetPage(kAnnotationTab));
    ASSERT_NE(page, nullptr);
    page->Load();
    wxListBox* kinds = page->GetKindList();
    ASSERT_EQ(kinds->GetCount(), 19u);
    EXPECT_EQ(kinds->GetString(18), "Closed Caption");
    // Each kind is selected by its listed text, which brings its record into the page's controls.
    for (unsigned i = 0; i < kinds->GetCount(); ++i)
        ASSERT_TRUE(page->SelectObjectKind(kinds->GetString(i)));
    auto* interaction = dynamic_cast<CKXInputOptionPanel*>(dialog.GetPage(kInteractionTab));
    interaction->Load();
    for (unsigned i = 0; i < interaction->GetKindList()->GetCount(); ++i)
        ASSERT_TRUE(interaction->SelectObjectKind(interaction->GetKindList()->GetString(i)));
    EXPECT_FALSE(Enabled(dialog.FindWindow(wxID_APPLY))) << "browsing is no edit";

    // The record does not parse, so the page falls back to the built-in width, yet the stored text
    // must not be replaced by it.
    ASSERT_TRUE(page->SelectObjectKind("Video"));
    EXPECT_EQ(Named<wxSpinCtrl>(page, "width")->GetValue(), 200) << "built-in width for a record that does not parse";
    ASSERT_TRUE(page->SelectObjectKind("Image"));
    // Edits Image, goes to Video and comes back. The same width field serves both kinds, so it has
    // to show 200 for one and 640 for the other.
    Spin(Named<wxSpinCtrl>(page, "width"), 640);
    ASSERT_TRUE(page->SelectObjectKind("Video"));
    EXPECT_EQ(Named<wxSpinCtrl>(page, "width")->GetValue(), 200);
    ASSERT_TRUE(page->SelectObjectKind("Image"));
    EXPECT_EQ(Named<wxSpinCtrl>(page, "width")->GetValue(), 640);
    EXPECT_TRUE(Enabled(dialog.FindWindow(wxID_APPLY)));

    // Saves every page in turn, so pages that were viewed but not edited also get the chance to
    // write something they should not.
    for (int n = 0; n < CKXOptionDialog::kPageCount; ++n)
        dialog.GetPage(n)->Save();
    const auto after = AllSettings();
    // Exactly one key may differ. Both pages were browsed completely, so a record written merely
    // because it was viewed would appear here.
    EXPECT_EQ(Changed(before, after), std::vector<std::string>{"core.image.defaults"});
    EXPECT_EQ(after.at("core.video.defaults"), "garbage");
    EXPECT_EQ(Store()->GetJSONValue("core.image.defaults").ItemAt("width").AsInt(), 640);
    EXPECT_FALSE(page->IsModified());
}

TEST_F(ObjectDefaults, TheEffectDecidesWhichTransitionControlsShowAndAnUnknownDirectionIsKept)
{
    // Only the entrance effect and its direction are stored. Direction 9 is not one the list
    // offers.
    Store()->SetString(NoteKey(kxNOTE_TEXT_CAPTION), R"({"ineff":2,"ineffdir":9})");
    auto* page = MakePage<CKXControlOptionPanel>();
    ASSERT_TRUE(page->SelectObjectKind("Text Caption"));
    auto* direction = Named<wxComboBox>(page, "entrance_direction");
    EXPECT_EQ(direction->GetSelection(), 0);
    EXPECT_EQ(direction->GetStringSelection(), "From Left");
    EXPECT_TRUE(direction->IsShown());
    // The record is the page's own, not a copy, so the checks below see each change as it is made.
    CKXControlOptions* record = page->GetRecord(page->GetCurrentIndex());
    EXPECT_EQ(record->GetEntranceEffectDirection(), 9) << "shown as From Left, kept until picked";

    // For these three rows the position in the list is also the stored type. Peek In shows
    // duration and direction, Fade In only the duration, None neither.
    const struct
    {
        int effect;
        const char* label;
        bool duration, direction;
    } cases[] = {{1, "Fade In", true, false}, {3, "Peek In", true, true}, {0, "None", false, false}};
    for (const auto& c : cases) {
        auto* choice = Named<wxChoice>(page, "entrance_effect");
        Choose(choice, c.effect);
        EXPECT_EQ(choice->GetStringSelection(), c.label);
        EXPECT_EQ(Named<wxSpinCtrl>(page, "entrance_duration")->IsShown(), c.duration) << c.label;
        EXPECT_EQ(direction->IsShown(), c.direction) << c.label;
        EXPECT_EQ(record->GetEntranceEffectType(), c.effect) << c.label;
    }
    // Three changes of the effect, including None, which hides the direction list, have left the
    // unknown direction alone.
    EXPECT_EQ(record->GetEntranceEffectDirection(), 9);
    // Only picking a direction replaces it, and the stored number is one more than the list
    // position: position 2 is stored as 3.
    Pick(direction, 2);
    EXPECT_EQ(record->GetEntranceEffectDirection(), 3) << "From Right";

    // The Spotlight offers fade alone; a stored fly shows as none without a failure.
    Store()->SetString(NoteKey(kxNOTE_SPOTLIGHT), R"({"ineff":2})");
    // The kind is found although the name is given in lower case.
    ASSERT_TRUE(page->SelectObjectKind("spotlight"));
    EXPECT_EQ(Named<wxChoice>(page, "entrance_effect")->GetCount(), 2u);
    EXPECT_EQ(Named<wxChoice>(page, "entrance_effect")->GetSelection(), 0);
}

// What each kind shows and enables in the Preferences dialog. A control is found by its label,
// else by its name.
TEST_F(ObjectDefaults, EachKindShowsOnlyItsGroupsAndEnablesOnlyItsControls)
{
    // Stores a feedback record that allows every mode, so the page has to deal with a mode this
    // kind cannot offer.
    CKXControlFeedbackOptions feedback;
    feedback.LoadDefaults();
    feedback.SetShowMode(kxSHOW_ALL);
    feedback.WriteToConfig(Store());
    CKXOptionDialog dialog(nullptr, wxID_ANY, "Preferences");
    dialog.Show();
    const struct
    {
        // The first two fields choose the page and kind; the lists name the controls expected in
        // each state. A control left out of the lists is not checked.
        int tab;
        const char* kind;
        std::vector<const char*> shown, hidden, enabled, disabled;
    } cases[] = {
        {kAnnotationTab, "Question Title", {"Text", "Preview", "Preferred Size"},
         {"Timing", "Transition Effects", "Show in Mode"}, {}, {}},
        {kAnnotationTab, "Audio", {"Audio Settings", "Show in Mode"},
         {"Transition Effects", "Text", "Preview", "Preferred Size", "Timing", "Change Style"}, {}, {}},
        {kAnnotationTab, "Image", {"Transition Effects"}, {"Audio Settings", "Text", "Preview"}, {}, {}},
        {kAnnotationTab, "Shape", {"Snap to default interaction if any", "Change Shape"}, {"Cursor Highlight"},
         {"Demonstration"}, {}},
        {kAnnotationTab, "Feedback", {"Change Style", "Timing"}, {"Change Shape", "Transition Effects"}, {},
         {"Demonstration"}},
        {kAnnotationTab, "Cursor Path", {"Cursor Highlight", "Click Effect", "leftclicksound"},
         {"Timing", "Preview"}, {"Demonstration"}, {}},
        {kInteractionTab, "Mouse Hover", {"Scoring", "Transition Effects"}, {"Click Sound", "Question Button"},
         {"Hint"}, {"Correct", "Incorrect", "Continue Presentation", "Go to Next Slide", "max_attempts", "points"}},
        {kInteractionTab, "Button", {"Click Sound"}, {"Transition Effects"}, {}, {"Hint", "Correct", "points"}},
        {kInteractionTab, "Radio Button", {"Preview"},
         {"Default Action", "Scoring", "Transition Effects", "Show in Mode", "Attached Message", "Timing",
          "Change Shape", "Preferred Size"},
         {}, {}},
        {kInteractionTab, "Question", {"Question Button", "Answer Layout"},
         {"Preview", "Text", "Change Style", "Preferred Size"}, {"Incomplete", "Timeout"}, {"Hint"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The tab must be the current one, and the page is loaded before a kind is chosen on it.
        dialog.GetNotebook()->SetSelection(size_t(c.tab));
        auto* page = dynamic_cast<CKXControlOptionPanel*>(dialog.GetPage(c.tab));
        page->Load();
        ASSERT_TRUE(page->SelectObjectKind(c.kind));
        // One check serves visibility and enabling, with the state read through a function
        // pointer. A failed assertion ends only the current list, so the remaining lists of the
        // kind are still checked.
        const auto expect = [&](const std::vector<const char*>& texts, bool (*state)(wxWindow*), bool value) {
            for (const char* text : texts) {
                // The label is tried first. Group titles and buttons are found that way, while
                // fields without a text of their own, such as "points", are found by name.
                wxWindow* window = wxWindow::FindWindowByLabel(text, page);
                window = window ? window : wxWindow::FindWindowByName(text, page);
                ASSERT_NE(window, nullptr) << text;
                EXPECT_EQ(state(window), value) << text;
            }
        };
        // Reads the window's own flag, which does not depend on whether its parents are on screen.
        const auto shown = [](wxWindow* window) { return window->IsShown(); };
        expect(c.shown, shown, true);
        expect(c.hidden, shown, false);
        expect(c.enabled, Enabled, true);
        expect(c.disabled, Enabled, false);
    }

    auto* annotation = dynamic_cast<CKXControlOptionPanel*>(dialog.GetPage(kAnnotationTab));
    ASSERT_TRUE(annotation->SelectObjectKind("Spotlight"));
    // Reads the choices fresh on each call, because selecting a kind refills the list.
    const auto labels = [&](const char* name) {
        std::vector<wxString> texts;
        for (const wxString& text : Named<wxChoice>(annotation, name)->GetStrings())
            texts.push_back(text);
        return texts;
    };
    EXPECT_EQ(labels("entrance_effect"), (std::vector<wxString>{"None", "Fade In"}));
    EXPECT_EQ(labels("exit_effect"), (std::vector<wxString>{"None", "Fade Out"}));
    ASSERT_TRUE(annotation->SelectObjectKind("Text Caption"));
    // Going from Spotlight to Text Caption has to bring back the full set of five effects, not
    // leave the shortened list of two.
    EXPECT_EQ(labels("exit_effect").size(), 5u);

    // Demonstration was cleared for the feedback box; the record took no edit from it.
    ASSERT_TRUE(annotation->SelectObjectKind("Feedback"));
    EXPECT_FALSE(Labelled<wxCheckBox>(annotation, "Demonstration")->GetValue());
    EXPECT_TRUE(Labelled<wxCheckBox>(annotation, "Tutorial")->GetValue());
    // Clearing the Demonstration box was the page's doing, not the user's, so it must not count as
    // an edit that OK would write.
    EXPECT_FALSE(annotation->IsModified());
}

TEST_F(ObjectDefaults, InteractionValuesStayInRangeAndTheAnswerLayoutStoresMinusOneForFlexible)
{
    // -1 is the stored form of a flexible layout. It is written before the page is made, so the
    // page meets it while loading.
    CKXQuestionOptions stored;
    stored.SetAnswerIndentation(-1);
    stored.WriteToConfig(Store());
    auto* page = MakePage<CKXInputOptionPanel>();
    // An unknown name is refused and leaves the selection on the first kind.
    EXPECT_FALSE(page->SelectObjectKind("Unknown"));
    EXPECT_EQ(page->GetKindList()->GetSelection(), 0);
    // Names are matched without regard to case, and the list keeps its own spelling.
    ASSERT_TRUE(page->SelectObjectKind("text box"));
    EXPECT_EQ(page->GetKindList()->GetStringSelection(), "Text Box");

    ASSERT_TRUE(page->SelectObjectKind("Question"));
    // The page hands out the general options type; the cast confirms that this entry really is the
    // question's record.
    auto* question = dynamic_cast<CKXQuestionOptions*>(page->GetRecord(page->GetCurrentIndex()));
    ASSERT_NE(question, nullptr);
    auto* indentation = Named<wxSpinCtrl>(page, "label_indentation");
    EXPECT_TRUE(Labelled<wxRadioButton>(page, "Flexible")->GetValue());
    // The field cannot show -1 as an indentation, so it shows 10 and is disabled while Flexible is
    // chosen.
    EXPECT_EQ(indentation->GetValue(), 10);
    EXPECT_FALSE(Enabled(indentation));
    // Choosing Fixed stores the number the disabled field was showing, 10, before anything is
    // typed.
    Pick(Labelled<wxRadioButton>(page, "Fixed"));
    EXPECT_EQ(question->GetAnswerIndentation(), 10);
    EXPECT_TRUE(Enabled(indentation));
    Spin(indentation, 25);
    EXPECT_EQ(question->GetAnswerIndentation(), 25);
    // Going back to Flexible replaces the typed 25 in the record with -1.
    Pick(Labelled<wxRadioButton>(page, "Flexible"));
    EXPECT_EQ(question->GetAnswerIndentation(), -1);

    // The lowest value is -1, so -7 ends there; 500 below ends at the upper limit of 100.
    Spin(Named<wxSpinCtrl>(page, "max_attempts"), -7);
    EXPECT_EQ(question->GetMaxAttempts(), -1);
    Spin(Named<wxSpinCtrl>(page, "max_attempts"), 500);
    EXPECT_EQ(question->GetMaxAttempts(), 100);

    auto* annotation = MakePage<CKXControlOptionPanel>();
    ASSERT_TRUE(annotation->SelectObjectKind("Zoom-n-Pan"));
    // The scale stays between 100 and 500: 50 is raised to 100, 900 is lowered to 500 and 250
    // passes unchanged.
    for (const auto& [typed, kept] : {std::pair{50, 100}, std::pair{900, 500}, std::pair{250, 250}}) {
        Spin(Named<wxSpinCtrl>(annotation, "zoom_scale"), typed);
        EXPECT_EQ(annotation->GetZoomOptions()->GetScale(), kept) << typed;
    }
}

TEST_F(ObjectDefaults, CursorPathClickColourKeepsTheOpacityAndNoHighlightDisablesItsControls)
{
    auto* page = MakePage<CKXControlOptionPanel>();
    ASSERT_TRUE(page->SelectObjectKind("Cursor Path"));
    // This check includes the parents, so it also holds for a control whose surrounding group is
    // hidden or shown as a whole.
    EXPECT_TRUE(Named<wxWindow>(page, "leftclicksound")->IsShownOnScreen());
    EXPECT_FALSE(Named<wxWindow>(page, "width")->IsShownOnScreen());

    Choose(Named<wxChoice>(page, "left_click_type"), 1);
    // The opacity is set before the colour on purpose: the picked blue is opaque, and taking it
    // over whole would turn 40 into 255.
    Spin(Named<wxSpinCtrl>(page, "left_click_opacity"), 40);
    Colour(Named<wxColourPickerCtrl>(page, "left_click_color"), wxColour(0, 0, 255));
    const KXClickDefaults& left = page->GetCursorPathOptions()->GetClick(1);
    EXPECT_EQ(left.effectType, 1);
    EXPECT_EQ(left.effectColour, wxColour(0, 0, 255, 40));

    // The list starts with the entry for no highlight, so the stored type is the position minus
    // one: position 0 gives -1 and position 2 gives 1.
    Choose(Named<wxChoice>(page, "highlight_type"), 0);
    EXPECT_EQ(page->GetCursorPathOptions()->GetHighlightType(), -1);
    // With no highlight its opacity has no meaning and is disabled; choosing a type enables it
    // again.
    EXPECT_FALSE(Enabled(Named<wxWindow>(page, "highlight_opacity")));
    Choose(Named<wxChoice>(page, "highlight_type"), 2);
    EXPECT_EQ(page->GetCursorPathOptions()->GetHighlightType(), 1);
    EXPECT_TRUE(Enabled(Named<wxWindow>(page, "highlight_opacity")));
    EXPECT_TRUE(page->IsEntryModified(page->GetCurrentIndex()));
}

// A sound whose resource cannot be found reads "None" and is written back as stored unless
// the user changes that row; a changed row stores the chosen id.
TEST_F(ObjectDefaults, AMissingSoundIsKeptUntilItsRowIsChanged)
{
    // The id 4321 belongs to no resource here, so the page cannot find a name for it, but the
    // number itself must survive.
    CKXInputOptions button(kxCONTROL_BUTTON, 0, false);
    button.SetClickSound(4321);
    button.WriteToConfig(Store());
    CKXCursorPathOptions path;
    // Each click's defaults are read into a local copy, changed and set back, which leaves the
    // effect values as they were.
    for (int click : {1, 3, 4}) {
        KXClickDefaults defaults = path.GetClick(click);
        defaults.soundId = 4321;
        path.SetClick(click, defaults);
    }
    // The project was made before: it holds its creation day's sounds until given these.
    path.WriteToConfig(Store());
    // Written to both tables because the bound page further down shows the project's own values
    // over the application's.
    path.WriteToConfig(m_project->GetConfigsTable());
    CKXResourceItemInfo* tone = ProjectTone(0.5);
    // Takes the place of the picker dialog. The first member of the answer says that a choice was
    // made, the second is the item chosen.
    KXPropGridEntries::Get().pickLibraryItem = [&](const KXPickerRequest& request) {
        EXPECT_EQ(request.valueType, "kx_vt_media_resource");
        // No kind asked for: a button may sound the track of a video as well as an audio.
        EXPECT_EQ(request.typeFilter, 0);
        return KXPickerAnswer{true, tone};
    };

    auto* interaction = MakePage<CKXInputOptionPanel>();
    ASSERT_TRUE(interaction->SelectObjectKind("Button"));
    auto* row = Named<CKXSoundButtonsPanel>(interaction, "clicksound");
    EXPECT_EQ(row->GetNameText()->GetValue(), "None");
    // Changes another value of the same kind, so the record does get written and the missing sound
    // has to pass through that write.
    Spin(Named<wxSpinCtrl>(interaction, "duration"), 1234);
    interaction->Save();
    // A new record loaded from the settings shows what was stored, independent of what the page
    // still holds.
    CKXInputOptions read(kxCONTROL_BUTTON, 0, false);
    read.LoadDefaults();
    EXPECT_EQ(read.GetDuration(), 1234);
    EXPECT_EQ(read.GetClickSound(), 4321);

    auto* annotation = MakePage<CKXControlOptionPanel>(m_doc.get());
    ASSERT_TRUE(annotation->SelectObjectKind("Cursor Path"));
    EXPECT_EQ(Named<CKXSoundButtonsPanel>(annotation, "rightclicksound")->GetNameText()->GetValue(), "None");
    // Only the right click's row is used. The other two rows keep reading "None" and must not
    // store that as their value.
    Press(Named<CKXSoundButtonsPanel>(annotation, "rightclicksound")->GetSelectButton());
    EXPECT_EQ(Named<CKXSoundButtonsPanel>(annotation, "rightclicksound")->GetNameText()->GetValue(), "tone");
    EXPECT_TRUE(annotation->IsModified());
    annotation->Save();
    CKXCursorPathOptions written;
    written.ReadFromConfig(m_project->GetConfigsTable());
    // Click 3 carries the tone's id now, while 1 and 4 still hold the missing 4321.
    EXPECT_EQ(written.GetClick(1).soundId, 4321);
    EXPECT_EQ(written.GetClick(3).soundId, tone->GetId());
    EXPECT_EQ(written.GetClick(4).soundId, 4321);
    EXPECT_FALSE(annotation->IsModified());
}

// A sound chosen in a row reaches its kind's record when the user leaves the kind, and Save
// writes it into the bound project's table alone (or the user's store without a project);
// choosing the sound the row already has is no change.
TEST_F(ObjectDefaults, AChosenClickSoundIsTakenWhenTheKindIsLeftAndSavedWhereThePageWrites)
{
    CKXResourceItemInfo* tone = ProjectTone(0.5);
    KXPropGridEntries::Get().pickLibraryItem = [&](const KXPickerRequest&) { return KXPickerAnswer{true, tone}; };
    // Project items as the resource library's lookup finds them.
    struct RestoreLookup
    {
        KXResourceItemLookup old;
        ~RestoreLookup() { kxSetResourceItemLookup(old); }
    } const restore{kxSetResourceItemLookup([](int id, CKXProject* project) -> CKXResourceItemInfo* {
        // Without a project, or for an id below the project range, nothing is found. That is why a
        // page without a document cannot name the tone even after storing its id.
        return project && id >= kxFIRST_PROJECT_RESOURCE_ID ? project->GetResourcesTable()->GetItemById(id) : nullptr;
    })};
    // Here the click sound has a row of its own, keyed by the kind's prefix, so it can be read
    // back directly.
    const wxString mouseKey =
        CKXInputOptions(kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, false).GetConfigPrefix() + "clicksound";
    // The same steps run once on a page bound to the project and once on a page that edits the
    // user's settings.
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "project settings" : "preferences");
        // Cleared in each round so that only this round's Save can set it.
        m_project->SetModified(false);
        const auto rows = m_project->GetConfigsTable()->GetValuesWithPrefix("");
        const auto settings = AllSettings();

        auto* annotation = MakePage<CKXControlOptionPanel>(bound ? m_doc.get() : nullptr);
        ASSERT_TRUE(annotation->SelectObjectKind("Cursor Path"));
        // The index is kept because the selection moves on before the entry is checked again.
        const int cursorPath = annotation->GetCurrentIndex();
        Press(Named<CKXSoundButtonsPanel>(annotation, "leftclicksound")->GetSelectButton());
        EXPECT_FALSE(annotation->IsEntryModified(cursorPath)) << "the row holds the change until the kind is left";
        // The page counts a change still waiting in a row as an edit, although no entry is marked
        // yet.
        EXPECT_TRUE(annotation->IsModified());
        ASSERT_TRUE(annotation->SelectObjectKind("Shape"));
        EXPECT_TRUE(annotation->IsEntryModified(cursorPath));
        EXPECT_EQ(annotation->GetCursorPathOptions()->GetClick(1).soundId, tone->GetId());

        auto* interaction = MakePage<CKXInputOptionPanel>(bound ? m_doc.get() : nullptr);
        ASSERT_TRUE(interaction->SelectObjectKind("Mouse Click"));
        auto* row = Named<CKXSoundButtonsPanel>(interaction, "clicksound");
        Press(row->GetSelectButton());
        EXPECT_TRUE(row->IsSoundChanged());
        // Leaving the kind moves the row's sound into the record, and after that the row has
        // nothing pending.
        ASSERT_TRUE(interaction->SelectObjectKind("Text Box"));
        EXPECT_TRUE(interaction->IsEntryModified(0));
        EXPECT_FALSE(row->IsSoundChanged());
        // Only the bound page can turn the stored id back into the tone, so only there does
        // picking it again meet the same sound.
        if (bound) {
            // Back on the kind, the project's sound shows; picking it again changes nothing.
            ASSERT_TRUE(interaction->SelectObjectKind("Mouse Click"));
            EXPECT_EQ(row->GetNameText()->GetValue(), "tone");
            Press(row->GetSelectButton());
            EXPECT_FALSE(row->IsSoundChanged());
        }
        // Both pages write to the same target, each only the entries that were edited.
        interaction->Save();
        annotation->Save();
        EXPECT_FALSE(interaction->IsModified());

        // The place the page should have written to. The other one is checked below to have stayed
        // as it was.
        CKXConfigsTableMan* target = bound ? m_project->GetConfigsTable() : Store();
        EXPECT_EQ(target->GetLong(mouseKey, 0), tone->GetId());
        CKXCursorPathOptions path;
        path.ReadFromConfig(target);
        EXPECT_EQ(path.GetClick(1).soundId, tone->GetId());
        if (bound) {
            EXPECT_TRUE(m_project->IsModified());
            EXPECT_TRUE(Changed(settings, AllSettings()).empty()) << "the user's store is left alone";
        } else {
            // A page without a document must leave the open project alone, both its modified flag
            // and its rows.
            EXPECT_FALSE(m_project->IsModified());
            EXPECT_EQ(m_project->GetConfigsTable()->GetValuesWithPrefix(""), rows);
        }
        // The next round makes its own pages, and these would otherwise stay in the frame beside
        // them.
        annotation->Destroy();
        interaction->Destroy();
    }
}

// Bound to a project: no closed captions, the project's values over the application's, and
// saving into the project's own table.
TEST_F(ObjectDefaults, ABoundPageEditsTheProjectsOwnDefaults)
{
    // Starts from the application's defaults and stores a duration of its own in the project, so
    // the page shows which of the two sources it reads.
    CKXNoteOptions caption(kxNOTE_TEXT_CAPTION);
    caption.LoadDefaults();
    caption.SetDuration(7000);
    caption.WriteToConfig(m_project->GetConfigsTable());
    // Reset after the write above, so the flag checked at the end can only come from the page's
    // Save.
    m_project->SetModified(false);
    const auto before = AllSettings();

    auto* page = MakePage<CKXControlOptionPanel>(m_doc.get());
    EXPECT_EQ(page->GetKindList()->FindString("Closed Caption"), wxNOT_FOUND);
    ASSERT_TRUE(page->SelectObjectKind("Text Caption"));
    EXPECT_EQ(Named<wxSpinCtrl>(page, "duration")->GetValue(), 7000);
    Spin(Named<wxSpinCtrl>(page, "width"), 333);
    page->Save();
    EXPECT_TRUE(Changed(before, AllSettings()).empty()) << "the settings store is left alone";
    CKXNoteOptions read(kxNOTE_TEXT_CAPTION);
    read.ReadFromConfig(m_project->GetConfigsTable());
    EXPECT_EQ(read.GetRect().width, 333);
    // The width was the only edit, so the project's own duration has to come through the save
    // unchanged.
    EXPECT_EQ(read.GetDuration(), 7000);
    EXPECT_TRUE(m_project->IsModified());
}

TEST_F(ObjectDefaults, ASoundRowPlaysStopsAndClosesItsPlayerWhenTheSoundGoes)
{
    // The row is used on its own, without a page around it, and starts with no sound.
    auto* row = new CKXSoundButtonsPanel(m_frame, wxID_ANY);
    m_frame->Show();
    EXPECT_EQ(row->GetNameText()->GetValue(), "None");
    // With no sound there is nothing to remove, play or adjust, so these three are disabled;
    // choosing a sound must stay possible.
    for (wxWindow* button : {row->GetRemoveButton(), row->GetPlayButton(), row->GetVolumeButton()})
        EXPECT_FALSE(Enabled(button));
    EXPECT_FALSE(row->GetVolumeButton()->IsShown());

    // Twenty seconds, so that the tone does not end by itself while the checks run.
    CKXResourceItemInfo* tone = ProjectTone(20);
    row->SetDocument(m_doc.get());
    row->SetSound(tone);
    EXPECT_EQ(row->GetNameText()->GetValue(), "tone");
    // Giving the row its sound in code is loading and does not count as the user's change.
    EXPECT_FALSE(row->IsSoundChanged());
    EXPECT_TRUE(Enabled(row->GetPlayButton()));

    Press(row->GetPlayButton());
    EXPECT_EQ(row->GetPlayer()->GetState(), CKXMediaPlayer::kPlaying);
    EXPECT_EQ(row->GetPlayButton()->GetToolTipText(), "Stop playing");
    // The same button stops the sound while it plays.
    Press(row->GetPlayButton());
    EXPECT_EQ(row->GetPlayer()->GetState(), CKXMediaPlayer::kStopped);
    // The row's own timer turns the button back at its next tick and stops.
    EXPECT_TRUE(kxtest::YieldUntil([&] { return !row->IsTimerRunning(); }, 5000));
    EXPECT_EQ(row->GetPlayButton()->GetToolTipText(), "Play");
    EXPECT_FALSE(row->IsPlayingShown());

    // Played again, then removed while it plays.
    Press(row->GetPlayButton());
    // The sound is playing again, so the removal that follows has to deal with a running player.
    EXPECT_EQ(row->GetPlayer()->GetState(), CKXMediaPlayer::kPlaying);
    Press(row->GetRemoveButton());
    // Removing the sound closes the player and does not merely stop it as the play button does.
    EXPECT_EQ(row->GetPlayer()->GetState(), CKXMediaPlayer::kClosed);
    EXPECT_EQ(row->GetNameText()->GetValue(), "None");
    // Going from a sound to none is a change that the page has to store.
    EXPECT_TRUE(row->IsSoundChanged());
}

// ---- preview and choosers

// The preview is drawn into its bitmap once per change or resize; the paints between copy it.
TEST_F(ObjectDefaults, ThePreviewIsDrawnAgainOnlyAfterAResizeOrAChange)
{
    // A rounded callout is stored as the shape to preview because its pointer gives a second thing
    // to check besides the rectangle.
    CKXNoteOptions callout(kxNOTE_SHAPE);
    callout.LoadDefaults();
    callout.SetShape(kxSHAPE_ROUNDED_CALLOUT);
    callout.WriteToConfig(Store());
    auto* page = MakePage<CKXControlOptionPanel>();
    auto* preview = Named<wxWindow>(page, "preview");
    ASSERT_TRUE(page->SelectObjectKind("Shape"));
    // Drawn once the layout has settled on the preview's size.
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        const CKXGraphicsBitmap& bitmap = page->GetPreviewBitmap();
        return !bitmap.IsNull() && bitmap.GetWidth() == preview->GetClientSize().x &&
               bitmap.GetHeight() == preview->GetClientSize().y;
    }));
    // Lets any late layout events pass, so the count read next does not miss a drawing already on
    // its way.
    kxtest::YieldFor(300);
    const int drawn = page->GetPreviewDrawCount();
    // Refresh marks the window for painting and Update paints it at once, so a paint really takes
    // place between the two counts.
    preview->Refresh();
    preview->Update();
    kxtest::YieldFor(200);
    EXPECT_EQ(page->GetPreviewDrawCount(), drawn) << "a paint without a change copies the bitmap";

    const wxSize size = preview->GetClientSize();
    // The drawing area leaves a margin of five pixels on each side.
    const wxRect area(5, 5, size.x - 10, size.y - 10);
    const CKXNote* note = page->GetPreviewNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetShapeType(), kxSHAPE_ROUNDED_CALLOUT);
    EXPECT_EQ(note->GetRect(), wxRect(area.x, area.y, area.width, area.height * 2 / 3)) << "upper two thirds";
    // The pointer ends at the lower left corner of the area. For a client size of 200 by 160 the
    // area is 190 by 150 at (5, 5), the note is 100 high and the pointer lies at (5, 155).
    const wxPoint pointer = note->GetHandlePoint(0);
    EXPECT_NEAR(pointer.x, area.x, 1);
    EXPECT_NEAR(pointer.y, area.y + area.height, 1);

    m_frame->SetSize(m_frame->GetSize() + wxSize(60, 40));
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        // The width is compared as well as the count, so a drawing made at the old size does not
        // satisfy the wait.
        return page->GetPreviewDrawCount() > drawn && page->GetPreviewBitmap().GetWidth() == preview->GetClientSize().x;
    })) << "a resize draws again at the new size";

    ASSERT_TRUE(page->SelectObjectKind("Spotlight"));
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        return page->GetPreviewNote() && page->GetPreviewNote()->GetNoteType() == kxNOTE_SPOTLIGHT;
    }));
    // The area begins at 5, and the further ten pixels make 15.
    EXPECT_EQ(page->GetPreviewNote()->GetRect().GetTopLeft(), wxPoint(15, 15)) << "ten pixels further in";
}

// Preferences edits the defaults of the settings store and has no project: the library style
// a kind's defaults name still draws its preview and is the current choice of Change Style,
// also when the library opened before any project was made, as at start-up.
TEST_F(ObjectDefaults, PreferencesFindsTheLibraryStyleAKindsDefaultsName)
{
    // The test opens a copy in its own directory and leaves the shipped library untouched.
    const std::filesystem::path library = m_dir / "library.lwlib";
    std::filesystem::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", library);
    // The old lookup is kept for the end of the test. It is cleared before the library opens, so
    // no lookup set earlier can find the style.
    const KXBaseStyleLookup before = kxSetBaseStyleLookup(nullptr);
    ASSERT_TRUE(kxOpenResourceLibrary(kxtest::P(library)));

    std::vector<KXPickerRequest> asked;
    KXPropGridEntries::Get().pickLibraryItem = [&](const KXPickerRequest& request) {
        asked.push_back(request);
        // Answers as if the picker had been cancelled: the request is recorded and the record
        // stays as it is.
        return KXPickerAnswer{false, nullptr};
    };
    {
        // The block ends the dialog, and with it the preview that uses the library's style, before
        // the library is closed below.
        CKXOptionDialog dialog(nullptr, wxID_ANY, "Preferences");
        dialog.Show();
        dialog.GetNotebook()->SetSelection(kAnnotationTab);
        auto* page = dynamic_cast<CKXControlOptionPanel*>(dialog.GetPage(kAnnotationTab));
        ASSERT_NE(page, nullptr);
        page->Load();
        ASSERT_TRUE(page->SelectObjectKind("Shape"));
        // The id comes from the kind's defaults and is then resolved in the library, so the test
        // does not depend on a particular number.
        const int id = page->GetRecord(page->GetCurrentIndex())->GetStyle();
        CKXBaseStyle* named = kxGetLibraryBaseStyle(id);
        ASSERT_NE(named, nullptr) << "the shipped library holds style " << id;
        // The note appears only once events have run, so it is awaited before its style is read.
        ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetPreviewNote() != nullptr; }));
        // The very style object of the library is expected, so equal content in another object
        // would not be enough.
        EXPECT_EQ(page->GetPreviewNote()->GetStyle().GetBaseStyle(), named);
        Press(Labelled<wxWindow>(page, "Change Style"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].current, named);
        EXPECT_EQ(asked[0].sourceFilter, 1) << "the library's styles are shown";
    }
    // The library closes first and the previous lookup comes back afterwards, so the next test
    // finds the state this one began with.
    KXTemplateManager::Get()->Close();
    kxSetBaseStyleLookup(before);
}

TEST_F(ObjectDefaults, TheInteractionPageTakesOnlyRectanglesAndItsTogglesAlwaysHaveAStyle)
{
    // Collects the texts of message boxes, so the refusals below can be compared as a list.
    kxtest::DialogWatch watch;
    // Sends the page the event of a chosen shape directly, so the popup that offers the shapes is
    // not needed.
    const auto pickShape = [](wxWindow* page, int shape) {
        wxCommandEvent event(wxEVT_CHOICE, kxSHAPE_SELECTED_ID);
        event.SetInt(shape);
        page->GetEventHandler()->ProcessEvent(event);
    };
    auto* interaction = MakePage<CKXInputOptionPanel>();
    ASSERT_TRUE(interaction->SelectObjectKind("Button"));
    auto* button = dynamic_cast<CKXNoteOptions*>(interaction->GetRecord(interaction->GetCurrentIndex()));
    ASSERT_NE(button, nullptr);
    const int before = button->GetShape();
    // An oval and -1, which is no shape at all, are both refused; each gives one message and
    // changes nothing.
    for (int refused : {int(kxSHAPE_OVAL), -1})
        pickShape(interaction, refused);
    EXPECT_EQ(watch.messages, (std::vector<wxString>(2, "This object type can only accept rectangle and rounded "
                                                         "rectangle.")));
    EXPECT_EQ(button->GetShape(), before);
    EXPECT_FALSE(interaction->IsModified());
    // A rectangle is accepted, and the message count checked later shows that it passed without
    // one.
    pickShape(interaction, kxSHAPE_RECTANGLE);
    EXPECT_EQ(button->GetShape(), kxSHAPE_RECTANGLE);

    auto* annotation = MakePage<CKXControlOptionPanel>();
    ASSERT_TRUE(annotation->SelectObjectKind("Shape"));
    // The oval comes last because the final check reads the shape that remains after both picks.
    pickShape(annotation, -1);
    pickShape(annotation, kxSHAPE_OVAL);
    EXPECT_EQ(watch.messages.size(), 2u) << "the Annotation page takes every shape without a word";
    EXPECT_EQ(dynamic_cast<CKXNoteOptions*>(annotation->GetRecord(0))->GetShape(), kxSHAPE_OVAL);

    std::vector<KXPickerRequest> asked;
    KXPropGridEntries::Get().pickLibraryItem = [&](const KXPickerRequest& request) {
        asked.push_back(request);
        // The answer is a confirmed choice of no item, which differs from a cancelled picker,
        // where the first member is false.
        return KXPickerAnswer{true, nullptr};
    };
    for (const char* kind : {"Checkbox", "Radio Button", "Mouse Click"}) {
        ASSERT_TRUE(interaction->SelectObjectKind(kind));
        Press(Labelled<wxWindow>(interaction, "Change Style"));
    }
    ASSERT_EQ(asked.size(), 3u);
    // Each pair holds the type filter and whether an empty choice is withheld. Checkbox and Radio
    // Button must have a style, while Mouse Click may have none.
    const std::pair<int, bool> expected[] = {{2, true}, {4, true}, {1, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(asked[i].valueType, "kx_vt_base_style");
        EXPECT_EQ(asked[i].typeFilter, expected[i].first) << i;
        EXPECT_EQ(asked[i].noEmptyItem, expected[i].second) << i;
    }
    // Mouse Click was the last kind selected, so the confirmed empty choice is stored there as -1.
    EXPECT_EQ(interaction->GetRecord(interaction->GetCurrentIndex())->GetStyle(), -1) << "nothing chosen";
}

TEST_F(ObjectDefaults, TheCursorPictureHasItsHotSpotOnTheCentre)
{
    // Adds an 8 by 8 PNG to the project, with a hot spot stored in its resource item only when
    // asked, since the image format brings none here.
    const auto addCursor = [&](const char* name, bool hinted) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x7fff);
        item->SetName(name);
        if (hinted) {
            item->SetHasHotspot(1);
            item->SetHotspot(3, 4);
        }
        EXPECT_TRUE(m_project->GetResourcesTable()->AddItem(item, Png(std::string(name) + ".png", 8, 8), false));
        return item;
    };
    CKXResourceItemInfo* plain = addCursor("plain", false);
    CKXResourceItemInfo* hinted = addCursor("hinted", true);
    CKXCursorPathOptions path;
    path.LoadDefaults();
    // The cursor without a hot spot is stored in the project before the page loads, so it is the
    // one shown first.
    path.SetCursorId(plain->GetId());
    path.WriteToConfig(m_project->GetConfigsTable());

    auto* page = MakePage<CKXControlOptionPanel>(m_doc.get());
    ASSERT_TRUE(page->SelectObjectKind("Cursor Path"));
    auto* panel = Named<wxWindow>(page, "cursor");
    // The bitmap is checked only after a paint has been asked for and the event loop has had time
    // to run it.
    panel->Refresh();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetCursorBitmap().IsOk(); }));
    EXPECT_EQ(page->GetCursorBitmap().GetSize(), wxSize(8, 8));
    EXPECT_EQ(page->GetCursorHotSpot(), wxPoint(0, 0)) << "no hot spot: the corner goes on the centre";

    KXPropGridEntries::Get().pickLibraryItem = [&](const KXPickerRequest& request) {
        EXPECT_EQ(request.valueType, "kx_vt_image_resource");
        // The picker has to be told the cursor now in use so that it can show it as the current
        // choice.
        EXPECT_EQ(request.current, plain);
        EXPECT_EQ(request.sourceFilter, 2);
        return KXPickerAnswer{true, hinted};
    };
    Press(Labelled<wxWindow>(page, "Change Cursor"));
    EXPECT_EQ(page->GetCursorPathOptions()->GetCursorId(), hinted->GetId());
    // The record changes at once, but the hot spot follows only after events have run, so it is
    // awaited.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return page->GetCursorHotSpot() == wxPoint(3, 4); }))
        << "a PNG cursor's hot spot comes from its hints";
}

// ---- the annotation text list

class FormatStringPage : public CKXNoteFormatStringOptionPanel
{
public:
    using CKXNoteFormatStringOptionPanel::CKXNoteFormatStringOptionPanel;
    // Makes the loaded state settable from the test, which fills the list itself and does not call
    // Load.
    void MarkLoaded() { SetLoaded(); }
};

TEST_F(ObjectDefaults, TheTemplateListSplitsItsWidthAndEditsOnlyValuesInPlace)
{
    auto* page = new FormatStringPage(m_frame, wxID_ANY);
    m_frame->Show();
    wxDataViewListCtrl* list = page->GetList();
    // Two rows are enough to have an item to activate. Their three cells are the number, the name
    // and the value.
    for (const char* name : {"Left click", "Right click"}) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant("1"));
        row.push_back(wxVariant(name));
        row.push_back(wxVariant("Click {x}"));
        list->AppendItem(row);
    }
    // The number column keeps 50 pixels and the other two share the rest by whole division: a
    // client width of 701 leaves 651, which gives 325 each and one pixel over.
    const auto split = [&] {
        const int rest = list->GetClientSize().x - list->GetColumn(0)->GetWidth();
        return list->GetColumn(0)->GetWidth() == 50 && list->GetColumn(1)->GetWidth() == rest / 2 &&
               list->GetColumn(2)->GetWidth() == rest / 2;
    };
    // An even and an odd width, each awaited because the columns are adjusted after the resize has
    // been handled.
    for (int width : {600, 701}) {
        page->SetSize(width, 300);
        EXPECT_TRUE(kxtest::YieldUntil(split)) << width;
    }

    int started = 0;
    list->Bind(wxEVT_DATAVIEW_ITEM_EDITING_STARTED, [&](wxDataViewEvent& event) {
        ++started;
        // Skipped so that the list's own handling of the event goes on after the count.
        event.Skip();
    });
    // Reports a double click or Enter on the first row in the given column, then waits, so an
    // editor that opens late is still counted.
    const auto activate = [&](int column) {
        wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->GetColumn(unsigned(column)),
                              list->RowToItem(0));
        list->GetEventHandler()->ProcessEvent(event);
        kxtest::YieldFor(200);
    };
    activate(2);
    EXPECT_EQ(started, 0) << "nothing before the page has loaded";
    page->MarkLoaded();
    // Activating the number or the name must not open an editor, even though the page is loaded
    // now.
    for (int column : {0, 1})
        activate(column);
    EXPECT_EQ(started, 0) << "numbers and names are not edited";
    activate(2);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return started == 1; })) << "a value is";
}

// Every tab shown and every kind of both object pages viewed: OK leaves the settings file as
// it was, down to the byte.
TEST_F(ObjectDefaults, ViewingEveryTabAndKindThenOKLeavesTheSettingsFileAsItWas)
{
    // Taken before Preferences opens, as a full dump, so added, removed and rewritten rows would
    // all show.
    const std::string before = DumpSettings();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(RunPreferences([](CKXOptionDialog& dialog) {
                  // Goes through the tabs from last to first, giving each a short time for its
                  // events before its kinds are visited.
                  for (int n = CKXOptionDialog::kPageCount - 1; n >= 0; --n) {
                      dialog.GetNotebook()->SetSelection(size_t(n));
                      kxtest::YieldFor(50);
                      // Null for a page that is not an object page. The loop condition tests it,
                      // so such a page is only shown.
                      auto* page = dynamic_cast<CKXControlOptionPanel*>(dialog.GetPage(n));
                      for (unsigned i = 0; page && i < page->GetKindList()->GetCount(); ++i)
                          EXPECT_TRUE(page->SelectObjectKind(page->GetKindList()->GetString(i)));
                      EXPECT_TRUE(dialog.GetPage(n)->IsLoaded()) << n;
                  }
                  EXPECT_FALSE(Enabled(dialog.FindWindow(wxID_APPLY)));
                  // OK rather than Cancel, because only OK saves the pages and could leave
                  // something behind.
                  Press(dialog.FindWindow(wxID_OK));
              }),
              wxID_OK);
    EXPECT_EQ(DumpSettings(), before);
}

// ---- Auto Annotation Text

class AnnotationText : public ObjectDefaults
{
protected:
    void SetUp() override
    {
        ObjectDefaults::SetUp();
        // The template manager is a singleton that may hold values of an earlier test. Destroying
        // it makes the next Get start from this test's settings.
        KXSingleton<KXFormatStringMan>::DestroyInstance();
    }
    void TearDown() override
    {
        // Done before the base class takes its store away, and so that edited templates do not
        // reach the next test.
        KXSingleton<KXFormatStringMan>::DestroyInstance();
        ObjectDefaults::TearDown();
    }
    // The templates are stored separately for each language, so the key ends with the current
    // one's canonical name.
    static wxString Key() { return "note.formatstrings." + KXLanguage::Get()->GetCurrentCanonicalName(); }
    // Selecting the tab is what loads the page, so the rows are there when the pointer is
    // returned.
    static CKXNoteFormatStringOptionPanel* ShowTab(CKXOptionDialog& dialog)
    {
        dialog.GetNotebook()->SetSelection(kAnnotationTextTab);
        return dynamic_cast<CKXNoteFormatStringOptionPanel*>(dialog.GetPage(kAnnotationTextTab));
    }
    // The rows as (number, name, value).
    static std::vector<std::array<wxString, 3>> Rows(CKXNoteFormatStringOptionPanel* page)
    {
        std::vector<std::array<wxString, 3>> rows;
        wxDataViewListCtrl* list = page->GetList();
        for (unsigned row = 0; row < unsigned(list->GetItemCount()); ++row)
            rows.push_back({list->GetTextValue(row, 0), list->GetTextValue(row, 1), list->GetTextValue(row, 2)});
        return rows;
    }
    // A value given as the cell's editor hands it back.
    static void EditValue(CKXNoteFormatStringOptionPanel* page, unsigned row, const wxString& text)
    {
        // Column 2 holds the value. The short wait lets the page handle the change before the test
        // goes on.
        page->GetList()->SetTextValue(text, row, 2);
        kxtest::YieldFor(20);
    }
    static void Untick(wxCheckBox* box)
    {
        // Setting the box in code sends no event, so the page is told separately.
        box->SetValue(false);
        Send(box, wxEVT_CHECKBOX, 0);
    }
};

// A stored list that does not parse shows the built-in rows and stays until the page saves;
// an edit or a restore reaches nothing before OK.
TEST_F(AnnotationText, TheRowsAreTheBuiltInTemplatesAndOnlyOKStoresAnEdit)
{
    Store()->SetString(Key(), "[not a list");
    // A copy of the built-in list, kept for comparison after the manager has been edited or
    // destroyed.
    const KXFormatStrings builtIn = KXFormatStringMan::Get()->GetDefaultFormatStrings();
    ASSERT_EQ(builtIn.size(), 16u);
    EXPECT_EQ(RunPreferences([&](CKXOptionDialog& dialog) {
                  CKXNoteFormatStringOptionPanel* page = ShowTab(dialog);
                  ASSERT_NE(page, nullptr);
                  ASSERT_TRUE(page->IsLoaded());
                  const auto rows = Rows(page);
                  ASSERT_EQ(rows.size(), 16u);
                  // Row and id are the same number here, and the built-in text fills both the name
                  // and the value.
                  for (int id = 0; id < 16; ++id) {
                      EXPECT_EQ(rows[size_t(id)][0], wxString::Format("%d", id));
                      EXPECT_EQ(rows[size_t(id)][1], builtIn.at(id));
                      EXPECT_EQ(rows[size_t(id)][2], builtIn.at(id)) << "Value = Name";
                  }
                  EXPECT_TRUE(page->GetPrefixModifiers()->GetValue());
                  Press(dialog.FindWindow(wxID_OK));
              }),
              wxID_OK);
    EXPECT_EQ(Store()->GetString(Key(), ""), "[not a list") << "viewing replaces nothing";

    // An edit, then Cancel; Restore Defaults, then Cancel.
    for (const bool restore : {false, true}) {
        EXPECT_EQ(RunPreferences([&](CKXOptionDialog& dialog) {
                      CKXNoteFormatStringOptionPanel* page = ShowTab(dialog);
                      EditValue(page, 1, "Hit [{$name}]");
                      EXPECT_TRUE(page->IsModified());
                      if (restore)
                          Press(Labelled<wxWindow>(page, "Restore Defaults"));
                      // The manager is what captions are made from, so an edit on the open page
                      // must not be visible there yet.
                      EXPECT_EQ(KXFormatStringMan::Get()->GetFormatString(1), builtIn.at(1)) << "not before OK";
                      Press(dialog.FindWindow(wxID_CANCEL));
                  }),
                  wxID_CANCEL);
        EXPECT_EQ(Store()->GetString(Key(), ""), "[not a list") << restore;
    }

    // Row 2 edited and the prefix unticked: OK stores both, and the next caption uses them.
    EXPECT_EQ(RunPreferences([&](CKXOptionDialog& dialog) {
                  CKXNoteFormatStringOptionPanel* page = ShowTab(dialog);
                  // The row keeps its name column. Only the value changes, with both placeholders
                  // kept for the check below.
                  EditValue(page, 1, "Press on [{$name}] ({$type})");
                  Untick(page->GetPrefixModifiers());
                  Press(dialog.FindWindow(wxID_OK));
              }),
              wxID_OK);
    // The stored form is an object with the prefix flag and a list of templates whose index is the
    // id.
    const wxJSONValue stored = Store()->GetJSONValue(Key());
    ASSERT_TRUE(stored.ItemAt("prefixmods").IsBool());
    EXPECT_FALSE(stored.ItemAt("prefixmods").AsBool());
    EXPECT_EQ(stored.ItemAt("templates").ItemAt(1).AsString(), "Press on [{$name}] ({$type})");
    // A template that was not edited is stored as well, so the list in the store is complete.
    EXPECT_EQ(stored.ItemAt("templates").ItemAt(3).AsString(), builtIn.at(3));
    // The name is escaped for markup as it is filled in, so <OK> becomes &lt;OK&gt;, while the
    // template's own brackets stay.
    EXPECT_EQ(KXFormatStringMan::Get()->FormatString(1, "<OK>", "button", ""), "Press on [&lt;OK&gt;] (button)");
    // With the prefix switched off, a held Ctrl key must add nothing to the text.
    wxString prefixed = "Click";
    KXFormatStringMan::Get()->AddModifierPrefixes(prefixed, kxKEYMOD_CTRL);
    EXPECT_EQ(prefixed, "Click");

    // The next start shows the stored set; Restore Defaults and OK store the built-ins again.
    KXSingleton<KXFormatStringMan>::DestroyInstance();
    EXPECT_EQ(RunPreferences([&](CKXOptionDialog& dialog) {
                  CKXNoteFormatStringOptionPanel* page = ShowTab(dialog);
                  // The manager was destroyed just before, so this row can only come from the
                  // stored set.
                  EXPECT_EQ(Rows(page)[1][2], "Press on [{$name}] ({$type})");
                  EXPECT_FALSE(page->GetPrefixModifiers()->GetValue());
                  Press(Labelled<wxWindow>(page, "Restore Defaults"));
                  // Restoring refills the visible rows and ticks the box at once; the store
                  // follows only with OK.
                  EXPECT_EQ(Rows(page)[1][2], builtIn.at(1));
                  EXPECT_TRUE(page->GetPrefixModifiers()->GetValue());
                  Press(dialog.FindWindow(wxID_OK));
              }),
              wxID_OK);
    EXPECT_TRUE(Store()->GetJSONValue(Key()).ItemAt("prefixmods").AsBool());
    EXPECT_EQ(KXFormatStringMan::Get()->GetFormatString(1), builtIn.at(1));
}

// ---- Project Settings

class ProjectSettings : public ObjectDefaults
{
protected:
    // Runs the dialog on the test's document while act works in it; ends it with Cancel
    // unless act ended it.
    int Run(const std::function<void(CKXProjectConfigDialog&)>& act)
    {
        // Works like RunPreferences: the queued function runs inside the modal loop, and the
        // dialog outlives it on this stack frame.
        CKXProjectConfigDialog dialog(m_doc.get(), nullptr, wxID_ANY, "Project Settings");
        dialog.CallAfter([&dialog, act] {
            act(dialog);
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }
    std::vector<std::pair<wxString, wxString>> ProjectRows() const
    {
        // An empty prefix matches every key, so this is the project's whole settings table.
        return m_project->GetConfigsTable()->GetValuesWithPrefix("");
    }
};

TEST_F(ProjectSettings, OKWritesOnlyTheEditedKindIntoTheProjectAndMarksItModified)
{
    // A kind the project never stored shows the application's values.
    CKXInputOptions applicationButton(kxCONTROL_BUTTON, 0, false);
    applicationButton.LoadDefaults();
    // Points are set to 7 in the application's store alone, so finding 7 in the project dialog
    // shows where the value came from.
    applicationButton.SetPoints(7);
    applicationButton.WriteToConfig(Store());
    m_project->SetModified(false);
    // Both stores are read before the first run and serve as the reference for all three.
    const auto rows = ProjectRows();
    const auto settings = AllSettings();

    // Escape closes as Cancel does, and OK without edits: neither writes anything.
    EXPECT_EQ(Run([](CKXProjectConfigDialog& dialog) {
                  EXPECT_EQ(dialog.GetNotebook()->GetPageText(0), "Interaction");
                  EXPECT_EQ(dialog.GetNotebook()->GetPageText(1), "Annotation");
                  // The key press is delivered as a char hook event, the one in which a dialog
                  // looks for Escape before its controls see the key.
                  wxKeyEvent escape(wxEVT_CHAR_HOOK);
                  escape.m_keyCode = WXK_ESCAPE;
                  escape.SetEventObject(&dialog);
                  dialog.GetEventHandler()->ProcessEvent(escape);
                  EXPECT_FALSE(dialog.IsModal()) << "Escape closes";
              }),
              wxID_CANCEL);
    EXPECT_EQ(ProjectRows(), rows);
    EXPECT_FALSE(m_project->IsModified());
    EXPECT_EQ(Run([](CKXProjectConfigDialog& dialog) {
                  // Choosing a kind also brings up the page that lists it: Text Caption is on the
                  // Annotation page, at index 1.
                  dialog.SelectObjectKind("Text Caption");
                  EXPECT_EQ(dialog.GetNotebook()->GetSelection(), 1);
                  EXPECT_EQ(dialog.GetAnnotationPage()->GetKindList()->FindString("Closed Caption"), wxNOT_FOUND);
                  Press(dialog.FindWindow(wxID_OK));
              }),
              wxID_OK);
    // Selecting a kind loaded its record, but without an edit OK neither writes rows nor marks the
    // project modified.
    EXPECT_EQ(ProjectRows(), rows);
    EXPECT_FALSE(m_project->IsModified());

    EXPECT_EQ(Run([](CKXProjectConfigDialog& dialog) {
                  dialog.SelectObjectKind("button");
                  CKXInputOptionPanel* page = dialog.GetInteractionPage();
                  EXPECT_EQ(page->GetKindList()->GetStringSelection(), "Button");
                  // The project has no points of its own for this kind, so the application's 7
                  // shows through.
                  EXPECT_EQ(Named<wxSpinCtrl>(page, "points")->GetValue(), 7);
                  Spin(Named<wxSpinCtrl>(page, "duration"), 4321);
                  Press(dialog.FindWindow(wxID_OK));
              }),
              wxID_OK);
    EXPECT_TRUE(m_project->IsModified());
    // Collects the keys of rows that are new or hold another value, by looking for each exact pair
    // in the earlier reading.
    std::vector<wxString> changed;
    const auto after = ProjectRows();
    for (const auto& row : after)
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            changed.push_back(row.first);
    // Without this check an empty list would let the loop below pass with nothing tested.
    ASSERT_FALSE(changed.empty());
    for (const wxString& key : changed)
        EXPECT_TRUE(key.StartsWith("core.button.")) << key;
    CKXInputOptions read(kxCONTROL_BUTTON, 0, false);
    read.ReadFromConfig(m_project->GetConfigsTable());
    EXPECT_EQ(read.GetDuration(), 4321);
    EXPECT_TRUE(Changed(settings, AllSettings()).empty()) << "the application's settings are left alone";
}

// A project file that refuses the write: OK says so, the dialog stays with the edit, and the
// project is not marked modified.
TEST_F(ProjectSettings, ARefusedWriteIsReportedAndKeepsTheDialogOpen)
{
    m_project->SetModified(false);
    // Catches the message about the failed write, which would otherwise wait for someone to close
    // it.
    kxtest::DialogWatch watch;
    EXPECT_EQ(Run([&](CKXProjectConfigDialog& dialog) {
                  dialog.SelectObjectKind("Mouse Click");
                  Spin(Named<wxSpinCtrl>(dialog.GetInteractionPage(), "duration"), 2500);
                  // The table is dropped only after the dialog has loaded its values, so reading
                  // succeeds and the write on OK is what fails.
                  m_project->GetDatabase()->Execute("DROP TABLE configs");
                  Press(dialog.FindWindow(wxID_OK));
                  // OK did not end the dialog. Run then closes it with Cancel, which is the result
                  // expected from the whole call.
                  EXPECT_TRUE(dialog.IsModal());
                  EXPECT_EQ(watch.messages.size(), 1u);
                  EXPECT_TRUE(dialog.GetInteractionPage()->IsModified()) << "the edit stays unsaved";
              }),
              wxID_CANCEL);
    EXPECT_FALSE(m_project->IsModified());
}

} // namespace
