/*
 * Provides two helper dialogs for an HTML editor, one for hyperlinks and one for symbols.
 * kxEditHyperlink runs its dialog modally: it reads the link at the cursor, lets the user edit it,
 * and creates the link once the dialog has accepted the address. The symbol dialog is modeless and
 * stays open, so several characters can be inserted one after the other. Its list draws the cells
 * from a table of character codes, and the same table supplies the HTML that is inserted.
 */
#include "canvas/editing/kxhtmldialogs.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxeditorhtml.h"
#include "canvas/editing/kxhtmleditor.h"

// ---- hyperlink

CKXInsertHyperlinkDlg::CKXInsertHyperlinkDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Text")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1));
    m_text->SetMinSize(wxSize(200, -1));
    grid->Add(m_text, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Address")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_address = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1));
    m_address->SetMinSize(wxSize(200, -1));
    grid->Add(m_address, 0, wxEXPAND | wxALL, 5);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    m_message = new wxStaticText(this, wxID_ANY, _("Links can only go to http, https or mailto addresses, or "
                                                   "within the page."));
    m_message->SetForegroundColour(*wxRED);
    // Hidden before the dialog is fitted, so the message takes up no room until OnOK first needs
    // it and fits the dialog again.
    m_message->Hide();
    top->Add(m_message, 0, wxLEFT | wxRIGHT, 15);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizerAndFit(top);
    if (wxWindow* ok = FindWindow(wxID_OK))
        static_cast<wxButton*>(ok)->SetDefault();
    Bind(wxEVT_BUTTON, &CKXInsertHyperlinkDlg::OnOK, this, wxID_OK);
}

// With a text already known, the focus moves on to the address, the field left to fill in. An
// empty text changes nothing.
void CKXInsertHyperlinkDlg::SetLinkText(const wxString& text)
{
    if (text.empty())
        return;
    m_text->ChangeValue(text);
    m_address->SetFocus();
}

void CKXInsertHyperlinkDlg::SetLinkAddress(const wxString& address)
{
    m_address->ChangeValue(address.empty() ? wxString("http://") : address);
    m_address->SetInsertionPointEnd();
}

// A link needs something to show, so an empty text falls back to the address: with no text and the
// address "#top" the result is "#top".
wxString CKXInsertHyperlinkDlg::GetLinkText() const
{
    return m_text->GetValue().empty() ? m_address->GetValue() : m_text->GetValue();
}

wxString CKXInsertHyperlinkDlg::GetLinkAddress() const
{
    return m_address->GetValue();
}

void CKXInsertHyperlinkDlg::OnOK(wxCommandEvent& event)
{
    // An empty address makes no link and needs no message.
    const wxString address = GetLinkAddress();
    if (address.empty() || kxIsEditorLinkAddress(address)) {
        // Skipping passes the click on to wxDialog, which closes with wxID_OK. On the path below
        // the event is not skipped, so the dialog stays open with the rejected address selected
        // for retyping.
        event.Skip();
        return;
    }
    if (!m_message->IsShown()) {
        m_message->Show();
        GetSizer()->Fit(this);
    }
    m_address->SetFocus();
    m_address->SelectAll();
}

void kxEditHyperlink(wxWindow* parent, wxHTMLEditor* editor)
{
    if (!editor)
        return;
    CKXInsertHyperlinkDlg dialog(parent, wxID_ANY, _("Insert/Edit Hyperlink"), wxDefaultPosition, wxSize(314, 162),
                                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    wxString address, text, target;
    editor->GetCurrentLinkInfo(address, text, target);
    // Outside a link there is no link text, so the selected text is offered instead.
    if (text.empty())
        text = editor->GetSelectionText();
    dialog.SetLinkText(text);
    dialog.SetLinkAddress(address);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return;
    text = dialog.GetLinkText();
    address = dialog.GetLinkAddress();
    // GetLinkText falls back to the address, so the text is empty only when both fields are. An
    // empty address leaves the editor's content as it was.
    if (!address.empty() && !text.empty())
        editor->EditCreateLink(address, text, "_blank");
}

// ---- symbols

namespace {

// U+00A1 to U+00FF, the Latin-Extended letters of Windows-1252, then Greek.
std::vector<int> SymbolCodes()
{
    // The position in this list is the item index in the control, for drawing as well as for
    // inserting. The three runs hold 95, 6 and 57 codes, so index 95 is U+0152 and index 101 is
    // U+0391.
    std::vector<int> codes;
    for (int c = 0xA1; c <= 0xFF; ++c)
        codes.push_back(c);
    for (int c : {0x152, 0x153, 0x160, 0x161, 0x178, 0x192})
        codes.push_back(c);
    for (int c = 0x391; c <= 0x3C9; ++c)
        codes.push_back(c);
    return codes;
}

} // namespace

CKXHTMLSymbolListCtrl::CKXHTMLSymbolListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style)
    : wxSymbolListCtrl(parent, id, pos, size, style)
    , m_codes(SymbolCodes())
{
}

