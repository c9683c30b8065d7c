/*
 * Turns a slide object into a KXOfficeShape by testing it against the forms in a fixed order: left
 * out, composite, rendered picture, image, skin, and last an auto shape. Describe runs these tests
 * and calls itself for the children of a composite; the other Describe methods and the Render
 * methods fill in the fill, line, shadow, text and pictures. Rectangles are cut to the slide area,
 * and an empty result usually means that the object is dropped. The line has to be described
 * before the rectangle of an image or a skin, because its width shrinks that rectangle.
 */
#include "export/office/kxofficeshapes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/context/contextbase.h"
#include "graphics/image/kximagefuncs.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"

namespace {

// Renderer flags an object picture never carries: selection marks, the player's hints and
// the editor's placeholders.
constexpr std::uint32_t PictureClearedFlags = 0x00410200u;

// A rectangle inside the area is kept as it is; any other is cut to the area.
wxRect Clip(const wxRect& rect, const wxRect& area)
{
    if (area.Contains(rect))
        return rect;
    // Rectangles that do not overlap give a zero width and height here, which the callers catch
    // with IsEmpty.
    return rect.Intersect(area);
}

bool IsEmpty(const wxRect& rect)
{
    return rect.width <= 0 || rect.height <= 0;
}

// A picture shape's place: the object's rectangle in the area, inside its solid line.
wxRect PictureRect(const CKXControl* control, const wxRect& area, const KXOfficeLine& line)
{
    wxRect rect = Clip(control->GetRect(), area);
    if (line.kind == KXOfficeLine::Solid) {
        // The width is cut to whole pixels and taken off both sides: a line of 2.7 insets by 2, so
        // a rectangle 100 wide keeps 96. A line too thick for the object leaves an empty
        // rectangle, and Describe then drops the object.
        const int inset = static_cast<int>(line.width);
        rect.Deflate(inset, inset);
    }
    return rect;
}

// The kind is tested before the class, so an object of another kind gives null even when its class
// derives from CKXNote. Callers read null as "no outline of its own".
CKXNote* ShapedNote(CKXControl* control)
{
    const int kind = control->GetKind();
    if (kind != kxCONTROL_NOTE && kind != kxCONTROL_BUTTON)
        return nullptr;
    return dynamic_cast<CKXNote*>(control);
}

} // namespace

long kxOfficeRgb(std::uint32_t argb)
{
    // Office keeps red in the lowest byte, the reverse of ARGB: 0xFF336699 gives 51 + 256 * 102 +
    // 65536 * 153 = 10053171. Alpha is dropped here and travels separately through
    // kxOfficeTransparency.
    const long red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
    return red + 256 * green + 65536 * blue;
}

double kxOfficeTransparency(std::uint32_t argb)
{
    // Alpha 255 gives 0 (opaque), alpha 0 gives 1, and alpha 128 gives about 0.498.
    return 1.0 - ((argb >> 24) & 0xFF) / 255.0;
}

double KXOfficeShape::ModernArrowHead() const
{
    // The canvas draws the head as 1 - a0 of the side the arrow points along; the newer
    // outlines measure it in the shape's shorter side.
    const bool across = noteShape == kxSHAPE_RIGHT_ARROW || noteShape == kxSHAPE_LEFT_ARROW;
    // A right arrow of 200 x 100 with a0 = 0.75 has a head of 0.25 * 200 = 50 pixels, which is 0.5
    // of the shorter side. The test on shorter below avoids a division by zero for an empty
    // rectangle.
    const double along = across ? rect.width : rect.height;
    const double shorter = std::min(rect.width, rect.height);
    return shorter > 0 ? (1 - a0) * along / shorter : 1 - a0;
}

