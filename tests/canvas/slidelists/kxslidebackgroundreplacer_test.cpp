// The slide background replacer on the private X server over real project files with real
// PNG backgrounds: the editable "New Slides" list, the one undoable replacement command, the
// preview zoom, synchronous scrolling and the settings kept between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "clipboard/kxclipboard.h"
#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "canvas/slidelists/kxslidebackgroundreplacer.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// Registered during static initialization, before the tests run, because windows, images and the
// clipboard need a running wxWidgets. gtest owns and deletes the environment.
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// A document whose submitted commands are run and kept for undo.
class ReplacerDocument : public KXCommandDocument
{
public:
    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override { DeliverHint(hint); }
    void StopNarrationRecording() override {}
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    void SetTimelinePosition(wxInt64, int) override {}
    void SetTimelineRange(wxInt64, wxInt64) override {}
    // Runs the command at once and keeps it only if Do succeeds. A failed command is destroyed on
    // return, so the size of history is the number of commands that took effect.
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override
    {
        if (!command->Do())
            return false;
        history.push_back(std::move(command));
        return true;
    }

    // Lists the action codes of one command in the order they run. at() throws for a missing
    // entry, so a test that submitted too little fails instead of reading past the end.
    std::vector<int> Codes(size_t index) const
    {
        std::vector<int> codes;
        for (const auto& action : history.at(index)->GetActions())
            codes.push_back(action->GetCode());
        return codes;
    }

    CKXProject* project = nullptr;
    // Owns the commands. TearDown empties it before the projects close.
    std::vector<std::unique_ptr<KXCommand>> history;
};

// Collects what is logged as an error.
class ErrorCollector : public wxLog
{
public:
    std::vector<std::string> errors;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        // wxWidgets numbers its levels from the most severe upwards, so this takes errors and
        // fatal errors and drops warnings and messages.
        if (level <= wxLOG_Error)
            errors.push_back(text.utf8_string());
    }
};

// Redirects wxWidgets logging to the collector for the lifetime of the object and then puts the
// previous target back.
class ScopedErrorLog
{
public:
    // collector is declared before m_previous and therefore constructed first. With the two
    // members swapped, logging would be pointed at an object that does not exist yet.
    ScopedErrorLog() : m_previous(wxLog::SetActiveTarget(&collector)) {}
    // The body runs before the members are destroyed, so logging has left the collector by the
    // time it goes.
    ~ScopedErrorLog() { wxLog::SetActiveTarget(m_previous); }
    ErrorCollector collector;

private:
    wxLog* m_previous;
};

