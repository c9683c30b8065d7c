/*
 * Builds the control groups that export dialogs are assembled from and holds the rules that go
 * with them, such as switching the image group between PNG and JPEG or resolving a typed output
 * path. The group builders return a struct of plain pointers; wxWidgets parents own the controls,
 * while the caller still has to place the group's sizer in its page. A dialog fills its pages
 * first, then calls FinishExportDialog, which adds the buttons and lays out what is there.
 */
#include "export/documents/kxexportdialogparts.h"

#include <algorithm>
#include <initializer_list>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filepicker.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxexportdialogtools.h"
#include "model/project/kxproject.h"

namespace {

void FixWidth(wxWindow* window, int width)
{
    // Equal minimum and maximum pin the width even where a sizer would stretch the control; -1
    // leaves the height unconstrained.
    window->SetMinSize(wxSize(width, -1));
    window->SetMaxSize(wxSize(width, -1));
}

} // namespace

wxChoice* kxMakeExportChoice(wxWindow* parent, std::initializer_list<const char*> items, int selection)
{
    auto* choice = new wxChoice(parent, wxID_ANY);
    // The items arrive as untranslated literals, marked with wxTRANSLATE by the callers, and are
    // translated here in the language now active. Their order is part of the contract, because
    // other code reads the selection by index.
    for (const char* item : items)
        choice->Append(wxGetTranslation(item));
    // A negative selection leaves nothing chosen.
    if (selection >= 0)
        choice->SetSelection(selection);
    return choice;
}

// Label and control have the same proportion, so they share the row's width. The row belongs to
// nobody until the caller adds it to a sizer.
wxSizer* kxExportLabelledRow(wxStaticText* label, wxWindow* control, int border)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    row->Add(control, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    return row;
}

KXExportRenderingGroup kxAddExportRenderingGroup(wxWindow* page, const wxString& secondLabel, int border)
{
    KXExportRenderingGroup g;
    g.sizer = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Rendering Options"));
    // The controls are children of the static box, not of the page, as wxWidgets advises for
    // windows inside a static-box sizer. The other groups do the same.
    wxWindow* box = g.sizer->GetStaticBox();
    auto* firstGrid = new wxFlexGridSizer(0, 1, 0, 0);
    g.eventObjects = new wxCheckBox(box, wxID_ANY, _("Include Objects Started by Event"));
    g.eventObjects->SetToolTip(_("Check to include objects which are only triggered by events"));
    firstGrid->Add(g.eventObjects, 0, wxALL, border);
    // The one option whose meaning varies by dialog, so the caller supplies its label. It starts
    // checked, unlike the other two.
    g.second = new wxCheckBox(box, wxID_ANY, secondLabel);
    g.second->SetValue(true);
    firstGrid->Add(g.second, 0, wxALL, border);
    g.sizer->Add(firstGrid, 1, wxEXPAND | wxALL, border);
    auto* secondGrid = new wxFlexGridSizer(0, 1, 0, 0);
    g.activeArea = new wxCheckBox(box, wxID_ANY, _("Only Export Active Window Area"));
    secondGrid->Add(g.activeArea, 0, wxALL, border);
    g.sizer->Add(secondGrid, 1, wxEXPAND | wxALL, border);
    return g;
}

// Strips the percent sign and reads the rest as a decimal number: "75%" gives 75. No selection
// gives an empty text, which does not parse, so fallback is returned; so it is for "0%" or for
// text with other characters in it.
int kxExportChoicePercent(const wxChoice* choice, int fallback)
{
    wxString text = choice->GetStringSelection();
    text.Replace("%", wxString());
    long value = 0;
    return text.ToLong(&value, 10) && value >= 1 ? static_cast<int>(value) : fallback;
}

