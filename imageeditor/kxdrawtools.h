// The editor's thirteen tools: for each kind an action (what the undo history keeps and
// replays) and a manipulator (how the pointer and keys build it), made by one creator each.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "imageeditor/kxdrawtool.h"

// The thirteen creators in registry order (kxRegisterDrawCreators).
void kxAppendDrawCreators(std::vector<std::unique_ptr<CKXDrawCreator>>& list);

// ---- actions

// A picture placed at a rectangle (pasted, imported, or the opened image as a full-image
// action). The picture lives in a temporary file and is read back when drawn.
class CKXDrawImage : public CKXDrawAction
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    CKXGraphicsBitmap GetImage() const override { return m_file.LoadBitmap(); }
    bool IsStored() const override { return m_file.stored; }
    // Keeps the picture on disk; the rectangle becomes its size at (0, 0).
    bool SetImage(const CKXGraphicsBitmap& picture);
    void SetRect(const wxRect& rect) { m_rect = rect; }
    const wxRect& GetRect() const { return m_rect; }

private:
    CKXTempImageFile m_file;
    wxRect m_rect;
};

// A stroke through points with the pen (line, free hand, spline, polygon, erase).
class CKXDrawStroke : public CKXDrawAction
{
public:
    void SetPen(const wxPen& pen, bool noPen, bool antialias)
    {
        m_pen = pen;
        m_noPen = noPen;
        m_antialias = antialias;
    }
    void SetBrush(const wxBrush& brush, bool noBrush)
    {
        m_brush = brush;
        m_noBrush = noBrush;
    }
    std::vector<wxPoint>& Points() { return m_points; }
    const std::vector<wxPoint>& Points() const { return m_points; }
    // Image pixels the stroke can touch.
    wxRect GetExtent() const;

protected:
    void ApplyPen(CKXGraphicsContext* gc) const;

    std::vector<wxPoint> m_points;
    wxPen m_pen = *wxBLACK_PEN;
    wxBrush m_brush = *wxTRANSPARENT_BRUSH;
    bool m_noPen = false;
    bool m_noBrush = true;
    bool m_antialias = true;
};

class CKXDrawLine : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

class CKXDrawFreeHand : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

class CKXDrawSpline : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

class CKXDrawPolygon : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

// Clears the pixels under a stroke to transparent.
class CKXDrawErase : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

// Dots sprayed around the pointer's path.
class CKXAirBrush : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

// Text typed at a point in the pen's colour.
class CKXDrawRichText : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    wxString& Text() { return m_text; }
    const wxString& Text() const { return m_text; }

private:
    wxString m_text;
};

// A rectangle or an ellipse in a dragged rectangle (shape index 1 is the ellipse).
class CKXDrawAutoShape : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    void SetShape(int shape) { m_shape = shape; }

private:
    int m_shape = 0;
};

// Blurs the pixels of a rectangle.
class CKXDrawBlur : public CKXDrawAction
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    void SetArea(const wxRect& rect, int radius)
    {
        m_rect = rect;
        m_radius = radius;
    }

private:
    wxRect m_rect;
    int m_radius = 6;
};

// Moves the pixels of a rectangle elsewhere, leaving the place transparent.
class CKXDrawMoveArea : public CKXDrawAction
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    bool IsStored() const override { return m_file.stored; }
    bool SetPiece(const CKXGraphicsBitmap& piece, const wxRect& from);
    void SetTarget(const wxPoint& at) { m_target = at; }
    const wxRect& GetSource() const { return m_source; }
    const wxPoint& GetTarget() const { return m_target; }

private:
    CKXTempImageFile m_file;
    wxRect m_source;
    wxPoint m_target;
};

// Whole-picture results: the picture after the fill or the crop, kept on disk.
class CKXDrawWholePicture : public CKXDrawAction
{
public:
    CKXDrawWholePicture() { SetFullImage(true); }
    void Draw(CKXGraphicsContext* gc) override;
    bool IsFullImage() const override { return true; }
    CKXGraphicsBitmap GetImage() const override { return m_file.LoadBitmap(); }
    bool IsStored() const override { return m_file.stored; }
    bool SetPicture(const CKXGraphicsBitmap& picture) { return m_file.Store(picture); }

private:
    CKXTempImageFile m_file;
};

class CKXDrawFloodFill : public CKXDrawWholePicture
{
public:
    wxString GetName() const override;
};

class CKXDrawCrop : public CKXDrawWholePicture
{
public:
    wxString GetName() const override;
};

// ---- manipulators

class CKXDrawImageManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    bool OnKey(wxKeyEvent& event) override;
    void Copy() override;
    void Delete() override;
    bool CanCopy() override { return IsActive(); }
    bool CanDelete() override { return IsActive(); }
    void Finish() override;
    void DrawOverlay(CKXGraphicsContext* gc) override;
    void ApplySettings(const CKXDrawSettings& settings) override;

private:
    CKXDrawImage* Image() const { return static_cast<CKXDrawImage*>(m_action); }

    CKXGraphicsBitmap m_picture;
    bool m_dragging = false;
    wxPoint m_start;
    wxRect m_startRect;
};

// Press, drag, release: line, free hand, erase, air brush, auto shape.
class CKXDrawDragManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void Finish() override;
    void ApplySettings(const CKXDrawSettings& settings) override { m_settings = settings; }

protected:
    // Points the drag gives to the stroke: the line keeps two, the others every one.
    virtual void Begin(const wxPoint& p);
    virtual void Extend(const wxPoint& p);
    CKXDrawStroke* Stroke() const { return static_cast<CKXDrawStroke*>(m_action); }

    CKXDrawSettings m_settings;
    bool m_dragging = false;
};

class CKXDrawLineManipulator : public CKXDrawDragManipulator
{
protected:
    void Extend(const wxPoint& p) override;
};

class CKXDrawFreeHandManipulator : public CKXDrawDragManipulator
{
};

class CKXDrawEraseManipulator : public CKXDrawDragManipulator
{
};

class CKXAirBrushManipulator : public CKXDrawDragManipulator
{
protected:
    void Begin(const wxPoint& p) override;
    void Extend(const wxPoint& p) override;

private:
    void Spray(const wxPoint& p);
    unsigned m_seed = 12345;
};

class CKXDrawAutoShapeManipulator : public CKXDrawLineManipulator
{
protected:
    void Begin(const wxPoint& p) override;
};

// Clicks add corners; a double click or Return ends, Escape abandons.
class CKXDrawPolygonManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    bool OnKey(wxKeyEvent& event) override;
    void Finish() override;
    void ApplySettings(const CKXDrawSettings& settings) override { m_settings = settings; }

protected:
    CKXDrawStroke* Stroke() const { return static_cast<CKXDrawStroke*>(m_action); }
    CKXDrawSettings m_settings;
};

class CKXDrawSplineManipulator : public CKXDrawPolygonManipulator
{
};

// A click places the text; typed characters build it, Return ends, Escape abandons.
class CKXDrawRichTextManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    bool OnKey(wxKeyEvent& event) override;
    void Finish() override;
    void ApplySettings(const CKXDrawSettings& settings) override { m_settings = settings; }

private:
    CKXDrawRichText* Text() const { return static_cast<CKXDrawRichText*>(m_action); }
    CKXDrawSettings m_settings;
};

// A click fills the area of one colour around it with the fill colour.
class CKXDrawFloodFillManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void ApplySettings(const CKXDrawSettings& settings) override { m_settings = settings; }

private:
    CKXDrawSettings m_settings;
};

// A dragged rectangle: crop keeps it (Return or Finish), blur blurs it on release, move area
// lifts its pixels and lets them be dragged elsewhere.
class CKXDrawRectManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    bool OnKey(wxKeyEvent& event) override;
    void Finish() override;
    void DrawOverlay(CKXGraphicsContext* gc) override;
    void ApplySettings(const CKXDrawSettings& settings) override { m_settings = settings; }

protected:
    // The rectangle is complete (button released).
    virtual void Selected() {}
    // Finish with a selection: true commits.
    virtual bool Complete() = 0;
    wxRect Clipped() const;

    CKXDrawSettings m_settings;
    wxRect m_rect;
    wxPoint m_start;
    bool m_dragging = false;
    bool m_selected = false;
};

class CKXDrawCropManipulator : public CKXDrawRectManipulator
{
protected:
    bool Complete() override;
};

class CKXDrawBlurManipulator : public CKXDrawRectManipulator
{
protected:
    void Selected() override;
    bool Complete() override;
};

class CKXDrawMoveAreaManipulator : public CKXDrawRectManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void Delete() override;
    bool CanDelete() override { return m_lifted; }
    void DrawOverlay(CKXGraphicsContext* gc) override;

protected:
    void Selected() override;
    bool Complete() override;

private:
    CKXDrawMoveArea* Move() const { return static_cast<CKXDrawMoveArea*>(m_action); }
    bool m_lifted = false;
    bool m_moving = false;
    wxPoint m_grab;
    wxPoint m_grabTarget;
};
