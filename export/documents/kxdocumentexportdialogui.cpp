/*
 * Builds and drives the options dialog of a document export: a notebook with a general and an
 * advanced page, plus the moves between its controls and a JSON options record. The constructor
 * creates and binds the controls; PrepareControls then fills the size list and fixes the
 * notebook's size, and must run before LoadCommonOptions, which looks a stored ratio up in that
 * list. The format choice decides which form the Image group takes, and with it what an index in
 * the colour list means. On acceptance AcceptOutputFolder makes the folder absolute in its picker,
 * so WriteCommonOptions, which reads that picker, has to come after it.
 */
#include "export/documents/kxdocumentexportdialogui.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"
#include "widgets/kxdialogfit.h"

namespace {

constexpr int kBorder = 5;

// Creates the check box and adds it to the sizer in one step, so the order of calls is the order
// on screen. The parent has to be the window the sizer lays out, here a static box.
wxCheckBox* AddCheck(wxWindow* parent, wxSizer* grid, const wxString& label, const char* name, bool value,
                     const wxString& tip = wxString())
{
    auto* check = new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 name);
    check->SetValue(value);
    if (!tip.empty())
        check->SetToolTip(tip);
    grid->Add(check, 0, wxALL, kBorder);
    return check;
}

// Labels centre vertically so that they line up with the taller control beside them. Unlike
// MakeChoice and MakeText, this adds the control to the sizer itself.
wxStaticText* AddLabel(wxWindow* parent, wxSizer* sizer, const wxString& label, long style = 0)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style);
    text->Wrap(-1);
    sizer->Add(text, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    return text;
}

// The caller adds the result to a sizer. A negative selection is for a list that is still empty,
// as the size list is until PrepareControls fills it.
wxChoice* MakeChoice(wxWindow* parent, const char* name, const wxArrayString& items, int selection,
                     const wxSize& size = wxDefaultSize)
{
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, size, items, 0, wxDefaultValidator, name);
    if (selection >= 0)
        choice->SetSelection(selection);
    return choice;
}

// A positive width is pinned by equal minimum and maximum sizes, so the field keeps it when its
// row grows. The default of -1 leaves the width to the sizer. The caller adds the field.
wxTextCtrl* MakeText(wxWindow* parent, const char* name, const wxString& value, int width = -1)
{
    auto* text = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxSize(width, -1), 0, wxDefaultValidator,
                                name);
    if (width > 0) {
        text->SetMinSize(wxSize(width, -1));
        text->SetMaxSize(wxSize(width, -1));
    }
    return text;
}

// Takes untranslated texts and translates them when the dialog is built, so the language must be
// set by then. The colour texts passed here must equal those in kxFillColorDepthChoice, which
// carries the selection over by text.
wxArrayString Items(std::initializer_list<const char*> texts)
{
    wxArrayString items;
    for (const char* text : texts)
        items.Add(wxGetTranslation(text));
    return items;
}

} // namespace

// The kind only shapes the general page. The pages are built before the fitting size is taken and
// before the events are bound, since both need the finished controls. The size list is still empty
// at this point, so PrepareControls measures the pages again once it is filled.
CKXDocumentExportDialogUI::CKXDocumentExportDialogUI(Kind kind, wxWindow* parent, wxWindowID id,
                                                     const wxString& title, const wxPoint& pos, const wxSize& size,
                                                     long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    BuildGeneralPage(kind);
    BuildAdvancedPage();
    top->Add(m_notebook, 1, wxEXPAND | wxALL, kBorder);

    m_buttonSizer = new wxStdDialogButtonSizer();
    // With a standard id and an empty label the toolkit supplies its stock text; PrepareControls
    // later sets the dialog's own.
    m_okButton = new wxButton(this, wxID_OK, wxEmptyString);
    // Return exports, wherever the keyboard is in the dialog.
    m_okButton->SetDefault();
    m_buttonSizer->AddButton(m_okButton);
    m_cancelButton = new wxButton(this, wxID_CANCEL, wxEmptyString);
    m_buttonSizer->AddButton(m_cancelButton);
    m_buttonSizer->Realize();
    top->Add(m_buttonSizer, 0, wxALL | wxALIGN_RIGHT, kBorder);

    SetSizer(top);
    // Never smaller than the pages need: squeezed, the toolkit would lay out controls of no
    // height.
    SetMinSize(top->ComputeFittingWindowSize(this));
    Layout();
    Centre(wxBOTH);

    m_formatChoice->Bind(wxEVT_CHOICE, &CKXDocumentExportDialogUI::OnFormatChanged, this);
    m_qualityValueLabel->Bind(wxEVT_UPDATE_UI, &CKXDocumentExportDialogUI::OnUpdateQualityValue, this);
    // One handler serves the four package fields; they are enabled or disabled together.
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Bind(wxEVT_UPDATE_UI, &CKXDocumentExportDialogUI::OnUpdateScormFields, this);
    m_okButton->Bind(wxEVT_BUTTON, &CKXDocumentExportDialogUI::OnOK, this);
}

