#include "canvas/scene/kxslidecanvas.h"

#include <algorithm>
#include <memory>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/region.h>
#include <wx/statusbr.h>

#include "clipboard/kxclipboard.h"
#include "commands/kxcommand.h"
#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/editing/kxrichtextui.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/objects/kxquestionsceneitem.h"
#include "canvas/scene/kxslidecanvasdroptarget.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrol.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxresourcetaskthread.h"
#include "model/library/kxtemplatemanager.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/lazyload/kxlazyload.h"

namespace {

enum : int
{
    kZoom25Id = 16036,
    kZoom400Id = 16045,
    kZoomResetId = 16046,
    kZoomInId = 16047,
    kZoomOutId = 16048,
};

enum : int
{
    kCopyId = 16008,
    kCutId = 16009,
    kPasteId = 16010,
    kDeleteId = 16011,
    kSelectAllId = 16016,
    kMergeIntoBackgroundId = 16019,
    kSaveSlideAsImageId = 16021,
    kPlayPreviewId = 19362,
    kStopPreviewId = 19363,
    // The player commands whose pictures the preview entries show.
    kPlayIconId = 17109,
    kPauseIconId = 17110,
    kStopIconId = 17111,
};

constexpr double kFixedZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 4.0};
constexpr double kZoomStep = 0.1;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 4.0;

// How often the canvas looks whether the text pictures it lacked are in: a frame.
constexpr int kTextPicturesPollMs = 16;

constexpr const char* kSnapKey = "ui.canvas.snap";
constexpr const char* kColourKey = "ui.canvas.color";

CKXConfigsTableMan* AppSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

} // namespace

CKXSlideCanvas::CKXSlideCanvas(wxWindow* parent, KXCommandDocument* document, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
    : CKXSceneViewWindow(parent, id, pos, size, style | wxWANTS_CHARS, name),
      m_document(document),
      m_colour(240, 240, 240, 255)
{
    auto* graph = new CKXSlideSceneGraph(this, this);
    graph->SetToolbarModeHandler([this](int mode) {
        if (m_toolbarMode)
            m_toolbarMode(mode);
    });
    CKXConfigsTableMan* settings = AppSettings();
    graph->SetSnapEnabled(settings ? settings->GetBool(kSnapKey, true) : true);
    SetSceneGraph(graph);
    if (document) {
        document->AddObserver(graph);
        SetDropTarget(new CKXSlideCanvasDropTarget(this));
    }
    Bind(wxEVT_LEAVE_WINDOW, &CKXSlideCanvas::OnLeaveWindow, this);
    Bind(wxEVT_PAINT, &CKXSlideCanvas::OnPaintNoteSlide, this);
    Bind(wxEVT_CONTEXT_MENU, &CKXSlideCanvas::OnContextMenuKey, this);
    m_shortcutsChanged = kxGetRichTextHooks().shortcutsChanged;
    if (m_shortcutsChanged != wxEVT_NULL)
        Bind(wxEventTypeTag<wxCommandEvent>(m_shortcutsChanged), &CKXSlideCanvas::OnShortcutsChanged, this);
    Bind(wxEVT_TIMER, &CKXSlideCanvas::OnTextPicturesTimer, this, m_textPicturesTimer.GetId());
    if (settings)
        m_colour = settings->GetColour(kColourKey, m_colour);
    // A video's poster can be the placeholder of a frame the worker is still making for another
    // window; the worker's notice lets the canvas draw the frame once it is in.
    Bind(kxEVT_RESOURCE_PREVIEW_FRAME, &CKXSlideCanvas::OnResourcePreviewFrame, this);
    // Ready thumbnails go the way commands go, so that the scene's items can pick them up.
    Bind(kxEVT_RESOURCE_THUMBNAIL, &CKXSceneViewWindow::OnCommand, this);
    if (KXTemplateManager* library = KXTemplateManager::Get(); library && library->GetResourcesTable()) {
        m_libraryPreviewTable = library->GetResourcesTable();
        m_libraryPreviewTable->AddPreviewListener(this);
    }
}

void CKXSlideCanvas::SetFocus()
{
    // As a panel with a child that can take the keyboard, the toolkit would hand it to that
    // child instead: the kept text editor, hidden between edits, where keys reach nothing.
    SetFocusIgnoringChildren();
}

void CKXSlideCanvas::SetCanFocus(bool)
{
    // The toolkit takes the keyboard from a panel whose child can have it (the kept text
    // editor), and Tab would pass the canvas by.
    CKXSceneViewWindow::SetCanFocus(true);
}

CKXSlideCanvas::~CKXSlideCanvas()
{
    Unbind(wxEVT_LEAVE_WINDOW, &CKXSlideCanvas::OnLeaveWindow, this);
    Unbind(wxEVT_PAINT, &CKXSlideCanvas::OnPaintNoteSlide, this);
    Unbind(wxEVT_CONTEXT_MENU, &CKXSlideCanvas::OnContextMenuKey, this);
    if (m_shortcutsChanged != wxEVT_NULL)
        Unbind(wxEventTypeTag<wxCommandEvent>(m_shortcutsChanged), &CKXSlideCanvas::OnShortcutsChanged, this);
    Unbind(wxEVT_IDLE, &CKXSlideCanvas::OnIdlePrepareTextEditor, this);
    ListenForPreviews(nullptr);
    // The worker posts under the table's lock: once off the lists no notice can reach a
    // canvas that is gone.
    ListenForThumbnails(nullptr);
    if (m_libraryPreviewTable)
        m_libraryPreviewTable->RemovePreviewListener(this);
    Unbind(kxEVT_RESOURCE_PREVIEW_FRAME, &CKXSlideCanvas::OnResourcePreviewFrame, this);
    Unbind(kxEVT_RESOURCE_THUMBNAIL, &CKXSceneViewWindow::OnCommand, this);
    if (m_engineLoader.joinable())
        m_engineLoader.join();
    if (CKXSlideSceneGraph* graph = GetSlideGraph()) {
        if (CKXConfigsTableMan* settings = AppSettings())
            settings->SetBool(kSnapKey, graph->IsSnapEnabled());
        // The graph goes with the base; the document must not call it any more.
        if (KXCommandDocument* doc = graph->GetDocument())
            doc->RemoveObserver(graph);
    }
}

CKXSlideSceneGraph* CKXSlideCanvas::GetSlideGraph() const
{
    return dynamic_cast<CKXSlideSceneGraph*>(GetSceneGraph());
}

CKXSlide* CKXSlideCanvas::GetSlide() const
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    return graph ? graph->GetSlide() : nullptr;
}

