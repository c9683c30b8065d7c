// The "Hotkeys" tab of the options dialog: every command of the project window's menus and of
// the canvas and timeline, with the shortcut in force, edited in the key-binding kit's panel.
// Saving stores the profile under "ui.menu.hotkeys", makes it the running one and tells every
// window that uses it. Cancel leaves the running shortcuts alone. GUI thread only.
#pragma once

#include <wx/panel.h>

#include "dialogs/options/kxoptiondialog.h"

class wxButton;
class wxKeyConfigPanel;

class CKXHotkeyOptionPanel : public wxPanel, public CKXOptionPage
{
public:
    CKXHotkeyOptionPanel(wxWindow* parent, wxWindowID id);
    ~CKXHotkeyOptionPanel() override;

    // The key panel's own flag: every edit in it counts.
    bool IsModified() const override;
    void SetModified(bool modified) override;
    void Load() override;
    void Save() override;

private:
    void OnRestoreDefaults(wxCommandEvent& event);

    // Owned by the page as its child window.
    wxKeyConfigPanel* m_keyPanel = nullptr;
    wxButton* m_restore = nullptr;
};