// Holds the two projects the dialog works between: m_docProject is changed through undoable
// commands in m_doc, while m_captured supplies the new backgrounds and is edited directly by the
// list.
class BackgroundReplacer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The configuration comes first because Settings() reads it from the next line on. A
        // failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        // A maximized dialog would not have the sizes that the tests set and compare.
        Settings()->SetBool("ui.slidebackgroundrepacer.maximized", false);
        ASSERT_EQ(m_docProject.Create(P(m_dir / "doc.lwproj"), false, "Doc", wxString()), 0);
        ASSERT_EQ(m_captured.Create(P(m_dir / "captured.lwproj"), false, "Captured", wxString()), 0);
        m_docProject.SetSize(1920, 1080);
        m_captured.SetSize(1920, 1080);
        m_doc.project = &m_docProject;
        m_frame = new wxFrame(nullptr, wxID_ANY, "owner");
        m_frame->Show();
    }
    void TearDown() override
    {
        // The dialog goes first because it works on the document, the captured project and the
        // frame, all of which are taken down below.
        m_dialog.reset();
        m_frame->Destroy();
        // Destroy on a top-level window only schedules its deletion; the idle processing here
        // carries it out.
        Idle();
        // Commands and clipboard items can still refer to slides and images, so both are emptied
        // before the projects close.
        m_doc.history.clear();
        KXClipBoard::Get()->DeleteAll();
        m_captured.Close(false);
        m_docProject.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    static wxString P(const fs::path& path) { return wxString::FromUTF8(path.string()); }
    static CKXConfigsTableMan* Settings() { return KXConfig::Get()->GetConfigTable(); }
    // Handles queued events without entering the main loop. An event may queue others, so three
    // rounds are run to let such follow-ups through.
    static void Idle()
    {
        for (int i = 0; i < 3; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
    }

    // A real PNG of one colour stored in the project's resources table.
    CKXResourceItemInfo* AddImage(CKXProject& project, const std::string& name, unsigned char red)
    {
        // The name is also the file name, so a second image of the same name in one test
        // overwrites the first PNG. The tests use different prefixes for the two projects.
        const fs::path file = m_dir / (name + ".png");
        wxImage image(64, 36);
        image.SetRGB(wxRect(0, 0, 64, 36), red, 40, 80);
        EXPECT_TRUE(image.SaveFile(P(file), wxBITMAP_TYPE_PNG));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        item->SetName(wxString::FromUTF8(name));
        item->SetFormat("png");
        EXPECT_TRUE(project.GetResourcesTable()->AddItem(item, P(file), false));
        return item;
    }

    // count slides named prefix1.. with a background image of their own each when images.
    void AddSlides(CKXProject& project, const std::string& prefix, int count, bool images)
    {
        for (int i = 1; i <= count; ++i) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString::FromUTF8(prefix + std::to_string(i)));
            // A failed ASSERT returns from this helper only; the calling test carries on.
            ASSERT_EQ(project.AddSlide(slide), 0);
            // The red value i * 20 gives each slide its own colour up to 12 slides (240). The 13th
            // would wrap to 260 - 256 = 4.
            if (images)
                slide->SetBgImage(AddImage(project, prefix + std::to_string(i), static_cast<unsigned char>(i * 20)));
        }
    }

    static std::vector<std::string> Names(CKXProject& project)
    {
        std::vector<std::string> names;
        for (CKXSlide* slide : project.GetSlideList())
            names.push_back(slide->GetName().utf8_string());
        return names;
    }

    // Builds the dialog from the projects as they are now, so slides have to be added and selected
    // before the call. Idle then lets pending layout and events finish, so that sizes can be read.
    void Open(bool selectedOnly = false)
    {
        m_dialog = std::make_unique<CKXSlideBackgroundReplacer>(&m_doc, &m_captured, selectedOnly, m_frame, wxID_ANY,
                                                                "Slide Background Replacer");
        m_dialog->Show();
        Idle();
    }

    // Sends the menu event straight to the window and returns when it has been handled. No menu is
    // involved, so a command can be tried in a state where its menu entry would be disabled.
    void Command(wxWindow* target, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(target);
        target->ProcessWindowEvent(event);
    }

    // Delivers the click as an event instead of pressing the native button, so the handler also
    // runs for a disabled or hidden button. Tests use this to show that the handler itself
    // refuses.
    void Click(CKXSlideBackgroundReplacer::Button which)
    {
        wxBitmapButton* button = m_dialog->GetButton(which);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // Button states are refreshed by update events that normally come with idle time. Forcing them
    // here makes the answer match the selection of this moment.
    bool Enabled(CKXSlideBackgroundReplacer::Button which)
    {
        m_dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return m_dialog->GetButton(which)->IsEnabled();
    }

    // Members are destroyed in reverse order, so the temporary directories outlive the projects
    // whose files lie in them.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_docProject;
    CKXProject m_captured;
    ReplacerDocument m_doc;
    // Freed through Destroy in TearDown; the fixture must not delete it.
    wxFrame* m_frame = nullptr;
    // Resetting the pointer stands for closing the dialog, and some tests do so early to check
    // what closing does.
    std::unique_ptr<CKXSlideBackgroundReplacer> m_dialog;
};

// ---- the editable list

TEST_F(BackgroundReplacer, MoveToBottomKeepsTheSelectedSlidesInListOrder)
{
    AddSlides(m_captured, "N", 6, false);
    Open();
    CKXEditableSlideThumbnailCtrl* list = m_dialog->GetNewSlidesList();
    ASSERT_EQ(list->GetCount(), 6);
    list->DeselectAll();
    list->Select(4, true); // clicked first, still handled after slide 2
    list->Select(1, true);

    Command(list, kxID_SLIDE_MOVE_TO_BOTTOM);

    // The slides left behind close up as N1, N3, N4, N6, and then N2 and N5 follow in list order,
    // whatever the order of the clicks.
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N1", "N3", "N4", "N6", "N2", "N5"}));
    // The first moved slide was at index 1, and after the move N3 stands there.
    EXPECT_EQ(list->GetSelections(), std::vector<int>{1}) << "the former third slide";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list->GetSlideAt(i), m_captured.GetSlide(i)) << "rebuilt at " << i;
    EXPECT_TRUE(m_docProject.GetSlideList().empty()) << "only the captured project changes";

    // The dialog's button does the same; without a selection it is disabled and does nothing.
    list->DeselectAll();
    EXPECT_FALSE(Enabled(CKXSlideBackgroundReplacer::kMoveToBottomButton));
    Click(CKXSlideBackgroundReplacer::kMoveToBottomButton);
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N1", "N3", "N4", "N6", "N2", "N5"}));
    list->Select(0, true);
    EXPECT_TRUE(Enabled(CKXSlideBackgroundReplacer::kMoveToBottomButton));
    Click(CKXSlideBackgroundReplacer::kMoveToBottomButton);
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N3", "N4", "N6", "N2", "N5", "N1"}));
}