std::vector<std::pair<long, double>> KXOfficeShape::Adjustments(bool modern) const
{
    switch (noteShape) {
    case kxSHAPE_ROUNDED_RECTANGLE:
    case kxSHAPE_CROSS:
        return {{1, a0 * 0.5}};
    case kxSHAPE_RECTANGLE_CALLOUT:
    case kxSHAPE_ROUNDED_CALLOUT:
    case kxSHAPE_OVAL_CALLOUT:
        if (modern)
            return {{1, a0 * 0.5}, {2, a1 * 0.5}};
        // The older callout scale lies half a unit above the newer one: a0 = 0 gives 0.5 here and
        // 0 there, a0 = -1 gives 0 here and -0.5 there.
        return {{1, (a0 + 1) * 0.5}, {2, (a1 + 1) * 0.5}};
    case kxSHAPE_RIGHT_ARROW:
    case kxSHAPE_DOWN_ARROW:
        if (modern)
            return {{1, 1 - a1}, {2, ModernArrowHead()}};
        // With a0 = 0.75 and a1 = 0.5 the older outline takes 0.75 and 0.25. The newer one takes 1
        // - a1 = 0.5 first and the head's length second, so the two lists cannot be exchanged.
        return {{1, a0}, {2, a1 * 0.5}};
    case kxSHAPE_LEFT_ARROW:
    case kxSHAPE_UP_ARROW:
        if (modern)
            return {{1, 1 - a1}, {2, ModernArrowHead()}};
        // A left or up arrow points towards the origin, so the older head position is mirrored: a0
        // = 0.75 becomes 0.25. The newer outlines need no mirroring, as they take the head's
        // length and not its position.
        return {{1, 1 - a0}, {2, a1 * 0.5}};
    default:
        // The remaining outlines get no adjustments and keep the defaults of the shape the
        // application adds.
        return {};
    }
}

CKXOfficeShapeBuilder::CKXOfficeShapeBuilder(CKXProject* project, const KXOfficeShapeOptions& options)
    : m_project(project), m_options(options)
{
}

bool CKXOfficeShapeBuilder::HasNativeText(int kind)
{
    return kind != kxCONTROL_IMAGE && kind != kxCONTROL_AUDIO && kind != kxCONTROL_VIDEO && kind != kxCONTROL_TOGGLE;
}

wxImage CKXOfficeShapeBuilder::LoadImage(CKXResourceItemInfo* item, int hue) const
{
    // A missing item, project or table and a failed load all end in an invalid image, so callers
    // have to test IsOk before using the result.
    if (!item || !m_project)
        return wxImage();
    CKXResourcesTableMan* table = kxGetItemResourcesTable(item, m_project->GetResourcesTable());
    wxImage image = table ? table->LoadItemImage(item) : wxImage();
    // Opacity is passed as 255 because only the hue is handled here; callers apply the object's or
    // the fill's alpha afterwards with kxApplyImageOpacity.
    if (image.IsOk())
        kxApplyHueAndOpacity(image, hue, 255);
    return image;
}

bool CKXOfficeShapeBuilder::IsSkinnedObject(CKXControl* control) const
{
    // A skin is written as a rectangular picture, so a note or button with another outline is
    // refused here and goes on to become an auto shape.
    if (const CKXNote* note = ShapedNote(control); note && note->GetShapeType() != kxSHAPE_RECTANGLE)
        return false;
    const CKXFillStyle* fill = control->GetStyle().GetFill();
    if (!fill || fill->GetType() != kxFILL_IMAGE)
        return false;
    const auto* image = static_cast<const CKXFillImageStyle*>(fill);
    // Mode 1 is the stretched one, as in DescribeFill; a tiled fill is never a skin.
    if (image->GetMode() != 1 || !image->GetImage())
        return false;
    int top = 0, left = 0, right = 0, bottom = 0;
    image->GetImage()->GetMargin(top, left, right, bottom);
    // One margin other than zero is enough. With all four at zero the object becomes an ordinary
    // shape with a picture fill.
    return top != 0 || left != 0 || right != 0 || bottom != 0;
}

