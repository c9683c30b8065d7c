// The grid of audio and video resources on the media page and in the media picker: the
// shared resource grid filtered by media kind, a loudspeaker for audio and a frame picture
// for video, with the medium's details as its tooltip. GUI thread only.
#pragma once

#include <wx/bitmap.h>

#include "editors/library/kxresourcethumbnailctrl.h"

class CKXMediaThumbnailItem : public CKXResourceThumbnailItem
{
public:
    using CKXResourceThumbnailItem::CKXResourceThumbnailItem;

    bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                   int index) override;
};

class CKXMediaThumbnailCtrl : public CKXResourceThumbnailCtrl
{
public:
    CKXMediaThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Kinds listed: 2 audio, 16 video.
    void SetTypeFilter(int mask, bool refill);
    int GetTypeFilter() const { return m_typeMask; }
    // Whether the list no longer matches the shown table: a listed item is now deleted, or a
    // live item of the listed kinds is missing. One pass over the table, which the list
    // follows in id order.
    bool IsOutOfDate() const;
    wxString GetMediaInfo(CKXResourceItemInfo* resource) const;
    const wxBitmap& GetSoundIcon() const { return m_soundIcon; }

protected:
    bool Lists(const CKXResourceItemInfo& item, bool library) const override;
    bool HasPicture(const CKXResourceItemInfo& item) const override;
    CKXResourceThumbnailItem* MakeItem(CKXResourceItemInfo* resource) const override
    {
        return new CKXMediaThumbnailItem(resource);
    }
    wxString GetInfo(CKXResourceItemInfo* resource) const override { return GetMediaInfo(resource); }

private:
    int m_typeMask = 18;
    wxBitmap m_soundIcon;
};
