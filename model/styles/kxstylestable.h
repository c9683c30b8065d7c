// The [basestyles] table of one project or resource-library database and its base styles
// in memory, in load and insertion order.
//
// The manager borrows the connection and the owner's recursive critical section; the owner
// deletes it before closing the connection. Lookups, adding and updating take the section;
// loading, purging, clearing and the list itself are for the owner while it holds the
// section or while no other thread uses the manager. Styles are owned once added.
#pragma once

#include <memory>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/thread.h>

#include "model/styles/kxstyle.h"

class CKXProject;
class wxSQLiteDatabase;

// The exact statement every project and library file has been created with.
extern const char* const kxBaseStylesTableCreateSQL;
// True when the table exists or was made.
bool kxCreateBaseStylesTable(wxSQLiteDatabase* db);
// True when exactly one row changed.
bool kxUpdateBaseStyleRow(wxSQLiteDatabase* db, CKXBaseStyle* style);
// Inserts the style's row with all its values, id included (backups, save as).
bool kxInsertBaseStyleRow(wxSQLiteDatabase* db, CKXBaseStyle* style);

class CKXStylesTableMan
{
public:
    using StyleList = std::vector<std::unique_ptr<CKXBaseStyle>>;

    // lowestId: 10000 for a project, 2000 for the library (at least 1).
    CKXStylesTableMan(wxSQLiteDatabase* db, wxCriticalSection* section, CKXProject* owner, int lowestId);
    ~CKXStylesTableMan();
    CKXStylesTableMan(const CKXStylesTableMan&) = delete;
    CKXStylesTableMan& operator=(const CKXStylesTableMan&) = delete;

    // False only when the rows end in a read error (a damaged file); a database without
    // the table loads no style.
    bool LoadBaseStyles();
    const StyleList& GetBaseStyles() const { return m_styles; }
    int GetNextId() const { return m_nextId; }

    // Null for ids below 1.
    CKXBaseStyle* GetBaseStyleById(int id);
    CKXBaseStyle* GetBaseStyleByUuid(const boost::uuids::uuid& uuid);
    // Always numbers the style anew (a failed add still uses up the id). The manager owns
    // the style on success; on failure it stays with the caller.
    bool AddBaseStyle(CKXBaseStyle* style);
    bool UpdateBaseStyle(CKXBaseStyle* style);
    bool PurgeDeletedBaseStyles();
    // After a purge has been committed: the deleted styles nothing uses leave memory too.
    void DropDeletedBaseStyles();
    void Clear();

    // Writes the rows of the styles changed since the last save into db and lists them; the
    // flags stay set until ConfirmChangedStyles after the commit.
    bool WriteChangedStyles(wxSQLiteDatabase* db, std::vector<CKXBaseStyle*>& written);
    void ConfirmChangedStyles(const std::vector<CKXBaseStyle*>& written);

private:
    wxCriticalSection* m_section;
    wxSQLiteDatabase* m_db;
    int m_nextId;
    StyleList m_styles;
    CKXProject* m_owner;
    int m_lowestId;
};
