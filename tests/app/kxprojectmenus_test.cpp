// The project window's menus built alone, as the shortcut options and the default profile
// build them: their structure, ids, kinds and the submenus left for others to fill.
#include <memory>
#include <vector>

#include <wx/menu.h>

#include "app/kxprojectmenus.h"
#include "app/kxui.h"
#include "core/kxconfig.h"
#include "platform/keybinder/keybinder.h"
#include "tests/support/testsupport.h"

namespace {

class ProjectMenus : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXConfig::Get()->InitConfigurations()); }
    void TearDown() override
    {
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Ids of the menu's items in order, 0 for a separator and -1 for a framework id.
    static std::vector<int> Ids(const wxMenu* menu)
    {
        std::vector<int> ids;
        for (const wxMenuItem* item : menu->GetMenuItems())
            ids.push_back(item->IsSeparator() ? 0 : item->GetId() < 0 ? -1 : item->GetId());
        return ids;
    }

    kxtest::TempHome m_home;
};

TEST_F(ProjectMenus, BarHoldsTheNineMenusWithTheirEntries)
{
    wxMenu* recent = nullptr;
    wxMenu* language = nullptr;
    std::unique_ptr<wxMenuBar> bar(kxCreateProjectMenuBar(&recent, &language));
    ASSERT_EQ(bar->GetMenuCount(), 9u);
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(recent->GetMenuItemCount(), 0u);
    EXPECT_EQ(language->GetMenuItemCount(), 0u);

    EXPECT_EQ(Ids(bar->GetMenu(0)), (std::vector<int>{16001, 16003, 16002, 16004, 0, 5003, 16000, 5004, 5001, 0,
                                                     15999, 18220, 19423, 0, -1, 0, 16005}));
    EXPECT_EQ(Ids(bar->GetMenu(2)), (std::vector<int>{16024, 16025, -1, 16026, 16027, 16029, 16028, -1, -1, 16050,
                                                     0, -1}));
    EXPECT_EQ(bar->FindItem(5003)->GetHelp(), "Save active project");
    EXPECT_EQ(bar->FindItem(16005)->GetItemLabel(), "E&xit\tCtrl+Q");
    EXPECT_EQ(bar->FindItem(17090)->GetItemLabelText(), "About Pellora");

    // Toolbars: every toolbar but the drawing one.
    const wxMenu* toolbars = bar->FindItem(19254)->GetMenu();
    ASSERT_EQ(toolbars->GetMenuItemCount(), 17u);
    EXPECT_EQ(bar->FindItem(19260), nullptr);
    EXPECT_EQ(bar->FindItem(19255)->GetItemLabelText(), "Insert");
    EXPECT_TRUE(bar->FindItem(19271)->IsCheckable());

    // Zoom Slide carries its id and holds the three steps and ten check items.
    const wxMenuItem* zoom = bar->FindItem(16050);
    ASSERT_TRUE(zoom->IsSubMenu());
    // Made as long as the zoom the window shows later: GTK keeps a shown menu's first width.
    EXPECT_EQ(zoom->GetItemLabelText(), "Zoom Slide  (100 %)");
    EXPECT_EQ(Ids(zoom->GetSubMenu()), (std::vector<int>{16046, 16047, 16048, 0, 16036, 16037, 16038, 16039, 16040,
                                                         16041, 16042, 16043, 16044, 16045}));
    EXPECT_TRUE(bar->FindItem(16040)->IsCheckable());
    EXPECT_EQ(bar->FindItem(16040)->GetItemLabelText(), "125 %");

    // Edit ends with Display Order among its entries.
    EXPECT_NE(bar->FindItem(17095), nullptr);
    EXPECT_EQ(bar->FindItem(17095)->GetItemLabel(), "Bring to Front\tCtrl+Home");
}

TEST_F(ProjectMenus, SharedMenusAreNewEachTimeWithTheirSubmenus)
{
    std::unique_ptr<wxMenu> first(kxCreateAnnotationsMenu());
    std::unique_ptr<wxMenu> second(kxCreateAnnotationsMenu());
    EXPECT_NE(first->FindItem(17066), second->FindItem(17066));

    // The tool ids that open a submenu carry both.
    for (const int id : {16065, 17071, 17069}) {
        const wxMenuItem* item = first->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->IsSubMenu()) << id;
    }
    const wxMenu* shapes = first->FindItem(16065)->GetSubMenu();
    ASSERT_EQ(shapes->GetMenuItemCount(), 12u);
    for (int type = 0; type < 12; ++type) {
        const wxMenuItem* item = shapes->FindItemByPosition(static_cast<size_t>(type));
        EXPECT_EQ(item->GetId(), 16066 + type);
        EXPECT_FALSE(item->GetItemLabelText().empty());
        EXPECT_TRUE(item->GetBitmap().IsOk()) << type;
    }
    EXPECT_EQ(Ids(first->FindItem(17069)->GetSubMenu()), (std::vector<int>{19441, 19442}));

    std::unique_ptr<wxMenu> interactions(kxCreateInteractionsMenu());
    EXPECT_EQ(Ids(interactions.get()),
              (std::vector<int>{16058, 16059, 16060, 16061, 0, 17144, 17142, 17143, 17147, 17145, 17146, 17151}));

    std::unique_ptr<wxMenu> background(kxCreateSlideBackgroundMenu());
    EXPECT_EQ(Ids(background.get()), (std::vector<int>{16017, 17207, 19468, 19469}));
    EXPECT_TRUE(background->FindItem(19469)->IsCheckable());

    std::unique_ptr<wxMenu> screenshot(kxCreateScreenshotMenu());
    EXPECT_EQ(Ids(screenshot.get()), (std::vector<int>{19448, 19449, 19446, 19447, 0, -1}));
    for (const int id : {19451, 19452, 19453, 19454})
        EXPECT_TRUE(screenshot->FindItem(id)->IsCheckable()) << id;
    for (const int id : {19448, 19449, 19446, 19447})
        EXPECT_TRUE(screenshot->FindItem(id)->GetBitmap().IsOk()) << id;
}

} // namespace
