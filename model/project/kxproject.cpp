#include "model/project/kxproject.h"

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "core/kxversion.h"
#include "model/base/kxprogress.h"
#include "model/project/kxprojectmanager.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxwavecache.h"
#include "platform/json/jsonutf8.h"
#include "platform/sqlitecrypt/sqlitecrypt.h"

const char* const kxProjectsTableCreateSQL =
    "CREATE TABLE [projects] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,"
    "[name] NVARCHAR(255)  NULL,[description] TEXT  NULL,[author] NVARCHAR(255)  NULL,"
    "[copyright] NVARCHAR(255)  NULL,[homepage] NVARCHAR(1023)  NULL,"
    "[created] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,"
    "[modified] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[lastsavedby] NVARCHAR(255)  NULL,"
    "[kxversion] NVARCHAR(30)  NULL,[width] INTEGER DEFAULT 400 NULL,"
    "[height] INTEGER DEFAULT 300 NULL,[bgcolor] NCHAR(7)  NULL,[others] TEXT  NULL);";

const char* const kxSlidesTableCreateSQL =
    "CREATE TABLE [slides] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,[proj_id] INTEGER "
    "NULL,[index] INTEGER  NULL,[name] NVARCHAR(255)  NULL,[contents] TEXT  NULL,[thumbnail] "
    "BLOB NULL);";

const char* const kxSlidesTempTableCreateSQL =
    "CREATE TABLE [slides_temp] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,[proj_id] "
    "INTEGER NULL,[index] INTEGER  NULL,[name] NVARCHAR(255) NULL,[contents] TEXT  "
    "NULL,[thumbnail] BLOB NULL);";

const char* const kxCaptureScriptsTableCreateSQL =
    "CREATE TABLE [capturescripts] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,[name] "
    "NVARCHAR(1000) NULL,[created] TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[modified] "
    "TIMESTAMP DEFAULT CURRENT_TIMESTAMP NULL,[script] TEXT NULL);";

namespace {

constexpr int kBusyTimeout = 500;
constexpr const char* kProjectColumns[] = {"name", "description", "author", "copyright",
                                           "homepage", "created", "modified", "lastsavedby",
                                           "kxversion", "width", "height", "bgcolor", "others"};

// The key of a project file is the UTF-8 bytes of its password.
int OpenDatabase(wxSQLiteDatabase& db, const wxString& path, const wxString& password,
                 int flags = kxSQLITE_OPEN_DEFAULT)
{
    const std::string key = password.utf8_string();
    wxMemoryBuffer buffer;
    buffer.AppendData(key.data(), key.size());
    return db.Open(path, buffer, flags);
}

// The project's file can be changed in place: the file itself and its folder, where the
// library makes its journal, are writable.
bool IsWritableInPlace(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    return ::access(path.utf8_string().c_str(), W_OK) == 0 &&
           ::access(name.GetPath().utf8_string().c_str(), W_OK) == 0;
}

bool IsPasswordError(int code)
{
    code &= 0xff;
    return code == 23 || code == 26;
}

// What a failed open or first read means (db the connection it failed on, when there is
// one): what the file's bytes show as damage is damage, and a refused key is a wrong password
// only where nothing shows damage (a key-check value or a salt that was changed cannot be
// told from a wrong key).
int OpenErrorCode(int code, const wxString& path, bool keyGiven, const wxSQLiteDatabase* db = nullptr)
{
    constexpr int kCorrupt = 11;
    if (db && (IsPasswordError(code) || (code & 0xff) == kCorrupt)) {
        // A plain file is read without a key: what it refuses to read is damage.
        const bool plainRefused = !keyGiven && !db->HasProtectedHeader() && kxLooksLikeProjectDatabase(path);
        if (db->IsKeyAccepted() || db->IsHeaderDamaged() || plainRefused) {
            wxLogMessage("The project file %s is damaged and cannot be opened: %s", path, db->GetErrorMessage());
            return kxERR_UNREADABLE_FILE;
        }
        if (db->HasProtectedHeader())
            return kxERR_WRONG_PASSWORD;
    }
    return IsPasswordError(code) && kxLooksLikeProjectDatabase(path) ? kxERR_WRONG_PASSWORD
                                                                     : kxERR_NOT_PROJECT_FILE;
}

void LogDamage(const wxString& path, wxSQLiteDatabase& db)
{
    wxLogError(_("The project file %s is damaged and cannot be read completely.\nError Message: %s"), path,
               db.GetErrorMessage());
}

wxString HexColour(const wxColour& colour)
{
    return wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
}

bool ParseVersion(const wxString& text, KXVersion& version)
{
    version = KXVersion();
    return version.FromString(text);
}

// Owner-only: projects may hold what the user captured from the screen.
bool MakeFolder(const wxString& folder)
{
    if (folder.empty() || wxDirExists(folder))
        return true;
    return wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
}

// Puts a complete file at a free path: a rename, or across file systems a copy that lands
// whole; the source goes only once the target is there.
bool MoveFile(const wxString& from, const wxString& to)
{
    if (kxRenameFileAtomic(from, to, false))
        return true;
    if (!kxCopyFileAtomic(from, to, false))
        return false;
    wxLogNull quiet;
    wxRemoveFile(from);
    return true;
}

// A second name for a file that must stay where it is until the move it belongs to is
// done: a hard link, or across file systems a copy.
bool LinkFile(const wxString& from, const wxString& to)
{
    kxFileChangePoint();
    if (::link(from.fn_str(), to.fn_str()) == 0) {
        kxSyncFolder(wxFileName(to).GetPath());
        return true;
    }
    return errno != EEXIST && kxCopyFileAtomic(from, to, false);
}

bool SameBytes(const wxString& a, const wxString& b)
{
    std::ifstream first(a.utf8_string(), std::ios::binary);
    std::ifstream second(b.utf8_string(), std::ios::binary);
    if (!first || !second)
        return false;
    std::vector<char> x(1 << 16), y(1 << 16);
    for (;;) {
        first.read(x.data(), std::streamsize(x.size()));
        second.read(y.data(), std::streamsize(y.size()));
        if (first.gcount() != second.gcount() ||
            std::memcmp(x.data(), y.data(), std::size_t(first.gcount())) != 0)
            return false;
        if (first.gcount() == 0)
            return true;
    }
}

// The name "<id>_<rest>" with "_<n>" before its extension.
wxString NumberedName(const wxString& name, int n)
{
    const int dot = name.Find('.', true);
    const int at = dot > name.Find('_') ? dot : int(name.length());
    return name.Left(at) + wxString::Format("_%d", n) + name.Mid(at);
}

// Gives an external file its place in the folder of a file being written: the file already
// there under its name when it holds the same bytes, else a copy under the first name that
// no file has, so nothing the folder holds for the file still at the target is replaced.
// made receives the copies.
bool PlaceExternalFile(const wxString& source, const wxString& dir, const wxString& name,
                       wxString& placed, std::vector<wxString>& made)
{
    placed = name;
    const wxString there = dir + name;
    std::error_code ec;
    if (wxFileExists(there) && !std::filesystem::equivalent(source.utf8_string(), there.utf8_string(), ec) &&
        SameBytes(source, there))
        return true;
    for (int n = 1; wxFileExists(dir + placed) && n < 10000; ++n)
        placed = NumberedName(name, n);
    // A name the loader would refuse (too long) would lose the resource at the next open.
    if (!kxIsExternalFileName(placed) || !kxCopyFileAtomic(source, dir + placed, false))
        return false;
    made.push_back(dir + placed);
    return true;
}

} // namespace

