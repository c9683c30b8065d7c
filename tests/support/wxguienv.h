// The GUI toolkit started once per test program, on the test's own X server, as the program
// starts it: a wxApp named "Pellora" with every image handler; on request the graphics layer,
// and log messages on stderr (a message box would wait for a click nobody makes).
#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "graphics/context/contextbase.h"

namespace kxtest {

struct GuiOptions
{
    bool graphics = false;
    bool logToStderr = false;
};

class WxGuiEnvironment : public ::testing::Environment
{
public:
    explicit WxGuiEnvironment(GuiOptions options = {}) : m_options(options) {}

    void SetUp() override
    {
        static char name[] = "pellora-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        m_started = true;
        wxTheApp->SetAppName("Pellora");
        wxInitAllImageHandlers();
        if (m_options.logToStderr)
            delete wxLog::SetActiveTarget(new wxLogStderr);
        if (m_options.graphics) {
            ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
            m_graphics = true;
        }
    }
    void TearDown() override
    {
        if (m_graphics)
            CKXGraphicsContext::ShutdownKXGraphics();
        if (m_started)
            wxEntryCleanup();
    }

private:
    GuiOptions m_options;
    bool m_started = false;
    bool m_graphics = false;
};

} // namespace kxtest
