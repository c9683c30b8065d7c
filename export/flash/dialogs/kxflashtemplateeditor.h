// The Flash template parameter editor: the author edits copies of the template's parameters
// in the grid, keeps named presets, and watches the effect in a one-slide preview movie that
// the SWF generator builds once per template and program version into
// <config>/flash/<version>/<uuid>/preview.swf. Each change is pushed into the running movie.
// OK writes the values back into the template; Cancel leaves it alone (user presets are
// stored either way). GUI thread only; the preview is built synchronously.
#pragma once

#include <memory>

#include <wx/timer.h>
#include <wx/variant.h>

#include "export/flash/dialogs/kxflashtemplateeditordlgui.h"
#include "export/html5/dialogs/kxajaxparamgridmanager.h"
#include "export/html5/dialogs/kxtemplatepresetchoice.h"
#include "export/html5/kxexporttemplate.h"
#include "model/base/kxprogress.h"

class KXFlashTemplate;

class CKXFlashTemplateParamsEditorDlg : public CKXFlashTemplateEditorDlgUI,
                                        public CKXProgressManager,
                                        public KXParamGridOwner
{
public:
    CKXFlashTemplateParamsEditorDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(860, 560),
                                    long style = wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~CKXFlashTemplateParamsEditorDlg() override;

    void SetTemplate(KXFlashTemplate* flashTemplate);
    void SelectMatchingPreset() override;
    void UpdatePreview() override;
    void PreparePreview();
    void ShowPreview();

    // The preview never stops for progress and shows nothing of it.
    bool UpdateProgress(int, const wxString&) override { return true; }
    bool UpdateStatus(const wxString&) override { return true; }

    // <config>/flash/<version>/<uuid>; empty unless uuid has the syntax of a UUID, so that no
    // other folder is ever written or removed.
    static wxString GetPreviewFolderFor(const wxString& uuid);
    static wxString GetUserPresetsKey(const wxString& uuid);
    // The value that reaches the movie: a list's position, a bool, a number, a text, or a
    // colour as red * 65536 + green * 256 + blue.
    static wxVariant PreviewValue(const KXExportTemplateParam& param);

    const KXTemplateParamList& GetRecords() const { return m_records; }
    wxString GetPreviewDir() const { return m_previewDir; }

protected:
    void OnSavePreset(wxCommandEvent& event) override;
    void OnDeletePreset(wxCommandEvent& event) override;
    void OnUpdateDeletePreset(wxUpdateUIEvent& event) override;
    void OnShowAll(wxCommandEvent& event) override;
    void OnUpdateShowAll(wxUpdateUIEvent& event) override;
    void OnActualSize(wxCommandEvent& event) override;
    void OnUpdateActualSize(wxUpdateUIEvent& event) override;

private:
    void OnFirstIdle(wxIdleEvent& event);
    void OnFlashEvent(wxCommandEvent& event);
    void OnPreviewTimer(wxTimerEvent& event);
    void OnPresetSelected(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void RemovePreviewFolder();

    KXFlashTemplate* m_template = nullptr;
    KXTemplateParamList m_records;
    KXTemplatePresetChoice m_presets;
    wxString m_previewDir;
    wxTimer m_timer;
};
