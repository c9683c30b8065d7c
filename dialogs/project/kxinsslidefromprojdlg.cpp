/*
 * Lets the user pick slides from a second project and copies them into the dialog's document.
 * OpenProject settles which project is the source: one that is already open is borrowed, otherwise
 * OpenOwnedProject loads the file and the dialog owns it. m_source and m_ownsSource change
 * together, and CloseProject uses the flag to decide whether the project is deleted. The labels
 * and selection buttons hold no state of their own but are recomputed from the thumbnails and
 * m_source in UI update events. OK has no handler here, so InsertSlides has to be called while the
 * dialog, and with it the source, still exists.
 */
#include "dialogs/project/kxinsslidefromprojdlg.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "canvas/slidelists/kxslidethumbnailctrl.h"
#include "common/kxproduct.h"
#include "core/kxtextutils.h"
#include "document/kestrixdoc.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectmanager.h"
#include "model/project/kxslide.h"
#include "widgets/kxbusyinfo.h"

namespace {

// Multiple selection, slide numbers, no dragging.
constexpr long kThumbnailStyle = 0x170 | wxHSCROLL | wxVSCROLL | wxBORDER_THEME;

// The wxWidgets filter form: the text before the bar is shown to the user, the pattern after it
// selects the files. Only the project name is translated.
wxString ProjectWildcard()
{
    return wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj");
}

void SetLabelIfChanged(wxUpdateUIEvent& event, wxStaticText* label, const wxString& text)
{
    // Update events keep coming while the dialog is idle, so the text is set only when it differs
    // from what the label shows.
    if (label && label->GetLabel() != text)
        event.SetText(text);
}

// Refresh only marks the window as dirty; Update paints it at once. Without it the repaint would
// wait for the event loop, which the opening of a project holds up. A null window is allowed, as
// the dialog may have no parent.
void RepaintNow(wxWindow* window)
{
    if (window) {
        window->Refresh();
        window->Update();
    }
}

} // namespace

