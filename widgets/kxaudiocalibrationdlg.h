// Microphone calibration: the input volume slider, a live level meter, a test recording that
// can be played back, and "Auto Calibrate", which listens for five seconds and lowers the
// input volume while the level is too high. OK keeps the volume as it stands, Cancel puts back
// the opening one.
#pragma once

#include <memory>
#include <mutex>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "widgets/kxaudiowidgets.h"
#include "media/kxmediasettings.h"

class CKXAudioRecorder;
class CKXMediaPlayer;

// The dialog's meter: reads 25 times a second and, with auto-gain on, lowers the input
// mixer's volume whenever a frame is louder than half of full scale.
class CKXAudioVolumeCalibrator : public CKXAudioInputIndicator
{
public:
    CKXAudioVolumeCalibrator(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize);

    void OnAudioFrame(const AVFrame* frame) override;
    void SetAutoGain(bool on);
    bool GetAutoGain();

    // The volume that brings a frame of this level down to half of full scale; the volume
    // is only ever lowered.
    static float ProposeVolume(float current, int level);

private:
    std::mutex m_lock;
    bool m_autoGain = true;
};

class CKXAudioInputCalibrationDialog : public wxDialog
{
public:
    enum
    {
        kIdle = 0,
        kRecordingTest = 1,
        kCalibrating = 2,
        kPlayingTest = 3,
    };

    CKXAudioInputCalibrationDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(371, 257),
                                   long style = wxDEFAULT_DIALOG_STYLE);
    ~CKXAudioInputCalibrationDialog() override;

    void SetInputDevice(int device, int inputSource);

    int GetMode() const { return m_mode; }
    bool HasTest() const { return m_hasTest; }
    wxString GetStatusText() const { return m_status->GetLabel(); }
    const wxString& GetTestFile() const { return m_testFile; }
    float GetOpeningVolume() const { return m_openingVolume; }
    wxButton* GetAutoCalibrateButton() const { return m_autoButton; }
    wxBitmapButton* GetRecordButton() const { return m_recordButton; }
    wxBitmapButton* GetPlayButton() const { return m_playButton; }
    wxSlider* GetVolumeSlider() const { return m_volume; }
    CKXAudioVolumeCalibrator* GetMeter() const { return m_meter; }

    virtual void OnAutoCalibrate(wxCommandEvent& event);
    virtual void OnUpdateAutoCalibrate(wxUpdateUIEvent& event);
    virtual void OnRecord(wxCommandEvent& event);
    virtual void OnUpdateRecord(wxUpdateUIEvent& event);
    virtual void OnPlay(wxCommandEvent& event);
    virtual void OnUpdatePlay(wxUpdateUIEvent& event);
    virtual void OnOK(wxCommandEvent& event);
    virtual void OnCancel(wxCommandEvent& event);
    virtual void OnTimer(wxTimerEvent& event);
    virtual void OnVolumeScroll(wxScrollEvent& event);
    virtual void OnUpdateVolume(wxUpdateUIEvent& event);

private:
    void SetStatus(const wxString& state);
    bool StartRecorder();

    std::unique_ptr<CKXAudioRecorder> m_recorder;
    std::unique_ptr<CKXMediaPlayer> m_player;
    wxString m_testFile;
    wxTimer m_timer;
    wxStopWatch m_stopwatch;
    int m_device = -1;
    int m_inputSource = -1;
    int m_mode = kIdle;
    bool m_hasTest = false;
    KXMediaSettings m_testSettings;
    float m_openingVolume = 1.0f;

    wxStaticText* m_status = nullptr;
    wxSlider* m_volume = nullptr;
    wxBitmapButton* m_recordButton = nullptr;
    wxBitmapButton* m_playButton = nullptr;
    wxButton* m_autoButton = nullptr;
    CKXAudioVolumeCalibrator* m_meter = nullptr;
};
