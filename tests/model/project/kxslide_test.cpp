// Slide JSON as stored in the contents column, older forms, and the slide defaults.
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/base/kxstoredform.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

// Checks how a slide is written to JSON and read back, how its object list behaves, and where its
// defaults come from. Slides are filled by setters or by ParseContents, written with ToJSONText,
// and compared as text, as parsed values or by the id lists that Ids makes. The fixture gives
// every test a temporary home and an initialised configuration, which the defaults test then
// changes. NewControl returns an object with a single owner, so a test releases the pointer when a
// slide takes the object over and owns it again after a detach.
std::unique_ptr<CKXControl> NewControl(int kind, int id = 0)
{
    std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kind);
    control->SetId(id);
    return control;
}

// Keeps the order of the list, so comparing the result with a vector checks the ids and their
// places at once.
std::vector<int> Ids(const KXControlList& list)
{
    std::vector<int> ids;
    for (const CKXControl* c : list)
        ids.push_back(c->GetId());
    return ids;
}

// The check is non-fatal because gtest's fatal assertions return without a value and so cannot
// stand in a function that returns one. After a parse error the caller goes on with whatever was
// read.
wxJSONValue Parse(const wxString& text)
{
    wxJSONValue value;
    EXPECT_EQ(wxJSONReader().Parse(text, &value), 0) << text;
    return value;
}

// The temporary home is a member, so it exists before SetUp initialises the configuration and is
// removed only after TearDown has destroyed it.
class Slide : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with a half-made
    // configuration.
    void SetUp() override { ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations()); }
    // The configuration is a singleton shared by the whole program; without this the next test
    // would start from the instance this one changed.
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    kxtest::TempHome m_home;
};

} // namespace

TEST_F(Slide, AnEmptySlideWritesItsKeysInOrderAndNoTracks)
{
    CKXSlide slide;
    // Automatic accessibility text is still on, so this name must not show up as an accname key
    // below.
    slide.SetAccName("hidden");
    // Compared as plain text, because the order of the keys and the absence of controls, effect
    // and tracks are part of what is checked.
    EXPECT_EQ(slide.ToJSONText(),
              "{\"description\":\"\",\"html\":\"\",\"grouptitle\":\"\",\"nextcontrolid\":1,"
              "\"bg_color\":-1,\"bg_image\":{\"id\":-1,\"rect\":{\"t\":0,\"l\":0,\"w\":0,\"h\":0}},"
              "\"active_win\":{\"l\":0,\"t\":0,\"w\":0,\"h\":0},\"timestamp\":0,\"duration\":5000,"
              "\"visible\":true,\"locked\":false,\"auto_acctext\":true}");
}

