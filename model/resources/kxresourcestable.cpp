/*
 * Keeps the [resources] table of a database and its items in memory in step, with large files held
 * outside in a folder beside the database. An add assigns the id, writes the row and its bytes,
 * and only then puts the item into m_items, so a failed add leaves ownership with the caller.
 * Small data goes in with its row in one statement; larger data is streamed into a zero-filled
 * blob under a savepoint. The section guards the item map, and helpers that take no lock expect
 * their caller to hold it. Saving runs in two steps, writing changed rows and later clearing their
 * flags.
 */
#include "model/resources/kxresourcestable.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/resources/kxlogicalmedia.h"
#include "core/kxsectionlock.h"

const char* const kxResourcesTableCreateSQL =
    "CREATE TABLE [resources] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,[name] NVARCHAR(255)  NULL,"
    "[deleted] BOOLEAN DEFAULT 0 NULL,[type] INTEGER  NULL,[subtype] INTEGER  NULL,[groupid] INTEGER  NULL,"
    "[hint] TEXT  NULL,[data] BLOB  NULL,[uuid] NVARCHAR(128) NULL);";

namespace {

// A row and its data go in together or not at all: a failure after the insert rolls back
// to here, inside the project's long transaction or outside any.
class RowSavepoint
{
public:
    explicit RowSavepoint(wxSQLiteDatabase* db) : m_db(db)
    {
        // When this fails the destructor must do nothing: a rollback by name could otherwise hit
        // an outer savepoint of the same name.
        m_open = m_db->Execute("SAVEPOINT kxresourcerow;") != -1000;
    }
    ~RowSavepoint()
    {
        if (!m_open)
            return;
        // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, so it takes
        // the RELEASE as well to end it.
        m_db->Execute("ROLLBACK TO kxresourcerow;");
        m_db->Execute("RELEASE kxresourcerow;");
    }
    RowSavepoint(const RowSavepoint&) = delete;
    RowSavepoint& operator=(const RowSavepoint&) = delete;

    bool IsOk() const { return m_open; }
    // A release that fails (a busy commit outside a transaction) still rolls back.
    bool Commit()
    {
        if (m_db->Execute("RELEASE kxresourcerow;") == -1000)
            return false;
        // Cleared after a successful release only, which disarms the rollback in the destructor.
        m_open = false;
        return true;
    }

private:
    wxSQLiteDatabase* m_db;
    bool m_open;
};

wxInt64 MaxFileSize()
{
    CKXConfigsTableMan* table = KXSingleton<KXConfig>::Get()->GetConfigTable();
    if (!table)
        return kxDEFAULT_MAX_RESOURCE_FILE_SIZE;
    return static_cast<wxInt64>(table->GetLong("preferences.max_file_size", kxDEFAULT_MAX_RESOURCE_FILE_SIZE));
}

// Streams exactly length bytes of file into blob; a short read, a file that grew or a
// failed write ends it with false.
bool CopyFileToBlob(wxFile& file, wxSQLiteBlob& blob, wxInt64 length)
{
    // Sized for one piece or for the whole file when that is smaller, and at least 1 byte, so that
    // an empty file still gets a valid buffer.
    wxMemoryBuffer buffer(static_cast<size_t>(std::min<wxInt64>(kxRESOURCE_COPY_PIECE, std::max<wxInt64>(length, 1))));
    wxInt64 offset = 0;
    while (offset < length) {
        // With a piece of P bytes, a file of 2P + 10 is asked for as P, P and 10. A read may
        // return less than asked, so offset advances by what came.
        const size_t want = static_cast<size_t>(std::min<wxInt64>(kxRESOURCE_COPY_PIECE, length - offset));
        void* dest = buffer.GetWriteBuf(want);
        const ssize_t got = file.Read(dest, want);
        if (got <= 0) {
            buffer.UngetWriteBuf(0);
            return false;
        }
        // Sets the buffer's length to the bytes received, so a partial read is not written out as
        // a full piece.
        buffer.UngetWriteBuf(static_cast<size_t>(got));
        if (blob.Write(buffer, static_cast<int>(offset)) != 0)
            return false;
        offset += got;
    }
    char extra;
    // Reading 0 bytes here proves that the file ends where its length said. A file still being
    // written would otherwise be stored cut off.
    return file.Read(&extra, 1) == 0;
}

// Reads exactly length bytes of file into dest; a short read or a file that grew gives false.
bool ReadFileWhole(wxFile& file, char* dest, wxInt64 length)
{
    // Loops because one read may return fewer bytes than asked. Length 0 skips the loop and
    // succeeds if the file is still empty.
    for (wxInt64 offset = 0; offset < length;) {
        const ssize_t got = file.Read(dest + offset, static_cast<size_t>(length - offset));
        if (got <= 0)
            return false;
        offset += got;
    }
    char extra;
    return file.Read(&extra, 1) == 0;
}

// Memory for a resource's bytes on their way into a row. Up to kKeptBytes it is one buffer
// the thread keeps: touching fresh memory for every resource costs more than reading the
// file on machines where new pages are dear, and a project's images come one after another.
// One at a time on a thread: a second would share the first one's bytes.
class RowBytes
{
public:
    // The memory is uninitialised, so the caller must fill all of it before use. Size 0 on a
    // thread that has kept nothing yet gives a null pointer.
    explicit RowBytes(std::size_t size)
    {
        constexpr std::size_t kKeptBytes = 8 * 1024 * 1024;
        if (size > kKeptBytes) {
            m_own = std::make_unique_for_overwrite<char[]>(size);
            m_data = m_own.get();
            return;
        }
        thread_local std::unique_ptr<char[]> kept;
        thread_local std::size_t keptSize = 0;
        // The kept buffer grows but does not shrink: after 3 MiB, a request for 1 MiB reuses it,
        // and one for 5 MiB replaces it.
        if (keptSize < size) {
            kept.reset(); // the old one goes before the new one comes
            kept = std::make_unique_for_overwrite<char[]>(size);
            keptSize = size;
        }
        m_data = kept.get();
    }
    RowBytes(const RowBytes&) = delete;
    RowBytes& operator=(const RowBytes&) = delete;

