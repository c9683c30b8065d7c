/*
 * Draws, hit-tests, drags, formats and restyles a note on the slide canvas, and turns each of
 * these edits into command actions. A drag runs BeginDrag, DragBy or ApplyTransform, then EndDrag,
 * and relies on the adjust values and handle point saved at its start. Menu and toolbar commands
 * enter through OnCommand, which sorts them by id range; text formats go to the inline editor
 * while one is open, otherwise into the object's own style. Most edits change the object first and
 * hand the old values to the slide graph as a pending action, while base style edits are submitted
 * to the document as one command.
 */
#include "canvas/objects/kxnotesceneitem.h"

#include <algorithm>
#include <cmath>

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxresourcecmdaction.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/editing/kxrichtextui.h"
#include "canvas/objects/kxanswersceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "core/kxfontnames.h"
#include "core/kxuuid.h"
#include "graphics/context/contextbase.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxnoterenderer.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/styles/kxtextstyle.h"

namespace {

// Shared by all note items: either -1 for the automatic colour or a value packed as 0xRRGGBB.
long g_noteLastTextColour = -1;

enum : int
{
    kNoteShowInCurrentSlideId = 18215,
    kNoteShowOverSlidesId = 18214,
    // Base styles with an id below this limit are not offered for updating, and UpdateBaseStyle
    // refuses them as well.
    kNoteBuiltInStyleLimit = 10000,
    kNoteSolidRoundPen = 321,
    kNoteDashedPen = 4,
};

// Bit in the note's flags that makes DrawHandles outline the text box and its margins.
constexpr std::uint32_t kNoteShowTextMargins = 0x40000000;
constexpr std::uint32_t kNoteMarginsColour = 0x88aaaaaa;

// The flag applied tells how the parameters read: true means the object has already changed and
// they hold the old values, false means they hold new values still to be set. The object is the
// first parameter, so callers add theirs after it and in the order each code expects.
std::unique_ptr<CKXControlCmdAction> NoteObjectAction(int code, CKXControl* object, bool applied)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, applied);
    action->AddControlParam(object, false);
    return action;
}

// Once the own parts live in a base style, the object drops its copies of them.
void AddClearOwnStyleActions(KXCommand& command, CKXControl* object)
{
    // One action per style part, each carrying a null part, so the command leaves the object with
    // no line, fill, text style or shadow of its own.
    for (int code : {kxCTRL_CMD_LINE, kxCTRL_CMD_FILL, kxCTRL_CMD_TEXT_STYLE, kxCTRL_CMD_SHADOW}) {
        auto clear = NoteObjectAction(code, object, false);
        KXCommandParam& part = clear->AddParam();
        switch (code) {
        case kxCTRL_CMD_LINE: part.InitLine(nullptr, false); break;
        case kxCTRL_CMD_FILL: part.InitFill(nullptr, false); break;
        case kxCTRL_CMD_TEXT_STYLE: part.InitTextStyle(nullptr, false); break;
        default: part.InitShadow(nullptr, false); break;
        }
        command.AddAction(std::move(clear));
    }
}

// Gives 1.0 on an axis whose scale is missing or not positive. GetUpdateRect divides by these
// values, so a zero must not get out.
void NoteViewScale(const CKXSceneGraph* graph, double& zx, double& zy)
{
    zx = zy = 1.0;
    if (graph && graph->GetView())
        graph->GetView()->GetScale(&zx, &zy);
    if (zx <= 0)
        zx = 1.0;
    if (zy <= 0)
        zy = 1.0;
}

// Shapes whose box is fitted to the text again after an adjust handle was dragged; see EndDrag.
// For other shapes the box stays as it is, even with AutoFit on.
bool NoteShapeFitsText(int shape)
{
    switch (shape) {
    case kxSHAPE_ROUNDED_RECTANGLE:
    case kxSHAPE_RIGHT_ARROW:
    case kxSHAPE_LEFT_ARROW:
    case kxSHAPE_UP_ARROW:
    case kxSHAPE_DOWN_ARROW:
    case kxSHAPE_CROSS:
        return true;
    default:
        return false;
    }
}

// A toolbar box is being typed in when the focus is in it or in its text field.
bool NoteBoxHasFocus(wxObject* box)
{
    // A box that is not a window casts to null, and the loop then ends at once with false. The
    // walk goes up the parents because a combo box may keep the focus in a child text field.
    const auto* window = dynamic_cast<wxWindow*>(box);
    for (const wxWindow* focus = wxWindow::FindFocus(); window && focus; focus = focus->GetParent())
        if (focus == window)
            return true;
    return false;
}

} // namespace

long kxGetLastTextColour()
{
    return g_noteLastTextColour;
}

void kxSetLastTextColour(long colour)
{
    // Any negative value becomes -1, and bits above the 24 colour bits are dropped: 0x1FF8000 is
    // kept as 0xFF8000.
    g_noteLastTextColour = colour < 0 ? -1 : (colour & 0xffffff);
}

CKXNoteSceneItem::CKXNoteSceneItem(CKXControl* object, CKXProject* project) : CKXControlSceneItem(object, project)
{
}

CKXNoteSceneItem::~CKXNoteSceneItem()
{
    // An item that goes while it edits (the scene is rebuilt) leaves the editor idle: the
    // editor must not keep a pointer to it.
    CKXSlideSceneGraph* graph = GetSlideGraph();
    // The graph may be missing or its view may be another kind of canvas; either way the pointer
    // is null and there is no editor to release.
    auto* canvas = graph ? dynamic_cast<CKXSlideCanvas*>(graph->GetView()) : nullptr;
    CKXInlineHTMLEditor* editor = canvas ? canvas->GetTextEditor() : nullptr;
    // The editor may be serving another item, whose edit must go on, so only its owner ends it.
    // EndEdit runs while the owner is still set; the pointer is cleared after that.
    if (editor && editor->GetOwnerItem() == this) {
        editor->EndEdit();
        editor->SetOwnerItem(nullptr);
    }
}

