// Slide and shape pictures of the presentation model: fills, outlines, hidden shapes, rotation,
// groups, pictures and text land where the slide puts them, at the size asked for; "Export" of
// any presentation the wrappers hold writes them in the format asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include <wx/image.h>
#include <wx/mstream.h>

#include "export/office/automation/kxppt.h"
#include "export/office/powerpoint/kxpptslidepainter.h"
#include "graphics/context/contextbase.h"
#include "tests/support/testsupport.h"

using namespace kxppt;

namespace {

ShapePtr Rectangle(double left, double top, double width, double height, long colour)
{
    auto shape = std::make_shared<Shape>();
    shape->left = left;
    shape->top = top;
    shape->width = width;
    shape->height = height;
    shape->fill.kind = FillKind::Solid;
    shape->fill.color = colour;
    shape->line.set = true;
    shape->line.visible = false;
    return shape;
}

// Red, green, blue of a pixel.
std::tuple<int, int, int> At(const CKXGraphicsBitmap& bitmap, int x, int y)
{
    const wxColour c = bitmap.GetPixel(x, y);
    return {c.Red(), c.Green(), c.Blue()};
}

constexpr long kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

} // namespace

TEST(PptSlidePainter, ShapesLandAtScaleAndHiddenOnesAreLeftOut)
{
    Presentation deck;
    deck.width = 720;
    deck.height = 540;
    Slide slide;
    slide.shapes.push_back(Rectangle(0, 0, 360, 270, kRed));
    ShapePtr hidden = Rectangle(360, 270, 360, 270, kBlue);
    hidden->visible = 0;
    slide.shapes.push_back(hidden);
    auto group = std::make_shared<Shape>();
    group->type = Group;
    group->children = {Rectangle(360, 0, 100, 100, kGreen), Rectangle(500, 0, 100, 100, kBlue)};
    slide.shapes.push_back(group);

    const CKXGraphicsBitmap picture = kxRenderPresentationSlide(deck, slide, 960, 720);
    ASSERT_EQ(picture.GetWidth(), 960);
    ASSERT_EQ(picture.GetHeight(), 720);
    EXPECT_EQ(At(picture, 10, 10), std::make_tuple(255, 0, 0));
    EXPECT_EQ(At(picture, 470, 350), std::make_tuple(255, 0, 0)); // 360 x 270 points at 4/3
    EXPECT_EQ(At(picture, 490, 370), std::make_tuple(255, 255, 255));
    EXPECT_EQ(At(picture, 900, 700), std::make_tuple(255, 255, 255));
    EXPECT_EQ(At(picture, 500, 50), std::make_tuple(0, 255, 0));
    EXPECT_EQ(At(picture, 700, 50), std::make_tuple(0, 0, 255));
}

// The master's background and the master's and layout's shapes lie under the slide's own, in
// their order, and go when the slide stops following and showing them.
TEST(PptSlidePainter, MasterShapesLieUnderTheSlidesOwnWhileShown)
{
    Presentation deck;
    deck.width = 720;
    deck.height = 540;
    Slide slide;
    slide.masterBackground.kind = FillKind::Solid;
    slide.masterBackground.color = 0x99FFFF;
    slide.masterShapes = {Rectangle(0, 0, 300, 300, kRed), Rectangle(150, 0, 300, 300, kGreen)};
    slide.shapes.push_back(Rectangle(225, 0, 300, 150, kBlue));

    const CKXGraphicsBitmap shown = kxRenderPresentationSlide(deck, slide, 720, 540);
    EXPECT_EQ(At(shown, 600, 400), std::make_tuple(255, 255, 153));
    EXPECT_EQ(At(shown, 50, 250), std::make_tuple(255, 0, 0));
    EXPECT_EQ(At(shown, 175, 250), std::make_tuple(0, 255, 0)) << "the layout's over the master's";
    EXPECT_EQ(At(shown, 250, 50), std::make_tuple(0, 0, 255)) << "the slide's own on top";

    slide.displayMasterShapes = 0;
    slide.followMasterBackground = 0;
    const CKXGraphicsBitmap hidden = kxRenderPresentationSlide(deck, slide, 720, 540);
    EXPECT_EQ(At(hidden, 600, 400), std::make_tuple(255, 255, 255));
    EXPECT_EQ(At(hidden, 50, 250), std::make_tuple(255, 255, 255));
    EXPECT_EQ(At(hidden, 250, 50), std::make_tuple(0, 0, 255));
}

