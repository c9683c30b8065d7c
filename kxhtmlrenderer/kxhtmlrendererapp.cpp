#include "kxhtmlrenderer/kxhtmlrendererapp.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <unistd.h>

#include <X11/Xlib.h>
#include <glib.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "core/kxfontnames.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kLoadTimeout = 1000ms;
// An idle renderer looks at its list this often; it also serves the toolkit and notices a
// vanished client then.
constexpr auto kIdleWait = 1ms;
// Cairo's and GTK's limit for one side of a picture.
constexpr int kMaxPixelSide = 32767;

// GTK ends the program with exit() when its display goes away, past OnExit; the segment
// names must not outlive the program then either.
std::string g_segmentNames[2];

void RemoveSegmentNames()
{
    for (const std::string& name : g_segmentNames)
        if (!name.empty())
            kxRemoveSharedSegment(name);
}

// The toolkit's own handler ends the program with _exit(), which skips every clean-up.
int OnDisplayLost(Display*)
{
    RemoveSegmentNames();
    _exit(1);
}

// The token arrives through a descriptor the client hands down, never on the command line,
// which every user may read in /proc.
wxString ReadToken(int fd)
{
    char buffer[80];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::string token(buffer, got);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r'))
        token.pop_back();
    return wxString::FromUTF8(token);
}

// The lock that keeps one renderer per client goes with the user's runtime files (private to
// the session), or without those with the user's cache, never loose in HOME.
wxString RendererLockFolder()
{
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && wxFileName(runtime).IsAbsolute() && wxFileName::DirExists(runtime))
        return runtime;
    wxFileName cache = wxFileName::DirName(wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Cache));
    cache.AppendDir(kxPRODUCT_NAME);
    cache.Mkdir(0700, wxPATH_MKDIR_FULL);
    return cache.GetPath();
}

