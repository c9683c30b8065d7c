// The canvas items of cursor stops, zoom-and-pan areas and closed captions over a real
// project: each gesture one undo step, the zoom frame's arithmetic, the continuity of the
// cursor path across slides, and the scene following document hints without a rebuild.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>

#include "commands/kxcursorcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "canvas/tracks/kxclosedcaptionsceneitem.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/scene/kxslidebgactivewinsceneitem.h"
#include "canvas/tracks/kxcursorpathsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxzoomnpansceneitem.h"
#include "core/kxconfigstable.h"
#include "media/kxmediaplayer.h"
#include "media/kxmediautils.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxresourcetaskthread.h"
#include "model/library/kxtemplatemanager.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorrenderer.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/media/mediatestutil.h"

namespace {

// Registered while the program's statics are initialised, so the environment is in place before
// any test runs. The pointer is kept only to give the registration a place; GoogleTest owns the
// environment and deletes it.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

// Base of the scene tests below. The helpers change the model directly and record no commands, so
// a test can fill the slide, call Show, and still expect the count of submitted commands to start
// at 0.
class SlideTracks : public canvastest::SceneGraphFixture
{
protected:
    void SetUp() override
    {
        SceneGraphFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the next
        // lines would use a graph that may not have been made.
        if (HasFatalFailure())
            return;
        // The tests compare exact coordinates after a drag, and snapping could pull a dropped item
        // towards a neighbour.
        m_graph->SetSnapEnabled(false);
        // Every mode the scene asks for is kept in order, so a test reads the latest one from the
        // back of the list.
        m_graph->SetToolbarModeHandler([this](int mode) { m_toolbarModes.push_back(mode); });
    }
    void TearDown() override
    {
        // The hooks are reached through a static function and outlive the test, while the lambdas
        // set by tests capture locals by reference. Resetting them keeps a later test from calling
        // into a finished one.
        CKXSlideSceneGraph::GetItemHooks() = KXCanvasItemHooks();
        SceneGraphFixture::TearDown();
    }

    // Stops are appended in the order given, so the first point becomes stop 0. The slide takes
    // ownership and the returned pointer is only borrowed; a second call for the same slide puts a
    // new path in place of the old one.
    CKXCursorPath* AddPath(CKXSlide* slide, const std::vector<wxPoint>& stops)
    {
        auto path = std::make_unique<CKXCursorPath>();
        for (const wxPoint& p : stops)
            path->InsertNewCursor(p, -1);
        CKXCursorPath* raw = path.get();
        slide->SetCursorPath(std::move(path));
        return raw;
    }
    // The scale is a percentage and the frame is the slide's size x 100 / scale, so a scale of 200
    // covers half the width and half the height. The start time is in milliseconds. The area goes
    // to m_slide, which keeps ownership.
    CKXZoomArea* AddArea(int x, int y, int scale, int start)
    {
        auto area = std::make_unique<CKXZoomArea>();
        area->SetPosition(x, y);
        area->SetScale(scale);
        area->SetStartTime(start);
        CKXZoomArea* raw = area.get();
        m_slide->AddZoomArea(std::move(area));
        return raw;
    }

    std::vector<int> m_toolbarModes;
};

TEST_F(SlideTracks, TheSceneKeepsObjectsStopsAreasCaptionAndActiveWindowInOrder)
{
    CKXControl* shared1 = AddShape(wxRect(0, 0, 10, 10));
    // AddShape puts the new shape on the slide under test, so it must be taken off there before
    // the project slide can have it.
    m_slide->DetachTopLevelControl(shared1);
    ASSERT_GE(m_project.GetProjectSlide()->AddTopLevelControl(shared1, -1), 0);
    CKXControl* shared2 = AddShape(wxRect(0, 0, 10, 10));
    m_slide->DetachTopLevelControl(shared2);
    ASSERT_GE(m_project.GetProjectSlide()->AddTopLevelControl(shared2, -1), 0);
    CKXControl* own = AddShape(wxRect(100, 100, 40, 40));
    CKXControl* other = AddShape(wxRect(200, 100, 40, 40));
    CKXCursorPath* path = AddPath(m_slide, {{50, 50}, {300, 300}});
    AddArea(0, 0, 200, 1000);
    // The scene is built only now, when the project slide and the shown slide both have all their
    // contents.
    Show();
    // Project-slide objects, the slide's two, two stops, one area, the captions, the area item.
    ASSERT_EQ(m_graph->GetItemCount(), 9);
    // Counting from 0, the project slide's objects take 0 and 1, the slide's own 2 and 3, the
    // stops 4 and 5, the area 6, the captions 7 and the active window 8.
    EXPECT_EQ(m_graph->IndexOf(m_graph->FindCursorItem(path->GetFirstCursor())), 4);
    EXPECT_EQ(m_graph->IndexOf(m_graph->FindZoomAreaItem(m_slide->GetZoomAreas()[0].get())), 6);
    EXPECT_EQ(m_graph->IndexOf(m_graph->GetClosedCaptionItem()), 7);
    EXPECT_EQ(m_graph->IndexOf(m_graph->GetActiveWindowItem()), 8);

    // Undoing the deletion of the slide's second object puts its item back at index 1 + 2,
    // below the stops, without rebuilding the scene.
    CKXSceneItem* stopItem = m_graph->FindCursorItem(path->GetFirstCursor());
    auto command = std::make_unique<KXCommand>(&m_doc, true, "Delete", nullptr);
    command->AddDeleteControlsActions({other}, m_slide, false);
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    EXPECT_EQ(m_graph->FindObjectItem(other), nullptr);
    ASSERT_TRUE(m_doc.history.Undo());
    ASSERT_NE(m_graph->FindObjectItem(other), nullptr);
    EXPECT_EQ(m_graph->IndexOf(m_graph->FindObjectItem(other)), 3);
    EXPECT_EQ(m_graph->IndexOf(m_graph->FindObjectItem(own)), 2);
    EXPECT_EQ(m_graph->FindCursorItem(path->GetFirstCursor()), stopItem) << "no rebuild";
    EXPECT_EQ(m_graph->IndexOf(stopItem), 4);

    // A hint about another slide's object changes nothing here.
    CKXSlide* second = new CKXSlide();
    ASSERT_EQ(m_project.AddSlide(second), 0);
    std::unique_ptr<CKXControl> elsewhere = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    CKXControl* raw = elsewhere.release();
    ASSERT_GE(second->AddTopLevelControl(raw, -1), 0);
    // The command and its undo together announce a removal and an insertion, so the final count
    // covers both kinds of hint for a slide that is not shown.
    auto remote = std::make_unique<KXCommand>(&m_doc, true, "Delete", nullptr);
    remote->AddDeleteControlsActions({raw}, second, false);
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(remote)));
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(m_graph->GetItemCount(), 9);
}

