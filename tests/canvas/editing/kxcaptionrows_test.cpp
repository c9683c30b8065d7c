// The caption editor's rows without windows: validation messages, the node array both ways,
// and adding, removing and moving captions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/editing/kxcaptionrows.h"

namespace {

// Rows from (start, end) texts, each with its own text "T<row>".
KXCaptionRows Rows(const std::vector<std::pair<wxString, wxString>>& times)
{
    wxJSONValue none(wxJSONTYPE_ARRAY);
    // Add with -1 puts the new row at the end and returns its index, so the rows stand in the
    // order of the given pairs and the texts count up from "T1".
    KXCaptionRows rows;
    for (const auto& [start, end] : times) {
        const size_t i = rows.Add(-1, wxString(), 45, 90);
        // The texts replace whatever times Add chose and nothing checks them here, so a test can
        // build overlapping, negative or non-numeric rows.
        rows[i].start = start;
        rows[i].end = end;
        rows[i].text = wxString::Format("T%d", int(i + 1));
    }
    return rows;
}

// One string per row as "start-end:text", for example "0-500:T1", so a single comparison covers
// order, times and texts.
std::vector<std::string> Times(const KXCaptionRows& rows)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < rows.size(); ++i)
        out.push_back((rows[i].start + "-" + rows[i].end + ":" + rows[i].text).utf8_string());
    return out;
}

TEST(CaptionRows, ValidationNamesTheFirstFailingRow)
{
    struct Case
    {
        std::vector<std::pair<wxString, wxString>> times;
        const char* message; // empty: valid
    };
    // Touching times pass: a start of 1000 after an end of 1000 is valid, 999 is not, and a
    // caption may have zero length. The first row is measured against 0, which is why "-5" gets
    // the message about the previous caption. "1e3" is refused although it reads as a number.
    const Case cases[] = {
        {{}, "You must have at least one caption."},
        {{{"0", "0"}}, ""},
        {{{"0", "1000"}, {"1000", "1000"}}, ""},
        {{{"0", "1000"}, {"999", "2000"}},
         "Invalid data at row 2. \"Start time\" should be greater than \"End time\" of previous caption."},
        {{{"-5", "100"}}, "Invalid data at row 1. \"Start time\" should be greater than \"End time\" of previous caption."},
        {{{"0", "100"}, {"x", "200"}}, "Invalid data at row 2. \"Start time\" should be a time stamp in millisecond."},
        {{{"0", "1e3"}}, "Invalid data at row 1. \"End time\" should be a time stamp in millisecond."},
        {{{"500", "400"}}, "Invalid data at row 1. \"End time\" should be greater than \"Start time\"."},
        // Beyond 32 bits the sums still hold.
        {{{"0", "5000000000"}, {"4999999999", "6000000000"}},
         "Invalid data at row 2. \"Start time\" should be greater than \"End time\" of previous caption."},
    };
    for (const Case& c : cases) {
        const KXCaptionRows rows = Rows(c.times);
        // A marker text, to show that Validate leaves the message alone when the rows are valid.
        wxString message = "unchanged";
        const bool valid = rows.Validate(message);
        EXPECT_EQ(valid, *c.message == '\0') << c.message;
        EXPECT_EQ(message, valid ? wxString("unchanged") : wxString::FromUTF8(c.message));
    }
}

TEST(CaptionRows, NodeArraysHoldGapsAndLengthsAndLoadWithDefaults)
{
    // A node stores the gap since the previous caption's end, not the absolute start. These rows
    // give gaps of 2000, 0 and 4999996000 with lengths of 500, 1500 and 100.
    KXCaptionRows rows = Rows({{"2000", "2500"}, {"2500", "4000"}, {"5000000000", "5000000100"}});
    // A speed that is no number does not make ToJSON fail; the member is left out of that node and
    // the volume beside it is still written.
    rows[1].speed = "not a number";
    wxJSONValue nodes;
    ASSERT_TRUE(rows.ToJSON(nodes));
    ASSERT_EQ(nodes.Size(), 3);
    EXPECT_EQ(nodes[0]["starttime"].AsInt64(), 2000);
    EXPECT_EQ(nodes[0]["duration"].AsInt64(), 500);
    EXPECT_EQ(nodes[1]["starttime"].AsInt64(), 0);
    EXPECT_FALSE(nodes[1].HasMember("speed"));
    EXPECT_EQ(nodes[1]["volume"].AsInt(), 90);
    EXPECT_EQ(nodes[2]["starttime"].AsInt64(), 5000000000LL - 4000);
    EXPECT_TRUE(nodes[0]["voice"].IsString());

    KXCaptionRows loaded;
    // Loading adds gaps and lengths up again: 2000 + 500 + 0 + 1500 + 4999996000 gives the third
    // start, 5000000000.
    loaded.FromJSON(nodes);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[2].start, "5000000000");
    EXPECT_EQ(loaded[1].speed, "45"); // absent: the default
    EXPECT_EQ(loaded[0].volume, "90");

    wxJSONValue bare(wxJSONTYPE_ARRAY);
    wxJSONValue node(wxJSONTYPE_OBJECT);
    node["starttime"] = 100;
    node["duration"] = 200;
    node["text"] = "x";
    bare.Append(node);
    // Loading replaces the three rows already held. The node lacks voice, speed and volume, and
    // its end is 100 + 200 = 300.
    loaded.FromJSON(bare);
    EXPECT_EQ(Times(loaded), (std::vector<std::string>{"100-300:x"}));
    EXPECT_EQ(loaded[0].speed, "45");
    EXPECT_EQ(loaded[0].volume, "90");
    EXPECT_EQ(loaded[0].voice, "");

    // A value that is not an array empties the rows instead of leaving the former ones in place.
    loaded.FromJSON(wxJSONValue("not an array"));
    EXPECT_TRUE(loaded.empty());
    // ToJSON refuses what Validate refuses: no captions at all, and below a start of 50 before the
    // previous end of 100.
    EXPECT_FALSE(loaded.ToJSON(nodes));
    EXPECT_FALSE(Rows({{"0", "100"}, {"50", "200"}}).ToJSON(nodes));
}

