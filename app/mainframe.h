// The program's one top-level window: the multiple-document parent frame of the
// document/view framework. Project windows open as tabs of its client area (the toolkit's
// AUI MDI frames under the document/view templates); it carries the menu bar, the docking
// panes of its AUI manager and the status bar, accepts dropped files, and applies the
// shared shortcut profile to itself and its menus. GUI thread only.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/timer.h>

class wxDocument;

using CKXMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

class CKXMainFrame : public CKXMainFrameBase
{
public:
    CKXMainFrame(wxDocManager* docManager, wxFrame* parent, wxWindowID id, const wxString& title,
                 const wxPoint& position, const wxSize& size, long style, const wxString& name);
    ~CKXMainFrame() override;

    void BringToFront();
    // Null when no file exists at path; otherwise what the document manager opens, silently.
    wxDocument* OpenProjectFile(const wxString& path);
    // Both do nothing without a status bar.
    void UpdateProgress(int value, const wxString& text);
    void ShowProgress(bool show, const wxString& text);

    void SetAutosaveAllowed(bool allowed) { m_autosaveAllowed = allowed; }
    bool IsAutosaveAllowed() const { return m_autosaveAllowed; }

    wxAuiManager& GetAuiManager() { return m_auiManager; }

private:
    void CreateMainMenuBar();
    void CreateMainStatusBar();
    void LoadPerspective();

    void OnClose(wxCloseEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnIPCCommand(wxCommandEvent& event);
    // Takes one message of the single-instance channel a second.
    void OnTimer(wxTimerEvent& event);
    void OnHotkeysChanged(wxCommandEvent& event);

    wxAuiManager m_auiManager;
    wxStatusBar* m_statusBar = nullptr;
    bool m_autosaveAllowed = true;
    wxTimer m_messageTimer{this};

    wxDECLARE_EVENT_TABLE();
};
