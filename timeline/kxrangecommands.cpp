/*
 * Edits a time range of the current slide, or the moment at the play head: it copies, cuts,
 * deletes, crops, splits, inserts freeze-frames and changes volume. An operation reads the
 * timeline marks, gathers its changes as actions in one KXCommand and submits that at the end, so
 * a failure on the way can drop it unsubmitted. Range edits set m_mode and call BuildRangeCommand,
 * which runs ClipObjects and ClipTracks; both use ClipElement, whose results come back in
 * m_newStart, m_newDuration and m_copiedLength. Copies gather in members that this class owns
 * until they pass to the clipboard or to a new slide. Objects on the project slide take part too,
 * with times shifted by the current slide's start.
 */
#include "timeline/kxrangecommands.h"

#include <algorithm>
#include <tuple>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "clipboard/kxclipboard.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "core/kxuuid.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "timeline/kxtimelinewindow.h"

namespace {

constexpr int kRangeFreezeLength = 2000;

// Other objects may hold a resource as well, such as a button with its sound. A range edit cuts
// the media itself for these two kinds and changes just start and duration for the rest.
bool RangeIsMediaKind(const CKXControl* object)
{
    return object->GetKind() == kxCONTROL_AUDIO || object->GetKind() == kxCONTROL_VIDEO;
}

bool RangeLoops(const CKXControl* object)
{
    return (object->GetFlags() & kxCTRL_LOOP) != 0;
}

// Buttons and mouse-click areas play their sound whole, on the click.
bool RangeIsClickSoundObject(const CKXControl* object)
{
    if (object->GetKind() == kxCONTROL_BUTTON)
        return true;
    if (object->GetKind() != kxCONTROL_INPUT)
        return false;
    const auto* note = dynamic_cast<const CKXNote*>(object);
    return note && note->GetNoteType() == 1;
}

int RangeResolvedDuration(const CKXControl* object)
{
    // A negative resolved duration is taken as 0, so the sums of start and duration below cannot
    // run backwards.
    return std::max(object->GetDuration(kxDURATION_RESOLVED), 0);
}

wxString RangeResourceName(CKXResourceItemInfo* resource, const char* suffix)
{
    return (resource ? resource->MakeDefaultName() : wxString()) + wxString::FromAscii(suffix);
}

// The project slide when it is another slide than the current one.
CKXSlide* RangeSharedSlide(CKXProject* project, CKXSlide* slide)
{
    CKXSlide* shared = project ? project->GetProjectSlide() : nullptr;
    // When the project slide itself is being edited it is not returned, or its objects would be
    // handled twice in one command.
    return shared != slide ? shared : nullptr;
}

std::unique_ptr<KXCommandAction> RangeControlAction(int code, CKXControl* object, long value)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, false);
    action->AddControlParam(object, false);
    action->AddLongParam(value);
    return action;
}

std::unique_ptr<KXCommandAction> RangeZoomAction(int code, CKXZoomArea* area, long value)
{
    auto action = std::make_unique<KXZoomAreaCmdAction>(code, false);
    action->AddPlainRecordParam(area, false);
    action->AddLongParam(value);
    return action;
}

// A copy of the object for the clipboard or a new slide: no loop, and no open end.
CKXControl* RangeCopyObject(const CKXControl* object, int start, int duration)
{
    std::unique_ptr<CKXControl> copy = object->Clone();
    copy->SetStartTime(start);
    copy->SetFlags(copy->GetFlags() & ~std::uint32_t(kxCTRL_LOOP));
    // A negative duration keeps the stored one of the clone. The caller owns the returned copy.
    if (duration >= 0)
        copy->SetDuration(duration);
    return copy.release();
}

// A new resource of the old one's kind holding media (taken over), not yet stored.
std::unique_ptr<CKXResourceItemInfo> RangeNewMediaResource(CKXResourceItemInfo* old, CKXLogicalMediaData* media,
                                                           const wxString& name)
{
    auto item = std::make_unique<CKXResourceItemInfo>(old->GetType(), old->GetSubType());
    item->SetName(name);
    // The setter hands back the data it replaces, which is freed here. The item owns media from
    // now on, so reading its duration on the next line is still valid.
    delete item->SetLogicalMediaData(media);
    item->SetDuration(media->GetDuration());
    item->SetUuid(kxNewUuid());
    return item;
}

// Records a resource already stored in the project; a command dropped unrun lets it go.
void RangeAddStoredResource(KXCommand& command, CKXResourceItemInfo* item)
{
    auto add = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    add->AddResourceItemParam(item, false);
    command.AddAction(std::move(add));
}

// Exchanges the timeline's range and play head as they are now for newStart..newEnd with the
// head at newHead, and back on undo.
std::unique_ptr<KXCommandAction> RangeMarksAction(CKXSlide* slide, const KXTimelineMarks& marks, long newStart,
                                                  long newEnd, long newHead)
{
    // The head is the edit position in state 1 and the playback position otherwise, the same
    // choice GetRange makes. The three old values go in first, then the three new ones; -1 for a
    // range edge means that it is not set.
    const wxInt64 head = marks.state == 1 ? marks.position : marks.playback;
    auto range = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_TIMELINE_RANGE, false);
    range->AddSlideParam(slide, false);
    range->AddLongParam(long(marks.rangeStart));
    range->AddLongParam(long(marks.rangeEnd));
    range->AddLongParam(long(head));
    range->AddLongParam(newStart);
    range->AddLongParam(newEnd);
    range->AddLongParam(newHead);
    return range;
}

} // namespace

