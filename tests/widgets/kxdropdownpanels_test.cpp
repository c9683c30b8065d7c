// Popup placement over several displays, and the drop-down panels of tools: their geometry,
// hit tests and the choice events they send, on the private X server.
#include "widgets/kxcolourpicker.h"
#include "widgets/kxdropdownpanels.h"
#include "widgets/kxshapepanel.h"
#include "widgets/kxshapepopupmenu.h"
#include "graphics/context/kxautoshape.h"
#include "model/objects/kxnote.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void kxdpSettle()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

void kxdpMouse(wxWindow* window, wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(x, y));
    window->GetEventHandler()->ProcessEvent(event);
}

struct KXDropFrameCloser
{
    void operator()(wxFrame* frame) const { frame->Destroy(); }
};

struct KXDropFixture : ::testing::Test
{
    void SetUp() override
    {
        frame.reset(new wxFrame(nullptr, wxID_ANY, "drop", wxPoint(40, 40), wxSize(400, 300)));
        frame->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            ids.push_back(event.GetId());
            ints.push_back(event.GetInt());
            longs.push_back(event.GetExtraLong());
        });
        frame->Show();
        kxdpSettle();
    }

    std::unique_ptr<wxFrame, KXDropFrameCloser> frame;
    std::vector<int> ids;
    std::vector<int> ints;
    std::vector<long> longs;
};

} // namespace

TEST(PopupPlacement, StaysOnTheDisplayThatHoldsTheTool)
{
    // Two side by side (the second taller and starting lower), one above the first.
    const std::vector<wxRect> displays = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}, {0, -900, 1600, 900}};
    const wxSize popup(172, 228);
    struct Case
    {
        wxRect tool;
        wxPoint expected;
    };
    const std::vector<Case> cases = {
        {{100, 100, 24, 22}, {100, 122}},        // room below and right
        {{1900, 100, 24, 22}, {1752, 122}},      // first display's right edge: right-aligned
        {{100, 1000, 24, 22}, {100, 772}},       // first display's bottom: above the tool
        {{1900, 1000, 24, 22}, {1752, 772}},     // bottom-right corner: above, right-aligned
        {{2000, 900, 24, 22}, {2000, 922}},      // second display reaches lower: under the tool
        {{2000, 1000, 24, 22}, {2000, 772}},     // ... up to its own bottom
        {{3150, 1200, 24, 22}, {3002, 972}},     // second display's bottom-right corner
        {{100, -500, 24, 22}, {100, -478}},      // display above the first: under the tool
        {{100, -200, 24, 22}, {100, -428}},      // its bottom, not the lower display's
        {{1590, -500, 24, 22}, {1442, -478}},    // its right edge at 1600
        {{5000, 100, 24, 22}, {4852, 122}},      // on no display: the nearest one holds it
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxPlacePopup(c.tool, popup, displays), c.expected) << c.tool.x << "," << c.tool.y;
}

TEST_F(KXDropFixture, PanelSizesAndTheLineStyleRows)
{
    auto* colour = new CKXColourPanel(frame.get(), "No Color");
    auto* width = new CKXLineWidthPanel(frame.get());
    auto* style = new CKXLineStylePanel(frame.get());
    EXPECT_EQ(colour->GetClientSize(), wxSize(182, 184));
    EXPECT_EQ(width->GetClientSize(), wxSize(172, 228));
    EXPECT_EQ(style->GetClientSize(), wxSize(172, 84));
    EXPECT_EQ(colour->GetSelectedColour(), -2);
    EXPECT_EQ(width->GetSelection(), 1);
    EXPECT_EQ(style->GetSelection(), -1);
    ASSERT_EQ(style->GetStyles().GetCount(), 4u);

    struct Case
    {
        int y;
        int style;
    };
    for (const Case& c : std::vector<Case>{{6, 100}, {23, 100}, {24, 101}, {42, 102}, {60, 104}, {77, 104},
                                           {78, -1}, {79, -1}, {5, -1}})
        EXPECT_EQ(style->HitTest(80, c.y), c.style) << c.y;
    EXPECT_EQ(style->HitTest(5, 30), -1);
    EXPECT_EQ(style->HitTest(167, 30), -1);

    for (const Case& c : std::vector<Case>{{6, 1}, {23, 1}, {24, 2}, {221, 12}, {222, -1}, {223, -1}})
        EXPECT_EQ(width->HitTest(80, c.y), c.style) << c.y;
}