TEST_F(BackgroundReplacer, MoveToBottomSelectsTheFormerPlaceBesideTheSlidesMarkedSelected)
{
    AddSlides(m_captured, "N", 6, false);
    // Index 5 is N6. This mark belongs to the slide and is separate from the selection in the
    // list.
    m_captured.GetSlide(5)->SetSelected(true);
    Open();
    CKXEditableSlideThumbnailCtrl* list = m_dialog->GetNewSlidesList();
    list->DeselectAll();
    list->Select(1, true);
    list->Select(4, true);

    Command(list, kxID_SLIDE_MOVE_TO_BOTTOM);

    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N1", "N3", "N4", "N6", "N2", "N5"}));
    std::vector<int> selected = list->GetSelections();
    // The comparison is about which slides are selected, so the order of the returned indices is
    // evened out first.
    std::sort(selected.begin(), selected.end());
    // Index 1 is where N2 was. N6 went from 5 to 3 because two slides before it left.
    EXPECT_EQ(selected, (std::vector<int>{1, 3})) << "the former third slide, and N6 as its own mark says";
}

TEST_F(BackgroundReplacer, NewBlankSlidesGoFirstOrAfterTheSelectedOne)
{
    AddSlides(m_captured, "N", 4, false);
    Open();
    CKXEditableSlideThumbnailCtrl* list = m_dialog->GetNewSlidesList();
    list->DeselectAll();
    Command(list, kxID_NEW_BLANK_SLIDE);
    // With nothing selected the blank slide goes to index 0, and the others move up by one.
    ASSERT_EQ(m_captured.GetSlideCount(), 5);
    EXPECT_EQ(m_captured.GetSlide(0)->GetName(), "");
    KXSlideDefaults defaults;
    kxGetSlideDefaults(defaults);
    // A blank slide takes its duration from the configured defaults, so the expected value is read
    // from there and not written out.
    EXPECT_EQ(m_captured.GetSlide(0)->GetStoredDuration(), defaults.duration);

    list->DeselectAll();
    // Index 2 is N2 by now, because the first blank slide shifted the list. The second one goes to
    // index 3 and becomes the selection.
    list->Select(2, true);
    Command(list, kxID_NEW_BLANK_SLIDE);
    ASSERT_EQ(m_captured.GetSlideCount(), 6);
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"", "N1", "N2", "", "N3", "N4"}));
    EXPECT_EQ(list->GetSelections(), std::vector<int>{3});
    EXPECT_EQ(list->GetSlideAt(3), m_captured.GetSlide(3));
}

TEST_F(BackgroundReplacer, CopyCutPasteAndDeleteWorkOnTheCapturedProject)
{
    AddSlides(m_captured, "N", 5, true);
    Open();
    CKXEditableSlideThumbnailCtrl* list = m_dialog->GetNewSlidesList();

    // Nothing selected: cut through its shortcut leaves the clipboard alone.
    list->DeselectAll();
    Command(list, kxID_SLIDE_CUT);
    EXPECT_EQ(KXClipBoard::Get()->GetItemTypeName(0), "");
    EXPECT_EQ(m_captured.GetSlideCount(), 5);
    EXPECT_FALSE(CKXEditableSlideThumbnailCtrl::CanPaste());

    list->Select(1, true);
    // Selected in reverse on purpose: the copies come out in list order, N1 before N2.
    list->Select(0, true);
    Command(list, kxID_SLIDE_COPY);
    ASSERT_TRUE(CKXEditableSlideThumbnailCtrl::CanPaste());

    // Slide 3 selected: the copies go before it, selected.
    list->DeselectAll();
    list->Select(2, true);
    Command(list, kxID_SLIDE_PASTE);
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N1", "N2", "N1", "N2", "N3", "N4", "N5"}));
    // The copies took indices 2 and 3 and pushed N3 to 4.
    EXPECT_EQ(list->GetSelections(), (std::vector<int>{2, 3}));
    EXPECT_NE(m_captured.GetSlide(2), m_captured.GetSlide(0)) << "pasted copies are new slides";
    // The slides are new but share the image item, which is possible because both belong to the
    // captured project.
    EXPECT_EQ(m_captured.GetSlide(2)->GetBgImage(), m_captured.GetSlide(0)->GetBgImage());

    // Nothing selected: appended.
    list->DeselectAll();
    Command(list, kxID_SLIDE_PASTE);
    // Seven slides and two more copies make nine, the last being N2 at index 8.
    EXPECT_EQ(m_captured.GetSlideCount(), 9);
    EXPECT_EQ(m_captured.GetSlide(8)->GetName(), "N2");

    // Cut takes them out and onto the clipboard; delete just takes them out.
    list->DeselectAll();
    // Indices 7 and 8 are the copies just appended, so the cut brings the project back to seven
    // slides.
    list->Select(8, true);
    list->Select(7, true);
    Command(list, kxID_SLIDE_CUT);
    EXPECT_EQ(m_captured.GetSlideCount(), 7);
    EXPECT_EQ(list->GetCount(), 7);
    list->Select(0, true);
    Command(list, kxID_SLIDE_DELETE);
    // Only the first N1 is gone; the pasted N1 now follows N2.
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N2", "N1", "N2", "N3", "N4", "N5"}));
    EXPECT_EQ(list->GetCount(), 6);

    // Another program's copy disables paste.
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("someone else's text"));
    wxTheClipboard->Close();
    EXPECT_FALSE(CKXEditableSlideThumbnailCtrl::CanPaste());
    // The command refuses by itself, even when it is sent without going through a disabled menu
    // entry.
    Command(list, kxID_SLIDE_PASTE);
    EXPECT_EQ(m_captured.GetSlideCount(), 6);

    // The list's copies point into the captured project, which goes with the dialog.
    ASSERT_NE(KXClipBoard::Get()->FindItem("KXSlide"), nullptr);
    m_dialog.reset();
    EXPECT_EQ(KXClipBoard::Get()->FindItem("KXSlide"), nullptr);
}

