// Typing into a note with automatic size, edited in place, beside typing into a bare web view
// whose page is editable: xdotool presses 500 keys one at a time, and each key's time from its
// arrival at the page's widget to the widget's next paint is taken (the editor widening and
// wrapping the note meanwhile). Each side runs in a process of its own, so that its peak
// resident size (with the processes it starts) is its own. Also counts what runs per key: the
// program's event handling (before the paint and in all), the web process's CPU time, the
// page's paints and resizes, the canvas's drawing, the page's notices (DOM listeners, size,
// caret state), the editor's scripts and the toolkit's events.
// Run from a Release build on a display (xvfb-run will do); the Debug+ASan test build gives
// no valid figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/webview.h>

#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "commands/kxdocobserver.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"

// After the project's headers: Xlib's macros break them.
#include <gdk/gdkx.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeys = 500;

// The wall time this thread spent handling the toolkit's events (the loop's turns that had any).
struct BusyClock
{
    double ms = 0;
    Clock::time_point turn;
    // Also within a turn, which counts once it had anything to handle.
    double Now() const { return ms + std::chrono::duration<double, std::milli>(Clock::now() - turn).count(); }
} g_busy;

void Pump()
{
    g_busy.turn = Clock::now();
    const bool dispatched = g_main_context_iteration(nullptr, FALSE);
    const bool pending = wxTheApp->HasPendingEvents();
    wxTheApp->ProcessPendingEvents();
    if (dispatched || pending)
        g_busy.ms = g_busy.Now();
    g_busy.turn = Clock::now();
}

template <class Done>
bool PumpUntil(Done done, int milliseconds)
{
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        Pump();
    }
    return true;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Runs xdotool with the arguments, the toolkit's events still handled meanwhile.
bool Xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    const bool ended = PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// This process and the processes it started (its web and renderer processes), from /proc.
struct ProcessTree
{
    // The tree's processes whose name starts with prefix (all of them for an empty one).
    static std::vector<pid_t> Members(const std::string& prefix = {})
    {
        std::map<pid_t, std::pair<pid_t, std::string>> all;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream in(entry.path() / "stat");
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const size_t open = text.find('('), close = text.rfind(')');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            std::istringstream rest(text.substr(close + 2));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            all[pid_t(std::stol(name))] = {parent, text.substr(open + 1, close - open - 1)};
        }
        std::vector<pid_t> members;
        for (const auto& [pid, info] : all) {
            pid_t up = pid;
            while (up > 1 && up != getpid()) {
                auto found = all.find(up);
                up = found == all.end() ? 0 : found->second.first;
            }
            if (up == getpid() && info.second.rfind(prefix, 0) == 0)
                members.push_back(pid);
        }
        return members;
    }
    // User and system milliseconds the web processes have used.
    static double WebCpuMs()
    {
        double ticks = 0;
        for (pid_t pid : Members("WebKitWebProces")) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::istringstream fields(text.substr(text.rfind(')') + 2));
            std::string skip;
            for (int i = 0; i < 11; ++i)
                fields >> skip;
            double user = 0, system = 0;
            fields >> user >> system;
            ticks += user + system;
        }
        return ticks * 1000 / double(sysconf(_SC_CLK_TCK));
    }
    // The peak resident sizes of the tree's processes added up, in MB.
    static long PeakMB()
    {
        long kib = 0;
        for (pid_t pid : Members()) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/status");
            std::string key;
            while (in >> key) {
                if (key == "VmHWM:") {
                    long value = 0;
                    in >> value;
                    kib += value;
                    break;
                }
                in.ignore(1 << 20, '\n');
            }
        }
        return kib / 1024;
    }
};

// What one side measured, written by its process for the one that runs both.
struct SideResult
{
    double median = 0, p95 = 0, resizedMedian = 0, resizedP95 = 0, typingMs = 0, webCpuMs = 0, uiBusyMs = 0, uiBeforePaintMs = 0, canvasDrawMs = 0;
    long lost = 0, peakMB = 0, resized = 0;
    long draws = 0, allocations = 0, canvasDraws = 0, domNotices = 0, sizeNotices = 0, stateNotices = 0;
    long scripts = 0, events = 0, domEvents = 0, updateUi = 0, sizeEvents = 0;
    std::string note;

