#include "app/kxchildframe.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include "clipboard/kxclipboard.h"
#include "document/kestrixdoc.h"
#include "editors/interaction/kxeventeditordialog.h"
#include "editors/library/kxlibmediapanel.h"
#include "editors/library/kxlibraryhooks.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxlibrarypage.h"
#include "editors/library/kxlibrarypanel.h"
#include "editors/library/kxselectlibimagedialog.h"
#include "editors/library/kxselectlibmediadialog.h"
#include "editors/library/kxselectlibstyledialog.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "app/kestrixview.h"
#include "app/kxevents.h"
#include "app/kxprojectmenus.h"
#include "app/kxslidewindow.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "canvas/editing/kxclosedcaptiondialog.h"
#include "canvas/editing/kxaudiorecordingoptionsdlg.h"
#include "canvas/editing/kxhtmleditorpanel.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "canvas/objects/kxformctrlsceneitem.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "timeline/kxtimelinewindow.h"
#include "widgets/kxmenumnemonics.h"
#include "widgets/kxsystemclipboard.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/render/kxnoterenderer.h"
#include "model/resources/kxwavecache.h"
#include "platform/keybinder/keybind.h"
#include "platform/keybinder/keybinder.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKXChildFrame, wxAuiMDIChildFrame);

namespace {

constexpr const char kChildPerspectiveKey[] = "ui.perspective.childframe.v3_7";
constexpr const char kAutosaveKey[] = "general.autosaveminutes";
constexpr int kDefaultAutosaveMinutes = 10;
constexpr int kAutosaveTickMs = 60000;
constexpr int kLayoutSaveDelayMs = 500;
constexpr int kUndoId = 16006;
constexpr int kRedoId = 16007;

long long SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

CKXChildFrame::Clock& SharedClock()
{
    static CKXChildFrame::Clock clock;
    return clock;
}

// A tab and the profile's first shortcut of the command, or empty.
wxString ShortcutText(int commandId)
{
    const wxCmd* cmd = KXUI::Get()->GetKeyProfile()->GetCmdById(commandId);
    const wxKeyBind* key = cmd ? cmd->GetShortcut(0) : nullptr;
    const wxString text = key ? key->GetStr() : wxString();
    return text.empty() ? wxString() : "\t" + text;
}

} // namespace

void kxInstallLibraryIcons()
{
    KXLibraryHooks::Get().bitmap = [](const wxString& name, int size) {
        return KXUI::Get()->GetBitmap(name, KXICON_NORMAL, size == 16 ? KXICON_16 : size == 48 ? KXICON_48 : KXICON_24);
    };
}

CKXChildFrame::CKXChildFrame() : m_manager(nullptr, kxAUI_FRAME_FLAGS) {}

