// The capture profile editor: moves one profile's values into the controls when the dialog
// opens and back on Save. A value the controls cannot show (a codec, rate or device this
// machine does not list, webcam mode, custom cursor) is kept as stored unless the author picks
// another. ShowModal gives 4 after Save, 16 after Cancel. The profile is the caller's; the
// editor writes into it only on Save. GUI thread only.
#pragma once

#include <vector>

#include "capture/profiles/kxcaptureprofileeditorui.h"
#include "media/kxdevicemanager.h"
#include "model/tracks/kxcursorpath.h"

class KXCaptureProfile;

class KXCaptureProfileEditor : public KXCaptureProfileEditorUI
{
public:
    // The callers' usual title and size.
    explicit KXCaptureProfileEditor(KXCaptureProfile* profile, wxWindow* parent = nullptr,
                                    wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(480, 540),
                                    long style = wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);

    // 0 General, 1 FMR/Audio, 2 Cursor, 3 Annotation, 4 Hotkeys.
    void SelectPage(int page);
    void LoadProfile();
    // Hot keys are stored as entered, the same key twice or none included. False without a
    // profile.
    bool SaveProfile();
    // The device the calibration would use: the selected one, else the default input of the
    // default host API; null when there is none.
    const KXAudioDevice* GetCalibrationDevice() const;

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnUpdateAutoFMR(wxUpdateUIEvent& event) override;
    void OnUpdatePanningSpeed(wxUpdateUIEvent& event) override;
    void OnFrameRateChanged(wxSpinEvent& event) override;
    void OnVideoCodecChanged(wxCommandEvent& event) override;
    void OnBtnCalibrateInput(wxCommandEvent& event) override;
    void OnUpdateAudioSettings(wxUpdateUIEvent& event) override;
    void OnUpdateCursorOptions(wxUpdateUIEvent& event) override;
    void OnUpdateClickSound(wxUpdateUIEvent& event) override;
    void OnUpdateSimpleCursorPath(wxUpdateUIEvent& event) override;
    void OnUpdateHighlightOptions(wxUpdateUIEvent& event) override;
    void OnUpdateHighlightPreview(wxUpdateUIEvent& event) override;
    void OnBtnRestoreCursorDefaults(wxCommandEvent& event) override;
    void OnUpdateAnnotation(wxUpdateUIEvent& event) override;
    void OnUpdateMouseFeedbacks(wxUpdateUIEvent& event) override;
    void OnUpdateKeyFeedbacks(wxUpdateUIEvent& event) override;
    void OnUpdateHotkeys(wxUpdateUIEvent& event) override;
    void OnUpdateSmartCaptureHotkey(wxUpdateUIEvent& event) override;
    void OnBtnRestoreHotkeyDefaults(wxCommandEvent& event) override;
    void OnBtnCancel(wxCommandEvent& event) override;
    void OnBtnSave(wxCommandEvent& event) override;

private:
    void FillLists();
    void ShowHighlight();
    // The preview's picture from the working copy.
    void ShowPreview();
    void ApplyCodec();

    KXCaptureProfile* m_profile;
    CKXCursorHighlight m_highlightCopy;
    // The entries of the Input Device list but its last, "Default".
    std::vector<KXAudioDevice> m_devices;
    bool m_listsFilled = false;
    // As loaded: a device or mode the controls could not show is kept while they stay so.
    int m_loadedDevice = -1;
    bool m_loadedSmartCapture = true;
};
