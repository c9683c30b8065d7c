// The main frame's welcome page and recent projects, its update-check decision and the
// recovery offer of autosaved projects, on a real frame with real project files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <thread>

#include <wx/aui/tabmdi.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <gtk/gtk.h>

#include "app/kestrixapp.h"
#include "app/kxprojectbackupdialog.h"
#include "app/kxui.h"
#include "common/kxproduct.h"
#include "core/kxconfigstable.h"
#include "document/kxbackupfolder.h"
#include "tests/app/projectwindowtest.h"

namespace fs = std::filesystem;

namespace {

class WelcomePage : public kxtest::ProjectWindowTest
{
protected:
    wxWindow* Client() const { return m_main->GetClientWindow(); }

    // Item sizes come from painting: waits until the client window painted the page.
    void WaitForPaint()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Client()->Refresh(false);
        while (std::chrono::steady_clock::now() < deadline) {
            // Expose events come from the display: only the toolkit's loop delivers them.
            wxTheApp->Yield(true);
            Idle();
            if (m_main->GetWelcomeItems() && (*m_main->GetWelcomeItems())[5].size.x > 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "the welcome page was never painted";
    }

    std::vector<wxString> VisibleRecentLabels() const
    {
        std::vector<wxString> labels;
        for (int i = 0; i < 5; ++i) {
            const CKXMainFrame::WelcomeItem& item = (*m_main->GetWelcomeItems())[size_t(i)];
            if (item.visible)
                labels.push_back(item.label);
        }
        return labels;
    }

    // A real pointer press in the middle of item index, through the client window's handlers.
    void ClickItem(int index)
    {
        const CKXMainFrame::WelcomeItem& item = (*m_main->GetWelcomeItems())[size_t(index)];
        const wxPoint at = m_main->GetWelcomeOrigin() + item.position + wxPoint(item.size.x / 2, item.size.y / 2);
        ASSERT_EQ(m_main->HitTestWelcomeItem(at), index);
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(at);
        press.SetEventObject(Client());
        Client()->GetEventHandler()->ProcessEvent(press);
        Idle();
    }

    CKXConfigsTableMan* Settings() const { return KXConfig::Get()->GetConfigTable(); }
};

// A project named on the command line opens with the window's first paint; the toolbars its
// slides do not show wait for the first paint of its canvas, and are built at idle time then.
TEST_F(WelcomePage, TheOtherToolbarsWaitForTheFirstPaintOfAProjectOpenedAtStart)
{
    const fs::path path = MakeProject("start.lwproj", "AB");
    CKXMainFrame* main = m_main;
    const auto built = [main] {
        int count = 0;
        for (int key = 0; key < KXUI::kToolbarCount; ++key)
            count += main->GetAuiManager().GetPane(KXUI::GetToolbarName(key)).IsOk() ? 1 : 0;
        return count;
    };
    // Held by the handler, which the canvas keeps until its window closes after the test.
    const auto builtAtPaint = std::make_shared<int>(-1);
    m_main->CallAfterFirstPaint([&] {
        auto* doc = wxDynamicCast(m_main->OpenProjectFile(kxtest::P(path)), CKestrixDoc);
        ASSERT_NE(doc, nullptr);
        FrameOf(doc)->GetSlideCanvas()->Bind(wxEVT_PAINT, [built, builtAtPaint](wxPaintEvent& event) {
            event.Skip();
            if (*builtAtPaint < 0)
                *builtAtPaint = built();
        });
    });
    WaitForPaint();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return *builtAtPaint >= 0; }, 30000)) << "the slide was painted";
    EXPECT_LT(*builtAtPaint, KXUI::kToolbarCount);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return built() == KXUI::kToolbarCount; }, 30000));
}

