// The rules behind the batch dialogs, without a display: slide-range texts, the stored kind
// choice, which objects each dialog takes from a slide, and the commands built from them on a
// real project, done and undone.
#include "dialogs/batch/kxbatchkinds.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "tests/commands/commandtestutil.h"
#include "tests/support/wxtestenv.h"

namespace {

// Range and kind-set tests call the functions on plain values, while the BatchSlide tests run on
// the project, document and slide that CommandTest prepares. Its SetUp fills the slide in a fixed
// order, and the tests compare the collected objects and command actions against that order by
// pointer. Commands are run with Do and then Undo, so a test saves the pointers or lists it needs
// before Do changes them. The environment is registered during static initialisation because
// GoogleTest needs it before the tests start, and the framework then owns it.
[[maybe_unused]] const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// Texts count slides from 1 and the result counts from 0, in ascending order without duplicates:
// "5,5,1-2" gives 0, 1 and 4. A bad part is dropped alone, so "a,2" still yields slide 2.
TEST(SlideRange, TextsNameTheSlidesOfATenSlideProject)
{
    // Ranges are cut to the ten slides, so "8-12" ends at index 9 and "0-2" starts at index 0. A
    // reversed range such as "6-4" yields nothing and is not swapped. An open end, "3-", counts as
    // slide 3 alone, but an open start, "-3", is rejected.
    const struct
    {
        const char* text;
        std::vector<int> indices;
    } cases[] = {
        {"1,3-6,9", {0, 2, 3, 4, 5, 8}},
        {" 1 , 3 - 5 ", {0, 2, 3, 4}},
        {"5,5,1-2", {0, 1, 4}},
        {"6-4", {}},
        {"0-2", {0, 1}},
        {"8-12", {7, 8, 9}},
        {"3-", {2}},
        {"-3", {}},
        {"3-x", {}},
        {"2-4-6", {}},
        {"a,2", {1}},
        {"1,,2", {0, 1}},
        {"0", {}},
        {"11", {}},
        {"", {}},
        {"x-y", {}},
        {"+3", {}},
        // Numbers past any integer type stay beyond the last slide.
        {"1-2000000000", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"9-99999999999999999999999", {8, 9}},
        {"99999999999999999999999", {}},
        {"99999999999999999999999-2", {}},
    };
    for (const auto& [text, indices] : cases)
        EXPECT_EQ(kxParseSlideRange(text, 10), indices) << '"' << text << '"';
    // With no slides there is no valid index, so even a well-formed range has to come back empty.
    EXPECT_EQ(kxParseSlideRange("1-3", 0), std::vector<int>()) << "no slides";
    EXPECT_EQ(kxParseSlideRange("5-2", 3), std::vector<int>());
}

// A run of three or more becomes a dash range and a run of two stays a comma pair: positions 4, 5,
// 6 give "5-7", while 1, 2 give "2,3".
TEST(SlideRange, PositionsWriteTheShortestText)
{
    const struct
    {
        std::vector<int> positions;
        const char* text;
    } cases[] = {
        {{0, 2, 3, 4, 5, 8}, "1,3-6,9"},
        {{1, 2}, "2,3"},
        {{4, 5, 6}, "5-7"},
        {{0, 2, 3}, "1,3,4"},
        {{7}, "8"},
        {{}, ""},
    };
    for (const auto& [positions, text] : cases) {
        EXPECT_EQ(kxMakeSlideRangeText(positions), text);
        // Writing and parsing are inverses here because each list is ascending, free of duplicates
        // and below the ten slides passed in.
        EXPECT_EQ(kxParseSlideRange(kxMakeSlideRangeText(positions), 10), positions) << text;
    }
}

TEST(BatchKindSet, StoredChoiceReadsOnlyTrueBooleans)
{
    // The result of Parse is ignored on purpose of the cases below: whatever value a broken text
    // leaves behind goes to FromJSON, which has to cope with it.
    const auto read = [](const char* text, std::span<const KXBatchKind> kinds) {
        wxJSONValue value;
        wxJSONReader().Parse(wxString::FromUTF8(text), &value);
        return KXBatchKindSet::FromJSON(value, kinds);
    };
    // Each member tries one rule: a true boolean, a text, a number, and a true boolean for a kind
    // outside the effects list.
    const KXBatchKindSet some = read(R"({"button": true, "shape": "true", "hint": 1, "zoom_area": true})",
                                     kxEffectBatchKinds());
    EXPECT_TRUE(some.Has(KXBatchKind::Button));
    EXPECT_FALSE(some.Has(KXBatchKind::Shape)) << "a text is no boolean";
    EXPECT_FALSE(some.Has(KXBatchKind::Hint));
    EXPECT_FALSE(some.Has(KXBatchKind::ZoomArea)) << "not a kind of this list";
    // An array, a cut-off object, a bare boolean and an empty text all have to read as no kind
    // chosen.
    for (const char* broken : {"[true]", "{\"button\": tr", "true", ""})
        EXPECT_FALSE(read(broken, kxDeleteBatchKinds()).Any()) << broken;

    KXBatchKindSet set;
    set.Set(KXBatchKind::CursorPath, true);
    set.Set(KXBatchKind::Timeout, true);
    const wxJSONValue stored = set.ToJSON(kxDeleteBatchKinds());
    // Two kinds are set yet 23 members are written, since each kind of the list gets a member,
    // false ones included.
    EXPECT_EQ(stored.Size(), 23);
    EXPECT_TRUE(stored["cursor_path"].AsBool());
    EXPECT_FALSE(stored["shape"].AsBool());
    // AsBool being false would not show that the member exists as a boolean, so its type is
    // checked too.
    EXPECT_TRUE(stored["shape"].IsBool());
    const KXBatchKindSet back = KXBatchKindSet::FromJSON(stored, kxDeleteBatchKinds());
    for (const KXBatchKind kind : kxDeleteBatchKinds())
        EXPECT_EQ(back.Has(kind), set.Has(kind)) << kxBatchKindMember(kind);
    // The member count follows the list passed in, not what the set holds: the same set gives 17
    // members here and 23 above.
    EXPECT_EQ(set.ToJSON(kxEffectBatchKinds()).Size(), 17);
}

// A slide of every kind the lists name, with a question holding its Submit button and its
// correct message.
class BatchSlide : public kxtest::CommandTest
{
protected:
    // The order of the Put calls is the order of the slide's list, and the tests rely on it: the
    // button is third, at index 2, and the question comes last, so its parts follow the top-level
    // objects in a walk.
    void SetUp() override
    {
        CommandTest::SetUp();
        shape = Put(std::make_unique<CKXNote>(kxNOTE_SHAPE, &m_project), "shape");
        spotlight = Put(std::make_unique<CKXNote>(kxNOTE_SPOTLIGHT, &m_project), "spotlight");
        button = Put(std::make_unique<CKXButton>(&m_project), "button");
        click = Put(std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &m_project), "click");
        audio = Put(std::make_unique<CKXControlAudio>(&m_project), "audio");
        feedback = Put(std::make_unique<CKXControlFeedback>(&m_project), "feedback");
        question = Put(std::make_unique<CKXQuestionControl>(1, false, &m_project), "question");
        // The question builds its own children, so they are looked up here instead of being put on
        // the slide. The buttons keep the child order, which the delete command's actions are
        // later compared with.
        for (CKXControl* child : *question->GetChildren()) {
            if (child->GetKind() == kxCONTROL_BUTTON)
                innerButtons.push_back(child);
            // The cast alone does not single out the message: the child must also be of the note
            // kind and of the correct type.
            if (auto* note = dynamic_cast<CKXNote*>(child); note && note->GetKind() == kxCONTROL_NOTE &&
                                                              note->GetNoteType() == kxNOTE_CORRECT)
                innerCorrect = note;
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use both
        // members without checking them again.
        ASSERT_FALSE(innerButtons.empty()) << "a choice question has its Submit button";
        ASSERT_NE(innerCorrect, nullptr) << "and its correct message";
    }

