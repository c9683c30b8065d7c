// The command table of the image editor's view: the Drawing toolbar, the editor's menus and
// the canvas's context menu all end here. ConnectCommands and DisconnectCommands walk the same
// rows, so the pair leaves no binding behind. Tools, settings, clipboard and zoom go to the
// canvas; flips, rotations and scaling of the whole picture become undo steps of the document.
#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/aui/auibar.h>
#include <wx/cmdproc.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include "graphics/image/kxbitmapops.h"
#include "graphics/image/kxresize.h"
#include "imageeditor/kxdrawcommand.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawinghooks.h"
#include "imageeditor/kxdrawingscaleimagedialog.h"
#include "imageeditor/kxdrawtools.h"
#include "widgets/kxcommandtable.h"
#include "widgets/kxdropdownpanels.h"
#include "widgets/kxshapepanel.h"
#include "widgets/toolbarex.h"

namespace {

using V = CKXDrawingView;
using Binding = KXCommandBinding<CKXDrawingView>;
constexpr auto Cmd = &Binding::Cmd;
constexpr auto M = &Binding::M;
// The handler is bound either to a range of ids or to one id. These forward to Binding::U instead
// of being pointers like the two above, because auto cannot choose between overloads from an
// address alone.
constexpr Binding U(int first, int last, Binding::UpdateHandler handler)
{
    return Binding::U(first, last, handler);
}
constexpr Binding U(int id, Binding::UpdateHandler handler)
{
    return Binding::U(id, handler);
}

// Several table rows bind a whole range by its first and last id, so the numeric order matters:
// kLineId to kPolygonId, kAirBrushId to kPencilId, kRotateRightId to kFlipHorizontalId,
// kEditCopyId to kEditDeleteId and kFirstZoomLevelId to kZoomOutId. An id renumbered out of its
// range loses its handler, and a new id placed inside one gains it.
enum : int
{
    kCloseId = 5001,
    kSaveId = 5003,
    kSaveAsId = 5004,
    kExitId = 16005,
    kUndoId = 16006,
    kRedoId = 16007,
    kEditCopyId = 16008,
    kEditCutId = 16009,
    kEditPasteId = 16010,
    kEditDeleteId = 16011,
    kFirstZoomLevelId = 16036,
    kLastZoomLevelId = 16045,
    kZoomResetId = 16046,
    kZoomInId = 16047,
    kZoomOutId = 16048,
    kZoomMenuId = 16050,
    kSelectRectId = 17181,
    kLineId = 17178,
    kSplineId = 17179,
    kPolygonId = 17180,
    kAirBrushId = 17182,
    kEraserId = 17183,
    kPencilId = 17184,
    kFloodFillId = 17186,
    kPickPenId = 17187,
    kPickFillId = 17188,
    kAntialiasId = 17189,
    kTextId = 17190,
    kAutoShapeId = 17191,
    kPenColourId = 17192,
    kPenOpacityId = 17193,
    kFillColourId = 17194,
    kFillOpacityId = 17195,
    kLineWidthId = 17196,
    kLineStyleId = 17198,
    kRotateRightId = 17199,
    kRotateLeftId = 17200,
    kFlipVerticalId = 17201,
    kFlipHorizontalId = 17202,
    kCropId = 17203,
    kScaleId = 17204,
    kInsertImageId = 17205,
    kBlurId = 19367,
    kBlurRadiusId = 19368,
};

// The zoom factor at which OnUpdateZoomIn disables zooming in; 4.0 shows as 400 percent.
constexpr double kZoomLimit = 4.0;

// Rows pair a command with the update handler that sets its state. The letter goes with the kind
// of handler: 'D' rows lead to OnDropDown, 'C' rows to OnChoice, 'S' rows to OnSpin and 'M' rows
// to plain commands. Zoom commands share one row, but their updates are split because levels,
// reset, in and out are enabled by different tests. A tool added here also needs a case in
// kxDrawToolForCommand, or selecting it sets KXDRAW_TOOL_NONE.
const Binding kBindings[] = {
    M(kSelectRectId, &V::OnSelectTool), U(kSelectRectId, &V::OnUpdateSelectTool),
    Cmd(kLineId, kPolygonId, 'M', &V::OnSelectTool), U(kLineId, kPolygonId, &V::OnUpdateSelectTool),
    Cmd(kAirBrushId, kPencilId, 'M', &V::OnSelectTool), U(kAirBrushId, kPencilId, &V::OnUpdateSelectTool),
    M(kFloodFillId, &V::OnSelectTool), U(kFloodFillId, &V::OnUpdateSelectTool),
    M(kTextId, &V::OnSelectTool), U(kTextId, &V::OnUpdateSelectTool),
    M(kCropId, &V::OnSelectTool), U(kCropId, &V::OnUpdateSelectTool),
    M(kBlurId, &V::OnSelectTool), U(kBlurId, &V::OnUpdateSelectTool),
    // Shapes are chosen only from the arrow's panel: a click on the tool itself does nothing.
    Cmd(kAutoShapeId, kAutoShapeId, 'D', &V::OnDropDown),
    Cmd(kAutoShapeId, kAutoShapeId, 'C', &V::OnChoice),
    U(kAutoShapeId, &V::OnUpdatePassOn),
    Cmd(kPenColourId, kPenColourId, 'D', &V::OnDropDown), Cmd(kPenColourId, kPenColourId, 'C', &V::OnChoice),
    U(kPenColourId, &V::OnUpdateColourTool),
    Cmd(kPenOpacityId, kPenOpacityId, 'S', &V::OnSpin), U(kPenOpacityId, &V::OnUpdateSpin),
    M(kPickPenId, &V::OnPickColour), U(kPickPenId, &V::OnUpdatePickColour),
    Cmd(kFillColourId, kFillColourId, 'D', &V::OnDropDown), Cmd(kFillColourId, kFillColourId, 'C', &V::OnChoice),
    U(kFillColourId, &V::OnUpdateColourTool),
    Cmd(kFillOpacityId, kFillOpacityId, 'S', &V::OnSpin), U(kFillOpacityId, &V::OnUpdateSpin),
    M(kPickFillId, &V::OnPickColour), U(kPickFillId, &V::OnUpdatePickColour),
    M(kAntialiasId, &V::OnAntialias), U(kAntialiasId, &V::OnUpdateAntialias),
    Cmd(kLineWidthId, kLineWidthId, 'D', &V::OnDropDown), Cmd(kLineWidthId, kLineWidthId, 'C', &V::OnChoice),
    U(kLineWidthId, &V::OnUpdatePassOn),
    Cmd(kLineStyleId, kLineStyleId, 'D', &V::OnDropDown), Cmd(kLineStyleId, kLineStyleId, 'C', &V::OnChoice),
    U(kLineStyleId, &V::OnUpdatePassOn),
    Cmd(kBlurRadiusId, kBlurRadiusId, 'S', &V::OnSpin), U(kBlurRadiusId, &V::OnUpdateSpin),
    Cmd(kRotateRightId, kFlipHorizontalId, 'M', &V::OnTransform), U(kRotateRightId, kFlipHorizontalId, &V::OnUpdateNothing),
    M(kScaleId, &V::OnScaleImage), U(kScaleId, &V::OnUpdateNothing),
    M(kInsertImageId, &V::OnInsertImage), U(kInsertImageId, &V::OnUpdateNeedsCanvas),
    M(kUndoId, &V::OnUndo), U(kUndoId, &V::OnUpdateUndo),
    M(kRedoId, &V::OnRedo), U(kRedoId, &V::OnUpdateRedo),
    Cmd(kEditCopyId, kEditDeleteId, 'M', &V::OnEdit), U(kEditCopyId, kEditDeleteId, &V::OnUpdateEdit),
    Cmd(kFirstZoomLevelId, kZoomOutId, 'M', &V::OnZoom), U(kFirstZoomLevelId, kLastZoomLevelId, &V::OnUpdateZoomLevel),
    U(kZoomResetId, &V::OnUpdateZoomReset), U(kZoomInId, &V::OnUpdateZoomIn), U(kZoomOutId, &V::OnUpdateZoomOut),
    U(kZoomMenuId, &V::OnUpdateZoomMenu),
    M(kSaveId, &V::OnSave), U(kSaveId, &V::OnUpdateSave),
    M(kCloseId, &V::OnPassOn), U(kCloseId, &V::OnUpdatePassOn),
    M(kSaveAsId, &V::OnPassOn), U(kSaveAsId, &V::OnUpdatePassOn),
    M(kExitId, &V::OnPassOn),
};

// The percentage the zoom shows as: 1.5 shows as 150.
int ZoomPercent(double zoom)
{
    // The added 0.1 makes up for products that land just under a whole number: 0.29 * 100 is
    // slightly below 29 in a double and would otherwise truncate to 28. It is too small to round
    // up a real fraction: 1.155 still gives 115.
    return static_cast<int>(std::trunc(zoom * 100 + 0.1));
}

// The toolbar of a toolbar event or update, when it is the program's customisable one.
wxToolBarEx* EventToolBar(const wxEvent& event)
{
    // Null for an event whose source is something else, such as a menu, so callers must test the
    // result.
    return dynamic_cast<wxToolBarEx*>(event.GetEventObject());
}

} // namespace