// Slides 1-3 with paths; the canvas shows slide 3.
class CursorAcrossSlides : public SlideTracks
{
protected:
    void SetUp() override
    {
        SlideTracks::SetUp();
        if (HasFatalFailure())
            return;
        m_slide2 = new CKXSlide();
        m_slide3 = new CKXSlide();
        ASSERT_EQ(m_project.AddSlide(m_slide2), 0);
        ASSERT_EQ(m_project.AddSlide(m_slide3), 0);
        // Slide 2 ends at (400, 300) and slide 3 begins at (40, 60). The two places differ on
        // purpose of the checks: a position carried over to slide 2 is then plain to see.
        m_path2 = AddPath(m_slide2, {{10, 10}, {400, 300}});
        m_path3 = AddPath(m_slide3, {{40, 60}, {300, 300}, {500, 100}});
        // Only slide 3 has items in the scene, so what happens to slide 2's path is checked in the
        // model.
        Show(m_slide3);
    }
    CKXSlide* m_slide2 = nullptr;
    CKXSlide* m_slide3 = nullptr;
    CKXCursorPath* m_path2 = nullptr;
    CKXCursorPath* m_path3 = nullptr;
};

TEST_F(CursorAcrossSlides, DraggingTheFirstStopMovesThePreviousSlidesLastStopInOneUndoStep)
{
    // The drag starts at the centre of the first stop, so the stop ends with its centre exactly at
    // the drop point.
    Drag(wxPoint(40, 60), wxPoint(100, 200));
    EXPECT_EQ(m_path3->GetFirstCursor()->GetPosition(), wxPoint(100, 200));
    EXPECT_EQ(m_path2->GetLastCursor()->GetPosition(), wxPoint(100, 200));
    EXPECT_EQ(m_doc.submitted, 1);
    // Two position actions, one for each slide's stop, travel in a single command. That is why one
    // Undo below restores both.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCURSOR_CMD_POSITION, kxCURSOR_CMD_POSITION}));
    // The moved stop's item followed: its box is centred on the new place.
    EXPECT_EQ(m_graph->FindCursorItem(m_path3->GetFirstCursor())->GetBox(), wxRect(90, 190, 20, 20));

    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(m_path3->GetFirstCursor()->GetPosition(), wxPoint(40, 60));
    // Undo gives slide 2's stop its own earlier place, not the place slide 3's stop had before the
    // drag.
    EXPECT_EQ(m_path2->GetLastCursor()->GetPosition(), wxPoint(400, 300));
    ASSERT_TRUE(m_doc.history.Redo());
    EXPECT_EQ(m_path2->GetLastCursor()->GetPosition(), wxPoint(100, 200));
}

TEST_F(CursorAcrossSlides, AMiddleStopMovesAloneAndTheLastStopLeadsIntoNothing)
{
    CKXCursorSceneItem* before = m_graph->FindCursorItem(m_path3->GetCursor(0));
    CKXCursorSceneItem* after = m_graph->FindCursorItem(m_path3->GetCursor(2));
    const int lastStart = after->GetRenderer()->GetSegmentStart();
    // Clearing the rectangle here leaves in it only what the drag itself asks to repaint.
    m_graph->ResetDirtyRect();
    Drag(wxPoint(300, 300), wxPoint(320, 310));
    // The first move grows from about 354 to 375 pixels and the second shrinks from about 283 to
    // 277, so the path up to the last stop is longer by some 15 pixels.
    EXPECT_EQ(m_path3->GetCursor(1)->GetPosition(), wxPoint(320, 310));
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCURSOR_CMD_POSITION});
    // The segment leading to the moved stop is repainted, and the later stop's timing follows
    // the longer moves.
    EXPECT_TRUE(m_graph->GetDirtyRect().Contains(before->GetDrawRect())) << before->GetDrawRect().x;
    EXPECT_NE(after->GetRenderer()->GetSegmentStart(), lastStart);
    // The last stop's segment begins when both moves before it are over, so the expected start is
    // the move from stop 0 to 1 plus the move from stop 1 to 2.
    EXPECT_EQ(after->GetRenderer()->GetSegmentStart(),
              m_path3->GetCursor(0)->GetMoveDuration(m_path3->GetCursor(1)) +
                  m_path3->GetCursor(1)->GetMoveDuration(m_path3->GetCursor(2)));
    // Slide 3 is the last slide: its last stop has no next slide to follow it.
    Drag(wxPoint(500, 100), wxPoint(520, 120));
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCURSOR_CMD_POSITION});
    EXPECT_EQ(m_path2->GetLastCursor()->GetPosition(), wxPoint(400, 300));
}

TEST_F(CursorAcrossSlides, DraggingTheCurveHandleOntoTheNextStopStraightensNothingButZeroesTheCurve)
{
    CKXCursor* stop = m_path3->GetCursor(1);
    CKXCursorSceneItem* item = m_graph->FindCursorItem(stop);
    item->SetSelected(true);
    // Flushes what the selection left pending, so that it cannot join the drag's command. The
    // count in "before" is taken after this for the same reason.
    m_graph->CommitPendingActions();
    // The handle's place comes from the renderer, which computes it from the stop's curve. It is
    // looked for in the selection pass, which is why the item was selected first.
    const wxPoint control = item->GetRenderer()->GetControlPoint();
    EXPECT_EQ(item->HitTest(control, KXSCENE_PASS_SELECTION), kxHIT_CURSOR_CURVE_HANDLE);
    const int before = m_doc.submitted;
    // (500, 100) is the next stop's place. Dropping the handle there must give radius 0 and angle
    // 0 together, not a tiny radius with a leftover angle.
    Drag(control, wxPoint(500, 100));
    EXPECT_DOUBLE_EQ(stop->GetCurveRadius(), 0.0);
    EXPECT_DOUBLE_EQ(stop->GetCurveAngle(), 0.0);
    EXPECT_EQ(stop->GetPosition(), wxPoint(300, 300)) << "the stop itself stays";
    EXPECT_EQ(m_doc.submitted, before + 1);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCURSOR_CMD_CURVE});
    ASSERT_TRUE(m_doc.history.Undo());
    // The test never sets a radius, so 0.5 is the value a new stop starts with and the one Undo
    // has to bring back.
    EXPECT_DOUBLE_EQ(stop->GetCurveRadius(), 0.5);
}

