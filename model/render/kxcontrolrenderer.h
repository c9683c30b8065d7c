// model/render: the renderers that draw slide objects through the graphics context, and the
// drawing resources they share.
//
// The base of every object renderer. It draws an object's rectangle with the fill and line of
// its style, its rich text (a picture made by the HTML renderer program), its drop shadow, and
// its entrance and exit effects on the slide's time line; and it renders the object into a
// bitmap or an image. Kinds derive from it and override Draw, GetBounds and Invalidate; they
// reuse its caches and helpers:
//   - pen, brush, fill image: built on first use from the style (BuildLinePen, BuildFillBrush,
//     PrepareFillImage) and kept until Invalidate drops them;
//   - text bitmap: keyed by the content size and the drawing scale (DrawTextBitmap), so that
//     an unchanged object redrawn at the same zoom costs no HTML request;
//   - text rectangle: GetPreferredTextRect, keyed by the content rectangle;
//   - shadow bitmap: the object's own picture blurred once (DrawShadow).
// Nothing watches the object: whoever changes it calls Invalidate with the change bits.
//
// A kind's renderer:
//   - Draw: draws in slide coordinates on the context as given (it may be scaled or moved);
//     it checks the start time against kxRENDER_HIDDEN itself and keeps the context's state
//     (PushState/PopState). Text goes through DrawTextBitmap, never straight to the client.
//   - GetBounds: everything Draw covers, the shadow only while kxRENDER_SHADOW is set;
//     RenderToBitmap, the shadow and the effects size their bitmaps from it.
//   - Invalidate: drops its own caches for the bits, then calls its base's Invalidate.
//   - PrepareMedia/ReleaseMedia: open and close what drawing at a time needs (media).
//
// Flags and change bits are below; the kinds' own flags live beside their renderers.
//
// Ownership: a renderer never owns its object, project or numbering source; it owns its
// caches and its effect animation. The control factory makes renderers
// (KXControlFactory::CreateRenderer); the caller owns what it gets.
//
// Threads: no lock. A renderer is used by one thread at a time: the GUI thread for the
// canvas, an exporter's worker for the renderers it makes. It draws only through the context
// it is given and makes bitmaps over image surfaces, so a worker may use it with a bitmap
// context; it never touches windows, wxBitmap or device contexts. Text goes through the HTML
// renderer client, which serialises its callers.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "common/kxsingleton.h"
#include "graphics/context/contextbase.h"

class CKXAnswerList;
class CKXControl;
class CKXEffectAnimation;
class CKXFillImageStyle;
class CKXFillStyle;
class CKXLineStyle;
class CKXProject;
class CKXTextStyle;

// Renderer flags: all set in a new renderer; callers clear what they do not want.
enum : std::uint32_t
{
    kxRENDER_TEXT = 0x1,                // draw the rich text (cleared while it is edited in place)
    kxRENDER_PLACEHOLDER = 0x10000,     // a grey placeholder when nothing else shows
    kxRENDER_HIDDEN = 0x20000,          // draw even with a negative start time
    kxRENDER_ALL_MODES = 0x40000,       // time line: whatever the show mode, not only demonstrations
    kxRENDER_SHADOW = 0x800000,         // draw the drop shadow and count it in the bounds
    kxRENDER_EFFECTS = 0x1000000,       // play entrance and exit effects in DrawAtTime
    kxRENDER_VISIBLE = 0x2000000,       // read by the feedback renderer
    kxRENDER_DEFAULT_FLAGS = 0x7FFFFFFF,
};

// Change bits for Invalidate: what changed in the object.
enum : int
{
    kxCHANGE_FILL = 0x1,
    kxCHANGE_LINE = 0x2,
    kxCHANGE_TEXT = 0x4,
    kxCHANGE_GEOMETRY = 0x8,
    kxCHANGE_TEXT_STYLE = 0x10,
    kxCHANGE_MEDIA = 0x80, // the picture or video, or how the picture is processed
    kxCHANGE_IMAGE = 0x100,
    kxCHANGE_CONTENT = 0x200,
    kxCHANGE_SHADOW = 0x400,
    kxCHANGE_EFFECTS = 0x800,
};

