// The parameter grid of the Flash template editor: the HTML5 editor's typed grid, listing
// every parameter of the template (the Flash player reads them all).
#pragma once

#include "export/html5/dialogs/kxajaxparamgridmanager.h"

class CKXFlashParamGridManager : public CKXAjaxParamGridManager
{
public:
    CKXFlashParamGridManager(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long style = wxPGMAN_DEFAULT_STYLE,
                             const wxString& name = wxASCII_STR(wxPropertyGridManagerNameStr))
        : CKXAjaxParamGridManager(parent, id, pos, size, style, name)
    {
        ListEveryParam();
        SetFirstDescBoxHeight(40);
        RefreshWhenEmpty();
    }
};
