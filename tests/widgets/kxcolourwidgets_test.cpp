// The named palette, the colour button with its popup, the opacity picker and the gradient
// stop editor, on the private X server.
#include "widgets/kxargbcolorpicker.h"
#include "widgets/kxcolourpicker.h"
#include "widgets/kxgradientpanel.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

namespace {

// Runs five rounds of queued events, toolkit events and a 10 ms sleep, so at least 50 ms pass.
// Showing a window, closing a popup and queued notifications finish only after the call that
// started them returns, and a check made earlier would see the old state.
void kxcwSettle()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// Hands a made-up mouse event straight to the window's handler. The real pointer stays where it
// is, the position is in client coordinates, and the handler has run when this returns; only what
// the handler queues still needs kxcwSettle(). leftHeld matters for motion, where a drag is
// recognised by the button being down.
void kxcwMouse(wxWindow* window, wxEventType type, int x, int y, bool leftHeld = false)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = leftHeld;
    window->GetEventHandler()->ProcessEvent(event);
}

// A wxFrame is released with Destroy(), not delete, since events for it may still be pending. Its
// child windows go with it, which is why the tests create pickers and panels with plain new and
// never free them.
struct KXFrameCloser
{
    void operator()(wxFrame* frame) const { frame->Destroy(); }
};
using KXTestFrame = std::unique_ptr<wxFrame, KXFrameCloser>;

// The frame is shown and settled before it is returned, so children added by a test get a parent
// that already exists on screen.
KXTestFrame kxcwFrame()
{
    KXTestFrame frame(new wxFrame(nullptr, wxID_ANY, "colour", wxPoint(50, 50), wxSize(500, 400)));
    frame->Show();
    kxcwSettle();
    return frame;
}

} // namespace

TEST(NamedColours, TableOrderNamesAndTheTwoOddValues)
{
    // Fatal, since the fixed indexes below, up to 39, need all 40 entries.
    ASSERT_EQ(kxNamedColours.size(), 40u);
    EXPECT_EQ(kxNamedColours[0].name, "Black");
    EXPECT_EQ(kxNamedColours[23].name, "Grey 40%");
    // Not a neutral grey: red is one below green and blue, and the comparison is exact.
    EXPECT_EQ(kxNamedColours[23].colour, wxColour(152, 153, 153));
    EXPECT_EQ(kxNamedColours[33].name, "Sand");
    EXPECT_EQ(kxNamedColours[33].colour, wxColour(255, 205, 153));
    EXPECT_EQ(kxNamedColours[39].colour, *wxWHITE);
    for (const KXNamedColour& entry : kxNamedColours)
        EXPECT_EQ(entry.colour.Alpha(), 255) << entry.name;
}

// Swatches are 16 pixels wide at a pitch of 22, in 8 columns and 5 rows: 7 * 22 + 16 = 170 wide
// and 4 * 22 + 16 = 104 high. The 6 pixels between swatches must be masked out.
TEST(NamedColours, PaletteBitmapHasFramedMaskedSwatches)
{
    const wxBitmap bitmap = kxCreatePaletteBitmap();
    ASSERT_EQ(bitmap.GetSize(), wxSize(170, 104));
    ASSERT_NE(bitmap.GetMask(), nullptr);
    const wxImage image = bitmap.ConvertToImage();
    // Entry 23 (column 7, row 2): its swatch inside, the frame on its edge, gaps masked.
    const int x0 = 22 * 7, y0 = 22 * 2;
    // The middle of the swatch: (154 + 8, 44 + 8) = (162, 52).
    EXPECT_EQ(wxColour(image.GetRed(x0 + 8, y0 + 8), image.GetGreen(x0 + 8, y0 + 8), image.GetBlue(x0 + 8, y0 + 8)),
              wxColour(152, 153, 153));
    EXPECT_NE(wxColour(image.GetRed(x0, y0 + 8), image.GetGreen(x0, y0 + 8), image.GetBlue(x0, y0 + 8)),
              wxColour(152, 153, 153));
    ASSERT_TRUE(image.HasMask());
    EXPECT_FALSE(image.IsTransparent(x0 + 8, y0 + 8));
    EXPECT_TRUE(image.IsTransparent(x0 - 3, y0 + 8)); // the gap between two swatches
    // Column 7 starts at x = 154, so 153 is the last gap pixel before it; y = 103 is the bottom
    // row of the bitmap.
    EXPECT_TRUE(image.IsTransparent(153, 103)); // left of the last swatch
    EXPECT_FALSE(image.IsTransparent(169, 103));
}

