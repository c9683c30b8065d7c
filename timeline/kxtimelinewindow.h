// The timeline pane of a project window: its toolbar (which stands in for the hidden pane
// caption), the row headers, the time ruler and the scrolling canvas of the scene graph.
// The panes share one layout: headers 170 px wide, ruler 26 px high, rows 20 px high.
// What the pane needs from the application (icons, key bindings, the slide menus) comes
// through KXTimeLineHooks, which the project window fills in.
// Threads: GUI thread only.
#pragma once

#include <optional>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include "graphics/context/contextbase.h"
#include "graphics/scene/sceneview.h"
#include "timeline/kxrangecommands.h"
#include "timeline/kxtimelinegraph.h"

class CKXAudioInputIndicator;
class CKXAudioVolumeChangedEvent;
class CKXVolumeSlider;
class CKXRulerPanel;
class CKXTimelineCaptionPanel;
class CKXTimeLineWindow;
class CKXVisibleAndLockPanel;
class wxAuiManager;
class wxMenu;
class wxMenuBar;

// Toolbar and menu ids of the timeline.
enum
{
    kxID_TL_FREEZE_FRAME = 19419,
    kxID_TL_SNAP = 19425,
    kxID_TL_COPY_RANGE = 19426,
    kxID_TL_CUT_RANGE = 19427,
    kxID_TL_DELETE_RANGE = 19428,
    kxID_TL_CROP_RANGE = 19429,
    kxID_TL_SPLIT_MEDIA = 19430,
    kxID_TL_SPLIT_SLIDE = 19431,
    kxID_TL_JOIN_MEDIA = 19432,
    kxID_TL_ZOOM_IN = 19433,
    kxID_TL_ZOOM_OUT = 19434,
    kxID_TL_ZOOM_FIT = 19435,
    kxID_TL_ALL_SLIDES = 19436,
    kxID_TL_RECORD = 19437,
    kxID_TL_RECORD_OPTIONS = 19438,
    kxID_TL_VOLUME = 19439,
    kxID_TL_RESTORE_VOLUME = 19440,
    kxID_TL_LOOP = 19364,
    kxID_TL_PREVIEW = 19362,
    kxID_TL_STOP = 19363,
    kxID_TL_PANE_FLOAT = 19999,
    kxID_TL_PANE_CLOSE = 20000,
    kxID_TL_LABEL = 20001,
};

// An icon the pane asks of KXTimeLineHooks::bitmap while it is made: name, state, size.
struct KXTimeLineIcon
{
    const char* name;
    int state;
    int size;
};

// Every icon the pane asks of the bitmap hook while it is made, for reading their files ahead.
const std::vector<KXTimeLineIcon>& kxTimeLineIcons();

// What the application lends the timeline pane. Every member may stay empty.
struct KXTimeLineHooks
{
    // An icon by name, state (1 normal, 2 disabled) and size in px (0: no size suffix).
    std::function<wxBitmap(const wxString& name, int state, int size)> bitmap;
    // The icon of a command id.
    std::function<wxBitmap(int id, int state, int size)> commandBitmap;
    // The inactive pin (true) or close glyph of the dock art of frame, whose manager holds the
    // pane: the pane tools stand in for the hidden caption's buttons.
    std::function<wxBitmap(wxWindow* frame, bool pin)> paneButtonBitmap;
    // Key bindings of the application, on and off a window.
    std::function<void(wxWindow*)> attachKeys;
    std::function<void(wxWindow*)> detachKeys;
    // Shows the shortcuts of the menus in the bar.
    std::function<void(wxMenuBar*)> showShortcuts;
    // The slide menus of the context menu without an active item (annotation, interaction,
    // slide background submenus and "Save Slide As Image...").
    std::function<void(wxMenu*)> appendSlideMenus;
    // The "Display Order" submenu (front, forward, back, backward).
    std::function<wxMenu*()> displayOrderMenu;
    // Whether the clipboard offers something the timeline can paste.
    std::function<bool()> canPaste;
    // The document's play-state commands the toolbar sends when nobody above handles them.
    std::function<void(int id)> runCommand;
    // Tells the user why an edit was not made (empty: a plain message box).
    std::function<void(const wxString& text)> showError;
};
KXTimeLineHooks& kxGetTimeLineHooks();