CKXInlineHTMLEditor* CKXSlideCanvas::MakeTextEditor()
{
    if (!m_textEditor) {
        m_textEditor = new CKXInlineHTMLEditor(this, kxID_INLINE_HTML_EDITOR, wxPoint(-1000, -1000), wxSize(1, 1),
                                               wxBORDER_NONE);
        m_textEditor->Hide();
    }
    return m_textEditor;
}

void CKXSlideCanvas::PrepareTextEditorAtIdle()
{
    Bind(wxEVT_IDLE, &CKXSlideCanvas::OnIdlePrepareTextEditor, this);
    Bind(wxEVT_TIMER, &CKXSlideCanvas::OnEditorTimer, this, m_editorTimer.GetId());
}

void CKXSlideCanvas::OnPaintNoteSlide(wxPaintEvent& event)
{
    // The text editor hides what lies under it: a paint of its area alone, as each key typed
    // into it brings, draws nothing of the slide.
    if (const CKXInlineHTMLEditor* editor = GetActiveTextEditor()) {
        wxRegion outside(GetUpdateRegion());
        outside.Subtract(editor->GetRect());
        if (outside.IsEmpty()) {
            wxPaintDC dc(this);
            return;
        }
    }
    event.Skip();
    if (GetSlide() && !m_slidePainted) {
        m_slidePainted = true;
        // Idle may have come and gone before this paint.
        wxWakeUpIdle();
    }
}

