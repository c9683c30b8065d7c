/*
 * Implements an audio level bar and two volume popups. For the bar, incoming frames are gathered
 * into readings and posted as events; the event handler smooths them into m_level, which painting
 * turns into coloured segments on a scale from -60 to 0 dB. One popup keeps its value to itself
 * and reports it in an event when it loses the focus. The other works directly on the input or
 * output mixer and polls it, so it has nothing to report when it hides.
 */
#include "widgets/kxaudiowidgets.h"

#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "media/kxdevicemanager.h"

// ---------------------------------------------------------------------------
// Level bar

CKXAudioInputIndicator::CKXAudioInputIndicator(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style, const wxString& name)
    : CKXAudioInputIndicator(10, parent, id, pos, size, style, name)
{
}

CKXAudioInputIndicator::CKXAudioInputIndicator(int updatesPerSecond, wxWindow* parent, wxWindowID id,
                                               const wxPoint& pos, const wxSize& size, long style,
                                               const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_accumulator(updatesPerSecond)
{
    Bind(wxEVT_PAINT, &CKXAudioInputIndicator::OnPaint, this);
    // Bound to an empty handler on purpose: OnPaint covers the whole client area, and erasing it
    // beforehand would only cause flicker.
    Bind(wxEVT_ERASE_BACKGROUND, &CKXAudioInputIndicator::OnEraseBackground, this);
    Bind(kxEVT_AUDIO_FRAME_ANALYZED, &CKXAudioInputIndicator::OnFrameAnalyzed, this);
    Bind(wxEVT_MOTION, &CKXAudioInputIndicator::OnMotion, this);
}

void CKXAudioInputIndicator::OnAudioFrame(const AVFrame* frame)
{
    int16_t rms = 0;
    double count = 0.0;
    // Frames are gathered until the accumulator has a reading to give, so the number of posted
    // events depends on the rate passed to the constructor and not on the frame size.
    if (m_accumulator.Add(frame, rms, count))
        PostReading(rms, count);
}

void CKXAudioInputIndicator::OnAudioEnd()
{
    CKXAudioFrameAnalyzedEvent event(GetId(), 0, 0, 0, 0.0);
    GetEventHandler()->AddPendingEvent(event);
}

void CKXAudioInputIndicator::PostReading(int16_t rms, double sampleCount)
{
    CKXAudioFrameAnalyzedEvent event(GetId(), -32768, 32767, rms, sampleCount);
    // Queues a copy of the event, so the smoothing and the repaint run later from the event loop
    // and not inside the audio callback.
    GetEventHandler()->AddPendingEvent(event);
}

void CKXAudioInputIndicator::OnFrameAnalyzed(CKXAudioFrameAnalyzedEvent& event)
{
    // The old level keeps a weight of 0.95 for every 1024 new samples.
    const float k = std::pow(0.95f, static_cast<float>(event.GetSampleCount() / 1024.0));
    // Weighting by sample count makes the bar move at the same speed whatever the reading length.
    // From level 0, a reading of 10000 over 1024 samples gives 0.05 * 10000 = 500, and a second
    // one gives 500 + 0.95 * 500 = 975.
    m_level = static_cast<int>(std::trunc((1.0f - k) * event.GetRms() + k * static_cast<float>(m_level)));
    Refresh(false);
}

// Draws the level as 5-pixel steps along the longer side; a square counts as vertical. At full
// scale on 100 pixels there are 20 steps: 0 to 13 are green, 14 to 17 yellow, 18 and 19 red.
void CKXAudioInputIndicator::DrawBar(wxDC& dc, const wxSize& size, int level)
{
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    dc.Clear();
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxGREY_BRUSH);
    // One pixel larger than the area on each side, so that the outline falls outside and only the
    // fill shows.
    dc.DrawRectangle(-1, -1, w + 2, h + 2);

    // The colour limits are places on the same 0 to 1 scale as f: -20 dB lies at 40 / 60, about
    // 0.667, and half of full scale at about 0.9.
    static const double t1 = (20.0 * std::log10(0.1) + 60.0) / 60.0; // -20 dB
    static const double t2 = (20.0 * std::log10(0.5) + 60.0) / 60.0; // -6.02 dB
    // The logarithm needs a positive level, so 0 is taken as -60 dB. A level of 1 is about -90 dB
    // and makes f negative; the loop then draws nothing.
    const double db = level > 0 ? 20.0 * std::log10(level / 32767.0) : -60.0;
    const double f = (db + 60.0) / 60.0;
    const bool horizontal = w > h;
    const int length = horizontal ? w : h;
    // Cut to whole pixels first, then to whole steps: level 3277 is about -20 dB, so 100 pixels
    // give 66 and then 13 steps.
    const int n = static_cast<int>(std::trunc(f * length)) / 5;
    const int total = length / 5;
    for (int i = 0; i < n; ++i) {
        const double at = total > 0 ? static_cast<double>(i) / total : 1.0;
        dc.SetBrush(at < t1 ? *wxGREEN_BRUSH : at < t2 ? *wxYELLOW_BRUSH : *wxRED_BRUSH);
        if (horizontal)
            dc.DrawRectangle(1 + 5 * i, 0, 5, h);
        else
            dc.DrawRectangle(0, h - 6 - 5 * i, w - 1, 5);
    }
}

