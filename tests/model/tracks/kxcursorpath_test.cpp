// Cursor paths: timing, JSON in the stored form and older forms, copies, resource references,
// splitting a stop and taking a time range out of a path.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "core/kxconfig.h"
#include "core/kxgeometry.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "tests/support/testsupport.h"

namespace {

// The check records a failure without ending the test, so callers that need the path wrap Load in
// an ASSERT of their own.
wxJSONValue ParsePath(const std::string& text)
{
    wxJSONValue value;
    EXPECT_EQ(wxJSONReader().Parse(text, &value), 0) << text;
    return value;
}

// Shared by both overloads, so a path and a bare JSON value are written with the same settings and
// can be compared as text.
std::string Text(const wxJSONValue& value)
{
    std::string text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(value, text);
    return text;
}

// Comparing the saved text covers each stored member of a path, its stops and their clicks at
// once. The tests use it to show that a path is unchanged or that two paths are equal.
std::string Text(const CKXCursorPath& path)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    EXPECT_EQ(path.Save(json), 0);
    return Text(json);
}

// A stop with the given timing; the move duration is computed from the speed unless given.
std::unique_ptr<CKXCursor> Stop(int x, int y, int start = 0, int move = -1, int stop = 0)
{
    // The start time is waited at this stop before the move; the stop time is waited on arrival,
    // at the position of the next stop.
    auto cursor = std::make_unique<CKXCursor>(wxPoint(x, y));
    cursor->SetStartTime(start);
    cursor->SetDuration(move);
    cursor->SetStopTime(stop);
    return cursor;
}

// The clicks made here have type 1; without an effect they do not add the extra second that an
// effect plays.
std::unique_ptr<CKXClickPoint> Click(int time, int effect = 0)
{
    auto click = std::make_unique<CKXClickPoint>(1);
    click->SetTime(time);
    click->SetEffectType(effect);
    return click;
}

// Each test gets its own configuration and drops it afterwards. The temporary home is a member, so
// it exists before SetUp runs and is removed only after TearDown.
class CursorPath : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations()); }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    kxtest::TempHome m_home;
};

} // namespace

// The duration is the wait of the first stop, 100, its move, 300 px at 250 px/s or 1200 ms, and
// the wait of the last stop, 200. The steps below change one part at a time, and since the first
// move is later set to 0 it no longer counts in the later sums.
TEST_F(CursorPath, StopsChainTheirSegments)
{
    CKXCursorPath path;
    CKXCursor* a = path.InsertCursor(Stop(0, 0, 100), -1);
    CKXCursor* b = path.InsertCursor(Stop(300, 0, 200), -1);
    EXPECT_EQ(a->GetMoveDuration(b), 1200) << "300 px at 250 px/s";
    EXPECT_EQ(b->GetMoveDuration(nullptr), 0);
    EXPECT_EQ(path.GetDuration(), 100 + 1200 + 200) << "the last stop adds only its start duration";

    a->SetSpeed(0);
    EXPECT_EQ(a->GetMoveDuration(b), 0);
    a->SetSpeed(250);
    a->SetDuration(0);
    EXPECT_EQ(a->GetMoveDuration(b), 0) << "a move duration of 0 is instant whatever the speed";

    // The last stop now lasts until its click is over, 500 + 1000, because that is longer than its
    // own wait of 200.
    b->SetClickPoint(Click(500, 1));
    EXPECT_EQ(path.GetDuration(), 100 + 500 + 1000) << "the effect plays a second after the click";
    auto sound = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, 0);
    sound->SetDuration(3000);
    // The sound of 3000 outlasts the effect's second, so the longer of the two counts.
    b->GetClickPoint()->SetSound(sound.get());
    EXPECT_EQ(path.GetDuration(), 100 + 500 + 3000);
    // The click holds a plain pointer and the item is destroyed before the path, being declared
    // later, so the link is taken off first.
    b->GetClickPoint()->SetSound(nullptr);

    // Index 0 prepends; -1 and any index at or past the count append.
    CKXCursor* first = path.InsertCursor(Stop(1, 1), 0);
    CKXCursor* last = path.InsertCursor(Stop(2, 2), 99);
    EXPECT_EQ(path.GetFirstCursor(), first);
    EXPECT_EQ(path.GetLastCursor(), last);
    // The order is now first, a, b, last, which puts a at 1. The null stop below adds nothing, so
    // the count stays at 4.
    EXPECT_EQ(path.IndexOf(a), 1);
    EXPECT_EQ(path.InsertCursor(nullptr, 0), nullptr);
    EXPECT_EQ(path.GetCount(), 4);
}

