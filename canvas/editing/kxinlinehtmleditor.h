// The canvas's in-place rich-text editor: a browser-engine view in editing mode laid over the
// object being edited. Rich text is sanitised before it is loaded, page scripts are off and
// nothing loads from outside; the editor's own scripts run in a world of their own that the
// page cannot reach. GUI thread only.
#pragma once

#include <vector>

#include <wx/panel.h>

class CKXControlSceneItem;
class wxKeyEvent;
class wxWebView;
class wxWebViewEvent;

// Keys typed while the editor opens (the browser engine may take seconds the first time):
// taken from the window that has the focus meanwhile, so they neither act there (Ctrl+A
// selecting every object) nor get lost, and handed to the editor once it takes the focus.
class KXEditorKeyHold
{
public:
    explicit KXEditorKeyHold(wxWindow* source);
    ~KXEditorKeyHold();
    KXEditorKeyHold(const KXEditorKeyHold&) = delete;
    KXEditorKeyHold& operator=(const KXEditorKeyHold&) = delete;

    // Stops holding and sends what was held to the view, in the order it was typed.
    void Release(wxWebView* view);

private:
    struct HeldKey
    {
        bool press;
        unsigned keyval;
        unsigned keycode;
        unsigned state;
    };
    void OnKey(wxKeyEvent& event);
    void Stop();

    wxWindow* m_source;
    std::vector<HeldKey> m_keys;
};

class CKXInlineHTMLEditor : public wxPanel
{
public:
    CKXInlineHTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CKXInlineHTMLEditor() override;

    // The item being edited; null when idle.
    void SetOwnerItem(CKXControlSceneItem* item) { m_owner = item; }
    CKXControlSceneItem* GetOwnerItem() const { return m_owner; }

    // Lays itself over the owner's object, shows itself, takes the focus and sets toolbar mode 8.
    void ShowForEditing();
    // Hides itself and sets toolbar mode 2.
    void HideEditor();

    // Opens a whole page (its rich text sanitised) at the address.
    void OpenHtml(const wxString& address, const wxString& richText, const wxString& bodyCss);
    // Replaces the text of the page that is open: the body's style and the rich text.
    void ReplaceContent(const wxString& richText, const wxString& bodyCss);
    void SelectAll();
    void DeleteSelection();
    // Inserts sanitised HTML at the selection.
    void InsertHtml(const wxString& html);
    void MakeEditable(bool editable, const wxString& mode);
    // Whether the text differs from what editing started with.
    bool IsModified();
    wxString GetSelectionText();
    wxString GetBodyInnerHtml(int flags);

    // A format-toolbar command applied to the selection.
    void ApplyFormatCommand(wxCommandEvent& event);

    // Waits for the page to finish loading; false after the time-out.
    bool WaitUntilLoaded(int milliseconds);
    bool IsLoaded() const { return m_loaded; }
    wxWebView* GetWebView() const { return m_view; }

private:
    // Runs a script in the editor's own world and waits for its string result.
    bool RunEditorScript(const wxString& script, wxString* result = nullptr, bool waitForPage = true);
    void OnNavigating(wxWebViewEvent& event);
    void OnLoaded(wxWebViewEvent& event);
    void ConfigureEngine();

    wxWebView* m_view = nullptr;
    CKXControlSceneItem* m_owner = nullptr;
    bool m_loaded = false;
    wxString m_startHtml;
};
