// The audio object: a sound of the project or of the library that plays from the object's
// start for the length of the sound. The sound is the object's common resource; on the slide
// it is only an icon of fixed size. CKXAudioOptions holds the settings of sound recorded or
// generated for a project (narration, text to speech).
#pragma once

#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontroloptions.h"

class CKXControlAudio : public CKXControl
{
public:
    // At (50, 40), 48 x 48, lasting as long as its sound.
    CKXControlAudio();
    // With the show modes of the audio defaults (settings store, then the project's own;
    // the project may be null).
    explicit CKXControlAudio(CKXProject* project);

    int GetKind() const override { return kxCONTROL_AUDIO; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // Never fails on content; the duration is always the sound's and effects are dropped.
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    bool IsResizable() const override { return false; }
    bool HasFillFormat() const override { return false; }
    bool HasLineFormat() const override { return false; }
    bool HasTextFormat() const override { return false; }

private:
    CKXControlAudio(const CKXControlAudio& other) = default;
};

// Under "core.audio.": the control defaults plus sample rate, channels and bit rate. Format,
// codec and sample format are fixed (Ogg Vorbis, the encoder's first sample format).
class CKXAudioOptions : public CKXControlOptions
{
public:
    CKXAudioOptions();

    void ReadFromConfig(CKXConfigsTableMan* table) override;
    void WriteToConfig(CKXConfigsTableMan* table) override;
    // The audio fields and show modes only; the rest of the control defaults stay.
    void ResetToBuiltIn() override;
    wxString GetConfigPrefix() const override { return wxS("core.audio."); }

    int GetFormatKey() const { return m_formatKey; }
    int GetCodec() const { return m_codec; }
    int GetBitRate() const { return m_bitRate; }
    void SetBitRate(int bitsPerSecond) { m_bitRate = bitsPerSecond; }
    int GetSampleRate() const { return m_sampleRate; }
    void SetSampleRate(int hz) { m_sampleRate = hz; }
    int GetChannels() const { return m_channels; }
    void SetChannels(int channels) { m_channels = channels; }
    int GetSampleFormat() const { return m_sampleFormat; }

private:
    void ResetAudio();

    int m_formatKey = 13;
    int m_codec;
    int m_bitRate = 128000;
    int m_sampleRate = 44100;
    int m_channels = 2;
    int m_sampleFormat = 1;
};
