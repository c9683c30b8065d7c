// Tagged parameters: defaults on a wrong tag, JSON and uuid texts, and what Clear frees.
#include <gtest/gtest.h>

#include "commands/kxcommand.h"
#include "commands/kxcommandparam.h"
#include "core/kxuuid.h"
#include "model/objects/kxnote.h"

namespace {

// A note that reports its own deletion.
class ProbeNote : public CKXNote
{
public:
    // The flag is held by reference, so it has to outlive the note. The destructor sets it, which
    // lets a test see a deletion without touching the freed note.
    explicit ProbeNote(bool& deleted) : m_deleted(deleted) {}
    ~ProbeNote() override { m_deleted = true; }

private:
    bool& m_deleted;
};

} // namespace

TEST(CommandParam, GettersOnAnotherTagGiveTheirDefaults)
{
    CKXNote note;
    KXCommandParam text, number, control;
    text.InitString("hello");
    number.InitLong(42);
    control.InitControl(&note, false);

    // The number parameter stays out of this loop because its long is really there; its foreign
    // getters are checked below.
    for (const KXCommandParam* p : {&text, &control}) {
        EXPECT_EQ(p->GetLong(), 0);
        EXPECT_EQ(p->GetDouble(), 0.0);
        EXPECT_FALSE(p->GetBool());
        EXPECT_EQ(p->GetColour(), wxColour(0, 0, 0, 255)) << "opaque black, not transparent";
        EXPECT_TRUE(p->GetJSON().IsNull());
        EXPECT_EQ(p->GetUuid(), kxNilUuid());
        EXPECT_EQ(p->GetSlide(), nullptr);
        EXPECT_EQ(p->GetCursor(), nullptr);
    }
    EXPECT_EQ(number.GetString(), "");
    EXPECT_EQ(number.GetControl(), nullptr);
    EXPECT_EQ(text.GetString(), "hello");
    EXPECT_EQ(number.GetLong(), 42);
    EXPECT_EQ(control.GetControl(), &note);
}

TEST(CommandParam, JSONAndUuidTravelAsText)
{
    wxJSONValue value;
    value["a"] = 1;
    value["b"] = "x";
    KXCommandParam json;
    json.InitJSON(value);
    EXPECT_EQ(json.GetTag(), kxPARAM_JSON);
    EXPECT_EQ(json.GetJSON()["b"].AsString(), "x");

    // A default-constructed value still sets the JSON tag and reads back as null. GetJSON also
    // gives null on other tags, so only the tag tells the two cases apart.
    KXCommandParam invalid;
    invalid.InitJSON(wxJSONValue());
    EXPECT_EQ(invalid.GetTag(), kxPARAM_JSON);
    EXPECT_TRUE(invalid.GetJSON().IsNull());

    boost::uuids::uuid id{};
    ASSERT_TRUE(kxStringToUuid("0f8fad5b-d9cb-469f-a165-70867728950e", id));
    KXCommandParam uuid;
    uuid.InitUuid(id);
    EXPECT_EQ(uuid.GetUuid(), id);
}

TEST(CommandParam, ClearFreesOnlyWhatItOwnsAndResetsTheTag)
{
    bool deleted = false;
    // The same note passes through all the blocks below, so their order matters: the block that
    // owns it comes last, because it frees it.
    auto* note = new ProbeNote(deleted);
    {
        KXCommandParam borrowed;
        borrowed.InitControl(note, false);
        borrowed.Clear();
        EXPECT_FALSE(deleted);
        EXPECT_EQ(borrowed.GetTag(), kxPARAM_NONE);
        EXPECT_EQ(borrowed.GetControl(), nullptr);
    }
    EXPECT_FALSE(deleted);

    // An owned list goes without its elements.
    {
        KXCommandParam list;
        // Ownership covers the KXObjectList itself. If the elements went with it, the next block
        // would be handed a dangling pointer.
        list.InitObjectList(new KXObjectList{note}, true);
    }
    EXPECT_FALSE(deleted);

    {
        // There is no Clear call here: the parameter's destructor alone must delete the note.
        KXCommandParam owner;
        owner.InitControl(note, true);
    }
    EXPECT_TRUE(deleted);
}

TEST(CommandParam, AColourParameterIsACopyWithItsAlphaAfterTheStop)
{
    KXCommandAction action(7010, false);
    // The null cursor takes index 0, so the colour added next is parameter 1.
    action.AddCursorParam(nullptr, false);
    wxColour colour(10, 20, 30, 40);
    KXCommandAction& chained = action.AddColourParam(colour);
    // Changing the local colour after it was added shows that the parameter does not refer to it.
    colour.Set(1, 2, 3, 4);
    EXPECT_EQ(&chained, &action);
    ASSERT_EQ(action.GetParamCount(), 2u);
    EXPECT_EQ(action.GetParam(1)->GetTag(), 7);
    EXPECT_EQ(action.GetParam(1)->GetColour(), wxColour(10, 20, 30, 40));
}
