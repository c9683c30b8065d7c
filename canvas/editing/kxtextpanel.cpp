// The text page with its two flat toolbars, and the colour strip of its colour tools.
#include "canvas/editing/kxstylepages.h"
#include "canvas/editing/kxrichtextui.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "core/kxfontnames.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "widgets/kxdropdownpanels.h"
#include "widgets/kxfontcombobox.h"

namespace {

constexpr int kTextIconSize = 16;
// Height of the colour strip that kxColourStripIcon paints along the bottom of an icon.
constexpr int kStripRows = 4;

// One toolbar button. The tip is only marked with wxTRANSLATE here and is looked up in
// AddTextTools, since these tables are static data and can be set up before a language is chosen.
struct TextTool
{
    int id;
    const char* tip;
    const char* icon;
};

const TextTool kFormatTools[] = {
    {kxID_TEXT_BOLD, wxTRANSLATE("Bold"), "text_bold"},
    {kxID_TEXT_UNDERLINE, wxTRANSLATE("Underline"), "text_underline"},
    {kxID_TEXT_ITALIC, wxTRANSLATE("Italic"), "text_italic"},
    {kxID_TEXT_STRIKETHROUGH, wxTRANSLATE("Strike through"), "text_strikethrough"},
};
// UpdateColourTool takes entry 0 for the text colour and entry 1 for the highlight, so the order
// must stay.
const TextTool kColourTools[] = {
    {kxID_TEXT_COLOUR, wxTRANSLATE("Text color"), "text_color"},
    {kxID_TEXT_HIGHLIGHT, wxTRANSLATE("Highlight color"), "highlight_color"},
};
// Paired by index with kToolAlignments; a tool added or moved here needs the same change there.
const TextTool kAlignTools[] = {
    {kxID_TEXT_ALIGN_LEFT, wxTRANSLATE("Align text to the left"), "text_align_left"},
    {kxID_TEXT_ALIGN_CENTER, wxTRANSLATE("Center text"), "text_align_center"},
    {kxID_TEXT_ALIGN_RIGHT, wxTRANSLATE("Align text to the right"), "text_align_right"},
    {kxID_TEXT_JUSTIFY, wxTRANSLATE("Justify"), "text_justify"},
};
// Paired by index with kToolVAlignments: the middle tool is at index 1 and stores 2.
const TextTool kVAlignTools[] = {
    {kxID_TEXT_VALIGN_TOP, wxTRANSLATE("Align top"), "text_align_top"},
    {kxID_TEXT_VALIGN_MIDDLE, wxTRANSLATE("Align middle"), "text_align_middle"},
    {kxID_TEXT_VALIGN_BOTTOM, wxTRANSLATE("Align bottom"), "text_align_bottom"},
};

// The toolkit's alignment values of the four tools, in the order of kAlignTools.
const wxTextAttrAlignment kToolAlignments[] = {wxTEXT_ALIGNMENT_LEFT, wxTEXT_ALIGNMENT_CENTRE,
                                               wxTEXT_ALIGNMENT_RIGHT, wxTEXT_ALIGNMENT_JUSTIFIED};
// Vertical alignment as stored: 1 top, 2 middle, 3 bottom.
const int kToolVAlignments[] = {1, 2, 3};

// A blank bitmap of the usual size stands in when the icon can't be loaded, so the button keeps
// its place and can still be pressed.
wxBitmap TextToolIcon(const char* name)
{
    const wxBitmap icon = kxFormatIcon(name);
    return icon.IsOk() ? icon : wxBitmap(kTextIconSize, kTextIconSize);
}

wxAuiToolBar* MakeTextToolBar(wxWindow* parent)
{
    return new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
}

void AddTextTools(wxAuiToolBar* bar, const TextTool* tools, size_t count, wxItemKind kind)
{
    for (size_t i = 0; i < count; ++i)
        bar->AddTool(tools[i].id, "tool", TextToolIcon(tools[i].icon), wxGetTranslation(tools[i].tip), kind);
}

// Adds a label and a field, which together fill one row of the two-column grid. The field takes 0
// to 10, starts at 0 and belongs to its parent window, so the returned pointer must not be
// deleted.
wxSpinCtrl* TextSpacingField(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* field = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 0, 10, 0);
    grid->Add(field, 0, wxALL, 5);
    return field;
}

