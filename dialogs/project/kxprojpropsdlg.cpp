/*
 * Shows a project's properties on two notebook pages and turns the user's edits into one undoable
 * command. OnInitDialog fills the fields from the project, and ApplyChanges later compares them
 * with the project again and adds an action for each value that differs. The enabled state of the
 * Apply button doubles as the record of unapplied edits: text and colour events enable it, while
 * the initial fill and a successful Apply disable it. OK relies on that state to decide whether
 * there is anything to submit.
 */
#include "dialogs/project/kxprojpropsdlg.h"

#include <memory>

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <gtk/gtk.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "document/kestrixdoc.h"
#include "model/project/kxproject.h"
#include "widgets/kxcolourpicker.h"
#include "widgets/kxdialogfit.h"

namespace {

// The basic spacing in pixels; some gaps use twice the value.
constexpr int kPropsGap = 5;

wxTextCtrl* ReadOnlyField(wxWindow* parent, const char* name)
{
    // A borderless read-only text field in the parent's colour looks like a label, yet its text
    // can still be selected and copied.
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_READONLY | wxBORDER_NONE);
    field->SetBackgroundColour(parent->GetBackgroundColour());
    field->SetName(name);
    return field;
}

void AddRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* field)
{
    // The label must be added before the field, as the grid fills its two columns from left to
    // right.
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 1, wxEXPAND);
}

wxFlexGridSizer* Grid()
{
    // Two columns with 5 pixels between rows and 10 between columns; the second one takes the
    // spare width.
    auto* grid = new wxFlexGridSizer(2, kPropsGap, 2 * kPropsGap);
    grid->AddGrowableCol(1, 1);
    return grid;
}

wxString FormatTime(const wxDateTime& time)
{
    // An invalid time must not be formatted, so a project without that date shows an empty field.
    return time.IsValid() ? time.Format() : wxString();
}

wxBitmap Logo()
{
    const wxString path = KXConfig::Get()->GetIconFile("app_logo_32.png");
    wxBitmap bitmap;
    // A missing file is not handed to LoadFile at all. If it is missing or cannot be read, a 32 by
    // 32 bitmap takes its place, so the static bitmap always gets a valid image.
    if (wxFileExists(path))
        bitmap.LoadFile(path, wxBITMAP_TYPE_PNG);
    return bitmap.IsOk() ? bitmap : wxBitmap(32, 32);
}

// One action of the properties command, carrying the new value.
std::unique_ptr<KXCommandAction> TextAction(int code, const wxString& value)
{
    auto action = std::make_unique<CKXProjectInfoCmdAction>(code, false);
    action->AddParam().InitString(value);
    return action;
}

} // namespace

// Command events travel up from a control to its parents, so the wxID_ANY entries receive the text
// and colour changes of both pages without a binding for each field.
wxBEGIN_EVENT_TABLE(CKXProjPropsDlg, wxDialog)
    EVT_BUTTON(wxID_APPLY, CKXProjPropsDlg::OnApply)
    EVT_BUTTON(wxID_CANCEL, CKXProjPropsDlg::OnCancel)
    EVT_BUTTON(wxID_OK, CKXProjPropsDlg::OnOK)
    EVT_TEXT(wxID_ANY, CKXProjPropsDlg::OnTextUpdated)
    EVT_COLOURPICKER_CHANGED(wxID_ANY, CKXProjPropsDlg::OnColourChanged)
wxEND_EVENT_TABLE()

CKXProjPropsDlg::CKXProjPropsDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document)
{
    SetMinSize(wxSize(400, 500));
    CreateControls();
    kxFitDialog(this);
    // The fields are filled when the dialog is initialised for showing, not during construction.
    Bind(wxEVT_INIT_DIALOG, &CKXProjPropsDlg::OnInitDialog, this);
}

