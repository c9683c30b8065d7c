/*
 * Turns recorded mouse and key input into the caption and the interactive object of a slide.
 * kxMapHookMessage translates raw message numbers, kxIsRejectedRecord tells which records to drop,
 * and Merge folds a following record into this one, making two clicks a double click or single
 * keys a running text. GetCaptionText and CreateControl then read the merged fields, kind 1 being
 * a mouse action and kind 2 a key. CreateControl can itself start typedText, so a caption asked
 * for afterwards may differ from one asked for before.
 */
#include "capture/kxcapturedslidedata.h"

#include <algorithm>

#include <wx/intl.h>

#include "capture/kxcapture.h"
#include "core/kxkeynames.h"
#include "model/tracks/kxcursorevents.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxformatstringman.h"

namespace {

constexpr int kRoleEditableText = 42;
constexpr int kRoleMenuItem = 12;
// Either bit makes a field one that cannot be typed into: Merge then keeps its keys apart, and
// CreateControl does not count it as editable.
constexpr std::uint32_t kStateUnavailable = 0x1;
constexpr std::uint32_t kStateReadOnly = 0x40;

enum : std::uint32_t
{
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyDelete = 127,
};

bool IsPrintable(std::int32_t c)
{
    // The upper limit comes before the cast, which would otherwise drop the high bits: 0x10041
    // would pass as 0x41, the letter A.
    return c > 0 && c <= 0xFFFF && kxIsPrintableChar(static_cast<char16_t>(c));
}

// What a key adds to typed text when it has no character of its own.
wxString KeyText(std::uint32_t keyCode)
{
    wxString name = kxGetKeyName(static_cast<int>(keyCode));
    if (name.empty())
        name = wxString(wxUniChar(keyCode));
    return name;
}

} // namespace

// Numbers without a case, such as 257 or 518, become kxCAP_IGNORED, so a new message has no effect
// until it is listed here.
std::uint32_t kxMapHookMessage(std::uint32_t message)
{
    switch (message) {
    case 160:
        return kxCAP_NCMOUSEMOVE;
    case 161:
        return kxCAP_NCLBUTTONDOWN;
    case 162:
        return kxCAP_NCLBUTTONUP;
    case 163:
        return kxCAP_NCLDBLCLICK;
    case 164:
        return kxCAP_NCRBUTTONDOWN;
    case 165:
        return kxCAP_NCRBUTTONUP;
    case 256:
        return kxCAP_KEYDOWN;
    case 260:
        return kxCAP_SYSKEYDOWN;
    case 512:
        return kxCAP_MOUSEMOVE;
    case 513:
        return kxCAP_LBUTTONDOWN;
    case 514:
        return kxCAP_LBUTTONUP;
    case 515:
        return kxCAP_LDBLCLICK;
    case 516:
        return kxCAP_RBUTTONDOWN;
    case 517:
        return kxCAP_RBUTTONUP;
    case 519:
        return kxCAP_MBUTTONDOWN;
    case 520:
        return kxCAP_MBUTTONUP;
    case 521:
        return kxCAP_MDBLCLICK;
    case 522:
        return kxCAP_WHEEL;
    default:
        return kxCAP_IGNORED;
    }
}

// In actionClass, GetCaptionText words 1 as a click, 3 as a right click and 4 as a double click,
// and Merge turns 1 into 4. A mouse record of class 0 or 7 gets no caption.
int kxGetActionClass(std::uint32_t code)
{
    switch (code) {
    case 257:
    case 258:
    case 260:
    case 261:
    case 266:
    case 267:
    case 269:
    case 270:
        return 1;
    case 263:
    case 264:
    case 272:
    case 273:
        return 3;
    case 259:
    case 262:
    case 268:
    case 271:
        return 4;
    case 279:
        return 7;
    default:
        return 0;
    }
}

