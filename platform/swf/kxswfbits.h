// Byte and bit-level writing and reading of SWF structures (little-endian integers, bit fields
// packed from the most significant bit, byte alignment before every byte-level field).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Tag codes the writer, the reader and the clip import name.
enum KXSWFTagCode : std::uint16_t {
    kxSWFTagEnd = 0,
    kxSWFTagShowFrame = 1,
    kxSWFTagDefineShape = 2,
    kxSWFTagPlaceObject = 4,
    kxSWFTagRemoveObject = 5,
    kxSWFTagDefineBits = 6,
    kxSWFTagJPEGTables = 8,
    kxSWFTagSetBackgroundColor = 9,
    kxSWFTagDefineFont = 10,
    kxSWFTagDefineText = 11,
    kxSWFTagDoAction = 12,
    kxSWFTagDefineFontInfo = 13,
    kxSWFTagDefineSound = 14,
    kxSWFTagStartSound = 15,
    kxSWFTagSoundStreamHead = 18,
    kxSWFTagSoundStreamBlock = 19,
    kxSWFTagDefineBitsLossless = 20,
    kxSWFTagDefineBitsJPEG2 = 21,
    kxSWFTagDefineShape2 = 22,
    kxSWFTagProtect = 24,
    kxSWFTagPlaceObject2 = 26,
    kxSWFTagRemoveObject2 = 28,
    kxSWFTagDefineShape3 = 32,
    kxSWFTagDefineText2 = 33,
    kxSWFTagDefineButton2 = 34,
    kxSWFTagDefineBitsJPEG3 = 35,
    kxSWFTagDefineBitsLossless2 = 36,
    kxSWFTagDefineEditText = 37,
    kxSWFTagDefineSprite = 39,
    kxSWFTagProductInfo = 41,
    kxSWFTagFrameLabel = 43,
    kxSWFTagSoundStreamHead2 = 45,
    kxSWFTagDefineFont2 = 48,
    kxSWFTagExportAssets = 56,
    kxSWFTagEnableDebugger = 58,
    kxSWFTagDoInitAction = 59,
    kxSWFTagDefineVideoStream = 60,
    kxSWFTagDefineFontInfo2 = 62,
    kxSWFTagDebugID = 63,
    kxSWFTagEnableDebugger2 = 64,
    kxSWFTagScriptLimits = 65,
    kxSWFTagFileAttributes = 69,
    kxSWFTagPlaceObject3 = 70,
    kxSWFTagDefineFontAlignZones = 73,
    kxSWFTagCSMTextSettings = 74,
    kxSWFTagDefineFont3 = 75,
    kxSWFTagMetadata = 77,
    kxSWFTagDefineScalingGrid = 78,
    kxSWFTagDefineShape4 = 83,
    kxSWFTagDefineSceneAndFrameLabelData = 86,
    kxSWFTagDefineBinaryData = 87,
    kxSWFTagDefineFontName = 88,
    kxSWFTagDefineBitsJPEG4 = 90,
    kxSWFTagDefineFont4 = 91,
};

// Builds a tag body or a header. Bit fields are collected until the next byte-level write
// (or Align), which pads the last byte with zeros.
class KXSWFBuffer
{
public:
    void U8(std::uint8_t value);
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void Bytes(std::span<const std::uint8_t> bytes);
    // A zero-terminated string (UTF-8 in movies of version 6 and later).
    void String(std::string_view text);
    void Bits(std::uint32_t value, int count);
    void SBits(std::int32_t value, int count);
    void Align();
    // A RECT with the fewest bits that hold all four values (twips).
    void Rect(std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax);

    // Bits a signed field needs to hold value, sign bit included.
    static int SignedBitsNeeded(std::int32_t value);

    const std::vector<std::uint8_t>& Data();
    std::vector<std::uint8_t> Take();

private:
    std::vector<std::uint8_t> m_data;
    std::uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
};

// Reads SWF structures from memory. Reading past the end yields zeros and clears Ok(), so
// a caller checks once after a structure instead of before every field.
class KXSWFInput
{
public:
    explicit KXSWFInput(std::span<const std::uint8_t> data) : m_data(data) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    void Skip(std::size_t count);
    // Skips a zero-terminated string.
    void SkipString();
    std::uint32_t Bits(int count);
    std::int32_t SBits(int count);
    void Align() { m_bitCount = 0; }
    // Skips a RECT, a MATRIX or a CXFORM (with alpha or without).
    void SkipRect();
    void SkipMatrix();

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos >= m_data.size(); }
    std::size_t Position() const { return m_pos; }
    std::span<const std::uint8_t> Rest() const { return m_data.subspan(std::min(m_pos, m_data.size())); }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    std::uint8_t m_bitByte = 0;
    int m_bitCount = 0; // bits of m_bitByte not read yet
    bool m_ok = true;
};
