// The espeak-ng engine. espeak-ng keeps one global synthesiser per process: it is started
// once, in synchronous mode (samples come back through a callback, nothing is played by the
// library), and every call into it is made under one process-wide lock. Speaking plays the
// samples through PortAudio on the engine's own thread.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <espeak-ng/speak_lib.h>
#include <portaudio.h>

#include "platform/tts/kxtts.h"

namespace {

constexpr const char kEspeakEngineId[] = "espeak-ng";
// The voice espeak-ng itself starts with.
constexpr const char kEspeakDefaultVoice[] = "en";
// Length of the sample chunks handed to the callback.
constexpr int kEspeakChunkMs = 100;

// Held for a whole synthesis, so whatever else needs the engine, such as listing voices or a
// second SpeakToFile, waits until the running text is done.
std::mutex g_espeakLock;
// The sample rate espeak-ng synthesises at; 0 until started, -1 when it cannot start.
int g_espeakRate = 0;

// Called with g_espeakLock held.
int EspeakStartLocked()
{
    // Both outcomes are remembered. A rate above 0 is reused, and -1 also differs from 0, so a
    // failed start is not tried again in this process.
    if (g_espeakRate == 0) {
        // The call answers the sample rate, or a negative value on error. Without the DONT_EXIT
        // option the library would end the whole process when its data cannot be loaded.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kEspeakChunkMs, nullptr,
                                           espeakINITIALIZE_DONT_EXIT);
        g_espeakRate = rate > 0 ? rate : -1;
    }
    return g_espeakRate;
}

// Receives the samples of one synthesis; false stops it.
using EspeakSink = std::function<bool(const short* samples, int count)>;

// Called by espeak-ng from inside espeak_Synth, on the thread that made that call. The library's
// convention is inverted against EspeakSink: 0 goes on and 1 stops, so the sink's true becomes 0.
int EspeakCallback(short* wav, int count, espeak_EVENT* events)
{
    // The sink travels as the user_data of espeak_Synth, which the library copies into its events.
    auto* sink = events ? static_cast<EspeakSink*>(events->user_data) : nullptr;
    // The library marks the end of a synthesis with a null wav, and a call may also carry events
    // without samples. Neither reaches the sink, so a sink can rely on a valid pointer and a count
    // above 0.
    if (!sink || !wav || count <= 0)
        return 0;
    return (*sink)(wav, count) ? 0 : 1;
}

// A plain value, so one run can work on its own copy while the engine's settings go on changing.
// The three numbers are expected within 0 to 100, which SetClamped ensures.
struct EspeakParams
{
    wxString voice;
    int speed = 45;
    int volume = 90;
    int pitch = 50;
    bool simplifyPunctuation = false;
    bool ssml = false;
};

// Speed 45 is espeak-ng's normal 175 words a minute; 0-100 spans 80 to 290.
int EspeakRate(int speed)
{
    // Multiplying before the integer division keeps the fraction of 2.1 words per step: speed 50
    // gives 80 + 1050 / 10 = 185, and 33 gives 80 + 693 / 10 = 149, rounded down.
    return espeakRATE_MINIMUM + speed * 21 / 10;
}

// Synthesises text, handing the samples to sink. Holds the engine for the whole run.
wxString EspeakSynthesize(const EspeakParams& params, const wxString& text, const EspeakSink& sink)
{
    // Answers an empty string for success and a message otherwise. The lock is not recursive, so
    // neither the caller nor the sink may hold or take it.
    std::lock_guard lock(g_espeakLock);
    if (EspeakStartLocked() < 0)
        return "The speech engine could not start";
    const wxString voice = params.voice.empty() ? wxString(kEspeakDefaultVoice) : params.voice;
    if (espeak_SetVoiceByName(voice.utf8_str()) != EE_OK)
        return "Unknown voice: " + voice;
    // Voice and parameters belong to the one synthesiser of the process, so each run sets them all
    // again instead of relying on what an earlier run or another engine object left there.
    espeak_SetParameter(espeakRATE, EspeakRate(params.speed), 0);
    espeak_SetParameter(espeakVOLUME, params.volume, 0);
    espeak_SetParameter(espeakPITCH, params.pitch, 0);
    espeak_SetParameter(espeakPUNCTUATION, params.simplifyPunctuation ? espeakPUNCT_NONE : espeakPUNCT_SOME, 0);
    espeak_SetSynthCallback(EspeakCallback);
    // Named so that the buffer outlives the synthesis call that reads from it.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    unsigned int flags = espeakCHARS_UTF8;
    if (params.ssml)
        flags |= espeakSSML;
    // The library takes a non-const void pointer, hence the copy of the const sink. A local is
    // enough because synchronous mode returns from espeak_Synth only after the last callback.
    EspeakSink local = sink;
    const espeak_ERROR result =
        espeak_Synth(utf8.data(), utf8.length() + 1, 0, POS_CHARACTER, 0, flags, nullptr, &local);
    espeak_SetSynthCallback(nullptr);
    return result == EE_OK ? wxString() : wxString("The speech engine failed");
}

