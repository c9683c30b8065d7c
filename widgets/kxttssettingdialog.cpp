/*
 * Lays out the speech settings dialog, runs it on one settings record, and moves that record to
 * and from the configuration table. The base class builds the controls and binds their events to
 * thunks, which reach the derived dialog's overrides. The derived constructor loads the record,
 * sets the sliders from it and fills the voice list from every engine that reports voices. Speak
 * and OK both copy the controls back into the record; Speak applies it to the shared speech
 * object, while OK stores it and ends the dialog. Cancel stores nothing, though a Speak before it
 * has already changed the record that GetSettings returns.
 */
#include "widgets/kxttssettingdialog.h"

#include <wx/intl.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/tts/kxttshtml.h"

namespace {

// These serve twice: as the values for keys missing from the table and as the positions Reset
// gives the sliders. The 50 passed to each slider in the layout is only a start value, replaced
// when the derived dialog loads its record.
constexpr int kTtsDefaultVolume = 90;
constexpr int kTtsDefaultSpeed = 45;
constexpr int kTtsDefaultPitch = 50;

// May return null, which loading and saving both test for before they use the table.
CKXConfigsTableMan* TtsSettingsTable()
{
    return KXConfig::Get()->GetConfigTable();
}

// The pointer is the one attached when the voice was appended. The choice holds it as untyped
// client data and does not own the engine. The entry must be a valid index, so callers rule out
// wxNOT_FOUND first.
wxTTSHandler* TtsEntryEngine(const wxChoice* choice, int entry)
{
    return static_cast<wxTTSHandler*>(choice->GetClientData(static_cast<unsigned>(entry)));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Layout

CKXTTSSettingDialogUI::CKXTTSSettingDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* settingsBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Settings"));
    // The controls of a static box sizer are made children of the box itself, not of the dialog.
    wxWindow* settingsParent = settingsBox->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(settingsParent, wxID_ANY, _("Voice")), 0, wxALIGN_CENTER_VERTICAL);
    m_voice = new wxChoice(settingsParent, wxID_ANY);
    // The list is still empty here and is filled by the derived dialog; the minimum keeps it wide
    // enough until then and with short names.
    m_voice->SetMinSize(wxSize(300, -1));
    grid->Add(m_voice, 0, wxEXPAND);
    grid->Add(new wxStaticText(settingsParent, wxID_ANY, _("Speed")), 0, wxALIGN_CENTER_VERTICAL);
    m_speed = new wxSlider(settingsParent, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxDefaultSize,
                           wxSL_HORIZONTAL | wxSL_LABELS);
    grid->Add(m_speed, 0, wxEXPAND);
    grid->Add(new wxStaticText(settingsParent, wxID_ANY, _("Volume")), 0, wxALIGN_CENTER_VERTICAL);
    m_volume = new wxSlider(settingsParent, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxDefaultSize,
                            wxSL_HORIZONTAL | wxSL_LABELS);
    grid->Add(m_volume, 0, wxEXPAND);
    m_pitchLabel = new wxStaticText(settingsParent, wxID_ANY, _("Pitch"));
    grid->Add(m_pitchLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_pitch = new wxSlider(settingsParent, wxID_ANY, 50, 0, 100);
    grid->Add(m_pitch, 0, wxEXPAND);
    // Sizers give hidden windows no room, so the row vanishes. The slider still exists and holds a
    // value, which is loaded, reset and saved like the others.
    m_pitchLabel->Hide();
    m_pitch->Hide();
    settingsBox->Add(grid, 1, wxEXPAND | wxALL, 4);
    m_reset = new wxButton(settingsParent, wxID_ANY, _("Reset"));
    settingsBox->Add(m_reset, 0, wxALIGN_BOTTOM | wxALL, 4);
    top->Add(settingsBox, 0, wxEXPAND | wxALL, 6);

    auto* previewBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Preview"));
    wxWindow* previewParent = previewBox->GetStaticBox();
    m_preview = new wxTextCtrl(previewParent, wxID_ANY, _("Testing text to speech settings"), wxDefaultPosition,
                               wxDefaultSize, wxTE_MULTILINE);
    m_preview->SetMinSize(wxSize(260, 120));
    previewBox->Add(m_preview, 1, wxEXPAND | wxALL, 4);
    auto* speakColumn = new wxBoxSizer(wxVERTICAL);
    m_speak = new wxButton(previewParent, wxID_ANY, _("Speak"));
    m_stop = new wxButton(previewParent, wxID_ANY, _("Stop"));
    speakColumn->Add(m_speak, 0, wxBOTTOM, 4);
    speakColumn->Add(m_stop, 0);
    previewBox->Add(speakColumn, 0, wxALL, 4);
    top->Add(previewBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_dontShow = new wxCheckBox(this, wxID_ANY, _("Don't show this dialog when converting"));
    bottom->Add(m_dontShow, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    auto* buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_ok);
    buttons->AddButton(m_cancel);
    // Puts the added buttons in the platform's order; it has to follow the last AddButton, or they
    // are not laid out.
    buttons->Realize();
    bottom->Add(buttons, 0);
    top->Add(bottom, 0, wxEXPAND | wxALL, 6);

    SetSizer(top);
    SetMinSize(wxSize(300, -1));
    Layout();
    Centre();

    // The thunks are bound rather than the virtual handlers, so this class can bind and unbind its
    // own private methods while a derived class decides what happens.
    m_voice->Bind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateVoiceThunk, this);
    m_speed->Bind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateSpeedThunk, this);
    m_volume->Bind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateVolumeThunk, this);
    m_pitch->Bind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdatePitchThunk, this);
    m_reset->Bind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::ResetThunk, this);
    m_speak->Bind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::SpeakThunk, this);
    m_speak->Bind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateSpeakThunk, this);
    m_stop->Bind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::StopThunk, this);
    m_stop->Bind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateStopThunk, this);
    // Cancel gets no handler here and keeps wxDialog's own treatment, which closes the dialog with
    // wxID_CANCEL.
    m_ok->Bind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::OKThunk, this);
}