wxImage CKXOfficeShapeBuilder::RenderControlPicture(CKXControl* control, double scale, wxRect& bounds) const
{
    std::unique_ptr<CKXControlRenderer> renderer(KXSingleton<KXControlFactory>::Get()->CreateRenderer(control, m_project));
    // Cleared first, so that the caller gets an empty rectangle and not an old one when there is
    // no renderer.
    bounds = wxRect();
    if (!renderer)
        return wxImage();
    // The flags change before the bounds and the picture are taken, so both describe the same
    // state of the renderer.
    renderer->SetFlags(renderer->GetFlags() & ~PictureClearedFlags);
    bounds = renderer->GetBounds();
    if (IsEmpty(bounds))
        return wxImage();
    return renderer->RenderToImage(scale);
}

wxImage CKXOfficeShapeBuilder::RenderGradientImage(CKXControl* control) const
{
    const CKXFillStyle* fill = control->GetStyle().GetFill();
    if (!fill || fill->GetType() != kxFILL_GRADIENT)
        return wxImage();
    const auto* gradient = static_cast<const CKXFillGradientStyle*>(fill);
    const int* positions = nullptr;
    const std::uint32_t* colours = nullptr;
    int count = 0;
    gradient->GetStops(positions, colours, count);
    if (count < 1)
        return wxImage();

    // The bounds of the fill alone: no outline widening them, no base style adding one.
    std::unique_ptr<CKXControl> clone = control->Clone();
    clone->GetStyle().GetOwn().SetLine(nullptr);
    clone->GetStyle().SetBaseStyle(nullptr);
    std::unique_ptr<CKXControlRenderer> renderer(
        KXSingleton<KXControlFactory>::Get()->CreateRenderer(clone.get(), m_project));
    if (!renderer)
        return wxImage();
    // The clone serves only to measure. The stops and the rotation come from the original control,
    // so stripping the clone's base style cannot change the colours.
    const wxRect bounds = renderer->GetBounds();
    if (IsEmpty(bounds))
        return wxImage();
    const double w = bounds.width, h = bounds.height;

    const std::vector<double> stops = kxAdjustsToDoubles(positions, count);
    CKXGraphicsBrush brush;
    // The radius is half the diagonal, so the last stop reaches the corners: a 300 x 400 object
    // gets sqrt(22500 + 40000) = 250.
    if (gradient->GetGradientStyle() == 1) {
        brush = CKXGraphicsBrush(count, stops.data(), colours, w / 2, h / 2, w / 2, h / 2,
                                 std::sqrt(w * w / 4 + h * h / 4));
    } else {
        const double r = gradient->GetRotation();
        const bool rotated = std::fabs(r) > 0.0001;
        double ex = 0, ey = 0, ew = w, eh = h;
        if (rotated) {
            // The rectangle turned back by the rotation: the gradient spans it before it turns.
            const double a = -r * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
            const double xs[] = {0, w * c, w * c - h * s, -h * s};
            const double ys[] = {0, w * s, w * s + h * c, h * c};
            // The smallest upright box around the four turned corners. For a 200 x 100 object and
            // r = 90 the corners span x from 0 to 100 and y from -200 to 0, so the box is 100 x
            // 200 at (0, -200).
            ex = *std::min_element(std::begin(xs), std::end(xs));
            ey = *std::min_element(std::begin(ys), std::end(ys));
            ew = *std::max_element(std::begin(xs), std::end(xs)) - ex;
            eh = *std::max_element(std::begin(ys), std::end(ys)) - ey;
        }
        // A brush one unit long, centred on the origin, which the matrix stretches over the box.
        // The box lies in turned-back coordinates: its centre (50, -100) from the case above
        // reaches (100, 50), the middle of the object, only through the rotation.
        brush = CKXGraphicsBrush(count, stops.data(), colours, -0.5, 0, 0.5, 0);
        CKXGraphicsMatrix matrix;
        if (rotated)
            matrix.Rotate(r);
        matrix.Translate(ex + ew / 2, ey + eh / 2);
        matrix.Scale(ew, eh);
        brush.SetTransform(matrix);
    }
    CKXGraphicsBitmap bitmap(bounds.width, bounds.height);
    {
        // The context lives in a block of its own so that it has finished with the bitmap before
        // the bitmap is converted.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (!context || !context->IsOk())
            return wxImage();
        context->SetPen(CKXGraphicsPen());
        context->SetBrush(brush);
        // One pixel beyond the bitmap on each side, so that the edge pixels are covered in full.
        context->DrawRectangle(-1, -1, w + 2, h + 2);
    }
    return bitmap.ConvertToImage();
}

