// What the audio recorder hands its frames to, on its recording thread, and the events that
// carry a level reading or a chosen volume to the GUI thread.
#pragma once

#include <cstdint>

#include <wx/event.h>

struct AVFrame;

// Implemented by the level widgets. The owner detaches a meter from its recorder
// (SetInputMeter(nullptr)) before destroying it.
class CKXAudioInputMeter
{
public:
    virtual ~CKXAudioInputMeter() = default;
    // Every recorded frame, silence included, before it is encoded; recording thread.
    virtual void OnAudioFrame(const AVFrame* frame) = 0;
    // Once, when the recording thread ends.
    virtual void OnAudioEnd() {}
};

// One level reading: the scale (always -32768..32767), the rms on that scale and how many
// samples (all channels together) it covers.
class CKXAudioFrameAnalyzedEvent : public wxEvent
{
public:
    CKXAudioFrameAnalyzedEvent(int id = wxID_ANY, int16_t scaleMin = 0, int16_t scaleMax = 0, int16_t rms = 0,
                               double sampleCount = 0.0);
    wxEvent* Clone() const override { return new CKXAudioFrameAnalyzedEvent(*this); }

    int16_t GetScaleMin() const { return m_scaleMin; }
    int16_t GetScaleMax() const { return m_scaleMax; }
    int16_t GetRms() const { return m_rms; }
    double GetSampleCount() const { return m_sampleCount; }

private:
    int16_t m_scaleMin;
    int16_t m_scaleMax;
    int16_t m_rms;
    double m_sampleCount;
};

class CKXAudioVolumeChangedEvent : public wxEvent
{
public:
    CKXAudioVolumeChangedEvent(int id = wxID_ANY, int volume = 0);
    wxEvent* Clone() const override { return new CKXAudioVolumeChangedEvent(*this); }
    int GetVolume() const { return m_volume; }

private:
    int m_volume;
};

wxDECLARE_EVENT(kxEVT_AUDIO_FRAME_ANALYZED, CKXAudioFrameAnalyzedEvent);
wxDECLARE_EVENT(kxEVT_AUDIO_VOLUME_CHANGED, CKXAudioVolumeChangedEvent);

// Gathers level statistics over recorded frames and says when a reading is due: once the
// gathered samples reach channels x rate / updatesPerSecond. Recording thread only.
class KXAudioLevelAccumulator
{
public:
    explicit KXAudioLevelAccumulator(int updatesPerSecond) : m_updatesPerSecond(updatesPerSecond) {}
    // True when a reading is due: rms and count are set and the sums start again.
    bool Add(const AVFrame* frame, int16_t& rms, double& count);

private:
    int m_updatesPerSecond;
    double m_sumOfSquares = 0.0;
    double m_sampleCount = 0.0;
};

// The rms of a stretch on the 16-bit scale, truncated and held to the int16 range
// (float samples past full scale would overflow it).
int16_t kxRmsLevel(double sumOfSquares, double count);
