// Files dropped on the main frame become queued "open this file" commands, one per file.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "app/kxevents.h"
#include "app/kxfiledroptarget.h"

namespace {

// Calls the drop handler directly, without a real drag, and collects the command events that reach
// the frame. The first check runs before pending events are processed and the others after, which
// separates queuing from delivery.
TEST(FileDropTarget, QueuesOneOpenCommandPerFileInDropOrder)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drop target test");
    std::vector<std::pair<int, wxString>> received;
    frame->Bind(wxEVT_KX_COMMAND, [&](wxCommandEvent& e) { received.emplace_back(e.GetInt(), e.GetString()); });

    KXFileDropTarget target(frame);
    const wxArrayString names{3, std::array<wxString, 3>{"/tmp/a.lwproj", "b.lwproj", "/tmp/c d.lwproj"}.data()};
    EXPECT_TRUE(target.OnDropFiles(0, 0, names));
    EXPECT_TRUE(received.empty()) << "the drop must return before any file is opened";

    // No event loop runs inside the test, so the queued events are delivered by hand.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(received.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].first, KXCMD_OPEN_FILE);
        EXPECT_EQ(received[i].second, names[i]);
    }
    frame->Destroy();

    EXPECT_TRUE(target.OnDropFiles(0, 0, wxArrayString())) << "an empty drop is taken too";
    // Without a frame there is nowhere to send the commands, so the drop is refused.
    EXPECT_FALSE(KXFileDropTarget(nullptr).OnDropFiles(0, 0, names));
}

} // namespace
