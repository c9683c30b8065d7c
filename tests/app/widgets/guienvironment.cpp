// The GUI toolkit started once for the widget tests, on the private X server.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace {

class ToolkitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_app_widgets";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxTheApp->SetAppName("Pellora");
        m_started = true;
    }
    void TearDown() override
    {
        if (m_started)
            wxEntryCleanup();
    }

private:
    bool m_started = false;
};

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace
