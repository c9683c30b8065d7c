// Defaults of new notes and feedback objects: built-in values by type, their settings keys,
// and the layering of the settings store under a project's own settings.
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

// Runs one path for each row: build the options, set a text, reset, then compare. The column
// "switches" stands for both the snap and the generate-text flag, and "effect" for both the
// entrance and the exit effect, so a type that needs them to differ needs a further column.
TEST(NoteOptions, BuiltInValuesByNoteType)
{
    const struct
    {
        int type;
        const char* prefix;
        int style, shape, showMode, duration;
        wxRect rect;
        const char* text;
        bool switches, autofit;
        int effect;
    } cases[] = {
        {0, "core.note.shape.", 9, 3, 3, -1, {50, 40, 250, 100}, "Type your comment here", true,
         false, 1},
        {1, "core.note.hint.", 17, 1, 14, 2000, {50, 20, 150, 80}, "Type your hint here", false,
         false, 1},
        {2, "core.note.hilight.", 10, 0, 15, -1, {50, 60, 250, 100}, "Type your text here", false,
         false, 1},
        {3, "core.note.textcap.", 18, 0, 15, -1, {50, 80, 250, 150}, "", false, false, 1},
        {4, "core.note.question.", 19, 0, 15, -1, {50, 100, 400, 50}, "Type the question here",
         false, true, 0},
        {5, "core.note.answer.", 20, 0, 15, -1, {50, 120, 300, 30}, "Type the answer here", false,
         true, 0},
        {8, "core.note.retry.", 15, 1, 14, 2000, {10, 10, 170, 80},
         "Sorry, your answer is not correct. Please try again", false, false, 1},
        {11, "core.note.complete.", 14, 1, 14, 2000, {50, 20, 160, 80},
         "Thank you for your answer", false, false, 1},
        {12, "core.note.spotlight.", 28, 10, 15, -1, {50, 80, 250, 150}, "", false, false, 1},
        {13, "core.note.unknown.", 0, 1, 14, -1, {50, 20, 150, 80}, "kept", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CKXNoteOptions o(c.type);
        // The text is set before the reset so that the rows can tell clearing from leaving alone:
        // types 3 and 12 must end with an empty text, while type 13, the "unknown" prefix, must
        // still hold "kept".
        o.SetText("kept");
        o.ResetToBuiltIn();
        EXPECT_EQ(o.GetConfigPrefix(), c.prefix);
        EXPECT_EQ(o.GetStyle(), c.style);
        EXPECT_EQ(o.GetShape(), c.shape);
        EXPECT_EQ(o.GetShowMode(), c.showMode);
        EXPECT_EQ(o.GetDuration(), c.duration);
        EXPECT_EQ(o.GetRect(), c.rect);
        EXPECT_EQ(o.GetText(), c.text);
        EXPECT_EQ(o.IsSnapToAction(), c.switches);
        EXPECT_EQ(o.IsGenerateTextFromAction(), c.switches);
        EXPECT_EQ(o.IsAutofit(), c.autofit);
        EXPECT_EQ(o.GetEntranceEffectType(), c.effect);
        EXPECT_EQ(o.GetExitEffectType(), c.effect);
        EXPECT_EQ(o.GetEntranceEffectDuration(), 500);
    }

    // No reset or load is called here, so these values must come from the constructor itself.
    CKXControlFeedbackOptions feedback;
    EXPECT_EQ(feedback.GetConfigKey(), "core.feedback.defaults");
    EXPECT_EQ(feedback.GetStyle(), 29);
    EXPECT_EQ(feedback.GetShape(), 1);
    EXPECT_EQ(feedback.GetDuration(), -1);
    EXPECT_EQ(feedback.GetShowMode(), 14);
    EXPECT_EQ(feedback.GetRect(), wxRect(10, 10, 200, 150));
    EXPECT_EQ(feedback.GetEntranceEffectType(), 0);
    EXPECT_FALSE(feedback.IsSnapToAction());
}

// Gives a test a freshly initialised settings singleton and its table. The two temporary
// directories are members, so they exist before SetUp starts and outlive TearDown. A failed ASSERT
// in SetUp keeps the test body from running, which is why the bodies use m_store without a check.
class NoteOptionsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        m_store = KXSingleton<KXConfig>::Get()->GetConfigTable();
        ASSERT_NE(m_store, nullptr);
    }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    // Borrowed from the settings singleton; TearDown destroys that singleton, so the pointer must
    // not be used afterwards.
    CKXConfigsTableMan* m_store = nullptr;
};