// Sets every kind of content on one slide, writes it, reads it into a second slide and clones that
// one. Comparing the two texts also covers fields that have no check of their own.
TEST_F(Slide, WhatIsWrittenReadsBackTheSame)
{
    CKXSlide slide;
    slide.SetDescription("<p>Click <b>OK</b></p>");
    slide.SetGroupTitle("Group");
    slide.SetHTML("<div/>");
    // The note added below has id 0 and takes this 7, which moves the counter to 8; the image
    // brings its own id 3 and leaves the counter alone.
    slide.SetNextControlId(7);
    slide.SetBgColor(0x00ff8040);
    slide.SetBgImageRect(wxRect(1, 2, 30, 40));
    slide.SetActiveWindowRect(wxRect(5, 6, 70, 80));
    slide.SetStartTime(1234);
    // Shorter than the image's end at 5000, so ComputeDuration has to look at the content and not
    // just at this value.
    slide.SetStoredDuration(3000);
    slide.SetVisible(false);
    slide.SetLocked(true);
    // Must be off for the name and description set next to be written and used.
    slide.SetAutoAccText(false);
    slide.SetAccName("Name");
    slide.SetAccDesc("Desc");
    EXPECT_EQ(slide.SetEffect(std::make_unique<CKXEffect>(2, 700, 4)), nullptr);
    auto image = NewControl(kxCONTROL_IMAGE, 3);
    image->SetStartTime(1000);
    image->SetDuration(4000);
    // The result is the place in the list, 0 for the first object and 1 for the second. After
    // release() the slide owns the object.
    ASSERT_EQ(slide.AddTopLevelControl(image.release()), 0);
    ASSERT_EQ(slide.AddTopLevelControl(NewControl(kxCONTROL_NOTE).release()), 1);
    auto path = std::make_unique<CKXCursorPath>();
    path->InsertNewCursor(wxPoint(1, 2), -1);
    path->InsertNewCursor(wxPoint(301, 2), -1)->SetStartTime(300);
    slide.SetCursorPath(std::move(path));
    slide.AddZoomArea(std::make_unique<CKXZoomArea>());
    slide.GetClosedCaption()->AddNode("Hello", 100, 900, -1);

    const wxString text = slide.ToJSONText();
    const wxJSONValue value = Parse(text);
    EXPECT_EQ(value.ItemAt("accname").AsString(), "Name");
    EXPECT_TRUE(value.ItemAt("ineff") == Parse("{\"type\":2,\"duration\":700,\"dir\":4}"));
    ASSERT_EQ(value.ItemAt("controls").Size(), 2);
    EXPECT_EQ(value.ItemAt("controls")[1].ItemAt("id").AsInt(), 7) << "numbered from nextcontrolid";
    EXPECT_EQ(value.ItemAt("nextcontrolid").AsInt(), 8);

    CKXSlide copy;
    ASSERT_TRUE(copy.ParseContents(text, nullptr, 3, 9, 8));
    // Works only if the objects come back with the ids written for them and the counter still
    // stands at 8.
    EXPECT_EQ(copy.ToJSONText(), text);
    EXPECT_EQ(copy.GetStoredActiveWindowRect(), wxRect(5, 6, 70, 80));
    EXPECT_EQ(copy.GetAccText(), "Name Desc");
    EXPECT_EQ(Ids(copy.GetControls()), (std::vector<int>{3, 7}));
    EXPECT_EQ(copy.GetControls()[0]->GetKind(), kxCONTROL_IMAGE);
    EXPECT_EQ(copy.GetControls()[0]->GetSlide(), &copy);
    EXPECT_EQ(copy.ComputeDuration(), 5000) << "the image ends at 1000 + 4000";
    ASSERT_NE(copy.GetCursorPath(), nullptr);
    EXPECT_EQ(copy.GetCursorPath()->GetSlide(), &copy);
    EXPECT_EQ(copy.GetCursorPath()->GetCount(), 2);
    ASSERT_EQ(copy.GetZoomAreas().size(), 1u);
    EXPECT_EQ(copy.GetZoomAreas()[0]->GetSlide(), &copy);
    // The next steps each push the latest end further, so their order matters: the image gives
    // 5000, the zoom area 5500, the cursor path 6200.
    copy.GetZoomAreas()[0]->SetStartTime(4500);
    EXPECT_EQ(copy.ComputeDuration(), 5500) << "the zoom area ends at 4500 + 1000";
    copy.GetCursorPath()->GetLastCursor()->SetStartTime(5000);
    EXPECT_EQ(copy.ComputeDuration(), 1200 + 5000) << "the cursor path moves 1200 ms, then waits";

    // The copy is hidden and locked at this point, so the two checks below show that a clone does
    // not take over these states.
    std::unique_ptr<CKXSlide> clone(copy.Clone(true));
    EXPECT_TRUE(clone->IsVisible()) << "a clone is visible and unlocked";
    EXPECT_FALSE(clone->IsLocked());
    EXPECT_EQ(clone->GetId(), -1);
    EXPECT_EQ(Ids(clone->GetControls()), (std::vector<int>{3, 7}));
    // Different pointers prove the objects were copied; sharing them would have both slides delete
    // the same ones.
    EXPECT_NE(clone->GetControls()[0], copy.GetControls()[0]);
    ASSERT_NE(clone->GetCursorPath(), nullptr);
    EXPECT_NE(clone->GetCursorPath(), copy.GetCursorPath());
    ASSERT_EQ(clone->GetZoomAreas().size(), 1u);
    EXPECT_EQ(clone->GetZoomAreas()[0]->GetSlide(), clone.get());
    EXPECT_EQ(clone->GetClosedCaption()->GetSlide(), clone.get());
    EXPECT_EQ(clone->GetClosedCaption()->GetNodeText(0), "Hello");
    // Just the controls are compared. The whole texts differ by now, since the clone is visible
    // and unlocked and the zoom area and cursor were moved after the text was written.
    EXPECT_TRUE(Parse(clone->ToJSONText()).ItemAt("controls") == value.ItemAt("controls"));
    // With false the objects, the cursor path and the zoom areas stay behind.
    std::unique_ptr<CKXSlide> shallow(copy.Clone(false));
    EXPECT_TRUE(shallow->GetControls().empty());
    EXPECT_EQ(shallow->GetCursorPath(), nullptr);
    EXPECT_TRUE(shallow->GetZoomAreas().empty());
}

