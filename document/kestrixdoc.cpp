#include "document/kestrixdoc.h"

#include "commands/kxcommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "commands/kxcommandparam.h"
#include "commands/kxslidecmdaction.h"
#include "document/kxbackupfolder.h"
#include "document/kxdocumentui.h"
#include "document/kxprojectfiles.h"
#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxvaluetext.h"
#include "imageeditor/kxresourcesavedevent.h"
#include "media/kxaudiorecorder.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectmanager.h"
#include "model/resources/kxwavecache.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKestrixDoc, wxDocument);

namespace {

// The project's name changed; the first parameter is the name replaced.
constexpr int kProjectRenamed = 4001;
constexpr const char* kActiveWindowKey = "ui.slidebackground.activewin";

// One recursion guard for every document: a hint sent from within any delivery is lost.
bool g_updatingViews = false;

KXDocumentUI& UI()
{
    return kxGetDocumentUI();
}

int Tell(const wxString& text, wxWindow* parent)
{
    return UI().Message(text, kxPRODUCT_NAME, wxOK | wxCENTRE, parent);
}

// Default caption, no parent.
void Report(const wxString& text)
{
    UI().Message(text, wxString(), wxOK | wxCENTRE, nullptr);
}

// A long operation of the project: the main window repainted, the other windows disabled
// and the progress in the status bar for its life.
class ProjectOperation
{
public:
    ProjectOperation(CKXProject& project, const wxString& text, bool keepMainWindow) : m_project(project)
    {
        wxWindow* main = UI().GetMainWindow();
        if (main)
            main->Update();
        m_disabler.emplace(keepMainWindow ? main : static_cast<wxWindow*>(nullptr));
        m_progress.emplace(text);
        m_project.SetProgressManager(&*m_progress);
    }
    ~ProjectOperation() { m_project.SetProgressManager(nullptr); }
    ProjectOperation(const ProjectOperation&) = delete;
    ProjectOperation& operator=(const ProjectOperation&) = delete;

private:
    CKXProject& m_project;
    std::optional<wxWindowDisabler> m_disabler;
    std::optional<CKXDocProgressManager> m_progress;
};


bool IsWritable(const wxString& path)
{
    if (wxFileExists(path))
        return wxFile::Access(path, wxFile::write);
    wxFileName name(path);
    name.MakeAbsolute();
    return wxFileName::IsDirWritable(name.GetPath());
}

// Why the file at path cannot be opened as a project, told from the file alone; empty when it
// may be one.
wxString WhyNoProject(const wxString& path)
{
    struct stat info = {};
    if (::stat(path.utf8_string().c_str(), &info) != 0)
        return wxString::Format(_("Could not open file %s."), path);
    if (S_ISDIR(info.st_mode))
        return wxString::Format(_("Could not open %s.\nIt is a folder, not a project file."), path);
    const wxString notProject =
        wxString::Format(_("Could not open %s.\nIt is not a %s project file."), path, kxPRODUCT_NAME);
    if (!S_ISREG(info.st_mode))
        return notProject;
    if (::access(path.utf8_string().c_str(), R_OK) != 0)
        return wxString::Format(_("Could not open %s.\nNot enough permission"), path);
    if (info.st_size == 0)
        return wxString::Format(_("Could not open %s.\nThe file is empty."), path);
    return kxLooksLikeProjectDatabase(path) ? wxString() : notProject;
}

} // namespace

// ---- CKXCommandProcessor, CKXDocProgressManager

bool CKXCommandProcessor::IsDirty() const
{
    if (!m_currentCommand || !m_lastSavedCommand)
        return bool(m_currentCommand) != bool(m_lastSavedCommand);
    return m_currentCommand != m_lastSavedCommand;
}

CKXDocProgressManager::CKXDocProgressManager(const wxString& text)
{
    UI().ShowProgress(true, text);
}

CKXDocProgressManager::~CKXDocProgressManager()
{
    UI().ShowProgress(false, wxString());
}

bool CKXDocProgressManager::UpdateProgress(int value, const wxString& text)
{
    if (value < 0)
        return UI().Message(text, kxPRODUCT_NAME, wxYES_NO, UI().GetMainWindow()) == wxYES;
    UI().UpdateProgress(value, text);
    return true;
}

