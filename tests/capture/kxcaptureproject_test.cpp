// Captures as a user starts them from the menus, on a private X server and accessibility
// bus with the real hook library: Project > New Capture... into a new project window, and
// Slide > Slides By Capture into an open project. The user's keys and clicks go through
// xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <wx/docview.h>
#include <wx/image.h>

#include "app/kestrixapp.h"
#include "app/kxchildframe.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxcapture.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcaptureprofiles.h"
#include "common/kxhookprotocol.h"
#include "core/kxlanguage.h"
#include "document/kestrixdoc.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcestable.h"
#include "tests/document/doctestutil.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Built while globals are initialised, so the environment is registered before the tests run.
// GoogleTest owns and deletes it; the pointer only gives the call a place at namespace scope.
const auto* const kEnv = testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}));

// SetUp starts the target program at (100, 100), 300 x 200, where the main frame at (500, 400)
// does not cover it, and samples one of its pixels before a capture runs.
// ExpectBackgroundShowsTheWindow later looks for the same colour in the captured slide.
class CaptureFromMenus : public kxtest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        KXLanguage::Get()->LoadLanguages(0);
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterProjectTemplate(m_docs.get());
        m_frame = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxPoint(500, 400), wxSize(900, 600),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
        // Another program, whose OK button the author clicks.
        m_target = std::make_unique<kxtest::ChildProcess>(
            std::vector<std::string>{KXTEST_WINDOW_PATH, "Form target", "100", "100", "300", "200", "form"},
            std::vector<std::string>{"GTK_A11Y=none"});
        ASSERT_TRUE(m_target->Started());
        // A black pixel counts as not painted yet. The point lies ten pixels inside the form's
        // right and bottom edges: 100 + 300 - 10 = 390 and 100 + 200 - 10 = 290.
        ASSERT_TRUE(kxtest::PumpUntil([] { return kxGrabScreenRect(390, 290, 1, 1).pixels.at(0) & 0xFFFFFF; }));
        m_background = kxGrabScreenRect(390, 290, 1, 1).pixels.at(0) & 0xFFFFFF;
    }
    void TearDown() override
    {
        // A capture that a failed test left running is stopped while the frame and the documents
        // still exist.
        KXCaptureManager::Get()->Stop(true);
        // One "No" per open document, so that changed projects can be closed without anyone there
        // to answer.
        m_ui->answers.assign(m_docs->GetDocuments().GetCount(), wxNO);
        m_docs->CloseDocuments(true);
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // The condition is never true, so this runs the event loop for the full 200 ms. Destroy()
        // only schedules the frame for deletion, and the frame has to go before m_docs, which it
        // was given at construction.
        kxtest::PumpUntil([] { return false; }, 200ms);
        m_target.reset();
        m_docs.reset();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        DocumentTest::TearDown();
    }

    void Focus(const wxString& title)
    {
        Window window = 0;
        // A new window reaches the X server with some delay, so the lookup is repeated. The
        // condition stores its result in window, which is nonzero once the assertion has passed.
        ASSERT_TRUE(kxtest::PumpUntil(
            [&] { return (window = kxtest::FindWindowByTitle(m_display.get(), title.utf8_string())) != 0; }));
        kxtest::FocusWindow(m_display.get(), window);
        kxtest::PumpUntil([] { return false; }, 200ms);
    }

    static bool Xdotool(const std::vector<std::string>& args) { return kxtest::RunXdotoolPumping(args); }

    // A click on the dialog's OK button.
    static void ClickOK(wxDialog* dialog)
    {
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(kxtest::PumpUntil([&] { return ok->IsShownOnScreen(); }));
        // The button's centre in screen coordinates: a button at (600, 500) of 80 x 30 is clicked
        // at (640, 515).
        const wxPoint at = ok->GetScreenRect().GetPosition() + wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2);
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    }

    // Waits for the capture dialog, starts the capture with its OK, clicks the program's OK
    // button once and presses the stop hot key.
    void StartClickAndStop(const wxString& dialogTitle)
    {
        Focus(dialogTitle);
        ASSERT_TRUE(Xdotool({"key", "Return"}));
        ASSERT_TRUE(kxtest::PumpUntil([] { return KXCaptureManager::Get()->GetState() == kxCAPSTATE_CAPTURING; }));
        const std::uint32_t start = KXCaptureManager::Get()->GetStartTime();
        // The signed difference copes with a start time still ahead, which gives a negative value
        // and keeps waiting, and with a clock that wraps: from 0xFFFFFFF0 to 0x64 it is 116, which
        // passes.
        ASSERT_TRUE(kxtest::PumpUntil([&] { return static_cast<std::int32_t>(kxHookClockMs() - start) > 100; }));
        ASSERT_TRUE(Xdotool({"mousemove", "150", "215", "click", "1"}));
        kxtest::PumpUntil([] { return false; }, 700ms);
        // The pauses are part of one xdotool call, so Ctrl is surely still down when End arrives.
        // The final keyup matters too: a modifier left down would change the keys sent afterwards.
        ASSERT_TRUE(Xdotool({"keydown", "ctrl", "sleep", "0.4", "key", "End", "sleep", "0.2", "keyup", "ctrl"}));
        ASSERT_TRUE(kxtest::PumpUntil([] { return KXCaptureManager::Get()->GetState() == kxCAPSTATE_IDLE; }));
    }

    // The slide's background shows the program's window where it was.
    void ExpectBackgroundShowsTheWindow(CKXProject* project, CKXSlide* slide, const wxRect& area)
    {
        ASSERT_NE(slide->GetBgImage(), nullptr);
        const fs::path file = m_dir.Path() / "bg.png";
        ASSERT_TRUE(project->GetResourcesTable()->SaveItemToFile(slide->GetBgImage(), kxtest::P(file)));
        wxImage image(kxtest::P(file), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        // Turns the sampled screen point into image coordinates; the area must contain (390, 290).
        // With an area at the origin the point stays the same.
        const wxPoint at = wxPoint(390, 290) - area.GetPosition();
        // Packs the channels as 0xRRGGBB, the layout of the masked screen pixel in m_background,
        // so the two compare directly.
        const std::uint32_t pixel =
            (image.GetRed(at.x, at.y) << 16) | (image.GetGreen(at.x, at.y) << 8) | image.GetBlue(at.x, at.y);
        EXPECT_EQ(pixel, m_background);
    }

    std::unique_ptr<wxDocManager> m_docs;
    // Not owned here: wxWidgets deletes the frame after Destroy() in TearDown.
    CKXMainFrame* m_frame = nullptr;
    kxtest::XDisplayPtr m_display;
    std::unique_ptr<kxtest::ChildProcess> m_target;
    std::uint32_t m_background = 0;
    kxtest::DialogWatch m_watch;
};

