/*
 * Implements the drawing interface on Cairo, with Pango for text, for bitmaps and device contexts
 * alike. StartupKXGraphics first prepares fontconfig, the allocator and the start font. A
 * constructor then obtains m_cr, and Init saves its state, notes the starting transform in m_base
 * and builds the Pango context. Drawing calls build a path or layout in m_cr, apply the data
 * behind the current pen, brush or font and leave no path behind. The start state, start font and
 * line-metrics cache are shared by all contexts, each behind its own mutex; everything else
 * belongs to one context.
 */
#include "graphics/context/graphicscontext_cairo.h"

#include "core/kxfontnames.h"
#include "graphics/context/graphicsdata_cairo.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include <malloc.h>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/pen.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/thread.h>

namespace {

// Text is laid out at this resolution, so a point is 4/3 of a pixel as on the screens the
// documents were made on.
constexpr double kTextDpi = 96;

// Encodes text for Pango, which counts in bytes. When offsets is given, offsets[i] receives the
// byte at which character i starts: characters of 1, 2 and 3 bytes give 0, 1, 3 and an output of 6
// bytes.
std::string ToUtf8(const wxString& text, std::vector<size_t>* offsets = nullptr)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar ch : text) {
        if (offsets)
            offsets->push_back(out.size());
        std::uint32_t c = ch.GetValue();
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form. Each becomes U+FFFD, so
        // the output stays valid and there is still one offset per character.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        }
        else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: 0x20AC becomes E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Distances in user-space pixels, already divided by PANGO_SCALE. A height of 0 means the font
// gave none; GetTextExtent then uses ascent + descent.
struct LineMetrics
{
    double ascent = 0, descent = 0, height = 0;
};

// The line metrics of a font as the context measures them under its transformation. The toolkit's
// call builds them afresh each time (it lays out a sample text of the language too), and every
// paint of a thumbnail, a row header or a label asked for them again. The font options that
// change metrics (hinting) are the same in every context, set in Init. Kept per font map state,
// so a font map whose fonts changed measures again. Any thread.
LineMetrics MeasureLineMetrics(PangoContext* context, const PangoFontDescription* description)
{
    using Key = std::tuple<std::string, double, double, double, double, PangoFontMap*, guint>;
    // Guards measured. It is not held while Pango measures, so a slow measurement does not hold up
    // other threads.
    static std::mutex mutex;
    static std::map<Key, LineMetrics> measured;
    // Zooms make new transformations: past this many, everything is measured afresh.
    constexpr size_t kMaxMeasured = 1024;

    // A null matrix stands for the identity, hence the defaults 1, 0, 0, 1 in the key. The
    // translation is left out of the key because it does not change the size of a font.
    const PangoMatrix* matrix = pango_context_get_matrix(context);
    PangoFontMap* map = pango_context_get_font_map(context);
    char* name = pango_font_description_to_string(description);
    const Key key(name, matrix ? matrix->xx : 1, matrix ? matrix->xy : 0, matrix ? matrix->yx : 0,
                  matrix ? matrix->yy : 1, map, map ? pango_font_map_get_serial(map) : 0);
    // The key holds its own copy of the name as a std::string, so Pango's buffer can go now.
    g_free(name);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (const auto found = measured.find(key); found != measured.end())
            return found->second;
    }
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    LineMetrics line;
    // Pango counts in units of 1/1024 pixel: 12288 becomes 12.0.
    line.ascent = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    line.descent = double(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    line.height = double(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    std::lock_guard<std::mutex> lock(mutex);
    // Clearing everything cannot hurt another caller, since results are handed out by value and
    // not as references into the map.
    if (measured.size() >= kMaxMeasured)
        measured.clear();
    // Two threads may have measured the same key at once. emplace keeps the first entry, and the
    // second thread returns its own, equal result.
    measured.emplace(key, line);
    return line;
}

// The toolkit's settings are read on the GUI thread only, so the start font is read there
// once and kept as plain values for the contexts that exporter and thumbnail threads make.
struct StartFont
{
    std::string face;
    double points = 9;
    bool bold = false, italic = false, underline = false;
    std::uint32_t argb = 0xFF000000;
};

// Guards g_startFont. ReadStartFont locks it itself, so it must not be called with the mutex held:
// std::mutex is not recursive.
std::mutex g_startFontMutex;
std::optional<StartFont> g_startFont;

// Fills g_startFont once. On a worker thread, or without a GUI, it returns before touching the
// settings and leaves the value as it is, so a later call on the GUI thread can still fill it.
void ReadStartFont()
{
    if (!wxTheApp || !wxTheApp->IsGUI() || !wxThread::IsMain())
        return;
    std::lock_guard<std::mutex> lock(g_startFontMutex);
    if (g_startFont)
        return;
    wxFont font;
    wxColour colour;
    kxSystemStartFont(font, colour);
    StartFont start;
    start.face = font.GetFaceName().utf8_string();
    start.points = font.GetFractionalPointSize();
    start.bold = font.GetNumericWeight() >= wxFONTWEIGHT_BOLD;
    start.italic = font.GetStyle() == wxFONTSTYLE_ITALIC;
    start.underline = font.GetUnderlined();
    start.argb = kxColourToARGB(colour);
    g_startFont = start;
}

// Without a GUI (tools and tests that draw only off screen) there are no system settings.
StartFont CurrentStartFont()
{
    // On the GUI thread this fetches the font if startup has not done so. It comes before the lock
    // below because it takes the same mutex.
    ReadStartFont();
    std::lock_guard<std::mutex> lock(g_startFontMutex);
    if (g_startFont)
        return *g_startFont;
    // The fallback is Sans, 9 points, opaque black. It is not stored in g_startFont, so the system
    // font can still take its place later.
    StartFont fallback;
    fallback.face = "Sans";
    return fallback;
}

} // namespace

// ---- factories and library start ---------------------------------------------------------

CKXGraphicsContext* CKXGraphicsContext::CreateFromBitmap(CKXGraphicsBitmap& bitmap)
{
    // The caller owns the result. It is never null, even for an empty bitmap, so test IsOk rather
    // than the pointer.
    return new CKXGraphicsContextWin(bitmap);
}

namespace {
// Guards g_started and g_fontsLoading. StartupKXGraphics holds it while it waits for the loading
// thread, so nothing LoadFonts runs may take it: that would deadlock.
std::mutex g_startMutex;
bool g_started = false;
std::future<bool> g_fontsLoading;

// Runs either on the thread started by BeginStartupKXGraphics or directly in StartupKXGraphics.
// The aliases are loaded only once fontconfig is up.
bool LoadFonts()
{
    if (!FcInit())
        return false;
    kxLoadFontAliases();
    return true;
}
} // namespace

void CKXGraphicsContext::BeginStartupKXGraphics()
{
    std::lock_guard<std::mutex> lock(g_startMutex);
    // A valid future means a load is running or its result has not been collected, so repeated
    // calls start no second one. launch::async forces a real thread; a deferred task would do its
    // work only inside get().
    if (!g_started && !g_fontsLoading.valid())
        g_fontsLoading = std::async(std::launch::async, LoadFonts);
}

bool CKXGraphicsContext::StartupKXGraphics()
{
    std::lock_guard<std::mutex> lock(g_startMutex);
    if (g_started)
        return true;
    // A slide's pictures are megabytes each, made and freed once a slide. Left to its own
    // thresholds the allocator gives each freed one back to the system and the next slide
    // faults the same pages in again, which took most of a drawing's time; kept in the heap
    // up to this much, they are reused. Larger ones (4K frames) are still mapped on their own.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Both limits are in bytes: blocks below 32 MiB come from the heap, and up to 64 MiB free at
    // its top is kept. A 1920 x 1080 picture of 4 bytes a pixel takes 8,294,400 bytes and so is
    // reused.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // get() empties the future. After a failure g_started stays false, and the next call runs
    // LoadFonts again on its own thread.
    if (!(g_fontsLoading.valid() ? g_fontsLoading.get() : LoadFonts())) {
        wxLogMessage("CKXGraphicsContext::StartupKXGraphics: fontconfig could not be initialised");
        return false;
    }
    // Done here so that contexts made later on worker threads find the system font already stored.
    ReadStartFont();
    g_started = true;
    return true;
}

void CKXGraphicsContext::ShutdownKXGraphics()
{
    // Fontconfig and the font maps stay: toolkit code still holds on to them until exit. A
    // start that ends early (a second instance) leaves no loading behind it.
    std::lock_guard<std::mutex> lock(g_startMutex);
    // wait() leaves the result in the future, so a later start collects it instead of loading
    // again.
    if (g_fontsLoading.valid())
        g_fontsLoading.wait();
    g_started = false;
}

// ---- construction ------------------------------------------------------------------------

CKXGraphicsContextWin::CKXGraphicsContextWin(CKXGraphicsBitmap& bitmap)
{
    if (bitmap.IsNull())
        return;
    // Unsharing must come before m_bitmap takes its share. In the other order m_bitmap would count
    // as a second holder, the caller's handle would move to a copy, and the drawing would land in
    // pixels the caller does not see.
    bitmap.AllocExclusive();
    m_bitmap = bitmap;
    cairo_surface_t* surface = bitmap.GetSurface();
    if (!surface)
        return;
    m_cr = cairo_create(surface);
    Init();
}

CKXGraphicsContextWin::CKXGraphicsContextWin(cairo_t* cr)
{
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return;
    // The context holds a reference of its own, which the destructor gives back; the caller's
    // reference is untouched.
    m_cr = cairo_reference(cr);
    Init();
}

void CKXGraphicsContextWin::Init()
{
    // The caller's state (a device context's) comes back in the destructor.
    cairo_save(m_cr);
    // SetTransform and GetTransform work relative to this matrix, so it is read before anything
    // here can change the transform.
    cairo_get_matrix(m_cr, &m_base);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);

    m_pango = pango_cairo_create_context(m_cr);
    pango_cairo_context_set_resolution(m_pango, kTextDpi);
    // Unhinted metrics keep text widths independent of scale and rotation, and fractional
    // glyph positions keep partial extents exact.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(m_pango, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(m_pango, FALSE);

    // A new context can write text at once, but has no pen or brush until they are set.
    const StartFont font = CurrentStartFont();
    SetFont(CKXGraphicsFont(new CKXGraphicsFontData(wxString::FromUTF8(font.face), font.points,
                                                    font.bold, font.italic, font.underline,
                                                    font.argb)));
}

