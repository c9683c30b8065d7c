// The rich-text editor of dialogs: the editing control under an edit toolbar and a format
// toolbar, with the editors' key table and context menu, and the modal dialog that hosts it
// for whoever edits a piece of rich text (the properties panel's rich-text rows among them).
// GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

#include "canvas/editing/kxrichtextui.h"

class CKXFontComboBox;
class wxAuiToolBar;
class wxComboBox;
class wxHTMLEditor;
class wxToolBarEx;

class CKXHTMLEditorPanel : public wxPanel
{
public:
    CKXHTMLEditorPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name);
    ~CKXHTMLEditorPanel() override;

    // Loads a whole page (sanitised on the way in) and makes it editable; false when the
    // editor does not take it.
    bool SetHTML(const wxString& html);
    // The body's inner HTML; empty when it holds no text and no picture, rule or table.
    // Leaves everything selected.
    wxString GetHTML();
    bool IsModified();
    // Shows or hides both toolbars; the caller lays the window out again.
    void ShowToolbars(bool show);

    wxHTMLEditor* GetEditor() const { return m_editor; }
    wxToolBarEx* GetEditToolBar() const { return m_editBar; }
    wxToolBarEx* GetFormatToolBar() const { return m_formatBar; }
    wxComboBox* GetSizeBox() const { return m_size; }
    long GetTextColour() const { return m_textColour; }
    long GetHighlightColour() const { return m_highlightColour; }

private:
    void BuildToolBars();
    void OnCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnFace(wxCommandEvent& event);
    void OnSize(wxCommandEvent& event);
    void OnColourDropDown(wxCommandEvent& event);
    void OnColourChoice(wxCommandEvent& event);
    void OnContextMenu(wxCommandEvent& event);
    void OnLocationChange(wxCommandEvent& event);
    void OnContentLoaded(wxCommandEvent& event);
    void ApplyColour(int id);

    wxHTMLEditor* m_editor = nullptr;
    wxToolBarEx* m_editBar = nullptr;
    wxToolBarEx* m_formatBar = nullptr;
    CKXFontComboBox* m_face = nullptr;
    wxComboBox* m_size = nullptr;
    KXSpellingCommands m_spelling;
    long m_textColour = -1;
    long m_highlightColour = -1;
};

class CKXHTMLEditorDialog : public wxDialog
{
public:
    CKXHTMLEditorDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                        const wxSize& size, long style, const wxString& name);

    CKXHTMLEditorPanel* GetPanel() const { return m_panel; }

private:
    CKXHTMLEditorPanel* m_panel = nullptr;
};

// Rich-text rows: edits the page in a 460 x 360 dialog moved to position unless that is
// wxDefaultPosition; true with the edited body when the dialog ended with OK and changed it.
bool kxEditHTMLInDialog(wxWindow* parent, const wxString& title, const wxString& page, const wxPoint& position,
                        wxString& html);
// The image editor's text tool: the same dialog, placed the same way; every OK hands back the
// body, changed or not.
bool kxEditTextToolHTMLInDialog(wxWindow* parent, const wxString& title, const wxString& page, const wxPoint& position,
                                wxString& html);
// An object kind's default text in the options: the same, in a small "Text Editor" without
// toolbars, centred on the parent.
bool kxEditDefaultTextInDialog(wxWindow* parent, const wxString& page, wxString& html);
