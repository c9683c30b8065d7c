// The image editor's document, frame and view: one picture file opened through the document
// manager's invisible "*.png" template, kept as a list of drawing actions over the opened
// picture and composed from them, shown in a tab of the main window. Each save writes PNG and
// tells every open document which file changed (CKXResourceSavedEvent).
// GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/image.h>

#include "graphics/context/contextbase.h"
#include "imageeditor/kxresourcesavedevent.h"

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
    const wxString& GetOwnTemporaryFile() const { return m_ownTemporaryFile; }
    bool IsSavedElsewhere() const { return m_savedElsewhere; }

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
    void InstallMenuBar();

protected:
    // This tab's menus and the Drawing toolbar speak to this tab's view first, even while
    // the document manager still takes another view for the current one.
    bool TryBefore(wxEvent& event) override;

private:
    wxAuiManager m_manager;
    wxMenuBar* m_menuBar = nullptr;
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
    void ConnectCommands();
    void DisconnectCommands();

    // The menu and toolbar commands the view answers.
    static constexpr int kUndoId = 16006;
    static constexpr int kRedoId = 16007;
    static constexpr int kCopyId = 16008;
    static constexpr int kCutId = 16009;
    static constexpr int kPasteId = 16010;
    static constexpr int kDeleteId = 16011;

private:
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnUpdateEdit(wxUpdateUIEvent& event);
    void OnTool(wxCommandEvent& event);
    void OnUpdateTool(wxUpdateUIEvent& event);
    void OnZoom(wxCommandEvent& event);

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