CKXGraphicsContextWin::~CKXGraphicsContextWin()
{
    if (!m_cr)
        return;
    // Undoes pushes that were never popped. The further restore below matches the save in Init and
    // hands a device context back in its original state.
    for (; m_depth > 0; --m_depth)
        cairo_restore(m_cr);
    cairo_restore(m_cr);
    if (m_pango)
        g_object_unref(m_pango);
    // Completes pending drawing, so the pixels can be read directly once the context is gone.
    cairo_surface_flush(cairo_get_target(m_cr));
    cairo_destroy(m_cr);
}

// ---- handles -----------------------------------------------------------------------------

CKXGraphicsPath CKXGraphicsContextWin::CreatePath() const
{
    return CKXGraphicsPath(new CKXGraphicsPathData);
}

CKXGraphicsPen CKXGraphicsContextWin::CreatePen(const wxPen& pen) const
{
    // A transparent pen becomes the null handle, so the drawing methods need only test IsNull, and
    // ShouldOffset does not shift for a line nobody sees.
    if (!pen.IsOk() || pen.GetStyle() == wxPENSTYLE_TRANSPARENT)
        return KXNullGraphicsPen;
    return CKXGraphicsPen(pen);
}

CKXGraphicsBrush CKXGraphicsContextWin::CreateBrush(const wxBrush& brush) const
{
    // Transparent and invalid brushes become the null handle, which the fill methods take as
    // nothing to fill.
    if (!brush.IsOk() || brush.GetStyle() == wxBRUSHSTYLE_TRANSPARENT)
        return KXNullGraphicsBrush;
    return CKXGraphicsBrush(brush);
}

