// Text boxes, buttons and click, key-stroke and hover areas: their defaults, listeners,
// captions and flags; the typing of a text box's answer over time.
#include "core/kxkeynames.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxformatstringman.h"
#include "tests/model/objects/interactiontestutil.h"
#include "tests/model/render/fakehtmlclient.h"

#include <gtest/gtest.h>

namespace {

// The listeners for the viewer's input, leaving out those of the result events.
std::vector<const CKXEventListener*> Answers(const CKXControl& control)
{
    // The pointers still belong to the control's event manager, so use them only while the control
    // lives and its listeners are unchanged.
    std::vector<const CKXEventListener*> answers;
    const CKXEventManager* manager = control.GetEventManager();
    for (int n = 0; n < manager->GetListenerCount(); ++n) {
        const CKXEventListener* listener = manager->GetListener(n);
        // The result events are taken as one unbroken range of type numbers. A type numbered
        // between these two would be left out as well.
        if (listener->GetType() < kxEVENT_CORRECT || listener->GetType() > kxEVENT_TIMEOUT)
            answers.push_back(listener);
    }
    return answers;
}

// For controls expected to have exactly one input listener. A wrong count is reported as a
// failure, and with none at all at() throws instead of reading past the end. The reference points
// into the control, which must outlive it.
const CKXEventListener& OnlyListener(const CKXControl& control)
{
    const std::vector<const CKXEventListener*> answers = Answers(control);
    EXPECT_EQ(answers.size(), 1u);
    return *answers.at(0);
}

CKXTextInput Answering(const wxString& answer, int start, int duration)
{
    CKXTextInput box(false);
    // The default listeners come first because the answer to type is stored in listener 0.
    box.CreateDefaultListeners();
    box.GetEventManager()->GetListener(0)->SetValue(answer);
    box.SetStartTime(start);
    box.SetDuration(duration);
    return box;
}

} // namespace

TEST(TextBox, NewBoxesTakeTheirDefaults)
{
    const CKXTextInput single(false, nullptr);
    // The mask limits the check to the four lowest flag bits; higher ones may be set without
    // failing it.
    EXPECT_EQ(single.GetFlags() & 0xF, kxCTRL_TEXT_RETAIN | kxCTRL_TEXT_CASESENSITIVE);
    EXPECT_EQ(single.GetShapeType(), kxSHAPE_ROUNDED_RECTANGLE);
    EXPECT_EQ(single.GetMargins().left, 3);
    EXPECT_EQ(single.GetMargins().bottom, 3);
    EXPECT_EQ(single.GetRect(), wxRect(90, 10, 200, 23));
    EXPECT_EQ(single.GetTextEditMode(), kxTEXTEDIT_SINGLELINE);
    EXPECT_EQ(single.GetEventManager()->GetSubmit(), 13);
    EXPECT_EQ(single.GetEventManager()->GetAttempts(), 3);
    const CKXEventListener& answer = OnlyListener(single);
    EXPECT_EQ(answer.GetType(), kxEVENT_TEXT_SINGLELINE);
    EXPECT_EQ(answer.GetValue(), "");
    EXPECT_EQ(answer.GetPoints(), 1);

    CKXTextInput multi(true, nullptr);
    EXPECT_EQ(OnlyListener(multi).GetType(), kxEVENT_TEXT_MULTILINE);
    EXPECT_EQ(multi.GetRect(), wxRect(70, 10, 250, 150));
    EXPECT_EQ(multi.GetTextEditMode(), kxTEXTEDIT_RICH);
    // A multi-line box refuses to be a password box and says so by returning false. Once made
    // single-line it accepts, and turning it multi-line again drops the flag, so the two never
    // hold together.
    EXPECT_FALSE(multi.SetPassword(true));
    EXPECT_FALSE(multi.IsPassword());
    multi.SetMultiLine(false);
    EXPECT_TRUE(multi.SetPassword(true));
    EXPECT_TRUE(multi.IsPassword());
    multi.SetMultiLine(true);
    EXPECT_FALSE(multi.IsPassword());

    // The shape of a text box is fixed: asking for an oval is ignored.
    multi.SetShapeType(kxSHAPE_OVAL);
    EXPECT_EQ(multi.GetShapeType(), kxSHAPE_ROUNDED_RECTANGLE);
    // Asking for the defaults again must not add a second answer listener.
    multi.CreateDefaultListeners();
    EXPECT_EQ(Answers(multi).size(), 1u);

    // The caption quotes the answer held by the listener, so one with a known answer replaces the
    // default.
    multi.GetEventManager()->ClearListeners();
    multi.GetEventManager()->AddListener(
        std::make_unique<CKXEventListener>(kxEVENT_TEXT_SINGLELINE, "Hello", 1));
    EXPECT_EQ(multi.MakeCaptionText(),
              KXFormatStringMan::Get()->FormatString(kxFMT_TYPE, "", "", "Hello"));
}

