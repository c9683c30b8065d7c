/*
 * Lets the user edit a template's parameters in a grid and see them in a running preview movie.
 * SetTemplate fills m_records, which the grid and the presets then share, and OnOK writes it back.
 * The first idle event builds the preview movie or reuses the one on disk, so SetTemplate has to
 * be called before that. When the movie reports state 4, a short timer makes UpdatePreview send
 * all values, and applying or deleting a preset sends them again.
 */
#include "export/flash/dialogs/kxflashtemplateeditor.h"

#include <cstdlib>
#include <exception>

#include <boost/uuid/uuid.hpp>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/splitter.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "core/kxuuid.h"
#include "export/flash/dialogs/kxexportflashdlg.h"
#include "export/flash/dialogs/kxflashcontrol.h"
#include "export/flash/dialogs/kxflashparamgridmanager.h"
#include "export/flash/kxflashtemplate.h"
#include "export/flash/swfgenerator.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

constexpr const char* kEditorSizeKey = "export.flash.ui.templateeditor.size";
constexpr const char* kEditorScaleKey = "export.flash.ui.templateeditor.scale";

// The version is part of the path with its dots replaced, 1.2.3 becoming 1_2_3. Another program
// version thus looks in another folder and builds its own preview movies.
wxString FlashPreviewRoot()
{
    wxString version = kxPRODUCT_VERSION;
    version.Replace(".", "_");
    wxFileName root = wxFileName::DirName(KXConfig::Get()->GetConfigDir());
    root.AppendDir("flash");
    root.AppendDir(version);
    return root.GetPath();
}

// A private folder of its own for the preview's project file, so that no other user can
// put anything in its place.
class PreviewProjectFolder
{
public:
    // If mkdtemp fails the path stays empty; the caller has to test Path() before using it, and
    // the destructor then removes nothing.
    PreviewProjectFolder()
    {
        wxCharBuffer buffer = (wxFileName::GetTempDir() + wxFILE_SEP_PATH + "kxpreviewXXXXXX").fn_str();
        if (mkdtemp(buffer.data()))
            m_path = wxString(buffer.data(), wxConvFile);
    }
    ~PreviewProjectFolder()
    {
        if (!m_path.empty())
            kxRemoveDir(m_path, kxRD_TREE);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    PreviewProjectFolder(const PreviewProjectFolder&) = delete;
    PreviewProjectFolder& operator=(const PreviewProjectFolder&) = delete;
    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
};

} // namespace

CKXFlashTemplateParamsEditorDlg::CKXFlashTemplateParamsEditorDlg(wxWindow* parent, wxWindowID id,
                                                                 const wxString& title, const wxPoint& pos,
                                                                 const wxSize& size, long style)
    : CKXFlashTemplateEditorDlgUI(parent, id, title.empty() ? _("Template Parameters") : title, pos, size, style),
      m_presets(m_presetChoice, &CKXFlashTemplateParamsEditorDlg::GetUserPresetsKey)
{
    m_paramGrid->SetOwner(this);
    // The settings table may be null, in which case the size passed in and the control's own scale
    // mode stay in force.
    if (CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable()) {
        SetSize(settings->GetSize(kEditorSizeKey, GetSize()));
        m_flashControl->SetScaleMode(settings->GetInt(kEditorScaleKey, 3));
    }
    Centre(wxBOTH);
    // OnFirstIdle takes the place of the base class's idle handler and sets the sash position
    // itself.
    m_splitter->Unbind(wxEVT_IDLE, &CKXFlashTemplateParamsEditorDlg::OnSplitterIdle, this);
    Bind(wxEVT_IDLE, &CKXFlashTemplateParamsEditorDlg::OnFirstIdle, this);
    m_flashControl->Bind(kxEVT_FLASH_READYSTATE, &CKXFlashTemplateParamsEditorDlg::OnFlashEvent, this);
    m_sdbSizerOK->Bind(wxEVT_BUTTON, &CKXFlashTemplateParamsEditorDlg::OnOK, this);
    m_presetChoice->Bind(wxEVT_CHOICE, &CKXFlashTemplateParamsEditorDlg::OnPresetSelected, this);
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &CKXFlashTemplateParamsEditorDlg::OnPreviewTimer, this, m_timer.GetId());
}