// Returns the first selected symbol as a decimal character reference, or an empty string without a
// selection. Index 0 holds 0xA1 and gives the reference for 161. Being plain ASCII, it does not
// depend on the page's encoding.
wxString CKXHTMLSymbolListCtrl::GetSelectedSymbolHTML() const
{
    for (size_t k = 0; k < m_codes.size(); ++k)
        if (IsSelected(int(k)))
            return wxString::Format("&#%d;", m_codes[k]);
    return wxString();
}

void CKXHTMLSymbolListCtrl::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    const wxSize cell = GetCellSize();
    const int margin = GetMargins().x;
    // The test avoids a division by zero. If no cell fits, the loop is skipped and only the line
    // below the row is drawn.
    const int perRow = cell.x + margin > 0 ? GetClientSize().x / (cell.x + margin) : 0;
    for (int i = 0; i < perRow; ++i) {
        // The control draws whole rows, so n is a row number: with 10 cells per row, cell 3 of row
        // 2 is symbol 23.
        const size_t k = n * size_t(perRow) + size_t(i);
        const int left = rect.x + i * cell.x;
        const wxColour text = dc.GetTextForeground();
        if (IsCurrentItem(int(k))) {
            dc.SetBrush(wxBrush(GetSelectionBackground()));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(left, rect.y, cell.x, rect.height);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        }
        if (i > 0) {
            dc.SetPen(wxPen(GetForegroundColour()));
            dc.DrawLine(left, rect.y, left, rect.GetBottom() + 1);
        }
        // The cell shows the character it inserts.
        if (k < m_codes.size()) {
            const wxString symbol(wxUniChar(unsigned(m_codes[k])));
            const wxSize extent = dc.GetTextExtent(symbol);
            dc.DrawText(symbol, left + (cell.x - extent.x) / 2, rect.y + (cell.y - extent.y) / 2);
        }
        // The highlight colour must not carry over to the next cell.
        dc.SetTextForeground(text);
    }
    dc.SetPen(wxPen(GetForegroundColour()));
    dc.DrawLine(rect.x, rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
}

CKXHTMLSymbolDlg::CKXHTMLSymbolDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_symbols = new CKXHTMLSymbolListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(510, 300));
    top->Add(m_symbols, 1, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    m_insert = new wxButton(this, wxID_ANY, _("Insert"));
    m_close = new wxButton(this, wxID_ANY, _("Close"));
    row->Add(m_insert, 0, wxALL, 5);
    row->Add(m_close, 0, wxALL, 5);
    top->Add(row, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    m_insert->Bind(wxEVT_BUTTON, &CKXHTMLSymbolDlg::OnInsert, this);
    m_close->Bind(wxEVT_BUTTON, &CKXHTMLSymbolDlg::OnClose, this);
}

CKXHTMLSymbolDlg::~CKXHTMLSymbolDlg()
{
    m_insert->Unbind(wxEVT_BUTTON, &CKXHTMLSymbolDlg::OnInsert, this);
    m_close->Unbind(wxEVT_BUTTON, &CKXHTMLSymbolDlg::OnClose, this);
}

// Does nothing without an editor or a selected symbol. The dialog stays open afterwards.
void CKXHTMLSymbolDlg::OnInsert(wxCommandEvent&)
{
    if (!m_editor)
        return;
    const wxString html = m_symbols->GetSelectedSymbolHTML();
    if (!html.empty())
        m_editor->EditInsertHTML(html);
}

void CKXHTMLSymbolDlg::OnClose(wxCommandEvent&)
{
    Close();
}

// Show returns at once, so the dialog lives on the heap and goes back to the caller still open.
// The focus returns to the editor, so typing can go on beside it.
CKXHTMLSymbolDlg* kxShowSymbolDialog(wxWindow* parent, wxHTMLEditor* editor)
{
    auto* dialog = new CKXHTMLSymbolDlg(parent, wxID_ANY, _("Insert Symbol"), wxDefaultPosition, wxSize(400, 300),
                                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    dialog->SetEditor(editor);
    dialog->Show();
    if (editor)
        editor->SetFocus();
    return dialog;
}
