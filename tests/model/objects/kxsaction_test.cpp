// Scripted actions: stored form, data kinds, lists, descriptions and object references.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "tests/model/objects/interactiontestutil.h"
#include "tests/support/wxtestenv.h"

using namespace kxtest;

namespace {

// Gives the action's stored form as one string. The tests compare whole strings, so the order of
// the keys and the absence of a key count too.
std::string Saved(const CKXSAction& action)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    action.Save(json);
    return Compact(json);
}

// Also expects Load to report success, so the misfit inputs passed through here must be accepted
// and not refused. EXPECT is used because ASSERT cannot leave a function that returns a value.
std::unique_ptr<CKXSAction> Loaded(const std::string& text)
{
    auto action = std::make_unique<CKXSAction>();
    EXPECT_EQ(action->Load(Parse(text), KXLoadContext()), 0);
    return action;
}

// Moves the actions into a new list action in the given order. An inserted list is spread into its
// elements, as ListsTakeTheElementsOfInsertedLists shows, so this cannot build a list within a
// list; the nesting test loads stored text instead.
std::unique_ptr<CKXSAction> ListOf(std::vector<std::unique_ptr<CKXSAction>> actions)
{
    auto list = std::make_unique<CKXSActionDataActionsList>();
    for (auto& action : actions)
        list->Insert(std::move(action));
    return MakeAction(kxSACTION_LIST, std::move(list));
}

// Makes a list whose object ids serve as markers: reading them back with HiddenIds shows the order
// of the elements after an operation.
std::unique_ptr<CKXSAction> HideList(const std::vector<int>& ids)
{
    std::vector<std::unique_ptr<CKXSAction>> actions;
    for (const int id : ids)
        actions.push_back(IntAction(kxSACTION_HIDE, id));
    return ListOf(std::move(actions));
}

} // namespace

TEST(SAction, StoredFormOfEveryDataKindReadsBackTheSame)
{
    // Left as constructed, so its row shows the defaults of web data: flag 63 and a window of 640
    // by 480 at 0, 0.
    auto web = std::make_unique<CKXSActionDataWeb>("http://example.org/?a=1&b=2");
    auto popup = std::make_unique<CKXSActionDataWeb>("x.html");
    popup->SetWindowType(kxWEBWIN_POPUP);
    popup->SetWindowName("help");
    popup->SetFeatures(kxWEBFEAT_RESIZABLE | kxWEBFEAT_SCROLLBARS);
    // The arguments are top, left, width and height, in that order: 10 is stored as "top" and 20
    // as "left".
    popup->SetPlacement(10, 20, 300, 200);
    std::vector<std::unique_ptr<CKXSAction>> steps;
    // An action as constructed is type 2 without data, and is stored with no "data" key at all.
    steps.push_back(std::make_unique<CKXSAction>());
    steps.push_back(IntAction(kxSACTION_HIDE, 7));

    // The rows own their actions through unique_ptr, so they cannot be copied and the loop has to
    // take them by reference.
    struct Case
    {
        std::unique_ptr<CKXSAction> action;
        std::string json;
    } cases[] = {
        {std::make_unique<CKXSAction>(), R"({"type":2})"},
        {MakeAction(kxSACTION_PAUSE), R"({"type":1})"},
        {IntAction(kxSACTION_GOTO_SLIDE, 10004), R"({"type":5,"data":{"type":1,"int":10004}})"},
        {IntAction(21, -3), R"({"type":21,"data":{"type":1,"int":-3}})"},
        {MakeAction(kxSACTION_JAVASCRIPT, std::make_unique<CKXSActionDataString>("alert(\"hi\")")),
         R"j({"type":14,"data":{"type":2,"str":"alert(\"hi\")"}})j"},
        {MakeAction(kxSACTION_EMAIL,
                    std::make_unique<CKXSActionDataEmail>("a@b.c", "Hi", "Line", "d@e.f", "")),
         R"({"type":12,"data":{"type":3,"to":"a@b.c","subject":"Hi","body":"Line","cc":"d@e.f","bcc":""}})"},
        {MakeAction(kxSACTION_WEBPAGE, std::move(web)),
         R"({"type":13,"data":{"type":4,"url":"http://example.org/?a=1&b=2","wintype":0,)"
         R"("winname":"","flag":63,"top":0,"left":0,"width":640,"height":480}})"},
        {MakeAction(kxSACTION_WEBPAGE, std::move(popup)),
         R"({"type":13,"data":{"type":4,"url":"x.html","wintype":5,"winname":"help","flag":12,)"
         R"("top":10,"left":20,"width":300,"height":200}})"},
        {ListOf(std::move(steps)),
         R"({"type":24,"data":{"type":5,"subacts":[{"type":2},{"type":16,"data":{"type":1,"int":7}}]}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Saved(*c.action), c.json);
        // Loads the expected text, not the text just saved, so that reading is tested on its own
        // even when saving has failed.
        EXPECT_EQ(Saved(*Loaded(c.json)), c.json) << "read back";
        EXPECT_EQ(Saved(*c.action->Clone()), c.json) << "copy";
    }
}

