/*
 * Implements the drawing values (pens, brushes, fonts, bitmaps, matrices, paths) as thin handles
 * on reference-counted data, and a context base class that builds its compound drawing calls from
 * a few primitives. Copying a handle shares its data. A method that changes a value calls
 * AllocExclusive first, which gives the handle data of its own, and only then fetches the data
 * pointer. A handle without data is a legal null value that the readers answer with zero, false,
 * an empty result or the identity. The context keeps the current pen, brush and font as such
 * handles, and its shape calls make a path and pass it to FillPath and StrokePath.
 */
#include "graphics/context/contextbase.h"

#include "graphics/context/graphicsdata_cairo.h"

#include <cmath>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "graphics/context/kxfreeimage.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKXGraphicsPen, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(CKXGraphicsBrush, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(CKXGraphicsFont, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(CKXGraphicsBitmap, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(CKXGraphicsMatrix, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(CKXGraphicsPath, wxObject);

// Built without data. The context sets the first three to mean no outline, no fill and no font.
const CKXGraphicsPen KXNullGraphicsPen;
const CKXGraphicsBrush KXNullGraphicsBrush;
const CKXGraphicsFont KXNullGraphicsFont;
const CKXGraphicsBitmap KXNullGraphicsBitmap;

// wxObject's AllocExclusive calls this when the data has more than one holder. The cast is
// unchecked, so whatever a handle stores in m_refData must derive from CKXGraphicsObjectRefData.
wxObjectRefData* CKXGraphicsObject::CloneRefData(const wxObjectRefData* data) const
{
    return static_cast<const CKXGraphicsObjectRefData*>(data)->Clone();
}

// ---- pen, brush, font --------------------------------------------------------------------

CKXGraphicsPen::CKXGraphicsPen(const wxPen& pen)
{
    // An invalid wxPen leaves this a null pen, so callers can test the result instead of the
    // input.
    if (pen.IsOk())
        m_refData = new CKXGraphicsPenData(pen);
}

CKXGraphicsPen::CKXGraphicsPen(std::uint32_t argb, int width, int styleFlags, int dashCount,
                               const signed char* dashes)
{
    m_refData = new CKXGraphicsPenData(argb, width, styleFlags, dashCount, dashes);
}

// Takes over the reference that a new wxObjectRefData starts with and does not add one. Passing
// data another handle already holds would release it once too often. The other constructors below
// that take a data pointer follow the same rule.
CKXGraphicsPen::CKXGraphicsPen(CKXGraphicsPenData* data)
{
    m_refData = data;
}

CKXGraphicsPenData* CKXGraphicsPen::GetPenData() const
{
    return static_cast<CKXGraphicsPenData*>(m_refData);
}

// A colour always yields data, even argb 0, so a fully transparent brush made here is not the same
// as a null brush.
CKXGraphicsBrush::CKXGraphicsBrush(std::uint32_t argb)
{
    m_refData = new CKXGraphicsBrushData(argb);
}

CKXGraphicsBrush::CKXGraphicsBrush(const wxBrush& brush)
{
    if (brush.IsOk())
        m_refData = new CKXGraphicsBrushData(brush);
}

CKXGraphicsBrush::CKXGraphicsBrush(const CKXGraphicsBitmap& bitmap)
{
    if (!bitmap.IsNull())
        m_refData = new CKXGraphicsBrushData(bitmap.GetBitmapData());
}

// The two gradient constructors are told apart by the number of doubles after the colours: four
// here, and five, ending in the radius, in the next one.
CKXGraphicsBrush::CKXGraphicsBrush(int count, const double* positions,
                                   const std::uint32_t* colours, double x1, double y1,
                                   double x2, double y2)
{
    m_refData = new CKXGraphicsBrushData(count, positions, colours, x1, y1, x2, y2);
}

CKXGraphicsBrush::CKXGraphicsBrush(int count, const double* positions,
                                   const std::uint32_t* colours, double xo, double yo,
                                   double xc, double yc, double radius)
{
    m_refData = new CKXGraphicsBrushData(count, positions, colours, xo, yo, xc, yc, radius);
}

CKXGraphicsBrush::CKXGraphicsBrush(CKXGraphicsBrushData* data)
{
    m_refData = data;
}

void CKXGraphicsBrush::SetTransform(const CKXGraphicsMatrix& matrix)
{
    // Brushes copied from this one keep their old transform, because the data is separated before
    // it is changed. The pointer has to be fetched after this call, which may replace the data.
    AllocExclusive();
    // A brush that still has no data is left alone. A matrix without data is handed on as a null
    // pointer, not as the identity.
    if (GetBrushData())
        GetBrushData()->SetTransform(matrix.GetMatrixData());
}

