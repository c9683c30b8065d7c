#include "model/library/kxtemplatemanager.h"

#include <algorithm>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxuserpaths.h"
#include "core/kxuuid.h"
#include "core/kxvaluetext.h"
#include "core/kxversion.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcestable.h"
#include "core/kxsqlitedb.h"
#include "model/styles/kxstylestable.h"

namespace {

KXLibraryBusyHandler& BusyHandler()
{
    static KXLibraryBusyHandler handler;
    return handler;
}

const char* const kInsertResource =
    "INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], [hint], [data], [uuid]) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?);";
const char* const kInsertBaseStyle =
    "INSERT INTO [basestyles] ([id], [uuid], [name], [deleted], [type], [data]) VALUES(?, ?, ?, ?, ?, ?);";

// Inserts one resource row as read; an empty uuid gives the row a new one.
bool CopyResourceRow(wxSQLiteDatabase& target, const wxSQLiteResultSet& row, bool newUuid)
{
    wxSQLiteStatement stmt = target.Prepare(kInsertResource);
    if (!stmt.IsOk())
        return false;
    stmt.Bind(1, row.GetInt("id", 0));
    stmt.Bind(2, row.GetString("name", wxEmptyString));
    stmt.Bind(3, row.GetInt("deleted", 0));
    stmt.Bind(4, row.GetInt("type", 0));
    stmt.Bind(5, row.GetInt("subtype", 0));
    stmt.Bind(6, row.GetInt("groupid", 0));
    stmt.Bind(7, row.GetString("hint", wxEmptyString));
    int len = 0;
    const unsigned char* data = row.GetBlob("data", len);
    stmt.Bind(8, data, len);
    stmt.Bind(9, newUuid ? kxUuidToString(kxNewUuid()) : row.GetString("uuid", wxEmptyString));
    return kxExecuteWrite(&target, stmt) == 1;
}

bool CopyBaseStyleRow(wxSQLiteDatabase& target, const wxSQLiteResultSet& row)
{
    wxSQLiteStatement stmt = target.Prepare(kInsertBaseStyle);
    if (!stmt.IsOk())
        return false;
    stmt.Bind(1, row.GetInt("id", 0));
    stmt.Bind(2, row.GetString("uuid", wxEmptyString));
    stmt.Bind(3, row.GetString("name", wxEmptyString));
    stmt.Bind(4, row.GetInt("deleted", 0));
    stmt.Bind(5, row.GetInt("type", 0));
    stmt.Bind(6, row.GetString("data", wxEmptyString));
    return kxExecuteWrite(&target, stmt) == 1;
}

// The connection's last result is a failure: stepping leaves "row" or "done" behind, which
// are not.
bool Failed(const wxSQLiteDatabase& db)
{
    const int code = db.GetErrorCode() & 0xFF;
    return code != 0 && code != 100 && code != 101;
}

// Every row of the query on source handed to copy; false at the first failure.
template <class Copy>
bool CopyRows(wxSQLiteDatabase& source, const wxString& sql, Copy copy)
{
    wxSQLiteResultSet rows = source.Query(sql);
    if (Failed(source))
        return false;
    while (rows.Next()) {
        if (!copy(rows))
            return false;
    }
    return !Failed(source);
}

// The largest id below the first user id, 0 when there is none, -1 on failure.
int HighestShippedId(wxSQLiteDatabase& db, const char* table)
{
    wxSQLiteResultSet rows =
        db.Query(wxString::Format("SELECT [id] FROM [%s] WHERE [id] < %d;", table, kxFIRST_USER_LIBRARY_ID));
    if (Failed(db))
        return -1;
    int highest = 0;
    while (rows.Next())
        highest = std::max(highest, rows.GetInt("id", 0));
    return highest;
}

bool WriteVersion(wxSQLiteDatabase& db)
{
    wxSQLiteStatement stmt = db.Prepare("INSERT INTO [template_info] ([version]) VALUES(?);");
    stmt.Bind(1, kxGetPairedVersion(kxLIBRARY_VERSION));
    return kxExecuteWrite(&db, stmt) == 1;
}

int64_t PackVersion(const KXVersion& v)
{
    return (static_cast<int64_t>(v.major) << 16) | (static_cast<int64_t>(v.minor) << 8) | v.build;
}

// The shipped library of the program folder, open inside a deferred transaction; closed
// (its transaction ended) when this goes.
class ShippedLibrary
{
public:
    bool Open()
    {
        wxString dir = KXSingleton<KXConfig>::Get()->GetAppDir();
        if (dir.empty())
            dir = kxGetProgramDir();
        const wxString path = dir + wxFILE_SEP_PATH + kxPRODUCT_NAME + ".lwlib";
        if (!wxFileName::FileExists(path))
            return false;
        return db.Open(path, wxString(), kxSQLITE_OPEN_DEFAULT) != -1000 &&
               db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED) != -1000;
    }
    ~ShippedLibrary()
    {
        if (db.IsOpen()) {
            if (!db.IsAutoCommit())
                db.RollbackTransaction();
            db.Close();
        }
    }

