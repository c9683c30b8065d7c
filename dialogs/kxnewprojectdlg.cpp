/*
 * Gathers the name, file path and kind-specific input for a new project; the project itself is not
 * created here. The constructor builds one page per offered kind, selects the first and then loads
 * the stored settings. While the user edits, the path follows the name until the path itself is
 * edited. OnOK completes the path, checks it and the selected kind's input, saves the settings and
 * only then ends the dialog. The getters and InsertImages answer for the selected kind, and a
 * control is null when its page was not built, which much of the code uses as the test for an
 * offered kind.
 */
#include "dialogs/kxnewprojectdlg.h"

#include "dialogs/kxpresetsizedlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "capture/kxcapturepresetsizes.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/profiles/kxselectcapprofiledlg.h"
#include "capture/kxcaptureprojectdlg.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "editors/library/kxinsertimagespanel.h"
#include "model/project/kxprojectmanager.h"
#include "widgets/kxdialogfit.h"

namespace {

// OnNameChanged strips these characters from the project name.
constexpr const char kForbiddenNameChars[] = "\\/*?:<>|\"";
constexpr int kSizeMin = 50;
constexpr int kSizeMax = 10000;

CKXConfigsTableMan* NewProjectSettings()
{
    return KXConfig::Get()->GetConfigTable();
}

// The folder of the last accepted project, or the default one. LoadSettings starts from it and
// OnOK resolves relative locations against it. A result that is not empty ends in a separator.
wxString StoredProjectFolder()
{
    wxString folder = NewProjectSettings()->GetString("project.location", KXConfig::Get()->GetDefaultProjectFolder());
    if (!folder.empty() && !wxFileName::IsPathSeparator(folder.Last()))
        folder += wxFileName::GetPathSeparator();
    return folder;
}

wxBitmap KindIcon(const char* name)
{
    const wxString path = KXConfig::Get()->GetIconFile(wxString(name) + "_48.png");
    wxBitmap bitmap;
    if (wxFileExists(path))
        bitmap.LoadFile(path, wxBITMAP_TYPE_PNG);
    // A missing or unreadable icon is replaced by a 48x48 bitmap, so the toolbar gets a valid
    // bitmap of its tool size.
    return bitmap.IsOk() ? bitmap : wxBitmap(48, 48);
}

// Texts of one project kind, marked for translation here and translated where they are used,
// because a static table is filled before the program's language is chosen.
struct KindRow
{
    const char* label;
    // Base name of the icon file; KindIcon adds "_48.png".
    const char* icon;
    const char* tooltip;
    // Used as the window title only when a single kind is offered.
    const char* title;
};

// Indexed by kind number minus 1, so the rows have to stay in the order of the kinds 1 to 4.
const KindRow kKindRows[4] = {
    {wxTRANSLATE("Capture"), "new_capture",
     wxTRANSLATE("Select this option to create a project by recording the computer screen"),
     wxTRANSLATE("Capture New Project")},
    {wxTRANSLATE("Import PowerPoint"), "new_fromppt", wxTRANSLATE("Create a project from PowerPoint slides"),
     wxTRANSLATE("Import Slides From PowerPoint Presentation")},
    {wxTRANSLATE("Image Project"), "new_fromimages", wxTRANSLATE("Create a project from a series of images"),
     wxTRANSLATE("Create Image Project")},
    {wxTRANSLATE("Blank Project"), "new_blank", wxTRANSLATE("Create a blank project with specified size"),
     wxTRANSLATE("Create Blank Project")},
};

} // namespace

// Returns an absolute path ending in ".lwproj", or an empty string when the location has no file
// name, as with empty text or a path ending in a separator. With the folder /home/p, "demo"
// becomes "/home/p/demo.lwproj" and "demo.LWPROJ" becomes the same.
wxString kxMendProjectPath(const wxString& location, const wxString& folder)
{
    wxFileName path(location);
    if (!path.IsAbsolute())
        path.MakeAbsolute(folder);
    if (path.GetName().empty() && path.GetExt().empty())
        return wxString();
    wxString full = path.GetFullPath();
    // Another extension is kept as part of the name, so a dot in a name loses nothing: "v1.2"
    // parses as the extension "2" and becomes "v1.2.lwproj".
    if (path.GetExt().CmpNoCase("lwproj") != 0)
        return full + ".lwproj";
    path.SetExt("lwproj");
    return path.GetFullPath();
}

