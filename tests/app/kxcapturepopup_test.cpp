// The capture popup and tray icon on a real capture started from the main frame, with the
// real hook library, on a private X server that has no tray: the popup shows at the start,
// its tools pause, resume, stop and discard, and it goes only after its own handler ends.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "document/kestrixdoc.h"
#include "app/kestrixapp.h"
#include "app/kxcapturepopup.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "model/project/kxproject.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

// After the toolkit's headers: Xlib's macros break them.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto* const kPopupEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

void PopupPump()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
}

template <class Pred>
bool PopupPumpUntil(Pred pred, std::chrono::milliseconds timeout)
{
    return kxtest::WaitUntil(
        [&] {
            PopupPump();
            return pred();
        },
        timeout);
}

int g_discardQuestions = 0;
bool g_discardAnswer = false;

bool AnswerDiscard(wxWindow*)
{
    ++g_discardQuestions;
    return g_discardAnswer;
}

class CapturePopup : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        // Without the floating toolbar, whose tools the popup has too.
        KXConfig::Get()->GetConfigTable()->SetBool("capture.cmdframe.show", false);
        KXLanguage::Get()->LoadLanguages(0);
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterProjectTemplate(m_docs.get());
        m_frame = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxDefaultPosition, wxSize(800, 600),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        wxTheApp->SetTopWindow(m_frame);
        g_discardQuestions = 0;
        CTaskBarIcon::SetDiscardQuestion(AnswerDiscard);
    }
    void TearDown() override
    {
        CTaskBarIcon::SetDiscardQuestion(nullptr);
        KXCaptureManager::Get()->Stop(true);
        m_docs->CloseDocuments(true);
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        PopupPump();
        m_docs.reset();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // A click on a tool of the popup, as the toolbar sends it.
    static void ClickTool(CKXCapturePopupFrame* popup, int id)
    {
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(popup->GetToolBar());
        popup->GetToolBar()->ProcessWindowEvent(click);
    }
    static wxString PauseLabel(CKXCapturePopupFrame* popup)
    {
        return popup->GetToolBar()->FindById(kxCAPCMD_PAUSE)->GetLabel();
    }
    static wxString PauseHelp(CKXCapturePopupFrame* popup)
    {
        return popup->GetToolBar()->GetToolShortHelp(kxCAPCMD_PAUSE);
    }

    kxtest::TempHome m_home;
    std::unique_ptr<wxDocManager> m_docs;
    CKXMainFrame* m_frame = nullptr;
};