TEST_F(BackgroundReplacer, ADroppedThumbnailMovesTheSlideAndARefusedMoveIsLogged)
{
    AddSlides(m_captured, "N", 3, false);
    Open();
    CKXEditableSlideThumbnailCtrl* list = m_dialog->GetNewSlidesList();
    // Carries the source in the event's index and the target in its int. The target counts
    // positions before the slide is taken out: drop(0, 2) puts N1 in front of the old index 2, so
    // it ends at index 1.
    const auto drop = [list](int from, int to) {
        wxThumbnailEvent event(kxEVT_THUMBNAIL_MOVED, list->GetId());
        event.SetEventObject(list);
        event.SetIndex(from);
        event.SetInt(to);
        list->GetEventHandler()->ProcessEvent(event);
    };
    drop(0, 2); // onto the right half of slide 1
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N2", "N1", "N3"}));
    EXPECT_EQ(list->GetSlideAt(1), m_captured.GetSlide(1));

    ScopedErrorLog log;
    // There is no slide 7 among three, so the move is refused with one logged error and the order
    // stays.
    drop(7, 0);
    EXPECT_EQ(log.collector.errors, std::vector<std::string>{"Could not move the slide"});
    EXPECT_EQ(Names(m_captured), (std::vector<std::string>{"N2", "N1", "N3"}));
}

// ---- replacing

TEST_F(BackgroundReplacer, OkReplacesTheFirstBackgroundsInOneUndoableCommand)
{
    AddSlides(m_docProject, "C", 10, true);
    AddSlides(m_captured, "N", 8, true);
    // A slide without a background gets the new one placed over the whole capture.
    m_docProject.GetSlide(7)->SetBgImage(nullptr);
    // Remembered before the replacement so that undo can be compared by pointer. The entry for
    // slide 7 is null.
    std::vector<CKXResourceItemInfo*> oldImages;
    for (CKXSlide* slide : m_docProject.GetSlideList())
        oldImages.push_back(slide->GetBgImage());
    Open();
    ASSERT_EQ(m_dialog->GetCurrentSlidesList()->GetCount(), 10);
    EXPECT_EQ(m_dialog->GetCurrentSlidesList()->GetSelections(), std::vector<int>{0});

    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // The handler is called directly because the dialog was opened with Show and not as a modal
    // loop; the result is read from the return code.
    m_dialog->OnReplace(ok);
    EXPECT_EQ(m_dialog->GetReturnCode(), wxID_OK);

    ASSERT_EQ(m_doc.history.size(), 1u);
    EXPECT_EQ(m_doc.history[0]->GetName(), "Replace Slide Backgrounds");
    EXPECT_TRUE(m_doc.history[0]->CanUndo());
    const std::vector<int> codes = m_doc.Codes(0);
    // Ten current slides meet eight new ones, so eight pairs are handled: eight imports and eight
    // image changes, but only seven removals and one rectangle, because slide 7 had no image to
    // remove or to take a position from.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kxSLIDE_CMD_BG_IMAGE), 8);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kxPROJECT_CMD_ADD_RESOURCES), 8);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kxPROJECT_CMD_REMOVE_RESOURCES), 7);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kxSLIDE_CMD_BG_RECT), 1);

    std::vector<CKXResourceItemInfo*> imported;
    for (int i = 0; i < 10; ++i) {
        CKXResourceItemInfo* now = m_docProject.GetSlide(i)->GetBgImage();
        if (i < 8) {
            ASSERT_NE(now, nullptr);
            // The import makes an item of the document's own with the same UUID, so the UUIDs are
            // compared across projects while the next line checks who holds the item.
            EXPECT_EQ(now->GetUuid(), m_captured.GetSlide(i)->GetBgImage()->GetUuid()) << i;
            EXPECT_EQ(m_docProject.GetResourcesTable()->GetItemById(now->GetId()), now) << "the project's own";
            if (oldImages[i])
                EXPECT_TRUE(oldImages[i]->IsDeleted()) << "the old image is used nowhere else";
            else
                EXPECT_EQ(m_docProject.GetSlide(i)->GetBgImageRect(), wxRect(0, 0, 1920, 1080));
            imported.push_back(now);
        } else {
            EXPECT_EQ(now, oldImages[i]) << "slides past the new ones are untouched";
        }
    }

    // Undo swaps the marks: the imported images become deleted and the old ones live again.
    // Removed items are only marked, so these pointers stay valid and the same objects return.
    ASSERT_TRUE(m_doc.history[0]->Undo());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_docProject.GetSlide(i)->GetBgImage(), oldImages[i]) << i;
    for (CKXResourceItemInfo* item : imported)
        EXPECT_TRUE(item->IsDeleted());
    // The null entry of slide 7 passes through the first half of the condition.
    for (CKXResourceItemInfo* item : oldImages)
        EXPECT_TRUE(!item || !item->IsDeleted());
    EXPECT_EQ(m_docProject.GetSlide(7)->GetBgImageRect(), wxRect());

    // Done again, the same images come back without a second import.
    ASSERT_TRUE(m_doc.history[0]->Do());
    // The pointer comparison shows that redo revives the very items of the first run.
    EXPECT_EQ(m_docProject.GetSlide(0)->GetBgImage(), imported[0]);
    EXPECT_FALSE(imported[0]->IsDeleted());
}