CKXGraphicsBrushData* CKXGraphicsBrush::GetBrushData() const
{
    return static_cast<CKXGraphicsBrushData*>(m_refData);
}

CKXGraphicsFont::CKXGraphicsFont(CKXGraphicsFontData* data)
{
    m_refData = data;
}

CKXGraphicsFontData* CKXGraphicsFont::GetFontData() const
{
    return static_cast<CKXGraphicsFontData*>(m_refData);
}

// ---- bitmap ------------------------------------------------------------------------------

CKXGraphicsBitmap::CKXGraphicsBitmap(int width, int height)
{
    // When no surface can be made the bitmap stays null, so success shows only in IsNull.
    if (cairo_surface_t* s = kxNewImageSurface(width, height))
        m_refData = new CKXGraphicsBitmapData(s);
}

CKXGraphicsBitmap::CKXGraphicsBitmap(const wxImage& image)
{
    if (image.IsOk())
        m_refData = CKXGraphicsBitmapData::FromImage(image);
}

CKXGraphicsBitmap::CKXGraphicsBitmap(const wxBitmap& bitmap)
{
    if (bitmap.IsOk())
        m_refData = CKXGraphicsBitmapData::FromImage(bitmap.ConvertToImage());
}

CKXGraphicsBitmap::CKXGraphicsBitmap(const fipImage& image)
{
    if (image.isValid())
        m_refData = CKXGraphicsBitmapData::FromFipImage(image);
}

CKXGraphicsBitmap::CKXGraphicsBitmap(const void* pixels, int width, int height)
{
    // The input holds width * height * 4 bytes in the surface's own pixel layout, with no padding
    // between rows. At width 3 the third row starts at byte 24.
    if (!pixels)
        return;
    cairo_surface_t* s = kxNewImageSurface(width, height);
    if (!s)
        return;
    auto* data = new CKXGraphicsBitmapData(s);
    const auto* in = static_cast<const unsigned char*>(pixels);
    // Rows are copied one by one because a surface row may be longer than width * 4 bytes. The
    // cast comes before the multiplication to keep the offset out of int: row 19999 of a 30000
    // pixel wide image starts at byte 2,399,880,000, above the int limit of 2,147,483,647.
    for (int y = 0; y < height; ++y)
        std::memcpy(data->Row(y), in + std::ptrdiff_t(y) * width * 4, size_t(width) * 4);
    // Cairo has to be told about pixels written behind its back before it uses the surface again,
    // so each method here that writes rows ends this way.
    data->MarkDirty();
    m_refData = data;
}

CKXGraphicsBitmap::CKXGraphicsBitmap(const wxColour& colour, int width, int height)
{
    if (!colour.IsOk())
        return;
    cairo_surface_t* s = kxNewImageSurface(width, height);
    if (!s)
        return;
    auto* data = new CKXGraphicsBitmapData(s);
    const unsigned char px[4] = {colour.Blue(), colour.Green(), colour.Red(), colour.Alpha()};
    for (int y = 0; y < height; ++y) {
        unsigned char* row = data->Row(y);
        for (int x = 0; x < width; ++x)
            std::memcpy(row + x * 4, px, 4);
    }
    data->MarkDirty();
    m_refData = data;
}

CKXGraphicsBitmap::CKXGraphicsBitmap(CKXGraphicsBitmapData* data)
{
    m_refData = data;
}

CKXGraphicsBitmapData* CKXGraphicsBitmap::GetBitmapData() const
{
    return static_cast<CKXGraphicsBitmapData*>(m_refData);
}

cairo_surface_t* CKXGraphicsBitmap::GetSurface() const
{
    // The flush completes drawing cairo may still hold back, so a caller that reads the surface's
    // memory sees the finished picture.
    cairo_surface_t* s = GetBitmapData() ? GetBitmapData()->GetSurface() : nullptr;
    if (s)
        cairo_surface_flush(s);
    return s;
}

int CKXGraphicsBitmap::GetWidth() const
{
    return GetBitmapData() ? GetBitmapData()->GetWidth() : 0;
}

int CKXGraphicsBitmap::GetHeight() const
{
    return GetBitmapData() ? GetBitmapData()->GetHeight() : 0;
}

wxImage CKXGraphicsBitmap::ConvertToImage(bool withoutAlpha) const
{
    return GetBitmapData() ? GetBitmapData()->ConvertToImage(withoutAlpha) : wxNullImage;
}

std::shared_ptr<fipImage> CKXGraphicsBitmap::ConvertToFipImage(bool withoutAlpha) const
{
    return GetBitmapData() ? GetBitmapData()->ConvertToFipImage(withoutAlpha) : nullptr;
}