// The control point is measured from the next stop back towards this one: the vector between them
// is scaled by the radius and turned by the angle. From (400, 0) back to (0, 0) is (-400, 0);
// times 0.5 it gives (-200, 0) and the point (200, 0). Turned by a quarter it becomes (0, -200)
// and the point (400, -200).
TEST_F(CursorPath, ControlPointBendsTheMoveAndStaysNearTheSlide)
{
    CKXCursor from(wxPoint(0, 0));
    const CKXCursor to(wxPoint(400, 0));
    EXPECT_EQ(from.GetControlPoint(&to), wxPoint(200, 0)) << "angle 0, radius 0.5: straight";
    from.SetCurveAngle(std::numbers::pi / 2);
    EXPECT_EQ(from.GetControlPoint(&to), wxPoint(400, -200)) << "turned a quarter, clockwise on screen";
    from.SetCurveAngle(0);
    // The unlimited result would be 400 - 100 * 400 = -39600, which is then held at -5000.
    from.SetCurveRadius(100);
    EXPECT_EQ(from.GetControlPoint(&to), wxPoint(-5000, 0)) << "kept within 5000 of the origin";
    // Without a next stop there is no move to bend, so the stop's own position comes back.
    EXPECT_EQ(from.GetControlPoint(nullptr), wxPoint(0, 0));
    // In thousandths this is -2062.5, and the value is exact in binary, so the rounding really
    // meets a half.
    from.SetCurveRadius(-2.0625);
    EXPECT_EQ(from.GetCurveRadius(), -2.063) << "stored as thousandths, halves away from zero";
}

TEST_F(CursorPath, WritesTheStoredFormAndReadsItBack)
{
    CKXCursorPath path;
    path.SetStartTime(40);
    path.SetVisible(false);
    path.SetShowMode(5);
    CKXCursorHighlight highlight;
    highlight.type = 1;
    highlight.size = 9;
    // An alpha of 128 is written as 128 / 255 = 0.502, and 0.502 * 255 rounds back to 128. Fewer
    // decimals could lose the exact value.
    highlight.colour = wxColour(10, 20, 30, 128);
    path.SetHighlight(highlight);
    CKXCursor* a = path.InsertCursor(Stop(5, 6, 7, -1, 8), -1);
    a->SetClickPoint(Click(300, 2));
    a->GetClickPoint()->SetColour(wxColour(0, 128, 255));
    path.InsertCursor(Stop(50, 60), -1);

    const std::string text = Text(path);
    // The highlight is JSON text held inside a string, hence the doubled escapes. The radius 0.5
    // appears as 500 thousandths, a cursorid of -1 means no image, and the click member is written
    // only for a stop that has one.
    EXPECT_EQ(text,
              "{\"starttime\":40,\"visible\":false,\"locked\":false,\"show_to_end\":true,\"show_mode\":5,"
              "\"high_light\":\"{\\\"type\\\":1,\\\"size\\\":9,\\\"colour\\\":\\\"rgba(10, 20, 30, 0.502)\\\"}\","
              "\"cursors\":[{\"cursorid\":-1,\"position_x\":5,\"position_y\":6,\"c_angle\":0,\"c_radius\":500,"
              "\"duration\":-1,\"starttime\":7,\"stoptime\":8,\"speed\":250,\"click\":{\"type\":1,\"time\":300,"
              "\"eff_type\":2,\"eff_radius\":20,\"eff_color\":\"rgb(0, 128, 255)\"}},"
              "{\"cursorid\":-1,\"position_x\":50,\"position_y\":60,\"c_angle\":0,\"c_radius\":500,"
              "\"duration\":-1,\"starttime\":0,\"stoptime\":0,\"speed\":250}]}");

    CKXCursorPath copy;
    ASSERT_EQ(copy.Load(ParsePath(text), nullptr, -1, -1, -1), 0);
    // Saving the copy must give the same text, so a member that is written but not read, or read
    // differently, shows up here.
    EXPECT_EQ(Text(copy), text);
    EXPECT_EQ(copy.GetHighlight().colour.Alpha(), 128) << "the alpha written is read back";
    ASSERT_EQ(copy.Load(ParsePath(text), nullptr, -1, -1, -1), 0);
    EXPECT_EQ(copy.GetCount(), 2) << "reading again replaces the stops";

    CKXCursorPath empty;
    // A path without stops writes no cursors key, and loading that still clears the stops the copy
    // held. This differs from caption tracks, where a missing list keeps the nodes.
    EXPECT_FALSE(ParsePath(Text(empty)).HasMember("cursors"));
    ASSERT_EQ(copy.Load(ParsePath(Text(empty)), nullptr, -1, -1, -1), 0);
    EXPECT_EQ(copy.GetCount(), 0);
}

