/*
 * Describes toolbars as lists of items, builds AUI toolbars from them and keeps their visibility
 * flags as JSON. A caller attaches a wxToolBarExInfo to a toolbar, then alternates NextTool, which
 * moves a shared cursor, with RealizeTool, which makes the item under it, until NextTool returns
 * false. wxToolBarExManager owns the infos and saves or loads their flags in one text keyed by
 * toolbar name. wxToolBarEx is the window: it hides controls its width has no room for and turns a
 * right click into a customise command carrying its name. CKXAuiToolBarArt paints the background
 * and caps label height.
 */
#include "widgets/toolbarex.h"

#include <algorithm>
#include <charconv>
#include <new>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"
#include "widgets/kxfontcombobox.h"
#include "widgets/kxinputuictrl.h"
#include "widgets/kxspinctrl.h"

namespace {

// Stored-state member names are the ids in decimal, whatever the locale.
wxString IdKey(int id)
{
    // Room for the longest 32-bit int, "-2147483648" with 11 characters. to_chars writes no
    // terminator, so the length is passed on explicitly.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, id);
    return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

// A member that is missing or not a boolean counts as missing.
bool ReadBool(const wxJSONValue& object, const wxString& key, bool& out)
{
    if (!object.IsObject() || !object.HasMember(key))
        return false;
    // The view points into a temporary string that lives only to the end of this statement, so it
    // must not be kept in a variable.
    const wxJSONValue& value = object[std::string_view(key.utf8_string())];
    if (!value.IsBool())
        return false;
    out = value.AsBool();
    return true;
}

// Measures with the font the toolbar's art draws labels in, which can differ from the window's own
// font; the window font is used when there is no AUI toolbar or no art provider.
int LabelWidth(const wxWindow* toolbar, const wxString& label)
{
    int width = 0;
    wxAuiToolBarArt* art = nullptr;
    if (const auto* aui = dynamic_cast<const wxAuiToolBar*>(toolbar))
        art = aui->GetArtProvider();
    const wxFont font = art ? art->GetFont() : toolbar->GetFont();
    toolbar->GetTextExtent(label, &width, nullptr, nullptr, nullptr, &font);
    return width;
}

// Gives a toolbar's combo box the width that shows sample whole beside its arrow, at least
// the width it was made with. The toolkit's answer leaves out the text field's own margins,
// a character either side.
void FitComboToText(wxControl* box, const wxString& sample, int height)
{
    // With a text size of 60 and a character width of 8 this gives 76, so a box made 42 wide grows
    // to 76. A box already that wide keeps both its width and its height. SetInitialSize also sets
    // the minimum size, which the toolbar's sizer then respects.
    const int width = box->GetSizeFromText(sample).x + 2 * box->GetCharWidth();
    if (width > box->GetSize().x)
        box->SetInitialSize(wxSize(width, height));
}

wxControl* CreateFontFaceBox(wxWindow* parent, int id, int height)
{
    auto* box = new CKXFontComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(120, height), 0, nullptr,
                                    wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "Font");
    // The font has to be set before FitComboToText, which measures the sample in the box's current
    // font.
    box->SetFont(wxFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(), wxFONTFAMILY_DEFAULT,
                        wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false));
    // Wide enough for the faces notes are written in: the toolkit's arrow and frame took so
    // much of 120 pixels that "Times New Roman" showed as "Times New Ro".
    FitComboToText(box, "Times New Roman", height);
    box->SetToolTip(_("Change the font face"));
    return box;
}

