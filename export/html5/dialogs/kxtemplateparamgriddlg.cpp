#include "export/html5/dialogs/kxtemplateparamgriddlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/splitter.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include "common/kxproduct.h"
#include "core/kxtextutils.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "core/kxuuid.h"
#include "export/html5/dialogs/kxajaxparamgridmanager.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxajaxoptions.h"
#include "export/html5/kxziparchiver.h"
#include "media/kxmedia.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/lazyload/kxwebviewdata.h"

namespace {

constexpr const char* kTemplateEditorSizeKey = "export.ajax.ui.templateeditor.size";

bool ParamGridIsUuidText(const wxString& uuid)
{
    if (uuid.empty())
        return false;
    for (wxUniChar c : uuid) {
        const unsigned v = c.GetValue();
        if (!((v >= '0' && v <= '9') || (v >= 'a' && v <= 'f') || (v >= 'A' && v <= 'F') || v == '-'))
            return false;
    }
    return true;
}

// The preview page comes from a scheme of our own that serves the preview folder and nothing
// else: a template's page must not read the user's files, nor send anything anywhere.
constexpr const char* kPreviewScheme = "kxpreview";
constexpr const char* kPreviewOrigin = "kxpreview://template/";
constexpr const char* kPreviewPolicy =
    "default-src kxpreview: data: blob: 'unsafe-inline' 'unsafe-eval'; form-action 'none'; base-uri kxpreview:";
constexpr std::size_t kPreviewFileLimit = 64u << 20;

// The view and folder of the preview on show; WebKit calls the handler on the GUI thread.
WebKitWebView* g_previewView = nullptr;
wxString g_previewRoot;

const char* ParamGridMimeType(const wxString& ext)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {"html", "text/html"}, {"htm", "text/html"},        {"js", "text/javascript"}, {"css", "text/css"},
        {"json", "application/json"}, {"png", "image/png"}, {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"},
        {"gif", "image/gif"}, {"svg", "image/svg+xml"},     {"mp3", "audio/mpeg"},     {"mp4", "video/mp4"},
        {"woff", "font/woff"}, {"woff2", "font/woff2"},     {"xml", "text/xml"},       {"txt", "text/plain"},
    };
    for (const auto& [known, type] : kTypes)
        if (ext.IsSameAs(known, false))
            return type;
    return "application/octet-stream";
}

// The file below the preview folder that the request names, read whole; false for anything
// outside it (also through a link), missing or too large.
bool ParamGridReadPreviewFile(WebKitURISchemeRequest* request, std::string& bytes, wxString& ext)
{
    if (g_previewRoot.empty() || webkit_uri_scheme_request_get_web_view(request) != g_previewView)
        return false;
    const char* rawPath = webkit_uri_scheme_request_get_path(request);
    char* decoded = rawPath ? g_uri_unescape_string(rawPath, nullptr) : nullptr;
    if (!decoded)
        return false;
    wxString relative = wxString::FromUTF8(decoded);
    g_free(decoded);
    while (relative.StartsWith("/"))
        relative.erase(0, 1);
    if (!kxIsContainedRelativePath(relative))
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::canonical(kxToFsPath(g_previewRoot), ec);
    if (ec)
        return false;
    const fs::path file = fs::canonical(root / kxToFsPath(relative), ec);
    if (ec || !fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kPreviewFileLimit)
        return false;
    if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end())
        return false;
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ext = kxGetFileExt(wxString::FromUTF8(file.string()));
    return !in.bad();
}

void ParamGridServePreview(WebKitURISchemeRequest* request, gpointer)
{
    std::string bytes;
    wxString ext;
    if (!ParamGridReadPreviewFile(request, bytes, ext)) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const gsize size = bytes.size();
    GBytes* data = g_bytes_new(bytes.data(), size);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    g_bytes_unref(data);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_content_type(response, ParamGridMimeType(ext));
    // Every document of the preview, frames and pictures with scripts included, may load
    // only from this scheme: no file, no network.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", kPreviewPolicy);
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

void ParamGridRegisterPreviewScheme(WebKitWebView* view)
{
    static WebKitWebContext* registered = nullptr;
    WebKitWebContext* context = webkit_web_view_get_context(view);
    if (!context || context == registered)
        return;
    webkit_web_context_register_uri_scheme(context, kPreviewScheme, ParamGridServePreview, nullptr, nullptr);
    // Its pages load their own data files with requests of their own.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context),
                                                                kPreviewScheme);
    registered = context;
}

} // namespace