// Null when the object is not a CKXNote, so callers test the result even where GetObject gives an
// object.
CKXNote* CKXNoteSceneItem::GetNote() const
{
    return dynamic_cast<CKXNote*>(GetObject());
}

// The shapes for which an Alt drag may pin handle 0; the drag methods ask again at each step.
bool CKXNoteSceneItem::IsCallout() const
{
    const CKXNote* note = GetNote();
    if (!note)
        return false;
    const int shape = note->GetShapeType();
    return shape == kxSHAPE_RECTANGLE_CALLOUT || shape == kxSHAPE_ROUNDED_CALLOUT || shape == kxSHAPE_OVAL_CALLOUT;
}

bool CKXNoteSceneItem::HasAudioPage() const
{
    const CKXControl* object = GetObject();
    if (!object)
        return false;
    // False only when all three hold: the object has a parent, its start time is not negative and
    // it is not a button. A child starting at 0 has no audio page, but a child button or a
    // top-level object does.
    return !(object->GetParent() && object->GetStartTime() >= 0 && object->GetKind() != kxCONTROL_BUTTON);
}

// ---- drawing and hit testing

wxRect CKXNoteSceneItem::GetUpdateRect() const
{
    wxRect rect = GetDrawRect();
    const CKXNote* note = GetNote();
    if (!IsSelected() || !note)
        return rect;
    wxRect box = note->GetRect();
    // Handles can lie outside the box, as a callout's tip does. Each counts as 1x1 because
    // wxRect::Union passes over empty rectangles.
    for (int i = 0; i < note->GetHandleCount(); ++i)
        box.Union(wxRect(note->GetHandlePoint(i), wxSize(1, 1)));
    double zx = 1, zy = 1;
    NoteViewScale(GetGraph(), zx, zy);
    // The diamonds reach 5 device pixels from their centre at any zoom, so 6 pixels are converted
    // to canvas units, plus one for rounding. At scale 2 the margin is 3 + 1 = 4, at scale 0.5 it
    // is 12 + 1 = 13. Too small a margin would leave traces of handles behind.
    box.Inflate(int(std::lround(6 / zx)) + 1, int(std::lround(6 / zy)) + 1);
    return rect.IsEmpty() ? box : rect.Union(box);
}

void CKXNoteSceneItem::DrawHandles(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXNote* note = GetNote();
    if (!gc || !note)
        return;
    // The base class draws its handles first, so the adjust diamonds end up on top where they
    // meet.
    CKXControlSceneItem::DrawHandles(gc, clip);
    const CKXSceneGraph* graph = GetGraph();
    if (!graph)
        return;
    const bool active = IsActive(false);
    gc->PushState();
    // The current matrix is kept before the identity replaces it. Points are then mapped through
    // it by hand, which keeps the diamonds and outlines the same size on screen whatever the zoom.
    const CKXGraphicsMatrix m = gc->GetTransform();
    gc->SetTransform(gc->CreateMatrix());
    gc->SetPen(graph->GetPen(active ? 2 : 0));
    gc->SetBrush(graph->GetBrush(active ? 7 : 5));
    for (int i = 0; i < note->GetHandleCount(); ++i) {
        const wxPoint p = note->GetHandlePoint(i);
        // The clip is in canvas units like the handle point, so this test has to come before the
        // point is transformed.
        if (!clip.Contains(p))
            continue;
        double x = p.x, y = p.y;
        m.TransformPoint(&x, &y);
        CKXGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(x - 5, y);
        path.AddLineToPoint(x, y - 5);
        path.AddLineToPoint(x + 5, y);
        path.AddLineToPoint(x, y + 5);
        path.CloseSubpath();
        gc->DrawPath(path, KXFillRule::Alternate);
    }
    // "Show Text Margins": the text's box and, dashed, the part inside the margins.
    if ((note->GetFlags() & kNoteShowTextMargins) && !note->GetContentRect(false).IsEmpty()) {
        // An empty brush, so that the fill set for the diamonds is not carried over to the
        // outlines.
        gc->SetBrush(CKXGraphicsBrush());
        const auto outline = [&](const wxRect& r, int style) {
            // wxRect::GetRight is the last column inside, so one is added to reach the true edge:
            // x 10 and width 20 give 29, and 30 with the addition. Both corners are mapped
            // separately and the size is taken from the results.
            double x0 = r.x, y0 = r.y, x1 = r.GetRight() + 1, y1 = r.GetBottom() + 1;
            m.TransformPoint(&x0, &y0);
            m.TransformPoint(&x1, &y1);
            gc->SetPen(CKXGraphicsPen(kNoteMarginsColour, 1, style, 0, nullptr));
            CKXGraphicsPath path = gc->CreatePath();
            path.AddRectangle(x0, y0, x1 - x0, y1 - y0);
            gc->StrokePath(path);
        };
        outline(note->GetContentRect(false), kNoteSolidRoundPen);
        outline(note->GetContentRect(true), kNoteDashedPen);
    }
    // Brings back the transform, pen and brush that the caller had set.
    gc->PopState();
}

