/*
 * Drives one media player in step with a recording: Prepare opens and positions the medium, Start
 * schedules it against the tick clock, and Pause, Resume and Stop act only while m_playing is set.
 * That flag is not the player's own state: it stays set through a pause and after the medium runs
 * out. RestartIfEnded relies on this to tell a medium that ended from one that was stopped.
 */
#include "canvas/scene/kxpreviewplayback.h"

#include "canvas/scene/kxslidescenegraph.h"
#include "media/kxmediaplayer.h"
#include "media/kxmediautils.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcedata.h"

wxDEFINE_EVENT(kxEVT_RECORDING_STATE, wxCommandEvent);

wxInt64 kxPreviewSlideOffset(const CKXSlideSceneGraph* graph, CKXControl* object)
{
    CKXControl* top = object ? object->GetTopLevel() : nullptr;
    if (!top || !top->GetSlide() || !top->GetSlide()->IsProjectSlide())
        return 0;
    const CKXSlide* shown = graph ? graph->GetSlide() : nullptr;
    return shown ? shown->GetStartTime() : -1;
}

CKXPreviewPlayback::CKXPreviewPlayback() = default;

CKXPreviewPlayback::CKXPreviewPlayback(CKXMediaPlayer* borrowed) : m_player(borrowed) {}

CKXPreviewPlayback::~CKXPreviewPlayback()
{
    Release();
}

bool CKXPreviewPlayback::Prepare(CKXResourceItemInfo* resource, CKXResourcesTableMan* projectTable, wxInt64 t,
                                 wxInt64 start, bool loop, bool exact)
{
    m_playing = false;
    if (!resource)
        return false;
    if (m_player) {
        // Closed before m_files is cleared below, as the open medium may still depend on those
        // files.
        m_player->Close();
    } else {
        m_owned = std::make_unique<CKXMediaPlayer>();
        m_player = m_owned.get();
    }
    m_files.clear();
    if (!kxOpenResourceInPlayer(m_player, resource, kxGetItemResourcesTable(resource, projectTable), m_files))
        return false;
    if (t <= start)
        return true;
    double offset = double(t - start);
    const double length = m_player->GetDuration();
    // With a length of 4000 ms, an offset of 9500 wraps to 1500. A length of 0 must not enter the
    // loop, which would never end; it falls to the next branch and closes the player, even when
    // loop is set.
    if (loop && length > 0) {
        while (offset >= length)
            offset -= length;
    } else if (length < offset) {
        m_player->Close();
        m_files.clear();
        return false;
    }
    if (exact) {
        if (CKXMediaSource* source = m_player->GetSource())
            source->SeekExact(offset);
    } else {
        m_player->Seek(offset);
    }
    m_player->WakeThreads();
    return true;
}

void CKXPreviewPlayback::Start(wxInt64 t, wxInt64 start, std::uint64_t playbackStartTick, bool shownAtT)
{
    if (!m_player || m_player->GetState() != CKXMediaPlayer::kStopped)
        return;
    m_playing = false;
    std::uint64_t tick = playbackStartTick;
    // When t has reached start but the object is not shown, the method returns with m_playing
    // already false, so later pause, resume and stop calls do nothing.
    if (t < start)
        tick += std::uint64_t(start - t);
    else if (!shownAtT)
        return;
    m_player->SetStartTime(tick);
    m_playing = m_player->Play();
}

void CKXPreviewPlayback::Pause()
{
    if (m_player && m_playing)
        m_player->Pause();
}

void CKXPreviewPlayback::Resume(wxInt64 t, wxInt64 start)
{
    if (!m_player || !m_playing)
        return;
    // Counts from the present moment, not from the playback start tick: with t 1000 and start 3000
    // the medium is due 2000 ms after this call.
    std::uint64_t tick = kxGetTimeMs();
    if (t < start)
        tick += std::uint64_t(start - t);
    m_player->SetStartTime(tick);
    m_player->Resume();
}

void CKXPreviewPlayback::Stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    if (m_player)
        m_player->Stop();
}

// Nothing here checks whether the medium loops, so the caller must call this only for one that
// does.
void CKXPreviewPlayback::RestartIfEnded()
{
    if (!m_player || !m_playing || m_player->GetState() != CKXMediaPlayer::kStopped)
        return;
    if (CKXMediaSource* source = m_player->GetSource())
        source->SeekExact(0);
    m_player->SetStartTime(0);
    m_player->Play();
}

void CKXPreviewPlayback::Release()
{
    m_playing = false;
    if (m_player)
        m_player->Close();
    // An owned player is deleted, so the pointer to it must go too, and the next Prepare makes a
    // new one. A borrowed player is only closed and its pointer kept for reuse.
    if (m_owned) {
        m_owned.reset();
        m_player = nullptr;
    }
    m_files.clear();
}
