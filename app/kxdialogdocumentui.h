// The document's questions as the toolkit's plain dialogs: what the application installs, and
// what window tests install where a dialog is part of what they drive. GUI thread only.
#pragma once

#include <memory>

#include "document/kxdocumentui.h"

class wxBusyInfo;
class wxProgressDialog;

// Sets the program's file and folder choosers up (kxCentreFileChoosersOnParent), starting where
// the active project lies, or in the folder of new projects without one. Call once, at start.
void kxSetUpFileChoosers();

class KXDialogDocumentUI : public KXDocumentUI
{
public:
    KXDialogDocumentUI();
    ~KXDialogDocumentUI() override;

    int Message(const wxString& text, const wxString& caption, long style, wxWindow* parent) override;
    bool AskPassword(const wxString& message, wxWindow* parent, wxString& password) override;
    wxString AskSaveAsPath(wxWindow* parent, const wxString& proposed) override;
    wxString AskRecoveryPath(wxWindow* parent) override;
    wxArrayString AskProjectFiles(wxWindow* parent, const wxString& folder) override;
    void BeginTaskProgress(const wxString& message, wxWindow* parent) override;
    bool StepTaskProgress(int value, const wxString& message) override;
    void EndTaskProgress() override;
    int AskWithCheckBox(const wxString& text, const wxString& check, bool& checked, wxWindow* parent) override;
    void ShowBusyWindow(const wxString& text, wxWindow* parent) override;
    void HideBusyWindow() override;

private:
    std::unique_ptr<wxProgressDialog> m_taskProgress;
    std::unique_ptr<wxBusyInfo> m_busy;
};
