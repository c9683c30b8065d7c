// The document's timeline preview and narration recording: the play head of the current
// slide, its range, the playback clock and the recording that becomes an audio object.
#include <algorithm>
#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "commands/kxcommand.h"
#include "commands/kxcommandparam.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "common/kxproduct.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxuuid.h"
#include "media/kxaudiorecorder.h"
#include "media/kxdevicemanager.h"
#include "media/kxmediaformat.h"
#include "media/kxmediareader.h"
#include "media/kxmediasettings.h"
#include "media/kxmediautils.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcestable.h"

namespace {

// Milliseconds between ticks, about 16 a second. It sets only how often the views are refreshed:
// the time itself is read from the stopwatch, so a late tick does not slow the playhead.
constexpr int kNarrationTimerInterval = 62;
// The recorder and the playhead start together this long after the playback is asked for.
constexpr int kNarrationStartDelay = 1000;
// The number last used for a recording's name, kept in the project's configuration table.
constexpr const char* kRecordIndexKey = "audio.record.index";

void NarrationMessage(const wxString& text, wxWindow* parent)
{
    kxGetDocumentUI().Message(text, kxPRODUCT_NAME, wxOK | wxCENTRE, parent);
}

// A paused recorder counts as busy, because its recording is unfinished. A null recorder does not.
bool RecorderBusy(CKXAudioRecorder* recorder)
{
    if (!recorder)
        return false;
    const int state = recorder->GetState();
    return state == CKXAudioRecorder::kRecording || state == CKXAudioRecorder::kPaused;
}

} // namespace

uint64_t CKestrixDoc::Clock() const
{
    return m_clock ? m_clock() : kxGetTimeMs();
}

void CKestrixDoc::SetPlaybackClock(std::function<uint64_t()> clock)
{
    // An empty function brings the default clock back.
    m_clock = std::move(clock);
}

void CKestrixDoc::NotifyRecordingState(int event)
{
    // The parameter list is local, so the hint's pointer to it is good only during this call.
    KXCommandParamList params;
    params.push_back(std::make_unique<KXCommandParam>());
    params.back()->InitLong(event);
    UpdateViews(CKXUpdateViewInfo(kxHINT_NARRATION, &params, nullptr, false));
    kxFreeCommandParams(params);
}

void CKestrixDoc::SetTimelineRange(wxInt64 first, wxInt64 second)
{
    // One negative end clears the whole range. Otherwise the ends are stored in order, so 5000 and
    // 2000 become 2000 to 5000. No hint is sent from here.
    if (first < 0 || second < 0) {
        m_rangeStart = m_rangeEnd = -1;
        return;
    }
    m_rangeStart = std::min(first, second);
    m_rangeEnd = std::max(first, second);
}

void CKestrixDoc::SetTimelinePosition(wxInt64 position)
{
    // A stopped playback arms the document at its stop time; a new position then arms it
    // afresh, so the panel is told both.
    const bool wasPlaying = m_narrationState == kxNARRATION_PLAYING;
    if (wasPlaying)
        StopNarrationRecording(false, false);
    // A negative position also clears the range. A playback stopped above has left the document
    // armed, so it passes this test and goes idle; a document that was idle already sends nothing.
    if (position < 0) {
        if (m_narrationState != kxNARRATION_ARMED)
            return;
        m_timelinePosition = m_rangeStart = m_rangeEnd = -1;
        m_narrationState = kxNARRATION_IDLE;
        NotifyRecordingState(kxNARRATION_EVT_IDLE);
        return;
    }
    // The position is not checked against the slide's length here; StartPlayback does that.
    m_timelinePosition = position;
    if (m_narrationState == kxNARRATION_IDLE || wasPlaying) {
        m_narrationState = kxNARRATION_ARMED;
        NotifyRecordingState(kxNARRATION_EVT_ARMED);
    }
    NotifyRecordingState(kxNARRATION_EVT_POSITION);
}

// Slide time in milliseconds. With a base of 2000 taken at clock 10000, clock 10500 gives 2500.
// The early return for a clock still before the start also keeps the unsigned subtraction from
// wrapping.
wxInt64 CKestrixDoc::StopwatchTime() const
{
    if (!m_watchRunning)
        return m_watchBase;
    const uint64_t now = Clock();
    // Before the start clock the playhead holds still.
    if (now <= m_watchClock)
        return m_watchBase;
    return m_watchBase + static_cast<wxInt64>(now - m_watchClock);
}

