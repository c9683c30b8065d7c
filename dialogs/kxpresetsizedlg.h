// "Edit Preset Sizes": adds, rewrites and removes the named capture sizes the preset menus
// offer. Every change goes straight into the shared list, so OK and Cancel both keep it; the
// list stores itself when the program shuts down. GUI thread only.
//
// Controls carry names ("name", "width", "height", "add", "update", "remove", "presets") for
// tests and accessibility tools.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxSpinCtrl;
class wxTextCtrl;

class CKXPresetSizeDlg : public wxDialog
{
public:
    CKXPresetSizeDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                     const wxSize& size, long style);
    ~CKXPresetSizeDlg() override;

    // Rebuilds the rows from the list; row i shows preset i.
    void FillList();

private:
    void OnOK(wxCommandEvent& event);
    void OnAddPreset(wxCommandEvent& event);
    void OnUpdateUIAddPreset(wxUpdateUIEvent& event);
    void OnUpdatePreset(wxCommandEvent& event);
    void OnUpdateUIUpdatePreset(wxUpdateUIEvent& event);
    void OnRemovePresets(wxCommandEvent& event);
    void OnUpdateUIRemovePresets(wxUpdateUIEvent& event);
    void OnItemFocused(wxListEvent& event);

    wxTextCtrl* m_name = nullptr;
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_update = nullptr;
    wxButton* m_remove = nullptr;
    wxListCtrl* m_list = nullptr;
};
