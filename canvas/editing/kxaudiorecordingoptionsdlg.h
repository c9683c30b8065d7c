// "Recording Options" of a project window: which input device narration and the media page
// record from, its input volume and its calibration. It stores nothing: a choice sets the
// input mixer at once and stays after the dialog closes. Escape does nothing; "Close" ends
// it. GUI thread only.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "media/kxdevicemanager.h"

class wxBitmapButton;
class wxButton;
class wxChoice;
class wxFrame;
class wxStaticText;

class CKXAudioRecordingOptionsDlgUI : public wxDialog
{
public:
    CKXAudioRecordingOptionsDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(420, 189),
                                  long style = wxCAPTION | wxRESIZE_BORDER);
    ~CKXAudioRecordingOptionsDlgUI() override;

    wxChoice* m_deviceChoice;
    wxStaticText* m_volumeLabel;
    wxBitmapButton* m_volumeButton;
    wxButton* m_calibrateButton;
    wxButton* m_okButton;

protected:
    virtual void OnInputDeviceChoice(wxCommandEvent& event) = 0;
    virtual void OnUpdateInputDevice(wxUpdateUIEvent& event) = 0;
    virtual void OnInputVolume(wxCommandEvent& event) = 0;
    virtual void OnCalibrateInput(wxCommandEvent& event) = 0;
    virtual void OnUpdateCalibrateInput(wxUpdateUIEvent& event) = 0;

private:
    // The pure handlers are reached through these, bound once the layout stands.
    void InputDeviceChoiceThunk(wxCommandEvent& event) { OnInputDeviceChoice(event); }
    void UpdateInputDeviceThunk(wxUpdateUIEvent& event) { OnUpdateInputDevice(event); }
    void InputVolumeThunk(wxCommandEvent& event) { OnInputVolume(event); }
    void CalibrateInputThunk(wxCommandEvent& event) { OnCalibrateInput(event); }
    void UpdateCalibrateInputThunk(wxUpdateUIEvent& event) { OnUpdateCalibrateInput(event); }
};

class CKXAudioRecordingOptionsDlg : public CKXAudioRecordingOptionsDlgUI
{
public:
    CKXAudioRecordingOptionsDlg(wxWindow* parent, wxWindowID id, const wxString& title);
    ~CKXAudioRecordingOptionsDlg() override;

    const std::vector<KXAudioDevice>& GetInputDevices() const { return m_devices; }
    wxFrame* GetVolumePopup() const { return m_volumePopup; }

protected:
    void OnInputDeviceChoice(wxCommandEvent& event) override;
    void OnUpdateInputDevice(wxUpdateUIEvent& event) override;
    void OnInputVolume(wxCommandEvent& event) override;
    void OnCalibrateInput(wxCommandEvent& event) override;
    void OnUpdateCalibrateInput(wxUpdateUIEvent& event) override;

private:
    std::vector<KXAudioDevice> m_devices;
    wxFrame* m_volumePopup = nullptr;
};
