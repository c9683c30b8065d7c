#include "capture/kxscreenshot.h"

#include <cstdint>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/x11/kxx11windows.h"

namespace {

constexpr int kFullScreenDelayMs = 500;

bool ScreenshotOption(const char* key, bool fallback)
{
    KXConfig* config = KXConfig::Get();
    CKXConfigsTableMan* table = config ? config->GetConfigTable() : nullptr;
    return table ? table->GetBool(key, fallback) : fallback;
}

// The root rectangle as an image; invalid when the server cannot be read.
wxImage GrabScreenArea(wxRect area)
{
    KXX11Desktop desktop;
    if (!desktop.IsOk())
        return wxImage();
    const wxRect screen(0, 0, desktop.ScreenWidth(), desktop.ScreenHeight());
    area = area.IsEmpty() ? screen : area.Intersect(screen);
    if (area.IsEmpty())
        return wxImage();
    std::vector<std::uint32_t> pixels;
    if (!desktop.Grab(area.x, area.y, area.width, area.height, pixels) ||
        pixels.size() < std::size_t(area.width) * std::size_t(area.height))
        return wxImage();
    wxImage image(area.width, area.height, false);
    unsigned char* rgb = image.GetData();
    for (const std::uint32_t pixel : pixels) {
        if (rgb == image.GetData() + std::size_t(area.width) * area.height * 3)
            break;
        *rgb++ = (pixel >> 16) & 0xFF;
        *rgb++ = (pixel >> 8) & 0xFF;
        *rgb++ = pixel & 0xFF;
    }
    return image;
}

} // namespace

KXScreenShot::KXScreenShot()
    : m_insertImage(ScreenshotOption("screenshot.insertimage", true)),
      m_insertSlide(ScreenshotOption("screenshot.insertslide", false)),
      m_captureShadow(ScreenshotOption("screenshot.capture_shadow", true)),
      m_trimCorners(ScreenshotOption("screenshot.trim_corners", true)),
      m_opaqueBackground(ScreenshotOption("screenshot.opaque_background", false)),
      m_showUsageGuide(ScreenshotOption("screenshot.show_usage_guide", true))
{
    m_delay.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Finish(false); });
}

void KXScreenShot::CaptureFullScreen()
{
    Stop(true);
    m_mode = kxSNAPSHOT_FULLSCREEN;
    m_insertImage = true;
    m_insertSlide = false;
    m_area = wxRect();
    // Out of the picture; the project view brings the window back when the shot is in.
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        top->Hide();
    m_delay.StartOnce(kFullScreenDelayMs);
}

void KXScreenShot::CaptureRegion(const wxSize&, bool)
{
    Stop(true);
    m_mode = kxSNAPSHOT_REGION;
    ReportModeNotAvailable();
}

void KXScreenShot::PickWindow(bool object)
{
    Stop(true);
    m_mode = object ? kxSNAPSHOT_OBJECT : kxSNAPSHOT_WINDOW;
    ReportModeNotAvailable();
}

void KXScreenShot::RepeatLastMode(const wxSize& projectSize, bool hasCurrentSlide)
{
    switch (m_mode) {
    case kxSNAPSHOT_FULLSCREEN:
        CaptureFullScreen();
        break;
    case kxSNAPSHOT_REGION:
        CaptureRegion(projectSize, hasCurrentSlide);
        break;
    case kxSNAPSHOT_OBJECT:
        PickWindow(true);
        break;
    default:
        PickWindow(false);
        break;
    }
}

void KXScreenShot::ReportModeNotAvailable()
{
    wxMessageBox(_("Picking a window, an object or a region for a screenshot is not available yet in this "
                   "version; the full-screen shot is."),
                 kxPRODUCT_NAME, wxOK | wxICON_INFORMATION);
}

void KXScreenShot::Finish(bool cancelled)
{
    m_image = cancelled ? wxImage() : GrabScreenArea(m_area);
    Stop(false);
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top)
        return;
    auto* event = new wxCommandEvent(wxEVT_BUTTON, kxID_SNAPSHOT_FINISHED);
    wxQueueEvent(top->GetEventHandler(), event);
}

void KXScreenShot::Stop(bool reset)
{
    m_delay.Stop();
    if (!reset)
        return;
    m_windowTitle.clear();
    m_image = wxImage();
    m_area = wxRect();
}
