// The editor's tools driven as the canvas drives them, on pictures of a few pixels: what each
// commits and when it commits nothing, what the committed step draws, and the text tool
// against the real renderer program, stopped and running.
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "canvas/editing/kxhtmleditorpanel.h"
#include "graphics/context/contextbase.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawinghooks.h"
#include "imageeditor/kxdrawtools.h"
#include "tests/imageeditor/drawingtest.h"
#include "tests/support/wxguienv.h"

namespace {

// The renderer's single-instance lock lives in HOME.
kxtest::TempHome g_home;

[[maybe_unused]] const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// An action and its manipulator of one kind, linked, settings applied.
struct Tool
{
    std::unique_ptr<CKXDrawAction> action;
    std::unique_ptr<CKXDrawManipulator> manipulator;
    CKXDrawManipulator& operator*() const { return *manipulator; }
    CKXDrawManipulator* operator->() const { return manipulator.get(); }
    template <class T>
    T* As() const
    {
        return dynamic_cast<T*>(action.get());
    }
};

void Click(CKXDrawManipulator& tool, const wxPoint& at)
{
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, at);
    tool.OnMouse(down);
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, at);
    tool.OnMouse(up);
}

// A double click as the toolkit delivers it: a click, then the second press both as a press
// and as the double click.
void DoubleClick(CKXDrawManipulator& tool, const wxPoint& at)
{
    Click(tool, at);
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, at);
    tool.OnMouse(down);
    wxMouseEvent twice = Mouse(wxEVT_LEFT_DCLICK, at);
    tool.OnMouse(twice);
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, at);
    tool.OnMouse(up);
}

bool Key(CKXDrawManipulator& tool, int code)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code;
    return tool.OnKey(key);
}

// Raw premultiplied bytes blue, green, red, alpha of one pixel.
std::array<int, 4> Bytes(const CKXGraphicsBitmap& bitmap, int x, int y)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4);
    bitmap.GetPixels(pixels.data());
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * bitmap.GetWidth() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class DrawToolsTest : public DrawingTest
{
protected:
    // A picture of w x h pixels, each painted by paint (opaque white by default).
    CKXDrawingDoc* Open(int w, int h, const std::function<void(wxImage&)>& paint = nullptr)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 255, 255, 255);
        if (paint)
            paint(image);
        m_doc = OpenDoc(WritePicture("picture.png", image));
        return m_doc;
    }
    CKXDrawSettings Settings() const
    {
        CKXDrawSettings settings;
        settings.image = m_doc->GetImage();
        settings.imageWidth = m_doc->GetImageSize().x;
        settings.imageHeight = m_doc->GetImageSize().y;
        settings.pen = wxPen(*wxBLACK, 1);
        settings.antialias = false;
        return settings;
    }
    static Tool Make(int kind, const CKXDrawSettings& settings)
    {
        Tool tool{std::unique_ptr<CKXDrawAction>(kxCreateDrawAction(kind)),
                  std::unique_ptr<CKXDrawManipulator>(kxCreateDrawManipulator(kind))};
        tool->SetAction(tool.action.get());
        tool->ApplySettings(settings);
        return tool;
    }
    // Commits a finished tool as the canvas does; false when it did not finish as done.
    bool Commit(Tool& tool, wxString* name = nullptr)
    {
        if (!tool->IsDone())
            return false;
        if (name)
            *name = tool.action->GetName();
        tool.manipulator.reset();
        auto* command = new CKXDrawCommand(m_doc, true, tool.action->GetName());
        command->AddAction(tool.action.release());
        return m_doc->GetCommandProcessor()->Submit(command, true);
    }
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxColour Pixel(int x, int y) const { return m_doc->GetImage().GetPixel(x, y); }

    CKXDrawingDoc* m_doc = nullptr;
};

} // namespace

// ---- strokes