CKXTemplateParamGridDlg::CKXTemplateParamGridDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : CKXAjaxTemplateEditorDlgUI(parent, id, title.empty() ? _("Template Parameters") : title, pos, size, style)
{
    m_paramGrid->SetOwner(this);
    if (KXConfig::Get()->GetConfigTable())
        SetSize(KXConfig::Get()->GetConfigTable()->GetSize(kTemplateEditorSizeKey, GetSize()));
    Centre();

    if (auto* view = static_cast<WebKitWebView*>(m_webView->GetNativeBackend())) {
        ParamGridRegisterPreviewScheme(view);
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    // OnFirstIdle sets the sash instead.
    m_splitter->Unbind(wxEVT_IDLE, &CKXTemplateParamGridDlg::OnSplitterIdle, this);
    Bind(wxEVT_IDLE, &CKXTemplateParamGridDlg::OnFirstIdle, this);
    m_loadTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CKXTemplateParamGridDlg::OnLoadTimer, this);
    m_webView->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NEWWINDOW"), &CKXTemplateParamGridDlg::OnCreateBrowser, this);
    m_webView->Bind(kxWebViewEventType("wxEVT_WEBVIEW_NAVIGATING"), &CKXTemplateParamGridDlg::OnNavigating, this);
    m_webView->Bind(kxWebViewEventType("wxEVT_WEBVIEW_LOADED"), &CKXTemplateParamGridDlg::OnPreviewLoaded, this);
    m_okButton->Bind(wxEVT_BUTTON, &CKXTemplateParamGridDlg::OnOK, this);
    m_presetChoice->Bind(wxEVT_CHOICE, &CKXTemplateParamGridDlg::OnPresetSelected, this);
    Bind(kxEVT_THREAD_PROGRESS, [](CKXThreadEvent&) {});
    Bind(kxEVT_THREAD_QUESTION, &CKXTemplateParamGridDlg::OnExportPreviewError, this);
    Bind(kxEVT_THREAD_FAILED, &CKXTemplateParamGridDlg::OnExportPreviewError, this);
    Bind(kxEVT_THREAD_COMPLETED, &CKXTemplateParamGridDlg::OnPreviewGenerated, this);
}

CKXTemplateParamGridDlg::~CKXTemplateParamGridDlg()
{
    if (g_previewView == m_webView->GetNativeBackend()) {
        g_previewView = nullptr;
        g_previewRoot.clear();
    }
    m_loadTimer.Stop();
    // A preview export cut short would leave a partial page that later dialogs take for the
    // cached preview.
    const bool unfinished = m_previewGenerator != nullptr;
    ReleasePreviewExport();
    if (unfinished)
        RemovePreviewFolder();
    SaveUserPresets();
    if (KXConfig::Get()->GetConfigTable())
        KXConfig::Get()->GetConfigTable()->SetSize(kTemplateEditorSizeKey, GetSize());
    Unbind(wxEVT_IDLE, &CKXTemplateParamGridDlg::OnFirstIdle, this);
    m_webView->Unbind(kxWebViewEventType("wxEVT_WEBVIEW_NEWWINDOW"), &CKXTemplateParamGridDlg::OnCreateBrowser, this);
    m_webView->Unbind(kxWebViewEventType("wxEVT_WEBVIEW_NAVIGATING"), &CKXTemplateParamGridDlg::OnNavigating, this);
    m_webView->Unbind(kxWebViewEventType("wxEVT_WEBVIEW_LOADED"), &CKXTemplateParamGridDlg::OnPreviewLoaded, this);
    m_okButton->Unbind(wxEVT_BUTTON, &CKXTemplateParamGridDlg::OnOK, this);
    m_presetChoice->Unbind(wxEVT_CHOICE, &CKXTemplateParamGridDlg::OnPresetSelected, this);
    Unbind(kxEVT_THREAD_QUESTION, &CKXTemplateParamGridDlg::OnExportPreviewError, this);
    Unbind(kxEVT_THREAD_FAILED, &CKXTemplateParamGridDlg::OnExportPreviewError, this);
    Unbind(kxEVT_THREAD_COMPLETED, &CKXTemplateParamGridDlg::OnPreviewGenerated, this);
    // The grid outlives this part of the dialog: it must not reach the list or the dialog.
    m_paramGrid->SetOwner(nullptr);
    m_paramGrid->Clear();
}

