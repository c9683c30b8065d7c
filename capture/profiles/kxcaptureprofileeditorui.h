// The controls of the capture profile editor on its five pages (General, FMR/Audio, Cursor,
// Annotation, Hotkeys), with every handler a virtual that lets the event pass. The lists are
// left empty: the editor fills them. Controls are public so that tests and the editor reach
// them alike. GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/spinbutt.h>

class CKXImagePreview;
class CKXInputUICtrl;
class wxAuiNotebook;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxComboBox;
class wxPanel;
class wxRadioButton;
class wxSlider;
class wxSpinCtrl;
// The inline handler below calls Skip on it, which needs the full type; that comes from
// wx/spinbutt.h, so the include must stay.
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;
class wxInitDialogEvent;

// The constructor sets every control pointer before it returns, so derived code can use them
// without null checks. The windows belong to their wxWidgets parents and are destroyed with the
// dialog; none may be deleted through these members.
class KXCaptureProfileEditorUI : public wxDialog
{
public:
    // No default arguments here; the derived editor supplies the usual ones.
    KXCaptureProfileEditorUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style);

    wxAuiNotebook* m_notebook = nullptr;
    // General
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxRadioButton* m_smartCapture = nullptr;
    wxRadioButton* m_fullMotion = nullptr;
    // Parent of the two check boxes that follow; its state covers both.
    wxPanel* m_autoFMRPanel = nullptr;
    wxCheckBox* m_autoFMRDnD = nullptr;
    wxCheckBox* m_autoFMRWheel = nullptr;
    wxCheckBox* m_autopan = nullptr;
    wxSpinCtrl* m_panningSpeed = nullptr;
    // FMR/Audio
    wxPanel* m_fmrPanel = nullptr;
    wxSpinCtrl* m_frameRate = nullptr;
    wxSpinCtrl* m_keyFrames = nullptr;
    // A wxChoice, unlike the read-only combo boxes for audio and shape, so its change arrives as
    // wxEVT_CHOICE and not as wxEVT_COMBOBOX.
    wxChoice* m_videoCodec = nullptr;
    wxStaticText* m_qualityLabel = nullptr;
    wxSpinCtrl* m_quality = nullptr;
    wxCheckBox* m_recordAudio = nullptr;
    wxButton* m_calibrate = nullptr;
    wxPanel* m_audioPanel = nullptr;
    wxComboBox* m_inputDevice = nullptr;
    wxComboBox* m_bitRate = nullptr;
    wxComboBox* m_sampleRate = nullptr;
    wxComboBox* m_channels = nullptr;
    // Cursor
    wxCheckBox* m_recordCursor = nullptr;
    // Parent of the cursor options and, further down, of m_highlightPanel; m_recordCursor and
    // m_restoreCursor are not on it.
    wxPanel* m_cursorPanel = nullptr;
    wxCheckBox* m_showMouseInFMR = nullptr;
    wxCheckBox* m_clickSound = nullptr;
    wxCheckBox* m_simpleCursorPath = nullptr;
    wxCheckBox* m_highlight = nullptr;
    wxPanel* m_highlightPanel = nullptr;
    CKXImagePreview* m_preview = nullptr;
    wxComboBox* m_shape = nullptr;
    wxColourPickerCtrl* m_colour = nullptr;
    wxSpinCtrl* m_opacity = nullptr;
    wxSlider* m_size = nullptr;
    wxButton* m_restoreCursor = nullptr;
    // Annotation
    wxPanel* m_annotationPanel = nullptr;
    wxCheckBox* m_annotMouse = nullptr;
    wxCheckBox* m_simMouse = nullptr;
    // Made by EditorFeedbacks together with its three boxes, which are its children.
    wxPanel* m_mouseFeedbacks = nullptr;
    wxCheckBox* m_mouseCorrect = nullptr;
    wxCheckBox* m_mouseHint = nullptr;
    wxCheckBox* m_mouseIncorrect = nullptr;
    wxCheckBox* m_annotKey = nullptr;
    wxCheckBox* m_simKey = nullptr;
    wxPanel* m_keyFeedbacks = nullptr;
    wxCheckBox* m_keyCorrect = nullptr;
    wxCheckBox* m_keyHint = nullptr;
    wxCheckBox* m_keyIncorrect = nullptr;
    wxCheckBox* m_insideActiveArea = nullptr;
    wxCheckBox* m_automation = nullptr;
    // Hotkeys
    wxCheckBox* m_useHotkeys = nullptr;
    // Parent of the key fields and of m_restoreHotkeys, but not of m_useHotkeys.
    wxPanel* m_hotkeyPanel = nullptr;
    CKXInputUICtrl* m_hkPause = nullptr;
    CKXInputUICtrl* m_hkStop = nullptr;
    CKXInputUICtrl* m_hkCancel = nullptr;
    CKXInputUICtrl* m_hkManualCapture = nullptr;
    CKXInputUICtrl* m_hkCapInAdvance = nullptr;
    CKXInputUICtrl* m_hkFullMotionStart = nullptr;
    CKXInputUICtrl* m_hkFullMotionStop = nullptr;
    wxButton* m_restoreHotkeys = nullptr;
    wxButton* m_save = nullptr;
    wxButton* m_cancel = nullptr;

protected:
    // Skip lets wxWidgets do its own part of the start, the validator transfer and the first round
    // of update events. An override that does not skip leaves that out.
    virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    // An update handler that only skips sets no state, so the control stays as it is. This holds
    // for the update handlers below as well.
    virtual void OnUpdateAutoFMR(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdatePanningSpeed(wxUpdateUIEvent& event) { event.Skip(); }
    // KXCaptureProfileEditor does not override this one, nor OnUpdateShowMouseInFMR, so the two
    // events simply pass.
    virtual void OnUpdateFMRSettings(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnFrameRateChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnVideoCodecChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBtnCalibrateInput(wxCommandEvent& event) { event.Skip(); }
    // Runs for both the audio panel and the calibrate button; an override that must tell them
    // apart has to look at the event's id.
    virtual void OnUpdateAudioSettings(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateCursorOptions(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateShowMouseInFMR(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateClickSound(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateSimpleCursorPath(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateHighlightOptions(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateHighlightPreview(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnBtnRestoreCursorDefaults(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateAnnotation(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateMouseFeedbacks(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateKeyFeedbacks(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateHotkeys(wxUpdateUIEvent& event) { event.Skip(); }
    // Called for four key fields: manual capture, capture in advance, and start and stop of full
    // motion recording.
    virtual void OnUpdateSmartCaptureHotkey(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnBtnRestoreHotkeyDefaults(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBtnCancel(wxCommandEvent& event) { event.Skip(); }
    // wxDialog does not close on wxID_SAVE by itself, so the override has to end the dialog.
    virtual void OnBtnSave(wxCommandEvent& event) { event.Skip(); }

private:
    // For the constructor only. A second call would bind everything twice, and a handler that
    // skips would then run twice for one event.
    void BindHandlers();
};
