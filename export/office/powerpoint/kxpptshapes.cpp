/*
 * Turns shape descriptions into PowerPoint shapes, appending them to one shape collection.
 * WriteControl is the way in: it picks a writer by form, and for a composite calls itself on the
 * parts and then groups what they added. The writers map source rectangles through an offset and a
 * scale, then add the shape, format it and hand it to the animation callback last. They share the
 * collection's count, by which a newly added shape is recognised, so shapes must be added strictly
 * one after another.
 */
#include "export/office/powerpoint/kxpptshapes.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include "export/office/kxofficeshapeformat.h"
#include "export/office/kxxhtml2ppt.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxtextstyle.h"

namespace {

constexpr long kTextHorizontal = 1;

// A button and a click or hover area must take the pointer over their whole area, filled or not.
bool TakesPointer(const CKXControl* control)
{
    if (!control)
        return false;
    if (control->GetKind() == kxCONTROL_BUTTON)
        return true;
    // The click or hover type is held by the note class, so an input control that is not a note
    // fails the cast and counts as not taking the pointer.
    const auto* area = dynamic_cast<const CKXNote*>(control);
    return control->GetKind() == kxCONTROL_INPUT && area &&
           (area->GetNoteType() == kxINPUT_MOUSE_CLICK || area->GetNoteType() == kxINPUT_MOUSE_HOVER);
}

} // namespace

// Only the progress callback may be empty. The save and animate callbacks are called without a
// check, so they must be callable.
CKXPptShapeWriter::CKXPptShapeWriter(const KXPptShapes& shapes, int version, SavePicture save, Progress progress,
                                     Animate animate)
    : m_shapes(shapes), m_version(version), m_save(std::move(save)), m_progress(std::move(progress)),
      m_animate(std::move(animate))
{
}

// The caller reads the count before adding anything. A new shape goes last and indices start at 1,
// so the new count is its index. A part that adds two shapes and groups them still yields one
// entry: 3 before, 5 after adding, 4 once grouped, so 4 is recorded.
void CKXPptShapeWriter::NoteAdded(std::vector<long>& indices, long before)
{
    // Only a shape this object added may join its group, never whatever shape is last.
    const long count = m_shapes.GetCount();
    if (count > before)
        indices.push_back(count);
}

KXPptShape CKXPptShapeWriter::Group(const std::vector<long>& indices, bool& ok)
{
    // Turns false only if the grouping call itself fails. An empty list or an unusable range gives
    // an empty shape with ok still true, so callers must test both.
    ok = true;
    if (indices.empty())
        return KXPptShape();
    // PowerPoint cannot group a single shape, so it stands for itself.
    if (indices.size() == 1)
        return m_shapes.Item(indices.front());
    wxArrayInt list;
    for (const long index : indices)
        list.Add(int(index));
    KXPptShapeRange range = m_shapes.Range(list);
    if (!range.IsOk())
        return KXPptShape();
    KXPptShape group = range.Group();
    ok = group.IsOk();
    return group;
}

int CKXPptShapeWriter::WriteControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    // Asked again for every part through the recursion, so a long composite can be stopped midway.
    // Shapes already added stay.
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
            const long count = m_shapes.GetCount();
            // Every part written gets an entry, with an empty shape if it added nothing. The shape
            // is fetched now, while it is still last, before grouping changes the indices.
            m_parts.emplace_back(part.control, count > before ? m_shapes.Item(count) : KXPptShape());
        }
        // The children keep no timing of their own: the group carries the composite's.
        if (indices.size() < 2)
            return kxDONE;
        // A failed grouping is not an error here: the parts stay as separate shapes and the
        // composite is reported done without being animated.
        bool ok = true;
        KXPptShape group = Group(indices, ok);
        if (!group.IsOk())
            return kxDONE;
        return m_animate(group, shape.control) ? kxDONE : kxFAILED;
    }
    case KXOfficeShapeForm::Picture: return WriteControlPicture(shape, ox, oy, sx, sy);
    case KXOfficeShapeForm::Image: return WriteImageControl(shape, ox, oy, sx, sy);
    case KXOfficeShapeForm::Skin: return WriteSkinControl(shape, ox, oy, sx, sy);
    case KXOfficeShapeForm::AutoShape: return WriteShapeControl(shape, ox, oy, sx, sy);
    }
    return kxDONE;
}

