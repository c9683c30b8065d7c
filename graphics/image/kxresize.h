// graphics/image: work on whole images: resizing filters, fitting, fading and blending, and
// the display queries that size them.
//
// Separable resampling of wxImage pixels with six interpolation filters.
// Thread-safe: no shared state; any thread may resize (thumbnails run on worker threads).
#pragma once

#include <wx/image.h>

#include <cstddef>
#include <vector>

// A resampling kernel: weight for a distance x in source samples, 0 outside [-width, width].
class CKXGenericFilter
{
public:
    explicit CKXGenericFilter(double width) : m_width(width) {}
    virtual ~CKXGenericFilter() = default;
    CKXGenericFilter(const CKXGenericFilter&) = delete;
    CKXGenericFilter& operator=(const CKXGenericFilter&) = delete;

    virtual double Filter(double x) const = 0;
    double GetWidth() const { return m_width; }

private:
    double m_width;
};

class CKXBoxFilter final : public CKXGenericFilter
{
public:
    CKXBoxFilter() : CKXGenericFilter(0.5) {}
    double Filter(double x) const override;
};

class CKXBilinearFilter final : public CKXGenericFilter
{
public:
    CKXBilinearFilter() : CKXGenericFilter(1.0) {}
    double Filter(double x) const override;
};

// Mitchell-Netravali family; the system uses B = C = 1/3 only.
class CKXBicubicFilter final : public CKXGenericFilter
{
public:
    explicit CKXBicubicFilter(double b = 1.0 / 3.0, double c = 1.0 / 3.0);
    double Filter(double x) const override;

private:
    double m_p0, m_p2, m_p3;
    double m_q0, m_q1, m_q2, m_q3;
};

class CKXCatmullRomFilter final : public CKXGenericFilter
{
public:
    CKXCatmullRomFilter() : CKXGenericFilter(2.0) {}
    double Filter(double x) const override;
};

class CKXBSplineFilter final : public CKXGenericFilter
{
public:
    CKXBSplineFilter() : CKXGenericFilter(2.0) {}
    double Filter(double x) const override;
};

class CKXLanczos3Filter final : public CKXGenericFilter
{
public:
    CKXLanczos3Filter() : CKXGenericFilter(3.0) {}
    double Filter(double x) const override;
};

// The contributions of source samples to each destination sample of one pass.
class CKXWeightsTable
{
public:
    CKXWeightsTable(const CKXGenericFilter& filter, int sourceLength, int destLength);

    int GetLineLength() const { return m_lineLength; }
    int GetWindowSize() const { return m_windowSize; }
    // Source samples [GetLeft(j), GetRight(j)] contribute to destination sample j.
    int GetLeft(int j) const { return m_entries[static_cast<size_t>(j)].left; }
    int GetRight(int j) const
    {
        const Entry& e = m_entries[static_cast<size_t>(j)];
        return e.left + e.count - 1;
    }
    const double* GetWeights(int j) const
    {
        return m_weights.data() + m_entries[static_cast<size_t>(j)].offset;
    }

private:
    struct Entry
    {
        int left;
        int count;
        size_t offset;
    };
    int m_lineLength = 0;
    int m_windowSize = 0;
    std::vector<Entry> m_entries;
    std::vector<double> m_weights;
};

// Buffers: RGB rows packed (width * 3 bytes), top row first; alpha planes width * height bytes.
// Alpha is resampled only when both alpha planes are given. Channels are not premultiplied.
class CKXResizeEngine
{
public:
    // The filter stays owned by the caller and must outlive the engine.
    explicit CKXResizeEngine(const CKXGenericFilter& filter) : m_filter(filter) {}
    virtual ~CKXResizeEngine() = default;
    CKXResizeEngine(const CKXResizeEngine&) = delete;
    CKXResizeEngine& operator=(const CKXResizeEngine&) = delete;

    // False when a working buffer could not be allocated; the destination is then undefined.
    bool Scale(const unsigned char* srcRgb, const unsigned char* srcAlpha, int srcWidth, int srcHeight,
               unsigned char* dstRgb, unsigned char* dstAlpha, int dstWidth, int dstHeight);

    // One pass each; the height (horizontal) or width (vertical) is the same on both sides.
    // False when working memory runs out.
    bool HorizontalFilter(const unsigned char* srcRgb, const unsigned char* srcAlpha, int srcWidth,
                          int srcHeight, unsigned char* dstRgb, unsigned char* dstAlpha, int dstWidth,
                          int dstHeight);
    bool VerticalFilter(const unsigned char* srcRgb, const unsigned char* srcAlpha, int srcWidth,
                        int srcHeight, unsigned char* dstRgb, unsigned char* dstAlpha, int dstWidth,
                        int dstHeight);

private:
    const CKXGenericFilter& m_filter;
};

// Filter index: 0 box, 1 bicubic (B = C = 1/3), 2 bilinear, 3 B-spline, 4 Catmull-Rom, 5 Lanczos3.
// Returns an invalid image for an invalid source, a size of 0 or less, an unknown filter or when
// memory runs out. The result has an alpha plane exactly when the source has one.
wxImage kxResizeImage(const wxImage& source, int width, int height, int filter);
