// The project document on real project files, its prompts answered by a script.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <wx/filename.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "document/kxbackupfolder.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxwavecache.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/document/doctestutil.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;
using kxtest::P;
using Texts = std::vector<wxString>;

namespace {

class Document : public kxtest::DocumentTest
{
protected:
    // The backup log as JSON; null when there is none.
    static wxJSONValue BackupLog()
    {
        wxJSONValue log(nullptr);
        const fs::path file = KXConfig::Get()->GetBackupLogFile().utf8_string();
        if (fs::exists(file))
            wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(file)), &log);
        return log;
    }

    // A file the project model reads only in part: one slide page has a type no page has.
    fs::path MakeDamagedProject(const std::function<void(CKXProject&)>& fill = {})
    {
        const fs::path path = m_dir / "damaged.lwproj";
        {
            CKXProject project;
            EXPECT_EQ(project.Create(P(path), false, "Damaged", wxString()), 0);
            if (fill)
                fill(project);
            for (int i = 0; i < 40; ++i) {
                auto* slide = new CKXSlide();
                slide->SetName(wxString::Format("S%d", i));
                slide->SetDescription(wxString('d', 2000));
                project.AddSlide(slide);
            }
            EXPECT_EQ(project.Save(), 0);
        }
        std::string bytes = kxtest::ReadBytes(path);
        bytes[bytes.size() - 4096] = '\x7f';
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
};

class EditCommand : public wxCommand
{
public:
    EditCommand() : wxCommand(true, "Edit") {}
    bool Do() override { return true; }
    bool Undo() override { return true; }
};

} // namespace

