/*
 * Hosts an HTML page in a WebKitGTK view as an editable document and keeps a native copy of its
 * caret state and text size. A user script in a script world of its own posts state, size, paste
 * requests and DOM changes through message handlers, and the signal callbacks pass them to the
 * Take methods. Edits go the other way: an Edit method builds a script, Exec runs it, and
 * RunEditorScript pumps the main loop until the answer is in. LoadHTML starts a page and the next
 * wait finishes opening it. Such waits dispatch events, so the editor may be gone when they
 * return.
 */
#include "canvas/editing/kxhtmleditor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include "canvas/editing/kxeditorhtml.h"
#include "canvas/editing/kxspelling.h"
#include "clipboard/kxhtmlclipboard.h"
#include "core/kxtextutils.h"
#include "platform/lazyload/kxwebviewdata.h"

namespace {

// The world the control's scripts run in; the page's own scripts (if any got through) live
// in another and cannot change what ours see.
constexpr const char* kHtmlEditorWorld = "pelloraeditor";
// These five names are spelled out again in the page script's messageHandlers calls and in the
// detail part of the signal names in ConfigureEngine. All three places have to agree, or the
// messages of that kind never arrive.
constexpr const char* kStateHandler = "pelloraState";
constexpr const char* kPasteHandler = "pelloraPaste";
constexpr const char* kSizeHandler = "pelloraSize";
constexpr const char* kKeysHandler = "pelloraKeys";
constexpr const char* kDomHandler = "pelloraDom";
// Limits a single wait for a script or for the page. OpenHTML allows six times as much, 30
// seconds, since it covers a whole page load.
constexpr int kHtmlEditorScriptTimeoutMs = 5000;

// Defines pelloraState() (the caret's state as an object) and pushes it to the control after
// every change of the text or the selection; turns the page's own paste into a request for
// the control's, which sanitises what it inserts.
constexpr const char* kStateScript = R"JS(
(function () {
  const toggles = {0: 'bold', 1: 'italic', 2: 'underline', 10: 'strikeThrough', 11: 'subscript',
                   12: 'superscript', 34: 'insertOrderedList', 35: 'insertUnorderedList'};
  const enables = {0: 'bold', 1: 'italic', 2: 'underline', 3: 'indent', 4: 'outdent',
                   10: 'strikeThrough', 11: 'subscript', 12: 'superscript', 18: 'undo', 19: 'redo',
                   32: 'removeFormat', 34: 'insertOrderedList', 35: 'insertUnorderedList'};
  const ask = (fn, name) => { try { return !!document[fn](name); } catch (e) { return false; } };
  const caretElement = () => {
    const s = window.getSelection();
    let n = s && s.rangeCount ? s.focusNode : null;
    if (n && n.nodeType !== 1) n = n.parentElement;
    return n && document.body && document.body.contains(n) ? n : document.body;
  };
  const wordAt = () => {
    const s = window.getSelection();
    if (!s || !s.rangeCount) return '';
    if (!s.isCollapsed) { const t = String(s).trim(); return /\s/.test(t) ? '' : t; }
    const n = s.focusNode;
    if (!n || n.nodeType !== 3) return '';
    const text = n.data; let a = s.focusOffset, b = s.focusOffset;
    while (a > 0 && /[\p{L}\p{M}']/u.test(text[a - 1])) --a;
    while (b < text.length && /[\p{L}\p{M}']/u.test(text[b])) ++b;
    return text.slice(a, b);
  };
  window.pelloraState = function () {
    const t = new Array(36).fill(false), e = new Array(36).fill(false);
    const editable = !!(document.body && document.body.isContentEditable);
    const s = window.getSelection();
    const selected = !!(s && s.rangeCount && !s.isCollapsed);
    for (const k in toggles) t[k] = ask('queryCommandState', toggles[k]);
    if (editable) {
      for (const k in enables) e[k] = ask('queryCommandEnabled', enables[k]);
      e[13] = selected; e[15] = true; e[25] = true; e[26] = true;
    }
    e[14] = selected; e[17] = true;
    let align = 0;
    if (ask('queryCommandState', 'justifyCenter')) align = 1;
    else if (ask('queryCommandState', 'justifyRight')) align = 2;
    else if (ask('queryCommandState', 'justifyFull')) align = 3;
    const el = caretElement();
    const style = el ? window.getComputedStyle(el) : null;
    const a = el && el.closest ? el.closest('a') : null;
    return {toggles: t, enabled: e, align: align,
            face: style ? style.fontFamily : '', size: style ? style.fontSize : '',
            href: a ? (a.getAttribute('href') || '') : '', text: a ? a.textContent : '',
            target: a ? (a.getAttribute('target') || '') : '', word: wordAt()};
  };
  let queued = 0;
  let frame = 0;
  const flush = () => {
    if (!queued) return;
    clearTimeout(queued);
    cancelAnimationFrame(frame);
    queued = frame = 0;
    window.webkit.messageHandlers.pelloraState.postMessage(window.pelloraState());
  };
  const push = () => {
    // Once for a key's input and selection change, after the frame that paints the typed
    // text: a task queued from an animation frame runs once that frame is drawn. The state
    // asks the engine a score of questions, two of them (undo, redo) of the control's own
    // process. The timer alone serves a hidden page, where animation frames stop.
    if (queued) return;
    queued = setTimeout(flush, 100);
    frame = requestAnimationFrame(() => { frame = 0; setTimeout(flush, 0); });
  };
  // A key's release pushes only for a key that changed neither the text nor the caret, such as
  // a format shortcut with nothing selected: what a key changed is pushed already.
  let keyChanged = false;
  document.addEventListener('keydown', () => { keyChanged = false; }, true);
  for (const name of ['selectionchange', 'input', 'mouseup', 'focus'])
    document.addEventListener(name, () => { keyChanged = true; push(); }, true);
  document.addEventListener('keyup', () => { if (!keyChanged) push(); }, true);
  // The body's size goes to the control whenever it changes, so sizing the editor to its
  // text never waits for a script. The width is the body's, where the text is laid out; the
  // height the page's, with the margins of the first and the last paragraph, which pass
  // through the body's edges: the text is drawn that far down, and the renderer program
  // measures it so.
  const sizeOf = () => {
    const r = document.body.getBoundingClientRect();
    const page = document.documentElement.getBoundingClientRect();
    return {w: Math.ceil(r.width), h: Math.ceil(Math.max(r.bottom, page.height))};
  };
  window.pelloraSize = sizeOf;
  if (document.body && window.ResizeObserver) {
    const observer = new ResizeObserver(() => window.webkit.messageHandlers.pelloraSize.postMessage(sizeOf()));
    observer.observe(document.body);
    observer.observe(document.documentElement);
  }
  // The control's marker key (Ctrl+Alt+Shift+F24, which no keyboard sends) says that the keys
  // queued before it have all been taken; it goes no further.
  document.addEventListener('keydown', (event) => {
    if (event.keyCode !== 135 || !event.ctrlKey || !event.altKey || !event.shiftKey) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    // Whoever waits for the keys reads the state they left.
    flush();
    window.webkit.messageHandlers.pelloraKeys.postMessage('');
  }, true);
  // Listeners of the control. The engine no longer raises the DOM's mutation events, so those
  // are told from one mutation observer: for each batch of changes, one message naming every
  // listener with a change of its kind anywhere in the document.
  const mutationKinds = {
    DOMSubtreeModified: () => true,
    DOMNodeInserted: (r) => r.addedNodes.length > 0,
    DOMNodeInsertedIntoDocument: (r) => r.addedNodes.length > 0,
    DOMNodeRemoved: (r) => r.removedNodes.length > 0,
    DOMNodeRemovedFromDocument: (r) => r.removedNodes.length > 0,
    DOMAttrModified: (r) => r.type === 'attributes',
    DOMCharacterDataModified: (r) => r.type === 'characterData',
  };
  const post = (messages) => window.webkit.messageHandlers.pelloraDom.postMessage(messages);
  const mutationListeners = [];
  let observer = null;
  window.pelloraListen = function (type, capture, message) {
    const kind = Object.prototype.hasOwnProperty.call(mutationKinds, type) ? mutationKinds[type] : null;
    if (!kind) {
      document.addEventListener(type, () => post([message]), capture);
      return 'ok';
    }
    mutationListeners.push({kind: kind, message: message});
    if (!observer) {
      observer = new MutationObserver((records) => {
        const told = mutationListeners.filter((l) => records.some(l.kind)).map((l) => l.message);
        if (told.length) post(told);
      });
      observer.observe(document, {childList: true, attributes: true, characterData: true, subtree: true});
    }
    return 'ok';
  };
  document.addEventListener('paste', (event) => {
    event.preventDefault();
    window.webkit.messageHandlers.pelloraPaste.postMessage('');
  }, true);
})();
)JS";

// The answer of one script, shared between the waiting RunEditorScript and the engine's callback.
// Either side may let go first: after a time-out the callback still has a live state to write to.
struct HtmlEditorScriptState
{
    // Set when the callback has run, whatever came of the script; ok tells whether it gave a
    // result at all. A result that is neither a string nor an object leaves value empty and ok
    // true.
    bool done = false;
    bool ok = false;
    wxString value;
    // Holds the reference the engine handed over with the result; the destructor gives it back, so
    // the object lives as long as the state does.
    JSCValue* object = nullptr;
    ~HtmlEditorScriptState()
    {
        if (object)
            g_object_unref(object);
    }
};

// Pumps the toolkit's main loop until done() or the time-out.
template <class Done>
bool HtmlEditorPumpUntil(Done done, int milliseconds)
{
    // A condition that holds at the start returns true without running any event. A condition that
    // is always false turns the call into a plain wait during which the program stays alive.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        // Does not block when nothing is pending, so the deadline above is looked at again in each
        // round. One slow handler can still carry the wait past it.
        g_main_context_iteration(nullptr, FALSE);
        // The short sleep keeps an idle wait from using a whole processor core, and is skipped
        // once the answer is there.
        if (!done())
            wxMilliSleep(1);
        // Iterating the GLib context directly does not promise delivery of the toolkit's queued
        // events, such as those of CallAfter and QueueEvent, so they are run here. Their handlers
        // may open pages, run further scripts or destroy windows, and callers must allow for that.
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }
    return true;
}

// Reads a text property; a missing one, or one of another type, gives an empty string. The
// property value and the converted text both belong to the caller and are released here.
wxString HtmlEditorProperty(JSCValue* object, const char* name)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    wxString text;
    if (value && jsc_value_is_string(value)) {
        gchar* utf8 = jsc_value_to_string(value);
        text = wxString::FromUTF8(utf8);
        g_free(utf8);
    }
    if (value)
        g_object_unref(value);
    return text;
}

// Copies at most N flags. Past the end of a shorter script array the engine gives undefined, which
// counts as false; when the property is no array, out keeps what it held.
template <size_t N>
void HtmlEditorFlags(JSCValue* object, const char* name, std::array<bool, N>& out)
{
    JSCValue* array = jsc_value_object_get_property(object, name);
    for (guint i = 0; array && jsc_value_is_array(array) && i < N; ++i) {
        JSCValue* item = jsc_value_object_get_property_at_index(array, i);
        out[i] = item && jsc_value_to_boolean(item);
        if (item)
            g_object_unref(item);
    }
    if (array)
        g_object_unref(array);
}

// Null without a view. The cast is not checked, so the view's backend has to be the WebKitGTK one;
// callers test the result before they use it.
WebKitWebView* HtmlEditorNative(wxWebView* view)
{
    return view ? static_cast<WebKitWebView*>(view->GetNativeBackend()) : nullptr;
}

// "#rrggbb", or empty.
bool HtmlEditorIsColour(const wxString& colour)
{
    // An empty colour passes because it asks for the colour to be taken away;
    // HtmlEditorColourScript then writes its none value instead.
    if (colour.empty())
        return true;
    // The length is tested first, so the index 0 here and the six digits below are in range.
    // "#1a2B3c" passes, while the short form "#fff" has four characters and fails.
    if (colour.length() != 7 || colour[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (!wxIsxdigit(colour[i]))
            return false;
    return true;
}

// The engine's colour command for "#rrggbb", or for an empty colour the CSS value none;
// empty for any other text.
wxString HtmlEditorColourScript(const char* command, const wxString& colour, const char* none)
{
    // The empty script is the refusal: EditFontColor and EditHiliteColor run nothing and return
    // false when they get it.
    if (!HtmlEditorIsColour(colour))
        return wxString();
    // With styleWithCSS on, the engine writes the colour as a style. The format string leaves the
    // second execCommand call open, and the quoted colour and the last parenthesis complete it.
    return wxString::Format("document.execCommand('styleWithCSS', false, true); document.execCommand('%s', false, ",
                            command) +
           kxJsStringLiteral(colour.empty() ? wxString(none) : colour) + ")";
}

// Browsers offer text/html as UTF-16 or UTF-8.
wxString HtmlEditorClipboardText(const char* bytes, size_t size)
{
    if (!bytes || size == 0)
        return wxString();
    // Little-endian UTF-16 shows by its byte order mark, FF FE, or by a zero second byte: markup
    // starting with "<" is 3C 00 there, while in UTF-8 the second byte is the next character.
    const bool utf16 = (size >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                        static_cast<unsigned char>(bytes[1]) == 0xFE) ||
                       (size >= 2 && bytes[1] == 0);
    if (utf16) {
        // The converter is named explicitly because the toolkit's wide characters on this platform
        // are four bytes long, not the two of this data.
        wxMBConvUTF16LE conv;
        return wxString(bytes, conv, size);
    }
    return wxString::FromUTF8(bytes, size);
}

// Gives -1 for a property that is missing or not a number. Callers take any negative value as
// absent, so this suits only sizes, counts and indexes.
int HtmlEditorIntProperty(JSCValue* object, const char* name)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    const int number = value && jsc_value_is_number(value) ? jsc_value_to_int32(value) : -1;
    if (value)
        g_object_unref(value);
    return number;
}

} // namespace

// Carries the link's address in its string, empty when the menu was asked for away from a link.
wxDEFINE_EVENT(wxEVT_WEB_SHOWCONTEXTMENU, wxCommandEvent);
// Sent for two reasons. A change of the content size comes under the editor's own id with no
// string; a DOM listener's event comes under the id given at registration, with the DOM event type
// as its string.
wxDEFINE_EVENT(wxEVT_WEB_DOMEVENT, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_WEB_LOCATIONCHANGE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_WEB_DOMCONTENTLOADED, wxCommandEvent);

// The engine's signals call captureless lambdas, which enter the editor through free functions
// like this one. The value is only borrowed for the length of the signal, so the method must copy
// what it needs before it returns.
void kxHtmlEditorTakeSize(wxHTMLEditor* editor, void* value)
{
    editor->TakeContentSize(value);
}

void kxHtmlEditorContextMenu(wxHTMLEditor* editor, const wxString& href)
{
    editor->RequestContextMenu(href);
}

void kxHtmlEditorDomEvent(wxHTMLEditor* editor, void* value)
{
    editor->TakeDomEvent(value);
}

// The marker key has come back from the page, which ends WaitForTypedKeys. It also counts as a
// sign of life.
void kxHtmlEditorKeysTaken(wxHTMLEditor* editor)
{
    editor->m_keysTaken = true;
    editor->m_pageHeard = std::chrono::steady_clock::now();
}

// The state pushed by the page's user script, or returned by an editing script.
void kxHtmlEditorTakeState(wxHTMLEditor* editor, void* value)
{
    editor->TakeState(value);
}

// Loads the EGL library and initialises a display, so the work of opening the driver is done
// before a web view needs it. A missing library or function just ends the attempt, and the result
// of the initialisation is not looked at, since nothing here uses the display. The library handle
// is not closed, so the library stays loaded.
void kxOpenWebEngineDriverAhead()
{
    // Through the loader: the engine's libraries, libEGL with them, may be bound on first use.
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!egl)
        return;
    const auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(dlsym(egl, "eglGetPlatformDisplay"));
    const auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(egl, "eglInitialize"));
    // A display of no window system: nothing here talks to the GUI thread's X connection.
    if (EGLDisplay display = getDisplay && initialize
                                 ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                 : EGL_NO_DISPLAY;
        display != EGL_NO_DISPLAY)
        initialize(display, nullptr, nullptr);
}

