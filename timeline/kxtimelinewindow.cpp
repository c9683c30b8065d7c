/*
 * Builds the timeline pane and carries out its toolbar's commands. The window stacks the caption
 * panel over the row headers, the ruler and the scrolling view, and routes menu commands coming up
 * from its children to handlers on the caption panel. Those handlers look up the view, its scene
 * graph and the graph's document anew on every call, so they cope with a missing one, and then
 * change the graph's scale or mode or hand the edit to the document. Play-state changes travel the
 * other way, from the graph through a listener to the caption. The volume targets are shared
 * state: they are collected when the popup opens and used when it reports a value.
 */
#include "timeline/kxtimelinewindow.h"

#include <cmath>

#include <wx/artprov.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/settings.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "widgets/kxaudiowidgets.h"
#include "widgets/kxdefaultattributes.h"
#include "media/kxaudiometer.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxwavecache.h"
#include "timeline/kxrangetools.h"

namespace {

// Asks the application's bitmap hook first and falls back to an empty bitmap of the wanted size,
// so a toolbar slot keeps its dimensions without an icon. With size 0 there is no fallback, and
// the caller may get a bitmap that is not Ok.
wxBitmap TimelineIcon(const wxString& name, int state, int size)
{
    const KXTimeLineHooks& hooks = kxGetTimeLineHooks();
    wxBitmap bitmap = hooks.bitmap ? hooks.bitmap(name, state, size) : wxBitmap();
    if (!bitmap.IsOk() && size > 0)
        bitmap = wxBitmap(size, size);
    return bitmap;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// may be kept. An icon name added to or dropped from the caption's constructor has to change here
// too. The freeze-frame icon and the pane buttons come through other hooks and are therefore not
// listed.
const std::vector<KXTimeLineIcon>& kxTimeLineIcons()
{
    static const std::vector<KXTimeLineIcon> icons = {
        // the caption's play states and tools
        {"player_play", 1, 16}, {"player_pause", 1, 16}, {"player_resume", 1, 16}, {"slide_props", 1, 16},
        {"timeline_snap", 1, 16}, {"timeline_loop", 1, 16}, {"player_stop", 1, 16}, {"player_rec", 1, 16},
        {"timeline_zoom_out", 1, 16}, {"timeline_zoom_in", 1, 16}, {"timeline_zoom_fit", 1, 16},
        {"timeline_cut", 1, 16}, {"timeline_copy", 1, 16}, {"timeline_delete", 1, 16}, {"timeline_crop", 1, 16},
        {"split_video", 1, 16}, {"join_video", 1, 16}, {"timeline_volume", 1, 16},
        {"timeline_split_slide", 1, 16},
        // the row headers' toggles
        {"lock", 1, 16}, {"unlock", 1, 16}, {"visible", 1, 16}, {"invisible", 1, 16}, {"lock_all", 1, 16},
        {"visible_all", 1, 16},
        // the ruler's marks
        {"timeline_play_start", 1, 0}, {"timeline_play_end", 1, 0}, {"timeline_play_head", 1, 0},
        {"timeline_play_head", 2, 0},
    };
    return icons;
}

// ---- toolbar art

CKXCaptionToolBarArt::CKXCaptionToolBarArt(CKXTimelineCaptionPanel* panel) : m_panel(panel)
{
    m_highlightColour = wxColour(60, 60, 255);
}

// The clone refers to the same panel, so it paints the same caption. The caller owns it.
wxAuiToolBarArt* CKXCaptionToolBarArt::Clone()
{
    return new CKXCaptionToolBarArt(m_panel);
}

// Replaces the toolbar's own background with the panel's gradient, so that the toolbars merge with
// the caption behind them. The rect is in the toolbar's coordinates, so the gradient spans the
// toolbar's height rather than the panel's.
void CKXCaptionToolBarArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    if (m_panel)
        m_panel->DrawCaption(dc, rect);
}

// ---- toolbar panel

CKXTimelineCaptionPanel::CKXTimelineCaptionPanel(wxWindow* frame, CKXTimeLineWindow* window)
    : wxPanel(window, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxFULL_REPAINT_ON_RESIZE | wxTAB_TRAVERSAL | wxNO_BORDER, wxS("timelinecaption")),
      m_frame(frame), m_window(window)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style. It also stops the system from erasing
    // the background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // These three are kept as members because UpdatePlayState swaps them on the one Preview tool.
    m_play = TimelineIcon(wxS("player_play"), 1, 16);
    m_pause = TimelineIcon(wxS("player_pause"), 1, 16);
    m_resume = TimelineIcon(wxS("player_resume"), 1, 16);