TEST_F(WelcomePage, RecentProjectsListNewestFirstAndAClickOpensTheProjectWindow)
{
    const fs::path first = MakeProject("first.lwproj", "A");
    const fs::path second = MakeProject("second.lwproj", "AB");
    const fs::path third = MakeProject("third.lwproj", "ABC");
    for (const fs::path& path : {first, second, third})
        m_main->AddRecentFile(kxtest::P(path));
    Idle();
    WaitForPaint();
    EXPECT_EQ(VisibleRecentLabels(), (std::vector<wxString>{"third.lwproj", "second.lwproj", "first.lwproj"}));
    EXPECT_EQ((*m_main->GetWelcomeItems())[0].toolTip, kxtest::P(third));

    // Hovering marks the item and shows its tool tip; off the items both go.
    const CKXMainFrame::WelcomeItem& open = (*m_main->GetWelcomeItems())[5];
    for (const wxPoint& at : {m_main->GetWelcomeOrigin() + open.position + wxPoint(2, 2), wxPoint(0, 0)}) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(at);
        Client()->GetEventHandler()->ProcessEvent(motion);
        const bool over = at != wxPoint(0, 0);
        EXPECT_EQ(m_main->GetHoveredWelcomeItem(), over ? 5 : -1);
        EXPECT_EQ(Client()->GetToolTipText(), over ? wxString("Open existing project") : wxString());
    }

    ClickItem(1);
    const wxDocVector docs = m_docs->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    auto* doc = wxDynamicCast(docs[0], CKestrixDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(wxFileName(doc->GetFilename()).GetFullName(), "second.lwproj");
    EXPECT_EQ(SlideNames(*doc->GetProject()), (std::vector<std::string>{"A", "B"}));
    ASSERT_NE(FrameOf(doc), nullptr) << "the project window is open";
    // Its Project > Recent Projects submenu lists the same projects.
    const wxMenuItem* newest = FrameOf(doc)->GetMenuBar()->FindItem(5051);
    ASSERT_NE(newest, nullptr);
    EXPECT_TRUE(newest->GetItemLabelText().Contains("third.lwproj"));
    EXPECT_NE(FrameOf(doc)->GetMenuBar()->FindItem(5053), nullptr);
    EXPECT_TRUE(m_ui->messages.empty());

    // The stored list follows each change, so a program that is killed keeps it; it comes
    // back, in order, at the next start.
    const wxJSONValue stored = Settings()->GetJSON("editor.recentprojects");
    ASSERT_TRUE(stored.IsArray());
    ASSERT_EQ(stored.Size(), 3);
    EXPECT_EQ(stored[0].AsString(), kxtest::P(third));
    EXPECT_EQ(stored[2].AsString(), kxtest::P(first));
    m_main->RemoveRecentFile(kxtest::P(second));
    EXPECT_EQ(Settings()->GetJSON("editor.recentprojects").Size(), 2);
    m_main->TrimRecentFiles(0);
    EXPECT_TRUE(VisibleRecentLabels().empty());
    EXPECT_EQ(Settings()->GetJSON("editor.recentprojects").Size(), 0);
    Settings()->SetJSON("editor.recentprojects", stored);
    m_main->LoadRecentFiles();
    EXPECT_EQ(VisibleRecentLabels(), (std::vector<wxString>{"third.lwproj", "second.lwproj", "first.lwproj"}));
}

