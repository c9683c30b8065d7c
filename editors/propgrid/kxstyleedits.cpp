/*
 * Turns one row name and one grid value into a changed copy of a fill, line, text or shadow part;
 * the part passed in is left as it was. An edit function checks that the part exists and is of the
 * kind the row belongs to, copies it, sets one field and hands the copy to the caller, with null
 * meaning that the row did not apply. Fill, line and shadow colours share one packed ARGB number
 * with their opacity, so small helpers replace either the colour bytes or the alpha byte and keep
 * the rest. The dash and font conversions also serve kxstylegroup.cpp when it builds whole parts
 * from the rows.
 */
#include "editors/propgrid/kxstyleedits.h"

#include <algorithm>
#include <cstdint>

#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/propgrid/advprops.h>

#include "core/kxfontnames.h"
#include "editors/propgrid/kxpropertygridpage.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxtextstyle.h"

namespace {

// The grid's colour value over opaque black.
wxColour StyleEditColour(const wxVariant& value)
{
    // Stays in place for a variant of another type or a colour that is not IsOk(), so callers can
    // read the channels without checking.
    wxColour colour(0, 0, 0, 255);
    // A colour row's variant may hold a bare wxColour or one paired with a colour type; the type
    // name decides how it is unpacked.
    if (value.GetType() == "wxColourPropertyValue") {
        wxColourPropertyValue pair;
        pair << value;
        if (pair.m_colour.IsOk())
            colour = pair.m_colour;
    } else if (value.GetType() == "wxColour") {
        wxColour given;
        given << value;
        if (given.IsOk())
            colour = given;
    }
    return colour;
}

// Replaces the three colour bytes and keeps the alpha byte: 0x80102030 with the colour (255, 128,
// 0) gives 0x80FF8000. The alpha of the grid's colour is ignored, because opacity has its own row.
std::uint32_t StyleEditWithRgb(std::uint32_t argb, const wxVariant& value)
{
    const wxColour c = StyleEditColour(value);
    return (argb & 0xFF000000u) | (std::uint32_t(c.Red()) << 16) | (std::uint32_t(c.Green()) << 8) | c.Blue();
}

// The counterpart for the opacity rows: 0xFF102030 with alpha 64 gives 0x40102030, and 300 is
// limited to 255. The cast to unsigned comes before the shift because 255 << 24 does not fit a
// signed 32-bit number.
std::uint32_t StyleEditWithAlpha(std::uint32_t argb, long alpha)
{
    return (argb & 0x00FFFFFFu) | (std::uint32_t(std::clamp(alpha, 0L, 255L)) << 24);
}

int StyleEditInt(const wxVariant& value)
{
    return static_cast<int>(value.GetLong());
}

// Has to stay in step with the kxEdited functions below: each name here is handled by one of them.
// The gradient stops and shadow presets rows are not in the list, and no function here handles
// them.
const char* const kStyleEditFieldRows[] = {
    "style.fill.color",        "style.fill.opacity",       "style.fill.grad_style",  "style.fill.grad_rot",
    "style.fill.image_id",     "style.fill.image_opacity", "style.fill.image_hue",   "style.fill.image_style",
    "style.line.color",        "style.line.opacity",       "style.line.width",       "style.line.dashstyle",
    "style.line.dashpattern",  "style.line.cap",           "style.line.join",        "style.text.color",
    "style.text.font_face",    "style.text.font_size",     "style.text.font_bold",   "style.text.font_underline",
    "style.text.font_italic",  "style.text.halign",        "style.text.valign",      "style.shadow.color",
    "style.shadow.opacity",    "style.shadow.radius",      "style.shadow.angle",     "style.shadow.distance",
};

} // namespace

// Compares the full dotted name, so "style.fill" does not match although it begins the names of
// several entries.
bool kxIsStyleFieldRow(const wxString& name)
{
    return std::any_of(std::begin(kStyleEditFieldRows), std::end(kStyleEditFieldRows),
                       [&](const char* row) { return name == row; });
}

// A value of another type gives an empty pattern. The numbers 2, 0, 300 become 2, 1, 127; limiting
// them before the cast keeps them within a signed char.
std::vector<signed char> kxDashPatternFromValue(const wxVariant& value)
{
    wxArrayInt numbers;
    if (value.GetType() == "wxArrayInt")
        numbers << value;
    std::vector<signed char> bytes;
    for (int n : numbers)
        bytes.push_back(static_cast<signed char>(std::clamp(n, 1, 127)));
    return bytes;
}

// A typed name arrives as text, a picked one as its position in GetFontFaceNames(), the numbering
// kxAddStyleCategory gives the choices. Both end as the English name, which kxRefreshStyleCategory
// turns back into the local one for display.
wxString kxFontFaceFromValue(const wxVariant& value)
{
    wxString face;
    if (value.GetType() == "string") {
        face = value.GetString();
    } else {
        const wxArrayString& names = CKXPropertyGridPage::GetFontFaceNames();
        const long index = value.GetLong();
        if (index >= 0 && static_cast<size_t>(index) < names.size())
            face = names[static_cast<size_t>(index)];
    }
    return kxGetEnglishFontFaceName(face);
}

