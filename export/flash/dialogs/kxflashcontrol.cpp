/*
 * Plays a movie in a web view through a host page that this code writes to a temporary folder and
 * drives by script. LoadMovie resets the state and calls ShowHostPage, which maps the folders,
 * loads the page under a fresh address and starts a 100 ms timer. OnPageLoaded or OnPoll sets
 * m_pageReady once the page's own function answers; until then CallFunction returns empty and
 * ApplyScale does nothing. After that the timer reads the player's state until it is 4, and
 * SetReadyState turns each change into an event. Without a player m_view stays null, and the
 * public operations test it first.
 */
#include "export/flash/dialogs/kxflashcontrol.h"

#include <cstdlib>
#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <map>

#include <wx/file.h>
#include <wx/uri.h>
#include <wx/webview.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxtextutils.h"
#include "export/html5/dialogs/kxpreviewscheme.h"
#include "export/html5/kxswfplayerfiles.h"
#include "platform/lazyload/kxwebviewdata.h"

wxDEFINE_EVENT(kxEVT_FLASH_READYSTATE, wxCommandEvent);

namespace {

// The folder is one static shared by every control in the program, built on first use. It is
// returned by reference so that SetPlayerFolder can assign to it.
wxString& PlayerFolderOverride()
{
    static wxString folder;
    return folder;
}

// The "flash" part has to match the keys of the folder map in ShowHostPage, and the navigation
// filter lets through only addresses with this prefix. Change all three together, or the page will
// not load.
constexpr const char* kHostOrigin = "kxpreview://flash/";

// The page that holds the player. The movie comes from "movie/<name>" (the query names it),
// the player's files from "player/". kxCallFunction takes the player's XML request, calls the
// movie's callback of that name and answers its result as text.
constexpr const char* kHostPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html,body{margin:0;height:100%;overflow:hidden}#stage{width:100%;height:100%;display:flex;align-items:center;justify-content:center}</style>
<script>
var kxErrors = [], kxMovieState = null;
// What the movie reports of itself (its slide, state and toolbar colour).
window.kxFlashReport = function (kind, state) { if (kind === 'state') kxMovieState = state; return ''; };
window.addEventListener('error', function (e) { kxErrors.push(String(e.message)); });
window.addEventListener('unhandledrejection', function (e) { kxErrors.push(String(e.reason)); });
// The player's texts fail on a language the engine makes of a plain "C" locale.
try { Intl.getCanonicalLocales(navigator.language); } catch (e) {
  Object.defineProperty(Navigator.prototype, 'language', { get: function () { return 'en-US'; } });
  Object.defineProperty(Navigator.prototype, 'languages', { get: function () { return ['en-US']; } });
}
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = { publicPath: 'player/', polyfills: false, autoplay: 'on', unmuteOverlay: 'hidden',
  splashScreen: false, warnOnUnsupportedContent: false, allowScriptAccess: true, letterbox: 'on', logLevel: 'error' };
</script>
<script src="player/ruffle.js"></script>
</head><body><div id="stage"></div>
<script>
var kxPlayer = null, kxScale = 3, kxCalls = [];
function kxReadyState() {
  if (!kxPlayer) return 0;
  return kxPlayer.readyState === 2 ? 4 : (kxPlayer.readyState || 0);
}
function kxSetScale(mode) {
  kxScale = mode;
  if (!kxPlayer) return;
  var meta = kxPlayer.metadata;
  if (mode === 3 && meta && meta.width > 0) {
    kxPlayer.style.width = meta.width + 'px';
    kxPlayer.style.height = meta.height + 'px';
  } else {
    kxPlayer.style.width = '100%';
    kxPlayer.style.height = '100%';
  }
}
function kxArg(node) {
  switch (node.nodeName) {
  case 'string': return node.textContent;
  case 'number': return Number(node.textContent);
  case 'true': return true;
  case 'false': return false;
  default: return null;
  }
}
function kxCallFunction(xml) {
  try {
    var doc = new DOMParser().parseFromString(xml, 'application/xml');
    var invoke = doc.documentElement;
    if (!invoke || invoke.nodeName !== 'invoke') return '';
    var name = invoke.getAttribute('name'), args = [];
    var list = invoke.getElementsByTagName('arguments')[0];
    for (var i = 0; list && i < list.children.length; i++) args.push(kxArg(list.children[i]));
    kxCalls.push({ name: name, args: args });
    if (kxCalls.length > 100) kxCalls.shift();
    if (!kxPlayer) return '';
    if (kxPending.length || !kxCallbacksReady()) {
      kxPending.push({ name: name, args: args });
      if (kxPending.length > 100) kxPending.shift();
      if (kxPending.length === 1) setTimeout(kxDeliver, 50);
      return '';
    }
    return kxInvoke(name, args);
  } catch (e) {
    return '';
  }
}
// The movie registers its callbacks as its first frame runs, which may come seconds after the
// player reports it loaded on a busy machine: calls made before any callback is there wait
// for them, in order, instead of being lost.
var kxPending = [], kxOwnAtStart = null;
function kxCallbacksReady() {
  return !!kxOwnAtStart && Object.getOwnPropertyNames(kxPlayer).some(function (n) {
    return !kxOwnAtStart[n] && typeof kxPlayer[n] === 'function';
  });
}
function kxInvoke(name, args) {
  if (typeof kxPlayer[name] !== 'function') return '';
  var result = kxPlayer[name].apply(kxPlayer, args);
  return result === undefined || result === null ? '' : String(result);
}
function kxDeliver() {
  if (!kxCallbacksReady()) { setTimeout(kxDeliver, 50); return; }
  while (kxPending.length) {
    var call = kxPending.shift();
    try { kxInvoke(call.name, call.args); } catch (e) {}
  }
}
(function () {
  var movie = new URLSearchParams(location.search).get('m');
  if (!movie || !window.RufflePlayer || !window.RufflePlayer.newest) return;
  kxPlayer = window.RufflePlayer.newest().createPlayer();
  kxOwnAtStart = {};
  Object.getOwnPropertyNames(kxPlayer).forEach(function (n) { kxOwnAtStart[n] = true; });
  // As on the launch pages: drawn without the graphics card, the player would lay its advice
  // on hardware acceleration over the movie, and the first click would only close it.
  if (kxPlayer.shadowRoot) {
    var quiet = document.createElement('style');
    quiet.textContent = '#hardware-acceleration-modal { display: none !important; }';
    kxPlayer.shadowRoot.appendChild(quiet);
  }
  document.getElementById('stage').appendChild(kxPlayer);
  kxPlayer.addEventListener('loadedmetadata', function () { kxSetScale(kxScale); });
  kxSetScale(kxScale);
  kxPlayer.load({ url: 'movie/' + encodeURIComponent(movie) });
})();
</script></body></html>
)";