// Each bad value is skipped by itself and its neighbours are still read: visible stays true
// although its text is no bool, while show_mode after it is taken.
TEST_F(CursorPath, ReadersKeepWhatIsMissingOrMistyped)
{
    CKXCursorPath path;
    const char* text =
        "{\"visible\":\"no\",\"show_mode\":2,\"high_light\":\"{broken\",\"cursors\":["
        "{\"position_x\":3,\"speed\":\"fast\","
        "\"click\":{\"time\":\"x\",\"soundid\":\"y\",\"eff_color\":\"#00FF00\"}}]}";
    ASSERT_EQ(path.Load(ParsePath(text), nullptr, -1, -1, -1), 0);
    EXPECT_TRUE(path.IsVisible());
    EXPECT_EQ(path.GetShowMode(), 2);
    EXPECT_EQ(path.GetHighlight().size, 16) << "an unreadable highlight stays as it was";
    const CKXCursor* stop = path.GetFirstCursor();
    ASSERT_NE(stop, nullptr);
    // Only x is in the text, so y keeps the value a new stop starts with.
    EXPECT_EQ(stop->GetPosition(), wxPoint(3, 10));
    EXPECT_EQ(stop->GetSpeed(), 250);
    EXPECT_EQ(stop->GetImage(), nullptr) << "no cursorid: the image of an earlier stop shows";
    // The click object is there, so a click is made even though its time and sound cannot be read;
    // it keeps its starting type and time and takes only the colour.
    ASSERT_NE(stop->GetClickPoint(), nullptr);
    EXPECT_EQ(stop->GetClickPoint()->GetType(), 1);
    EXPECT_EQ(stop->GetClickPoint()->GetTime(), 0);
    EXPECT_EQ(stop->GetClickPoint()->GetColour(), wxColour(0, 255, 0));
}

TEST_F(CursorPath, FilesBefore32StoredControlPoints)
{
    // The control point leads from the previous stop to this one; it becomes the previous
    // stop's angle and radius.
    const char* text = "{\"cursors\":[{\"position_x\":0,\"position_y\":0},"
                       "{\"position_x\":400,\"position_y\":0,\"control_x\":400,\"control_y\":-200},"
                       "{\"position_x\":500,\"position_y\":0,\"control_x\":500,\"control_y\":0}]}";
    CKXCursorPath path;
    // Version 3.1.0 takes the older route. The control point (400, -200) is stored with the second
    // stop but bends the move of the first, so it is checked through stop 0.
    ASSERT_EQ(path.Load(ParsePath(text), nullptr, 3, 1, 0), 0);
    ASSERT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetCursor(0)->GetControlPoint(path.GetCursor(1)), wxPoint(400, -200));
    EXPECT_EQ(path.GetCursor(1)->GetCurveAngle(), 0);
    // The radius is measured from the next stop, so a control point lying on that stop has
    // distance 0 and leaves no angle to work out.
    EXPECT_EQ(path.GetCursor(1)->GetCurveRadius(), 0) << "a control point on the stop itself";

    CKXCursorPath current;
    // The same text read as 3.2.0 leaves the radius at its starting value.
    ASSERT_EQ(current.Load(ParsePath(text), nullptr, 3, 2, 0), 0);
    EXPECT_EQ(current.GetCursor(0)->GetCurveRadius(), 0.5) << "3.2 files ignore control points";
}

