// Draws a note: the outline of its shape filled with its style's fill and stroked with its
// line, its drop shadow, its rich text, and for a spotlight the dimmed slide around the shape.
// Answers hit tests on the outline for the canvas. The base of the renderers of the notes'
// kinds (text box, feedback object, ...).
//
// The outline path, pen and brush are built lazily and kept until Invalidate drops them
// (geometry: the path; line: the pen; fill: the brush). Threads: as CKXControlRenderer.
#pragma once

#include <future>
#include <initializer_list>

#include "model/render/kxcontrolrenderer.h"

class CKXNote;

class CKXNoteRenderer : public CKXControlRenderer
{
public:
    CKXNoteRenderer(CKXNote* note, CKXProject* project);
    ~CKXNoteRenderer() override;

    void Draw(CKXGraphicsContext& context) override;
    // The outline as stroked, one pixel wider on each side; rectangles by their line width.
    wxRect GetBounds() override;
    void Invalidate(int changes) override;
    wxRect GetContentRect(bool withMargins) override;

    // Inside the outline (odd-even rule).
    virtual bool ContainsPoint(double x, double y);
    // On the outline as the pen strokes it.
    virtual bool OutlineContainsPoint(double x, double y);
    // Replaces the path with the outline of the note's shape; empty for an unknown shape.
    virtual void BuildShapePath();
    virtual void BuildPen();
    virtual void BuildBrush();

    CKXNote* GetNote() const { return m_note; }
    const CKXGraphicsPath& GetPath() const { return m_path; }

protected:
    // A closed figure through the points.
    static void AddPolygon(CKXGraphicsPath& path, std::initializer_list<wxPoint2DDouble> points);
    bool IsSpotlight() const;

    CKXNote* m_note;
    CKXGraphicsPath m_path;
    // The style's solid line width found by the last BuildPen; the placeholder uses it.
    int m_outlineWidth = 0;
};

// A 32 x 32 preview of a shape for the shape pickers, drawn once per shape and kept for the
// life of the program. Each call returns a bitmap of its own; any thread.
CKXGraphicsBitmap kxGetShapeIcon(int shapeType);

// The 32 x 32 preview of a shadow preset (0 to 7; others as CKXDropShadow(int)) that the format
// editors show beside its name: a rounded box with the preset's shadow, drawn once per preset.
// Each call returns a bitmap of its own.
CKXGraphicsBitmap kxGetShadowPresetBitmap(int preset);

// Draws every shape icon and shadow preset preview on a worker, so that the first menus and
// property pages asking for them find them kept. Only the first call starts the worker; the
// caller keeps the future until the worker is done (its destructor waits).
std::future<void> kxDrawShapeIconsAhead();
