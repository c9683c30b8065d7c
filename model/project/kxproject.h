// model/project: the project file and its slides: open, save, save as, backup and recovery,
// upgrade, import between projects, integrity check and template variables.
//
// One open project bound to one SQLite project file (".lwproj"): its properties, its slides
// and the table managers of the file's resources and settings.
//
// While bound, the file stays inside one "begin immediate transaction": everything written
// between two saves is uncommitted, a save is one commit followed at once by a new
// transaction, and closing without saving rolls back. One recursive critical section guards
// every member and the connection and is lent to the table managers.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "core/kxsqlitedb.h"
#include "model/base/kxbase.h"
#include "model/resources/kxresourcestable.h"
#include "model/project/kxprojectextinfo.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstylestable.h"

class CKXBaseStyle;
class CKXConfigsTableMan;
class CKXProgressManager;
class CKXStyle;
struct KXTemplateValues;

// Result codes of the project's file operations; 0 is success.
enum : int
{
    kxERR_NULL_SLIDE = 0x4000000,
    kxERR_FILE_EXISTS = 0x4000001,
    kxERR_FILE_NOT_FOUND = 0x4000002,
    kxERR_WRONG_PASSWORD = 0x4000004,
    kxERR_ACCESS_DENIED = 0x4000006,
    kxERR_OTHER_DATABASE = 0x4000007,
    kxERR_NOT_BOUND = 0x4000008,
    kxERR_OUT_OF_MEMORY = 0x400000a,
    kxERR_LOAD_STOPPED = 0x400000c,
    kxERR_PROJECTS_TABLE = 0x4000010,
    kxERR_SLIDES_TABLE = 0x4000011,
    kxERR_RESOURCES_TABLE = 0x4000012,
    kxERR_COPY_PROJECT_ROW = 0x4000014,
    kxERR_WRITE_SLIDES = 0x4000015,
    kxERR_TRANSACTION = 0x400001a,
    kxERR_CREATE_FOLDER = 0x4000027,
    kxERR_UPDATE_PROJECT_ROW = 0x4000029,
    kxERR_PROJECT_NAME_EXISTS = 0x400002b,
    kxERR_SAVE_NOT_OPEN = 0x400002c,
    kxERR_NOT_PROJECT_FILE = 0x400002e,
    kxERR_NEWER_VERSION = 0x4000031,
    kxERR_CONFIGS_TABLE = 0x400003b,
    kxERR_BASESTYLES_TABLE = 0x400003c,
    kxERR_SAVE_RESOURCE = 0x400003d,
    kxERR_SAVE_BASESTYLE = 0x400003e,
    kxERR_COPY_CONFIGS = 0x400003f,
    kxERR_CAPTURESCRIPTS_TABLE = 0x4000041,
    kxERR_COPY_CAPTURESCRIPTS = 0x4000042,
    // The file cannot be read whole: its rows end in a read error, or a row reads back
    // without its project. Such a file is never written; what could be read is offered for
    // recovery into a new file.
    kxERR_DAMAGED_FILE = 0x4000043,
    // The file is a project file, plain or protected, so damaged that it cannot be opened at
    // all: its header, or its first page under a key its check accepted.
    kxERR_UNREADABLE_FILE = 0x4000044,
};

// The file-format version this program writes (stored as its version pair, "4.1.0").
inline constexpr const char* kxPROJECT_FORMAT_VERSION = "3.9.8";
// The first id of a project's own resources and base styles.
inline constexpr int kxPROJECT_FIRST_ITEM_ID = 10000;

// The exact statements of the slide and capture-script tables.
extern const char* const kxSlidesTableCreateSQL;
extern const char* const kxSlidesTempTableCreateSQL;
extern const char* const kxCaptureScriptsTableCreateSQL;
extern const char* const kxProjectsTableCreateSQL;

bool kxCreateCaptureScriptsTable(wxSQLiteDatabase* db);
// Replaces the target's capture scripts with the source's, ids included.
bool kxCopyCaptureScripts(wxSQLiteDatabase* dest, wxSQLiteDatabase* src);
// Whether "SELECT <column> FROM <table>;" compiles.
bool kxColumnExists(wxSQLiteDatabase* db, const wxString& table, const wxString& column);
// Whether a file starts as a project file does, plain or protected by a password (a protected
// file's header also when damaged); an empty file counts, as the database library takes it for
// an empty database.
bool kxLooksLikeProjectDatabase(const wxString& path);

