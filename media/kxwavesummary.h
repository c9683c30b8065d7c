// The shape of a stretch of audio for drawing: a Sun AU file of 8000 Hz mono 16-bit samples
// (as the writer makes it) kept on disk, with the minimum, maximum and RMS of every block of
// 100 samples in memory. Spans are answered from the blocks, reading only the raw samples
// at their edges.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/string.h>

struct KXWavePeak
{
    int16_t rms = 0;
    int16_t min = 0;
    int16_t max = 0;
};

// Built by one thread, then read-only: reads use positioned I/O, so any number of threads
// may ask at once. Owns its file, deleted with the summary.
class KXWaveSummary
{
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kBlock = 100;

    // An empty summary of [start, end) ms: it answers zeros.
    KXWaveSummary(int64_t start, int64_t end);
    ~KXWaveSummary();
    KXWaveSummary(const KXWaveSummary&) = delete;
    KXWaveSummary& operator=(const KXWaveSummary&) = delete;

    // Takes the AU file over (it is deleted with the summary, or at once on failure) and
    // builds the block arrays; false leaves the summary empty.
    bool Build(const wxString& auPath);

    bool IsEmpty() const { return m_empty; }
    int64_t GetStart() const { return m_start; }
    int64_t GetEnd() const { return m_end; }
    int64_t GetSampleCount() const { return m_samples; }

    // Samples [lo, hi) from the summary's start; zeros for an empty span, an empty summary
    // or a failed read.
    KXWavePeak GetRange(int64_t lo, int64_t hi) const;

private:
    struct Accumulator
    {
        int min = 32767;
        int max = -32768;
        double squares = 0;
        int64_t count = 0;
        void Add(int sample)
        {
            min = std::min(min, sample);
            max = std::max(max, sample);
            squares += static_cast<double>(sample) * sample;
            ++count;
        }
    };
    bool ReadRaw(int64_t lo, int64_t hi, Accumulator& acc) const;
    void Release();

    int64_t m_start;
    int64_t m_end;
    int m_fd = -1;
    wxString m_path;
    uint64_t m_dataOffset = 0;
    int64_t m_samples = 0;
    std::vector<int16_t> m_rms;
    std::vector<int16_t> m_max;
    std::vector<int16_t> m_min;
    bool m_empty = true;
};
