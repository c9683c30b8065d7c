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
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBorder = 5;
const int kAll = int(wxALL) | int(wxALIGN_CENTER_VERTICAL);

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
    m_advanceChoice = kxMakeExportChoice(box, {wxTRANSLATE("Automatic"), wxTRANSLATE("Manual")}, 0);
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

    m_image = kxAddExportImageGroup(m_generalPanel, kBorder);
    general->Add(m_image.sizer, 0, wxEXPAND | wxALL, kBorder);

    const KXExportOutputGroup output = kxAddExportOutputGroup(
        m_generalPanel, "PowerPoint Template (*.pot;*.potx)|*.pot;*.potx",
        "PowerPoint Presentation (*.ppt;*.pptx)|*.ppt;*.pptx", kBorder);
    m_templateLabel = output.templateLabel;
    m_templatePicker = output.templatePicker;
    m_outputFileLabel = output.outputLabel;
    m_outputFilePicker = output.outputPicker;
    general->Add(output.sizer, 0, wxEXPAND | wxALL, kBorder);
    m_generalPanel->SetSizer(general);
    general->Fit(m_generalPanel);
    m_notebook->AddPage(m_generalPanel, _("General"), true);

    // Advanced: the SCORM package.
    m_advancedPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* advanced = new wxBoxSizer(wxVERTICAL);
    m_scorm = kxAddExportScormGroup(m_advancedPanel, kBorder);
    advanced->Add(m_scorm.sizer, 0, wxEXPAND | wxALL, kBorder);
    m_advancedPanel->SetSizer(advanced);
    advanced->Fit(m_advancedPanel);
    m_notebook->AddPage(m_advancedPanel, _("Advanced"), false);

    m_buttonSizer = new wxStdDialogButtonSizer();
    m_okButton = new wxButton(this, wxID_OK);
    // Return exports, wherever the keyboard is in the dialog.
    m_okButton->SetDefault();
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
    m_image.size->SetName("size");
    m_image.colorDepth->SetName("colordepth");
    m_image.format->SetName("format");
    m_image.optLevel->SetName("optlevel");
    m_image.quality->SetName("quality");
    m_templatePicker->SetName("template");
    m_outputFilePicker->SetName("outputfile");
    m_scorm.scorm->SetName("scorm");
    m_scorm.version->SetName("packageversion");
    m_scorm.identifier->SetName("packageid");
    m_scorm.organization->SetName("organizationtitle");
    m_scorm.item->SetName("itemtitle");

    m_image.format->Bind(wxEVT_CHOICE, &CKXExportPptDialogUI::OnImageFormatChoice, this);
    m_image.qualityValue->Bind(wxEVT_UPDATE_UI, &CKXExportPptDialogUI::OnUpdateQualityLabel, this);
    for (wxTextCtrl* text : {m_scorm.version, m_scorm.identifier, m_scorm.organization, m_scorm.item})
        text->Bind(wxEVT_UPDATE_UI, &CKXExportPptDialogUI::OnUpdateScormOptions, this);
    m_okButton->Bind(wxEVT_BUTTON, &CKXExportPptDialogUI::OnOK, this);
}

CKXExportPptDialogUI::~CKXExportPptDialogUI()
{
    m_image.format->Unbind(wxEVT_CHOICE, &CKXExportPptDialogUI::OnImageFormatChoice, this);
    m_image.qualityValue->Unbind(wxEVT_UPDATE_UI, &CKXExportPptDialogUI::OnUpdateQualityLabel, this);
    for (wxTextCtrl* text : {m_scorm.version, m_scorm.identifier, m_scorm.organization, m_scorm.item})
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