// Hands the pixels over without a copy when this handle is their sole holder, and otherwise
// returns a converted copy. On every path the handle is null afterwards, including when the
// conversion fails.
std::shared_ptr<fipImage> CKXGraphicsBitmap::ReleaseAsFipImage(bool withoutAlpha)
{
    CKXGraphicsBitmapData* data = GetBitmapData();
    // With a second holder, the returned picture would share its memory with a bitmap still in
    // use, hence the copy.
    if (!data || !data->GetSurface() || data->GetRefCount() != 1) {
        std::shared_ptr<fipImage> copy = ConvertToFipImage(withoutAlpha);
        UnRef();
        return copy;
    }
    FIBITMAP* bitmap = data->PackAsFipBitmap(withoutAlpha);
    if (!bitmap) {
        UnRef();
        return nullptr;
    }
    auto image = std::make_unique<fipImage>();
    *image = bitmap;
    // The picture's pixels are the surface's: the deleter keeps the surface until the picture
    // is gone.
    std::shared_ptr<fipImage> picture(image.release(), [pixels = *this](fipImage* p) { delete p; });
    // This must follow the creation of the shared pointer: the deleter's captured handle then
    // already holds a reference, and the surface outlives this UnRef.
    UnRef();
    return picture;
}

// Returns the colour with its alpha divided out again, since the stored channels are multiplied by
// alpha. A null bitmap has width 0, so the range test rejects it before the row is read.
wxColour CKXGraphicsBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return wxNullColour;
    const unsigned char* px = GetBitmapData()->Row(y) + x * 4;
    const unsigned a = px[3];
    // Without alpha there is no colour to recover, and the division below would be by zero.
    if (!a)
        return wxColour(0, 0, 0, 0);
    // The stored red 64 with alpha 128 gives 64 * 255 / 128 = 127, rounded down. The limit of 255
    // catches a channel stored larger than its alpha, which would otherwise wrap in the cast.
    auto back = [a](unsigned c) { return static_cast<unsigned char>(std::min(255u, c * 255 / a)); };
    return wxColour(back(px[2]), back(px[1]), back(px[0]), static_cast<unsigned char>(a));
}

// Copies the bytes as stored, with colours still multiplied by alpha, into a buffer of at least
// width * height * 4 bytes. GetStraightRows and GetPixelsBGR give colours with alpha divided out.
void CKXGraphicsBitmap::GetPixels(void* buffer) const
{
    const int w = GetWidth(), h = GetHeight();
    if (!buffer || w <= 0)
        return;
    auto* out = static_cast<unsigned char*>(buffer);
    for (int y = 0; y < h; ++y)
        std::memcpy(out + std::ptrdiff_t(y) * w * 4, GetBitmapData()->Row(y), size_t(w) * 4);
}

void CKXGraphicsBitmap::GetStraightRows(int first, int count, unsigned char* rgb, unsigned char* alpha) const
{
    const int w = GetWidth();
    // The request is met in full or not at all: with 100 rows, first 90 and count 10 pass, while
    // count 11 writes nothing. Subtracting first, instead of adding it to count, cannot overflow.
    if (!rgb || w <= 0 || first < 0 || count <= 0 || count > GetHeight() - first)
        return;
    // Output rows are packed: width * 3 bytes each in rgb and width bytes in alpha, which may be
    // null when only the colours are wanted.
    for (int y = 0; y < count; ++y)
        kxStraightenRow(GetBitmapData()->Row(first + y), w, rgb + std::ptrdiff_t(y) * w * 3,
                        alpha ? alpha + std::ptrdiff_t(y) * w : nullptr);
}

void CKXGraphicsBitmap::GetPixelsBGR(void* buffer) const
{
    const int w = GetWidth(), h = GetHeight();
    if (!buffer || w <= 0)
        return;
    auto* out = static_cast<unsigned char*>(buffer);
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = GetBitmapData()->Row(y);
        for (int x = 0; x < w; ++x, in += 4, out += 3) {
            const unsigned a = in[3];
            // A fully transparent pixel leaves its three output bytes as the caller had them, so
            // the buffer's earlier content acts as the background there. The loop header still
            // moves both pointers on.
            if (!a)
                continue;
            for (int c = 0; c < 3; ++c)
                out[c] = kxUnpremultiply(in[c], a);
        }
    }
}

