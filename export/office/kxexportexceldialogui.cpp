/*
 * Builds the control tree of the Excel export dialog in one constructor and connects its events to
 * virtual handlers. Each page is a panel with a vertical sizer of labelled groups, and is fitted
 * before it joins the notebook. The order of items in the lists is part of the stored format,
 * because CKXExportExcelDialog saves most selections as plain indexes. Events are bound last, when
 * all the controls exist, and the destructor takes the same bindings off again. The handlers here
 * only skip their event, so the dialog's behaviour lies in the overrides.
 */
#include "export/office/kxexportexceldialogui.h"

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

// Margin in pixels around nearly every item, also passed to the shared helpers so that their parts
// line up with these groups.
constexpr int kExcelBorder = 5;

} // namespace

// Sets only neutral starting values; stored options are applied by the derived constructor, which
// runs after this one. Windows belong to their parent window and nested sizers to the sizer they
// are added to, so nothing created here is deleted by hand.
CKXExportExcelDialogUI::CKXExportExcelDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, kExcelBorder);

    // General.
    m_generalPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* general = new wxBoxSizer(wxVERTICAL);

    auto* rendering = new wxStaticBoxSizer(wxHORIZONTAL, m_generalPanel, _("Rendering Options"));
    // The group's controls are children of its static box, not of the panel. The variable is
    // reused, so it has to be set again for each group before that group's controls are created.
    wxWindow* box = rendering->GetStaticBox();
    m_eventObjectsCheck = new wxCheckBox(box, wxID_ANY, _("Include Objects Started by Event"));
    m_eventObjectsCheck->SetToolTip(_("Check to include objects which are only triggered by events"));
    rendering->Add(m_eventObjectsCheck, 1, wxALL, kExcelBorder);
    m_activeAreaCheck = new wxCheckBox(box, wxID_ANY, _("Only Export Active Window Area"));
    rendering->Add(m_activeAreaCheck, 1, wxALL, kExcelBorder);
    general->Add(rendering, 0, wxEXPAND | wxALL, kExcelBorder);

    auto* layoutBox = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Layout"));
    box = layoutBox->GetStaticBox();
    m_slidesPerPageLabel = new wxStaticText(box, wxID_ANY, _("Slides Per Page"));
    // The index is stored as slide_per_page, so new entries belong at the end. wxTRANSLATE only
    // marks the text for the catalogue and leaves it untranslated at this point.
    m_slidesPerPageChoice = kxMakeExportChoice(
        box, {wxTRANSLATE("One"), wxTRANSLATE("Two"), wxTRANSLATE("Contiguous"), wxTRANSLATE("Compact")}, 0);
    m_orientationLabel = new wxStaticText(box, wxID_ANY, _("Page Orientation"));
    // Portrait has to stay at index 0, which the derived class tests for when it loads and saves
    // the orientation.
    m_orientationChoice = kxMakeExportChoice(box, {wxTRANSLATE("Portrait"), wxTRANSLATE("Landscape")}, 0);
    m_descPosLabel = new wxStaticText(box, wxID_ANY, _("Description"));
    // The derived class shows the width list for indexes 2 and 3, so Left and Right must keep
    // these places. The list starts at 1, Top.
    m_descPosChoice = kxMakeExportChoice(box,
                                     {wxTRANSLATE("None"), wxTRANSLATE("Top"), wxTRANSLATE("Left"),
                                      wxTRANSLATE("Right"), wxTRANSLATE("Bottom")},
                                     1);
    m_descWidthLabel = new wxStaticText(box, wxID_ANY, _("Description Width"));
    // Left empty; the derived constructor adds the percent entries.
    m_descWidthChoice = new wxChoice(box, wxID_ANY);
    // Four columns hold two pairs of label and control per row, and zero rows means as many as
    // needed. Only columns 1 and 3, the controls, take up extra width.
    auto* layoutGrid = new wxFlexGridSizer(0, 4, 0, 0);
    layoutGrid->AddGrowableCol(1);
    layoutGrid->AddGrowableCol(3);
    // The casts give the braced list a single element type, since labels and choices are different
    // classes. Eight items fill two rows: slides per page with description, then orientation with
    // description width. Tab order follows creation instead, so it visits orientation before
    // description.
    for (wxWindow* item : {static_cast<wxWindow*>(m_slidesPerPageLabel), static_cast<wxWindow*>(m_slidesPerPageChoice),
                           static_cast<wxWindow*>(m_descPosLabel), static_cast<wxWindow*>(m_descPosChoice),
                           static_cast<wxWindow*>(m_orientationLabel), static_cast<wxWindow*>(m_orientationChoice),
                           static_cast<wxWindow*>(m_descWidthLabel), static_cast<wxWindow*>(m_descWidthChoice)})
        layoutGrid->Add(item, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
    layoutBox->Add(layoutGrid, 0, wxEXPAND | wxALL, kExcelBorder);
    m_nativeObjectsCheck = new wxCheckBox(box, wxID_ANY, _("Use Native Objects"));
    m_nativeObjectsCheck->SetValue(true);
    m_nativeObjectsCheck->SetToolTip(_("Use Microsoft Excel auto-shapes, images, text boxes, and text for representing "
                                       "slide objects. Otherwise, each object is exported as an image."));
    layoutBox->Add(m_nativeObjectsCheck, 0, wxALL, kExcelBorder);
    general->Add(layoutBox, 0, wxEXPAND | wxALL, kExcelBorder);

    // Kept as a member because the derived class lays this group out again whenever the image
    // format changes.
    m_imageSizer = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Image"));
    box = m_imageSizer->GetStaticBox();
    // A member as well: the derived class passes it on when the colour depth list is refilled.
    m_imageGrid = new wxFlexGridSizer(0, 4, 0, 0);
    m_imageGrid->AddGrowableCol(1);
    m_imageGrid->AddGrowableCol(3);
    m_sizeLabel = new wxStaticText(box, wxID_ANY, _("Size"));
    m_sizeChoice = new wxChoice(box, wxID_ANY);
    m_colorDepthLabel = new wxStaticText(box, wxID_ANY, _("Color Depth"));
    m_colorDepthChoice = new wxChoice(box, wxID_ANY);
    m_imageGrid->Add(m_sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
    m_imageGrid->Add(m_sizeChoice, 1, wxEXPAND | wxALL, kExcelBorder);
    m_imageGrid->Add(m_colorDepthLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
    m_imageGrid->Add(m_colorDepthChoice, 1, wxEXPAND | wxALL, kExcelBorder);
    m_formatLabel = new wxStaticText(box, wxID_ANY, _("Format"));
    // Index 0 is JPEG and index 1 PNG, an order the derived class turns into the stored format
    // number. PNG is the start, which is why the three quality controls below are hidden at once
    // and the optimisation ones are not.
    m_formatChoice = kxMakeExportChoice(box, {wxTRANSLATE("JPEG"), wxTRANSLATE("PNG")}, 1);
    m_qualityLabel = new wxStaticText(box, wxID_ANY, _("Quality"));
    m_qualityLabel->Hide();
    m_optLevelLabel = new wxStaticText(box, wxID_ANY, _("Optimization Level"));
    const wxString optTip = _("Choose level to optimize the data size of PNG image");
    m_optLevelLabel->SetToolTip(optTip);
    m_optLevelChoice = kxMakeExportChoice(box,
                                      {wxTRANSLATE("None"), wxTRANSLATE("Low"), wxTRANSLATE("Normal"),
                                       wxTRANSLATE("High"), wxTRANSLATE("Ultra")},
                                      0);
    m_optLevelChoice->SetToolTip(optTip);
    // Limits the quality to 1 to 100. The 50 does not last: LoadOptions replaces it with the
    // stored quality, or with 80.
    m_qualitySlider = new wxSlider(box, wxID_ANY, 50, 1, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
    m_qualitySlider->Hide();
    m_qualityValueLabel = new wxStaticText(box, wxID_ANY, "100%");
    m_qualityValueLabel->Hide();
    m_imageGrid->Add(m_formatLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
    m_imageGrid->Add(m_formatChoice, 1, wxEXPAND | wxALL, kExcelBorder);
    // Quality (JPEG) and Optimization Level (PNG) share one place beside Format.
    auto* alternativeLabels = new wxBoxSizer(wxHORIZONTAL);
    // A box sizer gives hidden windows no space, so both labels can share one grid cell as long as
    // only one is shown. The controls below work the same way, and the grid keeps its four columns
    // for either format.
    alternativeLabels->Add(m_qualityLabel, 0, wxALIGN_CENTER_VERTICAL);
    alternativeLabels->Add(m_optLevelLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_imageGrid->Add(alternativeLabels, 0, wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
    auto* alternativeControls = new wxBoxSizer(wxHORIZONTAL);
    alternativeControls->Add(m_optLevelChoice, 1, wxALIGN_CENTER_VERTICAL);
    alternativeControls->Add(m_qualitySlider, 1, wxALIGN_CENTER_VERTICAL);
    alternativeControls->Add(m_qualityValueLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kExcelBorder);
    m_imageGrid->Add(alternativeControls, 1, wxEXPAND | wxALL, kExcelBorder);
    m_imageSizer->Add(m_imageGrid, 1, wxEXPAND | wxALL, kExcelBorder);
    general->Add(m_imageSizer, 0, wxEXPAND | wxALL, kExcelBorder);

    // The helper creates the template and output rows and hands back their controls. The pointers
    // are copied into members because the derived class reads and sets both pickers, and the
    // returned sizer still has to be added to the page.
    const KXExportOutputGroup output = kxAddExportOutputGroup(
        m_generalPanel, _("Excel Template (*.xlt; *.xltx)|*.xlt;*.xltx"),
        _("Excel Workbook (*.xls;*.xlsx)|*.xls;*.xlsx"), kExcelBorder);
    m_templateLabel = output.templateLabel;
    m_templatePicker = output.templatePicker;
    m_outputFileLabel = output.outputLabel;
    m_outputFilePicker = output.outputPicker;
    general->Add(output.sizer, 0, wxEXPAND | wxALL, kExcelBorder);
    // The panel takes over the sizer here; Fit then needs every group already added, or the page
    // would be measured too small.
    m_generalPanel->SetSizer(general);
    general->Fit(m_generalPanel);
    m_notebook->AddPage(m_generalPanel, _("General"), true);

    // Advanced.
    m_advancedPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* advanced = new wxBoxSizer(wxVERTICAL);
    auto* scorm = new wxStaticBoxSizer(wxVERTICAL, m_advancedPanel, _("SCORM Options"));
    box = scorm->GetStaticBox();
    // Two columns, label and field; only the field column grows with the dialog.
    auto* scormGrid = new wxFlexGridSizer(0, 2, 0, 0);
    scormGrid->AddGrowableCol(1);
    m_scormLabel = new wxStaticText(box, wxID_ANY, _("Generate SCORM Package"));
    // The index is saved as scorm_version, and 0, "No", also means that no package is generated.
    m_scormChoice = kxMakeExportChoice(box, {wxTRANSLATE("No"), wxTRANSLATE("SCORM 1.2"), wxTRANSLATE("SCORM 2004")}, 0);
    scormGrid->Add(m_scormLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
    scormGrid->Add(m_scormChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
    // Adds one row and returns its text field; the label is not kept. It captures box by
    // reference, so it must be called while box is still the SCORM group's static box.
    const auto addText = [&](const wxString& label, const wxString& value) {
        scormGrid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kExcelBorder);
        auto* text = new wxTextCtrl(box, wxID_ANY, value);
        scormGrid->Add(text, 1, wxEXPAND | wxALL, kExcelBorder);
        return text;
    };
    m_scormVersionText = addText(_("Package Version"), "1.0");
    m_scormIdentifierText = addText(_("Identifier"), "SCORM_PACKAGE");
    // Both titles stay empty here, because the layout does not know the project; LoadOptions fills
    // them in.
    m_scormOrganizationText = addText(_("Organization Title"), wxEmptyString);
    m_scormItemText = addText(_("Item Title"), wxEmptyString);
    scorm->Add(scormGrid, 1, wxEXPAND | wxALL, kExcelBorder);
    advanced->Add(scorm, 0, wxEXPAND | wxALL, kExcelBorder);
    m_advancedPanel->SetSizer(advanced);
    advanced->Fit(m_advancedPanel);
    m_notebook->AddPage(m_advancedPanel, _("Advanced"), false);

    // Comes after both pages are in the notebook and before m_okButton is bound below, as no line
    // above creates that button.
    FinishExportDialog(this, top, kExcelBorder);

    // Names for tests and accessibility tools.
    NameExportControls();
    // These two controls are declared by this class and not by the shared base, so they get their
    // names separately.
    m_nativeObjectsCheck->SetName("nativeobjects");
    m_templatePicker->SetName("template");

    // The same eight controls are listed in the destructor; a control added to one list has to be
    // added to the other.
    for (wxWindow* item : {static_cast<wxWindow*>(m_slidesPerPageLabel), static_cast<wxWindow*>(m_slidesPerPageChoice),
                           static_cast<wxWindow*>(m_orientationLabel), static_cast<wxWindow*>(m_orientationChoice),
                           static_cast<wxWindow*>(m_descPosLabel), static_cast<wxWindow*>(m_descPosChoice),
                           static_cast<wxWindow*>(m_descWidthLabel), static_cast<wxWindow*>(m_descWidthChoice)})
        item->Bind(wxEVT_UPDATE_UI, &CKXExportExcelDialogUI::OnLayoutUpdateUI, this);
    // The member pointers name this class, but the handlers are virtual, so once the derived
    // object is built the call reaches its override.
    m_descPosChoice->Bind(wxEVT_CHOICE, &CKXExportExcelDialogUI::OnDescriptionChoice, this);
    m_formatChoice->Bind(wxEVT_CHOICE, &CKXExportExcelDialogUI::OnImageFormatChoice, this);
    m_qualityValueLabel->Bind(wxEVT_UPDATE_UI, &CKXExportExcelDialogUI::OnQualityLabelUpdateUI, this);
    // The four fields share one handler, which has to tell from the event which of them is being
    // updated.
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Bind(wxEVT_UPDATE_UI, &CKXExportExcelDialogUI::OnScormFieldUpdateUI, this);
    m_okButton->Bind(wxEVT_BUTTON, &CKXExportExcelDialogUI::OnOK, this);
}

// The controls are still alive here, since wxDialog's destructor destroys the children later.
// Unbinding first keeps their last events from calling into an object whose derived part is
// already gone. Each Unbind has to repeat the event type, method and object of its Bind, or it
// finds nothing to remove.
CKXExportExcelDialogUI::~CKXExportExcelDialogUI()
{
    for (wxWindow* item : {static_cast<wxWindow*>(m_slidesPerPageLabel), static_cast<wxWindow*>(m_slidesPerPageChoice),
                           static_cast<wxWindow*>(m_orientationLabel), static_cast<wxWindow*>(m_orientationChoice),
                           static_cast<wxWindow*>(m_descPosLabel), static_cast<wxWindow*>(m_descPosChoice),
                           static_cast<wxWindow*>(m_descWidthLabel), static_cast<wxWindow*>(m_descWidthChoice)})
        item->Unbind(wxEVT_UPDATE_UI, &CKXExportExcelDialogUI::OnLayoutUpdateUI, this);
    m_descPosChoice->Unbind(wxEVT_CHOICE, &CKXExportExcelDialogUI::OnDescriptionChoice, this);
    m_formatChoice->Unbind(wxEVT_CHOICE, &CKXExportExcelDialogUI::OnImageFormatChoice, this);
    m_qualityValueLabel->Unbind(wxEVT_UPDATE_UI, &CKXExportExcelDialogUI::OnQualityLabelUpdateUI, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Unbind(wxEVT_UPDATE_UI, &CKXExportExcelDialogUI::OnScormFieldUpdateUI, this);
    m_okButton->Unbind(wxEVT_BUTTON, &CKXExportExcelDialogUI::OnOK, this);
}

// CKXExportExcelDialog does not override this one, so for the layout controls the event simply
// passes on.
void CKXExportExcelDialogUI::OnLayoutUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
}

// Skipping lets handlers further along see the event. The override in CKXExportExcelDialog neither
// skips nor calls this version, so there the choice event ends with it; the image format handler
// follows the same pattern.
void CKXExportExcelDialogUI::OnDescriptionChoice(wxCommandEvent& event)
{
    event.Skip();
}

void CKXExportExcelDialogUI::OnImageFormatChoice(wxCommandEvent& event)
{
    event.Skip();
}

void CKXExportExcelDialogUI::OnQualityLabelUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXExportExcelDialogUI::OnScormFieldUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
}

// Skipping leaves the click to wxDialog's own button handling. An override that does not skip has
// to close the dialog itself, as CKXExportExcelDialog does with EndModal once its checks pass.
void CKXExportExcelDialogUI::OnOK(wxCommandEvent& event)
{
    event.Skip();
}
