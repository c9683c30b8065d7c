/*
 * Builds tag bodies for pictures, sounds, video placeholders and sprite timelines, writing each
 * definition's character id first. Sound takes two steps: kxSWFScanMP3 checks the stream and
 * strips what is not audio, then kxSWFMP3Sound wraps the result and relies on those checks.
 * KXSWFSpriteBuilder is the one part that keeps state: it collects tags in call order, and Body
 * turns them into bytes without changing them. Refusal shows as an empty vector from the bitmap
 * function, or as an empty optional with an error text from the scan.
 */
#include "platform/swf/kxswfcontent.h"

#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfshape.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Uses the long header whatever the body's size: the six length bits hold 0x3F and the real length
// follows in 32 bits.
void TagInto(KXSWFBuffer& b, const KXSWFTag& tag)
{
    b.U16(std::uint16_t(tag.code << 6 | 0x3F));
    b.U32(std::uint32_t(tag.body.size()));
    b.Bytes(tag.body);
}

// One MP3 frame header, or nothing when the four bytes are not a valid layer III header.
struct FrameHeader
{
    int sampleRate = 0;
    bool stereo = false;
    // Counts the whole frame, header included, so adding it to a frame's position gives the next
    // frame's position.
    std::size_t length = 0;
    std::uint32_t samples = 0;
    std::size_t sideInfo = 0; // bytes after the header (and its CRC) before the frame's data
    bool crc = false;
};

