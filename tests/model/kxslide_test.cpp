// Slide JSON as stored in the contents column, older forms, and the slide defaults.
#include <memory>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/kxproject.h"
#include "model/kxslide.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"

namespace {

// The check is non-fatal because gtest's fatal assertions need a function that returns void. A
// text that does not parse is reported with its content, and the caller goes on with whatever the
// reader left in value.
wxJSONValue Parse(const wxString& text)
{
    wxJSONValue value;
    EXPECT_EQ(wxJSONReader().Parse(text, &value), 0) << text;
    return value;
}

// The configuration singleton is set up before each test and destroyed after it, so a setting
// written to the table by one test is not meant to reach the next. m_home is a member: it is built
// before SetUp and destroyed after TearDown, which keeps the temporary home in place for as long
// as the configuration lives.
class Slide : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations()); }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    kxtest::TempHome m_home;
};

} // namespace

TEST_F(Slide, AnEmptySlideWritesItsKeysInOrderAndNoTracks)
{
    CKXSlide slide;
    // Automatic accessibility text is still on, so this name must not turn up in the text below.
    slide.SetAccName("hidden");
    // Comparing the whole string pins the order of the keys as well as their values, down to
    // bg_image's rect going t, l, w, h while active_win goes l, t, w, h.
    EXPECT_EQ(slide.ToJSONText(),
              "{\"description\":\"\",\"html\":\"\",\"grouptitle\":\"\",\"nextcontrolid\":1,"
              "\"bg_color\":-1,\"bg_image\":{\"id\":-1,\"rect\":{\"t\":0,\"l\":0,\"w\":0,\"h\":0}},"
              "\"active_win\":{\"l\":0,\"t\":0,\"w\":0,\"h\":0},\"timestamp\":0,\"duration\":5000,"
              "\"visible\":true,\"locked\":false,\"auto_acctext\":true}");
}

TEST_F(Slide, WhatIsWrittenReadsBackTheSame)
{
    CKXSlide slide;
    // The values set here differ from what an empty slide writes, so a key lost on the way out or
    // in shows up when the copy is written again.
    slide.SetDescription("<p>Click <b>OK</b></p>");
    slide.SetGroupTitle("Group");
    slide.SetHTML("<div/>");
    slide.SetNextControlId(7);
    slide.SetBgColor(0x00ff8040);
    slide.SetBgImageRect(wxRect(1, 2, 30, 40));
    slide.SetActiveWindowRect(wxRect(5, 6, 70, 80));
    slide.SetStartTime(1234);
    slide.SetStoredDuration(3000);
    slide.SetVisible(false);
    slide.SetLocked(true);
    // Must be off for accname to be written and for GetAccText to join the two stored texts into
    // "Name Desc".
    slide.SetAutoAccText(false);
    slide.SetAccName("Name");
    slide.SetAccDesc("Desc");
    wxJSONValue effect(wxJSONTYPE_OBJECT);
    effect["type"] = 2;
    effect["duration"] = 700;
    effect["dir"] = 4;
    slide.SetEffectJSON(effect);
    const wxJSONValue controls = Parse("[{\"kind\":2,\"id\":3},{\"kind\":0,\"id\":5}]");
    slide.SetKeptTrack("controls", controls);
    slide.SetKeptTrack("cursorpath", Parse("{\"stops\":[1,2]}"));
    slide.SetKeptTrack("zoom-n-pans", Parse("[{\"start\":0}]"));

    const wxString text = slide.ToJSONText();
    const wxJSONValue value = Parse(text);
    EXPECT_EQ(value.ItemAt("accname").AsString(), "Name");
    EXPECT_TRUE(value.ItemAt("ineff") == effect);

    CKXSlide copy;
    // The text is read as version 3.9.8, to which none of the conversions for older versions
    // apply; otherwise the two texts would differ.
    ASSERT_TRUE(copy.ParseContents(text, nullptr, 3, 9, 8));
    EXPECT_EQ(copy.ToJSONText(), text);
    EXPECT_EQ(copy.GetStoredActiveWindowRect(), wxRect(5, 6, 70, 80));
    EXPECT_EQ(copy.GetAccText(), "Name Desc");
    EXPECT_EQ(copy.ComputeDuration(), 3000);

    // The source is hidden and locked, so the clone's state cannot come from plain copying. The
    // argument decides whether kept tracks such as the controls go along.
    std::unique_ptr<CKXSlide> clone(copy.Clone(true));
    EXPECT_TRUE(clone->IsVisible()) << "a clone is visible and unlocked";
    EXPECT_FALSE(clone->IsLocked());
    EXPECT_EQ(clone->GetId(), -1);
    EXPECT_TRUE(clone->GetKeptTracks().ItemAt("controls") == controls);
    std::unique_ptr<CKXSlide> shallow(copy.Clone(false));
    EXPECT_FALSE(shallow->GetKeptTracks().HasMember("controls"));
}

