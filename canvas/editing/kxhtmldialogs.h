// The hyperlink and symbol dialogs of the rich-text editors. GUI thread only.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/richtext/richtextsymboldlg.h>

class wxButton;
class wxHTMLEditor;
class wxStaticText;
class wxTextCtrl;

// Text and address of a link. OK keeps the dialog open, with a message, while the address is
// one a link may not take.
class CKXInsertHyperlinkDlg : public wxDialog
{
public:
    CKXInsertHyperlinkDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                          long style = wxDEFAULT_DIALOG_STYLE);

    // A non-empty text fills the Text field and moves the focus to the Address field.
    void SetLinkText(const wxString& text);
    // An empty address shows "http://"; the caret goes to the end.
    void SetLinkAddress(const wxString& address);
    // The Text field, or the address when it is empty.
    wxString GetLinkText() const;
    wxString GetLinkAddress() const;

    wxTextCtrl* GetTextField() const { return m_text; }
    wxTextCtrl* GetAddressField() const { return m_address; }
    wxStaticText* GetMessage() const { return m_message; }

private:
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_text = nullptr;
    wxTextCtrl* m_address = nullptr;
    wxStaticText* m_message = nullptr;
};

// The grid of special characters; cell k shows and inserts the k-th code.
class CKXHTMLSymbolListCtrl : public wxSymbolListCtrl
{
public:
    CKXHTMLSymbolListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0);

    // "&#" the selected code in decimal ";", or empty when no cell with a character is selected.
    wxString GetSelectedSymbolHTML() const;
    const std::vector<int>& GetCodes() const { return m_codes; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    std::vector<int> m_codes;
};

// Modeless: "Insert" puts the selected character into the target editor and keeps the dialog
// open; "Close" hides it.
class CKXHTMLSymbolDlg : public wxDialog
{
public:
    CKXHTMLSymbolDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CKXHTMLSymbolDlg() override;

    void SetEditor(wxHTMLEditor* editor) { m_editor = editor; }
    CKXHTMLSymbolListCtrl* GetSymbolList() const { return m_symbols; }
    wxButton* GetInsertButton() const { return m_insert; }

private:
    void OnInsert(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);

    wxHTMLEditor* m_editor = nullptr;
    wxButton* m_insert = nullptr;
    wxButton* m_close = nullptr;
    CKXHTMLSymbolListCtrl* m_symbols = nullptr;
};

// Insert/Edit Hyperlink on the editor's selection or the link at its caret.
void kxEditHyperlink(wxWindow* parent, wxHTMLEditor* editor);
// Opens a new symbol dialog for the editor without waiting; the focus goes back to the editor.
CKXHTMLSymbolDlg* kxShowSymbolDialog(wxWindow* parent, wxHTMLEditor* editor);
