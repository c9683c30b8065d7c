// The project document: one open project file through the document/view framework. It owns
// the CKXProject bound to the file and the undo history, opens with the password prompt,
// saves, saves as, asks to save and closes, keeps the project's backup copy while it is open
// and routes change hints to its views. Every prompt goes through KXDocumentUI. GUI thread
// only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/docview.h>

#include "app/commands/kxcommand.h"
#include "app/commands/kxdocobserver.h"
#include "model/base/kxprogress.h"

class CKXProject;
class CKXResourceSavedEvent;

// Unlimited undo history; changed when the current command is not the one of the last save.
class CKXCommandProcessor : public wxCommandProcessor
{
public:
    CKXCommandProcessor() : wxCommandProcessor(-1) {}
    bool IsDirty() const override;
};

// Shows the progress of a long project operation in the main window's status bar for its
// life. An operation reporting through it is never cancelled.
class CKXDocProgressManager : public CKXProgressManager
{
public:
    explicit CKXDocProgressManager(const wxString& text);
    ~CKXDocProgressManager() override;
    CKXDocProgressManager(const CKXDocProgressManager&) = delete;
    CKXDocProgressManager& operator=(const CKXDocProgressManager&) = delete;

    bool UpdateProgress(int value, const wxString& text) override;
};

class CKestrixDoc : public wxDocument, public KXCommandDocument
{
public:
    CKestrixDoc();
    ~CKestrixDoc() override;

    bool Save() override;
    bool SaveAs() override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    wxCommandProcessor* OnCreateCommandProcessor() override;
    bool IsModified() const override;
    // Marks the history saved when false; the title is left alone.
    void Modify(bool modified) override;
    // Hints sent from within any document's UpdateAllViews are dropped; no hint is 4022.
    void UpdateAllViews(wxView* sender = nullptr, wxObject* hint = nullptr) override;

    // The project's long operations under progress, windows disabled; the project's code.
    int LoadProject(const wxString& path, const wxString& password);
    int SaveProjectFile();
    int SaveProjectFileAs(const wxString& path);

    // Writes the project into its backup copy; the backup list learns of it on success.
    // While autosave is held the backup waits and runs when the hold ends.
    void BackupProject();
    bool IsBackupPending() const { return m_backupPending; }
    // Writes what can be read of the project into a new file the user picks; the document
    // stays on its own file.
    void RecoverProject();

    // A fresh document takes over a new project and owns it; it counts as changed.
    void TakeCaptureProject(std::unique_ptr<CKXProject> project);
    // Moves every slide of the capture project in after the current slide as one undoable
    // command, then deletes the capture project (and its never-saved file).
    void InsertCapturedSlides(std::unique_ptr<CKXProject> captureProject, const wxString& label);
    // One undoable command inserting the slides after the current slide, or at the end
    // without one; the command takes the slides.
    void InsertSlides(const std::vector<CKXSlide*>& slides, CKXProject* source, const wxString& label);
    // One undoable command pasting slide content into slide; it takes what it is given.
    void PasteObjects(const KXControlPtrList& objects, const KXZoomAreaList& areas, CKXCursorPath* path,
                      CKXClosedCaption* captions, CKXSlide* slide, CKXProject* source,
                      const wxString& label);

    // ---- KXCommandDocument
    CKXProject* GetProject() const override { return m_project.get(); }
    void UpdateViews(const CKXUpdateViewInfo& hint) override;
    // No narration is recorded yet: nothing to stop, and no marks but the timeline's own.
    void StopNarrationRecording() override {}
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    void SetTimelinePosition(wxInt64 time, int index) override;
    void SetTimelineRange(wxInt64 start, wxInt64 end) override;
    // A set play head counts as state 1; playback is not built yet.
    KXTimelineMarks GetTimelineMarks() const override;
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override;
    wxInt64 GetTimelinePosition() const { return m_timelinePosition; }

    // The frame of the first view; null without a view.
    wxWindow* GetProjectFrame() const;
    // A backup copy opened from the recovery offer: saved only under a new name, its copy
    // kept at close.
    void SetBackupProject(bool backup) { m_backupProject = backup; }
    bool IsBackupProject() const { return m_backupProject; }

    // 0 off, 1 the active-window area of slide backgrounds is shown, 2 it is edited.
    int GetActiveWindowMode() const override { return m_activeWindowMode; }
    void EnableActiveWindowBackground(bool on);
    void SetActiveWindowMode2(bool on);
    // Hint 12 with the mode, which the project keeps in its settings.
    void NotifyActiveWindowMode();

    // ---- edits kept apart from the history (kestrixdocedits.cpp)
    // A saved picture of a pending edit becomes a new resource and, on its slide, the
    // background or the image object's picture: one "Edit Image" command.
    void OnResourceSaved(CKXResourceSavedEvent& event);
    // The selected audio objects of the current slide become one, and so do the video objects
    // (and likewise on the project slide): the earliest plays the media of the others after
    // its own, the others go. One undoable command.
    void JoinAudioVideoObjects();

protected:
    void OnAutosaveReleased() override;

private:
    // The project's code, or nullopt when the user cancelled the password prompt.
    std::optional<int> OpenWithPassword(const wxString& path);
    // Runs and stores a command that holds actions; drops an empty one.
    void SubmitOrDrop(std::unique_ptr<KXCommand> command);
    void ReadActiveWindowMode();
    void SetTitleForFile(const wxString& path);
    // The corruption question; true when the user wants the project recovered.
    bool AskToRecover(wxWindow* parent);
    // Also removes the backup copy made at open, which holds nothing the file lacks.
    void DropProject();
    bool AskVersionUpgrade();

    std::unique_ptr<CKXProject> m_project;
    bool m_backupProject = false;
    bool m_backupPending = false;
    wxInt64 m_timelinePosition = -1;
    wxInt64 m_rangeStart = -1;
    wxInt64 m_rangeEnd = -1;
    int m_activeWindowMode = 0;

    wxDECLARE_DYNAMIC_CLASS(CKestrixDoc);
};