// The inverse of GetPixels: the buffer must match this bitmap's present size and pixel layout,
// because neither is passed or changed.
void CKXGraphicsBitmap::SetPixels(const void* buffer)
{
    if (!buffer || IsNull())
        return;
    AllocExclusive();
    const int w = GetWidth(), h = GetHeight();
    const auto* in = static_cast<const unsigned char*>(buffer);
    for (int y = 0; y < h; ++y)
        std::memcpy(GetBitmapData()->Row(y), in + std::ptrdiff_t(y) * w * 4, size_t(w) * 4);
    GetBitmapData()->MarkDirty();
}

void CKXGraphicsBitmap::Clear()
{
    if (IsNull())
        return;
    AllocExclusive();
    const int w = GetWidth(), h = GetHeight();
    // All-zero bytes are transparent black. Only width * 4 bytes of each row are cleared, not any
    // padding behind them.
    for (int y = 0; y < h; ++y)
        std::memset(GetBitmapData()->Row(y), 0, size_t(w) * 4);
    GetBitmapData()->MarkDirty();
}

void CKXGraphicsBitmap::CopyPixelsFrom(const CKXGraphicsBitmap& other)
{
    // A smaller source copies only the part both bitmaps cover.
    if (IsNull() || other.IsNull() || GetWidth() <= 0 || other.GetWidth() <= 0)
        return;
    const CKXGraphicsBitmap source = other; // keeps the pixels alive if other is this
    // If other is this bitmap or shares its data, source makes a second holder, so this call moves
    // the bitmap to a copy and the loop works on two separate buffers.
    AllocExclusive();
    // Both pictures are aligned at row 0, column 0 and nothing is scaled: an 80 x 60 source copied
    // into a 100 x 50 bitmap changes 80 x 50 pixels, and the rest stay as they were.
    const int w = std::min(GetWidth(), source.GetWidth());
    const int h = std::min(GetHeight(), source.GetHeight());
    for (int y = 0; y < h; ++y)
        std::memmove(GetBitmapData()->Row(y), source.GetBitmapData()->Row(y), size_t(w) * 4);
    GetBitmapData()->MarkDirty();
}

CKXGraphicsBitmap CKXGraphicsBitmap::CreateShadow(int radius, unsigned char red,
                                                  unsigned char green, unsigned char blue,
                                                  unsigned char alpha) const
{
    if (IsNull())
        return CKXGraphicsBitmap();
    return CKXGraphicsBitmap(GetBitmapData()->CreateShadow(radius, red, green, blue, alpha));
}

// Splits the colour from the top byte down as alpha, red, green, blue: 0x80FF0000 is red 255 with
// alpha 128. The casts drop the higher bits left by each shift.
CKXGraphicsBitmap CKXGraphicsBitmap::CreateShadow(int radius, std::uint32_t argb) const
{
    return CreateShadow(radius, static_cast<unsigned char>(argb >> 16),
                        static_cast<unsigned char>(argb >> 8), static_cast<unsigned char>(argb),
                        static_cast<unsigned char>(argb >> 24));
}

CKXGraphicsBitmap CKXGraphicsBitmap::Blur(int radiusX, int radiusY) const
{
    if (IsNull())
        return CKXGraphicsBitmap();
    return CKXGraphicsBitmap(GetBitmapData()->Blur(radiusX, radiusY));
}

// ---- matrix ------------------------------------------------------------------------------

CKXGraphicsMatrix::CKXGraphicsMatrix(CKXGraphicsMatrixData* data)
{
    m_refData = data;
}

// AllocExclusive calls this for a matrix without data. That is why the changing methods below can
// use GetMatrixData without a null check.
wxObjectRefData* CKXGraphicsMatrix::CreateRefData() const
{
    return new CKXGraphicsMatrixData;
}

CKXGraphicsMatrixData* CKXGraphicsMatrix::GetMatrixData() const
{
    return static_cast<CKXGraphicsMatrixData*>(m_refData);
}

namespace {

// One object per thread, so threads do not share it. It is given out by const reference and never
// put into a handle, so no reference count applies to it.
const CKXGraphicsMatrixData& IdentityData()
{
    static const cairo_matrix_t identity{1, 0, 0, 1, 0, 0};
    thread_local CKXGraphicsMatrixData data(identity);
    return data;
}

// The reading methods go through here, which makes a matrix without data behave as the identity
// without allocating anything.
const CKXGraphicsMatrixData& ReadData(const CKXGraphicsMatrix& m)
{
    return m.GetMatrixData() ? *m.GetMatrixData() : IdentityData();
}

} // namespace

void CKXGraphicsMatrix::Concat(const CKXGraphicsMatrix* other)
{
    if (!other)
        return;
    // The copy keeps the operand's values when other is this matrix: AllocExclusive then finds two
    // holders and separates them, so the product is not read from the matrix being overwritten.
    const CKXGraphicsMatrix keep = *other;
    AllocExclusive();
    GetMatrixData()->Concat(&ReadData(keep));
}

