/*
 * Checks how an object's default options are built up in layers: built-in values chosen by kind,
 * then the stored JSON of the application's settings table, then that of a project's table. Each
 * layer replaces just the members it holds with a fitting type, so the order of reading decides
 * which value wins. The fixture starts the configuration singleton for the tests that need stored
 * values and destroys it afterwards, while the plain tests work on options objects alone. A last
 * test covers how modifiers and a key code are packed into one number.
 */
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontroloptions.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

namespace {

class ControlOptionsTest : public ::testing::Test
{
protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests can use m_table
    // without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        m_table = KXSingleton<KXConfig>::Get()->GetConfigTable();
        ASSERT_NE(m_table, nullptr);
    }
    // Destroying the singleton leaves m_table dangling. It must not be used after this.
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    void Store(const char* key, const char* json) { m_table->SetValue(Locked(), key, json); }
    static CKXConfigsTableMan::LockedTag Locked() { return CKXConfigsTableMan::Locked; }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the singleton's
    // whole life falls within that of the temporary home.
    kxtest::TempHome m_home;
    // Borrowed from the configuration singleton, and to be fetched again whenever that is
    // recreated.
    CKXConfigsTableMan* m_table = nullptr;
};

// The show mode is a parameter because it is the one built-in value here that depends on the kind:
// 3 for audio, 15 for the others tested.
void ExpectBuiltIn(const CKXControlOptions& o, int showMode)
{
    EXPECT_EQ(o.GetRect(), wxRect(10, 10, 200, 150));
    EXPECT_EQ(o.GetDuration(), -1);
    EXPECT_FALSE(o.IsAutofit());
    EXPECT_EQ(o.GetShowMode(), showMode);
    EXPECT_EQ(o.GetStyle(), -1);
    EXPECT_EQ(o.GetEntranceEffectType(), 0);
    EXPECT_EQ(o.GetEntranceEffectDuration(), 500);
    EXPECT_EQ(o.GetEntranceEffectDirection(), 2);
    EXPECT_EQ(o.GetExitEffectType(), 0);
    EXPECT_EQ(o.GetExitEffectDuration(), 500);
    EXPECT_EQ(o.GetExitEffectDirection(), 2);
}

} // namespace

