#include "capture/kxscreenshot.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <gdk/gdk.h>
#include <glib-unix.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "capture/kxcaptureareawnd.h"
#include "capture/kxscreenshotdlg.h"
#include "capture/kxwindowimage.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/x11/kxx11grab.h"

namespace {

constexpr int kFullScreenDelayMs = 500;
constexpr int kPickPollMs = 400;
constexpr int kKeyShotDelayMs = 100;
constexpr int kShotTipWidth = 280;
constexpr int kShotTipMargin = 30;
constexpr std::uint32_t kKeysymEscape = 0xFF1B;
constexpr std::uint32_t kKeysymPrint = 0xFF61;
// Accessibility calls of one timer tick never wait longer than this for an application.
constexpr std::chrono::milliseconds kObjectLookupBudget{300};

bool ScreenshotOption(const char* key, bool fallback)
{
    KXConfig* config = KXConfig::Get();
    CKXConfigsTableMan* table = config ? config->GetConfigTable() : nullptr;
    return table ? table->GetBool(key, fallback) : fallback;
}

wxWindow* ScreenshotMainFrame()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

wxImage ScreenshotGrabRect(const wxRect& rect)
{
    const KXScreenBitmap bitmap = kxGrabScreenRect(rect.x, rect.y, rect.width, rect.height);
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return wxImage();
    wxImage image(bitmap.width, bitmap.height, false);
    unsigned char* rgb = image.GetData();
    for (const std::uint32_t pixel : bitmap.pixels) {
        *rgb++ = static_cast<unsigned char>((pixel >> 16) & 0xFF);
        *rgb++ = static_cast<unsigned char>((pixel >> 8) & 0xFF);
        *rgb++ = static_cast<unsigned char>(pixel & 0xFF);
    }
    return image;
}

wxRect ScreenshotRect(const KXX11Rect& r)
{
    return wxRect(r.x, r.y, r.width, r.height);
}

// The deepest accessible object at a screen point, in the windows of the application that
// shows the X window there.
KXAtspiNode ScreenshotObjectAt(KXX11Desktop& desktop, int x, int y)
{
    if (!kxAtspiAvailable())
        return {};
    const std::uint32_t pid = desktop.ProcessId(desktop.WindowAt(x, y));
    if (!pid)
        return {};
    return kxAtspiDeepestObjectAt(kxAtspiWindowsOfProcess(KXAtspiNode::Desktop(), pid), x, y);
}

// A grabbed key or button as the keyboard and the tip name it: "Shift + Escape".
wxString ScreenshotKeyName(const KXX11GrabTaken& taken)
{
    wxString name;
    if (taken.modifiers & KXX11InputGrab::kControl)
        name += _("Ctrl") + " + ";
    if (taken.modifiers & KXX11InputGrab::kShift)
        name += _("Shift") + " + ";
    if (taken.modifiers & KXX11InputGrab::kAlt)
        name += _("Alt") + " + ";
    if (taken.button)
        return name + _("Left Click");
    return name + (taken.keysym == kKeysymPrint ? _("Print Screen") : _("Escape"));
}

gboolean ScreenshotGrabReady(gint, GIOCondition, gpointer data)
{
    static_cast<KXScreenShot*>(data)->ProcessGrabInput();
    return G_SOURCE_CONTINUE;
}

} // namespace

// Shadows and see-through frames exist only where a compositor draws them; without one a
// window picture never has a shadow and always an opaque body, and the choices say so.
KXScreenShot::KXScreenShot()
    : m_captureShadow(ScreenshotOption("screenshot.capture_shadow", KXLayeredFrame::IsComposited())),
      m_opaqueBackground(ScreenshotOption("screenshot.opaque_background", !KXLayeredFrame::IsComposited())),
      m_trimCorners(ScreenshotOption("screenshot.trim_corners", true)),
      m_showUsageGuide(ScreenshotOption("screenshot.show_usage_guide", true))
{
    m_timer.Bind(wxEVT_TIMER, &KXScreenShot::OnTimer, this);
}

KXScreenShot::~KXScreenShot()
{
    m_timer.Unbind(wxEVT_TIMER, &KXScreenShot::OnTimer, this);
    Reset(true);
    if (m_grabWatch)
        g_source_remove(m_grabWatch);
}

