/*
 * Resizes an image in two passes, one along rows and one along columns, so that the work per pixel
 * grows with the sum of the two window sizes and not their product. kxResizeImage checks the
 * request, makes the kernel and the destination, and calls CKXResizeEngine::Scale, which picks the
 * pass order and joins the passes through one intermediate image. Each pass builds a
 * CKXWeightsTable once, then splits its destination rows into bands that read the table and write
 * separate rows. Samples are rounded to bytes after each pass, not just at the end.
 */
#include "graphics/image/kxresize.h"

#include "graphics/image/kxbands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace {

// Below this many multiply-adds per thread, starting a thread costs more than it saves.
constexpr double kMinWorkPerThread = 1.5e6;
// Accumulators of the vertical pass are filled a block at a time so they stay in L1.
constexpr size_t kColumnBlock = 1024;

// Rounds to nearest, since the cast drops the fraction: 254.6 becomes 255. The clamp is needed
// because kernels with negative weights overshoot at sharp edges, giving sums below 0 or above
// 255.
unsigned char ToByte(double value)
{
    // Weights are normalised, so a sum stays within a few times 255 and converts safely.
    const int i = static_cast<int>(value + 0.5);
    return static_cast<unsigned char>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

double Sinc(double u)
{
    if (u == 0.0)
        return 1.0;
    const double a = std::numbers::pi * u;
    return std::sin(a) / a;
}

unsigned ThreadCount(double work, int rows)
{
    return kxbands::Count(work, rows, kMinWorkPerThread);
}

double TotalTaps(const CKXWeightsTable& table)
{
    double taps = 0;
    for (int j = 0; j < table.GetLineLength(); ++j)
        taps += table.GetRight(j) - table.GetLeft(j) + 1;
    return taps;
}

// One destination row of the vertical pass: dst[x] = sum over k of w[k] * src[k * stride + x].
void FilterColumns(const unsigned char* src, size_t stride, int count, const double* w,
                   unsigned char* dst, size_t length, double* acc)
{
    // length counts bytes, not pixels: all bytes of a row share the same weights, so RGB and alpha
    // rows go through the same code. acc must hold kColumnBlock values, and count must be at least
    // 1, which the weights table ensures.
    for (size_t x0 = 0; x0 < length; x0 += kColumnBlock) {
        const size_t m = std::min(kColumnBlock, length - x0);
        const unsigned char* s = src + x0;
        const double w0 = w[0];
        // The first source row assigns instead of adding, so acc needs no clearing between blocks.
        for (size_t x = 0; x < m; ++x)
            acc[x] = w0 * s[x];
        for (int k = 1; k < count; ++k) {
            s = src + static_cast<size_t>(k) * stride + x0;
            const double wk = w[k];
            for (size_t x = 0; x < m; ++x)
                acc[x] += wk * s[x];
        }
        unsigned char* d = dst + x0;
        for (size_t x = 0; x < m; ++x)
            d[x] = ToByte(acc[x]);
    }
}

std::unique_ptr<CKXGenericFilter> MakeFilter(int index)
{
    switch (index) {
    case 0: return std::make_unique<CKXBoxFilter>();
    case 1: return std::make_unique<CKXBicubicFilter>(1.0 / 3.0, 1.0 / 3.0);
    case 2: return std::make_unique<CKXBilinearFilter>();
    case 3: return std::make_unique<CKXBSplineFilter>();
    case 4: return std::make_unique<CKXCatmullRomFilter>();
    case 5: return std::make_unique<CKXLanczos3Filter>();
    default: return nullptr;
    }
}

} // namespace

double CKXBoxFilter::Filter(double x) const
{
    return std::fabs(x) <= 0.5 ? 1.0 : 0.0;
}

double CKXBilinearFilter::Filter(double x) const
{
    const double t = std::fabs(x);
    return t < 1.0 ? 1.0 - t : 0.0;
}

// Expands the B, C formula once into polynomials in t: p for t below 1, q for 1 to 2. The p side
// has no linear term, which makes the peak flat. With B = C = 1/3, p0 is 8/9, p2 is -2 and p3 is
// 7/6, and both polynomials give 1/18 at t = 1, so they join without a step.
CKXBicubicFilter::CKXBicubicFilter(double b, double c)
    : CKXGenericFilter(2.0),
      m_p0((6.0 - 2.0 * b) / 6.0),
      m_p2((-18.0 + 12.0 * b + 6.0 * c) / 6.0),
      m_p3((12.0 - 9.0 * b - 6.0 * c) / 6.0),
      m_q0((8.0 * b + 24.0 * c) / 6.0),
      m_q1((-12.0 * b - 48.0 * c) / 6.0),
      m_q2((6.0 * b + 30.0 * c) / 6.0),
      m_q3((-b - 6.0 * c) / 6.0)
{
}

