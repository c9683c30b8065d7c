// The JSON settings file beside the settings store ("Pellora.lwconfig.json" in the user's
// data folder). Loaded at start-up, stamped with the product and version, written back
// when the singleton is destroyed at shut-down; nothing else reads it. GUI thread only.
#pragma once

#include "common/kxsingleton.h"
#include "platform/json/jsonvalue.h"

#include <wx/string.h>

class KXConfigJSON : public KXSingleton<KXConfigJSON>
{
    friend class KXSingleton<KXConfigJSON>;

public:
    // Works out the paths, copies the shipped library when the user has none, loads the
    // file. Always true: a missing or broken file is no failure.
    bool InitConfigurations();
    // path empty: the stored one. Always 0.
    int LoadFile(const wxString& path = wxString());
    // 0, or 0x4000026 when the file cannot be written.
    int SaveFile();

    wxString GetConfigFile() const { return m_configFile; }

private:
    KXConfigJSON() = default;
    ~KXConfigJSON() override;

    // The settings file's companions, worked out once at start-up; only the settings file
    // is read afterwards.
    wxString m_configDir;
    wxString m_configFile;
    wxString m_appDir;
    wxString m_libraryFile;
    wxString m_logFile;
    wxString m_backupLogFile;
    wxJSONValue m_document;
};
