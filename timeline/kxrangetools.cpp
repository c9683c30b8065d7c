/*
 * Works out which range and media commands can run at the moment, as a bit mask, and answers from
 * that mask whether one command id is enabled. kxComputeRangeToolMask turns the document's marks
 * into a play head and a range, then passes objects, captions, zoom areas and cursor stops through
 * one shared KXRangeMaskState. The first selected element met changes the rule for everything
 * after it, and what unselected elements contributed before it is dropped at the end.
 */
#include "timeline/kxrangetools.h"

#include <algorithm>

#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "timeline/kxtimelinegraph.h"

namespace {

// The running state of one mask computation.
struct KXRangeMaskState
{
    int m = 0;
    // Bits that need no more looking. Elements add to it only once a selection exists, so bits
    // found on unselected elements stay open and can still be dropped from the result.
    int d = 0;
    bool sel = false;
    // The selection rule: false when the element is skipped.
    bool Take(bool selected)
    {
        // Until a selected element turns up everything passes, since there may be no selection at
        // all. The first selected one sets sel and passes too; after that unselected ones are
        // refused.
        if (!sel) {
            sel = selected;
            return true;
        }
        return selected;
    }
    void Set(int bits)
    {
        m |= bits;
        if (sel)
            d |= bits;
    }
};

wxInt64 RangeToolSoundLength(CKXResourceItemInfo* resource)
{
    return resource ? resource->GetDuration() : 0;
}

// p, r0 and r1 must be on the same time base as the objects' start times; a negative value means
// there is none.
void RangeToolObjects(KXRangeMaskState& st, const KXControlList& objects, wxInt64 p, wxInt64 r0,
                      wxInt64 r1, bool range)
{
    // Join takes two of one kind: audio with audio or video with video.
    int audio = 0, video = 0;
    for (CKXControl* object : objects) {
        if (st.d == 0xFF)
            return;
        const wxInt64 s = object->GetStartTime();
        // This comes before Take, so a selected but locked object does not start a selection.
        if (object->IsLocked() || s < 0)
            continue;
        if (!st.Take(object->IsSelected()))
            continue;
        const int kind = object->GetKind();
        const bool isMedia = kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO;
        CKXResourceItemInfo* resource = object->GetResource();
        const bool sound = resource && RangeToolSoundLength(resource) > 0;
        // Join takes media objects with or without media of their own, as the command does.
        if (isMedia && st.sel && !(st.d & kxRANGE_JOIN)) {
            // The counters live for one call, so a selected audio on the slide and another on the
            // project slide do not make a pair.
            if (++(kind == kxCONTROL_AUDIO ? audio : video) >= 2) {
                st.m |= kxRANGE_JOIN;
                st.d |= kxRANGE_JOIN;
            }
        }
        if (p >= 0 || range) {
            const wxInt64 e = s + object->GetDuration(14);
            wxInt64 se = e;
            bool freezes = sound;
            if (isMedia) {
                // Both comparisons are strict: at either edge one of the two halves would be
                // empty.
                if (!(st.d & kxRANGE_SPLIT_MEDIA) && s < p && p < e)
                    st.Set(kxRANGE_SPLIT_MEDIA);
            }
            else if (sound) {
                // Sound tied to a click has no fixed place in time, so it cannot freeze and se
                // stays at the object's end. Other sound runs from the start: an object at 1000
                // lasting 5000 with 2000 of sound gets se = 3000, and a play head at 4000 finds
                // nothing to freeze.
                bool clickOnly = kind == kxCONTROL_BUTTON;
                if (kind == kxCONTROL_INPUT)
                    if (const auto* note = dynamic_cast<const CKXNote*>(object))
                        clickOnly = note->GetNoteType() == 1;
                if (clickOnly)
                    freezes = false;
                else
                    se = std::min(s + RangeToolSoundLength(resource), e);
            }
            if (freezes && !(st.d & kxRANGE_FREEZE) && s <= p && p <= se && s != se)
                st.Set(kxRANGE_FREEZE);
            // Delete needs only an element that ends after the range starts, copy needs a real
            // overlap. For an element from 5000 to 8000 and a range from 1000 to 2000, delete is
            // set and copy is not.
            if (range && r0 < e) {
                st.Set(kxRANGE_DELETE);
                if (r1 > s) {
                    st.Set(kxRANGE_COPY);
                    if (sound && r0 < se)
                        st.Set(kxRANGE_VOLUME);
                }
            }
        }
        if (!range && st.sel && sound && !(st.d & kxRANGE_VOLUME)) {
            st.m |= kxRANGE_VOLUME;
            st.d |= kxRANGE_VOLUME;
        }
    }
}

wxInt64 RangeToolShift(wxInt64 t, wxInt64 by)
{
    // Negative times must stay negative: shifting -1 by 5000 would give 4999, a valid looking
    // position.
    return t >= 0 ? t + by : t;
}

} // namespace

