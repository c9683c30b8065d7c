// Every action family on a real project: do changes the stored slide (its JSON text and the
// name its row carries), undo gives back the exact text it had, and a redo gives the text of
// the first do again.
#include <functional>

#include <gtest/gtest.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxcursorcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/commands/commandtestutil.h"

namespace {

// Runs a table of cases against one prepared slide and compares the stored text before and after
// do, undo and redo. SetUp builds a slide with the objects the cases aim at; a Case names an
// action code, a maker that adds the target parameters, and a function that appends the values.
// The test joins the two, submits the action and ends with an undo, because all the cases share
// the same slide and fixture pointers. A case that left something behind would therefore disturb
// those after it.
class RoundTrip : public kxtest::CommandTest
{
public:
    using CommandTest::m_slide;

    void SetUp() override
    {
        CommandTest::SetUp();
        note = AddNote("A");
        note->SetFlags(note->GetFlags() & ~kxCTRL_AUTO_ACCTEXT);
        // The note needs an entrance effect from the start: cases 2034 and 2035 pass the existing
        // effect as a parameter and change one number of it.
        note->SetEntranceEffect(std::make_unique<CKXEffect>(1, 500, 2));
        note->SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, kxSUBMIT_AUTO));
        AddNote("B");
        // Cases 3013 and 3014 likewise pass the slide's own effect, so it must exist before they
        // run.
        m_slide->SetEffect(std::make_unique<CKXEffect>(1, 500, 2));
        m_slide->SetAutoAccText(false);
        m_slide->SetCursorPath(std::make_unique<CKXCursorPath>());
        path = m_slide->GetCursorPath();
        // Index -1 appends, which gives cursors at (0,0), (10,20) and (20,40). The middle one
        // becomes the stop for the 7xxx cases, while 6002 and 6003 take the first and the last.
        for (int i = 0; i < 3; ++i)
            path->InsertNewCursor(wxPoint(10 * i, 20 * i), -1);
        stop = path->GetCursor(1);
        stop->SetClickPoint(std::make_unique<CKXClickPoint>(1));
        image = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        image->SetName("Picture");
        ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(image));
        picture = Put(KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE));
        toggle = Put(KXControlFactory::Get()->CreateControl(kxCONTROL_TOGGLE));
        dropDown = Put(KXControlFactory::Get()->CreateControl(kxCONTROL_COMBOBOX));
        question = Put(std::make_unique<CKXQuestionControl>(1, false, &m_project));
        // The question control brings its children with it, so the answer is searched for rather
        // than created. The null test keeps the first match; if there is none, the ASSERT below
        // fails SetUp and GoogleTest skips the test body.
        for (CKXControl* child : *question->GetChildren())
            if (!answer && child->GetKind() == kxCONTROL_ANSWER)
                answer = child;
        ASSERT_NE(answer, nullptr);
    }

    CKXControl* Put(std::unique_ptr<CKXControl> control)
    {
        CKXControl* raw = control.get();
        EXPECT_GE(m_slide->AddTopLevelControl(control.release(), -1), 0);
        return raw;
    }

    // Without a control the action targets the note. The target goes in as parameter 0 and is not
    // owned, so the action will not delete it; the case's values follow from parameter 1 on.
    std::unique_ptr<KXCommandAction> Ctrl(int code, CKXControl* control = nullptr)
    {
        auto action = std::make_unique<CKXControlCmdAction>(code, false);
        action->AddControlParam(control ? control : note, false);
        return action;
    }
    std::unique_ptr<KXCommandAction> Slide(int code)
    {
        auto action = std::make_unique<CKXSlideCmdAction>(code, false);
        action->AddSlideParam(m_slide, false);
        return action;
    }
    std::unique_ptr<KXCommandAction> Path(int code)
    {
        auto action = std::make_unique<CKXCursorPathCmdAction>(code, false);
        action->AddParam().InitCursorPath(path, false);
        return action;
    }
    // Cursor actions carry two targets, the stop and then its slide, so the values of a 7xxx case
    // start at parameter 2 and not at 1.
    std::unique_ptr<KXCommandAction> Stop(int code)
    {
        auto action = std::make_unique<CKXCursorCmdAction>(code, false);
        action->AddCursorParam(stop, false);
        action->AddSlideParam(m_slide, false);
        return action;
    }

    wxString Stored() const { return m_slide->GetName() + "|" + m_slide->ToJSONText(); }

    // Borrowed pointers, fetched once in SetUp and used by all cases. They stay usable only if
    // undo puts back the same objects, not equal copies.
    CKXControl* note = nullptr;
    CKXCursorPath* path = nullptr;
    CKXCursor* stop = nullptr;
    CKXResourceItemInfo* image = nullptr;
    CKXControl* picture = nullptr;
    CKXControl* toggle = nullptr;
    CKXControl* dropDown = nullptr;
    CKXControl* question = nullptr;
    CKXControl* answer = nullptr;
};