// Both OnSelectTool and OnUpdateSelectTool go through this mapping, so the button shown as checked
// is the one whose command set the tool. An id that is not a tool gives KXDRAW_TOOL_NONE.
int kxDrawToolForCommand(int id)
{
    switch (id) {
    case kLineId:
        return KXDRAW_TOOL_LINE;
    case kSplineId:
        return KXDRAW_TOOL_SPLINE;
    case kPolygonId:
        return KXDRAW_TOOL_POLYGON;
    case kSelectRectId:
        return KXDRAW_TOOL_MOVEAREA;
    case kAirBrushId:
        return KXDRAW_TOOL_AIRBRUSH;
    case kEraserId:
        return KXDRAW_TOOL_ERASE;
    case kPencilId:
        return KXDRAW_TOOL_FREEHAND;
    case kFloodFillId:
        return KXDRAW_TOOL_FLOODFILL;
    case kTextId:
        return KXDRAW_TOOL_RICHTEXT;
    case kAutoShapeId:
        return KXDRAW_TOOL_AUTOSHAPE;
    case kCropId:
        return KXDRAW_TOOL_CROP;
    case kBlurId:
        return KXDRAW_TOOL_BLUR;
    default:
        return KXDRAW_TOOL_NONE;
    }
}

// The flag makes a repeated call harmless: without it, a second call would apply the whole table
// again, and one DisconnectCommands would not match both.
void CKXDrawingView::ConnectCommands()
{
    if (m_commandsBound)
        return;
    kxApplyCommandTable(this, kBindings, true);
    m_commandsBound = true;
}