    m_toolbar = new KXThemeCachedWindow<wxAuiToolBar>(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                      wxAUI_TB_NO_AUTORESIZE | wxAUI_TB_HORZ_LAYOUT);
    // The toolbar takes ownership of its art provider and deletes it, so the two toolbars must not
    // share one object.
    m_toolbar->SetArtProvider(new CKXCaptionToolBarArt(this));
    m_toolbar->SetMargins(3, 3, 2, 2);
    m_toolbar->SetToolBitmapSize(wxSize(16, 16));
    // The tools start right of the 170 px header column, whatever the toolbar's padding.
    const int labelWidth = 167 - 2 * m_toolbar->GetToolBorderPadding() - m_toolbar->GetToolPacking();
    // With a border padding of 3 and a packing of 2, for example, the label gets 167 - 6 - 2 = 159
    // px.
    m_toolbar->AddLabel(kxID_TL_LABEL, _("Timeline"), labelWidth);
    const auto tool = [this](int id, const wxString& label, const wxString& tip, const wxBitmap& icon,
                             wxItemKind kind = wxITEM_NORMAL) {
        // The disabled look is a greyscale copy of the icon. An invalid bitmap cannot be converted
        // to an image, so it is passed on as it is.
        wxBitmap disabled = icon;
        if (icon.IsOk())
            disabled = wxBitmap(icon.ConvertToImage().ConvertToGreyscale());
        m_toolbar->AddTool(id, label, icon, disabled, kind, tip, tip, nullptr);
    };
    const auto named = [](const char* name) { return TimelineIcon(wxString::FromUTF8(name), 1, 16); };
    tool(kxID_TL_ALL_SLIDES, _("All Slides"), _("All slides"), named("slide_props"), wxITEM_CHECK);
    tool(kxID_TL_SNAP, _("Snapping"), _("Snapping"), named("timeline_snap"), wxITEM_CHECK);
    tool(kxID_TL_LOOP, _("Loop"), _("Loop"), named("timeline_loop"), wxITEM_CHECK);
    m_toolbar->AddSeparator();
    tool(kxID_TL_PREVIEW, _("Preview"), _("Preview"), m_play);
    tool(kxID_TL_STOP, _("Stop"), _("Stop"), named("player_stop"));
    m_toolbar->AddSeparator();
    tool(kxID_TL_RECORD, _("Record"), _("Record Narration"), named("player_rec"));
    m_toolbar->SetToolDropDown(kxID_TL_RECORD, true);
    m_toolbar->AddSeparator();
    tool(kxID_TL_ZOOM_OUT, _("Zoom Out"), _("Zoom out timeline"), named("timeline_zoom_out"));
    tool(kxID_TL_ZOOM_IN, _("Zoom In"), _("Zoom in timeline"), named("timeline_zoom_in"));
    tool(kxID_TL_ZOOM_FIT, _("Zoom Fit"), _("Zoom fit timeline"), named("timeline_zoom_fit"));
    m_toolbar->AddSeparator();
    // Cut Range has to stay the first of the nine range tools: the toolbar updates its tools in
    // order, and OnRangeToolsUpdateUI recomputes the shared mask on this one. A range tool placed
    // before it would be enabled from the previous round's mask.
    tool(kxID_TL_CUT_RANGE, _("Cut"), _("Cut Range"), named("timeline_cut"));
    tool(kxID_TL_COPY_RANGE, _("Copy"), _("Copy Range"), named("timeline_copy"));
    tool(kxID_TL_DELETE_RANGE, _("Delete"), _("Delete Range"), named("timeline_delete"));
    tool(kxID_TL_CROP_RANGE, _("Crop"), _("Crop to Range"), named("timeline_crop"));
    m_toolbar->AddSeparator();
    tool(kxID_TL_SPLIT_MEDIA, _("Split"), _("Split audio/video objects"), named("split_video"));
    tool(kxID_TL_JOIN_MEDIA, _("Join"), _("Join audio/video objects"), named("join_video"));
    const KXTimeLineHooks& hooks = kxGetTimeLineHooks();
    // This icon is looked up by command id instead of by name, so it needs its own blank fallback.
    wxBitmap freeze = hooks.commandBitmap ? hooks.commandBitmap(kxID_TL_FREEZE_FRAME, 1, 16) : wxBitmap();
    if (!freeze.IsOk())
        freeze = wxBitmap(16, 16);
    tool(kxID_TL_FREEZE_FRAME, _("Freeze-Frame"), _("Insert Silence/Freeze-Frame"), freeze);
    tool(kxID_TL_VOLUME, _("Volume"), _("Adjust Volume"), named("timeline_volume"));
    m_toolbar->SetToolDropDown(kxID_TL_VOLUME, true);
    m_toolbar->AddSeparator();
    tool(kxID_TL_SPLIT_SLIDE, _("Split Slide"), _("Split Slide"), named("timeline_split_slide"));
    // Realize computes the tool layout, so it has to follow the last added tool.
    m_toolbar->Realize();