// The checks run from the record type through the key combinations to the pointer position; the
// first match rejects the record.
bool kxIsRejectedRecord(const KXCapturedSlideData& r)
{
    switch (r.type) {
    case 256:
    case 258:
    case 261:
    case 264:
    case 265:
    case 267:
    case 270:
    case 273:
    case 274:
    case 282:
    case 285:
        return true;
    default:
        break;
    }
    if (r.type == kxCAP_KEYDOWN || r.type == kxCAP_SYSKEYDOWN) {
        const std::uint32_t key = r.keyCode;
        // Modifier bit 1 is Alt and bit 2 is Ctrl. Escape is rejected with either, but Delete only
        // with both, so Ctrl+Delete is kept. Bit 8 rejects whatever key it comes with.
        const bool alt = (r.modifiers & 1) != 0;
        const bool ctrl = (r.modifiers & 2) != 0;
        if ((key >= 306 && key <= 309) || (key >= 393 && key <= 395))
            return true;
        if (alt && key == kKeyTab)
            return true;
        if ((alt || ctrl) && key == kKeyEscape)
            return true;
        if ((r.modifiers & 8) != 0)
            return true;
        if (alt && ctrl && key == kKeyDelete)
            return true;
    }
    // Only mouse records are tied to the capture rectangle; keys count wherever the pointer is.
    // The right and bottom edges are exclusive: with x 100 and width 50, positions 100 to 149 are
    // inside.
    if (r.kind == 1 && r.type != kxCAP_MANUAL && r.type != kxCAP_NEXTSTEP) {
        const wxRect& c = r.captureRect;
        const bool inside = c.x <= r.point.x && r.point.x < c.x + c.width && c.y <= r.point.y
                            && r.point.y < c.y + c.height;
        if (!inside)
            return true;
    }
    return false;
}

// Returns true when next has been absorbed into this record and false when next must stand alone.
// A false result can still leave a change behind: for a plain "a" followed by a Ctrl combination,
// typedText is already "a" when the modifiers of next are refused.
bool KXCapturedSlideData::Merge(const KXCapturedSlideData& next)
{
    // A next-step record takes over the whole of whatever follows it, while one that arrives as
    // next is never absorbed by another kind of record.
    if (type == kxCAP_NEXTSTEP) {
        CopyFrom(next);
        return true;
    }
    if (next.type == kxCAP_NEXTSTEP)
        return false;
    if (kind == 1) {
        if (next.kind != 1 || actionClass != 1 || (next.actionClass != 1 && next.actionClass != 4))
            return false;
        // The distance is compared squared: an offset of (4, 2) gives 20 and merges, (4, 3) gives
        // 25 and does not. Once actionClass is 4 the test above refuses a third click, which then
        // starts its own record.
        const long dx = next.point.x - point.x;
        const long dy = next.point.y - point.y;
        if (dx * dx + dy * dy > 24 || next.time - time > kxGetDoubleClickTime())
            return false;
        actionClass = 4;
    } else {
        if (kind != 2 || next.kind != 2 || type == kxCAP_MANUAL || next.type == kxCAP_MANUAL)
            return false;
        // Keys that go to an element no text can be typed into are key strokes, each its own.
        if ((accState | next.accState) & (kStateUnavailable | kStateReadOnly))
            return false;
        // The first key becomes text only now that a second one follows. It must be printable and
        // come with no modifier or only with modifier 4; a space also needs an editable text
        // field.
        if (typedText.empty()) {
            if (!IsPrintable(char1) || (modifiers != 0 && modifiers != 4) || keyCode == kKeyTab)
                return false;
            if (keyCode == kKeySpace) {
                if (accRole != kRoleEditableText)
                    return false;
                typedText = " ";
            } else if (char1 != 0) {
                typedText = wxString(wxUniChar(static_cast<unsigned>(char1)));
            } else {
                typedText = KeyText(keyCode);
            }
        } else if (submitKey != 0) {
            // A submit key has closed this text, so the next key begins a new record.
            return false;
        }
        // When next is itself a merged text, it is appended whole and its submit key becomes the
        // submit key of the joined text.
        if (!next.typedText.empty()) {
            typedText += next.typedText;
            submitKey = next.submitKey;
        } else {
            if (next.modifiers != 0 && next.modifiers != 4)
                return false;
            // Tab, or Enter without modifiers, ends the text. It is stored as submitKey and not
            // added to typedText, so "abc" and Enter stay "abc" with Enter as the submit key.
            if (!typedText.empty() && (next.keyCode == kKeyTab || (next.keyCode == kKeyEnter && next.modifiers == 0))) {
                submitKey = kxMakeKeyValue(static_cast<int>(next.modifiers), static_cast<int>(next.keyCode));
            } else {
                // Backspace and Delete type control characters, yet edit the running text.
                switch (next.keyCode) {
                case kKeyBackspace:
                    if (next.accRole != kRoleEditableText)
                        return false;
                    if (!typedText.empty())
                        typedText.RemoveLast();
                    break;
                case kKeyTab:
                    return false;
                case kKeySpace:
                    if (next.accRole != kRoleEditableText && typedText.empty())
                        return false;
                    typedText += " ";
                    break;
                // Delete is absorbed without changing typedText; outside an editable field it
                // stays a separate key stroke.
                case kKeyDelete:
                    if (next.accRole != kRoleEditableText)
                        return false;
                    break;
                default:
                    if (!IsPrintable(next.char1))
                        return false;
                    typedText += wxString(wxUniChar(static_cast<unsigned>(next.char1)));
                    break;
                }
            }
        }
    }
    // One secret key makes the whole text secret.
    accState |= next.accState & kxACC_STATE_PROTECTED;
    // The object the action is about grows with it, except for a short text still settling.
    if (kind != 2 || typedText.length() > 2) {
        // An element lying inside the current rectangle replaces it, so the bounds can also
        // narrow: (0, 0, 200, 100) followed by (10, 10, 50, 20) becomes the latter. Otherwise the
        // two are united. An empty rectangle changes nothing.
        if (!next.accRect.IsEmpty()) {
            if (accRect.Contains(next.accRect))
                accRect = next.accRect;
            else
                accRect.Union(next.accRect);
        }
    } else if (!next.accRect.IsEmpty()) {
        accRect = next.accRect;
    }
    return true;
}

