// The slide, background, screenshot and export commands of the project view, on real
// project windows under Xvfb: the picture an edited background opens with, a finished
// screenshot going into the project, merging objects into the background, the picture of a
// slide saved at the play head, and the export entries running with the project window's
// backups held off.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "commands/kxcommand.h"
#include "capture/kxscreenshot.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtools.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/project/kxslide.h"
#include "model/styles/kxtextstyle.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/resources/kxresourcestable.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// Answers every modal dialog with OK without showing it, noting its message and whether
// backups were allowed at that moment.
class MessageCatcher : public wxModalDialogHook
{
public:
    // The hook works from construction until destruction, so a catcher declared in a test also
    // answers dialogs opened indirectly by the commands that test runs.
    explicit MessageCatcher(std::function<bool()> autosave) : m_autosave(std::move(autosave)) { Register(); }
    ~MessageCatcher() override { Unregister(); }

    int Enter(wxDialog* dialog) override
    {
        // A message box is recorded by its text; the cast yields null for other dialog classes,
        // which are then recorded by title.
        const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        // Any other dialog is known by its title.
        messages.push_back(box ? box->GetMessage() : dialog->GetTitle());
        // Sampled inside the ShowModal call, while the command that opened the dialog is still
        // running. One entry is pushed to each vector per dialog, so equal indexes belong
        // together.
        autosaveDuring.push_back(m_autosave());
        // Any result other than wxID_NONE makes ShowModal return it at once without showing the
        // dialog, so no test blocks here waiting for a user.
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

    std::vector<wxString> messages;
    std::vector<bool> autosaveDuring;

private:
    // Asked anew for each dialog, because the flag changes while a command runs and a value copied
    // at construction would be stale.
    std::function<bool()> m_autosave;
};

class SlideCommands : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because m_docs is used below.
        ProjectWindowTest::SetUp();
        // Image handlers are global to the process and outlast a single test, so the PNG handler
        // is added only when an earlier test has not done so already. wxImage takes ownership of
        // it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // Registers the picture editor's template with this test's document manager, whose
        // document list ImageDocuments() searches later.
        kxRegisterImageTemplate(m_docs.get());
    }
    void TearDown() override
    {
        // The screenshot tool is a singleton, so the kind and insert flags set by one test would
        // otherwise carry over into the next.
        KXSingleton<KXScreenShot>::DestroyInstance();
        // The edits are not kept: each closing project is told so.
        m_ui->answers.assign(8, wxNO);
        // Comes last because the projects close in here, and their questions take the answers
        // queued just above.
        ProjectWindowTest::TearDown();
    }

    // Builds a project with one slide per letter, named by that letter, and makes the slide at the
    // zero-based index current: "ABC" with 2 gives current slide C. A negative index leaves slide
    // 0 deselected and selects nothing in its place.
    CKestrixDoc* OpenWithCurrent(const std::string& slides, int current)
    {
        CKestrixDoc* doc = Open(MakeProject("slides.lwproj", slides));
        EXPECT_NE(doc, nullptr);
        Idle();
        CKXProject* project = doc->GetProject();
        // Slide 0 is deselected first so that it does not stay selected next to the requested one.
        // With current 0 it is simply selected again below.
        project->SelectSlide(0, false);
        if (current >= 0)
            project->SelectSlide(current, true);
        return doc;
    }

    // Picks the picture editors out of the documents open in the manager, leaving out the project
    // documents. The pointers stay owned by the manager and are good only while those documents
    // are open.
    std::vector<CKXDrawingDoc*> ImageDocuments() const
    {
        std::vector<CKXDrawingDoc*> docs;
        for (wxObject* object : m_docs->GetDocuments())
            if (auto* doc = dynamic_cast<CKXDrawingDoc*>(object))
                docs.push_back(doc);
        return docs;
    }

    // Adds a factory-made object straight to the model, without a command, so the undo history
    // stays untouched and a later undo does not remove the object.
    static CKXControl* AddSelected(CKXSlide* slide, int kind)
    {
        std::unique_ptr<CKXControl> object = KXControlFactory::Get()->CreateControl(kind);
        object->SetRect(wxRect(20, 20, 60, 40));
        object->SetSelected(true);
        // The raw pointer is taken before release() hands the object to the slide. It may be used
        // only as long as the slide, or a command holding the object, keeps it alive.
        CKXControl* raw = object.get();
        // Index -1 appends, so objects stand in the slide's list in the order the tests add them.
        // A negative result means the object was refused.
        EXPECT_GE(slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }

    // Gives the name of the command the next undo would take back. With no such command the result
    // is an empty string, so a comparison fails cleanly instead of reading a null pointer.
    static wxString LastLabel(CKestrixDoc* doc)
    {
        const wxCommand* command = doc->GetCommandProcessor()->GetCurrentCommand();
        return command ? command->GetName() : wxString();
    }

    // Runs the event loop until done says so, for at most 20 s.
    bool WaitFor(const std::function<bool()>& done)
    {
        // The steady clock keeps the limit independent of changes to the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before any event is handled, so a wait that is already satisfied
        // returns at once, and a condition that turns true during the last round still counts even
        // if the limit has passed.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Timers run from the toolkit's own loop.
            wxTheApp->Yield(true);
            Idle();
            // A short pause keeps the loop from using a whole processor while it waits.
            wxMilliSleep(10);
        }
        return true;
    }
};

} // namespace

