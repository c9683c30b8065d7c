/*
 * Builds a two-tab dialog from toolkit controls and fills the credits tab from a file on disk. The
 * constructor lays out both tabs, puts the text returned by ReadCredits into the HTML window and
 * binds its link event; the destructor undoes that binding. A clicked credits link goes through
 * OnLinkClicked, which hands it to the default browser only if IsOpenableLink accepts its scheme.
 * The contact links on the first tab are separate controls that open their addresses themselves.
 * Fitting the window comes last, as it depends on everything laid out before it.
 */
#include "dialogs/kxaboutdialog.h"

#include <fstream>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "widgets/kxdialogfit.h"

namespace {

// A credits page this large is not ours: it is not shown at all.
constexpr std::streamsize kAboutCreditsLimit = 30000;

// Label and link share the row's width 1 to 2. The parent has to be the static box's own window,
// because controls inside a wxStaticBoxSizer belong to the box and not to the panel around it.
void AddContactRow(wxWindow* parent, wxSizer* box, const wxString& label, const wxString& address)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The address is both the visible text and the target.
    row->Add(new wxHyperlinkCtrl(parent, wxID_ANY, address, address), 2, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    box->Add(row, 0, wxEXPAND);
}

} // namespace

CKXAboutDialog::CKXAboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                               const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, position, size, style, name)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* book = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxNO_BORDER);
    book->SetMinSize(wxSize(500, 300));

    auto* info = new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* infoSizer = new wxBoxSizer(wxVERTICAL);
    infoSizer->Add(new wxStaticText(info, wxID_ANY,
                                    wxString::Format("%s\n", kxPRODUCT_NAME) +
                                        wxString::Format(_("Version %s (Released: %s)"), kxPRODUCT_VERSION,
                                                         kxPRODUCT_BUILD_DATE),
                                    wxDefaultPosition, wxDefaultSize, 0, "productversion"),
                   0, wxALL, 5);
    infoSizer->Add(new wxStaticText(info, wxID_ANY,
                                    wxString::Format(_("Copyright (C) 2014 The %s developers. All rights reserved."),
                                                     kxPRODUCT_NAME)),
                   0, wxALL, 5);
    infoSizer->AddStretchSpacer();
    auto* contact = new wxStaticBoxSizer(wxVERTICAL, info, _("Contact"));
    AddContactRow(contact->GetStaticBox(), contact, _("Product Homepage:"), kxPRODUCT_HOMEPAGE);
    AddContactRow(contact->GetStaticBox(), contact, _("Support:"), kxPRODUCT_SUPPORT_PAGE);
    infoSizer->Add(contact, 0, wxEXPAND | wxALL, 5);
    info->SetSizer(infoSizer);

    auto* creditsPanel = new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* creditsSizer = new wxBoxSizer(wxVERTICAL);
    m_credits = new wxHtmlWindow(creditsPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxHW_SCROLLBAR_AUTO | wxBORDER_NONE, "htmlWindow");
    creditsSizer->Add(m_credits, 1, wxEXPAND | wxALL, 5);
    creditsPanel->SetSizer(creditsSizer);

    book->AddPage(info, _("Product Info"), true);
    book->AddPage(creditsPanel, _("Credits"), false);
    top->Add(book, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(top);
    Layout();

    m_credits->SetPage(ReadCredits(KXConfig::Get()->GetAppDir()));
    m_credits->Bind(wxEVT_HTML_LINK_CLICKED, &CKXAboutDialog::OnLinkClicked, this);
    // Sized by its pages and buttons, not by the window size it is made with: that size counts
    // the window manager's frame, which left the pages' own area lower than they need.
    kxFitDialog(this);
}

CKXAboutDialog::~CKXAboutDialog()
{
    // The HTML window still exists here: child windows are destroyed by the base class destructor,
    // after this body.
    m_credits->Unbind(wxEVT_HTML_LINK_CLICKED, &CKXAboutDialog::OnLinkClicked, this);
}

wxString CKXAboutDialog::ReadCredits(const wxString& folder)
{
    wxString page;
    std::ifstream in(wxFileName(folder, "credits.html").GetFullPath().fn_str(), std::ios::binary);
    if (in) {
        // The read asks for exactly the limit, so the byte count alone tells an oversized file:
        // 29999 bytes pass, 30000 or more fill the buffer and are refused. A short read also sets
        // the stream's fail bit, which is the normal case here; bad() singles out a real read
        // error.
        std::string bytes(size_t(kAboutCreditsLimit), '\0');
        in.read(bytes.data(), kAboutCreditsLimit);
        const std::streamsize got = in.gcount();
        if (got < kAboutCreditsLimit && !in.bad()) {
            bytes.resize(size_t(got));
            // Invalid UTF-8 converts to an empty string and so ends in the same fallback text as a
            // missing file.
            page = wxString::FromUTF8(bytes.data(), bytes.size());
            page.Trim(true);
        }
    }
    return page.empty() ? _("<b>Credits file not found!</b>") : page;
}

bool CKXAboutDialog::IsOpenableLink(const wxString& address)
{
    const wxString scheme = address.BeforeFirst(':').Lower();
    if (scheme.size() == address.size())
        return false;
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

void CKXAboutDialog::OnLinkClicked(wxHtmlLinkEvent& event)
{
    // Not skipped: the page itself never follows a link.
    const wxString address = event.GetLinkInfo().GetHref();
    if (IsOpenableLink(address))
        wxLaunchDefaultBrowser(address);
}
