// The rich-text editor's caret state: a push from the page's user script (a change made in the
// page until the cache shows it) beside a no-op script round trip in a bare web view, which
// is what each update-UI question would cost without the cache; and the font face list beside
// `fc-list : family | sort -u`. Run from a Release build on a display (Xvfb will do).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <glib.h>
#include <webkit2/webkit2.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/frame.h>
#include <wx/webview.h>

#include "bench/guibenchutil.h"
#include "canvas/editing/kxhtmleditor.h"
#include "widgets/kxfontcombobox.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

template <class Done>
bool PumpUntil(Done done, int milliseconds = 10000)
{
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        wxTheApp->ProcessPendingEvents();
    }
    return true;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "htmleditor");
    if (!session.Started())
        return 2;
    constexpr int kRounds = 200;

    // The face list, built as the first font box builds it, beside fontconfig's own listing.
    auto start = Clock::now();
    const size_t faces = CKXFontComboBox::GetFaceList().size();
    const double faceMs = Ms(Clock::now() - start);
    start = Clock::now();
    pid_t pid = 0;
    const char* shell[] = {"/bin/sh", "-c", "fc-list : family | sort -u > /dev/null", nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(shell), environ) == 0)
        waitpid(pid, nullptr, 0);
    const double fcMs = Ms(Clock::now() - start);
    std::printf("face list: %zu faces in %.2f ms; fc-list | sort -u: %.2f ms; ratio %.2f\n", faces, faceMs, fcMs,
                fcMs > 0 ? faceMs / fcMs : 0.0);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(600, 400));
    auto* editor = new wxHTMLEditor(19371, 5, frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 400), 0);
    wxWebView* bare = wxWebView::New(frame, wxID_ANY, "about:blank", wxPoint(300, 0), wxSize(300, 400));
    if (!editor->OpenHTML("about:blank", "<p>abc</p>")) {
        std::fprintf(stderr, "the editor page did not load\n");
        return 2;
    }
    frame->Show();
    editor->MakeEditable(true, "html");
    editor->EditSelectAll();
    PumpUntil([&] { return !bare->IsBusy(); });

    // A push: bold toggled by the page (a script sent without waiting) until the cache shows it.
    std::vector<double> push;
    for (int i = 0; i < kRounds; ++i) {
        const bool was = editor->GetCommandToggleState(0);
        start = Clock::now();
        // Sent without waiting, in the page's own world, as a key the engine handles would act.
        webkit_web_view_evaluate_javascript(static_cast<WebKitWebView*>(editor->GetWebView()->GetNativeBackend()),
                                            "document.execCommand('bold')", -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
        if (!PumpUntil([&] { return editor->GetCommandToggleState(0) != was; })) {
            std::fprintf(stderr, "no state push arrived\n");
            return 1;
        }
        push.push_back(Ms(Clock::now() - start));
    }
    // A no-op script and its result, waited for.
    std::vector<double> roundTrip;
    for (int i = 0; i < kRounds; ++i) {
        start = Clock::now();
        wxString result;
        bare->RunScript("1", &result);
        roundTrip.push_back(Ms(Clock::now() - start));
    }
    // Update-UI questions against the cache.
    start = Clock::now();
    int on = 0;
    for (int i = 0; i < kRounds * 100; ++i)
        on += editor->GetCommandToggleState(i % 36) + editor->IsCommandEnable(i % 36);
    const double cacheUs = Ms(Clock::now() - start) * 1000.0 / (kRounds * 100);
    const double pushMs = Median(push);
    const double tripMs = Median(roundTrip);
    std::printf("state push (median of %d): %.3f ms; no-op RunScript round trip: %.3f ms; ratio %.2f\n", kRounds,
                pushMs, tripMs, tripMs > 0 ? pushMs / tripMs : 0.0);
    std::printf("a cached state question: %.4f us (%d set)\n", cacheUs, on > 0 ? 1 : 0);
    frame->Destroy();
    kxbench::GuiBenchSession::Settle();
    return 0;
}
