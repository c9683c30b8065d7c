// A described object's fill, line and shadow (kxofficeshapes.h) set on a shape of either
// Office application: the Excel and Word wrappers name the same members alike, so one
// template serves both, given the application's format and colour wrappers. Lengths are
// slide pixels times scale.
#pragma once

#include <functional>

#include <wx/image.h>
#include <wx/string.h>

#include "export/office/kxofficeshapes.h"

// Writes a picture to a file the application then copies; false when it cannot be written.
using KXOfficeSavePicture = std::function<bool(const wxImage& image, wxString& path)>;

template <class Format, class Colour, class Shape>
bool kxApplyOfficeFill(Shape& shape, const KXOfficeFill& fill, const KXOfficeSavePicture& save)
{
    Format format(shape.GetFill());
    if (!format.IsOk())
        return false;
    switch (fill.kind) {
    case KXOfficeFill::None: return format.SetVisible(0);
    case KXOfficeFill::Solid: {
        Colour colour(format.GetForeColor());
        return colour.IsOk() && colour.SetRGB(fill.rgb) && format.SetTransparency(fill.transparency) &&
               format.SetVisible(-1);
    }
    case KXOfficeFill::Picture:
    case KXOfficeFill::Texture: {
        wxString path;
        if (!save(fill.image, path) || !format.SetVisible(-1))
            return false;
        if (fill.kind == KXOfficeFill::Picture)
            format.UserPicture(path);
        else
            format.UserTextured(path);
        return true;
    }
    case KXOfficeFill::Keep: return true;
    }
    return true;
}

template <class Format, class Colour, class Shape>
bool kxApplyOfficeLine(Shape& shape, const KXOfficeLine& line, double scale)
{
    Format format(shape.GetLine());
    if (!format.IsOk())
        return false;
    switch (line.kind) {
    case KXOfficeLine::None: return format.SetVisible(0);
    case KXOfficeLine::Solid: {
        if (!format.SetWeight(line.width * scale))
            return false;
        format.SetDashStyle(line.dashStyle);
        if (!format.SetTransparency(line.transparency) || !format.SetVisible(-1))
            return false;
        Colour colour(format.GetForeColor());
        return colour.IsOk() && colour.SetRGB(line.rgb);
    }
    case KXOfficeLine::Keep: return true;
    }
    return true;
}

// blur: whether the application knows a shadow's blur.
template <class Format, class Colour, class Shape>
bool kxApplyOfficeShadow(Shape& shape, const KXOfficeShadow& shadow, double scale, bool blur)
{
    if (!shadow.shown)
        return true;
    Format format(shape.GetShadow());
    if (!format.IsOk() || !format.SetVisible(-1))
        return false;
    if (blur && !format.SetBlur(shadow.blur * scale))
        return false;
    if (!format.SetOffsetX(shadow.offsetX * scale) || !format.SetOffsetY(shadow.offsetY * scale) ||
        !format.SetTransparency(shadow.transparency))
        return false;
    Colour colour(format.GetForeColor());
    return colour.IsOk() && colour.SetRGB(shadow.rgb);
}