// Visible and locked are reset in the clone, but show to end is copied, since it belongs to how
// the path plays.
TEST_F(CursorPath, ClonesAreVisibleUnlockedCopies)
{
    CKXCursorPath path;
    path.SetVisible(false);
    path.SetLocked(true);
    path.SetShowToEnd(false);
    CKXCursor* stop = path.InsertCursor(Stop(1, 2, 3), -1);
    stop->SetSelected(true);
    stop->SetClickPoint(Click(4));
    std::unique_ptr<CKXCursorPath> clone = path.Clone();
    EXPECT_TRUE(clone->IsVisible());
    EXPECT_FALSE(clone->IsLocked());
    EXPECT_FALSE(clone->GetShowToEnd());
    ASSERT_EQ(clone->GetCount(), 1);
    const CKXCursor* copy = clone->GetFirstCursor();
    EXPECT_NE(copy, stop);
    EXPECT_FALSE(copy->IsSelected());
    // The back links of the stop and its click must lead into the clone. If they kept the old
    // addresses, the copy would work on the original path or outlive what it points to.
    EXPECT_EQ(copy->GetPath(), clone.get());
    ASSERT_NE(copy->GetClickPoint(), nullptr);
    EXPECT_NE(copy->GetClickPoint(), stop->GetClickPoint());
    EXPECT_EQ(copy->GetClickPoint()->GetOwner(), copy);
    EXPECT_EQ(copy->GetClickPoint()->GetTime(), 4);
}

// References count only while the path is on a slide that belongs to a project. The test follows
// one path through being set, changed, taken apart and detached, and checks the counts after each
// step.
TEST_F(CursorPath, ALivePathHoldsOneReferencePerResource)
{
    CKXProject project;
    CKXSlide slide(&project); // the slide belongs to the project: its path is live
    auto image = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 0);
    auto other = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 0);
    auto sound = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, 0);

    auto path = std::make_unique<CKXCursorPath>();
    CKXCursor* stop = path->InsertCursor(Stop(0, 0), -1);
    stop->SetImage(image.get());
    stop->SetClickPoint(Click(0));
    stop->GetClickPoint()->SetSound(sound.get());
    EXPECT_EQ(image->GetRefCount(), 0) << "no references while the path is on no slide";

    // The slide takes the path over and the references are taken at this moment. The pointer to
    // the stop stays valid, because the path object moves as a whole and still owns it.
    slide.SetCursorPath(std::move(path));
    CKXCursorPath* live = slide.GetCursorPath();
    ASSERT_TRUE(live->IsLive());
    EXPECT_EQ(image->GetRefCount(), 1);
    EXPECT_EQ(sound->GetRefCount(), 1);
    // Setting the image already held must neither add a reference nor drop one.
    stop->SetImage(image.get());
    EXPECT_EQ(image->GetRefCount(), 1) << "the same image again takes nothing";
    stop->SetImage(other.get());
    EXPECT_EQ(image->GetRefCount(), 0);
    EXPECT_EQ(other->GetRefCount(), 1);
    // The temporary pointer claims a click the stop already owns, so the call has to recognise it
    // and keep the click alive; the lines after this still use it through the stop.
    EXPECT_EQ(stop->SetClickPoint(std::unique_ptr<CKXClickPoint>(stop->GetClickPoint())), nullptr)
        << "the same click again changes nothing";
    EXPECT_EQ(sound->GetRefCount(), 1);

    // The former click is handed to the caller without an owner, and its sound reference is gone
    // although the click still exists.
    std::unique_ptr<CKXClickPoint> former = stop->SetClickPoint(Click(5));
    EXPECT_EQ(sound->GetRefCount(), 0) << "a replaced click lets go of its sound";
    EXPECT_EQ(former->GetOwner(), nullptr);

    // Starts at a value that is no index, so the 0 below can only have come from RemoveCursor.
    int index = -2;
    std::unique_ptr<CKXCursor> removed = live->RemoveCursor(stop, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(other->GetRefCount(), 0) << "a removed stop lets go of its image";
    // The stop kept its image while it was out of the path, so putting it back takes the reference
    // again.
    live->InsertCursor(std::move(removed), -1);
    EXPECT_EQ(other->GetRefCount(), 1);
    std::unique_ptr<CKXCursor> replacement = Stop(9, 9);
    // The pointer is swapped: the new stop goes into the path and the old one comes back in the
    // same variable, with its image reference released.
    ASSERT_TRUE(live->ReplaceCursor(stop, replacement));
    EXPECT_EQ(replacement.get(), stop) << "the old stop comes back to the caller";
    EXPECT_EQ(other->GetRefCount(), 0);

    live->GetFirstCursor()->SetImage(image.get());
    // The items are destroyed before the slide, being declared after it, so the path is off the
    // slide before the test ends.
    std::unique_ptr<CKXCursorPath> detached = slide.DetachCursorPath();
    EXPECT_EQ(image->GetRefCount(), 0) << "a path leaving the slide releases its references";
    EXPECT_EQ(detached->GetSlide(), nullptr);
}

