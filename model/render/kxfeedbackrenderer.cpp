/*
 * Draws a row of four keyboard keys and a mouse, sized from the height of the object's rectangle
 * and coloured from its fill. Draw lays the row out from left to right and hands each key to
 * DrawKey, then to DrawKeyLabel, so that the label lies over the finished bevels. Label pictures
 * come from the HTML renderer client and stay in a cache keyed by the label's text. That cache
 * holds for one drawing scale and one key size, so a new scale or a geometry or text change
 * empties it. GetPreferredTextRect reads the same cache and measures the text when it finds
 * nothing there.
 */
#include "model/render/kxfeedbackrenderer.h"

#include <cmath>

#include "graphics/render/kxhtmlrenderclient.h"
#include "model/objects/kxcontrolfeedback.h"

namespace {

constexpr std::uint32_t kPressedColour = 0xFF00B050;
// Solid, round caps and round joins.
constexpr int kOutlineStyle = 321;

// The face of a key: inside the bevels, raised above the middle.
wxRect KeyFace(const wxRect& key)
{
    const int h = key.height;
    wxRect face = key;
    // The fractions match those in DrawKey, which keeps the label off the bevels. A key 90 by 60
    // is deflated by 10 + 3 = 13 to 64 by 34 and raised by 3, so the face runs from 10 to 44 below
    // the key's top, while the bevels end at 7 and begin again at 47.
    face.Deflate(h / 6 + static_cast<int>(0.06 * h));
    face.y -= static_cast<int>(0.05 * h);
    return face;
}

} // namespace

std::uint32_t kxScaleColour(std::uint32_t argb, double factor)
{
    const auto scale = [&](int shift) {
        return static_cast<std::uint32_t>(static_cast<int>(((argb >> shift) & 0xFF) * factor) &
                                          0xFF)
               << shift;
    };
    return (argb & 0xFF000000) | scale(16) | scale(8) | scale(0);
}

CKXControlFeedbackRenderer::CKXControlFeedbackRenderer(CKXControlFeedback* feedback,
                                                       CKXProject* project)
    : CKXNoteRenderer(feedback, project)
{
}

CKXControlFeedbackRenderer::~CKXControlFeedbackRenderer() = default;

std::uint32_t CKXControlFeedbackRenderer::KeyColour() const
{
    const CKXFillStyle* fill = m_note->GetStyle().GetFill();
    if (fill && fill->GetType() == kxFILL_SOLID)
        return static_cast<const CKXFillSolidStyle*>(fill)->GetColour();
    // Any other fill, or none, gives opaque white keys.
    return 0xFFFFFFFF;
}

void CKXControlFeedbackRenderer::Draw(CKXGraphicsContext& context)
{
    // The default flags include this bit, so the object draws until a caller clears it with
    // SetFlags.
    if (!(m_flags & kxRENDER_VISIBLE))
        return;
    const wxRect r = m_note->GetRect();
    const int h = r.height, gap = h / 6;
    const struct
    {
        int width;
        const char* label;
    } keys[] = {
        {static_cast<int>(1.5 * h), "Ctrl"},
        {static_cast<int>(1.8 * h), "Shift"},
        {static_cast<int>(1.3 * h), "Alt"},
        {h, "A"},
    };
    // With a height of 60 the gap is 10 and the keys start 0, 100, 218 and 306 from the left. The
    // loop leaves x one gap past the last key, and the mouse adds another, starting at 386.
    int x = r.x;
    for (const auto& key : keys) {
        const wxRect rect(x, r.y, key.width, h);
        DrawKey(context, rect);
        DrawKeyLabel(context, rect, key.label);
        x += key.width + gap;
    }
    DrawMouse(context, wxRect(x + gap, r.y, static_cast<int>(0.6666666666666666 * h), h), false,
              false);
}

void CKXControlFeedbackRenderer::DrawKey(CKXGraphicsContext& context, const wxRect& key)
{
    // A key without area has no gradient to lay out.
    if (key.IsEmpty())
        return;
    const double x = key.x, y = key.y, w = key.width, h = key.height;
    const double r = static_cast<int>(0.06 * key.height);
    const double k = static_cast<int>(0.05 * key.height);
    const double b = key.height / 6;
    // Each end of the gradient shades half a key height: 90 by 60 gives e = 1/3 and stops at 0,
    // 1/3, 2/3 and 1. A square key gives 0.5, where the middle stops meet; a key narrower than
    // tall would put them out of order.
    const double e = h / (2 * w);
    const std::uint32_t c = KeyColour(), c8 = kxScaleColour(c, 0.8), c7 = kxScaleColour(c, 0.7);

    context.SetPen(CKXGraphicsPen());
    const double positions[] = {0, e, 1 - e, 1};
    const std::uint32_t colours[] = {c8, c, c, c8};
    context.SetBrush(CKXGraphicsBrush(4, positions, colours, x, y, x + w, y));
    context.DrawRoundedRectangle(x, y, w, h, r);

    // Bevels around a face that sits k above the middle: the bottom one is the thickest.
    const auto bevel = [&](std::uint32_t colour, std::initializer_list<wxPoint2DDouble> points) {
        CKXGraphicsPath path = context.CreatePath();
        AddPolygon(path, points);
        context.SetBrush(CKXGraphicsBrush(colour));
        context.FillPath(path, KXFillRule::Alternate);
    };
    // At a height of 60, b is 10 and k is 3, so the bottom bevel is 13 thick, the top one 7 and
    // the sides 10.
    bevel(c7, {{x, y + h}, {x + b, y + h - k - b}, {x + w - b, y + h - k - b}, {x + w, y + h}});
    bevel(c8, {{x, y}, {x + b, y + b - k}, {x + w - b, y + b - k}, {x + w, y}});
    bevel(c8, {{x, y}, {x + b, y + b - k}, {x + b, y + h - k - b}, {x, y + h}});
    bevel(c8, {{x + w, y}, {x + w - b, y + b - k}, {x + w - b, y + h - k - b}, {x + w, y + h}});

    // Stroked last with a null brush, so the bevels neither cover the outline nor get painted
    // over.
    context.SetPen(CKXGraphicsPen(kxScaleColour(c, 0.3), 1, kOutlineStyle, 0, nullptr));
    context.SetBrush(CKXGraphicsBrush());
    context.DrawRoundedRectangle(x, y, w, h, r);
}