void kxCollectVolumeTargets(CKXProject* project, KXVolumeTargets& targets)
{
    // Starts from an empty result, so nothing from an earlier call survives when there is no
    // slide.
    targets = KXVolumeTargets();
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    targets.slide = slide;
    if (!slide)
        return;
    const auto collect = [&](CKXSlide* from, std::vector<CKXControl*>& into) {
        for (CKXControl* object : from->GetControls()) {
            if (!object->IsSelected() || object->GetStartTime() < 0)
                continue;
            // Set before the resource test, so a selection of objects without media still differs
            // from no selection at all.
            targets.anySelected = true;
            if (object->GetResource())
                into.push_back(object);
        }
    };
    collect(slide, targets.slideMedia);
    if (CKXSlide* shared = RangeSharedSlide(project, slide))
        collect(shared, targets.projectSlideMedia);
    if (CKXCursorPath* path = slide->GetCursorPath()) {
        for (int i = 0; i < path->GetCount(); ++i) {
            CKXCursor* stop = path->GetCursor(i);
            if (!stop->IsSelected())
                continue;
            targets.anySelected = true;
            // Stops are added in path order. AdjustVolume relies on that, as it walks the path
            // once and compares with one target at a time.
            if (stop->GetClickPoint() && stop->GetClickPoint()->GetSound())
                targets.clickSounds.push_back(stop);
        }
    }
    // Captions and zoom areas have no volume; they are looked at just to learn whether something
    // is selected.
    if (!targets.anySelected) {
        if (slide->GetClosedCaption() && slide->GetClosedCaption()->IsSelected())
            targets.anySelected = true;
        for (const auto& area : slide->GetZoomAreas())
            if (area->IsSelected())
                targets.anySelected = true;
    }
}

KXTimelineRangeEdit::KXTimelineRangeEdit(KXCommandDocument* document) : m_document(document)
{
    // The project and the slide are looked up once, so an edit object works on the slide that was
    // current when it was made. Without a document both stay null, and the operations then return
    // without effect.
    m_project = document ? document->GetProject() : nullptr;
    m_slide = m_project ? m_project->GetCurrentSlide() : nullptr;
}

KXTimelineRangeEdit::~KXTimelineRangeEdit()
{
    ReleaseCollected();
}

// Frees what has been collected and not yet passed on. Code that hands a copy to another owner
// must clear its entry first, or it would be deleted twice. The lists are emptied and the pointers
// nulled, so a second call does nothing.
void KXTimelineRangeEdit::ReleaseCollected()
{
    for (CKXControl* object : m_slideCopies)
        delete object;
    for (CKXControl* object : m_projectSlideCopies)
        delete object;
    for (CKXResourceItemInfo* item : m_newResources)
        delete item;
    for (CKXZoomArea* area : m_zoomCopies)
        delete area;
    delete m_captionCopy;
    delete m_pathCopy;
    m_slideCopies.clear();
    m_projectSlideCopies.clear();
    m_newResources.clear();
    m_zoomCopies.clear();
    m_captionCopy = nullptr;
    m_pathCopy = nullptr;
    m_newCaption.reset();
    m_newPath.reset();
}

// The answer sets the scope of an operation: with a selection only selected elements are touched,
// without one the whole slide is. Objects with a negative start do not count, as the edits pass
// over them too.
bool KXTimelineRangeEdit::HasSelection() const
{
    if (!m_slide)
        return false;
    const auto anyObject = [](const CKXSlide* slide) {
        return std::any_of(slide->GetControls().begin(), slide->GetControls().end(), [](const CKXControl* object) {
            return object->IsSelected() && object->GetStartTime() >= 0;
        });
    };
    if (anyObject(m_slide))
        return true;
    if (CKXSlide* shared = RangeSharedSlide(m_project, m_slide); shared && anyObject(shared))
        return true;
    if (m_slide->GetClosedCaption() && m_slide->GetClosedCaption()->IsSelected())
        return true;
    if (CKXCursorPath* path = m_slide->GetCursorPath())
        for (int i = 0; i < path->GetCount(); ++i)
            if (path->GetCursor(i)->IsSelected())
                return true;
    for (const auto& area : m_slide->GetZoomAreas())
        if (area->IsSelected())
            return true;
    return false;
}

// Works out what taking a..b out of one element, or copying it, does to that element. Input is
// m_oldStart and m_oldDuration. The result is a new start and duration and the length copied,
// where -1 for duration or copied length means the whole element and a copied length of 0 means
// nothing. The examples below use the range 1000..3000, so l is 2000.
void KXTimelineRangeEdit::ClipElement(int a, int b, bool copy, bool remove)
{
    const int s = m_oldStart, d = m_oldDuration, e = s + d, l = b - a;
    m_newStart = s;
    m_newDuration = d;
    m_copiedLength = 0;
    if (e <= a)
        return;
    if (s < a) {
        if (copy)
            m_copiedLength = std::min(e - a, l);
        // The element begins before the range. One at 500..4000 loses 2000 and keeps 1500. One at
        // 500..2000 ends inside the range, where d - l would be -500, so a - s keeps the 500 in
        // front of it.
        if (remove)
            m_newDuration = std::max(d - l, a - s);
    }
    else if (e <= b) {
        if (copy)
            m_copiedLength = -1;
        if (remove)
            m_newDuration = -1;
    }
    else if (s <= b) {
        // The element begins inside the range and ends after it. One at 2000..4000 gives 1000 to
        // the copy; what remains moves to 1000 and lasts 1000.
        if (copy)
            m_copiedLength = b - s;
        if (remove) {
            m_newStart = a;
            m_newDuration = e - b;
        }
    }
    else if (remove) {
        // Lies wholly behind the range and closes the gap: a start of 5000 becomes 3000.
        m_newStart = s - l;
    }
}

