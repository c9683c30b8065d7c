#include "alsatestdevice.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mediatest {

namespace {

constexpr int kRate = 44100;
// The device's period as the sound library sets it up for this configuration: the file
// plugin reads one period at a time and fills a short read with stale data, so the
// feeder hands over whole periods.
constexpr int kChunk = 95;

std::filesystem::path MakeTempDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "pellora-alsa-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        return {};
    return templ;
}

// A PCM of 16-bit stereo at 44100 Hz over a 'file' PCM with the given file lines.
std::string FilePcm(const std::string& name, const std::string& files)
{
    return "pcm." + name +
           " {\n"
           "  type plug\n"
           "  slave {\n"
           "    pcm {\n"
           "      type file\n"
           "      slave.pcm { type null }\n"
           "      " +
           files +
           "\n"
           "      format \"raw\"\n"
           "    }\n"
           "    format S16_LE\n"
           "    rate 44100\n"
           "    channels 2\n"
           "  }\n"
           "}\n";
}

} // namespace

AlsaTestDevices::AlsaTestDevices(double frequency, int amplitude)
    : m_dir(MakeTempDir()), m_fifo(m_dir / "capture.fifo"), m_playFifo(m_dir / "playback.fifo"),
      m_frequency(frequency), m_amplitude(amplitude)
{
    // A reader that goes away while the feeder writes must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    mkfifo(m_fifo.c_str(), 0600);
    mkfifo(m_playFifo.c_str(), 0600);
    // Held open for reading from here on, so the playback device's opens never wait.
    m_playFd = open(m_playFifo.c_str(), O_RDONLY | O_NONBLOCK);
    fcntl(m_playFd, F_SETPIPE_SZ, 4096);
    std::ofstream(ConfigPath()) << "pcm.!default {\n"
                                   "  type asym\n"
                                   "  playback.pcm \"pellora_out\"\n"
                                   "  capture.pcm \"pellora_in\"\n"
                                   "}\n"
                                   // Played sound goes into a FIFO that a thread drains in real
                                   // time: the null PCM alone takes any amount at once, so
                                   // playback would end as soon as it was decoded.
                                << FilePcm("pellora_out", "file \"" + m_playFifo.string() + "\"")
                                // Captures what is played: kept out of the input list.
                                << "pcm.pellora_loopback { type null }\n"
                                << FilePcm("pellora_in",
                                           "file \"/dev/null\"\n      infile \"" + m_fifo.string() + "\"");
    m_feeder = std::thread([this] { Feed(); });
    m_drainer = std::thread([this] { Drain(); });
}

AlsaTestDevices::~AlsaTestDevices()
{
    m_stop = true;
    // A feeder waiting in open() for a reader gets one and sees the stop.
    const int fd = open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
    m_feeder.join();
    m_drainer.join();
    if (fd >= 0)
        close(fd);
    if (m_playFd >= 0)
        close(m_playFd);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void AlsaTestDevices::Feed()
{
    using Clock = std::chrono::steady_clock;
    int64_t phase = 0;
    std::vector<int16_t> chunk(kChunk * 2);
    while (!m_stop) {
        // Every capture open of the PCM opens the FIFO anew (device listing, probes,
        // recordings); each reader gets the sine from where it stands.
        const int fd = open(m_fifo.c_str(), O_WRONLY);
        if (fd < 0)
            break;
        fcntl(fd, F_SETPIPE_SZ, 4096); // the smallest pipe: no burst of buffered sound
        fcntl(fd, F_SETFL, O_NONBLOCK);
        const Clock::time_point start = Clock::now();
        for (int64_t n = 0; !m_stop; ++n) {
            for (int i = 0; i < kChunk; ++i) {
                const double t = static_cast<double>(phase + i) / kRate;
                const auto v = static_cast<int16_t>(std::lround(m_amplitude * std::sin(2.0 * M_PI * m_frequency * t)));
                chunk[2 * i] = chunk[2 * i + 1] = v;
            }
            phase += kChunk;
            const ssize_t written = m_feeding ? write(fd, chunk.data(), chunk.size() * sizeof(int16_t)) : 0;
            if (written < 0 && errno == EPIPE)
                break;
            // EAGAIN: the reader is not reading (an open device not started); a real
            // device overruns the same way.
            std::this_thread::sleep_until(start + std::chrono::microseconds((n + 1) * kChunk * 1000000LL / kRate));
        }
        close(fd);
    }
}

void AlsaTestDevices::Drain()
{
    using Clock = std::chrono::steady_clock;
    std::vector<char> chunk(kChunk * 4);
    const Clock::time_point start = Clock::now();
    // One chunk a tick and no catching up: what is not there in its tick is an underrun.
    for (int64_t n = 0; !m_stop; ++n) {
        if (m_playFd >= 0)
            (void)!read(m_playFd, chunk.data(), chunk.size());
        std::this_thread::sleep_until(start + std::chrono::microseconds((n + 1) * kChunk * 1000000LL / kRate));
    }
}

} // namespace mediatest
