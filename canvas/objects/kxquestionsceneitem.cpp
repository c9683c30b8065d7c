/*
 * Puts a quiz question on the slide canvas: a strip of tool buttons beside its box, mouse handling
 * that reaches down to the question's parts, its menus and commands, and its sound during a
 * preview. An event that is still skipped counts as unclaimed throughout, and Skip(false) claims
 * it. Mouse events go through RouteDrillDown, which weighs the question itself against its parts;
 * commands go through OnCommand, which checks the document and slide that the insert methods then
 * use untested. New answers and buttons are submitted as commands, while style and indent changes
 * are made at once and leave their old values with the scene graph as pending actions.
 */
#include "canvas/objects/kxquestionsceneitem.h"

#include <algorithm>
#include <memory>

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>
#include <wx/window.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "canvas/editing/kxstylepages.h"
#include "canvas/objects/kxformctrlsceneitem.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "graphics/context/contextbase.h"
#include "graphics/scene/sceneview.h"
#include "media/kxmediaplayer.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"
#include "model/render/kxcontrolrenderer.h"

namespace {

// Two of these ids have the same numbers as ids of the note item: 16015 is its format dialog and
// 16022 its show-to-end command. What such an id does therefore depends on which selected item
// receives it.
enum : int
{
    kQuestionEventPropertiesId = 16015,
    kQuestionShowToEndId = 16022,
    kQuestionInsertAnswerId = 17152,
    kQuestionClearButtonId = 17153,
    kQuestionSkipButtonId = 17154,
    kQuestionBackButtonId = 17155,
    kQuestionCorrectMessageId = 17156,
    kQuestionIncorrectMessageId = 17157,
    kQuestionCompleteMessageId = 17158,
    kQuestionIncompleteMessageId = 17159,
    kQuestionTimeoutMessageId = 17161,
    kQuestionRolloverMessageId = 17162,
    kQuestionSubmitButtonId = 17163,
    kQuestionInsertMessageToolId = 19355,
    // The five indent ids must stay consecutive, with the flexible one first and the custom one
    // last, because OnCommand picks them out with a single range test.
    kQuestionIndentFlexibleId = 19470,
    kQuestionIndent10Id = 19471,
    kQuestionIndent15Id = 19472,
    kQuestionIndent20Id = 19473,
    kQuestionIndentCustomId = 19474,
};

// Event settings modes the menus look at.
enum : int
{
    kQuestionModeCompletion = 1,
    kQuestionModeNoEvents = 3,
    kQuestionModeNoMessages = 4,
};

// Indexed by tool id minus kxQTOOL_MOVE, as is the icon table below, so both must keep the order
// of the tool ids. The last entry is reached only for choice questions, whose strip has six
// buttons instead of five.
const char* const kQuestionToolTips[] = {"Move",          "Event Properties", "Insert Answer",
                                         "Insert Message", "Insert Button",    "Change Style"};
const char* const kQuestionToolIcons[] = {"move",           "properties",    "insert_answer",
                                          "insert_message", "insert_button", "change_quiz_style"};

// One set of prompts shared by all question items. It is built on first use, so SetIndentPrompts
// may run at any time, even during static initialisation.
KXIndentPrompts& QuestionIndentPrompts()
{
    static KXIndentPrompts prompts;
    return prompts;
}

// A range test, so it depends on the order of the question type values: a type placed between
// these two would count as a choice question and get the style button and the indent menu.
bool IsChoiceQuestionType(int type)
{
    return type >= kxQUESTION_MULTIPLE_CHOICE && type <= kxQUESTION_TRUE_FALSE;
}

// Takes the rectangle as it is at the moment of the call, so it must be called before the object
// is moved or laid out again. The four numbers go in as x, y, width, height.
std::unique_ptr<CKXControlCmdAction> QuestionRectAction(CKXControl* object)
{
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
    const wxRect r = object->GetRect();
    action->AddControlParam(object, false);
    action->AddLongParam(r.x);
    action->AddLongParam(r.y);
    action->AddLongParam(r.width);
    action->AddLongParam(r.height);
    return action;
}

} // namespace

// The cast gives null when the object is not a question, which is why the methods here test
// m_question before using it.
CKXQuestionSceneItem::CKXQuestionSceneItem(CKXControl* object, CKXProject* project)
    : CKXCompositeSceneItem(object, project), m_question(dynamic_cast<CKXQuestionControl*>(object))
{
}

CKXQuestionSceneItem::~CKXQuestionSceneItem() = default;

void CKXQuestionSceneItem::SetIndentPrompts(KXIndentPrompts prompts)
{
    QuestionIndentPrompts() = std::move(prompts);
}