CKXNewProjectDlg::CKXNewProjectDlg(wxWindow* parent, int kinds, wxWindowID id, const wxString& title,
                                   const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
    , m_kinds(kinds & 15)
{
    SetMinSize(wxSize(600, 420));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Project"));
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    wxWindow* boxParent = box->GetStaticBox();
    grid->Add(new wxStaticText(boxParent, wxID_ANY, _("Name")), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(boxParent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "name");
    grid->Add(m_name, 1, wxEXPAND);
    grid->Add(new wxStaticText(boxParent, wxID_ANY, _("Save in")), 0, wxALIGN_CENTER_VERTICAL);
    auto* locationRow = new wxBoxSizer(wxHORIZONTAL);
    m_location = new wxTextCtrl(boxParent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "location");
    locationRow->Add(m_location, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new wxButton(boxParent, wxID_ANY, _("Browse"));
    locationRow->Add(browse, 0, wxLEFT, 5);
    grid->Add(locationRow, 1, wxEXPAND);
    box->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxALL, 5);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_pageArea = new wxBoxSizer(wxVERTICAL);
    wxSize pageMin;
    int offered = 0;
    // Bit i of the mask offers kind i + 1: a mask of 5 has bits 0 and 2 set and builds the pages
    // of kinds 1 and 3. Entries of m_pages for other kinds stay null.
    for (int i = 0; i < 4; ++i) {
        if (!(m_kinds & (1 << i)))
            continue;
        ++offered;
        switch (i + 1) {
        case kxNEWPROJECT_CAPTURE:
            m_pages[i] = BuildCapturePage(this);
            break;
        case kxNEWPROJECT_POWERPOINT:
            m_pages[i] = BuildPowerPointPage(this);
            break;
        case kxNEWPROJECT_IMAGES:
            m_pages[i] = BuildImagePage(this);
            break;
        default:
            m_pages[i] = BuildBlankPage(this);
            break;
        }
        // All pages share one sizer area; a hidden page takes no room in it, so the selected one
        // fills the area alone.
        m_pages[i]->Hide();
        m_pageArea->Add(m_pages[i], 1, wxEXPAND);
        const wxSize best = m_pages[i]->GetBestSize();
        // The area is made large enough for the largest page, so switching kinds does not call for
        // a bigger window. Best sizes of 400x310 and 520x120 give a minimum of 530x320.
        pageMin.x = std::max(pageMin.x, best.x + 10);
        pageMin.y = std::max(pageMin.y, best.y + 10);
    }
    m_pageArea->SetMinSize(pageMin);
    // Comes after the pages, since the chooser adds a tool for each page that exists, and before
    // the page area joins the row, so that the tools come first in it. A single kind needs no
    // chooser.
    if (offered > 1)
        BuildKindChooser(middle);
    middle->Add(m_pageArea, 1, wxEXPAND | wxALL, 5);
    top->Add(middle, 1, wxEXPAND);

    // The first offered kind starts selected. The chooser exists by now, so SelectKind can mark
    // its tool as well.
    for (int kind = 1; kind <= 4; ++kind) {
        if (m_pages[kind - 1]) {
            SelectKind(kind);
            if (offered == 1)
                SetTitle(wxGetTranslation(kKindRows[kind - 1].title));
            break;
        }
    }

    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    LoadSettings();
    // Sized and centred once its values are in: a size set on the whole window before the
    // window manager framed it left the dialog at the screen's corner.
    kxFitDialog(this);

    // Takes the place of wxDialog's own OK handling: the event is not skipped, so the dialog stays
    // open until OnOK calls EndModal.
    Bind(wxEVT_BUTTON, &CKXNewProjectDlg::OnOK, this, wxID_OK);
    browse->Bind(wxEVT_BUTTON, &CKXNewProjectDlg::OnBtnBrowse, this);
    m_name->Bind(wxEVT_TEXT, &CKXNewProjectDlg::OnNameChanged, this);
    m_location->Bind(wxEVT_TEXT, &CKXNewProjectDlg::OnLocationChanged, this);
    // The preset menu pops up on a button inside a page; its command events travel up the parent
    // windows to this dialog. Only the pages with size boxes have such a button.
    if (m_imageWidth || m_blankWidth)
        Bind(wxEVT_MENU, &CKXNewProjectDlg::OnPresetSizeMenu, this, 0, kxPRESET_CUSTOMIZE);
}

wxPanel* CKXNewProjectDlg::BuildCapturePage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, _("Capture Profiles"));
    box->SetMinSize(wxSize(400, 300));
    auto* profiles = new KXCaptureProfilePanel(box->GetStaticBox());
    // The list belongs to the panel's window. The pointer stays null when capture is not offered,
    // which LoadSettings, SaveSettings and OnOK test for.
    m_profiles = profiles->GetListBox();
    box->Add(profiles, 1, wxEXPAND | wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}

wxPanel* CKXNewProjectDlg::BuildPowerPointPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Import from presentation"));
    // Read-only, so the path can only come from the file dialog behind "Select".
    m_presentation = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_READONLY, wxDefaultValidator, "presentation");
    box->Add(m_presentation, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* select = new wxButton(box->GetStaticBox(), wxID_ANY, _("Select"));
    select->Bind(wxEVT_BUTTON, &CKXNewProjectDlg::OnBtnSelectPresentation, this);
    box->Add(select, 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 0, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}

// Creates the two boxes and hands them back through the reference parameters. The image and blank
// pages each have a pair of their own, so a size entered on one page does not show on the other.
wxSizer* CKXNewProjectDlg::BuildSizeRow(wxWindow* parent, wxSpinCtrl*& width, wxSpinCtrl*& height)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, _("Width")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    width = new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, kSizeMin,
                           kSizeMax, 640, "width");
    row->Add(width, 0, wxRIGHT, 10);
    row->Add(new wxStaticText(parent, wxID_ANY, _("Height")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    height = new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, kSizeMin,
                            kSizeMax, 480, "height");
    row->Add(height, 0);
    row->AddStretchSpacer();
    auto* presets = new wxButton(parent, wxID_ANY, _("Preset sizes"));
    presets->Bind(wxEVT_BUTTON, &CKXNewProjectDlg::OnBtnPresetSizes, this);
    row->Add(presets, 0, wxLEFT, 5);
    return row;
}

