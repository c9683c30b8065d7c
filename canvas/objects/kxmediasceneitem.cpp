/*
 * Puts audio and video objects on the slide canvas and plays video inside its box during a
 * preview. Both kinds share the hit test, the tooltip and the play entries of the menu. The video
 * item owns a surface and a playback that runs on the surface's player. Recording state events
 * drive that playback through prepare, start, pause, resume and stop, while Draw reads the graph's
 * state and clock to choose between the normal rendering, the player's current frame and nothing.
 * Both paths add the slide's preview offset to the recording clock, so they must keep using the
 * same time base.
 */
#include "canvas/objects/kxmediasceneitem.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxvaluetext.h"
#include "media/kxvideosurface.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxvideorenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxeffect.h"

namespace {

enum : int
{
    kMediaPropertiesId = 16015,
    kMediaRestoreSizeId = 18213,
    kMediaPlayOverSlidesId = 18214,
    kMediaPlayInSlideId = 18215,
    kMediaLockAspectId = 19252,
    kMediaExportId = 19457,
};

// Asks the top-level object, so that a media object nested in another one is judged by the slide
// its outermost parent is on.
bool MediaOnProjectSlide(const CKXControl& object)
{
    const CKXControl* top = const_cast<CKXControl&>(object).GetTopLevel();
    return top && top->GetSlide() && top->GetSlide()->IsProjectSlide();
}

// The entries both media menus share; true when a play entry was added.
bool AppendMediaPlayEntries(wxMenu* menu, const CKXControl& object)
{
    // Tested first: on the project slide the way back to a single slide is offered, whatever the
    // start time or nesting.
    if (MediaOnProjectSlide(object)) {
        menu->Append(kMediaPlayInSlideId, _("Play in Current Slide"));
        return true;
    }
    // Elsewhere only a top-level object with a start time of 0 or more qualifies. For others the
    // menu gets no play entry, and the false result tells the caller to leave out the separator.
    if (object.GetStartTime() >= 0 && !object.GetParent()) {
        menu->Append(kMediaPlayOverSlidesId, _("Play over Multiple Slides"));
        return true;
    }
    return false;
}

// The qualified call at the end bypasses virtual dispatch. A plain item.HitTest would land in the
// audio or video override, which calls this function again without end.
int MediaItemHitTest(CKXControlSceneItem& item, const wxPoint& point, int mode)
{
    CKXControl* object = item.GetObject();
    if (!object || object->IsLocked() || !item.IsShownNow())
        return KXHIT_NONE;
    return item.CKXSceneBoxItem::HitTest(point, mode);
}

} // namespace

// Builds four lines: the resource's name, its duration, and the loop and ignore-pausing flags as
// yes or no. An object without a resource gets the caller's text instead.
wxString kxMediaItemToolTip(const CKXControl* object, const wxString& noSource)
{
    CKXResourceItemInfo* resource = object ? object->GetResource() : nullptr;
    if (!resource)
        return noSource;
    const auto yesNo = [](bool on) { return on ? _("Yes") : _("No"); };
    return resource->MakeDefaultName() + "\n" + _("Duration") + ": " +
           kxFormatDuration(int(resource->GetDuration()), false, false) + "\n" + _("Loop") + ": " +
           yesNo(object->GetFlags() & kxCTRL_LOOP) + "\n" + _("Ignore Pausing") + ": " +
           yesNo(object->GetFlags() & kxCTRL_IGNORE_PAUSING);
}

// ---- audio

CKXAudioSceneItem::CKXAudioSceneItem(CKXControl* object, CKXProject* project) : CKXControlSceneItem(object, project) {}

CKXAudioSceneItem::~CKXAudioSceneItem() = default;

int CKXAudioSceneItem::HitTest(const wxPoint& point, int mode)
{
    return MediaItemHitTest(*this, point, mode);
}

void CKXAudioSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (HitTest(event.GetPosition(), mode | KXSCENE_PASS_SELECTION) == KXHIT_NONE)
        return;
    ShowProperties(wxString());
    event.Skip(false);
}

wxString CKXAudioSceneItem::GetToolTip() const
{
    return kxMediaItemToolTip(GetObject(), _("Double click to select audio source"));
}

// The base class's menu builder is not called here, so its entries do not appear for audio; the
// video item does the same.
void CKXAudioSceneItem::BuildContextMenu(wxMenu* menu)
{
    CKXControl* object = GetObject();
    if (!menu || !object)
        return;
    menu->Insert(0, kMediaPropertiesId, _("Audio Properties"));
    menu->InsertSeparator(1);
    const bool play = AppendMediaPlayEntries(menu, *object);
    if (object->GetResource()) {
        if (play)
            menu->AppendSeparator();
        menu->Append(kMediaExportId, _("Export To File..."));
    }
}