TEST_F(CursorAcrossSlides, APressOnTheCurveInsertsAStopThatOneUndoTakesAway)
{
    CKXCursor* stop = m_path3->GetCursor(1);
    // A move that takes time is needed here: with a duration of 0 the press inserts nothing, as
    // the next test shows.
    stop->SetDuration(1000);
    CKXCursorSceneItem* item = m_graph->FindCursorItem(stop);
    // Halfway along the straight move from (300, 300) to (500, 100).
    const wxPoint onCurve(400, 200);
    ASSERT_EQ(item->HitTest(onCurve, KXSCENE_PASS_BODY), kxHIT_CURSOR_CURVE);
    wxMouseEvent down = canvastest::SceneMouse(wxEVT_LEFT_DOWN, onCurve, true);
    // Press and release go straight to the graph at the same point with no motion between them, so
    // the new stop comes from the click alone and not from a drag.
    m_graph->OnLeftDown(down);
    wxMouseEvent up = canvastest::SceneMouse(wxEVT_LEFT_UP, onCurve, false);
    m_graph->OnLeftUp(up);
    // The new stop goes in right after the pressed one, at index 2, and the stop at (500, 100)
    // moves on to index 3.
    ASSERT_EQ(m_path3->GetCount(), 4);
    const wxPoint added = m_path3->GetCursor(2)->GetPosition();
    // Four pixels of tolerance each way stay within the spacing of about five pixels between curve
    // samples that CurveSampleStep is tested for below.
    EXPECT_NEAR(added.x, 400, 4);
    EXPECT_NEAR(added.y, 200, 4);
    EXPECT_TRUE(m_path3->GetCursor(2)->IsSelected());
    // The scene followed: one item per stop, the new one selected.
    ASSERT_NE(m_graph->FindCursorItem(m_path3->GetCursor(2)), nullptr);
    EXPECT_TRUE(m_graph->FindCursorItem(m_path3->GetCursor(2))->IsSelected());
    // The order matters: the old selection is cleared before the new stop is selected, and the
    // stop must be inserted before it can be selected. All four actions are one command, so one
    // Undo reverses them together.
    EXPECT_EQ(LastCommandCodes(),
              (std::vector<int>{kxSLIDE_CMD_CLEAR_SELECTION, kxPATH_CMD_REPLACE, kxPATH_CMD_INSERT,
                                kxCURSOR_CMD_SELECT}));

    ASSERT_TRUE(m_doc.history.Undo());
    ASSERT_EQ(m_path3->GetCount(), 3);
    // The stops are read through the path again rather than through the pointer taken at the
    // start, because the step replaces part of the path as well as inserting into it.
    EXPECT_EQ(m_path3->GetCursor(2)->GetPosition(), wxPoint(500, 100));
    // The insertion may not leave a changed duration behind: the pressed stop has its full 1000 ms
    // again.
    EXPECT_EQ(m_path3->GetCursor(1)->GetDuration(), 1000);
    ASSERT_NE(m_graph->FindCursorItem(m_path3->GetCursor(1)), nullptr);
}

TEST_F(CursorAcrossSlides, AStopThatDoesNotMoveTakesNoNewStopFromAPressOnItsCurve)
{
    CKXCursor* stop = m_path3->GetCursor(0);
    // A move of no duration has no moment at which a new stop could be placed, even though the
    // curve is still drawn and can be hit.
    stop->SetDuration(0);
    CKXCursorSceneItem* item = m_graph->FindCursorItem(stop);
    // Halfway along the straight move from (40, 60) to (300, 300): ((40 + 300) / 2, (60 + 300) /
    // 2).
    const wxPoint onCurve(170, 180);
    ASSERT_EQ(item->HitTest(onCurve, KXSCENE_PASS_BODY), kxHIT_CURSOR_CURVE);
    wxMouseEvent down = canvastest::SceneMouse(wxEVT_LEFT_DOWN, onCurve, true);
    m_graph->OnLeftDown(down);
    // The press is still used up, so it does not go on to other handlers although it changes
    // nothing.
    EXPECT_FALSE(down.GetSkipped());
    EXPECT_EQ(m_path3->GetCount(), 3);
    EXPECT_EQ(m_doc.submitted, 0);
}

TEST(CursorSampleStep, NeverZeroAndAboutOneSamplePerFivePixels)
{
    // The expected steps agree with duration x 5 / distance, cut to whole milliseconds: 1000 x 5 /
    // 500 = 10 and 7 x 5 / 12 = 2.9, giving 2. At 3 pixels the result would exceed the move, so it
    // is held at 1000; 3 x 5 / 1000 is raised to 1, because a step of 0 would never advance
    // through the move.
    const struct
    {
        int duration;
        double distance;
        int step;
    } cases[] = {
        {1000, 0.0, 1000}, {1000, 3.0, 1000}, {1000, 500.0, 10}, {3, 1000.0, 1}, {0, 100.0, 1},
        {1000, 5.0, 1000}, {7, 12.0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKXCursorSceneItem::CurveSampleStep(c.duration, c.distance), c.step)
            << c.duration << " ms over " << c.distance;
}

TEST_F(SlideTracks, ACursorStopsMenuOffersWhatItsPlaceOnThePathAllows)
{
    CKXCursorPath* path = AddPath(m_slide, {{50, 50}});
    Show();
    auto labels = [&](CKXCursor* stop) {
        wxMenu menu;
        // An entry is put in beforehand to stand for the canvas's own part of the menu, so the
        // lists show which entries the item places above it and which below.
        menu.Append(1, "Canvas");
        m_graph->FindCursorItem(stop)->BuildContextMenu(&menu);
        std::vector<wxString> out;
        // GetItemLabelText leaves out mnemonics and accelerators, so only the visible words are
        // compared. Separators have no label and are written as "-".
        for (wxMenuItem* item : menu.GetMenuItems())
            out.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
        return out;
    };
    // A lone stop has no further stop to move to, so no entry for the shape of the move is
    // offered.
    EXPECT_EQ(labels(path->GetFirstCursor()),
              (std::vector<wxString>{"Change Cursor", "-", "Canvas", "-", "Snap to Next"}));
    path = AddPath(m_slide, {{50, 50}, {100, 100}, {200, 50}});
    // The curve entry names the change it would make. Stop 1 now has an angle and is offered
    // "Straight", while stop 0 keeps a straight move and is offered "Curved".
    path->GetCursor(1)->SetCurveAngle(0.3);
    // The scene still has items for the stops of the replaced path, so it must be shown again
    // before the new stops can be looked up.
    Show();
    EXPECT_EQ(labels(path->GetCursor(0)), (std::vector<wxString>{"Change Cursor", "-", "Canvas", "-",
                                                                  "Snap to Previous", "Curved Cursor Path"}));
    EXPECT_EQ(labels(path->GetCursor(1)),
              (std::vector<wxString>{"Change Cursor", "-", "Canvas", "Straight Cursor Path"}));
}

TEST_F(SlideTracks, ChangeCursorRecordsThePickedPictureAsOneNamedStep)
{
    CKXCursorPath* path = AddPath(m_slide, {{50, 50}, {300, 300}});
    Show();
    auto* picture = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(picture));
    CKXCursor* shown = nullptr;
    CKXResourceItemInfo* answer = nullptr;
    // Takes the place of the picture chooser. Both locals are captured by reference, so changing
    // "answer" later changes the next reply, and null plays the part of a cancelled choice.
    CKXSlideSceneGraph::GetItemHooks().chooseCursorImage = [&](CKXCursor* stop) {
        shown = stop;
        return answer;
    };
    CKXCursor* stop = path->GetFirstCursor();
    CKXCursorSceneItem* item = m_graph->FindCursorItem(stop);
    item->SetSelected(true);
    // Menu commands are handled by the active item, and the selection has to be committed before
    // the item counts as active.
    m_graph->CommitPendingActions();
    ASSERT_EQ(m_graph->GetActiveItem(), item);
    auto changeCursor = [&] {
        wxCommandEvent event(wxEVT_MENU, 16015);
        // A new event counts as handled, so the flag is set in advance. Only a handler that clears
        // it again proves that the command was taken.
        event.Skip();
        m_graph->OnCommand(event);
        return !event.GetSkipped();
    };
    // Cancelled: nothing recorded.
    EXPECT_TRUE(changeCursor());
    EXPECT_EQ(shown, stop);
    EXPECT_EQ(m_doc.submitted, 0);

    answer = picture;
    EXPECT_TRUE(changeCursor());
    EXPECT_EQ(stop->GetImage(), picture);
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Cursor");
    // Only the last action is checked, which leaves room for others before it in the same step.
    EXPECT_EQ(LastCommandCodes().back(), kxCURSOR_CMD_IMAGE);
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(stop->GetImage(), nullptr);
}

