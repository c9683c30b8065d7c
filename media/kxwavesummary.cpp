/*
 * Reduces an AU file to a minimum, maximum and RMS per block, then answers sample ranges by
 * combining whole blocks with raw reads at the two ends. Build must succeed before GetRange gives
 * anything but zeros, and the file has to stay open and in place afterwards because the edges are
 * read from it on demand. Release closes and deletes it, and serves the destructor, a rebuild and
 * a failed build alike.
 */
#include "media/kxwavesummary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include <wx/filefn.h>
#include <wx/log.h>

namespace {

constexpr size_t kHeaderSize = 24;

int16_t Rms(double squares, int64_t count)
{
    if (count <= 0)
        return 0;
    // A block of -32768 alone has an RMS of 32768, one past the type.
    return static_cast<int16_t>(std::min(32767.0, std::sqrt(squares / static_cast<double>(count))));
}

} // namespace

KXWaveSummary::KXWaveSummary(int64_t start, int64_t end) : m_start(start), m_end(end) {}

KXWaveSummary::~KXWaveSummary()
{
    Release();
}

void KXWaveSummary::Release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_path.empty()) {
        wxLogNull quiet;
        wxRemoveFile(m_path);
    }
    m_path.clear();
    m_rms.clear();
    m_max.clear();
    m_min.clear();
    m_samples = 0;
    m_empty = true;
}

bool KXWaveSummary::Build(const wxString& auPath)
{
    Release();
    // Set before the open, so that Release deletes the file on every failure below.
    m_path = auPath;
    m_fd = open(auPath.utf8_str(), O_RDONLY | O_CLOEXEC);
    uint8_t header[kHeaderSize];
    struct stat st{};
    if (m_fd < 0 || pread(m_fd, header, kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize) || fstat(m_fd, &st) != 0) {
        Release();
        return false;
    }
    // Bytes 4 to 7 hold the data offset, high byte first: 00 00 00 18 gives 24.
    m_dataOffset = (uint64_t{header[4]} << 24) | (uint64_t{header[5]} << 16) | (uint64_t{header[6]} << 8) | header[7];
    if (m_dataOffset < kHeaderSize || static_cast<uint64_t>(st.st_size) < m_dataOffset) {
        Release();
        return false;
    }
    m_samples = static_cast<int64_t>((static_cast<uint64_t>(st.st_size) - m_dataOffset) / 2);
    // Counted from the whole file size, header included, plus one, so the arrays are never too
    // short: 16024 bytes with a 24-byte header hold 80 blocks of samples and get 81.
    const size_t blocks = static_cast<size_t>(static_cast<uint64_t>(st.st_size) / 2 / kBlock) + 1;
    m_rms.assign(blocks, 0);
    m_max.assign(blocks, 0);
    m_min.assign(blocks, 0);

    // Many blocks per read; each block's statistics are its own.
    std::vector<uint8_t> buffer(kBlock * 2 * 512);
    uint64_t offset = m_dataOffset;
    size_t block = 0;
    for (;;) {
        // A full read is exactly 512 blocks, so the next one starts on a block boundary again.
        const ssize_t n = pread(m_fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (n <= 0)
            break;
        offset += static_cast<uint64_t>(n);
        const size_t samples = static_cast<size_t>(n) / 2;
        for (size_t first = 0; first < samples && block < blocks; first += kBlock, ++block) {
            Accumulator acc;
            const size_t last = std::min(samples, first + kBlock);
            // Samples are stored high byte first: FF FE becomes -2.
            for (size_t i = first; i < last; ++i)
                acc.Add(static_cast<int16_t>((buffer[2 * i] << 8) | buffer[2 * i + 1]));
            m_rms[block] = Rms(acc.squares, acc.count);
            m_min[block] = static_cast<int16_t>(acc.min);
            m_max[block] = static_cast<int16_t>(acc.max);
        }
        if (static_cast<size_t>(n) < buffer.size())
            break;
    }
    m_empty = false;
    return true;
}

bool KXWaveSummary::ReadRaw(int64_t lo, int64_t hi, Accumulator& acc) const
{
    if (hi <= lo)
        return true;
    uint8_t buffer[kBlock * 2];
    const size_t bytes = static_cast<size_t>(hi - lo) * 2; // at most 99 samples
    if (bytes > sizeof buffer)
        return false;
    const off_t at = static_cast<off_t>(m_dataOffset + static_cast<uint64_t>(lo) * 2);
    if (pread(m_fd, buffer, bytes, at) != static_cast<ssize_t>(bytes))
        return false;
    for (size_t i = 0; i < bytes / 2; ++i)
        acc.Add(static_cast<int16_t>((buffer[2 * i] << 8) | buffer[2 * i + 1]));
    return true;
}

KXWavePeak KXWaveSummary::GetRange(int64_t lo, int64_t hi) const
{
    if (m_empty)
        return {};
    lo = std::max<int64_t>(lo, 0);
    hi = std::min(hi, m_samples);
    const int64_t h = hi / kBlock;
    // h rounds down and m rounds up, so blocks m to h - 1 lie wholly inside the range. For 150 to
    // 420, m is 2 and h is 4: samples 150-199 and 400-419 are read raw, blocks 2 and 3 come from
    // memory, 270 samples in all. A partly filled last block is never used, as hi is at most
    // m_samples.
    const int64_t m = lo / kBlock + (lo % kBlock ? 1 : 0);
    Accumulator acc;
    // No block boundary lies inside the range, as in 110 to 190 (h 1, m 2), so it is read raw in
    // one go.
    if (h < m) {
        if (hi <= lo || !ReadRaw(lo, hi, acc))
            return {};
    } else {
        if (!ReadRaw(lo, m * kBlock, acc))
            return {};
        for (int64_t b = m; b < h; ++b) {
            const auto i = static_cast<size_t>(b);
            acc.min = std::min<int>(acc.min, m_min[i]);
            acc.max = std::max<int>(acc.max, m_max[i]);
            // Turns the block's RMS back into a sum of squares. The stored RMS was cut to an
            // integer, so the sum can come out low: 200 over 100 samples is kept as 1 and returns
            // as 100.
            acc.squares += static_cast<double>(m_rms[i]) * m_rms[i] * kBlock;
        }
        acc.count += (h - m) * kBlock;
        if (!ReadRaw(h * kBlock, hi, acc))
            return {};
    }
    // With no samples added, min and max still hold their starting 32767 and -32768, which must
    // not reach the caller.
    if (acc.count == 0)
        return {};
    return {Rms(acc.squares, acc.count), static_cast<int16_t>(acc.min), static_cast<int16_t>(acc.max)};
}