CKXGraphicsBrush CKXGraphicsContextWin::CreateLinearGradientBrush(double x1, double y1,
                                                                  double x2, double y2,
                                                                  const wxColour& c1,
                                                                  const wxColour& c2) const
{
    return CKXGraphicsBrush(
        new CKXGraphicsBrushData(x1, y1, x2, y2, kxColourToARGB(c1), kxColourToARGB(c2)));
}

CKXGraphicsBrush CKXGraphicsContextWin::CreateRadialGradientBrush(double xo, double yo,
                                                                  double xc, double yc,
                                                                  double radius,
                                                                  const wxColour& originColour,
                                                                  const wxColour& circleColour) const
{
    return CKXGraphicsBrush(new CKXGraphicsBrushData(xo, yo, xc, yc, radius,
                                                     kxColourToARGB(originColour),
                                                     kxColourToARGB(circleColour)));
}

CKXGraphicsFont CKXGraphicsContextWin::CreateFont(const wxFont& font, const wxColour& colour) const
{
    if (!font.IsOk())
        return KXNullGraphicsFont;
    return CKXGraphicsFont(new CKXGraphicsFontData(font, colour));
}

CKXGraphicsBitmap CKXGraphicsContextWin::CreateBitmap(const wxBitmap& bitmap) const
{
    if (!bitmap.IsOk())
        return KXNullGraphicsBitmap;
    return CKXGraphicsBitmap(bitmap);
}

