// graphics/context: the drawing interface, its handles and the Cairo and Pango back end,
// bitmaps and DIBs, flood fill.
//
// The system's drawing interface: reference-counted graphics handles and the abstract
// graphics context that every renderer, scene item and exporter draws through.
//
// Threads: handles and contexts are not guarded. A handle (and the data it shares) is used
// by one thread at a time; a worker draws only with a bitmap context and handles of its own.
// Contexts made by CreateFromDC belong to the GUI thread.
#pragma once

#include <cstdint>
#include <memory>

#include <cairo.h>

#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>
#include <wx/image.h>
#include <wx/object.h>
#include <wx/string.h>

class wxPen;
class wxBrush;
class wxFont;
class wxBitmap;
class wxIcon;
class wxDC;
class wxRegion;
class fipImage;

// Which points a fill covers. Stored files and old callers use integers: 1 is alternate and
// every other value winding (kxFillRuleFromInt).
enum class KXFillRule : int
{
    Alternate = 1, // odd-even
    Winding = 2,   // nonzero
};

inline KXFillRule kxFillRuleFromInt(int rule)
{
    return rule == 1 ? KXFillRule::Alternate : KXFillRule::Winding;
}

class CKXGraphicsPenData;
class CKXGraphicsBrushData;
class CKXGraphicsFontData;
class CKXGraphicsBitmapData;
class CKXGraphicsMatrixData;
class CKXGraphicsPathData;

// Shared data of a handle. The count starts at 1; the last handle deletes the data.
class CKXGraphicsObjectRefData : public wxRefCounter
{
public:
    CKXGraphicsObjectRefData() = default;
    ~CKXGraphicsObjectRefData() override = default;
    // A copy for copy-on-write; the base answers a bare record.
    virtual CKXGraphicsObjectRefData* Clone() const;
};

class CKXGraphicsObject : public wxObject
{
public:
    bool IsNull() const { return m_refData == nullptr; }
    // Creates the data of an empty matrix or path, or unshares shared data, before a change.
    using wxObject::AllocExclusive;

protected:
    wxObjectRefData* CreateRefData() const override { return nullptr; }
    wxObjectRefData* CloneRefData(const wxObjectRefData* data) const override;
};

class CKXGraphicsMatrix;
class CKXGraphicsBitmap;

// Pen style flags of the plain-value constructor.
enum : int
{
    KXPEN_SOLID = 0x01,
    KXPEN_DOT = 0x02,
    KXPEN_DASH = 0x04,
    KXPEN_DASHDOT = 0x08,
    KXPEN_USERDASH = 0x10,
    KXPEN_CAP_SQUARE = 0x20,
    KXPEN_CAP_ROUND = 0x40,
    KXPEN_JOIN_ROUND = 0x100,
    KXPEN_JOIN_BEVEL = 0x200,
};

class CKXGraphicsPen : public CKXGraphicsObject
{
public:
    CKXGraphicsPen() = default;
    explicit CKXGraphicsPen(const wxPen& pen);
    // dashes: dash and gap lengths in multiples of the pen width.
    CKXGraphicsPen(std::uint32_t argb, int width, int styleFlags, int dashCount,
                   const signed char* dashes);
    explicit CKXGraphicsPen(CKXGraphicsPenData* data);

    CKXGraphicsPenData* GetPenData() const;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXGraphicsPen);
};

class CKXGraphicsBrush : public CKXGraphicsObject
{
public:
    CKXGraphicsBrush() = default;
    explicit CKXGraphicsBrush(std::uint32_t argb);
    explicit CKXGraphicsBrush(const wxBrush& brush);
    // Texture that tiles the bitmap from the origin of user space.
    explicit CKXGraphicsBrush(const CKXGraphicsBitmap& bitmap);
    // Linear gradient from (x1, y1) to (x2, y2); repeats beyond the end points.
    CKXGraphicsBrush(int count, const double* positions, const std::uint32_t* colours,
                     double x1, double y1, double x2, double y2);
    // Radial gradient over the circle (xc, yc, radius): position 0 on the circle, 1 at (xo, yo).
    CKXGraphicsBrush(int count, const double* positions, const std::uint32_t* colours,
                     double xo, double yo, double xc, double yc, double radius);
    explicit CKXGraphicsBrush(CKXGraphicsBrushData* data);

    // Texture and gradient brushes only; solid and hatched brushes ignore it.
    void SetTransform(const CKXGraphicsMatrix& matrix);

    CKXGraphicsBrushData* GetBrushData() const;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXGraphicsBrush);
};

// Made by CKXGraphicsContext::CreateFont.
class CKXGraphicsFont : public CKXGraphicsObject
{
public:
    CKXGraphicsFont() = default;
    explicit CKXGraphicsFont(CKXGraphicsFontData* data);

