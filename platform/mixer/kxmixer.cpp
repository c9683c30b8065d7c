/*
 * Finds the sound card behind a PortAudio stream and exposes its ALSA mixer as volumes from 0 to 1
 * plus a list of capture sources. kxOpenStreamMixer opens and loads the mixer, then hands it to a
 * KXAlsaMixer, which scans the elements once in its constructor and keeps pointers to the ones it
 * picked. Later volume and source calls work through those pointers, which stay valid only while
 * the mixer is open. Source names also go through kxClassifyAudioSource, which guesses a kind from
 * words in them.
 */
#include "platform/mixer/kxmixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <alsa/asoundlib.h>
#include <pa_linux_alsa.h>

// Matches substrings without regard to case, and the first test that hits wins, so the order
// matters: "Mic Monitor" is a loopback, "Mic/Line" a microphone. A name that matches nothing, the
// empty one included, is unknown.
int kxClassifyAudioSource(const std::string& name)
{
    std::string lower(name);
    // tolower is undefined for negative values, which a plain char can give for non-ASCII bytes;
    // hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto has = [&lower](const char* word) { return lower.find(word) != std::string::npos; };
    if (has("loopback") || has("monitor") || has("stereo mix") || has("what u hear") || has("mix"))
        return kxSourceLoopback;
    if (has("mic"))
        return kxSourceMicrophone;
    if (has("line") || has("aux") || has("cd"))
        return kxSourceLine;
    return kxSourceUnknown;
}

namespace {

struct MixerDeleter
{
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};

// Maps a raw level to 0..1: 16 in a range of 0..64 gives 0.25. An empty range gives 0 instead of a
// division by zero.
float ToUnit(long value, long min, long max)
{
    if (max <= min)
        return 0.0f;
    return std::clamp(static_cast<float>(value - min) / static_cast<float>(max - min), 0.0f, 1.0f);
}

// The inverse of ToUnit, rounded to the nearest step: 0.5 in 0..87 is 43.5 and becomes 44.
long FromUnit(float volume, long min, long max)
{
    // NaN would pass through clamp unchanged, so it is replaced first; infinities become 0 as
    // well, not full volume.
    const float v = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    return min + std::lround(static_cast<double>(v) * static_cast<double>(max - min));
}

// Owns the mixer it is given. The elements it points to belong to that mixer and are never freed
// here.
class KXAlsaMixer final : public KXMixerControl
{
public:
    explicit KXAlsaMixer(snd_mixer_t* mixer) : m_mixer(mixer) { FindElements(); }

    bool IsUsable() const { return m_playback || m_capture || !m_sources.empty(); }

    float GetOutputVolume() override
    {
        if (!m_playback)
            return 0.0f;
        long min = 0, max = 0, value = 0;
        snd_mixer_selem_get_playback_volume_range(m_playback, &min, &max);
        // Reads one channel as the level of the whole element, while SetOutputVolume writes every
        // channel, so setting a volume evens out any left/right balance.
        if (snd_mixer_selem_get_playback_volume(m_playback, FirstChannel(m_playback, false), &value) < 0)
            return 0.0f;
        return ToUnit(value, min, max);
    }

    bool SetOutputVolume(float volume) override
    {
        if (!m_playback)
            return false;
        long min = 0, max = 0;
        snd_mixer_selem_get_playback_volume_range(m_playback, &min, &max);
        return snd_mixer_selem_set_playback_volume_all(m_playback, FromUnit(volume, min, max)) >= 0;
    }

    float GetInputVolume() override
    {
        if (!m_capture)
            return 0.0f;
        long min = 0, max = 0, value = 0;
        snd_mixer_selem_get_capture_volume_range(m_capture, &min, &max);
        if (snd_mixer_selem_get_capture_volume(m_capture, FirstChannel(m_capture, true), &value) < 0)
            return 0.0f;
        return ToUnit(value, min, max);
    }

    bool SetInputVolume(float volume) override
    {
        if (!m_capture)
            return false;
        long min = 0, max = 0;
        snd_mixer_selem_get_capture_volume_range(m_capture, &min, &max);
        return snd_mixer_selem_set_capture_volume_all(m_capture, FromUnit(volume, min, max)) >= 0;
    }

    int GetInputSourceCount() override { return static_cast<int>(m_sources.size()); }

    std::string GetInputSourceName(int index) override
    {
        return index >= 0 && index < GetInputSourceCount() ? m_sources[index] : std::string();
    }

    int GetInputSourceKind(int index) override { return kxClassifyAudioSource(GetInputSourceName(index)); }

