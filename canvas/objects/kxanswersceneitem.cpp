/*
 * Lets a choice answer behave as one box on the canvas while its toggle and label stay separate
 * items. The gesture methods ask IsBoxMode first and hand other answers to the group code. During
 * a drag, LayoutPartsForBox places both parts from the box saved at the start; EndDrag then
 * settles the label and derives the toggle's place from it. Text-format commands go through
 * FormatLabel, which changes the label's own style and calls kxRefitAnswerLabel to fit, lay out
 * and redraw. Changes to style and rectangles are queued on the slide scene graph as pending
 * actions that carry the old values.
 */
#include "canvas/objects/kxanswersceneitem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/objects/kxquestionsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxfontnames.h"
#include "graphics/context/contextbase.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/styles/kxtextstyle.h"

namespace {

enum : int
{
    kAnswerEditTextId = 16014,
    kAnswerCorrectId = 17164,
    kAnswerInsertMessageToolId = 19355,
    kAnswerFormatFirstId = 18221,
    kAnswerFormatLastId = 18250,
};

// The two types differ in the context menu: type 1 sets one answer as correct, type 2 toggles each
// answer's state.
bool IsChoiceAnswerType(int type)
{
    return type == 1 || type == 2;
}

// Callers pass the rectangle from before the change, because the object already holds its new one
// when the action is built.
std::unique_ptr<CKXControlCmdAction> AnswerRectAction(CKXControl* object, const wxRect& r)
{
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
    action->AddControlParam(object, false);
    action->AddLongParam(r.x);
    action->AddLongParam(r.y);
    action->AddLongParam(r.width);
    action->AddLongParam(r.height);
    return action;
}

} // namespace

// The cast leaves m_answer null when the object is not an answer control, which is why methods
// test it before use.
CKXAnswerSceneItem::CKXAnswerSceneItem(CKXControl* object, CKXProject* project)
    : CKXCompositeSceneItem(object, project), m_answer(dynamic_cast<CKXAnswerControl*>(object))
{
}

CKXAnswerSceneItem::~CKXAnswerSceneItem() = default;

bool CKXAnswerSceneItem::IsBoxMode() const
{
    // A negative spacing means there is no fixed indent. Both parts must exist too, since the box
    // layout is computed from the toggle's size and the label's rectangle.
    return m_answer && IsChoiceAnswerType(m_answer->GetAnswerType()) && m_answer->GetSpacing() >= 0 &&
           m_answer->GetInput() && m_answer->GetLabel();
}

int CKXAnswerSceneItem::GetToolbarMode() const
{
    return m_object && m_object->GetParent() ? 16 : 2;
}

bool CKXAnswerSceneItem::FindPartItems(CKXSceneItem*& toggle, CKXSceneItem*& label) const
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    // Both outputs are written even when the result is false, so a caller may find one of them set
    // and the other null.
    toggle = graph && m_answer ? graph->FindObjectItem(m_answer->GetInput()) : nullptr;
    label = graph && m_answer ? graph->FindObjectItem(m_answer->GetLabel()) : nullptr;
    return toggle && label;
}

int CKXAnswerSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (!IsBoxMode())
        return CKXCompositeSceneItem::HitTest(point, mode);
    if (!m_object || m_object->IsLocked() || !IsShownNow())
        return KXHIT_NONE;
    double zx = 1, zy = 1;
    if (GetGraph())
        GetGraph()->GetViewScale(&zx, &zy);
    // The box is widened by 5 on every side, so a point slightly outside its edge can still take
    // hold of it.
    return HitTestBox(wxRect(GetBox()).Inflate(5), point, mode, 15, zx, zy);
}

void CKXAnswerSceneItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected)
{
    // The calls below name the box and group classes directly and so bypass the composite's
    // override; its visibility test has to be repeated here.
    if (!IsShownNow())
        return;
    if (IsBoxMode())
        CKXSceneBoxItem::CollectSnapPositions(xs, ys, skipSelected);
    else
        CKXSceneGroupItem::CollectSnapPositions(xs, ys, skipSelected);
}

void CKXAnswerSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (HitTest(event.GetPosition(), mode | KXSCENE_PASS_SELECTION) != KXHIT_NONE) {
        bool hit = true;
        // An unselected answer is selected first and then tested again, since selection can change
        // what lies under the pointer. The event is marked handled even if the second test misses;
        // a miss on the first test leaves it untouched.
        if (!IsSelected()) {
            SetSelected(true);
            hit = HitTest(event.GetPosition(), mode | KXSCENE_PASS_SELECTION) != KXHIT_NONE;
        }
        if (hit)
            CKXSceneGroupItem::OnLeftDClick(event, mode);
    } else {
        return;
    }
    event.Skip(false);
}

wxSize CKXAnswerSceneItem::GetMinSize() const
{
    if (!m_answer || !IsChoiceAnswerType(m_answer->GetAnswerType()) || !m_answer->GetInput())
        return wxSize(1, 1);
    const wxRect t = m_answer->GetInput()->GetRect();
    const int indent = m_answer->GetSpacing();
    // Leaves room for the toggle, the indent and a sliver of label. With a toggle 16 wide and a
    // spacing of 4 the minimum is 21, while the label starts at offset 19, so 2 units remain for
    // it.
    return wxSize(indent < 0 ? t.width : t.width + indent + 1, t.height);
}

// ---- dragging in box mode

void CKXAnswerSceneItem::BeginDrag()
{
    if (!IsBoxMode()) {
        CKXSceneGroupItem::BeginDrag();
        return;
    }
    CKXSceneBoxItem::BeginDrag();
    // The children must start their drag along with the box, because LayoutPartsForBox moves them
    // by matrices measured from the start of the gesture, not from the previous step.
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->BeginDrag();
}

void CKXAnswerSceneItem::LayoutPartsForBox()
{
    CKXSceneItem* toggle = nullptr;
    CKXSceneItem* label = nullptr;
    if (!FindPartItems(toggle, label))
        return;
    const wxRect o = GetSavedBox();
    const wxRect n = GetBox();
    const wxRect t = m_answer->GetInput()->GetRect();
    const int th = t.height;
    CKXGraphicsMatrix move;
    move.Set();
    // The toggle follows the left edge and stays centred vertically. With a toggle 16 high, a box
    // at y 100 growing in height from 40 to 60 takes the toggle's top from 112 to 122, a move of
    // 10.
    move.Translate(n.x - o.x, (n.y + (n.height - th) / 2) - (o.y + (o.height - th) / 2));
    toggle->ApplyTransform(move);

    // The label's offset from the box's left edge: a toggle 16 wide with spacing 4 gives 19.
    // EndDrag uses the same sum in reverse, so the two must change together.
    const int d = t.width + m_answer->GetSpacing() - 1;
    // The lower limit of 1 keeps the scale below from dividing by zero when the box is no wider
    // than the toggle and indent.
    const wxRect from(o.x + d, o.y, std::max(1, o.width - d), std::max(1, o.height));
    const wxRect to(n.x + d, n.y, std::max(1, n.width - d), std::max(th, n.height));
    CKXGraphicsMatrix map;
    map.Set();
    // The three steps together take the corner of the old label area to the corner of the new one
    // and stretch the rest: a width going from 100 to 150 scales by 1.5.
    map.Translate(to.x, to.y);
    map.Scale(double(to.width) / from.width, double(to.height) / from.height);
    map.Translate(-from.x, -from.y);
    label->ApplyTransform(map);
    SetFlags(KXSCENE_FLAG_CHANGED);
    ClearChangedFlag();
}

void CKXAnswerSceneItem::DragBy(KXSnapMap* xs, KXSnapMap* ys)
{
    if (!IsBoxMode()) {
        CKXSceneGroupItem::DragBy(xs, ys);
        return;
    }
    // The box has to move first, since the layout reads its new position.
    CKXSceneBoxItem::DragBy(xs, ys);
    LayoutPartsForBox();
}

void CKXAnswerSceneItem::ApplyTransform(const CKXGraphicsMatrix& matrix)
{
    if (!IsBoxMode()) {
        CKXSceneGroupItem::ApplyTransform(matrix);
        return;
    }
    CKXSceneBoxItem::ApplyTransform(matrix);
    LayoutPartsForBox();
}

