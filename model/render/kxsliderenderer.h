// Draws one slide: background colour and picture, its objects, cursor path, zoom-n-pan areas
// and closed captions, as a still picture or at a time of the slide, into a context, a bitmap
// or an image at any scale. The canvas, the slide list and every exporter make one renderer
// per slide and use, and delete it afterwards; it does not follow later changes of the
// slide's object lists.
//
// Caches: the background picture's surface, held by the project's slide bitmap cache so that
// later renderers of the slide skip decoding and converting (a renderer keeps its own only
// when it does not cache or the cache holds nothing), and the entrance-effect animation; both
// are dropped through Invalidate.
//
// Threads: a renderer is used by one thread at a time; several renderers of one slide may
// work on different threads (each draws the cached surface under the cache's lock).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "graphics/context/contextbase.h"

class CKXClosedCaptionRenderer;
class CKXControlRenderer;
class CKXCursorRenderer;
class CKXEffectAnimation;
class CKXSlide;
class CKXZoomAreaRenderer;

// Flag bits the slide renderer reads; the whole word also goes to every item renderer.
enum : std::uint32_t
{
    kxSLIDE_BG_COLOUR = 0x800,       // fill the background colour
    kxSLIDE_BG_IMAGE = 0x1000,       // draw the background picture
    kxSLIDE_CAPTIONS = 0x2000,       // draw the closed captions
    kxSLIDE_ZOOM = 0x4000,           // draw the zoom areas; at a time, let them move the view
    kxSLIDE_CURSOR = 0x8000,         // draw the cursor path
    kxSLIDE_HIDDEN = 0x20000,        // the bounds count objects with a negative start too
    kxSLIDE_ALL_ZOOM_AREAS = 0x40000, // make renderers for every zoom area, whatever its show mode
    kxSLIDE_EFFECT = 0x1000000,      // animate the slide's entrance effect
    kxSLIDE_FULL = 0x8000000,        // the picture is not clipped to the active window; the bounds are the slide
    kxSLIDE_ALL_FLAGS = 0x7FFFFFFF,
};

// Invalidate bits of the slide renderer itself (the item renderers get the whole mask).
enum : int
{
    kxSLIDE_DROP_EFFECT = 0x20000000,
    kxSLIDE_DROP_BACKGROUND = 0x40000000,
};

class CKXSlideRenderer
{
public:
    // With buildItems and a project, one renderer per top-level object, cursor stop, shown
    // zoom area and for the captions; without, only the background and the extra items.
    CKXSlideRenderer(CKXSlide* slide, bool buildItems, std::uint32_t flags);
    virtual ~CKXSlideRenderer();
    CKXSlideRenderer(const CKXSlideRenderer&) = delete;
    CKXSlideRenderer& operator=(const CKXSlideRenderer&) = delete;

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags);
    // Off for a run that draws each slide once (a document export): the background is still
    // taken from the project's caches when it is there, but one decoded now is added to
    // neither, so a run over many slides does not fill them with a full-size copy of each.
    void SetCachesBackground(bool caches) { m_cachesBackground = caches; }
    // Renderers the caller keeps (the project slide's objects, timed on the project's time
    // line), drawn after the background and before the slide's objects.
    void SetItems(const std::vector<CKXControlRenderer*>& items);

    void Draw(CKXGraphicsContext& context);
    // The picture at a time of the slide (ms), the captions above everything when asked.
    void DrawAt(CKXGraphicsContext& context, wxInt64 time, bool withCaptions);
    void DrawCaptionsAt(CKXGraphicsContext& context, wxInt64 time);
    // Whether the picture may differ somewhere between two times of the slide.
    bool HasChangesInRange(wxInt64 from, wxInt64 to);
    void OpenMedia();
    void CloseMedia();
    void Invalidate(int mask);
    // The part of the slide that holds something; empty without a project.
    wxRect GetBoundingRect();

    // The slide at a scale (within 0.001 of 1: its own size, unscaled); null without a project.
    CKXGraphicsBitmap RenderToBitmap(double scale);
    // The same into target, kept when it has the size already (cleared first): a renderer
    // called again and again saves making a new bitmap each time. False without a project.
    bool RenderInto(CKXGraphicsBitmap& target, double scale);
    wxImage RenderToImage(double scale);
    // withoutAlpha: 24 bits, for a writer that takes no alpha channel (JPEG).
    std::shared_ptr<fipImage> RenderToFipImage(double scale, bool withoutAlpha = false);

    // The entrance effect's animation while it plays at the time, or null.
    CKXEffectAnimation* GetEffectAnimator(wxInt64 time);

private:
    void DrawBackground(CKXGraphicsContext& context);
    // The background picture as a surface of this thread's own: the one the resources worker
    // made ahead, or made here.
    CKXGraphicsBitmap LoadBackgroundBitmap();
    // The background of a render that keeps nothing: the surface made ahead is left to the
    // drawing it was made for, and no surface of the picture outlives the drawing.
    void DrawOnePassBackground(CKXGraphicsContext& context, const wxRect& rect);
    // Whether an object counts for the bounds at all.
    bool CountsForBounds(const CKXControlRenderer& renderer) const;

    CKXSlide* m_slide;
    std::vector<std::unique_ptr<CKXControlRenderer>> m_objects;
    std::vector<std::unique_ptr<CKXCursorRenderer>> m_cursors;
    std::vector<std::unique_ptr<CKXZoomAreaRenderer>> m_zooms;
    std::unique_ptr<CKXClosedCaptionRenderer> m_captions;
    CKXGraphicsBitmap m_background;
    std::uint32_t m_flags;
    bool m_cachesBackground = true;
    std::vector<CKXControlRenderer*> m_items;
    std::unique_ptr<CKXEffectAnimation> m_effect;
};
