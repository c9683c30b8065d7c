// The "Auto Annotation Text" page: the caption templates that notes made from captured actions
// take their text from, listed as number, name and value, of which only the value is edited in
// place. The columns follow the list's width: the number keeps its width, name and value share
// the rest. The rows are the working copy: the templates in use change only when the page is
// saved, and then as a whole. GUI thread only.
#pragma once

#include <wx/panel.h>

#include "dialogs/options/kxoptiondialog.h"

class wxButton;
class wxCheckBox;
class wxDataViewEvent;
class wxDataViewListCtrl;
class wxSizeEvent;

class CKXNoteFormatStringOptionPanel : public wxPanel, public CKXOptionPage
{
public:
    CKXNoteFormatStringOptionPanel(wxWindow* parent, wxWindowID id);
    ~CKXNoteFormatStringOptionPanel() override;

    void Load() override;
    void Save() override;

    wxDataViewListCtrl* GetList() const { return m_list; }
    wxCheckBox* GetPrefixModifiers() const { return m_prefixModifiers; }

protected:
    void OnListSize(wxSizeEvent& event);
    void OnItemActivated(wxDataViewEvent& event);
    void OnValueChanged(wxDataViewEvent& event);
    void OnPrefixModifiers(wxCommandEvent& event);
    void OnRestoreDefaults(wxCommandEvent& event);
    void AppendRow(int id, const wxString& name, const wxString& value);

    wxDataViewListCtrl* m_list = nullptr;
    wxCheckBox* m_prefixModifiers = nullptr;
    wxButton* m_restoreDefaults = nullptr;
};