    m_paneTools =
        new KXThemeCachedWindow<wxAuiToolBar>(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
    m_paneTools->SetArtProvider(new CKXCaptionToolBarArt(this));
    m_paneTools->SetMargins(3, 3, 1, 1);
    m_paneTools->SetToolBitmapSize(wxSize(12, 12));
    // Tries the application's dock art glyph, then wxWidgets' stock art. The checks below add a
    // blank bitmap as the last resort.
    const auto paneButton = [&](bool isPin, const wxArtID& standIn) {
        wxBitmap glyph = hooks.paneButtonBitmap ? hooks.paneButtonBitmap(m_frame, isPin) : wxBitmap();
        return glyph.IsOk() ? glyph : wxArtProvider::GetBitmap(standIn, wxART_TOOLBAR, wxSize(12, 12));
    };
    wxBitmap pin = paneButton(true, wxART_GO_UP);
    wxBitmap close = paneButton(false, wxART_CLOSE);
    if (!pin.IsOk())
        pin = wxBitmap(12, 12);
    if (!close.IsOk())
        close = wxBitmap(12, 12);
    m_paneTools->AddTool(kxID_TL_PANE_FLOAT, _("Floating"), pin, _("Floating"));
    m_paneTools->AddTool(kxID_TL_PANE_CLOSE, _("Close"), close, _("Close"));
    m_paneTools->Realize();

    m_meter = new CKXAudioInputIndicator(this, wxID_ANY, wxDefaultPosition, wxSize(100, 6));
    // The meter takes no room in the sizer while hidden; UpdatePlayState shows it during a
    // narration recording.
    m_meter->Hide();

    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(m_toolbar, 0, wxALIGN_CENTER_VERTICAL);
    // The spacer takes up the free width and so pushes the meter and the pane buttons to the right
    // end.
    box->AddStretchSpacer(1);
    box->Add(m_meter, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    box->Add(m_paneTools, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(box);

    Bind(wxEVT_PAINT, &CKXTimelineCaptionPanel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CKXTimelineCaptionPanel::OnFocusView, this);
    m_toolbar->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // The label stands where the pane caption would: a click there focuses the view.
        if (m_toolbar->FindToolByPosition(event.GetX(), event.GetY()) == m_toolbar->FindTool(kxID_TL_LABEL))
            OnFocusView(event);
        // Without Skip the toolbar would not see the press, and its tools could not be clicked.
        event.Skip();
    });
    m_paneTools->Bind(wxEVT_UPDATE_UI, &CKXTimelineCaptionPanel::OnPaneToolsUpdateUI, this);
    Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CKXTimelineCaptionPanel::OnVolumeDropDown, this, kxID_TL_VOLUME);
    Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CKXTimelineCaptionPanel::OnRecordDropDown, this, kxID_TL_RECORD);
    Bind(wxEVT_MENU, &CKXTimelineCaptionPanel::OnPaneButton, this, kxID_TL_PANE_FLOAT);
    Bind(wxEVT_MENU, &CKXTimelineCaptionPanel::OnPaneButton, this, kxID_TL_PANE_CLOSE);
    Bind(wxEVT_UPDATE_UI, &CKXTimelineCaptionPanel::OnAllSlidesUpdateUI, this, kxID_TL_ALL_SLIDES);
    for (const int id : {kxID_TL_CUT_RANGE, kxID_TL_COPY_RANGE, kxID_TL_DELETE_RANGE, kxID_TL_CROP_RANGE,
                         kxID_TL_SPLIT_MEDIA, kxID_TL_JOIN_MEDIA, kxID_TL_FREEZE_FRAME, kxID_TL_VOLUME,
                         kxID_TL_SPLIT_SLIDE})
        Bind(wxEVT_UPDATE_UI, &CKXTimelineCaptionPanel::OnRangeToolsUpdateUI, this, id);
}

// Runs before the base class destroys the child windows, so the toolbar and the popup can still be
// reached. Unbinding here keeps late events from calling handlers of a panel that is already
// partly destroyed. The popup exists only once Adjust Volume has been used.
CKXTimelineCaptionPanel::~CKXTimelineCaptionPanel()
{
    Unbind(wxEVT_PAINT, &CKXTimelineCaptionPanel::OnPaint, this);
    Unbind(wxEVT_LEFT_DOWN, &CKXTimelineCaptionPanel::OnFocusView, this);
    m_paneTools->Unbind(wxEVT_UPDATE_UI, &CKXTimelineCaptionPanel::OnPaneToolsUpdateUI, this);
    if (m_volumePopup)
        m_volumePopup->Unbind(kxEVT_AUDIO_VOLUME_CHANGED, &CKXTimelineCaptionPanel::OnVolumeChosen, this);
}

