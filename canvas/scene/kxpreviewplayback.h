// Playing an object's own media in step with the document's narration recording. The
// document announces each change of its recording state (hint 11); the slide scene graph
// turns it into a kxEVT_RECORDING_STATE command event, carrying the state as its integer,
// that every item hears. GUI thread only; the player decodes on its own threads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/event.h>

#include "model/resources/kxresourcefile.h"

class CKXControl;
class CKXMediaPlayer;
class CKXResourceItemInfo;
class CKXResourcesTableMan;
class CKXSlideSceneGraph;

wxDECLARE_EVENT(kxEVT_RECORDING_STATE, wxCommandEvent);

// Values of the recording-state event.
enum : int
{
    kxRECORDING_DISARMED = 0,
    kxRECORDING_ARMED = 1,
    kxRECORDING_POSITION = 2,
    kxRECORDING_PREPARING = 3,
    kxRECORDING_STARTED = 4,
    kxRECORDING_PAUSED = 5,
    kxRECORDING_RESUMED = 6,
    kxRECORDING_STOPPED = 7,
    kxRECORDING_TICK = 8,
};

// The shown slide's start in the project for objects of the project slide (their times are
// project times), else 0. -1 when such an object has no shown slide to be placed on.
wxInt64 kxPreviewSlideOffset(const CKXSlideSceneGraph* graph, CKXControl* object);

// One object's player during a recording: owned and made on first use, or borrowed (a video
// surface's). Times are ms: t on the object's time line, start the object's start time.
class CKXPreviewPlayback
{
public:
    CKXPreviewPlayback();
    explicit CKXPreviewPlayback(CKXMediaPlayer* borrowed);
    ~CKXPreviewPlayback();
    CKXPreviewPlayback(const CKXPreviewPlayback&) = delete;
    CKXPreviewPlayback& operator=(const CKXPreviewPlayback&) = delete;

    CKXMediaPlayer* GetPlayer() const { return m_player; }
    bool IsPlaying() const { return m_playing; }
    void SetPlaying(bool playing) { m_playing = playing; }

    // Closes (or makes) the player, opens the resource (from the library's table for
    // template resources, else from projectTable) and, when t is past start, positions it at
    // t - start: wrapped by the media length when loop is set, closed when the media ends
    // before. exact seeks the source to the very frame; otherwise to the key frame before.
    // False when nothing is left open.
    bool Prepare(CKXResourceItemInfo* resource, CKXResourcesTableMan* projectTable, wxInt64 t, wxInt64 start,
                 bool loop, bool exact);
    // A stopped player starts start - t ms after the playback start tick, or at that tick when
    // the object already shows at t.
    void Start(wxInt64 t, wxInt64 start, std::uint64_t playbackStartTick, bool shownAtT);
    void Pause();
    void Resume(wxInt64 t, wxInt64 start);
    // When playing: not playing any more, and the player stopped.
    void Stop();
    // A looping medium that reached its end plays again from the start.
    void RestartIfEnded();
    // Closes the player and lets go of its files; an owned player is deleted.
    void Release();

private:
    std::unique_ptr<CKXMediaPlayer> m_owned;
    CKXMediaPlayer* m_player = nullptr;
    bool m_playing = false;
    std::vector<CKXResourceFile> m_files;
};
