/*
 * Shows a template's parameters as rows of a property grid and keeps the two in step. SetParams
 * builds a row for each listed parameter, with the parameter's id as the property name, and that
 * name is how both directions find their counterpart later. RefreshValues copies parameters into
 * rows; OnPropertyChanged copies an edited row into its parameter and then informs the owner, if
 * there is one. The parameter list is borrowed through a plain pointer, so it must stay alive
 * while the grid uses it.
 */
#include "export/html5/dialogs/kxajaxparamgridmanager.h"

#include <vector>

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>


namespace {

// The page is added and later looked up by this text, so both uses must get the same string from
// here.
wxString ParamGridPageTitle()
{
    return _("Parameters");
}

// A usable index of the parameter's list, or -1: "value", else the default's.
int ParamGridListIndex(const KXExportTemplateParam& param, int count)
{
    // With three entries, a value of 5 and a default of 1 give 1; a value of 5 and a default of 7
    // give -1. An empty list gives -1 whatever the parameter holds.
    int index = param.GetIndexValue();
    if (index < 0 || index >= count)
        index = param.GetDefaultIndex();
    return index >= 0 && index < count ? index : -1;
}

// Entries carry their index: the readers and the presets take "value" of a list as an index,
// so number lists store the index as text lists do.
wxPGProperty* ParamGridListProperty(const KXExportTemplateParam& param, const wxString& label, const wxString& id)
{
    wxPGChoices choices;
    switch (param.GetDataType()) {
    case kxTPL_INTEGER: {
        std::vector<int> values;
        param.GetValueListInts(values);
        // For the values 10, 20 and 40 the entries carry 0, 1 and 2, so picking "40" later stores
        // 2.
        for (size_t i = 0; i < values.size(); ++i)
            choices.Add(wxString::Format("%d", values[i]), int(i));
        break;
    }
    case kxTPL_FLOAT: {
        std::vector<double> values;
        param.GetValueListFloats(values);
        // FromCDouble writes a point as the decimal separator in every locale, here with six
        // decimals: 0.5 is shown as "0.500000".
        for (size_t i = 0; i < values.size(); ++i)
            choices.Add(wxString::FromCDouble(values[i], 6), int(i));
        break;
    }
    default: {
        wxArrayString texts;
        param.GetValueListTexts(texts);
        for (size_t i = 0; i < texts.size(); ++i)
            choices.Add(texts[i], int(i));
        break;
    }
    }
    auto* property = new wxEnumProperty(label, id, choices);
    const int index = ParamGridListIndex(param, int(choices.GetCount()));
    // With -1 the selection stays as the property's constructor left it.
    if (index >= 0)
        property->SetChoiceSelection(index);
    return property;
}

} // namespace

CKXAjaxParamGridManager::CKXAjaxParamGridManager(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size, long style, const wxString& name)
    : wxPropertyGridManager(parent, id, pos, size, style & ~wxPG_DESCRIPTION, name)
{
    // wxPG_VFB_STAY_IN_PROPERTY is not among the flags, so a rejected value does not trap the user
    // in the cell; the change is dropped after the beep, the mark and the status bar message.
    GetGrid()->SetValidationFailureBehavior(
        static_cast<wxPGVFBFlags>(wxPG_VFB_BEEP | wxPG_VFB_MARK_CELL | wxPG_VFB_SHOW_MESSAGE_ON_STATUSBAR));
    SetExtraStyle(wxPG_EX_MODE_BUTTONS | wxPG_EX_NATIVE_DOUBLE_BUFFERING);
    // The toolkit lays the description box out at the grid's width less its margins, a
    // negative width while the grid has none yet: the box comes with the first real size.
    if (style & wxPG_DESCRIPTION) {
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            if (event.GetSize().x < 100 || HasFlag(wxPG_DESCRIPTION))
                return;
            // After the grid's own handler has taken the new size in.
            CallAfter([this] {
                // Checked again because several size events may each have queued a call before the
                // first one ran, and the window may have shrunk since. Once the flag is set, this
                // test and the one in the size handler both turn later calls away.
                if (HasFlag(wxPG_DESCRIPTION) || GetClientSize().x < 100)
                    return;
                SetWindowStyleFlag(GetWindowStyleFlag() | wxPG_DESCRIPTION);
                SetDescBoxHeight(m_firstDescBoxHeight);
            });
        });
    }
    GetGrid()->SetMarginColour(wxColour(233, 236, 250));
    Bind(wxEVT_PG_CHANGED, &CKXAjaxParamGridManager::OnPropertyChanged, this);
    Bind(wxEVT_PG_CHANGING, [](wxPropertyGridEvent& event) { event.Skip(); });
}