TEST_F(DrawToolsTest, StrokesCommitOnlyWhatCanBeSeenAndClicksCountAsTheyArrive)
{
    ASSERT_NE(Open(20, 12), nullptr);
    CKXDrawSettings settings = Settings();

    // A line pressed and released on one point is no line.
    Tool line = Make(KXDRAW_TOOL_LINE, settings);
    Click(*line, {5, 5});
    EXPECT_TRUE(line->IsCancelled());
    line = Make(KXDRAW_TOOL_LINE, settings);
    Drag(*line, {{2, 5}, {10, 5}, {17, 5}});
    ASSERT_TRUE(Commit(line));
    EXPECT_EQ(Pixel(9, 5), *wxBLACK);

    // Polygon: a click exactly on the first corner closes it with three corners; one pixel
    // beside adds a fourth and the polygon goes on.
    Tool polygon = Make(KXDRAW_TOOL_POLYGON, settings);
    for (const wxPoint& p : {wxPoint(1, 1), wxPoint(10, 1), wxPoint(10, 10)})
        Click(*polygon, p);
    Click(*polygon, {2, 1});
    EXPECT_TRUE(polygon->IsActive());
    EXPECT_EQ(polygon.As<CKXDrawPolygon>()->Points().size(), 4u);
    Click(*polygon, {1, 1});
    EXPECT_TRUE(polygon->IsDone());
    EXPECT_EQ(polygon.As<CKXDrawPolygon>()->Points().size(), 4u);
    polygon = Make(KXDRAW_TOOL_POLYGON, settings);
    for (const wxPoint& p : {wxPoint(1, 1), wxPoint(10, 1), wxPoint(10, 10)})
        Click(*polygon, p);
    Click(*polygon, {1, 1});
    ASSERT_TRUE(polygon->IsDone());
    EXPECT_EQ(polygon.As<CKXDrawPolygon>()->Points().size(), 3u);
    // A double click after two corners: its two presses each add one.
    polygon = Make(KXDRAW_TOOL_POLYGON, settings);
    Click(*polygon, {1, 1});
    Click(*polygon, {3, 3});
    DoubleClick(*polygon, {5, 8});
    ASSERT_TRUE(polygon->IsDone());
    EXPECT_EQ(polygon.As<CKXDrawPolygon>()->Points(), (std::vector<wxPoint>{{1, 1}, {3, 3}, {5, 8}, {5, 8}}));

    // Spline: two clicks and a double click make four points.
    Tool spline = Make(KXDRAW_TOOL_SPLINE, settings);
    Click(*spline, {2, 10});
    Click(*spline, {10, 2});
    DoubleClick(*spline, {18, 10});
    ASSERT_TRUE(spline->IsDone());
    EXPECT_EQ(spline.As<CKXDrawSpline>()->Points().size(), 4u);
    // The picture gets the graphics layer's spline through those points, pixel for pixel.
    CKXGraphicsBitmap expected(m_doc->GetImage().ConvertToImage());
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(expected));
        ASSERT_NE(gc, nullptr);
        gc->SetPenFromWx(wxPen(*wxBLACK, 1));
        gc->SetAntialias(false);
        std::vector<wxPoint2DDouble> points;
        for (const wxPoint& point : spline.As<CKXDrawSpline>()->Points())
            points.emplace_back(point.x, point.y);
        gc->DrawSpline(points.size(), points.data());
    }
    const CKXGraphicsBitmap before(m_doc->GetImage().ConvertToImage());
    ASSERT_TRUE(Commit(spline));
    const CKXGraphicsBitmap drawn = m_doc->GetImage();
    int inked = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(Bytes(drawn, x, y), Bytes(expected, x, y)) << x << "," << y;
            inked += Bytes(drawn, x, y) != Bytes(before, x, y);
        }
    EXPECT_GT(inked, 10);

    // A free-hand click is a dot.
    Tool dot = Make(KXDRAW_TOOL_FREEHAND, settings);
    Click(*dot, {15, 1});
    EXPECT_TRUE(dot->IsDone());
}

