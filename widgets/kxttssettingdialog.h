// The text-to-speech settings dialog: voice, speed and volume (and a hidden pitch) for text
// turned into narration, a preview text to try them on, and OK to store them under the
// "tts." keys of the settings store. GUI thread only; speech runs on the engine's thread.
#pragma once

#include <wx/dialog.h>

#include "platform/tts/kxtts.h"
#include "platform/tts/kxttshtml.h" // kxHTMLToSpeechText, for the callers of the dialog

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// The layout. Each handler only lets its event go on; the dialog below overrides them.
class CKXTTSSettingDialogUI : public wxDialog
{
public:
    CKXTTSSettingDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                          const wxSize& size, long style);
    ~CKXTTSSettingDialogUI() override;

    wxChoice* GetVoiceChoice() const { return m_voice; }
    wxSlider* GetSpeedSlider() const { return m_speed; }
    wxSlider* GetVolumeSlider() const { return m_volume; }
    wxSlider* GetPitchSlider() const { return m_pitch; }
    wxCheckBox* GetDontShowCheckBox() const { return m_dontShow; }
    wxButton* GetOKButton() const { return m_ok; }

protected:
    virtual void OnUpdateVoice(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateSpeed(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdateVolume(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUpdatePitch(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnReset(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSpeak(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateSpeak(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnStop(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateStop(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

    wxChoice* m_voice = nullptr;
    wxSlider* m_speed = nullptr;
    wxSlider* m_volume = nullptr;
    wxStaticText* m_pitchLabel = nullptr;
    wxSlider* m_pitch = nullptr;
    wxButton* m_reset = nullptr;
    wxTextCtrl* m_preview = nullptr;
    wxButton* m_speak = nullptr;
    wxButton* m_stop = nullptr;
    wxCheckBox* m_dontShow = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;

private:
    // Bound by the layout, unbound by its destructor; each calls the virtual handler.
    void UpdateVoiceThunk(wxUpdateUIEvent& event) { OnUpdateVoice(event); }
    void UpdateSpeedThunk(wxUpdateUIEvent& event) { OnUpdateSpeed(event); }
    void UpdateVolumeThunk(wxUpdateUIEvent& event) { OnUpdateVolume(event); }
    void UpdatePitchThunk(wxUpdateUIEvent& event) { OnUpdatePitch(event); }
    void ResetThunk(wxCommandEvent& event) { OnReset(event); }
    void SpeakThunk(wxCommandEvent& event) { OnSpeak(event); }
    void UpdateSpeakThunk(wxUpdateUIEvent& event) { OnUpdateSpeak(event); }
    void StopThunk(wxCommandEvent& event) { OnStop(event); }
    void UpdateStopThunk(wxUpdateUIEvent& event) { OnUpdateStop(event); }
    void OKThunk(wxCommandEvent& event) { OnOK(event); }
};

class CKXTTSSettingDialog : public CKXTTSSettingDialogUI
{
public:
    CKXTTSSettingDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                        const wxSize& size, long style);
    // Stops any speech of the preview.
    ~CKXTTSSettingDialog() override;

    // An HTML text is turned into speech text first.
    void SetPreviewText(const wxString& text, bool isHTML);
    wxString GetPreviewText() const;
    // show false checks "Don't show this dialog when converting".
    void SetShowDialog(bool show);
    bool GetShowDialog() const;
    void ShowDontShowAgain(bool show);
    void SetOKLabel(const wxString& label);

    const KXTTSSettings& GetSettings() const { return m_settings; }

protected:
    void OnUpdateVoice(wxUpdateUIEvent& event) override;
    void OnUpdateSpeed(wxUpdateUIEvent& event) override;
    void OnUpdateVolume(wxUpdateUIEvent& event) override;
    void OnUpdatePitch(wxUpdateUIEvent& event) override;
    void OnReset(wxCommandEvent& event) override;
    void OnSpeak(wxCommandEvent& event) override;
    void OnUpdateSpeak(wxUpdateUIEvent& event) override;
    void OnStop(wxCommandEvent& event) override;
    void OnUpdateStop(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    // The selected entry's engine and voice into the record; voiceless choices leave the
    // stored ones. firstIsDefault: the first entry stands for the engine's default voice.
    void ReadSelection(bool firstIsDefault);
    void ReadSliders();

    KXTTSSettings m_settings;
};

// The five "tts." keys of the settings store into record, with their defaults, and back.
void kxLoadTTSSettings(KXTTSSettings& record);
void kxSaveTTSSettings(const KXTTSSettings& record);
