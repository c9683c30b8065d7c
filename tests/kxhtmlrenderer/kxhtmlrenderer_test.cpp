// The renderer program driven through the raw protocol, as the main program's client would.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/kxrenderprotocol.h"
#include "tests/support/testsupport.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

kxtest::TempHome g_home;

const std::string kAppId = "PelloraTest9.9.9";

fs::path ShmPath(const std::string& name)
{
    return kxSharedSegmentPath(name);
}

// The token the way the client hands it down: through a pipe the program inherits.
class TokenPipe
{
public:
    explicit TokenPipe(const std::string& token)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string line = token + "\n";
        (void)!::write(fds[1], line.data(), line.size());
        ::close(fds[1]);
        m_fd = fds[0];
    }
    ~TokenPipe()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TokenPipe(const TokenPipe&) = delete;
    TokenPipe& operator=(const TokenPipe&) = delete;

    std::string Arg() const { return "-tokenfd=" + std::to_string(m_fd); }

private:
    int m_fd = -1;
};

struct Answer
{
    std::int32_t kind = 0, status = 0, width = 0, height = 0, byteCount = 0;
    std::uint32_t sequence = 0;
    bool hasPixels = false;
    std::vector<std::uint8_t> pixels;
};

// One renderer program with its own token, and our side of its two queues.
class Renderer
{
public:
    explicit Renderer(std::string token = kxNewRenderToken(), std::string appId = kAppId)
        : m_appId(std::move(appId)), m_token(std::move(token)), m_pipe(m_token),
          m_child({(kxtest::ProgramDir() / "kxhtmlrenderer").string(), "-appid=" + m_appId, m_pipe.Arg()})
    {
    }

    // Ends the program as the client does; names a killed program could not remove go too.
    ~Renderer()
    {
        if (m_requests && m_child.Started()) {
            if (KXRenderRequestMsg* quit = m_requests->NewMessage()) {
                quit->kind = kKXRenderKindQuit;
                if (!m_requests->Push(quit))
                    m_requests->DestroyMessage(quit);
            }
            m_child.Wait(10s);
        }
        m_requests.reset();
        m_results.reset();
        kxRemoveSharedSegment(Name("_request"));
        kxRemoveSharedSegment(Name("_result"));
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    std::string Name(const char* suffix) const { return kxRenderSegmentName(m_appId, suffix, m_token); }
    kxtest::ChildProcess& Child() { return m_child; }

    bool Connect()
    {
        return kxtest::WaitUntil(
            [&] {
                if (!m_requests)
                    m_requests = KXRequestQueue::Open(Name("_request"));
                if (m_requests && !m_results)
                    m_results = KXResultQueue::Open(Name("_result"));
                return m_results && m_requests->State() == 1;
            },
            60s);
    }

    void Send(std::int32_t kind, const std::u16string* text, int width = 0, int height = 0, bool fit = true,
              int limit = 0, float scale = 1.0f, std::uint32_t sequence = 0)
    {
        KXRenderRequestMsg* msg = m_requests->NewMessage();
        ASSERT_NE(msg, nullptr);
        msg->kind = kind;
        msg->sequence = sequence;
        if (text)
            msg->text = m_requests->NewText(*text);
        msg->width = width;
        msg->height = height;
        msg->fit = fit ? 1 : 0;
        msg->widthLimit = limit;
        msg->scale = scale;
        ASSERT_TRUE(m_requests->Push(msg));
    }

    // An answer normally comes in milliseconds; the web engine of a loaded machine can take
    // many seconds, and only the waits for silence need to be short.
    std::optional<Answer> Receive(std::chrono::milliseconds timeout = 30000ms)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (KXRenderResultMsg* r = m_results->PopFront()) {
                Answer a{r->kind, r->status, r->width, r->height, r->byteCount, r->sequence, false, {}};
                const std::optional<const std::uint8_t*> px = m_results->PixelsOf(*r);
                EXPECT_TRUE(px.has_value());
                if (px && *px) {
                    a.hasPixels = true;
                    a.pixels.assign(*px, *px + r->byteCount);
                }
                m_results->DestroyMessage(r);
                return a;
            }
            std::this_thread::sleep_for(1ms);
        }
        return std::nullopt;
    }

    KXRequestQueue& Requests() { return *m_requests; }
    KXResultQueue& Results() { return *m_results; }

private:
    std::string m_appId;
    std::string m_token;
    TokenPipe m_pipe;
    kxtest::ChildProcess m_child;
    std::unique_ptr<KXRequestQueue> m_requests;
    std::unique_ptr<KXResultQueue> m_results;
};