TEST(PptSlidePainter, ARotatedShapePictureHoldsItsTurnedOutline)
{
    Presentation deck;
    ShapePtr shape = Rectangle(100, 100, 100, 50, kRed);
    shape->rotation = 90;
    const CKXGraphicsBitmap picture = kxRenderPresentationShapes(deck, {shape});
    // Turned a quarter, the 100 x 50 box stands 50 x 100, one pixel a point.
    ASSERT_EQ(picture.GetWidth(), 50);
    ASSERT_EQ(picture.GetHeight(), 100);
    EXPECT_EQ(At(picture, 25, 50), std::make_tuple(255, 0, 0));
    EXPECT_EQ(picture.GetPixel(25, 50).Alpha(), 255);

    ShapePtr turned = Rectangle(0, 0, 100, 100, kRed);
    turned->rotation = 45;
    const CKXGraphicsBitmap diamond = kxRenderPresentationShapes(deck, {turned});
    EXPECT_EQ(diamond.GetWidth(), 142);
    // The corners of the turned square's bounds stay clear.
    EXPECT_EQ(diamond.GetPixel(3, 3).Alpha(), 0);
    EXPECT_EQ(diamond.GetPixel(71, 71).Alpha(), 255);
}

// A connector's picture holds its arrowhead: wider than the line at the end that has one, and
// room for it where the line itself has no height.
TEST(PptSlidePainter, ALinesArrowheadIsInItsPicture)
{
    Presentation deck;
    auto line = std::make_shared<Shape>();
    line->type = LineShape;
    line->left = 10;
    line->top = 20;
    line->width = 100;
    line->height = 0;
    line->line.set = true;
    line->line.visible = true;
    line->line.color = kBlue;
    line->line.weight = 2;
    line->line.endArrow[1] = 2; // triangle, medium: 6 x 6 points
    line->line.endArrow[0] = line->line.endArrow[2] = 2;
    const CKXGraphicsBitmap picture = kxRenderPresentationShapes(deck, {line});
    ASSERT_EQ(picture.GetWidth(), 106);
    ASSERT_EQ(picture.GetHeight(), 6);
    // Two points off the line's middle: the head near its tip, nothing near its start.
    EXPECT_GT(picture.GetPixel(98, 1).Alpha(), 128) << "the head";
    EXPECT_EQ(picture.GetPixel(10, 1).Alpha(), 0) << "no head at the start";
    EXPECT_EQ(At(picture, 50, 3), std::make_tuple(0, 0, 255)) << "the line";
}

// A chart's picture has its title over it and its legend beside it.
TEST(PptSlidePainter, AChartShowsItsTitleAndLegend)
{
    Presentation deck;
    auto shape = std::make_shared<Shape>();
    shape->type = ChartShape;
    shape->width = 400;
    shape->height = 300;
    shape->chart = std::make_unique<Chart>();
    shape->chart->title = "Sales by region";
    shape->chart->legend = true;
    shape->chart->categories = {"North", "South"};
    shape->chart->series = {{"Sales", {3, 9}, kGreen}};
    const CKXGraphicsBitmap picture = kxRenderPresentationShapes(deck, {shape});
    ASSERT_EQ(picture.GetWidth(), 400);
    const auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto [r, g, b] = At(picture, x, y);
                n += r < 120 && g < 120 && b < 120;
            }
        return n;
    };
    EXPECT_GT(dark(100, 0, 300, 40), 30) << "the title";
    EXPECT_GT(dark(330, 100, 400, 200), 15) << "the legend's name";
}

TEST(PptSlidePainter, PicturesAndTextAreDrawn)
{
    Presentation deck;
    deck.width = 200;
    deck.height = 100;
    wxImage green(4, 4);
    green.SetRGB(wxRect(0, 0, 4, 4), 0, 200, 0);
    wxMemoryOutputStream out;
    ASSERT_TRUE(green.SaveFile(out, wxBITMAP_TYPE_PNG));
    Blob blob;
    auto bytes = std::make_shared<std::string>(out.GetLength(), '\0');
    out.CopyTo(bytes->data(), bytes->size());
    blob.bytes = bytes;
    blob.extension = "png";
    deck.blobs.push_back(blob);

    Slide slide;
    auto picture = std::make_shared<Shape>();
    picture->type = Picture;
    picture->blob = 0;
    picture->left = 0;
    picture->top = 0;
    picture->width = 50;
    picture->height = 50;
    slide.shapes.push_back(picture);
    auto text = std::make_shared<Shape>();
    text->type = TextBox;
    text->left = 100;
    text->top = 0;
    text->width = 100;
    text->height = 100;
    text->fill.kind = FillKind::None;
    text->text = std::make_unique<TextBody>();
    text->text->SetText(u"WWWW");
    text->text->formats[0].size = 40;
    text->text->formats[0].color = 0;
    slide.shapes.push_back(text);

    const CKXGraphicsBitmap drawn = kxRenderPresentationSlide(deck, slide, 200, 100);
    EXPECT_EQ(At(drawn, 25, 25), std::make_tuple(0, 200, 0));
    int dark = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            dark += drawn.GetPixel(x, y).Red() < 100;
    EXPECT_GT(dark, 100) << "the text was not drawn";
}

