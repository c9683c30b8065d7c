// The "kxpreview:" scheme through which the template editors' preview views load their
// pages: each view is served only the folders it was given, by host name
// (kxpreview://<host>/<path>), with a policy that keeps every document of the page on this
// scheme: no file, no network. GUI thread only (the engine calls the handler there).
#pragma once

#include <map>
#include <optional>
#include <utility>

#include <wx/string.h>

class wxWebView;
class wxWebViewEvent;

inline constexpr const char* kxPREVIEW_SCHEME = "kxpreview";

// Registers the scheme with the view's engine context (once) and sets the view's secure
// defaults; call before the first page loads.
void kxPreparePreviewView(wxWebView* view);
// The folders served to view, by host ("template") or by host and first folders of the path
// ("flash/player" serves kxpreview://flash/player/...); an empty map stops serving it.
void kxServePreviewFolders(wxWebView* view, const std::map<wxString, wxString>& roots);

// Runs scripts in a preview view and waits for each answer with the user's input held back.
// The toolkit's own blocking call yields to every event while it waits, clicks included: a
// click that ended a modal dialog from in there would hide the dialog without ending its loop
// (only the current loop can end), and the program would stay inside that hidden dialog for
// good. An answer that never comes (another wait on the view took it, the page hangs) fails
// the script after ten seconds. The view must outlive the object.
class KXPreviewScripts
{
public:
    explicit KXPreviewScripts(wxWebView* view);
    ~KXPreviewScripts();
    KXPreviewScripts(const KXPreviewScripts&) = delete;
    KXPreviewScripts& operator=(const KXPreviewScripts&) = delete;

    // False when the script failed or gave no answer in time; answer then stays as it was.
    bool Run(const wxString& code, wxString* answer = nullptr);
    // Whether a script's answer is being waited for. The wait runs timers: a timer that asks the
    // page from its tick checks this first, or its ticks pile up one inside the other for as
    // long as the page is slow to answer.
    bool IsWaiting() const { return m_waiting > 0; }

private:
    void OnResult(wxWebViewEvent& event);

    wxWebView* m_view;
    // The scripts waited for (one may be sent while another waits), each with its answer
    // (success, text) once there.
    unsigned m_sent = 0;
    int m_waiting = 0;
    std::map<unsigned, std::optional<std::pair<bool, wxString>>> m_answers;
};
