#include "export/office/powerpoint/kxexportpptdialogui.h"

#include <initializer_list>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBorder = 5;
const int kAll = int(wxALL) | int(wxALIGN_CENTER_VERTICAL);

wxChoice* MakeChoice(wxWindow* parent, std::initializer_list<const char*> items, int selection)
{
    auto* choice = new wxChoice(parent, wxID_ANY);
    for (const char* item : items)
        choice->Append(wxGetTranslation(item));
    if (selection >= 0)
        choice->SetSelection(selection);
    return choice;
}

void FixWidth(wxWindow* window, int width)
{
    window->SetMinSize(wxSize(width, -1));
    window->SetMaxSize(wxSize(width, -1));
}

} // namespace

CKXExportPptDialogUI::CKXExportPptDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, kBorder);

    // General: rendering options, layout, image and output, each the page's full width.
    m_generalPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* general = new wxBoxSizer(wxVERTICAL);

    auto* rendering = new wxStaticBoxSizer(wxHORIZONTAL, m_generalPanel, _("Rendering Options"));
    wxWindow* box = rendering->GetStaticBox();
    m_eventObjectsCheck = new wxCheckBox(box, wxID_ANY, _("Include Objects Started by Event"));
    m_eventObjectsCheck->SetToolTip(_("Check to include objects which are only triggered by events"));
    m_activeAreaCheck = new wxCheckBox(box, wxID_ANY, _("Only Export Active Window Area"));
    rendering->Add(m_eventObjectsCheck, 1, kAll, kBorder);
    rendering->Add(m_activeAreaCheck, 1, kAll, kBorder);
    general->Add(rendering, 0, wxEXPAND | wxALL, kBorder);

    auto* layout = new wxStaticBoxSizer(wxHORIZONTAL, m_generalPanel, _("Layout"));
    box = layout->GetStaticBox();
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_slideNameCheck = new wxCheckBox(box, wxID_ANY, _("Show Slide Name"));
    m_slideDescCheck = new wxCheckBox(box, wxID_ANY, _("Show Slide Description"));
    left->Add(m_slideNameCheck, 0, wxALL, kBorder);
    left->Add(m_slideDescCheck, 0, wxALL, kBorder);
    auto* advanceRow = new wxBoxSizer(wxHORIZONTAL);
    m_advanceLabel = new wxStaticText(box, wxID_ANY, _("Advance Slides"));
    m_advanceChoice = MakeChoice(box, {wxTRANSLATE("Automatic"), wxTRANSLATE("Manual")}, 0);
    advanceRow->Add(m_advanceLabel, 0, kAll, kBorder);
    advanceRow->Add(m_advanceChoice, 1, kAll, kBorder);
    left->Add(advanceRow, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_fullScreenCheck = new wxCheckBox(box, wxID_ANY, _("Full Screen"));
    m_nativeObjectsCheck = new wxCheckBox(box, wxID_ANY, _("Use Native Objects"));
    m_nativeObjectsCheck->SetToolTip(_("Use Microsoft PowerPoint auto-shapes, images, text boxes, and text for "
                                       "representing slide objects. Otherwise, each object is exported as an image."));
    right->Add(m_fullScreenCheck, 0, wxALL, kBorder);
    right->Add(m_nativeObjectsCheck, 0, wxALL, kBorder);
    layout->Add(left, 1, wxEXPAND | wxALL, kBorder);
    layout->Add(right, 1, wxEXPAND | wxALL, kBorder);
    general->Add(layout, 0, wxEXPAND | wxALL, kBorder);

    // Image: row one Size and Color Depth, row two Format and, in its PNG or JPEG form, the
    // optimisation level or the quality.
    m_imageSizer = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Image"));
    box = m_imageSizer->GetStaticBox();
    m_imageGrid = new wxFlexGridSizer(0, 5, 0, 0);
    for (int column : {1, 2, 4})
        m_imageGrid->AddGrowableCol(column);
    m_sizeLabel = new wxStaticText(box, wxID_ANY, _("Size"));
    m_sizeChoice = new wxChoice(box, wxID_ANY);
    m_colorDepthLabel = new wxStaticText(box, wxID_ANY, _("Color Depth"));
    m_colorDepthChoice = MakeChoice(
        box, {wxTRANSLATE("True Colors (24 bit)"), wxTRANSLATE("256 Colors (8 bit)"), wxTRANSLATE("Grayscale (8 bit)")},
        0);
    m_formatLabel = new wxStaticText(box, wxID_ANY, _("Format"));
    m_formatChoice = MakeChoice(box, {wxTRANSLATE("JPEG"), wxTRANSLATE("PNG")}, 1);
    m_qualityLabel = new wxStaticText(box, wxID_ANY, _("Quality"));
    m_qualityLabel->Hide();
    const wxString optimizeTip = _("Choose level to optimize the data size of PNG image");
    m_optLevelLabel = new wxStaticText(box, wxID_ANY, _("Optimization Level"));
    m_optLevelLabel->SetToolTip(optimizeTip);
    m_optLevelChoice = MakeChoice(
        box, {wxTRANSLATE("None"), wxTRANSLATE("Low"), wxTRANSLATE("Normal"), wxTRANSLATE("High"), wxTRANSLATE("Ultra")},
        2);
    m_optLevelChoice->SetToolTip(optimizeTip);
    m_qualitySlider = new wxSlider(box, wxID_ANY, 50, 1, 100);
    m_qualitySlider->Hide();
    m_qualityValueLabel = new wxStaticText(box, wxID_ANY, "100%");
    m_qualityValueLabel->Hide();
    m_imageGrid->Add(m_sizeLabel, 0, kAll, kBorder);
    m_imageGrid->Add(m_sizeChoice, 1, wxEXPAND | wxALL, kBorder);
    m_imageGrid->AddSpacer(40);
    m_imageGrid->Add(m_colorDepthLabel, 0, kAll, kBorder);
    m_imageGrid->Add(m_colorDepthChoice, 1, wxEXPAND | wxALL, kBorder);
    m_imageGrid->Add(m_formatLabel, 0, kAll, kBorder);
    m_imageGrid->Add(m_formatChoice, 1, wxEXPAND | wxALL, kBorder);
    m_imageGrid->AddSpacer(40);
    auto* qualityLabels = new wxBoxSizer(wxHORIZONTAL);
    qualityLabels->Add(m_qualityLabel, 0, kAll, kBorder);
    qualityLabels->Add(m_optLevelLabel, 0, kAll, kBorder);
    m_imageGrid->Add(qualityLabels, 0, wxALIGN_CENTER_VERTICAL);
    auto* qualityControls = new wxBoxSizer(wxHORIZONTAL);
    qualityControls->Add(m_optLevelChoice, 1, kAll, kBorder);
    qualityControls->Add(m_qualitySlider, 1, kAll, kBorder);
    qualityControls->Add(m_qualityValueLabel, 0, kAll, kBorder);
    m_imageGrid->Add(qualityControls, 1, wxEXPAND);
    m_imageSizer->Add(m_imageGrid, 1, wxEXPAND | wxALL, kBorder);
    general->Add(m_imageSizer, 0, wxEXPAND | wxALL, kBorder);

    // The pickers neither ask about overwriting nor insist on an existing file: OK does both.
    auto* output = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Output"));
    box = output->GetStaticBox();
    auto* outputGrid = new wxFlexGridSizer(0, 2, 0, 0);
    outputGrid->AddGrowableCol(1);
    m_templateLabel = new wxStaticText(box, wxID_ANY, _("Template"));
    m_templatePicker = new wxFilePickerCtrl(box, wxID_ANY, wxEmptyString, _("Select a file"),
                                            "PowerPoint Template (*.pot;*.potx)|*.pot;*.potx", wxDefaultPosition,
                                            wxDefaultSize, wxFLP_OPEN | wxFLP_USE_TEXTCTRL);
    m_templatePicker->SetToolTip(_("Optional template"));
    m_outputFileLabel = new wxStaticText(box, wxID_ANY, _("Output File"));
    m_outputFilePicker = new wxFilePickerCtrl(box, wxID_ANY, wxEmptyString, _("Select a file"),
                                              "PowerPoint Presentation (*.ppt;*.pptx)|*.ppt;*.pptx", wxDefaultPosition,
                                              wxDefaultSize, wxFLP_SAVE | wxFLP_USE_TEXTCTRL);
    outputGrid->Add(m_templateLabel, 0, kAll, kBorder);
    outputGrid->Add(m_templatePicker, 1, wxEXPAND | wxALL, kBorder);
    outputGrid->Add(m_outputFileLabel, 0, kAll, kBorder);
    outputGrid->Add(m_outputFilePicker, 1, wxEXPAND | wxALL, kBorder);
    output->Add(outputGrid, 0, wxEXPAND | wxALL, kBorder);
    general->Add(output, 0, wxEXPAND | wxALL, kBorder);
    m_generalPanel->SetSizer(general);
    general->Fit(m_generalPanel);
    m_notebook->AddPage(m_generalPanel, _("General"), true);

    // Advanced: the SCORM package.
    m_advancedPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* advanced = new wxBoxSizer(wxVERTICAL);
    auto* scorm = new wxStaticBoxSizer(wxVERTICAL, m_advancedPanel, _("SCORM Options"));
    box = scorm->GetStaticBox();
    auto* scormRow = new wxBoxSizer(wxHORIZONTAL);
    scormRow->Add(new wxStaticText(box, wxID_ANY, _("Generate SCORM Package")), 1, kAll, kBorder);
    m_scormChoice = MakeChoice(box, {wxTRANSLATE("No"), wxTRANSLATE("SCORM 1.2"), wxTRANSLATE("SCORM 2004")}, 0);
    FixWidth(m_scormChoice, 180);
    scormRow->Add(m_scormChoice, 0, kAll, kBorder);
    scorm->Add(scormRow, 0, wxEXPAND | wxALL, kBorder);
    auto* scormGrid = new wxFlexGridSizer(0, 2, 0, 0);
    scormGrid->AddGrowableCol(1);
    const auto rightLabel = [box](const wxString& text) {
        return new wxStaticText(box, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    };
    m_scormVersionText = new wxTextCtrl(box, wxID_ANY, wxEmptyString);
    FixWidth(m_scormVersionText, 60);
    m_scormIdentifierText = new wxTextCtrl(box, wxID_ANY, "SCORM_PACKAGE");
    FixWidth(m_scormIdentifierText, 180);
    m_scormOrganizationText = new wxTextCtrl(box, wxID_ANY, wxEmptyString);
    m_scormItemText = new wxTextCtrl(box, wxID_ANY, wxEmptyString);
    scormGrid->Add(rightLabel(_("Package Version")), 0, kAll | wxALIGN_RIGHT, kBorder);
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    versionRow->Add(m_scormVersionText, 0, kAll, kBorder);
    versionRow->Add(rightLabel(_("Identifier")), 0, kAll, kBorder);
    versionRow->Add(m_scormIdentifierText, 0, kAll, kBorder);
    scormGrid->Add(versionRow, 1, wxEXPAND);
    scormGrid->Add(rightLabel(_("Organization Title")), 0, kAll | wxALIGN_RIGHT, kBorder);
    scormGrid->Add(m_scormOrganizationText, 1, wxEXPAND | wxALL, kBorder);
    scormGrid->Add(new wxStaticText(box, wxID_ANY, _("Item Title")), 0, kAll, kBorder);
    scormGrid->Add(m_scormItemText, 1, wxEXPAND | wxALL, kBorder);
    scorm->Add(scormGrid, 1, wxEXPAND | wxALL, kBorder);
    advanced->Add(scorm, 0, wxEXPAND | wxALL, kBorder);
    m_advancedPanel->SetSizer(advanced);
    advanced->Fit(m_advancedPanel);
    m_notebook->AddPage(m_advancedPanel, _("Advanced"), false);

    m_buttonSizer = new wxStdDialogButtonSizer();
    m_okButton = new wxButton(this, wxID_OK);
    m_cancelButton = new wxButton(this, wxID_CANCEL);
    m_buttonSizer->AddButton(m_okButton);
    m_buttonSizer->AddButton(m_cancelButton);
    m_buttonSizer->Realize();
    top->Add(m_buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    SetSizer(top);
    Layout();

    // Names for tests and accessibility tools.
    m_eventObjectsCheck->SetName("eventobjects");
    m_activeAreaCheck->SetName("activearea");
    m_slideNameCheck->SetName("slidename");
    m_slideDescCheck->SetName("slidedescription");
    m_advanceChoice->SetName("advance");
    m_fullScreenCheck->SetName("fullscreen");
    m_nativeObjectsCheck->SetName("nativeobjects");
    m_sizeChoice->SetName("size");
    m_colorDepthChoice->SetName("colordepth");
    m_formatChoice->SetName("format");
    m_optLevelChoice->SetName("optlevel");
    m_qualitySlider->SetName("quality");
    m_templatePicker->SetName("template");
    m_outputFilePicker->SetName("outputfile");
    m_scormChoice->SetName("scorm");
    m_scormVersionText->SetName("packageversion");
    m_scormIdentifierText->SetName("packageid");
    m_scormOrganizationText->SetName("organizationtitle");
    m_scormItemText->SetName("itemtitle");

    m_formatChoice->Bind(wxEVT_CHOICE, &CKXExportPptDialogUI::OnImageFormatChoice, this);
    m_qualityValueLabel->Bind(wxEVT_UPDATE_UI, &CKXExportPptDialogUI::OnUpdateQualityLabel, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Bind(wxEVT_UPDATE_UI, &CKXExportPptDialogUI::OnUpdateScormOptions, this);
    m_okButton->Bind(wxEVT_BUTTON, &CKXExportPptDialogUI::OnOK, this);
}

CKXExportPptDialogUI::~CKXExportPptDialogUI()
{
    m_formatChoice->Unbind(wxEVT_CHOICE, &CKXExportPptDialogUI::OnImageFormatChoice, this);
    m_qualityValueLabel->Unbind(wxEVT_UPDATE_UI, &CKXExportPptDialogUI::OnUpdateQualityLabel, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Unbind(wxEVT_UPDATE_UI, &CKXExportPptDialogUI::OnUpdateScormOptions, this);
    m_okButton->Unbind(wxEVT_BUTTON, &CKXExportPptDialogUI::OnOK, this);
}

void CKXExportPptDialogUI::OnImageFormatChoice(wxCommandEvent& event)
{
    event.Skip();
}

void CKXExportPptDialogUI::OnUpdateQualityLabel(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXExportPptDialogUI::OnUpdateScormOptions(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXExportPptDialogUI::OnOK(wxCommandEvent& event)
{
    event.Skip();
}
