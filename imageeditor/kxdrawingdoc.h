// The image editor's document, frame and view: one picture file opened through the document
// manager's invisible "*.png" template, kept as a list of drawing actions over the opened
// picture and composed from them, shown in a tab of the main window. Each save writes PNG and
// tells every open document which file changed (CKXResourceSavedEvent).
// GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/image.h>

#include "graphics/context/contextbase.h"
#include "imageeditor/kxresourcesavedevent.h"
#include "widgets/kxauimanager.h"

class CKXDrawAction;
class CKXDrawingCanvas;
class CKXDrawingStateCache;
class wxMenu;
class wxMenuBar;

// The largest picture the editor opens, in either direction.
constexpr int kxDRAWING_MAX_SIDE = 8192;

class CKXDrawingDoc : public wxDocument
{
public:
    CKXDrawingDoc();
    ~CKXDrawingDoc() override;

    bool SaveAs() override;
    wxCommandProcessor* OnCreateCommandProcessor() override;
    bool IsModified() const override;
    void Modify(bool modified) override;
    bool OnNewDocument() override;

    bool IsLoaded() const { return m_loaded; }
    int GetActionCount() const { return static_cast<int>(m_actions.size()); }
    // The document owns an accepted action. A picture-holding action whose picture could not
    // be kept is refused (false) and stays the caller's.
    bool AddAction(CKXDrawAction* action);
    CKXDrawAction* RemoveAction(int position);
    CKXDrawAction* GetAction(int position) const;

    bool HasState(int index) const;
    void RemoveState(int index);
    void StoreState(int index, const CKXGraphicsBitmap& bitmap);
    CKXGraphicsBitmap LoadState(int index);
    CKXDrawingStateCache& GetStateCache() { return *m_states; }

    CKXGraphicsBitmap GetImage();
    wxSize GetImageSize();

    // The opener wrote path for this document alone: it goes when the document does (unless a
    // Save As moved the document to a file of the user's). No other file is ever deleted.
    void SetOwnTemporaryFile(const wxString& path) { m_ownTemporaryFile = path; }

protected:
    bool DoSaveDocument(const wxString& path) override;
    bool DoOpenDocument(const wxString& path) override;

private:
    void ClearActions();
    void DeleteOwnTemporaryFile();
    void ShowError(const wxString& message) const;

    bool m_loaded = false;
    bool m_savedElsewhere = false;
    std::vector<CKXDrawAction*> m_actions;
    CKXGraphicsBitmap m_composed;
    // The last compose left out a part an action could not draw.
    bool m_composeFailed = false;
    int m_counter = 0;
    std::unique_ptr<CKXDrawingStateCache> m_states;
    wxString m_ownTemporaryFile;

    wxDECLARE_DYNAMIC_CLASS(CKXDrawingDoc);
};

using CKXDrawingFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

// The editor's window: a tab of the main window holding the canvas in a pane.
class CKXDrawingFrame : public CKXDrawingFrameBase
{
public:
    CKXDrawingFrame();
    CKXDrawingFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_FRAME_STYLE, const wxString& name = "drawingframe");
    ~CKXDrawingFrame() override;

#ifdef __WXGTK__
    // A tab, not a GTK window (see the project window).
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif

    CKXDrawingCanvas* GetCanvas() const { return m_canvas; }
    CKXDrawingDoc* GetDrawingDoc() const;
    // A new bar each time; hands back its "Recent Projects" and (empty) "Language" submenus.
    static wxMenuBar* CreateMenuBar(wxMenu** recentMenu, wxMenu** languageMenu);
    void InstallMenuBar();
    // The user changed shortcuts: the menus and the undo labels show the new ones.
    void OnShortcutsChanged(wxCommandEvent& event);

protected:
    // This tab's menus and the Drawing toolbar speak to this tab's view first, even while
    // the document manager still takes another view for the current one.
    bool TryBefore(wxEvent& event) override;

private:
    void ApplyShortcuts();

    // The program's pane look and layout pass, as in every framed window.
    CKXAuiManager m_manager;
    // Owned by the frame once set.
    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_recentMenu = nullptr;
    wxMenu* m_languageMenu = nullptr;
    CKXDrawingCanvas* m_canvas = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CKXDrawingFrame);
};

class CKXDrawingView : public wxView
{
public:
    CKXDrawingView() = default;
    ~CKXDrawingView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    CKXDrawingFrame* GetDrawingFrame() const { return m_frame; }
    CKXDrawingCanvas* GetCanvas() const;
    CKXDrawingDoc* GetDrawingDoc() const;
    // The command table (kxdrawingviewcommands.cpp); bound once, unbound exactly once.
    void ConnectCommands();
    void DisconnectCommands();

    void OnPassOn(wxCommandEvent& event);
    void OnUpdatePassOn(wxUpdateUIEvent& event);
    void OnUpdateNothing(wxUpdateUIEvent& event);
    void OnUpdateNeedsCanvas(wxUpdateUIEvent& event);
    void OnSelectTool(wxCommandEvent& event);
    void OnUpdateSelectTool(wxUpdateUIEvent& event);
    void OnDropDown(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnSpin(wxCommandEvent& event);
    void OnUpdateSpin(wxUpdateUIEvent& event);
    void OnUpdateColourTool(wxUpdateUIEvent& event);
    void OnPickColour(wxCommandEvent& event);
    void OnUpdatePickColour(wxUpdateUIEvent& event);
    void OnAntialias(wxCommandEvent& event);
    void OnUpdateAntialias(wxUpdateUIEvent& event);
    void OnInsertImage(wxCommandEvent& event);
    void OnTransform(wxCommandEvent& event);
    void OnScaleImage(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnUpdateEdit(wxUpdateUIEvent& event);
    void OnZoom(wxCommandEvent& event);
    void OnUpdateZoomLevel(wxUpdateUIEvent& event);
    void OnUpdateZoomReset(wxUpdateUIEvent& event);
    void OnUpdateZoomIn(wxUpdateUIEvent& event);
    void OnUpdateZoomOut(wxUpdateUIEvent& event);
    void OnUpdateZoomMenu(wxUpdateUIEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);

private:
    // The composed picture with its alpha; invalid without a loaded document.
    wxImage GetComposedImage();
    // One undo step that replaces the whole picture. A picture past the pixel cap, or one
    // that cannot be kept for undo, is refused with a message and records nothing.
    bool SubmitWholeImage(const wxImage& image, const wxString& name);
    bool SubmitWholeBitmap(const CKXGraphicsBitmap& picture, const wxString& name);
    bool RefusedByPixelCap(const wxSize& size) const;

    CKXDrawingFrame* m_frame = nullptr;
    bool m_commandsBound = false;

    wxDECLARE_DYNAMIC_CLASS(CKXDrawingView);
};

// The Drawing toolbar's tool buttons and the tool kind each selects.
int kxDrawToolForCommand(int commandId);

// Set by the main window: how an active editor asks for its toolbars (mode 4) and gives them
// back (mode 1). Nothing happens while it is empty.
void kxSetDrawingToolbarModeHandler(std::function<void(int)> handler);
void kxSetDrawingToolbarMode(int mode);

// The invisible image template ("*.png", view type "DrawingView"); the manager owns it.
wxDocTemplate* kxRegisterImageTemplate(wxDocManager* docManager);
// The image template of the manager, or null.
wxDocTemplate* kxFindImageTemplate(wxDocManager* docManager);
