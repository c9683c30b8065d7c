// Shared data behind the graphics handles, realised with Cairo and Pango. The context reads
// the native objects out of these records to draw. Nothing here reports a failure: a record
// whose native object could not be made draws nothing.
#pragma once

#include "graphics/context/contextbase.h"

#include <vector>

#include <pango/pango.h>

struct FIBITMAP;

// Abstract path data with the geometry built from the primitives.
class CKXGraphicsPathDataBase : public CKXGraphicsObjectRefData
{
public:
    virtual void MoveToPoint(double x, double y) = 0;
    virtual void AddLineToPoint(double x, double y) = 0;
    virtual void AddCurveToPoint(double cx1, double cy1, double cx2, double cy2, double x,
                                 double y) = 0;
    virtual void AddPath(const CKXGraphicsPathDataBase* other) = 0;
    virtual void CloseSubpath() = 0;
    virtual void GetCurrentPoint(double* x, double* y) const = 0;
    virtual void AddArc(double x, double y, double r, double startAngle, double endAngle,
                        bool clockwise) = 0;
    virtual void AddQuadCurveToPoint(double cx, double cy, double x, double y);
    virtual void AddRectangle(double x, double y, double w, double h);
    virtual void AddCircle(double x, double y, double r);
    virtual void AddArcToPoint(double x1, double y1, double x2, double y2, double r);
    virtual void AddEllipse(double x, double y, double w, double h);
    virtual void AddRoundedRectangle(double x, double y, double w, double h, double r);
    virtual void* GetNativePath() const = 0;
    virtual void UnGetNativePath(void*) const {}
    virtual void Transform(const CKXGraphicsMatrixData* matrix) = 0;
    virtual void GetBox(double* x, double* y, double* w, double* h) const = 0;
    virtual bool Contains(double x, double y, KXFillRule rule) = 0;
};

// Path as a list of cairo path elements, figures kept as the drawing interface defines them:
// a line or arc after a closed figure starts a new figure instead of leaving the closed
// figure's start point.
class CKXGraphicsPathData : public CKXGraphicsPathDataBase
{
public:
    enum class Op : unsigned char { Move, Line, Curve, Close };
    struct Element
    {
        Op op;
        double pts[6]; // Move/Line use 2, Curve 6
    };

    CKXGraphicsPathData() = default;
    CKXGraphicsPathData(const CKXGraphicsPathData& other);
    CKXGraphicsObjectRefData* Clone() const override;

    void MoveToPoint(double x, double y) override;
    void AddLineToPoint(double x, double y) override;
    void AddCurveToPoint(double cx1, double cy1, double cx2, double cy2, double x,
                         double y) override;
    void AddPath(const CKXGraphicsPathDataBase* other) override;
    void CloseSubpath() override;
    void GetCurrentPoint(double* x, double* y) const override;
    void AddArc(double x, double y, double r, double startAngle, double endAngle,
                bool clockwise) override;
    void AddRectangle(double x, double y, double w, double h) override;
    void AddEllipse(double x, double y, double w, double h) override;
    void* GetNativePath() const override;
    void Transform(const CKXGraphicsMatrixData* matrix) override;
    void GetBox(double* x, double* y, double* w, double* h) const override;
    bool Contains(double x, double y, KXFillRule rule) override;

    bool IsOutlineVisible(double x, double y, const CKXGraphicsPenData* pen) const;
    wxRect2DDouble GetBounds(const CKXGraphicsPenData* pen,
                             const CKXGraphicsMatrixData* matrix) const;

    // Replaces the current path of cr with this one (user space of cr).
    void AppendTo(cairo_t* cr) const;
    KXFillRule GetFillRule() const { return m_rule; }
    void SetFillRule(KXFillRule rule) { m_rule = rule; }
    const std::vector<Element>& Elements() const { return m_elements; }

private:
    void EnsureFigure(double x, double y);
    void ArcSegments(double cx, double cy, double r, double start, double sweep);

    std::vector<Element> m_elements;
    double m_lastX = 0, m_lastY = 0;
    bool m_hasPoint = false;
    bool m_figureOpen = false;
    KXFillRule m_rule = KXFillRule::Alternate;
};