TEST_F(BackgroundReplacer, ImagesTheProjectHasAreReusedAndUnchangedPairsAddNothing)
{
    AddSlides(m_docProject, "C", 3, true);
    AddSlides(m_captured, "N", 3, false);
    // New slide 1 shows current slide 1's own image: nothing to do for that pair. New slide 2
    // shows current slide 1's image too: reused for slide 2 without an import. New slide 3
    // has no background: slide 3 loses its own.
    Open();
    m_dialog->GetCurrentSlidesList()->DeselectAll();
    m_dialog->GetCurrentSlidesList()->Select(0, true);
    m_dialog->GetNewSlidesList()->DeselectAll();
    m_dialog->GetNewSlidesList()->Select(0, true);
    EXPECT_TRUE(Enabled(CKXSlideBackgroundReplacer::kCopyButton));
    // The copy goes in front of the selected new slide. The first click gives C1, N1, N2, N3, and
    // the second, with index 1 selected, gives C1, C1, N1, N2, N3.
    Click(CKXSlideBackgroundReplacer::kCopyButton);
    m_dialog->GetNewSlidesList()->DeselectAll();
    m_dialog->GetNewSlidesList()->Select(1, true);
    Click(CKXSlideBackgroundReplacer::kCopyButton);
    // Dropping N3 and N2 leaves C1, C1, N1, one new slide for each current one. PopSlide gives the
    // slide to the caller, who has to delete it.
    for (int i = 0; i < 2; ++i)
        delete m_captured.PopSlide(m_captured.GetSlideCount() - 1);
    ASSERT_EQ(m_captured.GetSlideCount(), 3);
    CKXResourceItemInfo* first = m_docProject.GetSlide(0)->GetBgImage();
    CKXResourceItemInfo* third = m_docProject.GetSlide(2)->GetBgImage();
    ASSERT_EQ(m_captured.GetSlide(0)->GetName(), "C1");
    ASSERT_EQ(m_captured.GetSlide(1)->GetName(), "C1");
    EXPECT_EQ(m_captured.GetSlide(0)->GetBgImage()->GetUuid(), first->GetUuid());

    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    m_dialog->OnReplace(ok);
    ASSERT_EQ(m_doc.history.size(), 1u);
    // The first pair adds no action. The second sets the shared image and removes C2's own, the
    // third clears the image and removes C3's. No import code appears, as nothing had to be added
    // to the project.
    EXPECT_EQ(m_doc.Codes(0), (std::vector<int>{kxSLIDE_CMD_BG_IMAGE, kxPROJECT_CMD_REMOVE_RESOURCES,
                                                kxSLIDE_CMD_BG_IMAGE, kxPROJECT_CMD_REMOVE_RESOURCES}));
    EXPECT_EQ(m_docProject.GetSlide(0)->GetBgImage(), first);
    // The very item of slide 1 is used, not a second copy of it.
    EXPECT_EQ(m_docProject.GetSlide(1)->GetBgImage(), first);
    EXPECT_EQ(m_docProject.GetSlide(2)->GetBgImage(), nullptr);
    EXPECT_TRUE(third->IsDeleted());
}