// The document manager keeps a history of its own, in the order it opened projects: after a few
// came and went, a click on a recent project must still open that one.
TEST_F(WelcomePage, ARecentProjectClickedAfterOthersOpenedAndClosedOpensThatProject)
{
    const fs::path galc = MakeProject("galc.lwproj", "G");
    const fs::path busy = MakeProject("busy1.lwproj", "B");
    const fs::path mouse = MakeProject("mouse1.lwproj", "M");
    for (const fs::path& path : {busy, mouse, galc})
        m_main->AddRecentFile(kxtest::P(path));
    // A closed project goes to the top of the list, as in the program.
    m_ui->onRecent = [this](const wxString& path) { kxPutRecentProject(*m_main, path); };
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->IsShownOnScreen(); }));
    // The one open project's name, once only that one is open.
    const auto openName = [&] {
        const wxDocVector docs = m_docs->GetDocumentsVector();
        return docs.size() == 1 ? wxFileName(docs[0]->GetFilename()).GetFullName() : wxString();
    };
    // A real click on the welcome page's entry of a project, and the project it opened.
    const auto clickRecent = [&](const wxString& name) {
        ASSERT_TRUE(m_docs->GetDocumentsVector().empty());
        WaitForPaint();
        const std::vector<wxString> labels = VisibleRecentLabels();
        const auto found = std::find(labels.begin(), labels.end(), name);
        ASSERT_NE(found, labels.end()) << name;
        const CKXMainFrame::WelcomeItem& item = (*m_main->GetWelcomeItems())[size_t(found - labels.begin())];
        const wxPoint at = Client()->ClientToScreen(m_main->GetWelcomeOrigin() + item.position + item.size / 2);
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return !openName().empty(); }, std::chrono::seconds(60)));
        EXPECT_EQ(openName(), name);
    };
    // The newest first, so the recent list's order is no longer the order they were opened in.
    const auto closeAll = [&] {
        const wxDocVector docs = m_docs->GetDocumentsVector();
        for (auto doc = docs.rbegin(); doc != docs.rend(); ++doc)
            CloseWindow(wxDynamicCast(*doc, CKestrixDoc));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_docs->GetDocumentsVector().empty(); }));
    };

    ASSERT_NO_FATAL_FAILURE(clickRecent("galc.lwproj"));
    ASSERT_NO_FATAL_FAILURE(closeAll());
    ASSERT_NO_FATAL_FAILURE(clickRecent("mouse1.lwproj"));
    // The second from Project > Recent Projects of the project window.
    wxString entry;
    auto* open = wxDynamicCast(m_docs->GetDocumentsVector().front(), CKestrixDoc);
    ASSERT_NE(FrameOf(open), nullptr);
    for (int id = 5051; id <= 5059; ++id)
        if (const wxMenuItem* item = FrameOf(open)->GetMenuBar()->FindItem(id);
            item && item->GetItemLabelText().EndsWith("busy1.lwproj"))
            entry = item->GetItemLabelText();
    ASSERT_FALSE(entry.empty());
    ASSERT_TRUE(TakeKeyboard());
    {
        kxtest::MenuEntryPicker picker("Recent Projects", entry);
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+p"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return m_docs->GetDocumentsVector().size() == 2 || picker.Missed(); },
                                       60000));
        ASSERT_FALSE(picker.Missed()) << picker.Label();
    }
    EXPECT_EQ(wxFileName(m_docs->GetDocumentsVector().back()->GetFilename()).GetFullName(), "busy1.lwproj");
    ASSERT_NO_FATAL_FAILURE(closeAll());
    ASSERT_NO_FATAL_FAILURE(clickRecent("mouse1.lwproj"));
    EXPECT_TRUE(m_ui->messages.empty());
    m_ui->onRecent = nullptr;
}

// A file that cannot be a project is refused with the reason, before any project window is made
// for it.
TEST_F(WelcomePage, AFileThatIsNoProjectIsRefusedWithTheReasonAndNoProjectWindow)
{
    const fs::path folder = m_dir / "folder.lwproj";
    fs::create_directory(folder);
    const fs::path empty = m_dir / "empty.lwproj";
    std::ofstream(empty, std::ios::binary).flush();
    const fs::path picture = m_dir / "picture.lwproj";
    ASSERT_TRUE(wxImage(8, 8).SaveFile(kxtest::P(picture), wxBITMAP_TYPE_PNG));
    const struct
    {
        fs::path path;
        const char* why;
    } cases[] = {{folder, "It is a folder, not a project file."},
                 {empty, "The file is empty."},
                 {picture, "It is not a Pellora project file."}};
    size_t windowsBehind = 0;
    m_ui->whileShown = [&] { windowsBehind += m_main->GetClientWindow()->GetPageCount(); };
    for (const auto& refused : cases) {
        m_ui->messages.clear();
        EXPECT_EQ(m_main->OpenProjectFile(kxtest::P(refused.path)), nullptr);
        Idle();
        ASSERT_EQ(m_ui->Texts(), std::vector<wxString>{"Could not open " + kxtest::P(refused.path) + ".\n" + refused.why});
        EXPECT_TRUE(m_docs->GetDocumentsVector().empty());
    }
    EXPECT_EQ(windowsBehind, 0u) << "a project window stood behind a message";
    EXPECT_EQ(m_main->GetClientWindow()->GetPageCount(), 0u);
    m_ui->whileShown = nullptr;
}

