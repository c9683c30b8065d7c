// The timeline pane of a real project window as a user meets it, driven by xdotool on the
// test's X server: the pictures of its ruler and row headers.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/kxchildframe.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "timeline/kxtimelinegraph.h"
#include "timeline/kxtimelineitem.h"
#include "timeline/kxtimelinewindow.h"

namespace {

class TimelinePane : public kxtest::ShownProjectWindowTest
{
protected:
    // The pointer reaches the window it is over only under a window manager.
    void SetUp() override
    {
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ShownProjectWindowTest::SetUp();
    }
    void TearDown() override
    {
        ShownProjectWindowTest::TearDown();
        m_wm.reset();
    }
    // A project window of one slide holding one note, its timeline on screen.
    void OpenProject()
    {
        const std::filesystem::path path = m_dir / "timeline.lwproj";
        MakeNotesProject(path, {wxRect(40, 40, 120, 60)}, false);
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(ShowCanvas(m_doc), nullptr);
        m_timeline = dynamic_cast<CKXTimeLineWindow*>(FrameOf(m_doc)->GetTimeLineWindow());
        ASSERT_NE(m_timeline, nullptr);
        m_note = m_doc->GetProject()->GetSlide(0)->GetControls().front();
        ASSERT_TRUE(kxtest::YieldUntil(
            [&] { return m_timeline->IsShownOnScreen() && m_timeline->GetGraph()->FindControlItem(m_note); }, 20000));
        Idle();
    }
    // Whether the screen shows something coloured inside the client rectangle of window: the
    // panels' own drawing is all greys, the pictures are not.
    bool ShowsColour(wxWindow* window, const wxRect& rect) const
    {
        const wxPoint origin = window->ClientToScreen(rect.GetTopLeft());
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long rgb = kxtest::ScreenPixel(m_display.get(), origin.x + x, origin.y + y);
                const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
                if (std::max({r, g, b}) - std::min({r, g, b}) > 40)
                    return true;
            }
        return false;
    }
    std::unique_ptr<kxtest::ChildProcess> m_wm;
    CKestrixDoc* m_doc = nullptr;
    CKXTimeLineWindow* m_timeline = nullptr;
    CKXControl* m_note = nullptr;
};

} // namespace

// A click on the ruler sets the play head, which the ruler shows with its marker and the range
// handles beside it; the row headers show the buttons that hide, show, lock and unlock every
// row and each object's row.
TEST_F(TimelinePane, TheRulerAndTheRowHeadersShowTheirPictures)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    CKXRulerPanel* ruler = m_timeline->GetRuler();
    const int x = 5 + m_timeline->GetGraph()->MsToX(1000) - m_timeline->GetView()->GetScrollX();
    const wxPoint at = ruler->ClientToScreen(wxPoint(x, 13));
    ASSERT_TRUE(kxtest::PointInto(ruler, [&] { return at; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_doc->GetTimelineMarks().state == 1; }, 20000))
        << "the click set no play head";
    ASSERT_FALSE(m_note->IsSelected()) << "an unselected row is drawn in greys";
    Idle();
    kxtest::YieldFor(300);

    // The play-head marker and the range handles stand under the time box, on the ticks.
    EXPECT_TRUE(ShowsColour(ruler, wxRect(x - 15, 16, 31, 10))) << "the ruler shows no play-head marker";
    CKXVisibleAndLockPanel* headers = m_timeline->GetHeaders();
    // The top area's buttons for all rows, and the note's row (the second, under the slide's).
    for (const auto& [name, cell] : {std::pair{"show all", wxRect(126, 6, 16, 14)}, std::pair{"lock all", wxRect(150, 6, 16, 14)},
                                     std::pair{"visible", wxRect(126, 50, 16, 14)}, std::pair{"unlocked", wxRect(150, 50, 16, 14)}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ShowsColour(headers, cell)) << "the row headers show no picture there";
    }
}
