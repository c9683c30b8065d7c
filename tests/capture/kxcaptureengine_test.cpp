// The capture engine on a private X server with the real hook library: the capture
// manager's hot keys, the listener's filter and the data processor's slides, a stop in the
// middle of a flood of input, and a whole capture from the main frame as a user makes it,
// down to its pointer in the exported demonstration.
// Where a test plays the hook library's worker, it writes records into the segment exactly
// as the library does.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/kestrixdoc.h"
#include "app/kestrixapp.h"
#include "app/kxchildframe.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxcapture.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturedslidedata.h"
#include "capture/kxdataprocessor.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "core/kxlanguage.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexporttemplate.h"
#include "media/kxmedia.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorevents.h"
#include "model/tracks/kxcursorpath.h"
#include "platform/json/jsonreader.h"
#include "platform/x11/kxx11display.h"
#include "tests/export/html5/exportwaiter.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

void Pump()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
}

template <class Pred>
bool PumpUntil(Pred pred, std::chrono::milliseconds timeout)
{
    return kxtest::WaitUntil(
        [&] {
            Pump();
            return pred();
        },
        timeout);
}

using kxtest::RunTool;

// The top window: keeps the codes of the command events the capture posts to it.
class CommandSink : public wxFrame
{
public:
    CommandSink() : wxFrame(nullptr, wxID_ANY, "sink")
    {
        Bind(kxEVT_COMMAND_REQUEST, [this](wxCommandEvent& e) { codes.push_back(e.GetInt()); });
    }
    std::vector<int> codes;
};

// One record as the hook library's worker writes it.
struct FakeRecord
{
    std::uint32_t message = kKXMsgKeyDown;
    std::int32_t kind = kKXKindKey;
    std::uint32_t virtualKey = 0;
    std::uint32_t char1 = 0;
    std::uint32_t modifiers = 0;
    std::int32_t time = 0;
    int x = 10;
    int y = 10;
    const std::string* bmp = nullptr;
    wxRect captureRect;
    std::uint32_t processId = 1;
};

std::string SolidBmp(int width, int height, unsigned char red)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), red, 40, 80);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_BMP);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// False when the segment is gone or no longer takes records (the capture is stopping).
bool Publish(const FakeRecord& r)
{
    auto shared = KXHookShared::Open();
    if (!shared)
        return false;
    bool open = false;
    shared->WithSettings([&](KXHookSettings& s) { open = s.publishMode == 1; });
    if (!open)
        return false;
    KXMessageData* msg = shared->NewMessage();
    if (!msg)
        return false;
    msg->message = r.message;
    msg->kind = r.kind;
    msg->virtualKey = r.virtualKey;
    msg->char1 = r.char1;
    msg->modifiers = r.modifiers;
    msg->time = r.time;
    msg->processId = r.processId;
    msg->cursorX = r.x;
    msg->cursorY = r.y;
    msg->captureRect[0] = r.captureRect.x;
    msg->captureRect[1] = r.captureRect.y;
    msg->captureRect[2] = r.captureRect.width;
    msg->captureRect[3] = r.captureRect.height;
    msg->activeWindow.title.Set(shared->NewText(u"Target", 99));
    if (r.bmp) {
        if (void* block = shared->Allocate(r.bmp->size())) {
            std::memcpy(block, r.bmp->data(), r.bmp->size());
            msg->screenshot.Set(static_cast<std::uint8_t*>(block));
            msg->screenshotLength = static_cast<std::uint32_t>(r.bmp->size());
        }
    }
    if (!shared->Push(msg)) {
        shared->DestroyMessage(msg);
        return false;
    }
    return true;
}

class CaptureEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        m_sink = new CommandSink;
        wxTheApp->SetTopWindow(m_sink);
        ASSERT_EQ(m_project.Create(P(m_home.Path() / "capture.lwproj"), true, "Capture", wxString()), 0);
        m_settings.project = &m_project;
        m_settings.rect = wxRect(0, 0, 200, 150);
        m_settings.recordaudio = false;
    }
    void TearDown() override
    {
        KXCaptureManager::Get()->Stop(true);
        m_project.Close(false);
        wxTheApp->SetTopWindow(nullptr);
        m_sink->Destroy();
        Pump();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Started, and past the capture clock's start, so records count.
    void StartCapture()
    {
        ASSERT_TRUE(KXCaptureManager::Get()->Start(m_settings));
        const std::uint32_t start = KXCaptureManager::Get()->GetStartTime();
        while (static_cast<std::int32_t>(start - kxHookClockMs()) > -50)
            std::this_thread::sleep_for(10ms);
        auto shared = KXHookShared::Open();
        ASSERT_TRUE(shared);
        m_segmentFree = shared->FreeMemory();
    }

    // What the hook library reads in the segment.
    struct HookView
    {
        std::uint32_t startTime = 0;
        std::int32_t pausedTotal = 0;
        std::int32_t publishMode = 0;
        std::int32_t captureX = 0;
        std::int32_t captureY = 0;
        std::int32_t captureWidth = 0;
        std::int32_t captureHeight = 0;
        std::int32_t captureMode = 0;
    };
    static HookView HookSettings()
    {
        HookView copy;
        auto shared = KXHookShared::Open();
        EXPECT_TRUE(shared);
        if (shared)
            shared->WithSettings([&](KXHookSettings& s) {
                copy.startTime = s.startTime;
                copy.pausedTotal = s.pausedTotal;
                copy.publishMode = s.publishMode;
                copy.captureX = s.captureX;
                copy.captureY = s.captureY;
                copy.captureWidth = s.captureWidth;
                copy.captureHeight = s.captureHeight;
                copy.captureMode = s.captureMode;
            });
        return copy;
    }

    // Every published record read out of the segment (its blocks are freed once read) and
    // taken by the processor; a stop drops records still waiting in the segment.
    bool WaitForInput()
    {
        KXDataProcessor* processor = KXCaptureManager::Get()->GetDataProcessor();
        auto shared = KXHookShared::Open();
        return processor && shared && kxtest::WaitUntil([&] {
            return shared->FreeMemory() >= m_segmentFree && processor->GetPendingInputCount() == 0;
        }, 30s);
    }

    kxtest::TempHome m_home;
    std::uint64_t m_segmentFree = 0;
    CommandSink* m_sink = nullptr;
    CKXProject m_project;
    KXCaptureSettings m_settings;
};

TEST_F(CaptureEngine, HotKeysActWhileCapturingAndOnlyPauseStopCancelWhilePaused)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    StartCapture();
    ASSERT_EQ(manager->GetState(), kxCAPSTATE_CAPTURING);
    const std::uint32_t letterA = kxMakeKeyValue(0, 'A');
    const std::uint32_t end = kxMakeKeyValue(0, 312);
    const struct
    {
        std::uint32_t key;
        int capturing;
        int paused;
        int posted; // the code both states post, 0 none
    } cases[] = {
        {m_settings.hkpause, 1, 1, kxCAPCMD_PAUSE},
        {m_settings.hkstop, 1, 1, kxCAPCMD_STOP},
        {m_settings.hkcancel, 1, 1, kxCAPCMD_CANCEL},
        {m_settings.hkmanualcapture, 2, 1, 0},
        {m_settings.hkcap4nextstep, 3, 1, 0},
        {m_settings.hkfullmotionstart, 1, 1, 0},
        {letterA, 0, 1, 0},
        // The whole value must match: End is not Ctrl+End.
        {end, 0, 1, 0},
    };
    std::uint32_t pausedAt = 0;
    for (const bool paused : {false, true}) {
        if (paused) {
            pausedAt = kxHookClockMs();
            ASSERT_TRUE(manager->TogglePause());
            ASSERT_EQ(manager->GetState(), kxCAPSTATE_PAUSED);
            // The hook library now publishes key presses only.
            EXPECT_EQ(HookSettings().publishMode, 2);
        }
        for (const auto& c : cases) {
            m_sink->codes.clear();
            EXPECT_EQ(manager->HandleHotKey(c.key), paused ? c.paused : c.capturing) << c.key << " paused " << paused;
            if (c.posted) {
                EXPECT_TRUE(PumpUntil([&] { return !m_sink->codes.empty(); }, 5s)) << c.key;
                EXPECT_EQ(m_sink->codes, std::vector<int>{c.posted});
            }
        }
    }
    // Paused for a measurable time however fast the cases ran.
    ASSERT_TRUE(kxtest::WaitUntil([&] { return kxHookClockMs() - pausedAt >= 5; }, 5s));
    ASSERT_TRUE(manager->TogglePause());
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_CAPTURING);
    EXPECT_EQ(HookSettings().publishMode, 1);
    EXPECT_GT(HookSettings().pausedTotal, 0) << "the paused time stays out of the capture clock";
    ASSERT_TRUE(manager->Stop(true));
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_IDLE);
    EXPECT_EQ(manager->GetDataProcessor(), nullptr);

    // With hot keys off every key goes on as a plain key.
    m_settings.hkusehotkey = false;
    StartCapture();
    EXPECT_EQ(manager->HandleHotKey(m_settings.hkpause), 0);
    EXPECT_EQ(manager->HandleHotKey(m_settings.hkmanualcapture), 0);
}