KXPptShape CKXPptShapeWriter::AddPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy,
                                         bool naturalSize)
{
    wxString path;
    // A picture that cannot be saved comes back as an empty shape, which the callers turn into
    // kxFAILED.
    if (!m_save(shape.picture, path))
        return KXPptShape();
    const wxRect& r = shape.rect;
    // A size of -1 makes PowerPoint keep the picture's own size; the position is scaled either
    // way. With ox 10, x 20 and sx 0.75 the left edge lands at 25.
    const double width = naturalSize ? -1.0 : r.width * sx;
    const double height = naturalSize ? -1.0 : r.height * sy;
    // The 0 and -1 mean not linked but stored in the document, so the presentation does not depend
    // on the saved file.
    return m_shapes.AddPicture(path, 0, -1, ox + r.x * sx, oy + r.y * sy, width, height);
}

int CKXPptShapeWriter::WriteControlPicture(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    KXPptShape picture = AddPicture(shape, ox, oy, sx, sy, shape.fitsNaturalSize);
    if (!picture.IsOk())
        return kxFAILED;
    return m_animate(picture, shape.control) ? kxDONE : kxFAILED;
}

int CKXPptShapeWriter::WriteShapeControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    const wxRect& r = shape.rect;
    // Type 1 is a rectangle, a starting shape until SetShapeType gives it the final type.
    KXPptShape added = m_shapes.AddShape(1, ox + r.x * sx, oy + r.y * sy, r.width * sx, r.height * sy);
    if (!added.IsOk() || !SetShapeType(added, shape))
        return kxFAILED;
    if (shape.text.native && !WriteTextFrame(added, shape.text, sx))
        return kxFAILED;
    if (!SetFill(added, shape.fill, TakesPointer(shape.control)) || !SetLine(added, shape.line, sx) ||
        !SetShadow(added, shape.shadow, sx) || !m_animate(added, shape.control))
        return kxFAILED;
    return kxDONE;
}

int CKXPptShapeWriter::WriteImageControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    KXPptShape picture = AddPicture(shape, ox, oy, sx, sy, false);
    if (!picture.IsOk() || !SetFill(picture, shape.fill, TakesPointer(shape.control)) ||
        !SetLine(picture, shape.line, sx) || !SetShadow(picture, shape.shadow, sx) ||
        !m_animate(picture, shape.control))
        return kxFAILED;
    return kxDONE;
}

int CKXPptShapeWriter::WriteSkinControl(const KXOfficeShape& shape, double ox, double oy, double sx, double sy)
{
    std::vector<long> indices;
    // A text rectangle without area gets no text box.
    const bool hasText = shape.text.native && shape.textRect.width > 0 && shape.textRect.height > 0;
    if (shape.picture.IsOk()) {
        const long before = m_shapes.GetCount();
        KXPptShape picture = AddPicture(shape, ox, oy, sx, sy, false);
        if (!picture.IsOk() || !SetFill(picture, KXOfficeFill(), false) || !SetLine(picture, shape.line, sx))
            return kxFAILED;
        NoteAdded(indices, before);
    }
    if (hasText) {
        const wxRect& t = shape.textRect;
        const long before = m_shapes.GetCount();
        KXPptShape box = m_shapes.AddTextbox(kTextHorizontal, ox + t.x * sx, oy + t.y * sy, t.width * sx, t.height * sy);
        if (!box.IsOk() || !WriteTextFrame(box, shape.text, sx) || !SetFill(box, KXOfficeFill(), false) ||
            !SetLine(box, KXOfficeLine(), sx))
            return kxFAILED;
        NoteAdded(indices, before);
    }
    // The picture and its text move and cast their shadow as one.
    bool ok = true;
    // With neither picture nor text, outer is empty and the control is done; with one, outer is
    // that shape; with both, it is their group.
    KXPptShape outer = Group(indices, ok);
    if (!ok)
        return kxFAILED;
    if (outer.IsOk() && (!SetShadow(outer, shape.shadow, sx) || !m_animate(outer, shape.control)))
        return kxFAILED;
    return kxDONE;
}