TEST_F(Slide, AutomaticAccessibilityTextsComeFromNameAndDescription)
{
    CKXSlide slide;
    slide.SetName("<b>Log</b> in");
    // Ignored while automatic text is on: the name is then taken from the slide's name with its
    // markup removed.
    slide.SetAccName("stored");
    EXPECT_EQ(slide.GetAccName(), "Log in");
    EXPECT_EQ(slide.GetAccText(), "Log in");
    EXPECT_EQ(Parse(slide.ToJSONText()).HasMember("accname"), false);
}

TEST_F(Slide, OlderVersionsConvertWhileReading)
{
    // One text is read under several version numbers, so each difference in the results below
    // comes from the version alone.
    const wxString text =
        "{\"description\":\"Old <i>text</i>\",\"grouptitle\":\"G\",\"html\":\"<p>h</p>\","
        "\"bg_image\":{\"id\":-1,\"rect\":{\"t\":3,\"l\":4,\"w\":9,\"h\":9}},"
        "\"zoom\":{\"x\":1},\"zoom-n-pans\":[{\"a\":1}],\"nextcontrolid\":\"x\"}";
    const wxString page = "<!DOCTYPE html><html><head><title></title></head><body>";

    CKXSlide v380;
    // Up to 3.8.0 the description and group title are wrapped in a whole page; 3.8.1 below takes
    // the same text as it stands.
    ASSERT_TRUE(v380.ParseContents(text, nullptr, 3, 8, 0));
    EXPECT_EQ(v380.GetDescription(), page + "Old <i>text</i></body></html>");
    EXPECT_EQ(v380.GetGroupTitle(), page + "G</body></html>");
    EXPECT_EQ(v380.GetHTML(), "<p>h</p>") << "html is never wrapped";
    // The text holds "x" here; a value that is no number leaves the id at 1.
    EXPECT_EQ(v380.GetNextControlId(), 1);
    // The text gives t 3 and l 4, while wxRect takes x first, hence 4, 3.
    EXPECT_EQ(v380.GetBgImageRect(), wxRect(4, 3, 9, 9));
    EXPECT_TRUE(v380.GetKeptTracks().HasMember("zoom-n-pans"));
    EXPECT_FALSE(v380.GetKeptTracks().HasMember("zoom"));

    CKXSlide v381;
    ASSERT_TRUE(v381.ParseContents(text, nullptr, 3, 8, 1));
    EXPECT_EQ(v381.GetDescription(), "Old <i>text</i>");

    CKXSlide v31;
    ASSERT_TRUE(v31.ParseContents(text, nullptr, 3, 1, 0));
    EXPECT_TRUE(v31.GetKeptTracks().HasMember("zoom")) << "3.0 and 3.1 hold the single zoom";
    EXPECT_FALSE(v31.GetKeptTracks().HasMember("zoom-n-pans"));

    CKXSlide v2;
    // Version 2 keeps only the position from the stored rect. Its 9 by 9 size is dropped, and
    // neither form of zoom is read.
    ASSERT_TRUE(v2.ParseContents(text, nullptr, 2, 5, 0));
    EXPECT_EQ(v2.GetBgImageRect(), wxRect(4, 3, 800, 600)) << "size from the image, else 800 by 600";
    EXPECT_FALSE(v2.GetKeptTracks().HasMember("zoom"));
    EXPECT_FALSE(v2.GetKeptTracks().HasMember("zoom-n-pans"));

    CKXProject project;
    project.SetSize(1024, 768);
    CKXSlide v2p(&project);
    // With a project at hand its size takes the place of 800 by 600.
    ASSERT_TRUE(v2p.ParseContents(text, &project, 2, 5, 0));
    EXPECT_EQ(v2p.GetBgImageRect(), wxRect(4, 3, 1024, 768));
}

