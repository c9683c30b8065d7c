// The "Auto Annotation Text" page: the caption templates that notes made from captured actions
// take their text from, listed as number, name and value, of which only the value is edited in
// place. The columns follow the list's width: the number keeps its width, name and value share
// the rest. GUI thread only.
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

    wxDataViewListCtrl* GetList() const { return m_list; }
    wxCheckBox* GetPrefixModifiers() const { return m_prefixModifiers; }

protected:
    void OnListSize(wxSizeEvent& event);
    void OnItemActivated(wxDataViewEvent& event);
    void OnValueChanged(wxDataViewEvent& event);
    void OnPrefixModifiers(wxCommandEvent& event);
    virtual void OnRestoreDefaults(wxCommandEvent& event) { event.Skip(); }

    wxDataViewListCtrl* m_list = nullptr;
    wxCheckBox* m_prefixModifiers = nullptr;
    wxButton* m_restoreDefaults = nullptr;
};
