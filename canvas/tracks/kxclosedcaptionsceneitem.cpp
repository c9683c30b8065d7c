/*
 * Puts a slide's closed captions on the canvas as a box that can be selected, hit and opened. The
 * recording state and time of the slide's scene graph decide which caption's box counts, and the
 * renderer supplies both its rectangle and its drawing. Selection is kept twice, in the item and
 * in the captions object, and SetSelected brings the two together and queues a notice on the
 * graph. Double-clicks and menu commands end in the item hooks, and a confirmed style choice
 * becomes one command submitted to the document.
 */
#include "canvas/tracks/kxclosedcaptionsceneitem.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "commands/kxprojectcmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "graphics/context/contextbase.h"
#include "model/render/kxclosedcaptionrenderer.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/tracks/kxclosedcaption.h"

namespace {

// BuildContextMenu adds the style and edit ids; OnCommand also answers the fill id, which opens
// the same style dialog on another page.
enum : int
{
    kCaptionCmdStyle = 16013,
    kCaptionCmdEdit = 16015,
    kCaptionCmdFillProperty = 19370,
};

} // namespace

CKXClosedCaptionSceneItem::CKXClosedCaptionSceneItem(CKXClosedCaption* captions, CKXProject* project)
    : m_captions(captions), m_project(project),
      m_renderer(std::make_unique<CKXClosedCaptionRenderer>(captions, project))
{
}

// Defined here because the header only forward-declares the renderer, and unique_ptr needs the
// complete type to delete it.
CKXClosedCaptionSceneItem::~CKXClosedCaptionSceneItem() = default;

// Null while the item is in no graph or in one of another type. Drawing then falls back to state
// 0, and notices and dialogs are skipped.
CKXSlideSceneGraph* CKXClosedCaptionSceneItem::GetSlideGraph() const
{
    return dynamic_cast<CKXSlideSceneGraph*>(GetGraph());
}

wxRect CKXClosedCaptionSceneItem::GetDrawRect() const
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    if (state == 1) {
        const wxRect r = m_renderer->GetBoxRect(graph->GetRecordingTime());
        // With no caption at the armed time a selected box keeps its handles visible.
        if (r.IsEmpty() && IsSelected())
            return m_renderer->GetFirstBoxRect();
        return r;
    }
    // Unlike state 1, an empty rectangle is returned as it is here, even for a selected box.
    if (state == 2)
        return m_renderer->GetBoxRect(graph->GetRecordingTime());
    return m_renderer->GetFirstBoxRect();
}

wxRect CKXClosedCaptionSceneItem::GetBox() const
{
    return GetDrawRect();
}

bool CKXClosedCaptionSceneItem::IsShownNow() const
{
    // Selection outweighs visibility: a selected box of hidden captions can still be hit and
    // snapped to, although Draw paints no caption for it.
    return IsSelected() || (m_captions && m_captions->IsVisible());
}

void CKXClosedCaptionSceneItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    // States other than 0 and 1 paint nothing here; DrawAtTime, which checks neither state nor
    // visibility, serves a given time instead.
    if (!gc || !m_captions || !m_captions->IsVisible() || (state != 0 && state != 1))
        return;
    if (!GetDrawRect().Intersects(clip))
        return;
    gc->PushState();
    // Without a graph the state is 0, so the branch that reads the recording time has a graph.
    if (state == 0)
        m_renderer->DrawFirst(*gc);
    else
        m_renderer->Draw(*gc, graph->GetRecordingTime());
    gc->PopState();
}

void CKXClosedCaptionSceneItem::DrawAtTime(CKXGraphicsContext* gc, std::int64_t time)
{
    if (gc)
        m_renderer->Draw(*gc, time);
}

int CKXClosedCaptionSceneItem::HitTest(const wxPoint& point, int mode)
{
    // The lock comes before selection: locked captions cannot be hit even while the box is
    // selected.
    if (!m_captions || m_captions->IsLocked() || !IsShownNow())
        return KXHIT_NONE;
    return CKXSceneBoxItem::HitTest(point, mode);
}

void CKXClosedCaptionSceneItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected)
{
    if (IsShownNow())
        CKXSceneBoxItem::CollectSnapPositions(xs, ys, skipSelected);
}

void CKXClosedCaptionSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    // The box must already be selected; otherwise the event is left untouched for others.
    if (!IsSelected() || HitTest(event.GetPosition(), mode) == KXHIT_NONE)
        return;
    event.Skip(false);
    EditCaptions();
}

void CKXClosedCaptionSceneItem::OnCommand(wxCommandEvent& event)
{
    // The edit id is the same number as the cursor item's change command, so this check keeps an
    // item that is not selected and active from answering a command meant for another.
    if (!IsSelected() || !IsActive(false))
        return;
    switch (event.GetId()) {
    case kCaptionCmdStyle:
        event.Skip(false);
        EditStyle(wxString());
        return;
    case kCaptionCmdFillProperty:
        event.Skip(false);
        EditStyle(_("Fill"));
        return;
    case kCaptionCmdEdit:
        event.Skip(false);
        EditCaptions();
        return;
    default:
        return;
    }
}