TEST_F(SlideCommands, EditingAMissingBackgroundOpensATransparentPictureOfTheProjectSizeNamedByACounter)
{
    CKestrixDoc* doc = OpenWithCurrent("AB", 1);
    CKXProject* project = doc->GetProject();
    CKXSlide* slide = project->GetCurrentSlide();
    // The rest of the test depends on slide B having no background of its own; with one, the
    // command would have an existing picture to edit.
    ASSERT_EQ(slide->GetBgImage(), nullptr);

    Command(17207);
    std::vector<CKXDrawingDoc*> editors = ImageDocuments();
    ASSERT_EQ(editors.size(), 1u);
    CKXDrawingDoc* editor = editors.front();
    EXPECT_EQ(editor->GetTitle(), "New slide background_1");
    wxImage opened(editor->GetFilename(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(opened.IsOk());
    // The size must come from the project, since there is no earlier picture to take it from.
    EXPECT_EQ(opened.GetSize(), wxSize(project->GetWidth(), project->GetHeight()));
    ASSERT_TRUE(opened.HasAlpha());
    // Samples every seventh pixel in both directions, about one in 49, and both loops stop at the
    // first pixel that is not fully transparent.
    bool transparent = true;
    for (int y = 0; y < opened.GetHeight() && transparent; y += 7)
        for (int x = 0; x < opened.GetWidth() && transparent; x += 7)
            transparent = opened.GetAlpha(x, y) == 0;
    EXPECT_TRUE(transparent);

    // The project document keeps a record of the open edit, which ties the editor's file to the
    // slide and to the resource the saved picture will become.
    ASSERT_EQ(doc->GetNewResourceItems().size(), 1u);
    const KXImageEditData& edit = *doc->GetNewResourceItems().front();
    EXPECT_EQ(edit.GetPath(), editor->GetFilename());
    EXPECT_EQ(edit.GetSlideId(), slide->GetId());
    // The edit belongs to the slide's background and not to an object on it, so there is no object
    // id and -1 stands in its place.
    EXPECT_EQ(edit.GetObjectId(), -1);
    EXPECT_FALSE(edit.IsLibrary());
    ASSERT_NE(edit.GetSavedItem(), nullptr);
    EXPECT_EQ(edit.GetSavedItem()->GetType(), kxRESOURCE_IMAGE);
    EXPECT_EQ(edit.GetSavedItem()->GetSubType(), 1);
    EXPECT_EQ(edit.GetSavedItem()->GetName(), "New slide background_1");

    // The editor opened as the active tab; the project's tab is picked again, and the next edit
    // of the same background brings that editor forward instead of opening another.
    FrameOf(doc)->Activate();
    Idle();
    Command(17207);
    Idle();
    editors = ImageDocuments();
    // Still one editor after the second command, so the record of the running edit was found and
    // used again.
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(m_main->GetActiveChild(), editor->GetFirstView()->GetFrame());

    // Saving in the editor brings the picture back as the slide's background.
    auto* crop = new CKXDrawCrop();
    ASSERT_TRUE(crop->SetPicture(CKXGraphicsBitmap(wxImage(50, 40))));
    ASSERT_TRUE(editor->AddAction(crop));
    // Saving under the file's own name needs no file dialog, and the project must pick up the
    // change within this call: the next lines look at it without running the event loop.
    ASSERT_TRUE(editor->OnSaveDocument(editor->GetFilename()));
    EXPECT_EQ(LastLabel(doc), "Edit Image");
    ASSERT_NE(slide->GetBgImage(), nullptr);
    EXPECT_EQ(slide->GetBgImage()->GetName(), "New slide background_1");
    EXPECT_EQ(slide->GetBgImageRect().GetSize(), wxSize(50, 40));
    for (CKXDrawingDoc* opened : ImageDocuments())
        wxRemoveFile(opened->GetFilename());
}

TEST_F(SlideCommands, AFinishedSnapshotBecomesAnImageOnTheCurrentSlideAndANewSlideAfterItUndoneAtOnce)
{
    CKestrixDoc* doc = OpenWithCurrent("ABC", 1);
    CKXProject* project = doc->GetProject();
    CKXSlide* current = project->GetCurrentSlide();
    KXScreenShot* tool = KXScreenShot::Get();

    // Takes one shot and waits for its command. The count is read before FinishWith() because the
    // insertion arrives through the event loop, and a larger count is the sign that it is done.
    // Both flags are set on each call since the tool resets itself after a shot.
    auto shoot = [&](const wxString& title) {
        const size_t before = doc->GetCommandProcessor()->GetCommands().GetCount();
        tool->SetInsertImage(true);
        tool->SetInsertSlide(true);
        tool->FinishWith(wxImage(64, 48), title);
        return WaitFor([&] { return doc->GetCommandProcessor()->GetCommands().GetCount() > before; });
    };
    ASSERT_TRUE(shoot("Editor"));
    EXPECT_EQ(LastLabel(doc), "Insert snapshot");
    EXPECT_EQ(tool->GetName(), "") << "the tool is reset";

    ASSERT_EQ(current->GetControls().size(), 1u);
    auto* picture = dynamic_cast<CKXControlImage*>(current->GetControls().front());
    ASSERT_NE(picture, nullptr);
    CKXResourceItemInfo* resource = picture->GetImage();
    ASSERT_NE(resource, nullptr);
    // This shot, taken under a window title, has subtype 17, where the full-screen shot in a later
    // test has 16.
    EXPECT_EQ(resource->GetSubType(), 17);
    EXPECT_EQ(resource->GetName(), "Editor");
    EXPECT_EQ(picture->GetRect().GetSize(), wxSize(64, 48));
    EXPECT_EQ(picture->GetName(), "Editor");
    ASSERT_EQ(project->GetSlideCount(), 4);
    // The current slide is at index 1, so the new one lands at index 2 and the old slide C moves
    // to 3.
    CKXSlide* added = project->GetSlide(2);
    // The object and the new slide share one resource; the picture is not stored twice.
    EXPECT_EQ(added->GetBgImage(), resource);
    EXPECT_EQ(added->GetName(), "Editor");
    // As a background the 64x48 picture is stretched over the whole slide, while the object made
    // from it keeps its own size.
    EXPECT_EQ(added->GetBgImageRect(), wxRect(0, 0, project->GetWidth(), project->GetHeight()));

    // A second window of the same title gets a name of its own.
    project->SelectSlide(2, false);
    project->SelectSlide(1, true);
    ASSERT_TRUE(shoot("Editor"));
    ASSERT_EQ(current->GetControls().size(), 2u);
    auto* again = dynamic_cast<CKXControlImage*>(current->GetControls().back());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetImage()->GetName(), "Editor");

    // Each shot is one command covering both the object and the new slide, so two undos take back
    // two shots and leave the original three slides.
    Command(16006);
    Command(16006);
    EXPECT_EQ(project->GetSlideCount(), 3);
    EXPECT_TRUE(current->GetControls().empty());
    // Undo marks the resource as deleted but does not free it, which is why the pointer can still
    // be read here.
    EXPECT_TRUE(resource->IsDeleted());

    // Only "insert as image", and no current slide: nothing happens.
    project->SelectSlide(1, false);
    const size_t before = doc->GetCommandProcessor()->GetCommands().GetCount();
    tool->SetInsertSlide(false);
    tool->FinishWith(wxImage(8, 8), "Screenshot");
    // No command is expected, so there is nothing to wait for; handling the pending events gives
    // an unwanted one the chance to appear before the count is compared.
    Idle();
    EXPECT_EQ(doc->GetCommandProcessor()->GetCommands().GetCount(), before);
}

TEST_F(SlideCommands, MergingPaintsTheSelectedObjectsOfBothSlidesIntoANewBackgroundAndUndoRestoresAll)
{
    CKestrixDoc* doc = OpenWithCurrent("AB", 0);
    CKXProject* project = doc->GetProject();
    CKXSlide* slide = project->GetCurrentSlide();
    CKXSlide* shared = project->GetProjectSlide();
    ASSERT_NE(shared, nullptr);
    // Kept for the undo check, since merging replaces the background's rectangle along with the
    // background.
    const wxRect oldRect = slide->GetBgImageRect();

    // Audio alone cannot be merged.
    CKXControl* sound = AddSelected(slide, kxCONTROL_AUDIO);
    EXPECT_EQ(Enabled(16019), 0);
    // Deselected, the sound must survive the merge, which takes selected objects only.
    sound->SetSelected(false);
    CKXControl* note = AddSelected(slide, kxCONTROL_NOTE);
    CKXControl* sharedNote = AddSelected(shared, kxCONTROL_NOTE);
    EXPECT_EQ(Enabled(16019), 1);

    Command(16019);
    EXPECT_EQ(LastLabel(doc), "Merge");
    // The merged note is gone from the slide and the sound remains as the same object, not as a
    // copy.
    EXPECT_EQ(slide->GetControls(), (KXControlList{sound}));
    EXPECT_TRUE(shared->GetControls().empty());
    CKXResourceItemInfo* background = slide->GetBgImage();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetSubType(), 1);
    EXPECT_EQ(background->GetName(), slide->GetName());
    EXPECT_EQ(slide->GetBgImageRect(), wxRect(0, 0, project->GetWidth(), project->GetHeight()));
    // The painted picture covers the whole project size although the two notes are only 60x40, so
    // objects keep their place when it is shown as the background.
    EXPECT_EQ(project->GetResourcesTable()->LoadItemImage(background).GetSize(),
              wxSize(project->GetWidth(), project->GetHeight()));

    Command(16006);
    EXPECT_EQ(slide->GetBgImage(), nullptr);
    EXPECT_EQ(slide->GetBgImageRect(), oldRect);
    EXPECT_EQ(slide->GetControls().size(), 2u);
    // Comparing pointers shows that undo puts the original object back on the project slide, not a
    // copy of it.
    EXPECT_EQ(shared->GetControls(), (KXControlList{sharedNote}));
    (void)note;
}

