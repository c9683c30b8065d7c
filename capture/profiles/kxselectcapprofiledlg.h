// The list of capture profiles (name in bold over the description) and the chooser dialog
// around it, in which the author picks a profile for a capture and creates, copies, edits,
// removes and reorders profiles. Every change acts on the profile list at once; the list is
// stored when a list box is destroyed. GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/htmllbox.h>
#include <wx/panel.h>

#include <wx/artprov.h>

class KXCaptureProfile;
class wxBitmapButton;

// The program's 16-pixel icon of that name, or the toolkit's stand-in when it is missing.
wxBitmap kxCaptureDialogIcon(const char* name, const wxArtID& standIn);

class KXCaptureProfileListBox : public wxHtmlListBox
{
public:
    // For creation by class name: no profiles until the caller sets the row count.
    KXCaptureProfileListBox() = default;
    // Loads the list again when it is empty; selects the first row.
    explicit KXCaptureProfileListBox(wxWindow* parent);
    // Stores the profile list.
    ~KXCaptureProfileListBox() override;

    // Null without a selection.
    KXCaptureProfile* GetSelectedProfile() const;
    // Keeps the selected row when it is still a row, else selects the last one.
    void DeleteProfile(int index);
    // After the caller changed the profile list.
    void Reload();

    wxColour GetSelectedTextBgColour(const wxColour& colour) const override;
    // The row's HTML: name and description escaped, so they show as typed.
    wxString OnGetItem(size_t n) const override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KXCaptureProfileListBox);
};

// The profile list with the five buttons beside it (up, new, edit, remove, down): the body of
// the chooser and of the new project dialog's capture page. The buttons act on the profile
// list at once, so Cancel of the dialog around it keeps their changes.
class KXCaptureProfilePanel : public wxPanel
{
public:
    explicit KXCaptureProfilePanel(wxWindow* parent);

    KXCaptureProfileListBox* GetListBox() const { return m_list; }
    // Null when no profile is selected.
    KXCaptureProfile* GetSelectedProfile() const;

    void MoveUp();
    void MoveDown();
    void EditSelected();
    void RemoveSelected();
    // copyFrom: -1 for none, else the index of the profile to copy; the editor then opens on
    // the new profile, which is inserted after the selection only when it is saved.
    void AddProfile(int copyFrom);

private:
    void OnAdd(wxCommandEvent& event);

    KXCaptureProfileListBox* m_list = nullptr;
    wxBitmapButton* m_up = nullptr;
    wxBitmapButton* m_add = nullptr;
    wxBitmapButton* m_edit = nullptr;
    wxBitmapButton* m_remove = nullptr;
    wxBitmapButton* m_down = nullptr;
};

class KXSelectCapProfileDlg : public wxDialog
{
public:
    KXSelectCapProfileDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                          long style = wxCAPTION | wxRESIZE_BORDER);
    // Stores the selected row under "capture.profile".
    ~KXSelectCapProfileDlg() override;

    // ShowModal gives 4 for OK and 16 for Cancel. Null when no profile is selected.
    KXCaptureProfile* GetSelectedProfile() const { return m_panel->GetSelectedProfile(); }
    KXCaptureProfileListBox* GetListBox() const { return m_panel->GetListBox(); }

    void MoveUp() { m_panel->MoveUp(); }
    void MoveDown() { m_panel->MoveDown(); }
    void EditSelected() { m_panel->EditSelected(); }
    void RemoveSelected() { m_panel->RemoveSelected(); }
    void AddProfile(int copyFrom) { m_panel->AddProfile(copyFrom); }

private:
    KXCaptureProfilePanel* m_panel = nullptr;
};
