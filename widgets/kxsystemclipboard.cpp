#include "widgets/kxsystemclipboard.h"

#include <map>
#include <vector>

#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/toplevel.h>

namespace {

// The ask's yield holds back every event but the clipboard's and queues them again after it,
// paints included: a frame the toolkit paints meanwhile (a new window's first layout often
// falls there) comes back as one stale repaint per window part, dozens in a row, with no
// input read between them. Held for the ask, the windows' damage goes to the next frame.
class PaintsHeld
{
public:
    PaintsHeld()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (GtkWidget* widget = top->GetHandle())
                if (GdkWindow* window = gtk_widget_get_window(widget)) {
                    gdk_window_freeze_updates(window);
                    m_windows.push_back(static_cast<GdkWindow*>(g_object_ref(window)));
                }
    }
    ~PaintsHeld()
    {
        for (GdkWindow* window : m_windows) {
            gdk_window_thaw_updates(window);
            g_object_unref(window);
        }
    }
    PaintsHeld(const PaintsHeld&) = delete;
    PaintsHeld& operator=(const PaintsHeld&) = delete;

private:
    std::vector<GdkWindow*> m_windows;
};

// The events the ask's yield held back are queued again as new, unread ones, and the toolkit
// hands a pointer move left last in its queue on only in a frame, which nothing asks for once
// the hand rests: the view under the pointer would not hear of that move (no tooltip, no hover)
// until the next one. Asking for the frame passes it on as a move read from the server would be.
void PassHeldEventsOn()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (GtkWidget* widget = top->GetHandle())
            if (GdkWindow* window = gtk_widget_get_window(widget); window && gdk_window_is_viewable(window))
                if (GdkFrameClock* clock = gdk_window_get_frame_clock(window))
                    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
}

} // namespace

bool kxClipboardOffers(std::initializer_list<wxDataFormat> formats, std::chrono::milliseconds maxAge)
{
    using Clock = std::chrono::steady_clock;
    struct Answer
    {
        Clock::time_point at;
        bool offered = false;
    };
    static std::map<wxString, Answer> answers;
    bool opened = false;
    bool offered = false;
    for (const wxDataFormat& format : formats) {
        const wxString id = format.GetId();
        if (const auto known = answers.find(id);
            known != answers.end() && Clock::now() - known->second.at < maxAge) {
            offered = known->second.offered;
        } else {
            if (!opened && (!wxTheClipboard || wxTheClipboard->IsOpened() || !wxTheClipboard->Open()))
                return false;
            opened = true;
            {
                const PaintsHeld held;
                offered = wxTheClipboard->IsSupported(format);
            }
            PassHeldEventsOn();
            answers[id] = {Clock::now(), offered};
        }
        if (offered)
            break;
    }
    if (opened)
        wxTheClipboard->Close();
    return offered;
}
