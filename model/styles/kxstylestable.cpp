/*
 * Holds the base styles of one database in memory and keeps their rows in step. LoadBaseStyles
 * fills the list and sets the next free id, the lookups scan the list under the shared section,
 * and additions write the row before the list takes the style. Saving has two steps:
 * WriteChangedStyles writes the modified styles and ConfirmChangedStyles clears their flags.
 * Deleted styles leave the table through PurgeDeletedBaseStyles and the memory through
 * DropDeletedBaseStyles.
 */
#include "model/styles/kxstylestable.h"

#include <algorithm>

#include <wx/log.h>

#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "core/kxsectionlock.h"
#include "model/styles/kxtextstyle.h"

const char* const kxBaseStylesTableCreateSQL =
    "CREATE TABLE [basestyles] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,[uuid] NVARCHAR(128) NOT NULL,"
    "[name] NVARCHAR(255) NULL,[deleted] BOOLEAN DEFAULT 0 NULL,[type] INTEGER  NULL,[data] TEXT NULL);";

namespace {

// The order of the columns must match the numbered Bind calls in InsertRow.
const char* const kInsertSQL =
    "INSERT INTO [basestyles] ([id], [uuid], [name], [deleted], [type], [data]) VALUES(?, ?, ?, ?, ?, ?);";

// The shipped styles were drawn for this face; only style 29 keeps the face it names.
constexpr int kKeepsOwnFaceId = 29;
constexpr int kFirstUserLibraryStyleId = 2000;
constexpr int kDefaultFontFamily = 77;

wxString DataText(const CKXBaseStyle* style)
{
    wxString text;
    style->GetData().ToString(text);
    return text;
}

bool InsertRow(wxSQLiteDatabase* db, CKXBaseStyle* style)
{
    wxSQLiteStatement stmt = db->Prepare(kInsertSQL);
    if (!stmt.IsOk())
        return false;
    stmt.Bind(1, style->GetId());
    stmt.Bind(2, kxUuidToString(style->GetUuid()));
    stmt.Bind(3, style->GetName());
    stmt.Bind(4, style->IsDeleted() ? 1 : 0);
    stmt.Bind(5, style->GetType());
    stmt.Bind(6, DataText(style));
    return kxExecuteWrite(db, stmt) == 1;
}

} // namespace

bool kxCreateBaseStylesTable(wxSQLiteDatabase* db)
{
    // Makes the call repeatable: an existing table is kept with its rows.
    if (db->HasTable("basestyles"))
        return true;
    return db->Execute(kxBaseStylesTableCreateSQL) != -1000;
}

bool kxUpdateBaseStyleRow(wxSQLiteDatabase* db, CKXBaseStyle* style)
{
    if (!db || !style)
        return false;
    wxSQLiteStatement stmt = db->Prepare(
        "UPDATE [basestyles] SET [uuid] = ?, [name] = ?, [deleted] = ?, [type] = ?, [data] = ? WHERE ([id] = ?);");
    if (!stmt.IsOk())
        return false;
    stmt.Bind(1, kxUuidToString(style->GetUuid()));
    stmt.Bind(2, style->GetName());
    stmt.Bind(3, style->IsDeleted() ? 1 : 0);
    stmt.Bind(4, style->GetType());
    stmt.Bind(5, DataText(style));
    // The id comes last here, while the insert binds it first.
    stmt.Bind(6, style->GetId());
    return kxExecuteWrite(db, stmt) == 1;
}

bool kxInsertBaseStyleRow(wxSQLiteDatabase* db, CKXBaseStyle* style)
{
    return db && style && InsertRow(db, style);
}

CKXStylesTableMan::CKXStylesTableMan(wxSQLiteDatabase* db, wxCriticalSection* section, CKXProject* owner,
                                     int lowestId)
    : m_section(section), m_db(db), m_owner(owner), m_lowestId(std::max(1, lowestId))
{
    // The lowest id is at least 1, so a lowestId of 0 gives 1; GetBaseStyleById answers null for
    // anything smaller.
    m_nextId = m_lowestId;
}

CKXStylesTableMan::~CKXStylesTableMan()
{
    Clear();
}