// The base style an object's stored id names: ids below 10000 in the resource library,
// the others in the project's own table (none without a project).
CKXBaseStyle* kxLookUpBaseStyle(int id, CKXProject* project);

class CKXProject : public CKXBase
{
public:
    using SlideList = std::list<CKXSlide*>;

    CKXProject();
    ~CKXProject() override;
    CKXProject(const CKXProject&) = delete;
    CKXProject& operator=(const CKXProject&) = delete;

    // ---- file operations (locked; result codes above)
    int Create(const wxString& path, bool overwrite, const wxString& name, const wxString& password);
    // A file the user may read but not change (it or its folder is not writable) opens
    // read-only: it is never written, and Save fails with kxERR_ACCESS_DENIED; CopyTo binds the
    // project to its new file, writable again.
    int Open(const wxString& path, const wxString& password);
    // With save, a failed save keeps the project open and returns its code.
    int Close(bool save);
    int Save();
    int DoSaveProject();
    int SaveSlides(wxSQLiteDatabase* db, bool forBackup);
    // Save as. The target is written beside its path and renamed over it once complete, so
    // an existing target stays whole until then; never over a file another project holds.
    int CopyTo(const wxString& path);
    // Takes effect at the next save, right after its commit (re-keying rewrites the file
    // from committed data); until then the project counts as modified.
    int SetPassword(const wxString& password);
    int PrepareStorage(wxSQLiteDatabase* db);

    // ---- backup, recovery, integrity check, vacuum (kxprojectbackup.cpp)
    // Brings the backup file up to the in-memory project; the project file is not touched.
    int Backup();
    void AddToBackupList();
    void RemoveFromBackupList();
    void DeleteBackupFile();
    // Writes the in-memory project into a new file at path; the project stays bound to its
    // own file. Never replaces a file an open project holds. Also after an Open that failed
    // with kxERR_DAMAGED_FILE: the project then holds what could be read.
    int Recover(const wxString& path);
    // code (optional) receives 0 or the reason of a failure (kxCheckIntegrity). A file found
    // damaged is never written again: save, save as, backup and vacuum answer
    // kxERR_DAMAGED_FILE from then on, and Recover writes what was read into a new file.
    bool CheckIntegrity(int* code = nullptr);
    // One line for each slide that could not be read whole at open, naming it and what of it
    // was damaged (at most maxLines, then how many more); empty when there is none.
    wxString DescribeDamage(int maxLines = 10) const;
    int Vacuum();
    // The file's last committed state; ok tells whether the copy was made.
    int CopyFileTo(const wxString& path, bool& ok);
    wxString GetFileSizeText();

    // ---- upgrade of older files (kxprojectupgrade.cpp)
    bool UpdateToCurrentVersion();
    void ConvertUserTemplateResoucesToProjectResouces();
    void InitConfigDefaults();

    // ---- capture script, template variables, import of slide resources (kxprojectprops.cpp)
    // The first capturescripts row's script; empty when there is none.
    wxString GetCaptureScript();
    // Writes the first row (or a new one); false when the connection is closed or no row
    // changed.
    bool SetCaptureScript(const wxString& text);
    void RemoveUnusedResources();
    // False, text untouched, when the project is not bound.
    bool ReplaceTemplateVariables(wxString& text, int mode);
    // The variables ReplaceTemplateVariables replaces, as (name, value) pairs with the values
    // escaped by mode, for callers that replace them in one pass with their own; false, the
    // list untouched, when the project is not bound.
    bool GetTemplateVariables(const wxString& text, int mode, std::vector<std::pair<wxString, wxString>>& variables);
    // source null: the clients come from the resource library. No lock is taken.
    void ImportResourcesForSlides(const std::vector<CKXResourceStyleClient*>& slides,
                                  CKXProject* source, std::vector<CKXResourceItemInfo*>* newItems,
                                  std::vector<CKXBaseStyle*>* newStyles);
    void ImportSlideResources(CKXResourceStyleClient* slide, CKXProject* source,
                              std::vector<CKXResourceItemInfo*>* newItems,
                              std::vector<CKXBaseStyle*>* newStyles);

    bool IsStorageOpen() const;
    void ReportProgress(int percent);
    void SetProgressManager(CKXProgressManager* manager) { m_progress = manager; }