    char* get() const { return m_data; }

private:
    std::unique_ptr<char[]> m_own;
    char* m_data = nullptr;
};

bool CopyBlobToBlob(const wxSQLiteBlob& src, wxSQLiteBlob& dest, int size)
{
    // SQLite's blob writes cannot change the length of a blob, so the target must have been made
    // at exactly this size.
    if (dest.GetSize() != size)
        return false;
    wxMemoryBuffer buffer(static_cast<size_t>(std::clamp(size, 1, kxRESOURCE_COPY_PIECE)));
    for (int offset = 0; offset < size;) {
        const int piece = std::min(kxRESOURCE_COPY_PIECE, size - offset);
        void* data = buffer.GetWriteBuf(static_cast<size_t>(piece));
        const bool read = src.Read(data, piece, offset);
        // GetWriteBuf has to be paired with this call on failure too, here with a length of 0.
        buffer.UngetWriteBuf(read ? static_cast<size_t>(piece) : 0);
        if (!read || dest.Write(buffer, offset) != 0)
            return false;
        offset += piece;
    }
    return true;
}

bool CopyBlobToFile(const wxSQLiteBlob& src, wxFile& file)
{
    const int size = src.GetSize();
    // The lower bound of 1 keeps the buffer valid for an empty blob, which yields an empty file
    // and true.
    std::vector<char> buffer(static_cast<size_t>(std::clamp(size, 1, kxRESOURCE_COPY_PIECE)));
    for (int offset = 0; offset < size;) {
        const int piece = std::min(kxRESOURCE_COPY_PIECE, size - offset);
        if (!src.Read(buffer.data(), piece, offset) || file.Write(buffer.data(), piece) != size_t(piece))
            return false;
        offset += piece;
    }
    return true;
}

bool IsSymlink(const wxString& path)
{
    std::error_code ec;
    // The error code overload does not throw. A path that does not exist yet answers false, which
    // a target about to be created depends on.
    return std::filesystem::is_symlink(std::filesystem::path(path.utf8_string()), ec);
}

// The columns from [name] to [hint], in the order every row statement lists them, bound
// from position first.
void BindItemFields(wxSQLiteStatement& stmt, int first, CKXResourceItemInfo* item,
                    const wxString& name)
{
    // Takes six positions: with first at 2, the name goes to 2 and the hint to 7, so callers carry
    // on at 8. Any change of columns here must be matched in each statement that uses it.
    stmt.Bind(first, name);
    stmt.Bind(first + 1, item->IsDeleted() ? 1 : 0);
    stmt.Bind(first + 2, item->GetType());
    stmt.Bind(first + 3, item->GetSubType());
    stmt.Bind(first + 4, item->GetGroupId());
    stmt.Bind(first + 5, item->GetHintText());
}

} // namespace

bool kxCreateResourcesTable(wxSQLiteDatabase* db)
{
    // An existing table is accepted by its name alone; its columns are not compared.
    if (db->HasTable("resources"))
        return true;
    return db->Execute(kxResourcesTableCreateSQL) != -1000;
}

bool kxUpdateResourceRow(wxSQLiteDatabase* db, CKXResourceItemInfo* item)
{
    if (!db || !item)
        return false;
    // Leaves [data] alone, so changing an item's bytes takes another route. An empty name is
    // stored as the generated default, while the item in memory keeps it empty.
    wxSQLiteStatement stmt = db->Prepare(
        "UPDATE [resources] SET [name] = ?, [deleted] = ?, [type] = ?, [subtype] = ?, [groupid] = ?, [hint] = ?, "
        "[uuid] = ? WHERE ([id] = ?);");
    if (!stmt.IsOk())
        return false;
    BindItemFields(stmt, 1, item, item->MakeDefaultName());
    stmt.Bind(7, kxUuidToString(item->GetUuid()));
    stmt.Bind(8, item->GetId());
    // Exactly one row must change, so an item whose row is missing from this database counts as a
    // failure.
    return kxExecuteWrite(db, stmt) == 1;
}