// Null without a frame or when no manager handles the frame, so callers must check the result.
wxAuiManager* CKXTimelineCaptionPanel::GetManager() const
{
    return m_frame ? wxAuiManager::GetManager(m_frame) : nullptr;
}

// Starts from system colours and replaces them with those of the dock art when a manager is there.
// The result is a plain value that can be compared, which is how IsCaptionStale detects a change.
CKXTimelineCaptionPanel::CaptionLook CKXTimelineCaptionPanel::CurrentLook() const
{
    CaptionLook look;
    look.from = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    look.to = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    wxAuiManager* manager = GetManager();
    if (manager && manager->GetArtProvider()) {
        const wxAuiPaneInfo& pane = manager->GetPane(wxS("timelinewindow"));
        // GetPane returns a shared null pane for an unknown name instead of failing. IsOk filters
        // it out, and the caption then counts as inactive.
        look.active = pane.IsOk() && (pane.state & wxAuiPaneInfo::optionActive) != 0;
        wxAuiDockArt* art = manager->GetArtProvider();
        look.from =
            art->GetColour(look.active ? wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR : wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR);
        look.to = art->GetColour(look.active ? wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR
                                             : wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR);
    }
    return look;
}

// Before the first paint m_drawnLook is empty, and an empty optional differs from any look, so the
// caption counts as stale.
bool CKXTimelineCaptionPanel::IsCaptionStale() const
{
    return m_drawnLook != CurrentLook();
}

// Serves the panel and both toolbars, through their art. Each call records the look it used, so
// m_drawnLook describes the most recent paint of any of the three.
void CKXTimelineCaptionPanel::DrawCaption(wxDC& dc, const wxRect& rect)
{
    const CaptionLook look = CurrentLook();
    m_drawnLook = look;
    if (wxAuiManager* manager = GetManager(); manager && manager->GetArtProvider())
        dc.SetPen(wxPen(manager->GetArtProvider()->GetColour(wxAUI_DOCKART_BORDER_COLOUR)));
    // The gradient runs upwards for an active pane and downwards for an inactive one, so the first
    // colour lies at the bottom or at the top respectively.
    dc.GradientFillLinear(rect, look.from, look.to, look.active ? wxNORTH : wxSOUTH);
}

void CKXTimelineCaptionPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DrawCaption(dc, wxRect(GetClientSize()));
}

void CKXTimelineCaptionPanel::OnFocusView(wxEvent& event)
{
    // The caption is created before the view, so the window may not have a view yet.
    if (m_window && m_window->GetView())
        m_window->GetView()->SetFocus();
    event.Skip();
}

// The pane buttons show while the pane is docked and hide when it floats or is unknown to the
// manager. Layout runs just when that changes, because update events arrive again and again in
// idle time.
void CKXTimelineCaptionPanel::OnPaneToolsUpdateUI(wxUpdateUIEvent& event)
{
    wxAuiManager* manager = GetManager();
    if (!manager)
        return;
    wxAuiPaneInfo& pane = manager->GetPane(wxS("timelinewindow"));
    const bool docked = pane.IsOk() && pane.IsDocked();
    if (m_paneTools->IsShown() != docked) {
        m_paneTools->Show(docked);
        Layout();
    }
    event.Skip();
}

void CKXTimelineCaptionPanel::OnPaneButton(wxCommandEvent& event)
{
    wxAuiManager* manager = GetManager();
    if (!manager)
        return;
    wxAuiPaneInfo& pane = manager->GetPane(wxS("timelinewindow"));
    if (!pane.IsOk())
        return;
    // Sends the manager the event that a click on a real caption button would produce. The manager
    // then does the closing or floating itself, including its own close event, which a listener
    // can veto.
    wxAuiManagerEvent button(wxEVT_AUI_PANE_BUTTON);
    button.SetManager(manager);
    button.SetPane(&pane);
    button.SetButton(event.GetId() == kxID_TL_PANE_CLOSE ? wxAUI_BUTTON_CLOSE : wxAUI_BUTTON_PIN);
    manager->ProcessEvent(button);
}

