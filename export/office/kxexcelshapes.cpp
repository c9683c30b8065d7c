/*
 * Turns the description of a slide object into native Excel shapes, pictures and text boxes.
 * WriteControl picks a writer by the description's form and calls itself for the parts of a
 * composite, which are then grouped into one shape. Positions and sizes arrive in slide pixels and
 * become points through an origin and a scale for each direction. Pictures first go through the
 * save callback, which supplies the file Excel loads. A failure or a stop is returned at once, and
 * shapes added before it stay on the sheet.
 */
#include "export/office/kxexcelshapes.h"

#include "export/office/kxofficeshapeformat.h"

#include "export/office/kxxhtml2excel.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/styles/kxtextstyle.h"

#include <wx/textctrl.h>

CKXExcelShapeWriter::CKXExcelShapeWriter(const KXExcelShapes& shapes, int excelVersion, SavePicture save,
                                         Progress progress)
    : m_shapes(shapes), m_version(excelVersion), m_save(std::move(save)), m_progress(std::move(progress))
{
}

// A new shape goes to the end of the collection, so its index equals the new count. This also
// holds for a nested composite: its parts collapse into one group at the end, and that group's
// index is noted.
void CKXExcelShapeWriter::NoteAdded(std::vector<long>& indices, long before) const
{
    // Only a shape this object added may join its group; an object that added nothing must
    // not pull in whatever shape happens to be last.
    const long count = m_shapes.GetCount();
    if (count > before)
        indices.push_back(count);
}

// Excel cannot group fewer than two shapes, so that case succeeds without doing anything and
// leaves the caller's group shape untouched.
bool CKXExcelShapeWriter::Group(const std::vector<long>& indices, KXExcelShape* group)
{
    if (indices.size() < 2)
        return true;
    KXExcelShapeRange range(m_shapes.GetRange(indices));
    if (!range.IsOk())
        return false;
    KXExcelShape grouped(range.Group());
    if (!grouped.IsOk())
        return false;
    if (group)
        *group = grouped;
    return true;
}

// Progress is asked for every part as well as for the object itself, so a large composite can be
// stopped midway. An absent callback means the run goes on.
int CKXExcelShapeWriter::WriteControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    if (m_progress && !m_progress())
        return kxSTOPPED;
    switch (shape.form) {
    case KXOfficeShapeForm::Composite: {
        std::vector<long> indices;
        for (const KXOfficeShape& part : shape.parts) {
            const long before = m_shapes.GetCount();
            if (const int result = WriteControl(part, ox, oy, sx, sy); result != kxDONE)
                return result;
            NoteAdded(indices, before);
        }
        return Group(indices) ? kxDONE : kxFAILED;
    }
    case KXOfficeShapeForm::Picture: return WriteControlPicture(shape, ox, oy, sx, sy);
    case KXOfficeShapeForm::Image: return WriteImageControl(shape, ox, oy, sx, sy);
    case KXOfficeShapeForm::Skin: return WriteSkinControl(shape, ox, oy, sx, sy);
    case KXOfficeShapeForm::AutoShape: return WriteShapeControl(shape, ox, oy, sx, sy);
    }
    return kxDONE;
}

// An empty shape means that the picture could not be saved or added, and callers turn it into a
// failure. With an origin of 100 and a scale of 0.5, an object at pixel 200 lands at 100 + 200 *
// 0.5 = 200 points.
KXExcelShape CKXExcelShapeWriter::AddPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy,
                                             bool naturalSize)
{
    wxString path;
    if (!m_save(shape.picture, path))
        return KXExcelShape();
    const wxRect& r = shape.rect;
    const double width = naturalSize ? -1.0 : r.width * sx;
    const double height = naturalSize ? -1.0 : r.height * sy;
    // 0 and -1 mean not linked but stored in the workbook, so the picture does not depend on its
    // file afterwards.
    return KXExcelShape(m_shapes.AddPicture(path, 0, -1, float(ox + r.x * sx), float(oy + r.y * sy), float(width),
                                            float(height)));
}

int CKXExcelShapeWriter::WriteControlPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    // A whole picture keeps the size Excel gives it; a clipped one was cropped to its part.
    return AddPicture(shape, ox, oy, sx, sy, shape.fitsNaturalSize).IsOk() ? kxDONE : kxFAILED;
}

int CKXExcelShapeWriter::WriteShapeControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    const wxRect& r = shape.rect;
    // Starts as a rectangle, type 1; SetShapeType then gives it its real outline.
    KXExcelShape added(m_shapes.AddShape(1, ox + r.x * sx, oy + r.y * sy, r.width * sx, r.height * sy));
    if (!added.IsOk())
        return kxFAILED;
    if (!SetShapeType(added, shape) || !SetFill(added, shape.fill) || !SetLine(added, shape.line, sx) ||
        !SetShadow(added, shape.shadow, sx))
        return kxFAILED;
    if (shape.text.native && !WriteText(added, shape.text, sx))
        return kxFAILED;
    return kxDONE;
}

// Unlike a plain picture, this one is stretched to its rectangle, so its line and shadow follow
// the object's bounds.
int CKXExcelShapeWriter::WriteImageControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    KXExcelShape picture = AddPicture(shape, ox, oy, sx, sy, false);
    if (!picture.IsOk())
        return kxFAILED;
    if (!SetFill(picture, shape.fill) || !SetLine(picture, shape.line, sx) || !SetShadow(picture, shape.shadow, sx))
        return kxFAILED;
    return kxDONE;
}

