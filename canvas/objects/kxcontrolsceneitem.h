// The canvas item of one slide object: draws it through the object's renderer, answers hit
// tests, turns drags into changes of the object's rectangle and reports selection and
// activation. Every change ends as a control action handed to the slide scene graph, which
// makes the actions of one gesture one command. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/scene/sceneitem.h"

class CKXControl;
class CKXControlRenderer;
class CKXPreviewPlayback;
class CKXProject;
class CKXSlideSceneGraph;

// Main window toolbar modes the canvas announces.
enum : int
{
    kxTOOLBAR_MODE_OBJECT = 2,
    kxTOOLBAR_MODE_TEXT_EDIT = 8,
};

// Hit code of the text area of the only selected object.
enum : int
{
    kxHIT_TEXT_AREA = KXHIT_MOVE,
};

class CKXControlSceneItem : public CKXSceneBoxItem
{
public:
    CKXControlSceneItem(CKXControl* object, CKXProject* project);
    ~CKXControlSceneItem() override;

    wxRect GetDrawRect() const override;
    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneBoxItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected) override;
    void OnLeftDown(wxMouseEvent& event, int mode) override;
    void OnRightDown(wxMouseEvent& event, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void SetSelected(bool selected) override;
    int GetEditFlags() const override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void ApplyTransform(const CKXGraphicsMatrix& matrix) override;
    void EndDrag() override;
    void Invalidate(int what) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void SetBox(const wxRect& rect) override;

    virtual int GetToolbarMode() const { return kxTOOLBAR_MODE_OBJECT; }
    // In-place text editing belongs to the kinds that edit text; plain objects have none.
    virtual bool IsTextEditorShown() const { return false; }
    virtual void BeginTextEdit() {}
    virtual void EndTextEdit(bool /*commit*/) {}
    // Kinds with a format dialog open it; plain objects have none.
    virtual void ShowProperties(const wxString& /*page*/) {}
    // Whether the object shows at the document's current time (selected items always do).
    virtual bool IsShownNow() const;
    virtual void SaveAsImage();
    // The object's audio or video resource to a file, through the library's export.
    void ExportMedia();
    // A value of the recording-state event: the object's own sound plays in step with the
    // narration recording.
    virtual void OnPreviewState(int state);
    // Null until the first recording that plays the object's sound.
    CKXPreviewPlayback* GetPreviewPlayback() const { return m_preview.get(); }

    CKXControl* GetObject() const { return m_object; }
    CKXControlRenderer* GetRenderer() const { return m_renderer.get(); }
    CKXSlideSceneGraph* GetSlideGraph() const;

    // The object (or the composite it is in) lies on the project slide.
    bool IsProjectSlideObject() const;

private:
    // The time of the object's own time line for a time of the shown slide.
    wxInt64 ObjectTime(wxInt64 slideTime) const;
    void StepStarted();

    CKXControl* m_object;
    std::unique_ptr<CKXControlRenderer> m_renderer;
    std::uint32_t m_savedFlags = 0;
    bool m_dragStarted = false;
    std::unique_ptr<CKXPreviewPlayback> m_preview;
};
