// The note's geometry (adjust values, handles, text rectangles, snapping), its JSON form and
// its per-type construction, without drawing.
#include "core/kxconfig.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A parse error is reported together with its text, but the test goes on with whatever was read.
wxJSONValue Parse(const char* text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

// Setting the shape type also sets that shape's default adjust values, so the returned note has
// the defaults of its shape.
CKXNote Shaped(int shapeType, const wxRect& rect)
{
    CKXNote note;
    note.SetShapeType(shapeType);
    note.SetRect(rect);
    return note;
}

} // namespace

TEST(Note, ShapeTypesSetTheirAdjustValuesAndRanges)
{
    const CKXNote fresh;
    EXPECT_EQ(fresh.GetShapeType(), kxSHAPE_ROUNDED_CALLOUT);
    EXPECT_EQ(fresh.GetAdjustValues(), (std::vector<int>{-950, 2000}));
    EXPECT_EQ(fresh.GetNoteType(), kxNOTE_SHAPE);
    EXPECT_EQ(fresh.GetRect(), wxRect(100, 100, 200, 150));
    EXPECT_EQ(fresh.GetKind(), kxCONTROL_NOTE);

    // A callout has two values but one handle, the x and y of its tip, while an arrow has a handle
    // for each value. The types -1 and 12 are accepted by the setter, yet count as invalid and
    // have no values.
    const struct
    {
        int shape;
        std::vector<int> defaults;
        int handles;
    } shapes[] = {
        {0, {}, 0},          {1, {100}, 1},       {2, {-1000, 2000}, 1}, {3, {-950, 2000}, 1},
        {4, {800, 500}, 2},  {5, {800, 500}, 2},  {6, {800, 500}, 2},    {7, {800, 500}, 2},
        {8, {-1000, 2000}, 1}, {9, {500}, 1},     {10, {}, 0},           {11, {}, 0},
        {12, {}, 0},         {-1, {}, 0},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.shape);
        CKXNote note;
        note.SetShapeType(s.shape);
        EXPECT_EQ(note.GetAdjustValues(), s.defaults);
        EXPECT_EQ(note.GetShapeAdjustCount(), static_cast<int>(s.defaults.size()));
        EXPECT_EQ(note.GetHandleCount(), s.handles);
        EXPECT_EQ(note.HasValidShape(), s.shape >= 0 && s.shape <= 11);
        EXPECT_EQ(kxGetShapeName(s.shape).empty(), false);
    }
    EXPECT_EQ(kxGetShapeName(12), "Unknown");
    EXPECT_EQ(kxGetShapeName(4), "Right Arrow");

    // Ranges: rounded rectangle and arrows clamp, callouts keep anything.
    CKXNote rounded = Shaped(kxSHAPE_ROUNDED_RECTANGLE, wxRect(0, 0, 10, 10));
    // Clamped to 1000. The next call names a second value that this shape does not have, and is
    // ignored.
    rounded.SetAdjustValue(0, 1500);
    rounded.SetAdjustValue(1, 5);
    EXPECT_EQ(rounded.GetAdjustValues(), (std::vector<int>{1000}));
    CKXNote callout = Shaped(kxSHAPE_RECTANGLE_CALLOUT, wxRect(0, 0, 10, 10));
    callout.SetAdjustValue(0, 1500);
    // SetAdjust takes a fraction and stores thousandths, so -1.25 becomes -1250.
    callout.SetAdjust(1, -1.25);
    EXPECT_EQ(callout.GetAdjustValues(), (std::vector<int>{1500, -1250}));
    EXPECT_DOUBLE_EQ(callout.GetAdjust(1), -1.25);
    // Far beyond the range of int once scaled; the value stops at the largest int instead of
    // wrapping.
    callout.SetAdjust(0, 1e12);
    EXPECT_EQ(callout.GetAdjustValues()[0], 2147483647);
    CKXNote arrow = Shaped(kxSHAPE_DOWN_ARROW, wxRect(0, 0, 10, 10));
    // -0.2 would be -200 and is clamped to 0. In the next call 0.0015 is 1.5 thousandths and
    // rounds to 2.
    arrow.SetAdjust(1, -0.2);
    arrow.SetAdjust(0, 0.0015);
    EXPECT_EQ(arrow.GetAdjustValues(), (std::vector<int>{2, 0}));
    CKXNote oval = Shaped(kxSHAPE_OVAL, wxRect(0, 0, 10, 10));
    oval.SetAdjustValue(0, 5);
    EXPECT_EQ(oval.GetAdjustCount(), 0);
}

