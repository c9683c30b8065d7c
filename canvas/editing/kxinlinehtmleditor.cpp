#include "canvas/editing/kxinlinehtmleditor.h"

#include <chrono>
#include <memory>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include "canvas/editing/kxeditorhtml.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxtextutils.h"
#include "model/objects/kxcontrol.h"

namespace {

// The world the editor's scripts run in; the page's own scripts (if any got through) live in
// another and cannot change what ours see.
constexpr const char* kEditorWorld = "pelloraeditor";
constexpr int kEditorScriptTimeoutMs = 5000;

struct EditorScriptState
{
    bool done = false;
    bool ok = false;
    wxString value;
};

// Pumps the toolkit's main loop until done() or the time-out.
template <class Done>
bool EditorPumpUntil(Done done, int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        if (!done())
            wxMilliSleep(1);
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }
    return true;
}

} // namespace

KXEditorKeyHold::KXEditorKeyHold(wxWindow* source) : m_source(source)
{
    if (!m_source)
        return;
    m_source->SetFocus();
    m_source->Bind(wxEVT_KEY_DOWN, &KXEditorKeyHold::OnKey, this);
    m_source->Bind(wxEVT_KEY_UP, &KXEditorKeyHold::OnKey, this);
}

KXEditorKeyHold::~KXEditorKeyHold()
{
    Stop();
}

void KXEditorKeyHold::Stop()
{
    if (!m_source)
        return;
    m_source->Unbind(wxEVT_KEY_DOWN, &KXEditorKeyHold::OnKey, this);
    m_source->Unbind(wxEVT_KEY_UP, &KXEditorKeyHold::OnKey, this);
    m_source = nullptr;
}

void KXEditorKeyHold::OnKey(wxKeyEvent& event)
{
    unsigned state = 0;
    const int modifiers = event.GetModifiers();
    if (modifiers & wxMOD_CONTROL)
        state |= GDK_CONTROL_MASK;
    if (modifiers & wxMOD_SHIFT)
        state |= GDK_SHIFT_MASK;
    if (modifiers & wxMOD_ALT)
        state |= GDK_MOD1_MASK;
    m_keys.push_back({event.GetEventType() == wxEVT_KEY_DOWN, event.GetRawKeyCode(), event.GetRawKeyFlags(), state});
    // Not skipped: neither the canvas nor a menu accelerator sees the key.
}

void KXEditorKeyHold::Release(wxWebView* view)
{
    Stop();
    auto* widget = view ? static_cast<GtkWidget*>(view->GetNativeBackend()) : nullptr;
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window) {
        m_keys.clear();
        return;
    }
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr;
    for (const HeldKey& key : m_keys) {
        GdkEvent* event = gdk_event_new(key.press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = key.state;
        event->key.keyval = key.keyval;
        event->key.hardware_keycode = static_cast<guint16>(key.keycode);
        if (keyboard)
            gdk_event_set_device(event, keyboard);
        gtk_widget_event(widget, event);
        gdk_event_free(event);
    }
    m_keys.clear();
}

CKXInlineHTMLEditor::CKXInlineHTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : wxPanel(parent, id, pos, size, style)
{
    m_view = wxWebView::New(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND);
    SetSizer(sizer);
    ConfigureEngine();
    m_view->EnableContextMenu(false);
    m_view->Bind(wxEVT_WEBVIEW_NAVIGATING, &CKXInlineHTMLEditor::OnNavigating, this);
    m_view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent& event) { event.Veto(); });
    m_view->Bind(wxEVT_WEBVIEW_LOADED, &CKXInlineHTMLEditor::OnLoaded, this);
}

CKXInlineHTMLEditor::~CKXInlineHTMLEditor() = default;

void CKXInlineHTMLEditor::ConfigureEngine()
{
    auto* view = static_cast<WebKitWebView*>(m_view->GetNativeBackend());
    if (!view)
        return;
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // The API's scripts stay possible; scripts in the page never run.
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_enable_javascript_markup(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_html5_local_storage(settings, FALSE);
    webkit_settings_set_enable_html5_database(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void CKXInlineHTMLEditor::OnNavigating(wxWebViewEvent& event)
{
    // Only our own page: a link clicked while editing goes nowhere.
    if (event.GetURL() != "about:blank")
        event.Veto();
}

void CKXInlineHTMLEditor::OnLoaded(wxWebViewEvent&)
{
    m_loaded = true;
}

bool CKXInlineHTMLEditor::WaitUntilLoaded(int milliseconds)
{
    // A load event may still belong to the blank page the view starts with: the page is ours
    // once its marker is there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (m_loaded && !m_view->IsBusy()) {
            wxString marker;
            if (RunEditorScript("document.querySelector('meta[name=\"pellora-editor\"]') ? 'yes' : 'no'", &marker,
                                false) &&
                marker == "yes")
                return true;
        }
        EditorPumpUntil([] { return false; }, 10);
    }
    return false;
}

bool CKXInlineHTMLEditor::RunEditorScript(const wxString& script, wxString* result, bool waitForPage)
{
    auto* view = static_cast<WebKitWebView*>(m_view->GetNativeBackend());
    if (!view || (waitForPage && !WaitUntilLoaded(kEditorScriptTimeoutMs)))
        return false;
    auto state = std::make_shared<EditorScriptState>();
    const wxScopedCharBuffer utf8 = script.utf8_str();
    webkit_web_view_evaluate_javascript(
        view, utf8.data(), gssize(utf8.length()), kEditorWorld, nullptr, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer p) {
            std::unique_ptr<std::shared_ptr<EditorScriptState>> held(static_cast<std::shared_ptr<EditorScriptState>*>(p));
            EditorScriptState& s = **held;
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), res, nullptr)) {
                if (jsc_value_is_string(value)) {
                    gchar* text = jsc_value_to_string(value);
                    s.value = wxString::FromUTF8(text);
                    g_free(text);
                }
                s.ok = true;
                g_object_unref(value);
            }
            s.done = true;
        },
        new std::shared_ptr<EditorScriptState>(state));
    if (!EditorPumpUntil([&] { return state->done; }, kEditorScriptTimeoutMs))
        return false;
    if (result)
        *result = state->value;
    return state->ok;
}

