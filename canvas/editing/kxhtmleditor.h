// The rich-text editing control: a browser-engine view whose page body is contentEditable.
// Every page it opens is sanitised and runs under a content policy that lets nothing run and
// nothing load from outside; page scripts are off. The control's own scripts run in a world
// of their own, where a user script pushes the caret's state (toggles, alignment, face,
// size, link) into a cache after every change, so update-UI answers without a script round
// trip. Pasted HTML is sanitised like loaded HTML. Spelling is checked by the engine with
// Enchant's dictionaries. GUI thread only.
#pragma once

#include <array>
#include <chrono>
#include <vector>

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/weakref.h>

class wxHTMLEditor;
class wxMenu;
class wxWebView;
class wxWebViewEvent;

// A context menu was asked for; the event's string is the address of the link under the
// pointer, empty when there is none. Queued to the editor, after OnShowContextMenu.
wxDECLARE_EVENT(wxEVT_WEB_SHOWCONTEXTMENU, wxCommandEvent);
// A DOM event a listener was added for (wxDOMNode::AddEventListener): queued to the listener's
// handler with its id, the event's type as string and the editor as object. The editor also
// queues one to itself, with an empty string, whenever the laid-out size of the page's body
// changes.
wxDECLARE_EVENT(wxEVT_WEB_DOMEVENT, wxCommandEvent);
// A page the control opened starts to load: the event's string is its address. Raised before
// the page's wxEVT_WEB_DOMCONTENTLOADED; a navigation the control refuses raises nothing.
wxDECLARE_EVENT(wxEVT_WEB_LOCATIONCHANGE, wxCommandEvent);
// The page the control opened is there and takes scripts: raised once per page opened, after
// the control's own OnDOMContentLoaded, whether or not anyone waits for the page. The event's
// string is the page's address.
wxDECLARE_EVENT(wxEVT_WEB_DOMCONTENTLOADED, wxCommandEvent);

// Opens the system's EGL driver on the calling thread, a worker ahead of the first editor. The
// engine opens a display on it for its first view even though the views draw without
// acceleration, and the driver's libraries (a software rasteriser and its code generator)
// would load on the GUI thread; the display is never closed, so that they stay loaded.
void kxOpenWebEngineDriverAhead();

// Makes the engine's shared context and starts its network process, on the GUI thread, a
// step ahead of the first view: the view then starts only its page's process, and neither
// step holds the window for more than a frame or so.
void kxPrepareWebEngine();

// A node of the page an editor has open, for listening to its DOM events. It belongs to that
// page: once the editor opens another page, or is gone, it takes no more listeners.
class wxDOMNode
{
public:
    wxDOMNode() = default;
    bool IsOk() const;
    // Queues wxEVT_WEB_DOMEVENT to the handler for each event of the type that reaches the
    // node (during capture when useCapture, else at the node or bubbling up to it). False, and
    // nothing listens, for an empty type, a node of a page no longer open, or a page that does
    // not answer. A handler destroyed meanwhile is no longer sent anything.
    bool AddEventListener(const wxString& type, wxEvtHandler* handler, int id = wxID_ANY, bool useCapture = false);

private:
    friend class wxHTMLEditor;
    wxDOMNode(wxHTMLEditor* editor, unsigned long page)
        : m_editor(editor)
        , m_page(page)
    {}

    wxWeakRef<wxHTMLEditor> m_editor;
    unsigned long m_page = 0;
};

class wxHTMLEditor : public wxPanel
{
public:
    // Suggestions of the spelling menu take the ids firstMenuId .. firstMenuId + idCount - 1.
    wxHTMLEditor(int firstMenuId, int idCount, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                 const wxSize& size, long style);
    ~wxHTMLEditor() override;

