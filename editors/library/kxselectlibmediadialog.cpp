/*
 * Lets the user pick one audio or video resource in a modal dialog and returns it in a
 * KXPickerAnswer. kxPickLibraryMedia sets the filters on the panel's grid, selects the current
 * item and reads the new selection after OK.
 */
#include "editors/library/kxselectlibmediadialog.h"

#include <wx/intl.h>

#include "editors/library/kxlibmediapanel.h"
#include "editors/library/kxmediathumbnailctrl.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/resources/kxresourceitem.h"

CKXSelectLibMediaDialog::CKXSelectLibMediaDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    m_panel = new CKXLibMediaPanel(this, wxID_ANY, wxDefaultPosition, wxSize(332, 658), wxTAB_TRAVERSAL | wxBORDER_THEME);
    kxLayOutPicker(*this, m_panel);
}

CKXSelectLibMediaDialog::~CKXSelectLibMediaDialog()
{
    // Ends the observing that kxPickLibraryMedia began, while the child panel still exists.
    if (m_panel->GetDocument())
        m_panel->GetDocument()->RemoveObserver(m_panel);
}

CKXMediaThumbnailCtrl* kxGetPickerThumbnailCtrl(CKXSelectLibMediaDialog* dialog)
{
    return dialog ? dialog->GetPanel()->GetMediaThumbnails() : nullptr;
}

KXPickerAnswer kxPickLibraryMedia(const KXPickerRequest& request)
{
    KXPickerAnswer answer;
    CKXSelectLibMediaDialog dialog(request.parent, wxID_ANY, request.title.empty() ? _("Select a media...") : request.title);
    CKXMediaThumbnailCtrl* media = kxGetPickerThumbnailCtrl(&dialog);
    if (request.document)
        request.document->AddObserver(dialog.GetPanel());
    // Only source 1, or a request without a document, gives the library; 0 and other values give
    // the project.
    media->SetSourceFilter(!request.document || request.sourceFilter == 1 ? 1 : 2, true);
    // Another type value, such as 0 or 18, leaves the grid's own mask of both kinds.
    if (request.typeFilter == 2 || request.typeFilter == 16)
        media->SetTypeFilter(request.typeFilter, true);
    // Comes after the refills, as it searches the cells they make.
    media->SelectResource(static_cast<CKXResourceItemInfo*>(request.current));
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return answer;
    answer.confirmed = true;
    answer.item = media->GetSelectedResource();
    return answer;
}