    wxSQLiteDatabase db;
};

// Shows the busy message for the life of the object, where a handler is installed.
class BusyMessage
{
public:
    BusyMessage()
    {
        if (BusyHandler())
            m_token = BusyHandler()(_("Updating library, please wait..."));
    }

private:
    std::shared_ptr<void> m_token;
};

// Libraries copied from earlier builds of this version hold the plain note styles "Default"
// and "Callout" at 1 and 2, where check boxes and radio buttons look for their styles, and
// no state pictures: every toggle drew nothing. Such a library's note styles move to their new
// ids as they are, with whatever the user changed in them, and it takes the shipped styles and
// resources it lacks; the user's own items are not touched. Without a shipped library it stays
// as it is.
bool RepairToggleStyles(wxSQLiteDatabase& db)
{
    const wxString typeOf = "SELECT COUNT(*) FROM [basestyles] WHERE ([id] = %d) AND ([type] = %d);";
    if (db.QueryInt(wxString::Format(typeOf, 1, kxBASESTYLE_CHECKBOX)) == 1 &&
        db.QueryInt(wxString::Format(typeOf, 2, kxBASESTYLE_RADIOBUTTON)) == 1)
        return true;
    ShippedLibrary shipped;
    if (!shipped.Open() || shipped.db.QueryInt(wxString::Format(typeOf, 1, kxBASESTYLE_CHECKBOX)) != 1)
        return true;
    BusyMessage busy;
    const struct
    {
        int from, to, toggleType;
    } moves[] = {{1, 30, kxBASESTYLE_CHECKBOX}, {2, 31, kxBASESTYLE_RADIOBUTTON}};
    for (const auto& m : moves) {
        if (db.QueryInt(wxString::Format(typeOf, m.from, m.toggleType)) == 1)
            continue;
        const bool free = db.QueryInt(wxString::Format("SELECT COUNT(*) FROM [basestyles] WHERE [id] = %d;", m.to)) == 0;
        const wxString sql = free ? wxString::Format("UPDATE [basestyles] SET [id] = %d WHERE [id] = %d;", m.to, m.from)
                                  : wxString::Format("DELETE FROM [basestyles] WHERE [id] = %d;", m.from);
        if (db.Execute(sql) == -1000)
            return false;
    }
    const auto missing = [&db](const char* table, const wxSQLiteResultSet& row) {
        return db.QueryInt(wxString::Format("SELECT COUNT(*) FROM [%s] WHERE ([id]=%d);", table, row.GetInt("id", 0))) == 0;
    };
    auto copyResource = [&](const wxSQLiteResultSet& row) {
        return !missing("resources", row) || CopyResourceRow(db, row, false);
    };
    auto copyStyle = [&](const wxSQLiteResultSet& row) { return !missing("basestyles", row) || CopyBaseStyleRow(db, row); };
    if (!CopyRows(shipped.db, wxString::Format("SELECT * FROM [resources] WHERE [id] < %d;", kxFIRST_USER_LIBRARY_ID),
                  copyResource) ||
        !CopyRows(shipped.db, wxString::Format("SELECT * FROM [basestyles] WHERE [id] < %d;", kxFIRST_USER_LIBRARY_ID),
                  copyStyle))
        return false;
    return db.CommitTransaction() != -1000 && db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED) != -1000;
}

} // namespace

void kxSetLibraryBusyHandler(KXLibraryBusyHandler handler)
{
    BusyHandler() = std::move(handler);
}

KXTemplateManager::KXTemplateManager()
    : m_resources(std::make_unique<CKXResourcesTableMan>(&m_db, &m_critsect, nullptr, kxFIRST_USER_LIBRARY_ID)),
      m_styles(std::make_unique<CKXStylesTableMan>(&m_db, &m_critsect, nullptr, kxFIRST_USER_LIBRARY_ID))
{
}