wxPanel* CKXNewProjectDlg::BuildImagePage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, wxString());
    box->Add(BuildSizeRow(box->GetStaticBox(), m_imageWidth, m_imageHeight), 0, wxEXPAND | wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 0, wxEXPAND);
    sizer->Add(new wxStaticLine(page), 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    m_images = new CKXInsertImagesPanel(page);
    sizer->Add(m_images, 1, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}

wxPanel* CKXNewProjectDlg::BuildBlankPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* sizeBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Size"));
    sizeBox->Add(BuildSizeRow(sizeBox->GetStaticBox(), m_blankWidth, m_blankHeight), 0, wxEXPAND | wxALL, 5);
    sizer->Add(sizeBox, 0, wxEXPAND);
    auto* slideBox = new wxStaticBoxSizer(wxHORIZONTAL, page, _("Slide"));
    slideBox->Add(new wxStaticText(slideBox->GetStaticBox(), wxID_ANY,
                                   _("Number of blank slides you would like to create")),
                  0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    slideBox->AddStretchSpacer();
    m_slideCount = new wxSpinCtrl(slideBox->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition,
                                  wxDefaultSize, wxSP_ARROW_KEYS, 0, 1000, 0, "slidecount");
    slideBox->Add(m_slideCount, 0, wxALL, 5);
    sizer->Add(slideBox, 0, wxEXPAND | wxTOP, 5);
    page->SetSizer(sizer);
    return page;
}

// Runs once the pages are built. The tool ids are the kind numbers themselves, which lets
// OnKindTool pass the event id straight to SelectKind.
void CKXNewProjectDlg::BuildKindChooser(wxSizer* row)
{
    m_chooser = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_VERTICAL | wxTB_FLAT | wxTB_TEXT | wxTB_NODIVIDER | wxBORDER_NONE, "kinds");
    m_chooser->SetToolBitmapSize(wxSize(48, 48));
    for (int kind = 1; kind <= 4; ++kind) {
        if (!m_pages[kind - 1])
            continue;
        const KindRow& row = kKindRows[kind - 1];
        m_chooser->AddRadioTool(kind, wxGetTranslation(row.label), KindIcon(row.icon), wxNullBitmap,
                                wxGetTranslation(row.tooltip));
    }
    m_chooser->Realize();
    m_chooser->Bind(wxEVT_TOOL, &CKXNewProjectDlg::OnKindTool, this);
    row->Add(m_chooser, 0, wxEXPAND | wxALL, 5);
}