class CKXGraphicsMatrixDataBase : public CKXGraphicsObjectRefData
{
public:
    virtual void Concat(const CKXGraphicsMatrixDataBase* other) = 0;
    virtual void Set(double a, double b, double c, double d, double tx, double ty) = 0;
    virtual void Get(double* a, double* b, double* c, double* d, double* tx,
                     double* ty) const = 0;
    virtual void Invert() = 0;
    virtual bool IsEqual(const CKXGraphicsMatrixDataBase* other) const = 0;
    virtual bool IsIdentity() const = 0;
    virtual void Translate(double dx, double dy) = 0;
    virtual void Scale(double sx, double sy) = 0;
    virtual void Rotate(double degrees) = 0;
    virtual void Shear(double shearX, double shearY) = 0;
    virtual void TransformPoint(double* x, double* y) const = 0;
    virtual void TransformDistance(double* dx, double* dy) const = 0;
    virtual const cairo_matrix_t* GetNativeMatrix() const = 0;
};

class CKXGraphicsMatrixData : public CKXGraphicsMatrixDataBase
{
public:
    CKXGraphicsMatrixData();
    explicit CKXGraphicsMatrixData(const cairo_matrix_t& m) : m_matrix(m) {}
    CKXGraphicsObjectRefData* Clone() const override;

    void Concat(const CKXGraphicsMatrixDataBase* other) override;
    void Set(double a, double b, double c, double d, double tx, double ty) override;
    void Get(double* a, double* b, double* c, double* d, double* tx, double* ty) const override;
    void Invert() override;
    bool IsEqual(const CKXGraphicsMatrixDataBase* other) const override;
    bool IsIdentity() const override;
    void Translate(double dx, double dy) override;
    void Scale(double sx, double sy) override;
    void Rotate(double degrees) override;
    void Shear(double shearX, double shearY) override;
    void TransformPoint(double* x, double* y) const override;
    void TransformDistance(double* dx, double* dy) const override;
    const cairo_matrix_t* GetNativeMatrix() const override { return &m_matrix; }

private:
    cairo_matrix_t m_matrix;
};

// Owns one reference of a cairo pattern.
struct KXPatternRef
{
    KXPatternRef() = default;
    explicit KXPatternRef(cairo_pattern_t* p) : pattern(p) {}
    KXPatternRef(const KXPatternRef& o) : pattern(o.pattern ? cairo_pattern_reference(o.pattern) : nullptr) {}
    KXPatternRef& operator=(const KXPatternRef&) = delete;
    ~KXPatternRef()
    {
        if (pattern)
            cairo_pattern_destroy(pattern);
    }
    cairo_pattern_t* pattern = nullptr;
};

class CKXGraphicsPenData : public CKXGraphicsObjectRefData
{
public:
    explicit CKXGraphicsPenData(const wxPen& pen);
    CKXGraphicsPenData(std::uint32_t argb, int width, int styleFlags, int dashCount,
                       const signed char* dashes);

    // Pens never change, but a copy keeps AllocExclusive on a shared pen sound.
    CKXGraphicsObjectRefData* Clone() const override;

    virtual double GetWidth() const { return m_width; }
    // Sets source, width, caps, join and dashes on cr for a stroke.
    void Apply(cairo_t* cr) const;

    cairo_line_cap_t GetCap() const { return m_cap; }
    // Dash and gap lengths in multiples of the width; empty for a solid line.
    const std::vector<double>& GetDashes() const { return m_dashes; }

private:
    void SetDashes(std::vector<double> dashes);

    std::uint32_t m_argb = 0xFF000000;
    double m_width = 1;
    cairo_line_cap_t m_cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t m_join = CAIRO_LINE_JOIN_MITER;
    std::vector<double> m_dashes;
    KXPatternRef m_fill; // hatch or stipple pattern that fills the pen, or none
    bool m_fillIsHatch = false;
};

class CKXGraphicsBrushData : public CKXGraphicsObjectRefData
{
public:
    enum class Kind { None, Solid, Hatch, Texture, Linear, Radial };

    CKXGraphicsBrushData() = default;
    explicit CKXGraphicsBrushData(std::uint32_t argb);
    explicit CKXGraphicsBrushData(const wxBrush& brush);
    explicit CKXGraphicsBrushData(const CKXGraphicsBitmapData* bitmap);
    CKXGraphicsBrushData(double x1, double y1, double x2, double y2, std::uint32_t c1,
                         std::uint32_t c2);
    CKXGraphicsBrushData(double xo, double yo, double xc, double yc, double r,
                         std::uint32_t originColour, std::uint32_t circleColour);
    CKXGraphicsBrushData(int count, const double* positions, const std::uint32_t* colours,
                         double x1, double y1, double x2, double y2);
    CKXGraphicsBrushData(int count, const double* positions, const std::uint32_t* colours,
                         double xo, double yo, double xc, double yc, double r);
    // Deep copy, so that a shared brush can take its own transform.
    CKXGraphicsObjectRefData* Clone() const override;

