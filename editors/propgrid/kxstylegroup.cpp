/*
 * Builds the Style rows of a property page, fills them from a style and makes new style parts from
 * what they hold. kxAddStyleCategory has to run first, because the other functions find the rows
 * by dotted names such as "style.fill.color". Refreshing writes a style's own parts into the rows
 * and shows the ones that suit each part's type; the FromProperties functions go the other way and
 * return a fresh part, or null where the base style is to be used. The page also owns the preset
 * shadows, which the refresh compares with the style's shadow. Choice numbers are the model's own
 * type and flag values, so they pass between rows and parts without a table.
 */
#include "editors/propgrid/kxstylegroup.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include "core/kxfontnames.h"
#include "editors/propgrid/kxarrayintproperty.h"
#include "editors/propgrid/kxcolourproperty.h"
#include "editors/propgrid/kxpropertygridpage.h"
#include "editors/propgrid/kxrefproperties.h"
#include "editors/propgrid/kxstyleedits.h"
#include "model/render/kxnoterenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"

namespace {

// Used both to create the preset shadows and to search them, so the two loops cover the same
// indices.
constexpr int kStyleGroupPresetCount = 8;

// The rows below are grouped by the part type that shows them. A new detail row has to join its
// group, or the visibility functions will neither show nor hide it.
const char* const kStyleFillSolidRows[] = {"style.fill.color", "style.fill.opacity"};
const char* const kStyleFillGradientRows[] = {"style.fill.grad_style", "style.fill.grad_rot", "style.fill.grad_stops"};
const char* const kStyleFillImageRows[] = {"style.fill.image_id", "style.fill.image_hue", "style.fill.image_opacity",
                                           "style.fill.image_style"};
const char* const kStyleLineRows[] = {"style.line.width",     "style.line.color", "style.line.opacity",
                                      "style.line.dashstyle", "style.line.cap",   "style.line.join",
                                      "style.line.dashpattern"};
const char* const kStyleTextRows[] = {"style.text.font_face",      "style.text.font_size",  "style.text.font_bold",
                                      "style.text.font_underline", "style.text.font_italic", "style.text.color",
                                      "style.text.halign",         "style.text.valign"};
const char* const kStyleShadowRows[] = {"style.shadow.presets", "style.shadow.color", "style.shadow.opacity",
                                        "style.shadow.radius",  "style.shadow.angle", "style.shadow.distance"};

// N is deduced from the array, so a group can grow without a count to maintain. The page's
// HideProperty takes the opposite flag, hence the negation, and wxPG_RECURSE takes a row's
// children along.
template <size_t N>
void StyleGroupShowRows(wxPropertyGridInterface& page, const char* const (&rows)[N], bool show)
{
    for (const char* row : rows)
        page.HideProperty(row, !show, wxPG_RECURSE);
}

// Drops the alpha byte and returns an opaque colour, as opacity is shown in its own row:
// 0x80FF4000 gives (255, 64, 0).
wxColour StyleGroupRgb(std::uint32_t argb)
{
    return wxColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, 255);
}

// Keeps the alpha byte of argb and takes the other three from colour: 0x80000000 with (0, 128,
// 196) gives 0x800080C4.
std::uint32_t StyleGroupWithRgb(std::uint32_t argb, const wxColour& colour)
{
    return (argb & 0xFF000000u) | (std::uint32_t(colour.Red()) << 16) | (std::uint32_t(colour.Green()) << 8) |
           colour.Blue();
}

// Keeps the colour bytes: 0xFF0080C4 with alpha 128 gives 0x800080C4. Values outside 0..255 are
// limited first, so they cannot spill out of the top byte.
std::uint32_t StyleGroupWithAlpha(std::uint32_t argb, long alpha)
{
    return (argb & 0x00FFFFFFu) | (std::uint32_t(std::clamp(alpha, 0L, 255L)) << 24);
}

// The value of a row, unless it is unspecified.
bool StyleGroupGiven(wxPropertyGridInterface& page, const char* name, wxVariant& value)
{
    // A row the page does not have counts as not given. Whether it is hidden plays no part: a
    // hidden row with a value is still read.
    if (!page.GetPropertyByName(name) || page.IsPropertyValueUnspecified(name))
        return false;
    value = page.GetPropertyValue(name);
    return !value.IsNull();
}

