// The application object of Pellora: brings every service up in a fixed order at start-up
// (OnInit, and right after the welcome page's first paint what the page does not need) and
// releases them in a fixed order at shut-down (CleanBeforeExit). A later start of the program
// while one runs hands its command line to the first one through the message channel and goes
// straight to shut-down. GUI thread only.
#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/weakref.h>

#include "app/mainframe.h"

class KXIPCChannel;
class wxDocManager;
class wxDocTemplate;
class wxSingleInstanceChecker;

class CKestrixApp : public wxApp
{
public:
    CKestrixApp();
    ~CKestrixApp() override;

    // False ends the program; every failing step shuts down first.
    bool OnInit() override;
    int OnExit() override;
    void OnUnhandledException() override;
    void OnFatalException() override;

    void CleanBeforeExit();
    // Opens every project file named on the command line that exists.
    void OpenCommandLineFiles();

    // The first instance creates the message channel, a later one opens it.
    bool StartIPCServer();
    // A later instance: hands every command-line path, made absolute, to the first one.
    void SendToRunningInstance();
    // Queues at most one waiting message to the main frame as a wxEVT_KX_COMMAND event.
    void DispatchIPCMessage();

    // Status-bar pass-throughs for documents and long operations; nothing without a frame.
    void SetStatusText(const wxString& text, int field = 0);
    void UpdateProgress(int value, const wxString& text);
    void ShowProgress(bool show, const wxString& text);

    CKXMainFrame* GetMainFrame() const { return m_pMainFrame; }

private:
    void StartLogging();
    void UpgradeSettings();
    // The start-up steps the welcome page does not need: media, the resource library, the
    // plug-ins, then the command line's files.
    void FinishStartup();

    std::unique_ptr<wxDocManager> m_docManager;
    wxWeakRef<CKXMainFrame> m_pMainFrame; // the toolkit destroys it when it closes
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<KXIPCChannel> m_channel;
    // Why the channel could not be made, logged once the log is open; empty when it was.
    wxString m_channelFailure;
    bool m_firstInstance = true;
    bool m_startupFinished = false;
};

wxDECLARE_APP(CKestrixApp);

// The project files ("*.lwproj"): a CKestrixDoc shown by a CKestrixView in a project window.
wxDocTemplate* kxRegisterProjectTemplate(wxDocManager* docManager);

// Moves path to the top of frame's recent projects. Taken out first: the list trims before the
// toolkit moves a listed path up, so a full list would lose another project for one it holds.
void kxPutRecentProject(CKXMainFrame& frame, const wxString& path);
