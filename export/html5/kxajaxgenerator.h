// The HTML5 generator: one HTML5, AJAX or Handbook export of one project into an output
// folder, on a worker thread of its own. The export dialog (or the template preview) owns
// one, hands it the template package, the options and its event handler, then calls Start.
//
// Threads. The GUI thread constructs, sets up, starts, answers (SetErrorAnswer, Resume),
// cancels and destroys; Entry and every export step run on the generator thread, which
// reaches the handler only through queued CKXThreadEvent copies:
//   kxEVT_THREAD_PROGRESS  int percentage, text what is being done;
//   kxEVT_THREAD_QUESTION  text the error; the thread waits until Resume (or Cancel);
//   kxEVT_THREAD_FAILED    text the error; the export ended without success;
//   kxEVT_THREAD_COMPLETED the export ended with success.
// A cancelled export or one the user stopped ends without an event. The project, template
// and options copy are read by the thread without locks: nothing changes them meanwhile.
// Lock order: the cancel mutex, then the condition mutex; no lock is held while Cancel waits
// for the thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "export/html5/kxajaxoptions.h"
#include "export/html5/kxpngoptimizer.h"
#include "media/kxmedia.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediasettings.h"

class CKXGraphicsBitmap;
class CKXProject;
class CKXResourceItemInfo;
class CKXSlide;
class CKXScormPackage;
class KXAjaxImageQueue;
class KXExportTemplate;
class KXTemplateFile;
class KXZipArchiver;
class wxEvtHandler;

// text = the error; the generator waits for SetErrorAnswer and Resume.
wxDECLARE_EVENT(kxEVT_THREAD_QUESTION, CKXThreadEvent);
// text = the error; the export ended without success.
wxDECLARE_EVENT(kxEVT_THREAD_FAILED, CKXThreadEvent);

// One output format of audio or video resources.
struct KXAjaxMediaFormat
{
    KXMediaSettings settings;
    wxString extension; // file extension and container
    bool forHTML5 = false;
    bool forAJAX = false;
};

class CKXAjaxGenerator : public wxThreadHelper
{
public:
    // Error answers: go on and ask again, go on without asking, stop.
    enum
    {
        kAnswerContinue = 0,
        kAnswerContinueAll = 1,
        kAnswerStop = 2,
    };

    CKXAjaxGenerator();
    // Cancels a running export and waits for it.
    ~CKXAjaxGenerator() override;
    CKXAjaxGenerator(const CKXAjaxGenerator&) = delete;
    CKXAjaxGenerator& operator=(const CKXAjaxGenerator&) = delete;

    // ---- GUI thread
    // Not owned; must stay open while an export runs.
    void SetTemplate(KXExportTemplate* exportTemplate);
    void SetOptions(const KXAjaxOptions& options);
    // Every event carries eventId; the media converter's progress goes to the same handler
    // with converterId. Handler not owned.
    void SetEventHandler(wxEvtHandler* handler, int eventId, int converterId);
    void SetErrorAnswer(int answer);
    // True when the thread runs. Every failure is also posted as kxEVT_THREAD_FAILED.
    bool Start(CKXProject* project, const wxString& outputFolder);
    // Ends a running export and waits for the thread; no further event is posted.
    void Cancel();
    // Releases the thread waiting on a question, after SetErrorAnswer.
    void Resume();

    // Where the packaged outputs go; empty without a project.
    wxString GetSCORMPackagePath() const;
    wxString GetHandbookPath() const;
    const KXAjaxOptions& GetOptions() const { return m_options; }

    // ---- generator thread (the export steps)
    bool ReportProgress(int percent, const wxString& text);
    // True when the export must stop.
    bool ReportError(const wxString& text);
    void ReportCompleted(const wxString& text);

    // Scales a rectangle of the slide by "zoom_percent", a pixel of margin around it.
    void ScaleRect(wxRect& rect) const;
    int GetCurrentSlideIndex() const { return m_slideIndex; }
    wxArrayString& GetClickEffectImageNames() { return m_clickEffectImages; }
    static wxString GetCaptionBackgroundName() { return "cc_bgimage.png"; }
    static wxString GetScormPackageFolder() { return "AJAX/"; }

    // The slides data (one object per slide, then the project slide), the slide images, the
    // objects' images and resources, and the caption background; false ends the export.
    bool ExportSlides();
    CKXProject* GetProject() const { return m_project; }
    // "img_<slide index>.<n>.png" (or ".jpg"), of the slide being exported.
    wxString GetObjectImageName(int n, bool asJpeg) const;
    // "cur_<slide index>.<n>.png".
    wxString GetCursorImageName(int n) const;
    // One entry of the template's "files"; false stops the export (error text set).
    bool ProcessTemplateFile(const KXTemplateFile& entry);
    // Replaces every tag in one pass: a replaced value is never scanned again. kind 1
    // escapes project texts for HTML text, 2 for a script string.
    bool ReplaceTags(wxString& text, int kind);
    bool CopyZipEntryToFile(const KXTemplateFile& entry);

