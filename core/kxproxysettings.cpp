#include "core/kxproxysettings.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <wx/filename.h>

#include "common/kxbomfile.h"
#include "common/kxproduct.h"
#include "core/kxfileutils.h"
#include "core/kxuserpaths.h"
#include "platform/curl/kxcurl.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

constexpr const char* kType = "proxytype";
constexpr const char* kUse = "useproxy";
constexpr const char* kHost = "proxyhost";
constexpr const char* kPort = "proxyport";
constexpr const char* kUserName = "proxyusername";
constexpr const char* kPassword = "proxypassword";

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using GSettingsPtr = std::unique_ptr<GSettings, GObjectUnref>;
struct GFree
{
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFree>;

// What the system says, in the terms of the settings: whether a proxy alone is in use, and
// the server as "host:port" when one is named.
struct SystemProxy
{
    bool proxyOnly = false;
    std::optional<wxString> server;
};

// True when the desktop decides: a proxy entered there, or an automatic configuration
// (which we cannot evaluate, so it counts as no proxy alone). "none" leaves the decision to
// the environment, as the desktop's schema is installed on desktops that never set it.
bool GetDesktopProxy(SystemProxy& out)
{
    static constexpr const char* kSchema = "org.gnome.system.proxy";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
    if (!schema)
        return false;
    g_settings_schema_unref(schema);

    const GSettingsPtr settings(g_settings_new(kSchema));
    const std::string mode = GText(g_settings_get_string(settings.get(), "mode")).get();
    if (mode == "auto")
        return true;
    if (mode != "manual")
        return false;
    // Downloads are mostly https; the http proxy serves when no https one is set.
    for (const char* child : {"https", "http"}) {
        const GSettingsPtr protocol(g_settings_get_child(settings.get(), child));
        const wxString host = wxString::FromUTF8(GText(g_settings_get_string(protocol.get(), "host")).get());
        if (host.empty())
            continue;
        out.proxyOnly = true;
        out.server = host + ":" + wxString::Format("%d", g_settings_get_int(protocol.get(), "port"));
        break;
    }
    return true;
}

// A proxy address as the environment gives it, turned into the settings' host:port form:
// any account and path go (the system's settings carry no account), and so does "http://",
// which is the default anyway; other schemes (socks5://) stay for the download library.
wxString ServerFromProxyUrl(const std::string& url)
{
    std::string scheme;
    size_t start = 0;
    if (const size_t colon = url.find("://"); colon != std::string::npos) {
        scheme = url.substr(0, colon + 3);
        start = colon + 3;
    }
    std::string authority = url.substr(start, url.find('/', start) - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    if (wxString::FromUTF8(scheme).IsSameAs("http://", false))
        scheme.clear();
    return wxString::FromUTF8(scheme + authority);
}

SystemProxy GetEnvironmentProxy()
{
    SystemProxy out;
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && std::string(value) == "*")
            return out;
    }
    // The upper-case HTTP_PROXY is left out as the download library leaves it out: a web
    // server's CGI environment can set it from a request header.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            out.proxyOnly = true;
            out.server = ServerFromProxyUrl(value);
            break;
        }
    }
    return out;
}

// The password lives in the desktop's secret store under the settings file it belongs to.
const SecretSchema* PasswordSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "Pellora.ProxySettings";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "settings";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

bool StoreSecretPassword(const wxString& settingsFile, const wxString& password)
{
    GError* error = nullptr;
    const wxString label = wxString(kxPRODUCT_NAME) + " proxy password";
    const gboolean stored = secret_password_store_sync(PasswordSchema(), SECRET_COLLECTION_DEFAULT,
                                                       label.utf8_str(), password.utf8_str(), nullptr, &error,
                                                       "settings", settingsFile.utf8_str().data(), nullptr);
    if (error)
        g_error_free(error);
    return stored && !error;
}

std::optional<wxString> LookupSecretPassword(const wxString& settingsFile)
{
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(PasswordSchema(), nullptr, &error, "settings",
                                                  settingsFile.utf8_str().data(), nullptr);
    if (error)
        g_error_free(error);
    if (!password)
        return std::nullopt;
    const wxString result = wxString::FromUTF8(password);
    secret_password_free(password);
    return result;
}

void ClearSecretPassword(const wxString& settingsFile)
{
    GError* error = nullptr;
    secret_password_clear_sync(PasswordSchema(), nullptr, &error, "settings", settingsFile.utf8_str().data(),
                               nullptr);
    if (error)
        g_error_free(error);
}

} // namespace

KXProxySettings::KXProxySettings()
{
    m_settingsFile = kxGetUserDataDir() + wxFILE_SEP_PATH + kxPRODUCT_NAME + ".proxy";
    Load();
}

KXProxySettings::~KXProxySettings()
{
    Save();
}