void CKXSlideCanvas::OnIdlePrepareTextEditor(wxIdleEvent& event)
{
    event.Skip();
    if (!IsShownOnScreen() || !m_slidePainted)
        return;
    // Relocating the engine's libraries, and its graphics driver's, would hold the window for a
    // tenth of a second and more right after its slide showed; a worker does it, and the editor
    // comes at the next idle time once it is done (a failed load ends the program at the
    // editor, as it would have).
    const KXLazyGroup* engine = KXLazyGroup::Find("web");
    if (!m_textEditor && engine && !engine->IsLoaded() && !m_engineLoaded) {
        if (!m_engineLoader.joinable())
            m_engineLoader = kxPreloadLazyLibrariesInBackground(
                "web",
                [this] {
                    m_engineLoaded = true;
                    wxWakeUpIdle();
                },
                kxOpenWebEngineDriverAhead);
        return;
    }
    Unbind(wxEVT_IDLE, &CKXSlideCanvas::OnIdlePrepareTextEditor, this);
    // Steps of their own, apart from the other work left for idle time (which then runs in the
    // same pass).
    if (!m_textEditor)
        m_editorTimer.StartOnce(1);
}

void CKXSlideCanvas::OnEditorTimer(wxTimerEvent&)
{
    // One step a tick, the window answering between them: the engine's context and network
    // process, the view with its page's process, then the floating toolbar. An edit begun
    // before the view was made has made the editor itself.
    const int step = m_editorStep++;
    if (step == 0 && !m_textEditor) {
        kxPrepareWebEngine();
    } else if (step == 1 && !m_textEditor) {
        MakeTextEditor()->LoadHTML("about:blank", wxString());
    } else if (step == 2 && m_textEditor) {
        m_textEditor->MakeToolFrame();
        return;
    } else {
        return;
    }
    m_editorTimer.StartOnce(1);
}

CKXInlineHTMLEditor* CKXSlideCanvas::GetActiveTextEditor() const
{
    return m_textEditor && m_textEditor->GetOwnerItem() && m_textEditor->IsShown() ? m_textEditor : nullptr;
}

void CKXSlideCanvas::AfterTextEdit(std::function<void()> then)
{
    if (m_textEditor && !m_textEditor->IsEnding())
        if (CKXControlSceneItem* item = m_textEditor->GetOwnerItem())
            item->EndTextEdit(true);
    if (m_textEditor)
        m_textEditor->RunAfterEnding(std::move(then));
    else
        then();
}

void CKXSlideCanvas::DecodeBackgroundAhead(CKXSlide* slide)
{
    // The first paint of a slide decodes its picture and converts it into a drawing surface
    // unless the project holds that surface already: for the canvas's first slide, a worker
    // does both now, while the rest of the window is made and laid out, and the paint takes
    // the surface. Later slides are painted as soon as they are set, so soon that the worker
    // would do the work a second time.
    if (m_slidePainted)
        return;
    CKXProject* project = slide ? slide->GetProject() : nullptr;
    CKXResourceItemInfo* item = slide ? slide->GetBgImage() : nullptr;
    if (!project || !item || project->UseSlideThumbnail(slide->GetId(), [](const CKXGraphicsBitmap&) {}))
        return;
    if (CKXResourcesTableMan* table = kxGetItemResourcesTable(item, project->GetResourcesTable()))
        table->RequestItemSurface(item);
}

void CKXSlideCanvas::SetSlide(CKXSlide* slide, const wxPoint& scroll)
{
    wxPoint keep = scroll;
    if (keep == wxPoint(-1, -1))
        GetViewStart(&keep.x, &keep.y);
    // A text edit belongs to the slide being left: it ends there, kept, before its item goes.
    if (m_textEditor && m_textEditor->GetOwnerItem() && slide != GetSlide())
        m_textEditor->GetOwnerItem()->EndTextEdit(true);
    DecodeBackgroundAhead(slide);
    CKXProject* project = slide ? slide->GetProject() : nullptr;
    ListenForPreviews(project ? project->GetResourcesTable() : nullptr);
    Freeze();
    if (CKXSlideSceneGraph* graph = GetSlideGraph())
        graph->SetSlide(slide);
    UpdateVirtualSize();
    if (slide) {
        ShowZoomReadout();
        Scroll(keep.x, keep.y);
    } else {
        SetVirtualSize(-1, -1);
        SetStatusField(wxString());
    }
    Refresh(false);
    Thaw();
}

