/*
 * Turns a note's shape, line and fill into a cached path, pen and brush, paints them with the text
 * on top, and answers hit tests and bounds from the same path. Gradient and image brushes are laid
 * over the box of the path, so the path has to exist before the brush. A null path, pen or brush
 * means not built yet or nothing to draw, and Invalidate resets what a change affects so that the
 * next use builds it again. The icon functions at the end draw temporary notes through this
 * renderer and keep the results in maps guarded by a mutex.
 */
#include "model/render/kxnoterenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <mutex>

#include "model/objects/kxanswerlist.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The side of a callout's rectangle that makes the detour to the tip, and the base of the
// pointer in tenths of that side, in drawing order.
enum class KXSide { Top, Right, Bottom, Left };

// The outline runs clockwise on the screen, so along the bottom and left sides, which are drawn
// backwards, first is larger than second.
struct KXCalloutBase
{
    KXSide side;
    int first, second;
};

// The signs of a0 (across) and a1 (down) pick the quadrant of the tip, and the larger magnitude
// picks the side. For (0.5, -2) that is the top side with its base from 6 to 8 tenths; for (3, 1)
// it is the right side, also 6 to 8. Equal magnitudes go to the top or bottom.
KXCalloutBase CalloutBase(double a0, double a1)
{
    if (a0 <= 0 && a1 <= 0)
        return std::fabs(a1) >= std::fabs(a0) ? KXCalloutBase{KXSide::Top, 2, 4}
                                              : KXCalloutBase{KXSide::Left, 4, 2};
    if (a0 > 0 && a1 <= 0)
        return std::fabs(a1) >= std::fabs(a0) ? KXCalloutBase{KXSide::Top, 6, 8}
                                              : KXCalloutBase{KXSide::Right, 2, 4};
    if (a0 <= 0)
        return std::fabs(a0) > std::fabs(a1) ? KXCalloutBase{KXSide::Left, 8, 6}
                                             : KXCalloutBase{KXSide::Bottom, 4, 2};
    return a0 > a1 ? KXCalloutBase{KXSide::Right, 6, 8} : KXCalloutBase{KXSide::Bottom, 8, 6};
}

// A rectangle, or one with rounded corners of radius r, whose side makes a pointed detour
// to the tip. Each figure ends with an edge back to its first point.
void AddCallout(CKXGraphicsPath& path, double x, double y, double w, double h, double r,
                const wxPoint2DDouble& tip, const KXCalloutBase& base)
{
    // Called once for each side, it adds points for the chosen one and nothing for the others. For
    // a top side 100 wide from x = 0 with base 2 and 4, the line goes to 20, out to the tip and
    // back to 40.
    const auto detour = [&](KXSide side) {
        if (side != base.side)
            return;
        const double f1 = base.first, f2 = base.second;
        switch (side) {
        case KXSide::Top:
            path.AddLineToPoint(x + w * f1 / 10, y);
            path.AddLineToPoint(tip);
            path.AddLineToPoint(x + w * f2 / 10, y);
            break;
        case KXSide::Right:
            path.AddLineToPoint(x + w, y + h * f1 / 10);
            path.AddLineToPoint(tip);
            path.AddLineToPoint(x + w, y + h * f2 / 10);
            break;
        case KXSide::Bottom:
            path.AddLineToPoint(x + w * f1 / 10, y + h);
            path.AddLineToPoint(tip);
            path.AddLineToPoint(x + w * f2 / 10, y + h);
            break;
        case KXSide::Left:
            path.AddLineToPoint(x, y + h * f1 / 10);
            path.AddLineToPoint(tip);
            path.AddLineToPoint(x, y + h * f2 / 10);
            break;
        }
    };
    // Sides and corners must keep this clockwise order: each arc begins where the line before it
    // ended, and a detour belongs between the two corners of its side. With r at 0 the arcs are
    // skipped and the lines meet in the corners.
    path.MoveToPoint(x + r, y);
    detour(KXSide::Top);
    path.AddLineToPoint(x + w - r, y);
    if (r > 0)
        path.AddArc(x + w - r, y + r, r, -kPi / 2, 0, true);
    detour(KXSide::Right);
    path.AddLineToPoint(x + w, y + h - r);
    if (r > 0)
        path.AddArc(x + w - r, y + h - r, r, 0, kPi / 2, true);
    detour(KXSide::Bottom);
    path.AddLineToPoint(x + r, y + h);
    if (r > 0)
        path.AddArc(x + r, y + h - r, r, kPi / 2, kPi, true);
    detour(KXSide::Left);
    path.AddLineToPoint(x, y + r);
    if (r > 0)
        path.AddArc(x + r, y + r, r, -kPi, -kPi / 2, true);
    path.CloseSubpath();
}

