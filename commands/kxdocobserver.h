// What commands need of the project document, and what the document's panels receive.
//
// KXCommandDocument is the part of the project document that commands and actions use: its
// project, the delivery of change hints, the narration recording and timeline marks, and
// its observers. The document class implements it; tests implement it over a bare project.
// Everything here runs on the GUI thread.
#pragma once

#include <memory>
#include <vector>

#include <wx/defs.h>
#include <wx/object.h>

#include "commands/kxcommandparam.h"
#include "model/resources/kximageeditdata.h"

class CKXAudioInputMeter;
class CKXProject;
class CKXUpdateViewInfo;
class KXCommand;
class KXCommandDocument;

// The play head and range of the current slide as the timeline shows them.
struct KXTimelineMarks
{
    // 0 idle, 1 play head set, 2 playing.
    int state = 0;
    bool paused = false;
    // Milliseconds within the current slide; -1 when unset. The range start is the earlier.
    wxInt64 position = -1;
    wxInt64 rangeStart = -1;
    wxInt64 rangeEnd = -1;
    // While playing: the recording clock.
    wxInt64 playback = 0;
    // While playing: the kxGetTimeMs tick at which playback of the recorded slide begins.
    wxUint64 playbackStartTick = 0;
};

// Change codes that no action carries.
enum
{
    kxHINT_COMMAND_DONE = 1,
    kxHINT_NARRATION = 11,
    kxHINT_ACTIVE_WINDOW_MODE = 12,
    kxHINT_REFRESH = 4022,
    kxHINT_CLOSING = 4023,
};

// A panel that follows a document.
class KXDocObserver
{
public:
    virtual ~KXDocObserver() = default;
    // The document, or null when the observer is removed.
    virtual void SetDocument(KXCommandDocument* document) = 0;
    virtual void OnDocumentUpdated(const CKXUpdateViewInfo& hint) = 0;

    // Set by the sender around OnDocumentUpdated.
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }

private:
    bool m_busy = false;
};

// One change as the observers see it. The parameters are the action's own, borrowed for the
// call: observers read them and never keep them.
class CKXUpdateViewInfo : public wxObject
{
public:
    CKXUpdateViewInfo() = default;
    CKXUpdateViewInfo(int code, const KXCommandParamList* params, KXDocObserver* originator,
                      bool undo)
        : m_code(code), m_params(params), m_originator(originator), m_undo(undo)
    {
    }

    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    // Null for plain notifications.
    const KXCommandParamList* GetParams() const { return m_params; }
    void SetParams(const KXCommandParamList* params) { m_params = params; }
    // The parameter at index, or null.
    const KXCommandParam* GetParam(size_t index) const;
    // The observer that must not receive the hint; null: all do.
    KXDocObserver* GetOriginator() const { return m_originator; }
    bool IsUndo() const { return m_undo; }

private:
    int m_code = 0;
    const KXCommandParamList* m_params = nullptr;
    KXDocObserver* m_originator = nullptr;
    bool m_undo = false;

    wxDECLARE_DYNAMIC_CLASS(CKXUpdateViewInfo);
};

class KXCommandDocument
{
public:
    KXCommandDocument() = default;
    KXCommandDocument(const KXCommandDocument&) = delete;
    KXCommandDocument& operator=(const KXCommandDocument&) = delete;
    virtual ~KXCommandDocument() = default;

    // Null before a project is loaded.
    virtual CKXProject* GetProject() const = 0;
    // Hands the hint to the document's views, which pass it on with DeliverHint.
    virtual void UpdateViews(const CKXUpdateViewInfo& hint) = 0;
    // Finishes a running narration recording and imports it; called first by every command.
    virtual void StopNarrationRecording() = 0;
    // Called last by every command: clamps the recording marks when MarksNeedCheck.
    virtual void CheckRecordingMarks() = 0;
    // -1, -1 stops a recording and clears the marks.
    virtual void SetTimelinePosition(wxInt64 time, int index) = 0;
    virtual void SetTimelineRange(wxInt64 start, wxInt64 end) = 0;
    virtual KXTimelineMarks GetTimelineMarks() const { return KXTimelineMarks(); }
    // While playing: narration is being recorded.
    virtual bool IsRecordingNarration() const { return false; }
    // Active-window area of slide backgrounds: 0 off, 1 shown, 2 edited.
    virtual int GetActiveWindowMode() const { return 0; }
    // Merges the selected audio objects of the current slide into the earliest, and the
    // selected video objects likewise, as one command.
    virtual void JoinAudioVideoObjects() {}
    // The level meter that shows what the narration recorder hears (null: none).
    virtual void SetRecorderInputMeter(CKXAudioInputMeter*) {}

    // Runs the command and keeps it in the undo history; false (command gone) when it fails.
    // A document without a history runs it and drops it.
    virtual bool SubmitCommand(std::unique_ptr<KXCommand> command);

    // A gesture under way holds autosave back, so no backup catches it half done. Holds
    // nest; the last release calls OnAutosaveReleased.
    void HoldAutosave() { ++m_autosaveHolds; }
    void ReleaseAutosave();
    bool IsAutosaveHeld() const { return m_autosaveHolds > 0; }

    // Pictures handed to the image editor, taken back into the project when it saves them; a
    // record stays while its file exists, so every save of the picture comes back.
    std::vector<std::unique_ptr<KXImageEditData>>& GetNewResourceItems() { return m_newResourceItems; }

    // Set by actions that change timing.
    bool MarksNeedCheck() const { return m_marksNeedCheck; }
    void SetMarksNeedCheck(bool check) { m_marksNeedCheck = check; }

    // SetDocument(this), then appended: an observer added twice is told twice. Removal calls
    // SetDocument(null) and takes out every entry of the observer. Null is ignored.
    virtual void AddObserver(KXDocObserver* observer);
    virtual void RemoveObserver(KXDocObserver* observer);
    const std::vector<KXDocObserver*>& GetObservers() const { return m_observers; }
    // Every observer but the originator, busy during its call. An observer removed by an
    // earlier one in the same delivery is skipped.
    void DeliverHint(const CKXUpdateViewInfo& hint);

protected:
    // An autosave that came due while held runs here.
    virtual void OnAutosaveReleased() {}

private:
    std::vector<KXDocObserver*> m_observers;
    std::vector<std::unique_ptr<KXImageEditData>> m_newResourceItems;
    int m_autosaveHolds = 0;
    bool m_marksNeedCheck = false;
};
