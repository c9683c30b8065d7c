#include "model/project/kxprojectupgrade.h"

#include <map>

#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "core/kxversion.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontroloptions.h"
#include "model/project/kxproject.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonvalue.h"

namespace {

// The library's range of user items; older files kept user-template resources under it.
constexpr int kFirstUserLibraryId = 2000;
constexpr int kFirstProjectId = 10000;

using SectionLocker = wxCriticalSectionLocker;

} // namespace

bool kxProjectAddMissingColumns(wxSQLiteDatabase* db)
{
    if (!db || !db->IsOpen())
        return false;
    if (!kxColumnExists(db, "projects", "others") &&
        db->Execute("ALTER TABLE [projects] ADD [others] TEXT;") == -1000)
        return false;
    if (!kxColumnExists(db, "resources", "uuid") &&
        db->Execute("ALTER TABLE [resources] ADD [uuid] NVARCHAR(128);") == -1000)
        return false;
    return kxCreateBaseStylesTable(db) && kxCreateConfigsTable(db) && kxCreateCaptureScriptsTable(db);
}

bool CKXProject::UpdateToCurrentVersion()
{
    SectionLocker lock(m_lock);
    KXVersion version;
    if (!version.FromString(m_formatVersion)) {
        wxLogError(_("Invalid file format version"));
        return false;
    }
    if (!kxProjectAddMissingColumns(&m_db)) {
        wxLogError("%s", m_db.GetErrorMessage());
        return false;
    }
    if (version.major < 3) {
        ConvertUserTemplateResoucesToProjectResouces();
        InitConfigDefaults();
    }
    return true;
}

void CKXProject::ConvertUserTemplateResoucesToProjectResouces()
{
    SectionLocker lock(m_lock);
    std::vector<CKXResourceItemInfo*> old;
    for (const auto& [id, item] : m_resources->GetItems())
        if (id >= kFirstUserLibraryId && id < kFirstProjectId)
            old.push_back(item.get());
    if (old.empty())
        return;

    KXResStyleMap map;
    std::vector<CKXResourceItemInfo*> composed;
    for (CKXResourceItemInfo* item : old) {
        CKXResourceItemInfo* clone = item->Clone();
        const bool added = clone->GetLogicalMediaData() ? m_resources->AddItem(clone)
                                                        : m_resources->AddItem(clone, m_resources.get());
        if (added) {
            clone->SetModified(true);
            clone->SetNeedsBackup(true);
            if (clone->GetLogicalMediaData())
                composed.push_back(clone);
        } else {
            delete clone;
            clone = nullptr;
            wxLogError(_("Error while converting resources from old project"));
        }
        map[item] = clone;
    }
    for (CKXResourceItemInfo* clone : composed)
        clone->RemapResources(map);
    // The slides move their references to the copies first: an item still referenced
    // cannot be marked deleted.
    for (CKXSlide* slide : m_slides) {
        slide->RemapResources(map);
        slide->SetChanged();
    }
    for (CKXResourceItemInfo* item : old) {
        item->SetDeleted(true);
        m_resources->UpdateItem(item);
        item->SetModified(true);
        item->SetNeedsBackup(true);
    }
}

void CKXProject::InitConfigDefaults()
{
    // The records of the object kinds, in the order the settings are written. Each stores
    // one JSON object under "<prefix>defaults" (the tracks' records: one setting per field),
    // and readers take the built-in values, then the settings store's, then the project's,
    // member by member.
    static const char* const kPrefixes[] = {
        "core.note.shape.",     "core.note.textcap.",  "core.note.spotlight.",
        "core.note.hilight.",   "core.note.question.", "core.note.answer.",
        "core.note.correct.",   "core.note.incorrect.", "core.note.hint.",
        "core.note.complete.",  "core.note.incomplete.", "core.note.timeout.",
        "core.image.",          "core.audio.",         "core.video.",
        "core.input.mouse.",    "core.input.key.",     "core.input.hover.",
        "core.input.text.",     "core.quiz.",          "core.cursorpath.",
        "core.zoomarea.",       "core.closedcaption.",
    };
    SectionLocker lock(m_lock);
    CKXConfigsTableMan* app = KXSingleton<KXConfig>::Get()->GetConfigTable();
    const std::map<wxString, int> kinds = {
        {"core.image.", kxCONTROL_IMAGE}, {"core.audio.", kxCONTROL_AUDIO}, {"core.video.", kxCONTROL_VIDEO}};
    for (const char* prefix : kPrefixes) {
        const wxString key = wxString(prefix) + "defaults";
        if (auto kind = kinds.find(prefix); kind != kinds.end()) {
            CKXControlOptions options(kind->second);
            options.ResetToBuiltIn();
            options.LoadDefaults();
            options.WriteToConfig(m_configs.get());
            continue;
        }
        // The tracks' options are one setting per field.
        if (wxString(prefix) == "core.cursorpath.") {
            CKXCursorPathOptions options;
            options.LoadDefaults();
            options.WriteToConfig(m_configs.get());
            continue;
        }
        if (wxString(prefix) == "core.zoomarea.") {
            CKXZoomAreaOptions options;
            options.LoadDefaults();
            options.WriteToConfig(m_configs.get());
            continue;
        }
        // The author's record as the settings store holds it (the option records of these
        // kinds read and write exactly that object); members it lacks stay built-in.
        const wxJSONValue value = app ? app->GetJSON(key) : wxJSONValue();
        if (value.IsObject())
            m_configs->SetJSON(key, value);
    }
}