TEST_F(Document, OpeningMakesABackupCopyThatClosingRemoves)
{
    const fs::path path = MakeProject("demo.lwproj");
    auto doc = NewDocument();
    auto view = Attach(*doc);

    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    CKXProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(SlideNames(*project), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(project->GetCurrentSlideIndex(), 0);
    EXPECT_EQ(doc->GetTitle(), "Demo - demo.lwproj");
    EXPECT_EQ(doc->GetFilename(), P(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view->codes, std::vector<int>{kxHINT_REFRESH});
    EXPECT_EQ(m_ui->progress, Texts{"Opening project..."});

    const std::vector<fs::path> copies = BackupFiles();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(P(copies[0]), project->GetBackupPath());
    EXPECT_EQ(copies[0].extension(), ".lwproj");
    EXPECT_EQ(copies[0].stem().string().size(), 36u) << "named by a UUID";
    EXPECT_EQ(kxtest::ReadBytes(copies[0]), kxtest::ReadBytes(path));

    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_EQ(doc->GetProject(), nullptr);
    EXPECT_TRUE(BackupFiles().empty());
    EXPECT_EQ(m_ui->recent, Texts{P(path)});
    EXPECT_TRUE(m_ui->messages.empty());
}

TEST_F(Document, AFileInTheBackupFolderGetsNoCopyOfItsOwnAndABackupProjectKeepsIt)
{
    const fs::path made = MakeProject("demo.lwproj");
    fs::create_directories(fs::path(kxGetBackupFolder().utf8_string()));
    const fs::path path = fs::path(kxGetBackupFolder().utf8_string()) / "recovered.lwproj";
    fs::copy_file(made, path);

    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    EXPECT_EQ(BackupFiles(), std::vector<fs::path>{path});
    doc->SetBackupProject(true);
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(m_ui->recent.empty()) << "a backup copy is no recent project";
}

TEST_F(Document, BackupFolderHoldsItsSubfoldersWithLettersAsTheyAre)
{
    const wxString folder = kxGetBackupFolder();
    ASSERT_TRUE(folder.EndsWith("/backup/"));
    const wxString made = kxMakeBackupFileName();
    EXPECT_TRUE(wxDirExists(folder));
    EXPECT_TRUE(made.StartsWith(folder));
    EXPECT_NE(made, kxMakeBackupFileName());

    const struct
    {
        wxString path;
        bool inside;
    } cases[] = {
        {made, true},
        {folder + "old/x.lwproj", true},
        {wxString(folder).Upper() + "x.lwproj", false},
        {folder.Left(folder.size() - 1) + "s/x.lwproj", false},
        {P(m_dir / "x.lwproj"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxIsInBackupFolder(c.path), c.inside) << c.path;
}

TEST_F(Document, PasswordPromptsUntilTheRightOneWithAWarningAfterEachWrongOne)
{
    const fs::path path = MakeProject("secret.lwproj", "AB", "open sesame");
    const wxString prompt = "Project is protected. Please enter password to open: ";

    auto doc = NewDocument();
    m_ui->passwords = {"", "wrong", "open sesame"};
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    EXPECT_EQ(m_ui->prompts, Texts(3, prompt));
    // The first attempt is the empty password, then the empty answer: no warning for either.
    EXPECT_EQ(m_ui->Texts(), Texts{"Incorrect password\nThe file is damaged or the password is wrong."});
    EXPECT_EQ(m_ui->messages[0].caption, "Pellora");
    EXPECT_EQ(SlideNames(*doc->GetProject()), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(doc->OnCloseDocument());

    // Cancel ends the attempt with no project and leaves no copy behind.
    m_ui->prompts.clear();
    m_ui->messages.clear();
    m_ui->passwords = {"wrong"};
    auto cancelled = NewDocument();
    EXPECT_FALSE(cancelled->OnOpenDocument(P(path)));
    EXPECT_EQ(cancelled->GetProject(), nullptr);
    EXPECT_EQ(m_ui->prompts.size(), 2u);
    EXPECT_EQ(m_ui->Texts(), Texts{"Incorrect password\nThe file is damaged or the password is wrong."});
    EXPECT_TRUE(BackupFiles().empty());
}

TEST_F(Document, FailedOpensSayWhyAndLeaveNoProjectNorCopy)
{
    const fs::path garbage = m_dir / "garbage.lwproj";
    std::ofstream(garbage) << "not a project";
    const fs::path newer = MakeProject("newer.lwproj");
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(P(newer), wxString()), 0);
        ASSERT_NE(db.Execute("UPDATE [projects] SET [kxversion] = '9.0.0';"), -1000);
        db.Close();
    }
    const struct
    {
        fs::path path;
        wxString message;
    } cases[] = {
        {m_dir / "missing.lwproj", "Could not open file " + P(m_dir / "missing.lwproj") + "."},
        {garbage, "Could not open " + P(garbage) + ".\nIt is not a Pellora project file."},
        {newer, "This project was created using Pellora 9.0.0 file format, you need Pellora 9.0.0 or newer to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        m_ui->messages.clear();
        auto doc = NewDocument();
        EXPECT_FALSE(doc->OnOpenDocument(P(c.path)));
        EXPECT_EQ(doc->GetProject(), nullptr);
        EXPECT_EQ(m_ui->Texts(), Texts{c.message});
        EXPECT_TRUE(BackupFiles().empty());
    }
}

TEST_F(Document, AReadOnlyFileOpensReadOnlyKeepsItsPermissionsAndSavesThroughSaveAs)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every file";
    const fs::path path = MakeProject("locked.lwproj");
    fs::permissions(path, fs::perms::owner_read);
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    EXPECT_EQ(m_ui->Texts(), Texts{"You cannot change " + P(path) +
                                   " or its folder, so the project is opened read-only.\nTo keep your changes, save "
                                   "the project elsewhere with Save As."});
    m_ui->messages.clear();
    m_ui->saveAsPaths = {P(m_dir / "copy.lwproj")};
    EXPECT_TRUE(doc->Save());
    EXPECT_EQ(m_ui->Texts(), Texts{P(path) + " is opened read-only.\nUse Save As to save your changes elsewhere."});
    EXPECT_EQ(doc->GetFilename(), P(m_dir / "copy.lwproj"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read);
}

TEST_F(Document, SaveAsNormalisesTheExtension)
{
    const fs::path path = MakeProject("demo.lwproj");
    const struct
    {
        std::string typed;
        std::string saved;
    } cases[] = {
        {"plain", "plain.lwproj"},
        {"upper.LWPROJ", "upper.lwproj"},
        {"mixed.LwProj", "mixed.lwproj"},
        {"other.txt", "other.txt.lwproj"},
        {"same.lwproj", "same.lwproj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto doc = NewDocument();
        ASSERT_TRUE(doc->OnOpenDocument(P(path)));
        doc->Modify(true);
        m_ui->saveAsPaths = {P(m_dir / c.typed)};
        ASSERT_TRUE(doc->SaveAs());
        // The dialog starts from the project's own folder and name.
        EXPECT_EQ(m_ui->proposedSaveAs.back(), P(path));
        EXPECT_EQ(doc->GetFilename(), P(m_dir / c.saved));
        EXPECT_EQ(doc->GetTitle(), "Demo - " + wxString(c.saved));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(fs::exists(m_dir / c.saved));
        if (c.typed != c.saved) {
            EXPECT_FALSE(fs::exists(m_dir / c.typed));
        }
        EXPECT_TRUE(doc->OnCloseDocument());
        CKXProject check;
        ASSERT_EQ(check.Open(P(m_dir / c.saved), wxString()), 0);
        EXPECT_EQ(SlideNames(check), (std::vector<std::string>{"A", "B"}));
    }
    EXPECT_TRUE(m_ui->messages.empty());
}

TEST_F(Document, SaveAndSaveAsHoldTheWaveformDecoderWhileTheFileIsWritten)
{
    const fs::path path = MakeProject("demo.lwproj");
    KXWaveCache* cache = KXWaveCache::Get();
    std::vector<bool> held;
    m_ui->whileProgress = [&] { held.push_back(cache->IsPaused()); };
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    held.clear(); // opening does not hold it
    doc->Modify(true);
    ASSERT_TRUE(doc->Save());
    doc->Modify(true);
    m_ui->saveAsPaths = {P(m_dir / "copy.lwproj")};
    ASSERT_TRUE(doc->SaveAs());
    EXPECT_EQ(held, (std::vector<bool>{true, true}));
    EXPECT_FALSE(cache->IsPaused()) << "decoding goes on after the save";
    EXPECT_TRUE(doc->OnCloseDocument());
    m_ui->whileProgress = nullptr;
    KXWaveCache::DestroyInstance();
}

TEST_F(Document, SaveAsOntoAnotherOpenProjectIsRefusedAndTheDialogReturns)
{
    const fs::path mine = MakeProject("mine.lwproj", "AB");
    const fs::path theirs = MakeProject("theirs.lwproj", "XYZ");
    CKXProject other;
    ASSERT_EQ(other.Open(P(theirs), wxString()), 0);
    const std::string theirBytes = kxtest::ReadBytes(theirs);

    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(mine)));
    // Typed without the extension, it still names the open project's file.
    m_ui->saveAsPaths = {P(m_dir / "theirs"), P(m_dir / "free.lwproj")};
    ASSERT_TRUE(doc->SaveAs());
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text,
              "You cannot give a project the same filename as an opening project.\nPlease type a different filename.");
    EXPECT_EQ(m_ui->messages[0].caption, "Save as");
    EXPECT_EQ(kxtest::ReadBytes(theirs), theirBytes);
    EXPECT_EQ(doc->GetFilename(), P(m_dir / "free.lwproj"));

    // Its own file is no other project's; Cancel after a refusal saves nothing.
    m_ui->saveAsPaths = {P(m_dir / "free.lwproj")};
    EXPECT_TRUE(doc->SaveAs());
    m_ui->saveAsPaths = {P(theirs)};
    EXPECT_FALSE(doc->SaveAs());
    EXPECT_EQ(m_ui->messages.size(), 2u);
    EXPECT_TRUE(doc->OnCloseDocument());
}

TEST_F(Document, SaveAsAsksBeforeReplacingAFileOnlyTheExtensionNamed)
{
    const fs::path path = MakeProject("demo.lwproj");
    const fs::path existing = MakeProject("report.lwproj", "R");
    const std::string existingBytes = kxtest::ReadBytes(existing);
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));

    m_ui->saveAsPaths = {P(m_dir / "report")};
    m_ui->answers = {wxNO};
    EXPECT_FALSE(doc->SaveAs());
    EXPECT_EQ(m_ui->Texts(), Texts{P(existing) + " already exists.\nDo you want to replace it?"});
    EXPECT_EQ(kxtest::ReadBytes(existing), existingBytes);
    EXPECT_EQ(doc->GetFilename(), P(path));

    m_ui->saveAsPaths = {P(m_dir / "report")};
    m_ui->answers = {wxYES};
    EXPECT_TRUE(doc->SaveAs());
    EXPECT_TRUE(doc->OnCloseDocument());
    CKXProject check;
    ASSERT_EQ(check.Open(P(existing), wxString()), 0);
    EXPECT_EQ(SlideNames(check), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Document, AFailedSaveKeepsTheDocumentItsDataAndTheTargetAndSaysSo)
{
    const fs::path damaged = MakeDamagedProject();
    const std::string damagedBytes = kxtest::ReadBytes(damaged);
    const fs::path target = MakeProject("target.lwproj", "T");
    const std::string targetBytes = kxtest::ReadBytes(target);
    const wxString corrupted = "Pellora detects this project is corrupted and you may loose your work if continue "
                               "editing.\nDo you want to recover it to a new file?";

    auto doc = NewDocument();
    m_ui->answers = {wxNO};
    ASSERT_TRUE(doc->OnOpenDocument(P(damaged))) << "a damaged project opens with what could be read";
    EXPECT_EQ(m_ui->Texts(), Texts{corrupted});
    ASSERT_NE(doc->GetProject(), nullptr);
    const int slides = doc->GetProject()->GetSlideCount();
    doc->Modify(true);

    m_ui->messages.clear();
    m_ui->saveAsPaths = {P(target)};
    EXPECT_FALSE(doc->SaveAs());
    EXPECT_EQ(m_ui->Texts(), Texts{"Error while saving project!"});
    EXPECT_EQ(m_ui->messages[0].caption, "") << "the toolkit's own caption";
    EXPECT_EQ(kxtest::ReadBytes(target), targetBytes) << "the target is neither emptied nor replaced";

    m_ui->messages.clear();
    m_ui->answers = {wxNO};
    EXPECT_FALSE(doc->Save());
    EXPECT_EQ(m_ui->Texts(), (Texts{corrupted, "Error while saving project!"}));

    EXPECT_EQ(doc->GetFilename(), P(damaged));
    EXPECT_EQ(doc->GetTitle(), "Damaged - damaged.lwproj");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetProject()->GetSlideCount(), slides);
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_EQ(kxtest::ReadBytes(damaged), damagedBytes);
}

