#include "graphics/render/kxhtmlrenderer.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/log.h>
#include <wx/thread.h>

#include "common/kxproduct.h"
#include "common/kxuniquefd.h"
#include "core/kxtextutils.h"

extern char** environ;

using namespace std::chrono_literals;

namespace {

constexpr auto kOpenRetryWait = 20ms;
// How long an answer may take: 1501 looks at the list, 1 ms apart.
constexpr int kAnswerLooks = 1501;
constexpr auto kAnswerPoll = 1ms;
// How long a fresh program that is still running may take to make its segments and start
// its engine before it serves (its first answer would otherwise run out of looks).
// On a busy or slow machine loading the toolkit alone takes seconds and the engine longer;
// giving up on a program that is still starting soon gives up on the renderer for good.
constexpr auto kStartTimeout = 60s;

std::filesystem::path ProgramFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::filesystem::path(std::string(buf, static_cast<std::size_t>(n))).parent_path();
}

} // namespace

KXHTMLRenderer::KXHTMLRenderer() : m_appId(std::string(kxPRODUCT_NAME) + kxPRODUCT_VERSION) {}

KXHTMLRenderer::~KXHTMLRenderer()
{
    // The starting thread never takes the lock, which the caller may hold.
    m_cancelStart = true;
    if (m_starter.joinable())
        m_starter.join();
    wxCriticalSectionLocker lock(m_critsect);
    Shutdown();
    ReapRenderer(false);
}

void KXHTMLRenderer::StartInBackground(std::function<void()> whenDone)
{
    wxCriticalSectionLocker lock(m_critsect);
    if (m_started)
        return;
    m_started = true;
    m_starting = true;
    m_starter = std::thread([this, whenDone = std::move(whenDone)] {
        ++m_restartCount;
        ReapRenderer(true);
        if (ExecuteRendererProcesss() && Connect()) {
            m_restartCount = 0;
        } else {
            Shutdown();
            // Not serving after the start's wait (or told to stop): it would hold the single
            // instance the next start needs.
            ReapRenderer(true);
        }
        {
            const std::lock_guard<std::mutex> done(m_startMutex);
            m_starting.store(false, std::memory_order_release);
        }
        m_startDone.notify_all();
        if (whenDone && !m_cancelStart)
            whenDone();
    });
}

bool KXHTMLRenderer::AwaitStart()
{
    if (!m_starting.load(std::memory_order_acquire))
        return true;
    if (wxIsMainThread())
        return false;
    m_critsect.Leave();
    {
        std::unique_lock<std::mutex> wait(m_startMutex);
        m_startDone.wait(wait, [this] { return !m_starting.load(std::memory_order_acquire); });
    }
    m_critsect.Enter();
    return true;
}

bool KXHTMLRenderer::ExecuteRendererProcesss()
{
    const std::filesystem::path path = ProgramFolder() / "kxhtmlrenderer";
    if (::access(path.c_str(), X_OK) != 0) {
        wxLogError("HTML Rendering Engine not found.");
        return false;
    }
    // Every start gets segment names nobody else can know or have made before. The token goes
    // through a pipe: a command line is open to every user in /proc.
    m_token = kxNewRenderToken();
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        wxLogError("Could not start HTML Rendering Engine.");
        return false;
    }
    const KXUniqueFd readEnd(fds[0]);
    {
        const KXUniqueFd writeEnd(fds[1]);
        const std::string line = m_token + "\n";
        if (::write(writeEnd.Get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            wxLogError("Could not start HTML Rendering Engine.");
            return false;
        }
    }
    constexpr int kTokenFd = 3;
    std::vector<std::string> args = {path.string(), "-appid=" + m_appId, "-tokenfd=" + std::to_string(kTokenFd)};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, readEnd.Get(), kTokenFd);
    // Keep the program's files (databases, sockets) out of the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, kTokenFd + 1);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        wxLogError("Could not start HTML Rendering Engine.");
        return false;
    }
    m_pid = pid;
    return true;
}

bool KXHTMLRenderer::RendererRunning()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return true;
    if (r == m_pid || (r < 0 && errno == ECHILD))
        m_pid = -1;
    return false;
}

void KXHTMLRenderer::ReapRenderer(bool force)
{
    if (m_pid > 0 && RendererRunning() && force) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_pid <= 0 && !m_token.empty()) {
        kxRemoveSharedSegment(kxRenderSegmentName(m_appId, "_request", m_token));
        kxRemoveSharedSegment(kxRenderSegmentName(m_appId, "_result", m_token));
        m_token.clear();
    }
}

bool KXHTMLRenderer::Connect()
{
    if (m_requests || m_results)
        return true;
    // A program still starting may not have made its segments yet, or only the first of
    // them; one that ended (a second copy, an engine that did not start) never will.
    const auto end = std::chrono::steady_clock::now() + kStartTimeout;
    const auto keepWaiting = [&] {
        if (m_cancelStart || std::chrono::steady_clock::now() >= end || !RendererRunning())
            return false;
        std::this_thread::sleep_for(kOpenRetryWait);
        return true;
    };
    const std::string requestName = kxRenderSegmentName(m_appId, "_request", m_token);
    while (!(m_requests = KXRequestQueue::Open(requestName)))
        if (!keepWaiting())
            return false;
    const std::string resultName = kxRenderSegmentName(m_appId, "_result", m_token);
    while (!(m_results = KXResultQueue::Open(resultName)))
        if (!keepWaiting())
            return false;
    while (m_requests->State() != 1)
        if (!keepWaiting())
            return false;
    return true;
}

