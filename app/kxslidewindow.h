// The slide pane of a project window: a notebook whose "Thumbnails" page is the document's
// slide list and whose "Titles" page lists one text row per slide. Both pages follow the
// document and write the user's slide selection back through commands that take no place in
// the undo history. When the keyboard focus enters the pane, a selection on the current
// slide (objects, cursor stops, zoom areas, captions) is cleared, so that keys act on slides.
// GUI thread only.
#pragma once

#include <memory>

#include <wx/aui/auibook.h>
#include <wx/listctrl.h>

#include "commands/kxdocobserver.h"
#include "widgets/kxdefaultattributes.h"

class CKXChildFrame;
class CKXDocSlideThumbnailCtrl;
class KXCommand;

// The "Titles" page: "<n>.<name>" for every slide.
class CKXSlideListView : public wxListView, public KXDocObserver
{
public:
    CKXSlideListView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize,
                     long style = wxLC_REPORT | wxLC_NO_HEADER | wxLC_HRULES);
    ~CKXSlideListView() override;

    // Rebuilds every row from the project's slides.
    void Fill();
    // The text of a slide's row.
    static wxString RowText(int index, const CKXSlide* slide);
    // Runs and drops the pending selection command, as the next idle time would.
    void RunPendingSelection();
    bool HasPendingSelection() const { return m_pendingSelection != nullptr; }

    // ---- KXDocObserver
    void SetDocument(KXCommandDocument* document) override { m_document = document; }
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;
    KXCommandDocument* GetDocument() const { return m_document; }

private:
    CKXProject* Project() const;
    void Process();
    void ShowContextMenu();

    void OnItemSelectionChanged(wxListEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnItemRightClick(wxListEvent& event);

    KXCommandDocument* m_document = nullptr;
    std::unique_ptr<KXCommand> m_pendingSelection;
    bool m_selectionChanged = false;
    bool m_rebuild = false;
    bool m_synchronising = false;
};

class CSlideWindow : public KXThemeCachedWindow<wxAuiNotebook>
{
public:
    static constexpr wxWindowID kThumbnailListId = 17093;
    static constexpr wxWindowID kTitleListId = 17094;

    CSlideWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    ~CSlideWindow() override;

    CKXDocSlideThumbnailCtrl* GetThumbnailList() const { return m_thumbnails; }
    CKXSlideListView* GetTitleList() const { return m_titles; }
    // Whether the focused window is one of the two lists.
    bool IsFocusInside() const;
    // Clears what is selected on the current slide through a command without undo entry.
    void ClearSlideSelection();

private:
    void OnPaneFocus(wxEvent& event);

    CKXDocSlideThumbnailCtrl* m_thumbnails = nullptr;
    CKXSlideListView* m_titles = nullptr;
    CKXChildFrame* m_projectWindow = nullptr;
};