TEST_F(Document, ShrinkingEmptiesTheHistorySoNoRemovedResourceComesBack)
{
    const fs::path path = MakeProject("shrink.lwproj", "A");
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    CKXProject* project = doc->GetProject();
    const fs::path source = m_dir / "pic.bin";
    std::ofstream(source, std::ios::binary) << std::string(300, 'p');
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    item->SetName("pic");
    item->SetFormat("bin");
    ASSERT_TRUE(project->GetResourcesTable()->AddItem(item, P(source), false));
    doc->Modify(true);
    ASSERT_TRUE(doc->Save());

    auto command = std::make_unique<KXCommand>(doc.get(), true, "Delete", nullptr);
    auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
    action->AddResourceItemParam(item, false);
    command->AddAction(std::move(action));
    ASSERT_TRUE(doc->SubmitCommand(std::move(command)));
    ASSERT_TRUE(item->IsDeleted());
    const int id = item->GetId();

    ASSERT_EQ(doc->ShrinkProject(), 0);
    wxCommandProcessor* history = doc->GetCommandProcessor();
    EXPECT_FALSE(history->CanUndo());
    EXPECT_FALSE(history->Undo());
    EXPECT_EQ(project->GetResourcesTable()->GetItems().count(id), 0u) << "its row, data and record are gone";
    EXPECT_FALSE(doc->IsModified());

    project->GetSlide(0)->SetName("A2");
    project->GetSlide(0)->SetChanged();
    doc->Modify(true);
    EXPECT_TRUE(doc->Save()) << "later saves go on";
    EXPECT_TRUE(m_ui->Texts().empty());
    EXPECT_TRUE(doc->OnCloseDocument());
    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(P(path), wxString()), 0);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM resources;"), 0);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM slides WHERE name = 'A2';"), 1);
}

