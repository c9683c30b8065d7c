// The font-face field: an editable owner-drawn combo box listing every installed face, each
// drawn in itself. Typing completes the face name from the list; only the list-navigation keys
// reach the combo box, so ordinary typing goes straight to the text field. GUI thread only.
#pragma once

#include <vector>

#include <wx/odcombo.h>

class CKXFontComboBox : public wxOwnerDrawnComboBox
{
public:
    CKXFontComboBox(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, int n = 0,
                    const wxString choices[] = nullptr, long style = 0, const wxValidator& validator = wxDefaultValidator,
                    const wxString& name = wxASCII_STR(wxComboBoxNameStr));
    ~CKXFontComboBox() override;

    // The last key-down in the text field was Up, Down, Page Up or Page Down.
    bool IsNavigating() const { return m_navigating; }

    // The faces every instance lists: sorted by character code, none starting with "@".
    static const std::vector<wxString>& GetFaceList();

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    wxSize DoGetBestSize() const override;

private:
    friend class CKXComboBoxExtraInputHandler;

    void OnTextChanged(wxCommandEvent& event);
    void OnTextKeyDown(wxKeyEvent& event);
    void OnListSelected(wxCommandEvent& event);

    bool m_complete = true;
    bool m_navigating = false;
    // Measured widths, 0 until the list asks for one.
    mutable std::vector<wxCoord> m_widths;
    wxEvtHandler* m_keyHandler = nullptr;

    wxDECLARE_CLASS(CKXFontComboBox);
};

// Sits on the text field: hands the navigation keys to the combo box first and lets every
// other key through to the text field alone; forwards the field's focus events.
class CKXComboBoxExtraInputHandler : public wxEvtHandler
{
public:
    explicit CKXComboBoxExtraInputHandler(wxComboCtrlBase* combo) : m_combo(combo) {}

    void OnKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

private:
    wxComboCtrlBase* m_combo;

    wxDECLARE_EVENT_TABLE();
};
