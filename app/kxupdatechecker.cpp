#include "app/kxupdatechecker.h"

#include <cstdlib>
#include <filesystem>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/window.h>

#include "widgets/kxbusyinfo.h"
#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxproxysettings.h"
#include "dialogs/kxupdatedialogs.h"
#include "update/kxcurldownload.h"
#include "update/kxupdateinstall.h"

namespace {

constexpr const char kUpdCheckServer[] = "https://updates.pellora.app";

#ifdef __WINDOWS__
constexpr const char kUpdCheckUpdater[] = "kxupdater.exe";
#else
constexpr const char kUpdCheckUpdater[] = "kxupdater";
#endif

// The downloaded packages are run from this folder, so nobody else may write to it. Each
// checker makes a folder of its own: a program started while another one downloads or
// installs would otherwise empty the folder under it.
wxString UpdCheckMakePrivateFolder()
{
    const wxString base = wxStandardPaths::Get().GetTempDir();
    std::string pattern((base + wxFILE_SEP_PATH + kxPRODUCT_NAME + "_updater_tmp_XXXXXX").utf8_str().data());
    if (mkdtemp(pattern.data()))
        return wxString::FromUTF8(pattern);
    wxLogError(_("Could not create the folder for updates in %s."), base);
    return wxString();
}

} // namespace

KXUpdateChecker::KXUpdateChecker(wxWindow* parent)
    : m_parent(parent), m_tempDir(UpdCheckMakePrivateFolder()), m_serverAddress(kUpdCheckServer)
{
    m_appDir = KXConfig::Get()->GetAppDir();
    Bind(kxEVT_UPDATE_DOWNLOAD_FINISHED, &KXUpdateChecker::OnDownloadFinished, this);
    Bind(kxEVT_CURL_END_PERFORM, &KXUpdateChecker::OnEndPerformEvent, this);
}

KXUpdateChecker::~KXUpdateChecker()
{
    Unbind(kxEVT_UPDATE_DOWNLOAD_FINISHED, &KXUpdateChecker::OnDownloadFinished, this);
    Unbind(kxEVT_CURL_END_PERFORM, &KXUpdateChecker::OnEndPerformEvent, this);
    if (m_downloadDlg) {
        delete m_downloadDlg;
        m_downloadDlg = nullptr;
    }
    DeletePendingEvents();

    if (m_selectedVersion && m_state == STATE_DOWNLOADED)
        RunUpdates();
    bool updaterRuns = false;
    if (m_selectedVersion && m_state == STATE_INSTALLED && !m_tempDir.empty()) {
        const wxString source = m_appDir + wxFILE_SEP_PATH + kUpdCheckUpdater;
        const wxString copy = m_tempDir + wxFILE_SEP_PATH + kUpdCheckUpdater;
        if (wxFileName::FileExists(source))
            wxCopyFile(source, copy, true);
        if (!wxFileName::FileExists(copy)) {
            wxLogError(_("Updater not found. Could not install updates."));
        } else {
            // Argument 1 stays one path whatever blanks it holds.
            const wxString program =
                m_programPath.empty() ? wxStandardPaths::Get().GetExecutablePath() : m_programPath;
            const wxString parameters = "\"" + program + "\" "
                                        + m_selectedVersion->installer;
            // The notice names the updater for as long as its start takes.
            std::unique_ptr<KXBusyInfo> starting;
            const KXUpdateNotice notice = [this, &starting](const wxString& text) {
                if (text.empty())
                    starting.reset();
                else if (!m_silent)
                    starting = std::make_unique<KXBusyInfo>(text);
            };
            if (kxRunProcess(copy, parameters, false, notice))
                updaterRuns = true;
            else
                wxLogError(_("Could not install updates."));
            wxLogMessage("Running updater...");
        }
    }
    if (m_thread)
        m_thread->Abort();
    m_thread.reset();
    // The updater runs from the folder and installs from it; otherwise nothing needs it.
    if (!updaterRuns && !m_tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::string(m_tempDir.utf8_str().data()), ec);
    }
    m_textStream.reset();
    m_busy.reset();
    m_proxySettings.reset();
}

void KXUpdateChecker::Reset()
{
    m_state = STATE_IDLE;
    m_busy.reset();
    m_manifest = KXUpdateManifest();
    m_selectedVersion = nullptr;
    m_currentVersion = KXVersion(4, 1, 0);
}

bool KXUpdateChecker::Ask(const wxString& question, bool preset) const
{
    if (m_answersSet)
        return preset;
    return wxMessageBox(question, kxPRODUCT_NAME, wxYES_NO | wxCENTRE, m_parent) == wxYES;
}

void KXUpdateChecker::Tell(const wxString& message) const
{
    if (!m_silent)
        wxMessageBox(message, kxPRODUCT_NAME, wxOK | wxCENTRE, m_parent);
}

void KXUpdateChecker::ExpandPlaceholders(wxString& text) const
{
    kxExpandUpdatePlaceholders(text, m_appDir, m_tempDir);
}

void KXUpdateChecker::StartTextDownload(const wxString& address)
{
    m_textStream = std::make_shared<wxMemoryOutputStream>();
    m_thread = std::make_shared<KXCurlDownloadThread>(this, wxID_ANY);
    m_thread->SetURL(address);
    m_thread->SetOutputStream(m_textStream.get());
    if (!m_proxySettings) {
        m_proxySettings = std::make_shared<KXProxySettings>();
        m_proxySettings->Load();
    }
    m_proxySettings->ApplyTo(&m_thread->GetCurl());
    m_thread->Download();
}