void CKXSlideCanvas::ListenForPreviews(CKXResourcesTableMan* table)
{
    if (table == m_previewTable)
        return;
    if (m_previewTable)
        m_previewTable->RemovePreviewListener(this);
    m_previewTable = table;
    if (table)
        table->AddPreviewListener(this);
}

void CKXSlideCanvas::ListenForThumbnails(CKXResourcesTableMan* projectTable)
{
    if (projectTable != m_thumbnailTable) {
        if (m_thumbnailTable)
            m_thumbnailTable->RemoveThumbnailListener(this);
        m_thumbnailTable = projectTable;
        if (projectTable)
            projectTable->AddThumbnailListener(this);
    }
    KXTemplateManager* library = projectTable ? KXTemplateManager::Get() : nullptr;
    CKXResourcesTableMan* shared = library ? library->GetResourcesTable() : nullptr;
    if (shared == m_libraryThumbnailTable)
        return;
    if (m_libraryThumbnailTable)
        m_libraryThumbnailTable->RemoveThumbnailListener(this);
    m_libraryThumbnailTable = shared;
    if (shared)
        shared->AddThumbnailListener(this);
}

void CKXSlideCanvas::OnResourcePreviewFrame(wxCommandEvent& event)
{
    // Library and project ids never meet, so the id alone tells the resource.
    if (CKXSlideSceneGraph* graph = GetSlideGraph())
        graph->OnPreviewFrameReady(event.GetInt());
}

// ---- zoom

int CKXSlideCanvas::ZoomPercent(double factor)
{
    return static_cast<int>(factor * 100 + 0.1);
}

void CKXSlideCanvas::SetZoom(double factor, const wxPoint& anchor)
{
    CKXSceneViewWindow::SetZoom(std::clamp(factor, kMinZoom, kMaxZoom), anchor);
    ShowZoomReadout();
}

double CKXSlideCanvas::GetZoom() const
{
    double x = 1.0, y = 1.0;
    GetScale(&x, &y);
    return x;
}

double CKXSlideCanvas::GetZoomForCommand(int commandId) const
{
    if (commandId >= kZoom25Id && commandId <= kZoom400Id)
        return kFixedZooms[commandId - kZoom25Id];
    switch (commandId) {
    case kZoomResetId:
        return 1.0;
    case kZoomInId:
        return GetZoom() + kZoomStep;
    case kZoomOutId:
        return GetZoom() - kZoomStep;
    default:
        return -1.0;
    }
}

void CKXSlideCanvas::ZoomByCommand(int commandId)
{
    const double factor = GetZoomForCommand(commandId);
    if (factor > 0)
        SetZoom(factor, wxPoint(-1, -1));
}

void CKXSlideCanvas::SetStatusField(const wxString& text)
{
    auto* main = wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame) : nullptr;
    wxStatusBar* bar = main ? main->GetStatusBar() : nullptr;
    if (bar && bar->GetFieldsCount() > 1)
        bar->SetStatusText(text, 1);
}

void CKXSlideCanvas::ShowZoomReadout()
{
    SetStatusField(wxString::Format(_("Zoom:  %d %%"), ZoomPercent(GetZoom())));
}

// ---- window

void CKXSlideCanvas::SetToolbarModeHandler(std::function<void(int)> handler)
{
    m_toolbarMode = std::move(handler);
}

CKXControl* CKXSlideCanvas::GetActiveObject() const
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    return graph ? graph->GetActiveObject() : nullptr;
}

void CKXSlideCanvas::SetCanvasColour(const wxColour& colour)
{
    m_colour = colour;
    Refresh(false);
}

void CKXSlideCanvas::OnViewActivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    // Text edited in place keeps the text toolbars, not those of the item whose text it is.
    if (m_textEditor && m_textEditor->GetOwnerItem()) {
        graph->SetToolbarMode(kxTOOLBAR_MODE_TEXT_EDIT);
        return;
    }
    graph->SetReactivating(true);
    graph->SetActiveItem(graph->GetActiveItem());
    graph->SetReactivating(false);
}

void CKXSlideCanvas::SelectOnlyCurrentSlide()
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    CKXSlide* current = project ? project->GetCurrentSlide() : nullptr;
    if (!current || project->GetSelectedSlideCount() <= 1)
        return;
    // Narrowing the selection is no edit: the command runs once and never enters the history.
    KXCommand command(m_document, true, wxString(), nullptr);
    command.AddSelectSlideAction(current);
    command.Do();
}

