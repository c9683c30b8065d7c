// Typing into a note with automatic size, edited in place: xdotool presses 500 keys one at a
// time, and each key's time from its arrival at the page's widget to the widget's next paint
// is taken (the editor widening and wrapping the note meanwhile), beside a no-op script round
// trip of a bare web view, which is what a synchronous script per key would add. Also tells
// how many scripts the editor ran while the keys were typed. Run from a Release build on a
// display (xvfb-run will do); the Debug+ASan test build gives no valid figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <webkit2/webkit2.h>

#include <wx/frame.h>
#include <wx/webview.h>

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

void Pump()
{
    g_main_context_iteration(nullptr, FALSE);
    wxTheApp->ProcessPendingEvents();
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

// Each key's arrival at the page's widget and the widget's first paint after it.
struct KeyToPaint
{
    Clock::time_point pressed;
    bool waiting = false;
    std::vector<double> latencies;
};

gboolean OnKeyPress(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* watch = static_cast<KeyToPaint*>(data);
    if (!watch->waiting) {
        watch->pressed = Clock::now();
        watch->waiting = true;
    }
    return FALSE;
}

void OnDrawn(GtkWidget*, cairo_t*, gpointer data)
{
    auto* watch = static_cast<KeyToPaint*>(data);
    if (!watch->waiting)
        return;
    watch->latencies.push_back(Ms(Clock::now() - watch->pressed));
    watch->waiting = false;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    kxbench::GuiBenchSession session(argc, argv, "inline_typing");
    if (!session.Started())
        return 2;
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
    // The keys go to the frame's window and on to the page; the caret after the text.
    const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(frame->GetHandle()));
    if (!Xdotool({"windowfocus", "--sync", std::to_string(xid)})) {
        std::fprintf(stderr, "xdotool could not focus the window\n");
        return 2;
    }
    editor->FocusPage();
    Xdotool({"key", "ctrl+End"});
    kxbench::GuiBenchSession::Settle();

    auto* page = GTK_WIDGET(editor->GetWebView()->GetNativeBackend());
    KeyToPaint watch;
    const gulong keyHandler = g_signal_connect(page, "key-press-event", G_CALLBACK(OnKeyPress), &watch);
    const gulong drawHandler = g_signal_connect_after(page, "draw", G_CALLBACK(OnDrawn), &watch);
    const unsigned long scriptsBefore = editor->GetScriptRunCount();
    const char* const keys[] = {"a", "b", "c", "d", "e", "f", "g", "h", "space"};
    int lost = 0;
    const auto typingStart = Clock::now();
    for (int i = 0; i < kKeys; ++i) {
        const size_t count = watch.latencies.size();
        if (!Xdotool({"key", keys[i % std::size(keys)]}) ||
            !PumpUntil([&] { return watch.latencies.size() > count; }, 2000)) {
            watch.waiting = false;
            ++lost;
        }
    }
    const double typingMs = Ms(Clock::now() - typingStart);
    const unsigned long scripts = editor->GetScriptRunCount() - scriptsBefore;
    g_signal_handler_disconnect(page, keyHandler);
    g_signal_handler_disconnect(page, drawHandler);
    const wxRect after = note->GetRect();
    item->EndTextEdit(true);

    // A no-op script and its result, waited for, in a bare view.
    wxWebView* bare = wxWebView::New(frame, wxID_ANY, "about:blank", wxPoint(600, 0), wxSize(200, 200));
    PumpUntil([&] { return !bare->IsBusy(); }, 10000);
    std::vector<double> roundTrip;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        wxString result;
        bare->RunScript("1", &result);
        roundTrip.push_back(Ms(Clock::now() - start));
    }

    const double median = Percentile(watch.latencies, 0.5);
    const double p95 = Percentile(watch.latencies, 0.95);
    const double trip = Percentile(roundTrip, 0.5);
    std::printf("%d keys typed in %.0f ms (%d without a paint); note %dx%d -> %dx%d\n", kKeys, typingMs, lost,
                before.width, before.height, after.width, after.height);
    std::printf("key to paint: median %.3f ms, 95th percentile %.3f ms (target under 16 ms)\n", median, p95);
    std::printf("no-op RunScript round trip: median %.3f ms; ratio key-to-paint / round trip %.2f\n", trip,
                trip > 0 ? median / trip : 0.0);
    std::printf("scripts the editor ran while typing: %lu (%.2f per key)\n", scripts, double(scripts) / kKeys);
    frame->Destroy();
    kxbench::GuiBenchSession::Settle();
    project.Close(false);
    return 0;
}