TEST_F(SlideCommands, EveryExportEntryRunsWithBackupsHeldOffAndAllowsThemAfterwards)
{
    OpenWithCurrent("A", 0);
    MessageCatcher catcher([this] { return m_main->IsAutosaveAllowed(); });
    // The order matters: each id yields one dialog, and the title checks below go by position, so
    // 17083 is message 0, 17073 is message 3 and 19467 is message 8. A new id in the middle shifts
    // them all.
    const int exports[] = {17083, 17078, 17079, 17073, 17074, 17076, 17075, 17077, 19467, 17080, 17081, 17082};
    // Both starting states are covered by the parity of the ids: 17083 starts with backups held
    // off, 17078 with backups allowed.
    for (const int id : exports) {
        // Allowed afterwards whatever it was before.
        m_main->SetAutosaveAllowed(id % 2 == 0);
        const size_t shown = catcher.messages.size();
        EXPECT_EQ(Enabled(id), 1) << id;
        Command(id);
        // Fatal on purpose, because back() below must be the entry of this export and not one left
        // by the export before it.
        ASSERT_EQ(catcher.messages.size(), shown + 1) << id;
        EXPECT_FALSE(catcher.autosaveDuring.back()) << id;
        EXPECT_TRUE(m_main->IsAutosaveAllowed()) << id;
    }
    // The images and HTML slide-show entries open their option dialogs.
    EXPECT_EQ(catcher.messages[0], "Export To Images");
    EXPECT_EQ(catcher.messages[3], "Export To HTML SlideShow");
    EXPECT_EQ(catcher.messages[7], "Export To Microsoft PowerPoint");
    // The video entries open the video export dialog in their own mode.
    EXPECT_EQ(catcher.messages[1], "Export To Video");
    EXPECT_EQ(catcher.messages[2], "Export To Flash Video");
    EXPECT_EQ(catcher.messages[4], "Export To Adobe PDF");
    // The three HTML5 entries open one export dialog with their own flags, backups held off
    // while it is shown.
    EXPECT_EQ(catcher.messages[8], "Export To Handbook");
    EXPECT_EQ(catcher.messages[9], "Export To HTML5 Simulation");
    EXPECT_EQ(catcher.messages[10], "Export To AJAX Simulation");
    EXPECT_EQ(catcher.messages[11], "Export To Flash Simulation");
}