// The click sound is timed from the document's recorded playback, which begins a while after
// the start notice. A second player started after the notice, and later than the click would
// be due counted from the notice, shows the order without measuring time: it ends while the
// click, due an hour on, still waits.
TEST_F(SlideTracks, AClickSoundWaitsForTheRecordedPlaybackNotForTheStartNotice)
{
    // Pictures only: they keep to the start tick on any machine, with or without a sound card.
    const std::filesystem::path clip = m_dir.Path() / "click.mp4";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=10:duration=0.5", "-c:v", "mpeg4"}, clip));
    auto* sound = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    sound->SetName("click.mp4");
    sound->SetFormat("mp4");
    sound->SetDuration(500);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(sound, wxString::FromUTF8(clip.string()), false));
    CKXCursorPath* path = AddPath(m_slide, {{100, 100}, {300, 200}});
    auto click = std::make_unique<CKXClickPoint>(1);
    // The click is due 800 ms into the playback. This figure returns below in the start time of
    // the second player.
    click->SetTime(800);
    click->SetSound(sound);
    path->GetFirstCursor()->SetClickPoint(std::move(click));
    Show();
    CKXCursorSceneItem* item = m_graph->FindCursorItem(path->GetFirstCursor());
    ASSERT_NE(item, nullptr);

    // State 3 makes the stop's player and opens the sound without starting it. A player that is
    // missing or not stopped here would make the later checks say nothing.
    Record(3, 0);
    ASSERT_NE(item->GetClickPlayer(), nullptr);
    ASSERT_EQ(item->GetClickPlayer()->GetState(), CKXMediaPlayer::kStopped) << "the sound did not open";
    // The tick has to be set before state 4 arrives, since the player is started in answer to that
    // state. With the playback an hour ahead, the click cannot fall due during the test.
    m_doc.marks.playbackStartTick = kxGetTimeMs() + 3600 * 1000;
    Record(4, 0);
    // A player that has been started but is still waiting for its start time already reports
    // kPlaying.
    ASSERT_EQ(item->GetClickPlayer()->GetState(), CKXMediaPlayer::kPlaying);

    CKXMediaPlayer later;
    ASSERT_TRUE(later.Open(wxString::FromUTF8(clip.string())));
    // Starts 2 seconds after the moment the click would be due if counted from the notice. With a
    // clip of half a second it ends about 3.3 seconds from now, and a click timed from the notice
    // would have ended well before that.
    later.SetStartTime(kxGetTimeMs() + 800 + 2000);
    ASSERT_TRUE(later.Play());
    ASSERT_TRUE(kxtest::YieldUntil([&later] { return later.GetState() == CKXMediaPlayer::kStopped; }, 60000));
    EXPECT_EQ(item->GetClickPlayer()->GetState(), CKXMediaPlayer::kPlaying)
        << "the click sounded before the playback it belongs to";
    // State 7 must also stop a player whose sound has not begun, otherwise the click would still
    // be waiting to sound after the recording.
    Record(7, 0);
    EXPECT_EQ(item->GetClickPlayer()->GetState(), CKXMediaPlayer::kStopped);
}

TEST_F(SlideTracks, ALockedOrHiddenPathCannotBeHitOrSelected)
{
    CKXCursorPath* path = AddPath(m_slide, {{50, 50}, {300, 300}});
    Show();
    CKXCursorSceneItem* item = m_graph->FindCursorItem(path->GetFirstCursor());
    // Hitting the stop first shows that the point is right, so the misses that follow can only
    // come from the lock or the hidden path.
    EXPECT_EQ(item->HitTest(wxPoint(50, 50), KXSCENE_PASS_BODY), KXHIT_BODY);
    path->SetLocked(true);
    EXPECT_EQ(item->HitTest(wxPoint(50, 50), KXSCENE_PASS_BODY), KXHIT_NONE);
    item->SetSelected(true);
    EXPECT_FALSE(item->IsSelected());
    // The lock is taken off before the path is hidden, so that hiding is tested by itself.
    path->SetLocked(false);
    path->SetVisible(false);
    EXPECT_EQ(item->HitTest(wxPoint(50, 50), KXSCENE_PASS_BODY), KXHIT_NONE);
    // Selecting records the stop's selection as a notice, never as an undo step.
    path->SetVisible(true);
    item->SetSelected(true);
    // The model's flag changes at once, before the pending notices are committed.
    EXPECT_TRUE(path->GetFirstCursor()->IsSelected());
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.submitted, 0);
}

// A document whose narration recording is armed at a time of the slide.
class ArmedDocument : public canvastest::HistoryDocument
{
public:
    // The marks are built afresh from the two public fields on each call, so a test moves the
    // recording to another time just by assigning to position.
    KXTimelineMarks GetTimelineMarks() const override
    {
        KXTimelineMarks marks;
        marks.state = state;
        marks.position = position;
        return marks;
    }
    int state = 0;
    wxInt64 position = -1;
};

