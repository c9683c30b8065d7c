// Where the cursor of a path is at a moment, and drawing it: the cursor image at its hot
// spot, the highlight under it, the click effects, and in the editing view the trail of each
// move with an arrow head. One renderer serves one stop; the slide renderer makes one per
// stop and calls them all in order, so exactly one stop draws the cursor at a time.
//
// A renderer caches its bitmap, curve, timing and control point until Invalidate, and holds
// no references on resources. Used on one thread at a time (a worker draws with a bitmap
// context of its own).
#pragma once

#include <cstdint>

#include <wx/gdicmn.h>

#include "graphics/context/contextbase.h"

class CKXCursor;
class CKXProject;
class CKXResourceItemInfo;

class CKXCursorRenderer
{
public:
    // Drawing flags.
    static constexpr std::uint32_t kFlagCursor = 0x8000;       // draw cursor paths at all
    static constexpr std::uint32_t kFlagAllModes = 0x40000;    // whatever the show mode
    static constexpr std::uint32_t kFlagTrail = 0x80000;       // trail and arrow when editing
    static constexpr std::uint32_t kFlagSelection = 0x100000;  // selection ring when editing
    // Invalidate bits.
    static constexpr std::uint32_t kDropBitmap = 0x10000;
    static constexpr std::uint32_t kDropPath = 0x20000;
    static constexpr std::uint32_t kDropTiming = 0x40000;
    static constexpr std::uint32_t kDropControlPoint = 0x400000;

    // next: the following stop, null for the last; project: where the images are (may be
    // null: only library images then).
    CKXCursorRenderer(CKXCursor* stop, CKXCursor* next, CKXProject* project);

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    CKXCursor* GetCursor() const { return m_stop; }
    void Invalidate(std::uint32_t bits);

    wxPoint GetControlPoint();
    // The curve to the next stop; null without one.
    const CKXGraphicsPath& BuildPath();
    // On the curve stroked with a pen of that width.
    bool HitTest(const wxPoint& point, int width);
    void UpdateTiming();
    int GetSegmentStart();
    int GetMoveDuration();
    // Path time of the click (the segment start without one).
    int GetClickTime();
    CKXResourceItemInfo* GetClickSound() const;
    // False when the stop and the stops before it show no image, or it cannot be read.
    bool LoadBitmap();
    // The image's hot spot; (0, 0) until LoadBitmap has read an image.
    wxPoint GetHotspot() const { return wxPoint(m_hotX, m_hotY); }

    // Playback at slide time t (ms).
    void DrawAt(CKXGraphicsContext& gc, std::int64_t t);
    // The editing view.
    void Draw(CKXGraphicsContext& gc);
    wxRect GetBounds();
    // Whether anything this stop draws differs somewhere in [t0, t1].
    bool IsChangingBetween(std::int64_t t0, std::int64_t t1);

private:
    bool IsShown() const;
    // Highlight and image with the hot spot at (x, y); nothing without an image.
    void DrawCursorAt(CKXGraphicsContext& gc, int x, int y);
    void DrawTrail(CKXGraphicsContext& gc);
    // The point on the curve at parameter u, unrounded.
    wxPoint2DDouble CurvePoint(double u);

    CKXCursor* m_stop;
    CKXCursor* m_next;
    CKXProject* m_project;
    CKXGraphicsPath m_path;
    bool m_pathBuilt = false;
    CKXGraphicsBitmap m_bitmap;
    bool m_bitmapTried = false;
    int m_hotX = 0;
    int m_hotY = 0;
    int m_segmentStart = 0;
    int m_moveDuration = 0;
    bool m_timingKnown = false;
    std::uint32_t m_flags = 0x7FFFFFFF;
    wxPoint m_controlPoint;
    bool m_hasControlPoint = false;
};
