// Zoom-n-pan areas: JSON and the older single zoom, ordering, the viewed rectangle, the view
// transform while a slide plays, and the options new areas take.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "tests/support/testsupport.h"

namespace {

// A parse error fails the calling test but doesn't stop it: EXPECT lets the function go on and
// return whatever the reader left in the value.
wxJSONValue ParseZoom(const std::string& text)
{
    wxJSONValue value;
    EXPECT_EQ(wxJSONReader().Parse(text, &value), 0) << text;
    return value;
}

std::unique_ptr<CKXZoomArea> Area(int start, int duration, int scale = 200, int x = 0, int y = 0)
{
    auto area = std::make_unique<CKXZoomArea>();
    area->SetStartTime(start);
    area->SetDuration(duration);
    area->SetScale(scale);
    area->SetPosition(x, y);
    return area;
}

// The transform a renderer leaves on a fresh context, as (scale, tx, ty).
struct View
{
    // One scale stands for both axes because ViewAt checks that the horizontal and vertical
    // factors agree.
    double scale, tx, ty;
};

// Each call draws on a new bitmap and context, so the matrix read back holds just what this one
// ApplyTransform added and nothing accumulates between times. The two shear terms are passed as
// null and aren't looked at.
View ViewAt(const CKXZoomAreaRenderer& renderer, std::int64_t t)
{
    CKXGraphicsBitmap bitmap(8, 8);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    renderer.ApplyTransform(*gc, t);
    double a = 0, d = 0, tx = 0, ty = 0;
    gc->GetTransform().Get(&a, nullptr, nullptr, &d, &tx, &ty);
    EXPECT_DOUBLE_EQ(a, d);
    return View{a, tx, ty};
}

class ZoomArea : public ::testing::Test
{
protected:
    // The areas take their defaults from the configuration singleton, so it must be ready before a
    // test body makes one. TearDown destroys it again, so the options one test sets don't reach
    // the next.
    void SetUp() override { ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations()); }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // configuration made in between.
    kxtest::TempHome m_home;
};

} // namespace

TEST_F(ZoomArea, ReadsClampAndWritesInOrder)
{
    struct Case
    {
        const char* json;
        int scale, start, duration;
    };
    // Each text also pins the defaults of the keys it leaves out: scale 200, start 2000, duration
    // 1000. Scale is held to 100..500 and negative times become 0, while a value of the wrong type
    // counts as absent: "big" gives 200, not 100.
    for (const Case& c : {Case{"{\"scale\":50}", 100, 2000, 1000}, Case{"{\"scale\":900}", 500, 2000, 1000},
                          Case{"{\"starttime\":-5,\"duration\":-1}", 200, 0, 0},
                          Case{"{\"scale\":\"big\",\"starttime\":300}", 200, 300, 1000}}) {
        SCOPED_TRACE(c.json);
        CKXZoomArea area;
        area.Load(ParseZoom(c.json));
        EXPECT_EQ(area.GetScale(), c.scale);
        EXPECT_EQ(area.GetStartTime(), c.start);
        EXPECT_EQ(area.GetDuration(), c.duration);
    }
    CKXZoomArea area;
    area.SetPosition(3, 4);
    area.SetLocked(true);
    wxJSONValue json(wxJSONTYPE_OBJECT);
    area.Save(json);
    std::string text;
    // The comparison is on text, so it fixes the member order and the full set of keys as well as
    // the values. Here show_mode 3 is the value of an area that nobody changed.
    wxJSONWriter(wxJSONWRITER_NONE, 0, 3).Write(json, text);
    EXPECT_EQ(text, "{\"scale\":200,\"x\":3,\"y\":4,\"starttime\":2000,\"duration\":1000,\"visible\":true,"
                    "\"locked\":true,\"show_mode\":3}");
}

