#include "kxhtmlrenderer/kxwebrenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

using namespace std::chrono_literals;

namespace {

constexpr int kDefaultLayoutWidth = 2000;
// GTK's and Cairo's limit for one side of a widget or a picture.
constexpr int kMaxSide = 32767;
constexpr auto kScriptTimeout = 1000ms;
constexpr auto kSnapshotTimeout = 1000ms;
constexpr auto kResizeTimeout = 500ms;

// Blocks everything but data: and about: (our own page) before any request leaves.
constexpr std::string_view kBlockRules =
    R"([{"trigger":{"url-filter":".*"},"action":{"type":"block"}},)"
    R"({"trigger":{"url-filter":"^data:"},"action":{"type":"ignore-previous-rules"}},)"
    R"({"trigger":{"url-filter":"^about:"},"action":{"type":"ignore-previous-rules"}}])";

constexpr const char* kNoScrollbars = "::-webkit-scrollbar{display:none !important;}";
// An object's text comes as a document whose body carries the text's style
// (kxMakeHtmlDocument), laid out in the object's content box, whose margins are the object's
// own: the engine's page margin took 8 px more off each side, and a default message such as
// "Congratulations, your answer is correct" no longer fitted its default box. A word longer
// than the box (an address) breaks at its edge, as it does in the in-place editor: taken whole
// as the least width, it widened the layout past the box and every other line ran out of it.
// Pages of bare markup, and documents that set a margin or wrapping of their own, keep theirs.
constexpr const char* kNoPageMargin = "body[style]{margin:0;overflow-wrap:anywhere;}";

void AddStyleSheet(WebKitUserContentManager* content, const char* css)
{
    WebKitUserStyleSheet* sheet =
        webkit_user_style_sheet_new(css, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, sheet);
    webkit_user_style_sheet_unref(sheet);
}

// Runs the GLib main loop until done() holds or the time-out passes.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    bool expired = false;
    const guint timer = g_timeout_add(
        static_cast<guint>(timeout.count()),
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired)
        g_main_context_iteration(nullptr, TRUE);
    if (!expired)
        g_source_remove(timer);
    return done();
}

// An asynchronous call's answer may arrive after we stopped waiting for it, so the state it
// writes into is shared between the caller and the callback.
template <class T>
struct AsyncState
{
    bool done = false;
    T value{};
    static gpointer Hold(const std::shared_ptr<AsyncState>& s) { return new std::shared_ptr<AsyncState>(s); }
    static std::shared_ptr<AsyncState> Take(gpointer p)
    {
        auto* held = static_cast<std::shared_ptr<AsyncState>*>(p);
        std::shared_ptr<AsyncState> s = *held;
        delete held;
        return s;
    }
};

struct GObjectDeleter
{
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

} // namespace

struct KXWebRenderer::Impl
{
    GtkWidget* window = nullptr; // owns the view
    WebKitWebView* view = nullptr;
    GObjectPtr<WebKitUserContentManager> content;
    WebKitUserContentFilter* filter = nullptr;
    bool ok = false;
    bool loaded = false;
    bool scrollbars = true;
    float zoom = 1.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;
    int layoutWidth = 0; // GetLayoutWidth

    bool CompileFilter();
    bool EvaluateSize(int layoutWidth, int& width, int& height, bool& aligned, bool& overflows);

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self)
    {
        if (event == WEBKIT_LOAD_FINISHED && !webkit_web_view_is_loading(view))
            static_cast<Impl*>(self)->loaded = true;
    }

    // Our own loads use the base address about:blank; anything else (a refresh, a link, a
    // new window) would take the page somewhere we never asked for.
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer)
    {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && std::strcmp(uri, "about:blank") == 0)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
};

bool KXWebRenderer::Impl::CompileFilter()
{
    gchar* dir = g_dir_make_tmp("kxhtmlrenderer-XXXXXX", nullptr);
    if (!dir)
        return false;
    const std::filesystem::path storePath(dir);
    g_free(dir);

    using State = AsyncState<WebKitUserContentFilter*>;
    auto state = std::make_shared<State>();
    GObjectPtr<WebKitUserContentFilterStore> store(webkit_user_content_filter_store_new(storePath.c_str()));
    GBytes* rules = g_bytes_new_static(kBlockRules.data(), kBlockRules.size());
    webkit_user_content_filter_store_save(
        store.get(), "kxhtmlrenderer", rules, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer p) {
            auto s = State::Take(p);
            s->value = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result,
                                                                    nullptr);
            s->done = true;
        },
        State::Hold(state));
    g_bytes_unref(rules);
    PumpUntil([&] { return state->done; }, 10s);
    filter = state->value;
    state->value = nullptr;
    // The compiled rules live in memory once the filter exists.
    std::error_code ec;
    std::filesystem::remove_all(storePath, ec);
    return filter != nullptr;
}