void CKXAudioInputIndicator::OnPaint(wxPaintEvent& /*event*/)
{
    const wxSize size = GetClientSize();
    // Created before the size check, because a paint handler must make a paint DC even when it
    // draws nothing; otherwise some platforms keep sending paint events.
    wxPaintDC dc(this);
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    // The buffer is kept between paints and replaced only when the size changes. An empty size has
    // already returned, so the bitmap is never created with a zero side.
    if (!m_backBuffer.IsOk() || m_backBuffer.GetSize() != size)
        m_backBuffer = wxBitmap(size.GetWidth(), size.GetHeight());
    wxMemoryDC mem(m_backBuffer);
    DrawBar(mem, size, m_level);
    dc.Blit(0, 0, size.GetWidth(), size.GetHeight(), &mem, 0, 0, wxCOPY);
}

void CKXAudioInputIndicator::OnEraseBackground(wxEraseEvent& /*event*/) {}

// Turns a mouse position into the decibels at that place, using the same direction and linear
// scale as DrawBar. In a bar 101 pixels wide and less high, x = 50 gives -30.00dB; in a vertical
// bar the top row is 0 dB. A side of one pixel gives 0 dB and avoids dividing by zero.
wxString CKXAudioInputIndicator::LevelTextAt(const wxSize& size, const wxPoint& pos)
{
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    double db = -60.0;
    if (w > h)
        db = w > 1 ? static_cast<double>(pos.x) / (w - 1) * 60.0 - 60.0 : 0.0;
    else
        db = h > 1 ? static_cast<double>(h - 1 - pos.y) / (h - 1) * 60.0 - 60.0 : 0.0;
    return wxString::Format("%0.2fdB", db);
}

void CKXAudioInputIndicator::OnMotion(wxMouseEvent& event)
{
    SetToolTip(LevelTextAt(GetClientSize(), event.GetPosition()));
    event.Skip();
}

// ---------------------------------------------------------------------------
// Volume popup that reports on closing

