/*
 * Corrects pane positions before the toolkit lays them out, and reloads stored layouts without
 * their caption texts. UpdateLayout edits the pane records in place, docked panes first and
 * floating ones after, and ends in Update, which puts the changes on screen.
 * LoadPerspectiveKeepCaptions loads without updating, so the captions are back before that same
 * pass runs.
 */
#include "dialogs/kxauimanager.h"

#include <algorithm>
#include <map>

#include <wx/gdicmn.h>

CKXAuiManager::CKXAuiManager(wxWindow* managedWindow, unsigned int flags) : wxAuiManager(managedWindow, flags) {}

void CKXAuiManager::UpdateLayout()
{
    wxRect area = wxGetClientDisplayRect();
    if (wxWindow* frame = GetManagedWindow(); frame && frame->IsShown())
        area = frame->GetRect();
    // The margin keeps a floating pane's corner 50 pixels inside the edge, so part of the pane
    // stays in reach.
    area.Deflate(50);

    wxAuiPaneInfoArray& panes = GetAllPanes();
    // Highest row over the docked panes of all sides, so ++lastRow gives a row none of them uses.
    int lastRow = 0;
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        if (!panes[i].IsFloating())
            lastRow = std::max(lastRow, panes[i].dock_row);
    }
    // A pane placed beyond what the screen shows (a layout stored on a larger display)
    // gets a row of its own rather than staying out of reach.
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = panes[i];
        if (pane.IsFloating() || pane.dock_direction == wxAUI_DOCK_CENTER)
            continue;
        const bool across = pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM;
        const int extent = across ? area.width : area.height;
        if (pane.dock_pos < 0 || pane.dock_pos > extent) {
            pane.dock_row = ++lastRow;
            pane.dock_pos = 0;
        }
    }
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = panes[i];
        if (!pane.IsFloating() || area.IsEmpty())
            continue;
        wxPoint& at = pane.floating_pos;
        at.y = std::max(at.y, area.GetTop());
        at.y = std::min(at.y, area.GetBottom());
        at.x = std::min(at.x, area.GetRight());
        at.x = std::max(at.x, area.GetLeft());
    }
    Update();
}

bool CKXAuiManager::LoadPerspectiveKeepCaptions(const wxString& perspective, bool update)
{
    std::map<wxString, wxString> captions;
    wxAuiPaneInfoArray& panes = GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        captions[panes[i].name] = panes[i].caption;
    LoadPerspective(perspective, false);
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        // Captions are matched by pane name; a name not known before the load keeps what was
        // loaded.
        if (const auto it = captions.find(panes[i].name); it != captions.end())
            panes[i].Caption(it->second);
    }
    if (update)
        UpdateLayout();
    return true;
}
