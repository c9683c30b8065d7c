/*
 * Exercises resource items in memory, without a database: reference counting, the deleted and
 * modified flags, default names and the JSON hint behind size, duration and format. A composed
 * item passes its own use on to its sources: AddRef on it references the item behind its segment,
 * and the last Release of a project item gives that reference back. Sources are declared before
 * the composed items that point at them, so they are destroyed after them.
 */
#include <gtest/gtest.h>

#include <wx/image.h>

#include "core/kxuuid.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonreader.h"

namespace {

// A project item composed of one segment of src.
CKXResourceItemInfo* MakeComposed(int id, int kind, CKXResourceItemInfo* src)
{
    auto* item = new CKXResourceItemInfo(kind, 0);
    item->SetId(id);
    auto* logic = new CKXLogicalMediaData(kind == kxRESOURCE_AUDIO ? kxLOGICAL_AUDIO : kxLOGICAL_VIDEO);
    logic->GetSegments().push_back({src, 0, 4000, false, 256});
    // SetLogicalMediaData hands the previous media back to the caller, who must delete it; delete
    // accepts the null of an item that had none.
    delete item->SetLogicalMediaData(logic);
    return item;
}

} // namespace

TEST(ResourceItem, ReferencesUndeleteAndPlainItemsStayAtZero)
{
    CKXResourceItemInfo item(kxRESOURCE_IMAGE, 0);
    item.SetId(10001);
    // A new item starts out marked deleted. The first AddRef clears that mark and sets the
    // modified flag.
    EXPECT_TRUE(item.IsDeleted());
    EXPECT_FALSE(item.IsModified());

    item.AddRef();
    EXPECT_FALSE(item.IsDeleted());
    EXPECT_TRUE(item.IsModified());
    EXPECT_TRUE(item.NeedsBackup());
    EXPECT_FALSE(item.SetDeleted(true)) << "a referenced item refuses deletion";
    EXPECT_FALSE(item.IsDeleted());

    item.Release();
    EXPECT_EQ(item.GetRefCount(), 0);
    EXPECT_FALSE(item.IsDeleted()) << "plain items wait for the table's removal of unused items";
    EXPECT_TRUE(item.SetDeleted(true));
    EXPECT_TRUE(item.IsDeleted());
}

TEST(ResourceItem, LastReleaseDeletesOnlyProjectComposedMedia)
{
    // Ids from 10000 up count as project items. The run with 5000 shows the other side: the last
    // Release leaves that item undeleted and its source still referenced.
    for (int id : {10050, 5000}) {
        SCOPED_TRACE(id);
        CKXResourceItemInfo source(kxRESOURCE_AUDIO, 0);
        source.SetId(10002);
        std::unique_ptr<CKXResourceItemInfo> composed(MakeComposed(id, kxRESOURCE_AUDIO, &source));
        EXPECT_TRUE(composed->GetLogicalMediaData()->IsDetached());
        EXPECT_EQ(source.GetRefCount(), 0);

        composed->AddRef();
        EXPECT_FALSE(composed->GetLogicalMediaData()->IsDetached());
        EXPECT_EQ(source.GetRefCount(), 1) << "attaching the track references its segments";
        EXPECT_FALSE(source.IsDeleted());

        // Cleared so that the modified flag checked below can come from Release alone and not from
        // the earlier AddRef.
        composed->SetModified(false);
        composed->Release();
        if (id >= 10000) {
            EXPECT_TRUE(composed->IsDeleted());
            EXPECT_TRUE(composed->IsModified());
            EXPECT_TRUE(composed->GetLogicalMediaData()->IsDetached());
            EXPECT_EQ(source.GetRefCount(), 0);
        } else {
            EXPECT_FALSE(composed->IsDeleted());
            EXPECT_EQ(source.GetRefCount(), 1);
            composed->SetDeleted(true);
        }
    }
}

TEST(ResourceItem, SetLogicalMediaDataMovesReferencesOfAnItemInUse)
{
    CKXResourceItemInfo a(kxRESOURCE_AUDIO, 0), b(kxRESOURCE_AUDIO, 0);
    std::unique_ptr<CKXResourceItemInfo> composed(MakeComposed(10010, kxRESOURCE_AUDIO, &a));
    composed->AddRef();
    ASSERT_EQ(a.GetRefCount(), 1);

    auto* next = new CKXLogicalMediaData(kxLOGICAL_AUDIO);
    next->GetSegments().push_back({&b, 0, 100, false, 256});
    // The item is in use, so the swap must also move the reference: a goes from 1 to 0 and b from
    // 0 to 1. The old media comes back detached and belongs to the caller.
    CKXLogicalMediaData* old = composed->SetLogicalMediaData(next);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsDetached());
    EXPECT_FALSE(next->IsDetached());
    EXPECT_EQ(a.GetRefCount(), 0);
    EXPECT_EQ(b.GetRefCount(), 1);
    delete old;
    // Setting the media the item already has returns null, so a caller that deletes the result
    // does not destroy media still in use.
    EXPECT_EQ(composed->SetLogicalMediaData(next), nullptr);

    composed->Release();
    EXPECT_EQ(b.GetRefCount(), 0);
}