    // ---- document
    // Opens a whole page (its rich text sanitised) at the address; false when the page does not
    // load in time.
    bool OpenHTML(const wxString& location, const wxString& html, const wxString& bodyCss = wxString());
    // Starts opening a page and returns at once; the first wait for the page (WaitUntilLoaded,
    // or any script) finishes opening it as OpenHTML does.
    void LoadHTML(const wxString& location, const wxString& html, const wxString& bodyCss = wxString());
    void MakeEditable(bool editable, const wxString& mode);
    // Whether the body differs from what it was at the last ClearModifiedState (or load); a page
    // that does not answer counts as changed.
    bool GetIsModified();
    void ClearModifiedState();
    wxString GetBodyInnerHTMLContent(int flags);
    // The body's HTML; false, html untouched, when the page does not answer within the time.
    bool ReadBodyHTML(wxString& html, int milliseconds);
    // Waits until the page has taken every key the view was given so far. The engine hands keys
    // to the page one at a time and keeps the rest queued, while a script goes ahead of them:
    // text read before this returns lacks what is still queued. False once the page has taken
    // no key for the given time.
    bool WaitForTypedKeys(int milliseconds);
    // With flags 12, the page as it stands: its doctype and root element with the edited body,
    // without what the control adds to lay it out or hide its scroll bars. Other flags give
    // an empty string, as does a page that does not answer.
    wxString GetHTMLContent(int flags);

    // ---- selection
    void EditSelectAll();
    wxString GetSelectionText();
    wxString GetSelectionHTML();
    void EditDelete();
    void EditInsertHTML(const wxString& html);
    // The clipboard's HTML, sanitised, or its text; without formatting only the text.
    void EditPaste();
    void EditPasteNoFormatting();
    // The selection to the clipboard as text/html and text/plain; cut then deletes it.
    void EditCopy();
    void EditCut();
    void EditUndo();
    void EditRedo();

    // ---- on the selection
    void EditBold();
    void EditItalic();
    void EditUnderline();
    void EditStrikeThrough();
    void EditSubscript();
    void EditSuperscript();
    void EditIndent();
    void EditOutdent();
    void EditAlignLeft();
    void EditAlignCenter();
    void EditAlignRight();
    void EditAlignJustify();
    void EditOrderedList();
    void EditUnorderedList();
    void EditRemoveFormat();
    void EditRemoveLinks();
    void EditInsertHR();
    void EditIncFontSize();
    void EditDecFontSize();
    // A family name (quotes, semicolons, braces, backslashes and control characters are
    // refused: false, nothing changes).
    bool EditFontFace(const wxString& face);
    // Whole pixels followed by "px".
    bool EditFontSize(const wxString& size);
    // "#" and six hex digits; empty for automatic (text) or none (highlight).
    bool EditFontColor(const wxString& colour);
    bool EditHiliteColor(const wxString& colour);
    // Links only to http(s) addresses with a host, mailto, relative addresses and "#...";
    // false for any other, and nothing changes. The link opens without opener or referrer.
    bool EditCreateLink(const wxString& address, const wxString& text, const wxString& target);

    // ---- at the caret, from the pushed state (never a script)
    // Command numbers: bold 0, italic 1, underline 2, indent 3, outdent 4, strikethrough 10,
    // subscript 11, superscript 12, cut 13, copy 14, paste 15, select all 17, undo 18, redo 19,
    // larger 25, smaller 26, remove format 32, numbered 34, bulleted 35.
    bool IsCommandEnable(int command) const;
    bool GetCommandToggleState(int command) const;
    // 0 left, 1 centre, 2 right, 3 justified.
    int GetAlignmentState() const { return m_state.alignment; }
    wxString GetCurrentFontFace() const { return m_state.face; }
    wxString GetCurrentFontSize() const { return m_state.size; }
    // The link at the caret; an empty address when there is none.
    void GetCurrentLinkInfo(wxString& address, wxString& text, wxString& target) const;

    // ---- spelling
    bool SP_GetEnabled() const;
    void SP_SetEnabled(bool enabled);
    wxArrayString SP_GetDictionaryNames() const;
    wxArrayString SP_GetDictionaryDisplayNames() const;
    wxString SP_GetCurrentDictionary() const;
    void SP_SetCurrentDictionary(const wxString& name);
    void SP_AddWordToDictionary(const wxString& word);
    // The word at the caret when the last context menu was asked for, if it is misspelled.
    wxString SP_GetCurrentMisspelledWord() const { return m_misspelled; }
    // The current dictionary's suggestions for a word (none without a dictionary).
    wxArrayString SP_GetSuggestions(const wxString& word) const;
    // Appends the suggestions for the misspelled word; choosing one replaces the word.
    void SP_AppendSpellCheckMenu(wxMenu* menu);
    // Before a context menu is built: remembers the word at the caret if it is misspelled.
    virtual void OnShowContextMenu();