void CKXGraphicsMatrix::Set(double a, double b, double c, double d, double tx, double ty)
{
    AllocExclusive();
    GetMatrixData()->Set(a, b, c, d, tx, ty);
}

void CKXGraphicsMatrix::Get(double* a, double* b, double* c, double* d, double* tx,
                            double* ty) const
{
    ReadData(*this).Get(a, b, c, d, tx, ty);
}

void CKXGraphicsMatrix::Invert()
{
    AllocExclusive();
    GetMatrixData()->Invert();
}

bool CKXGraphicsMatrix::IsEqual(const CKXGraphicsMatrix* other) const
{
    // A null pointer equals nothing, but a matrix without data is compared as the identity.
    return other && ReadData(*this).IsEqual(&ReadData(*other));
}

bool CKXGraphicsMatrix::IsIdentity() const
{
    return ReadData(*this).IsIdentity();
}

void CKXGraphicsMatrix::Translate(double dx, double dy)
{
    AllocExclusive();
    GetMatrixData()->Translate(dx, dy);
}

void CKXGraphicsMatrix::Scale(double sx, double sy)
{
    AllocExclusive();
    GetMatrixData()->Scale(sx, sy);
}

void CKXGraphicsMatrix::Rotate(double angle)
{
    AllocExclusive();
    GetMatrixData()->Rotate(angle);
}

void CKXGraphicsMatrix::Shear(double shearX, double shearY)
{
    AllocExclusive();
    GetMatrixData()->Shear(shearX, shearY);
}

void CKXGraphicsMatrix::TransformPoint(double* x, double* y) const
{
    ReadData(*this).TransformPoint(x, y);
}

void CKXGraphicsMatrix::TransformDistance(double* dx, double* dy) const
{
    ReadData(*this).TransformDistance(dx, dy);
}

const cairo_matrix_t* CKXGraphicsMatrix::GetNativeMatrix() const
{
    // For a matrix without data this comes from the calling thread's identity, so do not keep the
    // pointer beyond that thread or a later change of this matrix.
    return ReadData(*this).GetNativeMatrix();
}

// ---- path --------------------------------------------------------------------------------

CKXGraphicsPath::CKXGraphicsPath(CKXGraphicsPathData* data)
{
    m_refData = data;
}

wxObjectRefData* CKXGraphicsPath::CreateRefData() const
{
    return new CKXGraphicsPathData;
}

CKXGraphicsPathData* CKXGraphicsPath::GetPathData() const
{
    return static_cast<CKXGraphicsPathData*>(m_refData);
}

// Like the other building methods, this creates the data on first use and separates a shared path
// first, so a copy taken earlier keeps its figures.
void CKXGraphicsPath::MoveToPoint(double x, double y)
{
    AllocExclusive();
    GetPathData()->MoveToPoint(x, y);
}

void CKXGraphicsPath::AddLineToPoint(double x, double y)
{
    AllocExclusive();
    GetPathData()->AddLineToPoint(x, y);
}

void CKXGraphicsPath::AddCurveToPoint(double cx1, double cy1, double cx2, double cy2, double x,
                                      double y)
{
    AllocExclusive();
    GetPathData()->AddCurveToPoint(cx1, cy1, cx2, cy2, x, y);
}

void CKXGraphicsPath::AddPath(const CKXGraphicsPath& other)
{
    // Adding a path without data returns before AllocExclusive, so a null path stays null.
    if (other.IsNull())
        return;
    // Lets a path be added to itself: the old figures stay in keep while this handle moves on to
    // its own copy.
    const CKXGraphicsPath keep = other;
    AllocExclusive();
    GetPathData()->AddPath(keep.GetPathData());
}

void CKXGraphicsPath::CloseSubpath()
{
    AllocExclusive();
    GetPathData()->CloseSubpath();
}

void CKXGraphicsPath::GetCurrentPoint(double* x, double* y) const
{
    if (GetPathData()) {
        GetPathData()->GetCurrentPoint(x, y);
        return;
    }
    // Either pointer may be null here, for a caller that wants one coordinate.
    if (x)
        *x = 0;
    if (y)
        *y = 0;
}

wxPoint2DDouble CKXGraphicsPath::GetCurrentPoint() const
{
    double x = 0, y = 0;
    GetCurrentPoint(&x, &y);
    return wxPoint2DDouble(x, y);
}

