/*
 * Collects a movie's tags in a temporary file and assembles the finished SWF from it. AddTag is
 * the path by which actions, placements, frames and imported clips reach that file; it also keeps
 * the byte and frame counts that Save needs for the header. Save writes the header, then streams
 * the lead, the stored tags and the tail through Sink, which deflates them if asked. A failed
 * write to the temporary file sticks in m_ok and makes later additions and saves fail.
 */
#include "platform/swf/kxswfwriter.h"

#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfclip.h"
#include "platform/swf/kxswfreader.h"
#include "platform/swf/kxswfshape.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bitmap tags are read by some players only in the long form, whatever their length.
bool NeedsLongHeader(std::uint16_t code, std::size_t length)
{
    switch (code) {
    case kxSWFTagDefineBits:
    case kxSWFTagDefineBitsJPEG2:
    case kxSWFTagDefineBitsJPEG3:
    case kxSWFTagDefineBitsJPEG4:
    case kxSWFTagDefineBitsLossless:
    case kxSWFTagDefineBitsLossless2:
        return true;
    default:
        // 63 in the six length bits marks the long form, so 62 bytes is the most a short header
        // can state.
        return length >= 0x3F;
    }
}

// Where Save puts its bytes: straight into the file, or through deflate.
class Sink
{
public:
    // Levels outside 1 to 9 mean no compression.
    Sink(std::FILE* file, int level) : m_file(file), m_compress(level >= 1 && level <= 9)
    {
        if (m_compress && deflateInit(&m_zs, level) != Z_OK)
            m_ok = false;
    }
    ~Sink()
    {
        if (m_compress)
            deflateEnd(&m_zs);
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    bool Write(const std::uint8_t* data, std::size_t size) { return Feed(data, size, Z_NO_FLUSH); }
    // Must be called after the last Write: deflate may still hold data, and the destructor
    // releases it without writing it out.
    bool Finish() { return m_compress ? Feed(nullptr, 0, Z_FINISH) : m_ok; }

private:
    // Both modes end here. A failure stays in m_ok, so later calls write nothing more.
    bool Feed(const std::uint8_t* data, std::size_t size, int flush)
    {
        if (!m_ok)
            return false;
        if (!m_compress) {
            m_ok = size == 0 || std::fwrite(data, 1, size, m_file) == size;
            return m_ok;
        }
        m_zs.next_in = const_cast<Bytef*>(data);
        m_zs.avail_in = uInt(size);
        std::uint8_t out[16384];
        int rc = Z_OK;
        // Goes on while the output buffer comes back full, as more may be waiting. When finishing,
        // it continues until deflate reports the end of the stream.
        do {
            m_zs.next_out = out;
            m_zs.avail_out = sizeof out;
            rc = deflate(&m_zs, flush);
            if (rc == Z_STREAM_ERROR) {
                m_ok = false;
                return false;
            }
            const std::size_t produced = sizeof out - m_zs.avail_out;
            if (produced && std::fwrite(out, 1, produced, m_file) != produced) {
                m_ok = false;
                return false;
            }
        } while (m_zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return true;
    }

    std::FILE* m_file;
    bool m_compress;
    bool m_ok = true;
    z_stream m_zs{};
};

// Code 9 with 3 bytes gets the short header 9 << 6 | 3 = 0x0243. The long form puts 0x3F in the
// length bits and adds four bytes of length.
std::vector<std::uint8_t> TagBytes(std::uint16_t code, std::span<const std::uint8_t> body)
{
    KXSWFBuffer tag;
    if (NeedsLongHeader(code, body.size())) {
        tag.U16(std::uint16_t(code << 6 | 0x3F));
        tag.U32(std::uint32_t(body.size()));
    } else {
        tag.U16(std::uint16_t(code << 6 | body.size()));
    }
    tag.Bytes(body);
    return tag.Take();
}

} // namespace

KXSWFMovie::KXSWFMovie(int version) : m_version(version), m_tags(std::tmpfile())
{
    m_ok = m_tags != nullptr;
}

KXSWFMovie::~KXSWFMovie() = default;

void KXSWFMovie::SetRate(float framesPerSecond)
{
    // The header holds 8.8 fixed point: 12.5 frames per second becomes 3200. The clamp keeps the
    // conversion to 16 bits in range.
    const float fixed = std::round(framesPerSecond * 256.0f);
    m_rate = std::uint16_t(std::clamp(fixed, 0.0f, 65535.0f));
}

void KXSWFMovie::SetDimension(float width, float height)
{
    // Twips are signed 32-bit in the file; a stage past that is clamped, not wrapped.
    constexpr float limit = float(std::numeric_limits<std::int32_t>::max() / 2);
    m_widthTwips = std::int32_t(std::clamp(std::round(width * 20.0f), 0.0f, limit));
    m_heightTwips = std::int32_t(std::clamp(std::round(height * 20.0f), 0.0f, limit));
}

void KXSWFMovie::SetBackground(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    m_background[0] = red;
    m_background[1] = green;
    m_background[2] = blue;
}

std::uint16_t KXSWFMovie::NewCharacterId()
{
    // Ids are not reused. Once 0xFFFF has been given out the answer stays 0, which the clip import
    // takes as none left.
    if (m_lastId == 0xFFFF)
        return 0;
    return ++m_lastId;
}

bool KXSWFMovie::AddTag(std::uint16_t code, std::span<const std::uint8_t> body)
{
    // The 6 bytes are the long header, kept within the 32-bit range along with the body. An
    // oversized body is refused without marking the movie as failed.
    if (!m_ok || body.size() > std::numeric_limits<std::uint32_t>::max() - 6)
        return false;
    const std::vector<std::uint8_t> bytes = TagBytes(code, body);
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_tags.get()) != bytes.size()) {
        // Part of the tag may already be in the file, so the movie cannot be continued from here.
        m_ok = false;
        return false;
    }
    m_tagBytes += bytes.size();
    // Tags after the last ShowFrame leave a frame open, which Save counts and closes.
    if (code == kxSWFTagShowFrame) {
        ++m_frames;
        m_frameOpen = false;
    } else {
        m_frameOpen = true;
    }
    return true;
}