TEST_F(SlideCommands, BlankSlidesGoAfterTheCurrentOneAndScreenshotOptionsAreStored)
{
    CKestrixDoc* doc = OpenWithCurrent("ABC", 2);
    CKXProject* project = doc->GetProject();
    Command(16053);
    ASSERT_EQ(project->GetSlideCount(), 4);
    EXPECT_EQ(LastLabel(doc), "Insert Slide");
    // C keeps index 2, which shows that the blank slide went in behind it at index 3.
    EXPECT_EQ(project->GetSlide(2)->GetName(), "C");
    EXPECT_EQ(project->GetSlide(3)->GetStoredDuration(), 5000);

    // Starts as true so that the false expected below has to be written by Enabled().
    bool checked = true;
    Command(19454, 0);
    // The default passed is true, so a result of false can only come from a stored value.
    EXPECT_FALSE(KXConfig::Get()->GetConfigTable()->GetBool("screenshot.show_usage_guide", true));
    Enabled(19454, &checked);
    EXPECT_FALSE(checked);
    EXPECT_EQ(Enabled(19446), 1);

    // A first click on the tool itself picks a window: the main window steps aside until
    // Escape ends the picking.
    {
        wxAuiToolBarEvent click(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, 17071);
        // False means a click on the button itself and not on its arrow, so the handler acts
        // instead of opening a menu.
        click.SetDropDownClicked(false);
        ViewOf(doc)->ProcessEvent(click);
        EXPECT_EQ(KXScreenShot::Get()->GetKind(), kxSNAPSHOT_WINDOW);
        EXPECT_FALSE(m_main->IsShown());
        KXScreenShot::Get()->ShootAfter(true, 0);
        // The window comes back through the event loop, so its state is waited for and not checked
        // directly.
        ASSERT_TRUE(WaitFor([&] { return m_main->IsShown(); }));
    }

    // Without a current slide a blank slide goes first, and no shot mode is offered.
    project->SelectSlide(2, false);
    project->SelectSlide(3, false);
    Command(16053);
    EXPECT_EQ(project->GetSlide(0)->GetName(), "");
    EXPECT_EQ(project->GetSlide(1)->GetName(), "A");
    // The slide just inserted is deselected too, which brings back the state without a current
    // slide. The same entry was enabled earlier in this test, while there was one.
    project->SelectSlide(0, false);
    EXPECT_EQ(Enabled(19446), 0);
}

