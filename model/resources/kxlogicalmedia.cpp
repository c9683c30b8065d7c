/*
 * Edits a track that is a list of segments, where a segment is either a stretch of a resource
 * (start, duration, volume) or a freeze that holds the picture at start for its duration. Track
 * positions are not stored but summed from the durations, so Locate and FindFreeze walk the list.
 * Most edits split segments at the given positions and then call MergeSegments to rejoin what
 * still fits together. An attached track holds one reference per distinct resource, however many
 * segments use it, and a detached one holds none; an edit that can change the set of resources has
 * to keep that balance.
 */
#include "model/resources/kxlogicalmedia.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonvalue.h"

namespace {

// Saturates instead of wrapping, since totals are summed in 64 bits but handed out as int.
int ClampToInt(wxInt64 value)
{
    return static_cast<int>(std::clamp<wxInt64>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

} // namespace

CKXLogicalMediaData::CKXLogicalMediaData(int kind) : m_kind(kind) {}

// The detached state is not copied and no references are taken here.
CKXLogicalMediaData::CKXLogicalMediaData(const CKXLogicalMediaData& other)
    : CKXResourceStyleClient(), m_kind(other.m_kind), m_segments(other.m_segments)
{
}

// An item with a track of its own is unfolded into that track's segments; another item becomes one
// segment over its whole duration. A null item leaves an empty video track.
CKXLogicalMediaData::CKXLogicalMediaData(CKXResourceItemInfo* item) : m_kind(kxLOGICAL_VIDEO)
{
    if (!item)
        return;
    if (const CKXLogicalMediaData* own = item->GetLogicalMediaData()) {
        m_kind = own->m_kind;
        m_segments = own->m_segments;
        return;
    }
    m_kind = item->GetType() == kxRESOURCE_AUDIO ? kxLOGICAL_AUDIO : kxLOGICAL_VIDEO;
    KXMediaSegment whole;
    whole.resource = item;
    whole.duration = ClampToInt(item->GetDuration());
    m_segments.push_back(whole);
}

void CKXLogicalMediaData::SetDetached(bool detached)
{
    if (detached == m_detached)
        return;
    m_detached = detached;
    // The set counts a resource once even if several segments use it, matching the single
    // reference held for it.
    std::set<CKXResourceItemInfo*> resources;
    CollectResourceSet(resources);
    for (CKXResourceItemInfo* item : resources) {
        if (detached)
            item->Release();
        else
            item->AddRef();
    }
}

int CKXLogicalMediaData::GetDuration() const
{
    wxInt64 total = 0;
    for (const KXMediaSegment& s : m_segments)
        total += s.duration;
    return ClampToInt(total);
}

// The first segment with a usable size decides; without one the result is 0 x 0.
wxSize CKXLogicalMediaData::GetSize() const
{
    for (const KXMediaSegment& s : m_segments) {
        if (!s.resource)
            continue;
        wxSize size = s.resource->GetSize();
        if (size.x > 0 && size.y > 0)
            return size;
    }
    return wxSize(0, 0);
}

wxString CKXLogicalMediaData::GetFormatTag() const
{
    return m_kind == kxLOGICAL_AUDIO ? wxString("QBMA") : wxString("QBMV");
}

// Replaces position by the offset inside the segment found. A boundary belongs to the later
// segment: with durations 3000 and 2000, 4000 gives the second at offset 1000 and 3000 the second
// at offset 0. At or past the end the result is end() with offset 0, and negative positions count
// as 0. Segments of zero length are passed over.
void CKXLogicalMediaData::Locate(int& position, KXMediaSegmentList::iterator& segment)
{
    if (position < 0)
        position = 0;
    for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
        if (position < it->duration) {
            segment = it;
            return;
        }
        position -= it->duration;
    }
    segment = m_segments.end();
    position = 0;
}

// n counts freezes from 0, and n-- runs only on a freeze because of the short-circuit. position
// receives the start of the freeze on the track and stays untouched if there is none.
KXMediaSegmentList::iterator CKXLogicalMediaData::FindFreeze(int n, int* position)
{
    int pos = 0;
    for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
        if (it->freeze && n-- == 0) {
            if (position)
                *position = pos;
            return it;
        }
        pos += it->duration;
    }
    return m_segments.end();
}

bool CKXLogicalMediaData::GetFreezeSegment(int n, int& position, int& duration) const
{
    int pos = 0;
    for (const KXMediaSegment& s : m_segments) {
        if (s.freeze && n-- == 0) {
            position = pos;
            duration = s.duration;
            return true;
        }
        pos += s.duration;
    }
    return false;
}