CKXGraphicsMatrix CKXGraphicsContextWin::CreateMatrix(double a, double b, double c, double d,
                                                      double tx, double ty) const
{
    auto* data = new CKXGraphicsMatrixData;
    data->Set(a, b, c, d, tx, ty);
    return CKXGraphicsMatrix(data);
}

// ---- state, clip, transform --------------------------------------------------------------

void CKXGraphicsContextWin::PushState()
{
    if (!m_cr)
        return;
    cairo_save(m_cr);
    // The bitmap filter is not part of Cairo's state, so it has a stack of its own. m_filters and
    // m_depth grow and shrink together with the saves.
    m_filters.push_back(m_filter);
    ++m_depth;
}

void CKXGraphicsContextWin::PopState()
{
    // A pop without a push is ignored. Otherwise it would consume the save made in Init, which the
    // destructor still needs.
    if (!m_cr || m_depth == 0)
        return;
    cairo_restore(m_cr);
    m_filter = m_filters.back();
    m_filters.pop_back();
    --m_depth;
}

void CKXGraphicsContextWin::Clip(double x, double y, double w, double h)
{
    if (!m_cr)
        return;
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, w, h);
    // cairo_clip intersects with the clip in force, so successive calls can only shrink the area.
    // It also consumes the path.
    cairo_clip(m_cr);
}

void CKXGraphicsContextWin::Clip(const wxRegion& region)
{
    if (!m_cr)
        return;
    cairo_new_path(m_cr);
    // An empty region adds no rectangle, and clipping to an empty path shuts out all later drawing
    // until the clip is reset or restored.
    for (wxRegionIterator it(region); it; ++it)
        cairo_rectangle(m_cr, it.GetX(), it.GetY(), it.GetW(), it.GetH());
    // With the winding rule, a spot covered by two rectangles counts 2 and stays inside; even-odd
    // would cut it out. The rule stays set afterwards, which is why FillPath and DrawLines set
    // theirs just before filling.
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr);
}

void CKXGraphicsContextWin::ResetClip()
{
    // Drops every clip, including one in force when the context was made. Restoring a saved state
    // brings that state's clip back.
    if (m_cr)
        cairo_reset_clip(m_cr);
}

bool CKXGraphicsContextWin::SetCompositionMode(int mode)
{
    if (!m_cr)
        return false;
    // The operator is part of Cairo's state, so PushState and PopState cover it. An unknown mode
    // changes nothing and returns false.
    switch (mode) {
    case 0: cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER); return true;
    case 1: cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE); return true;
    default: return false;
    }
}

bool CKXGraphicsContextWin::SetInterpolationQuality(int quality)
{
    if (!m_cr)
        return false;
    // Only remembered here: in Cairo the filter belongs to the source pattern, and DrawBitmap
    // makes a new pattern for each picture.
    switch (quality) {
    case 0: m_filter = CAIRO_FILTER_GOOD; return true;
    case 1: m_filter = CAIRO_FILTER_BILINEAR; return true;
    case 2: m_filter = CAIRO_FILTER_NEAREST; return true;
    default: return false;
    }
}

void CKXGraphicsContextWin::Translate(double dx, double dy)
{
    // Applies to coordinates before the transform already set: after Scale(2, 2), Translate(10, 0)
    // moves the drawing by 20 pixels.
    if (m_cr)
        cairo_translate(m_cr, dx, dy);
}

void CKXGraphicsContextWin::Scale(double sx, double sy)
{
    if (m_cr)
        cairo_scale(m_cr, sx, sy);
}

