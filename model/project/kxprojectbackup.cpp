// Backup, recovery, integrity check, vacuum and the plain copy of a project file.
#include <algorithm>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxsqlitedb.h"
#include "core/kxtextutils.h"
#include "model/project/kxbackuplist.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectintegrity.h"
#include "model/project/kxprojectmanager.h"
#include "model/project/kxprojectupgrade.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxstylestable.h"

namespace {

using SectionLocker = wxCriticalSectionLocker;

// The library's code for a damaged file, as the integrity check reports it.
constexpr int kDamaged = 11;

bool RowExists(wxSQLiteDatabase* db, int id)
{
    return db->QueryInt(wxString::Format("SELECT COUNT(*) FROM [resources] WHERE ([id] = %d);", id)) > 0;
}

bool MakeBackupFolder(const wxString& folder)
{
    return kxCreateExternalFilesDir(folder);
}

// The file at to keeps its old bytes until the copy is whole.
bool CopyOver(const wxString& from, const wxString& to)
{
    return kxCopyFileAtomic(from, to, true);
}

// Keeps the stored version of the current format while a row is written elsewhere.
class CurrentFormat
{
public:
    explicit CurrentFormat(wxString& version) : m_version(version), m_saved(version)
    {
        m_version = kxPROJECT_FORMAT_VERSION;
    }
    ~CurrentFormat() { m_version = m_saved; }

private:
    wxString& m_version;
    wxString m_saved;
};

wxString BackupListFile()
{
    return KXSingleton<KXConfig>::Get()->GetBackupLogFile();
}

} // namespace

int CKXProject::Backup()
{
    SectionLocker lock(m_lock);
    if (m_backupPath.empty())
        return 0;
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;
    // The copy made at open keeps the bytes of a file that could not be read whole.
    if (m_loadFailure != 0)
        return m_loadFailure;
    if (!wxFileExists(m_backupPath))
        return kxERR_FILE_NOT_FOUND;

    wxSQLiteDatabase backup;
    if (OpenConnection(backup, m_backupPath, m_backupPassword) != 0)
        return kxERR_OTHER_DATABASE;
    if (m_backupPassword != m_password) {
        // A key goes onto committed data only: outside the transaction, which holds nothing
        // yet. It is remembered once the file has it, so a failed re-key is tried again with
        // the old key next time.
        backup.RollbackTransaction();
        if (backup.ChangeKey(m_password) != 0)
            return kxERR_OTHER_DATABASE;
        m_backupPassword = m_password;
        if (backup.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000)
            return kxERR_OTHER_DATABASE;
    }
    if (!kxProjectAddMissingColumns(&backup))
        return kxERR_TRANSACTION;

    const wxString ownDir = kxGetExternalFilesDir(m_filePath);
    const wxString backupDir = kxGetExternalFilesDir(m_backupPath);
    auto& files = m_resources->GetExternalFiles();
    if (!files.empty() && !wxDirExists(backupDir)) {
        if (!MakeBackupFolder(backupDir))
            return kxERR_ACCESS_DENIED;
        for (const auto& [id, handle] : files) {
            const wxString from = handle.GetFileName();
            if (RowExists(&backup, id) &&
                !CopyOver(from, backupDir + wxFileName(from).GetFullName()))
                return kxERR_ACCESS_DENIED;
        }
    }

    if (backup.Execute("DELETE FROM [projects];") == -1000) {
        wxLogMessage("Backup project error. Can't delete projects tables: (%d) %s",
                     backup.GetErrorCode(), backup.GetErrorMessage());
        return kxERR_COPY_PROJECT_ROW;
    }
    {
        CurrentFormat current(m_formatVersion);
        if (!InsertProjectRow(&backup))
            return kxERR_COPY_PROJECT_ROW;
    }

    // Every flag cleared below is set again unless the backup's commit succeeds, so a
    // failed backup loses no change for the next one.
    std::vector<CKXSlide*> dirtySlides;
    for (CKXSlide* slide : m_slides)
        if (slide->IsChangedSinceBackup())
            dirtySlides.push_back(slide);
    auto restoreSlides = [&dirtySlides]() {
        for (CKXSlide* slide : dirtySlides)
            slide->SetChangedSinceBackup(true);
    };
    if (int result = SaveSlides(&backup, true)) {
        restoreSlides();
        return result;
    }

    std::vector<CKXResourceItemInfo*> written;
    auto writeItems = [&]() -> int {
        for (const auto& [id, item] : m_resources->GetItems()) {
            if (!item->NeedsBackup())
                continue;
            if (RowExists(&backup, id)) {
                if (!kxUpdateResourceRow(&backup, item.get()))
                    return kxERR_SAVE_RESOURCE;
            } else if (!item->IsDeleted()) {
                if (!kxCopyResourceRow(&backup, &m_db, item.get()))
                    return kxERR_COPY_PROJECT_ROW;
                const wxString file = item->GetFile();
                if (!file.empty() && kxIsExternalFileName(file) &&
                    (!MakeBackupFolder(backupDir) || !CopyOver(ownDir + file, backupDir + file)))
                    return kxERR_ACCESS_DENIED;
            }
            written.push_back(item.get());
        }
        return 0;
    };
    std::vector<CKXBaseStyle*> writtenStyles;
    auto writeStyles = [&]() -> int {
        for (const auto& style : m_styles->GetBaseStyles()) {
            if (!style->NeedsBackup())
                continue;
            const bool present = backup.QueryInt(wxString::Format(
                                     "SELECT COUNT(*) FROM [basestyles] WHERE ([id] = %d);", style->GetId())) > 0;
            if (present ? !kxUpdateBaseStyleRow(&backup, style.get())
                        : !style->IsDeleted() && !kxInsertBaseStyleRow(&backup, style.get()))
                return kxERR_SAVE_BASESTYLE;
            writtenStyles.push_back(style.get());
        }
        return 0;
    };
    int result = writeItems();
    if (result == 0)
        result = writeStyles();
    if (result == 0 && !kxCopyConfigsTable(&backup, &m_db))
        result = kxERR_COPY_CONFIGS;
    if (result == 0 && !kxCopyCaptureScripts(&backup, &m_db))
        result = kxERR_COPY_CAPTURESCRIPTS;
    if (result == 0 && backup.CommitTransaction() == -1000)
        result = kxERR_TRANSACTION;
    if (result != 0) {
        restoreSlides();
        return result;
    }
    m_resources->ConfirmChangedItems(written, true);
    for (CKXBaseStyle* style : writtenStyles)
        style->SetNeedsBackup(false);
    backup.Close();
    return 0;
}

