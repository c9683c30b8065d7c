// The video export dialog: fills the layout from the options stored for the last export,
// keeps the audio lists in step with the container, checks the output on OK and stores the
// options record in the project and the application settings. It exports nothing itself:
// the export commands read the record afterwards.
#pragma once

#include <wx/string.h>

#include "export/video/kxexportvideodialogui.h"
#include "platform/json/jsonvalue.h"

class CKXProject;

class CKXExportVideoDialog : public CKXExportVideoDialogUI
{
public:
    // flash: 0 a video file (AVI, MP4, WMV, WebM), 1 a Flash video.
    CKXExportVideoDialog(CKXProject* project, int flash, wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style);

    void GetOptions(wxJSONValue& record) const;
    wxString GetOutputPath() const;
    CKXProject* GetProject() const { return m_project; }

    // The stored record: the project's, else (when asked) the application settings'.
    static void LoadParams(wxJSONValue& record, int flash, CKXProject* project, bool fallBack);
    // Into the application settings when asked; into the project only when it differs,
    // which marks the project modified.
    static void SaveParams(const wxJSONValue& record, int flash, CKXProject* project, bool global);

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnUpdateSubtitleOption(wxUpdateUIEvent& event) override;
    void OnFormatChanged(wxCommandEvent& event) override;
    void OnOutputFileChanged(wxFileDirPickerEvent& event) override;
    void OnUpdateScormFields(wxUpdateUIEvent& event) override;
    void OnUpdateThumbnailPanel(wxUpdateUIEvent& event) override;
    void OnUpdateSlideImage(wxUpdateUIEvent& event) override;
    void OnUpdateImageFile(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    void Init();
    void InitFromParams();
    void ApplyFormat();
    int GetVideoRatio() const;
    wxFilePickerCtrl* ActivePicker() const { return m_flash ? m_flashFile : m_videoFile; }
    // The question or message of OnOK, with the dialog's title.
    int Ask(const wxString& text, long style) const;

    CKXProject* m_project;
    int m_flash;
};
