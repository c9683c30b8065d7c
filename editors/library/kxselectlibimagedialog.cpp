/*
 * Runs a modal dialog around the image panel and hands back the chosen resource.
 * kxPickLibraryImage prepares the grid's filters, fills it and reads the selection;
 * kxPickCursorImage only works out the source and subtype for it. kxInstallImagePickers stores
 * both as callbacks in the property grid entries and the scene graph's item hooks, so it must run
 * before those can open these pickers.
 */
#include "editors/library/kxselectlibimagedialog.h"

#include <wx/docview.h>
#include <wx/intl.h>

#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "editors/library/kximagethumbnailctrl.h"
#include "editors/library/kxlibimagepanel.h"
#include "editors/library/kxselectlibmediadialog.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxcursorpath.h"

CKXSelectLibImageDialog::CKXSelectLibImageDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    m_panel = new CKXLibImagePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_THEME);
    kxLayOutPicker(*this, m_panel);
}

CKXSelectLibImageDialog::~CKXSelectLibImageDialog()
{
    // The panel is a child window, destroyed by the base class after this body, so it is still
    // valid here and the document keeps no dangling observer.
    if (m_panel->GetDocument())
        m_panel->GetDocument()->RemoveObserver(m_panel);
}

CKXImageThumbnailCtrl* kxGetPickerThumbnailCtrl(CKXSelectLibImageDialog* dialog)
{
    return dialog ? dialog->GetPanel()->GetImageThumbnails() : nullptr;
}

bool kxPickLibraryImage(wxWindow* parent, KXCommandDocument* document, const wxString& title,
                        CKXResourceItemInfo* current, int subtypeMask, bool showDeprecated,
                        CKXResourceItemInfo*& chosen, int sourceFilter)
{
    CKXSelectLibImageDialog dialog(parent, wxID_ANY, title);
    if (document)
        document->AddObserver(dialog.GetPanel());
    CKXImageThumbnailCtrl* images = kxGetPickerThumbnailCtrl(&dialog);
    const bool fromLibrary = current && current->GetId() >= 1 && current->GetId() <= 9999;
    // A current item with an id from 1 to 111 turns the deprecated items on even if the caller did
    // not ask. The false here and below holds back refilling; SetSourceFilter then fills the grid
    // once, with the filters set.
    images->SetShowDeprecated(showDeprecated || (current && current->GetId() >= 1 && current->GetId() <= 111), false);
    if (subtypeMask)
        images->SetSubtypeFilter(subtypeMask, false);
    // Anything but 1 or 2 is resolved here: with a document, current id 500 gives 1, while id
    // 12000 or no current item gives 2.
    if (sourceFilter != 1 && sourceFilter != 2)
        sourceFilter = !document || fromLibrary ? 1 : 2;
    images->SetSourceFilter(sourceFilter, true);
    images->SelectResource(current);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Written on OK only; after a cancel the caller's value stands.
    chosen = images->GetSelectedResource();
    return true;
}

bool kxPickCursorImage(wxWindow* parent, KXCommandDocument* document, CKXResourceItemInfo* current,
                       CKXResourceItemInfo*& chosen)
{
    // The library's own cursors have the ids below 2000; any other picture, the library's user
    // items included, is looked for among the project's.
    const bool builtIn = current && current->GetId() >= 1 && current->GetId() <= 1999;
    // Passed on explicitly because the picker's own rule differs: for id 2500 with a document this
    // gives 2, where the default of kxPickLibraryImage would give 1.
    const int source = !document || builtIn ? 1 : 2;
    // The kind of cursor the stop shows; a stop with the default cursor is offered both kinds.
    const int subtype = current ? current->GetSubType() : CKXImageThumbnailCtrl::kCursor;
    return kxPickLibraryImage(parent, document, _("Select a cursor..."), current, subtype, false, chosen, source);
}

void kxInstallImagePickers()
{
    KXPropGridEntries::Get().pickLibraryItem = [](const KXPickerRequest& request) {
        if (request.valueType == "kx_vt_media_resource")
            return kxPickLibraryMedia(request);
        // For other value types this untouched answer goes back.
        KXPickerAnswer answer;
        if (request.valueType != "kx_vt_image_resource")
            return answer;
        CKXResourceItemInfo* chosen = nullptr;
        // A row without a picture offers every kind of picture, cursors too; one with a picture
        // offers the kind it holds.
        answer.confirmed = kxPickLibraryImage(request.parent, request.document,
                                              request.title.empty() ? _("Select an image...") : request.title,
                                              static_cast<CKXResourceItemInfo*>(request.current),
                                              request.subtypeFilter, request.showDeprecated, chosen);
        answer.item = chosen;
        return answer;
    };
    CKXSlideSceneGraph::GetItemHooks().chooseCursorImage = [](CKXCursor* stop) -> CKXResourceItemInfo* {
        wxDocManager* docs = wxDocManager::GetDocumentManager();
        // A current document of another class counts as none, which leads to the library's page.
        auto* document = docs ? dynamic_cast<KXCommandDocument*>(docs->GetCurrentDocument()) : nullptr;
        CKXResourceItemInfo* chosen = nullptr;
        if (!kxPickCursorImage(wxTheApp->GetTopWindow(), document, stop ? stop->GetImage() : nullptr, chosen))
            return nullptr;
        return chosen;
    };
}