// Asks until the answer is a whole number from 0 to 1000 or the user cancels; indent is written
// only on success. The proposal is the current indent, or 10 when that is negative, meaning
// flexible.
bool CKXQuestionSceneItem::AskCustomIndent(wxWindow* parent, int current, int& indent)
{
    const KXIndentPrompts& prompts = QuestionIndentPrompts();
    const wxString message = _("Enter the label indent in range [0-1000]:");
    wxString value = current < 0 ? wxString("10") : wxString::Format("%d", current);
    for (;;) {
        bool ok = false;
        // Either way the typed text stays in value, so after an error the prompt comes back with
        // it: 1500 parses but is over 1000, so the error is shown and 1500 is offered again for
        // correction.
        if (prompts.askText) {
            ok = prompts.askText(parent, message, "Pellora", value);
        } else {
            wxTextEntryDialog dialog(parent, message, "Pellora", value, wxOK | wxCANCEL | wxCENTRE);
            dialog.SetTextValidator(wxFILTER_DIGITS);
            ok = dialog.ShowModal() == wxID_OK;
            if (ok)
                value = dialog.GetValue();
        }
        if (!ok)
            return false;
        long number = -1;
        // The digits filter of the dialog does not cover everything: an empty text fails to parse
        // here, and an installed prompt may return any text at all.
        if (value.ToLong(&number) && number >= 0 && number <= 1000) {
            indent = int(number);
            return true;
        }
        const wxString error = _("Please enter a valid number in range [0-1000]");
        if (prompts.showError)
            prompts.showError(parent, error, "Pellora");
        else
            wxMessageBox(error, "Pellora", wxOK, parent);
    }
}

// ---- tool strip

bool CKXQuestionSceneItem::IsToolStripShown() const
{
    // With several objects selected, the strip is hidden and its buttons take no clicks.
    return IsSelected() && GetParent() && GetParent()->GetSelectedCount() == 1;
}

int CKXQuestionSceneItem::GetToolButtonCount() const
{
    return m_question && IsChoiceQuestionType(m_question->GetQuestionType()) ? 6 : 5;
}

// Buttons are 28 wide and high, 32 apart, to the right of the box grown by 5. For a box at 100,50
// of size 200x100, the grown one is at 95,45 with its right edge at 304, so button 2 sits at x 308
// and y 45 + 64 = 109.
wxRect CKXQuestionSceneItem::GetToolButtonRect(int k) const
{
    const wxRect b = wxRect(GetBox()).Inflate(5);
    return wxRect(b.GetRight() + 4, b.y + 32 * k, 28, 28);
}

// Gives a tool id, not an index. The gaps of 4 between the buttons belong to none of them and give
// -1.
int CKXQuestionSceneItem::ToolButtonAt(const wxPoint& point) const
{
    for (int k = 0; k < GetToolButtonCount(); ++k)
        if (GetToolButtonRect(k).Contains(point))
            return kxQTOOL_MOVE + k;
    return -1;
}

wxRect CKXQuestionSceneItem::GetUpdateRect() const
{
    // The column is always in: a strip drawn before the question was deselected, or before a
    // second object hid it, is painted over with the rest.
    wxRect r = CKXCompositeSceneItem::GetUpdateRect();
    const wxRect b = wxRect(GetBox()).Inflate(5);
    // High enough for the longer of the frame and the strip. Five buttons need 32 * 5 - 4 = 156,
    // the last gap left off, so a question 100 high, 110 when grown, still has its last button
    // repainted.
    const wxRect column(b.GetRight() + 4, b.y, 28, std::max(b.height, 32 * GetToolButtonCount() - 4));
    return r.IsEmpty() ? column : r.Union(column);
}

// The strip is drawn after the composite's own handles, and so on top of them.
void CKXQuestionSceneItem::DrawHandles(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXCompositeSceneItem::DrawHandles(gc, clip);
    if (!gc || !m_question || !IsToolStripShown())
        return;
    const auto& icon = CKXSlideSceneGraph::GetItemHooks().toolIcon;
    gc->PushState();
    gc->SetPen(CKXGraphicsPen(0xFF3399FFu, 1, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr));
    gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
    for (int k = 0; k < GetToolButtonCount(); ++k) {
        const wxRect r = GetToolButtonRect(k);
        // Skipping a button here is fine for the graphics state: the push and pop stand outside
        // the loop and stay paired.
        if (!clip.Intersects(r))
            continue;
        gc->DrawRectangle(r.x, r.y, r.width, r.height);
        // Only the picture shows that no answer can be added; the button still takes the click,
        // and DoToolButton tests CanAddAnswer again before acting.
        const bool disabled = kxQTOOL_MOVE + k == kxQTOOL_INSERT_ANSWER && !m_question->CanAddAnswer();
        // Without an icon hook, or when it returns no valid bitmap, the button is still drawn as
        // an empty frame. A picture is centred: one 16 wide starts 6 in from the button's left
        // edge.
        const wxBitmap picture = icon ? icon(kQuestionToolIcons[k], disabled) : wxBitmap();
        if (picture.IsOk())
            gc->DrawBitmap(picture, r.x + (r.width - picture.GetWidth()) / 2,
                           r.y + (r.height - picture.GetHeight()) / 2, picture.GetWidth(), picture.GetHeight());
    }
    gc->PopState();
}

// The strip is tried before the question and its parts, but only in the selection pass. The move
// button answers as the body, so a press on it is handled like one on the question itself; the
// other buttons return their tool id, which OnLeftUp looks for.
int CKXQuestionSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (IsToolStripShown() && (mode & KXSCENE_PASS_SELECTION)) {
        const int button = ToolButtonAt(point);
        if (button == kxQTOOL_MOVE)
            return KXHIT_BODY;
        if (button > kxQTOOL_MOVE)
            return button;
    }
    return CKXCompositeSceneItem::HitTest(point, mode);
}