int CKXNoteSceneItem::AdjustHandleHit(const wxPoint& point) const
{
    const CKXNote* note = GetNote();
    if (!note)
        return KXHIT_NONE;
    double zx = 1, zy = 1;
    NoteViewScale(GetGraph(), zx, zy);
    const double px = point.x * zx, py = point.y * zy;
    for (int i = 0; i < note->GetHandleCount(); ++i) {
        const wxPoint h = note->GetHandlePoint(i);
        const double hx = h.x * zx, hy = h.y * zy;
        if (px >= hx - 4 && px <= hx + 4 && py >= hy - 4 && py <= hy + 4)
            return KXHIT_USER + i;
    }
    return KXHIT_NONE;
}

int CKXNoteSceneItem::HitTest(const wxPoint& point, int mode)
{
    CKXControl* object = GetObject();
    if (!object || object->IsLocked() || !IsShownNow())
        return KXHIT_NONE;
    // Adjust handles are tried before the base class, so they win over a sizing handle or the body
    // at the same place.
    if (mode & KXSCENE_PASS_SELECTION)
        if (const int hit = AdjustHandleHit(point); hit != KXHIT_NONE)
            return hit;
    const int hit = CKXControlSceneItem::HitTest(point, mode);
    // A specific hit from the base class, such as a sizing handle, stands. Only "nothing" and
    // "body" go on to the outline test, which can turn either into the other.
    if (!(mode & KXSCENE_PASS_BODY) || (hit != KXHIT_NONE && hit != KXHIT_BODY))
        return hit;
    // Callout tails outside the box hit, the empty corners of an oval do not.
    auto* renderer = dynamic_cast<CKXNoteRenderer*>(GetRenderer());
    // Without a note renderer there is no outline to ask, so the base class's answer is kept.
    if (!renderer)
        return hit;
    return renderer->ContainsPoint(point.x, point.y) || renderer->OutlineContainsPoint(point.x, point.y)
               ? KXHIT_BODY
               : KXHIT_NONE;
}

wxStockCursor CKXNoteSceneItem::GetCursor(int hit) const
{
    // Codes from KXHIT_USER upwards are the adjust handles numbered by AdjustHandleHit.
    return hit >= KXHIT_USER ? wxCURSOR_HAND : CKXControlSceneItem::GetCursor(hit);
}

// ---- adjust-handle and callout drags

void CKXNoteSceneItem::BeginDrag()
{
    // Both fields are cleared before any early return, so nothing from the previous drag can leak
    // into this one.
    m_altCalloutDrag = false;
    m_dragHandle = -1;
    CKXControlSceneItem::BeginDrag();
    CKXSceneGraph* graph = GetGraph();
    CKXNote* note = GetNote();
    if (!graph || !note)
        return;
    const int hit = graph->GetDragHitCode();
    // Below KXHIT_USER this is an ordinary move or resize, which needs handle data only when Alt
    // is down on a callout: the tip, handle 0, is then to stay put while the box changes.
    if (hit < KXHIT_USER) {
        if (!graph->GetModifiers().AltDown() || !IsCallout())
            return;
        m_altCalloutDrag = true;
        m_dragHandle = 0;
    } else {
        m_dragHandle = hit - KXHIT_USER;
    }
    // EndDrag compares with these values and puts them back or records them, so they must be read
    // before the first drag step alters the note.
    m_savedAdjusts = note->GetAdjustValues();
    m_handleStart = note->GetHandlePoint(m_dragHandle);
}

void CKXNoteSceneItem::DragBy(KXSnapMap* xs, KXSnapMap* ys)
{
    CKXSceneGraph* graph = GetGraph();
    CKXNote* note = GetNote();
    if (!graph || !note)
        return;
    if (graph->GetDragHitCode() < KXHIT_USER) {
        // The base class changes the box first, which carries the tip along; setting handle 0 to
        // its start point afterwards leaves the tip where it was. In the other order the tip would
        // move again. Alt is read at every step, so the pinning lasts only while it is held.
        CKXControlSceneItem::DragBy(xs, ys);
        if (m_altCalloutDrag && graph->GetModifiers().AltDown() && IsCallout()) {
            note->SetHandlePoint(0, m_handleStart);
            Invalidate(kxCHANGE_GEOMETRY);
            Refresh();
        }
        return;
    }
    // The control item's first step drops the shadow pass; the box step is not wanted here.
    if (GetRenderer() && (GetRenderer()->GetFlags() & kxRENDER_SHADOW)) {
        // The shadow pass is off while a handle is dragged and is switched on again in EndDrag.
        // The flag is tested first, so this happens once per drag.
        GetRenderer()->SetFlags(GetRenderer()->GetFlags() & ~std::uint32_t(kxRENDER_SHADOW));
        Refresh();
    }
    int dx = 0, dy = 0;
    graph->GetDragOffset(&dx, &dy);
    // A snapped offset replaces the raw one, for each axis on its own; kNoOffset means that the
    // axis did not snap.
    if (graph->GetSnappedOffsetX() != CKXSceneGraph::kNoOffset)
        dx = graph->GetSnappedOffsetX();
    if (graph->GetSnappedOffsetY() != CKXSceneGraph::kNoOffset)
        dy = graph->GetSnappedOffsetY();
    // The offset is the total since the start of the drag, so it is added to the start point and
    // not to the current one, and rounding does not build up. From (100,40), an offset of (12,-3)
    // with x snapped to 10 gives (110,37).
    note->SetHandlePoint(m_dragHandle, m_handleStart + wxPoint(dx, dy));
    Invalidate(kxCHANGE_GEOMETRY);
    Refresh();
}

void CKXNoteSceneItem::ApplyTransform(const CKXGraphicsMatrix& matrix)
{
    // Same order as in DragBy: the base class transforms the box, then the tip is put back to its
    // start point.
    CKXControlSceneItem::ApplyTransform(matrix);
    CKXSceneGraph* graph = GetGraph();
    if (m_altCalloutDrag && graph && graph->GetModifiers().AltDown() && IsCallout() && GetNote()) {
        GetNote()->SetHandlePoint(0, m_handleStart);
        Invalidate(kxCHANGE_GEOMETRY);
        Refresh();
    }
}

