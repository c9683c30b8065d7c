// The frame layout manager on a real X server: its glyphs and button hover box, panes kept on
// screen by the layout pass, stored layouts that keep this run's captions or are refused, and
// the active pane that follows the focus and takes it back after a click.
#include "widgets/kxauimanager.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "tests/support/wxguienv.h"

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment);

// '#' for a drawn pixel, '.' for a transparent one, one string a row.
std::vector<std::string> Picture(const wxBitmap& glyph, wxColour* ink)
{
    const wxImage image = glyph.ConvertToImage();
    std::vector<std::string> rows;
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.GetWidth(); ++x) {
            const bool drawn = !image.HasMask() || !(image.GetRed(x, y) == image.GetMaskRed() &&
                                                     image.GetGreen(x, y) == image.GetMaskGreen() &&
                                                     image.GetBlue(x, y) == image.GetMaskBlue());
            if (drawn)
                *ink = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            row += drawn ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(AuiDocArt, GlyphsAreTheirPatternsInTheCaptionTextColours)
{
    const std::vector<std::string> close = {
        "............", "............", "..##....##..", "...##..##...", "....####....", ".....##.....",
        "....####....", "...##..##...", "..##....##..", "............", "............", "............"};
    const std::vector<std::string> pin = {
        "............", "...#####....", "...#..##....", "...#..##....", "...#..##....", "...#..##....",
        "...#..##....", "..#######...", ".....#......", ".....#......", ".....#......", "............"};
    CKXAuiManager manager;
    for (const bool active : {false, true}) {
        const wxColour text = active ? *wxBLACK : wxColour(67, 78, 84);
        wxColour ink;
        EXPECT_EQ(Picture(manager.GetCloseBitmap(active), &ink), close) << active;
        EXPECT_EQ(ink, text) << active;
        EXPECT_EQ(Picture(manager.GetPinBitmap(active), &ink), pin) << active;
        EXPECT_EQ(ink, text) << active;
    }
    EXPECT_EQ(manager.GetCaptionColour(true), wxColour(164, 208, 241));
    EXPECT_EQ(manager.GetCaptionColour(false), wxColour(255, 255, 255));
    EXPECT_EQ(manager.GetCaptionGradientColour(false), wxColour(218, 236, 255));
    EXPECT_EQ(manager.GetBorderPen().GetColour(), wxColour(164, 164, 164));
    EXPECT_EQ(manager.GetArtProvider()->GetMetric(wxAUI_DOCKART_CAPTION_SIZE), 20);
}

TEST(AuiDocArt, HoverAndPressedDrawABoxInTheCaptionColourBehindTheCentredGlyph)
{
    const wxColour caption(164, 208, 241);
    const wxColour fill = caption.ChangeLightness(120);
    const wxColour edge = caption.ChangeLightness(70);
    const wxColour white(255, 255, 255);
    // The glyph is centred in the 20 pixel high button: its top row lies at 9, 4 pixels down
    // from the button's top; the box starts one pixel above and left of the glyph.
    const struct
    {
        int state;
        wxPoint corner;
        wxColour atCorner, insideBox, glyphRow2; // atCorner: the box's top and left edges
    } cases[] = {
        {wxAUI_BUTTON_STATE_NORMAL, {9, 8}, white, white, *wxBLACK},
        {wxAUI_BUTTON_STATE_HOVER, {9, 8}, edge, fill, *wxBLACK},
        {wxAUI_BUTTON_STATE_PRESSED, {10, 9}, edge, fill, *wxBLACK},
    };
    for (const auto& c : cases) {
        CKXAuiDocArt art;
        wxBitmap canvas(40, 40, 24);
        {
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxAuiPaneInfo pane;
            pane.state |= wxAuiPaneInfo::optionActive;
            art.DrawPaneButton(dc, nullptr, wxAUI_BUTTON_CLOSE, c.state, wxRect(10, 5, 16, 20), pane);
        }
        const wxImage image = canvas.ConvertToImage();
        const auto at = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
        const int dx = c.corner.x - 9;
        // The corner pixel itself is blended by the toolkit's drawing; the edge beside it is not.
        EXPECT_EQ(at(c.corner.x + 1, c.corner.y), c.atCorner) << c.state;
        EXPECT_EQ(at(c.corner.x, c.corner.y + 1), c.atCorner) << c.state;
        EXPECT_EQ(at(c.corner.x - 1, c.corner.y - 1), white) << c.state;
        // Glyph row 0 is transparent, so the box shows through it; row 2 is drawn at columns 2-3.
        EXPECT_EQ(at(14 + dx, 9 + dx), c.insideBox) << c.state;
        EXPECT_EQ(at(12 + dx, 11 + dx), c.glyphRow2) << c.state;
        EXPECT_EQ(at(11 + dx, 11 + dx), c.insideBox) << c.state;
    }
}

// A shown 800 x 600 frame with a centre pane and the panes a test adds, managed as the
// program's frames are.
class AuiFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, m_title, wxPoint(100, 80), wxSize(800, 600));
        m_manager.SetManagedWindow(m_frame);
        m_manager.AddPane(new wxPanel(m_frame), wxAuiPaneInfo().Name("centre").CenterPane());
    }
    void TearDown() override
    {
        m_manager.UnInit();
        m_frame->Destroy();
        kxtest::YieldFor(50);
    }

    wxWindow* AddPane(const wxAuiPaneInfo& info, bool withText = false)
    {
        auto* panel = new wxPanel(m_frame, wxID_ANY, wxDefaultPosition, wxSize(150, 100));
        if (withText)
            new wxTextCtrl(panel, wxID_ANY, info.name, wxPoint(5, 5));
        m_manager.AddPane(panel, info);
        return panel;
    }
    void Show()
    {
        m_frame->Show();
        m_manager.UpdateLayout();
        ASSERT_TRUE(kxtest::YieldUntil([&] { return m_frame->IsShownOnScreen(); }, 20000));
    }

    wxString m_title = "AUI layout " + std::to_string(::getpid());
    wxFrame* m_frame = nullptr;
    CKXAuiManager m_manager{nullptr, kxAUI_FRAME_FLAGS | wxAUI_MGR_ALLOW_ACTIVE_PANE};
};