wxImage CKXOfficeShapeBuilder::RenderSkinImage(CKXControl* control) const
{
    // This test also proves the fill's type and that it has an image, which the cast and the load
    // below rely on.
    if (!IsSkinnedObject(control))
        return wxImage();
    const auto* fill = static_cast<const CKXFillImageStyle*>(control->GetStyle().GetFill());
    wxImage image = LoadImage(fill->GetImage(), 0);
    if (image.IsOk())
        kxBlendImageOnColour(image, fill->GetBackColour());
    return image;
}

KXOfficeFill CKXOfficeShapeBuilder::DescribeFill(const CKXFillStyle* fill, CKXControl* control) const
{
    KXOfficeFill out;
    // The default kind is None, which makes the writer hide the fill. Keep would leave the
    // application's own default fill showing.
    if (!fill || fill->GetType() == kxFILL_NONE)
        return out;
    switch (fill->GetType()) {
    case kxFILL_SOLID: {
        const std::uint32_t colour = static_cast<const CKXFillSolidStyle*>(fill)->GetColour();
        out.kind = KXOfficeFill::Solid;
        out.rgb = kxOfficeRgb(colour);
        out.transparency = kxOfficeTransparency(colour);
        break;
    }
    case kxFILL_GRADIENT:
        // The gradient is read from the control's style and not from the fill argument, so the
        // fill passed in has to be the control's own.
        out.image = RenderGradientImage(control);
        out.kind = out.image.IsOk() ? KXOfficeFill::Picture : KXOfficeFill::None;
        break;
    case kxFILL_IMAGE: {
        const auto* imageFill = static_cast<const CKXFillImageStyle*>(fill);
        out.image = LoadImage(imageFill->GetImage(), imageFill->GetHue());
        if (!out.image.IsOk()) {
            out.kind = KXOfficeFill::Keep;
            break;
        }
        // Opacity comes before the blend, so the back colour shows through the faded picture. In
        // the other order the back colour would fade as well.
        kxApplyImageOpacity(out.image, imageFill->GetAlpha());
        kxBlendImageOnColour(out.image, imageFill->GetBackColour());
        out.kind = imageFill->GetMode() == 1 ? KXOfficeFill::Picture : KXOfficeFill::Texture;
        break;
    }
    default:
        out.kind = KXOfficeFill::Keep;
        break;
    }
    return out;
}

KXOfficeLine CKXOfficeShapeBuilder::DescribeLine(const CKXLineStyle* line)
{
    KXOfficeLine out;
    // No line is none in the document too, not the default line of the shape it becomes.
    if (!line || line->GetType() == kxLINE_NONE)
        return out;
    if (line->GetType() != kxLINE_SOLID) {
        // The width stays 0 and the kind is not Solid, so PictureRect takes no inset for such a
        // line.
        out.kind = KXOfficeLine::Keep;
        return out;
    }
    const auto* solid = static_cast<const CKXLineSolidStyle*>(line);
    out.kind = KXOfficeLine::Solid;
    out.width = solid->GetWidth();
    // The object's dash numbers differ from Office's: 2 becomes 3, 4 stays 4, 8 becomes 5, and any
    // other value is drawn solid.
    switch (solid->GetDashStyle()) {
    case 2: out.dashStyle = 3; break;
    case 4: out.dashStyle = 4; break;
    case 8: out.dashStyle = 5; break;
    default: out.dashStyle = 1; break;
    }
    out.rgb = kxOfficeRgb(solid->GetColour());
    out.transparency = kxOfficeTransparency(solid->GetColour());
    return out;
}

