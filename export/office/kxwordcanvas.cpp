// Each slide on a drawing canvas: the slide's background as a picture, then its objects over it
// as Word shapes (or pictures of themselves), in drawing order.
#include <memory>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "export/office/kxofficeshapeformat.h"
#include "export/office/kxofficeshapes.h"
#include "export/office/kxwordgenerator.h"
#include "graphics/context/kxfreeimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"
#include "model/styles/kxtextstyle.h"

namespace {

// Word's anchors of a text frame: top, middle, bottom.
long VerticalAnchor(int alignment)
{
    if (alignment == kxTEXT_VALIGN_CENTRE)
        return 3;
    // Every alignment other than centre and bottom ends up at the top.
    return alignment == kxTEXT_VALIGN_BOTTOM ? 4 : 1;
}

} // namespace

// Draws one slide on the canvas from back to front: the rendered background goes in first, so that
// each shape added later lies above it. A failure at any step stops the export and leaves what was
// already added on the canvas.
int CKXWordGenerator::ExportSlideToCanvas(CKXSlide* slide, KXWordShape& canvas, bool keepCanvasSize)
{
    if (!slide || !canvas.IsOk())
        return kxFAILED;
    canvas.SetAlternativeText(wxString());
    const wxRect area = GetSlideArea(slide);
    // area is the part of the slide that the canvas stands for, picture the part that the
    // background image covers. They differ only when the active area alone is exported.
    const wxRect picture = m_options.exportActiveArea ? slide->GetActiveWindowRect() : area;
    // WriteControlToCanvas describes each control against this member, so it has to be set before
    // the loops over the controls.
    m_currentArea = area;

    // The background only: the objects go on the canvas on their own.
    CKXSlideRenderer renderer(slide, false,
                              m_options.exportActiveArea ? kxOFFICE_ACTIVE_AREA_SLIDE_FLAGS : kxOFFICE_SLIDE_FLAGS);
    renderer.SetCachesBackground(false);
    std::shared_ptr<fipImage> image = renderer.RenderToFipImage(m_options.Scale(), m_options.DrawsWithoutAlpha());
    // The message counts slides from one: the slide at index 0 is reported as [1].
    if (!image || !image->isValid()) {
        m_errorMessage = wxString::Format(_("Couldn't export slide: [%d]"), m_project->GetSlideIndex(slide) + 1);
        return kxFAILED;
    }
    if (!kxFinishDocumentSlide(*image, m_options.exportActiveArea ? &picture : nullptr, m_options,
                               _("Could not save as 256 colors image."), m_errorMessage) ||
        !kxSaveDocumentImage(*image, m_slidePicturePath, m_options))
        return kxFAILED;
    // The optimiser works on the file, so it can run only after the image has been finished in
    // memory and saved.
    OptimizeOfficePicture(m_slidePicturePath, false, false);

    // The slide's own size in points, with ratio as a percentage: 50 halves both sides.
    const double dw = PixelsToPoints(m_options.ratio * area.width / 100.0, false);
    const double dh = PixelsToPoints(m_options.ratio * area.height / 100.0, true);
    const double cw = canvas.GetWidth();
    const double ch = canvas.GetHeight();
    double width = cw;
    double height = ch;
    // The size the slide takes on the canvas. One that fits on both sides keeps its own size;
    // otherwise it shrinks with its proportions kept. A 400 x 300 slide on a 200 x 300 canvas has
    // 0.67 < 1.33, so the width stays 200 and the height becomes 200 * 300 / 400 = 150. With
    // keepCanvasSize the slide fills the canvas, whatever its proportions.
    if (!keepCanvasSize) {
        if (cw >= dw && ch >= dh) {
            width = dw;
            height = dh;
        } else if (cw / ch < dw / dh) {
            height = cw * dh / dw;
        } else {
            width = ch * dw / dh;
        }
    }
    // Points per slide pixel. The two factors can differ when keepCanvasSize stretches the slide.
    const double sx = width / area.width;
    const double sy = height / area.height;
    KXWordCanvasItems items(canvas.GetCanvasItems());
    if (!items.IsOk())
        return kxFAILED;
    KXWordShape placed(items.AddPicture(m_slidePicturePath, false, true, sx * (picture.x - area.x),
                                        sy * (picture.y - area.y), sx * picture.width, sy * picture.height));
    if (!placed.IsOk())
        return kxFAILED;

    // Moves slide coordinates to the canvas's origin. With area.x = 100 and sx = 0.5, ox is -50,
    // and an object at x = 120 lands at -50 + 60 = 10.
    const double ox = -area.x * sx;
    const double oy = -area.y * sy;
    // Objects of the project slide go below the slide's own, and only those whose time range
    // includes this slide are drawn.
    if (CKXSlide* projectSlide = m_project->GetProjectSlide()) {
        for (CKXControl* control : projectSlide->GetControls())
            if (slide->IsControlInTimeRange(control) &&
                WriteControlToCanvas(control, ox, oy, sx, sy, canvas) == kxFAILED)
                return kxFAILED;
    }
    for (CKXControl* control : slide->GetControls())
        if (WriteControlToCanvas(control, ox, oy, sx, sy, canvas) == kxFAILED)
            return kxFAILED;
    return kxDONE;
}