    CKXGraphicsFontData* GetFontData() const;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXGraphicsFont);
};

// 32-bit premultiplied pixels, bytes B G R A, top row first, rows packed.
class CKXGraphicsBitmap : public CKXGraphicsObject
{
public:
    CKXGraphicsBitmap() = default;
    CKXGraphicsBitmap(int width, int height);
    explicit CKXGraphicsBitmap(const wxImage& image);
    // Needs the GUI thread (wxBitmap).
    explicit CKXGraphicsBitmap(const wxBitmap& bitmap);
    explicit CKXGraphicsBitmap(const fipImage& image);
    CKXGraphicsBitmap(const void* premultipliedPixels, int width, int height);
    // Every pixel takes the colour's bytes unchanged (no premultiplication).
    CKXGraphicsBitmap(const wxColour& colour, int width, int height);
    explicit CKXGraphicsBitmap(CKXGraphicsBitmapData* data);

    int GetWidth() const;
    int GetHeight() const;

    wxImage ConvertToImage(bool withoutAlpha = false) const;
    std::shared_ptr<fipImage> ConvertToFipImage(bool withoutAlpha = false) const;
    // The same picture for a bitmap no longer drawn: its own pixels are rewritten in place
    // when no other handle shares them, so the two never stand side by side in memory. This
    // bitmap is null afterwards.
    std::shared_ptr<fipImage> ReleaseAsFipImage(bool withoutAlpha = false);
    wxColour GetPixel(int x, int y) const;
    void GetPixels(void* buffer) const;
    void GetPixelsBGR(void* buffer) const;
    // Rows first to first + count - 1 unpremultiplied as ConvertToImage unpremultiplies them:
    // packed R G B triples into rgb and, when alpha is not null, one alpha byte a pixel.
    void GetStraightRows(int first, int count, unsigned char* rgb, unsigned char* alpha) const;
    void SetPixels(const void* buffer);
    void Clear();
    void CopyPixelsFrom(const CKXGraphicsBitmap& other);

    CKXGraphicsBitmap CreateShadow(int radius, unsigned char red, unsigned char green,
                                   unsigned char blue, unsigned char alpha) const;
    CKXGraphicsBitmap CreateShadow(int radius, std::uint32_t argb) const;
    CKXGraphicsBitmap Blur(int radiusX, int radiusY) const;

    CKXGraphicsBitmapData* GetBitmapData() const;
    // The image surface, or null; flushed for reading.
    cairo_surface_t* GetSurface() const;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXGraphicsBitmap);
};

// Affine transform (a, b, c, d, tx, ty): (x, y) -> (a·x + c·y + tx, b·x + d·y + ty).
// Every change prepends: it applies to a point before what the matrix already holds.
class CKXGraphicsMatrix : public CKXGraphicsObject
{
public:
    CKXGraphicsMatrix() = default;
    explicit CKXGraphicsMatrix(CKXGraphicsMatrixData* data);

    void Concat(const CKXGraphicsMatrix* other);
    void Set(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0);
    void Get(double* a = nullptr, double* b = nullptr, double* c = nullptr, double* d = nullptr,
             double* tx = nullptr, double* ty = nullptr) const;
    void Invert();
    bool IsEqual(const CKXGraphicsMatrix* other) const;
    bool IsIdentity() const;
    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    // Degrees, positive clockwise on the y-down screen.
    void Rotate(double angle);
    void Shear(double shearX, double shearY);
    void TransformPoint(double* x, double* y) const;
    void TransformDistance(double* dx, double* dy) const;
    // The cairo matrix (identity for an empty handle).
    const cairo_matrix_t* GetNativeMatrix() const;

    CKXGraphicsMatrixData* GetMatrixData() const;

protected:
    wxObjectRefData* CreateRefData() const override;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXGraphicsMatrix);
};

class CKXGraphicsPath : public CKXGraphicsObject
{
public:
    CKXGraphicsPath() = default;
    explicit CKXGraphicsPath(CKXGraphicsPathData* data);

