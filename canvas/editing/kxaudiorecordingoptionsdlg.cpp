/*
 * Builds a small dialog for choosing, adjusting and calibrating an audio input. The base class
 * lays out the controls and binds their events to thunks, which forward to pure virtual handlers;
 * the derived class fills the device list and implements those handlers by calling shared kx
 * functions. The device list made in the derived constructor serves both the choice handler and
 * the enabling of the calibrate button.
 */
#include "canvas/editing/kxaudiorecordingoptionsdlg.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "canvas/editing/kxmediapanel.h"
#include "canvas/editing/kxstylepages.h"

CKXAudioRecordingOptionsDlgUI::CKXAudioRecordingOptionsDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetMinSize(wxSize(380, 180));
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    // The static box, not the dialog, is the parent of the controls inside it, as wxWidgets
    // advises for a static box sizer.
    wxWindow* frame = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    // Only the second column takes up extra width, so the labels keep theirs when the dialog is
    // resized.
    grid->AddGrowableCol(1);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    grid->Add(new wxStaticText(frame, wxID_ANY, _("Input Device")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_deviceChoice = new wxChoice(frame, wxID_ANY);
    m_deviceChoice->SetMinSize(wxSize(100, -1));
    grid->Add(m_deviceChoice, 0, wxALL | wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
    m_volumeLabel = new wxStaticText(frame, wxID_ANY, _("Input Volume"));
    grid->Add(m_volumeLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_volumeButton = new wxBitmapButton(frame, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    m_volumeButton->SetToolTip(_("Change input volume"));
    row->Add(m_volumeButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->AddStretchSpacer(1);
    m_calibrateButton = new wxButton(frame, wxID_ANY, _("Calibrate Input..."));
    row->Add(m_calibrateButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(row, 1, wxEXPAND);
    box->Add(grid, 1, wxEXPAND);
    main->Add(box, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    m_okButton = new wxButton(this, wxID_OK);
    buttons->AddButton(m_okButton);
    // AddButton merely records the button; Realize puts it into the sizer in the platform's order,
    // and without it the button would not be laid out.
    buttons->Realize();
    main->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(main);
    Layout();
    Centre(wxBOTH);

    m_deviceChoice->Bind(wxEVT_CHOICE, &CKXAudioRecordingOptionsDlgUI::InputDeviceChoiceThunk, this);
    m_deviceChoice->Bind(wxEVT_UPDATE_UI, &CKXAudioRecordingOptionsDlgUI::UpdateInputDeviceThunk, this);
    m_volumeButton->Bind(wxEVT_BUTTON, &CKXAudioRecordingOptionsDlgUI::InputVolumeThunk, this);
    m_calibrateButton->Bind(wxEVT_BUTTON, &CKXAudioRecordingOptionsDlgUI::CalibrateInputThunk, this);
    m_calibrateButton->Bind(wxEVT_UPDATE_UI, &CKXAudioRecordingOptionsDlgUI::UpdateCalibrateInputThunk, this);
}

// The derived part is already gone when this body runs, while the controls live on until the
// wxWindow base destroys them. An event arriving in between would go through a thunk to a pure
// virtual handler, so the bindings are removed first.
CKXAudioRecordingOptionsDlgUI::~CKXAudioRecordingOptionsDlgUI()
{
    m_deviceChoice->Unbind(wxEVT_CHOICE, &CKXAudioRecordingOptionsDlgUI::InputDeviceChoiceThunk, this);
    m_deviceChoice->Unbind(wxEVT_UPDATE_UI, &CKXAudioRecordingOptionsDlgUI::UpdateInputDeviceThunk, this);
    m_volumeButton->Unbind(wxEVT_BUTTON, &CKXAudioRecordingOptionsDlgUI::InputVolumeThunk, this);
    m_calibrateButton->Unbind(wxEVT_BUTTON, &CKXAudioRecordingOptionsDlgUI::CalibrateInputThunk, this);
    m_calibrateButton->Unbind(wxEVT_UPDATE_UI, &CKXAudioRecordingOptionsDlgUI::UpdateCalibrateInputThunk, this);
}

CKXAudioRecordingOptionsDlg::CKXAudioRecordingOptionsDlg(wxWindow* parent, wxWindowID id, const wxString& title)
    : CKXAudioRecordingOptionsDlgUI(parent, id, title, wxDefaultPosition, wxSize(420, 189), wxCAPTION | wxRESIZE_BORDER)
{
    // Without a usable icon the button keeps the null bitmap it was created with.
    if (const wxBitmap icon = kxFormatIcon("recorder_volume"); icon.IsOk())
        m_volumeButton->SetBitmap(icon);
    // The button keeps the id wxID_OK, so the standard dialog handling still closes the dialog;
    // only its label changes.
    m_okButton->SetLabel(_("Close"));
    kxFillInputDevices(m_deviceChoice, m_devices);
    // Fit comes after the label and the device names are set, so that the size allows for them,
    // and centring comes after the size is final.
    Fit();
    CentreOnParent(wxBOTH);
    // With no cancel button, the default escape id would make Escape press the OK button;
    // wxID_NONE turns that off.
    SetEscapeId(wxID_NONE);
}

CKXAudioRecordingOptionsDlg::~CKXAudioRecordingOptionsDlg() = default;

void CKXAudioRecordingOptionsDlg::OnInputDeviceChoice(wxCommandEvent&)
{
    // The selection is an index into m_devices, so the entries of the choice and the vector must
    // stay in the same order.
    kxSelectInputDevice(m_devices, m_deviceChoice->GetSelection());
}

// Nothing to update, but the base declares the handler pure, so it needs a body.
void CKXAudioRecordingOptionsDlg::OnUpdateInputDevice(wxUpdateUIEvent&) {}

void CKXAudioRecordingOptionsDlg::OnInputVolume(wxCommandEvent&)
{
    kxShowVolumePopup(this, m_volumePopup, true, m_volumeButton, false);
}

void CKXAudioRecordingOptionsDlg::OnCalibrateInput(wxCommandEvent&)
{
    kxCalibrateAudioInput(this);
}

void CKXAudioRecordingOptionsDlg::OnUpdateCalibrateInput(wxUpdateUIEvent& event)
{
    // Asked again at each UI update, so the button follows the device list: with no input device
    // it is greyed.
    event.Enable(!m_devices.empty());
}