TEST(ResourceItem, DefaultNamesNumberWithinEachIdRange)
{
    // The number is the id minus the start of its range, plus one: 10041 - 10000 + 1 = 42, 2000 -
    // 2000 + 1 = 1, and 1999 in the lowest range gives 2000. Audio and video numbers are padded to
    // three digits, image numbers are not, and the unknown kind 99 falls back to Resource.
    struct Case {
        int id, kind;
        const char* expected;
    } cases[] = {
        {10000, kxRESOURCE_AUDIO, "Audio_001"}, {2000, kxRESOURCE_VIDEO, "Video_001"},
        {5, kxRESOURCE_IMAGE, "Image_6"},       {10041, kxRESOURCE_IMAGE, "Image_42"},
        {1999, kxRESOURCE_AUDIO, "Audio_2000"}, {3, 99, "Resource_4"},
    };
    for (const Case& c : cases) {
        CKXResourceItemInfo item(c.kind, 0);
        item.SetId(c.id);
        EXPECT_EQ(item.MakeDefaultName(), c.expected) << c.id;
    }
    CKXResourceItemInfo named(kxRESOURCE_AUDIO, 0);
    named.SetName("Intro");
    EXPECT_EQ(named.MakeDefaultName(), "Intro");
}

TEST(ResourceItem, HintGettersAnswerDefaultsForWrongTypes)
{
    CKXResourceItemInfo item(kxRESOURCE_IMAGE, 0);
    // Width and tts_link are numbers written as text, which the getters do not convert: the width
    // reads as 0 while the height of 480 still counts.
    item.SetHintText(R"({"width": "640", "height": 480, "duration": 1500, "tts_link": "7",
                         "margin": {"top": 1, "left": 2, "right": 3, "bottom": 4},
                         "hotspot": 9, "hotspot_x": 3, "cbamtop": 5})");
    EXPECT_EQ(item.GetSize(), wxSize(0, 480));
    EXPECT_EQ(item.GetDuration(), 1500);
    EXPECT_FALSE(item.IsTTSLinkedTo(7)) << "a text is not an integer";
    int t, l, r, b;
    item.GetMargin(t, l, r, b);
    EXPECT_EQ((std::vector<int>{t, l, r, b}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(item.HasHotspot(), 9);
    int x = -1, y = -1;
    item.GetHotspot(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -1) << "a missing value leaves the output alone";
    int top, bottom;
    // GetCbamMargins differs from GetHotspot: it writes 0 for a missing value, so uninitialised
    // outputs are fine here.
    item.GetCbamMargins(top, bottom);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 0);

    item.SetTTSLink(7);
    EXPECT_TRUE(item.IsTTSLinkedTo(7));
    item.SetDuration(2500);
    EXPECT_EQ(item.GetDuration(), 2500);
    item.SetSizeFromImage(wxImage());
    EXPECT_EQ(item.GetSize(), wxSize(0, 0));
    item.SetSizeFromImage(wxImage(12, 7));
    EXPECT_EQ(item.GetSize(), wxSize(12, 7));

    // A hint that does not parse must not break the getters; they answer the same defaults as for
    // missing values.
    item.SetHintText("{{{ not json");
    EXPECT_EQ(item.GetSize(), wxSize(0, 0));
    EXPECT_EQ(item.GetFormat(), "");
    EXPECT_EQ(item.GetFile(), "");
    item.SetHintText("");
    EXPECT_FALSE(item.GetHint().IsValid());
}

TEST(ResourceItem, HintTextCarriesLogicOnlyWhileWriting)
{
    CKXResourceItemInfo source(kxRESOURCE_VIDEO, 0);
    source.SetId(10003);
    source.SetSize(320, 200);
    std::unique_ptr<CKXResourceItemInfo> composed(MakeComposed(10004, kxRESOURCE_AUDIO, &source));
    composed->SetFormat("mp3");
    // The getter answers QBMA for an item with logical media, while the mp3 set above stays in the
    // hint and is what gets written.
    EXPECT_EQ(composed->GetFormat(), "QBMA");
    EXPECT_EQ(composed->GetSize(), wxSize(320, 200)) << "the size of the first segment that has one";

    // The segments are put under the logic member for the returned text and are gone from the hint
    // afterwards, so the media object remains their one source in memory.
    wxString text = composed->GetHintText();
    EXPECT_FALSE(composed->GetHint().HasMember("logic"));
    wxJSONValue parsed;
    ASSERT_EQ(wxJSONReader().Parse(text, &parsed), 0) << text;
    EXPECT_EQ(parsed["format"].AsString(), "mp3");
    EXPECT_EQ(parsed["logic"]["format"].AsInt(), 2);
    EXPECT_EQ(parsed["logic"]["data"][0]["resId"].AsInt(), 10003);
    EXPECT_TRUE(text.Contains("\n   \"logic\"")) << "styled, step 3:\n" << text;
}

TEST(ResourceItem, CloneIsAFreshUnreferencedCopy)
{
    CKXResourceItemInfo source(kxRESOURCE_AUDIO, 0);
    std::unique_ptr<CKXResourceItemInfo> item(MakeComposed(10020, kxRESOURCE_AUDIO, &source));
    item->SetName("Voice");
    item->SetUuid(kxNewUuid());
    item->SetWantsNewId(false);
    item->AddRef();

    // The copy keeps id, name and uuid, but its count, flags and wish for a new id are those of a
    // fresh item, even though the original is in use and has that wish turned off.
    std::unique_ptr<CKXResourceItemInfo> copy(item->Clone());
    EXPECT_EQ(copy->GetId(), 10020);
    EXPECT_EQ(copy->GetName(), "Voice");
    EXPECT_EQ(copy->GetUuid(), item->GetUuid());
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_TRUE(copy->IsDeleted());
    EXPECT_FALSE(copy->IsModified());
    EXPECT_TRUE(copy->WantsNewId());
    ASSERT_NE(copy->GetLogicalMediaData(), nullptr);
    EXPECT_NE(copy->GetLogicalMediaData(), item->GetLogicalMediaData());
    EXPECT_TRUE(copy->GetLogicalMediaData()->IsDetached());
    EXPECT_EQ(source.GetRefCount(), 1) << "the copy takes no references";
    item->Release();
}
