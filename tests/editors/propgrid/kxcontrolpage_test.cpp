// The object page on a real project: which rows it shows for the selected objects, the report
// id it accepts, and the one command each edit makes.
#include <filesystem>
#include <functional>
#include <fstream>

#include <wx/propgrid/propgrid.h>

#include "commands/kxcontrolcmdaction.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "editors/propgrid/kxrefproperties.h"
#include "model/interactive/kxcontrolcomposite.h"
#include "model/interactive/kxinputoptions.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/editors/propgrid/controlpagetestutil.h"
#include "tests/support/testsupport.h"

namespace {

// One second of 8 kHz, 8-bit mono silence as a PCM wave file.
void CtlPageTestWriteWave(const std::filesystem::path& path)
{
    // Emits the lowest byte first, as RIFF fields need on whatever machine the test runs: 8000 is
    // 0x1F40, so with four bytes it goes out as 40 1F 00 00.
    const auto le = [](std::ofstream& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(char((value >> (8 * i)) & 0xff));
    };
    const std::uint32_t samples = 8000;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 for the format chunk
    // with its header, 8 for the data header, then the samples. That is 36 + 8000 = 8036.
    le(out, 36 + samples, 4);
    out << "WAVEfmt ";
    // Length of the format chunk's body: the six fields below must add up to it, 2 + 2 + 4 + 4 + 2
    // + 2 = 16.
    le(out, 16, 4);
    le(out, 1, 2);    // PCM
    le(out, 1, 2);    // mono
    le(out, 8000, 4); // rate
    le(out, 8000, 4); // bytes per second
    le(out, 1, 2);    // block
    le(out, 8, 2);    // bits
    out << "data";
    le(out, samples, 4);
    // 8-bit PCM is unsigned, so silence is the midpoint 0x80 and not 0. At one byte per sample,
    // 8000 bytes at 8000 bytes per second last one second.
    out << std::string(samples, char(0x80));
}

// Runs a check while its command runs, after the actions before it have been notified.
class CtlPageTestProbeAction : public KXCommandAction
{
public:
    explicit CtlPageTestProbeAction(std::function<void()> probe) : KXCommandAction(0, false), m_probe(probe) {}
    // Reports success whatever the probe saw, so the probe cannot make its command fail; the test
    // judges the result through the variables the probe wrote.
    bool Do() override
    {
        m_probe();
        return true;
    }
    bool Undo() override { return true; }

private:
    // May hold a lambda that captures a test's locals by reference, so Do must not run once those
    // locals are gone.
    std::function<void()> m_probe;
};

using kxtest::ControlPageTest;

// Checks each text twice: against the static rule, and as an edit typed into the grid, where a
// refusal must also leave the stored id alone.
TEST_F(ControlPageTest, ReportIdTakesUpTo250LettersDigitsAndUnderscores)
{
    CKXControl* question = Add(kxCONTROL_QUESTION);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Visible(page, "reportid"));
    wxPropertyGrid* grid = m_panel->GetManager()->GetGrid();
    // A refused value is only marked, never reported in a modal box.
    grid->SetValidationFailureBehavior(wxPG_VFB_MARK_CELL);
    // 200 + 4 + 46 = 250 characters. Lower case, upper case, digits and an underscore all occur in
    // it, so one text covers the length limit and the allowed characters together.
    const wxString valid250 = wxString('a', 200) + "Z09_" + wxString('7', 46);
    ASSERT_EQ(valid250.length(), 250u);
    const struct
    {
        wxString text;
        bool accepted;
    } cases[] = {
        {valid250, true},   {valid250 + "x", false},          {"a b", false}, {"a-b", false},
        {wxString::FromUTF8("\xc3\xa9"), false}, {"", true}, {"Quiz_1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CKXControlPropertyGridPage::IsValidReportId(c.text), c.accepted) << c.text;
        // Through the grid: a refused text makes no command.
        const wxString before = question->GetReportId();
        EXPECT_EQ(grid->ChangePropertyValue("reportid", c.text), c.accepted) << c.text;
        // Gives idle handlers a turn before the id is read, so the check sees the state after the
        // edit has settled.
        wxTheApp->ProcessIdle();
        // The id is not reset between cases. The four refused texts after the first case must
        // therefore all leave the 250-character id in place, and the empty text then clears it.
        EXPECT_EQ(question->GetReportId(), c.accepted ? c.text : before) << c.text;
    }
}

TEST_F(ControlPageTest, AudioObjectHidesSizeMarginsStyleAndEffects)
{
    Add(kxCONTROL_AUDIO);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetScore(), 200);
    EXPECT_EQ(m_panel->GetManager()->GetSelectedPage(), m_panel->GetManager()->GetPageByName("Control"));
    for (const char* hidden : {"boundary.width", "boundary.height", "margin", "style", "cat_animation",
                               "effect_entrance", "effect_exit"})
        EXPECT_FALSE(Visible(page, hidden)) << hidden;
    EXPECT_TRUE(Visible(page, "duration"));
    // Being shown and being editable are separate states: for an audio object the duration can be
    // read but not typed over.
    EXPECT_FALSE(page->GetPropertyByName("duration")->IsEnabled());
    EXPECT_TRUE(Visible(page, "boundary.left"));
}