TEST_F(KXDropFixture, ColourPanelHitsTheNoneRowPaletteAndMore)
{
    auto* panel = new CKXColourPanel(frame.get(), "Automatic");
    struct Case
    {
        int x, y;
        int value;
        bool more;
        const char* text;
    };
    const std::vector<Case> cases = {
        {90, 6, -1, false, "Automatic"},  {90, 34, -1, false, "Automatic"},
        {3 + 22 * 7 + 10, 37 + 22 * 2 + 10, 0x989999, false, "Grey 40%"},
        {10, 45, 0x000000, false, "Black"}, {170, 140, 0xFFFFFF, false, "White"},
        {90, 160, -2, true, "More Colors..."}, {90, 178, -2, false, ""},
        {179, 90, -2, false, ""},
    };
    for (const Case& c : cases) {
        const CKXColourPanel::Hit hit = panel->HitTest(c.x, c.y);
        EXPECT_EQ(hit.value, c.value) << c.x << "," << c.y;
        EXPECT_EQ(hit.more, c.more) << c.x << "," << c.y;
        EXPECT_EQ(hit.text, c.text) << c.x << "," << c.y;
    }
}

TEST_F(KXDropFixture, ReleasesOnlyCountAfterAPressInside)
{
    auto* panel = new CKXLineStylePanel(frame.get());
    panel->SetOwnerTool(16070, nullptr);
    panel->Position(frame->ClientToScreen(wxPoint(10, 10)), wxSize(24, 22));
    panel->Popup();
    kxdpSettle();
    // A press that began outside: the release chooses nothing and the popup stays.
    kxdpMouse(panel, wxEVT_LEFT_UP, 80, 69);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(panel->IsShown());
    kxdpMouse(panel, wxEVT_LEFT_DOWN, 80, 69);
    kxdpMouse(panel, wxEVT_LEFT_UP, 80, 69);
    kxdpSettle();
    EXPECT_FALSE(panel->IsShown());
    ASSERT_EQ(ids, (std::vector<int>{16070}));
    EXPECT_EQ(ints, (std::vector<int>{104}));

    // The width panel's margin: closes and still reports the current width.
    auto* width = new CKXLineWidthPanel(frame.get());
    width->SetOwnerTool(16071, nullptr);
    width->SetSelection(5);
    width->Popup();
    kxdpMouse(width, wxEVT_LEFT_DOWN, 2, 2);
    kxdpMouse(width, wxEVT_LEFT_UP, 2, 2);
    kxdpSettle();
    EXPECT_EQ(ids.back(), 16071);
    EXPECT_EQ(ints.back(), 5);
}

TEST_F(KXDropFixture, ColourPanelReportsInTheExtraLong)
{
    auto* panel = new CKXColourPanel(frame.get(), "No Color");
    panel->SetOwnerTool(16080, nullptr);
    panel->SetSelectedColour(0x123456); // not in the palette
    panel->Popup();
    kxdpSettle();
    panel->Refresh();
    panel->Update();
    EXPECT_FALSE(panel->WasSelectionInPalette());

    kxdpMouse(panel, wxEVT_LEFT_DOWN, 90, 20);
    kxdpMouse(panel, wxEVT_LEFT_UP, 90, 20);
    kxdpSettle();
    ASSERT_EQ(longs, (std::vector<long>{-1}));
    EXPECT_EQ(ids.back(), 16080);

    // The margin: closes without an event.
    panel->Popup();
    kxdpMouse(panel, wxEVT_LEFT_DOWN, 179, 90);
    kxdpMouse(panel, wxEVT_LEFT_UP, 179, 90);
    kxdpSettle();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(longs.size(), 1u);

    panel->Popup();
    kxdpMouse(panel, wxEVT_LEFT_DOWN, 3 + 22 * 7 + 10, 37 + 22 * 2 + 10);
    kxdpMouse(panel, wxEVT_LEFT_UP, 3 + 22 * 7 + 10, 37 + 22 * 2 + 10);
    kxdpSettle();
    EXPECT_EQ(longs, (std::vector<long>{-1, 0x989999}));
    EXPECT_EQ(panel->GetSelectedColour(), 0x989999);
}