void CKXGraphicsPath::AddArc(double x, double y, double r, double startAngle, double endAngle,
                             bool clockwise)
{
    AllocExclusive();
    GetPathData()->AddArc(x, y, r, startAngle, endAngle, clockwise);
}

void CKXGraphicsPath::AddQuadCurveToPoint(double cx, double cy, double x, double y)
{
    AllocExclusive();
    GetPathData()->AddQuadCurveToPoint(cx, cy, x, y);
}

void CKXGraphicsPath::AddRectangle(double x, double y, double w, double h)
{
    AllocExclusive();
    GetPathData()->AddRectangle(x, y, w, h);
}

void CKXGraphicsPath::AddCircle(double x, double y, double r)
{
    AllocExclusive();
    GetPathData()->AddCircle(x, y, r);
}

void CKXGraphicsPath::AddArcToPoint(double x1, double y1, double x2, double y2, double r)
{
    AllocExclusive();
    GetPathData()->AddArcToPoint(x1, y1, x2, y2, r);
}

void CKXGraphicsPath::AddEllipse(double x, double y, double w, double h)
{
    AllocExclusive();
    GetPathData()->AddEllipse(x, y, w, h);
}

void CKXGraphicsPath::AddRoundedRectangle(double x, double y, double w, double h, double radius)
{
    AllocExclusive();
    GetPathData()->AddRoundedRectangle(x, y, w, h, radius);
}

void* CKXGraphicsPath::GetNativePath() const
{
    return GetPathData() ? GetPathData()->GetNativePath() : nullptr;
}

// Does nothing, so leaving the call out changes nothing. It is the counterpart of GetNativePath,
// as in wxGraphicsPath.
void CKXGraphicsPath::UnGetNativePath(void*) const {}

void CKXGraphicsPath::Transform(const CKXGraphicsMatrix& matrix)
{
    AllocExclusive();
    GetPathData()->Transform(matrix.GetMatrixData());
}

void CKXGraphicsPath::GetBox(double* x, double* y, double* w, double* h) const
{
    if (GetPathData()) {
        GetPathData()->GetBox(x, y, w, h);
        return;
    }
    for (double* p : {x, y, w, h})
        if (p)
            *p = 0;
}

wxRect2DDouble CKXGraphicsPath::GetBoxRect() const
{
    // These start unset and rely on GetBox writing all four, as its branch for a path without data
    // does.
    double x, y, w, h;
    GetBox(&x, &y, &w, &h);
    return wxRect2DDouble(x, y, w, h);
}

wxRect2DDouble CKXGraphicsPath::GetBounds(const CKXGraphicsPen& pen,
                                          const CKXGraphicsMatrix& matrix) const
{
    if (!GetPathData())
        return wxRect2DDouble(0, 0, 0, 0);
    // A null pen or matrix is passed on as a null pointer.
    return GetPathData()->GetBounds(pen.GetPenData(), matrix.GetMatrixData());
}

bool CKXGraphicsPath::Contains(double x, double y, KXFillRule rule) const
{
    // The rule stays on the shared data: it is state of the path, not a change of its figures.
    return GetPathData() && GetPathData()->Contains(x, y, rule);
}

bool CKXGraphicsPath::IsOutlineVisible(double x, double y, const CKXGraphicsPen& pen) const
{
    return GetPathData() && GetPathData()->IsOutlineVisible(x, y, pen.GetPenData());
}

// ---- context base ------------------------------------------------------------------------

CKXGraphicsContext::~CKXGraphicsContext() = default;

// The base class supports no composition modes, and false tells the caller that nothing was
// changed. SetInterpolationQuality answers in the same way.
bool CKXGraphicsContext::SetCompositionMode(int)
{
    return false;
}

bool CKXGraphicsContext::SetInterpolationQuality(int)
{
    return false;
}

void CKXGraphicsContext::SetPen(const CKXGraphicsPen& pen)
{
    m_pen = pen;
}

void CKXGraphicsContext::SetBrush(const CKXGraphicsBrush& brush)
{
    m_brush = brush;
}

void CKXGraphicsContext::SetFont(const CKXGraphicsFont& font)
{
    m_font = font;
}

void CKXGraphicsContext::SetPenFromWx(const wxPen& pen)
{
    // An invalid pen counts as a transparent one: both switch the outline off, so CreatePen sees
    // only pens that draw. SetBrushFromWx does the same for fills.
    if (!pen.IsOk() || pen.GetStyle() == wxPENSTYLE_TRANSPARENT)
        SetPen(KXNullGraphicsPen);
    else
        SetPen(CreatePen(pen));
}