bool KXUpdateChecker::CheckUpdates(bool silent)
{
    m_silent = silent;
    switch (m_state) {
    case STATE_IDLE: {
        Reset();
        m_updateFolderAddress = wxString::Format("%s/%s/v%d/", m_serverAddress, kxPRODUCT_NAME,
                                                 static_cast<int>(m_currentVersion.major));
        if (!m_updateFolderAddress.EndsWith("/"))
            m_updateFolderAddress += "/";
        if (!silent)
            m_busy = std::make_shared<KXBusyInfo>(_("Checking updates..."));
        wxLogMessage("Checking updates for %s v%s...", kxPRODUCT_NAME, m_currentVersion.ToString());
        m_state = STATE_DOWNLOADING_MANIFEST;
        StartTextDownload(m_updateFolderAddress + "update.manifest");
        break;
    }
    case STATE_NOTES_SHOWN:
        ShowReleaseNotes();
        break;
    case STATE_DOWNLOADING_PACKAGES:
        ShowDownloadDialog();
        break;
    case STATE_DOWNLOADED:
        AskInstall();
        break;
    case STATE_INSTALLED:
        AskRestart();
        break;
    default:
        break;
    }
    return true;
}

void KXUpdateChecker::OnEndPerformEvent(KXCurlEvent& event)
{
    m_busy.reset();
    const long code = event.GetResponseCode();
    const bool ok = code >= 200 && code <= 299 && m_textStream;
    if (ok) {
        if (m_state == STATE_DOWNLOADING_NOTES) {
            ShowReleaseNotes();
            return;
        }
        if (m_state != STATE_DOWNLOADING_MANIFEST)
            return;
        const size_t size = m_textStream->GetLength();
        std::string text(size, '\0');
        m_textStream->CopyTo(text.data(), size);
        if (m_manifest.FromJSON(wxString::FromUTF8(text))) {
            m_selectedVersion = m_manifest.GetNewerVersion(m_currentVersion);
            if (m_selectedVersion) {
                wxLogMessage("New updates available: %s", m_selectedVersion->version.ToString());
                ExpandPlaceholders(m_selectedVersion->installer);
                DownloadReleaseNotes();
                return;
            }
            Tell(_("No updates available"));
        } else {
            wxLogMessage("Malformed update manifest");
        }
    } else if (m_state == STATE_DOWNLOADING_MANIFEST) {
        // No answer at all is no connection: the user must not read it as no updates.
        Tell(code > 0 ? _("No updates available") : _("Could not get update information"));
    } else if (m_state == STATE_DOWNLOADING_NOTES) {
        Tell(_("Could not get update information"));
    }
    Reset();
}

void KXUpdateChecker::DownloadReleaseNotes()
{
    if (!m_selectedVersion)
        return;
    m_state = STATE_DOWNLOADING_NOTES;
    StartTextDownload(m_updateFolderAddress + m_selectedVersion->releaseNotes);
}

void KXUpdateChecker::ShowReleaseNotes()
{
    if (!m_textStream)
        return;
    m_state = STATE_NOTES_SHOWN;
    const size_t size = m_textStream->GetLength();
    std::string text(size, '\0');
    m_textStream->CopyTo(text.data(), size);
    bool update = m_answersSet && m_answerInstall;
    if (!m_answersSet) {
        KXReleaseNotesDlg dialog(m_parent, wxID_ANY, _("Release Notes"));
        dialog.SetReleaseNotes(wxString::FromUTF8(text));
        update = dialog.ShowModal() == wxID_OK;
    }
    if (update)
        ShowDownloadDialog();
}

void KXUpdateChecker::ShowDownloadDialog()
{
    if (!m_selectedVersion)
        return;
    m_state = STATE_DOWNLOADING_PACKAGES;
    if (m_downloadDlg) {
        m_downloadDlg->Show();
        m_downloadDlg->Raise();
        return;
    }
    m_downloadDlg = new KXDownloadDlg(this, m_parent, wxID_ANY, _("Downloading Updates"));
    m_downloadDlg->SetVersion(m_selectedVersion);
    m_downloadDlg->SetDownloadFolder(m_tempDir);
    m_downloadDlg->Show();
    m_downloadDlg->StartDownload();
}

void KXUpdateChecker::OnDownloadFinished(wxCommandEvent& event)
{
    m_downloadDlg = nullptr;
    if (event.GetInt() != 0) {
        m_state = STATE_DOWNLOADED;
        AskInstall();
    } else {
        Reset();
    }
}

void KXUpdateChecker::AskInstall()
{
    if (Ask(_("Updates are ready. Would you like to install now?"), m_answerInstall) && RunUpdates())
        AskRestart();
}

void KXUpdateChecker::AskRestart()
{
    const wxString question =
        wxString::Format(_("You have to restart %s to continue installing updates. Restart now?"), kxPRODUCT_NAME);
    if (Ask(question, m_answerRestart) && m_parent)
        m_parent->Close(false);
}

bool KXUpdateChecker::RunUpdates()
{
    if (!m_selectedVersion) {
        Reset();
        return false;
    }
    std::unique_ptr<KXBusyInfo> busy;
    if (!m_silent)
        busy = std::make_unique<KXBusyInfo>(_("Installing updates..."));
    const KXUpdateNotice notice = [&busy](const wxString& text) {
        if (busy && !text.empty())
            busy->SetMessage(text);
    };
    if (!kxInstallUpdateVersion(*m_selectedVersion, m_appDir, m_tempDir, notice)) {
        Reset();
        return false;
    }
    m_state = STATE_INSTALLED;
    return true;
}