// Builds the controls with no source yet: the list is empty and the size label blank until
// OpenProject succeeds.
CKXInsSlideFromProjDlg::CKXInsSlideFromProjDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id,
                                               const wxString& title, const wxPoint& pos, const wxSize& size,
                                               long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, _("Insert from project")), 0, wxALIGN_CENTER_VERTICAL);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    m_path = new wxTextCtrl(box->GetStaticBox(), wxID_ANY);
    m_path->SetName("projectpath");
    pathRow->Add(m_path, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new wxButton(box->GetStaticBox(), wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    browse->SetName("browse");
    pathRow->Add(browse, 0, wxLEFT, 5);
    grid->Add(pathRow, 1, wxEXPAND);
    grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, _("Project Size")), 0, wxALIGN_CENTER_VERTICAL);
    m_size = new wxStaticText(box->GetStaticBox(), wxID_ANY, wxString());
    m_size->SetName("projectsize");
    grid->Add(m_size, 1, wxEXPAND);
    box->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxALL, 5);

    m_thumbnails = new CKXSlideThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kThumbnailStyle);
    m_thumbnails->SetName("thumbnails");
    m_thumbnails->SetMinSize(wxSize(420, 220));
    m_thumbnails->LoadImages();
    top->Add(m_thumbnails, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    // The same format as in OnUpdateSelectedCount, so the first update finds nothing to change.
    m_count = new wxStaticText(this, wxID_ANY, wxString::Format(_("Selected Slides: %d of %d"), 0, 0));
    m_count->SetName("selectedcount");
    countRow->Add(m_count, 0, wxALIGN_CENTER_VERTICAL);
    countRow->AddStretchSpacer();
    auto* selectAll = new wxButton(this, wxID_ANY, _("Select All"));
    selectAll->SetName("selectall");
    auto* deselectAll = new wxButton(this, wxID_ANY, _("Deselect All"));
    deselectAll->SetName("deselectall");
    countRow->Add(selectAll, 0, wxLEFT, 5);
    countRow->Add(deselectAll, 0, wxLEFT, 5);
    top->Add(countRow, 0, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    ok->SetDefault();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    Layout();

    // The handlers are bound last, when the controls they read exist.
    browse->Bind(wxEVT_BUTTON, &CKXInsSlideFromProjDlg::OnBrowse, this);
    selectAll->Bind(wxEVT_BUTTON, &CKXInsSlideFromProjDlg::OnSelectAll, this);
    deselectAll->Bind(wxEVT_BUTTON, &CKXInsSlideFromProjDlg::OnDeselectAll, this);
    selectAll->Bind(wxEVT_UPDATE_UI, &CKXInsSlideFromProjDlg::OnUpdateSelectAll, this);
    deselectAll->Bind(wxEVT_UPDATE_UI, &CKXInsSlideFromProjDlg::OnUpdateDeselectAll, this);
    m_count->Bind(wxEVT_UPDATE_UI, &CKXInsSlideFromProjDlg::OnUpdateSelectedCount, this);
    m_size->Bind(wxEVT_UPDATE_UI, &CKXInsSlideFromProjDlg::OnUpdateProjectSize, this);
}

// Runs before the wxWidgets base destroys the child windows, so CloseProject can still use
// m_thumbnails.
CKXInsSlideFromProjDlg::~CKXInsSlideFromProjDlg()
{
    CloseProject();
}

void CKXInsSlideFromProjDlg::CloseProject()
{
    // The list lets go of the project first; otherwise it would still refer to slides of a project
    // deleted below.
    if (m_thumbnails)
        m_thumbnails->SetProject(nullptr);
    // A borrowed project belongs to another window and is neither closed nor deleted here.
    if (m_source && m_ownsSource) {
        m_source->Close(false);
        delete m_source;
    }
    // Clearing both makes a second call harmless, such as the destructor's after an explicit
    // CloseProject.
    m_source = nullptr;
    m_ownsSource = false;
}

// With the path already open there are three outcomes: the document's own project is refused, the
// present source is kept, and a different project is borrowed. A path that is not open is loaded
// as an owned project.
void CKXInsSlideFromProjDlg::OpenProject(const wxString& path)
{
    RepaintNow(GetParent());
    // The main frame supplies the status bar and the parent of the error messages; without one
    // nothing is opened.
    auto* main = dynamic_cast<wxFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!main)
        return;
    // Kept in a variable so that the push here and the pop at the end stay paired.
    const bool status = main->GetStatusBar() != nullptr;
    if (status)
        main->PushStatusText(wxString::Format(_("Opening %s..."), path), 0);
    {
        // The inner block ends the busy cursor and the notice before the status text is restored.
        wxBusyCursor busy;
        KXBusyInfo info(_("Opening project..."), this);
        // Stays true when the source was replaced or lost; false leaves the path, the thumbnails
        // and their selection as they are.
        bool show = true;
        KXProjectManager* projects = KXProjectManager::Get();
        if (projects->IsProjectOpen(path)) {
            CKXProject* found = projects->FindProject(path);
            if (found && m_document && found == m_document->GetProject()) {
                wxMessageBox(_("Selected file is current working project."), wxMessageBoxCaptionStr, wxOK | wxCENTRE,
                             nullptr);
                show = false;
            } else if (found == m_source) {
                show = false;
            } else {
                // An owned source has to be closed before m_source is overwritten, or nothing
                // would delete it.
                CloseProject();
                m_source = found;
                m_ownsSource = false;
            }
        } else {
            // The earlier source goes first, so a failure leaves none rather than a stale one.
            CloseProject();
            m_source = OpenOwnedProject(path, main);
            // Ownership is claimed only for a project that really opened, so the flag is never set
            // beside a null source.
            m_ownsSource = m_source != nullptr;
        }
        if (show) {
            m_thumbnails->Clear();
            if (m_source) {
                // Shows the path the project itself reports. ChangeValue sends no text event.
                m_path->ChangeValue(m_source->GetFilePath());
                m_thumbnails->SetProject(m_source);
            } else {
                m_path->ChangeValue(wxString());
                m_thumbnails->SetProject(nullptr);
            }
            RepaintNow(GetParent());
        }
    }
    if (status)
        main->PopStatusText(0);
}