void CKXProject::AddToBackupList()
{
    wxString backupPath, filePath;
    {
        SectionLocker lock(m_lock);
        backupPath = m_backupPath;
        filePath = m_filePath;
    }
    if (!backupPath.empty())
        kxAddToBackupList(BackupListFile(), backupPath, wxFileName(filePath).GetName());
}

void CKXProject::RemoveFromBackupList()
{
    wxString backupPath;
    {
        SectionLocker lock(m_lock);
        backupPath = m_backupPath;
    }
    if (!backupPath.empty())
        kxRemoveFromBackupList(BackupListFile(), backupPath);
}

void CKXProject::DeleteBackupFile()
{
    wxString backupPath;
    {
        SectionLocker lock(m_lock);
        backupPath = m_backupPath;
    }
    if (backupPath.empty())
        return;
    wxLogNull quiet;
    if (wxFileExists(backupPath))
        wxRemoveFile(backupPath);
    const wxString dir = kxGetExternalFilesDir(backupPath);
    if (wxDirExists(dir))
        kxRemoveDir(dir, wxPATH_RMDIR_RECURSIVE);
}

int CKXProject::Recover(const wxString& path)
{
    // The project manager's lock comes before any project's.
    if (KXProjectManager::Get()->IsProjectOpen(path))
        return kxERR_ACCESS_DENIED;

    SectionLocker lock(m_lock);
    ReportProgress(0);
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;

    // Written beside the target and renamed over it only when complete: a failed recovery
    // leaves whatever was at path as it was.
    wxFileName target(path);
    target.MakeAbsolute();
    if (!MakeBackupFolder(target.GetPath()))
        return kxERR_ACCESS_DENIED;
    const wxString temp = kxCreateTempFileBeside(target.GetFullPath());
    if (temp.empty())
        return kxERR_ACCESS_DENIED;
    const wxString ownDir = kxGetExternalFilesDir(m_filePath);
    const wxString newDir = kxGetExternalFilesDir(path);

    wxSQLiteDatabase db;
    auto write = [&]() -> int {
        if (OpenConnection(db, temp, m_password) != 0)
            return kxERR_OTHER_DATABASE;
        if (int rc = PrepareStorage(&db))
            return rc;
        if (!kxCreateBaseStylesTable(&db))
            return kxERR_BASESTYLES_TABLE;
        {
            CurrentFormat current(m_formatVersion);
            if (!InsertProjectRow(&db))
                return kxERR_COPY_PROJECT_ROW;
        }
        wxSQLiteStatement insert = PrepareSlideInsert(db);
        if (!insert.IsOk())
            return kxERR_WRITE_SLIDES;
        const int count = int(m_slides.size() + m_unreadableRows.size());
        const int rows = ForEachSlideRow(
            [&](CKXSlide* slide, int index) {
                ReportProgress(95 * index / count);
                if (!InsertSlideRow(insert, slide->GetId(), index, slide->GetName(), slide->ToJSONUTF8()))
                    return int(kxERR_WRITE_SLIDES);
                return 0;
            },
            [&](const KeptSlideRow& row, int index) {
                return InsertKeptSlideRow(insert, row, index) ? 0 : int(kxERR_WRITE_SLIDES);
            });
        if (rows != 0)
            return rows;
        insert.Finalize();
        for (const auto& [id, item] : m_resources->GetItems()) {
            if (item->IsDeleted())
                continue;
            if (!kxCopyResourceRow(&db, &m_db, item.get()))
                return kxERR_SAVE_RESOURCE;
            const wxString file = item->GetFile();
            if (!file.empty() && kxIsExternalFileName(file) &&
                (!MakeBackupFolder(newDir) || !CopyOver(ownDir + file, newDir + file)))
                return kxERR_ACCESS_DENIED;
        }
        for (const auto& style : m_styles->GetBaseStyles())
            if (!style->IsDeleted() && !kxInsertBaseStyleRow(&db, style.get()))
                return kxERR_SAVE_BASESTYLE;
        if (!kxCopyConfigsTable(&db, &m_db))
            return kxERR_COPY_CONFIGS;
        // The recorded capture steps are the project's too: a recovered file without them
        // could no longer be captured again the way it was.
        if (!kxCopyCaptureScripts(&db, &m_db))
            return kxERR_COPY_CAPTURESCRIPTS;
        kxFileChangePoint();
        if (db.CommitTransaction() == -1000)
            return kxERR_TRANSACTION;
        return 0;
    };
    if (int result = FinishFileBeside(db, temp, target.GetFullPath(), write()))
        return result;
    ReportProgress(100);
    return 0;
}

