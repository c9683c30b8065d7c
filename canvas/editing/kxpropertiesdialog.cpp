#include "canvas/editing/kxpropertiesdialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"

namespace {

wxColour PropsArgbToColour(std::uint32_t argb)
{
    return wxColour((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
}

std::uint32_t PropsColourToArgb(const wxColour& colour)
{
    return 0xff000000u | (std::uint32_t(colour.Red()) << 16) | (std::uint32_t(colour.Green()) << 8) |
           colour.Blue();
}

wxBoxSizer* PropsRow(wxWindow* parent, const wxString& label, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(control, 1, wxEXPAND);
    return row;
}

} // namespace

// ---- fill

CKXFillPanel::CKXFillPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    const wxString types[] = {_("No Fill"), _("Solid Fill")};
    m_type = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, types);
    m_colour = new wxColourPickerCtrl(this, wxID_ANY, *wxWHITE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(PropsRow(this, _("Fill:"), m_type), 0, wxEXPAND | wxALL, 8);
    sizer->Add(PropsRow(this, _("Color:"), m_colour), 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnControls(); });
    m_colour->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { OnControls(); });
}

void CKXFillPanel::Load(const CKXFillStyle* own, CKXBaseStyle* base)
{
    m_base = base;
    m_current = own ? own->Clone() : nullptr;
    const CKXFillStyle* shown = own ? own : (base ? base->GetData().GetFill() : nullptr);
    m_loading = true;
    const auto* solid = dynamic_cast<const CKXFillSolidStyle*>(shown);
    m_type->SetSelection(solid ? 1 : 0);
    if (solid)
        m_colour->SetColour(PropsArgbToColour(solid->GetColour()));
    m_loading = false;
}

void CKXFillPanel::OnControls()
{
    if (m_loading)
        return;
    if (m_type->GetSelection() == 1)
        m_current = std::make_unique<CKXFillSolidStyle>(PropsColourToArgb(m_colour->GetColour()));
    else
        m_current = std::make_unique<CKXFillNoneStyle>();
}

void CKXFillPanel::ChooseSolid(std::uint32_t argb)
{
    m_type->SetSelection(1);
    m_colour->SetColour(PropsArgbToColour(argb));
    m_current = std::make_unique<CKXFillSolidStyle>(argb);
}

void CKXFillPanel::ChooseNone()
{
    m_type->SetSelection(0);
    OnControls();
}

std::unique_ptr<CKXFillStyle> CKXFillPanel::CreateFillStyle() const
{
    return m_current ? m_current->Clone() : nullptr;
}

void CKXFillPanel::Reset()
{
    m_current.reset();
    m_base = nullptr;
}

// ---- line

CKXLinePanel::CKXLinePanel(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    const wxString types[] = {_("No Line"), _("Solid Line")};
    m_type = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, types);
    m_colour = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK);
    m_width = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                             100, 1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(PropsRow(this, _("Line:"), m_type), 0, wxEXPAND | wxALL, 8);
    sizer->Add(PropsRow(this, _("Color:"), m_colour), 0, wxEXPAND | wxALL, 8);
    sizer->Add(PropsRow(this, _("Width:"), m_width), 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnControls(); });
    m_colour->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { OnControls(); });
    m_width->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { OnControls(); });
}

void CKXLinePanel::Load(const CKXLineStyle* own, CKXBaseStyle* base)
{
    m_current = own ? own->Clone() : nullptr;
    const CKXLineStyle* shown = own ? own : (base ? base->GetData().GetLine() : nullptr);
    m_loading = true;
    const auto* solid = dynamic_cast<const CKXLineSolidStyle*>(shown);
    m_type->SetSelection(solid ? 1 : 0);
    if (solid) {
        m_colour->SetColour(PropsArgbToColour(solid->GetColour()));
        m_width->SetValue(solid->GetWidth());
    }
    m_loading = false;
}

void CKXLinePanel::OnControls()
{
    if (m_loading)
        return;
    if (m_type->GetSelection() == 1) {
        auto line = std::make_unique<CKXLineSolidStyle>();
        line->SetColour(PropsColourToArgb(m_colour->GetColour()));
        line->SetWidth(m_width->GetValue());
        m_current = std::move(line);
    } else {
        m_current = std::make_unique<CKXLineNoneStyle>();
    }
}

void CKXLinePanel::ChooseSolid(std::uint32_t argb, int width)
{
    m_loading = true;
    m_type->SetSelection(1);
    m_colour->SetColour(PropsArgbToColour(argb));
    m_width->SetValue(width);
    m_loading = false;
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetColour(argb);
    line->SetWidth(width);
    m_current = std::move(line);
}

void CKXLinePanel::ChooseNone()
{
    m_type->SetSelection(0);
    OnControls();
}

std::unique_ptr<CKXLineStyle> CKXLinePanel::CreateLineStyle() const
{
    return m_current ? m_current->Clone() : nullptr;
}

void CKXLinePanel::Reset()
{
    m_current.reset();
}

// ---- text