TEST_F(BackgroundReplacer, AnImageThatCannotBeImportedLeavesTheBackgroundAndIsReported)
{
    AddSlides(m_docProject, "C", 2, true);
    // Larger images than this go to files beside the project.
    Settings()->SetLong("preferences.max_file_size", 16);
    AddSlides(m_captured, "N", 2, true);
    CKXResourceItemInfo* lost = m_captured.GetSlide(0)->GetBgImage();
    const wxString external = m_captured.GetResourcesTable()->GetItemFilePath(lost);
    ASSERT_FALSE(external.empty());
    // Taking the file away makes the import of N1's image fail while its resource item still
    // exists. remove returns false if there was no file, which would make the test pointless.
    ASSERT_TRUE(fs::remove(fs::path(external.utf8_string())));
    CKXResourceItemInfo* kept = m_docProject.GetSlide(0)->GetBgImage();
    Open();

    ScopedErrorLog log;
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    m_dialog->OnReplace(ok);
    EXPECT_EQ(m_dialog->GetFailedImports(), 1);
    EXPECT_EQ(m_docProject.GetSlide(0)->GetBgImage(), kept) << "not removed for want of the new image";
    EXPECT_FALSE(kept->IsDeleted());
    // The user gets one message about the failure, and the replacement of the second pair goes on.
    ASSERT_EQ(log.collector.errors.size(), 1u);
    EXPECT_NE(log.collector.errors[0].find("could not be replaced"), std::string::npos);
    ASSERT_EQ(m_doc.history.size(), 1u) << "the other pair is still replaced";
    EXPECT_EQ(m_docProject.GetSlide(1)->GetBgImage()->GetUuid(), m_captured.GetSlide(1)->GetBgImage()->GetUuid());

    // Nothing else to do: no command at all.
    m_doc.history.clear();
    // Only the pair that fails is left, so the second run has no action to submit.
    delete m_captured.PopSlide(1);
    log.collector.errors.clear();
    // The same dialog runs again. An empty command would add an undo step without effect, so none
    // is submitted, but the failure is logged once more.
    m_dialog->OnReplace(ok);
    EXPECT_TRUE(m_doc.history.empty());
    EXPECT_EQ(log.collector.errors.size(), 1u);
}

TEST_F(BackgroundReplacer, SelectedOnlyReplacesTheSelectedSlidesInOrder)
{
    AddSlides(m_docProject, "C", 6, true);
    AddSlides(m_captured, "N", 3, true);
    // Indices count from 0 and names from 1, so slides 1 and 4 are C2 and C5.
    m_docProject.SelectSlide(1, true);
    m_docProject.SelectSlide(4, true);
    Open(true);
    CKXSlideThumbnailCtrl* left = m_dialog->GetCurrentSlidesList();
    ASSERT_EQ(left->GetCount(), 2);
    EXPECT_EQ(left->GetSlideAt(0)->GetName(), "C2");
    EXPECT_EQ(left->GetSlideAt(1)->GetName(), "C5");

    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    m_dialog->OnReplace(ok);
    // Dereferences the image, so it may only be used on slides that have one.
    const auto uuidOf = [](CKXSlide* slide) { return slide->GetBgImage()->GetUuid(); };
    // Pairs follow the position in the filtered list: N1 goes to C2 and N2 to C5. N3 has no
    // partner and is left out.
    EXPECT_EQ(uuidOf(m_docProject.GetSlide(1)), uuidOf(m_captured.GetSlide(0)));
    EXPECT_EQ(uuidOf(m_docProject.GetSlide(4)), uuidOf(m_captured.GetSlide(1)));
    for (int i : {0, 2, 3, 5})
        EXPECT_EQ(m_docProject.GetSlide(i)->GetBgImage()->GetName(), wxString::Format("C%d", i + 1));
}

