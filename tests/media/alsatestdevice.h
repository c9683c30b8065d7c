// Sound devices without hardware for the audio tests: an ALSA configuration of the test's
// own, named by ALSA_CONFIG_PATH before the media engine starts. Capture comes from a
// 'file' PCM whose infile is a FIFO that a thread feeds with a sine in real time (the
// file plugin alone delivers as fast as it is read, so the FIFO is the device's clock);
// playback goes through a 'file' PCM into a FIFO that a thread drains in real time.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace mediatest {

class AlsaTestDevices
{
public:
    // A stereo 16-bit 44100 Hz sine of the given frequency and amplitude, both channels.
    AlsaTestDevices(double frequency, int amplitude);
    ~AlsaTestDevices();
    AlsaTestDevices(const AlsaTestDevices&) = delete;
    AlsaTestDevices& operator=(const AlsaTestDevices&) = delete;

    // The configuration with the sine capture device and the drained playback device.
    std::filesystem::path ConfigPath() const { return m_dir / "asound.conf"; }
    const std::filesystem::path& Dir() const { return m_dir; }
    // A device that stops delivering (false) and comes back (true); the sine runs on.
    void SetFeeding(bool on) { m_feeding = on; }

private:
    void Feed();
    void Drain();

    std::filesystem::path m_dir;
    std::filesystem::path m_fifo;
    std::filesystem::path m_playFifo;
    int m_playFd = -1;
    double m_frequency;
    int m_amplitude;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_feeding{true};
    std::thread m_feeder;
    std::thread m_drainer;
};

} // namespace mediatest