bool CKXNoteSceneItem::AdjustValuesChanged() const
{
    const CKXNote* note = GetNote();
    return note && note->GetAdjustValues() != m_savedAdjusts;
}

// Puts back the values saved by BeginDrag without recording a step, for drags that end where they
// began.
void CKXNoteSceneItem::RestoreAdjustValues()
{
    CKXNote* note = GetNote();
    if (!note)
        return;
    for (size_t i = 0; i < m_savedAdjusts.size(); ++i)
        note->SetAdjustValue(int(i), m_savedAdjusts[i]);
    Invalidate(kxCHANGE_GEOMETRY);
    Refresh();
}

// Takes the values from before the drag, since the note already has the new ones. They are whole
// thousandths and the action wants fractions: 250 becomes 0.25.
void CKXNoteSceneItem::AddAdjustAction(const std::vector<int>& saved)
{
    auto action = NoteObjectAction(kxCTRL_CMD_ADJUST_VALUES, GetObject(), true);
    for (int value : saved)
        action->AddParam().InitDouble(value / 1000.0);
    if (CKXSlideSceneGraph* graph = GetSlideGraph())
        graph->AddPendingAction(std::move(action), true);
}

// Takes the box from before the change; the order is x, y, width, height.
void CKXNoteSceneItem::AddRectAction(const wxRect& saved)
{
    auto action = NoteObjectAction(kxCTRL_CMD_RECT, GetObject(), true);
    action->AddLongParam(saved.x);
    action->AddLongParam(saved.y);
    action->AddLongParam(saved.width);
    action->AddLongParam(saved.height);
    if (CKXSlideSceneGraph* graph = GetSlideGraph())
        graph->AddPendingAction(std::move(action), true);
}

void CKXNoteSceneItem::EndDrag()
{
    CKXSceneGraph* graph = GetGraph();
    CKXNote* note = GetNote();
    if (!graph || !note) {
        CKXControlSceneItem::EndDrag();
        return;
    }
    if (graph->GetDragHitCode() < KXHIT_USER) {
        CKXControlSceneItem::EndDrag();
        // Pinning the tip has altered the adjust values, so they need a step of their own beside
        // the box. The size test makes sure that the saved list still fits the current shape.
        if (m_altCalloutDrag && IsCallout() && size_t(note->GetAdjustCount()) == m_savedAdjusts.size() &&
            AdjustValuesChanged()) {
            // With the box back at its saved place nothing has really moved, so small differences
            // left in the adjust values are undone instead of recorded.
            if (note->GetRect() != GetSavedBox())
                AddAdjustAction(m_savedAdjusts);
            else
                RestoreAdjustValues();
        }
        m_altCalloutDrag = false;
        return;
    }
    if (GetRenderer())
        GetRenderer()->SetFlags(GetRenderer()->GetFlags() | kxRENDER_SHADOW);
    Refresh();
    // The handle is back at its start: restoring the exact saved values clears any rounding, and
    // no step is recorded.
    if (note->GetHandlePoint(m_dragHandle) == m_handleStart) {
        RestoreAdjustValues();
        return;
    }
    AddAdjustAction(m_savedAdjusts);
    // The drag may have changed the room for the text, so an AutoFit note is fitted again. The box
    // change is recorded after the adjust values, as a second pending action.
    if ((note->GetFlags() & kxCTRL_AUTOFIT) && NoteShapeFitsText(note->GetShapeType())) {
        note->FitToText();
        Invalidate(kxCHANGE_GEOMETRY);
        Refresh();
        AddRectAction(GetSavedBox());
    }
}

// ---- context menu

void CKXNoteSceneItem::AppendStyleEntries(wxMenu* menu)
{
    CKXControl* object = GetObject();
    const CKXStyleData& own = object->GetStyle().GetOwn();
    // Only parts the object sets itself count. Without any, there is nothing to make a base style
    // from or to push into one.
    const bool hasOwn = own.GetFill() || own.GetLine() || own.GetText() || own.GetShadow();
    if (hasOwn) {
        menu->Append(kxID_NEW_BASE_STYLE, _("Create New Base Style"));
        const CKXBaseStyle* base = object->GetStyle().GetBaseStyle();
        // UpdateBaseStyle checks the same conditions again, so the two must be changed together.
        if (base && base->GetId() >= kNoteBuiltInStyleLimit)
            menu->Append(kxID_UPDATE_BASE_STYLE, _("Update to Base Style"));
    }
    menu->Append(kxID_STYLE, _("Style"));
}