// Appends to the list without emptying it, so a second load needs Clear first.
bool CKXStylesTableMan::LoadBaseStyles()
{
    // Files of format 3 may predate the table; the upgrade creates it after the open.
    if (!m_db->HasTable("basestyles")) {
        m_nextId = m_lowestId;
        return true;
    }
    bool whole = true;
    {
        // The inner block ends this result set before the next query runs on the same database.
        wxSQLiteResultSet rows = m_db->Query("SELECT [id], [uuid], [name], [deleted], [type], [data] FROM [basestyles];");
        while (rows.Next()) {
            auto style = std::make_unique<CKXBaseStyle>(0);
            style->SetId(rows.GetInt("id", 0));
            boost::uuids::uuid uuid = kxNilUuid();
            // An unreadable uuid is replaced by a fresh one, so that such rows do not all share
            // the nil uuid.
            style->SetUuid(kxStringToUuid(rows.GetString("uuid", wxString()), uuid) ? uuid : kxNewUuid());
            style->SetName(rows.GetString("name", wxString()));
            // A new style starts deleted. For a row with 0 this makes its data live, so the fill
            // that FromString reads takes its references.
            style->SetDeleted(rows.GetInt("deleted", 0) != 0);
            style->SetType(rows.GetInt("type", 0));
            // A row whose data does not parse stays in the list without parts, so its id still
            // resolves.
            style->GetData().FromString(rows.GetString("data", wxString()), m_owner);

            CKXTextStyle* text = style->GetData().GetText();
            // Ids 28 and 1999 get the common face, while 29 and 2000 keep theirs. The change is
            // made in memory and reaches the row only when the style is next written.
            if (text && style->GetId() < kFirstUserLibraryStyleId && style->GetId() != kKeepsOwnFaceId) {
                text->SetFontFaceName("MS PGothic");
                text->SetFamily(kDefaultFontFamily);
            }
            m_styles.push_back(std::move(style));
        }
        // Asked after the loop, so a read that broke off returns false; the styles read until then
        // stay in the list.
        whole = rows.GetErrorCode() == 0;
    }
    const int maxId = m_db->QueryInt("SELECT MAX([id]) FROM [basestyles];");
    // With a lowest id of 10000, a highest row id of 10004 gives 10005, and one of 29 gives 10000.
    m_nextId = std::max(maxId + 1, m_lowestId);
    return whole;
}

// Deleted styles are found too, which lets AddUse revive them. The pointer survives growth of the
// list, but not the removal of its style.
CKXBaseStyle* CKXStylesTableMan::GetBaseStyleById(int id)
{
    if (id < 1)
        return nullptr;
    CKXSectionLock lock(m_section);
    for (const auto& style : m_styles)
        if (style->GetId() == id)
            return style.get();
    return nullptr;
}

CKXBaseStyle* CKXStylesTableMan::GetBaseStyleByUuid(const boost::uuids::uuid& uuid)
{
    CKXSectionLock lock(m_section);
    for (const auto& style : m_styles)
        if (style->GetUuid() == uuid)
            return style.get();
    return nullptr;
}

// Takes ownership only on success; after false the caller still owns the style. The id is used up
// either way.
bool CKXStylesTableMan::AddBaseStyle(CKXBaseStyle* style)
{
    if (!style)
        return false;
    style->SetId(m_nextId++);
    // Comes before the insert, so the row is stored as not deleted.
    style->SetDeleted(false);
    CKXSectionLock lock(m_section);
    if (!InsertRow(m_db, style)) {
        wxLogError("Add BaseStyles Error: %s\nSQL: %s", m_db->GetErrorMessage(), kInsertSQL);
        // Not the project's: it lets go of the pictures its fill took while it counted as live.
        style->SetDeleted(true);
        return false;
    }
    m_styles.emplace_back(style);
    style->SetNeedsBackup(true);
    return true;
}

bool CKXStylesTableMan::UpdateBaseStyle(CKXBaseStyle* style)
{
    if (!style)
        return false;
    CKXSectionLock lock(m_section);
    return kxUpdateBaseStyleRow(m_db, style);
}

bool CKXStylesTableMan::PurgeDeletedBaseStyles()
{
    if (!m_db->IsOpen())
        return false;
    // Goes by the deleted column as last written, so a flag changed only in memory has no effect
    // here.
    return m_db->Execute("DELETE FROM [basestyles] WHERE [deleted] = 1;") != -1000;
}

void CKXStylesTableMan::DropDeletedBaseStyles()
{
    CKXSectionLock lock(m_section);
    // A deleted style has already released its fill, so erasing it leaves no reference behind.
    std::erase_if(m_styles, [](const std::unique_ptr<CKXBaseStyle>& style) {
        return style->IsDeleted() && style->GetUseCount() == 0;
    });
}

void CKXStylesTableMan::Clear()
{
    m_styles.clear();
}

// The modified flags stay set, so a save that fails after this point can be repeated in full.
// Styles are appended to written, including those done before a failure.
bool CKXStylesTableMan::WriteChangedStyles(wxSQLiteDatabase* db, std::vector<CKXBaseStyle*>& written)
{
    for (const auto& style : m_styles) {
        if (!style->IsModified())
            continue;
        if (!kxUpdateBaseStyleRow(db, style.get()))
            return false;
        written.push_back(style.get());
    }
    return true;
}

// Call it once the written rows are sure to stay, as the next save skips these styles.
void CKXStylesTableMan::ConfirmChangedStyles(const std::vector<CKXBaseStyle*>& written)
{
    for (CKXBaseStyle* style : written)
        style->SetModified(false);
}