// Gives the marked range, with the play head standing in for an edge that is not set: a start mark
// at 1000, no end mark and the head at 2500 give 1000..2500. An empty or reversed range is
// refused, and a and b are written only on success.
bool KXTimelineRangeEdit::GetRange(int& a, int& b) const
{
    if (!m_slide || !m_document)
        return false;
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    if (marks.state == 0)
        return false;
    const wxInt64 head = marks.state == 1 ? marks.position : marks.playback;
    const wxInt64 start = marks.rangeStart >= 0 ? marks.rangeStart : head;
    const wxInt64 end = marks.rangeEnd >= 0 ? marks.rangeEnd : head;
    if (start < 0 || end < 0 || start >= end)
        return false;
    a = int(start);
    b = int(end);
    return true;
}

// Gives the head's time or -1. During playback it answers only while paused, since a running head
// is no fixed place to edit at. A result of 0 or more also tells the caller that the document, the
// project and the slide are set.
int KXTimelineRangeEdit::GetPlayHead() const
{
    if (!m_slide || !m_document)
        return -1;
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    if (marks.state == 1)
        return int(std::max<wxInt64>(marks.position, -1));
    if (marks.state == 2 && marks.paused)
        return int(std::max<wxInt64>(marks.playback, -1));
    return -1;
}

void KXTimelineRangeEdit::ReportStoreFailure()
{
    // ClipObjects stops at its next object once this is set, and BuildRangeCommand then returns
    // null instead of a partial command.
    m_failed = true;
    const wxString text =
        _("The edited media could not be stored in the project file, so nothing was changed.");
    if (const auto& show = kxGetTimeLineHooks().showError)
        show(text);
    else
        wxMessageBox(text, "Pellora", wxOK | wxICON_ERROR);
}

// Drops a null command and one without actions, so an operation that found nothing to change
// leaves no empty undo step. Callers can therefore submit without checking.
void KXTimelineRangeEdit::Submit(std::unique_ptr<KXCommand> command)
{
    if (command && !command->GetActions().empty() && m_document)
        m_document->SubmitCommand(std::move(command));
}

// Applies the range to one slide's objects. a and b are in that slide's time, and v..w is the span
// that a crop cuts down to the range; w is negative for a crop with a selection. Clones go to
// copies, which owns them, and originals that vanish go to doomed, which does not. Changes to the
// remaining objects are added to the command.
void KXTimelineRangeEdit::ClipObjects(KXCommand& command, const std::vector<CKXControl*>& objects, int a,
                                      int b, int v, int w, bool selection, std::vector<CKXControl*>& copies,
                                      std::vector<CKXControl*>& doomed)
{
    const bool copy = (m_mode & kxRANGE_MODE_COPY) != 0;
    const bool crop = (m_mode & kxRANGE_MODE_CROP) != 0;
    const bool remove = (m_mode & kxRANGE_MODE_REMOVE) != 0 || crop;
    for (CKXControl* object : objects) {
        if (m_failed)
            return;
        if (object->IsLocked() || (selection && !object->IsSelected()) || object->GetStartTime() < 0)
            continue;
        const int s = object->GetStartTime();
        const int d = RangeResolvedDuration(object);
        // Crop with a selection trims each object to the range inside its own span.
        const int wEnd = crop && w < 0 ? s + d : w;
        m_oldStart = s;
        m_oldDuration = d;
        // A crop is two removals, the part after b first and then the part before a. In this order
        // the second one still finds a where it was. With range 1000..3000 and a slide of 10000,
        // an object at 500..4000 is first cut to 500..3000 and then becomes 0..2000.
        if (crop) {
            if (wEnd > b)
                ClipElement(b, wEnd, false, true);
            else {
                m_newStart = s;
                m_newDuration = d;
                m_copiedLength = 0;
            }
            if (m_newDuration != -1 && a > v) {
                m_oldStart = m_newStart;
                m_oldDuration = m_newDuration;
                ClipElement(v, a, false, true);
            }
            m_oldStart = s;
            m_oldDuration = d;
        }
        else {
            ClipElement(a, b, copy, remove);
        }

        // The object lies wholly inside the removed or copied part, so its media need not be cut.
        if (m_newDuration == -1 || m_copiedLength == -1) {
            // The copy's start counts from the range's start. An object lasting to the slide's end
            // gets its present length as a fixed one, because that end means something else where
            // the copy goes.
            if (copy && m_copiedLength == -1)
                copies.push_back(RangeCopyObject(object, s - a,
                                                 object->GetDuration(kxDURATION_STORED) == kxDURATION_SLIDE_END ? d : -1));
            if (remove && m_newDuration == -1)
                doomed.push_back(object);
            continue;
        }
        // The head cut has moved the object towards the slide's start. With a selection the slide
        // is not shortened, so adding a puts the object back in place: the 0..2000 above becomes
        // 1000..3000.
        if (crop && selection)
            m_newStart += a;
        if (remove && m_newStart != s)
            command.AddAction(RangeControlAction(kxCTRL_CMD_START_TIME, object, m_newStart));
        // The object has at most moved, and its content stays as it is.
        if (m_copiedLength < 1 && m_newDuration == d)
            continue;

        CKXResourceItemInfo* resource = object->GetResource();
        if (RangeIsMediaKind(object) && resource) {
            std::unique_ptr<CKXLogicalMediaData> part;
            if (remove && m_newDuration != d) {
                // The cut is made on a separate description of the media, not on the resource,
                // which other objects may use and undo needs. The command then gives the object a
                // new resource.
                auto media = std::make_unique<CKXLogicalMediaData>(resource);
                // A loop shorter than the stretch up to b has no media at that offset. A clip of
                // 1000 looped for 5000 is written out to 5000 first, so a cut ending at 3000 finds
                // its place.
                if (RangeLoops(object) && media->GetDuration() < b - s)
                    media->RepeatToLength(d);
                // Offsets count from the object's start. The tail goes first here as well, since
                // cutting the head would shift the tail's offsets. The pieces returned belong to
                // the caller and are freed at once.
                if (crop) {
                    if (wEnd > b && wEnd - s > 0)
                        delete media->CutRange(std::max(b - s, 0), wEnd - s);
                    if (a > v && a - s > 0)
                        delete media->CutRange(std::max(v - s, 0), a - s);
                }
                else {
                    // The removed piece is kept, so that a cut can use it for the clipboard
                    // without extracting it a second time.
                    part.reset(media->CutRange(std::max(a - s, 0), b - s));
                }
                if (!command.AddSetObjectMediaActions(std::move(media), object, RangeResourceName(resource, "_1"))) {
                    ReportStoreFailure();
                    return;
                }
                if (crop && object->IsSelected() && RangeLoops(object))
                    command.AddAction(RangeControlAction(kxCTRL_CMD_FLAGS, object,
                                                         long(object->GetFlags() & ~std::uint32_t(kxCTRL_LOOP))));
            }
            if (copy && m_copiedLength >= 1) {
                // Nothing was removed, so the piece is copied out of the media and the object
                // keeps its resource.
                if (!part) {
                    CKXLogicalMediaData media(resource);
                    if (RangeLoops(object))
                        media.RepeatToLength(d);
                    part.reset(media.CopyRange(std::max(a - s, 0), b - s));
                }
                if (part && part->GetDuration() > 0) {
                    std::unique_ptr<CKXResourceItemInfo> item =
                        RangeNewMediaResource(resource, part.release(), RangeResourceName(resource, "_2"));
                    // An object that began before the range starts at 0 in the copy, one that
                    // began inside it keeps its distance from a.
                    CKXControl* piece = RangeCopyObject(object, std::max(s - a, 0), -1);
                    piece->SetResource(item.get());
                    // The piece refers to the resource while m_newResources owns it, so the two
                    // must be passed on together.
                    m_newResources.push_back(item.release());
                    copies.push_back(piece);
                }
            }
            continue;
        }
        if (copy && m_copiedLength >= 1)
            copies.push_back(RangeCopyObject(object, std::max(s - a, 0),
                                             RangeIsMediaKind(object) ? -1 : m_copiedLength));
        // An object lasting to the slide's end follows the slide by itself when that gets shorter.
        // A fixed duration is set for it only if it is selected.
        if (remove && m_newDuration != d && !RangeIsMediaKind(object) &&
            (object->IsSelected() || object->GetDuration(kxDURATION_STORED) != kxDURATION_SLIDE_END))
            command.AddAction(RangeControlAction(kxCTRL_CMD_DURATION, object, m_newDuration));
    }
}

