/*
 * Lets the user choose a capture profile and add, copy, edit, move or remove profiles. The list
 * box keeps no copy: row n is entry n of the shared KXCaptureProfiles, so a change there must be
 * followed by a reload of the rows. The panel's buttons change that collection at once, and Cancel
 * in the dialog does not take such changes back. The collection is saved when the list box goes,
 * and the selected row is read from the configuration when the panel is built and written when the
 * dialog is destroyed.
 */
#include "capture/profiles/kxselectcapprofiledlg.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "capture/kxcaptureprofiles.h"
#include "capture/profiles/kxcaptureprofileeditor.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "widgets/kxdialogfit.h"

// Creation by class name goes through the default constructor, the case the destructor checks for.
wxIMPLEMENT_DYNAMIC_CLASS(KXCaptureProfileListBox, wxHtmlListBox);

namespace {

constexpr int kChooserBorder = 5;

// The dialog around the panel: the questions and the editor belong to it, not to the panel.
wxWindow* ChooserDialog(wxWindow* panel)
{
    return wxGetTopLevelParent(panel);
}

// Blocks until the editor closes. The result is 4 after Save and 16 after Cancel, so callers
// compare with 4, not with wxID_OK.
int ChooserEditProfile(wxWindow* panel, KXCaptureProfile* profile)
{
    KXCaptureProfileEditor editor(profile, ChooserDialog(panel));
    return editor.ShowModal();
}

} // namespace

// The name up, for example, becomes up_16.png. A missing or unreadable file gives the stock
// picture instead, and wxLogNull keeps the failed load from showing a message until the function
// returns.
wxBitmap kxCaptureDialogIcon(const char* name, const wxArtID& standIn)
{
    const wxString path = KXConfig::Get()->GetIconFile(wxString(name) + "_16.png");
    wxLogNull quiet;
    wxBitmap icon;
    if (wxFileExists(path))
        icon.LoadFile(path, wxBITMAP_TYPE_PNG);
    return icon.IsOk() ? icon : wxArtProvider::GetBitmap(standIn, wxART_BUTTON, wxSize(16, 16));
}

KXCaptureProfileListBox::KXCaptureProfileListBox(wxWindow* parent)
    : wxHtmlListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "profiles")
{
    SetMargins(5, 5);
    KXCaptureProfiles* profiles = KXCaptureProfiles::Get();
    // Loaded only while the collection is empty, so a list already in memory, with its changes, is
    // not read over.
    if (profiles->GetCount() == 0)
        profiles->Load();
    // Without rows there is nothing to select, and SetSelection(0) would be out of range.
    if (profiles->GetCount() == 0)
        return;
    SetItemCount(static_cast<size_t>(profiles->GetCount()));
    SetSelection(0);
}

KXCaptureProfileListBox::~KXCaptureProfileListBox()
{
    // The default-constructed box never touched the profiles.
    if (GetParent())
        KXCaptureProfiles::Get()->Save();
}

// Called by wxHtmlListBox when it needs a row. GetNameHtml goes in as markup, while the
// description is plain text and must be escaped, or a < in it would be read as a tag.
wxString KXCaptureProfileListBox::OnGetItem(size_t n) const
{
    const KXCaptureProfile* profile = KXCaptureProfiles::Get()->GetAt(static_cast<int>(n));
    if (!profile)
        return wxString();
    return "<font face='Tahoma, Verdana'>" + profile->GetNameHtml() + "<br/>"
           + kxEscapeHTML(profile->description, kxESCAPE_HTML_TEXT) + "</font>";
}

wxColour KXCaptureProfileListBox::GetSelectedTextBgColour(const wxColour&) const
{
    return *wxBLUE;
}

// Null when no row is selected. The profile stays the property of the collection, so callers must
// not delete it.
KXCaptureProfile* KXCaptureProfileListBox::GetSelectedProfile() const
{
    const int row = GetSelection();
    return row == wxNOT_FOUND ? nullptr : KXCaptureProfiles::Get()->GetAt(row);
}