TEST(CaptionRows, AddingRemovingAndMovingKeepTheTimesInOrder)
{
    // Adding with row 2 of 4 selected: the new caption follows row 2 for 1000 ms and rows
    // after it move back by as much.
    KXCaptionRows rows = Rows({{"0", "500"}, {"600", "900"}, {"1000", "1500"}, {"2000", "2100"}});
    EXPECT_EQ(rows.Add(1, "en", 30, 70), 2u);
    EXPECT_EQ(Times(rows), (std::vector<std::string>{"0-500:T1", "600-900:T2", "900-1900:", "2000-2500:T3",
                                                      "3000-3100:T4"}));
    EXPECT_EQ(rows[2].voice, "en");
    EXPECT_EQ(rows[2].speed, "30");
    wxString message;
    EXPECT_TRUE(rows.Validate(message)) << message;

    KXCaptionRows empty;
    // Without a row to follow, the new caption starts at 0.
    EXPECT_EQ(empty.Add(-1, wxString(), 45, 90), 0u);
    EXPECT_EQ(Times(empty), (std::vector<std::string>{"0-1000:"}));

    // Moving down keeps each caption's length and the pair's bounds.
    KXCaptionRows pair = Rows({{"0", "2000"}, {"3000", "4000"}});
    // The pair spans 0 to 4000. T2 takes its 1000 ms to the front and T1 its 2000 ms to the back,
    // so the gap of 1000 ms between them survives and moving back restores the first state.
    EXPECT_EQ(pair.Move(0, true), 1);
    EXPECT_EQ(Times(pair), (std::vector<std::string>{"0-1000:T2", "2000-4000:T1"}));
    EXPECT_EQ(pair.Move(1, false), 0);
    EXPECT_EQ(Times(pair), (std::vector<std::string>{"0-2000:T1", "3000-4000:T2"}));
    EXPECT_EQ(pair.Move(1, true), 1); // the last row stays
    // Times out of order are left alone, the captions still change places.
    KXCaptionRows broken = Rows({{"0", "2000"}, {"1000", "4000"}});
    // The second start, 1000, lies before the first end, 2000, so the times stay with their places
    // and just the texts swap.
    broken.Move(0, true);
    EXPECT_EQ(Times(broken), (std::vector<std::string>{"0-2000:T2", "1000-4000:T1"}));

    // Removing selects the first removed row's place, or the last row past the end.
    KXCaptionRows five = Rows({{"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}});
    // Indexes may come unsorted and repeated: rows 1 and 3 go once, and the result 1 is where T3
    // now stands.
    EXPECT_EQ(five.Remove({3, 1, 3}), 1);
    EXPECT_EQ(Times(five), (std::vector<std::string>{"0-1:T1", "2-3:T3", "4-5:T5"}));
    // Index 2 was the last of three rows, so the selection falls back to 1; with no row left the
    // result is -1.
    EXPECT_EQ(five.Remove({2}), 1);
    EXPECT_EQ(five.Remove({0, 1}), -1);
    EXPECT_TRUE(five.empty());
}

TEST(CaptionRows, NodeArraysCompareWithoutTheirIds)
{
    KXCaptionRows rows = Rows({{"0", "100"}});
    wxJSONValue table;
    ASSERT_TRUE(rows.ToJSON(table));
    wxJSONValue stored = table;
    // The id exists on one side only and still makes no difference, while a length of 101 against
    // 100 does.
    stored[0]["id"] = 7;
    EXPECT_TRUE(kxSameCaptionNodes(stored, table));
    stored[0]["duration"] = 101;
    EXPECT_FALSE(kxSameCaptionNodes(stored, table));
}

} // namespace
