// The timeline pane of a real project window as a user meets it, driven by xdotool on the
// test's X server: the pictures of its ruler, row headers and pane tools, and its popup menu on
// an object's bar, whose entries show their pictures and are carried out by the project view and
// the slide canvas, and on the closed-caption row.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>

#include "app/kxchildframe.h"
#include "widgets/kxauimanager.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "timeline/kxtimelinegraph.h"
#include "timeline/kxtimelineitem.h"
#include "timeline/kxtimelinewindow.h"

namespace {

// The first popup menu that opens, with what its entries show while it is open.
class OpenedMenu : public wxEventFilter
{
public:
    OpenedMenu() { wxEvtHandler::AddFilter(this); }
    ~OpenedMenu() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU_OPEN && !m_seen) {
            m_seen = true;
            if (const wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu())
                for (const wxMenuItem* item : menu->GetMenuItems())
                    if (!item->IsSeparator())
                        pictured[item->GetItemLabelText()] = item->GetBitmap().IsOk();
        }
        return Event_Skip;
    }

    // Entry label: whether it shows a picture.
    std::map<wxString, bool> pictured;

private:
    bool m_seen = false;
};

class TimelinePane : public kxtest::ShownProjectWindowTest
{
protected:
    // Popup menus and the keys that pick their entries need a window manager.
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
    // A project window of one slide holding one note (and closed captions when asked), its
    // timeline on screen.
    void OpenProject(bool captions = false)
    {
        const std::filesystem::path path = m_dir / "timeline.lwproj";
        MakeNotesProject(path, {wxRect(40, 40, 120, 60)}, captions);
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
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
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
    // The middle of an item's box on the screen.
    wxPoint OnScreen(const CKXSceneItem* item) const
    {
        CKXTimeLineView* view = m_timeline->GetView();
        const wxRect box = item->GetBox();
        return view->ClientToScreen(view->SceneToView(wxPoint(box.x + box.width / 2, box.y + box.height / 2)));
    }
    wxPoint NoteBarOnScreen() const { return OnScreen(m_timeline->GetGraph()->FindControlItem(m_note)); }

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

// The toolbar stands in for the pane's hidden caption: its "Floating" and "Close" tools show the
// project window's own pin and close glyphs, as the docked panes' captions do, not pictures of
// the theme.
TEST_F(TimelinePane, ThePaneToolsShowTheDockArtsPinAndClose)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    wxAuiToolBar* tools = m_timeline->GetCaptionPanel()->GetPaneToolBar();
    ASSERT_TRUE(tools->IsShownOnScreen()) << "a docked timeline shows its pane tools";
    Idle();
    kxtest::YieldFor(300);
    CKXAuiManager& manager = FrameOf(m_doc)->GetAuiManager();
    for (const auto& [id, glyph] : {std::pair{int(kxID_TL_PANE_FLOAT), manager.GetPinBitmap(false)},
                                    std::pair{int(kxID_TL_PANE_CLOSE), manager.GetCloseBitmap(false)}}) {
        SCOPED_TRACE(id);
        const wxImage pattern = glyph.ConvertToImage();
        ASSERT_TRUE(pattern.HasMask());
        const wxRect tool = tools->GetToolRect(id);
        ASSERT_GE(tool.width, pattern.GetWidth());
        ASSERT_GE(tool.height, pattern.GetHeight());
        // The tool as the screen shows it.
        const wxPoint origin = tools->ClientToScreen(tool.GetTopLeft());
        std::vector<unsigned long> shown(size_t(tool.width * tool.height));
        for (int y = 0; y < tool.height; ++y)
            for (int x = 0; x < tool.width; ++x)
                shown[size_t(y * tool.width + x)] = kxtest::ScreenPixel(m_display.get(), origin.x + x, origin.y + y);
        // Every pixel of the glyph is its ink or its mask.
        const auto masked = [&](int x, int y) {
            return pattern.GetRed(x, y) == pattern.GetMaskRed() && pattern.GetGreen(x, y) == pattern.GetMaskGreen() &&
                   pattern.GetBlue(x, y) == pattern.GetMaskBlue();
        };
        unsigned long ink = 0;
        for (int y = 0; y < pattern.GetHeight(); ++y)
            for (int x = 0; x < pattern.GetWidth(); ++x)
                if (!masked(x, y))
                    ink = (unsigned long)pattern.GetRed(x, y) << 16 | (unsigned long)pattern.GetGreen(x, y) << 8 |
                          pattern.GetBlue(x, y);
        // Somewhere in the tool every stroke of the glyph stands in its ink and the gaps show
        // the caption through.
        bool found = false;
        for (int top = 0; !found && top + pattern.GetHeight() <= tool.height; ++top)
            for (int left = 0; !found && left + pattern.GetWidth() <= tool.width; ++left) {
                bool all = true;
                for (int y = 0; all && y < pattern.GetHeight(); ++y)
                    for (int x = 0; all && x < pattern.GetWidth(); ++x)
                        all = (shown[size_t((top + y) * tool.width + left + x)] == ink) != masked(x, y);
                found = all;
            }
        EXPECT_TRUE(found) << "the tool does not show the dock art's glyph";
    }
}

// A right click on a note's bar offers the note's entries with their pictures and the preview
// with the player's; "AutoFit Text" picked there reaches the note on the canvas as one step.
TEST_F(TimelinePane, ABarsMenuShowsItsPicturesAndItsEntriesReachTheCanvas)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    const bool autofit = (m_note->GetFlags() & kxCTRL_AUTOFIT) != 0;
    const size_t before = Steps();
    ASSERT_TRUE(kxtest::PointInto(m_timeline->GetView(), [&] { return NoteBarOnScreen(); }));
    OpenedMenu opened;
    {
        kxtest::MenuEntryPicker picker("AutoFit Text");
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "3"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return Steps() == before + 1; }, 60000))
            << "menu opened: " << picker.Opened() << ", entry found: " << picker.Found();
    }
    EXPECT_NE((m_note->GetFlags() & kxCTRL_AUTOFIT) != 0, autofit);
    EXPECT_TRUE(m_note->IsSelected()) << "the right click selected the bar first";
    for (const char* entry : {"Change Shape", "Play Preview", "Cut", "Copy", "Delete"}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(opened.pictured.count(entry)) << "the menu has no such entry";
        EXPECT_TRUE(opened.pictured[entry]) << "the entry shows no picture";
    }
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ((m_note->GetFlags() & kxCTRL_AUTOFIT) != 0, autofit);
}