CKXTextPanel::CKXTextPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_bold = new wxCheckBox(this, wxID_ANY, _("Bold"));
    m_italic = new wxCheckBox(this, wxID_ANY, _("Italic"));
    m_underline = new wxCheckBox(this, wxID_ANY, _("Underline"));
    m_size = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 400,
                            12);
    m_colour = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(PropsRow(this, _("Size:"), m_size), 0, wxEXPAND | wxALL, 8);
    sizer->Add(PropsRow(this, _("Color:"), m_colour), 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_bold, 0, wxALL, 8);
    sizer->Add(m_italic, 0, wxALL, 8);
    sizer->Add(m_underline, 0, wxALL, 8);
    SetSizer(sizer);
    for (wxCheckBox* box : {m_bold, m_italic, m_underline})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnControls(); });
    m_size->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { OnControls(); });
    m_colour->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { OnControls(); });
}

void CKXTextPanel::Load(const CKXTextStyle* own, CKXBaseStyle* base)
{
    m_base = base;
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
        const CKXTextStyle* base = m_base ? m_base->GetData().GetText() : nullptr;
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

void CKXTextPanel::ChooseBold(bool bold)
{
    m_bold->SetValue(bold);
    Editable().SetFontWeight(kxFontWeightFromStored(bold ? kxSTORED_WEIGHT_BOLD : kxSTORED_WEIGHT_NORMAL));
}

void CKXTextPanel::ChooseSize(int points)
{
    m_size->SetValue(points);
    Editable().SetFontSize(points);
}

std::unique_ptr<CKXTextStyle> CKXTextPanel::GetTextStyle() const
{
    return m_current ? m_current->Clone() : nullptr;
}

void CKXTextPanel::Reset()
{
    m_current.reset();
    m_base = nullptr;
}

// ---- shadow

CKXShadowPanel::CKXShadowPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_show = new wxCheckBox(this, wxID_ANY, _("Show shadow"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_show, 0, wxALL, 8);
    SetSizer(sizer);
    m_show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (!m_loading)
            ChooseShadow(m_show->GetValue());
    });
}

void CKXShadowPanel::Load(const CKXDropShadow* own, CKXBaseStyle* base)
{
    m_current = own ? std::make_unique<CKXDropShadow>(*own) : nullptr;
    const CKXDropShadow* shown = own ? own : (base ? base->GetData().GetShadow() : nullptr);
    m_loading = true;
    m_show->SetValue(shown && shown->GetType() == 1);
    m_loading = false;
}

void CKXShadowPanel::ChooseShadow(bool on)
{
    m_show->SetValue(on);
    if (!on) {
        m_current.reset();
        return;
    }
    if (!m_current)
        m_current = std::make_unique<CKXDropShadow>(0);
    m_current->SetType(1);
}

std::unique_ptr<CKXDropShadow> CKXShadowPanel::CreateDropShadow() const
{
    return m_current ? std::make_unique<CKXDropShadow>(*m_current) : nullptr;
}

void CKXShadowPanel::Reset()
{
    m_current.reset();
}

// ---- dialog

CKXPropertiesDialog::CKXPropertiesDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    m_book = new wxNotebook(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 8);
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL))
        sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
}

CKXFillPanel* CKXPropertiesDialog::CreateFillPage()
{
    if (!m_fill) {
        m_fill = new CKXFillPanel(m_book);
        m_book->AddPage(m_fill, _("Fill"));
    }
    return m_fill;
}

CKXLinePanel* CKXPropertiesDialog::CreateLinePage()
{
    if (!m_line) {
        m_line = new CKXLinePanel(m_book);
        m_book->AddPage(m_line, _("Line"));
    }
    return m_line;
}

CKXTextPanel* CKXPropertiesDialog::CreateTextPage()
{
    if (!m_text) {
        m_text = new CKXTextPanel(m_book);
        m_book->AddPage(m_text, _("Text"));
    }
    return m_text;
}

CKXShadowPanel* CKXPropertiesDialog::CreateShadowPage()
{
    if (!m_shadow) {
        m_shadow = new CKXShadowPanel(m_book);
        m_book->AddPage(m_shadow, _("Shadow"));
    }
    return m_shadow;
}

bool CKXPropertiesDialog::SelectPage(const wxString& title)
{
    for (size_t i = 0; i < m_book->GetPageCount(); ++i)
        if (m_book->GetPageText(i).IsSameAs(title, false)) {
            m_book->SetSelection(i);
            return true;
        }
    return false;
}

wxString CKXPropertiesDialog::GetSelectedPageTitle() const
{
    const int page = m_book->GetSelection();
    return page < 0 ? wxString() : m_book->GetPageText(size_t(page));
}

void CKXPropertiesDialog::Activate()
{
    if (wxWindow* page = m_book->GetCurrentPage())
        page->SetFocus();
}

void CKXPropertiesDialog::Reset()
{
    if (m_fill)
        m_fill->Reset();
    if (m_line)
        m_line->Reset();
    if (m_text)
        m_text->Reset();
    if (m_shadow)
        m_shadow->Reset();
    m_document = nullptr;
}
