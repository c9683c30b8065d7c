// The grid of base styles on the "Styles" page and in the style picker: a rounded "Abc" note
// drawn in each shape style, the picture of each check-box and radio-button style, an optional
// "None" item, and drags of the selection in the base-style drag format. Drop-down styles are
// never listed. Previews are made on first paint and kept until the style changes. GUI thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "graphics/context/contextbase.h"
#include "editors/library/kxlibrarythumbnailctrl.h"

class CKXBaseStyle;
class CKXNote;
class CKXNoteRenderer;
class CKXProject;

class CKXStyleThumbnailItem : public wxThumbnailItem
{
public:
    // Null: the "None" item. The styles table owns the style.
    explicit CKXStyleThumbnailItem(CKXBaseStyle* style = nullptr) : m_style(style) {}

    CKXBaseStyle* GetStyle() const { return m_style; }
    // The selection frame and the name, shortened with "..." to the label area.
    bool Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect, const wxRect& imageRect,
              int state, int index) override;
    bool Load(wxThumbnailCtrl*, bool) override { return false; }
    // The next paint builds the preview anew.
    virtual void ResetPreview() {}

protected:
    CKXBaseStyle* m_style;
};

class CKXNoteStyleThumbnailItem : public CKXStyleThumbnailItem
{
public:
    explicit CKXNoteStyleThumbnailItem(CKXBaseStyle* style);
    ~CKXNoteStyleThumbnailItem() override;

    bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                   int index) override;
    void ResetPreview() override;

private:
    std::unique_ptr<CKXNote> m_note;
    std::unique_ptr<CKXNoteRenderer> m_renderer;
};

class CKXToggleCtrlStyleThumbnailItem : public CKXStyleThumbnailItem
{
public:
    using CKXStyleThumbnailItem::CKXStyleThumbnailItem;

    bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                   int index) override;
    void ResetPreview() override { m_bitmap = CKXGraphicsBitmap(); }
    // The picture drawn last, null until one could be loaded.
    const CKXGraphicsBitmap& GetPreview() const { return m_bitmap; }

private:
    CKXGraphicsBitmap m_bitmap;
};

// The item for a style: "None" for null, a note preview for type 0, a picture for types 1 and
// 2, none for any other type.
CKXStyleThumbnailItem* kxNewStyleThumbnailItem(CKXBaseStyle* style);

class CKXStyleThumbnailCtrl : public CKXLibraryThumbnailCtrl
{
public:
    CKXStyleThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Bit n admits styles of type n.
    void SetTypeFilter(int mask, bool refill);
    int GetTypeFilter() const { return m_typeMask; }

    CKXBaseStyle* GetStyleAt(int index) const;
    CKXStyleThumbnailItem* FindItem(CKXBaseStyle* style) const;
    // Null for nothing selected or "None".
    CKXBaseStyle* GetSelectedStyle() const;
    // In selection order; "None" adds nothing.
    std::vector<CKXBaseStyle*> GetSelectedStyles() const;
    // Null selects "None" when there is one.
    void SelectStyle(CKXBaseStyle* style);
    void SelectStyles(const std::vector<CKXBaseStyle*>& styles);
    // The tooltip of a style: its name, and for a project style the use count.
    static wxString GetInfo(const CKXBaseStyle& style);

protected:
    void AppendNoneItem() override;
    void AppendFrom(bool library) override;
    wxString GetCellInfo(int index) const override;
    bool IsUnusedAt(int index) const override;
    std::vector<int> GetSelectedIds() const override;

private:
    int m_typeMask = 0xFFFF;
};