// Shows the rules for input that does not fit. Data of a kind the type does not take is dropped
// and the type kept. A type that is missing or not a number becomes 2, which takes no data, so the
// data goes as well. A field of the wrong JSON type keeps its default: the width "wide" leaves 640
// while the height 90 beside it is taken. An element that is not an object becomes a plain type 2
// action instead of being skipped, so the elements after it keep their positions.
TEST(SAction, ReadersKeepWhatDoesNotFit)
{
    const struct
    {
        const char* json;
        const char* saved;
    } cases[] = {
        {R"({"type":13,"data":{"type":1,"int":5}})", R"({"type":13})"},
        {R"({"type":7,"data":{"type":9}})", R"({"type":7})"},
        {R"({"type":7,"data":{"int":2}})", R"({"type":7})"},
        {R"({"type":7,"data":5})", R"({"type":7})"},
        {R"({"data":{"type":1,"int":3}})", R"({"type":2})"},
        {R"({"type":"5","data":{"type":1,"int":3}})", R"({"type":2})"},
        {R"({"type":5,"data":{"type":1,"int":"3"}})", R"({"type":5,"data":{"type":1,"int":0}})"},
        {R"({"type":13,"data":{"type":4,"url":7,"width":"wide","height":90}})",
         R"({"type":13,"data":{"type":4,"url":"","wintype":0,"winname":"","flag":63,"top":0,)"
         R"("left":0,"width":640,"height":90}})"},
        {R"({"type":24,"data":{"type":5,"subacts":[5,{"type":3}]}})",
         R"({"type":24,"data":{"type":5,"subacts":[{"type":2},{"type":3}]}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Saved(*Loaded(c.json)), c.saved) << c.json;

    // A load replaces the data even when the new one is dropped.
    auto action = IntAction(kxSACTION_GOTO_SLIDE, 4);
    action->Load(Parse(R"({"type":6})"), KXLoadContext());
    EXPECT_EQ(Saved(*action), R"({"type":6})");
}

// SetData takes the owning pointer by reference and empties it only on success. A refused call
// must leave the caller's data and both halves of the action, type and data, as they were.
TEST(SAction, SetDataTakesOnlyTheKindTheTypeRequires)
{
    auto action = IntAction(kxSACTION_SHOW, 3);
    std::unique_ptr<CKXSActionData> web = std::make_unique<CKXSActionDataWeb>("u");
    EXPECT_FALSE(action->SetData(web, kxSACTION_EMAIL));
    EXPECT_NE(web, nullptr) << "the caller keeps refused data";
    // The refused call asked for the e-mail type with web data; neither the type 15 nor the value
    // 3 may have changed.
    EXPECT_EQ(Saved(*action), R"({"type":15,"data":{"type":1,"int":3}})");

    std::unique_ptr<CKXSActionData> none;
    EXPECT_FALSE(action->SetData(none, kxSACTION_HIDE)) << "hide needs an object";
    // The end action takes no data, so a null pointer is accepted here and the old integer is
    // discarded, as the next saved form shows.
    EXPECT_TRUE(action->SetData(none, kxSACTION_END));
    EXPECT_EQ(Saved(*action), R"({"type":3})");
    // The same data that was refused for e-mail fits this type; the pointer is null afterwards
    // because the action now owns it.
    EXPECT_TRUE(action->SetData(web, kxSACTION_WEBPAGE));
    EXPECT_EQ(web, nullptr);

    // Pairs an action type with the kind number that its stored data carries as "type". Kind 0
    // stands for no data, and an unknown type such as -1 gets it too.
    const struct
    {
        int type, kind;
    } kinds[] = {{1, 0}, {2, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 0}, {12, 3}, {13, 4}, {14, 2},
                 {15, 1}, {18, 1}, {21, 1}, {22, 0}, {24, 5}, {-1, 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(kxActionDataKindForType(k.type), k.kind) << k.type;

    // Integers compare by value, but two strings with the same text count as unequal. A false
    // result therefore does not prove that the contents differ.
    EXPECT_TRUE(CKXSActionDataInt(4).IsEqual(CKXSActionDataInt(4)));
    EXPECT_FALSE(CKXSActionDataInt(4).IsEqual(CKXSActionDataInt(5)));
    EXPECT_FALSE(CKXSActionDataString("4").IsEqual(CKXSActionDataString("4")));
}

TEST(SAction, ListsTakeTheElementsOfInsertedLists)
{
    auto outer = HideList({1, 2});
    CKXSActionDataActionsList* list = outer->GetList();
    ASSERT_NE(list, nullptr);
    // Inserting a list action puts its three elements at 1, 2 and 3 and pushes the old element
    // from 1 to 4. The result is the position of the first one. The list now has five elements,
    // which is why the next insertion reports 5.
    EXPECT_EQ(list->Insert(HideList({7, 8, 9}), 1), 1);
    EXPECT_EQ(HiddenIds(*list), (std::vector<int>{1, 7, 8, 9, 2}));
    EXPECT_EQ(list->Insert(IntAction(kxSACTION_HIDE, 5), 99), 5) << "past the end appends";
    // A position of -1 appends like one past the end. A null action is refused with -1 and the
    // list stays as it is.
    EXPECT_EQ(list->Insert(IntAction(kxSACTION_HIDE, 6), -1), 6);
    EXPECT_EQ(list->Insert(IntAction(kxSACTION_HIDE, 0), 0), 0);
    EXPECT_EQ(list->Insert(nullptr, 0), -1);
    EXPECT_EQ(HiddenIds(*list), (std::vector<int>{0, 1, 7, 8, 9, 2, 5, 6}));

    // Index 2 of {0, 1, 7, 8, 9, 2, 5, 6} is the action for object 7. The raw pointer stays usable
    // after Detach because "detached" then owns the same action; Detach finds it by address.
    CKXSAction* seven = list->GetAt(2);
    std::unique_ptr<CKXSAction> detached;
    EXPECT_EQ(list->Detach(seven, detached), 2);
    EXPECT_EQ(detached.get(), seven);
    EXPECT_EQ(list->Detach(seven, detached), -1) << "no longer in the list";
    // Detaching left seven elements, so 7 is the first index past the end.
    EXPECT_EQ(list->GetAt(7), nullptr);
    EXPECT_EQ(list->GetAt(-1), nullptr);
}

// Selected neighbours move as a block, and those already at the edge stay put: moving {0, 1, 3} up
// leaves 1 and 2 and only swaps 4 with 3. Positions to remove refer to the list before the call,
// so {0, 2, 4} leaves 2 and 4. The rows also pin positions out of range: 9 is ignored when moving
// up and -1 when removing, while a removal that includes 7 leaves the whole list as it was.
TEST(SAction, ListSelectionsMoveAndRemove)
{
    enum Op { Up, Down, Remove };
    const struct
    {
        Op op;
        std::vector<int> positions;
        std::vector<int> ids;
    } cases[] = {
        {Up, {2}, {1, 3, 2, 4, 5}},
        {Up, {0, 1, 3}, {1, 2, 4, 3, 5}},
        {Up, {1, 2}, {2, 3, 1, 4, 5}},
        {Up, {4, 9}, {1, 2, 3, 5, 4}},
        {Down, {2}, {1, 2, 4, 3, 5}},
        {Down, {1, 3, 4}, {1, 3, 2, 4, 5}},
        {Down, {0, 1}, {3, 1, 2, 4, 5}},
        {Remove, {0, 2, 4}, {2, 4}},
        {Remove, {-1, 3}, {1, 2, 3, 5}},
        {Remove, {1, 7}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        // The operations change the list in place, so each row starts with a new one. An id is its
        // starting position plus one. The reference is valid as long as "action" lives.
        auto action = HideList({1, 2, 3, 4, 5});
        CKXSActionDataActionsList& list = *action->GetList();
        if (c.op == Up)
            list.MoveUp(c.positions);
        else if (c.op == Down)
            list.MoveDown(c.positions);
        else
            list.RemoveAt(c.positions);
        // The message reads the first position, so a row must name at least one.
        EXPECT_EQ(HiddenIds(list), c.ids) << "op " << c.op << " first " << c.positions.front();
    }
}

// Stored lists may hold lists, and loading must not flatten them the way Insert does. Two
// near-equal elements are kept apart: list data without "subacts" is an empty list, while a list
// action without data has no list at all.
TEST(SAction, NestedStoredListsReadBackAsStored)
{
    const std::string nested =
        R"({"type":24,"data":{"type":5,"subacts":[{"type":16,"data":{"type":1,"int":1}},)"
        R"({"type":24,"data":{"type":5,"subacts":[{"type":16,"data":{"type":1,"int":2}},)"
        R"({"type":24,"data":{"type":5,"subacts":[{"type":16,"data":{"type":1,"int":3}}]}}]}},)"
        R"({"type":24,"data":{"type":5}},{"type":24},)"
        R"({"type":16,"data":{"type":1,"int":4}}]}})";
    const auto action = Loaded(nested);
    ASSERT_NE(action->GetList(), nullptr);
    const CKXSActionDataActionsList& list = *action->GetList();
    ASSERT_EQ(list.GetCount(), 5);
    // The elements at 1, 2 and 3 are list actions, not hide actions, and show up as 0 here; their
    // own contents are not mixed in.
    EXPECT_EQ(HiddenIds(list), (std::vector<int>{1, 0, 0, 0, 4}));
    ASSERT_NE(list.GetAt(1)->GetList(), nullptr);
    EXPECT_EQ(list.GetAt(1)->GetList()->GetCount(), 2);
    ASSERT_NE(list.GetAt(2)->GetList(), nullptr);
    EXPECT_EQ(list.GetAt(2)->GetList()->GetCount(), 0);
    // The saved form differs from the input in one place: the empty list is now written with
    // "subacts":[].
    EXPECT_EQ(Saved(*action),
              R"({"type":24,"data":{"type":5,"subacts":[{"type":16,"data":{"type":1,"int":1}},)"
              R"({"type":24,"data":{"type":5,"subacts":[{"type":16,"data":{"type":1,"int":2}},)"
              R"({"type":24,"data":{"type":5,"subacts":[{"type":16,"data":{"type":1,"int":3}}]}}]}},)"
              R"({"type":24,"data":{"type":5,"subacts":[]}},{"type":24},)"
              R"({"type":16,"data":{"type":1,"int":4}}]}})");

    // As deep as the reader lets a file nest, the walks still reach the action at the bottom.
    std::string deep = R"({"type":15,"data":{"type":1,"int":9}})";
    // One round adds three JSON levels: the action, its data and the array. With the two levels of
    // the innermost action that makes 160 * 3 + 2 = 482.
    for (int level = 0; level < 160; ++level)
        deep = R"({"type":24,"data":{"type":5,"subacts":[)" + deep + "]}}";
    const auto deepAction = Loaded(deep);
    // The map must be handed down through 160 lists before it turns 9 into 90.
    deepAction->RemapIds(KXIdMap{{9, 90}});
    std::string expected = R"({"type":15,"data":{"type":1,"int":90}})";
    for (int level = 0; level < 160; ++level)
        expected = R"({"type":24,"data":{"type":5,"subacts":[)" + expected + "]}}";
    EXPECT_EQ(Saved(*deepAction), expected);
}

// The map has entries for 0 and -2 on purpose, to show that such values are not looked up: for a
// submit action 0 stands for all showing questions. A slide id, a slide index or a step count of 5
// also stays 5 though the map has a 5, because it is no object id. The id 6 has no entry and is
// kept.
TEST(SAction, IdsAreRenumberedForObjectTargetsOnly)
{
    const KXIdMap map{{5, 50}, {0, 99}, {-2, 98}};
    const struct
    {
        int type, value, after;
    } cases[] = {
        {kxSACTION_SHOW, 5, 50},   {kxSACTION_HIDE, 5, 50},        {kxSACTION_SUBMIT, 5, 50},
        {21, 5, 50},               {kxSACTION_HIDE, 6, 6},         {kxSACTION_SUBMIT, 0, 0},
        {kxSACTION_SHOW, -2, -2},  {kxSACTION_GOTO_SLIDE, 5, 5},   {kxSACTION_GOTO_INDEX, 5, 5},
        {kxSACTION_GO_FORWARD, 5, 5},
    };
    for (const auto& c : cases) {
        auto action = IntAction(c.type, c.value);
        action->RemapIds(map);
        // The cast holds because the types in these rows carry integer data; a row of another kind
        // could not be read this way.
        EXPECT_EQ(static_cast<CKXSActionDataInt*>(action->GetData())->GetValue(), c.after)
            << c.type << " " << c.value;
    }
    // A list passes the map on to its elements, and an id that occurs twice is changed in both
    // places.
    auto list = HideList({5, 6, 5});
    list->RemapIds(map);
    EXPECT_EQ(HiddenIds(*list->GetList()), (std::vector<int>{50, 6, 50}));
}

// A start time below zero serves as a counter of the show actions aimed at an object. The first
// one replaces 1500 with -1 and the second makes it -2. Removing them counts back to 0 and stops
// there; the 1500 does not return.
TEST(SAction, ShowActionsCountOnTheirTargetsStartTime)
{
    CKXSlide slide;
    auto owned = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    owned->SetId(3);
    owned->SetStartTime(1500);
    // Kept to look at the control after release() has given it to the slide; the test does not own
    // it from then on.
    CKXControl* target = owned.get();
    ASSERT_EQ(slide.AddTopLevelControl(owned.release(), -1), 0);

    const auto show = IntAction(kxSACTION_SHOW, 3);
    // The steps run on the same control and build on one another, so their order is part of the
    // test.
    const struct
    {
        bool adding;
        int start;
    } steps[] = {{true, -1}, {true, -2}, {false, -1}, {false, 0}, {false, 0}};
    for (const auto& s : steps) {
        show->UpdateShowTarget(&slide, s.adding);
        EXPECT_EQ(target->GetStartTime(), s.start);
    }

    // The control is at 0 after the steps above. The two show actions for object 3 bring it to -2,
    // and the one for 404, which is not on the slide, is passed over.
    std::vector<std::unique_ptr<CKXSAction>> steps2;
    steps2.push_back(IntAction(kxSACTION_SHOW, 3));
    steps2.push_back(IntAction(kxSACTION_HIDE, 3));
    steps2.push_back(IntAction(kxSACTION_SHOW, 3));
    steps2.push_back(IntAction(kxSACTION_SHOW, 404));
    const auto list = ListOf(std::move(steps2));
    list->UpdateShowTarget(&slide, true);
    EXPECT_EQ(target->GetStartTime(), -2) << "two show actions; hide counts nothing";
    // Without a slide there is nowhere to look up targets, so the call must do nothing; otherwise
    // the count would have gone back to 0.
    list->UpdateShowTarget(nullptr, false);
    EXPECT_EQ(target->GetStartTime(), -2);
}

// Builds five slides and two images, one with a name and one without, and compares the texts shown
// for actions that point at them. A target that cannot be found still gives a text, ending in
// "Invalid slide" or "Invalid object".
TEST(SAction, DescriptionsNameTheirTargets)
{
    CKXProject project;
    std::vector<CKXSlide*> slides;
    for (int i = 0; i < 5; ++i) {
        slides.push_back(new CKXSlide());
        ASSERT_EQ(project.AddSlide(slides.back()), 0);
    }
    slides[1]->SetName("Intro");
    // Both images are put on slides[2], and objects are looked up on the current slide, so it has
    // to be the selected one before the rows are checked.
    project.SelectSlide(2, true);
    auto box = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
    box->SetId(8);
    box->SetName("Logo");
    slides[2]->AddTopLevelControl(box.release(), -1);
    auto unnamed = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
    unnamed->SetId(9);
    slides[2]->AddTopLevelControl(unnamed.release(), -1);
    // The ids are read back from the slides after they were added, and the expected texts are made
    // from them, so the test does not depend on how ids are given out.
    const int unnamedSlide = slides[4]->GetId();
    const int namedSlide = slides[1]->GetId();

    // Positions are shown counting from one: the slide at index 4 without a name is "Slide 5", and
    // index 0 is shown as 1. The plural starts at two, so 0 and 1 both say "slide". An image
    // without a name is called by its kind and id, "Image_9". A submit value of 0 needs no lookup
    // and therefore works without a project.
    struct Case
    {
        std::unique_ptr<CKXSAction> action;
        CKXProject* project;
        wxString text;
    } cases[] = {
        {std::make_unique<CKXSAction>(), nullptr, "Continue Presentation"},
        {MakeAction(kxSACTION_END), &project, "End Presentation"},
        {IntAction(kxSACTION_GOTO_SLIDE, unnamedSlide), &project,
         wxString::Format("Go to Slide: ID %d - Slide 5", unnamedSlide)},
        {IntAction(kxSACTION_GOTO_SLIDE, namedSlide), &project,
         wxString::Format("Go to Slide: ID %d - Intro", namedSlide)},
        {IntAction(kxSACTION_GOTO_SLIDE, 777), &project, "Go to Slide: Invalid slide"},
        {IntAction(kxSACTION_GOTO_SLIDE, namedSlide), nullptr, "Go to Slide: Invalid slide"},
        {IntAction(kxSACTION_GOTO_INDEX, 0), nullptr, "Go to Slide at Index: 1"},
        {IntAction(kxSACTION_GO_FORWARD, 0), nullptr, "Go Forward: 0 slide"},
        {IntAction(kxSACTION_GO_FORWARD, 1), nullptr, "Go Forward: 1 slide"},
        {IntAction(kxSACTION_GO_BACKWARD, 3), nullptr, "Go Backward: 3 slides"},
        {MakeAction(kxSACTION_EMAIL, std::make_unique<CKXSActionDataEmail>("a@b.c")), nullptr,
         "Send Email: a@b.c"},
        {MakeAction(kxSACTION_EMAIL, std::make_unique<CKXSActionDataEmail>()), nullptr,
         "Send Email"},
        {MakeAction(kxSACTION_WEBPAGE, std::make_unique<CKXSActionDataWeb>("http://x.org")),
         nullptr, "Open Webpage: http://x.org"},
        {MakeAction(kxSACTION_JAVASCRIPT, std::make_unique<CKXSActionDataString>("go()")),
         nullptr, "Execute JavaScript"},
        {IntAction(kxSACTION_SHOW, 8), &project, "Show Object: Logo"},
        {IntAction(kxSACTION_HIDE, 9), &project, "Hide Object: Image_9"},
        {IntAction(kxSACTION_HIDE, 10), &project, "Hide Object: Invalid object"},
        {IntAction(kxSACTION_SHOW, 8), nullptr, "Show Object: Invalid object"},
        {IntAction(kxSACTION_SUBMIT, 0), nullptr, "Submit: All showing questions"},
        {IntAction(kxSACTION_CLEAR_INPUT, 0), nullptr, "Clear User Input: All showing questions"},
        {IntAction(18, 0), &project, "Invalid Action: Invalid object"},
        {HideList({8}), &project, "Invalid Action"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.action->GetDescription(c.project), c.text);

    project.DeselectAllSlides();
    EXPECT_EQ(IntAction(kxSACTION_SHOW, 8)->GetDescription(&project), "Show Object: Invalid object")
        << "objects are looked up on the current slide only";
}

TEST(SAction, TablesForTheEditor)
{
    std::vector<int> types;
    for (const KXSActionTypeRow& row : kxListActionTypes(true))
        types.push_back(row.type);
    EXPECT_EQ(types, (std::vector<int>{2, 1, 3, 5, 6, 7, 8, 12, 13, 14, 15, 16, 20, 19}));
    EXPECT_EQ(kxListActionTypes(false).size(), 13u);
    EXPECT_EQ(kxListActionTypes(false).back().type, kxSACTION_CLEAR_INPUT);
    EXPECT_STREQ(kxListActionTypes(true)[8].prefix, "http://");
    EXPECT_EQ(kxGetActionLabel(kxSACTION_CLEAR_INPUT), "Clear User Input");
    EXPECT_EQ(kxGetActionLabel(0), "Invalid Action");
    EXPECT_EQ(kxGetActionLabel(17), "Invalid Action");

    const auto& windows = kxListWindowTypes();
    ASSERT_EQ(windows.size(), 5u);
    // The table is indexed by the window constants, so its rows must stay in their order. It has
    // five rows, 0 to 4; the popup type is stored as 5 and has no row here, so it must not be used
    // as an index.
    EXPECT_STREQ(windows[kxWEBWIN_NAMED].target, "other");
    EXPECT_EQ(windows[kxWEBWIN_TOP].label, "Topmost window");
}

// The initialiser runs before main, so the environment is registered before the first test starts.
// Googletest takes ownership of it; do not delete it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
