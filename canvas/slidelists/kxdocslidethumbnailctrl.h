// The document's slide list, the "Thumbnails" page of the slide pane: every slide of the open
// project as a thumbnail. It follows the document as an observer, writes the user's slide
// selection back through a command it runs at once (no undo entry; every other view follows
// its hints) and turns a dropped thumbnail into the undoable "Move Slide".
//
// During a command it only collects what the hints touch; at the command's end it drops the
// changed slides' thumbnails once each, repaints badges, rebuilds or resynchronises the
// selection. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "commands/kxdocobserver.h"
#include "canvas/slidelists/kxslidethumbnailctrl.h"

class CKXResourcesTableMan;
class KXCommand;
class wxMenu;
class wxMenuBar;

// What the slide lists' context menus take from the application: command icons and the
// user's shortcut labels. Either may be empty.
struct KXSlideMenuHelper
{
    std::function<wxBitmap(int commandId, int state)> commandBitmap;
    std::function<void(wxMenuBar& bar)> applyShortcuts;
};

// "New Blank Slide", "Cut", "Copy", "Paste", "Delete", "Select All" and, with withDuration,
// the "Show Slide Duration" check item. The shortcuts are applied with the menu in a temporary
// menu bar under title. The caller owns the menu.
wxMenu* kxCreateSlideListMenu(const KXSlideMenuHelper& helper, const wxString& title, bool withDuration,
                              bool durationTicked);

class CKXDocSlideThumbnailCtrl : public CKXSlideThumbnailCtrl, public KXDocObserver
{
public:
    CKXDocSlideThumbnailCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long style = 0x370 | wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    ~CKXDocSlideThumbnailCtrl() override;

    void SetMenuHelper(const KXSlideMenuHelper& helper) { m_menuHelper = helper; }

    void DoSelection(int n, int flags) override;

    // ---- KXDocObserver
    void SetDocument(KXCommandDocument* document) override { m_document = document; }
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override;
    KXCommandDocument* GetDocument() const { return m_document; }

    void OnResourceThumbnailReady(wxCommandEvent& event);

protected:
    void OnContextMenu(wxMouseEvent& event);

private:
    void OnItemSelected(wxThumbnailEvent& event);
    void OnItemDeselected(wxThumbnailEvent& event);
    void OnItemMoved(wxThumbnailEvent& event);
    void AddSelectionAction(int index, bool selected);
    CKXProject* Project() const;
    void ReRender(CKXSlide* slide);
    void Repaint(CKXSlide* slide);
    template <class Match>
    void ReRenderEvery(Match match);
    // The end of a command: thumbnails dropped, items repainted, rebuilt or resynchronised.
    void Process();
    void StartListening();
    void StopListening();
    void InsertItem(int index, CKXSlide* slide);

    KXCommandDocument* m_document = nullptr;
    std::vector<CKXSlide*> m_reRender;
    std::vector<CKXSlide*> m_repaint;
    bool m_selectionChanged = false;
    bool m_rebuild = false;
    std::unique_ptr<KXCommand> m_pendingSelection;
    CKXResourcesTableMan* m_listenedTable = nullptr;
    CKXResourcesTableMan* m_libraryTable = nullptr;
    KXSlideMenuHelper m_menuHelper;
};