// Swaps the visible page and records the kind that the getters and OnOK go by. The current kind, a
// number outside 1 to 4 and a kind without a page are ignored.
void CKXNewProjectDlg::SelectKind(int kind)
{
    if (kind == m_kind || kind < 1 || kind > 4 || !m_pages[kind - 1])
        return;
    Freeze();
    // Needed when the kind is selected from code; after a click the tool is already down, and
    // toggling it again to true changes nothing.
    if (m_chooser)
        m_chooser->ToggleTool(kind, true);
    if (m_kind > 0)
        m_pages[m_kind - 1]->Hide();
    m_kind = kind;
    m_pages[kind - 1]->Show();
    Thaw();
    // The page just shown was left out of earlier layouts while hidden, so it gets its size and
    // place here.
    Layout();
}

void CKXNewProjectDlg::OnKindTool(wxCommandEvent& event)
{
    SelectKind(event.GetId());
}

// Sets the starting values. Name and path are set with ChangeValue, which sends no text event, so
// this does not count as the user editing the location.
void CKXNewProjectDlg::LoadSettings()
{
    m_locationFollowsName = true;
    m_name->ChangeValue(_("Untitled"));
    m_name->SelectAll();
    m_name->SetFocus();
    wxFileName path(StoredProjectFolder(), "Untitled", "lwproj");
    SetLocation(path.GetFullPath());

    CKXConfigsTableMan* settings = NewProjectSettings();
    if (m_profiles) {
        int position = settings->GetInt("capture.profile", 0);
        // The profile is stored as a list position, and the list may have become shorter since:
        // with 3 profiles a stored 3 falls back to 0. An empty list gets no selection at all.
        if (position < 0 || position >= int(m_profiles->GetItemCount()))
            position = 0;
        if (m_profiles->GetItemCount() > 0)
            m_profiles->SetSelection(position);
    } else if (m_pages[kxNEWPROJECT_IMAGES - 1] || m_pages[kxNEWPROJECT_BLANK - 1]) {
        const wxSize size = settings->GetSize("project.size", wxSize(640, 480));
        for (wxSpinCtrl* width : {m_imageWidth, m_blankWidth})
            if (width)
                width->SetValue(size.x);
        for (wxSpinCtrl* height : {m_imageHeight, m_blankHeight})
            if (height)
                height->SetValue(size.y);
        if (m_slideCount)
            m_slideCount->SetValue(settings->GetInt("blankpj.slidecount", 0));
    }
}

// Called by OnOK once the path is complete, so the folder stored is an absolute one. Only the
// selected kind's own values are written; image and blank projects share one size setting.
void CKXNewProjectDlg::SaveSettings()
{
    CKXConfigsTableMan* settings = NewProjectSettings();
    settings->SetString("project.location", wxFileName(GetProjectPath()).GetPathWithSep());
    if (m_kind == kxNEWPROJECT_CAPTURE && m_profiles)
        settings->SetLong("capture.profile", m_profiles->GetSelection());
    if (m_kind == kxNEWPROJECT_IMAGES || m_kind == kxNEWPROJECT_BLANK)
        settings->SetSize("project.size", GetProjectSize());
    if (m_kind == kxNEWPROJECT_BLANK)
        settings->SetLong("blankpj.slidecount", GetBlankSlideCount());
}

// Sets the path without a text event. SetValue would run OnLocationChanged and stop the path from
// following the name.
void CKXNewProjectDlg::SetLocation(const wxString& path)
{
    m_location->ChangeValue(path);
    m_location->SetToolTip(path);
    m_location->SetInsertionPointEnd();
}

