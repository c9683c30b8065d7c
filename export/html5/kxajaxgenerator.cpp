// The generator object, its start, its thread body and the protocol of events and answers.
#include "export/html5/kxajaxgenerator.h"

#include <algorithm>

#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "export/html5/kxajaximagequeue.h"
#include "export/html5/kxexportoutput.h"
#include "export/html5/kxexporttemplate.h"
#include "export/html5/kxplayerlanguage.h"
#include "export/html5/kxscormpackage.h"
#include "export/html5/kxziparchiver.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonwriter.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
}

// The worker sleeps after posting this one until Resume or Cancel wakes it, so a handler has to
// end in one of the two.
wxDEFINE_EVENT(kxEVT_THREAD_QUESTION, CKXThreadEvent);
wxDEFINE_EVENT(kxEVT_THREAD_FAILED, CKXThreadEvent);

namespace {

// The video settings are touched only when there is a video codec; an audio format keeps what Init
// gave them.
KXAjaxMediaFormat MakeFormat(const wxString& extension, int audioCodec, int videoCodec, bool forHTML5, bool forAJAX)
{
    KXAjaxMediaFormat format;
    format.settings.Init();
    format.settings.sampleRate = 44100;
    format.settings.channels = 2;
    format.settings.audioParams["bit_rate"] = 64000L;
    format.settings.audioCodec = audioCodec;
    format.settings.videoCodec = videoCodec;
    if (videoCodec != AV_CODEC_ID_NONE) {
        format.settings.width = -1;
        format.settings.height = -1;
        format.settings.timeBaseNum = 0;
        format.settings.timeBaseDen = 0;
        format.settings.pixelFormat = AV_PIX_FMT_YUV420P;
    }
    format.extension = extension;
    format.forHTML5 = forHTML5;
    format.forAJAX = forAJAX;
    return format;
}

} // namespace

CKXAjaxGenerator::CKXAjaxGenerator()
    : m_condition(std::make_unique<wxCondition>(m_conditionMutex))
{
    // The first format of each list is flagged for both HTML5 and AJAX, the second for HTML5
    // alone.
    m_audioFormats.push_back(MakeFormat("mp3", AV_CODEC_ID_MP3, AV_CODEC_ID_NONE, true, true));
    m_audioFormats.push_back(MakeFormat("ogg", AV_CODEC_ID_VORBIS, AV_CODEC_ID_NONE, true, false));
    m_videoFormats.push_back(MakeFormat("mp4", AV_CODEC_ID_AAC, AV_CODEC_ID_H264, true, true));
    m_videoFormats.push_back(MakeFormat("webm", AV_CODEC_ID_VORBIS, AV_CODEC_ID_VP8, true, false));
    if (KXLanguage* languages = KXLanguage::Get())
        m_languageName = languages->GetCurrentCanonicalName();
}

CKXAjaxGenerator::~CKXAjaxGenerator()
{
    // Comes first because it joins the worker, which may still be using the members released
    // below.
    Cancel();
    m_scormPackage.reset();
    if (!m_scormTempPath.empty())
        kxForceRemoveFile(m_scormTempPath);
    m_handbook.reset();
    m_pngOptimizer.reset();
}

// Keeps only the pointer, which the worker reads during the export, so the template has to outlive
// it. Null clears the parameter text as well and makes the next Start fail.
void CKXAjaxGenerator::SetTemplate(KXExportTemplate* exportTemplate)
{
    m_template = exportTemplate;
    m_templateParamsText.clear();
    if (!exportTemplate)
        return;
    wxJSONValue values(wxJSONTYPE_OBJECT);
    exportTemplate->GetParamValuesJSON(values);
    // Quoted names: the text is JSON, which the player may parse as well as run.
    wxJSONWriter(wxJSONWRITER_STYLED, 0, 3).Write(values, m_templateParamsText);
}

void CKXAjaxGenerator::SetOptions(const KXAjaxOptions& options)
{
    m_options = options;
    // Replaces the interface language that the constructor took as the default.
    m_languageName = kxCanonicalLanguageName(options.language_id);
}

void CKXAjaxGenerator::SetEventHandler(wxEvtHandler* handler, int eventId, int converterId)
{
    m_handler = handler;
    m_eventId = eventId;
    m_converterId = converterId;
    m_converter.SetEventHandler(handler, converterId);
}

