/*
 * Keeps one JSON document in memory between start-up and shut-down. InitConfigurations works out
 * the paths and calls LoadFile, which always ends with an object carrying the two stamps; the
 * destructor hands that object to SaveFile, which writes the whole document anew.
 */
#include "core/kxconfigjson.h"

#include <wx/filename.h>
#include <wx/log.h>

#include "common/kxbomfile.h"
#include "common/kxproduct.h"
#include "core/kxfileutils.h"
#include "core/kxuserpaths.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {
constexpr int kxERR_CANNOT_WRITE_SETTINGS = 0x4000026;
}

// SaveFile returns at once while the path is empty, so an instance that was never initialised
// writes no file.
KXConfigJSON::~KXConfigJSON()
{
    SaveFile();
}

bool KXConfigJSON::InitConfigurations()
{
    m_appDir = kxGetProgramDir();
    m_configDir = kxPrepareConfigDir();
    const wxString base = m_configDir + wxFILE_SEP_PATH + kxPRODUCT_NAME;
    m_configFile = base + ".lwconfig.json";
    m_libraryFile = base + ".lwlib";
    m_logFile = base + ".json.log";
    m_backupLogFile = base + ".json.backuplog";
    kxCopyShippedLibrary(m_appDir, m_libraryFile);
    LoadFile();
    return true;
}

int KXConfigJSON::LoadFile(const wxString& path)
{
    if (!path.empty())
        m_configFile = path;
    // Cleared first, so that a missing or unreadable file leaves nothing of an earlier load
    // behind.
    m_document = wxJSONValue();
    if (wxFileName::FileExists(m_configFile)) {
        CKXFFile file;
        wxString text;
        if (file.Open(m_configFile, "r") && file.ReadAll(&text, true) && !text.empty()) {
            wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
            reader.Parse(text, &m_document); // whatever was read stays, errors or not
        }
    }
    // A file holding something other than an object (or nothing) cannot take the stamp.
    if (!m_document.IsObject())
        m_document = wxJSONValue(wxJSONTYPE_OBJECT);
    m_document["app"] = kxPRODUCT_NAME;
    m_document["appversion"] = kxPRODUCT_VERSION;
    return 0;
}

int KXConfigJSON::SaveFile()
{
    if (m_configFile.empty())
        return 0;
    wxString text;
    wxJSONWriter(wxJSONWRITER_STYLED | wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(m_document, text);
    if (!kxSaveTextFile(m_configFile, text, kxBOM_UTF8)) {
        wxLogMessage("Error writing configuration file: %s", m_configFile);
        return kxERR_CANNOT_WRITE_SETTINGS;
    }
    return 0;
}
