// The dialog in which the author creates or edits an ordinary base style: a name and the fill,
// line, text and shadow pages, with inheritance off, and the floating style preview. It
// remembers the page last looked at. The caller loads it, runs it and builds the style from it;
// a caller that stores the style while the dialog is open (SetStoreHandler) keeps the dialog
// open when storing fails. GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "canvas/editing/kxstylepages.h"

class CKXStylePreviewFrame;
class CKXStylesTableMan;
class wxButton;
class wxCheckBox;
class wxListbook;
class wxTextCtrl;

class CKXBaseStyleDialog : public wxDialog
{
public:
    CKXBaseStyleDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~CKXBaseStyleDialog() override;

    // Hands the pages the document (null for the resource library's styles).
    void SetTarget(KXCommandDocument* document);
    void SetStyleName(const wxString& name);
    wxString GetStyleName() const;
    // OK and the name are disabled; the pages stay usable for looking.
    void DisableEditing();
    // Name and parts of style into the dialog; a built-in style (id below 2000) is read-only.
    void LoadBaseStyle(const CKXBaseStyle& style);
    // A new ordinary style with the name and the four parts the pages build.
    std::unique_ptr<CKXBaseStyle> CreateBaseStyle() const;
    // Run by OK before the dialog ends; false keeps the dialog open (the handler has told the
    // author why).
    void SetStoreHandler(std::function<bool(CKXBaseStyleDialog&)> store) { m_store = std::move(store); }

    // The name "Add New Style" proposes for a table holding count styles.
    static wxString ProposeStyleName(size_t count);

    CKXFillPanel* GetFillPanel() const { return m_fill; }
    CKXLinePanel* GetLinePanel() const { return m_line; }
    CKXTextPanel* GetTextPanel() const { return m_text; }
    CKXShadowPanel* GetShadowPanel() const { return m_shadow; }
    wxListbook* GetBook() const { return m_book; }
    wxTextCtrl* GetNameField() const { return m_name; }
    wxButton* GetOKButton() const { return m_ok; }
    CKXStylePreviewFrame* GetPreviewFrame() const { return m_previewFrame; }
    // One preview refresh, as the timer does it.
    void RefreshPreview();

private:
    void OnOK(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnFirstIdle(wxIdleEvent& event);
    void OnStylePreviewCheck(wxCommandEvent& event);
    void OnPreviewUpdateUI(wxUpdateUIEvent& event);
    void OnPreviewClose(wxCloseEvent& event);

    CKXFillPanel* m_fill;
    CKXLinePanel* m_line;
    CKXTextPanel* m_text;
    CKXShadowPanel* m_shadow;
    wxTextCtrl* m_name;
    wxListbook* m_book;
    wxButton* m_ok;
    wxButton* m_cancel;
    CKXStylePreviewFrame* m_previewFrame;
    wxCheckBox* m_previewCheck;
    wxTimer m_timer;
    std::function<bool(CKXBaseStyleDialog&)> m_store;
    bool m_idleArmed = true;
};