TEST(TextBox, TypesItsAnswerEvenlyOverItsTime)
{
    // Typing ends 500 ms before the box does. For 3500 ms the six letters of "Answer" take 3000
    // ms, so 1500 ms shows 3 of them. A box of 400 ms has no time left for typing and shows
    // everything at once.
    const struct
    {
        // An entrance effect delays the start by its length. With 500 ms, typing runs from 500 to
        // 3000, and at 1750 half of those 2500 ms have passed: 3 letters.
        int duration, entrance;
        wxInt64 time;
        int typed; // -1: all of it
    } cases[] = {
        {3500, 0, 0, 0},        {3500, 0, 1500, 3},    {3500, 0, 3000, -1},
        {3500, 0, 5000, -1},    {3500, 500, 400, 0},   {3500, 500, 1750, 3},
        {400, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.entrance << " " << c.time);
        CKXTextInput box = Answering("Answer", 0, c.duration);
        // A length of 0 stands for no effect at all, so none is created.
        if (c.entrance)
            box.SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, c.entrance, 2));
        EXPECT_EQ(box.GetTypedLength(c.time), c.typed);
    }
    // An exit effect ends the typing 500 ms before it starts.
    CKXTextInput leaving = Answering("Answer", 0, 4000);
    leaving.SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 2));
    // The effect starts at 3500, so typing ends at 3000 and 1500 is again halfway.
    EXPECT_EQ(leaving.GetTypedLength(1500), 3);
}

