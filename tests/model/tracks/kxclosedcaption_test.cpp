// Closed-caption tracks: the time line of their nodes, node ids, JSON, copies and the
// extraction and cutting of time ranges; and the caption defaults.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/tracks/kxclosedcaption.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"

namespace {

using Nodes = std::vector<std::pair<int, int>>; // (gap, duration)

// Index -1 appends, so the nodes keep the order of the list. A gap counts from the end of the
// previous node: {500, 1000}, {0, 2000} places the first node at 500 to 1500 and the second at
// 1500 to 3500.
std::unique_ptr<CKXClosedCaption> Track(const Nodes& nodes)
{
    auto track = std::make_unique<CKXClosedCaption>();
    for (const auto& [gap, duration] : nodes)
        track->AddNode(wxString::Format("n%d", gap), gap, duration, -1);
    return track;
}

// Reduces a track to the same pairs Track takes, so a whole time line can be compared in one
// check. Texts and ids are left out.
Nodes Gaps(const CKXClosedCaption& track)
{
    Nodes nodes;
    for (const auto& node : track.GetNodes())
        nodes.emplace_back(node->gap, node->duration);
    return nodes;
}

std::vector<int> Ids(const CKXClosedCaption& track)
{
    std::vector<int> ids;
    for (const auto& node : track.GetNodes())
        ids.push_back(node->id);
    return ids;
}

// A parse error is reported as a test failure but does not stop the test; the caller then works
// with whatever value was read.
wxJSONValue Parse(const char* text)
{
    wxJSONValue value;
    EXPECT_EQ(wxJSONReader().Parse(wxString(text), &value), 0);
    return value;
}

} // namespace

// The spans include both ends, so touching nodes share a moment. At 1500 the first node ends and
// the second begins, and the earlier one in the list wins; the second is found from 1501 on.
TEST(ClosedCaption, NodeShownAtATimeIsTheFirstWhoseSpanHoldsIt)
{
    const std::unique_ptr<CKXClosedCaption> trackOwner = Track({{500, 1000}, {0, 2000}});
    CKXClosedCaption& track = *trackOwner;
    EXPECT_EQ(track.GetDuration(), 3500);
    EXPECT_EQ(track.GetNodeAt(499), nullptr);
    EXPECT_EQ(track.GetNodeAt(500), track.GetNodes()[0].get());
    EXPECT_EQ(track.GetNodeAt(1500), track.GetNodes()[0].get()) << "both ends count";
    EXPECT_EQ(track.GetNodeAt(1501), track.GetNodes()[1].get());
    EXPECT_EQ(track.GetNodeAt(3500), track.GetNodes()[1].get());
    EXPECT_EQ(track.GetNodeAt(3501), nullptr);
    EXPECT_EQ(track.GetNodeStart(1), 1500);
}

TEST(ClosedCaption, InsertingAppendsForEveryIndexOutsideTheList)
{
    // One index below the list, one equal to the count and one far past it; all three append.
    for (int index : {-1, 3, 1000}) {
        const std::unique_ptr<CKXClosedCaption> trackOwner = Track({{0, 1}, {1, 1}, {2, 1}});
        CKXClosedCaption& track = *trackOwner;
        track.AddNode("new", 9, 9, index);
        EXPECT_EQ(track.GetNodes().back()->text, "new") << index;
        // The three nodes before it took ids 0 to 2 from the counter. The id follows the order of
        // adding, not the position.
        EXPECT_EQ(track.GetNodes().back()->id, 3) << index;
    }
    const std::unique_ptr<CKXClosedCaption> trackOwner = Track({{0, 1}});
    CKXClosedCaption& track = *trackOwner;
    track.AddNode("front", 9, 9, 0);
    EXPECT_EQ(track.GetNodeText(0), "front");
    // A null node is ignored, so the count stays at the two nodes added above.
    track.InsertNode(nullptr, 0);
    EXPECT_EQ(track.GetNodes().size(), 2u);
}