// On false, out keeps its former value, so callers must test the result before they use it;
// several of them share one variable between rows.
bool StyleGroupGivenLong(wxPropertyGridInterface& page, const char* name, long& out)
{
    wxVariant value;
    if (!StyleGroupGiven(page, name, value))
        return false;
    out = value.GetLong();
    return true;
}

// Accepts the same two variant types as the colour edits do. Unlike the number version, it may
// already have written an invalid colour to out when it returns false.
bool StyleGroupGivenColour(wxPropertyGridInterface& page, const char* name, wxColour& out)
{
    wxVariant value;
    if (!StyleGroupGiven(page, name, value))
        return false;
    if (value.GetType() == "wxColourPropertyValue") {
        wxColourPropertyValue pair;
        pair << value;
        out = pair.m_colour;
    } else {
        out << value;
    }
    return out.IsOk();
}

// The page owns child once it is appended, and the returned pointer is only for further setup.
// Rows start hidden unless hide is false, and the visibility functions show them later. An empty
// help text sets none.
wxPGProperty* StyleGroupAddChild(wxPropertyGridInterface& page, wxPGProperty* parent, wxPGProperty* child,
                                 const wxString& help, bool hide = true)
{
    page.AppendIn(parent, child);
    if (!help.empty())
        page.SetPropertyHelpString(child, help);
    if (hide)
        page.HideProperty(child, true);
    return child;
}

// The limits are attributes of the grid's editor. Code that reads the row later does not rely on
// them for opacity, which it limits again.
wxPGProperty* StyleGroupInt(const wxString& label, const char* name, long value, long min, long max)
{
    auto* property = new wxIntProperty(label, name, value);
    property->SetAttribute(wxPG_ATTR_MIN, min);
    property->SetAttribute(wxPG_ATTR_MAX, max);
    return property;
}

wxPGProperty* StyleGroupColour(const wxString& label, const char* name, const wxColour& colour)
{
    auto* property = new CKXColourProperty(label, name, colour);
    property->SetEditor(wxPGEditor_ComboBox);
    return property;
}

wxPGProperty* StyleGroupCheck(const wxString& label, const char* name)
{
    auto* property = new wxBoolProperty(label, name, false);
    property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    return property;
}

// The texts are translated here, while the page is being built. The number is the choice's value
// and need not be its position: "Round" of the cap row is the second entry but has the value 64.
wxPGChoices StyleGroupChoices(std::initializer_list<std::pair<const char*, int>> entries)
{
    wxPGChoices choices;
    for (const auto& [text, number] : entries)
        choices.Add(wxGetTranslation(text), number);
    return choices;
}

// value is one of the numbers given to the choices, not an index into them.
wxPGProperty* StyleGroupEnum(const wxString& label, const char* name, wxPGChoices choices, int value)
{
    return new wxEnumProperty(label, name, choices, value);
}

} // namespace