TEST_F(CaptureEngine, StartIsRefusedWithoutAProjectOrWhileRunning)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    KXCaptureSettings noProject = m_settings;
    noProject.project = nullptr;
    EXPECT_FALSE(manager->Start(noProject));
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_IDLE);
    EXPECT_TRUE(manager->Stop(false)) << "a stop with nothing running";
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_IDLE);

    // A rectangle stored on a larger desktop is kept on this screen.
    m_settings.rect = wxRect(1800, -40, 4000, 300);
    StartCapture();
    EXPECT_EQ(manager->GetCaptureRect(), wxRect(0, 0, 1920, 300));
    EXPECT_EQ(manager->GetSegmentSize(), 30ull * 1920 * 300 + 3040);
    EXPECT_FALSE(manager->Start(m_settings));
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_CAPTURING);
    ASSERT_TRUE(manager->Stop(true));

    // A scripted capture of a project without a script replays nothing and asks for its own
    // stop; the stop leaves nothing.
    m_settings.autocap = 2;
    m_sink->codes.clear();
    ASSERT_TRUE(manager->Start(m_settings));
    EXPECT_NE(manager->GetCapturePlayback(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !m_sink->codes.empty(); }, 30s));
    EXPECT_EQ(m_sink->codes, std::vector<int>{kxCAPCMD_STOP});
    ASSERT_TRUE(manager->Stop(false));
    EXPECT_EQ(manager->GetState(), kxCAPSTATE_IDLE);
    EXPECT_EQ(manager->GetCapturePlayback(), nullptr);
    EXPECT_EQ(manager->GetDataProcessor(), nullptr);
    EXPECT_EQ(manager->GetHookAdapter(), nullptr);
    EXPECT_FALSE(KXHookShared::Open());
}

// The recorder pairs presses with the desktop's double-click time, not a fixed one.
TEST_F(CaptureEngine, TheDesktopsDoubleClickTimeReachesTheCapture)
{
    GtkSettings* desktop = gtk_settings_get_default();
    ASSERT_NE(desktop, nullptr);
    gint before = 0;
    g_object_get(desktop, "gtk-double-click-time", &before, nullptr);
    g_object_set(desktop, "gtk-double-click-time", 900, nullptr);
    StartCapture();
    g_object_set(desktop, "gtk-double-click-time", before, nullptr);
    ASSERT_TRUE(KXCaptureManager::Get()->Stop(true));
    // Two left presses 700 ms apart at one place: a double click under 900 ms.
    KXCursorEventList events;
    for (const int time : {1000, 1700}) {
        auto press = std::make_unique<KXCursorEvent>();
        press->x = 40;
        press->y = 40;
        press->time = time;
        press->kind = 1;
        events.Add(std::move(press));
    }
    ASSERT_EQ(events.GetEvents().size(), 1u);
    EXPECT_EQ(events.GetEvents().begin()->second->kind, 4);
    // The slide of the first press takes the second as its double click too.
    KXCapturedSlideData first;
    first.kind = 1;
    first.type = kxCAP_LBUTTONDOWN;
    first.actionClass = 1;
    first.point = wxPoint(40, 40);
    first.time = 1000;
    KXCapturedSlideData second = first;
    second.time = 1700;
    EXPECT_TRUE(first.Merge(second));
    EXPECT_EQ(first.actionClass, 4);
}