void kxPrepareWebEngine()
{
    WebKitWebContext* context = webkit_web_context_get_default();
    // The engine has no call that only starts the network process; a question for it does,
    // and its answer is not needed.
    webkit_cookie_manager_get_accept_policy(webkit_web_context_get_cookie_manager(context), nullptr, nullptr,
                                            nullptr);
}

// The ids from firstMenuId on, idCount of them, are reserved for spelling suggestions in the
// context menu; the caller must not use them for other commands of the same menu.
wxHTMLEditor::wxHTMLEditor(int firstMenuId, int idCount, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
    , m_firstMenuId(firstMenuId)
    , m_idCount(idCount)
{
    m_view = wxWebView::New(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, kxWebViewBackend(), 0,
                            kxWebViewName());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND);
    SetSizer(sizer);
    // Comes before any page of ours can be opened, so the user script and its message handlers are
    // in place for the first one.
    ConfigureEngine();
    // The engine's own menu never shows: its handler lets ours run, which shows the editors'.
    m_view->EnableContextMenu(true);
    m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NAVIGATING"), &wxHTMLEditor::OnNavigating, this);
    m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NEWWINDOW"), [](wxWebViewEvent& event) { event.Veto(); });
    m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NAVIGATED"), &wxHTMLEditor::OnNavigated, this);
    m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_LOADED"), &wxHTMLEditor::OnLoaded, this);
    // Both ends of the range are included: with first id 100 and a count of 5 it covers 100 to
    // 104. With a count of zero there is no range to bind.
    if (m_idCount > 0)
        Bind(wxEVT_MENU, &wxHTMLEditor::OnSuggestion, this, m_firstMenuId, m_firstMenuId + m_idCount - 1);
}