void CKXGraphicsContext::SetBrushFromWx(const wxBrush& brush)
{
    if (!brush.IsOk() || brush.GetStyle() == wxBRUSHSTYLE_TRANSPARENT)
        SetBrush(KXNullGraphicsBrush);
    else
        SetBrush(CreateBrush(brush));
}

void CKXGraphicsContext::SetFontFromWx(const wxFont& font, const wxColour& colour)
{
    if (!font.IsOk())
        SetFont(KXNullGraphicsFont);
    else
        SetFont(CreateFont(font, colour));
}

void CKXGraphicsContext::DrawPath(const CKXGraphicsPath& path, KXFillRule rule)
{
    // The fill comes first because the outline straddles the edge: of a pen 4 wide, 2 lie inside
    // the shape and would be painted over by a later fill.
    FillPath(path, rule);
    StrokePath(path);
}

void CKXGraphicsContext::DrawText(const wxString& text, double x, double y, double angle)
{
    // Moves the origin to the text's corner and turns the axes there, so the text can be drawn at
    // 0, 0. The last two calls undo this in reverse order, since no state is saved; swapping them
    // would leave the context shifted.
    Translate(x, y);
    Rotate(-angle);
    DrawText(text, 0, 0);
    Rotate(angle);
    Translate(-x, -y);
}

void CKXGraphicsContext::DrawText(const wxString& text, double x, double y,
                                  const CKXGraphicsBrush& background)
{
    // These copies hold references, so the caller's brush and pen survive the replacements below
    // and can be put back at the end.
    const CKXGraphicsBrush brush = m_brush;
    const CKXGraphicsPen pen = m_pen;
    double w = 0, h = 0;
    GetTextExtent(text, &w, &h);
    SetBrush(background);
    // DrawRectangle also strokes, so without the null pen the background would get an outline.
    SetPen(KXNullGraphicsPen);
    DrawRectangle(x, y, w, h);
    DrawText(text, x, y);
    SetBrush(brush);
    SetPen(pen);
}

void CKXGraphicsContext::DrawText(const wxString& text, double x, double y, double angle,
                                  const CKXGraphicsBrush& background)
{
    const CKXGraphicsBrush brush = m_brush;
    const CKXGraphicsPen pen = m_pen;
    double w = 0, h = 0;
    GetTextExtent(text, &w, &h);
    SetBrush(background);
    SetPen(KXNullGraphicsPen);
    // The angle is in radians, and a positive one turns the text upwards. With a quarter turn at
    // 10, 200 and a text 100 x 20, the corners are (10, 200), (30, 200), (30, 100) and (10, 100).
    // The sign matches the Rotate(-angle) of the overload that then draws the text.
    const double s = std::sin(angle), c = std::cos(angle);
    CKXGraphicsPath path = CreatePath();
    path.MoveToPoint(x, y);
    path.AddLineToPoint(std::trunc(x + s * h), std::trunc(y + c * h));
    path.AddLineToPoint(std::trunc(x + s * h + c * w), std::trunc(y + c * h - s * w));
    path.AddLineToPoint(std::trunc(x + c * w), std::trunc(y - s * w));
    FillPath(path, KXFillRule::Alternate);
    DrawText(text, x, y, angle);
    SetBrush(brush);
    SetPen(pen);
}

void CKXGraphicsContext::StrokeLine(double x1, double y1, double x2, double y2)
{
    CKXGraphicsPath path = CreatePath();
    path.MoveToPoint(x1, y1);
    path.AddLineToPoint(x2, y2);
    StrokePath(path);
}

void CKXGraphicsContext::StrokeLines(size_t n, const wxPoint2DDouble* beginPoints,
                                     const wxPoint2DDouble* endPoints)
{
    CKXGraphicsPath path = CreatePath();
    // Each pair is a figure of its own, so separate lines get end caps and no joins, yet one
    // stroke call draws them all. With n 0 the arrays are not read.
    for (size_t i = 0; i < n; ++i) {
        path.MoveToPoint(beginPoints[i]);
        path.AddLineToPoint(endPoints[i]);
    }
    StrokePath(path);
}

void CKXGraphicsContext::StrokeLines(size_t n, const wxPoint2DDouble* points)
{
    if (n < 1 || !points)
        return;
    CKXGraphicsPath path = CreatePath();
    path.MoveToPoint(points[0]);
    for (size_t i = 1; i < n; ++i)
        path.AddLineToPoint(points[i]);
    StrokePath(path);
}

void CKXGraphicsContext::DrawLines(size_t n, const wxPoint2DDouble* points, KXFillRule rule)
{
    if (n < 1 || !points)
        return;
    CKXGraphicsPath path = CreatePath();
    path.MoveToPoint(points[0]);
    for (size_t i = 1; i < n; ++i)
        path.AddLineToPoint(points[i]);
    DrawPath(path, rule);
}