KXExportImageGroup kxAddExportImageGroup(wxWindow* page, int border)
{
    const int centred = int(wxALL) | int(wxALIGN_CENTER_VERTICAL);
    KXExportImageGroup g;
    g.sizer = new wxStaticBoxSizer(wxVERTICAL, page, _("Image"));
    wxWindow* box = g.sizer->GetStaticBox();
    // Five columns: label, control, gap, label, control. The row count of 0 lets rows grow as
    // cells are added, so the order of the Add calls below decides each position and every row
    // needs all five cells.
    g.grid = new wxFlexGridSizer(0, 5, 0, 0);
    for (int column : {1, 2, 4})
        g.grid->AddGrowableCol(column);
    g.sizeLabel = new wxStaticText(box, wxID_ANY, _("Size"));
    // Left empty for the caller to fill; until something is selected, kxExportChoicePercent gives
    // its fallback.
    g.size = new wxChoice(box, wxID_ANY);
    g.colorDepthLabel = new wxStaticText(box, wxID_ANY, _("Color Depth"));
    g.colorDepth = kxMakeExportChoice(
        box, {wxTRANSLATE("True Colors (24 bit)"), wxTRANSLATE("256 Colors (8 bit)"), wxTRANSLATE("Grayscale (8 bit)")},
        0);
    g.formatLabel = new wxStaticText(box, wxID_ANY, _("Format"));
    // The group starts in its PNG form: PNG selected here, three colour depths listed, the
    // optimization level visible and the quality controls hidden. These starting states have to
    // agree, since kxApplyExportImageFormat is not called here.
    g.format = kxMakeExportChoice(box, {wxTRANSLATE("JPEG"), wxTRANSLATE("PNG")}, 1);
    g.qualityLabel = new wxStaticText(box, wxID_ANY, _("Quality"));
    g.qualityLabel->Hide();
    const wxString optimizeTip = _("Choose level to optimize the data size of PNG image");
    g.optLevelLabel = new wxStaticText(box, wxID_ANY, _("Optimization Level"));
    g.optLevelLabel->SetToolTip(optimizeTip);
    g.optLevel = kxMakeExportChoice(
        box, {wxTRANSLATE("None"), wxTRANSLATE("Low"), wxTRANSLATE("Normal"), wxTRANSLATE("High"), wxTRANSLATE("Ultra")},
        2);
    g.optLevel->SetToolTip(optimizeTip);
    g.quality = new wxSlider(box, wxID_ANY, 50, 1, 100);
    g.quality->Hide();
    g.qualityValue = new wxStaticText(box, wxID_ANY, "100%");
    g.qualityValue->Hide();

    g.grid->Add(g.sizeLabel, 0, centred, border);
    g.grid->Add(g.size, 1, wxEXPAND | wxALL, border);
    // A grid's AddSpacer is square: it would make each row at least 40 high.
    g.grid->Add(40, 0, 0, wxEXPAND);
    g.grid->Add(g.colorDepthLabel, 0, centred, border);
    g.grid->Add(g.colorDepth, 1, wxEXPAND | wxALL, border);
    g.grid->Add(g.formatLabel, 0, centred, border);
    g.grid->Add(g.format, 1, wxEXPAND | wxALL, border);
    g.grid->Add(40, 0, 0, wxEXPAND);
    // The quality and optimization labels share one grid cell, and their controls share the next.
    // A box sizer gives hidden windows no space, so either set fills the cell and the grid keeps
    // its five columns in both forms.
    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    labels->Add(g.qualityLabel, 0, centred, border);
    labels->Add(g.optLevelLabel, 0, centred, border);
    g.grid->Add(labels, 0, wxALIGN_CENTER_VERTICAL);
    auto* controls = new wxBoxSizer(wxHORIZONTAL);
    controls->Add(g.optLevel, 1, centred, border);
    controls->Add(g.quality, 1, centred, border);
    controls->Add(g.qualityValue, 0, centred, border);
    g.grid->Add(controls, 1, wxEXPAND);
    g.sizer->Add(g.grid, 1, wxEXPAND | wxALL, border);
    return g;
}

// Exactly one of the two sets is visible afterwards. The Format choice itself is not touched, so
// png must match its selection: kxExportColorOption reads the choice, not this flag.
void kxApplyExportImageFormat(const KXExportImageGroup& g, bool png)
{
    g.optLevelLabel->Show(png);
    g.optLevel->Show(png);
    g.qualityLabel->Show(!png);
    g.quality->Show(!png);
    g.qualityValue->Show(!png);
    kxRefillColorDepth(g.colorDepth, g.grid, png);
}