TEST_F(Document, RecoveryNeverReplacesAFileAnOpenProjectHolds)
{
    const fs::path damaged = MakeDamagedProject();
    const fs::path held = MakeProject("held.lwproj", "H");
    CKXProject other;
    ASSERT_EQ(other.Open(P(held), wxString()), 0);
    const std::string heldBytes = kxtest::ReadBytes(held);
    const fs::path recovered = m_dir / "recovered.lwproj";

    auto doc = NewDocument();
    m_ui->answers = {wxYES};
    m_ui->recoveryPaths = {P(held), P(recovered)};
    ASSERT_TRUE(doc->OnOpenDocument(P(damaged)));
    EXPECT_EQ(m_ui->Texts().size(), 3u);
    EXPECT_EQ(m_ui->Texts()[1], "File access denied.");
    EXPECT_EQ(m_ui->Texts()[2], "Project recovered successfully to " + P(recovered) + ".");
    EXPECT_EQ(kxtest::ReadBytes(held), heldBytes);
    EXPECT_EQ(doc->GetFilename(), P(damaged)) << "the document stays on its own file";

    CKXProject check;
    ASSERT_EQ(check.Open(P(recovered), wxString()), 0);
    EXPECT_EQ(check.GetSlideCount(), doc->GetProject()->GetSlideCount());

    // Cancelling the file question does nothing and says nothing.
    m_ui->messages.clear();
    doc->RecoverProject();
    EXPECT_TRUE(m_ui->messages.empty());
    EXPECT_TRUE(doc->OnCloseDocument());
}

