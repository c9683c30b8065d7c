// The export dialog under a window manager, as the program's first window: the toolkit sizes it
// before the manager has told the size of its frame, and every page must still get the room
// its controls need once the frame is known.
#include <chrono>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "core/kxconfig.h"
#include "export/html5/dialogs/kxajaxgeneratordlg.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxwavecache.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

const auto* const kWmEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// The spin controls under window that GTK got narrower than their least width, described.
std::string SqueezedSpins(wxWindow* window)
{
    std::string squeezed;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window); spin && spin->IsShownOnScreen()) {
        int least = 0, natural = 0;
        gtk_widget_get_preferred_width(GTK_WIDGET(spin->GetHandle()), &least, &natural);
        if (gtk_widget_get_allocated_width(GTK_WIDGET(spin->GetHandle())) < least)
            squeezed += spin->GetName().utf8_string() + " " +
                        std::to_string(gtk_widget_get_allocated_width(GTK_WIDGET(spin->GetHandle()))) + " of " +
                        std::to_string(least) + "; ";
    }
    for (wxWindow* child : window->GetChildren())
        squeezed += SqueezedSpins(child);
    return squeezed;
}

TEST(ExportDialogUnderAWindowManager, EveryPageGetsTheRoomItsControlsNeed)
{
    kxtest::TempHome home;
    kxtest::TempDir dir;
    const std::unique_ptr<kxtest::ChildProcess> manager = kxtest::StartWindowManager();
    ASSERT_TRUE(manager) << "openbox did not start";
    ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8((dir.Path() / "course.lwproj").string()), false, "Course", wxString()),
              0);
    project.AddSlide(new CKXSlide());
    {
        CKXAjaxGeneratorDlg dlg(&project, true, false, nullptr, wxID_ANY, "Export To HTML5");
        dlg.Show();
        // The manager frames the window a while after it maps; the toolkit then fits it again.
        const auto settled = kxtest::UiScript::SettledRect([&] { return dlg.IsShownOnScreen() ? dlg.GetScreenRect() : wxRect(); }, 10);
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            wxMilliSleep(50);
            return settled();
        }, std::chrono::seconds(60))) << "the dialog never settled";

        wxNotebook* book = dlg.GetNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            SCOPED_TRACE(book->GetPageText(i).utf8_string());
            book->SetSelection(i);
            ASSERT_TRUE(kxtest::PumpUntil([&] { return page->IsShownOnScreen(); }));
            const wxSize need = page->GetSizer()->GetMinSize();
            const wxSize have = page->GetClientSize();
            EXPECT_TRUE(need.x <= have.x && need.y <= have.y)
                << "needs " << need.x << "x" << need.y << ", has " << have.x << "x" << have.y;
            EXPECT_EQ(SqueezedSpins(page), "");
        }
        dlg.Hide();
    }
    project.Close(false);
    // Exports and their dialog touch the wave cache, whose thread must end before exit.
    KXSingleton<KXWaveCache>::DestroyInstance();
    KXSingleton<KXConfig>::DestroyInstance();
}

} // namespace