void CKXGraphicsContextWin::Rotate(double angle)
{
    if (m_cr)
        cairo_rotate(m_cr, angle);
}

void CKXGraphicsContextWin::ConcatTransform(const CKXGraphicsMatrix& matrix)
{
    if (m_cr)
        cairo_transform(m_cr, matrix.GetNativeMatrix());
}

void CKXGraphicsContextWin::SetTransform(const CKXGraphicsMatrix& matrix)
{
    if (!m_cr)
        return;
    // Relative to the transform the context started with (a device context's own).
    cairo_set_matrix(m_cr, &m_base);
    // Points pass through matrix first and m_base second. With a base shifted by 10 and a matrix
    // that doubles, x = 5 lands on 20.
    cairo_transform(m_cr, matrix.GetNativeMatrix());
}

CKXGraphicsMatrix CKXGraphicsContextWin::GetTransform() const
{
    cairo_matrix_t m{1, 0, 0, 1, 0, 0};
    if (m_cr) {
        cairo_matrix_t ctm, inv = m_base;
        cairo_get_matrix(m_cr, &ctm);
        // Takes m_base off again, the reverse of SetTransform: 2x + 10 with a base shift of 10
        // gives back 2x. If the base cannot be inverted, the answer is the identity.
        if (cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS)
            cairo_matrix_multiply(&m, &ctm, &inv);
    }
    return CKXGraphicsMatrix(new CKXGraphicsMatrixData(m));
}

// ---- paths -------------------------------------------------------------------------------

CKXGraphicsContextWin::OffsetScope::OffsetScope(CKXGraphicsContextWin& gc)
    : m_gc(gc), m_on(gc.ShouldOffset())
{
    if (m_on)
        cairo_translate(m_gc.m_cr, 0.5, 0.5);
}

CKXGraphicsContextWin::OffsetScope::~OffsetScope()
{
    // Tests the stored decision and not the pen, so the shift is undone exactly when it was made.
    if (m_on)
        cairo_translate(m_gc.m_cr, -0.5, -0.5);
}

bool CKXGraphicsContextWin::ShouldOffset() const
{
    if (m_pen.IsNull())
        return false;
    // The fraction is cut off and 0 counts as 1: widths 0.5, 1 and 3.9 shift, 2 and 2.9 do not.
    int w = int(m_pen.GetPenData()->GetWidth());
    if (w == 0)
        w = 1;
    return w % 2 == 1;
}

void CKXGraphicsContextWin::StrokePath(const CKXGraphicsPath& path)
{
    if (!m_cr || m_pen.IsNull() || path.IsNull())
        return;
    OffsetScope offset(*this);
    path.GetPathData()->AppendTo(m_cr);
    m_pen.GetPenData()->Apply(m_cr);
    cairo_stroke(m_cr);
}

void CKXGraphicsContextWin::FillPath(const CKXGraphicsPath& path, KXFillRule rule)
{
    if (!m_cr || m_brush.IsNull() || path.IsNull())
        return;
    // The fill shifts according to the pen, although it does not stroke, so that it lines up with
    // an outline drawn by StrokePath.
    OffsetScope offset(*this);
    // Changes the path's shared data, so the rule stays on the path after this call.
    path.GetPathData()->SetFillRule(rule);
    path.GetPathData()->AppendTo(m_cr);
    if (!m_brush.GetBrushData()->Apply(m_cr)) {
        // The path must be dropped by hand, since no fill consumes it and it would otherwise run
        // into later drawing.
        cairo_new_path(m_cr);
        return;
    }
    cairo_set_fill_rule(m_cr, rule == KXFillRule::Alternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                            : CAIRO_FILL_RULE_WINDING);
    cairo_fill(m_cr);
}

void CKXGraphicsContextWin::StrokeLines(size_t n, const wxPoint2DDouble* points)
{
    if (!m_cr || m_pen.IsNull() || n < 1 || !points)
        return;
    OffsetScope offset(*this);
    // Polylines go through whole pixels, as the device-context drawing they replace did.
    cairo_new_path(m_cr);
    // trunc cuts towards zero: 3.7 becomes 3 and -3.7 becomes -3. A single point leaves a path
    // without segments, which strokes nothing.
    cairo_move_to(m_cr, std::trunc(points[0].m_x), std::trunc(points[0].m_y));
    for (size_t i = 1; i < n; ++i)
        cairo_line_to(m_cr, std::trunc(points[i].m_x), std::trunc(points[i].m_y));
    m_pen.GetPenData()->Apply(m_cr);
    cairo_stroke(m_cr);
}