// Does nothing unless the table is bound, so it may be called before ConnectCommands or twice in a
// row.
void CKXDrawingView::DisconnectCommands()
{
    if (!m_commandsBound)
        return;
    kxApplyCommandTable(this, kBindings, false);
    m_commandsBound = false;
}

// Null when the view has no document or the document is of another class; callers test for both at
// once.
CKXDrawingDoc* CKXDrawingView::GetDrawingDoc() const
{
    return wxDynamicCast(GetDocument(), CKXDrawingDoc);
}

// Skip lets wxWidgets go on looking for a handler, so close, save as and exit can be carried out
// further along the event chain.
void CKXDrawingView::OnPassOn(wxCommandEvent& event)
{
    event.Skip();
}

void CKXDrawingView::OnUpdatePassOn(wxUpdateUIEvent& event)
{
    event.Skip();
}

// The whole-image items keep their state: nothing the editor knows disables them.
void CKXDrawingView::OnUpdateNothing(wxUpdateUIEvent&) {}

void CKXDrawingView::OnUpdateNeedsCanvas(wxUpdateUIEvent& event)
{
    event.Enable(GetCanvas() != nullptr);
}

// ---- tools and drawing settings

void CKXDrawingView::OnSelectTool(wxCommandEvent& event)
{
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->SetTool(kxDrawToolForCommand(event.GetId()));
}

void CKXDrawingView::OnUpdateSelectTool(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    event.Enable(canvas != nullptr);
    // With no canvas the button is unchecked as well as disabled, so no tool looks active.
    event.Check(canvas && canvas->GetTool() == kxDrawToolForCommand(event.GetId()));
}

