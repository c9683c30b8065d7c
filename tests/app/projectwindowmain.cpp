// The toolkit started once for the project window tests, as the program starts it.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "graphics/context/contextbase.h"

namespace {

class GuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        static char name[] = "test_app_project_window";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxTheApp->SetAppName("Pellora");
        wxInitAllImageHandlers();
        ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    }
    void TearDown() override
    {
        CKXGraphicsContext::ShutdownKXGraphics();
        wxEntryCleanup();
    }
};

const auto* const kEnv = testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
