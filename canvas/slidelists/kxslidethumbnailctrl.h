// The thumbnail grid of slides: one item per slide of a project or of a given list, with the
// slide's picture (rendered lazily, one visible slide per 100 ms tick, and kept in a cache by
// slide id), a duration or number badge, the slide number and small content icons. A
// thumbnail can be dragged to a new place; the drop is only announced (kxEVT_THUMBNAIL_MOVED)
// and derived lists turn it into a move.
//
// Rendering a slide reads the slide and its objects, which the GUI thread edits, so it runs
// on the GUI thread in timer events; one render per tick keeps the window responsive. What
// takes longest, decoding a screen-sized background and making its drawing surface, runs on
// the resources table's worker first when the list is given that table (SetDecodeTable), and
// the slide renders when its surface is in. A thumbnail rendered while the text renderer was
// still starting lacks its text and is rendered again once the renderer serves.
#pragma once

#include <set>
#include <vector>

#include <wx/timer.h>

#include "widgets/thumbnailctrl.h"
#include "model/resources/kxthumbnailcache.h"

class CKXProject;
class CKXResourcesTableMan;
class CKXSlide;
class CKXSlideThumbnailCtrl;

// Style bit: thumbnails can be dragged to a new place.
enum : long
{
    kxTHUMB_DRAG_ITEMS = 0x200,
};

// The index is the dragged item, the integer the insertion place counted before it is taken
// out.
wxDECLARE_EVENT(kxEVT_THUMBNAIL_MOVED, wxThumbnailEvent);

class CKXSlideThumbnailItem : public wxThumbnailItem
{
public:
    explicit CKXSlideThumbnailItem(CKXSlide* slide) : m_slide(slide) {}

    CKXSlide* GetSlide() const { return m_slide; }

    bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                   int index) override;
    bool Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect, const wxRect& imageRect,
              int state, int index) override;

private:
    CKXSlide* m_slide;
};

class CKXSlideThumbnailCtrl : public wxThumbnailCtrl
{
public:
    // Ten full-HD pictures of 4 bytes a pixel.
    static constexpr unsigned long kDefaultCacheBudget = 82944000;
    static constexpr int kThumbnailTickMs = 100;
    static constexpr int kDragThreshold = 8;

    CKXSlideThumbnailCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize,
                          long style = kxTHUMB_MULTIPLE_SELECT | kxTHUMB_TEXT_LABEL | kxTHUMB_BITMAP_MODE);
    ~CKXSlideThumbnailCtrl() override;

    // Font, geometry, item backgrounds and icons; every user calls it right after construction.
    void LoadImages();
    // Rebuilds the items from the project's slides (none for null), selected as the slides are.
    void SetProject(CKXProject* project);
    void SetSlides(const std::vector<CKXSlide*>& slides);
    CKXProject* GetProject() const { return m_project; }
    CKXSlide* GetSlideAt(int index) const;
    // The cache keeps bytes / (thumbnail area x 4) pictures; false, keeping the previous
    // maximum, when that would be no picture at all (a zero budget or image area).
    bool SetCacheBudget(unsigned long bytes);
    // The item under the client point and whether the point is left of its middle.
    bool HitTestInsertion(const wxPoint& pt, int& index, bool& before) const;
    CKXGraphicsBitmap GetCachedThumbnail(CKXSlide* slide);
    // Draws the slide and scales it down into the cache at once.
    void RenderThumbnail(CKXSlide* slide);
    // Drops the slide's thumbnail, and its drawing if it waits to be scaled down, so that it
    // is made again (a removal from the cache alone would let that drawing in).
    void ForgetThumbnail(int slideId);
    // The thumbnail size of a slide in the current image size, aspect kept.
    wxSize GetFittedSize() const;
    static wxSize FitSize(const wxSize& image, const wxSize& slide);

    CKXThumbnailCache& GetCache() { return m_cache; }
    bool IsShowSlideDuration() const { return m_showSlideDuration; }
    void SetShowSlideDuration(bool show) { m_showSlideDuration = show; }
    bool IsShowObjectIcons() const { return m_showObjectIcons; }
    void SetShowObjectIcons(bool show) { m_showObjectIcons = show; }
    bool IsNumberInside() const { return m_numberInside; }
    void SetNumberInside(bool inside) { m_numberInside = inside; }
    bool IsThumbnailsPending() const { return m_thumbnailsPending; }
    // Marks the thumbnails for checking and starts the timer when it is not running.
    void RequestThumbnails();
    bool IsThumbnailTimerRunning() const { return m_timer.IsRunning(); }
    bool IsDragging() const { return m_dragging; }
    const CKXGraphicsBitmap& GetIcon(int which) const { return m_icons[which]; }
    // The fonts of the labels and badges, made once: every item of every paint uses them.
    const CKXGraphicsFont& GetLabelFont(const CKXGraphicsContext& context);
    const CKXGraphicsFont& GetBadgeFont(const CKXGraphicsContext& context, bool number);
    enum
    {
        kIconAudio,
        kIconVideo,
        kIconCursor,
        kIconQuestion,
        kIconCount
    };

    // One timer tick, true when it did work: scales down the drawing the last tick made into
    // the cache, else draws the first visible slide whose thumbnail is missing, stale or of
    // the wrong size and whose background is decoded (its scaling follows at once as a step
    // of its own); stops the timer when none is left.
    bool RenderNextThumbnail();
    // Backgrounds from this table are made ready on its worker before their slides render; the
    // list must hear the table's kxEVT_RESOURCE_IMAGE (as one of its thumbnail listeners).
    // Null renders every slide at once.
    void SetDecodeTable(CKXResourcesTableMan* table);

    void PaintItems(wxDC& dc) override;
    void OnThumbnailTimer(wxTimerEvent& event);