// While the automatic mode is on, the name without its markup wins over the stored one. The
// description is empty here, so the combined text is the name with no trailing space.
TEST_F(Slide, AutomaticAccessibilityTextsComeFromNameAndDescription)
{
    CKXSlide slide;
    slide.SetName("<b>Log</b> in");
    slide.SetAccName("stored");
    EXPECT_EQ(slide.GetAccName(), "Log in");
    EXPECT_EQ(slide.GetAccText(), "Log in");
    EXPECT_EQ(Parse(slide.ToJSONText()).HasMember("accname"), false);
}

// Reads one text under several version numbers, so each difference in the result comes from the
// version alone.
TEST_F(Slide, OlderVersionsConvertWhileReading)
{
    // Holds both the single zoom and the newer list, so the number of areas read tells which key
    // was used. The counter is a string on purpose.
    const wxString text =
        "{\"description\":\"Old <i>text</i>\",\"grouptitle\":\"G\",\"html\":\"<p>h</p>\","
        "\"bg_image\":{\"id\":-1,\"rect\":{\"t\":3,\"l\":4,\"w\":9,\"h\":9}},"
        "\"zoom\":{\"x\":1},\"zoom-n-pans\":[{\"a\":1}],\"nextcontrolid\":\"x\"}";
    // Description and group title are wrapped in this page when the version is 3.8.0; the same
    // text read as 3.8.1 stays bare.
    const wxString page = "<!DOCTYPE html><html><head><title></title></head><body>";

    CKXSlide v380;
    ASSERT_TRUE(v380.ParseContents(text, nullptr, 3, 8, 0));
    EXPECT_EQ(v380.GetDescription(), page + "Old <i>text</i></body></html>");
    EXPECT_EQ(v380.GetGroupTitle(), page + "G</body></html>");
    EXPECT_EQ(v380.GetHTML(), "<p>h</p>") << "html is never wrapped";
    // A counter that is not a number reads as 1.
    EXPECT_EQ(v380.GetNextControlId(), 1);
    // wxRect takes x before y, so top 3 and left 4 become (4, 3).
    EXPECT_EQ(v380.GetStoredBgImageRect(), wxRect(4, 3, 9, 9));
    ASSERT_EQ(v380.GetZoomAreas().size(), 1u) << "3.2 and later read zoom-n-pans, not zoom";
    EXPECT_EQ(v380.GetZoomAreas()[0]->GetScale(), 200);

    CKXSlide v381;
    ASSERT_TRUE(v381.ParseContents(text, nullptr, 3, 8, 1));
    EXPECT_EQ(v381.GetDescription(), "Old <i>text</i>");

    CKXSlide v31;
    ASSERT_TRUE(v31.ParseContents(text, nullptr, 3, 1, 0));
    ASSERT_EQ(v31.GetZoomAreas().size(), 2u) << "3.0 and 3.1 hold the single zoom: in and out";
    // The second area, at 100 percent, is the way back out of the zoom.
    EXPECT_EQ(v31.GetZoomAreas()[1]->GetScale(), 100);
    EXPECT_FALSE(Parse(v31.ToJSONText()).HasMember("zoom")) << "written back in the current form";
    EXPECT_EQ(Parse(v31.ToJSONText()).ItemAt("zoom-n-pans").Size(), 2);

    CKXSlide v2;
    ASSERT_TRUE(v2.ParseContents(text, nullptr, 2, 5, 0));
    // The 9 by 9 in the text is ignored for version 2; just the position is taken from it.
    EXPECT_EQ(v2.GetStoredBgImageRect(), wxRect(4, 3, 800, 600)) << "size from the image, else 800 by 600";
    // Neither zoom key is read for version 2, though the text has both.
    EXPECT_TRUE(v2.GetZoomAreas().empty());

    // Declared before the slide that points to it, so it is destroyed after that slide. Its 1024
    // by 768 takes the place of 800 by 600.
    CKXProject project;
    project.SetSize(1024, 768);
    CKXSlide v2p(&project);
    ASSERT_TRUE(v2p.ParseContents(text, &project, 2, 5, 0));
    EXPECT_EQ(v2p.GetStoredBgImageRect(), wxRect(4, 3, 1024, 768));
}