// Gives the rows fixed starting values; kxRefreshStyleCategory replaces them with those of a
// style. Children get short names, and the grid puts the parents' names in front: "color" under
// "fill" under "style" is reached as "style.fill.color". That is why "color" and "opacity" can
// occur under several parents, while the image opacity needs its own name beside the solid one.
void kxAddStyleCategory(CKXPropertyGridPage& page)
{
    wxPGProperty* style = page.Append(new wxStringProperty(_("Style"), "style", wxString()));
    page.SetPropertyHelpString(style, _("Set the style of object.\n"));
    // Disabled before it has children, so only the row itself is read-only.
    page.DisableProperty(style);
    // Shown from the start and in none of the row groups, so it stays visible whatever types the
    // parts have.
    StyleGroupAddChild(page, style, new CKXLibStyleProperty(_("Base"), "base"),
                       _("Set the base style of object.\nThis will be used if fill, line, or text style is "
                         "inherited from base style."),
                       false);
    // Shared by the gradient rotation and the shadow angle.
    const wxString angle = _("Angle") + wxString::FromUTF8(" (\xC2\xB0)");

    // The numbers must equal what GetType() of a fill returns, because the refresh writes that
    // value straight into the row and kxFillFromProperties compares it with the kxFILL constants.
    // -1 belongs to no fill type and stands for having no own fill.
    wxPGProperty* fill = page.AppendIn(
        style, StyleGroupEnum(_("Fill"), "fill",
                                  StyleGroupChoices({{"None", 0},
                                                     {"Solid", 1},
                                                     {"Gradient", 2},
                                                     {"Image", 3},
                                                     {"Inherit from base style", -1}}),
                                  0));
    page.SetPropertyHelpString(fill, _("Set the fill style."));
    StyleGroupAddChild(page, fill, StyleGroupColour(_("Color"), "color", wxColour(0, 128, 196, 255)), wxString());
    StyleGroupAddChild(page, fill, StyleGroupInt(_("Opacity"), "opacity", 255, 0, 255),
                       _("Set the fill opacity in the range [0-255].\n\t0: Fully transparent\n\t255: Fully opaque."));
    // Its numbers go to SetGradientStyle as they are. The refresh relies on 1 meaning radial when
    // it hides the angle row.
    StyleGroupAddChild(page, fill,
                       StyleGroupEnum(_("Type"), "grad_style",
                                          StyleGroupChoices({{"Linear", 0}, {"Radial", 1}}), 0),
                       _("Set the gradient style."), false);
    StyleGroupAddChild(page, fill, StyleGroupInt(angle, "grad_rot", 90, 0, 360), wxString());
    StyleGroupAddChild(page, fill, new CKXGradientStopsProperty(_("Stops"), "grad_stops"),
                       _("Click to edit gradient stops"));
    // Holds a reference to an image resource rather than a name or a path; kxMakeReference and
    // kxGetReference wrap and unwrap it with the tag kxVT_IMAGE_RESOURCE.
    StyleGroupAddChild(page, fill, new CKXLibImageProperty(_("Fill Image"), "image_id"), wxString());
    StyleGroupAddChild(page, fill, StyleGroupInt(_("Hue"), "image_hue", 0, 0, 360),
                       _("Set the image hue in the range [0-360]."));
    StyleGroupAddChild(page, fill, StyleGroupInt(_("Opacity"), "image_opacity", 255, 0, 255),
                       _("Set the image opacity in the range [0-255].\n\t0: Fully transparent\n\t255: Fully opaque."));
    StyleGroupAddChild(page, fill,
                       StyleGroupEnum(_("Fill Style"), "image_style",
                                          StyleGroupChoices({{"Tile", 0}, {"Stretch", 1}}), 0),
                       wxString());
    // Preselects "Stretch", so a new image fill made from untouched rows is stretched rather than
    // tiled. The full name works only now that the row has been appended.
    page.SetPropertyValue("style.fill.image_style", 1);

    // As with the fill, the numbers are the part's GetType() values and -1 means that the style
    // has no own line.
    wxPGProperty* line = page.AppendIn(
        style, StyleGroupEnum(_("Line"), "line",
                                  StyleGroupChoices({{"None", 0}, {"Solid", 1}, {"Inherit from base style", -1}}), 0));
    page.SetPropertyHelpString(line, _("Set the line style."));
    StyleGroupAddChild(page, line, StyleGroupInt(_("Width"), "width", 2, 0, 10000),
                       _("Set the line width in pixel unit in the range [0-10000]."));
    StyleGroupAddChild(page, line, StyleGroupColour(_("Color"), "color", wxColour(0, 64, 128, 255)),
                       _("Set the line color."));
    StyleGroupAddChild(page, line, StyleGroupInt(_("Opacity"), "opacity", 255, 0, 255),
                       _("Set the line opacity in the range [0-255].\n\t0: Fully transparent\n\t255: Fully opaque."));
    // The numbers of the dash, join and cap rows are separate bits of one style number. Dash 4,
    // round join 256 and round cap 64 make 324, which the refresh takes apart again with the three
    // masks.
    StyleGroupAddChild(page, line,
                       StyleGroupEnum(_("Dash Style"), "dashstyle",
                                          StyleGroupChoices({{"Solid", 1}, {"Dot", 2}, {"Dash", 4}, {"Dot - Dash", 8}}),
                                          0),
                       _("Set the line dash style."));
    // The upper limit is the largest number a signed char holds, the type in which the line takes
    // its pattern.
    auto* dashes = new wxArrayIntProperty(_("Dash Pattern"), "dashpattern");
    dashes->SetAttribute(wxPG_ATTR_MIN, 0L);
    dashes->SetAttribute(wxPG_ATTR_MAX, 127L);
    StyleGroupAddChild(page, line, dashes,
                       _("Enter a dash pattern contains numbers from 1 to 127 separated by commas. For example: 2,3"));
    StyleGroupAddChild(page, line,
                       StyleGroupEnum(_("Join"), "join",
                                          StyleGroupChoices({{"Round", 256}, {"Bevel", 512}, {"Miter", 1024}}), 0),
                       _("Set the line join style."));
    StyleGroupAddChild(page, line,
                       StyleGroupEnum(_("Cap"), "cap", StyleGroupChoices({{"Square", 32}, {"Round", 64}}), 0),
                       _("Set the line cap style."));

    // Text has no "None": an own text part is type 0, and -1 leaves the text to the base style.
    wxPGProperty* text = page.AppendIn(
        style,
        StyleGroupEnum(_("Text"), "text", StyleGroupChoices({{"Custom", 0}, {"Inherit from base style", -1}}), 0));
    page.SetPropertyHelpString(text, _("Set the text style."));
    wxPGChoices faces;
    const wxArrayString& names = CKXPropertyGridPage::GetFontFaceNames();
    // The choice value is the position in GetFontFaceNames(). kxFontFaceFromValue looks it up in
    // the same list, so sorting or filtering the choices here alone would select wrong fonts.
    for (size_t i = 0; i < names.size(); ++i)
        faces.Add(names[i], static_cast<int>(i));
    // The editor also accepts typed text, so this row's value can be a name that is not in the
    // list. The text rows start visible, in keeping with "Custom" as the starting value above
    // them.
    StyleGroupAddChild(page, text, new wxEditEnumProperty(_("Font Name"), "font_face", faces, wxString()),
                       _("Set text style font face"), false);
    StyleGroupAddChild(page, text, StyleGroupInt(_("Font Size"), "font_size", 18, 1, 500),
                       _("Set text style font size in pixel"), false);
    StyleGroupAddChild(page, text, StyleGroupCheck(_("Bold"), "font_bold"), _("Set text style bold"), false);
    StyleGroupAddChild(page, text, StyleGroupCheck(_("Underline"), "font_underline"), _("Set text style underline"),
                       false);
    StyleGroupAddChild(page, text, StyleGroupCheck(_("Italic"), "font_italic"), _("Set text style italic"), false);
    StyleGroupAddChild(page, text, StyleGroupColour(_("Color"), "color", wxColour(0, 0, 0, 255)),
                       _("Set text style color."), false);
    // These are the values of wxTextAttrAlignment, from left (1) to justified (4); the row's
    // number is cast to that type without a table.
    StyleGroupAddChild(
        page, text,
        StyleGroupEnum(_("Horizontal Alignment"), "halign",
                           StyleGroupChoices({{"Left", 1}, {"Center", 2}, {"Right", 3}, {"Justify", 4}}), 0),
        _("Set the text horizontal alignment."), false);
    StyleGroupAddChild(page, text,
                       StyleGroupEnum(_("Vertical Align"), "valign",
                                          StyleGroupChoices({{"Top", 1}, {"Middle", 2}, {"Bottom", 3}}), 0),
                       _("Set the text vertical alignment."), false);

    // "None" differs from inheriting: 0 makes an own, hidden shadow, while -1 gives the style no
    // shadow of its own.
    wxPGProperty* shadow = page.AppendIn(
        style, StyleGroupEnum(_("Shadow"), "shadow",
                                  StyleGroupChoices({{"None", 0}, {"Custom", 1}, {"Inherit from base style", -1}}), 0));
    page.SetPropertyHelpString(shadow, _("Set shadow effect for object."));
    wxPGChoices presets;
    for (int i = 0; i < kStyleGroupPresetCount; ++i) {
        // The refresh fetches preset i with GetOwnedObject(i), so the presets must be the first
        // objects the page owns and be added in this order. An object added earlier would shift
        // them all, and the static_cast there would meet the wrong type.
        page.AddOwnedObject(std::make_unique<CKXDropShadow>(i));
        const CKXGraphicsBitmap icon = kxGetShadowPresetIcon(i);
        // A preset without an icon gets an empty bitmap and keeps its entry, so that choice i
        // still stands for preset i.
        presets.Add(kxGetShadowPresetName(i), icon.IsNull() ? wxBitmap() : wxBitmap(icon.ConvertToImage()), i);
    }
    StyleGroupAddChild(page, shadow, StyleGroupEnum(_("Presets"), "presets", presets, 0),
                       _("Choose a preset shadow"), false);
    StyleGroupAddChild(page, shadow, StyleGroupInt(_("Blur Radius"), "radius", 5, 0, 50),
                       _("Set the blur radius of shadow in pixel unit in the range [0-50]."));
    StyleGroupAddChild(page, shadow, StyleGroupInt(angle, "angle", 45, 0, 360),
                       _("Set the angle of shadow in degree unit in the range [0-360]."));
    StyleGroupAddChild(page, shadow, StyleGroupInt(_("Distance"), "distance", 5, 0, 1000),
                       _("Set the distance of shadow in pixel unit in the range [0-1000]."));
    StyleGroupAddChild(page, shadow, StyleGroupColour(_("Color"), "color", wxColour(0, 0, 0, 255)),
                       _("Set the shadow color."));
    StyleGroupAddChild(page, shadow, StyleGroupInt(_("Opacity"), "opacity", 128, 0, 255),
                       _("Set the shadow opacity in the range [0-255].\n\t0: Fully transparent\n\t255: Fully opaque."));
}