bool KXHTMLRenderer::Restart()
{
    m_started = true;
    if (m_restartCount >= 2)
        return false;
    ++m_restartCount;
    if (m_requests || m_results) {
        Shutdown();
        std::this_thread::sleep_for(2000ms);
    }
    // A program that did not take the quit request is hung; it would also keep the next
    // one from starting as the single instance.
    ReapRenderer(true);
    if (!ExecuteRendererProcesss())
        return false;
    std::this_thread::sleep_for(500ms);
    if (Connect()) {
        m_restartCount = 0;
        return true;
    }
    Shutdown();
    return false;
}

void KXHTMLRenderer::Shutdown()
{
    if (m_requests) {
        if (KXRenderRequestMsg* msg = m_requests->NewMessage()) {
            msg->kind = kKXRenderKindQuit;
            if (!m_requests->Push(msg))
                m_requests->DestroyMessage(msg);
        }
        std::this_thread::sleep_for(10ms);
        m_requests.reset();
    }
    m_results.reset();
}

void KXHTMLRenderer::DrainResults()
{
    while (KXRenderResultMsg* stale = m_results->PopFront())
        m_results->DestroyMessage(stale);
}

KXHTMLRenderer::Outcome KXHTMLRenderer::Exchange(std::int32_t kind, const wxString& page, int width, int height,
                                                 float scale, bool fit, int widthLimit, KXRenderResultMsg& answer)
{
    DrainResults();
    KXRenderRequestMsg* msg = m_requests->NewMessage();
    if (!msg)
        return Outcome::Refused;
    char16_t* text = m_requests->NewText(kxToUTF16(page.ToStdWstring()));
    if (!text) {
        m_requests->DestroyMessage(msg);
        return Outcome::Refused;
    }
    msg->kind = kind;
    msg->sequence = ++m_sequence;
    msg->text = text;
    msg->width = width;
    msg->height = height;
    msg->fit = fit ? 1 : 0;
    msg->scale = scale;
    msg->widthLimit = widthLimit;
    const std::uint32_t sequence = msg->sequence;
    if (!m_requests->Push(msg)) {
        m_requests->DestroyMessage(msg);
        return Outcome::NoAnswer;
    }

    std::this_thread::sleep_for(kAnswerPoll);
    for (int look = 0; look < kAnswerLooks; ++look) {
        while (KXRenderResultMsg* result = m_results->PopFront()) {
            // An answer to a request that timed out earlier is not ours.
            if (result->sequence != sequence) {
                m_results->DestroyMessage(result);
                continue;
            }
            answer = *result;
            std::optional<const std::uint8_t*> pixels = m_results->PixelsOf(*result);
            const bool wellFormed = result->kind == kind && result->width >= 0 && result->height >= 0
                                    && (result->status == kKXRenderStatusDone || result->status == kKXRenderStatusFailed);
            if (!pixels || !wellFormed) {
                answer.status = kKXRenderStatusFailed;
            } else if (*pixels) {
                m_pixels.assign(*pixels, *pixels + result->byteCount);
            } else {
                answer.byteCount = 0;
            }
            answer.pixels = nullptr;
            m_results->DestroyMessage(result);
            return Outcome::Answered;
        }
        std::this_thread::sleep_for(kAnswerPoll);
    }
    return Outcome::NoAnswer;
}

const std::uint8_t* KXHTMLRenderer::RenderHTML(const wxString& html, int* width, int* height, float scale,
                                               bool fitToContent, int widthLimit, bool fullPage)
{
    m_critsect.Enter();
    if (!AwaitStart())
        return nullptr;
    if (!m_requests || !m_results) {
        if (!Restart())
            return nullptr;
    }
    const wxString page = fullPage ? html : kxWrapHTMLPage(html);
    KXRenderResultMsg answer;
    switch (Exchange(kKXRenderKindRender, page, *width, *height, scale, fitToContent, widthLimit, answer)) {
    case Outcome::Refused:
        return nullptr;
    case Outcome::NoAnswer:
        Restart();
        return nullptr;
    case Outcome::Answered:
        break;
    }
    if (answer.status != kKXRenderStatusDone)
        return nullptr;
    m_lastWidth = answer.width;
    m_lastHeight = answer.height;
    m_lastExtra = answer.extra;
    *width = m_lastWidth;
    *height = m_lastHeight;
    return answer.byteCount > 0 ? m_pixels.data() : nullptr;
}

const std::uint8_t* KXHTMLRenderer::RenderHTML(const wxString& html, int* width, int* height, float scale)
{
    return RenderHTML(html, width, height, scale, false, *width, false);
}

void KXHTMLRenderer::Unlock()
{
    m_critsect.Leave();
}

bool KXHTMLRenderer::MeasureHTML(const wxString& html, int* width, int* height, int widthLimit, bool fullPage)
{
    wxCriticalSectionLocker lock(m_critsect);
    if (!AwaitStart())
        return false;
    if (!m_started)
        Restart();
    if (!m_requests || !m_results)
        return false;
    const wxString page = fullPage ? html : kxWrapHTMLPage(html);
    KXRenderResultMsg answer;
    if (Exchange(kKXRenderKindMeasure, page, *width, *height, 1.0f, false, widthLimit, answer) != Outcome::Answered)
        return false;
    if (answer.status == kKXRenderStatusDone) {
        m_lastWidth = answer.width;
        m_lastHeight = answer.height;
        m_lastExtra = answer.extra;
        *width = m_lastWidth;
        *height = m_lastHeight;
    }
    return true;
}