TEST_F(CaptureEngine, TheHookLibraryFollowsTheCaptureRectangleWhenItMoves)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    m_settings.rect = wxRect(10, 20, 200, 150);
    StartCapture();
    const HookView first = HookSettings();
    EXPECT_EQ(first.startTime, manager->GetStartTime());
    EXPECT_EQ(wxRect(first.captureX, first.captureY, first.captureWidth, first.captureHeight), m_settings.rect);
    EXPECT_EQ(first.captureMode, 0);
    // Only a move counts.
    manager->SetCaptureRect(wxRect(10, 20, 300, 300));
    EXPECT_EQ(manager->GetCaptureRect(), m_settings.rect);
    EXPECT_EQ(HookSettings().captureWidth, 200);
    manager->SetCaptureRect(wxRect(40, 50, 200, 150));
    EXPECT_EQ(manager->GetCaptureRect(), wxRect(40, 50, 200, 150));
    const HookView moved = HookSettings();
    EXPECT_EQ(wxRect(moved.captureX, moved.captureY, moved.captureWidth, moved.captureHeight),
              wxRect(40, 50, 200, 150));
}

TEST_F(CaptureEngine, ADisplayModeIsSetForTheCaptureAndRestoredAfterIt)
{
    std::vector<wxString> shown;
    KXCaptureManager::SetMessageHandler([&](const wxString& text) { shown.push_back(text); });
    auto display = KXX11DisplayModes::Open(0);
    ASSERT_TRUE(display) << "the first display is there on every server";
    const KXX11DisplayMode before = display->Current();
    m_settings.displayMode = {800, 600, 24, 0};
    StartCapture();
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_CAPTURING) << "the capture goes on either way";
    if (shown.empty()) {
        // A server that has the mode switches to it.
        EXPECT_EQ(display->Current().width, 800);
        EXPECT_EQ(display->Current().height, 600);
    } else {
        EXPECT_EQ(shown, std::vector<wxString>{"Could not change screen resolution"});
    }
    ASSERT_TRUE(KXCaptureManager::Get()->Stop(true));
    EXPECT_EQ(display->Current().width, before.width);
    EXPECT_EQ(display->Current().height, before.height);
    // A depth X cannot give is refused without touching the screen.
    EXPECT_FALSE(display->SetMode({before.width, before.height, 8, 0}));
    KXCaptureManager::SetMessageHandler(nullptr);
}

TEST_F(CaptureEngine, ReleaseRemovesOnlyTheFilesTheCaptureMade)
{
    const fs::path folder = m_home.Path() / "capture_tempdir";
    {
        // A folder of that name with a file of the user's in it.
        fs::create_directory(folder);
        std::ofstream(folder / "notes.txt") << "mine";
        auto processor = std::make_unique<KXDataProcessor>(m_settings, m_project, *m_project.GetResourcesTable());
        EXPECT_EQ(processor->GetTempFolder(), P(folder));
        const wxString video = processor->MakeTempFile("video_", "mkv");
        const wxString audio = processor->MakeTempFile("audio_", "ogg");
        ASSERT_FALSE(video.empty());
        ASSERT_NE(video, audio);
        EXPECT_TRUE(wxFileName(audio).GetFullName().StartsWith("audio_"));
        // The project took the narration over.
        processor->ForgetTempFile(audio);
        processor.reset();
        EXPECT_FALSE(fs::exists(video.ToStdString()));
        EXPECT_TRUE(fs::exists(audio.ToStdString()));
        EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    }
    fs::remove_all(folder);
    {
        // A folder the capture made goes with its files.
        auto processor = std::make_unique<KXDataProcessor>(m_settings, m_project, *m_project.GetResourcesTable());
        ASSERT_FALSE(processor->MakeTempFile("video_", "mkv").empty());
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        processor.reset();
        EXPECT_FALSE(fs::exists(folder));
    }
}

