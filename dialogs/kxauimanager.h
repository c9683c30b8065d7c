// The docking-pane manager of the program's framed windows: the toolkit's manager with a
// layout pass that keeps panes inside the visible area, and a perspective loader that leaves
// the panes' captions in the language of this run. GUI thread only.
#pragma once

#include <wx/aui/framemanager.h>

// The docking behaviour the program's framed windows share.
constexpr unsigned int kxAUI_FRAME_FLAGS = wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT |
                                           wxAUI_MGR_HINT_FADE | wxAUI_MGR_NO_VENETIAN_BLINDS_FADE;

class CKXAuiManager : public wxAuiManager
{
public:
    explicit CKXAuiManager(wxWindow* managedWindow = nullptr, unsigned int flags = wxAUI_MGR_DEFAULT);

    // Owners call this in place of Update after adding, showing, hiding or moving panes.
    void UpdateLayout();
    // A stored layout restores places, sizes and shown states, never the caption texts.
    // Always true.
    bool LoadPerspectiveKeepCaptions(const wxString& perspective, bool update);
};