wxHTMLEditor::~wxHTMLEditor()
{
    // The callbacks hold a bare pointer to this editor, and the view with its content manager is
    // still alive here: the base class destroys the child windows later. Disconnecting now keeps a
    // late message from reaching a destroyed editor.
    if (WebKitWebView* view = HtmlEditorNative(m_view)) {
        WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
        if (m_stateHandler)
            g_signal_handler_disconnect(manager, m_stateHandler);
        if (m_pasteHandler)
            g_signal_handler_disconnect(manager, m_pasteHandler);
        if (m_sizeHandler)
            g_signal_handler_disconnect(manager, m_sizeHandler);
        if (m_keysHandler)
            g_signal_handler_disconnect(manager, m_keysHandler);
        if (m_domHandler)
            g_signal_handler_disconnect(manager, m_domHandler);
        if (m_menuHandler)
            g_signal_handler_disconnect(view, m_menuHandler);
    }
}

void wxHTMLEditor::FocusPage()
{
    // First the toolkit's own bookkeeping of which window has the focus, then the page itself.
    m_view->SetFocus();
    if (WebKitWebView* view = HtmlEditorNative(m_view))
        gtk_widget_grab_focus(GTK_WIDGET(view));
}

// Must run once per view, since each run would add the user script and connect the signals again.
// The signal ids are kept for the destructor.
void wxHTMLEditor::ConfigureEngine()
{
    WebKitWebView* view = HtmlEditorNative(m_view);
    if (!view)
        return;
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // The control's scripts stay possible; scripts in the page never run.
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_enable_javascript_markup(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
    webkit_settings_set_enable_html5_local_storage(settings, FALSE);
    webkit_settings_set_enable_html5_database(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    // Goes into each page loaded, so the listeners and observers start afresh with it. Injection
    // waits for the end of the document because the script looks for document.body when it sets up
    // its size observer. Frames inside the page do not get it, and the two null lists mean no
    // limit by address.
    WebKitUserScript* script =
        webkit_user_script_new_for_world(kStateScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kHtmlEditorWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // The content manager holds a reference of its own, so ours can go.
    webkit_user_script_unref(script);
    // Registered in the same world as the user script: a handler of another world would be missing
    // from the messageHandlers object that script sees.
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kStateHandler, kHtmlEditorWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kPasteHandler, kHtmlEditorWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kSizeHandler, kHtmlEditorWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kKeysHandler, kHtmlEditorWorld);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kDomHandler, kHtmlEditorWorld);
    // The part after the two colons picks the handler's name, so each of these connections hears
    // one kind of message only.
    m_domHandler = g_signal_connect(
        manager, "script-message-received::pelloraDom",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            kxHtmlEditorDomEvent(static_cast<wxHTMLEditor*>(self), webkit_javascript_result_get_js_value(result));
        }),
        this);
    m_keysHandler = g_signal_connect(manager, "script-message-received::pelloraKeys",
                                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
                                         kxHtmlEditorKeysTaken(static_cast<wxHTMLEditor*>(self));
                                     }),
                                     this);
    m_sizeHandler = g_signal_connect(
        manager, "script-message-received::pelloraSize",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            kxHtmlEditorTakeSize(static_cast<wxHTMLEditor*>(self), webkit_javascript_result_get_js_value(result));
        }),
        this);
    m_menuHandler = g_signal_connect(
        view, "context-menu",
        G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer self) {
            // The address belongs to the hit-test result and is copied into a string before this
            // handler returns.
            const gchar* uri = hit && webkit_hit_test_result_context_is_link(hit)
                                   ? webkit_hit_test_result_get_link_uri(hit)
                                   : nullptr;
            kxHtmlEditorContextMenu(static_cast<wxHTMLEditor*>(self), uri ? wxString::FromUTF8(uri) : wxString());
            // Tells the engine that the menu has been dealt with, so it shows none of its own.
            return gboolean(TRUE);
        }),
        this);
    m_stateHandler = g_signal_connect(
        manager, "script-message-received::pelloraState",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            kxHtmlEditorTakeState(static_cast<wxHTMLEditor*>(self), webkit_javascript_result_get_js_value(result));
        }),
        this);
    m_pasteHandler = g_signal_connect(
        manager, "script-message-received::pelloraPaste",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
            // Out of the engine's signal first: reading the clipboard runs a loop of its own.
            auto* editor = static_cast<wxHTMLEditor*>(self);
            // The call is queued on the editor itself, so it is dropped if the editor is destroyed
            // before its turn comes.
            editor->CallAfter([editor] { editor->EditPaste(); });
        }),
        this);

    // Spell checking is a setting of the context, not of the view: it holds for all views that
    // share this context, here and in the SP_ methods.
    WebKitWebContext* context = webkit_web_view_get_context(view);
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

void wxHTMLEditor::TakeState(void* jsValue)
{
    // Noted before the value is looked at: even a malformed message shows that the page is still
    // answering, which is what WaitForTypedKeys wants to know.
    m_pageHeard = std::chrono::steady_clock::now();
    auto* object = static_cast<JSCValue*>(jsValue);
    if (!object || !jsc_value_is_object(object))
        return;
    // Filled apart and moved in at the end, so the old state is replaced as a whole and nothing of
    // the previous caret position lingers. Properties the page left out keep their defaults or
    // come out empty.
    CaretState state;
    HtmlEditorFlags(object, "toggles", state.toggles);
    HtmlEditorFlags(object, "enabled", state.enabled);
    if (JSCValue* align = jsc_value_object_get_property(object, "align")) {
        // The script's numbering: 0 left, 1 centre, 2 right, 3 justified. Anything that is not a
        // number counts as left.
        state.alignment = jsc_value_is_number(align) ? jsc_value_to_int32(align) : 0;
        g_object_unref(align);
    }
    state.face = HtmlEditorProperty(object, "face");
    state.size = HtmlEditorProperty(object, "size");
    state.linkAddress = HtmlEditorProperty(object, "href");
    state.linkText = HtmlEditorProperty(object, "text");
    state.linkTarget = HtmlEditorProperty(object, "target");
    state.word = HtmlEditorProperty(object, "word");
    m_state = std::move(state);
}