// Tells the brushes that depend on the outline from solid ones, which do not.
bool IsGradientOrImage(const CKXFillStyle* fill)
{
    return fill && (fill->GetType() == kxFILL_GRADIENT || fill->GetType() == kxFILL_IMAGE);
}

} // namespace

CKXNoteRenderer::CKXNoteRenderer(CKXNote* note, CKXProject* project)
    : CKXControlRenderer(note, project), m_note(note)
{
}

CKXNoteRenderer::~CKXNoteRenderer() = default;

bool CKXNoteRenderer::IsSpotlight() const
{
    return m_note && m_note->GetNoteType() == kxNOTE_SPOTLIGHT;
}

wxRect CKXNoteRenderer::GetContentRect(bool withMargins)
{
    return m_note->GetContentRect(withMargins);
}

// ---- outline

void CKXNoteRenderer::AddPolygon(CKXGraphicsPath& path,
                                 std::initializer_list<wxPoint2DDouble> points)
{
    // The first point starts the figure and the others are joined to it by lines.
    bool first = true;
    for (const wxPoint2DDouble& p : points) {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    path.CloseSubpath();
}

void CKXNoteRenderer::BuildShapePath()
{
    // Cleared first, so a note without a valid shape, or with a type not listed below, ends up
    // with a null path. Draw then leaves out fill and outline but can still show text.
    m_path = CKXGraphicsPath();
    if (!m_note || !m_note->HasValidShape())
        return;
    const wxRect rect = m_note->GetShapeRect();
    const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const double a0 = m_note->GetAdjust(0), a1 = m_note->GetAdjust(1);
    const wxPoint tipPoint = m_note->GetHandlePoint(0);
    const wxPoint2DDouble tip(tipPoint.x, tipPoint.y);
    CKXGraphicsPath& p = m_path;
    switch (m_note->GetShapeType()) {
    case kxSHAPE_RECTANGLE:
        p.AddRectangle(x, y, w, h);
        break;
    case kxSHAPE_ROUNDED_RECTANGLE:
        // a0 is the share of half the shorter side: 0.5 on a 100 x 60 rectangle gives a radius of
        // 15.
        p.AddRoundedRectangle(x, y, w, h, a0 * std::min(w / 2, h / 2));
        break;
    case kxSHAPE_RECTANGLE_CALLOUT:
    case kxSHAPE_ROUNDED_CALLOUT: {
        // The radius is at most a fifth of either side, and the pointer's base lies between 2 and
        // 8 tenths, so the base cannot run into a rounded corner.
        const double r = m_note->GetShapeType() == kxSHAPE_ROUNDED_CALLOUT ? 0.2 * std::min(w, h)
                                                                           : 0;
        AddCallout(p, x, y, w, h, r, tip, CalloutBase(a0, a1));
        break;
    }
    case kxSHAPE_RIGHT_ARROW: {
        // a0 sets where the head begins, a1 how much of the height the shaft gives up. On a 100 x
        // 40 rectangle at (0, 0) with 0.6 and 0.5, the head begins at 60 and the shaft runs from
        // 10 to 30.
        const double b = x + a0 * w, t = y + a1 * h / 2, u = y + h - a1 * h / 2;
        AddPolygon(p, {{x, t}, {b, t}, {b, y}, {x + w, y + h / 2}, {b, y + h}, {b, u}, {x, u},
                       {x, t}});
        break;
    }
    case kxSHAPE_LEFT_ARROW: {
        // Mirrored: with the same 0.6 the head takes up the left 40 of 100, so a larger a0 means a
        // shorter head in all four arrows.
        const double b = x + (1 - a0) * w, t = y + a1 * h / 2, u = y + h - a1 * h / 2;
        AddPolygon(p, {{x + w, t}, {b, t}, {b, y}, {x, y + h / 2}, {b, y + h}, {b, u}, {x + w, u},
                       {x + w, t}});
        break;
    }
    case kxSHAPE_UP_ARROW: {
        // As the left arrow with the axes swapped: a1 now narrows the shaft from the left and the
        // right.
        const double b = y + (1 - a0) * h, l = x + a1 * w / 2, r = x + w - a1 * w / 2;
        AddPolygon(p, {{l, y + h}, {l, b}, {x, b}, {x + w / 2, y}, {x + w, b}, {r, b}, {r, y + h},
                       {l, y + h}});
        break;
    }
    case kxSHAPE_DOWN_ARROW: {
        const double b = y + a0 * h, l = x + a1 * w / 2, r = x + w - a1 * w / 2;
        AddPolygon(p, {{l, y}, {l, b}, {x, b}, {x + w / 2, y + h}, {x + w, b}, {r, b}, {r, y},
                       {l, y}});
        break;
    }
    case kxSHAPE_OVAL_CALLOUT: {
        // Drawn on the unit circle, then mapped onto the rectangle's ellipse; the pointer's
        // base spans 0.3 radians centred on the tip's direction.
        const double theta = std::atan2(a1, a0);
        // The tip is given in halves of the width and height from the centre: (0, 2) ends up one
        // full height below the centre. The arc goes nearly all the way round, and the two lines
        // to the tip close the gap.
        p.MoveToPoint(a0, a1);
        p.AddArc(0, 0, 1, theta + 0.15, theta + 2 * kPi - 0.15, true);
        p.AddLineToPoint(a0, a1);
        p.CloseSubpath();
        CKXGraphicsMatrix matrix;
        // Points are scaled first and moved second; the other way round, the move to the centre
        // would be scaled too.
        matrix.Translate(x + w / 2, y + h / 2);
        matrix.Scale(w / 2, h / 2);
        p.Transform(matrix);
        break;
    }
    case kxSHAPE_CROSS: {
        // The notch is cut to whole pixels: 0.25 on a 100 x 60 rectangle gives 7.5, which becomes
        // 7.
        const double c = std::trunc(a0 * std::min(w / 2, h / 2));
        AddPolygon(p, {{x + c, y}, {x + w - c, y}, {x + w - c, y + c}, {x + w, y + c},
                       {x + w, y + h - c}, {x + w - c, y + h - c}, {x + w - c, y + h},
                       {x + c, y + h}, {x + c, y + h - c}, {x, y + h - c}, {x, y + c},
                       {x + c, y + c}, {x + c, y}});
        break;
    }
    case kxSHAPE_OVAL:
        p.AddEllipse(x, y, w, h);
        break;
    case kxSHAPE_DIAMOND:
        AddPolygon(p, {{x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2},
                       {x + w / 2, y}});
        break;
    default:
        break;
    }
}

void CKXNoteRenderer::BuildPen()
{
    m_pen = MakeLinePen(m_note->GetStyle().GetLine(), m_outlineWidth);
}

void CKXNoteRenderer::BuildBrush()
{
    // Any early return below leaves this null brush, which Draw counts as no fill when it decides
    // about the placeholder.
    m_brush = CKXGraphicsBrush();
    const CKXFillStyle* fill = m_note->GetStyle().GetFill();
    if (!fill)
        return;
    const double slideWidth = GetSlideSize().x, slideHeight = GetSlideSize().y;
    switch (fill->GetType()) {
    case kxFILL_SOLID: {
        const std::uint32_t colour = static_cast<const CKXFillSolidStyle*>(fill)->GetColour();
        // A colour with zero alpha gives no brush, so a note that is transparent and has no line
        // or text counts as empty.
        if (colour >> 24)
            m_brush = CKXGraphicsBrush(colour);
        break;
    }
    case kxFILL_GRADIENT: {
        const auto* gradient = static_cast<const CKXFillGradientStyle*>(fill);
        const int* positions = nullptr;
        const std::uint32_t* colours = nullptr;
        int count = 0;
        gradient->GetStops(positions, colours, count);
        // As with the solid fill, a gradient whose stops are all fully transparent counts as none.
        if (count < 1 ||
            std::none_of(colours, colours + count, [](std::uint32_t c) { return (c >> 24) != 0; }))
            return;
        const std::vector<double> stops = kxAdjustsToDoubles(positions, count);
        // Needs a built path; Draw sees to that before it calls BuildBrush.
        const wxRect2DDouble box = m_path.GetBoxRect();
        if (gradient->GetGradientStyle() == 1) {
            const wxPoint2DDouble c = box.GetCentre();
            double radius;
            if (IsSpotlight()) {
                // Out to the slide corner farthest from the centre.
                const double cornerX = slideWidth > 2 * c.m_x ? slideWidth : 0;
                // On a 1280 x 720 slide with the centre at (300, 500), the farthest corner is
                // (1280, 0) and the radius about 1100, so the gradient reaches across the whole
                // dimmed area.
                const double cornerY = slideHeight > 2 * c.m_y ? slideHeight : 0;
                radius = std::hypot(cornerX - c.m_x, cornerY - c.m_y);
            } else {
                // Half the diagonal, so that the circle reaches the corners of the box: 50 for a
                // box of 60 x 80.
                radius = std::hypot(box.m_width / 2, box.m_height / 2);
            }
            m_brush = CKXGraphicsBrush(count, stops.data(), colours, c.m_x, c.m_y, c.m_x, c.m_y,
                                       radius);
            break;
        }
        // Linear: across the whole extent of the shape in the direction of the rotation.
        const double rotation = gradient->GetRotation();
        CKXGraphicsPath extent;
        if (IsSpotlight())
            extent.AddRectangle(0, 0, slideWidth, slideHeight);
        else
            extent = m_path;
        CKXGraphicsMatrix unturn;
        // The outline is turned back by the rotation and its upright box measured there; the width
        // of that box is the length the gradient must cover. For a 200 x 100 rectangle and a
        // quarter turn it is 100, the rectangle's height.
        unturn.Rotate(-rotation);
        extent.Transform(unturn);
        const wxRect2DDouble q = extent.GetBoxRect();
        // Defined on a line of length 1 around the origin. The matrix below scales it to the
        // measured box, moves it to the box's centre and turns it last, because that centre was
        // measured in the turned-back position.
        m_brush = CKXGraphicsBrush(count, stops.data(), colours, -0.5, 0, 0.5, 0);
        CKXGraphicsMatrix matrix;
        matrix.Rotate(rotation);
        matrix.Translate(q.GetCentre().m_x, q.GetCentre().m_y);
        matrix.Scale(q.m_width, q.m_height);
        m_brush.SetTransform(matrix);
        break;
    }
    case kxFILL_IMAGE: {
        const auto* image = static_cast<const CKXFillImageStyle*>(fill);
        if (m_path.IsNull())
            BuildShapePath();
        const wxRect2DDouble r = IsSpotlight()      ? wxRect2DDouble(0, 0, slideWidth, slideHeight)
                                 : m_path.IsNull() ? wxRect2DDouble(0, 0, 1, 1)
                                                   : m_path.GetBoxRect();
        PrepareFillImage(*image);
        if (m_fillImage.IsNull())
            return;
        m_brush = CKXGraphicsBrush(m_fillImage);
        CKXGraphicsMatrix matrix;
        matrix.Translate(r.m_x, r.m_y);
        // Mode 1 stretches the picture over the box: 50 x 50 pixels on 200 x 100 are scaled by 4
        // and 2. In other modes the picture keeps its size and starts at the corner of the box.
        if (image->GetMode() == 1)
            matrix.Scale(r.m_width / m_fillImage.GetWidth(), r.m_height / m_fillImage.GetHeight());
        m_brush.SetTransform(matrix);
        break;
    }
    default:
        break;
    }
}

// ---- drawing

void CKXNoteRenderer::Draw(CKXGraphicsContext& context)
{
    if (m_note->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN))
        return;
    if (m_flags & kxRENDER_SHADOW)
        DrawShadow(context);
    // Saved and restored around everything below, so that the pen and brush set here do not reach
    // the next object drawn on this context.
    context.PushState();
    bool empty = true;

    if (m_path.IsNull())
        BuildShapePath();
    if (!m_path.IsNull()) {
        if (m_pen.IsNull())
            BuildPen();
        // Must follow BuildShapePath, because gradients and pictures measure the path.
        if (m_brush.IsNull())
            BuildBrush();
        context.SetPen(m_pen);
        context.SetBrush(m_brush);
        if (IsSpotlight()) {
            // The whole slide but the inside of the shape.
            CKXGraphicsPath dimmed = m_path;
            // Under the alternate rule the inside of the shape, covered by both figures, counts as
            // outside and stays clear. The line is stroked from m_path alone, as stroking the
            // combined path would also outline the slide.
            dimmed.AddRectangle(0, 0, GetSlideSize().x, GetSlideSize().y);
            context.FillPath(dimmed, KXFillRule::Alternate);
            context.StrokePath(m_path);
        } else {
            context.DrawPath(m_path, KXFillRule::Alternate);
        }
        empty = m_pen.IsNull() && m_brush.IsNull();
    }

    if (m_flags & kxRENDER_TEXT) {
        const wxRect r = GetContentRect(true);
        // A letter from the numbering source counts as text, so an answer label with no text of
        // its own is drawn too.
        const bool hasText = !m_note->GetHtmlText().empty() ||
                             (m_numbering && !m_numbering->GetLabel(m_note).empty());
        // Text counts as content just when it was really drawn; an area less than 5 pixels wide or
        // high leaves the note open to the placeholder.
        if (hasText && r.width >= 5 && r.height >= 5 && DrawTextBitmap(context, r))
            empty = false;
    }

    if ((m_flags & kxRENDER_PLACEHOLDER) && empty && !m_path.IsNull()) {
        // A note without a line may have a width of 0 here; the placeholder's outline needs at
        // least 1.
        if (m_outlineWidth == 0)
            m_outlineWidth = 1;
        context.SetPen(CKXGraphicsPen(0xFF333333, m_outlineWidth, 324, 0, nullptr));
        context.SetBrush(CKXGraphicsBrush(0x80C6C7C6));
        context.DrawPath(m_path, KXFillRule::Alternate);
    }
    context.PopState();
}

