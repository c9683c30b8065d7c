// The mixer of the sound card behind an audio stream: playback and capture volume, and the
// recording sources (microphone, line in ...) one of which feeds the capture side.
// Software devices (files, null, sound servers) have no card and so no mixer: the open
// call answers null and callers run without volume control.
#pragma once

#include <memory>
#include <string>

#include <portaudio.h>

// What a recording source carries, guessed from its name.
enum KXAudioSourceKind
{
    kxSourceUnknown = 0,
    kxSourceMicrophone = 1,
    kxSourceLine = 2,
    // Captures what the machine plays (loopback, monitor, stereo mix): never narration.
    kxSourceLoopback = 3,
};

int kxClassifyAudioSource(const std::string& name);

class KXMixerControl
{
public:
    virtual ~KXMixerControl() = default;

    // Volumes run from 0.0 to 1.0 over the control's whole range; 0 without a control.
    virtual float GetOutputVolume() = 0;
    virtual bool SetOutputVolume(float volume) = 0;
    virtual float GetInputVolume() = 0;
    virtual bool SetInputVolume(float volume) = 0;

    virtual int GetInputSourceCount() = 0;
    // UTF-8; empty for an index out of range.
    virtual std::string GetInputSourceName(int index) = 0;
    virtual int GetInputSourceKind(int index) = 0;
    // Routes source index to the capture side. exclusive also switches the other sources
    // off where the card lets several record at once. Non-zero on success; changed tells
    // whether the selection moved.
    virtual int SelectInputSource(int index, bool exclusive, bool* changed) = 0;
};

// index picks among the card's mixers; ALSA cards have one (0).
std::unique_ptr<KXMixerControl> kxOpenStreamMixer(PaStream* stream, int index);
