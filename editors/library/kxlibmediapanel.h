// The "Audio & Video" page of the library notebook and the body of the media picker: lists
// the audio and video resources of the library file or the project and imports, exports (by
// copy or conversion), deletes and inserts them. Project changes are single undoable
// commands; library changes are applied at once and announced as library notices. GUI
// thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/dnd.h>

#include "editors/library/kxlibrarypage.h"

class CKXLibMediaPanel;
class CKXMediaThumbnailCtrl;
class CKXResourcesTableMan;
class wxMouseEvent;
class CKXProgressDialog;

enum
{
    kxLIBMEDIA_IMPORT = 1000,
    kxLIBMEDIA_EXPORT = 1001,
    kxLIBMEDIA_DELETE = 1003,
    kxLIBMEDIA_PROPERTIES = 1005,
    kxLIBMEDIA_INSERT = 1006,
    kxLIBMEDIA_SHOW_AUDIO = 1007,
    kxLIBMEDIA_SHOW_VIDEO = 1008,
    kxLIBMEDIA_LIBRARY = 1009,
    kxLIBMEDIA_PROJECT = 1010,
    kxLIBMEDIA_SELECT_UNUSED = 1011,
};

class CKXLibMediaPanelFileDropTarget : public wxFileDropTarget
{
public:
    explicit CKXLibMediaPanelFileDropTarget(CKXLibMediaPanel* page) : m_page(page) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& paths) override;

private:
    CKXLibMediaPanel* m_page;
};

// What the export of one item offers: the extension it keeps, the file dialog's filter (its
// own format first when the lists lack it), and whether any target must be converted (a
// composed track, or an item without a format).
struct KXMediaExportChoice
{
    wxString extension;
    wxString filter;
    bool convert = false;
};
KXMediaExportChoice kxMediaExportChoice(CKXResourceItemInfo* item);

class CKXLibMediaPanel : public CKXLibraryPage
{
public:
    CKXLibMediaPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    CKXMediaThumbnailCtrl* GetMediaThumbnails() const { return m_media; }
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;

    // Files without an audio or video stream, or that cannot be opened, are counted and
    // named in one message; the others go in.
    void ImportMedia(const wxArrayString& paths);
    void ImportPaths(const wxArrayString& paths) override { ImportMedia(paths); }
    void DeleteMedia(const std::vector<CKXResourceItemInfo*>& media);
    void InsertMedia(const std::vector<CKXResourceItemInfo*>& media);

    // Exports one item to a file the user picks, copying it when the file keeps the item's
    // own extension, else converting it; false on failure (already told to the user). Also
    // the canvas's export of an audio or video object's medium.
    static bool ExportMediaToFile(CKXResourceItemInfo* item, KXCommandDocument* document, wxWindow* parent);
    // The save-file question of ExportMediaToFile (empty on Cancel); the file dialog unless
    // set (tests).
    using SavePathChooser = std::function<wxString(wxWindow* parent, const wxString& defaultName,
                                                   const wxString& extension, const wxString& filter)>;
    static void SetSavePathChooser(SavePathChooser chooser);


private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnContextMenu(wxMouseEvent& event);
    void ExportToFolder(const std::vector<CKXResourceItemInfo*>& media);
    void ShowProperties(CKXResourceItemInfo* item);

    CKXMediaThumbnailCtrl* m_media;
    // Set by changes that can alter which media the project uses; checked at the command's end.
    bool m_checkPending = false;
};

// Converts item (of table) into target, in the format of the target's extension, polling the
// converter every 200 ms; progress, when given, shows start + progress * share / 100. False
// when cancelled; else error holds the converter's error text, empty on success. A failed or
// cancelled conversion leaves no file at target.
bool kxExportConvertMedia(CKXResourceItemInfo* item, CKXResourcesTableMan* table, const wxString& target,
                          CKXProgressDialog* progress, int start, int share, wxString& error);