CKXProjPropsDlg::~CKXProjPropsDlg()
{
    // The password fields are emptied before the controls go. ChangeValue is used because SetValue
    // would send text events to OnTextUpdated during destruction.
    for (wxTextCtrl* field : {m_password, m_confirm})
        if (field)
            field->ChangeValue(wxString());
    // The pages go with the notebook. GTK's accessible of a page being removed, asked for its
    // name by an accessibility client, looks up the tab of a page no longer in the notebook (a
    // Gtk-CRITICAL); with the tabs hidden it looks up none.
    if (m_book)
        gtk_notebook_set_show_tabs(GTK_NOTEBOOK(m_book->GetHandle()), FALSE);
}

void CKXProjPropsDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_book = new wxNotebook(this, wxID_ANY);
    m_book->SetName("pages");
    // The pages are built before the Apply button, so m_apply is still null if one of their
    // controls sends an event now; the change handlers test for that.
    m_book->AddPage(CreateGeneralPage(m_book), _("General"), true);
    m_book->AddPage(CreateAuthorPage(m_book), _("Author"));
    top->Add(m_book, 1, wxEXPAND | wxALL, kPropsGap);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    m_apply = new wxButton(this, wxID_APPLY);
    buttons->AddButton(ok);
    buttons->AddButton(m_apply);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    ok->SetDefault();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kPropsGap);
    SetSizer(top);
}

wxWindow* CKXProjPropsDlg::CreateGeneralPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(page, wxID_ANY, Logo(), wxDefaultPosition, wxSize(32, 32)), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * kPropsGap);
    auto* nameColumn = new wxBoxSizer(wxVERTICAL);
    nameColumn->Add(new wxStaticText(page, wxID_ANY, _("Project Name")));
    // The name becomes file names of exports: the characters no file name may hold are refused.
    wxTextValidator validator(wxFILTER_EXCLUDE_CHAR_LIST);
    validator.SetCharExcludes("\\/*?:<>|\"");
    m_name = new wxTextCtrl(page, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, validator);
    m_name->SetName("projectname");
    nameColumn->Add(m_name, 0, wxEXPAND | wxTOP, 2);
    head->Add(nameColumn, 1, wxEXPAND);
    column->Add(head, 0, wxEXPAND | wxALL, kPropsGap);
    column->Add(new wxStaticLine(page), 0, wxEXPAND | wxALL, kPropsGap);

    // The first grid mixes editable fields with facts computed from the project; the second, below
    // the line, holds facts about the file alone.
    wxFlexGridSizer* grid = Grid();
    m_description = new wxTextCtrl(page, wxID_ANY, wxString(), wxDefaultPosition, wxSize(220, 50), wxTE_MULTILINE);
    m_description->SetMaxSize(wxSize(-1, 50));
    m_description->SetName("description");
    AddRow(grid, page, _("Description"), m_description);
    m_size = ReadOnlyField(page, "projectsize");
    AddRow(grid, page, _("Project Size"), m_size);
    m_colour = new wxColourPicker(page, wxID_ANY);
    m_colour->SetName("bgcolour");
    grid->Add(new wxStaticText(page, wxID_ANY, _("Background Color")), 0, wxALIGN_CENTER_VERTICAL);
    // Added without AddRow, which would stretch the picker over the whole column.
    grid->Add(m_colour, 0);
    m_slideCount = ReadOnlyField(page, "slidecount");
    AddRow(grid, page, _("Number of Slides"), m_slideCount);
    m_duration = ReadOnlyField(page, "duration");
    AddRow(grid, page, _("Total Duration"), m_duration);
    column->Add(grid, 0, wxEXPAND | wxALL, kPropsGap);
    column->Add(new wxStaticLine(page), 0, wxEXPAND | wxALL, kPropsGap);

    grid = Grid();
    m_location = ReadOnlyField(page, "location");
    AddRow(grid, page, _("Location"), m_location);
    m_fileSize = ReadOnlyField(page, "filesize");
    AddRow(grid, page, _("File Size"), m_fileSize);
    m_created = ReadOnlyField(page, "created");
    AddRow(grid, page, _("Created"), m_created);
    m_modified = ReadOnlyField(page, "modified");
    AddRow(grid, page, _("Modified"), m_modified);
    column->Add(grid, 0, wxEXPAND | wxALL, kPropsGap);

    page->SetSizer(column);
    return page;
}