TEST_F(Document, ARecoveredFileKeepsTheProjectsCaptureStepsAndSettings)
{
    // What the capture and the project settings left in the file before it was damaged.
    const fs::path damaged = MakeDamagedProject([](CKXProject& project) {
        ASSERT_TRUE(project.SetCaptureScript("{\"steps\":[7]}"));
        project.GetConfigsTable()->SetLong("core.zoomarea.scale", 175);
    });
    const fs::path recovered = m_dir / "recovered.lwproj";
    auto doc = NewDocument();
    m_ui->answers = {wxYES};
    m_ui->recoveryPaths = {P(recovered)};
    ASSERT_TRUE(doc->OnOpenDocument(P(damaged)));
    ASSERT_EQ(m_ui->Texts().back(), "Project recovered successfully to " + P(recovered) + ".");

    // Read back by the sqlite3 program, not by the code that wrote it.
    const fs::path out = m_dir / "recovered.txt";
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/sqlite3", recovered.string(), ".output " + out.string(),
                                 "SELECT script FROM capturescripts;",
                                 "SELECT value FROM configs WHERE name = 'core.zoomarea.scale';"}));
    EXPECT_EQ(kxtest::ReadBytes(out), "{\"steps\":[7]}\n175\n");
    EXPECT_TRUE(doc->OnCloseDocument());
}

TEST_F(Document, BackupWritesTheCopyAndTheLogRecordWhichSaveAndCloseTakeBack)
{
    const fs::path path = MakeProject("demo.lwproj");
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    CKXProject* project = doc->GetProject();
    auto* slide = new CKXSlide();
    slide->SetName("C");
    project->AddSlide(slide);
    const std::string fileBytes = kxtest::ReadBytes(path);

    doc->BackupProject();
    const wxJSONValue log = BackupLog();
    ASSERT_TRUE(log.IsArray());
    ASSERT_EQ(log.Size(), 1);
    EXPECT_EQ(log[0]["file"].AsString(), project->GetBackupPath());
    EXPECT_FALSE(log[0]["date"].AsString().empty());
    EXPECT_TRUE(log[0]["name"].IsString());
    EXPECT_EQ(m_ui->progress.back(), "Backing up " + P(path));
    {
        CKXProject copy;
        ASSERT_EQ(copy.Open(project->GetBackupPath(), wxString()), 0);
        EXPECT_EQ(SlideNames(copy), (std::vector<std::string>{"A", "B", "C"}));
    }
    EXPECT_EQ(kxtest::ReadBytes(path), fileBytes) << "the project's own file waits for a save";

    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(BackupLog().Size(), 0) << "the file holds everything now";

    doc->BackupProject();
    EXPECT_EQ(BackupLog().Size(), 1);
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_EQ(BackupLog().Size(), 0) << "a closed project offers nothing to recover";

    // A backup project, or a document without a project, backs nothing up.
    auto empty = NewDocument();
    m_ui->progress.clear();
    empty->BackupProject();
    EXPECT_TRUE(m_ui->progress.empty());
}