wxString kxGetPasswordPlaceholder()
{
    return _("password");
}

wxString KXCapturedSlideData::GetAnswerText() const
{
    // The test for a printable character keeps keys such as Enter in a password field out of this:
    // with no text typed they return an empty string and are captioned as key presses. Caption,
    // expected answer and box width all go through here, so the real text reaches none of them.
    if (IsSecret() && (!typedText.empty() || IsPrintable(char1)))
        return kxGetPasswordPlaceholder();
    return typedText;
}

wxString kxLabelOfAccessibleName(const wxString& name, int role)
{
    const auto blank = [](wxUniChar c) { return c == ' ' || c == '\t' || c == 0xA0 || c == '\n' || c == '\r'; };
    wxString label = name;
    // A menu item's name is cut at the first tab or the first two blanks in a row, which takes off
    // a padded shortcut: "Open   Ctrl+O" becomes "Open". The single blank in "Save As" stays.
    if (role == kRoleMenuItem) {
        for (size_t i = 0; i < label.length(); ++i) {
            const bool padding = label[i] == '\t' || (blank(label[i]) && i + 1 < label.length() && blank(label[i + 1]));
            if (padding) {
                label.Truncate(i);
                break;
            }
        }
    }
    size_t begin = 0, end = label.length();
    while (begin < end && blank(label[begin]))
        ++begin;
    while (end > begin && blank(label[end - 1]))
        --end;
    return label.Mid(begin, end - begin);
}

