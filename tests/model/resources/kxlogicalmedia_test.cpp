/*
 * Tests the edits of a media track that is a list of segments, each playing a stretch of a
 * resource or holding one of its frames. Most tests write the list directly, run an edit and
 * compare the whole list as tuples, so a change to a neighbour shows too. Positions given to the
 * edits are track time, the sum of the durations before them, while a segment's start is time in
 * its resource. An attached track holds one reference per distinct resource and a detached one
 * none; tests that attach a track detach it again at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"

namespace {

using Seg = std::tuple<CKXResourceItemInfo*, int, int, bool, int>; // resource, start, duration, freeze, volume

// Turns the segments into tuples, which compare field by field. Resources compare by address, so
// an equal-looking copy of an item does not pass for the item.
std::vector<Seg> Segments(const CKXLogicalMediaData& track)
{
    std::vector<Seg> out;
    for (const KXMediaSegment& s : track.GetSegments())
        out.emplace_back(s.resource, s.start, s.duration, s.freeze, s.volume);
    return out;
}

// Writes into the list behind the track's back: nothing is merged and no reference count moves.
// That is why tests that count references call it while the track is detached.
void SetSegments(CKXLogicalMediaData& track, const std::vector<Seg>& segs)
{
    track.GetSegments().clear();
    for (const auto& [r, start, duration, freeze, volume] : segs)
        track.GetSegments().push_back({r, start, duration, freeze, volume});
}

// The items are members, so they outlive the tracks that the test bodies make and that point to
// them.
class LogicalMedia : public ::testing::Test
{
protected:
    LogicalMedia() : A(kxRESOURCE_AUDIO, 0), B(kxRESOURCE_AUDIO, 0), V(kxRESOURCE_VIDEO, 0)
    {
        // The JSON test looks items up by these ids, and its text names 10001 and 10003.
        A.SetId(10001);
        B.SetId(10002);
        V.SetId(10003);
    }
    CKXResourceItemInfo A, B, V;
};

} // namespace

TEST_F(LogicalMedia, MergeJoinsContinuingSegmentsOfOneVolume)
{
    CKXLogicalMediaData track(kxLOGICAL_AUDIO);
    // The first segment ends at 0 + 4000, just where the second starts in the same resource, so
    // they become one of 6000.
    SetSegments(track, {{&A, 0, 4000, false, 256}, {&A, 4000, 2000, false, 256}});
    track.MergeSegments();
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 0, 6000, false, 256}}));

    // The same two stretches, but at different volumes, which one segment could not hold.
    SetSegments(track, {{&A, 0, 4000, false, 256}, {&A, 4000, 2000, false, 128}});
    track.MergeSegments();
    EXPECT_EQ(track.GetSegments().size(), 2u);

    // Freezes join when they hold the same frame; a gap or another resource keeps them apart.
    SetSegments(track, {{&A, 500, 100, true, 256}, {&A, 500, 200, true, 256}, {&A, 700, 100, false, 256},
                        {&B, 800, 100, false, 256}});
    // The two freezes hold frame 500 and add up to 100 + 200 = 300. B starts at 800, where A's
    // segment ends, but that number is a time in another resource.
    track.MergeSegments();
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 500, 300, true, 256}, {&A, 700, 100, false, 256},
                                                 {&B, 800, 100, false, 256}}));
}

TEST_F(LogicalMedia, ChangeVolumeSplitsTheRangeAndRestoring)
{
    CKXLogicalMediaData track(kxLOGICAL_AUDIO);
    SetSegments(track, {{&A, 0, 4000, false, 256}});
    // 100 percent is the 256 the track already has, and the next range is empty: false means that
    // nothing changed.
    EXPECT_FALSE(track.ChangeVolume(100, 1000, 3000));
    EXPECT_FALSE(track.ChangeVolume(50, 3000, 3000));

    // Half of 256 is 128. The segment is split at 1000 and 3000 so that the parts outside the
    // range keep their volume.
    EXPECT_TRUE(track.ChangeVolume(50, 1000, 3000));
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 0, 1000, false, 256},
                                                 {&A, 1000, 2000, false, 128},
                                                 {&A, 3000, 1000, false, 256}}));
    // A volume of -1 goes back to 256. The three parts are then alike and continue each other, so
    // they join into one again.
    EXPECT_TRUE(track.ChangeVolume(-1, 1000, 3000));
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 0, 4000, false, 256}}));

    // Silence to the end across two resources; freezes keep their volume.
    SetSegments(track, {{&A, 0, 1000, false, 256}, {&A, 1000, 500, true, 256}, {&B, 0, 1000, false, 256}});
    // An end of -1 means the end of the track. The range starts inside A's first segment, which is
    // split at 500, and passes over the freeze to silence B.
    EXPECT_TRUE(track.ChangeVolume(0, 500, -1));
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 0, 500, false, 256}, {&A, 500, 500, false, 0},
                                                 {&A, 1000, 500, true, 256}, {&B, 0, 1000, false, 0}}));
    EXPECT_FALSE(track.ChangeVolume(0, 500, -1)) << "already silent";

    SetSegments(track, {{&A, 0, 1000, false, 30000000}});
    // 30000000 times 200 does not fit in an int. The expected value is the largest int,
    // 2147483647, divided by 100 and cut to a whole number.
    EXPECT_TRUE(track.ChangeVolume(200, 0, -1));
    EXPECT_EQ(std::get<4>(Segments(track)[0]), 21474836) << "overflow caps the volume";
}

TEST_F(LogicalMedia, InsertFreezeSplitsAndRefusesDoubles)
{
    CKXLogicalMediaData track(kxLOGICAL_VIDEO);
    SetSegments(track, {{&V, 0, 4000, false, 256}});
    // The duration comes first, then the position. The freeze holds the frame at 2000 for 1500,
    // and the rest plays on from 2000, so the track grows from 4000 to 5500.
    auto f = track.InsertFreeze(1500, 2000, true);
    ASSERT_NE(f, track.GetSegments().end());
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&V, 0, 2000, false, 256}, {&V, 2000, 1500, true, 256},
                                                 {&V, 2000, 2000, false, 256}}));
    EXPECT_EQ(track.GetDuration(), 5500);

    // At the start of the part after the freeze: that frame is already held.
    EXPECT_EQ(track.InsertFreeze(100, 3500, true), track.GetSegments().end());
    // At the freeze itself: the segment before ends where the freeze holds.
    EXPECT_EQ(track.InsertFreeze(100, 2000, true), track.GetSegments().end());
    // Inside a freeze.
    EXPECT_EQ(track.InsertFreeze(100, 2500, false), track.GetSegments().end());
    // None of the refused calls has changed the track, not even by splitting a segment.
    EXPECT_EQ(track.GetDuration(), 5500);

    // Appended after the last frame; a track that ends in a freeze refuses.
    ASSERT_NE(track.InsertFreeze(700, -1, true), track.GetSegments().end());
    // The last plain segment ends at 2000 + 2000 = 4000 in the resource, so that is the frame
    // held.
    EXPECT_EQ(Segments(track).back(), Seg(&V, 4000, 700, true, 256));
    EXPECT_EQ(track.InsertFreeze(700, -1, true), track.GetSegments().end());

    SetSegments(track, {{&V, 0, 500, true, 256}, {&V, 0, 1000, false, 256}});
    EXPECT_EQ(track.InsertFreeze(100, 0, false), track.GetSegments().end())
        << "position 0 of a track that starts with a freeze";
    CKXLogicalMediaData empty(kxLOGICAL_VIDEO);
    // An empty track has no frame to hold, so even position 0 is refused.
    EXPECT_EQ(empty.InsertFreeze(100, 0, false), empty.GetSegments().end());
}

TEST_F(LogicalMedia, FreezesMoveResizeAndGo)
{
    CKXLogicalMediaData track(kxLOGICAL_VIDEO);
    SetSegments(track, {{&V, 0, 2000, false, 256}, {&V, 2000, 1000, true, 256}, {&V, 2000, 2000, false, 256}});
    int pos = 0, dur = 0;
    // The index counts freezes only, not segments, and the position is track time: 2000 of plain
    // video comes first.
    ASSERT_TRUE(track.GetFreezeSegment(0, pos, dur));
    EXPECT_EQ(pos, 2000);
    EXPECT_EQ(dur, 1000);
    EXPECT_FALSE(track.GetFreezeSegment(1, pos, dur));

    // The position goes in and out: the caller reads back where the freeze really went. Without
    // the freeze the plain parts join into 0 to 4000, which is as far as it can go.
    int to = 9000; // capped at the end of the plain part that follows
    EXPECT_TRUE(track.MoveFreeze(0, to));
    EXPECT_EQ(to, 4000);
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&V, 0, 4000, false, 256}, {&V, 4000, 1000, true, 256}}));
    EXPECT_FALSE(track.MoveFreeze(0, to)) << "already there";
    // Before the start becomes 0, and the freeze then comes ahead of the whole plain part.
    to = -50;
    EXPECT_TRUE(track.MoveFreeze(0, to));
    EXPECT_EQ(to, 0);
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&V, 0, 1000, true, 256}, {&V, 0, 4000, false, 256}}));

    EXPECT_TRUE(track.SetFreezeDuration(0, -5));
    EXPECT_FALSE(track.SetFreezeDuration(0, 0));
    // There is only one freeze, so index 3 finds none.
    EXPECT_FALSE(track.SetFreezeDuration(3, 10));
    track.RemoveFreeze(0);
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&V, 0, 4000, false, 256}}));

    SetSegments(track, {{&V, 0, 1000, false, 256}, {&V, 1000, 300, true, 256}, {&V, 1000, 1000, false, 256},
                        {&V, 2000, 300, true, 256}});
    // The freeze in the middle separated two parts that meet at 1000, which now join; the one at
    // the end just goes.
    track.RemoveFreezes();
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&V, 0, 2000, false, 256}}));
}

TEST_F(LogicalMedia, CutCopyInsertAndRepeat)
{
    CKXLogicalMediaData track(kxLOGICAL_AUDIO);
    SetSegments(track, {{&A, 0, 4000, false, 256}});
    // Attaching takes the reference on A that the cuts below must keep or give back.
    track.SetDetached(false);
    ASSERT_EQ(A.GetRefCount(), 1);

    // The cut part is a new track that the caller owns. It comes detached, so it adds nothing to
    // A's count.
    std::unique_ptr<CKXLogicalMediaData> cut(track.CutRange(0, 1000));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->IsDetached());
    EXPECT_EQ(Segments(*cut), (std::vector<Seg>{{&A, 0, 1000, false, 256}}));
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 1000, 3000, false, 256}}));
    EXPECT_EQ(A.GetRefCount(), 1) << "still used";

    // Cutting out the middle joins the two sides again.
    std::unique_ptr<CKXLogicalMediaData> middle(track.CutRange(1000, 2000));
    // The track now begins at A's 1000, so track time 1000 to 2000 is A's 2000 to 3000. The sides
    // meet in the track but stay two segments, as A's time jumps from 2000 to 3000.
    EXPECT_EQ(Segments(*middle), (std::vector<Seg>{{&A, 2000, 1000, false, 256}}));
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 1000, 1000, false, 256}, {&A, 3000, 1000, false, 256}}));
    // An empty range and one that starts past the end both give null, not an empty track.
    EXPECT_EQ(track.CopyRange(500, 500), nullptr);
    EXPECT_EQ(track.CopyRange(9000, -1), nullptr);

    // Pasting another resource in the middle takes a reference on it.
    CKXLogicalMediaData other(kxLOGICAL_AUDIO);
    SetSegments(other, {{&B, 0, 300, false, 256}});
    // Position 500 falls inside the first segment, which is split at A's 1000 + 500 = 1500 to let
    // the other track in.
    track.InsertData(&other, 500);
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 1000, 500, false, 256}, {&B, 0, 300, false, 256},
                                                 {&A, 1500, 500, false, 256}, {&A, 3000, 1000, false, 256}}));
    EXPECT_EQ(B.GetRefCount(), 1);
    // Takes out just the 300 pasted before. The halves of A's segment continue each other at 1500
    // and become one again.
    std::unique_ptr<CKXLogicalMediaData> gone(track.CutRange(500, 800));
    EXPECT_EQ(B.GetRefCount(), 0) << "no segment plays B any more";
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 1000, 1000, false, 256}, {&A, 3000, 1000, false, 256}}));

    track.SetDetached(true);
    EXPECT_EQ(A.GetRefCount(), 0);

    CKXLogicalMediaData loop(kxLOGICAL_AUDIO);
    SetSegments(loop, {{&A, 0, 3000, false, 256}, {&B, 0, 1000, false, 256}});
    // One round lasts 3000 + 1000 = 4000. Two rounds make 8000, and the last 1000 come from the
    // first part of A's segment.
    loop.RepeatToLength(9000);
    EXPECT_EQ(Segments(loop), (std::vector<Seg>{{&A, 0, 3000, false, 256}, {&B, 0, 1000, false, 256},
                                                {&A, 0, 3000, false, 256}, {&B, 0, 1000, false, 256},
                                                {&A, 0, 1000, false, 256}}));
    EXPECT_EQ(loop.GetDuration(), 9000);
    // A length shorter than the track leaves it as it is; repeating never shortens.
    loop.RepeatToLength(100);
    EXPECT_EQ(loop.GetDuration(), 9000);
}

TEST_F(LogicalMedia, RangesAcrossSegmentsAndFreezes)
{
    CKXLogicalMediaData track(kxLOGICAL_AUDIO);
    SetSegments(track, {{&A, 0, 1000, false, 256}, {&A, 1000, 500, true, 256}, {&B, 0, 2000, false, 64}});
    const std::vector<Seg> before = Segments(track);
    // Track time 500 to 2000: the last 500 of A's plain part, the whole freeze from 1000 to 1500,
    // and the first 500 of B.
    const std::vector<Seg> range = {{&A, 500, 500, false, 256}, {&A, 1000, 500, true, 256}, {&B, 0, 500, false, 64}};

    std::unique_ptr<CKXLogicalMediaData> copy(track.CopyRange(500, 2000));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Segments(*copy), range);
    EXPECT_EQ(Segments(track), before) << "copying leaves the track alone";

    track.SetDetached(false);
    std::unique_ptr<CKXLogicalMediaData> cut(track.CutRange(500, 2000));
    ASSERT_TRUE(cut);
    EXPECT_EQ(Segments(*cut), range);
    // B goes on from where the cut ended, so its start moves to 500 and its duration shrinks to
    // 1500.
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 0, 500, false, 256}, {&B, 500, 1500, false, 64}}));
    EXPECT_EQ(A.GetRefCount(), 1);
    EXPECT_EQ(B.GetRefCount(), 1);

    // Cutting to the end takes B's segment whole and lets go of B.
    std::unique_ptr<CKXLogicalMediaData> tail(track.CutRange(500, -1));
    EXPECT_EQ(Segments(*tail), (std::vector<Seg>{{&B, 500, 1500, false, 64}}));
    EXPECT_EQ(B.GetRefCount(), 0);
    track.SetDetached(true);

    // A freeze loses only the part of it that was cut.
    SetSegments(track, {{&A, 0, 100, false, 256}, {&A, 100, 900, true, 256}});
    // The freeze covers track time 100 to 1000, and 300 of its 900 are cut. Its start stays 100,
    // as both sides still hold that frame, and they join into one of 600.
    std::unique_ptr<CKXLogicalMediaData> held(track.CutRange(300, 600));
    EXPECT_EQ(Segments(*held), (std::vector<Seg>{{&A, 100, 300, true, 256}}));
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 0, 100, false, 256}, {&A, 100, 600, true, 256}}));

    // Locate turns a track position into a segment and the offset within it, writing the offset
    // back into pos. The track is only 700 long here.
    int pos = 1150;
    KXMediaSegmentList::iterator seg;
    track.Locate(pos, seg);
    EXPECT_EQ(pos, 0) << "past the end";
    EXPECT_EQ(seg, track.GetSegments().end());
    // A position where two segments meet belongs to the later one: 100 is the freeze at offset 0,
    // not the end of the part before.
    pos = 100;
    track.Locate(pos, seg);
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(seg->freeze);
}

TEST_F(LogicalMedia, InsertResourceUsesTheItemsOwnTrack)
{
    A.SetDuration(2000);
    CKXResourceItemInfo composed(kxRESOURCE_AUDIO, 0);
    auto* own = new CKXLogicalMediaData(kxLOGICAL_AUDIO);
    SetSegments(*own, {{&B, 100, 200, false, 64}});
    // The item hands back the track it had before, which is now the test's to delete; deleting
    // null does nothing.
    delete composed.SetLogicalMediaData(own);

    CKXLogicalMediaData track(kxLOGICAL_AUDIO);
    track.InsertResource(&A, -1);
    // Splits A's segment at 1000 and puts in the segment of the item's own track, with its
    // resource, start and volume, not one that points to the item itself. The position -1 above
    // appends, and a null item below is ignored.
    track.InsertResource(&composed, 1000);
    track.InsertResource(nullptr, 0);
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 0, 1000, false, 256}, {&B, 100, 200, false, 64},
                                                 {&A, 1000, 1000, false, 256}}));
}

TEST_F(LogicalMedia, JsonRoundTripAndTolerantReading)
{
    // Static so that the lambda can use it without capturing anything. It is filled anew on each
    // run, as the items belong to this run's fixture.
    static std::map<int, CKXResourceItemInfo*> items;
    items = {{A.GetId(), &A}, {V.GetId(), &V}};
    KXResourceItemLookup previous = kxSetResourceItemLookup([](int id, CKXProject*) {
        auto it = items.find(id);
        return it == items.end() ? nullptr : it->second;
    });

    CKXLogicalMediaData empty(kxLOGICAL_VIDEO);
    wxJSONValue value;
    empty.WriteJSON(value);
    EXPECT_EQ(value["format"].AsInt(), 1);
    EXPECT_TRUE(value["data"].IsArray());
    EXPECT_EQ(value["data"].Size(), 0);

    wxJSONValue in;
    // The second entry has no duration and the third names an id the lookup does not know; both
    // are dropped and the rest still read. A missing volume becomes 256 and a missing freeze
    // false.
    ASSERT_EQ(wxJSONReader().Parse(wxString(R"({"format": 7, "data": [
        {"resId": 10001, "start": 10, "duration": 500},
        {"resId": 10001, "start": 10},
        {"resId": 424242, "start": 0, "duration": 100},
        {"resId": 10003, "start": 40, "duration": 300, "freeze": true, "volume": 99}]})"), &in), 0);
    CKXLogicalMediaData track(kxLOGICAL_VIDEO);
    ASSERT_TRUE(track.ReadJSON(in, nullptr));
    EXPECT_EQ(track.GetKind(), kxLOGICAL_AUDIO) << "an unknown format follows the first resource";
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&A, 10, 500, false, 256}, {&V, 40, 300, true, 99}}));

    wxJSONValue out;
    // Pushed straight into the list so that the writer meets a segment it has to leave out.
    track.GetSegments().push_back({nullptr, 0, 50, false, 256});
    track.WriteJSON(out);
    EXPECT_EQ(out["format"].AsInt(), 2);
    ASSERT_EQ(out["data"].Size(), 2) << "segments without a resource are left out";
    EXPECT_FALSE(out["data"][0].HasMember("freeze"));
    EXPECT_TRUE(out["data"][1]["freeze"].AsBool());
    EXPECT_EQ(out["data"][1]["volume"].AsInt(), 99);

    // Reading into an attached track moves its references to the new segments.
    CKXLogicalMediaData live(kxLOGICAL_AUDIO);
    SetSegments(live, {{&B, 0, 10, false, 256}});
    live.SetDetached(false);
    // B's only segment is replaced, so its reference goes, while A and V gain one each.
    live.ReadJSON(in, nullptr);
    EXPECT_EQ(B.GetRefCount(), 0);
    EXPECT_EQ(A.GetRefCount(), 1);
    EXPECT_EQ(V.GetRefCount(), 1);
    live.SetDetached(true);

    // Puts the previous lookup back; otherwise later tests would be handed items of a fixture that
    // is gone.
    kxSetResourceItemLookup(previous);
}

TEST_F(LogicalMedia, RemapMovesOneReferencePerResource)
{
    CKXLogicalMediaData track(kxLOGICAL_AUDIO);
    SetSegments(track, {{&A, 0, 100, false, 256}, {&B, 0, 100, false, 256}, {&A, 500, 100, false, 256}});
    track.SetDetached(false);

    KXResStyleMap used;
    track.GetUsedResources(used);
    // A plays in two segments but is listed once.
    EXPECT_EQ(used.size(), 2u);

    CKXResourceItemInfo copy(kxRESOURCE_AUDIO, 0);
    KXResStyleMap map{{&A, &copy}, {&B, nullptr}};
    // A's single reference moves to the copy once, although two segments are changed. B maps to
    // null: its segment stays in place with its duration but without a resource.
    track.RemapResources(map);
    EXPECT_EQ(A.GetRefCount(), 0);
    EXPECT_EQ(B.GetRefCount(), 0);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(Segments(track), (std::vector<Seg>{{&copy, 0, 100, false, 256}, {nullptr, 0, 100, false, 256},
                                                 {&copy, 500, 100, false, 256}}));
    track.SetDetached(true);
    EXPECT_EQ(copy.GetRefCount(), 0);
}