// The engine lays text out in a helper process of its own, which reads fontconfig's files and
// never sees the aliases a process loads for itself: the faces the styles name ("MS PGothic",
// "Arial") came out in a wider fallback face, and default texts no longer fitted their boxes.
// The helper inherits our environment, so it is handed a file of ours that takes in the usual
// configuration first. Other renderers of the user may write the same file at once: each
// writes a copy of its own and renames it into place.
void GiveTheEngineOurFontAliases()
{
    const std::string path = (RendererLockFolder() + "/" + kxPRODUCT_NAME + "-fonts.conf").utf8_string();
    const char* current = std::getenv("FONTCONFIG_FILE");
    if (current && path == current)
        return;
    const std::string written = path + "." + std::to_string(::getpid());
    {
        std::ofstream out(written, std::ios::trunc);
        out << kxFontAliasesConfig();
        if (!out.flush()) {
            std::remove(written.c_str());
            return;
        }
    }
    if (std::rename(written.c_str(), path.c_str()) == 0)
        setenv("FONTCONFIG_FILE", path.c_str(), 1);
    else
        std::remove(written.c_str());
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(KXHTMLRendererApp);

void KXHTMLRendererApp::ParseCommandLine(const std::vector<wxString>& args)
{
    for (const wxString& arg : args) {
        if (arg.Contains("-appid=")) {
            wxString rest;
            if (arg.StartsWith("-appid=", &rest))
                m_appId = rest;
            m_appId.Trim(false);
            continue;
        }
        wxString rest;
        long fd = -1;
        if (arg.StartsWith("-tokenfd=", &rest) && rest.ToLong(&fd) && fd > 2 && fd < 1024) {
            m_token = ReadToken(static_cast<int>(fd));
            continue;
        }
        if (arg.Contains("-locale=") && arg.StartsWith("-locale=", &rest) && !rest.empty()) {
            if (const wxLanguageInfo* info = wxLocale::FindLanguageInfo(rest))
                m_language = info->Language;
        }
    }
}

void KXHTMLRendererApp::InitLocale(int language)
{
    if (!wxLocale::IsAvailable(language))
        return;
    auto locale = std::make_unique<wxLocale>();
    if (!locale->Init(language, wxLOCALE_LOAD_DEFAULT))
        return;
    const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    wxLocale::AddCatalogLookupPathPrefix(exe.GetPath() + wxFILE_SEP_PATH + "locales");
    locale->AddCatalog("wx");
    locale->AddCatalog("messages");
    m_locale = std::move(locale);
}

bool KXHTMLRendererApp::OnInit()
{
    wxHandleFatalExceptions(true);
    // A program without windows: log lines go to the standard error, never into dialogs.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    SetVendorName("Brantor Systems, Inc.");
    SetAppName(wxString(kxPRODUCT_NAME) + " HTML Renderer");

    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    ParseCommandLine(args);

    // The identifier and the token become shared-memory names.
    const std::string appId = m_appId.ToStdString();
    const std::string token = m_token.ToStdString();
    if (!kxIsValidRenderAppId(appId) || !kxIsValidRenderToken(token)) {
        wxLogMessage("Invalid application identifier or token on the command line");
        return false;
    }

    m_checker = std::make_unique<wxSingleInstanceChecker>();
    m_checker->Create(GetAppName() + "-" + m_appId, RendererLockFolder());
    if (m_checker->IsAnotherRunning())
        return false;

    InitLocale(m_language);

    g_segmentNames[0] = kxRenderSegmentName(appId, "_request", token);
    g_segmentNames[1] = kxRenderSegmentName(appId, "_result", token);
    std::atexit(RemoveSegmentNames);
    XSetIOErrorHandler(OnDisplayLost);
    m_requests = KXRequestQueue::Create(g_segmentNames[0], kKXRequestSegmentSize);
    if (!m_requests) {
        wxLogMessage("Could not construct shared memory for HTML Rendering Request Queue");
        return false;
    }
    m_results = KXResultQueue::Create(g_segmentNames[1], kKXResultSegmentSize);
    if (!m_results) {
        wxLogMessage("Could not construct shared memory for HTML Rendering Result Queue");
        return false;
    }
    return StartRenderer();
}

bool KXHTMLRendererApp::StartRenderer()
{
    if (m_engineReady)
        return true;
    m_engineReady = true;
    GiveTheEngineOurFontAliases();
    m_renderer = std::make_unique<KXWebRenderer>(300, 200);
    if (m_renderer->IsOk()) {
        m_renderer->SetScrollbars(false);
        m_renderer->OpenHTML("about:blank", "<html><body></body></html>");
        // The first page brings the engine's helper processes up, so the first request
        // does not pay for them.
        if (m_renderer->WaitForLoad(10s)) {
            SetRendererState(1);
            return true;
        }
    }
    wxLogError("Error initializing HTML Rendering Engine");
    m_renderer.reset();
    m_engineReady = false;
    return false;
}

void KXHTMLRendererApp::SetRendererState(std::int32_t state)
{
    if (m_requests)
        m_requests->SetState(state);
}

void KXHTMLRendererApp::ProcessIdleEvents()
{
    ProcessPendingEvents();
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

int KXHTMLRendererApp::OnRun()
{
    for (;;) {
        KXRenderRequestMsg* msg = m_requests->PopFront();
        if (!msg) {
            ProcessIdleEvents();
            // The client that started us is gone: nobody can reach our segments any more.
            if (static_cast<int>(::getppid()) != m_parent)
                return 0;
            std::this_thread::sleep_for(kIdleWait);
            continue;
        }
        const KXRenderRequestMsg request = *msg;
        if (request.kind == kKXRenderKindQuit) {
            m_requests->DestroyMessage(msg);
            return 0;
        }
        if (request.kind == kKXRenderKindRender || request.kind == kKXRenderKindMeasure) {
            HandleRequest(request);
            PostResult(request.kind, request.sequence);
        }
        m_requests->DestroyMessage(msg);
    }
}

void KXHTMLRendererApp::HandleRequest(const KXRenderRequestMsg& request)
{
    m_byteCount = 0;
    const std::optional<std::u16string_view> text = m_requests->TextOf(request);
    if (!text) {
        m_status = kKXRenderStatusFailed;
        return;
    }
    const std::string html = kxUTF16ToUTF8(*text);
    if (request.kind == kKXRenderKindRender)
        RenderToPixels(html, request.width, request.height, request.scale, request.fit != 0, request.widthLimit);
    else
        MeasureContent(html, request.width, request.height, request.widthLimit);
}

void KXHTMLRendererApp::RenderToPixels(const std::string& text, int width, int height, float scale, bool fit,
                                       int widthLimit)
{
    if (!m_renderer || !m_renderer->IsOk()) {
        m_status = kKXRenderStatusFailed;
        return;
    }
    m_byteCount = 0;
    m_widthLimit = widthLimit;
    if (!fit && (width <= 0 || height <= 0)) {
        m_pixels.clear();
        m_width = m_height = 0;
        m_status = kKXRenderStatusDone;
        return;
    }
    m_status = kKXRenderStatusFailed;
    if (!std::isfinite(scale) || scale <= 0.0f || scale > 100.0f)
        return;
    m_renderer->SetScrollbars(false);
    m_renderer->SetZoom(scale);
    m_renderer->OpenHTML("about:blank", text);
    if (!m_renderer->WaitForLoad(kLoadTimeout))
        return;
    int w = width;
    int h = height;
    bool aligned = false;
    if (fit)
        m_renderer->GetPreferredContentSize(w, h, widthLimit, &aligned);
    // Centred or right-aligned lines keep the width of the box they were laid out in: shrunk to
    // the widest line, they would be drawn where the caller puts the picture, at the left. Only
    // where the lines were laid out no wider than the box asked for.
    const int layoutWidth = widthLimit > 0 ? widthLimit : width;
    if (fit && aligned && width > 0 && layoutWidth <= width)
        w = std::max(w, layoutWidth);
    // Refuse what the result segment could never carry before the engine allocates it.
    const double pw = std::round(w * static_cast<double>(scale));
    const double ph = std::round(h * static_cast<double>(scale));
    if (w <= 0 || h <= 0 || pw > kMaxPixelSide || ph > kMaxPixelSide
        || std::max(pw, 1.0) * std::max(ph, 1.0) * 4 > static_cast<double>(kKXResultSegmentSize))
        return;
    // Lines from the start keep the width they were measured in, the picture cut from the view:
    // resized to the picture, the page laid them out again, and at a zoom the new width, rounded
    // to whole pixels, broke the lines once more and pushed the last one out of the picture.
    // Aligned lines are laid out in the picture's own width, as above.
    const int laidOut = fit && !aligned ? m_renderer->GetLayoutWidth() : 0;
    if (!m_renderer->ResizeBrowser(laidOut > 0 ? laidOut : w, h))
        return;
    int engineValue = 0;
    const int n = m_renderer->RenderToBuffer(m_pixels, engineValue, w, h);
    if (n <= 0 || m_pixels.empty())
        return;
    m_width = w;
    m_height = h;
    m_engineValue = engineValue;
    m_byteCount = n;
    m_status = kKXRenderStatusDone;
}

void KXHTMLRendererApp::MeasureContent(const std::string& text, int width, int height, int widthLimit)
{
    if (!m_renderer || !m_renderer->IsOk()) {
        m_status = kKXRenderStatusFailed;
        return;
    }
    m_status = kKXRenderStatusFailed;
    m_renderer->SetScrollbars(false);
    m_renderer->SetZoom(1.0f);
    m_renderer->OpenHTML("about:blank", text);
    if (!m_renderer->WaitForLoad(kLoadTimeout))
        return;
    m_width = width;
    m_height = height;
    m_widthLimit = widthLimit;
    m_byteCount = 0;
    m_status = m_renderer->GetPreferredContentSize(m_width, m_height, widthLimit) ? kKXRenderStatusDone
                                                                                 : kKXRenderStatusFailed;
}

void KXHTMLRendererApp::PostResult(std::int32_t kind, std::uint32_t sequence)
{
    if (!m_results)
        return;
    KXRenderResultMsg* result = m_results->NewMessage();
    if (!result)
        return;
    result->kind = kind;
    result->status = m_status;
    result->byteCount = m_byteCount;
    result->width = m_width;
    result->height = m_height;
    result->extra = m_engineValue;
    result->sequence = sequence;
    if (m_status == kKXRenderStatusDone && m_byteCount > 0
        && m_pixels.size() >= static_cast<std::size_t>(m_byteCount)) {
        if (void* pixels = m_results->Allocate(static_cast<std::size_t>(m_byteCount))) {
            std::memcpy(pixels, m_pixels.data(), static_cast<std::size_t>(m_byteCount));
            result->pixels = static_cast<std::uint8_t*>(pixels);
        }
    }
    if (!m_results->Push(result))
        m_results->DestroyMessage(result);
}

int KXHTMLRendererApp::OnExit()
{
    m_renderer.reset();
    m_requests.reset();
    m_results.reset();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_checker.reset();
    return wxApp::OnExit();
}