// Splitting at 300 divides the wait of 1000 into 300 and 700. The click at 800 falls into the
// second part and becomes 800 - 300 = 500 there. At 900 the click is already past and stays with
// the first stop, and at 1000 the new stop has no wait left.
TEST_F(CursorPath, SplittingInTheStartingWaitMovesTheClick)
{
    struct Case
    {
        int at;
        int keptStart, newStart;
        bool clickMoves;
        int newClickTime;
    };
    for (const Case& c : {Case{300, 300, 700, true, 500}, Case{900, 900, 100, false, 0},
                          Case{1000, 1000, 0, false, 0}}) {
        SCOPED_TRACE(c.at);
        CKXCursorPath path;
        CKXCursor* x = path.InsertCursor(Stop(0, 0, 1000, -1, 50), -1);
        CKXCursor* y = path.InsertCursor(Stop(100, 0), -1);
        x->SetClickPoint(Click(800));
        // The new stop is returned to the caller and not put into the path, so the checks measure
        // the move to it by hand.
        std::unique_ptr<CKXCursor> n = x->SplitAt(y, c.at, -1);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(x->GetStartTime(), c.keptStart);
        EXPECT_EQ(n->GetStartTime(), c.newStart);
        EXPECT_EQ(n->GetPosition(), x->GetPosition());
        EXPECT_EQ(x->GetMoveDuration(n.get()), 0) << "the first half reaches the new stop at once";
        // The wait on arrival belongs to the far end of the segment, so it goes along with the
        // second half.
        EXPECT_EQ(n->GetStopTime(), 50);
        // The new stop has no image of its own; that of an earlier stop goes on showing.
        EXPECT_EQ(n->GetImage(), nullptr);
        if (c.clickMoves) {
            EXPECT_EQ(x->GetClickPoint(), nullptr);
            ASSERT_NE(n->GetClickPoint(), nullptr);
            EXPECT_EQ(n->GetClickPoint()->GetTime(), c.newClickTime);
        } else {
            ASSERT_NE(x->GetClickPoint(), nullptr);
            EXPECT_EQ(n->GetClickPoint(), nullptr);
        }
    }
}

