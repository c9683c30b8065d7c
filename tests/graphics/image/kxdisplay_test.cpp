// kxGetAllDisplaysRect on a real X server whose monitor is declared through RandR.
#include "graphics/image/kxdisplay.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/init.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

namespace {

// Replaces the server's own monitor by one that neither starts at the origin nor fills the
// screen, so the answer is the monitors' geometry, not the screen's. (GTK lists only monitors
// with an output, and Xvfb has one output, so a second monitor can't be shown to it.)
// Must run before the toolkit opens the display: it reads the monitors once.
bool DeclareMonitor()
{
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return false;
    int major = 0, minor = 0;
    if (!XRRQueryVersion(display.get(), &major, &minor) || major * 100 + minor < 105)
        return false;
    const Window root = DefaultRootWindow(display.get());
    XRRScreenResources* resources = XRRGetScreenResources(display.get(), root);
    if (!resources || resources->noutput < 1)
        return false;
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display.get(), 1);
    // Claiming the output hides the automatic monitor that covers the whole screen.
    monitor->outputs[0] = resources->outputs[0];
    monitor->name = XInternAtom(display.get(), "PELLORA-TEST", False);
    monitor->x = 40;
    monitor->y = 100;
    monitor->width = 800;
    monitor->height = 600;
    monitor->mwidth = 200;
    monitor->mheight = 150;
    XRRSetMonitor(display.get(), root, monitor);
    XSync(display.get(), False);
    XRRFreeMonitors(monitor);
    XRRFreeScreenResources(resources);
    return true;
}

class ToolkitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_monitors = DeclareMonitor();
        static int argc = 1;
        static char name[] = "test_graphics_display";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        m_started = wxEntryStart(argc, argv);
    }
    void TearDown() override
    {
        if (m_started)
            wxEntryCleanup();
    }
    static bool Monitors() { return m_monitors; }
    static bool Started() { return m_started; }

private:
    static inline bool m_monitors = false;
    static inline bool m_started = false;
};

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace

TEST(KXGetAllDisplaysRect, CoversEveryMonitor)
{
    ASSERT_TRUE(ToolkitEnvironment::Started()) << "the toolkit could not open the display";
    ASSERT_TRUE(ToolkitEnvironment::Monitors()) << "the X server cannot declare RandR monitors";

    ASSERT_EQ(wxDisplay::GetCount(), 1u);
    EXPECT_EQ(kxGetAllDisplaysRect(), wxRect(40, 100, 800, 600));
}
