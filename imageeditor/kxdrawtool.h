// The drawing tool framework of the image editor. A tool is three objects: an action (one edit
// and the code that paints it into an image; what the undo history keeps), a manipulator (turns
// the canvas's events into changes of its action and paints feedback) and a creator (makes the
// two for one tool kind). The creators live in one registry filled at start-up. Also here: the
// drawing settings the canvas hands to the tools, the temporary file in which actions keep
// whole pictures, and the geometry and clipboard routines the tools share.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/brush.h>
#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>
#include <wx/string.h>

#include "graphics/context/contextbase.h"

class CKXDrawingCanvas;
class fipImage;

// Tool kinds; any other value matches no creator.
enum KXDrawTool : int
{
    KXDRAW_TOOL_NONE = 0,
    KXDRAW_TOOL_LINE = 1,
    KXDRAW_TOOL_SPLINE = 2,
    KXDRAW_TOOL_POLYGON = 3,
    KXDRAW_TOOL_MOVEAREA = 4,
    KXDRAW_TOOL_IMAGE = 5,
    KXDRAW_TOOL_AIRBRUSH = 6,
    KXDRAW_TOOL_ERASE = 7,
    KXDRAW_TOOL_FREEHAND = 8,
    KXDRAW_TOOL_FLOODFILL = 9,
    KXDRAW_TOOL_RICHTEXT = 10,
    KXDRAW_TOOL_AUTOSHAPE = 11,
    KXDRAW_TOOL_CROP = 12,
    KXDRAW_TOOL_BLUR = 13,
};

enum KXDrawState : int
{
    KXDRAW_IDLE = 0,
    KXDRAW_ACTIVE = 1,
    KXDRAW_DONE = 2,
    KXDRAW_CANCELLED = 3,
};

// Handle hit codes (the scene items' KXHIT_* codes are another set).
enum : int
{
    KXDRAW_HIT_NONE = 0,
    KXDRAW_HIT_TOP_LEFT = 1,
    KXDRAW_HIT_TOP_RIGHT = 2,
    KXDRAW_HIT_BOTTOM_LEFT = 3,
    KXDRAW_HIT_BOTTOM_RIGHT = 4,
    KXDRAW_HIT_TOP = 5,
    KXDRAW_HIT_BOTTOM = 6,
    KXDRAW_HIT_LEFT = 7,
    KXDRAW_HIT_RIGHT = 8,
    KXDRAW_HIT_INSIDE = 9,
    KXDRAW_HIT_ROTATE = 10,
};

// One edit. The document gives it its index when it enters the list.
class CKXDrawAction
{
public:
    CKXDrawAction() = default;
    CKXDrawAction(const CKXDrawAction&) = delete;
    CKXDrawAction& operator=(const CKXDrawAction&) = delete;
    virtual ~CKXDrawAction() = default;

    // Paints into a context over an image, in image pixels. Sets its own pen and brush; any
    // change of transform or composition stays between PushState and PopState.
    virtual void Draw(CKXGraphicsContext* gc) = 0;
    // The translated undo label.
    virtual wxString GetName() const { return wxString(); }
    virtual bool IsCheckpoint() const { return false; }
    virtual void SetFullImage(bool full) { m_fullImage = full; }
    virtual bool IsFullImage() const { return m_fullImage; }
    // The whole picture a full-image action stands for.
    virtual CKXGraphicsBitmap GetImage() const { return CKXGraphicsBitmap(); }
    // False for an action whose picture could not be kept on disk: it cannot be replayed, so
    // the document refuses it.
    virtual bool IsStored() const { return true; }

    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }
    // True when the last Draw could not paint what the action stands for (its picture did not
    // read back, the renderer gave nothing): a picture composed with it is not to be kept.
    bool DrawFailed() const { return m_drawFailed; }

protected:
    void SetDrawFailed(bool failed) { m_drawFailed = failed; }

private:
    int m_index = -1;
    bool m_fullImage = false;
    bool m_drawFailed = false;
};

struct CKXDrawSettings
{
    wxBrush brush = *wxBLACK_BRUSH;
    wxPen pen = *wxBLACK_PEN;
    double sprayFactor = 15.0;
    wxRect insertRect;
    bool noPen = false;
    bool noBrush = true;
    int imageWidth = 100;
    int imageHeight = 100;
    int shapeIndex = -1;
    bool antialias = true;
    int blurRadius = 6;
    CKXGraphicsBitmap image;
};

// Not connected to an event table: the canvas calls it directly, positions in image pixels.
class CKXDrawManipulator : public wxEvtHandler
{
public:
    void SetAction(CKXDrawAction* action) { m_action = action; }
    void SetCanvas(CKXDrawingCanvas* canvas) { m_canvas = canvas; }
    int GetState() const { return m_state; }
    bool IsIdle() const { return m_state == KXDRAW_IDLE; }
    bool IsActive() const { return m_state == KXDRAW_ACTIVE; }
    bool IsDone() const { return m_state == KXDRAW_DONE; }
    bool IsCancelled() const { return m_state == KXDRAW_CANCELLED; }

