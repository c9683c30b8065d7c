// The worker thread of a capture: turns the captured actions the hook listener hands it into
// slides of the capture project (one slide per action, key strokes of a text and double
// clicks merged), keeps the capture clock, and at the end finishes the last action and
// tidies the project. One processor serves exactly one capture; the capture manager makes,
// starts, pauses, resumes, stops and deletes it.
//
// Threads: AddCapturedData, BeginFullMotion and EndFullMotion on the hook listener thread;
// construction, Start, Pause, Resume, Stop and destruction on the GUI thread; the rest runs
// on the processor's own thread. The project is not shown in any window while it runs.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "capture/kxcapturedslidedata.h"
#include "capture/kxcursorrecorder.h"
#include "capture/kxvideorecorder.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "platform/json/jsonvalue.h"

class CKXAudioInputMeter;
class CKXAudioRecorder;
class KXFullMotionFrames;
class CKXBaseStyle;
class CKXControl;
class CKXNote;
class CKXProject;
class CKXResourcesTableMan;
class KXCaptureSettings;

// 0 Smart Capture, 1 Full Motion Recording.
enum KXCaptureMode : int
{
    kxCAPMODE_SMART = 0,
    kxCAPMODE_FULLMOTION = 1,
};

struct KXDataProcessorCommand
{
    int value = 0;
    int code = 0; // 1: switch the capture mode to value
};

class KXDataProcessor
{
public:
    KXDataProcessor(const KXCaptureSettings& settings, CKXProject& project, CKXResourcesTableMan& resources);
    // Stops with discard, then releases everything.
    ~KXDataProcessor();
    KXDataProcessor(const KXDataProcessor&) = delete;
    KXDataProcessor& operator=(const KXDataProcessor&) = delete;

    // Takes the capture start time from the capture manager.
    bool Start();
    // Returns once the thread has ended; discard skips the steps at the end. Always true.
    bool Stop(bool discard);
    bool Pause(bool pause = true);
    bool Resume(bool resume = true);

    void AddCapturedData(std::unique_ptr<KXCapturedSlideData> record);
    bool BeginFullMotion(bool automatic);
    bool EndFullMotion(bool automatic);

    int GetState() const;
    int GetCaptureMode() const;
    // The hook listener hands it every mouse and key sample.
    KXCursorRecorder& GetCursorRecorder() { return m_cursorRecorder; }
    // Records waiting to be processed.
    std::size_t GetPendingInputCount() const;
    // The capture's folder beside the project file, "<name>_tempdir".
    const wxString& GetTempFolder() const { return m_tempFolder; }
    // A new empty file prefix + unique part + "." + ext in the temporary folder (made when
    // missing), for recordings; empty when none could be made. The release removes it
    // unless it was handed over with ForgetTempFile, as an import that moves the file into
    // the project's external files does.
    wxString MakeTempFile(const wxString& prefix, const wxString& ext);
    void ForgetTempFile(const wxString& path);

    // The steps of the processor's thread, public for the tests that feed it records
    // without a hook library.
    // A new slide at the end of the project, starting at startTime.
    bool CreateSlide(int startTime);
    // One record (ownership passes): merged into the pending action or opening the next
    // slide. False when no slide could take it.
    bool ProcessSlide(std::unique_ptr<KXCapturedSlideData> record);
    // The objects of an action on the slide it opened, and its script step. False when an
    // object could not be made.
    bool FinishAction(CKXSlide* slide, KXCapturedSlideData& record);
    void EnforceMinimumDuration(int ms);
    // The pending action finished, the minimum duration kept, the capture script stored.
    void FinishCapture(bool discard);
    // A replayed step's screenshot: it becomes the background picture the step names.
    void ReplaceReplayedImage(const KXCapturedSlideData& record);
    // A replaced picture has a new uuid: the stored script names it by that one, so that the
    // script can be replayed again.
    void UpdateReplayedScript();
    // A full-motion stretch's file as a video object filling the slide, which takes the
    // video's duration. False (the caller deletes the file) for a file that does not open,
    // holds no video, lasts under a second or cannot be imported.
    bool AddVideo2Slide(const wxString& path, CKXSlide* slide);
    // Closes the narration recorder and cuts its file into one audio object per slide.
    void ProcessRecordedAudio(CKXAudioRecorder& recorder);
    // The narration at path, started delay ms after the capture, one segment per slide from
    // its capture start to the next slide's; nothing for a project without slides.
    void ImportNarration(const wxString& path, int delay);
    // The recorded cursor pictures as cursor image resources.
    void AddRecordedMouseShapes();
    // A cursor path for every slide without video from the recorded movement, once the
    // cursor recorder has stopped.
    void ProcessMouseMovement();
    // The script of an automatic capture as it stands: null otherwise.
    const wxJSONValue& GetCaptureScript() const { return m_script; }

private:
    // The defaults of the generated objects, each with the base style it resolves to.
    struct ObjectOptions
    {
        CKXNoteOptions caption{kxNOTE_SHAPE};
        CKXNoteOptions hint{kxNOTE_HINT};
        CKXNoteOptions correct{kxNOTE_CORRECT};
        CKXNoteOptions incorrect{kxNOTE_INCORRECT};
        CKXInputOptions click{kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, false};
        CKXInputOptions key{kxCONTROL_INPUT, kxINPUT_KEY_STROKE, false};
        CKXInputOptions text{kxCONTROL_TEXTINPUT, 0, false};
        CKXBaseStyle* captionStyle = nullptr;
        CKXBaseStyle* hintStyle = nullptr;
        CKXBaseStyle* correctStyle = nullptr;
        CKXBaseStyle* incorrectStyle = nullptr;
        CKXBaseStyle* clickStyle = nullptr;
        CKXBaseStyle* keyStyle = nullptr;
        CKXBaseStyle* textStyle = nullptr;
        CKXResourceItemInfo* clickSound = nullptr;
        // Caption styles by the quarter of the caption area that holds the action, in the
        // order of kCaptionDirections, then the one for no quarter. Each is the caption style
        // unless its stretched picture has siblings in its group that point the other ways.
        std::array<CKXBaseStyle*, 5> captionStyles{};
        bool directionalCaptions = false;
        // Recorded clicks: the user's defaults with the options project's laid over them.
        CKXCursorPathOptions cursor;
        // The click sounds by click type (1 left, 4 double, 3 right), resolved when the
        // capture plays them; null otherwise.
        CKXResourceItemInfo* leftClickSound = nullptr;
        CKXResourceItemInfo* doubleClickSound = nullptr;
        CKXResourceItemInfo* rightClickSound = nullptr;
    };

