/*
 * Builds the widget tree of a tabbed export dialog and connects its events to virtual handlers.
 * The constructor works from the inside out: it creates a page's controls in static boxes, gives
 * the page its sizer, adds the page to the notebook, and binds the events only when every page
 * stands. The pointers it stores in members are what a derived dialog reads and fills later, so
 * each must be set before a handler or a naming call uses it. The handlers here only skip their
 * event, and the destructor takes back each binding.
 */
#include "export/documents/kxexportpdfdialogui.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// One gap for every sizer in this file, also handed to the shared group builders so that their
// boxes line up with those made here.
constexpr int kPdfBorder = 5;

} // namespace

CKXExportPDFDialogUI::CKXExportPDFDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The notebook is the parent of the three page panels, so they are destroyed along with it.
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, kPdfBorder);

    // General.
    m_generalPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* general = new wxBoxSizer(wxVERTICAL);

    // The builder returns the controls together with the sizer that holds them. Its second check
    // box has a caption chosen by the caller, here the bookmarks option, which is why the generic
    // field second ends up in m_bookmarksCheck.
    const KXExportRenderingGroup rendering = kxAddExportRenderingGroup(m_generalPanel, _("Create Bookmarks"), kPdfBorder);
    m_eventObjectsCheck = rendering.eventObjects;
    m_bookmarksCheck = rendering.second;
    m_activeAreaCheck = rendering.activeArea;
    general->Add(rendering.sizer, 0, wxEXPAND | wxALL, kPdfBorder);

    auto* layoutBox = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Layout"));
    // The controls are made children of the static box and not of the panel, as wxWidgets
    // recommends for controls laid out by a wxStaticBoxSizer. The variable is pointed at a new box
    // for each later group.
    wxWindow* box = layoutBox->GetStaticBox();
    m_slidesPerPageLabel = new wxStaticText(box, wxID_ANY, _("Slides Per Page"));
    // wxTRANSLATE only marks a text for the message catalogue and leaves it untranslated at this
    // point, unlike the _() used for the labels.
    m_slidesPerPageChoice = kxMakeExportChoice(box, {wxTRANSLATE("One"), wxTRANSLATE("Two"), wxTRANSLATE("Contiguous"), wxTRANSLATE("Compact")}, 1);
    m_orientationLabel = new wxStaticText(box, wxID_ANY, _("Page Orientation"));
    m_orientationChoice = kxMakeExportChoice(box, {wxTRANSLATE("Portrait"), wxTRANSLATE("Landscape")}, 0);
    m_descPosLabel = new wxStaticText(box, wxID_ANY, _("Description"));
    // Positions count from 0: None 0, Top 1, Left 2, Right 3, Bottom 4, so the 2 passed here is
    // the place of Left. Inserting or reordering items shifts these positions for any code that
    // works with the selected index.
    m_descPosChoice = kxMakeExportChoice(box, {wxTRANSLATE("None"), wxTRANSLATE("Top"), wxTRANSLATE("Left"), wxTRANSLATE("Right"), wxTRANSLATE("Bottom")}, 2);
    m_descWidthLabel = new wxStaticText(box, wxID_ANY, _("Description Width"));
    // Has no items yet, so its selection is wxNOT_FOUND until a derived dialog fills it.
    m_descWidthChoice = new wxChoice(box, wxID_ANY);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    leftColumn->Add(kxExportLabelledRow(m_slidesPerPageLabel, m_slidesPerPageChoice, kPdfBorder), 0, wxEXPAND | wxALL, kPdfBorder);
    leftColumn->Add(kxExportLabelledRow(m_orientationLabel, m_orientationChoice, kPdfBorder), 0, wxEXPAND | wxALL, kPdfBorder);
    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    rightColumn->Add(kxExportLabelledRow(m_descPosLabel, m_descPosChoice, kPdfBorder), 0, wxEXPAND | wxALL, kPdfBorder);
    rightColumn->Add(kxExportLabelledRow(m_descWidthLabel, m_descWidthChoice, kPdfBorder), 0, wxEXPAND | wxALL, kPdfBorder);
    columns->Add(leftColumn, 1, wxEXPAND | wxALL, kPdfBorder);
    // Both columns have proportion 1 and share the width equally, while this gap of 20 pixels
    // stays fixed when the dialog is resized.
    columns->AddSpacer(20);
    columns->Add(rightColumn, 1, wxEXPAND | wxALL, kPdfBorder);
    layoutBox->Add(columns, 0, wxEXPAND | wxALL, kPdfBorder);
    general->Add(layoutBox, 0, wxEXPAND | wxALL, kPdfBorder);

    // The group is kept whole in m_image and its pointers are also copied to single members. Both
    // refer to the same widgets, so a change through one is seen through the other. The copies
    // must be made before the bindings below, which use m_formatChoice and m_qualityValueLabel.
    m_image = kxAddExportImageGroup(m_generalPanel, kPdfBorder);
    m_imageSizer = m_image.sizer;
    m_imageGrid = m_image.grid;
    m_sizeLabel = m_image.sizeLabel;
    m_sizeChoice = m_image.size;
    m_colorDepthLabel = m_image.colorDepthLabel;
    m_colorDepthChoice = m_image.colorDepth;
    m_formatLabel = m_image.formatLabel;
    m_formatChoice = m_image.format;
    m_qualityLabel = m_image.qualityLabel;
    m_optLevelLabel = m_image.optLevelLabel;
    m_optLevelChoice = m_image.optLevel;
    m_qualitySlider = m_image.quality;
    m_qualityValueLabel = m_image.qualityValue;
    general->Add(m_imageSizer, 0, wxEXPAND | wxALL, kPdfBorder);

    auto* output = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Output"));
    box = output->GetStaticBox();
    auto* outputGrid = new wxFlexGridSizer(2, 2, 0, 0);
    // Column 1 takes the spare width, so the path field grows and the label keeps its natural
    // size.
    outputGrid->AddGrowableCol(1);
    m_outputFileLabel = new wxStaticText(box, wxID_ANY, _("Output File"));
    // wxFLP_SAVE accepts a name that does not exist yet, and wxFLP_USE_TEXTCTRL lets the path be
    // typed as well as picked. Without wxFLP_OVERWRITE_PROMPT the picker does not ask about
    // replacing an existing file.
    m_outputFilePicker = new wxFilePickerCtrl(box, wxID_ANY, wxEmptyString, _("Select a file"),
                                              _("PDF file (*.pdf)|*.pdf|All Files (*.*)|*.*"), wxDefaultPosition,
                                              wxDefaultSize, wxFLP_SAVE | wxFLP_USE_TEXTCTRL);
    outputGrid->Add(m_outputFileLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
    outputGrid->Add(m_outputFilePicker, 1, wxEXPAND | wxALL, kPdfBorder);
    output->Add(outputGrid, 0, wxEXPAND | wxALL, kPdfBorder);
    general->Add(output, 0, wxEXPAND | wxALL, kPdfBorder);
    // The panel owns the sizer from here on, so nothing in this class deletes it.
    m_generalPanel->SetSizer(general);
    general->Fit(m_generalPanel);
    // True selects the page. The other two pages pass false, so the dialog opens on this one.
    m_notebook->AddPage(m_generalPanel, _("General"), true);

    // Advanced.
    m_advancedPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* advanced = new wxBoxSizer(wxVERTICAL);
    const KXExportScormGroup scorm = kxAddExportScormGroup(m_advancedPanel, kPdfBorder);
    m_scormChoice = scorm.scorm;
    m_scormVersionText = scorm.version;
    m_scormIdentifierText = scorm.identifier;
    m_scormOrganizationText = scorm.organization;
    m_scormItemText = scorm.item;
    advanced->Add(scorm.sizer, 0, wxEXPAND | wxALL, kPdfBorder);

    auto* description = new wxStaticBoxSizer(wxVERTICAL, m_advancedPanel, _("Description"));
    box = description->GetStaticBox();
    // Zero rows means as many as needed: with two columns, the three label and field pairs added
    // below make three rows.
    auto* descriptionGrid = new wxFlexGridSizer(0, 2, 5, 30);
    descriptionGrid->AddGrowableCol(1);
    // Adds a label and its field in one go, which keeps the two-column grid in step; a single
    // extra item would push all later labels into the field column. The parent parameter is the
    // static box and hides the dialog's own parent.
    const auto addText = [](wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, long style) {
        grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
        auto* text = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
        grid->Add(text, 1, wxEXPAND | wxALL, kPdfBorder);
        return text;
    };
    m_titleText = addText(box, descriptionGrid, _("Title"), 0);
    m_subjectText = addText(box, descriptionGrid, _("Subject"), 0);
    m_keywordsText = addText(box, descriptionGrid, _("Keywords"), 0);
    description->Add(descriptionGrid, 1, wxEXPAND | wxALL, kPdfBorder);
    advanced->Add(description, 0, wxEXPAND | wxALL, kPdfBorder);

    auto* protection = new wxStaticBoxSizer(wxVERTICAL, m_advancedPanel, _("Protection"));
    box = protection->GetStaticBox();
    auto* protectionGrid = new wxFlexGridSizer(0, 2, 5, 20);
    protectionGrid->AddGrowableCol(1);
    // wxTE_PASSWORD masks only the display, and GetValue still returns the typed text. Nothing
    // here compares the two fields.
    m_passwordText = addText(box, protectionGrid, _("Opening Password"), wxTE_PASSWORD);
    m_confirmPasswordText = addText(box, protectionGrid, _("Confirm Password"), wxTE_PASSWORD);
    protection->Add(protectionGrid, 1, wxEXPAND | wxALL, kPdfBorder);
    advanced->Add(protection, 0, wxEXPAND | wxALL, kPdfBorder);
    m_advancedPanel->SetSizer(advanced);
    advanced->Fit(m_advancedPanel);
    m_notebook->AddPage(m_advancedPanel, _("Advanced"), false);

    // Text Style.
    m_textStylePanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* textStyle = new wxBoxSizer(wxVERTICAL);
    // The pointer members are passed by reference and set inside the call. The page panel must
    // already exist, because the box is created as its child.
    textStyle->Add(AddTextStyleBox(_("Group Title"), m_groupTitleSizeLabel, m_groupTitleSizeCombo,
                                   m_groupTitleSpacingLabel, m_groupTitleSpacingChoice, m_groupTitleColorLabel,
                                   m_groupTitleColorPicker),
                   0, wxEXPAND | wxALL, kPdfBorder);
    textStyle->Add(AddTextStyleBox(_("Slide Name"), m_slideNameSizeLabel, m_slideNameSizeCombo,
                                   m_slideNameSpacingLabel, m_slideNameSpacingChoice, m_slideNameColorLabel,
                                   m_slideNameColorPicker),
                   0, wxEXPAND | wxALL, kPdfBorder);
    textStyle->Add(AddTextStyleBox(_("Slide Description"), m_slideDescSizeLabel, m_slideDescSizeCombo,
                                   m_slideDescSpacingLabel, m_slideDescSpacingChoice, m_slideDescColorLabel,
                                   m_slideDescColorPicker),
                   0, wxEXPAND | wxALL, kPdfBorder);
    m_textStylePanel->SetSizer(textStyle);
    textStyle->Fit(m_textStylePanel);
    m_notebook->AddPage(m_textStylePanel, _("Text Style"), false);

    // Comes after the last AddPage, when the notebook in the top sizer is complete.
    FinishExportDialog(this, top, kPdfBorder);

    // Names for tests and accessibility tools.
    NameExportControls();
    // SetName sets the internal window name and not the visible label. The names are not
    // translated, so a lookup by name works in every interface language.
    m_titleText->SetName("title");
    m_subjectText->SetName("subject");
    m_keywordsText->SetName("keywords");
    m_passwordText->SetName("password");
    m_confirmPasswordText->SetName("confirmpassword");
    m_slideNameSizeCombo->SetName("slidenamesize");

    // Update events arrive repeatedly in idle time, so whatever handles them has to be quick. The
    // handlers are virtual: although bound in the base constructor, an override is what runs once
    // the derived object is built.
    for (wxStaticText* label : {m_slidesPerPageLabel, m_orientationLabel, m_descPosLabel, m_descWidthLabel})
        label->Bind(wxEVT_UPDATE_UI, &CKXExportPDFDialogUI::OnUpdateLayoutLabels, this);
    // wxEVT_CHOICE is sent when the user picks an item and not when code calls SetSelection, so
    // code that sets a choice must refresh what depends on it by itself.
    m_descPosChoice->Bind(wxEVT_CHOICE, &CKXExportPDFDialogUI::OnDescPosChanged, this);
    m_formatChoice->Bind(wxEVT_CHOICE, &CKXExportPDFDialogUI::OnFormatChanged, this);
    m_qualityValueLabel->Bind(wxEVT_UPDATE_UI, &CKXExportPDFDialogUI::OnUpdateQualityValue, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Bind(wxEVT_UPDATE_UI, &CKXExportPDFDialogUI::OnUpdateScormFields, this);
    // Bound on the button itself, so OnOK sees the click before it travels up to the dialog.
    // m_okButton must be set by now.
    m_okButton->Bind(wxEVT_BUTTON, &CKXExportPDFDialogUI::OnOK, this);
}

CKXExportPDFDialogUI::~CKXExportPDFDialogUI()
{
    // The child windows are destroyed later, by the wxWidgets base classes, so the pointers are
    // still good here. Unbind finds an entry only if event type, method and object match those
    // given to Bind, so both lists must change together.
    for (wxStaticText* label : {m_slidesPerPageLabel, m_orientationLabel, m_descPosLabel, m_descWidthLabel})
        label->Unbind(wxEVT_UPDATE_UI, &CKXExportPDFDialogUI::OnUpdateLayoutLabels, this);
    m_descPosChoice->Unbind(wxEVT_CHOICE, &CKXExportPDFDialogUI::OnDescPosChanged, this);
    m_formatChoice->Unbind(wxEVT_CHOICE, &CKXExportPDFDialogUI::OnFormatChanged, this);
    m_qualityValueLabel->Unbind(wxEVT_UPDATE_UI, &CKXExportPDFDialogUI::OnUpdateQualityValue, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Unbind(wxEVT_UPDATE_UI, &CKXExportPDFDialogUI::OnUpdateScormFields, this);
    m_okButton->Unbind(wxEVT_BUTTON, &CKXExportPDFDialogUI::OnOK, this);
}

// Returns a sizer that belongs to no parent yet; the caller has to add it to the page. The three
// labels and three controls go out through the reference parameters.
wxStaticBoxSizer* CKXExportPDFDialogUI::AddTextStyleBox(const wxString& title, wxStaticText*& sizeLabel,
                                                        wxComboBox*& size, wxStaticText*& spacingLabel,
                                                        wxChoice*& spacing, wxStaticText*& colourLabel,
                                                        wxColourPickerCtrl*& colour)
{
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, m_textStylePanel, title);
    wxWindow* box = group->GetStaticBox();
    sizeLabel = new wxStaticText(box, wxID_ANY, _("Font Size (pt)"));
    group->Add(sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
    // An editable combo box and not a choice, so a size outside the list can be typed. It starts
    // with no text and no items.
    size = new wxComboBox(box, wxID_ANY, wxEmptyString);
    size->SetMinSize(wxSize(60, -1));
    group->Add(size, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
    // This spacer and the one after the spacing list share the spare width equally, which keeps
    // the size at the left, the spacing in the middle and the colour at the right.
    group->AddStretchSpacer();
    spacingLabel = new wxStaticText(box, wxID_ANY, _("Line Spacing"));
    group->Add(spacingLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
    spacing = new wxChoice(box, wxID_ANY);
    spacing->SetMinSize(wxSize(60, -1));
    spacing->SetToolTip(_("The spacing is calculated by multiplying this value with current line height"));
    group->Add(spacing, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
    group->AddStretchSpacer();
    colourLabel = new wxStaticText(box, wxID_ANY, _("Text Color"));
    group->Add(colourLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
    colour = new wxColourPickerCtrl(box, wxID_ANY, *wxBLACK);
    group->Add(colour, 0, wxALIGN_CENTER_VERTICAL | wxALL, kPdfBorder);
    return group;
}

void CKXExportPDFDialogUI::OnUpdateLayoutLabels(wxUpdateUIEvent& event)
{
    // An update event in which nothing was set leaves the label as it is. CKXExportPdfDialog does
    // not override this handler, so this is what runs for the four layout labels.
    event.Skip();
}

void CKXExportPDFDialogUI::OnDescPosChanged(wxCommandEvent& event)
{
    event.Skip();
}

void CKXExportPDFDialogUI::OnFormatChanged(wxCommandEvent& event)
{
    event.Skip();
}

void CKXExportPDFDialogUI::OnUpdateQualityValue(wxUpdateUIEvent& event)
{
    // An override sets the text to show through the event, and wxWidgets then applies it to the
    // bound label.
    event.Skip();
}

void CKXExportPDFDialogUI::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXExportPDFDialogUI::OnOK(wxCommandEvent& event)
{
    // Skipping passes the click on to wxDialog, which validates and closes on a wxID_OK button. An
    // override that returns without skipping keeps the dialog open, for example after a failed
    // check.
    event.Skip();
}