// The child controls are destroyed by the base class, after this class's part of the object is
// gone. Unbinding here keeps a late event from reaching a handler of a half-destroyed dialog. Each
// Bind of the constructor needs its match here.
CKXDocumentExportDialogUI::~CKXDocumentExportDialogUI()
{
    m_formatChoice->Unbind(wxEVT_CHOICE, &CKXDocumentExportDialogUI::OnFormatChanged, this);
    m_qualityValueLabel->Unbind(wxEVT_UPDATE_UI, &CKXDocumentExportDialogUI::OnUpdateQualityValue, this);
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        text->Unbind(wxEVT_UPDATE_UI, &CKXDocumentExportDialogUI::OnUpdateScormFields, this);
    m_okButton->Unbind(wxEVT_BUTTON, &CKXDocumentExportDialogUI::OnOK, this);
}

// Lays out three groups: rendering, image and output. The controls of a group are children of its
// static box, not of the panel, so box is reassigned before each group's controls are made. The
// values set here are only starting ones: LoadCommonOptions overwrites those it covers, even for
// keys the record lacks.
void CKXDocumentExportDialogUI::BuildGeneralPage(Kind kind)
{
    const bool html = kind == Kind::HTML;
    m_generalPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* page = new wxBoxSizer(wxVERTICAL);

    auto* rendering = new wxStaticBoxSizer(wxHORIZONTAL, m_generalPanel, _("Rendering Options"));
    wxWindow* box = rendering->GetStaticBox();
    auto* first = new wxFlexGridSizer(0, 1, 0, 0);
    auto* second = new wxFlexGridSizer(0, 1, 0, 0);
    m_closedCaptionCheck = AddCheck(box, first, _("Include Closed Caption"), "closedcaption", false,
                                    _("Check to include closed captions"));
    m_cursorPathCheck = AddCheck(box, first, _("Include Cursor Path"), "cursorpath", false,
                                 _("Check to include mouse cursor path"));
    // The column depends on the kind to keep both columns equally long: three boxes each for HTML,
    // two each otherwise.
    m_eventObjectsCheck = AddCheck(box, html ? first : second, _("Include Objects Started by Event"), "eventobjects",
                                   true, _("Check to include objects which are only triggered by events"));
    // These two boxes exist only for HTML. LoadCommonOptions and WriteCommonOptions do not touch
    // them, which lets those two serve either kind.
    if (html) {
        m_navGuideCheck = AddCheck(box, second, _("Generate Navigation Guide Page"), "navguide", true);
        m_compactCheck = AddCheck(box, second, _("Generate in Compact Mode"), "compact", false);
    }
    m_activeAreaCheck = AddCheck(box, second, _("Only Export Active Window Area"), "activearea", false);
    rendering->Add(first, 1, html ? 0 : wxEXPAND, kBorder);
    rendering->Add(second, 1, 0, kBorder);
    page->Add(rendering, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBorder);

    m_imageSizer = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Image"));
    box = m_imageSizer->GetStaticBox();
    // Five columns to a row: label, control, a 40 pixel gap, label, control. Cells fill in the
    // order of the Add calls, so leaving one out would shift everything after it. Columns 1, 2 and
    // 4, counted from 0, share any extra width.
    m_imageGrid = new wxFlexGridSizer(0, 5, 0, 0);
    for (int column : {1, 2, 4})
        m_imageGrid->AddGrowableCol(column);
    m_imageGrid->SetFlexibleDirection(wxBOTH);
    m_imageGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    m_sizeLabel = AddLabel(box, m_imageGrid, _("Size"));
    m_sizeChoice = MakeChoice(box, "sizechoice", wxArrayString(), -1);
    m_imageGrid->Add(m_sizeChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxEXPAND, kBorder);
    m_imageGrid->Add(40, 0, 0, wxEXPAND, kBorder);
    m_colorDepthLabel = AddLabel(box, m_imageGrid, _("Color Depth"));
    m_colorDepthChoice = MakeChoice(box, "colordepth",
                                    Items({"True Colors (24 bit)", "256 Colors (8 bit)", "Grayscale (8 bit)"}), 0);
    m_imageGrid->Add(m_colorDepthChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxEXPAND, kBorder);
    m_formatLabel = AddLabel(box, m_imageGrid, _("Format"));
    // The order is part of the contract: index 0 is JPEG and 1 is PNG in ShowFormat,
    // GetColorOption and both option methods. PNG is chosen at first, which is why the quality
    // controls start hidden.
    m_formatChoice = MakeChoice(box, "formatchoice", Items({"JPEG", "PNG"}), 1);
    m_imageGrid->Add(m_formatChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxEXPAND, kBorder);
    m_imageGrid->Add(40, 0, 0, wxEXPAND, kBorder);
    // The quality and optimisation labels share one grid cell through this inner sizer, and their
    // controls share the next. A sizer gives hidden windows no room, so showing one set and hiding
    // the other swaps them without disturbing the grid.
    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    m_qualityLabel = AddLabel(box, labels, _("Quality"));
    m_qualityLabel->Hide();
    m_optLevelLabel = AddLabel(box, labels, _("Optimization Level"));
    m_optLevelLabel->SetToolTip(_("Choose level to optimize the data size of PNG image"));
    m_imageGrid->Add(labels, 1, wxEXPAND, kBorder);
    auto* values = new wxBoxSizer(wxHORIZONTAL);
    m_optLevelChoice = MakeChoice(box, "optlevel", Items({"None", "Low", "Normal", "High", "Ultra"}), 2);
    m_optLevelChoice->SetToolTip(_("Choose level to optimize the data size of PNG image"));
    values->Add(m_optLevelChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    m_qualitySlider = new wxSlider(box, wxID_ANY, html ? 50 : 75, 1, 100, wxDefaultPosition, wxDefaultSize,
                                   wxSL_HORIZONTAL, wxDefaultValidator, "quality");
    m_qualitySlider->Hide();
    values->Add(m_qualitySlider, 1, wxALIGN_CENTER_VERTICAL, kBorder);
    m_qualityValueLabel = AddLabel(box, values, "100%");
    m_qualityValueLabel->SetName("qualityvalue");
    m_qualityValueLabel->Hide();
    m_imageGrid->Add(values, 1, wxEXPAND, kBorder);
    m_imageSizer->Add(m_imageGrid, 1, wxEXPAND, kBorder);
    page->Add(m_imageSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBorder);

    auto* output = new wxStaticBoxSizer(wxVERTICAL, m_generalPanel, _("Output"));
    box = output->GetStaticBox();
    auto* outputGrid = new wxFlexGridSizer(0, 2, 0, 0);
    outputGrid->AddGrowableCol(1);
    outputGrid->SetFlexibleDirection(wxBOTH);
    outputGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    m_outputDirLabel = AddLabel(box, outputGrid, _("Location"));
    m_outputDirPicker = new wxDirPickerCtrl(box, wxID_ANY, wxEmptyString, _("Select a folder"), wxDefaultPosition,
                                            wxDefaultSize, wxDIRP_USE_TEXTCTRL, wxDefaultValidator, "outputdir");
    // Relabelled before anything measures the row, so the button is sized for its text.
    if (wxWindow* browse = m_outputDirPicker->GetPickerCtrl())
        browse->SetLabel(_("Browse"));
    // Drops any size measured with the old button text, so the next layout asks again.
    m_outputDirPicker->InvalidateBestSize();
    outputGrid->Add(m_outputDirPicker, 0, wxEXPAND | wxALL, kBorder);
    output->Add(outputGrid, 1, wxEXPAND, kBorder);
    page->Add(output, 0, wxEXPAND | wxALL, kBorder);

    m_generalPanel->SetSizer(page);
    m_notebook->AddPage(m_generalPanel, _("General"), true);
}

// Builds the SCORM page, which is the same for every kind and is added unselected, so the dialog
// opens on the general page.
void CKXDocumentExportDialogUI::BuildAdvancedPage()
{
    m_advancedPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* scorm = new wxStaticBoxSizer(wxVERTICAL, m_advancedPanel, _("SCORM Options"));
    wxWindow* box = scorm->GetStaticBox();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* generate = new wxStaticText(box, wxID_ANY, _("Generate SCORM Package"));
    generate->Wrap(-1);
    row->Add(generate, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    // The index itself is stored as "scorm_version" and 0 means no package, so the entries cannot
    // be reordered without changing what stored options mean.
    m_scormChoice = MakeChoice(box, "scorm", Items({"No", "SCORM 1.2", "SCORM 2004"}), 0, wxSize(180, -1));
    m_scormChoice->SetMinSize(wxSize(180, -1));
    m_scormChoice->SetMaxSize(wxSize(180, -1));
    row->Add(m_scormChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    scorm->Add(row, 1, wxEXPAND, kBorder);

    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    // The version label gets a sizer of its own because its grid cell is expanded; the second cell
    // holds the version, the identifier's label and the identifier in one row.
    auto* versionLabel = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(box, versionLabel, _("Package Version"), wxALIGN_RIGHT);
    grid->Add(versionLabel, 0, wxEXPAND, kBorder);
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    m_scormVersionText = MakeText(box, "scormversion", _("1.0"), 60);
    versionRow->Add(m_scormVersionText, 0, wxEXPAND | wxALL, kBorder);
    AddLabel(box, versionRow, _("Identifier"), wxALIGN_RIGHT);
    m_scormIdentifierText = MakeText(box, "scormid", _("SCORM_PACKAGE"), 180);
    versionRow->Add(m_scormIdentifierText, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    grid->Add(versionRow, 0, wxEXPAND, kBorder);
    AddLabel(box, grid, _("Organization Title"), wxALIGN_RIGHT);
    m_scormOrganizationText = MakeText(box, "scormorganization", wxEmptyString);
    grid->Add(m_scormOrganizationText, 0, wxEXPAND | wxALL, kBorder);
    AddLabel(box, grid, _("Item Title"), wxALIGN_LEFT);
    m_scormItemText = MakeText(box, "scormitem", wxEmptyString);
    grid->Add(m_scormItemText, 0, wxEXPAND | wxALL, kBorder);
    scorm->Add(grid, 0, wxEXPAND, kBorder);
    page->Add(scorm, 0, wxEXPAND | wxALL, kBorder);

    m_advancedPanel->SetSizer(page);
    m_notebook->AddPage(m_advancedPanel, _("Advanced"), false);
}

// Skipping lets the event travel on to other handlers; nothing is changed here. ShowFormat is what
// switches the Image group.
void CKXDocumentExportDialogUI::OnFormatChanged(wxCommandEvent& event)
{
    event.Skip();
}

void CKXDocumentExportDialogUI::OnUpdateQualityValue(wxUpdateUIEvent& event)
{
    event.Skip();
}

void CKXDocumentExportDialogUI::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    event.Skip();
}

// The skip is essential: it hands the click on to wxDialog, whose own handling of wxID_OK closes
// the dialog. Without it the button would appear dead.
void CKXDocumentExportDialogUI::OnOK(wxCommandEvent& event)
{
    event.Skip();
}

// Takes an index of the format choice, not a stored format code. Any other value, such as -1 for
// no selection, leaves the controls as they are. The layout afterwards gives the newly shown
// controls their place.
void CKXDocumentExportDialogUI::ShowFormat(int format)
{
    if (format == 0 || format == 1)
        kxFillColorDepthChoice(*this, format == 1);
    m_imageSizer->Layout();
}

// The label is set only when its text differs, so frequent calls do not redraw it each time.
void CKXDocumentExportDialogUI::ShowQualityValue()
{
    const wxString text = wxString::Format("%d", m_qualitySlider->GetValue()) + "%";
    if (m_qualityValueLabel->GetLabel() != text)
        m_qualityValueLabel->SetLabel(text);
}

// True for either SCORM version; both "No" and an empty selection (-1) give false.
bool CKXDocumentExportDialogUI::ScormFieldsEnabled() const
{
    const int scorm = m_scormChoice->GetSelection();
    return scorm == 1 || scorm == 2;
}

// ---- helpers of the dialog classes

int CKXDocumentExportDialogUI::GetImageRatio() const
{
    wxString text = m_sizeChoice->GetStringSelection();
    text.Replace("%", wxString());
    long value = 0;
    if (!text.ToLong(&value, 10) || value < 1)
        return 100;
    return static_cast<int>(value);
}

// Translates the list index into the stored colour option: 0 true colour, 1 palette, 2 greyscale.
// The PNG list has all three in that order, so the index is the option. The JPEG list has no
// palette entry, so greyscale sits at index 1 and has to become 2.
int CKXDocumentExportDialogUI::GetColorOption() const
{
    const int depth = m_colorDepthChoice->GetSelection();
    switch (m_formatChoice->GetSelection()) {
    case 0:
        return depth == 1 ? 2 : 0;
    case 1:
        return depth == 1 || depth == 2 ? depth : 0;
    default:
        return 0;
    }
}

// Switches the Image group between its PNG and JPEG forms and rebuilds the colour list. The
// selection is kept by text because indexes shift: greyscale moves from 2 to 1 on a change to
// JPEG. A 256 colour choice has no JPEG counterpart and falls back to true colour. The caller lays
// out the group afterwards.
void kxFillColorDepthChoice(CKXDocumentExportDialogUI& dialog, bool png)
{
    // Read before Clear, which drops the selection together with the entries.
    const wxString chosen = dialog.m_colorDepthChoice->GetStringSelection();
    dialog.m_optLevelLabel->Show(png);
    dialog.m_optLevelChoice->Show(png);
    dialog.m_qualityLabel->Show(!png);
    dialog.m_qualitySlider->Show(!png);
    dialog.m_qualityValueLabel->Show(!png);
    dialog.m_colorDepthChoice->Clear();
    dialog.m_colorDepthChoice->Append(_("True Colors (24 bit)"));
    if (png)
        dialog.m_colorDepthChoice->Append(_("256 Colors (8 bit)"));
    dialog.m_colorDepthChoice->Append(_("Grayscale (8 bit)"));
    if (!dialog.m_colorDepthChoice->SetStringSelection(chosen))
        dialog.m_colorDepthChoice->SetSelection(0);
    // SetFlag replaces the whole set of flags, so the border and alignment are repeated. The list
    // fills its cell for PNG and keeps its own width for JPEG.
    if (wxSizerItem* item = dialog.m_imageGrid->GetItem(dialog.m_colorDepthChoice))
        item->SetFlag(wxALL | wxALIGN_CENTER_VERTICAL | (png ? wxEXPAND : 0));
}

// Readies the controls for loading and fixes the notebook's minimum size. It clears the size
// selection and leaves the Image group in its JPEG form, whatever the format choice says;
// LoadCommonOptions afterwards sets both to match the options.
void CKXDocumentExportDialogUI::PrepareControls()
{
    // Emptied first so that a second call does not list the sizes twice. The loop adds 10% to 150%
    // in steps of ten.
    m_sizeChoice->Clear();
    for (int percent = 10; percent <= 150; percent += 10)
        m_sizeChoice->Append(wxString::Format("%d%%", percent));
    m_okButton->SetLabel(_("&OK"));
    m_cancelButton->SetLabel(_("&Cancel"));

    // The notebook holds either form of the Image group without the dialog changing size.
    wxSize best(0, 0);
    // Measures the page in each form and keeps the larger width and the larger height separately,
    // as the two need not come from the same form.
    for (bool png : {true, false}) {
        kxFillColorDepthChoice(*this, png);
        m_generalPanel->InvalidateBestSize();
        best.IncTo(m_generalPanel->GetBestSize());
    }
    best.IncTo(m_advancedPanel->GetBestSize());
    // Turns the page size into the notebook's own, tabs included. The width is then raised to at
    // least four thirds of the height: 350 by 300 becomes 400 by 300, while 500 by 300 stays.
    const wxSize page = m_notebook->CalcSizeFromPage(best);
    const int h = page.y;
    best = wxSize(std::max(page.x, h * 4 / 3), std::max(page.y, h));
    m_notebook->SetMinSize(best);
    kxFitDialog(this);
}

// Sets every shared control, using a default for what the record lacks, so nothing from an earlier
// load remains. The project may be null; the titles then have no name to start from.
void CKXDocumentExportDialogUI::LoadCommonOptions(const wxJSONValue& stored, CKXProject* project,
                                                  const wxString& outputFolder)
{
    m_cursorPathCheck->SetValue(kxJsonGetBool(stored, "show_cursor_path", false));
    m_closedCaptionCheck->SetValue(kxJsonGetBool(stored, "show_closed_caption", false));
    m_eventObjectsCheck->SetValue(kxJsonGetBool(stored, "show_start_by_event_ctrl", false));
    m_activeAreaCheck->SetValue(kxJsonGetBool(stored, "export_active_area", false));

    // A ratio the list does not hold leaves Size without a selection.
    m_sizeChoice->SetSelection(m_sizeChoice->FindString(wxString::Format("%d%%", kxJsonGetInt(stored, "image.ratio", 100)), true));
    const int format = kxJsonGetInt(stored, "image.format", 15);
    const int colour = kxJsonGetInt(stored, "image.color_option", 0);
    // Any code but 17 is treated as PNG. The colour list is rebuilt before its selection is set,
    // since the index only has meaning for the current list: stored greyscale, 2, is index 1 for
    // JPEG and 2 for PNG.
    if (format == 17) {
        m_formatChoice->SetSelection(0);
        kxFillColorDepthChoice(*this, false);
        m_colorDepthChoice->SetSelection(colour == 2 ? 1 : 0);
    } else {
        m_formatChoice->SetSelection(1);
        kxFillColorDepthChoice(*this, true);
        m_colorDepthChoice->SetSelection(colour == 1 || colour == 2 ? colour : 0);
    }
    m_imageSizer->Layout();
    // Held to the slider's range: a stored 0 becomes 1 and 250 becomes 100. Without a stored value
    // the slider goes to 80, not to its starting position.
    m_qualitySlider->SetValue(std::clamp(kxJsonGetInt(stored, "image.jpeg_quality", 80), 1, 100));
    const int level = kxJsonGetInt(stored, "image.png_opt_level", 0);
    // The level is the list index, 0 to 4. Anything outside, such as 7 or -1, falls back to 0,
    // "None".
    m_optLevelChoice->SetSelection(level >= 0 && level < int(m_optLevelChoice->GetCount()) ? level : 0);

    m_outputDirPicker->SetPath(outputFolder);

    // A project without a name is called after its file. For "Demo" the item title is "Demo" and
    // the organisation title is "Demo" followed by the translated word "Image".
    wxString name = project ? project->GetName() : wxString();
    if (name.empty() && project)
        name = kxGetFileBaseName(project->GetFilePath());
    m_scormChoice->SetSelection(0);
    m_scormVersionText->SetValue("1.0");
    m_scormIdentifierText->SetValue("SCORM_PACKAGE");
    m_scormOrganizationText->SetValue(name + " " + _("Image"));
    m_scormItemText->SetValue(name);
    // Stored package values replace the defaults one at a time, each only when it has the right
    // type and, for the version, when the list has that index. The two titles are not read back:
    // they follow the project at each load, although WriteCommonOptions stores them.
    if (stored.HasMember("scorm_options")) {
        const wxJSONValue& scorm = stored.ItemAt("scorm_options");
        const wxJSONValue& version = scorm.ItemAt("scorm_version");
        if (version.IsInt() && version.AsInt() >= 0 && version.AsInt() < int(m_scormChoice->GetCount()))
            m_scormChoice->SetSelection(version.AsInt());
        if (scorm.ItemAt("package_version").IsString())
            m_scormVersionText->SetValue(scorm.ItemAt("package_version").AsString());
        if (scorm.ItemAt("package_id").IsString())
            m_scormIdentifierText->SetValue(scorm.ItemAt("package_id").AsString());
    }
}

// The counterpart of LoadCommonOptions, under the same keys. Members it does not name are left
// alone, so a caller can keep further options in the same record.
void CKXDocumentExportDialogUI::WriteCommonOptions(wxJSONValue& options) const
{
    options["show_cursor_path"] = m_cursorPathCheck->GetValue();
    options["show_closed_caption"] = m_closedCaptionCheck->GetValue();
    options["show_start_by_event_ctrl"] = m_eventObjectsCheck->GetValue();
    options["export_active_area"] = m_activeAreaCheck->GetValue();
    options["image.ratio"] = GetImageRatio();
    // The list index becomes the toolkit's bitmap code: 17 for JPEG, 15 for PNG.
    options["image.format"] = m_formatChoice->GetSelection() == 0 ? 17 : 15;
    options["image.jpeg_quality"] = m_qualitySlider->GetValue();
    options["image.png_opt_level"] = m_optLevelChoice->GetSelection();
    options["image.color_option"] = GetColorOption();
    options["output.location"] = m_outputDirPicker->GetPath();
    options["generate_scorm"] = m_scormChoice->GetSelection() != 0;
    // Filled in even when no package is wanted, so the version and identifier typed in come back
    // at the next load. It is a reference into options, so the assignments below change the record
    // itself.
    wxJSONValue& scorm = options["scorm_options"];
    scorm["scorm_version"] = m_scormChoice->GetSelection();
    scorm["package_version"] = m_scormVersionText->GetValue();
    scorm["package_id"] = m_scormIdentifierText->GetValue();
    scorm["organization_title"] = m_scormOrganizationText->GetValue();
    scorm["item_title"] = m_scormItemText->GetValue();
}

// Returns false, with a message and the keyboard in the picker, when the location is empty or only
// blanks; the caller should then keep the dialog open. Otherwise the picker holds the absolute
// folder afterwards.
bool CKXDocumentExportDialogUI::AcceptOutputFolder(CKXProject* project)
{
    wxString path = m_outputDirPicker->GetPath();
    path.Trim(true).Trim(false);
    if (path.empty()) {
        kxGetDocumentUI().Message(_("Please select output location!"), GetTitle(), wxOK | wxCENTRE, nullptr);
        m_outputDirPicker->SetFocus();
        return false;
    }
    // DirName takes the whole text as a folder; parsed as a plain path, the last part would count
    // as a file name.
    wxFileName folder = wxFileName::DirName(path);
    // A relative folder is taken from the project file's folder: "out" for a project in /work/demo
    // gives /work/demo/out. Without a project the base is empty and wxWidgets uses the current
    // working directory.
    if (folder.IsRelative()) {
        const wxString base = project ? wxFileName(project->GetFilePath()).GetPath() : wxString();
        folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, base);
    }
    const wxString full = folder.GetPath();
    m_outputDirPicker->SetPath(full);
    return true;
}