    void Write(const std::string& file) const
    {
        std::ofstream out(file);
        out << median << ' ' << p95 << ' ' << resized << ' ' << resizedMedian << ' ' << resizedP95 << ' ' << typingMs << ' ' << webCpuMs << ' ' << uiBusyMs << ' ' << uiBeforePaintMs
            << ' ' << canvasDrawMs << ' ' << lost << ' ' << peakMB << ' '
            << draws << ' ' << allocations << ' ' << canvasDraws << ' ' << domNotices << ' ' << sizeNotices << ' '
            << stateNotices << ' ' << scripts << ' ' << events << ' ' << domEvents << ' ' << updateUi << ' '
            << sizeEvents << ' ' << (note.empty() ? "-" : note) << '\n';
    }
    bool Read(const std::string& file)
    {
        std::ifstream in(file);
        in >> median >> p95 >> resized >> resizedMedian >> resizedP95 >> typingMs >> webCpuMs >> uiBusyMs >> uiBeforePaintMs >> canvasDrawMs >> lost >> peakMB >>
            draws >> allocations >> canvasDraws >> domNotices >> sizeNotices >> stateNotices >> scripts >> events >>
            domEvents >> updateUi >> sizeEvents >> note;
        return bool(in);
    }
};

// The toolkit's events handled meanwhile, some kinds apart.
class EventCount : public wxEventFilter
{
public:
    EventCount() { wxEvtHandler::AddFilter(this); }
    ~EventCount() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        ++all;
        const wxEventType type = event.GetEventType();
        domEvents += type == wxEVT_WEB_DOMEVENT;
        updateUi += type == wxEVT_UPDATE_UI;
        sizeEvents += type == wxEVT_SIZE;
        return Event_Skip;
    }
    long all = 0, domEvents = 0, updateUi = 0, sizeEvents = 0;
};

// Each key's arrival at the page's widget and the widget's first paint after it, and what the
// page and the canvas did meanwhile.
struct KeyToPaint
{
    Clock::time_point pressed;
    double busyAtPress = 0, busyBeforePaint = 0;
    bool waiting = false;
    std::vector<double> latencies;
    long draws = 0, allocations = 0, canvasDraws = 0, dom = 0, size = 0, state = 0;
    // Keys whose paint came after the page was given a new size, apart.
    long allocationsAtPress = 0;
    std::vector<double> resizedLatencies;
    // The canvas's drawing, part of each frame that shows the page.
    Clock::time_point canvasDrawStart;
    double canvasDrawMs = 0;
};

gboolean OnKeyPress(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* watch = static_cast<KeyToPaint*>(data);
    if (!watch->waiting) {
        watch->pressed = Clock::now();
        watch->busyAtPress = g_busy.Now();
        watch->allocationsAtPress = watch->allocations;
        watch->waiting = true;
    }
    return FALSE;
}

void OnDrawn(GtkWidget*, cairo_t*, gpointer data)
{
    auto* watch = static_cast<KeyToPaint*>(data);
    ++watch->draws;
    if (!watch->waiting)
        return;
    watch->latencies.push_back(Ms(Clock::now() - watch->pressed));
    watch->busyBeforePaint += g_busy.Now() - watch->busyAtPress;
    if (watch->allocations != watch->allocationsAtPress)
        watch->resizedLatencies.push_back(watch->latencies.back());
    watch->waiting = false;
}