// Opens the panel that belongs to a toolbar button's arrow, preset from the canvas. The pick does
// not return from here: it arrives later as a separate command under the same id, in OnChoice.
// Without a canvas the panel still opens with neutral presets, and OnChoice then ignores the pick.
void CKXDrawingView::OnDropDown(wxCommandEvent& event)
{
    auto* toolEvent = dynamic_cast<wxAuiToolBarEvent*>(&event);
    wxToolBarEx* bar = EventToolBar(event);
    // A click on the button's body, or an event that is not from the customisable toolbar, opens
    // nothing.
    if (!toolEvent || !toolEvent->IsDropDownClicked() || !bar)
        return;
    const CKXDrawingCanvas* canvas = GetCanvas();
    const int id = event.GetId();
    CKXPopupTransientWindow* panel = nullptr;
    switch (id) {
    case kPenColourId:
    case kFillColourId: {
        auto* colours = new CKXColourPanel(bar, _("No Color"));
        // -1 stands for no colour, here and in OnUpdateColourTool.
        colours->SetSelectedColour(canvas ? (id == kPenColourId ? canvas->GetPenColour() : canvas->GetBrushColour())
                                          : -1);
        panel = colours;
        break;
    }
    case kLineWidthId: {
        auto* widths = new CKXLineWidthPanel(bar);
        widths->SetSelection(canvas ? canvas->GetPenWidth() : 1);
        panel = widths;
        break;
    }
    case kLineStyleId: {
        auto* styles = new CKXLineStylePanel(bar);
        styles->SetSelection(canvas ? canvas->GetPenStyle() : wxPENSTYLE_SOLID);
        panel = styles;
        break;
    }
    case kAutoShapeId: {
        auto* shapes = new CKXShapePanel(bar);
        // The shape chosen last is marked only while its tool is the one at work.
        shapes->SetSelection(canvas && canvas->GetTool() == KXDRAW_TOOL_AUTOSHAPE ? canvas->GetDrawSettings().shapeIndex
                                                                                 : -1);
        panel = shapes;
        break;
    }
    default:
        return;
    }
    // The id ties the panel to its button, which may be one of two using the same kind of panel,
    // as with the pen and fill colours.
    panel->SetOwnerTool(id, bar);
    const wxRect tool = bar->GetToolRect(id);
    // GetToolRect answers in the toolbar's client coordinates while a popup is placed in screen
    // coordinates, hence the conversion. The tool's size goes along so that the popup can open
    // beside the button without covering it.
    panel->Position(bar->ClientToScreen(tool.GetPosition()), tool.GetSize());
    // The window system owns the panel from here on; it goes when it closes.
    panel->Popup();
}

// Applies what was picked in a panel opened by OnDropDown. Colours travel in the event's extra
// long; widths, styles and shape indexes travel in its int.
void CKXDrawingView::OnChoice(wxCommandEvent& event)
{
    CKXDrawingCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    switch (event.GetId()) {
    case kPenColourId:
        canvas->SetPenColour(static_cast<int>(event.GetExtraLong()));
        break;
    case kFillColourId:
        canvas->SetBrushColour(static_cast<int>(event.GetExtraLong()));
        break;
    case kLineWidthId:
        canvas->SetPenWidth(event.GetInt());
        break;
    case kLineStyleId:
        canvas->SetPenStyle(event.GetInt());
        break;
    case kAutoShapeId:
        // A release beside the rows with no shape marked reports no shape: there is none to
        // draw, so the tool at work stays.
        if (event.GetInt() < 0)
            break;
        // The index is stored before the tool is switched, so the shape tool starts with the new
        // shape.
        canvas->GetDrawSettings().shapeIndex = event.GetInt();
        canvas->SetTool(KXDRAW_TOOL_AUTOSHAPE);
        break;
    default:
        break;
    }
}