void CKXGraphicsContextWin::DrawLines(size_t n, const wxPoint2DDouble* points, KXFillRule)
{
    if (!m_cr || n < 1 || !points)
        return;
    OffsetScope offset(*this);
    // Built once for the fill and again for the stroke, because cairo_fill consumes the path. It
    // is left open: the fill closes it by itself, while the stroke draws no line from the last
    // point to the first.
    auto polyline = [&] {
        cairo_new_path(m_cr);
        cairo_move_to(m_cr, std::trunc(points[0].m_x), std::trunc(points[0].m_y));
        for (size_t i = 1; i < n; ++i)
            cairo_line_to(m_cr, std::trunc(points[i].m_x), std::trunc(points[i].m_y));
    };
    // The polygon is always filled with the alternate rule, whatever the caller asked.
    if (!m_brush.IsNull()) {
        polyline();
        if (m_brush.GetBrushData()->Apply(m_cr)) {
            cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(m_cr);
        }
    }
    if (!m_pen.IsNull()) {
        polyline();
        m_pen.GetPenData()->Apply(m_cr);
        cairo_stroke(m_cr);
    }
    // Clears the path left over when the brush could not be applied and there is no pen.
    cairo_new_path(m_cr);
}

// ---- text --------------------------------------------------------------------------------

