// The object's own sound during narration recording: every object item plays its media
// resource when the recording clock reaches the object.
#include "canvas/objects/kxcontrolsceneitem.h"

#include "canvas/scene/kxpreviewplayback.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "media/kxmediaplayer.h"
#include "model/interactive/kxinputctrl.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"

namespace {

// Input areas answering a mouse click sound a click instead.
constexpr int kPreviewClickInputKind = 1;

// Videos and buttons are left out, as are input areas of the click kind. An input object that
// fails the cast counts as playing its own sound.
bool ObjectPlaysOwnSound(const CKXControl& object)
{
    switch (object.GetKind()) {
    case kxCONTROL_VIDEO:
    case kxCONTROL_BUTTON:
        return false;
    case kxCONTROL_INPUT: {
        const auto* area = dynamic_cast<const CKXInputCtrl*>(&object);
        return !area || area->GetInputKind() != kPreviewClickInputKind;
    }
    default:
        return true;
    }
}

} // namespace

void CKXControlSceneItem::OnPreviewState(int state)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph || !m_object)
        return;
    const wxInt64 offset = kxPreviewSlideOffset(graph, m_object);
    const wxInt64 clock = graph->GetRecordingClock();
    // Turns the clock into the object's time. A clock of 3000 with an offset of 2000 gives 5000; a
    // negative offset counts as 0 and leaves 3000.
    const wxInt64 t = clock + std::max<wxInt64>(offset, 0);
    const wxInt64 start = m_object->GetStartTime();
    const bool audio = m_object->GetKind() == kxCONTROL_AUDIO;
    const bool loops = audio && (m_object->GetFlags() & kxCTRL_LOOP);
    switch (state) {
    case kxRECORDING_PREPARING: {
        // Earlier playback is halted before the tests below, so it stops even when this object has
        // nothing to prepare.
        if (m_preview)
            m_preview->SetPlaying(false);
        // A negative start time, a kind without its own sound or a missing resource ends the
        // preparation here.
        if (start < 0 || !ObjectPlaysOwnSound(*m_object) || !m_object->GetResource())
            return;
        if (!m_preview)
            m_preview = std::make_unique<CKXPreviewPlayback>();
        KXCommandDocument* doc = graph->GetDocument();
        CKXProject* project = doc ? doc->GetProject() : nullptr;
        m_preview->Prepare(m_object->GetResource(), project ? project->GetResourcesTable() : nullptr, t, start, loops,
                           false);
        return;
    }
    case kxRECORDING_STARTED:
        // Whether the object is active at this moment is passed along, since recording may begin
        // before or after its span.
        if (m_preview)
            m_preview->Start(t, start, graph->GetPlaybackStartTick(), m_object->IsActiveAt(t));
        return;
    case kxRECORDING_PAUSED:
        if (m_preview)
            m_preview->Pause();
        return;
    case kxRECORDING_RESUMED:
        if (m_preview)
            m_preview->Resume(t, start);
        return;
    case kxRECORDING_STOPPED:
        if (m_preview)
            m_preview->Stop();
        return;
    case kxRECORDING_TICK: {
        // A tick matters only while a player exists and is playing.
        if (!m_preview || !m_preview->IsPlaying() || !m_preview->GetPlayer())
            return;
        if (!audio) {
            const int duration = m_object->GetDuration(kxDURATION_RESOLVE_MEDIA);
            // Media longer than its object is cut off. With start 2000, duration 3000 and media of
            // 8000, playback stops once the clock passes 5000. A negative duration sets no limit.
            if (duration >= 0 && m_preview->GetPlayer()->GetDuration() > duration && clock > duration + start)
                m_preview->Stop();
        } else if (loops) {
            // Only audio objects with the loop flag start again; other audio runs to its own end.
            m_preview->RestartIfEnded();
        }
        return;
    }
    default:
        return;
    }
}