bool KXProxySettings::Load()
{
    m_values = wxJSONValue();
    if (!wxFileName::FileExists(m_settingsFile)) {
        LoadSystemProxy();
        return true;
    }
    CKXFFile file;
    wxString text;
    if (!file.Open(m_settingsFile, "r") || !file.ReadAll(&text, true) || text.empty())
        return false;
    wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &m_values);
    const wxJSONValue& type = m_values.ItemAt(kType);
    if (type.IsValid() && type.AsInt() == 1) {
        LoadSystemProxy();
    } else if (m_values.IsObject() && !m_values.HasMember(kPassword)) {
        // Saved while the secret store answered; without it the password stays unknown
        // (and absent, so the next save does not overwrite the stored one with nothing).
        if (const std::optional<wxString> password = LookupSecretPassword(m_settingsFile))
            m_values[kPassword] = *password;
    }
    return true;
}

void KXProxySettings::LoadSystemProxy()
{
    if (m_systemLoaded)
        return;
    SystemProxy system;
    if (!GetDesktopProxy(system))
        system = GetEnvironmentProxy();

    m_values[kUse] = system.proxyOnly;
    long port = -1;
    if (system.server) {
        const wxString& server = *system.server;
        const int colon = server.Find(':', true);
        m_values[kHost] = colon == wxNOT_FOUND ? wxString() : server.Left(colon);
        const wxString portText = colon == wxNOT_FOUND ? server : server.Mid(colon + 1);
        if (portText.empty() || !portText.ToLong(&port, 10) || port < INT_MIN || port > INT_MAX)
            port = -1;
    }
    m_values[kPort] = static_cast<int>(port);
    m_values[kUserName] = wxString();
    m_values[kPassword] = wxString();
    m_values[kType] = 1;
    m_systemLoaded = true;
}

void KXProxySettings::ApplyTo(KXCurlBase* curl)
{
    if (!curl || !m_values.IsValid() || m_values.IsNull() || !m_values.HasMember(kType))
        return;
    switch (m_values.ItemAt(kType).AsInt()) {
    case 0:
        curl->UseProxy(false);
        break;
    case 2:
        curl->UseProxy(true);
        break;
    case 1:
        LoadSystemProxy();
        [[fallthrough]];
    default:
        if (m_values.HasMember(kUse))
            curl->UseProxy(m_values.ItemAt(kUse).AsBool());
        break;
    }
    if (m_values.HasMember(kHost))
        curl->SetProxyHost(m_values.ItemAt(kHost).AsString());
    if (m_values.HasMember(kPort))
        curl->SetProxyPort(m_values.ItemAt(kPort).AsLong());
    if (m_values.HasMember(kUserName))
        curl->SetProxyUsername(m_values.ItemAt(kUserName).AsString());
    if (m_values.HasMember(kPassword))
        curl->SetProxyPassword(m_values.ItemAt(kPassword).AsString());
}

bool KXProxySettings::Save()
{
    wxString text;
    const wxJSONWriter writer(wxJSONWRITER_NONE);
    writer.Write(m_values, text);
    if (text.empty())
        return true;

    // A password that the secret store took stays out of the file. An unknown one (none
    // in the file, the store silent at load) is neither written nor cleared.
    if (const wxJSONValue* password = m_values.Find(kPassword)) {
        const wxString clear = password->AsString();
        if (clear.empty()) {
            ClearSecretPassword(m_settingsFile);
        } else if (StoreSecretPassword(m_settingsFile, clear)) {
            wxJSONValue withoutPassword = m_values;
            withoutPassword.Remove(kPassword);
            writer.Write(withoutPassword, text);
        }
    }

    const wxString folder = wxFileName(m_settingsFile).GetPath();
    if (!wxFileName::DirExists(folder) && mkdir(folder.fn_str(), 0700) != 0)
        return false;
    // The temporary file it writes first is made owner-only, and the rename keeps that.
    return kxSaveTextFile(m_settingsFile, text, kxBOM_NONE);
}

int KXProxySettings::GetProxyType() const
{
    const wxJSONValue& v = m_values.ItemAt(kType);
    return v.IsValid() ? v.AsInt() : 1;
}

void KXProxySettings::SetProxyType(int type)
{
    m_values[kType] = type;
    m_systemLoaded = false;
}

void KXProxySettings::SetUseProxy(bool use)
{
    m_values[kUse] = use;
}

wxString KXProxySettings::GetProxyHost() const
{
    return m_values.ItemAt(kHost).AsString();
}

void KXProxySettings::SetProxyHost(const wxString& host)
{
    m_values[kHost] = host;
}

int KXProxySettings::GetProxyPort() const
{
    const wxJSONValue& v = m_values.ItemAt(kPort);
    return v.IsValid() ? v.AsInt() : -1;
}

void KXProxySettings::SetProxyPort(int port)
{
    m_values[kPort] = port;
}

wxString KXProxySettings::GetProxyUserName() const
{
    return m_values.ItemAt(kUserName).AsString();
}

void KXProxySettings::SetProxyUserName(const wxString& name)
{
    m_values[kUserName] = name;
}

wxString KXProxySettings::GetProxyPassword() const
{
    return m_values.ItemAt(kPassword).AsString();
}

void KXProxySettings::SetProxyPassword(const wxString& password)
{
    m_values[kPassword] = password;
}
