// The slide chooser of the presentation import: a grid of slide thumbnails with a selection
// count, Select All and Deselect All, and the choice between slides as pictures only and
// slides with their objects (kept under "import.ppt.slide_as_bg"). Thumbnails are exported
// from the presentation one per 100 ms tick, only for items scrolled into view, so a long deck
// opens at once. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "widgets/thumbnailctrl.h"

class KXPptPresentation;
class wxButton;
class wxRadioButton;
class wxStaticText;
class wxUpdateUIEvent;

// Where the chooser's thumbnails come from: the slides of the presentation being imported.
class KXPptSlidePictureSource
{
public:
    virtual ~KXPptSlidePictureSource() = default;
    virtual int GetSlideCount() = 0;
    // Slide size in points, cut to whole points.
    virtual wxSize GetSlideSize() = 0;
    // Writes a picture of slide index (0-based) of width x height pixels to file; false when none came.
    virtual bool ExportSlide(int index, const wxString& file, int width, int height) = 0;
};

class CKXPptSlideThumbnailItem : public wxThumbnailItem
{
public:
    bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                   int index) override;
    bool Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect, const wxRect& imageRect,
              int state, int index) override;

    const CKXGraphicsBitmap& GetThumbnail() const { return m_bitmap; }
    void SetThumbnail(const CKXGraphicsBitmap& bitmap) { m_bitmap = bitmap; }

private:
    CKXGraphicsBitmap m_bitmap;
};

class CKXPptSlideThumbnailCtrl : public wxThumbnailCtrl
{
public:
    static constexpr int kTickMs = 100;

    CKXPptSlideThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CKXPptSlideThumbnailCtrl() override;

    // One empty item per slide of source (none for null); the control keeps the source.
    void SetSlideSource(std::unique_ptr<KXPptSlidePictureSource> source);
    // The slides of the presentation, which the control shares.
    void SetPresentation(const KXPptPresentation& presentation);

    void PaintItems(wxDC& dc) override;
    // Set by an item drawn without its thumbnail.
    void SetPending() { m_pending = true; }
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    const CKXGraphicsFont& GetLabelFont(const CKXGraphicsContext& context);

    void OnTimer(wxTimerEvent& event);

private:
    wxTimer m_timer;
    std::unique_ptr<KXPptSlidePictureSource> m_source;
    wxString m_thumbnailFile;
    bool m_pending = true;
    CKXGraphicsFont m_labelFont;
};

class CKXImportPPTDialog : public wxDialog
{
public:
    CKXImportPPTDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                       long style);
    // Stores the background choice, whether the dialog ended with OK or not.
    ~CKXImportPPTDialog() override;

    void SetSlideSource(std::unique_ptr<KXPptSlidePictureSource> source);
    void SetPresentation(const KXPptPresentation& presentation);
    // For a presentation program too old for objects: pictures only.
    void ForceSlidesAsBackgrounds();
    // The chosen slide indices (0-based) in the order they were chosen.
    std::vector<int> GetSelections() const;
    bool IsSlideAsBackground() const;

    CKXPptSlideThumbnailCtrl* GetThumbnailCtrl() const { return m_thumbnails; }

private:
    void OnOk(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnDeselectAll(wxCommandEvent& event);
    void OnUpdateSelectionLabel(wxUpdateUIEvent& event);
    void OnUpdateSelectAll(wxUpdateUIEvent& event);
    void OnUpdateDeselectAll(wxUpdateUIEvent& event);

    CKXPptSlideThumbnailCtrl* m_thumbnails = nullptr;
    wxRadioButton* m_asBackgrounds = nullptr;
    wxRadioButton* m_withObjects = nullptr;
    wxStaticText* m_selectionLabel = nullptr;
    wxButton* m_selectAll = nullptr;
    wxButton* m_deselectAll = nullptr;
    wxButton* m_ok = nullptr;
};
