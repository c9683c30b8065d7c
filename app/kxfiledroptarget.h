// The main frame's drop target: every dropped file is queued to the window as an "open this
// file" command, the same message a second start of the program hands over.
#pragma once

#include <wx/dnd.h>

class wxWindow;

class KXFileDropTarget : public wxFileDropTarget
{
public:
    // window receives the commands; it is not owned and outlives the target (it owns it).
    explicit KXFileDropTarget(wxWindow* window) : m_window(window) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

private:
    wxWindow* m_window;
};