// A project in a folder the user cannot write opens read-only and says so once; Project > Save
// then says to use Save As and goes on to it, and the project continues in the copy saved
// elsewhere, the file it was opened from unchanged.
TEST_F(WelcomePage, AProjectInAFolderThatCannotBeWrittenOpensReadOnlyAndIsSavedElsewhere)
{
    fs::create_directory(m_dir / "shelf");
    const fs::path path = MakeProject("shelf/kept.lwproj", "AB");
    const fs::path copy = m_dir / "copy.lwproj";
    const std::string bytes = kxtest::ReadBytes(path);
    const kxtest::ReadOnlyFolder shelf(m_dir / "shelf");
    if (!shelf.Ok())
        GTEST_SKIP() << shelf.Why();
    m_main->AddRecentFile(kxtest::P(path));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->IsShownOnScreen(); }));
    WaitForPaint();
    ASSERT_EQ(VisibleRecentLabels().front(), "kept.lwproj");
    const CKXMainFrame::WelcomeItem& item = (*m_main->GetWelcomeItems())[0];
    const wxPoint at = Client()->ClientToScreen(m_main->GetWelcomeOrigin() + item.position + item.size / 2);
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_docs->GetDocumentsVector().size() == 1; }, std::chrono::seconds(60)))
        << "the project did not open";
    auto* doc = wxDynamicCast(m_docs->GetDocumentsVector().front(), CKestrixDoc);
    ASSERT_NE(doc->GetProject(), nullptr);
    EXPECT_EQ(doc->GetProject()->GetSlideCount(), 2);
    EXPECT_EQ(m_ui->Texts(), std::vector<wxString>{"You cannot change " + kxtest::P(path) +
                                                   " or its folder, so the project is opened read-only.\nTo keep "
                                                   "your changes, save the project elsewhere with Save As."});

    // Save is offered once there is something to save.
    doc->Modify(true);
    m_ui->messages.clear();
    m_ui->saveAsPaths = {kxtest::P(copy)};
    ASSERT_TRUE(TakeKeyboard());
    {
        kxtest::MenuEntryPicker picker("Save");
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+p"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return doc->GetFilename() == kxtest::P(copy) || picker.Missed(); },
                                       60000));
        ASSERT_FALSE(picker.Missed()) << picker.Label();
    }
    EXPECT_EQ(m_ui->Texts(), std::vector<wxString>{kxtest::P(path) +
                                                   " is opened read-only.\nUse Save As to save your changes elsewhere."});
    EXPECT_EQ(doc->GetTitle(), "Demo - copy.lwproj");
    EXPECT_FALSE(doc->GetProject()->IsReadOnly());
    EXPECT_EQ(kxtest::ReadBytes(path), bytes);
    CloseWindow(doc);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_docs->GetDocumentsVector().empty(); }));
    CKXProject saved;
    ASSERT_EQ(saved.Open(kxtest::P(copy), wxString()), 0);
    EXPECT_EQ(saved.GetSlideCount(), 2);
}

// Help's web pages with no browser to show them: said, not silently dropped.
TEST_F(WelcomePage, AWebPageNoBrowserCanShowIsSaid)
{
    const fs::path failing = m_dir / "failing";
    fs::create_directory(failing);
    {
        std::ofstream script(failing / "xdg-open");
        script << "#!/bin/sh\nexit 3\n";
    }
    fs::permissions(failing / "xdg-open", fs::perms::owner_all);
    const fs::path none = m_dir / "none";
    fs::create_directory(none);
    for (const fs::path& path : {failing, none}) {
        kxtest::ScopedEnv noBrowser("PATH", path.string());
        for (const auto& [id, address] : {std::pair{17086, kxPRODUCT_HOMEPAGE}, std::pair{17087, kxPRODUCT_SUPPORT_PAGE}}) {
            m_ui->messages.clear();
            Command(id);
            EXPECT_EQ(m_ui->Texts(),
                      std::vector<wxString>{wxString::Format("Could not start a web browser to show %s.", address)})
                << path;
        }
    }
}

