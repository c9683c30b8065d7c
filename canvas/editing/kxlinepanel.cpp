// The line and shadow pages.
#include "canvas/editing/kxstylepages.h"

#include <algorithm>

#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "model/render/kxnoterenderer.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "widgets/kxargbcolorpicker.h"
#include "widgets/kxspinctrl.h"

namespace {

// The entries of the cap, join and dash choices, in choice order.
constexpr int kLineCaps[] = {kxLINE_CAP_SQUARE, kxLINE_CAP_ROUND};
// The position of a value here is the index of its label in the panel's choice, so this order and
// the labels Round, Bevel, Miter must change together.
constexpr int kLineJoins[] = {kxLINE_JOIN_ROUND, kxLINE_JOIN_BEVEL, kxLINE_JOIN_MITER};
constexpr int kLineDashes[] = {kxLINE_DASH_SOLID, kxLINE_DASH_DOT, kxLINE_DASH_DASH, kxLINE_DASH_DASHDOT};

// Turns a stored style value into its choice index by a linear search. A value missing from the
// table gives wxNOT_FOUND (-1), which SetSelection takes as "nothing selected". For example,
// kxLINE_DASH_DASH in kLineDashes gives 2.
template <size_t N>
int LineEntryOf(const int (&values)[N], int value)
{
    const auto* found = std::find(std::begin(values), std::end(values), value);
    return found == std::end(values) ? wxNOT_FOUND : static_cast<int>(found - std::begin(values));
}

// A spin control with a grid label, as both pages lay them out.
wxSpinCtrl* StylePageSpin(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, int max, int initial,
                          bool exactWidth, wxStaticText** labelOut = nullptr)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* spin = kxCreateSpinCtrl(parent, 0, max, initial, 100);
    grid->Add(spin, 0, (exactWidth ? 0 : wxEXPAND) | wxALL, 5);
    // Each row fills three grid cells: label, control and this empty one. Without it the next
    // label would land in the third column and every later row would shift.
    grid->AddSpacer(0);
    if (labelOut)
        *labelOut = text;
    return spin;
}

wxChoice* StylePageChoice(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label,
                          std::initializer_list<wxString> entries)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxArrayString texts(entries.size(), entries.begin());
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, texts);
    // A new wxChoice has no selection, so the first entry is chosen to give a page that was never
    // loaded a definite value.
    choice->SetSelection(0);
    choice->SetMinSize(wxSize(100, -1));
    grid->Add(choice, 0, wxEXPAND | wxALL, 5);
    grid->AddSpacer(0);
    return choice;
}

wxFlexGridSizer* StylePageGrid()
{
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    // Column indexes start at 0, so the extra width goes to the third column, which holds only the
    // spacers; labels and controls keep their own width.
    grid->AddGrowableCol(2);
    return grid;
}

// The three choices of a type frame, one group, straight on the page.
void StylePageTypeFrame(wxWindow* page, wxSizer* sizer, const wxString& title,
                        std::initializer_list<std::pair<wxRadioButton**, wxString>> choices)
{
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, page, title);
    // A toolkit radio group always has one button on; this hidden one stands for "nothing
    // chosen yet", which builds no part.
    auto* unset = new wxRadioButton(frame->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    unset->Hide();
    // Made right after the hidden button and without wxRB_GROUP, so they join its group and
    // exclude one another. Each pointer is written back through the address the page passed in.
    for (const auto& [button, label] : choices) {
        *button = new wxRadioButton(frame->GetStaticBox(), wxID_ANY, label);
        frame->Add(*button, 0, wxALL, 5);
    }
    sizer->Add(frame, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
}

} // namespace

// ---- line