TEST_F(NoteOptionsStore, WrittenDefaultsReadBackUnderTheirTypesKeysOnly)
{
    // Nothing has been written to the store yet, so loading falls back on the built-in values of
    // the hint row above.
    CKXNoteOptions hint(kxNOTE_HINT);
    hint.LoadDefaults();
    EXPECT_EQ(hint.GetDuration(), 2000);
    EXPECT_EQ(hint.GetStyle(), 17);

    // The constant's name and the key differ: what this type writes lands under
    // "core.note.hilight.", and its built-in position (50, 60) is that of the type 2 row.
    CKXNoteOptions caption(kxNOTE_TEXT_CAPTION);
    caption.LoadDefaults();
    caption.SetShape(kxSHAPE_DIAMOND);
    caption.SetSnapToAction(true);
    caption.SetRect(wxRect(0, 0, 333, 44));
    caption.WriteToConfig(m_store);
    // Shape and the two switches have a key of their own, stored as text; further values share the
    // one JSON object under "defaults".
    EXPECT_EQ(m_store->GetString("core.note.hilight.shape", ""), "11");
    EXPECT_EQ(m_store->GetString("core.note.hilight.snap_to_action", ""), "true");
    EXPECT_EQ(m_store->GetString("core.note.hilight.generate_text_from_action", ""), "false");
    EXPECT_TRUE(m_store->GetJSONValue("core.note.hilight.defaults").IsObject());

    CKXNoteOptions back(kxNOTE_TEXT_CAPTION);
    back.LoadDefaults();
    EXPECT_EQ(back.GetShape(), kxSHAPE_DIAMOND);
    EXPECT_TRUE(back.IsSnapToAction());
    // Just the size comes back from the store. The rectangle was written as (0, 0, 333, 44), yet
    // the position read is the built-in (50, 60).
    EXPECT_EQ(back.GetRect(), wxRect(50, 60, 333, 44));
    CKXNoteOptions highlight(kxNOTE_HIGHLIGHT);
    highlight.LoadDefaults();
    EXPECT_EQ(highlight.GetShape(), kxSHAPE_RECTANGLE);
    EXPECT_FALSE(highlight.IsSnapToAction());
}

// Three layers are at work: built-in values, the settings store, then the project. The shape is 4
// in the store and 8 in the project, so 8 wins; the duration 900 is in the store alone and
// survives; the style is in neither and stays at the built-in 9.
TEST_F(NoteOptionsStore, AProjectsOwnSettingsWinKeyByKey)
{
    m_store->SetString("core.note.shape.shape", "4");
    m_store->SetString("core.note.shape.defaults", R"({"duration":900,"showmode":8})");
    m_store->SetString("core.feedback.defaults", R"({"duration":1200,"style":-5})");
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8((m_dir / "p.lwproj").string()), false, "P",
                             wxString()),
              0);
    project.GetConfigsTable()->SetString("core.note.shape.shape", "8");

    CKXNoteOptions options(kxNOTE_SHAPE);
    // The order matters: the project is read last, over the loaded defaults. The other way round
    // the store's shape 4 would replace the project's 8.
    options.LoadDefaults();
    options.ReadFromConfig(project.GetConfigsTable());
    EXPECT_EQ(options.GetShape(), kxSHAPE_OVAL_CALLOUT);
    EXPECT_EQ(options.GetDuration(), 900);
    EXPECT_EQ(options.GetStyle(), 9);
    EXPECT_TRUE(options.IsSnapToAction());

    // A note built for a project must arrive at the same layered values by itself, without the two
    // calls above.
    const CKXNote note(kxNOTE_SHAPE, &project);
    EXPECT_EQ(note.GetShapeType(), kxSHAPE_OVAL_CALLOUT);
    EXPECT_EQ(note.GetDuration(kxDURATION_STORED), 900);
    EXPECT_EQ(note.GetShowMode(), kxSHOW_TEST);

    // The feedback object takes timing and show mode, never position, text or shape.
    const CKXControlFeedback feedback(&project);
    // The stored object has a duration, so 1200 is taken; it has no show mode, so that stays at
    // the built-in 14.
    EXPECT_EQ(feedback.GetDuration(kxDURATION_STORED), 1200);
    EXPECT_EQ(feedback.GetShowMode(), 14);
    EXPECT_EQ(feedback.GetRect(), wxRect(100, 100, 254, 36));
    EXPECT_EQ(feedback.GetShapeType(), kxSHAPE_RECTANGLE);
    EXPECT_EQ(feedback.GetHtmlText(), "");
    EXPECT_EQ(project.Close(false), 0);
}