CKXTTSSettingDialogUI::~CKXTTSSettingDialogUI()
{
    // The controls are still alive at this point: as child windows they are destroyed by the
    // window base class, after this body. Each Unbind has to name the same event, method and
    // object as its Bind, so a change to one list needs the same change in the other.
    m_voice->Unbind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateVoiceThunk, this);
    m_speed->Unbind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateSpeedThunk, this);
    m_volume->Unbind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateVolumeThunk, this);
    m_pitch->Unbind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdatePitchThunk, this);
    m_reset->Unbind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::ResetThunk, this);
    m_speak->Unbind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::SpeakThunk, this);
    m_speak->Unbind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateSpeakThunk, this);
    m_stop->Unbind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::StopThunk, this);
    m_stop->Unbind(wxEVT_UPDATE_UI, &CKXTTSSettingDialogUI::UpdateStopThunk, this);
    m_ok->Unbind(wxEVT_BUTTON, &CKXTTSSettingDialogUI::OKThunk, this);
}

// ---------------------------------------------------------------------------------------
// Dialog

namespace {

// Without a chosen voice: the first whose name starts with the English name of the user's
// language ("German" for de_DE), else the first of the list.
int TtsVoiceForUserLanguage(const wxChoice& voices)
{
    // The user's language as the environment names it, as message catalogues choose theirs.
    wxString code;
    // The first variable that is set and not empty wins: with LC_ALL empty and LC_MESSAGES unset,
    // LANG decides.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (wxGetEnv(variable, &code) && !code.empty())
            break;
    // The encoding is cut off before the lookup: "de_DE.UTF-8" is searched as "de_DE". With no
    // variable set, or a name the library does not know, the system language is asked instead.
    const wxLanguageInfo* info = code.empty() ? nullptr : wxLocale::FindLanguageInfo(code.BeforeFirst('.'));
    if (!info)
        info = wxLocale::GetLanguageInfo(wxLocale::GetSystemLanguage());
    // Drops a region in brackets and the space before it: "German (Germany)" becomes "German ",
    // then "German". Without the trim a voice called "German-1" would not match.
    const wxString language = info ? info->Description.BeforeFirst('(').Trim() : wxString("English");
    for (unsigned i = 0; i < voices.GetCount(); ++i)
        if (!language.empty() && voices.GetString(i).StartsWith(language))
            return int(i);
    // Also the answer for an empty list, where 0 is no valid entry; the caller checks the count
    // first.
    return 0;
}

} // namespace

