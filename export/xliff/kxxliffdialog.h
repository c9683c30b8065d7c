// The options of an XLIFF export and its output file, asked before the export writes. The
// choices are kept in the application settings for the next export; Cancel keeps nothing.
#pragma once

#include <wx/dialog.h>

#include "export/xliff/kxxliffoptions.h"

class wxButton;
class wxCheckBox;
class wxFilePickerCtrl;

// The path an export proposes: the project file's with the extension "xml".
wxString kxDefaultXliffPath(const wxString& projectPath);

// Holds the controls and hands them out through getters. The two virtual handlers here only skip
// their events, so behaviour comes from a derived class that overrides them.
class KXExportXliffDialogUI : public wxDialog
{
public:
    KXExportXliffDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(451, 259),
                          long style = wxDEFAULT_DIALOG_STYLE);
    ~KXExportXliffDialogUI() override;

    wxCheckBox* GetProjectInfoCheck() const { return m_projectInfo; }
    wxCheckBox* GetSlideTextsCheck() const { return m_slideTexts; }
    wxCheckBox* GetClosedCaptionCheck() const { return m_closedCaption; }
    wxCheckBox* GetControlCheck() const { return m_control; }
    wxCheckBox* GetAccessibilityCheck() const { return m_accessibility; }
    wxCheckBox* GetEventValuesCheck() const { return m_evtMan; }
    wxCheckBox* GetTmxCheck() const { return m_tmx; }
    wxFilePickerCtrl* GetOutputPicker() const { return m_output; }
    wxButton* GetOkButton() const { return m_ok; }

protected:
    virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    // Skipping passes the click on to wxDialog, whose own OK handling validates, transfers the
    // data and ends the modal loop with wxID_OK. An override that neither skips nor ends the
    // dialog leaves it open.
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

    // Null until assigned, and the getters return these pointers unchecked.
    wxCheckBox* m_projectInfo = nullptr;
    wxCheckBox* m_slideTexts = nullptr;
    wxCheckBox* m_closedCaption = nullptr;
    wxCheckBox* m_control = nullptr;
    wxCheckBox* m_accessibility = nullptr;
    wxCheckBox* m_evtMan = nullptr;
    wxCheckBox* m_tmx = nullptr;
    wxFilePickerCtrl* m_output = nullptr;
    wxButton* m_ok = nullptr;
};

// kxExportProjectToXliff sets the path before ShowModal and reads path and options only after
// wxID_OK, while the dialog still exists.
class KXExportXliffDialog : public KXExportXliffDialogUI
{
public:
    KXExportXliffDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(451, 259),
                        long style = wxDEFAULT_DIALOG_STYLE);

    void SetOutputPath(const wxString& path);
    // The export entry takes an empty result as a reason to stop without writing.
    wxString GetOutputPath() const;
    void SetOptions(const KXExportXliffOptions& options);
    // Writes into the caller's object, which the export entry resets just before the call.
    void GetOptions(KXExportXliffOptions& options) const;

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnOK(wxCommandEvent& event) override;
};