    void MoveToPoint(double x, double y);
    void MoveToPoint(const wxPoint2DDouble& p) { MoveToPoint(p.m_x, p.m_y); }
    void AddLineToPoint(double x, double y);
    void AddLineToPoint(const wxPoint2DDouble& p) { AddLineToPoint(p.m_x, p.m_y); }
    void AddCurveToPoint(double cx1, double cy1, double cx2, double cy2, double x, double y);
    void AddCurveToPoint(const wxPoint2DDouble& c1, const wxPoint2DDouble& c2,
                         const wxPoint2DDouble& e)
    {
        AddCurveToPoint(c1.m_x, c1.m_y, c2.m_x, c2.m_y, e.m_x, e.m_y);
    }
    void AddPath(const CKXGraphicsPath& other);
    void CloseSubpath();
    void GetCurrentPoint(double* x, double* y) const;
    wxPoint2DDouble GetCurrentPoint() const;
    // Radians, clockwise from the positive x axis.
    void AddArc(double x, double y, double r, double startAngle, double endAngle, bool clockwise);
    void AddArc(const wxPoint2DDouble& c, double r, double startAngle, double endAngle,
                bool clockwise)
    {
        AddArc(c.m_x, c.m_y, r, startAngle, endAngle, clockwise);
    }
    void AddQuadCurveToPoint(double cx, double cy, double x, double y);
    void AddRectangle(double x, double y, double w, double h);
    void AddCircle(double x, double y, double r);
    void AddArcToPoint(double x1, double y1, double x2, double y2, double r);
    void AddEllipse(double x, double y, double w, double h);
    void AddRoundedRectangle(double x, double y, double w, double h, double radius);
    void* GetNativePath() const;
    void UnGetNativePath(void* path) const;
    void Transform(const CKXGraphicsMatrix& matrix);
    void GetBox(double* x, double* y, double* w, double* h) const;
    wxRect2DDouble GetBoxRect() const;
    wxRect2DDouble GetBounds(const class CKXGraphicsPen& pen, const CKXGraphicsMatrix& matrix) const;
    // The rule is kept on the path.
    bool Contains(double x, double y, KXFillRule rule) const;
    bool Contains(const wxPoint2DDouble& p, KXFillRule rule) const
    {
        return Contains(p.m_x, p.m_y, rule);
    }
    bool IsOutlineVisible(double x, double y, const CKXGraphicsPen& pen) const;

    CKXGraphicsPathData* GetPathData() const;

protected:
    wxObjectRefData* CreateRefData() const override;

private:
    wxDECLARE_DYNAMIC_CLASS(CKXGraphicsPath);
};

extern const CKXGraphicsPen KXNullGraphicsPen;
extern const CKXGraphicsBrush KXNullGraphicsBrush;
extern const CKXGraphicsFont KXNullGraphicsFont;
extern const CKXGraphicsBitmap KXNullGraphicsBitmap;

// The drawing interface. Coordinates are doubles in user space (device pixels, origin top
// left, y down, until transformed); context angles are radians. An empty pen, brush or font
// means that nothing is stroked, filled or written.
class CKXGraphicsContext
{
public:
    virtual ~CKXGraphicsContext();
    CKXGraphicsContext(const CKXGraphicsContext&) = delete;
    CKXGraphicsContext& operator=(const CKXGraphicsContext&) = delete;

    // Draws into the bitmap's pixels: the caller's handle is unshared first and the context
    // shares its data. Any thread. An empty bitmap gives a context that is not IsOk.
    static CKXGraphicsContext* CreateFromBitmap(CKXGraphicsBitmap& bitmap);
    // Draws on the device context's cairo surface. GUI thread only; null when the device
    // context has no cairo context.
    static CKXGraphicsContext* CreateFromDC(const wxDC& dc);
    // Once per process, before the first context; later calls return true at once.
    static bool StartupKXGraphics();
    // Starts StartupKXGraphics's font work on a thread of its own: fontconfig reads its
    // configuration and caches for milliseconds the caller can spend on other things;
    // StartupKXGraphics then waits for it.
    static void BeginStartupKXGraphics();
    static void ShutdownKXGraphics();