TEST_F(DrawToolsTest, AColourChosenMidStrokeRecoloursTheWholeStroke)
{
    ASSERT_NE(Open(20, 12), nullptr);
    CKXDrawSettings settings = Settings();
    Tool polygon = Make(KXDRAW_TOOL_POLYGON, settings);
    Click(*polygon, {1, 1});
    Click(*polygon, {15, 1});
    settings.pen.SetColour(*wxRED);
    polygon->ApplySettings(settings);
    Click(*polygon, {15, 10});
    polygon->Finish();
    ASSERT_TRUE(Commit(polygon));
    EXPECT_EQ(Pixel(8, 1), *wxRED);
}

// ---- fill and erase

TEST_F(DrawToolsTest, FillStoresPremultipliedPixelsAndErasingClearsUnderTheStrokeOnly)
{
    ASSERT_NE(Open(20, 20), nullptr);
    CKXDrawSettings settings = Settings();
    settings.brush = wxBrush(wxColour(255, 0, 0, 128));
    settings.noBrush = false;

    // Pressed outside the picture: no fill.
    Tool outside = Make(KXDRAW_TOOL_FLOODFILL, settings);
    Click(*outside, {25, 3});
    EXPECT_TRUE(outside->IsCancelled());

    Tool fill = Make(KXDRAW_TOOL_FLOODFILL, settings);
    Click(*fill, {3, 3});
    wxString name;
    ASSERT_TRUE(Commit(fill, &name));
    EXPECT_EQ(name, "Flood Fill");
    EXPECT_EQ(Bytes(m_doc->GetImage(), 12, 17), (std::array<int, 4>{0, 0, 128, 128}));

    // A single eraser click: one square of the pen's width around the click.
    settings = Settings();
    settings.pen = wxPen(*wxBLACK, 4);
    Tool click = Make(KXDRAW_TOOL_ERASE, settings);
    Click(*click, {10, 10});
    ASSERT_TRUE(Commit(click));
    for (int y = 6; y <= 13; ++y)
        for (int x = 6; x <= 13; ++x) {
            const bool inside = x >= 8 && x <= 11 && y >= 8 && y <= 11;
            EXPECT_EQ(Bytes(m_doc->GetImage(), x, y)[3], inside ? 0 : 128) << x << "," << y;
        }
    EXPECT_EQ(Bytes(m_doc->GetImage(), 9, 9), (std::array<int, 4>{0, 0, 0, 0}));

    // A closed loop clears the loop, never what it encloses.
    settings.pen.SetWidth(2);
    Tool loop = Make(KXDRAW_TOOL_ERASE, settings);
    Drag(*loop, {{2, 2}, {17, 2}, {17, 17}, {2, 17}, {2, 2}});
    ASSERT_TRUE(Commit(loop));
    EXPECT_EQ(Bytes(m_doc->GetImage(), 10, 2)[3], 0);
    EXPECT_EQ(Bytes(m_doc->GetImage(), 5, 5)[3], 128);
}

// ---- auto shapes