void CKXAudioSceneItem::OnCommand(wxCommandEvent& event)
{
    // Has to come before the selection test, or unselected audio objects would miss the changes of
    // the recording state.
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        CKXControlSceneItem::OnCommand(event);
        return;
    }
    if (!IsSelected())
        return;
    // The event is consumed only when the dialog opens, so a selected but inactive item leaves it
    // for the active one.
    if (event.GetId() == kMediaPropertiesId) {
        if (IsActive(false)) {
            ShowProperties(wxString());
            event.Skip(false);
        }
        return;
    }
    CKXControlSceneItem::OnCommand(event);
}

// ---- video

CKXVideoSceneItem::CKXVideoSceneItem(CKXControl* object, CKXProject* project)
    : CKXControlSceneItem(object, project), m_surface(std::make_unique<CKXCanvasPreviewVideoSurface>()),
      m_playback(m_surface->GetPlayer())
{
    // The badge bit is added to the renderer's present flags, which keeps the others set.
    if (CKXControlRenderer* renderer = GetRenderer())
        renderer->SetFlags(renderer->GetFlags() | kxRENDER_VIDEO_BADGE);
}

CKXVideoSceneItem::~CKXVideoSceneItem()
{
    // The playback uses the player that belongs to m_surface, so it is released here, while both
    // members still exist.
    m_playback.Release();
}

int CKXVideoSceneItem::HitTest(const wxPoint& point, int mode)
{
    return MediaItemHitTest(*this, point, mode);
}

void CKXVideoSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (HitTest(event.GetPosition(), mode | KXSCENE_PASS_SELECTION) == KXHIT_NONE)
        return;
    ShowProperties(wxString());
    event.Skip(false);
}

wxString CKXVideoSceneItem::GetToolTip() const
{
    return kxMediaItemToolTip(GetObject(), _("Double click to select video source"));
}

void CKXVideoSceneItem::BuildContextMenu(wxMenu* menu)
{
    CKXControl* object = GetObject();
    if (!menu || !object)
        return;
    menu->Insert(0, kMediaPropertiesId, _("Video Properties"));
    menu->InsertSeparator(1);
    if (AppendMediaPlayEntries(menu, *object))
        menu->AppendSeparator();
    menu->AppendCheckItem(kMediaLockAspectId, _("Lock Aspect Ratio"));
    menu->Check(kMediaLockAspectId, (object->GetFlags() & kxCTRL_KEEP_ASPECT) != 0);
    menu->Append(kMediaRestoreSizeId, _("Restore Original Size"));
    if (object->GetResource()) {
        menu->AppendSeparator();
        menu->Append(kMediaExportId, _("Export To File..."));
    }
}

void CKXVideoSceneItem::OnCommand(wxCommandEvent& event)
{
    // Handled entirely here and not passed to the base class; the integer of the event is the new
    // state. An unselected video has to follow the preview too, hence the place before the
    // selection test.
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        OnPreviewState(event.GetInt());
        return;
    }
    if (!IsSelected() || !GetSlideGraph())
        return;
    CKXControl* object = GetObject();
    switch (event.GetId()) {
    case kMediaRestoreSizeId:
        // Every selected image and video applies it: the event stays unhandled.
        if (object && object->GetResource())
            CKXImageSceneItem::RestoreOriginalSize(*this, object->GetResource()->GetSize());
        return;
    // Shares the image item's helper, so both kinds create the same undoable action.
    case kMediaLockAspectId:
        CKXImageSceneItem::ToggleAspectLock(*this);
        return;
    case kMediaPropertiesId:
        if (IsActive(false)) {
            ShowProperties(wxString());
            event.Skip(false);
        }
        return;
    default:
        CKXControlSceneItem::OnCommand(event);
        return;
    }
}

// A frame can arrive after the object has been given another resource. The id comparison drops
// such a frame, and only a matching one resets the poster and repaints.
void CKXVideoSceneItem::OnPreviewFrameReady(int resourceId)
{
    const CKXResourceItemInfo* resource = GetObject() ? GetObject()->GetResource() : nullptr;
    auto* renderer = dynamic_cast<CKXVideoRenderer*>(GetRenderer());
    if (!resource || resource->GetId() != resourceId || !renderer)
        return;
    renderer->ResetPoster();
    Refresh();
}

void CKXVideoSceneItem::Invalidate(int what)
{
    // A change of media makes the opened playback outdated, so it is released before the base
    // class reacts. The argument is a bit mask, so this also works when several changes are
    // reported at once.
    if (what & kxCHANGE_MEDIA)
        m_playback.Release();
    CKXControlSceneItem::Invalidate(what);
}