CKXChildFrame::CKXChildFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, wxWindowID id,
                             const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : m_shapeIconsAhead(kxDrawShapeIconsAhead())
    , m_manager(nullptr, kxAUI_FRAME_FLAGS)
    , m_clock(SharedClock() ? SharedClock() : Clock(SteadyMilliseconds))
    , m_autosaveStart(m_clock())
{
    // The timeline's pictures are read on a worker while the menus and the other panes are made.
    std::vector<wxString> timelineIcons;
    for (const KXTimeLineIcon& icon : kxTimeLineIcons())
        timelineIcons.push_back(KXUI::GetIconPath(wxString::FromUTF8(icon.name), icon.state, icon.size));
    timelineIcons.push_back(KXUI::GetCommandIconPath(kxID_TL_FREEZE_FRAME, KXICON_NORMAL, 16));
    KXUI::Get()->PrefetchBitmaps(std::move(timelineIcons));
    // Created here rather than by the base's constructor, so that this class's handling of the
    // realized widget is the one called.
    Create(doc, view, parent, id, title, pos, size, style, name);
    m_manager.SetManagedWindow(this);
    m_manager.SetFlags(m_manager.GetFlags() | wxAUI_MGR_ALLOW_ACTIVE_PANE | wxAUI_MGR_LIVE_RESIZE);

    m_renderHook = std::make_unique<wxEvtHandler>();
    m_renderHook->Bind(wxEVT_AUI_RENDER, &CKXChildFrame::OnAuiRender, this);
    // The hook owns the layout's timer, so that its ticks never reach the autosave's handler.
    m_layoutTimer.SetOwner(m_renderHook.get());
    m_renderHook->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SaveLayout(); });
    PushEventHandler(m_renderHook.get());

    const wxBitmap icon = KXUI::Get()->GetBitmap("mwproj", KXICON_NORMAL, KXICON_16);
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(icon);
        SetIcon(frameIcon);
        // A project window is a tab here: its icon is the tab's picture.
        if (wxAuiMDIClientWindow* tabs = parent ? parent->GetClientWindow() : nullptr) {
            if (const int page = tabs->GetPageIndex(this); page != wxNOT_FOUND)
                tabs->SetPageBitmap(static_cast<size_t>(page), icon);
        }
    }

    CreateMenuBar();
    if (CKXMainFrame* main = MainFrame()) {
        main->BuildLanguageMenu(m_languageMenu);
        main->AttachRecentMenu(m_recentMenu);
    }
    if (auto* projectView = wxDynamicCast(view, CKestrixView))
        projectView->ConnectCommands();

    CreatePanes();
    const wxString perspective = KXConfig::Get()->GetConfigTable()->GetString(kChildPerspectiveKey, wxString());
    if (!perspective.empty())
        m_manager.LoadPerspectiveKeepCaptions(perspective, false);
    // A stored layout cannot bring the timeline's caption bar back.
    m_manager.GetPane("timelinewindow").CaptionVisible(false);
    m_manager.UpdateLayout();

    m_backupDue = false;
    m_autosaveTimer.SetOwner(this, wxID_ANY);
    m_autosaveTimer.Start(kAutosaveTickMs, wxTIMER_CONTINUOUS);
    SetCursor(wxCursor(wxCURSOR_ARROW));

    Bind(wxEVT_TIMER, &CKXChildFrame::OnAutosaveTimer, this);
    Bind(wxEVT_IDLE, &CKXChildFrame::OnIdle, this);
    Bind(wxEVT_KX_HOTKEYS_CHANGED, &CKXChildFrame::OnShortcutsChanged, this);
    Bind(kxEVT_WAVE_CACHE, &CKXChildFrame::OnWaveCacheEvent, this);

    KXUI::Get()->GetKeyProfile()->AttachRecursively(this);
    ApplyShortcuts();
    // The toolkit would let Tab stop at the project window as one whole and move on, never
    // reaching the canvas or the panes inside it.
    SetCanFocus(false);
}

CKXChildFrame::~CKXChildFrame()
{
    // The default constructor's frame was never built.
    if (!m_manager.GetManagedWindow())
        return;
    KXUI::Get()->GetKeyProfile()->Detach(this);
    // Null once the main frame is on its way out; its list goes with it then.
    if (CKXMainFrame* main = MainFrame())
        main->DetachRecentMenu(m_recentMenu);
    m_layoutTimer.Stop();
    SaveLayout();

    m_renderHook->Unbind(wxEVT_AUI_RENDER, &CKXChildFrame::OnAuiRender, this);
    RemoveEventHandler(m_renderHook.get());
    m_renderHook.reset();

    if (auto* projectView = wxDynamicCast(GetView(), CKestrixView)) {
        projectView->DisconnectCommands();
        projectView->SetCanvas(nullptr);
    }
    if (auto* timeline = dynamic_cast<CKXTimeLineWindow*>(m_timeline))
        timeline->SetDocument(nullptr);
    if (auto* library = dynamic_cast<CKXLibraryPanel*>(m_library))
        library->DetachDocument();
    m_autosaveTimer.Stop();
    Unbind(wxEVT_TIMER, &CKXChildFrame::OnAutosaveTimer, this);
    Unbind(wxEVT_IDLE, &CKXChildFrame::OnIdle, this);
    Unbind(wxEVT_KX_HOTKEYS_CHANGED, &CKXChildFrame::OnShortcutsChanged, this);
    Unbind(kxEVT_WAVE_CACHE, &CKXChildFrame::OnWaveCacheEvent, this);

    for (const char* pane : {"slidecanvas", "slidewindow", "propgridpanel", "timelinewindow", "librarypanel"}) {
        if (wxWindow* window = m_manager.GetPane(pane).window)
            m_manager.DetachPane(window);
    }
    m_manager.UnInit();
}