void CKestrixDoc::CloseRecorder()
{
    // The recorder lets go of the file before it is removed, as some platforms refuse to delete an
    // open file. The recorder object is kept for the next recording, and the cleared path makes a
    // second call harmless.
    if (m_recorder)
        m_recorder->Close();
    if (!m_recordingFile.empty()) {
        if (wxFileExists(m_recordingFile))
            wxRemoveFile(m_recordingFile);
        m_recordingFile.clear();
    }
}

// Prepares the recorder first, then settles where playback starts and ends, then announces the
// state and starts the clock. The failures up to opening the recorder return before the play
// state, marks or selection change, so they need only CloseRecorder and a message.
void CKestrixDoc::StartPlayback(bool recordAudio)
{
    if (m_narrationState == kxNARRATION_PLAYING || !m_project)
        return;
    CKXSlide* slide = m_project->GetCurrentSlide();
    if (!slide)
        return;
    wxWindow* frame = GetProjectFrame();

    if (recordAudio) {
        if (RecorderBusy(m_recorder.get()))
            return;
        CKXAudioOptions options;
        // The defaults are loaded first so that the project's own settings can override them.
        options.LoadDefaults();
        options.ReadFromConfig(m_project->GetConfigsTable());
        // Removes what an earlier recording left before m_recordingFile takes a new name;
        // otherwise the old temporary file would lose its only reference here.
        CloseRecorder();
        // The extension matters later too: ImportRecording takes the resource's format from it.
        m_recordingFile = kxCreateTempFileName(kxGetMediaFormatText(options.GetFormatKey()));

        KXMediaSettings settings;
        settings.audioCodec = options.GetCodec();
        settings.videoCodec = 0;
        settings.sampleRate = options.GetSampleRate();
        settings.channels = options.GetChannels();
        settings.sampleFormat = options.GetSampleFormat();
        settings.audioParams["bit_rate"] = wxVariant(static_cast<long>(options.GetBitRate()));

        KXAudioMixer* mixer = KXAudioMixer::Get(true);
        if (!mixer || mixer->GetInputDevice() == -1) {
            CloseRecorder();
            NarrationMessage(_("Could not find audio input device"), frame);
            return;
        }
        // The recorder may already exist because SetRecorderInputMeter made it, and reusing it
        // keeps the meter it was given.
        if (!m_recorder)
            m_recorder = std::make_unique<CKXAudioRecorder>();
        if (!m_recorder->Open(m_recordingFile, settings, mixer->GetInputDevice(), mixer->GetInputSource())) {
            CloseRecorder();
            NarrationMessage(_("Could not open audio file with specified parameters"), frame);
            return;
        }
    }

    // Never stored: it only clears the slide's selection, which must not stop anything.
    {
        KXCommand clear(this, false, wxString(), nullptr);
        auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
        action->AddSlideParam(slide, false);
        clear.AddAction(std::move(action));
        clear.Do();
    }

    const wxInt64 duration = slide->ComputeDuration();
    // Armed playback depends on the head and the range. With a range of 2000 to 5000, a head at
    // 3000 plays 3000 to 5000, one at 5000 starts again at 2000, and one at 6000 ignores the range
    // and plays to the slide's end. A range whose ends are equal counts as none.
    if (m_narrationState == kxNARRATION_ARMED) {
        if (m_timelinePosition < 0 || m_timelinePosition > duration)
            m_timelinePosition = 0;
        m_currentTime = m_timelinePosition;
        const bool noRange = m_rangeStart == m_rangeEnd || m_rangeStart < 0 || m_rangeEnd < 0;
        if (noRange || m_timelinePosition > m_rangeEnd) {
            m_playbackLimit = duration;
            if (m_currentTime >= duration)
                m_currentTime = 0;
        } else {
            m_playbackLimit = m_rangeEnd;
            if (m_currentTime >= m_rangeEnd)
                m_currentTime = m_rangeStart;
        }
    } else {
        // Started from idle, the whole slide plays. The position stays at -1, which tells
        // StopNarrationRecording to go back to idle instead of arming.
        m_timelinePosition = m_rangeStart = m_rangeEnd = -1;
        m_currentTime = 0;
        m_playbackLimit = duration;
    }

    // PLAYING is set before the hints, so a view that calls StartPlayback from one gets nowhere.
    // During STARTING the document still shows as paused and not recording; the real flags are in
    // place for STARTED.
    m_narrationState = kxNARRATION_PLAYING;
    m_paused = true;
    m_recordingAudio = false;
    NotifyRecordingState(kxNARRATION_EVT_STARTING);
    m_paused = false;
    m_recordingAudio = recordAudio;

    // One start clock serves both the recorder and the stopwatch, which keeps sound and playhead
    // aligned.
    m_startClock = Clock() + kNarrationStartDelay;
    NotifyRecordingState(kxNARRATION_EVT_STARTED);

    if (recordAudio) {
        // The slide time at which the recording begins. ImportRecording measures the span from it
        // and puts the audio object there.
        m_recordingStart = m_currentTime;
        m_recorder->SetStartTime(m_startClock);
        // The views have already been told that playback started, so a failure goes through the
        // ordinary stop, which sends the closing hints and discards the file.
        if (!m_recorder->Record()) {
            NarrationMessage(_("Recording error"), frame);
            StopNarrationRecording(true, false);
            return;
        }
    }

    // The recorder and the playhead begin together: the playback starts at the start clock.
    if (const uint64_t now = Clock(); now < m_startClock)
        wxMilliSleep(static_cast<unsigned long>(m_startClock - now));
    if (!m_playbackTimer)
        m_playbackTimer = std::make_unique<wxTimer>(this, kxPLAYBACK_TIMER_ID);
    m_playbackTimer->Start(kNarrationTimerInterval, wxTIMER_CONTINUOUS);
    // The stopwatch counts from the start clock and not from now, so time spent in the steps above
    // does not shift the playhead.
    m_watchBase = m_currentTime;
    m_watchClock = m_startClock;
    m_watchRunning = true;
}