TEST_F(ControlPageTest, TimedChildOfAnAnswerHidesTimingShowModeAndEffects)
{
    // A timed child of an answer: its parent times it and carries its effects.
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    CKXControl* answer = Add(kxCONTROL_ANSWER);
    // Its label, selected on its own.
    auto label = std::make_unique<CKXNote>(kxNOTE_ANSWER_LABEL, &m_project);
    CKXControl* note = label.get();
    ASSERT_GE(answer->AddChildControl(label.release(), -1), 0);
    // A negative start time hides the start row by itself. Starting at 0 makes sure the row is
    // hidden because of the parent and not because of the time.
    note->SetStartTime(0);
    note->SetSelected(true);
    // ShowPage is not called again after the label is selected, so the page has to pick up the new
    // selection from these two notices.
    Notify(kxCTRL_CMD_SELECT);
    Notify(1);
    ASSERT_EQ(page->GetSelection(), std::vector<CKXControl*>{note});
    for (const char* hidden : {"starttime", "duration", "showmode", "cat_animation", "effect_entrance",
                               "effect_exit", "audio_id"})
        EXPECT_FALSE(Visible(page, hidden)) << hidden;
    EXPECT_TRUE(Visible(page, "name"));
    EXPECT_TRUE(Visible(page, "margin"));
}

TEST_F(ControlPageTest, AudioRowIsClickSoundOnButtonsAndAudioOnHoverAreas)
{
    CKXControl* button = Add(kxCONTROL_BUTTON);
    // Added unselected, so the page first shows the button by itself; the hover area gets its turn
    // when the two selections are swapped below.
    CKXControl* hover = Add(kxCONTROL_INPUT, false);
    dynamic_cast<CKXNote*>(hover)->SetNoteType(kxINPUT_MOUSE_HOVER);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPropertyByName("audio_id")->GetLabel(), "Click Sound");
    EXPECT_TRUE(Visible(page, "audio_id"));
    button->SetSelected(false);
    hover->SetSelected(true);
    // Shows the page again for the swapped selection. The page pointer from the first call stays
    // in use, so the same row must have changed its label.
    ShowPage();
    EXPECT_EQ(page->GetPropertyByName("audio_id")->GetLabel(), "Audio");
    EXPECT_TRUE(Visible(page, "acc_focusable"));
}

TEST_F(ControlPageTest, RenamingThreeObjectsIsOneStepUndoneTogether)
{
    CKXControl* objects[] = {Add(kxCONTROL_NOTE), Add(kxCONTROL_IMAGE), Add(kxCONTROL_BUTTON)};
    // Three different names, so that the undo at the end proves each object gets its own name back
    // and not a shared one.
    objects[0]->SetName("one");
    objects[1]->SetName("two");
    objects[2]->SetName("three");
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_frame->caption, "Properties - 3 Objects");
    EXPECT_FALSE(Visible(page, "name"));
    EXPECT_FALSE(Visible(page, "margin")) << "an image is among them";
    // The name row is hidden for several objects, yet an edit sent to it by name still builds a
    // command. Hiding a row does not by itself block its edit.
    const KXCommand* command = Edit(page, "name", wxString("same"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Name");
    // One name action per object, all inside a single command, which is why one Undo is enough for
    // the three of them.
    EXPECT_EQ(Codes(*command), (std::vector<int>{2007, 2007, 2007}));
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 1u);
    for (CKXControl* object : objects)
        EXPECT_EQ(object->GetName(), "same");
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(objects[0]->GetName(), "one");
    EXPECT_EQ(objects[1]->GetName(), "two");
    EXPECT_EQ(objects[2]->GetName(), "three");
}

