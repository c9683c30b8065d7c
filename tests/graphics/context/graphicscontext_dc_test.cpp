// The context on a device context, with a real X display (Xvfb).
#include "graphics/context/contextbase.h"
#include "graphics/context/graphicsdata_cairo.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/init.h>
#include <wx/settings.h>

#include <thread>

namespace {

// GoogleTest runs SetUp before the first test and TearDown after the last, so any test in the
// program can use wxWidgets objects and graphics contexts without starting anything itself.
class WxEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Static and writable because wxEntryStart takes non-const arguments and the application
        // object may keep pointers to them after SetUp returns.
        static char name[] = "graphics_dc_test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        // Installed before wxEntryStart, which uses the application object that it finds in place.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
        EXPECT_TRUE(CKXGraphicsContext::StartupKXGraphics()) << "a second start is a no-op";
    }
    void TearDown() override
    {
        // Shuts down in the reverse order of SetUp, so the graphics layer ends while the toolkit
        // still runs.
        CKXGraphicsContext::ShutdownKXGraphics();
        wxEntryCleanup();
    }
};

// The pointer exists only so that its initializer registers the environment before main runs the
// tests. GoogleTest owns the object and deletes it.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

TEST(GraphicsContextDC, DrawsOnAMemoryDC)
{
    wxBitmap target(40, 30, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromDC(dc));
        ASSERT_TRUE(gc && gc->IsOk());
        // A context on a device context has no bitmap of its own to hand out, unlike one made by
        // CreateFromBitmap.
        EXPECT_TRUE(gc->GetBitmap().IsNull());
        EXPECT_FALSE(gc->GetFont().IsNull()) << "starts with the system's GUI font";
        // The colour is packed as alpha, red, green, blue, so 0xFF0000FF is opaque blue. The
        // rectangle covers pixels 10 to 19 both ways, which puts (15, 15) inside and (5, 5)
        // outside.
        gc->SetBrush(CKXGraphicsBrush(0xFF0000FFu));
        gc->DrawRectangle(10, 10, 10, 10);

        // A wxBitmap drawn through the context, scaled.
        wxBitmap red(2, 2, 24);
        {
            wxMemoryDC rdc(red);
            rdc.SetBackground(*wxRED_BRUSH);
            rdc.Clear();
        }
        // The 2x2 bitmap is stretched over columns 25 to 32 and rows 0 to 7, so the sample at (30,
        // 4) is red only if the scaling took place.
        gc->DrawBitmap(red, 25, 0, 8, 8);
        gc->SetFontFromWx(wxFont(wxFontInfo(10).FaceName("Arial")), *wxBLACK);
        double w = 0;
        gc->GetTextExtent("abc", &w, nullptr);
        EXPECT_GT(w, 10);
        // The bitmap is taken out of the memory DC before its pixels are read below.
        dc.SelectObject(wxNullBitmap);
    }
    const wxImage img = target.ConvertToImage();
    EXPECT_EQ(wxColour(img.GetRed(15, 15), img.GetGreen(15, 15), img.GetBlue(15, 15)), *wxBLUE);
    EXPECT_EQ(wxColour(img.GetRed(5, 5), img.GetGreen(5, 5), img.GetBlue(5, 5)), *wxWHITE);
    EXPECT_EQ(wxColour(img.GetRed(30, 4), img.GetGreen(30, 4), img.GetBlue(30, 4)), *wxRED);

    // Stippled brushes tile their bitmap; icons draw at their own size.
    wxBitmap stipple(2, 1, 24);
    {
        wxMemoryDC sdc(stipple);
        sdc.SetPen(*wxBLACK_PEN);
        sdc.DrawPoint(0, 0);
        sdc.SetPen(*wxWHITE_PEN);
        sdc.DrawPoint(1, 0);
    }
    CKXGraphicsBitmap canvas(6, 2);
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(canvas));
        // The stipple is two pixels wide, black then white, so even columns of the top row come
        // out black and odd ones white.
        gc->SetBrushFromWx(wxBrush(stipple));
        gc->DrawRectangle(0, 0, 6, 1);
        wxIcon icon;
        icon.CopyFromBitmap(stipple);
        // At its own size of 2x1 the icon fills only columns 0 and 1 of the lower row. (1, 1) gets
        // its white pixel and (2, 1) stays transparent.
        gc->DrawIcon(icon, 0, 1);
    }
    EXPECT_EQ(canvas.GetPixel(2, 0), wxColour(0, 0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(3, 0), wxColour(255, 255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(1, 1), wxColour(255, 255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(2, 1), wxColour(0, 0, 0, 0));

    // A wxBitmap converts with its pixels.
    CKXGraphicsBitmap converted(target);
    EXPECT_EQ(converted.GetPixel(15, 15), wxColour(0, 0, 255, 255));
}

TEST(GraphicsContextDC, ContextsOnBitmapsStartWithTheSystemGuiFont)
{
    // Off-screen contexts, also those an exporter thread makes, write in the font and colour
    // that menus use until the caller sets a font of its own.
    wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!gui.IsOk())
        gui = *wxNORMAL_FONT;
    const CKXGraphicsFont expected(new CKXGraphicsFontData(gui, wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT)));
    // The context and its bitmap are gone when this returns, so the font handed back has to keep
    // its data alive by itself.
    auto startFont = [] {
        CKXGraphicsBitmap bitmap(4, 4);
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        return gc->GetFont();
    };
    CKXGraphicsFont onWorker;
    // Joining at once means the worker has finished writing onWorker before the loop reads it.
    std::thread([&] { onWorker = startFont(); }).join();
    for (const CKXGraphicsFont& font : {startFont(), onWorker}) {
        ASSERT_FALSE(font.IsNull());
        // Compares the descriptions by value, since the two fonts were made separately and share
        // no data.
        EXPECT_TRUE(pango_font_description_equal(font.GetFontData()->GetDescription(),
                                                 expected.GetFontData()->GetDescription()))
            << pango_font_description_to_string(font.GetFontData()->GetDescription()) << " instead of "
            << pango_font_description_to_string(expected.GetFontData()->GetDescription());
        EXPECT_EQ(font.GetFontData()->GetColour(), expected.GetFontData()->GetColour());
    }
}

