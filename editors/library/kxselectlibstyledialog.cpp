/*
 * Runs the base-style picker as a modal dialog and routes style requests from other windows to it.
 * A request is turned into a type mask, a source and a "None" choice; the grid is set up from
 * these, filled once and given the current style before the dialog is shown. The result comes back
 * as a flag for OK plus a style pointer, so that "None" and Cancel stay distinct. The installer
 * chains onto the handler already in place, which makes the order of installation matter.
 */
#include "editors/library/kxselectlibstyledialog.h"

#include <wx/intl.h>

#include "canvas/editing/kxstylepages.h"
#include "canvas/editing/kxtogglestyledialog.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxlibrarypanel.h"
#include "editors/library/kxlibstylepanel.h"
#include "editors/library/kxstylethumbnailctrl.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/styles/kxstyle.h"

CKXSelectLibStyleDialog::CKXSelectLibStyleDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    m_panel = new CKXLibStylePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_THEME);
    // A double click is the page's own: the style's editor, as on the Resources pane.
    kxLayOutPicker(*this, m_panel, false);
}

CKXSelectLibStyleDialog::~CKXSelectLibStyleDialog()
{
    // The panel is a child window that the base destructor deletes after this body, so it can
    // still be used here. Without the removal the document would keep a pointer to a dead
    // observer.
    if (m_panel->GetDocument())
        m_panel->GetDocument()->RemoveObserver(m_panel);
}

CKXStyleThumbnailCtrl* kxGetPickerThumbnailCtrl(CKXSelectLibStyleDialog* dialog)
{
    return dialog ? dialog->GetPanel()->GetStyleThumbnails() : nullptr;
}

bool kxPickLibraryStyle(wxWindow* parent, KXCommandDocument* document, const wxString& title, CKXBaseStyle* current,
                        int typeMask, bool noneItem, int sourceFilter, CKXBaseStyle*& chosen)
{
    CKXSelectLibStyleDialog dialog(parent, wxID_ANY, title);
    CKXStyleThumbnailCtrl* styles = kxGetPickerThumbnailCtrl(&dialog);
    // The "None" flag, source and type mask all have to be settled before the single Refill below.
    if (!noneItem)
        styles->SetWindowStyleFlag(styles->GetWindowStyleFlag() & ~kxTHUMB_NONE_ITEM);
    if (document)
        document->AddObserver(dialog.GetPanel());
    if (current || document) {
        // Only 1 and 2 name a source outright. With 0, a built-in current style opens the library,
        // while a project style or no current style opens the project.
        if (sourceFilter != kxLIB_SOURCE_LIBRARY && sourceFilter != kxLIB_SOURCE_PROJECT)
            sourceFilter = current && current->IsBuiltIn() ? kxLIB_SOURCE_LIBRARY : kxLIB_SOURCE_PROJECT;
        // This overrides even an explicit request for the project. With neither a document nor a
        // current style the whole block is skipped and the panel keeps the source it has.
        if (!document)
            sourceFilter = kxLIB_SOURCE_LIBRARY;
        dialog.GetPanel()->SetShownSource(sourceFilter, false);
    }
    styles->SetTypeFilter(typeMask, false);
    dialog.GetPanel()->Refill();
    // Must follow Refill, because the style is looked up among the grid's items. A null current
    // style selects "None" if the grid offers it.
    styles->SelectStyle(current);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Written on OK only; after Cancel the caller's variable keeps its old value.
    chosen = styles->GetSelectedStyle();
    return true;
}

KXPickerAnswer kxPickLibraryStyleForRequest(const KXPickerRequest& request)
{
    KXPickerAnswer answer;
    CKXBaseStyle* chosen = nullptr;
    // The first nonzero mask wins: typeFilter, then filter, then 0xFFFF, which admits types 0 to
    // 15 as far as the grid lists them. A typeFilter of 2 admits type 1 alone.
    const int mask = request.typeFilter ? request.typeFilter : request.filter ? request.filter : 0xFFFF;
    answer.confirmed = kxPickLibraryStyle(request.parent, request.document,
                                          request.title.empty() ? _("Select Base Style...") : request.title,
                                          static_cast<CKXBaseStyle*>(request.current), mask, !request.noEmptyItem,
                                          request.sourceFilter, chosen);
    // Null both after Cancel and for "None"; only the confirmed flag tells them apart.
    answer.item = chosen;
    return answer;
}

void kxInstallStylePickers()
{
    KXPropGridEntries& entries = KXPropGridEntries::Get();
    // Copied into the lambda, so requests of other value types still reach the earlier handler. A
    // handler assigned later without such chaining would cut this one off.
    auto others = entries.pickLibraryItem;
    entries.pickLibraryItem = [others](const KXPickerRequest& request) {
        if (request.valueType == "kx_vt_base_style")
            return kxPickLibraryStyleForRequest(request);
        return others ? others(request) : KXPickerAnswer();
    };
    // Check-box and radio-button styles are always some style: their pickers offer no "None".
    kxGetStylePageHooks().chooseBaseStyle = [](wxWindow* parent, KXCommandDocument* document, CKXBaseStyle* current,
                                               int sourceFilter, int typeFilter, CKXBaseStyle*& chosen) {
        // A filter of 0 becomes 1, which is type 0 alone. Filters 2 and 4 stand for exactly type 1
        // or type 2 and drop "None"; a mixed mask such as 6 keeps it.
        return kxPickLibraryStyle(parent, document, _("Select Base Style..."), current, typeFilter ? typeFilter : 1,
                                  typeFilter != 2 && typeFilter != 4, sourceFilter, chosen);
    };
    KXToggleStyleNotices& notices = kxGetToggleStyleNotices();
    notices.resourceAdded = [](CKXResourceItemInfo* item) { kxSendLibraryNotice(kxLIBRARY_RESOURCES_ADDED, {item}); };
    notices.styleAdded = [](CKXBaseStyle* style) { kxSendLibraryStyleNotice(kxLIBRARY_STYLES_ADDED, {style}); };
    notices.styleChanged = [](CKXBaseStyle* style) { kxSendLibraryStyleNotice(kxLIBRARY_STYLE_CHANGED, {style}); };
}