// ---- construction

CKestrixDoc::CKestrixDoc()
{
    Bind(kxEVT_RESOURCE_SAVED, &CKestrixDoc::OnResourceSaved, this);
    Bind(wxEVT_TIMER, &CKestrixDoc::OnPlaybackTimer, this, kxPLAYBACK_TIMER_ID);
}

CKestrixDoc::~CKestrixDoc()
{
    if (m_playbackTimer)
        m_playbackTimer->Stop();
    CloseRecorder();
    for (KXDocObserver* observer : std::vector<KXDocObserver*>(GetObservers()))
        RemoveObserver(observer);
    // The history's commands may hold slides and objects of the project: they go first.
    if (wxCommandProcessor* history = GetCommandProcessor())
        history->ClearCommands();
    // A document whose open failed late is deleted without being closed.
    if (!m_backupProject)
        DropProject();
    m_project.reset();
}

wxCommandProcessor* CKestrixDoc::OnCreateCommandProcessor()
{
    return new CKXCommandProcessor;
}

bool CKestrixDoc::IsModified() const
{
    const wxCommandProcessor* history = GetCommandProcessor();
    return (history && history->IsDirty()) || wxDocument::IsModified() ||
           (m_project && m_project->IsModified());
}

void CKestrixDoc::Modify(bool modified)
{
    m_documentModified = modified;
    if (!modified && GetCommandProcessor())
        GetCommandProcessor()->MarkAsSaved();
}

wxWindow* CKestrixDoc::GetProjectFrame() const
{
    const wxView* view = GetFirstView();
    return view ? view->GetFrame() : nullptr;
}

// ---- hints

void CKestrixDoc::UpdateAllViews(wxView* sender, wxObject* hint)
{
    if (g_updatingViews)
        return;
    g_updatingViews = true;
    CKXUpdateViewInfo refresh(kxHINT_REFRESH, nullptr, nullptr, false);
    if (!hint)
        hint = &refresh;
    // A hint of another class is passed on untouched; the toolkit's cast would first take it
    // for a change hint.
    if (const auto* info = dynamic_cast<const CKXUpdateViewInfo*>(hint); info && m_project) {
        const KXCommandParam* first = info->GetParam(0);
        if (info->GetCode() == kxSLIDE_CMD_BG_IMAGE && first && first->GetSlide()) {
            m_project->RemoveSlideThumbnail(first->GetSlide()->GetId());
        } else if (info->GetCode() == kProjectRenamed && first) {
            const wxString old = first->GetString();
            wxString title = GetTitle();
            if (old.empty())
                title.Prepend(m_project->GetName());
            else
                title.Replace(old, m_project->GetName(), false);
            SetTitle(title);
            SetFilename(GetFilename(), true);
        }
    }
    wxDocument::UpdateAllViews(sender, hint);
    g_updatingViews = false;
}

void CKestrixDoc::UpdateViews(const CKXUpdateViewInfo& hint)
{
    CKXUpdateViewInfo copy(hint.GetCode(), hint.GetParams(), hint.GetOriginator(), hint.IsUndo());
    UpdateAllViews(nullptr, &copy);
}

KXTimelineMarks CKestrixDoc::GetTimelineMarks() const
{
    KXTimelineMarks marks;
    marks.state = m_narrationState;
    marks.paused = m_paused;
    marks.position = m_timelinePosition;
    marks.playback = m_currentTime;
    marks.playbackStartTick = m_startClock;
    marks.rangeStart = m_rangeStart;
    marks.rangeEnd = m_rangeEnd;
    return marks;
}

bool CKestrixDoc::SubmitCommand(std::unique_ptr<KXCommand> command)
{
    wxCommandProcessor* history = GetCommandProcessor();
    if (!history)
        return KXCommandDocument::SubmitCommand(std::move(command));
    return command && history->Submit(command.release(), true);
}

void CKestrixDoc::OnAutosaveReleased()
{
    if (m_backupPending)
        BackupProject();
}

// ---- active window mode