void CKXControlFeedbackRenderer::DrawMouse(CKXGraphicsContext& context, const wxRect& mouse,
                                           bool leftPressed, bool rightPressed)
{
    if (mouse.IsEmpty())
        return;
    const double x = mouse.x, y = mouse.y, w = mouse.width, h = mouse.height;
    const double radius = 2 * std::min(mouse.width, mouse.height) / 6;
    const std::uint32_t c = KeyColour(), c8 = kxScaleColour(c, 0.8);

    context.SetPen(CKXGraphicsPen());
    const double positions[] = {0, 0.5, 1};
    const std::uint32_t colours[] = {c8, c, c8};
    context.SetBrush(CKXGraphicsBrush(3, positions, colours, x, y, x + w, y));
    context.DrawRoundedRectangle(x, y, w, h, radius);

    // Redraws the whole body clipped to one half of the upper third, so the pressed colour follows
    // the rounded corner. PopState lifts the clip before the other button or the outline is drawn.
    const auto press = [&](double left) {
        context.SetBrush(CKXGraphicsBrush(kPressedColour));
        context.PushState();
        context.Clip(left, y, w / 2, h / 3);
        context.DrawRoundedRectangle(x, y, w, h, radius);
        context.PopState();
    };
    if (leftPressed)
        press(x);
    if (rightPressed)
        press(x + w / 2);

    context.SetPen(CKXGraphicsPen(kxScaleColour(c, 0.3), 1, kOutlineStyle, 0, nullptr));
    const int third = mouse.y + mouse.height / 3, middle = mouse.x + mouse.width / 2;
    context.StrokeLine(mouse.x, third, mouse.x + mouse.width, third);
    context.StrokeLine(middle, mouse.y, middle, third);
    context.SetBrush(CKXGraphicsBrush());
    context.DrawRoundedRectangle(x, y, w, h, radius);
}

void CKXControlFeedbackRenderer::DrawKeyLabel(CKXGraphicsContext& context, const wxRect& key,
                                              const wxString& text)
{
    if (text.empty())
        return;
    const wxRect face = KeyFace(key);
    // The limit is in slide pixels, whatever the zoom: a key 6 high leaves a face 4 high and gets
    // no label, one 7 high leaves 5 and does.
    if (face.width < 5 || face.height < 5)
        return;
    double x, y, w, h;
    const double scale = MapToDevice(context, face, x, y, w, h);
    // The cached pictures are drawn at their own pixel size, so those made for another scale would
    // come out too large or too small. The tolerance ignores rounding noise in the transform.
    if (std::fabs(scale - m_textBitmapScale) > 0.0001) {
        m_labels.clear();
        m_textBitmapScale = scale;
    }
    const CKXTextStyle* style = m_note->GetStyle().GetText();
    CKXGraphicsBitmap& label = m_labels[text];
    if (label.IsNull()) {
        // A failed render stays empty and is tried again next time.
        int width = face.width, height = face.height;
        label = kxGetHTMLRenderClient().Render(kxMakeHtmlDocument(text, style), width, height,
                                               scale, true, 2000, true);
    }
    if (label.IsNull())
        return;
    DrawAligned(context, label, face, x, y, w, h, style);
}

wxRect CKXControlFeedbackRenderer::GetBounds()
{
    wxRect bounds = m_note->GetRect();
    bounds.width += 1;
    bounds.height += 1;
    return bounds;
}

void CKXControlFeedbackRenderer::Invalidate(int changes)
{
    // The cache key holds no size, so without this a resized key would keep the label made for its
    // old face.
    if (changes & (kxCHANGE_TEXT | kxCHANGE_GEOMETRY))
        m_labels.clear();
    CKXNoteRenderer::Invalidate(changes);
}

wxRect CKXControlFeedbackRenderer::GetPreferredTextRect()
{
    const wxRect r = m_note->GetRect();
    const int h = r.height;
    wxRect face = r;
    face.Deflate(h / 6 + static_cast<int>(0.06 * h));
    face.height -= static_cast<int>(0.05 * h);

    const CKXTextStyle* style = m_note->GetStyle().GetText();
    int width = face.width, height = face.height;
    // "Ctrl" stands in for all the labels. Using find adds no empty entry when this is called
    // before the first drawing.
    const auto cached = m_labels.find("Ctrl");
    if (cached != m_labels.end() && !cached->second.IsNull()) {
        width = cached->second.GetWidth();
        height = cached->second.GetHeight();
    } else {
        int limit = 0;
        m_note->GetTextLayout(width, height, limit);
        kxGetHTMLRenderClient().Measure(kxMakeHtmlDocument("Ctrl", style), width, height, limit,
                                        true);
    }
    double x = face.x, y = face.y;
    AlignInBox(x, y, face.width, face.height, width, height, style);
    return wxRect(std::lround(x), std::lround(y), width, height);
}