// Each character of the input is looked at once, so the ampersand that starts an inserted entity
// is not escaped again: a<b&c becomes a&lt;b&amp;c. Input without special characters comes back
// unchanged.
wxString XmlEscaped(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace

// Whether a control has a web view is settled in its constructor, but ShowHostPage asks for the
// folder at each load. An existing control with a view therefore serves the new folder from its
// next LoadMovie on.
void CKXFlashControl::SetPlayerFolder(const wxString& folder)
{
    PlayerFolderOverride() = folder;
}

wxString CKXFlashControl::GetPlayerFolder()
{
    if (!PlayerFolderOverride().empty())
        return PlayerFolderOverride();
    return kxGetSwfPlayerFolder();
}

CKXFlashControl::CKXFlashControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString player = GetPlayerFolder();
    // This test decides for the whole life of the control whether it can play. Creating the view
    // can fail as well, which is why m_view is tested separately below instead of being taken for
    // granted here.
    if (wxFileName(player, "ruffle.js").FileExists()) {
        m_view = wxWebView::New(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, kxWebViewBackend(), 0,
                                kxWebViewName());
    }
    if (m_view) {
        kxPreparePreviewView(m_view);
        m_view->EnableContextMenu(true);
        sizer->Add(m_view, 1, wxEXPAND);
        m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_LOADED"), &CKXFlashControl::OnPageLoaded, this);
        m_scripts = std::make_unique<KXPreviewScripts>(m_view);
        m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NEWWINDOW"), [](wxWebViewEvent& event) { event.Veto(); });
        m_view->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NAVIGATING"), [](wxWebViewEvent& event) {
            // The page may not leave for elsewhere, with data in the address.
            if (!event.GetURL().StartsWith(kHostOrigin) && event.GetURL() != "about:blank")
                event.Veto();
        });
        // SetOwner comes before the Bind because it gives the timer its id; GetId read earlier
        // would bind the handler to another id and OnPoll would not be called.
        m_poll.SetOwner(this);
        Bind(wxEVT_TIMER, &CKXFlashControl::OnPoll, this, m_poll.GetId());
        // A private folder for the host page, removed with the panel.
        wxString pattern = wxFileName::GetTempDir() + wxFILE_SEP_PATH + "kxflashXXXXXX";
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
        // the folder's name is read back from that buffer afterwards.
        wxCharBuffer buffer = pattern.fn_str();
        if (mkdtemp(buffer.data())) {
            m_hostFolder = wxString(buffer.data(), wxConvFile);
            wxFile page;
            // An empty m_hostFolder means that there is no page to show: ShowHostPage then returns
            // before it loads anything or starts the timer, and the ready state stays 0.
            if (!page.Create(wxFileName(m_hostFolder, "host.html").GetFullPath(), true, wxS_IRUSR | wxS_IWUSR) ||
                !page.Write(wxString::FromUTF8(kHostPage), wxConvUTF8))
                m_hostFolder.clear();
        }
    } else {
        m_message = new wxStaticText(this, wxID_ANY, _("Flash ActiveX is required for previewing"));
        sizer->Add(m_message, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }
    SetSizer(sizer);
    Layout();
}