// Handles the opacity and blur radius fields, both for arrow clicks and for typing. The value goes
// straight into the canvas's settings, and OnUpdateSpin later brings the field back in line with
// what was stored.
void CKXDrawingView::OnSpin(wxCommandEvent& event)
{
    CKXDrawingCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    CKXDrawSettings& settings = canvas->GetDrawSettings();
    // A text event carries the field's text; the spin event its value.
    int value = event.GetInt();
    if (event.GetEventType() == wxEVT_TEXT) {
        long typed = 0;
        // Text that is not a whole number, such as a field emptied while typing, leaves the
        // setting as it was.
        if (!event.GetString().ToLong(&typed))
            return;
        value = static_cast<int>(typed);
    }
    // Replaces the alpha and keeps red, green and blue. Typed text can leave the byte range, so
    // the value is clamped before the cast: 300 becomes 255, where a bare cast would wrap it to
    // 44.
    const auto withAlpha = [&value](const wxColour& colour) {
        const auto alpha = static_cast<unsigned char>(std::clamp(value, 0, 255));
        return wxColour(colour.Red(), colour.Green(), colour.Blue(), alpha);
    };
    switch (event.GetId()) {
    case kPenOpacityId:
        settings.pen.SetColour(withAlpha(settings.pen.GetColour()));
        break;
    case kFillOpacityId:
        settings.brush.SetColour(withAlpha(settings.brush.GetColour()));
        break;
    case kBlurRadiusId:
        // Typed text can pass the spin's range.
        settings.blurRadius = std::clamp(value, CKXDrawBlurManipulator::kMinRadius, CKXDrawBlurManipulator::kMaxRadius);
        break;
    default:
        return;
    }
    // Reached only after a setting was written, since the default case returns. An edit in
    // progress may use these settings, so the image is refreshed before the window is repainted.
    canvas->RefreshImage();
    canvas->Refresh(true);
}

// Copies the current setting into the spin control embedded in the toolbar, so the field follows
// changes made elsewhere. It returns without touching anything if the event is not from the
// toolbar or the tool holds no spin control.
void CKXDrawingView::OnUpdateSpin(wxUpdateUIEvent& event)
{
    CKXDrawingCanvas* canvas = GetCanvas();
    wxToolBarEx* bar = EventToolBar(event);
    if (!canvas || !bar)
        return;
    wxAuiToolBarItem* tool = bar->FindTool(event.GetId());
    auto* spin = tool ? dynamic_cast<wxSpinCtrl*>(tool->GetWindow()) : nullptr;
    if (!spin)
        return;
    const CKXDrawSettings& settings = canvas->GetDrawSettings();
    int value = 0;
    switch (event.GetId()) {
    case kPenOpacityId:
        value = settings.pen.GetColour().Alpha();
        break;
    case kFillOpacityId:
        value = settings.brush.GetColour().Alpha();
        break;
    // The table sends three ids here, so what remains is the blur radius.
    default:
        value = settings.blurRadius;
        break;
    }
    // Update events arrive again and again during idle time; writing an unchanged value each time
    // would disturb the cursor while the user types. A differing value is replaced: after typing
    // 300 for an opacity, 255 is stored and the field then shows 255.
    if (spin->GetValue() != value)
        spin->SetValue(value);
}

