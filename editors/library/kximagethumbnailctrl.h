// The grid of image resources on the image page and in the image picker: filled from the
// library file or the project by image class, pictures fetched lazily from the resource
// task thread (only for visible cells, one request per 50 ms tick), tooltips with the
// image's details, and drags of the selection in the library drag format. GUI thread only.
#pragma once

#include <vector>

#include <wx/timer.h>

#include "widgets/thumbnailctrl.h"

class CKXProject;
class CKXResourceItemInfo;

class CKXImageThumbnailItem : public wxThumbnailItem
{
public:
    // Null: the "none" item. The table owns the resource.
    explicit CKXImageThumbnailItem(CKXResourceItemInfo* resource) : m_resource(resource) {}

    CKXResourceItemInfo* GetResource() const { return m_resource; }
    bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                   int index) override;
    bool Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect, const wxRect& imageRect,
              int state, int index) override;

private:
    CKXResourceItemInfo* m_resource;
};

class CKXImageThumbnailCtrl : public wxThumbnailCtrl
{
public:
    // Bits that list slide backgrounds, object backgrounds and cursors.
    static constexpr int kSlideBackground = 0x1;
    static constexpr int kObjectBackground = 0x1E;
    static constexpr int kCursor = 0x1800;

    CKXImageThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CKXImageThumbnailCtrl() override;

    void Fill();
    void SetSubtypeFilter(int mask, bool refill);
    int GetSubtypeFilter() const { return m_subtypeMask; }
    // 1 library, 2 project.
    void SetSourceFilter(int source, bool refill);
    int GetSourceFilter() const { return m_source; }
    void SetShowDeprecated(bool show, bool refill);
    bool GetShowDeprecated() const { return m_showDeprecated; }
    void SetProject(CKXProject* project) { m_project = project; }
    CKXProject* GetProject() const { return m_project; }

    // In selection order; the "none" item adds nothing.
    std::vector<CKXResourceItemInfo*> GetSelectedResources() const;
    CKXResourceItemInfo* GetSelectedResource() const;
    void SelectResource(CKXResourceItemInfo* resource);
    void SelectResources(const std::vector<CKXResourceItemInfo*>& resources);
    // Selects the items no object uses; the rest (and "none") is deselected.
    void SelectUnused();
    wxString GetImageInfo(CKXResourceItemInfo* resource) const;
    CKXResourceItemInfo* GetResourceAt(int index) const;
    // Whether some visible item still waits for its picture.
    bool ArePicturesPending() const { return m_picturesPending; }
    void SetPicturesPending() { m_picturesPending = true; }
    // One tick of the picture poll: requests visible missing pictures; true when all are there.
    bool RequestVisiblePictures();

protected:
    void PaintItems(wxDC& dc) override;
    void PaintBackground(CKXGraphicsContext& context) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnRightDown(wxMouseEvent& event) override;

private:
    void OnMotion(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnThumbnailReady(wxCommandEvent& event);
    bool HasNoneItem() const { return (GetWindowStyleFlag() & 0x200) != 0; }
    void AppendFrom(CKXProject* project, bool library);

    CKXProject* m_project = nullptr;
    int m_subtypeMask = 0x1F;
    int m_source = 2;
    bool m_showDeprecated = false;
    int m_hovered = -1;
    bool m_lastFromLibrary = true;
    int m_libraryScroll = 0;
    int m_projectScroll = 0;
    bool m_dragArmed = false;
    bool m_picturesPending = true;
    wxTimer m_timer;
};

// Resource picture of a thumbnail cell: the library file's table for ids 1 to 9999, the
// project's for the others.
class CKXResourcesTableMan;
CKXResourcesTableMan* kxImageTableOf(const CKXResourceItemInfo* item, CKXProject* project);
