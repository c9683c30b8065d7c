// The grid of image resources on the image page and in the image picker: the shared
// resource grid filtered by image class, with the image's details as its tooltip. GUI
// thread only.
#pragma once

#include "editors/library/kxresourcethumbnailctrl.h"

class CKXImageThumbnailItem : public CKXResourceThumbnailItem
{
public:
    using CKXResourceThumbnailItem::CKXResourceThumbnailItem;

    bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                   int index) override;
};

class CKXImageThumbnailCtrl : public CKXResourceThumbnailCtrl
{
public:
    // Bits that list slide backgrounds, object backgrounds and cursors.
    static constexpr int kSlideBackground = 0x1;
    static constexpr int kObjectBackground = 0x1E;
    static constexpr int kCursor = 0x1800;

    CKXImageThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    void SetSubtypeFilter(int mask, bool refill);
    int GetSubtypeFilter() const { return m_subtypeMask; }
    void SetShowDeprecated(bool show, bool refill);
    bool GetShowDeprecated() const { return m_showDeprecated; }
    wxString GetImageInfo(CKXResourceItemInfo* resource) const;

protected:
    bool Lists(const CKXResourceItemInfo& item, bool library) const override;
    CKXResourceThumbnailItem* MakeItem(CKXResourceItemInfo* resource) const override
    {
        return new CKXImageThumbnailItem(resource);
    }
    wxString GetInfo(CKXResourceItemInfo* resource) const override { return GetImageInfo(resource); }

private:
    int m_subtypeMask = 0x1F;
    bool m_showDeprecated = false;
};