// A project that is not there may be on a disk not mounted now: its entry goes only when the
// user says so.
TEST_F(WelcomePage, AVanishedRecentProjectIsRemovedOnlyWhenTheUserAnswersYes)
{
    const fs::path kept = MakeProject("kept.lwproj");
    const fs::path gone = MakeProject("gone.lwproj");
    m_main->AddRecentFile(kxtest::P(kept));
    m_main->AddRecentFile(kxtest::P(gone));
    fs::remove(gone);
    WaitForPaint();
    EXPECT_EQ((*m_main->GetWelcomeItems())[0].toolTip, kxtest::P(gone));

    const wxString question = "Cannot open file: " + kxtest::P(gone) + ".\nDo you want to remove this entry from history?";
    for (const int answer : {wxNO, wxYES}) {
        m_ui->messages.clear();
        m_ui->answers = {answer};
        ClickItem(0);
        EXPECT_TRUE(m_docs->GetDocumentsVector().empty()) << "nothing is opened for a vanished file";
        ASSERT_EQ(m_ui->Texts(), std::vector<wxString>{question});
        EXPECT_EQ(m_ui->messages[0].caption, "Pellora");
        const std::vector<wxString> expected = answer == wxNO ? std::vector<wxString>{"gone.lwproj", "kept.lwproj"}
                                                              : std::vector<wxString>{"kept.lwproj"};
        EXPECT_EQ(VisibleRecentLabels(), expected) << (answer == wxNO ? "No" : "Yes");
    }
    EXPECT_EQ(m_main->GetRecentFiles().GetHistoryFile(0), kxtest::P(kept));
}

// A full list (Preferences keep 3 here): reopening a listed project and closing it moves it to the
// top, and every other project stays.
TEST_F(WelcomePage, AListedProjectReopenedAndClosedKeepsAFullListWhole)
{
    Settings()->SetLong("general.recentfiles", 3);
    const fs::path a = MakeProject("a.lwproj", "A");
    const fs::path b = MakeProject("b.lwproj", "B");
    const fs::path c = MakeProject("c.lwproj", "C");
    for (const fs::path& path : {a, b, c})
        m_main->AddRecentFile(kxtest::P(path));
    m_ui->onRecent = [this](const wxString& path) { kxPutRecentProject(*m_main, path); };
    WaitForPaint();
    ASSERT_EQ(VisibleRecentLabels(), (std::vector<wxString>{"c.lwproj", "b.lwproj", "a.lwproj"}));
    ClickItem(1);
    ASSERT_EQ(m_docs->GetDocumentsVector().size(), 1u);
    CloseWindow(wxDynamicCast(m_docs->GetDocumentsVector().front(), CKestrixDoc));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_docs->GetDocumentsVector().empty(); }));
    m_ui->onRecent = nullptr;
    EXPECT_EQ(VisibleRecentLabels(), (std::vector<wxString>{"b.lwproj", "c.lwproj", "a.lwproj"}));
}

TEST_F(WelcomePage, RecentListLimitsLabelsAndRemoval)
{
    const wxString longName = wxString('n', 25) + ".lwpr"; // 30 characters: shown whole
    const wxString longerName = wxString('m', 26) + ".lwpr"; // 31: cut to 27 and "..."
    m_main->AddRecentFile("/nowhere/" + longName);
    m_main->AddRecentFile("/nowhere/" + longerName);
    EXPECT_EQ(VisibleRecentLabels(), (std::vector<wxString>{wxString('m', 26) + "....", longName}));

    // Listed twice in the stored list: removing the path removes both.
    Settings()->SetLong("general.recentfiles", 3);
    m_main->TrimRecentFiles(0);
    for (const char* path : {"/a.lwproj", "/b.lwproj", "/c.lwproj", "/d.lwproj"})
        m_main->AddRecentFile(path);
    ASSERT_EQ(m_main->GetRecentFiles().GetCount(), 3u);
    EXPECT_EQ(m_main->GetRecentFiles().GetHistoryFile(0), "/d.lwproj");
    EXPECT_EQ(m_main->GetRecentFiles().GetHistoryFile(2), "/b.lwproj") << "the oldest went first";
    m_main->RemoveRecentFile("/c.lwproj");
    EXPECT_EQ(m_main->GetRecentFiles().GetCount(), 2u);

    Settings()->SetLong("general.recentfiles", 0);
    m_main->AddRecentFile("/e.lwproj");
    EXPECT_EQ(m_main->GetRecentFiles().GetCount(), 0u);
}

