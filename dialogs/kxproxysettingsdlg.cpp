#include "dialogs/kxproxysettingsdlg.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/kxproxysettings.h"

// Defined here, not in core: the dialog needs the toolkit's windows, and core must not.
void KXProxySettings::ShowDialog()
{
    KXProxySettingsDlg dialog(this, nullptr, wxID_ANY, _("Connection Settings"));
    if (dialog.ShowModal() == wxID_OK)
        Save();
}

KXProxySettingsDlg::KXProxySettingsDlg(KXProxySettings* settings, wxWindow* parent, wxWindowID id,
                                       const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_settings(settings)
{
    CreateControls();
    FillControls();
    Bind(wxEVT_RADIOBUTTON, &KXProxySettingsDlg::OnNoProxy, this, m_noProxy->GetId());
    m_manualPanel->Bind(wxEVT_UPDATE_UI, &KXProxySettingsDlg::OnManualPanelUpdate, this);
    Bind(wxEVT_BUTTON, &KXProxySettingsDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &KXProxySettingsDlg::OnCancel, this, wxID_CANCEL);
    GetSizer()->SetSizeHints(this);
    Centre();
}

KXProxySettingsDlg::~KXProxySettingsDlg() = default;

void KXProxySettingsDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Configure Proxy to Access The Internet"));
    wxStaticBox* boxWindow = box->GetStaticBox();
    m_noProxy = new wxRadioButton(boxWindow, wxID_ANY, _("No proxy"), wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP, wxDefaultValidator, "noproxy");
    m_systemProxy = new wxRadioButton(boxWindow, wxID_ANY, _("Use system settings"), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, "systemproxy");
    m_manualProxy = new wxRadioButton(boxWindow, wxID_ANY, _("Manual configuration"), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, "manualproxy");
    box->Add(m_noProxy, 0, wxALL, 5);
    box->Add(m_systemProxy, 0, wxALL, 5);
    box->Add(m_manualProxy, 0, wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxALL, 5);

    m_manualPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "manualpanel");
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    auto* hostRow = new wxBoxSizer(wxHORIZONTAL);
    hostRow->Add(new wxStaticText(m_manualPanel, wxID_ANY, _("HTTP Proxy")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_host = new wxTextCtrl(m_manualPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "proxyhost");
    hostRow->Add(m_host, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    hostRow->Add(new wxStaticText(m_manualPanel, wxID_ANY, _("Port")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_port = new wxTextCtrl(m_manualPanel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(60, -1), 0,
                            wxDefaultValidator, "proxyport");
    hostRow->Add(m_port, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    panelSizer->Add(hostRow, 0, wxEXPAND);

    auto* account = new wxFlexGridSizer(2);
    account->AddGrowableCol(1);
    account->Add(new wxStaticText(m_manualPanel, wxID_ANY, _("User Name")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_userName = new wxTextCtrl(m_manualPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "proxyusername");
    account->Add(m_userName, 1, wxEXPAND | wxALL, 5);
    account->Add(new wxStaticText(m_manualPanel, wxID_ANY, _("Password")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_password = new wxTextCtrl(m_manualPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD, wxDefaultValidator, "proxypassword");
    account->Add(m_password, 1, wxEXPAND | wxALL, 5);
    panelSizer->Add(account, 0, wxEXPAND);
    m_manualPanel->SetSizer(panelSizer);
    top->Add(m_manualPanel, 1, wxEXPAND | wxLEFT, 30);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);

    SetSizer(top);
}

void KXProxySettingsDlg::FillControls()
{
    switch (m_settings->GetProxyType()) {
    case 0:
        m_noProxy->SetValue(true);
        break;
    case 1:
        m_systemProxy->SetValue(true);
        break;
    default:
        m_manualProxy->SetValue(true);
        break;
    }
    m_manualPanel->Enable(m_manualProxy->GetValue());
    m_host->ChangeValue(m_settings->GetProxyHost());
    const int port = m_settings->GetProxyPort();
    m_port->ChangeValue(port > 0 ? wxString::Format("%d", port) : wxString());
    m_userName->ChangeValue(m_settings->GetProxyUserName());
    m_password->ChangeValue(m_settings->GetProxyPassword());
}

void KXProxySettingsDlg::OnNoProxy(wxCommandEvent& event)
{
    m_manualPanel->Disable();
    event.Skip();
}

void KXProxySettingsDlg::OnManualPanelUpdate(wxUpdateUIEvent& event)
{
    event.Enable(m_manualProxy->GetValue());
}

void KXProxySettingsDlg::OnOK(wxCommandEvent&)
{
    // A port that is no number from 0 to 65535 is never written: the stored one stays. The
    // manual configuration, which uses it, refuses it. An empty field means no port.
    long port = -1;
    const wxString portText = m_port->GetValue().Strip(wxString::both);
    const bool portValid = portText.empty() || (portText.ToLong(&port, 10) && port >= 0 && port <= 65535);
    if (!portValid && m_manualProxy->GetValue()) {
        wxMessageBox(_("Please enter a port number from 0 to 65535."), GetTitle(), wxOK | wxICON_WARNING, this);
        m_port->SetFocus();
        return;
    }
    if (m_noProxy->GetValue()) {
        m_settings->SetProxyType(0);
    } else if (m_systemProxy->GetValue()) {
        m_settings->SetProxyType(1);
    } else {
        m_settings->SetProxyType(2);
        m_settings->SetUseProxy(true);
    }
    m_settings->SetProxyHost(m_host->GetValue());
    if (portValid)
        m_settings->SetProxyPort(static_cast<int>(port));
    m_settings->SetProxyUserName(m_userName->GetValue());
    m_settings->SetProxyPassword(m_password->GetValue());
    EndModal(wxID_OK);
}

void KXProxySettingsDlg::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
