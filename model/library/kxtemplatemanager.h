// model/library: the resource library file, which holds the built-in and the user's global
// resources and base styles.
//
// The resource library file ("Pellora.lwlib" in the user's data folder): the user's global
// store of images, media and base styles that every project can use. Ids 1 to 1999 are the
// items shipped with the program, 2000 to 9999 the ones the user added.
//
// Open and Close hold the singleton's critical section, which is also the lock of both table
// managers; they stop the resource tasks before they take it, since a running task takes it.
// The file stays inside one deferred transaction while open; Close commits it. Start-up and
// shut-down run on the GUI thread.
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

#include "common/kxsingleton.h"
#include "core/kxsqlitedb.h"

class CKXBaseStyle;
class CKXResourceItemInfo;
class CKXResourcesTableMan;
class CKXStylesTableMan;

// The library format this program writes; stored in its written form ("4.1.0").
inline constexpr const char kxLIBRARY_VERSION[] = "3.9.8";
// Shipped items have ids below this; the user's own start here.
inline constexpr int kxFIRST_USER_LIBRARY_ID = 2000;

class KXTemplateManager : public KXSingleton<KXTemplateManager>
{
    friend class KXSingleton<KXTemplateManager>;

public:
    // False when the file is missing, cannot be opened, is of a newer format, or could not
    // be converted, merged or loaded. Past the open the database stays open (and is
    // committed by Close); the caller then closes and sets the file aside.
    bool Open(const wxString& path, const wxString& key);
    // Saves and closes; empties the item lists. Safe when nothing is open.
    void Close();

    CKXResourcesTableMan* GetResourcesTable() const { return m_resources.get(); }
    CKXStylesTableMan* GetStylesTable() const { return m_styles.get(); }
    bool IsOpen() const { return m_db.IsOpen(); }
    const wxString& GetPath() const { return m_path; }

    // Steps of Open, under the lock.
    bool UpgradeLibrary();
    bool MergeLibrary();

private:
    KXTemplateManager();
    ~KXTemplateManager() override;
    // Close under the lock, the resource tasks stopped.
    void CloseFile();

    wxSQLiteDatabase m_db;
    wxString m_path;
    wxString m_key;
    std::unique_ptr<CKXResourcesTableMan> m_resources;
    std::unique_ptr<CKXStylesTableMan> m_styles;
};

// The model has no display: the application installs what shows "Updating library, please
// wait..." while an older library is converted or merged. The message stays up until the
// returned token is released.
using KXLibraryBusyHandler = std::function<std::shared_ptr<void>(const wxString& text)>;
void kxSetLibraryBusyHandler(KXLibraryBusyHandler handler);

// Library items by id: null outside 1 to 9999 or when the library has none.
CKXResourceItemInfo* kxGetLibraryResourceItem(int id);
CKXBaseStyle* kxGetLibraryBaseStyle(int id);

// Start-up: opens the library at path. A library that does not open is closed and moved
// aside under a dated name (it holds the user's own items), so the next start copies the
// shipped library again. False when it did not open. Either way the resource lookup by id
// is installed: ids 1 to 9999 resolve in the library, others in the project's table.
bool kxOpenResourceLibrary(const wxString& path);