TEST_F(ControlPageTest, RenamingAnObjectWithoutANameIsUndoneToTheNameItShowed)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    ASSERT_TRUE(note->GetName().empty());
    // The text the page offers while no name is stored. It is read before the edit, since it is
    // what Undo is expected to leave behind.
    const wxString shown = note->MakeAccName();
    ASSERT_FALSE(shown.empty());
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Edit(page, "name", wxString("Renamed")), nullptr);
    EXPECT_EQ(note->GetName(), "Renamed");
    ASSERT_TRUE(m_history.history.Undo());
    // Undo does not return to the empty name: the object now stores the text that was formerly
    // just shown for it.
    EXPECT_EQ(note->GetName(), shown);
}

TEST_F(ControlPageTest, LongerAudioAsksOnceAndExtendsInTheSameStep)
{
    CKXResourceItemInfo sound;
    // Ids from kxFIRST_PROJECT_RESOURCE_ID upwards belong to the project, lower ones to the
    // library. This sound counts as a project item, so the edit can refer to it directly without
    // copying it in first.
    sound.SetId(kxFIRST_PROJECT_RESOURCE_ID + 1);
    sound.SetDuration(12000);
    CKXControl* notes[] = {Add(kxCONTROL_NOTE), Add(kxCONTROL_NOTE)};
    notes[0]->SetDuration(5000);
    // -1 stands for "until the end of the slide". Such a note is given the sound's length as well,
    // 12000, just like the one with a fixed 5000.
    notes[1]->SetDuration(-1);
    CKXControl* button = Add(kxCONTROL_BUTTON);
    button->SetDuration(1000);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    const KXCommand* command = Edit(page, "audio_id", kxMakeReference(&sound, kxVT_MEDIA_RESOURCE));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(m_questions, 1);
    // 2018 sets the audio and 2011 the duration. Each note gets the pair, while the button gets
    // its audio alone, although its 1000 is also shorter than the sound's 12000.
    EXPECT_EQ(Codes(*command), (std::vector<int>{2018, 2011, 2018, 2011, 2018}));
    EXPECT_EQ(notes[0]->GetDuration(kxDURATION_STORED), 12000);
    EXPECT_EQ(notes[1]->GetDuration(kxDURATION_STORED), 12000);
    EXPECT_EQ(button->GetDuration(kxDURATION_STORED), 1000) << "a click sound never lengthens its button";
    EXPECT_EQ(notes[0]->GetResource(), &sound);
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // The answer is stored even though it is not to be reused: the first key keeps the last
    // choice, the second says whether that choice applies without asking.
    EXPECT_EQ(settings->GetLong(CKXControlPropertyGridPage::kExtendSelectionKey, 0), wxID_YES);
    EXPECT_FALSE(settings->GetBool(CKXControlPropertyGridPage::kExtendAlwaysKey, true));
    ASSERT_TRUE(m_history.history.Undo());
    // Audio and duration were changed by the same command, so one Undo has to bring back both.
    EXPECT_EQ(notes[0]->GetDuration(kxDURATION_STORED), 5000);
    EXPECT_EQ(notes[0]->GetResource(), nullptr);
}

TEST_F(ControlPageTest, StoredNoForNextTimeAsksNothingAndKeepsDuration)
{
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // Both keys are needed for a silent edit: this one says to reuse the stored answer, the next
    // one is that answer. They must be set before the edit reads them.
    settings->SetBool(CKXControlPropertyGridPage::kExtendAlwaysKey, true);
    settings->SetLong(CKXControlPropertyGridPage::kExtendSelectionKey, wxID_NO);
    CKXResourceItemInfo sound;
    sound.SetId(kxFIRST_PROJECT_RESOURCE_ID + 1);
    sound.SetDuration(12000);
    CKXControl* note = Add(kxCONTROL_NOTE);
    note->SetDuration(5000);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    const KXCommand* command = Edit(page, "audio_id", kxMakeReference(&sound, kxVT_MEDIA_RESOURCE));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(m_questions, 0);
    EXPECT_EQ(Codes(*command), std::vector<int>{2018});
    EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 5000);
}