wxRect CKXNoteRenderer::GetBounds()
{
    wxRect b = m_note->GetRect();
    const int shape = m_note->GetShapeType();
    // Plain and rounded rectangles do not reach beyond their rectangle except by half the line, so
    // their bounds need no path. Callout tips can lie far outside, so other shapes are measured
    // with the pen.
    if (shape != kxSHAPE_RECTANGLE && shape != kxSHAPE_ROUNDED_RECTANGLE) {
        if (m_path.IsNull())
            BuildShapePath();
        if (!m_path.IsNull()) {
            if (m_pen.IsNull())
                BuildPen();
            const wxRect2DDouble box = m_path.GetBounds(m_pen, CKXGraphicsMatrix());
            b.x = static_cast<int>(box.m_x);
            b.y = static_cast<int>(box.m_y);
            b.width = static_cast<int>(std::lround(box.m_x + box.m_width)) - b.x;
            b.height = static_cast<int>(std::lround(box.m_y + box.m_height)) - b.y;
            // The extra pixel makes up for the rounding: a left edge at -0.6 is truncated to 0,
            // and inflating moves it to -1.
            b.Inflate(1);
        }
    } else {
        const CKXLineStyle* line = m_note->GetStyle().GetLine();
        const int width =
            line && line->GetType() == kxLINE_SOLID ? static_cast<const CKXLineSolidStyle*>(line)->GetWidth() : 0;
        if (width > 0) {
            b.width += width;
            b.height += width;
            b.x -= width / 2;
            b.y -= width / 2;
        }
    }
    wxRect result = b;
    wxRect shadow;
    // The shadow is worked out from the note's own bounds, before the slide is added for a
    // spotlight.
    if ((m_flags & kxRENDER_SHADOW) && GetShadowRect(b, shadow))
        result.Union(shadow);
    if (IsSpotlight())
        result.Union(wxRect(0, 0, GetSlideSize().x, GetSlideSize().y));
    return result;
}

