// The drawing back end over Cairo and Pango; callers only ever see CKXGraphicsContext.
// One thread at a time, like every context (contextbase.h).
#pragma once

#include "graphics/context/contextbase.h"

#include <vector>

#include <pango/pango.h>

class wxColour;
class wxFont;

// The font a new context starts with: the system's GUI font in its menu-text colour (the
// toolkit's normal font and black where the system has none). GUI thread only.
void kxSystemStartFont(wxFont& font, wxColour& colour);

class CKXGraphicsContextWin : public CKXGraphicsContext
{
public:
    // Draws into the bitmap (the handle is unshared first); not IsOk for an empty bitmap.
    explicit CKXGraphicsContextWin(CKXGraphicsBitmap& bitmap);
    // Draws with a cairo context owned by someone else (a device context); its state is
    // restored when this context goes.
    explicit CKXGraphicsContextWin(cairo_t* cr);
    ~CKXGraphicsContextWin() override;

    bool IsOk() const override { return m_cr != nullptr; }
    CKXGraphicsPath CreatePath() const override;
    CKXGraphicsPen CreatePen(const wxPen& pen) const override;
    CKXGraphicsBrush CreateBrush(const wxBrush& brush) const override;
    CKXGraphicsBrush CreateLinearGradientBrush(double x1, double y1, double x2, double y2,
                                               const wxColour& c1,
                                               const wxColour& c2) const override;
    CKXGraphicsBrush CreateRadialGradientBrush(double xo, double yo, double xc, double yc,
                                               double radius, const wxColour& originColour,
                                               const wxColour& circleColour) const override;
    CKXGraphicsFont CreateFont(const wxFont& font, const wxColour& colour) const override;
    CKXGraphicsBitmap CreateBitmap(const wxBitmap& bitmap) const override;
    CKXGraphicsMatrix CreateMatrix(double a, double b, double c, double d, double tx,
                                   double ty) const override;
    void PushState() override;
    void PopState() override;
    void Clip(double x, double y, double w, double h) override;
    void Clip(const wxRegion& region) override;
    void ResetClip() override;
    void* GetNativeContext() override { return m_cr; }
    bool SetCompositionMode(int mode) override;
    bool SetInterpolationQuality(int quality) override;
    void Translate(double dx, double dy) override;
    void Scale(double sx, double sy) override;
    void Rotate(double angle) override;
    void ConcatTransform(const CKXGraphicsMatrix& matrix) override;
    void SetTransform(const CKXGraphicsMatrix& matrix) override;
    CKXGraphicsMatrix GetTransform() const override;
    void StrokePath(const CKXGraphicsPath& path) override;
    void FillPath(const CKXGraphicsPath& path, KXFillRule rule) override;
    using CKXGraphicsContext::DrawText;
    void DrawText(const wxString& text, double x, double y) override;
    void GetTextExtent(const wxString& text, double* width, double* height, double* descent,
                       double* externalLeading) const override;
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override;
    void DrawBitmap(const CKXGraphicsBitmap& bitmap, const wxRect2DDouble& source,
                    const wxRect2DDouble& destination, int alpha) override;
    void DrawBitmap(const CKXGraphicsBitmap& bitmap, double x, double y, int alpha) override;
    void DrawBitmap(const CKXGraphicsBitmap& bitmap, double x, double y, double w, double h,
                    int alpha) override;
    void DrawBitmap(const wxBitmap& bitmap, double x, double y, double w, double h) override;
    void DrawIcon(const wxIcon& icon, double x, double y) override;
    void DrawIcon(cairo_surface_t* icon, double x, double y) override;
    using CKXGraphicsContext::StrokeLines;
    void StrokeLines(size_t n, const wxPoint2DDouble* points) override;
    void DrawLines(size_t n, const wxPoint2DDouble* points, KXFillRule rule) override;
    bool ShouldOffset() const override;
    bool IsAntialiased() const override;
    void SetAntialias(bool on) override;
    virtual void Flush();

private:
    void Init();
    // A layout of the text in the current font, or null without a font.
    PangoLayout* MakeLayout(const wxString& text, bool regular = false) const;

    // Translates by half a pixel around a drawing call when the pen wants crisp lines.
    class OffsetScope
    {
    public:
        explicit OffsetScope(CKXGraphicsContextWin& gc);
        ~OffsetScope();

    private:
        CKXGraphicsContextWin& m_gc;
        bool m_on;
    };

    cairo_t* m_cr = nullptr;
    PangoContext* m_pango = nullptr;
    int m_depth = 0; // PushState levels above the base state
    cairo_filter_t m_filter = CAIRO_FILTER_GOOD;
    std::vector<cairo_filter_t> m_filters; // m_filter of each pushed state
    cairo_matrix_t m_base{1, 0, 0, 1, 0, 0}; // transform the context started with
};