// Reads four bytes unconditionally, so the caller must make sure that many are left.
std::optional<FrameHeader> ReadFrameHeader(const std::uint8_t* h)
{
    // In kbit/s. The first row is for MPEG-1; MPEG-2 and MPEG-2.5 share the second.
    static const int kBitrates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (h[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (h[1] >> 1) & 3;   // 1 layer III
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // Reserved values are refused along with bitrate index 0, which gives no rate to compute a
    // length from. The test also keeps the lookups in range: index 15 and rate 3 lie past the ends
    // of the tables.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    FrameHeader f;
    f.sampleRate = kRates[mpeg1 ? 0 : version == 2 ? 1 : 2][rateIndex];
    f.stereo = (h[3] >> 6) != 3;
    f.samples = mpeg1 ? 1152 : 576;
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
    // Samples / 8 * bitrate / rate, plus the padding byte. MPEG-1 at 128 kbit/s and 44100 Hz gives
    // 144 * 128000 / 44100 = 417 bytes, or 418 when padded; the integer division must round down
    // here.
    f.length = std::size_t((mpeg1 ? 144 : 72) * bitrate / f.sampleRate + ((h[2] >> 1) & 1));
    // The header bit is inverted: 0 means a two-byte CRC follows the header.
    f.crc = (h[1] & 1) == 0;
    f.sideInfo = mpeg1 ? (f.stereo ? 32 : 17) : (f.stereo ? 17 : 9);
    return f;
}

// The encoder's summary frame ("Xing", "Info" or "VBRI") carries no audio.
bool IsInformationFrame(std::span<const std::uint8_t> frame, const FrameHeader& f)
{
    const auto at = [&frame](std::size_t offset, const char* tag) {
        return offset + 4 <= frame.size() && std::memcmp(frame.data() + offset, tag, 4) == 0;
    };
    // "Xing" and "Info" sit right after the side information, so their offset varies: 4 + 32 = 36
    // for MPEG-1 stereo without a CRC, 4 + 17 = 21 for mono. "VBRI" has the fixed offset 36.
    const std::size_t xing = 4 + (f.crc ? 2 : 0) + f.sideInfo;
    return at(xing, "Xing") || at(xing, "Info") || at(36, "VBRI");
}

} // namespace

std::vector<std::uint8_t> kxSWFLosslessBitmap(std::uint16_t id, int width, int height, const std::uint8_t* pixels,
                                              std::size_t stride, bool withAlpha)
{
    // The tag stores both sizes in 16 bits, so larger ones are refused rather than cut.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !pixels)
        return {};
    KXSWFBuffer head;
    head.U16(id);
    head.U8(5);
    head.U16(std::uint16_t(width));
    head.U16(std::uint16_t(height));
    std::vector<std::uint8_t> body = head.Take();
    // Row by row through deflate: a slide-sized picture never sits in memory twice.
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_SPEED) != Z_OK)
        return {};
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    std::uint8_t out[65536];
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const std::uint8_t* source = pixels + std::size_t(y) * stride;
        std::uint8_t* target = row.data();
        for (int x = 0; x < width; ++x, source += 4, target += 4) {
            std::uint32_t p = 0;
            // Copied rather than read through a cast pointer, since pixels and stride need not be
            // aligned for 32-bit access.
            std::memcpy(&p, source, 4);
            const std::uint32_t a = p >> 24, r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            if (withAlpha) {
                // Premultiplied, as the tag wants it.
                target[0] = std::uint8_t(a), target[1] = std::uint8_t(r), target[2] = std::uint8_t(g),
                target[3] = std::uint8_t(b);
            } else if (a == 255 || a == 0) {
                // Opaque colours need no division, and alpha 0 must not reach the one below.
                target[0] = 0, target[1] = std::uint8_t(r), target[2] = std::uint8_t(g), target[3] = std::uint8_t(b);
            } else {
                target[0] = 0;
                // Undoes the premultiplication: alpha 128 with red 64 gives 64 * 255 / 128 = 127.
                // The cap handles a colour larger than its alpha, which would otherwise wrap in
                // eight bits.
                target[1] = std::uint8_t(std::min(255u, r * 255 / a));
                target[2] = std::uint8_t(std::min(255u, g * 255 / a));
                target[3] = std::uint8_t(std::min(255u, b * 255 / a));
            }
        }
        zs.next_in = row.data();
        zs.avail_in = uInt(row.size());
        // Only the last row finishes the stream; the earlier ones let deflate hold data back for
        // better packing.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        // A full output buffer may mean more is pending, so deflate runs again. On the last row it
        // must also report the end of the stream, or the compressed data would lack its tail.
        do {
            zs.next_out = out;
            zs.avail_out = sizeof out;
            rc = deflate(&zs, flush);
            // The only result treated as failure: a buffer error just means deflate had nothing
            // left to do in this call.
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            body.insert(body.end(), out, out + (sizeof out - zs.avail_out));
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&zs);
    if (!ok)
        return {};
    return body;
}