// The order matters. The timer stops first so that no tick runs a script during the teardown, and
// m_scripts goes while the view it was given still exists, since the child window is destroyed
// only later by the base class. The served folders are replaced by an empty map before the host
// folder is deleted from disk.
CKXFlashControl::~CKXFlashControl()
{
    m_poll.Stop();
    if (m_view) {
        m_view->Unbind(kxWebViewEventType("wxEVT_WEBVIEW_LOADED"), &CKXFlashControl::OnPageLoaded, this);
        m_scripts.reset();
        kxServePreviewFolders(m_view, {});
    }
    if (!m_hostFolder.empty())
        kxRemoveDir(m_hostFolder, kxRD_TREE);
}

// At most count arguments are written, and fewer if args is shorter. An argument of a type not
// handled here, or a null one, still gets a null element, so the arguments after it keep their
// positions in the movie's callback.
wxString CKXFlashControl::BuildRequest(const wxString& name, const std::vector<wxVariant>& args, int count)
{
    wxString arguments;
    for (int i = 0; i < count && i < int(args.size()); ++i) {
        const wxVariant& arg = args[size_t(i)];
        const wxString type = arg.IsNull() ? wxString() : arg.GetType();
        // The type names are those wxVariant reports, so an int has to arrive as "long" to be sent
        // as a number. Doubles are written with a decimal point whatever the locale, 0.5 as
        // 0.500000, because the page reads them with Number(), which gives NaN for a decimal
        // comma.
        if (type == "bool")
            arguments += arg.GetBool() ? "<true/>" : "<false/>";
        else if (type == "string")
            arguments += wxString::Format("<%s>%s</%s>", "string", XmlEscaped(arg.GetString()), "string");
        else if (type == "long")
            arguments += wxString::Format("<%s>%ld</%s>", "number", arg.GetLong(), "number");
        else if (type == "double")
            arguments += wxString::Format("<%s>%s</%s>", "number", wxString::FromCDouble(arg.GetDouble(), 6), "number");
        else
            arguments += "<null/>";
    }
    return wxString::Format("<invoke name=\"%s\" returntype=\"xml\"><arguments>%s</arguments></invoke>", name,
                            arguments);
}

// m_pageReady is cleared before SetReadyState(0), whose event runs its handlers at once: a handler
// that calls CallFunction there gets an empty answer instead of reaching the old movie. An empty
// path still loads the host page, but without a movie name the page creates no player.
void CKXFlashControl::LoadMovie(const wxString& path)
{
    if (!m_view)
        return;
    m_moviePath = path;
    m_pageReady = false;
    SetReadyState(0);
    ShowHostPage();
}

void CKXFlashControl::ShowHostPage()
{
    if (m_hostFolder.empty())
        return;
    std::map<wxString, wxString> roots{{"flash", m_hostFolder}, {"flash/player", GetPlayerFolder()}};
    wxString query;
    if (!m_moviePath.empty()) {
        const wxFileName movie(m_moviePath);
        roots["flash/movie"] = movie.GetPath();
        // BuildURI leaves characters that are legal in an address, yet these four would end or
        // split the query, or be read as a space in the case of the plus sign. A movie named
        // a&b+c.swf goes out as a%26b%2Bc.swf, and the page's URLSearchParams turns it back into
        // the real name.
        wxString name = wxURI(movie.GetFullName()).BuildURI();
        name.Replace("&", "%26");
        name.Replace("#", "%23");
        name.Replace("?", "%3F");
        name.Replace("+", "%2B");
        query = "?m=" + name;
    }
    kxServePreviewFolders(m_view, roots);
    // A new address per load, so that the load of this page is told apart from any other.
    static unsigned loads = 0;
    // The counter is shared by all controls and goes up with each load. The third load of a.swf
    // ends in host.html?m=a.swf&n=3, and in host.html?n=3 if there is no movie.
    m_hostURL = wxString(kHostOrigin) + "host.html" + query + (query.empty() ? "?" : "&") +
                wxString::Format("n=%u", ++loads);
    m_view->LoadURL(m_hostURL);
    m_poll.Start(100);
}