TEST_F(BackgroundReplacer, CancelChangesNothing)
{
    AddSlides(m_docProject, "C", 2, true);
    AddSlides(m_captured, "N", 2, true);
    CKXResourceItemInfo* before = m_docProject.GetSlide(0)->GetBgImage();
    Open();
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    m_dialog->OnCancel(cancel);
    EXPECT_EQ(m_dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_TRUE(m_doc.history.empty());
    // Comparing pointers also rules out that the image was replaced by an equal one.
    EXPECT_EQ(m_docProject.GetSlide(0)->GetBgImage(), before);
}

// ---- zoom, fit and scrolling

TEST_F(BackgroundReplacer, ZoomStepsStopAtTheirBoundsAndLeaveAutomaticFit)
{
    AddSlides(m_docProject, "C", 2, false);
    Settings()->SetDouble("ui.slidebackgroundrepacer.zoomscale", 0.1f);
    Open();
    // Automatic fit is on without a stored setting. Its own button is then disabled, and the one
    // for actual size is not shown.
    ASSERT_TRUE(m_dialog->IsAutoFit());
    EXPECT_FALSE(Enabled(CKXSlideBackgroundReplacer::kAutoFitButton));
    EXPECT_FALSE(m_dialog->GetButton(CKXSlideBackgroundReplacer::kActualSizeButton)->IsShown());

    // Start from the stored scale again rather than the fitted one.
    Click(CKXSlideBackgroundReplacer::kActualSizeButton);
    EXPECT_DOUBLE_EQ(m_dialog->GetZoomScale(), 1.0);
    EXPECT_FALSE(m_dialog->IsAutoFit());
    EXPECT_TRUE(Enabled(CKXSlideBackgroundReplacer::kAutoFitButton));
    for (CKXSlideThumbnailCtrl* list :
         {static_cast<CKXSlideThumbnailCtrl*>(m_dialog->GetCurrentSlidesList()),
          static_cast<CKXSlideThumbnailCtrl*>(m_dialog->GetNewSlidesList())}) {
        // At scale 1 a thumbnail has the size of the slide itself, in both lists.
        EXPECT_EQ(list->GetThumbnailImageSize(), wxSize(1920, 1080));
        EXPECT_EQ(list->GetCache().GetCapacity(), 10u) << "ten full-HD pictures";
    }

    // The steps themselves on a smaller slide: full-HD pictures at twice their size are slow
    // to lay out and prove nothing more.
    m_docProject.SetSize(384, 216);
    struct Step
    {
        bool in;
        double expected;
    };
    // Each step multiplies or divides by 1.5 and is kept within 0.1 and 2.0. From 1.5 the next
    // would be 2.25 and becomes 2.0; on the way down 2.0 / 17.0859375 is about 0.117, and the
    // next, about 0.078, becomes 0.1.
    const std::vector<Step> steps = {
        {true, 1.5}, {true, 2.0}, {true, 2.0},          // capped
        {false, 2.0 / 1.5}, {false, 2.0 / 2.25},       //
        {false, 2.0 / 3.375}, {false, 2.0 / 5.0625},   //
        {false, 2.0 / 7.59375}, {false, 2.0 / 11.390625}, {false, 2.0 / 17.0859375}, {false, 0.1}, {false, 0.1},
        {true, 0.15}, {true, 0.225},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Click(steps[i].in ? CKXSlideBackgroundReplacer::kLargerButton : CKXSlideBackgroundReplacer::kSmallerButton);
        EXPECT_NEAR(m_dialog->GetZoomScale(), steps[i].expected, 1e-12) << "step " << i;
        wxSize size(384, 216);
        // Uses wxSize::Scale with float factors, so that rounding to whole pixels is the same on
        // both sides of the comparison.
        size.Scale(float(steps[i].expected), float(steps[i].expected));
        EXPECT_EQ(m_dialog->GetNewSlidesList()->GetThumbnailImageSize(), size) << "step " << i;
        // A button is disabled at its bound. The margin of 1e-5 absorbs the rounding errors of
        // repeated multiplication and division.
        EXPECT_EQ(Enabled(CKXSlideBackgroundReplacer::kLargerButton), steps[i].expected < 2.0 - 1e-5) << i;
        EXPECT_EQ(Enabled(CKXSlideBackgroundReplacer::kSmallerButton), steps[i].expected > 0.1 + 1e-5) << i;
    }

    // Automatic fit: one column of cells filling the left list's width, kept on resizing.
    Click(CKXSlideBackgroundReplacer::kAutoFitButton);
    EXPECT_TRUE(m_dialog->IsAutoFit());
    CKXSlideThumbnailCtrl* left = m_dialog->GetCurrentSlidesList();
    // The fit measures the cell's frame around the picture as it was before; from a small
    // picture that frame can be a few pixels wider, so the first fit may fall short by that.
    const auto checkFit = [&](int slack) {
        const wxSize image = left->GetThumbnailImageSize();
        // The room for a picture is the client area less the cell's frame (cell size minus picture
        // size) and the spacing on both sides.
        const wxSize room = left->GetClientSize() - (left->GetItemSize() - image) -
                            wxSize(2 * left->GetSpacing(), 2 * left->GetSpacing());
        // A fitted picture touches the room in at least one direction, to within slack pixels, and
        // the checks below keep it from exceeding the room in either.
        EXPECT_TRUE(room.x - image.x <= slack || room.y - image.y <= slack)
            << image.x << "x" << image.y << " in " << room.x << "x" << room.y;
        EXPECT_LE(image.x, room.x);
        EXPECT_LE(image.y, room.y);
        // Sizes are whole pixels, so the proportion is met only roughly.
        EXPECT_NEAR(double(image.x) / image.y, 1920.0 / 1080.0, 0.05);
        // After fitting, the scale is taken back from the rounded picture width over the slide
        // width of 384.
        EXPECT_DOUBLE_EQ(m_dialog->GetZoomScale(), image.x / 384.0);
        EXPECT_EQ(m_dialog->GetNewSlidesList()->GetThumbnailImageSize(), image);
    };
    checkFit(8);
    const wxSize before = left->GetThumbnailImageSize();
    m_dialog->SetSize(m_dialog->GetSize() + wxSize(300, 0));
    // The new fit comes with events after the resize, so events are pumped until the picture
    // changes, for ten seconds at most.
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            Idle();
            return left->GetThumbnailImageSize() != before;
        },
        std::chrono::seconds(10)));
    // No slack is left here, because the frame is now measured around a picture that was already
    // fitted.
    checkFit(0);
}