// A negative active leaves the flag out, as selection notices do; 1 and 0 add it as true and false
// for activation.
void CKXClosedCaptionSceneItem::AddCaptionNotice(int code, int active)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    auto action = std::make_unique<KXClosedCaptionCmdAction>(code, false);
    action->AddClosedCaptionParam(m_captions, false);
    if (active >= 0)
        action->AddBoolParam(active != 0);
    graph->AddPendingAction(std::move(action), false);
}

void CKXClosedCaptionSceneItem::SetSelected(bool selected)
{
    if (!m_captions || selected == IsSelected() || m_captions->IsLocked())
        return;
    // The captions object already has the wanted state, for instance because a command set it, so
    // the item just follows and no notice is queued.
    if (m_captions->IsSelected() == selected) {
        CKXSceneBoxItem::SetSelected(selected);
        return;
    }
    m_captions->SetSelected(selected);
    // The notice goes ahead of whatever the base class does on selecting, but after whatever it
    // does on deselecting.
    if (selected) {
        AddCaptionNotice(kxCAPTION_CMD_SELECTION_CHANGED, -1);
        CKXSceneBoxItem::SetSelected(true);
    } else {
        CKXSceneBoxItem::SetSelected(false);
        AddCaptionNotice(kxCAPTION_CMD_SELECTION_CHANGED, -1);
    }
}

void CKXClosedCaptionSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (!m_captions || m_captions->IsLocked() || !IsShownNow())
        return;
    CKXSceneBoxItem::SelectInRect(rect, deselectOutside);
}

void CKXClosedCaptionSceneItem::Invalidate(int what)
{
    m_renderer->Invalidate(what);
}

void CKXClosedCaptionSceneItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    // Inserted at the top, with its separator at index 1, so it stands above entries the menu
    // already holds; the style entry goes to the end.
    menu->Insert(0, kCaptionCmdEdit, _("Edit Captions"));
    menu->InsertSeparator(1);
    menu->AppendSeparator();
    menu->Append(kCaptionCmdStyle, _("Style"));
}

wxString CKXClosedCaptionSceneItem::GetToolTip() const
{
    return _("Closed Caption");
}

void CKXClosedCaptionSceneItem::OnActivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    // A reactivation queues no notice but still sets the toolbar mode below.
    if (!graph->IsReactivating())
        AddCaptionNotice(kxCAPTION_CMD_ACTIVATED, 1);
    graph->SetToolbarMode(kxTOOLBAR_MODE_CAPTIONS);
}

void CKXClosedCaptionSceneItem::OnDeactivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (graph && !graph->IsReactivating())
        AddCaptionNotice(kxCAPTION_CMD_ACTIVATED, 0);
}

void CKXClosedCaptionSceneItem::EditCaptions()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (const KXCanvasItemHooks& hooks = CKXSlideSceneGraph::GetItemHooks(); hooks.editCaptions && m_captions && document)
        hooks.editCaptions(document, m_captions);
}

void CKXClosedCaptionSceneItem::EditStyle(const wxString& page)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    const KXCanvasItemHooks& hooks = CKXSlideSceneGraph::GetItemHooks();
    if (!document || !hooks.captionStyle)
        return;
    auto* canvas = dynamic_cast<wxWindow*>(graph->GetView());
    // The dialog's parent is the frame around the canvas; a view that is no window gives a null
    // parent.
    wxWindow* view = canvas ? wxGetTopLevelParent(canvas) : nullptr;
    std::optional<KXCaptionStyleChoice> choice = hooks.captionStyle(view, document, page);
    if (!choice)
        return;
    // All three, always: the dialog does not say which of its pages changed.
    auto command = std::make_unique<KXCommand>(document, true, _("Change Closed Caption Style"), nullptr);
    // On failure the command is dropped before it is submitted, and the fill and text still owned
    // by the choice are freed with it.
    if (!kxImportChosenBaseStyle(*command, choice->baseStyle, view))
        return;
    auto fill = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_CAPTION_FILL, false);
    // The release together with true hands the object to the action; the text style below is
    // passed on in the same way.
    fill->AddParam().InitFill(choice->fill.release(), true);
    command->AddAction(std::move(fill));
    auto text = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_CAPTION_TEXT, false);
    text->AddTextStyleParam(choice->text.release(), true);
    command->AddAction(std::move(text));
    auto base = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_CAPTION_BASE_STYLE, false);
    base->AddBaseStyleParam(choice->baseStyle);
    command->AddAction(std::move(base));
    document->SubmitCommand(std::move(command));
}