// Magenta is a usual choice for the colour that stands for transparent; a mask made that way would
// swallow a magenta swatch. The second colour is the ordinary case to compare with.
TEST(ColourButton, BitmapKeepsAMagentaSwatchVisible)
{
    for (const wxColour& colour : {wxColour(255, 0, 255), wxColour(10, 200, 30)}) {
        const wxImage image = wxColourPicker::CreateButtonBitmap(colour, 48, 24).ConvertToImage();
        // Ten pixels less each way than the 48 x 24 passed in.
        ASSERT_EQ(image.GetSize(), wxSize(38, 14));
        ASSERT_TRUE(image.HasMask());
        EXPECT_FALSE(image.IsTransparent(5, 5)) << colour.GetAsString();
        EXPECT_EQ(wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5)), colour);
        EXPECT_TRUE(image.IsTransparent(37, 0)); // right of the arrow
        // The arrow's top row, five black pixels from column 32.
        EXPECT_FALSE(image.IsTransparent(32, 5));
        EXPECT_EQ(image.GetRed(34, 5), 0);
    }
}

// The grid starts at (3, 3) with a pitch of 22, and the entry is row * 8 + column. So x = 24 gives
// 21 / 22 = 0, still column 0, while x = 25 gives 22 / 22 = 1. At x = 179 the result is 176 / 22 =
// 8, past the last column, and y = 113 gives row 5, past the last row.
TEST(ColourPopup, HitPositionsMapToTheTableAndTheMoreButton)
{
    KXTestFrame frame = kxcwFrame();
    auto* picker = new wxColourPicker(frame.get(), wxID_ANY);
    wxColourPanel* popup = picker->GetPopup();
    ASSERT_EQ(popup->GetClientSize(), wxSize(182, 145));
    struct Case
    {
        int x, y;
        int entry; // -1 none, -2 "More Colors..."
    };
    // The fourth case is the point (167, 57): column 164 / 22 = 7, row 54 / 22 = 2, entry 2 * 8 +
    // 7 = 23. The points (6, 116) and (5, 120) pin the left edge of the "More Colors..." button at
    // x = 6.
    const std::vector<Case> cases = {
        {3, 3, 0},  {24, 24, 0},          {25, 3, 1},  {3 + 22 * 7 + 10, 3 + 22 * 2 + 10, 23},
        {170, 100, 39}, {0, 0, 0},        {179, 50, -1}, {90, 120, -2}, {6, 116, -2},
        {5, 120, -1}, {90, 139, -1},      {90, 113, -1},
        // Left of the popup: truncation would give column 0, but the pointer is over no cell.
        {-5, 30, -1},
    };
    for (const Case& c : cases) {
        const wxColourPanel::Hit hit = popup->HitTest(c.x, c.y);
        if (c.entry >= 0) {
            EXPECT_EQ(hit.colour, kxNamedColours[static_cast<size_t>(c.entry)].colour) << c.x << "," << c.y;
            EXPECT_EQ(hit.name, kxNamedColours[static_cast<size_t>(c.entry)].name);
            EXPECT_FALSE(hit.more);
        }
        else {
            // Off the cells the colour is invalid, so callers must look at more to tell the button
            // from empty space.
            EXPECT_FALSE(hit.colour.IsOk()) << c.x << "," << c.y;
            EXPECT_EQ(hit.more, c.entry == -2) << c.x << "," << c.y;
            EXPECT_EQ(hit.name, c.entry == -2 ? wxString("More Colors...") : wxString());
        }
    }
    EXPECT_EQ(popup->HitTest(3 + 22 * 7 + 10, 3 + 22 * 2 + 10).name, "Grey 40%");
}

