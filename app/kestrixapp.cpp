#include "app/kestrixapp.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <gio/gio.h>

#include <wx/busyinfo.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextxml.h>
#include <wx/snglinst.h>

#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "app/kestrixview.h"
#include "app/kxdialogdocumentui.h"
#include "app/kxevents.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "widgets/kxrichtextxhtmlhandler.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturepresetsizes.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/kxscreenshot.h"
#include "clipboard/kxclipboard.h"
#include "common/kxipcchannel.h"
#include "common/kxlog.h"
#include "common/kxproduct.h"
#include "common/kxsystem.h"
#include "core/kxconfig.h"
#include "core/kxconfigjson.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "core/kxuserpaths.h"
#include "core/kxversion.h"
#include "dialogs/kxprivilegedlg.h"
#include "editors/library/kxlibrarymanager.h"
#include "graphics/context/contextbase.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtool.h"
#include "kxplugin/kxpluginmanager.h"
#include "media/kxmedia.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxformatstringman.h"
#include "model/project/kxprojectmanager.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxwavecache.h"
#include "model/tracks/kxcursorshape.h"
#include "platform/lazyload/kxlazyload.h"
#include "platform/tts/kxtts.h"
#include "widgets/kxdialogfit.h"
#include "widgets/kxwindowaccessibles.h"

namespace {

constexpr char kVendorName[] = "Brantor Systems, Inc.";

// Media starts once, from whichever thread first needs it. Re-entered from its own start
// (the sound library's start loads the media libraries, whose hook lands here again).
std::recursive_mutex g_mediaLock;
bool g_mediaStarted = false;
bool g_mediaOnFirstUse = false;

void StartMedia()
{
    const std::lock_guard lock(g_mediaLock);
    if (g_mediaStarted)
        return;
    g_mediaStarted = true;
    if (!KXMedia_Initialize())
        wxLogError(_("Failed to initialize multimedia library.\nAudio/Video related features will not "
                     "function properly!"));
}

// The document asks through the plain dialogs; its progress goes to the main frame's status bar.
class KXAppDocumentUI : public KXDialogDocumentUI
{
public:
    wxWindow* GetMainWindow() override { return App() ? App()->GetMainFrame() : nullptr; }
    void ShowProgress(bool show, const wxString& text) override
    {
        if (App())
            App()->ShowProgress(show, text);
    }
    void UpdateProgress(int value, const wxString& text) override
    {
        if (App())
            App()->UpdateProgress(value, text);
    }
    void PutRecentProject(const wxString& path) override
    {
        if (App() && App()->GetMainFrame())
            kxPutRecentProject(*App()->GetMainFrame(), path);
    }

private:
    static CKestrixApp* App() { return dynamic_cast<CKestrixApp*>(wxTheApp); }
};

// One program per product and version: another version is another program.
wxString InstanceName()
{
    return wxString(kxPRODUCT_NAME) + kxPRODUCT_VERSION;
}

} // namespace

void kxPutRecentProject(CKXMainFrame& frame, const wxString& path)
{
    frame.RemoveRecentFile(path);
    frame.AddRecentFile(path);
}

wxDocTemplate* kxRegisterProjectTemplate(wxDocManager* docManager)
{
    // The oldest project files keep their objects' texts as rich-text XML, read as XHTML.
    kxSetRichTextConverter(kxRichTextXmlToXhtml);
    // The manager owns its templates.
    return new wxDocTemplate(docManager, _("Pellora Project"), "*.lwproj", wxString(), "lwproj", _("Pellora Project"),
                             "PelloraView", wxCLASSINFO(CKestrixDoc), wxCLASSINFO(CKestrixView));
}

CKestrixApp::CKestrixApp() = default;

CKestrixApp::~CKestrixApp() = default;