TEST_F(SlideCommands, ObjectsMoveBetweenTheCurrentSlideAndTheProjectSlideWithTheirTimesOnTheProjectTimeline)
{
    CKestrixDoc* doc = OpenWithCurrent("AB", 1);
    CKXProject* project = doc->GetProject();
    CKXSlide* slide = project->GetCurrentSlide();
    CKXSlide* shared = project->GetProjectSlide();
    // A start other than 0 makes the two time scales differ: 300 on this slide is 5300 on the
    // project's timeline.
    slide->SetStartTime(5000);

    // A click area never goes; an object shown only by an action (start -1) stays too.
    CKXControl* area = AddSelected(slide, kxCONTROL_INPUT);
    CKXControl* hidden = AddSelected(slide, kxCONTROL_NOTE);
    hidden->SetStartTime(-1);
    CKXControl* note = AddSelected(slide, kxCONTROL_NOTE);
    note->SetName("Moving");
    note->SetStartTime(300);
    Command(18214);
    EXPECT_EQ(LastLabel(doc), "Show over Multiple Slides");
    EXPECT_EQ(slide->GetControls(), (KXControlList{area, hidden}));
    ASSERT_EQ(shared->GetControls().size(), 1u);
    // The moved object is recognised by its name, so the check does not depend on whether the move
    // carries the object over or makes a copy.
    EXPECT_EQ(shared->GetControls().front()->GetName(), "Moving");
    EXPECT_EQ(shared->GetControls().front()->GetStartTime(), 5300);

    // Back to one slide: the time becomes the slide's own, never below 0.
    Command(16006);
    EXPECT_TRUE(shared->GetControls().empty());
    CKXControl* early = AddSelected(shared, kxCONTROL_NOTE);
    early->SetName("Early");
    early->SetStartTime(2000);
    // The objects restored by the undo may still be selected on the slide; clearing that leaves
    // Early as the one object to move.
    slide->DeselectAllControls();
    Command(18215);
    EXPECT_EQ(LastLabel(doc), "Show in One Slide");
    EXPECT_TRUE(shared->GetControls().empty());
    // Four objects: the area, the hidden note, Moving as restored by the undo, and Early, appended
    // last.
    ASSERT_EQ(slide->GetControls().size(), 4u);
    EXPECT_EQ(slide->GetControls().back()->GetName(), "Early");
    // 2000 on the project's timeline lies 3000 before this slide starts at 5000, so the difference
    // of -3000 is raised to 0.
    EXPECT_EQ(slide->GetControls().back()->GetStartTime(), 0);
}

