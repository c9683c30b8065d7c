// The layout of the Flash template parameter editor: presets and the parameter grid on the
// left, the preview player with "Show All" and "Actual Size" on the right, OK and Cancel
// below. Its eight button handlers only pass their events on; the editor overrides them.
#pragma once

#include <wx/dialog.h>

class CKXFlashControl;
class CKXFlashParamGridManager;
class wxButton;
class wxChoice;
class wxPanel;
class wxSplitterWindow;
class wxStdDialogButtonSizer;

class CKXFlashTemplateEditorDlgUI : public wxDialog
{
public:
    CKXFlashTemplateEditorDlgUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(860, 560),
                                long style = wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~CKXFlashTemplateEditorDlgUI() override;

protected:
    virtual void OnSavePreset(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateSavePreset(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnDeletePreset(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateDeletePreset(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnShowAll(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateShowAll(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnActualSize(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateActualSize(wxUpdateUIEvent& event) { event.Skip(); }
    // Sets the sash once the splitter has its size, then disconnects itself.
    void OnSplitterIdle(wxIdleEvent& event);

    wxSplitterWindow* m_splitter = nullptr;
    wxPanel* m_leftPanel = nullptr;
    wxChoice* m_presetChoice = nullptr;
    wxButton* m_savePresetButton = nullptr;
    wxButton* m_deletePresetButton = nullptr;
    CKXFlashParamGridManager* m_paramGrid = nullptr;
    wxPanel* m_rightPanel = nullptr;
    CKXFlashControl* m_flashControl = nullptr;
    wxButton* m_showAllButton = nullptr;
    wxButton* m_actualSizeButton = nullptr;
    wxStdDialogButtonSizer* m_sdbSizer = nullptr;
    wxButton* m_sdbSizerOK = nullptr;
    wxButton* m_sdbSizerCancel = nullptr;

private:
    void SavePresetThunk(wxCommandEvent& e) { OnSavePreset(e); }
    void UpdateSavePresetThunk(wxUpdateUIEvent& e) { OnUpdateSavePreset(e); }
    void DeletePresetThunk(wxCommandEvent& e) { OnDeletePreset(e); }
    void UpdateDeletePresetThunk(wxUpdateUIEvent& e) { OnUpdateDeletePreset(e); }
    void ShowAllThunk(wxCommandEvent& e) { OnShowAll(e); }
    void UpdateShowAllThunk(wxUpdateUIEvent& e) { OnUpdateShowAll(e); }
    void ActualSizeThunk(wxCommandEvent& e) { OnActualSize(e); }
    void UpdateActualSizeThunk(wxUpdateUIEvent& e) { OnUpdateActualSize(e); }
    void Bindings(bool bind);
};
