// The download object: one libcurl easy handle, owned here, and the proxy it goes through.
// The update download builds its requests on GetCurlHandle.
//
// Every proxy call writes the handle's proxy options at once, so the handle always
// reflects the object. Until UseProxy is called the handle keeps libcurl's defaults,
// which take the proxy from the environment (http_proxy, https_proxy, no_proxy).
// One thread at a time.
#pragma once

#include <optional>

#include <curl/curl.h>
#include <wx/string.h>

class KXCurlBase
{
public:
    KXCurlBase();
    ~KXCurlBase();
    KXCurlBase(const KXCurlBase&) = delete;
    KXCurlBase& operator=(const KXCurlBase&) = delete;

    // Null only when libcurl could not make a handle.
    CURL* GetCurlHandle() const { return m_handle; }

    // false: no proxy at all, whatever the environment says. true: the host set here, or
    // the environment's proxy while the host is empty.
    void UseProxy(bool use);
    void SetProxyHost(const wxString& host);
    // Outside 1..65535: the port the host names, else libcurl's default.
    void SetProxyPort(long port);
    void SetProxyUsername(const wxString& name);
    void SetProxyPassword(const wxString& password);

private:
    void ApplyProxy();

    CURL* m_handle = nullptr;
    std::optional<bool> m_useProxy;
    wxString m_proxyHost;
    long m_proxyPort = -1;
    wxString m_proxyUsername;
    wxString m_proxyPassword;
};
