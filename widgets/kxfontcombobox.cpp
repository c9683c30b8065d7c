/*
 * Fills a combo box with the installed font faces and ties its text field to them. A key in the
 * field meets the pushed CKXComboBoxExtraInputHandler first: list keys are offered to the combo
 * box, and what is let through reaches OnTextKeyDown, which decides whether the text change that
 * follows may be completed. OnTextChanged then completes from GetFaceList, while OnListSelected
 * copies a picked face into the field. All instances share one face list and one icon.
 */
#include "widgets/kxfontcombobox.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(CKXFontComboBox, wxOwnerDrawnComboBox);

namespace {

constexpr wxCoord kFontItemHeight = 20;
// Caps each row and the best size, and is the answer for an item without a slot in m_widths.
constexpr wxCoord kFontItemMaxWidth = 400;
constexpr int kFontPreviewPoints = 12;

// Two overlapping letters T: a red one at the top left, a black one at the bottom right.
const char* const kFontFaceIcon[] = {
    "16 16 3 1",
    "  c None",
    "r c #D02020",
    "k c #000000",
    "rrrrrrrrr       ",
    "rrrrrrrrr       ",
    "    rr          ",
    "    rr          ",
    "    rr kkkkkkkkk",
    "    rr kkkkkkkkk",
    "    rr     kk   ",
    "    rr     kk   ",
    "    rr     kk   ",
    "           kk   ",
    "           kk   ",
    "           kk   ",
    "           kk   ",
    "           kk   ",
    "           kk   ",
    "                ",
};

// Built on first use and not as a global, since a wxBitmap cannot be made before the toolkit has
// started. InitAlpha turns the mask made from the None pixels into an alpha channel.
const wxBitmap& FontFaceIcon()
{
    static wxBitmap icon;
    if (!icon.IsOk()) {
        wxImage image(kFontFaceIcon);
        if (!image.HasAlpha())
            image.InitAlpha();
        icon = wxBitmap(image);
    }
    return icon;
}

wxFont FontPreviewFont(const wxString& face)
{
    return wxFont(wxFontInfo(kFontPreviewPoints).FaceName(face));
}

bool FontIsNavigationKey(int code)
{
    return code == WXK_UP || code == WXK_DOWN || code == WXK_PAGEUP || code == WXK_PAGEDOWN;
}

// Keys the combo box sees before the text field: list navigation, opening and closing it.
bool FontComboTakesKey(int code)
{
    // Number pad keys have codes of their own and so need their own cases.
    switch (code) {
    case WXK_TAB: case WXK_RETURN: case WXK_ESCAPE: case WXK_UP: case WXK_DOWN: case WXK_F4:
    case WXK_PAGEUP: case WXK_PAGEDOWN: case WXK_NUMPAD_TAB: case WXK_NUMPAD_ENTER: case WXK_NUMPAD_F4:
    case WXK_NUMPAD_UP: case WXK_NUMPAD_DOWN: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

const std::vector<wxString>& CKXFontComboBox::GetFaceList()
{
    // Built once a process; an empty enumeration is tried again by the next control.
    static std::vector<wxString> faces;
    if (faces.empty()) {
        for (const wxString& face : wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false))
            if (!face.StartsWith("@"))
                faces.push_back(face);
        // std::unique drops only neighbouring duplicates, so the sort must come first. Completion
        // takes the first match and depends on this order too.
        std::sort(faces.begin(), faces.end());
        faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    }
    return faces;
}

CKXFontComboBox::CKXFontComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                 const wxSize& size, int n, const wxString choices[], long style,
                                 const wxValidator& validator, const wxString& name)
    : wxOwnerDrawnComboBox(parent, id, value, pos, size, n, choices, style, validator, name)
{
    const std::vector<wxString>& faces = GetFaceList();
    FontFaceIcon();
    wxArrayString items;
    for (const wxString& face : faces)
        items.Add(face);
    // OnListSelected and m_widths use the list index as a face index, which holds as long as no
    // choices were passed in ahead of the faces.
    Append(items);
    m_widths.assign(faces.size(), 0);

    if (wxTextCtrl* text = GetTextCtrl()) {
        // Our handler takes the place of the combo box's own key and focus handling.
        text->Unbind(wxEVT_KEY_DOWN, &CKXFontComboBox::OnTextKey, static_cast<wxComboCtrlBase*>(this));
        text->Unbind(wxEVT_KEY_UP, &CKXFontComboBox::OnTextKey, static_cast<wxComboCtrlBase*>(this));
        text->Unbind(wxEVT_CHAR, &CKXFontComboBox::OnTextKey, static_cast<wxComboCtrlBase*>(this));
        text->Unbind(wxEVT_SET_FOCUS, &CKXFontComboBox::OnTextFocus, static_cast<wxComboCtrlBase*>(this));
        text->Unbind(wxEVT_KILL_FOCUS, &CKXFontComboBox::OnTextFocus, static_cast<wxComboCtrlBase*>(this));
        // A pushed handler sees events before the text field's own bindings, so OnTextKeyDown gets
        // only the keys this one skips. The combo box owns it. Without a text field, as in a
        // read-only combo box, it stays null.
        m_keyHandler = new CKXComboBoxExtraInputHandler(this);
        text->PushEventHandler(m_keyHandler);
        text->Bind(wxEVT_TEXT, &CKXFontComboBox::OnTextChanged, this);
        text->Bind(wxEVT_KEY_DOWN, &CKXFontComboBox::OnTextKeyDown, this);
    }
    Bind(wxEVT_COMBOBOX, &CKXFontComboBox::OnListSelected, this);
}

CKXFontComboBox::~CKXFontComboBox()
{
    // Done while the text field still exists, as the base class destroys it later. A window must
    // not be destroyed with a handler still pushed, so the handler comes off before it is deleted.
    if (wxTextCtrl* text = GetTextCtrl()) {
        text->Unbind(wxEVT_TEXT, &CKXFontComboBox::OnTextChanged, this);
        text->Unbind(wxEVT_KEY_DOWN, &CKXFontComboBox::OnTextKeyDown, this);
        if (m_keyHandler)
            text->RemoveEventHandler(m_keyHandler);
    }
    delete m_keyHandler;
    Unbind(wxEVT_COMBOBOX, &CKXFontComboBox::OnListSelected, this);
}

void CKXFontComboBox::OnTextKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Codes from WXK_START on are arrows, function keys and the like, which type no text.
    // Backspace and Delete must switch completion off: with Ari completed to Arial and the tail
    // selected, Backspace leaves Ari, and completing again would put the tail straight back.
    m_complete = code != WXK_BACK && code != WXK_DELETE && code < WXK_START;
    m_navigating = FontIsNavigationKey(code);
    event.Skip();
}