// The slide actions, the properties page and the background replacer read the picture's place
// from the slide; without a picture there is none, though the stored one is kept and written.
TEST_F(Slide, TheBackgroundRectangleIsEmptyWhileThereIsNoPicture)
{
    // The slide gets just the address of this local object, which is declared first and so
    // outlives it.
    CKXResourceItemInfo picture(kxRESOURCE_IMAGE, 0);
    CKXSlide slide;
    const wxRect stored(-100, 50, 1000, 500);
    slide.SetBgImageRect(stored);
    EXPECT_EQ(slide.GetBgImageRect(), wxRect(0, 0, 0, 0));
    slide.SetBgImage(&picture);
    EXPECT_EQ(slide.GetBgImageRect(), stored);
    slide.SetBgImage(nullptr);
    EXPECT_EQ(slide.GetBgImageRect(), wxRect(0, 0, 0, 0));
    // The stored rectangle survives setting and clearing the picture, and it is the one written,
    // negative left edge included.
    EXPECT_EQ(slide.GetStoredBgImageRect(), stored);
    EXPECT_TRUE(Parse(slide.ToJSONText()).ItemAt("bg_image").ItemAt("rect") ==
                Parse("{\"t\":50,\"l\":-100,\"w\":1000,\"h\":500}"));
}

TEST_F(Slide, EffectsAndBrokenTexts)
{
    CKXSlide slide;
    // Just the direction is given; type and duration come from a new effect's own values.
    ASSERT_TRUE(slide.ParseContents("{\"ineff\":{\"dir\":7}}", nullptr, 3, 9, 8));
    ASSERT_NE(slide.GetEffect(), nullptr);
    EXPECT_EQ(slide.GetEffect()->GetType(), 1) << "a new effect starts as a fade";
    EXPECT_EQ(slide.GetEffect()->GetDuration(), 500);
    EXPECT_EQ(slide.GetEffect()->GetDirection(), 7);
    // The same slide is read into again: a missing key clears what the last text set, so reading
    // replaces and does not merge.
    ASSERT_TRUE(slide.ParseContents("{}", nullptr, 3, 9, 8));
    EXPECT_EQ(slide.GetEffect(), nullptr) << "no ineff, no effect";

    // Three entries, one readable: an unknown kind, an image with id 4, and a number that is no
    // object at all.
    ASSERT_TRUE(slide.ParseContents("{\"controls\":[{\"kind\":13},{\"kind\":2,\"id\":4},5]}", nullptr, 3, 9, 8));
    EXPECT_EQ(Ids(slide.GetControls()), std::vector<int>{4}) << "unknown kinds are not read";
    // ... but kept as they were, and written back in their places.
    const wxJSONValue controls = Parse(slide.ToJSONText()).ItemAt("controls");
    ASSERT_EQ(controls.Size(), 3);
    EXPECT_EQ(controls.ItemAt(0).ItemAt("kind").AsInt(), 13);
    EXPECT_EQ(controls.ItemAt(1).ItemAt("id").AsInt(), 4);
    EXPECT_EQ(controls.ItemAt(2).AsInt(), 5);
    slide.DeleteAllControls();
    // Of the three entries the image is gone; the unknown kind and the bare 5 remain.
    EXPECT_EQ(Parse(slide.ToJSONText()).ItemAt("controls").Size(), 2) << "kept ones follow the objects left";

    // Texts cut short, which the tolerant reader would close and read in part.
    slide.SetDescription("before");
    // The cuts fall inside a string, after a comma, after a complete object and before the last
    // brace. In the last three the description d is already complete, so a partial read would show
    // up as a changed description.
    for (const char* cut : {"{\"description\": \"cut", "{\"description\":\"d\",\"controls\":[{\"kind\":2,\"id\":4},",
                            "{\"description\":\"d\",\"controls\":[{\"kind\":2,\"id\":4}", "{\"description\":\"d\""}) {
        EXPECT_FALSE(slide.ParseContents(cut, nullptr, 3, 9, 8)) << cut;
        EXPECT_EQ(slide.GetDescription(), "before");
    }
    // Other tolerated forms still read.
    EXPECT_TRUE(slide.ParseContents("{\"description\":\"d\" /* note */, \"visible\": FALSE}", nullptr, 3, 9, 8));
    EXPECT_FALSE(slide.IsVisible());
}

