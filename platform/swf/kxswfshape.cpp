/*
 * Writes shape, sprite, export and placement bodies field by field in the order the SWF format
 * sets. Rectangles go through the polygon function, so both share bounds, styles and edge records.
 * Nothing is kept between calls: ids and depths come from the caller, who also wraps each result
 * in its tag header.
 */
#include "platform/swf/kxswfshape.h"

#include "platform/swf/kxswfbits.h"

#include <algorithm>

namespace {

// Highest byte first: 0x336699FF is written as 33 66 99 FF.
void Rgba(KXSWFBuffer& b, std::uint32_t rgba)
{
    b.U8(std::uint8_t(rgba >> 24));
    b.U8(std::uint8_t(rgba >> 16));
    b.U8(std::uint8_t(rgba >> 8));
    b.U8(std::uint8_t(rgba));
}

void TagInto(KXSWFBuffer& b, std::uint16_t code, std::span<const std::uint8_t> body)
{
    b.U16(std::uint16_t(code << 6 | 0x3F));
    b.U32(std::uint32_t(body.size()));
    b.Bytes(body);
}

} // namespace

std::vector<std::uint8_t> kxSWFPolygonShape(std::uint16_t id, std::span<const KXSWFPoint> points, std::uint32_t fill,
                                            std::uint16_t lineWidth, std::uint32_t line)
{
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // Starts from the first point, so that a polygon away from the origin does not get bounds that
    // reach back to it. Without points the bounds stay zero and only the end record is written.
    if (!points.empty()) {
        xmin = xmax = points[0].x;
        ymin = ymax = points[0].y;
    }
    for (const KXSWFPoint& p : points) {
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
    const std::int32_t pad = lineWidth / 2;
    KXSWFBuffer b;
    b.U16(id);
    b.Rect(xmin - pad, xmax + pad, ymin - pad, ymax + pad);
    b.U8(1);
    b.U8(0x00);
    Rgba(b, fill);
    b.U8(lineWidth ? 1 : 0);
    if (lineWidth) {
        b.U16(lineWidth);
        Rgba(b, line);
    }
    const int lineBits = lineWidth ? 1 : 0;
    b.Bits(1, 4);
    b.Bits(std::uint32_t(lineBits), 4);
    if (!points.empty()) {
        // Style change: move to the first point, fill 1 on the left of the edges, the line.
        b.Bits(0, 1);
        // 0x03 announces a move and a fill; 0x0B adds the line style. The line index written
        // further down must be present exactly when its flag is.
        b.Bits(lineWidth ? 0x0B : 0x03, 5);
        const int moveBits = std::max(KXSWFBuffer::SignedBitsNeeded(points[0].x), KXSWFBuffer::SignedBitsNeeded(points[0].y));
        b.Bits(std::uint32_t(moveBits), 5);
        b.SBits(points[0].x, moveBits);
        b.SBits(points[0].y, moveBits);
        b.Bits(1, 1);
        if (lineWidth)
            b.Bits(1, 1);
        // Runs one past the last index, and the modulo brings it back to the start: with four
        // points, i = 4 joins points[3] to points[0] and closes the outline.
        for (std::size_t i = 1; i <= points.size(); ++i) {
            const KXSWFPoint& from = points[i - 1];
            const KXSWFPoint& to = points[i % points.size()];
            const std::int32_t dx = to.x - from.x, dy = to.y - from.y;
            // At least 2, because the field below stores the width less 2. The larger of both
            // distances decides, as they share one width.
            const int bits = std::max({KXSWFBuffer::SignedBitsNeeded(dx), KXSWFBuffer::SignedBitsNeeded(dy), 2});
            b.Bits(1, 1); // edge
            b.Bits(1, 1); // straight
            b.Bits(std::uint32_t(bits - 2), 4);
            b.Bits(1, 1); // general line
            b.SBits(dx, bits);
            b.SBits(dy, bits);
        }
    }
    b.Bits(0, 6); // end of shape
    return b.Take();
}

std::vector<std::uint8_t> kxSWFRectShape(std::uint16_t id, std::int32_t width, std::int32_t height,
                                         std::uint32_t fill, std::uint16_t lineWidth, std::uint32_t line)
{
    const KXSWFPoint corners[] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    return kxSWFPolygonShape(id, corners, fill, lineWidth, line);
}

std::vector<std::uint8_t> kxSWFPlaceObject(std::uint16_t id, std::uint16_t depth, const std::string& name,
                                           std::int32_t x, std::int32_t y)
{
    const bool moved = x != 0 || y != 0;
    KXSWFBuffer b;
    // 0x02 says a character id follows, 0x04 a matrix and 0x20 a name, so a moved and named item
    // gets 0x26. The fields below must match these flags and keep their order.
    b.U8(std::uint8_t(0x02 | (moved ? 0x04 : 0) | (name.empty() ? 0 : 0x20)));
    b.U16(depth);
    b.U16(id);
    if (moved) {
        const int bits = std::max(KXSWFBuffer::SignedBitsNeeded(x), KXSWFBuffer::SignedBitsNeeded(y));
        b.Bits(0, 1); // no scale
        b.Bits(0, 1); // no rotation
        b.Bits(std::uint32_t(bits), 5);
        b.SBits(x, bits);
        b.SBits(y, bits);
    }
    if (!name.empty())
        b.String(name);
    return b.Take();
}

std::vector<std::uint8_t> kxSWFSprite(std::uint16_t id, const std::vector<KXSWFTag>& controlTags)
{
    KXSWFBuffer b;
    b.U16(id);
    // The frame count is fixed at 1, matching the single ShowFrame added after the control tags;
    // those should therefore bring none of their own.
    b.U16(1);
    for (const KXSWFTag& tag : controlTags)
        TagInto(b, tag.code, tag.body);
    b.U16(kxSWFTagShowFrame << 6);
    b.U16(0);
    return b.Take();
}

std::vector<std::uint8_t> kxSWFExportAssets(const std::vector<std::pair<std::uint16_t, std::string>>& names)
{
    KXSWFBuffer b;
    b.U16(std::uint16_t(names.size()));
    for (const auto& [id, name] : names) {
        b.U16(id);
        b.String(name);
    }
    return b.Take();
}