const std::u16string kRedDiv = u"<html><body style=\"margin:0\">"
                               u"<div style=\"width:100px;height:50px;background:red\"></div></body></html>";

} // namespace

TEST(KXHTMLRendererProgram, RendersAndEchoesTheSequence)
{
    Renderer r;
    ASSERT_TRUE(r.Connect());
    r.Send(kKXRenderKindRender, &kRedDiv, 0, 0, true, 0, 1.0f, 41);
    r.Send(kKXRenderKindMeasure, &kRedDiv, 0, 0, false, 500, 1.0f, 42);
    const std::optional<Answer> render = r.Receive();
    ASSERT_TRUE(render);
    EXPECT_EQ(render->kind, kKXRenderKindRender);
    EXPECT_EQ(render->sequence, 41u);
    EXPECT_EQ(render->status, kKXRenderStatusDone);
    EXPECT_EQ(render->width, 100);
    EXPECT_EQ(render->height, 50);
    EXPECT_EQ(render->byteCount, 20000);
    ASSERT_TRUE(render->hasPixels);
    const std::uint8_t* p = render->pixels.data() + (10 * 100 + 10) * 4;
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0x00, 0x00, 0xFF, 0xFF}));

    // A peer built to the same contract looks for the list and the info by name and
    // finds nothing else it would have to make or find.
    EXPECT_EQ(r.Requests().NamedObjectCount(), 2u);
    EXPECT_EQ(r.Results().NamedObjectCount(), 2u);

    const std::optional<Answer> measure = r.Receive();
    ASSERT_TRUE(measure);
    EXPECT_EQ(measure->kind, kKXRenderKindMeasure);
    EXPECT_EQ(measure->sequence, 42u);
    EXPECT_EQ(measure->status, kKXRenderStatusDone);
    EXPECT_EQ(measure->width, 100);
    EXPECT_EQ(measure->height, 50);
    EXPECT_EQ(measure->byteCount, 0);
    EXPECT_FALSE(measure->hasPixels);
}

TEST(KXHTMLRendererProgram, AnswersEdgeRequests)
{
    Renderer r;
    ASSERT_TRUE(r.Connect());
    struct Case
    {
        const char* what;
        std::int32_t kind;
        bool nullText;
        int width, height;
        bool fit;
        int limit;
        float scale;
        std::int32_t status;
        bool pixels;
    } cases[] = {
        {"fit 0, width 0", kKXRenderKindRender, false, 0, 50, false, 0, 1.0f, kKXRenderStatusDone, false},
        {"fit 0, height 0", kKXRenderKindRender, false, 100, 0, false, 0, 1.0f, kKXRenderStatusDone, false},
        {"null text, render", kKXRenderKindRender, true, 30, 20, false, 0, 1.0f, kKXRenderStatusDone, true},
        {"null text, measure", kKXRenderKindMeasure, true, 0, 0, false, 0, 1.0f, kKXRenderStatusDone, false},
        {"scale 0", kKXRenderKindRender, false, 30, 20, false, 0, 0.0f, kKXRenderStatusFailed, false},
        {"picture larger than the result segment", kKXRenderKindRender, false, 30000, 30000, false, 0, 1.0f,
         kKXRenderStatusFailed, false},
        {"measure wider than any window", kKXRenderKindMeasure, false, 2000000000, 0, false, 2000000000, 1.0f,
         kKXRenderStatusDone, false},
        {"fit wider than any window", kKXRenderKindRender, false, 0, 0, true, 2000000000, 1.0f,
         kKXRenderStatusDone, true},
    };
    std::uint32_t sequence = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.Send(c.kind, c.nullText ? nullptr : &kRedDiv, c.width, c.height, c.fit, c.limit, c.scale, ++sequence);
        const std::optional<Answer> a = r.Receive();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->sequence, sequence);
        EXPECT_EQ(a->status, c.status);
        EXPECT_EQ(a->hasPixels, c.pixels);
        if (!c.pixels && c.status == kKXRenderStatusDone && c.kind == kKXRenderKindRender) {
            EXPECT_EQ(a->width, 0);
            EXPECT_EQ(a->height, 0);
            EXPECT_EQ(a->byteCount, 0);
        }
    }

    // A kind the program does not know is consumed without an answer.
    r.Send(7, &kRedDiv);
    EXPECT_FALSE(r.Receive(500ms));
    r.Send(kKXRenderKindMeasure, &kRedDiv, 0, 0, false, 0, 1.0f, 7777);
    const std::optional<Answer> after = r.Receive();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->sequence, 7777u);
}