TEST_F(WelcomePage, UpdateCheckIsDueAWeekAfterTheLastOneEitherWay)
{
    const wxDateTime now(15, wxDateTime::Dec, 2026, 12, 0, 0);
    m_main->SetClock([now] { return now; });
    struct Case
    {
        const char* name;
        bool automatic;
        wxTimeSpan sinceLast; // zero: no stored time
        bool due;
    };
    const Case cases[] = {
        {"never checked", true, wxTimeSpan(), true},
        {"never checked, automatic checks off", false, wxTimeSpan(), false},
        {"six days 23 hours ago", true, wxTimeSpan::Days(6) + wxTimeSpan::Hours(23), false},
        {"seven days ago", true, wxTimeSpan::Days(7), true},
        {"seven days ahead", true, -wxTimeSpan::Days(7), true},
        {"yesterday", true, wxTimeSpan::Days(1), false},
    };
    for (const Case& c : cases) {
        m_main->ClearUpdateCheckDue();
        Settings()->SetBool("updates.auto", c.automatic);
        if (c.sinceLast.IsNull())
            Settings()->SetString("updates.lastcheck", wxString());
        else
            Settings()->SetDateTime("updates.lastcheck", now - c.sinceLast);
        m_main->DecideUpdateCheck();
        EXPECT_EQ(m_main->IsUpdateCheckDue(), c.due) << c.name;
    }
    // Once due, it stays due until the visible check clears it.
    Settings()->SetDateTime("updates.lastcheck", now - wxTimeSpan::Days(7));
    m_main->ClearUpdateCheckDue();
    m_main->DecideUpdateCheck();
    Settings()->SetDateTime("updates.lastcheck", now);
    m_main->DecideUpdateCheck();
    EXPECT_TRUE(m_main->IsUpdateCheckDue());
}

CKXProjectBackupDialog* RecoveryDialog()
{
    return dynamic_cast<CKXProjectBackupDialog*>(wxWindow::FindWindowByName("projectrecovery"));
}

