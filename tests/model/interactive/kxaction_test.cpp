// The legacy interaction object: reading it and what it converts into.
#include "model/interactive/kxaction.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfactory.h"
#include "tests/model/objects/interactiontestutil.h"

#include <gtest/gtest.h>

namespace {

// The expected value is the factory's return code, 0 for success. A mismatch is reported but does
// not stop the test, so callers check the pointer before using it.
std::unique_ptr<CKXControl> Convert(const std::string& json, int expected = 0)
{
    std::unique_ptr<CKXControl> out;
    EXPECT_EQ(KXControlFactory::Get()->CreateControlFromJSON(out, kxtest::Parse(json), nullptr,
                                                             -1, -1, -1),
              expected);
    return out;
}

CKXActionValue Value(const wxString& event, const wxString& action)
{
    CKXActionValue value;
    value.SetEventValue(event);
    value.SetAction(action);
    return value;
}

} // namespace

TEST(LegacyAction, EventValuesLoseTheirModifierPrefixes)
{
    // The order of prefixes matters: Ctrl+ followed by Shift+ is taken off whole, but after Alt+ a
    // Ctrl+ stays in the value. Case matters too, so "ctrl+1" keeps its text and has no modifiers.
    const struct
    {
        const char* text;
        int modifiers;
        const char* rest;
    } cases[] = {
        {"Ctrl+Shift+65", kxKEYMOD_CTRL | kxKEYMOD_SHIFT, "65"},
        {"Alt+Ctrl+65", kxKEYMOD_ALT, "Ctrl+65"},
        {"Shift+1", kxKEYMOD_SHIFT, "1"},
        {"ctrl+1", 0, "ctrl+1"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        CKXActionValue value;
        value.SetEventValue(c.text);
        EXPECT_EQ(value.GetModifiers(), c.modifiers) << c.text;
        EXPECT_EQ(value.GetEventValue(), c.rest) << c.text;
    }
}

TEST(LegacyAction, TargetsBecomeActions)
{
    // Prefixes match in any case, while the text after them keeps its own, as the web address
    // shows. "Next:3" still moves by 1, so its number is ignored, and an empty action counts as a
    // step forward.
    const struct
    {
        const char* action;
        int type;
        int number; // Int data, or -1
        const char* text; // String, url or e-mail address
    } cases[] = {
        {"NEXT:", kxSACTION_GO_FORWARD, 1, nullptr},
        {"Next:3", kxSACTION_GO_FORWARD, 1, nullptr},
        {"", kxSACTION_GO_FORWARD, 1, nullptr},
        {"prev:", kxSACTION_GO_BACKWARD, 1, nullptr},
        {"index:4", kxSACTION_GOTO_INDEX, 4, nullptr},
        {"ID:12", kxSACTION_GOTO_SLIDE, 12, nullptr},
        {"HTTP://Example.org/A", kxSACTION_WEBPAGE, -1, "HTTP://Example.org/A"},
        {"mailto:a@b.org", kxSACTION_EMAIL, -1, "a@b.org"},
        {"script:alert(1)", kxSACTION_JAVASCRIPT, -1, "alert(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const std::unique_ptr<CKXEventListener> listener =
            Value("1", c.action).ToListener(kxEVENT_MOUSE_CLICK);
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->GetPoints(), 1);
        const CKXSAction* action = listener->GetAction(0);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetType(), c.type);
        const CKXSActionData* data = action->GetData();
        // The casts follow the table's expected type, not the type the action reports. A row for
        // an action with another data class therefore needs its own branch here.
        if (c.number >= 0)
            EXPECT_EQ(static_cast<const CKXSActionDataInt*>(data)->GetValue(), c.number);
        else if (c.type == kxSACTION_WEBPAGE)
            EXPECT_EQ(static_cast<const CKXSActionDataWeb*>(data)->GetUrl(), c.text);
        else if (c.type == kxSACTION_EMAIL)
            EXPECT_EQ(static_cast<const CKXSActionDataEmail*>(data)->GetTo(), c.text);
        else
            EXPECT_EQ(static_cast<const CKXSActionDataString*>(data)->GetText(), c.text);
    }
    // A target that is not a number still gives a listener, but one without actions. An event kind
    // that cannot be converted, such as the rollover below, gives no listener at all.
    EXPECT_EQ(Value("1", "id:x").ToListener(kxEVENT_MOUSE_CLICK)->GetActionCount(), 0);
    EXPECT_EQ(Value("1", "next:").ToListener(kxEVENT_ROLLOVER), nullptr);
    EXPECT_EQ(Value("Hello", "next:").ToListener(kxEVENT_TEXT_SINGLELINE)->GetValue(), "Hello");

    // A key stroke with modifiers is stored as its key value.
    const std::unique_ptr<CKXEventListener> keys =
        Value("Ctrl+Shift+65", "prev:").ToListener(kxEVENT_KEY_STROKE);
    EXPECT_EQ(keys->GetType(), kxEVENT_KEY_STROKE);
    // The modifiers sit above the key code, from bit 24 up: 6 for Ctrl with Shift and 65 for the
    // key give 100663296 + 65 = 100663361.
    EXPECT_EQ(keys->GetValue(), wxString::Format("%u", (6u << 24) | 65u));
    // A click stores only its modifiers. Alt gives 1 << 24 = 16777216, and the remaining "Ctrl+1"
    // adds nothing to the value.
    EXPECT_EQ(Value("Alt+Ctrl+1", "").ToListener(kxEVENT_MOUSE_CLICK)->GetValue(),
              wxString::Format("%u", 1u << 24));
}