class CKXControlRenderer
{
public:
    // The project (may be null) gives the slide size and the resources.
    CKXControlRenderer(CKXControl* control, CKXProject* project);
    virtual ~CKXControlRenderer();
    CKXControlRenderer(const CKXControlRenderer&) = delete;
    CKXControlRenderer& operator=(const CKXControlRenderer&) = delete;

    // Draws the object as at a time of the slide's time line (ms), with its effects.
    virtual void DrawAtTime(CKXGraphicsContext& context, wxInt64 time);
    virtual void Draw(CKXGraphicsContext& context);
    // The area the drawing covers, in slide pixels.
    virtual wxRect GetBounds();
    // Drops the caches the change bits touch.
    virtual void Invalidate(int changes);
    // Whether the drawing differs between two time positions.
    virtual bool NeedsRedraw(wxInt64 time0, wxInt64 time1);
    virtual void PrepareMedia() {}
    virtual void ReleaseMedia() {}
    virtual wxRect GetContentRect(bool withMargins);
    // Where the text is drawn: the measured text placed in the content by its alignment.
    virtual wxRect GetPreferredTextRect();
    virtual void SetFlags(std::uint32_t flags) { m_flags = flags; }
    virtual void DrawShadow(CKXGraphicsContext& context);
    virtual CKXGraphicsBitmap RenderBitmap() { return RenderToBitmap(1.0); }

    std::uint32_t GetFlags() const { return m_flags; }
    void SetSlideSize(const wxSize& size) { m_slideSize = size; }
    const wxSize& GetSlideSize() const { return m_slideSize; }
    // The object drawn at a scale into a transparent bitmap of its scaled bounds.
    CKXGraphicsBitmap RenderToBitmap(double scale);
    wxImage RenderToImage(double scale);
    // The running entrance or exit effect at a time, set up for it, with the time into it;
    // null when none plays.
    CKXEffectAnimation* GetEffectFrame(wxInt64 time, double& progress);
    // The fill's picture with its hue, opacity and background applied, cached.
    void PrepareFillImage(const CKXFillImageStyle& fill);

    CKXControl* GetControl() const { return m_control; }
    CKXProject* GetProject() const { return m_project; }
    // A question's answer list: the object's label in it is drawn before its text.
    void SetNumberingSource(const CKXAnswerList* list) { m_numbering = list; }
    const CKXAnswerList* GetNumberingSource() const { return m_numbering; }

    // Moves (x, y) inside a box by the text style's vertical and horizontal alignment.
    static void AlignInBox(double& x, double& y, double boxWidth, double boxHeight, double width,
                           double height, const CKXTextStyle* style);

protected:

    // The pen of a visible solid line, or a null pen; width gets the line's width (0 without
    // a solid line).
    static CKXGraphicsPen MakeLinePen(const CKXLineStyle* line, int& width);
    // Draws the object's text into the content rectangle (user space) at the pixel size it
    // has on the device, through the cached text bitmap; true when a bitmap was drawn.
    bool DrawTextBitmap(CKXGraphicsContext& context, const wxRect& content);
    // Where rect lands on the device under the context's transform; returns the drawing
    // scale (the device length of a horizontal unit step).
    static double MapToDevice(const CKXGraphicsContext& context, const wxRect& rect, double& x,
                              double& y, double& width, double& height);
    // Draws a picture clipped to box (user space), untransformed at its own pixel size,
    // placed in the device box (x, y, width, height) by the text style's alignment.
    static void DrawAligned(CKXGraphicsContext& context, const CKXGraphicsBitmap& picture,
                            const wxRect& box, double x, double y, double width, double height,
                            const CKXTextStyle* style);
    // The numbering label (wrapped to stay visible) followed by the object's html.
    wxString MakeTextHtml() const;
    // The shadow rectangle of the bounds b, when the style shows a shadow.
    bool GetShadowRect(const wxRect& b, wxRect& shadow) const;
    void DropTextCache();
    // What every renderer drops for the change bits: the effect frame (0x800 drops the
    // animation), the pen (line), brush and fill image (fill), the text (text, text style,
    // content) and, with any of these or 0x400, the shadow.
    void DropCaches(int changes);
    void ResetEffectFrame(bool drop);
    // Whether the time line shows the object: demonstration objects, or all with the flag.
    bool IsShownOnTimeLine() const;