TEST(ButtonAndAreas, NewOnesTakeTheirDefaults)
{
    const CKXButton button(nullptr);
    EXPECT_EQ(button.GetMargins().top, 1);
    EXPECT_EQ(button.GetMargins().left, 5);
    EXPECT_EQ(button.GetMargins().right, 5);
    EXPECT_EQ(button.GetMargins().bottom, 2);
    EXPECT_EQ(button.GetRect(), wxRect(110, 10, 80, 25));
    EXPECT_EQ(button.GetEntranceEffect(), nullptr);
    EXPECT_EQ(button.GetEventManager()->GetMode(), kxEVALUATE_COMPLETION);
    // This counts the result listeners too, which Answers would leave out: a new button has none
    // of either sort.
    EXPECT_EQ(button.GetEventManager()->GetListenerCount(), 0);
    EXPECT_EQ(button.GetTextEditMode(), kxTEXTEDIT_SINGLELINE);

    const CKXInputCtrl keys(kxINPUT_KEY_STROKE, nullptr);
    EXPECT_EQ(keys.GetRect(), wxRect(30, 10, 120, 40));
    EXPECT_EQ(keys.GetShowMode(), 0);
    EXPECT_EQ(OnlyListener(keys).GetType(), kxEVENT_KEY_STROKE);
    // Listener values are text, even where they stand for a number.
    EXPECT_EQ(OnlyListener(keys).GetValue(), "32");
    EXPECT_EQ(keys.GetKindName(), "Key Stroke");

    const CKXInputCtrl click(kxINPUT_MOUSE_CLICK, nullptr);
    EXPECT_EQ(OnlyListener(click).GetType(), kxEVENT_MOUSE_CLICK);
    EXPECT_EQ(OnlyListener(click).GetValue(), "1");
    EXPECT_EQ(click.GetShowMode(), kxSHOW_DEMO | kxSHOW_TUTORIAL);

    CKXInputCtrl hover(kxINPUT_MOUSE_HOVER, nullptr);
    // A hover area has nothing for the viewer to get right, so it has no input listener and is not
    // evaluated.
    EXPECT_TRUE(Answers(hover).empty());
    EXPECT_EQ(hover.GetEventManager()->GetMode(), kxEVALUATE_NONE);
    EXPECT_EQ(hover.GetEventManager()->GetPause(), kxPAUSE_NONE);
    EXPECT_EQ(hover.GetShapeType(), kxSHAPE_RECTANGLE);
    EXPECT_EQ(hover.GetRect(), wxRect(50, 10, 120, 120));

    CKXInputOptions options(kxCONTROL_INPUT, kxINPUT_MOUSE_HOVER, false);
    EXPECT_EQ(options.GetConfigPrefix(), "core.input.hover.");
    EXPECT_TRUE(options.HasHint());
    EXPECT_FALSE(options.HasCorrect());
    // For text boxes the last argument selects the multi-line settings, which have a prefix of
    // their own.
    EXPECT_EQ(CKXInputOptions(kxCONTROL_TEXTINPUT, 0, true).GetConfigPrefix(),
              "core.input.textarea.");

    // An area that has any listener gets no default one.
    CKXInputCtrl basic(kxINPUT_MOUSE_CLICK);
    basic.GetEventManager()->AddListener(std::make_unique<CKXEventListener>(kxEVENT_ROLLOVER));
    basic.CreateDefaultListeners();
    EXPECT_EQ(basic.GetEventManager()->GetListenerCount(), 1);
    EXPECT_EQ(basic.GetEventManager()->GetListener(0)->GetType(), kxEVENT_ROLLOVER);
}