void CKXAnswerSceneItem::EndDrag()
{
    CKXSceneItem* toggle = nullptr;
    CKXSceneItem* label = nullptr;
    // If either part has no item, the gesture ends as a plain group's, even in box mode.
    if (!IsBoxMode() || !FindPartItems(toggle, label)) {
        CKXSceneGroupItem::EndDrag();
        return;
    }
    // The label goes first because its final rectangle decides where the toggle lands.
    label->EndDrag();
    label->SetFlags(KXSCENE_FLAG_CHANGED);
    CKXControl* toggleObject = m_answer->GetInput();
    const wxRect l = m_answer->GetLabel()->GetRect();
    const wxRect t = toggleObject->GetRect();
    // Places the toggle beside the settled label instead of where the drag left it. For a label at
    // x 119, y 100 and 40 high, with a 16 by 16 toggle and spacing 4, the toggle goes to x 100, y
    // 112.
    toggleObject->SetRect(wxRect(l.x - m_answer->GetSpacing() - t.width + 1, l.y + (l.height - t.height) / 2,
                                 t.width, t.height));
    // The rectangle was set on the object itself, so its item is told about the new geometry
    // before its drag ends.
    toggle->Invalidate(kxCHANGE_GEOMETRY);
    toggle->EndDrag();
    toggle->SetFlags(KXSCENE_FLAG_CHANGED);
    for (int i = 0; i < GetItemCount(); ++i) {
        CKXSceneItem* child = GetItem(i);
        // Both parts have already ended their drag and must not do so twice.
        if (child == toggle || child == label)
            continue;
        child->EndDrag();
        child->SetFlags(KXSCENE_FLAG_CHANGED);
    }
    SetFlags(KXSCENE_FLAG_CHANGED);
    ClearChangedFlag();
}

// ---- menu and commands

void CKXAnswerSceneItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu || !m_answer || !IsChoiceAnswerType(m_answer->GetAnswerType()))
        return;
    CKXSlideSceneGraph* graph = GetSlideGraph();
    CKXQuestionControl* question = kxFindParentQuestion(m_answer);
    // Counts the selected answers of the same question, because editing text is offered for a
    // single answer only.
    int selected = 0;
    if (question && question->GetChildren() && graph)
        for (CKXControl* child : *question->GetChildren())
            if (child->GetKind() == kxCONTROL_ANSWER)
                if (CKXSceneItem* item = graph->FindObjectItem(child); item && item->IsSelected())
                    ++selected;
    // Counts the entries added so far, which puts them in order ahead of whatever the menu already
    // holds.
    size_t position = 0;
    // Type 2 offers its toggle for any number of selected answers; type 1 offers its entries only
    // when exactly one is selected.
    if (m_answer->GetAnswerType() == 2) {
        menu->Insert(position++, kAnswerCorrectId, _("Toggle Correct State"));
        if (selected == 1)
            menu->Insert(position++, kAnswerEditTextId, _("Edit Text"));
    } else if (selected == 1) {
        menu->Insert(position++, kAnswerCorrectId, _("Set as Correct"));
        menu->Insert(position++, kAnswerEditTextId, _("Edit Text"));
    }
    auto* questionItem = graph ? dynamic_cast<CKXQuestionSceneItem*>(graph->FindObjectItem(question)) : nullptr;
    // Once inserted, the submenu belongs to the parent menu, which deletes it.
    if (wxMenu* indent = questionItem ? questionItem->CreateIndentMenu() : nullptr)
        menu->Insert(position++, wxID_ANY, _("Indent Label"), indent);
    menu->InsertSeparator(position);
}

void CKXAnswerSceneItem::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (!IsSelected())
        return;
    CKXSceneGroupItem::OnUpdateUI(event);
    // An event that is still skipped was not handled by the group, so the state of this tool is
    // decided here.
    if (event.GetSkipped() && event.GetId() == kAnswerInsertMessageToolId) {
        event.Enable(IsActive(false));
        event.Skip(false);
    }
}

