// The property grid of the template parameter editor: one row per editable parameter of the
// owning dialog's list, each edit written straight back into its parameter. The grid neither
// owns the list nor the dialog; the dialog hands a new list over with SetParams whenever it
// binds another template. GUI thread only.
#pragma once

#include <wx/propgrid/manager.h>

#include "export/html5/kxexporttemplate.h"

// What the grid tells its editor after each accepted edit, in this order.
class KXParamGridOwner
{
public:
    virtual ~KXParamGridOwner() = default;
    virtual void SelectMatchingPreset() = 0;
    virtual void UpdatePreview() = 0;
};

class CKXAjaxParamGridManager : public wxPropertyGridManager
{
public:
    CKXAjaxParamGridManager(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = wxPGMAN_DEFAULT_STYLE,
                            const wxString& name = wxASCII_STR(wxPropertyGridManagerNameStr));
    ~CKXAjaxParamGridManager() override;

    // Rebuilds the "Parameters" page; false for a null or empty list.
    bool SetParams(KXTemplateParamList* params);
    // Every row shows its parameter's value again (after a preset was applied).
    void RefreshValues();
    void SetOwner(KXParamGridOwner* owner) { m_owner = owner; }

    // The first parameter whose id equals name, ignoring case; null when none.
    KXExportTemplateParam* FindParam(const wxString& name) const;

    void OnPropertyChanged(wxPropertyGridEvent& event);

    // Removes every page and forgets the list, which the grid never owns.
    void Clear() override
    {
        wxPropertyGridManager::Clear();
        m_params = nullptr;
    }

protected:
    // Rows also for parameters the template marks as not editable.
    void ListEveryParam() { m_listAll = true; }
    // The description box's height once the grid first has a width.
    void SetFirstDescBoxHeight(int height) { m_firstDescBoxHeight = height; }
    // An empty parameter list repaints the emptied grid too.
    void RefreshWhenEmpty() { m_refreshWhenEmpty = true; }

private:
    wxPropertyGridPage* ParamsPage();
    bool Listed(const KXExportTemplateParam* param) const { return param && (m_listAll || param->IsEditable()); }

    KXTemplateParamList* m_params = nullptr;
    KXParamGridOwner* m_owner = nullptr;
    bool m_listAll = false;
    int m_firstDescBoxHeight = 60;
    bool m_refreshWhenEmpty = false;
};
