// Captured action records: which ones make no slide, and which following records join the
// pending one (a double click, the keys of one typed text).
#include <gtest/gtest.h>

#include "capture/kxcapturedslidedata.h"
#include "core/kxkeynames.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"

namespace {

// Builds action records by hand, with no hook or window behind them, and checks what the capture
// code makes of them: rejection, merging, the control placed on the slide and the caption text.
// Key and Click make the records, and a test overwrites just the fields it varies. Key's default
// role, 42, is treated as an edit field, while role 9 is used for a place outside one. Merge
// changes the record it is called on, so the order of calls inside a test matters: each check sees
// what the earlier merges left behind.
KXCapturedSlideData Key(std::uint32_t keyCode, std::int32_t c, std::uint32_t modifiers = 0, int role = 42)
{
    KXCapturedSlideData d;
    d.type = kxCAP_KEYDOWN;
    d.kind = 2;
    d.keyCode = keyCode;
    d.char1 = c;
    d.modifiers = modifiers;
    d.accRole = role;
    return d;
}

// The action class is derived from the type, as for a real record, so a left press gets class 1
// without the caller naming it. The capture area starts at the origin, which makes screen and
// slide coordinates equal until a test moves captureRect.
KXCapturedSlideData Click(int x, int y, int time, std::uint32_t type = kxCAP_LBUTTONDOWN)
{
    KXCapturedSlideData d;
    d.type = type;
    d.kind = 1;
    d.actionClass = kxGetActionClass(type);
    d.point = wxPoint(x, y);
    d.time = time;
    d.captureRect = wxRect(0, 0, 800, 600);
    return d;
}

// The modifiers are bits that add up: 1 is Alt, 2 Ctrl, 4 Shift and 8 Super, so 3 is Ctrl+Alt.
// Each rejected combination has an accepted neighbour, such as Ctrl+Del beside Ctrl+Alt+Del, so a
// rule that is too broad fails as well as one that is too narrow.
TEST(KXCapturedSlideData, SystemKeysButtonUpsAndOutsideClicksMakeNoSlide)
{
    // The capture area is half open: in 800 x 600 the last row, y = 599, is inside, while x = 800
    // and y = 600 are already outside.
    const struct
    {
        const char* name;
        KXCapturedSlideData record;
        bool rejected;
    } cases[] = {
        {"Alt+Tab", Key(9, 9, 1), true},
        {"Ctrl+Esc", Key(27, 27, 2), true},
        {"Alt+Esc", Key(27, 27, 1), true},
        {"Super+E", Key('E', 'e', 8), true},
        {"Super+Shift+S", Key('S', 'S', 8 | 4), true},
        {"Ctrl+Alt+Del", Key(127, 127, 3), true},
        {"Shift alone", Key(306, 0, 4), true},
        {"left Windows key alone", Key(393, 0), true},
        {"application key", Key(395, 0), true},
        {"a", Key('A', 'a'), false},
        {"Ctrl+Del", Key(127, 127, 2), false},
        {"Esc", Key(27, 27), false},
        {"Tab", Key(9, 9), false},
        {"click inside", Click(0, 599, 0), false},
        {"click on the right edge", Click(800, 10, 0), true},
        {"click below", Click(10, 600, 0), true},
        {"button up", Click(10, 10, 0, kxCAP_LBUTTONUP), true},
        {"right button up", Click(10, 10, 0, kxCAP_RBUTTONUP), true},
        {"ignored message", Click(10, 10, 0, kxCAP_IGNORED), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxIsRejectedRecord(c.record), c.rejected) << c.name;

    // The two capture hot keys always make their record, wherever the mouse is.
    KXCapturedSlideData manual = Click(5000, 5000, 0, kxCAP_MANUAL);
    // An empty rectangle contains no point, so a rule that tested the position of these records
    // would have to reject them.
    manual.captureRect = wxRect();
    EXPECT_FALSE(kxIsRejectedRecord(manual));
    manual.type = kxCAP_NEXTSTEP;
    EXPECT_FALSE(kxIsRejectedRecord(manual));
}

// A message with no code of its own becomes kxCAP_IGNORED, a type that kxIsRejectedRecord drops.
// Class 0 marks records that are not mouse actions, such as keys and the manual hot key.
TEST(KXCapturedSlideData, MessagesMapToCodesAndActionClasses)
{
    EXPECT_EQ(kxMapHookMessage(513), kxCAP_LBUTTONDOWN);
    EXPECT_EQ(kxMapHookMessage(515), kxCAP_LDBLCLICK);
    EXPECT_EQ(kxMapHookMessage(161), kxCAP_NCLBUTTONDOWN);
    EXPECT_EQ(kxMapHookMessage(260), kxCAP_SYSKEYDOWN);
    EXPECT_EQ(kxMapHookMessage(518), kxCAP_IGNORED) << "the right double click";
    EXPECT_EQ(kxMapHookMessage(526), kxCAP_IGNORED);
    EXPECT_EQ(kxGetActionClass(kxCAP_LBUTTONDOWN), 1);
    EXPECT_EQ(kxGetActionClass(kxCAP_NCRBUTTONDOWN), 3);
    EXPECT_EQ(kxGetActionClass(kxCAP_MDBLCLICK), 4);
    EXPECT_EQ(kxGetActionClass(kxCAP_WHEEL), 7);
    EXPECT_EQ(kxGetActionClass(kxCAP_KEYDOWN), 0);
    EXPECT_EQ(kxGetActionClass(kxCAP_MANUAL), 0);
}

// Distance is compared squared: an offset of (4, 4) gives 16 + 16 = 32 and is refused, (3, 3)
// gives 9 + 9 = 18 and joins. In time, 401 ms is too late and 300 ms is not. The same record is
// used throughout, so a refused merge must leave it unchanged.
TEST(KXCapturedSlideData, CloseQuickClicksMakeOneDoubleClick)
{
    KXCapturedSlideData first = Click(100, 100, 1000);
    EXPECT_FALSE(first.Merge(Click(104, 104, 1300))) << "squared distance 32";
    EXPECT_FALSE(first.Merge(Click(100, 100, 1401))) << "later than the double-click time";
    EXPECT_FALSE(first.Merge(Key('A', 'a')));
    EXPECT_TRUE(first.Merge(Click(103, 103, 1300))) << "squared distance 18";
    // Class 4 is the double click's class, and it is what closes the record: the click at 1350 is
    // near and early enough, and is still refused.
    EXPECT_EQ(first.actionClass, 4);
    EXPECT_FALSE(first.Merge(Click(103, 103, 1350))) << "a double click takes no third click";
}

TEST(KXCapturedSlideData, TypedKeysJoinOneTextUntilItIsSubmitted)
{
    KXCapturedSlideData text = Key('A', 'a');
    EXPECT_TRUE(text.Merge(Key('B', 'b')));
    // Backspace edits the collected text instead of adding to it: "ab" becomes "a", and the
    // Shift+C that follows makes "aC".
    EXPECT_TRUE(text.Merge(Key(8, 8)));
    EXPECT_TRUE(text.Merge(Key('C', 'C', 4)));
    EXPECT_EQ(text.typedText, "aC");
    EXPECT_FALSE(text.Merge(Key('S', 's', 2))) << "Ctrl+S starts its own slide";
    // Enter joins the text but is kept apart in submitKey, so the typed text stays "aC". Once a
    // submit key is set, the record takes no more keys.
    EXPECT_TRUE(text.Merge(Key(13, 13)));
    EXPECT_EQ(text.submitKey, kxMakeKeyValue(0, 13));
    EXPECT_EQ(text.typedText, "aC");
    EXPECT_FALSE(text.Merge(Key('D', 'd'))) << "the next key after Enter";

    KXCapturedSlideData space = Key(' ', ' ', 0, 9);
    EXPECT_FALSE(space.Merge(Key('A', 'a'))) << "Space outside an edit field";
    KXCapturedSlideData backspace = Key('A', 'a', 0, 9);
    EXPECT_FALSE(backspace.Merge(Key(8, 8, 0, 9))) << "Backspace outside an edit field";
    // A pending key stroke with Ctrl is not text, so a plain letter can't continue it even in an
    // edit field.
    KXCapturedSlideData ctrl = Key('A', 'a', 2);
    EXPECT_FALSE(ctrl.Merge(Key('B', 'b')));
    // Keys that reach an insensitive or read-only field type nothing: each is its own key.
    for (const std::uint32_t state : {0x1u, 0x40u}) {
        // The state is checked on both sides of the merge: first the pending record has it, then
        // the following one.
        SCOPED_TRACE(state);
        KXCapturedSlideData into = Key('A', 'a');
        into.accState = state;
        EXPECT_FALSE(into.Merge(Key('B', 'b')));
        KXCapturedSlideData typed = Key('A', 'a');
        KXCapturedSlideData next = Key('B', 'b');
        next.accState = state;
        EXPECT_FALSE(typed.Merge(next));
    }
}

TEST(KXCapturedSlideData, AShotForTheNextStepTakesTheFollowingAction)
{
    KXCapturedSlideData shot;
    shot.type = kxCAP_NEXTSTEP;
    shot.kind = 2;
    const KXCapturedSlideData click = Click(10, 20, 500);
    // Merging goes one way: the pending shot takes over the type and point of the click after it,
    // but a pending click doesn't absorb a later shot.
    EXPECT_TRUE(shot.Merge(click));
    EXPECT_EQ(shot.type, kxCAP_LBUTTONDOWN);
    EXPECT_EQ(shot.point, wxPoint(10, 20));
    KXCapturedSlideData next;
    next.type = kxCAP_NEXTSTEP;
    next.kind = 2;
    EXPECT_FALSE(Click(10, 20, 500).Merge(next)) << "a shot for the next step opens a slide of its own";
}

TEST(KXCapturedSlideData, TheObjectOfAnActionKeepsToItsSizeLimitsAndItsPoint)
{
    const wxSize minimum(20, 18);
    // The size limit is an area: 800 x 600 / 9 is about 53333 square pixels. The large button has
    // 60000 and is replaced by 60 x 30 around the click, 250 - 30 = 220 and 200 - 15 = 185. The
    // toolbar has 50000 and keeps its bounds. The tiny icon grows from its top left corner, while
    // the one at the corner is clipped to 10 x 10 and then pushed back inside, 800 - 20 = 780 and
    // 600 - 18 = 582.
    const struct
    {
        const char* name;
        wxRect accRect;
        wxPoint point;
        wxRect expected;
    } cases[] = {
        // A ninth of the 800 x 600 capture or more: the default size, centred on the click.
        {"large button", wxRect(100, 100, 300, 200), wxPoint(250, 200), wxRect(220, 185, 60, 30)},
        // Below that an element's bounds are the area, however long or tall.
        {"wide toolbar", wxRect(10, 10, 500, 100), wxPoint(20, 20), wxRect(10, 10, 500, 100)},
        {"tall button", wxRect(300, 100, 40, 132), wxPoint(320, 160), wxRect(300, 100, 40, 132)},
        {"tiny icon", wxRect(40, 40, 5, 5), wxPoint(42, 42), wxRect(40, 40, 20, 18)},
        {"no object", wxRect(), wxPoint(400, 300), wxRect(400 - 10, 300 - 9, 20, 18)},
        // The part inside the capture area, grown to the minimum inside it.
        {"at the corner", wxRect(790, 590, 40, 40), wxPoint(795, 595), wxRect(780, 582, 20, 18)},
    };
    for (const auto& c : cases) {
        KXCapturedSlideData click = Click(c.point.x, c.point.y, 0);
        click.accRect = c.accRect;
        const auto control = click.CreateControl(minimum, wxSize(60, 30));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->GetKind(), kxCONTROL_INPUT) << c.name;
        EXPECT_EQ(control->GetRect(), c.expected) << c.name;
    }

    // A press goes where the pointer is, whatever caret a text field elsewhere shows.
    KXCapturedSlideData withCaret = Click(320, 160, 0);
    withCaret.accRect = wxRect(300, 100, 40, 132);
    withCaret.caretRect = wxRect(600, 500, 1, 16);
    EXPECT_EQ(withCaret.CreateControl(minimum)->GetRect(), wxRect(300, 100, 40, 132));

    // Slide coordinates: the capture area's corner is the slide's origin.
    KXCapturedSlideData moved = Click(150, 120, 0);
    moved.captureRect = wxRect(100, 100, 400, 300);
    // Only the position is shifted: 140 - 100 = 40 and 110 - 100 = 10, with the size kept.
    moved.accRect = wxRect(140, 110, 40, 20);
    EXPECT_EQ(moved.CreateControl(minimum)->GetRect(), wxRect(40, 10, 40, 20));

    // Hot keys and other kinds make none.
    KXCapturedSlideData manual = Key(44, 0);
    manual.type = kxCAP_MANUAL;
    EXPECT_EQ(manual.CreateControl(minimum), nullptr);
    KXCapturedSlideData none;
    EXPECT_EQ(none.CreateControl(minimum), nullptr);
}

TEST(KXCapturedSlideData, KeysBecomeTextBoxesOnlyWhereTextIsTyped)
{
    const wxSize minimum(20, 18);
    // Shift+A in a read-only field is a key stroke.
    KXCapturedSlideData readOnly = Key('A', 'A', 4);
    readOnly.accState = 0x40;
    auto control = readOnly.CreateControl(minimum);
    ASSERT_NE(dynamic_cast<CKXInputCtrl*>(control.get()), nullptr);
    // The listener stores the packed modifiers and key code as decimal text, so the expected value
    // is built by the same packing function.
    EXPECT_EQ(control->GetEventManager()->FindListenerByType(kxEVENT_KEY_STROKE)->GetValue(),
              wxString::Format("%u", kxMakeKeyValue(4, 'A')));
    // The same key in an edit field is the text "A".
    KXCapturedSlideData editable = Key('A', 'A', 4);
    control = editable.CreateControl(minimum);
    // box points into the object that control owns, so it has to be fetched again each time
    // control is replaced.
    auto* box = dynamic_cast<CKXTextInput*>(control.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetAnswer(), "A");
    EXPECT_FALSE(box->IsPassword());

    // Long text: ten pixels a character, on the caret's line.
    KXCapturedSlideData text = Key('H', 'h');
    text.captureRect = wxRect(0, 0, 800, 600);
    text.accRect = wxRect(100, 100, 40, 60);
    text.caretRect = wxRect(104, 120, 1, 16);
    for (char c : std::string("ello world"))
        ASSERT_TRUE(text.Merge(Key(static_cast<std::uint32_t>(c), c)));
    control = text.CreateControl(minimum);
    ASSERT_NE(control, nullptr);
    // "hello world" has 11 characters, so it is 110 wide. The 6 extra pixels of height are split
    // around the caret, which puts the top at 120 - 3 = 117.
    EXPECT_EQ(control->GetRect(), wxRect(100, 117, 110, 22)) << "60 px is over three lines of 16: 16 + 6 high";

    // A password field: a password box whose answer is the placeholder, however it was typed.
    KXCapturedSlideData secret = Key('S', 's');
    secret.accState = kxACC_STATE_PROTECTED;
    ASSERT_TRUE(secret.Merge(Key('E', 'e')));
    EXPECT_EQ(secret.GetCaptionText(), "Type [" + kxGetPasswordPlaceholder() + "]");
    control = secret.CreateControl(minimum);
    box = dynamic_cast<CKXTextInput*>(control.get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsPassword());
    EXPECT_EQ(box->GetAnswer(), kxGetPasswordPlaceholder());
    // One secret key merged into a text makes all of it secret.
    KXCapturedSlideData mixed = Key('A', 'a');
    // Only the second key comes from a protected field, so this fails if secrecy is read from the
    // first record alone.
    KXCapturedSlideData hidden = Key('B', 'b');
    hidden.accState = kxACC_STATE_PROTECTED;
    ASSERT_TRUE(mixed.Merge(hidden));
    EXPECT_TRUE(mixed.IsSecret());
    EXPECT_EQ(mixed.GetAnswerText(), kxGetPasswordPlaceholder());
}

TEST(KXCapturedSlideData, CaptionsComeFromTheTemplatesWithOtherProgramsTextsEscaped)
{
    // The class is overwritten while the type stays a left press, so the wording has to follow
    // actionClass.
    const auto caption = [](int actionClass, const char* name, int role) {
        KXCapturedSlideData d = Click(10, 10, 0);
        d.actionClass = actionClass;
        d.accName = wxString::FromUTF8(name);
        d.accRole = role;
        return d.GetCaptionText();
    };
    EXPECT_EQ(caption(1, "OK", 43), "Click on [OK] button");
    EXPECT_EQ(caption(1, "Open", 12), "Select [Open] " + kxGetAccessibleRoleName(12));
    EXPECT_EQ(caption(4, "", 43), "Double click here");
    // Each special character is escaped once: the ampersand of "&lt;" must not be escaped again.
    EXPECT_EQ(caption(3, "a < b & \"c\"", 43), "Right click on [a &lt; b &amp; &quot;c&quot;] button");
    EXPECT_EQ(caption(7, "OK", 43), "") << "the wheel has no template";
    // A menu item's name is its label alone: without the padding a toolkit puts before the
    // shortcut, the shortcut itself, or white space at its ends.
    const wxString menuItem = kxGetAccessibleRoleName(12);
    // White space at the ends is dropped, no-break spaces included, and a name of nothing else
    // counts as no name. A double space inside a button's name is kept as "&nbsp;" and a space,
    // because HTML would show two plain spaces as one.
    const struct {
        const char* name;
        int role;
        wxString caption;
    } named[] = {
        {"Select All      ", 12, "Select [Select All] " + menuItem},
        {"Select All\u00a0 \u00a0 \u00a0 ", 12, "Select [Select All] " + menuItem},
        {"Select All\tCtrl+A", 12, "Select [Select All] " + menuItem},
        {"Save As...      Shift+Ctrl+S", 12, "Select [Save As...] " + menuItem},
        {" Save  As ", 43, "Click on [Save&nbsp; As] button"},
        {"   ", 43, "Left click here"},
    };
    for (const auto& c : named)
        EXPECT_EQ(caption(1, c.name, c.role), c.caption) << c.name;
    // Typed characters go through the same escaping as names, since they end up in the same HTML.
    KXCapturedSlideData typed = Key('X', '<');
    ASSERT_TRUE(typed.Merge(Key('Y', '>')));
    EXPECT_EQ(typed.GetCaptionText(), "Type [&lt;&gt;]");
}

} // namespace