// ---- schema helpers

bool kxCreateCaptureScriptsTable(wxSQLiteDatabase* db)
{
    if (!db || !db->IsOpen())
        return false;
    if (db->HasTable(wxS("capturescripts")))
        return true;
    return db->Execute(kxCaptureScriptsTableCreateSQL) != -1000;
}

bool kxCopyCaptureScripts(wxSQLiteDatabase* dest, wxSQLiteDatabase* src)
{
    if (!dest || !src || dest->Execute("DELETE FROM [capturescripts];") == -1000)
        return false;
    wxSQLiteResultSet rows = src->Query("SELECT * FROM [capturescripts];");
    wxSQLiteStatement insert = dest->Prepare(
        "INSERT INTO [capturescripts] ([id], [name], [created], [modified], [script]) VALUES(?, ?, ?, ?, ?);");
    if (!insert.IsOk())
        return false;
    while (rows.Next()) {
        insert.Bind(1, rows.GetInt(wxS("id"), 0));
        insert.Bind(2, rows.GetString(wxS("name"), wxString()));
        insert.Bind(3, rows.GetInt(wxS("created"), 0));
        insert.Bind(4, rows.GetInt(wxS("modified"), 0));
        insert.Bind(5, rows.GetString(wxS("script"), wxString()));
        if (insert.Execute() != 1)
            return false;
    }
    return true;
}

// A file that starts as neither a plain nor an encrypted SQLite database is no project file,
// whatever the password; otherwise "not a database" means the key did not fit.
bool kxLooksLikeProjectDatabase(const wxString& path)
{
    static const char plain[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    static const char encrypted[8] = {'K', 'X', 'C', 'R', 'Y', 'P', 'T', ' '};
    char head[64] = {};
    std::ifstream in(path.utf8_string(), std::ios::binary);
    in.read(head, sizeof head);
    const auto got = std::size_t(in.gcount());
    if (got == 0)
        return true; // SQLite takes an empty file for an empty database
    return (got >= 16 && std::memcmp(head, plain, 16) == 0) || (got >= 8 && std::memcmp(head, encrypted, 8) == 0) ||
           kxcrypt::LooksLikeHeader(head, got);
}

bool kxColumnExists(wxSQLiteDatabase* db, const wxString& table, const wxString& column)
{
    if (!db || !db->IsOpen())
        return false;
    // Only names of our own schema come here; brackets keep them identifiers all the same.
    wxSQLiteStatement stmt = db->Prepare(wxString::Format("SELECT [%s] FROM [%s];", column, table));
    return stmt.IsOk();
}

bool CKXProgressManager::UpdateProgress(int, const wxString&)
{
    return true;
}

bool CKXProgressManager::UpdateStatus(const wxString&)
{
    return true;
}

// ---- construction

namespace {
std::atomic<int> g_lastSessionNumber{0};
}

CKXProject::CKXProject() : m_sessionNumber(++g_lastSessionNumber)
{
    Reset();
    m_thumbnails.SetCapacity(50);
    m_resources = std::make_unique<CKXResourcesTableMan>(&m_db, &m_lock, this, kxPROJECT_FIRST_ITEM_ID);
    m_styles = std::make_unique<CKXStylesTableMan>(&m_db, &m_lock, this, kxPROJECT_FIRST_ITEM_ID);
    kxSetBaseStyleLookup(&kxLookUpBaseStyle);
    m_configs = std::make_unique<CKXConfigsTableMan>(&m_db, &m_lock);
    KXProjectManager::Get()->AddProject(new KXProjectRecord(this));
    m_projectSlide = std::make_unique<CKXSlide>(this);
    m_projectSlide->OnAttach();
    m_extInfo.SetOwner(this);
    m_extInfo.GetCaptionStyle().AddResourceRefs();
    m_extInfo.GetCaptionOptions().ReadFromConfig(m_configs.get());
}

CKXProject::~CKXProject()
{
    KXProjectManager::Get()->RemoveProject(this);
    // Waiting for a running resource task happens before the lock, which the task takes.
    // The wave decoder may be reading one of our files under our table's lock: it stops first.
    KXWaveCache::CancelOwnerRequests(m_resources.get());
    m_resources->CancelTasks(true);
    {
        wxCriticalSectionLocker lock(m_lock);
        DoClose(false);
    }
    m_projectSlide.reset();
    m_extInfo.GetCaptionStyle().ReleaseResourceRefs();
    m_configs.reset();
    m_styles.reset();
    m_resources.reset();
}

void CKXProject::Reset()
{
    m_id = -1;
    m_name.clear();
    m_description.clear();
    m_author = wxGetUserName();
    m_copyright.clear();
    m_homepage.clear();
    m_lastSavedBy.clear();
    m_formatVersion = kxPROJECT_FORMAT_VERSION;
    m_created = wxDateTime::Now();
    m_modifiedTime = m_created;
    // Model code runs without a display; the document sets the display's size.
    m_width = 800;
    m_height = 600;
    m_password.clear();
    m_backupPassword.clear();
    m_filePassword.clear();
    if (m_resources)
        m_resources->SetProtected(false);
    m_filePath.clear();
    m_backupPath.clear();
    m_permanent = false;
    m_savedSinceOpen = false;
    m_readOnly = false;
    m_nextSlideId = 1;
    m_timingDirty = true;
    m_bgColour = *wxWHITE;
    m_captureScriptCount = 0;
    m_unreadableRows.clear();
    m_loadFailure = 0;
    SetModified(false);
}

wxString CKXProject::GetFilePath() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_filePath;
}

namespace {

// An equal text keeps the buffer the member has.
void AssignIfDifferent(wxString& member, const wxString& text)
{
    if (member != text)
        member = text;
}

} // namespace

wxString CKXProject::GetName() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_name;
}

void CKXProject::SetName(const wxString& name)
{
    wxCriticalSectionLocker lock(m_lock);
    AssignIfDifferent(m_name, name);
}

wxString CKXProject::GetDescription() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_description;
}

void CKXProject::SetDescription(const wxString& text)
{
    wxCriticalSectionLocker lock(m_lock);
    AssignIfDifferent(m_description, text);
}

wxString CKXProject::GetAuthor() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_author;
}

void CKXProject::SetAuthor(const wxString& text)
{
    wxCriticalSectionLocker lock(m_lock);
    AssignIfDifferent(m_author, text);
}

wxString CKXProject::GetCopyright() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_copyright;
}

void CKXProject::SetCopyright(const wxString& text)
{
    wxCriticalSectionLocker lock(m_lock);
    AssignIfDifferent(m_copyright, text);
}

wxString CKXProject::GetHomepage() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_homepage;
}

void CKXProject::SetHomepage(const wxString& text)
{
    wxCriticalSectionLocker lock(m_lock);
    AssignIfDifferent(m_homepage, text);
}

wxString CKXProject::GetFormatVersion() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_formatVersion;
}

wxDateTime CKXProject::GetCreated() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_created;
}

wxDateTime CKXProject::GetModifiedTime() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_modifiedTime;
}

wxString CKXProject::GetPassword() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_password;
}

bool CKXProject::IsPermanent() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_permanent;
}

void CKXProject::SetPermanent(bool permanent)
{
    wxCriticalSectionLocker lock(m_lock);
    m_permanent = permanent;
}

bool CKXProject::IsStorageOpen() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_id > 0 && m_db.IsOpen();
}

int CKXProject::GetWidth() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_width;
}

