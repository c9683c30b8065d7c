// Template variables and the import of the resources slides bring from elsewhere.
#include <wx/thread.h>

#include "model/project/kxproject.h"
#include "core/kxtextutils.h"
#include "model/project/kxprojectimport.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxtemplatevars.h"

// Ids below kxFIRST_PROJECT_STYLE_ID are looked up in the library, the rest in the project's
// table. The result is null when the library is not open, or when a project style is asked for
// without a project.
CKXBaseStyle* kxLookUpBaseStyle(int id, CKXProject* project)
{
    // Library styles serve defaults kept outside any project too (the settings store's
    // per-kind defaults shown by Preferences), so they need no project.
    if (static_cast<unsigned>(id) < kxFIRST_PROJECT_STYLE_ID) {
        KXTemplateManager* library = KXTemplateManager::Get();
        return library->IsOpen() ? kxGetLibraryBaseStyle(id) : nullptr;
    }
    return project ? project->GetStylesTable()->GetBaseStyleById(id) : nullptr;
}

wxString CKXProject::GetCaptureScript()
{
    wxString script;
    // Storage is read only when the count says there is a script; otherwise the caller gets an
    // empty string.
    if (m_captureScriptCount > 0)
        ReadCaptureScript(script);
    return script;
}

bool CKXProject::SetCaptureScript(const wxString& text)
{
    // The write reports 0 for success, which becomes true here.
    return WriteCaptureScript(text) == 0;
}

void CKXProject::RemoveUnusedResources()
{
    m_resources->RemoveUnusedResourceItems();
}

// Copies everything the template variables need in one go under the lock, so the values belong to
// the same moment. When the storage is not open it returns false before touching either output.
// The caption copy is handed to the caller, so it outlives this call.
bool CKXProject::TakeTemplateValues(KXTemplateValues& values, std::unique_ptr<CKXStyle>& caption)
{
    {
        wxCriticalSectionLocker lock(m_lock);
        if (!IsStorageOpen())
            return false;
        values.name = m_name;
        values.description = m_description;
        values.author = m_author;
        values.copyright = m_copyright;
        values.homepage = m_homepage;
        values.modified = m_modifiedTime;
        values.bgColour = m_bgColour;
        values.slideCount = int(m_slides.size());
        values.width = m_width;
        values.height = m_height;
        values.captionModes = m_extInfo.GetCaptionShowModes();
        caption = std::make_unique<CKXStyle>(m_extInfo.GetCaptionStyle());
    }
    // Taken from the private copy after the lock is released, so GetText does not run while other
    // threads wait for the project.
    values.captionText = caption->GetText();
    return true;
}

bool CKXProject::GetTemplateVariables(const wxString& text, int mode,
                                      std::vector<std::pair<wxString, wxString>>& variables)
{
    KXTemplateValues values;
    std::unique_ptr<CKXStyle> caption;
    if (!TakeTemplateValues(values, caption))
        return false;
    // Works on the copied values without the lock; on the failure path above, the caller's list is
    // left as it was.
    variables = kxProjectTemplateVariables(text, mode, values);
    return true;
}

bool CKXProject::ReplaceTemplateVariables(wxString& text, int mode)
{
    KXTemplateValues values;
    std::unique_ptr<CKXStyle> caption;
    // On failure the text keeps its variables unreplaced.
    if (!TakeTemplateValues(values, caption))
        return false;
    text = kxReplaceProjectTemplateVariables(text, mode, values);
    return true;
}

void CKXProject::ImportResourcesForSlides(const std::vector<CKXResourceStyleClient*>& slides,
                                          CKXProject* source,
                                          std::vector<CKXResourceItemInfo*>* newItems,
                                          std::vector<CKXBaseStyle*>* newStyles)
{
    KXImportTables tables;
    tables.resources = m_resources.get();
    tables.styles = m_styles.get();
    // With no source project, the import falls back to the library's table for items of the
    // project range.
    tables.source = source ? source->GetResourcesTable() : nullptr;
    KXTemplateManager* library = KXTemplateManager::Get();
    // With the library closed its table stays null, and items that would be copied from it keep
    // being referred to where they are.
    if (library->IsOpen())
        tables.library = library->GetResourcesTable();
    kxImportResourcesForClients(slides, tables, newItems, newStyles);
}

void CKXProject::ImportSlideResources(CKXResourceStyleClient* slide, CKXProject* source,
                                      std::vector<CKXResourceItemInfo*>* newItems,
                                      std::vector<CKXBaseStyle*>* newStyles)
{
    // A list of one; a null slide is skipped by the import.
    ImportResourcesForSlides({slide}, source, newItems, newStyles);
}