KXTemplateManager::~KXTemplateManager()
{
    Close();
    // Not under the lock: the resources table waits for its running task, which takes it.
    m_styles.reset();
    m_resources.reset();
}

bool KXTemplateManager::Open(const wxString& path, const wxString& key)
{
    m_resources->CancelTasks(true);
    wxCriticalSectionLocker lock(m_critsect);
    if (m_db.IsOpen())
        CloseFile();
    m_path = path;
    m_key = key;
    if (!wxFileName::FileExists(path))
        return false;
    if (m_db.Open(path, key, kxSQLITE_OPEN_DEFAULT) == -1000) {
        wxLogError("Error while opening library: %s.\nError Msg: %s", path, m_db.GetErrorMessage());
        return false;
    }
    if (m_db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED) == -1000)
        return false;
    if (!UpgradeLibrary()) {
        // A half-done conversion is undone, so the file the caller sets aside still holds
        // the user's items as they were.
        m_db.RollbackTransaction();
        m_db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED);
        return false;
    }
    m_resources->SetDatabasePath(path);
    if (!m_resources->DoLoadItemsInfo())
        return false;
    return m_styles->LoadBaseStyles();
}

void KXTemplateManager::Close()
{
    m_resources->CancelTasks(true);
    wxCriticalSectionLocker lock(m_critsect);
    CloseFile();
}

void KXTemplateManager::CloseFile()
{
    if (m_db.IsOpen()) {
        m_resources->KeepExternalFiles();
        m_styles->PurgeDeletedBaseStyles();
        m_resources->PurgeDeletedItems();
        m_db.CommitTransaction();
        m_db.Close();
    }
    m_styles->Clear();
    m_resources->Clear();
}

bool KXTemplateManager::UpgradeLibrary()
{
    wxCriticalSectionLocker lock(m_critsect);
    if (m_db.HasTable("template_info")) {
        wxString stored;
        {
            wxSQLiteResultSet rows = m_db.Query("SELECT * FROM [template_info];");
            if (!rows.Next())
                return false;
            stored = rows.GetString("version", wxEmptyString);
        }
        KXVersion library(0, 0, 0);
        KXVersion current(0, 0, 0);
        if (!library.FromString(kxGetReversePairedVersion(stored)) || !current.FromString(kxLIBRARY_VERSION))
            return false;
        const int64_t have = PackVersion(library);
        const int64_t want = PackVersion(current);
        if (have == want)
            return RepairToggleStyles(m_db);
        return have < want && MergeLibrary() && RepairToggleStyles(m_db);
    }

    // A library from before the template_info table: its resources have no uuid column.
    BusyMessage busy;
    ShippedLibrary shipped;
    if (!shipped.Open())
        return false;
    if (m_db.Execute("ALTER TABLE [resources] RENAME TO [resources_version_2];") == -1000)
        return false;
    if (!kxCreateResourcesTable(&m_db) || !kxCreateBaseStylesTable(&m_db))
        return false;
    auto copyShipped = [this](const wxSQLiteResultSet& row) { return CopyResourceRow(m_db, row, false); };
    auto copyOwn = [this](const wxSQLiteResultSet& row) { return CopyResourceRow(m_db, row, true); };
    auto copyStyle = [this](const wxSQLiteResultSet& row) { return CopyBaseStyleRow(m_db, row); };
    if (!CopyRows(shipped.db, wxString::Format("SELECT * FROM [resources] WHERE [id] < %d;", kxFIRST_USER_LIBRARY_ID),
                  copyShipped))
        return false;
    if (!CopyRows(m_db,
                  wxString::Format("SELECT * FROM [resources_version_2] WHERE ([id] < %d) AND ([id] >= %d);",
                                   kxFIRST_PROJECT_RESOURCE_ID, kxFIRST_USER_LIBRARY_ID),
                  copyOwn))
        return false;
    if (m_db.Execute("DROP TABLE [resources_version_2];") == -1000)
        return false;
    if (m_db.Execute("DELETE FROM [basestyles];") == -1000)
        return false;
    if (!CopyRows(shipped.db, wxString::Format("SELECT * FROM [basestyles] WHERE [id] < %d;", kxFIRST_USER_LIBRARY_ID),
                  copyStyle))
        return false;
    if (m_db.Execute("CREATE TABLE [template_info] ([version] TEXT NOT NULL);") == -1000 || !WriteVersion(m_db))
        return false;
    return m_db.CommitTransaction() != -1000 && m_db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED) != -1000;
}