// Does for captions, cursor path and zoom areas what ClipObjects does for objects; h is the
// slide's length. Captions and path are edited as clones left in m_newCaption and m_newPath for
// BuildRangeCommand to swap in whole, so the originals stay untouched for undo. Zoom areas are
// changed one by one through actions.
void KXTimelineRangeEdit::ClipTracks(KXCommand& command, int a, int b, int h, bool selection,
                                     std::vector<CKXZoomArea*>& doomedAreas)
{
    const bool copy = (m_mode & kxRANGE_MODE_COPY) != 0;
    const bool crop = (m_mode & kxRANGE_MODE_CROP) != 0;
    const bool remove = (m_mode & kxRANGE_MODE_REMOVE) != 0 || crop;

    CKXClosedCaption* captions = m_slide->GetClosedCaption();
    if (captions && !captions->IsLocked() && (!selection || captions->IsSelected()) &&
        !captions->GetNodes().empty()) {
        std::unique_ptr<CKXClosedCaption> part;
        if (crop) {
            // Tail first, then head, so that a still holds for the second cut.
            m_newCaption = captions->Clone();
            m_newCaption->ExtractRange(b, h, true);
            m_newCaption->ExtractRange(0, a, true);
            // The slide keeps its length when a selection is cropped, so the first gap is widened
            // by a to leave the captions at their old times.
            if (selection && !m_newCaption->GetNodes().empty())
                m_newCaption->GetNodes().front()->gap += a;
        }
        else if (remove) {
            m_newCaption = captions->Clone();
            part = m_newCaption->ExtractRange(a, b, true);
        }
        else {
            // With false as the last argument the part is copied and the slide's own captions stay
            // whole.
            part = captions->ExtractRange(a, b, false);
        }
        if (copy && part && !part->GetNodes().empty()) {
            // The first gap still counts from the slide's start, so a is taken off to make the
            // part begin at the range. The limit of 0 covers a caption that began before the
            // range.
            part->GetNodes().front()->gap = std::max(part->GetNodes().front()->gap - a, 0);
            m_captionCopy = part.release();
        }
    }

    CKXCursorPath* path = m_slide->GetCursorPath();
    bool stopSelected = false;
    if (path)
        for (int i = 0; i < path->GetCount(); ++i)
            stopSelected = stopSelected || path->GetCursor(i)->IsSelected();
    // One selected stop is enough for the whole path to be edited, because the stops are timed
    // from one another and cannot be cut singly.
    if (path && path->GetCount() > 0 && !path->IsLocked() && (!selection || stopSelected)) {
        std::unique_ptr<CKXCursorPath> part;
        // A path shown to the end keeps its last stop to the slide's end; the cut itself
        // then takes the range's length off.
        const int keep = h;
        if (crop) {
            m_newPath = path->Clone();
            m_newPath->ExtractRange(b, h, h, true);
            m_newPath->ExtractRange(0, a, b, true);
            // As with the captions, a longer first wait puts the cropped path back at its old
            // time.
            if (selection && m_newPath->GetCount() > 0) {
                CKXCursor* first = m_newPath->GetCursor(0);
                first->SetStartTime(first->GetStartTime() + a);
            }
        }
        else if (remove) {
            m_newPath = path->Clone();
            part = m_newPath->ExtractRange(a, b, keep, true);
        }
        else {
            part = path->ExtractRange(a, b, keep, false);
        }
        if (copy && part && part->GetCount() > 0) {
            CKXCursor* first = part->GetCursor(0);
            first->SetStartTime(std::max(first->GetStartTime() - a, 0));
            m_pathCopy = part.release();
        }
    }

    // Holds the end of the area before the current one, in list order, so that moved areas do not
    // overlap. Take the range 1000..3000, an unselected area at 2000..5500 and a selected one at
    // 6000: the cut would move the latter to 4000, and this limit holds it at 5500.
    int previousEnd = 0;
    for (const auto& owned : m_slide->GetZoomAreas()) {
        CKXZoomArea* area = owned.get();
        const int s = area->GetStartTime(), d = area->GetDuration();
        if (area->IsLocked() || (selection && !area->IsSelected())) {
            previousEnd = s + d;
            continue;
        }
        m_oldStart = s;
        m_oldDuration = d;
        if (crop) {
            // With b at the slide's end there is no tail, and the false then passed for remove
            // leaves the area as it is.
            ClipElement(b, h, false, h > b);
            if (m_newDuration != -1 && a > 0) {
                m_oldStart = m_newStart;
                m_oldDuration = m_newDuration;
                ClipElement(0, a, false, true);
            }
        }
        else {
            ClipElement(a, b, copy, remove);
        }
        // A removed area leaves previousEnd alone, so the next area may move up into its place.
        if (m_newDuration == -1 || m_copiedLength == -1) {
            if (copy && m_copiedLength == -1) {
                std::unique_ptr<CKXZoomArea> piece = area->Clone();
                piece->SetStartTime(s - a);
                m_zoomCopies.push_back(piece.release());
            }
            if (remove && m_newDuration == -1)
                doomedAreas.push_back(area);
            continue;
        }
        if (crop && selection)
            m_newStart += a;
        if (remove)
            m_newStart = std::max(m_newStart, previousEnd);
        if (m_newStart != s)
            command.AddAction(RangeZoomAction(kxZOOM_CMD_START_TIME, area, m_newStart));
        // The same rebasing as for objects, but the length is always set, since an area carries no
        // media that would give it.
        if (copy && m_copiedLength >= 1) {
            std::unique_ptr<CKXZoomArea> piece = area->Clone();
            piece->SetStartTime(std::max(s - a, 0));
            piece->SetDuration(m_copiedLength);
            m_zoomCopies.push_back(piece.release());
        }
        if (remove && m_newDuration != d)
            command.AddAction(RangeZoomAction(kxZOOM_CMD_DURATION, area, m_newDuration));
        previousEnd = remove ? m_newStart + m_newDuration : s + d;
    }
}