CKXTTSSettingDialog::CKXTTSSettingDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& position, const wxSize& size, long style)
    : CKXTTSSettingDialogUI(parent, id, title, position, size, style)
{
    // Has to come before the sliders and the voice choice, which both start from the record.
    kxLoadTTSSettings(m_settings);
    m_volume->SetValue(m_settings.volume);
    m_speed->SetValue(m_settings.speed);
    m_pitch->SetValue(m_settings.pitch);

    wxTextToSpeech& tts = KXTextToSpeech::Instance();
    const wxArrayString available = tts.GetAvailableVoices();
    for (size_t i = 0; i < tts.GetHandlerCount(); ++i) {
        // Each voice is listed with the engine that reported it, so a selection later yields both.
        // Entries follow the order of the engines, and one that fails to report its voices adds
        // none.
        wxTTSHandler* engine = tts.GetHandler(i);
        wxArrayString voices;
        if (!engine->GetVoices(voices))
            continue;
        for (const wxString& voice : voices)
            m_voice->Append(voice, engine);
    }
    // A stored voice that is no longer available, or none stored, leads to the pick by language.
    // With no voices at all nothing is selected, and ReadSelection then leaves the record's engine
    // and voice alone.
    if (available.Index(m_settings.voiceName) != wxNOT_FOUND)
        m_voice->SetStringSelection(m_settings.voiceName);
    else if (m_voice->GetCount() > 0)
        m_voice->SetSelection(TtsVoiceForUserLanguage(*m_voice));

    Layout();
    Fit();
    // Centred once its size is known.
    CentreOnParent();
}

CKXTTSSettingDialog::~CKXTTSSettingDialog()
{
    // The preview speaks asynchronously and could otherwise go on after the dialog is gone.
    KXTextToSpeech::Instance().Stop();
}

void CKXTTSSettingDialog::SetPreviewText(const wxString& text, bool isHTML)
{
    m_preview->SetValue(isHTML ? kxHTMLToSpeechText(text) : text);
}

wxString CKXTTSSettingDialog::GetPreviewText() const
{
    return m_preview->GetValue();
}

void CKXTTSSettingDialog::SetShowDialog(bool show)
{
    m_dontShow->SetValue(!show);
}

bool CKXTTSSettingDialog::GetShowDialog() const
{
    return !m_dontShow->GetValue();
}

void CKXTTSSettingDialog::ShowDontShowAgain(bool show)
{
    m_dontShow->Show(show);
    // Hiding or showing the box changes the room its row needs, which the sizers only take up when
    // laid out again.
    Layout();
}

void CKXTTSSettingDialog::SetOKLabel(const wxString& label)
{
    m_ok->SetLabel(label);
    Layout();
}

void CKXTTSSettingDialog::ReadSelection(bool firstIsDefault)
{
    const int entry = m_voice->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    // The engine id changes only when the entry carries an engine; the voice name below is set in
    // either case.
    if (const wxTTSHandler* engine = TtsEntryEngine(m_voice, entry))
        m_settings.engineId = engine->GetId();
    // For the first entry, say "German-1", Speak records an empty name and OK records "German-1".
    // Later entries give their own name in both cases.
    m_settings.voiceName = firstIsDefault && entry == 0 ? wxString() : m_voice->GetString(entry);
}

void CKXTTSSettingDialog::ReadSliders()
{
    m_settings.volume = m_volume->GetValue();
    m_settings.speed = m_speed->GetValue();
    m_settings.pitch = m_pitch->GetValue();
}

void CKXTTSSettingDialog::OnUpdateVoice(wxUpdateUIEvent& event)
{
    // Asked again on each update event, so the control follows a change of capability with no
    // further code. The same holds for the three sliders below.
    event.Enable(KXTextToSpeech::Instance().HasCapability(kxTTS_CAP_VOICE));
}

void CKXTTSSettingDialog::OnUpdateSpeed(wxUpdateUIEvent& event)
{
    event.Enable(KXTextToSpeech::Instance().HasCapability(kxTTS_CAP_SPEED));
}