TEST_F(ControlPageTest, NewEffectTypeKeepsTimingOrStartsAt500Left)
{
    CKXControl* faded = Add(kxCONTROL_NOTE);
    // Type 1, 800 long, coming from the top. The duration and direction differ from the 500 and
    // left given to a new effect, so the checks below can tell kept values from default ones.
    faded->SetEntranceEffect(std::make_unique<CKXEffect>(1, 800, kxEFFECT_DIR_TOP));
    CKXControl* plain = Add(kxCONTROL_NOTE);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetPropertyByName("effect_entrance")->IsValueUnspecified()) << "the types differ";
    // Changing the type reaches both notes with one action each: the first keeps its 800 and top,
    // while the second, which had no effect, starts with 500 and left.
    const KXCommand* command = Edit(page, "effect_entrance", 2L);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Codes(*command), (std::vector<int>{2032, 2032}));
    ASSERT_NE(faded->GetEntranceEffect(), nullptr);
    EXPECT_EQ(faded->GetEntranceEffect()->GetType(), 2);
    EXPECT_EQ(faded->GetEntranceEffect()->GetDuration(), 800);
    EXPECT_EQ(faded->GetEntranceEffect()->GetDirection(), kxEFFECT_DIR_TOP);
    ASSERT_NE(plain->GetEntranceEffect(), nullptr);
    EXPECT_EQ(plain->GetEntranceEffect()->GetDuration(), 500);
    EXPECT_EQ(plain->GetEntranceEffect()->GetDirection(), kxEFFECT_DIR_LEFT);
    // The refresh after the command shows the shared type with its rows.
    EXPECT_EQ(page->GetPropertyValue("effect_entrance").GetLong(), 2);
    EXPECT_TRUE(Visible(page, "effect_entrance.direction"));
    // Type 0 means no effect. The effect object itself goes away, not just its type, and the rows
    // below it are hidden again.
    ASSERT_NE(Edit(page, "effect_entrance", 0L), nullptr);
    EXPECT_EQ(faded->GetEntranceEffect(), nullptr);
    EXPECT_FALSE(Visible(page, "effect_entrance.duration"));
}

