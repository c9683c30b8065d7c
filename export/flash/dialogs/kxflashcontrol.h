// The panel that plays the template editor's preview movie. The movie runs in the browser-side
// SWF player (the npm package installed into <program folder>/swfplayer) inside a web view;
// CallFunction sends the player's XML request to a page function that calls the movie's
// ExternalInterface callback. Without the player the panel shows a message and every operation
// is a harmless no-op with a fixed answer.
//
// The page answers from its own process. While the panel waits for an answer, the toolkit goes
// on with everything but the user's input, which waits until the answer is there.
//
// The panel sends kxEVT_FLASH_READYSTATE (GetInt: the new state, 4 once the movie is loaded)
// to itself whenever the movie's ready state changes. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/variant.h>

#include "export/html5/dialogs/kxpreviewscheme.h"

class wxStaticText;
class wxWebView;
class wxWebViewEvent;

wxDECLARE_EVENT(kxEVT_FLASH_READYSTATE, wxCommandEvent);

class CKXFlashControl : public wxPanel
{
public:
    CKXFlashControl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                    const wxString& name = wxASCII_STR(wxPanelNameStr));
    ~CKXFlashControl() override;

    // Where the player's files are looked for by controls made afterwards; empty means
    // <program folder>/swfplayer.
    static void SetPlayerFolder(const wxString& folder);
    static wxString GetPlayerFolder();
    bool HasPlayer() const { return m_view != nullptr; }

    // An empty path unloads the movie.
    void LoadMovie(const wxString& path);
    // 0 the whole movie scaled to fit, 3 unscaled.
    void SetScaleMode(int mode);
    int GetScaleMode() const;
    // 4 once the movie is completely loaded; -1 without a player.
    long GetReadyState() const { return m_view ? m_readyState : -1; }
    // The movie's answer as text; empty without a player, before the movie is there, or when
    // the call fails. A call made before the movie has registered its callbacks answers empty
    // and reaches the movie once they are there, in the order the calls were made.
    wxString CallFunction(const wxString& name, const std::vector<wxVariant>& args, int count);

    // <invoke name="..." returntype="xml"><arguments>...</arguments></invoke>; texts are
    // XML-escaped.
    static wxString BuildRequest(const wxString& name, const std::vector<wxVariant>& args, int count);

private:
    void ShowHostPage();
    void OnPageLoaded(wxWebViewEvent& event);
    void OnPoll(wxTimerEvent& event);
    void ApplyScale();
    bool Script(const wxString& code, wxString& answer);
    void SetReadyState(long state);

    wxWebView* m_view = nullptr;
    wxStaticText* m_message = nullptr;
    wxString m_hostFolder;
    wxString m_hostURL;
    wxString m_moviePath;
    bool m_pageReady = false;
    long m_readyState = 0;
    int m_scaleMode = 3;
    wxTimer m_poll;
    std::unique_ptr<KXPreviewScripts> m_scripts;
};
