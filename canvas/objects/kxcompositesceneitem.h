// The canvas item of a composite object (a question or an answer): a group whose children
// are the items of the object's children. It shows, hits and selects the composite only
// while the object shows at the canvas's time and reports selection and activation to the
// slide scene graph as notices. GUI thread only.
#pragma once

#include <memory>

#include "graphics/scene/scenegroup.h"

class CKXControl;
class CKXControlRenderer;
class CKXProject;
class CKXSlideSceneGraph;

class CKXCompositeSceneItem : public CKXSceneGroupItem
{
public:
    CKXCompositeSceneItem(CKXControl* object, CKXProject* project);
    ~CKXCompositeSceneItem() override;

    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneGroupItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected) override;
    void OnMouseMove(wxMouseEvent& event, int mode) override;
    // The recording state reaches the item's own playback and every child.
    void OnCommand(wxCommandEvent& event) override;
    void SetSelected(bool selected) override;
    int GetEditFlags() const override { return 15; }
    void Invalidate(int what) override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    void OnActivated() override;
    void OnDeactivated() override;

    virtual int GetToolbarMode() const { return 2; }
    virtual bool IsShownNow() const;
    // A value of the recording-state event.
    virtual void OnPreviewState(int /*state*/) {}

    CKXControl* GetObject() const { return m_object; }
    CKXSlideSceneGraph* GetSlideGraph() const;

protected:
    // The project-slide offset added to a time of the shown slide; -1 when such an object
    // has no shown slide.
    wxInt64 SlideOffset() const;

    CKXControl* m_object;
    // Draws entrance and exit effect frames while narration is recorded.
    std::unique_ptr<CKXControlRenderer> m_renderer;
};
