/*
 * Stores typed settings as text in the [configs] table and reads them back. The typed getters
 * fetch text through GetValue and answer the caller's default when it is empty or does not
 * convert; the setters format their value and end in SetValue. GetValue and SetValue are the
 * unlocked core, so the typed operations take the section around them and may nest. SetValue tells
 * the observer of a successful write and counts a failed one in a process-wide map with its own
 * mutex, since most setters return nothing.
 */
#include "core/kxconfigstable.h"

#include <charconv>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <optional>

#include "core/kxconfigwrites.h"
#include "core/kxsectionlock.h"
#include "core/kxsqlitedb.h"
#include "core/kxvaluetext.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

// The name column has no UNIQUE constraint, so the database itself does not stop two rows with one
// key; SetValue looks for the key before it chooses between insert and update.
const char* const kxConfigsTableCreateSQL =
    "CREATE TABLE [configs] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,"
    "[name] NVARCHAR(150)  NULL,[value] TEXT  NULL);";

namespace {

std::mutex& FailedWritesLock()
{
    static std::mutex lock;
    return lock;
}

// By table; an entry outlives its table, which only callers comparing two counts read.
std::map<const CKXConfigsTableMan*, int>& FailedWrites()
{
    // To be used with FailedWritesLock held. A table later created at the same address goes on
    // with the old count, so a single count says nothing by itself.
    static std::map<const CKXConfigsTableMan*, int> counts;
    return counts;
}

void CountFailedWrite(const CKXConfigsTableMan* table)
{
    std::lock_guard<std::mutex> hold(FailedWritesLock());
    ++FailedWrites()[table];
}

// The whole text as a number, parsed as written whatever the interface language.
template <class T>
std::optional<T> ParseWhole(const wxString& text)
{
    // from_chars skips no leading blanks and takes no plus sign, and the end check refuses
    // trailing text: "12" gives 12, while "12 ", "+5" and "1,5" give nothing. A number too large
    // for T gives nothing either, so the caller's default applies.
    const std::string utf8 = text.utf8_string();
    T value{};
    const char* end = utf8.data() + utf8.size();
    const auto [ptr, ec] = std::from_chars(utf8.data(), end, value);
    if (utf8.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

wxString WriteJSON(const wxJSONValue& value, int style)
{
    wxString text;
    wxJSONWriter(style, 0, 3).Write(value, text);
    return text;
}

} // namespace

bool kxCreateConfigsTable(wxSQLiteDatabase* db)
{
    if (!db)
        return false;
    if (db->HasTable(wxS("configs")))
        return true;
    // Only -1000 is taken as failure; creating a table changes no rows, so a result of 0 is a
    // success.
    return db->Execute(kxConfigsTableCreateSQL) != -1000;
}

bool kxCopyConfigsTable(wxSQLiteDatabase* dest, wxSQLiteDatabase* src)
{
    if (!dest || !src)
        return false;
    // A source that cannot be read (no table, wrong password) would otherwise read as empty.
    wxSQLiteStatement select = src->Prepare("SELECT * FROM [configs];");
    // The delete runs before the first source row is read, so both arguments must not name the
    // same database. No transaction is opened here: a caller that needs all or nothing has to wrap
    // the call in one.
    if (!select.IsOk() || dest->Execute("DELETE FROM [configs];") == -1000)
        return false;
    wxSQLiteResultSet rows = select.Query();
    wxSQLiteStatement insert =
        dest->Prepare("INSERT INTO [configs] ([id], [name], [value]) VALUES(?, ?, ?);");
    while (rows.Next()) {
        insert.Bind(1, rows.GetInt(wxS("id"), 0));
        insert.Bind(2, rows.GetString(wxS("name"), wxString()));
        insert.Bind(3, rows.GetString(wxS("value"), wxString()));
        if (kxExecuteWrite(dest, insert) != 1)
            return false;
    }
    return true;
}

CKXConfigsTableMan::CKXConfigsTableMan(wxSQLiteDatabase* db, wxCriticalSection* section)
    : m_db(db), m_section(section)
{
}

// The caller holds the section. A missing key, a stored empty text and a failed bind all give the
// same empty string, so callers cannot tell them apart.
wxString CKXConfigsTableMan::GetValue(const wxString& key)
{
    if (!m_db || !m_db->IsOpen())
        return wxString();
    wxSQLiteStatement stmt = m_db->Prepare("SELECT [value] FROM [configs] WHERE [name]=?;");
    if (stmt.Bind(1, key) != 0)
        return wxString();
    wxSQLiteResultSet set = stmt.Query();
    return set.Next() ? set.GetString(wxS("value"), wxString()) : wxString();
}

std::vector<std::pair<wxString, wxString>> CKXConfigsTableMan::GetValuesWithPrefix(const wxString& prefix)
{
    std::vector<std::pair<wxString, wxString>> values;
    CKXSectionLock lock(m_section);
    if (!m_db || !m_db->IsOpen())
        return values;
    // substr, not LIKE: "_" and "%" in a prefix are plain characters.
    wxSQLiteStatement stmt =
        m_db->Prepare("SELECT [name], [value] FROM [configs] WHERE substr([name], 1, length(?1)) = ?1 ORDER BY [name];");
    // One bind fills both uses of ?1. The comparison is case-sensitive, and an empty prefix
    // matches each row that has a name.
    if (stmt.Bind(1, prefix) != 0)
        return values;
    wxSQLiteResultSet set = stmt.Query();
    while (set.Next())
        values.emplace_back(set.GetString(wxS("name"), wxString()), set.GetString(wxS("value"), wxString()));
    return values;
}

bool CKXConfigsTableMan::SetValue(const wxString& key, const wxString& value)
{
    if (!m_db || !m_db->IsOpen()) {
        CountFailedWrite(this);
        return false;
    }
    // Keys and values go in as parameters: user-typed names must never change the SQL.
    wxSQLiteStatement count = m_db->Prepare("SELECT count(*) FROM [configs] WHERE [name]=?;");
    int rows = 0;
    if (count.Bind(1, key) == 0) {
        wxSQLiteResultSet set = count.Query();
        long n = 0;
        if (set.Next() && set.GetString(0, wxString()).ToLong(&n))
            rows = int(std::min<long>(n, 1));
    }
    // Only whether the key exists matters, so the count is cut to 0 or 1. Should a key have three
    // rows, the update changes all three and they stay equal.
    wxSQLiteStatement write =
        rows < 1 ? m_db->Prepare("INSERT INTO [configs] ([name], [value]) VALUES (?, ?);")
                 : m_db->Prepare("UPDATE [configs] SET [value]=? WHERE [name]=?;");
    const bool insert = rows < 1;
    // The two statements take their parameters in opposite order: the insert has the key first,
    // the update has it second, in its WHERE clause.
    if (write.Bind(insert ? 1 : 2, key) != 0 || write.Bind(insert ? 2 : 1, value) != 0) {
        CountFailedWrite(this);
        return false;
    }
    // SQLite counts a matched row as changed even when the new value equals the old one, so
    // writing the same value again succeeds and reaches the observer.
    const bool written = kxExecuteWrite(m_db, write) > 0;
    if (!written)
        CountFailedWrite(this);
    // Runs with the caller's section still held. An observer that wrote to this table would be
    // called again from its own write.
    if (written && m_onWrite)
        m_onWrite();
    return written;
}

// The result is dropped; a failure shows only in kxGetFailedConfigWrites.
void CKXConfigsTableMan::SetValue(LockedTag, const wxString& key, const wxString& value)
{
    CKXSectionLock lock(m_section);
    SetValue(key, value);
}

wxString CKXConfigsTableMan::GetString(const wxString& key, const wxString& defaultValue)
{
    CKXSectionLock lock(m_section);
    const wxString text = GetValue(key);
    // A stored empty text reads as the default: after SetString(key, "") a caller with the default
    // "x" gets "x".
    return text.empty() ? defaultValue : text;
}

void CKXConfigsTableMan::SetString(const wxString& key, const wxString& value)
{
    CKXSectionLock lock(m_section);
    SetValue(key, value);
}

bool CKXConfigsTableMan::GetBool(const wxString& key, bool defaultValue)
{
    CKXSectionLock lock(m_section);
    const wxString text = GetValue(key);
    if (text.empty())
        return defaultValue;
    // Text that is neither of these counts as true, even "no" or "off".
    return !(text.CmpNoCase(wxS("false")) == 0 || text.CmpNoCase(wxS("0")) == 0);
}

void CKXConfigsTableMan::SetBool(const wxString& key, bool value)
{
    CKXSectionLock lock(m_section);
    SetValue(key, value ? wxS("true") : wxS("false"));
}

wxInt32 CKXConfigsTableMan::GetLong(const wxString& key, wxInt32 defaultValue)
{
    CKXSectionLock lock(m_section);
    const auto value = ParseWhole<wxInt32>(GetValue(key));
    return value ? *value : defaultValue;
}

wxInt32 CKXConfigsTableMan::GetInt(const wxString& key, wxInt32 defaultValue)
{
    return GetLong(key, defaultValue);
}

void CKXConfigsTableMan::SetLong(const wxString& key, wxInt32 value)
{
    CKXSectionLock lock(m_section);
    SetValue(key, wxString::Format(wxS("%d"), int(value)));
}

float CKXConfigsTableMan::GetDouble(const wxString& key, float defaultValue)
{
    CKXSectionLock lock(m_section);
    const wxString text = GetValue(key);
    // Parsed as written, with a decimal point: the interface language must not decide.
    const auto value = ParseWhole<double>(text);
    return value ? float(*value) : defaultValue;
}

void CKXConfigsTableMan::SetDouble(const wxString& key, float value)
{
    CKXSectionLock lock(m_section);
    // Six decimals limit what survives: 0.0000001 is stored as "0.000000" and reads back as 0.
    SetValue(key, kxFormatFixed(value, 6));
}

wxDateTime CKXConfigsTableMan::GetDateTime(const wxString& key, const wxDateTime& defaultValue)
{
    CKXSectionLock lock(m_section);
    const wxString text = GetValue(key);
    if (text.empty())
        return defaultValue;
    // A whole number is a DOS date-time, anything else is tried as written date text. "0", which
    // SetDateTime stores for a time without a DOS form, has month 0 and so gives the default.
    if (const auto dos = ParseWhole<unsigned long>(text)) {
        if (*dos > std::numeric_limits<wxUint32>::max())
            return defaultValue;
        const wxDateTime time = kxFromDosDateTime(wxInt32(wxUint32(*dos)));
        return time.IsValid() ? time : defaultValue;
    }
    wxDateTime parsed;
    wxString::const_iterator end;
    // The end position is not compared with the text's end, so text after a readable date is
    // ignored.
    if (parsed.ParseDateTime(text, &end) && parsed.IsValid())
        return parsed;
    return defaultValue;
}

void CKXConfigsTableMan::SetDateTime(const wxString& key, const wxDateTime& value)
{
    CKXSectionLock lock(m_section);
    // Written unsigned because years from 2044 on set the top bit: a minus sign would make the
    // number unreadable for the unsigned parse in GetDateTime.
    SetValue(key, wxString::Format(wxS("%u"), unsigned(wxUint32(kxToDosDateTime(value)))));
}

wxColour CKXConfigsTableMan::GetColour(const wxString& key, const wxColour& defaultValue)
{
    CKXSectionLock lock(m_section);
    const wxString text = GetValue(key);
    if (text.empty())
        return defaultValue;
    if (text.StartsWith(wxS("rgb"))) {
        wxColour colour;
        return kxParseCssColour(text, colour) ? colour : defaultValue;
    }
    // Colour names need the toolkit's colour database, which exists only in a GUI program.
    wxColour colour;
    if ((!wxTheColourDatabase && !text.StartsWith(wxS("#"))) || !colour.Set(text))
        return defaultValue;
    return colour;
}

void CKXConfigsTableMan::SetColour(const wxString& key, const wxColour& value)
{
    CKXSectionLock lock(m_section);
    SetValue(key, kxFormatCssColour(value));
}

wxRect CKXConfigsTableMan::GetRect(const wxString& key, const wxRect& defaultValue)
{
    CKXSectionLock lock(m_section);
    const wxJSONValue json = GetJSON(key);
    if (!json.IsValid() || json.IsNull())
        return defaultValue;
    const wxRect rect(json["left"].AsInt(), json["top"].AsInt(), json["width"].AsInt(),
                      json["height"].AsInt());
    // Only width and height decide: a negative left or top is kept, but a width of 0 gives the
    // default.
    return rect.IsEmpty() ? defaultValue : rect;
}

void CKXConfigsTableMan::SetRect(const wxString& key, const wxRect& value)
{
    CKXSectionLock lock(m_section);
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["top"] = value.y;
    json["left"] = value.x;
    json["width"] = value.width;
    json["height"] = value.height;
    SetValue(key, WriteJSON(json, wxJSONWRITER_STYLED));
}

wxSize CKXConfigsTableMan::GetSize(const wxString& key, const wxSize& defaultValue)
{
    CKXSectionLock lock(m_section);
    const wxJSONValue json = GetJSON(key);
    if (!json.IsValid() || json.IsNull())
        return defaultValue;
    const wxSize size(json["width"].AsInt(), json["height"].AsInt());
    return size.x <= 0 || size.y <= 0 ? defaultValue : size;
}

void CKXConfigsTableMan::SetSize(const wxString& key, const wxSize& value)
{
    CKXSectionLock lock(m_section);
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["width"] = value.x;
    json["height"] = value.y;
    SetValue(key, WriteJSON(json, wxJSONWRITER_STYLED));
}

wxJSONValue CKXConfigsTableMan::GetJSON(const wxString& key)
{
    const wxString text = GetValue(key);
    wxJSONValue value;
    // A single parse error discards the whole value, so a half-read rectangle or size never
    // reaches the callers.
    if (text.empty() || wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &value) > 0)
        return wxJSONValue();
    return value;
}

wxJSONValue CKXConfigsTableMan::GetJSONValue(const wxString& key)
{
    CKXSectionLock lock(m_section);
    return GetJSON(key);
}

bool CKXConfigsTableMan::SetJSON(const wxString& key, const wxJSONValue& value)
{
    return SetValue(key, WriteJSON(value, wxJSONWRITER_RECOGNIZE_UNSIGNED));
}

void CKXConfigsTableMan::SetJSON(LockedTag, const wxString& key, const wxJSONValue& value)
{
    CKXSectionLock lock(m_section);
    SetJSON(key, value);
}

wxInt32 kxToDosDateTime(const wxDateTime& time)
{
    if (!time.IsValid())
        return 0;
    const wxDateTime::Tm tm = time.GetTm(wxDateTime::Local);
    // The year has seven bits, which gives 1980 to 2107.
    if (tm.year < 1980 || tm.year > 1980 + 127)
        return 0;
    // From the top: 7 bits year, 4 month, 5 day, 5 hour, 6 minute, 5 half seconds. The toolkit
    // counts months from 0, hence the + 1. 2024-03-15 10:30:45 packs 44, 3, 15, 10, 30 and 22 into
    // 1483690966, which reads back with 44 seconds.
    const wxUint32 dos = wxUint32(tm.year - 1980) << 25 | wxUint32(tm.mon + 1) << 21 |
                         wxUint32(tm.mday) << 16 | wxUint32(tm.hour) << 11 |
                         wxUint32(tm.min) << 5 | wxUint32(tm.sec / 2);
    return wxInt32(dos);
}

wxDateTime kxFromDosDateTime(wxInt32 value)
{
    // Shifted as unsigned: a negative value, meaning a year from 2044 on, would otherwise carry
    // its sign into the year.
    const wxUint32 dos = wxUint32(value);
    const int year = 1980 + int(dos >> 25);
    const int month = int((dos >> 21) & 0x0f);
    const int day = int((dos >> 16) & 0x1f);
    const int hour = int((dos >> 11) & 0x1f);
    const int minute = int((dos >> 5) & 0x3f);
    const int second = int(dos & 0x1f) * 2;
    // Fields out of range would trip the toolkit's assertions; such a number is no date.
    if (month < 1 || month > 12 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year) || hour > 23 ||
        minute > 59 || second > 59)
        return wxDateTime();
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year,
                      wxDateTime::wxDateTime_t(hour), wxDateTime::wxDateTime_t(minute),
                      wxDateTime::wxDateTime_t(second));
}

int kxGetFailedConfigWrites(const CKXConfigsTableMan* table)
{
    std::lock_guard<std::mutex> hold(FailedWritesLock());
    // Looked up with find so that asking adds no entry; an unknown table has 0 failures. A count
    // of 2 before a group of writes and 3 after means one was refused, though perhaps one from
    // another thread using the same table.
    const auto at = FailedWrites().find(table);
    return at == FailedWrites().end() ? 0 : at->second;
}