CKXLinePanelUI::CKXLinePanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXStylePage(parent, id, pos, size, style, KXEVT_LINE_BASESTYLE_CHANGED)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    StylePageTypeFrame(this, page, _("Line Type"),
                       {{&m_noLine, _("No Line")}, {&m_solidLine, _("Solid Line")}, {&m_inherit, _("Inherit From Base Style")}});

    // The section is a panel of its own so that FollowChoice can be given the whole group of
    // controls as one window.
    m_styleSection = new wxPanel(this, wxID_ANY);
    auto* styleBox = new wxStaticBoxSizer(wxVERTICAL, m_styleSection, _("Line Style"));
    wxWindow* box = styleBox->GetStaticBox();
    wxFlexGridSizer* grid = StylePageGrid();
    m_width = StylePageSpin(box, grid, _("Width"), 500, 2, true);
    m_cap = StylePageChoice(box, grid, _("Cap Type"), {_("Square"), _("Round")});
    m_join = StylePageChoice(box, grid, _("Join Type"), {_("Round"), _("Bevel"), _("Miter")});
    m_dash = StylePageChoice(box, grid, _("Dash Pattern"), {_("Solid"), _("Dot"), _("Dash"), _("Dot Dash")});
    styleBox->Add(grid, 0, wxEXPAND);
    m_styleSection->SetSizer(styleBox);
    page->Add(m_styleSection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    m_colourSection = new wxPanel(this, wxID_ANY);
    auto* colourBox = new wxStaticBoxSizer(wxVERTICAL, m_colourSection, _("Solid Line"));
    m_colour = new CKXARGBColorPicker(colourBox->GetStaticBox());
    colourBox->Add(m_colour, 0, wxEXPAND | wxALL, 5);
    m_colourSection->SetSizer(colourBox);
    page->Add(m_colourSection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    AddBaseStyleSection(page, 0);
    SetSizer(page);
}

CKXLinePanel::CKXLinePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXLinePanelUI(parent, id, pos, size, style)
{
    // The sections follow the button through UI update events rather than clicks, because SetValue
    // on a radio button sends no event; a choice made by SetLineStyle is picked up this way too.
    m_solidLine->Bind(wxEVT_UPDATE_UI, &CKXLinePanel::OnUpdateSolidSection, this);
}

CKXLinePanel::~CKXLinePanel()
{
    // The button is a child window, destroyed only by the base window's destructor after this
    // class's part is gone, so the handler must be taken off here.
    m_solidLine->Unbind(wxEVT_UPDATE_UI, &CKXLinePanel::OnUpdateSolidSection, this);
}

void CKXLinePanel::OnUpdateSolidSection(wxUpdateUIEvent& event)
{
    FollowChoice(m_styleSection, m_solidLine);
    FollowChoice(m_colourSection, m_solidLine);
    event.Skip();
}

// Loads the base style's line first and the object's own line over it, so the own line decides the
// final choice. With a base line of width 4 and no own line, the width control shows 4 while the
// type goes to the null case of SetLineStyle; choosing "Solid Line" later then starts from the
// base's values.
void CKXLinePanel::LoadStyle(CKXBaseStyle* base, const CKXLineStyle* own)
{
    wxWindowUpdateLocker frozen(this);
    SetBaseStyle(base);
    if (base)
        SetLineStyle(base->GetData().GetLine());
    SetLineStyle(own);
}

void CKXLinePanel::SetLineStyle(const CKXLineStyle* line)
{
    // No line of its own means inheriting where the page allows it, otherwise no line. Only the
    // type button moves: width, colour and the choices keep what was loaded before, which
    // LoadStyle relies on.
    if (!line) {
        (IsInheritAllowed() ? m_inherit : m_noLine)->SetValue(true);
        return;
    }
    // The type value guards the cast: the solid getters may be used only on a kxLINE_SOLID line.
    // Every other type is shown as "No Line" and leaves the remaining controls as they were.
    const auto* solid = line->GetType() == kxLINE_SOLID ? static_cast<const CKXLineSolidStyle*>(line) : nullptr;
    if (!solid) {
        m_noLine->SetValue(true);
        return;
    }
    m_solidLine->SetValue(true);
    m_colour->SetARGB(solid->GetColour());
    m_width->SetValue(solid->GetWidth());
    // A value the choice does not offer leaves it without a selection; building then falls
    // back to the line's defaults.
    m_cap->SetSelection(LineEntryOf(kLineCaps, solid->GetCap()));
    const int join = LineEntryOf(kLineJoins, solid->GetJoin());
    // Unlike cap and dash, the join never ends up unselected: an unlisted value gives -1 from
    // LineEntryOf and is shown as entry 2, Miter.
    m_join->SetSelection(join == 0 || join == 1 ? join : 2);
    m_dash->SetSelection(LineEntryOf(kLineDashes, solid->GetDashStyle()));
}

// Builds a new line from the controls, owned by the caller. A null result means the object has no
// line part of its own, which is different from a CKXLineNoneStyle, the explicit choice of no
// line.
std::unique_ptr<CKXLineStyle> CKXLinePanel::CreateLineStyle() const
{
    if (m_solidLine->GetValue()) {
        auto line = std::make_unique<CKXLineSolidStyle>();
        line->SetWidth(m_width->GetValue());
        line->SetColour(m_colour->GetARGB());
        // With no selection (-1) the setter is skipped and the new line keeps the cap it was
        // constructed with. The bound 2 is the size of kLineCaps, as 4 below is that of
        // kLineDashes; they must grow with the tables.
        if (const int cap = m_cap->GetSelection(); cap >= 0 && cap < 2)
            line->SetCap(kLineCaps[cap]);
        const int join = m_join->GetSelection();
        // Selection 2 and no selection both give a miter join, matching how SetLineStyle shows
        // unlisted joins.
        line->SetJoin(join == 0 || join == 1 ? kLineJoins[join] : kxLINE_JOIN_MITER);
        if (const int dash = m_dash->GetSelection(); dash >= 0 && dash < 4)
            line->SetDashStyle(kLineDashes[dash]);
        return line;
    }
    if (m_noLine->GetValue())
        return std::make_unique<CKXLineNoneStyle>();
    // Reached with "Inherit From Base Style" on, or with the hidden button still on because
    // nothing was chosen.
    return nullptr;
}

// ---- shadow

CKXShadowPanelUI::CKXShadowPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : CKXStylePage(parent, id, pos, size, style, KXEVT_SHADOW_BASESTYLE_CHANGED)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    StylePageTypeFrame(this, page, _("Shadow Type"),
                       {{&m_noShadow, _("No Shadow")},
                        {&m_customShadow, _("Custom Shadow")},
                        {&m_inherit, _("Inherit From Base Style")}});

    m_shadowSection = new wxPanel(this, wxID_ANY);
    auto* shadowBox = new wxStaticBoxSizer(wxVERTICAL, m_shadowSection, _("Shadow"));
    wxWindow* box = shadowBox->GetStaticBox();
    wxFlexGridSizer* grid = StylePageGrid();
    grid->Add(new wxStaticText(box, wxID_ANY, _("Presets")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Stays empty here; CKXShadowPanel's constructor appends the presets. Being read-only, it can
    // show only one of those entries or none.
    m_presets = new wxBitmapComboBox(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                     wxCB_READONLY);
    grid->Add(m_presets, 0, wxALL, 5);
    grid->AddSpacer(0);
    m_radius = StylePageSpin(box, grid, _("Blur Radius"), 50, 5, true);
    // The label is kept because CKXShadowPanel replaces its text with one using the degree sign.
    m_angle = StylePageSpin(box, grid, _("Angle (degree)"), 360, 45, false, &m_angleLabel);
    m_distance = StylePageSpin(box, grid, _("Distance"), 1000, 5, false);
    shadowBox->Add(grid, 0, wxEXPAND);
    m_colour = new CKXARGBColorPicker(box);
    shadowBox->Add(m_colour, 0, wxEXPAND | wxALL, 5);
    m_shadowSection->SetSizer(shadowBox);
    page->Add(m_shadowSection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    AddBaseStyleSection(page, 1);
    SetSizer(page);
}

CKXShadowPanel::CKXShadowPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXShadowPanelUI(parent, id, pos, size, style)
{
    m_angleLabel->SetLabel(_("Angle") + wxString::FromUTF8(" (\u00B0)"));
    // A default-constructed shadow supplies the starting values, replacing the initial numbers
    // given to the spin controls when they were made.
    const CKXDropShadow defaults;
    m_colour->SetARGB(defaults.GetColour());
    m_radius->SetValue(defaults.GetRadius());
    m_distance->SetValue(defaults.GetDistance());
    m_angle->SetValue(defaults.GetAngle());
    // Combo entry i and m_presetShadows[i] must describe the same preset, since both selecting and
    // matching go by index. The combo must therefore stay unsorted, and both lists are filled in
    // the same pass.
    for (int preset = 0; preset < 8; ++preset) {
        const CKXGraphicsBitmap icon = kxGetShadowPresetBitmap(preset);
        // A preset without an icon is still appended, with an empty bitmap, so that the indexes
        // stay in step.
        m_presets->Append(kxGetShadowPresetName(preset), icon.IsNull() ? wxBitmap() : wxBitmap(icon.ConvertToImage()));
        m_presetShadows.emplace_back(preset);
    }
    m_presets->SetMinSize(wxSize(180, m_radius->GetSize().y));
    m_presets->Bind(wxEVT_COMBOBOX, &CKXShadowPanel::OnPresetSelected, this);
    for (wxSpinCtrl* spin : {m_radius, m_angle, m_distance})
        spin->Bind(wxEVT_SPINCTRL, &CKXShadowPanel::OnValueSpin, this);
    m_colour->Bind(kxEVT_ARGB_COLOR_CHANGED, &CKXShadowPanel::OnColourChanged, this);
    m_customShadow->Bind(wxEVT_UPDATE_UI, &CKXShadowPanel::OnUpdateShadowSection, this);
    // No type is chosen yet, so CreateDropShadow returns null and the combo starts without a
    // selection.
    UpdatePresetSelection();
}

CKXShadowPanel::~CKXShadowPanel()
{
    m_colour->Unbind(kxEVT_ARGB_COLOR_CHANGED, &CKXShadowPanel::OnColourChanged, this);
    m_presets->Unbind(wxEVT_COMBOBOX, &CKXShadowPanel::OnPresetSelected, this);
    for (wxSpinCtrl* spin : {m_radius, m_angle, m_distance})
        spin->Unbind(wxEVT_SPINCTRL, &CKXShadowPanel::OnValueSpin, this);
    m_customShadow->Unbind(wxEVT_UPDATE_UI, &CKXShadowPanel::OnUpdateShadowSection, this);
}

void CKXShadowPanel::OnUpdateShadowSection(wxUpdateUIEvent& event)
{
    // The type buttons have no click handler in this class, so this is where the preset follows a
    // changed type. Switching to "Inherit From Base Style", for example, makes CreateDropShadow
    // return null and clears the preset.
    if (FollowChoice(m_shadowSection, m_customShadow))
        UpdatePresetSelection();
    event.Skip();
}

// Works in the same order as the line panel: base values first, then the own shadow. A null own
// shadow changes only the type button and leaves the base's numbers in the controls.
void CKXShadowPanel::LoadStyle(CKXBaseStyle* base, const CKXDropShadow* own)
{
    wxWindowUpdateLocker frozen(this);
    SetBaseStyle(base);
    if (base)
        SetDropShadow(base->GetData().GetShadow());
    SetDropShadow(own);
}

void CKXShadowPanel::SetDropShadow(const CKXDropShadow* shadow)
{
    if (!shadow) {
        (IsInheritAllowed() ? m_inherit : m_noShadow)->SetValue(true);
    } else {
        (shadow->GetType() == kxSHADOW_SHOWN ? m_customShadow : m_noShadow)->SetValue(true);
        // Copied for a hidden shadow as well, so its colour and numbers survive a load and come
        // back when "Custom Shadow" is chosen.
        m_colour->SetARGB(shadow->GetColour());
        m_radius->SetValue(shadow->GetRadius());
        m_distance->SetValue(shadow->GetDistance());
        m_angle->SetValue(shadow->GetAngle());
    }
    // Setting a spin control from code sends no spin event, so the preset has to be matched
    // explicitly after the values are in.
    UpdatePresetSelection();
}

// Returns a new shadow owned by the caller, or null when neither "Custom Shadow" nor "No Shadow"
// is on. "No Shadow" still yields an object: it carries all the control values and is marked
// kxSHADOW_HIDDEN, so it can override a base style's shadow.
std::unique_ptr<CKXDropShadow> CKXShadowPanel::CreateDropShadow() const
{
    const bool custom = m_customShadow->GetValue();
    if (!custom && !m_noShadow->GetValue())
        return nullptr;
    auto shadow = std::make_unique<CKXDropShadow>();
    shadow->SetColour(m_colour->GetARGB());
    shadow->SetRadius(m_radius->GetValue());
    shadow->SetDistance(m_distance->GetValue());
    shadow->SetAngle(m_angle->GetValue());
    shadow->SetType(custom ? kxSHADOW_SHOWN : kxSHADOW_HIDDEN);
    return shadow;
}

void CKXShadowPanel::UpdatePresetSelection()
{
    const std::unique_ptr<CKXDropShadow> shadow = CreateDropShadow();
    int selection = wxNOT_FOUND;
    // The first equal preset wins and ends the loop. A null shadow ends it before the first
    // comparison, leaving wxNOT_FOUND, which clears the combo.
    for (size_t i = 0; shadow && i < m_presetShadows.size() && selection == wxNOT_FOUND; ++i)
        if (shadow->IsEqual(&m_presetShadows[i]))
            selection = static_cast<int>(i);
    m_presets->SetSelection(selection);
}

void CKXShadowPanel::ChoosePreset(int index)
{
    // An index outside the list, such as wxNOT_FOUND, changes nothing. A valid one goes through
    // SetDropShadow, so the preset also sets the type button and the selection is matched again
    // from the controls.
    if (index >= 0 && index < static_cast<int>(m_presetShadows.size()))
        SetDropShadow(&m_presetShadows[static_cast<size_t>(index)]);
}

void CKXShadowPanel::OnPresetSelected(wxCommandEvent& event)
{
    ChoosePreset(event.GetSelection());
}

void CKXShadowPanel::OnValueSpin(wxSpinEvent&)
{
    // Moving a value away from a preset clears the combo, and moving it back selects the preset
    // again, because the match is always made anew from all controls.
    UpdatePresetSelection();
}

void CKXShadowPanel::OnColourChanged(CKXARGBColorEvent&)
{
    UpdatePresetSelection();
}
