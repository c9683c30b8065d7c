// The [resources] table of one project or resource-library database and its items in
// memory, with the external files that hold resources too large for the database.
//
// The manager borrows the connection and the owner's recursive critical section; the owner
// deletes it before closing the connection. Operations marked "locked" take the section
// themselves; the others are called by the owner while it holds the section or while no
// other thread uses the manager. Items are owned by the manager once added.
//
// External files live in "<db name>_files" beside the database. Their names come from the
// database, so they are accepted only in the stored form "<id>_<name>.<ext>" as a plain
// file name inside that folder; nothing a row says can make the manager read, replace or
// delete a file elsewhere. A file added inside an open transaction is deleted again when its
// last handle goes, unless KeepExternalFiles confirmed it after the commit.
//
// Thumbnails and video preview frames are made by the table's task thread. The owner deletes
// the manager without holding its section: the destructor waits for the running task, which
// takes the section.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "core/kxlrucache.h"
#include "graphics/context/contextbase.h"
#include "model/resources/kxresourcefile.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcetaskthread.h"
#include "model/resources/kxthumbnailcache.h"

class wxEvtHandler;
class wxFile;
class wxSQLiteDatabase;

// Largest piece moved between a file and a blob at once.
inline constexpr int kxRESOURCE_COPY_PIECE = 5242880;
// Largest resource written into its row in one statement from memory, so that its bytes are
// written once; a larger one is streamed in pieces into a blob made at its size first.
inline constexpr wxInt64 kxRESOURCE_BIND_LIMIT = 64 * 1024 * 1024;
// Default of "preferences.max_file_size": larger files are kept outside the database.
inline constexpr wxInt32 kxDEFAULT_MAX_RESOURCE_FILE_SIZE = 52428800;

// The exact statement every project and library file has been created with.
extern const char* const kxResourcesTableCreateSQL;
// True when the table exists or was made.
bool kxCreateResourcesTable(wxSQLiteDatabase* db);
// Writes the item's row (everything but the data); true when exactly one row changed.
bool kxUpdateResourceRow(wxSQLiteDatabase* db, CKXResourceItemInfo* item);
// Copies the item's row, data included, from src into dest under the same id. Every read
// and write is checked; on failure dest is left without the row.
bool kxCopyResourceRow(wxSQLiteDatabase* dest, wxSQLiteDatabase* src, CKXResourceItemInfo* item);
// Removes the folder when it is empty; nothing otherwise.
void kxRemoveEmptyFolder(const wxString& folder);
// The external files folder of a database file, ending with a path separator.
wxString kxGetExternalFilesDir(const wxString& databasePath);
// Makes an external files folder (with its parents) when it is missing: owner-only, as every
// folder that holds what the user captured.
bool kxCreateExternalFilesDir(const wxString& dir);
// True for a plain file name of the stored form "<digits>_<rest>" (no folder part).
bool kxIsExternalFileName(const wxString& name);
// The full path of an external file named by a row, or empty when the name is not of the
// stored form, would leave folder, or names a symbolic link.
wxString kxResolveExternalFile(const wxString& folder, const wxString& name);
// A display name or format made safe to be part of a file name.
wxString kxSanitiseFileNamePart(const wxString& part);

// The bounds of a resource thumbnail.
inline constexpr int kxTHUMBNAIL_WIDTH = 80;
inline constexpr int kxTHUMBNAIL_HEIGHT = 60;
// The size of a width x height picture fitted into the thumbnail bounds with its aspect
// ratio (unchanged when it fits already); false when a side would be below one pixel.
bool kxFitThumbnailSize(int width, int height, int& fitWidth, int& fitHeight);

// The tasks of a table paused for a scope; made and destroyed without holding its section.
class KXPausedResourceTasks
{
public:
    explicit KXPausedResourceTasks(CKXResourcesTableMan* table);
    ~KXPausedResourceTasks();
    KXPausedResourceTasks(const KXPausedResourceTasks&) = delete;
    KXPausedResourceTasks& operator=(const KXPausedResourceTasks&) = delete;

private:
    CKXResourcesTableMan* m_table;
};