// Builds the command for the range in the mode set in m_mode beforehand, without submitting it.
// The range is limited to the slide; null means nothing was left of it or media could not be
// stored. In copy mode the copies stay in the members for the caller to pass on. The command may
// come back without actions.
std::unique_ptr<KXCommand> KXTimelineRangeEdit::BuildRangeCommand(int a, int b, bool leaveProjectSlide,
                                                                  bool selection)
{
    if (!m_slide || !m_document)
        return nullptr;
    const int h = m_slide->GetDuration();
    a = std::max(a, 0);
    if (b > h || b < 0)
        b = h;
    if (b - a < 1)
        return nullptr;
    const int l = b - a;
    const bool crop = (m_mode & kxRANGE_MODE_CROP) != 0;
    const bool remove = (m_mode & kxRANGE_MODE_REMOVE) != 0 || crop;
    // Copies left from an earlier copy are freed before new ones are collected.
    if (m_mode & kxRANGE_MODE_COPY)
        ReleaseCollected();
    m_newCaption.reset();
    m_newPath.reset();

    auto command = std::make_unique<KXCommand>(m_document, true, wxString(), nullptr);
    // With a selection the slide keeps its length. Otherwise a crop sets it to the range's length,
    // and a removal lowers the stored duration just where it is above the new length: with h 10000
    // and 2000 removed, a stored 9000 becomes 8000, while a stored 5000 is left alone.
    if (!selection && (crop || (remove && h - l < m_slide->GetStoredDuration()))) {
        auto duration = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_DURATION, false);
        duration->AddSlideParam(m_slide, false);
        duration->AddLongParam(crop ? l : h - l);
        command->AddAction(std::move(duration));
    }

    std::vector<CKXControl*> doomed;
    if (CKXSlide* shared = RangeSharedSlide(m_project, m_slide); shared && !leaveProjectSlide) {
        // The project slide's objects run on a time that spans the slides. For a slide starting at
        // 20000 the range 1000..3000 is 21000..23000 there, and a crop without a selection cuts
        // just within 20000..20000 + h.
        const int by = m_slide->GetStartTime();
        ClipObjects(*command, shared->GetControls(), a + by, b + by, selection ? 0 : by, selection ? -1 : by + h,
                    selection, m_projectSlideCopies, doomed);
    }
    if (!m_failed)
        ClipObjects(*command, m_slide->GetControls(), a, b, 0, h, selection, m_slideCopies, doomed);
    // Nothing has been submitted at this point, so freeing the copies and dropping the command is
    // enough to back out.
    if (m_failed) {
        ReleaseCollected();
        return nullptr;
    }

    std::vector<CKXZoomArea*> doomedAreas;
    ClipTracks(*command, a, b, h, selection, doomedAreas);

    if (remove && (!doomed.empty() || !doomedAreas.empty() || m_newCaption || m_newPath)) {
        CKXClosedCaption* captionGone = nullptr;
        CKXCursorPath* pathGone = nullptr;
        // When the cut empties the captions, the track is deleted instead of being replaced by an
        // empty one.
        if (m_newCaption && m_newCaption->GetNodes().empty()) {
            m_newCaption.reset();
            captionGone = m_slide->GetClosedCaption();
        }
        // One remaining stop has no move left, so the path is deleted as a whole.
        if (m_newPath && m_newPath->GetCount() < 2) {
            m_newPath.reset();
            pathGone = m_slide->GetCursorPath();
            // A selected first stop makes the removal take the whole path.
            pathGone->GetCursor(0)->SetSelected(true);
        }
        // The deletions are added before the replacements, and captionGone or pathGone is set only
        // where no replacement follows, so a track is either deleted or swapped.
        command->AddDeleteSlideContentActions(doomed, doomedAreas, pathGone, captionGone, m_slide, false);
        if (m_newCaption) {
            auto replace = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLOSED_CAPTION, false);
            replace->AddSlideParam(m_slide, false);
            replace->AddClosedCaptionParam(m_newCaption.release(), true);
            command->AddAction(std::move(replace));
        }
        if (m_newPath) {
            auto replace = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CURSOR_PATH, false);
            replace->AddSlideParam(m_slide, false);
            replace->AddParam().InitCursorPath(m_newPath.release(), true);
            command->AddAction(std::move(replace));
        }
    }
    m_newCaption.reset();
    m_newPath.reset();
    return command;
}