void CKestrixDoc::EnableActiveWindowBackground(bool on)
{
    if (on == (m_activeWindowMode != 0))
        return;
    m_activeWindowMode = on ? 1 : 0;
    NotifyActiveWindowMode();
}

void CKestrixDoc::SetActiveWindowMode2(bool on)
{
    if (on ? m_activeWindowMode == 2 : m_activeWindowMode != 2)
        return;
    m_activeWindowMode = on ? 2 : 1;
    NotifyActiveWindowMode();
}

void CKestrixDoc::NotifyActiveWindowMode()
{
    KXCommandParamList params;
    params.push_back(std::make_unique<KXCommandParam>());
    params.back()->InitLong(m_activeWindowMode);
    CKXUpdateViewInfo hint(kxHINT_ACTIVE_WINDOW_MODE, &params, nullptr, false);
    UpdateAllViews(nullptr, &hint);
    if (m_project)
        m_project->GetConfigsTable()->SetLong(kActiveWindowKey, m_activeWindowMode);
}

void CKestrixDoc::ReadActiveWindowMode()
{
    m_activeWindowMode = m_project->GetConfigsTable()->GetLong(kActiveWindowKey, 0);
}

// ---- taking over a new project

void CKestrixDoc::TakeCaptureProject(std::unique_ptr<CKXProject> project)
{
    wxWindowDisabler disabler;
    m_project = std::move(project);
    if (m_project) {
        const wxString path = m_project->GetFilePath();
        SetTitleForFile(path);
        SetFilename(path, true);
        ReadActiveWindowMode();
    }
    Modify(true);
    CKXUpdateViewInfo refresh(kxHINT_REFRESH, nullptr, nullptr, false);
    UpdateAllViews(nullptr, &refresh);
}

void CKestrixDoc::InsertCapturedSlides(std::unique_ptr<CKXProject> captureProject, const wxString& label)
{
    if (!captureProject || !m_project)
        return;
    std::vector<CKXSlide*> slides;
    while (CKXSlide* slide = captureProject->PopSlide(0))
        slides.push_back(slide);
    if (!slides.empty())
        InsertSlides(slides, captureProject.get(), label);
}

void CKestrixDoc::InsertSlides(const std::vector<CKXSlide*>& slides, CKXProject* source,
                               const wxString& label)
{
    auto command = std::make_unique<KXCommand>(this, true, label, nullptr);
    int index = m_project->GetCurrentSlideIndex();
    if (index >= 0) {
        ++index;
    } else {
        wxCriticalSectionLocker lock(m_project->GetLock());
        index = m_project->GetSlideCount();
    }
    command->AddInsertSlidesActions(slides, source, index);
    SubmitOrDrop(std::move(command));
}

void CKestrixDoc::PasteObjects(const KXControlPtrList& objects, const KXZoomAreaList& areas,
                               CKXCursorPath* path, CKXClosedCaption* captions, CKXSlide* slide,
                               CKXProject* source, const wxString& label)
{
    auto command = std::make_unique<KXCommand>(this, true, label, nullptr);
    command->AddInsertSlideContentActions(objects, areas, path, captions, slide, source);
    SubmitOrDrop(std::move(command));
}

void CKestrixDoc::SubmitOrDrop(std::unique_ptr<KXCommand> command)
{
    // Submit owns the command from here on, deleting it itself when it fails.
    if (!command->GetActions().empty())
        GetCommandProcessor()->Submit(command.release(), true);
}

void CKestrixDoc::SetTitleForFile(const wxString& path)
{
    SetTitle(m_project->GetName() + " - " + wxFileName(path).GetFullName());
}

// ---- the project's long operations

int CKestrixDoc::LoadProject(const wxString& path, const wxString& password)
{
    ProjectOperation operation(*m_project, _("Opening project..."), true);
    return m_project->Open(path, password);
}

int CKestrixDoc::SaveProjectFile()
{
    // The waveform decoder reads none of its resources while the file is written.
    const KXWaveDecodingHold held(KXWaveCache::GetIfRunning());
    ProjectOperation operation(*m_project, wxString::Format(_("Saving %s"), GetFilename()), false);
    return m_project->Save();
}