void CKestrixDoc::OnPlaybackTimer(wxTimerEvent&)
{
    AdvancePlayback();
}

void CKestrixDoc::AdvancePlayback()
{
    if (m_narrationState != kxNARRATION_PLAYING || m_paused)
        return;
    // The end takes two ticks. With a limit of 5000 and a stopwatch at 5022, this tick shows 5000,
    // and the next one stops, so the views see the final position before STOPPED.
    if (m_currentTime < m_playbackLimit) {
        m_currentTime = std::min(StopwatchTime(), m_playbackLimit);
        NotifyRecordingState(kxNARRATION_EVT_TICK);
        return;
    }
    m_currentTime = m_playbackLimit;
    // Must be read before the stop, which closes the recorder: afterwards a recording would look
    // like a plain preview and loop.
    const bool loop = m_loopPreview && !RecorderBusy(m_recorder.get());
    // Import is asked for every time but takes effect only if a recorder was running. Returning to
    // the start leaves the mark in place, so a loop begins again from the same position.
    StopNarrationRecording(true, true);
    if (loop)
        StartPlayback(false);
}

void CKestrixDoc::TogglePausePlayback()
{
    if (m_narrationState != kxNARRATION_PLAYING)
        return;
    if (m_paused) {
        m_paused = false;
        // An interval of -1 makes wxTimer reuse its previous one.
        if (m_playbackTimer)
            m_playbackTimer->Start(-1, wxTIMER_CONTINUOUS);
        m_watchBase = m_currentTime;
        // When resumed before the start clock, the playhead still waits for it instead of running
        // ahead.
        m_watchClock = std::max(Clock(), m_startClock);
        m_watchRunning = true;
        if (m_recorder && m_recorder->GetState() == CKXAudioRecorder::kPaused)
            m_recorder->Resume();
        NotifyRecordingState(kxNARRATION_EVT_RESUMED);
        return;
    }
    m_paused = true;
    if (m_playbackTimer)
        m_playbackTimer->Stop();
    // Read while the stopwatch is still running; once m_watchRunning is false, StopwatchTime
    // returns only the old base and the time since then would be lost.
    m_watchBase = StopwatchTime();
    m_watchRunning = false;
    m_currentTime = std::min(m_watchBase, m_playbackLimit);
    if (m_recorder && m_recorder->GetState() == CKXAudioRecorder::kRecording)
        m_recorder->Pause();
    NotifyRecordingState(kxNARRATION_EVT_PAUSED);
}

