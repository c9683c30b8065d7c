// The canvas item of a slide's closed captions: the caption box where the captions show. The
// project's caption style places the box, so the item can be selected but neither moved nor
// resized; it opens the caption editor and the captions' style dialog. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/scene/sceneitem.h"

class CKXClosedCaption;
class CKXClosedCaptionRenderer;
class CKXProject;
class CKXSlideSceneGraph;

enum : int
{
    kxTOOLBAR_MODE_CAPTIONS = 2048,
};

class CKXClosedCaptionSceneItem : public CKXSceneBoxItem
{
public:
    CKXClosedCaptionSceneItem(CKXClosedCaption* captions, CKXProject* project);
    ~CKXClosedCaptionSceneItem() override;

    // The box of the caption shown at the document's time, else the first caption's.
    wxRect GetDrawRect() const override;
    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneBoxItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent&) override {}
    void SetSelected(bool selected) override;
    int GetEditFlags() const override { return 0; }
    // The box stays where the style puts it: drags change and record nothing.
    void BeginDrag() override {}
    void DragBy(KXSnapMap*, KXSnapMap*) override {}
    void ApplyTransform(const CKXGraphicsMatrix&) override {}
    void EndDrag() override {}
    void SetBox(const wxRect&) override {}
    void Invalidate(int what) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    void OnActivated() override;
    void OnDeactivated() override;

    // The captions at a slide time (ms), while the narration preview plays.
    virtual void DrawAtTime(CKXGraphicsContext* gc, std::int64_t time);
    virtual bool IsShownNow() const;

    CKXClosedCaption* GetCaptions() const { return m_captions; }
    // The closed caption editor; it records its own changes.
    void EditCaptions();
    // The captions' style dialog on a page (empty: the first); OK records one command.
    void EditStyle(const wxString& page);

private:
    CKXSlideSceneGraph* GetSlideGraph() const;
    void AddCaptionNotice(int code, int active);

    CKXClosedCaption* m_captions;
    CKXProject* m_project;
    std::unique_ptr<CKXClosedCaptionRenderer> m_renderer;
};