// An empty result means there is nothing to say, as for a mouse action without wording.
wxString KXCapturedSlideData::GetCaptionText() const
{
    KXFormatStringMan* templates = KXFormatStringMan::Get();
    wxString text;
    // An exception is swallowed and the text built so far is returned, so a failing template costs
    // at most the caption.
    try {
        if (kind == 1) {
            const wxString roleName = kxGetAccessibleRoleName(accRole);
            int withBoth = 0, withName = 0, withNone = 0;
            switch (actionClass) {
            case 1:
                withBoth = accRole == kRoleMenuItem ? kxFMT_SELECT_NAME_TYPE : kxFMT_CLICK_NAME_TYPE;
                withName = kxFMT_CLICK_NAME;
                withNone = kxFMT_CLICK;
                break;
            case 4:
                withBoth = kxFMT_DBLCLICK_NAME_TYPE;
                withName = kxFMT_DBLCLICK_NAME;
                withNone = kxFMT_DBLCLICK;
                break;
            case 3:
                withBoth = kxFMT_RCLICK_NAME_TYPE;
                withName = kxFMT_RCLICK_NAME;
                withNone = kxFMT_RCLICK;
                break;
            default:
                return text;
            }
            const wxString name = kxLabelOfAccessibleName(accName, static_cast<int>(accRole));
            // The role is used only together with a name; an element without a name gets the bare
            // wording even when its role is known.
            if (name.empty())
                text = templates->FormatString(withNone, wxString(), wxString(), wxString());
            else if (roleName.empty())
                text = templates->FormatString(withName, name, wxString(), wxString());
            else
                text = templates->FormatString(withBoth, name, roleName, wxString());
            // Only mouse captions need the prefixes, as kxFormatKeyStroke is already given the
            // modifiers of a key.
            templates->AddModifierPrefixes(text, static_cast<int>(modifiers & 0xFF));
        } else if (kind == 2) {
            const wxString answer = GetAnswerText();
            if (answer.empty())
                text = templates->FormatString(
                    kxFMT_PRESS, wxString(), wxString(),
                    kxFormatKeyStroke(kxMakeKeyValue(static_cast<int>(modifiers), static_cast<int>(keyCode)), "+"));
            else
                text = templates->FormatString(kxFMT_TYPE, wxString(), wxString(), answer);
        }
    } catch (...) {
    }
    text.Trim(true);
    return text;
}