// Unloading the movie sends a state change to 0 while OnFlashEvent is still bound; that handler
// ignores any state but 4, so the stopped timer is not started again. The presets are stored while
// m_records is still filled, and size and scale are read while the controls still exist.
CKXFlashTemplateParamsEditorDlg::~CKXFlashTemplateParamsEditorDlg()
{
    m_timer.Stop();
    m_flashControl->LoadMovie(wxString());
    m_presets.Store();
    if (CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable()) {
        settings->SetSize(kEditorSizeKey, GetSize());
        settings->SetLong(kEditorScaleKey, m_flashControl->GetScaleMode());
    }
    Unbind(wxEVT_IDLE, &CKXFlashTemplateParamsEditorDlg::OnFirstIdle, this);
    Unbind(wxEVT_TIMER, &CKXFlashTemplateParamsEditorDlg::OnPreviewTimer, this, m_timer.GetId());
    m_flashControl->Unbind(kxEVT_FLASH_READYSTATE, &CKXFlashTemplateParamsEditorDlg::OnFlashEvent, this);
    m_sdbSizerOK->Unbind(wxEVT_BUTTON, &CKXFlashTemplateParamsEditorDlg::OnOK, this);
    m_presetChoice->Unbind(wxEVT_CHOICE, &CKXFlashTemplateParamsEditorDlg::OnPresetSelected, this);
    // The grid outlives this part of the dialog: it must not reach the records or the dialog.
    m_paramGrid->SetOwner(nullptr);
    m_paramGrid->Clear();
}

// User presets are kept in the configuration under this key, so a change of its text would leave
// the stored ones unreachable.
wxString CKXFlashTemplateParamsEditorDlg::GetUserPresetsKey(const wxString& uuid)
{
    return "export.flash.template." + uuid + ".user_presets";
}

// Parsing serves only as a check, and its result is not used: the folder is named by the text as
// it was passed in. Callers have to treat an empty result as failure, as PreparePreview does.
wxString CKXFlashTemplateParamsEditorDlg::GetPreviewFolderFor(const wxString& uuid)
{
    boost::uuids::uuid parsed;
    if (!kxStringToUuid(uuid, parsed))
        return wxString();
    wxFileName folder = wxFileName::DirName(FlashPreviewRoot());
    folder.AppendDir(uuid);
    return folder.GetPath();
}

// The presets are stored first, while they are still bound to the previous template and m_records
// still holds its values. The grid and the presets get the address of m_records, not a copy, so
// the list must stay in place as long as they use it.
void CKXFlashTemplateParamsEditorDlg::SetTemplate(KXFlashTemplate* flashTemplate)
{
    m_presets.Store();
    m_template = flashTemplate;
    if (!m_template || !m_template->IsOpen())
        return;
    m_records.clear();
    m_template->GetParams(m_records);
    m_paramGrid->SetParams(&m_records);
    m_presets.Bind(m_template, &m_records);
}

void CKXFlashTemplateParamsEditorDlg::SelectMatchingPreset()
{
    m_presets.SelectMatching();
}

// ApplySelected changes the records behind the grid's back, so the grid has to read them again
// before the movie gets them. When it returns false, neither is touched.
void CKXFlashTemplateParamsEditorDlg::OnPresetSelected(wxCommandEvent&)
{
    if (m_presets.ApplySelected()) {
        m_paramGrid->RefreshValues();
        UpdatePreview();
    }
}

void CKXFlashTemplateParamsEditorDlg::OnSavePreset(wxCommandEvent&)
{
    m_presets.SaveNew(nullptr);
}

void CKXFlashTemplateParamsEditorDlg::OnUpdateDeletePreset(wxUpdateUIEvent& event)
{
    event.Enable(m_presets.CanDeleteSelected());
}