CKXAjaxParamGridManager::~CKXAjaxParamGridManager()
{
    // Unbound before Clear, so that no change event raised while the grid is emptied can reach the
    // parameters.
    Unbind(wxEVT_PG_CHANGED, &CKXAjaxParamGridManager::OnPropertyChanged, this);
    Clear();
    m_params = nullptr;
}

wxPropertyGridPage* CKXAjaxParamGridManager::ParamsPage()
{
    const int index = GetPageByName(ParamGridPageTitle());
    return index >= 0 ? GetPage(unsigned(index)) : nullptr;
}

// Rebuilds the page from scratch. The result is true for a non-empty list even if Listed turns
// down every entry, so it does not promise that a row exists.
bool CKXAjaxParamGridManager::SetParams(KXTemplateParamList* params)
{
    Clear();
    if (!params) {
        Refresh();
        return false;
    }
    m_params = params;
    // Each way out below this point has its own Thaw; a new early return needs one too, or the
    // grid stays frozen.
    Freeze();
    AddPage(ParamGridPageTitle());
    wxPropertyGridPage* page = ParamsPage();
    if (!page || params->empty()) {
        Thaw();
        if (m_refreshWhenEmpty)
            Refresh();
        return false;
    }
    SelectPage(page);
    for (const auto& held : *params) {
        const KXExportTemplateParam* param = held.get();
        if (!Listed(param))
            continue;
        const wxString id = param->GetId();
        const wxString label = wxGetTranslation(param->GetName());
        wxPGProperty* property = nullptr;
        const int kind = param->GetDataType();
        // Lists are edited by index, except that booleans and colours keep their own editors even
        // with a list. RefreshValues and OnPropertyChanged repeat this test, and all three must
        // agree: otherwise index 2 of the list 10, 20, 40 would be taken for the number 2.
        if (param->HasValueList() && kind != kxTPL_BOOL && kind != kxTPL_COLOR) {
            property = ParamGridListProperty(*param, label, id);
        } else {
            switch (kind) {
            case kxTPL_BOOL: property = new wxBoolProperty(label, id, param->GetBoolValue()); break;
            case kxTPL_INTEGER: property = new wxIntProperty(label, id, param->GetIntValue()); break;
            case kxTPL_FLOAT: property = new wxFloatProperty(label, id, param->GetFloatValue()); break;
            case kxTPL_COLOR: property = new wxColourProperty(label, id, param->GetColourValue()); break;
            default: property = new wxStringProperty(label, id, param->GetValueAsText()); break;
            }
        }
        page->Append(property);
        // Bounds are set only on plain numbers. On a list row they would apply to the index and
        // not to the number it stands for.
        if (!param->HasValueList() && kind == kxTPL_INTEGER) {
            if (param->HasMin())
                property->SetAttribute(wxPG_ATTR_MIN, long(param->GetMinInt()));
            if (param->HasMax())
                property->SetAttribute(wxPG_ATTR_MAX, long(param->GetMaxInt()));
        } else if (!param->HasValueList() && kind == kxTPL_FLOAT) {
            if (param->HasMin())
                property->SetAttribute(wxPG_ATTR_MIN, param->GetMinFloat());
            if (param->HasMax())
                property->SetAttribute(wxPG_ATTR_MAX, param->GetMaxFloat());
        }
        property->SetHelpString(wxGetTranslation(param->GetDescription()));
    }
    // Fits the splitter to the labels, so it has to follow the loop that adds the rows.
    SetSplitterLeft(true, true);
    Thaw();
    Refresh();
    return true;
}