TEST_F(SlideTracks, HintsFromOtherViewsSetSelectionAndActivationOfTheShownSlidesItemsOnly)
{
    CKXZoomArea* area = AddArea(100, 100, 200, 1000);
    CKXCursorPath* path = AddPath(m_slide, {{50, 50}, {300, 300}});
    CKXSlide* other = new CKXSlide();
    ASSERT_EQ(m_project.AddSlide(other), 0);
    auto foreign = std::make_unique<CKXZoomArea>();
    CKXZoomArea* foreignArea = foreign.get();
    other->AddZoomArea(std::move(foreign));
    Show();
    // Sends a hint as another view would, without submitting a command. The hint points into the
    // action's parameters, so the action is held by the lambda's argument until UpdateViews has
    // returned.
    auto send = [&](std::unique_ptr<KXCommandAction> action) {
        m_doc.UpdateViews(CKXUpdateViewInfo(action->GetCode(), &action->GetParams(), nullptr, false));
    };
    // Builds a notice about one area: the area comes first and the flag second. Without a value
    // for the flag, no second parameter is added.
    auto zoom = [](int code, CKXZoomArea* a, std::optional<bool> flag) {
        auto action = std::make_unique<KXZoomAreaCmdAction>(code, false);
        action->AddPlainRecordParam(a, false);
        if (flag)
            action->AddBoolParam(*flag);
        return action;
    };
    // The model is changed directly before the hint goes out, because the hint only reports a
    // change that has already been made.
    area->SetSelected(true);
    send(zoom(kxZOOM_CMD_SELECT, area, true));
    EXPECT_TRUE(m_graph->FindZoomAreaItem(area)->IsSelected());
    send(zoom(kxZOOM_CMD_ACTIVATED, area, true));
    EXPECT_EQ(m_graph->GetActiveItem(), m_graph->FindZoomAreaItem(area));
    foreignArea->SetSelected(true);
    send(zoom(kxZOOM_CMD_SELECT, foreignArea, true));
    // The hint names an area of a slide that is not shown. It must neither select anything here
    // nor cause an item to be made for that area.
    EXPECT_EQ(m_graph->FindZoomAreaItem(foreignArea), nullptr);

    CKXCursor* stop = path->GetCursor(1);
    auto activate = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_ACTIVATED, false);
    activate->AddCursorParam(stop, false);
    activate->AddBoolParam(true);
    send(std::move(activate));
    EXPECT_EQ(m_graph->GetActiveItem(), m_graph->FindCursorItem(stop));
    auto deactivate = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_ACTIVATED, false);
    deactivate->AddCursorParam(stop, false);
    deactivate->AddBoolParam(false);
    send(std::move(deactivate));
    // Deactivating the active item leaves the scene with no active item; the area that was active
    // before does not get its place back.
    EXPECT_EQ(m_graph->GetActiveItem(), nullptr);
    // A replaced path gets new items in the old ones' place.
    const int stopIndex = m_graph->IndexOf(m_graph->FindCursorItem(path->GetFirstCursor()));
    // The old path is detached and kept, not overwritten. Its stops stay alive, so "stop" is still
    // a valid key for the lookup below and no new stop can turn up at the same address.
    std::unique_ptr<CKXCursorPath> old = m_slide->DetachCursorPath();
    CKXCursorPath* replaced = AddPath(m_slide, {{70, 70}, {90, 90}, {110, 110}});
    auto pathHint = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CURSOR_PATH, false);
    pathHint->AddSlideParam(m_slide, false);
    send(std::move(pathHint));
    EXPECT_EQ(m_graph->FindCursorItem(stop), nullptr);
    ASSERT_NE(m_graph->FindCursorItem(replaced->GetCursor(2)), nullptr);
    EXPECT_EQ(m_graph->IndexOf(m_graph->FindCursorItem(replaced->GetFirstCursor())), stopIndex);
    // The new items must also be chained to each other: each stop's item finds the one before it
    // through GetPrevious.
    EXPECT_EQ(m_graph->FindCursorItem(replaced->GetCursor(1))->GetPrevious(),
              m_graph->FindCursorItem(replaced->GetFirstCursor()));
    // The path went from two stops to three, so the area's item moved from stopIndex + 2 to
    // stopIndex + 3.
    EXPECT_EQ(m_graph->IndexOf(m_graph->FindZoomAreaItem(area)), stopIndex + 3);

    // The narration states reach the items as an event; the busy notice of arming and
    // preparing comes and goes without a view.
    for (long state : {1L, 3L, 4L, 7L, 0L}) {
        // The states run through a whole recording and back to 0. The stops here have no click
        // sounds, so the items must also cope with the events when there is nothing to play.
        auto narration = std::make_unique<KXCommandAction>(kxHINT_NARRATION, false);
        narration->AddLongParam(state);
        send(std::move(narration));
    }
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.submitted, 0) << "following a hint records nothing";
}

TEST_F(SlideTracks, WhileNarrationIsArmedAnAreaShowsOnlyInItsOwnStretchOfTheSlide)
{
    ArmedDocument armed;
    armed.project = &m_project;
    // The graph is moved over to the armed document, because it asks the document it observes for
    // the timeline marks.
    m_doc.RemoveObserver(m_graph.get());
    armed.AddObserver(m_graph.get());
    CKXZoomArea* first = AddArea(0, 0, 200, 1000);
    // The second area ends the first one's stretch at its own start. The first area therefore
    // covers 1000 up to but not including 3000: it shows at 2999 and is gone at 3000.
    AddArea(0, 0, 100, 3000);
    Show();
    CKXZoomAreaSceneItem* item = m_graph->FindZoomAreaItem(first);
    // A point on the top edge of the first frame, since the inside of a frame cannot be hit.
    const wxPoint border(100, 1);
    armed.state = 1;
    const std::vector<std::pair<wxInt64, bool>> times = {{500, false}, {1000, true}, {2999, true}, {3000, false}};
    for (const auto& [t, shown] : times) {
        armed.position = t;
        EXPECT_EQ(item->IsShownNow(), shown) << t;
        EXPECT_EQ(item->HitTest(border, KXSCENE_PASS_BODY) != KXHIT_NONE, shown) << t;
    }
    // A selected area stays in reach.
    armed.position = 500;
    item->SetSelected(true);
    EXPECT_TRUE(item->IsShownNow());
    // The selection's notices go out while the armed document is still the one observed.
    m_graph->CommitPendingActions();
    // The graph must be returned before the armed document goes out of scope. An ASSERT between
    // the swap and this line could leave the test early and skip it, so the checks in between are
    // EXPECTs.
    armed.RemoveObserver(m_graph.get());
    m_doc.AddObserver(m_graph.get());
}

// 1024 x 768 slides for the zoom frame's arithmetic.
class ZoomAreas : public SlideTracks
{
protected:
    void SetUp() override
    {
        SlideTracks::SetUp();
        if (HasFatalFailure())
            return;
        // The size is set before any test calls Show, so the items get their boxes from it. At
        // scale 200 the frame is 1024 x 100 / 200 = 512 by 768 x 100 / 200 = 384.
        m_project.SetSize(1024, 768);
    }
};

TEST_F(ZoomAreas, DraggingTheBottomRightCornerGivesTheScaleThatFitsAndOneUndoStep)
{
    CKXZoomArea* area = AddArea(0, 0, 200, 1000);
    Show();
    CKXZoomAreaSceneItem* item = m_graph->FindZoomAreaItem(area);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetBox(), wxRect(0, 0, 512, 384));
    item->SetSelected(true);
    m_graph->CommitPendingActions();
    // A box 512 x 384 from (0, 0) has its last pixel at (511, 383), and that is where the corner
    // grip is found.
    ASSERT_EQ(item->HitTest(wxPoint(511, 383), KXSCENE_PASS_SELECTION), KXHIT_BOTTOMRIGHT);
    // To a 300 x 400 rectangle: 1024 x 100 / 300 = 341.3 beats 768 x 100 / 400 = 192.
    Drag(wxPoint(511, 383), wxPoint(299, 399));
    EXPECT_EQ(area->GetScale(), 341);
    // The size follows from the rounded scale: 1024 x 100 / 341 = 300.3 and 768 x 100 / 341 =
    // 225.2, both cut to whole pixels. The height asked for, 400, is given up to keep the slide's
    // shape.
    EXPECT_EQ(area->GetRect(), wxRect(0, 0, 300, 225));
    EXPECT_EQ(item->GetBox(), wxRect(0, 0, 300, 225));
    EXPECT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxZOOM_CMD_SCALE}) << "the top-left corner stayed";
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(area->GetScale(), 200);
    EXPECT_EQ(item->GetBox(), wxRect(0, 0, 512, 384));

    // Moving the frame by its border beyond the left edge stores x = 0.
    Drag(wxPoint(200, 0), wxPoint(120, 30));
    int x = -1, y = -1;
    area->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(area->GetScale(), 200);
    // A move keeps the size, so the scale is left out of the command; the corner drag above left
    // out the position in the same way.
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxZOOM_CMD_POSITION});
}

