// Drawing cursor paths: where the cursor is while a slide plays, how long stops stay, click
// effects, the highlight and the editing trail. Cursor images come from a real project file.
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "core/kxconfig.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorrenderer.h"
#include "tests/support/testsupport.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 100;

// The centre of the pixels of one colour, or nothing when none has it.
std::optional<wxPoint> Find(const CKXGraphicsBitmap& bitmap, const wxColour& colour)
{
    // The bounds start inside out, so the first match sets all four, and right still being -1
    // means no match. The canvas size serves as the upper limit, so the bitmap must not be larger
    // than kWidth x kHeight.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            if (bitmap.GetPixel(x, y) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    // For the 3 x 3 test cursor this is the hot spot: columns 19 to 21 give (19 + 21) / 2 = 20, so
    // expected points are simply stop positions.
    return wxPoint((left + right) / 2, (top + bottom) / 2);
}

// Counts every pixel that is not fully transparent, faint edges included; columns left of fromX
// are skipped.
int CountOpaque(const CKXGraphicsBitmap& bitmap, int fromX)
{
    int count = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = fromX; x < bitmap.GetWidth(); ++x)
            count += bitmap.GetPixel(x, y).Alpha() != 0;
    return count;
}

// Builds a project with one slide whose path starts without stops; tests add stops with Add and
// read the drawn result with CursorAt. The fixture hands m_image and m_slide to the project and
// does not delete them itself.
class CursorRenderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir / "r.lwproj").string()), false, "R", wxString()), 0);
        // A 3 x 3 blue cursor whose hot spot is its centre.
        wxImage image(3, 3);
        image.SetRGB(wxRect(0, 0, 3, 3), 0, 0, 255);
        m_image = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(m_project.GetResourcesTable()->AddImageItem(m_image, image, wxBITMAP_TYPE_PNG, 6));
        m_image->SetHotspot(1, 1);
        m_slide = new CKXSlide();
        m_project.AddSlide(m_slide);
        auto path = std::make_unique<CKXCursorPath>();
        CKXCursorHighlight none; // only the cursor image is drawn
        // Type -1 makes no highlight bitmap, so nothing tints the pure blue that Find matches
        // exactly.
        none.type = -1;
        path->SetHighlight(none);
        m_slide->SetCursorPath(std::move(path));
    }
    void TearDown() override
    {
        // The project closes while the configuration still exists. The members go afterwards in
        // reverse order, m_project before the directory that holds its file.
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    CKXCursorPath& Path() { return *m_slide->GetCursorPath(); }
    // Appends a stop; start is the time in milliseconds the cursor waits there before it moves on.
    CKXCursor* Add(int x, int y, int start = 0)
    {
        CKXCursor* stop = Path().InsertNewCursor(wxPoint(x, y), -1);
        stop->SetStartTime(start);
        return stop;
    }
    // Where every stop's renderer draws the cursor at time t, as the slide renderer calls them.
    std::optional<wxPoint> CursorAt(std::int64_t t)
    {
        CKXGraphicsBitmap canvas(kWidth, kHeight);
        canvas.Clear();
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(canvas));
        // All stops draw on one canvas, so a time at which two of them showed the cursor would not
        // go unnoticed: cursors at x = 20 and x = 320 would be reported as one at 170.
        for (int i = 0; i < Path().GetCount(); ++i)
            CKXCursorRenderer(Path().GetCursor(i), Path().GetCursor(i + 1), &m_project).DrawAt(*gc, t);
        // The context is destroyed before the pixels are read, so that drawing has ended when Find
        // looks at the canvas.
        gc.reset();
        return Find(canvas, wxColour(0, 0, 255));
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    CKXResourceItemInfo* m_image = nullptr;
    CKXSlide* m_slide = nullptr;
};

} // namespace

TEST_F(CursorRenderer, TheCursorEasesAlongItsMove)
{
    CKXCursor* a = Add(20, 50, 100);
    Add(320, 50, 0);
    // Only the first stop gets an image. The second has none of its own, which is what the check
    // at 100 + 1200 relies on.
    a->SetImage(m_image);
    EXPECT_EQ(m_image->GetRefCount(), 1) << "the path on an attached slide holds the image";

    EXPECT_EQ(CursorAt(-1), std::nullopt) << "nothing before the path";
    EXPECT_EQ(CursorAt(0), wxPoint(20, 50)) << "the first stop waits where it stands";
    EXPECT_EQ(CursorAt(100), wxPoint(20, 50)) << "still standing at the end of the wait";
    // The first half of the move follows 2 * t * t: t = 0.25 gives 0.125, and 20 + 37.5 rounds to
    // 58. Even speed would give 95. At half time both agree on 20 + 150 = 170.
    EXPECT_EQ(CursorAt(100 + 300), wxPoint(58, 50)) << "a quarter of 1200 ms: an eighth of 300 px";
    EXPECT_EQ(CursorAt(100 + 600), wxPoint(170, 50));
    EXPECT_EQ(CursorAt(100 + 1200), wxPoint(320, 50)) << "the next stop shows its borrowed image";
    EXPECT_EQ(CursorAt(60000), wxPoint(320, 50)) << "the last stop shows to the end";
    // From here the last stop ends with its own times. It has no wait and no stop time, so it is
    // gone 1 ms after the move ends at 1300.
    Path().SetShowToEnd(false);
    EXPECT_EQ(CursorAt(100 + 1201), std::nullopt);

    Path().GetLastCursor()->SetClickPoint(std::make_unique<CKXClickPoint>(1));
    // The click adds its time of 200 ms and the 1000 ms of its effect: 1300 + 200 + 1000 = 2500 is
    // the last moment the cursor shows.
    Path().GetLastCursor()->GetClickPoint()->SetTime(200);
    Path().GetLastCursor()->GetClickPoint()->SetEffectType(1);
    EXPECT_EQ(CursorAt(1300 + 1200), wxPoint(320, 50)) << "it stays while its click effect plays";
    EXPECT_EQ(CursorAt(1300 + 1201), std::nullopt);
}