void CKXAnswerSceneItem::OnCommand(wxCommandEvent& event)
{
    // Comes before the selection test because playback concerns unselected answers as well.
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        CKXCompositeSceneItem::OnCommand(event);
        return;
    }
    if (!IsSelected() || !m_answer)
        return;
    const int id = event.GetId();
    const int type = m_answer->GetAnswerType();
    if (id == kAnswerCorrectId) {
        if (IsChoiceAnswerType(type))
            CKXSceneGroupItem::OnCommand(event);
        // For type 2 the event keeps the skip state the group gave it, as several selected answers
        // can be toggled by one command.
        if (type != 2)
            event.Skip(false);
        return;
    }
    if (id == kAnswerEditTextId && IsChoiceAnswerType(type)) {
        CKXSlideSceneGraph* graph = GetSlideGraph();
        CKXSceneItem* label = graph ? graph->FindObjectItem(m_answer->GetLabel()) : nullptr;
        // The label is selected and the pending actions are committed before the edit command goes
        // down to the children, so the command finds the label already selected.
        if (label && !label->IsSelected()) {
            label->SetSelected(true);
            graph->CommitPendingActions();
        }
        CKXSceneGroupItem::OnCommand(event);
        event.Skip(false);
        return;
    }
    if (id >= kAnswerFormatFirstId && id <= kAnswerFormatLastId && m_answer->GetLabel()) {
        FormatLabel(event);
        return;
    }
    CKXSceneGroupItem::OnCommand(event);
}

