// Packed device-independent bitmaps: a 40-byte information header, its colour table and the
// pixel rows in one heap block. Screen grabs and cursor images are kept in this form and
// written out as BMP file images.
#pragma once

#include "graphics/context/contextbase.h"

class KXDIB
{
public:
    KXDIB() = default;
    ~KXDIB() { Clear(); }
    KXDIB(KXDIB&& other) noexcept;
    KXDIB& operator=(KXDIB&& other) noexcept;
    KXDIB(const KXDIB&) = delete;
    KXDIB& operator=(const KXDIB&) = delete;

    // Replaces the contents with the bitmap's pixels at 1, 4, 8, 24 or 32 bits (0: the
    // bitmap's own 32). Colour bytes are taken as stored; the alpha byte is dropped below
    // 32 bits.
    bool FromHBitmap(const CKXGraphicsBitmap& bitmap, int bits = 0, bool bottomUp = true);
    // The same from 32-bit B G R x rows, such as an X11 screen image.
    bool FromPixels(const void* pixels, int width, int height, int stride, int bits,
                    bool bottomUp);
    // An opaque bitmap with the DIB's pixels; empty for an empty DIB or an unknown format.
    CKXGraphicsBitmap ToHBitmap() const;

    // All rows, ((width × bits + 7) / 8) bytes each, without padding, in the DIB's row order.
    bool CopyBits(void* destination) const;
    // Size of the BMP file image; written to destination when it is not null.
    int GetBMPFile(void* destination) const;
    bool SaveToFile(const wxString& path) const;
    // True when either DIB is empty.
    bool IsEqual(const KXDIB& other) const;

    static int GetColourTableSize(const void* header);
    static int GetColourCount(const void* header);

    bool IsEmpty() const { return !m_buffer || m_headerSize + m_imageSize <= 0; }
    void Clear();
    int GetHeaderSize() const { return m_headerSize; }
    int GetImageSize() const { return m_imageSize; }
    const unsigned char* GetBuffer() const { return m_buffer; }

private:
    int m_headerSize = 0;
    int m_imageSize = 0;
    unsigned char* m_buffer = nullptr; // malloc'ed; header, colour table, rows
};