void CKXNoteRenderer::Invalidate(int changes)
{
    DropCaches(changes);
    // Moving or resizing changes outline and shadow. The pen and a solid brush do not depend on
    // position and are left as they are.
    if (changes & kxCHANGE_GEOMETRY) {
        m_path = CKXGraphicsPath();
        m_shadowBitmap = CKXGraphicsBitmap();
        // Gradients and pictures are laid over the outline.
        if (IsGradientOrImage(m_note->GetStyle().GetFill()))
            m_brush = CKXGraphicsBrush();
    }
}

// ---- hit tests

bool CKXNoteRenderer::ContainsPoint(double x, double y)
{
    if (m_path.IsNull())
        BuildShapePath();
    // The same fill rule as in Draw, so a hit matches the painted area. For a spotlight the hit is
    // inside the shape, the part that stays clear.
    return !m_path.IsNull() && m_path.Contains(x, y, KXFillRule::Alternate);
}

bool CKXNoteRenderer::OutlineContainsPoint(double x, double y)
{
    if (m_path.IsNull())
        BuildShapePath();
    if (m_path.IsNull())
        return false;
    if (m_pen.IsNull())
        BuildPen();
    // The pen is needed because its width decides how far from the path a point still touches the
    // line.
    return m_path.IsOutlineVisible(x, y, m_pen);
}