    void Entry();
    void LoadCaptureOptions();
    // A style or resource the options name, from the options project or the library's own
    // items, made the capture project's; the reference becomes null where no copy could be
    // made. The built-in ones need nothing.
    void AdoptStyle(CKXBaseStyle*& style, CKXProject* source);
    void AdoptResource(CKXResourceItemInfo*& resource, CKXProject* source);
    void LoadDirectionalCaptions();
    // A note of the generated kinds with its options' shape, show mode, size, style, text,
    // effects and fit.
    std::unique_ptr<CKXNote> MakeNote(int noteType, const CKXNoteOptions& options, CKXBaseStyle* style,
                                      const wxString& text) const;
    // Objects that come with resources or styles of the options project take copies into
    // the capture project.
    void AdoptInto(CKXControl& control);
    void AppendScriptStep(const KXCapturedSlideData& record, const CKXSlide& slide, const CKXControl& control);
    void SwitchMode(int mode);
    // A new "video_" file of the full-motion stretch; false when the recorder does not start.
    bool StartVideoStretch();
    // Closes the stretch's file and answers its path; empty when none was open.
    wxString CloseVideoStretch();
    // One pass of full motion: pacing, then the capture rectangle grabbed into the video.
    void FullMotionFrame(bool recordWaiting);
    void StartNarration();
    void ReleaseCaptureData();
    std::uint32_t CaptureClock() const;

    const KXCaptureSettings& m_settings;
    CKXProject& m_project;
    CKXResourcesTableMan& m_resources;

    // Guards the state, mode, flags and pause figures.
    mutable std::mutex m_stateLock;
    int m_state = 1; // 1 idle, 2 running, 3 paused, 4 stopping
    int m_mode = kxCAPMODE_SMART;
    bool m_automatic = false;
    bool m_discard = false;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_pauseStart = 0;
    std::uint32_t m_totalPaused = 0;

    mutable std::mutex m_inputLock;
    std::deque<std::unique_ptr<KXCapturedSlideData>> m_input;

    std::mutex m_commandLock;
    std::deque<KXDataProcessorCommand> m_commands;

    wxString m_tempFolder;
    bool m_madeTempFolder = false;
    std::mutex m_tempFilesLock;
    std::vector<wxString> m_tempFiles;
    wxSize m_minActionSize{20, 18};
    KXSlideDefaults m_slideDefaults;
    std::uint32_t m_currentTime = 0;
    std::uint32_t m_frameInterval = 33;
    std::unique_ptr<KXCapturedSlideData> m_pending;
    wxRect m_firstCaret;
    wxRect m_lastCaret;
    ObjectOptions m_options;
    wxJSONValue m_script;
    // Replay: uuid text of each picture a step named, and of the picture that replaced it.
    std::map<wxString, wxString> m_replacedImages;
    KXCursorRecorder m_cursorRecorder;
    KXVideoRecorder m_videoRecorder;
    std::unique_ptr<KXFullMotionFrames> m_frames;
    // Set and dropped under the state lock: Pause and Resume reach it from the GUI thread.
    std::shared_ptr<CKXAudioRecorder> m_narration;
    // The command panel's level bar, which the narration feeds; the capture manager deletes
    // the panel only after this processor.
    CKXAudioInputMeter* m_inputMeter = nullptr;
    std::thread m_thread;
};