// Values set from code raise no wxEVT_PG_CHANGED, so this neither writes back into the parameters
// nor calls the owner. That makes it fit for use after the parameters were changed elsewhere.
void CKXAjaxParamGridManager::RefreshValues()
{
    if (!m_params)
        return;
    wxPropertyGridPage* page = ParamsPage();
    if (!page)
        return;
    Freeze();
    for (const auto& held : *m_params) {
        const KXExportTemplateParam* param = held.get();
        if (!Listed(param))
            continue;
        wxPGProperty* property = page->GetPropertyByName(param->GetId());
        if (!property)
            continue;
        const int kind = param->GetDataType();
        if (param->HasValueList() && kind != kxTPL_BOOL && kind != kxTPL_COLOR) {
            // The count comes from the row's own choices, so the index fits what is on display. If
            // neither the value nor the default fits, the row keeps its selection.
            const int index = ParamGridListIndex(*param, int(property->GetChoices().GetCount()));
            if (index >= 0)
                property->SetChoiceSelection(index);
            continue;
        }
        switch (kind) {
        case kxTPL_BOOL: property->SetValue(param->GetBoolValue()); break;
        // The cast makes the variant a "long", the type name that OnPropertyChanged looks for.
        case kxTPL_INTEGER: property->SetValue(long(param->GetIntValue())); break;
        case kxTPL_FLOAT: property->SetValue(param->GetFloatValue()); break;
        case kxTPL_COLOR: {
            wxVariant value;
            value << param->GetColourValue();
            property->SetValue(value);
            break;
        }
        default: property->SetValue(param->GetValueAsText()); break;
        }
    }
    Thaw();
    Refresh();
}

KXExportTemplateParam* CKXAjaxParamGridManager::FindParam(const wxString& name) const
{
    if (!m_params)
        return nullptr;
    // Ids are compared without regard to case, so "Speed" finds "speed"; if two ids differ only in
    // case, the first in the list wins.
    for (const auto& held : *m_params)
        if (held && held->GetId().IsSameAs(name, false))
            return held.get();
    return nullptr;
}

void CKXAjaxParamGridManager::OnPropertyChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* property = event.GetProperty();
    if (!m_params || !property) {
        event.Skip();
        return;
    }
    const wxVariant value = property->GetValue();
    // A null variant means the row has no specified value, so the parameter keeps its old one and
    // the owner is not told.
    if (value.IsNull())
        return;
    KXExportTemplateParam* param = FindParam(property->GetName());
    if (!Listed(param))
        return;
    const int kind = param->GetDataType();
    if (param->HasValueList() && kind != kxTPL_BOOL && kind != kxTPL_COLOR) {
        param->SetIntValue(int(value.GetLong()));
    } else {
        // Plain rows are told apart by the type of the grid's value, not by the parameter's kind.
        // A double is narrowed to float, which keeps about seven significant digits.
        const wxString type = value.GetType();
        if (type == "bool") {
            param->SetBoolValue(value.GetBool());
        } else if (type == "long") {
            param->SetIntValue(int(value.GetLong()));
        } else if (type == "double") {
            param->SetFloatValue(float(value.GetDouble()));
        } else if (type == "string") {
            param->SetTextValue(value.GetString());
        } else if (type == "wxColour") {
            wxColour colour;
            colour << value;
            param->SetColourValue(colour);
        } else {
            // Leaving here also skips the owner, so the calls below run only after a setter has
            // been called on the parameter.
            return;
        }
    }
    if (m_owner) {
        m_owner->SelectMatchingPreset();
        m_owner->UpdatePreview();
    }
}
