#include "platform/curl/kxcurl.h"

#include <mutex>

namespace {

void InitLibrary()
{
    // curl_easy_init would do this itself, but not safely from two threads at once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Null clears the option back to libcurl's default.
void SetText(CURL* handle, CURLoption option, const wxString& text)
{
    if (text.empty())
        curl_easy_setopt(handle, option, static_cast<const char*>(nullptr));
    else
        curl_easy_setopt(handle, option, text.utf8_str().data());
}

} // namespace

KXCurlBase::KXCurlBase()
{
    InitLibrary();
    m_handle = curl_easy_init();
}

KXCurlBase::~KXCurlBase()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
}

void KXCurlBase::UseProxy(bool use)
{
    m_useProxy = use;
    ApplyProxy();
}

void KXCurlBase::SetProxyHost(const wxString& host)
{
    m_proxyHost = host;
    ApplyProxy();
}

void KXCurlBase::SetProxyPort(long port)
{
    m_proxyPort = port;
    ApplyProxy();
}

void KXCurlBase::SetProxyUsername(const wxString& name)
{
    m_proxyUsername = name;
    ApplyProxy();
}

void KXCurlBase::SetProxyPassword(const wxString& password)
{
    m_proxyPassword = password;
    ApplyProxy();
}

void KXCurlBase::ApplyProxy()
{
    if (!m_handle || !m_useProxy)
        return;
    if (!*m_useProxy) {
        // The empty text switches the proxy off, the environment's included.
        curl_easy_setopt(m_handle, CURLOPT_PROXY, "");
        curl_easy_setopt(m_handle, CURLOPT_PROXYPORT, 0L);
        SetText(m_handle, CURLOPT_PROXYUSERNAME, wxString());
        SetText(m_handle, CURLOPT_PROXYPASSWORD, wxString());
        return;
    }
    SetText(m_handle, CURLOPT_PROXY, m_proxyHost);
    const long port = m_proxyPort >= 1 && m_proxyPort <= 65535 ? m_proxyPort : 0L;
    curl_easy_setopt(m_handle, CURLOPT_PROXYPORT, port);
    // Separate options, so a ":" in the name or password needs no escaping.
    SetText(m_handle, CURLOPT_PROXYUSERNAME, m_proxyUsername);
    SetText(m_handle, CURLOPT_PROXYPASSWORD, m_proxyPassword);
}
