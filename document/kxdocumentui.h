// Everything the project document asks or tells the user, and the little it needs of the
// main window, goes through the one installed KXDocumentUI: the document opens no window
// itself. This base answers every question as cancelled and shows nothing, so the document
// runs without a display; the application installs the dialogs (app/kxdialogdocumentui.h),
// tests install one that answers from a script. GUI thread only.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/defs.h>
#include <wx/string.h>

class wxWindow;

class KXDocumentUI
{
public:
    KXDocumentUI();
    KXDocumentUI(const KXDocumentUI&) = delete;
    KXDocumentUI& operator=(const KXDocumentUI&) = delete;
    virtual ~KXDocumentUI();

    // A message box; an empty caption is the toolkit's default one. Answers as wxMessageBox:
    // wxOK, wxYES, wxNO or wxCANCEL (here: the most cautious answer the style offers).
    virtual int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent);
    // False on Cancel; else password holds the text entered.
    virtual bool AskPassword(const wxString& /*message*/, wxWindow* /*parent*/, wxString& /*password*/)
    {
        return false;
    }
    // The file dialog of Save As, opened on the proposed folder and name, asking before it names
    // an existing file; empty on Cancel.
    virtual wxString AskSaveAsPath(wxWindow* /*parent*/, const wxString& /*proposed*/) { return wxString(); }
    // The target of a recovery, asking before it names an existing file; empty on Cancel.
    virtual wxString AskRecoveryPath(wxWindow* /*parent*/) { return wxString(); }
    // Existing project files picked in folder; empty on Cancel.
    virtual wxArrayString AskProjectFiles(wxWindow* /*parent*/, const wxString& /*folder*/)
    {
        return wxArrayString();
    }

    // The main window, repainted before long operations and left enabled while a project
    // opens; null when there is none.
    virtual wxWindow* GetMainWindow() { return nullptr; }
    virtual void ShowProgress(bool /*show*/, const wxString& /*text*/) {}
    virtual void UpdateProgress(int /*value*/, const wxString& /*text*/) {}
    // A busy window over parent with the text, until HideBusyWindow.
    virtual void ShowBusyWindow(const wxString& /*text*/, wxWindow* /*parent*/) {}
    virtual void HideBusyWindow() {}
    // The modal progress of a cancellable operation ("Pellora", can abort): shown, moved
    // (false once the user cancelled) and closed.
    virtual void BeginTaskProgress(const wxString& /*message*/, wxWindow* /*parent*/) {}
    virtual bool StepTaskProgress(int /*value*/, const wxString& /*message*/) { return true; }
    virtual void EndTaskProgress() {}
    // A Yes/No question ("Pellora") with a check box; checked goes in and comes back.
    // wxID_YES or wxID_NO.
    virtual int AskWithCheckBox(const wxString& /*text*/, const wxString& /*check*/, bool& /*checked*/,
                                wxWindow* /*parent*/)
    {
        return wxID_NO;
    }

    // Puts path on top of the recent projects.
    virtual void PutRecentProject(const wxString& /*path*/) {}
};

// The installed one; the silent base until another is set.
KXDocumentUI& kxGetDocumentUI();
// Takes ui; null puts the silent base back.
void kxSetDocumentUI(std::unique_ptr<KXDocumentUI> ui);

// "Pellora Project (*.lwproj)|*.lwproj", translated.
wxString kxProjectFileWildcard();