// Paints the current pen or fill colour as a strip along the bottom of the button's icon. The
// tool's user data remembers the colour last drawn and serves as the cache key, so nothing else
// should store a value there.
void CKXDrawingView::OnUpdateColourTool(wxUpdateUIEvent& event)
{
    wxToolBarEx* bar = EventToolBar(event);
    wxAuiToolBarItem* tool = bar ? bar->FindTool(event.GetId()) : nullptr;
    if (!tool)
        return;
    const CKXDrawingCanvas* canvas = GetCanvas();
    const bool pen = event.GetId() == kPenColourId;
    const int value = canvas ? (pen ? canvas->GetPenColour() : canvas->GetBrushColour()) : -1;
    // The icon is rebuilt only when the colour it shows changes.
    if (value == tool->GetUserData())
        return;
    // Recorded before the icon is built, so the next update with the same colour stops at the
    // comparison above.
    tool->SetUserData(value);
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    wxImage icon;
    if (hooks.bitmap) {
        const wxBitmap bitmap = hooks.bitmap(pen ? "pen_color" : "fill_color", 1, 2);
        if (bitmap.IsOk())
            icon = bitmap.ConvertToImage();
    }
    // With no bitmap hook, or when it gives no usable bitmap, a black 16 x 16 square stands in so
    // that the strip still has something to be drawn on.
    if (!icon.IsOk()) {
        icon.Create(16, 16);
        icon.SetRGB(wxRect(0, 0, 16, 16), 0, 0, 0);
    }
    // InitAlpha may be called only on an image that has no alpha channel yet.
    if (!icon.HasAlpha())
        icon.InitAlpha();
    // The value is packed as 0xRRGGBB: 0xFF8000 splits into 255, 128 and 0. A negative value means
    // no colour and leaves the icon without a strip. The strip covers rows 12 to 15 and is cut to
    // the icon's size, so a smaller icon is not written outside its pixels.
    if (value >= 0) {
        const wxRect strip = wxRect(0, 12, 16, 4).Intersect(wxRect(icon.GetSize()));
        icon.SetRGB(strip, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
    tool->SetBitmap(wxBitmap(icon));
    bar->Refresh(false);
}

void CKXDrawingView::OnPickColour(wxCommandEvent& event)
{
    // Mode 1 picks for the pen and 2 for the fill; OnUpdatePickColour compares against the same
    // numbers, so both must change together.
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->SetPickMode(event.GetId() == kPickPenId ? 1 : 2);
}

void CKXDrawingView::OnUpdatePickColour(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    event.Enable(canvas != nullptr);
    event.Check(canvas && canvas->GetPickMode() == (event.GetId() == kPickPenId ? 1 : 2));
}

void CKXDrawingView::OnAntialias(wxCommandEvent&)
{
    if (CKXDrawingCanvas* canvas = GetCanvas()) {
        canvas->GetDrawSettings().antialias = !canvas->GetDrawSettings().antialias;
        // The image is refreshed at once so that a shape still being drawn shows the new setting.
        canvas->RefreshImage();
    }
}

void CKXDrawingView::OnUpdateAntialias(wxUpdateUIEvent& event)
{
    CKXDrawingCanvas* canvas = GetCanvas();
    event.Enable(canvas != nullptr);
    event.Check(canvas && canvas->GetDrawSettings().antialias);
}

void CKXDrawingView::OnInsertImage(wxCommandEvent&)
{
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->ImportImage();
}

// ---- whole-image commands

wxImage CKXDrawingView::GetComposedImage()
{
    CKXDrawingDoc* doc = GetDrawingDoc();
    const CKXGraphicsBitmap composed = doc ? doc->GetImage() : CKXGraphicsBitmap();
    if (composed.IsNull())
        return wxImage();
    return composed.ConvertToImage();
}

// The IsOk test comes first, so an invalid image is never converted to a bitmap.
bool CKXDrawingView::SubmitWholeImage(const wxImage& image, const wxString& name)
{
    return image.IsOk() && SubmitWholeBitmap(CKXGraphicsBitmap(image), name);
}

// Replaces the whole picture as one undo step. Every check comes before Submit, so a false return
// from one of them leaves both the document and the undo history untouched. Callers pass a
// finished picture and the name to show for the step.
bool CKXDrawingView::SubmitWholeBitmap(const CKXGraphicsBitmap& picture, const wxString& name)
{
    CKXDrawingDoc* doc = GetDrawingDoc();
    wxCommandProcessor* processor = doc ? doc->GetCommandProcessor() : nullptr;
    if (!processor || picture.IsNull())
        return false;
    if (RefusedByPixelCap(wxSize(picture.GetWidth(), picture.GetHeight())))
        return false;
    auto action = std::make_unique<CKXDrawImage>();
    // SetImage can fail to keep its copy of the picture. Submitting anyway would create a step
    // that cannot be carried out or undone, so the user is told and the unique_ptr discards the
    // action.
    if (!action->SetImage(picture)) {
        wxMessageBox(_("Could not keep this change for undo: the disk may be full."), "Pellora", wxOK | wxCENTRE,
                     m_frame);
        return false;
    }
    action->SetFullImage(true);
    auto command = std::make_unique<CKXDrawCommand>(doc, true, name);
    // Ownership moves along with each release: the action to the command, then the command to the
    // processor, which deletes it itself if running it fails. Neither may be used here afterwards.
    command->AddAction(action.release());
    return processor->Submit(command.release(), true);
}

// Returns true when the size is refused, and the user has been told by then, so callers just
// return without a message of their own. A side exactly at the limit is accepted; one side over it
// is enough to refuse.
bool CKXDrawingView::RefusedByPixelCap(const wxSize& size) const
{
    if (size.x <= kxDRAWING_MAX_SIDE && size.y <= kxDRAWING_MAX_SIDE)
        return false;
    wxMessageBox(wxString::Format(_("The picture would be larger than %d x %d pixels."), kxDRAWING_MAX_SIDE,
                                  kxDRAWING_MAX_SIDE),
                 "Pellora", wxOK | wxCENTRE, m_frame);
    return true;
}

// Turns the pending selection if there is one, otherwise the whole picture. The canvas gets the
// first chance because turning the picture under a floating piece would commit that piece
// unturned.
void CKXDrawingView::OnTransform(wxCommandEvent& event)
{
    const int id = event.GetId();
    const bool flip = id == kFlipHorizontalId || id == kFlipVerticalId;
    if (CKXDrawingCanvas* canvas = GetCanvas()) {
        // A floating selection, an inserted picture or a box being drawn turns by itself and
        // is recorded once it is committed.
        if (flip && canvas->CanFlipSelection()) {
            canvas->FlipSelection(id == kFlipHorizontalId);
            return;
        }
        if (!flip && canvas->CanRotateSelection()) {
            canvas->RotateSelection(id == kRotateRightId ? 90.0 : -90.0);
            return;
        }
        // The edit in progress is committed before the picture is read below; read earlier, the
        // picture would lack it.
        canvas->FinishTool(false);
    }
    CKXDrawingDoc* doc = GetDrawingDoc();
    const CKXGraphicsBitmap composed = doc ? doc->GetImage() : CKXGraphicsBitmap();
    if (composed.IsNull())
        return;
    // The starting value belongs to rotate left, which the default case relies on: it sets just
    // the name.
    KXBitmapTurn turn = KXTURN_LEFT;
    wxString name;
    switch (id) {
    case kFlipHorizontalId:
        turn = KXTURN_MIRROR_LEFT_RIGHT;
        name = _("Flip Horizontal");
        break;
    case kFlipVerticalId:
        turn = KXTURN_MIRROR_TOP_BOTTOM;
        name = _("Flip Vertical");
        break;
    case kRotateRightId:
        turn = KXTURN_RIGHT;
        name = wxString::Format(_("Rotate Right 90%c"), wxUniChar(176));
        break;
    default:
        name = wxString::Format(_("Rotate Left 90%c"), wxUniChar(176));
        break;
    }
    // A quarter turn or a mirror only moves pixels, so the premultiplied ones move as they are.
    SubmitWholeBitmap(kxTurnBitmap(composed, turn), name);
}

// Commits the edit in progress, asks for a size and filter, and submits the resampled picture as
// one undo step. The commit comes before the dialog opens, so it stands even when the dialog is
// cancelled.
void CKXDrawingView::OnScaleImage(wxCommandEvent&)
{
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->FinishTool(false);
    const wxImage image = GetComposedImage();
    if (!image.IsOk())
        return;
    CKXDrawingScaleImageDialog dialog(m_frame, wxID_ANY, _("Scale Image"), wxDefaultPosition, wxSize(374, 223),
                                      wxDEFAULT_DIALOG_STYLE);
    // Must come before ShowModal: it gives the dialog the size its ratio lock and Reset work from.
    dialog.SetImageSize(image.GetSize());
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxSize size = dialog.GetImageSize();
    // An unchanged size adds no undo step, whichever interpolation was chosen.
    if (size == image.GetSize())
        return;
    // Checked before resampling, so an oversized result is never allocated; SubmitWholeBitmap's
    // own check would come too late for that.
    if (RefusedByPixelCap(size))
        return;
    const wxImage scaled = kxResizeImage(image, size.x, size.y, dialog.GetFilter());
    if (scaled.IsOk())
        SubmitWholeImage(scaled, _("Scale"));
}

// ---- undo, clipboard, zoom, save

void CKXDrawingView::OnUndo(wxCommandEvent&)
{
    // An edit under way is dropped, not committed.
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->FinishTool(true);
    // The processor is asked after the canvas has let go of its edit, so the undo does not change
    // the picture beneath a tool still at work.
    CKXDrawingDoc* doc = GetDrawingDoc();
    if (wxCommandProcessor* processor = doc ? doc->GetCommandProcessor() : nullptr; processor && processor->CanUndo())
        processor->Undo();
}

void CKXDrawingView::OnRedo(wxCommandEvent&)
{
    // As in OnUndo, true drops the edit in progress; committing it would add a new step, and a new
    // step discards those waiting to be redone.
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->FinishTool(true);
    CKXDrawingDoc* doc = GetDrawingDoc();
    if (wxCommandProcessor* processor = doc ? doc->GetCommandProcessor() : nullptr; processor && processor->CanRedo())
        processor->Redo();
}

void CKXDrawingView::OnUpdateUndo(wxUpdateUIEvent& event)
{
    const CKXDrawingDoc* doc = GetDrawingDoc();
    const wxCommandProcessor* processor = doc ? doc->GetCommandProcessor() : nullptr;
    if (!processor || !processor->CanUndo()) {
        event.Enable(false);
        return;
    }
    event.Enable(true);
    // The label includes the name the command was given, such as "Scale" from OnScaleImage.
    event.SetText(processor->GetUndoMenuLabel());
}

void CKXDrawingView::OnUpdateRedo(wxUpdateUIEvent& event)
{
    const CKXDrawingDoc* doc = GetDrawingDoc();
    const wxCommandProcessor* processor = doc ? doc->GetCommandProcessor() : nullptr;
    if (!processor) {
        event.Enable(false);
        return;
    }
    // Unlike OnUpdateUndo, the label is refreshed even when nothing can be redone, so the name of
    // an earlier step does not linger.
    event.Enable(processor->CanRedo());
    event.SetText(processor->GetRedoMenuLabel());
}

// The canvas decides what each command acts on; OnUpdateEdit asks it the matching Can question for
// the same ids.
void CKXDrawingView::OnEdit(wxCommandEvent& event)
{
    CKXDrawingCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    switch (event.GetId()) {
    case kEditCutId:
        canvas->Cut();
        break;
    case kEditCopyId:
        canvas->CopySelection();
        break;
    case kEditPasteId:
        canvas->Paste();
        break;
    case kEditDeleteId:
        canvas->Delete();
        break;
    default:
        break;
    }
}

void CKXDrawingView::OnUpdateEdit(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    if (!canvas) {
        event.Enable(false);
        return;
    }
    switch (event.GetId()) {
    case kEditCutId:
        event.Enable(canvas->CanCut());
        break;
    case kEditCopyId:
        event.Enable(canvas->CanCopy());
        break;
    case kEditPasteId:
        event.Enable(canvas->CanPaste());
        break;
    case kEditDeleteId:
        event.Enable(canvas->CanDelete());
        break;
    default:
        break;
    }
}

// Levels, reset, in and out all arrive here, and the canvas works out the new zoom from the id.
void CKXDrawingView::OnZoom(wxCommandEvent& event)
{
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->ZoomByCommand(event.GetId());
}

void CKXDrawingView::OnUpdateZoomLevel(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    event.Enable(canvas != nullptr);
    // Zoom factors are doubles, so they are compared with a tolerance: 0.995 still checks the
    // entry for 1.0.
    event.Check(canvas && std::abs(canvas->GetZoomForCommand(event.GetId()) - canvas->GetZoom()) < 0.01);
}

void CKXDrawingView::OnUpdateZoomReset(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    // Compares the percentage as shown, not the raw factor: 1.004 shows as 100, so reset is
    // disabled.
    event.Enable(canvas && ZoomPercent(canvas->GetZoom()) != 100);
}

void CKXDrawingView::OnUpdateZoomIn(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    // The margin treats a zoom just under the limit as having reached it: 3.98 can still grow,
    // 3.995 cannot.
    event.Enable(canvas && canvas->GetZoom() + 0.01 < kZoomLimit);
}

void CKXDrawingView::OnUpdateZoomOut(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    // The margin above 0.1 absorbs rounding, so a zoom of about 10 percent counts as the smallest.
    event.Enable(canvas && canvas->GetZoom() > 0.11);
}

void CKXDrawingView::OnUpdateZoomMenu(wxUpdateUIEvent& event)
{
    const CKXDrawingCanvas* canvas = GetCanvas();
    event.Enable(canvas != nullptr);
    // The menu title carries the current zoom: a factor of 1.5 gives "&Zoom (150 %)". Without a
    // canvas the last title stays on the disabled item.
    if (canvas)
        event.SetText(wxString::Format(_("&Zoom (%d %%)"), ZoomPercent(canvas->GetZoom())));
}

void CKXDrawingView::OnSave(wxCommandEvent&)
{
    // The same test as in OnUpdateSave, repeated because a command can arrive before the next
    // update has disabled its item; an unmodified document is not written again.
    if (wxDocument* doc = GetDocument(); doc && doc->IsModified())
        doc->Save();
}

void CKXDrawingView::OnUpdateSave(wxUpdateUIEvent& event)
{
    const wxDocument* doc = GetDocument();
    event.Enable(doc && doc->IsModified());
}
