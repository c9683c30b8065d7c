// How the program reaches the internet for its downloads: no proxy (type 0), the system's
// proxy (type 1) or a proxy the user entered (type 2), kept in "Pellora.proxy" in the
// user's data folder and applied to a download object before each download.
//
// The system's proxy is the desktop's (GSettings org.gnome.system.proxy, when it sets one)
// or else the one the environment names (https_proxy, http_proxy, all_proxy, no_proxy).
// The file is owner-only and replaced whole on every save. The proxy password goes to the
// desktop's secret store when one answers; only where none does is it kept in the file.
//
// Made where it is needed (it loads at once) and destroyed afterwards; the destructor
// saves. GUI thread only.
#pragma once

#include <wx/string.h>

#include "platform/json/jsonvalue.h"

class KXCurlBase;

class KXProxySettings
{
public:
    KXProxySettings();
    ~KXProxySettings();
    KXProxySettings(const KXProxySettings&) = delete;
    KXProxySettings& operator=(const KXProxySettings&) = delete;

    // No file: the system's settings, true. An unreadable or empty file: false, and the
    // values stay empty.
    bool Load();
    // Once per object until SetProxyType.
    void LoadSystemProxy();
    // Nothing without a download object or without a stored type.
    void ApplyTo(KXCurlBase* curl);
    // True also when there is nothing to write.
    bool Save();
    // The "Connection Settings" dialog, modal; saves after OK. Lives in the dialogs
    // library with the dialog, so that this class stays display-free: only code that links
    // the dialogs can call it.
    void ShowDialog();

    int GetProxyType() const;
    void SetProxyType(int type);
    void SetUseProxy(bool use);
    wxString GetProxyHost() const;
    void SetProxyHost(const wxString& host);
    int GetProxyPort() const;
    void SetProxyPort(int port);
    wxString GetProxyUserName() const;
    void SetProxyUserName(const wxString& name);
    wxString GetProxyPassword() const;
    void SetProxyPassword(const wxString& password);

private:
    wxString m_settingsFile;
    wxJSONValue m_values;
    bool m_systemLoaded = false;
};
