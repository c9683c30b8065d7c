// The template parameter editor: the author edits the parameters of one export template in
// the grid, keeps named presets of values, and sees the template applied to a small demo
// project in a live preview. The demo is exported once per template uuid and program version
// into <userdata>/ajax/<version>/<uuid>/ and reused by later dialogs; each change reaches the
// open page as a script, without exporting again. OK writes the values back into the
// template; Cancel leaves the template alone (user presets are stored either way).
//
// GUI thread only. The preview export runs on a generator thread that reaches the dialog
// through queued thread events.
#pragma once

#include <memory>
#include <vector>

#include <wx/timer.h>

#include "export/html5/dialogs/kxajaxparamgridmanager.h"
#include "export/html5/dialogs/kxajaxtemplateeditordlgui.h"
#include "export/html5/dialogs/kxpreviewscheme.h"
#include "export/html5/dialogs/kxtemplatepresetchoice.h"
#include "export/html5/kxexporttemplate.h"

class CKXAjaxGenerator;
class CKXProject;
class CKXThreadEvent;
class wxWebViewEvent;

class CKXTemplateParamGridDlg : public CKXAjaxTemplateEditorDlgUI, public KXParamGridOwner
{
public:
    CKXTemplateParamGridDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(860, 560),
                            long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~CKXTemplateParamGridDlg() override;

    // Binds the template (not owned) before the dialog is shown; stores the user presets of
    // the template bound before.
    void SetTemplate(KXExportTemplate* exportTemplate);
    // Pushes the current values into the preview page, once it has loaded.
    void UpdatePreview() override;
    // Selects the first preset that matches the current values, else "Custom".
    void SelectMatchingPreset() override;

    // TemplateParams["<id>"]=<value>; per parameter, then the page's update call. Ids and
    // texts are JSON strings, numbers are written in the C locale.
    static wxString BuildPreviewScript(const KXTemplateParamList& params);
    // The settings key of a template's user presets.
    static wxString GetUserPresetsKey(const wxString& uuid);
    // <userdata>/ajax/<version>/<uuid>; empty unless the uuid is hex digits and hyphens, so
    // no other folder is ever written or removed.
    static wxString GetPreviewFolderFor(const wxString& uuid);

    wxString GetPreviewFolder() const { return m_previewFolder; }
    bool IsPreviewLoaded() const { return m_pageLoaded; }
    bool IsGeneratingPreview() const { return m_previewGenerator != nullptr; }

protected:
    void OnSaveClick(wxCommandEvent& event) override { OnSavePreset(event); }
    void OnDeleteClick(wxCommandEvent& event) override { OnDeletePreset(event); }
    void OnDeleteUpdateUI(wxUpdateUIEvent& event) override { OnUpdateDeletePreset(event); }

    void OnSavePreset(wxCommandEvent& event);
    void OnDeletePreset(wxCommandEvent& event);
    void OnUpdateDeletePreset(wxUpdateUIEvent& event);
    void OnPresetSelected(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

private:
    void OnFirstIdle(wxIdleEvent& event);
    void GeneratePreview();
    void OnPreviewGenerated(CKXThreadEvent& event);
    void OnExportPreviewError(CKXThreadEvent& event);
    void OpenPreviewPage();
    void OnCreateBrowser(wxWebViewEvent& event);
    void OnNavigating(wxWebViewEvent& event);
    void OnPreviewLoaded(wxWebViewEvent& event);
    void OnLoadTimer(wxTimerEvent& event);
    // Asks the view for the page again, after the engine dropped or never started the request.
    void RequestPreviewPage();
    bool PreviewPageAnswers();
    void OnPreviewPageReady();
    // Ends the preview export and drops the demo project and its file.
    void ReleasePreviewExport();
    void RemovePreviewFolder();

    KXExportTemplate* m_template = nullptr;
    KXTemplateParamList m_params;
    KXTemplatePresetChoice m_presets;
    wxString m_previewFolder;
    wxString m_previewURL;
    bool m_pageLoaded = false;
    // The engine reported the page at the preview's address finished since it was last asked for.
    bool m_pageFinished = false;
    int m_loadRetries = 0;
    // Ticks the page has been asked for without the engine starting on it.
    int m_pendingTicks = 0;
    wxTimer m_loadTimer;
    std::unique_ptr<KXPreviewScripts> m_scripts;
    std::unique_ptr<CKXProject> m_previewProject;
    wxString m_previewProjectPath;
    std::unique_ptr<CKXAjaxGenerator> m_previewGenerator;
};
