#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "media/kxwavesummary.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// A Sun AU file as the writer makes it: 24-byte header, big-endian 16-bit mono at 8000 Hz.
fs::path WriteAu(const fs::path& path, const std::vector<int16_t>& samples, uint32_t offset = 24)
{
    std::string bytes = ".snd";
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    be32(offset);
    be32(static_cast<uint32_t>(samples.size() * 2));
    be32(3);
    be32(8000);
    be32(1);
    bytes.resize(offset, '\0');
    for (int16_t s : samples) {
        bytes.push_back(static_cast<char>((static_cast<uint16_t>(s) >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(s & 0xFF));
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Block b holds +-(b + 1) * 100 alternately, so every block's RMS is a whole number and
// a span's statistics can be worked out from the raw samples alone.
std::vector<int16_t> Steps(int count)
{
    std::vector<int16_t> s(count);
    for (int i = 0; i < count; ++i)
        s[i] = static_cast<int16_t>((i % 2 ? -1 : 1) * (i / 100 + 1) * 100);
    return s;
}

KXWavePeak Direct(const std::vector<int16_t>& s, int64_t lo, int64_t hi)
{
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, static_cast<int64_t>(s.size()));
    if (hi <= lo)
        return {};
    int mn = 32767, mx = -32768;
    double sq = 0;
    for (int64_t i = lo; i < hi; ++i) {
        mn = std::min<int>(mn, s[i]);
        mx = std::max<int>(mx, s[i]);
        sq += static_cast<double>(s[i]) * s[i];
    }
    return {static_cast<int16_t>(std::sqrt(sq / static_cast<double>(hi - lo))), static_cast<int16_t>(mn),
            static_cast<int16_t>(mx)};
}

} // namespace

TEST(WaveSummary, SpansMatchTheSamplesWhereverTheyFall)
{
    kxtest::TempDir dir;
    const std::vector<int16_t> samples = Steps(1050);
    KXWaveSummary summary(0, 131);
    ASSERT_TRUE(summary.Build(WriteAu(dir / "a.au", samples).string()));
    EXPECT_EQ(summary.GetSampleCount(), 1050);
    const std::pair<int64_t, int64_t> spans[] = {
        {0, 1050},   // whole blocks and a raw tail
        {200, 500},  // exactly on block boundaries: no raw reads
        {120, 180},  // inside one block
        {150, 451},  // raw head, blocks, raw tail
        {-40, 30},   // before the start counts from 0
        {1000, 5000}, // past the end stops at it
        {300, 300},  // empty
        {400, 350},  // reversed
    };
    for (const auto& [lo, hi] : spans) {
        SCOPED_TRACE(std::to_string(lo) + ".." + std::to_string(hi));
        const KXWavePeak got = summary.GetRange(lo, hi);
        const KXWavePeak want = Direct(samples, lo, hi);
        EXPECT_EQ(got.rms, want.rms);
        EXPECT_EQ(got.min, want.min);
        EXPECT_EQ(got.max, want.max);
    }
}

TEST(WaveSummary, ShortFilesExtremesAndOwnership)
{
    kxtest::TempDir dir;
    // Shorter than one block: every span comes from the raw samples.
    std::vector<int16_t> tiny = {5, -7, 3, 32767, -32768, 0};
    const fs::path tinyPath = WriteAu(dir / "tiny.au", tiny, 32); // a longer header is followed
    {
        KXWaveSummary summary(0, 1);
        ASSERT_TRUE(summary.Build(tinyPath.string()));
        const KXWavePeak p = summary.GetRange(0, 6);
        EXPECT_EQ(p.min, -32768);
        EXPECT_EQ(p.max, 32767);
        EXPECT_EQ(p.rms, Direct(tiny, 0, 6).rms);
        EXPECT_EQ(summary.GetRange(1, 3).max, 3);
    }
    EXPECT_FALSE(fs::exists(tinyPath)); // the summary's file goes with it

    // A block of the lowest sample has an RMS one past the type: held at the top.
    KXWaveSummary low(0, 13);
    ASSERT_TRUE(low.Build(WriteAu(dir / "low.au", std::vector<int16_t>(100, -32768)).string()));
    EXPECT_EQ(low.GetRange(0, 100).rms, 32767);

    // What is not an AU file leaves an empty summary that answers zeros, and is deleted.
    std::ofstream(dir / "bad.au") << ".snd";
    KXWaveSummary bad(0, 10);
    EXPECT_FALSE(bad.Build((dir / "bad.au").string()));
    EXPECT_TRUE(bad.IsEmpty());
    EXPECT_FALSE(fs::exists(dir / "bad.au"));
    EXPECT_EQ(bad.GetRange(0, 100).max, 0);
    EXPECT_FALSE(bad.Build((dir / "missing.au").string()));
}