int CKXProject::GetHeight() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_height;
}

void CKXProject::SetSize(int width, int height)
{
    wxCriticalSectionLocker lock(m_lock);
    SetSizeUnlocked(width, height);
}

void CKXProject::SetWidth(int width)
{
    wxCriticalSectionLocker lock(m_lock);
    m_width = width;
}

void CKXProject::SetHeight(int height)
{
    wxCriticalSectionLocker lock(m_lock);
    m_height = height;
}

wxSize CKXProject::GetSize() const
{
    wxCriticalSectionLocker lock(m_lock);
    return wxSize(m_width, m_height);
}

void CKXProject::SetId(int id)
{
    wxCriticalSectionLocker lock(m_lock);
    m_id = id;
}

void CKXProject::SetBgColour(const wxColour& colour)
{
    wxCriticalSectionLocker lock(m_lock);
    // An invalid colour has no components to store in the file.
    if (colour.IsOk() && colour != m_bgColour)
        m_bgColour = colour;
}

void CKXProject::ReportProgress(int percent)
{
    if (m_progress)
        m_progress->UpdateProgress(percent, wxString());
}

// ---- storage

int CKXProject::OpenConnection(wxSQLiteDatabase& db, const wxString& path, const wxString& password)
{
    if (OpenDatabase(db, path, password) != 0)
        return -1000;
    db.SetBusyTimeout(kBusyTimeout);
    if (db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000)
        return db.GetErrorCode() == 0 ? -1000 : db.GetErrorCode();
    return 0;
}

int CKXProject::PrepareStorage(wxSQLiteDatabase* db)
{
    if (!db || !db->IsOpen())
        return kxERR_TRANSACTION;
    // The file keeps the library's default page cache. A cache of 10,000 pages makes the first
    // save of a new project about three times slower where fresh memory is dear: every page of
    // it is new memory, touched again by the kernel at the commit. A new file's pages are
    // written once, so a bigger cache wins nothing back.
    if (!db->HasTable(wxS("projects")) && db->Execute(kxProjectsTableCreateSQL) == -1000) {
        wxLogMessage("Error while preparing project file structure: project.");
        return kxERR_PROJECTS_TABLE;
    }
    if (!db->HasTable(wxS("slides")) && db->Execute(kxSlidesTableCreateSQL) == -1000) {
        wxLogMessage("Error while preparing project file structure: slides.");
        return kxERR_SLIDES_TABLE;
    }
    if (!kxCreateResourcesTable(db))
        return kxERR_RESOURCES_TABLE;
    if (!kxCreateConfigsTable(db))
        return kxERR_CONFIGS_TABLE;
    if (!kxCreateBaseStylesTable(db))
        return kxERR_BASESTYLES_TABLE;
    if (!kxCreateCaptureScriptsTable(db))
        return kxERR_CAPTURESCRIPTS_TABLE;
    return 0;
}

int CKXProject::Create(const wxString& path, bool overwrite, const wxString& name, const wxString& password)
{
    m_resources->CancelTasks(true);
    wxCriticalSectionLocker lock(m_lock);
    if (m_db.IsOpen())
        DoClose(false);

    if (wxFileExists(path)) {
        if (!overwrite)
            return kxERR_FILE_EXISTS;
        if (!wxRemoveFile(path))
            return kxERR_ACCESS_DENIED;
    }
    if (!MakeFolder(wxFileName(path).GetPath()))
        return kxERR_CREATE_FOLDER;
    if (OpenDatabase(m_db, path, password) != 0)
        return -1000;
    m_db.SetBusyTimeout(kBusyTimeout);
    if (m_db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000)
        return kxERR_TRANSACTION;

    m_filePath = path;
    m_name = name;
    m_password = password;
    m_backupPassword = password;
    m_filePassword = password;
    m_resources->SetProtected(!password.empty());
    m_permanent = false;

    if (int rc = PrepareStorage(&m_db))
        return rc;
    m_resources->SetDatabasePath(path);

    {
        wxSQLiteStatement find = m_db.Prepare("select * from [projects] where [name]=?;");
        find.Bind(1, name);
        wxSQLiteResultSet rows = find.Query();
        if (rows.Next() && rows.GetInt(wxS("id"), 0) >= 1)
            return kxERR_PROJECT_NAME_EXISTS;
    }
    wxSQLiteStatement insert = m_db.Prepare("insert into [projects] ([name]) values(?);");
    insert.Bind(1, name);
    if (insert.Execute() != 1)
        return kxERR_UPDATE_PROJECT_ROW;
    m_id = m_db.QueryInt("select max([id]) from [projects];");
    if (m_id < 1) {
        m_id = -1;
        return kxERR_UPDATE_PROJECT_ROW;
    }
    SetModified(true);

    m_resources->DoLoadItemsInfo();
    InitConfigDefaults();
    m_extInfo.ResetCaptionStyle();
    m_captureScriptCount = 0;
    return 0;
}

int CKXProject::Open(const wxString& path, const wxString& password)
{
    m_resources->CancelTasks(true);
    wxCriticalSectionLocker lock(m_lock);
    if (m_db.IsOpen())
        DoClose(false);

    m_filePath = path;
    m_password = password;
    m_backupPassword = password;
    m_filePassword = password;
    m_resources->SetProtected(!password.empty());
    m_permanent = true;

    if (!wxFileExists(path))
        return kxERR_FILE_NOT_FOUND;
    if (::access(path.utf8_string().c_str(), R_OK) != 0)
        return kxERR_ACCESS_DENIED;
    m_readOnly = !IsWritableInPlace(path);

    if (OpenDatabase(m_db, path, password, m_readOnly ? kxSQLITE_OPEN_READONLY : kxSQLITE_OPEN_DEFAULT) != 0)
        return OpenErrorCode(m_db.GetErrorCode(), path, !password.empty());
    m_db.SetBusyTimeout(kBusyTimeout);
    // Pages read through a mapping of the file rather than copied in: reading a resource's
    // columns after its data walks every page of the data. An encrypted file is read as ever.
    m_db.Execute("PRAGMA mmap_size = 1073741824;");
    // Read-only, the transaction only keeps one view of the file while the project is open.
    if (m_db.BeginTransaction(m_readOnly ? kxSQLITE_TRANSACTION_DEFERRED : kxSQLITE_TRANSACTION_IMMEDIATE) ==
        -1000) {
        const int code = OpenErrorCode(m_db.GetErrorCode(), path, !password.empty(), &m_db);
        m_db.Close();
        return code;
    }
    m_resources->SetDatabasePath(path);

    int result = 0;
    {
        wxSQLiteResultSet rows = m_db.Query("SELECT * FROM [projects];");
        if (!rows.Next()) {
            result = OpenErrorCode(m_db.GetErrorCode(), path, !password.empty(), &m_db);
        } else {
            m_formatVersion = kxGetReversePairedVersion(rows.GetString(wxS("kxversion"), wxString()));
            KXVersion version;
            if (!ParseVersion(m_formatVersion, version) ||
                version > KXVersion(3, 9, 8)) {
                result = kxERR_NEWER_VERSION;
            } else {
                m_id = rows.GetInt(wxS("id"), -1);
                m_name = rows.GetString(wxS("name"), wxString());
                m_description = rows.GetString(wxS("description"), wxString());
                m_author = rows.GetString(wxS("author"), wxString());
                m_copyright = rows.GetString(wxS("copyright"), wxString());
                m_homepage = rows.GetString(wxS("homepage"), wxString());
                m_lastSavedBy = rows.GetString(wxS("lastsavedby"), wxString());
                m_created = kxFromDosDateTime(rows.GetInt(wxS("created"), 0));
                m_modifiedTime = kxFromDosDateTime(rows.GetInt(wxS("modified"), 0));
                m_width = rows.GetInt(wxS("width"), m_width);
                m_height = rows.GetInt(wxS("height"), m_height);
                const wxString colour = rows.GetString(wxS("bgcolor"), wxString());
                if (!colour.empty())
                    m_bgColour.Set(colour);
                wxString others;
                if (rows.FindColumn(wxS("others")) >= 0)
                    others = rows.GetString(wxS("others"), wxString());
                rows.Finalize();

                // Everything that can be read is, for a recovery; a file that cannot be read
                // whole still fails to open.
                bool whole = true;
                if (version.major >= 3) {
                    whole = m_resources->DoLoadItemsInfo();
                    whole = m_styles->LoadBaseStyles() && whole;
                } else
                    whole = m_resources->DoLoadLegacyItemsInfo();
                if (!whole)
                    LogDamage(path, m_db);
                result = LoadSlides(version.major, version.minor, version.build);
                if (result == 0 && !others.empty())
                    m_extInfo.ParseFromString(others, version.major, version.minor, version.build);
                if (result == 0 && !whole)
                    result = kxERR_DAMAGED_FILE;
                if (version != KXVersion(3, 9, 8)) {
                    for (CKXSlide* slide : m_slides)
                        slide->SetChanged();
                    m_projectSlide->SetChanged();
                }
            }
        }
    }
    const int maxId = m_db.QueryInt("SELECT MAX([id]) FROM [slides];");
    m_nextSlideId = 1 + std::max(0, maxId);
    for (const KeptSlideRow& row : m_unreadableRows)
        m_nextSlideId = std::max(m_nextSlideId, row.id + 1);
    m_captureScriptCount = std::max(0, m_db.QueryInt("SELECT COUNT(*) FROM [capturescripts];"));
    m_loadFailure = result;
    return result;
}