KXOfficeShadow CKXOfficeShapeBuilder::DescribeShadow(const CKXDropShadow* shadow)
{
    KXOfficeShadow out;
    if (!shadow || shadow->GetType() == 0)
        return out;
    const double angle = shadow->GetAngle() * M_PI / 180.0;
    out.shown = true;
    out.blur = shadow->GetRadius();
    // Distance and angle become two offsets: a distance of 10 at 45 degrees gives about 7.07 for
    // both, and at 90 degrees it gives 0 across and 10 on the y axis.
    out.offsetX = shadow->GetDistance() * std::cos(angle);
    out.offsetY = shadow->GetDistance() * std::sin(angle);
    out.rgb = kxOfficeRgb(shadow->GetColour());
    out.transparency = kxOfficeTransparency(shadow->GetColour());
    return out;
}

KXOfficeText CKXOfficeShapeBuilder::DescribeText(CKXControl* control)
{
    KXOfficeText out;
    out.native = HasNativeText(control->GetKind());
    const CKXTextStyle* style = control->GetStyle().GetText();
    if (style) {
        out.verticalAlignment = style->GetVerticalAlignment();
        if (style->HasAlignment())
            out.horizontalAlignment = style->GetAlignment();
    }
    const KXMargins& m = control->GetMargins();
    out.margins[0] = m.left;
    out.margins[1] = m.top;
    out.margins[2] = m.right;
    out.margins[3] = m.bottom;
    // The DIV hands the object's text style down to the markup inside it. Without markup xhtml
    // stays empty, so no bare DIV is written for an object that has no text.
    if (out.native && !control->GetHtmlText().empty())
        out.xhtml = "<div style=\"" + kxTextStyleToCss(style) + "\">" + control->GetHtmlText() + "</div>";
    return out;
}

// On false the shape may already be partly filled in, so a caller must not use it.
bool CKXOfficeShapeBuilder::DescribePicture(CKXControl* control, const wxRect& area, double pixelScale,
                                            KXOfficeShape& shape) const
{
    wxRect bounds;
    wxImage image = RenderControlPicture(control, pixelScale, bounds);
    if (!image.IsOk())
        return false;
    const wxRect clipped = Clip(bounds, area);
    if (IsEmpty(clipped))
        return false;
    shape.form = KXOfficeShapeForm::Picture;
    shape.rect = clipped;
    shape.fitsNaturalSize = clipped == bounds;
    if (!shape.fitsNaturalSize) {
        // Only the part inside the area is kept, at its own proportions.
        const wxRect part(clipped.x - bounds.x, clipped.y - bounds.y, clipped.width, clipped.height);
        // The crop is in image pixels, the part in slide pixels. Bounds of 100 x 50 at (-20, 0) in
        // an area that starts at 0 leave the part (20, 0, 80, 50), which at a scale of 1.5 is the
        // crop (30, 0, 120, 75).
        wxRect crop(static_cast<int>(std::lround(part.x * pixelScale)),
                    static_cast<int>(std::lround(part.y * pixelScale)),
                    static_cast<int>(std::lround(part.width * pixelScale)),
                    static_cast<int>(std::lround(part.height * pixelScale)));
        // Rounding can carry the crop a pixel past the image, and GetSubImage needs a rectangle
        // that lies wholly inside it. A very thin part can also round to nothing, which the next
        // test catches.
        crop = crop.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
        if (IsEmpty(crop))
            return false;
        image = image.GetSubImage(crop);
    }
    shape.picture = image;
    return true;
}

bool CKXOfficeShapeBuilder::IsRenderedPicture(CKXControl* control) const
{
    if (!control)
        return false;
    const int kind = control->GetKind();
    const CKXNote* note = ShapedNote(control);
    // With native objects switched off everything becomes a picture. Otherwise only these kinds
    // do, along with a note of the spotlight type.
    return !m_options.useNativeObjects || kind == kxCONTROL_VIDEO || kind == kxCONTROL_TOGGLE ||
           kind == kxCONTROL_COMBOBOX || (kind == kxCONTROL_NOTE && note && note->GetNoteType() == kxNOTE_SPOTLIGHT);
}

