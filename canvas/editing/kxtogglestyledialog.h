// The dialog that adds or edits a check-box or radio-button base style, and its panel of the
// six state pictures. A toggle style's fill is an image fill whose picture is a sprite of 2
// columns (checked, unchecked) by 3 rows (normal, hover, disabled); the toggle renderer cuts it
// by integer division, so the layout is a stored form. The dialog stores what it made itself:
// in a project as one undoable command, in the resource library at once with library notices.
// GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "graphics/context/contextbase.h"

class CKXBaseStyle;
class CKXResourceItemInfo;
class KXCommandDocument;
class wxButton;
class wxImageList;
class wxListCtrl;
class wxStdDialogButtonSizer;
class wxStaticText;
class wxTextCtrl;

// Larger cells would make sprites of hundreds of megabytes that the toggle renderer keeps
// decoded for every check box of a slide.
inline constexpr int kxTOGGLE_MAX_CELL = 4096;
inline constexpr int kxTOGGLE_STATE_COUNT = 6;

// What the six state pictures add up to (at most the first six are looked at).
struct KXToggleSpriteSurvey
{
    int cellWidth = 0;
    int cellHeight = 0;
    int stateCount = 0;
    bool sameSize = true;
    // Enough pictures for all six cells, each at least 1 x 1.
    bool complete = false;
};
KXToggleSpriteSurvey kxSurveyToggleSprite(const CKXGraphicsBitmap& sprite,
                                          const std::vector<CKXGraphicsBitmap>& states);
// The sprite of the survey's cell size: each state picture unscaled and centred in its cell,
// the sprite's own cell where a state has none. The sprite itself when no state is set.
CKXGraphicsBitmap kxComposeToggleSprite(const CKXGraphicsBitmap& sprite,
                                        const std::vector<CKXGraphicsBitmap>& states,
                                        const KXToggleSpriteSurvey& survey);

// What the dialog tells the resource library's windows; the library installs it. Empty
// entries tell nobody.
struct KXToggleStyleNotices
{
    std::function<void(CKXResourceItemInfo* item)> resourceAdded;
    std::function<void(CKXBaseStyle* style)> styleAdded;
    std::function<void(CKXBaseStyle* style)> styleChanged;
};
KXToggleStyleNotices& kxGetToggleStyleNotices();

class CKXToggleCtrlStylePanelUI : public wxPanel
{
public:
    CKXToggleCtrlStylePanelUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXToggleCtrlStylePanelUI() override;

    wxListCtrl* GetStateList() const { return m_stateList; }
    wxButton* GetChangeSpriteButton() const { return m_changeSprite; }
    wxButton* GetChangeStateButton() const { return m_changeState; }

protected:
    virtual void OnChangeSpriteImage(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChangeStateImage(wxCommandEvent& event) { event.Skip(); }

    wxListCtrl* m_stateList;
    wxButton* m_changeSprite;
    wxButton* m_changeState;
};

class CKXToggleCtrlStylePanel : public CKXToggleCtrlStylePanelUI
{
public:
    CKXToggleCtrlStylePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXToggleCtrlStylePanel() override;

    // Starts over from sprite (null for none): no new pictures, no state pictures.
    void SetSprite(const CKXGraphicsBitmap& sprite);
    bool HasNewImages() const;
    // The sprite to store, or null when pictures are missing or the author declines sizes
    // that differ (already told).
    CKXGraphicsBitmap BuildSpriteBitmap();
    // A 100 x 64 transparent picture with source of bitmap centred, shrunk to fit, never
    // enlarged.
    static CKXGraphicsBitmap MakeThumbnail(const CKXGraphicsBitmap& bitmap, const wxRect& source);
    void RebuildThumbnails();
    const std::vector<CKXGraphicsBitmap>& GetStateImages() const { return m_stateImages; }
    wxImageList* GetThumbnailList() const { return m_thumbnails; }
    const wxString& GetSizeText(int index) const { return m_sizeTexts[index]; }

    // The open-file question (empty on Cancel); the file dialog unless set (tests).
    using ImageFileChooser = std::function<wxString(wxWindow* parent)>;
    static void SetImageFileChooser(ImageFileChooser chooser);
    // The picture the author picks; invalid on Cancel or a file that is no picture or is over
    // the cell limit (told).
    wxImage ChooseImageFile(bool wholeSprite);

protected:
    void OnChangeSpriteImage(wxCommandEvent& event) override;
    void OnChangeStateImage(wxCommandEvent& event) override;

private:
    void SetItemText(int index);
    void ArrangeItems();

    wxImageList* m_thumbnails = nullptr;
    wxString m_stateNames[kxTOGGLE_STATE_COUNT];
    wxString m_sizeTexts[kxTOGGLE_STATE_COUNT];
    CKXGraphicsBitmap m_sprite;
    std::vector<CKXGraphicsBitmap> m_stateImages;
    bool m_newImages = false;
};

class CKXToggleCtrlBaseStyleDlgUI : public wxDialog
{
public:
    CKXToggleCtrlBaseStyleDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(408, 522),
                                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~CKXToggleCtrlBaseStyleDlgUI() override;

    wxTextCtrl* GetNameField() const { return m_name; }
    CKXToggleCtrlStylePanel* GetStatePanel() const { return m_panel; }
    wxButton* GetOKButton() const { return m_ok; }

protected:
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* m_label;
    wxTextCtrl* m_name;
    CKXToggleCtrlStylePanel* m_panel;
    wxStdDialogButtonSizer* m_buttons;
    wxButton* m_ok;
    wxButton* m_cancel;
};

class CKXToggleCtrlBaseStyleDlg : public CKXToggleCtrlBaseStyleDlgUI
{
public:
    CKXToggleCtrlBaseStyleDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(408, 522),
                              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~CKXToggleCtrlBaseStyleDlg() override;

    // document null: the resource library. type 1 check box, 2 radio button; the template's
    // picture and fill are taken over.
    void SetupForAdd(KXCommandDocument* document, int type, CKXBaseStyle* templateStyle);
    void SetupForEdit(KXCommandDocument* document, CKXBaseStyle* style);
    CKXBaseStyle* GetStyle() const { return m_style; }

    // What OK does; false keeps the dialog open (the author has been told why).
    bool Store();

protected:
    void OnOK(wxCommandEvent& event) override;

private:
    void Setup(KXCommandDocument* document, CKXBaseStyle* style, bool addMode, int type);

    KXCommandDocument* m_document = nullptr;
    CKXBaseStyle* m_style = nullptr;
    bool m_addMode = false;
};