bool kxCopyResourceRow(wxSQLiteDatabase* dest, wxSQLiteDatabase* src, CKXResourceItemInfo* item)
{
    if (!dest || !src || !item)
        return false;
    // Rows without data (composed media, external files, purged rows) copy with an empty
    // blob; a row that has data must come across whole.
    int size = 0;
    {
        wxSQLiteStatement query = src->Prepare("SELECT length([data]) FROM [resources] WHERE ([id] = ?);");
        if (!query.IsOk())
            return false;
        query.Bind(1, item->GetId());
        wxSQLiteResultSet rows = query.Query();
        // A null [data] reads as an empty text and gives 0. A missing row, without an error, also
        // leaves 0, and the item is then written with an empty blob.
        if (rows.Next())
            size = rows.GetString(0).empty() ? 0 : wxAtoi(rows.GetString(0));
        else if (src->GetErrorCode() != 0)
            return false;
    }
    wxSQLiteBlob source;
    if (size > 0) {
        source = src->OpenBlob(item->GetId(), "data", "resources", wxEmptyString, false);
        // The two sizes must agree, because size alone decides the buffer and the length of the
        // new blob.
        if (!source.IsOk() || source.GetSize() != size)
            return false;
    }
    // Up to the bind limit the bytes are read whole and written once with the row.
    const bool whole = size <= kxRESOURCE_BIND_LIMIT;
    // Declared before the statement that is given a pointer into it, so the memory outlives that
    // statement.
    std::optional<RowBytes> bytes;
    if (whole && size > 0) {
        bytes.emplace(static_cast<size_t>(size));
        if (!source.Read(bytes->get(), size, 0))
            return false;
    }

    // A row with its bytes is one statement, whole or not at all; a streamed blob needs the
    // savepoint to take its row back when a piece fails.
    std::optional<RowSavepoint> savepoint;
    // The savepoint is built in place as it cannot be copied. From here on a plain return false is
    // enough to take the row back.
    if (!whole && !savepoint.emplace(dest).IsOk())
        return false;
    wxSQLiteStatement stmt = dest->Prepare(
        whole ? "INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], [hint], [data], [uuid]) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?);"
              : "INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], [hint], [data], [uuid]) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, zeroblob(?), ?);");
    if (!stmt.IsOk())
        return false;
    stmt.Bind(1, item->GetId());
    BindItemFields(stmt, 2, item, item->MakeDefaultName());
    // Both texts have the data at position 8, as bytes or as a length for zeroblob, which leaves 9
    // for the uuid either way.
    if (whole)
        stmt.BindBlobInPlace(8, bytes ? bytes->get() : nullptr, static_cast<size_t>(size)); // empty for size 0
    else
        stmt.Bind(8, size);
    stmt.Bind(9, kxUuidToString(item->GetUuid()));
    if (kxExecuteWrite(dest, stmt) != 1)
        return false;
    if (whole)
        return true;
    // Declared after the savepoint, so on failure this handle is closed before the rollback runs.
    wxSQLiteBlob target = dest->OpenBlob(item->GetId(), "data", "resources");
    if (!target.IsOk() || !CopyBlobToBlob(source, target, size))
        return false;
    // SQLite may report an error at the close, so it is checked before the savepoint is released.
    if (target.Close() != 0)
        return false;
    return savepoint->Commit();
}

void kxRemoveEmptyFolder(const wxString& folder)
{
    if (folder.empty() || !wxDirExists(folder))
        return;
    wxDir dir(folder);
    // A folder that cannot be listed is treated as if it had contents and is left in place.
    if (!dir.IsOpened() || dir.HasFiles() || dir.HasSubDirs())
        return;
    wxLogNull quiet;
    wxRmdir(folder);
}

wxString kxGetExternalFilesDir(const wxString& databasePath)
{
    // GetName drops the extension: "/work/intro.db" gives "/work/intro_files/", with the separator
    // at the end.
    const wxFileName db(databasePath);
    wxFileName dir(db.GetPath(), wxEmptyString);
    dir.AppendDir(db.GetName() + "_files");
    return dir.GetPathWithSep();
}

bool kxCreateExternalFilesDir(const wxString& dir)
{
    if (wxDirExists(dir))
        return true;
    kxFileChangePoint();
    wxLogNull quiet;
    // Missing parents are created too, and the mode gives access to the owner alone on systems
    // that use it.
    return wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
}