TEST_F(SlideCommands, ShowingObjectsOverAllSlidesLeavesWhatIsSelectedOnTheProjectSlideAlone)
{
    CKestrixDoc* doc = OpenWithCurrent("AB", 1);
    CKXProject* project = doc->GetProject();
    CKXSlide* slide = project->GetCurrentSlide();
    CKXSlide* shared = project->GetProjectSlide();
    CKXControl* already = AddSelected(shared, kxCONTROL_NOTE);
    AddSelected(slide, kxCONTROL_NOTE)->SetName("Moving");

    Command(18214);
    EXPECT_EQ(LastLabel(doc), "Show over Multiple Slides");
    ASSERT_EQ(shared->GetControls().size(), 2u);
    EXPECT_TRUE(already->IsSelected()) << "the project slide is not made current, so its selection stays";
    EXPECT_TRUE(shared->GetControls().back()->IsSelected());
    EXPECT_EQ(project->GetCurrentSlide(), slide);

    Command(16006);
    // The object that was there all along is the same one and still selected, so undo takes away
    // only what the command added.
    EXPECT_EQ(shared->GetControls(), KXControlList{already});
    EXPECT_TRUE(already->IsSelected());
}

TEST_F(SlideCommands, AFullScreenShotOfTheXServerGoesOntoTheCurrentSlideOnlyAndTheWindowComesBack)
{
    CKestrixDoc* doc = OpenWithCurrent("AB", 0);
    CKXProject* project = doc->GetProject();
    CKXSlide* slide = project->GetCurrentSlide();
    // Set on purpose although this kind of shot must ignore it; otherwise the unchanged slide
    // count below would prove nothing.
    KXScreenShot::Get()->SetInsertSlide(true);

    Command(19446);
    EXPECT_FALSE(m_main->IsShown()) << "the window is out of the picture";
    ASSERT_TRUE(WaitFor([&] { return !slide->GetControls().empty(); }));
    EXPECT_TRUE(m_main->IsShown());
    EXPECT_EQ(KXScreenShot::Get()->GetKind(), kxSNAPSHOT_FULLSCREEN);
    EXPECT_EQ(project->GetSlideCount(), 2) << "a full-screen shot is never a new slide";
    auto* picture = dynamic_cast<CKXControlImage*>(slide->GetControls().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImage()->GetSubType(), 16);
    const wxImage shot = project->GetResourcesTable()->LoadItemImage(picture->GetImage());
    EXPECT_EQ(shot.GetSize(), wxGetDisplaySize());
    // A screen larger than the slide is shown whole on it, its sides in proportion.
    const wxRect slideArea(0, 0, project->GetWidth(), project->GetHeight());
    // A condition of the test: on a screen no wider than the slide, the scaling checked below
    // would not be needed.
    ASSERT_GT(shot.GetWidth(), slideArea.width);
    const wxRect placed = picture->GetRect();
    EXPECT_TRUE(slideArea.Contains(placed)) << placed.x << ',' << placed.y << ' ' << placed.width << 'x' << placed.height;
    // The tolerance allows for rounding to whole pixels. At a height of 600, one pixel changes a
    // 4:3 ratio by about 0.002.
    EXPECT_NEAR(double(placed.width) / placed.height, double(shot.GetWidth()) / shot.GetHeight(), 0.02);
}

