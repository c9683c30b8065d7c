#include "editors/library/kxselectlibmediadialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "editors/library/kxlibmediapanel.h"
#include "editors/library/kxmediathumbnailctrl.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/resources/kxresourceitem.h"

CKXSelectLibMediaDialog::CKXSelectLibMediaDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_panel = new CKXLibMediaPanel(this, wxID_ANY, wxDefaultPosition, wxSize(332, 658), wxTAB_TRAVERSAL | wxBORDER_THEME);
    sizer->Add(m_panel, 1, wxEXPAND, 0);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    SetSizer(sizer);
    Layout();
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!m_panel->GetThumbnails()->GetSelections().empty()); },
         wxID_OK);
    // A double click picks the medium at once, as in the image picker.
    m_panel->GetThumbnails()->Bind(kxEVT_THUMBNAIL_LEFT_DCLICK, [this](wxThumbnailEvent& e) {
        if (IsModal() && !m_panel->GetThumbnails()->GetSelections().empty())
            EndModal(wxID_OK);
        else
            e.Skip();
    });
}

CKXSelectLibMediaDialog::~CKXSelectLibMediaDialog()
{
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
    media->SetSourceFilter(!request.document || request.sourceFilter == 1 ? 1 : 2, true);
    if (request.typeFilter == 2 || request.typeFilter == 16)
        media->SetTypeFilter(request.typeFilter, true);
    media->SelectResource(static_cast<CKXResourceItemInfo*>(request.current));
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return answer;
    answer.confirmed = true;
    answer.item = media->GetSelectedResource();
    return answer;
}