double CKXBicubicFilter::Filter(double x) const
{
    const double t = std::fabs(x);
    if (t < 1.0)
        return m_p0 + t * t * (m_p2 + t * m_p3);
    if (t < 2.0)
        return m_q0 + t * (m_q1 + t * (m_q2 + t * m_q3));
    return 0.0;
}

// 1 at distance 0 and 0 at distance 1, so a destination sample that falls on a source sample keeps
// its value when enlarging. Between 1 and 2 it is negative (-0.0625 at 1.5), which sharpens edges.
double CKXCatmullRomFilter::Filter(double x) const
{
    const double t = std::fabs(x);
    if (t < 1.0)
        return (3.0 * t * t * t - 5.0 * t * t + 2.0) / 2.0;
    if (t < 2.0)
        return (-t * t * t + 5.0 * t * t - 8.0 * t + 4.0) / 2.0;
    return 0.0;
}

// Never negative, so it cannot overshoot, but it gives 4/6 at 0 and 1/6 at 1: neighbours mix in
// even at unchanged size, which softens the picture.
double CKXBSplineFilter::Filter(double x) const
{
    const double t = std::fabs(x);
    if (t < 1.0)
        return (3.0 * t * t * t - 6.0 * t * t + 4.0) / 6.0;
    if (t < 2.0) {
        const double u = 2.0 - t;
        return u * u * u / 6.0;
    }
    return 0.0;
}

// A sinc faded out by a wider sinc that reaches 0 at distance 3, where the kernel is cut.
double CKXLanczos3Filter::Filter(double x) const
{
    const double t = std::fabs(x);
    return t < 3.0 ? Sinc(t) * Sinc(t / 3.0) : 0.0;
}

CKXWeightsTable::CKXWeightsTable(const CKXGenericFilter& filter, int sourceLength, int destLength)
    : m_lineLength(destLength)
{
    const double scale = static_cast<double>(destLength) / static_cast<double>(sourceLength);
    double radius = filter.GetWidth();
    double factor = 1.0;
    // Shrinking stretches the kernel so that no source samples are skipped between windows: from
    // 100 to 25 samples, scale is 0.25, the bilinear radius grows from 1 to 4 and the window to 9.
    // Enlarging keeps the kernel at its own width in source samples.
    if (scale < 1.0) {
        radius /= scale;
        factor = scale;
    }
    // A window wider than the line never limits anything; clamp so extreme shrinks can't overflow.
    m_windowSize = static_cast<int>(std::min(2.0 * std::ceil(radius) + 1.0, static_cast<double>(INT_MAX)));
    const size_t stride = static_cast<size_t>(std::min(m_windowSize, sourceLength));

    m_entries.resize(static_cast<size_t>(destLength));
    m_weights.resize(static_cast<size_t>(destLength) * stride);
    for (int j = 0; j < destLength; ++j) {
        // Sample 0 of both lines coincides: from 4 to 2 samples the centres are 0 and 2.
        const double centre = j / scale;
        int left = static_cast<int>(std::max(0.0, std::floor(centre - radius)));
        int right = static_cast<int>(std::min(std::ceil(centre + radius), static_cast<double>(sourceLength - 1)));
        // floor and ceil can take in one sample too many for the window: centre 2.5 with radius 1
        // spans 1 to 4, four samples for a window of 3. Sample 1 is 1.5 away and weighs nothing,
        // so it is dropped.
        if (right - left + 1 > m_windowSize) {
            if (left < sourceLength)
                ++left;
            else
                --right;
        }
        size_t offset = static_cast<size_t>(j) * stride;
        double* w = m_weights.data() + offset;
        int count = right - left + 1;
        double sum = 0.0;
        for (int i = left; i <= right; ++i) {
            const double weight = factor * filter.Filter((centre - i) * factor);
            w[i - left] = weight;
            sum += weight;
        }
        // Dividing by the sum keeps flat areas at their brightness, also near the borders where
        // the window is cut off.
        if (sum > 0.0) {
            if (sum != 1.0)
                for (int k = 0; k < count; ++k)
                    w[k] /= sum;
        } else {
            // An enlarging box can miss every source sample near the far edge; a black, transparent
            // sample there would be wrong, so the nearest source sample stands in.
            left = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceLength - 1);
            // From 2 to 8 samples, j = 7 has centre 1.75; sample 1 is 0.75 away, outside the box,
            // and the rounded 2 is clamped to 1.
            count = 1;
            w[0] = 1.0;
        }
        // Zero weights at the ends add nothing to a sum; skipping them saves work in every pixel.
        while (count > 1 && w[0] == 0.0) {
            ++w;
            // offset moves along with left, because GetWeights must point at the weight of sample
            // left.
            ++offset;
            ++left;
            --count;
        }
        while (count > 1 && w[count - 1] == 0.0)
            --count;
        m_entries[static_cast<size_t>(j)] = Entry{left, count, offset};
    }
}