TEST_F(BackgroundReplacer, SynchronousScrollingKeepsTheDistanceFromWhenItWasSwitchedOn)
{
    AddSlides(m_docProject, "C", 30, false);
    AddSlides(m_captured, "N", 30, false);
    Open();
    CKXSlideThumbnailCtrl* left = m_dialog->GetCurrentSlidesList();
    CKXSlideThumbnailCtrl* right = m_dialog->GetNewSlidesList();
    ASSERT_TRUE(m_dialog->IsSyncScrolling());
    // Small pictures in one column make both lists scroll a long way.
    Click(CKXSlideBackgroundReplacer::kActualSizeButton);
    // Six steps down from 1.0 would give about 0.088, so the scale ends at its lower bound of 0.1
    // and the pictures are 192 x 108.
    for (int i = 0; i < 6; ++i)
        Click(CKXSlideBackgroundReplacer::kSmallerButton);
    // Scroll moves the view without sending a scroll event, so the event a user's release would
    // cause is made here. It carries the present position, so the list it is sent to stays where
    // it is.
    const auto scrollEvent = [](wxScrolledWindow* list) {
        wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBRELEASE, list->GetViewStart().y, wxVERTICAL);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    };

    Click(CKXSlideBackgroundReplacer::kSyncButton);
    EXPECT_FALSE(m_dialog->IsSyncScrolling());
    EXPECT_EQ(m_dialog->GetButton(CKXSlideBackgroundReplacer::kSyncButton)->GetToolTipText(),
              "Enable Synchronous Scrolling");
    // Setting the lists apart while the coupling is off creates the distance of 2 that must be
    // kept later.
    left->Scroll(0, 3);
    right->Scroll(0, 5);
    ASSERT_EQ(left->GetViewStart().y, 3) << "the list must be able to scroll";
    ASSERT_EQ(right->GetViewStart().y, 5);
    scrollEvent(left);
    EXPECT_EQ(right->GetViewStart().y, 5) << "off: the other list stays";

    Click(CKXSlideBackgroundReplacer::kSyncButton);
    EXPECT_TRUE(m_dialog->IsSyncScrolling());
    // Switching on records both positions as marks; every later position is worked out relative to
    // them.
    EXPECT_EQ(m_dialog->GetCurrentScrollMark(), 3);
    EXPECT_EQ(m_dialog->GetNewScrollMark(), 5);
    EXPECT_EQ(m_dialog->GetButton(CKXSlideBackgroundReplacer::kSyncButton)->GetToolTipText(),
              "Disable Synchronous Scrolling");
    left->Scroll(0, 10);
    scrollEvent(left);
    // The left list moved 10 - 3 = 7 lines from its mark, so the right one goes to 5 + 7 = 12.
    EXPECT_EQ(right->GetViewStart().y, 12);
    EXPECT_EQ(left->GetViewStart().y, 10) << "the source still scrolls itself";
    right->Scroll(0, 20);
    scrollEvent(right);
    // It works the other way round too: 20 - 5 = 15 lines from the right mark give 3 + 15 = 18 on
    // the left.
    EXPECT_EQ(left->GetViewStart().y, 18);
}

TEST_F(BackgroundReplacer, SettingsAreWrittenAtCloseAndReadAtTheNextOpen)
{
    AddSlides(m_docProject, "C", 2, false);
    Settings()->SetSize("ui.slidebackgroundrepacer.size", wxSize(700, 500));
    Open();
    EXPECT_FALSE(m_dialog->IsMaximized());
    EXPECT_EQ(m_dialog->GetSize(), wxSize(700, 500));
    // Going to actual size also turns automatic fit off, and one step down makes the scale 1.0 /
    // 1.5.
    Click(CKXSlideBackgroundReplacer::kActualSizeButton);
    Click(CKXSlideBackgroundReplacer::kSmallerButton);
    Click(CKXSlideBackgroundReplacer::kSyncButton);
    m_dialog->SetSize(wxSize(640, 480));
    // The settings are written when the dialog is destroyed, so they can be read only after this
    // line.
    m_dialog.reset();

    EXPECT_NEAR(Settings()->GetDouble("ui.slidebackgroundrepacer.zoomscale", 0), 1.0 / 1.5, 1e-6);
    // The default passed is the opposite of the expected value, so a key that was not written
    // would fail the test. The same goes for the two below.
    EXPECT_FALSE(Settings()->GetBool("ui.slidebackgroundrepacer.autofit", true));
    EXPECT_FALSE(Settings()->GetBool("ui.slidebackgroundrepacer.sync", true));
    EXPECT_FALSE(Settings()->GetBool("ui.slidebackgroundrepacer.maximized", true));
    EXPECT_EQ(Settings()->GetSize("ui.slidebackgroundrepacer.size", wxSize()), wxSize(640, 480));

    Open();
    EXPECT_FALSE(m_dialog->IsAutoFit());
    EXPECT_FALSE(m_dialog->IsSyncScrolling());
    EXPECT_EQ(m_dialog->GetCurrentSlidesList()->GetThumbnailImageSize(), wxSize(80, 60))
        << "without automatic fit the lists keep their first size until a zoom button is used";
    Click(CKXSlideBackgroundReplacer::kLargerButton);
    // One step up from the stored 1.0 / 1.5 gives 1.0, which proves that the scale was read
    // although the lists did not show it yet.
    EXPECT_NEAR(m_dialog->GetZoomScale(), 1.0, 1e-6);
}

} // namespace