    // ---- view
    // How the body is laid out for GetPreferredContentSize, in window pixels: at the given
    // width, or (0) as wide as its text up to maxWidth. One script when it changes.
    void SetContentLayout(int width, int maxWidth);
    // The body's laid-out size in window pixels, as the page last reported it; false before
    // the first report.
    bool GetPreferredContentSize(wxSize& size) const;
    void SetScrollbars(bool show);
    // Gives the engine's view width x height window pixels (at least 1 each), whatever the
    // control's own size, until the control is laid out again and the view fills it. Returns
    // once the view, and an open page's viewport, have the size; false when the control is not
    // on screen or the engine does not take the size in time.
    bool ResizeBrowser(int width, int height);
    // The document of the open page (not valid before a page was opened).
    wxDOMNode GetDOMDocument();
    double GetTextZoom() const;
    void SetTextZoom(double zoom);

    // Waits for the page to finish loading; false after the time-out.
    bool WaitUntilLoaded(int milliseconds);
    bool IsLoaded() const { return m_loaded; }
    wxWebView* GetWebView() const { return m_view; }
    // Gives the page the keyboard. The control's own window is the scrolled window around the
    // page, and keys given to it stop there.
    void FocusPage();
    // Scripts run by the control since it was made; the state cache is what keeps update-UI
    // and idle time from adding to it.
    unsigned long GetScriptRunCount() const { return m_scriptRuns; }

protected:
    // Runs a script in the control's own world and waits for its string result.
    bool RunEditorScript(const wxString& script, wxString* result = nullptr, bool waitForPage = true,
                         int milliseconds = 5000);
    // The page the control opened has loaded.
    virtual void OnDOMContentLoaded() {}

private:
    struct CaretState
    {
        std::array<bool, 36> toggles{};
        std::array<bool, 36> enabled{};
        int alignment = 0;
        wxString face;
        wxString size;
        wxString linkAddress;
        wxString linkText;
        wxString linkTarget;
        wxString word;
    };
    friend void kxHtmlEditorTakeState(wxHTMLEditor* editor, void* value);
    friend void kxHtmlEditorTakeSize(wxHTMLEditor* editor, void* value);
    friend void kxHtmlEditorContextMenu(wxHTMLEditor* editor, const wxString& href);
    friend void kxHtmlEditorKeysTaken(wxHTMLEditor* editor);
    friend void kxHtmlEditorDomEvent(wxHTMLEditor* editor, void* value);
    friend class wxDOMNode;

    struct DomListener
    {
        wxWeakRef<wxEvtHandler> handler;
        int id = wxID_ANY;
        wxString type;
    };

    void ConfigureEngine();
    void OnNavigating(wxWebViewEvent& event);
    void OnNavigated(wxWebViewEvent& event);
    void OnLoaded(wxWebViewEvent& event);
    // Runs an editing script followed by a state refresh.
    void Exec(const wxString& script);
    void TakeState(void* jsValue);
    void OnSuggestion(wxCommandEvent& event);
    void TakeContentSize(void* jsValue);
    void RequestContextMenu(const wxString& href);
    bool AddDocumentListener(unsigned long page, const wxString& type, wxEvtHandler* handler, int id, bool useCapture);
    void TakeDomEvent(void* jsValue);

    wxWebView* m_view = nullptr;
    bool m_loaded = false;
    // A page started by LoadHTML that no wait has finished opening yet.
    bool m_openPending = false;
    wxString m_startHtml;
    CaretState m_state;
    wxString m_misspelled;
    wxString m_dictionary;
    std::vector<wxString> m_suggestions;
    int m_firstMenuId;
    int m_idCount;
    unsigned long m_scriptRuns = 0;
    unsigned long m_stateHandler = 0;
    unsigned long m_pasteHandler = 0;
    unsigned long m_sizeHandler = 0;
    unsigned long m_menuHandler = 0;
    unsigned long m_keysHandler = 0;
    unsigned long m_domHandler = 0;
    // Counts the pages opened; DOM listeners belong to the page they were added on.
    unsigned long m_page = 0;
    std::vector<DomListener> m_domListeners;
    // The page has taken the marker key sent after the keys waited for.
    bool m_keysTaken = false;
    // When the page last sent anything.
    std::chrono::steady_clock::time_point m_pageHeard;
    // The body's size in CSS pixels, and the layout last asked for.
    wxSize m_contentCss = wxDefaultSize;
    int m_layoutWidth = -1;
    int m_layoutMax = -1;
    double m_layoutZoom = 0;
};