int CKXNewProjectDlg::Ask(const wxString& text, const wxString& caption, long style)
{
    return kxGetDocumentUI().Message(text, caption, style, nullptr);
}

void CKXNewProjectDlg::OnNameChanged(wxCommandEvent&)
{
    // Typed or pasted: a separator in the name would move the project into another folder.
    wxString name = m_name->GetValue();
    bool changed = false;
    // Replace stands before the ||, so every character of the list is removed even after an
    // earlier one was found.
    for (const char forbidden : wxString(kForbiddenNameChars))
        changed = name.Replace(wxString(forbidden), wxString()) > 0 || changed;
    if (changed) {
        const long caret = m_name->GetInsertionPoint();
        m_name->ChangeValue(name);
        // The name is now shorter than the old caret position may allow: pasting "a/b:c" leaves
        // the caret at 5, but "abc" ends at 3.
        m_name->SetInsertionPoint(std::min<long>(caret, long(name.length())));
    }
    if (!m_locationFollowsName)
        return;
    // Only the file name part is exchanged; the folder in the location box stays.
    wxFileName path(m_location->GetValue());
    path.SetName(name);
    path.SetExt("lwproj");
    SetLocation(path.GetFullPath());
}

// Reached by typing in the box and by SetValue in OnBtnBrowse, but not by SetLocation. From then
// on a change of the name leaves the path alone.
void CKXNewProjectDlg::OnLocationChanged(wxCommandEvent&)
{
    m_locationFollowsName = false;
    m_location->SetToolTip(m_location->GetValue());
}