    CKXControl* m_control;
    const CKXAnswerList* m_numbering = nullptr;
    CKXProject* m_project;
    CKXGraphicsBitmap m_textBitmap;
    wxSize m_textBitmapSize{-1, -1};
    double m_textBitmapScale = 1.0;
    // A picture of the text was drawn (KXDeferredTextPictures leaves only the first to the worker).
    bool m_textShown = false;
    wxRect m_contentRect{0, 0, 0, 0};
    wxRect m_textRect{0, 0, 0, 0};
    CKXGraphicsPen m_pen;
    CKXGraphicsBrush m_brush;
    CKXGraphicsBitmap m_fillImage;
    CKXGraphicsBitmap m_shadowBitmap;
    std::uint32_t m_flags = kxRENDER_DEFAULT_FLAGS;
    std::unique_ptr<CKXEffectAnimation> m_effect;
    bool m_effectIsExit = false;
    wxSize m_slideSize;

private:
    // The base drawing's fill brush over the rectangle r.
    void BuildRectBrush(const CKXFillStyle& fill, const wxRect& r);
};

// While one lives on the GUI thread, text pictures the GUI thread's cache lacks are asked for
// on a worker instead of waited for: what is drawn meanwhile lacks that text, and Deferred()
// says so. Only a renderer's first picture: an object whose text has shown (edited, zoomed)
// waits for its new one. For drawings that are cheap to make again (thumbnails, the canvas).
class KXDeferredTextPictures
{
public:
    KXDeferredTextPictures();
    ~KXDeferredTextPictures();
    KXDeferredTextPictures(const KXDeferredTextPictures&) = delete;
    KXDeferredTextPictures& operator=(const KXDeferredTextPictures&) = delete;
    // True when a picture drawn in this scope was left to the worker.
    bool Deferred() const;

private:
    unsigned m_before;
};
// GUI thread: puts the pictures the worker made into the cache; true while some it was asked
// for are still to come.
bool kxTextPicturesPending();
// GUI thread: makes the worker now rather than with the first picture left to it: a thread
// made while another thread loads the web engine's libraries took 60-90 ms to make.
void kxStartTextPictureWorker();
// Drops what the worker was not yet asked, waits for what it does and ends it; before the
// renderer program goes. A later picture left to the worker makes it again.
void kxStopTextPictureWorker();

// A bitmap with its own copy of the pixels: handles share their data without a thread-safe
// count, so what one thread keeps is copied before another gets it.
CKXGraphicsBitmap kxCopyBitmap(const CKXGraphicsBitmap& bitmap);

// Turns the hue by hue / 360 of a full turn (unless 0 or 360), then scales the alpha by
// opacity / 255.
void kxApplyHueAndOpacity(wxImage& image, int hue, int opacity);
// An image fill's picture with its hue, opacity and background applied; empty when it does
// not load (pictures outside the library need the project).
CKXGraphicsBitmap kxMakeFillImage(const CKXFillImageStyle& fill, CKXProject* project);

// The renderer class of kxRENDERER_* for an object; what the control factory makes.
CKXControlRenderer* kxCreateControlRenderer(int rendererClass, CKXControl* control,
                                            CKXProject* project);

// Drawing resources every renderer shares. The audio icon is read from "resources/icons" in
// the program folder on first use; a missing or unreadable file leaves it empty and is tried
// again next time.
class KXGlobalVars : public KXSingleton<KXGlobalVars>
{
    friend class KXSingleton<KXGlobalVars>;

public:
    // A copy of its own for the caller, so threads never share one bitmap.
    CKXGraphicsBitmap GetAudioIcon();

private:
    KXGlobalVars() = default;
    ~KXGlobalVars() override = default;
    CKXGraphicsBitmap GetIcon(CKXGraphicsBitmap& cached, const wxString& fileName);

    CKXGraphicsBitmap m_audioIcon;
};