// The colour a colour tool edits, or null for another id.
bool TextToolColour(const CKXTextStyle& style, int id, wxColour& colour)
{
    if (id == kxID_TEXT_COLOUR) {
        if (!style.HasTextColour())
            return false;
        colour = style.GetTextColour();
    } else {
        if (!style.HasBackgroundColour())
            return false;
        colour = style.GetBackgroundColour();
    }
    // A colour that is present but not valid counts as none as well: the tool then shows its plain
    // icon and the colour panel is given -1.
    return colour.IsOk();
}

} // namespace

// Works on an image converted from the icon, so the icon passed in stays unpainted and can be used
// again with another colour.
wxImage kxColourStripIcon(const wxBitmap& icon, const wxColour& colour)
{
    wxImage image = icon.IsOk() ? icon.ConvertToImage() : wxImage();
    if (!image.IsOk())
        image.Create(kTextIconSize, kTextIconSize, true);
    if (!image.HasAlpha())
        image.InitAlpha();
    const int width = image.GetWidth();
    // In an icon 16 pixels high the strip covers rows 12 to 15. An icon of four rows or fewer
    // gives 0 and is painted over whole.
    const int top = std::max(0, image.GetHeight() - kStripRows);
    image.SetRGB(wxRect(0, top, width, image.GetHeight() - top), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

// ---- flat toolbar art

void CKXFlatAuiToolBarArt::DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect)
{
    // The fill is taken from the window around the toolbar, so the bar blends into the page.
    // Without a parent the system's desktop colour is used.
    wxWindow* parent = window ? window->GetParent() : nullptr;
    const wxColour fill =
        parent ? parent->GetBackgroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_DESKTOP);
    dc.SetPen(wxPen(wxColour(196, 196, 196), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(fill, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(rect);
}

// ---- text page layout

CKXTextPanelUI::CKXTextPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXStylePage(parent, id, pos, size, style, KXEVT_TEXT_BASESTYLE_CHANGED)
{
    // Only lays out the controls. The size list, the toolbar buttons and the event handlers are
    // added by the constructor of CKXTextPanel, which runs after this one.
    auto* page = new wxBoxSizer(wxVERTICAL);

    m_typeSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Text Style Type"));
    m_typeBox = m_typeSizer->GetStaticBox();
    // wxRB_GROUP starts the group and the next button joins it, so choosing one clears the other.
    // The rest of the page reads the choice from m_custom alone.
    m_custom = new wxRadioButton(m_typeBox, wxID_ANY, _("Custom Style"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
    m_inherit = new wxRadioButton(m_typeBox, wxID_ANY, _("Inherit From Base Style"));
    m_typeSizer->Add(m_custom, 0, wxALL, 5);
    m_typeSizer->Add(m_inherit, 0, wxALL, 5);
    page->Add(m_typeSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    // Font, toolbars, alignment and spacing share this one panel so that OnUpdateFormatSection can
    // pass them to FollowChoice as a unit.
    m_formatPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* formatSizer = new wxBoxSizer(wxVERTICAL);
    auto* format = new wxStaticBoxSizer(wxVERTICAL, m_formatPanel, _("Format"));
    wxWindow* formatBox = format->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(formatBox, wxID_ANY, _("Font")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER and OnFontEnter would not
    // run; the size box below needs the flag for the same reason.
    m_font = new CKXFontComboBox(formatBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "kxcombobox");
    row->Add(m_font, 1, wxALL, 5);
    row->Add(new wxStaticText(formatBox, wxID_ANY, _("Size")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_size = new wxComboBox(formatBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxTE_PROCESS_ENTER);
    m_size->SetToolTip(_("Font size in pixel unit"));
    row->Add(m_size, 0, wxALL, 5);
    format->Add(row, 0, wxEXPAND);
    m_formatBar = MakeTextToolBar(formatBox);
    format->Add(m_formatBar, 0, wxEXPAND | wxALL, 5);
    formatSizer->Add(format, 0, wxEXPAND);

    auto* alignment = new wxStaticBoxSizer(wxVERTICAL, m_formatPanel, _("Alignment"));
    m_alignBar = MakeTextToolBar(alignment->GetStaticBox());
    alignment->Add(m_alignBar, 0, wxEXPAND | wxALL, 5);
    formatSizer->Add(alignment, 0, wxEXPAND | wxTOP, 5);

    m_spacingPanel = new wxPanel(m_formatPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* spacing = new wxStaticBoxSizer(wxVERTICAL, m_spacingPanel, _("Spacing"));
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableCol(1);
    wxWindow* spacingBox = spacing->GetStaticBox();
    m_lineSpacing = TextSpacingField(spacingBox, grid, _("Line Spacing"));
    m_spacingBefore = TextSpacingField(spacingBox, grid, _("Paragraph Spacing Before"));
    m_spacingAfter = TextSpacingField(spacingBox, grid, _("Paragraph Spacing After"));
    spacing->Add(grid, 1, wxEXPAND);
    m_spacingPanel->SetSizer(spacing);
    // While hidden, the panel takes no room in the sizer.
    m_spacingPanel->Hide();
    formatSizer->Add(m_spacingPanel, 0, wxEXPAND | wxTOP, 5);
    m_formatPanel->SetSizer(formatSizer);
    page->Add(m_formatPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    AddBaseStyleSection(page, 0);
    SetSizer(page);
}

// ---- text page

CKXTextPanel::CKXTextPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXTextPanelUI(parent, id, pos, size, style), m_style(std::make_unique<CKXTextStyle>())
{
    // These are suggestions only: the box can be typed in, and ReadSize accepts other whole
    // numbers too.
    for (const char* pixels : {"6", "7", "8", "9", "10", "12", "14", "18", "22", "26", "30", "36"})
        m_size->Append(pixels);

    // Check tools keep a pressed state, which OnTool reads back. The colour tools further down are
    // normal ones, since they open a panel and have no on or off.
    AddTextTools(m_formatBar, kFormatTools, std::size(kFormatTools), wxITEM_CHECK);
    m_formatBar->AddSeparator();
    AddTextTools(m_formatBar, kColourTools, std::size(kColourTools), wxITEM_NORMAL);
    for (const TextTool& tool : kColourTools)
        m_formatBar->SetToolDropDown(tool.id, true);
    // The toolbar takes ownership of its art provider, so each bar needs an object of its own. It
    // is set before Realize, which measures the tools with it.
    m_formatBar->SetArtProvider(new CKXFlatAuiToolBarArt);
    m_formatBar->Realize();
    AddTextTools(m_alignBar, kAlignTools, std::size(kAlignTools), wxITEM_CHECK);
    m_alignBar->AddSeparator();
    AddTextTools(m_alignBar, kVAlignTools, std::size(kVAlignTools), wxITEM_CHECK);
    m_alignBar->SetArtProvider(new CKXFlatAuiToolBarArt);
    m_alignBar->Realize();
    // The bars have their real sizes only after Realize, so the page is laid out once more.
    Layout();

    // The update event of the radio button serves as a regular prompt to bring the format panel in
    // line with the choice, so code that calls SetValue on it need not do so itself.
    m_custom->Bind(wxEVT_UPDATE_UI, &CKXTextPanel::OnUpdateFormatSection, this);
    m_font->Bind(wxEVT_COMBOBOX, &CKXTextPanel::OnFontChosen, this);
    m_font->Bind(wxEVT_TEXT_ENTER, &CKXTextPanel::OnFontEnter, this);
    m_font->Bind(wxEVT_KILL_FOCUS, &CKXTextPanel::OnFontFocusLost, this);
    m_size->Bind(wxEVT_COMBOBOX, &CKXTextPanel::OnSizeChosen, this);
    m_size->Bind(wxEVT_TEXT_ENTER, &CKXTextPanel::OnSizeEnter, this);
    m_size->Bind(wxEVT_KILL_FOCUS, &CKXTextPanel::OnSizeFocusLost, this);
    // Both bars share one handler, which tells the tools apart by id alone.
    for (wxAuiToolBar* bar : {m_formatBar, m_alignBar})
        bar->Bind(wxEVT_TOOL, &CKXTextPanel::OnTool, this);
    m_formatBar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CKXTextPanel::OnColourDropDown, this);
    // Covers the id range from the text colour to the highlight, the two tools that
    // OpenColourPanel serves.
    Bind(wxEVT_CHOICE, &CKXTextPanel::OnColourChosen, this, kxID_TEXT_COLOUR, kxID_TEXT_HIGHLIGHT);
    for (wxSpinCtrl* field : {m_lineSpacing, m_spacingBefore, m_spacingAfter})
        field->Bind(wxEVT_SPINCTRL, &CKXTextPanel::OnSpacing, this);

    m_formatPanel->Show();
    UpdateControls();
}

// The child controls are destroyed by the window base class, after m_style is already gone.
// Unbinding first keeps a late event, such as a loss of focus, from reaching a handler that uses
// it. Each call must repeat the arguments of its Bind, so a handler added in the constructor needs
// its counterpart here.
CKXTextPanel::~CKXTextPanel()
{
    m_custom->Unbind(wxEVT_UPDATE_UI, &CKXTextPanel::OnUpdateFormatSection, this);
    m_font->Unbind(wxEVT_COMBOBOX, &CKXTextPanel::OnFontChosen, this);
    m_font->Unbind(wxEVT_TEXT_ENTER, &CKXTextPanel::OnFontEnter, this);
    m_font->Unbind(wxEVT_KILL_FOCUS, &CKXTextPanel::OnFontFocusLost, this);
    m_size->Unbind(wxEVT_COMBOBOX, &CKXTextPanel::OnSizeChosen, this);
    m_size->Unbind(wxEVT_TEXT_ENTER, &CKXTextPanel::OnSizeEnter, this);
    m_size->Unbind(wxEVT_KILL_FOCUS, &CKXTextPanel::OnSizeFocusLost, this);
    for (wxAuiToolBar* bar : {m_formatBar, m_alignBar})
        bar->Unbind(wxEVT_TOOL, &CKXTextPanel::OnTool, this);
    m_formatBar->Unbind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CKXTextPanel::OnColourDropDown, this);
    Unbind(wxEVT_CHOICE, &CKXTextPanel::OnColourChosen, this, kxID_TEXT_COLOUR, kxID_TEXT_HIGHLIGHT);
    for (wxSpinCtrl* field : {m_lineSpacing, m_spacingBefore, m_spacingAfter})
        field->Unbind(wxEVT_SPINCTRL, &CKXTextPanel::OnSpacing, this);
}

void CKXTextPanel::SetInheritAllowed(bool allowed)
{
    CKXStylePage::SetInheritAllowed(allowed);
    if (!allowed) {
        // With the type box hidden the user can't change the choice, so it is put on Custom and
        // GetTextStyle returns a style, not null.
        m_custom->SetValue(true);
        if (GetBaseStyleSection())
            GetBaseStyleSection()->Hide();
    }
    m_typeSizer->ShowItems(allowed);
    Layout();
}

void CKXTextPanel::LoadStyle(CKXBaseStyle* base, const CKXTextStyle* own)
{
    // Both calls to SetTextStyle refresh every tool; the lock holds back painting so the base
    // style's values don't flash up before the own ones.
    wxWindowUpdateLocker frozen(this);
    SetBaseStyle(base);
    // The base style's values stay in the controls, so leaving "Inherit" starts from them.
    if (base)
        SetTextStyle(base->GetData().GetText());
    // Comes last so that an own style replaces the base values. When own is null, the base values
    // stay and the choice moves to Inherit, if that is allowed.
    SetTextStyle(own);
}

// Takes a copy, so edits on the page leave the caller's style alone. Null changes only the radio
// choice: m_style keeps its earlier values, which LoadStyle relies on.
void CKXTextPanel::SetTextStyle(const CKXTextStyle* text)
{
    if (text) {
        m_style = text->Clone();
        m_custom->SetValue(true);
    } else {
        (IsInheritAllowed() ? m_inherit : m_custom)->SetValue(true);
    }
    UpdateControls();
}

// Null means that the text is inherited. Otherwise the caller gets its own copy, and later edits
// on the page don't reach it.
std::unique_ptr<CKXTextStyle> CKXTextPanel::GetTextStyle() const
{
    return m_custom->GetValue() ? m_style->Clone() : nullptr;
}

// Shows m_style in the font, size and toolbar controls; an attribute the style lacks appears as an
// empty box or a released button. The boxes' handlers listen for a selection, Enter or loss of
// focus, not for changed text, so filling the boxes here doesn't write back to the style.
void CKXTextPanel::UpdateControls()
{
    const CKXTextStyle& s = *m_style;
    for (const TextTool& tool : kColourTools)
        UpdateColourTool(tool.id);
    // The style holds the English face name and the box shows the local one; ApplyFace converts
    // the other way.
    if (s.HasFontFaceName())
        m_font->SetValue(kxGetLocalFontFaceName(s.GetFontFaceName()));
    else
        m_font->SetValue(wxString());
    if (s.HasFontSize())
        m_size->SetValue(wxString::Format("%d", s.GetFontSize()));
    else
        m_size->SetValue(wxString());
    // Slanted text shows as italic too, though pressing the tool stores wxFONTSTYLE_ITALIC.
    m_formatBar->ToggleTool(kxID_TEXT_ITALIC, s.HasFontItalic() && (s.GetFontStyle() == wxFONTSTYLE_ITALIC ||
                                                                    s.GetFontStyle() == wxFONTSTYLE_SLANT));
    // Weights are compared in their stored form, and one above bold also shows the button pressed.
    m_formatBar->ToggleTool(kxID_TEXT_BOLD,
                            s.HasFontWeight() && kxFontWeightToStored(s.GetFontWeight()) >= kxSTORED_WEIGHT_BOLD);
    m_formatBar->ToggleTool(kxID_TEXT_UNDERLINE, s.HasFontUnderlined() && s.GetFontUnderlined());
    m_formatBar->ToggleTool(kxID_TEXT_STRIKETHROUGH, s.IsStrikethrough());
    m_formatBar->Refresh();
    SetAlignmentTools();
}

// Makes the check tools act like two radio groups, one horizontal and one vertical, by setting
// every button from the style. A style without an alignment is read as wxTEXT_ALIGNMENT_DEFAULT,
// which matches none of the four, so all of them are released.
void CKXTextPanel::SetAlignmentTools()
{
    const CKXTextStyle& s = *m_style;
    const wxTextAttrAlignment alignment = s.HasAlignment() ? s.GetAlignment() : wxTEXT_ALIGNMENT_DEFAULT;
    for (size_t i = 0; i < std::size(kAlignTools); ++i)
        m_alignBar->ToggleTool(kAlignTools[i].id, alignment == kToolAlignments[i]);
    m_alignBar->Refresh();
    for (size_t i = 0; i < std::size(kVAlignTools); ++i)
        m_alignBar->ToggleTool(kVAlignTools[i].id, s.GetVerticalAlignment() == kToolVAlignments[i]);
    m_alignBar->Refresh();
}

// Begins with the plain icon each time, so a new strip is never painted over an old one, and a
// removed colour brings the plain icon back.
void CKXTextPanel::UpdateColourTool(int id)
{
    wxAuiToolBarItem* tool = m_formatBar->FindTool(id);
    if (!tool)
        return;
    const TextTool& info = id == kxID_TEXT_COLOUR ? kColourTools[0] : kColourTools[1];
    const wxBitmap icon = kxFormatIcon(info.icon);
    wxColour colour;
    if (TextToolColour(*m_style, id, colour))
        tool->SetBitmap(wxBitmap(kxColourStripIcon(icon, colour)));
    else
        tool->SetBitmap(icon.IsOk() ? icon : wxBitmap(kTextIconSize, kTextIconSize));
    m_formatBar->Refresh(true);
}

void CKXTextPanel::OnUpdateFormatSection(wxUpdateUIEvent& event)
{
    FollowChoice(m_formatPanel, m_custom);
    event.Skip();
}

// Every way of entering a face ends here, so the style receives the English name whichever name
// was shown or typed.
void CKXTextPanel::ApplyFace(const wxString& shown)
{
    m_style->SetFontFaceName(kxGetEnglishFontFaceName(shown));
}

void CKXTextPanel::OnFontChosen(wxCommandEvent& event)
{
    // The event's string is preferred; the box is read only when the event carries none.
    ApplyFace(event.GetString().empty() ? m_font->GetValue() : event.GetString());
}

void CKXTextPanel::OnFontEnter(wxCommandEvent&)
{
    ApplyFace(m_font->GetValue());
    // Shows the name as it was stored, so a face typed under its English name changes to its local
    // one.
    m_font->SetValue(kxGetLocalFontFaceName(m_style->GetFontFaceName()));
}

void CKXTextPanel::OnFontFocusLost(wxFocusEvent& event)
{
    // The control needs the focus event for its own work, so it is passed on before the text is
    // taken over.
    event.Skip();
    ApplyFace(m_font->GetValue());
}

// Leaves size untouched when it returns false. "12" gives 12 and "-3" gives -3, while "12px", "
// 12" and a lone "+" are refused.
bool CKXTextPanel::ReadSize(const wxString& text, int& size)
{
    // Any whole decimal number, signed or not, is the author's to choose; only a leading blank
    // (which the number reader would skip) or trailing text such as a unit makes it unreadable.
    if (text.empty())
        return false;
    const wxUniChar first = text[0];
    if (!((first >= '0' && first <= '9') || first == '+' || first == '-'))
        return false;
    long pixels = 0;
    // Where long is wider than int, 3000000000 would parse but not fit, so the range is tested
    // before the cast.
    if (!text.ToLong(&pixels, 10) || pixels < std::numeric_limits<int>::min() ||
        pixels > std::numeric_limits<int>::max())
        return false;
    size = static_cast<int>(pixels);
    return true;
}

void CKXTextPanel::OnSizeChosen(wxCommandEvent& event)
{
    // Text that can't be read leaves the style's size as it was.
    if (int size = 0; ReadSize(event.GetString().empty() ? m_size->GetValue() : event.GetString(), size))
        m_style->SetFontSize(size);
}

void CKXTextPanel::OnSizeEnter(wxCommandEvent&)
{
    if (int size = 0; ReadSize(m_size->GetValue(), size)) {
        m_style->SetFontSize(size);
        // Writes the number back in plain form: "+012" is read in base 10 and becomes "12".
        // Unreadable text stays in the box for the user to correct.
        m_size->SetValue(wxString::Format("%d", size));
    }
}

void CKXTextPanel::OnSizeFocusLost(wxFocusEvent& event)
{
    event.Skip();
    // Stores the size as Enter does but leaves the text as typed.
    if (int size = 0; ReadSize(m_size->GetValue(), size))
        m_style->SetFontSize(size);
}

void CKXTextPanel::OnTool(wxCommandEvent& event)
{
    const int id = event.GetId();
    CKXTextStyle& s = *m_style;
    switch (id) {
    case kxID_TEXT_BOLD:
        // The button has already changed state when the event arrives, so GetToolToggled gives the
        // new setting, here and in the cases below.
        s.SetFontWeight(kxFontWeightFromStored(m_formatBar->GetToolToggled(id) ? kxSTORED_WEIGHT_BOLD
                                                                               : kxSTORED_WEIGHT_NORMAL));
        return;
    case kxID_TEXT_UNDERLINE:
        s.SetFontUnderlined(m_formatBar->GetToolToggled(id));
        return;
    case kxID_TEXT_ITALIC:
        s.SetFontStyle(m_formatBar->GetToolToggled(id) ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
        return;
    case kxID_TEXT_STRIKETHROUGH: {
        const int effects = m_formatBar->GetToolToggled(id) ? kxTEXT_EFFECT_STRIKETHROUGH : 0;
        // The flags tell which effects the style specifies and the effects hold their values, so
        // both are set together. Releasing the button clears both.
        s.SetTextEffectFlags(effects);
        s.SetTextEffects(effects);
        return;
    }
    case kxID_TEXT_COLOUR:
    case kxID_TEXT_HIGHLIGHT:
        // Their panel opened on the press already.
        return;
    default:
        break;
    }
    // An id occurs in only one of the two tables, so a click on a horizontal tool leaves the
    // vertical alignment alone, and the reverse.
    for (size_t i = 0; i < std::size(kAlignTools); ++i)
        if (id == kAlignTools[i].id)
            s.SetAlignment(kToolAlignments[i]);
    for (size_t i = 0; i < std::size(kVAlignTools); ++i)
        if (id == kVAlignTools[i].id)
            s.SetVerticalAlignment(kToolVAlignments[i]);
    // Only the clicked tool stays pressed, also when it was pressed before.
    SetAlignmentTools();
}

void CKXTextPanel::OnColourDropDown(wxAuiToolBarEvent& event)
{
    // The toolbar asks on every press, of any tool; the others go on to be clicked.
    auto* bar = dynamic_cast<wxAuiToolBar*>(event.GetEventObject());
    // Not skipping the event for a colour tool marks the press as handled; for any other tool,
    // Skip lets the toolbar carry on with it.
    if (!bar || (event.GetId() != kxID_TEXT_COLOUR && event.GetId() != kxID_TEXT_HIGHLIGHT)) {
        event.Skip();
        return;
    }
    // A press on the image opens the panel as one on the arrow does.
    OpenColourPanel(bar, event.GetId());
}

void CKXTextPanel::OpenColourPanel(wxAuiToolBar* bar, int id)
{
    wxAuiToolBarItem* tool = bar->FindTool(id);
    if (!tool)
        return;
    // The panel is a child of the toolbar, which owns it. Its first choice is worded for the tool,
    // since having no colour means automatic text but no highlight.
    auto* panel = new CKXColourPanel(bar, id == kxID_TEXT_COLOUR ? _("Automatic") : _("No Color"));
    panel->SetOwnerTool(id, bar);
    wxColour colour;
    // The colour travels as one number with red in the high byte: (255, 128, 0) becomes 0xFF8000.
    // Black is 0, so -1 stands for no colour.
    panel->SetSelectedColour(TextToolColour(*m_style, id, colour)
                                 ? (colour.Red() << 16) | (colour.Green() << 8) | colour.Blue()
                                 : -1);
    const wxRect rect = bar->GetToolRect(id);
    // The tool's rectangle is relative to the toolbar, but a popup is placed in screen
    // coordinates. The size goes along so the panel can be set against the button.
    panel->Position(bar->ClientToScreen(rect.GetTopLeft()), rect.GetSize());
    panel->Popup(nullptr);
}

void CKXTextPanel::OnColourChosen(wxCommandEvent& event)
{
    const long value = event.GetExtraLong();
    // Undoes the packing in OpenColourPanel: 0xFF8000 gives (255, 128, 0). Zero is black and a
    // valid choice; only a negative value leads to wxNullColour.
    const wxColour colour = value >= 0 ? wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)
                                       : wxNullColour;
    if (event.GetId() == kxID_TEXT_COLOUR)
        m_style->SetTextColour(colour);
    else
        m_style->SetBackgroundColour(colour);
    UpdateColourTool(event.GetId());
}

void CKXTextPanel::OnSpacing(wxSpinEvent& event)
{
    // The three fields share this handler, so the sender decides which value is stored.
    if (event.GetEventObject() == m_lineSpacing)
        m_style->SetLineSpacing(m_lineSpacing->GetValue());
    else if (event.GetEventObject() == m_spacingBefore)
        m_style->SetParagraphSpacingBefore(m_spacingBefore->GetValue());
    else
        m_style->SetParagraphSpacingAfter(m_spacingAfter->GetValue());
}
