// The editor of one scripted action: a choice of action types over the parameter group of the
// chosen type (slide, slide position, slide count, object with a preview, script, e-mail, web
// page), and the modal dialog that hosts it for "Add action" and "Edit action".
//
// Nothing reaches the action until SaveAction finds the input valid; then it writes the type
// and its data at once. The panel owns neither the action nor the project and keeps them only
// for its own lifetime. GUI thread only.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxsaction.h"

class CKXProject;
class CKXSlideThumbnailCtrl;
class KXCommandDocument;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class wxThumbnailEvent;

// The layout: every control and group, the handlers left to the panel.
class CKXActionEditorPanelUI : public wxPanel
{
public:
    CKXActionEditorPanelUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // Window features by check box, in grid order.
    static constexpr int kFeatureCount = 6;

    wxChoice* GetTypeChoice() const { return m_typeChoice; }
    wxChoice* GetSlideChoice() const { return m_slideChoice; }
    CKXSlideThumbnailCtrl* GetSlideStrip() const { return m_slideStrip; }
    wxSpinCtrl* GetIndexSpin() const { return m_indexSpin; }
    wxSpinCtrl* GetCountSpin() const { return m_countSpin; }
    wxStaticText* GetCountLabel() const { return m_countLabel; }
    wxChoice* GetObjectChoice() const { return m_objectChoice; }
    wxPanel* GetPreview() const { return m_preview; }
    wxTextCtrl* GetScriptText() const { return m_scriptText; }
    wxTextCtrl* GetUrlText() const { return m_urlText; }
    wxChoice* GetWindowChoice() const { return m_windowChoice; }
    wxTextCtrl* GetWindowNameText() const { return m_windowNameText; }
    wxSpinCtrl* GetTopSpin() const { return m_topSpin; }
    wxSpinCtrl* GetLeftSpin() const { return m_leftSpin; }
    wxSpinCtrl* GetWidthSpin() const { return m_widthSpin; }
    wxSpinCtrl* GetHeightSpin() const { return m_heightSpin; }
    wxCheckBox* GetFeatureCheck(int index) const { return m_features[index]; }
    wxTextCtrl* GetEmailText(int field) const { return m_email[field]; }
    enum { kTo, kCc, kBcc, kSubject, kBody, kEmailFields };
    // The placement box and the "Window name" box; shown with their web group.
    wxWindow* GetPlacementBox() const;
    wxWindow* GetWindowNameBox() const;

protected:
    virtual void OnTypeChoiceSelected(wxCommandEvent& event) = 0;
    virtual void OnSlideChoiceSelected(wxCommandEvent& event) = 0;
    virtual void OnObjectChoiceSelected(wxCommandEvent& event) = 0;
    virtual void OnPreviewEraseBackground(wxEraseEvent& event) = 0;
    virtual void OnPreviewPaint(wxPaintEvent& event) = 0;
    virtual void OnPreviewSize(wxSizeEvent& event) = 0;
    virtual void OnWindowChoiceSelected(wxCommandEvent& event) = 0;

    wxChoice* m_typeChoice;
    wxSizer* m_slideGroup;
    wxChoice* m_slideChoice;
    CKXSlideThumbnailCtrl* m_slideStrip;
    wxSizer* m_indexGroup;
    wxSpinCtrl* m_indexSpin;
    wxSizer* m_countGroup;
    wxStaticText* m_countLabel;
    wxSpinCtrl* m_countSpin;
    wxSizer* m_objectGroup;
    wxChoice* m_objectChoice;
    wxPanel* m_preview;
    wxSizer* m_scriptGroup;
    wxTextCtrl* m_scriptText;
    wxSizer* m_emailGroup;
    wxTextCtrl* m_email[kEmailFields];
    wxSizer* m_webGroup;
    wxTextCtrl* m_urlText;
    wxChoice* m_windowChoice;
    wxStaticBoxSizer* m_windowNameBox;
    wxTextCtrl* m_windowNameText;
    wxStaticBoxSizer* m_placementBox;
    wxSpinCtrl* m_topSpin;
    wxSpinCtrl* m_leftSpin;
    wxSpinCtrl* m_widthSpin;
    wxSpinCtrl* m_heightSpin;
    wxCheckBox* m_features[kFeatureCount];
};

class CKXActionEditorPanel : public CKXActionEditorPanelUI
{
public:
    CKXActionEditorPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize,
                         long style = wxTAB_TRAVERSAL | wxBORDER_NONE | wxCLIP_CHILDREN);
    ~CKXActionEditorPanel() override;

    // Once, before the panel shows. The project may be null; without allTypes "Submit" is
    // not offered.
    void SetAction(CKXProject* project, CKXSAction* action, bool allTypes);
    // Writes the chosen type and data into the action when the input is valid; otherwise
    // shows why and leaves the action as it was.
    bool SaveAction();

    void ShowActionType(int type, bool fromAction);
    void ShowWindowOptions(int type);
    bool GetSelectedType(int& type) const;
    // The object an entry of the object choice names; null for "All showing questions".
    bool FindSelectedObject(int index, int type, CKXControl*& object) const;

    int GetWindowType() const { return m_windowType; }
    // The group now shown, or null.
    wxSizer* GetShownGroup() const { return m_shownGroup; }
    const CKXGraphicsBitmap& GetPreviewBitmap() const { return m_previewBitmap; }

protected:
    void OnTypeChoiceSelected(wxCommandEvent& event) override;
    void OnSlideChoiceSelected(wxCommandEvent& event) override;
    void OnObjectChoiceSelected(wxCommandEvent& event) override;
    void OnPreviewEraseBackground(wxEraseEvent& event) override;
    void OnPreviewPaint(wxPaintEvent& event) override;
    void OnPreviewSize(wxSizeEvent& event) override;
    void OnWindowChoiceSelected(wxCommandEvent& event) override;
    void OnThumbnailSelected(wxThumbnailEvent& event);

private:
    // What SaveAction reports; empty when the data was built.
    wxString BuildData(int type, std::unique_ptr<CKXSActionData>& data) const;
    void RenderPreview();
    void MarkPreviewDirty();

    CKXSAction* m_action = nullptr;
    CKXProject* m_project = nullptr;
    std::vector<KXSActionTypeRow> m_types;
    std::vector<KXWebWindowTypeRow> m_windows;
    int m_windowType = kxWEBWIN_BLANK;
    wxSizer* m_shownGroup = nullptr;
    KXControlList m_displayObjects;
    KXControlList m_questionObjects;
    CKXGraphicsBitmap m_previewBitmap;
    bool m_previewDirty = true;
};

class CKXActionEditorDialog : public wxDialog
{
public:
    CKXActionEditorDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 400),
                          long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // The document's project serves the panel; the document may be null.
    void SetAction(KXCommandDocument* document, CKXSAction* action, bool allTypes);
    CKXActionEditorPanel* GetPanel() const { return m_panel; }
    void OnOKButtonClicked(wxCommandEvent& event);

private:
    CKXActionEditorPanel* m_panel;
};

// The message boxes of the interaction editors: caption "Pellora", an OK button, centred,
// no parent.
void kxShowEditorMessage(const wxString& message);
