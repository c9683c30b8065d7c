/*
 * Builds the control tree of the Word export dialog, names some controls and binds their events to
 * virtual methods. The constructor works from the outside in: notebook, page panel, static box,
 * then the controls as children of that box, with each sizer added to the one around it. The
 * member pointers to the controls are the state shared with the derived class, which fills, hides
 * and reads them. The destructor takes back the same bindings, so a Bind added to the constructor
 * needs its Unbind there.
 */
#include "export/office/kxexportworddialogui.h"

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

#include "export/documents/kxexportdialogparts.h"

namespace {

// The one margin of the dialog, in pixels, also handed to the shared helpers so that their groups
// are spaced alike. Check boxes placed directly in a column use twice the value.
constexpr int kBorder = 5;

} // namespace

CKXExportWordDialogUI::CKXExportWordDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, kBorder);

    // General.
    m_generalPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* general = new wxBoxSizer(wxVERTICAL);

    // The helper creates the controls and hands back pointers. Its member "second" is the check
    // box with the caption passed in here, the table of contents.
    const KXExportRenderingGroup rendering =
        kxAddExportRenderingGroup(m_generalPanel, _("Create Table of Contents"), kBorder);
    m_eventObjectsCheck = rendering.eventObjects;
    m_tableOfContentsCheck = rendering.second;
    m_activeAreaCheck = rendering.activeArea;
    general->Add(rendering.sizer, 0, wxEXPAND | wxALL, kBorder);

    auto* layoutBox = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Layout"));
    // Controls inside a group are children of its static box, not of the panel. The variable is
    // reused for the later groups and has to be reassigned before their controls are created.
    wxWindow* box = layoutBox->GetStaticBox();
    m_slidesPerPageLabel = new wxStaticText(box, wxID_ANY, _("Slides Per Page"));
    // wxTRANSLATE only marks the texts for the translation catalogue and leaves them untranslated
    // in the list. The last argument is the entry selected at first. The record stores the entry's
    // index, so new entries belong at the end or stored options change their meaning.
    m_slidesPerPageChoice = kxMakeExportChoice(
        box, {wxTRANSLATE("One"), wxTRANSLATE("Two"), wxTRANSLATE("Contiguous"), wxTRANSLATE("Compact")}, 0);
    m_orientationLabel = new wxStaticText(box, wxID_ANY, _("Page Orientation"));
    m_orientationChoice = kxMakeExportChoice(box, {wxTRANSLATE("Portrait"), wxTRANSLATE("Landscape")}, 0);
    m_nativeObjectsCheck = new wxCheckBox(box, wxID_ANY, _("Use Native Objects"));
    m_nativeObjectsCheck->SetToolTip(_("Use Microsoft Word auto-shapes, images, text boxes, and text for representing "
                                       "slide objects. Otherwise, each object is exported as an image."));
    m_nativeObjectsCheck->SetValue(true);
    m_descPosLabel = new wxStaticText(box, wxID_ANY, _("Description"));
    // The order matters beyond the stored index: ShowDescWidth in the derived dialog tests for 2
    // and 3, here Left and Right.
    m_descPosChoice = kxMakeExportChoice(box,
                                {wxTRANSLATE("None"), wxTRANSLATE("Top"), wxTRANSLATE("Left"), wxTRANSLATE("Right"),
                                 wxTRANSLATE("Bottom")},
                                0);
    m_descWidthLabel = new wxStaticText(box, wxID_ANY, _("Description Width"));
    // Left empty; the derived constructor adds 10% to 90%.
    m_descWidthChoice = new wxChoice(box, wxID_ANY);
    m_templateLayoutCheck = new wxCheckBox(box, wxID_ANY, _("Use Template Layout"));
    // Two columns of equal proportion share the width of the group, with a fixed gap of 20 between
    // them.
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    leftColumn->Add(kxExportLabelledRow(m_slidesPerPageLabel, m_slidesPerPageChoice, kBorder), 0, wxEXPAND | wxALL, kBorder);
    leftColumn->Add(kxExportLabelledRow(m_orientationLabel, m_orientationChoice, kBorder), 0, wxEXPAND | wxALL, kBorder);
    leftColumn->Add(m_nativeObjectsCheck, 0, wxALL, 2 * kBorder);
    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    rightColumn->Add(kxExportLabelledRow(m_descPosLabel, m_descPosChoice, kBorder), 0, wxEXPAND | wxALL, kBorder);
    rightColumn->Add(kxExportLabelledRow(m_descWidthLabel, m_descWidthChoice, kBorder), 0, wxEXPAND | wxALL, kBorder);
    rightColumn->Add(m_templateLayoutCheck, 0, wxALL, 2 * kBorder);
    columns->Add(leftColumn, 1, wxEXPAND | wxALL, kBorder);
    columns->AddSpacer(20);
    columns->Add(rightColumn, 1, wxEXPAND | wxALL, kBorder);
    layoutBox->Add(columns, 0, wxEXPAND | wxALL, kBorder);
    general->Add(layoutBox, 0, wxEXPAND | wxALL, kBorder);

    // This sizer and the grid are members because the derived dialog lays them out again and looks
    // up the colour choice's sizer item after a change of format.
    m_imageSizer = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Image"));
    box = m_imageSizer->GetStaticBox();
    // Five columns: label, control, gap, label, control. The row count of 0 lets rows grow with
    // the items, so each row must add exactly five, the spacer included, or the following cells
    // shift. Columns 1 and 4, the controls, take up extra width.
    m_imageGrid = new wxFlexGridSizer(0, 5, 0, 0);
    m_imageGrid->AddGrowableCol(1);
    m_imageGrid->AddGrowableCol(4);
    m_sizeLabel = new wxStaticText(box, wxID_ANY, _("Size"));
    m_sizeChoice = new wxChoice(box, wxID_ANY);
    m_colorDepthLabel = new wxStaticText(box, wxID_ANY, _("Color Depth"));
    // Has no entries yet; ApplyImageFormat fills it, since they depend on the format.
    m_colorDepthChoice = new wxChoice(box, wxID_ANY);
    m_imageGrid->Add(m_sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_imageGrid->Add(m_sizeChoice, 1, wxEXPAND | wxALL, kBorder);
    m_imageGrid->AddSpacer(40);
    m_imageGrid->Add(m_colorDepthLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_imageGrid->Add(m_colorDepthChoice, 1, wxEXPAND | wxALL, kBorder);
    m_formatLabel = new wxStaticText(box, wxID_ANY, _("Format"));
    // Starts on PNG. The derived dialog treats index 0 as JPEG throughout, so the two entries
    // cannot trade places.
    m_formatChoice = kxMakeExportChoice(box, {wxTRANSLATE("JPEG"), wxTRANSLATE("PNG")}, 1);
    m_qualityLabel = new wxStaticText(box, wxID_ANY, _("Quality"));
    m_optLevelLabel = new wxStaticText(box, wxID_ANY, _("Optimization Level"));
    const wxString optTip = _("Choose level to optimize the data size of PNG image");
    m_optLevelLabel->SetToolTip(optTip);
    m_optLevelChoice = kxMakeExportChoice(box,
                                 {wxTRANSLATE("None"), wxTRANSLATE("Low"), wxTRANSLATE("Normal"), wxTRANSLATE("High"),
                                  wxTRANSLATE("Ultra")},
                                 0);
    m_optLevelChoice->SetToolTip(optTip);
    // Starts at 80 in a range of 1 to 100; the label after it begins with the same value and later
    // follows the slider through OnUpdateQualityLabel.
    m_qualitySlider = new wxSlider(box, wxID_ANY, 80, 1, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
    m_qualityValueLabel = new wxStaticText(box, wxID_ANY, "80%");
    m_imageGrid->Add(m_formatLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_imageGrid->Add(m_formatChoice, 1, wxEXPAND | wxALL, kBorder);
    m_imageGrid->AddSpacer(40);
    // The JPEG and the PNG label share one grid cell, as do their controls below. Sizers give
    // hidden windows no space, so whichever ApplyImageFormat shows takes the place of the other
    // and the grid keeps its five columns.
    auto* qualityLabels = new wxBoxSizer(wxHORIZONTAL);
    qualityLabels->Add(m_qualityLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    qualityLabels->Add(m_optLevelLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_imageGrid->Add(qualityLabels, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    auto* qualityControls = new wxBoxSizer(wxHORIZONTAL);
    qualityControls->Add(m_optLevelChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    qualityControls->Add(m_qualitySlider, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    qualityControls->Add(m_qualityValueLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_imageGrid->Add(qualityControls, 1, wxEXPAND | wxALL, kBorder);
    m_imageSizer->Add(m_imageGrid, 1, wxEXPAND | wxALL, kBorder);
    general->Add(m_imageSizer, 0, wxEXPAND | wxALL, kBorder);

    const KXExportOutputGroup output = kxAddExportOutputGroup(
        m_generalPanel, "Word Template (*.dot;*.dotx)|*.dot;*.dotx", "Word Document (*.doc;*.docx)|*.doc;*.docx",
        kBorder);
    m_templatePicker = output.templatePicker;
    m_outputFilePicker = output.outputPicker;
    general->Add(output.sizer, 0, wxEXPAND | wxALL, kBorder);
    m_generalPanel->SetSizer(general);
    // Gives the panel the least size its sizer needs before it becomes a page; the true below
    // makes this the page shown first.
    general->Fit(m_generalPanel);
    m_notebook->AddPage(m_generalPanel, _("General"), true);

    // Advanced.
    m_advancedPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* advanced = new wxBoxSizer(wxVERTICAL);
    auto* scorm = new wxStaticBoxSizer(wxVERTICAL, m_advancedPanel, _("SCORM Options"));
    box = scorm->GetStaticBox();
    auto* scormRow = new wxBoxSizer(wxHORIZONTAL);
    scormRow->Add(new wxStaticText(box, wxID_ANY, _("Generate SCORM Package")), 1, wxALIGN_CENTER_VERTICAL | wxALL,
                  kBorder);
    // Entries 1 and 2 mean that a package is made; OnUpdateScormOptions, OnOK and GetParams in the
    // derived dialog rely on these positions.
    m_scormChoice = kxMakeExportChoice(box, {wxTRANSLATE("No"), wxTRANSLATE("SCORM 1.2"), wxTRANSLATE("SCORM 2004")}, 0);
    scormRow->Add(m_scormChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    scorm->Add(scormRow, 0, wxEXPAND | wxALL, kBorder);
    auto* scormGrid = new wxFlexGridSizer(0, 2, 0, 0);
    scormGrid->AddGrowableCol(1);
    // Adds one row, a label and an empty text field, and returns the field. It captures scormGrid
    // and box by reference, which holds because it is called only inside this constructor; the
    // order of the calls is the order of the rows.
    const auto addText = [&](const wxString& label) {
        scormGrid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        auto* text = new wxTextCtrl(box, wxID_ANY, wxEmptyString);
        scormGrid->Add(text, 1, wxEXPAND | wxALL, kBorder);
        return text;
    };
    m_scormVersionText = addText(_("Package Version"));
    m_scormIdentifierText = addText(_("Identifier"));
    m_scormOrganizationText = addText(_("Organization Title"));
    m_scormItemText = addText(_("Item Title"));
    scorm->Add(scormGrid, 1, wxEXPAND | wxALL, kBorder);
    advanced->Add(scorm, 0, wxEXPAND | wxALL, kBorder);
    m_advancedPanel->SetSizer(advanced);
    advanced->Fit(m_advancedPanel);
    m_notebook->AddPage(m_advancedPanel, _("Advanced"), false);

    // Keep this before the bindings: the code above never sets m_okButton, yet it is used at the
    // end.
    FinishExportDialog(this, top, kBorder);

    // Names for tests and accessibility tools.
    NameExportControls();
    m_descWidthLabel->SetName("descwidthlabel");
    m_templateLayoutCheck->SetName("templatelayout");
    m_nativeObjectsCheck->SetName("nativeobjects");
    m_tableOfContentsCheck->SetName("tableofcontents");
    m_templatePicker->SetName("template");

    // The pointers name the base class methods, but calls through them are virtual, so once the
    // derived dialog is constructed its overrides receive the events.
    for (wxWindow* window : LayoutWindows())
        window->Bind(wxEVT_UPDATE_UI, &CKXExportWordDialogUI::OnUpdateLayoutOptions, this);
    m_descPosChoice->Bind(wxEVT_CHOICE, &CKXExportWordDialogUI::OnDescriptionChoice, this);
    m_formatChoice->Bind(wxEVT_CHOICE, &CKXExportWordDialogUI::OnImageFormatChoice, this);
    m_qualityValueLabel->Bind(wxEVT_UPDATE_UI, &CKXExportWordDialogUI::OnUpdateQualityLabel, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Bind(wxEVT_UPDATE_UI, &CKXExportWordDialogUI::OnUpdateScormOptions, this);
    m_okButton->Bind(wxEVT_BUTTON, &CKXExportWordDialogUI::OnOK, this);
}

// The child windows are still alive here; wxWindow's destructor deletes them later, when this
// class's part of the object is gone. Unbinding now keeps a late event from reaching a handler of
// a half-destroyed dialog. Each Unbind needs the same event type, method and object as its Bind.
CKXExportWordDialogUI::~CKXExportWordDialogUI()
{
    for (wxWindow* window : LayoutWindows())
        window->Unbind(wxEVT_UPDATE_UI, &CKXExportWordDialogUI::OnUpdateLayoutOptions, this);
    m_descPosChoice->Unbind(wxEVT_CHOICE, &CKXExportWordDialogUI::OnDescriptionChoice, this);
    m_formatChoice->Unbind(wxEVT_CHOICE, &CKXExportWordDialogUI::OnImageFormatChoice, this);
    m_qualityValueLabel->Unbind(wxEVT_UPDATE_UI, &CKXExportWordDialogUI::OnUpdateQualityLabel, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Unbind(wxEVT_UPDATE_UI, &CKXExportWordDialogUI::OnUpdateScormOptions, this);
    m_okButton->Unbind(wxEVT_BUTTON, &CKXExportWordDialogUI::OnOK, this);
}

// Used for binding and unbinding alike, so the two cannot drift apart. The pointers are copied on
// each call, so it must not be called before all these controls exist.
std::array<wxWindow*, 8> CKXExportWordDialogUI::LayoutWindows() const
{
    return {m_slidesPerPageLabel, m_slidesPerPageChoice, m_orientationLabel, m_orientationChoice,
            m_descPosLabel,       m_descPosChoice,       m_descWidthLabel,   m_descWidthChoice};
}

// Skipping leaves the event to further handlers, and the enabled state stays as it is. An override
// that does the work itself need not call this version.
void CKXExportWordDialogUI::OnUpdateLayoutOptions(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXExportWordDialogUI::OnDescriptionChoice(wxCommandEvent& event)
{
    event.Skip();
}

void CKXExportWordDialogUI::OnImageFormatChoice(wxCommandEvent& event)
{
    event.Skip();
}

// Without an override the label would keep its initial "80%" while the slider moves.
void CKXExportWordDialogUI::OnUpdateQualityLabel(wxUpdateUIEvent& event)
{
    event.Skip();
}

// Sets no enabled state, so without an override the four text fields stay usable whatever the
// SCORM choice says.
void CKXExportWordDialogUI::OnUpdateScormOptions(wxUpdateUIEvent& event)
{
    event.Skip();
}

// Skipping passes the click on to wxDialog's own button handling, without any check of the input.
// The derived version does not skip and ends the dialog itself.
void CKXExportWordDialogUI::OnOK(wxCommandEvent& event)
{
    event.Skip();
}