std::vector<std::uint8_t> kxSWFBitmapShape(std::uint16_t id, std::uint16_t bitmapId, int width, int height)
{
    // Shape coordinates are in twips, 20 to a pixel: 100 pixels become 2000.
    const std::int32_t w = width * 20, h = height * 20;
    KXSWFBuffer b;
    b.U16(id);
    b.Rect(0, w, 0, h);
    b.U8(1);    // one fill style
    b.U8(0x43); // clipped bitmap, not smoothed
    b.U16(bitmapId);
    // Matrix: scale 20 twips per bitmap pixel.
    constexpr std::int32_t scale = 20 << 16;
    // 20 in 16.16 fixed point is 1310720, which takes 21 bits and a sign, so the width fits the
    // five-bit field below.
    const int scaleBits = KXSWFBuffer::SignedBitsNeeded(scale);
    b.Bits(1, 1);
    b.Bits(std::uint32_t(scaleBits), 5);
    b.SBits(scale, scaleBits);
    b.SBits(scale, scaleBits);
    b.Bits(0, 1); // no rotation
    b.Bits(0, 5); // no translation
    b.Align();
    b.U8(0); // no line styles
    // Style indices in the records take one bit for fills and none for lines, as there is no line
    // style.
    b.Bits(1, 4);
    b.Bits(0, 4);
    // Move to (0, 0) with fill 1, then the four edges.
    b.Bits(0, 1);
    // The flags announce a move and a fill style. Their values must follow in this order: the
    // move's bit width, x, y, then the fill index.
    b.Bits(0x03, 5);
    b.Bits(1, 5);
    b.SBits(0, 1);
    b.SBits(0, 1);
    b.Bits(1, 1);
    const std::int32_t edges[4][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}};
    for (const auto& e : edges) {
        // The record stores the width less 2 in four bits, hence the minimum of 2. An edge of 2000
        // twips needs 12 bits and is stored as 10.
        const int bits = std::max({KXSWFBuffer::SignedBitsNeeded(e[0]), KXSWFBuffer::SignedBitsNeeded(e[1]), 2});
        b.Bits(1, 1);
        b.Bits(1, 1);
        b.Bits(std::uint32_t(bits - 2), 4);
        if (e[0] != 0 && e[1] != 0) {
            b.Bits(1, 1);
            b.SBits(e[0], bits);
            b.SBits(e[1], bits);
        } else {
            // A horizontal or vertical edge stores one distance, with a flag for its direction.
            b.Bits(0, 1);
            b.Bits(e[0] == 0 ? 1 : 0, 1); // vertical
            b.SBits(e[0] == 0 ? e[1] : e[0], bits);
        }
    }
    b.Bits(0, 6);
    return b.Take();
}

std::optional<KXSWFMP3Stream> kxSWFScanMP3(std::span<const std::uint8_t> data, std::string& error)
{
    std::size_t pos = 0;
    if (data.size() >= 10 && std::memcmp(data.data(), "ID3", 3) == 0) {
        // Each size byte carries seven bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so the audio
        // starts at byte 267. A footer, flagged by 0x10, adds ten more. A size past the data ends
        // the loop at once and is reported as no audio.
        const std::size_t size = std::size_t(data[6] & 0x7F) << 21 | std::size_t(data[7] & 0x7F) << 14 |
                                 std::size_t(data[8] & 0x7F) << 7 | std::size_t(data[9] & 0x7F);
        pos = 10 + size + ((data[5] & 0x10) ? 10 : 0);
    }
    KXSWFMP3Stream stream;
    bool first = true;
    while (pos < data.size()) {
        const std::size_t left = data.size() - pos;
        // An ID3v1 tag is exactly the last 128 bytes, so the letters count only at that distance
        // from the end.
        if (left == 128 && std::memcmp(data.data() + pos, "TAG", 3) == 0)
            break;
        const std::optional<FrameHeader> f = left >= 4 ? ReadFrameHeader(data.data() + pos) : std::nullopt;
        if (!f) {
            error = "damaged MP3 frame header at byte " + std::to_string(pos);
            return std::nullopt;
        }
        if (f->length > left) {
            error = "MP3 frame cut short at byte " + std::to_string(pos);
            return std::nullopt;
        }
        const std::span<const std::uint8_t> frame = data.subspan(pos, f->length);
        // The first frame sets the format the others must match, even when it is an information
        // frame that is then left out.
        if (first) {
            if (f->sampleRate != 44100 && f->sampleRate != 22050 && f->sampleRate != 11025) {
                error = "MP3 sample rate " + std::to_string(f->sampleRate) + " Hz cannot be played in a movie";
                return std::nullopt;
            }
            stream.sampleRate = f->sampleRate;
            stream.stereo = f->stereo;
            stream.samplesPerFrame = f->samples;
            first = false;
            if (IsInformationFrame(frame, *f)) {
                pos += f->length;
                continue;
            }
        } else if (f->sampleRate != stream.sampleRate || f->stereo != stream.stereo) {
            error = "MP3 frames change their rate or channels at byte " + std::to_string(pos);
            return std::nullopt;
        }
        stream.frames.insert(stream.frames.end(), frame.begin(), frame.end());
        ++stream.frameCount;
        pos += f->length;
    }
    if (stream.frameCount == 0) {
        error = "no MP3 audio frames";
        return std::nullopt;
    }
    return stream;
}