// Reading what was written gives what was written: objects keep their ids from one load to
// the next, whatever counter and ids the first text held.
TEST_F(Slide, WrittenIdsAreAFixedPointOfReading)
{
    // The texts cover a counter of 0, one below 0, one lower than an id in use, an object with no
    // id, and a counter or an id at the largest int, where adding one would overflow.
    for (const char* text : {
             R"({"nextcontrolid":0,"controls":[{"kind":2,"id":0}]})",
             R"({"nextcontrolid":-5,"controls":[{"kind":2,"id":0},{"kind":2,"id":-3}]})",
             R"({"nextcontrolid":3,"controls":[{"kind":2,"id":0},{"kind":2,"id":7},{"kind":2}]})",
             R"({"nextcontrolid":2147483647,"controls":[{"kind":2,"id":0}]})",
             R"({"controls":[{"kind":2,"id":2147483647},{"kind":2,"id":0}]})",
         }) {
        CKXSlide first;
        ASSERT_TRUE(first.ParseContents(text, nullptr, 3, 9, 8)) << text;
        // Ids given during the first read are the reference; the second read must not hand out
        // others.
        const std::vector<int> ids = Ids(first.GetControls());
        for (const int id : ids)
            EXPECT_GE(id, 1) << text;
        const wxString written = first.ToJSONText();
        CKXSlide second;
        ASSERT_TRUE(second.ParseContents(written, nullptr, 3, 9, 8));
        EXPECT_EQ(Ids(second.GetControls()), ids) << text;
        EXPECT_EQ(second.ToJSONText(), written) << text;
        // A new object takes an id no object read has.
        const std::unique_ptr<CKXControl> added = NewControl(2);
        // The slide holds the object while the unique_ptr still owns it. The detach two lines down
        // must come before either goes away, or the object would be deleted twice.
        ASSERT_GE(second.AddTopLevelControl(added.get(), -1), 0);
        CKXControl* const fresh = added.get();
        second.DetachTopLevelControl(fresh);
        EXPECT_GE(fresh->GetId(), 1) << text;
        // At the largest int there is no higher id to move on to, so the check for a clash is left
        // out there.
        if (fresh->GetId() != std::numeric_limits<int>::max()) {
            for (const int id : ids)
                EXPECT_NE(fresh->GetId(), id) << text;
        }
    }
}

