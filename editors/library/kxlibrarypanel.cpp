/*
 * Builds a notebook of image, media and style pages and a modal dialog that holds one. MakePages
 * does the real work, either straight from the constructor or at the first show event, and it runs
 * once per panel. It creates the pages, adapts their lists to browsing, fixes the source if asked,
 * hooks the pages to the document and then restores the page chosen last. The destructor writes
 * that choice back through the same configuration key. An owner whose document may die first has
 * to call DetachDocument before that happens.
 */
#include "editors/library/kxlibrarypanel.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "editors/library/kxlibimagepanel.h"
#include "editors/library/kxlibmediapanel.h"
#include "editors/library/kxlibstylepanel.h"
#include "editors/library/kxlibraryhooks.h"
#include "editors/library/kxlibrarypage.h"
#include "model/resources/kxresourceitem.h"
#include "widgets/thumbnailctrl.h"

namespace {

constexpr const char* kLibIndexKey = "ui.library.libindex";

// Null when there is no configuration object; MakePages then opens page 0 and the destructor
// stores nothing.
CKXConfigsTableMan* LibrarySettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

} // namespace

CKXLibraryPanel::CKXLibraryPanel(KXCommandDocument* document, int sourceMode, wxWindow* parent, wxWindowID id,
                                 const wxPoint& pos, const wxSize& size, long style, bool pagesWhenShown)
    : wxAuiNotebook(parent, id, pos, size, style), m_document(document), m_sourceMode(sourceMode)
{
    // The project window is itself a page of a notebook, which would take this page change for
    // a change of its own pages.
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [](wxAuiNotebookEvent& event) {
        // Notebook events are command events and would climb to the parent windows. Propagation is
        // stopped here, while Skip still lets further handlers of this notebook see the event.
        event.StopPropagation();
        event.Skip();
    });
    if (!pagesWhenShown) {
        MakePages();
        return;
    }
    // Hidden from the start, so that its first showing is a change the panel hears of.
    Hide();
    // Bound after Hide, so that the hiding itself does not reach the handler.
    Bind(wxEVT_SHOW, &CKXLibraryPanel::OnShowMakePages, this);
}

CKXLibraryPanel::~CKXLibraryPanel()
{
    // A panel never shown leaves the page chosen last where it was.
    if (CKXConfigsTableMan* settings = LibrarySettings(); settings && m_pagesMade)
        settings->SetLong(kLibIndexKey, GetSelection());
}

// The order of the steps matters: lists and source mode are set up before the pages start to
// observe the document, and the selection comes last because it is checked against the page count.
void CKXLibraryPanel::MakePages()
{
    m_pagesMade = true;
    CKXLibraryPage* pages[] = {
        new CKXLibImagePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
        new CKXLibMediaPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
        new CKXLibStylePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
    };
    const wxString captions[] = {_("Images"), _("Audio & Video"), _("Styles")};
    const char* icons[] = {"library_image", "library_media", "library_style"};
    for (size_t i = 0; i < 3; ++i) {
        wxThumbnailCtrl* thumbnails = pages[i]->GetThumbnails();
        // The media list keeps its "none" item under another style bit, so page 1 clears 0x400 and
        // the other two clear 0x200. A page that browses resources has no use for a "none" choice.
        const long none = i == 1 ? kxTHUMB_MEDIA_NONE_ITEM : kxTHUMB_NONE_ITEM;
        thumbnails->SetWindowStyleFlag((thumbnails->GetWindowStyleFlag() & ~none) | kxTHUMB_MULTIPLE_SELECT);
        AddPage(pages[i], captions[i], false, kxLibraryIcon(icons[i]));
    }
    // Mode 3 leaves the pages with their source box and their own starting source.
    if (m_sourceMode == 1 || m_sourceMode == 2)
        for (CKXLibraryPage* page : pages)
            page->SetSourceMode(m_sourceMode);
    Layout();
    if (m_document)
        for (CKXLibraryPage* page : pages)
            m_document->AddObserver(page);
    CKXConfigsTableMan* settings = LibrarySettings();
    const int index = settings ? settings->GetLong(kLibIndexKey, 0) : 0;
    // A stored index is taken if such a page exists: with three pages 0 to 2 pass, while -1 or 7
    // falls back to 0.
    SetSelection(index >= 0 && size_t(index) < GetPageCount() ? size_t(index) : 0);
}

void CKXLibraryPanel::OnShowMakePages(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    // Unbound before the pages are made, so that hiding and showing the panel again cannot build a
    // second set.
    Unbind(wxEVT_SHOW, &CKXLibraryPanel::OnShowMakePages, this);
    MakePages();
}

CKXLibraryPage* CKXLibraryPanel::GetLibraryPage(size_t index) const
{
    return index < GetPageCount() ? dynamic_cast<CKXLibraryPage*>(GetPage(index)) : nullptr;
}

void CKXLibraryPanel::DetachDocument()
{
    // Each page is taken off the document it holds itself, not off m_document; a page without one
    // is passed over.
    for (size_t i = 0; i < GetPageCount(); ++i)
        if (CKXLibraryPage* page = GetLibraryPage(i); page && page->GetDocument())
            page->GetDocument()->RemoveObserver(page);
}

CKXResourcesDialog::CKXResourcesDialog(KXCommandDocument* document, int sourceMode, wxWindow* parent, wxWindowID id,
                                       const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The pages are made at once here, since pagesWhenShown keeps its default of false.
    m_panel = new CKXLibraryPanel(document, sourceMode, this, wxID_ANY, wxDefaultPosition, wxSize(300, 400),
                                  wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                      wxAUI_NB_WINDOWLIST_BUTTON | wxTAB_TRAVERSAL | wxNO_BORDER);
    sizer->Add(m_panel, 1, wxEXPAND, 0);
    sizer->Add(new wxButton(this, wxID_CLOSE, _("Close")), 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
    // EndModal requires the dialog to have been opened with ShowModal.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);
}