TEST_F(CaptureEngine, TheSystemsOwnKeyCombinationsMakeNoSlide)
{
    StartCapture();
    const std::string shot = SolidBmp(200, 150, 200);
    const FakeRecord records[] = {
        {kKXMsgSysKeyDown, kKXKindKey, 0x09, 9, 1, 100, 10, 10, &shot, {}},      // Alt+Tab
        {kKXMsgKeyDown, kKXKindKey, 0x1B, 27, 2, 200, 10, 10, &shot, {}},        // Ctrl+Esc
        {kKXMsgKeyDown, kKXKindKey, 0x45, 'e', 8, 300, 10, 10, &shot, {}},       // Super+E
        {kKXMsgKeyDown, kKXKindKey, 0x52, 'r', 8 | 4, 400, 10, 10, &shot, {}},   // Super+Shift+R
        {kKXMsgSysKeyDown, kKXKindKey, 0x2E, 127, 1 | 2, 500, 10, 10, &shot, {}}, // Ctrl+Alt+Del
        {kKXMsgSysKeyDown, kKXKindKey, 0x1B, 27, 1, 600, 10, 10, &shot, {}},     // Alt+Esc
        // A right double click is ignored outright.
        {518, kKXKindPress, 0, 0, 0, 700, 10, 10, &shot, {0, 0, 200, 150}},
        // A click left of the capture area.
        {kKXMsgLButtonDown, kKXKindPress, 0, 0, 0, 800, -3, 10, &shot, {5, 0, 200, 150}},
        // The one action that is a slide.
        {kKXMsgKeyDown, kKXKindKey, 0x41, 'a', 0, 900, 10, 10, &shot, {}},
    };
    for (const FakeRecord& r : records)
        ASSERT_TRUE(Publish(r));
    ASSERT_TRUE(WaitForInput());
    ASSERT_TRUE(KXCaptureManager::Get()->Stop(false));
    ASSERT_EQ(m_project.GetSlideCount(), 1);
    CKXSlide* slide = m_project.GetFirstSlide();
    ASSERT_NE(slide->GetBgImage(), nullptr);
    EXPECT_EQ(slide->GetName(), "Press [A]") << "from the caption templates";
    EXPECT_EQ(slide->GetGroupTitle(), "Target");
    EXPECT_EQ(slide->GetStartTime(), 0);
    EXPECT_EQ(slide->GetStoredDuration(), 2000) << "900 ms raised to the minimum";
    const wxImage image = m_project.GetResourcesTable()->LoadItemImage(slide->GetBgImage());
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(200, 150));
    EXPECT_EQ(image.GetRed(10, 10), 200);
}

TEST_F(CaptureEngine, KeysInOurOwnWindowsCountOnlyAsTheManualCaptureKey)
{
    StartCapture();
    const std::string shot = SolidBmp(200, 150, 30);
    const auto own = static_cast<std::uint32_t>(::getpid());
    FakeRecord key{kKXMsgKeyDown, kKXKindKey, 0x41, 'a', 0, 100, 10, 10, &shot, {}, own};
    ASSERT_TRUE(Publish(key));
    // Print Screen, the manual-capture key, makes its slide even here.
    FakeRecord manual{kKXMsgKeyDown, kKXKindKey, 0x2C, 0, 0, 200, 10, 10, &shot, {}, own};
    ASSERT_TRUE(Publish(manual));
    ASSERT_TRUE(WaitForInput());
    ASSERT_TRUE(KXCaptureManager::Get()->Stop(false));
    ASSERT_EQ(m_project.GetSlideCount(), 1);
    const wxImage image = m_project.GetResourcesTable()->LoadItemImage(m_project.GetFirstSlide()->GetBgImage());
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetRed(0, 0), 30);
}

