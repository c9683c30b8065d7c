/*
 * Runs the microphone calibration dialog as a small state machine: m_mode is idle, recording a
 * test, playing it, or calibrating, and one activity has to end before another can start. The
 * buttons start and stop an activity, and a one-second timer notices when it has ended by itself.
 * Recorded frames go to the meter, which posts level readings and, with auto-gain on, lowers the
 * mixer volume. The volume slider polls the mixer, so it also shows what auto-gain did. Test
 * recording and calibration write to the same temporary file, which the destructor removes.
 */
#include "widgets/kxaudiocalibrationdlg.h"

#include <cmath>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "core/kxfileutils.h"
#include "media/kxaudiorecorder.h"
#include "media/kxdevicemanager.h"
#include "media/kxmediaplayer.h"
#include "media/kxmediautils.h"

// ---------------------------------------------------------------------------
// Meter with auto-gain

CKXAudioVolumeCalibrator::CKXAudioVolumeCalibrator(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size)
    : CKXAudioInputIndicator(25, parent, id, pos, size, wxTAB_TRAVERSAL, wxPanelNameStr)
{
}

// Scales the volume in proportion to the overshoot: at volume 0.8 a level of 20000 gives 0.8 *
// 16383 / 20000, about 0.655. Levels up to 16383 return the volume unchanged, which also keeps a
// level of 0 away from the division.
float CKXAudioVolumeCalibrator::ProposeVolume(float current, int level)
{
    if (level <= 16383)
        return current;
    return current * 16383.0f / static_cast<float>(level);
}

void CKXAudioVolumeCalibrator::SetAutoGain(bool on)
{
    std::lock_guard lock(m_lock);
    m_autoGain = on;
}

bool CKXAudioVolumeCalibrator::GetAutoGain()
{
    std::lock_guard lock(m_lock);
    return m_autoGain;
}

// The lock covers the whole frame, so SetAutoGain waits until a frame in progress is done, and a
// frame sees one setting from start to end.
void CKXAudioVolumeCalibrator::OnAudioFrame(const AVFrame* frame)
{
    std::lock_guard lock(m_lock);
    int16_t rms = 0;
    double count = 0.0;
    if (m_accumulator.Add(frame, rms, count))
        PostReading(rms, count);
    if (!m_autoGain)
        return;
    // The accumulator yields a reading only now and then, so the gain decision measures this frame
    // by itself: a single loud frame is enough to lower the volume, without waiting for the next
    // meter reading.
    double sum = 0.0;
    int n = 0;
    kxAnalyzeAudioLevel(frame, sum, n);
    const int level = kxRmsLevel(sum, n);
    if (level > 16383)
        if (KXAudioMixer* mixer = KXAudioMixer::Get(true))
            mixer->SetInputVolume(ProposeVolume(mixer->GetInputVolume(), level));
}

// ---------------------------------------------------------------------------
// Dialog