bool KXSWFMovie::AddAction(std::span<const std::uint8_t> actions)
{
    return AddTag(kxSWFTagDoAction, actions);
}

bool KXSWFMovie::PlaceCharacter(std::uint16_t id, std::uint16_t depth, const std::string& name)
{
    return AddTag(kxSWFTagPlaceObject2, kxSWFPlaceObject(id, depth, name));
}

bool KXSWFMovie::NextFrame()
{
    if (m_frames == 0xFFFF)
        return false;
    return AddTag(kxSWFTagShowFrame, {});
}

// Returns the id of the sprite that holds the clip's timeline, ready to be placed. The import
// finishes before the first tag is added, so a clip it rejects leaves no tags behind, though ids
// it drew stay used.
std::optional<std::uint16_t> KXSWFMovie::AddPrebuiltClip(const std::string& path, std::string& error)
{
    const std::optional<KXSWFFile> clip = kxReadSWFFile(path, error);
    if (!clip)
        return std::nullopt;
    const std::optional<std::vector<KXSWFTag>> tags =
        kxImportClipTags(*clip, [this] { return NewCharacterId(); }, error);
    if (!tags) {
        error = path + ": " + error;
        return std::nullopt;
    }
    for (const KXSWFTag& tag : *tags) {
        if (!AddTag(tag.code, tag.body)) {
            error = path + ": cannot write to the temporary tag file";
            return std::nullopt;
        }
    }
    // The sprite is the last definition the import makes.
    return std::uint16_t(tags->back().body[0] | tags->back().body[1] << 8);
}