// Each group is shown for exactly one type, so kxFILL_NONE and -1 hide all three. For a gradient
// the angle row is shown as well, even if the gradient is radial; a caller that wants it hidden
// has to do so afterwards.
void kxUpdateFillVisibility(wxPropertyGridInterface& page, int type)
{
    StyleGroupShowRows(page, kStyleFillSolidRows, type == kxFILL_SOLID);
    StyleGroupShowRows(page, kStyleFillGradientRows, type == kxFILL_GRADIENT);
    StyleGroupShowRows(page, kStyleFillImageRows, type == kxFILL_IMAGE);
}

// Any type but solid, including -1, hides the whole group. For a solid line this shows the dash
// pattern row too.
void kxUpdateLineVisibility(wxPropertyGridInterface& page, int type)
{
    StyleGroupShowRows(page, kStyleLineRows, type == kxLINE_SOLID);
}

// 0 is the "Custom" choice; -1 hides the rows.
void kxUpdateTextVisibility(wxPropertyGridInterface& page, int type)
{
    StyleGroupShowRows(page, kStyleTextRows, type == 0);
}

// Covers the presets row as well, so neither a hidden shadow nor an inherited one offers presets.
void kxUpdateShadowVisibility(wxPropertyGridInterface& page, int type)
{
    StyleGroupShowRows(page, kStyleShadowRows, type == kxSHADOW_SHOWN);
}

