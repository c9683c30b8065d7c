#include "imageeditor/kxdrawingdoc.h"

#include <system_error>
#include <thread>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "core/kxfileutils.h"
#include "graphics/image/kximageheader.h"
#include "imageeditor/kxdrawcommand.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawtool.h"
#include "imageeditor/kxdrawtools.h"
#include "imageeditor/kxdrawinghooks.h"
#include "platform/keybinder/keybinder.h"

wxDEFINE_EVENT(kxEVT_RESOURCE_SAVED, CKXResourceSavedEvent);

wxIMPLEMENT_DYNAMIC_CLASS(CKXDrawingDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CKXDrawingView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CKXDrawingFrame, wxAuiMDIChildFrame);

namespace {

constexpr const char kDrawingViewName[] = "DrawingView";
constexpr unsigned kStateCapacity = 1000;
constexpr int kMaxCommands = 1000;
// A checkpoint after this many replayed actions.
constexpr int kCheckpointEvery = 10;

std::function<void(int)>& ToolbarModeHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

wxFrame* MainWindow()
{
    return wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame) : nullptr;
}

void SetStatusField(const wxString& text, int field)
{
    wxFrame* main = MainWindow();
    if (main && main->GetStatusBar() && field < main->GetStatusBar()->GetFieldsCount())
        main->SetStatusText(text, field);
}

// A checkpoint written on a thread of its own from a copy of the picture, so that the replay
// draws on meanwhile: copying the pixels is a fraction of unpremultiplying and writing them.
// Only this thread touches the copy's handle; the writer reads its pixels and nothing else.
class PendingCheckpoint
{
public:
    PendingCheckpoint() = default;
    PendingCheckpoint(const PendingCheckpoint&) = delete;
    PendingCheckpoint& operator=(const PendingCheckpoint&) = delete;
    ~PendingCheckpoint() { Join(); }

    // False when there is no memory for the copy: the caller stores the checkpoint itself.
    bool Begin(int index, const CKXGraphicsBitmap& picture)
    {
        // The copy of the checkpoint before is reused: a fresh picture of this size is pages
        // the system must map and clear again.
        if (m_picture.IsNull() || m_picture.GetWidth() != picture.GetWidth() ||
            m_picture.GetHeight() != picture.GetHeight())
            m_picture = CKXGraphicsBitmap(picture.GetWidth(), picture.GetHeight());
        if (m_picture.IsNull())
            return false;
        m_picture.CopyPixelsFrom(picture);
        m_index = index;
        m_file = std::make_unique<CKXDrawingStateFile>();
        try {
            m_writer = std::thread([file = m_file.get(), copy = &m_picture] { file->Write(*copy); });
        } catch (const std::system_error&) {
            m_file->Write(m_picture);
        }
        return true;
    }

    // Waits for the write and hands a valid checkpoint to the cache.
    void Finish(CKXDrawingStateCache& states)
    {
        if (!m_file)
            return;
        Join();
        if (m_file->IsValid())
            states.Put(m_index, std::move(m_file));
        m_file.reset();
    }

private:
    void Join()
    {
        if (m_writer.joinable())
            m_writer.join();
    }

    int m_index = 0;
    CKXGraphicsBitmap m_picture;
    std::unique_ptr<CKXDrawingStateFile> m_file;
    std::thread m_writer;
};

} // namespace

void kxSetDrawingToolbarModeHandler(std::function<void(int)> handler)
{
    ToolbarModeHandler() = std::move(handler);
}

void kxSetDrawingToolbarMode(int mode)
{
    if (ToolbarModeHandler())
        ToolbarModeHandler()(mode);
}

// ---- document

CKXDrawingDoc::CKXDrawingDoc() : m_states(std::make_unique<CKXDrawingStateCache>(kStateCapacity)) {}

CKXDrawingDoc::~CKXDrawingDoc()
{
    ClearActions();
    m_states->Clear();
    DeleteOwnTemporaryFile();
}

void CKXDrawingDoc::DeleteOwnTemporaryFile()
{
    if (!m_savedElsewhere && !m_ownTemporaryFile.empty() && wxFileExists(m_ownTemporaryFile))
        wxRemoveFile(m_ownTemporaryFile);
}

void CKXDrawingDoc::ClearActions()
{
    while (!m_actions.empty()) {
        delete m_actions.back();
        m_actions.pop_back();
    }
    m_composed = CKXGraphicsBitmap();
}

bool CKXDrawingDoc::OnNewDocument()
{
    // A picture is always opened from a file.
    return false;
}

wxCommandProcessor* CKXDrawingDoc::OnCreateCommandProcessor()
{
    return new CKXDrawingCommandProcessor(kMaxCommands);
}

