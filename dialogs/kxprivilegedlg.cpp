#include "dialogs/kxprivilegedlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

namespace {

constexpr const char kPrivilegeNoticeKey[] = "ui.showelevatemessage";

} // namespace

CKXPrivilegeDlg::CKXPrivilegeDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxString text = wxString::Format(
        _("Some features like screen capture of %s may not work as intended without Administrator privileges.\nIf "
          "this happens to you then please close %s, right click the %s icon and choose [Run as administrator]\nto "
          "elevate application."),
        kxPRODUCT_NAME, kxPRODUCT_NAME, kxPRODUCT_NAME);
    column->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL, 15);
    m_dontShowAgain = new wxCheckBox(this, wxID_ANY, _("Don't show this message again"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "dontshowagain");
    column->Add(m_dontShowAgain, 0, wxALL, 15);
    column->Add(new wxButton(this, wxID_OK, _("&OK")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizerAndFit(column);
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
}

CKXPrivilegeDlg::~CKXPrivilegeDlg() = default;

bool CKXPrivilegeDlg::GetDontShowAgain() const
{
    return m_dontShowAgain->GetValue();
}

bool kxIsPrivilegeNoticeDue(bool uacEnabled, bool elevated)
{
    if (!uacEnabled || elevated)
        return false;
    return KXConfig::Get()->GetConfigTable()->GetBool(kPrivilegeNoticeKey, false);
}

void kxShowPrivilegeNotice()
{
    CKXPrivilegeDlg notice(nullptr, wxID_ANY, _("Information"));
    notice.ShowModal();
    KXConfig::Get()->GetConfigTable()->SetBool(kPrivilegeNoticeKey, !notice.GetDontShowAgain());
}