// ---- shape icons

namespace {

// Per shadow preset, the box stands back from the side its shadow falls to, so the shadow fits
// the picture.
const wxPoint kShadowOffsets[] = {{3, 3}, {0, 3}, {-3, 3}, {3, -3}, {0, -3}, {-3, -3}, {-3, 0}, {3, 0}};
// Taken from the table, so that the range check and the loop further down follow when a row is
// added.
constexpr int kShadowPresets = static_cast<int>(std::size(kShadowOffsets));

// The note drawn alone into a transparent 32 x 32 bitmap.
CKXGraphicsBitmap NoteRendererIcon(CKXNote& note)
{
    CKXNoteRenderer renderer(&note, nullptr);
    CKXGraphicsBitmap icon(32, 32);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(icon));
    if (context && context->IsOk()) {
        context->SetBrush(CKXGraphicsBrush(0u));
        context->SetCompositionMode(1);
        // From -1 to 33 in both directions, so that the edge pixels of the bitmap are covered as
        // well.
        context->DrawRectangle(-1, -1, 34, 34);
        context->SetCompositionMode(0);
        renderer.Draw(*context);
    }
    return icon;
}

} // namespace

CKXGraphicsBitmap kxGetShapeIcon(int shapeType)
{
    static std::mutex lock;
    static std::map<int, CKXGraphicsBitmap> icons;
    // Held while drawing too, so two threads asking for the same type do not draw it twice; the
    // second waits and finds the finished icon.
    std::lock_guard<std::mutex> guard(lock);
    const auto it = icons.find(shapeType);
    // Callers get a copy, and the cached bitmap stays with the map.
    if (it != icons.end())
        return kxCopyBitmap(it->second);

    CKXNote note;
    note.SetNoteType(kxNOTE_SHAPE);
    note.SetShapeType(shapeType);
    const bool callout = shapeType == kxSHAPE_RECTANGLE_CALLOUT ||
                         shapeType == kxSHAPE_ROUNDED_CALLOUT || shapeType == kxSHAPE_OVAL_CALLOUT;
    if (callout) {
        // The box is kept 18 high, ending at 20, to leave room for the pointer down to the lower
        // left corner of the 32 x 32 icon.
        note.SetRect(wxRect(2, 2, 28, 18));
        note.SetHandlePoint(0, wxPoint(0, 32));
    } else {
        note.SetRect(wxRect(2, 2, 28, 28));
    }
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetWidth(1);
    line->SetColour(0xFF98B954);
    note.GetStyle().GetOwn().SetLine(std::move(line));
    auto fill = std::make_unique<CKXFillGradientStyle>();
    const int positions[] = {0, 333, 1000};
    const std::uint32_t colours[] = {0xFFFFFFFF, 0xFFBDFB60, 0xFFFFFFFF};
    fill->SetStops(positions, colours, 3);
    note.GetStyle().GetOwn().SetFill(std::move(fill));

    // Kept also when nothing could be drawn: the picture then stays blank.
    const CKXGraphicsBitmap icon = NoteRendererIcon(note);
    icons[shapeType] = icon;
    return kxCopyBitmap(icon);
}

