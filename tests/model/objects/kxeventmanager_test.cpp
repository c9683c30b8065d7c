// Event managers and listeners: stored form, matching, merging, action lists, moves, the
// convenience operations, and the manager inside an object on a slide.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxslide.h"
#include "tests/model/objects/interactiontestutil.h"

using namespace kxtest;

namespace {

// Returns the whole stored form as one string, so a comparison also covers the order of the
// members and any member that should be absent.
std::string Saved(const CKXEventManager& manager)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    EXPECT_EQ(manager.Save(json), 0);
    return Compact(json);
}

std::string Saved(const CKXEventListener& listener)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    listener.Save(json);
    return Compact(json);
}

// Type and value of every listener.
std::vector<std::pair<int, std::string>> Events(const CKXEventManager& manager)
{
    std::vector<std::pair<int, std::string>> events;
    for (int i = 0; i < manager.GetListenerCount(); ++i)
        events.emplace_back(manager.GetListener(i)->GetType(),
                            manager.GetListener(i)->GetValue().utf8_string());
    return events;
}

// Reads through the count and the index, so the result looks the same whether the listener holds a
// single action or a list.
std::vector<int> ActionTypes(const CKXEventListener& listener)
{
    std::vector<int> types;
    for (int i = 0; i < listener.GetActionCount(); ++i)
        types.push_back(listener.GetAction(i)->GetType());
    return types;
}

// Returns an owning pointer because AddListener takes the listener over.
std::unique_ptr<CKXEventListener> Listener(int type, const char* value, int points = 1)
{
    return std::make_unique<CKXEventListener>(type, value, points);
}

} // namespace

