// The HTML renderer program: serves render and measure requests of the main program's
// renderer client through the two shared-memory queues of the rendering protocol. One
// thread; the main loop sleeps on the request queue's semaphore while there is no work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/snglinst.h>

#include "common/kxproduct.h"
#include "common/kxrenderprotocol.h"
#include "kxhtmlrenderer/kxwebrenderer.h"

class KXHTMLRendererApp : public wxApp
{
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // The command line after the program name: "-appid=", "-tokenfd=" (a descriptor the
    // token is read from, then closed) and "-locale=".
    void ParseCommandLine(const std::vector<wxString>& args);
    int GetLanguage() const { return m_language; }

private:
    void InitLocale(int language);
    bool StartRenderer();
    void SetRendererState(std::int32_t state);
    void HandleRequest(const KXRenderRequestMsg& request);
    void RenderToPixels(const std::string& text, int width, int height, float scale, bool fit, int widthLimit);
    void MeasureContent(const std::string& text, int width, int height, int widthLimit);
    void PostResult(std::int32_t kind, std::uint32_t sequence);
    void ProcessIdleEvents();

    std::unique_ptr<wxLocale> m_locale;
    wxString m_appId = wxString(kxPRODUCT_NAME) + kxPRODUCT_VERSION;
    wxString m_token;
    int m_language = wxLANGUAGE_JAPANESE;
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<KXRequestQueue> m_requests;
    std::unique_ptr<KXResultQueue> m_results;
    std::vector<std::uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_widthLimit = 0;
    int m_engineValue = 0;
    int m_byteCount = 0;
    int m_status = kKXRenderStatusFailed;
    bool m_engineReady = false;
    std::unique_ptr<KXWebRenderer> m_renderer;
    // Taken when the application object is made, right after the program started.
    int m_parent = static_cast<int>(::getppid());
};