// Leaves the collected tags and counts unchanged, so the movie can be extended and saved again. An
// open frame is closed in the output only.
bool KXSWFMovie::Save(const std::string& path, int level, std::string& error) const
{
    if (!m_ok) {
        error = "the movie's temporary tag file could not be written";
        return false;
    }
    const int frames = m_frames + (m_frameOpen ? 1 : 0);
    if (frames > 0xFFFF) {
        error = "too many frames";
        return false;
    }

    KXSWFBuffer lead; // everything the uncompressed file holds after its first 8 bytes, up to the tags
    lead.Rect(0, m_widthTwips, 0, m_heightTwips);
    lead.U16(m_rate);
    lead.U16(std::uint16_t(frames));
    const std::uint8_t attributes[4] = {0, 0, 0, 0}; // ActionScript 1/2, no network flag
    // File attributes go first, where players expect them from SWF 8 on.
    lead.Bytes(TagBytes(kxSWFTagFileAttributes, attributes));
    lead.Bytes(TagBytes(kxSWFTagSetBackgroundColor, m_background));
    KXSWFBuffer tail;
    if (m_frameOpen)
        tail.Bytes(TagBytes(kxSWFTagShowFrame, {}));
    tail.U16(0); // End
    // Summed in 64 bits so that a total past the 32-bit header field is noticed instead of
    // wrapping. Compression makes no difference, as the field holds the uncompressed length.
    const std::uint64_t length = 8 + lead.Data().size() + m_tagBytes + tail.Data().size();
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        error = "the movie is larger than a SWF file can be";
        return false;
    }

    // Written beside the target and renamed over it when whole: a failed save keeps an
    // earlier file of the name, and never removes what it did not create.
    std::string temp = path + ".XXXXXX";
    // Replaces the six X characters in temp with a unique suffix and creates the file. Being in
    // the target's directory keeps the rename below within one file system.
    const int fd = mkstemp(temp.data());
    std::FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        error = std::string("cannot create the file: ") + std::strerror(errno);
        // A descriptor without a stream means the file exists already, so it must be closed and
        // removed here.
        if (fd >= 0) {
            close(fd);
            std::remove(temp.c_str());
        }
        return false;
    }
    // mkstemp makes the file accessible to its owner alone; the finished movie should be readable
    // by others too.
    fchmod(fd, 0644);
    const bool compress = level >= 1 && level <= 9;
    KXSWFBuffer head;
    head.Bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(compress ? "CWS" : "FWS"), 3));
    head.U8(std::uint8_t(m_version));
    head.U32(std::uint32_t(length)); // uncompressed, also for CWS
    // These eight bytes bypass the sink because they stay uncompressed in a CWS file as well.
    bool ok = std::fwrite(head.Data().data(), 1, 8, out) == 8;
    {
        Sink sink(out, compress ? level : 0);
        ok = ok && sink.Write(lead.Data().data(), lead.Data().size());
        std::FILE* tags = m_tags.get();
        // Switching a stream from writing to reading requires a flush or a seek in between; the
        // seek also goes back to the first tag.
        ok = ok && std::fflush(tags) == 0 && std::fseek(tags, 0, SEEK_SET) == 0;
        std::uint8_t buffer[65536];
        // Reads the counted bytes rather than up to the end of the file, so the output matches the
        // length already written in the header.
        std::uint64_t left = m_tagBytes;
        while (ok && left > 0) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(left, sizeof buffer));
            ok = std::fread(buffer, 1, want, tags) == want && sink.Write(buffer, want);
            left -= want;
        }
        // Later tags go on at the end of the streamed ones.
        ok = std::fseek(tags, 0, SEEK_END) == 0 && ok;
        ok = ok && sink.Write(tail.Data().data(), tail.Data().size()) && sink.Finish();
    }
    // Taken before fclose and remove, which may overwrite it.
    const int savedErrno = errno;
    // fclose comes first in the expression so that it runs even after a failure. Its result
    // counts, since buffered data may reach the disk only now.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        error = std::string("cannot write the file: ") + std::strerror(savedErrno);
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot write the file: ") + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