// RefreshAll is needed even when the count is unchanged, as after a move: it drops the HTML kept
// for the rows.
void KXCaptureProfileListBox::Reload()
{
    SetItemCount(static_cast<size_t>(KXCaptureProfiles::Get()->GetCount()));
    RefreshAll();
}

void KXCaptureProfileListBox::DeleteProfile(int index)
{
    // Read before Reload, which may pull the selection back when the list gets shorter.
    const int selected = GetSelection();
    KXCaptureProfiles::Get()->RemoveAt(index);
    Reload();
    const int count = static_cast<int>(GetItemCount());
    // The same row number stays selected, so the next profile moves under it. With three rows and
    // the last one (2) removed, 2 is no longer below the count of 2 and row 1 is taken. An emptied
    // list gives -1, which is wxNOT_FOUND.
    SetSelection(selected >= 0 && selected < count ? selected : count - 1);
}

KXCaptureProfilePanel::KXCaptureProfilePanel(wxWindow* parent) : wxPanel(parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_list = new KXCaptureProfileListBox(this);
    row->Add(m_list, 1, wxEXPAND | wxALL, kChooserBorder);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Makes a button and appends it to the column, so the order of the calls below is the order
    // from top to bottom.
    const auto button = [&](const char* icon, const wxArtID& standIn, const wxString& tip, const char* name) {
        auto* b = new wxBitmapButton(this, wxID_ANY, kxCaptureDialogIcon(icon, standIn), wxDefaultPosition,
                                     wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, name);
        b->SetToolTip(tip);
        column->Add(b, 0, wxALL, kChooserBorder);
        return b;
    };
    m_up = button("up", wxART_GO_UP, _("Move up"), "moveup");
    m_add = button("edit_add", wxART_NEW, _("Create new capture profile"), "add");
    m_edit = button("pencil", wxART_EDIT, _("Edit capture profile"), "edit");
    m_remove = button("edit_remove", wxART_DELETE, _("Remove capture profile"), "remove");
    m_down = button("down", wxART_GO_DOWN, _("Move down"), "movedown");
    row->Add(column, 0, wxEXPAND);
    SetSizer(row);

    const int stored = KXConfig::Get()->GetConfigTable()->GetInt("capture.profile", 0);
    // The stored number may be older than the list. With three rows a stored 5 or -1 is ignored
    // and the list keeps its own first selection.
    if (stored >= 0 && static_cast<size_t>(stored) < m_list->GetItemCount())
        m_list->SetSelection(stored);

    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditSelected(); });
    m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveUp(); });
    // Covers the missing selection too, since wxNOT_FOUND is -1.
    m_up->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_list->GetSelection() > 0); });
    m_add->Bind(wxEVT_BUTTON, &KXCaptureProfilePanel::OnAdd, this);
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditSelected(); });
    m_edit->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_list->GetSelection() != wxNOT_FOUND); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
    m_remove->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_list->GetSelection() != wxNOT_FOUND); });
    m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveDown(); });
    m_down->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const int r = m_list->GetSelection();
        e.Enable(r != wxNOT_FOUND && r + 1 < static_cast<int>(m_list->GetItemCount()));
    });
}

KXCaptureProfile* KXCaptureProfilePanel::GetSelectedProfile() const
{
    return m_list->GetSelectedProfile();
}

KXSelectCapProfileDlg::KXSelectCapProfileDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title.empty() ? _("Select Capture Profile") : title, pos, size, style)
{
    auto* root = new wxBoxSizer(wxVERTICAL);
    m_panel = new KXCaptureProfilePanel(this);
    m_panel->SetMinSize(wxSize(400, 300));
    root->Add(m_panel, 1, wxEXPAND);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    auto* cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    buttons->Realize();
    root->Add(buttons, 0, wxEXPAND | wxALL, kChooserBorder);
    SetSizer(root);
    kxFitDialog(this);
    // The keyboard starts in the profile list: left to the toolkit no control of the dialog
    // had it, and Escape and the arrow keys reached nothing.
    m_panel->SetFocus();
    // No Skip, so wxDialog does not also end the dialog with wxID_OK. ShowModal gives 4 for OK and
    // 16 for Cancel, the same pair as the editor.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(4); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(16); });
}

