// The program-wide settings singleton: the program's paths, the SQLite settings file
// ("Pellora.lwconfig" in the user's data folder) with its stored settings version, and the
// settings table through which every subsystem reads and writes dotted keys.
//
// Calling order: Get, InitConfigurations once on the GUI thread at start-up, then getters
// and table operations from any thread, then DestroyInstance at shut-down. The paths and
// the version are written only during start-up and read without a lock afterwards; the
// table takes this singleton's critical section around every access.
//
// The file stays inside one deferred transaction, committed half a second after the first
// write that follows a commit (on the GUI thread's event loop), at a Commit and at a normal
// shut-down: a burst of writes costs one commit, and a killed program loses at most the
// last half second.
#pragma once

#include <atomic>
#include <memory>

#include <wx/string.h>

#include "common/kxsingleton.h"
#include "core/kxsqlitedb.h"
#include "core/kxversion.h"
#include "platform/json/jsonvalue.h"

class CKXConfigsTableMan;
class wxEvtHandler;
class wxTimer;

// The settings format this program writes; older stores are upgraded to it at start-up.
inline constexpr const char kxCONFIG_VERSION[] = "3.9.8";

class KXConfig : public KXSingleton<KXConfig>
{
    friend class KXSingleton<KXConfig>;

public:
    // Builds the paths, prepares the data folder and the library file, opens the settings
    // file; a file that does not open is set aside under a dated name and made anew once.
    // False: the program cannot start (the reason is logged).
    bool InitConfigurations();
    // path empty: the stored one. 0, or 0x4000000 + number.
    int OpenConfigFile(const wxString& path = wxString());
    // Stores the version and writes it under "config.version" in its written form.
    bool SetConfigVersion(const KXVersion& version);
    // Makes what was written so far durable and goes on in a new transaction. False when the
    // file is not open or the commit failed.
    bool Commit();
    const KXVersion& GetConfigVersion() const { return m_version; }
    // Where InitConfigurations moved an unusable settings file; empty when it moved none.
    wxString GetSetAsideConfigFile() const { return m_setAsideFile; }

    wxString GetConfigDir() const { return m_configDir; }
    // The user's data folder: the same folder as GetConfigDir.
    wxString GetUserDataDir() const { return m_configDir; }
    wxString GetConfigFile() const { return m_configFile; }
    wxString GetAppDir() const { return m_appDir; }
    // The full path of an icon file drawn into the program folder at build time.
    wxString GetIconFile(const wxString& fileName) const;
    wxString GetLibraryFile() const { return m_libraryFile; }
    wxString GetLogFile() const { return m_logFile; }
    wxString GetBackupLogFile() const { return m_backupLogFile; }
    // The user's documents folder + "Pellora" + separator; not created here.
    wxString GetDefaultProjectFolder() const;
    wxJSONValue GetJSONValue(const wxString& key) const;

    // Every typed get and set of a dotted key goes here; the caller gives the default.
    CKXConfigsTableMan* GetConfigTable() const { return m_table.get(); }

private:
    KXConfig();
    ~KXConfig() override;

    // Moves an unusable settings file out of the way under a dated name.
    bool SetAsideConfigFile();
    // Any thread: asks the GUI thread for a commit soon, once per burst of writes.
    void ScheduleCommit();

    wxString m_configDir;
    wxString m_configFile;
    wxString m_appDir;
    wxString m_libraryFile;
    wxString m_logFile;
    wxString m_backupLogFile;
    wxString m_setAsideFile;
    std::unique_ptr<CKXConfigsTableMan> m_table;
    wxSQLiteDatabase m_db;
    KXVersion m_version;
    std::atomic<bool> m_commitDue{false};
    // Receives the scheduling calls; destroying it drops those still queued.
    std::unique_ptr<wxEvtHandler> m_commitHandler;
    // Made on the GUI thread at the first scheduled commit: timers need the running program.
    std::unique_ptr<wxTimer> m_commitTimer;
};
