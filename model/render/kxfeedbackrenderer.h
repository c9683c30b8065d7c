// Draws the keyboard and mouse feedback object: key caps "Ctrl", "Shift", "Alt" and "A" and a
// mouse with no button pressed, in the fill colour and text style of the object. The key,
// label and mouse operations also serve the HTML5 exporter, which draws single key caps and
// pressed mice on contexts of its own. Key labels are rendered once per text and scale.
// Threads: as CKXControlRenderer.
#pragma once

#include <cstdint>
#include <map>

#include "model/render/kxnoterenderer.h"

class CKXControlFeedback;

// The red, green and blue bytes each multiplied by the factor and truncated; alpha kept.
std::uint32_t kxScaleColour(std::uint32_t argb, double factor);

class CKXControlFeedbackRenderer : public CKXNoteRenderer
{
public:
    CKXControlFeedbackRenderer(CKXControlFeedback* feedback, CKXProject* project);
    ~CKXControlFeedbackRenderer() override;

    // The strip of keys and the mouse; no outline, rich text or shadow.
    void Draw(CKXGraphicsContext& context) override;
    wxRect GetBounds() override;
    // Text and geometry changes also drop the rendered labels.
    void Invalidate(int changes) override;
    // Where the first label ("Ctrl") sits.
    wxRect GetPreferredTextRect() override;

    void DrawKey(CKXGraphicsContext& context, const wxRect& key);
    void DrawKeyLabel(CKXGraphicsContext& context, const wxRect& key, const wxString& text);
    void DrawMouse(CKXGraphicsContext& context, const wxRect& mouse, bool leftPressed,
                   bool rightPressed);

private:
    // The solid fill's colour, else opaque white.
    std::uint32_t KeyColour() const;

    // Rendered labels by text, all at the scale m_textBitmapScale.
    std::map<wxString, CKXGraphicsBitmap> m_labels;
};
