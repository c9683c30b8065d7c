// What the PDF and the Office export dialogs build and check alike: the "Image" group (size,
// colour depth, format, and the optimisation level or JPEG quality the format calls for), the
// "SCORM Options" group, a notebook sized for its two pages, and the output path typed into a
// picker made absolute against the project. GUI thread only.
#pragma once

#include <initializer_list>

#include <wx/string.h>

class CKXProject;
class wxCheckBox;
class wxChoice;
class wxFileName;
class wxFilePickerCtrl;
class wxFlexGridSizer;
class wxSizer;
class wxSlider;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
class wxAuiNotebook;

// A choice of the translated items, with selection chosen.
wxChoice* kxMakeExportChoice(wxWindow* parent, std::initializer_list<const char*> items, int selection);

// A label and its control sharing one row equally.
wxSizer* kxExportLabelledRow(wxStaticText* label, wxWindow* control, int border);

// The Rendering Options group's check boxes: objects started by an event (off) and the one the
// export names (on) in one column, the active window area (off) in the other. The windows
// belong to the page.
struct KXExportRenderingGroup
{
    wxStaticBoxSizer* sizer = nullptr;
    wxCheckBox* eventObjects = nullptr;
    wxCheckBox* second = nullptr;
    wxCheckBox* activeArea = nullptr;
};

KXExportRenderingGroup kxAddExportRenderingGroup(wxWindow* page, const wxString& secondLabel, int border);

// The selected item's text without "%" as a whole number; fallback when it is none or below 1.
int kxExportChoicePercent(const wxChoice* choice, int fallback);

// The Image group's controls; the windows belong to the page.
struct KXExportImageGroup
{
    wxStaticBoxSizer* sizer = nullptr;
    wxFlexGridSizer* grid = nullptr;
    wxStaticText* sizeLabel = nullptr;
    wxChoice* size = nullptr; // empty: the dialog fills it
    wxStaticText* colorDepthLabel = nullptr;
    wxChoice* colorDepth = nullptr;
    wxStaticText* formatLabel = nullptr;
    wxChoice* format = nullptr; // "JPEG", "PNG"
    wxStaticText* qualityLabel = nullptr;
    wxStaticText* optLevelLabel = nullptr;
    wxChoice* optLevel = nullptr;
    wxSlider* quality = nullptr;
    wxStaticText* qualityValue = nullptr;
};

// The group in its first, PNG, form: "Normal" optimisation, the quality controls hidden.
KXExportImageGroup kxAddExportImageGroup(wxWindow* page, int border);
// Switches the group between its PNG form (optimisation level; three colour depths) and its
// JPEG form (quality; true colour and greyscale), keeping the chosen colour depth when the new
// list has it. Lays nothing out.
void kxApplyExportImageFormat(const KXExportImageGroup& group, bool png);
// 0 true colour, 1 256 colours, 2 greyscale, from the Format and Color Depth choices.
int kxExportColorOption(const KXExportImageGroup& group);

// The SCORM Options group's controls; the windows belong to the page.
struct KXExportScormGroup
{
    wxStaticBoxSizer* sizer = nullptr;
    wxChoice* scorm = nullptr; // "No", "SCORM 1.2", "SCORM 2004"
    wxTextCtrl* version = nullptr;
    wxTextCtrl* identifier = nullptr;
    wxTextCtrl* organization = nullptr;
    wxTextCtrl* item = nullptr;
};

KXExportScormGroup kxAddExportScormGroup(wxWindow* page, int border);

// The Output group of the Office exports: an optional template and the output file, each a
// label beside a file picker whose path field takes the spare width and whose button reads
// "Browse". The pickers neither ask about overwriting nor insist on an existing file: OK does
// both. The windows belong to the page.
struct KXExportOutputGroup
{
    wxStaticBoxSizer* sizer = nullptr;
    wxStaticText* templateLabel = nullptr;
    wxFilePickerCtrl* templatePicker = nullptr;
    wxStaticText* outputLabel = nullptr;
    wxFilePickerCtrl* outputPicker = nullptr;
};

// Wildcards as the file dialogs take them ("Word Document (*.doc;*.docx)|*.doc;*.docx").
KXExportOutputGroup kxAddExportOutputGroup(wxWindow* page, const wxString& templateWildcard,
                                           const wxString& outputWildcard, int border);

// The notebook's least size: room for the larger page, and at least 5 : 4.
void kxSizeExportNotebook(wxAuiNotebook* notebook, wxWindow* first, wxWindow* second);

// The picker's text with "~" and dots resolved, made absolute against the project file's
// folder; false when it names no file (empty, or ending in a separator).
bool kxResolveExportOutput(const wxString& typed, CKXProject* project, wxFileName& name);

// Asks through the document UI, under caption, whether to go on with a SCORM package whose
// file name has characters outside ASCII, unless the user switched the question off; true to
// go on (also when no package is made or the name is plain).
bool kxAcceptScormFileName(int scormChoice, const wxString& name, const wxString& caption);

class wxButton;
class wxPanel;
class wxStdDialogButtonSizer;
class wxDialog;

// The controls the PDF, Word and Excel export dialogs all have, under the names their code
// uses: the two pages, the rendering and slide layout choices, the Image group, the output file,
// the SCORM fields and OK and Cancel. The windows belong to the dialog.
struct KXExportDocumentControls
{
    wxAuiNotebook* m_notebook = nullptr;
    wxPanel* m_generalPanel = nullptr;
    wxCheckBox* m_eventObjectsCheck = nullptr;
    wxCheckBox* m_activeAreaCheck = nullptr;
    wxStaticText* m_slidesPerPageLabel = nullptr;
    wxChoice* m_slidesPerPageChoice = nullptr;
    wxStaticText* m_orientationLabel = nullptr;
    wxChoice* m_orientationChoice = nullptr;
    wxStaticText* m_descPosLabel = nullptr;
    wxChoice* m_descPosChoice = nullptr;
    wxStaticText* m_descWidthLabel = nullptr;
    wxChoice* m_descWidthChoice = nullptr;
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
    wxFilePickerCtrl* m_outputFilePicker = nullptr;
    wxPanel* m_advancedPanel = nullptr;
    wxChoice* m_scormChoice = nullptr;
    wxTextCtrl* m_scormVersionText = nullptr;
    wxTextCtrl* m_scormIdentifierText = nullptr;
    wxTextCtrl* m_scormOrganizationText = nullptr;
    wxTextCtrl* m_scormItemText = nullptr;
    wxStdDialogButtonSizer* m_buttonSizer = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;

    // OK and Cancel centred below top; then top becomes the dialog's sizer, laid out and centred.
    void FinishExportDialog(wxDialog* dialog, wxSizer* top, int border);
    // The names tests and accessibility tools find the shared choices by.
    void NameExportControls();
};