wxString CKXTemplateParamGridDlg::GetUserPresetsKey(const wxString& uuid)
{
    return "export.ajax.template." + uuid + ".user_presets";
}

wxString CKXTemplateParamGridDlg::GetPreviewFolderFor(const wxString& uuid)
{
    if (!ParamGridIsUuidText(uuid))
        return wxString();
    wxString version = kxPRODUCT_VERSION;
    version.Replace(".", "_");
    wxFileName folder = wxFileName::DirName(KXConfig::Get()->GetUserDataDir());
    folder.AppendDir("ajax");
    folder.AppendDir(version);
    folder.AppendDir(uuid);
    return folder.GetPath();
}

wxString CKXTemplateParamGridDlg::BuildPreviewScript(const KXTemplateParamList& params)
{
    wxString script;
    for (const auto& param : params) {
        if (!param)
            continue;
        wxString value;
        if (param->HasValueList()) {
            value = wxString::Format("%d", param->GetValueIndex());
        } else {
            switch (param->GetDataType()) {
            case kxTPL_BOOL: value = param->GetBool() ? "true" : "false"; break;
            case kxTPL_INTEGER: value = wxString::Format("%d", param->GetLong()); break;
            case kxTPL_FLOAT:
                value = wxString::FromCDouble(double(float(param->GetDouble())), 6);
                break;
            case kxTPL_COLOR: {
                const wxColour colour = param->GetColour();
                value = kxJsStringLiteral(colour.IsOk() ? colour.GetAsString(wxC2S_CSS_SYNTAX) : wxString());
                break;
            }
            default: value = kxJsStringLiteral(param->GetValueText()); break;
            }
        }
        script += "TemplateParams[" + kxJsStringLiteral(param->GetId()) + "]=" + value + ";";
    }
    return script + "UI.UpdateTemplateParamsChanged();";
}

void CKXTemplateParamGridDlg::SetTemplate(KXExportTemplate* exportTemplate)
{
    SaveUserPresets();
    m_template = exportTemplate;
    if (!m_template || !m_template->IsOpen())
        return;
    LoadUserPresets();
    m_params.clear();
    m_template->GetParams(m_params);
    m_paramGrid->SetParams(&m_params);
    m_presetChoice->Clear();
    for (const KXTemplatePreset& preset : m_template->GetPresets())
        m_presetChoice->Append(preset.GetName());
    for (const auto& preset : m_userPresets)
        m_presetChoice->Append(preset->GetName());
    m_presetChoice->Append(_("Custom"));
    SelectMatchingPreset();
}

int CKXTemplateParamGridDlg::TemplatePresetCount() const
{
    return m_template ? int(m_template->GetPresets().size()) : 0;
}

void CKXTemplateParamGridDlg::SelectMatchingPreset()
{
    int index = 0;
    if (m_template) {
        for (const KXTemplatePreset& preset : m_template->GetPresets()) {
            if (preset.Matches(m_params)) {
                m_presetChoice->SetSelection(index);
                return;
            }
            ++index;
        }
    }
    for (const auto& preset : m_userPresets) {
        if (preset->Matches(m_params)) {
            m_presetChoice->SetSelection(index);
            return;
        }
        ++index;
    }
    if (m_presetChoice->GetCount() > 0)
        m_presetChoice->SetSelection(int(m_presetChoice->GetCount()) - 1);
}

void CKXTemplateParamGridDlg::OnFirstIdle(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &CKXTemplateParamGridDlg::OnFirstIdle, this);
    m_splitter->SetSashPosition(240);
    m_paramGrid->SetDescBoxHeight(50);
    m_paramGrid->SetSplitterLeft(true, true);
    Refresh();
    GeneratePreview();
    event.Skip();
}