namespace {

// Answers the file chooser with a path once it shows, as a user picking it there would.
class SavePathChooser : public wxModalDialogHook
{
public:
    explicit SavePathChooser(wxString path) : m_path(std::move(path)) { Register(); }
    ~SavePathChooser() override { Unregister(); }

    int Enter(wxDialog* dialog) override
    {
        // Dialogs of other kinds pass through untouched. For a file dialog the answer is put off
        // with CallAfter(), because Enter() runs before the dialog is shown and its modal loop has
        // to be running to take the response.
        if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog))
            chooser->CallAfter([chooser, path = wxFileName(m_path)] {
                GtkFileChooser* widget = GTK_FILE_CHOOSER(chooser->m_widget);
                // GTK takes the folder and the file name separately, the name as if typed into the
                // chooser's entry, so the file does not have to exist yet.
                gtk_file_chooser_set_current_folder(widget, path.GetPath().utf8_str());
                gtk_file_chooser_set_current_name(widget, path.GetFullName().utf8_str());
                // Ends the chooser as its accept button would, so the save goes through the
                // dialog's normal path.
                gtk_dialog_response(GTK_DIALOG(chooser->m_widget), GTK_RESPONSE_ACCEPT);
            });
        // wxID_NONE lets the dialog open for real, unlike MessageCatcher, which answers in its
        // place.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_path;
};

class SlidePictureMenu : public kxtest::ShownProjectWindowTest
{
};

} // namespace

// Slide > Save Slide As Image... with the play head set on the timeline saves the slide as the
// canvas shows it there: an object that comes later is not in the picture yet.
TEST_F(SlidePictureMenu, ThePictureOfASlideAtThePlayHeadLeavesOutWhatComesLater)
{
    const fs::path path = m_dir / "timed.lwproj";
    const wxRect early(40, 40, 200, 120);
    // Apart from the first rectangle, and with the point (700, 20) outside both, so each pixel
    // compared later depends on one object at most.
    const wxRect late(400, 300, 200, 120);
    {
        // The project lives in its own block so that it is saved and destroyed before the window
        // opens the same file.
        CKXProject project;
        ASSERT_EQ(project.Create(kxtest::P(path), true, "Timed", wxString()), 0);
        auto* slide = new CKXSlide();
        ASSERT_EQ(project.AddSlide(slide), 0);
        // The play head is later set to 1000, between these two starts, so the first note is
        // already showing and the second is not.
        for (const auto& [rect, start] : {std::pair{early, 0}, std::pair{late, 3000}}) {
            std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
            note->SetRect(rect);
            note->SetStartTime(start);
            ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
        }
        ASSERT_EQ(project.Save(), 0);
    }
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    // Where a click on the timeline sets it.
    doc->SetTimelinePosition(1000, 0);

    const fs::path picture = m_dir / "slide.png";
    SavePathChooser chooser(kxtest::P(picture));
    kxtest::UiScript script;
    // A fatal failure inside the helper only leaves the helper; this wrapper ends the test as
    // well, so the picture is not read when the menu was never reached.
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("s", "Save Slide As Image...", script, [&] { return fs::exists(picture); }));
    wxImage image;
    // The file can exist before it is completely written, so loading is tried again until it
    // succeeds or the limit runs out.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return image.LoadFile(kxtest::P(picture), wxBITMAP_TYPE_PNG); }, 10000));
    // Gives a pixel as red, green, blue and alpha, counting a picture without an alpha channel as
    // opaque, so a transparent and a coloured pixel compare as different.
    const auto at = [&image](const wxPoint& p) {
        return std::tuple(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y),
                          image.HasAlpha() ? image.GetAlpha(p.x, p.y) : 255);
    };
    const wxPoint empty(700, 20);
    // The middle of the early note is (140, 100). It must differ from the bare slide, while the
    // middle of the late one, (500, 360), must match it.
    EXPECT_NE(at(early.GetPosition() + early.GetSize() / 2), at(empty)) << "the object shown at the play head is missing";
    EXPECT_EQ(at(late.GetPosition() + late.GetSize() / 2), at(empty)) << "the object that comes later is in the picture";
}