CKXGraphicsBitmap kxGetShadowPresetBitmap(int preset)
{
    static std::mutex lock;
    static std::map<int, CKXGraphicsBitmap> previews;
    std::lock_guard<std::mutex> guard(lock);
    const auto it = previews.find(preset);
    if (it != previews.end())
        return kxCopyBitmap(it->second);

    CKXNote note;
    note.SetNoteType(kxNOTE_SHAPE);
    note.SetShapeType(kxSHAPE_ROUNDED_RECTANGLE);
    wxRect rect(5, 5, 22, 22);
    // Preset 0 moves the box from (5, 5) to (8, 8), which leaves 8 pixels free at the left and top
    // and 2 at the right and bottom. A preset outside the table keeps the centred box.
    if (preset >= 0 && preset < kShadowPresets)
        rect.Offset(kShadowOffsets[preset]);
    note.SetRect(rect);
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetWidth(1);
    line->SetColour(0xFFF5F5F5);
    note.GetStyle().GetOwn().SetLine(std::move(line));
    auto fill = std::make_unique<CKXFillGradientStyle>();
    const int positions[] = {0, 333, 1000};
    const std::uint32_t colours[] = {0xFFFFFFFF, 0xFFF5F5F5, 0xFFFFFFFF};
    fill->SetStops(positions, colours, 3);
    note.GetStyle().GetOwn().SetFill(std::move(fill));
    note.GetStyle().GetOwn().SetShadow(std::make_unique<CKXDropShadow>(preset));
    const CKXGraphicsBitmap preview = NoteRendererIcon(note);
    previews[preset] = preview;
    return kxCopyBitmap(preview);
}

std::future<void> kxDrawShapeIconsAhead()
{
    static std::atomic<bool> started = false;
    // The exchange lets exactly one caller start the work, even when two arrive together. Later
    // callers get an empty future, so they must check valid() before waiting on it.
    if (started.exchange(true))
        return {};
    // The destructor of a future from std::async waits for the task, so a caller who drops the
    // result at once is held up until all icons are drawn. The locks are taken per icon, so other
    // threads can get theirs in between.
    return std::async(std::launch::async, [] {
        // In the order a project window asks for them: its shape menu, then its properties.
        for (int type = 0; type < kxSHAPE_COUNT; ++type)
            kxGetShapeIcon(type);
        // The presets the shadow pickers offer.
        for (int preset = 0; preset < kShadowPresets; ++preset)
            kxGetShadowPresetBitmap(preset);
    });
}