// Serves copy, cut and delete through its two flags. The command is built in each case, but a
// plain copy uses just the collected copies and lets the command go.
void KXTimelineRangeEdit::CutRange(bool copy, bool remove)
{
    int a = 0, b = 0;
    if (!GetRange(a, b))
        return;
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    m_mode = (copy ? kxRANGE_MODE_COPY : 0) | (remove ? kxRANGE_MODE_REMOVE : 0);
    std::unique_ptr<KXCommand> command = BuildRangeCommand(a, b, false, HasSelection());
    if (!command)
        return;
    const bool collected = !m_slideCopies.empty() || !m_projectSlideCopies.empty() || !m_zoomCopies.empty() ||
                           m_captionCopy || m_pathCopy;
    if (copy && collected) {
        // The clipboard item takes over the copies. Each member is cleared right after it is
        // passed on, so that the destructor does not free it as well.
        std::vector<CKXControl*> objects = m_projectSlideCopies;
        objects.insert(objects.end(), m_slideCopies.begin(), m_slideCopies.end());
        m_projectSlideCopies.clear();
        m_slideCopies.clear();
        auto item = std::make_unique<CKXSlideObjectClipBoardItem>(objects, m_project, false);
        item->SetResources(m_newResources);
        m_newResources.clear();
        item->SetZoomAreas(m_zoomCopies, false);
        m_zoomCopies.clear();
        item->SetClosedCaption(m_captionCopy, false);
        m_captionCopy = nullptr;
        item->SetCursorPath(m_pathCopy, false);
        m_pathCopy = nullptr;
        if (item->HasContent())
            KXClipBoard::Get()->Push(std::move(item));
    }
    // A cut that collected nothing ends here, so nothing disappears from the slide without being
    // on the clipboard.
    if (!remove || command->GetActions().empty() || (copy && !collected))
        return;

    // The range is gone after the cut, so its marks are cleared and the head goes to the place
    // where the two sides now meet. The marks read before the edit let undo restore them.
    command->AddAction(RangeMarksAction(m_slide, marks, -1, -1, a));
    command->SetLabel(copy ? _("Cut Range") : _("Delete Range"));
    Submit(std::move(command));
}

void KXTimelineRangeEdit::CropToRange()
{
    int a = 0, b = 0;
    if (!GetRange(a, b))
        return;
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    m_mode = kxRANGE_MODE_CROP;
    const bool selection = HasSelection();
    std::unique_ptr<KXCommand> command = BuildRangeCommand(a, b, false, selection);
    if (!command || command->GetActions().empty())
        return;
    // The range becomes the whole slide, so its marks move with it: 1000..3000 becomes 0..2000
    // with the head at 0. With a selection the slide keeps its time and the marks stay.
    if (!selection) {
        command->AddAction(RangeMarksAction(m_slide, marks, 0, b - a, 0));
    }
    command->SetLabel(_("Crop to Range"));
    Submit(std::move(command));
}