// The canvas of the timeline.
class CKXTimeLineView : public CKXSceneViewWindow, public KXTimeLineViewHost
{
public:
    CKXTimeLineView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxHSCROLL | wxVSCROLL | wxWANTS_CHARS,
                    const wxString& name = wxS("timelineview"));
    ~CKXTimeLineView() override;

    CKXTimeLineSceneGraph* GetTimeLineGraph() const;
    CKXTimeLineWindow* GetTimeLineWindow() const { return m_window; }
    void SetSlide(CKXSlide* slide);
    void PrepareSelection();
    // Horizontal scroll start in pixels.
    int GetScrollX() const;
    void ScrollToX(int x);
    // Scrolls the least that shows the scene point, along the axes asked for.
    void ScrollIntoView(const wxPoint& scene, bool horizontal, bool vertical);
    // Ctrl+wheel zoom by whole notches about a window point (outside the client area: its
    // middle). Returns whether the scale changed or the view scrolled.
    bool ZoomByNotches(int notches, wxPoint anchor);

    void OnLeftDown(wxMouseEvent& event) override;
    void OnRightDown(wxMouseEvent& event) override;
    void OnRightUp(wxMouseEvent& event) override;
    void OnMiddleDown(wxMouseEvent& event) override;
    void OnMouseWheel(wxMouseEvent& event) override;
    void OnDraw(wxDC& dc) override;
    // The context menu for the document's current selection; null without graph, document
    // or current slide.
    std::unique_ptr<wxMenu> BuildContextMenu();
    // Repaints what the graph marked dirty.
    void RepaintDirty() { RefreshDirtyArea(); }

    // ---- KXTimeLineViewHost
    void ShowSlide(CKXSlide* slide) override { SetSlide(slide); }
    wxRect GetVisibleSceneRect() const override;
    void RefreshSceneRect(const wxRect& rect) override { CKXSceneViewWindow::RefreshSceneRect(rect); }
    bool IsPainted() const override { return m_painted; }
    void SetPainted(bool painted) override { m_painted = painted; }
    void RefreshHeaders() override;
    void PostCommand(int id, int value) override;
    void ScrollToTime(int ms, bool following) override;

private:
    void OnCharHook(wxKeyEvent& event);
    void ShowContextMenu(const wxPoint& at);

    CKXTimeLineWindow* m_window = nullptr;
    bool m_painted = false;
};

class CKXCaptionToolBarArt : public wxAuiDefaultToolBarArt
{
public:
    explicit CKXCaptionToolBarArt(CKXTimelineCaptionPanel* panel);
    ~CKXCaptionToolBarArt() override = default;
    wxAuiToolBarArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;

private:
    CKXTimelineCaptionPanel* m_panel;
};

class CKXTimelineCaptionPanel : public wxPanel
{
public:
    CKXTimelineCaptionPanel(wxWindow* frame, CKXTimeLineWindow* window);
    ~CKXTimelineCaptionPanel() override;

    void UpdatePlayState();
    // Paints the pane-caption gradient of the timeline pane into rect.
    void DrawCaption(wxDC& dc, const wxRect& rect);
    // Whether the layout changed what the caption shows (the pane's activity, the colours)
    // since it was last painted.
    bool IsCaptionStale() const;
    wxAuiToolBar* GetToolBar() const { return m_toolbar; }
    wxAuiToolBar* GetPaneToolBar() const { return m_paneTools; }
    CKXAudioInputIndicator* GetInputMeter() const { return m_meter; }

    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnZoomFit(wxCommandEvent& event);
    void OnToggleAllSlides(wxCommandEvent& event);
    void OnJoinAudioVideo(wxCommandEvent& event);
    // Cut (19427), Copy (19426) and Delete Range (19428).
    void OnRangeCommand(wxCommandEvent& event);
    void OnCropToRange(wxCommandEvent& event);
    void OnSplitMedia(wxCommandEvent& event);
    void OnSplitSlide(wxCommandEvent& event);
    void OnInsertFreezeFrame(wxCommandEvent& event);
    void OnAdjustVolume(wxCommandEvent& event);
    void OnRestoreVolume(wxCommandEvent& event);
    void OnVolumeChosen(CKXAudioVolumeChangedEvent& event);
    // Fills the volume targets from the project's current slide.
    void CollectVolumeTargets(CKXProject* project);
    // Null until the first Adjust Volume.
    CKXVolumeSlider* GetVolumePopup() const { return m_volumePopup; }
    void OnRangeToolsUpdateUI(wxUpdateUIEvent& event);
    void OnAllSlidesUpdateUI(wxUpdateUIEvent& event);
    void OnPaneToolsUpdateUI(wxUpdateUIEvent& event);
    void OnPaneButton(wxCommandEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    void OnFocusView(wxEvent& event);
    void OnVolumeDropDown(wxAuiToolBarEvent& event);
    void OnRecordDropDown(wxAuiToolBarEvent& event);
    // Zoom by a factor keeping the time at the view's left edge.
    void ZoomBy(double factor);
    wxAuiManager* GetManager() const;
    struct CaptionLook
    {
        bool active = false;
        wxColour from, to;
        bool operator==(const CaptionLook&) const = default;
    };
    CaptionLook CurrentLook() const;

    wxWindow* m_frame;
    CKXTimeLineWindow* m_window;
    wxBitmap m_play, m_pause, m_resume;
    wxAuiToolBar* m_toolbar = nullptr;
    wxAuiToolBar* m_paneTools = nullptr;
    CKXAudioInputIndicator* m_meter = nullptr;
    CKXVolumeSlider* m_volumePopup = nullptr;
    KXVolumeTargets m_volumeTargets;
    int m_rangeMask = 0;
    std::optional<CaptionLook> m_drawnLook;
};

class CKXTimeLineWindow : public wxPanel
{
public:
    CKXTimeLineWindow(wxWindow* frame, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxSize(600, 120), long style = wxTAB_TRAVERSAL | wxNO_BORDER,
                      const wxString& name = wxS("timelinewindow"));
    ~CKXTimeLineWindow() override;

