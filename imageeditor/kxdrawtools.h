// The editor's thirteen tools: for each kind an action (what the undo history keeps and
// replays) and a manipulator (how the pointer and keys build it), made by one creator each.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/cursor.h>
#include <wx/timer.h>

#include "imageeditor/kxdrawtool.h"

// The thirteen creators in registry order (kxRegisterDrawCreators).
void kxAppendDrawCreators(std::vector<std::unique_ptr<CKXDrawCreator>>& list);

// The transform that flips a rectangle's content in its own frame and then turns it about the
// rectangle's centre (integer halves); a null matrix when there is neither.
CKXGraphicsMatrix kxCentreTransform(const wxRect& r, const CKXGraphicsMatrix& rotation, bool flipH, bool flipV);

// ---- actions

// Placed transform shared by the picture, the text block and the auto shape: a rectangle,
// a turn about its centre and mirror flags.
class CKXDrawPlaced : public CKXDrawAction
{
public:
    wxRect& Rect() { return m_rect; }
    const wxRect& GetRect() const { return m_rect; }
    void SetRect(const wxRect& rect) { m_rect = rect; }
    CKXGraphicsMatrix& Rotation() { return m_rotation; }
    const CKXGraphicsMatrix& GetRotation() const { return m_rotation; }
    void Flip(bool horizontal) { (horizontal ? m_flipH : m_flipV) = !(horizontal ? m_flipH : m_flipV); }
    void Rotate(double degrees) { m_rotation.Rotate(degrees); }
    bool IsFlipped(bool horizontal) const { return horizontal ? m_flipH : m_flipV; }
    CKXGraphicsMatrix GetTransform() const { return kxCentreTransform(m_rect, m_rotation, m_flipH, m_flipV); }

protected:
    // Draws a picture stretched into the rectangle under the placement.
    void DrawPlaced(CKXGraphicsContext* gc, const CKXGraphicsBitmap& picture) const;

    wxRect m_rect;
    CKXGraphicsMatrix m_rotation;
    bool m_flipH = false;
    bool m_flipV = false;
};

// A picture placed at a rectangle (pasted, imported, or the opened image as a full-image
// action). The picture lives in a temporary file and is read back when drawn.
class CKXDrawImage : public CKXDrawPlaced
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    CKXGraphicsBitmap GetImage() const override { return m_file.LoadBitmap(); }
    bool IsStored() const override { return m_file.stored; }
    // Keeps the picture on disk; the rectangle becomes its size at (0, 0).
    bool SetImage(const CKXGraphicsBitmap& picture);
    bool SetImage(const wxImage& image);
    // Keeps the picture on disk, the rectangle as it is.
    bool StorePicture(const CKXGraphicsBitmap& picture) { return m_file.Store(picture); }
    void DrawPicture(CKXGraphicsContext* gc, const CKXGraphicsBitmap& picture) const { DrawPlaced(gc, picture); }

private:
    CKXTempImageFile m_file;
};

// Points drawn with the pen (free hand, spline, polygon, erase, and the line's two ends).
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
    const wxPen& GetPen() const { return m_pen; }
    std::vector<wxPoint>& Points() { return m_points; }
    const std::vector<wxPoint>& Points() const { return m_points; }

protected:
    // Pen (and brush) on the context, antialiasing switched to the stroke's; gives back whether
    // it switched, for RestoreAntialias.
    bool ApplyPen(CKXGraphicsContext* gc, bool withBrush) const;
    void RestoreAntialias(CKXGraphicsContext* gc, bool switched) const;
    std::vector<wxPoint2DDouble> Doubles() const;

    std::vector<wxPoint> m_points;
    wxPen m_pen = *wxBLACK_PEN;
    wxBrush m_brush = *wxBLACK_BRUSH;
    bool m_noPen = false;
    bool m_noBrush = true;
    bool m_antialias = true;
};