TEST_F(KXDropFixture, ToolStaysPressedWhileOpenAndThePopupOpensOnScreen)
{
    auto* bar = new wxAuiToolBar(frame.get(), wxID_ANY);
    bar->AddTool(16065, "Shape", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    bar->Realize();
    kxdpSettle();

    // The tool's rectangle as if it sat at the screen's bottom-right corner.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    auto* panel = new CKXLineWidthPanel(bar);
    panel->SetOwnerTool(16065, bar);
    const wxSize tool(24, 22);
    const wxPoint origin(screen.GetRight() - 30, screen.GetBottom() - 30);
    panel->Position(origin, tool);
    panel->Popup();
    kxdpSettle();
    EXPECT_TRUE(bar->GetToolSticky(16065));
    const wxRect placed = panel->GetScreenRect();
    EXPECT_EQ(placed.GetBottom() + 1, origin.y);           // above the tool
    EXPECT_EQ(placed.GetRight() + 1, origin.x + tool.x);   // right edges aligned
    EXPECT_TRUE(screen.Contains(placed));

    panel->Dismiss();
    kxdpSettle();
    EXPECT_FALSE(bar->GetToolSticky(16065));
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(KXDropFixture, ShapePopupCellsNamesAndChoice)
{
    auto* menu = new CKXShapePopupMenu(frame.get());
    menu->SetOwnerTool(6999, nullptr);
    ASSERT_EQ(menu->GetClientSize(), wxSize(204, 156));
    struct Case
    {
        int x, y;
        int cell;
    };
    for (const Case& c : std::vector<Case>{{60, 60, 5}, {7, 7, 0}, {197, 149, 11}, {150, 100, 7}, {120, 110, 10},
                                           {6, 60, -1}, {198, 60, -1}, {60, 6, -1}, {60, 150, -1}})
        EXPECT_EQ(menu->HitTest(c.x, c.y), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(menu->GetShape(5)->GetShapeType(), kxSHAPE_LEFT_ARROW);

    // The callouts: a 36 by 24 body with the tail at the cell's bottom-left corner.
    const CKXNote* callout = menu->GetShape(kxSHAPE_RECTANGLE_CALLOUT);
    EXPECT_EQ(callout->GetRect(), wxRect(0, 0, 36, 24));
    EXPECT_EQ(callout->GetHandlePoint(0), wxPoint(0, 36));

    // Rendered once: each cell's shape leaves pixels, the margins stay transparent.
    const CKXGraphicsBitmap& shapes = menu->GetShapeBitmap();
    ASSERT_EQ(shapes.GetWidth(), 204);
    EXPECT_EQ(shapes.GetPixel(2, 2).Alpha(), 0);
    EXPECT_GT(shapes.GetPixel(12 + 18, 12 + 18).Alpha(), 0); // the middle of the rectangle

    kxdpMouse(menu, wxEVT_MOTION, 60, 60);
    EXPECT_EQ(menu->GetHover(), 5);
    EXPECT_EQ(menu->GetToolTipText(), kxGetShapeName(kxSHAPE_LEFT_ARROW));
    kxdpMouse(menu, wxEVT_MOTION, 2, 2);
    EXPECT_EQ(menu->GetHover(), -1);

    menu->Popup(frame.get());
    kxdpSettle();
    kxdpMouse(menu, wxEVT_LEFT_DOWN, 60, 60);
    kxdpMouse(menu, wxEVT_LEFT_UP, 60, 60);
    menu->Popup(frame.get());
    kxdpMouse(menu, wxEVT_LEFT_DOWN, 3, 3);
    kxdpMouse(menu, wxEVT_LEFT_UP, 3, 3);
    kxdpSettle();
    EXPECT_EQ(ids, (std::vector<int>{6999, 6999}));
    EXPECT_EQ(ints, (std::vector<int>{5, -1}));
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(KXDropFixture, AutoShapePanelListsTheShapesOutlinedBesideTheirNamesAndKeepsTheSelectionBesideTheRows)
{
    auto* panel = new CKXShapePanel(frame.get());
    panel->SetOwnerTool(17191, nullptr);
    EXPECT_EQ(panel->GetSelection(), -1);

    // As wide as the widest name (at least 100) and 40 more; 25 rows of 20 inside 6 all round.
    CKXGraphicsBitmap probe(1, 1);
    std::unique_ptr<CKXGraphicsContext> measure(CKXGraphicsContext::CreateFromBitmap(probe));
    measure->SetFontFromWx(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT), *wxBLACK);
    int widest = 100;
    for (int i = 0; i < kxAUTOSHAPE_COUNT; ++i) {
        double w = 0;
        double h = 0;
        measure->GetTextExtent(kxGetAutoShapeName(i), &w, &h);
        widest = std::max(widest, static_cast<int>(w));
    }
    const wxSize size = panel->GetClientSize();
    EXPECT_EQ(size, wxSize(widest + 40, 512));

    struct Hit
    {
        int x;
        int y;
        int index;
    };
    for (const Hit& c : std::vector<Hit>{{50, 6, 0}, {50, 25, 0}, {50, 26, 1}, {6, 100, 4}, {size.x - 6, 100, 4},
                                         {50, 505, 24}, {50, 506, -1}, {50, 5, -1}, {5, 100, -1},
                                         {size.x - 5, 100, -1}})
        EXPECT_EQ(panel->HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
    EXPECT_EQ(panel->GetRowRect(3), wxRect(6, 66, size.x - 12, 20));

    panel->SetSelection(3);
    panel->Popup();
    kxdpMouse(panel, wxEVT_MOTION, 50, 6 + 20 * 7 + 10);
    EXPECT_EQ(panel->GetHover(), 7);
    panel->Update();
    kxdpSettle();
    const CKXGraphicsBitmap& picture = panel->GetPicture();
    ASSERT_FALSE(picture.IsNull());
    const wxColour menu = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const auto rgb = [&](int x, int y) {
        const wxColour c = picture.GetPixel(x, y);
        return wxColour(c.Red(), c.Green(), c.Blue());
    };
    // The marked row in the tint, the hovered one in the highlight, the others plain.
    EXPECT_EQ(rgb(size.x - 8, 6 + 20 * 3 + 10), kxCurrentItemTint());
    EXPECT_EQ(rgb(size.x - 8, 6 + 20 * 7 + 10), light);
    EXPECT_EQ(rgb(size.x - 8, 6 + 20 * 5 + 10), menu);
    EXPECT_EQ(rgb(2, 2), menu);
    for (int i = 0; i < kxAUTOSHAPE_COUNT; ++i) {
        const int top = 6 + 20 * i;
        const wxColour row = i == 3 ? kxCurrentItemTint() : i == 7 ? light : menu;
        // The outline in its 16 by 15 box at (8, top + 2), in black; never filled.
        int outline = 0;
        for (int y = top + 1; y < top + 19; ++y)
            for (int x = 7; x < 26; ++x)
                outline += rgb(x, y) != row ? 1 : 0;
        EXPECT_GT(outline, 10) << i;
        // The name from x 30 on.
        int name = 0;
        for (int y = top + 1; y < top + 19; ++y)
            for (int x = 30; x < size.x - 6; ++x)
                name += rgb(x, y) != row ? 1 : 0;
        EXPECT_GT(name, 10) << i << " " << kxGetAutoShapeName(i);
    }
    // The rectangle (index 0) is stroked, not filled: its middle is the row's colour.
    EXPECT_EQ(rgb(16, 6 + 10), menu);

    // A release without a press inside the popup chooses nothing; one beside the rows reports
    // the unchanged selection; one on a row reports that row.
    kxdpMouse(panel, wxEVT_LEFT_UP, 50, 26);
    EXPECT_TRUE(ids.empty());
    kxdpMouse(panel, wxEVT_LEFT_DOWN, 2, 300);
    kxdpMouse(panel, wxEVT_LEFT_UP, 2, 300);
    kxdpSettle();
    EXPECT_FALSE(panel->IsShown());
    panel->Popup();
    kxdpMouse(panel, wxEVT_LEFT_DOWN, 50, 26);
    kxdpMouse(panel, wxEVT_LEFT_UP, 50, 26);
    kxdpSettle();
    EXPECT_EQ(ids, (std::vector<int>{17191, 17191}));
    EXPECT_EQ(ints, (std::vector<int>{3, 1}));
    EXPECT_EQ(panel->GetSelection(), 1);
}