    // Hands the object to the slide and returns a pointer that does not own it. The check is
    // EXPECT because ASSERT can only be used in a function returning void.
    CKXControl* Put(std::unique_ptr<CKXControl> object, const char* name)
    {
        object->SetName(name);
        // Read before release() empties the unique_ptr in the next call.
        CKXControl* raw = object.get();
        EXPECT_GE(m_slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }

    static KXBatchKindSet Kinds(std::initializer_list<KXBatchKind> kinds)
    {
        KXBatchKindSet set;
        for (const KXBatchKind kind : kinds)
            set.Set(kind, true);
        return set;
    }

    // Borrowed pointers, usable for comparison and inspection. The test must not delete them.
    CKXControl* shape = nullptr;
    CKXControl* spotlight = nullptr;
    CKXControl* button = nullptr;
    CKXControl* click = nullptr;
    CKXControl* audio = nullptr;
    CKXControl* feedback = nullptr;
    CKXControl* question = nullptr;
    CKXControl* innerCorrect = nullptr;
    KXControlList innerButtons;
};

// Runs both collectors over the same kinds. They differ in two ways: effects leave out the
// spotlight, audio, feedback and buttons inside a question, while a delete that takes the question
// does not list its parts again.
TEST_F(BatchSlide, EachListTakesItsKindsInTheOrderOfTheWalk)
{
    using K = KXBatchKind;
    // The top-level button comes first because the question holding the other buttons was put on
    // the slide last.
    KXControlList buttonsEverywhere{button};
    buttonsEverywhere.insert(buttonsEverywhere.end(), innerButtons.begin(), innerButtons.end());
    const struct
    {
        KXBatchKindSet kinds;
        KXControlList effects;
        KXControlList deleted;
    } cases[] = {
        {Kinds({K::Shape}), {shape}, {shape}},
        {Kinds({K::Spotlight, K::Audio, K::Feedback}), {}, {spotlight, audio, feedback}},
        // Buttons inside a question: only the delete dialog reaches them.
        {Kinds({K::Button}), {button}, buttonsEverywhere},
        {Kinds({K::MouseClick, K::KeyStroke}), {click}, {click}},
        // The question's own messages are walked even when the question is not taken.
        {Kinds({K::Correct}), {innerCorrect}, {innerCorrect}},
        // Taken whole by the delete; its parts still take their own effects.
        {Kinds({K::Question, K::Correct}), {question, innerCorrect}, {question}},
        {Kinds({K::Hint, K::Video}), {}, {}},
    };
    // Each case starts with fresh lists, so a comparison sees only what its own call added.
    for (size_t i = 0; i < std::size(cases); ++i) {
        KXControlList effects;
        kxCollectEffectObjects(cases[i].kinds, m_slide->GetControls(), effects);
        EXPECT_EQ(effects, cases[i].effects) << "case " << i;
        KXControlList deleted;
        kxCollectDeleteObjects(cases[i].kinds, m_slide->GetControls(), deleted);
        EXPECT_EQ(deleted, cases[i].deleted) << "case " << i;
    }
}

TEST_F(BatchSlide, DeleteTakesButtonsOutOfTheQuestionAndOneUndoPutsThemBack)
{
    // A copy, because Do changes the child list that GetChildren points to.
    const KXControlList before = *question->GetChildren();
    std::unique_ptr<KXCommand> command =
        kxBuildBatchDeleteCommand(&m_doc, {m_slide}, Kinds({KXBatchKind::Button}));
    EXPECT_EQ(command->GetName(), "Delete");
    // One action for the top-level button plus one for each button inside the question, all in a
    // single command, so one Undo covers them.
    ASSERT_EQ(command->GetActions().size(), 1 + innerButtons.size());
    auto action = command->GetActions().begin();
    EXPECT_EQ((*action)->GetParamCount(), 3u) << "a top-level object has no parent";
    // The loop steps past the first action before it reads, so each inner button is matched with
    // its own removal. The fourth parameter names the question as parent, which the top-level
    // removal leaves out.
    for (CKXControl* inner : innerButtons) {
        ++action;
        EXPECT_EQ((*action)->GetCode(), kxCMD_REMOVE_CONTROL);
        ASSERT_EQ((*action)->GetParamCount(), 4u);
        EXPECT_EQ((*action)->GetParam(0)->GetControl(), inner);
        EXPECT_EQ((*action)->GetParam(2)->GetSlide(), m_slide);
        EXPECT_EQ((*action)->GetParam(3)->GetControl(), question);
    }

    ASSERT_TRUE(command->Do());
    // Only the buttons go; the question itself stays on the slide with its other children.
    for (CKXControl* child : *question->GetChildren())
        EXPECT_NE(child->GetKind(), kxCONTROL_BUTTON);
    EXPECT_EQ(std::count(m_slide->GetControls().begin(), m_slide->GetControls().end(), button), 0);
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(*question->GetChildren(), before) << "every button back in its place";
    // Undo has to restore the position as well as the object: index 2 is where SetUp put the
    // button.
    EXPECT_EQ(m_slide->GetControls()[2], button);
}

// Tracks are removed slide by slide, and within a slide the zoom areas come first, then the cursor
// path, then the captions, whatever order the kinds were given in.
TEST_F(BatchSlide, DeleteTakesTracksPerSlideAndNothingWhenNothingMatches)
{
    auto* second = new CKXSlide();
    ASSERT_GE(m_project.AddSlide(second), 0);
    for (CKXSlide* slide : {m_slide, second}) {
        slide->SetCursorPath(std::make_unique<CKXCursorPath>());
        slide->GetCursorPath()->InsertNewCursor(wxPoint(5, 5), -1);
    }
    std::vector<CKXZoomArea*> areas;
    // AddZoomArea returns the index of the new area, which is used to fetch the raw pointer for
    // comparing identities after Undo.
    for (int i = 0; i < 3; ++i)
        areas.push_back(m_slide->GetZoomAreas()[size_t(m_slide->AddZoomArea(std::make_unique<CKXZoomArea>(&m_project)))]
                            .get());
    // Only the first slide gets a caption node, so the second one shows what happens with an empty
    // track.
    m_slide->GetClosedCaption()->AddNode("Spoken", 0, 1000, -1);

    std::unique_ptr<KXCommand> command = kxBuildBatchDeleteCommand(
        &m_doc, {m_slide, second}, Kinds({KXBatchKind::CursorPath, KXBatchKind::ZoomArea, KXBatchKind::ClosedCaption}));
    // For the first slide the codes are three zoom area removals (5), its cursor path (3010) and
    // its captions (3011). The second slide adds only its cursor path, another 3010.
    std::vector<int> codes;
    std::vector<CKXZoomArea*> removedAreas;
    for (const auto& action : command->GetActions()) {
        codes.push_back(action->GetCode());
        // Only a zoom area removal carries an area as its first parameter, so the record is read
        // for that code alone.
        if (action->GetCode() == kxCMD_REMOVE_ZOOMAREA)
            removedAreas.push_back(action->GetParam(0)->GetPlainRecord());
    }
    // The second slide's caption track is empty: nothing of it to delete.
    EXPECT_EQ(codes, (std::vector<int>{5, 5, 5, 3010, 3011, 3010}));
    EXPECT_EQ(removedAreas, areas);
    // Remembered before Do so that Undo can be shown to bring back the same object and not an
    // equal copy.
    CKXCursorPath* firstPath = m_slide->GetCursorPath();
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(m_slide->GetCursorPath(), nullptr);
    EXPECT_EQ(second->GetCursorPath(), nullptr);
    EXPECT_TRUE(m_slide->GetZoomAreas().empty());
    // The caption track itself remains after the delete; only its nodes are gone.
    EXPECT_TRUE(m_slide->GetClosedCaption()->GetNodes().empty());
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(m_slide->GetCursorPath(), firstPath);
    ASSERT_NE(second->GetCursorPath(), nullptr);
    ASSERT_EQ(m_slide->GetZoomAreas().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_slide->GetZoomAreas()[i].get(), areas[i]);
    EXPECT_EQ(m_slide->GetClosedCaption()->GetNodeText(0), "Spoken");

    // With nothing to delete the builder still returns a command, one without actions, and not a
    // null pointer.
    EXPECT_TRUE(kxBuildBatchDeleteCommand(&m_doc, {second}, Kinds({KXBatchKind::Video}))->GetActions().empty());
}

// Each object gets two actions, entrance (2032) and then exit (2033), before the next object
// follows.
TEST_F(BatchSlide, EffectsGiveEachObjectBothSidesAndUndoRestoresThem)
{
    // The shape starts with an effect so that Do has something to clear and Undo something to
    // bring back.
    shape->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_WIPE, 200, kxEFFECT_DIR_TOP));
    const CKXEffect fly(kxEFFECT_FLY, 800, kxEFFECT_DIR_TOPLEFT);
    const KXBatchKindSet kinds = Kinds({KXBatchKind::Shape, KXBatchKind::MouseClick});
    const auto collect = [&kinds](const KXControlList& list, KXControlList& out) {
        kxCollectEffectObjects(kinds, list, out);
    };
    // A null entrance effect means that existing ones are removed, not that they are left alone;
    // the exit side gets the fly effect.
    std::unique_ptr<KXCommand> command = kxBuildBatchEffectsCommand(&m_doc, {m_slide}, collect, nullptr, &fly);
    EXPECT_EQ(command->GetName(), "Change Transition Effects");
    const struct
    {
        int code;
        CKXControl* object;
        // -1 stands for an action that carries no effect.
        int type;
    } expected[] = {{2032, shape, -1}, {2033, shape, kxEFFECT_FLY}, {2032, click, -1}, {2033, click, kxEFFECT_FLY}};
    ASSERT_EQ(command->GetActions().size(), std::size(expected));
    auto action = command->GetActions().begin();
    for (const auto& [code, object, type] : expected) {
        EXPECT_EQ((*action)->GetCode(), code);
        EXPECT_EQ((*action)->GetParam(0)->GetControl(), object);
        const KXCommandParam* effect = (*action)->GetParam(1);
        // The parameter exists even when an effect is cleared. The missing effect is a null inside
        // it, not a missing parameter.
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetTag(), kxPARAM_EFFECT);
        if (type < 0) {
            EXPECT_EQ(effect->GetEffect(), nullptr);
        } else {
            ASSERT_NE(effect->GetEffect(), nullptr);
            EXPECT_NE(effect->GetEffect(), &fly) << "each action holds its own copy";
            EXPECT_EQ(effect->GetEffect()->GetType(), type);
            EXPECT_EQ(effect->GetEffect()->GetDuration(), 800);
            EXPECT_EQ(effect->GetEffect()->GetDirection(), kxEFFECT_DIR_TOPLEFT);
        }
        ++action;
    }

    ASSERT_TRUE(command->Do());
    EXPECT_EQ(shape->GetEntranceEffect(), nullptr);
    ASSERT_NE(click->GetExitEffect(), nullptr);
    EXPECT_EQ(click->GetExitEffect()->GetType(), kxEFFECT_FLY);
    ASSERT_TRUE(command->Undo());
    ASSERT_NE(shape->GetEntranceEffect(), nullptr);
    EXPECT_EQ(shape->GetEntranceEffect()->GetType(), kxEFFECT_WIPE);
    // The click object had no exit effect before, so Undo returns it to none.
    EXPECT_EQ(click->GetExitEffect(), nullptr);
}

// The slides come in the order of the indices given, not in project order: 1, 5, 0 on two slides
// gives the second slide, then the first, and skips 5.
TEST_F(BatchSlide, BatchSlidesSkipMissingIndicesAndEndWithTheProjectSlide)
{
    auto* second = new CKXSlide();
    ASSERT_GE(m_project.AddSlide(second), 0);
    EXPECT_EQ(kxBatchSlides(&m_project, {1, 5, 0}, false), (std::vector<CKXSlide*>{second, m_slide}));
    ASSERT_NE(m_project.GetProjectSlide(), nullptr);
    EXPECT_EQ(kxBatchSlides(&m_project, {}, true), (std::vector<CKXSlide*>{m_project.GetProjectSlide()}));
    // A null project gives an empty list even when an index and the project slide are asked for.
    EXPECT_TRUE(kxBatchSlides(nullptr, {0}, true).empty());
}

} // namespace