TEST_F(WelcomePage, AKilledProgramsAutosaveIsOfferedAtTheNextStartAndRecovered)
{
    const fs::path path = MakeProject("crashed.lwproj", "AB");
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The crashing program: opens the project, adds slides, autosaves, and hangs.
        close(report[0]);
        auto doc = NewDocument();
        if (!doc->OnOpenDocument(kxtest::P(path)))
            _exit(3);
        for (const char* name : {"C", "D"}) {
            auto* slide = new CKXSlide();
            slide->SetName(name);
            doc->GetProject()->AddSlide(slide);
        }
        // What the author changed besides the slides, none of it the defaults.
        doc->GetProject()->SetSize(640, 360);
        doc->GetProject()->GetConfigsTable()->SetLong("core.zoomarea.scale", 175);
        if (!doc->GetProject()->SetCaptureScript("{\"steps\":[7]}"))
            _exit(5);
        doc->BackupProject();
        const char done = 1;
        if (write(report[1], &done, 1) != 1)
            _exit(4);
        pause();
        _exit(0);
    }
    close(report[1]);
    char done = 0;
    ASSERT_EQ(read(report[0], &done, 1), 1);
    close(report[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const wxString log = KXConfig::Get()->GetBackupLogFile();
    ASSERT_TRUE(wxFileExists(log));
    // What the backup holds besides its slides, as the sqlite3 program reads it.
    const auto dump = [this](const fs::path& file) {
        const fs::path out = m_dir / "dump.txt";
        fs::remove(out);
        EXPECT_TRUE(kxtest::RunTool({"/usr/bin/sqlite3", file.string(), ".output " + out.string(),
                                     // The project's length is worked out again from its slides.
                                     "SELECT name, width, height, bgcolor, json_remove(others, '$.slide.duration') "
                                     "FROM projects;",
                                     "SELECT name, value FROM configs ORDER BY name, id;",
                                     "SELECT script FROM capturescripts;"}));
        return kxtest::ReadBytes(out);
    };
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(kxGetBackupFolder().utf8_string()))
        if (entry.path().extension() == ".lwproj")
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    const std::string backupHeld = dump(copies[0]);

    // The frame's first idle is the start of the next run's work.
    Idle();
    EXPECT_FALSE(wxFileExists(log)) << "offered once";
    CKXProjectBackupDialog* dialog = RecoveryDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->HasFlag(wxMAXIMIZE_BOX) && dialog->HasFlag(wxMINIMIZE_BOX) && dialog->HasFlag(wxRESIZE_BORDER))
        << "a list of long paths may want the whole screen";
    ASSERT_EQ(dialog->GetItemCount(), 1);
    // Save As straight from the list, as its menu offers.
    const fs::path savedPath = m_dir / "saved.lwproj";
    m_ui->saveAsPaths = {kxtest::P(savedPath)};
    auto* doc = wxDynamicCast(dialog->OpenItem(0, true), CKestrixDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(SlideNames(*doc->GetProject()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_FALSE(doc->IsBackupProject()) << "saved elsewhere, it is a project of its own";
    // The saved file holds what the backup held, read back by the sqlite3 program.
    const fs::path out = m_dir / "saved.txt";
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/sqlite3", savedPath.string(), ".output " + out.string(),
                                 "SELECT group_concat(name, ',') FROM (SELECT name FROM slides ORDER BY [index]);",
                                 "SELECT width || 'x' || height FROM projects;", "SELECT script FROM capturescripts;",
                                 "SELECT value FROM configs WHERE name = 'core.zoomarea.scale';"}));
    EXPECT_EQ(kxtest::ReadBytes(out), "A,B,C,D\n640x360\n{\"steps\":[7]}\n175\n");
    EXPECT_EQ(dump(savedPath), backupHeld) << "no default written over what the backup held";
    EXPECT_EQ(dialog->GetItemCount(), 1) << "listed until the dialog goes, then deleted unless saved elsewhere";
    dialog->Destroy();
    // The project file itself kept its last save.
    CKXProject saved;
    ASSERT_EQ(saved.Open(kxtest::P(path), wxString()), 0);
    EXPECT_EQ(saved.GetSlideCount(), 2);
}

TEST_F(WelcomePage, ABackupLogWithoutProjectsIsDeletedAndOffersNothing)
{
    const wxString log = KXConfig::Get()->GetBackupLogFile();
    for (const char* text : {"[]", "{\"file\": \"x\"}", "not json", "[{\"file\": \"/no/such.lwproj\"}]"}) {
        std::ofstream(log.utf8_string()) << text;
        m_main->CheckProjectRecovery();
        EXPECT_FALSE(wxFileExists(log)) << text;
        EXPECT_EQ(RecoveryDialog(), nullptr) << text;
        Idle();
    }
}

// The entry labelled label in a menu the toolkit shows now; null when no shown menu holds it.
GtkWidget* ShownMenuEntry(const char* label)
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at && !found; at = at->next) {
        GtkWindow* window = GTK_WINDOW(at->data);
        GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
        if (gtk_window_get_window_type(window) != GTK_WINDOW_POPUP || !gtk_widget_get_mapped(GTK_WIDGET(window)) ||
            !GTK_IS_MENU(menu))
            continue;
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* item = items; item && !found; item = item->next) {
            if (!GTK_IS_MENU_ITEM(item->data))
                continue;
            std::string text = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)) ? gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)) : "";
            text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
            if (text == label)
                found = GTK_WIDGET(item->data);
        }
        g_list_free(items);
    }
    g_list_free(windows);
    return found;
}