void CKXNewProjectDlg::OnBtnBrowse(wxCommandEvent&)
{
    const wxFileName current(m_location->GetValue());
    wxFileDialog dialog(this, _("Save in"), current.GetPath(wxPATH_GET_VOLUME), current.GetFullName(),
                        wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj"), wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // An extensionless choice gets the project extension here. Whether the file may be overwritten
    // is asked later, by OnOK.
    const wxString mended = kxMendProjectPath(dialog.GetPath(), current.GetPath());
    if (mended.empty())
        return;
    // SetValue on purpose: its text event marks the location as chosen by the user, so later name
    // edits do not replace it.
    m_location->SetValue(mended);
    m_location->SetInsertionPointEnd();
}

void CKXNewProjectDlg::OnBtnSelectPresentation(wxCommandEvent&)
{
    const wxFileName current(m_presentation->GetValue());
    wxFileDialog dialog(this, _("Select a presentation"), current.GetPath(), current.GetName(),
                        _("PowerPoint Presentation (*.pptx)|*.pptx"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        m_presentation->SetValue(dialog.GetPath());
}

// Each failed check shows a message and returns with the dialog still open. The path checks apply
// to every kind and come first; settings are saved only after all checks have passed.
void CKXNewProjectDlg::OnOK(wxCommandEvent&)
{
    const wxString path = kxMendProjectPath(m_location->GetValue(), StoredProjectFolder());
    if (path.empty() || !wxFileName(path).IsOk()) {
        Ask(_("Please specify project filename."), _("New Project"), wxOK);
        m_location->SetInsertionPointEnd();
        m_location->SetFocus();
        return;
    }
    // The completed path goes back into the box, because GetProjectPath and SaveSettings read it
    // from there.
    SetLocation(path);
    // The open project would go on writing into the file replaced under it.
    if (KXProjectManager::Get()->IsProjectOpen(path)) {
        Ask(_("The project is open in a window. Please choose another file name."), _("New Project"), wxOK);
        m_location->SetFocus();
        return;
    }
    // The file is not touched here; a yes only lets the dialog go on.
    if (wxFileName::FileExists(path) &&
        Ask(_("The file with the same name is existing. Do you want to overwrite?"), _("New Project"), wxYES_NO) !=
            wxYES) {
        m_location->SetFocus();
        return;
    }
    // Cleared first, so that a profile remains set only when a capture project is accepted.
    m_chosenProfile = nullptr;
    if (m_kind == kxNEWPROJECT_CAPTURE) {
        if (!m_profiles || m_profiles->GetSelection() == wxNOT_FOUND) {
            Ask(_("Please select a capture profile!"), wxString(), wxOK);
            return;
        }
        KXCaptureProfile* profile = m_profiles->GetSelectedProfile();
        if (!profile) {
            Ask(_("Please select a capture profile!"), wxString(), wxOK);
            return;
        }
        // Name and path are written into the profile object itself, so they are seen through every
        // pointer to it.
        profile->projectName = GetProjectName();
        profile->projectPath = path;
        m_chosenProfile = profile;
    }
    if (m_kind == kxNEWPROJECT_POWERPOINT && GetPresentationPath().empty()) {
        Ask(_("Presentation input file is not specified."), _("New Project"), wxOK);
        return;
    }
    SaveSettings();
    EndModal(wxID_OK);
}

// The name as typed, which can differ from the file name in the path once the location has been
// edited by hand.
wxString CKXNewProjectDlg::GetProjectName() const
{
    return m_name->GetValue();
}

wxString CKXNewProjectDlg::GetProjectPath() const
{
    return m_location->GetValue();
}

// Empty for every other kind, even if a presentation was selected before the user switched.
wxString CKXNewProjectDlg::GetPresentationPath() const
{
    return m_kind == kxNEWPROJECT_POWERPOINT && m_presentation ? m_presentation->GetValue() : wxString();
}

// Reads the boxes of the selected kind, whose page is sure to exist because SelectKind refuses a
// kind without one. Kinds without size boxes get the stored size, or 640x480.
wxSize CKXNewProjectDlg::GetProjectSize() const
{
    if (m_kind == kxNEWPROJECT_IMAGES)
        return wxSize(m_imageWidth->GetValue(), m_imageHeight->GetValue());
    if (m_kind == kxNEWPROJECT_BLANK)
        return wxSize(m_blankWidth->GetValue(), m_blankHeight->GetValue());
    return NewProjectSettings()->GetSize("project.size", wxSize(640, 480));
}

int CKXNewProjectDlg::GetBlankSlideCount() const
{
    return m_kind == kxNEWPROJECT_BLANK ? m_slideCount->GetValue() : 0;
}

// Does nothing unless an image project is selected.
void CKXNewProjectDlg::InsertImages(CKestrixDoc* doc)
{
    if (m_kind == kxNEWPROJECT_IMAGES && m_images)
        m_images->InsertImages(doc);
}

void CKXNewProjectDlg::OnBtnPresetSizes(wxCommandEvent& event)
{
    if (m_kind != kxNEWPROJECT_IMAGES && m_kind != kxNEWPROJECT_BLANK)
        return;
    auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!button)
        return;
    // PopupMenu returns only after the menu is closed, so the local pointer keeps the menu alive
    // long enough. The position puts it right under the button.
    const std::unique_ptr<wxMenu> menu = KXCapturePresetSizes::Get()->GetMenu(true, wxSize());
    button->PopupMenu(menu.get(), 1, button->GetSize().y);
}

// Puts the chosen preset into the size boxes of the visible page. The height of -1 set at the
// start means that no size was found, as for a preset that no longer exists, and leaves the boxes
// as they are.
void CKXNewProjectDlg::OnPresetSizeMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    wxSize size(-1, -1);
    // Ids up to this limit are positions in the preset list.
    if (id <= kxPRESET_LAST_INDEX) {
        if (const KXCapturePresetSize* preset = KXCapturePresetSizes::Get()->GetAt(id))
            size = wxSize(preset->width, preset->height);
    } else if (id == kxPRESET_FULL_SCREEN) {
        size = wxGetDisplaySize();
    } else if (id == kxPRESET_CUSTOMIZE) {
        // Editing the presets chooses no size, so this branch returns without touching the boxes.
        CKXPresetSizeDlg editor(nullptr, wxID_ANY, _("Edit Preset Sizes"), wxDefaultPosition, wxSize(370, 344),
                                wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
        editor.ShowModal();
        return;
    }
    if (size.y == -1)
        return;
    // OnBtnPresetSizes opens the menu only for image and blank projects, so whatever is not blank
    // here is the image page.
    wxSpinCtrl* width = m_kind == kxNEWPROJECT_BLANK ? m_blankWidth : m_imageWidth;
    wxSpinCtrl* height = m_kind == kxNEWPROJECT_BLANK ? m_blankHeight : m_imageHeight;
    width->SetValue(size.x);
    height->SetValue(size.y);
}
