/*
 * Holds the single user interface object the document talks to, and the base's answers when none
 * is installed.
 */
#include "document/kxdocumentui.h"

#include <wx/defs.h>
#include <wx/intl.h>

namespace {

std::unique_ptr<KXDocumentUI>& Installed()
{
    static std::unique_ptr<KXDocumentUI> ui;
    return ui;
}

} // namespace

KXDocumentUI::KXDocumentUI() = default;
KXDocumentUI::~KXDocumentUI() = default;

int KXDocumentUI::Message(const wxString& /*text*/, const wxString& /*caption*/, long style, wxWindow* /*parent*/)
{
    // Tested from cancel downwards: wxYES_NO with wxCANCEL gives wxCANCEL, wxYES_NO alone gives
    // wxNO.
    if (style & wxCANCEL)
        return wxCANCEL;
    return (style & wxNO) ? wxNO : wxOK;
}

KXDocumentUI& kxGetDocumentUI()
{
    // The reference holds only until kxSetDocumentUI replaces the object.
    auto& ui = Installed();
    if (!ui)
        ui = std::make_unique<KXDocumentUI>();
    return *ui;
}

void kxSetDocumentUI(std::unique_ptr<KXDocumentUI> ui)
{
    Installed() = std::move(ui);
}

wxString kxProjectFileWildcard()
{
    return wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj");
}