    // ---- properties
    int GetId() const { return m_id; }
    // The projects row the next save writes.
    void SetId(int id);
    // Positive and unique among the projects of this process while it lives; names the
    // source project in drag data, which means nothing to another process or run.
    int GetSessionNumber() const { return m_sessionNumber; }
    // From here to the password and the permanent flag, each accessor but the background
    // colour's getter and SetSizeUnlocked takes the project's lock: render and export threads
    // read these while the GUI thread edits them.
    wxString GetName() const;
    void SetName(const wxString& name);
    wxString GetDescription() const;
    void SetDescription(const wxString& text);
    wxString GetAuthor() const;
    void SetAuthor(const wxString& text);
    wxString GetCopyright() const;
    void SetCopyright(const wxString& text);
    wxString GetHomepage() const;
    void SetHomepage(const wxString& text);
    wxString GetFormatVersion() const;
    wxDateTime GetCreated() const;
    wxDateTime GetModifiedTime() const;
    int GetWidth() const;
    int GetHeight() const;
    void SetWidth(int width);
    void SetHeight(int height);
    wxSize GetSize() const;
    void SetSize(int width, int height);
    // For a caller that already holds the lock.
    void SetSizeUnlocked(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    wxColour GetBgColour() const { return m_bgColour; }
    void SetBgColour(const wxColour& colour);
    // The project slide, caption settings and language, stored in "others" by every save.
    CKXProjectExtendedInfo& GetExtendedInfo() { return m_extInfo; }
    const CKXProjectExtendedInfo& GetExtendedInfo() const { return m_extInfo; }
    wxString GetPassword() const;
    wxString GetFilePath() const;
    wxString GetBackupPath() const { return m_backupPath; }
    void SetBackupPath(const wxString& path) { m_backupPath = path; }
    bool IsPermanent() const;
    // False: the file and its external-files folder go when the project closes.
    void SetPermanent(bool permanent);
    bool IsSavedSinceOpen() const { return m_savedSinceOpen; }
    bool IsReadOnly() const { return m_readOnly; }
    int GetCaptureScriptCount() const { return m_captureScriptCount; }
    // The capture script of the project (the first row); false when there is none.
    bool ReadCaptureScript(wxString& script);
    // Written into the open transaction; committed by the next save.
    int WriteCaptureScript(const wxString& script);

    wxCriticalSection& GetLock() { return m_lock; }
    wxSQLiteDatabase* GetDatabase() { return &m_db; }
    CKXResourcesTableMan* GetResourcesTable() const { return m_resources.get(); }
    CKXStylesTableMan* GetStylesTable() const { return m_styles.get(); }
    CKXConfigsTableMan* GetConfigsTable() const { return m_configs.get(); }
    CKXSlide* GetProjectSlide() const { return m_projectSlide.get(); }

    // ---- slide list
    int AddSlide(CKXSlide* slide, int index = -1);
    int DoAddSlide(CKXSlide* slide, int index = -1);
    // The slide's former index, or -1; the caller owns the slide afterwards.
    int DetachSlide(CKXSlide* slide);
    CKXSlide* RemoveSlideAt(int index);
    // RemoveSlideAt under the lock.
    CKXSlide* PopSlide(int index);
    bool MoveSlide(int from, int to);
    void DeleteAllSlides();
    SlideList& GetSlideList() { return m_slides; }
    int GetSlideCount() const { return int(m_slides.size()); }
    CKXSlide* GetSlide(int index);
    CKXSlide* GetFirstSlide() const;
    CKXSlide* GetLastSlide() const;
    int GetSlideIndex(const CKXSlide* slide) const;
    int GetSlideIndexById(int id);
    CKXSlide* FindSlideById(int id);
    int GetNextSlideId() const { return m_nextSlideId; }

    SlideList& GetSelectedSlideList() { return m_selected; }
    int GetSelectedSlideCount() const { return int(m_selected.size()); }
    int GetSelectedSlideIndices(wxArrayInt& indices);
    void SelectSlide(int index, bool select);
    void DeselectAllSlides();
    CKXSlide* GetCurrentSlide() const;
    int GetCurrentSlideIndex() const;
    // Kept in step by CKXSlide::SetSelected.
    void AddSelectedSlide(CKXSlide* slide);
    void RemoveSelectedSlide(CKXSlide* slide);

    bool IsTimingDirty() const { return m_timingDirty; }
    void SetTimingDirty(bool dirty);
    void UpdateSlideStartTimes();
    int GetTotalDuration(bool cached);

    void PutSlideThumbnail(int id, const CKXGraphicsBitmap& bitmap);
    // Takes the caller's handle, its only one, without copying the pixels, and empties it;
    // false, the handle left to the caller, when the cache can hold nothing.
    bool AdoptSlideThumbnail(int id, CKXGraphicsBitmap& bitmap);
    CKXGraphicsBitmap GetSlideThumbnail(int id);
    // Calls use with the cached picture itself, under the cache's lock (use must not keep a
    // handle of it); false when there is none.
    bool UseSlideThumbnail(int id, const std::function<void(const CKXGraphicsBitmap&)>& use);
    void RemoveSlideThumbnail(int id);
    void SetThumbnailCacheSize(int count);

    // Slide rows that could not be read at open; written back unchanged by every save.
    struct KeptSlideRow
    {
        int id = -1;
        wxString name;
        // The stored bytes as they are: a damaged text may hold anything, zeros included.
        std::string contents;
        // Where it stood among the rows read, from 1.
        int position = 0;
    };
    const std::vector<KeptSlideRow>& GetUnreadableSlideRows() const { return m_unreadableRows; }

private:
    // What the template variables read, copied under the lock; the caption style's copy keeps
    // the text style the values point to alive. False when the project is not bound.
    bool TakeTemplateValues(KXTemplateValues& values, std::unique_ptr<CKXStyle>& caption);
    void Reset();
    int DoClose(bool save);
    int LoadSlides(int major, int minor, int build);
    int OpenConnection(wxSQLiteDatabase& db, const wxString& path, const wxString& password);
    // The columns from [name] to [others], in the order the row statements list them, bound
    // from position first.
    void BindProjectFields(wxSQLiteStatement& stmt, int first) const;
    // The insert into [slides] ([id], [proj_id], [index], [name], [contents]) that copies
    // and backups fill row by row through InsertSlideRow.
    static wxSQLiteStatement PrepareSlideInsert(wxSQLiteDatabase& db);
    // One row of a prepared insert into [slides] ([id], [proj_id], [index], [name], [contents]),
    // the contents as UTF-8 bytes.
    bool InsertSlideRow(wxSQLiteStatement& insert, int id, int index, const wxString& name,
                        std::string_view contents) const;
    bool InsertKeptSlideRow(wxSQLiteStatement& insert, const KeptSlideRow& row, int index) const;
    // The slides and the rows kept unread, in the file's order with each kept row at the place
    // it was read from, with their indexes from 0; the first code other than 0 ends the walk.
    int ForEachSlideRow(const std::function<int(CKXSlide*, int)>& slide,
                        const std::function<int(const KeptSlideRow&, int)>& kept) const;
    // The two ways of save as: a new file written beside the target (saved projects, and
    // targets that exist), or the never-saved file moved there.
    int CopyToNewFile(const wxString& path);
    int MoveToNewFile(const wxString& path);
    // Closes db, written under the temporary name beside path, and when result is 0 renames
    // it over path; else (or when the rename fails) removes it. Returns the final result.
    static int FinishFileBeside(wxSQLiteDatabase& db, const wxString& temp, const wxString& path, int result);
    bool UpdateProjectRow();
    bool InsertProjectRow(wxSQLiteDatabase* db);
    void RemoveFileAndFolder();

    int m_id;
    const int m_sessionNumber;
    wxString m_name;
    wxString m_description;
    wxString m_author;
    wxString m_copyright;
    wxString m_homepage;
    wxString m_lastSavedBy;
    wxString m_formatVersion;
    wxDateTime m_created;
    wxDateTime m_modifiedTime;
    int m_width;
    int m_height;
    wxString m_password;
    wxString m_backupPassword;
    // The key the bound file has: the password until a change waits for the next save.
    wxString m_filePassword;
    mutable wxCriticalSection m_lock;
    wxString m_filePath;
    wxString m_backupPath;
    bool m_permanent;
    bool m_savedSinceOpen;
    bool m_readOnly = false;
    wxSQLiteDatabase m_db;
    std::unique_ptr<CKXResourcesTableMan> m_resources;
    std::unique_ptr<CKXStylesTableMan> m_styles;
    std::unique_ptr<CKXConfigsTableMan> m_configs;
    int m_nextSlideId;
    SlideList m_slides;
    SlideList m_selected;
    bool m_timingDirty;
    CKXThumbnailCache m_thumbnails{30};
    wxColour m_bgColour;
    std::unique_ptr<CKXSlide> m_projectSlide;
    CKXProjectExtendedInfo m_extInfo;
    CKXProgressManager* m_progress = nullptr;
    int m_captureScriptCount;
    std::vector<KeptSlideRow> m_unreadableRows;
    // The code of an Open that failed after binding the file, or kxERR_DAMAGED_FILE once an
    // integrity check failed; no save writes into the file then.
    int m_loadFailure = 0;
};