class CKXResourcesTableMan
{
public:
    using ItemMap = std::map<int, std::unique_ptr<CKXResourceItemInfo>>;
    using ExternalFiles = std::map<int, CKXResourceFile>;

    // lowestId: 10000 for a project, 2000 for the library (at least 1).
    CKXResourcesTableMan(wxSQLiteDatabase* db, wxCriticalSection* section, CKXProject* owner, int lowestId);
    ~CKXResourcesTableMan();
    CKXResourcesTableMan(const CKXResourcesTableMan&) = delete;
    CKXResourcesTableMan& operator=(const CKXResourcesTableMan&) = delete;

    void SetDatabasePath(const wxString& path) { m_databasePath = path; }
    wxString GetExternalFilesDir() const { return kxGetExternalFilesDir(m_databasePath); }
    wxCriticalSection* GetSection() const { return m_section; }
    // A password-protected database keeps every resource's bytes in its rows, however large:
    // an external file would lie beside it in the clear. External files it already has are
    // still read.
    void SetProtected(bool isProtected) { m_protected = isProtected; }
    wxSQLiteDatabase* GetDatabase() const { return m_db; }
    int GetNextId() const { return m_nextId; }

    // False when the rows end in a read error (a damaged file): the items read are loaded.
    bool DoLoadItemsInfo();
    // Tables without the uuid column: every item gets a new uuid, marked for writing.
    bool DoLoadLegacyItemsInfo();

    // Locked. Null for ids below 1.
    CKXResourceItemInfo* GetItemById(int id);
    // Locked.
    CKXResourceItemInfo* GetItemByUuid(const boost::uuids::uuid& uuid);
    const ItemMap& GetItems() const { return m_items; }

    // Locked. A row without data (composed media and the like).
    bool AddItem(CKXResourceItemInfo* item);
    // Locked. The file's bytes into the row's blob, or above "preferences.max_file_size"
    // into an external file; move takes the source file away.
    bool AddItem(CKXResourceItemInfo* item, const wxString& sourcePath, bool move);
    // Locked (this manager only). The item's data copied from another manager's table.
    bool AddItem(CKXResourceItemInfo* item, CKXResourcesTableMan* source);
    // Locked.
    bool UpdateItem(CKXResourceItemInfo* item);

    // Locked. The name, or the name with "_<n>" and a reserved id when an item has it.
    wxString MakeUniqueName(const wxString& name, int& id);

    CKXResourceFile GetItemFile(CKXResourceItemInfo* item);
    // Media files may pass 4 GiB.
    wxUint64 GetItemDataSize(CKXResourceItemInfo* item);
    bool ExtractItemToFile(CKXResourceItemInfo* item, const wxString& path);

    // Locked. Drops every item nothing references, row, file and caches.
    void RemoveUnusedResourceItems();
    bool PurgeDeletedItems();
    // Locked. After a purge has been committed: the deleted items nothing references leave
    // memory too, so an import that meets their content again stores it anew instead of
    // reviving a record whose row is gone.
    void DropDeletedItems();
    // After a commit: the external files added since stay when their handles go.
    void KeepExternalFiles();
    void Clear();
    ExternalFiles& GetExternalFiles() { return m_externalFiles; }

    // Writes the rows of the items changed since the last save (or backup) into db, and
    // lists them; the flags stay set until ConfirmChangedItems after the commit, so a failed
    // or rolled-back save writes them again next time.
    bool WriteChangedItems(wxSQLiteDatabase* db, bool forBackup, std::vector<CKXResourceItemInfo*>& written);
    void ConfirmChangedItems(const std::vector<CKXResourceItemInfo*>& written, bool forBackup);

