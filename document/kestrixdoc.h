// The project document: one open project file through the document/view framework. It owns
// the CKXProject bound to the file and the undo history, opens with the password prompt,
// saves, saves as, asks to save and closes, keeps the project's backup copy while it is open
// and routes change hints to its views. Every prompt goes through KXDocumentUI. GUI thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "model/base/kxprogress.h"

class CKXAudioInputMeter;
class CKXControl;
struct KXTTSSettings;
class CKXAudioRecorder;
class CKXProject;
class CKXResourceItemInfo;
class CKXResourceSavedEvent;

// Narration state of a document.
enum
{
    kxNARRATION_IDLE = 0,
    kxNARRATION_ARMED = 1,
    kxNARRATION_PLAYING = 2,
};

// Events of the narration hint (kxHINT_NARRATION), its one long parameter.
enum
{
    kxNARRATION_EVT_IDLE = 0,
    kxNARRATION_EVT_ARMED = 1,
    kxNARRATION_EVT_POSITION = 2,
    kxNARRATION_EVT_STARTING = 3,
    kxNARRATION_EVT_STARTED = 4,
    kxNARRATION_EVT_PAUSED = 5,
    kxNARRATION_EVT_RESUMED = 6,
    kxNARRATION_EVT_STOPPED = 7,
    kxNARRATION_EVT_TICK = 8,
};

constexpr int kxPLAYBACK_TIMER_ID = 6999;

// Unlimited undo history; changed when the current command is not the one of the last save.
class CKXCommandProcessor : public wxCommandProcessor
{
public:
    CKXCommandProcessor() : wxCommandProcessor(-1) {}
    bool IsDirty() const override;
};

// Shows the progress of a long project operation in the main window's status bar for its
// life. Progress never cancels the operation; an error it reports (a slide that could not
// be read while opening) asks the user whether to go on.
class CKXDocProgressManager : public CKXProgressManager
{
public:
    explicit CKXDocProgressManager(const wxString& text);
    ~CKXDocProgressManager() override;
    CKXDocProgressManager(const CKXDocProgressManager&) = delete;
    CKXDocProgressManager& operator=(const CKXDocProgressManager&) = delete;

    bool UpdateProgress(int value, const wxString& text) override;
};

class CKestrixDoc : public wxDocument, public KXCommandDocument
{
public:
    CKestrixDoc();
    ~CKestrixDoc() override;

    bool Save() override;
    bool SaveAs() override;
    bool OnSaveDocument(const wxString& path) override;
    // Before any window is made for a project being opened: a file that cannot be one is
    // refused here, with the reason.
    bool OnCreate(const wxString& path, long flags) override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    wxCommandProcessor* OnCreateCommandProcessor() override;
    bool IsModified() const override;
    // Marks the history saved when false; the title is left alone.
    void Modify(bool modified) override;
    // Hints sent from within any document's UpdateAllViews are dropped; no hint is 4022.
    void UpdateAllViews(wxView* sender = nullptr, wxObject* hint = nullptr) override;

    // The project's long operations under progress, windows disabled; the project's code.
    int LoadProject(const wxString& path, const wxString& password);
    int SaveProjectFile();
    int SaveProjectFileAs(const wxString& path);

    // Writes the project into its backup copy; the backup list learns of it on success.
    // While autosave is held the backup waits and runs when the hold ends.
    void BackupProject();
    bool IsBackupPending() const { return m_backupPending; }
    // Writes what can be read of the project into a new file the user picks; the document
    // stays on its own file.
    void RecoverProject();
    // Saves the project, removes from its file the resources and base styles marked deleted
    // and compacts it; the project's code. Nothing removed may come back as a reference
    // without its data, so the undo history goes first. The caller tells the user beforehand
    // that nothing done before can be undone, and drops the project's items from the
    // clipboard, whose pastes could bring them back the same way.
    int ShrinkProject();

