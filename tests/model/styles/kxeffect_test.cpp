// Drop shadows, entrance and exit effects and their animation over a prepared bitmap.
#include <gtest/gtest.h>

#include <cairo.h>

#include "model/styles/kxeffect.h"
#include "stylestestutil.h"

using kxtest::ParseJSON;
using kxtest::WriteJSON;

TEST(DropShadow, JsonPresetsAndOffset)
{
    CKXDropShadow shadow;
    wxJSONValue json(wxJSONTYPE_OBJECT);
    shadow.Save(json);
    // The plus sign marks an unsigned number: 2147483648 is 0x80000000, black at about half
    // opacity.
    EXPECT_EQ(WriteJSON(json), R"({"radius":5,"angle":45,"distance":5,"argb":+2147483648,"type":1})");

    CKXDropShadow read;
    // Values of the wrong kind are passed over and the defaults stay: the angle is a string here,
    // and 255 without a plus sign is a signed number. Radius, distance and type are read; type 0
    // means that no shadow is shown.
    read.Load(ParseJSON(R"({"radius":8,"angle":"90","distance":2,"argb":255,"type":0})"), nullptr);
    EXPECT_EQ(read.GetRadius(), 8);
    EXPECT_EQ(read.GetAngle(), 45);
    EXPECT_EQ(read.GetColour(), 0x80000000u); // a signed number is no colour
    EXPECT_EQ(read.GetType(), 0);
    EXPECT_FALSE(read.IsShown());
    EXPECT_FALSE(kxIsSameShadow(&read, &shadow));
    EXPECT_TRUE(kxIsSameShadow(nullptr, nullptr));
    EXPECT_FALSE(kxIsSameShadow(nullptr, &shadow));
    const CKXDropShadow copy(shadow);
    EXPECT_TRUE(kxIsSameShadow(&copy, &shadow));

    const int angles[] = {225, 270, 315, 135, 90, 45, 0, 180};
    for (int preset = 0; preset < 8; ++preset)
        EXPECT_EQ(CKXDropShadow(preset).GetAngle(), angles[preset]) << preset;
    // Numbers outside 0 to 7 are no presets and keep the default angle of 45.
    EXPECT_EQ(CKXDropShadow(9).GetAngle(), 45);
    EXPECT_EQ(kxGetShadowPresetName(3), "Bottom Left");
    EXPECT_EQ(kxGetShadowPresetName(9), "Custom");

    struct Case
    {
        int angle, distance;
        wxPoint offset;
    } cases[] = {
        {90, 5, {0, 5}}, {225, 5, {-4, -4}}, {0, 5, {5, 0}}, {45, 5, {4, 4}}, {180, 3, {-3, 0}},
    };
    // Angles turn clockwise from the right, since y grows downwards: 90 points straight down. Each
    // part is rounded to the nearest pixel, so 5 at 45 degrees gives 3.54 and becomes 4.
    for (const Case& c : cases)
    {
        CKXDropShadow s;
        s.SetAngle(c.angle);
        s.SetDistance(c.distance);
        EXPECT_EQ(s.GetOffset(), c.offset) << c.angle;
    }
}

TEST(Effect, JsonAndNames)
{
    CKXEffect effect(2, 700, 3);
    wxJSONValue json(wxJSONTYPE_OBJECT);
    EXPECT_TRUE(effect.Save(json));
    EXPECT_EQ(WriteJSON(json), R"({"type":2,"duration":700,"dir":3})");

    // Neither a string nor an unsigned number is taken for these fields, and missing keys change
    // nothing. Load still returns true, and the values from the constructor stay.
    EXPECT_TRUE(effect.Load(ParseJSON(R"({"dir":"4","duration":+9})"), nullptr));
    EXPECT_TRUE(effect.Load(ParseJSON("{}"), nullptr));
    EXPECT_EQ(effect.GetDirection(), 3);
    EXPECT_EQ(effect.GetDuration(), 700);
    effect.Load(ParseJSON(R"({"type":1,"duration":250,"dir":7})"), nullptr);
    auto clone = effect.Clone();
    EXPECT_EQ(clone->GetType(), 1);
    EXPECT_EQ(clone->GetDuration(), 250);
    EXPECT_EQ(clone->GetDirection(), 7);

    struct Case
    {
        int type;
        const char* name;
    } names[] = {{0, "None"}, {1, "Fade"}, {2, "Fly"}, {3, "Peek"}, {4, "Custom Effect"}, {9, "Custom Effect"}};
    for (const Case& c : names)
        EXPECT_EQ(CKXEffect(c.type, 0, 0).GetTypeName(), c.name) << c.type;
}