TEST(ZoomAreaPlacement, TheDraggedRectangleKeepsTheSlidesShapeOnTheSlide)
{
    const int W = 1024, H = 768;
    // Its edges are 100 and 612 across, 100 and 484 down. The function is told no grip, only the
    // two rectangles, so the edges they share show which corner has to stay put.
    const wxRect saved(100, 100, 512, 384); // scale 200
    const struct
    {
        const char* what;
        wxRect proposed;
        int x, y, scale;
    } cases[] = {
        // Cut to (0, 0, 612, 484): 1024 x 100 / 612 = 167 beats 159, and the bottom-right
        // corner stays at (611, 483).
        {"top-left far out", wxRect(-400, -300, 1012, 784), 612 - 102400 / 167, 484 - 76800 / 167, 167},
        {"move left out", wxRect(-50, 100, 512, 384), 0, 100, 200},
        {"move right out", wxRect(700, 100, 512, 384), 1024 - 512, 100, 200},
        {"move below", wxRect(100, 500, 512, 384), 100, 768 - 384, 200},
        // Pinned at the bottom-left: 1024 x 100 / 300 = 341 beats 159.
        {"bottom-left narrower", wxRect(100, 0, 300, 484), 100, 484 - 76800 / 341, 341},
        {"top-right narrower", wxRect(312, 100, 300, 200), 612 - 102400 / 384, 100, 384},
        {"shrunk to nothing", wxRect(100, 100, 0, 0), 100, 100, 500},
        {"turned inside out", wxRect(100, 100, -40, -30), 100, 100, 500},
    };
    for (const auto& c : cases) {
        // "top-right narrower" shares the right edge 612 and the top 100 with the saved frame. Its
        // height wins: 768 x 100 / 200 = 384 beats 1024 x 100 / 300 = 341. The width is then
        // 102400 / 384 = 266, so x = 612 - 266 = 346. Empty and inverted rectangles end at scale
        // 500 and never divide by their size.
        const auto p = CKXZoomAreaSceneItem::PlaceDraggedRect(saved, c.proposed, W, H);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
        EXPECT_EQ(p.scale, c.scale) << c.what;
    }
}

TEST_F(ZoomAreas, DeletingTheMiddleOfThreeAreasRelinksTheOthersAndUndoPutsItBack)
{
    CKXZoomArea* a = AddArea(0, 0, 200, 1000);
    CKXZoomArea* b = AddArea(100, 100, 300, 3000);
    CKXZoomArea* c = AddArea(0, 0, 100, 5000);
    // Gives the scene an item for a stop as well, so the areas' places are checked relative to the
    // first area's index and not as fixed numbers.
    AddPath(m_slide, {{10, 10}});
    Show();
    CKXZoomAreaSceneItem* first = m_graph->FindZoomAreaItem(a);
    CKXZoomAreaSceneItem* third = m_graph->FindZoomAreaItem(c);
    // The renderers are linked to the neighbouring areas of the model, not to their scene items,
    // so a and c can be compared directly.
    EXPECT_EQ(first->GetRenderer()->GetNext(), b);
    EXPECT_EQ(third->GetRenderer()->GetPrevious(), b);
    const int firstIndex = m_graph->IndexOf(first);

    auto command = std::make_unique<KXCommand>(&m_doc, true, "Delete", nullptr);
    auto remove = std::make_unique<KXCommandAction>(kxCMD_REMOVE_ZOOMAREA, false);
    remove->AddPlainRecordParam(b, false);
    // The 1 is b's place among the three areas. Undo needs it to put the area back between the
    // other two.
    remove->AddLongParam(1);
    remove->AddSlideParam(m_slide, false);
    command->AddAction(std::move(remove));
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    EXPECT_EQ(m_graph->FindZoomAreaItem(b), nullptr);
    // Both neighbours have to be relinked. A renderer still pointing at b would go on using an
    // area that is no longer on the slide.
    EXPECT_EQ(first->GetRenderer()->GetNext(), c);
    EXPECT_EQ(third->GetRenderer()->GetPrevious(), a);
    EXPECT_EQ(m_graph->IndexOf(third), firstIndex + 1);

    ASSERT_TRUE(m_doc.history.Undo());
    // The deletion took the old item away, so the item is looked up again. The area itself is the
    // same object as before and still serves as the key.
    CKXZoomAreaSceneItem* middle = m_graph->FindZoomAreaItem(b);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(m_graph->IndexOf(middle), firstIndex + 1);
    EXPECT_EQ(middle->GetRenderer()->GetPrevious(), a);
    EXPECT_EQ(middle->GetRenderer()->GetNext(), c);
    EXPECT_EQ(first->GetRenderer()->GetNext(), b);
    EXPECT_EQ(third->GetRenderer()->GetPrevious(), b);
}

TEST_F(ZoomAreas, OnlyTheFrameIsHitAndTheTooltipNamesTheScale)
{
    CKXZoomArea* area = AddArea(100, 100, 250, 1000);
    Show();
    CKXZoomAreaSceneItem* item = m_graph->FindZoomAreaItem(area);
    EXPECT_EQ(item->GetToolTip(), "Zoom-n-Pan: 250%");
    const wxRect box = item->GetBox();
    // 100 pixels in from both sides is well inside the frame, which measures 1024 x 100 / 250 =
    // 409 by 768 x 100 / 250 = 307. A press there must reach whatever lies below the frame.
    EXPECT_EQ(item->HitTest(wxPoint(box.x + 100, box.y + 100), KXSCENE_PASS_BODY), KXHIT_NONE);
    EXPECT_EQ(item->HitTest(wxPoint(box.x + 100, box.y + 1), KXSCENE_PASS_BODY), KXHIT_BODY);
    // The same point gives a different answer in each pass: the body before the item is selected,
    // the border when its selection frame is tested.
    EXPECT_EQ(item->HitTest(wxPoint(box.x + 100, box.y + 1), KXSCENE_PASS_SELECTION), KXHIT_BORDER);
    // The frame keeps the slide's shape: its side grips are dead.
    EXPECT_EQ(item->HitTest(wxPoint(box.x + box.width / 2, box.y), KXSCENE_PASS_SELECTION), KXHIT_NONE);
    EXPECT_EQ(item->HitTest(wxPoint(box.x, box.y), KXSCENE_PASS_SELECTION), KXHIT_TOPLEFT);

    area->SetLocked(true);
    EXPECT_EQ(item->HitTest(wxPoint(box.x + 100, box.y + 1), KXSCENE_PASS_BODY), KXHIT_NONE);
    item->SetSelected(true);
    EXPECT_FALSE(item->IsSelected());
    // Unlocked again first, so that the miss below is due to the hidden area alone.
    area->SetLocked(false);
    area->SetVisible(false);
    EXPECT_EQ(item->HitTest(wxPoint(box.x + 100, box.y + 1), KXSCENE_PASS_BODY), KXHIT_NONE);

    // Selecting and activating are notices, and the toolbar turns to the zoom tools.
    area->SetVisible(true);
    item->SetSelected(true);
    EXPECT_TRUE(area->IsSelected());
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.submitted, 0);
    ASSERT_FALSE(m_toolbarModes.empty());
    EXPECT_EQ(m_toolbarModes.back(), kxTOOLBAR_MODE_ZOOM_AREA);
}