KXWebRenderer::KXWebRenderer(int width, int height) : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    if (!gdk_display_get_default())
        return;

    d.content.reset(webkit_user_content_manager_new());
    if (!d.CompileFilter())
        return;
    webkit_user_content_manager_add_filter(d.content.get(), d.filter);
    AddStyleSheet(d.content.get(), kNoPageMargin);

    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    // Scripts stay on only for the engine's own measuring in an isolated world.
    webkit_settings_set_enable_javascript(settings.get(), TRUE);
    webkit_settings_set_enable_javascript_markup(settings.get(), FALSE);
    webkit_settings_set_enable_page_cache(settings.get(), FALSE);
    webkit_settings_set_enable_html5_local_storage(settings.get(), FALSE);
    webkit_settings_set_enable_html5_database(settings.get(), FALSE);
    webkit_settings_set_enable_webgl(settings.get(), FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    d.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "is-ephemeral", TRUE, "user-content-manager",
                                          d.content.get(), "settings", settings.get(), nullptr));
    if (!d.view)
        return;
    const GdkRGBA transparent{0, 0, 0, 0};
    webkit_web_view_set_background_color(d.view, &transparent);
    g_signal_connect(d.view, "load-changed", G_CALLBACK(Impl::OnLoadChanged), &d);
    g_signal_connect(d.view, "decide-policy", G_CALLBACK(Impl::OnDecidePolicy), &d);

    d.window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(d.window), GTK_WIDGET(d.view));
    gtk_widget_show_all(d.window);
    d.ok = ResizeBrowser(width, height);
}

KXWebRenderer::~KXWebRenderer()
{
    Impl& d = *m_impl;
    if (d.view)
        g_signal_handlers_disconnect_by_data(d.view, &d);
    if (d.window)
        gtk_widget_destroy(d.window);
    else if (d.view)
        g_object_unref(g_object_ref_sink(d.view));
    if (d.filter)
        webkit_user_content_filter_unref(d.filter);
}

bool KXWebRenderer::IsOk() const
{
    return m_impl->ok;
}

void KXWebRenderer::SetScrollbars(bool show)
{
    Impl& d = *m_impl;
    if (!d.content || show == d.scrollbars)
        return;
    d.scrollbars = show;
    if (show) {
        webkit_user_content_manager_remove_all_style_sheets(d.content.get());
        AddStyleSheet(d.content.get(), kNoPageMargin);
        return;
    }
    AddStyleSheet(d.content.get(), kNoScrollbars);
}

void KXWebRenderer::SetZoom(float zoom)
{
    Impl& d = *m_impl;
    d.zoom = zoom;
    if (d.view)
        webkit_web_view_set_zoom_level(d.view, zoom);
}

void KXWebRenderer::OpenHTML(const std::string& baseUri, const std::string& html)
{
    Impl& d = *m_impl;
    d.loaded = false;
    d.layoutWidth = 0;
    if (d.view)
        webkit_web_view_load_html(d.view, html.c_str(), baseUri.c_str());
}

int KXWebRenderer::QueryLoadState() const
{
    return m_impl->loaded ? 1 : 0;
}

bool KXWebRenderer::WaitForLoad(std::chrono::milliseconds timeout)
{
    return PumpUntil([this] { return m_impl->loaded; }, timeout);
}

bool KXWebRenderer::ResizeBrowser(int width, int height)
{
    Impl& d = *m_impl;
    if (!d.view)
        return false;
    // Sizes come from another process: keep them within what GTK can allocate.
    const auto side = [&](int css) {
        return static_cast<int>(std::clamp(std::round(css * static_cast<double>(d.zoom)), 1.0, double(kMaxSide)));
    };
    const int w = side(width);
    const int h = side(height);
    d.pixelWidth = w;
    d.pixelHeight = h;
    gtk_widget_set_size_request(GTK_WIDGET(d.view), w, h);
    gtk_window_resize(GTK_WINDOW(d.window), w, h);
    // Negotiate the new size now instead of on the next frame of the window's clock.
    gtk_container_check_resize(GTK_CONTAINER(d.window));
    GtkWidget* view = GTK_WIDGET(d.view);
    return PumpUntil(
        [&] { return gtk_widget_get_allocated_width(view) == w && gtk_widget_get_allocated_height(view) == h; },
        kResizeTimeout);
}