bool CKXProject::CheckIntegrity(int* code)
{
    SectionLocker lock(m_lock);
    wxString problem;
    int result = kxCheckIntegrity(&m_db, &problem);
    // Rows that end in a read error at open are damage the check may not see.
    if (result == 0 && m_loadFailure == kxERR_DAMAGED_FILE) {
        result = kDamaged;
        problem = "the file could not be read completely";
    }
    // Slides not read or read in part: saves write back what they could not read as stored,
    // so the file may still be saved; recovery is offered all the same.
    const bool damagedSlides =
        !m_unreadableRows.empty() || m_projectSlide->IsDamaged() ||
        std::any_of(m_slides.begin(), m_slides.end(), [](const CKXSlide* s) { return s->IsDamaged(); });
    if (result == 0 && damagedSlides) {
        if (code)
            *code = kDamaged;
        wxLogMessage("CKXProject::CheckIntegrity: (%d) %s", kDamaged, "slides could not be read whole");
        return false;
    }
    if (code)
        *code = result;
    if (result != 0) {
        wxLogMessage("CKXProject::CheckIntegrity: (%d) %s", result, problem);
        // A save rewrites the slides table and frees the damaged pages: what they still hold
        // would be lost for good. The file stays as it is; Recover writes a new one.
        if (m_loadFailure == 0)
            m_loadFailure = kxERR_DAMAGED_FILE;
    }
    return result == 0;
}