int CKestrixDoc::SaveProjectFileAs(const wxString& path)
{
    // The waveform decoder reads none of its resources while the file is written.
    const KXWaveDecodingHold held(KXWaveCache::GetIfRunning());
    ProjectOperation operation(*m_project, wxString::Format(_("Saving as %s"), path), false);
    return m_project->CopyTo(path);
}

// ---- open

std::optional<int> CKestrixDoc::OpenWithPassword(const wxString& path)
{
    return kxOpenWithPassword([this, &path](const wxString& password) { return LoadProject(path, password); },
                              _("Project is protected. Please enter password to open: "), GetProjectFrame(),
                              nullptr);
}

void CKestrixDoc::DropProject()
{
    if (m_project)
        m_project->DeleteBackupFile();
    m_project.reset();
}

bool CKestrixDoc::AskToRecover(wxWindow* parent)
{
    // What could not be read whole, so the author knows where to look before deciding.
    const wxString damage = m_project ? m_project->DescribeDamage() : wxString();
    const wxString question =
        wxString::Format(_("%s detects this project is corrupted and you may loose your work if continue editing.\n"),
                         kxPRODUCT_NAME) +
        (damage.empty() ? wxString()
                        : "\n" + damage + "\n" +
                              _("What could not be read is kept as the file holds it: saving and recovering write "
                                "it back unchanged, as long as you do not change it.") +
                              "\n\n") +
        _("Do you want to recover it to a new file?");
    return UI().Message(question, kxPRODUCT_NAME, wxYES_NO, parent) == wxYES;
}

bool CKestrixDoc::OnCreate(const wxString& path, long flags)
{
    // Told over the main window: a project window made first would stand empty behind the
    // message and go again.
    if (!(flags & wxDOC_NEW) && !path.empty())
        if (const wxString why = WhyNoProject(path); !why.empty()) {
            Tell(why, UI().GetMainWindow());
            return false;
        }
    return wxDocument::OnCreate(path, flags);
}

bool CKestrixDoc::OnOpenDocument(const wxString& path)
{
    // The file's permissions are the user's: a file we may only read opens read-only, unchanged.
    wxWindow* frame = GetProjectFrame();
    if (!wxFileExists(path)) {
        Tell(wxString::Format(_("Could not open file %s."), path), frame);
        return false;
    }
    if (!wxFile::Access(path, wxFile::read)) {
        Tell(wxString::Format(_("Could not open %s.\nNot enough permission"), path), frame);
        return false;
    }

    m_project = std::make_unique<CKXProject>();
    if (!kxIsInBackupFolder(path)) {
        // A copy that cannot be made leaves the project without one.
        wxWindowDisabler disabler;
        const wxString backup = kxMakeBackupFileName();
        if (kxCopyFileAtomic(path, backup, true))
            m_project->SetBackupPath(backup);
    }

    const std::optional<int> code = OpenWithPassword(path);
    if (!code) {
        DropProject();
        return false;
    }
    switch (*code) {
    case 0:
    case kxERR_DAMAGED_FILE: // opens with what could be read; the check below offers recovery
        break;
    case kxERR_ACCESS_DENIED:
        Tell(_("Could not open project. Access denied!"), frame);
        DropProject();
        return false;
    case kxERR_NEWER_VERSION: {
        const wxString version = kxGetPairedVersion(m_project->GetFormatVersion());
        Tell(wxString::Format(_("This project was created using %s %s file format, you need %s %s or newer to open"),
                              kxPRODUCT_NAME, version, kxPRODUCT_NAME, version),
             frame);
        DropProject();
        return false;
    }
    case kxERR_NOT_PROJECT_FILE:
        Tell(wxString::Format(_("Could not open %s.\nIt is not a %s project file."), path, kxPRODUCT_NAME), frame);
        DropProject();
        return false;
    case kxERR_UNREADABLE_FILE:
        Tell(kxDamagedProjectText(path), frame);
        DropProject();
        return false;
    default:
        Tell(wxString::Format(_("Could not open %s."), path), frame);
        DropProject();
        return false;
    }

    m_project->SelectSlide(0, true);
    SetTitleForFile(path);
    SetFilename(path, true);
    SetDocumentSaved(true);
    ReadActiveWindowMode();
    UpdateAllViews();
    if (!m_project->CheckIntegrity()) {
        // A damaged project stays open as it is; it is not upgraded.
        if (AskToRecover(GetProjectFrame()))
            RecoverProject();
        return true;
    }
    if (m_project->IsReadOnly()) {
        // Nothing may be written into the file, not even an upgrade: the changes go elsewhere.
        Tell(wxString::Format(_("You cannot change %s or its folder, so the project is opened read-only.\n"
                                "To keep your changes, save the project elsewhere with Save As."),
                              path),
             GetProjectFrame());
        return true;
    }
    if (!m_project->UpdateToCurrentVersion()) {
        Tell(_("Error while updating project file"), GetProjectFrame());
        return false;
    }
    return true;
}