// Kinds without a prefix of their own, such as the button and the undefined 99, share one fallback
// key, yet GetKind still returns the number passed in.
TEST(ControlOptions, BuiltInValuesAndPrefixesByKind)
{
    const struct
    {
        int kind;
        const char* key;
        int showMode;
    } cases[] = {
        {kxCONTROL_NOTE, "core.note.defaults", 15},
        {kxCONTROL_IMAGE, "core.image.defaults", 15},
        {kxCONTROL_AUDIO, "core.audio.defaults", 3},
        {kxCONTROL_VIDEO, "core.video.defaults", 15},
        {kxCONTROL_BUTTON, "core.note.unknown.defaults", 15},
        {99, "core.note.unknown.defaults", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CKXControlOptions o(c.kind);
        EXPECT_EQ(o.GetKind(), c.kind);
        EXPECT_EQ(o.GetConfigKey(), c.key);
        ExpectBuiltIn(o, c.showMode);
    }
}

TEST(ControlOptions, ResetKeepsTheTextAndANullTableChangesNothing)
{
    CKXControlOptions o(kxCONTROL_NOTE);
    o.SetText("Click here");
    o.SetDuration(3000);
    o.SetEntranceEffect(1, 700, 3);
    // With a null table both calls return without effect, so the duration of 3000 is still there
    // afterwards.
    o.ReadFromConfig(nullptr);
    o.WriteToConfig(nullptr);
    EXPECT_EQ(o.GetDuration(), 3000);
    o.ResetToBuiltIn();
    ExpectBuiltIn(o, 15);
    EXPECT_EQ(o.GetText(), "Click here");
}

TEST_F(ControlOptionsTest, StoredMembersOverrideOnlyWhatTheyNameWithTheRightType)
{
    // A member of the wrong type is skipped and its built-in value stays: the number 1 does not
    // switch autofit on. Text that is an array or does not parse changes nothing at all.
    const struct
    {
        const char* stored;
        int width, height, duration, showMode;
        bool autofit;
    } cases[] = {
        {R"({"width":320})", 320, 150, -1, 15, false},
        {R"({"showmode":"15","autofit":1})", 200, 150, -1, 15, false},
        {R"({"showmode":2,"autofit":true,"duration":4000})", 200, 150, 4000, 2, true},
        {R"([1,2,3])", 200, 150, -1, 15, false},
        {R"(not json at all)", 200, 150, -1, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store("core.image.defaults", c.stored);
        // Built anew for each case, since loading overlays the present values and would otherwise
        // carry members over from the case before.
        CKXControlOptions o(kxCONTROL_IMAGE);
        o.LoadDefaults();
        EXPECT_EQ(o.GetRect(), wxRect(10, 10, c.width, c.height));
        EXPECT_EQ(o.GetDuration(), c.duration);
        EXPECT_EQ(o.GetShowMode(), c.showMode);
        EXPECT_EQ(o.IsAutofit(), c.autofit);
    }
}

TEST_F(ControlOptionsTest, WrittenDefaultsSurviveARestartAndAProjectTableOverridesThem)
{
    CKXControlOptions written(kxCONTROL_VIDEO);
    // The position 40, 50 is there to be lost: the stored form has width and height but no
    // coordinates, so reading gives the built-in 10, 10.
    written.SetRect(wxRect(40, 50, 640, 360));
    written.SetDuration(-4);
    written.SetText("Intro & <b>more</b>");
    written.SetAutofit(true);
    written.SetShowMode(kxSHOW_DEMO | kxSHOW_TEST);
    written.SetStyle(10004);
    written.SetEntranceEffect(1, 300, 4);
    written.SetExitEffect(2, 800, 1);
    written.WriteToConfig(m_table);

    // The exact text keeps the member order every reader of the settings file expects.
    EXPECT_EQ(m_table->GetValue("core.video.defaults"),
              R"({"width":640,"height":360,"duration":-4,"text":"Intro & <b>more</b>",)"
              R"("autofit":true,"showmode":9,"style":10004,"ineff":1,"ineffdur":300,)"
              R"("ineffdir":4,"outeff":2,"outeffdur":800,"outeffdir":1})");

    // Recreating the singleton forces the values to come from storage and not from memory. The old
    // table pointer dies with it and is fetched again below.
    KXSingleton<KXConfig>::DestroyInstance();
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    m_table = KXSingleton<KXConfig>::Get()->GetConfigTable();

    CKXControlOptions read(kxCONTROL_VIDEO);
    read.LoadDefaults();
    EXPECT_EQ(read.GetRect(), wxRect(10, 10, 640, 360)) << "the position is not stored";
    EXPECT_EQ(read.GetDuration(), -4);
    EXPECT_EQ(read.GetText(), "Intro & <b>more</b>");
    EXPECT_TRUE(read.IsAutofit());
    EXPECT_EQ(read.GetShowMode(), 9);
    EXPECT_EQ(read.GetStyle(), 10004);
    EXPECT_EQ(read.GetEntranceEffectType(), 1);
    EXPECT_EQ(read.GetEntranceEffectDuration(), 300);
    EXPECT_EQ(read.GetEntranceEffectDirection(), 4);
    EXPECT_EQ(read.GetExitEffectType(), 2);
    EXPECT_EQ(read.GetExitEffectDuration(), 800);
    EXPECT_EQ(read.GetExitEffectDirection(), 1);

    // A project's own table sits on top: only the members it holds win.
    kxtest::TempDir dir;
    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(wxString::FromUTF8((dir.Path() / "project.db").string()), wxString()), 0);
    // The table has to exist in the new database before a value can be set in it.
    ASSERT_TRUE(kxCreateConfigsTable(&db));
    // The manager is given the addresses of both the database and this section, so they are
    // declared first and outlive it.
    wxCriticalSection section;
    CKXConfigsTableMan project(&db, &section);
    project.SetValue(Locked(), "core.video.defaults", R"({"height":480,"style":"7"})");
    // Read on top of the values loaded above, without a reset. The height becomes 480, width 640
    // and duration -4 stay, and the style given as text is ignored in favour of 10004.
    read.ReadFromConfig(&project);
    EXPECT_EQ(read.GetRect(), wxRect(10, 10, 640, 480));
    EXPECT_EQ(read.GetDuration(), -4);
    EXPECT_EQ(read.GetStyle(), 10004);
    db.Close();
}

// The modifier bits are shifted left by 24 and the key code sits below them. A key that is itself
// a modifier adds its bit and leaves the low part zero: Ctrl is 2 and key 306 adds 4, giving 6 in
// the top byte. Keys 393 and 394 both add 8.
TEST(KeyValue, ModifiersSitInTheTopByteAndModifierKeysBecomeBits)
{
    const struct
    {
        int modifiers, key;
        std::uint32_t expected;
    } cases[] = {
        {kxKEYMOD_CTRL, 65, (2u << 24) | 65},
        {kxKEYMOD_CTRL, 306, 6u << 24},
        {0, 307, 1u << 24},
        {kxKEYMOD_SHIFT, 308, 6u << 24},
        {0, 393, 8u << 24},
        {kxKEYMOD_ALT, 394, 9u << 24},
        {0, 13, 13},
        {kxKEYMOD_ALT | kxKEYMOD_CTRL | kxKEYMOD_SHIFT | kxKEYMOD_WIN, 112, (15u << 24) | 112},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxMakeKeyValue(c.modifiers, c.key), c.expected) << c.modifiers << " " << c.key;
}