TEST_F(ZoomArea, TheOlderSingleZoomBecomesTwoAreas)
{
    CKXZoomArea in, out;
    // The old record's phases follow one another: in runs from 500 for 400, the full view stays
    // for 1000, then out lasts 300. The second area therefore starts at 500 + 400 + 1000 = 1900
    // and returns to scale 100 at 0,0. Lock and show mode go to both areas.
    in.LoadAlt(ParseZoom("{\"scale\":300,\"x\":10,\"y\":20,\"starttime\":500,\"in\":400,\"full\":1000,\"out\":300,"
                     "\"locked\":true,\"show_mode\":1}"),
               out);
    int x = 0, y = 0;
    in.GetPosition(&x, &y);
    EXPECT_EQ((std::vector<int>{in.GetScale(), x, y, in.GetStartTime(), in.GetDuration()}),
              (std::vector<int>{300, 10, 20, 500, 400}));
    out.GetPosition(&x, &y);
    EXPECT_EQ((std::vector<int>{out.GetScale(), x, y, out.GetStartTime(), out.GetDuration()}),
              (std::vector<int>{100, 0, 0, 1900, 300}));
    EXPECT_TRUE(in.IsLocked());
    EXPECT_TRUE(out.IsLocked());
    EXPECT_EQ(out.GetShowMode(), 1);

    CKXZoomArea bare, bareOut;
    // Unlike Load, which falls back to 200, a missing scale means 100 here. Missing times count as
    // 0, so the second area's start adds up to 0.
    bare.LoadAlt(ParseZoom("{}"), bareOut);
    EXPECT_EQ(bare.GetScale(), 100) << "no scale: the whole slide";
    EXPECT_EQ(bareOut.GetStartTime(), 0);
}

TEST_F(ZoomArea, SortingCutsAnimationsShortAtTheNextStart)
{
    std::vector<std::unique_ptr<CKXZoomArea>> areas;
    // Two areas share the start 2000 and differ in scale, 200 and 300, which is how the checks
    // below tell whether the sort was stable.
    areas.push_back(Area(2000, 500));
    areas.push_back(Area(1000, 2000));
    areas.push_back(Area(2000, 700, 300));
    // After sorting, the area at 1000 would run to 3000 and is cut to 2000 - 1000 = 1000. The
    // first of the two at 2000 has no time before its neighbour and gets 0, and the last has no
    // successor and keeps 700.
    kxSortZoomAreas(areas);
    EXPECT_EQ(areas[0]->GetStartTime(), 1000);
    EXPECT_EQ(areas[0]->GetDuration(), 1000) << "ends where the next begins";
    EXPECT_EQ(areas[1]->GetScale(), 200) << "equal start times keep their order";
    EXPECT_EQ(areas[1]->GetDuration(), 0);
    EXPECT_EQ(areas[2]->GetDuration(), 700);
}

TEST_F(ZoomArea, ClonesAndTheViewedRectangle)
{
    CKXZoomArea area;
    area.SetLocked(true);
    area.SetShowMode(1);
    area.SetPosition(100, 50);
    // A clone takes the position but starts unlocked and with show mode 3, whatever its source
    // had.
    std::unique_ptr<CKXZoomArea> clone = area.Clone();
    EXPECT_FALSE(clone->IsLocked());
    EXPECT_EQ(clone->GetShowMode(), 3);
    EXPECT_EQ(clone->GetRect(), wxRect(0, 0, 0, 0)) << "on no slide of a project";

    CKXProject project;
    project.SetSize(640, 480);
    CKXSlide slide(&project);
    // The slide takes ownership and leaves clone null, so the area is reached through the slide
    // from here on. Its rectangle is the project size divided by the scale: 640x480 at 200 percent
    // views 320x240.
    slide.AddZoomArea(std::move(clone));
    EXPECT_EQ(slide.GetZoomAreas()[0]->GetRect(), wxRect(100, 50, 320, 240));
}

