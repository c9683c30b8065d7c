// Where a page's tab of a tabbed notebook is on the screen, for tests that click it.
#pragma once

#include <wx/aui/auibook.h>

namespace kxtest {

// The screen rectangle of the page's tab, once its tab strip is shown; empty before.
inline wxRect TabScreenRect(wxAuiNotebook* book, wxWindow* page)
{
    wxAuiTabCtrl* strip = nullptr;
    int index = -1;
    if (!book || !page || !book->FindTab(page, &strip, &index) || !strip || !strip->IsShownOnScreen())
        return {};
    const wxRect tab = strip->GetPage(size_t(index)).rect;
    return tab.IsEmpty() ? wxRect() : wxRect(strip->ClientToScreen(tab.GetPosition()), tab.GetSize());
}

} // namespace kxtest