TEST(ColourPopup, ClickOpensUnderTheButtonAndAReleaseReportsTheColour)
{
    KXTestFrame frame = kxcwFrame();
    auto* picker = new wxColourPicker(frame.get(), wxID_ANY);
    picker->Move(20, 20);
    picker->SetColour(wxColour(1, 2, 3), false);
    std::vector<wxColour> reported;
    // Bound on the frame, not the picker: the event has to travel up to the parent to be counted.
    frame->Bind(wxEVT_COLOURPICKER_CHANGED, [&](wxColourPickerEvent& event) { reported.push_back(event.GetColour()); });
    kxcwSettle();

    // Built by hand and sent three times in this test, once for each opening of the popup.
    wxCommandEvent click(wxEVT_BUTTON, picker->GetId());
    click.SetEventObject(picker);
    picker->GetEventHandler()->ProcessEvent(click);
    kxcwSettle();
    wxColourPanel* popup = picker->GetPopup();
    ASSERT_TRUE(popup->IsShown());
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->GetCurrent(), wxColour(1, 2, 3));
    // The button looks pressed while its palette is open, also after the button's own
    // pointer tracking drops the look, as it does when the pointer crosses into the popup.
    GtkWidget* button = static_cast<GtkWidget*>(picker->GetHandle());
    const auto pressed = [&] { return (gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_ACTIVE) != 0; };
    EXPECT_TRUE(pressed());
    gtk_widget_unset_state_flags(button, GTK_STATE_FLAG_ACTIVE);
    // Checked without settling first: the look must be back as soon as the flag is dropped, not
    // after a later event.
    EXPECT_TRUE(pressed());
    EXPECT_EQ(popup->GetScreenPosition(), picker->ClientToScreen(wxPoint(0, picker->GetSize().y)));
    // The colour is not in the palette: no cell is current, "More Colors..." stands for it.
    popup->Update();
    // The answer comes from the last paint, hence the Update() before it.
    EXPECT_FALSE(popup->WasCurrentInPalette());

    // A second open while shown does nothing.
    const wxColour before = popup->GetCurrent();
    popup->PopupFor(frame.get(), picker);
    EXPECT_EQ(popup->GetCurrent(), before);

    // Releasing in the margin closes, keeps the colour and still reports it.
    kxcwMouse(popup, wxEVT_LEFT_UP, 179, 60);
    kxcwSettle();
    // x = 179 lies right of column 7, as (179 - 3) / 22 = 8, so the release hit no cell.
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(pressed());
    // Fatal, because the next line indexes the list. Exactly one report is expected for each
    // closing release.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], wxColour(1, 2, 3));

    // Again, releasing over entry 23.
    picker->GetEventHandler()->ProcessEvent(click);
    kxcwSettle();
    ASSERT_TRUE(popup->IsShown());
    kxcwMouse(popup, wxEVT_LEFT_UP, 3 + 22 * 7 + 10, 3 + 22 * 2 + 10);
    kxcwSettle();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(picker->GetColour(), wxColour(152, 153, 153));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1], wxColour(152, 153, 153));

    // Reopened on a palette colour: that cell is current.
    picker->GetEventHandler()->ProcessEvent(click);
    kxcwSettle();
    popup->Refresh();
    // Forces the repaint now; the flag read next would otherwise still describe an earlier paint.
    popup->Update();
    EXPECT_TRUE(popup->WasCurrentInPalette());
    popup->Dismiss();
    kxcwSettle();
}