int CKXProject::LoadSlides(int major, int minor, int build)
{
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;
    const bool wasModified = IsModified();
    bool skipped = false;
    // The rows' order comes from sorting their row ids alone, and each row is then read by its
    // row id: sorting the whole rows would spill every slide text into temporary files. The
    // rows to count are the ones listed, inside the same transaction: one pass over the table
    // fewer than counting them apart.
    std::vector<int> order;
    int readError = 0; // the library's code when a row does not read: damage, not the end
    {
        // No save writes a row without its project: one that reads so is a damaged record
        // whose every column came back NULL, and it is listed (last) so it is not lost unseen.
        wxSQLiteResultSet ids = m_db.Query(wxString::Format(
            "SELECT [rowid] AS [kxrow] FROM [slides] WHERE [proj_id]=%d OR [proj_id] IS NULL "
            "ORDER BY [index] IS NULL, [index] ASC;",
            m_id));
        while (ids.Next())
            order.push_back(ids.GetInt(wxS("kxrow"), 0));
        readError = ids.GetErrorCode();
    }
    const int count = int(order.size());
    wxSQLiteStatement read = m_db.Prepare("SELECT * FROM [slides] WHERE [rowid]=?;");
    const bool escapeNames = KXVersion(major, minor, build) <= KXVersion(3, 8, 0);
    bool damagedRows = false;
    bool damagedObjects = false;
    int result = 0;
    int row = 0;
    int total = 0;
    for (const int rowId : order) {
        if (readError != 0)
            break;
        read.Reset();
        read.Bind(1, rowId);
        wxSQLiteResultSet rows = read.Query();
        if (!rows.Next()) {
            // Every listed row exists inside the open transaction: one that does not read is damage.
            readError = rows.GetErrorCode() != 0 ? rows.GetErrorCode() : -1;
            break;
        }
        ++row;
        total += 100;
        if (count > 0)
            ReportProgress(total / count);
        auto* slide = new (std::nothrow) CKXSlide(this);
        if (!slide) {
            result = kxERR_OUT_OF_MEMORY;
            break;
        }
        const int id = rows.GetInt(wxS("id"), -1);
        const wxString name = rows.GetString(wxS("name"), wxString());
        const bool orphaned = rows.GetInt(wxS("proj_id"), 0) != m_id;
        damagedRows = damagedRows || orphaned;
        // The stored bytes themselves: a damaged text is written back exactly as it is.
        int length = 0;
        const unsigned char* bytes = rows.GetBlob(wxS("contents"), length);
        const std::string_view stored(bytes ? reinterpret_cast<const char*>(bytes) : "",
                                      bytes ? std::size_t(length) : 0);
        slide->SetId(id);
        slide->SetName(escapeNames ? kxEscapeHTML(name, kxESCAPE_HTML_TEXT) : name);
        // Read straight from the bytes. Bytes that are not strict UTF-8 (older files may hold
        // encoded surrogates) go through the toolkit's laxer conversion, as they always did.
        const bool parsed =
            !orphaned && (kxjson::IsValidUTF8(stored)
                              ? slide->ParseContentsUTF8(stored, this, major, minor, build)
                              : slide->ParseContents(wxString::FromUTF8(stored.data(), stored.size()), this,
                                                     major, minor, build));
        if (parsed) {
            slide->SetProject(nullptr);
            const bool damaged = slide->IsDamaged();
            result = DoAddSlide(slide, -1);
            if (result != 0) {
                delete slide;
                break;
            }
            // A slide or objects that could not be read whole are said like a slide that could
            // not be read, and make the integrity check offer recovery.
            if (damaged) {
                damagedObjects = true;
                const wxString message = wxString::Format(
                    _("Error loading slide [%d].\nWould you like to continue loading?"), row);
                if (m_progress && !m_progress->UpdateProgress(-1, message)) {
                    result = kxERR_LOAD_STOPPED;
                    break;
                }
            }
            continue;
        }
        delete slide;
        const wxString message = wxString::Format(
            _("Error loading slide [%d].\nWould you like to continue loading?"), row);
        if (m_progress && !m_progress->UpdateProgress(-1, message)) {
            result = kxERR_LOAD_STOPPED;
            break;
        }
        // The row stays in the file, unread, until someone can read it.
        m_unreadableRows.push_back({id, name, std::string(stored), row});
        skipped = true;
    }
    if (result == 0 && (readError != 0 || damagedRows)) {
        LogDamage(m_filePath, m_db);
        result = kxERR_DAMAGED_FILE;
    }
    if (result == 0 && damagedObjects)
        wxLogMessage("CKXProject::LoadSlides: %s holds slides not read whole", m_filePath);
    SetModified(wasModified || skipped);
    return result;
}

// ---- capture script

bool CKXProject::ReadCaptureScript(wxString& script)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!IsStorageOpen())
        return false;
    wxSQLiteResultSet rows = m_db.Query("SELECT [script] FROM [capturescripts];");
    if (!rows.Next())
        return false;
    script = rows.GetString(wxS("script"), wxString());
    return true;
}