// A control that the builder does not describe counts as done, so the rest of the slide is still
// written.
int CKXWordGenerator::WriteControlToCanvas(CKXControl* control, double ox, double oy, double sx, double sy,
                                           KXWordShape& canvas)
{
    const CKXOfficeShapeBuilder builder(m_project, {m_useNativeObject, m_options.showStartByEventCtrl});
    KXOfficeShape shape;
    // The pictures of objects are drawn at the canvas's own resolution.
    if (!builder.Describe(control, m_currentArea, m_app.PointsToPixels(sx, false), shape))
        return kxDONE;
    KXWordCanvasItems items(canvas.GetCanvasItems());
    if (!items.IsOk())
        return kxFAILED;
    return WriteShapeToCanvas(shape, ox, oy, sx, sy, items);
}

// Writes one described shape, calling itself for the parts of a composite. Positions and sizes use
// both factors, but line widths, shadows and text have a single scale and take sx.
int CKXWordGenerator::WriteShapeToCanvas(const KXOfficeShape& shape, double ox, double oy, double sx, double sy,
                                         KXWordCanvasItems& items)
{
    // Only a shape this object added may join its group.
    const auto noteAdded = [&items](std::vector<int>& indices, long before) {
        // A new shape is the last item, and items count from one, so the new count is its index: 4
        // before and 5 after records 5. A part that drew nothing records nothing.
        const long count = items.GetCount();
        if (count > before)
            indices.push_back(static_cast<int>(count));
    };
    const wxRect& r = shape.rect;
    switch (shape.form) {
    case KXOfficeShapeForm::Composite: {
        std::vector<int> indices;
        for (const KXOfficeShape& part : shape.parts) {
            const long before = items.GetCount();
            // A failed part ends the whole composite before any grouping.
            if (const int result = WriteShapeToCanvas(part, ox, oy, sx, sy, items); result != kxDONE)
                return result;
            noteAdded(indices, before);
        }
        // A composite is one group on the canvas; a failed group leaves its parts as they are.
        if (indices.size() > 1)
            KXWordShapeRange(items.Range(indices)).Group();
        return kxDONE;
    }
    case KXOfficeShapeForm::Picture: {
        // A clipped object's picture holds only the part inside the slide area: it is placed
        // at that part's own size.
        if (!SaveObjectPicture(shape.picture))
            return kxFAILED;
        // The picture is embedded in the document, not linked, so the next object can overwrite
        // the same file.
        KXWordShape picture(items.AddPicture(m_objectPicturePath, false, true, ox + r.x * sx, oy + r.y * sy,
                                             r.width * sx, r.height * sy));
        return picture.IsOk() ? kxDONE : kxFAILED;
    }
    case KXOfficeShapeForm::Image: {
        if (!SaveObjectPicture(shape.picture))
            return kxFAILED;
        KXWordShape picture(items.AddPicture(m_objectPicturePath, false, true, ox + r.x * sx, oy + r.y * sy,
                                             r.width * sx, r.height * sy));
        // The fill comes after the picture is inserted, because a picture fill saves its own image
        // to the same file.
        if (!picture.IsOk() || !SetShapeFill(picture, shape.fill) || !SetShapeLine(picture, shape.line, sx) ||
            !SetShapeShadow(picture, shape.shadow, sx))
            return kxFAILED;
        return kxDONE;
    }
    case KXOfficeShapeForm::AutoShape: {
        // Notes and buttons bring their own shape type and adjustments; any other kind is added as
        // type 1 and skips the adjustments.
        const bool note = shape.kind == kxCONTROL_NOTE || shape.kind == kxCONTROL_BUTTON;
        KXWordShape added(items.AddShape(note ? shape.autoShapeType : 1, ox + r.x * sx, oy + r.y * sy, r.width * sx,
                                         r.height * sy));
        if (!added.IsOk())
            return kxFAILED;
        if (note) {
            KXWordAdjustments adjustments(added.GetAdjustments());
            if (!adjustments.IsOk())
                return kxFAILED;
            for (const auto& [index, value] : shape.Adjustments(GetWordVersion() >= 14))
                if (!adjustments.SetItem(index, value))
                    return kxFAILED;
        }
        if (!SetShapeFill(added, shape.fill) || !SetShapeLine(added, shape.line, sx) ||
            !SetShapeShadow(added, shape.shadow, sx))
            return kxFAILED;
        if (shape.text.native && !WriteShapeText(added, shape.text, sx))
            return kxFAILED;
        return kxDONE;
    }
    // A skin is a picture, a text box over it, or both. When both are there the shadow waits for
    // their group, so that the two cast one shadow together; a picture without native text, or a
    // text box without a picture, takes the shadow itself.
    case KXOfficeShapeForm::Skin: {
        std::vector<int> indices;
        // Native text with an empty rectangle gets no text box.
        const bool hasText = shape.text.native && shape.textRect.width > 0 && shape.textRect.height > 0;
        if (shape.picture.IsOk()) {
            if (!SaveObjectPicture(shape.picture))
                return kxFAILED;
            const long before = items.GetCount();
            KXWordShape picture(items.AddPicture(m_objectPicturePath, false, true, ox + r.x * sx, oy + r.y * sy,
                                                 r.width * sx, r.height * sy));
            if (!picture.IsOk() || !SetShapeFill(picture, KXOfficeFill()) || !SetShapeLine(picture, shape.line, sx))
                return kxFAILED;
            if (!shape.text.native && !SetShapeShadow(picture, shape.shadow, sx))
                return kxFAILED;
            noteAdded(indices, before);
        }
        if (hasText) {
            const wxRect& t = shape.textRect;
            const long before = items.GetCount();
            KXWordShape box(items.AddTextbox(1, ox + t.x * sx, oy + t.y * sy, t.width * sx, t.height * sy));
            if (!box.IsOk() || !SetShapeFill(box, KXOfficeFill()) || !SetShapeLine(box, KXOfficeLine(), sx) ||
                !WriteShapeText(box, shape.text, sx))
                return kxFAILED;
            if (!shape.picture.IsOk() && !SetShapeShadow(box, shape.shadow, sx))
                return kxFAILED;
            noteAdded(indices, before);
        }
        if (indices.size() >= 2) {
            // A failed grouping is only logged: the picture and the text box stay as separate
            // shapes and the object still counts as done.
            KXWordShape group(KXWordShapeRange(items.Range(indices)).Group());
            if (!group.IsOk())
                wxLogMessage("Error while grouping MS Word Objects");
            else if (!SetShapeShadow(group, shape.shadow, sx))
                return kxFAILED;
        }
        return kxDONE;
    }
    }
    // A form without a case above adds nothing and is no failure.
    return kxDONE;
}

