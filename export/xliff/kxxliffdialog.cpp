/*
 * Asks which texts an XLIFF export should include and which file it should go to, and remembers
 * the choices in the configuration table. The base class builds the controls and binds the events;
 * the derived class moves values between the controls and a KXExportXliffOptions record. Opening
 * the dialog loads the stored record into the check boxes, and OK stores them again before
 * closing. The output path takes no part in that and passes through its own setter and getter.
 */
#include "export/xliff/kxxliffdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "widgets/kxdialogfit.h"

// Swaps the extension and keeps folder and name: "/work/course.abc" gives "/work/course.xml". A
// project without a path gives an empty result rather than a bare ".xml".
wxString kxDefaultXliffPath(const wxString& projectPath)
{
    if (projectPath.empty())
        return wxString();
    wxFileName name(projectPath);
    name.SetExt("xml");
    return name.GetFullPath();
}

KXExportXliffDialogUI::KXExportXliffDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* optionsBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Export Options"));
    wxWindow* optionsParent = optionsBox->GetStaticBox();
    // The check boxes are children of the static box, not of the dialog, as wxWidgets advises for
    // a wxStaticBoxSizer. They appear in the order of the calls.
    const auto addCheck = [&](const wxString& label, bool on) {
        auto* check = new wxCheckBox(optionsParent, wxID_ANY, label);
        check->SetValue(on);
        optionsBox->Add(check, 0, wxALL, 5);
        return check;
    };
    m_projectInfo = addCheck(_("Include Project Information"), true);
    // One wide check box is enough to keep the whole options column at least 400 pixels wide.
    m_projectInfo->SetMinSize(wxSize(400, -1));
    m_slideTexts = addCheck(_("Include Slide Texts (Name, Description, Group Title)"), true);
    m_closedCaption = addCheck(_("Include Closed Captions"), true);
    m_control = addCheck(_("Include Shape Texts"), true);
    m_accessibility = addCheck(_("Include Accessibility Texts"), true);
    m_evtMan = addCheck(_("Include Event Values"), true);
    m_tmx = addCheck(_("Use TMX 1.4b standard compatible tags (<bpt>, <ept>, <ph>)"), false);
    m_tmx->SetToolTip(_("Check to make the output compatible with some specific localization tools"));
    top->Add(optionsBox, 0, wxALL | wxEXPAND, 5);

    auto* outputBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Output"));
    wxWindow* outputParent = outputBox->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(outputParent, wxID_ANY, _("Output File")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Not wxFLP_OVERWRITE_PROMPT: the export command decides about an existing file.
    m_output = new wxFilePickerCtrl(outputParent, wxID_ANY, wxString(), _("Select a file"),
                                    "(*.xml)|*.xml|(*.xlf)|*.xlf|(*.*)|*.*", wxDefaultPosition, wxDefaultSize,
                                    wxFLP_SAVE | wxFLP_USE_TEXTCTRL);
    row->Add(m_output, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    outputBox->Add(row, 1, wxEXPAND, 5);
    top->Add(outputBox, 0, wxALL | wxEXPAND, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK);
    // Return starts it, wherever the keyboard is in the dialog.
    m_ok->SetDefault();
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    Layout();
    Centre(wxBOTH);

    // Bound through the virtual members, so the logic class's overrides are the ones called.
    Bind(wxEVT_INIT_DIALOG, &KXExportXliffDialogUI::OnInitDialog, this);
    m_ok->Bind(wxEVT_BUTTON, &KXExportXliffDialogUI::OnOK, this);
}

KXExportXliffDialogUI::~KXExportXliffDialogUI()
{
    // Unbind finds a handler by the same event, method and object, so these lines must match the
    // Bind calls in the constructor.
    Unbind(wxEVT_INIT_DIALOG, &KXExportXliffDialogUI::OnInitDialog, this);
    m_ok->Unbind(wxEVT_BUTTON, &KXExportXliffDialogUI::OnOK, this);
}

KXExportXliffDialog::KXExportXliffDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : KXExportXliffDialogUI(parent, id, title, pos, size, style)
{
    kxFitDialog(this);
}

void KXExportXliffDialog::SetOutputPath(const wxString& path)
{
    m_output->SetPath(path);
}

// Returns what the picker holds, unchecked; it may be empty or name an existing file.
wxString KXExportXliffDialog::GetOutputPath() const
{
    return m_output->GetPath();
}

// Mirrors GetOptions. A new option needs a line in both, or it is lost between the record and the
// controls.
void KXExportXliffDialog::SetOptions(const KXExportXliffOptions& options)
{
    m_projectInfo->SetValue(options.project_info);
    m_slideTexts->SetValue(options.slide_texts);
    m_closedCaption->SetValue(options.closed_caption);
    m_control->SetValue(options.control);
    m_accessibility->SetValue(options.accessibility);
    m_evtMan->SetValue(options.evt_man);
    m_tmx->SetValue(options.tmx_1_4b_tags);
}

void KXExportXliffDialog::GetOptions(KXExportXliffOptions& options) const
{
    options.project_info = m_projectInfo->GetValue();
    options.slide_texts = m_slideTexts->GetValue();
    options.closed_caption = m_closedCaption->GetValue();
    options.control = m_control->GetValue();
    options.accessibility = m_accessibility->GetValue();
    options.evt_man = m_evtMan->GetValue();
    options.tmx_1_4b_tags = m_tmx->GetValue();
}

// Runs when the dialog is about to be shown, so check box values set through SetOptions before
// that are replaced by the stored ones.
void KXExportXliffDialog::OnInitDialog(wxInitDialogEvent& event)
{
    KXExportXliffOptions options;
    // Gives the record defined values first; they are what the dialog shows when there is no
    // configuration table.
    options.Reset();
    if (CKXConfigsTableMan* table = KXConfig::Get()->GetConfigTable())
        options.FromJSON(table->GetJSONValue(kxXliffOptionsKey));
    SetOptions(options);
    // Lets wxWidgets go on with its own dialog initialisation.
    event.Skip();
}

// Cancel doesn't come here, so it leaves the stored options unchanged. The event isn't skipped, so
// this handler closes the dialog itself, and EndModal requires that it was opened with ShowModal.
void KXExportXliffDialog::OnOK(wxCommandEvent&)
{
    KXExportXliffOptions options;
    GetOptions(options);
    wxJSONValue json;
    options.ToJSON(json);
    // Without a table the choices just aren't remembered; the dialog still ends with wxID_OK.
    if (CKXConfigsTableMan* table = KXConfig::Get()->GetConfigTable())
        table->SetJSON(kxXliffOptionsKey, json);
    EndModal(wxID_OK);
}