TEST_F(CaptureEngine, AStopDuringAFloodOfInputDoesNotWaitForItToDrain)
{
    StartCapture();
    // Small shots, so the segment never runs out of room.
    const std::string shot = SolidBmp(20, 15, 90);
    std::atomic<bool> done{false};
    std::atomic<int> published{0};
    std::thread flood([&] {
        for (std::int32_t t = 0; !done; t += 3) {
            // Ctrl+letter: every key a slide of its own.
            const FakeRecord key{kKXMsgKeyDown, kKXKindKey, 0x41u + static_cast<std::uint32_t>(t % 26), 0, 2, t,
                                 10, 10, &shot, {}};
            const FakeRecord click{kKXMsgLButtonDown, kKXKindPress, 0, 0, 0, t + 1, 20 + t % 100, 20,
                                   &shot, {0, 0, 200, 150}};
            if (Publish(key) && Publish(click))
                published += 2;
        }
    });
    ASSERT_TRUE(kxtest::WaitUntil([&] { return published > 200; }, 20s));
    const auto before = std::chrono::steady_clock::now();
    const bool stopped = KXCaptureManager::Get()->Stop(false);
    const auto took = std::chrono::steady_clock::now() - before;
    done = true;
    flood.join();
    EXPECT_TRUE(stopped);
    // The flood goes on until the stop returns, so a stop that drained it would never end; an
    // idle machine stops in about 0.1 s, a loaded one in seconds. The bound only has to tell
    // the two apart.
    EXPECT_LT(took, 30s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    RecordProperty("stop_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_IDLE);
    EXPECT_FALSE(KXHookShared::Open()) << "the segment went with the stop";
    // Kept, so the steps at the end ran: every slide lasts at least two seconds.
    ASSERT_GE(m_project.GetSlideCount(), 1);
    for (CKXSlide* slide : m_project.GetSlideList())
        EXPECT_GE(slide->GetStoredDuration(), 2000);
}

// A user's capture: the main frame starts it, the author clicks OK in another program three
// times and presses the stop hot key; a project window opens on a new document holding the
// three slides.

// The main frame over a document manager with the project template, in a private home.
class CaptureFromMainFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        KXLanguage::Get()->LoadLanguages(0);
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterProjectTemplate(m_docs.get());
        m_frame = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxDefaultPosition, wxSize(800, 600),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        wxTheApp->SetTopWindow(m_frame);
    }
    void TearDown() override
    {
        if (m_frame) {
            m_docs->CloseDocuments(true);
            wxTheApp->SetTopWindow(nullptr);
            m_frame->Destroy();
            Pump();
        }
        m_docs.reset();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Starts capturing the form window's rectangle into a new project file and waits until the
    // hook library's clock runs.
    bool StartCapturing(const std::string& file)
    {
        KXCaptureSettings settings;
        settings.rect = wxRect(100, 100, 300, 200);
        settings.recordaudio = false;
        settings.projectPath = P(m_home.Path() / file);
        if (!m_frame->StartCapture(settings))
            return false;
        const std::uint32_t start = KXCaptureManager::Get()->GetStartTime();
        return PumpUntil([&] { return static_cast<std::int32_t>(kxHookClockMs() - start) > 100; }, 5s);
    }
    // Presses the stop hot key, Ctrl held as a hand holds it; the captured document, or null.
    CKestrixDoc* StopCapturing()
    {
        if (!RunTool({"/usr/bin/xdotool", "keydown", "ctrl", "sleep", "0.4", "key", "End", "sleep", "0.2", "keyup",
                      "ctrl"}) ||
            !PumpUntil([&] { return m_docs->GetDocuments().GetCount() == 1; }, 30s)) {
            ADD_FAILURE() << "capture state " << KXCaptureManager::Get()->GetState();
            return nullptr;
        }
        return dynamic_cast<CKestrixDoc*>(m_docs->GetDocuments().GetFirst()->GetData());
    }

    kxtest::TempHome m_home;
    std::unique_ptr<wxDocManager> m_docs;
    CKXMainFrame* m_frame = nullptr;
};

TEST_F(CaptureFromMainFrame, ThreeClicksOnOkBecomeThreeSlidesOfANewDocument)
{
    kxtest::ChildProcess target({KXTEST_WINDOW_PATH, "Form target", "100", "100", "300", "200", "form"},
                                {"GTK_A11Y=none"});
    ASSERT_TRUE(target.Started());
    ASSERT_TRUE(kxtest::WaitUntil([] { return kxGrabScreenRect(390, 290, 1, 1).pixels.at(0) & 0xFFFFFF; }, 30s));
    // The program's window background, before any window of ours covers it.
    const std::uint32_t liveBackground = kxGrabScreenRect(390, 290, 1, 1).pixels.at(0) & 0xFFFFFF;

    ASSERT_TRUE(StartCapturing("clicks.lwproj"));

    // The OK button sits at (10, 100) in the window, 80 x 30; clicks far enough apart not to
    // make a double click.
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "150", "215"}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "click", "1"}));
        PumpUntil([] { return false; }, 700ms);
    }
    auto* doc = StopCapturing();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_IDLE);
    CKXProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(doc->IsModified()) << "saved";
    auto* window = dynamic_cast<CKXChildFrame*>(doc->GetProjectFrame());
    ASSERT_NE(window, nullptr) << "a project window";
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(project->GetFilePath(), P(m_home.Path() / "clicks.lwproj"));
    ASSERT_EQ(project->GetSlideCount(), 3);
    int index = 0;
    for (CKXSlide* slide : project->GetSlideList()) {
        SCOPED_TRACE(index++);
        // Without an accessibility bus the button has no name.
        EXPECT_EQ(slide->GetName(), "Left click here");
        EXPECT_EQ(slide->GetGroupTitle(), "Form target");
        EXPECT_NE(slide->FindControlByKind(kxCONTROL_INPUT), nullptr) << "a click area";
        ASSERT_NE(slide->GetBgImage(), nullptr);
        const fs::path file = m_home.Path() / ("bg" + std::to_string(index) + ".png");
        ASSERT_TRUE(project->GetResourcesTable()->SaveItemToFile(slide->GetBgImage(), P(file)));
        EXPECT_EQ(kxtest::ReadBytes(file).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        wxImage image(P(file), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(300, 200));
        // The program's own window at the time: its background in the corner.
        const std::uint32_t pixel =
            (image.GetRed(290, 190) << 16) | (image.GetGreen(290, 190) << 8) | image.GetBlue(290, 190);
        EXPECT_EQ(pixel, liveBackground);
    }
    m_docs->CloseDocuments(true);
    // Saved whole: the file holds the three slides.
    CKXProject check;
    ASSERT_EQ(check.Open(P(m_home.Path() / "clicks.lwproj"), wxString()), 0);
    EXPECT_EQ(check.GetSlideCount(), 3);
    check.Close(false);
}