bool CKXDrawingDoc::IsModified() const
{
    const wxCommandProcessor* processor = GetCommandProcessor();
    return (processor && processor->IsDirty()) || m_documentModified;
}

void CKXDrawingDoc::Modify(bool modified)
{
    m_documentModified = modified;
    if (!modified && GetCommandProcessor())
        GetCommandProcessor()->MarkAsSaved();
}

bool CKXDrawingDoc::AddAction(CKXDrawAction* action)
{
    if (!action)
        return true;
    if (!action->IsStored())
        return false;
    action->SetIndex(m_counter++);
    m_actions.push_back(action);
    m_composed = CKXGraphicsBitmap();
    return true;
}

CKXDrawAction* CKXDrawingDoc::RemoveAction(int position)
{
    if (position < 0 || position >= GetActionCount())
        return nullptr;
    CKXDrawAction* action = m_actions[static_cast<size_t>(position)];
    m_actions.erase(m_actions.begin() + position);
    m_composed = CKXGraphicsBitmap();
    if (action)
        RemoveState(action->GetIndex());
    return action;
}

CKXDrawAction* CKXDrawingDoc::GetAction(int position) const
{
    return position >= 0 && position < GetActionCount() ? m_actions[static_cast<size_t>(position)] : nullptr;
}

bool CKXDrawingDoc::HasState(int index) const
{
    return m_states->Has(index);
}

void CKXDrawingDoc::RemoveState(int index)
{
    m_states->Erase(index);
}

void CKXDrawingDoc::StoreState(int index, const CKXGraphicsBitmap& bitmap)
{
    if (bitmap.IsNull())
        return;
    auto file = std::make_unique<CKXDrawingStateFile>();
    file->Write(bitmap);
    if (file->IsValid())
        m_states->Put(index, std::move(file));
}

CKXGraphicsBitmap CKXDrawingDoc::LoadState(int index)
{
    CKXDrawingStateFile* file = m_states->Get(index, true);
    return file && file->IsValid() ? file->Read() : CKXGraphicsBitmap();
}

CKXGraphicsBitmap CKXDrawingDoc::GetImage()
{
    if (!m_loaded)
        return CKXGraphicsBitmap();
    if (!m_composed.IsNull())
        return m_composed;

    int start = GetActionCount() - 1;
    CKXGraphicsBitmap picture;
    for (; start >= 0; --start) {
        CKXDrawAction* action = m_actions[static_cast<size_t>(start)];
        if (!action)
            continue;
        if (action->IsFullImage()) {
            picture = action->GetImage();
            break;
        }
        if (HasState(action->GetIndex())) {
            picture = LoadState(action->GetIndex());
            if (!picture.IsNull())
                break;
            // A checkpoint that does not read back is dropped; an older start serves.
            RemoveState(action->GetIndex());
        }
    }
    if (start < 0 || picture.IsNull())
        return CKXGraphicsBitmap();

    m_composed = picture;
    m_composeFailed = false;
    if (start + 1 == GetActionCount())
        return m_composed;
    // A context unshares its bitmap: a second holder of the start picture would cost a copy.
    picture = CKXGraphicsBitmap();
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(m_composed));
    if (gc && gc->IsOk()) {
        gc->SetInterpolationQuality(2);
        // One write at a time: a second checkpoint waits for the first, which keeps the cache's
        // order and at most one extra copy of the picture.
        PendingCheckpoint pending;
        int sinceCheckpoint = 0;
        for (int i = start + 1; i < GetActionCount(); ++i) {
            CKXDrawAction* action = m_actions[static_cast<size_t>(i)];
            if (!action)
                continue;
            action->Draw(gc.get());
            // From here on the picture lacks a part: shown, but never kept as a checkpoint.
            m_composeFailed = m_composeFailed || action->DrawFailed();
            const bool requested = action->IsCheckpoint();
            if (!requested)
                ++sinceCheckpoint;
            if (requested || sinceCheckpoint >= kCheckpointEvery) {
                if (!m_composeFailed) {
                    pending.Finish(*m_states);
                    if (!pending.Begin(action->GetIndex(), m_composed))
                        StoreState(action->GetIndex(), m_composed);
                }
                if (!requested)
                    sinceCheckpoint = 0;
            }
        }
        pending.Finish(*m_states);
    }
    gc.reset();
    if (m_composeFailed) {
        // Not cached either: the next request composes again.
        CKXGraphicsBitmap partial = m_composed;
        m_composed = CKXGraphicsBitmap();
        return partial;
    }
    return m_composed;
}

wxSize CKXDrawingDoc::GetImageSize()
{
    const CKXGraphicsBitmap image = GetImage();
    return image.IsNull() ? wxSize(0, 0) : wxSize(image.GetWidth(), image.GetHeight());
}