TEST_F(CursorPath, SplittingAMoveKeepsTheCurve)
{
    CKXCursorPath path;
    CKXCursor* x = path.InsertCursor(Stop(0, 0, 0, 1000), -1);
    CKXCursor* y = path.InsertCursor(Stop(400, 0), -1);
    std::unique_ptr<CKXCursor> n = x->SplitAt(y, 500, -1);
    ASSERT_NE(n, nullptr);
    // The easing is symmetric, so half of the time is also half of the way; at other times the two
    // differ, as the bent move below shows.
    EXPECT_EQ(n->GetPosition(), wxPoint(200, 0)) << "half the time of a straight move: the midpoint";
    EXPECT_EQ(x->GetDuration(), 500);
    EXPECT_EQ(n->GetDuration(), 500);
    EXPECT_EQ(x->GetCurveRadius(), 0.5);
    EXPECT_EQ(x->GetCurveAngle(), 0);
    EXPECT_EQ(n->GetCurveRadius(), 0.5);
    EXPECT_EQ(n->GetCurveAngle(), 0);

    // A bent move split at a third of its time: both halves are the pieces of the curve.
    CKXCursorPath bent;
    CKXCursor* p = bent.InsertCursor(Stop(0, 0, 100, 900), -1);
    CKXCursor* q = bent.InsertCursor(Stop(600, 300), -1);
    p->SetCurveAngle(0.8);
    p->SetCurveRadius(0.9);
    // Taken before the split, because the split gives this stop a new angle and radius and the old
    // curve could not be worked out afterwards.
    const wxPoint c = p->GetControlPoint(q);
    std::unique_ptr<CKXCursor> m = p->SplitAt(q, 100 + 300, -1);
    ASSERT_NE(m, nullptr);
    // The share of the curve is not the share of the time. A third of the time, eased by the usual
    // quadratic in and out, is 2 * (1/3)^2, about 0.222 of the curve.
    const double u = kxEaseInOutQuad(300.0 / 900.0, 0, 1, 1);
    // Positions are whole pixels and the radius is kept in thousandths, so the rebuilt points can
    // only be close to the exact ones.
    const auto near = [](const wxPoint& a, double x, double y) {
        return std::abs(a.x - x) <= 1.5 && std::abs(a.y - y) <= 1.5;
    };
    const wxPoint2DDouble on = kxCursorCurvePoint(wxPoint(0, 0), c, wxPoint(600, 300), u);
    EXPECT_TRUE(near(m->GetPosition(), on.m_x, on.m_y)) << "the new stop lies on the curve";
    // Cutting a quadratic curve at u puts the first control point at the share u from the start to
    // the old one, which is u * c as the start is the origin. The second lies at the share u from
    // the old one to the end.
    EXPECT_TRUE(near(p->GetControlPoint(m.get()), u * c.x, u * c.y)) << "first half: the control polygon cut at u";
    EXPECT_TRUE(near(m->GetControlPoint(q), c.x + u * (600 - c.x), c.y + u * (300 - c.y)));
    EXPECT_EQ(p->GetDuration() + m->GetDuration(), 900);
}

TEST_F(CursorPath, SplittingOutsideTheSegmentGivesNothing)
{
    CKXCursorPath path;
    // The segment lasts 100 + 200 + 50 = 350, so 351 is the first time past it.
    CKXCursor* x = path.InsertCursor(Stop(0, 0, 100, 200, 50), -1);
    CKXCursor* y = path.InsertCursor(Stop(10, 0, 300), -1);
    EXPECT_EQ(x->SplitAt(y, -1, -1), nullptr);
    EXPECT_EQ(x->SplitAt(y, 351, -1), nullptr) << "past the wait at the next stop";
    // 320 is 20 into the wait that begins at 300. The first stop keeps these 20 as its stop time
    // and the new one, already at the next position, waits the remaining 30.
    std::unique_ptr<CKXCursor> waiting = x->SplitAt(y, 320, -1);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->GetPosition(), wxPoint(10, 0));
    EXPECT_EQ(waiting->GetStartTime(), 30);
    EXPECT_EQ(x->GetStopTime(), 20);

    EXPECT_NE(y->SplitAt(nullptr, 500, -1), nullptr) << "the last stop shows to the end";
    path.SetShowToEnd(false);
    EXPECT_EQ(y->SplitAt(nullptr, 600, -1), nullptr);
}