std::unique_ptr<CKXFillStyle> kxEditedFill(const CKXFillStyle* fill, const wxString& name, const wxVariant& value,
                                           CKXResourceItemInfo* image)
{
    if (!fill)
        return nullptr;
    // The type check is what makes the static_cast below valid. It also rejects a solid colour row
    // when the fill is a gradient or an image.
    if (fill->GetType() == kxFILL_SOLID && (name == "style.fill.color" || name == "style.fill.opacity")) {
        auto copy = fill->Clone();
        auto& solid = static_cast<CKXFillSolidStyle&>(*copy);
        solid.SetColour(name == "style.fill.color" ? StyleEditWithRgb(solid.GetColour(), value)
                                                   : StyleEditWithAlpha(solid.GetColour(), value.GetLong()));
        return copy;
    }
    if (fill->GetType() == kxFILL_GRADIENT && (name == "style.fill.grad_style" || name == "style.fill.grad_rot")) {
        auto copy = fill->Clone();
        auto& gradient = static_cast<CKXFillGradientStyle&>(*copy);
        if (name == "style.fill.grad_style")
            gradient.SetGradientStyle(StyleEditInt(value));
        else
            gradient.SetRotation(StyleEditInt(value));
        return copy;
    }
    // The prefix admits the whole image group, so an unknown name is refused only in the last
    // branch, where the copy is dropped. Opacity is a separate byte here, not part of a colour,
    // and is limited before the cast: 300 would otherwise wrap to 44.
    if (fill->GetType() == kxFILL_IMAGE && name.StartsWith("style.fill.image_")) {
        auto copy = fill->Clone();
        auto& picture = static_cast<CKXFillImageStyle&>(*copy);
        if (name == "style.fill.image_id")
            picture.SetImage(image);
        else if (name == "style.fill.image_opacity")
            picture.SetAlpha(static_cast<std::uint8_t>(std::clamp(value.GetLong(), 0L, 255L)));
        else if (name == "style.fill.image_hue")
            picture.SetHue(StyleEditInt(value));
        else if (name == "style.fill.image_style")
            picture.SetMode(StyleEditInt(value));
        else
            return nullptr;
        return copy;
    }
    return nullptr;
}

std::unique_ptr<CKXLineStyle> kxEditedLine(const CKXLineStyle* line, const wxString& name, const wxVariant& value)
{
    // One test covers all the rows, since only a solid line has fields to edit; a "None" line
    // gives null.
    if (!line || line->GetType() != kxLINE_SOLID || !name.StartsWith("style.line."))
        return nullptr;
    auto copy = line->Clone();
    auto& solid = static_cast<CKXLineSolidStyle&>(*copy);
    if (name == "style.line.color") {
        solid.SetColour(StyleEditWithRgb(solid.GetColour(), value));
    } else if (name == "style.line.opacity") {
        solid.SetColour(StyleEditWithAlpha(solid.GetColour(), value.GetLong()));
    } else if (name == "style.line.width") {
        solid.SetWidth(StyleEditInt(value));
    } else if (name == "style.line.dashstyle") {
        // Dash, cap and join are bit groups of one style number, as the masks in
        // kxRefreshStyleCategory show. Masking hands each setter the bits of its own group only.
        solid.SetDashStyle(StyleEditInt(value) & kxLINE_DASH_MASK);
    } else if (name == "style.line.dashpattern") {
        const std::vector<signed char> bytes = kxDashPatternFromValue(value);
        // An empty pattern is passed as a null pointer with length 0.
        solid.SetDashes(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
    } else if (name == "style.line.cap") {
        solid.SetCap(StyleEditInt(value) & kxLINE_CAP_MASK);
    } else if (name == "style.line.join") {
        solid.SetJoin(StyleEditInt(value) & kxLINE_JOIN_MASK);
    } else {
        return nullptr;
    }
    return copy;
}

std::unique_ptr<CKXTextStyle> kxEditedText(const CKXTextStyle* text, const wxString& name, const wxVariant& value)
{
    if (!text || !name.StartsWith("style.text."))
        return nullptr;
    // No kind check is needed as for fills and lines. Fields other than the edited one, including
    // those that are not set, come over with the copy.
    auto copy = std::make_unique<CKXTextStyle>(*text);
    if (name == "style.text.color")
        copy->SetTextColour(StyleEditColour(value));
    else if (name == "style.text.font_face")
        copy->SetFontFaceName(kxFontFaceFromValue(value));
    else if (name == "style.text.font_size")
        copy->SetFontSize(StyleEditInt(value));
    else if (name == "style.text.font_bold")
        copy->SetFontWeight(kxFontWeightFromStored(value.GetBool() ? kxSTORED_WEIGHT_BOLD : kxSTORED_WEIGHT_NORMAL));
    else if (name == "style.text.font_underline")
        copy->SetFontUnderlined(value.GetBool());
    else if (name == "style.text.font_italic")
        copy->SetFontStyle(value.GetBool() ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    else if (name == "style.text.halign")
        copy->SetAlignment(static_cast<wxTextAttrAlignment>(value.GetLong()));
    else if (name == "style.text.valign")
        copy->SetVerticalAlignment(StyleEditInt(value));
    else
        return nullptr;
    return copy;
}

std::unique_ptr<CKXDropShadow> kxEditedShadow(const CKXDropShadow* shadow, const wxString& name,
                                              const wxVariant& value)
{
    // A hidden shadow is an own part too, but its fields cannot be edited; the result is null
    // until its type is kxSHADOW_SHOWN.
    if (!shadow || shadow->GetType() != kxSHADOW_SHOWN || !name.StartsWith("style.shadow."))
        return nullptr;
    auto copy = std::make_unique<CKXDropShadow>(*shadow);
    if (name == "style.shadow.color")
        copy->SetColour(StyleEditWithRgb(copy->GetColour(), value));
    else if (name == "style.shadow.opacity")
        copy->SetColour(StyleEditWithAlpha(copy->GetColour(), value.GetLong()));
    else if (name == "style.shadow.radius")
        copy->SetRadius(StyleEditInt(value));
    else if (name == "style.shadow.angle")
        copy->SetAngle(StyleEditInt(value));
    else if (name == "style.shadow.distance")
        copy->SetDistance(StyleEditInt(value));
    else
        return nullptr;
    return copy;
}
