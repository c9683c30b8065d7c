/*
 * Turns SWF bytes into a header and a list of tags. kxReadSWFFile loads a file and hands it to
 * kxParseSWF, which checks the signature and length, inflates a compressed body, reads the stage
 * and frame fields, and passes the remainder to kxParseSWFTags. The tag splitter also works alone
 * on a bare tag sequence. Failure at one stage stops the later ones and leaves its reason in
 * error.
 */
#include "platform/swf/kxswfreader.h"

#include "platform/swf/kxswfbits.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

// Bodies are copied, so the result does not depend on data staying alive. Tags after the End tag
// are ignored.
std::optional<std::vector<KXSWFTag>> kxParseSWFTags(std::span<const std::uint8_t> data, std::string& error)
{
    KXSWFInput in(data);
    std::vector<KXSWFTag> tags;
    while (true) {
        const std::uint16_t header = in.U16();
        // The low six bits are the length and the upper ten the code: 0x0243 is code 9 with 3
        // bytes. Length 63 means the real one follows in 32 bits.
        std::uint32_t length = header & 0x3F;
        if (length == 0x3F)
            length = in.U32();
        // Checked before the code is looked at, so that a failed read is not taken for an End tag.
        if (!in.Ok()) {
            error = "the tags end without an End tag";
            return std::nullopt;
        }
        const std::uint16_t code = header >> 6;
        if (code == kxSWFTagEnd)
            return tags;
        if (length > in.Rest().size()) {
            error = "tag " + std::to_string(code) + " is longer than the data left";
            return std::nullopt;
        }
        const auto body = in.Rest().first(length);
        tags.push_back({code, {body.begin(), body.end()}});
        in.Skip(length);
    }
}

namespace {

// The caller sizes out to the expected length. One call must fill it exactly and reach the end of
// the stream: a shorter stream leaves room over, a longer one runs out of space.
bool Inflate(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out, std::string& error)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = uInt(packed.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const std::size_t produced = out.size() - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != out.size()) {
        error = rc == Z_STREAM_END || rc == Z_BUF_ERROR ? "the compressed body does not match the file length"
                                                        : "the compressed body is damaged";
        return false;
    }
    return true;
}

} // namespace

std::optional<KXSWFFile> kxParseSWF(std::span<const std::uint8_t> data, std::string& error)
{
    if (data.size() < 8 || (data[0] != 'F' && data[0] != 'C') || data[1] != 'W' || data[2] != 'S') {
        error = "not a SWF file";
        return std::nullopt;
    }
    KXSWFFile file;
    file.compressed = data[0] == 'C';
    file.version = data[3];
    file.fileLength = std::uint32_t(data[4]) | std::uint32_t(data[5]) << 8 | std::uint32_t(data[6]) << 16 |
                      std::uint32_t(data[7]) << 24;
    // Checked before the buffer below is sized from it. The lower bound also keeps fileLength - 8
    // from wrapping around.
    if (file.fileLength < 8 || file.fileLength > kxSWFMaxFileLength) {
        error = "the file length in the header is out of range";
        return std::nullopt;
    }
    // Must outlive the block below, since body points into it while the tags are read.
    std::vector<std::uint8_t> inflated;
    std::span<const std::uint8_t> body = data.subspan(8);
    if (file.compressed) {
        inflated.resize(file.fileLength - 8);
        if (!Inflate(body, inflated, error))
            return std::nullopt;
        body = inflated;
    } else if (body.size() != file.fileLength - 8) {
        error = "the file length in the header does not match the file";
        return std::nullopt;
    }

    KXSWFInput in(body);
    // Gives the width of each of the four stage values that follow, in the order xmin, xmax, ymin,
    // ymax.
    const int bits = int(in.Bits(5));
    file.xmin = in.SBits(bits);
    file.xmax = in.SBits(bits);
    file.ymin = in.SBits(bits);
    file.ymax = in.SBits(bits);
    file.frameRate = in.U16();
    file.frameCount = in.U16();
    if (!in.Ok()) {
        error = "the header is cut short";
        return std::nullopt;
    }
    auto tags = kxParseSWFTags(in.Rest(), error);
    if (!tags)
        return std::nullopt;
    file.tags = std::move(*tags);
    return file;
}

std::optional<KXSWFFile> kxReadSWFFile(const std::string& path, std::string& error)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    // A failed tellg gives -1. The limit applies to the size on disk here, and to the stated
    // uncompressed length in kxParseSWF.
    if (size < 0 || std::uint64_t(size) > kxSWFMaxFileLength) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    stream.seekg(0);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (!stream.read(reinterpret_cast<char*>(data.data()), size)) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    auto file = kxParseSWF(data, error);
    // The parser knows nothing of the path, so it is put in front here.
    if (!file)
        error = path + ": " + error;
    return file;
}