// A damaged key never makes the read as a whole fail. It either falls back to a default, with the
// object kept, or costs that one object, and both are counted.
TEST_F(Slide, ObjectsWithADamagedKeyAreCounted)
{
    CKXSlide source;
    ASSERT_GE(source.AddTopLevelControl(NewControl(kxCONTROL_NOTE).release(), -1), 0);
    ASSERT_GE(source.AddTopLevelControl(NewControl(kxCONTROL_QUESTION).release(), -1), 0);
    ASSERT_GE(source.AddTopLevelControl(NewControl(kxCONTROL_IMAGE).release(), -1), 0);
    const std::string intact = source.ToJSONText().utf8_string();
    // Replaces the first match of from at or after the first match of after; an empty after
    // searches from the start. If nothing matches, the text comes back unchanged and a non-fatal
    // failure is recorded, so a renamed key cannot turn a case into a silent pass.
    const auto damaged = [&](const std::string& from, const std::string& to, const std::string& after) {
        std::string text = intact;
        const std::size_t at = text.find(from, text.find(after));
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case
    {
        const char* what;
        std::string text;
        int major, minor, build;
        int damaged;
        // Number of objects in the slide after reading, out of the three written. It falls below
        // three only when an object could not be read at all.
        std::size_t read;
    };
    // The same renamed key counts as one damage under 3.9.8 and as none under 3.8.0, where a
    // missing key is normal.
    const Case cases[] = {
        {"intact", intact, 3, 9, 8, 0, 3},
        {"a key read as its default", damaged("\"irole\"", "\"izole\"", "\"kind\":0"), 3, 9, 8, 1, 3},
        {"a key the object cannot be read without", damaged("{\"type\"", "{\"typa\"", ""), 3, 9, 8, 1, 2},
        {"an image without a key every object has", damaged("\"rect\"", "\"recs\"", "\"kind\":2"), 3, 9, 8, 1, 3},
        {"older files may lack keys", damaged("\"irole\"", "\"izole\"", "\"kind\":0"), 3, 8, 0, 0, 3},
    };
    for (const Case& c : cases) {
        CKXSlide slide;
        ASSERT_TRUE(slide.ParseContents(wxString::FromUTF8(c.text), nullptr, c.major, c.minor, c.build)) << c.what;
        EXPECT_EQ(slide.GetDamagedControlCount(), c.damaged) << c.what;
        EXPECT_EQ(slide.GetControls().size(), c.read) << c.what;
    }
}

// What an open compares for every object: members are paired by place first, so the cases
// where the places do not pair are the ones that must still come out right.
TEST_F(Slide, DifferingMembersWhateverTheOrder)
{
    struct Case
    {
        const char* stored;
        const char* written;
        std::vector<std::string> differing;
    };
    // Neither the place of a member nor the spelling of a number, 2.0 against 2, makes a
    // difference. A member that just one side has is named, and a difference inside a nested
    // object is named by its outer key, r.
    const Case cases[] = {
        {R"({"a":1,"b":"x","r":{"t":1,"l":2}})", R"({"a":1,"b":"x","r":{"t":1,"l":2}})", {}},
        {R"({"r":{"l":2,"t":1},"b":"x","a":1})", R"({"a":1,"b":"x","r":{"t":1,"l":2}})", {}},
        {R"({"a":1,"b":2.0,"c":+3})", R"({"a":1.0,"b":2,"c":3})", {}},
        {R"({"a":1,"b":2})", R"({"a":1,"c":2})", {"b", "c"}},
        {R"({"a":1,"x":0,"b":2})", R"({"a":1,"b":2})", {"x"}},
        {R"({"a":1})", R"({"b":2,"a":1})", {"b"}},
        {R"({"r":{"t":1,"l":2},"a":1})", R"({"a":1,"r":{"l":2,"t":3}})", {"r"}},
        {R"({"r":{"t":1,"l":2}})", R"({"r":{"t":1,"w":2}})", {"r"}},
    };
    for (const Case& c : cases) {
        wxJSONValue stored, written;
        ASSERT_EQ(wxJSONReader().Parse(wxString(c.stored), &stored), 0) << c.stored;
        ASSERT_EQ(wxJSONReader().Parse(wxString(c.written), &written), 0) << c.written;
        // The vectors are compared in order: for a, b against a, c the stored side's b has to come
        // before the written side's c.
        EXPECT_EQ(kxDifferingMembers(stored, written), c.differing) << c.stored << " / " << c.written;
    }
}

TEST_F(Slide, DefaultsComeFromTheSettingsTable)
{
    CKXConfigsTableMan* table = KXSingleton<KXConfig>::Get()->GetConfigTable();
    KXSlideDefaults defaults;
    // Nothing has been stored yet, so these are the built-in values.
    kxGetSlideDefaults(defaults);
    EXPECT_EQ(defaults.duration, 5000);
    EXPECT_EQ(defaults.effectDirection, 2);

    wxJSONValue stored;
    // The effect is a string where an object belongs. It is read as type 0 with a duration of 500,
    // and the valid duration beside it still counts.
    ASSERT_EQ(wxJSONReader().Parse(wxString("{\"duration\":8000,\"ineff\":\"fade\"}"), &stored), 0);
    table->SetJSON(CKXConfigsTableMan::Locked, "core.slide.defaults", stored);
    kxGetSlideDefaults(defaults);
    EXPECT_EQ(defaults.duration, 8000);
    EXPECT_EQ(defaults.effectType, 0);
    EXPECT_EQ(defaults.effectDuration, 500);

    defaults.effectType = 3;
    kxSaveSlideDefaults(defaults, table);
    // A fresh struct, so the values checked can only have come through the table and not from the
    // one just saved.
    KXSlideDefaults read;
    kxLoadSlideDefaults(read, table);
    EXPECT_EQ(read.effectType, 3);
    EXPECT_EQ(read.duration, 8000);

    CKXSlide slide;
    slide.ApplyDefaults(read);
    EXPECT_EQ(slide.GetStoredDuration(), 8000);
    ASSERT_NE(slide.GetEffect(), nullptr);
    EXPECT_EQ(slide.GetEffect()->GetType(), 3);
    EXPECT_EQ(slide.ComputeDuration(), 8000);

    // A stored duration of -1 hands the choice to the setting below, which is in seconds: 7 gives
    // 7000 ms.
    slide.SetStoredDuration(-1);
    slide.SetEffect(nullptr);
    table->SetLong("slide.defaultduration", 7);
    EXPECT_EQ(slide.ComputeDuration(), 7000);
}

TEST_F(Slide, TheObjectTreeKeepsOwnersIdsAndOrder)
{
    CKXSlide slide;
    slide.SetNextControlId(7);
    auto owned = NewControl(kxCONTROL_NOTE, 0);
    // Kept because release() empties the owning pointer; the refusals and the detach below need
    // the same object.
    CKXControl* a = owned.get();
    ASSERT_EQ(slide.AddTopLevelControl(owned.release(), -1), 0);
    EXPECT_EQ(a->GetId(), 7);
    EXPECT_EQ(slide.GetNextControlId(), 8);
    // A place past the end, 5 in a list of one, appends, as -1 did before.
    ASSERT_EQ(slide.AddTopLevelControl(NewControl(kxCONTROL_IMAGE, 3).release(), 5), 1);
    EXPECT_EQ(slide.GetNextControlId(), 8) << "an object with an id keeps it";
    EXPECT_EQ(slide.AddTopLevelControl(NewControl(kxCONTROL_AUDIO, 0).release(), 99), 2);
    // Place 0 puts the object in front of the others, giving 20, 7, 3, 8.
    EXPECT_EQ(slide.AddTopLevelControl(NewControl(kxCONTROL_VIDEO, 20).release(), 0), 0);
    EXPECT_EQ(Ids(slide.GetControls()), (std::vector<int>{20, 7, 3, 8}));

    {
        // Every refusal says why, at message level, and changes nothing.
        kxtest::ScopedCapture capture;
        CKXSlide other;
        const auto free = NewControl(kxCONTROL_NOTE, 4);
        struct Refusal
        {
            int result;
            const char* message;
        };
        // Elements of a braced list are evaluated from first to last, so the five calls run in
        // this order and log record i belongs to refusal i.
        const Refusal refusals[] = {
            {slide.AddTopLevelControl(a, -1), "CKXSlide::AddTopLevelControl: Control already belongs to a certain slide!"},
            {slide.AddTopLevelControl(nullptr, -1), "CKXSlide::AddTopLevelControl: Add Null Control!"},
            {other.DetachTopLevelControl(a), "CKXSlide::DetachTopLevelControl: Detach control from other slide!"},
            {slide.DetachTopLevelControl(nullptr), "CKXSlide::DetachTopLevelControl: Detach Null Control!"},
            {slide.DetachTopLevelControl(free.get()), "CKXSlide::DetachControl: Detach control from other slide!"},
        };
        // Fatal, because the loop indexes the records and would run past their end if one were
        // missing.
        ASSERT_EQ(capture.log.records.size(), std::size(refusals));
        for (size_t i = 0; i < std::size(refusals); ++i) {
            EXPECT_EQ(refusals[i].result, -1) << refusals[i].message;
            EXPECT_EQ(capture.log.records[i].msg, refusals[i].message);
            EXPECT_EQ(capture.log.records[i].level, wxLOG_Message) << refusals[i].message;
        }
        EXPECT_EQ(a->GetSlide(), &slide);
        EXPECT_EQ(free->GetSlide(), nullptr);
        EXPECT_EQ(Ids(slide.GetControls()), (std::vector<int>{20, 7, 3, 8}));
    }

    EXPECT_EQ(slide.FindControl(3)->GetKind(), kxCONTROL_IMAGE);
    EXPECT_EQ(slide.FindControlByKind(kxCONTROL_AUDIO)->GetId(), 8);
    EXPECT_EQ(slide.GetControlsByKind(kxCONTROL_NOTE).size(), 1u);

    // The target is a gap counted before the object is taken out. Moving 0 to 3 in 20, 7, 3, 8
    // puts 20 in front of the 8 and gives 7, 3, 20, 8.
    struct Move
    {
        int from, to;
        bool ok;
        std::vector<int> order;
    };
    // Each move starts from the order the last one left. A target equal to the size, 4, means the
    // end; 5 is refused, and so is a source of 4.
    const Move moves[] = {{0, 3, true, {7, 3, 20, 8}}, {0, 4, true, {3, 20, 8, 7}},
                          {3, 0, true, {7, 3, 20, 8}}, {1, 1, true, {7, 3, 20, 8}},
                          {0, 5, false, {7, 3, 20, 8}}, {4, 0, false, {7, 3, 20, 8}}};
    for (const Move& m : moves) {
        EXPECT_EQ(slide.MoveTopLevelControl(m.from, m.to), m.ok) << m.from << "->" << m.to;
        EXPECT_EQ(Ids(slide.GetControls()), m.order) << m.from << "->" << m.to;
    }

    EXPECT_EQ(slide.DetachTopLevelControl(a), 0);
    // A detached object belongs to the caller again, so it gets an owner at once.
    std::unique_ptr<CKXControl> detached(a);
    EXPECT_EQ(a->GetSlide(), nullptr);
    EXPECT_EQ(slide.FindControl(7), nullptr);
    EXPECT_EQ(slide.AddTopLevelControl(detached.release(), 1), 1) << "a detached object can join again";

    slide.FindControl(3)->SetSelected(true);
    KXControlList selected;
    EXPECT_EQ(slide.CollectSelectedControls(selected, 0), 1);
    EXPECT_EQ(Ids(slide.GetSelectedTopLevelControls()), std::vector<int>{3});
    slide.DeselectAllControls();
    EXPECT_TRUE(slide.GetSelectedTopLevelControls().empty());
}

// The objects whose media play by themselves, in the slide's order: buttons and click areas
// sound only when the learner clicks them.
TEST_F(Slide, ResourceObjectsLeaveOutButtonsAndClickAreas)
{
    // Declared before the slide, because the slide's objects point to it until they are destroyed.
    CKXResourceItemInfo sound(kxRESOURCE_AUDIO, 0);
    CKXSlide slide;
    struct Case
    {
        std::unique_ptr<CKXControl> object;
        bool listed;
    };
    // Three entries share one class and differ only in their input type, so the class alone cannot
    // decide the result.
    Case cases[] = {
        {NewControl(kxCONTROL_AUDIO, 1), true},
        {NewControl(kxCONTROL_BUTTON, 2), false},
        {std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK), false},
        {std::make_unique<CKXInputCtrl>(kxINPUT_KEY_STROKE), true},
        {std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_HOVER), true},
        {NewControl(kxCONTROL_VIDEO, 6), true},
        {NewControl(kxCONTROL_IMAGE, 7), false}, // no resource
    };
    std::vector<int> expected;
    int id = 0;
    for (Case& c : cases) {
        // Ids follow the order of the table, 1 to 7, which makes the expected list 1, 4, 5, 6.
        c.object->SetId(++id);
        // The image gets none and is left out for that reason, not for its kind: the next test
        // finds an image with a resource in the list.
        if (c.object->GetKind() != kxCONTROL_IMAGE)
            c.object->SetResource(&sound);
        if (c.listed)
            expected.push_back(id);
        ASSERT_GE(slide.AddTopLevelControl(c.object.release()), 0);
    }
    EXPECT_EQ(Ids(slide.GetResourceControls()), expected);
}

