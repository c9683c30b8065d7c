/*
 * Brings an opened project of an older format up to the current one. UpdateToCurrentVersion first
 * completes the database schema and, for major versions below 3, then moves user-template
 * resources to ids of the project's own and stores a full set of option defaults. The order
 * matters: data is converted once the schema is complete. The steps share m_lock, m_resources and
 * m_configs, and a version text or schema that cannot be handled is logged and ends the upgrade
 * with false.
 */
#include "model/project/kxprojectupgrade.h"

#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "core/kxversion.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontroloptions.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "model/tracks/kxzoomarea.h"

namespace {

// The library's range of user items; older files kept user-template resources under it.
constexpr int kFirstProjectId = 10000;

using SectionLocker = wxCriticalSectionLocker;

} // namespace

// Each ALTER TABLE runs only when its column is absent, because SQLite refuses to add a column
// twice. A call that failed part-way can therefore be repeated.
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
    // The two conversion steps called below take m_lock again while it is held here. That works
    // because a wxCriticalSection is recursive by default.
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
    // The items are gathered before the first AddItem, since adding to the container while walking
    // it could upset the loop.
    std::vector<CKXResourceItemInfo*> old;
    for (const auto& [id, item] : m_resources->GetItems())
        if (id >= kxFIRST_USER_LIBRARY_ID && id < kFirstProjectId)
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
        // A refused clone is entered as null, and CKXSlide::RemapResources then clears a
        // background that pointed to the old item.
        map[item] = clone;
    }
    // Composed clones are remapped once the map is complete, since one may refer to an item that
    // was cloned after it.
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
    // Every record is reset to its built-in values and then takes the author's settings, so
    // a project starts with the defaults of the day and keeps them.
    const auto write = [this](auto&& options) {
        // The auto&& parameter binds to the temporaries passed below. Each lives just for its
        // call, and what remains is what it wrote to m_configs.
        options.LoadDefaults();
        options.WriteToConfig(m_configs.get());
    };
    SectionLocker lock(m_lock);
    for (int noteType : {kxNOTE_SHAPE, kxNOTE_HIGHLIGHT, kxNOTE_SPOTLIGHT, kxNOTE_TEXT_CAPTION,
                         kxNOTE_QUESTION_TITLE, kxNOTE_ANSWER_LABEL, kxNOTE_CORRECT,
                         kxNOTE_INCORRECT, kxNOTE_HINT, kxNOTE_COMPLETE, kxNOTE_INCOMPLETE,
                         kxNOTE_TIMEOUT})
        write(CKXNoteOptions(noteType));
    write(CKXControlOptions(kxCONTROL_IMAGE));
    write(CKXAudioOptions());
    write(CKXControlOptions(kxCONTROL_VIDEO));
    for (int inputKind : {kxINPUT_MOUSE_CLICK, kxINPUT_KEY_STROKE, kxINPUT_MOUSE_HOVER})
        write(CKXInputOptions(kxCONTROL_INPUT, inputKind, false));
    write(CKXInputOptions(kxCONTROL_TEXTINPUT, 0, false));
    write(CKXQuestionOptions());
    write(CKXCursorPathOptions());
    write(CKXZoomAreaOptions());
    write(CKXClosedCaptionOptions());
}