TEST_F(CaptureFromMenus, NewCaptureFromTheProjectMenuOpensAProjectWindowWithTheSlide)
{
    // "Normal Capture" is chosen; OK.
    m_watch.script = [](wxDialog*) { ASSERT_TRUE(Xdotool({"key", "Return"})); };
    // The script is set before the keys are sent, because the chooser opens and has to be answered
    // while xdotool's key press is still being handled.
    Focus("Pellora");
    ASSERT_TRUE(Xdotool({"key", "alt+p"}));
    ASSERT_TRUE(Xdotool({"key", "n"}));
    ASSERT_EQ(m_watch.titles, std::vector<wxString>{"Capture New Project"});
    EXPECT_FALSE(m_frame->IsShown());
    // The chooser had this title too, but it has been answered by now, so the title leads to the
    // capture dialog.
    StartClickAndStop("Capture New Project");

    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_docs->GetDocuments().GetCount() == 1; }));
    auto* doc = dynamic_cast<CKestrixDoc*>(m_docs->GetDocuments().GetFirst()->GetData());
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->GetFilePath().EndsWith("/Untitled.lwproj")) << project->GetFilePath();
    ASSERT_NE(doc->GetProjectFrame(), nullptr) << "a project window";
    EXPECT_TRUE(m_frame->IsShown());
    ASSERT_EQ(project->GetSlideCount(), 1);
    // The area stood where the capture dialog put it: the profile's 800 x 600 at the origin.
    ExpectBackgroundShowsTheWindow(project, project->GetSlide(0), wxRect(0, 0, 800, 600));
}

TEST_F(CaptureFromMenus, SlidesByCaptureInsertsAfterTheCurrentSlideInOneUndoStep)
{
    CKestrixDoc* doc = dynamic_cast<CKestrixDoc*>(m_docs->CreateDocument(kxtest::P(MakeProject("open.lwproj", "AB")),
                                                                        wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    // Slide A at index 0 is current, so the captured slide is expected at index 1 and B moves from
    // 1 to 2.
    project->SelectSlide(0, true);

    // "Normal Capture" in the chooser; OK.
    m_watch.script = [](wxDialog* dialog) { ClickOK(dialog); };
    // With a project open the title names it before the program.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_frame->GetTitle().EndsWith("open.lwproj - Pellora"); }));
    Focus(m_frame->GetTitle());
    ASSERT_TRUE(Xdotool({"key", "alt+s"}));
    ASSERT_TRUE(Xdotool({"key", "Down", "Return"}));
    ASSERT_EQ(m_watch.titles, std::vector<wxString>{"Select Capture Profile"});
    EXPECT_EQ(m_frame->GetCaptureMode(), 2);
    StartClickAndStop("Insert New Capture");

    ASSERT_EQ(project->GetSlideCount(), 3);
    EXPECT_EQ(project->GetSlide(0)->GetName(), "A");
    EXPECT_EQ(project->GetSlide(2)->GetName(), "B");
    ExpectBackgroundShowsTheWindow(project, project->GetSlide(1), wxRect(0, 0, project->GetWidth(), project->GetHeight()));
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 1u) << "no new document";
    wxCommandProcessor* history = doc->GetCommandProcessor();
    ASSERT_TRUE(history->CanUndo());
    EXPECT_EQ(history->GetCurrentCommand()->GetName(), "Capture Slides");
    // A single Undo has to bring the count from three back to two, and it leaves the history at
    // its start for the check after the discarded capture.
    history->Undo();
    EXPECT_EQ(project->GetSlideCount(), 2);

    // A discarded capture leaves the project as it was.
    m_watch.script = [](wxDialog* dialog) { ClickOK(dialog); };
    m_frame->CaptureIntoProject(doc);
    Focus("Insert New Capture");
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(kxtest::PumpUntil([] { return KXCaptureManager::Get()->GetState() == kxCAPSTATE_CAPTURING; }));
    // Stopped by call instead of the hot key, with true to discard. Had a command been submitted
    // all the same, CanUndo() would be true below.
    ASSERT_TRUE(m_frame->StopCapture(true));
    EXPECT_EQ(project->GetSlideCount(), 2);
    EXPECT_FALSE(history->CanUndo());
}

} // namespace