// Focuses the frame's window, puts the caret after the text of the page and types the keys
// one at a time, each waited for until the page paints.
bool TypeKeys(wxFrame* frame, wxWebView* view, GtkWidget* canvas, SideResult& result)
{
    const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(frame->GetHandle()));
    if (!Xdotool({"windowfocus", "--sync", std::to_string(xid)})) {
        std::fprintf(stderr, "xdotool could not focus the window\n");
        return false;
    }
    // The toolkit's own record of the focus first, then the page's.
    auto* page = GTK_WIDGET(view->GetNativeBackend());
    view->SetFocus();
    gtk_widget_grab_focus(page);
    Xdotool({"key", "ctrl+End"});
    kxbench::GuiBenchSession::Settle();

    KeyToPaint watch;
    std::vector<std::pair<gpointer, gulong>> handlers;
    handlers.emplace_back(page, g_signal_connect(page, "key-press-event", G_CALLBACK(OnKeyPress), &watch));
    handlers.emplace_back(page, g_signal_connect_after(page, "draw", G_CALLBACK(OnDrawn), &watch));
    handlers.emplace_back(page, g_signal_connect(page, "size-allocate",
                                                 G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer data) {
                                                     ++static_cast<KeyToPaint*>(data)->allocations;
                                                 }),
                                                 &watch));
    if (canvas) {
        handlers.emplace_back(canvas, g_signal_connect(canvas, "draw",
                                                       G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) {
                                                           auto* watch = static_cast<KeyToPaint*>(data);
                                                           ++watch->canvasDraws;
                                                           watch->canvasDrawStart = Clock::now();
                                                           return FALSE;
                                                       }),
                                                       &watch));
        handlers.emplace_back(canvas, g_signal_connect_after(canvas, "draw",
                                                             G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) {
                                                                 auto* watch = static_cast<KeyToPaint*>(data);
                                                                 watch->canvasDrawMs += Ms(Clock::now() - watch->canvasDrawStart);
                                                                 return FALSE;
                                                             }),
                                                             &watch));
    }
    // The page's messages to the editor, by the handler's name.
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(page));
    const std::pair<const char*, long*> notices[] = {{"script-message-received::pelloraDom", &watch.dom},
                                                     {"script-message-received::pelloraSize", &watch.size},
                                                     {"script-message-received::pelloraState", &watch.state}};
    for (const auto& [signal, count] : notices)
        handlers.emplace_back(manager, g_signal_connect(manager, signal,
                                                        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*,
                                                                       gpointer data) { ++*static_cast<long*>(data); }),
                                                        count));

    const char* const keys[] = {"a", "b", "c", "d", "e", "f", "g", "h", "space"};
    const double cpuBefore = ProcessTree::WebCpuMs();
    {
        EventCount events;
        const double busyBefore = g_busy.ms;
        const auto typingStart = Clock::now();
        // Keys that never reach the page would each wait for nothing.
        for (int i = 0; i < kKeys && !(i == 10 && result.lost == i); ++i) {
            const size_t count = watch.latencies.size();
            if (!Xdotool({"key", keys[i % std::size(keys)]}) ||
                !PumpUntil([&] { return watch.latencies.size() > count; }, 2000)) {
                watch.waiting = false;
                ++result.lost;
            }
        }
        result.typingMs = Ms(Clock::now() - typingStart);
        result.uiBusyMs = g_busy.ms - busyBefore;
        result.events = events.all;
        result.domEvents = events.domEvents;
        result.updateUi = events.updateUi;
        result.sizeEvents = events.sizeEvents;
    }
    result.webCpuMs = ProcessTree::WebCpuMs() - cpuBefore;
    for (const auto& [object, handler] : handlers)
        g_signal_handler_disconnect(object, handler);
    if (watch.latencies.empty()) {
        std::fprintf(stderr, "no key reached the page\n");
        return false;
    }
    result.median = Percentile(watch.latencies, 0.5);
    result.p95 = Percentile(watch.latencies, 0.95);
    result.resized = long(watch.resizedLatencies.size());
    result.resizedMedian = Percentile(watch.resizedLatencies, 0.5);
    result.resizedP95 = Percentile(watch.resizedLatencies, 0.95);
    result.uiBeforePaintMs = watch.busyBeforePaint;
    result.draws = watch.draws;
    result.allocations = watch.allocations;
    result.canvasDraws = watch.canvasDraws;
    result.canvasDrawMs = watch.canvasDrawMs;
    result.domNotices = watch.dom;
    result.sizeNotices = watch.size;
    result.stateNotices = watch.state;
    result.peakMB = ProcessTree::PeakMB();
    return true;
}

