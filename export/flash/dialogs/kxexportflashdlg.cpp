/*
 * Fills the Flash export dialog from stored settings, collects the author's choices into a
 * KXFlashOptions and runs a CSWFGenerator with them. OnInitDialog fills the controls once,
 * OnExport checks the input, and ExportSWF stores the settings, runs the generator and reports the
 * result. The export blocks the GUI thread, so the generator's progress callbacks process pending
 * events and return false once m_cancelRequested is set. A non-null m_generator is the "export is
 * running" state that guards against re-entry. The same m_template object serves the parameter
 * editor and the generator, so it must not change during a run.
 */
#include "export/flash/dialogs/kxexportflashdlg.h"

#include <exception>
#include <utility>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "document/kxdocumentui.h"
#include "document/kxexportoffer.h"
#include "export/flash/dialogs/kxflashtemplateeditor.h"
#include "export/flash/swfgenerator.h"
#include "export/html5/kxexportoutput.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "widgets/kxmessagebox.h"

namespace {

// ExportSWF writes under these two keys and OnInitDialog reads them back. Changing a key makes
// settings already stored under the old one unreachable.
constexpr const char* kOptionsKey = "export.flash.options";
constexpr const char* kTemplateNameKey = "export.flash.template.name";

// The template's UUID is part of the key, so parameter values are kept separately for each
// template and survive a change of selection.
wxString TemplateParamsKey(const wxString& uuid)
{
    return "export.flash.template.params." + uuid;
}

// Turns a stored value into a list position. A row with a value of 1000 or more, or with an empty
// label, ends the table. With row values 1, 2 and 5, the value 5 gives index 2, while 7 is not
// found and gives 0, the same as a null table.
int FlashRowIndex(const KXChoiceItem* table, int value)
{
    for (int i = 0; table && table->value < 1000 && !table->label.empty(); ++table, ++i)
        if (table->value == value)
            return i;
    return 0;
}

// The reverse lookup, from list position to row. A selection of wxNOT_FOUND (-1), a position past
// the end and a null table all give nullptr, so callers can pass GetSelection() unchecked.
const KXChoiceItem* FlashRow(const KXChoiceItem* table, int index)
{
    for (int i = 0; index >= 0 && table && table->value < 1000 && !table->label.empty(); ++table, ++i)
        if (i == index)
            return table;
    return nullptr;
}

// Stops at the same end condition as the two lookups above. The three must agree, or list
// positions no longer match table rows.
void FlashAppendLabels(wxChoice* choice, const KXChoiceItem* table)
{
    for (; table && table->value < 1000 && !table->label.empty(); ++table)
        choice->Append(table->label);
}

// The fallback when no openPage or openFolder hook is set.
void FlashLaunch(const wxString& target)
{
    kxShowOrSay(target, nullptr);
}

} // namespace

// One instance for the whole program, created on first use. The hooks are read again at each use,
// so a change also affects a dialog that is already open.
KXFlashExportHooks& kxFlashExportHooks()
{
    static KXFlashExportHooks hooks;
    return hooks;
}

