/*
 * Lists, changes and restores the mode of one RandR output over a private server connection. Open
 * picks the output, or falls back to the bare screen, which is marked by an output id of 0 and can
 * be read but not switched. Every later operation asks the server afresh for resources, output and
 * CRTC, so no earlier snapshot is relied on. SetMode notes the mode in use in a process-wide table
 * before it hands over to Apply, and RestoreDefault applies that note and then removes it.
 */
#include "platform/x11/kxx11display.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

struct DisplayCloser
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};
// Xrandr has a free function for each kind of reply; these deleters let every early return below
// release what it holds.
struct ResourcesFree
{
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputFree
{
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct CrtcFree
{
    void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};

// Pixel clock divided by the pixels of a whole frame, blanking included: 148,500,000 / (2200 x
// 1125) is 60 Hz. A mode without totals reports 0 instead of dividing by zero.
double RefreshOf(const XRRModeInfo& mode)
{
    if (mode.hTotal == 0 || mode.vTotal == 0)
        return 0;
    return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
}

// The result points into res and is valid only as long as res lives.
const XRRModeInfo* FindModeInfo(const XRRScreenResources* res, RRMode id)
{
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id)
            return &res->modes[i];
    return nullptr;
}

// The modes displays had before this process first changed them, by output name.
std::mutex g_defaultsMutex;
// Shared by all objects of the process and read or changed only under the mutex above. Being keyed
// by output name, an entry outlives the object that made it, so another object on the same output
// can restore the mode.
std::map<std::string, RRMode> g_defaults;

} // namespace

struct KXX11DisplayModes::Impl
{
    std::unique_ptr<Display, DisplayCloser> display;
    Window root = 0;
    // 0 stands for the plain screen, whose mode cannot be set.
    RROutput output = 0;
    std::string name;

    // Returns what the server knows already, without probing the monitors again, which can be
    // slow. The result may be null.
    std::unique_ptr<XRRScreenResources, ResourcesFree> Resources() const
    {
        return std::unique_ptr<XRRScreenResources, ResourcesFree>(XRRGetScreenResourcesCurrent(display.get(), root));
    }

    // Switches the output's CRTC to the mode and returns true only when the server reports
    // success. Both SetMode and RestoreDefault end here; neither holds the table's mutex while it
    // runs.
    bool Apply(RRMode mode)
    {
        auto res = Resources();
        if (!res)
            return false;
        std::unique_ptr<XRROutputInfo, OutputFree> out(XRRGetOutputInfo(display.get(), res.get(), output));
        if (!out || !out->crtc)
            return false;
        std::unique_ptr<XRRCrtcInfo, CrtcFree> crtc(XRRGetCrtcInfo(display.get(), res.get(), out->crtc));
        const XRRModeInfo* info = FindModeInfo(res.get(), mode);
        if (!crtc || !info)
            return false;
        // Already showing this mode: success without a request that could make the monitor
        // flicker.
        if (crtc->mode == mode)
            return true;
        // The resources list the modes of all outputs, so being found there is not enough. A
        // remembered default may also have gone from the output's list since it was noted.
        bool offered = false;
        for (int i = 0; i < out->nmode; ++i)
            offered = offered || out->modes[i] == mode;
        if (!offered)
            return false;
        // The screen must hold the new picture; sizes out of the server's range would raise
        // an error instead of a result, so they are refused here.
        int minW = 0, minH = 0, maxW = 0, maxH = 0;
        if (!XRRGetScreenSizeRange(display.get(), root, &minW, &minH, &maxW, &maxH))
            return false;
        // The screen has to reach the far edge of the picture: a CRTC at x 1920 with a mode 1280
        // wide needs a width of 3200.
        const int width = static_cast<int>(crtc->x + info->width);
        const int height = static_cast<int>(crtc->y + info->height);
        if (width > maxW || height > maxH)
            return false;
        // Keeps other clients from acting between the resize and the mode change, which belong
        // together.
        XGrabServer(display.get());
        const int screen = DefaultScreen(display.get());
        const int screenW = DisplayWidth(display.get(), screen);
        const int screenH = DisplayHeight(display.get(), screen);
        // The server refuses a CRTC that reaches beyond the screen, so the screen grows first.
        // Each side takes the larger value and none shrinks: a 1280 by 1024 screen that needs 1920
        // by 1000 becomes 1920 by 1024.
        if (width > screenW || height > screenH)
            XRRSetScreenSize(display.get(), root, std::max(width, screenW), std::max(height, screenH),
                             DisplayWidthMM(display.get(), screen), DisplayHeightMM(display.get(), screen));
        // Position, rotation and outputs are handed back as they were read, so the mode alone
        // changes.
        const Status status = XRRSetCrtcConfig(display.get(), res.get(), out->crtc, CurrentTime, crtc->x, crtc->y,
                                               mode, crtc->rotation, crtc->outputs, crtc->noutput);
        XUngrabServer(display.get());
        // Xlib buffers the ungrab; without this sync other clients could stay locked out until the
        // next request is sent.
        XSync(display.get(), False);
        return status == RRSetConfigSuccess;
    }
};