wxStockCursor CKXQuestionSceneItem::GetCursor(int hit) const
{
    if (hit >= 101 && hit <= 107)
        return wxCURSOR_HAND;
    return CKXCompositeSceneItem::GetCursor(hit);
}

void CKXQuestionSceneItem::OnMouseMove(wxMouseEvent& event, int mode)
{
    CKXCompositeSceneItem::OnMouseMove(event, mode);
    int button = -1;
    // If the composite has claimed the move, no button counts as hovered, even with the pointer
    // over the strip.
    if (!event.GetSkipped() && IsToolStripShown())
        button = ToolButtonAt(event.GetPosition());
    // The tool tip is touched only when the hovered button changes, not on each move. Leaving the
    // strip sets it to an empty text once.
    if (button == m_hoveredButton)
        return;
    m_hoveredButton = button;
    if (CKXSceneGraph* graph = GetGraph())
        graph->SetToolTip(button > 0 ? wxGetTranslation(kQuestionToolTips[button - kxQTOOL_MOVE]) : wxString());
}

// ---- drill-down

void CKXQuestionSceneItem::RouteDrillDown(wxMouseEvent& event, bool wasSelected, bool baseDone,
                                          const BaseCall& base, const ChildCall& child, bool press)
{
    // Offers one mouse event to the question and its parts. An unselected question gets the body
    // pass first and then its parts; a selected one lets its parts go first and takes the
    // selection pass only if none of them claims the event. wasSelected must be read before any
    // base call, since that call can change the selection.
    if (!m_object || m_object->IsLocked() || !IsShownNow())
        return;
    if (!wasSelected && !baseDone)
        base(KXSCENE_PASS_BODY);
    // What has been claimed so far is kept aside, and the event is made unclaimed again, so that
    // the parts can be offered it even though the question has just taken it.
    const bool handled = !event.GetSkipped();
    event.Skip(true);
    auto offer = [&](CKXSceneItem* item, int m) { child(item, m); };
    // Parts already selected go before the others, so a selected part keeps the event even where
    // another one overlaps it. The part's own claim is left standing on return.
    if (OfferSelected(event, offer) || OfferAll(event, offer))
        return;
    // No part wanted it, so the earlier result is put back. For a question that was not selected
    // before, this is the final answer.
    event.Skip(!handled);
    if (!wasSelected)
        return;
    event.Skip(true);
    base(KXSCENE_PASS_SELECTION);
    // A press that the question itself takes moves the selection from its parts back to the
    // question as a whole. Releases pass false for press and leave the selected parts alone.
    if (press && !event.GetSkipped() && GetSelectedCount() > 0)
        DeselectAll();
    if (handled)
        event.Skip(false);
}

void CKXQuestionSceneItem::OnLeftDown(wxMouseEvent& event, int)
{
    // Calls the plain scene item's handler rather than the composite's, because RouteDrillDown
    // does the offering to the parts itself. IsSelected() is evaluated before the call, so it
    // gives the state before the press.
    RouteDrillDown(
        event, IsSelected(), false, [&](int m) { CKXSceneItem::OnLeftDown(event, m); },
        [&](CKXSceneItem* c, int m) { c->OnLeftDown(event, m); }, true);
    // Ctrl-click reaches the parts; it never toggles the question itself.
    ClearFlags(KXSCENE_FLAG_PENDING_TOGGLE);
}

void CKXQuestionSceneItem::OnLeftUp(wxMouseEvent& event, int)
{
    ClearFlags(KXSCENE_FLAG_PENDING_TOGGLE);
    // Read before the base handler below runs, which can change the selection. That handler has
    // then had its body pass, so RouteDrillDown is told so and does not call it a second time.
    const bool wasSelected = IsSelected();
    if (wasSelected) {
        const int hit = HitTest(event.GetPosition(), KXSCENE_PASS_SELECTION);
        // The tool buttons act on the release, not on the press. The move button is left out, as
        // HitTest reports it as the body.
        if (hit > kxQTOOL_MOVE && hit <= kxQTOOL_CHANGE_STYLE) {
            DoToolButton(hit);
            event.Skip(false);
            return;
        }
    } else {
        CKXSceneItem::OnLeftUp(event, KXSCENE_PASS_BODY);
    }
    RouteDrillDown(
        event, wasSelected, true, [&](int m) { CKXSceneItem::OnLeftUp(event, m); },
        [&](CKXSceneItem* c, int m) { c->OnLeftUp(event, m); }, false);
}