// The pointer the author moved between the clicks: each slide's cursor path starts with its
// picture, and the exported demonstration shows that picture moving on every slide that has a
// path.
TEST_F(CaptureFromMainFrame, ThePointerOfACaptureMovesInTheExportedDemonstration)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    kxtest::ChildProcess target({KXTEST_WINDOW_PATH, "Pointer target", "100", "100", "300", "200", "form"},
                                {"GTK_A11Y=none"});
    ASSERT_TRUE(target.Started());
    ASSERT_TRUE(kxtest::WaitUntil([] { return kxGrabScreenRect(390, 290, 1, 1).pixels.at(0) & 0xFFFFFF; }, 30s));

    ASSERT_TRUE(StartCapturing("pointer.lwproj"));
    // Before each click on OK the pointer comes over from the other side of the window.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "350", "130"}));
        PumpUntil([] { return false; }, 300ms);
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "250", "170"}));
        PumpUntil([] { return false; }, 300ms);
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "150", "215"}));
        PumpUntil([] { return false; }, 300ms);
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "click", "1"}));
        PumpUntil([] { return false; }, 700ms);
    }
    auto* doc = StopCapturing();
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);

    std::set<int> withPath;
    int index = 0;
    for (CKXSlide* slide : project->GetSlideList()) {
        if (const CKXCursorPath* path = slide->GetCursorPath()) {
            withPath.insert(index);
            EXPECT_NE(path->GetFirstCursor()->GetImage(), nullptr) << "the first stop of slide " << index;
        }
        ++index;
    }
    ASSERT_GE(withPath.size(), 2u) << "the pointer moved on more than one slide";

    KXExportTemplate player;
    ASSERT_TRUE(player.Open(P(fs::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt"))) << player.GetLastError();
    KXAjaxOptions options;
    options.opmodes = 1;
    options.ExportHTML5 = true;
    const fs::path out = m_home.Path() / "lesson";
    kxtest::ExportWaiter waiter;
    CKXAjaxGenerator generator;
    generator.SetEventHandler(&waiter, 1, 2);
    generator.SetTemplate(&player);
    generator.SetOptions(options);
    ASSERT_TRUE(generator.Start(project, P(out)));
    ASSERT_TRUE(PumpUntil([&] { return waiter.done; }, 60s));
    ASSERT_EQ(waiter.failure, "");

    const fs::path played = m_home.Path() / "played.json";
    kxtest::ChildProcess node({"/bin/sh", "-c", "exec /usr/bin/node \"$0\" \"$1\" --cursor > \"$2\" 2>&1",
                               (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5/play-export.mjs").string(),
                               out.string(), played.string()});
    const auto code = node.Wait(300s);
    ASSERT_TRUE(code && *code == 0) << kxtest::ReadBytes(played);
    wxJSONValue result;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(played)), &result), 0);
    EXPECT_EQ(result["errors"].Size(), 0) << kxtest::ReadBytes(played);
    EXPECT_EQ(result["missing"].Size(), 0) << kxtest::ReadBytes(played);
    std::map<int, std::set<std::string>> shown; // the pointer's places on each slide
    for (int i = 0; i < result["cursor"].Size(); ++i) {
        const wxJSONValue& sample = result["cursor"][i];
        shown[sample["slide"].AsInt()].insert((sample["l"].AsString() + "," + sample["t"].AsString()).ToStdString());
    }
    for (int slide : withPath) {
        SCOPED_TRACE(slide);
        EXPECT_GT(shown[slide].size(), 1u) << "the pointer shows and moves";
    }
    player.Close();
    m_docs->CloseDocuments(true);
}

