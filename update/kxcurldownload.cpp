/*
 * Runs one libcurl transfer at a time on a worker thread and turns its course into wx events.
 * Download() checks the address and starts the thread, Run() sets up the curl handle and blocks in
 * curl_easy_perform, and curl calls back into CurlDlWrite for the body and CurlDlProgress for
 * progress and cancelling. The two threads share the atomic flags m_running and m_abort, and the
 * error text, which is guarded by m_errorMutex.
 */
#include "update/kxcurldownload.h"

#include <chrono>

#include <wx/intl.h>

wxDEFINE_EVENT(kxEVT_CURL_BEGIN_PERFORM, KXCurlEvent);
wxDEFINE_EVENT(kxEVT_CURL_DOWNLOAD, KXCurlEvent);
wxDEFINE_EVENT(kxEVT_CURL_END_PERFORM, KXCurlEvent);

namespace {

struct CurlDlUrlFree
{
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// What the two curl callbacks need, passed to them as their user pointer. Run() fills it by
// position, so the order of the fields matters.
struct CurlDlTransfer
{
    KXCurlDownloadThread* owner;
    wxOutputStream* output;
    std::atomic<bool>* abort;
    bool writeFailed = false;
    wxEvtHandler* handler;
    int id;
    wxString url;
    std::chrono::steady_clock::time_point lastProgress{};
};

// Returning a count other than the one offered makes curl end the transfer with an error;
// writeFailed lets Run() tell a failing output stream from a network fault.
size_t CurlDlWrite(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<CurlDlTransfer*>(user);
    const size_t bytes = size * count;
    transfer->output->Write(data, bytes);
    if (transfer->output->LastWrite() != bytes) {
        transfer->writeFailed = true;
        return 0;
    }
    return bytes;
}

int CurlDlProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<CurlDlTransfer*>(user);
    // Tested ahead of the throttle below, so that an abort takes effect at the next callback; a
    // non-zero return makes curl stop.
    if (*transfer->abort)
        return 1;
    const auto clock = std::chrono::steady_clock::now();
    // The last report skips the 100 ms throttle, or a listener might never see the full count.
    const bool finished = total > 0 && now >= total;
    if (!finished && clock - transfer->lastProgress < std::chrono::milliseconds(100))
        return 0;
    if (now == 0 && !finished)
        return 0;
    transfer->lastProgress = clock;
    KXCurlEvent event(kxEVT_CURL_DOWNLOAD, transfer->id);
    event.m_url = transfer->url;
    event.m_downloaded = static_cast<double>(now);
    event.m_total = static_cast<double>(total);
    curl_off_t speed = 0;
    curl_easy_getinfo(transfer->owner->GetCurl().GetCurlHandle(), CURLINFO_SPEED_DOWNLOAD_T, &speed);
    event.m_speed = static_cast<double>(speed);
    // With 6000000 bytes left at 2000000 a second this gives 3000 ms; without a speed or a total
    // the field keeps its -1.
    if (speed > 0 && total > 0)
        event.m_remainingMs = static_cast<long long>(1000.0 * static_cast<double>(total - now) / static_cast<double>(speed));
    transfer->handler->QueueEvent(event.Clone());
    return 0;
}

} // namespace

KXCurlDownloadThread::KXCurlDownloadThread(wxEvtHandler* handler, int id) : m_handler(handler), m_id(id) {}

KXCurlDownloadThread::~KXCurlDownloadThread()
{
    // The flag must be set before the wait, which lasts until curl next calls CurlDlProgress.
    // Run() uses members of this object, so they may not go away earlier.
    m_abort = true;
    Join();
}

void KXCurlDownloadThread::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

wxString KXCurlDownloadThread::GetDetailedErrorString() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

bool KXCurlDownloadThread::IsAllowedURL(const wxString& url)
{
    // curl's own parser splits the address. It gets no default scheme, so a bare "example.com/a"
    // is refused.
    std::unique_ptr<CURLU, CurlDlUrlFree> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.utf8_str().data(), 0) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0);
    const std::string s = scheme ? scheme : "";
    const std::string h = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    if (s == "https")
        return true;
    // The whole host is compared, so "localhost.example.com" does not match; curl keeps the
    // brackets of an IPv6 host.
    return s == "http" && (h == "127.0.0.1" || h == "localhost" || h == "[::1]");
}

bool KXCurlDownloadThread::Download()
{
    if (m_running || !m_output || !m_curl.GetCurlHandle())
        return false;
    // A finished worker stays joinable, and assigning to a joinable std::thread would end the
    // program.
    Join();
    m_abort = false;
    if (!IsAllowedURL(m_url)) {
        {
            std::lock_guard lock(m_errorMutex);
            m_error = wxString::Format(_("Refused to download [%s]: only HTTPS addresses are allowed."), m_url);
        }
        KXCurlEvent event(kxEVT_CURL_END_PERFORM, m_id);
        event.m_url = m_url;
        m_handler->QueueEvent(event.Clone());
        return false;
    }
    // Set before the thread exists, so it cannot overwrite the false that Run() stores at its end.
    m_running = true;
    m_worker = std::thread(&KXCurlDownloadThread::Run, this, std::string(m_url.utf8_str().data()));
    return true;
}

void KXCurlDownloadThread::Run(std::string url)
{
    CURL* handle = m_curl.GetCurlHandle();
    CurlDlTransfer transfer{this, m_output, &m_abort, false, m_handler, m_id, wxString::FromUTF8(url)};

    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Plain http is possible for the first request alone, which IsAllowedURL has limited to the
    // loopback host; a redirect to http fails.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CurlDlWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // curl leaves progress calls off by default, and without them Abort() would have no effect.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CurlDlProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);

    KXCurlEvent begin(kxEVT_CURL_BEGIN_PERFORM, m_id);
    begin.m_url = transfer.url;
    m_handler->QueueEvent(begin.Clone());

    const CURLcode result = curl_easy_perform(handle);
    long code = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    // The buffer lives on this stack while the handle outlives the call, so it is detached.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
    {
        std::lock_guard lock(m_errorMutex);
        if (result == CURLE_OK)
            m_error = code >= 200 && code < 300 ? wxString() : wxString::Format("HTTP %ld", code);
        else if (transfer.writeFailed)
            m_error = _("Could not write the downloaded file.");
        else
            m_error = wxString::FromUTF8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    }
    KXCurlEvent end(kxEVT_CURL_END_PERFORM, m_id);
    end.m_url = transfer.url;
    // A 200 answer that breaks off in the middle reports 0, not 200.
    end.m_responseCode = result == CURLE_OK ? code : 0;
    // Cleared before the end event is queued, so its handler can call Download() again at once.
    m_running = false;
    m_handler->QueueEvent(end.Clone());
}
