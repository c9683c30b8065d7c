// The text page's plain controls, and the image and media pages' state, until their full pages
// land.
#include "canvas/editing/kxstylepages.h"

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"

namespace {

wxBoxSizer* TextPageRow(wxWindow* parent, const wxString& label, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(control, 1, wxEXPAND);
    return row;
}

} // namespace

CKXTextPanel::CKXTextPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXStylePage(parent, id, pos, size, style, KXEVT_TEXT_BASESTYLE_CHANGED)
{
    m_bold = new wxCheckBox(this, wxID_ANY, _("Bold"));
    m_italic = new wxCheckBox(this, wxID_ANY, _("Italic"));
    m_underline = new wxCheckBox(this, wxID_ANY, _("Underline"));
    m_size = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 400,
                            12);
    m_colour = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(TextPageRow(this, _("Size:"), m_size), 0, wxEXPAND | wxALL, 8);
    sizer->Add(TextPageRow(this, _("Color:"), m_colour), 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_bold, 0, wxALL, 8);
    sizer->Add(m_italic, 0, wxALL, 8);
    sizer->Add(m_underline, 0, wxALL, 8);
    SetSizer(sizer);
    for (wxCheckBox* box : {m_bold, m_italic, m_underline})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnControls(); });
    m_size->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { OnControls(); });
    m_colour->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { OnControls(); });
}

CKXTextPanel::~CKXTextPanel() = default;

void CKXTextPanel::LoadStyle(CKXBaseStyle* base, const CKXTextStyle* own)
{
    SetBaseStyle(base);
    m_current = own ? own->Clone() : nullptr;
    const CKXTextStyle* shown = own ? own : (base ? base->GetData().GetText() : nullptr);
    m_loading = true;
    CKXTextStyle none;
    const CKXTextStyle& s = shown ? *shown : none;
    m_bold->SetValue(s.HasFontWeight() && kxFontWeightToStored(s.GetFontWeight()) == kxSTORED_WEIGHT_BOLD);
    m_italic->SetValue(s.HasFontItalic() && s.GetFontStyle() != wxFONTSTYLE_NORMAL);
    m_underline->SetValue(s.HasFontUnderlined() && s.GetFontUnderlined());
    m_size->SetValue(s.HasFontSize() ? s.GetFontSize() : 12);
    if (s.HasTextColour())
        m_colour->SetColour(s.GetTextColour());
    m_loading = false;
}

CKXTextStyle& CKXTextPanel::Editable()
{
    if (!m_current) {
        const CKXTextStyle* base = GetBaseStyle() ? GetBaseStyle()->GetData().GetText() : nullptr;
        m_current = base ? base->Clone() : std::make_unique<CKXTextStyle>();
    }
    return *m_current;
}

void CKXTextPanel::OnControls()
{
    if (m_loading)
        return;
    CKXTextStyle& s = Editable();
    s.SetFontWeight(kxFontWeightFromStored(m_bold->GetValue() ? kxSTORED_WEIGHT_BOLD : kxSTORED_WEIGHT_NORMAL));
    s.SetFontStyle(m_italic->GetValue() ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    s.SetFontUnderlined(m_underline->GetValue());
    s.SetFontSize(m_size->GetValue());
    s.SetTextColour(m_colour->GetColour());
}

std::unique_ptr<CKXTextStyle> CKXTextPanel::GetTextStyle() const
{
    return m_current ? m_current->Clone() : nullptr;
}

// ---- image and media

CKXImagePanel::CKXImagePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
}

CKXMediaPanel::CKXMediaPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
}

void CKXMediaPanel::SetResource(CKXResourceItemInfo* resource)
{
    Reset();
    m_resource = resource;
}

void CKXMediaPanel::Reset()
{
    m_resource = nullptr;
    m_speechText.clear();
}
