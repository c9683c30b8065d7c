// The "Images" page of the library notebook and the body of the image picker: lists the image
// resources of the library file or the project and imports, exports, edits, deletes and
// inserts them. Project changes are single undoable commands; library changes are applied at
// once and announced as library notices. GUI thread only.
#pragma once

#include <vector>

#include <wx/dnd.h>

#include "editors/library/kxlibrarypage.h"

class CKXImageThumbnailCtrl;
class CKXSlide;
class wxMouseEvent;
class CKXLibImagePanel;

enum
{
    kxLIBIMG_IMPORT = 1000,
    kxLIBIMG_EXPORT = 1001,
    kxLIBIMG_DELETE = 1002,
    kxLIBIMG_EDIT = 1003,
    kxLIBIMG_PROPERTIES = 1004,
    kxLIBIMG_INSERT_IMAGE = 1005,
    kxLIBIMG_INSERT_SLIDE = 1006,
    kxLIBIMG_SHOW_SLIDE_BG = 1007,
    kxLIBIMG_SHOW_OBJECT_BG = 1008,
    kxLIBIMG_SHOW_CURSORS = 1009,
    kxLIBIMG_LIBRARY = 1010,
    kxLIBIMG_PROJECT = 1011,
    kxLIBIMG_INSERT_SHAPE = 1012,
    kxLIBIMG_SELECT_UNUSED = 1013,
    kxLIBIMG_SHOW_DEPRECATED = 1014,
};

class CKXLibImagePanelFileDropTarget : public wxFileDropTarget
{
public:
    explicit CKXLibImagePanelFileDropTarget(CKXLibImagePanel* page) : m_page(page) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& paths) override;

private:
    CKXLibImagePanel* m_page;
};

// The background rectangle of an image of size on a slide of project size: its own size when
// it fits, else scaled to fit keeping its aspect ratio; centred.
wxRect kxFitSlideBackground(const wxSize& image, const wxSize& project);
// The path to export a resource to in folder: its name made one path component, its format
// when that is 1 to 10 letters and digits (else "png"); empty when the result would not lie
// directly in folder.
wxString kxImageExportPath(const wxString& folder, const wxString& name, const wxString& format);

class CKXLibImagePanel : public CKXLibraryPage
{
public:
    CKXLibImagePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    CKXImageThumbnailCtrl* GetImageThumbnails() const { return m_images; }
    // Files that are not images, cannot be read or are over the pixel cap are counted and
    // named in one message; the others go in.
    void ImportImages(const wxArrayString& paths);
    void ImportPaths(const wxArrayString& paths) override { ImportImages(paths); }

    void DeleteImages(const std::vector<CKXResourceItemInfo*>& images);
    void InsertAsImages(const std::vector<CKXResourceItemInfo*>& images);
    void InsertAsSlides(const std::vector<CKXResourceItemInfo*>& images);
    void InsertAsShapes(const std::vector<CKXResourceItemInfo*>& images);


private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnContextMenu(wxMouseEvent& event);
    void ExportImages(const std::vector<CKXResourceItemInfo*>& images);
    void EditImage(CKXResourceItemInfo* image);
    void ShowProperties(CKXResourceItemInfo* image);
    void ToggleFilter(int bits);
    // The current slide of an open project, or null.
    CKXSlide* InsertTargetSlide() const;

    CKXImageThumbnailCtrl* m_images;
};