TEST(ButtonAndAreas, CaptionsNameTheInput)
{
    KXFormatStringMan* templates = KXFormatStringMan::Get();
    // Expected captions come from the same templates the controls use, so the cases test which
    // template is chosen, not its wording. One literal caption below pins the wording.
    const auto format = [&](int id, const wxString& name = "", const wxString& type = "",
                            const wxString& value = "") {
        return templates->FormatString(id, name, type, value);
    };
    const struct
    {
        // The value selects the kind of click: 1 single, 3 right, 4 double. For 7 there is no
        // caption, even with a name.
        unsigned int value;
        const char* name;
        // Role 0 means the type is unknown and gives the template with the name alone. The role
        // can also change the verb: a single click on role 12 reads as selecting.
        std::uint32_t role;
        wxString expected;
    } clicks[] = {
        {3, "", 0, format(kxFMT_RCLICK)},
        {1, "OK", 0, format(kxFMT_CLICK_NAME, "OK")},
        {4, "OK", 43, format(kxFMT_DBLCLICK_NAME_TYPE, "OK", kxGetAccessibleRoleName(43))},
        {1, "Open", 12, format(kxFMT_SELECT_NAME_TYPE, "Open", kxGetAccessibleRoleName(12))},
        {7, "OK", 0, ""},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.value);
        CKXInputCtrl area(kxINPUT_MOUSE_CLICK);
        area.GetEventManager()->AddListener(
            std::make_unique<CKXEventListener>(kxEVENT_MOUSE_CLICK, c.value, 1));
        area.SetItemText(c.name);
        area.SetItemRole(c.role);
        EXPECT_EQ(area.MakeCaptionText(), c.expected);
    }
    EXPECT_EQ(format(kxFMT_RCLICK), "Right click here");

    // 0x2000004 is the double click 4 from the table with a higher bit set, which must come out as
    // a Ctrl prefix before the same caption.
    CKXInputCtrl ctrl(kxINPUT_MOUSE_CLICK);
    ctrl.GetEventManager()->AddListener(
        std::make_unique<CKXEventListener>(kxEVENT_MOUSE_CLICK, 0x2000004u, 1));
    ctrl.SetItemText("OK");
    ctrl.SetItemRole(43);
    wxString expected = format(kxFMT_DBLCLICK_NAME_TYPE, "OK", kxGetAccessibleRoleName(43));
    // The prefix is added to the string in place.
    templates->AddModifierPrefixes(expected, kxKEYMOD_CTRL);
    EXPECT_EQ(ctrl.MakeCaptionText(), expected);
    // Without this, a prefix function that did nothing would leave both sides equal and the check
    // above would prove nothing.
    EXPECT_NE(expected, format(kxFMT_DBLCLICK_NAME_TYPE, "OK", kxGetAccessibleRoleName(43)));

    CKXInputCtrl keys(kxINPUT_KEY_STROKE);
    keys.GetEventManager()->AddListener(std::make_unique<CKXEventListener>(
        kxEVENT_KEY_STROKE, kxMakeKeyValue(kxKEYMOD_CTRL, 'S'), 1));
    EXPECT_EQ(keys.MakeCaptionText(),
              format(kxFMT_PRESS, "", "", kxFormatKeyStroke(kxMakeKeyValue(kxKEYMOD_CTRL, 'S'), "+")));
    EXPECT_EQ(CKXInputCtrl(kxINPUT_MOUSE_HOVER).MakeCaptionText(), "");
}

TEST(ButtonAndAreas, JsonKeepsTheInputKind)
{
    const CKXInputCtrl keys(kxINPUT_KEY_STROKE, nullptr);
    wxJSONValue json;
    keys.Save(json);
    std::unique_ptr<CKXControl> read;
    ASSERT_EQ(KXControlFactory::Get()->CreateControlFromJSON(read, json, nullptr, -1, -1, -1), 0);
    // The cast relies on the factory having picked the class from the JSON; the input kind then
    // has to be read back separately.
    EXPECT_EQ(static_cast<CKXInputCtrl&>(*read).GetInputKind(), kxINPUT_KEY_STROKE);
    wxJSONValue again;
    read->Save(again);
    // Saving what was read and comparing the two texts shows up a written field that reading loses
    // or changes.
    EXPECT_EQ(kxtest::Compact(again), kxtest::Compact(json));
}


TEST(DropDown, NewBoxesAndJson)
{
    kxtest::FakeHTMLClient html;
    const CKXComboBoxCtrl box(nullptr);
    EXPECT_EQ(box.GetRect().width, 120);
    EXPECT_EQ(box.GetMargins().left, 0);
    // An index of -1 means nothing is chosen.
    EXPECT_EQ(box.GetChoice(), -1);
    EXPECT_EQ(box.GetEventManager()->GetSubmit(), kxSUBMIT_BY_ACTION);
    EXPECT_EQ(box.GetTextEditMode(), kxTEXTEDIT_SINGLELINE);

    CKXComboBoxCtrl chosen;
    chosen.SetChoice(2);
    wxJSONValue json;
    chosen.Save(json);
    std::unique_ptr<CKXControl> read;
    ASSERT_EQ(KXControlFactory::Get()->CreateControlFromJSON(read, json, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(static_cast<CKXComboBoxCtrl&>(*read).GetChoice(), 2);
    json["choice"] = "2";
    // A choice of the wrong JSON type is neither converted nor an error. It resets the choice to
    // -1 and does not keep the 2 read before.
    EXPECT_EQ(read->Load(json, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(static_cast<CKXComboBoxCtrl&>(*read).GetChoice(), -1);
}