// The path is 2600 long: a wait to 100, a move to 1100 and a wait to 1200, then a wait to 1400 and
// a move to 2200, then the last wait of 400. The ranges start and end in different kinds of these
// parts.
TEST_F(CursorPath, ExtractingACopyLeavesThePathAlone)
{
    CKXCursorPath path;
    path.InsertCursor(Stop(0, 0, 100, 1000, 100), -1);
    path.InsertCursor(Stop(300, 0, 200, 800), -1);
    path.InsertCursor(Stop(300, 200, 400), -1);
    // Without this the last stop would go on showing and a range after the end could still find
    // something.
    path.SetShowToEnd(false);
    // Taken before the first call, so that a change made by one of the calls that give null would
    // show up as well.
    const std::string before = Text(path);

    EXPECT_EQ(path.ExtractRange(1000, 1000, 0, false), nullptr);
    EXPECT_EQ(path.ExtractRange(1000, 900, 0, false), nullptr);
    EXPECT_EQ(path.ExtractRange(5000, 6000, 0, false), nullptr) << "after the last stop";
    std::unique_ptr<CKXCursorPath> fromStart = path.ExtractRange(-50, 500, 0, false);
    ASSERT_NE(fromStart, nullptr);
    EXPECT_EQ(fromStart->GetDuration(), 500) << "a negative start counts as 0";

    // 50 lies in the first wait, 600 and 1700 in the two moves, 1150 in the wait on arrival and
    // 2500 in the last wait.
    for (auto [a, b] : {std::pair{50, 600}, std::pair{600, 1700}, std::pair{1150, 2500}}) {
        SCOPED_TRACE(a);
        std::unique_ptr<CKXCursorPath> range = path.ExtractRange(a, b, 0, false);
        ASSERT_NE(range, nullptr);
        EXPECT_GE(range->GetCount(), 2);
        // The extracted path keeps the times of the source. For 600 to 1700 it lasts 1700, of
        // which the first 600 are waited at its first stop.
        EXPECT_EQ(range->GetDuration(), b) << "the range plays from a, its first stop waits a longer";
        EXPECT_FALSE(range->GetShowToEnd());
        EXPECT_EQ(Text(path), before);
    }
}

