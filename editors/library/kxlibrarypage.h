// The frame every library page shares (images, media, styles): the toolbar, the thumbnail
// list, the "Library"/"Project" source box, following the document and the library file, and
// the batched refill at each code-1 hint. A page derived from it adds its tools and fills its
// list. GUI thread only.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/panel.h>

#include "commands/kxdocobserver.h"

class CKXProject;
class CKXResourceItemInfo;
class CKXResourceThumbnailCtrl;
class wxAuiToolBar;
class wxDialog;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticLine;
class wxThumbnailCtrl;

// Source modes and shown sources.
enum
{
    kxLIB_SOURCE_LIBRARY = 1,
    kxLIB_SOURCE_PROJECT = 2,
    kxLIB_SOURCE_BOTH = 3,
};

class CKXLibraryPage : public wxPanel, public KXDocObserver
{
public:
    // resourceKind: the kind of resource the page lists (4 image, 2|16 media), 0 for styles.
    // The derived page builds its thumbnail control and toolbar tools, then calls BuildFrame.
    CKXLibraryPage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                   int resourceKind);
    ~CKXLibraryPage() override;

    // 1 or 2 fix the source and hide the source box; anything else shows it.
    void SetSourceMode(int mode);
    void SetDocument(KXCommandDocument* document) override;
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;

    KXCommandDocument* GetDocument() const { return m_document; }
    CKXProject* GetProject() const;
    wxAuiToolBar* GetToolBar() const { return m_toolbar; }
    wxThumbnailCtrl* GetThumbnails() const { return m_thumbnails; }

    // 1 library, 2 project: the resource grid's source, else the page's own.
    int GetShownSource() const;
    void SetShownSource(int source, bool refill);
    // Rebuilds the list from the tables (a page without a resource grid has nothing to list).
    virtual void Refill();
    // The project whose items the list shows when it shows the project.
    virtual void SetListProject(CKXProject* project);

    // Paths dropped on the page, imported at the next idle time.
    void SetPendingPaths(const wxArrayString& paths) { m_pendingPaths = paths; }
    virtual void ImportPaths(const wxArrayString&) {}

protected:
    // Lays out toolbar, list, line and source box (titled sourceTitle).
    void BuildFrame(wxAuiToolBar* toolbar, wxThumbnailCtrl* thumbnails, const wxString& sourceTitle,
                    int libraryId = wxID_ANY, int projectId = wxID_ANY);
    // Selects the listed items of these resources, each scrolled into view.
    void SelectResources(const std::vector<CKXResourceItemInfo*>& resources);
    // Repaints after a property change.
    virtual void RepaintList();
    // At the next code-1 hint: reload the list, or repaint it.
    void MarkReloadPending() { m_reloadPending = true; }
    void MarkRepaintPending() { m_repaintPending = true; }
    bool IsReloadPending() const { return m_reloadPending; }
    // Deletes the unused user items among resources (one command labelled label for the
    // project, flagged rows and a library notice for the library file), then says why the
    // preset and used ones stay.
    void DeleteResources(const std::vector<CKXResourceItemInfo*>& resources, const wxString& label);
    // What a deletion may take of items: neither presets (ids 1 to 1999) nor items in use,
    // which are flagged for ReportKept once the rest is gone.
    template <class T, class UseCount>
    static std::vector<T*> Deletable(const std::vector<T*>& items, UseCount useCount, bool& preset, bool& used)
    {
        std::vector<T*> deletable;
        for (T* item : items) {
            if (!item)
                continue;
            if (item->GetId() >= 1 && item->GetId() <= 1999)
                preset = true;
            else if (useCount(*item) > 0)
                used = true;
            else
                deletable.push_back(item);
        }
        return deletable;
    }
    // Says why the preset and used items stay.
    static void ReportKept(bool preset, bool used);
    // Items just stored in the library's or the project's table: the library is told, the
    // project takes them in one Undo step named label.
    void AddImportedResources(const std::vector<CKXResourceItemInfo*>& imported, bool library, const wxString& label);
    // The first resource of the page's kind among the hint's parameters, or null.
    CKXResourceItemInfo* FirstPageItem(const CKXUpdateViewInfo& hint) const;

    int m_shownSource = kxLIB_SOURCE_PROJECT;
    // The tool a double click on the list runs; none by default.
    int m_propertiesId = wxID_NONE;

private:
    void OnSourceRadio(wxCommandEvent& event);
    void OnUpdateSourceRadio(wxUpdateUIEvent& event);
    void OnIdle(wxIdleEvent& event);
    void AddTableListener(CKXProject* project, bool add);

    KXCommandDocument* m_document = nullptr;
    int m_resourceKind;
    wxAuiToolBar* m_toolbar = nullptr;
    wxThumbnailCtrl* m_thumbnails = nullptr;
    // The same list when it is a resource grid.
    CKXResourceThumbnailCtrl* m_resources = nullptr;
    wxRadioButton* m_library = nullptr;
    wxRadioButton* m_project = nullptr;
    wxStaticBoxSizer* m_sourceBox = nullptr;
    wxStaticLine* m_line = nullptr;
    bool m_reloadPending = false;
    bool m_repaintPending = false;
    std::vector<CKXResourceItemInfo*> m_selectAfterReload;
    wxArrayString m_pendingPaths;
};

// Lays out a picker: page above an OK/Cancel row, OK enabled while the page's list has a
// selection, and unless told otherwise a double click on the list answering OK.
void kxLayOutPicker(wxDialog& dialog, CKXLibraryPage* page, bool doubleClickAnswers = true);

// A page of the notebook whose contents are still to come: the frame with an empty list.
class CKXLibEmptyPage : public CKXLibraryPage
{
public:
    CKXLibEmptyPage(wxWindow* parent, const wxString& sourceTitle, int resourceKind, int shownSource);
};
