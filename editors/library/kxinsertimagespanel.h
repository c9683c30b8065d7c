// Image files collected to become new slides: a list the author orders, trims, flips and
// turns, with a preview, and the one undoable command that inserts them (each image as a slide
// background or, with "Use images as objects", as an image object on an empty slide). The
// list keeps paths and decodes a file only to preview, turn or insert it. Also the image page
// of the new-project dialog. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/panel.h>

class CKXImagePreview;
class KXCommandDocument;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;

class CKXInsertImagesPanel : public wxPanel
{
public:
    CKXInsertImagesPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXInsertImagesPanel() override;

    // Appends the files that decode as images within the pixel cap (checked from their
    // headers first); each other one is logged as "Could not read image %s". Selects row 0
    // when none is.
    void AddFiles(const wxArrayString& paths);
    // What the add button asks for files with; tests put their own in place of the dialog.
    using FileChooser = std::function<wxArrayString(wxWindow* parent)>;
    static void SetFileChooser(FileChooser chooser);
    // The chosen files in list order.
    wxArrayString GetPaths() const;
    size_t GetImageCount() const { return m_entries.size(); }
    // Inserts every image into document's project as new slides after the current one (at the
    // end without one), in one command "Insert Image"; nothing without a project or images.
    // False when an image could not be read or stored (what was built before goes in).
    bool InsertImages(KXCommandDocument* document);
    void RefreshList();
    wxListCtrl* GetList() const { return m_list; }
    wxCheckBox* GetAsObjectsCheck() const { return m_asObjects; }

    // The buttons' work, for the buttons and tests: flips and turns act on the current image.
    void MoveSelected(int step);
    void RemoveSelected();
    void TransformCurrent(int how);
    enum : int
    {
        kFlipHorizontal,
        kFlipVertical,
        kRotateRight,
        kRotateLeft,
    };

private:
    struct Entry
    {
        wxString path;
        wxString name;
        // Decoded as the file is added, then flipped and turned in place: what goes in.
        wxImage image;
    };
    int FirstSelected() const;
    void SelectRow(int row);
    void OnAddFiles(wxCommandEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnListSize(wxSizeEvent& event);
    // The file names take what the sizes, shown whole, leave of the list's width.
    void FitColumns();

    std::vector<Entry> m_entries;
    int m_current = -1;
    wxListCtrl* m_list = nullptr;
    CKXImagePreview* m_preview = nullptr;
    wxCheckBox* m_asObjects = nullptr;
};

class CKXInsImageSlideDialog : public wxDialog
{
public:
    CKXInsImageSlideDialog(KXCommandDocument* document, wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(540, 380),
                           long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool InsertImages();
    CKXInsertImagesPanel* GetPanel() const { return m_panel; }

private:
    KXCommandDocument* m_document;
    CKXInsertImagesPanel* m_panel;
};