void wxHTMLEditor::TakeContentSize(void* jsValue)
{
    auto* object = static_cast<JSCValue*>(jsValue);
    if (!object || !jsc_value_is_object(object))
        return;
    const wxSize size(HtmlEditorIntProperty(object, "w"), HtmlEditorIntProperty(object, "h"));
    // A missing property arrives as -1 and is dropped. An unchanged size sends no event, so
    // resizing the editor in answer to one does not go round in a circle once the text has
    // settled.
    if (size.x < 0 || size.y < 0 || size == m_contentCss)
        return;
    m_contentCss = size;
    // Out of the engine's signal: whoever sizes the editor may run scripts.
    QueueEvent(new wxCommandEvent(wxEVT_WEB_DOMEVENT, GetId()));
}

// A node stands for the page it was taken from. LoadHTML raises the page number, which makes older
// nodes invalid, and number 0 belongs to the time before the first LoadHTML.
bool wxDOMNode::IsOk() const
{
    return m_editor && m_editor->m_page == m_page && m_page != 0;
}

bool wxDOMNode::AddEventListener(const wxString& type, wxEvtHandler* handler, int id, bool useCapture)
{
    return IsOk() && m_editor->AddDocumentListener(m_page, type, handler, id, useCapture);
}

wxDOMNode wxHTMLEditor::GetDOMDocument()
{
    return wxDOMNode(this, m_page);
}

bool wxHTMLEditor::AddDocumentListener(unsigned long page, const wxString& type, wxEvtHandler* handler, int id,
                                       bool useCapture)
{
    // The page is compared here and again after the script has run, because that wait may open
    // another page.
    if (type.empty() || !handler || page != m_page)
        return false;
    // The page posts the listener's number and the page it was added on; a message that
    // outlives its page (or a listener the page never took) finds nothing.
    const size_t index = m_domListeners.size();
    // Entered before the script runs, since the page may report an event while the answer is still
    // being waited for. For the first listener on page 3 the page is given {p: 3, l: 0} and sends
    // it back with each event.
    m_domListeners.push_back(DomListener{handler, id, type});
    wxString answer;
    if (RunEditorScript(wxString::Format("window.pelloraListen(%s, %s, {p: %lu, l: %zu})", kxJsStringLiteral(type),
                                         useCapture ? "true" : "false", page, index),
                        &answer) &&
        answer == "ok" && page == m_page)
        return true;
    // The entry is emptied, not erased: later listeners may have been added during the wait, and
    // the page already holds their indexes. If another page was opened, the list has been cleared
    // and the index no longer belongs to this call.
    if (page == m_page && index < m_domListeners.size())
        m_domListeners[index].handler = nullptr;
    return false;
}

void wxHTMLEditor::TakeDomEvent(void* jsValue)
{
    // The listeners a batch of changes is for, each {p: page, l: listener}.
    auto* list = static_cast<JSCValue*>(jsValue);
    if (!list || !jsc_value_is_array(list))
        return;
    // A failed read gives -1, and the loop then does not run.
    const int count = HtmlEditorIntProperty(list, "length");
    for (int i = 0; i < count; ++i) {
        JSCValue* object = jsc_value_object_get_property_at_index(list, guint(i));
        const int page = object && jsc_value_is_object(object) ? HtmlEditorIntProperty(object, "p") : -1;
        const int index = page < 0 ? -1 : HtmlEditorIntProperty(object, "l");
        if (object)
            g_object_unref(object);
        // Messages cross from another process, so one may arrive after LoadHTML has raised the
        // page number and cleared the list. The page number weeds those out, and the range check
        // keeps a bad index away from the vector.
        if (page < 0 || static_cast<unsigned long>(page) != m_page || index < 0 ||
            static_cast<size_t>(index) >= m_domListeners.size())
            continue;
        // The reference stays good through this round because the event is only queued, so no
        // handler can change the list meanwhile.
        const DomListener& listener = m_domListeners[size_t(index)];
        if (!listener.handler)
            continue;
        // Out of the engine's signal: a listener may run scripts.
        auto* event = new wxCommandEvent(wxEVT_WEB_DOMEVENT, listener.id);
        event->SetString(listener.type);
        event->SetEventObject(this);
        listener.handler->QueueEvent(event);
    }
}

void wxHTMLEditor::RequestContextMenu(const wxString& href)
{
    // Settles which word is misspelled before the event goes out, since the handler that builds
    // the menu calls SP_AppendSpellCheckMenu, which relies on it. The event itself is queued and
    // so runs outside the engine's signal.
    OnShowContextMenu();
    auto* event = new wxCommandEvent(wxEVT_WEB_SHOWCONTEXTMENU, GetId());
    event->SetString(href);
    event->SetEventObject(this);
    QueueEvent(event);
}

// A positive width fixes the body's width; otherwise the body is as wide as its text needs, up to
// maxWidth. Both are device pixels at the current zoom.
void wxHTMLEditor::SetContentLayout(int width, int maxWidth)
{
    const double zoom = GetTextZoom() > 0 ? GetTextZoom() : 1.0;
    // Nothing is sent to the page when neither the widths nor the zoom changed. LoadHTML sets the
    // stored widths to -1, so a new page normally gets its style even with the same arguments.
    if (width == m_layoutWidth && maxWidth == m_layoutMax && zoom == m_layoutZoom)
        return;
    m_layoutWidth = width;
    m_layoutMax = maxWidth;
    m_layoutZoom = zoom;
    // Widths in CSS pixels that make the device pixels asked for, not fewer: truncated to whole
    // CSS pixels at a zoom, the lines broke in a narrower box than the note's drawing has.
    const auto css = [zoom](int pixels) { return wxString::FromCDouble(std::ceil(pixels / zoom * 1000) / 1000); };
    // Rounded up to a thousandth: 500 pixels at zoom 1.5 are 333.333... CSS pixels, written as
    // 333.334, which makes 500.001 again. The number is formatted with a point in any locale, as
    // CSS requires.
    const wxString box = width > 0 ? "width:" + css(width) + "px"
                                   : "width:max-content;max-width:" + css(std::max(1, maxWidth)) + "px";
    wxString size;
    // One style element is kept and rewritten, found by the id that GetHTMLContent removes from
    // its copy. The script returns the new size itself, so the caller need not wait for the size
    // observer's message; when that comes with the same size, TakeContentSize ignores it.
    RunEditorScript("(() => { let s = document.getElementById('pellora-layout');"
                    " if (!s) { s = document.createElement('style'); s.id = 'pellora-layout'; document.head.appendChild(s); }"
                    " s.textContent = 'html,body{margin:0;padding:0} body{overflow-wrap:break-word;" +
                        box +
                        "}';"
                        " const r = window.pelloraSize(); return r.w + ',' + r.h; })()",
                    &size);
    long w = 0, h = 0;
    // If the script failed, the text does not parse and the last known size stays.
    if (size.BeforeFirst(',').ToLong(&w) && size.AfterFirst(',').ToLong(&h))
        m_contentCss = wxSize(int(w), int(h));
}

bool wxHTMLEditor::GetPreferredContentSize(wxSize& size) const
{
    // No size has been reported since the last LoadHTML, and size is left as it was.
    if (m_contentCss == wxDefaultSize)
        return false;
    const double zoom = GetTextZoom() > 0 ? GetTextZoom() : 1.0;
    // Rounded up so the last fraction of a pixel is not cut off: 333 CSS pixels at zoom 1.5 are
    // 499.5 and give 500.
    size = wxSize(int(std::ceil(m_contentCss.x * zoom)), int(std::ceil(m_contentCss.y * zoom)));
    return true;
}

void wxHTMLEditor::OnNavigating(wxWebViewEvent& event)
{
    // Only our own page: a link clicked while editing goes nowhere.
    if (event.GetURL() != "about:blank")
        event.Veto();
}