void CKXFontComboBox::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    wxTextCtrl* text = GetTextCtrl();
    if (!m_complete || !text)
        return;
    const wxString typed = text->GetValue();
    if (typed.empty())
        return;
    const wxString lower = typed.Lower();
    for (const wxString& face : GetFaceList()) {
        // Case is ignored and the first face in sorted order wins. Typing ar with Arial and Arial
        // Black in the list shows Arial with its last three letters selected, so typing i next
        // replaces them and gives Ari.
        if (face.Left(typed.length()).Lower() != lower)
            continue;
        // ChangeValue sends no text event; SetValue would call this handler again.
        text->ChangeValue(face);
        text->SetSelection(long(typed.length()), long(face.length()));
        return;
    }
}

void CKXFontComboBox::OnListSelected(wxCommandEvent& event)
{
    event.Skip();
    const int index = GetSelection();
    const std::vector<wxString>& faces = GetFaceList();
    if (index < 0 || size_t(index) >= faces.size())
        return;
    if (wxTextCtrl* text = GetTextCtrl()) {
        text->ChangeValue(faces[size_t(index)]);
        text->SelectAll();
    }
}

void CKXFontComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // A negative item stands for no row of the list, so there is no face to look up.
    if (item < 0) {
        wxOwnerDrawnComboBox::OnDrawItem(dc, rect, item, flags);
        return;
    }
    const wxBitmap& icon = FontFaceIcon();
    dc.DrawBitmap(icon, rect.x + 3, rect.y + (rect.height - icon.GetHeight()) / 2, true);
    dc.SetFont(FontPreviewFont(GetString(unsigned(item))));
    // The height of H in the row's own face centres the text. The 6 px added to the icon width are
    // 3 px on either side of the icon.
    const wxCoord h = dc.GetTextExtent("H").GetHeight();
    dc.DrawText(GetString(unsigned(item)), rect.x + icon.GetWidth() + 6, rect.y + (rect.height - h) / 2);
}