TEST(KXHTMLRendererProgram, QuitEndsWithCodeZeroAndNoAnswer)
{
    Renderer r;
    ASSERT_TRUE(r.Connect());
    r.Send(kKXRenderKindQuit, nullptr);
    EXPECT_EQ(r.Child().Wait(10s), std::optional<int>(0));
    EXPECT_EQ(r.Results().Empty(), std::optional<bool>(true));
    EXPECT_EQ(r.Requests().State(), 0);
    // A request sent after the end is never answered, and sending it is safe.
    r.Send(kKXRenderKindMeasure, &kRedDiv);
    EXPECT_FALSE(r.Receive(300ms));
    // The program removed the names it made.
    EXPECT_FALSE(fs::exists(ShmPath(r.Name("_request"))));
    EXPECT_FALSE(fs::exists(ShmPath(r.Name("_result"))));
}

TEST(KXHTMLRendererProgram, SegmentsAreOwnerOnlyAndReplaceStaleOnes)
{
    const std::string token = kxNewRenderToken();
    const std::string stale = kxRenderSegmentName(kAppId, "_request", token);
    {
        // What a crashed program could have left: a name without a usable segment.
        FILE* f = std::fopen(ShmPath(stale).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("left over", f);
        std::fclose(f);
    }
    Renderer r(token);
    ASSERT_TRUE(r.Connect());
    for (const char* suffix : {"_request", "_result"}) {
        struct stat st{};
        ASSERT_EQ(::stat(ShmPath(r.Name(suffix)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
        EXPECT_EQ(st.st_uid, ::getuid());
    }
    r.Send(kKXRenderKindMeasure, &kRedDiv, 0, 0, false, 0, 1.0f, 5);
    ASSERT_TRUE(r.Receive());
}

TEST(KXHTMLRendererProgram, SecondInstanceEndsWithoutTouchingTheSegments)
{
    const std::string token = kxNewRenderToken();
    Renderer first(token);
    ASSERT_TRUE(first.Connect());
    // Same application id, and even the same token: it must not remake the segments.
    first.Send(kKXRenderKindMeasure, &kRedDiv, 0, 0, false, 0, 1.0f, 1);
    Renderer second(token);
    const std::optional<int> code = second.Child().Wait(20s);
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
    // What tells the two apart lives with the user's runtime or cache files, not loose in HOME.
    for (const fs::directory_entry& entry : fs::directory_iterator(g_home.Path()))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    // The first program's queued answer is still there, and it still serves.
    const std::optional<Answer> queued = first.Receive();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->sequence, 1u);
    first.Send(kKXRenderKindMeasure, &kRedDiv, 0, 0, false, 0, 1.0f, 2);
    const std::optional<Answer> next = first.Receive();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->sequence, 2u);

    // Another application id is another instance.
    Renderer other(kxNewRenderToken(), "PelloraOther1.0");
    EXPECT_TRUE(other.Connect());
}

TEST(KXHTMLRendererProgram, TakesItsIdentifierFromTheCommandLine)
{
    const std::string token = kxNewRenderToken();
    const std::string appId = "PelloraArgs" + token.substr(0, 6);
    // Only an argument that starts with "-appid=" names the identifier, leading blanks go;
    // "-locale=" with nothing or an unknown language is harmless.
    const TokenPipe pipe(token);
    kxtest::ChildProcess child({(kxtest::ProgramDir() / "kxhtmlrenderer").string(), "x-appid=PelloraWrong",
                                "-appid=  " + appId, "-locale=", "-locale=Klingon", "-locale=fr", pipe.Arg()});
    const std::string request = kxRenderSegmentName(appId, "_request", token);
    const std::string result = kxRenderSegmentName(appId, "_result", token);
    // The program makes the request segment, then the result segment: wait for both, and
    // for the request list to be open to us, before looking further.
    std::unique_ptr<KXRequestQueue> requests;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            if (!fs::exists(ShmPath(result)))
                return false;
            requests = KXRequestQueue::Open(request);
            return requests != nullptr;
        },
        30s));
    EXPECT_FALSE(fs::exists(ShmPath(kxRenderSegmentName("PelloraWrong", "_request", token))));
    KXRenderRequestMsg* quit = requests->NewMessage();
    ASSERT_NE(quit, nullptr);
    quit->kind = kKXRenderKindQuit;
    ASSERT_TRUE(requests->Push(quit));
    // The program takes requests once its engine is up, which can take a while under load.
    EXPECT_EQ(child.Wait(30s), std::optional<int>(0));
}

