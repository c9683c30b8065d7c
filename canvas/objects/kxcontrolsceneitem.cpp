/*
 * Ties one CKXControl to the canvas and turns mouse, drag and selection input into control actions
 * queued on the slide scene graph. What can be painted or hit depends on the graph's recording
 * state and on the object's time, which for project slide objects is shifted by the start of the
 * shown slide. A drag runs from BeginDrag through DragBy or ApplyTransform steps to EndDrag.
 * SetBox changes the object at once and queues a live action, while EndDrag queues the action that
 * carries the old rectangle. Object, renderer and graph can each be null, so the methods test them
 * before use.
 */
#include "canvas/objects/kxcontrolsceneitem.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/scene/kxpreviewplayback.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"

namespace {

// BuildContextMenu puts the three show entries in the menu, and OnCommand answers the two export
// ids.
enum : int
{
    kShowInCurrentSlideId = 18215,
    kShowOverSlidesId = 18214,
    kShowToEndId = 16022,
    kExportImageId = 19456,
    kExportMediaId = 19457,
};

enum : int
{
    kEditMoveFlags = 0x1 | 0x4 | 0x8,
};

// Builds the action with the object as its first parameter. Callers that need more, such as the
// activation flag, append it afterwards, so the order of parameters matters.
std::unique_ptr<KXCommandAction> ObjectAction(int code, CKXControl* object, bool applied)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, applied);
    action->AddControlParam(object, false);
    return action;
}

} // namespace

// The object is held as a plain pointer and not deleted here, while the renderer from the factory
// is owned. Without an object no renderer is made, and both stay null for the life of the item.
CKXControlSceneItem::CKXControlSceneItem(CKXControl* object, CKXProject* project) : m_object(object)
{
    if (object)
        m_renderer.reset(KXControlFactory::Get()->CreateRenderer(object, project));
    if (m_renderer)
        m_savedFlags = m_renderer->GetFlags();
}

// Defined here because the unique_ptr members need the complete renderer and playback types, which
// the header only forward declares.
CKXControlSceneItem::~CKXControlSceneItem() = default;

// Null when the item is in no graph or in a graph of another type. Callers then skip their actions
// or treat the recording state as 0.
CKXSlideSceneGraph* CKXControlSceneItem::GetSlideGraph() const
{
    return dynamic_cast<CKXSlideSceneGraph*>(GetGraph());
}

wxRect CKXControlSceneItem::GetDrawRect() const
{
    return m_renderer ? m_renderer->GetBounds() : wxRect();
}

wxRect CKXControlSceneItem::GetBox() const
{
    return m_object ? m_object->GetRect() : wxRect();
}

// Asks the top-level object, since a part of a composite follows the slide of the whole. An object
// that is on no slide counts as not being on the project slide.
bool CKXControlSceneItem::IsProjectSlideObject() const
{
    CKXControl* top = m_object ? m_object->GetTopLevel() : nullptr;
    return top && top->GetSlide() && top->GetSlide()->IsProjectSlide();
}

// Objects of the project slide run on project time. If the shown slide starts at 12000, slide time
// 500 becomes 12500 for them and stays 500 for an object of the slide itself. With no shown slide
// the time passes through unchanged.
wxInt64 CKXControlSceneItem::ObjectTime(wxInt64 slideTime) const
{
    if (!IsProjectSlideObject())
        return slideTime;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const CKXSlide* shown = graph ? graph->GetSlide() : nullptr;
    return shown ? slideTime + shown->GetStartTime() : slideTime;
}

// Hit tests, snapping and rectangle selection ask this first. The selection test comes before the
// visibility test, so a selected item stays reachable even when hidden or outside its time.
bool CKXControlSceneItem::IsShownNow() const
{
    if (IsSelected())
        return true;
    if (!m_object || !m_object->IsVisible())
        return false;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    if (state == 0) {
        if (!IsProjectSlideObject())
            return true;
        CKXSlide* shown = graph ? graph->GetSlide() : nullptr;
        return shown && shown->IsControlInTimeRange(m_object->GetTopLevel());
    }
    if (state == 1) {
        if (IsProjectSlideObject() && !(graph && graph->GetSlide()))
            return false;
        // The graph can't be null here, because without one the state is 0 and the branch above
        // has returned.
        return m_object->IsActiveAt(ObjectTime(graph->GetRecordingTime()));
    }
    return true;
}