TEST_F(Document, ABackupDueDuringAHeldGestureWaitsForItsEnd)
{
    const fs::path path = MakeProject("demo.lwproj");
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    doc->HoldAutosave();
    doc->HoldAutosave();
    doc->BackupProject();
    EXPECT_EQ(BackupLog().Size(), 0) << "no copy of a half-dragged state";
    EXPECT_TRUE(doc->IsBackupPending());
    doc->ReleaseAutosave();
    EXPECT_EQ(BackupLog().Size(), 0) << "holds nest";
    doc->ReleaseAutosave();
    EXPECT_EQ(BackupLog().Size(), 1) << "the waiting backup runs when the gesture ends";
    EXPECT_FALSE(doc->IsBackupPending());
    doc->ReleaseAutosave();
    EXPECT_FALSE(doc->IsAutosaveHeld()) << "an extra release is ignored";
    EXPECT_TRUE(doc->OnCloseDocument());
}

TEST_F(Document, TheSaveQuestionAsksOnlyAboutChangesAndFollowsItsAnswer)
{
    const fs::path path = MakeProject("demo.lwproj");
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));
    EXPECT_TRUE(doc->OnSaveModified());
    EXPECT_TRUE(m_ui->messages.empty());

    const wxString question = "Save changes made to demo.lwproj?";
    auto* slide = new CKXSlide();
    slide->SetName("C");
    doc->GetProject()->AddSlide(slide);
    ASSERT_TRUE(doc->IsModified()) << "the project's own changes count";
    m_ui->answers = {wxCANCEL};
    EXPECT_FALSE(doc->OnSaveModified());
    m_ui->answers = {wxYES};
    EXPECT_TRUE(doc->OnSaveModified());
    EXPECT_FALSE(doc->IsModified());

    doc->Modify(true);
    m_ui->answers = {wxNO};
    EXPECT_TRUE(doc->OnSaveModified());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(m_ui->Texts(), Texts(3, question));

    doc->SetBackupProject(true);
    doc->Modify(true);
    m_ui->answers = {wxNO};
    EXPECT_TRUE(doc->OnSaveModified());
    EXPECT_EQ(m_ui->Texts().back(), "Save changes made to this backup project?");
    doc->SetBackupProject(false);
    EXPECT_TRUE(doc->OnCloseDocument());
    CKXProject check;
    ASSERT_EQ(check.Open(P(path), wxString()), 0);
    EXPECT_EQ(check.GetSlideCount(), 3) << "the answer Yes saved";
}

TEST_F(Document, TheUndoHistoryDecidesTheModifiedState)
{
    auto doc = NewDocument();
    wxCommandProcessor* history = doc->GetCommandProcessor();
    EXPECT_FALSE(doc->IsModified());
    history->Submit(new EditCommand);
    EXPECT_TRUE(doc->IsModified());
    doc->Modify(false);
    EXPECT_FALSE(doc->IsModified()) << "marks the history saved";
    history->Undo();
    EXPECT_TRUE(doc->IsModified());
    history->Redo();
    EXPECT_FALSE(doc->IsModified());
    history->Undo();
    history->Submit(new EditCommand); // drops the saved command
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Document, TakingOverANewProjectCountsAsAChange)
{
    auto project = std::make_unique<CKXProject>();
    ASSERT_EQ(project->Create(P(m_dir / "capture.lwproj"), false, "Capture", wxString()), 0);
    project->GetConfigsTable()->SetLong("ui.slidebackground.activewin", 2);
    auto doc = NewDocument();
    auto view = Attach(*doc);
    doc->TakeCaptureProject(std::move(project));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Capture - capture.lwproj");
    EXPECT_EQ(doc->GetActiveWindowMode(), 2);
    EXPECT_EQ(view->codes, std::vector<int>{kxHINT_REFRESH});
    EXPECT_TRUE(doc->OnCloseDocument());
}