TEST_F(DrawToolsTest, AutoShapesAreDraggedOutTransformedWhileActiveAndNamedByTheirShape)
{
    ASSERT_NE(Open(80, 60), nullptr);
    CKXDrawSettings settings = Settings();
    settings.shapeIndex = 1;

    // A click, or a first drag up and to the left, leaves no rectangle.
    for (const std::vector<wxPoint>& path : {std::vector<wxPoint>{{30, 30}, {30, 30}},
                                             std::vector<wxPoint>{{30, 30}, {20, 25}}}) {
        Tool shape = Make(KXDRAW_TOOL_AUTOSHAPE, settings);
        Drag(*shape, path);
        shape->Finish();
        EXPECT_TRUE(shape->IsCancelled());
    }

    Tool shape = Make(KXDRAW_TOOL_AUTOSHAPE, settings);
    EXPECT_TRUE(Key(*shape, WXK_RIGHT)) << "arrows pass on while idle";
    Drag(*shape, {{10, 10}, {30, 20}, {50, 40}});
    auto* drawn = shape.As<CKXDrawAutoShape>();
    EXPECT_EQ(drawn->GetRect(), wxRect(10, 10, 40, 30));
    EXPECT_FALSE(Key(*shape, WXK_RIGHT));
    EXPECT_EQ(drawn->GetRect(), wxRect(11, 10, 40, 30));
    ASSERT_TRUE(shape->CanFlip());
    shape->Flip(true);
    shape->Flip(true);
    EXPECT_FALSE(drawn->IsFlipped(true));
    // The inside moves the shape; a press beside it commits.
    Drag(*shape, {{20, 20}, {21, 25}});
    EXPECT_EQ(drawn->GetRect(), wxRect(12, 15, 40, 30));
    Click(*shape, {75, 55});
    wxString name;
    ASSERT_TRUE(Commit(shape, &name));
    EXPECT_EQ(name, "Rounded Rectangle");
    EXPECT_EQ(Pixel(12 + 20, 15), *wxBLACK); // the top edge
    EXPECT_EQ(Pixel(12, 15), *wxWHITE);      // the rounded corner

    // Nothing chosen yet: the right edge only, and no name.
    settings.shapeIndex = -1;
    Tool none = Make(KXDRAW_TOOL_AUTOSHAPE, settings);
    Drag(*none, {{60, 5}, {70, 15}});
    none->Finish();
    ASSERT_TRUE(Commit(none, &name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(Pixel(69, 10), *wxBLACK);
    EXPECT_EQ(Pixel(60, 10), *wxWHITE);
}

// Collects what the tools ask the canvas to repaint, in canvas pixels.
class RepaintRecorder : public CKXDrawingCanvas
{
public:
    using CKXDrawingCanvas::CKXDrawingCanvas;
    void Refresh(bool erase, const wxRect* rect) override
    {
        if (rect)
            repainted = repainted.IsEmpty() ? *rect : repainted.Union(*rect);
        CKXDrawingCanvas::Refresh(erase, rect);
    }
    wxRect repainted;
};

TEST_F(DrawToolsTest, MovingAThickShapeAtHighZoomRepaintsItsStrokeAndFrameOnly)
{
    ASSERT_NE(Open(60, 60), nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "canvas");
    auto* canvas = new RepaintRecorder(frame);
    frame->Show();
    canvas->SetZoom(4.0);
    CKXDrawSettings settings = Settings();
    settings.shapeIndex = 0;
    settings.pen = wxPen(*wxBLACK, 10);
    Tool shape = Make(KXDRAW_TOOL_AUTOSHAPE, settings);
    shape->SetCanvas(canvas);
    Drag(*shape, {{10, 10}, {30, 30}});
    ASSERT_EQ(shape.As<CKXDrawAutoShape>()->GetRect(), wxRect(10, 10, 20, 20));

    canvas->repainted = wxRect();
    Drag(*shape, {{20, 20}, {22, 20}});
    ASSERT_EQ(shape.As<CKXDrawAutoShape>()->GetRect(), wxRect(12, 10, 20, 20));
    // The stroke reaches half the pen past the outline, before (x 5 to 35) and after (7 to 37)
    // the move; the handles reach trunc(30 / 4) = 7 past the rectangle.
    EXPECT_TRUE(canvas->repainted.Contains(canvas->ImageToCanvas(wxRect(5, 5, 32, 30)))) << canvas->repainted.x;
    EXPECT_TRUE(canvas->ImageToCanvas(wxRect(0, 0, 42, 40)).Contains(canvas->repainted))
        << canvas->repainted.x << "," << canvas->repainted.y << " " << canvas->repainted.width;
    shape->SetCanvas(nullptr);
    frame->Destroy();
}

TEST(DrawGeometry, PathBoundsTurnAboutThePathsOwnBoxAndWidenByThePen)
{
    EXPECT_EQ(kxRotatedPathBounds(CKXGraphicsPath(), *wxBLACK_PEN, nullptr), wxRect(0, 0, 0, 0));

    CKXGraphicsBitmap scratch(1, 1);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(scratch));
    ASSERT_TRUE(gc && gc->IsOk());
    CKXGraphicsPath bar = gc->CreatePath();
    bar.AddRectangle(10, 20, 40, 10);
    CKXGraphicsMatrix quarter = gc->CreateMatrix();
    quarter.Rotate(90);
    const struct
    {
        wxPen pen;
        const CKXGraphicsMatrix* turn;
        wxRect expected;
    } table[] = {
        {wxNullPen, nullptr, wxRect(10, 20, 40, 10)},
        {wxPen(*wxBLACK, 4), nullptr, wxRect(8, 18, 44, 14)},
        // Upright about (30, 25): 10 wide, 40 high.
        {wxNullPen, &quarter, wxRect(25, 5, 10, 40)},
    };
    for (const auto& row : table)
        EXPECT_EQ(kxRotatedPathBounds(bar, row.pen, row.turn), row.expected) << row.expected.x;
}

// ---- crop and blur

TEST_F(DrawToolsTest, CropKeepsTheDraggedPixelsAndBlurChangesOnlyItsRegion)
{
    // Each pixel's red is its column, green its row.
    ASSERT_NE(Open(40, 40, [](wxImage& image) {
                  for (int y = 0; y < 40; ++y)
                      for (int x = 0; x < 40; ++x)
                          image.SetRGB(x, y, x, y, 0);
              }),
              nullptr);
    for (const std::vector<wxPoint>& path : {std::vector<wxPoint>{{5, 5}, {5, 5}},
                                             std::vector<wxPoint>{{45, 45}, {60, 60}}}) {
        Tool crop = Make(KXDRAW_TOOL_CROP, Settings());
        Drag(*crop, path);
        EXPECT_TRUE(crop->IsCancelled());
    }
    Tool crop = Make(KXDRAW_TOOL_CROP, Settings());
    Drag(*crop, {{20, 20}, {10, 10}});
    ASSERT_TRUE(Commit(crop));
    ASSERT_EQ(m_doc->GetImageSize(), wxSize(10, 10));
    EXPECT_EQ(Pixel(0, 0), wxColour(10, 10, 0));
    EXPECT_EQ(Pixel(9, 9), wxColour(19, 19, 0));

    // Radius 0 changes nothing, yet is a step.
    CKXDrawSettings settings = Settings();
    settings.blurRadius = 0;
    const size_t before = Steps();
    Tool still = Make(KXDRAW_TOOL_BLUR, settings);
    Drag(*still, {{0, 0}, {8, 8}});
    still->Finish();
    ASSERT_TRUE(Commit(still));
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(Pixel(3, 4), wxColour(13, 14, 0));

    // A radius past the spin's range is held at its end.
    settings.blurRadius = 1000;
    EXPECT_EQ(Make(KXDRAW_TOOL_BLUR, settings).As<CKXDrawBlur>()->radius, CKXDrawBlurManipulator::kMaxRadius);
    settings.blurRadius = -4;
    EXPECT_EQ(Make(KXDRAW_TOOL_BLUR, settings).As<CKXDrawBlur>()->radius, 0);

    settings.blurRadius = 3;
    Tool blur = Make(KXDRAW_TOOL_BLUR, settings);
    Drag(*blur, {{2, 2}, {8, 8}});
    EXPECT_FALSE(Key(*blur, WXK_DOWN));
    EXPECT_EQ(blur.As<CKXDrawBlur>()->region, wxRect(2, 3, 6, 6));
    Click(*blur, {-20, -20});
    ASSERT_TRUE(Commit(blur));
    EXPECT_NE(Pixel(2, 5), wxColour(12, 15, 0));
    EXPECT_EQ(Pixel(1, 5), wxColour(11, 15, 0));
    EXPECT_EQ(Pixel(5, 2), wxColour(15, 12, 0));
}

// ---- air brush

TEST_F(DrawToolsTest, TheAirBrushSpraysOnePixelDotsWithinItsRadiusBurstByBurst)
{
    ASSERT_NE(Open(400, 400), nullptr);
    CKXDrawSettings settings = Settings();
    settings.pen = wxPen(*wxRED, 10);
    Tool brush = Make(KXDRAW_TOOL_AIRBRUSH, settings);
    auto* spray = brush.As<CKXAirBrush>();
    EXPECT_DOUBLE_EQ(spray->radius, 150.0);
    EXPECT_EQ(spray->pen.GetWidth(), 1);

    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, {200, 200});
    brush->OnMouse(down);
    auto* tool = static_cast<CKXAirBrushManipulator*>(brush.manipulator.get());
    const auto painted = [&] {
        std::vector<wxPoint> dots;
        const CKXGraphicsBitmap& layer = tool->GetLayer();
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (layer.GetPixel(x, y).Alpha() > 0)
                    dots.emplace_back(x, y);
        return dots;
    };
    tool->SprayAt(200, 200);
    const std::vector<wxPoint> first = painted();
    // 51 dots over a disc of 70,000 pixels: a few may fall on one pixel, never more.
    EXPECT_LE(first.size(), 51u);
    EXPECT_GE(first.size(), 46u);
    for (const wxPoint& p : first)
        EXPECT_LE(std::hypot(p.x - 200, p.y - 200), 151.5) << p.x << "," << p.y;
    tool->SprayAt(200, 200);
    EXPECT_GT(painted().size(), first.size() + 40);

    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, {200, 200});
    brush->OnMouse(up);
    const wxPoint dot = first.front();
    wxString name;
    ASSERT_TRUE(Commit(brush, &name));
    EXPECT_EQ(name, "Air Brush");
    EXPECT_EQ(Pixel(dot.x, dot.y), *wxRED);

    // Pressed and released at once: an empty layer is still a step.
    Tool quick = Make(KXDRAW_TOOL_AIRBRUSH, settings);
    Click(*quick, {10, 10});
    EXPECT_TRUE(quick->IsDone());
}

