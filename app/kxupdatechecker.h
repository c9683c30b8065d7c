// Finds, downloads and installs new versions of the program: one update cycle at a time,
// as a state machine driven by "Check for Updates..." and by the end of its downloads.
// Lives on the GUI thread; the main frame owns it.
#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/mstream.h>

#include "core/kxupdatemanifest.h"
#include "core/kxversion.h"

class KXBusyInfo;
class KXCurlDownloadThread;
class KXCurlEvent;
class KXDownloadDlg;
class KXProxySettings;

class KXUpdateChecker : public wxEvtHandler
{
public:
    enum
    {
        STATE_IDLE = 0,
        STATE_DOWNLOADING_MANIFEST = 1,
        STATE_DOWNLOADING_NOTES = 2,
        STATE_NOTES_SHOWN = 3,
        STATE_DOWNLOADING_PACKAGES = 4,
        STATE_DOWNLOADED = 5,
        STATE_INSTALLED = 6,
    };

    explicit KXUpdateChecker(wxWindow* parent);
    ~KXUpdateChecker() override;

    bool CheckUpdates(bool silent);
    bool RunUpdates();

    int GetState() const { return m_state; }
    const KXUpdateVersion* GetSelectedVersion() const { return m_selectedVersion; }
    wxString GetTempDir() const { return m_tempDir; }
    // The root folder of the update server (no trailing "/"), and the program folder that
    // "{app}" names; both have working defaults and are set by tests.
    void SetServerAddress(const wxString& address) { m_serverAddress = address; }
    void SetAppDir(const wxString& folder) { m_appDir = folder; }
    // The program the updater waits for and starts again; this program unless set.
    void SetProgramPath(const wxString& path) { m_programPath = path; }
    // A checker that asks nothing: the answers to the install and restart questions.
    void SetAnswers(bool install, bool restart)
    {
        m_answersSet = true;
        m_answerInstall = install;
        m_answerRestart = restart;
    }

    void OnEndPerformEvent(KXCurlEvent& event);
    void OnDownloadFinished(wxCommandEvent& event);

private:
    void Reset();
    void DownloadReleaseNotes();
    void ShowReleaseNotes();
    void ShowDownloadDialog();
    void AskInstall();
    void AskRestart();
    void ExpandPlaceholders(wxString& text) const;
    void StartTextDownload(const wxString& address);
    bool Ask(const wxString& question, bool preset) const;
    void Tell(const wxString& message) const;

    wxWindow* m_parent;
    int m_state = STATE_IDLE;
    KXUpdateVersion* m_selectedVersion = nullptr;
    wxString m_updateFolderAddress;
    KXUpdateManifest m_manifest;
    KXVersion m_currentVersion{4, 1, 0};
    bool m_silent = false;
    KXDownloadDlg* m_downloadDlg = nullptr;
    wxString m_tempDir;
    std::shared_ptr<wxMemoryOutputStream> m_textStream;
    std::shared_ptr<KXCurlDownloadThread> m_thread;
    std::shared_ptr<KXBusyInfo> m_busy;
    std::shared_ptr<KXProxySettings> m_proxySettings;

    wxString m_serverAddress;
    wxString m_appDir;
    wxString m_programPath;
    bool m_answersSet = false;
    bool m_answerInstall = false;
    bool m_answerRestart = false;
};
