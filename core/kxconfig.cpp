/*
 * Opens the settings store, builds the paths around it and makes its writes durable without one
 * commit per write. InitConfigurations sets the paths first, because OpenConfigFile works on the
 * stored file name, and opens a second time after setting the old file aside. Once the store is
 * open, a successful write in the table calls ScheduleCommit, which goes through the GUI thread
 * and a timer to Commit. Commit takes the same critical section as the table's typed operations,
 * so it cannot run between the steps of one.
 */
#include "core/kxconfig.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>

#include "common/kxproduct.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxuserpaths.h"
#include "core/kxvaluetext.h"

namespace {
constexpr int kxERR_ACCESS_DENIED = 0x4000006;
constexpr int kxERR_CANNOT_OPEN_SETTINGS = 0x4000026;
constexpr int kxERR_CONFIGS_TABLE = 0x400003b;
constexpr int kCommitDelayMs = 500;
} // namespace

KXConfig::KXConfig()
    : m_table(std::make_unique<CKXConfigsTableMan>(&m_db, &m_critsect))
    , m_commitHandler(std::make_unique<wxEvtHandler>())
{
    m_table->SetWriteObserver([this] { ScheduleCommit(); });
}

KXConfig::~KXConfig()
{
    // Both lead to callbacks that use this object, so they go before the database closes; the
    // commit below covers a write still waiting for its timer.
    m_commitTimer.reset();
    m_commitHandler.reset();
    if (m_db.IsOpen()) {
        m_db.CommitTransaction();
        m_db.Close();
    }
    // An instance that was never initialised has an empty folder name, and the path below would
    // then start at the root of the file system.
    if (!m_configDir.empty()) {
        const wxString backup = m_configDir + wxFILE_SEP_PATH + "backup" + wxFILE_SEP_PATH;
        if (wxFileName::DirExists(backup))
            kxRemoveDir(backup, kxRD_TREE);
    }
    // Reset while m_db still exists: by declaration order the table would otherwise be destroyed
    // after it.
    m_table.reset();
}

bool KXConfig::InitConfigurations()
{
    m_appDir = kxGetProgramDir();
    m_configDir = kxPrepareConfigDir();
    const wxString base = m_configDir + wxFILE_SEP_PATH + kxPRODUCT_NAME;
    m_configFile = base + ".lwconfig";
    m_libraryFile = base + ".lwlib";
    m_logFile = base + ".log";
    m_backupLogFile = base + ".backuplog";
    kxCopyShippedLibrary(m_appDir, m_libraryFile);

    if (OpenConfigFile() == 0)
        return true;
    // OpenConfigFile can fail with the database already open, for example when the table cannot be
    // created; it is closed before the file is renamed.
    if (m_db.IsOpen()) {
        m_db.CommitTransaction();
        m_db.Close();
    }
    SetAsideConfigFile();
    if (OpenConfigFile() == 0)
        return true;
    wxLogError("%s", wxString::Format(_("Error Loading Configuration File: %s\nIf the file exists you can simply "
                                        "delete it and start %s again"),
                                      m_configFile, kxPRODUCT_NAME));
    return false;
}

bool KXConfig::SetAsideConfigFile()
{
    if (!wxFileName::Exists(m_configFile, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        return true;
    // The user's settings may still be worth something to them: keep the file under a
    // dated name instead of deleting it.
    const wxFileName name(m_configFile);
    const wxString aside = kxMakeDatedFileName(name.GetPath(), name.GetFullName() + ".", "broken");
    if (aside.empty() || wxRename(m_configFile, aside) != 0)
        return false;
    m_setAsideFile = aside;
    return true;
}

int KXConfig::OpenConfigFile(const wxString& path)
{
    if (!path.empty())
        m_configFile = path;
    if (m_db.IsOpen())
        m_db.Close();
    if (m_db.Open(m_configFile, wxString(), kxSQLITE_OPEN_DEFAULT) != 0)
        return kxERR_CANNOT_OPEN_SETTINGS;
    if (m_db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED) != 0)
        return kxERR_ACCESS_DENIED;
    if (!m_db.HasTable("configs")) {
        if (!kxCreateConfigsTable(&m_db))
            return kxERR_CONFIGS_TABLE;
        KXVersion current;
        current.FromString(kxCONFIG_VERSION);
        SetConfigVersion(current);
        return 0;
    }
    // An existing table whose version is missing or unreadable counts as 2.5.0, and that is
    // written to it; only a newly made table gets kxCONFIG_VERSION.
    const wxString stored = kxGetReversePairedVersion(m_table->GetString("config.version", wxString()));
    KXVersion version;
    if (version.FromString(stored))
        m_version = version;
    else
        SetConfigVersion(KXVersion(2, 5, 0));
    return 0;
}

bool KXConfig::Commit()
{
    wxCriticalSectionLocker lock(m_critsect);
    if (!m_db.IsOpen())
        return false;
    // Both answer a change count, or a negative code when they failed.
    const bool committed = m_db.CommitTransaction() >= 0;
    // The new transaction stands first so that it is tried even after a failed commit; with the
    // operands swapped it would be skipped.
    return m_db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED) >= 0 && committed;
}

void KXConfig::ScheduleCommit()
{
    // Without a program there is no event loop: the destructor commits.
    if (!wxAppConsole::GetInstance() || m_commitDue.exchange(true))
        return;
    // Only the write that turns the flag from false to true gets here. Writes at 0, 100 and 400 ms
    // share the first one's timer and are committed at about 500 ms; one at 600 ms starts the next
    // round.
    m_commitHandler->CallAfter([this] {
        if (!m_commitTimer) {
            m_commitTimer = std::make_unique<wxTimer>();
            m_commitTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
                // Cleared first: a write during the commit asks for the next one.
                m_commitDue = false;
                Commit();
            });
        }
        m_commitTimer->StartOnce(kCommitDelayMs);
    });
}

bool KXConfig::SetConfigVersion(const KXVersion& version)
{
    m_version = version;
    // The untagged SetValue takes no lock, so the section is taken here. m_version keeps the new
    // value even when the write fails.
    wxCriticalSectionLocker lock(m_critsect);
    return m_table->SetValue("config.version", kxGetPairedVersion(version.ToString()));
}

wxString KXConfig::GetDefaultProjectFolder() const
{
    wxFileName dir = wxFileName::DirName(wxStandardPaths::Get().GetDocumentsDir());
    dir.AppendDir(kxPRODUCT_NAME);
    return dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxJSONValue KXConfig::GetJSONValue(const wxString& key) const
{
    return m_table->GetJSONValue(key);
}

wxString KXConfig::GetIconFile(const wxString& fileName) const
{
    wxFileName path(m_appDir, fileName);
    path.AppendDir("resources");
    path.AppendDir("icons");
    return path.GetFullPath();
}