wxWindow* CKXProjPropsDlg::CreateAuthorPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* about = new wxStaticBoxSizer(wxVERTICAL, page);
    wxFlexGridSizer* grid = Grid();
    // The fields are children of the static box, not of the page, as wxWidgets expects for
    // controls laid out inside one.
    const auto text = [&](const char* name) {
        auto* field = new wxTextCtrl(about->GetStaticBox(), wxID_ANY);
        field->SetName(name);
        return field;
    };
    m_author = text("author");
    AddRow(grid, about->GetStaticBox(), _("Author"), m_author);
    m_copyright = text("copyright");
    AddRow(grid, about->GetStaticBox(), _("Copyright"), m_copyright);
    m_homepage = text("homepage");
    AddRow(grid, about->GetStaticBox(), _("Home Page"), m_homepage);
    about->Add(grid, 0, wxEXPAND | wxALL, kPropsGap);
    column->Add(about, 0, wxEXPAND | wxALL, kPropsGap);

    auto* security = new wxStaticBoxSizer(wxVERTICAL, page, _("Security"));
    grid = Grid();
    const auto masked = [&](const char* name) {
        // The fixed width of 180 holds because these fields are added without growing, unlike the
        // rows made by AddRow.
        auto* field = new wxTextCtrl(security->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition,
                                     wxSize(180, -1), wxTE_PASSWORD);
        field->SetName(name);
        return field;
    };
    m_password = masked("newpassword");
    grid->Add(new wxStaticText(security->GetStaticBox(), wxID_ANY, _("New Password")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_password, 0);
    m_confirm = masked("confirmpassword");
    grid->Add(new wxStaticText(security->GetStaticBox(), wxID_ANY, _("Confirm Password")), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_confirm, 0);
    security->Add(grid, 0, wxEXPAND | wxALL, kPropsGap);
    column->Add(security, 0, wxEXPAND | wxALL, kPropsGap);

    auto* format = new wxStaticBoxSizer(wxVERTICAL, page, _("File Format Version"));
    grid = Grid();
    m_version = ReadOnlyField(format->GetStaticBox(), "formatversion");
    AddRow(grid, format->GetStaticBox(), kxPRODUCT_NAME, m_version);
    format->Add(grid, 0, wxEXPAND | wxALL, kPropsGap);
    column->Add(format, 0, wxEXPAND | wxALL, kPropsGap);

    page->SetSizer(column);
    return page;
}

void CKXProjPropsDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // The base class still gets the event and does its own initialisation.
    event.Skip();
    // Without a document or project the fields stay empty and only the Apply button is set.
    if (CKXProject* project = m_document ? m_document->GetProject() : nullptr) {
        m_name->SetValue(project->GetName());
        m_description->SetValue(project->GetDescription());
        m_size->SetValue(wxString::Format(_("%d x %d pixels"), project->GetWidth(), project->GetHeight()));
        int count;
        {
            // The inner block holds the project's lock just for the slide count and frees it
            // before the control is updated.
            wxCriticalSectionLocker lock(project->GetLock());
            count = project->GetSlideCount();
        }
        m_slideCount->SetValue(wxString::Format("%d", count));
        m_duration->SetValue(kxFormatDuration(project->GetTotalDuration(false), false, false));
        m_location->SetValue(project->GetFilePath());
        m_fileSize->SetValue(project->GetFileSizeText());
        m_created->SetValue(FormatTime(project->GetCreated()));
        m_modified->SetValue(FormatTime(project->GetModifiedTime()));
        m_author->SetValue(project->GetAuthor());
        m_copyright->SetValue(project->GetCopyright());
        m_homepage->SetValue(project->GetHomepage());
        m_version->SetValue(kxGetPairedVersion(project->GetFormatVersion()));
        // Both fields start with the present password, so an untouched pair matches and yields no
        // password action. The local copy is wiped once both are filled.
        wxString password = project->GetPassword();
        m_password->SetValue(password);
        m_confirm->SetValue(password);
        kxWipeText(password);
        m_colour->SetColour(project->GetBgColour(), false);
    }
    // Filling raised text events; only the author's edits count.
    m_apply->Disable();
}