void CKXQuestionSceneItem::OnRightDown(wxMouseEvent& event, int mode)
{
    RouteDrillDown(
        event, IsSelected(), false, [&](int m) { CKXSceneItem::OnRightDown(event, m); },
        [&](CKXSceneItem* c, int m) { c->OnRightDown(event, m); }, true);
    // Inside its frame, between its parts, the hit test leaves the spot to the slide behind: a
    // right-click there gives the question's menu, the way to add its answers and buttons, and
    // not the slide's.
    if (!event.GetSkipped() || DoubleClickHit(event.GetPosition(), mode) != KXHIT_BODY)
        return;
    // A question not yet selected becomes the sole selection before its menu comes up; one already
    // selected keeps the rest of the selection and is only made primary.
    if (!IsSelected()) {
        if (CKXSceneItemContainer* parent = GetParent())
            parent->DeselectAll();
        SetSelected(true);
    }
    MakePrimary();
    event.Skip(false);
}

// Claims the release over the same free spots inside the frame where OnRightDown claims the press,
// so that both halves of the click stay with the question.
void CKXQuestionSceneItem::OnRightUp(wxMouseEvent& event, int mode)
{
    RouteDrillDown(
        event, IsSelected(), false, [&](int m) { CKXSceneItem::OnRightUp(event, m); },
        [&](CKXSceneItem* c, int m) { c->OnRightUp(event, m); }, false);
    if (event.GetSkipped() && IsSelected() && DoubleClickHit(event.GetPosition(), mode) == KXHIT_BODY)
        event.Skip(false);
}

int CKXQuestionSceneItem::DoubleClickHit(const wxPoint& point, int mode)
{
    // The selection pass is added to whatever mode came in, so the tool buttons are found too
    // while the strip is shown.
    const int hit = HitTest(point, mode | KXSCENE_PASS_SELECTION);
    if (hit != KXHIT_NONE)
        return hit;
    // Inside its frame, between its parts, is the question's own body for a double click: the
    // hit test leaves those spots to the slide behind, which would open the slide's background
    // dialog over a question the user aimed at.
    if (!m_object || m_object->IsLocked() || !IsShownNow() || !GetBox().Contains(point))
        return KXHIT_NONE;
    return KXHIT_BODY;
}

// False without a question or an event manager as well, so callers need no null test of their own
// before opening the event editor.
bool CKXQuestionSceneItem::HasEventSettings() const
{
    const CKXEventManager* events = m_question ? m_question->GetEventManager() : nullptr;
    return events && events->GetMode() != kQuestionModeNoEvents;
}

void CKXQuestionSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    int hit = DoubleClickHit(event.GetPosition(), mode);
    if (hit == KXHIT_NONE)
        return;
    if (!IsSelected()) {
        SetSelected(true);
        // Selecting the question can bring up its strip and handles, so the spot is tested again
        // with them in place.
        hit = DoubleClickHit(event.GetPosition(), mode);
        if (hit == KXHIT_NONE)
            return;
    }
    auto dclick = [&](CKXSceneItem* c, int m) { c->OnLeftDClick(event, m); };
    if (GetSelectedCount() > 0 && OfferSelected(event, dclick))
        return;
    // The double click on a tool button is only claimed, not carried out: the release that follows
    // it goes to OnLeftUp, which runs the button. Acting here too would run it twice.
    if (hit > kxQTOOL_MOVE && hit <= kxQTOOL_CHANGE_STYLE) {
        event.Skip(false);
        return;
    }
    // With no part selected yet (the double click's first press only selected the question),
    // the part under the pointer takes it: a double click on the title edits the title rather
    // than falling through to the slide behind.
    if (OfferAll(event, dclick))
        return;
    // The event editor is the last resort, after the selected parts, the tool buttons and all the
    // parts. Without event settings the event stays unclaimed.
    if (!HasEventSettings())
        return;
    CKXSlideSceneGraph* graph = GetSlideGraph();
    kxOpenEventEditor(graph ? graph->GetDocument() : nullptr, m_question);
    event.Skip(false);
}

// ---- commands

bool CKXQuestionSceneItem::IsActiveHere() const
{
    return IsActive(true);
}

// Null also when the view is not a window, so callers have to test the result or be able to do
// without a parent window.
wxWindow* CKXQuestionSceneItem::GetCanvasWindow() const
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    return graph ? dynamic_cast<wxWindow*>(graph->GetView()) : nullptr;
}