void CKXSlideCanvas::OnLeftDown(wxMouseEvent& event)
{
    SelectOnlyCurrentSlide();
    CKXSceneViewWindow::OnLeftDown(event);
}

void CKXSlideCanvas::OnRightDown(wxMouseEvent& event)
{
    SelectOnlyCurrentSlide();
    CKXSceneViewWindow::OnRightDown(event);
}

void CKXSlideCanvas::OnMiddleDown(wxMouseEvent& event)
{
    SelectOnlyCurrentSlide();
    CKXSceneViewWindow::OnMiddleDown(event);
}

void CKXSlideCanvas::OnRightUp(wxMouseEvent& event)
{
    CKXSceneViewWindow::OnRightUp(event);
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    if (menu)
        PopupMenu(menu.get());
}

void CKXSlideCanvas::OnContextMenuKey(wxContextMenuEvent& event)
{
    // The mouse's menu comes with the button's release; this is the keyboard's (Shift+F10,
    // the Menu key), taken here so that the frame does not answer it with its own. It opens
    // over the selected object, or at the canvas's corner.
    if (event.GetPosition() != wxDefaultPosition)
        return;
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    if (!menu)
        return;
    wxPoint at(10, 10);
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    if (graph && graph->GetSelectedCount() > 0) {
        const wxRect box = SceneToViewRect(graph->GetSelectedItems().front()->GetBox());
        at = wxPoint(box.x + box.width / 2, box.y + box.height / 2);
    }
    const wxSize client = GetClientSize();
    at.x = std::clamp(at.x, 0, std::max(client.x - 1, 0));
    at.y = std::clamp(at.y, 0, std::max(client.y - 1, 0));
    PopupMenu(menu.get(), at);
}

void CKXSlideCanvas::OnMouseWheel(wxMouseEvent& event)
{
    CKXSceneViewWindow::OnMouseWheel(event);
    ShowZoomReadout();
}

void CKXSlideCanvas::OnShortcutsChanged(wxCommandEvent& event)
{
    if (m_textEditor)
        m_textEditor->UpdateAccelerators();
    event.Skip();
}

void CKXSlideCanvas::OnLeaveWindow(wxMouseEvent& event)
{
    SetCursor(wxNullCursor);
    event.Skip();
}

void CKXSlideCanvas::OnDraw(wxDC& dc)
{
    // A slide shown, or drawn again once the renderer program serves, would otherwise wait for
    // a round trip to that program per object with text, 8-15 ms each.
    const KXDeferredTextPictures deferred;
    CKXSceneViewWindow::OnDraw(dc);
    if (deferred.Deferred() && !m_textPicturesTimer.IsRunning())
        m_textPicturesTimer.Start(kTextPicturesPollMs);
}

void CKXSlideCanvas::OnTextPicturesTimer(wxTimerEvent&)
{
    // A picture the worker could not make is asked for by the next drawing itself, which then
    // leaves nothing to wait for: this ends.
    if (kxTextPicturesPending())
        return;
    m_textPicturesTimer.Stop();
    Refresh(false);
}

void CKXSlideCanvas::DrawBackground(CKXGraphicsContext* gc)
{
    if (!gc)
        return;
    const wxSize display = wxGetDisplaySize();
    const wxSize client = GetClientSize();
    gc->SetPen(KXNullGraphicsPen);
    gc->SetBrush(CKXGraphicsBrush((std::uint32_t(m_colour.Alpha()) << 24) | (std::uint32_t(m_colour.Red()) << 16) |
                                  (std::uint32_t(m_colour.Green()) << 8) | m_colour.Blue()));
    gc->DrawRectangle(0, 0, std::max(display.x, client.x), std::max(display.y, client.y));
}