// ---- placed pictures and moved areas

TEST_F(DrawToolsTest, APlacedPictureTurnedByItsKnobIsOneInsertImageStep)
{
    ASSERT_NE(Open(100, 100), nullptr);
    // 50 x 40, its left column red, the rest blue.
    wxImage picture(50, 40);
    picture.SetRGB(wxRect(0, 0, 50, 40), 0, 0, 255);
    picture.SetRGB(wxRect(0, 0, 1, 40), 255, 0, 0);
    CKXDrawSettings settings = Settings();
    settings.image = CKXGraphicsBitmap(picture);
    settings.insertRect = wxRect(20, 20, 50, 40);
    Tool image = Make(KXDRAW_TOOL_IMAGE, settings);
    ASSERT_TRUE(image->IsActive());
    ASSERT_TRUE(image->CanCopy());

    // The knob sits 20 pixels above the top edge's middle; a quarter turn about the centre
    // (45, 40), then a press beside the picture.
    Drag(*image, {{45, 0}, {85, 40}});
    const CKXGraphicsMatrix& turn = image.As<CKXDrawImage>()->GetRotation();
    ASSERT_FALSE(turn.IsNull());
    double a = 0, b = 0;
    turn.Get(&a, &b);
    EXPECT_NEAR(a, 0, 1e-9);
    EXPECT_NEAR(b, 1, 1e-9);
    Click(*image, {2, 98});
    const size_t before = Steps();
    wxString name;
    ASSERT_TRUE(Commit(image, &name));
    EXPECT_EQ(name, "Insert Image");
    EXPECT_EQ(Steps(), before + 1);
    // Now 40 wide and 50 tall about the same centre, the left column turned to the top; committed from its file, as drawn while placing.
    EXPECT_EQ(Pixel(45, 15), *wxRED);
    EXPECT_EQ(Pixel(45, 40), *wxBLUE);
    EXPECT_EQ(Pixel(64, 64), *wxBLUE);
    EXPECT_EQ(Pixel(22, 40), *wxWHITE);
    EXPECT_EQ(Pixel(45, 66), *wxWHITE);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(Pixel(45, 40), *wxWHITE);
}

