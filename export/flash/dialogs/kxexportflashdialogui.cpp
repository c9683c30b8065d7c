/*
 * Builds the Flash export dialog in code: a notebook with the General, Advanced and Misc pages
 * above a bar with progress gauge and buttons. The constructor creates the controls page by page,
 * sizes the notebook to its largest page, and connects the events last, when all controls exist.
 * Bindings holds the single list of connections, used by the constructor to bind and by the
 * destructor to unbind. Several choices, such as template, language and report method, get no
 * entries here.
 */
#include "export/flash/dialogs/kxexportflashdialogui.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Callers create the controls as children of GetStaticBox(), not of the page, which is how
// wxWidgets wants the contents of a static box parented.
wxStaticBoxSizer* FlashUIBox(wxWindow* parent, const wxString& title, int orient)
{
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, title), orient);
}

// The width is a lower limit, not a fixed size: asked for 60 where wxWidgets reports 90 and GTK
// 110, the control gets 110.
wxSpinCtrl* FlashUISpin(wxWindow* parent, int min, int max, int initial, int width)
{
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, min, max, initial);
    // Never narrower than the toolkit needs for the entry and its two buttons, which is more
    // than the toolkit's best size tells.
    gint minimum = 0;
    gint natural = 0;
    gtk_widget_get_preferred_width(static_cast<GtkWidget*>(spin->GetHandle()), &minimum, &natural);
    // The height of -1 leaves that direction to the toolkit.
    spin->SetMinSize(wxSize(std::max({width, spin->GetBestSize().x, int(natural)}), -1));
    return spin;
}

} // namespace