// Paints by recording state and does not ask IsShownNow, so being selected does not make an object
// appear. A project slide object needs a shown slide to place it in time, so without one nothing
// is drawn in any state.
void CKXControlSceneItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    if (!gc || !m_renderer || !m_object)
        return;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    CKXSlide* shown = graph ? graph->GetSlide() : nullptr;
    if (IsProjectSlideObject() && !shown)
        return;
    switch (state) {
    case 0:
        if (!clip.Intersects(GetDrawRect()) || !m_object->IsVisible())
            return;
        if (IsProjectSlideObject() && !shown->IsControlInTimeRange(m_object->GetTopLevel()))
            return;
        m_renderer->Draw(*gc);
        return;
    case 1: {
        if (!clip.Intersects(GetDrawRect()) || !m_object->IsVisible())
            return;
        const std::uint32_t flags = m_renderer->GetFlags();
        // Effects are switched off for this one draw and the previous flags put back right after,
        // so later drawing in another state still has them.
        m_renderer->SetFlags(flags & ~std::uint32_t(kxRENDER_EFFECTS));
        m_renderer->DrawAtTime(*gc, ObjectTime(graph->GetRecordingTime()));
        m_renderer->SetFlags(flags);
        return;
    }
    case 2:
        // The renderer decides by time alone while narration is recorded.
        if (m_object->GetStartTime() < 0 || m_object->GetKind() == kxCONTROL_FEEDBACK)
            return;
        m_renderer->DrawAtTime(*gc, ObjectTime(graph->GetRecordingTime()));
        return;
    default:
        return;
    }
}

// Locked objects give no hit, so clicks pass them by. The text area is reported only when the
// caller's mode asks for it and this is the single selected item; otherwise the box test of the
// base class decides.
int CKXControlSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (!m_object || m_object->IsLocked() || !IsShownNow())
        return KXHIT_NONE;
    if ((mode & KXSCENE_PASS_BODY) && IsSelected() && GetParent() && GetParent()->GetSelectedCount() == 1 &&
        m_object->GetContentRect(true).Contains(point))
        return kxHIT_TEXT_AREA;
    return CKXSceneBoxItem::HitTest(point, mode);
}

void CKXControlSceneItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected)
{
    if (IsShownNow())
        CKXSceneBoxItem::CollectSnapPositions(xs, ys, skipSelected);
}

// Text being edited is committed before the base class handles the press, which may change the
// selection or begin a drag.
void CKXControlSceneItem::OnLeftDown(wxMouseEvent& event, int mode)
{
    EndTextEdit(true);
    CKXSceneBoxItem::OnLeftDown(event, mode);
}

void CKXControlSceneItem::OnRightDown(wxMouseEvent& event, int mode)
{
    EndTextEdit(true);
    CKXSceneBoxItem::OnRightDown(event, mode);
}

void CKXControlSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    int hit = HitTest(event.GetPosition(), mode);
    if (hit == KXHIT_NONE)
        return;
    // HitTest reports the text area for selected items only, so the item is selected first and the
    // point tested again. One double click on the text of an unselected object can thus start
    // editing directly.
    if (!IsSelected()) {
        SetSelected(true);
        hit = HitTest(event.GetPosition(), mode);
    }
    if (hit == kxHIT_TEXT_AREA && GetParent() && GetParent()->GetSelectedCount() == 1)
        BeginTextEdit();
    else
        ShowProperties(wxString());
    event.Skip(false);
}

// The recording-state event is told by its type and carries the state as its integer, so it is
// taken out before the ids are compared. Skip(false) marks an export command as handled.
void CKXControlSceneItem::OnCommand(wxCommandEvent& event)
{
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        OnPreviewState(event.GetInt());
        return;
    }
    if (event.GetId() == kExportImageId && IsActive(false)) {
        SaveAsImage();
        event.Skip(false);
    } else if (event.GetId() == kExportMediaId && IsActive(false)) {
        ExportMedia();
        event.Skip(false);
    }
}