// Brings the Preview tool, the Record tool and the input meter in line with the document's marks.
// State 2 turns Preview into Pause, or into Resume when paused; any other state restores Preview.
// Recording is asked about in state 2 alone, so leaving that state hides the meter and enables
// Record again.
void CKXTimelineCaptionPanel::UpdatePlayState()
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!document)
        return;
    const KXTimelineMarks marks = document->GetTimelineMarks();
    bool recording = false;
    if (marks.state == 2) {
        m_toolbar->SetToolBitmap(kxID_TL_PREVIEW, marks.paused ? m_resume : m_pause);
        m_toolbar->SetToolShortHelp(kxID_TL_PREVIEW, marks.paused ? _("Resume") : _("Pause"));
        recording = document->IsRecordingNarration();
    }
    else {
        m_toolbar->SetToolBitmap(kxID_TL_PREVIEW, m_play);
        m_toolbar->SetToolShortHelp(kxID_TL_PREVIEW, _("Preview"));
    }
    m_toolbar->EnableTool(kxID_TL_RECORD, !recording);
    // Showing or hiding the meter changes the space the sizer hands out, so it needs a new layout.
    // Otherwise a repaint of the toolbar is enough for the swapped bitmap.
    if (m_meter->IsShown() != recording) {
        m_meter->Show(recording);
        Layout();
    }
    else
        m_toolbar->Refresh(false);
}

// A click on the tool's body is skipped and stays an ordinary Record command; a click on the arrow
// asks for the options. The command is queued, so it runs after the toolbar has finished with this
// click, and the queue owns the event object.
void CKXTimelineCaptionPanel::OnRecordDropDown(wxAuiToolBarEvent& event)
{
    if (!event.IsDropDownClicked()) {
        event.Skip();
        return;
    }
    wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, kxID_TL_RECORD_OPTIONS));
}

void CKXTimelineCaptionPanel::OnVolumeDropDown(wxAuiToolBarEvent& event)
{
    if (!event.IsDropDownClicked()) {
        event.Skip();
        return;
    }
    // Sticky keeps the button highlighted while the menu is open. PopupMenu returns after the menu
    // has closed, so the menu can live on the stack and the highlight can be cleared right
    // afterwards. The chosen item arrives at OnRestoreVolume as a menu command.
    m_toolbar->SetToolSticky(kxID_TL_VOLUME, true);
    const wxRect rect = m_toolbar->GetToolRect(kxID_TL_VOLUME);
    wxMenu menu;
    menu.Append(kxID_TL_RESTORE_VOLUME, _("Restore Original Volume"));
    m_toolbar->PopupMenu(&menu, rect.GetBottomLeft() + wxPoint(0, 1));
    m_toolbar->SetToolSticky(kxID_TL_VOLUME, false);
}

// Remembers the time at the left edge, changes the scale and scrolls back to that time. From x0 =
// 300 at 100 px per second, t0 is 3000 ms and h is 10 ms. Zooming by 1.5 gives 150 px per second,
// and 3005 ms lands on 450.75, rounded to x1 = 451.
void CKXTimelineCaptionPanel::ZoomBy(double factor)
{
    CKXTimeLineView* view = m_window ? m_window->GetView() : nullptr;
    CKXTimeLineSceneGraph* graph = view ? view->GetTimeLineGraph() : nullptr;
    if (!graph)
        return;
    const int x0 = view->ViewToScene(wxPoint(0, 0)).x;
    const double p = graph->GetPixelsPerSecond();
    const long t0 = std::lround(x0 / p * 1000);
    // The time one pixel covers at the old scale. Half of it is added below, so that the middle of
    // the leftmost pixel is kept rather than its edge.
    const long h = std::lround(1 / p * 1000);
    graph->SetPixelsPerSecond(p * factor);
    // The scroll range has to match the new scale before ScrollToX, or the target could lie beyond
    // the old range.
    view->UpdateVirtualSize();
    // Reads the scale back from the graph instead of using p * factor, so the position fits
    // whatever scale the graph has settled on.
    const long x1 = std::lround(double(t0 + h / 2) / 1000 * graph->GetPixelsPerSecond());
    int ox = 0, oy = 0;
    view->GetSceneOrigin(&ox, &oy);
    view->ScrollToX(int(x1) + ox);
    view->Refresh(false);
    // The whole view has just been marked for repainting, so the area the graph collected is no
    // longer needed.
    graph->ResetDirtyRect();
}

void CKXTimelineCaptionPanel::OnZoomIn(wxCommandEvent&)
{
    ZoomBy(1.5);
}

void CKXTimelineCaptionPanel::OnZoomOut(wxCommandEvent&)
{
    // The exact inverse of the zoom-in factor, so one step in and one step out cancel each other.
    ZoomBy(1 / 1.5);
}

