/*
 * Answers a preview view's page requests from folders on disk and runs scripts in such a view.
 * kxPreparePreviewView hooks ServePreview into the view's WebKit context, and
 * kxServePreviewFolders fills the table in which ReadPreviewFile looks up the folders. The
 * callback belongs to the context, so the requesting view is the key that tells one preview's
 * folders from another's. KXPreviewScripts does not use that table: Run sends a numbered script
 * and keeps the event loop turning until OnResult stores the answer under that number or the time
 * is up.
 */
#include "export/html5/dialogs/kxpreviewscheme.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include "core/kxfileutils.h"
#include "export/html5/kxziparchiver.h"
#include "platform/lazyload/kxwebviewdata.h"

namespace {

// form-action and base-uri do not fall back to default-src, so both need an entry of their own.
constexpr const char* kPreviewPolicy =
    "default-src kxpreview: data: blob: 'unsafe-inline' 'unsafe-eval'; form-action 'none'; base-uri kxpreview:";
// 64 << 20 is 67,108,864 bytes. A file of exactly this size is still served; the limit matters
// because the whole file is held in memory.
constexpr std::size_t kPreviewFileLimit = 64u << 20;

std::map<WebKitWebView*, std::map<wxString, wxString>>& ServedViews()
{
    static std::map<WebKitWebView*, std::map<wxString, wxString>> views;
    return views;
}

const char* PreviewMimeType(const wxString& ext)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {"html", "text/html"}, {"htm", "text/html"},        {"js", "text/javascript"}, {"mjs", "text/javascript"},
        {"css", "text/css"},   {"json", "application/json"}, {"png", "image/png"},     {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"}, {"gif", "image/gif"},       {"svg", "image/svg+xml"},  {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},  {"woff", "font/woff"},       {"woff2", "font/woff2"},   {"xml", "text/xml"},
        {"txt", "text/plain"}, {"wasm", "application/wasm"}, {"swf", "application/x-shockwave-flash"},
    };
    // The comparison ignores case, so "PNG" gives image/png; an extension not in the table is sent
    // as plain bytes.
    for (const auto& [known, type] : kTypes)
        if (ext.IsSameAs(known, false))
            return type;
    return "application/octet-stream";
}

// The file below the folder of the request's host, read whole; false for anything outside it
// (also through a link), missing or too large, and for views that were given nothing.
bool ReadPreviewFile(WebKitURISchemeRequest* request, std::string& bytes, wxString& ext)
{
    const auto view = ServedViews().find(webkit_uri_scheme_request_get_web_view(request));
    if (view == ServedViews().end())
        return false;
    const wxString uri = wxString::FromUTF8(webkit_uri_scheme_request_get_uri(request));
    const wxString prefix = wxString(kxPREVIEW_SCHEME) + "://";
    if (!uri.StartsWith(prefix))
        return false;
    const wxString host = uri.Mid(prefix.length()).BeforeFirst('/');
    const char* rawPath = webkit_uri_scheme_request_get_path(request);
    // Unescaping comes before the path checks, so that they see "%2e%2e" as "..". The result is
    // null for a broken escape or an escaped zero byte, and the request then fails.
    char* decoded = rawPath ? g_uri_unescape_string(rawPath, nullptr) : nullptr;
    if (!decoded)
        return false;
    wxString relative = wxString::FromUTF8(decoded);
    g_free(decoded);
    while (relative.StartsWith("/"))
        relative.erase(0, 1);
    // The longest key of the host whose folder part starts the path.
    wxString folder;
    // Counts the characters to cut from the path, slash included. With the key "flash/player" and
    // the path "player/a.swf" it is 6 + 1 = 7, which leaves "a.swf"; a key that is only a host
    // cuts nothing.
    size_t matched = 0;
    for (const auto& [key, root] : view->second) {
        if (key.BeforeFirst('/') != host)
            continue;
        const wxString under = key.AfterFirst('/');
        // The added slash makes the match end at a whole folder name: "player" does not match
        // "players/a.js".
        if (!under.empty() && !relative.StartsWith(under + "/"))
            continue;
        if (folder.empty() || under.length() + 1 > matched) {
            folder = root;
            matched = under.empty() ? 0 : under.length() + 1;
        }
    }
    if (folder.empty())
        return false;
    relative.erase(0, matched);
    if (!kxIsContainedRelativePath(relative))
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // canonical resolves links and fails for a path that does not exist, so a missing folder or
    // file ends here or at the next call.
    const fs::path root = fs::canonical(kxToFsPath(folder), ec);
    if (ec)
        return false;
    const fs::path file = fs::canonical(root / kxToFsPath(relative), ec);
    // When the size cannot be read, file_size returns the largest possible value, which also
    // exceeds the limit.
    if (ec || !fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kPreviewFileLimit)
        return false;
    // Both paths are free of links now and are compared component by component, so a root "/a/b"
    // does not accept "/a/bc/x". The file is inside only if the whole root was matched.
    if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end())
        return false;
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Taken from the resolved file, so a link is served with the type of its target.
    ext = kxGetFileExt(wxString::FromUTF8(file.string()));
    return !in.bad();
}