TEST_F(Document, CapturedSlidesGoInAfterTheCurrentSlideAsOneUndoableCommand)
{
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(MakeProject("demo.lwproj", "ABC"))));
    CKXProject& project = *doc->GetProject();
    const auto capture = [&](const std::string& file, const std::string& slides) {
        auto made = std::make_unique<CKXProject>();
        EXPECT_EQ(made->Create(P(m_dir / file), false, "Capture", wxString()), 0);
        for (char letter : slides) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString(letter));
            made->AddSlide(slide);
        }
        return made;
    };

    project.SelectSlide(0, true);
    doc->InsertCapturedSlides(capture("one.lwproj", "xyz"), "Capture Slides");
    EXPECT_EQ(SlideNames(project), (std::vector<std::string>{"A", "x", "y", "z", "B", "C"}));
    EXPECT_FALSE(fs::exists(m_dir / "one.lwproj"));
    wxCommandProcessor* history = doc->GetCommandProcessor();
    EXPECT_EQ(history->GetCommands().GetCount(), 1u);
    EXPECT_EQ(history->GetCurrentCommand()->GetName(), "Capture Slides");
    history->Undo();
    EXPECT_EQ(SlideNames(project), (std::vector<std::string>{"A", "B", "C"}));
    history->Redo();
    EXPECT_EQ(SlideNames(project).size(), 6u);

    // Without a current slide they go to the end; an empty capture only goes away.
    project.DeselectAllSlides();
    doc->InsertCapturedSlides(capture("two.lwproj", "w"), "Capture Slides");
    EXPECT_EQ(SlideNames(project).back(), "w");
    doc->InsertCapturedSlides(capture("three.lwproj", ""), "Capture Slides");
    EXPECT_FALSE(fs::exists(m_dir / "three.lwproj"));
    EXPECT_EQ(history->GetCommands().GetCount(), 2u);
    EXPECT_TRUE(doc->OnCloseDocument());
}

TEST_F(Document, HintsRenameTheTitleAndNestedHintsAreDropped)
{
    const fs::path path = MakeProject("demo.lwproj");
    auto doc = NewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(P(path)));

    class NestingView : public kxtest::RecordingView
    {
    public:
        void OnUpdate(wxView* sender, wxObject* hint) override
        {
            RecordingView::OnUpdate(sender, hint);
            GetDocument()->UpdateAllViews(); // lost
        }
    };
    auto view = Attach<NestingView>(*doc);

    const struct
    {
        wxString title;
        wxString old;
        wxString expected;
    } cases[] = {
        {"Old - Old.lwproj", "Old", "New - Old.lwproj"},
        {" - demo.lwproj", "", "New - demo.lwproj"},
    };
    doc->GetProject()->SetName("New");
    for (const auto& c : cases) {
        doc->SetTitle(c.title);
        KXCommandParamList params;
        params.push_back(std::make_unique<KXCommandParam>());
        params.back()->InitString(c.old);
        CKXUpdateViewInfo hint(4001, &params, nullptr, false);
        doc->UpdateAllViews(nullptr, &hint);
        EXPECT_EQ(doc->GetTitle(), c.expected);
    }
    EXPECT_EQ(view->codes, (std::vector<int>{4001, 4001}));

    // The active-window mode goes out as a hint and into the project's settings.
    view->codes.clear();
    doc->EnableActiveWindowBackground(true);
    doc->EnableActiveWindowBackground(true);
    doc->SetActiveWindowMode2(true);
    doc->SetActiveWindowMode2(false);
    doc->EnableActiveWindowBackground(false);
    EXPECT_EQ(view->codes, std::vector<int>(4, kxHINT_ACTIVE_WINDOW_MODE));
    EXPECT_EQ(doc->GetProject()->GetConfigsTable()->GetLong("ui.slidebackground.activewin", -1), 0);
    EXPECT_TRUE(doc->OnCloseDocument());
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