    void SetTransform(const CKXGraphicsMatrixData* matrix);
    // Sets the brush as the source of cr; false when there is nothing to fill with.
    bool Apply(cairo_t* cr) const;
    Kind GetKind() const { return m_kind; }

    struct Stop
    {
        double position;
        std::uint32_t argb;
    };
    // Sorted, with end stops added as needed.
    static std::vector<Stop> NormalizeStops(int count, const double* positions,
                                            const std::uint32_t* colours);

private:
    void MakeRadial(double xo, double yo, double xc, double yc, double r,
                    const std::vector<Stop>& stops);

    Kind m_kind = Kind::None;
    KXPatternRef m_pattern;
    cairo_matrix_t m_transform{1, 0, 0, 1, 0, 0}; // brush space to user space
};

class CKXGraphicsBitmapData : public CKXGraphicsObjectRefData
{
public:
    // Takes over the surface (ARGB32 image surface, or null).
    explicit CKXGraphicsBitmapData(cairo_surface_t* surface) : m_surface(surface) {}
    ~CKXGraphicsBitmapData() override;
    CKXGraphicsObjectRefData* Clone() const override;

    static CKXGraphicsBitmapData* FromImage(const wxImage& image);
    static CKXGraphicsBitmapData* FromFipImage(const fipImage& image);

    cairo_surface_t* GetSurface() const { return m_surface; }
    int GetWidth() const;
    int GetHeight() const;
    // Row pointer after a flush; callers that write must call MarkDirty.
    unsigned char* Row(int y) const;
    void MarkDirty();

    wxImage ConvertToImage(bool withoutAlpha) const;
    std::shared_ptr<fipImage> ConvertToFipImage(bool withoutAlpha) const;
    // Rewrites the surface's own pixels as the picture's rows and wraps them, without a copy:
    // the surface is spoiled for drawing and must outlive the bitmap returned (null on failure).
    FIBITMAP* PackAsFipBitmap(bool withoutAlpha);
    CKXGraphicsBitmapData* CreateShadow(int radius, int red, int green, int blue,
                                        int alpha) const;
    CKXGraphicsBitmapData* Blur(int radiusX, int radiusY) const;

private:
    cairo_surface_t* m_surface = nullptr;
};

class CKXGraphicsFontData : public CKXGraphicsObjectRefData
{
public:
    CKXGraphicsFontData(const wxFont& font, const wxColour& colour);
    CKXGraphicsFontData(const wxString& face, double points, bool bold, bool italic,
                        bool underline, std::uint32_t argb);
    ~CKXGraphicsFontData() override;
    CKXGraphicsObjectRefData* Clone() const override;

    const PangoFontDescription* GetDescription() const { return m_desc; }
    // The same face, size and family without weight or style, for line metrics.
    const PangoFontDescription* GetRegularDescription() const { return m_regular; }
    bool IsUnderlined() const { return m_underline; }
    std::uint32_t GetColour() const { return m_argb; }

private:
    PangoFontDescription* m_desc = nullptr;
    PangoFontDescription* m_regular = nullptr;
    bool m_underline = false;
    std::uint32_t m_argb = 0xFF000000;
};

// A new ARGB32 image surface owned by the caller; null for an empty size or when cairo fails.
cairo_surface_t* kxNewImageSurface(int width, int height);
// Sets cairo's source to an ARGB colour.
void kxSetSourceARGB(cairo_t* cr, std::uint32_t argb);
std::uint32_t kxColourToARGB(const wxColour& colour);
// A premultiplied channel c of alpha a (not 0) back to its colour, truncated as every
// conversion of the bitmaps out of premultiplied pixels truncates it.
inline unsigned char kxUnpremultiply(unsigned c, unsigned a)
{
    return static_cast<unsigned char>(c * 255 / a < 255 ? c * 255 / a : 255);
}
// One row of w premultiplied B G R A pixels into packed R G B triples (kxUnpremultiply's
// colours, 0 where alpha is 0) and, when alpha is not null, one alpha byte a pixel.
void kxStraightenRow(const unsigned char* in, int w, unsigned char* rgb, unsigned char* alpha);