void KXScreenShot::Start(const wxSize& projectSize, bool hasCurrentSlide)
{
    switch (m_kind) {
    case kxSNAPSHOT_FULLSCREEN:
        StartFullScreen();
        break;
    case kxSNAPSHOT_REGION:
        StartRegion(projectSize, hasCurrentSlide);
        break;
    case kxSNAPSHOT_OBJECT:
        StartPicking(true);
        break;
    default:
        StartPicking(false);
        break;
    }
}

bool KXScreenShot::StartFullScreen()
{
    m_kind = kxSNAPSHOT_FULLSCREEN;
    m_shotPending = false;
    m_insertImage = true;
    m_insertSlide = false;
    // Out of the picture; the project view brings the window back when the shot is in.
    if (wxWindow* top = ScreenshotMainFrame())
        top->Hide();
    m_timer.Stop();
    RemoveHooks();
    m_shotPending = true;
    m_timer.StartOnce(kFullScreenDelayMs);
    return true;
}

bool KXScreenShot::StartPicking(bool object)
{
    m_window = 0;
    m_name.clear();
    m_object = KXAtspiNode();
    ForgetLookup();
    if (!InstallHooks())
        return false;
    m_shotPending = false;
    m_kind = object ? kxSNAPSHOT_OBJECT : kxSNAPSHOT_WINDOW;
    if (wxWindow* top = ScreenshotMainFrame())
        top->Hide();
    m_insertSlide = false;
    m_insertImage = true;
    m_timer.Start(kPickPollMs);
    return true;
}

bool KXScreenShot::StartRegion(const wxSize& projectSize, bool hasCurrentSlide)
{
    Reset(false);
    m_kind = kxSNAPSHOT_REGION;
    wxWindow* top = ScreenshotMainFrame();
    m_dialog = new CKXScreenShotDlg(projectSize, top, wxID_ANY, _("Take ScreenShot"), wxDefaultPosition,
                                    wxSize(400, 250), wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxSTAY_ON_TOP);
    m_dialog->ShowUsage(hasCurrentSlide);
    if (top)
        top->Hide();
    m_dialog->ShowBoundary(true);
    m_dialog->Show();
    m_dialog->Raise();
    return true;
}

bool KXScreenShot::InstallHooks()
{
    m_lastError.clear();
    if (m_grab && m_grab->IsGrabbed()) {
        RemoveHooks();
        DestroyMarker();
    }
    if (!m_grab)
        m_grab = std::make_unique<KXX11InputGrab>();
    using G = KXX11InputGrab;
    // Escape and Print with any modifier but Alt (Alt + Print stays the system's), and the
    // left button whenever Ctrl is down. Print is only one of two ways to take the picture:
    // where another program (a window manager's screenshot key) has it, Ctrl + Left Click does.
    const KXX11GrabFailure failure =
        m_grab->Grab({kKeysymEscape}, {0, G::kShift, G::kControl, G::kShift | G::kControl}, 1,
                     {G::kControl, G::kControl | G::kShift, G::kControl | G::kAlt, G::kControl | G::kShift | G::kAlt},
                     {kKeysymPrint});
    m_printTaken = false;
    for (const KXX11GrabTaken& taken : m_grab->TakenElsewhere())
        m_printTaken |= failure == KXX11GrabFailure::None && taken.keysym == kKeysymPrint && taken.modifiers == 0;
    switch (failure) {
    case KXX11GrabFailure::None:
        break;
    case KXX11GrabFailure::NoDisplay:
        m_lastError = _("The screenshot tool cannot reach the display.");
        break;
    case KXX11GrabFailure::KeyTaken:
        m_lastError = wxString::Format(
            _("Another program, often the window manager, uses %s as its own shortcut, so a window or object "
              "cannot be picked. Remove that shortcut in the other program's settings, or close that program, and "
              "try again."),
            m_grab->TakenElsewhere().empty() ? wxString(_("Escape or Ctrl + Left Click"))
                                             : ScreenshotKeyName(m_grab->TakenElsewhere().front()));
        break;
    case KXX11GrabFailure::KeyboardHeld:
    case KXX11GrabFailure::PointerHeld:
        m_lastError = _("Another program holds the keyboard or the mouse (an open menu or a dialog may be waiting). "
                        "Close it and try again.");
        break;
    }
    if (failure != KXX11GrabFailure::None) {
        RemoveHooks();
        DestroyMarker();
        return false;
    }
    if (!m_grabWatch && m_grab->Fd() >= 0)
        m_grabWatch = g_unix_fd_add(m_grab->Fd(), G_IO_IN, &ScreenshotGrabReady, this);
    if (!m_marker && KXLayeredFrame::CanCreate()) {
        m_marker = new KXCaptureAreaWnd(nullptr, wxRect(-200, -200, 100, 100),
                                        kxAREA_SIZE_SETTABLE | kxAREA_POS_SETTABLE | kxAREA_THIN);
        m_marker->Hide();
        if (m_showUsageGuide)
            m_tip = new CKXScreenshotTipFrame(m_marker, wxID_ANY, kShotTipWidth, !m_printTaken);
    }
    return true;
}

