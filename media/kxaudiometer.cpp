#include "media/kxaudiometer.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/kxmediautils.h"

wxDEFINE_EVENT(kxEVT_AUDIO_FRAME_ANALYZED, CKXAudioFrameAnalyzedEvent);
wxDEFINE_EVENT(kxEVT_AUDIO_VOLUME_CHANGED, CKXAudioVolumeChangedEvent);

CKXAudioFrameAnalyzedEvent::CKXAudioFrameAnalyzedEvent(int id, int16_t scaleMin, int16_t scaleMax, int16_t rms,
                                                       double sampleCount)
    : wxEvent(id, kxEVT_AUDIO_FRAME_ANALYZED), m_scaleMin(scaleMin), m_scaleMax(scaleMax), m_rms(rms),
      m_sampleCount(sampleCount)
{
}

CKXAudioVolumeChangedEvent::CKXAudioVolumeChangedEvent(int id, int volume)
    : wxEvent(id, kxEVT_AUDIO_VOLUME_CHANGED), m_volume(volume)
{
}

int16_t kxRmsLevel(double sumOfSquares, double count)
{
    if (count <= 0.0 || !(sumOfSquares > 0.0))
        return 0;
    const double rms = std::sqrt(sumOfSquares / count);
    return static_cast<int16_t>(std::min(std::trunc(rms), 32767.0));
}

bool KXAudioLevelAccumulator::Add(const AVFrame* frame, int16_t& rms, double& count)
{
    double sum = 0.0;
    int n = 0;
    kxAnalyzeAudioLevel(frame, sum, n);
    m_sumOfSquares += sum;
    m_sampleCount += n;
    const int channels = frame ? frame->ch_layout.nb_channels : 0;
    const int rate = frame ? frame->sample_rate : 0;
    const int threshold = m_updatesPerSecond > 0 ? channels * rate / m_updatesPerSecond : 0;
    if (m_sampleCount < threshold)
        return false;
    rms = kxRmsLevel(m_sumOfSquares, m_sampleCount);
    count = m_sampleCount;
    m_sumOfSquares = 0.0;
    m_sampleCount = 0.0;
    return true;
}
