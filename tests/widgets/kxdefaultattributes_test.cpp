// Windows that ask the theme for their default font and colours once: what they answer is what
// an uncached window of the same kind says, before and after the theme changes while they are
// open.
#include "widgets/kxdefaultattributes.h"

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/statusbr.h>

#include <gtk/gtk.h>

#include "widgets/kxstatusbar.h"

namespace {

struct CachedKind
{
    const char* name;
    // The cached window and an uncached one of the same toolkit class, both on frame.
    std::function<std::pair<wxWindow*, wxWindow*>(wxFrame* frame)> make;
};

const CachedKind kCachedKinds[] = {
    {"toolbar",
     [](wxFrame* frame) {
         return std::pair<wxWindow*, wxWindow*>(
             new KXThemeCachedWindow<wxAuiToolBar>(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                   wxAUI_TB_HORZ_LAYOUT),
             new wxAuiToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT));
     }},
    {"property grid (made in two steps)",
     [](wxFrame* frame) {
         auto* grid = new KXThemeCachedWindow<wxPropertyGrid>();
         // Sized: a grid squeezed below its scroll bar's size is a toolkit fault.
         grid->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 150));
         return std::pair<wxWindow*, wxWindow*>(grid,
                                                new wxPropertyGrid(frame, wxID_ANY, wxPoint(0, 150), wxSize(300, 150)));
     }},
    {"status bar",
     [](wxFrame* frame) {
         return std::pair<wxWindow*, wxWindow*>(new CKXStatusBar(frame, wxID_ANY, 0, "ours"),
                                                new wxStatusBar(frame, wxID_ANY, 0, "plain"));
     }},
};

void SetTheme(const char* name)
{
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", name, nullptr);
}

TEST(ThemeCachedWindows, AnswerAsAnUncachedWindowBeforeAndAfterTheThemeChanges)
{
    gchar* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &theme, nullptr);
    for (const CachedKind& kind : kCachedKinds) {
        SCOPED_TRACE(kind.name);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Theme", wxDefaultPosition, wxSize(400, 400));
        const auto [ours, plain] = kind.make(frame);
        frame->Show();
        const auto same = [&, ours = ours, plain = plain](const char* when) {
            const wxVisualAttributes mine = ours->GetDefaultAttributes(), theirs = plain->GetDefaultAttributes();
            EXPECT_EQ(mine.colBg, theirs.colBg) << when;
            EXPECT_EQ(mine.colFg, theirs.colFg) << when;
            EXPECT_EQ(mine.font, theirs.font) << when;
            return std::pair(mine.colFg, mine.colBg);
        };
        const auto before = same("first asked");
        EXPECT_EQ(same("asked again"), before);
        SetTheme("HighContrastInverse");
        EXPECT_NE(same("after the theme changed"), before) << "the new theme has other colours";
        SetTheme(theme);
        EXPECT_EQ(same("after the theme came back"), before);
        frame->Destroy();
    }
    g_free(theme);
}

} // namespace