// The end shared by playbacks and recordings. The document stays PLAYING through the STOPPED hint
// and the import, and becomes armed or idle only after the temporary file is dealt with.
void CKestrixDoc::StopNarrationRecording(bool returnToStart, bool import)
{
    if (m_narrationState != kxNARRATION_PLAYING)
        return;
    m_watchBase = StopwatchTime();
    m_watchRunning = false;
    m_currentTime = std::min(m_watchBase, m_playbackLimit);
    if (m_playbackTimer)
        m_playbackTimer->Stop();
    NotifyRecordingState(kxNARRATION_EVT_STOPPED);

    bool importCounts = false;
    // The recorder is closed first so that its file is complete when ImportRecording reads it.
    // With import false the recording is thrown away.
    if (RecorderBusy(m_recorder.get())) {
        m_recorder->Close();
        importCounts = import;
    }
    if (importCounts && m_project && m_project->GetCurrentSlide())
        ImportRecording();
    // Comes after the import, which still reads the file, and runs whether or not that import
    // succeeded.
    if (!m_recordingFile.empty() && !RecorderBusy(m_recorder.get()))
        CloseRecorder();

    m_paused = false;
    m_recordingAudio = false;
    // Returning leaves the play head where playback began, or goes idle if there was no mark.
    // Otherwise the head moves to the stop time: stopped at 4200, the document is armed at 4200.
    if (returnToStart) {
        if (m_timelinePosition < 0) {
            m_timelinePosition = m_rangeStart = m_rangeEnd = -1;
            m_narrationState = kxNARRATION_IDLE;
            NotifyRecordingState(kxNARRATION_EVT_IDLE);
            return;
        }
    } else {
        m_timelinePosition = m_currentTime;
    }
    m_narrationState = kxNARRATION_ARMED;
    NotifyRecordingState(kxNARRATION_EVT_ARMED);
    NotifyRecordingState(kxNARRATION_EVT_POSITION);
}

void CKestrixDoc::ImportRecording()
{
    wxWindow* frame = GetProjectFrame();
    const wxString path = m_recordingFile;
    // How far the playhead moved while recording: from 2000 to 7000 is 5000. A recording stopped
    // before the playhead moved has a span of 0 and is not imported.
    const wxInt64 span = m_currentTime - m_recordingStart;
    CKXMediaReader reader;
    if (!reader.Open(path) || !reader.HasAudio() || span <= 0) {
        NarrationMessage(wxString::Format(_("File contains no audio stream: %s"), path), frame);
        return;
    }
    KXDocumentUI& ui = kxGetDocumentUI();
    ui.ShowBusyWindow(_("Importing media..."), frame);

    CKXConfigsTableMan* configs = m_project->GetConfigsTable();
    // The first recording of a project becomes Recording_001. The number is stored at once and
    // outside the command, so a failed import or an undo does not give it back.
    const int index = (configs ? configs->GetLong(kRecordIndexKey, 0) : 0) + 1;
    if (configs)
        configs->SetLong(kRecordIndexKey, index);
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
    item->SetName(wxString::Format("Recording_%03d", index));
    item->SetFormat(kxGetFileExt(path).Lower());
    item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
    reader.Close();

    auto command = std::make_unique<KXCommand>(this, true, _("Record Narration"), nullptr);
    CKXResourcesTableMan* table = m_project->GetResourcesTable();
    if (!table || !table->AddItem(item.get(), path, false)) {
        ui.HideBusyWindow();
        NarrationMessage(wxString::Format(_("Could not import audio to project: %s"), path), frame);
        return;
    }
    CKXResourceItemInfo* recorded = item.release(); // the table's now
    auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    added->AddResourceItemParam(recorded, false);
    command->AddAction(std::move(added));

    CKXResourceItemInfo* used = recorded;
    // For a recording of 5300 and a span of 5000, CutRange takes everything from 5000 on out of
    // the media, and the tail is discarded. The shorter item, named like Recording_001.1, is built
    // on the full recording's media, so both are added by the command.
    if (recorded->GetDuration() > span) {
        // The recorder ran on past the playhead's stop: an item of the recorded span alone.
        auto media = std::make_unique<CKXLogicalMediaData>(recorded);
        std::unique_ptr<CKXLogicalMediaData> tail(media->CutRange(static_cast<int>(span), -1));
        auto shorter = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
        shorter->SetName(recorded->GetName() + ".1");
        shorter->SetFormat(recorded->GetFormat());
        // The setter hands back the media data it replaces, which the caller has to delete.
        delete shorter->SetLogicalMediaData(media.release());
        shorter->SetDuration(span);
        shorter->SetUuid(kxNewUuid());
        // If the shorter item cannot be stored, the object uses the full recording.
        if (table->AddItem(shorter.get())) {
            used = shorter.release();
            auto second = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
            second->AddResourceItemParam(used, false);
            command->AddAction(std::move(second));
        }
    }
    ui.HideBusyWindow();

    auto object = std::make_unique<CKXControlAudio>(m_project.get());
    object->SetStartTime(static_cast<int>(m_recordingStart));
    object->SetResource(used);
    command->AddInsertControlAction(object.release(), m_project->GetCurrentSlide(), nullptr);
    if (!SubmitCommand(std::move(command)))
        NarrationMessage(_("Could not insert audio."), frame);
}