void CKXDrawingDoc::ShowError(const wxString& message) const
{
    wxWindow* parent = GetDocumentWindow();
    wxMessageBox(message, "Pellora", wxOK | wxCENTRE, parent);
}

bool CKXDrawingDoc::DoOpenDocument(const wxString& path)
{
    m_loaded = false;
    wxSize size;
    if (kxReadImageHeader(path, size) == KXImageHeaderResult::TooLarge) {
        ShowError(wxString::Format(_("The picture is larger than %d x %d pixels."), kxDRAWING_MAX_SIDE,
                                   kxDRAWING_MAX_SIDE));
        return false;
    }
    wxImage image;
    if (!kxLoadCheckedImage(path, image) || !image.IsOk()) {
        // The opener that wrote the file takes the refusal and removes it; the log keeps why.
        wxLogMessage("The image editor could not read %s", path);
        return false;
    }
    if (!image.HasAlpha())
        image.InitAlpha();

    ClearActions();
    m_states->Clear();
    auto base = std::make_unique<CKXDrawImage>();
    base->SetImage(CKXGraphicsBitmap(image));
    base->SetFullImage(true);
    if (!AddAction(base.get())) {
        ShowError(_("Could not keep this change for undo: the disk may be full."));
        return false;
    }
    base.release();
    m_loaded = true;
    return true;
}

bool CKXDrawingDoc::DoSaveDocument(const wxString& path)
{
    const CKXGraphicsBitmap composed = GetImage();
    if (composed.IsNull()) {
        ShowError(_("Could not save document, image content is empty"));
        return false;
    }
    if (m_composeFailed) {
        ShowError(_("Could not save document, a part of the image could not be drawn"));
        return false;
    }
    wxImage image = composed.ConvertToImage();
    if (!image.IsOk()) {
        ShowError(_("Could not save document, error while reading image content"));
        return false;
    }
    // Written beside the target and renamed over it: a full disk leaves the old file whole.
    const wxString temporary = kxCreateTempFileBeside(path);
    bool written = false;
    if (!temporary.empty()) {
        written = kxWritePngFile(image, temporary, 5) && kxSyncFile(temporary) &&
                  kxRenameFileAtomic(temporary, path, true);
        if (!written && wxFileExists(temporary))
            wxRemoveFile(temporary);
    }
    if (!written) {
        ShowError(_("Could not save document to file"));
        return false;
    }
    if (wxDocManager* manager = GetDocumentManager()) {
        CKXResourceSavedEvent event(path);
        event.SetId(-1);
        const wxList documents = manager->GetDocuments();
        for (wxObject* object : documents)
            if (auto* doc = dynamic_cast<wxDocument*>(object))
                doc->ProcessEvent(event);
    }
    return true;
}

bool CKXDrawingDoc::SaveAs()
{
    // The opener's pending edit lapses with its file, whatever the dialog brings: the picture
    // lives on in this document, and a later plain save writes the file (and its news) again.
    if (!m_savedElsewhere)
        DeleteOwnTemporaryFile();
    if (!wxDocument::SaveAs())
        return false;
    m_savedElsewhere = true;
    return true;
}

// ---- frame

CKXDrawingFrame::CKXDrawingFrame() = default;

CKXDrawingFrame::CKXDrawingFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, wxWindowID id,
                                 const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
{
    // Created here rather than by the base's constructor, so that this class's handling of the
    // realized widget is the one called.
    Create(doc, view, parent, id, title, pos, size, style, name);
    m_manager.SetManagedWindow(this);
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    if (hooks.bitmap) {
        const wxBitmap bitmap = hooks.bitmap("edit_image", 1, 2);
        if (bitmap.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(bitmap);
            SetIcon(icon);
            // The editor is a tab here: its icon is the tab's picture.
            if (wxAuiMDIClientWindow* tabs = parent ? parent->GetClientWindow() : nullptr) {
                if (const int page = tabs->GetPageIndex(this); page != wxNOT_FOUND)
                    tabs->SetPageBitmap(static_cast<size_t>(page), bitmap);
            }
        }
    }
    SetSizeHints(wxDefaultSize);
    InstallMenuBar();

    m_canvas = new CKXDrawingCanvas(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxVSCROLL | wxHSCROLL | wxBORDER_SUNKEN);
    m_manager.AddPane(m_canvas, wxAuiPaneInfo().Name("drawingcanvas").Caption(_("Drawing Canvas")).CenterPane()
                                    .CloseButton(false));
    m_manager.UpdateLayout();
    if (auto* drawingView = wxDynamicCast(view, CKXDrawingView))
        drawingView->ConnectCommands();
    if (hooks.shortcutsChanged != wxEVT_NULL)
        Bind(wxEventTypeTag<wxCommandEvent>(hooks.shortcutsChanged), &CKXDrawingFrame::OnShortcutsChanged, this);
    // The frame itself only: the canvas keeps its keys for the tools.
    if (wxKeyProfile* profile = hooks.keyProfile ? hooks.keyProfile() : nullptr)
        profile->Attach(this);
    ApplyShortcuts();
}

