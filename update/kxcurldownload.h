// One download at a time on a worker thread of its own, reporting its begin, progress and
// end as events queued to a handler on the GUI thread. Addresses other than the loopback
// host are fetched over HTTPS only, with the peer's certificate and name checked.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include <wx/event.h>
#include <wx/stream.h>

#include "platform/curl/kxcurl.h"

class KXCurlEvent : public wxEvent
{
public:
    KXCurlEvent(wxEventType type = wxEVT_NULL, int id = wxID_ANY) : wxEvent(id, type) {}
    wxEvent* Clone() const override { return new KXCurlEvent(*this); }

    wxString GetURL() const { return m_url; }
    // The HTTP status; 0 when the transfer failed before an answer.
    long GetResponseCode() const { return m_responseCode; }
    double GetDownloadedBytes() const { return m_downloaded; }
    // 0 when the server gave no length.
    double GetTotalBytes() const { return m_total; }
    double GetSpeed() const { return m_speed; } // bytes a second
    // -1 when not known.
    long long GetEstimatedRemainingMs() const { return m_remainingMs; }
    double GetPercent() const { return m_total > 0 ? 100.0 * m_downloaded / m_total : 0.0; }

    wxString m_url;
    long m_responseCode = 0;
    double m_downloaded = 0;
    double m_total = 0;
    double m_speed = 0;
    long long m_remainingMs = -1;
};

wxDECLARE_EVENT(kxEVT_CURL_BEGIN_PERFORM, KXCurlEvent);
wxDECLARE_EVENT(kxEVT_CURL_DOWNLOAD, KXCurlEvent);
wxDECLARE_EVENT(kxEVT_CURL_END_PERFORM, KXCurlEvent);

class KXCurlDownloadThread
{
public:
    KXCurlDownloadThread(wxEvtHandler* handler, int id = wxID_ANY);
    // Aborts a running transfer and waits for the worker.
    ~KXCurlDownloadThread();
    KXCurlDownloadThread(const KXCurlDownloadThread&) = delete;
    KXCurlDownloadThread& operator=(const KXCurlDownloadThread&) = delete;

    void SetURL(const wxString& url) { m_url = url; }
    wxString GetURL() const { return m_url; }
    // Not owned; written by the worker until the end event.
    void SetOutputStream(wxOutputStream* stream) { m_output = stream; }
    KXCurlBase& GetCurl() { return m_curl; }

    // Starts the transfer; false when one is running, no output is set, or the address is
    // refused (not HTTPS and not the loopback host). A refused address still ends with an
    // end event (code 0) so the caller has one path for every failure.
    bool Download();
    void Abort() { m_abort = true; }
    bool IsRunning() const { return m_running; }
    // The reason of the last failure, for the user.
    wxString GetDetailedErrorString() const;

    // True for https, or for http to 127.0.0.1, ::1 or localhost.
    static bool IsAllowedURL(const wxString& url);

private:
    void Run(std::string url);
    void Join();

    wxEvtHandler* m_handler;
    int m_id;
    KXCurlBase m_curl;
    wxString m_url;
    wxOutputStream* m_output = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_abort{false};
    mutable std::mutex m_errorMutex;
    wxString m_error;
};