    // Resources into the data folder; false stops the export. The user is asked about
    // files that cannot be made.
    bool ExportResourceImage(CKXResourceItemInfo* resource, bool scaleToZoom);
    bool ExportAudioResource(CKXResourceItemInfo* resource);
    bool ExportVideoResource(CKXResourceItemInfo* resource);
    // Writes a bitmap into the data folder, PNG or JPEG by the name's extension.
    bool WriteImage(const CKXGraphicsBitmap& bitmap, const wxString& fileName, bool asJpeg);
    void InitPNGOptLib();
    void OptPNGFile(const wxString& path);

    bool InitSCORMPackage();
    bool FinalizeSCORMPackage();
    bool AddSCORMAsset(const wxString& path, bool report);
    bool AddSCORMItem(const wxString& path, const wxString& organizationId, const wxString& title,
                      wxString& resourceId);
    bool AddFileToHandbook(const wxString& path, bool report);
    void CreateHandbookThumbnail();

    // The converter the MP4 runner starts; empty means the program folder's script (tests and
    // benches point it elsewhere).
    wxString m_mp4Program;
    // Threads that encode the images of ExportSlides: negative one per core, 0 none (each
    // image is written on the generator thread as it is drawn; tests and benches compare both).
    int m_imageThreads = -1;

protected:
    wxThread::ExitCode Entry() override;

private:
    bool IsCancelled();
    void Post(const wxEventType& type, int number, const wxString& text, int id);
    void CollectMediaStats();
    void WriteLanguageEntries();
    bool ReplaceTags(wxString& text, int kind, int initialMode);
    bool ExportSlideList();
    // The background of slide i into "slide_<i>.png|jpg"; false when the export must end.
    bool ExportSlideImage(CKXSlide* slide, int i, CKXGraphicsBitmap& bitmap);
    // Runs job (encoding and writing one image of `bytes` pixels) on the image workers, or at
    // once without them; done gets its result on this thread in push order. Without workers
    // done's answer is returned; with them, false means the export stops.
    bool WriteImageFile(const wxString& path, std::function<int()> job, std::function<bool(int)> done,
                        std::size_t bytes);
    // Releases a package of an export that did not succeed, and its file.
    void DiscardSCORMPackage();
    // Absolute path of a template destination inside the output folder; empty (error text
    // set) for an absolute destination, one with a ".." part or one that runs through a
    // symbolic link.
    wxString ResolveDestination(const KXTemplateFile& entry);
    bool WriteTextFile(const wxString& path, const wxString& text);
    // Every file the export writes into the output folder, so a Handbook removes only those.
    void NoteWrittenFile(const wxString& path);
    void RemoveWrittenFiles();
    // The path relative to the output folder with "/" separators; empty outside it.
    wxString RelativeToOutput(const wxString& path) const;
    // Registers a written data file with the Handbook and the SCORM package.
    bool RegisterDataFile(const wxString& path, bool report);
    bool ConvertAudioVideo(CKXResourceItemInfo* resource, const wxString& path);
    bool RunMP4Conversion(const wxString& source, const wxString& target, bool& stop);
    wxString DataPath() const { return m_dataFolder.GetFullPath(); }

    CKXProject* m_project = nullptr;
    KXExportTemplate* m_template = nullptr;
    wxString m_outputFolder;
    KXAjaxOptions m_options;
    int m_progress = 0;
    wxString m_errorText;
    wxString m_slidesDataText;
    wxString m_playerOptionsText;
    bool m_cancelled = false; // under m_cancelMutex
    bool m_running = false;
    bool m_joined = true;
    int m_errorAnswer = kAnswerStop;
    std::unique_ptr<CKXScormPackage> m_scormPackage;
    // The package is written beside its path and renamed into place when it is whole.
    wxString m_scormTempPath;
    wxString m_startPageIds[4];
    wxArrayString m_scormAssets;
    std::unique_ptr<CKXPNGOptimizer> m_pngOptimizer;
    int m_slideIndex = 0;
    wxFileName m_dataFolder;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    wxMutex m_cancelMutex;
    wxEvtHandler* m_handler = nullptr;
    int m_eventId = -1;
    int m_converterId = -1;
    wxMutex m_conditionMutex;
    std::unique_ptr<wxCondition> m_condition;
    bool m_wake = false; // under m_conditionMutex: Resume or Cancel happened
    CKXMediaConverter m_converter;
    std::vector<KXAjaxMediaFormat> m_audioFormats;
    std::vector<KXAjaxMediaFormat> m_videoFormats;
    wxString m_languageName;
    wxString m_templateParamsText;
    int m_maxAudioPerSlide = 0;
    int m_maxVideoPerSlide = 0;
    int m_projectSlideAudio = 0;
    int m_projectSlideVideo = 0;
    int m_firstAudioId = -1;
    int m_firstVideoId = -1;
    wxArrayString m_clickEffectImages;
    wxString m_languageEntriesText;
    std::unique_ptr<KXZipArchiver> m_handbook;
    // During ExportSlides with image workers.
    std::unique_ptr<KXAjaxImageQueue> m_images;
    wxArrayString m_stagedFiles;
    // A set: an export of thousands of images looked each one up in a list.
    std::set<wxString> m_writtenFiles;
};