TEST_F(CursorRenderer, ChangeTestsFollowTheSegments)
{
    CKXCursor* a = Add(20, 50, 100);
    CKXCursor* b = Add(320, 50, 500);
    // The first segment is now 100 ms wait, 1200 ms move and 50 ms stop, so it covers 0 to 1350
    // and the second begins at 1350. The intervals below are chosen around the borders at 100 and
    // 1350.
    a->SetStopTime(50);
    CKXCursorRenderer first(a, b, &m_project);
    EXPECT_EQ(first.GetSegmentStart(), 0);
    EXPECT_EQ(first.GetMoveDuration(), 1200);
    EXPECT_FALSE(first.IsChangingBetween(10, 90)) << "waiting";
    EXPECT_TRUE(first.IsChangingBetween(90, 110));
    EXPECT_TRUE(first.IsChangingBetween(700, 600)) << "moving; the order of the times does not matter";
    EXPECT_FALSE(first.IsChangingBetween(1360, 2000)) << "past its segment";
    CKXCursorRenderer second(b, nullptr, &m_project);
    EXPECT_EQ(second.GetSegmentStart(), 1350);
    EXPECT_TRUE(second.IsChangingBetween(1000, 1400));
    // Repeats the interval that was changing above, so the flags alone account for the different
    // answer.
    first.SetFlags(0);
    EXPECT_FALSE(first.IsChangingBetween(90, 110)) << "cursor paths switched off";
}

TEST_F(CursorRenderer, ClickEffectsGrowForASecond)
{
    // ringAt and emptyAt are distances in pixels to the right of the click: the first must be
    // painted, the second fully transparent.
    struct Case
    {
        int type;
        std::int64_t elapsed;
        std::vector<int> ringAt, emptyAt;
    };
    // The radius is not set here and reaches 20 at 1000 ms, so 500 ms gives 10; one millisecond
    // later nothing is drawn. Type 1 is a hollow ring, type 2 has rings 9 px apart (20, 11, 2),
    // and type 0 draws nothing.
    const Case cases[] = {
        {1, 500, {10}, {4, 15}},
        {1, 1000, {20}, {10}},
        {1, 1001, {}, {10, 20}},
        {2, 1000, {20, 11, 2}, {15, 6}},
        {3, 500, {10}, {15}},
        {0, 500, {}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.elapsed);
        CKXClickPoint click(1);
        click.SetEffectType(c.type);
        click.SetColour(wxColour(255, 0, 0));
        CKXGraphicsBitmap canvas(60, 60);
        canvas.Clear();
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(canvas));
        // Smoothed edges could leave faint pixels beside a ring and upset the checks for alpha 0.
        gc->SetAntialias(false);
        click.DrawEffect(*gc, c.elapsed, wxPoint(30, 30));
        gc.reset();
        for (int r : c.ringAt)
            EXPECT_GT(canvas.GetPixel(30 + r, 30).Alpha(), 0) << "radius " << r;
        for (int r : c.emptyAt)
            EXPECT_EQ(canvas.GetPixel(30 + r, 30).Alpha(), 0) << "radius " << r;
    }
}

TEST_F(CursorRenderer, HighlightsAndTrails)
{
    CKXCursorHighlight highlight;
    highlight.size = 5;
    highlight.colour = wxColour(255, 255, 0, 0);
    EXPECT_TRUE(highlight.CreateBitmap().IsNull()) << "fully transparent";
    // Made opaque again first, so that the next null bitmap can only come from type -1.
    highlight.colour = wxColour(255, 255, 0, 255);
    highlight.type = -1;
    EXPECT_TRUE(highlight.CreateBitmap().IsNull());
    // Size counts from the centre, so 5 gives a bitmap 10 wide. The painted corner pixel tells the
    // square from a round shape.
    highlight.type = 1;
    const CKXGraphicsBitmap square = highlight.CreateBitmap();
    ASSERT_EQ(square.GetWidth(), 10);
    EXPECT_EQ(square.GetPixel(0, 0), wxColour(255, 255, 0, 255));

    // The editing view: a trail of dots from a stop without an image to the next stop.
    const auto trailPixels = [this](int nextX) {
        CKXCursorPath path;
        CKXCursor* a = path.InsertNewCursor(wxPoint(10, 50), -1);
        CKXCursor* b = path.InsertNewCursor(wxPoint(nextX, 50), -1);
        // A third stop, so that b is not the last one of its path.
        path.InsertNewCursor(wxPoint(nextX, 90), -1);
        b->SetImage(m_image);
        CKXCursorRenderer renderer(a, b, &m_project);
        CKXGraphicsBitmap canvas(kWidth, kHeight);
        canvas.Clear();
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(canvas));
        renderer.Draw(*gc);
        gc.reset();
        b->SetImage(nullptr);
        // Counting starts at column 15, to the right of both stops in the short case (10 and 14),
        // so only a longer trail is counted.
        return CountOpaque(canvas, 15);
    };
    EXPECT_EQ(trailPixels(14), 0) << "stops less than 6 px apart draw no trail";
    EXPECT_GT(trailPixels(300), 100) << "dots and the arrow head";
}