TEST_F(Slide, AttachedSlidesHoldReferencesOnTheirResources)
{
    kxtest::TempDir dir;
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8((dir / "refs.lwproj").string()), false, "R", wxString()), 0);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    item->SetName("bg");
    ASSERT_TRUE(project.GetResourcesTable()->AddItem(item));

    auto* slide = new CKXSlide();
    slide->SetBgImage(item);
    auto image = NewControl(kxCONTROL_IMAGE, 0);
    image->SetResource(item);
    CKXControl* object = image.get();
    slide->AddTopLevelControl(image.release());
    EXPECT_EQ(item->GetRefCount(), 0) << "no references while detached";

    ASSERT_EQ(project.AddSlide(slide), 0);
    // One reference for the background and one for the image object.
    EXPECT_EQ(item->GetRefCount(), 2);
    EXPECT_TRUE(slide->UsesResource(item));
    EXPECT_EQ(slide->GetResourceControls().size(), 1u);

    // Taking the object out of an attached slide gives up its reference at once; the background's
    // remains.
    EXPECT_EQ(slide->DetachTopLevelControl(object), 0);
    EXPECT_EQ(item->GetRefCount(), 1);
    // After the detach neither slide nor project will delete it. The same holds for the slide at
    // the end.
    delete object;
    ASSERT_EQ(project.DetachSlide(slide), 0);
    EXPECT_EQ(item->GetRefCount(), 0);
    delete slide;
}