TEST(EffectAnimation, FadeFollowsTheEasingCurve)
{
    CKXEffectAnimation in(CKXGraphicsBitmap(), wxRect(10, 20, 100, 50), 255);
    CKXEffect fade(kxEFFECT_FADE, 500, 2);
    // A duration of -1 takes the effect's own 500 ms; any given length, such as the 1000 below,
    // replaces it.
    in.Setup(&fade, wxSize(800, 600), false, -1);
    EXPECT_EQ(in.GetDuration(), 500);

    CKXEffectAnimation out(CKXGraphicsBitmap(), wxRect(10, 20, 100, 50), 255);
    out.Setup(&fade, wxSize(800, 600), true, 1000);
    EXPECT_EQ(out.GetDuration(), 1000);

    struct Case
    {
        double t;
        int fadeIn, fadeOut;
    } cases[] = {{0, 0, 255}, {125, 31, 223}, {250, 127, 127}, {375, 223, 31}, {500, 255, 0}};
    // The expected values fit a quadratic curve that speeds up and then slows down: 125 of 500 ms
    // is a quarter, 2 * 0.25 * 0.25 = 0.125, and 255 times that is 31.875, cut to 31. Leaving
    // gives 255 - 31.875, cut to 223.
    for (const Case& c : cases)
    {
        const KXEffectFrame f = in.Evaluate(c.t);
        EXPECT_EQ(f.opacity, c.fadeIn) << c.t;
        // This animation lasts twice as long, so twice the time is the same point on the curve.
        EXPECT_EQ(out.Evaluate(c.t * 2).opacity, c.fadeOut) << c.t;
        EXPECT_EQ(f.rect, wxRect2DDouble(10, 20, 100, 50));
        EXPECT_FALSE(f.clipped);
    }
}

TEST(EffectAnimation, MovingEffectsStartOutsideAndEndInPlace)
{
    const wxRect own(100, 200, 50, 40);
    const wxSize slide(800, 600);
    struct Case
    {
        int type, dir;
        bool exiting;
        wxPoint start, end; // drawing position, or clip position for the wipe
        bool clipped;
    } cases[] = {
        {kxEFFECT_FLY, 3, false, {800, 200}, {100, 200}, false},
        {kxEFFECT_FLY, 7, false, {-50, -40}, {100, 200}, false},
        {kxEFFECT_FLY, 1, false, {100, 600}, {100, 200}, false},
        {kxEFFECT_FLY, 8, true, {100, 200}, {800, -40}, false},
        {kxEFFECT_FLY, 99, false, {-50, 200}, {100, 200}, false},
        {kxEFFECT_PEEK, 2, false, {50, 200}, {100, 200}, true},
        {kxEFFECT_PEEK, 4, true, {100, 200}, {100, 160}, true},
        {kxEFFECT_PEEK, 6, false, {150, 240}, {100, 200}, true},
        {kxEFFECT_WIPE, 5, false, {50, 240}, {100, 200}, true},
    };
    // Flying starts or ends just outside the slide: at x = 800 on the right, or at -50 on the
    // left, the object's own width beyond the edge. The unknown direction 99 acts like coming from
    // the left. Peeking shifts the picture by its own size only, so from the left it starts at 100
    // - 50 = 50.
    for (const Case& c : cases)
    {
        CKXEffectAnimation a(CKXGraphicsBitmap(), own, 255);
        CKXEffect effect(c.type, 400, c.dir);
        a.Setup(&effect, slide, c.exiting, -1);
        const KXEffectFrame first = a.Evaluate(0), last = a.Evaluate(400);
        // A wipe leaves the picture in place and moves the clip, while the other effects move the
        // picture, so the position to compare comes from a different rectangle.
        const wxRect2DDouble& r0 = c.type == kxEFFECT_WIPE ? first.clip : first.rect;
        const wxRect2DDouble& r1 = c.type == kxEFFECT_WIPE ? last.clip : last.rect;
        EXPECT_EQ(wxPoint(r0.m_x, r0.m_y), c.start) << c.type << "/" << c.dir;
        EXPECT_EQ(wxPoint(r1.m_x, r1.m_y), c.end) << c.type << "/" << c.dir;
        EXPECT_EQ(first.clipped, c.clipped);
        if (c.clipped && c.type != kxEFFECT_WIPE)
        {
            // For a peek the clip stays on the object's own place and hides the part of the
            // picture still outside it.
            EXPECT_EQ(first.clip, wxRect2DDouble(100, 200, 50, 40));
        }
        if (c.type == kxEFFECT_WIPE)
        {
            EXPECT_EQ(first.rect, wxRect2DDouble(100, 200, 50, 40));
        }
        EXPECT_EQ(first.opacity, 255);
    }
}