bool CKestrixApp::OnInit()
{
    // Every web view of the program draws without acceleration. Told so before its first view,
    // before any thread reads the environment, the engine leaves out the probe of the toolkit's
    // OpenGL it would make on the GUI thread; a setting of the user's own stays.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    SetVendorName(kVendorName);
    SetAppName(kxPRODUCT_NAME);
    // The fonts load beside the instance check, the settings and the languages; the first
    // window needs them. Started once the environment above is set.
    CKXGraphicsContext::BeginStartupKXGraphics();

    // The lock file sits in the user's data folder rather than loose in the home folder.
    m_checker = std::make_unique<wxSingleInstanceChecker>();
    m_firstInstance = !(m_checker->Create(InstanceName(), kxPrepareConfigDir()) && m_checker->IsAnotherRunning());
    const bool channelStarted = StartIPCServer();
    if (!m_firstInstance) {
        SendToRunningInstance();
        CleanBeforeExit();
        return false;
    }
    // The first file named loads GLib's file-layer modules (where their cache is out of date,
    // all of them: TLS, proxies, settings backend, a dozen libraries), and the toolkit's theme
    // names one inside the first window's construction. Loaded beside the settings and
    // languages instead; GLib makes a second caller wait for the first. Joined on every way
    // out of this function.
    const std::jthread fileLayer([] { g_vfs_get_default(); });

    KXConfigJSON::Get()->InitConfigurations();
    KXConfig* config = KXConfig::Get();
    if (!config->InitConfigurations()) {
        CleanBeforeExit();
        return false;
    }
    UpgradeSettings();
    StartLogging();
    if (!m_channelFailure.empty())
        wxLogMessage("%s", m_channelFailure);
    // Without a folder no other user can enter nothing is shared: the texts of notes, drawn by
    // a program of their own, are what the user sees go.
    if (kxSharedSegmentFolder().empty())
        wxLogWarning(_("%s found no folder of your own to share its work with the programs it starts, so the texts "
                       "of notes are not drawn.\nTo mend this, make sure that the folder .cache/%s-segments in your "
                       "home folder can be made, or is a folder of yours that only you may open, or set "
                       "XDG_RUNTIME_DIR to such a folder; then start %s again."),
                     kxPRODUCT_NAME, kxPRODUCT_NAME, kxPRODUCT_NAME);
    // Where the program binds the media libraries on first use, media starts with the first
    // call into them, from here on: tens of megabytes a user who never plays a sound does not
    // pay for.
    const bool mediaHooked = kxOnLazyLibrariesLoaded("media", StartMedia);
    g_mediaOnFirstUse = kxOnLazyLibrariesLoaded("audio", StartMedia) && mediaHooked;
    if (!config->GetSetAsideConfigFile().empty())
        wxLogWarning(_("The settings file could not be read. It was kept as %s, and %s starts with default "
                       "settings."),
                     config->GetSetAsideConfigFile(), kxPRODUCT_NAME);

    wxInitAllImageHandlers();
    kxGuardClosedWindowAccessibles();
    kxSetUpFileChoosers();
    wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler("XML", "xml", wxRICHTEXT_TYPE_XML));
    wxRichTextBuffer::AddHandler(new KXRichTextXHTMLHandler);
    kxRegisterDrawCreators();
    // The speech engines start on first use, media on first use or once the first page or slide shows.

    if (!KXLanguage::Get()->LoadLanguages(0))
        wxLogError(_("There was error while loading one of the language catalogues. %s will use English in some "
                     "parts."),
                   kxPRODUCT_NAME);
    // Read while the toolkit makes the main window, which shows them. After the languages: the
    // list looks at the toolbar table, which is translated when first used.
    KXUI::Get()->PrefetchBitmaps(CKXMainFrame::StartupIconPaths());
    // Without the channel no capture can run; the user hears so instead of finding out later.
    if (!channelStarted)
        wxMessageBox(wxString::Format(_("An error occurred while initializing the Interprocess Communication "
                                        "Library.\nYou will be unable to capture new projects.\nHowever you can "
                                        "still use %s to edit your previously saved projects."),
                                      kxPRODUCT_NAME),
                     kxPRODUCT_NAME, wxOK | wxCENTRE, nullptr);

    if (!CKXGraphicsContext::StartupKXGraphics()) {
        wxLogError(_("Error while starting up graphics library. Please restart %s and try again"), kxPRODUCT_NAME);
        CleanBeforeExit();
        return false;
    }

    const CKXSystem system;
    system.ImpersonateUser();
    if (kxIsPrivilegeNoticeDue(system.IsUACEnabled(), system.IsElevated()))
        kxShowPrivilegeNotice();

    m_docManager = std::make_unique<wxDocManager>();
    kxRegisterProjectTemplate(m_docManager.get());
    kxRegisterImageTemplate(m_docManager.get());
    m_pMainFrame = new CKXMainFrame(m_docManager.get(), nullptr, wxID_ANY, kxPRODUCT_NAME, wxPoint(0, 0),
                                    wxSize(800, 600), wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, kxPRODUCT_NAME);
    SetTopWindow(m_pMainFrame);
    m_pMainFrame->Show();
    m_pMainFrame->Maximize();
    SetTopWindow(m_pMainFrame);
    m_pMainFrame->Update();
    m_pMainFrame->ReceiveWaveforms();
    kxSetDocumentUI(std::make_unique<KXAppDocumentUI>());

    wxFileSystem::AddHandler(new wxMemoryFSHandler);

    // The welcome page needs none of the rest: the user sees it that much sooner.
    m_pMainFrame->CallAfterFirstPaint([this] { FinishStartup(); });
    return true;
}