using Add = std::function<void(KXCommandAction&, RoundTrip&)>;

struct Case
{
    int code;
    std::function<std::unique_ptr<KXCommandAction>(RoundTrip&, int)> make;
    // May be empty, as for 2025 and 3020. The test checks it before the call, since calling an
    // empty std::function throws.
    Add values;
    bool stored = true; // false: a selection, which the file does not keep
};

auto Ctrl = [](RoundTrip& f, int code) { return f.Ctrl(code); };
auto Slide = [](RoundTrip& f, int code) { return f.Slide(code); };
auto Path = [](RoundTrip& f, int code) { return f.Path(code); };
auto Stop = [](RoundTrip& f, int code) { return f.Stop(code); };
// Takes a pointer to member instead of a control, because the static table knows no fixture;
// f.*target reads the control from the running fixture when the case is made.
auto On(CKXControl* RoundTrip::*target)
{
    return [target](RoundTrip& f, int code) { return f.Ctrl(code, f.*target); };
}

// The values are copied into a vector because the array behind an initializer_list is gone by the
// time the returned function runs.
Add Longs(std::initializer_list<long> values)
{
    std::vector<long> copy(values);
    return [copy](KXCommandAction& a, RoundTrip&) {
        for (long v : copy)
            a.AddLongParam(v);
    };
}
// Captures the bare pointer, so the text must outlive the table; string literals do.
Add Text(const char* text)
{
    return [text](KXCommandAction& a, RoundTrip&) { a.AddParam().InitString(text); };
}
Add Bool(bool value)
{
    return [value](KXCommandAction& a, RoundTrip&) { a.AddBoolParam(value); };
}
Add Doubles(std::initializer_list<double> values)
{
    std::vector<double> copy(values);
    return [copy](KXCommandAction& a, RoundTrip&) {
        for (double v : copy)
            a.AddParam().InitDouble(v);
    };
}
// The project's item is passed without ownership, so several cases can use the same image in turn.
const Add kImage = [](KXCommandAction& a, RoundTrip& f) { a.AddResourceItemParam(f.image, false); };