// Accepts digits, an underscore and a rest without separators or control characters.
// "12_intro.mp4" passes; "intro.mp4", "_a", "12" and "12_a/b" do not. The limit of 255 counts
// UTF-8 bytes, not characters.
bool kxIsExternalFileName(const wxString& name)
{
    if (name.empty() || name.utf8_string().size() > 255)
        return false;
    size_t digits = 0;
    while (digits < name.length() && name[digits] >= '0' && name[digits] <= '9')
        ++digits;
    if (digits == 0 || digits >= name.length() || name[digits] != '_')
        return false;
    for (wxUniChar c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// Replaces rather than drops, so "a/b:c" becomes "a_b_c". The cut counts UTF-8 bytes: 100 letters
// of two bytes each are 200 bytes and end up as 60 letters.
wxString kxSanitiseFileNamePart(const wxString& part)
{
    // Characters no file name may hold on any system the project may travel to.
    static const wxString forbidden = "/\\:*?\"<>|";
    wxString out;
    for (wxUniChar c : part) {
        if (c < 0x20 || c == 0x7F || forbidden.Find(c) != wxNOT_FOUND)
            out += '_';
        else
            out += c;
    }
    // Room for the id and the extension within the 255 bytes a name may have.
    while (out.utf8_string().size() > 120)
        out.RemoveLast();
    return out;
}

CKXResourcesTableMan::CKXResourcesTableMan(wxSQLiteDatabase* db, wxCriticalSection* section, CKXProject* owner,
                                           int lowestId)
    : m_owner(owner), m_section(section), m_db(db), m_lowestId(std::max(1, lowestId))
{
    // Holds for a new table; LoadRows moves it past the ids already in use.
    m_nextId = m_lowestId;
}

CKXResourcesTableMan::~CKXResourcesTableMan() = default;

// Builds m_items from the rows, including rows marked deleted. The legacy form has no [uuid]
// column to read and leaves external files and composed media alone.
bool CKXResourcesTableMan::LoadRows(bool legacy)
{
    wxSQLiteResultSet rows = m_db->Query(
        legacy ? "SELECT [id], [name], [deleted], [type], [subtype], [groupid], [hint] FROM [resources];"
               : "SELECT [id], [name], [deleted], [type], [subtype], [groupid], [hint], [uuid] FROM [resources];");
    const wxString dir = GetExternalFilesDir();
    while (rows.Next()) {
        auto item = std::make_unique<CKXResourceItemInfo>();
        item->SetId(rows.GetInt(wxS("id"), 0));
        item->SetName(rows.GetString(wxS("name"), wxString()));
        // Must come before any reference is taken, since a fresh item has a count of 0 and the
        // flag can be set either way.
        item->SetDeleted(rows.GetInt(wxS("deleted"), 0) != 0);
        item->SetType(rows.GetInt(wxS("type"), 0));
        item->SetSubType(rows.GetInt(wxS("subtype"), 0));
        item->SetGroupId(rows.GetInt(wxS("groupid"), 0));
        item->SetHintText(rows.GetString(wxS("hint"), wxString()));
        item->SetWantsNewId(false);

        boost::uuids::uuid uuid = kxNilUuid();
        // A missing or unreadable uuid is replaced, and the change flags make sure the new one
        // gets written; otherwise each load would invent another.
        if (legacy || !kxStringToUuid(rows.GetString(wxS("uuid"), wxString()), uuid)) {
            item->SetUuid(kxNewUuid());
            item->SetModified(true);
            item->SetNeedsBackup(true);
        } else {
            item->SetUuid(uuid);
        }

        const wxString file = item->GetFile();
        if (!legacy && !file.empty()) {
            const wxString path = ResolveExternalFile(file);
            if (path.empty()) {
                // With the name gone GetItemFile finds nothing external for this item. Clearing it
                // does not itself mark the item as changed.
                item->SetFile(wxString());
                wxLogMessage("External file resource refused: %s", file);
            } else if (!wxFileExists(path)) {
                item->SetFile(wxString());
                wxLogMessage("External file resource not found: %s", path);
            } else {
                // Created with the keep flag set, because a row already in the database refers to
                // this file.
                m_externalFiles[item->GetId()] = CKXResourceFile(path, true);
            }
        }
        const int id = item->GetId();
        m_items[id] = std::move(item);
    }
    // Taken now, before the MAX query below can replace the error state. Next gives false at the
    // end and on an error alike.
    const bool whole = rows.GetErrorCode() == 0;
    // A second pass, once all rows are in m_items, because a composed medium may refer to items
    // that come after it.
    if (!legacy)
        for (auto& [id, item] : m_items)
            item->LoadLogicalMediaData(m_owner);

    const int maxId = m_db->QueryInt("SELECT MAX([id]) FROM [resources];");
    // A highest id of 10041 gives 10042; a highest id of 37 with a lowest of 10000 gives 10000.
    m_nextId = std::max(maxId + 1, m_lowestId);
    return whole;
}

bool CKXResourcesTableMan::DoLoadItemsInfo()
{
    return LoadRows(false);
}

bool CKXResourcesTableMan::DoLoadLegacyItemsInfo()
{
    return LoadRows(true);
}

CKXResourceItemInfo* CKXResourcesTableMan::GetItemById(int id)
{
    if (id < 1)
        return nullptr;
    // The lock covers the search alone. The table still owns the item, so a caller that goes on
    // using the pointer must hold the lock around its own work.
    CKXSectionLock lock(m_section);
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.get();
}

CKXResourceItemInfo* CKXResourcesTableMan::GetItemByUuid(const boost::uuids::uuid& uuid)
{
    CKXSectionLock lock(m_section);
    // A linear search; the map is keyed by id.
    for (auto& [id, item] : m_items)
        if (item->GetUuid() == uuid)
            return item.get();
    return nullptr;
}

void CKXResourcesTableMan::AssignId(CKXResourceItemInfo* item)
{
    // Takes no lock, so the caller holds it. The new id stays with the item if the insert then
    // fails, and a second try uses it again instead of drawing another.
    if (item->GetId() < 1 || item->WantsNewId()) {
        item->SetId(m_nextId++);
        item->SetWantsNewId(false);
    }
}

void CKXResourcesTableMan::LogAddError(const wxString& sql)
{
    wxLogMessage("Add Resource Error: %s\nSQL: %s", m_db->GetErrorMessage(), sql);
}

wxString CKXResourcesTableMan::InsertSQL(RowData data, wxInt64 size)
{
    switch (data) {
    case RowData::None:
        break;
    case RowData::Bytes:
        // The numbers put the uuid at 8 in this form too and the bytes at 9, so InsertRow binds
        // the first eight positions alike for all three forms.
        return "INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], [hint], [data], "
               "[uuid]) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?9, ?8);";
    case RowData::ZeroFilled:
        // The size is written into the text instead of being bound, which keeps the uuid at
        // position 8.
        return wxString::Format("INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], "
                                "[hint], [data], [uuid]) VALUES(?, ?, ?, ?, ?, ?, ?, zeroblob(%lld), ?);",
                                static_cast<long long>(size));
    }
    return "INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], [hint], [uuid]) "
           "VALUES(?, ?, ?, ?, ?, ?, ?, ?);";
}

// Needs the id and the uuid set beforehand. The bytes must stay in place until it returns, as the
// statement is given their address. It touches the database only; entering the item in m_items is
// left to the caller.
bool CKXResourcesTableMan::InsertRow(CKXResourceItemInfo* item, const wxString& name, RowData data, wxInt64 size,
                                     const void* bytes)
{
    const wxString sql = InsertSQL(data, size);
    wxSQLiteStatement stmt = m_db->Prepare(sql);
    if (stmt.IsOk()) {
        stmt.Bind(1, item->GetId());
        BindItemFields(stmt, 2, item, name);
        stmt.Bind(8, kxUuidToString(item->GetUuid()));
        if (data == RowData::Bytes)
            stmt.BindBlobInPlace(9, bytes, static_cast<std::size_t>(size));
        if (kxExecuteWrite(m_db, stmt) == 1)
            return true;
    }
    LogAddError(sql);
    return false;
}

// For items without bytes of their own, such as composed media. The table owns the item from a
// true return on; after false it still belongs to the caller.
bool CKXResourcesTableMan::AddItem(CKXResourceItemInfo* item)
{
    if (!item)
        return false;
    item->SetDeleted(false);
    CKXSectionLock lock(m_section);
    AssignId(item);
    if (item->GetUuid() == kxNilUuid())
        item->SetUuid(kxNewUuid());
    // Has to precede the insert, since the duration is stored in the hint and the hint is part of
    // the row.
    if (CKXLogicalMediaData* logic = item->GetLogicalMediaData())
        item->SetDuration(logic->GetDuration());
    if (!InsertRow(item, item->GetName()))
        return false;
    item->SetNeedsBackup(true);
    m_items[item->GetId()].reset(item);
    return true;
}

// Turns a stored name into a full path directly inside folder, or an empty string when it is
// refused. It does not ask whether the file exists.
wxString kxResolveExternalFile(const wxString& folder, const wxString& name)
{
    if (!kxIsExternalFileName(name))
        return wxString();
    wxFileName path(folder, name);
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName dir(folder, wxEmptyString);
    // Both sides get the same normalisation, because the folders are compared as text.
    dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // The name holds no separator, so the first test only fails on a name the checks above
    // missed; a link in the folder could still point anywhere.
    if (path.GetPathWithSep() != dir.GetPathWithSep() || IsSymlink(path.GetFullPath()))
        return wxString();
    return path.GetFullPath();
}

wxString CKXResourcesTableMan::MakeExternalFileName(CKXResourceItemInfo* item, const wxString& name) const
{
    // An id of up to 10 digits, two parts of at most 120 bytes, the underscore and the point add
    // up to 252 bytes, within the limit of 255. The leading id keeps equal names of different
    // items apart.
    return wxString::Format("%d_%s.%s", item->GetId(), kxSanitiseFileNamePart(name),
                            kxSanitiseFileNamePart(item->GetFormat()));
}

bool CKXResourcesTableMan::InsertRowWithFileData(CKXResourceItemInfo* item, wxFile& file, wxInt64 length,
                                                 const wxString& sourcePath)
{
    // Runs under the caller's lock, with the id already assigned. The limit itself still goes by
    // the single statement.
    if (length <= kxRESOURCE_BIND_LIMIT) {
        // Read whole and written with its row in one statement, whole or not at all.
        const RowBytes bytes(static_cast<size_t>(length));
        if (!ReadFileWhole(file, bytes.get(), length)) {
            wxLogMessage("CKXResourcesTableMan::AddItem: Could not read file %s", sourcePath);
            return false;
        }
        return InsertRow(item, item->GetName(), RowData::Bytes, length, bytes.get());
    }
    // Streamed into a blob made at its size; the savepoint takes the row back on failure.
    RowSavepoint savepoint(m_db);
    // Built here for the error messages below; InsertRow makes its own copy.
    const wxString sql = InsertSQL(RowData::ZeroFilled, length);
    if (!savepoint.IsOk() || !InsertRow(item, item->GetName(), RowData::ZeroFilled, length))
        return false;
    // The row must exist before its blob can be opened. The handle is declared after the savepoint
    // and so closes before a rollback.
    wxSQLiteBlob blob = m_db->OpenBlob(item->GetId(), "data", "resources");
    if (!blob.IsOk()) {
        LogAddError(sql);
        return false;
    }
    // The close is part of the test, as an error can surface there after the last piece went
    // through.
    if (!CopyFileToBlob(file, blob, length) || blob.Close() != 0) {
        wxLogMessage("CKXResourcesTableMan::AddItem: Could not read file %s", sourcePath);
        return false;
    }
    if (!savepoint.Commit()) {
        LogAddError(sql);
        return false;
    }
    return true;
}

bool CKXResourcesTableMan::AddItem(CKXResourceItemInfo* item, const wxString& sourcePath, bool move)
{
    if (!item)
        return false;
    item->SetDeleted(false);
    CKXSectionLock lock(m_section);
    if (!wxFileExists(sourcePath)) {
        wxLogMessage("CKXResourcesTableMan::AddItem: File %s not exist", sourcePath);
        return false;
    }
    wxFile file;
    {
        wxLogNull quiet;
        file.Open(sourcePath, wxFile::read);
    }
    if (!file.IsOpened()) {
        wxLogMessage("CKXResourcesTableMan::AddItem: Could not open file %s", sourcePath);
        return false;
    }
    const wxInt64 length = file.Length();
    AssignId(item);
    // A file taken in gets a fresh uuid even if the item had one, unlike in the other two
    // overloads.
    item->SetUuid(kxNewUuid());

    // With m_protected set the size limit does not apply, and the bytes go into the row however
    // large the file is.
    if (length >= 0 && (length <= MaxFileSize() || m_protected)) {
        if (!InsertRowWithFileData(item, file, length, sourcePath))
            return false;
        // Closed before the removal for platforms that do not delete open files. A removal that
        // fails is ignored, as the item is already stored.
        file.Close();
        if (move) {
            wxLogNull quiet;
            wxRemoveFile(sourcePath);
        }
    } else {
        file.Close();
        const wxString dir = GetExternalFilesDir();
        const wxString name = MakeExternalFileName(item, item->MakeDefaultName());
        const wxString target = ResolveExternalFile(name);
        if (!kxCreateExternalFilesDir(dir)) {
            wxLogMessage("CKXResourcesTableMan::AddItem: Could not create external resource folder %s", dir);
            return false;
        }
        if (target.empty()) {
            wxLogMessage("CKXResourcesTableMan::AddItem: Could not copy file %s to %s", sourcePath, dir + name);
            return false;
        }
        // Set before the insert, because the file name reaches the row through the hint.
        item->SetFile(name);
        // Holds the row open until the file is in place: if the rename or the copy fails, the
        // return takes the row back.
        RowSavepoint savepoint(m_db);
        if (!savepoint.IsOk() || !InsertRow(item, item->GetName()))
            return false;
        wxLogNull quiet;
        if (move) {
            if (!wxRenameFile(sourcePath, target, true)) {
                wxLogMessage("CKXResourcesTableMan::AddItem: Could not rename file %s to %s", sourcePath, target);
                return false;
            }
        } else if (!wxCopyFile(sourcePath, target, true)) {
            wxLogMessage("CKXResourcesTableMan::AddItem: Could not copy file %s to %s", sourcePath, target);
            return false;
        }
        if (!savepoint.Commit()) {
            wxRemoveFile(target);
            return false;
        }
        // In autocommit mode the row is final and the file is kept. Inside a longer transaction
        // the row may yet be rolled back, so the file is kept only once KeepExternalFiles has run;
        // until then it goes with its last handle.
        m_externalFiles[item->GetId()] = CKXResourceFile(target, m_db->IsAutoCommit());
    }
    item->SetNeedsBackup(true);
    m_items[item->GetId()].reset(item);
    return true;
}

bool CKXResourcesTableMan::AddItem(CKXResourceItemInfo* item, CKXResourcesTableMan* source)
{
    if (!item || !source)
        return false;
    // A composed medium has no bytes of its own to copy, so its row is all there is to add.
    if (item->GetLogicalMediaData())
        return AddItem(item);
    item->SetDeleted(false);
    CKXSectionLock lock(m_section);
    // Looked up before AssignId, since the source knows the item by its old id.
    CKXResourceFile sourceFile = source->GetItemFile(item);

    // A protected table takes the bytes of the external file into the row instead of copying the
    // file.
    if (!sourceFile.IsEmpty() && m_protected) {
        wxFile file;
        {
            wxLogNull quiet;
            file.Open(sourceFile.GetFileName(), wxFile::read);
        }
        const wxInt64 length = file.IsOpened() ? file.Length() : -1;
        if (length < 0)
            return false;
        // Remembered because the name must be out of the hint when the row is written, and back in
        // it if that fails.
        const wxString name = item->GetFile();
        AssignId(item);
        item->SetFile(wxString());
        if (!InsertRowWithFileData(item, file, length, sourceFile.GetFileName())) {
            item->SetFile(name);
            return false;
        }
    } else if (!sourceFile.IsEmpty()) {
        AssignId(item);
        const wxString dir = GetExternalFilesDir();
        const wxString name = MakeExternalFileName(item, item->GetName());
        const wxString target = ResolveExternalFile(name);
        if (target.empty() || !kxCreateExternalFilesDir(dir))
            return false;
        item->SetFile(name);
        RowSavepoint savepoint(m_db);
        if (!savepoint.IsOk() || !InsertRow(item, item->GetName()))
            return false;
        wxLogNull quiet;
        if (!wxCopyFile(sourceFile.GetFileName(), target, true))
            return false;
        // The copy exists but its row does not, so the copy is removed again.
        if (!savepoint.Commit()) {
            wxRemoveFile(target);
            return false;
        }
        m_externalFiles[item->GetId()] = CKXResourceFile(target, m_db->IsAutoCommit());
    } else {
        // Opened under the item's old id, hence before AssignId below. The handle stays on the
        // source row after the item is renumbered. Missing or empty data ends the add, so no row
        // without content is made.
        wxSQLiteBlob blob =
            source->GetDatabase()->OpenBlob(item->GetId(), "data", "resources", wxEmptyString, false);
        if (!blob.IsOk() || blob.GetSize() == 0)
            return false;
        const int size = blob.GetSize();
        AssignId(item);
        item->SetFile(wxString());
        if (size <= kxRESOURCE_BIND_LIMIT) {
            // One statement, whole or not at all.
            const RowBytes bytes(static_cast<size_t>(size));
            if (!blob.Read(bytes.get(), size, 0) || !InsertRow(item, item->GetName(), RowData::Bytes, size, bytes.get()))
                return false;
        } else {
            RowSavepoint savepoint(m_db);
            if (!savepoint.IsOk() || !InsertRow(item, item->GetName(), RowData::ZeroFilled, size))
                return false;
            wxSQLiteBlob target = m_db->OpenBlob(item->GetId(), "data", "resources");
            // The order matters: all pieces, then the close, then the release. A failure at any
            // point leaves the savepoint to undo the row.
            if (!target.IsOk() || !CopyBlobToBlob(blob, target, size) || target.Close() != 0 || !savepoint.Commit())
                return false;
        }
    }
    item->SetNeedsBackup(true);
    m_items[item->GetId()].reset(item);
    return true;
}

bool CKXResourcesTableMan::UpdateItem(CKXResourceItemInfo* item)
{
    if (!item)
        return false;
    CKXSectionLock lock(m_section);
    // Does not clear the change flags, so a later save writes the row again.
    return kxUpdateResourceRow(m_db, item);
}

wxString CKXResourcesTableMan::MakeUniqueName(const wxString& name, int& id)
{
    CKXSectionLock lock(m_section);
    // Names are compared without regard to case, so "Intro" counts as taken when "intro" exists.
    const bool used = std::any_of(m_items.begin(), m_items.end(),
                                  [&name](const auto& entry) { return entry.second->GetName().IsSameAs(name, false); });
    if (!used)
        return name;
    // Reserves the id and hands it out through the parameter, which is left untouched when the
    // name was free. Id 10004 gives 10005, then 5, so "Intro" becomes "Intro_5".
    id = m_nextId++;
    int n = id + 1;
    if (n > 10000)
        n -= 10000;
    else if (n > 2000)
        n -= 2000;
    return name + wxString::Format("_%d", n);
}

CKXResourceFile CKXResourcesTableMan::GetItemFile(CKXResourceItemInfo* item)
{
    // Both the name in the hint and a handle in the map are needed. The result shares its open
    // file with the table's own handle.
    if (!item || item->GetFile().empty())
        return CKXResourceFile();
    auto it = m_externalFiles.find(item->GetId());
    return it == m_externalFiles.end() ? CKXResourceFile() : it->second;
}

wxUint64 CKXResourcesTableMan::GetItemDataSize(CKXResourceItemInfo* item)
{
    if (!item)
        return 0;
    // Measured once and then remembered. As 0 also stands for not measured, an empty resource is
    // looked at again on each call.
    if (item->GetDataSize() != 0)
        return item->GetDataSize();
    CKXResourceFile file = GetItemFile(item);
    if (!file.IsEmpty()) {
        item->SetDataSize(wxUint64(std::max<wxFileOffset>(file.GetLength(), 0)));
    } else {
        wxSQLiteBlob blob = m_db->OpenBlob(item->GetId(), "data", "resources", wxEmptyString, false);
        if (!blob.IsOk())
            return 0;
        item->SetDataSize(wxUint64(std::max(blob.GetSize(), 0)));
    }
    return item->GetDataSize();
}

bool CKXResourcesTableMan::ExtractItemToFile(CKXResourceItemInfo* item, const wxString& path)
{
    if (!item)
        return false;
    wxSQLiteBlob blob = m_db->OpenBlob(item->GetId(), "data", "resources", wxEmptyString, false);
    if (!blob.IsOk())
        return false;
    wxLogNull quiet;
    // Opening for writing truncates a file that is already there, so the blob is opened first and
    // a missing row costs nothing on disk.
    wxFile file(path, wxFile::write);
    if (!file.IsOpened())
        return false;
    const bool copied = CopyBlobToFile(blob, file);
    // Close stands first so that it also runs after a failed copy; its own failure, such as a full
    // disk, makes the result false.
    return file.Close() && copied;
}

void CKXResourcesTableMan::RemoveFromCaches(int id)
{
    {
        // Some callers hold the section already, so it has to be one that a thread can enter
        // again.
        CKXSectionLock lock(m_section);
        DropReadySurface(id);
    }
    m_imageCache.Remove(id);
    m_fileCache.Remove(id);
    m_thumbnailCache.Remove(id);
    m_previewCache.Remove(id);
}

void CKXResourcesTableMan::RemoveUnusedResourceItems()
{
    CKXSectionLock lock(m_section);
    std::vector<int> unused;
    // Collected first, as the loop below erases from the map. Segments that lose their last user
    // during that loop are not in the list and stay until the next call.
    for (const auto& [id, item] : m_items)
        if (item->GetRefCount() == 0)
            unused.push_back(id);
    wxSQLiteStatement stmt = m_db->Prepare("DELETE FROM [resources] WHERE ([id] = ?);");
    for (int id : unused) {
        auto file = m_externalFiles.find(id);
        if (file != m_externalFiles.end()) {
            // With the flag off, the file goes from disk when the last handle does, which may be a
            // copy held elsewhere.
            file->second.SetKeepFile(false);
            m_externalFiles.erase(file);
        }
        stmt.Bind(1, id);
        // A failed delete is logged and the item still leaves memory.
        if (kxExecuteWrite(m_db, stmt) != 1)
            wxLogMessage(_("Delete resource item [%d] FAILED.\nError: %s"), id, m_db->GetErrorMessage());
        stmt.Reset();
        RemoveFromCaches(id);
        auto it = m_items.find(id);
        // Taken out of the map before SetDeleted makes a composed medium let go of its segments,
        // so a lookup no longer finds the item by then.
        std::unique_ptr<CKXResourceItemInfo> item = std::move(it->second);
        m_items.erase(it);
        item->SetDeleted(true);
        ReleaseItem(std::move(item));
    }
    // The binary search needs ascending ids, so it relies on m_items being walked in id order.
    m_tasks.Cancel([&unused](int id) { return std::binary_search(unused.begin(), unused.end(), id); });
}

// Goes by the [deleted] column in the database, not by the flags in memory, so changed items must
// be written before this call to count. Items in m_items stay; DropDeletedItems deals with those.
bool CKXResourcesTableMan::PurgeDeletedItems()
{
    CancelQueuedTasks(false);
    if (!m_db->IsOpen())
        return false;
    {
        // The inner scope ends the query before the DELETE below runs on the same table.
        wxSQLiteResultSet rows = m_db->Query("SELECT [id] FROM [resources] WHERE ([deleted] = 1);");
        while (rows.Next()) {
            const int id = rows.GetInt("id", 0);
            auto file = m_externalFiles.find(id);
            if (file != m_externalFiles.end()) {
                file->second.SetKeepFile(false);
                // Dropping the table's handle here deletes the file at once if no copy is in use,
                // which has to happen before the folder is tested for being empty.
                file->second = CKXResourceFile();
            }
            RemoveFromCaches(id);
        }
    }
    kxRemoveEmptyFolder(GetExternalFilesDir());
    return m_db->Execute("DELETE FROM [resources] WHERE [deleted] = 1;") != -1000;
}

// Removes from memory what is both marked deleted and unreferenced; the rows are not touched.
// External files keep whatever keep flag they have.
void CKXResourcesTableMan::DropDeletedItems()
{
    CKXSectionLock lock(m_section);
    std::vector<int> dropped;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (!it->second->IsDeleted() || it->second->GetRefCount() != 0) {
            ++it;
            continue;
        }
        // The key is needed for the lists and caches, so it is used before the entry is erased.
        dropped.push_back(it->first);
        RemoveFromCaches(it->first);
        m_externalFiles.erase(it->first);
        ReleaseItem(std::move(it->second));
        it = m_items.erase(it);
    }
    m_tasks.Cancel([&dropped](int id) { return std::binary_search(dropped.begin(), dropped.end(), id); });
}

// Makes the files added during a transaction permanent. It belongs after the rows are final, since
// from then on dropping a handle no longer deletes the file.
void CKXResourcesTableMan::KeepExternalFiles()
{
    for (auto& [id, file] : m_externalFiles)
        file.SetKeepFile(true);
}

// Empties the memory side and leaves the rows alone. Files whose keep flag is still off are
// deleted with their last handle, so after a save KeepExternalFiles has to come first.
void CKXResourcesTableMan::Clear()
{
    m_imageCache.Clear();
    m_fileCache.Clear();
    m_thumbnailCache.Clear();
    // Ids are numbered afresh by the next file: a frame kept would show on another video.
    m_previewCache.Clear();
    {
        // A running task may be adding one.
        CKXSectionLock lock(m_section);
        m_readySurfaces.clear();
    }
    m_tasks.Cancel([](int) { return true; });
    // Item destructors leave reference counts alone, so the order of deletion is free.
    for (auto& [id, item] : m_items)
        ReleaseItem(std::move(item));
    m_items.clear();
    m_externalFiles.clear();
}

// Writes the rows picked by one of the two independent flags and lists them in written. The flags
// stay set, so if a later step fails the items are still due. After false, written holds the items
// done before the failure.
bool CKXResourcesTableMan::WriteChangedItems(wxSQLiteDatabase* db, bool forBackup,
                                             std::vector<CKXResourceItemInfo*>& written)
{
    for (auto& [id, item] : m_items) {
        if (!(forBackup ? item->NeedsBackup() : item->IsModified()))
            continue;
        if (!kxUpdateResourceRow(db, item.get()))
            return false;
        written.push_back(item.get());
    }
    return true;
}

// Meant for after the written rows have become final. The pointers belong to the table, so no
// listed item may be removed between the two calls.
void CKXResourcesTableMan::ConfirmChangedItems(const std::vector<CKXResourceItemInfo*>& written, bool forBackup)
{
    for (CKXResourceItemInfo* item : written) {
        if (forBackup)
            item->SetNeedsBackup(false);
        else
            item->SetModified(false);
    }
}