    // Returns 1 when the source is selected, also if it already was, and 0 for a bad index or a
    // switch that cannot be turned on. A chooser element holds one source at a time, so
    // `exclusive` matters only for separate switches.
    int SelectInputSource(int index, bool exclusive, bool* changed) override
    {
        if (changed)
            *changed = false;
        if (index < 0 || index >= GetInputSourceCount())
            return 0;
        if (m_sourceEnum) {
            unsigned int current = 0;
            snd_mixer_selem_get_enum_item(m_sourceEnum, SND_MIXER_SCHN_FRONT_LEFT, &current);
            if (current == static_cast<unsigned int>(index))
                return 1;
            // Every channel, so a stereo capture takes both sides from the same input.
            for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch)
                snd_mixer_selem_set_enum_item(m_sourceEnum, static_cast<snd_mixer_selem_channel_id_t>(ch), index);
            if (changed)
                *changed = true;
            return 1;
        }
        // Without a chooser, m_sources was filled from m_switches in order, so the index checked
        // above fits both.
        snd_mixer_elem_t* chosen = m_switches[index];
        int on = 0;
        snd_mixer_selem_get_capture_switch(chosen, FirstChannel(chosen, true), &on);
        bool moved = !on;
        // The chosen switch goes on before the others go off, so a failure here leaves the
        // previous sources recording.
        if (!on && snd_mixer_selem_set_capture_switch_all(chosen, 1) < 0)
            return 0;
        // With Line on and Mic off, picking Mic turns Mic on and then Line off; without
        // `exclusive`, both stay on.
        if (exclusive)
            for (snd_mixer_elem_t* other : m_switches) {
                if (other == chosen)
                    continue;
                int otherOn = 0;
                snd_mixer_selem_get_capture_switch(other, FirstChannel(other, true), &otherOn);
                if (otherOn) {
                    snd_mixer_selem_set_capture_switch_all(other, 0);
                    moved = true;
                }
            }
        if (changed)
            *changed = moved;
        return 1;
    }

private:
    // An element need not have a front left channel, so reads ask for the first one it does have.
    static snd_mixer_selem_channel_id_t FirstChannel(snd_mixer_elem_t* elem, bool capture)
    {
        for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
            const auto id = static_cast<snd_mixer_selem_channel_id_t>(ch);
            if (capture ? snd_mixer_selem_has_capture_channel(elem, id) : snd_mixer_selem_has_playback_channel(elem, id))
                return id;
        }
        return SND_MIXER_SCHN_MONO;
    }

    // The names cards give their main controls, in order of preference.
    void FindElements()
    {
        static const char* const kPlayback[] = {"Master", "PCM", "Speaker", "Headphone"};
        static const char* const kCapture[] = {"Capture", "Mic", "Digital", "ADC"};
        snd_mixer_elem_t* anyPlayback = nullptr;
        snd_mixer_elem_t* anyCapture = nullptr;
        // Any start value above the last table index works. If "PCM" comes first it takes rank 1,
        // "Master" then replaces it with rank 0, and a later "Speaker" at 2 is ignored.
        int playbackRank = 100, captureRank = 100;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer.get()); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e))
                continue;
            const std::string name = snd_mixer_selem_get_name(e);
            if (snd_mixer_selem_has_playback_volume(e)) {
                // The first element with a volume is remembered in case none has a listed name.
                anyPlayback = anyPlayback ? anyPlayback : e;
                for (int i = 0; i < static_cast<int>(std::size(kPlayback)); ++i)
                    if (name == kPlayback[i] && i < playbackRank) {
                        playbackRank = i;
                        m_playback = e;
                    }
            }
            if (snd_mixer_selem_has_capture_volume(e)) {
                anyCapture = anyCapture ? anyCapture : e;
                for (int i = 0; i < static_cast<int>(std::size(kCapture)); ++i)
                    if (name == kCapture[i] && i < captureRank) {
                        captureRank = i;
                        m_capture = e;
                    }
            }
            // The first capture chooser wins. Elements with a capture switch but no capture volume
            // are collected as sources; those with a volume are candidates for the input level
            // instead.
            if (!m_sourceEnum && snd_mixer_selem_is_enum_capture(e))
                m_sourceEnum = e;
            else if (snd_mixer_selem_has_capture_switch(e) && !snd_mixer_selem_has_capture_volume(e))
                m_switches.push_back(e);
        }
        m_playback = m_playback ? m_playback : anyPlayback;
        m_capture = m_capture ? m_capture : anyCapture;

        // A chooser takes precedence: its items become the sources, and the collected switches go
        // unused.
        if (m_sourceEnum) {
            const int items = snd_mixer_selem_get_enum_items(m_sourceEnum);
            for (int i = 0; i < items; ++i) {
                char buffer[128] = {};
                snd_mixer_selem_get_enum_item_name(m_sourceEnum, i, sizeof buffer - 1, buffer);
                // Added even if the name could not be read, so that a position in m_sources
                // remains the item number SelectInputSource writes.
                m_sources.emplace_back(buffer);
            }
        } else {
            for (snd_mixer_elem_t* e : m_switches)
                m_sources.emplace_back(snd_mixer_selem_get_name(e));
        }
    }

    std::unique_ptr<snd_mixer_t, MixerDeleter> m_mixer;
    snd_mixer_elem_t* m_playback = nullptr;
    snd_mixer_elem_t* m_capture = nullptr;
    snd_mixer_elem_t* m_sourceEnum = nullptr; // "Capture Source"-style chooser
    std::vector<snd_mixer_elem_t*> m_switches; // or one capture switch per source
    std::vector<std::string> m_sources;
};

} // namespace

// Null unless index is 0 and the stream's card has a mixer with something to control. The input
// card is tried first, so a stream using two cards gets the mixer of the recording one.
std::unique_ptr<KXMixerControl> kxOpenStreamMixer(PaStream* stream, int index)
{
    if (!stream || index != 0)
        return nullptr;
    // Not an ALSA stream, or a device without a card (a plug-in PCM): both answer an error.
    int card = -1;
    if (PaAlsa_GetStreamInputCard(stream, &card) != paNoError || card < 0) {
        card = -1;
        if (PaAlsa_GetStreamOutputCard(stream, &card) != paNoError || card < 0)
            return nullptr;
    }
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0 || !raw)
        return nullptr;
    // Owned from here on, so each early return below closes the mixer.
    std::unique_ptr<snd_mixer_t, MixerDeleter> mixer(raw);
    const std::string name = "hw:" + std::to_string(card);
    // The order is fixed: attach the card, register the simple element class, then load. The
    // elements FindElements walks exist only after the load.
    if (snd_mixer_attach(mixer.get(), name.c_str()) < 0 || snd_mixer_selem_register(mixer.get(), nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer.get()) < 0)
        return nullptr;
    auto control = std::make_unique<KXAlsaMixer>(mixer.release());
    if (!control->IsUsable())
        return nullptr;
    return control;
}