void KXTimelineRangeEdit::SplitMediaAtPlayHead()
{
    const int t = GetPlayHead();
    if (t < 0 || !m_project->GetResourcesTable())
        return;
    const bool selection = HasSelection();
    auto command = std::make_unique<KXCommand>(m_document, true, _("Split"), nullptr);
    ReleaseCollected();

    // The work for one slide. at is the play head in that slide's own time, and indices holds the
    // insert position for the copy at the same place in copies.
    struct SplitPass
    {
        CKXSlide* slide;
        int at;
        std::vector<CKXControl*> copies;
        std::vector<int> indices;
    };
    std::vector<SplitPass> passes{{m_slide, t, {}, {}}};
    if (CKXSlide* shared = RangeSharedSlide(m_project, m_slide))
        passes.push_back({shared, t + m_slide->GetStartTime(), {}, {}});

    for (SplitPass& pass : passes) {
        int index = -1;
        for (CKXControl* object : pass.slide->GetControls()) {
            // Counted before the tests below, so it stays the object's position in the slide's
            // list even when objects are skipped.
            ++index;
            CKXResourceItemInfo* resource = object->GetResource();
            const int s = object->GetStartTime();
            // The object must start before the head, and the check of m below makes it end after
            // the head, so both halves have some length.
            if (!RangeIsMediaKind(object) || (selection && !object->IsSelected()) || object->IsLocked() ||
                !resource || s < 0 || s >= pass.at)
                continue;
            const bool loops = RangeLoops(object);
            const int m = loops ? RangeResolvedDuration(object) : int(resource->GetDuration());
            if (m <= 0 || pass.at >= s + m)
                continue;
            auto media = std::make_unique<CKXLogicalMediaData>(resource);
            // The loop is written out to the object's full length and its flag cleared. Otherwise
            // the first half would start over and play on past the split.
            if (loops) {
                media->RepeatToLength(m);
                command->AddAction(RangeControlAction(kxCTRL_CMD_FLAGS, object,
                                                      long(object->GetFlags() & ~std::uint32_t(kxCTRL_LOOP))));
            }
            // Takes everything from the head to the end of the media; what stays in media is the
            // first half. This must come before media is moved into the command below.
            std::unique_ptr<CKXLogicalMediaData> rest(media->CutRange(pass.at - s, -1));
            // Both parts are stored before anything changes: a part that cannot be stored
            // drops the whole split, so neither half of the media is lost.
            if (!command->AddSetObjectMediaActions(std::move(media), object, RangeResourceName(resource, "_1"))) {
                ReportStoreFailure();
                return;
            }
            if (!rest || rest->GetDuration() <= 0)
                continue;
            std::unique_ptr<CKXResourceItemInfo> item =
                RangeNewMediaResource(resource, rest.release(), RangeResourceName(resource, "_2"));
            // The item stays owned here until the table has accepted it, so a refusal frees it.
            // Unlike the actions, this takes effect at once, which is why it is recorded as
            // already done.
            if (!m_project->GetResourcesTable()->AddItem(item.get())) {
                ReportStoreFailure();
                return;
            }
            CKXResourceItemInfo* stored = item.release();
            RangeAddStoredResource(*command, stored);
            CKXControl* piece = RangeCopyObject(object, pass.at, -1);
            piece->SetResource(stored);
            // Places the second half right behind the first and allows for the copies inserted
            // before it. Splitting the first and third of three objects gives 1 and 4, so the
            // final order is first, its half, second, third, its half.
            pass.indices.push_back(index + int(pass.copies.size()) + 1);
            pass.copies.push_back(piece);
        }
    }

    const size_t copies = passes[0].copies.size() + (passes.size() > 1 ? passes[1].copies.size() : 0);
    if (copies > 0) {
        KXClientList clients;
        for (const SplitPass& pass : passes)
            clients.insert(clients.end(), pass.copies.begin(), pass.copies.end());
        command->AddPrepareSlideActions(m_slide, clients, nullptr);
        for (auto it = passes.rbegin(); it != passes.rend(); ++it)
            if (!it->copies.empty())
                command->AddInsertControlsActions(it->copies, it->slide, nullptr, &it->indices, false);
    }
    Submit(std::move(command));
}

// Splits by cutting everything from the head to the slide's end and building a new slide from the
// copies. A head at either end of the slide is refused, as one of the two would be empty.
void KXTimelineRangeEdit::SplitSlide()
{
    const int t = GetPlayHead();
    if (t < 1 || !m_project->GetResourcesTable())
        return;
    const int h = m_slide->GetDuration();
    if (t >= h)
        return;
    m_mode = kxRANGE_MODE_COPY | kxRANGE_MODE_REMOVE;
    // The project slide is left out: the two slides together last as long as the old one, so its
    // objects keep their times. A selection is ignored, because the slide is split as a whole.
    std::unique_ptr<KXCommand> command = BuildRangeCommand(t, h, true, false);
    if (!command)
        return;
    // The media parts the new slide plays become resources of the project first.
    for (CKXResourceItemInfo*& item : m_newResources) {
        if (!m_project->GetResourcesTable()->AddItem(item)) {
            ReportStoreFailure();
            return;
        }
        RangeAddStoredResource(*command, item);
        // The table has the item now. Nulling the entry keeps the destructor from freeing it if a
        // later item fails and the method returns early.
        item = nullptr;
    }
    m_newResources.clear();

    CKXSlide* slide = m_slide->Clone(false);
    // For a slide of 10000 split at 4000 the new one gets 6000. The copies already count from the
    // head, which is the new slide's start.
    slide->SetStoredDuration(h - t);
    for (CKXControl* object : m_slideCopies)
        slide->AddTopLevelControl(object, -1);
    // The new slide owns the objects now, so the list is emptied without deleting them; the same
    // goes for the members below.
    m_slideCopies.clear();
    for (CKXZoomArea* area : m_zoomCopies)
        slide->AddZoomArea(std::unique_ptr<CKXZoomArea>(area), -1);
    m_zoomCopies.clear();
    if (m_captionCopy)
        slide->SetClosedCaption(std::unique_ptr<CKXClosedCaption>(m_captionCopy));
    m_captionCopy = nullptr;
    if (m_pathCopy)
        slide->SetCursorPath(std::unique_ptr<CKXCursorPath>(m_pathCopy));
    m_pathCopy = nullptr;

    command->AddInsertSlideAction(slide, nullptr, m_project->GetSlideIndex(m_slide) + 1);
    command->SetLabel(_("Split Slide"));
    Submit(std::move(command));
}

// Inserts a still stretch into the media running at the head, by giving each such object a new
// resource. Locked objects are passed over, and so are unselected ones when there is a selection.
void KXTimelineRangeEdit::InsertFreezeFrame()
{
    const int t = GetPlayHead();
    if (t < 0)
        return;
    const bool selection = HasSelection();
    auto command = std::make_unique<KXCommand>(m_document, true, _("Insert Freeze-Frame"), nullptr);
    std::vector<std::pair<CKXSlide*, int>> passes{{m_slide, t}};
    if (CKXSlide* shared = RangeSharedSlide(m_project, m_slide))
        passes.emplace_back(shared, t + m_slide->GetStartTime());
    for (const auto& [slide, at] : passes) {
        for (CKXControl* object : slide->GetControls()) {
            CKXResourceItemInfo* resource = object->GetResource();
            const int s = object->GetStartTime();
            // A click sound is not tied to the timeline, so a freeze at the head has no place in
            // it.
            if (!resource || (selection && !object->IsSelected()) || object->IsLocked() ||
                RangeIsClickSoundObject(object) || s < 0 || s > at)
                continue;
            auto media = std::make_unique<CKXLogicalMediaData>(resource);
            int d = RangeResolvedDuration(object);
            if (!RangeLoops(object))
                d = std::min(d, media->GetDuration());
            // The head may stand exactly at the object's end, which puts the freeze after the last
            // moment of the media.
            if (d <= 0 || at > s + d)
                continue;
            if (RangeLoops(object))
                media->RepeatToLength(d);
            // An end iterator means that no freeze was inserted, so the object keeps its resource.
            if (media->InsertFreeze(kRangeFreezeLength, at - s, true) == media->GetSegments().end())
                continue;
            if (!command->AddSetObjectMediaActions(std::move(media), object, RangeResourceName(resource, "_1"))) {
                ReportStoreFailure();
                return;
            }
        }
    }
    Submit(std::move(command));
}