TEST_F(Slide, EffectsAndBrokenTexts)
{
    CKXSlide slide;
    // Only dir is given, so type and duration must be filled in.
    ASSERT_TRUE(slide.ParseContents("{\"ineff\":{\"dir\":7}}", nullptr, 3, 9, 8));
    EXPECT_EQ(slide.GetEffectJSON().ItemAt("type").AsInt(), 1) << "a new effect starts as a fade";
    EXPECT_EQ(slide.GetEffectJSON().ItemAt("duration").AsInt(), 500);
    EXPECT_EQ(slide.GetEffectJSON().ItemAt("dir").AsInt(), 7);
    // The same slide still has the effect from the parse above, so this also shows that reading a
    // text without ineff removes an old one.
    ASSERT_TRUE(slide.ParseContents("{}", nullptr, 3, 9, 8));
    EXPECT_FALSE(slide.HasEffect()) << "no ineff, no effect";

    slide.SetDescription("before");
    // A text cut short must be refused before anything is changed; the slide keeps its earlier
    // description.
    EXPECT_FALSE(slide.ParseContents("{\"description\": \"cut", nullptr, 3, 9, 8));
    EXPECT_EQ(slide.GetDescription(), "before");
}

TEST_F(Slide, DefaultsComeFromTheSettingsTable)
{
    CKXConfigsTableMan* table = KXSingleton<KXConfig>::Get()->GetConfigTable();
    KXSlideDefaults defaults;
    kxGetSlideDefaults(defaults);
    EXPECT_EQ(defaults.duration, 5000);
    EXPECT_EQ(defaults.effectDirection, 2);

    wxJSONValue stored;
    // ineff is a string here and not an object. The effect then reads as type 0 with a duration of
    // 500, while the slide duration beside it is still taken.
    ASSERT_EQ(wxJSONReader().Parse(wxString("{\"duration\":8000,\"ineff\":\"fade\"}"), &stored), 0);
    table->SetJSON(CKXConfigsTableMan::Locked, "core.slide.defaults", stored);
    kxGetSlideDefaults(defaults);
    EXPECT_EQ(defaults.duration, 8000);
    EXPECT_EQ(defaults.effectType, 0);
    EXPECT_EQ(defaults.effectDuration, 500);

    defaults.effectType = 3;
    // Only the effect type was changed, so the 8000 read back shows that saving writes the other
    // values along with it.
    kxSaveSlideDefaults(defaults, table);
    KXSlideDefaults read;
    kxLoadSlideDefaults(read, table);
    EXPECT_EQ(read.effectType, 3);
    EXPECT_EQ(read.duration, 8000);

    CKXSlide slide;
    slide.ApplyDefaults(read);
    EXPECT_EQ(slide.GetStoredDuration(), 8000);
    EXPECT_EQ(slide.GetEffectJSON().ItemAt("type").AsInt(), 3);
    EXPECT_EQ(slide.ComputeDuration(), 8000);

    // With -1 stored and no effect, the duration comes from the setting. That is held in
    // thousands: 7 in the table gives 7000.
    slide.SetStoredDuration(-1);
    slide.SetEffectJSON(wxJSONValue());
    table->SetLong("slide.defaultduration", 7);
    EXPECT_EQ(slide.ComputeDuration(), 7000);
}