// The body runs before wxWidgets destroys the child windows, so the list can still be asked. The
// row is stored after Cancel as well, and -1 if none is selected.
KXSelectCapProfileDlg::~KXSelectCapProfileDlg()
{
    KXConfig::Get()->GetConfigTable()->SetLong("capture.profile", GetListBox()->GetSelection());
}

void KXCaptureProfilePanel::MoveUp()
{
    const int r = m_list->GetSelection();
    // Stops at the first row and when nothing is selected, independently of the button's state.
    if (r <= 0)
        return;
    KXCaptureProfiles::Get()->Move(r, r - 1);
    // The selection follows the moved profile. Both rows exist already, so it can be set before
    // Reload.
    m_list->SetSelection(r - 1);
    m_list->Reload();
    m_list->Update();
}

void KXCaptureProfilePanel::MoveDown()
{
    // With three rows, row 2 gives 2 + 1 >= 3 and stays where it is.
    const int r = m_list->GetSelection();
    if (r == wxNOT_FOUND || r + 1 >= static_cast<int>(m_list->GetItemCount()))
        return;
    KXCaptureProfiles::Get()->Move(r, r + 1);
    m_list->SetSelection(r + 1);
    m_list->Reload();
    m_list->Update();
}

void KXCaptureProfilePanel::EditSelected()
{
    KXCaptureProfile* profile = m_list->GetSelectedProfile();
    // An edit changes the text of a row but not their number, so a refresh without a new count is
    // enough.
    if (profile && ChooserEditProfile(this, profile) == 4)
        m_list->RefreshAll();
}

void KXCaptureProfilePanel::RemoveSelected()
{
    const int r = m_list->GetSelection();
    if (r != wxNOT_FOUND)
        m_list->DeleteProfile(r);
}

void KXCaptureProfilePanel::OnAdd(wxCommandEvent&)
{
    KXCaptureProfiles* profiles = KXCaptureProfiles::Get();
    wxArrayString choices;
    choices.Add(_("None"));
    for (int i = 0; i < profiles->GetCount(); ++i)
        choices.Add(profiles->GetAt(i)->name);
    wxSingleChoiceDialog choose(ChooserDialog(this), _("Copy settings from"), _("Create New Capture Profile"), choices);
    choose.SetSelection(0);
    // Entry 0 is None, so the profiles start at entry 1 and the index is one too high: None gives
    // -1, the first profile 0. A cancelled question counts as None.
    AddProfile(choose.ShowModal() == wxID_OK ? choose.GetSelection() - 1 : -1);
}

// The new profile stays outside the collection while it is edited; if the editor is not saved, the
// unique_ptr frees it and the list is untouched. A negative index starts from a default profile.
void KXCaptureProfilePanel::AddProfile(int copyFrom)
{
    auto profile = std::make_unique<KXCaptureProfile>();
    if (copyFrom >= 0) {
        const KXCaptureProfile* source = KXCaptureProfiles::Get()->GetAt(copyFrom);
        if (!source)
            return;
        *profile = *source;
        profile->name = source->name + _("(Copy)");
    }
    if (ChooserEditProfile(this, profile.get()) != 4)
        return;
    const int selected = m_list->GetSelection();
    KXCaptureProfiles::Get()->InsertAfter(std::move(profile), selected);
    // Before SetSelection, because the new row must exist first: with three rows and row 2
    // selected, row 3 is valid only once the count is 4.
    m_list->Reload();
    m_list->SetSelection(selected + 1);
}