// ---- save

bool CKestrixDoc::AskVersionUpgrade()
{
    if (m_project->GetFormatVersion() == kxPROJECT_FORMAT_VERSION)
        return true;
    const wxString version = kxGetPairedVersion(kxPROJECT_FORMAT_VERSION);
    const wxString question =
        wxString::Format(_("Project will be saved with %s file format and can only be opened by %s or later.\nDo you "
                           "want to continue?"),
                         version, wxString(kxPRODUCT_NAME) + " " + version);
    return UI().Message(question, kxPRODUCT_NAME, wxYES_NO | wxCENTRE, GetProjectFrame()) == wxYES;
}

bool CKestrixDoc::Save()
{
    if (!m_project)
        return false;
    if (m_backupProject || GetFilename().empty())
        return SaveAs();
    if (m_project->IsReadOnly()) {
        Tell(wxString::Format(_("%s is opened read-only.\nUse Save As to save your changes elsewhere."),
                              GetFilename()),
             GetProjectFrame());
        return SaveAs();
    }
    // A file that became read-only keeps its permissions; the project goes elsewhere.
    if (!IsWritable(GetFilename())) {
        UI().Message(wxString::Format(_("Could not save to %s.\nYou have not enough permission"), GetFilename()),
                     kxPRODUCT_NAME, wxCENTRE, nullptr);
        return SaveAs();
    }
    if (!AskVersionUpgrade())
        return false;
    return OnSaveDocument(GetFilename());
}

bool CKestrixDoc::SaveAs()
{
    if (!m_project)
        return false;
    // The project's own folder and name to start from; one that has no file of its own yet (a
    // capture) or only the recovery folder's starts in the folder for projects.
    wxString proposed = GetFilename();
    if (proposed.empty() || m_backupProject || kxIsInBackupFolder(proposed)) {
        wxString name = m_project->GetName();
        name.Replace("/", "_");
        proposed = wxFileName(KXConfig::Get()->GetDefaultProjectFolder(), name.empty() ? _("Untitled") : name,
                              "lwproj")
                       .GetFullPath();
    }
    for (wxString chosen = UI().AskSaveAsPath(nullptr, proposed); !chosen.empty();
         chosen = UI().AskSaveAsPath(nullptr, proposed)) {
        const wxString path = kxProjectSaveAsPath(chosen);
        const CKXProject* holder = KXProjectManager::Get()->FindProject(path);
        if (holder && holder != m_project.get()) {
            UI().Message(_("You cannot give a project the same filename as an opening project.\nPlease type a "
                           "different filename."),
                         _("Save as"), wxOK, nullptr);
            continue;
        }
        // The dialog asked about the name typed, not about the one the extension made.
        if (path != chosen && wxFileExists(path) &&
            UI().Message(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path), _("Save as"),
                         wxYES_NO, nullptr) != wxYES)
            continue;
        if (!AskVersionUpgrade())
            return false;
        return OnSaveDocument(path);
    }
    return false;
}