// Keeps two flags in step, the item's own and the object's. If the object already has the wanted
// state, only the item follows and no action is queued, so a selection made on the model side is
// not reported back.
void CKXControlSceneItem::SetSelected(bool selected)
{
    if (!m_object)
        return;
    if (IsSelected() == selected) {
        EndTextEdit(false);
        return;
    }
    // Locked objects cannot be selected on the canvas.
    if (m_object->IsLocked() && selected)
        return;
    if (m_object->IsSelected() == selected) {
        EndTextEdit(false);
        CKXSceneBoxItem::SetSelected(selected);
        return;
    }
    EndTextEdit(true);
    m_object->SetSelected(selected);
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (selected) {
        if (graph)
            graph->AddPendingAction(ObjectAction(kxCTRL_CMD_SELECTION_CHANGED, m_object, false), false);
        CKXSceneBoxItem::SetSelected(true);
    } else {
        // Deselecting updates the item before queueing the action, and selecting does it the other
        // way round. The object's own flag has changed before either.
        CKXSceneBoxItem::SetSelected(false);
        if (graph)
            graph->AddPendingAction(ObjectAction(kxCTRL_CMD_SELECTION_CHANGED, m_object, false), false);
    }
}

int CKXControlSceneItem::GetEditFlags() const
{
    int flags = kEditMoveFlags;
    if (m_object && m_object->IsResizable())
        flags |= KXSCENE_EDIT_RESIZABLE;
    if (m_object && (m_object->GetFlags() & kxCTRL_KEEP_ASPECT))
        flags |= KXSCENE_EDIT_KEEPASPECT;
    return flags;
}

void CKXControlSceneItem::BeginDrag()
{
    CKXSceneBoxItem::BeginDrag();
    m_dragStarted = true;
}

// BeginDrag arms the flag and the first DragBy or ApplyTransform uses it up. A press without
// movement therefore leaves the shadow alone, and later steps return at once.
void CKXControlSceneItem::StepStarted()
{
    if (!m_dragStarted)
        return;
    m_dragStarted = false;
    // The shadow would trail behind every step of the drag.
    if (m_renderer)
        m_renderer->SetFlags(m_renderer->GetFlags() & ~std::uint32_t(kxRENDER_SHADOW));
    Refresh();
}

void CKXControlSceneItem::DragBy(KXSnapMap* xs, KXSnapMap* ys)
{
    StepStarted();
    CKXSceneBoxItem::DragBy(xs, ys);
}

void CKXControlSceneItem::ApplyTransform(const CKXGraphicsMatrix& matrix)
{
    StepStarted();
    CKXSceneBoxItem::ApplyTransform(matrix);
}

// The object takes the new rectangle first, so the ordering of answers and the queued action both
// see the current position.
void CKXControlSceneItem::SetBox(const wxRect& rect)
{
    if (!m_object)
        return;
    m_object->SetRect(rect);
    Invalidate(kxCHANGE_GEOMETRY);
    if (CKXSlideSceneGraph* graph = GetSlideGraph()) {
        // An answer's letter follows it while it is dragged past another, not only once dropped.
        graph->KeepAnswersInOrder(m_object);
        graph->AddPendingAction(ObjectAction(kxCTRL_CMD_LIVE_RECT, m_object, false), false);
    }
}

void CKXControlSceneItem::EndDrag()
{
    m_dragStarted = false;
    if (m_renderer)
        m_renderer->SetFlags(m_renderer->GetFlags() | kxRENDER_SHADOW);
    Refresh();
    if (!m_object)
        return;
    const wxRect now = m_object->GetRect();
    const wxRect& saved = GetSavedBox();
    // A drag that ends where it began queues no rectangle action, and so leaves nothing to undo.
    if (now == saved)
        return;
    // Only a change of size refits the text. Going from 200x50 to 300x50 does, while moving the
    // same box from x 10 to x 40 keeps its size.
    if ((m_object->GetFlags() & kxCTRL_AUTOFIT) && now.GetSize() != saved.GetSize()) {
        m_object->FitToText();
        Invalidate(kxCHANGE_GEOMETRY);
        Refresh();
    }
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
    action->AddControlParam(m_object, false);
    // The object already has its new rectangle, so the parameters carry the old one, in the order
    // x, y, width, height.
    action->AddLongParam(saved.x);
    action->AddLongParam(saved.y);
    action->AddLongParam(saved.width);
    action->AddLongParam(saved.height);
    if (CKXSlideSceneGraph* graph = GetSlideGraph())
        graph->AddPendingAction(std::move(action), true);
}

