// The Flash export dialog: lists the Flash template packages, restores the stored options,
// checks the author's choices, stores them again and runs the SWF generator with itself as
// the progress interface, so that "Cancel" and "Close" reach the running export. It stays
// open after a failed or cancelled export and closes after a successful one.
// GUI thread only; the export runs synchronously inside OnExport.
#pragma once

#include <functional>
#include <memory>

#include "document/kxdocumentui.h"
#include "export/flash/dialogs/kxexportflashdialogui.h"
#include "export/flash/kxflashoptions.h"
#include "export/flash/kxflashtemplate.h"
#include "model/base/kxprogress.h"

class CKXProject;
class CSWFGenerator;

// What the dialog launches and asks beyond the document UI; tests record launches, answer
// the error question and stand in for the generator's run here.
struct KXFlashExportHooks
{
    // The launch page; the default opens it in the user's browser.
    std::function<void(const wxString& page)> openPage;
    // A folder; the default opens it with the desktop's file manager.
    std::function<void(const wxString& folder)> openFolder;
    // The question after a generator error: 0 go on, 1 go on and ask no more, 2 stop.
    std::function<int(const wxString& message, const wxString& caption)> errorQuestion;
    // Runs the prepared generator in place of CSWFGenerator::ExportSWF.
    std::function<int(CSWFGenerator& generator, CKXProject* project, const wxString& folder,
                      const wxString& file, CKXProgressManager* progress)>
        runExport;
    // The folder of the "*.mftpl" packages; empty means <program folder>/templates/flash.
    wxString templatesFolder;
};

KXFlashExportHooks& kxFlashExportHooks();

class CKXExportFlashDlg : public CKXExportFlashDialogUI, public CKXProgressManager
{
public:
    CKXExportFlashDlg(CKXProject* project, wxWindow* parent, wxWindowID id = wxID_ANY,
                      const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxRESIZE_BORDER);
    ~CKXExportFlashDlg() override;

    // <templates folder>/<selected name>.mftpl; empty without a selection.
    wxString GetTemplateFolder() const;
    KXFlashOptions GetOptions() const;
    void ExportSWF(const wxString& folder, const wxString& fileName);
    bool IsExporting() const { return m_generator != nullptr; }
    KXFlashTemplate& GetTemplate() { return m_template; }

    // The proposed Test-mode limit: twice the running time in whole minutes, at least 1.
    static int ProposedMaxTestMinutes(int totalMs);
    // The movie's file name: the project file's base name, "content" when that is not ASCII.
    static wxString MovieFileName(const wxString& projectPath);

    // Filled and fitted before the window is mapped (the toolkit sends the init event only
    // after): grown once shown, the window manager's answer for the first size could lay the
    // pages out narrower than their spin controls can be drawn.
    bool Show(bool show = true) override;

    bool UpdateProgress(int value, const wxString& text) override;
    bool UpdateStatus(const wxString& text) override;
    // Media conversions show their step and progress in the main window's status bar.
    void UpdateAppProgress(int value, const wxString& text) override { kxGetDocumentUI().UpdateProgress(value, text); }

protected:
    void OnTemplateChanged(wxCommandEvent& event) override;
    void OnEditTemplateParams(wxCommandEvent& event) override;
    void OnTutorialClicked(wxCommandEvent& event) override { event.Skip(); }
    void OnPracticeClicked(wxCommandEvent& event) override { event.Skip(); }
    void OnUpdateMaxTestTime(wxUpdateUIEvent& event) override;
    void OnUpdateScormFields(wxUpdateUIEvent& event) override;
    void OnReportMethodChanged(wxCommandEvent& event) override;
    void OnUpdateReportMethod(wxUpdateUIEvent&) override {}
    void OnUpdateReportFormat(wxUpdateUIEvent& event) override;
    void OnUpdateReportAddress(wxUpdateUIEvent& event) override;
    void OnConditionChanged(wxCommandEvent& event) override;
    void OnCancel(wxCommandEvent& event) override;
    void OnExport(wxCommandEvent& event) override;
    void OnClose(wxCommandEvent& event) override;
    void OnInitDialog(wxInitDialogEvent& event);

private:
    void FillReportFormats(int format);
    void UpdateConditionRange();
    void SetBusy(bool busy);
    void OpenTemplate(const wxString& path, bool showError);
    void StoreSetting(const wxString& key, const wxString& text);
    wxString StoredText(const wxString& key) const;
    int Message(const wxString& text, long style);
    void LetEventsRun();
    // Ends the dialog with wxID_OK.
    void Finish();

    CKXProject* m_project = nullptr;
    std::unique_ptr<CSWFGenerator> m_generator;
    bool m_cancelRequested = false;
    bool m_closeAfterExport = false;
    bool m_filled = false;
    KXFlashTemplate m_template;
};