// Changes the volume of the targets, or of the whole slide when there are none, within the marked
// range. Without a range the targets are changed over the slide's length; with neither a range nor
// targets nothing happens.
void KXTimelineRangeEdit::AdjustVolume(int percent, const KXVolumeTargets& targets)
{
    if (!m_slide || !m_document)
        return;
    const bool all = targets.IsEmpty();
    const int h = m_slide->GetDuration();
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    const wxInt64 head = marks.state == 1 ? marks.position : marks.playback;
    wxInt64 start = marks.rangeStart >= 0 ? marks.rangeStart : head;
    wxInt64 end = marks.rangeEnd >= 0 ? marks.rangeEnd : head;
    // Equal edges mean that no range is marked, as when both fall back to the head.
    if (marks.state != 0 && start != end) {
        start = std::max<wxInt64>(start, 0);
        if (end > h || end < 0)
            end = h;
    }
    else if (all) {
        return;
    }
    else {
        start = 0;
        end = h;
    }
    if (start >= end)
        return;
    auto command = std::make_unique<KXCommand>(m_document, true, _("Adjust Volume"), nullptr);

    CKXCursorPath* path = m_slide->GetCursorPath();
    if (path && ((all && !path->IsLocked()) || !targets.clickSounds.empty())) {
        // Follows targets.clickSounds in step with the path, which works because both are in path
        // order.
        size_t nextTarget = 0;
        wxInt64 at = 0;
        const int count = path->GetCount();
        // at is the start of the current segment, summed as in the cursor row: wait, move and stop
        // time. Once it passes end, later clicks lie outside the range and the walk can stop.
        for (int i = 0; i < count && at <= end; ++i) {
            CKXCursor* stop = path->GetCursor(i);
            const bool counted = all || (nextTarget < targets.clickSounds.size() &&
                                         targets.clickSounds[nextTarget] == stop);
            if (!all && counted)
                ++nextTarget;
            const CKXClickPoint* click = stop->GetClickPoint();
            if (counted && click && click->GetSound()) {
                const wxInt64 clickAt = at + click->GetTime();
                // What counts is the moment of the click, not how long its sound plays; a sound
                // that qualifies is changed over its full length.
                if (start <= clickAt && clickAt <= end) {
                    auto media = std::make_unique<CKXLogicalMediaData>(click->GetSound());
                    const wxString name = RangeResourceName(click->GetSound(), "_1");
                    if (media->ChangeVolume(percent, 0, -1) &&
                        !command->AddSetClickSoundActions(std::move(media), stop, name)) {
                        ReportStoreFailure();
                        return;
                    }
                }
            }
            if (i + 1 < count)
                at += wxInt64(stop->GetStartTime()) + stop->GetMoveDuration(path->GetCursor(i + 1)) +
                      stop->GetStopTime();
        }
    }

    // Pointers are used so that the slide's own list and the targets can be walked alike without
    // copying. The number is what must be added to turn slide time into the list's time.
    std::vector<std::tuple<const std::vector<CKXControl*>*, int>> passes;
    passes.emplace_back(all ? &m_slide->GetControls() : &targets.slideMedia, 0);
    if (CKXSlide* shared = RangeSharedSlide(m_project, m_slide))
        passes.emplace_back(all ? &shared->GetControls() : &targets.projectSlideMedia, m_slide->GetStartTime());
    for (const auto& [objects, by] : passes) {
        const wxInt64 s0 = start + by, s1 = end + by;
        for (CKXControl* object : *objects) {
            CKXResourceItemInfo* resource = object->GetResource();
            const int s = object->GetStartTime();
            if (!resource || object->IsLocked() || s < 0)
                continue;
            const int d = RangeResolvedDuration(object);
            // The part of the object to change, counted from its start; -1 means to the end. With
            // the range 1000..3000, an object at 500..4000 gets 500..2500, and one at 2000..2500
            // keeps 0 and -1.
            int from = 0, to = -1;
            if (s >= s0 && s < s1) {
                if (s + d > s1)
                    to = int(s1 - s);
            }
            else if (s < s0 && s + d > s0) {
                from = int(s0 - s);
                if (s + d > s1)
                    to = int(s1 - s);
            }
            else {
                continue;
            }
            auto media = std::make_unique<CKXLogicalMediaData>(resource);
            bool changed = false;
            if (RangeIsClickSoundObject(object)) {
                changed = media->ChangeVolume(percent, 0, -1);
            }
            else {
                // A partial change on a loop needs the loop written out first, or it would be
                // heard again in every pass. A change over the full length can stay on the single
                // pass.
                if ((from > 0 || to >= 0) && RangeLoops(object) && media->GetDuration() < s1 - s)
                    media->RepeatToLength(d);
                changed = media->ChangeVolume(percent, from, to);
            }
            // Media that ChangeVolume left as it was gets no new resource and no action.
            if (changed &&
                !command->AddSetObjectMediaActions(std::move(media), object, RangeResourceName(resource, "_1"))) {
                ReportStoreFailure();
                return;
            }
        }
    }
    Submit(std::move(command));
}