TEST_F(CapturePopup, WithoutATrayOrAFloatingToolbarItShowsAtStartAndItsToolsRunTheCapture)
{
    ASSERT_FALSE(wxTaskBarIcon::IsAvailable()) << "the test server has no tray";
    KXCaptureManager* manager = KXCaptureManager::Get();
    KXCaptureSettings settings;
    settings.rect = wxRect(0, 0, 320, 240);
    settings.recordaudio = false;
    settings.projectPath = wxString::FromUTF8((m_home.Path() / "shown.lwproj").string());
    // The floating toolbar has the same tools: no second window beside it.
    KXConfig::Get()->GetConfigTable()->SetBool("capture.cmdframe.show", true);
    ASSERT_TRUE(m_frame->StartCapture(settings));
    ASSERT_NE(m_frame->GetTrayIcon(), nullptr);
    EXPECT_EQ(m_frame->GetTrayIcon()->GetPopup(), nullptr);
    ASSERT_TRUE(m_frame->StopCapture(true));

    KXConfig::Get()->GetConfigTable()->SetBool("capture.cmdframe.show", false);
    settings.projectPath = wxString::FromUTF8((m_home.Path() / "popup.lwproj").string());
    ASSERT_TRUE(m_frame->StartCapture(settings));
    wxWeakRef<CTaskBarIcon> icon(m_frame->GetTrayIcon());
    ASSERT_TRUE(icon);
    wxWeakRef<CKXCapturePopupFrame> popup(icon->GetPopup());
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->GetTitle(), "Pellora - Capture");
    EXPECT_TRUE(popup->HasFlag(wxSTAY_ON_TOP));
    wxToolBar* tools = popup->GetToolBar();
    ASSERT_EQ(tools->GetToolsCount(), 3u);
    const struct
    {
        int id;
        const char* label;
        const char* help;
    } initial[] = {
        {kxCAPCMD_PAUSE, "Pause", "Pause recording"},
        {kxCAPCMD_STOP, "Stop", "Stop recording and save result"},
        {kxCAPCMD_CANCEL, "Discard", "Stop recording and discard result"},
    };
    for (const auto& tool : initial) {
        ASSERT_NE(tools->FindById(tool.id), nullptr) << tool.id;
        EXPECT_EQ(tools->FindById(tool.id)->GetLabel(), tool.label);
        EXPECT_EQ(tools->GetToolShortHelp(tool.id), tool.help);
    }
    // In the corner of the work area away from any taskbar (here: bottom right).
    const wxRect work = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(PopupPumpUntil(
        [&] { return popup->GetPosition() == CKXCapturePopupFrame::PositionNearTray(work, popup->GetSize()); }, 10s))
        << popup->GetPosition().x << "," << popup->GetPosition().y;

    ClickTool(popup, kxCAPCMD_PAUSE);
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_PAUSED);
    ASSERT_TRUE(PopupPumpUntil([&] { return PauseLabel(popup) == "Resume"; }, 10s));
    EXPECT_EQ(PauseHelp(popup), "Resume recording");
    EXPECT_EQ(tools->FindById(kxCAPCMD_PAUSE)->GetId(), kxCAPCMD_PAUSE);

    ClickTool(popup, kxCAPCMD_PAUSE);
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_CAPTURING);
    // With no tray the popup is the only way back to the tools: resuming leaves it up.
    EXPECT_TRUE(popup->IsShown());
    ASSERT_TRUE(PopupPumpUntil([&] { return PauseLabel(popup) == "Pause"; }, 10s));
    EXPECT_EQ(PauseHelp(popup), "Pause recording");

    // No to the discard question: the capture runs on.
    g_discardAnswer = false;
    ClickTool(popup, kxCAPCMD_CANCEL);
    EXPECT_EQ(g_discardQuestions, 1);
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_CAPTURING);
    EXPECT_EQ(m_frame->GetTrayIcon(), icon.get());

    // Closing with the close box only hides it.
    popup->Close(false);
    PopupPump();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->IsShown());
    icon->ShowPopup();
    EXPECT_TRUE(popup->IsShown()) << "the same popup again";
    EXPECT_EQ(icon->GetPopup(), popup.get());

    // Stop keeps the slides. The stop releases icon and popup from inside the popup's own
    // handler: both live until that handler has returned, and go on a later turn.
    ClickTool(popup, kxCAPCMD_STOP);
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_IDLE);
    EXPECT_EQ(m_frame->GetTrayIcon(), nullptr);
    EXPECT_TRUE(icon) << "not deleted inside its own handler";
    EXPECT_TRUE(popup);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_TRUE(PopupPumpUntil([&] { return !icon && !popup; }, 10s));
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 1u);
}

TEST_F(CapturePopup, YesToTheDiscardQuestionEndsTheCaptureWithoutItsFile)
{
    KXCaptureSettings settings;
    settings.rect = wxRect(0, 0, 320, 240);
    settings.recordaudio = false;
    ASSERT_TRUE(m_frame->StartCapture(settings));
    const wxString path = KXCaptureManager::Get()->GetSettings().project->GetFilePath();
    wxWeakRef<CTaskBarIcon> icon(m_frame->GetTrayIcon());
    ASSERT_TRUE(icon);
    wxWeakRef<CKXCapturePopupFrame> popup(icon->GetPopup());
    ASSERT_TRUE(popup);
    g_discardAnswer = true;
    ClickTool(popup, kxCAPCMD_CANCEL);
    EXPECT_EQ(g_discardQuestions, 1);
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_IDLE);
    EXPECT_FALSE(wxFileExists(path));
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 0u);
    EXPECT_TRUE(icon);
    EXPECT_TRUE(PopupPumpUntil([&] { return !icon && !popup; }, 10s));
}