// With no recent project yet (a new user's projects are new or just opened), Project > Recent
// Projects is greyed rather than opening on a blank box; once a project is in the list, it opens
// on it.
TEST_F(WelcomePage, RecentProjectsIsGreyedWhileTheListIsEmpty)
{
    ASSERT_EQ(m_main->GetRecentFiles().GetCount(), 0u);
    CKestrixDoc* doc = Open(MakeProject("first.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    // Whether the entry, seen in the open Project menu, can be opened, and how many entries its
    // submenu holds.
    const auto look = [&](bool& sensitive, int& entries) {
        ASSERT_TRUE(TakeKeyboard());
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+p"}));
        GtkWidget* entry = nullptr;
        ASSERT_TRUE(kxtest::PumpUntil([&] { return (entry = ShownMenuEntry("Recent Projects")) != nullptr; }))
            << "the Project menu never showed its Recent Projects entry";
        sensitive = gtk_widget_is_sensitive(entry);
        entries = 0;
        if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(entry))) {
            GList* items = gtk_container_get_children(GTK_CONTAINER(sub));
            entries = static_cast<int>(g_list_length(items));
            g_list_free(items);
        }
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Escape"}));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return !ShownMenuEntry("Recent Projects"); }));
    };
    bool sensitive = true;
    int entries = -1;
    ASSERT_NO_FATAL_FAILURE(look(sensitive, entries));
    EXPECT_FALSE(sensitive) << "an empty Recent Projects opens on a blank box";
    EXPECT_EQ(entries, 0);

    m_main->AddRecentFile(kxtest::P(MakeProject("earlier.lwproj", "B")));
    ASSERT_NO_FATAL_FAILURE(look(sensitive, entries));
    EXPECT_TRUE(sensitive);
    EXPECT_EQ(entries, 1);
    CloseWindow(doc);
}

// Relative luminance of a 0xRRGGBB colour, and the contrast of two, as the readability
// guidelines for text measure them.
double Luminance(unsigned long rgb)
{
    const auto channel = [](unsigned long c) {
        const double v = static_cast<double>(c & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

double Contrast(unsigned long a, unsigned long b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The welcome page's entries are black, their hovered form and the recent heading blue: what
// lies around them on the screen lets both be read (4.5:1 at least).
TEST_F(WelcomePage, TheEntriesStandOutFromThePageBehindThem)
{
    m_main->AddRecentFile(kxtest::P(MakeProject("recent.lwproj", "A")));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->IsShownOnScreen(); }));
    WaitForPaint();
    const kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    // What lies just left and right of each shown entry on the screen.
    const auto behindEntries = [&] {
        std::vector<std::pair<wxString, unsigned long>> behind;
        for (const CKXMainFrame::WelcomeItem& item : *m_main->GetWelcomeItems()) {
            if (item.id < 0)
                break;
            if (!item.visible)
                continue;
            const wxPoint at = Client()->ClientToScreen(m_main->GetWelcomeOrigin() + item.position);
            for (const int x : {at.x - 4, at.x + item.size.x + 4})
                behind.emplace_back(item.label, kxtest::ScreenPixel(display.get(), x, at.y + item.size.y / 2));
        }
        return behind;
    };
    const auto readable = [](unsigned long colour) {
        return Contrast(colour, 0x000000) >= 4.5 && Contrast(colour, 0x0000FF) >= 4.5;
    };
    // The screen shows the painted page a moment after the paint.
    kxtest::PumpUntil([&] {
        const auto behind = behindEntries();
        return std::all_of(behind.begin(), behind.end(), [&](const auto& b) { return readable(b.second); });
    }, std::chrono::seconds(10));
    const auto behind = behindEntries();
    ASSERT_EQ(behind.size(), 12u) << "five entries and one recent project";
    for (const auto& [label, colour] : behind)
        EXPECT_TRUE(readable(colour)) << label << ": black " << Contrast(colour, 0) << ":1, blue "
                                      << Contrast(colour, 0xFF) << ":1 on #" << std::hex << colour;
}

} // namespace
