// Draws a slide's closed captions: the caption shown at a time, rendered by the HTML renderer
// at the target's resolution with the project's caption text style, in a box centred near the
// bottom of the slide and filled with the caption style's fill. Also measures caption boxes
// and paints the box background for the exporters.
//
// The text picture and the box brush follow the shown caption and the drawing scale; changes
// of the project's caption style or size need Invalidate. One thread at a time.
#pragma once

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "graphics/context/contextbase.h"

class CKXClosedCaption;
class CKXFillImageStyle;
class CKXFillStyle;
class CKXProject;

enum : std::uint32_t
{
    kxRENDER_CAPTIONS = 0x2000,         // draw captions at all
    kxRENDER_CAPTIONS_ANY_MODE = 0x40000, // whatever the project's caption show modes
};

class CKXClosedCaptionRenderer
{
public:
    // Neither is owned; the project may be null (then nothing is measured or drawn).
    CKXClosedCaptionRenderer(CKXClosedCaption* track, CKXProject* project);
    CKXClosedCaptionRenderer(const CKXClosedCaptionRenderer&) = delete;
    CKXClosedCaptionRenderer& operator=(const CKXClosedCaptionRenderer&) = delete;

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    // Forgets everything cached, whatever the changes.
    void Invalidate(int changes);

    // The size of the project of the track's slide; 640 x 100 without one.
    void GetProjectSize(int& width, int& height) const;
    // Whether a caption starts or ends in [min, max) of the two times.
    bool NeedsRedraw(wxInt64 time0, wxInt64 time1) const;
    // The box of a caption text: centred, 5 pixels around the text, its bottom 15 pixels
    // above the slide's bottom. An empty text keeps one line's height.
    wxRect MeasureBox(const wxString& text);
    // The box of the caption shown at a time (cached by its text); empty when none is.
    wxRect GetBoxRect(wxInt64 time);
    wxRect GetFirstBoxRect();
    void Draw(CKXGraphicsContext& context, wxInt64 time);
    // At the first caption's start.
    void DrawFirst(CKXGraphicsContext& context);
    // The caption style's fill over a (project width - 40) x 60 bitmap.
    CKXGraphicsBitmap RenderBackground();
    void BuildFillImage(const CKXFillImageStyle& fill);

private:
    // The caption style's fill over the box, or a null brush.
    CKXGraphicsBrush MakeBrush(double x, double y, double width, double height);
    const CKXFillStyle* GetFill() const;

    CKXClosedCaption* m_track;
    CKXProject* m_project;
    wxRect m_box{0, 0, 0, 0};
    wxString m_measuredText;
    wxString m_drawnText;
    CKXGraphicsBitmap m_textBitmap;
    double m_scale = -1.0;
    CKXGraphicsBrush m_brush;
    CKXGraphicsBitmap m_fillImage;
    std::uint32_t m_flags = 0x7FFFFFFF;
};