void CKXChildFrame::SetClock(Clock clock)
{
    SharedClock() = std::move(clock);
}

CKestrixDoc* CKXChildFrame::GetProjectDocument() const
{
    return wxDynamicCast(GetDocument(), CKestrixDoc);
}

CKXMainFrame* CKXChildFrame::MainFrame() const
{
    return dynamic_cast<CKXMainFrame*>(GetMDIParentFrame());
}

bool CKXChildFrame::TryBefore(wxEvent& event)
{
    // The document manager hands commands to the view it takes for the current one, which
    // may still be another project's while windows switch; this window's menus, shortcuts
    // and panes speak to this window's view. The toolkit's stock ids among them (Close,
    // Save, Save As) thus reach the view before the document manager's own handlers.
    if (wxView* view = GetView(); view && event.IsCommandEvent() && view->ProcessEventLocally(event))
        return true;
    return CKXChildFrameBase::TryBefore(event);
}

void CKXChildFrame::CreateMenuBar()
{
    m_menuBar = kxCreateProjectMenuBar(&m_recentMenu, &m_languageMenu);
    // Before the mnemonics and the language and recent lists go in.
    KXUI::Get()->PrepareKeyProfile(m_menuBar);
    kxAssignMenuMnemonics(m_menuBar);
    SetMenuBar(m_menuBar);
}

void CKXChildFrame::InstallFormatDialogs()
{
    // The captions' "Style" on the canvas and on the timeline's caption row.
    CKXSlideSceneGraph::GetItemHooks().captionStyle = kxShowCaptionStyleDialog;
    // "Edit Captions" on the canvas, the timeline's caption row and the toolbar.
    CKXSlideSceneGraph::GetItemHooks().editCaptions = [](KXCommandDocument* document, CKXClosedCaption* captions) {
        kxEditClosedCaptions(dynamic_cast<CKestrixDoc*>(document), captions);
    };
    KXStylePageHooks& pages = kxGetStylePageHooks();
    pages.chooseImage = [](wxWindow* parent, KXCommandDocument* document, CKXResourceItemInfo* current,
                           int sourceFilter, CKXResourceItemInfo*& chosen) {
        return kxPickLibraryImage(parent, document, _("Select an image..."), current, 0, false, chosen,
                                  sourceFilter);
    };
    pages.chooseMedia = [](wxWindow* parent, KXCommandDocument* document, const wxString& title,
                           CKXResourceItemInfo* current, int typeFilter, CKXResourceItemInfo*& chosen) {
        KXPickerRequest request;
        request.parent = parent;
        request.document = document;
        request.title = title;
        request.current = current;
        // The picker opens on the project, where the object's own media and those the author
        // imported are: a library item is reached through its "Library" button.
        request.sourceFilter = 2;
        request.typeFilter = typeFilter;
        const KXPickerAnswer answer = kxPickLibraryMedia(request);
        chosen = static_cast<CKXResourceItemInfo*>(answer.item);
        return answer.confirmed;
    };
    // The Record tool's arrow and "Record Narration Options".
    CKestrixDoc::SetRecordingOptionsDialog([](wxWindow* parent) {
        CKXAudioRecordingOptionsDlg dialog(parent, wxID_ANY, _("Recording Options"));
        dialog.ShowModal();
    });
    pages.libraryImageAdded = [](CKXResourceItemInfo* item) {
        kxSendLibraryNotice(kxLIBRARY_RESOURCES_ADDED, {item});
    };
    // A library picture edited in the image editor comes back as a new library image.
    CKestrixDoc::SetLibraryImageNotice(pages.libraryImageAdded);
    // The rich-text editors' key tables and context menus show the user's shortcuts.
    kxGetRichTextHooks().keyProfile = [] { return KXUI::Get()->GetKeyProfile(); };
    // The properties panel's rich-text rows.
    KXPropGridEntries::Get().editHTML = kxEditHTMLInDialog;
    KXPropGridEntries::Get().editDefaultText = kxEditDefaultTextInDialog;
    // The event editor, from the canvas (centred) and from the properties panel's event row;
    // both parent it to the document's project window.
    kxSetEventEditorOpener([](KXCommandDocument* document, CKXControl* object) {
        const auto* doc = dynamic_cast<CKestrixDoc*>(document);
        kxShowEventEditor(doc ? doc->GetProjectFrame() : nullptr, document, object, true);
    });
    KXPropGridEntries::Get().editEvents = [](wxWindow*, KXCommandDocument* document, CKXControl* object) {
        const auto* doc = dynamic_cast<CKestrixDoc*>(document);
        kxShowEventEditor(doc ? doc->GetProjectFrame() : nullptr, document, object, false);
    };
}