void CKXLogicalMediaData::CollectResourceSet(std::set<CKXResourceItemInfo*>& set) const
{
    for (const KXMediaSegment& s : m_segments)
        if (s.resource)
            set.insert(s.resource);
}

bool CKXLogicalMediaData::UsesResource(const CKXResourceItemInfo* item) const
{
    return std::any_of(m_segments.begin(), m_segments.end(),
                       [item](const KXMediaSegment& s) { return s.resource == item; });
}

void CKXLogicalMediaData::GetUsedResources(KXResStyleMap& map)
{
    for (const KXMediaSegment& s : m_segments) {
        // An item is entered as mapped to itself, which RemapResources takes as no change.
        if (!s.resource)
            continue;
        // Only a newly met item is asked for its own: nested tracks may share resources.
        if (map.emplace(s.resource, s.resource).second)
            s.resource->GetUsedResources(map);
    }
}

void CKXLogicalMediaData::RemapResources(KXResStyleMap& map)
{
    std::set<CKXResourceItemInfo*> met;
    for (KXMediaSegment& s : m_segments) {
        if (!s.resource)
            continue;
        auto found = map.find(s.resource);
        if (found == map.end() || found->second == s.resource)
            continue;
        CKXResourceItemInfo* oldItem = s.resource;
        auto* newItem = static_cast<CKXResourceItemInfo*>(found->second);
        // References and nested tracks are handled once per old item, though several segments may
        // name it; the segments themselves are all redirected below.
        if (met.insert(oldItem).second) {
            if (!m_detached) {
                oldItem->Release();
                if (newItem)
                    newItem->AddRef();
            }
            if (newItem)
                newItem->RemapResources(map);
        }
        // A null replacement leaves the segment in place with its duration but without a resource,
        // which is why other methods test for null.
        s.resource = newItem;
    }
}

bool CKXLogicalMediaData::WriteJSON(wxJSONValue& value) const
{
    value = wxJSONValue(wxJSONTYPE_OBJECT);
    value["format"] = m_kind;
    wxJSONValue data(wxJSONTYPE_ARRAY);
    for (const KXMediaSegment& s : m_segments) {
        // Segments without a resource have no id to store, so they do not survive a round trip
        // through ReadJSON.
        if (!s.resource)
            continue;
        wxJSONValue e(wxJSONTYPE_OBJECT);
        e["resId"] = s.resource->GetId();
        e["start"] = s.start;
        e["duration"] = s.duration;
        e["volume"] = s.volume;
        if (s.freeze)
            e["freeze"] = true;
        data.Append(std::move(e));
    }
    value["data"] = std::move(data);
    return true;
}

bool CKXLogicalMediaData::ReadJSON(const wxJSONValue& value, CKXProject* project)
{
    // The old references have to go while the segments still name their resources; the new set is
    // referenced once the list is complete.
    if (!m_detached && !m_segments.empty()) {
        std::set<CKXResourceItemInfo*> old;
        CollectResourceSet(old);
        for (CKXResourceItemInfo* item : old)
            item->Release();
    }
    m_segments.clear();

    const wxJSONValue& data = value.ItemAt("data");
    if (data.IsArray()) {
        for (const wxJSONValue& e : data.AsArray()) {
            int resId = 0;
            KXMediaSegment s;
            if (!e.ItemAt("resId").AsInt(resId) || !e.ItemAt("start").AsInt(s.start) ||
                !e.ItemAt("duration").AsInt(s.duration))
                continue;
            s.resource = kxGetResourceItem(resId, project);
            if (!s.resource)
                continue;
            // Optional values: an entry without them is still accepted, unlike one without resId,
            // start or duration.
            e.ItemAt("freeze").AsBool(s.freeze);
            e.ItemAt("volume").AsInt(s.volume);
            m_segments.push_back(s);
        }
    }

    if (!m_detached && !m_segments.empty()) {
        std::set<CKXResourceItemInfo*> now;
        CollectResourceSet(now);
        for (CKXResourceItemInfo* item : now)
            item->AddRef();
    }

    int format = 0;
    // A missing or unknown format is derived from the first segment. Its resource cannot be null
    // here, as unresolved entries were skipped above.
    if (value.ItemAt("format").AsInt(format) && (format == kxLOGICAL_VIDEO || format == kxLOGICAL_AUDIO))
        m_kind = format;
    else if (!m_segments.empty() && m_segments.front().resource->GetType() == kxRESOURCE_AUDIO)
        m_kind = kxLOGICAL_AUDIO;
    else
        m_kind = kxLOGICAL_VIDEO;
    return true;
}