// Reading outside the list gives an empty text or 0, and writing there does nothing. Index 2 is
// the first one past the end of this track.
TEST(ClosedCaption, PositionsOutsideTheListAreIgnored)
{
    const std::unique_ptr<CKXClosedCaption> trackOwner = Track({{0, 100}, {0, 200}});
    CKXClosedCaption& track = *trackOwner;
    EXPECT_EQ(track.GetNodeText(5), "");
    EXPECT_EQ(track.GetNodeDuration(-1), 0);
    track.SetNodeDuration(5, 999);
    track.SetNodeText(2, "x");
    EXPECT_EQ(Gaps(track), (Nodes{{0, 100}, {0, 200}}));
}

// The first node keeps its stored id 7; the second has none and takes 3 from nextnodeid, which
// moves the counter to 4. The stored 7 does not push the counter.
TEST(ClosedCaption, JsonKeepsStoredIdsAndNumbersTheRestFromTheCounter)
{
    CKXClosedCaption track;
    track.Load(Parse(R"({"nextnodeid": 3, "visible": false, "locked": true,
        "capnodes": [{"id": 7, "text": "<b>a</b>", "starttime": 100, "duration": 900,
                      "voice": "en", "speed": 50, "volume": 80},
                     {"text": "b", "starttime": "x"}]})"));
    EXPECT_EQ(Ids(track), (std::vector<int>{7, 3}));
    EXPECT_EQ(track.GetNextNodeId(), 4);
    EXPECT_FALSE(track.IsVisible());
    EXPECT_TRUE(track.IsLocked());
    const CKXCaptionNode& first = *track.GetNodes()[0];
    EXPECT_EQ(first.voice, "en");
    EXPECT_EQ(first.speed, 50);
    EXPECT_EQ(first.volume, 80);
    EXPECT_EQ(track.GetNodes()[1]->gap, 0) << "a value of the wrong type is skipped";
    // The second node has no speed key, so this is the value a new node starts with.
    EXPECT_EQ(track.GetNodes()[1]->speed, 45);

    wxJSONValue saved(wxJSONTYPE_OBJECT);
    track.Save(saved);
    // A second track loaded from the saved form must match in ids, times, markup and counter, so
    // that saving does not renumber nodes.
    CKXClosedCaption copy;
    copy.Load(saved);
    EXPECT_EQ(Ids(copy), Ids(track));
    EXPECT_EQ(Gaps(copy), Gaps(track));
    EXPECT_EQ(copy.GetNodeText(0), "<b>a</b>");
    EXPECT_EQ(copy.GetNextNodeId(), 4);

    // Load applies only the keys it finds, so loading into a track in use can change one setting
    // and leave the nodes alone.
    copy.Load(Parse(R"({"visible": true})"));
    EXPECT_EQ(copy.GetNodes().size(), 2u) << "without capnodes the nodes stay";
    copy.Load(Parse(R"({"capnodes": {}})"));
    EXPECT_TRUE(copy.GetNodes().empty()) << "capnodes that is no array empties the track";
}

// Ids 4 and 9 with the counter at 10 become 0 and 1 with the counter at 2. Hidden, locked and
// selected states are not taken over, and the clone belongs to no slide until it is given one.
TEST(ClosedCaption, CloneIsAVisibleUnlockedTrackNumberedAfresh)
{
    CKXClosedCaption track;
    track.Load(Parse(R"({"nextnodeid": 10, "visible": false, "locked": true,
        "capnodes": [{"id": 4, "text": "a"}, {"id": 9, "text": "b"}]})"));
    track.SetSelected(true);
    const std::unique_ptr<CKXClosedCaption> clone = track.Clone();
    EXPECT_TRUE(clone->IsVisible());
    EXPECT_FALSE(clone->IsLocked());
    EXPECT_FALSE(clone->IsSelected());
    EXPECT_EQ(clone->GetSlide(), nullptr);
    EXPECT_EQ(Ids(*clone), (std::vector<int>{0, 1}));
    EXPECT_EQ(clone->GetNextNodeId(), 2);
    EXPECT_EQ(clone->GetNodeText(1), "b");
}