void CKXChildFrame::CreatePanes()
{
    CKestrixDoc* doc = GetProjectDocument();
    // Before the canvas, which connects it as it is made.
    kxGetRichTextHooks().shortcutsChanged = wxEVT_KX_HOTKEYS_CHANGED;
    m_canvas = new CKXSlideCanvas(this, doc, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    m_canvas->SetToolbarModeHandler([this](int mode) {
        if (CKXMainFrame* main = MainFrame())
            main->SetToolbarMode(mode);
    });
    m_canvas->PrepareTextEditorAtIdle();
    // The menus of cursor stops and the question's tool strip show the program's pictures.
    CKXSlideSceneGraph::GetItemHooks().menuIcon = [](const wxString& name) {
        return KXUI::Get()->GetBitmap(name, KXICON_NORMAL, KXICON_16);
    };
    CKXSlideSceneGraph::GetItemHooks().toolIcon = [](const wxString& name, bool disabled) {
        return KXUI::Get()->GetBitmap(name, disabled ? KXICON_DISABLED : KXICON_NORMAL, KXICON_24);
    };
    KXCanvasMenus menus;
    menus.displayOrder = [] { return KXUI::Get()->CreateDisplayOrderMenu(); };
    menus.annotations = [] { return kxCreateAnnotationsMenu(); };
    menus.interactions = [] { return kxCreateInteractionsMenu(); };
    menus.slideBackground = [] { return kxCreateSlideBackgroundMenu(); };
    menus.commandIcon = [](int id) { return KXUI::Get()->GetCommandBitmap(id, KXICON_NORMAL, KXICON_16); };
    menus.finish = [](wxMenu* menu) {
        // The user's shortcuts go into the labels through a menu bar holding the menu.
        for (const int id : {16008, 16009, 16010, 16011}) {
            const wxBitmap icon = KXUI::Get()->GetCommandBitmap(id, 1, 2);
            wxMenu* owner = nullptr;
            wxMenuItem* item = menu->FindItem(id, &owner);
            size_t position = 0;
            if (!item || !owner || !icon.IsOk() || !owner->FindChildItem(id, &position))
                continue;
            // GTK gives an entry a picture only when the entry is added: take it out, give it the
            // picture, put it back in its place.
            owner->Remove(item);
            item->SetBitmap(icon);
            owner->Insert(position, item);
        }
        auto bar = std::make_unique<wxMenuBar>();
        bar->Append(menu, _("Canvas"));
        KXUI::Get()->GetKeyProfile()->UpdateAllCmd(bar.get());
        bar->Remove(0);
        kxAssignMenuMnemonics(menu);
    };
    m_canvas->SetMenus(std::move(menus));
    if (auto* projectView = wxDynamicCast(GetView(), CKestrixView))
        projectView->SetCanvas(m_canvas);
    m_manager.AddPane(m_canvas, wxAuiPaneInfo().Name("slidecanvas").Caption(_("Canvas")).CenterPane());

    m_slideWindow = new CSlideWindow(this, wxID_ANY, wxDefaultPosition, wxSize(320, 400));
    m_slideWindow->SetName("slidewindow");
    m_manager.AddPane(m_slideWindow, wxAuiPaneInfo()
                                         .Name("slidewindow")
                                         .Caption(_("Slides"))
                                         .Right()
                                         .Layer(1)
                                         .Position(0)
                                         .CloseButton(true)
                                         .PinButton(true)
                                         .Floatable(true)
                                         .Dockable(true));

    auto* propGrid = new CKXPropGridPanel(this, wxID_ANY, wxDefaultPosition, wxSize(320, 300), wxTAB_TRAVERSAL);
    m_propGrid = propGrid;
    // The dock takes the width of its widest pane: wide enough that no row's value is cut.
    const int propWidth = std::max(propGrid->GetSize().x, propGrid->GetManager()->GetFittingWidth());
    m_manager.AddPane(m_propGrid, wxAuiPaneInfo()
                                      .Name("propgridpanel")
                                      .Caption(_("Properties"))
                                      .BestSize(propWidth, m_propGrid->GetSize().y)
                                      .Right()
                                      .Layer(1)
                                      .Position(1)
                                      .CloseButton(true)
                                      .PinButton(true)
                                      .Floatable(true)
                                      .Dockable(true));

    KXTimeLineHooks& timelineHooks = kxGetTimeLineHooks();
    timelineHooks.bitmap = [](const wxString& name, int state, int size) {
        return KXUI::Get()->GetBitmap(name, state, size);
    };
    timelineHooks.commandBitmap = [](int id, int state, int size) {
        return KXUI::Get()->GetCommandBitmap(id, state, size);
    };
    timelineHooks.paneButtonBitmap = [](wxWindow* frame, bool pin) {
        auto* project = dynamic_cast<CKXChildFrame*>(frame);
        if (!project)
            return wxBitmap();
        CKXAuiManager& manager = project->GetAuiManager();
        return pin ? manager.GetPinBitmap(false) : manager.GetCloseBitmap(false);
    };
    timelineHooks.attachKeys = [](wxWindow* window) {
        if (!KXUI::Get()->GetKeyProfile()->IsAttachedTo(window))
            KXUI::Get()->GetKeyProfile()->Attach(window);
    };
    timelineHooks.detachKeys = [](wxWindow* window) { KXUI::Get()->GetKeyProfile()->Detach(window); };
    timelineHooks.showShortcuts = [](wxMenuBar* bar) { KXUI::Get()->GetKeyProfile()->UpdateAllCmd(bar); };
    timelineHooks.appendSlideMenus = [](wxMenu* menu) {
        menu->AppendSubMenu(kxCreateAnnotationsMenu(), _("Annotation"));
        menu->AppendSubMenu(kxCreateInteractionsMenu(), _("Interaction"));
        menu->AppendSeparator();
        menu->AppendSubMenu(kxCreateSlideBackgroundMenu(), _("Slide Background"));
        menu->Append(16021, _("Save Slide As Image..."));
    };
    timelineHooks.displayOrderMenu = [] { return KXUI::Get()->CreateDisplayOrderMenu(); };
    timelineHooks.canPaste = [] {
        return (KXClipBoard::Get()->GetItemTypeName(0) == "KXObject" &&
                kxClipboardOffers({wxDataFormat("KXObject")}, kxPASTE_UPDATE_ANSWER_AGE)) ||
               kxClipboardOffers({wxDataFormat("PNG"), wxDataFormat(wxDF_BITMAP)}, kxPASTE_UPDATE_ANSWER_AGE);
    };
    auto* timeline = new CKXTimeLineWindow(this, wxID_ANY, wxDefaultPosition, wxSize(600, 120),
                                           wxTAB_TRAVERSAL | wxNO_BORDER, "timelinewindow");
    m_timeline = timeline;
    m_manager.AddPane(m_timeline, wxAuiPaneInfo()
                                      .Name("timelinewindow")
                                      .Caption(_("Timeline"))
                                      .Bottom()
                                      .Layer(0)
                                      .Position(0)
                                      .CloseButton(true)
                                      .PinButton(true)
                                      .Floatable(true)
                                      .TopDockable(true)
                                      .BottomDockable(true)
                                      .LeftDockable(false)
                                      .RightDockable(false)
                                      .CaptionVisible(false));
    timeline->SetDocument(doc);

    kxInstallLibraryIcons();
    kxInstallImagePickers();
    CKXSlideSceneGraph::GetItemHooks().exportMedia = [](CKXResourceItemInfo* resource, KXCommandDocument* document,
                                                        wxWindow* parent) {
        CKXLibMediaPanel::ExportMediaToFile(resource, document, parent);
    };
    kxInstallStylePickers();
    InstallFormatDialogs();
    // Hidden unless the stored layout shows it: its pages, which list every resource of the
    // project and the library, come when it first shows.
    m_library = new CKXLibraryPanel(doc, kxLIB_SOURCE_BOTH, this, wxID_ANY, wxDefaultPosition, wxSize(300, 400),
                                    wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                        wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER,
                                    true);
    m_library->SetName("librarypanel");
    m_manager.AddPane(m_library, wxAuiPaneInfo()
                                     .Name("librarypanel")
                                     .Caption(_("Resources"))
                                     .Left()
                                     .Layer(0)
                                     .Position(0)
                                     .CloseButton(true)
                                     .PinButton(true)
                                     .Floatable(true)
                                     .Dockable(true)
                                     .Hide());
}

KXCommandDocument* CKXChildFrame::GetPropGridDocument() const
{
    return GetProjectDocument();
}

void CKXChildFrame::SetPropGridCaption(const wxString& caption)
{
    // Each change of the selection sets it: a layout would repaint the canvas with every
    // object of the slide.
    m_manager.SetPaneCaption(m_manager.GetPane("propgridpanel"), caption);
}

void CKXChildFrame::ShowPane(const wxString& name, bool show)
{
    m_manager.GetPane(name).Show(show);
    m_manager.UpdateLayout();
}

bool CKXChildFrame::IsPaneShown(const wxString& name)
{
    return m_manager.GetPane(name).IsShown();
}

void CKXChildFrame::ApplyShortcuts()
{
    KXUI::Get()->GetKeyProfile()->UpdateAllCmd(m_menuBar);
    const wxDocument* doc = GetDocument();
    if (wxCommandProcessor* history = doc ? doc->GetCommandProcessor() : nullptr) {
        history->SetUndoAccelerator(ShortcutText(kUndoId));
        history->SetRedoAccelerator(ShortcutText(kRedoId));
    }
}

void CKXChildFrame::OnAutosaveTimer(wxTimerEvent&)
{
    m_backupDue = false;
    const int minutes = KXConfig::Get()->GetConfigTable()->GetInt(kAutosaveKey, kDefaultAutosaveMinutes);
    if (minutes > 0 && m_clock() - m_autosaveStart >= static_cast<long long>(minutes) * kAutosaveTickMs)
        m_backupDue = true;
}

void CKXChildFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // Not while an export runs: the next tick marks the backup due again.
    const CKXMainFrame* main = MainFrame();
    if (!m_backupDue || (main && !main->IsAutosaveAllowed()))
        return;
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->BackupProject();
    m_backupDue = false;
    m_autosaveStart = m_clock();
}

