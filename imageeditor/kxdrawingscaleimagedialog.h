// "Scale Image": the new pixel size of the picture being edited and the interpolation to
// resample it with. Remembers whether the ratio is locked and the interpolation chosen last
// ("ui.drawing.scaleimage.*"), whether the dialog ends with OK or Cancel.
// GUI thread only.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;

// The layout: the two size fields with "Lock ratio" and "Reset", the interpolation list, OK
// and Cancel. Its handlers only let the events go on.
class CKXDrawingScaleImageDialogUI : public wxDialog
{
public:
    CKXDrawingScaleImageDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                 const wxSize& size, long style);

protected:
    virtual void OnWidthChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHeightChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReset(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* m_widthLabel = nullptr;
    wxStaticText* m_heightLabel = nullptr;
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
    wxCheckBox* m_lockRatio = nullptr;
    wxButton* m_reset = nullptr;
    wxStaticText* m_interpolationLabel = nullptr;
    wxChoice* m_interpolation = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
};

class CKXDrawingScaleImageDialog : public CKXDrawingScaleImageDialogUI
{
public:
    CKXDrawingScaleImageDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                               long style = wxDEFAULT_DIALOG_STYLE);
    ~CKXDrawingScaleImageDialog() override;

    // The source size; the fields reach at least 3000 and at least the larger side, so a big
    // picture is never squeezed by its own fields.
    void SetImageSize(const wxSize& size);
    wxSize GetImageSize() const;
    // The resize filter of the chosen entry (kxResizeImage numbering); bilinear without one.
    int GetFilter() const;

protected:
    void OnWidthChanged(wxCommandEvent& event) override;
    void OnHeightChanged(wxCommandEvent& event) override;
    void OnReset(wxCommandEvent& event) override;

private:
    void SetField(wxSpinCtrl* field, long long value);

    wxSize m_source{0, 0};
    // Set while a handler writes a field, so that the two never answer each other.
    bool m_updating = false;
};