TEST_F(DrawToolsTest, AMovedAreaLeavesItsPlaceTransparentAndOnlyAChangeCommits)
{
    const auto open = [&] {
        return Open(20, 20, [](wxImage& image) { image.SetRGB(wxRect(2, 2, 6, 6), 0, 0, 255); });
    };
    ASSERT_NE(open(), nullptr);
    // Selected and put down again where it was: nothing.
    Tool same = Make(KXDRAW_TOOL_MOVEAREA, Settings());
    Drag(*same, {{2, 2}, {8, 8}});
    ASSERT_TRUE(same->IsActive());
    Click(*same, {18, 18});
    EXPECT_TRUE(same->IsCancelled());
    // A click without a drag selects nothing.
    Tool click = Make(KXDRAW_TOOL_MOVEAREA, Settings());
    Click(*click, {5, 5});
    EXPECT_TRUE(click->IsCancelled());

    // One arrow to the right: the left column shows transparent.
    Tool nudge = Make(KXDRAW_TOOL_MOVEAREA, Settings());
    Drag(*nudge, {{2, 2}, {8, 8}});
    EXPECT_FALSE(Key(*nudge, WXK_RIGHT));
    nudge->Finish();
    wxString name;
    ASSERT_TRUE(Commit(nudge, &name));
    EXPECT_EQ(name, "Move Area");
    EXPECT_EQ(Pixel(2, 4).Alpha(), 0);
    EXPECT_EQ(Pixel(8, 4), *wxBLUE);

    // Turned right and back left it still carries a rotation, so it commits.
    Tool turned = Make(KXDRAW_TOOL_MOVEAREA, Settings());
    Drag(*turned, {{10, 10}, {14, 14}});
    turned->Rotate(90);
    turned->Rotate(-90);
    turned->Finish();
    EXPECT_TRUE(turned->IsDone());

    // Delete right after selecting commits an area left fully transparent.
    Tool gone = Make(KXDRAW_TOOL_MOVEAREA, Settings());
    Drag(*gone, {{12, 12}, {16, 16}});
    ASSERT_TRUE(gone->CanDelete());
    gone->Delete();
    ASSERT_TRUE(Commit(gone));
    EXPECT_EQ(Bytes(m_doc->GetImage(), 14, 14), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Pixel(17, 14), *wxWHITE);
}