int kxComputeRangeToolMask(const CKXTimeLineSceneGraph* graph)
{
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    if (!slide)
        return 0;
    const KXTimelineMarks marks = document->GetTimelineMarks();
    const wxInt64 p = marks.state == 1 ? marks.position : -1;
    wxInt64 r0 = -1, r1 = -1;
    if (marks.state == 1 || marks.state == 2) {
        const wxInt64 at = marks.state == 1 ? marks.position : marks.playback;
        // A missing end falls back to the current position: start 1000, no end and position 3000
        // give 1000 to 3000. With both missing the two are equal and there is no range.
        r0 = marks.rangeStart >= 0 ? marks.rangeStart : at;
        r1 = marks.rangeEnd >= 0 ? marks.rangeEnd : at;
    }
    const bool range = r0 >= 0 && r1 >= 0 && r0 < r1;
    KXRangeMaskState st;
    if (range) {
        // Crop depends on the range alone. It is marked settled as well, so that the masking at
        // the end keeps it when something is selected.
        st.m |= kxRANGE_CROP;
        st.d = kxRANGE_CROP;
    }
    else
        st.d = 0x07;
    if (p < 0)
        st.d |= 0xA8;
    else {
        st.d |= kxRANGE_SPLIT_SLIDE;
        if (0 < p && p < slide->GetDuration())
            st.m |= kxRANGE_SPLIT_SLIDE;
    }

    RangeToolObjects(st, slide->GetControls(), p, r0, r1, range);
    if (st.d != 0xFF) {
        // When the project slide is itself the current slide its objects have already been
        // counted.
        if (CKXSlide* shared = project->GetProjectSlide(); shared && shared != slide) {
            const wxInt64 by = slide->GetStartTime();
            RangeToolObjects(st, shared->GetControls(), RangeToolShift(p, by),
                             RangeToolShift(r0, by), RangeToolShift(r1, by), range);
        }
    }

    CKXClosedCaption* track = slide->GetClosedCaption();
    // range is tested after Take on purpose: a selected track must register as the selection even
    // when there is no range.
    if (track && st.d != 0xFF && !track->IsLocked() && st.Take(track->IsSelected()) && range) {
        if (r0 < track->GetDuration())
            st.Set(kxRANGE_DELETE);
        if (!(st.d & kxRANGE_COPY) && !track->GetNodes().empty() && r1 > track->GetNodeStartTime(0))
            st.Set(kxRANGE_COPY);
    }

    if (st.d != 0xFF && !(st.sel && (st.d & 0x03) == 0x03)) {
        for (const auto& area : slide->GetZoomAreas()) {
            if (area->IsLocked())
                break;
            if (!st.Take(area->IsSelected()))
                continue;
            if (range) {
                if (r0 < area->GetStartTime() + area->GetDuration())
                    st.Set(kxRANGE_DELETE);
                if (!(st.d & kxRANGE_COPY) && r1 > area->GetStartTime())
                    st.Set(kxRANGE_COPY);
            }
            if (st.sel && (st.d & 0x03) == 0x03)
                break;
        }
    }

    CKXCursorPath* path = slide->GetCursorPath();
    if (path && st.d != 0xFF && !(st.sel && (st.d & 0x43) == 0x43) && !path->IsLocked() &&
        path->GetCount() > 0) {
        // Time at which stop i begins; the last stop's own times are not added, so after a full
        // loop t is where that stop begins.
        wxInt64 t = 0;
        bool anySelected = false;
        const int count = path->GetCount();
        for (int i = 0; i < count; ++i) {
            CKXCursor* stop = path->GetCursor(i);
            if (st.Take(stop->IsSelected())) {
                anySelected = anySelected || stop->IsSelected();
                const CKXClickPoint* click = stop->GetClickPoint();
                if (click && click->GetSound()) {
                    const wxInt64 at = t + click->GetTime();
                    if (!(st.d & kxRANGE_VOLUME) &&
                        (range ? (r0 <= at && at <= r1) : st.sel))
                        st.Set(kxRANGE_VOLUME);
                }
            }
            // Leaving early keeps t short of the last stop, which does no harm: the bits set from
            // the path's end are already settled.
            if (st.sel && (st.d & 0x43) == 0x43)
                break;
            if (i + 1 < count)
                t += stop->GetStartTime() + stop->GetMoveDuration(path->GetCursor(i + 1)) +
                     stop->GetStopTime();
        }
        // When the selection lies elsewhere and no stop is part of it, the path's extent must not
        // count.
        if (anySelected || !st.sel) {
            // The path ends with its last stop: its wait, or its click sound when that lasts
            // longer.
            const CKXCursor* last = path->GetLastCursor();
            wxInt64 end = t + last->GetStartTime();
            if (const CKXClickPoint* click = last->GetClickPoint(); click && click->GetSound())
                end = std::max(end, t + click->GetTime() + RangeToolSoundLength(click->GetSound()));
            if (path->GetShowToEnd())
                end = slide->GetDuration();
            if (range && r0 < end)
                st.Set(0x03);
        }
    }

    // With a selection, bits that came only from unselected elements go. Without one, any range
    // can be deleted, even on a slide with no elements.
    if (st.sel)
        st.m &= st.d;
    else if (range)
        st.m |= kxRANGE_DELETE;
    return st.m;
}

bool kxIsRangeToolEnabled(int mask, int id)
{
    switch (id) {
    case 19426: return (mask & kxRANGE_COPY) != 0;
    // Needs both bits, so a range lying wholly before the only element leaves this id disabled
    // while 19428 is enabled.
    case 19427: return (mask & (kxRANGE_COPY | kxRANGE_DELETE)) == (kxRANGE_COPY | kxRANGE_DELETE);
    case 19428: return (mask & kxRANGE_DELETE) != 0;
    case 19429: return (mask & kxRANGE_CROP) != 0;
    case 19430: return (mask & kxRANGE_SPLIT_MEDIA) != 0;
    case 19432: return (mask & kxRANGE_JOIN) != 0;
    case 19419: return (mask & kxRANGE_FREEZE) != 0;
    case 19439: return (mask & kxRANGE_VOLUME) != 0;
    case 19431: return (mask & kxRANGE_SPLIT_SLIDE) != 0;
    default: return false;
    }
}