namespace {

constexpr long kPopupStyle =
    wxBORDER_RAISED | wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;

const wxEventTypeTag<wxScrollEvent> kScrollEvents[] = {wxEVT_SCROLL_TOP,      wxEVT_SCROLL_BOTTOM,     wxEVT_SCROLL_LINEUP,
                                     wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,     wxEVT_SCROLL_PAGEDOWN,
                                     wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

} // namespace

CKXVolumeSlider::CKXVolumeSlider(wxWindow* parent, int maximum, int initialValue, int id)
    : wxFrame(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, kPopupStyle)
{
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(5);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Volume (%)")), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
    m_valueLabel = new wxStaticText(this, wxID_ANY, wxString::Format("%d", initialValue));
    sizer->Add(m_valueLabel, 0, wxALIGN_CENTER | wxTOP, 5);
    m_slider = new wxSlider(this, wxID_ANY, initialValue, 0, maximum, wxDefaultPosition, wxDefaultSize,
                            wxSL_VERTICAL | wxSL_BOTH | wxSL_INVERSE);
    m_slider->SetMinSize(wxSize(-1, 120));
    sizer->Add(m_slider, 1, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
    m_mute = new wxCheckBox(this, wxID_ANY, _("Mute"));
    sizer->Add(m_mute, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(5);
    SetSizerAndFit(sizer);

    for (const auto& type : kScrollEvents)
        m_slider->Bind(type, &CKXVolumeSlider::OnScroll, this);
    m_mute->Bind(wxEVT_CHECKBOX, &CKXVolumeSlider::OnMute, this);
    m_mute->Bind(wxEVT_UPDATE_UI, &CKXVolumeSlider::OnUpdateMute, this);
    Bind(wxEVT_KILL_FOCUS, &CKXVolumeSlider::OnKillFocus, this);
    m_slider->Bind(wxEVT_KILL_FOCUS, &CKXVolumeSlider::OnKillFocus, this);
    m_mute->Bind(wxEVT_KILL_FOCUS, &CKXVolumeSlider::OnKillFocus, this);

    // Goes through SetValue once all controls exist, so that an initial value out of range is
    // clamped in the label too and m_remembered gets its first value.
    SetValue(initialValue);
    Hide();
}

// Clamps to the slider's range: with a maximum of 200, 250 becomes 200 and -5 becomes 0. For 0 it
// remembers 100, or the maximum if that is lower, so that unmuting has a volume to go back to.
void CKXVolumeSlider::SetValue(int value)
{
    value = std::max(value, 0);
    const int shown = std::min(value, m_slider->GetMax());
    m_slider->SetValue(shown);
    m_valueLabel->SetLabel(wxString::Format("%d", shown));
    m_remembered = shown > 0 ? shown : std::min(m_slider->GetMax(), 100);
}

int CKXVolumeSlider::GetValue() const
{
    return m_mute->IsChecked() ? 0 : m_slider->GetValue();
}

void CKXVolumeSlider::OnScroll(wxScrollEvent& event)
{
    m_remembered = event.GetPosition();
    m_valueLabel->SetLabel(wxString::Format("%d", event.GetPosition()));
}

void CKXVolumeSlider::OnMute(wxCommandEvent& /*event*/)
{
    const int value = m_mute->IsChecked() ? 0 : m_remembered;
    // Setting the slider from code sends no scroll event, so OnScroll does not overwrite
    // m_remembered with the muted 0.
    m_slider->SetValue(value);
    m_valueLabel->SetLabel(wxString::Format("%d", value));
}

void CKXVolumeSlider::OnUpdateMute(wxUpdateUIEvent& event)
{
    event.Check(m_slider->GetValue() == 0);
}

bool CKXVolumeSlider::IsOwnWindow(const wxWindow* window) const
{
    return window == this || window == m_slider || window == m_mute;
}

// Bound to the frame and both controls, because the focus may leave from any of them. Moving
// between them keeps the popup open; a null window, as when the focus goes to another program,
// closes it.
void CKXVolumeSlider::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (IsOwnWindow(event.GetWindow()))
        return;
    // Read before Hide, so that losing the focus while already hidden does not report the volume
    // again.
    const bool wasShown = IsShown();
    Hide();
    if (wasShown) {
        CKXAudioVolumeChangedEvent changed(GetId(), GetValue());
        GetEventHandler()->AddPendingEvent(changed);
    }
}

// ---------------------------------------------------------------------------
// Mixer volume popups

CKXMixerVolumeSlider::CKXMixerVolumeSlider(bool input, wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style), m_input(input)
{
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(5);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Volume")), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
    m_slider = new wxSlider(this, wxID_ANY, 100, 0, 100, wxDefaultPosition, wxDefaultSize,
                            wxSL_VERTICAL | wxSL_BOTH | wxSL_INVERSE);
    sizer->Add(m_slider, 1, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
    m_mute = new wxCheckBox(this, wxID_ANY, _("Mute"));
    sizer->Add(m_mute, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(5);
    SetSizer(sizer);
    Layout();
    Fit();

    m_mute->SetValue(false);
    KXAudioMixer* mixer = Mixer();
    if (mixer && mixer->IsOpen()) {
        // Gives unmuting a value even when the box is cleared before it was ever ticked here, as
        // when the mixer was already silent.
        m_remembered = GetVolume();
    } else {
        m_slider->Disable();
        m_mute->Disable();
    }
    for (const auto& type : kScrollEvents)
        m_slider->Bind(type, &CKXMixerVolumeSlider::OnScroll, this);
    m_mute->Bind(wxEVT_CHECKBOX, &CKXMixerVolumeSlider::OnMute, this);
    m_slider->Bind(wxEVT_UPDATE_UI, &CKXMixerVolumeSlider::OnUpdate, this);
    m_mute->Bind(wxEVT_UPDATE_UI, &CKXMixerVolumeSlider::OnUpdate, this);
    Bind(wxEVT_KILL_FOCUS, &CKXMixerVolumeSlider::OnKillFocus, this);
    m_slider->Bind(wxEVT_KILL_FOCUS, &CKXMixerVolumeSlider::OnKillFocus, this);
    m_mute->Bind(wxEVT_KILL_FOCUS, &CKXMixerVolumeSlider::OnKillFocus, this);
    Hide();
}

// Asks for the mixer on each use instead of keeping the pointer, and returns null for a closed
// one, so callers need a single check.
KXAudioMixer* CKXMixerVolumeSlider::Mixer() const
{
    KXAudioMixer* mixer = KXAudioMixer::Get(m_input);
    return mixer && mixer->IsOpen() ? mixer : nullptr;
}

float CKXMixerVolumeSlider::GetVolume() const
{
    KXAudioMixer* mixer = Mixer();
    if (!mixer)
        return 0.0f;
    return m_input ? mixer->GetInputVolume() : mixer->GetOutputVolume();
}

void CKXMixerVolumeSlider::SetVolume(float volume)
{
    if (KXAudioMixer* mixer = Mixer()) {
        if (m_input)
            mixer->SetInputVolume(volume);
        else
            mixer->SetOutputVolume(volume);
    }
}

void CKXMixerVolumeSlider::OnScroll(wxScrollEvent& /*event*/)
{
    if (Mixer())
        SetVolume(static_cast<float>(m_slider->GetValue()) / 100.0f);
}

void CKXMixerVolumeSlider::OnMute(wxCommandEvent& /*event*/)
{
    if (!Mixer())
        return;
    if (m_mute->IsChecked()) {
        // The volume must be read before it is set to 0, or unmuting would restore silence.
        m_remembered = GetVolume();
        SetVolume(0.0f);
    } else {
        SetVolume(m_remembered);
    }
}

// Copies the mixer's state into both controls. The percentage is cut, not rounded, so a volume of
// 0.005 shows as 0 and ticks Mute. Controls are written only when they differ, as update events
// arrive often.
void CKXMixerVolumeSlider::OnUpdate(wxUpdateUIEvent& /*event*/)
{
    if (!Mixer())
        return;
    // Follows changes made elsewhere (the calibration, another popup).
    const int p = static_cast<int>(std::trunc(GetVolume() * 100.0f));
    if (p >= 0 && m_slider->GetValue() != p)
        m_slider->SetValue(p);
    if (m_mute->IsChecked() != (p == 0))
        m_mute->SetValue(p == 0);
}

void CKXMixerVolumeSlider::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    const wxWindow* to = event.GetWindow();
    if (to == this || to == m_slider || to == m_mute)
        return;
    // No event is posted here, since each change has already gone to the mixer.
    Hide();
}