KXX11DisplayModes::KXX11DisplayModes(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
KXX11DisplayModes::~KXX11DisplayModes() = default;

std::unique_ptr<KXX11DisplayModes> KXX11DisplayModes::Open(unsigned index)
{
    auto impl = std::make_unique<Impl>();
    impl->display.reset(XOpenDisplay(nullptr));
    if (!impl->display)
        return nullptr;
    impl->root = DefaultRootWindow(impl->display.get());
    // The first display is the screen itself, even where its mode cannot change.
    auto fixed = [&]() -> std::unique_ptr<KXX11DisplayModes> {
        // Moves impl away, so it can succeed only once; every call to it is therefore a return.
        // The constructor is private, which rules out make_unique.
        if (index != 0)
            return nullptr;
        return std::unique_ptr<KXX11DisplayModes>(new KXX11DisplayModes(std::move(impl)));
    };
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Outputs and CRTCs came with RandR 1.2: 1.1 takes the fallback, 1.2 and 2.0 go on.
    if (!XRRQueryExtension(impl->display.get(), &eventBase, &errorBase)
        || !XRRQueryVersion(impl->display.get(), &major, &minor) || major < 1 || (major == 1 && minor < 2))
        return fixed();
    auto res = impl->Resources();
    if (!res)
        return fixed();
    unsigned seen = 0;
    for (int i = 0; i < res->noutput; ++i) {
        std::unique_ptr<XRROutputInfo, OutputFree> out(
            XRRGetOutputInfo(impl->display.get(), res.get(), res->outputs[i]));
        if (!out || out->connection != RR_Connected || !out->crtc)
            continue;
        // Only connected outputs with a CRTC are counted. With outputs connected, disconnected,
        // connected, index 1 skips the first, passes over the second uncounted and picks the
        // third.
        if (seen++ != index)
            continue;
        impl->output = res->outputs[i];
        // This name is the key under which the default mode is remembered.
        impl->name.assign(out->name, static_cast<std::size_t>(out->nameLen));
        return std::unique_ptr<KXX11DisplayModes>(new KXX11DisplayModes(std::move(impl)));
    }
    return fixed();
}

// When the server gives no answer, or the output has lost its CRTC, the result is all zeros. On
// the plain screen the refresh rate stays 0, as nothing here tells it.
KXX11DisplayMode KXX11DisplayModes::Current() const
{
    KXX11DisplayMode mode;
    Display* display = m_impl->display.get();
    if (!m_impl->output) {
        mode.width = DisplayWidth(display, DefaultScreen(display));
        mode.height = DisplayHeight(display, DefaultScreen(display));
        mode.bitsPerPixel = DefaultDepth(display, DefaultScreen(display));
        return mode;
    }
    auto res = m_impl->Resources();
    if (!res)
        return mode;
    std::unique_ptr<XRROutputInfo, OutputFree> out(XRRGetOutputInfo(m_impl->display.get(), res.get(), m_impl->output));
    if (!out || !out->crtc)
        return mode;
    std::unique_ptr<XRRCrtcInfo, CrtcFree> crtc(XRRGetCrtcInfo(m_impl->display.get(), res.get(), out->crtc));
    const XRRModeInfo* info = crtc ? FindModeInfo(res.get(), crtc->mode) : nullptr;
    if (!info)
        return mode;
    mode.width = static_cast<int>(info->width);
    mode.height = static_cast<int>(info->height);
    mode.bitsPerPixel = DefaultDepth(m_impl->display.get(), DefaultScreen(m_impl->display.get()));
    // Whole hertz are reported, so 59.94 becomes 60; SetMode allows for that rounding.
    mode.refreshRate = static_cast<int>(std::lround(RefreshOf(*info)));
    return mode;
}

std::vector<KXX11DisplayMode> KXX11DisplayModes::Modes() const
{
    std::vector<KXX11DisplayMode> modes;
    Display* display = m_impl->display.get();
    const int depth = DefaultDepth(display, DefaultScreen(display));
    auto res = m_impl->output ? m_impl->Resources() : nullptr;
    // Stays null without an output or resources, and the loop below then does not run.
    std::unique_ptr<XRROutputInfo, OutputFree> out(res ? XRRGetOutputInfo(display, res.get(), m_impl->output)
                                                       : nullptr);
    for (int i = 0; out && i < out->nmode; ++i) {
        const XRRModeInfo* info = FindModeInfo(res.get(), out->modes[i]);
        if (!info)
            continue;
        const KXX11DisplayMode mode{static_cast<int>(info->width), static_cast<int>(info->height), depth,
                                    static_cast<int>(std::lround(RefreshOf(*info)))};
        // Compared after rounding, so two modes of one size at 59.94 and 60.00 Hz appear as a
        // single entry, in the place of the first.
        const bool repeated = std::any_of(modes.begin(), modes.end(), [&](const KXX11DisplayMode& m) {
            return m.width == mode.width && m.height == mode.height && m.bitsPerPixel == mode.bitsPerPixel &&
                   m.refreshRate == mode.refreshRate;
        });
        if (!repeated)
            modes.push_back(mode);
    }
    // Callers can count on at least one entry, for the plain screen and after a failed query too.
    if (modes.empty())
        modes.push_back(Current());
    return modes;
}

bool KXX11DisplayModes::SetMode(const KXX11DisplayMode& wanted)
{
    Display* display = m_impl->display.get();
    if (!m_impl->output)
        return false;
    const int depth = DefaultDepth(display, DefaultScreen(display));
    // 24 and 32 bits are one picture on X: the extra byte is padding.
    if (wanted.bitsPerPixel != 0 && wanted.bitsPerPixel != depth && !(wanted.bitsPerPixel == 32 && depth == 24))
        return false;
    auto res = m_impl->Resources();
    if (!res)
        return false;
    std::unique_ptr<XRROutputInfo, OutputFree> out(XRRGetOutputInfo(display, res.get(), m_impl->output));
    if (!out || !out->crtc)
        return false;
    std::unique_ptr<XRRCrtcInfo, CrtcFree> crtc(XRRGetCrtcInfo(display, res.get(), out->crtc));
    if (!crtc)
        return false;
    RRMode chosen = 0;
    // The first match in the output's own order wins, so with a refresh rate of 0 the first mode
    // of the right size is taken.
    for (int i = 0; i < out->nmode && !chosen; ++i) {
        const XRRModeInfo* info = FindModeInfo(res.get(), out->modes[i]);
        if (!info || static_cast<int>(info->width) != wanted.width || static_cast<int>(info->height) != wanted.height)
            continue;
        // Asking for 60 accepts 59.94, which is 0.06 away, and refuses 50.
        if (wanted.refreshRate != 0 && std::abs(RefreshOf(*info) - wanted.refreshRate) > 1.0)
            continue;
        chosen = info->id;
    }
    if (!chosen)
        return false;
    {
        std::lock_guard lock(g_defaultsMutex);
        // try_emplace keeps an existing entry, so after two changes in a row the default is still
        // the mode before the first. If Apply then fails, the entry does no harm: restoring finds
        // that mode in use and succeeds at once.
        g_defaults.try_emplace(m_impl->name, crtc->mode);
    }
    return m_impl->Apply(chosen);
}

bool KXX11DisplayModes::RestoreDefault()
{
    RRMode mode = 0;
    {
        std::lock_guard lock(g_defaultsMutex);
        const auto it = g_defaults.find(m_impl->name);
        if (it == g_defaults.end())
            return true;
        mode = it->second;
    }
    // The entry is removed only after success, so a failed restore can be tried again. The lock is
    // not held here, as Apply waits for the server.
    if (!m_impl->Apply(mode))
        return false;
    std::lock_guard lock(g_defaultsMutex);
    g_defaults.erase(m_impl->name);
    return true;
}