// A deck LibreOffice wrote, opened through the wrappers with no import under way: its slide and
// its shape export as pictures, the master's box and background in the slide's; a new
// presentation that took the deck as its template shows them too.
TEST(PptSlidePainter, WrappersExportSlidesAndShapesOfAnyPresentation)
{
    namespace fs = std::filesystem;
    kxtest::TempDir dir;
    kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                  "--headless", "--norestore", "--convert-to", "pptx", "--outdir", dir.Path().string(),
                                  (fs::path(PPT_FIXTURES_DIR) / "brand.fodp").string()});
    ASSERT_TRUE(soffice.Started());
    ASSERT_EQ(soffice.Wait(std::chrono::seconds(240)).value_or(-1), 0);
    const fs::path brand = dir / "brand.pptx";

    KXPptApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXPptPresentation deck(app.GetPresentations().Open(brand.string(), -1, 0, 0));
    ASSERT_TRUE(deck.IsOk());
    KXPptSlide slide(KXPptSlides(deck.GetSlides()).Item(1));
    auto load = [](const fs::path& path) {
        wxImage image;
        image.LoadFile(path.string(), wxBITMAP_TYPE_ANY);
        return image;
    };
    // 28 x 21 cm; the master's red box at 1-7 x 1-5 cm on pale yellow, the slide's blue one at
    // 15-25 x 8-12 cm.
    auto expectBrand = [](const wxImage& picture, bool withOwnBox, const char* what) {
        ASSERT_TRUE(picture.IsOk()) << what;
        const double perCm = picture.GetWidth() / 28.0;
        auto colour = [&](double xCm, double yCm) {
            const int x = int(xCm * perCm), y = int(yCm * perCm);
            return std::tuple(int(picture.GetRed(x, y)), int(picture.GetGreen(x, y)), int(picture.GetBlue(x, y)));
        };
        EXPECT_EQ(colour(4, 3), std::tuple(255, 0, 0)) << what;
        EXPECT_EQ(colour(10, 15), std::tuple(255, 255, 153)) << what;
        EXPECT_EQ(colour(20, 10), withOwnBox ? std::tuple(0, 0, 255) : std::tuple(255, 255, 153)) << what;
    };
    slide.Export((dir / "slide.png").string(), "png", 560, 420);
    const wxImage png = load(dir / "slide.png");
    ASSERT_TRUE(png.IsOk());
    EXPECT_EQ(png.GetSize(), wxSize(560, 420));
    expectBrand(png, true, "png");

    // Without a size the picture is the slide at 96 pixels an inch; each filter writes its own
    // format, and one that cannot be written gives no file.
    const struct
    {
        const char* filter;
        const char* file;
        std::string magic;
    } formats[] = {{"jpg", "slide.jpg", "\xFF\xD8\xFF"}, {"BMP", "slide.bmp", "BM"}, {"gif", "slide.gif", "GIF8"}};
    for (const auto& f : formats) {
        slide.Export((dir / f.file).string(), f.filter, 0, 0);
        EXPECT_EQ(kxtest::ReadBytes(dir / f.file).substr(0, f.magic.size()), f.magic) << f.filter;
        const wxImage image = load(dir / f.file);
        ASSERT_TRUE(image.IsOk()) << f.filter;
        EXPECT_EQ(image.GetSize(), wxSize(1058, 794)) << f.filter;
    }
    const wxImage jpg = load(dir / "slide.jpg");
    EXPECT_GT(jpg.GetRed(151, 113), 230);
    EXPECT_LT(jpg.GetGreen(151, 113), 30);
    slide.Export((dir / "slide.tif").string(), "tif", 100, 75);
    EXPECT_FALSE(fs::exists(dir / "slide.tif"));

    KXPptShape box(KXPptShapes(slide.GetShapes()).Item(1));
    box.Export((dir / "box.png").string(), 2, 0, 0, 4);
    const wxImage boxPicture = load(dir / "box.png");
    ASSERT_TRUE(boxPicture.IsOk());
    EXPECT_NEAR(boxPicture.GetWidth(), 10 / 2.54 * 72, 1.5);
    EXPECT_NEAR(boxPicture.GetHeight(), 4 / 2.54 * 72, 1.5);
    EXPECT_EQ(boxPicture.GetBlue(boxPicture.GetWidth() / 2, boxPicture.GetHeight() / 2), 255);
    EXPECT_EQ(boxPicture.GetRed(boxPicture.GetWidth() / 2, boxPicture.GetHeight() / 2), 0);

    KXPptPresentation made(app.GetPresentations().Add(0));
    made.ApplyTemplate(brand.string());
    KXPptSlide blank(KXPptSlides(made.GetSlides()).Add(1, 12));
    blank.Export((dir / "made.png").string(), "png", 560, 420);
    expectBrand(load(dir / "made.png"), false, "a new slide of the template");
}

