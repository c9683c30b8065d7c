// "Connection Settings": edits a KXProxySettings it does not own. OK writes the choice
// into the settings (the caller saves); Cancel writes nothing. GUI thread only.
//
// The controls carry names ("noproxy", "systemproxy", "manualproxy", "manualpanel",
// "proxyhost", "proxyport", "proxyusername", "proxypassword") so that tests and
// accessibility tools can find them.
#pragma once

#include <wx/dialog.h>

class KXProxySettings;
class wxPanel;
class wxRadioButton;
class wxTextCtrl;

class KXProxySettingsDlg : public wxDialog
{
public:
    KXProxySettingsDlg(KXProxySettings* settings, wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_DIALOG_STYLE);
    ~KXProxySettingsDlg() override;

private:
    void CreateControls();
    void FillControls();
    void OnNoProxy(wxCommandEvent& event);
    void OnManualPanelUpdate(wxUpdateUIEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    KXProxySettings* m_settings;
    wxRadioButton* m_noProxy = nullptr;
    wxRadioButton* m_systemProxy = nullptr;
    wxRadioButton* m_manualProxy = nullptr;
    wxPanel* m_manualPanel = nullptr;
    wxTextCtrl* m_host = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_userName = nullptr;
    wxTextCtrl* m_password = nullptr;
};