// Appends the lowest byte first whatever the byte order of the machine: 22050 (0x5622) in 4 bytes
// becomes 22 56 00 00.
void PutLE(std::vector<char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Header of a 16-bit mono PCM WAV file.
std::vector<char> EspeakWavHeader(int rate, std::uint32_t sampleCount)
{
    // Two bytes a sample. For 22050 samples the data size is 44100 and the RIFF size 44136, which
    // is the 44-byte header less its first 8 bytes, plus the data.
    const std::uint32_t dataBytes = sampleCount * 2;
    std::vector<char> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    PutLE(header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(header, 16, 4);
    PutLE(header, 1, 2); // PCM
    PutLE(header, 1, 2); // mono
    PutLE(header, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per sample frame and bits per sample: for one 16-bit channel
    // these are rate * 2, 2 and 16.
    PutLE(header, static_cast<std::uint32_t>(rate) * 2, 4);
    PutLE(header, 2, 2);
    PutLE(header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutLE(header, dataBytes, 4);
    return header;
}

// One PortAudio session with an output stream; both end with the object.
class EspeakOutput
{
public:
    EspeakOutput() = default;
    EspeakOutput(const EspeakOutput&) = delete;
    EspeakOutput& operator=(const EspeakOutput&) = delete;
    ~EspeakOutput()
    {
        // Stopping waits until the samples already queued have been played, while aborting drops
        // them. A finished text is thus heard to its end and a stopped one falls silent at once.
        if (m_stream) {
            if (m_aborted)
                Pa_AbortStream(m_stream);
            else
                Pa_StopStream(m_stream);
            Pa_CloseStream(m_stream);
        }
        // PortAudio counts its initialisations, so only a successful Pa_Initialize is matched by a
        // Pa_Terminate.
        if (m_initialised)
            Pa_Terminate();
    }

    // Call once per object. After a failure m_stream is null, so the destructor leaves the stream
    // alone and only ends the session if one was begun.
    bool Open(int rate)
    {
        m_initialised = Pa_Initialize() == paNoError;
        if (!m_initialised)
            return false;
        const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
        if (device == paNoDevice)
            return false;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        PaStreamParameters out{};
        out.device = device;
        out.channelCount = 1;
        out.sampleFormat = paInt16;
        out.suggestedLatency = info ? info->defaultHighOutputLatency : 0.1;
        // With no callback given, the stream is in blocking mode, which is what Pa_WriteStream in
        // Write needs.
        if (Pa_OpenStream(&m_stream, nullptr, &out, rate, paFramesPerBufferUnspecified, paClipOff, nullptr,
                          nullptr) != paNoError) {
            m_stream = nullptr;
            return false;
        }
        if (Pa_StartStream(m_stream) != paNoError) {
            Pa_CloseStream(m_stream);
            m_stream = nullptr;
            return false;
        }
        return true;
    }

    // Needs a successful Open. Blocks until PortAudio has taken all the samples, which holds the
    // synthesis to the pace of playback.
    void Write(const short* samples, int count)
    {
        // An underflow only means a gap in the sound; the rest still plays.
        Pa_WriteStream(m_stream, samples, static_cast<unsigned long>(count));
    }
    // Must come before destruction, since the destructor is where the flag is read.
    void MarkAborted() { m_aborted = true; }

private:
    PaStream* m_stream = nullptr;
    bool m_initialised = false;
    bool m_aborted = false;
};

class KXEspeakHandler final : public wxTTSHandler
{
public:
    // Destroying a std::thread that is still joinable ends the program, so the speech thread is
    // stopped and joined first.
    ~KXEspeakHandler() override { Stop(); }

    wxString GetId() const override { return kEspeakEngineId; }

    // Appends to voices without clearing it. Waits while a synthesis is running, as that holds the
    // same lock.
    bool GetVoices(wxArrayString& voices) override
    {
        // Listing reads every voice file of the installation: once per engine object.
        std::lock_guard lock(g_espeakLock);
        if (EspeakStartLocked() < 0)
            return false;
        if (m_voices.empty()) {
            // Several voices can share a name; the first is kept, in the order the library lists
            // them.
            std::set<wxString> seen;
            for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
                const wxString name = wxString::FromUTF8((*voice)->name);
                if (!name.empty() && seen.insert(name).second)
                    m_voices.push_back(name);
            }
        }
        for (const wxString& voice : m_voices)
            voices.push_back(voice);
        return true;
    }

    bool HasCapability(int code) const override
    {
        return code == kxTTS_CAP_VOICE || code == kxTTS_CAP_PITCH || code == kxTTS_CAP_SPEED ||
               code == kxTTS_CAP_VOLUME;
    }

    bool SetVoice(const wxString& name) override
    {
        // The empty name means the default voice and skips the check. GetVoices takes the engine
        // lock, so it is called before m_settingsLock is taken; the settings stay readable during
        // the wait.
        if (!name.empty()) {
            wxArrayString voices;
            if (!GetVoices(voices) || voices.Index(name) == wxNOT_FOUND)
                return false;
        }
        std::lock_guard lock(m_settingsLock);
        m_params.voice = name;
        return true;
    }
    wxString GetVoice() const override
    {
        std::lock_guard lock(m_settingsLock);
        return m_params.voice;
    }
    void SetSpeed(int speed) override { SetClamped(&EspeakParams::speed, speed); }
    void SetVolume(int volume) override { SetClamped(&EspeakParams::volume, volume); }
    void SetPitch(int pitch) override { SetClamped(&EspeakParams::pitch, pitch); }
    int GetSpeed() const override { return Get(&EspeakParams::speed); }
    int GetVolume() const override { return Get(&EspeakParams::volume); }
    int GetPitch() const override { return Get(&EspeakParams::pitch); }

    void SetProperty(const wxString& name, bool value) override
    {
        std::lock_guard lock(m_settingsLock);
        if (name == "Simplify punctuation")
            m_params.simplifyPunctuation = value;
    }
    void SetProperty(const wxString& name, const wxString& value) override
    {
        // Other property names are ignored. The value is compared without regard to case, and
        // anything but SSML turns the markup off.
        std::lock_guard lock(m_settingsLock);
        if (name == "Input format")
            m_params.ssml = value.IsSameAs("SSML", false);
    }

    bool Speak(const wxString& text, int flags, const wxString&) override
    {
        Stop();
        std::lock_guard threadLock(m_threadLock);
        {
            // Released before the speech thread starts: that thread needs this lock, and a
            // synchronous Speak joins it below, so holding on would block both for good.
            std::lock_guard lock(g_espeakLock);
            if (EspeakStartLocked() < 0)
                return Fail("The speech engine could not start");
        }
        // The device is opened here and not on the thread, so that a missing device can be
        // reported by the return value.
        auto output = std::make_unique<EspeakOutput>();
        if (!output->Open(g_espeakRate))
            return Fail("No audio output device");
        // Settings changed from here on apply to the next Speak, not to this one.
        const EspeakParams params = Snapshot();
        m_stopRequested = false;
        // Set before the thread exists, so IsSpeaking is already true when an asynchronous Speak
        // returns.
        m_speaking = true;
        SetError(wxString());
        m_thread = std::thread([this, params, text, output = std::move(output)]() mutable {
            const wxString error = EspeakSynthesize(params, text, [&](const short* samples, int count) {
                // Tested on both sides of the write: before it to avoid queuing more sound, and
                // after it because a stop may arrive while the write blocks.
                if (m_stopRequested)
                    return false;
                output->Write(samples, count);
                return !m_stopRequested.load();
            });
            if (m_stopRequested)
                output->MarkAborted();
            // Closing the stream waits for the queued sound, so m_speaking turns false only when
            // playback is over.
            output.reset();
            if (!error.empty())
                SetError(error);
            m_speaking = false;
        });
        if (!(flags & kxTTS_SPEAK_ASYNC))
            m_thread.join();
        return true;
    }

    bool IsSpeaking() const override { return m_speaking; }

    bool Stop() override
    {
        std::lock_guard threadLock(m_threadLock);
        if (m_thread.joinable()) {
            // The flag must be set before the join, otherwise the join would wait for the whole
            // text. The thread sees it at the next chunk of samples.
            m_stopRequested = true;
            m_thread.join();
        }
        return true;
    }

    bool SpeakToFile(const wxString& text, const wxString& path) override
    {
        const EspeakParams params = Snapshot();
        // The whole sound is collected first because the WAV header, written ahead of it, holds
        // its size.
        std::vector<short> samples;
        const wxString error = EspeakSynthesize(params, text, [&](const short* data, int count) {
            samples.insert(samples.end(), data, data + count);
            return true;
        });
        if (!error.empty())
            return Fail(error);
        const std::filesystem::path target(path.utf8_string());
        std::filesystem::path temp = target;
        temp += ".part";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            const std::vector<char> header = EspeakWavHeader(g_espeakRate, static_cast<std::uint32_t>(samples.size()));
            out.write(header.data(), static_cast<std::streamsize>(header.size()));
            for (const short sample : samples) {
                // Written byte by byte, low byte first, as WAV requires on any machine. The sample
                // -2 is 0xfffe and gives fe ff.
                const auto value = static_cast<std::uint16_t>(sample);
                const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
                out.write(bytes, 2);
            }
            // Closing flushes the last buffered bytes, so the test after it also catches a disk
            // that fills up at the very end.
            out.close();
            if (!out) {
                std::error_code ignored;
                std::filesystem::remove(temp, ignored);
                return Fail("Could not write " + path);
            }
        }
        std::error_code renamed;
        // An existing file at the target is replaced only now, after a complete write; until then
        // a failure leaves it untouched.
        std::filesystem::rename(temp, target, renamed);
        if (renamed) {
            std::filesystem::remove(temp, renamed);
            return Fail("Could not write " + path);
        }
        SetError(wxString());
        return true;
    }

    wxString GetLastError() const override
    {
        std::lock_guard lock(m_settingsLock);
        return m_error;
    }

private:
    void SetClamped(int EspeakParams::*field, int value)
    {
        std::lock_guard lock(m_settingsLock);
        m_params.*field = std::clamp(value, 0, 100);
    }
    int Get(int EspeakParams::*field) const
    {
        std::lock_guard lock(m_settingsLock);
        return m_params.*field;
    }
    EspeakParams Snapshot() const
    {
        std::lock_guard lock(m_settingsLock);
        return m_params;
    }
    void SetError(const wxString& error)
    {
        std::lock_guard lock(m_settingsLock);
        m_error = error;
    }
    bool Fail(const wxString& error)
    {
        SetError(error);
        return false;
    }

    // Guarded by g_espeakLock.
    wxArrayString m_voices;
    // Held only for short reads and writes of the settings and the error, and no other lock is
    // taken under it. Mutable because the const getters lock it too.
    mutable std::mutex m_settingsLock;
    EspeakParams m_params;
    wxString m_error;
    // Guards m_thread: Speak and Stop may come from different threads.
    std::mutex m_threadLock;
    std::thread m_thread;
    // Atomic since the speech thread reads it while Stop sets it, with no lock in common.
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_speaking{false};
};

} // namespace

std::unique_ptr<wxTTSHandler> kxCreateEspeakHandler()
{
    return std::make_unique<KXEspeakHandler>();
}
