// The update checker's dialogs: the release notes of the version on offer, and the
// download of its packages into the checker's private folder.
#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/filename.h>

class wxHtmlWindow;
class wxStaticText;
class wxFileOutputStream;
class KXCurlDownloadThread;
class KXCurlEvent;
class KXProxySettings;
struct KXUpdatePackage;
struct KXUpdateVersion;

// Queued to the download dialog's owner when the dialog is destroyed; the integer is 1 when
// every package was downloaded, else 0.
wxDECLARE_EVENT(kxEVT_UPDATE_DOWNLOAD_FINISHED, wxCommandEvent);

class KXDownloadDlg : public wxDialog
{
public:
    KXDownloadDlg(wxEvtHandler* owner, wxWindow* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxRESIZE_BORDER);
    ~KXDownloadDlg() override;

    void SetVersion(KXUpdateVersion* version) { m_version = version; }
    void SetDownloadFolder(const wxString& folder) { m_downloadFolder = folder; }
    void StartDownload();

    // The local file of a package: everything after the last "/" of its address.
    static wxString LocalFileName(const KXUpdatePackage& package);

    wxString GetValueText(int row) const; // 0 URL, 1 speed, 2 downloaded, 3 remaining time

private:
    void OnCancel(wxCommandEvent& event);
    void OnHide(wxCommandEvent& event);
    void OnBeginPerformEvent(KXCurlEvent& event);
    void OnDownloadEvent(KXCurlEvent& event);
    void OnEndPerformEvent(KXCurlEvent& event);
    bool PreparePackage(KXUpdatePackage* package);
    void Finish();

    std::shared_ptr<KXProxySettings> m_proxySettings;
    wxEvtHandler* m_owner;
    std::unique_ptr<KXCurlDownloadThread> m_thread;
    KXUpdateVersion* m_version = nullptr;
    KXUpdatePackage* m_package = nullptr;
    std::unique_ptr<wxFileOutputStream> m_output;
    wxFileName m_fileName;
    wxString m_downloadFolder;
    bool m_aborted = false;
    bool m_completed = false;
    bool m_finishing = false;
    wxStaticText* m_values[4] = {};
};

// Shows the notes as plain HTML: no scripts run, and links go nowhere.
class KXReleaseNotesDlg : public wxDialog
{
public:
    KXReleaseNotesDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxCAPTION | wxRESIZE_BORDER);

    void SetReleaseNotes(const wxString& text) { m_releaseNotes = text; }
    wxHtmlWindow* GetBrowser() const { return m_browser; }

private:
    void OnInitDialog(wxInitDialogEvent& event);

    wxHtmlWindow* m_browser = nullptr;
    wxButton* m_update = nullptr;
    wxButton* m_cancel = nullptr;
    wxString m_releaseNotes;
};
