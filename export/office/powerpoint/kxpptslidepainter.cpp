/*
 * Draws slides and shapes of a presentation model into bitmaps and saves them as picture files.
 * The two render functions work out a size and a points-to-pixels mapping, open a graphics context
 * on a bitmap and hand the shapes to one Painter, which picks a drawing routine by shape type.
 * Painting order is stacking order: page, background, master shapes, then the slide's own shapes.
 * Pen, brush and font are state of the shared context, so each routine sets what it needs before
 * it draws. A null bitmap means nothing could be drawn, and SavePicture turns it into an error
 * text. A static initializer at the end installs the callbacks at program start.
 */
#include "export/office/powerpoint/kxpptslidepainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include <wx/font.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/quantize.h>

#include "graphics/context/contextbase.h"
#include "platform/office/kxofficepicture.h"
#include "platform/office/presentation/kxpresentationmodel.h"

using namespace kxppt;

namespace {

// Small, medium and large arrowheads: so many times the line's weight.
double ArrowheadScale(long size)
{
    // Sizes below 1 count as small and sizes above 3 as large, so no value is refused.
    return size <= 1 ? 2.0 : size == 2 ? 3.0 : 5.0;
}

constexpr double kPi = 3.14159265358979323846;
// What the built-in template gives a shape that sets nothing of its own.
constexpr long kThemeFill = 0xC47244;  // 0x00BBGGRR of (68, 114, 196)
constexpr long kThemeLine = 0x8F522F;  // (47, 82, 143)
constexpr long kThemeText = 0x000000;
constexpr long kThemeBackground = 0xFFFFFF;
const wxString kThemeFace = "Liberation Sans";

// Model colours keep red in the low byte, while the brushes and pens here take alpha, red, green,
// blue from the high byte down. For example 0xC47244 at transparency 0.5 gives opacity 127.5,
// rounded to 128, and so 0x804472C4.
std::uint32_t Argb(long bgr, double transparency)
{
    // Without the clamp, a transparency outside 0 to 1 would give an alpha that does not fit its
    // eight bits.
    const double opacity = std::clamp(1.0 - transparency, 0.0, 1.0);
    const std::uint32_t a = std::uint32_t(std::lround(opacity * 255));
    const std::uint32_t r = std::uint32_t(bgr & 0xFF), g = std::uint32_t((bgr >> 8) & 0xFF),
                        b = std::uint32_t((bgr >> 16) & 0xFF);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

wxColour Colour(long bgr)
{
    return wxColour((unsigned char)(bgr & 0xFF), (unsigned char)((bgr >> 8) & 0xFF), (unsigned char)((bgr >> 16) & 0xFF));
}

// Picture bytes of the package or of a file added to the model; nothing else is ever read.
CKXGraphicsBitmap LoadBlob(const Presentation& presentation, int index)
{
    // An index outside the list, negative ones included, gives a null bitmap, just as a picture
    // that cannot be decoded does. Callers test IsNull and go on without the picture.
    if (index < 0 || index >= int(presentation.blobs.size()))
        return CKXGraphicsBitmap();
    const Blob& blob = presentation.blobs[size_t(index)];
    wxImage image;
    // Holds back wxWidgets' own messages until the function returns, so a picture that cannot be
    // decoded does not raise a log message in the middle of painting.
    wxLogNull quiet;
    // Bytes held in memory win over a path; the path is read just for a blob without bytes.
    if (blob.bytes) {
        wxMemoryInputStream in(blob.bytes->data(), blob.bytes->size());
        image.LoadFile(in, wxBITMAP_TYPE_ANY);
    } else if (!blob.path.empty()) {
        image.LoadFile(blob.path, wxBITMAP_TYPE_ANY);
    }
    return image.IsOk() ? CKXGraphicsBitmap(image) : CKXGraphicsBitmap();
}

// A rectangle in pixels of the target bitmap, after scaling and shifting; the model's shapes are
// in points.
struct Box
{
    double x, y, w, h;
};

// Shapes may store fewer adjustments than their preset has; the fallback then stands in for the
// missing one.
double Adjust(const Shape& shape, size_t i, double fallback)
{
    return i < shape.adjustments.size() ? shape.adjustments[i] : fallback;
}

// The outline of a preset in the box; a shape kind without its own outline is a rectangle.
void AddPreset(CKXGraphicsPath& path, const Shape& shape, const Box& b)
{
    // Coordinates grow downwards, so bottom is y + h. The outline is built unrotated, since
    // DrawShape has already turned the context.
    const double x = b.x, y = b.y, w = b.w, h = b.h, r = x + w, bottom = y + h, cx = x + w / 2, cy = y + h / 2;
    switch (shape.autoShapeType) {
    case 4: // diamond
        path.MoveToPoint(cx, y);
        path.AddLineToPoint(r, cy);
        path.AddLineToPoint(cx, bottom);
        path.AddLineToPoint(x, cy);
        path.CloseSubpath();
        return;
    case 5: // rounded rectangle
        // The radius is a fraction of the shorter side: a box of 200 x 100 with 0.16667 gets about
        // 16.7 pixels. At the limit of 0.5 the short ends become half circles; more than that
        // would make opposite corners overlap.
        path.AddRoundedRectangle(x, y, w, h, std::min(w, h) * std::clamp(Adjust(shape, 0, 0.16667), 0.0, 0.5));
        return;
    case 7: // isosceles triangle
        // The adjustment slides the apex along the top edge: 0 puts it over the left corner, 0.5
        // in the middle, 1 over the right corner.
        path.MoveToPoint(x + w * std::clamp(Adjust(shape, 0, 0.5), 0.0, 1.0), y);
        path.AddLineToPoint(r, bottom);
        path.AddLineToPoint(x, bottom);
        path.CloseSubpath();
        return;
    case 9: // oval
        path.AddEllipse(x, y, w, h);
        return;
    case 11: { // cross
        // The notch cut from each corner is a square measured on the shorter side, so that all
        // four arms have the same length: 200 x 100 at 0.25 gives 25 pixels.
        const double t = std::min(w, h) * std::clamp(Adjust(shape, 0, 0.25), 0.0, 0.5);
        path.MoveToPoint(x + t, y);
        path.AddLineToPoint(r - t, y);
        path.AddLineToPoint(r - t, y + t);
        path.AddLineToPoint(r, y + t);
        path.AddLineToPoint(r, bottom - t);
        path.AddLineToPoint(r - t, bottom - t);
        path.AddLineToPoint(r - t, bottom);
        path.AddLineToPoint(x + t, bottom);
        path.AddLineToPoint(x + t, bottom - t);
        path.AddLineToPoint(x, bottom - t);
        path.AddLineToPoint(x, y + t);
        path.AddLineToPoint(x + t, y + t);
        path.CloseSubpath();
        return;
    }
    case 33: { // right arrow
        // Half the shaft's thickness, as it is laid off above and below the centre line: with h =
        // 100 and 0.5 it is 25, which makes a shaft 50 thick.
        const double shaft = h * std::clamp(Adjust(shape, 0, 0.5), 0.0, 1.0) / 2;
        // The x where the head begins. Its length is measured on the height, but held to the width
        // so that the head of a short, tall arrow does not start left of the box.
        const double head = r - std::min(w, h * std::clamp(Adjust(shape, 1, 0.5), 0.0, 1.0));
        path.MoveToPoint(x, cy - shaft);
        path.AddLineToPoint(head, cy - shaft);
        path.AddLineToPoint(head, y);
        path.AddLineToPoint(r, cy);
        path.AddLineToPoint(head, bottom);
        path.AddLineToPoint(head, cy + shaft);
        path.AddLineToPoint(x, cy + shaft);
        path.CloseSubpath();
        return;
    }
    case 105:
    case 106:
    case 107: { // callouts: the body and a tail to the tip the adjustments place
        // The tip is placed from the centre in fractions of the box. With the fallbacks, a 100 x
        // 50 box at (0, 0) has its tip at (30, 55), which is 5 pixels below the lower edge.
        const double tipX = cx + Adjust(shape, 0, -0.2) * w, tipY = cy + Adjust(shape, 1, 0.6) * h;
        if (shape.autoShapeType == 107)
            path.AddEllipse(x, y, w, h);
        else if (shape.autoShapeType == 106)
            path.AddRoundedRectangle(x, y, w, h, std::min(w, h) / 6);
        else
            path.AddRectangle(x, y, w, h);
        // The tail's base lies on the body's horizontal centre line and is a sixth of the width
        // wide, so the tail starts from inside the body whichever side the tip lies on.
        path.MoveToPoint(cx - w / 12, cy);
        path.AddLineToPoint(tipX, tipY);
        path.AddLineToPoint(cx + w / 12, cy);
        path.CloseSubpath();
        return;
    }
    default:
        path.AddRectangle(x, y, w, h);
        return;
    }
}

// Draws model shapes through one context. A point p lands on pixel p * scale + offset, with
// separate scales for the axes. It keeps references to the context and the presentation, so both
// must outlive its drawing calls.
class Painter
{
public:
    Painter(CKXGraphicsContext& context, const Presentation& presentation, double sx, double sy, double dx, double dy)
        : m_context(context), m_presentation(presentation), m_sx(sx), m_sy(sy), m_dx(dx), m_dy(dy)
    {
    }

    // Entry point for one shape with everything in it. It calls itself for the members of a group,
    // so groups may be nested.
    void DrawShape(const Shape& shape)
    {
        // Tested before the group branch, so a hidden group hides its members as well, whatever
        // their own flags say.
        if (shape.visible == 0)
            return;
        // Nothing of the group's own position or rotation is applied here: the members have to
        // carry slide coordinates and rotations of their own.
        if (shape.type == Group) {
            for (const ShapePtr& child : shape.children) {
                if (child)
                    DrawShape(*child);
            }
            return;
        }
        const Box box{shape.left * m_sx + m_dx, shape.top * m_sy + m_dy, shape.width * m_sx, shape.height * m_sy};
        // Keeps the rotation below to this shape; without the matching PopState the following
        // shapes would be turned as well.
        m_context.PushState();
        if (shape.rotation != 0) {
            const double cx = box.x + box.w / 2, cy = box.y + box.h / 2;
            // The rotation is given in degrees and turns about the box's centre. Without the shift
            // to the centre and back, the shape would swing around the corner of the bitmap.
            m_context.Translate(cx, cy);
            m_context.Rotate(shape.rotation * kPi / 180);
            m_context.Translate(-cx, -cy);
        }
        // A table shape without table data goes on to DrawBody, which handles it as a plain
        // rectangle without theme colours.
        if (shape.type == LineShape)
            DrawLineShape(shape, box);
        else if (shape.type == TableShape && shape.table)
            DrawTable(shape, box);
        else
            DrawBody(shape, box);
        m_context.PopState();
    }

    // Paints the path with the fill. The box gives gradients and pictures their extent, and
    // fallback is the model colour for a fill left at its default; a negative fallback leaves such
    // a fill unpainted.
    void FillBox(const Fill& fill, const Box& box, const CKXGraphicsPath& path, long fallback)
    {
        switch (fill.kind) {
        case FillKind::None:
            return;
        case FillKind::Default:
            if (fallback < 0)
                return;
            m_context.SetBrush(CKXGraphicsBrush(Argb(fallback, 0)));
            break;
        case FillKind::Solid:
            m_context.SetBrush(CKXGraphicsBrush(Argb(fill.color, fill.transparency)));
            break;
        case FillKind::Gradient: {
            std::vector<double> positions;
            std::vector<std::uint32_t> colours;
            // Positions are held to 0 to 1, the range between the two ends of the gradient line
            // set below.
            for (const GradientStop& stop : fill.stops) {
                positions.push_back(std::clamp(stop.position, 0.0, 1.0));
                colours.push_back(Argb(stop.color, stop.transparency));
            }
            // A gradient without stops runs evenly from the fill's colour to its back colour, both
            // with the fill's one transparency.
            if (positions.empty()) {
                positions = {0.0, 1.0};
                colours = {Argb(fill.color, fill.transparency), Argb(fill.backColor, fill.transparency)};
            }
            // The gradient line passes through the centre: angle 0 runs from the left edge to the
            // right, 90 from top to bottom. At 45 degrees in a 200 x 100 box the ends lie about
            // 70.7 and 35.4 pixels from the centre.
            const double a = fill.angle * kPi / 180, cx = box.x + box.w / 2, cy = box.y + box.h / 2;
            const double hx = std::cos(a) * box.w / 2, hy = std::sin(a) * box.h / 2;
            m_context.SetBrush(CKXGraphicsBrush(int(positions.size()), positions.data(), colours.data(), cx - hx,
                                                cy - hy, cx + hx, cy + hy));
            break;
        }
        case FillKind::Picture:
        case FillKind::Texture: {
            // Pictures and textures are handled alike: one copy stretched over the box. If it
            // cannot be loaded, the area keeps what is already there.
            const CKXGraphicsBitmap picture = LoadBlob(m_presentation, fill.blob);
            if (picture.IsNull())
                return;
            m_context.PushState();
            m_context.Clip(box.x, box.y, box.w, box.h);
            m_context.DrawBitmap(picture, box.x, box.y, box.w, box.h, int(std::lround((1 - fill.transparency) * 255)));
            m_context.PopState();
            return;
        }
        }
        // Whatever pen the previous drawing left in the context is put aside, so that the fill
        // gets no edge; outlines are drawn separately by StrokeOutline.
        m_context.SetPen(KXNullGraphicsPen);
        m_context.FillPath(path, KXFillRule(0));
    }

    // Strokes the path with the shape's line. A line the shape never set takes the theme's colour
    // at 0.75 points if themed, and otherwise draws nothing.
    void StrokeOutline(const Line& line, const CKXGraphicsPath& path, bool themed)
    {
        if (line.set ? !line.visible : !themed)
            return;
        const long colour = line.set ? line.color : kThemeLine;
        const double weight = line.set ? line.weight : 0.75;
        // Points become pixels by the mean of both scales, as a stroke has one width for both
        // directions. At 4/3 pixels a point, 2.25 points give 3 pixels; hairlines are kept at 1 so
        // that they do not vanish in small pictures.
        const int width = std::max(1, int(std::lround(weight * (m_sx + m_sy) / 2)));
        m_context.SetPen(CKXGraphicsPen(Argb(colour, line.set ? line.transparency : 0), width, 0, 0, nullptr));
        m_context.StrokePath(path);
    }

private:
    void DrawLineShape(const Shape& shape, const Box& box)
    {
        CKXGraphicsPath path = m_context.CreatePath();
        // The box says how large the line is but not which diagonal it follows; the flips do. With
        // flipH alone the line begins at the upper right corner and ends at the lower left.
        const double x1 = shape.flipH ? box.x + box.w : box.x, x2 = shape.flipH ? box.x : box.x + box.w;
        const double y1 = shape.flipV ? box.y + box.h : box.y, y2 = shape.flipV ? box.y : box.y + box.h;
        path.MoveToPoint(x1, y1);
        path.AddLineToPoint(x2, y2);
        StrokeOutline(shape.line, path, true);
        const Line& line = shape.line;
        // StrokeOutline has its own test for a hidden line, but the arrowheads need this one or
        // they would stay behind without it.
        if (line.set && !line.visible)
            return;
        // Kept unrounded, unlike the stroke's width, so that the heads grow smoothly with the
        // scale.
        const double weight = (line.set ? line.weight : 0.75) * (m_sx + m_sy) / 2;
        // The direction passed runs from the far end to the tip, so each head points away from the
        // line: the two calls use opposite signs.
        DrawArrowhead(line, line.beginArrow, x1, y1, x1 - x2, y1 - y2, weight);
        DrawArrowhead(line, line.endArrow, x2, y2, x2 - x1, y2 - y1, weight);
    }

    // The head at the tip (x, y) of a line running along (dx, dy) towards it: a triangle, a
    // notched one, a diamond, a dot or an open arrow, sized by the line's weight.
    void DrawArrowhead(const Line& line, const long head[3], double x, double y, double dx, double dy, double weight)
    {
        // The three entries of head are its length size, its style and its width size, in that
        // order.
        const long style = head[1];
        const double run = std::hypot(dx, dy);
        // A style of 1 or less means no head. A line of zero length has no direction, and dividing
        // by its run below would fail.
        if (style <= 1 || run <= 0)
            return;
        // A unit vector along the line and one across it; the heads are built from these two, so
        // they need no rotation of the context.
        const double ux = dx / run, uy = dy / run, nx = -uy, ny = ux;
        const double half = ArrowheadScale(head[2]) * std::max(weight, 1.0) / 2;
        const double length = ArrowheadScale(head[0]) * std::max(weight, 1.0);
        const long colour = line.set ? line.color : kThemeLine;
        const unsigned argb = Argb(colour, line.set ? line.transparency : 0);
        CKXGraphicsPath path = m_context.CreatePath();
        const double bx = x - ux * length, by = y - uy * length;
        switch (style) {
        case 4: // diamond, centred on the tip
            path.MoveToPoint(x + ux * length / 2, y + uy * length / 2);
            path.AddLineToPoint(x + nx * half, y + ny * half);
            path.AddLineToPoint(x - ux * length / 2, y - uy * length / 2);
            path.AddLineToPoint(x - nx * half, y - ny * half);
            path.CloseSubpath();
            break;
        case 5: // dot, centred on the tip
            path.AddEllipse(x - half, y - half, 2 * half, 2 * half);
            break;
        // This head is stroked rather than filled, so it returns before the common fill below.
        case 6: { // open arrow: two strokes back from the tip
            CKXGraphicsPath open = m_context.CreatePath();
            open.MoveToPoint(bx + nx * half, by + ny * half);
            open.AddLineToPoint(x, y);
            open.AddLineToPoint(bx - nx * half, by - ny * half);
            m_context.SetPen(CKXGraphicsPen(argb, std::max(1, int(std::lround(weight))), 0, 0, nullptr));
            m_context.StrokePath(open);
            return;
        }
        default: // triangle; the stealth head notched at its back
            path.MoveToPoint(x, y);
            path.AddLineToPoint(bx + nx * half, by + ny * half);
            // The extra point lies 0.6 of the length behind the tip, in front of the two back
            // corners, and so cuts the notch.
            if (style == 3)
                path.AddLineToPoint(x - ux * length * 0.6, y - uy * length * 0.6);
            path.AddLineToPoint(bx - nx * half, by - ny * half);
            path.CloseSubpath();
            break;
        }
        m_context.SetPen(KXNullGraphicsPen);
        m_context.SetBrush(CKXGraphicsBrush(argb));
        m_context.FillPath(path, KXFillRule(0));
    }

    // Draws everything that is neither a line nor a table: pictures and media first, then charts,
    // and any other shape as fill, outline and text in that order, so the text ends up on top.
    void DrawBody(const Shape& shape, const Box& box)
    {
        CKXGraphicsPath path = m_context.CreatePath();
        // Just auto shapes take the theme's fill and line when they set none; other types stay
        // bare.
        const bool themed = shape.type == AutoShape;
        if (shape.type == Picture || shape.type == Media) {
            path.AddRectangle(box.x, box.y, box.w, box.h);
            const CKXGraphicsBitmap picture = LoadBlob(m_presentation, shape.blob);
            if (!picture.IsNull()) {
                // A crop shows part of the picture stretched over the whole frame.
                const double l = shape.crop[0], t = shape.crop[1];
                // The crop holds the fractions cut off at the left, top, right and bottom. What is
                // kept must fill the frame, so the whole picture is drawn larger and clipped: cut
                // by 0.25 at left and right in a frame 200 wide, it is drawn 400 wide, starting
                // 100 left of the frame.
                const double keptW = 1 - l - shape.crop[2], keptH = 1 - t - shape.crop[3];
                m_context.PushState();
                m_context.Clip(box.x, box.y, box.w, box.h);
                // A crop that leaves practically nothing would divide by zero or a negative
                // number; the frame is then left empty and may still get its outline.
                if (keptW > 0.001 && keptH > 0.001) {
                    const double w = box.w / keptW, h = box.h / keptH;
                    m_context.DrawBitmap(picture, box.x - l * w, box.y - t * h, w, h);
                }
                m_context.PopState();
            }
            StrokeOutline(shape.line, path, false);
            return;
        }
        // A chart shape without chart data falls through to the plain rectangle below.
        if (shape.type == ChartShape && shape.chart) {
            DrawChart(*shape.chart, box);
            return;
        }
        AddPreset(path, shape, box);
        // Theme colours come in pairs: an auto shape has the theme's fill and white text by
        // default, while others have no fill and black text.
        FillBox(shape.fill, box, path, themed ? kThemeFill : -1);
        StrokeOutline(shape.line, path, themed);
        if (shape.text)
            DrawText(*shape.text, box, themed ? 0xFFFFFF : kThemeText);
    }

    // Walks the cells row by row, adding up pixel positions from the top left corner of the box.
    void DrawTable(const Shape& shape, const Box& box)
    {
        const Table& table = *shape.table;
        double y = box.y;
        for (int r = 0; r < table.rows; ++r) {
            // A row without a stored height gets an even share of the shape's height: 90 points
            // over 3 rows give 30. Columns below work the same way.
            const double h = (r < int(table.rowHeights.size()) ? table.rowHeights[size_t(r)] : shape.height / std::max(1, table.rows)) * m_sy;
            double x = box.x;
            for (int c = 0; c < table.columns; ++c) {
                const double w = (c < int(table.columnWidths.size()) ? table.columnWidths[size_t(c)]
                                                                      : shape.width / std::max(1, table.columns)) * m_sx;
                // Cells are stored row after row: in a table of 4 columns, row 1, column 2 is
                // entry 6. A list that ends early gives cells without content, which still get a
                // frame.
                const size_t at = size_t(r) * size_t(table.columns) + size_t(c);
                const Shape* cell = at < table.cells.size() ? table.cells[at].get() : nullptr;
                if (cell)
                    FillBox(cell->fill, Box{x, y, w, h}, RectanglePath(x, y, w, h), -1);
                // As soon as one side of a cell is set, just the sides it sets are drawn. A cell
                // that sets none gets the thin black frame of the other branch.
                if (cell && std::any_of(std::begin(cell->borders), std::end(cell->borders), [](const Line& l) { return l.set; })) {
                    // Left, top, right, bottom, each as the cell sets it.
                    const double sides[4][4] = {{x, y, x, y + h}, {x, y, x + w, y}, {x + w, y, x + w, y + h}, {x, y + h, x + w, y + h}};
                    for (int side = 0; side < 4; ++side) {
                        CKXGraphicsPath edge = m_context.CreatePath();
                        edge.MoveToPoint(sides[side][0], sides[side][1]);
                        edge.AddLineToPoint(sides[side][2], sides[side][3]);
                        if (cell->borders[side].set)
                            StrokeOutline(cell->borders[side], edge, false);
                    }
                } else {
                    m_context.SetPen(CKXGraphicsPen(0xFF000000u, 1, 0, 0, nullptr));
                    m_context.StrokePath(RectanglePath(x, y, w, h));
                }
                if (cell && cell->text)
                    DrawText(*cell->text, Box{x, y, w, h}, kThemeText);
                x += w;
            }
            y += h;
        }
    }

    CKXGraphicsPath RectanglePath(double x, double y, double w, double h)
    {
        CKXGraphicsPath path = m_context.CreatePath();
        path.AddRectangle(x, y, w, h);
        return path;
    }

    // A chart drawn simply from its cached values: bars, columns, lines or areas over a base
    // line, or a pie of the first series; the series in the theme's accents unless they name
    // their own colours.
    void DrawChart(const Chart& chart, const Box& box)
    {
        // In the byte order of the model's colours, red lowest. The list is used round and round,
        // so a seventh series or slice has the colour of the first.
        static const long kAccents[] = {0xC47244, 0x317DED, 0xA5A5A5, 0x00C0FF, 0xD59B5B, 0x47AD70};
        const auto colourOf = [&](const Chart::Series& series, size_t i) {
            // A negative colour marks a series that names none.
            return series.color >= 0 ? series.color : kAccents[i % std::size(kAccents)];
        };
        // A white ground comes first, so the chart stays readable over whatever lies under it on
        // the slide.
        m_context.SetPen(KXNullGraphicsPen);
        m_context.SetBrush(CKXGraphicsBrush(Argb(0xFFFFFF, 0)));
        m_context.FillPath(RectanglePath(box.x, box.y, box.w, box.h), KXFillRule(0));
        // Words to read it by: the title over it, the legend beside it, the categories and the
        // values along its axes.
        const double textSize = std::clamp(box.h / 16, 6.0, 18.0 * m_sy);
        wxFont face(wxFontInfo().Family(wxFONTFAMILY_SWISS).FaceName(kThemeFace));
        face.SetPixelSize(wxSize(0, std::max(1, int(std::lround(textSize)))));
        const CKXGraphicsFont font = m_context.CreateFont(face, Colour(0x404040));
        m_context.SetFont(font);
        // Measures in the context's current font, so it can be used just after SetFont above. The
        // font stays the same for the rest of the chart.
        const auto extent = [&](const wxString& text) {
            double w = 0, h = 0;
            m_context.GetTextExtent(text, &w, &h);
            return std::pair<double, double>(w, h);
        };
        Box area = box;
        const double pad = std::min(box.w, box.h) * 0.04;
        // From here on, area is what is still free: the title takes its strip from the top, then
        // the legend from the right. The lower limit of 1 keeps later sizes positive in tiny
        // charts.
        area = {area.x + pad, area.y + pad, std::max(1.0, area.w - 2 * pad), std::max(1.0, area.h - 2 * pad)};
        if (!chart.title.empty()) {
            const auto [w, h] = extent(chart.title);
            m_context.DrawText(chart.title, area.x + (area.w - w) / 2, area.y);
            area.y += h * 1.4;
            area.h = std::max(1.0, area.h - h * 1.4);
        }
        // A pie gets a legend even when the chart asks for none, as its slices carry no names; the
        // entries are its categories rather than its series.
        if (chart.legend || chart.kind == Chart::Pie) {
            std::vector<wxString> names;
            if (chart.kind == Chart::Pie)
                names = chart.categories;
            else
                for (const Chart::Series& series : chart.series)
                    names.push_back(series.name);
            double widest = 0, lineHeight = textSize * 1.3;
            for (const wxString& name : names)
                widest = std::max(widest, extent(name).first);
            // Twice the key's size is added to the widest name: the square itself, half a key of
            // gap before the name and half a key after it. Long names cannot take more than half
            // the area from the plot.
            const double key = textSize * 0.8, width = std::min(area.w / 2, widest + key * 2);
            // Centred beside the plot; a legend taller than the area starts at its top instead.
            double y = area.y + std::max(0.0, (area.h - lineHeight * double(names.size())) / 2);
            for (size_t i = 0; i < names.size(); ++i, y += lineHeight) {
                const long colour = chart.kind == Chart::Pie ? kAccents[i % std::size(kAccents)]
                                                             : colourOf(chart.series[i], i);
                m_context.SetPen(KXNullGraphicsPen);
                m_context.SetBrush(CKXGraphicsBrush(Argb(colour, 0)));
                m_context.FillPath(RectanglePath(area.x + area.w - width, y + (lineHeight - key) / 2, key, key),
                                   KXFillRule(0));
                m_context.DrawText(names[i], area.x + area.w - width + key * 1.5, y + (lineHeight - textSize) / 2);
            }
            area.w = std::max(1.0, area.w - width - pad);
        }
        const Box plotArea = area;
        Box plot = area;
        if (chart.kind == Chart::Pie) {
            const Chart::Series& series = chart.series.front();
            // Negative values count as zero, both here and in the sweep below, so the slices add
            // up to one full turn.
            double total = 0;
            for (double v : series.values)
                total += std::max(0.0, v);
            const double r = std::min(plot.w, plot.h) / 2, cx = plot.x + plot.w / 2, cy = plot.y + plot.h / 2;
            // Starts at twelve o'clock. As y grows downwards, a growing angle runs clockwise.
            double angle = -kPi / 2;
            for (size_t i = 0; total > 0 && i < series.values.size(); ++i) {
                // Values 1, 1 and 2 give sweeps of 90, 90 and 180 degrees. The loop does not start
                // when the total is 0, so there is no division by it.
                const double sweep = std::max(0.0, series.values[i]) / total * 2 * kPi;
                CKXGraphicsPath slice = m_context.CreatePath();
                slice.MoveToPoint(cx, cy);
                slice.AddArc(cx, cy, r, angle, angle + sweep, true);
                slice.CloseSubpath();
                // Picks the colour by the same index as the legend, which is what ties a slice to
                // its name.
                m_context.SetBrush(CKXGraphicsBrush(Argb(kAccents[i % std::size(kAccents)], 0)));
                m_context.FillPath(slice, KXFillRule(0));
                angle += sweep;
            }
            return;
        }
        // Both start at 0, so the value axis contains zero even if all values lie on one side of
        // it; the base line needs that.
        double low = 0, high = 0;
        size_t points = 0;
        for (const Chart::Series& series : chart.series) {
            points = std::max(points, series.values.size());
            for (double v : series.values) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        // Without points, or with nothing but zeros, there is no scale to divide by: just the
        // ground, the title and the legend stay.
        if (points == 0 || high - low <= 0)
            return;
        const bool bars = chart.kind == Chart::Bars;
        // The value axis in round steps, its labels at the side, the categories along the other.
        const double rough = (high - low) / 4;
        const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
        const double step = magnitude * (rough / magnitude <= 1 ? 1 : rough / magnitude <= 2 ? 2 : rough / magnitude <= 5 ? 5 : 10);
        low = std::floor(low / step) * step;
        high = std::ceil(high / step) * step;
        std::vector<double> ticks;
        // The half step of slack keeps the top tick when repeated adding of a fractional step ends
        // slightly above high.
        for (double v = low; v <= high + step / 2; v += step)
            ticks.push_back(v);
        // The remainder that adding fractions can leave near zero is shown as 0. Whole numbers get
        // no decimals, others get two.
        const auto label = [](double v) { return wxString::FromCDouble(std::abs(v) < 1e-9 ? 0.0 : v, v == std::floor(v) ? 0 : 2); };
        double valueWidth = 0, categoryWidth = 0;
        for (double v : ticks)
            valueWidth = std::max(valueWidth, extent(label(v)).first);
        for (const wxString& c : chart.categories)
            categoryWidth = std::max(categoryWidth, extent(c).first);
        // The plot gives up room for its labels: categories at the left and values below for bars,
        // values at the left and categories below otherwise. The half line on top in the second
        // case is for the highest value's label, which is centred on its grid line.
        if (bars) {
            plot = {plotArea.x + categoryWidth + pad, plotArea.y, std::max(1.0, plotArea.w - categoryWidth - pad),
                    std::max(1.0, plotArea.h - textSize * 1.5)};
        } else {
            plot = {plotArea.x + valueWidth + pad, plotArea.y + textSize / 2, std::max(1.0, plotArea.w - valueWidth - pad),
                    std::max(1.0, plotArea.h - textSize * 2)};
        }
        {
            // Pixels from the low end of the axis: with an axis from 0 to 100 on 200 pixels, 50
            // lies at 100. Vertical charts subtract this from the bottom, as y grows downwards.
            const auto at = [&](double v) { return (v - low) / (high - low) * (bars ? plot.w : plot.h); };
            CKXGraphicsPath grid = m_context.CreatePath();
            for (double v : ticks) {
                const wxString text = label(v);
                const auto [w, h] = extent(text);
                if (bars) {
                    grid.MoveToPoint(plot.x + at(v), plot.y);
                    grid.AddLineToPoint(plot.x + at(v), plot.y + plot.h);
                    m_context.DrawText(text, plot.x + at(v) - w / 2, plot.y + plot.h + textSize * 0.2);
                } else {
                    grid.MoveToPoint(plot.x, plot.y + plot.h - at(v));
                    grid.AddLineToPoint(plot.x + plot.w, plot.y + plot.h - at(v));
                    m_context.DrawText(text, plot.x - pad / 2 - w, plot.y + plot.h - at(v) - h / 2);
                }
            }
            m_context.SetPen(CKXGraphicsPen(0xFFD9D9D9u, 1, 0, 0, nullptr));
            // Stroked before the series, so that bars and areas cover the grid.
            m_context.StrokePath(grid);
            // The columns, bars and areas that follow are filled without an outline, so the grid's
            // pen must not stay set.
            m_context.SetPen(KXNullGraphicsPen);
            // Each category owns an equal slot along its axis, with its label at the slot's
            // middle. Categories beyond the longest series have no slot and are skipped.
            const double slot = (bars ? plot.h : plot.w) / double(points);
            for (size_t i = 0; i < chart.categories.size() && i < points; ++i) {
                const auto [w, h] = extent(chart.categories[i]);
                if (bars)
                    m_context.DrawText(chart.categories[i], plot.x - pad / 2 - w, plot.y + slot * (double(i) + 0.5) - h / 2);
                else
                    m_context.DrawText(chart.categories[i], plot.x + slot * (double(i) + 0.5) - w / 2,
                                       plot.y + plot.h + textSize * 0.2);
            }
        }
        // Where a value stands along the value axis, from the plot's base.
        const auto along = [&](double v) { return (v - low) / (high - low) * (bars ? plot.w : plot.h); };
        const double slot = (bars ? plot.h : plot.w) / double(points);
        const size_t count = chart.series.size();
        for (size_t s = 0; s < count; ++s) {
            const Chart::Series& series = chart.series[s];
            m_context.SetBrush(CKXGraphicsBrush(Argb(colourOf(series, s), 0)));
            if (chart.kind == Chart::Columns || bars) {
                // The series share 70 percent of a slot, with 15 percent left free on either side.
                // In a slot of 100 pixels, two series are 35 thick each and lie at 15 to 50 and 50
                // to 85.
                const double thick = slot * 0.7 / double(count);
                for (size_t i = 0; i < series.values.size(); ++i) {
                    // A bar spans from zero to its value, and the minimum and maximum sort the two
                    // ends, so that a negative value still has a positive length. On an axis from
                    // -50 to 50 over 200 pixels, 25 runs from 100 to 150 and -25 from 50 to 100.
                    const double from = along(std::min(0.0, series.values[i])), to = along(std::max(0.0, series.values[i]));
                    const double across = slot * double(i) + slot * 0.15 + thick * double(s);
                    m_context.FillPath(bars ? RectanglePath(plot.x + from, plot.y + across, to - from, thick)
                                            : RectanglePath(plot.x + across, plot.y + plot.h - to, thick, to - from),
                                       KXFillRule(0));
                }
                continue;
            }
            CKXGraphicsPath path = m_context.CreatePath();
            for (size_t i = 0; i < series.values.size(); ++i) {
                // Points stand in the middle of their slots, straight above the category labels.
                const double px = plot.x + slot * (double(i) + 0.5), py = plot.y + plot.h - along(series.values[i]);
                if (i == 0)
                    path.MoveToPoint(px, py);
                else
                    path.AddLineToPoint(px, py);
            }
            if (chart.kind == Chart::Area) {
                // Closes the area along the zero line, back from under the last point to under the
                // first. The zero line is not the plot's bottom when there are negative values.
                path.AddLineToPoint(plot.x + slot * (double(series.values.size()) - 0.5), plot.y + plot.h - along(0));
                path.AddLineToPoint(plot.x + slot * 0.5, plot.y + plot.h - along(0));
                path.CloseSubpath();
                m_context.FillPath(path, KXFillRule(0));
            } else {
                // Lines are about 2 points wide and at least 1 pixel. Any kind other than pie,
                // columns, bars or area ends up here.
                m_context.SetPen(CKXGraphicsPen(Argb(colourOf(series, s), 0), std::max(1, int(std::lround(2 * m_sx))), 0, 0, nullptr));
                m_context.StrokePath(path);
                m_context.SetPen(KXNullGraphicsPen);
            }
        }
        // The base line the values stand on.
        CKXGraphicsPath axis = m_context.CreatePath();
        // Drawn last, over the series. The line stands at zero, upright for bars and level for the
        // other kinds.
        if (bars) {
            axis.MoveToPoint(plot.x + along(0), plot.y);
            axis.AddLineToPoint(plot.x + along(0), plot.y + plot.h);
        } else {
            axis.MoveToPoint(plot.x, plot.y + plot.h - along(0));
            axis.AddLineToPoint(plot.x + plot.w, plot.y + plot.h - along(0));
        }
        m_context.SetPen(CKXGraphicsPen(0xFF808080u, 1, 0, 0, nullptr));
        m_context.StrokePath(axis);
    }

    // A stretch of text in one format, kept with its measured size so that placing the lines needs
    // no second measuring.
    struct Piece
    {
        wxString text;
        CKXGraphicsFont font;
        double width = 0, height = 0;
    };
    // One line as it will appear. A height of 0 means that no piece has been added yet; align is 1
    // for left, 2 for centred and 3 for right.
    struct TextLine
    {
        std::vector<Piece> pieces;
        double width = 0, height = 0;
        long align = 1;
    };

    // Fonts are made once a body and format: making one is the slowest step of a slide.
    CKXGraphicsFont FontFor(const RunFormat& format, long fallbackColour)
    {
        // The fallback colour is part of the key because the colour is built into the font: the
        // same format has white text on an auto shape and black text in a table cell. A linear
        // search will do for the few formats of a slide.
        for (const auto& [known, colour, font] : m_fonts) {
            if (known == format && colour == fallbackColour)
                return font;
        }
        m_fonts.emplace_back(format, fallbackColour, MakeFont(format, fallbackColour));
        return std::get<2>(m_fonts.back());
    }

    CKXGraphicsFont MakeFont(const RunFormat& format, long fallbackColour)
    {
        wxFont font(wxFontInfo()
                        .Family(wxFONTFAMILY_SWISS)
                        .FaceName(format.name.empty() ? kThemeFace : format.name)
                        .Bold(format.bold != 0)
                        .Italic(format.italic != 0)
                        .Underlined(format.underline != 0));
        // Sized by pixel height, so the result follows the picture's scale and not the screen's
        // resolution: 18 points at 4/3 pixels a point are 24 pixels.
        font.SetPixelSize(wxSize(0, std::max(1, int(std::lround(format.size * m_sy)))));
        // A negative colour means the run names none and takes the caller's.
        return m_context.CreateFont(font, Colour(format.color < 0 ? fallbackColour : format.color));
    }

    // Paragraphs split at "\r", lines at "\v" and, with word wrap, between words.
    void DrawText(const TextBody& body, const Box& box, long fallbackColour)
    {
        // Margins are in points, in the order left, top, right, bottom. They bound the lines,
        // whereas the clip further down is the whole box.
        const double left = box.x + body.margins[0] * m_sx, top = box.y + body.margins[1] * m_sy;
        const double right = box.x + box.w - body.margins[2] * m_sx, bottom = box.y + box.h - body.margins[3] * m_sy;
        const double room = std::max(1.0, right - left);
        std::vector<TextLine> lines;
        size_t start = 0;
        // The test is <= so that an empty body, or one that ends in a paragraph break, still gets
        // its last empty paragraph. "a\r" has size 2: start is 0, then 2, and 3 ends the loop,
        // which makes two lines.
        for (size_t p = 0; start <= body.text.size(); ++p) {
            size_t end = body.text.find(u'\r', start);
            if (end == std::u16string::npos)
                end = body.text.size();
            // Paragraphs beyond the stored formats take the last one.
            const ParaFormat& para = body.paras.empty() ? ParaFormat() : body.paras[std::min(p, body.paras.size() - 1)];
            const double indent = (std::max(1L, para.level) - 1) * 30.0 * m_sx;
            lines.push_back(TextLine{{}, indent, 0, para.align});
            size_t i = start;
            while (i < end) {
                // A word: up to the next space (kept with it), line break or change of format.
                const int format = i < body.fmt.size() ? body.fmt[i] : body.emptyFormat;
                size_t j = i;
                // Characters beyond the stored formats use emptyFormat. "ab cd" in one format
                // gives the words "ab " and "cd".
                while (j < end && body.text[j] != u'\v' && (j < body.fmt.size() ? body.fmt[j] : body.emptyFormat) == format) {
                    ++j;
                    if (body.text[j - 1] == u' ')
                        break;
                }
                // The first character matches its own format, so an empty word can just mean a
                // "\v". It has to be stepped over here, or the loop would stand still.
                if (j == i) { // a line break
                    lines.push_back(TextLine{{}, indent, 0, para.align});
                    ++i;
                    continue;
                }
                // An index outside the list takes the nearest entry, which requires the body to
                // hold at least one format.
                const RunFormat& run = body.formats[size_t(std::clamp(format, 0, int(body.formats.size()) - 1))];
                Piece piece{FromUtf16(body.text.substr(i, j - i)), FontFor(run, fallbackColour)};
                m_context.SetFont(piece.font);
                m_context.GetTextExtent(piece.text, &piece.width, &piece.height);
                // A word that does not fit opens a new line, unless the line is still empty: a
                // word wider than the room then stays there and is clipped. With room 100 and 70
                // used, a word of 40 wraps.
                if (body.wordWrap != 0 && !lines.back().pieces.empty() && lines.back().width + piece.width > room)
                    lines.push_back(TextLine{{}, indent, 0, para.align});
                // Taken after the possible push_back above, which can move the elements of the
                // vector and would leave an earlier reference dangling.
                TextLine& line = lines.back();
                line.width += piece.width;
                line.height = std::max(line.height, piece.height);
                line.pieces.push_back(std::move(piece));
                i = j;
            }
            // An empty paragraph has no piece to measure, so its line gets 1.2 times the font
            // size, 24 pixels for 20 points at scale 1.
            if (lines.back().height == 0) {
                const RunFormat& run = body.formats[size_t(std::clamp(body.emptyFormat, 0, int(body.formats.size()) - 1))];
                lines.back().height = run.size * m_sy * 1.2;
            }
            // Steps over the "\r". After the last paragraph this is one past the size, which ends
            // the loop.
            start = end + 1;
        }
        // The height of all lines together decides where the first one starts: anchor 3 centres
        // the block, 4 and 5 put it at the bottom, and others start at the top.
        double total = 0;
        for (const TextLine& line : lines)
            total += line.height;
        double y = top;
        if (body.anchor == 3)
            y = top + (bottom - top - total) / 2;
        else if (body.anchor == 4 || body.anchor == 5)
            y = bottom - total;
        m_context.PushState();
        // Text taller than its box is cut at the box and does not run over neighbouring shapes or
        // cells.
        m_context.Clip(box.x, box.y, box.w, box.h);
        for (const TextLine& line : lines) {
            double x = left;
            const double free = room - line.width;
            if (line.align == 2)
                x = left + free / 2;
            else if (line.align == 3)
                x = left + free;
            else if (!line.pieces.empty())
                x = left;
            for (const Piece& piece : line.pieces) {
                m_context.SetFont(piece.font);
                m_context.DrawText(piece.text, x, y + line.height - piece.height);
                x += piece.width;
            }
            y += line.height;
        }
        m_context.PopState();
    }

    CKXGraphicsContext& m_context;
    const Presentation& m_presentation;
    double m_sx, m_sy, m_dx, m_dy;
    // Lives as long as the Painter. Its fonts come from this context and this vertical scale, so
    // they cannot be carried over to another Painter.
    std::vector<std::tuple<RunFormat, long, CKXGraphicsFont>> m_fonts;
};

// The box a shape's outline sweeps when it turns about its centre, in points.
void AddRotatedBounds(const Shape& shape, double& x0, double& y0, double& x1, double& y1)
{
    // Widens the bounds passed in, so one set can gather many shapes. Like DrawShape, it takes a
    // group by its members; an empty group counts with its own frame.
    if (shape.type == Group && !shape.children.empty()) {
        for (const ShapePtr& child : shape.children) {
            if (child)
                AddRotatedBounds(*child, x0, y0, x1, y1);
        }
        return;
    }
    const double a = shape.rotation * kPi / 180, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // Absolute sine and cosine give the upright box around the turned one: 100 x 20 turned by 90
    // degrees becomes 20 x 100, and by 30 degrees about 96.6 x 67.3. The centre does not move.
    const double w = c * shape.width + s * shape.height, h = s * shape.width + c * shape.height;
    const double cx = shape.left + shape.width / 2, cy = shape.top + shape.height / 2;
    // A line's picture holds its stroke and its heads, also where the line has no height.
    double pad = 0;
    if (shape.type == LineShape && (!shape.line.set || shape.line.visible)) {
        // The same lower limit of 1 as in DrawArrowhead, so the padding matches the heads as
        // drawn.
        const double weight = std::max(shape.line.set ? shape.line.weight : 0.75, 1.0);
        pad = weight / 2;
        // Takes the larger of a head's length and width and pads by half of it, added on all four
        // sides: a large head on a line of weight 2 needs 5 points. This also covers diamonds and
        // dots, which reach beyond the tip.
        for (const long* head : {shape.line.beginArrow, shape.line.endArrow})
            if (head[1] > 1)
                pad = std::max(pad, std::max(ArrowheadScale(head[0]), ArrowheadScale(head[2])) * weight / 2);
    }
    x0 = std::min(x0, cx - w / 2 - pad);
    y0 = std::min(y0, cy - h / 2 - pad);
    x1 = std::max(x1, cx + w / 2 + pad);
    y1 = std::max(y1, cy + h / 2 + pad);
}

// The picture formats a slide or shape picture can be asked for: by filter name for a slide
// ("png", "jpg", ...), by PpShapeFormat number for shapes.
wxBitmapType PictureType(const wxString& filter)
{
    // Case does not matter. An unknown name gives the invalid type, which SavePicture reports as
    // an unsupported format.
    const wxString f = filter.Lower();
    if (f == "png")
        return wxBITMAP_TYPE_PNG;
    if (f == "jpg" || f == "jpeg")
        return wxBITMAP_TYPE_JPEG;
    if (f == "gif")
        return wxBITMAP_TYPE_GIF;
    if (f == "bmp")
        return wxBITMAP_TYPE_BMP;
    return wxBITMAP_TYPE_INVALID;
}

// The overload for shape pictures; here too an unknown number ends as the invalid type.
wxBitmapType PictureType(long shapeFormat)
{
    switch (shapeFormat) {
    case 0: return wxBITMAP_TYPE_GIF;
    case 1: return wxBITMAP_TYPE_JPEG;
    case 2: return wxBITMAP_TYPE_PNG;
    case 3: return wxBITMAP_TYPE_BMP;
    default: return wxBITMAP_TYPE_INVALID;
    }
}

// Writes the bitmap to the path. On failure it returns false with a reason in error; on success
// error is left as it was.
bool SavePicture(const CKXGraphicsBitmap& bitmap, const wxString& path, wxBitmapType type, wxString& error)
{
    if (type == wxBITMAP_TYPE_INVALID) {
        error = "the picture format is not supported here; ask for png, jpg, gif or bmp";
        return false;
    }
    if (bitmap.IsNull()) {
        error = "nothing to draw";
        return false;
    }
    // wxImage can just write formats whose handler is registered, so this has to come before
    // SaveFile.
    kxAddOfficePictureHandlers();
    wxImage image = bitmap.ConvertToImage(false);
    // Formats without transparency get what is clear over white, not over black.
    if (image.IsOk() && type != wxBITMAP_TYPE_PNG && image.HasAlpha()) {
        unsigned char* rgb = image.GetData();
        const unsigned char* alpha = image.GetAlpha();
        // Blends each channel with white by its alpha, the 127 rounding to the nearest value:
        // black at alpha 128 becomes 127, a fully clear pixel 255, and an opaque one keeps its
        // colour.
        for (size_t i = 0, n = size_t(image.GetWidth()) * size_t(image.GetHeight()); i < n; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[3 * i + c] = (unsigned char)((rgb[3 * i + c] * alpha[i] + 255 * (255 - alpha[i]) + 127) / 255);
        // The transparency is now part of the colours and must not be applied again when saving.
        image.ClearAlpha();
    }
    // A GIF holds at most 256 colours: the picture is cut down to that first.
    if (image.IsOk() && type == wxBITMAP_TYPE_GIF) {
        wxImage quantized;
        // If the reduction fails, the image is kept as it is and SaveFile decides the outcome.
        if (wxQuantize::Quantize(image, quantized, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE))
            image = quantized;
    }
    wxLogNull quiet;
    if (!image.IsOk() || !image.SaveFile(path, type)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

} // namespace

CKXGraphicsBitmap kxRenderPresentationSlide(const Presentation& presentation, const Slide& slide, int width, int height)
{
    // The presentation's sides are divisors below, so a size of zero must not get past this point.
    if (width <= 0 || height <= 0 || presentation.width <= 0 || presentation.height <= 0)
        return CKXGraphicsBitmap();
    CKXGraphicsBitmap bitmap(width, height);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    if (!context || !context->IsOk())
        return CKXGraphicsBitmap();
    Painter painter(*context, presentation, width / presentation.width, height / presentation.height, 0, 0);
    CKXGraphicsPath page = context->CreatePath();
    page.AddRectangle(0, 0, width, height);
    // The white page goes under everything, so a default, partly clear or unreadable background
    // shows white.
    context->SetBrush(CKXGraphicsBrush(Argb(kThemeBackground, 0)));
    context->SetPen(KXNullGraphicsPen);
    context->FillPath(page, KXFillRule(0));
    // The slide's background counts if it sets one or does not follow the master; otherwise the
    // master's is used. With -1 as fallback, a default fill leaves the page white.
    const bool ownBackground = slide.background.kind != FillKind::Default || slide.followMasterBackground == 0;
    painter.FillBox(ownBackground ? slide.background : slide.masterBackground, {0, 0, double(width), double(height)}, page,
                    -1);
    // Master shapes come before the slide's own, so that they lie behind them.
    if (slide.displayMasterShapes != 0)
        for (const ShapePtr& shape : slide.masterShapes) {
            if (shape)
                painter.DrawShape(*shape);
        }
    for (const ShapePtr& shape : slide.shapes) {
        if (shape)
            painter.DrawShape(*shape);
    }
    // Ends the drawing before the bitmap is handed out; the painter refers to this context and
    // must not be used from here on.
    context.reset();
    return bitmap;
}

CKXGraphicsBitmap kxRenderPresentationShapes(const Presentation& presentation, const std::vector<ShapePtr>& shapes)
{
    // Inside out on purpose: the first shape replaces all four values. With no shape at all x1
    // stays below x0, and the test below gives up.
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (const ShapePtr& shape : shapes) {
        if (shape)
            AddRotatedBounds(*shape, x0, y0, x1, y1);
    }
    const int width = int(std::ceil(x1 - x0)), height = int(std::ceil(y1 - y0));
    if (x1 < x0 || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return CKXGraphicsBitmap();
    CKXGraphicsBitmap bitmap(width, height);
    // No page is painted under the shapes here, so the bitmap has to start out cleared.
    bitmap.Clear();
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    if (!context || !context->IsOk())
        return CKXGraphicsBitmap();
    // One pixel a point, shifted so that the upper left corner of the bounds falls on (0, 0): with
    // x0 = 100, a shape at left 130 is drawn at 30.
    Painter painter(*context, presentation, 1.0, 1.0, -x0, -y0);
    for (const ShapePtr& shape : shapes) {
        if (shape)
            painter.DrawShape(*shape);
    }
    context.reset();
    return bitmap;
}

void kxInstallPresentationPainters()
{
    // The initializer of a static local runs once, so the function may be called again, from the
    // static initializer below or elsewhere, without installing the painters twice.
    [[maybe_unused]] static const bool installed = [] {
        kxSetPresentationPainters(
            [](const Presentation& presentation, const Slide& slide, const wxString& path, const wxString& filter,
               long width, long height, wxString& error) {
                // A side left out follows the other at the slide's proportions; both left out
                // give the slide at 96 pixels an inch.
                if (width <= 0 && height <= 0) {
                    // A point is 1/72 inch: a slide of 960 x 540 points becomes 1280 x 720 pixels.
                    width = std::lround(presentation.width * 96.0 / 72.0);
                    height = std::lround(presentation.height * 96.0 / 72.0);
                } else if (width <= 0 && presentation.height > 0) {
                    // For a slide of 960 x 540 points, a height of 360 gives a width of 640. The
                    // result is at least 1, so an extreme proportion cannot round down to an empty
                    // picture. Two given sides are used as they are, even if that stretches the
                    // slide.
                    width = std::max(1L, std::lround(height * presentation.width / presentation.height));
                } else if (height <= 0 && presentation.width > 0) {
                    height = std::max(1L, std::lround(width * presentation.height / presentation.width));
                }
                return SavePicture(kxRenderPresentationSlide(presentation, slide, int(width), int(height)), path,
                                   PictureType(filter), error);
            },
            [](const Presentation& presentation, const std::vector<ShapePtr>& shapes, const wxString& path, long filter,
               wxString& error) {
                // Shapes have no size to ask for: their picture has one pixel a point of their
                // bounds.
                return SavePicture(kxRenderPresentationShapes(presentation, shapes), path, PictureType(filter), error);
            });
        return true;
    }();
}

namespace {

// Slides and shapes of every presentation the program holds can be drawn, not only those of an
// import: any program with the painter linked in installs it before it starts.
[[maybe_unused]] const bool PaintersInstalled = (kxInstallPresentationPainters(), true);

} // namespace