TEST_F(SlideTracks, TheCaptionBoxStaysWhereTheStyleWantsItAndItsStyleIsOneUndoStep)
{
    Show();
    CKXClosedCaptionSceneItem* item = m_graph->GetClosedCaptionItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->GetBox().IsEmpty()) << "no captions: nothing to draw or hit";
    item->SetSelected(true);
    EXPECT_TRUE(m_slide->GetClosedCaption()->IsSelected());
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.submitted, 0);
    EXPECT_EQ(m_toolbarModes.back(), kxTOOLBAR_MODE_CAPTIONS);
    // The whole drag sequence is run on purpose: the caption box takes its place from the style,
    // so a new box must leave nothing to record.
    item->BeginDrag();
    item->SetBox(wxRect(0, 0, 50, 50));
    item->EndDrag();
    EXPECT_FALSE(m_graph->HasPendingActions());

    wxMenu menu;
    // As in the cursor stop's menu, this entry shows where the item puts its own entries around
    // the canvas's.
    menu.Append(1, "Canvas");
    item->BuildContextMenu(&menu);
    std::vector<wxString> labels;
    for (wxMenuItem* entry : menu.GetMenuItems())
        labels.push_back(entry->IsSeparator() ? wxString("-") : entry->GetItemLabelText());
    EXPECT_EQ(labels, (std::vector<wxString>{"Edit Captions", "-", "Canvas", "-", "Style"}));

    // A value the scene never passes, so the check below also shows that the hook was called at
    // all.
    wxString page = "unset";
    // Takes the place of the style dialog. The choice holds its fill and text through unique
    // pointers and so has to be moved into the result.
    CKXSlideSceneGraph::GetItemHooks().captionStyle = [&](wxWindow*, KXCommandDocument*, const wxString& name) {
        page = name;
        KXCaptionStyleChoice choice;
        choice.fill = std::make_unique<CKXFillSolidStyle>();
        choice.text = std::make_unique<CKXTextStyle>();
        return std::optional<KXCaptionStyleChoice>(std::move(choice));
    };
    wxCommandEvent style(wxEVT_MENU, 19370);
    style.Skip();
    m_graph->OnCommand(style);
    EXPECT_FALSE(style.GetSkipped());
    EXPECT_EQ(page, "Fill");
    // Fill, text and base style are three actions of one command, which the single Undo below
    // takes back together.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxPROJECT_CMD_CAPTION_FILL, kxPROJECT_CMD_CAPTION_TEXT,
                                                    kxPROJECT_CMD_CAPTION_BASE_STYLE}));
    EXPECT_EQ(m_doc.LastCommand()->GetName(), "Change Closed Caption Style");
    ASSERT_TRUE(m_doc.history.Undo());

    // Not selected: the commands are left to other items.
    item->SetSelected(false);
    m_graph->CommitPendingActions();
    // The event is marked as skipped in advance, and here the flag has to survive: the caption
    // item must not take a command while it is not selected.
    wxCommandEvent again(wxEVT_MENU, 16013);
    again.Skip();
    m_graph->OnCommand(again);
    EXPECT_TRUE(again.GetSkipped());
}

TEST_F(ZoomAreas, TheFrameIsDrawnInRedOnlyWhileTheAreaIsVisible)
{
    CKXZoomArea* area = AddArea(100, 100, 200, 1000);
    Show();
    CKXZoomAreaSceneItem* item = m_graph->FindZoomAreaItem(area);
    auto render = [&] {
        CKXGraphicsBitmap bitmap(wxColour(255, 255, 255), 1024, 768);
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        item->Draw(gc.get(), wxRect(0, 0, 1024, 768));
        // The context is released before the bitmap is handed back, so the drawing is finished by
        // the time pixels are read.
        gc.reset();
        return bitmap;
    };
    const CKXGraphicsBitmap shown = render();
    // The frame covers (100, 100) to (611, 483), so (300, 100) lies on its top edge and (300, 200)
    // inside it. The limit on green leaves room for an edge blended with the white behind it.
    const wxColour edge = shown.GetPixel(300, 100);
    EXPECT_EQ(edge.Red(), 255);
    EXPECT_LT(edge.Green(), 100);
    EXPECT_EQ(shown.GetPixel(300, 200), wxColour(255, 255, 255)) << "no fill";
    area->SetVisible(false);
    EXPECT_EQ(render().GetPixel(300, 100), wxColour(255, 255, 255));
}

// A canvas window in a frame on the test's X server.
class TracksCanvas : public canvastest::CanvasWindowFixture
{
protected:
    // Arguments for xdotool, which works in screen coordinates; slide positions must first go
    // through Screen.
    static std::vector<std::string> MoveTo(const wxPoint& p)
    {
        return {"mousemove", std::to_string(p.x), std::to_string(p.y)};
    }
};

TEST_F(TracksCanvas, DraggingAZoomCornerWithTheMouseGivesTheFittingScaleInOneUndoStep)
{
    auto owned = std::make_unique<CKXZoomArea>();
    owned->SetScale(200);
    CKXZoomArea* area = owned.get();
    m_slide->AddZoomArea(std::move(owned));
    // The area was added behind the canvas's back, so a refresh is needed before the graph has an
    // item for it.
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    // At a zoom of 1 one slide unit is one screen pixel, so the pointer's place maps to the slide
    // without rounding.
    m_canvas->SetZoom(1.0, wxPoint(-1, -1));
    CKXSlideSceneGraph* graph = m_canvas->GetSlideGraph();
    graph->SetSnapEnabled(false);
    CKXZoomAreaSceneItem* item = graph->FindZoomAreaItem(area);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->GetBox(), wxRect(0, 0, 320, 240));
    item->SetSelected(true);
    graph->CommitPendingActions();
    // Real pointer events follow, so the window first gets time to handle what is already queued.
    kxtest::YieldFor(200);

    // To 200 x 100: 480 x 100 / 100 = 480 beats 640 x 100 / 200 = 320; 133 x 100 fits it.
    const wxPoint from = Screen(wxPoint(319, 239));
    const wxPoint to = Screen(wxPoint(199, 99));
    ASSERT_TRUE(kxtest::RunXdotool(MoveTo(from)));
    ASSERT_TRUE(kxtest::RunXdotool({"mousedown", "1"}));
    // The pointer travels in four steps so that the canvas sees motion while the button is held.
    // Multiplying before dividing makes the last step land exactly on the target: 120 pixels to
    // the left go in steps of 30, 140 upwards in steps of 35.
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(kxtest::RunXdotool(MoveTo(from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4))));
    ASSERT_TRUE(kxtest::RunXdotool({"mouseup", "1"}));
    // The mouse events come back through the X server, so the command turns up some time after
    // xdotool has finished and has to be waited for.
    EXPECT_TRUE(kxtest::YieldUntil([&] { return m_doc.history.CanUndo(); }, 5000));
    EXPECT_EQ(area->GetScale(), 480);
    // 640 x 100 / 480 = 133.3, cut to 133, and 480 x 100 / 480 = 100.
    EXPECT_EQ(area->GetRect(), wxRect(0, 0, 133, 100));
    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(area->GetScale(), 200);
    EXPECT_FALSE(m_doc.history.CanUndo()) << "the whole drag was one step";
}