const std::vector<Case>& Cases()
{
    // Built on the first call, after the namespace-level helpers such as kImage have been
    // initialized. Values must differ from what SetUp stored, or a case with stored set to true
    // fails the comparison of after with before.
    static const std::vector<Case> cases = {
        {2001, Ctrl, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitFill(new CKXFillSolidStyle(0xff102030), true); }},
        {2002, Ctrl, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitLine(new CKXLineSolidStyle(), true); }},
        {2003, Ctrl, [](KXCommandAction& a, RoundTrip&) {
             // The true that goes with a new object makes the parameter its owner, so the case has
             // nothing to free.
             auto* text = new CKXTextStyle();
             text->SetTextColour(*wxRED);
             a.AddTextStyleParam(text, true);
         }},
        {2004, Ctrl, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitShadow(new CKXDropShadow(1), true); }},
        {2006, Ctrl, Text("<p>Changed</p>")},
        {2007, Ctrl, Text("Renamed")},
        {2008, Ctrl, Longs({3})},
        {2009, Ctrl, Longs({1, 2, 3, 4})},
        {2010, Ctrl, Longs({1500})},
        {2011, Ctrl, Longs({4000})},
        {2012, Ctrl, Longs({long(kxCTRL_DEFAULT_FLAGS | kxCTRL_LOOP)})},
        {2013, Ctrl, Longs({1, 2, 30, 40})},
        {2014, Ctrl, [](KXCommandAction& a, RoundTrip& f) {
             // Adds one number for each adjustment the note reports, 0.1 for the first, 0.2 for
             // the second and so on; with a count of zero no value is added. The cast holds
             // because SetUp creates this control as a note.
             for (int i = 0; i < static_cast<CKXNote*>(f.note)->GetAdjustCount(); ++i)
                 a.AddParam().InitDouble(0.1 * (i + 1));
         }},
        {2015, Ctrl, [](KXCommandAction& a, RoundTrip&) {
             a.AddLongParam(kxSHAPE_RIGHT_ARROW);
             a.AddParam().InitDouble(0.25);
         }},
        {2016, Ctrl, Bool(true)},
        {2017, Ctrl, Bool(false)},
        {2018, Ctrl, kImage},
        {2019, On(&RoundTrip::picture), kImage},
        {2020, On(&RoundTrip::picture), Longs({128})},
        {2021, On(&RoundTrip::picture), Longs({90})},
        {2022, On(&RoundTrip::question), Longs({0, 2})},
        {2023, Ctrl, [](KXCommandAction& a, RoundTrip&) {
             a.AddParam().InitEventManager(new CKXEventManager(kxEVALUATE_COMPLETION, kxSUBMIT_AUTO), true);
         }},
        {2024, Ctrl, Longs({kxEVALUATE_NONE})},
        {2025, On(&RoundTrip::toggle), Add()},
        {2030, On(&RoundTrip::dropDown), Longs({2})},
        {2031, Ctrl, Text("report-7")},
        {2032, Ctrl, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitEffect(new CKXEffect(2, 700, 1), true); }},
        {2033, Ctrl, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitEffect(new CKXEffect(3, 800, 4), true); }},
        {2034, Ctrl, [](KXCommandAction& a, RoundTrip& f) {
             // The effect is looked up when the case runs, not when the table is built, so it is
             // the one the note holds at that moment. 900 is none of the numbers it was built with
             // (1, 500, 2), so the text can change.
             a.AddParam().InitEffect(f.note->GetEntranceEffect(), false);
             a.AddLongParam(900);
         }},
        {2035, Ctrl, [](KXCommandAction& a, RoundTrip& f) {
             a.AddParam().InitEffect(f.note->GetEntranceEffect(), false);
             a.AddLongParam(6);
         }},
        {2036, Ctrl, Text("Accessible")},
        {2037, Ctrl, Text("Describes it")},
        {2038, On(&RoundTrip::answer), Longs({25})},
        {2047, Ctrl, Bool(true), false},
        {2048, Ctrl, Bool(true), false},

        {3001, Slide, Text("Renamed")},
        {3002, Slide, Text("<p>Described</p>")},
        {3003, Slide, Text("Group")},
        {3004, Slide, kImage},
        {3005, Slide, Longs({-10, 5, 1000, 500})},
        {3006, Slide, Longs({20, 30, 200, 100})},
        {3007, Slide, Longs({0x00ff8040})},
        {3008, Slide, Longs({7000})},
        {3009, Slide, Longs({0, 2})},
        {3010, Slide, [](KXCommandAction& a, RoundTrip&) {
             // A path with a single cursor takes the place of the fixture's three-cursor path. The
             // 6xxx and 7xxx cases further down still use the old pointers, so undo has to bring
             // back that very path.
             auto* other = new CKXCursorPath();
             other->InsertNewCursor(wxPoint(1, 1), -1);
             a.AddParam().InitCursorPath(other, true);
         }},
        {3011, Slide, [](KXCommandAction& a, RoundTrip&) {
             auto* captions = new CKXClosedCaption();
             captions->AddNode("Hello", 200, 1500, -1);
             a.AddClosedCaptionParam(captions, true);
         }},
        {3012, Slide, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitEffect(new CKXEffect(2, 300, 3), true); }},
        {3013, Slide, [](KXCommandAction& a, RoundTrip& f) {
             a.AddParam().InitEffect(f.m_slide->GetEffect(), false);
             a.AddLongParam(1200);
         }},
        {3014, Slide, [](KXCommandAction& a, RoundTrip& f) {
             a.AddParam().InitEffect(f.m_slide->GetEffect(), false);
             a.AddLongParam(5);
         }},
        {3015, Slide, Bool(true)},
        {3016, Slide, Text("Slide name")},
        {3017, Slide, Text("Slide text")},
        {3020, Slide, Add(), false},
        {3021, Slide, Bool(true), false},
        {3022, Slide, Longs({-1, -1, -1, 100, 900, 300}), false},

        {6001, Path, [](KXCommandAction& a, RoundTrip&) {
             a.AddCursorParam(new CKXCursor(wxPoint(5, 6)), true);
             a.AddLongParam(-1);
         }},
        {6002, Path, [](KXCommandAction& a, RoundTrip& f) {
             // The cursor and its index must agree: cursor 0 goes with index 0. It is borrowed
             // here, as the path holds it when the action is built.
             a.AddCursorParam(f.path->GetCursor(0), false);
             a.AddLongParam(0);
         }},
        {6003, Path, [](KXCommandAction& a, RoundTrip& f) {
             // Two cursors with different ownership: the existing last one is borrowed, the new
             // one at (70,80) belongs to the parameter.
             a.AddCursorParam(f.path->GetCursor(2), false);
             a.AddCursorParam(new CKXCursor(wxPoint(70, 80)), true);
         }},
        {6004, Path, Bool(false)},
        {6005, Path, Bool(true)},
        {6006, Path, Bool(false)},
        {6007, Path, [](KXCommandAction& a, RoundTrip&) {
             a.AddLongParam(1);
             a.AddParam().InitColour(wxColour(0, 128, 255, 200));
             a.AddLongParam(30);
         }},
        {6008, Path, Longs({7})},
        {6010, Path, Bool(true), false},
        {6011, Path, Bool(true), false},

        {7001, Stop, kImage},
        {7002, Stop, Longs({300, 400})},
        {7003, Stop, Doubles({1.25, 0.75})},
        {7004, Stop, Longs({800})},
        {7005, Stop, Longs({100})},
        {7006, Stop, Longs({200})},
        {7007, Stop, Longs({500})},
        {7008, Stop, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitClickPoint(new CKXClickPoint(3), true); }},
        {7009, Stop, Longs({250})},
        {7010, Stop, kImage},
        {7011, Stop, Longs({2})},
        {7012, Stop, Longs({33})},
        {7013, Stop, [](KXCommandAction& a, RoundTrip&) { a.AddParam().InitColour(wxColour(1, 2, 3, 4)); }},
        {7020, Stop, Bool(true), false},
    };
    return cases;
}

} // namespace