void CKXNoteSceneItem::AppendNoteEntries(wxMenu* menu, bool withShapes)
{
    CKXControl* object = GetObject();
    // Offered for top-level objects with a start time of 0 or later; a child or an object with a
    // negative start time does not get the entry.
    if (!object->GetParent() && object->GetStartTime() >= 0)
        menu->Append(kxID_SHOW_TO_END, IsProjectSlideObject() ? _("Show to the End of Project")
                                                              : _("Show to the End of Slide"));
    menu->AppendCheckItem(kxID_AUTOFIT_TEXT, _("AutoFit Text"))->Check((object->GetFlags() & kxCTRL_AUTOFIT) != 0);
    if (withShapes) {
        // Passed to the "Change Shape" item below; the menu that item is appended to then owns it,
        // so it is not deleted here.
        auto* shapes = new wxMenu;
        for (int shape = 0; shape < kxSHAPE_COUNT; ++shape) {
            // The id carries the shape: shape 3 gets kxID_SHAPE_FIRST + 3, and HandleNoteCommand
            // subtracts the base to get 3 back. The range up to kxID_SHAPE_LAST therefore has to
            // cover kxSHAPE_COUNT.
            auto* entry = new wxMenuItem(shapes, kxID_SHAPE_FIRST + shape, kxGetShapeName(shape));
            const CKXGraphicsBitmap icon = kxGetShapeIcon(shape);
            if (!icon.IsNull())
                entry->SetBitmap(icon.ConvertToImage());
            shapes->Append(entry);
        }
        auto* entry = new wxMenuItem(menu, wxID_ANY, _("Change Shape"), wxString(), wxITEM_NORMAL, shapes);
        // The hook may be unset and may return an invalid bitmap; in both cases the entry appears
        // without a picture.
        if (const auto& icon = CKXSlideSceneGraph::GetItemHooks().menuIcon)
            if (const wxBitmap picture = icon("change_shape"); picture.IsOk())
                entry->SetBitmap(picture);
        menu->Append(entry);
    }
    menu->AppendSeparator();
    AppendStyleEntries(menu);
}

void CKXNoteSceneItem::BuildContextMenu(wxMenu* menu)
{
    CKXControl* object = GetObject();
    if (!menu || !object)
        return;
    // Inserted at the top before the base class adds to the menu, so Edit Text leads and the
    // separator at position 1 sets it off from what follows.
    menu->Insert(0, kxID_EDIT_TEXT, _("Edit Text"));
    menu->InsertSeparator(1);
    CKXControlSceneItem::BuildContextMenu(menu);
    AppendNoteEntries(menu, true);
    const bool audio = HasAudioPage();
    if (audio)
        menu->Append(kxID_AUDIO, _("Audio"));
    auto* speech = new wxMenu;
    // Attached audio needs an object with an audio page; making a separate audio object is offered
    // for every note.
    if (audio)
        speech->Append(kxID_TEXT_TO_ATTACHED_AUDIO, _("Text to Attached Audio"));
    speech->Append(kxID_TEXT_TO_AUDIO_OBJECT, _("Text to Audio Object"));
    menu->AppendSubMenu(speech, _("Text To Speech"));
}

// ---- commands

void CKXNoteSceneItem::OnCommand(wxCommandEvent& event)
{
    HandleNoteCommand(event);
}

// Commands that open a dialog or the editor, or work on base styles, run for the active item
// alone, so a selection of several opens one dialog. Fit, AutoFit, shape and format commands act
// on every selected item that receives them. An inactive item returns without touching the event
// and without asking the base class.
void CKXNoteSceneItem::HandleNoteCommand(wxCommandEvent& event)
{
    CKXControl* object = GetObject();
    if (!object || !IsSelected())
        return;
    const int id = event.GetId();
    const bool active = IsActive(false);
    switch (id) {
    case kxID_STYLE:
        if (active) {
            ShowProperties(_("Fill"));
            event.Skip(false);
        }
        return;
    case kxID_EDIT_TEXT:
        if (active) {
            BeginTextEdit();
            event.Skip(false);
        }
        return;
    case kxID_FORMAT_DIALOG:
    case kxID_FILL_EDIT:
        if (active) {
            ShowProperties(id == kxID_FILL_EDIT ? _("Fill") : wxString());
            event.Skip(false);
        }
        return;
    case kxID_FIT_TO_TEXT:
        FitToTextCommand();
        return;
    case kxID_AUTOFIT_TEXT:
        ToggleAutoFit();
        return;
    case kxID_AUDIO:
        if (active) {
            ShowProperties(_("Audio"));
            event.Skip(false);
        }
        return;
    case kxID_NEW_BASE_STYLE:
    case kxID_UPDATE_BASE_STYLE:
        if (active) {
            if (id == kxID_NEW_BASE_STYLE)
                CreateBaseStyle();
            else
                UpdateBaseStyle();
            event.Skip(false);
        }
        return;
    default:
        break;
    }
    if (id >= kxID_SHAPE_FIRST && id <= kxID_SHAPE_LAST) {
        ChangeShape(id - kxID_SHAPE_FIRST);
        return;
    }
    // This range is swallowed here, so these ids do not reach the base class.
    if (id > kxID_SHAPE_LAST && id <= kxID_SHAPE_IGNORED_LAST)
        return;
    if (id >= kxID_FORMAT_FIRST && id <= kxID_FORMAT_LAST) {
        FormatText(event);
        return;
    }
    CKXControlSceneItem::OnCommand(event);
}

void CKXNoteSceneItem::FitToTextCommand()
{
    CKXControl* object = GetObject();
    // Read before fitting, because the action needs the old box.
    const wxRect saved = object->GetRect();
    object->FitToText();
    Invalidate(kxCHANGE_GEOMETRY);
    Refresh();
    AddRectAction(saved);
}

void CKXNoteSceneItem::ChangeShape(int shape)
{
    CKXNote* note = GetNote();
    if (!note)
        return;
    const int oldShape = note->GetShapeType();
    // The adjust values belong to the shape, so count and values are read before SetShapeType.
    std::vector<double> old;
    for (int i = 0; i < note->GetAdjustCount(); ++i)
        old.push_back(note->GetAdjust(i));
    note->SetShapeType(shape);
    // Values both shapes have room for are carried over by index. Going from two to one keeps
    // index 0; going from one to three sets index 0 and leaves the others as SetShapeType made
    // them.
    const int keep = std::min<int>(int(old.size()), note->GetAdjustCount());
    for (int i = 0; i < keep; ++i)
        note->SetAdjust(i, old[size_t(i)]);
    Invalidate(kxCHANGE_GEOMETRY);
    Refresh();
    auto action = NoteObjectAction(kxCTRL_CMD_SHAPE, note, true);
    // The old shape comes first, then all its old adjust values, including those the new shape
    // could not take.
    action->AddLongParam(oldShape);
    for (double value : old)
        action->AddParam().InitDouble(value);
    if (CKXSlideSceneGraph* graph = GetSlideGraph())
        graph->AddPendingAction(std::move(action), true);
}