// After a cut the rest closes up by the length of the range: from 2600, cutting 50 to 600 leaves
// 2050. The range 300 to 900 lies wholly inside the first move, so both ends split the same
// segment.
TEST_F(CursorPath, CuttingARangeShortensThePathByIt)
{
    for (auto [a, b] : {std::pair{50, 600}, std::pair{600, 1700}, std::pair{1150, 2500}, std::pair{300, 900}}) {
        SCOPED_TRACE(a);
        CKXCursorPath path;
        path.InsertCursor(Stop(0, 0, 100, 1000, 100), -1);
        path.InsertCursor(Stop(300, 0, 200, 800), -1);
        path.InsertCursor(Stop(300, 200, 400), -1);
        path.SetShowToEnd(false);
        const int duration = path.GetDuration();
        // The copy has to come first, as the cut changes the path it is taken from.
        std::unique_ptr<CKXCursorPath> copy = path.ExtractRange(a, b, 0, false);
        std::unique_ptr<CKXCursorPath> cut = path.ExtractRange(a, b, 0, true);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(path.GetDuration(), duration - (b - a));
        EXPECT_EQ(Text(*cut), Text(*copy)) << "a cut takes what a copy would";
        // No range here reaches either end of the path, so the first and the last stop must keep
        // their places.
        EXPECT_EQ(path.GetFirstCursor()->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(path.GetLastCursor()->GetPosition(), wxPoint(300, 200));
    }
}

// Taking a range out of a path with a single stop adds a second stop at the same position to the
// path itself, even when only a copy is asked for. Callers cannot rely on the count staying the
// same in this case.
TEST_F(CursorPath, APathOfOneStopGainsASecond)
{
    CKXCursorPath path;
    path.InsertCursor(Stop(7, 8, 1000), -1);
    path.SetShowToEnd(false);
    EXPECT_NE(path.ExtractRange(100, 200, 0, false), nullptr);
    ASSERT_EQ(path.GetCount(), 2);
    EXPECT_EQ(path.GetLastCursor()->GetPosition(), wxPoint(7, 8));
}

TEST_F(CursorPath, SlidesStoreTheirPathAndFindItsImagesAgain)
{
    // Project items as the resource library's lookup finds them.
    const KXResourceItemLookup previous = kxSetResourceItemLookup([](int id, CKXProject* project) {
        // Ids below the project range find nothing here, which the last checks with id 5000 depend
        // on. The lookup is shared by the whole program, so the previous one is put back at the
        // end.
        return project && id >= kxFIRST_PROJECT_RESOURCE_ID ? project->GetResourcesTable()->GetItemById(id)
                                                            : nullptr;
    });
    kxtest::TempDir dir;
    const wxString file = wxString::FromUTF8((dir / "s.lwproj").string());
    int imageId = 0;
    {
        CKXProject project;
        ASSERT_EQ(project.Create(file, false, "S", wxString()), 0);
        auto* image = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(project.GetResourcesTable()->AddImageItem(image, wxImage(4, 4), wxBITMAP_TYPE_PNG, 6));
        // Read only after the item was added to the table, and kept outside the block because the
        // item is gone when the project is opened again.
        imageId = image->GetId();
        auto* slide = new CKXSlide();
        auto path = std::make_unique<CKXCursorPath>();
        path->InsertCursor(Stop(0, 0, 100), -1)->SetImage(image);
        path->InsertCursor(Stop(90, 0), -1);
        slide->SetCursorPath(std::move(path));
        slide->AddZoomArea(std::make_unique<CKXZoomArea>());
        project.AddSlide(slide);
        // The image was set while the path was still on no slide, so the one reference comes from
        // adding the slide to the project.
        EXPECT_EQ(image->GetRefCount(), 1);
        ASSERT_EQ(project.Save(), 0);
        // The project is closed before its file is opened directly below, and that database in
        // turn goes out of scope before the project is opened again.
        project.Close(false);
    }
    {
        // An older file kept a user library item (id 5000) among its own resources.
        wxSQLiteDatabase db;
        db.Open(file, wxString());
        wxSQLiteStatement insert = db.Prepare(
            "INSERT INTO [resources] ([id], [name], [type], [hint], [uuid]) VALUES(5000, 'old', 4, '{}', ?);");
        insert.Bind(1, kxUuidToString(kxNewUuid()));
        ASSERT_EQ(insert.Execute(), 1);
    }
    CKXProject project;
    ASSERT_EQ(project.Open(file, wxString()), 0);
    ASSERT_EQ(project.GetSlideList().size(), 1u);
    const CKXSlide* slide = project.GetSlideList().front();
    ASSERT_NE(slide->GetCursorPath(), nullptr);
    const CKXCursor* first = slide->GetCursorPath()->GetFirstCursor();
    ASSERT_NE(first->GetImage(), nullptr);
    // The stop stores only the id, so this shows that loading found the item again through the
    // lookup.
    EXPECT_EQ(first->GetImage()->GetId(), imageId);
    EXPECT_EQ(first->GetImage()->GetRefCount(), 1) << "one reference once the slide is in the project";
    EXPECT_EQ(slide->GetZoomAreas().size(), 1u);

    CKXResourceItemInfo* old = project.GetResourcesTable()->GetItemById(5000);
    ASSERT_NE(old, nullptr);
    // The one id stands for both the image and the sound, so both ways of finding an item are
    // checked with the same text.
    const wxJSONValue json = ParsePath("{\"cursors\":[{\"cursorid\":5000,\"click\":{\"soundid\":5000}}]}");
    CKXCursorPath legacy;
    // Version 2.5.0 asks the project's table before the lookup and finds the inserted row. Version
    // 3.9.8 below gets the null that the lookup returns for 5000.
    legacy.Load(json, &project, 2, 5, 0);
    EXPECT_EQ(legacy.GetFirstCursor()->GetImage(), old) << "files before 3.0: the project's own table first";
    EXPECT_EQ(legacy.GetFirstCursor()->GetClickPoint()->GetSound(), old);
    CKXCursorPath current;
    current.Load(json, &project, 3, 9, 8);
    EXPECT_EQ(current.GetFirstCursor()->GetImage(), nullptr) << "later files: 5000 is the library's";
    project.Close(false);
    kxSetResourceItemLookup(previous);
}