// Only in state 2 does the picture come from the player; otherwise the base class draws the item.
// In state 2 a video that is not playing, or not active at the current time, draws nothing at all.
void CKXVideoSceneItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    CKXControl* object = GetObject();
    const int state = graph ? graph->GetRecordingState() : 0;
    if (state == 1 && GetRenderer())
        GetRenderer()->PrepareMedia();
    if (state != 2 || !gc || !object) {
        CKXControlSceneItem::Draw(gc, clip);
        return;
    }
    if (object->GetStartTime() < 0 || !m_playback.IsPlaying())
        return;
    // Converts the recording clock to the time base of the object: clock 2000 and offset 500 give
    // 2500. A negative offset means nothing is drawn, even if the object would be active at the
    // sum.
    const wxInt64 offset = kxPreviewSlideOffset(graph, object);
    const wxInt64 t = graph->GetRecordingClock() + offset;
    if (offset < 0 || !object->IsActiveAt(t))
        return;
    double progress = 0;
    CKXControlRenderer* renderer = GetRenderer();
    // A null result means that no effect runs at this time, and the frame is drawn plainly below.
    // Otherwise the call has also filled in progress.
    if (CKXEffectAnimation* effect = renderer ? renderer->GetEffectFrame(t, progress) : nullptr) {
        // The entrance or exit plays on the picture the player shows now; the buffer stays
        // locked so that the player does not write into it while it is drawn.
        const int front = m_surface->GetFrontIndex();
        // The front index is read once, so that the lock, the bitmap and the unlock all refer to
        // the same buffer. Each lock needs its unlock before the return.
        m_surface->LockBuffer(front, true);
        effect->Draw(*gc, progress, m_surface->GetBufferBitmap(front));
        m_surface->LockBuffer(front, false);
        return;
    }
    const wxRect r = object->GetRect();
    m_surface->DrawFrame(gc, r.x, r.y, r.width, r.height);
}

// Moves the playback along with the preview. The order matters: preparing opens the media,
// starting runs it, and stopping releases it again.
void CKXVideoSceneItem::OnPreviewState(int state)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    CKXControl* object = GetObject();
    if (!graph || !object)
        return;
    const wxInt64 offset = kxPreviewSlideOffset(graph, object);
    // A negative offset counts as 0 here, unlike in Draw: clock 1200 with offset -1 gives 1200,
    // with offset 800 it gives 2000.
    const wxInt64 t = graph->GetRecordingClock() + std::max<wxInt64>(offset, 0);
    const wxInt64 start = object->GetStartTime();
    const bool loops = (object->GetFlags() & kxCTRL_LOOP) != 0;
    switch (state) {
    case kxRECORDING_ARMED:
        if (GetRenderer())
            GetRenderer()->PrepareMedia();
        return;
    case kxRECORDING_PREPARING: {
        if (GetRenderer())
            GetRenderer()->ReleaseMedia();
        // Cleared before the checks below, so that a video with no resource or a negative start
        // time does not keep a playing flag from an earlier preview and stays undrawn.
        m_playback.SetPlaying(false);
        if (start < 0 || !object->GetResource())
            return;
        KXCommandDocument* doc = graph->GetDocument();
        CKXProject* project = doc ? doc->GetProject() : nullptr;
        m_playback.Prepare(object->GetResource(), project ? project->GetResourcesTable() : nullptr, t, start, loops,
                           true);
        return;
    }
    case kxRECORDING_STARTED:
        // The time and the start tick come from the graph, which gives the videos of a slide a
        // common reference. The last argument says whether the object is already active at this
        // time.
        m_playback.Start(t, start, graph->GetPlaybackStartTick(), object->IsActiveAt(t));
        return;
    case kxRECORDING_PAUSED: m_playback.Pause(); return;
    // The time is worked out anew for this event, so playback resumes from the present clock, not
    // from the time it was prepared with.
    case kxRECORDING_RESUMED: m_playback.Resume(t, start); return;
    case kxRECORDING_STOPPED:
        // Without a running playback there is nothing to stop, so a repeated stop event has no
        // effect.
        if (!m_playback.IsPlaying())
            return;
        m_playback.SetPlaying(false);
        m_playback.Release();
        m_surface->SetFrontIndex(-1);
        return;
    // Ticks matter only to looping videos, which are restarted once they have ended; others stay
    // at their end.
    case kxRECORDING_TICK:
        if (loops)
            m_playback.RestartIfEnded();
        return;
    default:
        return;
    }
}