// Reads only the style's own parts. A missing part sets its row to -1 and hides the rows below it;
// the values it would have inherited are not shown. Rows that do not suit the current type keep
// their old values while hidden, and the FromProperties functions can pick these up when the type
// is changed.
void kxRefreshStyleCategory(CKXPropertyGridPage& page, const CKXStyle& style)
{
    page.SetPropertyValue("style.base", kxMakeReference(style.GetBaseStyle(), kxVT_BASE_STYLE));
    const CKXStyleData& own = style.GetOwn();

    if (const CKXLineStyle* line = own.GetLine()) {
        const int type = line->GetType();
        page.SetPropertyValue("style.line", type);
        kxUpdateLineVisibility(page, type);
        // Only a solid line has details to show. A "None" line has set its type and hidden the
        // rows by now.
        if (const auto* solid = dynamic_cast<const CKXLineSolidStyle*>(line)) {
            page.SetPropertyValue("style.line.width", solid->GetWidth());
            page.SetPropertyValue("style.line.color", WXVARIANT(StyleGroupRgb(solid->GetColour())));
            // The top byte of the packed colour: 0x80004080 shows opacity 128 here and the colour
            // (0, 64, 128) in the row before.
            page.SetPropertyValue("style.line.opacity", int(solid->GetColour() >> 24));
            // One style number feeds three rows; each mask leaves the bits that match that row's
            // choice values.
            page.SetPropertyValue("style.line.dashstyle", solid->GetStyle() & kxLINE_DASH_MASK);
            page.SetPropertyValue("style.line.cap", solid->GetStyle() & kxLINE_CAP_MASK);
            page.SetPropertyValue("style.line.join", solid->GetStyle() & kxLINE_JOIN_MASK);
            // Has to follow kxUpdateLineVisibility, which has just shown this row with the rest of
            // its group.
            page.HideProperty("style.line.dashpattern", true, wxPG_RECURSE);
        }
    } else {
        page.SetPropertyValue("style.line", -1);
        kxUpdateLineVisibility(page, -1);
    }

    if (const CKXFillStyle* fill = own.GetFill()) {
        const int type = fill->GetType();
        page.SetPropertyValue("style.fill", type);
        // Must come before the radial case below: it shows all the gradient rows and would bring
        // the angle back.
        kxUpdateFillVisibility(page, type);
        if (const auto* solid = dynamic_cast<const CKXFillSolidStyle*>(fill)) {
            page.SetPropertyValue("style.fill.color", WXVARIANT(StyleGroupRgb(solid->GetColour())));
            page.SetPropertyValue("style.fill.opacity", int(solid->GetColour() >> 24));
        } else if (const auto* gradient = dynamic_cast<const CKXFillGradientStyle*>(fill)) {
            page.SetPropertyValue("style.fill.grad_style", gradient->GetGradientStyle());
            page.SetPropertyValue("style.fill.grad_rot", gradient->GetRotation());
            // A radial gradient has no angle.
            page.HideProperty("style.fill.grad_rot", gradient->GetGradientStyle() == 1, wxPG_RECURSE);
        } else if (const auto* image = dynamic_cast<const CKXFillImageStyle*>(fill)) {
            // The image goes in as a tagged reference, the form in which kxFillFromProperties
            // expects to find it.
            page.SetPropertyValue("style.fill.image_id", kxMakeReference(image->GetImage(), kxVT_IMAGE_RESOURCE));
            page.SetPropertyValue("style.fill.image_hue", image->GetHue());
            page.SetPropertyValue("style.fill.image_opacity", int(image->GetAlpha()));
            page.SetPropertyValue("style.fill.image_style", image->GetMode());
        }
    } else {
        page.SetPropertyValue("style.fill", -1);
        kxUpdateFillVisibility(page, -1);
    }

    if (const CKXTextStyle* text = own.GetText()) {
        page.SetPropertyValue("style.text", 0);
        kxUpdateTextVisibility(page, 0);
        // Most text fields may be unset within an own text part. Such a field blanks its row, and
        // kxTextStyleFromProperties skips blank rows, so "not set" survives the way through the
        // grid instead of turning into a default. The value is computed by the caller even when
        // has is false.
        const auto setOrBlank = [&page](const char* name, bool has, const wxVariant& value) {
            if (has)
                page.SetPropertyValue(name, value);
            else
                page.SetPropertyValueUnspecified(name);
        };
        setOrBlank("style.text.color", text->HasTextColour(), WXVARIANT(text->GetTextColour()));
        // The model stores the English face name, and the user sees the local one;
        // kxFontFaceFromValue converts back.
        setOrBlank("style.text.font_face", text->HasFontFaceName(),
                   wxVariant(kxGetLocalFontFaceName(text->GetFontFaceName())));
        setOrBlank("style.text.font_size", text->HasFontSize(), wxVariant(long(text->GetFontSize())));
        // The model keeps toolkit weights; the stored bold (92) reads back as the toolkit's bold.
        setOrBlank("style.text.font_bold", text->HasFontWeight(),
                   wxVariant(text->GetFontWeight() >= kxFontWeightFromStored(kxSTORED_WEIGHT_BOLD)));
        setOrBlank("style.text.font_underline", text->HasFontUnderlined(), wxVariant(text->GetFontUnderlined()));
        // Slanted text is shown as italic too; an edit of this row stores plain italic or normal.
        setOrBlank("style.text.font_italic", text->HasFontItalic(),
                   wxVariant(text->GetFontStyle() == wxFONTSTYLE_ITALIC || text->GetFontStyle() == wxFONTSTYLE_SLANT));
        setOrBlank("style.text.halign", text->HasAlignment(), wxVariant(long(text->GetAlignment())));
        // Set without a test, unlike the rows above.
        page.SetPropertyValue("style.text.valign", text->GetVerticalAlignment());
    } else {
        page.SetPropertyValue("style.text", -1);
        kxUpdateTextVisibility(page, -1);
    }

    const CKXDropShadow* shadow = own.GetShadow();
    if (!shadow) {
        page.SetPropertyValue("style.shadow", -1);
        // 0 is not kxSHADOW_SHOWN, so this hides the shadow rows, presets included. Their values
        // are left as they were.
        kxUpdateShadowVisibility(page, 0);
        return;
    }
    // Blanked first, so that a shadow equal to no preset does not keep the name of the one shown
    // before. If several presets were equal to it, the first would win.
    page.SetPropertyValueUnspecified("style.shadow.presets");
    for (int i = 0; i < kStyleGroupPresetCount; ++i) {
        // Relies on the page's first owned objects being the presets that kxAddStyleCategory
        // added.
        const auto* preset = static_cast<const CKXDropShadow*>(page.GetOwnedObject(static_cast<size_t>(i)));
        if (preset && preset->IsEqual(shadow)) {
            page.SetPropertyValue("style.shadow.presets", i);
            break;
        }
    }
    page.SetPropertyValue("style.shadow", shadow->GetType());
    // The detail rows are filled below even for a hidden shadow, so its own values are there once
    // it is made visible.
    kxUpdateShadowVisibility(page, shadow->GetType());
    page.SetPropertyValue("style.shadow.radius", shadow->GetRadius());
    page.SetPropertyValue("style.shadow.angle", shadow->GetAngle());
    page.SetPropertyValue("style.shadow.distance", shadow->GetDistance());
    page.SetPropertyValue("style.shadow.color", WXVARIANT(StyleGroupRgb(shadow->GetColour())));
    page.SetPropertyValue("style.shadow.opacity", int(shadow->GetColour() >> 24));
}