// A colour picked for an answer's label is the colour the Text Color tool's button gives next,
// here to a note.
TEST_F(SlideCommands, TheTextColorButtonGivesTheColourLastPickedForAnAnswer)
{
    const std::filesystem::path path = m_dir / "quiz.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(kxtest::P(path), true, "Quiz", wxString()), 0);
        auto* slide = new CKXSlide();
        ASSERT_EQ(project.AddSlide(slide), 0);
        auto question = std::make_unique<CKXQuestionControl>(kxQUESTION_MULTIPLE_CHOICE, false, &project);
        question->SetRect(wxRect(300, 40, 300, 200));
        ASSERT_GE(slide->AddTopLevelControl(question.release(), -1), 0);
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(wxRect(20, 300, 120, 60));
        note->SetHtmlText("<p>Text</p>");
        ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
        ASSERT_EQ(project.Save(), 0);
    }
    // Starts from a colour other than red, so the red found on the note at the end must come from
    // the choice made in this test.
    kxSetLastTextColour(0x0000ff);
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXSlideCanvas* canvas = ShowCanvas(doc);
    ASSERT_NE(canvas, nullptr);
    CKXSlideSceneGraph* graph = canvas->GetSlideGraph();
    // Question and note were added in this order, so they are the first and last objects of the
    // list.
    const KXControlList& objects = doc->GetProject()->GetCurrentSlide()->GetControls();
    auto* question = dynamic_cast<CKXQuestionControl*>(objects.front());
    ASSERT_NE(question, nullptr);
    CKXControl* note = objects.back();
    CKXAnswerControl* answer = nullptr;
    // Takes the first child that is an answer; children of other classes give null and the search
    // goes on.
    for (CKXControl* child : *question->GetChildren())
        if (!answer)
            answer = dynamic_cast<CKXAnswerControl*>(child);
    ASSERT_NE(answer, nullptr);
    // Selects through the scene's items, as the canvas does, and commits what is pending before
    // returning, so the events sent next find the new selection in place.
    const auto select = [&](std::initializer_list<CKXControl*> chosen) {
        graph->DeselectAllAndRefresh();
        for (CKXControl* object : chosen)
            graph->FindObjectItem(object)->SetSelected(true);
        graph->CommitPendingActions();
    };

    // Red from the colour panel, which sends its choice as the tool's choice event.
    select({question, answer});
    wxCommandEvent red(wxEVT_CHOICE, 18238);
    // The colour travels in the event's extra long as 0xRRGGBB, so 0xff0000 is red.
    red.SetExtraLong(0xff0000);
    red.SetEventObject(m_main);
    m_main->ProcessWindowEvent(red);
    const CKXTextStyle* label = answer->GetLabel()->GetStyle().GetText();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetTextColour(), *wxRED);

    select({note});
    wxAuiToolBarEvent button(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, 18238);
    // A click on the button itself, not on its arrow. The event carries no colour, so the handler
    // has to use the one remembered from the answer.
    button.SetDropDownClicked(false);
    button.SetEventObject(m_main);
    m_main->ProcessWindowEvent(button);
    const CKXTextStyle* text = note->GetStyle().GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextColour(), *wxRED);
}