void CKXChildFrame::OnShortcutsChanged(wxCommandEvent& event)
{
    ApplyShortcuts();
    event.Skip();
}

void CKXChildFrame::OnAuiRender(wxAuiManagerEvent& event)
{
    // Of the timeline only its own caption bar shows the layout (the active pane's colours),
    // and only when that changed: the frame renders again whenever the bar over it is
    // repainted, so a repaint on every render never ended.
    if (auto* timeline = dynamic_cast<CKXTimeLineWindow*>(m_timeline);
        timeline && timeline->GetCaptionPanel() && timeline->GetCaptionPanel()->IsCaptionStale())
        timeline->GetCaptionPanel()->Refresh(false);
    m_layoutTimer.StartOnce(kLayoutSaveDelayMs);
    event.Skip();
}

void CKXChildFrame::SaveLayout()
{
    const wxString perspective = m_manager.SavePerspective();
    if (perspective == m_savedLayout)
        return;
    m_savedLayout = perspective;
    KXConfig::Get()->GetConfigTable()->SetString(kChildPerspectiveKey, perspective);
}

void CKXChildFrame::OnWaveCacheEvent(CKXWaveCacheEvent& event)
{
    // The timeline that draws waveforms takes the event once it exists.
    if (m_timeline)
        m_timeline->GetEventHandler()->ProcessEvent(event);
    event.StopPropagation();
}