void CKXFlashControl::OnPageLoaded(wxWebViewEvent& event)
{
    event.Skip();
    if (event.GetURL() != m_hostURL)
        return;
    // The engine may report the blank page it starts with under the requested address: the
    // page is ours only once it answers with its own function.
    wxString answer;
    // The address is compared first, so the script runs only when the view really is on the host
    // page. If the test fails nothing is lost, because OnPoll repeats it on its next tick.
    if (m_view->GetCurrentURL() == m_hostURL && Script("String(typeof kxCallFunction)", answer) &&
        answer == "function") {
        m_pageReady = true;
        // A scale mode set before this point was only stored in m_scaleMode, so it has to be sent
        // to the page now.
        ApplyScale();
    }
}

// Works in two phases: until m_pageReady is set it looks for the host page, afterwards it reads
// the movie's state. Each tick does one step and leaves the rest to the next.
void CKXFlashControl::OnPoll(wxTimerEvent&)
{
    // A tick inside the wait for an answer of the page asks again next time, not from in there.
    if (!m_view || (m_scripts && m_scripts->IsWaiting()))
        return;
    if (!m_pageReady) {
        // The page has not answered yet: ask again, and load it again when the view has
        // settled on another address.
        wxString answer;
        // While the view is busy neither branch runs. If it rests on the right address but the
        // function is not there yet, nothing is reloaded and the next tick asks again.
        if (!m_view->IsBusy() && m_view->GetCurrentURL() == m_hostURL &&
            Script("String(typeof kxCallFunction)", answer) && answer == "function") {
            m_pageReady = true;
            ApplyScale();
        } else if (!m_view->IsBusy() && m_view->GetCurrentURL() != m_hostURL) {
            m_view->LoadURL(m_hostURL);
        }
        return;
    }
    // With no movie there is no state to wait for, so the timer has done its work once the page
    // has answered.
    if (m_moviePath.empty()) {
        m_poll.Stop();
        return;
    }
    wxString answer;
    long state = 0;
    // If the script fails or its answer is no number, the old state is kept and the next tick
    // tries again. The page reports the player's own state 2 as 4.
    if (Script("String(kxReadyState())", answer) && answer.ToLong(&state))
        SetReadyState(state);
    // This tests the member and not the local value, because a handler of the event just sent may
    // have called LoadMovie. That puts m_readyState back to 0, and the new load needs the timer to
    // go on.
    if (m_readyState == 4)
        m_poll.Stop();
}

// The event is processed before this returns. The member is set first so that a handler that calls
// GetReadyState sees the new value, and an unchanged state sends nothing, though the timer reports
// it every 100 ms.
void CKXFlashControl::SetReadyState(long state)
{
    if (state == m_readyState)
        return;
    m_readyState = state;
    wxCommandEvent event(kxEVT_FLASH_READYSTATE, GetId());
    event.SetEventObject(this);
    event.SetInt(int(state));
    ProcessWindowEvent(event);
}

void CKXFlashControl::SetScaleMode(int mode)
{
    if (!m_view)
        return;
    m_scaleMode = mode;
    ApplyScale();
}

int CKXFlashControl::GetScaleMode() const
{
    return m_view ? m_scaleMode : 3;
}

// Returns false without a player, since m_scripts is only created together with the view.
bool CKXFlashControl::Script(const wxString& code, wxString& answer)
{
    return m_scripts && m_scripts->Run(code, &answer);
}

// kxSetScale returns no value; String() around it makes the expression yield a text all the same.
void CKXFlashControl::ApplyScale()
{
    wxString ignored;
    if (m_view && m_pageReady)
        Script(wxString::Format("String(kxSetScale(%d))", m_scaleMode), ignored);
}

// The request is quoted twice: BuildRequest escapes the texts for XML, then kxJsStringLiteral
// makes the whole request one script string. An empty result is ambiguous: the call may have
// failed, be queued in the page, or have reached a callback that returned nothing.
wxString CKXFlashControl::CallFunction(const wxString& name, const std::vector<wxVariant>& args, int count)
{
    if (!m_view || !m_pageReady)
        return wxString();
    wxString answer;
    if (!Script("String(kxCallFunction(" + kxJsStringLiteral(BuildRequest(name, args, count)) + "))", answer))
        return wxString();
    return answer;
}