void KXScreenShot::RemoveHooks()
{
    if (m_grab)
        m_grab->Ungrab();
}

void KXScreenShot::DestroyMarker()
{
    if (!m_marker)
        return;
    if (m_tip)
        m_tip->Hide();
    m_marker->Hide();
    // The tip is the marker's child and goes with it.
    m_marker->Destroy();
    m_marker = nullptr;
    m_tip = nullptr;
}

void KXScreenShot::ProcessGrabInput()
{
    if (!m_grab)
        return;
    while (const auto event = m_grab->Poll()) {
        // Releases, and presses that arrive after the grabs were given up, are nobody's.
        if (!m_grab->IsGrabbed())
            continue;
        if (event->kind == KXX11GrabEvent::KeyPress && event->code == kKeysymEscape) {
            m_timer.Stop();
            Finish(true);
        } else if (event->kind == KXX11GrabEvent::KeyPress && event->code == kKeysymPrint) {
            ShootAfter(false, kKeyShotDelayMs);
        } else if (event->kind == KXX11GrabEvent::ButtonPress && event->code == 1) {
            m_timer.Stop();
            RemoveHooks();
            m_shotPending = true;
            m_timer.StartOnce(kKeyShotDelayMs);
        }
    }
}

void KXScreenShot::ShootAfter(bool cancel, int delayMs)
{
    m_timer.Stop();
    if (cancel || delayMs <= 0) {
        Finish(cancel);
        return;
    }
    RemoveHooks();
    m_shotPending = true;
    m_timer.StartOnce(delayMs);
}

void KXScreenShot::OnTimer(wxTimerEvent&)
{
    if (m_shotPending) {
        Finish(false);
        return;
    }
    // Events xcb read into its queue during a reply never wake the watch.
    ProcessGrabInput();
    if (m_kind != kxSNAPSHOT_WINDOW && m_kind != kxSNAPSHOT_OBJECT)
        return;
    if (!m_timer.IsRunning() || m_shotPending)
        return;
    const wxPoint cursor = wxGetMousePosition();
    bool moved = false;
    bool first = false;
    if (m_kind == kxSNAPSHOT_WINDOW)
        TrackWindow(cursor, moved, first);
    else
        TrackObject(cursor, moved, first);
    if (moved && m_showUsageGuide && m_tip && m_marker)
        PlaceTip(cursor, first);
    if (first && m_marker) {
        m_marker->Show();
        m_marker->Raise();
        if (m_showUsageGuide && m_tip)
            m_tip->Show();
    }
}

void KXScreenShot::TrackWindow(const wxPoint& cursor, bool& moved, bool& first)
{
    KXX11Desktop desktop;
    if (!desktop.IsOk())
        return;
    KXWindowHandle window = desktop.WindowAt(cursor.x, cursor.y);
    if (!window)
        window = desktop.ForegroundWindow();
    if (!window)
        return;
    // The marker and the tip are ours: pointing at them keeps the previous target.
    if (desktop.ProcessId(window) == static_cast<std::uint32_t>(::getpid()))
        return;
    const wxRect bounds = GetWindowBounds(window);
    if (bounds.IsEmpty())
        return;
    if (m_marker) {
        m_marker->SetAreaRect(bounds);
        moved = true;
        first = m_window == 0;
    }
    m_window = window;
}