    // Resource data through the caches (kxresourcedata.cpp). Locked. Results say failure
    // (null image, empty handle or path, false); nothing is logged.
    // The decoded image of an image item whose bytes are in the row; cached. Without keep, a
    // cached image is still answered but a newly decoded one is not added (a run over every
    // slide once would otherwise fill the cache with full-size pictures it never asks again).
    wxImage LoadItemImage(CKXResourceItemInfo* item, bool keep = true);
    // imageType is the toolkit's bitmap type; pngLevel is used for PNG only. On success the
    // manager owns the item. A failure leaves the item changed in memory, the table not.
    bool AddImageItem(CKXResourceItemInfo* item, const wxImage& image, int imageType, int pngLevel);
    bool UpdateImageItem(CKXResourceItemInfo* item, const wxImage& image, int imageType, int pngLevel);
    // A file with the item's bytes: its external file, or a private temporary extract that
    // stays while the file cache or another handle holds it.
    CKXResourceFile GetResourceFile(CKXResourceItemInfo* item);
    wxString GetItemFilePath(CKXResourceItemInfo* item);
    bool SaveItemToFile(CKXResourceItemInfo* item, const wxString& path);

    // Thumbnails and preview frames (kxresourcedata.cpp). Results are bitmaps of the caller's
    // own. While a result is being made, or after making it failed, the cache holds a
    // transparent 80 x 60 placeholder: it is what a request gets then, and nothing is queued
    // again until the id leaves the cache.
    // The cached thumbnail of an image or video item, or an empty bitmap; with request, a
    // missing one is queued and its listeners hear kxEVT_RESOURCE_THUMBNAIL when it is done.
    CKXGraphicsBitmap GetItemThumbnail(CKXResourceItemInfo* item, bool request);
    // The first picture of a video item at its own size; a missing one is made at once with
    // now, else queued (kxEVT_RESOURCE_PREVIEW_FRAME) and an empty bitmap answered.
    CKXGraphicsBitmap GetItemPreviewFrame(CKXResourceItemInfo* item, bool now);
    // For a drawing about to need the picture of an image item at its own size (the canvas's
    // first slide, the thumbnails' slides): the worker decodes it into the image cache (unless
    // decoded) and makes the drawing surface of it too, held for TakeItemSurface; the thumbnail
    // listeners hear kxEVT_RESOURCE_IMAGE once both are in, or failed. The table holds the last kReadySurfaces such
    // surfaces, one per item.
    void RequestItemSurface(CKXResourceItemInfo* item);
    // True while the surface asked for is queued or being made.
    bool IsItemSurfacePending(const CKXResourceItemInfo* item) const;
    // The surface made for the item's present picture, given away: the caller's handle is then
    // its only one. One still being made is waited for; one asked for and not begun is not made
    // (the caller makes its own). Null when there is none. Never call it holding the section.
    CKXGraphicsBitmap TakeItemSurface(CKXResourceItemInfo* item);
    void DoExtractThumbnail(CKXResourceItemInfo* item);
    // Decodes (unless decoded) and converts without the section.
    void DoMakeSurface(CKXResourceItemInfo* item);
    void DoExtractMediaPreviewFrame(CKXResourceItemInfo* item);
    void AddThumbnailListener(wxEvtHandler* handler) { ChangeListeners(m_thumbnailListeners, handler, true); }
    void RemoveThumbnailListener(wxEvtHandler* handler) { ChangeListeners(m_thumbnailListeners, handler, false); }
    void AddPreviewListener(wxEvtHandler* handler) { ChangeListeners(m_previewListeners, handler, true); }
    void RemovePreviewListener(wxEvtHandler* handler) { ChangeListeners(m_previewListeners, handler, false); }
    // The three below wait for the running task: never call them holding the section.
    // Returns once no task runs; none starts until ResumeTasks.
    void PauseTasks();
    void ResumeTasks();
    // Drops every queued task, or those of items marked deleted; returns once a cancelled
    // task that was running has ended.
    void CancelTasks(bool all);
    // The preview-frame cache keeps at least count frames.
    void ReservePreviewFrames(std::uint32_t count);
    std::size_t GetQueuedTaskCount() const { return m_tasks.GetQueuedCount(); }
    // Called by the task thread.
    void NotifyListeners(CKXResourceTaskThread::Kind kind, int id);
    void DropTaskResult(int id, CKXResourceTaskThread::Kind kind);