// Call it before Resume: the worker reads the answer as soon as it wakes. Start sets the answer
// back to stop, so one given before Start is lost.
void CKXAjaxGenerator::SetErrorAnswer(int answer)
{
    wxMutexLocker lock(m_conditionMutex);
    m_errorAnswer = answer;
}

bool CKXAjaxGenerator::Start(CKXProject* project, const wxString& outputFolder)
{
    if (GetThread() && GetThread()->IsAlive())
        return false;
    // A worker that finished by itself still has to be joined, and m_running stays true after its
    // end, so this does it. It also sets m_cancelled, which is therefore cleared only afterwards;
    // left set, it would silence the failure reports below.
    Cancel();
    m_running = false;
    {
        wxMutexLocker lock(m_cancelMutex);
        m_cancelled = false;
    }
    m_errorText.clear();
    m_progress = 2;
    {
        wxMutexLocker lock(m_conditionMutex);
        m_errorAnswer = kAnswerStop;
        m_wake = false;
    }
    m_clickEffectImages.Clear();
    m_writtenFiles.clear();
    const auto fail = [this](const wxString& text) {
        ReportCompleted(text);
        return false;
    };
    if (!m_template)
        return fail(_("Template is not valid!"));
    if (!project)
        return fail(_("Project is not valid!"));
    m_project = project;
    if (project->GetSlideCount() < 1)
        return fail(_("Project does not contain any slide!"));

    m_outputWidth = project->GetWidth();
    m_outputHeight = project->GetHeight();
    CollectMediaStats();
    // Integer division drops the fraction: at 50 percent a width of 1281 becomes 640, and a width
    // of 1 becomes 0, which the check below rejects.
    const int zoom = m_options.GetZoomPercent();
    if (zoom != 100) {
        m_outputWidth = zoom * m_outputWidth / 100;
        m_outputHeight = zoom * m_outputHeight / 100;
    }
    if (m_outputWidth < 1 || m_outputHeight < 1)
        return fail(_("Project dimension is not valid!"));

    wxFileName folder = wxFileName::DirName(outputFolder);
    folder.MakeAbsolute();
    if (!folder.DirExists() && !folder.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return fail(_("Cannot create output directory:\n") + outputFolder);
    m_outputFolder = folder.GetPath();
    m_dataFolder = wxFileName(m_outputFolder + wxFILE_SEP_PATH + "data", wxString());
    if (m_options.image_format == wxBITMAP_TYPE_PNG)
        InitPNGOptLib();
    // The player's texts are read here, on the GUI thread, from a catalogue of our own: the
    // program's translations are the interface's and must not change under its windows.
    WriteLanguageEntries();

    // The thread is made only now: one made and never run would be killed, not joined.
    if (CreateThread(wxTHREAD_JOINABLE) != wxTHREAD_NO_ERROR)
        return fail(_("Cannot start exporting!"));
    // Both flags are set before Run, so that a running worker is always one that Cancel will join.
    // They are put back when Run fails, since there is then no running thread to wait for.
    m_running = true;
    m_joined = false;
    if (GetThread()->Run() != wxTHREAD_NO_ERROR) {
        m_running = false;
        m_joined = true;
        return fail(_("Cannot start exporting!"));
    }
    return true;
}

// Blocks until the worker has ended, so it must not be called on the worker itself. A second call
// finds m_joined set and returns at once.
void CKXAjaxGenerator::Cancel()
{
    if (!m_running)
        return;
    {
        // Locks the cancel mutex first and the condition mutex inside it, the same order as
        // ReportError; the reverse order in either place could deadlock. Setting m_wake releases a
        // worker that is waiting for an answer.
        wxMutexLocker cancelLock(m_cancelMutex);
        if (!m_cancelled) {
            m_cancelled = true;
            m_converter.StopThread();
            wxMutexLocker conditionLock(m_conditionMutex);
            m_wake = true;
            m_condition->Signal();
        }
    }
    if (!m_joined && GetThread()) {
        GetThread()->Wait();
        m_joined = true;
    }
}

// A call while no question is pending does no harm to the next one, because ReportError clears
// m_wake before it posts.
void CKXAjaxGenerator::Resume()
{
    wxMutexLocker lock(m_conditionMutex);
    m_wake = true;
    m_condition->Signal();
}

bool CKXAjaxGenerator::IsCancelled()
{
    wxMutexLocker lock(m_cancelMutex);
    return m_cancelled;
}

void CKXAjaxGenerator::Post(const wxEventType& type, int number, const wxString& text, int id)
{
    if (!m_handler)
        return;
    auto* event = new CKXThreadEvent(type, id);
    event->SetInt(number);
    event->SetString(text);
    // QueueEvent takes ownership of the event and delivers it on the handler's thread, so the
    // worker may post without touching the interface.
    m_handler->QueueEvent(event);
}

// False once the export is cancelled, so callers can use a progress step as their check for
// stopping.
bool CKXAjaxGenerator::ReportProgress(int percent, const wxString& text)
{
    m_progress = percent;
    if (IsCancelled())
        return false;
    Post(kxEVT_THREAD_PROGRESS, percent, text, m_eventId);
    return true;
}

// True tells the caller to stop, false to go on. After an answer of kAnswerContinueAll later
// errors return false without a question. With no handler nothing is asked and the current answer
// decides, which is stop unless it was changed after Start.
bool CKXAjaxGenerator::ReportError(const wxString& text)
{
    // An image written late already ended the export: the steps unwinding ask nothing more.
    if (m_images && m_images->Failed())
        return true;
    {
        wxMutexLocker lock(m_conditionMutex);
        if (m_errorAnswer == kAnswerContinueAll) {
            m_errorText.clear();
            return false;
        }
    }
    if (m_handler) {
        m_cancelMutex.Lock();
        if (m_cancelled) {
            m_cancelMutex.Unlock();
            m_errorText.clear();
            return true;
        }
        // Taken before the cancel mutex is released, so Cancel cannot run between the check above
        // and the clearing of m_wake. Otherwise its wake-up would be wiped out and the worker
        // would wait on with nobody to answer.
        m_conditionMutex.Lock();
        m_cancelMutex.Unlock();
        m_wake = false;
        Post(kxEVT_THREAD_QUESTION, 0, text, m_eventId);
        // The condition's mutex is held from before the question is posted until the wait
        // starts, so an answer cannot slip in before it; m_wake guards spurious wake-ups.
        while (!m_wake)
            m_condition->Wait();
        m_conditionMutex.Unlock();
    }
    m_errorText.clear();
    int answer;
    {
        wxMutexLocker lock(m_conditionMutex);
        answer = m_errorAnswer;
    }
    // A cancel wakes the wait without giving an answer, so it is tested beside the answer.
    return IsCancelled() || answer == kAnswerStop;
}

// Posts the failure event; success is posted by Entry itself. A cancelled export stays silent.
void CKXAjaxGenerator::ReportCompleted(const wxString& text)
{
    if (IsCancelled())
        return;
    Post(kxEVT_THREAD_FAILED, 0, text, m_eventId);
}

void CKXAjaxGenerator::ScaleRect(wxRect& rect) const
{
    const int z = m_options.GetZoomPercent();
    if (z == 100)
        return;
    // Grows the truncated rectangle by about a pixel on each side to make up for lost fractions.
    // At 50 percent, x 101 and width 33 become 50 - 1 = 49 and 16 + 2 = 18. An x or y of 0 becomes
    // -1, so callers must accept negative positions.
    rect.x = z * rect.x / 100 - 1;
    rect.y = z * rect.y / 100 - 1;
    rect.width = z * rect.width / 100 + 2;
    rect.height = z * rect.height / 100 + 2;
}

void CKXAjaxGenerator::WriteLanguageEntries()
{
    m_languageEntriesText = kxWritePlayerLanguageEntries(m_options.language_id, 2, wxJSONWRITER_NONE);
}

void CKXAjaxGenerator::CollectMediaStats()
{
    m_maxAudioPerSlide = m_maxVideoPerSlide = 0;
    m_projectSlideAudio = m_projectSlideVideo = 0;
    m_firstAudioId = m_firstVideoId = -1;
    if (!m_project)
        return;
    // 1 audio object, 2 video object, 0 neither.
    const auto classify = [this](CKXControl* control) {
        CKXResourceItemInfo* resource = control->GetResource();
        if (control->GetKind() == kxCONTROL_VIDEO) {
            if (resource && m_firstVideoId < 0)
                m_firstVideoId = resource->GetId();
            return 2;
        }
        if (!resource || control->GetKind() == kxCONTROL_BUTTON)
            return 0;
        if (control->GetKind() == kxCONTROL_INPUT) {
            auto* input = dynamic_cast<CKXInputCtrl*>(control);
            if (input && input->GetInputKind() == kxINPUT_MOUSE_CLICK)
                return 0;
        }
        if (m_firstAudioId < 0)
            m_firstAudioId = resource->GetId();
        return 1;
    };
    // Kept apart from the per-slide maxima, and only its top-level objects are counted. It is
    // classified before the slides, so its media take precedence for the first ids.
    if (CKXSlide* projectSlide = m_project->GetProjectSlide()) {
        for (CKXControl* control : projectSlide->GetControls()) {
            const int kind = classify(control);
            m_projectSlideAudio += kind == 1;
            m_projectSlideVideo += kind == 2;
        }
    }
    for (CKXSlide* slide : m_project->GetSlideList()) {
        int audio = 0;
        int video = 0;
        // A stack in place of recursion, so that objects nested at any depth are counted: one
        // audio object beside a composite holding two videos gives 1 and 2.
        std::vector<CKXControl*> pending(slide->GetControls().begin(), slide->GetControls().end());
        while (!pending.empty()) {
            CKXControl* control = pending.back();
            pending.pop_back();
            const int kind = classify(control);
            audio += kind == 1;
            video += kind == 2;
            if (KXControlList* children = control->GetChildren())
                pending.insert(pending.end(), children->begin(), children->end());
        }
        m_maxAudioPerSlide = std::max(m_maxAudioPerSlide, audio);
        m_maxVideoPerSlide = std::max(m_maxVideoPerSlide, video);
    }
}

wxThread::ExitCode CKXAjaxGenerator::Entry()
{
    wxLogNull quiet;
    // An export that ends early leaves no archive: the packages are renamed into place only
    // when the whole export succeeded.
    struct Discard
    {
        CKXAjaxGenerator& generator;
        ~Discard()
        {
            // Runs on each return from Entry, also after success, when m_handbook is already null.
            generator.DiscardSCORMPackage();
            generator.m_handbook.reset();
        }
    } discard{*this};
    ReportProgress(m_progress, wxString());

    m_stagedFiles.Clear();
    m_handbook.reset();
    if (m_options.handbook) {
        // Only a Handbook export owns its HTML5 (or AJAX) folder.
        const wxString folder = wxFileName(GetHandbookPath()).GetPath();
        // Has to happen before Open, which creates the archive in this same folder. Whatever else
        // the folder holds is deleted with it.
        if (wxFileName::DirExists(folder))
            kxRemoveDir(folder, kxRD_TREE);
        m_handbook = std::make_unique<KXZipArchiver>();
        if (!m_handbook->Open(GetHandbookPath())) {
            m_handbook.reset();
            m_errorText = _("Could not create Handbook.");
            ReportCompleted(m_errorText);
            return 0;
        }
        CreateHandbookThumbnail();
    }

    if (!InitSCORMPackage()) {
        // A step that set its own message keeps it; the general text is only for one that failed
        // without saying why.
        if (m_errorText.empty())
            m_errorText = _("Generating SCORM package error!");
        ReportCompleted(m_errorText);
        return 0;
    }
    // The progress step is reached only when the slides succeeded, and it also ends the export if
    // a cancel came meanwhile.
    if (!ExportSlides() || !ReportProgress(95, _("Processing template files...")))
        return 0;
    const int count = m_template->GetFileCount();
    for (int i = 0; i < count && !IsCancelled(); ++i) {
        const std::unique_ptr<KXTemplateFile> entry = m_template->GetFile(i);
        if (entry && !ProcessTemplateFile(*entry)) {
            if (m_errorText.empty())
                m_errorText = _("Error occurred while processing template files!");
            ReportCompleted(m_errorText);
            return 0;
        }
    }
    // A cancel leaves the loop above without an error, so it is checked again before the package
    // is finalized with files still to come.
    if (IsCancelled())
        return 0;
    if (!FinalizeSCORMPackage()) {
        if (m_errorText.empty())
            m_errorText = _("Generating SCORM package error!");
        ReportCompleted(m_errorText);
        return 0;
    }
    if (m_handbook) {
        // The result is kept because the archiver is released whether or not closing worked. The
        // written files are removed only after a successful close, so a failed one leaves them in
        // place.
        const bool closed = m_handbook->Close();
        m_handbook.reset();
        if (!closed) {
            m_errorText = _("Could not create Handbook.");
            ReportCompleted(m_errorText);
            return 0;
        }
        RemoveWrittenFiles();
    }
    m_languageEntriesText.clear();
    // A cancelled export posts neither completion nor failure; whoever cancelled learns of its end
    // by Cancel returning.
    if (!IsCancelled())
        Post(kxEVT_THREAD_COMPLETED, 0, wxString(), m_eventId);
    return 0;
}