void KXScreenShot::TrackObject(const wxPoint& cursor, bool& moved, bool& first)
{
    KXX11Desktop desktop;
    if (!desktop.IsOk())
        return;
    std::uint32_t pid = 0;
    const KXWindowHandle window = desktop.WindowAt(cursor.x, cursor.y, &pid);
    if (window && pid == static_cast<std::uint32_t>(::getpid()))
        return;
    std::optional<KXAtspiRect> shown;
    if (KXX11Rect placed; window && desktop.WindowRect(window, placed))
        shown = KXAtspiRect{placed.x, placed.y, placed.width, placed.height};
    KXAtspiNode object;
    {
        const KXAtspiBudget budget(kObjectLookupBudget);
        object = LookUpObject(window, pid, shown, cursor);
    }
    if (!object)
        return;
    // Where the object reached lies is asked in time of its own: a lookup that took all of its
    // time would otherwise never be shown.
    const KXAtspiBudget budget(kObjectLookupBudget);
    const auto rect = object.Extents();
    // Not asked in time: the next poll asks again.
    if (!rect && KXAtspiBudget::Expired())
        return;
    if (!rect || rect->width <= 0 || rect->height <= 0 || !rect->Contains(cursor.x, cursor.y)) {
        // Gone meanwhile: the next poll starts again.
        ForgetLookup();
        return;
    }
    if (m_marker) {
        m_marker->SetAreaRect(wxRect(rect->x, rect->y, rect->width, rect->height));
        moved = true;
        first = !m_object;
    }
    m_window = window;
    m_object = std::move(object);
}

KXAtspiNode KXScreenShot::LookUpObject(KXWindowHandle window, std::uint32_t pid,
                                       const std::optional<KXAtspiRect>& shown, const wxPoint& cursor)
{
    if (!kxAtspiAvailable() || !pid) {
        ForgetLookup();
        return {};
    }
    // A program that answers late (a busy machine, a busy program) takes more than one poll to
    // tell the object under the pointer: each poll goes on from where the last one stopped,
    // framing what it reached, rather than start again and never get there.
    if (window != m_lookup.window || pid != m_lookup.pid || m_lookup.windows.empty()) {
        ForgetLookup();
        m_lookup.window = window;
        m_lookup.pid = pid;
        m_lookup.windows = kxAtspiWindowsOfProcess(KXAtspiNode::Desktop(), pid);
        if (KXAtspiBudget::Expired()) {
            // The list may lack the window sought: asked again in full at the next poll.
            m_lookup.windows.clear();
            return {};
        }
    }
    if (cursor != m_lookup.at) {
        m_lookup.at = cursor;
        m_lookup.reached = KXAtspiNode();
    }
    if (!m_lookup.reached && shown) {
        // The program's window that is the one under the pointer, known by where it lies: a
        // dialog over its parent, which may still be the active one.
        for (const KXAtspiNode& candidate : m_lookup.windows)
            if (const auto r = candidate.Extents();
                r && r->x == shown->x && r->y == shown->y && r->width == shown->width && r->height == shown->height) {
                m_lookup.reached = candidate;
                break;
            }
        if (!m_lookup.reached && KXAtspiBudget::Expired())
            return {};
    }
    m_lookup.reached = m_lookup.reached ? kxAtspiDeepestBelow(m_lookup.reached, cursor.x, cursor.y)
                                        : kxAtspiDeepestObjectAt(m_lookup.windows, cursor.x, cursor.y, shown);
    if (!m_lookup.reached)
        m_lookup.windows.clear();
    return m_lookup.reached;
}

void KXScreenShot::ForgetLookup()
{
    m_lookup = ObjectLookup();
}

void KXScreenShot::PlaceTip(const wxPoint& cursor, bool first)
{
    const wxRect area = m_marker->GetAreaRect();
    wxRect tip = m_tip->GetRect();
    tip.Inflate(kShotTipMargin);
    if (!first && !tip.Contains(cursor) && !tip.Intersects(area))
        return;
    int index = wxDisplay::GetFromWindow(m_marker);
    if (index < 0)
        index = 0;
    if (static_cast<unsigned>(index) >= wxDisplay::GetCount())
        return;
    const wxRect work = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const int dw = work.width - tip.width;
    const int dh = work.height - tip.height;
    const wxPoint candidates[] = {{work.x + dw, work.y + dh}, {work.x, work.y}, {work.x, work.y + dh},
                                  {work.x + dw, work.y}};
    wxPoint place = work.GetTopLeft();
    for (const wxPoint& candidate : candidates) {
        const wxRect there(candidate, tip.GetSize());
        if (there.Contains(cursor))
            continue;
        place = candidate;
        if (!there.Intersects(area))
            break;
    }
    m_tip->Move(place.x + kShotTipMargin, place.y + kShotTipMargin);
}