wxComboBox* CreateFontSizeBox(wxWindow* parent, int id, int height)
{
    static const char* const kSizes[] = {"8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "24", "28", "36", "48"};
    wxArrayString choices;
    for (const char* size : kSizes)
        choices.Add(wxGetTranslation(size));
    // Not read-only, so sizes outside the list can be typed; Enter is delivered as an event. The
    // sample "888" below leaves room for a typed three-digit size, though the listed ones have two
    // digits at most.
    auto* box = new wxComboBox(parent, id, wxGetTranslation("12"), wxDefaultPosition, wxSize(42, height), choices,
                               wxTE_PROCESS_ENTER | wxCB_DROPDOWN | wxVSCROLL);
    // 42 pixels left the toolkit's entry no room at all: the size of a selected note showed
    // as an empty box.
    FitComboToText(box, "888", height);
    box->SetToolTip(_("Change the font size (pixel unit)"));
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------
// wxToolBarExInfo

wxToolBarExInfo::wxToolBarExInfo(const wxString& name, const wxString& caption)
    : m_name(name)
    , m_caption(caption.empty() ? name : caption)
{
}

// The returned pointer stays valid while further items are added, because the list holds pointers
// and not the items themselves; Clear ends its life. An empty short help falls back to the
// translated name, so a named item has a tooltip without asking for one.
wxToolBarExInfoItem* wxToolBarExInfo::AddItem(int id, const wxString& name, const wxString& label,
                                              const wxBitmap& bitmap, const wxBitmap& disabledBitmap, int kind,
                                              const wxString& shortHelp, const wxString& longHelp, int type,
                                              bool dropDown, const wxString& textLabel)
{
    auto item = std::make_unique<wxToolBarExInfoItem>();
    item->type = type;
    item->id = id;
    item->kind = kind;
    item->bitmap = bitmap;
    item->disabledBitmap = disabledBitmap;
    item->label = label;
    item->name = name;
    item->shortHelp = shortHelp.empty() && !name.empty() ? wxGetTranslation(name) : shortHelp;
    item->longHelp = longHelp;
    item->dropDown = dropDown;
    item->textLabel = textLabel;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

wxToolBarExInfoItem* wxToolBarExInfo::AddTool(int id, const wxString& name, const wxString& label,
                                              const wxBitmap& bitmap, const wxBitmap& disabledBitmap,
                                              const wxString& shortHelp, const wxString& longHelp, bool dropDown)
{
    return AddItem(id, name, label, bitmap, disabledBitmap, wxITEM_NORMAL, shortHelp, longHelp, kxTOOLBARITEM_TOOL,
                   dropDown, wxString());
}

wxToolBarExInfoItem* wxToolBarExInfo::AddCheckTool(int id, const wxString& name, const wxString& label,
                                                   const wxBitmap& bitmap, const wxString& shortHelp,
                                                   const wxString& longHelp)
{
    return AddItem(id, name, label, bitmap, wxNullBitmap, wxITEM_CHECK, shortHelp, longHelp, kxTOOLBARITEM_TOOL,
                   false, wxString());
}

wxToolBarExInfoItem* wxToolBarExInfo::AddRadioTool(int id, const wxString& name, const wxString& label,
                                                   const wxBitmap& bitmap, const wxString& shortHelp,
                                                   const wxString& longHelp)
{
    return AddItem(id, name, label, bitmap, wxNullBitmap, wxITEM_RADIO, shortHelp, longHelp, kxTOOLBARITEM_TOOL,
                   false, wxString());
}

wxToolBarExInfoItem* wxToolBarExInfo::AddSeparator()
{
    // Separators share the id -2, so FindItem cannot tell them apart; Save and Load leave them
    // out.
    return AddItem(-2, wxString(), wxString(), wxNullBitmap, wxNullBitmap, wxITEM_NORMAL, wxString(), wxString(),
                   kxTOOLBARITEM_SEPARATOR, false, wxString());
}

// Null outside the list. RealizeTool relies on this when the cursor is still at -1 or has run past
// the last item.
wxToolBarExInfoItem* wxToolBarExInfo::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

// Linear search; with duplicate ids the first item added wins. Null when no item has the id.
wxToolBarExInfoItem* wxToolBarExInfo::FindItem(int id) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [id](const auto& item) { return item->id == id; });
    return it != m_items.end() ? it->get() : nullptr;
}

void wxToolBarExInfo::Clear()
{
    m_items.clear();
    // The cursor indexes the list just emptied, so it goes back to before the first item.
    m_cursor = -1;
}

bool wxToolBarExInfo::Save(wxJSONValue& object) const
{
    object["Enabled"] = m_shown;
    object["UsingLabels"] = m_usingLabels;
    // Each item's flag sits beside the two fixed members under its decimal id: a hidden tool 101
    // is stored as "101": false.
    for (const auto& item : m_items) {
        if (!item->IsSeparator())
            object[IdKey(item->id)] = item->visible;
    }
    return true;
}

// Missing members are treated in two ways: the toolbar and its items fall back to shown, so a tool
// added since the state was saved appears, while the label setting keeps its current value.
// ReadBool leaves value alone on failure, so it is read only after success.
bool wxToolBarExInfo::Load(const wxJSONValue& object)
{
    bool value = true;
    m_shown = ReadBool(object, "Enabled", value) ? value : true;
    if (ReadBool(object, "UsingLabels", value))
        m_usingLabels = value;
    for (const auto& item : m_items) {
        if (!item->IsSeparator())
            item->visible = ReadBool(object, IdKey(item->id), value) ? value : true;
    }
    return true;
}

// Starts a new building pass: the cursor goes before the first item and the separator bookkeeping
// is cleared. Call it before each pass, or NextTool carries on from where the last one ended.
bool wxToolBarExInfo::Attach(wxAuiToolBar* toolbar)
{
    m_toolbar = toolbar;
    m_cursor = -1;
    m_added = 0;
    m_pendingSeparator = false;
    return true;
}

// Moves to the next item to build and only notes separators on the way, so a run of them counts
// once. For A, separator, hidden B, separator, C the second call skips B and stops at C with one
// separator pending. A separator at the end is never drawn, as no item follows it. With
// includeHidden, B would be a stop too.
bool wxToolBarExInfo::NextTool(bool includeHidden)
{
    for (++m_cursor; m_cursor < GetItemCount(); ++m_cursor) {
        const wxToolBarExInfoItem& item = *m_items[static_cast<size_t>(m_cursor)];
        if (item.IsSeparator())
            m_pendingSeparator = true;
        else if (includeHidden || item.visible)
            break;
    }
    return m_cursor < GetItemCount();
}

bool wxToolBarExInfo::RealizeTool()
{
    wxToolBarExInfoItem* item = GetItem(m_cursor);
    if (!m_toolbar || !item)
        return false;
    // A separator goes in only between items: with m_added still 0, one at the head of the list is
    // dropped.
    if (m_pendingSeparator && m_added > 0)
        m_toolbar->AddSeparator();
    try {
        ++m_added;
        m_pendingSeparator = false;
        // Must come before AddTool, which is handed the item's bitmaps.
        item->LoadBitmaps();
        if (item->type == kxTOOLBARITEM_TOOL) {
            wxAuiToolBarItem* tool =
                m_toolbar->AddTool(item->id, item->label, item->bitmap, item->disabledBitmap,
                                   static_cast<wxItemKind>(item->kind), item->shortHelp, item->longHelp, nullptr);
            if (!tool)
                return false;
            tool->SetHasDropDown(item->dropDown);
            tool->SetUserData(item->userData);
            return true;
        }
        // The meaning of kind depends on type: a wxItemKind for tools, a kxTOOLBARCTRL_ value for
        // controls, which CreateControl switches on.
        if (item->type != kxTOOLBARITEM_CONTROL)
            return false;
        wxControl* control = CreateControl(*item);
        if (!control)
            return false;
        control->SetToolTip(item->shortHelp);
        // The caption becomes a label item of its own, added first so that it stands to the left
        // of the control.
        if (!item->textLabel.empty()) {
            const auto* bar = dynamic_cast<const wxToolBarEx*>(m_toolbar);
            m_toolbar->AddLabel(item->id, item->textLabel,
                                bar ? bar->GetLabelWidth(item->textLabel) : LabelWidth(m_toolbar, item->textLabel));
        }
        m_toolbar->AddControl(control, item->label);
        return true;
    } catch (...) {
        // One item that cannot be made (its bitmaps, its control) leaves the rest of the
        // toolbar to be built.
        return false;
    }
}

// Needs an attached toolbar, which RealizeTool has checked. The control is made as a child of that
// toolbar, and an unknown kind gives null, which RealizeTool reports as false.
wxControl* wxToolBarExInfo::CreateControl(const wxToolBarExInfoItem& item) const
{
    // Matches the height of the tools: bitmaps 16 high with a padding of 3 give 22. The width is
    // left to the toolkit, except for the font boxes, which set their own.
    const int height = m_toolbar->GetToolBitmapSize().GetHeight() + 2 * m_toolbar->GetToolBorderPadding();
    const wxSize size(wxDefaultCoord, height);
    switch (item.kind) {
    case kxTOOLBARCTRL_TEXT:
        return new wxTextCtrl(m_toolbar, item.id, wxString(), wxDefaultPosition, size, 0);
    case kxTOOLBARCTRL_INPUT:
        return new CKXInputUICtrl(kxINPUT_TEXT, m_toolbar, item.id, wxDefaultPosition, size, 0);
    case kxTOOLBARCTRL_NUMERIC_TEXT:
        return new wxTextCtrl(m_toolbar, item.id, wxString(), wxDefaultPosition, size, 0,
                              wxTextValidator(wxFILTER_NUMERIC));
    case kxTOOLBARCTRL_DIGITS_TEXT: {
        // Typed characters outside the list are refused, including sign and decimal point. The
        // text control keeps its own clone of the validator, so a local one will do.
        wxTextValidator digits(wxFILTER_INCLUDE_CHAR_LIST);
        digits.SetCharIncludes("0123456789");
        return new wxTextCtrl(m_toolbar, item.id, wxString(), wxDefaultPosition, size, 0, digits);
    }
    case kxTOOLBARCTRL_SPIN: {
        // As tall as the toolkit draws its buttons: squeezed to the tools' height, the spin's
        // parts get negative sizes and its digits are cut.
        auto* spin = new CKXToolSpinCtrl(m_toolbar, item.id, wxString(), wxDefaultPosition, wxDefaultSize,
                                         wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
        // The range has to be widened before the value is set: 255 lies outside the 0 to 100 the
        // control was made with.
        spin->SetRange(0, 255);
        spin->SetValue(255);
        kxSetSpinMinWidth(spin, 60);
        return spin;
    }
    case kxTOOLBARCTRL_FONT_FACE:
        return CreateFontFaceBox(m_toolbar, item.id, height);
    case kxTOOLBARCTRL_FONT_SIZE:
        return CreateFontSizeBox(m_toolbar, item.id, height);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// wxToolBarExManager

void wxToolBarExManager::AddToolBar(wxToolBarExInfo* info)
{
    // The manager takes ownership, so an info must be added only once and not deleted by the
    // caller. Null is ignored.
    if (info)
        m_infos.emplace_back(info);
}

wxToolBarExInfo* wxToolBarExManager::GetInfo(int index) const
{
    return index >= 0 && index < GetCount() ? m_infos[static_cast<size_t>(index)].get() : nullptr;
}

wxToolBarExInfo* wxToolBarExManager::FindInfo(const wxString& name) const
{
    // An unknown name gives index -1, which GetInfo turns into null.
    return GetInfo(FindIndex(name));
}

int wxToolBarExManager::FindIndex(const wxString& name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_infos[static_cast<size_t>(i)]->GetName() == name)
            return i;
    }
    return -1;
}

wxString wxToolBarExManager::SaveState() const
{
    wxJSONValue root;
    for (const auto& info : m_infos) {
        wxJSONValue object;
        info->Save(object);
        // Names serve as keys, so two infos with the same name would share one entry and the later
        // one would overwrite the earlier.
        root[info->GetName()] = std::move(object);
    }
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(root, text);
    return text;
}

// False only when the text does not parse, and then no toolbar has been touched. Valid JSON that
// is not an object counts as an empty state. A toolbar without an entry keeps its current flags,
// and entries for unknown names are ignored.
bool wxToolBarExManager::LoadState(const wxString& text)
{
    wxJSONValue root;
    if (wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &root) != 0)
        return false;
    if (!root.IsObject())
        return true;
    for (const auto& info : m_infos) {
        if (root.HasMember(info->GetName()))
            info->Load(root[std::string_view(info->GetName().utf8_string())]);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// wxToolBarEx

// clang-format off
wxBEGIN_EVENT_TABLE(wxToolBarEx, wxAuiToolBar)
    EVT_RIGHT_DOWN(wxToolBarEx::OnRightDown)
    EVT_SIZE(wxToolBarEx::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

wxToolBarEx::wxToolBarEx(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                         bool shown)
    : m_customizeId(wxWindow::NewControlId())
{
    // Hiding before Create makes the window come up hidden, with no moment on screen.
    if (!shown)
        Hide();
    Create(parent, id, position, size, style);
    // The menu entry has an id reserved for this toolbar alone, so its command is caught here and
    // OnCustomize sends the public one in its place.
    Bind(wxEVT_MENU, &wxToolBarEx::OnCustomize, this, m_customizeId);
}

wxToolBarEx::~wxToolBarEx()
{
    wxWindow::UnreserveControlId(m_customizeId);
}

// Removes the embedded controls along with the tools. It runs from the last index down because
// deleting an item shifts the ones after it. Each window is detached from the toolbar and from its
// item before it is deleted, so neither is left pointing at it. Items without a window are left to
// ClearTools.
void wxToolBarEx::ClearToolsAndControls()
{
    for (int i = static_cast<int>(GetToolCount()) - 1; i >= 0; --i) {
        wxAuiToolBarItem* item = FindToolByIndex(i);
        if (!item || !item->GetWindow())
            continue;
        wxWindow* window = item->GetWindow();
        RemoveChild(window);
        item->SetWindow(nullptr);
        DeleteByIndex(i);
        delete window;
    }
    ClearTools();
}

int wxToolBarEx::GetLabelWidth(const wxString& label) const
{
    return LabelWidth(this, label);
}

// Narrower than its items, the toolbar's sizer squeezes every item in proportion, and a spin
// control given less than the toolkit draws it in is cut (with a Gtk-CRITICAL). The items keep
// their own sizes instead: the tools past the end go to the overflow menu as the toolbar draws
// them, and a control past it is hidden rather than cut, until the toolbar grows again.
void wxToolBarEx::OnSize(wxSizeEvent& event)
{
    // Controls hidden last time are shown before measuring, since a sizer leaves hidden windows
    // out of its minimum size and the toolbar would seem to fit. The list is emptied in the same
    // step, and a control destroyed meanwhile reads as null.
    for (const wxWeakRef<wxWindow>& control : std::exchange(m_offForRoom, {}))
        if (control)
            control->Show();
    const wxSize client = GetClientSize();
    const int least = m_sizer ? m_sizer->GetMinSize().x : 0;
    // The base handler does for a toolbar that has room, is vertical or has no area. A missing
    // sizer gives a least width of 0 and also ends here, so m_sizer is not null below.
    if (client.x <= 0 || least <= client.x || GetWindowStyle() & wxAUI_TB_VERTICAL) {
        wxAuiToolBar::OnSize(event);
        return;
    }
    // What the toolbar's own handler does, but for its layout at the client width, which
    // squeezed the controls before they could be laid out again here.
    m_sizer->SetDimension(0, 0, least, client.y);
    Refresh(false);
    Update();
    QueueEvent(new wxIdleEvent);
    // With a client width of 300 and an overflow button of 16, room is 284: pixels 0 to 283 are
    // free. GetRight is the last pixel inside the rectangle, so a control ending at 283 stays and
    // one ending at 284 is hidden.
    const int room = client.x - (m_overflowSizerItem ? m_overflowSizerItem->GetSize().x : 0);
    for (size_t i = 0; i < GetToolCount(); ++i) {
        wxAuiToolBarItem* item = FindToolByIndex(static_cast<int>(i));
        wxWindow* control = item ? item->GetWindow() : nullptr;
        // Only controls visible now are hidden and remembered; one hidden for another reason must
        // not be shown by the next resize.
        if (control && control->IsShown() && item->GetSizerItem() && item->GetSizerItem()->GetRect().GetRight() >= room) {
            control->Hide();
            m_offForRoom.emplace_back(control);
        }
    }
}

// Toolbars without a name belong to no manager: there is nothing to customise. The AUI
// toolbar's own right-click handling is never wanted here.
void wxToolBarEx::OnRightDown(wxMouseEvent&)
{
    if (m_toolBarName.empty())
        return;
    // Built on the first right click and kept, so its title stays the name the toolbar had then.
    if (!m_customizeMenu) {
        m_customizeMenu = std::make_unique<wxMenu>(m_toolBarName);
        m_customizeMenu->Append(m_customizeId, _("Customize..."));
    }
    PopupMenu(m_customizeMenu.get(), ScreenToClient(wxGetMousePosition()));
}

void wxToolBarEx::OnCustomize(wxCommandEvent&)
{
    // Sent under a different id, so it does not come back to this handler. As a command event it
    // travels up to the parent windows, which learn from the string which toolbar is meant. It is
    // processed before this method returns.
    wxCommandEvent customize(wxEVT_MENU, kxID_CUSTOMIZE_TOOLBAR);
    customize.SetString(m_toolBarName);
    customize.SetEventObject(this);
    GetEventHandler()->ProcessEvent(customize);
}

// ---------------------------------------------------------------------------------------
// CKXAuiToolBarArt

wxAuiToolBarArt* CKXAuiToolBarArt::Clone()
{
    // Without this override a copy would be the toolkit's default art and lose the drawing below.
    // The caller owns the new object.
    return new CKXAuiToolBarArt;
}

void CKXAuiToolBarArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    dc.GradientFillLinear(rect, wxColour(255, 255, 255), wxColour(196, 203, 219), wxSOUTH);
    dc.SetPen(wxPen(wxColour(181, 190, 206), 1, wxPENSTYLE_SOLID));
    // DrawLine leaves out its end point, so the line runs one pixel past the left edge: for a
    // rectangle 100 wide at 0 it goes from 99 to -1 and paints 99 down to 0.
    dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.GetLeft() - 1, rect.GetBottom());
}

wxSize CKXAuiToolBarArt::GetLabelSize(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item)
{
    wxSize size = wxAuiDefaultToolBarArt::GetLabelSize(dc, window, item);
    // Only the height is capped: a label measured at 20 reports 16, one at 13 stays 13, and the
    // width is passed through.
    size.SetHeight(std::min(size.GetHeight(), 16));
    return size;
}
