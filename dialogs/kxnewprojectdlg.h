// "New Project": where every new project begins. Offers some of four kinds (capture, import
// of a presentation, images, blank), names the project file, collects what the chosen kind
// needs and checks it on OK; it creates no project and no file itself. Messages go through
// the installed KXDocumentUI. GUI thread only.
//
// Controls carry names ("name", "location", "width", "height", "slidecount", "profiles",
// "presentation") so tests and accessibility tools can find them.
#pragma once

#include <wx/dialog.h>

class CKestrixDoc;
class CKXInsertImagesPanel;
class KXCaptureProfile;
class KXCaptureProfileListBox;
class wxPanel;
class wxSizer;
class wxSpinCtrl;
class wxTextCtrl;
class wxToolBar;

// Kind numbers; the kind set a caller passes holds bit (1 << (kind - 1)) for each.
enum : int
{
    kxNEWPROJECT_CAPTURE = 1,
    kxNEWPROJECT_POWERPOINT = 2,
    kxNEWPROJECT_IMAGES = 3,
    kxNEWPROJECT_BLANK = 4,
};

// The absolute project file a location names: relative locations are taken against folder;
// the extension becomes exactly "lwproj", or ".lwproj" is appended to another one. Empty
// when the location names a folder only.
wxString kxMendProjectPath(const wxString& location, const wxString& folder);

class CKXNewProjectDlg : public wxDialog
{
public:
    CKXNewProjectDlg(wxWindow* parent, int kinds, wxWindowID id, const wxString& title,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    int GetKind() const { return m_kind; }
    wxString GetProjectName() const;
    wxString GetProjectPath() const;
    // The capture profile OK chose, with the project name and path filled in; owned by the
    // profile list, not by the dialog. Null unless OK chose one.
    KXCaptureProfile* GetCaptureProfile() const { return m_chosenProfile; }
    wxString GetPresentationPath() const;
    wxSize GetProjectSize() const;
    int GetBlankSlideCount() const;
    // Imports the chosen images into doc as slides when the images kind was chosen.
    void InsertImages(CKestrixDoc* doc);

    void SelectKind(int kind);

private:
    wxPanel* BuildCapturePage(wxWindow* parent);
    wxPanel* BuildPowerPointPage(wxWindow* parent);
    wxPanel* BuildImagePage(wxWindow* parent);
    wxPanel* BuildBlankPage(wxWindow* parent);
    wxSizer* BuildSizeRow(wxWindow* parent, wxSpinCtrl*& width, wxSpinCtrl*& height);
    void BuildKindChooser(wxSizer* row);
    void LoadSettings();
    void SaveSettings();
    void SetLocation(const wxString& path);
    int Ask(const wxString& text, const wxString& caption, long style);

    void OnOK(wxCommandEvent& event);
    void OnBtnBrowse(wxCommandEvent& event);
    void OnNameChanged(wxCommandEvent& event);
    void OnLocationChanged(wxCommandEvent& event);
    void OnKindTool(wxCommandEvent& event);
    void OnBtnSelectPresentation(wxCommandEvent& event);
    void OnBtnPresetSizes(wxCommandEvent& event);
    void OnPresetSizeMenu(wxCommandEvent& event);

    const int m_kinds;
    int m_kind = 0;
    bool m_locationFollowsName = true;
    KXCaptureProfile* m_chosenProfile = nullptr;

    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_location = nullptr;
    wxToolBar* m_chooser = nullptr;
    wxSizer* m_pageArea = nullptr;
    wxPanel* m_pages[4] = {};
    KXCaptureProfileListBox* m_profiles = nullptr;
    wxTextCtrl* m_presentation = nullptr;
    wxSpinCtrl* m_imageWidth = nullptr;
    wxSpinCtrl* m_imageHeight = nullptr;
    wxSpinCtrl* m_blankWidth = nullptr;
    wxSpinCtrl* m_blankHeight = nullptr;
    wxSpinCtrl* m_slideCount = nullptr;
    CKXInsertImagesPanel* m_images = nullptr;
};