// Fills only the lists that do not depend on stored options; OnInitDialog does the rest. The
// project is kept as a plain pointer that is not owned, and it may be null.
CKXExportFlashDlg::CKXExportFlashDlg(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : CKXExportFlashDialogUI(parent, id, title, pos, size, style), m_project(project)
{
    for (int percent = 10; percent <= 150; percent += 10)
        m_sizeChoice->Append(wxString::Format("%d %%", percent));
    // This is also the fallback for a stored zoom that has no row: SetStringSelection changes
    // nothing when the text is not found, so a stored 75 leaves "100 %" selected.
    m_sizeChoice->SetStringSelection("100 %");
    if (KXLanguage* languages = KXLanguage::Get())
        for (const wxString& name : languages->GetLanguageNames())
            m_languageChoice->Append(name);
    Bind(wxEVT_INIT_DIALOG, &CKXExportFlashDlg::OnInitDialog, this);
}

CKXExportFlashDlg::~CKXExportFlashDlg()
{
    m_template.Reset();
    Unbind(wxEVT_INIT_DIALOG, &CKXExportFlashDlg::OnInitDialog, this);
}

// Widening to long long keeps the doubling from overflowing for large int values. 90000 ms gives
// 180000 / 60000 = 3 minutes; 20000 ms gives 0 and is raised to 1; anything from 30 hours up is
// held at 3600.
int CKXExportFlashDlg::ProposedMaxTestMinutes(int totalMs)
{
    const long long minutes = (static_cast<long long>(totalMs) * 2) / 60000;
    return minutes < 1 ? 1 : int(minutes > 3600 ? 3600 : minutes);
}

// A single character above 127 replaces the whole name, not just that character. "Demo" gives
// "Demo.swf"; "Démo" and an empty name give "content.swf".
wxString CKXExportFlashDlg::MovieFileName(const wxString& projectPath)
{
    wxString name = kxGetFileBaseName(projectPath);
    bool ascii = !name.empty();
    for (wxUniChar c : name)
        if (c.GetValue() > 127)
            ascii = false;
    return (ascii ? name : wxString("content")) + ".swf";
}

// The project's own value wins and the program-wide table is the fallback. An empty project value
// counts as not stored, and the result is empty when neither table has text.
wxString CKXExportFlashDlg::StoredText(const wxString& key) const
{
    wxString text;
    if (m_project && m_project->GetConfigsTable())
        text = m_project->GetConfigsTable()->GetString(key, wxString());
    if (text.empty() && KXConfig::Get()->GetConfigTable())
        text = KXConfig::Get()->GetConfigTable()->GetString(key, wxString());
    return text;
}

// Writes to both tables, so a project without its own value starts from the last one used. The
// project is written and marked modified only when the text differs, so repeating an export with
// the same settings does not make it look changed.
void CKXExportFlashDlg::StoreSetting(const wxString& key, const wxString& text)
{
    if (KXConfig::Get()->GetConfigTable())
        KXConfig::Get()->GetConfigTable()->SetString(key, text);
    if (m_project && m_project->GetConfigsTable() && m_project->GetConfigsTable()->GetString(key, wxString()) != text) {
        m_project->GetConfigsTable()->SetString(key, text);
        m_project->SetModified(true);
    }
}

int CKXExportFlashDlg::Message(const wxString& text, long style)
{
    return kxGetDocumentUI().Message(text, GetTitle(), style | wxCENTRE, this);
}

// Builds the package's path from the list entry, which OnInitDialog stored without extension:
// "Standard" gives "Standard.mftpl" under the templates folder. The root must be chosen as in
// OnInitDialog, or the listed names would not be found.
wxString CKXExportFlashDlg::GetTemplateFolder() const
{
    const int selection = m_templateChoice->GetSelection();
    if (selection == wxNOT_FOUND)
        return wxString();
    wxString root = kxFlashExportHooks().templatesFolder;
    if (root.empty())
        root = KXConfig::Get()->GetAppDir() + wxFILE_SEP_PATH + "templates" + wxFILE_SEP_PATH + "flash";
    return wxFileName(root, m_templateChoice->GetString(unsigned(selection)) + ".mftpl").GetFullPath();
}

// Drops the current template before opening the new one, then applies the parameter values this
// project stored for it. Without a project table the package's own values stay. OnInitDialog
// passes false for showError, so a bad stored template does not interrupt the opening of the
// dialog.
void CKXExportFlashDlg::OpenTemplate(const wxString& path, bool showError)
{
    m_template.Reset();
    if (!m_template.Open(path)) {
        if (showError)
            Message(m_template.GetLastError(), wxOK);
        return;
    }
    if (m_project && m_project->GetConfigsTable())
        m_template.ApplyParamValues(m_project->GetConfigsTable()->GetJSONValue(TemplateParamsKey(m_template.GetUuid())));
}

// InitDialog sends the init event synchronously, so OnInitDialog has run before the base class
// shows the window. m_filled makes the toolkit's own later event harmless.
bool CKXExportFlashDlg::Show(bool show)
{
    if (show && !m_filled)
        InitDialog();
    return CKXExportFlashDialogUI::Show(show);
}

// The order matters in several places: lists are filled before rows are selected, ranges are set
// before values, and the report method is selected before its formats are listed.
void CKXExportFlashDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // Once: the lists would be filled again.
    if (std::exchange(m_filled, true)) {
        event.Skip();
        return;
    }
    // 1-3: the packages, the stored one selected, else "Standard", else the first.
    wxString root = kxFlashExportHooks().templatesFolder;
    if (root.empty())
        root = KXConfig::Get()->GetAppDir() + wxFILE_SEP_PATH + "templates" + wxFILE_SEP_PATH + "flash";
    if (wxDir::Exists(root)) {
        wxDir dir(root);
        wxString name;
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, "*.mftpl", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
             more; more = dir.GetNext(&name))
            m_templateChoice->Append(wxFileName(name).GetName());
    }
    // Passing false to FindString ignores case, so a stored "standard" still matches "Standard".
    const wxString stored = StoredText(kTemplateNameKey);
    int selection = stored.empty() ? wxNOT_FOUND : m_templateChoice->FindString(stored, false);
    if (selection == wxNOT_FOUND)
        selection = m_templateChoice->FindString("Standard", false);
    if (selection == wxNOT_FOUND && m_templateChoice->GetCount() > 0)
        selection = 0;
    // SetSelection sends no event, so OnTemplateChanged does not run and the template has to be
    // opened explicitly below.
    m_templateChoice->SetSelection(selection);
    if (selection != wxNOT_FOUND)
        OpenTemplate(GetTemplateFolder(), false);

    // 4-8: the options.
    KXFlashOptions options;
    options.FromJSON(StoredText(kOptionsKey));
    KXLanguage* languages = KXLanguage::Get();
    // A language ID of 0 is replaced by the language KXLanguage reports. If that one is not in the
    // list, the first row is selected.
    int language = options.LanguageID;
    if (language == 0 && languages)
        language = languages->GetLanguage();
    const int languageIndex = languages ? languages->GetLanguageIndex(language) : -1;
    if (m_languageChoice->GetCount() > 0)
        m_languageChoice->SetSelection(languageIndex >= 0 ? languageIndex : 0);
    m_flashingSpin->SetValue(options.FlashABSpeed);
    FlashAppendLabels(m_conditionChoice, kxGetPassConditionItems());
    m_conditionChoice->SetSelection(FlashRowIndex(kxGetPassConditionItems(), options.PassCondition));
    // Must come between selecting the condition and setting its value. The spin control holds
    // values to its range, so a stored 5000 would be cut if the limit were still 100.
    UpdateConditionRange();
    m_conditionValueSpin->SetValue(options.ConditionValue);
    FlashAppendLabels(m_reportMethodChoice, kxGetReportMethodItems());
    const int methodIndex = FlashRowIndex(kxGetReportMethodItems(), options.ReportMethod);

    // 9: the notebook as large as its largest page.
    FitNotebookToPages();

    // 10: beside the project file, never restored.
    if (m_project) {
        // For a project file /work/Demo.ext this gives /work/Demo/Flash/: GetName() drops the
        // extension and the result becomes a folder.
        const wxFileName file(m_project->GetFilePath());
        wxFileName out = wxFileName::DirName(file.GetPath());
        out.AppendDir(file.GetName());
        out.AppendDir("Flash");
        m_outputDirPicker->SetPath(out.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    }

    // 11-12
    m_demoCheck->SetValue((options.OperationModes & 1) != 0);
    m_tutorialCheck->SetValue((options.OperationModes & 2) != 0);
    m_practiceCheck->SetValue((options.OperationModes & 4) != 0);
    m_testCheck->SetValue((options.OperationModes & 8) != 0);
    // The slides' cached durations are overwritten with -1 and the timing is marked dirty before
    // the total is read, so the proposed limit does not rest on earlier cached values. Without a
    // project the total stays 0 and the proposal is 1 minute.
    int total = 0;
    if (m_project) {
        for (CKXSlide* slide : m_project->GetSlideList())
            slide->SetCachedDuration(-1);
        m_project->SetTimingDirty(true);
        m_project->UpdateSlideStartTimes();
        total = m_project->GetTotalDuration(true);
    }
    m_maxTimeSpin->SetValue(ProposedMaxTestMinutes(total));

    // 13
    if (options.ZoomRatio > 0)
        m_sizeChoice->SetStringSelection(wxString::Format("%d %%", options.ZoomRatio));
    m_frameRateSpin->SetValue(options.FrameRate);
    // A stored level outside the list leaves the selection as it was, since SetSelection needs a
    // valid row.
    if (options.CompressionLevel >= 0 && options.CompressionLevel < int(m_compressionChoice->GetCount()))
        m_compressionChoice->SetSelection(options.CompressionLevel);
    m_colorDepthChoice->SetSelection(options.ColorDepth == 1 || options.ColorDepth == 2 ? options.ColorDepth : 0);

    // 14: SCORM fields.
    m_scormIdentifierText->SetValue("SCORM_PACKAGE");
    // Organization and item are proposed from the project's name, or from its file name when that
    // is empty. They are not restored from the stored options.
    wxString title = m_project ? m_project->GetName() : wxString();
    if (title.empty() && m_project)
        title = kxGetFileBaseName(m_project->GetFilePath());
    m_scormOrganizationText->SetValue(title);
    m_scormItemText->SetValue(title);
    if (options.scorm_ver >= 0 && options.scorm_ver < int(m_scormChoice->GetCount()))
        m_scormChoice->SetSelection(options.scorm_ver);
    m_scormVersionText->SetValue(options.scorm_package_ver);
    m_scormIdentifierText->SetValue(options.scorm_package_id);

    // 15-17
    m_reportMethodChoice->SetSelection(methodIndex);
    FillReportFormats(options.ReportFormat);
    m_reportAddressText->SetValue(options.ReportAddress);
    m_askRestartCheck->SetValue(options.ConfirmRestart);
    m_showReportCheck->SetValue(options.ShowReport);
    m_exportButton->SetDefault();
    // "Cancel" and the gauge stay hidden until SetBusy(true). Layout then closes the gap they
    // leave in the button bar.
    m_cancelButton->Disable();
    m_cancelButton->Hide();
    m_progressGauge->Hide();
    m_buttonBarSizer->Layout();
    Centre(wxBOTH);
    m_notebook->SetSelection(0);
    event.Skip();
}