TEST_F(AuiFrame, FloatingPaneFarOffScreenLandsInsideTheFrameAndComesBackWhenDocked)
{
    AddPane(wxAuiPaneInfo().Name("far").Caption("Far").Float().FloatingPosition(5000, 5000).FloatingSize(200, 150));
    ASSERT_NO_FATAL_FAILURE(Show());
    wxAuiPaneInfo& pane = m_manager.GetPane("far");
    ASSERT_NE(pane.frame, nullptr);
    const wxRect inside = m_frame->GetRect().Deflate(50);
    EXPECT_TRUE(inside.Contains(pane.floating_pos)) << pane.floating_pos.x << "," << pane.floating_pos.y;
    // Where the server put the floating frame, not only where the pane says it should be.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return pane.frame->IsShownOnScreen(); }, 20000));
    EXPECT_TRUE(inside.Contains(pane.frame->GetScreenPosition()));
    EXPECT_EQ(pane.frame->GetTitle(), "Far");

    pane.Dock().Left();
    m_manager.UpdateLayout();
    EXPECT_EQ(pane.frame, nullptr);
    EXPECT_EQ(pane.window->GetParent(), m_frame);
    EXPECT_TRUE(pane.window->IsShown());
}

TEST_F(AuiFrame, ToolbarPlacedPastTheWidthGetsARowOfItsOwnAtTheStart)
{
    // 800 wide less 50 on each side: position 700 still fits, 701 does not.
    AddPane(wxAuiPaneInfo().Name("fits").ToolbarPane().Top().Row(0).Position(700));
    AddPane(wxAuiPaneInfo().Name("past").ToolbarPane().Top().Row(0).Position(701));
    AddPane(wxAuiPaneInfo().Name("also").ToolbarPane().Top().Row(1).Position(5000));
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(m_manager.GetPane("fits").dock_row, 0);
    EXPECT_EQ(m_manager.GetPane("past").dock_row, 2);
    EXPECT_EQ(m_manager.GetPane("past").dock_pos, 0);
    EXPECT_EQ(m_manager.GetPane("also").dock_row, 3);
    EXPECT_EQ(m_manager.GetPane("also").dock_pos, 0);
    m_manager.UpdateLayout();
    EXPECT_EQ(m_manager.GetPane("past").dock_row, 2) << "a placed pane stays put";
}

// Toolbars packed side by side in one row until the last one is pushed past the width: it
// takes a row of its own in the same pass, and the layout stored then comes back unchanged,
// as at the next start.
TEST_F(AuiFrame, AToolbarPushedPastTheWidthByItsNeighboursGetsItsRowAtOnceAndKeepsIt)
{
    for (int i = 0; i < 6; ++i)
        AddPane(wxAuiPaneInfo().Name(wxString::Format("bar%d", i)).ToolbarPane().Top().Row(0).Position(0));
    ASSERT_NO_FATAL_FAILURE(Show());
    const auto rows = [&] {
        std::vector<std::pair<int, int>> placed;
        for (int i = 0; i < 6; ++i) {
            const wxAuiPaneInfo& pane = m_manager.GetPane(wxString::Format("bar%d", i));
            placed.emplace_back(pane.dock_row, pane.dock_pos);
        }
        return placed;
    };
    const auto shown = rows();
    // Five panels of 150 fit in 800 less 100; the sixth starts past that.
    EXPECT_EQ(shown.back(), std::make_pair(1, 0));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shown[size_t(i)].first, 0) << i;

    m_manager.UpdateLayout();
    EXPECT_EQ(rows(), shown) << "laid out again";
    const wxString stored = m_manager.SavePerspective();
    for (int i = 0; i < 6; ++i)
        m_manager.GetPane(wxString::Format("bar%d", i)).Row(0).Position(0);
    m_manager.LoadPerspectiveKeepCaptions(stored, true);
    EXPECT_EQ(rows(), shown) << "the stored layout found again";
}