// Changes the style in place, so FormatLabel passes a copy and drops it when the result is false.
bool CKXAnswerSceneItem::ApplyTextFormatCommand(CKXTextStyle& text, const wxCommandEvent& event)
{
    switch (event.GetId()) {
    case 18221:
        // Any weight other than bold turns bold, so a light text needs two commands to reach
        // normal.
        text.SetFontWeight(text.GetFontWeight() == wxFONTWEIGHT_BOLD ? wxFONTWEIGHT_NORMAL : wxFONTWEIGHT_BOLD);
        return true;
    case 18222:
        text.SetFontStyle(text.GetFontStyle() == wxFONTSTYLE_ITALIC ? wxFONTSTYLE_NORMAL : wxFONTSTYLE_ITALIC);
        return true;
    case 18223: text.SetFontUnderlined(!text.GetFontUnderlined()); return true;
    case 18225: text.SetAlignment(wxTEXT_ALIGNMENT_LEFT); return true;
    case 18226: text.SetAlignment(wxTEXT_ALIGNMENT_RIGHT); return true;
    case 18227: text.SetAlignment(wxTEXT_ALIGNMENT_CENTRE); return true;
    case 18228: text.SetAlignment(wxTEXT_ALIGNMENT_JUSTIFIED); return true;
    case 18229: text.SetVerticalAlignment(1); return true;
    case 18230: text.SetVerticalAlignment(2); return true;
    case 18231: text.SetVerticalAlignment(3); return true;
    case 18236: {
        wxString face = event.GetString();
        // Unless Enter was pressed, the text now in the source control replaces the event's
        // string. An empty name changes nothing.
        if (event.GetEventType() != wxEVT_TEXT_ENTER)
            if (auto* combo = dynamic_cast<wxTextEntry*>(event.GetEventObject()))
                face = combo->GetValue();
        if (face.empty())
            return false;
        text.SetFontFaceName(kxGetEnglishFontFaceName(face));
        return true;
    }
    case 18237: {
        long size = 0;
        // Text that is not a whole number, such as 12.5, is refused. A whole number is brought
        // into range: 0 becomes 1 and 5000 becomes 1000.
        if (!event.GetString().ToLong(&size))
            return false;
        // A typed size far out of range would make the label unusable or huge.
        text.SetFontSize(int(std::clamp<long>(size, kxMIN_TYPED_FONT_SIZE, kxMAX_TYPED_FONT_SIZE)));
        return true;
    }
    case 18238: {
        const long colour = event.GetExtraLong();
        // The Text Color tool's button gives the next object this colour.
        kxSetLastTextColour(colour);
        // -1 removes the colour from the style. Other values hold red in the high byte, then green
        // and blue: 0xFF8000 gives 255, 128, 0.
        if (colour == -1)
            text.RemoveFlag(wxTEXT_ATTR_TEXT_COLOUR);
        else
            text.SetTextColour(wxColour((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
        return true;
    }
    default:
        return false;
    }
}

void CKXAnswerSceneItem::FormatLabel(wxCommandEvent& event)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    CKXControl* label = m_answer->GetLabel();
    auto* labelItem = graph ? dynamic_cast<CKXControlSceneItem*>(graph->FindObjectItem(label)) : nullptr;
    if (!labelItem)
        return;
    // While text is edited in place the editor's selection is what the command means: the
    // label's edit takes it, another object's edit leaves the label alone.
    auto* canvas = dynamic_cast<CKXSlideCanvas*>(graph->GetView());
    if (CKXInlineHTMLEditor* editor = canvas ? canvas->GetTextEditor() : nullptr; editor && editor->GetOwnerItem()) {
        if (editor->GetOwnerItem()->GetObject() == label)
            editor->ApplyFormatCommand(event);
        return;
    }
    // Starts from the style in effect, so a toggle reverses what the label shows now, even where
    // its own style does not set that attribute.
    const CKXTextStyle* effective = label->GetStyle().GetText();
    std::unique_ptr<CKXTextStyle> copy = effective ? effective->Clone() : std::make_unique<CKXTextStyle>();
    if (!ApplyTextFormatCommand(*copy, event))
        return;
    event.Skip(false);
    CKXStyleData& own = label->GetStyle().GetOwn();
    // The old style is taken out before the new one goes in; release() below then gives it up to
    // the action.
    std::unique_ptr<CKXTextStyle> old = own.DetachText();
    own.SetText(std::move(copy));
    auto textAction = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_TEXT_STYLE, true);
    textAction->AddControlParam(label, false);
    textAction->AddTextStyleParam(old.release(), true);
    graph->AddPendingAction(std::move(textAction), true);
    labelItem->Invalidate(kxCHANGE_TEXT);
    // Runs after the new style is in place, since fitting depends on it.
    kxRefitAnswerLabel(*graph, *label);
}

void kxRefitAnswerLabel(CKXSlideSceneGraph& graph, CKXControl& label)
{
    CKXQuestionControl* question = kxFindParentQuestion(&label);
    // The rectangles must be recorded before fitting and layout, as they are the only record of
    // where the parts were.
    const std::vector<std::pair<CKXControl*, wxRect>> before = kxLabelPartRects(label);
    const wxRect labelWas = label.GetRect();
    if (label.GetFlags() & kxCTRL_AUTOFIT)
        label.FitToText();
    kxLayOutAroundLabel(&label);
    if (label.GetRect() != labelWas)
        graph.AddPendingAction(AnswerRectAction(&label, labelWas), true);
    // Each part that moved is redrawn where it went, its answer's box with it.
    const auto touch = [&](CKXControl* part) {
        // Climbs from the part towards the question and stops short of it, so the answer's item is
        // marked along with the part's while the question's is not.
        for (CKXControl* c = part; c && c != question; c = c->GetParent())
            if (CKXSceneItem* item = graph.FindObjectItem(c)) {
                item->Invalidate(kxCHANGE_GEOMETRY);
                item->SetFlags(KXSCENE_FLAG_CHANGED);
            }
    };
    touch(&label);
    for (const auto& [part, was] : before) {
        // The label already has its own action above, and parts that stayed in place need none.
        if (part == &label || part->GetRect() == was)
            continue;
        graph.AddPendingAction(AnswerRectAction(part, was), true);
        touch(part);
    }
    CKXSceneItem* labelItem = graph.FindObjectItem(&label);
    // The top-level group is refreshed last, when all parts have their new rectangles.
    if (CKXSceneItem* top = labelItem ? labelItem->GetTopLevelGroup() : nullptr) {
        top->ClearChangedFlag();
        top->Refresh();
    }
}