int CKXProject::WriteCaptureScript(const wxString& script)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;
    const wxInt32 now = kxToDosDateTime(wxDateTime::Now());
    const int id = m_captureScriptCount > 0 ? m_db.QueryInt("SELECT MIN([id]) FROM [capturescripts];") : 0;
    wxSQLiteStatement stmt =
        id > 0 ? m_db.Prepare(wxString::Format("UPDATE [capturescripts] SET [modified]=%d, [script]=? WHERE ([id]=%d);", now, id))
               : m_db.Prepare(wxString::Format("INSERT INTO [capturescripts] ([created], [modified], [script]) VALUES(%d, %d, ?);", now, now));
    stmt.Bind(1, script);
    if (stmt.Execute() != 1)
        return kxERR_COPY_CAPTURESCRIPTS;
    if (id <= 0)
        m_captureScriptCount = std::max(0, m_db.QueryInt("SELECT COUNT(*) FROM [capturescripts];"));
    SetModified(true);
    return 0;
}

// ---- close

int CKXProject::Close(bool save)
{
    m_resources->CancelTasks(true);
    wxCriticalSectionLocker lock(m_lock);
    return DoClose(save);
}

int CKXProject::DoClose(bool save)
{
    int result = 0;
    if (save && IsStorageOpen()) {
        result = DoSaveProject();
        if (result != 0)
            return result;
    }
    if (m_db.IsOpen()) {
        if (!m_db.IsAutoCommit() && m_db.RollbackTransaction() == -1000)
            result = kxERR_TRANSACTION;
        // A file found damaged since its last save is not written, not even to purge.
        if (m_savedSinceOpen && m_loadFailure == 0) {
            if (m_db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) != -1000) {
                m_styles->PurgeDeletedBaseStyles();
                m_resources->PurgeDeletedItems();
                if (m_db.CommitTransaction() == -1000 && result == 0)
                    result = kxERR_TRANSACTION;
            }
        }
    }
    DeleteAllSlides();
    m_thumbnails.Clear();
    m_styles->Clear();
    m_resources->Clear();
    m_db.Close();
    if (!m_permanent && !m_filePath.empty())
        RemoveFileAndFolder();
    Reset();
    return result;
}

void CKXProject::RemoveFileAndFolder()
{
    wxLogNull quiet;
    if (wxFileExists(m_filePath))
        wxRemoveFile(m_filePath);
    kxRemoveEmptyFolder(kxGetExternalFilesDir(m_filePath));
}

int CKXProject::SetPassword(const wxString& password)
{
    wxCriticalSectionLocker lock(m_lock);
    if (password == m_password)
        return 0;
    m_password = password;
    m_resources->SetProtected(!password.empty());
    // Re-keying rewrites the file from what is committed: done here, it would commit the
    // edits made since the last save half-way. The next save applies the key after its commit.
    if (IsStorageOpen())
        SetModified(true);
    return 0;
}

// ---- save

wxSQLiteStatement CKXProject::PrepareSlideInsert(wxSQLiteDatabase& db)
{
    return db.Prepare("INSERT INTO [slides] ([id], [proj_id], [index], [name], [contents]) VALUES (?, ?, ?, ?, ?);");
}

bool CKXProject::InsertSlideRow(wxSQLiteStatement& insert, int id, int index,
                                const wxString& name, std::string_view contents) const
{
    insert.Bind(1, id);
    insert.Bind(2, m_id);
    insert.Bind(3, index);
    insert.Bind(4, name);
    insert.BindText(5, contents.data(), int(contents.size()));
    return insert.Execute() == 1;
}

void CKXProject::BindProjectFields(wxSQLiteStatement& stmt, int first) const
{
    stmt.Bind(first, m_name);
    stmt.Bind(first + 1, m_description);
    stmt.Bind(first + 2, m_author);
    stmt.Bind(first + 3, m_copyright);
    stmt.Bind(first + 4, m_homepage);
    stmt.Bind(first + 5, kxToDosDateTime(m_created));
    stmt.Bind(first + 6, kxToDosDateTime(m_modifiedTime));
    stmt.Bind(first + 7, m_lastSavedBy);
    stmt.Bind(first + 8, kxGetPairedVersion(m_formatVersion));
    stmt.Bind(first + 9, m_width);
    stmt.Bind(first + 10, m_height);
    stmt.Bind(first + 11, HexColour(m_bgColour));
    stmt.Bind(first + 12, m_extInfo.ToString());
}

bool CKXProject::UpdateProjectRow()
{
    wxSQLiteStatement update = m_db.Prepare(
        "UPDATE [projects] SET [name]=?, [description]=?, [author]=?, [copyright]=?, [homepage]=?, "
        "[created]=?, [modified]=?, [lastsavedby]=?, [kxversion]=?, [width]=?, [height]=?, "
        "[bgcolor]=?, [others]=? WHERE [id]=?;");
    if (!update.IsOk())
        return false;
    BindProjectFields(update, 1);
    update.Bind(14, m_id);
    return update.Execute() == 1;
}

bool CKXProject::InsertKeptSlideRow(wxSQLiteStatement& insert, const KeptSlideRow& row, int index) const
{
    return InsertSlideRow(insert, row.id, index, row.name, row.contents);
}

int CKXProject::ForEachSlideRow(const std::function<int(CKXSlide*, int)>& slide,
                                const std::function<int(const KeptSlideRow&, int)>& kept) const
{
    auto next = m_unreadableRows.begin();
    int index = 0;
    for (CKXSlide* each : m_slides) {
        for (; next != m_unreadableRows.end() && next->position - 1 <= index; ++next)
            if (const int rc = kept(*next, index++))
                return rc;
        if (const int rc = slide(each, index++))
            return rc;
    }
    for (; next != m_unreadableRows.end(); ++next)
        if (const int rc = kept(*next, index++))
            return rc;
    return 0;
}