namespace {

void RefreshWindowTree(wxWindow* window)
{
    window->Refresh(false);
    for (wxWindow* child : window->GetChildren())
        RefreshWindowTree(child);
}

} // namespace

void CKestrixApp::FinishStartup()
{
    // The renderer's engine loads for seconds: it starts first, beside everything else, and
    // whatever drew its notes without it meanwhile draws again once it serves.
    KXHTMLRenderer::Get()->StartInBackground([this] {
        CallAfter([] {
            for (wxWindow* top : wxTopLevelWindows)
                RefreshWindowTree(top);
        });
    });
    // Made before the web engine's libraries load on a thread of their own, which the first
    // thumbnail's text would otherwise wait for.
    kxStartTextPictureWorker();
    kxSetLibraryBusyHandler(
        [](const wxString& text) -> std::shared_ptr<void> { return std::make_shared<wxBusyInfo>(text); });
    kxOpenResourceLibrary(KXConfig::Get()->GetLibraryFile());

    KXPluginManager* plugins = KXSingleton<KXPluginManager>::Get();
    plugins->SetPluginPath(KXConfig::Get()->GetAppDir() + wxFILE_SEP_PATH + "plugins");
    plugins->Initialize();

    m_startupFinished = true;
    // After the main window's first paint, which it would only delay, and before a project
    // window's, whose property grid draws the first themed expander.
    KXUI::Get()->LoadSvgModuleInBackground();
    OpenCommandLineFiles();
    // Media (its libraries and the sound devices) comes once the page or the project's first
    // slide is on screen where it does not start on first use.
    if (!g_mediaOnFirstUse)
        CallAfter([] { StartMedia(); });
}

bool CKestrixApp::StartIPCServer()
{
    if (m_channel)
        return true;
    // The lock file of the instance checker lives in the data folder, so the channel is one
    // per user and data folder as well.
    const std::string name = kxIPCChannelName(InstanceName().utf8_string(), kxPrepareConfigDir().utf8_string());
    std::optional<KXSegmentError> failure;
    m_channel = m_firstInstance ? KXIPCChannel::Create(name, kKXIPCChannelSize, &failure)
                                : KXIPCChannel::Open(name, &failure);
    // A refusal by the system or the library, with their reasons; without any folder to share
    // in there is none, and the user is told so once the log is open.
    if (failure)
        m_channelFailure = wxString::Format("Interprocess exception (boost: %d, native: %d): %s", failure->libraryCode,
                                            failure->nativeCode, wxString::FromUTF8(failure->text));
    return m_channel != nullptr;
}

void CKestrixApp::SendToRunningInstance()
{
    if (!m_channel)
        return;
    // The first instance runs in another folder: a relative path would name another file there.
    const wxString folder = wxGetCwd();
    for (int i = 1; i < argc; ++i) {
        wxString path = argv[i];
        if (!wxIsAbsolutePath(path))
            path = folder + wxFILE_SEP_PATH + path;
        // Stop at the first that does not fit, so the ones delivered keep their order.
        if (!m_channel->Send(kKXIPCOpenFile, kxToUTF16(path.ToStdWstring())))
            break;
    }
}

void CKestrixApp::DispatchIPCMessage()
{
    // Messages wait until the library and plug-ins are there for the files they open.
    if (!m_pMainFrame || !m_channel || !m_startupFinished)
        return;
    KXIPCMSGData* message = m_channel->Pop();
    if (!message)
        return;
    // Only the codes the frame acts on pass, and only with a text inside the segment.
    const std::optional<std::u16string_view> utf16 = m_channel->TextOf(*message);
    if (kxIsIPCCommandCode(message->code) && utf16) {
        const wxString text = wxString::FromUTF8(kxUTF16ToUTF8(*utf16));
        wxLogVerbose("Message %d from another instance: %s", message->code, text);
        wxCommandEvent event(wxEVT_KX_COMMAND, 0);
        event.SetInt(message->code);
        event.SetString(text);
        m_pMainFrame->GetEventHandler()->AddPendingEvent(event);
    }
    m_channel->DestroyMessage(message);
}

void CKestrixApp::UpgradeSettings()
{
    KXVersion current;
    current.FromString(kxCONFIG_VERSION);
    KXConfig* config = KXConfig::Get();
    if (config->GetConfigVersion() < current) {
        KXCaptureProfiles::UpgradeProfiles();
        config->SetConfigVersion(current);
    }
}

