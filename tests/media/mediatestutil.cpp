/*
 * Runs ffmpeg and ffprobe as child processes, turns probe reports into maps, and gives tests
 * decoded pictures, log lines and in-memory input in a form they can compare. The probe functions
 * share one path: Probe has ffprobe write a report to a temporary file and reads it back, and
 * Sections splits that text into maps. Failures come back as false, an empty container or 0
 * instead of a test failure, so callers must check what they get.
 */
#include "mediatestutil.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/testsupport.h"

extern "C" {
#include <libavutil/adler32.h>
#include <libswscale/swscale.h>
}

#include "media/kxavptr.h"

namespace mediatest {

namespace {

bool Run(std::vector<std::string> argv)
{
    kxtest::ChildProcess child(argv);
    if (!child.Started())
        return false;
    auto rc = child.Wait(std::chrono::seconds(120));
    // A wait that yields no exit code counts as failure, as does any code but 0.
    return rc && *rc == 0;
}

std::string Probe(const std::vector<std::string>& extra, const std::filesystem::path& file)
{
    kxtest::TempDir tmp;
    const auto out = tmp / "probe.txt";
    // The report goes to a file through -o, so the child's standard output need not be captured.
    std::vector<std::string> argv = {"/usr/bin/ffprobe", "-v", "error", "-o", out.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(file.string());
    if (!Run(argv))
        return {};
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sections like "[STREAM]\nkey=value\n...[/STREAM]".
std::vector<std::map<std::string, std::string>> Sections(const std::string& text)
{
    std::vector<std::map<std::string, std::string>> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A line of just "[" is still read in bounds, since index size() of a string gives a null
        // character. Closing tags fall through to the branch below and, having no '=', are
        // dropped.
        if (!line.empty() && line[0] == '[' && line[1] != '/') {
            result.emplace_back();
        } else if (auto eq = line.find('='); eq != std::string::npos && !result.empty()) {
            // The split is at the first '=', so "TAG:title=a=b" gives the key "TAG:title" and the
            // value "a=b". A key repeated within a section keeps its last value.
            result.back()[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return result;
}

} // namespace

bool MakeMedia(const std::vector<std::string>& args, const std::filesystem::path& out)
{
    // With -y an existing output is overwritten without a prompt, and -nostdin keeps ffmpeg from
    // reading the test's input.
    std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(out.string());
    return Run(argv);
}

std::vector<std::map<std::string, std::string>> ProbeStreams(const std::filesystem::path& file)
{
    return Sections(Probe({"-show_streams"}, file));
}

std::vector<std::map<std::string, std::string>> ProbeCountedStreams(const std::filesystem::path& file)
{
    return Sections(Probe({"-count_packets", "-show_streams"}, file));
}

std::map<std::string, std::string> ProbeFormat(const std::filesystem::path& file)
{
    auto sections = Sections(Probe({"-show_format"}, file));
    return sections.empty() ? std::map<std::string, std::string>() : sections.front();
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ToBGRA(const AVFrame* frame)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return {};
    // Source and target have the same size, so only the pixel format changes.
    kxav::SwsPtr scaler(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                       nullptr));
    if (!scaler)
        return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(frame->width) * frame->height * 4);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame->width * 4, 0, 0, 0};
    // sws_scale returns the number of rows written; anything but the full height is treated as a
    // failed conversion.
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != frame->height)
        return {};
    return pixels;
}

// 0 marks a picture that could not be converted. Only pixel bytes are summed, so 4x2 and 2x4
// pictures with equal bytes give equal checksums.
uint32_t PictureChecksum(const AVFrame* frame)
{
    const std::vector<uint8_t> pixels = ToBGRA(frame);
    if (pixels.empty())
        return 0;
    return av_adler32_update(1, pixels.data(), pixels.size());
}

int ReadVideoFrame(CKXMediaSource& source)
{
    // A read that returns 0 is tried again; the first other result, negative ones included, goes
    // to the caller. A final 0 means that 10000 tries gave nothing.
    for (int i = 0; i < 10000; ++i)
        if (const int r = source.ReadVideoData(); r != 0)
            return r;
    return 0;
}

int ReadAudioFrame(CKXMediaSource& source)
{
    for (int i = 0; i < 10000; ++i)
        if (const int r = source.ReadAudioData(); r != 0)
            return r;
    return 0;
}

// The previous target is kept for the destructor, so nested captures must end in reverse order of
// their creation.
LogCapture::LogCapture() : m_old(wxLog::SetActiveTarget(this))
{
    wxLog::SetLogLevel(wxLOG_Max);
    wxLog::SetVerbose(true);
}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_old);
}

// Overriding at record level keeps the level beside the message and leaves out the time stamp
// wxLog would otherwise add.
void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    lines.emplace_back(level, msg);
}

int MemoryIOContext::Read(uint8_t* buffer, int size)
{
    // Seek accepts positions past the end, where left is negative and the clamp turns it into a
    // read of 0 bytes. With 10 bytes and m_pos at 8, a read of 4 returns 2 and the next returns 0.
    const int64_t left = static_cast<int64_t>(m_data->size()) - m_pos;
    const int n = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left, size)));
    if (n > 0)
        std::memcpy(buffer, m_data->data() + m_pos, n);
    m_pos += n;
    return n;
}

int64_t MemoryIOContext::Seek(int64_t offset, int whence)
{
    // Any whence other than SEEK_SET and SEEK_CUR counts from the end: with 10 bytes, offset -3
    // gives 7. A target before the start returns -1 and leaves the position as it was.
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m_pos : static_cast<int64_t>(m_data->size());
    const int64_t pos = base + offset;
    if (pos < 0)
        return -1;
    m_pos = pos;
    return pos;
}

} // namespace mediatest