TEST_F(ControlPageTest, LibraryItemThatCannotBeReadChangesNothingAndTellsTheUser)
{
    // A copy of the shipped library, with one audio item whose stored bytes are gone: copying
    // it into the project fails.
    namespace fs = std::filesystem;
    // Has to live until the end of the test, because everything below reaches this copy through
    // KXTemplateManager::Get().
    const kxtest::OpenLibraryCopy libraryCopy(m_dir.Path());
    ASSERT_TRUE(libraryCopy.IsOpen());
    KXTemplateManager* library = KXTemplateManager::Get();
    const fs::path wave = m_dir / "broken.wav";
    CtlPageTestWriteWave(wave);
    const auto addToLibrary = [&](int type, const char* name) {
        auto* item = new CKXResourceItemInfo(type, 0);
        item->SetName(name);
        item->SetFormat("wav");
        item->SetDuration(12000);
        EXPECT_TRUE(library->GetResourcesTable()->AddItem(item, wxString::FromUTF8(wave.string()), false));
        EXPECT_LT(item->GetId(), kxFIRST_PROJECT_RESOURCE_ID);
        // Clears the bytes after AddItem, since the id in the statement is known from then on.
        // Name, format and duration remain, so the item still looks usable and the failure shows
        // up when its data is copied.
        EXPECT_NE(library->GetResourcesTable()->GetDatabase()->Execute(wxString::Format(
                      "UPDATE [resources] SET [data] = NULL WHERE [id] = %d;", item->GetId())),
                  -1000);
        return item;
    };
    const auto addToProject = [&](int type) {
        auto* item = new CKXResourceItemInfo(type, 0);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item));
        return item;
    };

    CKXControl* note = Add(kxCONTROL_NOTE);
    // Shorter than the broken item's 12000, so a readable item could raise the question about
    // extending. That m_questions stays 0 shows that the failed copy ends the edit before anything
    // is asked.
    note->SetDuration(5000);
    CKXControl* second = Add(kxCONTROL_NOTE);
    CKXResourceItemInfo* click = addToProject(kxRESOURCE_AUDIO);
    note->SetResource(click);
    second->SetResource(click);
    auto* image = dynamic_cast<CKXControlImage*>(Add(kxCONTROL_IMAGE, false));
    ASSERT_NE(image, nullptr);
    CKXResourceItemInfo* picture = addToProject(kxRESOURCE_IMAGE);
    image->SetImage(picture);
    CKXControl* video = Add(kxCONTROL_VIDEO, false);
    CKXResourceItemInfo* film = addToProject(kxRESOURCE_VIDEO);
    video->SetResource(film);
    // Taken after the three project items were added and before the first failing copy, as the
    // baseline for the live count below.
    const size_t projectItems = m_project.GetResourcesTable()->GetItems().size();

    const struct
    {
        const char* row;
        std::vector<CKXControl*> selected;
        const char* valueName;
        int type;
    } cases[] = {
        {"audio_id", {note, second}, kxVT_MEDIA_RESOURCE, kxRESOURCE_AUDIO},
        {"image_id", {image}, kxVT_IMAGE_RESOURCE, kxRESOURCE_IMAGE},
        {"video_id", {video}, kxVT_MEDIA_RESOURCE, kxRESOURCE_VIDEO},
    };
    for (const auto& c : cases) {
        // Sets the selection of all four objects in each round, so nothing stays selected from the
        // round before.
        for (CKXControl* object : {note, second, static_cast<CKXControl*>(image), video})
            object->SetSelected(std::find(c.selected.begin(), c.selected.end(), object) != c.selected.end());
        CKXControlPropertyGridPage* page = ShowPage();
        ASSERT_NE(page, nullptr);
        CKXResourceItemInfo* broken = addToLibrary(c.type, "Broken Item");
        // Emptied for each row so that the next count covers this edit alone. With two notes
        // selected in the audio case, the user must still be told once and not once per note.
        m_notices.clear();
        EXPECT_EQ(page->BuildCommand(c.row, kxMakeReference(broken, c.valueName)), nullptr) << c.row;
        ASSERT_EQ(m_notices.size(), 1u) << c.row;
        EXPECT_TRUE(m_notices.front().Contains("Broken Item")) << m_notices.front();
    }
    EXPECT_EQ(m_questions, 0);
    EXPECT_EQ(note->GetResource(), click);
    EXPECT_EQ(second->GetResource(), click);
    EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 5000);
    EXPECT_EQ(image->GetImage(), picture);
    EXPECT_EQ(video->GetResource(), film);
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 0u);
    // Items removed from the project can stay in its table marked as deleted, so the entries not
    // marked are counted instead of comparing the table's size.
    size_t live = 0;
    for (const auto& entry : m_project.GetResourcesTable()->GetItems())
        live += entry.second->IsDeleted() ? 0 : 1;
    EXPECT_EQ(live, projectItems) << "nothing of the failed copies stays in the project";

    // Through the grid as the picker writes it back: still no step, and the row shows the old
    // audio again.
    for (CKXControl* object : {note, second, static_cast<CKXControl*>(image), video})
        object->SetSelected(object == note);
    CKXControlPropertyGridPage* page = ShowPage();
    CKXResourceItemInfo* broken = addToLibrary(kxRESOURCE_AUDIO, "Broken Item");
    m_panel->GetManager()->GetGrid()->ChangePropertyValue("audio_id", kxMakeReference(broken, kxVT_MEDIA_RESOURCE));
    // Lets events queued by the grid edit run first; the checks below, above all the row's value,
    // hold for the state after them.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(note->GetResource(), click);
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 0u);
    // One notice is left from the last round of the loop, which cleared the list at its start, and
    // one comes from this edit through the grid.
    EXPECT_EQ(m_notices.size(), 2u);
    EXPECT_EQ(kxGetReference(page->GetPropertyValue("audio_id"), kxVT_MEDIA_RESOURCE), click);

    // An item the edit already copied in before another one failed goes out again.
    auto* readable = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    readable->SetName("Readable");
    readable->SetFormat("wav");
    ASSERT_TRUE(library->GetResourcesTable()->AddItem(readable, wxString::FromUTF8(wave.string()), false));
    KXCommand dropped(&m_history, true, "Change Style", nullptr);
    // ImportResource takes this pointer by reference and replaces it with the project's copy. The
    // two checks after the call prove that a copy was made and that the library item itself was
    // not handed back.
    CKXResourceItemInfo* copy = readable;
    dropped.ImportResource(copy, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, readable);
    EXPECT_FALSE(copy->IsDeleted());
    // Called directly with a command that has already copied an item in. Dropping it must mark
    // that copy as deleted and name the item that failed, not the one that was copied.
    page->DropEdit(dropped, "Later Item");
    EXPECT_TRUE(copy->IsDeleted());
    EXPECT_TRUE(m_notices.back().Contains("Later Item"));
}