    virtual bool IsOk() const = 0;
    virtual CKXGraphicsPath CreatePath() const = 0;
    virtual CKXGraphicsPen CreatePen(const wxPen& pen) const = 0;
    virtual CKXGraphicsBrush CreateBrush(const wxBrush& brush) const = 0;
    virtual CKXGraphicsBrush CreateLinearGradientBrush(double x1, double y1, double x2, double y2,
                                                       const wxColour& c1,
                                                       const wxColour& c2) const = 0;
    virtual CKXGraphicsBrush CreateRadialGradientBrush(double xo, double yo, double xc, double yc,
                                                       double radius, const wxColour& originColour,
                                                       const wxColour& circleColour) const = 0;
    virtual CKXGraphicsFont CreateFont(const wxFont& font, const wxColour& colour) const = 0;
    virtual CKXGraphicsBitmap CreateBitmap(const wxBitmap& bitmap) const = 0;
    virtual CKXGraphicsMatrix CreateMatrix(double a = 1, double b = 0, double c = 0, double d = 1,
                                           double tx = 0, double ty = 0) const = 0;
    // Saves transform, clip and quality settings; not the pen, brush or font.
    virtual void PushState() = 0;
    virtual void PopState() = 0;
    virtual void Clip(double x, double y, double w, double h) = 0;
    virtual void Clip(const wxRegion& region) = 0;
    virtual void ResetClip() = 0;
    virtual void* GetNativeContext() = 0;
    // 0 source over, 1 source copy (drawn pixels replace those below, alpha included).
    virtual bool SetCompositionMode(int mode);
    // 0 best, 1 bilinear, 2 nearest neighbour.
    virtual bool SetInterpolationQuality(int quality);
    virtual void Translate(double dx, double dy) = 0;
    virtual void Scale(double sx, double sy) = 0;
    // Radians, positive clockwise on screen.
    virtual void Rotate(double angle) = 0;
    virtual void ConcatTransform(const CKXGraphicsMatrix& matrix) = 0;
    virtual void SetTransform(const CKXGraphicsMatrix& matrix) = 0;
    virtual CKXGraphicsMatrix GetTransform() const = 0;
    virtual void SetPen(const CKXGraphicsPen& pen);
    virtual void SetBrush(const CKXGraphicsBrush& brush);
    virtual void SetFont(const CKXGraphicsFont& font);
    virtual void StrokePath(const CKXGraphicsPath& path) = 0;
    virtual void FillPath(const CKXGraphicsPath& path, KXFillRule rule) = 0;
    virtual void DrawPath(const CKXGraphicsPath& path, KXFillRule rule);
    virtual void DrawText(const wxString& text, double x, double y, double angle,
                          const CKXGraphicsBrush& background);
    virtual void DrawText(const wxString& text, double x, double y,
                          const CKXGraphicsBrush& background);
    virtual void DrawText(const wxString& text, double x, double y, double angle);
    // (x, y) is the top left of the text box.
    virtual void DrawText(const wxString& text, double x, double y) = 0;
    virtual void GetTextExtent(const wxString& text, double* width, double* height,
                               double* descent = nullptr,
                               double* externalLeading = nullptr) const = 0;
    // widths[i]: the width of the text up to and including character i.
    virtual void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const = 0;
    virtual void DrawBitmap(const CKXGraphicsBitmap& bitmap, const wxRect2DDouble& source,
                            const wxRect2DDouble& destination, int alpha = 255) = 0;
    virtual void DrawBitmap(const CKXGraphicsBitmap& bitmap, double x, double y,
                            int alpha = 255) = 0;
    virtual void DrawBitmap(const CKXGraphicsBitmap& bitmap, double x, double y, double w,
                            double h, int alpha = 255) = 0;
    virtual void DrawBitmap(const wxBitmap& bitmap, double x, double y, double w, double h) = 0;
    virtual void DrawIcon(const wxIcon& icon, double x, double y) = 0;
    // The native icon here is a cairo image surface; one whose alpha bytes are all 0 is drawn
    // opaque.
    virtual void DrawIcon(cairo_surface_t* icon, double x, double y) = 0;
    virtual void StrokeLine(double x1, double y1, double x2, double y2);
    virtual void StrokeLines(size_t n, const wxPoint2DDouble* beginPoints,
                             const wxPoint2DDouble* endPoints);
    virtual void StrokeLines(size_t n, const wxPoint2DDouble* points);
    virtual void DrawPoint(int x, int y, const wxPen& pen);
    virtual void DrawSpline(size_t n, const wxPoint2DDouble* points);
    virtual void DrawPolygon(size_t n, const wxPoint* points, int xoffset, int yoffset,
                             KXFillRule rule);
    virtual void DrawLines(size_t n, const wxPoint2DDouble* points, KXFillRule rule);
    virtual void DrawRectangle(const wxRect& rect);
    virtual void DrawRectangle(double x, double y, double w, double h);
    virtual void DrawEllipse(double x, double y, double w, double h);
    virtual void DrawRoundedRectangle(double x, double y, double w, double h, double radius);
    virtual bool ShouldOffset() const;
    virtual bool IsAntialiased() const;
    virtual void SetAntialias(bool on);
    virtual CKXGraphicsBitmap GetBitmap() const;

    void SetPenFromWx(const wxPen& pen);
    void SetBrushFromWx(const wxBrush& brush);
    void SetFontFromWx(const wxFont& font, const wxColour& colour);

    const CKXGraphicsPen& GetPen() const { return m_pen; }
    const CKXGraphicsBrush& GetBrush() const { return m_brush; }
    const CKXGraphicsFont& GetFont() const { return m_font; }

protected:
    CKXGraphicsContext() = default;

    CKXGraphicsPen m_pen;
    CKXGraphicsBrush m_brush;
    CKXGraphicsFont m_font;
    CKXGraphicsBitmap m_bitmap;
};

// Exact-colour flood fill of the connected area around start with fill (premultiplied by its
// alpha). False for an empty bitmap, a start outside it, or when the fill could not complete.
bool kxFloodFill(CKXGraphicsBitmap& bitmap, const wxPoint& start, const wxColour& fill);