// Method value 1 lists the e-mail formats and 2 the HTTP formats; with another method, or none,
// the list stays empty. A format that is not in the new list selects its first row.
void CKXExportFlashDlg::FillReportFormats(int format)
{
    m_reportFormatChoice->Clear();
    const KXChoiceItem* method = FlashRow(kxGetReportMethodItems(), m_reportMethodChoice->GetSelection());
    const KXChoiceItem* formats = nullptr;
    if (method && method->value == 1)
        formats = kxGetEmailReportFormatItems();
    else if (method && method->value == 2)
        formats = kxGetHttpReportFormatItems();
    if (!formats)
        return;
    FlashAppendLabels(m_reportFormatChoice, formats);
    m_reportFormatChoice->SetSelection(FlashRowIndex(formats, format));
}

// Reads the value before SetRange, which may itself change it, and then sets the held value
// explicitly. With 250 entered, a change from row 1 to row 0 lowers the limit from 100000 to 100
// and the value to 100.
void CKXExportFlashDlg::UpdateConditionRange()
{
    const int condition = m_conditionChoice->GetSelection();
    const int limit = condition == 1 || condition == 2 ? 100000 : 100;
    const int value = m_conditionValueSpin->GetValue();
    m_conditionValueSpin->SetRange(0, limit);
    m_conditionValueSpin->SetValue(value < 0 ? 0 : value > limit ? limit : value);
}