void CKXQuestionSceneItem::DoToolButton(int id)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    switch (id) {
    case kxQTOOL_INSERT_ANSWER:
        if (m_question && m_question->CanAddAnswer() && graph && graph->GetWindow()) {
            // Posted rather than called, so the insertion runs from the event queue after the
            // mouse release has been dealt with. wxPostEvent queues a copy, so the local event may
            // go out of scope.
            wxCommandEvent command(wxEVT_MENU, kQuestionInsertAnswerId);
            wxPostEvent(graph->GetWindow(), command);
        }
        return;
    case kxQTOOL_INSERT_MESSAGE:
    case kxQTOOL_INSERT_BUTTON: {
        wxWindow* window = GetCanvasWindow();
        auto* view = dynamic_cast<CKXSceneViewWindow*>(window);
        if (!view)
            return;
        // The menu is shown after this function has returned. The callback holds a share of it,
        // which keeps it alive until the callback is done and lets the callback be copied.
        auto menu = std::make_shared<wxMenu>();
        if (id == kxQTOOL_INSERT_MESSAGE)
            AppendMessageEntries(menu.get());
        else
            AppendButtonEntries(menu.get());
        const wxRect r = GetToolButtonRect(id - kxQTOOL_MOVE);
        // GetBottom() is the last row inside the button, so one step leads just below it and the
        // second leaves a free row: a button at y 109 and 28 high ends at 136, and the menu opens
        // at 138.
        const wxPoint at = view->SceneToView(wxPoint(r.x, r.GetBottom() + 1 + 1));
        // Once the release is handled: the drag its press began must end before the entry
        // chosen inserts a part, which the drag's end would otherwise record as moved.
        view->CallAfter([view, menu, at] { view->PopupMenu(menu.get(), at); });
        return;
    }
    case kxQTOOL_CHANGE_STYLE: {
        // A mask of 0 means the question has no answers with a toggle style, and the button then
        // does nothing.
        const int mask = AnswerStyleMask();
        const auto& choose = kxGetStylePageHooks().chooseBaseStyle;
        if (!mask || !choose || !graph)
            return;
        CKXBaseStyle* current = CurrentAnswerStyle();
        wxWindow* canvas = GetCanvasWindow();
        CKXBaseStyle* chosen = nullptr;
        if (choose(canvas ? wxGetTopLevelParent(canvas) : nullptr, graph->GetDocument(), current,
                   current && current->IsDefaultStyle() ? 1 : 2, mask, chosen) &&
            chosen)
            ChangeAnswersStyle(chosen);
        return;
    }
    case kxQTOOL_EVENTS:
        if (graph && m_question)
            kxOpenEventEditor(graph->GetDocument(), m_question);
        return;
    default:
        return;
    }
}

// The two masks equal 1 shifted by the style types that ChangeAnswersStyle accepts: 2 for type 1,
// the check boxes, and 4 for type 2, the radio buttons. The two methods have to agree, or the user
// could pick a style that fits no answer.
int CKXQuestionSceneItem::AnswerStyleMask() const
{
    const int type = m_question ? m_question->GetQuestionType() : 0;
    if (type == kxQUESTION_MULTIPLE_CHOICE || type == kxQUESTION_TRUE_FALSE)
        return 4;
    return type == kxQUESTION_MULTIPLE_RESPONSE ? 2 : 0;
}

// Finds the first toggle among an answer's parts; null for a child that is not an answer or has no
// toggle. A result other than null therefore proves that the child is a CKXAnswerControl.
CKXToggleControl* CKXQuestionSceneItem::AnswerToggle(CKXControl* child)
{
    auto* answer = dynamic_cast<CKXAnswerControl*>(child);
    if (!answer || !answer->GetChildren())
        return nullptr;
    for (CKXControl* part : *answer->GetChildren())
        if (part->GetKind() == kxCONTROL_TOGGLE)
            return dynamic_cast<CKXToggleControl*>(part);
    return nullptr;
}

// The first answer with a toggle speaks for all of them, even if the others have different styles.
CKXBaseStyle* CKXQuestionSceneItem::CurrentAnswerStyle() const
{
    if (KXControlList* children = m_question ? m_question->GetChildren() : nullptr)
        for (CKXControl* child : *children)
            if (CKXToggleControl* toggle = AnswerToggle(child))
                return toggle->GetStyle().GetBaseStyle();
    return nullptr;
}

void CKXQuestionSceneItem::ChangeAnswersStyle(CKXBaseStyle* style)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* doc = graph ? graph->GetDocument() : nullptr;
    if (!style || !doc || !m_question || !m_question->GetChildren())
        return;
    // Serves only to gather actions and is not submitted itself. The answers are changed directly
    // in the loop, and the gathered actions are handed to the graph at the end.
    KXCommand scratch(doc, true, wxString(), nullptr);
    scratch.ImportBaseStyle(style, nullptr);
    if (!style)
        return;
    for (CKXControl* child : *m_question->GetChildren()) {
        CKXToggleControl* toggle = AnswerToggle(child);
        CKXBaseStyle* old = toggle ? toggle->GetStyle().GetBaseStyle() : nullptr;
        // Check boxes (toggle type 1) take check-box styles only, radio buttons radio styles.
        const int fitting = toggle && toggle->GetToggleType() == 1 ? 1 : 2;
        // Answers that already have the style are passed over, so choosing the current style again
        // records nothing for them.
        if (!toggle || old == style || style->GetType() != fitting)
            continue;
        // The action carries the old style, so it is built before the new one is set.
        auto use = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_BASE_STYLE, true);
        use->AddControlParam(toggle, false);
        use->AddBaseStyleParam(old);
        scratch.AddAction(std::move(use));
        toggle->GetStyle().SetBaseStyle(style);
        const wxRect before = toggle->GetRect();
        // The toggle is given its old position with a zero size, and the rectangle it ends up with
        // is compared with the old one. Only a real difference is recorded.
        toggle->SetRect(wxRect(before.GetPosition(), wxSize(0, 0)));
        if (toggle->GetRect() != before) {
            // Built by hand because QuestionRectAction would read the toggle's new rectangle; the
            // old one now exists only in before.
            auto rect = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
            rect->AddControlParam(toggle, false);
            rect->AddLongParam(before.x);
            rect->AddLongParam(before.y);
            rect->AddLongParam(before.width);
            rect->AddLongParam(before.height);
            scratch.AddAction(std::move(rect));
        }
        // The static cast holds because AnswerToggle returned a toggle, which it does only for an
        // answer.
        auto* answer = static_cast<CKXAnswerControl*>(child);
        // A spacing of 0 or more is a fixed label indent, so the parts must be laid out again
        // around the restyled toggle, with all their rectangles recorded first. With flexible
        // spacing, -1, the other parts stay where they are.
        if (answer->GetSpacing() >= 0) {
            for (CKXControl* part : *answer->GetChildren())
                scratch.AddAction(QuestionRectAction(part));
            answer->LayoutParts();
        }
    }
    // When no action was gathered, there is nothing to undo, and the redraw is skipped too.
    if (scratch.GetActions().empty())
        return;
    KXCommand::ActionList actions;
    scratch.TakeActions(actions);
    for (auto& action : actions)
        graph->AddPendingAction(std::move(action), true);
    Invalidate(0x40F);
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->SetFlags(KXSCENE_FLAG_CHANGED);
    ClearChangedFlag();
    Refresh();
}