bool CKXProject::InsertProjectRow(wxSQLiteDatabase* db)
{
    wxSQLiteStatement insert = db->Prepare(
        "INSERT INTO [projects] ([id], [name], [description], [author], [copyright], [homepage], "
        "[created], [modified], [lastsavedby], [kxversion], [width], [height], [bgcolor], [others]) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    if (!insert.IsOk())
        return false;
    insert.Bind(1, m_id);
    BindProjectFields(insert, 2);
    return insert.Execute() == 1;
}

int CKXProject::Save()
{
    wxCriticalSectionLocker lock(m_lock);
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;
    return DoSaveProject();
}

int CKXProject::SaveSlides(wxSQLiteDatabase* db, bool forBackup)
{
    if (!db || !db->IsOpen())
        return kxERR_TRANSACTION;
    if (db->HasTable(wxS("slides_temp"))) {
        if (db->Execute("DELETE FROM [slides_temp];") == -1000)
            return kxERR_WRITE_SLIDES;
    } else if (db->Execute(kxSlidesTempTableCreateSQL) == -1000) {
        return kxERR_SLIDES_TABLE;
    }

    // Flags are cleared only once every row is written: a save that fails part-way must
    // write the same slides' current JSON the next time.
    std::vector<CKXSlide*> written;
    int result = 0;
    {
        wxSQLiteStatement insert = db->Prepare(
            "INSERT INTO [slides_temp] ([id], [proj_id], [index], [name], [contents]) VALUES (?, ?, ?, ?, ?);");
        // The stored text of an unchanged slide is copied inside the library, as the text it
        // reads (NULL as the empty text), without coming out and going back in.
        wxSQLiteStatement stored = db->Prepare(
            "INSERT INTO [slides_temp] ([id], [proj_id], [index], [name], [contents]) "
            "SELECT ?, ?, ?, ?, CAST(IFNULL([contents], '') AS TEXT) FROM [slides] WHERE (id = ?);");
        if (!insert.IsOk())
            return kxERR_WRITE_SLIDES;
        const int count = int(m_slides.size() + m_unreadableRows.size());
        const auto keep = [&](const KeptSlideRow& row, int index) {
            if (InsertKeptSlideRow(insert, row, index))
                return 0;
            wxLogMessage("Error while saving slides: %s", db->GetErrorMessage());
            return int(kxERR_WRITE_SLIDES);
        };
        result = ForEachSlideRow([&](CKXSlide* slide, int index) {
            if (count > 0)
                ReportProgress(95 * index / count);
            const bool dirty = forBackup ? slide->IsChangedSinceBackup() : slide->IsChangedSinceSave();
            // Rows copied: none when the old table has no row of this slide, and below zero when
            // its old row does not read; either way the slide is written as it is now.
            int copied = 0;
            if (!dirty && stored.IsOk()) {
                stored.Bind(1, slide->GetId());
                stored.Bind(2, m_id);
                stored.Bind(3, index);
                stored.Bind(4, slide->GetName());
                stored.Bind(5, slide->GetId());
                copied = kxExecuteWrite(db, stored);
            }
            if (copied <= 0 && !InsertSlideRow(insert, slide->GetId(), index, slide->GetName(), slide->ToJSONUTF8())) {
                wxLogMessage("Error while saving slides: %s", db->GetErrorMessage());
                return int(kxERR_WRITE_SLIDES);
            }
            written.push_back(slide);
            return 0;
        }, keep);
    }
    if (result == 0 && (db->Execute("DROP TABLE IF EXISTS [slides];") == -1000 ||
                        db->Execute("ALTER TABLE [slides_temp] RENAME TO [slides];") == -1000))
        result = kxERR_WRITE_SLIDES;
    if (result != 0)
        return result;
    for (CKXSlide* slide : written) {
        if (forBackup)
            slide->SetChangedSinceBackup(false);
        else
            slide->SetChangedSinceSave(false);
    }
    return 0;
}

int CKXProject::DoSaveProject()
{
    if (!m_db.IsOpen())
        return kxERR_SAVE_NOT_OPEN;
    if (m_readOnly)
        return kxERR_ACCESS_DENIED;
    // A file that was not read whole is never written: a save would make what it lacks lost.
    if (m_loadFailure != 0)
        return m_loadFailure;
    // A transaction that could not be begun after the last save is begun now, or nothing
    // written here could be committed.
    if (m_db.IsAutoCommit() && m_db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000)
        return kxERR_TRANSACTION;

    const wxDateTime previousModified = m_modifiedTime;
    const wxString previousSavedBy = m_lastSavedBy;
    const wxString previousVersion = m_formatVersion;
    m_modifiedTime = wxDateTime::Now();
    m_lastSavedBy = wxString::Format("%s (%s)", wxGetUserName(), wxGetUserId());
    m_formatVersion = kxPROJECT_FORMAT_VERSION;

    std::vector<CKXSlide*> dirtySlides;
    for (CKXSlide* slide : m_slides)
        if (slide->IsChangedSinceSave())
            dirtySlides.push_back(slide);
    std::vector<CKXResourceItemInfo*> writtenItems;
    std::vector<CKXBaseStyle*> writtenStyles;

    int result = 0;
    if (!UpdateProjectRow()) {
        wxLogError(_("Error while saving project.\nError Message: %s"), m_db.GetErrorMessage());
        result = kxERR_UPDATE_PROJECT_ROW;
    } else if ((result = SaveSlides(&m_db, false)) != 0) {
    } else if (!m_resources->WriteChangedItems(&m_db, false, writtenItems)) {
        result = kxERR_SAVE_RESOURCE;
    } else if (!m_styles->WriteChangedStyles(&m_db, writtenStyles)) {
        result = kxERR_SAVE_BASESTYLE;
    } else {
        kxFileChangePoint();
        if (m_db.CommitTransaction() == -1000) {
            wxLogError("Error while saving project.\nError Message: %s", m_db.GetErrorMessage());
            result = kxERR_TRANSACTION;
        }
    }
    if (result != 0) {
        // Nothing was committed: the rows written so far stay uncommitted and every flag is
        // as it was, so the next save writes the same things again.
        for (CKXSlide* slide : dirtySlides)
            slide->SetChangedSinceSave(true);
        m_modifiedTime = previousModified;
        m_lastSavedBy = previousSavedBy;
        m_formatVersion = previousVersion;
        return result;
    }
    m_resources->ConfirmChangedItems(writtenItems, false);
    m_styles->ConfirmChangedStyles(writtenStyles);
    m_resources->KeepExternalFiles();
    m_permanent = true;
    m_savedSinceOpen = true;
    SetModified(false);
    int keyResult = 0;
    if (m_filePassword != m_password) {
        kxFileChangePoint();
        if (m_db.ChangeKey(m_password) == 0) {
            m_filePassword = m_password;
        } else {
            // The save holds; the file keeps its old key until a later save applies the new one.
            wxLogError("CKXProject::DoSaveProject: the new password could not be applied to %s", m_filePath);
            SetModified(true);
            keyResult = kxERR_ACCESS_DENIED;
        }
    }
    if (m_db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000) {
        // The save itself is committed; the next save begins the transaction again.
        wxLogError("Error while saving project.\nError Message: %s", m_db.GetErrorMessage());
        return kxERR_TRANSACTION;
    }
    return keyResult;
}

// ---- save as

int CKXProject::CopyTo(const wxString& path)
{
    // The project manager's lock comes before any project's.
    const bool heldElsewhere = KXProjectManager::Get()->IsProjectOpen(path);
    // The file is closed and moved on the way: no resource task may read it meanwhile.
    const KXPausedResourceTasks paused(m_resources.get());
    wxCriticalSectionLocker lock(m_lock);
    if (!IsStorageOpen())
        return kxERR_NOT_BOUND;
    if (m_loadFailure != 0)
        return m_loadFailure;
    ReportProgress(0);
    if (kxIsSameFilePath(path, m_filePath))
        return DoSaveProject();
    // Its project would go on writing into the file replaced under it.
    if (heldElsewhere)
        return kxERR_ACCESS_DENIED;

    const wxDateTime previousCreated = m_created;
    m_created = wxDateTime::Now();
    m_formatVersion = kxPROJECT_FORMAT_VERSION;

    // A never-saved file moves, unless that would replace a file or an external file of the
    // target's folder: then it is written anew like a saved one.
    bool move = !m_permanent && !wxFileExists(path);
    const wxString newDir = kxGetExternalFilesDir(path);
    for (const auto& [id, handle] : m_resources->GetExternalFiles())
        move = move && !wxFileExists(newDir + wxFileName(handle.GetFileName()).GetFullName());
    const int result = move ? MoveToNewFile(path) : CopyToNewFile(path);
    if (result != 0) {
        m_created = previousCreated;
        return result;
    }

    m_filePath = path;
    m_filePassword = m_password;
    m_readOnly = false;
    m_resources->SetDatabasePath(path);
    if (OpenDatabase(m_db, path, m_password) != 0) {
        const int code = m_db.GetErrorCode() & 0xff;
        return code == 23 ? kxERR_WRONG_PASSWORD : code == 26 ? kxERR_NOT_PROJECT_FILE : kxERR_ACCESS_DENIED;
    }
    m_db.SetBusyTimeout(kBusyTimeout);
    m_permanent = true;
    m_savedSinceOpen = true;
    if (m_db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000) {
        const int code = m_db.GetErrorCode();
        m_db.Close();
        return IsPasswordError(code) ? kxERR_WRONG_PASSWORD : kxERR_ACCESS_DENIED;
    }
    ReportProgress(100);
    return 0;
}

int CKXProject::CopyToNewFile(const wxString& path)
{
    const wxString oldDir = kxGetExternalFilesDir(m_filePath);
    const wxString newDir = kxGetExternalFilesDir(path);
    // Written under a name of its own beside the target and renamed over it once complete:
    // until then the target keeps what it holds, and the project's own file is not touched.
    const wxString temp = kxCreateTempFileBeside(path);
    if (temp.empty())
        return kxERR_ACCESS_DENIED;

    std::vector<CKXSlide*> written;
    // Items whose file takes another name in the target's folder, with the name they had.
    std::vector<std::pair<CKXResourceItemInfo*, wxString>> renamed;
    std::vector<wxString> made;
    wxSQLiteDatabase target;
    auto copy = [&]() -> int {
        if (OpenConnection(target, temp, m_password) != 0)
            return kxERR_OTHER_DATABASE;
        if (int rc = PrepareStorage(&target))
            return rc;
        if (!InsertProjectRow(&target))
            return kxERR_COPY_PROJECT_ROW;
        wxSQLiteStatement insert = PrepareSlideInsert(target);
        if (!insert.IsOk())
            return kxERR_WRITE_SLIDES;
        const int count = int(m_slides.size() + m_unreadableRows.size());
        const int rows = ForEachSlideRow(
            [&](CKXSlide* slide, int index) {
                if (count > 0)
                    ReportProgress(50 * index / count);
                if (!InsertSlideRow(insert, slide->GetId(), index, slide->GetName(), slide->ToJSONUTF8()))
                    return int(kxERR_WRITE_SLIDES);
                written.push_back(slide);
                return 0;
            },
            [&](const KeptSlideRow& row, int index) {
                return InsertKeptSlideRow(insert, row, index) ? 0 : int(kxERR_WRITE_SLIDES);
            });
        if (rows != 0)
            return rows;
        const auto& items = m_resources->GetItems();
        int i = 0;
        const int itemCount = std::max<int>(1, int(items.size()));
        for (const auto& [id, item] : items) {
            ReportProgress(50 + 30 * i++ / itemCount);
            const wxString file = item->GetFile();
            if (!file.empty() && kxIsExternalFileName(file)) {
                wxString placed;
                if (!kxCreateExternalFilesDir(newDir) || !PlaceExternalFile(oldDir + file, newDir, file, placed, made))
                    return kxERR_ACCESS_DENIED;
                if (placed != file) {
                    renamed.emplace_back(item.get(), file);
                    item->SetFile(placed);
                }
            }
            if (!kxCopyResourceRow(&target, &m_db, item.get()))
                return kxERR_SAVE_RESOURCE;
        }
        for (const auto& style : m_styles->GetBaseStyles())
            if (!kxInsertBaseStyleRow(&target, style.get()))
                return kxERR_SAVE_BASESTYLE;
        ReportProgress(85);
        if (!kxCopyConfigsTable(&target, &m_db))
            return kxERR_COPY_CONFIGS;
        if (!kxCopyCaptureScripts(&target, &m_db))
            return kxERR_COPY_CAPTURESCRIPTS;
        kxFileChangePoint();
        if (target.CommitTransaction() == -1000)
            return kxERR_TRANSACTION;
        return 0;
    };
    int result = copy();
    // Saved for its user like any file an editor writes: with the mode of the file it replaces,
    // or that of a file this process makes, not the private mode of the file written beside.
    if (result == 0) {
        struct stat replaced = {};
        if (::stat(path.fn_str(), &replaced) == 0)
            ::chmod(temp.fn_str(), replaced.st_mode & 07777);
        else
            kxSetCreatedFileMode(temp);
    }
    result = FinishFileBeside(target, temp, path, result);
    if (result != 0) {
        wxLogNull quiet;
        for (const wxString& file : made)
            wxRemoveFile(file);
        kxRemoveEmptyFolder(newDir);
        for (const auto& [item, name] : renamed)
            item->SetFile(name);
        return result;
    }
    for (CKXSlide* slide : written)
        slide->SetChangedSinceSave(false);
    for (const auto& [id, item] : m_resources->GetItems())
        item->SetModified(false);
    for (const auto& style : m_styles->GetBaseStyles())
        style->SetModified(false);
    ReportProgress(90);

    m_db.RollbackTransaction();
    if (m_savedSinceOpen && m_db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) != -1000) {
        m_resources->PurgeDeletedItems();
        m_styles->PurgeDeletedBaseStyles();
        kxFileChangePoint();
        m_db.CommitTransaction();
    }
    m_db.Close();
    // Dropping the old handles deletes the files added since the last save from the old
    // folder: the old file never held them, the new one has its copies.
    auto& files = m_resources->GetExternalFiles();
    files.clear();
    for (const auto& [id, item] : m_resources->GetItems()) {
        const wxString file = item->GetFile();
        if (!file.empty() && kxIsExternalFileName(file))
            files[id] = CKXResourceFile(newDir + file, true);
    }
    if (!m_permanent)
        RemoveFileAndFolder();
    kxRemoveEmptyFolder(oldDir);
    ReportProgress(100);
    SetModified(false);
    return 0;
}