TEST_F(TracksCanvas, ClosingTheDocumentStoresTheZoomUnderTheSlideSizesKey)
{
    // The size must be changed before the zoom is set, because the key the zoom is stored under is
    // made from the slide's size.
    m_project.SetSize(800, 600);
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    ASSERT_EQ(m_canvas->GetSlide(), m_slide);
    m_canvas->SetZoom(1.5);
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_CLOSING, nullptr, nullptr, false));
    EXPECT_EQ(m_canvas->GetSlide(), nullptr);
    // The default of 0 is returned if nothing was stored, so a missing key fails the check as
    // well.
    EXPECT_FLOAT_EQ(KXConfig::Get()->GetConfigTable()->GetDouble("ui.canvas.zoom.800x600.scale", 0), 1.5f);
}

// What the resource worker posts when it has made a thumbnail, of the project's resources and
// of the library's.
class ThumbnailNotices
{
public:
    explicit ThumbnailNotices(wxWindow* canvas) : m_canvas(canvas)
    {
        // The handler does not skip the event, so handlers bound earlier do not see it. The test
        // of the scene's items therefore does without this class.
        canvas->Bind(kxEVT_RESOURCE_THUMBNAIL, [this](wxCommandEvent& event) { m_heard.push_back(event.GetInt()); });
    }
    // The ids the canvas hears when both tables announce one thumbnail each.
    std::vector<int> Announce(CKXResourcesTableMan* project)
    {
        m_heard.clear();
        // The two ids differ, so the result tells which table was heard and in which order.
        project->NotifyListeners(CKXResourceTaskThread::kThumbnail, 10001);
        KXTemplateManager::Get()->GetResourcesTable()->NotifyListeners(CKXResourceTaskThread::kThumbnail, 5);
        // Queued after the tables' notices: its arrival says theirs came or never will.
        bool marker = false;
        m_canvas->CallAfter([&marker] { marker = true; });
        // An EXPECT is used because the function returns a value, and a failing ASSERT can only
        // return from a void function.
        EXPECT_TRUE(kxtest::YieldUntil([&marker] { return marker; }, 10000));
        return m_heard;
    }

private:
    wxWindow* m_canvas;
    std::vector<int> m_heard;
};

TEST_F(TracksCanvas, ReadyThumbnailsOfTheProjectAndTheLibraryReachTheCanvasWhileTheDocumentIsOpen)
{
    ThumbnailNotices notices(m_canvas);
    CKXResourcesTableMan* table = m_project.GetResourcesTable();
    // Project first and library second, the order in which Announce notifies the tables.
    const std::vector<int> both{10001, 5};
    EXPECT_TRUE(notices.Announce(table).empty()) << "no document has opened yet";
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    EXPECT_EQ(notices.Announce(table), both) << "listed once however often the document refreshes";
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_CLOSING, nullptr, nullptr, false));
    EXPECT_TRUE(notices.Announce(table).empty()) << "still told after the document closed";
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    EXPECT_EQ(notices.Announce(table), both) << "a reopened document is not heard";
    // A document going away lets its observers go before its project.
    m_doc.RemoveObserver(m_canvas->GetSlideGraph());
    EXPECT_TRUE(notices.Announce(table).empty()) << "still told after the document left";
}

// What the canvas hears of a ready thumbnail reaches the items of its scene, as commands do.
class ThumbnailProbe : public CKXSceneItem
{
public:
    using CKXSceneItem::CKXSceneItem;
    // Empty rectangles, no hits and no edit flags keep the probe out of drawing and mouse
    // handling; it is there only to receive commands.
    wxRect GetDrawRect() const override { return {}; }
    wxRect GetBox() const override { return {}; }
    wxRect GetUpdateRect() const override { return {}; }
    void DrawHandles(CKXGraphicsContext*, const wxRect&) override {}
    void Draw(CKXGraphicsContext*, const wxRect&) override {}
    int HitTest(const wxPoint&, int) override { return 0; }
    void CollectSnapPositions(KXSnapPositions*, KXSnapPositions*, bool) override {}
    int GetEditFlags() const override { return 0; }
    void OnCommand(wxCommandEvent& event) override
    {
        if (event.GetEventType() == kxEVT_RESOURCE_THUMBNAIL)
            heard.push_back(event.GetInt());
        // The event is passed on, so the probe does not keep it from other handlers.
        event.Skip();
    }
    std::vector<int> heard;
};

TEST_F(TracksCanvas, TheSceneItemsPickUpReadyThumbnails)
{
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    CKXSlideSceneGraph* graph = m_canvas->GetSlideGraph();
    auto* probe = new ThumbnailProbe(graph);
    // The probe goes in after the refresh, so that whatever the refresh does to the scene cannot
    // take it away again.
    ASSERT_TRUE(graph->InsertItem(probe));
    m_project.GetResourcesTable()->NotifyListeners(CKXResourceTaskThread::kThumbnail, 10001);
    KXTemplateManager::Get()->GetResourcesTable()->NotifyListeners(CKXResourceTaskThread::kThumbnail, 5);
    bool marker = false;
    m_canvas->CallAfter([&marker] { marker = true; });
    // The marker is queued behind both notices. Once it has run, the probe has received everything
    // it is going to get.
    ASSERT_TRUE(kxtest::YieldUntil([&marker] { return marker; }, 10000));
    EXPECT_EQ(probe->heard, (std::vector<int>{10001, 5}));
}

// The project window closing takes the canvas with it while its document is still open; a
// thumbnail made after that must not be posted to it.
TEST_F(TracksCanvas, ACanvasThatIsGoneIsNotToldOfReadyThumbnails)
{
    m_doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    wxFrame* frame = m_frame;
    // The test now sees to the frame's end itself, so the fixture must not be left with a pointer
    // to it.
    m_frame = nullptr;
    // Destroy on a frame only schedules the deletion, so the canvas is still there when this call
    // returns.
    frame->Destroy();
    // Waits until the frame has left the list of windows to be deleted. The pointer is used only
    // as a key for that lookup and is not followed.
    ASSERT_TRUE(kxtest::PumpUntil([frame] { return !wxTheApp->IsScheduledForDestruction(frame); }));
    m_project.GetResourcesTable()->NotifyListeners(CKXResourceTaskThread::kThumbnail, 10001);
    KXTemplateManager::Get()->GetResourcesTable()->NotifyListeners(CKXResourceTaskThread::kThumbnail, 5);
    // Nothing is checked by value here. The pause lets a notice posted to the destroyed canvas be
    // delivered, and the test fails by crashing if there is one.
    kxtest::YieldFor(50);
}

} // namespace