TEST(GraphicsContextDC, IconsWithoutAlphaShowThroughTheirMask)
{
    // Two red pixels, every alpha byte 0; the mask hides the right one.
    wxImage pixels(2, 1);
    pixels.SetRGB(0, 0, 255, 0, 0);
    pixels.SetRGB(1, 0, 255, 0, 0);
    // Only creates the alpha channel, so both bytes are then set to 0 explicitly.
    pixels.SetAlpha();
    pixels.SetAlpha(0, 0, 0);
    pixels.SetAlpha(1, 0, 0);
    wxBitmap colours(pixels);
    // In a one-bit mask white pixels show and black ones hide.
    wxBitmap maskBits(2, 1, 1);
    {
        wxMemoryDC mdc(maskBits);
        mdc.SetPen(*wxWHITE_PEN);
        mdc.DrawPoint(0, 0);
        mdc.SetPen(*wxBLACK_PEN);
        mdc.DrawPoint(1, 0);
    }
    colours.SetMask(new wxMask(maskBits));
    wxIcon icon;
    icon.CopyFromBitmap(colours);

    CKXGraphicsBitmap canvas(2, 1);
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(canvas));
        gc->DrawIcon(icon, 0, 0);
    }
    // The alpha has to come from the mask here: taken from the icon's own zero bytes, the left
    // pixel would be invisible too.
    EXPECT_EQ(canvas.GetPixel(0, 0), wxColour(255, 0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(1, 0).Alpha(), 0);
}