class CKXDrawLine : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    wxPoint& Start() { return m_start; }
    wxPoint& End() { return m_end; }
    const wxPoint& GetStart() const { return m_start; }
    const wxPoint& GetEnd() const { return m_end; }

private:
    wxPoint m_start;
    wxPoint m_end;
};

class CKXDrawFreeHand : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

// A smooth curve through every point (Catmull-Rom segments drawn as cubic Béziers).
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

// Clears the pixels under a square-ended stroke to transparent black.
class CKXDrawErase : public CKXDrawStroke
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
};

// Dots sprayed into a transparent layer the size of the image, painted over it.
class CKXAirBrush : public CKXDrawAction
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    CKXGraphicsBitmap GetImage() const override { return m_layer.LoadBitmap(); }
    bool IsStored() const override { return m_layer.stored; }
    bool StoreLayer(const CKXGraphicsBitmap& layer) { return m_layer.Store(layer); }

    wxPen pen = *wxBLACK_PEN;
    double radius = 0;
    bool antialias = true;

private:
    CKXTempImageFile m_layer;
};

// A block of HTML text, rendered by the HTML renderer. Once committed it draws the picture
// rendered at the commit, so replays never depend on the renderer.
class CKXDrawRichText : public CKXDrawPlaced
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    bool IsStored() const override { return m_rendered.stored; }
    wxString& Text() { return m_text; }
    const wxString& Text() const { return m_text; }
    // Renders the text at the rectangle's width; the rectangle takes the rendered size. A null
    // bitmap when the renderer gives nothing.
    CKXGraphicsBitmap Render();
    // Renders once and keeps the picture for every later draw; false when the renderer or the
    // disk failed.
    bool Keep();

private:
    wxString m_text;
    CKXTempImageFile m_rendered;
};

// One of the auto shapes in a dragged rectangle.
class CKXDrawAutoShape : public CKXDrawPlaced
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    CKXGraphicsPath GetPath() const;

    wxPen pen = *wxBLACK_PEN;
    wxBrush brush = *wxTRANSPARENT_BRUSH;
    bool noPen = false;
    bool noBrush = true;
    int shape = 1;
    bool antialias = true;
};

// Blurs the pixels of a rectangle.
class CKXDrawBlur : public CKXDrawAction
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;

    int radius = 6;
    wxRect region;
};

// Moves the pixels of a rectangle elsewhere, stretched, turned or mirrored, leaving their
// place transparent. The pixels are taken from the image it is drawn on each time.
class CKXDrawMoveArea : public CKXDrawAction
{
public:
    void Draw(CKXGraphicsContext* gc) override;
    wxString GetName() const override;
    CKXGraphicsMatrix GetTransform() const { return kxCentreTransform(target, rotation, flipH, flipV); }
    // Clears the source and draws pixels (the source's copy) into the target.
    void DrawMoved(CKXGraphicsContext* gc, const CKXGraphicsBitmap& pixels) const;
    // The source's pixels of the image under gc; null when the context gives none.
    CKXGraphicsBitmap CopySource(CKXGraphicsContext* gc) const;

    wxRect source;
    wxRect target;
    CKXGraphicsMatrix rotation;
    bool flipH = false;
    bool flipV = false;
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

// A cursor from a 16-pixel icon of the program's in a state (1 normal, 2 disabled), with its
// hot spot; fallback without it.
wxCursor kxToolCursor(const char* icon, int hotX, int hotY, wxStockCursor fallback, int state = 1);

// The common frame of the stroke tools: repaints what the event touched grown by the pen.
class CKXDrawStrokeManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void ApplySettings(const CKXDrawSettings& settings) override;

protected:
    // Handles one event; adds to area and returns true when it should be repainted.
    virtual bool Handle(wxMouseEvent& event, wxRect& area) = 0;
    virtual wxCursor Cursor() const { return wxCursor(static_cast<wxStockCursor>(m_cursor)); }
    CKXDrawStroke* Stroke() const { return static_cast<CKXDrawStroke*>(m_action); }
    // Done with at least minimum points, else cancelled.
    void FinishWith(size_t minimum);
    // The clicked tools' drags and releases: the point placed last follows the pointer; bounds
    // gives the points whose drawing its move changes.
    bool MoveLastPoint(wxMouseEvent& event, wxRect& area, wxRect (*bounds)(const std::vector<wxPoint>&));
    // Whether a double click at p adds a point: on this toolkit the double click's own press
    // arrives first as a press and has added it already.
    bool DoubleClickAdds(const wxPoint& p) const;
    bool m_withBrush = false;
    bool m_lastWasPress = false;
};