CKXExportFlashDialogUI::CKXExportFlashDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);

    // General
    m_generalPanel = new wxPanel(m_notebook, wxID_ANY);
    auto* generalSizer = new wxBoxSizer(wxVERTICAL);
    auto* templateBox = FlashUIBox(m_generalPanel, _("Template"), wxHORIZONTAL);
    m_templateChoice = new wxChoice(templateBox->GetStaticBox(), wxID_ANY);
    m_templateChoice->SetSelection(0);
    templateBox->Add(m_templateChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_templateSettingsButton = new wxButton(templateBox->GetStaticBox(), wxID_ANY, _("Settings..."));
    templateBox->Add(m_templateSettingsButton, 0, wxALL, 5);
    generalSizer->Add(templateBox, 0, wxEXPAND | wxALL, 5);

    auto* modesBox = FlashUIBox(m_generalPanel, _("Operation Modes"), wxVERTICAL);
    wxWindow* modes = modesBox->GetStaticBox();
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    m_demoCheck = new wxCheckBox(modes, wxID_ANY, _("Demonstration"));
    m_tutorialCheck = new wxCheckBox(modes, wxID_ANY, _("Tutorial"));
    m_practiceCheck = new wxCheckBox(modes, wxID_ANY, _("Practice"));
    m_testCheck = new wxCheckBox(modes, wxID_ANY, _("Test"));
    // All four modes start ticked, and the equal proportion of 1 shares the row's width among
    // them.
    for (wxCheckBox* check : {m_demoCheck, m_tutorialCheck, m_practiceCheck, m_testCheck}) {
        check->SetValue(true);
        modeRow->Add(check, 1, wxALL, 5);
    }
    modesBox->Add(modeRow, 0, wxEXPAND | wxALL, 5);
    // Four columns hold two label and control pairs per row, so the order of the Add calls decides
    // the places: time and flashing share the first row, language starts the second. Just the
    // control columns 1 and 3 grow.
    auto* modeGrid = new wxFlexGridSizer(3, 4, 0, 5);
    modeGrid->AddGrowableCol(1);
    modeGrid->AddGrowableCol(3);
    m_maxTimeLabel = new wxStaticText(modes, wxID_ANY, _("Total Max Time (minutes)"));
    modeGrid->Add(m_maxTimeLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Starts at 30 minutes; the range includes 0 because that value switches the limit off, as the
    // tooltip tells the user.
    m_maxTimeSpin = FlashUISpin(modes, 0, 3600, 30, 60);
    m_maxTimeSpin->SetToolTip(_("Maximum time allowed in minutes for Test mode. Set this value to 0 (zero) to disable"));
    modeGrid->Add(m_maxTimeSpin, 0, wxALL | wxEXPAND, 5);
    m_flashingLabel = new wxStaticText(modes, wxID_ANY, _("Interaction Flashing (ms)"));
    modeGrid->Add(m_flashingLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Starts at 0, so flashing is off until the user sets a duration.
    m_flashingSpin = FlashUISpin(modes, 0, 5000, 0, 60);
    m_flashingSpin->SetToolTip(
        _("Duration in milliseconds for flashing Mouse Click, Key Stroke object. Set this value to 0 (zero) to disable."));
    modeGrid->Add(m_flashingSpin, 0, wxALL | wxEXPAND, 5);
    m_languageLabel = new wxStaticText(modes, wxID_ANY, _("Output Language"));
    modeGrid->Add(m_languageLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_languageChoice = new wxChoice(modes, wxID_ANY);
    m_languageChoice->SetSelection(0);
    m_languageChoice->SetToolTip(_("Select language for output"));
    modeGrid->Add(m_languageChoice, 0, wxALL | wxEXPAND, 5);
    modesBox->Add(modeGrid, 0, wxEXPAND | wxALL, 5);
    generalSizer->Add(modesBox, 0, wxEXPAND | wxALL, 5);

    // This sizer and its grid are kept in members, unlike the boxes around them, so they can be
    // reached after construction.
    m_flashOptionsSizer = FlashUIBox(m_generalPanel, _("Flash Options"), wxVERTICAL);
    wxWindow* options = m_flashOptionsSizer->GetStaticBox();
    // Filled in the same pairwise way: size and colour depth in the first row, frame rate and
    // compression in the second.
    m_flashOptionsGrid = new wxFlexGridSizer(2, 4, 0, 5);
    m_flashOptionsGrid->AddGrowableCol(1);
    m_flashOptionsGrid->AddGrowableCol(3);
    m_sizeLabel = new wxStaticText(options, wxID_ANY, _("Size"));
    m_flashOptionsGrid->Add(m_sizeLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_sizeChoice = new wxChoice(options, wxID_ANY);
    m_sizeChoice->SetSelection(0);
    m_sizeChoice->SetMinSize(wxSize(60, -1));
    m_flashOptionsGrid->Add(m_sizeChoice, 0, wxALL | wxEXPAND, 5);
    m_colorDepthLabel = new wxStaticText(options, wxID_ANY, _("Image Color Depth"));
    m_flashOptionsGrid->Add(m_colorDepthLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_colorDepthChoice = new wxChoice(options, wxID_ANY);
    // The order fixes the indexes: 0 for 24 bit, 1 for 256 colours, 2 for grayscale. Code that
    // goes by the selection index depends on it.
    m_colorDepthChoice->Append(_("True Colors (24 bit)"));
    m_colorDepthChoice->Append(_("256 Colors (8 bit)"));
    m_colorDepthChoice->Append(_("Grayscale (8 bit)"));
    m_colorDepthChoice->SetSelection(0);
    m_flashOptionsGrid->Add(m_colorDepthChoice, 0, wxALL | wxEXPAND, 5);
    m_frameRateLabel = new wxStaticText(options, wxID_ANY, _("Frame Rate"));
    m_flashOptionsGrid->Add(m_frameRateLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Limited to 10 to 40, starting at 25.
    m_frameRateSpin = FlashUISpin(options, 10, 40, 25, 60);
    m_flashOptionsGrid->Add(m_frameRateSpin, 0, wxALL, 5);
    m_compressionLabel = new wxStaticText(options, wxID_ANY, _("Compression Level"));
    m_flashOptionsGrid->Add(m_compressionLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_compressionChoice = new wxChoice(options, wxID_ANY);
    // The entries are laid so that the index equals the level: None is 0, the digits 1 to 8 stand
    // at their own index, and Maximum is 9. An entry put in between would break that match.
    m_compressionChoice->Append(_("None"));
    for (int level = 1; level <= 8; ++level)
        m_compressionChoice->Append(wxGetTranslation(wxString::Format("%d", level)));
    m_compressionChoice->Append(_("Maximum"));
    m_compressionChoice->SetSelection(0);
    m_flashOptionsGrid->Add(m_compressionChoice, 0, wxALL | wxEXPAND, 5);
    m_flashOptionsSizer->Add(m_flashOptionsGrid, 0, wxEXPAND | wxALL, 5);
    generalSizer->Add(m_flashOptionsSizer, 0, wxEXPAND | wxALL, 5);

    auto* outputBox = FlashUIBox(m_generalPanel, _("Output"), wxVERTICAL);
    // The text control lets the user type a path as well as browse. wxDIRP_DIR_MUST_EXIST is not
    // among the flags, so the picker does not insist on an existing folder.
    m_outputDirPicker = new wxDirPickerCtrl(outputBox->GetStaticBox(), wxID_ANY, wxEmptyString,
                                            _("Select a location to export to"), wxDefaultPosition, wxDefaultSize,
                                            wxDIRP_USE_TEXTCTRL);
    outputBox->Add(m_outputDirPicker, 0, wxALL | wxEXPAND, 5);
    generalSizer->Add(outputBox, 0, wxEXPAND | wxALL, 5);
    // FitNotebookToPages asks each page for its sizer, so a page needs its sizer set before that
    // call.
    m_generalPanel->SetSizer(generalSizer);
    // The last argument selects this page, so the dialog opens on it; the other two pages are
    // added unselected.
    m_notebook->AddPage(m_generalPanel, _("General"), true);

    // Advanced
    m_advancedPanel = new wxPanel(m_notebook, wxID_ANY);
    m_advancedSizer = new wxBoxSizer(wxVERTICAL);
    m_scormSizer = FlashUIBox(m_advancedPanel, _("SCORM Options"), wxVERTICAL);
    wxWindow* scorm = m_scormSizer->GetStaticBox();
    auto* scormRow = new wxBoxSizer(wxHORIZONTAL);
    scormRow->Add(new wxStaticText(scorm, wxID_ANY, _("Generate SCORM Package")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_scormChoice = new wxChoice(scorm, wxID_ANY);
    m_scormChoice->Append(_("No"));
    m_scormChoice->Append(_("SCORM 1.2"));
    m_scormChoice->Append(_("SCORM 2004"));
    // Index 1 is SCORM 1.2, so a package is preselected rather than No.
    m_scormChoice->SetSelection(1);
    // Equal minimum and maximum widths pin the choice at 180 pixels.
    m_scormChoice->SetMinSize(wxSize(180, -1));
    m_scormChoice->SetMaxSize(wxSize(180, -1));
    scormRow->Add(m_scormChoice, 0, wxALL, 5);
    m_scormSizer->Add(scormRow, 0, wxEXPAND | wxALL, 5);
    // Zero rows lets the grid add a row for each pair that scormField appends.
    auto* scormGrid = new wxFlexGridSizer(0, 2, 0, 0);
    scormGrid->AddGrowableCol(1);
    // Adds one label and text row and returns the text control for its member. A width of 0 sets
    // no minimum, and stretch lets the field fill the growing column.
    const auto scormField = [&](const wxString& label, const wxString& value, int width, bool stretch) {
        scormGrid->Add(new wxStaticText(scorm, wxID_ANY, label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        auto* text = new wxTextCtrl(scorm, wxID_ANY, value);
        if (width > 0) {
            text->SetMinSize(wxSize(width, -1));
            // A width of 180 is also the maximum, which lines the identifier up with the package
            // choice above; the version field's 80 is just a minimum.
            if (width == 180)
                text->SetMaxSize(wxSize(width, -1));
        }
        scormGrid->Add(text, 0, wxALL | (stretch ? wxEXPAND : 0), 5);
        return text;
    };
    m_scormVersionText = scormField(_("Package Version"), "1.0", 80, false);
    m_scormIdentifierText = scormField(_("Identifier"), "SCORM_PACKAGE", 180, false);
    m_scormOrganizationText = scormField(_("Organization Title"), wxString(), 0, true);
    m_scormItemText = scormField(_("Item Title"), wxString(), 0, true);
    m_scormSizer->Add(scormGrid, 0, wxEXPAND | wxALL, 5);
    m_advancedSizer->Add(m_scormSizer, 0, wxEXPAND | wxALL, 5);

    auto* reportBox = FlashUIBox(m_advancedPanel, _("Report Options"), wxVERTICAL);
    wxWindow* report = reportBox->GetStaticBox();
    // Each cell of the first row holds a whole label and choice row, method left and format right.
    // The address label and its text form the second row, so the growing column 1 widens the
    // format and the address.
    auto* reportGrid = new wxFlexGridSizer(0, 2, 0, 5);
    reportGrid->AddGrowableCol(1);
    auto* methodRow = new wxBoxSizer(wxHORIZONTAL);
    m_reportMethodLabel = new wxStaticText(report, wxID_ANY, _("Method"));
    methodRow->Add(m_reportMethodLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_reportMethodChoice = new wxChoice(report, wxID_ANY);
    m_reportMethodChoice->SetSelection(0);
    methodRow->Add(m_reportMethodChoice, 1, wxALL, 5);
    reportGrid->Add(methodRow, 1, wxEXPAND | wxALL, 5);
    auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
    m_reportFormatLabel = new wxStaticText(report, wxID_ANY, _("Format"));
    formatRow->Add(m_reportFormatLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_reportFormatChoice = new wxChoice(report, wxID_ANY);
    m_reportFormatChoice->SetSelection(0);
    formatRow->Add(m_reportFormatChoice, 1, wxALL, 5);
    reportGrid->Add(formatRow, 1, wxEXPAND | wxALL, 5);
    m_reportAddressLabel = new wxStaticText(report, wxID_ANY, _("Email/HTTP address to receive"));
    reportGrid->Add(m_reportAddressLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_reportAddressText = new wxTextCtrl(report, wxID_ANY, wxEmptyString);
    // Stops input at 255 characters.
    m_reportAddressText->SetMaxLength(255);
    reportGrid->Add(m_reportAddressText, 0, wxALL | wxEXPAND, 5);
    reportBox->Add(reportGrid, 0, wxEXPAND | wxALL, 5);
    m_advancedSizer->Add(reportBox, 0, wxEXPAND | wxALL, 5);

    auto* passBox = FlashUIBox(m_advancedPanel, _("Pass Condition"), wxHORIZONTAL);
    wxWindow* pass = passBox->GetStaticBox();
    m_conditionLabel = new wxStaticText(pass, wxID_ANY, _("Condition"));
    passBox->Add(m_conditionLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_conditionChoice = new wxChoice(pass, wxID_ANY);
    m_conditionChoice->SetSelection(0);
    passBox->Add(m_conditionChoice, 1, wxALL, 5);
    m_conditionValueLabel = new wxStaticText(pass, wxID_ANY, _("not less than"));
    passBox->Add(m_conditionValueLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Takes 0 to 100 and starts at 80; the label before it makes the value an inclusive lower
    // limit.
    m_conditionValueSpin = FlashUISpin(pass, 0, 100, 80, 100);
    passBox->Add(m_conditionValueSpin, 0, wxALL, 5);
    m_advancedSizer->Add(passBox, 0, wxEXPAND | wxALL, 5);
    m_advancedPanel->SetSizer(m_advancedSizer);
    m_notebook->AddPage(m_advancedPanel, _("Advanced"), false);

    // Misc
    m_miscPanel = new wxPanel(m_notebook, wxID_ANY);
    auto* miscSizer = new wxBoxSizer(wxVERTICAL);
    auto* endBox = FlashUIBox(m_miscPanel, _("Presentation End Behavior"), wxVERTICAL);
    // Both end-of-presentation options start ticked, each covering two of the four operation
    // modes.
    m_askRestartCheck = new wxCheckBox(endBox->GetStaticBox(), wxID_ANY,
                                       _("Ask to restart or close presentation in Demonstration and Tutorial mode"));
    m_askRestartCheck->SetValue(true);
    endBox->Add(m_askRestartCheck, 0, wxALL, 5);
    m_showReportCheck = new wxCheckBox(endBox->GetStaticBox(), wxID_ANY, _("Show report in Practice and Test mode"));
    m_showReportCheck->SetValue(true);
    endBox->Add(m_showReportCheck, 0, wxALL, 5);
    miscSizer->Add(endBox, 0, wxEXPAND | wxALL, 5);
    m_miscPanel->SetSizer(miscSizer);
    m_notebook->AddPage(m_miscPanel, _("Misc"), false);

    // Proportion 1 gives the notebook all extra height when the dialog grows; the button bar,
    // added with 0, keeps its own.
    mainSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    m_buttonBarSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* progressRow = new wxBoxSizer(wxHORIZONTAL);
    // The range of 100 lets progress be set directly in percent.
    m_progressGauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 10),
                                  wxGA_HORIZONTAL | wxGA_SMOOTH);
    progressRow->Add(m_progressGauge, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_cancelButton = new wxButton(this, wxID_ANY, _("Cancel"));
    progressRow->Add(m_cancelButton, 0, wxALL, 5);
    // The gauge and Cancel share a row that takes the spare width, which keeps Export and Close at
    // the right end.
    m_buttonBarSizer->Add(progressRow, 1, wxEXPAND | wxALL, 5);
    m_exportButton = new wxButton(this, wxID_ANY, _("Export"));
    m_buttonBarSizer->Add(m_exportButton, 0, wxALL, 5);
    m_closeButton = new wxButton(this, wxID_ANY, _("Close"));
    m_buttonBarSizer->Add(m_closeButton, 0, wxALL, 5);
    mainSizer->Add(m_buttonBarSizer, 0, wxEXPAND | wxALL, 5);

    // The dialog owns the sizer from here on, and the sizer owns those nested in it. It has to be
    // set before the fitting, which reads it through GetSizer().
    SetSizer(mainSizer);
    // Escape acts as Close, which is disabled (and so is Escape) while an export runs.
    SetEscapeId(m_closeButton->GetId());
    // The toolkit shows the dialog before its init-dialog event: it must fit its pages already.
    FitNotebookToPages();
    Layout();
    // Centred after the fitting, since the position depends on the final size.
    Centre(wxBOTH);
    // Last on purpose: Bindings dereferences the control pointers, so each control it names must
    // exist by now.
    Bindings(true);
}

CKXExportFlashDialogUI::~CKXExportFlashDialogUI()
{
    // The body runs before the base class destructor deletes the child windows, so the controls
    // can still be unbound here.
    Bindings(false);
}

// Sets the notebook's minimum from the largest page and the dialog's from the notebook. It needs
// all three pages and the dialog to have their sizers.
void CKXExportFlashDialogUI::FitNotebookToPages()
{
    wxSize best;
    for (wxPanel* page : {m_generalPanel, m_advancedPanel, m_miscPanel}) {
        // Sizes the page to what its controls need before the page is measured.
        page->GetSizer()->Fit(page);
        // IncTo keeps the larger value in each direction: pages of 500 x 400 and 450 x 480 give
        // 500 x 480.
        best.IncTo(page->GetBestSize());
    }
    // Adds the room the notebook needs around a page of that height, such as its tabs.
    const int height = m_notebook->GetHeightForPageHeight(best.y);
    // The notebook's frame around a page comes off the room it gives the page: a page given
    // less than its best size squeezes its spin controls below what the toolkit draws.
    constexpr int frame = 16;
    // The width is at least five quarters of the height. A best size of 500 x 480 with a notebook
    // height of 510 gives max(516, 637) = 637 wide and 510 + 16 = 526 high.
    m_notebook->SetMinSize(wxSize(std::max(best.x + frame, height * 5 / 4), std::max(best.y, height) + frame));
    // By the client area: the whole window's size is a guess until the window manager tells
    // the size of its frame, and a minimum fixed from that guess would squeeze the pages.
    GetSizer()->SetSizeHints(this);
}

// One list serves both directions, so a connection added here is also removed by the destructor.
void CKXExportFlashDialogUI::Bindings(bool bind)
{
    using UI = CKXExportFlashDialogUI;
    // Generic because the event types and handler signatures differ from call to call. Unbind
    // finds a connection only by the same type, method and handler object that Bind was given.
    const auto connect = [this, bind](wxEvtHandler* control, const auto& type, auto method) {
        if (bind)
            control->Bind(type, method, this);
        else
            control->Unbind(type, method, this);
    };
    connect(m_templateChoice, wxEVT_CHOICE, &UI::TemplateChangedThunk);
    connect(m_templateSettingsButton, wxEVT_BUTTON, &UI::EditTemplateParamsThunk);
    // Of the four mode boxes just Tutorial and Practice have a click handler here.
    connect(m_tutorialCheck, wxEVT_CHECKBOX, &UI::TutorialClickedThunk);
    connect(m_practiceCheck, wxEVT_CHECKBOX, &UI::PracticeClickedThunk);
    // wxWidgets sends update events from idle processing, so the state is asked for again and
    // again instead of being pushed on each change. Label and spin share a handler, so one rule
    // covers both.
    connect(m_maxTimeLabel, wxEVT_UPDATE_UI, &UI::UpdateMaxTestTimeThunk);
    connect(m_maxTimeSpin, wxEVT_UPDATE_UI, &UI::UpdateMaxTestTimeThunk);
    // The four SCORM fields share one handler and are therefore updated by the same rule.
    for (wxTextCtrl* text : {m_scormVersionText, m_scormIdentifierText, m_scormOrganizationText, m_scormItemText})
        connect(text, wxEVT_UPDATE_UI, &UI::UpdateScormFieldsThunk);
    // The method choice has two connections: one reacts when the user picks an entry, the other
    // refreshes the control's own state.
    connect(m_reportMethodChoice, wxEVT_CHOICE, &UI::ReportMethodChangedThunk);
    connect(m_reportMethodChoice, wxEVT_UPDATE_UI, &UI::UpdateReportMethodThunk);
    connect(m_reportFormatChoice, wxEVT_UPDATE_UI, &UI::UpdateReportFormatThunk);
    connect(m_reportAddressText, wxEVT_UPDATE_UI, &UI::UpdateReportAddressThunk);
    connect(m_conditionChoice, wxEVT_CHOICE, &UI::ConditionChangedThunk);
    // The dialog's three command buttons are connected the same way; Escape reaches the Close
    // handler through the escape id set in the constructor.
    connect(m_cancelButton, wxEVT_BUTTON, &UI::CancelThunk);
    connect(m_exportButton, wxEVT_BUTTON, &UI::ExportThunk);
    connect(m_closeButton, wxEVT_BUTTON, &UI::CloseThunk);
}