wxMenu* CKXSlideCanvas::BuildContextMenu()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    CKXSlide* slide = graph ? graph->GetSlide() : nullptr;
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!slide || !project)
        return nullptr;
    CKXSlide* shared = project->GetProjectSlide();
    auto collect = [&](int mode) {
        KXControlList list;
        slide->CollectSelectedControls(list, mode);
        if (shared && shared != slide)
            shared->CollectSelectedControls(list, mode);
        return list.size();
    };
    const size_t removable = collect(2);
    const size_t copyable = collect(3);
    const size_t ordered = collect(1);
    size_t topLevel = slide->GetSelectedTopLevelControls().size();
    if (shared && shared != slide)
        topLevel += shared->GetSelectedTopLevelControls().size();
    // Cursor stops, the closed caption and zoom areas are cut, copied and deleted as objects are.
    bool tracks = slide->GetClosedCaption() && slide->GetClosedCaption()->IsSelected();
    if (const CKXCursorPath* path = slide->GetCursorPath()) {
        KXCursorList stops;
        path->GetSelectedCursors(stops);
        tracks = tracks || !stops.empty();
    }
    for (const auto& area : slide->GetZoomAreas())
        tracks = tracks || area->IsSelected();
    bool paste = false;
    if (wxTheClipboard && wxTheClipboard->Open()) {
        paste = (wxTheClipboard->IsSupported(wxDataFormat("KXObject")) &&
                 KXClipBoard::Get()->GetItemTypeName(0) == "KXObject") ||
                wxTheClipboard->IsSupported(wxDataFormat(wxDF_BITMAP)) ||
                wxTheClipboard->IsSupported(wxDataFormat("PNG"));
        wxTheClipboard->Close();
    }

    auto menu = std::make_unique<wxMenu>();
    if (removable > 0 || tracks)
        menu->Append(kCutId, _("Cut"));
    if (copyable > 0 || tracks)
        menu->Append(kCopyId, _("Copy"));
    if (paste)
        menu->Append(kPasteId, _("Paste"));
    if (removable > 0 || tracks)
        menu->Append(kDeleteId, _("Delete"));
    menu->Append(kSelectAllId, _("Select All"));
    auto submenu = [&](const std::function<wxMenu*()>& make, const wxString& label) {
        if (wxMenu* sub = make ? make() : nullptr)
            menu->AppendSubMenu(sub, label);
    };
    if (ordered > 0) {
        menu->AppendSeparator();
        submenu(m_menus.displayOrder, _("Display Order"));
    }
    if (topLevel > 0) {
        menu->AppendSeparator();
        menu->Append(kMergeIntoBackgroundId, _("Merge Into Background"));
    }
    if (CKXSceneItem* active = graph->GetActiveItem()) {
        active->BuildContextMenu(menu.get());
        // A part of a question is active after a click on it: the question's entries follow its
        // own, as the question's menu is where its answers and buttons are added.
        for (CKXSceneItemContainer* up = active->GetParent(); up;) {
            auto* group = dynamic_cast<CKXSceneItem*>(up);
            if (!group)
                break;
            if (auto* question = dynamic_cast<CKXQuestionSceneItem*>(group)) {
                menu->AppendSeparator();
                question->BuildContextMenu(menu.get());
                break;
            }
            up = group->GetParent();
        }
    } else {
        menu->AppendSeparator();
        submenu(m_menus.annotations, _("Annotation"));
        submenu(m_menus.interactions, _("Interaction"));
        menu->AppendSeparator();
        submenu(m_menus.slideBackground, _("Slide Background"));
        menu->Append(kSaveSlideAsImageId, _("Save Slide As Image..."));
    }
    menu->AppendSeparator();
    auto preview = [&](int id, const wxString& label, int iconId) {
        auto* item = new wxMenuItem(menu.get(), id, label);
        const wxBitmap icon = m_menus.commandIcon ? m_menus.commandIcon(iconId) : wxBitmap();
        if (icon.IsOk())
            item->SetBitmap(icon);
        menu->Append(item);
    };
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    if (marks.state == 2) {
        if (marks.paused)
            preview(kPlayPreviewId, _("Play Preview"), kPlayIconId);
        else
            preview(kPlayPreviewId, _("Pause Preview"), kPauseIconId);
        preview(kStopPreviewId, _("Stop Preview"), kStopIconId);
    } else {
        preview(kPlayPreviewId, _("Play Preview"), kPlayIconId);
    }
    if (m_menus.finish)
        m_menus.finish(menu.get());
    return menu.release();
}