// Lays the page out at layoutWidth and asks, from a world the page cannot reach, how wide
// the content wants to be (the root shrink-wrapped within that width), how high it is,
// whether any of its text is aligned other than to the start of its lines, and whether the
// content overflows that width (a picture wider than it).
bool KXWebRenderer::Impl::EvaluateSize(int layoutWidth, int& width, int& height, bool& aligned, bool& overflows)
{
    static constexpr const char* kScript = R"((() => {
  const r = document.documentElement;
  if (!r) return '';
  let aligned = 0;
  for (const e of r.querySelectorAll('body, body *')) {
    const a = getComputedStyle(e).textAlign;
    if (a === 'center' || a === 'right' || a === 'end' || a === 'justify' || a === '-webkit-center' || a === '-webkit-right') {
      aligned = 1;
      break;
    }
  }
  const saved = r.getAttribute('style');
  r.style.setProperty('width', 'fit-content', 'important');
  const b = r.getBoundingClientRect();
  const out = [window.innerWidth, Math.ceil(b.width), Math.ceil(Math.max(b.height, r.scrollHeight)), aligned,
               b.width > window.innerWidth + 1 ? 1 : 0].join(',');
  if (saved === null) r.removeAttribute('style'); else r.setAttribute('style', saved);
  return out;
})())";
    using State = AsyncState<std::string>;
    // The new viewport reaches the page asynchronously: ask again until the page sees it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto state = std::make_shared<State>();
        webkit_web_view_evaluate_javascript(
            view, kScript, -1, "kxmeasure", nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer p) {
                auto s = State::Take(p);
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result,
                                                                                   nullptr)) {
                    if (jsc_value_is_string(value)) {
                        gchar* text = jsc_value_to_string(value);
                        s->value = text;
                        g_free(text);
                    }
                    g_object_unref(value);
                }
                s->done = true;
            },
            State::Hold(state));
        if (!PumpUntil([&] { return state->done; }, kScriptTimeout))
            return false;
        int inner = 0, w = 0, h = 0, a = 0, o = 0;
        if (std::sscanf(state->value.c_str(), "%d,%d,%d,%d,%d", &inner, &w, &h, &a, &o) != 5)
            return false;
        if (std::abs(inner - layoutWidth) <= 1) {
            width = std::max(1, w);
            height = std::max(1, h);
            aligned = a != 0;
            overflows = o != 0;
            return true;
        }
        PumpUntil([] { return false; }, 10ms);
    }
    return false;
}

bool KXWebRenderer::GetPreferredContentSize(int& width, int& height, int widthLimit, bool* aligned)
{
    Impl& d = *m_impl;
    if (!d.ok)
        return false;
    const int layoutWidth = std::min(widthLimit > 0 ? widthLimit : (width > 0 ? width : kDefaultLayoutWidth),
                                     static_cast<int>(kMaxSide / d.zoom));
    // A viewport one pixel high lets the document's height be the content's own.
    if (!ResizeBrowser(layoutWidth, 1))
        return false;
    const int pixelWidth = d.pixelWidth;
    int w = 0, h = 0;
    bool a = false, overflows = false;
    if (!d.EvaluateSize(static_cast<int>(std::lround(pixelWidth / d.zoom)), w, h, a, overflows))
        return false;
    width = w;
    height = h;
    if (aligned)
        *aligned = a;
    d.layoutWidth = overflows ? 0 : layoutWidth;
    return true;
}

int KXWebRenderer::GetLayoutWidth() const
{
    return m_impl->layoutWidth;
}

int KXWebRenderer::RenderToBuffer(std::vector<std::uint8_t>& buffer, int& engineValue, int& width, int& height)
{
    Impl& d = *m_impl;
    if (!d.ok)
        return 0;
    using State = AsyncState<cairo_surface_t*>;
    cairo_surface_t* surface = nullptr;
    // The view's new size reaches the page asynchronously; a picture of the old size is
    // taken again once the page has caught up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto state = std::make_shared<State>();
        webkit_web_view_get_snapshot(
            d.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer p) {
                auto s = State::Take(p);
                s->value = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                s->done = true;
                // Nobody waits any more: the picture is dropped here.
                if (s.use_count() == 1 && s->value) {
                    cairo_surface_destroy(s->value);
                    s->value = nullptr;
                }
            },
            State::Hold(state));
        if (!PumpUntil([&] { return state->done; }, kSnapshotTimeout))
            return 0;
        surface = state->value;
        state->value = nullptr;
        if (!surface)
            return 0;
        if (cairo_image_surface_get_width(surface) == d.pixelWidth
            && cairo_image_surface_get_height(surface) == d.pixelHeight)
            break;
        if (attempt == 19)
            break;
        cairo_surface_destroy(surface);
        surface = nullptr;
        PumpUntil([] { return false; }, 10ms);
    }
    if (!surface)
        return 0;

    int bytes = 0;
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_flush(surface);
        const auto cut = [&](int css, int side) {
            return css > 0 ? std::clamp(static_cast<int>(std::lround(css * static_cast<double>(d.zoom))), 1, side) : side;
        };
        const int w = cut(width, cairo_image_surface_get_width(surface));
        const int h = cut(height, cairo_image_surface_get_height(surface));
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const cairo_format_t format = cairo_image_surface_get_format(surface);
        if (data && w > 0 && h > 0 && (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
            const std::size_t row = static_cast<std::size_t>(w) * 4;
            buffer.resize(row * static_cast<std::size_t>(h));
            for (int y = 0; y < h; ++y)
                std::memcpy(buffer.data() + row * static_cast<std::size_t>(y), data + static_cast<std::size_t>(stride) * y,
                            row);
            if (format == CAIRO_FORMAT_RGB24) // no alpha channel: opaque
                for (std::size_t i = 3; i < buffer.size(); i += 4)
                    buffer[i] = 0xFF;
            width = w;
            height = h;
            engineValue = static_cast<int>(row);
            bytes = static_cast<int>(buffer.size());
        }
    }
    cairo_surface_destroy(surface);
    return bytes;
}