void CKXNoteSceneItem::ToggleAutoFit()
{
    CKXControl* object = GetObject();
    CKXSlideSceneGraph* graph = GetSlideGraph();
    const std::uint32_t flags = object->GetFlags();
    if (!(flags & kxCTRL_AUTOFIT)) {
        // The box is fitted and recorded first, then the flag. The flag action is created with
        // applied false, so it carries the new flags word and the object is not changed here.
        FitToTextCommand();
        auto action = NoteObjectAction(kxCTRL_CMD_FLAGS, object, false);
        action->AddLongParam(long(flags | kxCTRL_AUTOFIT));
        if (graph)
            graph->AddPendingAction(std::move(action), true);
    } else {
        // Switching off leaves the box at its fitted size; only the flag goes.
        auto action = NoteObjectAction(kxCTRL_CMD_FLAGS, object, false);
        action->AddLongParam(long(flags & ~std::uint32_t(kxCTRL_AUTOFIT)));
        if (graph)
            graph->AddPendingAction(std::move(action), true);
    }
}

// ---- text formatting

bool CKXNoteSceneItem::ApplyTextFormat(CKXTextStyle& style, const wxCommandEvent& event)
{
    // True means the event is a format handled here; on false FormatText stops before recording
    // anything.
    switch (event.GetId()) {
    case kxID_FORMAT_BOLD: {
        // A style without a weight counts as not bold, so the first press makes it bold.
        const bool bold = style.HasFontWeight() && kxFontWeightToStored(style.GetFontWeight()) == kxSTORED_WEIGHT_BOLD;
        style.SetFontWeight(kxFontWeightFromStored(bold ? kxSTORED_WEIGHT_NORMAL : kxSTORED_WEIGHT_BOLD));
        return true;
    }
    case kxID_FORMAT_ITALIC: {
        const bool normal = style.HasFontItalic() && style.GetFontStyle() == wxFONTSTYLE_NORMAL;
        style.SetFontStyle(normal ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
        return true;
    }
    case kxID_FORMAT_UNDERLINE:
        style.SetFontUnderlined(!(style.HasFontUnderlined() && style.GetFontUnderlined()));
        return true;
    case kxID_FORMAT_ALIGN_LEFT:
        style.SetAlignment(wxTEXT_ALIGNMENT_LEFT);
        return true;
    case kxID_FORMAT_ALIGN_RIGHT:
        style.SetAlignment(wxTEXT_ALIGNMENT_RIGHT);
        return true;
    case kxID_FORMAT_ALIGN_CENTER:
        style.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
        return true;
    case kxID_FORMAT_JUSTIFY:
        style.SetAlignment(wxTEXT_ALIGNMENT_JUSTIFIED);
        return true;
    case kxID_FORMAT_VALIGN_TOP:
        style.SetVerticalAlignment(1);
        return true;
    case kxID_FORMAT_VALIGN_MIDDLE:
        style.SetVerticalAlignment(kxTEXT_VALIGN_CENTRE);
        return true;
    case kxID_FORMAT_VALIGN_BOTTOM:
        style.SetVerticalAlignment(kxTEXT_VALIGN_BOTTOM);
        return true;
    case kxID_FORMAT_FONT_NAME: {
        wxString face = event.GetString();
        // Pressing Enter delivers the name in the event's string; for other events the box is
        // asked for its text. wxTextEntry is a mixin beside the window class, hence the
        // dynamic_cast from the event object.
        if (event.GetEventType() != wxEVT_TEXT_ENTER)
            if (auto* combo = dynamic_cast<wxTextEntry*>(event.GetEventObject()))
                face = combo->GetValue();
        // Stored under the English name; OnUpdateUI turns it into the local name again for
        // display.
        style.SetFontFaceName(kxGetEnglishFontFaceName(face));
        return true;
    }
    case kxID_FORMAT_FONT_SIZE: {
        long size = 0;
        // Text that is not a number leaves the size alone.
        if (event.GetString().ToLong(&size, 10))
            style.SetFontSize(int(size));
        return true;
    }
    case kxID_FORMAT_TEXT_COLOR: {
        const long colour = event.GetExtraLong();
        kxSetLastTextColour(colour);
        // A negative colour means automatic: the colour attribute is removed, so the style no
        // longer names one. Otherwise the value is unpacked as 0xRRGGBB, so 0xFF8000 gives 255,
        // 128, 0.
        if (colour < 0)
            style.SetFlags(style.GetFlags() & ~wxTEXT_ATTR_TEXT_COLOUR);
        else
            style.SetTextColour(wxColour((colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff));
        return true;
    }
    default:
        return false;
    }
}

void CKXNoteSceneItem::FormatText(wxCommandEvent& event)
{
    CKXControl* object = GetObject();
    CKXSlideSceneGraph* graph = GetSlideGraph();
    auto* canvas = graph ? dynamic_cast<CKXSlideCanvas*>(graph->GetView()) : nullptr;
    // While any item's text is being edited, formats belong to the editor. If the owner is another
    // item, this one ignores the command instead of changing its whole text.
    if (CKXInlineHTMLEditor* editor = canvas ? canvas->GetTextEditor() : nullptr; editor && editor->GetOwnerItem()) {
        if (editor->GetOwnerItem() == this)
            editor->ApplyFormatCommand(event);
        return;
    }
    if (event.GetId() == kxID_FORMAT_TEXT_COLOR && event.GetEventType() != wxEVT_CHOICE) {
        auto* tool = dynamic_cast<wxAuiToolBarEvent*>(&event);
        if (tool && tool->IsDropDownClicked()) {
            auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
            kxPopupColourPanel(bar, event.GetId(), _("Automatic"), kxGetLastTextColour(), bar);
            return;
        }
        // The button part gives the object the last colour chosen.
        wxCommandEvent choice(wxEVT_CHOICE, event.GetId());
        choice.SetExtraLong(kxGetLastTextColour());
        FormatText(choice);
        return;
    }
    const CKXTextStyle* current = object->GetStyle().GetText();
    // A copy of the whole current style, so attributes the command does not touch stay as they are
    // when the copy becomes the object's own.
    std::unique_ptr<CKXTextStyle> copy = current ? current->Clone() : std::make_unique<CKXTextStyle>();
    // Ids without a change of their own (strike-through, lists, links) act in the editor only;
    // outside it they would record a step that changes nothing.
    if (!ApplyTextFormat(*copy, event))
        return;
    // Detached before the new style goes in, so the old one survives for the action. It is null
    // when the object had no text style of its own, and that state is recorded too.
    std::unique_ptr<CKXTextStyle> old = object->GetStyle().GetOwn().DetachText();
    object->GetStyle().GetOwn().SetText(std::move(copy));
    Invalidate(kxCHANGE_TEXT);
    Refresh();
    auto action = NoteObjectAction(kxCTRL_CMD_TEXT_STYLE, object, true);
    action->AddTextStyleParam(old.release(), true);
    if (!graph)
        return;
    graph->AddPendingAction(std::move(action), true);
    // An answer's label grows or shrinks with its font, and the answers below it follow.
    if (kxIsAnswerLabel(object)) {
        // Refitting the label also takes care of its box, so the AutoFit branch below is skipped.
        kxRefitAnswerLabel(*graph, *object);
        return;
    }
    // A box that fits its text keeps doing so in the new font, in the same step.
    if (object->GetFlags() & kxCTRL_AUTOFIT) {
        // The box is recorded only when it really changed; a new colour, for instance, need not
        // alter it.
        const wxRect saved = object->GetRect();
        object->FitToText();
        if (object->GetRect() != saved) {
            Invalidate(kxCHANGE_GEOMETRY);
            Refresh();
            AddRectAction(saved);
        }
    }
}

void CKXNoteSceneItem::OnUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    CKXControl* object = GetObject();
    // Only the active item sets the state of the tools; with several selected, the answers could
    // otherwise contradict each other.
    if (!object || !IsActive(false) || id < kxID_FORMAT_FIRST || id > kxID_FORMAT_LAST)
        return;
    // While the text is edited in place the tools follow the caret, from the editor's cache.
    CKXSlideSceneGraph* graph = GetSlideGraph();
    auto* canvas = graph ? dynamic_cast<CKXSlideCanvas*>(graph->GetView()) : nullptr;
    if (CKXInlineHTMLEditor* editor = canvas ? canvas->GetTextEditor() : nullptr;
        editor && editor->GetOwnerItem() == this && editor->UpdateFormatUI(event))
        return;
    const CKXTextStyle* style = object->GetStyle().GetText();
    // An empty style stands in for a missing one, so unset attributes simply read as unchecked.
    CKXTextStyle none;
    const CKXTextStyle& s = style ? *style : none;
    switch (id) {
    case kxID_FORMAT_BOLD:
        event.Check(s.HasFontWeight() && kxFontWeightToStored(s.GetFontWeight()) == kxSTORED_WEIGHT_BOLD);
        break;
    case kxID_FORMAT_ITALIC:
        event.Check(s.HasFontItalic() && s.GetFontStyle() != wxFONTSTYLE_NORMAL);
        break;
    case kxID_FORMAT_UNDERLINE:
        event.Check(s.HasFontUnderlined() && s.GetFontUnderlined());
        break;
    case kxID_FORMAT_ALIGN_LEFT:
    case kxID_FORMAT_ALIGN_RIGHT:
    case kxID_FORMAT_ALIGN_CENTER:
    case kxID_FORMAT_JUSTIFY: {
        // Indexed by distance from kxID_FORMAT_ALIGN_LEFT, so the order must match the ids: left,
        // right, centre, justified.
        static const wxTextAttrAlignment kNoteAlign[] = {wxTEXT_ALIGNMENT_LEFT, wxTEXT_ALIGNMENT_RIGHT,
                                                         wxTEXT_ALIGNMENT_CENTRE, wxTEXT_ALIGNMENT_JUSTIFIED};
        event.Check(s.HasAlignment() && s.GetAlignment() == kNoteAlign[id - kxID_FORMAT_ALIGN_LEFT]);
        break;
    }
    case kxID_FORMAT_VALIGN_TOP:
    case kxID_FORMAT_VALIGN_MIDDLE:
    case kxID_FORMAT_VALIGN_BOTTOM:
        // Needs the alignment values to run 1, 2, 3 in the order of the ids, as with top, which
        // ApplyTextFormat stores as 1.
        event.Check(s.GetVerticalAlignment() == id - kxID_FORMAT_VALIGN_TOP + 1);
        break;
    // The boxes show what the text is drawn with, defaults included: a style that names no
    // face or size still has one.
    case kxID_FORMAT_FONT_NAME:
        // Leaves the box alone while the user types in it; a refresh would overwrite the
        // half-typed name.
        if (auto* combo = dynamic_cast<wxTextEntry*>(event.GetEventObject());
            combo && !NoteBoxHasFocus(event.GetEventObject())) {
            wxString face = kxTextFaceOf(style);
            // A face may be stored in single quotes; 'Arial' is shown without them.
            if (face.StartsWith("'"))
                face.Remove(0, 1);
            if (face.EndsWith("'"))
                face.RemoveLast();
            face = kxGetLocalFontFaceName(face);
            // ChangeValue sends no text event, so the refresh is not taken for a choice by the
            // user.
            if (combo->GetValue() != face)
                combo->ChangeValue(face);
        }
        break;
    case kxID_FORMAT_TEXT_COLOR: {
        // The tool's picture carries a bar in the colour its button gives.
        auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
        wxAuiToolBarItem* tool = bar ? bar->FindTool(id) : nullptr;
        const long colour = kxGetLastTextColour();
        // The tool's user data remembers the colour last painted. Update events come often, and
        // the picture is redrawn only when the colour differs.
        if (tool && tool->GetUserData() != colour) {
            tool->SetUserData(colour);
            kxPaintColourTool(bar, id, "text_color", colour);
        }
        break;
    }
    case kxID_FORMAT_FONT_SIZE:
        if (auto* combo = dynamic_cast<wxComboBox*>(event.GetEventObject()); combo && !combo->HasFocus()) {
            const int size = kxTextSizeOf(style);
            long shown = 0;
            // Compares numbers, not strings, and also replaces text that is not a number.
            if (!combo->GetValue().ToLong(&shown) || shown != size)
                combo->SetValue(wxString::Format("%d", size));
        }
        break;
    default:
        break;
    }
}

// ---- base styles

void CKXNoteSceneItem::CreateBaseStyle()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXControl* object = GetObject();
    if (!project || !project->GetStylesTable())
        return;
    const CKXStyleData& own = object->GetStyle().GetOwn();
    auto style = std::make_unique<CKXBaseStyle>(0);
    // Clones only what the object sets itself; parts it lacks stay unset in the new style. The
    // object keeps its own parts until the clearing actions at the end run.
    if (own.GetFill())
        style->SetFill(own.GetFill()->Clone());
    if (own.GetLine())
        style->SetLine(own.GetLine()->Clone());
    if (own.GetText())
        style->SetText(own.GetText()->Clone());
    if (own.GetShadow())
        style->SetShadow(std::make_unique<CKXDropShadow>(*own.GetShadow()));
    style->SetName(object->GetName() + " " + _("style"));
    auto command = std::make_unique<KXCommand>(document, true, _("Add new style"), nullptr);
    command->ImportObjectResources(style.get(), nullptr);
    CKXBaseStyle* raw = style.get();
    // The table gets a raw pointer, and ownership is released only after it accepts. On refusal
    // the unique_ptr frees the style and the command is dropped without being submitted.
    if (!project->GetStylesTable()->AddBaseStyle(raw))
        return;
    style.release();
    // Marked as applied because the style is already in the table; assigning it and clearing the
    // own parts are still to be done by the command. The style has to be added before an action
    // refers to it.
    auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_BASE_STYLES, true);
    added->AddBaseStyleParam(raw);
    command->AddAction(std::move(added));
    auto use = NoteObjectAction(kxCTRL_CMD_BASE_STYLE, object, false);
    use->AddBaseStyleParam(raw);
    command->AddAction(std::move(use));
    AddClearOwnStyleActions(*command, object);
    document->SubmitCommand(std::move(command));
}

