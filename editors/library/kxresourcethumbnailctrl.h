// What the image and media grids share: selection by resource, pictures fetched lazily from
// the resource task thread (only for visible cells, one request per 50 ms tick), drags in the
// resource drag format. GUI thread only.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/timer.h>

#include "editors/library/kxlibrarythumbnailctrl.h"

class CKXProject;
class CKXResourceItemInfo;
class CKXResourcesTableMan;

// The table of a cell's resource: the library file's for ids 1 to 9999, the project's for
// the others.
CKXResourcesTableMan* kxImageTableOf(const CKXResourceItemInfo* item, CKXProject* project);

class CKXResourceThumbnailItem : public wxThumbnailItem
{
public:
    // Null: the "none" item. The table owns the resource.
    explicit CKXResourceThumbnailItem(CKXResourceItemInfo* resource) : m_resource(resource) {}

    CKXResourceItemInfo* GetResource() const { return m_resource; }
    // The frame and the numbered caption.
    bool Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect, const wxRect& imageRect,
              int state, int index) override;

protected:
    // The cached picture of the resource centred in imageRect; a missing one marks the
    // control's pictures pending and draws nothing.
    void DrawCachedPicture(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect) const;

    CKXResourceItemInfo* m_resource;
};

class CKXResourceThumbnailCtrl : public CKXLibraryThumbnailCtrl
{
public:
    // noneBit: the style bit that puts the "none" item first.
    CKXResourceThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             long noneBit);
    ~CKXResourceThumbnailCtrl() override;

    // In selection order; the "none" item adds nothing.
    std::vector<CKXResourceItemInfo*> GetSelectedResources() const;
    CKXResourceItemInfo* GetSelectedResource() const;
    void SelectResource(CKXResourceItemInfo* resource);
    void SelectResources(const std::vector<CKXResourceItemInfo*>& resources);
    CKXResourceItemInfo* GetResourceAt(int index) const;
    void SetPicturesPending() { m_picturesPending = true; }
    // One tick of the picture poll: requests visible missing pictures; true when all are there.
    bool RequestVisiblePictures();

protected:
    // Whether the grid lists this item of the library file (library) or of the project.
    virtual bool Lists(const CKXResourceItemInfo& item, bool library) const = 0;
    // Whether the item's cell shows a picture of the table's thumbnail cache.
    virtual bool HasPicture(const CKXResourceItemInfo&) const { return true; }
    virtual CKXResourceThumbnailItem* MakeItem(CKXResourceItemInfo* resource) const = 0;
    // The tooltip of a cell, empty for none.
    virtual wxString GetInfo(CKXResourceItemInfo* resource) const = 0;
    // The tooltip's closing lines: the data size, and the use count of a project item.
    void AddSizeAndUse(wxArrayString& lines, CKXResourceItemInfo* resource) const;

    void AppendNoneItem() override;
    void AppendFrom(bool library) override;
    void OnFilled() override { m_picturesPending = true; }
    wxString GetCellInfo(int index) const override;
    bool IsUnusedAt(int index) const override;
    std::vector<int> GetSelectedIds() const override;
    void PaintItems(wxDC& dc) override;

private:
    void OnTimer(wxTimerEvent& event);
    void OnThumbnailReady(wxCommandEvent& event);

    bool m_picturesPending = true;
    wxTimer m_timer;
};
