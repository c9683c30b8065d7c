// The active-window area of a slide: the part of the background screenshot where the
// captured application's window was, shown as a red dashed frame while the document shows
// the area, and moved and resized only while the document edits it. The item lies on top
// of every other item of the scene. GUI thread only.
#pragma once

#include "graphics/scene/sceneitem.h"

class CKXSlide;
class CKXSlideSceneGraph;

class CKXSlideBGActiveWinSceneItem : public CKXSceneBoxItem
{
public:
    explicit CKXSlideBGActiveWinSceneItem(CKXSlide* slide);

    wxRect GetDrawRect() const override;
    // The slide's area grown by one pixel on every side.
    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneBoxItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    // Only a double click on the frame is the area's.
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void SetSelected(bool selected) override;
    int GetEditFlags() const override;
    void BeginDrag() override;
    void EndDrag() override;
    wxString GetToolTip() const override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    // Cut to the slide; the whole slide is stored as the empty rectangle.
    void SetBox(const wxRect& rect) override;

    CKXSlide* GetSlide() const { return m_slide; }

private:
    int GetMode() const;
    CKXSlideSceneGraph* GetSlideGraph() const;

    CKXSlide* m_slide;
    wxRect m_savedArea;
};