void CKXNoteSceneItem::UpdateBaseStyle()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CKXControl* object = GetObject();
    if (!document || !document->GetProject())
        return;
    CKXBaseStyle* base = object->GetStyle().GetBaseStyle();
    const CKXStyleData& own = object->GetStyle().GetOwn();
    // Repeats the menu's conditions, since the command id can arrive by another way than the menu.
    if (!base || base->GetId() < kNoteBuiltInStyleLimit ||
        !(own.GetFill() || own.GetLine() || own.GetText() || own.GetShadow()))
        return;
    auto command = std::make_unique<KXCommand>(document, true, _("Add New Style"), nullptr);
    // Builds one action per part, with the parameters in fixed order: the base style, the new
    // part, then a fresh uuid of its own.
    auto partAction = [&](int code, auto fill) {
        auto action = std::make_unique<KXBaseStyleCmdAction>(code, false);
        action->AddBaseStyleParam(base);
        fill(action->AddParam());
        action->AddParam().InitUuid(kxNewUuid());
        command->AddAction(std::move(action));
    };
    // The part is cloned and handed over, because the object's own copy is cleared later in this
    // same command.
    if (own.GetLine())
        partAction(kxBASESTYLE_CMD_LINE, [&](KXCommandParam& p) { p.InitLine(own.GetLine()->Clone().release(), true); });
    if (own.GetFill())
        partAction(kxBASESTYLE_CMD_FILL, [&](KXCommandParam& p) { p.InitFill(own.GetFill()->Clone().release(), true); });
    if (own.GetText())
        partAction(kxBASESTYLE_CMD_TEXT,
                   [&](KXCommandParam& p) { p.InitTextStyle(own.GetText()->Clone().release(), true); });
    if (own.GetShadow())
        partAction(kxBASESTYLE_CMD_SHADOW,
                   [&](KXCommandParam& p) { p.InitShadow(new CKXDropShadow(*own.GetShadow()), true); });
    // Comes after the parts are in the base style, so the object then shows them through it and no
    // longer overrides them.
    AddClearOwnStyleActions(*command, object);
    document->SubmitCommand(std::move(command));
}
