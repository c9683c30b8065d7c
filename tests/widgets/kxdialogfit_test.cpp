// kxFitDialog under a window manager, which draws a frame round each dialog and tells its size
// only once the dialog is on its way to the screen: the dialog must show every row its sizer
// lays out whatever the toolkit guessed of that frame before.
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxdialogfit.h"

namespace {

// _NET_FRAME_EXTENTS (left, right, top, bottom) of a window, as the window manager last set it.
std::optional<std::array<long, 4>> FrameExtents(Display* display, const wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
    if (!gdk)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, gdk_x11_window_get_xid(gdk),
                                          XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                                          XA_CARDINAL, &type, &format, &count, &after, &data);
    std::optional<std::array<long, 4>> extents;
    if (status == Success && data && count == 4) {
        const auto* values = reinterpret_cast<const long*>(data);
        extents = std::array<long, 4>{values[0], values[1], values[2], values[3]};
    }
    if (data)
        XFree(data);
    return extents;
}

bool Framed(Display* display, const wxWindow* window)
{
    const auto extents = FrameExtents(display, window);
    return extents && (*extents)[2] > 0;
}

class DialogFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        m_parent = new wxFrame(nullptr, wxID_ANY, "Parent", wxDefaultPosition, wxSize(800, 600));
        m_parent->Show();
        ASSERT_TRUE(kxtest::PumpUntil([&] { return Framed(m_display.get(), m_parent); }));
    }
    void TearDown() override
    {
        if (m_parent)
            m_parent->Destroy();
        kxtest::PumpToolkitEvents();
        m_wm.reset();
    }

    // Whatever the toolkit heard last of a window's frame it takes for the next window's. The
    // manager sets a frame of nothing on a window it lets go: a dialog still alive when that
    // news comes leaves the next one to guess no frame at all.
    void CloseADialogAsTheManagerLetsItGo()
    {
        wxDialog closed(m_parent, wxID_ANY, "Closed");
        closed.Show();
        ASSERT_TRUE(kxtest::PumpUntil([&] { return Framed(m_display.get(), &closed); }));
        closed.Hide();
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            const auto extents = FrameExtents(m_display.get(), &closed);
            return extents && *extents == std::array<long, 4>{0, 0, 0, 0};
        }));
        // The notice the manager sent before is in the toolkit's queue after a round trip.
        gdk_display_sync(gdk_display_get_default());
        kxtest::PumpToolkitEvents();
    }

    std::unique_ptr<kxtest::ChildProcess> m_wm;
    kxtest::XDisplayPtr m_display;
    wxFrame* m_parent = nullptr;
};

TEST_F(DialogFit, ShowsItsLastRowWholeWhenTheToolkitGuessedNoFrame)
{
    CloseADialogAsTheManagerLetsItGo();

    wxDialog dialog(m_parent, wxID_ANY, "Fitted");
    auto* rows = new wxFlexGridSizer(2, 5, 5);
    wxTextCtrl* last = nullptr;
    for (int i = 0; i < 6; ++i) {
        rows->Add(new wxStaticText(&dialog, wxID_ANY, "Row"), 0, wxALIGN_CENTER_VERTICAL);
        last = new wxTextCtrl(&dialog, wxID_ANY, "text");
        rows->Add(last, 0, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(rows, 1, wxEXPAND | wxALL, 5);
    dialog.SetSizer(top);
    // A little more than the rows need, as a dialog made with a size of its own comes.
    const wxSize least = top->ComputeFittingClientSize(&dialog);
    dialog.SetSize(least + wxSize(0, 4));
    kxFitDialog(&dialog);
    dialog.Show();

    // Settled once the manager framed it and its client area stays put.
    wxSize shown;
    int still = 0;
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        const wxSize now = dialog.GetClientSize();
        still = Framed(m_display.get(), &dialog) && now == shown ? still + 1 : 0;
        shown = now;
        return still >= 20;
    }));
    EXPECT_GE(shown.y, least.y) << "client area " << shown.x << 'x' << shown.y;
    EXPECT_GE(shown.x, least.x) << "client area " << shown.x << 'x' << shown.y;
    EXPECT_GE(last->GetSize().y, last->GetBestSize().y);
}

} // namespace