void wxHTMLEditor::OnNavigated(wxWebViewEvent& event)
{
    // The blank page the view starts with is not one of ours.
    if (m_page == 0)
        return;
    wxCommandEvent changed(wxEVT_WEB_LOCATIONCHANGE, GetId());
    changed.SetString(event.GetURL());
    changed.SetEventObject(this);
    HandleWindowEvent(changed);
}

void wxHTMLEditor::OnLoaded(wxWebViewEvent&)
{
    // The page is finished opening (its content-loaded event included) by the next wait on
    // it, never from here: finishing runs scripts and lets events run meanwhile, and at an
    // arbitrary moment those events may close the very window being finished.
    m_loaded = true;
}

// Waits until the page opened last is in the view, and finishes opening it once: takes the text
// that counts as unmodified, calls OnDOMContentLoaded and sends the loaded event. A script already
// started in here has a time-out of its own, so the wait can last longer than asked.
bool wxHTMLEditor::WaitUntilLoaded(int milliseconds)
{
    // A load event may still belong to the blank page the view starts with: the page is ours
    // once its marker is there.
    // Events run while it waits may destroy the editor: nothing of it is touched after that.
    const wxWeakRef<wxHTMLEditor> self(this);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (m_loaded && !m_view->IsBusy()) {
            wxString marker;
            // The last argument turns off the wait for the page; with it on, the script would call
            // this function again without end.
            const bool ran = RunEditorScript("document.querySelector('meta[name=\"pellora-editor\"]') ? 'yes' : 'no'",
                                             &marker, false);
            if (!self)
                return false;
            if (ran && marker == "yes") {
                if (m_openPending) {
                    // Cleared first, because ClearModifiedState runs a script that waits for the
                    // page and so enters this function again. The inner wait must find the opening
                    // already taken care of.
                    m_openPending = false;
                    // Remembered to notice a LoadHTML made by the hook or by an event during the
                    // steps below.
                    const unsigned long page = m_page;
                    // Comes before the hook and the event, so that changes their handlers make to
                    // the text count as modifications.
                    ClearModifiedState();
                    if (!self)
                        return false;
                    OnDOMContentLoaded();
                    if (!self)
                        return false;
                    // Handlers may open another page meanwhile: this one's event is then stale.
                    if (page == m_page) {
                        wxCommandEvent loaded(wxEVT_WEB_DOMCONTENTLOADED, GetId());
                        loaded.SetString(m_view->GetCurrentURL());
                        loaded.SetEventObject(this);
                        HandleWindowEvent(loaded);
                    }
                }
                return true;
            }
        }
        // A pause of about 10 milliseconds that keeps events running, among them the load event
        // that sets m_loaded.
        HtmlEditorPumpUntil([] { return false; }, 10);
        if (!self)
            return false;
    }
    return false;
}

// Runs a script in the control's own world and waits for its answer, handling events meanwhile. It
// returns false when there is no page, on a time-out, on a script error or when the editor was
// destroyed. After a time-out or destruction result is untouched; a script that merely failed
// leaves it empty.
bool wxHTMLEditor::RunEditorScript(const wxString& script, wxString* result, bool waitForPage, int milliseconds)
{
    WebKitWebView* view = HtmlEditorNative(m_view);
    if (!view || (waitForPage && !WaitUntilLoaded(kHtmlEditorScriptTimeoutMs)))
        return false;
    ++m_scriptRuns;
    // Shared because the wait may give up first; the callback's own copy then keeps the state
    // alive until the engine answers.
    auto state = std::make_shared<HtmlEditorScriptState>();
    const wxScopedCharBuffer utf8 = script.utf8_str();
    webkit_web_view_evaluate_javascript(
        view, utf8.data(), gssize(utf8.length()), kHtmlEditorWorld, nullptr, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer p) {
            // Takes over the copy made with new below, so it is freed however this callback ends.
            std::unique_ptr<std::shared_ptr<HtmlEditorScriptState>> held(
                static_cast<std::shared_ptr<HtmlEditorScriptState>*>(p));
            HtmlEditorScriptState& s = **held;
            // Null means that the script threw or could not run; the error text is not kept, and
            // ok stays false.
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), res, nullptr)) {
                if (jsc_value_is_string(value)) {
                    gchar* text = jsc_value_to_string(value);
                    s.value = wxString::FromUTF8(text);
                    g_free(text);
                    g_object_unref(value);
                } else if (jsc_value_is_object(value)) {
                    // The reference passes to the state and is released with it, unlike the other
                    // kinds of value, which are released here.
                    s.object = value;
                } else {
                    g_object_unref(value);
                }
                s.ok = true;
            }
            s.done = true;
        },
        new std::shared_ptr<HtmlEditorScriptState>(state));
    const wxWeakRef<wxHTMLEditor> self(this);
    // The order matters: the editor may be destroyed while the loop is pumped, so its weak
    // reference is read only afterwards. The answer is held by the local state, not by the editor.
    if (!HtmlEditorPumpUntil([&] { return state->done; }, milliseconds) || !self)
        return false;
    // Any object a script returns is taken for the caret's state. A script that wants to return
    // something else has to turn it into a string.
    if (state->object)
        TakeState(state->object);
    if (result)
        *result = state->value;
    return state->ok;
}

// The script is placed between other statements, so it must be complete in itself, and its own
// value is lost: the last expression is the state. A command the engine declined therefore looks
// the same to the caller as one that worked.
void wxHTMLEditor::Exec(const wxString& script)
{
    // The state comes back with the script's result, so the caret's state is current the
    // moment the command returns.
    // Focusing the body from outside (a floating toolbar's click) would move the caret to its
    // start: the selection is put back after the focus.
    RunEditorScript("(() => { if (document.activeElement !== document.body) {"
                    " const s = window.getSelection(); const r = s.rangeCount ? s.getRangeAt(0).cloneRange() : null;"
                    " document.body.focus(); if (r) { s.removeAllRanges(); s.addRange(r); } } })(); " +
                    script + "; window.pelloraState ? window.pelloraState() : 'ok'");
}

// False means that the page was not ready within 30 seconds. It may still arrive, and the next
// wait then finishes opening it.
bool wxHTMLEditor::OpenHTML(const wxString& location, const wxString& html, const wxString& bodyCss)
{
    LoadHTML(location, html, bodyCss);
    return WaitUntilLoaded(kHtmlEditorScriptTimeoutMs * 6);
}

// Starts the page and returns at once; a script run afterwards waits for it by itself. Listeners
// belong to a page and have to be added again for the new one.
void wxHTMLEditor::LoadHTML(const wxString& location, const wxString& html, const wxString& bodyCss)
{
    // All that described the old page is reset before the new one is set. The raised number makes
    // old nodes and late listener messages invalid, -1 forces the next layout to be written, and
    // the default size says that none is known.
    m_loaded = false;
    m_openPending = true;
    ++m_page;
    m_domListeners.clear();
    m_layoutWidth = m_layoutMax = -1;
    m_contentCss = wxDefaultSize;
    m_view->SetPage(kxMakeEditorDocument(html, bodyCss), location);
}

void wxHTMLEditor::MakeEditable(bool editable, const wxString&)
{
    m_view->SetEditable(editable);
}

// Compares the text with the one taken at opening or at the last ClearModifiedState, so typing
// something and removing it again can count as unmodified. A page that cannot be read counts as
// modified, so that possible changes are not passed over.
bool wxHTMLEditor::GetIsModified()
{
    wxString html;
    return !ReadBodyHTML(html, kHtmlEditorScriptTimeoutMs) || html != m_startHtml;
}

void wxHTMLEditor::ClearModifiedState()
{
    const wxWeakRef<wxHTMLEditor> self(this);
    // Read into a local first: the wait inside may destroy the editor, and then there is no member
    // left to assign to.
    const wxString html = GetBodyInnerHTMLContent(4);
    if (self)
        m_startHtml = html;
}