TEST(LegacyAction, ConvertsOnLoad)
{
    // A mouse click becomes a click area; answers naming the same event merge.
    std::unique_ptr<CKXControl> area = Convert(
        R"({"kind":1,"type":0,"maxattempts":0,"points":4,"rect":{"l":5,"t":6,"w":70,"h":20},)"
        R"("values":[{"evalue":"1","action":"id:5"},{"evalue":"1","action":"script:x"},)"
        R"(7,{"evalue":"3"}]})");
    ASSERT_NE(area, nullptr);
    // This must stop the test on a mismatch, because the cast on the next line relies on the kind.
    ASSERT_EQ(area->GetKind(), kxCONTROL_INPUT);
    EXPECT_EQ(static_cast<CKXInputCtrl&>(*area).GetInputKind(), kxINPUT_MOUSE_CLICK);
    EXPECT_EQ(area->GetRect(), wxRect(5, 6, 70, 20));
    const CKXEventManager* manager = area->GetEventManager();
    EXPECT_EQ(manager->GetMode(), kxEVALUATE_GRADED);
    EXPECT_EQ(manager->GetSubmit(), kxSUBMIT_AUTO);
    // A stored maximum of 0 attempts turns into -1, whereas the key stroke object below, which
    // names no maximum, gets 3.
    EXPECT_EQ(manager->GetAttempts(), -1);
    EXPECT_EQ(manager->GetPoints(), 4);
    EXPECT_EQ(manager->GetFlags(), kxEVTMAN_ACTION_BY_ANSWER);
    const CKXEventListener* click = manager->FindListenerByType(kxEVENT_MOUSE_CLICK);
    ASSERT_NE(click, nullptr);
    // The index counts from 0 among listeners of one type, so this asks for a second click
    // listener. There is none: both "1" answers share the first, the bare 7 is skipped without
    // failing the load, and "3" adds no click listener.
    EXPECT_EQ(manager->GetListener(1, kxEVENT_MOUSE_CLICK), nullptr);
    // The merged listener holds the actions in the order of the answers, id:5 before script:x.
    ASSERT_EQ(click->GetActionCount(), 2);
    EXPECT_EQ(click->GetAction(0)->GetType(), kxSACTION_GOTO_SLIDE);
    EXPECT_EQ(click->GetAction(1)->GetType(), kxSACTION_JAVASCRIPT);
    // The JSON names no such event; the conversion adds this listener itself, with an action to
    // continue.
    const CKXEventListener* correct = manager->FindListenerByType(kxEVENT_CORRECT);
    ASSERT_NE(correct, nullptr);
    EXPECT_EQ(correct->GetAction(0)->GetType(), kxSACTION_CONTINUE);

    std::unique_ptr<CKXControl> keys = Convert(
        R"({"kind":1,"type":2,"values":[{"evalue":"65","action":""},)"
        R"({"evalue":"Ctrl+66","action":""},{"evalue":"67","action":""}]})");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(static_cast<CKXInputCtrl&>(*keys).GetInputKind(), kxINPUT_KEY_STROKE);
    // Three different keys do not merge, so index 2 finds the third listener.
    EXPECT_NE(keys->GetEventManager()->GetListener(2, kxEVENT_KEY_STROKE), nullptr);
    EXPECT_EQ(keys->GetEventManager()->GetAttempts(), 3);

    // The plus sign in +3 is not strict JSON, so this input also depends on the parser accepting
    // it.
    std::unique_ptr<CKXControl> text = Convert(
        R"({"kind":1,"type":1,"flags":+3,"values":[{"evalue":"yes","action":"next:"}]})");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetKind(), kxCONTROL_TEXTINPUT);
    // Only the low four bits are compared; flags the control may set above them do not affect the
    // result.
    EXPECT_EQ(text->GetFlags() & 0xF, kxCTRL_TEXT_PASSWORD | kxCTRL_TEXT_RETAIN |
                                          kxCTRL_TEXT_CASESENSITIVE);
    EXPECT_EQ(text->GetEventManager()->GetSubmit(), kxSUBMIT_AUTO);
    EXPECT_EQ(text->GetEventManager()->FindListenerByType(kxEVENT_TEXT_SINGLELINE)->GetValue(),
              "yes");

    // Both refusals leave the pointer null but have their own codes: one for an empty answer list,
    // the other for type 3.
    EXPECT_EQ(Convert(R"({"kind":1,"values":[]})", 0x4000021), nullptr);
    EXPECT_EQ(Convert(R"({"kind":1,"type":3})", 0x4000040), nullptr);
}