    // False: the event is consumed.
    virtual bool OnMouse(wxMouseEvent&) { return true; }
    virtual bool OnKey(wxKeyEvent&) { return true; }
    virtual void OnCanvasResized() {}
    virtual void Cut()
    {
        Copy();
        Delete();
    }
    virtual void Copy() {}
    virtual void Paste() {}
    virtual void Delete() {}
    virtual void Flip(bool) {}
    virtual void Rotate(double) {}
    virtual bool CanCut() { return CanCopy() && CanDelete(); }
    virtual bool CanCopy() { return false; }
    virtual bool CanPaste() { return false; }
    virtual bool CanDelete() { return false; }
    virtual bool CanFlip() { return false; }
    virtual bool CanRotate() { return false; }
    virtual void Finish() { m_state = KXDRAW_CANCELLED; }
    virtual void DrawPending(CKXGraphicsContext* gc);
    virtual void DrawOverlay(CKXGraphicsContext*) {}
    virtual void ApplySettings(const CKXDrawSettings&) {}

protected:
    // Repaints an area given in image pixels; nothing without a canvas.
    void RefreshImageRect(const wxRect& rect);
    // Ends as cancelled and repaints the whole canvas, so no feedback stays behind.
    void Cancel();
    // The end of a mouse handler: shows the current cursor and repaints area when asked,
    // unless the tool is done (its commit repaints). True: the event goes on to the canvas.
    bool EndMouse(bool repaint, const wxRect& area);
    void SetCanvasCursor(int stockCursor);
    void CaptureMouse();
    void ReleaseMouse();

    CKXDrawAction* m_action = nullptr;
    CKXDrawingCanvas* m_canvas = nullptr;
    int m_state = KXDRAW_IDLE;
    int m_cursor = wxCURSOR_ARROW;
};

class CKXDrawCreator : public wxObject
{
public:
    virtual bool IsTool(int kind) = 0;
    virtual CKXDrawAction* CreateAction(int kind) = 0;
    virtual CKXDrawManipulator* CreateManipulator(int kind) = 0;
};

// The registry: the thirteen creators in a fixed order, first match wins.
void kxRegisterDrawCreators();
void kxClearDrawCreators();
CKXDrawAction* kxCreateDrawAction(int kind);
CKXDrawManipulator* kxCreateDrawManipulator(int kind);

// A picture an action keeps on disk, read back each time it is drawn. The file lives in the
// process's private temporary folder and is opened only while it is written or read, so
// many of them never hold many descriptors. The first load after a store is served from
// memory with the pixels the file reads back as: a whole picture is composed right after it
// is stored, and decoding the file just written cost more than turning the picture.
class CKXTempImageFile
{
public:
    CKXTempImageFile();
    CKXTempImageFile(const CKXTempImageFile&) = delete;
    CKXTempImageFile& operator=(const CKXTempImageFile&) = delete;
    ~CKXTempImageFile();

    bool Store(const CKXGraphicsBitmap& bitmap);
    bool Store(const std::shared_ptr<fipImage>& image);
    std::shared_ptr<fipImage> Load() const;
    CKXGraphicsBitmap LoadBitmap() const;
    const wxString& GetPath() const { return path; }

    bool stored = false;
    wxString path;

private:
    // What the last store wrote, as the file reads back, until the first load takes it.
    mutable CKXGraphicsBitmap m_written;
};

// ---- geometry (image pixels unless said otherwise)

wxRect kxHandleRect(const wxPoint& centre, int side, int height);
wxRect kxBoundingRect(const wxPoint& a, const wxPoint& b);
wxRect kxBoundingRect(const wxPoint& a, const wxPoint& b, const wxPoint& c);
wxRect kxInflateRect(const wxRect& r, int d);
wxRect kxScaleRect(const wxRect& r, double f);
// m may be null (no rotation); a rotation turns about the rectangle's centre.
wxRect kxRotatedRectBounds(const wxRect& r, const wxPen& pen, const CKXGraphicsMatrix* m);
// The same for a path, turned about the centre of its box; a null path gives an empty rectangle.
wxRect kxRotatedPathBounds(const CKXGraphicsPath& path, const wxPen& pen, const CKXGraphicsMatrix* m);
void kxDrawSelectionFrame(CKXGraphicsContext* gc, const wxRect& r, bool handles, bool knob,
                          const CKXGraphicsMatrix* m);
int kxHitTestHandles(const wxRect& r, const wxPoint& p, double zoom, bool knob, const CKXGraphicsMatrix* m);
bool kxHitTestCursor(const wxPoint& p, const wxRect& r, int* cursor, double zoom, bool knob,
                     const CKXGraphicsMatrix* m);
int kxRotatedSizeCursor(int cursor, double angle);
wxRect kxResizeRect(const wxRect& r, const wxPoint& start, const wxPoint& current, double zoom);
void kxTransformRect(wxRect* out, double* angle, const wxRect& r, const wxPoint& start, const wxPoint& current,
                     double zoom, const CKXGraphicsMatrix* m);

// Writes image as PNG to path, every byte checked: a full disk gives false, never a cut file
// reported as written. compression 0 (none) to 9 (smallest).
bool kxWritePngFile(wxImage image, const wxString& path, int compression);

// Offers the image on the clipboard as PNG (the "PNG" format and image/png); nothing for an
// invalid image.
void kxCopyImageToClipboard(const wxImage& image);