// The caller owns the result and must expect null: manual and next-step key records, other kinds
// and a control without an event manager give none.
std::unique_ptr<CKXControl> KXCapturedSlideData::CreateControl(const wxSize& minSize, const wxSize& defaultSize)
{
    if (kind == 2 && (type == kxCAP_MANUAL || type == kxCAP_NEXTSTEP))
        return nullptr;
    if (kind != 1 && kind != 2)
        return nullptr;
    // A press goes where the pointer is, wherever a text field elsewhere has its caret. A key
    // goes to its caret, or, where none was read (an empty field has no character to place it
    // by), to the field that has the focus, wherever the pointer was left: a key can give the
    // focus to a field the pointer never went to.
    wxPoint anchor = point;
    if (kind == 2 && !caretRect.IsEmpty())
        anchor = caretRect.GetTopLeft();
    else if (kind == 2 && !accRect.IsEmpty() && !accRect.Contains(point))
        anchor = accRect.GetTopLeft();
    const bool editable = accRole == kRoleEditableText && (accState & (kStateUnavailable | kStateReadOnly)) == 0;
    bool typing = false;
    // Chooses between a text box and a key stroke. Two or more characters are always text; a
    // single one is text only in an editable or secret field or when a submit key followed, so a
    // lone "a" pressed on a button stays a key stroke. A printable key that was never merged
    // starts typedText here.
    if (kind == 2) {
        if (typedText.length() > 1) {
            typing = true;
        } else if (typedText.length() == 1) {
            typing = editable || submitKey != 0 || IsSecret();
        } else if ((editable || IsSecret()) && IsPrintable(char1) && (modifiers == 0 || modifiers == 4)
                   && keyCode != kKeyTab) {
            // A key of a password field is never an answer of its own: it becomes a text box
            // waiting for the real password.
            typedText = keyCode == kKeySpace ? wxString(" ") : wxString(wxUniChar(static_cast<unsigned>(char1)));
            typing = true;
        }
    }

    const wxRect& capture = captureRect;
    wxRect r = accRect;
    const auto area = [](const wxRect& rect) { return std::int64_t{rect.width} * rect.height; };
    std::unique_ptr<CKXNote> control;
    std::unique_ptr<CKXEventListener> listener;
    if (kind == 1) {
        control = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK);
        listener = std::make_unique<CKXEventListener>(
            kxEVENT_MOUSE_CLICK, kxMakeKeyValue(static_cast<int>(modifiers), actionClass), 1);
    } else if (typing) {
        auto box = std::make_unique<CKXTextInput>(false);
        if (accState & kxACC_STATE_PROTECTED)
            box->SetPassword(true);
        listener = std::make_unique<CKXEventListener>(kxEVENT_TEXT_SINGLELINE, GetAnswerText(), 1);
        control = std::move(box);
    } else {
        control = std::make_unique<CKXInputCtrl>(kxINPUT_KEY_STROKE);
        listener = std::make_unique<CKXEventListener>(
            kxEVENT_KEY_STROKE, kxMakeKeyValue(static_cast<int>(modifiers), static_cast<int>(keyCode)), 1);
    }
    // A click on an element the accessibility layer gave bounds for takes those bounds,
    // however large the element; only the capture area cuts them.
    bool elementBounds = kind == 1 && !accRect.IsEmpty();
    if (!typing && area(accRect) * 9 >= area(capture)) {
        r.SetSize(defaultSize.IsFullySpecified() && defaultSize.x > 0 ? defaultSize : control->GetRect().GetSize());
        elementBounds = false;
    }
    control->SetItemRole(static_cast<std::uint32_t>(accRole));
    control->SetItemText(accName);

    // A key's object hugs the line the caret is on.
    if (kind == 2 && caretRect.height > 1) {
        // With a caret 16 high, a field 100 high is more than three times that, so the box shrinks
        // to 22 around the line. A field 20 high has a spare e of 4, giving a margin of 4 and a
        // height of 24. Heights from 22 to 48 stay as they are.
        const int h = caretRect.height;
        if (std::abs(r.x - caretRect.x) > h)
            r.x = caretRect.x - 3;
        if (3 * h < r.height) {
            r.y = caretRect.y - 3;
            r.height = h + 6;
        } else if (int e = r.height - h; e < 6) {
            e = std::max(e, 1);
            control->SetMargins(e, -1, -1, e);
            r.y = caretRect.y - e;
            r.height = h + 2 * e;
        }
    }

    CKXEventManager* manager = control->GetEventManager();
    if (!manager)
        return nullptr;
    manager->SetDefaultActions(true);
    // Only text that a key has closed is submitted by that key; everything else gets
    // kxSUBMIT_AUTO.
    manager->SetSubmit(typing && submitKey != 0 ? static_cast<int>(submitKey) : kxSUBMIT_AUTO);
    manager->AddListener(std::move(listener));

    // Bounds that miss the capture area altogether lose their special treatment and fall under the
    // 300 by 50 limit below.
    if (elementBounds && r.Intersects(capture))
        r.Intersect(capture);
    else
        elementBounds = false;
    // The upper limit is applied last and so wins over minSize. Without element bounds, a box 500
    // wide in a capture 800 wide becomes 300.
    r.width = std::min(std::max(r.width, minSize.x), elementBounds ? capture.width : std::min(capture.width, 300));
    r.height = std::min(std::max(r.height, minSize.y), elementBounds ? capture.height : std::min(capture.height, 50));
    // A rectangle that misses the anchor is centred on it, so the object always covers the place
    // of the action. This also places an object whose element had no bounds.
    if (!r.Contains(anchor))
        r.SetPosition(anchor - wxPoint(r.width / 2, r.height / 2));
    // From here on r is relative to the capture area: with the capture at (100, 50), a box at
    // (110, 60) moves to (10, 10).
    r.Offset(-capture.GetTopLeft());
    r.y = std::max(r.y, 0);
    // GetBottom is the last row inside, so reaching capture.height means one row too many. The
    // height was limited to that of the capture, so moving the box up cannot make y negative.
    if (r.GetBottom() >= capture.height)
        r.y = capture.height - r.height;
    r.x = std::max(r.x, 0);
    if (r.GetRight() >= capture.width)
        r.x = capture.width - r.width;
    if (typing) {
        // Allows 10 pixels per character, after the 300 limit, so 40 characters get a box at least
        // 400 wide. For a secret text the placeholder's length counts, not that of the password.
        const int length = static_cast<int>(GetAnswerText().length());
        if (length > 2)
            r.width = std::max(r.width, 10 * length);
    }
    control->SetRect(r);
    return control;
}