wxString CKXProject::DescribeDamage(int maxLines) const
{
    constexpr std::size_t kObjectsNamed = 5;
    SectionLocker lock(m_lock);
    wxArrayString lines;
    const auto describe = [&](const wxString& which, const CKXSlide& slide) {
        if (!slide.IsDamaged())
            return;
        wxString line = which + ":";
        auto add = [&line, first = true](const wxString& part) mutable {
            line += (first ? " " : ", ") + part;
            first = false;
        };
        for (const wxString& part : slide.GetDamagedParts())
            add(part);
        const std::vector<wxString>& objects = slide.GetDamagedObjects();
        for (std::size_t i = 0; i < objects.size() && i < kObjectsNamed; ++i)
            add(objects[i]);
        if (objects.size() > kObjectsNamed)
            add(wxString::Format(_("%d more objects"), int(objects.size() - kObjectsNamed)));
        lines.Add(line);
    };
    describe(_("The project slide"), *m_projectSlide);
    int position = 0;
    for (const CKXSlide* slide : m_slides) {
        ++position;
        wxString name = kxHtmlToPlainText(slide->GetName());
        name.Trim(true).Trim(false);
        describe(name.empty() ? wxString::Format(_("Slide %d"), position)
                              : wxString::Format(_("Slide %d \"%s\""), position, name),
                 *slide);
    }
    for (const KeptSlideRow& row : m_unreadableRows) {
        wxString name = kxHtmlToPlainText(row.name);
        name.Trim(true).Trim(false);
        lines.Add(wxString::Format(_("The slide \"%s\", number %d in the file, could not be read: it is not shown, "
                                     "and is kept in the file as it is"),
                                   name, row.position));
    }
    wxString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (maxLines > 0 && int(i) == maxLines) {
            text += wxString::Format(_("and %d more slides"), int(lines.size() - i)) + "\n";
            break;
        }
        text += lines[i] + "\n";
    }
    return text;
}

int CKXProject::Vacuum()
{
    SectionLocker lock(m_lock);
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;
    // Nothing is committed after a save that failed: its half-written rows stay in the
    // open transaction for the caller to save again or roll back.
    if (int result = DoSaveProject())
        return result;
    m_styles->PurgeDeletedBaseStyles();
    m_resources->PurgeDeletedItems();
    if (m_db.CommitTransaction() == -1000)
        return kxERR_TRANSACTION;
    m_resources->KeepExternalFiles();
    m_resources->DropDeletedItems();
    m_styles->DropDeletedBaseStyles();
    if (m_db.Execute("vacuum") == -1000)
        wxLogMessage("CKXProject::Vacuum: (%d) %s", m_db.GetErrorCode(), m_db.GetErrorMessage());
    m_savedSinceOpen = false;
    if (m_db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000)
        return kxERR_TRANSACTION;
    return 0;
}

int CKXProject::CopyFileTo(const wxString& path, bool& ok)
{
    ok = false;
    // Never over a file that an open project (this one included) holds.
    if (KXProjectManager::Get()->IsProjectOpen(path))
        return 0;

    // The connection closes for the copy: no resource task may read the file meanwhile.
    const KXPausedResourceTasks paused(m_resources.get());
    SectionLocker lock(m_lock);
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;
    ok = true;
    // Closing rolls the open transaction back: the copy holds the last committed state.
    m_db.Close();
    // Each file lands whole or not at all, the external files before the project file that
    // names them.
    const wxString dir = kxGetExternalFilesDir(path);
    if (!m_resources->GetExternalFiles().empty()) {
        if (!MakeBackupFolder(dir)) {
            ok = false;
        } else {
            for (const auto& [id, handle] : m_resources->GetExternalFiles()) {
                const wxString from = handle.GetFileName();
                if (!CopyOver(from, dir + wxFileName(from).GetFullName())) {
                    ok = false;
                    break;
                }
            }
        }
    }
    if (ok && !CopyOver(m_filePath, path))
        ok = false;

    if (OpenConnection(m_db, m_filePath, m_filePassword) != 0) {
        if (!m_db.IsOpen()) {
            const int code = m_db.GetErrorCode() & 0xff;
            return code == 23 ? kxERR_WRONG_PASSWORD
                 : code == 26 ? kxERR_NOT_PROJECT_FILE
                              : kxERR_ACCESS_DENIED;
        }
        m_db.Close();
        return kxERR_OTHER_DATABASE;
    }
    return 0;
}

wxString CKXProject::GetFileSizeText()
{
    SectionLocker lock(m_lock);
    if (!IsStorageOpen() || !wxFileExists(m_filePath))
        return wxString();
    return wxFileName(m_filePath).GetHumanReadableSize(_("Not available"), 1);
}