TEST_F(CaptureFromMainFrame, ADiscardedCaptureLeavesNoFileAndAFailedStartNoProject)
{
    kxtest::ScopedCapture capture;
    EXPECT_TRUE(m_frame->StopCapture(false)) << "nothing to stop";

    KXCaptureSettings settings;
    settings.rect = wxRect(0, 0, 320, 240);
    settings.recordaudio = false;
    // A file stands where the project's folder would have to be.
    std::ofstream(m_home.Path() / "blocker") << "x";
    settings.projectPath = P(m_home.Path() / "blocker" / "p.lwproj");
    EXPECT_FALSE(m_frame->StartCapture(settings));
    EXPECT_TRUE(capture.log.Contains("Could not create project file with specified name: " + settings.projectPath));
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_IDLE);

    // Without a path the capture goes to a new temporary file, which a discard removes.
    settings.projectPath.clear();
    ASSERT_TRUE(m_frame->StartCapture(settings));
    const wxString path = KXCaptureManager::Get()->GetSettings().project->GetFilePath();
    EXPECT_TRUE(path.EndsWith(".lwproj")) << path;
    EXPECT_TRUE(wxFileName::FileExists(path));
    EXPECT_FALSE(m_frame->StartCapture(settings));
    EXPECT_TRUE(capture.log.Contains("The capture process is already running"));
    EXPECT_TRUE(m_frame->StopCapture(true));
    EXPECT_EQ(KXCaptureManager::Get()->GetState(), kxCAPSTATE_IDLE);
    EXPECT_FALSE(wxFileName::FileExists(path));
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 0u);
}

} // namespace