TEST_F(ZoomArea, TheViewGlidesFromThePreviousAreaAndHolds)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    auto first = Area(1000, 1000, 200, 100, 50);
    auto back = Area(4000, 0, 100);
    // The arguments are the area, the one before it and the one after it. They are raw pointers,
    // so both areas must stay alive while the renderers are used.
    CKXZoomAreaRenderer in(first.get(), nullptr, back.get());
    CKXZoomAreaRenderer out(back.get(), first.get(), nullptr);

    EXPECT_EQ(ViewAt(in, 1000).scale, 1) << "nothing before it starts";
    // Halfway, the viewed rectangle is interpolated, not the scale: its width goes from the whole
    // slide to half of it, so it is at 3/4 and the scale is 4/3, not 1.5. The origin is at 50,25,
    // which gives -66.7 and -33.3 before rounding.
    const View half = ViewAt(in, 1500);
    EXPECT_DOUBLE_EQ(half.scale, 4.0 / 3.0);
    EXPECT_EQ(half.tx, -67) << "-4/3 x 50, rounded";
    EXPECT_EQ(half.ty, -33);
    // The animation ended at 2000 and the next area starts at 4000, so the full zoom holds: -2 x
    // 100 and -2 x 50.
    const View held = ViewAt(in, 3000);
    EXPECT_EQ(held.scale, 2);
    EXPECT_EQ(held.tx, -200);
    EXPECT_EQ(held.ty, -100);
    EXPECT_EQ(ViewAt(in, 4001).scale, 1) << "the next area has taken over";
    EXPECT_EQ(ViewAt(out, 4001).scale, 1) << "a zero-length area switches at once";
    EXPECT_EQ(ViewAt(out, 4001).tx, 0);

    // Without the zoom flag the renderer leaves the context alone and reports no change, even for
    // a span that covers its whole animation.
    in.SetFlags(in.GetFlags() & ~CKXZoomAreaRenderer::kFlagZoom);
    EXPECT_EQ(ViewAt(in, 3000).scale, 1);
    EXPECT_FALSE(in.IsChangingBetween(0, 5000));
    first->SetShowMode(2);
    CKXZoomAreaRenderer tutorialOnly(first.get(), nullptr, nullptr);
    tutorialOnly.SetFlags(CKXZoomAreaRenderer::kFlagZoom);
    // The span lies inside the animation from 1000 to 2000, so the show mode is the sole reason
    // for the refusal.
    EXPECT_FALSE(tutorialOnly.IsChangingBetween(1500, 1600)) << "without all modes: demo areas only";
    tutorialOnly.SetFlags(CKXZoomAreaRenderer::kFlagZoom | CKXZoomAreaRenderer::kFlagAllModes);
    // The two times may come in either order.
    EXPECT_TRUE(tutorialOnly.IsChangingBetween(1600, 1500));
    // Holding the zoom after 2000 isn't a change, although the view is still scaled.
    EXPECT_FALSE(tutorialOnly.IsChangingBetween(2001, 3000));
}

TEST_F(ZoomArea, NewAreasTakeTheOptionsWithinRange)
{
    CKXConfigsTableMan* user = KXSingleton<KXConfig>::Get()->GetConfigTable();
    user->SetLong("core.zoomarea.duration", 700);
    user->SetLong("core.zoomarea.scale", 0);
    CKXZoomArea area(nullptr);
    EXPECT_EQ(area.GetDuration(), 700);
    EXPECT_EQ(area.GetScale(), 100) << "a stored scale of 0 would divide by zero";
    EXPECT_EQ(area.GetStartTime(), 2000);

    // Declared before the project so that the directory is removed after the project is gone.
    kxtest::TempDir dir;
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8((dir / "z.lwproj").string()), false, "Z", wxString()), 0);
    // The project's own value wins over the user's 0 set above.
    project.GetConfigsTable()->SetLong("core.zoomarea.scale", 250);
    project.GetConfigsTable()->SetLong("core.zoomarea.showmode", 8);
    project.SetSize(1000, 500);
    CKXZoomArea projectArea(&project);
    EXPECT_EQ(projectArea.GetScale(), 250);
    EXPECT_EQ(projectArea.GetShowMode(), 8);
    EXPECT_EQ(projectArea.GetDuration(), 700) << "the user's value where the project has none";
}