// Writes a picture, a text box over it, or both. The text box is added second because later shapes
// lie in front.
int CKXExcelShapeWriter::WriteSkinControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    std::vector<long> indices;
    const bool hasText = shape.text.native && shape.textRect.width > 0 && shape.textRect.height > 0;
    if (shape.picture.IsOk()) {
        const long before = m_shapes.GetCount();
        KXExcelShape picture = AddPicture(shape, ox, oy, sx, sy, false);
        if (!picture.IsOk() || !SetFill(picture, KXOfficeFill()) || !SetLine(picture, shape.line, sx))
            return kxFAILED;
        if (!shape.text.native && !SetShadow(picture, shape.shadow, sx))
            return kxFAILED;
        NoteAdded(indices, before);
    }
    if (hasText) {
        const wxRect& t = shape.textRect;
        const long before = m_shapes.GetCount();
        KXExcelShape box(m_shapes.AddTextbox(1, ox + t.x * sx, oy + t.y * sy, t.width * sx, t.height * sy));
        if (!box.IsOk() || !SetFill(box, KXOfficeFill()) || !SetLine(box, KXOfficeLine(), sx) ||
            !WriteText(box, shape.text, sx))
            return kxFAILED;
        if (!shape.picture.IsOk() && !SetShadow(box, shape.shadow, sx))
            return kxFAILED;
        NoteAdded(indices, before);
    }
    // Two entries mean that both picture and text box exist. Neither was given a shadow above, so
    // the group casts a single one instead of the text box casting its own onto the picture.
    if (indices.size() >= 2) {
        KXExcelShape group;
        if (!Group(indices, &group) || !SetShadow(group, shape.shadow, sx))
            return kxFAILED;
    }
    return kxDONE;
}

// Only notes and buttons carry an outline of their own; every other kind stays a rectangle.
bool CKXExcelShapeWriter::SetShapeType(KXExcelShape& shape, const KXOfficeShape& description)
{
    if (description.kind != kxCONTROL_NOTE && description.kind != kxCONTROL_BUTTON)
        return shape.SetAutoShapeType(1);
    KXExcelAdjustments adjustments(shape.GetAdjustments());
    if (!adjustments.IsOk())
        return false;
    if (!shape.SetAutoShapeType(description.autoShapeType))
        return false;
    // Adjustments belong to the shape's current type, so they follow the type change. Their values
    // depend on whether Excel is version 12 (2007) or later.
    for (const auto& [index, value] : description.Adjustments(m_version >= 12))
        if (!adjustments.SetItem(index, value))
            return false;
    return true;
}

bool CKXExcelShapeWriter::SetFill(KXExcelShape& shape, const KXOfficeFill& fill)
{
    return kxApplyOfficeFill<KXExcelFillFormat, KXExcelColorFormat>(shape, fill, m_save);
}

bool CKXExcelShapeWriter::SetLine(KXExcelShape& shape, const KXOfficeLine& line, double scale)
{
    return kxApplyOfficeLine<KXExcelLineFormat, KXExcelColorFormat>(shape, line, scale);
}

// Up to version 9 (Excel 2000) the shadow is left out and the call still succeeds, so the object
// itself is kept.
bool CKXExcelShapeWriter::SetShadow(KXExcelShape& shape, const KXOfficeShadow& shadow, double scale)
{
    return m_version <= 9 || kxApplyOfficeShadow<KXExcelShadowFormat, KXExcelColorFormat>(shape, shadow, scale, m_version >= 12);
}

bool CKXExcelShapeWriter::WriteText(KXExcelShape& shape, const KXOfficeText& text, double scale)
{
    KXExcelTextFrame frame(shape.GetTextFrame());
    if (!frame.IsOk())
        return false;
    // The values are Excel's alignment constants: -4160 top, -4108 centre, -4107 bottom, -4131
    // left, -4152 right and -4130 justified. Anything not matched below stays top and left.
    long vertical = -4160;
    if (text.verticalAlignment == kxTEXT_VALIGN_CENTRE)
        vertical = -4108;
    else if (text.verticalAlignment == kxTEXT_VALIGN_BOTTOM)
        vertical = -4107;
    long horizontal = -4131;
    switch (text.horizontalAlignment) {
    case wxTEXT_ALIGNMENT_CENTRE: horizontal = -4108; break;
    case wxTEXT_ALIGNMENT_RIGHT: horizontal = -4152; break;
    case wxTEXT_ALIGNMENT_JUSTIFIED: horizontal = -4130; break;
    default: break;
    }
    frame.SetVerticalAlignment(vertical);
    frame.SetHorizontalAlignment(horizontal);
    // The margins are held in the order left, top, right, bottom, in pixels, and scaled to points.
    if (!frame.SetMarginLeft(text.margins[0] * scale) || !frame.SetMarginTop(text.margins[1] * scale) ||
        !frame.SetMarginRight(text.margins[2] * scale) || !frame.SetMarginBottom(text.margins[3] * scale))
        return false;
    if (!text.xhtml.empty()) {
        CKXXHTML2ExcelCharactersParser parser(frame);
        // The scale is in points per pixel, while a font needs a plain factor. Multiplying by 96 /
        // 72 makes 0.75, the natural size, come out as 1, and 0.375 as 0.5.
        parser.SetFontScale(scale * 96.0 / 72.0);
        parser.SetPixelScale(0.75);
        parser.Parse(text.xhtml);
    }
    return true;
}