void CKXTTSSettingDialog::OnUpdateVolume(wxUpdateUIEvent& event)
{
    event.Enable(KXTextToSpeech::Instance().HasCapability(kxTTS_CAP_VOLUME));
}

void CKXTTSSettingDialog::OnUpdatePitch(wxUpdateUIEvent& event)
{
    event.Enable(KXTextToSpeech::Instance().HasCapability(kxTTS_CAP_PITCH));
}

void CKXTTSSettingDialog::OnReset(wxCommandEvent&)
{
    // Moves the sliders only: the voice stays, and neither the record nor the stored settings
    // change until Speak or OK reads the controls.
    m_volume->SetValue(kTtsDefaultVolume);
    m_speed->SetValue(kTtsDefaultSpeed);
    m_pitch->SetValue(kTtsDefaultPitch);
}

void CKXTTSSettingDialog::OnSpeak(wxCommandEvent&)
{
    wxTextToSpeech& tts = KXTextToSpeech::Instance();
    // The record is filled from the controls and given its target before ApplySettings, which
    // takes no arguments and works from the record alone. The settings must be applied before
    // Speak for the preview to be heard with them.
    ReadSelection(true);
    ReadSliders();
    m_settings.target = &tts;
    m_settings.ApplySettings();
    tts.SetProperty("Simplify punctuation", true);
    tts.SetProperty("Input format", wxString("Text"));
    // Returns without waiting for the speech to end, so the dialog stays usable and Stop can be
    // pressed. A false result is logged with the current engine's last error, or with an empty
    // text when there is no current engine.
    if (!tts.Speak(GetPreviewText(), kxTTS_SPEAK_ASYNC, wxString())) {
        const wxTTSHandler* engine = tts.GetCurrentHandler();
        wxLogError(_("Could not speak the preview: %s"), engine ? engine->GetLastError() : wxString());
    }
}

void CKXTTSSettingDialog::OnUpdateSpeak(wxUpdateUIEvent& event)
{
    // Speak and Stop read the same state in opposite senses, so one is enabled while the other is
    // not.
    event.Enable(!KXTextToSpeech::Instance().IsSpeaking());
}

void CKXTTSSettingDialog::OnStop(wxCommandEvent&)
{
    KXTextToSpeech::Instance().Stop();
}

void CKXTTSSettingDialog::OnUpdateStop(wxUpdateUIEvent& event)
{
    event.Enable(KXTextToSpeech::Instance().IsSpeaking());
}

void CKXTTSSettingDialog::OnOK(wxCommandEvent&)
{
    // Reads the selection again with its real name, replacing an empty one that a preview of the
    // first entry may have left in the record.
    ReadSelection(false);
    ReadSliders();
    kxSaveTTSSettings(m_settings);
    // The event is not skipped, so wxDialog's own OK handling does not run and the dialog is ended
    // here. EndModal requires that it was shown with ShowModal.
    EndModal(wxID_OK);
}

// ---------------------------------------------------------------------------------------

void kxLoadTTSSettings(KXTTSSettings& record)
{
    CKXConfigsTableMan* settings = TtsSettingsTable();
    // Without a table the record keeps the values it came with; the defaults below are not
    // applied.
    if (!settings)
        return;
    record.speed = settings->GetLong("tts.speed", kTtsDefaultSpeed);
    record.volume = settings->GetLong("tts.volume", kTtsDefaultVolume);
    record.pitch = settings->GetLong("tts.pitch", kTtsDefaultPitch);
    record.engineId = settings->GetString("tts.engine", wxString());
    record.voiceName = settings->GetString("tts.voice", wxString());
}

void kxSaveTTSSettings(const KXTTSSettings& record)
{
    CKXConfigsTableMan* settings = TtsSettingsTable();
    if (!settings)
        return;
    // The key names must match those in kxLoadTTSSettings, or a saved value reads back as its
    // default. The record's target is not stored; it is set anew for each preview.
    settings->SetLong("tts.speed", record.speed);
    settings->SetLong("tts.volume", record.volume);
    settings->SetLong("tts.pitch", record.pitch);
    settings->SetString("tts.engine", record.engineId);
    settings->SetString("tts.voice", record.voiceName);
}