protected:
    void OnLeftDown(wxMouseEvent& event) override;
    void OnRightDown(wxMouseEvent& event) override;
    void OnMiddleDown(wxMouseEvent& event) override;
    void OnChar(wxKeyEvent& event) override;
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnShowSlideDuration(wxCommandEvent& event);
    // Ends a drag: capture released, nothing tagged, all repainted.
    void EndDrag();

private:
    void SetSlideSize(CKXProject* project);
    // The two halves of a thumbnail, a frame each: the slide drawn at its size into the work
    // bitmap, then scaled down into the cache (nothing when the slide went meanwhile).
    void DrawThumbnail(CKXSlide* slide);
    void FinishThumbnail();
    // False while the slide's background is being made ready for it; waiting counts the
    // slides of this pass held back so, and no more than kSurfacesAhead are asked for at once:
    // the table keeps only a few surfaces until they are drawn.
    bool BackgroundDecoded(CKXSlide* slide, int& waiting);
    static constexpr int kSurfacesAhead = 4;
    void OnImageDecoded(wxCommandEvent& event);

    bool m_dragging = false;
    wxPoint m_pressPoint;
    wxPoint m_pressPointScrolled;
    wxPoint m_pointerPoint;
    wxPoint m_pointerPointScrolled;
    int m_dropIndex = -1;
    bool m_dropBefore = false;
    wxTimer m_timer;
    CKXGraphicsBitmap m_workBitmap;
    // The slide drawn into the work bitmap and not yet scaled down (-1: none), and whether
    // that drawing lacks text.
    int m_drawnSlide = -1;
    bool m_drawnWithoutText = false;
    CKXThumbnailCache m_cache{30};
    bool m_thumbnailsPending = true;
    bool m_showSlideDuration = true;
    bool m_showObjectIcons = true;
    bool m_numberInside = false;
    int m_slideWidth = 1;
    int m_slideHeight = 1;
    CKXProject* m_project = nullptr;
    CKXResourcesTableMan* m_decodeTable = nullptr;
    // Image items asked for once: a decoding that failed or whose picture left the cache
    // again is not waited for twice.
    std::set<int> m_decodeAsked;
    // Slides whose thumbnail lacks its text; the timer runs until the renderer serves and the
    // pictures left to its worker are in.
    std::vector<int> m_withoutText;
    // Slides whose thumbnail is shown until it is made again with its text.
    std::set<int> m_stale;
    CKXGraphicsBitmap m_icons[kIconCount];
    CKXGraphicsFont m_labelFont;
    wxFont m_labelFontSource;
    CKXGraphicsFont m_durationFont;
    CKXGraphicsFont m_numberFont;
};
