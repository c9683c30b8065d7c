// The slide canvas of a project window: a scrollable, zoomable scene view that owns the
// slide scene graph of the document's current slide. The window adds what belongs to it
// rather than to the scene: its zoom steps and the zoom read-out in the status bar, the
// canvas colour and snapping switch kept in the settings, the context menu of the canvas,
// and the rule that a click into it narrows a multi-slide selection to the current slide.
// GUI thread only.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include <wx/timer.h>

#include "graphics/scene/sceneview.h"

class CKXControl;
class CKXInlineHTMLEditor;
class CKXResourcesTableMan;
class CKXSlide;
class CKXSlideSceneGraph;
class KXCommandDocument;
class wxMenu;

// The shared submenus of the context menu and the last touch (shortcuts in the labels,
// icons), which the application shell owns; any of them may be left empty.
struct KXCanvasMenus
{
    std::function<wxMenu*()> displayOrder;
    std::function<wxMenu*()> annotations;
    std::function<wxMenu*()> interactions;
    std::function<wxMenu*()> slideBackground;
    // The picture of a command by its id, for the preview entries.
    std::function<wxBitmap(int commandId)> commandIcon;
    std::function<void(wxMenu*)> finish;
};

class CKXSlideCanvas : public CKXSceneViewWindow
{
public:
    // Without a document the canvas is a plain scene view: no context menu, no slide rule.
    CKXSlideCanvas(wxWindow* parent, KXCommandDocument* document, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxHSCROLL | wxVSCROLL, const wxString& name = wxASCII_STR(wxPanelNameStr));
    // Keeps the snapping switch in the settings.
    ~CKXSlideCanvas() override;

    // Takes the keyboard itself, never handing it to a child.
    void SetFocus() override;
    // Reached with Tab like any control, whatever its text editor child would make of it.
    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }
    void SetCanFocus(bool canFocus) override;

    void OnLeftDown(wxMouseEvent& event) override;
    void OnRightDown(wxMouseEvent& event) override;
    void OnRightUp(wxMouseEvent& event) override;
    void OnMiddleDown(wxMouseEvent& event) override;
    void OnMouseWheel(wxMouseEvent& event) override;
    void DrawBackground(CKXGraphicsContext* gc) override;
    // Draws without the text pictures the renderer program has not made yet (the first of each
    // object's) and again once they are in.
    void OnDraw(wxDC& dc) override;
    virtual void OnLeaveWindow(wxMouseEvent& event);
    // An edit open while the shortcuts change takes the new ones at once.
    void OnShortcutsChanged(wxCommandEvent& event);

    // Shows the slide (null: nothing); a scroll position of (-1, -1) keeps the current one.
    void SetSlide(CKXSlide* slide, const wxPoint& scroll);
    CKXSlide* GetSlide() const;
    CKXSlideSceneGraph* GetSlideGraph() const;

    // Limited to 0.1 .. 4.0; an anchor with a negative x scrolls to the start.
    void SetZoom(double factor, const wxPoint& anchor = wxPoint(-1, -1));
    double GetZoom() const;
    // The factor a zoom command 16036-16048 asks for at the current zoom; -1 for other ids.
    double GetZoomForCommand(int commandId) const;
    void ZoomByCommand(int commandId);
    // The zoom as the status bar shows it: the integer part of factor x 100 + 0.1.
    static int ZoomPercent(double factor);

    KXCommandDocument* GetDocument() const { return m_document; }
    CKXControl* GetActiveObject() const;
    void SetCanvasColour(const wxColour& colour);
    const wxColour& GetCanvasColour() const { return m_colour; }
    // The project window's view became the active one.
    void OnViewActivated();
    // A click into the canvas with several slides selected keeps only the current one.
    void SelectOnlyCurrentSlide();
    // The main window's toolbar mode; the project window connects it.
    void SetToolbarModeHandler(std::function<void(int)> handler);
    void SetMenus(KXCanvasMenus menus) { m_menus = std::move(menus); }
    // The context menu of the canvas as it would pop up now; null without document or slide.
    wxMenu* BuildContextMenu();
    // The in-place rich-text editor, made by the first edit and kept between edits; a child
    // window of the canvas, so the canvas's destruction takes it along.
    CKXInlineHTMLEditor* GetTextEditor() const { return m_textEditor; }
    // The text editor, made hidden when there is none yet.
    CKXInlineHTMLEditor* MakeTextEditor();
    // Makes the text editor, its page loading, at the first idle time while the canvas shows,
    // so that the browser engine starts before the first edit rather than at its double-click;
    // where the engine's libraries load on first use, they load on a worker first.
    void PrepareTextEditorAtIdle();
    // The text editor while a note's text is edited in place; null otherwise.
    CKXInlineHTMLEditor* GetActiveTextEditor() const;
    // Runs then with the text edited in place in the document: an open edit is ended and kept
    // first, and one that is ending (its page still taking the keys typed) is waited for.
    void AfterTextEdit(std::function<void()> then);
    // Hears the worker's preview frames of the shown slide's project (null: of none). The graph
    // stops it when the document leaves, as the document's project may go before the canvas.
    void ListenForPreviews(CKXResourcesTableMan* table);
    // While a document is open the worker's ready thumbnails of its project's resources
    // (projectTable) and of the library's reach the canvas; null stops both. Stopped when the
    // document closes or leaves, and at the latest before the canvas goes.
    void ListenForThumbnails(CKXResourcesTableMan* projectTable);

private:
    void ShowZoomReadout();
    void DecodeBackgroundAhead(CKXSlide* slide);
    void OnIdlePrepareTextEditor(wxIdleEvent& event);
    void OnEditorTimer(wxTimerEvent& event);
    void OnTextPicturesTimer(wxTimerEvent& event);
    void OnPaintNoteSlide(wxPaintEvent& event);
    void OnContextMenuKey(wxContextMenuEvent& event);
    void OnResourcePreviewFrame(wxCommandEvent& event);
    static void SetStatusField(const wxString& text);

    KXCommandDocument* m_document;
    wxEventType m_shortcutsChanged = wxEVT_NULL;
    wxColour m_colour;
    std::function<void(int)> m_toolbarMode;
    KXCanvasMenus m_menus;
    CKXInlineHTMLEditor* m_textEditor = nullptr;
    // A slide has been painted: the editor's engine, seconds to start the first time, waits
    // for that.
    bool m_slidePainted = false;
    // Loads the engine's libraries ahead of the editor; joined before the canvas goes.
    std::thread m_engineLoader;
    std::atomic<bool> m_engineLoaded{false};
    wxTimer m_editorTimer{this};
    // The next step of making the editor ahead (OnEditorTimer).
    int m_editorStep = 0;
    // Runs while text pictures a drawing lacked are being made.
    wxTimer m_textPicturesTimer{this};
    // The tables whose preview frames this canvas hears (not owned); each is left before the
    // canvas goes.
    CKXResourcesTableMan* m_previewTable = nullptr;
    CKXResourcesTableMan* m_libraryPreviewTable = nullptr;
    // The tables whose ready thumbnails this canvas hears (not owned), under the same rule.
    CKXResourcesTableMan* m_thumbnailTable = nullptr;
    CKXResourcesTableMan* m_libraryThumbnailTable = nullptr;
};