int CKXProject::FinishFileBeside(wxSQLiteDatabase& db, const wxString& temp, const wxString& path, int result)
{
    db.Close();
    if (result == 0 && !kxRenameFileAtomic(temp, path, true))
        result = kxERR_ACCESS_DENIED;
    if (result != 0) {
        wxLogNull quiet;
        wxRemoveFile(temp);
        wxRemoveFile(temp + "-journal");
    }
    return result;
}

int CKXProject::MoveToNewFile(const wxString& path)
{
    if (int rc = DoSaveProject())
        return rc;
    m_db.Close();
    const wxString oldDir = kxGetExternalFilesDir(m_filePath);
    const wxString newDir = kxGetExternalFilesDir(path);
    auto& files = m_resources->GetExternalFiles();
    // Every external file gets its new name before the file moves and keeps its old one
    // until after: whenever this stops, the file where it is has all of its files.
    std::vector<wxString> linked;
    auto undo = [&]() {
        wxLogNull quiet;
        for (const wxString& file : linked)
            wxRemoveFile(file);
        kxRemoveEmptyFolder(newDir);
        OpenConnection(m_db, m_filePath, m_filePassword);
        return kxERR_ACCESS_DENIED;
    };
    if (!files.empty() && !kxCreateExternalFilesDir(newDir))
        return undo();
    for (const auto& [id, handle] : files) {
        const wxString to = newDir + wxFileName(handle.GetFileName()).GetFullName();
        if (!LinkFile(handle.GetFileName(), to))
            return undo();
        linked.push_back(to);
    }
    // The save went through: when the file cannot move, it stays bound where it is.
    if (!MoveFile(m_filePath, path))
        return undo();
    for (auto& [id, handle] : files) {
        const wxString from = handle.GetFileName();
        const bool keep = handle.GetKeepFile();
        handle.SetKeepFile(true);
        handle.Close();
        wxLogNull quiet;
        wxRemoveFile(from);
        handle = CKXResourceFile(newDir + wxFileName(from).GetFullName(), keep);
    }
    kxRemoveEmptyFolder(oldDir);
    return 0;
}

// ---- slide list

int CKXProject::AddSlide(CKXSlide* slide, int index)
{
    wxCriticalSectionLocker lock(m_lock);
    return DoAddSlide(slide, index);
}