// Sums the durations in milliseconds, of the current slide in single-slide mode and of all slides
// otherwise, and picks the scale that fits them into the client width less 20 px. A 1020 px wide
// view and 10 s give 100 px per second.
void CKXTimelineCaptionPanel::OnZoomFit(wxCommandEvent&)
{
    CKXTimeLineView* view = m_window ? m_window->GetView() : nullptr;
    CKXTimeLineSceneGraph* graph = view ? view->GetTimeLineGraph() : nullptr;
    if (!graph)
        return;
    double total = 0;
    if (graph->IsSingleSlideMode()) {
        if (CKXSlide* slide = graph->GetCurrentSlide())
            total = slide->ComputeDuration();
    }
    else if (CKXProject* project = graph->GetProject()) {
        for (CKXSlide* slide : project->GetSlideList())
            total += slide->ComputeDuration();
    }
    // Converts to seconds. The lower bound keeps the division below away from zero when there is
    // no slide or nothing has a duration.
    total = std::max(total / 1000.0, 0.01);
    graph->SetPixelsPerSecond((view->GetClientSize().x - 20) / total);
    view->ScrollIntoView(wxPoint(0, 0), true, true);
    view->UpdateVirtualSize();
    view->Refresh(false);
    graph->ResetDirtyRect();
}

void CKXTimelineCaptionPanel::OnToggleAllSlides(wxCommandEvent&)
{
    CKXTimeLineView* view = m_window ? m_window->GetView() : nullptr;
    CKXTimeLineSceneGraph* graph = view ? view->GetTimeLineGraph() : nullptr;
    if (!graph)
        return;
    graph->SetSingleSlideMode(!graph->IsSingleSlideMode());
    view->SetSlide(graph->GetCurrentSlide());
    // The tip names the mode the next click leads to, not the current one.
    m_toolbar->SetToolShortHelp(kxID_TL_ALL_SLIDES,
                                graph->IsSingleSlideMode() ? _("All slides") : _("Single slide"));
}

void CKXTimelineCaptionPanel::OnAllSlidesUpdateUI(wxUpdateUIEvent& event)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    // The check mark is taken from the graph on every update, so it also follows mode changes made
    // elsewhere.
    event.Check(graph && !graph->IsSingleSlideMode());
}

void CKXTimelineCaptionPanel::OnJoinAudioVideo(wxCommandEvent&)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    if (KXCommandDocument* document = graph ? graph->GetDocument() : nullptr)
        document->JoinAudioVideoObjects();
}

void CKXTimelineCaptionPanel::OnRangeToolsUpdateUI(wxUpdateUIEvent& event)
{
    // One computation serves the nine tools of an update: Cut Range comes first.
    if (event.GetId() == kxID_TL_CUT_RANGE)
        m_rangeMask = kxComputeRangeToolMask(m_window ? m_window->GetGraph() : nullptr);
    event.Enable(kxIsRangeToolEnabled(m_rangeMask, event.GetId()));
}

// ---- range, freeze-frame and volume commands

void CKXTimelineCaptionPanel::OnRangeCommand(wxCommandEvent& event)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXTimelineRangeEdit edit(graph ? graph->GetDocument() : nullptr);
    const int id = event.GetId();
    // Cut passes (true, true), Copy (true, false) and Delete (false, true): the first flag asks
    // for a copy of the range, the second for its removal.
    edit.CutRange(id != kxID_TL_DELETE_RANGE, id != kxID_TL_COPY_RANGE);
}

void CKXTimelineCaptionPanel::OnCropToRange(wxCommandEvent&)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXTimelineRangeEdit(graph ? graph->GetDocument() : nullptr).CropToRange();
}

void CKXTimelineCaptionPanel::OnSplitMedia(wxCommandEvent&)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXTimelineRangeEdit(graph ? graph->GetDocument() : nullptr).SplitMediaAtPlayHead();
}

void CKXTimelineCaptionPanel::OnSplitSlide(wxCommandEvent&)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXTimelineRangeEdit(graph ? graph->GetDocument() : nullptr).SplitSlide();
}

void CKXTimelineCaptionPanel::OnInsertFreezeFrame(wxCommandEvent&)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXTimelineRangeEdit(graph ? graph->GetDocument() : nullptr).InsertFreezeFrame();
}

// The targets stay in a member because the popup reports its value later, in OnVolumeChosen.
void CKXTimelineCaptionPanel::CollectVolumeTargets(CKXProject* project)
{
    kxCollectVolumeTargets(project, m_volumeTargets);
}