// ---- text

namespace {

// Children of this process that run the renderer program.
std::vector<int> RendererPids()
{
    std::vector<int> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(kxhtmlrenderer)") == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() &&
            state != 'Z')
            pids.push_back(std::stoi(entry.path().filename().string()));
    }
    return pids;
}

} // namespace

TEST_F(DrawToolsTest, TextIsRenderedOnceAtCommitAndARendererThatDoesNotAnswerRefusesTheCommit)
{
    ASSERT_NE(Open(200, 100), nullptr);
    wxString asked;
    wxString page;
    wxPoint placed;
    kxGetDrawingHooks().editHTML = [&](wxWindow*, const wxString& title, const wxString& wrapped, const wxPoint& at,
                                       wxString& html) {
        asked = title;
        placed = at;
        page = wrapped;
        html = "<div style=\"width:40px;height:20px;background:#00ff00\"></div>";
        return true;
    };
    Tool text = Make(KXDRAW_TOOL_RICHTEXT, Settings());
    Click(*text, {10, 10});
    EXPECT_EQ(asked, "Insert Text");
    EXPECT_EQ(placed, wxDefaultPosition) << "the text tool leaves the dialog where the toolkit puts it";
    EXPECT_NE(page.Find("<body"), wxNOT_FOUND);
    ASSERT_TRUE(text->IsActive());
    EXPECT_EQ(text.As<CKXDrawRichText>()->GetRect(), wxRect(10, 10, 100, 60));
    text->Finish();
    ASSERT_TRUE(text->IsDone()) << "the renderer program did not answer";
    wxString name;
    ASSERT_TRUE(Commit(text, &name));
    EXPECT_EQ(name, "Add Text");
    // The page's margin puts the block's content 8 pixels in.
    EXPECT_EQ(Pixel(30, 25), *wxGREEN);
    EXPECT_EQ(Pixel(30, 15), *wxWHITE);
    const wxImage committed = m_doc->GetImage().ConvertToImage();

    // The program stops answering: the next block is refused with a message and adds nothing,
    // while the committed one still draws from what was rendered for it.
    const std::vector<int> pids = RendererPids();
    ASSERT_EQ(pids.size(), 1u);
    ASSERT_EQ(::kill(pids[0], SIGSTOP), 0);
    Tool refused = Make(KXDRAW_TOOL_RICHTEXT, Settings());
    Click(*refused, {120, 50});
    {
        DialogAnswer answer(wxID_OK);
        refused->Finish();
        EXPECT_EQ(answer.shown, 1);
        EXPECT_NE(answer.message.Find("renderer"), wxNOT_FOUND);
    }
    EXPECT_TRUE(refused->IsCancelled());
    ::kill(pids[0], SIGCONT);
    KXHTMLRenderer::Get()->Shutdown();
    kxGetDrawingHooks().editHTML = nullptr;

    const size_t steps = Steps();
    m_doc->GetCommandProcessor()->Undo();
    m_doc->GetCommandProcessor()->Redo();
    EXPECT_EQ(Steps(), steps);
    const wxString saved = wxString::FromUTF8((m_dir / "saved.png").string());
    ASSERT_TRUE(m_doc->OnSaveDocument(saved));
    wxImage back(saved, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetRed(30, 25), committed.GetRed(30, 25));
    EXPECT_EQ(back.GetRed(30, 25), 0);
    EXPECT_EQ(back.GetGreen(30, 25), 255);
    EXPECT_EQ(back.GetGreen(130, 60), 255);
    EXPECT_EQ(back.GetRed(130, 60), 255);
}

