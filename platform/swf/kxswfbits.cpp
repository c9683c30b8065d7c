#include "platform/swf/kxswfbits.h"

#include <algorithm>
#include <cstring>

void KXSWFBuffer::U8(std::uint8_t value)
{
    Align();
    m_data.push_back(value);
}

void KXSWFBuffer::U16(std::uint16_t value)
{
    U8(std::uint8_t(value & 0xFF));
    m_data.push_back(std::uint8_t(value >> 8));
}

void KXSWFBuffer::U32(std::uint32_t value)
{
    U16(std::uint16_t(value & 0xFFFF));
    U16(std::uint16_t(value >> 16));
}

void KXSWFBuffer::Bytes(std::span<const std::uint8_t> bytes)
{
    Align();
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
}

void KXSWFBuffer::String(std::string_view text)
{
    Align();
    // A string ends at its first zero byte in the file, so one inside would cut it short.
    const std::string_view kept = text.substr(0, text.find('\0'));
    m_data.insert(m_data.end(), kept.begin(), kept.end());
    m_data.push_back(0);
}

void KXSWFBuffer::Bits(std::uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        m_bitBuffer = (m_bitBuffer << 1) | ((value >> i) & 1u);
        if (++m_bitCount == 8) {
            m_data.push_back(std::uint8_t(m_bitBuffer));
            m_bitBuffer = 0;
            m_bitCount = 0;
        }
    }
}

void KXSWFBuffer::SBits(std::int32_t value, int count)
{
    Bits(std::uint32_t(value), count);
}

void KXSWFBuffer::Align()
{
    if (m_bitCount > 0)
        Bits(0, 8 - m_bitCount);
}

int KXSWFBuffer::SignedBitsNeeded(std::int32_t value)
{
    std::uint32_t magnitude = value < 0 ? ~std::uint32_t(value) : std::uint32_t(value);
    int bits = 1;
    while (magnitude) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

void KXSWFBuffer::Rect(std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax)
{
    Align();
    const int bits = std::max({SignedBitsNeeded(xmin), SignedBitsNeeded(xmax), SignedBitsNeeded(ymin),
                               SignedBitsNeeded(ymax)});
    Bits(std::uint32_t(bits), 5);
    SBits(xmin, bits);
    SBits(xmax, bits);
    SBits(ymin, bits);
    SBits(ymax, bits);
    Align();
}

const std::vector<std::uint8_t>& KXSWFBuffer::Data()
{
    Align();
    return m_data;
}

std::vector<std::uint8_t> KXSWFBuffer::Take()
{
    Align();
    return std::move(m_data);
}

std::uint8_t KXSWFInput::U8()
{
    m_bitCount = 0;
    if (m_pos >= m_data.size()) {
        m_ok = false;
        return 0;
    }
    return m_data[m_pos++];
}

std::uint16_t KXSWFInput::U16()
{
    const std::uint16_t low = U8();
    return std::uint16_t(low | (U8() << 8));
}

std::uint32_t KXSWFInput::U32()
{
    const std::uint32_t low = U16();
    return low | (std::uint32_t(U16()) << 16);
}

void KXSWFInput::Skip(std::size_t count)
{
    m_bitCount = 0;
    if (count > m_data.size() - std::min(m_pos, m_data.size())) {
        m_ok = false;
        m_pos = m_data.size();
        return;
    }
    m_pos += count;
}

void KXSWFInput::SkipString()
{
    while (m_ok && U8() != 0) {
    }
}

std::uint32_t KXSWFInput::Bits(int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (m_bitCount == 0) {
            if (m_pos >= m_data.size()) {
                m_ok = false;
                return 0;
            }
            m_bitByte = m_data[m_pos++];
            m_bitCount = 8;
        }
        --m_bitCount;
        value = (value << 1) | ((m_bitByte >> m_bitCount) & 1u);
    }
    return value;
}

std::int32_t KXSWFInput::SBits(int count)
{
    const std::uint32_t value = Bits(count);
    if (count > 0 && count < 32 && (value >> (count - 1)) & 1u)
        return std::int32_t(value | (~0u << count));
    return std::int32_t(value);
}

void KXSWFInput::SkipRect()
{
    Align();
    const int bits = int(Bits(5));
    for (int i = 0; i < 4; ++i)
        Bits(bits);
    Align();
}

void KXSWFInput::SkipMatrix()
{
    Align();
    if (Bits(1)) {
        const int bits = int(Bits(5));
        Bits(bits);
        Bits(bits);
    }
    if (Bits(1)) {
        const int bits = int(Bits(5));
        Bits(bits);
        Bits(bits);
    }
    const int bits = int(Bits(5));
    Bits(bits);
    Bits(bits);
    Align();
}