void CKXTimelineCaptionPanel::OnAdjustVolume(wxCommandEvent&)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CollectVolumeTargets(document ? document->GetProject() : nullptr);
    if (!m_volumeTargets.slide)
        return;
    if (!m_volumePopup) {
        // Created on first use and then reused. It is a child of this panel, which destroys it.
        m_volumePopup = new CKXVolumeSlider(this, 500, 100);
        m_volumePopup->Bind(kxEVT_AUDIO_VOLUME_CHANGED, &CKXTimelineCaptionPanel::OnVolumeChosen, this);
    }
    if (m_volumePopup->IsShown())
        return;
    m_toolbar->SetToolSticky(kxID_TL_VOLUME, true);
    const wxRect tool = m_toolbar->GetToolRect(kxID_TL_VOLUME);
    // Opens one pixel right of the tool. If it would pass the right edge of the display, it moves
    // to the tool's left: with the tool's right edge at 1900, a tool 24 px wide and a popup 60 px
    // wide, x goes from 1901 to 1817. At the bottom it is pushed up until it fits.
    wxPoint at = m_toolbar->ClientToScreen(tool.GetTopRight()) + wxPoint(1, 0);
    const wxSize size = m_volumePopup->GetSize();
    const int display = wxDisplay::GetFromWindow(this);
    // A window that lies on no display is treated as being on the first one.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    if (at.x + size.x > area.GetRight())
        at.x -= tool.width + size.x;
    if (at.y + size.y > area.GetBottom())
        at.y = area.GetBottom() - size.y;
    // The slider starts at 100 on every opening, which OnVolumeChosen takes as no change.
    m_volumePopup->SetValue(100);
    m_volumePopup->Move(at);
    m_volumePopup->Show();
    m_volumePopup->GetSlider()->SetFocus();
}

void CKXTimelineCaptionPanel::OnVolumeChosen(CKXAudioVolumeChangedEvent& event)
{
    m_toolbar->SetToolSticky(kxID_TL_VOLUME, false);
    const int percent = event.GetVolume();
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CKXProject* project = document ? document->GetProject() : nullptr;
    // The targets belong to the slide that was current when the popup opened. If another slide has
    // become current since, the value is dropped rather than applied to the wrong slide.
    if (percent == 100 || !project || project->GetCurrentSlide() != m_volumeTargets.slide)
        return;
    // Only captions, zoom areas or soundless elements selected: nothing to change.
    if (m_volumeTargets.anySelected && m_volumeTargets.IsEmpty())
        return;
    KXTimelineRangeEdit(document).AdjustVolume(percent, m_volumeTargets);
}

void CKXTimelineCaptionPanel::OnRestoreVolume(wxCommandEvent&)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CollectVolumeTargets(document ? document->GetProject() : nullptr);
    // Empty targets stop the command just when something is selected. With no selection at all the
    // edit still goes ahead.
    if (!m_volumeTargets.slide || (m_volumeTargets.anySelected && m_volumeTargets.IsEmpty()))
        return;
    // The -1 takes the place of a percentage and asks for the original volume.
    KXTimelineRangeEdit(document).AdjustVolume(-1, m_volumeTargets);
}

// ---- the pane