void CKXFlashTemplateParamsEditorDlg::OnDeletePreset(wxCommandEvent&)
{
    if (m_presets.DeleteSelected()) {
        m_paramGrid->RefreshValues();
        UpdatePreview();
    }
}

void CKXFlashTemplateParamsEditorDlg::OnShowAll(wxCommandEvent&)
{
    m_flashControl->SetScaleMode(0);
}

// Only the button of the mode not in force is enabled: this one is off at mode 0, the one for the
// actual size at mode 3.
void CKXFlashTemplateParamsEditorDlg::OnUpdateShowAll(wxUpdateUIEvent& event)
{
    event.Enable(m_flashControl->GetScaleMode() != 0);
}

void CKXFlashTemplateParamsEditorDlg::OnActualSize(wxCommandEvent&)
{
    m_flashControl->SetScaleMode(3);
}

void CKXFlashTemplateParamsEditorDlg::OnUpdateActualSize(wxUpdateUIEvent& event)
{
    event.Enable(m_flashControl->GetScaleMode() != 3);
}

// The event is not skipped, so the dialog's default handling of the OK button does not run and
// EndDialog has to be called here. Closing the dialog any other way leaves the template's
// parameters as they were.
void CKXFlashTemplateParamsEditorDlg::OnOK(wxCommandEvent&)
{
    if (m_template)
        m_template->SetParams(m_records);
    EndDialog(wxID_OK);
}

// The handler unbinds itself before anything else, so that idle events that arrive during the work
// below cannot start it a second time. Refresh and Update paint the dialog now, because
// PreparePreview may block the GUI thread while the movie is generated.
void CKXFlashTemplateParamsEditorDlg::OnFirstIdle(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &CKXFlashTemplateParamsEditorDlg::OnFirstIdle, this);
    m_splitter->SetSashPosition(240);
    m_paramGrid->SetDescBoxHeight(50);
    m_paramGrid->SetSplitterLeft(true, true);
    Refresh();
    Update();
    PreparePreview();
    event.Skip();
}