// Only the enabled state follows the test box. The value stays, and GetOptions reads it even when
// test mode is off.
void CKXExportFlashDlg::OnUpdateMaxTestTime(wxUpdateUIEvent& event)
{
    event.Enable(m_testCheck->GetValue());
}

void CKXExportFlashDlg::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    const int selection = m_scormChoice->GetSelection();
    event.Enable(selection == 1 || selection == 2);
}

void CKXExportFlashDlg::OnReportMethodChanged(wxCommandEvent&)
{
    FillReportFormats(3);
}

// Row 0 and no selection (-1) both disable the control.
void CKXExportFlashDlg::OnUpdateReportFormat(wxUpdateUIEvent& event)
{
    event.Enable(m_reportMethodChoice->GetSelection() > 0);
}

void CKXExportFlashDlg::OnUpdateReportAddress(wxUpdateUIEvent& event)
{
    event.Enable(m_reportMethodChoice->GetSelection() > 0);
}

void CKXExportFlashDlg::OnConditionChanged(wxCommandEvent&)
{
    UpdateConditionRange();
}

// During an export the generator holds a pointer to m_template, so replacing its content then
// would change the template under the running export.
void CKXExportFlashDlg::OnTemplateChanged(wxCommandEvent&)
{
    if (IsExporting())
        return;
    const wxString path = GetTemplateFolder();
    if (!path.empty() && wxFileName::FileExists(path))
        OpenTemplate(path, true);
    else
        m_template.Reset();
}