CKXProject* CKXInsSlideFromProjDlg::OpenOwnedProject(const wxString& path, wxWindow* messageParent)
{
    // The unique_ptr deletes the project on each failing return; only success releases it to the
    // caller.
    auto project = std::make_unique<CKXProject>();
    project->SetThumbnailCacheSize(10);
    wxString password;
    // The first round tries an empty password, so an unprotected file opens without a prompt. For
    // a protected one, round one prompts without a complaint, a wrong entry brings the message and
    // a new prompt, and the right one returns the project.
    for (;;) {
        const int code = project->Open(path, password);
        if (code == 0) {
            kxWipeText(password);
            return project.release();
        }
        if (code == kxERR_WRONG_PASSWORD) {
            // An empty password means that nothing was typed yet, or that OK was pressed on an
            // empty field; neither is reported as incorrect.
            if (!password.empty())
                wxMessageBox(_("Incorrect password"), kxPRODUCT_NAME, wxOK | wxCENTRE, messageParent);
            wxPasswordEntryDialog ask(nullptr, _("Project is protected. Please enter password to open: "),
                                      wxGetPasswordFromUserPromptStr, wxString(), wxOK | wxCANCEL | wxCENTRE);
            const int answer = ask.ShowModal();
            if (answer == wxID_OK) {
                // The rejected password is wiped before its replacement is stored, and the entry
                // field is emptied once it has been read.
                kxWipeText(password);
                password = ask.GetValue();
                ask.SetValue(wxString());
            } else if (answer == wxID_CANCEL) {
                // Cancel gives up without an error message; the caller then shows no source.
                kxWipeText(password);
                return nullptr;
            }
            continue;
        }
        // Any other code ends the loop, since another password would not help.
        kxWipeText(password);
        wxMessageBox(code == kxERR_ACCESS_DENIED ? _("Could not open project. Access denied!")
                                                 : _("Error while opening specified project!"),
                     kxPRODUCT_NAME, wxOK | wxCENTRE, messageParent);
        return nullptr;
    }
}

void CKXInsSlideFromProjDlg::DoInsertSlides()
{
    if (!m_source || !m_document)
        return;
    // Clicks on 7, 2 and 5 are inserted as 2, 5, 7 after the sort.
    std::vector<int> picked = m_thumbnails->GetSelections();
    // The copies keep the source's order whatever the order of the clicks.
    std::sort(picked.begin(), picked.end());
    std::vector<CKXSlide*> copies;
    // An entry that is not a slide item, or has no slide, is passed over. Clones are handed on, so
    // the source keeps its own slides.
    for (int index : picked)
        if (auto* item = dynamic_cast<CKXSlideThumbnailItem*>(m_thumbnails->GetItem(index)); item && item->GetSlide())
            copies.push_back(item->GetSlide()->Clone(true));
    wxBusyCursor busy;
    KXBusyInfo info(_("Inserting slide..."), this);
    // The source goes along as a pointer and must stay open until this call returns.
    m_document->InsertSlides(copies, m_source, _("Insert slide"));
}

void CKXInsSlideFromProjDlg::OnBrowse(wxCommandEvent&)
{
    wxString path;
    {
        // The block destroys the file dialog before OpenProject starts its long work.
        wxFileDialog dialog(this, _("Select project"), wxString(), wxString(), ProjectWildcard(), wxFD_OPEN);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    if (!path.empty())
        OpenProject(path);
}

void CKXInsSlideFromProjDlg::OnSelectAll(wxCommandEvent&)
{
    m_thumbnails->SelectAll();
}

void CKXInsSlideFromProjDlg::OnDeselectAll(wxCommandEvent&)
{
    m_thumbnails->DeselectAll();
}

void CKXInsSlideFromProjDlg::OnUpdateSelectAll(wxUpdateUIEvent& event)
{
    // Disabled when everything is selected, 12 of 12 for instance, and also for an empty list,
    // where both sides are 0.
    event.Enable(size_t(m_thumbnails->GetCount()) != m_thumbnails->GetSelections().size());
}

void CKXInsSlideFromProjDlg::OnUpdateDeselectAll(wxUpdateUIEvent& event)
{
    event.Enable(!m_thumbnails->GetSelections().empty());
}

void CKXInsSlideFromProjDlg::OnUpdateSelectedCount(wxUpdateUIEvent& event)
{
    SetLabelIfChanged(event, m_count,
                      wxString::Format(_("Selected Slides: %d of %d"), int(m_thumbnails->GetSelections().size()),
                                       m_thumbnails->GetCount()));
}

void CKXInsSlideFromProjDlg::OnUpdateProjectSize(wxUpdateUIEvent& event)
{
    // Without a source the label becomes empty, which also clears the size of a project closed
    // before.
    SetLabelIfChanged(event, m_size,
                      m_source ? wxString::Format("%d x %d", m_source->GetWidth(), m_source->GetHeight()) : wxString());
}