void KXScreenShot::Finish(bool cancel)
{
    if (cancel)
        m_image = wxImage();
    else
        Grab();
    Reset(false);
    if (wxWindow* top = ScreenshotMainFrame())
        top->GetEventHandler()->AddPendingEvent(wxCommandEvent(wxEVT_BUTTON, kxID_SNAPSHOT_FINISHED));
}

void KXScreenShot::FinishWith(const wxImage& image, const wxString& name)
{
    Reset(true);
    m_image = image;
    m_name = name;
    if (wxWindow* top = ScreenshotMainFrame())
        top->GetEventHandler()->AddPendingEvent(wxCommandEvent(wxEVT_BUTTON, kxID_SNAPSHOT_FINISHED));
}

void KXScreenShot::Grab()
{
    m_image = wxImage();
    wxRect rect;
    const wxPoint cursor = wxGetMousePosition();
    switch (m_kind) {
    case kxSNAPSHOT_FULLSCREEN: {
        m_window = 0;
        m_name.clear();
        int display = wxDisplay::GetFromPoint(cursor);
        if (display < 0)
            if (wxWindow* top = ScreenshotMainFrame())
                display = wxDisplay::GetFromWindow(top);
        if (display < 0)
            display = 0;
        if (static_cast<unsigned>(display) < wxDisplay::GetCount())
            rect = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
        break;
    }
    case kxSNAPSHOT_REGION:
        if (m_dialog)
            m_dialog->GetResult(m_window, m_name, rect, m_insertImage, m_insertSlide);
        break;
    case kxSNAPSHOT_OBJECT:
        if (m_object && m_marker) {
            rect = m_marker->GetAreaRect();
            // Only an object that fills its window gives a window picture.
            if (m_window && ScreenshotRect(kxGetWindowRect(m_window, true)) != rect) {
                m_window = 0;
                m_name.clear();
            }
        } else {
            m_window = 0;
            m_name.clear();
        }
        break;
    default:
        break;
    }
    if (m_tip)
        m_tip->Hide();
    if (m_marker)
        m_marker->Hide();
    // The marker leaves the screen before the grab.
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
    if (m_window) {
        if (m_kind == kxSNAPSHOT_OBJECT) {
            m_name = GetAccessibleName(cursor.x, cursor.y);
        } else {
            KXX11Desktop desktop;
            m_name = wxString::FromUTF8(desktop.Title(m_window));
            m_name.Trim(true);
        }
        m_image = kxCaptureWindowImage(m_window, m_trimCorners, m_opaqueBackground, m_captureShadow);
    } else if (!rect.IsEmpty()) {
        m_name = _("Screenshot");
        m_image = ScreenshotGrabRect(rect);
    }
}

void KXScreenShot::Reset(bool clearResult)
{
    m_timer.Stop();
    m_shotPending = false;
    RemoveHooks();
    DestroyMarker();
    if (clearResult) {
        m_window = 0;
        m_name.clear();
        m_image = wxImage();
    }
    m_object = KXAtspiNode();
    ForgetLookup();
    if (m_dialog) {
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}

wxRect KXScreenShot::GetWindowBounds(KXWindowHandle window)
{
    return ScreenshotRect(kxGetWindowRect(window, true));
}

wxString KXScreenShot::GetAccessibleName(int x, int y)
{
    KXX11Desktop desktop;
    const KXAtspiBudget budget(kObjectLookupBudget);
    const KXAtspiNode object = desktop.IsOk() ? ScreenshotObjectAt(desktop, x, y) : KXAtspiNode();
    if (object) {
        if (const auto name = object.Name(); name && !name->empty())
            return wxString::FromUTF8(*name);
    }
    // The method goes into the record, not into the text, which readers of the log know.
    if (wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT))
        wxLogger(wxLOG_Message, __FILE__, __LINE__, "KXScreenShot::GetAccessibleName", wxLOG_COMPONENT)
            .Log("GetAccessibleName failed: HRESULT: 0x%08x. Text: %s", 0x80004005u, wxString());
    return wxString();
}