    // A fresh document takes over a new project and owns it; it counts as changed.
    void TakeCaptureProject(std::unique_ptr<CKXProject> project);
    // Moves every slide of the capture project in after the current slide as one undoable
    // command, then deletes the capture project (and its never-saved file).
    void InsertCapturedSlides(std::unique_ptr<CKXProject> captureProject, const wxString& label);
    // One undoable command inserting the slides after the current slide, or at the end
    // without one; the command takes the slides.
    void InsertSlides(const std::vector<CKXSlide*>& slides, CKXProject* source, const wxString& label);
    // One undoable command pasting slide content into slide; it takes what it is given.
    void PasteObjects(const KXControlPtrList& objects, const KXZoomAreaList& areas, CKXCursorPath* path,
                      CKXClosedCaption* captions, CKXSlide* slide, CKXProject* source,
                      const wxString& label);

    // ---- KXCommandDocument
    CKXProject* GetProject() const override { return m_project.get(); }
    void UpdateViews(const CKXUpdateViewInfo& hint) override;
    // Ends a running preview or recording without importing it.
    void StopNarrationRecording() override { StopNarrationRecording(false, false); }
    void CheckRecordingMarks() override { RevalidateTimelineMarks(); }
    void SetTimelinePosition(wxInt64 time, int) override { SetTimelinePosition(time); }
    void SetTimelineRange(wxInt64 first, wxInt64 second) override;
    KXTimelineMarks GetTimelineMarks() const override;
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override;

    // ---- timeline preview and narration recording (kestrixdocnarration.cpp)
    // Hint 11 with the event.
    void NotifyRecordingState(int event);
    // Negative: disarms (stopping a playback first); otherwise arms or moves the play head.
    void SetTimelinePosition(wxInt64 position);
    // Plays the current slide from the play head; with recordAudio the input is recorded
    // and imported when the playback ends. Never waits: the playhead holds still until the
    // start clock, one second ahead, so the recorder and the playhead begin together.
    void StartPlayback(bool recordAudio);
    void TogglePausePlayback();
    // Ends a playback; import counts only when a recording was running.
    void StopNarrationRecording(bool returnToStart, bool import);
    void OnPlaybackTimer(wxTimerEvent& event);
    // One tick of the playback timer.
    void AdvancePlayback();
    // Clamps the play head and range to the slide after a command that changed timing.
    void RevalidateTimelineMarks();
    void TogglePreview();
    void StopPreview();
    void StartNarrationRecording();
    // The "Recording Options" dialog over the project window, unless narration is being
    // recorded. The dialog lives above the document; the application installs it.
    void ShowRecordingOptions();
    static void SetRecordingOptionsDialog(std::function<void(wxWindow* parent)> show);
    // Tells every library page of a picture the image editor saved into the library file.
    // The pages live above the document; the application installs it.
    static void SetLibraryImageNotice(std::function<void(CKXResourceItemInfo* item)> notify);
    bool IsLoopPreview() const { return m_loopPreview; }
    void SetLoopPreview(bool loop) { m_loopPreview = loop; }
    void SetRecorderInputMeter(CKXAudioInputMeter* meter) override;
    int GetNarrationState() const { return m_narrationState; }
    wxInt64 GetTimelineMark() const { return m_timelinePosition; }
    void GetTimelineRange(wxInt64& start, wxInt64& end) const
    {
        start = m_rangeStart;
        end = m_rangeEnd;
    }
    wxInt64 GetCurrentTime() const { return m_currentTime; }
    bool IsNarrationPaused() const { return m_paused; }
    bool IsRecordingAudio() const { return m_recordingAudio; }
    bool IsRecordingNarration() const override { return m_recordingAudio; }
    wxInt64 GetPlaybackLimit() const { return m_playbackLimit; }
    // The millisecond clock of the playhead (kxGetTimeMs unless replaced, as tests do).
    void SetPlaybackClock(std::function<uint64_t()> clock);

    // The frame of the first view; null without a view.
    wxWindow* GetProjectFrame() const;
    // A backup copy opened from the recovery offer: saved only under a new name, its copy
    // kept at close.
    void SetBackupProject(bool backup) { m_backupProject = backup; }
    bool IsBackupProject() const { return m_backupProject; }