    // Locked by the caches themselves.
    void RemoveFromCaches(int id);
    CKXLRUCache<wxImage>& GetImageCache() { return m_imageCache; }
    CKXLRUCache<CKXResourceFile>& GetFileCache() { return m_fileCache; }

private:
    std::vector<unsigned char> ReadImageData(int id);
    static wxImage DecodeImageData(const std::vector<unsigned char>& bytes);
    bool LoadRows(bool legacy);
    void AssignId(CKXResourceItemInfo* item);
    // What the data column of an inserted row gets.
    enum class RowData
    {
        None,       // nothing: composed media and external files
        Bytes,      // bytes held in memory, bound where they lie
        ZeroFilled, // a zero-filled blob of the size, to stream the bytes into
    };
    static wxString InsertSQL(RowData data, wxInt64 size);
    bool InsertRow(CKXResourceItemInfo* item, const wxString& name, RowData data = RowData::None,
                   wxInt64 size = 0, const void* bytes = nullptr);
    wxString ResolveExternalFile(const wxString& name) const
    {
        return kxResolveExternalFile(GetExternalFilesDir(), name);
    }
    wxString MakeExternalFileName(CKXResourceItemInfo* item, const wxString& name) const;
    // The file's bytes into a new row's blob; item and row stay untouched on failure.
    bool InsertRowWithFileData(CKXResourceItemInfo* item, wxFile& file, wxInt64 length,
                               const wxString& sourcePath);
    void LogAddError(const wxString& sql);
    // Extracts the blob into a private temporary file held by the file cache.
    CKXResourceFile ExtractToTempFile(CKXResourceItemInfo* item);
    // Items leaving the map: the task thread may be using one.
    void ReleaseItem(std::unique_ptr<CKXResourceItemInfo> item) { m_tasks.Retire(std::move(item)); }
    // Without waiting, so also under the section.
    void CancelQueuedTasks(bool all);
    // Locked; a handler is listed once.
    void ChangeListeners(std::vector<wxEvtHandler*>& list, wxEvtHandler* handler, bool add);

    CKXProject* m_owner;
    wxCriticalSection* m_section;
    wxSQLiteDatabase* m_db;
    int m_nextId;
    ItemMap m_items;
    CKXLRUCache<wxImage> m_imageCache{30};
    CKXLRUCache<CKXResourceFile> m_fileCache;
    CKXThumbnailCache m_thumbnailCache{5000};
    CKXThumbnailCache m_previewCache{30};
    // Surfaces RequestItemSurface made, oldest first, with the id and uuid of the picture each
    // shows; under the section, and their handles copied and let go only there. A screen-sized
    // one is 8 MB: a thumbnail pane's worth are kept.
    struct ReadySurface
    {
        int id = 0;
        boost::uuids::uuid uuid{};
        CKXGraphicsBitmap bitmap;
    };
    static constexpr std::size_t kReadySurfaces = 8;
    std::deque<ReadySurface> m_readySurfaces;
    // Under the section.
    void DropReadySurface(int id);
    wxString m_databasePath;
    int m_lowestId;
    ExternalFiles m_externalFiles;
    bool m_protected = false;
    std::vector<wxEvtHandler*> m_thumbnailListeners;
    std::vector<wxEvtHandler*> m_previewListeners;
    // Last, so that it stops before anything it works on goes.
    CKXResourceTaskThread m_tasks{this};
};