// The note edited in place on a slide canvas.
int RunEditor(kxbench::GuiBenchSession& session, SideResult& result)
{
    CKXProject project;
    if (!session.CreateProject(project))
        return 2;
    project.SetSize(640, 480);
    auto* slide = new CKXSlide();
    slide->SetSelected(true);
    project.AddSlide(slide);
    auto owned = std::make_unique<CKXNote>(kxNOTE_SHAPE, &project);
    CKXNote* note = owned.get();
    note->SetRect(wxRect(60, 60, 80, 40));
    note->SetFlags(note->GetFlags() | kxCTRL_AUTOFIT);
    note->SetHtmlText("<p>Hi</p>");
    slide->AddTopLevelControl(owned.release(), -1);
    const wxRect before = note->GetRect();

    kxbench::GuiBenchDocument doc;
    doc.project = &project;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "inline typing bench", wxPoint(0, 0), wxSize(900, 700));
    wxTheApp->SetTopWindow(frame);
    auto* canvas = new CKXSlideCanvas(frame, &doc);
    frame->Show();
    kxbench::GuiBenchSession::Settle();
    doc.UpdateViews(CKXUpdateViewInfo(kxHINT_REFRESH, nullptr, nullptr, false));
    kxbench::GuiBenchSession::Settle();
    CKXSlideSceneGraph* graph = canvas->GetSlideGraph();
    auto* item = dynamic_cast<CKXNoteSceneItem*>(graph ? graph->FindObjectItem(note) : nullptr);
    if (!item) {
        std::fprintf(stderr, "the note is not on the canvas\n");
        return 2;
    }
    item->SetSelected(true);
    graph->SetActiveItem(item);
    graph->CommitPendingActions();

    item->BeginTextEdit();
    CKXInlineHTMLEditor* editor = canvas->GetTextEditor();
    if (!editor || !editor->WaitUntilLoaded(60000) || !editor->IsShown()) {
        std::fprintf(stderr, "the editor did not open\n");
        return 2;
    }
    const unsigned long scriptsBefore = editor->GetScriptRunCount();
    if (!TypeKeys(frame, editor->GetWebView(), canvas->GetHandle(), result))
        return 2;
    result.scripts = long(editor->GetScriptRunCount() - scriptsBefore);
    const wxRect after = note->GetRect();
    result.note = std::to_string(before.width) + "x" + std::to_string(before.height) + "->" +
                  std::to_string(after.width) + "x" + std::to_string(after.height);
    item->EndTextEdit(true);
    frame->Destroy();
    kxbench::GuiBenchSession::Settle();
    project.Close(false);
    return 0;
}

// An editable page in a web view of the same engine, nothing of the editor's around it: as
// large as the note's editor grows, so that it wraps the text likewise.
int RunBare(SideResult& result)
{
    // Drawn as the editor's view is drawn, without the graphics processor: the setting alone,
    // made once the view exists, now and then leaves a page that never paints.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bare typing bench", wxPoint(0, 0), wxSize(900, 700));
    wxTheApp->SetTopWindow(frame);
    // In a panel: a frame's only child fills it.
    auto* panel = new wxPanel(frame);
    wxWebView* view = wxWebView::New(panel, wxID_ANY, wxString(), wxPoint(60, 60), wxSize(260, 440));
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view->GetNativeBackend())), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    frame->Show();
    kxbench::GuiBenchSession::Settle();
    bool loaded = false;
    view->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent&) { loaded = true; });
    // The view's own first load may report loaded after the page was set, or take its place.
    const auto pageLoaded = [&] { return loaded && !view->IsBusy() && view->GetCurrentURL() == "about:blank"; };
    for (int tries = 0; tries < 3 && !pageLoaded(); ++tries) {
        loaded = false;
        view->SetPage("<html><body style=\"margin:0;overflow-wrap:break-word\"><p>Hi</p></body></html>", "about:blank");
        PumpUntil(pageLoaded, 15000);
    }
    view->SetEditable(true);
    if (!pageLoaded()) {
        std::fprintf(stderr, "the bare page did not load\n");
        return 2;
    }
    kxbench::GuiBenchSession::Settle();
    if (!TypeKeys(frame, view, nullptr, result))
        return 2;
    frame->Destroy();
    kxbench::GuiBenchSession::Settle();
    return 0;
}

