// The small audio widgets: the recording level bar, the popup volume slider that reports
// its value on closing, and the two popups that drive the mixers' volumes directly.
#pragma once

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "media/kxaudiometer.h"

class KXAudioMixer;

// A bar of 5-pixel segments over a 60 dB scale, green to -20 dB, yellow to -6 dB, red
// above, on grey. Handed to a recorder as its meter: the recording thread gathers and
// posts readings; smoothing and painting stay on the GUI thread.
class CKXAudioInputIndicator : public wxPanel, public CKXAudioInputMeter
{
public:
    CKXAudioInputIndicator(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                           const wxString& name = wxPanelNameStr);

    void OnAudioFrame(const AVFrame* frame) override;
    void OnAudioEnd() override;

    // The smoothed rms shown, 16-bit scale.
    int GetLevel() const { return m_level; }
    // Paints the bar for level into a dc of the given size (what OnPaint shows).
    static void DrawBar(wxDC& dc, const wxSize& size, int level);
    // The tooltip text for a mouse position.
    static wxString LevelTextAt(const wxSize& size, const wxPoint& pos);

protected:
    explicit CKXAudioInputIndicator(int updatesPerSecond, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                    const wxSize& size, long style, const wxString& name);
    // Queues a reading on the panel; the GUI thread draws it.
    void PostReading(int16_t rms, double sampleCount);

    KXAudioLevelAccumulator m_accumulator;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnFrameAnalyzed(CKXAudioFrameAnalyzedEvent& event);
    void OnMotion(wxMouseEvent& event);

    int m_level = 0;
    wxBitmap m_backBuffer;
};

// "Volume (%)" from 0 to a maximum; hidden until its owner shows it, and reports
// kxEVT_AUDIO_VOLUME_CHANGED once when the focus leaves it.
class CKXVolumeSlider : public wxFrame
{
public:
    CKXVolumeSlider(wxWindow* parent, int maximum, int initialValue, int id = wxID_ANY);

    void SetValue(int value);
    int GetValue() const;

    wxSlider* GetSlider() const { return m_slider; }
    wxCheckBox* GetMute() const { return m_mute; }
    wxStaticText* GetValueLabel() const { return m_valueLabel; }

private:
    void OnScroll(wxScrollEvent& event);
    void OnMute(wxCommandEvent& event);
    void OnUpdateMute(wxUpdateUIEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    bool IsOwnWindow(const wxWindow* window) const;

    int m_remembered = 100;
    wxSlider* m_slider = nullptr;
    wxCheckBox* m_mute = nullptr;
    wxStaticText* m_valueLabel = nullptr;
};

// Popup over one of the two mixers' volumes (0.0 to 1.0 as 0 to 100); no mixer, or one
// not open, disables it.
class CKXMixerVolumeSlider : public wxFrame
{
public:
    wxSlider* GetSlider() const { return m_slider; }
    wxCheckBox* GetMute() const { return m_mute; }

protected:
    CKXMixerVolumeSlider(bool input, wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style);

private:
    KXAudioMixer* Mixer() const;
    float GetVolume() const;
    void SetVolume(float volume);
    void OnScroll(wxScrollEvent& event);
    void OnMute(wxCommandEvent& event);
    void OnUpdate(wxUpdateUIEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    bool m_input;
    float m_remembered = 1.0f;
    wxSlider* m_slider = nullptr;
    wxCheckBox* m_mute = nullptr;
};

class CKXOutputVolumeSlider : public CKXMixerVolumeSlider
{
public:
    CKXOutputVolumeSlider(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(30, 120),
                          long style = wxBORDER_RAISED | wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxFRAME_FLOAT_ON_PARENT |
                                       wxFRAME_NO_TASKBAR)
        : CKXMixerVolumeSlider(false, parent, id, title, pos, size, style)
    {
    }
};

class CKXInputVolumeSlider : public CKXMixerVolumeSlider
{
public:
    CKXInputVolumeSlider(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(30, 120),
                         long style = wxBORDER_RAISED | wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxFRAME_FLOAT_ON_PARENT |
                                      wxFRAME_NO_TASKBAR)
        : CKXMixerVolumeSlider(true, parent, id, title, pos, size, style)
    {
    }
};