TEST(Note, HandlesSitWhereTheAdjustValuesSayAndMovingThemInvertsIt)
{
    const wxRect r(10, 20, 200, 100);
    // Callout tips are measured from the centre in half sizes: -1000 and 2000 give x = 110 - 100 =
    // 10 and y = 70 + 2 * 50 = 170. For the rounded rectangle and the cross the unit is half the
    // shorter side: 100 gives 10 + 0.1 * 50 = 15. An arrow's first value runs along its length
    // from the tail, 10 + 0.8 * 200 = 170, and its second is the gap beside the shaft, 20 + 0.5 *
    // 50 = 45. A handle that does not exist is at (0, 0).
    const struct
    {
        int shape;
        wxPoint handle0, handle1;
    } cases[] = {
        {kxSHAPE_ROUNDED_RECTANGLE, {15, 20}, {0, 0}},
        {kxSHAPE_CROSS, {35, 20}, {0, 0}},
        {kxSHAPE_RECTANGLE_CALLOUT, {10, 170}, {0, 0}},
        {kxSHAPE_ROUNDED_CALLOUT, {15, 170}, {0, 0}},
        {kxSHAPE_OVAL_CALLOUT, {10, 170}, {0, 0}},
        {kxSHAPE_RIGHT_ARROW, {170, 20}, {10, 45}},
        {kxSHAPE_LEFT_ARROW, {50, 20}, {210, 45}},
        {kxSHAPE_UP_ARROW, {10, 40}, {60, 120}},
        {kxSHAPE_DOWN_ARROW, {10, 100}, {60, 20}},
        {kxSHAPE_OVAL, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        CKXNote note = Shaped(c.shape, r);
        EXPECT_EQ(note.GetHandlePoint(0), c.handle0);
        EXPECT_EQ(note.GetHandlePoint(1), c.handle1);
        EXPECT_EQ(note.GetHandlePoint(2), wxPoint(0, 0));
        const std::vector<int> before = note.GetAdjustValues();
        // Moving a handle onto where it is keeps the values; moving it elsewhere and back too.
        for (int h = 0; h < note.GetHandleCount(); ++h) {
            const wxPoint at = note.GetHandlePoint(h);
            // The detour matters: a SetHandlePoint that did nothing would pass if the handle were
            // only put where it already is.
            note.SetHandlePoint(h, at + wxPoint(7, 9));
            note.SetHandlePoint(h, at);
            EXPECT_EQ(note.GetHandlePoint(h), at);
        }
        EXPECT_EQ(note.GetAdjustValues(), before);
    }

    // The default callout's tip lies below the left part of the note.
    EXPECT_EQ(Shaped(kxSHAPE_RECTANGLE_CALLOUT, wxRect(0, 0, 100, 50)).GetHandlePoint(0),
              wxPoint(0, 75));
    // Arrow handles keep to their range when dragged past the shape.
    CKXNote arrow = Shaped(kxSHAPE_RIGHT_ARROW, r);
    // (500 - 10) / 200 is 2.45 and is held at 1000; the second handle is dragged above the shape
    // and is held at 0.
    arrow.SetHandlePoint(0, wxPoint(500, 0));
    arrow.SetHandlePoint(1, wxPoint(0, -50));
    EXPECT_EQ(arrow.GetAdjustValues(), (std::vector<int>{1000, 0}));
    // A note without size still takes a handle (sizes below 1 count as 1).
    CKXNote flat = Shaped(kxSHAPE_RECTANGLE_CALLOUT, wxRect(0, 0, 0, 0));
    // With a size of 1 the centre is at 0.5 and the half size is 0.5, so 3 gives (3 - 0.5) / 0.5 =
    // 5, stored as 5000, and 4 gives 7000.
    flat.SetHandlePoint(0, wxPoint(3, 4));
    EXPECT_EQ(flat.GetAdjustValues(), (std::vector<int>{5000, 7000}));
}

TEST(Note, TextRectanglesAndTheirInverse)
{
    const wxRect r(10, 20, 200, 100);
    // The shaft of a right arrow reaches into its head: the head starts at 160 of 200, and the
    // text may go on for half of the remaining 40, hence the width 180. An oval takes the
    // rectangle inscribed in it, about 200 / 1.414 wide. Whole pixels make its inverse inexact: a
    // text height of 70 leads back to 98 and not 100. An unknown shape gives empty rectangles both
    // ways.
    const struct
    {
        int shape;
        wxRect text, outer;
    } cases[] = {
        {0, {10, 20, 200, 100}, {10, 20, 200, 100}},  {1, {11, 21, 198, 98}, {10, 20, 200, 100}},
        {2, {10, 20, 200, 100}, {10, 20, 200, 100}},  {3, {16, 26, 188, 88}, {10, 20, 200, 100}},
        {4, {10, 45, 180, 50}, {10, 20, 200, 100}},   {5, {30, 45, 180, 50}, {10, 20, 200, 100}},
        {6, {60, 30, 100, 90}, {10, 20, 200, 100}},   {7, {60, 20, 100, 90}, {10, 20, 200, 100}},
        {8, {39, 35, 142, 70}, {10, 21, 200, 98}},    {9, {35, 45, 150, 50}, {10, 20, 200, 100}},
        {10, {39, 35, 142, 70}, {10, 21, 200, 98}},   {11, {60, 45, 100, 50}, {10, 20, 200, 100}},
        {12, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const CKXNote note = Shaped(c.shape, r);
        EXPECT_EQ(note.GetContentRect(false), c.text);
        EXPECT_EQ(note.OuterRectFromContent(c.text, false), c.outer);
    }

    // The example arrow, with and without its margins.
    CKXNote arrow = Shaped(kxSHAPE_RIGHT_ARROW, wxRect(0, 0, 100, 40));
    EXPECT_EQ(arrow.GetContentRect(false), wxRect(0, 10, 90, 20));
    EXPECT_EQ(arrow.OuterRectFromContent(wxRect(0, 10, 90, 20), false), wxRect(0, 0, 100, 40));
    // The order is top, left, right, bottom: x grows by 3 and y by 2, the width loses 3 + 4 and
    // the height 2 + 1.
    arrow.SetMargins(2, 3, 4, 1);
    EXPECT_EQ(arrow.GetContentRect(true), wxRect(3, 12, 83, 17));
    EXPECT_EQ(arrow.OuterRectFromContent(wxRect(3, 12, 83, 17), true), wxRect(0, 0, 100, 40));
    // Arrows that leave no shaft, and crosses cut to the middle, cannot be inverted.
    arrow.SetAdjustValue(1, 1000);
    EXPECT_EQ(arrow.OuterRectFromContent(wxRect(0, 0, 5, 5), false), wxRect(0, 0, 5, 5));
    CKXNote cross = Shaped(kxSHAPE_CROSS, r);
    cross.SetAdjustValue(0, 1000);
    EXPECT_EQ(cross.OuterRectFromContent(wxRect(0, 0, 5, 5), false), wxRect(0, 0, 5, 5));
}

TEST(Note, ReadsAndWritesItsKeys)
{
    std::unique_ptr<CKXControl> out;
    KXControlFactory* factory = KXSingleton<KXControlFactory>::Get();
    // A callout has two values. The "x" is no number and leaves the default 2000 in its place, and
    // the third entry is ignored.
    ASSERT_EQ(factory->CreateControlFromJSON(
                  out, Parse(R"({"kind":0,"shapetype":2,"type":12,"adjusts":[500,"x",700]})"),
                  nullptr, -1, -1, -1),
              0);
    auto* note = dynamic_cast<CKXNote*>(out.get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetAdjustValues(), (std::vector<int>{500, 2000}));
    EXPECT_EQ(note->GetNoteType(), kxNOTE_SPOTLIGHT);
    EXPECT_EQ(note->GetKindName(), "Spotlight");

    // Without a shape type: by the version of the data.
    const struct
    {
        int major;
        int shape;
        // The string "9" does not count as a shape type. Data of format 2 then becomes a plain
        // rectangle and data of format 3 a rounded one; -1 is read like the newer format.
        std::vector<int> adjusts;
    } versions[] = {{2, 0, {}}, {3, 1, {100}}, {-1, 1, {100}}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.major);
        ASSERT_EQ(factory->CreateControlFromJSON(out, Parse(R"({"kind":0,"shapetype":"9"})"),
                                                 nullptr, v.major, 0, 0),
                  0);
        // Each creation replaces the object held by out, so the pointer from the round before is
        // no longer valid and has to be taken again.
        note = static_cast<CKXNote*>(out.get());
        EXPECT_EQ(note->GetShapeType(), v.shape);
        EXPECT_EQ(note->GetAdjustValues(), v.adjusts);
        EXPECT_EQ(note->GetNoteType(), kxNOTE_SHAPE);
    }

    // An oval writes null adjust values; a callout writes its pair; both read back.
    CKXNote oval = Shaped(kxSHAPE_OVAL, wxRect(1, 2, 3, 4));
    oval.SetNoteType(kxNOTE_HIGHLIGHT);
    wxJSONValue json(wxJSONTYPE_OBJECT);
    oval.Save(json);
    // The key is written even for a shape without adjust values.
    EXPECT_TRUE(json.ItemAt("adjusts").IsNull());
    EXPECT_EQ(json.ItemAt("kind").AsInt(), kxCONTROL_NOTE);
    EXPECT_EQ(json.ItemAt("shapetype").AsInt(), kxSHAPE_OVAL);
    EXPECT_EQ(json.ItemAt("type").AsInt(), kxNOTE_HIGHLIGHT);
    CKXNote callout = Shaped(kxSHAPE_OVAL_CALLOUT, wxRect(1, 2, 3, 4));
    callout.SetAdjustValue(0, 250);
    wxJSONValue saved(wxJSONTYPE_OBJECT);
    callout.Save(saved);
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(saved, text);
    EXPECT_NE(text.Find("\"adjusts\":[250,2000]"), wxNOT_FOUND) << text;
    CKXNote back;
    // The shape has to be set before its adjust values: a shape type brings its own defaults, and
    // in the other order the 250 would be lost.
    back.Load(saved, nullptr, -1, -1, -1);
    EXPECT_EQ(back.GetShapeType(), kxSHAPE_OVAL_CALLOUT);
    EXPECT_EQ(back.GetAdjustValues(), (std::vector<int>{250, 2000}));
    EXPECT_EQ(back.GetRect(), wxRect(1, 2, 3, 4));

    const std::unique_ptr<CKXControl> copy = callout.Clone();
    EXPECT_EQ(static_cast<CKXNote*>(copy.get())->GetAdjustValues(), callout.GetAdjustValues());
}

TEST(Note, NotesOfATypeTakeTheirDefaults)
{
    // Has to exist before the notes are made, because a label measures its text while it is being
    // constructed.
    kxtest::FakeHTMLClient html;
    html.textWidth = 120;
    html.textHeight = 20;
    // An unknown type such as 99 shares its name with the shape note but not its defaults: it gets
    // a rounded rectangle, another place and another show mode. The answer label takes the faked
    // text size, 120 by 20, as its own.
    const struct
    {
        int type;
        const char* name;
        int start, shape, showMode, duration;
        wxRect rect;
        bool effects;
        int editMode;
    } cases[] = {
        {kxNOTE_SHAPE, "Shape", 0, 3, 3, -1, {50, 40, 250, 100}, true, kxTEXTEDIT_RICH},
        {kxNOTE_HINT, "Hint Message", -1, 1, 14, 2000, {50, 20, 150, 80}, true, kxTEXTEDIT_RICH},
        {kxNOTE_CORRECT, "Correct Message", -1, 1, 14, 2000, {50, 20, 160, 80}, true,
         kxTEXTEDIT_RICH},
        {kxNOTE_RETRY, "Retry Message", -1, 1, 14, 2000, {10, 10, 170, 80}, true, kxTEXTEDIT_RICH},
        {kxNOTE_SPOTLIGHT, "Spotlight", 0, 10, 15, -1, {50, 80, 250, 150}, true, kxTEXTEDIT_RICH},
        // Labels fit their text: margins 0, so the measured size is the rectangle.
        {kxNOTE_ANSWER_LABEL, "Answer Label", 0, 0, 15, -1, {50, 120, 120, 20}, false,
         kxTEXTEDIT_LABEL},
        {99, "Shape", 0, 1, 14, -1, {50, 20, 150, 80}, true, kxTEXTEDIT_RICH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const CKXNote note(c.type, nullptr);
        EXPECT_EQ(note.GetKindName(), c.name);
        EXPECT_EQ(note.GetStartTime(), c.start);
        EXPECT_EQ(note.GetShapeType(), c.shape);
        EXPECT_EQ(note.GetShowMode(), c.showMode);
        EXPECT_EQ(note.GetDuration(kxDURATION_STORED), c.duration);
        EXPECT_EQ(note.GetRect(), c.rect);
        EXPECT_EQ(note.GetEntranceEffect() != nullptr, c.effects);
        EXPECT_EQ(note.GetExitEffect() != nullptr, c.effects);
        EXPECT_EQ(note.GetTextEditMode(), c.editMode);
    }
    EXPECT_EQ(CKXNote(kxNOTE_TEXT_CAPTION, nullptr).GetHtmlText(), "Type your text here");
    const CKXNote title(kxNOTE_QUESTION_TITLE, nullptr);
    // No margins together with automatic fitting, as with the answer label above.
    EXPECT_EQ(title.GetMargins().left, 0);
    EXPECT_NE(title.GetFlags() & kxCTRL_AUTOFIT, 0u);

    // Any object's common part becomes a plain rectangle note.
    CKXNote base(kxNOTE_HINT, nullptr);
    // The cast selects the constructor that takes any object. Without it the copy constructor
    // would run and keep the hint's rounded shape and its adjust value.
    const CKXNote converted(static_cast<const CKXControl&>(base));
    EXPECT_EQ(converted.GetShapeType(), kxSHAPE_RECTANGLE);
    EXPECT_EQ(converted.GetAdjustCount(), 0);
    EXPECT_EQ(converted.GetHtmlText(), base.GetHtmlText());
}

TEST(Note, FittingKeepsTheCalloutTipWhereItWas)
{
    kxtest::FakeHTMLClient html;
    html.textWidth = 80;
    html.textHeight = 30;
    CKXNote note = Shaped(kxSHAPE_RECTANGLE_CALLOUT, wxRect(100, 100, 200, 60));
    // Taken before fitting: centre (200, 130), so the tip is at (100, 190).
    const wxPoint tip = note.GetHandlePoint(0);
    note.FitToText();
    // The measured 80 by 30 plus 5 on every side. The adjust values are relative to the size, so
    // they have to be recomputed: with 2000 kept, the tip would be 40 below the centre instead of
    // 60.
    EXPECT_EQ(note.GetRect().GetSize(), wxSize(90, 40));
    EXPECT_EQ(note.GetHandlePoint(0), tip);
    // One fit asks for one measurement.
    ASSERT_EQ(html.measures.size(), 1u);

    // Other shapes keep their top-left corner.
    CKXNote oval = Shaped(kxSHAPE_OVAL, wxRect(7, 8, 300, 300));
    oval.FitToText();
    EXPECT_EQ(oval.GetRect().GetTopLeft(), wxPoint(7, 8));

    // Without a measure nothing moves.
    html.failMeasures = 1;
    CKXNote unmeasured = Shaped(kxSHAPE_RECTANGLE_CALLOUT, wxRect(1, 2, 30, 40));
    unmeasured.FitToText();
    EXPECT_EQ(unmeasured.GetRect(), wxRect(1, 2, 30, 40));
}

TEST(Note, SnapsToACapturedAction)
{
    const wxRect area(0, 0, 800, 600);
    EXPECT_EQ(kxGetPointQuadrant(wxPoint(0, 0), area), kxQUADRANT_TOP_LEFT);
    // The halves meet between 399 and 400 across and between 299 and 300 down. The right edge,
    // 800, is already outside and gives 0.
    EXPECT_EQ(kxGetPointQuadrant(wxPoint(400, 299), area), kxQUADRANT_TOP_RIGHT);
    EXPECT_EQ(kxGetPointQuadrant(wxPoint(399, 300), area), kxQUADRANT_BOTTOM_LEFT);
    EXPECT_EQ(kxGetPointQuadrant(wxPoint(799, 599), area), kxQUADRANT_BOTTOM_RIGHT);
    EXPECT_EQ(kxGetPointQuadrant(wxPoint(800, 10), area), 0);
    // An odd width leaves its last column in no quarter.
    EXPECT_EQ(kxGetPointQuadrant(wxPoint(4, 0), wxRect(0, 0, 5, 4)), 0);

    const wxPoint p(600, 500);
    CKXNote callout = Shaped(kxSHAPE_RECTANGLE_CALLOUT, wxRect(10, 10, 100, 40));
    EXPECT_TRUE(callout.SnapToPoint(p, area, nullptr));
    // The point is in the bottom right quarter, so the note goes up and to the left of it: its
    // right edge is at 500 + 100 = 600, and its bottom at 440 + 40 = 480 leaves 20 for the tip.
    // For the point at the top left below, the note is placed 20 under it.
    EXPECT_EQ(callout.GetRect(), wxRect(500, 440, 100, 40));
    EXPECT_EQ(callout.GetHandlePoint(0), p);
    callout.SnapToPoint(wxPoint(100, 50), area, nullptr);
    EXPECT_EQ(callout.GetRect().GetTopLeft(), wxPoint(100, 70));
    EXPECT_EQ(callout.GetHandlePoint(0), wxPoint(100, 50));
    // Outside the area the callout stays but points at the action.
    EXPECT_TRUE(callout.SnapToPoint(wxPoint(900, 50), area, nullptr));
    EXPECT_EQ(callout.GetRect().GetTopLeft(), wxPoint(100, 70));
    EXPECT_EQ(callout.GetHandlePoint(0), wxPoint(900, 50));

    CKXNote arrow = Shaped(kxSHAPE_UP_ARROW, wxRect(10, 10, 60, 90));
    EXPECT_TRUE(arrow.SnapToPoint(p, area, nullptr));
    // An arrow touches the point without a gap: 540 + 60 = 600 and 410 + 90 = 500.
    EXPECT_EQ(arrow.GetRect().GetTopLeft(), wxPoint(540, 410));
    // Outside the area an arrow does not move, unlike a callout it has no tip to redirect, and the
    // call still reports success.
    EXPECT_TRUE(arrow.SnapToPoint(wxPoint(900, 50), area, nullptr));
    EXPECT_EQ(arrow.GetRect().GetTopLeft(), wxPoint(540, 410));
    CKXNote unknown = Shaped(12, wxRect(10, 10, 60, 90));
    EXPECT_FALSE(unknown.SnapToPoint(p, area, nullptr));
}

TEST(Note, AnImageCalloutPointsByItsHotSpot)
{
    // Declared before the note, whose fill holds only a pointer to it.
    CKXResourceItemInfo picture(1, 0);
    picture.SetId(10001);
    picture.SetSize(100, 50);
    picture.SetHasHotspot(kxQUADRANT_BOTTOM_RIGHT);
    CKXNote note = Shaped(kxSHAPE_RECTANGLE, wxRect(10, 20, 100, 50));
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetImage(&picture);
    note.GetStyle().GetOwn().SetFill(std::move(fill));

    // The anchor is the corner the hot spot names.
    EXPECT_EQ(note.GetAnchorPoint(), wxPoint(109, 69));
    picture.SetHasHotspot(0x40);
    // This value gives the middle of the bottom edge, x = 10 + 50. With no hot spot at all the top
    // left corner is the anchor.
    EXPECT_EQ(note.GetAnchorPoint(), wxPoint(60, 69));
    picture.SetHasHotspot(0);
    EXPECT_EQ(note.GetAnchorPoint(), wxPoint(10, 20));

    // A picture that already points the right way is kept.
    picture.SetHasHotspot(kxQUADRANT_BOTTOM_RIGHT);
    EXPECT_TRUE(note.SnapToPoint(wxPoint(600, 500), wxRect(0, 0, 800, 600), nullptr));
    // The bottom right corner is brought to the point: 600 - 100 and 500 - 50.
    EXPECT_EQ(note.GetRect().GetTopLeft(), wxPoint(500, 450));
    // One that does not, with no other picture of its group to take: the note cannot follow.
    EXPECT_FALSE(note.SnapToPoint(wxPoint(10, 10), wxRect(0, 0, 800, 600), nullptr));
    EXPECT_EQ(note.GetRect().GetTopLeft(), wxPoint(10, 10));
}

TEST(Note, AnImageCalloutTakesThePictureOfItsGroupThatFacesTheAction)
{
    kxtest::TempHome home;
    kxtest::TempDir dir;
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    {
        // The inner block ends the life of the project and the note before the configuration is
        // destroyed below.
        CKXProject project;
        ASSERT_EQ(project.Create(wxString::FromUTF8((dir / "p.lwproj").string()), false, "P",
                                 wxString()),
                  0);
        CKXResourcesTableMan* table = project.GetResourcesTable();
        // The table takes the new item; the returned pointer serves only for comparing and for the
        // fill.
        const auto add = [&](int group, int hotspot) {
            auto* item = new CKXResourceItemInfo(1, 0);
            item->SetGroupId(group);
            item->SetHasHotspot(hotspot);
            EXPECT_TRUE(table->AddItem(item));
            return item;
        };
        CKXResourceItemInfo* pointsDownRight = add(7, kxQUADRANT_BOTTOM_RIGHT);
        // Faces the right way but belongs to another group, and is added before the right picture,
        // so a search that ignored the group would find it first.
        add(8, kxQUADRANT_TOP_LEFT);
        CKXResourceItemInfo* pointsUpLeft = add(7, kxQUADRANT_TOP_LEFT);

        CKXNote note = Shaped(kxSHAPE_RECTANGLE, wxRect(300, 300, 100, 50));
        auto fill = std::make_unique<CKXFillImageStyle>();
        fill->SetImage(pointsDownRight);
        note.GetStyle().GetOwn().SetFill(std::move(fill));
        EXPECT_TRUE(note.SnapToPoint(wxPoint(20, 30), wxRect(0, 0, 800, 600), &project));
        // The new picture's hot spot is its top left corner, so that corner lands on the point
        // itself.
        EXPECT_EQ(note.GetRect().GetTopLeft(), wxPoint(20, 30));
        // Read from the note again after snapping, so that the check sees the fill now in use.
        const auto* taken = static_cast<const CKXFillImageStyle*>(note.GetStyle().GetFill());
        EXPECT_EQ(taken->GetImage(), pointsUpLeft);
        EXPECT_EQ(taken->GetMode(), 1);
        EXPECT_EQ(project.Close(false), 0);
    }
    KXSingleton<KXConfig>::DestroyInstance();
}

// Runs during static initialisation, before any test, and the environment then serves every test
// linked into the program. The framework owns the object and deletes it; the variable exists only
// so that the call is made.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