// Mode and submit come from the constructor, and the other members start at fixed values. The two
// named submit modes are stored as negative numbers, -1 and -2, apart from a positive one such as
// 13.
TEST(EventManager, NewManagersSaveTheirDefaults)
{
    const struct
    {
        int mode, submit;
        const char* json;
    } cases[] = {
        {kxEVALUATE_GRADED, 13,
         R"({"pause":-2,"timeout":-1,"attempts":-1,"mode":0,"points":1,"submit":13,"flags":0,"listeners":[]})"},
        {kxEVALUATE_COMPLETION, kxSUBMIT_AUTO,
         R"({"pause":-2,"timeout":-1,"attempts":-1,"mode":1,"points":1,"submit":-1,"flags":0,"listeners":[]})"},
        {kxEVALUATE_GRADED, kxSUBMIT_BY_ACTION,
         R"({"pause":-2,"timeout":-1,"attempts":-1,"mode":0,"points":1,"submit":-2,"flags":0,"listeners":[]})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Saved(CKXEventManager(c.mode, c.submit)), c.json);
}

TEST(EventManager, StoredFormReadsBackTheSame)
{
    // Covers the three shapes of a listener: one action stored directly, several wrapped in an
    // action of type 24 whose data holds them as subacts, and none, where the actions key is left
    // out. The unknown event type 99 must survive as well.
    const std::string stored =
        R"({"pause":1500,"timeout":30,"attempts":3,"mode":0,"points":10,"submit":-2,"flags":7,"listeners":[)"
        R"({"etype":13,"evalue":"Yes","points":5,"actions":{"type":7,"data":{"type":1,"int":2}}},)"
        R"({"etype":24,"evalue":"-2","points":1,"actions":{"type":24,"data":{"type":5,"subacts":[)"
        R"({"type":15,"data":{"type":1,"int":4}},{"type":1}]}}},)"
        R"({"etype":99,"evalue":"kept","points":0}]})";
    // Built with a mode and submit that differ from the stored ones, so the comparison fails if
    // Load leaves either untouched.
    CKXEventManager manager(4, 0);
    ASSERT_EQ(manager.Load(Parse(stored), nullptr), 0);
    EXPECT_EQ(Saved(manager), stored);
    EXPECT_EQ(Saved(CKXEventManager(manager)), stored) << "copy";
}

TEST(EventManager, ReadersTakeWhatFitsAndReplaceTheListeners)
{
    CKXEventManager manager(1, -1);
    // This listener must be gone after loading, because Load replaces the listeners and does not
    // add to them.
    manager.FindOrAddListener(kxEVENT_COMPLETE, "");
    manager.SetFlags(2);
    // Unusable values leave the member as it was, so pause stays -2. Attempts below -1 are raised
    // to -1, and 4294967295 wraps to -1 in the signed flags. A listener value given as the number
    // 65 becomes text, while true becomes empty. The bare 7 still yields a default listener, so
    // the positions of its neighbours do not shift. The leading plus is not standard JSON, but
    // this reader takes it.
    ASSERT_EQ(manager.Load(Parse(R"({"attempts":-7,"pause":"x","flags":+4294967295,"listeners":)"
                                 R"([{"evalue":65},{"etype":10,"evalue":true,"actions":null},7]})"),
                           nullptr),
              0);
    EXPECT_EQ(Saved(manager),
              R"({"pause":-2,"timeout":-1,"attempts":-1,"mode":1,"points":1,"submit":-1,"flags":-1,"listeners":[)"
              R"({"etype":0,"evalue":"65","points":1},{"etype":10,"evalue":"","points":1},)"
              R"({"etype":0,"evalue":"","points":1}]})");

    // Members missing from the JSON keep their values, but a missing listeners key empties the
    // list.
    manager.Load(Parse(R"({"mode":3})"), nullptr);
    EXPECT_EQ(manager.GetListenerCount(), 0) << "no listeners key: none";
    EXPECT_EQ(manager.GetMode(), 3);
    manager.SetAttempts(-5);
    EXPECT_EQ(manager.GetAttempts(), -1);
}

TEST(EventManager, ListenersMatchByTheFormOfTheirValues)
{
    // How values compare depends on the event type. Key strokes compare as numbers with an empty
    // value counting as 0, so "" matches "0". For clicks and incorrect attempts a value that is
    // not a number matches nothing, not even the same text. Text answers compare exactly,
    // including case. Correct, selected and none ignore the value altogether, and the unknown type
    // 99 does not match even itself.
    const struct
    {
        int type;
        const char* value;
        int otherType;
        const char* other;
        bool matches;
    } cases[] = {
        {kxEVENT_KEY_STROKE, "", kxEVENT_KEY_STROKE, "0", true},
        {kxEVENT_KEY_STROKE, "33554744", kxEVENT_KEY_STROKE, "33554744", true},
        {kxEVENT_KEY_STROKE, "65", kxEVENT_KEY_STROKE, "66", false},
        {kxEVENT_MOUSE_CLICK, "abc", kxEVENT_MOUSE_CLICK, "abc", false},
        {kxEVENT_MOUSE_CLICK, "-1", kxEVENT_MOUSE_CLICK, "4294967295", false},
        {kxEVENT_MOUSE_CLICK, "1", kxEVENT_KEY_STROKE, "1", false},
        {kxEVENT_INCORRECT, "-1", kxEVENT_INCORRECT, "-1", true},
        {kxEVENT_INCORRECT, "-1", kxEVENT_INCORRECT, "abc", false},
        {kxEVENT_INCORRECT, "", kxEVENT_INCORRECT, "", false},
        {kxEVENT_TEXT_SINGLELINE, "Yes", kxEVENT_TEXT_SINGLELINE, "yes", false},
        {kxEVENT_TEXT_SINGLELINE, "Yes", kxEVENT_TEXT_SINGLELINE, "Yes", true},
        {kxEVENT_CHOICE, "", kxEVENT_CHOICE, "", true},
        {kxEVENT_CORRECT, "", kxEVENT_CORRECT, "whatever", true},
        {kxEVENT_SELECTED, "1", kxEVENT_SELECTED, "2", true},
        {kxEVENT_NONE, "a", kxEVENT_NONE, "b", true},
        {99, "", 99, "", false},
    };
    for (const auto& c : cases) {
        const CKXEventListener listener(c.type, c.value, 1);
        EXPECT_EQ(listener.Matches(c.otherType, c.other), c.matches)
            << c.type << " '" << c.value << "' / " << c.otherType << " '" << c.other << "'";
        // The overload taking a listener must give the same answer as the one taking a type and a
        // value, since merging relies on the same idea of a match.
        EXPECT_EQ(listener.Matches(CKXEventListener(c.otherType, c.other, 1)), c.matches);
    }
}

TEST(EventManager, ValueTextsAndAttempts)
{
    // The text shown for an attempt comes from its number: -2 and -4 have names, 2 is "Second",
    // and 7, past the named ones, is shown as digits. A negative number without a name gives an
    // empty text.
    const struct
    {
        int type;
        const char* value;
        const char* text;
    } cases[] = {
        {kxEVENT_MOUSE_CLICK, "1", "Left click"},
        {kxEVENT_MOUSE_CLICK, "x", ""},
        {kxEVENT_INCORRECT, "-2", "All"},
        {kxEVENT_INCORRECT, "-4", "Remaining"},
        {kxEVENT_INCORRECT, "2", "Second"},
        {kxEVENT_INCORRECT, "7", "7"},
        {kxEVENT_INCORRECT, "-9", ""},
        {kxEVENT_INCORRECT, "", ""},
        {kxEVENT_TEXT_SINGLELINE, "Yes", "Yes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKXEventListener(c.type, c.value, 1).GetValueText(), c.text) << c.value;
    // The packed key is kept as decimal text: Ctrl gives 2 shifted left by 24, which is 33554432,
    // and adding 312 makes 33554744.
    EXPECT_EQ(CKXEventListener(kxEVENT_KEY_STROKE, kxMakeKeyValue(kxKEYMOD_CTRL, 312), 1).GetValue(),
              "33554744");

    CKXEventListener listener(kxEVENT_INCORRECT, "", 1);
    listener.SetSignedValue(-3);
    EXPECT_EQ(listener.GetValue(), "-3");
    // The signed and unsigned setters are separate so that the top of the unsigned range is
    // written as it is and does not turn into -1.
    listener.SetUnsignedValue(4294967295u);
    EXPECT_EQ(listener.GetValue(), "4294967295");

    // The order is one for display and not that of the numbers: "All But Last" is -3 and "Last" is
    // -1, so an index into this list cannot serve as the stored value.
    const wxArrayString labels = kxListAttemptLabels();
    EXPECT_EQ(std::vector<wxString>(labels.begin(), labels.end()),
              (std::vector<wxString>{"All", "All But Last", "First", "Second", "Third", "Last",
                                     "Remaining"}));
    const struct
    {
        // Accepts an exact label or a positive number. Zero, negative numbers, another case and a
        // trailing blank are refused, and the output then stays 0.
        const char* text;
        bool ok;
        int value;
    } parsed[] = {{"All But Last", true, -3}, {"Last", true, -1}, {"12", true, 12},
                  {"0", false, 0},            {"-1", false, 0},  {"first", false, 0},
                  {"3 ", false, 0}};
    for (const auto& p : parsed) {
        int value = 0;
        EXPECT_EQ(kxParseAttempt(p.text, value), p.ok) << p.text;
        EXPECT_EQ(value, p.value) << p.text;
    }
    wxString text;
    // Zero stands for no attempt, so formatting refuses it just as parsing does.
    EXPECT_FALSE(kxFormatAttempt(0, text));
    EXPECT_TRUE(kxFormatAttempt(3, text));
    EXPECT_EQ(text, "Third");
}

TEST(EventManager, FindingAndAddingListeners)
{
    CKXEventManager manager(0, 13);
    manager.AddListener(Listener(kxEVENT_CORRECT, ""));
    manager.AddListener(Listener(kxEVENT_KEY_STROKE, ""));
    manager.AddListener(Listener(kxEVENT_TEXT_SINGLELINE, "a"));
    manager.AddListener(Listener(kxEVENT_TEXT_SINGLELINE, "b"));

    // The empty key value counts as 0, so this finds the listener at position 1 and adds nothing.
    EXPECT_EQ(manager.FindOrAddListener(kxEVENT_KEY_STROKE, "0"), manager.GetListener(1));
    // No match exists, so a listener is appended with one point and no actions, and the returned
    // pointer is the manager's own.
    CKXEventListener* added = manager.FindOrAddListener(kxEVENT_TEXT_SINGLELINE, "c");
    EXPECT_EQ(added, manager.GetListener(4));
    EXPECT_EQ(added->GetPoints(), 1);
    EXPECT_EQ(added->GetActionCount(), 0);

    // With a type given, the index counts only listeners of that type. The texts sit at positions
    // 2, 3 and 4, so index 1 is "b" and index 3 is past the end.
    EXPECT_EQ(manager.GetListener(1, kxEVENT_TEXT_SINGLELINE)->GetValue(), "b");
    EXPECT_EQ(manager.GetListener(3, kxEVENT_TEXT_SINGLELINE), nullptr);
    EXPECT_EQ(manager.GetListener(5), nullptr);
    // Asking for no particular type gives the first listener that is not a result event, which
    // passes over the correct one at position 0.
    EXPECT_EQ(manager.FindListenerByType(kxEVENT_NONE), manager.GetListener(1))
        << "result events are skipped";
    EXPECT_EQ(manager.FindListenerByType(kxEVENT_CORRECT), manager.GetListener(0));
    EXPECT_EQ(manager.FindListenerByType(kxEVENT_TIMEOUT), nullptr);
}

TEST(EventManager, AddingAMatchingListenerMergesIntoTheExistingOne)
{
    CKXEventManager manager(0, -2);
    manager.AddListener(Listener(kxEVENT_TEXT_SINGLELINE, "a"));
    auto b = Listener(kxEVENT_TEXT_SINGLELINE, "b", 2);
    b->AddAction(MakeAction(kxSACTION_PAUSE));
    EXPECT_EQ(manager.AddListener(std::move(b)), 1);

    auto again = Listener(kxEVENT_TEXT_SINGLELINE, "b", 7);
    again->AddAction(MakeAction(kxSACTION_END));
    again->AddAction(IntAction(kxSACTION_HIDE, 4));
    // The match decides where it goes, not the requested position 0, so the existing index 1 comes
    // back. Points are replaced, 2 by 7, and not added up, while the actions are appended behind
    // the pause already there.
    EXPECT_EQ(manager.AddListener(std::move(again), 0), 1);
    EXPECT_EQ(manager.GetListenerCount(), 2);
    EXPECT_EQ(manager.GetListener(1)->GetPoints(), 7);
    EXPECT_EQ(ActionTypes(*manager.GetListener(1)),
              (std::vector<int>{kxSACTION_PAUSE, kxSACTION_END, kxSACTION_HIDE}));

    EXPECT_EQ(manager.AddListener(Listener(kxEVENT_TEXT_SINGLELINE, "c"), 0), 0);
    // A position past the end appends, so 9 in a list of three gives 3. A null listener is refused
    // with -1.
    EXPECT_EQ(manager.AddListener(Listener(kxEVENT_TEXT_SINGLELINE, "d"), 9), 3);
    EXPECT_EQ(manager.AddListener(nullptr), -1);
    EXPECT_EQ(Events(manager), (std::vector<std::pair<int, std::string>>{
                                   {13, "c"}, {13, "a"}, {13, "b"}, {13, "d"}}));
}

TEST(EventManager, ListenerActionsBecomeAListAndBack)
{
    CKXEventListener listener(kxEVENT_CORRECT, "", 1);
    EXPECT_EQ(listener.AddAction(nullptr), -1);
    auto first = MakeAction(kxSACTION_PAUSE);
    // Kept for identity checks, as the owning pointer is moved into the listener on the next step.
    CKXSAction* pause = first.get();
    EXPECT_EQ(listener.AddAction(std::move(first)), 0);
    EXPECT_EQ(Saved(listener), R"({"etype":23,"evalue":"","points":1,"actions":{"type":1}})");
    // The second action turns the single one into a list: a wrapper of type 24 appears in the
    // stored form, while the count and the index still see just the inner actions.
    EXPECT_EQ(listener.AddAction(MakeAction(kxSACTION_END)), 1);
    EXPECT_EQ(listener.AddAction(IntAction(kxSACTION_SHOW, 2), 0), 0);
    EXPECT_EQ(Saved(listener),
              R"({"etype":23,"evalue":"","points":1,"actions":{"type":24,"data":{"type":5,"subacts":[)"
              R"({"type":15,"data":{"type":1,"int":2}},{"type":1},{"type":3}]}}})");
    // The first action was moved into the list and not copied, so pointers to it held elsewhere
    // stay good.
    EXPECT_EQ(listener.GetAction(1), pause);
    EXPECT_EQ(listener.GetAction(3), nullptr);

    // From 15, 1, 3 the first action moves down to give 1, 15, 3. Moving position 2 up then gives
    // 1, 3, 15.
    listener.MoveActionsDown({0});
    EXPECT_EQ(ActionTypes(listener), (std::vector<int>{1, 15, 3}));
    listener.MoveActionsUp({2});
    EXPECT_EQ(ActionTypes(listener), (std::vector<int>{1, 3, 15}));

    std::unique_ptr<CKXSAction> removed;
    // Ownership passes to the caller through removed, which keeps the pause alive for the failed
    // lookup further down.
    EXPECT_EQ(listener.RemoveAction(pause, removed), 0);
    EXPECT_EQ(removed.get(), pause);
    listener.RemoveActionsAt({0});
    EXPECT_EQ(ActionTypes(listener), std::vector<int>{15});
    CKXSAction* last = listener.GetAction(0);
    // The pause has already left the listener, so it is not found and the call reports -1.
    EXPECT_EQ(listener.RemoveAction(pause, removed), -1);
    // Taking out the last action also drops the wrapper, so the stored form has no actions key and
    // not an empty list.
    EXPECT_EQ(listener.RemoveAction(last, removed), 0);
    EXPECT_EQ(listener.GetActionCount(), 0) << "an emptied list goes";
    EXPECT_EQ(Saved(listener), R"({"etype":23,"evalue":"","points":1})");

    // A single action.
    listener.AddAction(std::move(removed));
    // A single action has no list to index, so a selection naming more than position 0 is ignored
    // as a whole.
    listener.RemoveActionsAt({0, 1});
    EXPECT_EQ(listener.GetActionCount(), 1) << "only the selection {0} removes a single action";
    listener.RemoveActionsAt({0});
    EXPECT_EQ(listener.GetActionCount(), 0);

    auto own = MakeAction(kxSACTION_END);
    CKXSAction* end = own.get();
    EXPECT_EQ(listener.SetAction(std::move(own)), nullptr);
    // This second unique_ptr claims an object the listener already owns. SetAction has to notice
    // the same address and let go of it without deleting, or the action would be destroyed while
    // in use.
    EXPECT_EQ(listener.SetAction(std::unique_ptr<CKXSAction>(end)), nullptr)
        << "the same action again changes nothing";
    EXPECT_EQ(listener.GetAction(0), end);
    // Setting null clears the action and hands the old one back. The returned temporary then
    // deletes it, so end must not be used after this.
    EXPECT_EQ(listener.SetAction(nullptr).get(), end);
}

// The default action is put on four result events, and for the incorrect one on the value -1, the
// last attempt. The flag picks the action: type 2, or type 7 carrying the integer 1.
TEST(EventManager, DefaultActionsGoToTheResultEvents)
{
    const struct
    {
        bool goForward;
        const char* action;
    } cases[] = {{false, R"({"type":2})"}, {true, R"({"type":7,"data":{"type":1,"int":1}})"}};
    for (const auto& c : cases) {
        CKXEventManager manager(0, -1);
        manager.SetDefaultActions(c.goForward);
        const std::string a = c.action;
        EXPECT_EQ(Saved(manager),
                  R"({"pause":-2,"timeout":-1,"attempts":-1,"mode":0,"points":1,"submit":-1,"flags":0,"listeners":[)"
                  R"({"etype":23,"evalue":"","points":1,"actions":)" + a + "},"
                  R"({"etype":24,"evalue":"-1","points":1,"actions":)" + a + "},"
                  R"({"etype":25,"evalue":"","points":1,"actions":)" + a + "},"
                  R"({"etype":27,"evalue":"","points":1,"actions":)" + a + "}]}");
    }

    CKXEventManager manager(0, -1);
    // An existing listener is reused and keeps its place and its actions. The default goes behind
    // the end action, giving types 3 and 2, and the three missing listeners are appended after it.
    manager.FindOrAddListener(kxEVENT_TIMEOUT, "")->AddAction(MakeAction(kxSACTION_END));
    manager.SetDefaultActions(false);
    EXPECT_EQ(Events(manager), (std::vector<std::pair<int, std::string>>{
                                   {27, ""}, {23, ""}, {24, "-1"}, {25, ""}}));
    EXPECT_EQ(ActionTypes(*manager.GetListener(0)), (std::vector<int>{3, 2}));
}

TEST(EventManager, ShowAndHideActionsRunFirst)
{
    auto note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    note->SetId(12);
    note->SetStartTime(800);
    CKXEventManager manager(0, -1);
    manager.SetDefaultActions(false);
    // The show action is put in front of the default one, giving 15 before 2. Showing also changes
    // the target: its start time of 800 becomes -1, as it now waits for one show action and not
    // for a time.
    manager.AddShowHideAction(note.get(), kxEVENT_CORRECT, "", true);
    EXPECT_EQ(note->GetStartTime(), -1);
    EXPECT_EQ(ActionTypes(*manager.GetListener(0)), (std::vector<int>{15, 2}));

    note->SetStartTime(800);
    // No listener for this event exists, so one is added at position 4. The action refers to its
    // target by id, here 12.
    manager.AddShowHideAction(note.get(), kxEVENT_ROLLOUT, "", false);
    EXPECT_EQ(note->GetStartTime(), 800) << "hiding leaves the start time";
    ASSERT_EQ(manager.GetListenerCount(), 5);
    EXPECT_EQ(Saved(*manager.GetListener(4)),
              R"({"etype":7,"evalue":"","points":1,"actions":{"type":16,"data":{"type":1,"int":12}}})");
    // Without a target the call does nothing, and in particular leaves no empty listener behind.
    manager.AddShowHideAction(nullptr, kxEVENT_ROLLOVER, "", true);
    EXPECT_EQ(manager.GetListenerCount(), 5);
}

// A move swaps a listener with the nearest one of the same type and steps over the others, which
// keep their places. The selection is rewritten to follow the moved listeners.
TEST(EventManager, SelectedListenersMoveAmongThoseOfTheirType)
{
    // Text listeners a..d among others.
    const std::vector<std::pair<int, std::string>> start = {
        {13, "a"}, {23, ""}, {13, "b"}, {13, "c"}, {25, ""}, {13, "d"}};
    enum Op { Up, Down, Remove };
    const struct
    {
        Op op;
        std::vector<int> positions;
        std::vector<std::string> order; // values by position
        std::vector<int> selection;
    } cases[] = {
        {Up, {2}, {"b", "", "a", "c", "", "d"}, {0}},
        {Up, {0, 2, 5}, {"a", "", "b", "d", "", "c"}, {0, 2, 3}},
        {Up, {2, 3}, {"b", "", "c", "a", "", "d"}, {0, 2}},
        {Up, {2, 4}, {"b", "", "a", "c", "", "d"}, {0, 4}},
        {Down, {3}, {"a", "", "b", "d", "", "c"}, {5}},
        {Down, {0, 3, 5}, {"b", "", "a", "c", "", "d"}, {2, 3, 5}},
        {Down, {1, 3}, {"a", "", "b", "d", "", "c"}, {1, 5}},
        {Remove, {1, 3, 5}, {"a", "b", ""}, {1, 3, 5}},
        {Remove, {0, 9}, {"a", "", "b", "c", "", "d"}, {0, 9}},
    };
    for (const auto& c : cases) {
        CKXEventManager manager(0, -2);
        for (const auto& [type, value] : start)
            manager.AddListener(Listener(type, value.c_str()));
        // A copy, because the moves change the selection in place and the message below still
        // needs the original.
        std::vector<int> selection = c.positions;
        if (c.op == Up)
            manager.MoveListenersUp(selection, kxEVENT_TEXT_SINGLELINE);
        else if (c.op == Down)
            manager.MoveListenersDown(selection, kxEVENT_TEXT_SINGLELINE);
        else
            manager.RemoveListenersAt(selection);
        std::vector<std::string> order;
        for (const auto& event : Events(manager))
            order.push_back(event.second);
        EXPECT_EQ(order, c.order) << "op " << c.op << " first " << c.positions.front();
        EXPECT_EQ(selection, c.selection) << "op " << c.op << " first " << c.positions.front();
    }
}

TEST(EventManager, ObjectsRenumberAndCountTheirTargets)
{
    CKXSlide slide;
    auto message = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    message->SetId(5);
    // The slide takes over the released object, so this raw pointer is a borrowed one that lasts
    // as long as the slide keeps it.
    CKXControl* target = message.get();
    slide.AddTopLevelControl(message.release(), -1);
    auto owned = KXControlFactory::Get()->CreateControl(kxCONTROL_BUTTON);
    owned->SetId(6);
    CKXControl* button = owned.get();
    slide.AddTopLevelControl(owned.release(), -1);

    auto manager = std::make_unique<CKXEventManager>(1, -1);
    manager->FindOrAddListener(kxEVENT_COMPLETE, "")->AddAction(IntAction(kxSACTION_SHOW, 5));
    manager->FindOrAddListener(kxEVENT_ROLLOVER, "")->AddAction(IntAction(kxSACTION_SHOW, 5));
    // Both controls are on the slide, so joining can find target 5 by its id. Each of the two show
    // actions lowers its start time by one, from 0 to -2.
    EXPECT_NE(button->SetEventManager(std::move(manager)), nullptr) << "the button's own goes";
    EXPECT_EQ(target->GetStartTime(), -2) << "two show actions on joining";

    // The outgoing manager gives its two back while the copy counts its own, so the total stays -2
    // and neither doubles nor returns to 0. The old one is kept for later use.
    std::unique_ptr<CKXEventManager> old = button->SetEventManager(std::make_unique<CKXEventManager>(*button->GetEventManager()));
    EXPECT_EQ(target->GetStartTime(), -2) << "the copy takes over the count";
    // Dropping the manager takes both show actions away, and the target is back at start time 0.
    button->SetEventManager(nullptr);
    EXPECT_EQ(target->GetStartTime(), 0);

    // Pasting renumbers the object and the targets of its actions.
    button->SetEventManager(std::move(old));
    // The map leads from old ids to new ones. The button registers its own, and the target is
    // entered by hand because it is a separate object.
    KXIdMap map;
    button->RegisterIds(map);
    map[6] = 60;
    map[5] = 50;
    const std::unique_ptr<CKXControl> copy = button->Clone();
    // Renumbering changes the copy's id from 6 to 60 and the target of its action from 5 to 50.
    // The check on the original shows that the clone does not share its action data.
    copy->RemapIds(map);
    EXPECT_EQ(copy->GetId(), 60);
    EXPECT_EQ(static_cast<CKXSActionDataInt*>(copy->GetEventManager()->GetListener(1)->GetAction(0)->GetData())
                  ->GetValue(),
              50);
    EXPECT_EQ(static_cast<CKXSActionDataInt*>(button->GetEventManager()->GetListener(1)->GetAction(0)->GetData())
                  ->GetValue(),
              5)
        << "the original keeps its own";
}