void CKXLogicalMediaData::InsertData(const CKXLogicalMediaData* other, int position)
{
    if (!other || other->m_segments.empty())
        return;
    // Copied first: other may be this very track.
    KXMediaSegmentList copy = other->m_segments;
    const bool attached = !m_detached;
    // Detached during the edit, so that attaching again takes references for exactly the resources
    // then in the list.
    if (attached)
        SetDetached(true);

    if (position < 0) {
        m_segments.splice(m_segments.end(), copy);
    } else {
        KXMediaSegmentList::iterator s;
        int offset = position;
        Locate(offset, s);
        if (s == m_segments.end()) {
            m_segments.splice(m_segments.end(), copy);
        } else if (offset > 0) {
            // The hit segment is split around the insertion. With start 1000, duration 5000 and
            // offset 2000, the left part is 1000 for 2000 and the right part 3000 for 3000. Both
            // parts of a split freeze keep its start, because they hold the same picture.
            KXMediaSegment second = *s;
            if (!second.freeze)
                second.start += offset;
            second.duration -= offset;
            s->duration = offset;
            auto after = m_segments.insert(std::next(s), second);
            m_segments.splice(after, copy);
        } else {
            m_segments.splice(s, copy);
        }
    }
    MergeSegments();

    if (attached)
        SetDetached(false);
}

// A resource with its own track is inserted as its segments, so it is not nested as one item.
void CKXLogicalMediaData::InsertResource(CKXResourceItemInfo* item, int position)
{
    if (!item)
        return;
    if (const CKXLogicalMediaData* own = item->GetLogicalMediaData()) {
        InsertData(own, position);
        return;
    }
    CKXLogicalMediaData whole(item);
    InsertData(&whole, position);
}

// Returns the range from from up to but not including to as a new track that the caller must
// delete, or nullptr if it is empty. A negative to means the end of the track. With segments of
// 3000 and 2000, the range 1000 to 4000 yields 2000 from the end of the first and 1000 from the
// start of the second; cut leaves 1000 of each.
CKXLogicalMediaData* CKXLogicalMediaData::ExtractRange(int from, int to, bool cut)
{
    if (to >= 0 && from >= to)
        return nullptr;
    // last stays end() for an open range or one past the end, so the loop then runs through the
    // whole list.
    KXMediaSegmentList::iterator first, last = m_segments.end();
    int d0 = from, e0 = 0;
    Locate(d0, first);
    if (to >= 0) {
        e0 = to;
        Locate(e0, last);
    }

    auto* range = new CKXLogicalMediaData(m_kind);
    for (auto s = first; s != m_segments.end();) {
        const bool isLast = s == last;
        const int d = s == first ? d0 : 0;
        const int e = isLast ? e0 : s->duration;
        auto next = std::next(s);
        if (d < e) {
            KXMediaSegment piece = *s;
            if (!s->freeze)
                piece.start = s->start + d;
            piece.duration = e - d;
            range->m_segments.push_back(piece);
            if (cut) {
                if (d == 0 && e == s->duration) {
                    m_segments.erase(s);
                } else if (s->freeze) {
                    // A freeze looks the same throughout, so cutting anywhere in it just shortens
                    // it.
                    s->duration -= e - d;
                } else if (d > 0) {
                    // Cutting 1000 to 3000 from a segment with start 0 and duration 5000 leaves 0
                    // for 1000 and a tail at 3000 for 2000. A rest can remain only if the range
                    // begins and ends in this segment, so the loop may stop.
                    const int rest = s->duration - e;
                    s->duration = d;
                    if (rest > 0) {
                        KXMediaSegment tail = *s;
                        tail.start = s->start + e;
                        tail.duration = rest;
                        m_segments.insert(next, tail);
                        break;
                    }
                } else {
                    s->start += e;
                    s->duration -= e;
                }
            }
        }
        if (isLast)
            break;
        s = next;
    }

    if (range->m_segments.empty()) {
        delete range;
        return nullptr;
    }
    if (cut) {
        MergeSegments();
        // Resources that now occur only in the range lose this track's reference. The range itself
        // takes none here.
        if (!m_detached) {
            std::set<CKXResourceItemInfo*> moved;
            range->CollectResourceSet(moved);
            for (CKXResourceItemInfo* item : moved)
                if (!UsesResource(item))
                    item->Release();
        }
    }
    return range;
}

