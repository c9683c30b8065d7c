// The layout of the video export dialog: a General and an Advanced page above OK and Cancel,
// every control with its label, range, initial value and tooltip, and its events bound to
// virtual handlers that let the event pass on. CKXExportVideoDialog gives them their work.
#pragma once

#include <wx/dialog.h>

// Forward declarations are enough for the pointers and references below; code that calls into
// these controls includes their wxWidgets headers itself.
class wxAuiNotebook;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFilePickerCtrl;
class wxFileDirPickerEvent;
class wxPanel;
class wxRadioButton;
class wxSizer;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
class wxUpdateUIEvent;

// Of the lists, only the SCORM one has entries after construction; the subclass has to fill the
// others before they offer a choice.
class CKXExportVideoDialogUI : public wxDialog
{
public:
    CKXExportVideoDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style);
    ~CKXExportVideoDialogUI() override;

protected:
    // An override that does not skip the event also stops wxDialog's own handling, which transfers
    // data to the controls through their validators.
    virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    virtual void OnUpdateSubtitleOption(wxUpdateUIEvent& event);
    virtual void OnFormatChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOutputFileChanged(wxFileDirPickerEvent& event);
    virtual void OnUpdateScormFields(wxUpdateUIEvent& event);
    virtual void OnUpdateThumbnailPanel(wxUpdateUIEvent& event);
    virtual void OnUpdateSlideImage(wxUpdateUIEvent& event);
    virtual void OnUpdateImageFile(wxUpdateUIEvent& event);
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

    // Set once by the constructor. The windows belong to their parents and the sizers to the
    // windows or sizers that hold them, so none is deleted by hand.
    wxAuiNotebook* m_notebook = nullptr;
    wxPanel* m_generalPage = nullptr;
    wxPanel* m_advancedPage = nullptr;

    wxCheckBox* m_showCaptions = nullptr;
    wxCheckBox* m_zoom = nullptr;
    wxCheckBox* m_cursorPath = nullptr;
    wxCheckBox* m_subtitle = nullptr;
    wxCheckBox* m_embed = nullptr;

    // Captions have a member where code may need to treat them together with their control; the
    // Key Frame and Frame Rate captions have none.
    wxStaticText* m_videoSizeLabel = nullptr;
    wxChoice* m_videoSize = nullptr;
    wxSpinCtrl* m_keyFrame = nullptr;
    wxSpinCtrl* m_frameRate = nullptr;
    wxStaticText* m_qualityLabel = nullptr;
    wxSpinCtrl* m_quality = nullptr;

    wxStaticBoxSizer* m_audioGroup = nullptr;
    wxChoice* m_channels = nullptr;
    wxChoice* m_sampleRate = nullptr;
    wxChoice* m_bitRate = nullptr;

    wxStaticBoxSizer* m_outputGroup = nullptr;
    wxStaticText* m_formatLabel = nullptr;
    wxChoice* m_format = nullptr;
    wxStaticText* m_outputLabel = nullptr;
    // Alternatives for one output path, so a reader has to pick the one for the current kind of
    // export.
    wxFilePickerCtrl* m_videoFile = nullptr;
    wxFilePickerCtrl* m_flashFile = nullptr;

    wxChoice* m_scorm = nullptr;
    wxTextCtrl* m_packageVersion = nullptr;
    wxTextCtrl* m_packageId = nullptr;
    wxTextCtrl* m_organizationTitle = nullptr;
    wxTextCtrl* m_itemTitle = nullptr;

    wxStaticBoxSizer* m_thumbnailGroup = nullptr;
    wxPanel* m_thumbnailPanel = nullptr;
    // One exclusive group: the slide list goes with the second button, the image picker with the
    // third.
    wxRadioButton* m_thumbNone = nullptr;
    wxRadioButton* m_thumbSlide = nullptr;
    wxStaticText* m_slideIndexLabel = nullptr;
    wxChoice* m_slideIndex = nullptr;
    wxRadioButton* m_thumbFile = nullptr;
    wxStaticText* m_locationLabel = nullptr;
    wxFilePickerCtrl* m_imageFile = nullptr;

    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
};
