#include "export/html5/dialogs/kxtemplateparamgriddlg.h"


#include <algorithm>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/splitter.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include "common/kxproduct.h"
#include "core/kxtextutils.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "export/html5/dialogs/kxajaxparamgridmanager.h"
#include "export/html5/dialogs/kxpreviewscheme.h"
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

constexpr const char* kPreviewOrigin = "kxpreview://template/";

} // namespace

CKXTemplateParamGridDlg::CKXTemplateParamGridDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : CKXAjaxTemplateEditorDlgUI(parent, id, title.empty() ? _("Template Parameters") : title, pos, size, style),
      m_presets(m_presetChoice, &CKXTemplateParamGridDlg::GetUserPresetsKey)
{
    m_paramGrid->SetOwner(this);
    if (KXConfig::Get()->GetConfigTable())
        SetSize(KXConfig::Get()->GetConfigTable()->GetSize(kTemplateEditorSizeKey, GetSize()));
    Centre();

    kxPreparePreviewView(m_webView);
    m_scripts = std::make_unique<KXPreviewScripts>(m_webView);

    // OnFirstIdle sets the sash instead. Unbound with the handler pointer it was bound with:
    // a binding matches only the same sink type.
    m_splitter->Unbind(wxEVT_IDLE, &CKXTemplateParamGridDlg::OnSplitterIdle,
                       static_cast<CKXAjaxTemplateEditorDlgUI*>(this));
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
    m_scripts.reset();
    kxServePreviewFolders(m_webView, {});
    m_loadTimer.Stop();
    // A preview export cut short would leave a partial page that later dialogs take for the
    // cached preview.
    const bool unfinished = m_previewGenerator != nullptr;
    ReleasePreviewExport();
    if (unfinished)
        RemovePreviewFolder();
    m_presets.Store();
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
            value = wxString::Format("%d", param->GetIndexValue());
        } else {
            switch (param->GetDataType()) {
            case kxTPL_BOOL: value = param->GetBoolValue() ? "true" : "false"; break;
            case kxTPL_INTEGER: value = wxString::Format("%d", param->GetIntValue()); break;
            case kxTPL_FLOAT:
                value = wxString::FromCDouble(double(float(param->GetFloatValue())), 6);
                break;
            case kxTPL_COLOR: {
                const wxColour colour = param->GetColourValue();
                value = kxJsStringLiteral(colour.IsOk() ? colour.GetAsString(wxC2S_CSS_SYNTAX) : wxString());
                break;
            }
            default: value = kxJsStringLiteral(param->GetValueAsText()); break;
            }
        }
        script += "TemplateParams[" + kxJsStringLiteral(param->GetId()) + "]=" + value + ";";
    }
    return script + "UI.UpdateTemplateParamsChanged();";
}

void CKXTemplateParamGridDlg::SetTemplate(KXExportTemplate* exportTemplate)
{
    m_presets.Store();
    m_template = exportTemplate;
    if (!m_template || !m_template->IsOpen())
        return;
    m_params.clear();
    m_template->GetParams(m_params);
    m_paramGrid->SetParams(&m_params);
    m_presets.Bind(m_template, &m_params);
}

void CKXTemplateParamGridDlg::SelectMatchingPreset()
{
    m_presets.SelectMatching();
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
    m_pageFinished = false;
    m_loadRetries = 60;
    m_pendingTicks = 0;
    kxServePreviewFolders(m_webView, {{"template", m_previewFolder}});
    m_previewURL = wxString(kPreviewOrigin) + "demo.html";
    m_webView->LoadURL(m_previewURL);
    m_loadTimer.Start(500);
}

void CKXTemplateParamGridDlg::OnLoadTimer(wxTimerEvent&)
{
    // A tick inside the wait for the page's answer is no try of its own.
    if (m_scripts->IsWaiting())
        return;
    if (m_pageLoaded || m_loadRetries <= 0) {
        m_loadTimer.Stop();
        return;
    }
    // A request made while the view still loads the blank page it starts with is dropped by
    // the engine, which then shows another address again: ask again.
    const bool busy = m_webView->IsBusy();
    if (!busy && m_webView->GetCurrentURL() != m_previewURL) {
        --m_loadRetries;
        RequestPreviewPage();
        return;
    }
    // Until the engine reports the page finished it is on its way: a loaded machine may take
    // the engine's start and first load far past many ticks, and asking the blank page in the
    // meantime would only use up the tries. One that never even starts is asked for again, and
    // so is one the engine dropped while it went on reporting itself busy with no address
    // (it does now and then): that view is stopped first.
    if (busy || !m_pageFinished) {
        if (++m_pendingTicks >= 40) {
            --m_loadRetries;
            if (busy)
                m_webView->Stop();
            RequestPreviewPage();
        }
        return;
    }
    // Only a page that has loaded and still does not answer uses up a try. The report is used
    // up with it: the next try waits for another one (one that comes during this try's wait
    // included), or asks for the page again when none comes.
    m_pageFinished = false;
    m_pendingTicks = 0;
    --m_loadRetries;
    if (PreviewPageAnswers())
        OnPreviewPageReady();
}

void CKXTemplateParamGridDlg::RequestPreviewPage()
{
    m_pageFinished = false;
    m_pendingTicks = 0;
    m_webView->LoadURL(m_previewURL);
}

bool CKXTemplateParamGridDlg::PreviewPageAnswers()
{
    // The engine may report the blank page it starts with as finished under the preview's
    // address: the page counts once the document shown is the one at that address.
    wxString answer;
    return m_webView->GetCurrentURL() == m_previewURL && m_scripts->Run("String(location.href)", &answer) &&
           answer == m_previewURL;
}

void CKXTemplateParamGridDlg::OnPreviewPageReady()
{
    m_loadTimer.Stop();
    m_pageLoaded = true;
    UpdatePreview();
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
    if (event.GetURL() != m_previewURL || m_pageLoaded)
        return;
    m_pageFinished = true;
    if (!m_scripts->IsWaiting() && PreviewPageAnswers()) {
        OnPreviewPageReady();
        return;
    }
    // Often the end of the load comes while a tick waits for the page's answer, given before
    // the page was there: the page is asked once more after it, even when that tick was the
    // last try, or the page that has just come would never be seen.
    m_loadRetries = std::max(m_loadRetries, 1);
    if (!m_loadTimer.IsRunning())
        m_loadTimer.Start(500);
}

void CKXTemplateParamGridDlg::UpdatePreview()
{
    if (!m_pageLoaded)
        return;
    if (!m_scripts->Run(BuildPreviewScript(m_params)))
        wxLogError(_("Error while updating template preview"));
}

void CKXTemplateParamGridDlg::OnSavePreset(wxCommandEvent&)
{
    m_presets.SaveNew(this);
}

void CKXTemplateParamGridDlg::OnUpdateDeletePreset(wxUpdateUIEvent& event)
{
    event.Enable(m_presets.CanDeleteSelected());
}

void CKXTemplateParamGridDlg::OnDeletePreset(wxCommandEvent&)
{
    if (m_presets.DeleteSelected()) {
        m_paramGrid->RefreshValues();
        UpdatePreview();
    }
}

void CKXTemplateParamGridDlg::OnPresetSelected(wxCommandEvent&)
{
    if (m_presets.ApplySelected()) {
        m_paramGrid->RefreshValues();
        UpdatePreview();
    }
}

void CKXTemplateParamGridDlg::OnOK(wxCommandEvent&)
{
    if (m_template)
        m_template->SetParams(m_params);
    EndDialog(wxID_OK);
}