    // 0 off, 1 the active-window area of slide backgrounds is shown, 2 it is edited.
    int GetActiveWindowMode() const override { return m_activeWindowMode; }
    void EnableActiveWindowBackground(bool on);
    void SetActiveWindowMode2(bool on);
    // Hint 12 with the mode, which the project keeps in its settings.
    void NotifyActiveWindowMode();

    // ---- text to speech (kestrixdocspeech.cpp)
    // Speaks text (the object's text as speech text) with settings and stores it as the
    // object's audio (attached) or as an audio object beside it, replacing the speech made
    // earlier from the same object: one "Text to Audio" command. False when nothing changed.
    bool ConvertObjectTextToAudio(CKXControl* object, bool attached, const KXTTSSettings& settings,
                                  const wxString& text);
    // Whether ConvertObjectTextToAudio takes the object and its speech text: blank text would
    // make a clip of silence that replaces real sound, and a timed child of a composite (other
    // than a button) carries no audio of its own.
    static bool CanConvertObjectTextToAudio(const CKXControl* object, bool attached, const wxString& text);

    // Speaks the closed captions of each slide (silence where they leave gaps) into one audio
    // object starting with the first caption, replacing the one made earlier for the slide;
    // extend gives the captions the lengths of their speech. One undoable command; slides
    // finished before a cancel or an abort stay in it.
    void ConvertCaptionsToAudio(const std::vector<CKXSlide*>& slides, bool extend, const KXTTSSettings& defaults);

    // ---- edits kept apart from the history (kestrixdocedits.cpp)
    // A saved picture of a pending edit becomes a new resource and, on its slide, the
    // background or the image object's picture: one "Edit Image" command.
    void OnResourceSaved(CKXResourceSavedEvent& event);
    // The selected audio objects of the current slide become one, and so do the video objects
    // (and likewise on the project slide): the earliest plays the media of the others after
    // its own, the others go. One undoable command.
    void JoinAudioVideoObjects() override;

protected:
    void OnAutosaveReleased() override;

private:
    // The project's code, or nullopt when the user cancelled the password prompt.
    std::optional<int> OpenWithPassword(const wxString& path);
    // Runs and stores a command that holds actions; drops an empty one.
    void SubmitOrDrop(std::unique_ptr<KXCommand> command);
    void ReadActiveWindowMode();
    void SetTitleForFile(const wxString& path);
    // The corruption question; true when the user wants the project recovered.
    bool AskToRecover(wxWindow* parent);
    // Also removes the backup copy made at open, which holds nothing the file lacks.
    void DropProject();
    bool AskVersionUpgrade();

    std::unique_ptr<CKXProject> m_project;
    bool m_backupProject = false;
    bool m_backupPending = false;
    wxInt64 m_timelinePosition = -1;
    wxInt64 m_rangeStart = -1;
    wxInt64 m_rangeEnd = -1;
    int m_activeWindowMode = 0;

    // Timeline preview and narration.
    void ImportRecording();
    wxInt64 StopwatchTime() const;
    void CloseRecorder();
    uint64_t Clock() const;

    int m_narrationState = kxNARRATION_IDLE;
    wxInt64 m_currentTime = 0;
    wxInt64 m_playbackLimit = 0;
    wxInt64 m_recordingStart = 0;
    uint64_t m_startClock = 0;
    bool m_paused = false;
    bool m_recordingAudio = false;
    bool m_loopPreview = false;
    // The stopwatch: the time it shows is m_watchBase plus the clock since m_watchClock.
    wxInt64 m_watchBase = 0;
    uint64_t m_watchClock = 0;
    bool m_watchRunning = false;
    std::unique_ptr<wxTimer> m_playbackTimer;
    std::unique_ptr<CKXAudioRecorder> m_recorder;
    wxString m_recordingFile;
    std::function<uint64_t()> m_clock;

    wxDECLARE_DYNAMIC_CLASS(CKestrixDoc);
};