namespace {

// The transport images: a red disc to record, a triangle to play, a square to stop.
wxBitmap PlayerImage(const wxString& name)
{
    // The bitmap is filled with the button face colour first, so that the shape blends into the
    // button. A name other than the two tested draws the stop square.
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    if (name == "player_rec") {
        dc.SetBrush(*wxRED_BRUSH);
        dc.DrawCircle(8, 8, 6);
    } else if (name == "player_play") {
        dc.SetBrush(*wxGREEN_BRUSH);
        const wxPoint triangle[] = {{4, 2}, {13, 8}, {4, 14}};
        dc.DrawPolygon(3, triangle);
    } else {
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(3, 3, 10, 10);
    }
    // The bitmap has to be released from the memory DC before it is returned, since a bitmap still
    // selected into a DC must not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

CKXAudioInputCalibrationDialog::CKXAudioInputCalibrationDialog(wxWindow* parent, wxWindowID id,
                                                               const wxString& title, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_recorder(std::make_unique<CKXAudioRecorder>(0)),
      m_player(std::make_unique<CKXMediaPlayer>()), m_testFile(kxCreateTempFileName("mp3")), m_timer(this)
{
    // The codec matches the mp3 extension given to the temporary file, and video codec 0 is
    // AV_CODEC_ID_NONE: the test is sound only.
    m_testSettings.audioCodec = AV_CODEC_ID_MP3;
    m_testSettings.videoCodec = 0;
    // Read before any control exists that could change the volume, because OnCancel restores this
    // value. With no open mixer the member keeps its initial 1.0.
    if (KXAudioMixer* mixer = KXAudioMixer::Get(true); mixer && mixer->IsOpen())
        m_openingVolume = mixer->GetInputVolume();

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* hint = new wxStaticText(
        this, wxID_ANY,
        _("If microphone is your input device, read a sentence into the microphone to set the sensitivity level"));
    hint->SetMinSize(wxSize(200, -1));
    hint->Wrap(200);
    left->Add(hint, 0, wxALL | wxEXPAND, 5);
    m_status = new wxStaticText(this, wxID_ANY, wxEmptyString);
    left->Add(m_status, 0, wxALL | wxEXPAND, 5);
    auto* volumeRow = new wxBoxSizer(wxHORIZONTAL);
    volumeRow->Add(new wxStaticText(this, wxID_ANY, _("Input Volume")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_volume = new wxSlider(this, wxID_ANY, 100, 0, 100);
    volumeRow->Add(m_volume, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    left->Add(volumeRow, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_recordButton = new wxBitmapButton(this, wxID_ANY, PlayerImage("player_rec"));
    m_playButton = new wxBitmapButton(this, wxID_ANY, PlayerImage("player_play"));
    m_autoButton = new wxButton(this, wxID_ANY, _("Auto Calibrate"));
    buttons->Add(m_recordButton, 0, wxALL, 5);
    buttons->Add(m_playButton, 0, wxALL, 5);
    buttons->Add(m_autoButton, 0, wxALL, 5);
    left->Add(buttons, 0);
    body->Add(left, 1, wxEXPAND);
    m_meter = new CKXAudioVolumeCalibrator(this, wxID_ANY);
    m_meter->SetMinSize(wxSize(20, -1));
    m_meter->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    body->Add(m_meter, 0, wxEXPAND | wxALL, 5);
    top->Add(body, 1, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Layout();
    SetStatus(_("Not Calibrating"));

    m_recorder->SetInputMeter(m_meter);

    m_autoButton->Bind(wxEVT_BUTTON, &CKXAudioInputCalibrationDialog::OnAutoCalibrate, this);
    m_autoButton->Bind(wxEVT_UPDATE_UI, &CKXAudioInputCalibrationDialog::OnUpdateAutoCalibrate, this);
    m_recordButton->Bind(wxEVT_BUTTON, &CKXAudioInputCalibrationDialog::OnRecord, this);
    m_recordButton->Bind(wxEVT_UPDATE_UI, &CKXAudioInputCalibrationDialog::OnUpdateRecord, this);
    m_playButton->Bind(wxEVT_BUTTON, &CKXAudioInputCalibrationDialog::OnPlay, this);
    m_playButton->Bind(wxEVT_UPDATE_UI, &CKXAudioInputCalibrationDialog::OnUpdatePlay, this);
    // These handlers run ahead of wxDialog's own treatment of the two buttons. Both call Skip,
    // without which the dialog would not close.
    Bind(wxEVT_BUTTON, &CKXAudioInputCalibrationDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CKXAudioInputCalibrationDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &CKXAudioInputCalibrationDialog::OnTimer, this);
    // Covers keyboard steps, paging and dragging alike; thumb tracking makes the volume follow
    // while the slider is still being moved.
    const wxEventTypeTag<wxScrollEvent> scrolls[] = {wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,
                                                     wxEVT_SCROLL_LINEUP,     wxEVT_SCROLL_LINEDOWN,
                                                     wxEVT_SCROLL_PAGEUP,     wxEVT_SCROLL_PAGEDOWN,
                                                     wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
                                                     wxEVT_SCROLL_CHANGED};
    for (const auto& type : scrolls)
        m_volume->Bind(type, &CKXAudioInputCalibrationDialog::OnVolumeScroll, this);
    m_volume->Bind(wxEVT_UPDATE_UI, &CKXAudioInputCalibrationDialog::OnUpdateVolume, this);
}

// The timer stops first so that no tick meets closed objects. The meter is a child window
// destroyed later by the base class, hence the recorder is closed and detached from it here. The
// file is removed last, after both recorder and player have been closed.
CKXAudioInputCalibrationDialog::~CKXAudioInputCalibrationDialog()
{
    m_timer.Stop();
    m_recorder->Close();
    m_recorder->SetInputMeter(nullptr);
    m_player->Close();
    if (!m_testFile.empty() && wxFileExists(m_testFile))
        wxRemoveFile(m_testFile);
}

// Only stores the choice: it takes effect at the next StartRecorder, not on a recording already
// running.
void CKXAudioInputCalibrationDialog::SetInputDevice(int device, int inputSource)
{
    m_device = device;
    m_inputSource = inputSource;
}

void CKXAudioInputCalibrationDialog::SetStatus(const wxString& state)
{
    m_status->SetLabel(_("Status") + ": " + state);
}

// Opens and starts the recorder for both the test and the calibration. When Record fails after a
// successful Open, the recorder is closed again, so a false result leaves nothing open.
bool CKXAudioInputCalibrationDialog::StartRecorder()
{
    if (!m_recorder->Open(m_testFile, m_testSettings, m_device, m_inputSource))
        return false;
    if (!m_recorder->Record()) {
        m_recorder->Close();
        return false;
    }
    return true;
}

void CKXAudioInputCalibrationDialog::OnRecord(wxCommandEvent& /*event*/)
{
    if (m_mode == kIdle) {
        // The new recording goes to the same file as the last one, so the earlier test stops
        // counting as playable even if the start fails.
        m_hasTest = false;
        // Auto-gain is off during a test, so that the recording is made at the volume the user has
        // set.
        m_meter->SetAutoGain(false);
        if (StartRecorder()) {
            m_mode = kRecordingTest;
            m_recordButton->SetBitmapLabel(PlayerImage("player_stop"));
            m_timer.Start(1000);
        }
    } else if (m_mode == kRecordingTest) {
        m_mode = kIdle;
        m_recordButton->SetBitmapLabel(PlayerImage("player_rec"));
        m_recorder->Close();
        m_timer.Stop();
        // Set only once the recorder is closed, as this flag is what lets OnPlay open the file.
        m_hasTest = true;
    }
}

void CKXAudioInputCalibrationDialog::OnUpdateRecord(wxUpdateUIEvent& event)
{
    event.Enable(m_mode == kIdle || m_mode == kRecordingTest);
}

void CKXAudioInputCalibrationDialog::OnPlay(wxCommandEvent& /*event*/)
{
    if (m_mode == kIdle && m_hasTest) {
        if (m_player->Open(m_testFile) && m_player->Play()) {
            m_mode = kPlayingTest;
            m_playButton->SetBitmapLabel(PlayerImage("player_stop"));
            m_timer.Start(1000);
        } else {
            // Open may have succeeded before Play failed, so the player is closed in either case
            // and the mode stays idle.
            m_player->Close();
        }
    } else if (m_mode == kPlayingTest) {
        m_mode = kIdle;
        m_playButton->SetBitmapLabel(PlayerImage("player_play"));
        m_player->Close();
        m_timer.Stop();
    }
}

// Play also serves as the stop button, so it stays enabled during playback; when idle it needs a
// finished test.
void CKXAudioInputCalibrationDialog::OnUpdatePlay(wxUpdateUIEvent& event)
{
    event.Enable(m_mode == kPlayingTest || (m_mode == kIdle && m_hasTest));
}

// Toggles the calibration. Stopping early keeps whatever volume auto-gain has reached by then;
// only Cancel puts the opening one back.
void CKXAudioInputCalibrationDialog::OnAutoCalibrate(wxCommandEvent& /*event*/)
{
    if (m_mode == kIdle) {
        m_mode = kCalibrating;
        m_autoButton->SetLabel(_("Stop Calibration"));
        m_meter->SetAutoGain(true);
        SetStatus(_("Checking Input Level"));
        // Calibration records into the test file too, so an earlier test can no longer be played
        // afterwards.
        m_hasTest = false;
        StartRecorder(); // a failure shows as a silent meter
        m_timer.Start(1000);
        // Restarts the count from zero, so that time from an earlier run does not end this one
        // early.
        m_stopwatch.Start(0);
    } else if (m_mode == kCalibrating) {
        m_mode = kIdle;
        m_autoButton->SetLabel(_("Auto Calibrate"));
        SetStatus(_("Not Calibrating"));
        m_recorder->Close();
        m_timer.Stop();
    }
}

void CKXAudioInputCalibrationDialog::OnUpdateAutoCalibrate(wxUpdateUIEvent& event)
{
    event.Enable(m_mode == kIdle || m_mode == kCalibrating);
}

// Each activity is polled once a second. Every branch that ends one stops the timer, closes its
// recorder or player, and returns the mode to idle and the button to its starting look.
void CKXAudioInputCalibrationDialog::OnTimer(wxTimerEvent& /*event*/)
{
    if (m_mode == kCalibrating) {
        // The time is looked at only on ticks, so calibration ends at the first tick that finds
        // 5001 ms or more, which can be up to about a second late.
        if (m_stopwatch.Time() >= 5001) {
            m_timer.Stop();
            m_recorder->Close();
            m_mode = kIdle;
            m_autoButton->SetLabel(_("Auto Calibrate"));
            SetStatus(_("Input Level OK"));
        }
    } else if (m_mode == kRecordingTest) {
        const int state = m_recorder->GetState();
        // A paused recorder still counts as running. A recording that ended by itself does not set
        // m_hasTest, unlike one stopped with the button.
        if (state != CKXAudioRecorder::kRecording && state != CKXAudioRecorder::kPaused) {
            m_timer.Stop();
            m_recorder->Close();
            m_mode = kIdle;
            m_recordButton->SetBitmapLabel(PlayerImage("player_rec"));
        }
    } else if (m_mode == kPlayingTest) {
        // The end of the test recording stops the player by itself.
        if (m_player->GetState() != CKXMediaPlayer::kPlaying) {
            m_timer.Stop();
            m_player->Close();
            m_mode = kIdle;
            m_playButton->SetBitmapLabel(PlayerImage("player_play"));
        }
    }
}

void CKXAudioInputCalibrationDialog::OnVolumeScroll(wxScrollEvent& /*event*/)
{
    // Applied at once, so there is nothing left for OK to do: slider position 65 sets the mixer to
    // 0.65.
    if (KXAudioMixer* mixer = KXAudioMixer::Get(true))
        mixer->SetInputVolume(static_cast<float>(m_volume->GetValue()) / 100.0f);
}

void CKXAudioInputCalibrationDialog::OnUpdateVolume(wxUpdateUIEvent& event)
{
    KXAudioMixer* mixer = KXAudioMixer::Get(true);
    const bool open = mixer && mixer->IsOpen();
    event.Enable(open);
    // The mixer is the source of the value and the slider only follows it: 0.655 is cut to 65.
    // Without an open mixer the slider is disabled and shows 100.
    const int value = open ? static_cast<int>(std::trunc(mixer->GetInputVolume() * 100.0f)) : 100;
    // Written only when different, since update events arrive often and would otherwise keep
    // resetting the control.
    if (m_volume->GetValue() != value)
        m_volume->SetValue(value);
}

void CKXAudioInputCalibrationDialog::OnOK(wxCommandEvent& event)
{
    event.Skip();
}

void CKXAudioInputCalibrationDialog::OnCancel(wxCommandEvent& event)
{
    if (KXAudioMixer* mixer = KXAudioMixer::Get(true))
        mixer->SetInputVolume(m_openingVolume);
    event.Skip();
}
