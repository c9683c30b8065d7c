// A composed audio or video track: an ordered list of segments that each play a stretch of
// another resource, hold one frame for a while (a freeze) or play at another volume.
// Editing only changes this list; the media files stay as they are.
//
// While attached the track holds one reference on each distinct resource of its segments;
// a new or copied track starts detached. The owning item keeps its deleted flag equal to
// the detached flag. Editing keeps that rule itself. Positions and lengths are ms of the
// track. Not synchronised: used under the owning table's lock.
#pragma once

#include <list>
#include <set>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/base/kxresourcestyleclient.h"

class CKXProject;
class CKXResourceItemInfo;
class wxJSONValue;

struct KXMediaSegment
{
    CKXResourceItemInfo* resource = nullptr; // not owned; null only after a remap to nothing
    int start = 0;                           // in the resource; a freeze holds this frame
    int duration = 0;
    bool freeze = false;
    int volume = 256; // in 1/256: 256 unchanged, 0 silent
};

using KXMediaSegmentList = std::list<KXMediaSegment>;

// JSON "format" of the two kinds.
enum
{
    kxLOGICAL_VIDEO = 1,
    kxLOGICAL_AUDIO = 2,
};

class CKXLogicalMediaData final : public CKXResourceStyleClient
{
public:
    explicit CKXLogicalMediaData(int kind);
    CKXLogicalMediaData(const CKXLogicalMediaData& other);
    // The item's own track, or one segment over the whole item; an empty video track
    // without an item.
    explicit CKXLogicalMediaData(CKXResourceItemInfo* item);
    CKXLogicalMediaData& operator=(const CKXLogicalMediaData&) = delete;
    // Frees the segments without touching references: detach an attached track first.
    ~CKXLogicalMediaData() = default;

    CKXLogicalMediaData* Clone() const { return new CKXLogicalMediaData(*this); }

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    bool IsDetached() const { return m_detached; }
    // Releases (detaching) or takes (attaching) one reference per distinct resource.
    void SetDetached(bool detached);

    const KXMediaSegmentList& GetSegments() const { return m_segments; }
    // Direct access for bulk edits of a detached track.
    KXMediaSegmentList& GetSegments() { return m_segments; }
    bool IsEmpty() const { return m_segments.empty(); }

    int GetDuration() const;
    wxSize GetSize() const;
    wxString GetFormatTag() const;
    // The segment that holds position (and the offset in it), or end() and 0 at or past
    // the end; a negative position counts as 0.
    void Locate(int& position, KXMediaSegmentList::iterator& segment);
    bool GetFreezeSegment(int n, int& position, int& duration) const;
    void CollectResourceSet(std::set<CKXResourceItemInfo*>& set) const;

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

    bool WriteJSON(wxJSONValue& value) const;
    // Elements missing a required key or naming an unknown resource are skipped.
    bool ReadJSON(const wxJSONValue& value, CKXProject* project);

    void InsertData(const CKXLogicalMediaData* other, int position);
    void InsertResource(CKXResourceItemInfo* item, int position);
    // New detached tracks, or null for an empty range; to < 0 runs to the end.
    CKXLogicalMediaData* CopyRange(int from, int to) { return ExtractRange(from, to, false); }
    CKXLogicalMediaData* CutRange(int from, int to) { return ExtractRange(from, to, true); }
    CKXLogicalMediaData* ExtractRange(int from, int to, bool cut);
    // percent 0 silences, a negative percent restores 256; 100 changes nothing.
    bool ChangeVolume(int percent, int from, int to);
    // The new freeze, or end() when refused (a freeze next to a freeze, or an empty track).
    KXMediaSegmentList::iterator InsertFreeze(int duration, int position, bool avoidDoubles);
    bool MoveFreeze(int n, int& position);
    bool SetFreezeDuration(int n, int duration);
    void RemoveFreeze(int n);
    void RemoveFreezes();
    void RepeatToLength(int length);
    // Joins neighbours that continue each other, never the excepted segment.
    void MergeSegments(KXMediaSegmentList::iterator except);
    void MergeSegments() { MergeSegments(m_segments.end()); }

private:
    KXMediaSegmentList::iterator FindFreeze(int n, int* position);
    bool UsesResource(const CKXResourceItemInfo* item) const;

    bool m_detached = true;
    int m_kind;
    KXMediaSegmentList m_segments;
};