// Gives an empty string for an empty body as well as for a failed script; ReadBodyHTML tells the
// two apart. The argument has no effect.
wxString wxHTMLEditor::GetBodyInnerHTMLContent(int)
{
    wxString html;
    RunEditorScript("document.body ? document.body.innerHTML : ''", &html);
    return html;
}

bool wxHTMLEditor::ReadBodyHTML(wxString& html, int milliseconds)
{
    // Marked, so that a page that answers nothing is told from an empty body.
    wxString answer;
    // An empty body answers "=", and a body of "<p>a</p>" answers "=<p>a</p>", from which the
    // first character is taken off. On failure html is left alone.
    if (!RunEditorScript("'=' + (document.body ? document.body.innerHTML : '')", &answer, true, milliseconds) ||
        !answer.StartsWith("="))
        return false;
    html = answer.Mid(1);
    return true;
}

// Waits until the page has handled the keys typed so far, by sending a marker key after them and
// waiting for the page to report it. The time given is the longest silence allowed, not the
// longest wait.
bool wxHTMLEditor::WaitForTypedKeys(int milliseconds)
{
    auto* widget = static_cast<GtkWidget*>(m_view->GetNativeBackend());
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    // Without a window or a loaded page there is nothing to send the marker to, and the wait
    // counts as done.
    if (!window || !m_loaded)
        return true;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr;
    // Cleared before the markers go out, or the report of an earlier call would end this one at
    // once.
    m_keysTaken = false;
    // Straight to the engine's own handler, behind the keys it holds: the toolkit's handlers
    // (accelerators, key events) have nothing to do with the marker. Twice: the engine hands
    // a key the page left alone back to the toolkit and lets the next key that reaches it
    // past the page, which after a key handed back to a window that has taken the focus
    // meanwhile is the first marker. Only presses go, which the page takes: a release it left
    // alone would be handed back in turn.
    for (int i = 0; i < 2; ++i) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // The event owns a reference to its window and drops it in gdk_event_free, so one is added
        // here.
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        // Has to match the page script's test: control, alt and shift held down with key code 135,
        // which is F24 in the DOM.
        event->key.state = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK;
        event->key.keyval = GDK_KEY_F24;
        if (keyboard)
            gdk_event_set_device(event, keyboard);
        if (GtkWidgetClass* handlers = GTK_WIDGET_GET_CLASS(widget); handlers->key_press_event)
            handlers->key_press_event(widget, &event->key);
        gdk_event_free(event);
    }
    // However long the page takes, it is waited for while it keeps taking keys: each one it
    // takes sends the caret's state.
    m_pageHeard = std::chrono::steady_clock::now();
    const auto quiet = std::chrono::milliseconds(milliseconds);
    for (;;) {
        // The pump returns early on any sign of life, which starts another full period. With 200
        // milliseconds, a page that reports every 150 is waited for on and on, while the first 200
        // without a word end the wait.
        const auto heard = m_pageHeard;
        if (HtmlEditorPumpUntil([this, heard] { return m_keysTaken || m_pageHeard != heard; }, milliseconds) &&
            m_keysTaken)
            return true;
        if (std::chrono::steady_clock::now() - m_pageHeard >= quiet)
            return m_keysTaken;
    }
}

wxString wxHTMLEditor::GetHTMLContent(int flags)
{
    // Only this value is supported; any other gives an empty string without asking the page.
    if (flags != 12)
        return wxString();
    // A copy without the control's layout style and its scroll-bar switch on the root, which
    // are the view's, not the page's.
    wxString html;
    RunEditorScript("(() => { if (!document.documentElement) return '';"
                    " const page = document.documentElement.cloneNode(true);"
                    " const layout = page.querySelector('#pellora-layout'); if (layout) layout.remove();"
                    " page.style.removeProperty('overflow');"
                    " if (!page.getAttribute('style')) page.removeAttribute('style');"
                    " const type = document.doctype ? '<!DOCTYPE ' + document.doctype.name + '>' : '';"
                    " return type + page.outerHTML; })()",
                    &html);
    return html;
}

void wxHTMLEditor::EditSelectAll()
{
    Exec("document.execCommand('selectAll', false, null)");
}

wxString wxHTMLEditor::GetSelectionText()
{
    wxString text;
    RunEditorScript("String(window.getSelection())", &text);
    return text;
}

wxString wxHTMLEditor::GetSelectionHTML()
{
    wxString html;
    // Copies the ranges into a detached element, so the page and its selection stay as they are.
    // Tags cut by the edge of a range come out closed.
    RunEditorScript("(() => { const s = window.getSelection(); if (!s.rangeCount) return '';"
                    " const box = document.createElement('div');"
                    " for (let i = 0; i < s.rangeCount; ++i) box.appendChild(s.getRangeAt(i).cloneContents());"
                    " return box.innerHTML; })()",
                    &html);
    return html;
}

void wxHTMLEditor::EditDelete()
{
    Exec("document.execCommand('delete', false, null)");
}

void wxHTMLEditor::EditInsertHTML(const wxString& html)
{
    // Markup from outside is cleaned before it reaches the page. If nothing is left of it, no
    // command runs and the selection is not replaced by nothing.
    const wxString clean = kxSanitizeEditorHtml(html);
    if (!clean.empty())
        Exec("document.execCommand('insertHTML', false, " + kxJsStringLiteral(clean) + ")");
}

// Prefers HTML and takes plain text only when there is no HTML or it could not be read.
void wxHTMLEditor::EditPaste()
{
    wxString html;
    wxString text;
    if (wxTheClipboard->Open()) {
        // Read as bytes: the toolkit's HTML object overruns its buffer when it serves one.
        const wxDataFormat format("text/html");
        if (wxTheClipboard->IsSupported(format)) {
            wxCustomDataObject data(format);
            if (wxTheClipboard->GetData(data))
                html = HtmlEditorClipboardText(static_cast<const char*>(data.GetData()), data.GetSize());
        }
        if (html.empty() && wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
        }
        // Closed before the page is changed: the scripts below pump events, and a handler run
        // meanwhile may want to open the clipboard itself.
        wxTheClipboard->Close();
    }
    // HTML goes through the sanitising insert. Plain text goes in by insertText, which puts
    // characters such as "<" in as text and not as markup.
    if (!html.empty())
        EditInsertHTML(html);
    else if (!text.empty())
        Exec("document.execCommand('insertText', false, " + kxJsStringLiteral(text) + ")");
}

// Asks for plain text only, even when the clipboard offers HTML as well, so the pasted text takes
// on the format at the caret.
void wxHTMLEditor::EditPasteNoFormatting()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    if (!text.empty())
        Exec("document.execCommand('insertText', false, " + kxJsStringLiteral(text) + ")");
}

void wxHTMLEditor::EditCopy()
{
    kxCopyHtmlToClipboard(GetSelectionHTML(), GetSelectionText());
}

void wxHTMLEditor::EditCut()
{
    // The copy reads the selection from the page, so it has to finish before the deletion removes
    // it.
    EditCopy();
    EditDelete();
}

// The one-line commands from here on leave the work to the engine, which acts on the selection.
// Exec brings the new state back, so GetCommandToggleState answers correctly right after, for
// example, EditBold.
void wxHTMLEditor::EditUndo() { Exec("document.execCommand('undo', false, null)"); }
void wxHTMLEditor::EditRedo() { Exec("document.execCommand('redo', false, null)"); }
void wxHTMLEditor::EditBold() { Exec("document.execCommand('bold', false, null)"); }
void wxHTMLEditor::EditItalic() { Exec("document.execCommand('italic', false, null)"); }
void wxHTMLEditor::EditUnderline() { Exec("document.execCommand('underline', false, null)"); }
void wxHTMLEditor::EditStrikeThrough() { Exec("document.execCommand('strikeThrough', false, null)"); }
void wxHTMLEditor::EditSubscript() { Exec("document.execCommand('subscript', false, null)"); }
void wxHTMLEditor::EditSuperscript() { Exec("document.execCommand('superscript', false, null)"); }
void wxHTMLEditor::EditIndent() { Exec("document.execCommand('indent', false, null)"); }
void wxHTMLEditor::EditOutdent() { Exec("document.execCommand('outdent', false, null)"); }
void wxHTMLEditor::EditAlignLeft() { Exec("document.execCommand('justifyLeft', false, null)"); }
void wxHTMLEditor::EditAlignCenter() { Exec("document.execCommand('justifyCenter', false, null)"); }
void wxHTMLEditor::EditAlignRight() { Exec("document.execCommand('justifyRight', false, null)"); }
void wxHTMLEditor::EditAlignJustify() { Exec("document.execCommand('justifyFull', false, null)"); }
void wxHTMLEditor::EditOrderedList() { Exec("document.execCommand('insertOrderedList', false, null)"); }
void wxHTMLEditor::EditUnorderedList() { Exec("document.execCommand('insertUnorderedList', false, null)"); }
void wxHTMLEditor::EditRemoveFormat() { Exec("document.execCommand('removeFormat', false, null)"); }
void wxHTMLEditor::EditInsertHR() { Exec("document.execCommand('insertHorizontalRule', false, null)"); }