// Fills both the strip's message menu and the context menu's Insert submenu. Completion mode has
// one message in place of the correct and incorrect pair, and mode 4 or a missing event manager
// adds nothing.
void CKXQuestionSceneItem::AppendMessageEntries(wxMenu* menu) const
{
    const CKXEventManager* events = m_question ? m_question->GetEventManager() : nullptr;
    if (!events || events->GetMode() == kQuestionModeNoMessages)
        return;
    if (events->GetMode() == kQuestionModeCompletion) {
        menu->Append(kQuestionCompleteMessageId, _("Complete Message"));
    } else {
        menu->Append(kQuestionCorrectMessageId, _("Correct Message"));
        menu->Append(kQuestionIncorrectMessageId, _("Incorrect Message"));
    }
    if (m_question->AcceptsChildKind(kxCONTROL_COMBOBOX))
        menu->Append(kQuestionIncompleteMessageId, _("Incomplete Message"));
    menu->Append(kQuestionTimeoutMessageId, _("Timeout Message"));
}

void CKXQuestionSceneItem::AppendButtonEntries(wxMenu* menu) const
{
    menu->Append(kQuestionClearButtonId, _("Clear Button"));
    menu->Append(kQuestionBackButtonId, _("Back Button"));
    menu->Append(kQuestionSkipButtonId, _("Skip Button"));
    menu->Append(kQuestionSubmitButtonId, _("Submit Button"));
}

void CKXQuestionSceneItem::OnCommand(wxCommandEvent& event)
{
    // Comes before the selection test, so that questions that are not selected also get the
    // recording state.
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        CKXCompositeSceneItem::OnCommand(event);
        return;
    }
    if (!IsSelected() || !m_question)
        return;
    // The group item has the first say; an event it claims goes no further.
    CKXSceneGroupItem::OnCommand(event);
    if (!event.GetSkipped())
        return;
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* doc = graph ? graph->GetDocument() : nullptr;
    // InsertAnswer and InsertButton use the graph, the document and the project without testing
    // them, so they depend on this check.
    if (!doc || !doc->GetProject() || !graph->GetSlide())
        return;
    const int id = event.GetId();
    if (id >= kQuestionIndentFlexibleId && id <= kQuestionIndentCustomId) {
        SetLabelIndent(id);
        // Claimed even when the custom prompt was cancelled or the question is not a choice
        // question, so the id does not travel on to another item.
        event.Skip(false);
        return;
    }
    // When the question is not active, the cases below return with the event still skipped, which
    // leaves it open to other handlers. Those that break reach the Skip(false) at the end.
    const bool active = IsActiveHere();
    switch (id) {
    case kQuestionEventPropertiesId:
        if (!active || !HasEventSettings())
            return;
        kxOpenEventEditor(doc, m_question);
        break;
    case kQuestionInsertAnswerId:
        if (!active)
            return;
        InsertAnswer();
        break;
    case kQuestionClearButtonId:
        if (!active)
            return;
        InsertButton(kxQBUTTON_CLEAR, _("Clear Button"));
        break;
    case kQuestionBackButtonId:
        if (!active)
            return;
        InsertButton(kxQBUTTON_BACK, _("Back Button"));
        break;
    case kQuestionSkipButtonId:
        if (!active)
            return;
        InsertButton(kxQBUTTON_SKIP, _("Skip Button"));
        break;
    case kQuestionSubmitButtonId:
        if (!active)
            return;
        InsertButton(kxQBUTTON_SUBMIT, _("Submit Button"));
        break;
    case kQuestionCorrectMessageId:
    case kQuestionIncorrectMessageId:
    case kQuestionCompleteMessageId:
    case kQuestionIncompleteMessageId:
    case kQuestionTimeoutMessageId:
    case kQuestionRolloverMessageId:
        if (!active)
            return;
        kxInsertFeedbackMessage(doc, m_question, id);
        break;
    default:
        return;
    }
    event.Skip(false);
}