int kxExportColorOption(const KXExportImageGroup& g)
{
    // The depth index alone is ambiguous, because the list depends on the format: index 1 is 256
    // colours in the PNG list, an entry the JPEG list lacks.
    return kxColorOptionOf(g.format->GetSelection(), g.colorDepth->GetSelection());
}

KXExportScormGroup kxAddExportScormGroup(wxWindow* page, int border)
{
    const int centred = int(wxALL) | int(wxALIGN_CENTER_VERTICAL);
    KXExportScormGroup g;
    g.sizer = new wxStaticBoxSizer(wxVERTICAL, page, _("SCORM Options"));
    wxWindow* box = g.sizer->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, _("Generate SCORM Package")), 1, centred, border);
    // The positions are read as numbers: 0 is no package, and kxAcceptScormFileName tests for 1
    // and 2. Reordering the items would break that test.
    g.scorm = kxMakeExportChoice(box, {wxTRANSLATE("No"), wxTRANSLATE("SCORM 1.2"), wxTRANSLATE("SCORM 2004")}, 0);
    FixWidth(g.scorm, 180);
    row->Add(g.scorm, 0, centred, border);
    g.sizer->Add(row, 0, wxEXPAND | wxALL, border);

    const auto rightLabel = [box](const wxString& text) {
        return new wxStaticText(box, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    };
    g.version = new wxTextCtrl(box, wxID_ANY, "1.0");
    FixWidth(g.version, 60);
    g.identifier = new wxTextCtrl(box, wxID_ANY, "SCORM_PACKAGE");
    FixWidth(g.identifier, 180);
    g.organization = new wxTextCtrl(box, wxID_ANY, wxEmptyString);
    g.item = new wxTextCtrl(box, wxID_ANY, wxEmptyString);
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(rightLabel(_("Package Version")), 0, centred | wxALIGN_RIGHT, border);
    // Version and identifier sit together in the second column of one grid row, so the titles
    // below can use that column's full width.
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    versionRow->Add(g.version, 0, centred, border);
    versionRow->Add(rightLabel(_("Identifier")), 0, centred, border);
    versionRow->Add(g.identifier, 1, centred, border);
    grid->Add(versionRow, 1, wxEXPAND);
    grid->Add(rightLabel(_("Organization Title")), 0, centred | wxALIGN_RIGHT, border);
    grid->Add(g.organization, 1, wxEXPAND | wxALL, border);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Item Title")), 0, centred, border);
    grid->Add(g.item, 1, wxEXPAND | wxALL, border);
    g.sizer->Add(grid, 1, wxEXPAND | wxALL, border);
    return g;
}