void wxHTMLEditor::EditRemoveLinks()
{
    // A caret inside a link unlinks the whole link.
    Exec("(() => { const s = window.getSelection(); if (s.rangeCount && s.isCollapsed) {"
         " let n = s.focusNode; if (n && n.nodeType !== 1) n = n.parentElement;"
         " const a = n && n.closest ? n.closest('a') : null;"
         " if (a) { const r = document.createRange(); r.selectNode(a); s.removeAllRanges(); s.addRange(r); } }"
         " document.execCommand('unlink', false, null); })()");
}

bool wxHTMLEditor::EditFontFace(const wxString& face)
{
    // Checked because the name goes into a style value between single quotes. The quotes make a
    // name with spaces one family, and the script literal around them is a second layer.
    if (!kxIsSafeFontFace(face))
        return false;
    Exec("document.execCommand('styleWithCSS', false, true); document.execCommand('fontName', false, " +
         kxJsStringLiteral("'" + face + "'") + ")");
    return true;
}

bool wxHTMLEditor::EditFontSize(const wxString& size)
{
    long pixels = 0;
    // Whole pixel sizes from "1px" to "1000px" are taken; "12pt", "12.5px" and "0px" are refused.
    // The ending is tested first, so the length is at least two when it is cut off. Further down,
    // styleWithCSS is off while the size command runs, because only then does it make the font
    // elements that the loop looks for, and it is switched on again at the end.
    if (!size.EndsWith("px") || !size.Left(size.length() - 2).ToLong(&pixels) || pixels < 1 || pixels > 1000)
        return false;
    // The engine's size command knows seven steps only: mark the selection with the largest
    // and give the marked runs the pixel size.
    Exec(wxString::Format("document.execCommand('styleWithCSS', false, false);"
                          " document.execCommand('fontSize', false, '7');"
                          " for (const f of Array.from(document.querySelectorAll('font[size=\"7\"]'))) {"
                          "   const span = document.createElement('span'); span.style.fontSize = '%ldpx';"
                          "   while (f.firstChild) span.appendChild(f.firstChild);"
                          "   f.replaceWith(span); const r = document.createRange(); r.selectNodeContents(span);"
                          "   const s = window.getSelection(); s.removeAllRanges(); s.addRange(r); }"
                          " document.execCommand('styleWithCSS', false, true)",
                          pixels));
    return true;
}

void wxHTMLEditor::EditIncFontSize()
{
    long pixels = 0;
    // The stored size is the computed style, such as "18px", and the part before the "p" is its
    // number. When no size is known, pixels stays 0 and 16 is assumed, so the first step up gives
    // 18 pixels.
    m_state.size.BeforeFirst('p').ToLong(&pixels);
    EditFontSize(wxString::Format("%ldpx", (pixels > 0 ? pixels : 16) + 2));
}

void wxHTMLEditor::EditDecFontSize()
{
    long pixels = 0;
    m_state.size.BeforeFirst('p').ToLong(&pixels);
    // Stops at one pixel: from 2 the sum gives 0, which is raised to 1. EditFontSize would refuse
    // the zero.
    EditFontSize(wxString::Format("%ldpx", std::max(1L, (pixels > 0 ? pixels : 16) - 2)));
}

bool wxHTMLEditor::EditFontColor(const wxString& colour)
{
    // Taking away the text colour means inheriting that of the surrounding element.
    // EditHiliteColor uses transparent, which lets the background behind the text show.
    const wxString script = HtmlEditorColourScript("foreColor", colour, "inherit");
    if (!script.empty())
        Exec(script);
    return !script.empty();
}

bool wxHTMLEditor::EditHiliteColor(const wxString& colour)
{
    const wxString script = HtmlEditorColourScript("hiliteColor", colour, "transparent");
    if (!script.empty())
        Exec(script);
    return !script.empty();
}

bool wxHTMLEditor::EditCreateLink(const wxString& address, const wxString& text, const wxString& target)
{
    // An empty result means that the address was refused, and the page is not touched. The script
    // below then has two ways. A selection equal to the link's text is wrapped, with target and
    // rel set on the links of that address it touches. Otherwise the link's markup is inserted
    // over the selection, which is first widened to the whole of a link at the caret. At the end
    // the contents of the link found there are selected.
    const wxString link = kxMakeLinkHtml(address, text, target);
    if (link.empty())
        return false;
    // Editing a link replaces all of it, not only the part the caret is in. A selection whose
    // text is the link's own is wrapped, not replaced: its bold, italics and sizes stay.
    Exec("(() => { const s = window.getSelection(); let wrapped = false; if (s.rangeCount) {"
         " let n = s.focusNode; if (n && n.nodeType !== 1) n = n.parentElement;"
         " const a = n && n.closest ? n.closest('a') : null;"
         " if (a) { const r = document.createRange(); r.selectNode(a); s.removeAllRanges(); s.addRange(r); }"
         " else if (!s.isCollapsed && String(s) === " +
         kxJsStringLiteral(text) +
         ") {"
         "   const href = " +
         kxJsStringLiteral(address.Strip(wxString::both)) +
         ";"
         "   const target = " +
         kxJsStringLiteral(target) +
         ";"
         "   wrapped = document.execCommand('createLink', false, href) && s.rangeCount > 0;"
         "   if (wrapped) { const r = s.getRangeAt(0);"
         "     for (const l of Array.from(document.querySelectorAll('a')))"
         "       if (l.getAttribute('href') === href && r.intersectsNode(l)) {"
         "         if (target) l.setAttribute('target', target); else l.removeAttribute('target');"
         "         l.setAttribute('rel', 'noopener noreferrer'); } } } }"
         " if (!wrapped) document.execCommand('insertHTML', false, " +
         kxJsStringLiteral(kxSanitizeEditorHtml(link)) +
         ");"
         " const s2 = window.getSelection(); if (s2.rangeCount) {"
         " let n = s2.focusNode; if (n && n.nodeType !== 1) n = n.parentElement;"
         " let a = n && n.closest ? n.closest('a') : null;"
         " if (!a && s2.focusNode && s2.focusNode.previousSibling && s2.focusNode.previousSibling.nodeName === 'A')"
         "   a = s2.focusNode.previousSibling;"
         " if (!a && n && n.lastElementChild && n.lastElementChild.nodeName === 'A') a = n.lastElementChild;"
         " if (a) { const r = document.createRange(); r.selectNodeContents(a); s2.removeAllRanges(); s2.addRange(r); } }"
         " })()");
    return true;
}

// Answers from the last state received, without asking the page, so it is cheap enough for toolbar
// updates. The number is the index the page script uses, such as 0 for bold and 18 for undo; one
// out of range counts as disabled.
bool wxHTMLEditor::IsCommandEnable(int command) const
{
    return command >= 0 && command < int(m_state.enabled.size()) && m_state.enabled[size_t(command)];
}

bool wxHTMLEditor::GetCommandToggleState(int command) const
{
    return command >= 0 && command < int(m_state.toggles.size()) && m_state.toggles[size_t(command)];
}