CKXTimeLineWindow::CKXTimeLineWindow(wxWindow* frame, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size, long style, const wxString& name)
    : wxPanel(frame, id, pos, size, style, name), m_frame(frame)
{
    // The caption comes first, at a time when m_view is still null, so code its constructor
    // reaches must not count on a view or graph.
    m_caption = new CKXTimelineCaptionPanel(frame, this);
    m_headers = new CKXVisibleAndLockPanel(this, wxID_ANY, wxDefaultPosition, wxSize(170, -1));
    m_headers->SetMinSize(wxSize(170, 170));
    m_ruler = new CKXRulerPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 26));
    m_ruler->SetMinSize(wxSize(-1, 26));
    m_view = new CKXTimeLineView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxHSCROLL | wxVSCROLL | wxWANTS_CHARS);

    // The ruler and the view share a column and therefore the same left edge and width. The
    // headers stand beside both, so their rows begin below a strip as high as the ruler.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_ruler, 0, wxEXPAND);
    column->Add(m_view, 1, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_headers, 0, wxEXPAND);
    body->Add(column, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_caption, 0, wxEXPAND);
    outer->Add(body, 1, wxEXPAND);
    SetSizer(outer);

    if (CKXTimeLineSceneGraph* graph = GetGraph()) {
        // The listener ignores the state it is given, because UpdatePlayState reads the marks from
        // the document itself.
        graph->SetPlayStateListener([this](int) { m_caption->UpdatePlayState(); });
        graph->SetNarrationMeter(m_caption->GetInputMeter());
    }

    if (const auto& attach = kxGetTimeLineHooks().attachKeys)
        for (wxWindow* window : KeyWindows())
            attach(window);

    // Toolbar commands travel up from the caption to this window, where they are bound with the
    // caption panel as the receiving object. Snapping, Loop, Preview, Stop, Record and the record
    // options are not in this table and pass on to the parents.
    const std::pair<int, void (CKXTimelineCaptionPanel::*)(wxCommandEvent&)> commands[] = {
        {kxID_TL_ZOOM_IN, &CKXTimelineCaptionPanel::OnZoomIn},
        {kxID_TL_ZOOM_OUT, &CKXTimelineCaptionPanel::OnZoomOut},
        {kxID_TL_ZOOM_FIT, &CKXTimelineCaptionPanel::OnZoomFit},
        {kxID_TL_ALL_SLIDES, &CKXTimelineCaptionPanel::OnToggleAllSlides},
        {kxID_TL_JOIN_MEDIA, &CKXTimelineCaptionPanel::OnJoinAudioVideo},
        {kxID_TL_CUT_RANGE, &CKXTimelineCaptionPanel::OnRangeCommand},
        {kxID_TL_COPY_RANGE, &CKXTimelineCaptionPanel::OnRangeCommand},
        {kxID_TL_DELETE_RANGE, &CKXTimelineCaptionPanel::OnRangeCommand},
        {kxID_TL_CROP_RANGE, &CKXTimelineCaptionPanel::OnCropToRange},
        {kxID_TL_SPLIT_MEDIA, &CKXTimelineCaptionPanel::OnSplitMedia},
        {kxID_TL_SPLIT_SLIDE, &CKXTimelineCaptionPanel::OnSplitSlide},
        {kxID_TL_FREEZE_FRAME, &CKXTimelineCaptionPanel::OnInsertFreezeFrame},
        {kxID_TL_VOLUME, &CKXTimelineCaptionPanel::OnAdjustVolume},
        {kxID_TL_RESTORE_VOLUME, &CKXTimelineCaptionPanel::OnRestoreVolume},
    };
    for (const auto& [command, handler] : commands)
        Bind(wxEVT_MENU, handler, m_caption, command);
    Bind(kxEVT_WAVE_CACHE, &CKXTimeLineWindow::OnWaveCache, this);
}

// Everything here needs the children, which the base class destroys afterwards. Keys are detached
// from the same windows they were attached to, and the graph leaves the document's observers while
// it still exists, so the document is not left with a dangling pointer.
CKXTimeLineWindow::~CKXTimeLineWindow()
{
    Unbind(kxEVT_WAVE_CACHE, &CKXTimeLineWindow::OnWaveCache, this);
    if (const auto& detach = kxGetTimeLineHooks().detachKeys)
        for (wxWindow* window : KeyWindows())
            detach(window);
    SetDocument(nullptr);
}

// The constructor and the destructor both use this list, which keeps attaching and detaching in
// balance. The cast is needed because the hooks take windows they may modify.
std::vector<wxWindow*> CKXTimeLineWindow::KeyWindows() const
{
    return {const_cast<CKXTimeLineWindow*>(this), m_view, m_ruler, m_headers, m_caption};
}

CKXTimeLineSceneGraph* CKXTimeLineWindow::GetGraph() const
{
    return m_view ? m_view->GetTimeLineGraph() : nullptr;
}

void CKXTimeLineWindow::SetDocument(KXCommandDocument* document)
{
    // The graph knows its document: a document that goes first tells its observers.
    CKXTimeLineSceneGraph* graph = GetGraph();
    // Setting the same document again does nothing, so the graph is not registered twice.
    if (!graph || document == graph->GetDocument())
        return;
    // The old document is left before the new one is joined, so the graph observes one document at
    // a time. Passing null stops after this step.
    if (KXCommandDocument* old = graph->GetDocument())
        old->RemoveObserver(graph);
    if (document)
        document->AddObserver(graph);
    m_view->UpdateVirtualSize();
    m_view->Refresh(false);
}

void CKXTimeLineWindow::OnWaveCache(wxCommandEvent& event)
{
    // Every bar of the resource repaints: the graph offers the event to each of them, so it
    // is marked skipped first (a bar that stops it would hide it from the rest).
    event.Skip();
    if (CKXTimeLineSceneGraph* graph = GetGraph()) {
        // The qualified name calls the base class version directly and bypasses any override in
        // the timeline graph.
        graph->CKXSceneGraph::OnCommand(event);
        m_view->RepaintDirty();
    }
    // Clears the mark set above, so the event counts as handled here and goes no further up the
    // window chain.
    event.Skip(false);
}