std::vector<std::uint8_t> kxSWFMP3Sound(std::uint16_t id, const KXSWFMP3Stream& stream)
{
    // 11025 Hz is what remains, because the scan lets no other rate through.
    const int rate = stream.sampleRate == 44100 ? 3 : stream.sampleRate == 22050 ? 2 : 1;
    KXSWFBuffer b;
    b.U16(id);
    b.Bits(2, 4); // MP3
    b.Bits(std::uint32_t(rate), 2);
    b.Bits(1, 1); // 16-bit
    b.Bits(stream.stereo ? 1 : 0, 1);
    // 100 MPEG-1 frames of 1152 samples give 115200; a stereo pair counts as one sample.
    b.U32(stream.frameCount * stream.samplesPerFrame);
    b.U16(0); // seek samples
    b.Bytes(stream.frames);
    return b.Take();
}

std::vector<std::uint8_t> kxSWFEmptyVideoStream(std::uint16_t id, int width, int height)
{
    KXSWFBuffer b;
    b.U16(id);
    b.U16(0);
    b.U16(std::uint16_t(std::clamp(width, 0, 0xFFFF)));
    b.U16(std::uint16_t(std::clamp(height, 0, 0xFFFF)));
    b.U8(0); // no deblocking, no smoothing
    b.U8(2); // Sorenson H.263
    return b.Take();
}

std::vector<std::uint8_t> kxSWFRemoveObject(std::uint16_t depth)
{
    KXSWFBuffer b;
    b.U16(depth);
    return b.Take();
}

// Returns the depth so that the caller can pass it to Remove later. Removing an item does not free
// its depth for the next placement.
std::uint16_t KXSWFSpriteBuilder::Place(std::uint16_t id, const std::string& name, std::int32_t xTwips,
                                        std::int32_t yTwips)
{
    const std::uint16_t depth = m_nextDepth++;
    m_tags.push_back({kxSWFTagPlaceObject2, kxSWFPlaceObject(id, depth, name, xTwips, yTwips)});
    m_frameOpen = true;
    return depth;
}

void KXSWFSpriteBuilder::Remove(std::uint16_t depth)
{
    m_tags.push_back({kxSWFTagRemoveObject2, kxSWFRemoveObject(depth)});
    m_frameOpen = true;
}

void KXSWFSpriteBuilder::AddAction(std::span<const std::uint8_t> actions)
{
    m_tags.push_back({kxSWFTagDoAction, std::vector<std::uint8_t>(actions.begin(), actions.end())});
    m_frameOpen = true;
}

// Ends the current frame. Tags added afterwards open the next one, which Body closes if nobody
// else does.
void KXSWFSpriteBuilder::NextFrame()
{
    m_tags.push_back({kxSWFTagShowFrame, {}});
    ++m_frames;
    m_frameOpen = false;
}

std::vector<std::uint8_t> KXSWFSpriteBuilder::Body(std::uint16_t id) const
{
    // Content after the last ShowFrame needs one more to be displayed, and a sprite without frames
    // still gets one. Place, NextFrame, Place thus gives a frame count of 2. The members stay as
    // they are, so building can go on after this call.
    const bool close = m_frameOpen || m_frames == 0;
    KXSWFBuffer b;
    b.U16(id);
    b.U16(std::uint16_t(std::min(m_frames + (close ? 1 : 0), 0xFFFF)));
    for (const KXSWFTag& tag : m_tags) {
        if (tag.code == kxSWFTagShowFrame)
            b.U16(kxSWFTagShowFrame << 6);
        else
            TagInto(b, tag);
    }
    if (close)
        b.U16(kxSWFTagShowFrame << 6);
    // The End tag: code 0, length 0.
    b.U16(0);
    return b.Take();
}