bool CKXPptShapeWriter::SetShapeType(KXPptShape& shape, const KXOfficeShape& description)
{
    if (description.kind != kxCONTROL_NOTE && description.kind != kxCONTROL_BUTTON) {
        shape.SetAutoShapeType(1);
        return true;
    }
    KXPptAdjustments adjustments = shape.GetAdjustments();
    if (!adjustments.IsOk())
        return false;
    // PowerPoint may refuse an adjustment a shape type lacks; the shape stands all the same.
    shape.SetAutoShapeType(description.autoShapeType);
    // The type is set first because adjustments belong to the shape's current type. The flag
    // selects the values for version 12 and later.
    for (const auto& [index, value] : description.Adjustments(m_version >= 12))
        adjustments.SetItem(index, value);
    return true;
}

bool CKXPptShapeWriter::SetFill(KXPptShape& shape, const KXOfficeFill& fill, bool takesPointer)
{
    if (fill.kind == KXOfficeFill::None && takesPointer) {
        // Clear, but filled: PowerPoint gives the pointer only to what a shape paints.
        KXPptFillFormat format = shape.GetFill();
        KXPptColorFormat colour = format.GetForeColor();
        // Transparency 1 is fully clear, so the black never shows, and -1 is Office's true.
        return colour.IsOk() && colour.SetRGB(0) && format.SetTransparency(1) && format.SetVisible(-1);
    }
    return kxApplyOfficeFill<KXPptFillFormat, KXPptColorFormat>(shape, fill, m_save);
}

bool CKXPptShapeWriter::SetLine(KXPptShape& shape, const KXOfficeLine& line, double scale)
{
    return kxApplyOfficeLine<KXPptLineFormat, KXPptColorFormat>(shape, line, scale);
}

bool CKXPptShapeWriter::SetShadow(KXPptShape& shape, const KXOfficeShadow& shadow, double scale)
{
    // Below version 10 the shadow is left out and counted as success, so the shape is still
    // written.
    return m_version < 10 || kxApplyOfficeShadow<KXPptShadowFormat, KXPptColorFormat>(shape, shadow, scale, m_version >= 12);
}

bool CKXPptShapeWriter::WriteTextFrame(KXPptShape& shape, const KXOfficeText& text, double scale)
{
    KXPptTextFrame frame = shape.GetTextFrame();
    // No autosizing, but word wrap on: the text must fit the described box, not resize it.
    if (!frame.IsOk() || !frame.SetAutoSize(0) || !frame.SetWordWrap(-1))
        return false;
    // Anchors are 1 for top, 3 for middle and 4 for bottom; any other alignment stays at the top.
    long anchor = 1;
    if (text.verticalAlignment == kxTEXT_VALIGN_CENTRE)
        anchor = 3;
    else if (text.verticalAlignment == kxTEXT_VALIGN_BOTTOM)
        anchor = 4;
    if (!frame.SetVerticalAnchor(anchor) || !frame.SetMarginLeft(text.margins[0] * scale) ||
        !frame.SetMarginTop(text.margins[1] * scale) || !frame.SetMarginRight(text.margins[2] * scale) ||
        !frame.SetMarginBottom(text.margins[3] * scale))
        return false;
    // Cancels the 0.75 points per pixel that the parser applies itself. At a scale of 0.75 this
    // gives 0.75 * 96 / 72 = 1, so text is not shrunk twice.
    const double textScale = scale * 96.0 / 72.0;
    KXPptTextRange range = frame.GetTextRange();
    if (range.IsOk()) {
        range.SetText(wxString());
        if (!text.xhtml.empty()) {
            CKXXHTML2PptTextRangeParser parser(range);
            parser.SetScale(textScale);
            parser.SetPixelFactors(0.75, 0.75);
            parser.Parse(text.xhtml);
        }
    }
    KXPptLevels levels = frame.GetRuler().GetLevels();
    for (long level = 1; level <= 5; ++level) {
        KXPptRulerLevel item = levels.Item(level);
        if (!item.IsOk())
            continue;
        // Equal first and left margins make wrapped lines start level with the first. At a text
        // scale of 1, level 1 sits at 0 and level 3 at 60.
        item.SetFirstMargin((level - 1) * 30 * textScale);
        item.SetLeftMargin((level - 1) * 30 * textScale);
    }
    return true;
}