PangoLayout* CKXGraphicsContextWin::MakeLayout(const wxString& text, bool regular) const
{
    // Returns null without a Cairo context or a font. Otherwise the caller owns the layout and
    // must release it with g_object_unref.
    if (!m_cr || m_font.IsNull())
        return nullptr;
    const CKXGraphicsFontData* font = m_font.GetFontData();
    // Passes the current transform to Pango. Without it, text would be measured and shaped for the
    // transform of an earlier call.
    pango_cairo_update_context(m_cr, m_pango);
    PangoLayout* layout = pango_layout_new(m_pango);
    pango_layout_set_font_description(layout, regular ? font->GetRegularDescription()
                                                      : font->GetDescription());
    const std::string utf8 = ToUtf8(text);
    // Pango copies the text, so utf8 may go out of scope while the layout lives on.
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    if (font->IsUnderlined()) {
        PangoAttrList* attrs = pango_attr_list_new();
        // A new attribute covers the whole text by default. The list takes ownership of it, and
        // the layout keeps its own reference to the list.
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

void CKXGraphicsContextWin::DrawText(const wxString& text, double x, double y)
{
    if (!m_cr || m_font.IsNull() || text.empty())
        return;
    PangoLayout* layout = MakeLayout(text);
    cairo_new_path(m_cr);
    // Pango places the top left corner of the layout at the current point.
    cairo_move_to(m_cr, x, y);
    kxSetSourceARGB(m_cr, m_font.GetFontData()->GetColour());
    pango_cairo_show_layout(m_cr, layout);
    cairo_new_path(m_cr);
    g_object_unref(layout);
}

void CKXGraphicsContextWin::GetTextExtent(const wxString& text, double* width, double* height,
                                          double* descent, double* externalLeading) const
{
    // Without a context or font the outputs are left as they were, so callers should initialise
    // them.
    if (!m_cr || m_font.IsNull())
        return;
    // Line metrics of the regular face, whatever the font's own weight and style.
    pango_cairo_update_context(m_cr, m_pango);
    const LineMetrics metrics = MeasureLineMetrics(m_pango, m_font.GetFontData()->GetRegularDescription());
    const double ascent = metrics.ascent;
    const double desc = metrics.descent;
    // With ascent 12, descent 3 and height 17 the leading is 2; with height 0 the line becomes 15
    // and the leading 0. This is the height of one line, even when the text holds several.
    double line = metrics.height;
    if (line <= 0)
        line = ascent + desc;
    if (height)
        *height = line;
    if (descent)
        *descent = desc;
    if (externalLeading)
        *externalLeading = line - ascent - desc;
    // Only the width needs a layout, so callers who pass null skip that cost.
    if (!width)
        return;
    if (text.empty()) {
        *width = 0;
        return;
    }
    PangoLayout* layout = MakeLayout(text);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    *width = double(logical.width) / PANGO_SCALE;
    g_object_unref(layout);
}

void CKXGraphicsContextWin::GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const
{
    widths.Empty();
    // One entry per character in every case; the early return below leaves them all at 0.
    widths.Add(0.0, text.length());
    if (!m_cr || m_font.IsNull() || text.empty())
        return;
    std::vector<size_t> offsets;
    ToUtf8(text, &offsets);
    PangoLayout* layout = MakeLayout(text);
    // Byte index -> character index, for the iterator's positions.
    std::vector<int> charAt(offsets.empty() ? 0 : offsets.back() + 8, -1);
    // For byte offsets 0, 1, 3 this sets entries 0, 1 and 3 to characters 0, 1 and 2. Entry 2,
    // inside a character, stays -1.
    for (size_t i = 0; i < offsets.size(); ++i)
        charAt[offsets[i]] = int(i);
    // A flag of its own is needed, because 0 is also a valid measured width.
    std::vector<bool> seen(text.length(), false);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        const int index = pango_layout_iter_get_index(iter);
        // Skips positions where no character starts, such as the end of the text. In a do-while,
        // continue still evaluates the condition, so the iterator moves on.
        if (index < 0 || size_t(index) >= charAt.size() || charAt[size_t(index)] < 0)
            continue;
        PangoRectangle r;
        pango_layout_iter_get_char_extents(iter, &r);
        // Takes the right edge even if the width is negative: x = 10240 and width = -2048 give 10.
        const double right = double(std::max(r.x, r.x + r.width)) / PANGO_SCALE;
        // The iterator goes in visual order, which differs from text order in right-to-left runs,
        // so the byte index and not a counter selects the entry.
        const size_t ci = size_t(charAt[size_t(index)]);
        widths[ci] = right;
        seen[ci] = true;
    } while (pango_layout_iter_next_char(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    // Characters the iterator does not stop at (line breaks) end where the text before them
    // ends.
    for (size_t i = 0; i < widths.size(); ++i)
        if (!seen[i])
            widths[i] = i ? widths[i - 1] : 0;
}

// ---- bitmaps -----------------------------------------------------------------------------

void CKXGraphicsContextWin::DrawBitmap(const CKXGraphicsBitmap& bitmap,
                                       const wxRect2DDouble& source,
                                       const wxRect2DDouble& destination, int alpha)
{
    cairo_surface_t* surface = bitmap.GetSurface();
    // Rejecting an empty source rectangle also keeps the scale below from dividing by zero.
    if (!m_cr || !surface || source.m_width <= 0 || source.m_height <= 0 || alpha <= 0)
        return;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, destination.m_x, destination.m_y, destination.m_width,
                    destination.m_height);
    // The clip is what confines the paint: the padded pattern has no end and would otherwise cover
    // the whole surface.
    cairo_clip(m_cr);
    cairo_translate(m_cr, destination.m_x, destination.m_y);
    cairo_scale(m_cr, destination.m_width / source.m_width, destination.m_height / source.m_height);
    // Source (10, 0, 50, 50) drawn to (100, 0, 100, 100) gives scale 2: source x = 10 moves to 0
    // and lands on 100, x = 60 lands on 200.
    cairo_set_source_surface(m_cr, surface, -source.m_x, -source.m_y);
    // The pattern belongs to the context and is only borrowed, so it is not destroyed here.
    cairo_pattern_t* pattern = cairo_get_source(m_cr);
    cairo_pattern_set_filter(pattern, m_filter);
    // Edge pixels repeat outward, so scaled bitmaps keep hard edges instead of fading out.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    if (alpha >= 255)
        cairo_paint(m_cr);
    else
        cairo_paint_with_alpha(m_cr, alpha / 255.0);
    // Takes back the clip, the transform and the source together.
    cairo_restore(m_cr);
}

void CKXGraphicsContextWin::DrawBitmap(const CKXGraphicsBitmap& bitmap, double x, double y,
                                       int alpha)
{
    const double w = bitmap.GetWidth(), h = bitmap.GetHeight();
    DrawBitmap(bitmap, wxRect2DDouble(0, 0, w, h), wxRect2DDouble(x, y, w, h), alpha);
}

void CKXGraphicsContextWin::DrawBitmap(const CKXGraphicsBitmap& bitmap, double x, double y,
                                       double w, double h, int alpha)
{
    DrawBitmap(bitmap, wxRect2DDouble(0, 0, bitmap.GetWidth(), bitmap.GetHeight()),
               wxRect2DDouble(x, y, w, h), alpha);
}

void CKXGraphicsContextWin::DrawBitmap(const wxBitmap& bitmap, double x, double y, double w,
                                       double h)
{
    if (!bitmap.IsOk())
        return;
    // Converts the bitmap on every call and so needs the GUI thread. For repeated drawing, keep
    // the result of CreateBitmap.
    DrawBitmap(CKXGraphicsBitmap(bitmap), x, y, w, h, 255);
}

void CKXGraphicsContextWin::DrawIcon(const wxIcon& icon, double x, double y)
{
    if (!icon.IsOk())
        return;
    wxImage image = icon.ConvertToImage();
    // An icon whose alpha bytes are all 0 carries no alpha: its mask says what shows.
    if (image.HasAlpha()) {
        const unsigned char* alpha = image.GetAlpha();
        const size_t n = size_t(image.GetWidth()) * size_t(image.GetHeight());
        if (std::all_of(alpha, alpha + n, [](unsigned char a) { return a == 0; }))
            image.ClearAlpha();
    }
    DrawBitmap(CKXGraphicsBitmap(image), x, y, 255);
}

void CKXGraphicsContextWin::DrawIcon(cairo_surface_t* icon, double x, double y)
{
    if (!m_cr || !icon || cairo_surface_get_type(icon) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    // Needed before the pixels are read directly, so that drawing still pending on the icon is in
    // them.
    cairo_surface_flush(icon);
    const int w = cairo_image_surface_get_width(icon), h = cairo_image_surface_get_height(icon);
    const int stride = cairo_image_surface_get_stride(icon);
    unsigned char* data = cairo_image_surface_get_data(icon);
    if (!data || w <= 0 || h <= 0)
        return;
    // An ARGB icon whose alpha bytes are all 0 carries no alpha: draw its colours opaque.
    bool hasAlpha = cairo_image_surface_get_format(icon) != CAIRO_FORMAT_ARGB32;
    // Looks at the fourth byte of each pixel and stops at the first that is not 0. Formats other
    // than ARGB32 skip the scan, so the 4-byte step is only used where it fits.
    for (int row = 0; row < h && !hasAlpha; ++row)
        for (int col = 0; col < w && !hasAlpha; ++col)
            hasAlpha = data[std::ptrdiff_t(row) * stride + col * 4 + 3] != 0;
    // RGB24 ignores the fourth byte, which makes the same pixels opaque without a copy. That
    // surface borrows the icon's memory, so it must not outlive this call. The extra reference in
    // the other case lets one destroy serve both.
    cairo_surface_t* picture =
        hasAlpha ? cairo_surface_reference(icon)
                 : cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, w, h, stride);
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, w, h);
    cairo_set_source_surface(m_cr, picture, x, y);
    cairo_fill(m_cr);
    // Restoring also removes picture as the context's source, before the reference held here is
    // dropped.
    cairo_restore(m_cr);
    cairo_surface_destroy(picture);
}

// ---- quality -----------------------------------------------------------------------------

bool CKXGraphicsContextWin::IsAntialiased() const
{
    return m_cr && cairo_get_antialias(m_cr) != CAIRO_ANTIALIAS_NONE;
}

void CKXGraphicsContextWin::SetAntialias(bool on)
{
    // Affects paths, not glyphs, whose smoothing comes from the font options. It is part of the
    // state saved by PushState.
    if (m_cr)
        cairo_set_antialias(m_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CKXGraphicsContextWin::Flush()
{
    // Lets the pixels be read directly while the context is still in use; the destructor does the
    // same at the end.
    if (m_cr)
        cairo_surface_flush(cairo_get_target(m_cr));
}

// Reads the toolkit's settings, so it belongs on the GUI thread. Stock values stand in for an
// invalid font or colour.
void kxSystemStartFont(wxFont& font, wxColour& colour)
{
    font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!font.IsOk())
        font = *wxNORMAL_FONT;
    colour = wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT);
    if (!colour.IsOk())
        colour = *wxBLACK;
}