// The editor works directly on m_template. The values are saved only after OK, under the key from
// which OpenTemplate reads them the next time this template is opened.
void CKXExportFlashDlg::OnEditTemplateParams(wxCommandEvent&)
{
    if (!m_template.IsOpen() || IsExporting())
        return;
    CKXFlashTemplateParamsEditorDlg editor(this, wxID_ANY, _("Template Parameters"), wxDefaultPosition,
                                           wxSize(860, 560), wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
    editor.SetTemplate(&m_template);
    if (editor.ShowModal() != wxID_OK)
        return;
    if (m_project && m_project->GetConfigsTable()) {
        wxJSONValue values;
        m_template.GetParamValues(values);
        m_project->GetConfigsTable()->SetJSON(TemplateParamsKey(m_template.GetUuid()), values);
    }
}

// Reads the controls without changing them. Choices without a selection return -1, which std::max
// turns into 0 before it reaches the options.
KXFlashOptions CKXExportFlashDlg::GetOptions() const
{
    KXFlashOptions options;
    options.FrameRate = m_frameRateSpin->GetValue();
    // Turns the label back into a number: "110 %" becomes "110 " and then "110". The trim is
    // needed because ToLong fails on trailing characters. If no number above 0 results, ZoomRatio
    // keeps its default.
    wxString zoom = m_sizeChoice->GetStringSelection();
    zoom.Replace("%", "");
    zoom.Trim(true);
    long ratio = 0;
    if (zoom.ToLong(&ratio) && ratio > 0)
        options.ZoomRatio = int(ratio);
    options.CompressionLevel = std::max(0, m_compressionChoice->GetSelection());
    const int depth = m_colorDepthChoice->GetSelection();
    options.ColorDepth = depth == 1 || depth == 2 ? depth : 0;
    options.OperationModes = (m_demoCheck->GetValue() ? 1 : 0) | (m_tutorialCheck->GetValue() ? 2 : 0) |
                             (m_practiceCheck->GetValue() ? 4 : 0) | (m_testCheck->GetValue() ? 8 : 0);
    options.MaxTestDuration = m_maxTimeSpin->GetValue();
    options.LanguageID = KXLanguage::Get() ? KXLanguage::Get()->GetLanguageId(m_languageChoice->GetSelection()) : 1;
    options.FlashABSpeed = m_flashingSpin->GetValue();
    options.ConditionValue = m_conditionValueSpin->GetValue();
    options.ReportMethod = std::max(0, m_reportMethodChoice->GetSelection());
    // The format row has meaning only within the table of the selected method, so the table is
    // chosen as in FillReportFormats. Without a matching row ReportFormat keeps its default.
    const KXChoiceItem* method = FlashRow(kxGetReportMethodItems(), m_reportMethodChoice->GetSelection());
    const KXChoiceItem* formats = !method                ? nullptr
                                  : method->value == 1 ? kxGetEmailReportFormatItems()
                                  : method->value == 2 ? kxGetHttpReportFormatItems()
                                                       : nullptr;
    if (const KXChoiceItem* format = FlashRow(formats, m_reportFormatChoice->GetSelection()))
        options.ReportFormat = format->value;
    options.PassCondition = std::max(0, m_conditionChoice->GetSelection());
    options.ReportAddress = m_reportAddressText->GetValue();
    options.scorm_ver = std::max(0, m_scormChoice->GetSelection());
    options.scorm_package_ver = m_scormVersionText->GetValue();
    options.scorm_package_id = m_scormIdentifierText->GetValue();
    options.scorm_org = m_scormOrganizationText->GetValue();
    options.scorm_item = m_scormItemText->GetValue();
    options.ConfirmRestart = m_askRestartCheck->GetValue();
    options.ShowReport = m_showReportCheck->GetValue();
    return options;
}

// Only sets a flag. The handler runs inside LetEventsRun, beneath the generator's call, and the
// generator learns of it when UpdateProgress or UpdateStatus returns false.
void CKXExportFlashDlg::OnCancel(wxCommandEvent&)
{
    m_cancelRequested = true;
    m_cancelButton->Disable();
}

// The dialog must not end while the generator is still on the call stack and using it. During an
// export the flags are set instead, and ExportSWF ends the dialog once the generator has returned.
void CKXExportFlashDlg::OnClose(wxCommandEvent&)
{
    if (!IsExporting()) {
        Finish();
        return;
    }
    m_cancelRequested = true;
    m_closeAfterExport = true;
}

// Checks everything that needs an answer from the author before ExportSWF changes the dialog's
// state. An early return leaves the dialog open and ready for another try.
void CKXExportFlashDlg::OnExport(wxCommandEvent&)
{
    if (IsExporting())
        return;
    if (!m_template.IsOpen()) {
        Message(_("Please select a valid template"), wxOK);
        return;
    }
    if (!m_demoCheck->GetValue() && !m_tutorialCheck->GetValue() && !m_practiceCheck->GetValue() &&
        !m_testCheck->GetValue()) {
        Message(_("Please select at least one operation mode to export!"), wxOK);
        m_demoCheck->SetFocus();
        return;
    }
    const wxString picked = m_outputDirPicker->GetPath();
    if (picked.empty()) {
        Message(_("Please select output location!"), wxOK);
        m_outputDirPicker->SetFocus();
        return;
    }
    const wxString projectPath = m_project ? m_project->GetFilePath() : wxString();
    // A relative folder is taken relative to the project file's folder, not the current directory:
    // "out" beside /work/Demo.ext becomes /work/out/. The resolved path goes back into the picker,
    // so the author sees where the output lands.
    wxFileName folder = wxFileName::DirName(picked);
    if (folder.IsRelative())
        folder.MakeAbsolute(wxFileName(projectPath).GetPath());
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    // The trailing separator is required: outputFile is formed below by plain concatenation with
    // the file name.
    const wxString outputFolder = folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    m_outputDirPicker->SetPath(outputFolder);

    const wxString fileName = MovieFileName(projectPath);
    const wxString outputFile = outputFolder + fileName;
    if (wxFileName::FileExists(outputFile)) {
        if (Message(wxString::Format(_("%s already exists.\nDo you want to overwrite?"), outputFile),
                    wxYES_NO | wxICON_QUESTION) != wxYES)
            return;
        // The old movie is removed before the generator starts, so a file that cannot be removed
        // is reported before any export work is done.
        if (!kxForceRemoveFile(outputFile)) {
            Message(wxString::Format(_("Could not remove %s!"), outputFile), wxOK);
            return;
        }
    }
    ExportSWF(outputFolder, fileName);
}

// Switches the dialog between editing and exporting. Disabling the notebook keeps the options
// fixed during the run, although events are still processed then.
void CKXExportFlashDlg::SetBusy(bool busy)
{
    m_progressGauge->Show(busy);
    m_cancelButton->Show(busy);
    m_buttonBarSizer->Layout();
    m_notebook->Enable(!busy);
    m_exportButton->Enable(!busy);
    m_closeButton->Enable(!busy);
    m_cancelButton->Enable(busy);
    if (busy)
        m_progressGauge->SetValue(0);
    kxGetDocumentUI().ShowProgress(busy, wxString());
}

// Expects a folder that ends in a separator and an open template, which OnExport has ensured. It
// returns only when the export is over, and on all paths past the first check it destroys the
// generator.
void CKXExportFlashDlg::ExportSWF(const wxString& folder, const wxString& fileName)
{
    if (IsExporting())
        return;
    SetBusy(true);
    m_cancelRequested = false;
    m_closeAfterExport = false;
    m_generator = std::make_unique<CSWFGenerator>(9);

    // One snapshot serves for storing, for the generator and for choosing what to open afterwards.
    // It is stored before the run, so the choices are kept even if the export fails or is
    // cancelled.
    const KXFlashOptions options = GetOptions();
    StoreSetting(kOptionsKey, options.ToJSON(0, false));
    StoreSetting(kTemplateNameKey, m_templateChoice->GetStringSelection());

    m_generator->SetOptions(options);
    m_generator->SetTemplate(&m_template);
    m_generator->SetProgressManager(this);
    // Starts as failed, and a std::exception sets it to failed again. Catching it here lets the
    // code below still release the generator and restore the controls.
    int code = kxSWF_FAILED;
    try {
        if (kxFlashExportHooks().runExport)
            code = kxFlashExportHooks().runExport(*m_generator, m_project, folder, fileName, this);
        else
            code = m_generator->ExportSWF(m_project, folder, fileName);
    } catch (const std::exception& e) {
        wxLogDebug("kxexportflashdlg: %s", e.what());
        code = kxSWF_FAILED;
    }
    m_cancelButton->Disable();

    // A cancel request outranks the result code: even after kxSWF_OK no message appears and the
    // dialog stays open, unless OnClose also asked for it to end.
    if (!m_cancelRequested) {
        if (code == kxSWF_OK) {
            m_progressGauge->SetValue(100);
            if (!kxAddFlashTrustedLocation(m_generator->GetOutputFolder(), KXConfig::Get()->GetDefaultProjectFolder()))
                Message(wxString::Format(_("%s could not configure the security settings for your Flash output content"),
                                         kxPRODUCT_NAME),
                        wxOK);
            // The skipped items and the output paths come from the generator, so all of this must
            // happen before m_generator is reset below.
            const wxArrayString& skipped = m_generator->GetSkippedItems();
            const wxString done =
                skipped.empty()
                    ? _("Exported successfully.\nWould you like to view the output now?")
                    : wxString::Format(_("Exported, but these parts are missing from the output:\n%s\nWould you like to view the output now?"),
                                       wxJoin(skipped, '\n', 0));
            if (Message(done, wxYES_NO) == wxYES) {
                const KXFlashExportHooks& hooks = kxFlashExportHooks();
                const wxString page = kxOutputViewPage(m_generator->GetStartPagePath(), m_generator->GetOutputFolder(), options.OperationModes);
                // A SCORM export opens the folder that contains the package. Otherwise the start
                // page is opened, or the output folder when there is no page to show.
                if (options.scorm_ver != 0) {
                    const wxString packageFolder = wxFileName(m_generator->GetScormPackagePath()).GetPath();
                    hooks.openFolder ? hooks.openFolder(packageFolder) : FlashLaunch(packageFolder);
                } else if (!page.empty()) {
                    hooks.openPage ? hooks.openPage(page) : FlashLaunch(page);
                } else {
                    const wxString output = m_generator->GetOutputFolder();
                    hooks.openFolder ? hooks.openFolder(output) : FlashLaunch(output);
                }
            }
            // Success ends the dialog whether or not the author chose to view the output. A failed
            // or stopped run leaves the flag alone, so the settings can be changed and tried
            // again.
            m_closeAfterExport = true;
        } else if (code != kxSWF_STOPPED) {
            wxLogError(_("Error while generating Flash"));
        }
    }
    // Ends the exporting state, since IsExporting tests this pointer. It comes before Finish, so
    // the generator is gone before the dialog it points to.
    m_generator.reset();
    if (m_closeAfterExport) {
        // This path skips SetBusy(false), so the main window's progress display has to be switched
        // off here.
        kxGetDocumentUI().ShowProgress(false, wxString());
        Finish();
        return;
    }
    SetBusy(false);
}

// The result is wxID_OK even when nothing was exported, so a caller cannot tell an export from a
// plain close by the return code.
void CKXExportFlashDlg::Finish()
{
    EndDialog(wxID_OK);
}

// The export occupies the GUI thread, so without this call clicks on "Cancel" and repaints would
// wait until it ended. The argument true makes a nested call return quietly instead of raising an
// assertion.
void CKXExportFlashDlg::LetEventsRun()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

// A value of 0 or more reports progress; a negative one reports an error and asks the author how
// to go on. The gauge is held at 100, so 130 shows as 100, while the document UI receives the
// value unchanged. Returning false asks the generator to stop.
bool CKXExportFlashDlg::UpdateProgress(int value, const wxString& text)
{
    if (value >= 0) {
        m_progressGauge->SetValue(std::min(value, 100));
        kxGetDocumentUI().UpdateProgress(value, text);
        LetEventsRun();
        return !m_cancelRequested;
    }
    // Without a generator there is nothing to receive the answer, so the question is not asked.
    if (!IsExporting())
        return false;
    // Handles a click on "Cancel" that is still waiting, so the author is not asked about
    // continuing an export just cancelled.
    LetEventsRun();
    if (m_cancelRequested)
        return false;
    wxString message = text.empty() ? _("An error occurred while exporting project.") : text;
    message += _("\nWould you like to continue?");
    const int mode = kxFlashExportHooks().errorQuestion ? kxFlashExportHooks().errorQuestion(message, GetTitle())
                                                        : kxAskToContinueExport(message, GetTitle(), this);
    // The answer travels through the error mode, not the return value: choosing to stop (2) still
    // returns true here unless a cancel was requested as well.
    m_generator->SetErrorMode(mode);
    return !m_cancelRequested;
}

bool CKXExportFlashDlg::UpdateStatus(const wxString& text)
{
    // The generator's step is told where the author looks for it: the main window's status bar.
    if (!text.empty())
        if (auto* main = wxDynamicCast(kxGetDocumentUI().GetMainWindow(), wxFrame); main && main->GetStatusBar())
            main->SetStatusText(text, 0);
    // Runs for empty text too, so a status call without a message still gives "Cancel" a chance to
    // take effect.
    LetEventsRun();
    return !m_cancelRequested;
}