TEST(ColourPopup, HoverFollowsCellsAndTheMoreButton)
{
    KXTestFrame frame = kxcwFrame();
    auto* picker = new wxColourPicker(frame.get(), wxID_ANY);
    wxColourPanel* popup = picker->GetPopup();
    kxcwMouse(popup, wxEVT_MOTION, 10, 10);
    EXPECT_EQ(popup->GetHover(), *wxBLACK);
    EXPECT_EQ(popup->GetToolTipText(), "Black");
    kxcwMouse(popup, wxEVT_MOTION, 90, 125);
    EXPECT_FALSE(popup->GetHover().IsOk());
    EXPECT_TRUE(popup->IsHoverMore());
    EXPECT_EQ(popup->GetToolTipText(), "More Colors...");
    // Leaving must clear the hover state, or the button would stay highlighted with no pointer
    // over it.
    kxcwMouse(popup, wxEVT_LEAVE_WINDOW, 300, 300);
    EXPECT_FALSE(popup->IsHoverMore());
}

TEST(ARGBColorPicker, SetARGBShowsBothPartsWithoutAnEvent)
{
    KXTestFrame frame = kxcwFrame();
    auto* picker = new CKXARGBColorPicker(frame.get());
    // Opaque black: alpha sits in the top byte, then red, green and blue.
    EXPECT_EQ(picker->GetARGB(), 0xFF000000u);
    int events = 0;
    std::uint32_t last = 0;
    frame->Bind(kxEVT_ARGB_COLOR_CHANGED, [&](CKXARGBColorEvent& event) {
        ++events;
        last = event.argb;
    });
    picker->SetARGB(0x80FF0000u);
    // Change events are queued, so the zero count below proves something only after the queue has
    // been emptied.
    kxcwSettle();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(picker->GetColourButton()->GetColour(), wxColour(255, 0, 0));
    EXPECT_EQ(picker->GetOpacitySlider()->GetValue(), 128);
    EXPECT_EQ(picker->GetOpacitySpin()->GetValue(), 128);
    EXPECT_EQ(picker->GetARGB(), 0x80FF0000u);

    // The user drags the slider to 0: the spin control follows, one queued event.
    picker->GetOpacitySlider()->SetValue(0);
    // Setting a slider's value from code sends no event, so the user's drag is imitated by sending
    // one.
    wxCommandEvent slid(wxEVT_SLIDER, picker->GetOpacitySlider()->GetId());
    slid.SetEventObject(picker->GetOpacitySlider());
    picker->GetOpacitySlider()->GetEventHandler()->ProcessEvent(slid);
    EXPECT_EQ(events, 0); // queued, not sent at once
    kxcwSettle();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(last, 0x00FF0000u);
    EXPECT_EQ(picker->GetOpacitySpin()->GetValue(), 0);

    // A colour chosen in the palette arrives with the current opacity.
    picker->GetOpacitySlider()->SetValue(77);
    // The slider was set to 77 without a slider event, so the opacity in the next report must be
    // read from the slider when the colour arrives.
    wxColourPanel* popup = picker->GetColourButton()->GetPopup();
    wxCommandEvent click(wxEVT_BUTTON, picker->GetColourButton()->GetId());
    click.SetEventObject(picker->GetColourButton());
    picker->GetColourButton()->GetEventHandler()->ProcessEvent(click);
    kxcwSettle();
    // The point (123, 35) is column 5, row 1, entry 13.
    kxcwMouse(popup, wxEVT_LEFT_UP, 3 + 22 * 5 + 10, 3 + 22 * 1 + 10); // Blue
    kxcwSettle();
    EXPECT_EQ(events, 2);
    // 77 is 0x4D, so the value is 0x4D0000FF.
    EXPECT_EQ(last, (77u << 24) | 0x0000FFu);
}

TEST(ARGBColorPicker, TypingInTheSpinControlMovesTheSlider)
{
    KXTestFrame frame = kxcwFrame();
    auto* picker = new CKXARGBColorPicker(frame.get());
    int events = 0;
    picker->Bind(kxEVT_ARGB_COLOR_CHANGED, [&](CKXARGBColorEvent&) { ++events; });
    picker->GetOpacitySpin()->SetValue("42");
    wxCommandEvent typed(wxEVT_TEXT, picker->GetOpacitySpin()->GetId());
    typed.SetEventObject(picker->GetOpacitySpin());
    picker->GetOpacitySpin()->GetEventHandler()->ProcessEvent(typed);
    kxcwSettle();
    EXPECT_EQ(picker->GetOpacitySlider()->GetValue(), 42);
    // A lower bound only: setting the text may announce itself besides the event sent by hand.
    EXPECT_GE(events, 1);
    EXPECT_EQ(picker->GetARGB() >> 24, 42u);
}