// Builds a new fill of the given type from the rows' present values, hidden ones included. A blank
// or missing row leaves the constructor's default. The result belongs to the caller, and null
// means that there is no own fill, so the base style's applies.
std::unique_ptr<CKXFillStyle> kxFillFromProperties(wxPropertyGridInterface& page, int type)
{
    long number = 0;
    switch (type) {
    case kxFILL_NONE:
        return std::make_unique<CKXFillNoneStyle>();
    case kxFILL_SOLID: {
        auto fill = std::make_unique<CKXFillSolidStyle>();
        wxColour colour;
        // Colour and opacity go into the same number one after the other, and each step keeps the
        // other's bytes. With only the opacity row given, the default colour stays and just its
        // alpha changes.
        if (StyleGroupGivenColour(page, "style.fill.color", colour))
            fill->SetColour(StyleGroupWithRgb(fill->GetColour(), colour));
        if (StyleGroupGivenLong(page, "style.fill.opacity", number))
            fill->SetColour(StyleGroupWithAlpha(fill->GetColour(), number));
        return fill;
    }
    case kxFILL_GRADIENT: {
        auto fill = std::make_unique<CKXFillGradientStyle>();
        if (StyleGroupGivenLong(page, "style.fill.grad_style", number))
            fill->SetGradientStyle(static_cast<int>(number));
        if (StyleGroupGivenLong(page, "style.fill.grad_rot", number))
            fill->SetRotation(static_cast<int>(number));
        // A new gradient always starts from the default stops, whatever the stops row showed.
        static const int positions[] = {0, 300, 1000};
        // Paired with the positions by index: opaque white at 0, green at 300 and blue at 1000.
        // The count passed to SetStops has to match both arrays.
        static const std::uint32_t colours[] = {0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF};
        fill->SetStops(positions, colours, 3);
        return fill;
    }
    case kxFILL_IMAGE: {
        auto fill = std::make_unique<CKXFillImageStyle>();
        wxVariant value;
        if (StyleGroupGiven(page, "style.fill.image_id", value)) {
            // kxGetReference returns an untyped pointer, so the tag is the only thing that
            // justifies the cast; it has to be the one used when the row was filled. With no
            // reference the new fill keeps the image it was constructed with.
            if (void* image = kxGetReference(value, kxVT_IMAGE_RESOURCE))
                fill->SetImage(static_cast<CKXResourceItemInfo*>(image));
        }
        if (StyleGroupGivenLong(page, "style.fill.image_hue", number))
            fill->SetHue(static_cast<int>(number));
        // Limited before the cast to a byte, which would otherwise turn 256 into 0, fully
        // transparent.
        if (StyleGroupGivenLong(page, "style.fill.image_opacity", number))
            fill->SetAlpha(static_cast<std::uint8_t>(std::clamp(number, 0L, 255L)));
        if (StyleGroupGivenLong(page, "style.fill.image_style", number))
            fill->SetMode(static_cast<int>(number));
        return fill;
    }
    // Reached for -1, the "Inherit from base style" choice, and for any number that is not a fill
    // type.
    default:
        return nullptr;
    }
}

