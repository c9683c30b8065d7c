// The "Miscellaneous" tab of the options dialog: automatic update checks, logging, three
// confirmations and the size above which resources are linked instead of stored in the
// project; from it the user also edits the proxy ("Connection Settings") and opens the log.
//
// A stored value the page cannot read (a text that is no number or no bool) shows the
// default and is written only once the user changed its control; so is a file size outside
// what the control can show. GUI thread only.
#pragma once

#include <bitset>

#include <wx/arrstr.h>
#include <wx/panel.h>

#include "dialogs/options/kxoptiondialog.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

// The file log levels 0 "Fatal Error" to 5 "Information" and the UI log levels 0 to 2
// "Warning". Find: the index of a level, or -1. Get: the level at an index; 10000 (every
// record) outside the table.
int kxFindLogLevel(int level);
int kxFindUILogLevel(int level);
int kxGetLogLevel(int index);
int kxGetUILogLevel(int index);
wxArrayString kxGetLogLevelLabels();
wxArrayString kxGetUILogLevelLabels();

class CKXMiscOptionPanel : public wxPanel, public CKXOptionPage
{
public:
    CKXMiscOptionPanel(wxWindow* parent, wxWindowID id);
    ~CKXMiscOptionPanel() override;

    void Load() override;
    void Save() override;

protected:
    virtual void OnSpinChanged(wxSpinEvent& event);
    virtual void OnValueChanged(wxCommandEvent& event);
    void OnConnectionSettings(wxCommandEvent& event);
    void OnViewLog(wxCommandEvent& event);
    void OnRestoreDefaults(wxCommandEvent& event);
    void OnUpdateLogControls(wxUpdateUIEvent& event);

private:
    enum Field : int
    {
        kUpdatesAuto,
        kLogEnable,
        kLogVerbose,
        kUILevel,
        kLogLevel,
        kAnsiPath,
        kTtsDialog,
        kExtend,
        kMaxFileSize,
        kFieldCount
    };

    void CreateControls();
    void TouchControl(const wxObject* control);
    // Field f is written on save unless its stored value was kept from the user.
    bool Writes(Field f) const { return !m_kept[f] || m_touched[f]; }

    wxCheckBox* m_updatesAuto = nullptr;
    wxButton* m_connection = nullptr;
    wxCheckBox* m_logEnable = nullptr;
    wxCheckBox* m_logVerbose = nullptr;
    wxButton* m_viewLog = nullptr;
    wxStaticText* m_uiLevelLabel = nullptr;
    wxChoice* m_uiLevel = nullptr;
    wxStaticText* m_logLevelLabel = nullptr;
    wxChoice* m_logLevel = nullptr;
    wxCheckBox* m_ansiPath = nullptr;
    wxCheckBox* m_ttsDialog = nullptr;
    wxRadioButton* m_ask = nullptr;
    wxRadioButton* m_yes = nullptr;
    wxRadioButton* m_no = nullptr;
    wxSpinCtrl* m_maxFileSize = nullptr;
    wxButton* m_restore = nullptr;

    // Stored values the controls could not show.
    std::bitset<kFieldCount> m_kept;
    std::bitset<kFieldCount> m_touched;
};