// ---------------------------------------------------------------------------------------------

namespace {

// A gradient panel with a client width of exactly 216, which the pixel numbers in the tests rely
// on: 8 pixels of margin on each side leave 200 for positions 0 to 1000, so one pixel is 5 units.
// Button events carry the index of the selected stop, scroll events the new position of the moved
// one.
struct KXGradientFixture : ::testing::Test
{
    void SetUp() override
    {
        frame = kxcwFrame();
        panel = new CKXGradientPanel(frame.get(), wxID_ANY, wxPoint(0, 0), wxSize(216, 50));
        panel->SetClientSize(216, 50);
        panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { selections.push_back(event.GetInt()); });
        panel->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& event) { moves.push_back(event.GetInt()); });
        kxcwSettle();
        // Drops selections reported while the panel was being set up, so the tests count only
        // their own.
        selections.clear();
    }
    // Copies the positions out of the panel's own array, in stored order, which need not be
    // sorted.
    std::vector<int> Positions() const
    {
        const int* positions = nullptr;
        const std::uint32_t* colours = nullptr;
        int count = 0;
        panel->GetStops(&positions, &colours, &count);
        return std::vector<int>(positions, positions + count);
    }

    KXTestFrame frame;
    CKXGradientPanel* panel = nullptr;
    std::vector<int> selections;
    std::vector<int> moves;
};

} // namespace

TEST_F(KXGradientFixture, StopsStartBlackToWhiteAndPosition500IsTheMiddle)
{
    ASSERT_EQ(panel->GetClientSize().x, 216);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 1000}));
    std::uint32_t colour = 0;
    panel->GetStopColour(1, &colour);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    // 8 + 500 * 200 / 1000 = 108.
    EXPECT_DOUBLE_EQ(panel->StopX(500), 108.0);
    EXPECT_DOUBLE_EQ(panel->StopX(0), 8.0);
    EXPECT_DOUBLE_EQ(panel->StopX(1000), 208.0);
    // The marker strip: y 34 to 41, x from the stop's x − 4 for 8 pixels.
    EXPECT_EQ(panel->HitMarker(wxPoint(4, 34)), 0);
    // Stop 1 sits at x = 208, so its marker covers 204 to 211; 212 is the first pixel outside.
    EXPECT_EQ(panel->HitMarker(wxPoint(211, 41)), 1);
    EXPECT_EQ(panel->HitMarker(wxPoint(212, 41)), -1);
    EXPECT_EQ(panel->HitMarker(wxPoint(8, 42)), -1);
}