void CKestrixApp::StartLogging()
{
    // The on-screen log goes first, so the file log chains in front of it.
    if (wxLog* old = wxLog::SetActiveTarget(new wxLogGui)) {
        old->Flush();
        delete old;
    }
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    if (!settings->GetBool("log.enable", true)) {
        wxLog::SetLogLevel(wxLOG_Warning);
        return;
    }
    kxStartFileLog(KXConfig::Get()->GetLogFile(), static_cast<unsigned long>(settings->GetLong("log.uilevel", 2)),
                   settings->GetLong("log.level", 3), settings->GetBool("log.verbose", false),
                   KXConfig::Get()->GetDefaultProjectFolder());
}

int CKestrixApp::OnExit()
{
    CleanBeforeExit();
    return wxApp::OnExit();
}

void CKestrixApp::CleanBeforeExit()
{
    KXSingleton<KXPluginManager>::DestroyInstance();
    m_docManager.reset();
    kxSetDocumentUI(nullptr);
    m_channel.reset();

    KXSingleton<KXScreenShot>::DestroyInstance();
    KXSingleton<KXCaptureManager>::DestroyInstance();
    KXSingleton<KXClipBoard>::DestroyInstance();
    KXSingleton<KXWaveCache>::DestroyInstance();
    KXSingleton<KXTemplateManager>::DestroyInstance();
    KXSingleton<KXProjectManager>::DestroyInstance();
    KXSingleton<KXUI>::DestroyInstance();
    KXSingleton<KXCapturePresetSizes>::DestroyInstance();
    KXSingleton<KXCaptureProfiles>::DestroyInstance();
    KXSingleton<KXStandardCursors>::DestroyInstance();
    KXSingleton<KXControlFactory>::DestroyInstance();
    KXSingleton<KXFormatStringMan>::DestroyInstance();
    KXSingleton<KXGlobalVars>::DestroyInstance();
    kxStopTextPictureWorker();
    KXSingleton<KXHTMLRenderer>::DestroyInstance();
    KXSingleton<KXLanguage>::DestroyInstance();
    KXSingleton<KXLibraryManager>::DestroyInstance();
    kxClearDrawCreators();
    KXTextToSpeech::Shutdown();
    KXSingleton<KXConfig>::DestroyInstance();
    KXSingleton<KXConfigJSON>::DestroyInstance();

    if (const std::lock_guard lock(g_mediaLock); g_mediaStarted)
        KXMedia_UnInitialize();
    wxImage::CleanUpHandlers();
    wxFileSystem::CleanUpHandlers();
    wxRichTextBuffer::CleanUpHandlers();
    CKXGraphicsContext::ShutdownKXGraphics();

    if (!m_firstInstance)
        return;
    if (wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT) && dynamic_cast<CMWLog*>(wxLog::GetActiveTarget()))
        wxLogMessage("%s %s (Release Build: %s) shutted down\n", kxPRODUCT_NAME, kxPRODUCT_VERSION,
                     kxPRODUCT_BUILD_DATE);
    // Errors still waiting for the screen (a start that failed) are shown before the end.
    if (wxLog* target = wxLog::SetActiveTarget(nullptr)) {
        target->Flush();
        delete target;
    }
}

void CKestrixApp::OpenCommandLineFiles()
{
    if (!m_pMainFrame)
        return;
    for (int i = 1; i < argc; ++i)
        m_pMainFrame->OpenProjectFile(argv[i]);
}

void CKestrixApp::SetStatusText(const wxString& text, int field)
{
    if (m_pMainFrame)
        m_pMainFrame->SetStatusText(text, field);
}

void CKestrixApp::UpdateProgress(int value, const wxString& text)
{
    if (m_pMainFrame)
        m_pMainFrame->UpdateProgress(value, text);
}

void CKestrixApp::ShowProgress(bool show, const wxString& text)
{
    if (m_pMainFrame)
        m_pMainFrame->ShowProgress(show, text);
}

void CKestrixApp::OnUnhandledException()
{
    if (wxLog::IsLevelEnabled(wxLOG_Error, wxLOG_COMPONENT))
        wxLogError(_("A critical error has occurred and was caught unhandled. No need to be panic!"));
}

void CKestrixApp::OnFatalException()
{
    wxLogFatalError(_("A fatal error has occurred! %s will now exit!\nWe are sorry for any inconvenience you may "
                      "have.\nIf the problem persists, please contact us for technical support."),
                    kxPRODUCT_NAME);
}
