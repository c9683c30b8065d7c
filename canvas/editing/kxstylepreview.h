// The sample the style previews draw: a rounded rectangle reading "Abc" over a checkerboard,
// drawn by the note renderer into an off-screen bitmap. The renderer is kept between draws, so
// an unchanged sample costs no new text rendering; whoever changes the note's style says what
// changed through Invalidate. GUI thread only (the page and frame previews).
#pragma once

#include <memory>

#include "graphics/context/contextbase.h"

class CKXNote;
class CKXNoteRenderer;
class CKXProject;

class KXStyleSample
{
public:
    KXStyleSample();
    ~KXStyleSample();
    KXStyleSample(const KXStyleSample&) = delete;
    KXStyleSample& operator=(const KXStyleSample&) = delete;

    CKXNote& GetNote() { return *m_note; }
    // Resolves the sample's base style and resources while drawing; not owned.
    void SetProject(CKXProject* project);
    CKXProject* GetProject() const { return m_project; }
    // Drops the renderer's caches for the note's change bits.
    void Invalidate(int changes);
    // Fills bitmap with the checkerboard (made in brush on first use) and draws the note in it,
    // 16 pixels in from every side.
    void Draw(CKXGraphicsBitmap& bitmap, CKXGraphicsBrush& brush);

private:
    std::unique_ptr<CKXNote> m_note;
    std::unique_ptr<CKXNoteRenderer> m_renderer;
    CKXProject* m_project = nullptr;
};