// percent scales the present volume, so calls add up: 50 applied twice takes 256 to 64. 0 mutes
// and a negative value restores 256. Freezes are left alone. Returns false for an empty range or
// for 100.
bool CKXLogicalMediaData::ChangeVolume(int percent, int from, int to)
{
    if ((to >= 0 && from >= to) || percent == 100)
        return false;
    KXMediaSegmentList::iterator first, last = m_segments.end();
    int d0 = from, e0 = 0;
    Locate(d0, first);
    if (to >= 0) {
        e0 = to;
        Locate(e0, last);
    }

    bool changed = false;
    for (auto s = first; s != m_segments.end(); ++s) {
        const bool isLast = s == last;
        const int d = s == first ? d0 : 0;
        const int e = isLast ? e0 : s->duration;
        if (!s->freeze && d < e) {
            // The tail is split off first, while e still counts from the segment's old start; then
            // the head goes in front. s remains the part to change, so first and last stay valid.
            // For 1000 to 3000 of a segment with start 0 and duration 5000, the tail is 3000 for
            // 2000, the head 0 for 1000 and s 1000 for 2000.
            if (e < s->duration) {
                KXMediaSegment tail = *s;
                tail.start = s->start + e;
                tail.duration = s->duration - e;
                m_segments.insert(std::next(s), tail);
                s->duration = e;
            }
            if (d > 0) {
                KXMediaSegment head = *s;
                head.duration = d;
                m_segments.insert(s, head);
                s->start += d;
                s->duration -= d;
            }
            if (percent > 0) {
                // Tests by division whether the product would overflow int; the cap is 0x7FFFFFFF
                // / 100, the largest value the other branch can give.
                if (0x7FFFFFFF / percent < s->volume)
                    s->volume = 21474836;
                else
                    s->volume = percent * s->volume / 100;
                changed = true;
            } else if (percent == 0) {
                changed |= s->volume != 0;
                s->volume = 0;
            } else {
                changed |= s->volume != 256;
                s->volume = 256;
            }
        }
        if (isLast)
            break;
    }
    if (changed)
        MergeSegments();
    return changed;
}

// Returns the new freeze, or end() if it declines. The freeze borrows the resource of a segment
// already in the track, so no reference is taken. Nothing is merged either, which leaves that to
// the caller.
KXMediaSegmentList::iterator CKXLogicalMediaData::InsertFreeze(int duration, int position, bool avoidDoubles)
{
    const auto none = m_segments.end();
    KXMediaSegment freeze;
    freeze.duration = duration;
    freeze.freeze = true;
    freeze.volume = 256;

    KXMediaSegmentList::iterator s;
    int a = position;
    if (position >= 0)
        Locate(a, s);
    // Before the start or past the end means appending: the freeze holds the point where the last
    // segment stops. A second freeze after a closing one is refused.
    if (position < 0 || s == none) {
        if (m_segments.empty() || m_segments.back().freeze)
            return none;
        const KXMediaSegment& lastSeg = m_segments.back();
        freeze.resource = lastSeg.resource;
        freeze.start = lastSeg.start + lastSeg.duration;
        if (!freeze.resource)
            return none;
        return m_segments.insert(none, freeze);
    }

    // At a boundary no split is needed. In front of a freeze the new one takes the end of the
    // segment before it; in front of a playing segment it takes that segment's first picture.
    // avoidDoubles refuses when the neighbouring freeze already holds the same picture.
    if (a == 0) {
        if (s->freeze) {
            if (s == m_segments.begin())
                return none;
            const KXMediaSegment& p = *std::prev(s);
            if (p.freeze || (avoidDoubles && p.resource == s->resource && p.start + p.duration == s->start))
                return none;
            freeze.resource = p.resource;
            freeze.start = p.start + p.duration;
        } else {
            if (s != m_segments.begin() && avoidDoubles) {
                const KXMediaSegment& p = *std::prev(s);
                if (p.freeze && p.resource == s->resource && p.start == s->start)
                    return none;
            }
            freeze.resource = s->resource;
            freeze.start = s->start;
        }
        if (!freeze.resource)
            return none;
        return m_segments.insert(s, freeze);
    }

    if (s->freeze || !s->resource)
        return none;
    // Splitting a segment with start 2000 and duration 6000 at 1500 leaves 2000 for 1500, a freeze
    // at 3500, and the rest from 3500 for 4500.
    KXMediaSegment rest = *s;
    rest.start = s->start + a;
    rest.duration = s->duration - a;
    s->duration = a;
    freeze.resource = s->resource;
    freeze.start = rest.start;
    auto after = m_segments.insert(std::next(s), rest);
    return m_segments.insert(after, freeze);
}