bool CKXOfficeShapeBuilder::Describe(CKXControl* control, const wxRect& area, double pixelScale,
                                     KXOfficeShape& shape) const
{
    // Starts from the defaults, so a caller can pass the same shape again for the next object.
    shape = KXOfficeShape();
    if (!control)
        return false;
    const int kind = control->GetKind();
    if (!m_options.showStartByEvent && control->GetStartTime() < 0)
        return false;
    if (kind == kxCONTROL_AUDIO || kind == kxCONTROL_FEEDBACK)
        return false;
    shape.control = control;
    shape.kind = kind;

    // Comes before the picture test, so a composite is split even when native objects are off, and
    // each part then becomes a picture. Parts that are left out are skipped; the result is true
    // even if none remain, so a writer must accept an empty parts list.
    if (KXControlList* children = control->GetChildren()) {
        shape.form = KXOfficeShapeForm::Composite;
        for (CKXControl* child : *children) {
            KXOfficeShape part;
            if (Describe(child, area, pixelScale, part))
                shape.parts.push_back(std::move(part));
        }
        return true;
    }

    const CKXNote* note = ShapedNote(control);
    if (IsRenderedPicture(control))
        return DescribePicture(control, area, pixelScale, shape);

    const CKXStyle& style = control->GetStyle();
    shape.line = DescribeLine(style.GetLine());
    shape.shadow = DescribeShadow(style.GetShadow());

    if (kind == kxCONTROL_IMAGE) {
        const auto* imageControl = dynamic_cast<const CKXControlImage*>(control);
        if (!imageControl)
            return false;
        wxImage image = LoadImage(imageControl->GetImage(), imageControl->GetHue());
        if (!image.IsOk())
            return false;
        kxApplyImageOpacity(image, imageControl->GetAlpha());
        const wxRect rect = PictureRect(control, area, shape.line);
        if (IsEmpty(rect))
            return false;
        shape.form = KXOfficeShapeForm::Image;
        shape.rect = rect;
        shape.picture = image;
        // The fill goes behind the picture and shows where the picture is transparent.
        shape.fill = DescribeFill(style.GetFill(), control);
        return true;
    }

    if (IsSkinnedObject(control)) {
        shape.form = KXOfficeShapeForm::Skin;
        shape.picture = RenderSkinImage(control);
        shape.fill = KXOfficeFill();
        // A picture that fails to load does not end the work: rect stays empty and the object can
        // still be written as its text box alone. Only when there is neither a picture nor a text
        // box is it left out.
        if (shape.picture.IsOk()) {
            const wxRect rect = PictureRect(control, area, shape.line);
            if (IsEmpty(rect))
                return false;
            shape.rect = rect;
        }
        shape.text = DescribeText(control);
        if (shape.text.native) {
            shape.textRect = Clip(control->GetContentRect(false), area);
            if (IsEmpty(shape.textRect))
                shape.textRect = wxRect();
        }
        return shape.picture.IsOk() || !IsEmpty(shape.textRect);
    }

    // An auto shape cannot be cropped as a picture can, so one that crosses the edge of the area
    // is made smaller instead.
    const wxRect rect = Clip(control->GetRect(), area);
    if (IsEmpty(rect))
        return false;
    shape.form = KXOfficeShapeForm::AutoShape;
    shape.rect = rect;
    if (note) {
        shape.noteShape = note->GetShapeType();
        shape.a0 = note->GetAdjust(0);
        shape.a1 = note->GetAdjust(1);
        // Office's shape numbers in the order of the kxSHAPE values, so a new or moved value needs
        // its entry here at the same place. A missing entry at the end would silently be 0. A
        // shape type outside the table falls back to 1, the rectangle.
        static const long types[kxSHAPE_COUNT] = {1, 5, 105, 106, 33, 34, 35, 36, 107, 11, 9, 4};
        shape.autoShapeType = shape.noteShape >= 0 && shape.noteShape < kxSHAPE_COUNT ? types[shape.noteShape] : 1;
    }
    shape.fill = DescribeFill(style.GetFill(), control);
    shape.text = DescribeText(control);
    return true;
}