void CKXFlashTemplateParamsEditorDlg::PreparePreview()
{
    if (!m_template || !m_template->IsOpen())
        return;
    m_previewDir = GetPreviewFolderFor(m_template->GetUuid());
    if (m_previewDir.empty()) {
        wxLogError(_("Error while generating preview..."));
        return;
    }
    // A movie already on disk is taken as it is, without asking whether the template has changed.
    // That is why a failed export has to remove the folder: a partly written preview.swf would be
    // shown at the next opening.
    if (wxFileName(m_previewDir, "preview.swf").FileExists()) {
        ShowPreview();
        return;
    }
    wxBusyInfo busy(_("Generating preview..."), this);
    if (!wxFileName::Mkdir(m_previewDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        wxLogError(_("Error while generating preview..."));
        return;
    }
    // Starts as a failure, so that a temporary folder or a project that could not be created ends
    // in the same error path as a failed export.
    int result = kxSWF_FAILED;
    {
        // The folder is declared before the project and so is destroyed after it; the project's
        // file is not deleted while the project still exists.
        const PreviewProjectFolder folder;
        CKXProject project;
        if (!folder.Path().empty() &&
            project.Create(wxFileName(folder.Path(), "preview.lwproj").GetFullPath(), true, _("Preview"),
                           wxString()) == 0) {
            project.SetSize(540, 360);
            project.SetBgColour(wxColour(127, 127, 224, 255));
            auto* slide = new CKXSlide();
            slide->SetStoredDuration(1000000);
            project.AddSlide(slide, -1);
            project.SetTimingDirty(true);
            project.UpdateSlideStartTimes();

            KXFlashOptions options;
            options.LanguageID = KXLanguage::Get() ? KXLanguage::Get()->GetLanguage() : 0;
            CSWFGenerator generator(9);
            generator.SetOptions(options);
            generator.SetTemplate(m_template);
            generator.SetProgressManager(this);
            generator.SetErrorMode(2);
            try {
                // An export hook, if one is set, replaces the direct call of the generator; both
                // write to the same place and return the same kind of result code.
                const auto& run = kxFlashExportHooks().runExport;
                result = run ? run(generator, &project, m_previewDir, "preview.swf", this)
                             : generator.ExportSWF(&project, m_previewDir, "preview.swf");
            } catch (const std::exception& e) {
                wxLogDebug("kxflashtemplateeditor: %s", e.what());
                // An exception counts as a failed export and goes no further, so the project is
                // still closed below.
                result = kxSWF_FAILED;
            }
            project.Close(false);
        }
    }
    if (result == kxSWF_OK) {
        ShowPreview();
        return;
    }
    // A stopped export is not reported as an error, but its folder is removed like that of a
    // failed one.
    if (result != kxSWF_STOPPED)
        wxLogError(_("Error while generating preview..."));
    RemovePreviewFolder();
}

void CKXFlashTemplateParamsEditorDlg::RemovePreviewFolder()
{
    // Only a folder below the preview root, so that the next opening builds it again and
    // nothing else is ever removed.
    const wxString root = FlashPreviewRoot() + wxFILE_SEP_PATH;
    // The root ends in a separator, so a sibling folder that merely begins with the same text does
    // not match: with the root /c/flash/1_2/, the path /c/flash/1_20/x is refused. The length test
    // refuses the root itself, and an empty m_previewDir fails the first test.
    if (m_previewDir.StartsWith(root) && m_previewDir.length() > root.length() && wxFileName::DirExists(m_previewDir))
        kxRemoveDir(m_previewDir, kxRD_TREE);
}

void CKXFlashTemplateParamsEditorDlg::ShowPreview()
{
    m_flashControl->LoadMovie(wxFileName(m_previewDir, "preview.swf").GetFullPath());
}

void CKXFlashTemplateParamsEditorDlg::OnFlashEvent(wxCommandEvent& event)
{
    event.Skip();
    // The event carries the state at the time it was sent, while GetReadyState gives the present
    // one; they differ if another load has begun meanwhile. A timer already running will send all
    // the values anyway.
    if (event.GetInt() != 4 || m_flashControl->GetReadyState() != 4 || m_timer.IsRunning())
        return;
    m_timer.StartOnce(500);
}

void CKXFlashTemplateParamsEditorDlg::OnPreviewTimer(wxTimerEvent&)
{
    UpdatePreview();
}

// The value list is tested first, so a parameter with a list sends its position whatever its data
// type. The casts to long matter: BuildRequest writes bool, string, long and double, and would
// send another type as null.
wxVariant CKXFlashTemplateParamsEditorDlg::PreviewValue(const KXExportTemplateParam& param)
{
    if (param.HasValueList())
        return wxVariant(long(param.GetIndexValue()));
    switch (param.GetDataType()) {
    case kxTPL_BOOL: return wxVariant(param.GetBoolValue());
    case kxTPL_INTEGER: return wxVariant(long(param.GetIntValue()));
    case kxTPL_FLOAT: return wxVariant(param.GetFloatValue());
    case kxTPL_COLOR: {
        const wxColour colour = param.GetColourValue();
        // Red is in the highest place: (127, 127, 224) gives 127 * 65536 + 127 * 256 + 224 =
        // 8355808. An invalid colour is sent as 0, which is black.
        return wxVariant(colour.IsOk() ? long(colour.Red()) * 65536 + colour.Green() * 256 + colour.Blue() : 0L);
    }
    default: return wxVariant(param.GetValueAsText());
    }
}

// Sends every record, not just the changed one, and only then asks the movie to redraw its
// toolbar. Calls made before the host page is ready are dropped by CallFunction; the timer started
// in OnFlashEvent makes up for them once the movie is loaded.
void CKXFlashTemplateParamsEditorDlg::UpdatePreview()
{
    for (const auto& record : m_records) {
        if (!record)
            continue;
        const std::vector<wxVariant> args{wxVariant(record->GetId()), PreviewValue(*record)};
        m_flashControl->CallFunction("setTemplateParam", args, 2);
    }
    m_flashControl->CallFunction("updateToolbarDisplay", {}, 0);
}