// position is limited in place, even when false is returned for an existing freeze, so that the
// freeze cannot pass its neighbours and n keeps naming it. It is measured on the track without the
// moved freeze.
bool CKXLogicalMediaData::MoveFreeze(int n, int& position)
{
    int S = 0;
    auto q = FindFreeze(n, &S);
    if (q == m_segments.end())
        return false;

    int lower = 0;
    int pos = 0;
    for (auto it = m_segments.begin(); it != q; ++it) {
        pos += it->duration;
        if (it->freeze)
            lower = pos;
    }
    position = std::max(position, lower);
    if (position > S) {
        // The freeze's own duration is left out, since it is erased before the insertion. With
        // 4000 of video before it and 3000 after it up to the next freeze, the limit is 7000.
        int upper = S;
        for (auto it = std::next(q); it != m_segments.end() && !it->freeze; ++it)
            upper += it->duration;
        position = std::min(position, upper);
    }
    if (position == S)
        return false;

    const KXMediaSegment moved = *q;
    auto where = m_segments.erase(q);
    auto placed = InsertFreeze(moved.duration, position, false);
    if (placed == m_segments.end()) {
        // A declined insertion changed nothing, so the freeze goes back in front of the segment
        // that followed it.
        m_segments.insert(where, moved);
        return false;
    }
    // Rejoins the halves around the old place but leaves the moved freeze a segment of its own.
    // Its resource may have changed with the move, hence the check for a last use below.
    MergeSegments(placed);
    if (!m_detached && moved.resource && !UsesResource(moved.resource))
        moved.resource->Release();
    return true;
}

// Negative durations become 0; such a freeze stays in the list and keeps its number. Returns false
// if nothing changes.
bool CKXLogicalMediaData::SetFreezeDuration(int n, int duration)
{
    duration = std::max(duration, 0);
    auto q = FindFreeze(n, nullptr);
    if (q == m_segments.end() || q->duration == duration)
        return false;
    q->duration = duration;
    return true;
}

void CKXLogicalMediaData::RemoveFreeze(int n)
{
    auto q = FindFreeze(n, nullptr);
    if (q == m_segments.end())
        return;
    // Read before the erase, after which q is invalid. The reference is given up only if no other
    // segment uses the resource.
    CKXResourceItemInfo* item = q->resource;
    m_segments.erase(q);
    MergeSegments();
    if (!m_detached && item && !UsesResource(item))
        item->Release();
}

void CKXLogicalMediaData::RemoveFreezes()
{
    const bool attached = !m_detached;
    if (attached)
        SetDetached(true);
    m_segments.remove_if([](const KXMediaSegment& s) { return s.freeze; });
    MergeSegments();
    if (attached)
        SetDetached(false);
}

// A total of 3000 brought to 8000 gets one more full copy and then the first 2000 again. An empty
// track or one already long enough is left as it is. The resources stay the same, so no references
// change.
void CKXLogicalMediaData::RepeatToLength(int length)
{
    const int total = GetDuration();
    if (total <= 0 || total >= length)
        return;
    const int n = length / total;
    // A copy, because the list grows while it is being repeated.
    const KXMediaSegmentList original = m_segments;
    for (int i = 1; i < n; ++i)
        m_segments.insert(m_segments.end(), original.begin(), original.end());
    if (length % total > 0) {
        if (CKXLogicalMediaData* part = CopyRange(0, length % total)) {
            m_segments.splice(m_segments.end(), part->m_segments);
            delete part;
        }
    }
}

// Playing segments join when resource and volume match and the second starts where the first
// stops: 0 for 2000 and 2000 for 3000 become 0 for 5000. Freezes join when they hold the same
// start, whatever their volume. The earlier segment survives, so iterators to the later one become
// invalid; except is kept out of any join.
void CKXLogicalMediaData::MergeSegments(KXMediaSegmentList::iterator except)
{
    if (m_segments.size() < 2)
        return;
    auto a = m_segments.begin();
    auto b = std::next(a);
    while (b != m_segments.end()) {
        const bool joins = a->resource == b->resource && a->freeze == b->freeze &&
                           (a->freeze || a->volume == b->volume) &&
                           (a->freeze ? a->start == b->start : a->start + a->duration == b->start) &&
                           a != except && b != except;
        if (joins) {
            if (b->duration > 0)
                a->duration += b->duration;
            // a stays put after a join, so a run of several fitting segments collapses into one.
            b = m_segments.erase(b);
        } else {
            a = b;
            ++b;
        }
    }
}