wxCoord CKXFontComboBox::OnMeasureItem(size_t) const
{
    return kFontItemHeight;
}

wxCoord CKXFontComboBox::OnMeasureItemWidth(size_t item) const
{
    if (item >= m_widths.size())
        return kFontItemMaxWidth;
    // Measuring needs the face itself, so each width is measured once and only when asked for.
    if (m_widths[item] > 0)
        return m_widths[item];
    wxClientDC dc(const_cast<CKXFontComboBox*>(this));
    dc.SetFont(FontPreviewFont(GetString(unsigned(item))));
    const wxCoord width = dc.GetTextExtent(GetString(unsigned(item))).GetWidth() + FontFaceIcon().GetWidth() + 6;
    // The added 6 px keep a stored width above 0, the mark for unmeasured. A name 398 px wide
    // passes the cap with them alone and is stored as 400.
    m_widths[item] = std::min(width, kFontItemMaxWidth);
    return m_widths[item];
}

wxSize CKXFontComboBox::DoGetBestSize() const
{
    // The base class measures every face drawn in itself, which loads every installed font
    // whenever the field is laid out; the names in one preview font come close enough.
    static wxCoord widest = 0;
    // Shared by all instances and measured by the first call; 0 means not measured yet.
    if (widest == 0) {
        wxClientDC dc(const_cast<CKXFontComboBox*>(this));
        dc.SetFont(FontPreviewFont(wxString()));
        for (const wxString& face : GetFaceList())
            widest = std::max(widest, dc.GetTextExtent(face).GetWidth());
        widest = std::min(widest + FontFaceIcon().GetWidth() + 6, kFontItemMaxWidth);
    }
    return GetSizeFromTextSize(widest);
}

wxBEGIN_EVENT_TABLE(CKXComboBoxExtraInputHandler, wxEvtHandler)
    EVT_KEY_DOWN(CKXComboBoxExtraInputHandler::OnKey)
    EVT_KEY_UP(CKXComboBoxExtraInputHandler::OnKey)
    EVT_CHAR(CKXComboBoxExtraInputHandler::OnKey)
    EVT_SET_FOCUS(CKXComboBoxExtraInputHandler::OnFocus)
    EVT_KILL_FOCUS(CKXComboBoxExtraInputHandler::OnFocus)
wxEND_EVENT_TABLE()

void CKXComboBoxExtraInputHandler::OnKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (!FontComboTakesKey(code)) {
        event.Skip();
        return;
    }
    // The combo box gets a copy under its own id and object, so its handlers see the key as its
    // own, and the original stays unchanged for the text field.
    wxKeyEvent copy(event);
    copy.SetId(m_combo->GetId());
    copy.SetEventObject(m_combo);
    // A key the combo box handles ends here, and others go on to the text field. Tab stops here
    // either way, so the field does not act on it.
    if (!m_combo->GetEventHandler()->ProcessEvent(copy) && code != WXK_TAB)
        event.Skip();
}

void CKXComboBoxExtraInputHandler::OnFocus(wxFocusEvent& event)
{
    // Selecting the text as the focus arrives lets the first typed key replace it; the flag turns
    // this off.
    if (event.GetEventType() == wxEVT_SET_FOCUS && !(m_combo->GetInternalFlags() & wxCC_NO_TEXT_AUTO_SELECT)) {
        if (wxTextCtrl* text = m_combo->GetTextCtrl())
            text->SelectAll();
        else
            m_combo->SelectAll();
    }
    wxFocusEvent copy(event);
    copy.SetId(m_combo->GetId());
    copy.SetEventObject(m_combo);
    m_combo->GetEventHandler()->ProcessEvent(copy);
    // Skipped whatever became of the copy, because the text field needs its focus events itself,
    // for its caret among other things.
    event.Skip();
}
