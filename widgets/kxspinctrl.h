// Spin controls at least as wide as GTK lays one out: narrower, the toolkit gives its entry
// and buttons negative sizes and reports it on stderr.
#pragma once

#include <wx/spinctrl.h>

// minWidth: the width the layout asks for; the control never gets less than its best width.
// The minimum height stays as it was.
void kxSetSpinMinWidth(wxSpinCtrl* spin, int minWidth);
wxSpinCtrl* kxCreateSpinCtrl(wxWindow* parent, int min, int max, int initial, int minWidth,
                             const wxString& name = wxS("wxSpinCtrl"));
