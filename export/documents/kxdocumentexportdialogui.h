// The layout of the HTML slide-show and images export dialogs: two notebook pages ("General"
// with the rendering options, the image settings and the output folder; "Advanced" with the
// SCORM package), OK and Cancel. The two dialogs differ only in their rendering options and
// the slider's first value; both layouts and the helpers their dialog classes share live here.
// GUI thread only.
#pragma once

#include <wx/dialog.h>

class wxAuiNotebook;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDirPickerCtrl;
class wxFlexGridSizer;
class wxPanel;
class wxSlider;
class wxStaticBoxSizer;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
class wxUpdateUIEvent;
class CKXProject;
class wxJSONValue;

class CKXDocumentExportDialogUI : public wxDialog
{
public:
    enum class Kind
    {
        HTML,
        Images,
    };

    CKXDocumentExportDialogUI(Kind kind, wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                              const wxSize& size, long style);
    ~CKXDocumentExportDialogUI() override;

    // The size in percent the Size choice shows; 100 when it shows none.
    int GetImageRatio() const;
    // 0 true colour, 1 256 colours, 2 greyscale, from the Format and Color Depth choices.
    int GetColorOption() const;

    friend void kxFillColorDepthChoice(CKXDocumentExportDialogUI& dialog, bool png);

protected:
    // The layout lets each event pass; the dialog classes give them their meaning.
    virtual void OnFormatChanged(wxCommandEvent& event);
    virtual void OnUpdateQualityValue(wxUpdateUIEvent& event);
    virtual void OnUpdateScormFields(wxUpdateUIEvent& event);
    virtual void OnOK(wxCommandEvent& event);

    // Helpers of the dialog classes.
    // Both dialogs behave alike here: the Image group takes the form of format (0 JPEG, 1 PNG;
    // any other keeps it) and is laid out again, the quality label shows the slider's value,
    // and the SCORM texts are editable only while a package is asked for.
    void ShowFormat(int format);
    void ShowQualityValue();
    bool ScormFieldsEnabled() const;
    // The Size list, the button labels and a notebook large enough for both image forms.
    void PrepareControls();
    // The controls both dialogs share from a stored record (a non-object gives the defaults),
    // with the output folder outputFolder and the SCORM texts of the project's name.
    void LoadCommonOptions(const wxJSONValue& stored, CKXProject* project, const wxString& outputFolder);
    // The members both dialogs write into their record.
    void WriteCommonOptions(wxJSONValue& options) const;
    // The folder picker's path trimmed and made absolute against the project file's folder;
    // false (after telling the user, focus on the picker) when it is empty.
    bool AcceptOutputFolder(CKXProject* project);

    wxAuiNotebook* m_notebook = nullptr;
    wxPanel* m_generalPanel = nullptr;
    wxCheckBox* m_closedCaptionCheck = nullptr;
    wxCheckBox* m_cursorPathCheck = nullptr;
    wxCheckBox* m_eventObjectsCheck = nullptr;
    wxCheckBox* m_navGuideCheck = nullptr; // HTML only
    wxCheckBox* m_compactCheck = nullptr;  // HTML only
    wxCheckBox* m_activeAreaCheck = nullptr;
    wxStaticBoxSizer* m_imageSizer = nullptr;
    wxFlexGridSizer* m_imageGrid = nullptr;
    wxStaticText* m_sizeLabel = nullptr;
    wxChoice* m_sizeChoice = nullptr;
    wxStaticText* m_colorDepthLabel = nullptr;
    wxChoice* m_colorDepthChoice = nullptr;
    wxStaticText* m_formatLabel = nullptr;
    wxChoice* m_formatChoice = nullptr;
    wxStaticText* m_qualityLabel = nullptr;
    wxStaticText* m_optLevelLabel = nullptr;
    wxChoice* m_optLevelChoice = nullptr;
    wxSlider* m_qualitySlider = nullptr;
    wxStaticText* m_qualityValueLabel = nullptr;
    wxStaticText* m_outputDirLabel = nullptr;
    wxDirPickerCtrl* m_outputDirPicker = nullptr;
    wxPanel* m_advancedPanel = nullptr;
    wxChoice* m_scormChoice = nullptr;
    wxTextCtrl* m_scormVersionText = nullptr;
    wxTextCtrl* m_scormIdentifierText = nullptr;
    wxTextCtrl* m_scormOrganizationText = nullptr;
    wxTextCtrl* m_scormItemText = nullptr;
    wxStdDialogButtonSizer* m_buttonSizer = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;

private:
    void BuildGeneralPage(Kind kind);
    void BuildAdvancedPage();
};

// Switches the Image group between its PNG form (optimisation level; three colour depths)
// and its JPEG form (quality; true colour and greyscale), keeping the chosen colour depth
// when the new list has it. Lays nothing out.
void kxFillColorDepthChoice(CKXDocumentExportDialogUI& dialog, bool png);

class CKXExportHTMLDialogUI : public CKXDocumentExportDialogUI
{
public:
    CKXExportHTMLDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                          const wxSize& size, long style)
        : CKXDocumentExportDialogUI(Kind::HTML, parent, id, title, pos, size, style)
    {
    }
};

class CKXExportImageDialogUI : public CKXDocumentExportDialogUI
{
public:
    CKXExportImageDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
        : CKXDocumentExportDialogUI(Kind::Images, parent, id, title, pos, size, style)
    {
    }
};