TEST_F(CapturePopup, APausedCaptureReadsResumeFromTheFirstUpdate)
{
    // A popup first made while the capture is paused.
    KXCaptureManager::Get()->SetState(kxCAPSTATE_PAUSED);
    auto* icon = new CTaskBarIcon(m_frame);
    icon->ShowPopup();
    CKXCapturePopupFrame* popup = icon->GetPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(PopupPumpUntil([&] { return PauseLabel(popup) == "Resume"; }, 10s));
    EXPECT_EQ(PauseHelp(popup), "Resume recording");
    // Other tool ids and a released icon do nothing.
    icon->ExecuteCommand(17124);
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_PAUSED);
    icon->Release();
    icon->ExecuteCommand(kxCAPCMD_PAUSE);
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_PAUSED);
    KXCaptureManager::Get()->SetState(kxCAPSTATE_IDLE);
    PopupPump();
}

// The popup's frame as the window manager drew it around the popup, read from the X server:
// the toplevel window under the root that holds the popup. Empty until the manager framed it.
wxRect ManagedFrameOf(Display* display, wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
    if (!gdk || !GDK_IS_X11_WINDOW(gdk))
        return {};
    Window frame = GDK_WINDOW_XID(gdk);
    for (int depth = 0;; ++depth) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, frame, &root, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        if (parent == root) {
            if (depth == 0)
                return {};
            break;
        }
        frame = parent;
    }
    XWindowAttributes at{};
    if (!XGetWindowAttributes(display, frame, &at))
        return {};
    return wxRect(at.x, at.y, at.width + 2 * at.border_width, at.height + 2 * at.border_width);
}

// Under a window manager the popup's frame, title bar and borders included, lies wholly in
// the work area: it was placed by its size without them and hung past the lower edge.
TEST_F(CapturePopup, UnderAWindowManagerItsFrameLiesWhollyOnTheWorkArea)
{
    const std::unique_ptr<kxtest::ChildProcess> wm = kxtest::StartWindowManager();
    ASSERT_TRUE(wm) << "openbox did not start";
    const kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    KXCaptureSettings settings;
    settings.rect = wxRect(0, 0, 320, 240);
    settings.recordaudio = false;
    ASSERT_TRUE(m_frame->StartCapture(settings));
    ASSERT_TRUE(m_frame->GetTrayIcon());
    wxWeakRef<CKXCapturePopupFrame> popup(m_frame->GetTrayIcon()->GetPopup());
    ASSERT_TRUE(popup);
    const wxRect work = wxDisplay(0u).GetClientArea();
    // Looked at once the frame stays put, as a user would see it.
    wxRect frame;
    auto settled = kxtest::UiScript::SettledRect([&] { return popup ? ManagedFrameOf(display.get(), popup) : wxRect(); }, 5);
    ASSERT_TRUE(PopupPumpUntil(
        [&] {
            frame = popup ? ManagedFrameOf(display.get(), popup) : wxRect();
            return settled();
        },
        30s))
        << "the window manager never framed the popup";
    EXPECT_TRUE(work.Contains(frame)) << "frame " << frame.x << ',' << frame.y << ' ' << frame.width << 'x'
                                      << frame.height << " beyond the work area " << work.width << 'x' << work.height;
    // In its corner: two pixels in from the right and the lower edge.
    EXPECT_EQ(frame.GetRight(), work.GetRight() - 2);
    EXPECT_EQ(frame.GetBottom(), work.GetBottom() - 2);
}

TEST(CapturePopupPlace, TheCornerNearestTheTaskbarTwoPixelsIn)
{
    const wxSize popup(200, 80);
    const struct
    {
        const char* taskbar;
        wxRect work;
        wxPoint expected;
    } cases[] = {
        {"bottom", wxRect(0, 0, 1280, 984), wxPoint(1078, 902)},
        {"right", wxRect(0, 0, 1200, 1024), wxPoint(998, 942)},
        {"top", wxRect(0, 40, 1280, 984), wxPoint(1078, 42)},
        {"left", wxRect(60, 0, 1220, 1024), wxPoint(62, 942)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKXCapturePopupFrame::PositionNearTray(c.work, popup), c.expected) << c.taskbar;
}

} // namespace