// A click on the bar at x = 108 gives (108 - 8) * 5 = 500. The new stop goes to the end of the
// list, not between its neighbours, so its index stays 2 however far it is dragged.
TEST_F(KXGradientFixture, ClickOnTheBarAppendsABlackStopAndDragIsClamped)
{
    kxcwMouse(panel, wxEVT_LEFT_DOWN, 108, 20);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 1000, 500}));
    EXPECT_EQ(panel->GetSelection(), 2);
    std::uint32_t colour = 0;
    panel->GetStopColour(2, &colour);
    EXPECT_EQ(colour, 0xFF000000u);
    kxcwMouse(panel, wxEVT_LEFT_UP, 108, 20);

    // Drag the new stop by its marker past the right end, then past the left end.
    kxcwMouse(panel, wxEVT_LEFT_DOWN, 108, 38);
    EXPECT_EQ(panel->GetSelection(), 2);
    kxcwMouse(panel, wxEVT_MOTION, 158, 38, true);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 1000, 750}));
    kxcwMouse(panel, wxEVT_MOTION, 400, 38, true);
    // x = 400 would be position 1960, held at 1000; x = -300 is held at 0 in the same way.
    EXPECT_EQ(Positions()[2], 1000);
    kxcwMouse(panel, wxEVT_MOTION, -300, 38, true);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 1000, 0}));
    kxcwMouse(panel, wxEVT_LEFT_UP, -300, 38);
    kxcwSettle();
    // One event for each motion, and none for the release.
    EXPECT_EQ(moves, (std::vector<int>{750, 1000, 0}));
    // Two selections of stop 2: one from the click that added it, one from the press on its
    // marker.
    EXPECT_EQ(selections, (std::vector<int>{2, 2}));

    // A click in the margin deselects without an event, and a drag after it moves nothing.
    selections.clear();
    kxcwMouse(panel, wxEVT_LEFT_DOWN, 2, 2);
    EXPECT_EQ(panel->GetSelection(), -1);
    kxcwMouse(panel, wxEVT_MOTION, 100, 2, true);
    kxcwSettle();
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(Positions(), (std::vector<int>{0, 1000, 0}));
}

// Covers removal before the selected stop, removal at the end, an index out of range and the
// refusal at two stops. The selection must name an existing stop after each.
TEST_F(KXGradientFixture, RemoveSelectsTheNeighbourAndRefusesTheLastTwo)
{
    panel->InsertStop(500, 0xFF00FF00u, 1);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 500, 1000}));
    EXPECT_EQ(panel->GetSelection(), 1);
    panel->RemoveStop(0);
    EXPECT_EQ(Positions(), (std::vector<int>{500, 1000}));
    EXPECT_EQ(panel->GetSelection(), 0);
    panel->InsertStop(700, 0xFF0000FFu, -5);
    // The stop inserted at index -5 went to the end: taking out index 2 leaves 500 and 1000.
    panel->RemoveStop(2);
    EXPECT_EQ(Positions(), (std::vector<int>{500, 1000}));
    EXPECT_EQ(panel->GetSelection(), 1);
    panel->RemoveStop(7); // out of range: nothing

    wxString shown, caption;
    // Queued before the call that opens the message box, since RemoveStop() does not return until
    // the modal box is closed. The box's own event loop runs this, which notes the texts before
    // ending it. The captured locals are still alive then.
    panel->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(window); box && box->IsModal()) {
                shown = box->GetMessage();
                caption = box->GetTitle();
                box->EndModal(wxID_OK);
            }
    });
    panel->RemoveStop(0);
    EXPECT_EQ(shown, "You can not remove this stop because\n the gradient must have at least two stops");
    EXPECT_EQ(caption, "Pellora");
    EXPECT_EQ(Positions(), (std::vector<int>{500, 1000}));
    EXPECT_EQ(panel->GetSelection(), 1);
}

TEST_F(KXGradientFixture, PaintsTheGradientAndTheSelectedMarker)
{
    const int positions[] = {0, 1000};
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF0000FFu};
    panel->SetStops(positions, colours, 2);
    panel->SelectStop(0);
    panel->Refresh();
    panel->Update();
    kxcwSettle();
    wxClientDC dc(panel);
    wxColour middle;
    // Read back from the window itself, so painting must be finished; x = 108 is position 500.
    ASSERT_TRUE(dc.GetPixel(108, 20, &middle));
    // Half red, half blue in the middle of the bar.
    EXPECT_NEAR(middle.Red(), 128, 12);
    EXPECT_NEAR(middle.Blue(), 128, 12);
    EXPECT_LT(middle.Green(), 20);
    wxColour marker;
    // x = 208 is stop 1 and y = 40 lies within its marker strip. Stop 0 is the selected one, so
    // this marker shows the unselected look.
    ASSERT_TRUE(dc.GetPixel(208, 40, &marker)); // the blue stop's marker fill
    EXPECT_EQ(marker, wxColour(0, 0, 255));
}