class CKXDrawLineManipulator : public CKXDrawStrokeManipulator
{
public:
    void Finish() override;

protected:
    bool Handle(wxMouseEvent& event, wxRect& area) override;
    CKXDrawLine* Line() const { return static_cast<CKXDrawLine*>(m_action); }
};

class CKXDrawFreeHandManipulator : public CKXDrawStrokeManipulator
{
public:
    CKXDrawFreeHandManipulator();
    void Finish() override;

protected:
    bool Handle(wxMouseEvent& event, wxRect& area) override;
    wxCursor Cursor() const override { return m_pencil; }

private:
    wxCursor m_pencil;
};

class CKXDrawSplineManipulator : public CKXDrawStrokeManipulator
{
public:
    void Finish() override;

protected:
    bool Handle(wxMouseEvent& event, wxRect& area) override;
};

class CKXDrawPolygonManipulator : public CKXDrawStrokeManipulator
{
public:
    CKXDrawPolygonManipulator() { m_withBrush = true; }
    void Finish() override;

protected:
    bool Handle(wxMouseEvent& event, wxRect& area) override;
};

// Shared by the tools that move, resize and turn a rectangle (picture, text, auto shape).
class CKXDrawPlacedManipulator : public CKXDrawManipulator
{
public:
    bool OnKey(wxKeyEvent& event) override;
    void Flip(bool horizontal) override;
    void Rotate(double degrees) override;
    bool CanFlip() override { return IsActive(); }
    bool CanRotate() override { return IsActive(); }
    void DrawOverlay(CKXGraphicsContext* gc) override;

protected:
    CKXDrawPlaced* Placed() const { return static_cast<CKXDrawPlaced*>(m_action); }
    double Zoom() const;
    // The rectangle's turned bounds grown by room for the handles and the knob.
    wxRect FrameArea() const;
    // Remembers the rectangle, the turn and the point where a drag starts.
    void StartDrag(const wxPoint& p);
    // Moves, resizes or turns the rectangle by the drag so far.
    void DragTo(const wxPoint& p);

    wxRect m_startRect;
    CKXGraphicsMatrix m_startRotation;
    wxPoint m_start;
    wxPoint m_current;
};

class CKXDrawImageManipulator : public CKXDrawPlacedManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void Copy() override;
    void Delete() override;
    bool CanCopy() override;
    bool CanDelete() override { return CanCopy(); }
    void Finish() override;
    void DrawPending(CKXGraphicsContext* gc) override;
    void ApplySettings(const CKXDrawSettings& settings) override;

private:
    CKXDrawImage* Image() const { return static_cast<CKXDrawImage*>(m_action); }

    CKXGraphicsBitmap m_picture;
    bool m_buttonDown = false;
};

class CKXDrawAutoShapeManipulator : public CKXDrawPlacedManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void Finish() override;
    void ApplySettings(const CKXDrawSettings& settings) override;

private:
    CKXDrawAutoShape* Shape() const { return static_cast<CKXDrawAutoShape*>(m_action); }
    wxRect ShapeArea() const;
};

class CKXDrawRichTextManipulator : public CKXDrawPlacedManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void Finish() override;

private:
    CKXDrawRichText* Text() const { return static_cast<CKXDrawRichText*>(m_action); }
    // Opens the HTML editor on the block's text; true when the text was replaced.
    bool EditText();
};

class CKXDrawMoveAreaManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    bool OnKey(wxKeyEvent& event) override;
    void Copy() override;
    void Delete() override;
    void Flip(bool horizontal) override;
    void Rotate(double degrees) override;
    bool CanCopy() override;
    bool CanDelete() override;
    bool CanFlip() override { return IsActive(); }
    bool CanRotate() override { return IsActive(); }
    void Finish() override;
    void DrawPending(CKXGraphicsContext* gc) override;
    void DrawOverlay(CKXGraphicsContext* gc) override;

private:
    CKXDrawMoveArea* Move() const { return static_cast<CKXDrawMoveArea*>(m_action); }
    double Zoom() const;
    wxRect TargetArea() const;
    void TransformTo(const wxPoint& p);

    bool m_selected = false;
    wxPoint m_start;
    wxPoint m_current;
    wxRect m_startRect;
    CKXGraphicsBitmap m_pixels;
    CKXGraphicsMatrix m_startRotation;
};

class CKXDrawFloodFillManipulator : public CKXDrawManipulator
{
public:
    CKXDrawFloodFillManipulator();
    bool OnMouse(wxMouseEvent& event) override;
    void Finish() override;
    void ApplySettings(const CKXDrawSettings& settings) override;

private:
    wxBrush m_fill = *wxBLACK_BRUSH;
    wxPoint m_click{-1, -1};
    wxCursor m_fillCursor;
    CKXGraphicsBitmap m_image;
};

class CKXDrawEraseManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void Finish() override;
    void DrawOverlay(CKXGraphicsContext* gc) override;
    void ApplySettings(const CKXDrawSettings& settings) override;

private:
    CKXDrawErase* Erase() const { return static_cast<CKXDrawErase*>(m_action); }
    wxPoint m_last{-100000, -100000};
    bool m_outside = true;
};

class CKXAirBrushManipulator : public CKXDrawManipulator
{
public:
    CKXAirBrushManipulator();
    ~CKXAirBrushManipulator() override;
    bool OnMouse(wxMouseEvent& event) override;
    void Finish() override;
    void DrawPending(CKXGraphicsContext* gc) override;
    void ApplySettings(const CKXDrawSettings& settings) override;
    // One burst of dots around the pointer.
    void OnTimer(wxTimerEvent& event);
    // One burst around an image point; what a tick does once it knows the pointer.
    void SprayAt(double px, double py);
    const CKXGraphicsBitmap& GetLayer() const { return m_layer; }

    static constexpr int kDotsPerBurst = 51;

private:
    CKXAirBrush* Brush() const { return static_cast<CKXAirBrush*>(m_action); }

    CKXGraphicsBitmap m_layer;
    std::unique_ptr<CKXGraphicsContext> m_layerContext;
    wxTimer m_timer;
    wxCursor m_brushCursor;
};

class CKXDrawCropManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    void Finish() override;
    void DrawPending(CKXGraphicsContext*) override {}
    void DrawOverlay(CKXGraphicsContext* gc) override;
    void ApplySettings(const CKXDrawSettings& settings) override;

private:
    wxRect CropRect() const { return kxBoundingRect(m_anchor, m_corner); }

    CKXGraphicsBitmap m_image;
    wxPoint m_anchor;
    wxPoint m_corner;
};

class CKXDrawBlurManipulator : public CKXDrawManipulator
{
public:
    bool OnMouse(wxMouseEvent& event) override;
    bool OnKey(wxKeyEvent& event) override;
    void Finish() override;
    void DrawOverlay(CKXGraphicsContext* gc) override;
    void ApplySettings(const CKXDrawSettings& settings) override;

    // The blur radius the toolbar's spin allows.
    static constexpr int kMinRadius = 0;
    static constexpr int kMaxRadius = 255;

private:
    CKXDrawBlur* Blur() const { return static_cast<CKXDrawBlur*>(m_action); }
    int Margin() const;

    wxRect m_startRegion;
    wxPoint m_start;
    wxPoint m_current;
};