// All three come from the last state received and are empty when the caret is not in a link.
void wxHTMLEditor::GetCurrentLinkInfo(wxString& address, wxString& text, wxString& target) const
{
    address = m_state.linkAddress;
    text = m_state.linkText;
    target = m_state.linkTarget;
}

bool wxHTMLEditor::SP_GetEnabled() const
{
    WebKitWebView* view = HtmlEditorNative(m_view);
    return view && webkit_web_context_get_spell_checking_enabled(webkit_web_view_get_context(view));
}

void wxHTMLEditor::SP_SetEnabled(bool enabled)
{
    if (WebKitWebView* view = HtmlEditorNative(m_view))
        webkit_web_context_set_spell_checking_enabled(webkit_web_view_get_context(view), enabled);
}

wxArrayString wxHTMLEditor::SP_GetDictionaryNames() const
{
    return kxSpellDictionaryNames();
}

wxArrayString wxHTMLEditor::SP_GetDictionaryDisplayNames() const
{
    wxArrayString names = SP_GetDictionaryNames();
    // A name the toolkit has no language for stays as it is. The order does not change, so an
    // index into this list also fits SP_GetDictionaryNames.
    for (wxString& name : names)
        if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name))
            name = info->Description;
    return names;
}

wxString wxHTMLEditor::SP_GetCurrentDictionary() const
{
    // The dictionary chosen for this editor comes first, then the first language of the engine's
    // context, and an empty name when there is neither.
    if (!m_dictionary.empty())
        return m_dictionary;
    WebKitWebView* view = HtmlEditorNative(m_view);
    const gchar* const* languages =
        view ? webkit_web_context_get_spell_checking_languages(webkit_web_view_get_context(view)) : nullptr;
    return languages && languages[0] ? wxString::FromUTF8(languages[0]) : wxString();
}

void wxHTMLEditor::SP_SetCurrentDictionary(const wxString& name)
{
    // A name that is not among the installed dictionaries changes nothing, so m_dictionary holds
    // only names that were found.
    if (SP_GetDictionaryNames().Index(name) == wxNOT_FOUND)
        return;
    m_dictionary = name;
    if (WebKitWebView* view = HtmlEditorNative(m_view)) {
        const wxScopedCharBuffer utf8 = name.utf8_str();
        // The engine expects a list that ends with null. The pointer in it leads into the buffer
        // above, which must live until the call is over.
        const gchar* languages[] = {utf8.data(), nullptr};
        webkit_web_context_set_spell_checking_languages(webkit_web_view_get_context(view), languages);
    }
}

void wxHTMLEditor::SP_AddWordToDictionary(const wxString& word)
{
    kxSpellAddWord(SP_GetCurrentDictionary(), word);
    // The word is no longer an error, so a menu built after this offers no corrections for it.
    if (word == m_misspelled)
        m_misspelled.clear();
}

wxArrayString wxHTMLEditor::SP_GetSuggestions(const wxString& word) const
{
    return kxSpellSuggest(SP_GetCurrentDictionary(), word);
}

void wxHTMLEditor::OnShowContextMenu()
{
    // This is the word from the last state the page sent, which is the one at the caret or the
    // selected one. An empty word is not looked up.
    const wxString& word = m_state.word;
    m_misspelled = !word.empty() && !kxSpellCheckWord(SP_GetCurrentDictionary(), word) ? word : wxString();
}

void wxHTMLEditor::SP_AppendSpellCheckMenu(wxMenu* menu)
{
    // Cleared even when nothing is added, so an id left from an earlier menu no longer leads to a
    // suggestion.
    m_suggestions.clear();
    if (!menu || m_misspelled.empty() || !SP_GetEnabled())
        return;
    const wxArrayString suggestions = SP_GetSuggestions(m_misspelled);
    for (const wxString& suggestion : suggestions) {
        // There are only as many ids as the constructor was given. With first id 100 and a count
        // of 3, the first three suggestions get 100, 101 and 102, and the rest are left out.
        if (int(m_suggestions.size()) >= m_idCount)
            break;
        menu->Append(m_firstMenuId + int(m_suggestions.size()), suggestion);
        m_suggestions.push_back(suggestion);
    }
    if (m_suggestions.empty())
        menu->Append(wxID_ANY, _("(No Suggestions)"))->Enable(false);
    menu->AppendSeparator();
}

void wxHTMLEditor::OnSuggestion(wxCommandEvent& event)
{
    // An id below the first one would wrap round to a huge index, which the size test below also
    // catches. That test matters because the whole id range is bound, while the last menu may have
    // used only part of it.
    const size_t index = size_t(event.GetId() - m_firstMenuId);
    if (index >= m_suggestions.size() || m_misspelled.empty())
        return;
    // The word around the caret is selected and replaced.
    Exec("(() => { const s = window.getSelection(); if (s.rangeCount && s.isCollapsed) {"
         " s.modify('move', 'backward', 'word'); s.modify('extend', 'forward', 'word'); }"
         " if (String(s).trim() === " +
         kxJsStringLiteral(m_misspelled) + ") document.execCommand('insertText', false, " +
         kxJsStringLiteral(m_suggestions[index]) + "); })()");
    // Makes a second event from the same menu do nothing.
    m_misspelled.clear();
}

void wxHTMLEditor::SetScrollbars(bool show)
{
    // Hides the bars through an inline style on the page's root, and an empty value removes it
    // again. GetHTMLContent leaves it out of its copy. It belongs to the page, so a page opened
    // later does not have it.
    RunEditorScript(wxString("document.documentElement.style.overflow = ") + (show ? "''" : "'hidden'") + "; 'ok'");
}

// Resizes the view and waits until the page has the new size too, so that what is measured or
// drawn next uses it. False means that the size could not be confirmed, not that it was not set.
bool wxHTMLEditor::ResizeBrowser(int width, int height)
{
    const wxSize size(std::max(1, width), std::max(1, height));
    m_view->SetSize(wxRect(wxPoint(0, 0), size));
    WebKitWebView* view = HtmlEditorNative(m_view);
    GtkWidget* widget = view ? GTK_WIDGET(view) : nullptr;
    // A window that is not on screen may get no new allocation, so waiting for one could only run
    // into the time-out.
    if (!widget || !IsShownOnScreen())
        return false;
    // The toolkit gives the new size at its next layout, and the engine passes it on to the
    // page after that: the size is in effect once the page's viewport has it.
    if (!HtmlEditorPumpUntil(
            [&] {
                return gtk_widget_get_allocated_width(widget) == size.x &&
                       gtk_widget_get_allocated_height(widget) == size.y;
            },
            kHtmlEditorScriptTimeoutMs))
        return false;
    // There is no opened page whose viewport could be asked, so the widget's size is enough.
    if (!m_loaded || m_openPending)
        return true;
    const double zoom = GetTextZoom() > 0 ? GetTextZoom() : 1.0;
    const wxWeakRef<wxHTMLEditor> self(this);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHtmlEditorScriptTimeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        wxString viewport;
        long w = 0, h = 0;
        // The viewport is measured in whole CSS pixels, hence the tolerance of one of them: 800
        // device pixels at zoom 1.5 may be reported as 533, which makes 799.5. The script does not
        // wait for the page, so that a LoadHTML made meanwhile cannot hold up this loop.
        if (RunEditorScript("window.innerWidth + ',' + window.innerHeight", &viewport, false) &&
            viewport.BeforeFirst(',').ToLong(&w) && viewport.AfterFirst(',').ToLong(&h) &&
            std::abs(w * zoom - size.x) <= zoom && std::abs(h * zoom - size.y) <= zoom)
            return true;
        HtmlEditorPumpUntil([] { return false; }, 10);
        if (!self)
            return false;
    }
    return false;
}

double wxHTMLEditor::GetTextZoom() const
{
    return m_view->GetZoomFactor();
}

// Does not touch the layout style, whose widths were worked out for the old zoom. SetContentLayout
// has to be called afterwards; it notices the new zoom even when its arguments are the same.
void wxHTMLEditor::SetTextZoom(double zoom)
{
    m_view->SetZoomFactor(float(zoom));
}