void CKXQuestionSceneItem::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (!IsSelected())
        return;
    CKXSceneGroupItem::OnUpdateUI(event);
    if (!event.GetSkipped())
        return;
    // Enables the command under the same condition that DoToolButton and the context menu use,
    // plus the question being active.
    if (event.GetId() == kQuestionInsertAnswerId) {
        event.Enable(IsActiveHere() && m_question && m_question->CanAddAnswer());
        event.Skip(false);
    } else if (event.GetId() == kQuestionInsertMessageToolId) {
        event.Enable(IsActive(false));
        event.Skip(false);
    }
}

void CKXQuestionSceneItem::InsertAnswer()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* doc = graph->GetDocument();
    std::unique_ptr<CKXControl> answer = m_question->AddAnswer();
    if (!answer)
        return;
    // The parent is set before the insert action is made, so the action receives a control that
    // already belongs to the question. With release() the ownership goes to the command.
    answer->SetParent(m_question);
    auto command = std::make_unique<KXCommand>(doc, true, _("Insert Answer"), nullptr);
    command->AddInsertControlAction(answer.release(), graph->GetSlide(), doc->GetProject());
    doc->SubmitCommand(std::move(command));
}

void CKXQuestionSceneItem::InsertButton(int type, const wxString& label)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* doc = graph->GetDocument();
    std::unique_ptr<CKXControl> button = m_question->AddButton(type);
    if (!button)
        return;
    button->SetParent(m_question);
    const wxRect q = m_question->GetRect();
    // The position given by AddButton thus counts from the question's bottom right corner. For a
    // question at 100,50 of size 200x100 that corner is 299,149, so a button made at -90,-40 lands
    // at 209,109.
    button->MoveBy(q.GetRight(), q.GetBottom());
    auto command = std::make_unique<KXCommand>(doc, true, wxString::Format(_("Insert %s"), label), nullptr);
    command->AddInsertControlAction(button.release(), doc->GetProject()->GetCurrentSlide(), doc->GetProject());
    // If the insertion produced no action, nothing is submitted, and no empty step shows up among
    // the commands.
    if (command->GetActions().empty())
        return;
    doc->SubmitCommand(std::move(command));
}

// ---- label indent

int CKXQuestionSceneItem::CurrentIndent() const
{
    // The first answer stands for all, as SetLabelIndent gives them the same spacing. The result
    // may be -1 for flexible; a question without answers gives 10.
    if (KXControlList* children = m_question ? m_question->GetChildren() : nullptr)
        for (CKXControl* child : *children)
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
                return answer->GetSpacing();
    return 10;
}

void CKXQuestionSceneItem::SetLabelIndent(int id)
{
    if (!IsChoiceQuestionType(m_question->GetQuestionType()))
        return;
    int indent = -1;
    switch (id) {
    case kQuestionIndentFlexibleId: indent = -1; break;
    case kQuestionIndent10Id: indent = 10; break;
    case kQuestionIndent15Id: indent = 15; break;
    case kQuestionIndent20Id: indent = 20; break;
    default:
        // The custom id is the one that gets here. Cancelling leaves before any answer is touched.
        if (!AskCustomIndent(GetCanvasWindow(), CurrentIndent(), indent))
            return;
        break;
    }
    CKXSlideSceneGraph* graph = GetSlideGraph();
    for (CKXControl* child : *m_question->GetChildren()) {
        auto* answer = dynamic_cast<CKXAnswerControl*>(child);
        if (!answer)
            continue;
        // A fixed indent moves the parts, so their rectangles are recorded before LayoutParts
        // runs. Going from 10 to 15 records each part's place, then the old spacing 10, and only
        // then sets 15. Flexible, -1, records just the old spacing and moves nothing.
        if (indent >= 0)
            if (KXControlList* parts = answer->GetChildren())
                for (CKXControl* part : *parts)
                    graph->AddPendingAction(QuestionRectAction(part), true);
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_LABEL_INDENT, true);
        action->AddControlParam(answer, false);
        action->AddLongParam(answer->GetSpacing());
        graph->AddPendingAction(std::move(action), true);
        answer->SetSpacing(indent);
        if (indent >= 0)
            answer->LayoutParts();
    }
    Invalidate(kxCHANGE_GEOMETRY);
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->SetFlags(KXSCENE_FLAG_CHANGED);
    ClearChangedFlag();
    Refresh();
}

// The caller owns the menu; BuildContextMenu passes it on to its parent menu through
// AppendSubMenu. Null means the question has no label indent to set.
wxMenu* CKXQuestionSceneItem::CreateIndentMenu() const
{
    if (!m_question || !IsChoiceQuestionType(m_question->GetQuestionType()))
        return nullptr;
    auto* menu = new wxMenu;
    menu->AppendCheckItem(kQuestionIndentFlexibleId, _("Flexible"));
    menu->AppendSeparator();
    menu->AppendCheckItem(kQuestionIndent10Id, _("10px"));
    menu->AppendCheckItem(kQuestionIndent15Id, _("15px"));
    menu->AppendCheckItem(kQuestionIndent20Id, _("20px"));
    menu->Append(kQuestionIndentCustomId, _("Custom..."));
    // A custom value such as 12 ticks no entry, because the custom one is not a check item.
    switch (CurrentIndent()) {
    case -1: menu->Check(kQuestionIndentFlexibleId, true); break;
    case 10: menu->Check(kQuestionIndent10Id, true); break;
    case 15: menu->Check(kQuestionIndent15Id, true); break;
    case 20: menu->Check(kQuestionIndent20Id, true); break;
    default: break;
    }
    return menu;
}

void CKXQuestionSceneItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu || !m_question)
        return;
    const CKXEventManager* events = m_question->GetEventManager();
    if (events && events->GetMode() != kQuestionModeNoEvents) {
        menu->Insert(0, kQuestionEventPropertiesId, _("Event Properties"));
        if (wxMenu* indent = CreateIndentMenu())
            menu->AppendSubMenu(indent, _("Indent Label"));
        // Position 1 is right below Event Properties, which has just gone in at the top, so the
        // separator divides it from the entries that were there before. The indent submenu is
        // appended at the end and does not shift this.
        menu->InsertSeparator(1);
    }
    // Questions inside another object get no Insert submenu, and likewise no show-to-end entry
    // below.
    if (!m_question->GetParent() && events) {
        auto* insert = new wxMenu;
        if (m_question->CanAddAnswer()) {
            insert->Append(kQuestionInsertAnswerId, _("Answer"));
            insert->AppendSeparator();
        }
        if (events->GetMode() != kQuestionModeNoMessages) {
            AppendMessageEntries(insert);
            insert->AppendSeparator();
        }
        AppendButtonEntries(insert);
        menu->AppendSubMenu(insert, _("Insert"));
    }
    if (!m_question->GetParent() && m_question->GetStartTime() >= 0) {
        CKXSlide* slide = m_question->GetSlide();
        menu->Append(kQuestionShowToEndId, slide && slide->IsProjectSlide() ? _("Show to the End of Project")
                                                                             : _("Show to the End of Slide"));
    }
}

void CKXQuestionSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    CKXSceneItem::SelectInRect(rect, deselectOutside);
    // The parts outside the rectangle are deselected whatever deselectOutside says; the flag
    // counts only for the question itself.
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->SelectInRect(rect, true);
}

void CKXQuestionSceneItem::Invalidate(int what)
{
    // The prepared sound is dropped when the media changes; the next preparing state sets it up
    // again from the current resource.
    if (what & kxCHANGE_MEDIA)
        m_playback.Release();
    CKXCompositeSceneItem::Invalidate(what);
}

// ---- narration

void CKXQuestionSceneItem::OnPreviewState(int state)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph || !m_question)
        return;
    const wxInt64 offset = SlideOffset();
    const wxInt64 clock = graph->GetRecordingClock();
    // A negative slide offset counts as 0: with the clock at 2000, an offset of 3000 gives 5000,
    // while -500 gives 2000.
    const wxInt64 t = clock + std::max<wxInt64>(offset, 0);
    const wxInt64 start = m_question->GetStartTime();
    KXCommandDocument* doc = graph->GetDocument();
    CKXProject* project = doc ? doc->GetProject() : nullptr;
    switch (state) {
    case kxRECORDING_PREPARING:
        m_playback.SetPlaying(false);
        // A question without a start time prepares neither renderer nor sound.
        if (start < 0)
            return;
        m_renderer.reset();
        // Only a top-level question gets a renderer of its own here, with the hidden flag taken
        // off so that it can be drawn. For one inside another object the renderer stays empty
        // after the reset.
        if (!m_question->GetParent()) {
            CKXSlide* slide = m_question->GetSlide();
            m_renderer.reset(
                KXControlFactory::Get()->CreateRenderer(m_question, slide ? slide->GetProject() : project));
            if (m_renderer)
                m_renderer->SetFlags(m_renderer->GetFlags() & ~std::uint32_t(kxRENDER_HIDDEN));
        }
        if (m_question->GetResource())
            m_playback.Prepare(m_question->GetResource(), project ? project->GetResourcesTable() : nullptr, t,
                               start, false, true);
        return;
    case kxRECORDING_STARTED:
        m_playback.Start(t, start, graph->GetPlaybackStartTick(), m_question->IsActiveAt(t));
        return;
    case kxRECORDING_PAUSED: m_playback.Pause(); return;
    case kxRECORDING_RESUMED: m_playback.Resume(t, start); return;
    case kxRECORDING_STOPPED: m_playback.Stop(); return;
    case kxRECORDING_TICK: {
        if (!m_playback.IsPlaying() || !m_playback.GetPlayer())
            return;
        const int duration = m_question->GetDuration(kxDURATION_RESOLVE_MEDIA);
        // Cuts a sound that is longer than the question. With a start of 1000, a duration of 3000
        // and a sound of 5000, playback stops once the clock is past 4000. A sound that is no
        // longer than the question runs out by itself, and a negative duration sets no limit.
        if (duration >= 0 && duration < m_playback.GetPlayer()->GetDuration() && start + duration < clock)
            m_playback.Stop();
        return;
    }
    default:
        return;
    }
}