    // Registers the graph with the document (null: removes it).
    void SetDocument(KXCommandDocument* document);
    wxWindow* GetFrame() const { return m_frame; }
    CKXTimelineCaptionPanel* GetCaptionPanel() const { return m_caption; }
    CKXTimeLineView* GetView() const { return m_view; }
    CKXRulerPanel* GetRuler() const { return m_ruler; }
    CKXVisibleAndLockPanel* GetHeaders() const { return m_headers; }
    CKXTimeLineSceneGraph* GetGraph() const;

private:
    void OnWaveCache(wxCommandEvent& event);
    std::vector<wxWindow*> KeyWindows() const;

    wxWindow* m_frame;
    CKXTimelineCaptionPanel* m_caption = nullptr;
    CKXTimeLineView* m_view = nullptr;
    CKXRulerPanel* m_ruler = nullptr;
    CKXVisibleAndLockPanel* m_headers = nullptr;
};

// The working copy of the ruler's marks and its drag.
struct KXRulerState
{
    wxBitmap buffer;
    // The scale, ticks and labels, which change only with the width, the zoom and the scroll:
    // a drag repaints the ruler on every step, but only its marks move.
    wxBitmap scale;
    double scalePps = 0;
    int scaleScroll = 0;
    // The label and its size of each time a dragged item marked: a drag of many items marks
    // as many times on every step.
    std::map<long, std::pair<wxString, wxSize>> markLabels;
    wxBitmap rangeStartImage, rangeEndImage, playHeadImage, removingImage;
    bool dirty = false;
    wxInt64 hover = -1;
    wxInt64 position = -1;
    wxInt64 rangeStart = -1;
    wxInt64 rangeEnd = -1;
    int dragMode = 0;
    int grab = 0;
    bool removing = false;
};

// One tick of the ruler: its x on the ruler, its height class (0 major, 1 half, 2 minor)
// and its label (empty: none).
struct KXRulerTick
{
    int x = 0;
    int kind = 0;
    wxString label;
};
// The ticks of a ruler width px wide at pps pixels per second scrolled by scroll px, from the
// first interval that reaches the window.
std::vector<KXRulerTick> kxRulerTicks(double pps, int scroll, int width);

class CKXRulerPanel : public wxPanel
{
public:
    CKXRulerPanel(CKXTimeLineWindow* window, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxS("timelineruler"));
    ~CKXRulerPanel() override;

    void Paint(wxDC& dc);
    void PushMarks();
    // Out: drag mode, time, grab offset.
    void HitTest(const wxPoint& point, int* mode, wxInt64* time, int* grab) const;
    const KXRulerState& GetState() const { return *m_state; }

    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnIdle(wxIdleEvent& event);
    int RulerX(wxInt64 t) const;
    int ScrollX() const;

    std::unique_ptr<KXRulerState> m_state;
    CKXTimeLineWindow* m_window;
    std::set<int> m_snaps;
    bool m_snapped = false;
};

class CKXVisibleAndLockPanel : public wxPanel
{
public:
    CKXVisibleAndLockPanel(CKXTimeLineWindow* window, wxWindowID id = wxID_ANY,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = 0, const wxString& name = wxS("timelineheaders"));
    ~CKXVisibleAndLockPanel() override;

    void Paint(wxDC& dc);
    // The header row under a panel y (> 26), -1 when none.
    int RowAt(int y) const;
    // The tooltip a point shows (empty: none).
    wxString TipAt(const wxPoint& point) const;
    // The header click at point; what OnLeftUp does.
    void ClickAt(const wxPoint& point, const wxMouseEvent& event);

    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    int ScrollY() const;

    struct Icons;
    std::unique_ptr<Icons> m_icons;
    CKXTimeLineWindow* m_window;
};
