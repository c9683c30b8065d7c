// A text control that captures an answer or a shortcut: a key stroke or a mouse click, each
// with optional modifier keys, or plain text on one or several lines. In the two capture
// modes pressing a key or clicking replaces the content with the stroke's readable name, and
// the stroke is kept as one key value (kxMakeKeyValue), which is what callers store.
//
// Threads: GUI thread only.
#pragma once

#include <cstdint>

#include <wx/textctrl.h>

enum
{
    kxINPUT_KEYSTROKE = 0,
    kxINPUT_MOUSECLICK = 1,
    kxINPUT_TEXT = 2,
    kxINPUT_MULTILINE = 3,
};

class CKXInputUICtrl : public wxTextCtrl
{
public:
    // The mode is fixed for the control's life; Create makes the window.
    explicit CKXInputUICtrl(int mode = kxINPUT_KEYSTROKE);
    CKXInputUICtrl(int mode, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);

    // Adjusts the style to the mode; false (and no tooltip) when the control cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxASCII_STR(wxTextCtrlNameStr));

    int GetMode() const { return m_mode; }
    // Capture modes only: stores the value and shows its name without a text event.
    void SetKeyValue(std::uint32_t value);
    // 0 for none, and always 0 in the text modes.
    std::uint32_t GetKeyValue() const { return m_keyValue; }

private:
    bool IsCapturing() const { return m_mode == kxINPUT_KEYSTROKE || m_mode == kxINPUT_MOUSECLICK; }
    void ShowValue(bool notify);
    void OnCharHook(wxKeyEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    int m_mode;
    std::uint32_t m_keyValue = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CKXInputUICtrl);
    wxDECLARE_EVENT_TABLE();
};
