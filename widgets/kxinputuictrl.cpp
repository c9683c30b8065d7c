#include "widgets/kxinputuictrl.h"

#include <wx/intl.h>

#include "core/kxkeynames.h"
#include "model/objects/kxcontrolkinds.h"

namespace {

// The key pad and a few shifted keys give the codes of the keys they stand for, so a stroke
// compares equal however it was typed.
int NormaliseInputKey(int code)
{
    switch (code) {
    case '+': return '=';
    case '~': return '`';
    case WXK_CANCEL: return WXK_PAUSE;
    case WXK_NUMPAD_SPACE: return ' ';
    case WXK_NUMPAD_TAB: return WXK_TAB;
    case WXK_NUMPAD_ENTER: return WXK_RETURN;
    case WXK_NUMPAD_F1: return WXK_F1;
    case WXK_NUMPAD_F2: return WXK_F2;
    case WXK_NUMPAD_F3: return WXK_F3;
    case WXK_NUMPAD_F4: return WXK_F4;
    case WXK_NUMPAD_HOME: return WXK_HOME;
    case WXK_NUMPAD_LEFT: return WXK_LEFT;
    case WXK_NUMPAD_UP: return WXK_UP;
    case WXK_NUMPAD_RIGHT: return WXK_RIGHT;
    case WXK_NUMPAD_DOWN: return WXK_DOWN;
    case WXK_NUMPAD_PAGEUP: return WXK_PAGEUP;
    case WXK_NUMPAD_PAGEDOWN: return WXK_PAGEDOWN;
    case WXK_NUMPAD_END: return WXK_END;
    case WXK_NUMPAD_INSERT: return WXK_INSERT;
    case WXK_NUMPAD_DELETE: return WXK_DELETE;
    default: return code;
    }
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CKXInputUICtrl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(CKXInputUICtrl, wxTextCtrl)
    EVT_KEY_DOWN(CKXInputUICtrl::OnKey)
    EVT_KEY_UP(CKXInputUICtrl::OnKey)
    EVT_MOUSE_EVENTS(CKXInputUICtrl::OnMouse)
    EVT_CONTEXT_MENU(CKXInputUICtrl::OnContextMenu)
wxEND_EVENT_TABLE()

CKXInputUICtrl::CKXInputUICtrl(int mode) : m_mode(mode) {}

CKXInputUICtrl::CKXInputUICtrl(int mode, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : m_mode(mode)
{
    Create(parent, id, wxString(), pos, size, style);
}

bool CKXInputUICtrl::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                            const wxSize& size, long style, const wxValidator& validator,
                            const wxString& name)
{
    wxString tip;
    switch (m_mode) {
    case kxINPUT_KEYSTROKE:
    case kxINPUT_MOUSECLICK:
        style = (style | wxTE_READONLY) & ~(wxTE_PASSWORD | wxTE_MULTILINE);
        tip = m_mode == kxINPUT_KEYSTROKE ? _("Press key with optional modifiers")
                                          : _("Click mouse with optional modifier keys");
        break;
    case kxINPUT_TEXT:
        style &= ~wxTE_MULTILINE;
        tip = _("Enter text here");
        break;
    case kxINPUT_MULTILINE:
        style |= wxTE_MULTILINE;
        tip = _("Enter text here");
        break;
    default:
        break;
    }
    if (!wxTextCtrl::Create(parent, id, value, pos, size, style, validator, name))
        return false;
    if (IsCapturing()) {
        // GTK has no dialog-key pre-processing to opt out of: Tab, Enter, Escape and the
        // arrows would move the focus or close the dialog before the key handler saw them.
        Bind(wxEVT_CHAR_HOOK, &CKXInputUICtrl::OnCharHook, this);
    }
    if (!tip.empty())
        SetToolTip(tip);
    return true;
}

void CKXInputUICtrl::SetKeyValue(std::uint32_t value)
{
    if (!IsCapturing())
        return;
    m_keyValue = value;
    ShowValue(false);
}

void CKXInputUICtrl::ShowValue(bool notify)
{
    wxString text;
    if (m_keyValue != 0)
        text = m_mode == kxINPUT_MOUSECLICK ? kxFormatMouseAction(m_keyValue, "+")
                                            : kxFormatKeyStroke(m_keyValue, "+");
    if (notify)
        SetValue(text);
    else
        ChangeValue(text);
    SetInsertionPointEnd();
}

void CKXInputUICtrl::OnCharHook(wxKeyEvent& event)
{
    // The hook comes first for every key press, before any window above sees it: the stroke
    // is taken here and the press ends (no key-down follows).
    wxKeyEvent down(event);
    down.SetEventType(wxEVT_KEY_DOWN);
    OnKey(down);
}

void CKXInputUICtrl::OnKey(wxKeyEvent& event)
{
    if (!IsCapturing()) {
        event.Skip();
        return;
    }
    if (m_mode == kxINPUT_MOUSECLICK)
        return;
    int code = event.GetKeyCode();
    // Tab, Cancel and Print Screen may come without their press (it went to the focus
    // change or the system), so their release counts too.
    if (event.GetEventType() == wxEVT_KEY_UP && code != WXK_TAB && code != WXK_CANCEL && code != WXK_SNAPSHOT)
        return;
    code = NormaliseInputKey(code);
    m_keyValue = kxMakeKeyValue(event.GetModifiers() & (kxKEYMOD_ALT | kxKEYMOD_CTRL | kxKEYMOD_SHIFT | kxKEYMOD_WIN),
                                code);
    ShowValue(true);
}

void CKXInputUICtrl::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    // GTK opens the entry's menu on the right press, not the release: both are kept from it.
    const bool rightButton = type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK;
    if (!(IsCapturing() && rightButton))
        event.Skip();
    if (m_mode != kxINPUT_MOUSECLICK)
        return;
    std::uint32_t action = 0;
    if (type == wxEVT_LEFT_DOWN)
        action = 1;
    else if (type == wxEVT_RIGHT_DOWN)
        action = 3;
    else if (type == wxEVT_LEFT_DCLICK)
        action = 4;
    if (action == 0)
        return;
    if (event.AltDown())
        action += 0x1000000;
    if (event.ControlDown())
        action += 0x2000000;
    if (event.ShiftDown())
        action += 0x4000000;
    m_keyValue = action;
    ShowValue(true);
    if (type == wxEVT_RIGHT_DOWN)
        SetFocus();
}

void CKXInputUICtrl::OnContextMenu(wxContextMenuEvent& event)
{
    if (!IsCapturing())
        event.Skip();
}