// Returns true when the project now agrees with the fields, also when there was nothing to change.
// False means that nothing was submitted or the command failed, and the callers then keep the
// dialog open and Apply enabled.
bool CKXProjPropsDlg::ApplyChanges()
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project)
        return false;
    wxString password = m_password->GetValue();
    wxString confirm = m_confirm->GetValue();
    // The comparison result is kept so that the confirmation can be wiped before either path goes
    // on.
    const bool same = password == confirm;
    kxWipeText(confirm);
    if (!same) {
        kxWipeText(password);
        wxMessageBox(_("Confirm password does not match"), wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
        return false;
    }

    // The differences are collected in a single command, so one undo step takes back the whole
    // set.
    auto command = std::make_unique<KXCommand>(m_document, true, _("Change project properties"), nullptr);
    wxString current = project->GetPassword();
    // Emptying both fields differs from a password that was set and so adds an action with an
    // empty value.
    if (password != current)
        command->AddAction(TextAction(kxPROJECT_CMD_PASSWORD, password));
    kxWipeText(current);
    kxWipeText(password);
    // Pairs each editable text with its action code and the project's present value. If only the
    // description was edited, the loop below adds a single action, with kxPROJECT_CMD_DESCRIPTION.
    const struct
    {
        int code;
        wxTextCtrl* field;
        wxString value;
    } texts[] = {
        {kxPROJECT_CMD_NAME, m_name, project->GetName()},
        {kxPROJECT_CMD_DESCRIPTION, m_description, project->GetDescription()},
        {kxPROJECT_CMD_AUTHOR, m_author, project->GetAuthor()},
        {kxPROJECT_CMD_COPYRIGHT, m_copyright, project->GetCopyright()},
        {kxPROJECT_CMD_HOMEPAGE, m_homepage, project->GetHomepage()},
    };
    for (const auto& text : texts)
        if (text.field->GetValue() != text.value)
            command->AddAction(TextAction(text.code, text.field->GetValue()));
    // The colour is handled apart from the table because its action carries a colour parameter
    // instead of a string.
    if (m_colour->GetColour() != project->GetBgColour()) {
        auto action = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_BG_COLOUR, false);
        action->AddColourParam(m_colour->GetColour());
        command->AddAction(std::move(action));
    }
    // Typing a letter and deleting it again enables Apply but leaves no difference; no empty
    // command is then submitted.
    if (command->GetActions().empty())
        return true;
    // A step that fails is rolled back with the others and the history drops the command.
    if (!m_document->SubmitCommand(std::move(command))) {
        // The fields keep what the user entered, so the change can be corrected or tried again.
        wxMessageBox(_("The project properties could not be changed."), kxPRODUCT_NAME, wxOK | wxCENTRE | wxICON_ERROR,
                     this);
        return false;
    }
    return true;
}

void CKXProjPropsDlg::OnApply(wxCommandEvent&)
{
    // After a failure the button stays enabled, because the edits are still not in the project.
    if (ApplyChanges())
        m_apply->Disable();
}

void CKXProjPropsDlg::OnOK(wxCommandEvent&)
{
    // A disabled Apply means no edits since the fill or the last Apply, so OK closes at once. With
    // edits, a mismatched password or a failed command keeps the dialog open.
    if (m_apply->IsEnabled() && !ApplyChanges())
        return;
    EndModal(wxID_OK);
}

void CKXProjPropsDlg::OnCancel(wxCommandEvent&)
{
    // Drops edits not yet applied; changes made earlier with Apply stay in the project.
    EndModal(wxID_CANCEL);
}

void CKXProjPropsDlg::OnTextUpdated(wxCommandEvent& event)
{
    // The file size field does not count as an edit. The other read-only fields do enable the
    // button while being filled, which the end of OnInitDialog reverses.
    if (m_apply && event.GetEventObject() != m_fileSize)
        m_apply->Enable();
}

void CKXProjPropsDlg::OnColourChanged(wxColourPickerEvent&)
{
    // A new colour counts as an edit even if it equals the project's; ApplyChanges makes the real
    // comparison.
    if (m_apply)
        m_apply->Enable();
}