void CKestrixDoc::RevalidateTimelineMarks()
{
    if (!MarksNeedCheck())
        return;
    // Cleared before the state is tested, so the check is used up even when the document is not
    // armed or has no slide.
    SetMarksNeedCheck(false);
    if (!m_project || m_narrationState != kxNARRATION_ARMED)
        return;
    CKXSlide* slide = m_project->GetCurrentSlide();
    if (!slide)
        return;
    // A missing range is stood in for by the head. With the head at 8000 and no range, a slide
    // shortened to 6000 gives a range of 6000 to 6000, which StartPlayback treats as no range.
    wxInt64 b = m_rangeStart < 0 ? m_timelinePosition : m_rangeStart;
    wxInt64 e = m_rangeEnd < 0 ? m_timelinePosition : m_rangeEnd;
    wxInt64 p = m_timelinePosition;
    const wxInt64 f = slide->GetDuration();
    auto inside = [f](wxInt64 v) { return v >= 0 && v <= f; };
    if (inside(b) && inside(e) && inside(p) && b <= e)
        return;
    b = std::clamp<wxInt64>(b, 0, f);
    e = std::clamp<wxInt64>(e, 0, f);
    p = std::clamp<wxInt64>(p, 0, f);
    // The range is set first because SetTimelinePosition sends the hint, and views that read the
    // marks then find both up to date.
    SetTimelineRange(std::min(b, e), e);
    SetTimelinePosition(p);
}

void CKestrixDoc::TogglePreview()
{
    // A paused playback is still PLAYING, so this resumes it instead of starting over.
    if (m_narrationState == kxNARRATION_PLAYING)
        TogglePausePlayback();
    else
        StartPlayback(false);
}

void CKestrixDoc::StopPreview()
{
    // Stopping takes two steps: the first call ends the playback, imports a running recording and
    // leaves the head at the stop time; a second call then clears the marks and goes idle.
    if (m_narrationState == kxNARRATION_PLAYING) {
        StopNarrationRecording(false, true);
    } else if (m_narrationState == kxNARRATION_ARMED) {
        m_timelinePosition = m_rangeStart = m_rangeEnd = -1;
        m_narrationState = kxNARRATION_IDLE;
        NotifyRecordingState(kxNARRATION_EVT_IDLE);
    }
}

void CKestrixDoc::StartNarrationRecording()
{
    if (RecorderBusy(m_recorder.get()))
        return;
    // StartPlayback refuses while something plays, so a running preview is ended first. The head
    // stays where it stopped, and the recording begins from there.
    StopNarrationRecording(false, false);
    StartPlayback(true);
}

namespace {

std::function<void(wxWindow*)>& RecordingOptionsDialog()
{
    static std::function<void(wxWindow*)> show;
    return show;
}

} // namespace

void CKestrixDoc::SetRecordingOptionsDialog(std::function<void(wxWindow* parent)> show)
{
    RecordingOptionsDialog() = std::move(show);
}

void CKestrixDoc::ShowRecordingOptions()
{
    // Does nothing while a recording runs or is paused, or when no dialog has been installed.
    if (RecorderBusy(m_recorder.get()) || !RecordingOptionsDialog())
        return;
    RecordingOptionsDialog()(GetProjectFrame());
}

void CKestrixDoc::SetRecorderInputMeter(CKXAudioInputMeter* meter)
{
    // A meter can arrive before any recording has been made. The recorder is created here to hold
    // it, and StartPlayback later uses the same one.
    if (!m_recorder)
        m_recorder = std::make_unique<CKXAudioRecorder>();
    m_recorder->SetInputMeter(meter);
}
