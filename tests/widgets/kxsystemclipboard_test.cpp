// The system clipboard's offers, asked on a private X server: the answer, its reuse within the
// accepted age, and the ask made while another holds the clipboard open.
#include "widgets/kxsystemclipboard.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "tests/support/wxguienv.h"

namespace {

void Offer(const char* format)
{
    auto* data = new wxCustomDataObject(wxDataFormat(format));
    data->SetData(1, "x");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

} // namespace

TEST(SystemClipboard, OffersAnswersReusesAndNeverOpensTwice)
{
    using std::chrono::milliseconds;
    Offer("KXTestA");
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestA")}));
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestB")}));
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestB"), wxDataFormat("KXTestA")})) << "any of them";

    Offer("KXTestB");
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestB")}, std::chrono::hours(1))) << "a recent answer stands";
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestB")})) << "a fresh ask";

    // From inside another ask's wait: no, and the clipboard stays the outer ask's.
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestB")}));
    EXPECT_TRUE(wxTheClipboard->IsOpened());
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestB")}, std::chrono::hours(1))) << "a recent answer needs no ask";
    wxTheClipboard->Close();
}

// What the toolkit paints while an ask waits (window updates from a layout pass falling there)
// is not queued behind the ask as events replayed one stale repaint at a time, with no input
// read between them: the damage is painted afterwards, once.
TEST(SystemClipboard, AnAskLeavesNoPaintQueuedBehindIt)
{
    // Without an owner in this process the ask goes to the X server and waits.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ask", wxPoint(0, 0), wxSize(300, 200));
    auto* panel = new wxPanel(frame);
    int paints = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(panel);
        ++paints;
    });
    frame->Show();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return paints > 0; }));

    struct Updates
    {
        wxPanel* panel;
        bool ran = false;
    } updates{panel};
    // Runs inside the ask's wait, where the pane handlers' synchronous updates land.
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* u = static_cast<Updates*>(data);
            for (int i = 0; i < 5; ++i) {
                u->panel->Refresh();
                u->panel->Update();
            }
            u->ran = true;
            return G_SOURCE_REMOVE;
        },
        &updates);
    const int before = paints;
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestA")}));
    ASSERT_TRUE(updates.ran) << "the updates ran inside the ask's wait";
    GdkEvent* next = gdk_event_peek();
    EXPECT_FALSE(next && next->type == GDK_EXPOSE) << "a paint was left queued behind the ask";
    if (next)
        gdk_event_free(next);
    EXPECT_TRUE(kxtest::PumpUntil([&] { return paints > before; })) << "the damage was painted afterwards";
    frame->Destroy();
    kxtest::PumpToolkitEvents();
}

// The ask's wait holds back the pointer's moves and queues them again after it, as new events;
// a move left last there (the hand then rests) still reaches the window under the pointer.
TEST(SystemClipboard, AMoveHeldBackByAnAskReachesItsWindowAfterIt)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "move", wxPoint(0, 0), wxSize(300, 200));
    auto* panel = new wxPanel(frame);
    wxPoint moved(-1, -1);
    panel->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) { moved = event.GetPosition(); });
    frame->Show();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return panel->IsShownOnScreen() && panel->GetSize().x > 100; }));
    kxtest::PumpToolkitEvents();

    struct Held
    {
        GdkWindow* window;
        bool put = false;
    } held{panel->GTKGetDrawingWindow()};
    ASSERT_NE(held.window, nullptr);
    // Inside the ask's wait, a move queued as the wait queues those it held back.
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* h = static_cast<Held*>(data);
            GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
            motion->motion.window = static_cast<GdkWindow*>(g_object_ref(h->window));
            motion->motion.send_event = FALSE;
            motion->motion.time = GDK_CURRENT_TIME;
            motion->motion.x = 40;
            motion->motion.y = 30;
            GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(h->window));
            gdk_event_set_device(motion, gdk_seat_get_pointer(seat));
            gdk_display_put_event(gdk_window_get_display(h->window), motion);
            gdk_event_free(motion);
            h->put = true;
            return G_SOURCE_REMOVE;
        },
        &held);
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestA")}));
    ASSERT_TRUE(held.put) << "the move was queued inside the ask's wait";
    EXPECT_TRUE(kxtest::PumpUntil([&] { return moved == wxPoint(40, 30); }, std::chrono::seconds(10)))
        << "the window never heard of the move";
    frame->Destroy();
    kxtest::PumpToolkitEvents();
}