bool CKestrixDoc::OnSaveDocument(const wxString& path)
{
    if (!m_project)
        return false;
    if (wxFileName(path) != wxFileName(GetFilename())) {
        // Checked without creating or emptying anything: the target stays as it is until
        // the project's file lands there whole.
        if (!IsWritable(path)) {
            UI().Message(wxString::Format(_("Could not save to %s.\nYou have not enough permission"), path),
                         kxPRODUCT_NAME, wxCENTRE, nullptr);
            return false;
        }
        if (!m_backupProject && m_project->IsPermanent())
            UI().PutRecentProject(m_project->GetFilePath());
        if (SaveProjectFileAs(path) != 0) {
            Report(_("Error while saving project!"));
            return false;
        }
        if (!m_backupProject)
            m_project->RemoveFromBackupList();
        SetTitleForFile(path);
        m_backupProject = false;
    } else {
        if (IsModified()) {
            if (SaveProjectFile() != 0) {
                if (!m_project->CheckIntegrity() && AskToRecover(nullptr)) {
                    RecoverProject();
                    return false;
                }
                Report(_("Error while saving project!"));
                return false;
            }
            if (!m_backupProject)
                m_project->RemoveFromBackupList();
        }
        m_backupProject = false;
    }
    Modify(false);
    SetFilename(path, true);
    return true;
}

bool CKestrixDoc::OnSaveModified()
{
    if (!m_project) {
        Modify(false);
        return true;
    }
    if (!IsModified())
        return true;
    const wxString question =
        m_backupProject ? _("Save changes made to this backup project?")
                        : wxString::Format(_("Save changes made to %s?"), wxFileName(m_project->GetFilePath()).GetFullName());
    switch (UI().Message(question, kxPRODUCT_NAME, wxYES_NO | wxCANCEL, nullptr)) {
    case wxNO:
        Modify(false);
        if (wxWindow* main = UI().GetMainWindow())
            main->Refresh();
        return true;
    case wxYES:
        return Save();
    default:
        return false;
    }
}

// ---- close

bool CKestrixDoc::OnCloseDocument()
{
    NotifyClosing();
    if (m_playbackTimer)
        m_playbackTimer->Stop();
    CloseRecorder();
    if (m_recorder)
        m_recorder->SetInputMeter(nullptr);
    wxString path;
    if (m_project && !m_backupProject) {
        path = m_project->GetFilePath();
        // Closing is the user's last word on the changes: the copy goes, and so does its
        // entry in the backup list, which would otherwise offer a copy that is gone.
        m_project->RemoveFromBackupList();
        m_project->DeleteBackupFile();
    }
    m_project.reset();
    if (!m_backupProject && !path.empty() && wxFileExists(path))
        UI().PutRecentProject(path);
    Modify(false);
    return true;
}

// ---- backup, recovery and shrinking

void CKestrixDoc::BackupProject()
{
    if (m_backupProject || !m_project)
        return;
    if (IsAutosaveHeld()) {
        m_backupPending = true;
        return;
    }
    m_backupPending = false;
    int code;
    {
        ProjectOperation operation(*m_project, wxString::Format(_("Backing up %s"), GetFilename()), false);
        code = m_project->Backup();
    }
    // A failed backup leaves its copy at the last good state, so its entry stays as it was.
    if (code == 0)
        m_project->AddToBackupList();
}

int CKestrixDoc::ShrinkProject()
{
    if (!m_project)
        return kxERR_NOT_BOUND;
    // An undo or redo could take a reference on an item whose row the vacuum removes: it
    // would come back without its data, and every later save would fail on its row.
    if (wxCommandProcessor* history = GetCommandProcessor())
        history->ClearCommands();
    const int code = m_project->Vacuum();
    // The history no longer tells whether unsaved changes are left.
    Modify(code != 0);
    return code;
}

void CKestrixDoc::RecoverProject()
{
    if (!m_project)
        return;
    wxString target;
    for (;;) {
        target = UI().AskRecoveryPath(GetProjectFrame());
        if (target.empty())
            return;
        // The file another project holds is never replaced; the user has been asked about
        // any other existing file, which is replaced only once the recovered one is whole.
        if (!KXProjectManager::Get()->IsProjectOpen(target))
            break;
        Report(_("File access denied."));
    }
    int code;
    {
        ProjectOperation operation(*m_project, wxString::Format(_("Recovering %s"), GetFilename()), false);
        code = m_project->Recover(target);
    }
    if (code != 0)
        Report(_("This project could not be recovered."));
    else
        Report(wxString::Format(_("Project recovered successfully to %s."), target));
}