void CKXInlineHTMLEditor::OpenHtml(const wxString& address, const wxString& richText, const wxString& bodyCss)
{
    m_loaded = false;
    m_view->SetPage(kxMakeEditorDocument(richText, bodyCss), address);
}

void CKXInlineHTMLEditor::ReplaceContent(const wxString& richText, const wxString& bodyCss)
{
    SelectAll();
    DeleteSelection();
    RunEditorScript("document.body.setAttribute('style', " + kxJsStringLiteral(bodyCss) + "); 'ok'");
    InsertHtml(richText);
}

void CKXInlineHTMLEditor::SelectAll()
{
    RunEditorScript("document.body.focus(); document.execCommand('selectAll', false, null); 'ok'");
}

void CKXInlineHTMLEditor::DeleteSelection()
{
    RunEditorScript("document.execCommand('delete', false, null); document.body.innerHTML = ''; 'ok'");
}

void CKXInlineHTMLEditor::InsertHtml(const wxString& html)
{
    const wxString clean = kxSanitizeEditorHtml(html);
    if (clean.empty())
        return;
    RunEditorScript("document.body.focus(); document.execCommand('insertHTML', false, " + kxJsStringLiteral(clean) +
                    "); 'ok'");
}

void CKXInlineHTMLEditor::MakeEditable(bool editable, const wxString&)
{
    m_view->SetEditable(editable);
}

bool CKXInlineHTMLEditor::IsModified()
{
    return GetBodyInnerHtml(4) != m_startHtml;
}

wxString CKXInlineHTMLEditor::GetSelectionText()
{
    wxString text;
    RunEditorScript("String(window.getSelection())", &text);
    return text;
}

wxString CKXInlineHTMLEditor::GetBodyInnerHtml(int)
{
    wxString html;
    RunEditorScript("document.body ? document.body.innerHTML : ''", &html);
    return html;
}

void CKXInlineHTMLEditor::ShowForEditing()
{
    WaitUntilLoaded(kEditorScriptTimeoutMs);
    MakeEditable(true, "html");
    m_startHtml = GetBodyInnerHtml(4);
    // The owner may have gone while the page loaded: then there is nothing to edit.
    auto* canvas = dynamic_cast<CKXSlideCanvas*>(GetParent());
    CKXControl* object = m_owner ? m_owner->GetObject() : nullptr;
    if (!canvas || !object)
        return;
    wxRect rect = canvas->SceneToViewRect(object->GetRect());
    if (rect.width < 1)
        rect.width = 1;
    if (rect.height < 1)
        rect.height = 1;
    SetSize(rect);
    Show();
    Raise();
    m_view->SetFocus();
    if (CKXSlideSceneGraph* graph = canvas->GetSlideGraph())
        graph->SetToolbarMode(kxTOOLBAR_MODE_TEXT_EDIT);
}

void CKXInlineHTMLEditor::HideEditor()
{
    Hide();
    auto* canvas = dynamic_cast<CKXSlideCanvas*>(GetParent());
    if (CKXSlideSceneGraph* graph = canvas ? canvas->GetSlideGraph() : nullptr)
        graph->SetToolbarMode(kxTOOLBAR_MODE_OBJECT);
}

void CKXInlineHTMLEditor::ApplyFormatCommand(wxCommandEvent& event)
{
    wxString script;
    switch (event.GetId()) {
    case kxID_FORMAT_BOLD: script = "document.execCommand('bold')"; break;
    case kxID_FORMAT_ITALIC: script = "document.execCommand('italic')"; break;
    case kxID_FORMAT_UNDERLINE: script = "document.execCommand('underline')"; break;
    case kxID_FORMAT_ALIGN_LEFT: script = "document.execCommand('justifyLeft')"; break;
    case kxID_FORMAT_ALIGN_RIGHT: script = "document.execCommand('justifyRight')"; break;
    case kxID_FORMAT_ALIGN_CENTER: script = "document.execCommand('justifyCenter')"; break;
    case kxID_FORMAT_JUSTIFY: script = "document.execCommand('justifyFull')"; break;
    case kxID_FORMAT_FONT_NAME:
        script = "document.execCommand('fontName', false, " + kxJsStringLiteral(event.GetString()) + ")";
        break;
    case kxID_FORMAT_TEXT_COLOR: {
        const long colour = event.GetExtraLong();
        kxSetLastTextColour(colour);
        if (colour >= 0)
            script = wxString::Format("document.execCommand('foreColor', false, '#%06lx')", colour & 0xffffff);
        break;
    }
    default: break;
    }
    if (!script.empty())
        RunEditorScript(script + "; 'ok'");
    event.Skip(false);
}