TEST(EffectAnimation, OtherTypesAndZeroDurations)
{
    for (int type : {0, 5, -1, 42})
    {
        CKXEffectAnimation a(CKXGraphicsBitmap(), wxRect(1, 2, 3, 4), 200);
        CKXEffect effect(type, 500, 3);
        // For a type without an animation the object simply keeps its place and its own opacity of
        // 200 at any time.
        a.Setup(&effect, wxSize(800, 600), false, -1);
        EXPECT_EQ(a.GetFlags(), 0) << type;
        const KXEffectFrame f = a.Evaluate(100);
        EXPECT_EQ(f.opacity, 200);
        EXPECT_EQ(f.rect, wxRect2DDouble(1, 2, 3, 4));
        EXPECT_FALSE(f.clipped);
    }

    CKXEffectAnimation a(CKXGraphicsBitmap(), wxRect(1, 2, 3, 4), 255);
    a.Setup(nullptr, wxSize(800, 600), false, 100);
    // Setup leaves the initial 500 in place here, even though a duration of 100 was given.
    EXPECT_EQ(a.GetDuration(), 500); // nothing happens without an effect
    CKXEffect fly(kxEFFECT_FLY, 0, 3);
    // With no duration there is no fraction of time to compute, so even time 0 gives the final
    // place and not the start outside the slide.
    a.Setup(&fly, wxSize(800, 600), false, -1);
    EXPECT_EQ(a.Evaluate(0).rect, wxRect2DDouble(1, 2, 3, 4)); // the end state at once
}

TEST(EffectAnimation, DrawsClippedWithTheOpacity)
{
    CKXGraphicsContext::StartupKXGraphics();
    CKXGraphicsBitmap target(40, 20);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(target));
    ASSERT_TRUE(gc && gc->IsOk());
    auto alphaAt = [&](int x, int y) {
        // Cairo may hold drawing back, so the surface is flushed before its memory is read. The
        // arithmetic expects four bytes per pixel with alpha in the last, as in cairo's ARGB32 on
        // little-endian machines.
        cairo_surface_flush(target.GetSurface());
        const unsigned char* p = cairo_image_surface_get_data(target.GetSurface()) +
                                 y * cairo_image_surface_get_stride(target.GetSurface()) + x * 4;
        return static_cast<int>(p[3]);
    };

    // Peek in from the left, half way: the picture's right half shows in the left half of
    // its own place, nothing outside it.
    CKXEffectAnimation peek(CKXGraphicsBitmap(*wxRED, 20, 20), wxRect(20, 0, 20, 20), 255);
    CKXEffect effect(kxEFFECT_PEEK, 100, 2);
    peek.Setup(&effect, wxSize(40, 20), false, -1);
    // Half the time is also half the way: the picture covers x from 10 to 30 and the clip 20 to
    // 40, so only 20 to 30 is painted.
    peek.Draw(*gc, 50);
    EXPECT_EQ(alphaAt(10, 10), 0);  // where the picture is, but outside the clip
    EXPECT_EQ(alphaAt(25, 10), 255);
    EXPECT_EQ(alphaAt(35, 10), 0);

    // The other bitmap is drawn in place of the animation's own, with the fade's opacity.
    CKXGraphicsBitmap blank(40, 20);
    // The assignment makes target stand for the new bitmap before the context is created from it.
    // The lambda holds target by reference, so it reads the new pixels from here on.
    gc.reset(CKXGraphicsContext::CreateFromBitmap(target = blank));
    CKXEffectAnimation fade(CKXGraphicsBitmap(), wxRect(0, 0, 10, 10), 255);
    CKXEffect fadeIn(kxEFFECT_FADE, 500, 2);
    fade.Setup(&fadeIn, wxSize(40, 20), false, -1);
    fade.Draw(*gc, 250); // no bitmap at all: nothing
    EXPECT_EQ(alphaAt(5, 5), 0);
    fade.Draw(*gc, 250, CKXGraphicsBitmap(*wxBLUE, 10, 10));
    // Half way through the fade the opacity is 127, which becomes the alpha of the opaque blue on
    // an empty background.
    EXPECT_NEAR(alphaAt(5, 5), 127, 1);
    EXPECT_EQ(alphaAt(15, 5), 0);
}