TEST_F(AuiFrame, StoredLayoutKeepsTodaysCaptionsAndTextThatIsNoLayoutOfTheseIsRefused)
{
    AddPane(wxAuiPaneInfo().Name("slides").Caption("Slides").Left());
    AddPane(wxAuiPaneInfo().Name("props").Caption("Properties").Right());
    ASSERT_NO_FATAL_FAILURE(Show());
    const wxString layout = m_manager.SavePerspective();

    // Stored by a run in another language, with the properties moved to the bottom.
    m_manager.GetPane("slides").Caption("Diapositives");
    m_manager.GetPane("props").Caption(wxString::FromUTF8("Propriétés")).Bottom();
    const wxString foreign = m_manager.SavePerspective();
    m_manager.GetPane("slides").Caption("Slides");
    m_manager.GetPane("props").Caption("Properties").Right();
    m_manager.UpdateLayout();

    EXPECT_TRUE(m_manager.LoadPerspectiveKeepCaptions(foreign, true));
    EXPECT_EQ(m_manager.GetPane("slides").caption, "Slides");
    EXPECT_EQ(m_manager.GetPane("props").caption, "Properties");
    EXPECT_EQ(m_manager.GetPane("props").dock_direction, wxAUI_DOCK_BOTTOM);

    m_manager.LoadPerspectiveKeepCaptions(layout, true);
    const wxString stored = m_manager.SavePerspective();
    const wxString refused[] = {
        "layout2|",
        "layout1|name=slides;state=0|",
        "not a layout",
        "",
        "layout2|name=elsewhere;caption=X;state=0;dir=4|",
        "layout2|name=slides;colour=red;state=0|",
    };
    for (const wxString& text : refused) {
        EXPECT_TRUE(m_manager.LoadPerspectiveKeepCaptions(text, true)) << text;
        EXPECT_EQ(m_manager.SavePerspective(), stored) << text;
        EXPECT_TRUE(m_manager.GetPane("slides").IsShown()) << text;
    }
}

TEST_F(AuiFrame, FocusInsideAPaneMakesItActiveAndAClickOnTheFrameGivesTheFocusBack)
{
    wxWindow* left = AddPane(wxAuiPaneInfo().Name("left").Caption("Left").Left(), true);
    wxWindow* right = AddPane(wxAuiPaneInfo().Name("right").Caption("Right").Right(), true);
    ASSERT_NO_FATAL_FAILURE(Show());
    ASSERT_TRUE(kxtest::RunXdotoolPumping(
        {"search", "--sync", "--name", "^" + m_title.utf8_string() + "$", "windowfocus", "--sync"}));
    const auto active = [&](const char* name) {
        return (m_manager.GetPane(name).state & wxAuiPaneInfo::optionActive) != 0;
    };

    for (wxWindow* pane : {right, left}) {
        pane->GetChildren().front()->SetFocus();
        const char* name = pane == left ? "left" : "right";
        EXPECT_TRUE(kxtest::YieldUntil([&] { return active(name); }, 10000)) << name;
        EXPECT_NE(active("left"), active("right")) << name;
    }

    // The focus moves to a window outside every pane, as when another control takes it; the
    // left pane stays active. A click on its caption brings the focus back into it.
    auto* outside = new wxTextCtrl(m_frame, wxID_ANY, "outside", wxPoint(300, 5), wxSize(80, -1));
    outside->SetFocus();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return wxWindow::FindFocus() == outside; }, 10000));
    ASSERT_TRUE(active("left"));
    const wxRect leftRect = left->GetScreenRect();
    const wxPoint caption(leftRect.x + 20, leftRect.y - 10);
    ASSERT_TRUE(kxtest::RunXdotoolPumping(
        {"mousemove", "--sync", std::to_string(caption.x), std::to_string(caption.y), "click", "1"}));
    EXPECT_TRUE(kxtest::YieldUntil(
        [&] {
            wxWindow* focus = wxWindow::FindFocus();
            while (focus && focus != left)
                focus = focus->GetParent();
            return focus == left;
        },
        10000));
}

} // namespace