void CKXTemplateParamGridDlg::GeneratePreview()
{
    if (!m_template)
        return;
    m_previewFolder = GetPreviewFolderFor(m_template->GetUuid());
    if (m_previewFolder.empty()) {
        wxLogError(_("The template has no valid identifier; there is no preview."));
        return;
    }
    if (wxFileName(m_previewFolder, "demo.html").FileExists()) {
        OpenPreviewPage();
        return;
    }

    wxBusyInfo busy(_("Generating preview..."), this);
    if (!wxFileName::Mkdir(m_previewFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        wxLogError(_("Error while generating preview..."));
        return;
    }
    ReleasePreviewExport();
    m_previewProjectPath = kxCreateTempFileName("lwproj");
    if (m_previewProjectPath.empty()) {
        wxLogError(_("Error while generating preview..."));
        return;
    }
    kxForceRemoveFile(m_previewProjectPath);
    m_previewProject = std::make_unique<CKXProject>();
    if (m_previewProject->Create(m_previewProjectPath, true, _("Preview"), wxString()) != 0) {
        wxLogError(_("Error while generating preview..."));
        ReleasePreviewExport();
        return;
    }
    m_previewProject->SetSize(540, 360);
    m_previewProject->SetBgColour(wxColour(127, 127, 224, 255));
    auto* slide = new CKXSlide();
    slide->SetStoredDuration(1000000);
    m_previewProject->AddSlide(slide, -1);
    m_previewProject->SetTimingDirty(true);
    m_previewProject->UpdateSlideStartTimes();

    KXAjaxOptions options;
    options.language_id = KXLanguage::Get()->GetLanguage();
    m_previewGenerator = std::make_unique<CKXAjaxGenerator>();
    m_previewGenerator->SetEventHandler(this, wxID_ANY, wxID_ANY);
    m_previewGenerator->SetOptions(options);
    m_previewGenerator->SetTemplate(m_template);
    // A start that fails posts its failure event as well.
    m_previewGenerator->Start(m_previewProject.get(), m_previewFolder);
}

void CKXTemplateParamGridDlg::ReleasePreviewExport()
{
    if (m_previewGenerator) {
        m_previewGenerator->Cancel();
        m_previewGenerator.reset();
    }
    if (m_previewProject) {
        m_previewProject->Close(false);
        m_previewProject.reset();
    }
    if (!m_previewProjectPath.empty()) {
        kxForceRemoveFile(m_previewProjectPath);
        m_previewProjectPath.clear();
    }
}

void CKXTemplateParamGridDlg::OnPreviewGenerated(CKXThreadEvent&)
{
    ReleasePreviewExport();
    OpenPreviewPage();
}

void CKXTemplateParamGridDlg::OnExportPreviewError(CKXThreadEvent& event)
{
    if (event.GetEventType() == kxEVT_THREAD_QUESTION) {
        wxLogError("kxtemplateparamgriddlg: %s", event.GetString());
        if (m_previewGenerator) {
            m_previewGenerator->SetErrorAnswer(CKXAjaxGenerator::kAnswerContinueAll);
            m_previewGenerator->Resume();
        }
        return;
    }
    wxLogError(_("Error while generating preview..."));
    ReleasePreviewExport();
    RemovePreviewFolder();
}

void CKXTemplateParamGridDlg::RemovePreviewFolder()
{
    // Only the template's own preview folder, so the next dialog tries again.
    if (!m_previewFolder.empty() && wxFileName::DirExists(m_previewFolder))
        kxRemoveDir(m_previewFolder, kxRD_TREE);
}

void CKXTemplateParamGridDlg::OpenPreviewPage()
{
    m_pageLoaded = false;
    m_loadRetries = 60;
    g_previewView = static_cast<WebKitWebView*>(m_webView->GetNativeBackend());
    g_previewRoot = m_previewFolder;
    m_previewURL = wxString(kPreviewOrigin) + "demo.html";
    m_webView->LoadURL(m_previewURL);
    m_loadTimer.Start(500);
}

void CKXTemplateParamGridDlg::OnLoadTimer(wxTimerEvent&)
{
    // A request made while the view still loads the blank page it starts with is dropped by
    // the engine: ask again until the page is there.
    if (m_pageLoaded || m_loadRetries-- <= 0) {
        m_loadTimer.Stop();
        return;
    }
    if (!m_webView->IsBusy() && m_webView->GetCurrentURL() != m_previewURL)
        m_webView->LoadURL(m_previewURL);
}

void CKXTemplateParamGridDlg::OnCreateBrowser(wxWebViewEvent& event)
{
    event.Veto();
}

void CKXTemplateParamGridDlg::OnNavigating(wxWebViewEvent& event)
{
    // A page that cannot load from elsewhere could still go there, with data in the address.
    const wxString url = event.GetURL();
    if (!url.StartsWith(kPreviewOrigin) && url != "about:blank")
        event.Veto();
}

void CKXTemplateParamGridDlg::OnPreviewLoaded(wxWebViewEvent& event)
{
    if (m_previewURL.empty())
        return;
    // The blank page the view starts with loads as well.
    if (event.GetURL() != m_previewURL)
        return;
    m_loadTimer.Stop();
    m_pageLoaded = true;
    UpdatePreview();
}

void CKXTemplateParamGridDlg::UpdatePreview()
{
    if (!m_pageLoaded)
        return;
    if (!m_webView->RunScript(BuildPreviewScript(m_params)))
        wxLogError(_("Error while updating template preview"));
}

void CKXTemplateParamGridDlg::LoadUserPresets()
{
    if (!m_template || !KXConfig::Get()->GetConfigTable())
        return;
    const wxJSONValue stored = KXConfig::Get()->GetConfigTable()->GetJSONValue(GetUserPresetsKey(m_template->GetUuid()));
    if (!stored.IsArray())
        return;
    for (int i = 0; i < stored.Size(); ++i) {
        auto preset = std::make_unique<KXTemplatePreset>();
        preset->FromJSON(stored.ItemAt(i));
        m_userPresets.push_back(std::move(preset));
    }
}

void CKXTemplateParamGridDlg::SaveUserPresets()
{
    if (m_template && KXConfig::Get()->GetConfigTable()) {
        wxJSONValue list(wxJSONTYPE_ARRAY);
        for (const auto& preset : m_userPresets) {
            wxJSONValue value;
            preset->ToJSON(value);
            list.Append(value);
        }
        KXConfig::Get()->GetConfigTable()->SetJSON(GetUserPresetsKey(m_template->GetUuid()), list);
    }
    m_userPresets.clear();
}

void CKXTemplateParamGridDlg::OnSavePreset(wxCommandEvent&)
{
    const int count = int(m_presetChoice->GetCount());
    const wxString name = wxGetTextFromUser(_("Enter preset name"), "Pellora", wxString::Format(_("Preset %d"), count + 1),
                                            this, wxDefaultCoord, wxDefaultCoord, true);
    if (name.empty())
        return;
    wxJSONValue record(wxJSONTYPE_OBJECT);
    record["id"] = kxUuidToString(kxNewUuid());
    record["name"] = name;
    auto preset = std::make_unique<KXTemplatePreset>();
    preset->FromJSON(record);
    preset->SetValuesFrom(m_params);
    m_userPresets.push_back(std::move(preset));
    const int index = count > 0 ? count - 1 : 0;
    m_presetChoice->Insert(name, unsigned(index));
    m_presetChoice->SetSelection(index);
}

void CKXTemplateParamGridDlg::OnUpdateDeletePreset(wxUpdateUIEvent& event)
{
    const int selection = m_presetChoice->GetSelection();
    event.Enable(selection >= TemplatePresetCount() && selection < int(m_presetChoice->GetCount()) - 1);
}

void CKXTemplateParamGridDlg::OnDeletePreset(wxCommandEvent&)
{
    const int selection = m_presetChoice->GetSelection();
    const int first = TemplatePresetCount();
    if (selection < first || selection >= int(m_presetChoice->GetCount()) - 1)
        return;
    m_userPresets.erase(m_userPresets.begin() + (selection - first));
    m_presetChoice->Delete(unsigned(selection));
    m_presetChoice->SetSelection(selection);
    wxCommandEvent selected(wxEVT_CHOICE, m_presetChoice->GetId());
    selected.SetInt(selection);
    OnPresetSelected(selected);
}

void CKXTemplateParamGridDlg::OnPresetSelected(wxCommandEvent&)
{
    const int selection = m_presetChoice->GetSelection();
    if (selection < 0 || selection >= int(m_presetChoice->GetCount()) - 1)
        return;
    const int first = TemplatePresetCount();
    const KXTemplatePreset* preset = nullptr;
    if (selection < first)
        preset = &m_template->GetPresets()[size_t(selection)];
    else if (size_t(selection - first) < m_userPresets.size())
        preset = m_userPresets[size_t(selection - first)].get();
    if (!preset)
        return;
    preset->ApplyTo(m_params);
    m_paramGrid->RefreshValues();
    UpdatePreview();
}

void CKXTemplateParamGridDlg::OnOK(wxCommandEvent&)
{
    if (m_template)
        m_template->SetParams(m_params);
    EndDialog(wxID_OK);
}
