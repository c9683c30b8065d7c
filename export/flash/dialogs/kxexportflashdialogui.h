// The layout of the Flash export dialog: the pages "General", "Advanced" and "Misc" in a
// notebook, and under them the progress gauge with "Cancel", "Export" and "Close". It holds no
// logic; the dialog class overrides every handler and fills the lists.
#pragma once

#include <wx/dialog.h>

// The header handles these classes through pointers only, so declarations are enough here. A
// source file that calls into a control has to include that control's wx header itself, as the
// dialog class does.
class wxAuiNotebook;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDirPickerCtrl;
class wxFlexGridSizer;
class wxGauge;
class wxPanel;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

// Abstract: the handlers below are pure virtual, so only a derived class that implements them can
// be created.
class CKXExportFlashDialogUI : public wxDialog
{
public:
    // The default style has no wxCLOSE_BOX, so the title bar offers no close button and the dialog
    // is left through its own "Close" button.
    CKXExportFlashDialogUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = wxCAPTION | wxRESIZE_BORDER);
    ~CKXExportFlashDialogUI() override;

protected:
    // The notebook at least as large as its largest page, and the dialog around it.
    void FitNotebookToPages();

    // Command handlers run once per user action. Setting a control from code, for example with
    // wxChoice::SetSelection, sends no such event, so code that changes a selection must also do
    // the follow-up work itself.
    virtual void OnTemplateChanged(wxCommandEvent& event) = 0;
    virtual void OnEditTemplateParams(wxCommandEvent& event) = 0;
    virtual void OnTutorialClicked(wxCommandEvent& event) = 0;
    virtual void OnPracticeClicked(wxCommandEvent& event) = 0;
    // wxWidgets sends update events again and again while the program is idle. These handlers
    // should only derive the enabled state from other controls and stay cheap.
    virtual void OnUpdateMaxTestTime(wxUpdateUIEvent& event) = 0;
    virtual void OnUpdateScormFields(wxUpdateUIEvent& event) = 0;
    virtual void OnReportMethodChanged(wxCommandEvent& event) = 0;
    virtual void OnUpdateReportMethod(wxUpdateUIEvent& event) = 0;
    virtual void OnUpdateReportFormat(wxUpdateUIEvent& event) = 0;
    virtual void OnUpdateReportAddress(wxUpdateUIEvent& event) = 0;
    virtual void OnConditionChanged(wxCommandEvent& event) = 0;
    virtual void OnCancel(wxCommandEvent& event) = 0;
    virtual void OnExport(wxCommandEvent& event) = 0;
    virtual void OnClose(wxCommandEvent& event) = 0;

    // The control pointers start as null. The controls are child windows, which wxWidgets destroys
    // with their parent, so they must not be deleted through these members.
    wxAuiNotebook* m_notebook = nullptr;
    wxPanel* m_generalPanel = nullptr;
    wxChoice* m_templateChoice = nullptr;
    wxButton* m_templateSettingsButton = nullptr;
    // The four mode boxes map to bits of KXFlashOptions::OperationModes: demo 1, tutorial 2,
    // practice 4, test 8. At least one must be ticked before an export starts.
    wxCheckBox* m_demoCheck = nullptr;
    wxCheckBox* m_tutorialCheck = nullptr;
    wxCheckBox* m_practiceCheck = nullptr;
    wxCheckBox* m_testCheck = nullptr;
    wxStaticText* m_maxTimeLabel = nullptr;
    // In minutes. The dialog class proposes a value from the project's running time at each fill
    // instead of restoring the stored one.
    wxSpinCtrl* m_maxTimeSpin = nullptr;
    wxStaticText* m_flashingLabel = nullptr;
    wxSpinCtrl* m_flashingSpin = nullptr;
    wxStaticText* m_languageLabel = nullptr;
    wxChoice* m_languageChoice = nullptr;
    wxStaticBoxSizer* m_flashOptionsSizer = nullptr;
    wxFlexGridSizer* m_flashOptionsGrid = nullptr;
    wxStaticText* m_sizeLabel = nullptr;
    wxChoice* m_sizeChoice = nullptr;
    wxStaticText* m_colorDepthLabel = nullptr;
    wxChoice* m_colorDepthChoice = nullptr;
    wxStaticText* m_frameRateLabel = nullptr;
    wxSpinCtrl* m_frameRateSpin = nullptr;
    wxStaticText* m_compressionLabel = nullptr;
    wxChoice* m_compressionChoice = nullptr;
    wxDirPickerCtrl* m_outputDirPicker = nullptr;
    wxPanel* m_advancedPanel = nullptr;
    wxBoxSizer* m_advancedSizer = nullptr;
    wxStaticBoxSizer* m_scormSizer = nullptr;
    // Row 1 or 2 enables the SCORM fields; row 0 or no selection disables them.
    wxChoice* m_scormChoice = nullptr;
    wxTextCtrl* m_scormVersionText = nullptr;
    wxTextCtrl* m_scormIdentifierText = nullptr;
    wxTextCtrl* m_scormOrganizationText = nullptr;
    wxTextCtrl* m_scormItemText = nullptr;
    wxStaticText* m_reportMethodLabel = nullptr;
    wxChoice* m_reportMethodChoice = nullptr;
    wxStaticText* m_reportFormatLabel = nullptr;
    // Its rows depend on the selected report method, so it is cleared and refilled when the method
    // changes.
    wxChoice* m_reportFormatChoice = nullptr;
    wxStaticText* m_reportAddressLabel = nullptr;
    wxTextCtrl* m_reportAddressText = nullptr;
    wxStaticText* m_conditionLabel = nullptr;
    wxChoice* m_conditionChoice = nullptr;
    wxStaticText* m_conditionValueLabel = nullptr;
    // The upper limit depends on the row selected in m_conditionChoice: 100000 for rows 1 and 2,
    // otherwise 100.
    wxSpinCtrl* m_conditionValueSpin = nullptr;
    wxPanel* m_miscPanel = nullptr;
    wxCheckBox* m_askRestartCheck = nullptr;
    wxCheckBox* m_showReportCheck = nullptr;
    wxBoxSizer* m_buttonBarSizer = nullptr;
    // The gauge and "Cancel" are visible only during an export. Showing or hiding them needs a new
    // layout of m_buttonBarSizer.
    wxGauge* m_progressGauge = nullptr;
    wxButton* m_cancelButton = nullptr;
    wxButton* m_exportButton = nullptr;
    wxButton* m_closeButton = nullptr;