void ServePreview(WebKitURISchemeRequest* request, gpointer)
{
    std::string bytes;
    wxString ext;
    // Every refusal gets the same error, whatever the reason was.
    if (!ReadPreviewFile(request, bytes, ext)) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const gsize size = bytes.size();
    // g_bytes_new copies the data. From here each object holds its own reference to the one before
    // it, so the local references can be dropped straight away.
    GBytes* data = g_bytes_new(bytes.data(), size);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    g_bytes_unref(data);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_content_type(response, PreviewMimeType(ext));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", kPreviewPolicy);
    // The response takes ownership of the headers, so they are not released here.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

} // namespace

void kxPreparePreviewView(wxWebView* view)
{
    auto* native = view ? static_cast<WebKitWebView*>(view->GetNativeBackend()) : nullptr;
    if (!native)
        return;
    static WebKitWebContext* registered = nullptr;
    WebKitWebContext* context = webkit_web_view_get_context(native);
    // The scheme belongs to the context, not to the view: a further view in the context registered
    // last skips this part, but still gets its own settings below.
    if (context && context != registered) {
        webkit_web_context_register_uri_scheme(context, kxPREVIEW_SCHEME, ServePreview, nullptr, nullptr);
        // Its pages load their own data files with requests of their own.
        webkit_security_manager_register_uri_scheme_as_cors_enabled(
            webkit_web_context_get_security_manager(context), kxPREVIEW_SCHEME);
        registered = context;
    }
    WebKitSettings* settings = webkit_web_view_get_settings(native);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void kxServePreviewFolders(wxWebView* view, const std::map<wxString, wxString>& roots)
{
    auto* native = view ? static_cast<WebKitWebView*>(view->GetNativeBackend()) : nullptr;
    if (!native)
        return;
    // The new map replaces the old one as a whole. The key is a bare pointer, so the entry has to
    // be removed before the view is destroyed, or a later view at the same address would find
    // these folders.
    if (roots.empty())
        ServedViews().erase(native);
    else
        ServedViews()[native] = roots;
}

KXPreviewScripts::KXPreviewScripts(wxWebView* view) : m_view(view)
{
    if (m_view)
        m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_SCRIPT_RESULT"), &KXPreviewScripts::OnResult, this);
}

KXPreviewScripts::~KXPreviewScripts()
{
    if (m_view)
        m_view->Unbind(kxWebViewEventType("wxEVT_WEBVIEW_SCRIPT_RESULT"), &KXPreviewScripts::OnResult, this);
}

bool KXPreviewScripts::Run(const wxString& code, wxString* answer)
{
    if (!m_view)
        return false;
    // A failure is an answer of its own here; the engine's complaints are not the user's.
    wxLogNull quiet;
    const unsigned script = ++m_sent;
    // The empty slot must exist before the script is sent, since OnResult drops answers without
    // one. The reference stays valid when a nested Run adds its own slot, because std::map does
    // not move its elements.
    const auto& waited = m_answers[script];
    m_view->RunScriptAsync(code, reinterpret_cast<void*>(std::uintptr_t(script)));
    // Callers ask from timers and event handlers, so this wait runs inside whatever loop is
    // current, a modal dialog's included.
    std::unique_ptr<wxEventLoopBase> temporary;
    // Without an active loop a temporary one does the waiting. If none can be created, the wait is
    // skipped and the script counts as failed.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop && wxTheApp && wxTheApp->GetTraits()) {
        temporary.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = temporary.get();
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A counter and not a flag, because an event handled during the wait may call Run again.
    ++m_waiting;
    while (loop && !waited && std::chrono::steady_clock::now() < end) {
        // Timers and the engine's events are handled here, while user input stays queued until
        // after the wait.
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        if (!waited)
            wxMilliSleep(1);
    }
    --m_waiting;
    // Copied before the erase, which destroys the slot that waited refers to. An answer arriving
    // after that finds no slot and is ignored.
    const std::optional<std::pair<bool, wxString>> got = waited;
    m_answers.erase(script);
    if (!got || !got->first)
        return false;
    if (answer)
        *answer = got->second;
    return true;
}

void KXPreviewScripts::OnResult(wxWebViewEvent& event)
{
    // Numbers start at 1, so a result without client data reads as 0 and matches no slot. Such
    // results, and those of scripts given up on, are passed on to other handlers.
    const auto found = m_answers.find(unsigned(reinterpret_cast<std::uintptr_t>(event.GetClientData())));
    if (found == m_answers.end()) {
        event.Skip();
        return;
    }
    found->second.emplace(event.GetInt() != 0, event.GetString());
}