TEST_F(ControlPageTest, CommandOfManyActionsRefreshesThePageOnceAtItsEnd)
{
    CKXControl* notes[] = {Add(kxCONTROL_NOTE), Add(kxCONTROL_NOTE), Add(kxCONTROL_NOTE)};
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetPropertyValue("starttime").GetLong(), 0);
    std::unique_ptr<KXCommand> command = page->BuildCommand("starttime", 700L);
    ASSERT_NE(command, nullptr);
    // Neither the old start time 0 nor the new 700, so a probe that never ran cannot be mistaken
    // for a good result.
    long shownDuring = -1;
    // Appended after the three start-time actions, so it runs when all notes have changed but the
    // command is still going. BuildCommand is used above instead of Edit to leave room for this
    // step.
    command->AddAction(std::make_unique<CtlPageTestProbeAction>(
        [&] { shownDuring = page->GetPropertyValue("starttime").GetLong(); }));
    ASSERT_TRUE(m_history.SubmitCommand(std::move(command)));
    // A refresh after any single action would have replaced the 0 in the row by now. The row must
    // hold the old value here and 700 as soon as SubmitCommand returns.
    EXPECT_EQ(shownDuring, 0) << "three start-time notices came and went without a refresh";
    EXPECT_EQ(page->GetPropertyValue("starttime").GetLong(), 700);
    for (CKXControl* note : notes)
        EXPECT_EQ(note->GetStartTime(), 700);
}

TEST_F(ControlPageTest, SeveralObjectsShowWhatTheyShareAndHideWhatOneCannotTake)
{
    CKXControl* first = Add(kxCONTROL_NOTE);
    CKXControl* second = Add(kxCONTROL_NOTE);
    // Moves the left edge but keeps the width of 100 that the first note has: the left row then
    // has no common value to show, while the width row still shows 100.
    second->SetRect(wxRect(60, 20, 100, 50));
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetPropertyByName("boundary.left")->IsValueUnspecified());
    EXPECT_EQ(page->GetPropertyValue("boundary.width").GetLong(), 100);
    for (const char* shown : {"shape", "margin", "starttime", "duration", "showmode", "cat_animation"})
        EXPECT_TRUE(Visible(page, shown)) << shown;
    for (const char* hidden : {"name", "style", "audio_id", "cat_accessibility"})
        EXPECT_FALSE(Visible(page, hidden)) << hidden;

    // An image among them: no shape, margins or style; a negative start time hides the start.
    Add(kxCONTROL_IMAGE);
    // One object with a negative start is enough to hide the row for all three, even though the
    // others start at a time that could be shown.
    first->SetStartTime(-1);
    ShowPage();
    for (const char* hidden : {"shape", "margin", "style", "starttime"})
        EXPECT_FALSE(Visible(page, hidden)) << hidden;
    EXPECT_TRUE(Visible(page, "duration"));
    EXPECT_TRUE(page->GetPropertyByName("duration")->IsEnabled());
}

