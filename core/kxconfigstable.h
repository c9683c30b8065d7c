// Typed access by dotted key ("preferences.max_file_size") to the [configs] table of one
// database: the settings file and every project file hold one.
//
// The manager borrows both the connection and the critical section from its owner, which
// deletes the manager before closing the connection. There is no cache: every read is one
// query, every write a count and an insert or update. Defaults come from the call site.
//
// Any thread may call. The typed operations take the borrowed section (re-entrant);
// GetValue, GetJSON and the untagged SetValue/SetJSON take none and are meant for use inside
// an operation that already holds it.
#pragma once

#include <utility>
#include <vector>

#include <functional>

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "platform/json/jsonvalue.h"

class wxSQLiteDatabase;

// The exact statement every settings and project file has been created with.
extern const char* const kxConfigsTableCreateSQL;

// Creates the table unless a table of that name exists.
bool kxCreateConfigsTable(wxSQLiteDatabase* db);
// Replaces the destination's rows with the source's, ids included. A failure part-way leaves
// the rows copied so far.
bool kxCopyConfigsTable(wxSQLiteDatabase* dest, wxSQLiteDatabase* src);

// MS-DOS date-time of the local time, the form dates are stored in; 0 for a time without
// that form. Signed because project files keep it in an integer column.
wxInt32 kxToDosDateTime(const wxDateTime& time);
// An invalid time for numbers that are no DOS date-time.
wxDateTime kxFromDosDateTime(wxInt32 dos);

class CKXConfigsTableMan
{
public:
    // Selects the overloads of SetValue and SetJSON that take the section themselves.
    struct LockedTag {
    };
    static constexpr LockedTag Locked{};

    CKXConfigsTableMan(wxSQLiteDatabase* db, wxCriticalSection* section);

    // Called after every write that changed a row, on the writing thread and inside the
    // borrowed section; the owner uses it to make the change durable.
    void SetWriteObserver(std::function<void()> observer) { m_onWrite = std::move(observer); }

    // Empty when the key is missing or the database is not open.
    wxString GetValue(const wxString& key);
    // Every (name, value) whose name starts with prefix, in name order; empty when the
    // database is not open.
    std::vector<std::pair<wxString, wxString>> GetValuesWithPrefix(const wxString& prefix);
    // True when the write changed at least one row.
    bool SetValue(const wxString& key, const wxString& value);
    void SetValue(LockedTag, const wxString& key, const wxString& value);

    wxString GetString(const wxString& key, const wxString& defaultValue);
    void SetString(const wxString& key, const wxString& value);
    // False only for "false" or "0" in any letter case.
    bool GetBool(const wxString& key, bool defaultValue);
    void SetBool(const wxString& key, bool value);
    wxInt32 GetLong(const wxString& key, wxInt32 defaultValue);
    wxInt32 GetInt(const wxString& key, wxInt32 defaultValue);
    void SetLong(const wxString& key, wxInt32 value);
    // Stored with six decimals and a point, whatever the interface language.
    float GetDouble(const wxString& key, float defaultValue);
    void SetDouble(const wxString& key, float value);
    // Stored as the decimal DOS date-time of the local time (two-second resolution).
    wxDateTime GetDateTime(const wxString& key, const wxDateTime& defaultValue);
    void SetDateTime(const wxString& key, const wxDateTime& value);
    wxColour GetColour(const wxString& key, const wxColour& defaultValue);
    void SetColour(const wxString& key, const wxColour& value);
    // Stored as {"top", "left", "width", "height"}; an empty rectangle reads as the default.
    wxRect GetRect(const wxString& key, const wxRect& defaultValue);
    void SetRect(const wxString& key, const wxRect& value);
    // Stored as {"width", "height"}; a size that is not positive reads as the default.
    wxSize GetSize(const wxString& key, const wxSize& defaultValue);
    void SetSize(const wxString& key, const wxSize& value);

    // Invalid when the key is missing or its text does not parse.
    wxJSONValue GetJSON(const wxString& key);
    wxJSONValue GetJSONValue(const wxString& key);
    bool SetJSON(const wxString& key, const wxJSONValue& value);
    void SetJSON(LockedTag, const wxString& key, const wxJSONValue& value);

private:
    wxSQLiteDatabase* m_db;
    wxCriticalSection* m_section;
    std::function<void()> m_onWrite;
};