// The dialog the main window lends the text tool hands back the page as it stands on every OK,
// also when the author changed nothing: a stored script the editor does not keep is gone.
TEST_F(DrawToolsTest, OkInTheTextDialogTakesThePageAsItStandsChangedOrNot)
{
    ASSERT_NE(Open(200, 100), nullptr);
    kxGetDrawingHooks().editHTML = [](wxWindow*, const wxString&, const wxString&, const wxPoint&, wxString& html) {
        html = "<p>kept</p><script>document.title = 'ran';</script>";
        return true;
    };
    Tool text = Make(KXDRAW_TOOL_RICHTEXT, Settings());
    Click(*text, {10, 10});
    ASSERT_TRUE(text->IsActive());
    ASSERT_TRUE(text.As<CKXDrawRichText>()->Text().Contains("script"));

    kxGetDrawingHooks().editHTML = kxEditTextToolHTMLInDialog;
    kxtest::UiScript script;
    CKXHTMLEditorDialog* shown = nullptr;
    auto find = [&]() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXHTMLEditorDialog*>(window); dialog && dialog->IsModal())
                return shown = dialog;
        return nullptr;
    };
    script.Then(kxtest::UiScript::Settled(find), [&](kxtest::UiScript& s) {
        EXPECT_FALSE(shown->GetPanel()->IsModified());
        s.Click(shown->FindWindow(wxID_OK));
    });
    DoubleClick(*text, {20, 20});
    EXPECT_TRUE(script.Done());
    kxGetDrawingHooks().editHTML = nullptr;
    ASSERT_NE(shown, nullptr);
    const wxString edited = text.As<CKXDrawRichText>()->Text();
    EXPECT_TRUE(edited.Contains("kept")) << edited;
    EXPECT_FALSE(edited.Contains("script")) << edited;
}
