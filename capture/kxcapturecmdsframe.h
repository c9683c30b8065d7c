// The small panel shown during a capture: the narration level, the capture status, the
// elapsed time, the pause/resume, stop and discard buttons and a line of rotating hot-key
// hints. The author can drag it anywhere; until then the area manager keeps it next to the
// capture area. GUI thread, except the audio meter calls (recording thread).
#pragma once

#include <atomic>

#include <wx/bitmap.h>
#include <wx/timer.h>

#include "capture/kxcaptureareawnd.h"
#include "media/kxaudiometer.h"

struct KXCaptureSettings;

// One level reading queued from the recording thread.
class CKXAudioFrameEvent : public wxEvent
{
public:
    CKXAudioFrameEvent(double sum = 0, double count = 0, bool end = false);
    wxEvent* Clone() const override { return new CKXAudioFrameEvent(*this); }
    double m_sum;
    double m_count;
    bool m_end;
};

wxDECLARE_EVENT(kxEVT_AUDIO_FRAME, CKXAudioFrameEvent);

struct KXCaptureCmdsLayout
{
    wxRect audioRect;
    wxRect meterRect;
    wxRect statusRect;
    wxRect timeRect;
    wxRect buttonsRect;
    wxRect hintRect;
    wxSize size;
    int margin = 8;
    int labelWidth = 0;
    int hover = 0;
    bool dragging = false;
    wxPoint dragWindowStart;
    wxPoint dragMouseStart;
    CKXGraphicsBitmap background;
    CKXGraphicsBitmap pauseIcon;
    CKXGraphicsBitmap continueIcon;
    CKXGraphicsBitmap stopIcon;
    CKXGraphicsBitmap discardIcon;
    CKXGraphicsBitmap meterBitmap;
    int lastState = 0;
    wxString elapsedText;
    wxString statusText;
    wxArrayString hints;
    // The hint to start full-motion recording, the one to stop it right after it; -1 none.
    int fullMotionHint = -1;
    // A full-motion recording runs: of those two hints only the stop hint applies.
    bool fullMotion = false;
    int ticks = 0;
};

class KXCaptureCmdsFrame : public KXLayeredFrame, public CKXAudioInputMeter
{
public:
    KXCaptureCmdsFrame(wxWindow* parent, const wxPoint& pos);
    ~KXCaptureCmdsFrame() override;

    // The hint lines for these settings, and where the two full-motion hints stand in them.
    static wxArrayString BuildHints(const KXCaptureSettings& settings, int* fullMotionHint = nullptr);

    void StartTimer();
    bool IsTimerRunning() const { return m_refreshTimer.IsRunning(); }
    void OnAudioFrame(const AVFrame* frame) override;
    void OnAudioEnd() override;

    bool m_detached = false;

    const KXCaptureCmdsLayout& GetLayout() const { return m_layout; }
    // The hint on show now; empty before the timer starts. The hints take turns, but for the
    // full-motion hint that does not apply: stop while none runs, start while one runs.
    wxString GetCurrentHint() const;
    int GetLevel() const { return m_level; }
    // Button hit code at a point in window coordinates: 1 to 3 the buttons, 4 the rest.
    int HitTest(const wxPoint& p) const;
    using KXLayeredFrame::HitTest;
    // One tick of the refresh timer.
    void Tick();

private:
    void BuildLayout();
    void Render();
    void OnTimer(wxTimerEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnAudioLevel(CKXAudioFrameEvent& event);

    KXCaptureCmdsLayout m_layout;
    wxTimer m_refreshTimer;
    // Recording thread only.
    double m_levelSum = 0;
    double m_levelCount = 0;
    std::int16_t m_level = 0;
    std::int32_t m_eventsPerSecond = 10;
};
