// Shared by the media tests: media made with the ffmpeg program, probed with ffprobe,
// a log target that keeps lines, and a custom input over a memory buffer.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "media/kxmediareader.h"

namespace mediatest {

// Runs ffmpeg with the arguments and the output path last; true when it exits with 0.
bool MakeMedia(const std::vector<std::string>& args, const std::filesystem::path& out);

// One map per stream of the file ("codec_name", "sample_rate", "channels", "width", ...).
std::vector<std::map<std::string, std::string>> ProbeStreams(const std::filesystem::path& file);
// The container's values ("duration", "size", "format_name", ...).
std::map<std::string, std::string> ProbeFormat(const std::filesystem::path& file);
// The streams with their packets counted by reading the file ("nb_read_packets").
std::vector<std::map<std::string, std::string>> ProbeCountedStreams(const std::filesystem::path& file);

std::vector<uint8_t> ReadFile(const std::filesystem::path& file);

// The picture as width x height BGRA pixels, rows packed; empty when it cannot be converted.
std::vector<uint8_t> ToBGRA(const AVFrame* frame);
// Checksum of the picture converted to BGRA.
uint32_t PictureChecksum(const AVFrame* frame);
// Calls the read until it gives a frame or the end (bounded).
int ReadVideoFrame(CKXMediaSource& source);
int ReadAudioFrame(CKXMediaSource& source);

// Keeps every log line for the life of the object (main thread).
class LogCapture : public wxLog
{
public:
    LogCapture();
    ~LogCapture() override;
    std::vector<std::pair<wxLogLevel, wxString>> lines;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_old;
};

// Custom input over shared bytes; counts the clones it makes.
class MemoryIOContext : public CKXStreamIOContext
{
public:
    explicit MemoryIOContext(std::shared_ptr<const std::vector<uint8_t>> data, std::shared_ptr<int> clones = {})
        : m_data(std::move(data)), m_clones(std::move(clones))
    {
    }
    std::unique_ptr<CKXMediaIOContext> Clone() const override
    {
        if (m_clones)
            ++*m_clones;
        return std::make_unique<MemoryIOContext>(m_data, m_clones);
    }

protected:
    bool Rewind() override
    {
        m_pos = 0;
        return true;
    }
    int Read(uint8_t* buffer, int size) override;
    int64_t Seek(int64_t offset, int whence) override;
    int64_t Size() override { return static_cast<int64_t>(m_data->size()); }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_data;
    std::shared_ptr<int> m_clones;
    int64_t m_pos = 0;
};

} // namespace mediatest