// A change of media releases the preview playback, if there is one, so that it does not go on
// using the old sound. The renderer gets the full change mask in any case.
void CKXControlSceneItem::Invalidate(int what)
{
    if ((what & kxCHANGE_MEDIA) && m_preview)
        m_preview->Release();
    if (m_renderer)
        m_renderer->Invalidate(what);
}

// Entries are appended at the end, so a derived item can insert its own at the top before or after
// calling this. Parts of a composite get neither the multiple-slides nor the show-to-end entry.
void CKXControlSceneItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu || !m_object)
        return;
    if (IsProjectSlideObject())
        menu->Append(kShowInCurrentSlideId, _("Show in Current Slide"));
    else if (m_object->GetStartTime() >= 0 && !m_object->GetParent())
        menu->Append(kShowOverSlidesId, _("Show over Multiple Slides"));
    if (m_object->GetKind() == kxCONTROL_FEEDBACK && !m_object->GetParent() && m_object->GetStartTime() >= 0)
        menu->Append(kShowToEndId, IsProjectSlideObject() ? _("Show to the End of Project")
                                                          : _("Show to the End of Slide"));
}

// Gives the name and size, for example "Box: 120x40" for an object named Box.
wxString CKXControlSceneItem::GetToolTip() const
{
    if (!m_object)
        return wxString();
    const wxRect r = m_object->GetRect();
    return m_object->GetName() + wxString::Format(": %dx%d", r.width, r.height);
}

// A locked or hidden item is left as it is, even with deselectOutside. Selected items count as
// shown, so an unlocked one still reaches the base class and can be deselected.
void CKXControlSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (!m_object || m_object->IsLocked() || !IsShownNow())
        return;
    CKXSceneBoxItem::SelectInRect(rect, deselectOutside);
}

// While the graph is reactivating no action is queued, but the toolbar mode is announced all the
// same. GetToolbarMode is virtual, so a derived item can choose another mode.
void CKXControlSceneItem::OnActivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    if (!graph->IsReactivating() && m_object) {
        auto action = ObjectAction(kxCTRL_CMD_ACTIVATED, m_object, false);
        action->AddBoolParam(true);
        graph->AddPendingAction(std::move(action), false);
    }
    graph->SetToolbarMode(GetToolbarMode());
}

void CKXControlSceneItem::OnDeactivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph || graph->IsReactivating() || !m_object)
        return;
    auto action = ObjectAction(kxCTRL_CMD_ACTIVATED, m_object, false);
    action->AddBoolParam(false);
    graph->AddPendingAction(std::move(action), false);
}

void CKXControlSceneItem::ExportMedia()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    const KXCanvasItemHooks& hooks = CKXSlideSceneGraph::GetItemHooks();
    if (!graph || !m_object || !m_object->GetResource() || !hooks.exportMedia)
        return;
    hooks.exportMedia(m_object->GetResource(), graph->GetDocument(), dynamic_cast<wxWindow*>(graph->GetWindow()));
}

// The image is rendered before the file dialog opens, so a failed rendering ends without asking
// for a path. An empty path means the dialog was cancelled, and wxImage picks the format from the
// file's extension.
void CKXControlSceneItem::SaveAsImage()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* doc = graph ? graph->GetDocument() : nullptr;
    CKXProject* project = doc ? doc->GetProject() : nullptr;
    if (!project || !project->IsStorageOpen() || !m_renderer || !m_object)
        return;
    const wxImage image = m_renderer->RenderToImage(1.0);
    if (!image.IsOk())
        return;
    const wxString path = wxFileSelector(_("Select file path"), wxString(), m_object->GetName(), wxString(),
                                         "(*.PNG)|*.png|(*.JPG)|*.jpg|(*.BMP)|*.bmp", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                         wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!path.empty())
        image.SaveFile(path);
}