TEST_F(RoundTrip, EveryActionUndoesToTheSameSlideTextAndRedoesToTheSame)
{
    for (const Case& c : Cases()) {
        // Adds the action code to any failure message in this pass, as the assertions are the same
        // for all cases.
        SCOPED_TRACE(c.code);
        std::unique_ptr<KXCommandAction> action = c.make(*this, c.code);
        if (c.values)
            c.values(*action, *this);
        // Taken after the parameters are built and right before the run, so the difference to the
        // later text comes from the command alone.
        const wxString before = Stored();
        KXCommand* command = nullptr;
        // ASSERT ends the whole test, because after a failed step the slide's state is unknown and
        // later cases would report misleading differences.
        ASSERT_TRUE(Submit(std::move(action), &command));
        const wxString after = Stored();
        // Selection cases skip this one check only; their undo and redo are still held to the same
        // text, so a selection that leaked into the file would make undo or redo differ.
        if (c.stored) {
            EXPECT_NE(after, before);
        }
        ASSERT_TRUE(command->Undo());
        EXPECT_EQ(Stored(), before);
        ASSERT_TRUE(command->Do());
        EXPECT_EQ(Stored(), after);
        // Leave the slide as it was for the next case.
        ASSERT_TRUE(command->Undo());
    }
}