void PrintSide(const char* name, const SideResult& r)
{
    const double keys = kKeys;
    std::printf("%-7s key to paint: median %6.2f ms, p95 %6.2f ms; %d keys in %.0f ms (%ld without a paint); peak "
                "%ld MB (the program and the processes it started, added up)\n",
                name, r.median, r.p95, kKeys, r.typingMs, r.lost, r.peakMB);
    if (r.resized > 0)
        std::printf("        %ld keys painted after the page was resized: median %.2f ms, p95 %.2f ms\n", r.resized,
                    r.resizedMedian, r.resizedP95);
    std::printf("        per key: this program's event handling %.2f ms (%.2f ms of it before the paint), web process CPU "
                "%.2f ms, page paints %.2f, page resizes %.2f, canvas draws %.2f (%.2f ms), "
                "DOM notices %.2f, size notices %.2f, caret state notices %.2f, editor scripts %.2f, toolkit events "
                "%.1f (DOM events %.2f, update-UI %.1f, size %.2f)\n",
                r.uiBusyMs / keys, r.uiBeforePaintMs / keys, r.webCpuMs / keys, r.draws / keys, r.allocations / keys,
                r.canvasDraws / keys, r.canvasDrawMs / keys, r.domNotices / keys, r.sizeNotices / keys, r.stateNotices / keys, r.scripts / keys, r.events / keys, r.domEvents / keys,
                r.updateUi / keys, r.sizeEvents / keys);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // One side, in a process of its own: --side editor|bare RESULT-FILE.
    if (argc == 4 && std::string(argv[1]) == "--side") {
        const std::string side = argv[2];
        int fakeArgc = 1;
        kxbench::GuiBenchSession session(fakeArgc, argv, side == "bare" ? "bare_typing" : "inline_typing");
        if (!session.Started())
            return 2;
        SideResult result;
        const int rc = side == "bare" ? RunBare(result) : RunEditor(session, result);
        if (rc == 0)
            result.Write(argv[3]);
        return rc;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs a display: run it under xvfb-run\n");
        return 2;
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("pellora_inline_typing_" + std::to_string(getpid()) + ".txt"))
                                 .string();
    std::printf("load %s\n", kxbench::LoadAverage().c_str());
    SideResult results[2];
    const char* const sides[] = {"bare", "editor"};
    for (int i = 0; i < 2; ++i) {
        std::filesystem::remove(file);
        if (!kxbench::Run({self, "--side", sides[i], file}) || !results[i].Read(file)) {
            std::fprintf(stderr, "the %s side failed\n", sides[i]);
            return 2;
        }
    }
    std::filesystem::remove(file);
    PrintSide("bare", results[0]);
    PrintSide("editor", results[1]);
    std::printf("editor note %s; editor / bare: median %.2f, p95 %.2f, peak %.2f (target: editor p95 at most 16 ms)\n",
                results[1].note.c_str(), results[0].median > 0 ? results[1].median / results[0].median : 0.0,
                results[0].p95 > 0 ? results[1].p95 / results[0].p95 : 0.0,
                results[0].peakMB > 0 ? double(results[1].peakMB) / double(results[0].peakMB) : 0.0);
    std::printf("load %s\n", kxbench::LoadAverage().c_str());
    return 0;
}