bool KXTemplateManager::MergeLibrary()
{
    wxCriticalSectionLocker lock(m_critsect);
    BusyMessage busy;
    ShippedLibrary shipped;
    if (!shipped.Open())
        return false;

    auto copyResource = [this](const wxSQLiteResultSet& row) { return CopyResourceRow(m_db, row, false); };
    auto copyStyle = [this](const wxSQLiteResultSet& row) { return CopyBaseStyleRow(m_db, row); };
    const int lastResource = HighestShippedId(m_db, "resources");
    if (lastResource < 0 ||
        !CopyRows(shipped.db, wxString::Format("SELECT * FROM [resources] WHERE [id] > %d;", lastResource), copyResource))
        return false;
    const int lastStyle = HighestShippedId(m_db, "basestyles");
    if (lastStyle < 0 ||
        !CopyRows(shipped.db, wxString::Format("SELECT * FROM [basestyles] WHERE [id] > %d;", lastStyle), copyStyle))
        return false;
    if (m_db.Execute("DELETE FROM [template_info];") == -1000 || !WriteVersion(m_db))
        return false;

    // The two shipped items whose data every merge brings up to date.
    auto refresh = [this](const wxSQLiteResultSet& row) {
        const int id = row.GetInt("id", 0);
        wxSQLiteStatement stmt = m_db.Prepare(wxString::Format("UPDATE [resources] SET [data]=?, [hint]=? WHERE ([id]=%d);", id));
        int len = 0;
        const unsigned char* data = row.GetBlob("data", len);
        stmt.Bind(1, data, len);
        stmt.Bind(2, row.GetString("hint", wxEmptyString));
        const int changed = kxExecuteWrite(&m_db, stmt);
        // The user may have removed the item from the library; that is not a failure.
        return changed == 1 || (changed == 0 && m_db.QueryInt(wxString::Format(
                                                    "SELECT COUNT(*) FROM [resources] WHERE ([id]=%d);", id)) == 0);
    };
    if (!CopyRows(shipped.db, "SELECT * FROM [resources] WHERE ([id] = 128) OR ([id] = 129);", refresh))
        return false;
    return m_db.CommitTransaction() != -1000 && m_db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED) != -1000;
}

CKXResourceItemInfo* kxGetLibraryResourceItem(int id)
{
    if (id < 1 || id >= kxFIRST_PROJECT_RESOURCE_ID)
        return nullptr;
    return KXTemplateManager::Get()->GetResourcesTable()->GetItemById(id);
}

CKXBaseStyle* kxGetLibraryBaseStyle(int id)
{
    if (id < 1 || id >= kxFIRST_PROJECT_RESOURCE_ID)
        return nullptr;
    return KXTemplateManager::Get()->GetStylesTable()->GetBaseStyleById(id);
}

namespace {

CKXResourceItemInfo* LookUpResourceItem(int id, CKXProject* project)
{
    if (id < kxFIRST_PROJECT_RESOURCE_ID)
        return kxGetLibraryResourceItem(id);
    CKXResourcesTableMan* table = project ? project->GetResourcesTable() : nullptr;
    return table ? table->GetItemById(id) : nullptr;
}

} // namespace

bool kxOpenResourceLibrary(const wxString& path)
{
    kxSetResourceItemLookup(&LookUpResourceItem);
    // Before any project is made, library ids must already resolve.
    kxSetBaseStyleLookup(&kxLookUpBaseStyle);
    KXTemplateManager* library = KXTemplateManager::Get();
    if (library->Open(path, wxString()))
        return true;
    library->Close();
    wxLogError(_("Error loading resource library: %s.\nLibrary resources will not be available!!!\nYou should close %s "
                 "and start it again.\nIf the problem still persists, please delete this file manually and start %s "
                 "again"),
               path, kxPRODUCT_NAME, kxPRODUCT_NAME);
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        return false;
    // The user's own items live in this file: keep it, with its external files, under a
    // dated name so the next start can copy the shipped library in its place.
    const wxFileName name(path);
    const wxString aside = kxMakeDatedFileName(name.GetPath(), name.GetName() + ".", name.GetExt());
    if (aside.empty() || wxRename(path, aside) != 0) {
        wxLogError(_("The resource library %s could not be set aside."), path);
        return false;
    }
    const wxString files = kxGetExternalFilesDir(path);
    if (wxFileName::DirExists(files))
        wxRename(files.Left(files.length() - 1), kxGetExternalFilesDir(aside).RemoveLast());
    wxLogMessage(_("The resource library was kept as %s."), aside);
    return false;
}