TEST(KXHTMLRendererProgram, RefusesNamesThatAreNotItsOwn)
{
    // Each case has one valid, unique part that would show up in any segment name made.
    const std::string token = kxNewRenderToken();
    const std::string appId = "PelloraRefused" + kxNewRenderToken().substr(0, 8);
    const struct
    {
        std::string appId, token, unique;
        bool onCommandLine = false;
    } cases[] = {
        {"Pellora/../../x", token, token},
        {"Pellora 4.1.0", token, token},
        {appId, "../../../tmp/x", appId},
        {appId, "", appId},
        {appId, token, appId, true}, // a token where every user can read it is not taken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appId + " " + c.token);
        const TokenPipe pipe(c.token);
        kxtest::ChildProcess child({(kxtest::ProgramDir() / "kxhtmlrenderer").string(), "-appid=" + c.appId,
                                    c.onCommandLine ? "-token=" + c.token : pipe.Arg()});
        const std::optional<int> code = child.Wait(20s);
        ASSERT_TRUE(code);
        EXPECT_NE(*code, 0);
        for (const std::string& folder : {std::string("/dev/shm"), kxSharedSegmentFolder()})
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().filename().string().find(c.unique), std::string::npos) << entry.path();
    }
}

TEST(KXHTMLRendererProgram, EndsWhenItsClientIsGone)
{
    // A stand-in client that starts the program and dies at once.
    int fds[2];
    int hold[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    const std::string token = kxNewRenderToken();
    const TokenPipe pipe(token);
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        std::string exe = (kxtest::ProgramDir() / "kxhtmlrenderer").string();
        std::string appid = "-appid=" + kAppId;
        std::string tok = pipe.Arg();
        char* argv[] = {exe.data(), appid.data(), tok.data(), nullptr};
        pid_t pid = -1;
        posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ);
        (void)!::write(fds[1], &pid, sizeof pid);
        // Dies once the program is up, like a main program that crashes later on.
        ::close(hold[1]);
        char c;
        (void)!::read(hold[0], &c, 1);
        _exit(0);
    }
    pid_t renderer = -1;
    ASSERT_EQ(::read(fds[0], &renderer, sizeof renderer), static_cast<ssize_t>(sizeof renderer));
    ::close(fds[0]);
    ::close(fds[1]);
    ::close(hold[0]);
    const std::string request = kxRenderSegmentName(kAppId, "_request", token);
    EXPECT_TRUE(kxtest::WaitUntil([&] { return fs::exists(ShmPath(request)); }, 30s));
    ::close(hold[1]);
    int status = 0;
    ::waitpid(client, &status, 0);
    ASSERT_GT(renderer, 0);

    const auto running = [&] {
        std::ifstream stat("/proc/" + std::to_string(renderer) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return false;
        const auto close = line.rfind(')');
        return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
    };
    const bool ended = kxtest::WaitUntil([&] { return !running(); }, 30s);
    if (!ended)
        ::kill(renderer, SIGKILL);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(fs::exists(ShmPath(request)));
}

TEST(KXHTMLRendererProgram, OtherUsersNeitherLearnTheTokenNorReachTheSegments)
{
    Renderer r;
    ASSERT_TRUE(r.Connect());
    const std::string token = r.Name("").substr(r.Name("").rfind('_') + 1);
    {
        std::ifstream cmdline("/proc/" + std::to_string(r.Child().Pid()) + "/cmdline");
        const std::string args{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(args.empty());
        EXPECT_EQ(args.find(token), std::string::npos) << "the token is readable in /proc";
    }

    std::string why;
    const std::optional<kxtest::OtherUser> other = kxtest::GetOtherUser(&why);
    if (!other)
        GTEST_SKIP() << why;
    // Even with the names in hand, another user can neither open the segments nor make them
    // first for the next start, and what it makes under the names of old is never used.
    const std::string request = ShmPath(r.Name("_request")).string();
    const std::string result = ShmPath(r.Name("_result")).string();
    const std::string legacy = "/dev/shm/" + r.Name("_request");
    EXPECT_TRUE(kxtest::RunAsUser(*other, [&] {
        const int planted = ::open(legacy.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (planted >= 0)
            ::close(planted);
        return planted >= 0 && ::open(request.c_str(), O_RDONLY) < 0 && ::open(result.c_str(), O_RDONLY) < 0
               && ::open((request + "x").c_str(), O_RDWR | O_CREAT | O_EXCL, 0666) < 0;
    }));
    r.Send(kKXRenderKindMeasure, &kRedDiv, 0, 0, false, 0, 1.0f, 9);
    const std::optional<Answer> answer = r.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sequence, 9u);
    struct stat st {};
    ASSERT_EQ(::stat(legacy.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0) << "the old name was written to";
    ::unlink(legacy.c_str());
}