// Extracted nodes keep their original times, so the first gap reaches from 0 to the node's start.
// For the range 500 to 1800, nodes at 0 to 1000 and 1500 to 2500 give pieces at 500 to 1000 and
// 1500 to 1800.
TEST(ClosedCaption, ExtractRangeCopiesAndCutsTheNodesInsideIt)
{
    struct Case
    {
        const char* what;
        Nodes nodes;
        int from, to;
        Nodes extracted; // empty: null
        // What stays after a cut closes up by the length of the range. In the first case 1600 is
        // removed, so the node that started at 3000 starts at 1400, a gap of 400 after the first.
        Nodes keptAfterCut;
    };
    const Case cases[] = {
        {"a node inside", {{0, 1000}, {500, 1000}, {500, 1000}}, 1200, 2800, {{1500, 1000}},
         {{0, 1000}, {400, 1000}}},
        {"overlapping both ends", {{0, 1000}, {500, 1000}}, 500, 1800, {{500, 500}, {500, 300}},
         {{0, 500}, {0, 700}}},
        {"a range in a gap", {{0, 1000}, {2000, 1000}}, 1200, 1800, {}, {{0, 1000}, {1400, 1000}}},
        {"one node wider than the range", {{0, 3000}}, 1000, 2000, {{1000, 1000}}, {{0, 2000}}},
        {"to below 0 runs to the end", {{100, 100}, {100, 100}}, 150, -1, {{150, 50}, {100, 100}},
         {{100, 50}}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CKXClosedCaption> copiedOwner = Track(c.nodes);
        CKXClosedCaption& copied = *copiedOwner;
        const std::unique_ptr<CKXClosedCaption> copy = copied.ExtractRange(c.from, c.to, false);
        // A range that touches no node gives null, which is turned into an empty list here so that
        // one comparison covers both outcomes.
        EXPECT_EQ(copy ? Gaps(*copy) : Nodes{}, c.extracted) << c.what;
        EXPECT_EQ(Gaps(copied), c.nodes) << c.what << ": a copy changes nothing";

        // The cut changes its track, so it works on a fresh one built from the same nodes and must
        // return the same part as the copy did.
        const std::unique_ptr<CKXClosedCaption> cutOwner = Track(c.nodes);
        CKXClosedCaption& cut = *cutOwner;
        const std::unique_ptr<CKXClosedCaption> part = cut.ExtractRange(c.from, c.to, true);
        EXPECT_EQ(part ? Gaps(*part) : Nodes{}, c.extracted) << c.what;
        EXPECT_EQ(Gaps(cut), c.keptAfterCut) << c.what;
        // The range that lies in a gap returns null, so there is no first node to look at.
        if (part) {
            EXPECT_EQ(part->GetNodes()[0]->id, 0) << "copies are numbered in the new track";
        }
    }
    const std::unique_ptr<CKXClosedCaption> trackOwner = Track({{0, 1000}});
    CKXClosedCaption& track = *trackOwner;
    // An empty range gives null and removes nothing, even when a cut is asked for.
    EXPECT_EQ(track.ExtractRange(500, 500, true), nullptr);
    EXPECT_EQ(Gaps(track), (Nodes{{0, 1000}}));
}

TEST(ClosedCaption, OptionsReadTheirTwoKeys)
{
    // Declared before the configuration is set up, so it is still there when the instance is
    // destroyed on the last line.
    kxtest::TempHome home;
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    CKXConfigsTableMan* table = KXSingleton<KXConfig>::Get()->GetConfigTable();
    CKXClosedCaptionOptions options;
    options.LoadDefaults();
    EXPECT_EQ(options.GetShowMode(), 3);
    EXPECT_EQ(options.GetStyle(), 21);
    // Only one of the two keys is stored, so the show mode changes and the style must still fall
    // back to 21.
    table->SetLong("core.closedcaption.showmode", 5);
    options.LoadDefaults();
    EXPECT_EQ(options.GetShowMode(), 5);
    EXPECT_EQ(options.GetStyle(), 21);
    options.SetStyle(40);
    options.WriteToConfig(table);
    EXPECT_EQ(table->GetLong("core.closedcaption.style", 0), 40);
    // The configuration is a singleton; destroying it keeps the values stored here from reaching
    // the next test.
    KXSingleton<KXConfig>::DestroyInstance();
}