CKXDrawingFrame::~CKXDrawingFrame()
{
    if (!m_manager.GetManagedWindow())
        return;
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    if (wxKeyProfile* profile = hooks.keyProfile ? hooks.keyProfile() : nullptr)
        profile->Detach(this);
    if (auto* drawingView = wxDynamicCast(GetView(), CKXDrawingView))
        drawingView->DisconnectCommands();
    if (hooks.detachRecentMenu)
        hooks.detachRecentMenu(m_recentMenu);
    if (hooks.shortcutsChanged != wxEVT_NULL)
        Unbind(wxEventTypeTag<wxCommandEvent>(hooks.shortcutsChanged), &CKXDrawingFrame::OnShortcutsChanged, this);
    if (m_canvas)
        m_manager.DetachPane(m_canvas);
    m_manager.UnInit();
}

bool CKXDrawingFrame::TryBefore(wxEvent& event)
{
    if (wxView* view = GetView(); view && event.IsCommandEvent() && view->ProcessEventLocally(event))
        return true;
    return CKXDrawingFrameBase::TryBefore(event);
}

CKXDrawingDoc* CKXDrawingFrame::GetDrawingDoc() const
{
    return wxDynamicCast(GetDocument(), CKXDrawingDoc);
}

// ---- view

CKXDrawingView::~CKXDrawingView()
{
    DisconnectCommands();
}

CKXDrawingCanvas* CKXDrawingView::GetCanvas() const
{
    return m_frame ? m_frame->GetCanvas() : nullptr;
}

bool CKXDrawingView::OnCreate(wxDocument* doc, long)
{
    auto* parent = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxAuiMDIParentFrame);
    // Without the main window (a program that only converts pictures) the document works
    // without a window.
    if (!parent)
        return true;
    m_frame = new CKXDrawingFrame(doc, this, parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_FRAME_STYLE | wxMAXIMIZE, "drawingframe");
    SetFrame(m_frame);
    m_frame->Show(true);
    m_frame->Update();
    // The tab was activated while its canvas did not exist yet: now the toolbars can follow.
    Activate(true);
    return true;
}

bool CKXDrawingView::OnClose(bool deleteWindow)
{
    if (CKXDrawingCanvas* canvas = GetCanvas())
        canvas->FinishTool(false);
    wxDocument* doc = GetDocument();
    if (doc && !doc->Close())
        return false;
    Activate(false);
    if (deleteWindow && m_frame) {
        // The frame goes at the next idle time and this view and its document before it: they
        // forget each other now, so that the pointer's last events over the canvas reach no
        // document that is gone.
        DisconnectCommands();
        m_frame->SetView(nullptr);
        m_frame->SetDocument(nullptr);
        SetDocChildFrame(nullptr);
        m_frame->Destroy();
        m_frame = nullptr;
        SetFrame(nullptr);
    }
    return true;
}

void CKXDrawingView::OnUpdate(wxView* sender, wxObject* hint)
{
    if (CKXDrawingCanvas* canvas = GetCanvas()) {
        canvas->UpdateVirtualSize();
        canvas->RefreshImage();
        canvas->Refresh(false);
    }
    wxView::OnUpdate(sender, hint);
}

void CKXDrawingView::OnActivateView(bool activate, wxView* activeView, wxView*)
{
    if (!activate) {
        SetStatusField(wxString(), 1);
        kxSetDrawingToolbarMode(1);
        return;
    }
    CKXDrawingCanvas* canvas = GetCanvas();
    if (activeView != this || !canvas)
        return;
    SetStatusField(wxString::Format(_("Zoom level:  %d %%"), static_cast<int>(canvas->GetZoom() * 100 + 0.1)), 1);
    kxSetDrawingToolbarMode(4);
}

// ---- template

wxDocTemplate* kxRegisterImageTemplate(wxDocManager* docManager)
{
    return new wxDocTemplate(docManager, "Image", "*.png", wxString(), "png", "Image", kDrawingViewName,
                             wxCLASSINFO(CKXDrawingDoc), wxCLASSINFO(CKXDrawingView), wxTEMPLATE_INVISIBLE);
}

wxDocTemplate* kxFindImageTemplate(wxDocManager* docManager)
{
    if (!docManager)
        return nullptr;
    for (wxObject* object : docManager->GetTemplates()) {
        auto* docTemplate = dynamic_cast<wxDocTemplate*>(object);
        if (docTemplate && docTemplate->GetViewName() == kDrawingViewName)
            return docTemplate;
    }
    return nullptr;
}