KXExportOutputGroup kxAddExportOutputGroup(wxWindow* page, const wxString& templateWildcard,
                                           const wxString& outputWildcard, int border)
{
    KXExportOutputGroup g;
    g.sizer = new wxStaticBoxSizer(wxVERTICAL, page, _("Output"));
    wxWindow* box = g.sizer->GetStaticBox();
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    // Adds one label and picker pair, which fills one row of the two-column grid. labelOut is a
    // reference to the pointer, so the new label lands directly in the returned group.
    const auto addRow = [&](const wxString& label, const wxString& wildcard, long style, wxStaticText*& labelOut) {
        labelOut = new wxStaticText(box, wxID_ANY, label);
        auto* picker = new wxFilePickerCtrl(box, wxID_ANY, wxEmptyString, _("Select a file"), wildcard,
                                            wxDefaultPosition, wxDefaultSize, style | wxFLP_USE_TEXTCTRL);
        // Relabelled before anything measures the row, so the button is sized for its text.
        if (wxWindow* browse = picker->GetPickerCtrl())
            browse->SetLabel(_("Browse"));
        // A best size cached with the old button text would otherwise still be used for the
        // layout.
        picker->InvalidateBestSize();
        grid->Add(labelOut, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
        grid->Add(picker, 1, wxEXPAND | wxALL, border);
        return picker;
    };
    g.templatePicker = addRow(_("Template"), templateWildcard, wxFLP_OPEN, g.templateLabel);
    g.templatePicker->SetToolTip(_("Optional template"));
    g.outputPicker = addRow(_("Output File"), outputWildcard, wxFLP_SAVE, g.outputLabel);
    g.sizer->Add(grid, 0, wxEXPAND | wxALL, border);
    return g;
}

// Takes the larger extent of the two pages in each direction, so neither is cut off when the user
// changes tabs. Both pages need their sizers and contents before this call, or their best sizes
// come out too small.
void kxSizeExportNotebook(wxAuiNotebook* notebook, wxWindow* first, wxWindow* second)
{
    const wxSize a = first->GetBestSize();
    const wxSize b = second->GetBestSize();
    const wxSize page(std::max(a.x, b.x), std::max(a.y, b.y));
    // The height including the tabs, from which a minimum width of 5/4 is derived. For a page 300
    // wide and h of 430, the width becomes 537, not 300.
    const int h = notebook->GetHeightForPageHeight(page.y);
    notebook->SetMinSize(wxSize(std::max(page.x, h * 5 / 4), std::max(page.y, h)));
}

bool kxResolveExportOutput(const wxString& typed, CKXProject* project, wxFileName& name)
{
    // name is overwritten even when the result is false, so callers may use it only after true.
    // False is given for an empty text, a trailing slash, an embedded null character or a path
    // without a file name.
    name.Assign(typed);
    // The home folder is expanded first, so the steps below work on a real path.
    name.Normalize(wxPATH_NORM_TILDE);
    // A relative path is based on the project file's folder: "out/../b.pdf" typed for a project in
    // /home/u/p becomes /home/u/p/b.pdf. Without a project, the last Normalize falls back to the
    // working directory.
    if (!name.IsAbsolute() && project)
        name.MakeAbsolute(wxFileName(project->GetFilePath()).GetPath());
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // A folder typed without a separator is a name like any other: it gets the document's
    // extension and the export lands beside the folder.
    return !typed.empty() && !typed.EndsWith("/") && typed.Find(wxUniChar(0)) == wxNOT_FOUND && name.IsOk() &&
           !name.GetFullName().empty();
}

bool kxAcceptScormFileName(int scormChoice, const wxString& name, const wxString& caption)
{
    // Asks only when a package is wanted, the name has non-ASCII characters and the setting, on by
    // default, allows the warning. Choice 1 with "café.pdf" asks; choice 0 never does. Any answer
    // but Yes refuses the name.
    if ((scormChoice != 1 && scormChoice != 2) || !kxHasNonAscii(name) ||
        !KXSingleton<KXConfig>::Get()->GetConfigTable()->GetBool("export.warning_none_ansi_path", true))
        return true;
    return kxGetDocumentUI().Message(
               _("The file name contains non-ASCII characters which may be invalid in SCORM package.\n") +
                   _("Do you want to continue?"),
               caption, wxYES_NO, nullptr) == wxYES;
}

void KXExportDocumentControls::FinishExportDialog(wxDialog* dialog, wxSizer* top, int border)
{
    m_buttonSizer = new wxStdDialogButtonSizer();
    m_okButton = new wxButton(dialog, wxID_OK);
    // Return exports, wherever the keyboard is in the dialog.
    m_okButton->SetDefault();
    m_cancelButton = new wxButton(dialog, wxID_CANCEL);
    m_buttonSizer->AddButton(m_okButton);
    m_buttonSizer->AddButton(m_cancelButton);
    // Realize puts the buttons in the platform's order, so it has to follow both AddButton calls.
    m_buttonSizer->Realize();
    top->Add(m_buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    // The dialog owns top and everything in it from here on. Layout arranges the contents within
    // the dialog's present size; it does not resize the dialog.
    dialog->SetSizer(top);
    dialog->Layout();
    dialog->Centre(wxBOTH);
}

// Gives the controls fixed, untranslated window names by which they can be looked up whatever the
// language. Each pointer is used unchecked, so all nine controls must exist before the call.
void KXExportDocumentControls::NameExportControls()
{
    m_slidesPerPageChoice->SetName("slidesperpage");
    m_orientationChoice->SetName("orientation");
    m_descPosChoice->SetName("descpos");
    m_descWidthChoice->SetName("descwidth");
    m_formatChoice->SetName("format");
    m_colorDepthChoice->SetName("colordepth");
    m_sizeChoice->SetName("size");
    m_outputFilePicker->SetName("outputfile");
    m_scormChoice->SetName("scorm");
}