// "None" gives an own line that draws nothing and so overrides the base style, whereas any type
// other than none or solid gives null and leaves the line to it.
std::unique_ptr<CKXLineStyle> kxLineFromProperties(wxPropertyGridInterface& page, int type)
{
    if (type == kxLINE_NONE)
        return std::make_unique<CKXLineNoneStyle>();
    if (type != kxLINE_SOLID)
        return nullptr;
    auto line = std::make_unique<CKXLineSolidStyle>();
    long number = 0;
    wxColour colour;
    if (StyleGroupGivenLong(page, "style.line.width", number))
        line->SetWidth(static_cast<int>(number));
    // The opacity step must read the line's colour again, as it does, to keep what this one has
    // just set.
    if (StyleGroupGivenColour(page, "style.line.color", colour))
        line->SetColour(StyleGroupWithRgb(line->GetColour(), colour));
    if (StyleGroupGivenLong(page, "style.line.opacity", number))
        line->SetColour(StyleGroupWithAlpha(line->GetColour(), number));
    if (StyleGroupGivenLong(page, "style.line.dashstyle", number))
        line->SetDashStyle(static_cast<int>(number));
    wxVariant value;
    if (StyleGroupGiven(page, "style.line.dashpattern", value)) {
        // Uses the same conversion as a single edit of the row, so both paths limit the numbers
        // alike. An empty list is passed as null with length 0.
        const std::vector<signed char> bytes = kxDashPatternFromValue(value);
        line->SetDashes(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
    }
    if (StyleGroupGivenLong(page, "style.line.join", number))
        line->SetJoin(static_cast<int>(number));
    if (StyleGroupGivenLong(page, "style.line.cap", number))
        line->SetCap(static_cast<int>(number));
    return line;
}

// Only type 0, "Custom", makes an own part. Each row is copied if it is given, so a blank row
// leaves its field as the constructor set it.
std::unique_ptr<CKXTextStyle> kxTextStyleFromProperties(wxPropertyGridInterface& page, int type)
{
    if (type != 0)
        return nullptr;
    auto text = std::make_unique<CKXTextStyle>();
    wxVariant value;
    wxColour colour;
    long number = 0;
    // The colour is stored as a wxColour, not packed with an opacity as for fills, lines and
    // shadows.
    if (StyleGroupGivenColour(page, "style.text.color", colour))
        text->SetTextColour(colour);
    if (StyleGroupGiven(page, "style.text.font_face", value))
        text->SetFontFaceName(kxFontFaceFromValue(value));
    if (StyleGroupGivenLong(page, "style.text.font_size", number))
        text->SetFontSize(static_cast<int>(number));
    if (StyleGroupGiven(page, "style.text.font_bold", value))
        text->SetFontWeight(
            kxFontWeightFromStored(value.GetBool() ? kxSTORED_WEIGHT_BOLD : kxSTORED_WEIGHT_NORMAL));
    if (StyleGroupGiven(page, "style.text.font_underline", value))
        text->SetFontUnderlined(value.GetBool());
    if (StyleGroupGiven(page, "style.text.font_italic", value))
        text->SetFontStyle(value.GetBool() ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    if (StyleGroupGivenLong(page, "style.text.halign", number))
        text->SetAlignment(static_cast<wxTextAttrAlignment>(number));
    if (StyleGroupGivenLong(page, "style.text.valign", number))
        text->SetVerticalAlignment(static_cast<int>(number));
    return text;
}

// Any type but hidden or shown, such as the -1 of the inherit choice, gives null. The presets row
// is not read here; only the separate fields count.
std::unique_ptr<CKXDropShadow> kxShadowFromProperties(wxPropertyGridInterface& page, int type)
{
    if (type != kxSHADOW_HIDDEN && type != kxSHADOW_SHOWN)
        return nullptr;
    auto shadow = std::make_unique<CKXDropShadow>();
    // Type 0 is an own, invisible shadow that overrides the base style's.
    shadow->SetType(type);
    long number = 0;
    wxColour colour;
    // The fields are read for a hidden shadow too, so it keeps the values of the rows.
    if (StyleGroupGivenLong(page, "style.shadow.radius", number))
        shadow->SetRadius(static_cast<int>(number));
    if (StyleGroupGivenLong(page, "style.shadow.angle", number))
        shadow->SetAngle(static_cast<int>(number));
    if (StyleGroupGivenLong(page, "style.shadow.distance", number))
        shadow->SetDistance(static_cast<int>(number));
    // As with fills, colour and opacity change different bytes of one number: (0, 0, 0) with
    // opacity 128 gives 0x80000000.
    if (StyleGroupGivenColour(page, "style.shadow.color", colour))
        shadow->SetColour(StyleGroupWithRgb(shadow->GetColour(), colour));
    if (StyleGroupGivenLong(page, "style.shadow.opacity", number))
        shadow->SetColour(StyleGroupWithAlpha(shadow->GetColour(), number));
    return shadow;
}