// Every object picture goes through this one file, so a caller must insert it before the next call
// replaces it.
bool CKXWordGenerator::SaveObjectPicture(const wxImage& picture)
{
    if (!picture.IsOk())
        return false;
    wxImage image = picture;
    // The optimiser recompresses what it gets: the file is written without compression then.
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, RecompressesObjectPictures() ? 0 : 9);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL, 9);
    if (!image.SaveFile(m_objectPicturePath, wxBITMAP_TYPE_PNG))
        return false;
    OptimizeOfficePicture(m_objectPicturePath, true, false);
    return true;
}

bool CKXWordGenerator::SetShapeFill(KXWordShape& shape, const KXOfficeFill& fill)
{
    // The callback runs when the fill needs an image file: it names the shared object picture and
    // writes the image there.
    return kxApplyOfficeFill<KXWordFillFormat, KXWordColorFormat>(shape, fill, [this](const wxImage& image, wxString& path) {
        path = m_objectPicturePath;
        return SaveObjectPicture(image);
    });
}

bool CKXWordGenerator::SetShapeLine(KXWordShape& shape, const KXOfficeLine& line, double scale)
{
    return kxApplyOfficeLine<KXWordLineFormat, KXWordColorFormat>(shape, line, scale);
}

bool CKXWordGenerator::SetShapeShadow(KXWordShape& shape, const KXOfficeShadow& shadow, double scale)
{
    const int version = GetWordVersion();
    // Up to version 9 the shadow is skipped and reported as success, so the shape itself is still
    // exported.
    return version <= 9 ||
           kxApplyOfficeShadow<KXWordShadowFormat, KXWordColorFormat>(shape, shadow, scale, version >= 14);
}

bool CKXWordGenerator::WriteShapeText(KXWordShape& shape, const KXOfficeText& text, double scale)
{
    KXWordTextFrame frame(shape.GetTextFrame());
    if (!frame.IsOk())
        return false;
    frame.SetVerticalAnchor(VerticalAnchor(text.verticalAlignment));
    // Margins come as left, top, right, bottom in slide pixels: 10 at a scale of 0.6 gives 6
    // points.
    if (!frame.SetMarginLeft(text.margins[0] * scale) || !frame.SetMarginTop(text.margins[1] * scale) ||
        !frame.SetMarginRight(text.margins[2] * scale) || !frame.SetMarginBottom(text.margins[3] * scale))
        return false;
    KXWordRange range(frame.GetTextRange());
    // Sizes in the text are slide pixels; the walker turns pixels into points itself.
    return WriteXHTMLToRange(text.xhtml, range, scale / PixelsToPoints(1, false));
}