int CKXProject::DoAddSlide(CKXSlide* slide, int index)
{
    if (!slide)
        return kxERR_NULL_SLIDE;
    if (slide->GetId() <= 0)
        slide->SetId(m_nextSlideId++);
    auto pos = m_slides.end();
    if (index >= 0 && size_t(index) < m_slides.size())
        pos = std::next(m_slides.begin(), index);
    m_slides.insert(pos, slide);
    if (slide->IsSelected())
        m_selected.push_back(slide);
    SetModified(true);
    slide->SetProject(this);
    slide->OnAttach();
    return 0;
}

int CKXProject::DetachSlide(CKXSlide* slide)
{
    wxCriticalSectionLocker lock(m_lock);
    if (!slide) {
        wxLogError("CKXProject::DetachSlide: Detach Null Slide!");
        return -1;
    }
    if (slide->GetProject() && slide->GetProject() != this) {
        wxLogError("CKXProject::DetachSlide: Detach slide from other project!");
        return -1;
    }
    auto it = std::find(m_slides.begin(), m_slides.end(), slide);
    if (it == m_slides.end())
        return -1;
    const int index = int(std::distance(m_slides.begin(), it));
    m_slides.erase(it);
    if (slide->IsSelected())
        m_selected.remove(slide);
    slide->OnDetach();
    slide->SetProject(nullptr);
    return index;
}

CKXSlide* CKXProject::RemoveSlideAt(int index)
{
    if (index < 0 || size_t(index) >= m_slides.size())
        return nullptr;
    auto it = std::next(m_slides.begin(), index);
    CKXSlide* slide = *it;
    m_slides.erase(it);
    if (slide->IsSelected())
        m_selected.remove(slide);
    slide->OnDetach();
    slide->SetProject(nullptr);
    return slide;
}

CKXSlide* CKXProject::PopSlide(int index)
{
    wxCriticalSectionLocker lock(m_lock);
    return RemoveSlideAt(index);
}

bool CKXProject::MoveSlide(int from, int to)
{
    const int count = int(m_slides.size());
    if (from < 0 || from >= count || to < 0 || to > count)
        return false;
    if (from == to)
        return true;
    auto node = std::next(m_slides.begin(), from);
    CKXSlide* slide = *node;
    m_slides.erase(node);
    const int target = from < to ? to - 1 : to;
    m_slides.insert(std::next(m_slides.begin(), target), slide);
    return true;
}

void CKXProject::DeleteAllSlides()
{
    while (!m_slides.empty()) {
        CKXSlide* slide = m_slides.front();
        m_slides.pop_front();
        delete slide;
    }
    m_selected.clear();
}

CKXSlide* CKXProject::GetSlide(int index)
{
    wxCriticalSectionLocker lock(m_lock);
    if (index < 0 || size_t(index) >= m_slides.size())
        return nullptr;
    return *std::next(m_slides.begin(), index);
}

CKXSlide* CKXProject::GetFirstSlide() const
{
    return m_slides.empty() ? nullptr : m_slides.front();
}

CKXSlide* CKXProject::GetLastSlide() const
{
    return m_slides.empty() ? nullptr : m_slides.back();
}

int CKXProject::GetSlideIndex(const CKXSlide* slide) const
{
    if (!slide)
        return -1;
    int index = 0;
    for (const CKXSlide* s : m_slides) {
        if (s == slide)
            return index;
        ++index;
    }
    return -1;
}

int CKXProject::GetSlideIndexById(int id)
{
    wxCriticalSectionLocker lock(m_lock);
    int index = 0;
    for (const CKXSlide* s : m_slides) {
        if (s->GetId() == id)
            return index;
        ++index;
    }
    return -1;
}

CKXSlide* CKXProject::FindSlideById(int id)
{
    wxCriticalSectionLocker lock(m_lock);
    for (CKXSlide* s : m_slides)
        if (s->GetId() == id)
            return s;
    return nullptr;
}

int CKXProject::GetSelectedSlideIndices(wxArrayInt& indices)
{
    wxCriticalSectionLocker lock(m_lock);
    indices.clear();
    int index = 0;
    for (const CKXSlide* s : m_slides) {
        if (s->IsSelected())
            indices.push_back(index);
        ++index;
    }
    return int(indices.size());
}

void CKXProject::SelectSlide(int index, bool select)
{
    wxCriticalSectionLocker lock(m_lock);
    if (index < 0 || size_t(index) >= m_slides.size())
        return;
    (*std::next(m_slides.begin(), index))->SetSelected(select);
}

void CKXProject::DeselectAllSlides()
{
    while (!m_selected.empty()) {
        CKXSlide* first = m_selected.front();
        first->SetSelected(false);
        // A slide whose flag was already clear would otherwise stay in the list for ever.
        if (!m_selected.empty() && m_selected.front() == first)
            m_selected.pop_front();
    }
}

CKXSlide* CKXProject::GetCurrentSlide() const
{
    return m_selected.empty() ? nullptr : m_selected.front();
}

int CKXProject::GetCurrentSlideIndex() const
{
    return GetSlideIndex(GetCurrentSlide());
}

void CKXProject::AddSelectedSlide(CKXSlide* slide)
{
    if (slide && std::find(m_selected.begin(), m_selected.end(), slide) == m_selected.end())
        m_selected.push_back(slide);
}

void CKXProject::RemoveSelectedSlide(CKXSlide* slide)
{
    m_selected.remove(slide);
}

void CKXProject::SetTimingDirty(bool dirty)
{
    m_timingDirty = dirty;
    if (dirty && m_projectSlide)
        m_projectSlide->SetCachedDuration(-1);
}

void CKXProject::UpdateSlideStartTimes()
{
    if (!m_timingDirty)
        return;
    int sum = 0;
    for (CKXSlide* slide : m_slides) {
        slide->SetStartTime(sum);
        sum += slide->GetDuration();
    }
    m_projectSlide->SetStoredDuration(sum);
    m_projectSlide->SetStartTime(0);
    m_timingDirty = false;
}

int CKXProject::GetTotalDuration(bool cached)
{
    int sum = 0;
    for (CKXSlide* slide : m_slides)
        sum += cached ? slide->GetDuration() : slide->ComputeDuration();
    return sum;
}

// Renderers on several threads share the cache, and bitmap handles count their users without
// a lock: the cache keeps a copy of its own and hands out copies, made under its lock.
void CKXProject::PutSlideThumbnail(int id, const CKXGraphicsBitmap& bitmap)
{
    m_thumbnails.PutMade(id, [&bitmap] { return kxCopyBitmap(bitmap); });
}

bool CKXProject::AdoptSlideThumbnail(int id, CKXGraphicsBitmap& bitmap)
{
    return m_thumbnails.Adopt(id, bitmap);
}

CKXGraphicsBitmap CKXProject::GetSlideThumbnail(int id)
{
    CKXGraphicsBitmap copy;
    m_thumbnails.Visit(id, true, [&copy](const CKXGraphicsBitmap& bitmap) { copy = kxCopyBitmap(bitmap); });
    return copy;
}

bool CKXProject::UseSlideThumbnail(int id, const std::function<void(const CKXGraphicsBitmap&)>& use)
{
    return m_thumbnails.Visit(id, true, use);
}

void CKXProject::RemoveSlideThumbnail(int id)
{
    m_thumbnails.Remove(id);
}

void CKXProject::SetThumbnailCacheSize(int count)
{
    m_thumbnails.SetMaxCount(std::uint32_t(std::max(0, count)));
}