private:
    // Bound to the controls; each passes the event to its virtual handler.
    void TemplateChangedThunk(wxCommandEvent& e) { OnTemplateChanged(e); }
    // The call inside is virtual, so a binding made with this class's method still reaches the
    // derived dialog's override.
    void EditTemplateParamsThunk(wxCommandEvent& e) { OnEditTemplateParams(e); }
    void TutorialClickedThunk(wxCommandEvent& e) { OnTutorialClicked(e); }
    void PracticeClickedThunk(wxCommandEvent& e) { OnPracticeClicked(e); }
    void UpdateMaxTestTimeThunk(wxUpdateUIEvent& e) { OnUpdateMaxTestTime(e); }
    void UpdateScormFieldsThunk(wxUpdateUIEvent& e) { OnUpdateScormFields(e); }
    void ReportMethodChangedThunk(wxCommandEvent& e) { OnReportMethodChanged(e); }
    void UpdateReportMethodThunk(wxUpdateUIEvent& e) { OnUpdateReportMethod(e); }
    void UpdateReportFormatThunk(wxUpdateUIEvent& e) { OnUpdateReportFormat(e); }
    void UpdateReportAddressThunk(wxUpdateUIEvent& e) { OnUpdateReportAddress(e); }
    void ConditionChangedThunk(wxCommandEvent& e) { OnConditionChanged(e); }
    void CancelThunk(wxCommandEvent& e) { OnCancel(e); }
    void ExportThunk(wxCommandEvent& e) { OnExport(e); }
    void CloseThunk(wxCommandEvent& e) { OnClose(e); }
    void Bindings(bool bind);
};