// Filters each row on its own. The table is shared and only read; each band has its own line
// buffer and writes its own rows, so the bands need no locking.
bool CKXResizeEngine::HorizontalFilter(const unsigned char* srcRgb, const unsigned char* srcAlpha,
                                       int srcWidth, int srcHeight, unsigned char* dstRgb,
                                       unsigned char* dstAlpha, int dstWidth, int dstHeight)
{
    const int rows = std::min(srcHeight, dstHeight);
    const bool alpha = srcAlpha && dstAlpha;
    try {
        const CKXWeightsTable table(m_filter, srcWidth, dstWidth);
        const double taps = TotalTaps(table);
        const unsigned bands = ThreadCount(taps * rows * 4.0, rows);
        // Where the taps read each source pixel several times, each source row is widened once
        // to four doubles a pixel (alpha or 0 last), so the inner loop converts nothing and its
        // four sums go into two vector registers. A strong shrink reads each pixel about once:
        // widening would then cost as much as the filtering, so the bytes are read as they are.
        const bool widen = taps > 2.0 * srcWidth;
        // Enlarging 100 samples to 400 with a four-tap kernel gives about 1600 reads, over 200, so
        // rows are widened. Shrinking 400 to 100 with the box gives at most 500, under 800, so
        // they are not.
        std::vector<std::vector<double>> lines(widen ? bands : 0,
                                               std::vector<double>(static_cast<size_t>(srcWidth) * 4));
        kxbands::ForEachBand(rows, bands, [&](int y0, int y1, unsigned band) {
            double* line = widen ? lines[band].data() : nullptr;
            for (int y = y0; y < y1; ++y) {
                const unsigned char* s = srcRgb + static_cast<size_t>(y) * srcWidth * 3;
                const unsigned char* sa = alpha ? srcAlpha + static_cast<size_t>(y) * srcWidth : nullptr;
                if (widen)
                    for (int x = 0; x < srcWidth; ++x) {
                        line[4 * x] = s[3 * x];
                        line[4 * x + 1] = s[3 * x + 1];
                        line[4 * x + 2] = s[3 * x + 2];
                        line[4 * x + 3] = sa ? sa[x] : 0.0;
                    }
                unsigned char* d = dstRgb + static_cast<size_t>(y) * dstWidth * 3;
                unsigned char* da = alpha ? dstAlpha + static_cast<size_t>(y) * dstWidth : nullptr;
                for (int j = 0; j < dstWidth; ++j) {
                    const double* w = table.GetWeights(j);
                    const size_t left = static_cast<size_t>(table.GetLeft(j));
                    const int count = table.GetRight(j) - table.GetLeft(j) + 1;
                    double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
                    if (widen) {
                        const double* p = line + 4 * left;
                        for (int k = 0; k < count; ++k, p += 4) {
                            a0 += w[k] * p[0];
                            a1 += w[k] * p[1];
                            a2 += w[k] * p[2];
                            a3 += w[k] * p[3];
                        }
                    } else {
                        const unsigned char* p = s + 3 * left;
                        for (int k = 0; k < count; ++k, p += 3) {
                            a0 += w[k] * p[0];
                            a1 += w[k] * p[1];
                            a2 += w[k] * p[2];
                        }
                        if (sa)
                            for (int k = 0; k < count; ++k)
                                a3 += w[k] * sa[left + static_cast<size_t>(k)];
                    }
                    d[3 * j] = ToByte(a0);
                    d[3 * j + 1] = ToByte(a1);
                    d[3 * j + 2] = ToByte(a2);
                    if (da)
                        da[j] = ToByte(a3);
                }
            }
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CKXResizeEngine::VerticalFilter(const unsigned char* srcRgb, const unsigned char* srcAlpha,
                                     int srcWidth, int srcHeight, unsigned char* dstRgb,
                                     unsigned char* dstAlpha, int dstWidth, int dstHeight)
{
    const size_t width = static_cast<size_t>(std::min(srcWidth, dstWidth));
    const bool alpha = srcAlpha && dstAlpha;
    try {
        const CKXWeightsTable table(m_filter, srcHeight, dstHeight);
        const unsigned bands =
            ThreadCount(TotalTaps(table) * static_cast<double>(width) * (alpha ? 4 : 3), dstHeight);
        // One scratch block per band, because FilterColumns overwrites it for each block of each
        // row.
        std::vector<std::vector<double>> accumulators(bands, std::vector<double>(kColumnBlock));
        const size_t rgbStride = width * 3;
        kxbands::ForEachBand(dstHeight, bands, [&](int j0, int j1, unsigned band) {
            double* acc = accumulators[band].data();
            for (int j = j0; j < j1; ++j) {
                const size_t left = static_cast<size_t>(table.GetLeft(j));
                const int count = table.GetRight(j) - table.GetLeft(j) + 1;
                const double* w = table.GetWeights(j);
                FilterColumns(srcRgb + left * rgbStride, rgbStride, count, w,
                              dstRgb + static_cast<size_t>(j) * rgbStride, rgbStride, acc);
                if (alpha)
                    FilterColumns(srcAlpha + left * width, width, count, w,
                                  dstAlpha + static_cast<size_t>(j) * width, width, acc);
            }
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CKXResizeEngine::Scale(const unsigned char* srcRgb, const unsigned char* srcAlpha, int srcWidth,
                            int srcHeight, unsigned char* dstRgb, unsigned char* dstAlpha, int dstWidth,
                            int dstHeight)
{
    if (!srcRgb || !dstRgb || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return false;
    const bool alpha = srcAlpha && dstAlpha;
    // One plane without the other is dropped, so both passes see either two alpha planes or none.
    if (!alpha) {
        srcAlpha = nullptr;
        dstAlpha = nullptr;
    }
    // The pass that shrinks the most runs first, so the one intermediate image is the smaller one.
    const bool verticalFirst =
        static_cast<long long>(srcWidth) * dstHeight < static_cast<long long>(srcHeight) * dstWidth;
    // From 1000 x 1000 to 500 x 100, 100000 < 500000 puts the vertical pass first, with 1000 x 100
    // pixels in between instead of 500 x 1000. On a tie the horizontal pass is first.
    const int midWidth = verticalFirst ? srcWidth : dstWidth;
    const int midHeight = verticalFirst ? dstHeight : srcHeight;
    const size_t midPixels = static_cast<size_t>(midWidth) * static_cast<size_t>(midHeight);
    std::unique_ptr<unsigned char[]> midRgb, midAlpha;
    try {
        // Left uninitialised: the first pass writes every byte before the second reads it.
        midRgb = std::make_unique_for_overwrite<unsigned char[]>(midPixels * 3);
        if (alpha)
            midAlpha = std::make_unique_for_overwrite<unsigned char[]>(midPixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (verticalFirst)
        return VerticalFilter(srcRgb, srcAlpha, srcWidth, srcHeight, midRgb.get(), midAlpha.get(), midWidth, midHeight)
            && HorizontalFilter(midRgb.get(), midAlpha.get(), midWidth, midHeight, dstRgb, dstAlpha, dstWidth, dstHeight);
    return HorizontalFilter(srcRgb, srcAlpha, srcWidth, srcHeight, midRgb.get(), midAlpha.get(), midWidth, midHeight)
        && VerticalFilter(midRgb.get(), midAlpha.get(), midWidth, midHeight, dstRgb, dstAlpha, dstWidth, dstHeight);
}

wxImage kxResizeImage(const wxImage& source, int width, int height, int filter)
{
    wxImage result;
    if (!source.IsOk() || width <= 0 || height <= 0)
        return result;
    const std::unique_ptr<CKXGenericFilter> kernel = MakeFilter(filter);
    if (!kernel)
        return result;
    // wxImage sizes its buffer as int width * height * 3; a larger request would overflow there.
    if (static_cast<long long>(width) * height > INT_MAX / 3)
        return result;
    // The false skips clearing the pixels, since Scale overwrites all of them.
    if (!result.Create(width, height, false))
        return wxImage();
    if (source.HasAlpha()) {
        result.SetAlpha();
        // SetAlpha without data allocates the plane; when that fails there is still no alpha, and
        // the result is given up rather than returned opaque.
        if (!result.HasAlpha())
            return wxImage();
    }
    CKXResizeEngine engine(*kernel);
    if (!engine.Scale(source.GetData(), source.GetAlpha(), source.GetWidth(), source.GetHeight(),
                      result.GetData(), result.GetAlpha(), width, height))
        return wxImage();
    return result;
}