// "Text to Audio Object" on the closed-caption row's menu speaks the slide's captions into one
// audio object in one step, also right after the note was the active bar; the captions take
// the lengths of their speech, and the note gets no audio.
TEST_F(TimelinePane, TheCaptionRowsTextToAudioObjectSpeaksTheCaptions)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject(true));
    KXConfig::Get()->GetConfigTable()->SetBool("tts.control.show_dialog", false);
    CKXSlide* slide = m_doc->GetProject()->GetSlide(0);
    CKXClosedCaption* captions = slide->GetClosedCaption();
    ASSERT_NE(captions, nullptr);
    const int written = captions->GetNodeDuration(0);
    ASSERT_TRUE(kxtest::PointInto(m_timeline->GetView(), [&] { return NoteBarOnScreen(); }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_note->IsSelected(); }, 20000));

    const size_t before = Steps();
    ASSERT_TRUE(kxtest::PointInto(m_timeline->GetView(),
                                  [&] { return OnScreen(m_timeline->GetGraph()->GetClosedCaptionItem()); }));
    {
        kxtest::MenuEntryPicker picker("Text to Audio Object");
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "3"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return Steps() == before + 1; }, 60000))
            << "menu opened: " << picker.Opened() << ", entry found: " << picker.Found();
    }
    std::vector<CKXControl*> audio;
    for (CKXControl* control : slide->GetControls())
        if (control->GetKind() == kxCONTROL_AUDIO)
            audio.push_back(control);
    ASSERT_EQ(audio.size(), 1u);
    const CKXResourceItemInfo* speech = audio[0]->GetResource();
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->GetSubType(), 16384) << "speech of the captions";
    EXPECT_TRUE(speech->IsTTSLinkedTo(-1));
    EXPECT_EQ(m_note->GetResource(), nullptr);
    EXPECT_NE(captions->GetNodeDuration(0), written) << "the caption lasts as long as its speech";
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Convert Closed Captions To Audio");
    m_doc->GetCommandProcessor()->Undo();
    for (CKXControl* control : slide->GetControls())
        EXPECT_NE(control->GetKind(), kxCONTROL_AUDIO);
    EXPECT_EQ(captions->GetNodeDuration(0), written);
}

// The toolbar's Preview tool plays the slide and shows what a click on it does next, from the
// document's own word of its play state: pause while it plays, resume while it is paused; Stop
// brings the preview look back.
TEST_F(TimelinePane, ThePreviewToolFollowsThePlayState)
{
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    wxAuiToolBar* tools = m_timeline->GetCaptionPanel()->GetToolBar();
    const auto click = [&](int id) {
        const auto at = [=] { return tools->ClientToScreen(tools->GetToolRect(id).GetPosition() + wxPoint(8, 8)); };
        return kxtest::PointInto(tools, at) && kxtest::RunXdotoolPumping({"click", "1"});
    };
    const auto look = [&] { return tools->GetToolShortHelp(kxID_TL_PREVIEW); };
    EXPECT_EQ(look(), "Preview");
    ASSERT_TRUE(click(kxID_TL_PREVIEW));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return look() == "Pause"; }, 20000)) << look();
    EXPECT_EQ(m_doc->GetTimelineMarks().state, 2);
    ASSERT_TRUE(click(kxID_TL_PREVIEW));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return look() == "Resume"; }, 20000)) << look();
    EXPECT_TRUE(m_doc->GetTimelineMarks().paused);
    ASSERT_TRUE(click(kxID_TL_STOP));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return look() == "Preview"; }, 20000)) << look();
    EXPECT_NE(m_doc->GetTimelineMarks().state, 2);
}