void CKXGraphicsContext::DrawPoint(int x, int y, const wxPen& pen)
{
    if (!pen.IsOk())
        return;
    const bool transparent = pen.GetStyle() == wxPENSTYLE_TRANSPARENT;
    SetBrushFromWx(wxBrush(pen.GetColour(), transparent ? wxBRUSHSTYLE_TRANSPARENT
                                                        : wxBRUSHSTYLE_SOLID));
    const double w = pen.GetWidth();
    CKXGraphicsPath path = CreatePath();
    // A point is drawn as the cap the pen would leave there. At 10, 10 with width 6, a round cap
    // is a circle of radius 3 and a projecting one a square from 7, 7 to 13, 13. Another cap has
    // no extent at a single point, so nothing is drawn.
    if (pen.GetCap() == wxCAP_ROUND)
        path.AddCircle(x, y, w / 2);
    else if (pen.GetCap() == wxCAP_PROJECTING)
        path.AddRectangle(x - w / 2, y - w / 2, w, w);
    else
        return;
    FillPath(path, KXFillRule::Alternate);
}

// Draws a smooth curve that uses the inner points as control points and passes through the
// midpoints between neighbours. For (0, 0), (10, 10), (20, 0) it is a line to (5, 5), a curve bent
// towards (10, 10) ending at (15, 5), and a line to (20, 0). With two points the loop is skipped
// and a straight line remains.
void CKXGraphicsContext::DrawSpline(size_t n, const wxPoint2DDouble* points)
{
    if (n < 2 || !points)
        return;
    CKXGraphicsPath path = CreatePath();
    const wxPoint2DDouble& p0 = points[0];
    const wxPoint2DDouble& p1 = points[1];
    path.MoveToPoint(p0);
    path.AddLineToPoint((p0.m_x + p1.m_x) / 2, (p0.m_y + p1.m_y) / 2);
    for (size_t k = 2; k < n; ++k) {
        const wxPoint2DDouble& c = points[k - 1];
        const wxPoint2DDouble& p = points[k];
        path.AddQuadCurveToPoint(c.m_x, c.m_y, std::trunc((c.m_x + p.m_x) / 2),
                                 std::trunc((c.m_y + p.m_y) / 2));
    }
    path.AddLineToPoint(points[n - 1]);
    StrokePath(path);
}

void CKXGraphicsContext::DrawPolygon(size_t n, const wxPoint* points, int xoffset, int yoffset,
                                     KXFillRule rule)
{
    if (n < 1 || !points)
        return;
    std::vector<wxPoint2DDouble> pts;
    pts.reserve(n + 1);
    for (size_t i = 0; i < n; ++i)
        pts.emplace_back(double(points[i].x + xoffset), double(points[i].y + yoffset));
    // Repeats the first point unless the caller already closed the polygon, so the stroke includes
    // the last edge. A triangle of three points becomes four, which the reserve above allows for.
    if (points[n - 1] != points[0])
        pts.push_back(pts.front());
    DrawLines(pts.size(), pts.data(), rule);
}

void CKXGraphicsContext::DrawRectangle(const wxRect& rect)
{
    DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

// The rectangle, ellipse and rounded rectangle calls fill with the current brush and outline with
// the current pen, through DrawPath.
void CKXGraphicsContext::DrawRectangle(double x, double y, double w, double h)
{
    CKXGraphicsPath path = CreatePath();
    path.AddRectangle(x, y, w, h);
    DrawPath(path, KXFillRule::Alternate);
}

void CKXGraphicsContext::DrawEllipse(double x, double y, double w, double h)
{
    CKXGraphicsPath path = CreatePath();
    path.AddEllipse(x, y, w, h);
    DrawPath(path, KXFillRule::Alternate);
}

void CKXGraphicsContext::DrawRoundedRectangle(double x, double y, double w, double h,
                                              double radius)
{
    CKXGraphicsPath path = CreatePath();
    path.AddRoundedRectangle(x, y, w, h, radius);
    DrawPath(path, KXFillRule::Alternate);
}

bool CKXGraphicsContext::ShouldOffset() const
{
    return false;
}

bool CKXGraphicsContext::IsAntialiased() const
{
    return true;
}

// Ignores the request, in line with IsAntialiased, which always answers true in this class.
void CKXGraphicsContext::SetAntialias(bool) {}

// The returned handle shares its pixels with the context's bitmap until one of the bitmap's
// changing methods, such as Clear, separates them.
CKXGraphicsBitmap CKXGraphicsContext::GetBitmap() const
{
    return m_bitmap;
}