// -1 is "until the end of the slide": the row says so rather than "-1 ms", and takes it back.
TEST_F(ControlPageTest, DurationUntilTheEndShowsInWords)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    note->SetDuration(-1);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    wxPGProperty* row = page->GetPropertyByName("duration");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetValueAsString(), "Until the end of the slide");
    // Set on the row directly, without a command: this part is about how the row turns values into
    // text, not about the note.
    row->SetValue(2500L);
    EXPECT_EQ(row->GetValueAsString(), "2500 ms");

    const struct
    {
        const char* typed;
        bool taken;
        long value;
    } cases[] = {
        {"until the end of the slide", true, -1}, {"-1", true, -1}, {"300 ms", true, 300},
        {"700", true, 700},                        {"soon", false, 0},
    };
    for (const auto& c : cases) {
        wxVariant value(2500L);
        // StringToValue reports whether it produced a new value, so every case starts from 2500, a
        // number none of the texts stands for. The first text also shows that letter case does not
        // matter.
        EXPECT_EQ(row->StringToValue(value, c.typed, wxPG_FULL_VALUE), c.taken) << c.typed;
        if (c.taken) {
            EXPECT_EQ(value.GetLong(), c.value) << c.typed;
        }
    }
}

TEST_F(ControlPageTest, EachRowChangesOnlyTheObjectsItAppliesTo)
{
    CKXControl* autoLabelled = Add(kxCONTROL_NOTE);
    // With this flag the accessibility name is made automatically, so an edit of "acc_name" must
    // pass this note by and reach the other four.
    autoLabelled->SetFlags(autoLabelled->GetFlags() | kxCTRL_AUTO_ACCTEXT);
    CKXControl* textBox = Add(kxCONTROL_TEXTINPUT);
    // The one exit effect in the selection. An edit of the effect's duration changes existing
    // effects and does not create any, so it can reach this object alone.
    textBox->SetExitEffect(std::make_unique<CKXEffect>(1, 800, kxEFFECT_DIR_TOP));
    CKXControl* keys = Add(kxCONTROL_INPUT);
    dynamic_cast<CKXNote*>(keys)->SetNoteType(kxINPUT_KEY_STROKE);
    CKXControl* click = Add(kxCONTROL_INPUT);
    dynamic_cast<CKXNote*>(click)->SetNoteType(kxINPUT_MOUSE_CLICK);
    CKXControl* video = Add(kxCONTROL_VIDEO);
    // Cleared explicitly so that the "acc_name" case does not depend on the flags a new object
    // starts with.
    for (CKXControl* object : {textBox, keys, click, video})
        object->SetFlags(object->GetFlags() & ~kxCTRL_AUTO_ACCTEXT);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetSelection().size(), 5u);

    const std::vector<CKXControl*> all = {autoLabelled, textBox, keys, click, video};
    const struct
    {
        const char* row;
        wxVariant value;
        std::vector<CKXControl*> changed;
    } cases[] = {
        {"starttime", 300L, all},
        {"duration", 300L, {autoLabelled, textBox, keys, click}},
        {"audio_id", kxMakeReference(nullptr, kxVT_MEDIA_RESOURCE), {autoLabelled, textBox, keys, click}},
        {"txtinput_password", true, {textBox}},
        {"acc_focusable", true, {click}},
        {"acc_name", wxString("Name"), {textBox, keys, click, video}},
        {"effect_exit.duration", 900L, {textBox}},
        {"image_opacity", 10L, {}},
        {"event", wxString("x"), {}},
    };
    for (const auto& c : cases) {
        // The commands are built but never submitted, so starttime, duration and the other values
        // stay as they were and the cases do not influence one another.
        std::unique_ptr<KXCommand> command = page->BuildCommand(c.row, c.value);
        std::vector<CKXControl*> changed;
        if (command)
            for (const auto& action : command->GetActions())
                changed.push_back(action->GetParam(0)->GetControl());
        // A missing command counts as an empty list, which is what rows that fit none of the
        // objects should give. The comparison also fixes the order and allows one action per
        // object, as a second one would lengthen the list.
        EXPECT_EQ(changed, c.changed) << c.row;
    }
    EXPECT_EQ(m_questions, 0) << "removing audio asks nothing";
}

} // namespace
