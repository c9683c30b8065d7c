// Slide objects described as native Office shapes, independent of the Office application that
// receives them. A description says which form an object takes (a picture of the rendered
// object, an auto shape, an image shape, a skin picture with a text box, or a composite of
// parts), where it lies in slide pixels, and its geometry, fill, line, shadow and text with
// every picture already rendered. Lengths stay in slide pixels; a writer multiplies them by
// its own points-per-pixel scale, and the version thresholds are the writer's too.
//
// How a writer uses it (the worksheet writer in kxexcelshapes.h is one, a Word drawing canvas
// can be another):
//   CKXOfficeShapeBuilder builder(project, {useNativeObjects, showStartByEvent});
//   KXOfficeShape shape;
//   if (builder.Describe(control, slideArea, pixelScale, shape))   // false: the object is left out
//       write shape: form Composite -> write each of shape.parts, then group the shapes they
//       added; Picture -> add shape.picture at shape.rect; AutoShape -> add an auto shape of
//       shape.autoShapeType with shape.Adjustments(modern) and apply fill, line, shadow and
//       (when text.native) text; Image -> add shape.picture and apply fill, line, shadow;
//       Skin -> add shape.picture (when valid) and a text box at shape.textRect.
// pixelScale is the pixel scale rendered pictures are drawn at (points per slide pixel x 96 / 72
// for a sheet). GUI thread; draws with the graphics layer only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class CKXControl;
class CKXDropShadow;
class CKXFillStyle;
class CKXLineStyle;
class CKXProject;

// Office's colour number (red + 256 x green + 65536 x blue) of an ARGB colour.
long kxOfficeRgb(std::uint32_t argb);
// Office's transparency, 1 - alpha / 255, of an ARGB colour.
double kxOfficeTransparency(std::uint32_t argb);

struct KXOfficeFill
{
    // Keep: nothing is set (an image fill whose picture does not load, an unknown type).
    // Picture stretches the image over the shape, Texture tiles it.
    enum Kind { Keep, None, Solid, Picture, Texture };
    Kind kind = None;
    long rgb = 0;
    double transparency = 0;
    wxImage image;
};

struct KXOfficeLine
{
    // Keep: nothing is set (a line type other than solid).
    enum Kind { Keep, None, Solid };
    Kind kind = None;
    double width = 0; // slide pixels
    long dashStyle = 1; // Office's: 1 solid, 3 round dot, 4 dash, 5 dash dot
    long rgb = 0;
    double transparency = 0;
};

struct KXOfficeShadow
{
    bool shown = false;
    double blur = 0; // slide pixels, as are the offsets
    double offsetX = 0;
    double offsetY = 0;
    long rgb = 0;
    double transparency = 0;
};

struct KXOfficeText
{
    bool native = false;            // the object's text is written into the shape
    int verticalAlignment = 0;      // kxTEXT_VALIGN_*
    int horizontalAlignment = 0;    // wxTEXT_ALIGNMENT_*; 0 when the style sets none
    double margins[4] = {0, 0, 0, 0}; // left, top, right, bottom, slide pixels
    wxString xhtml;                 // the text in a DIV carrying the style's CSS; empty: nothing to write
};

enum class KXOfficeShapeForm
{
    Picture,   // the object as drawn, one picture
    AutoShape, // an auto shape with fill, line, shadow and text
    Image,     // an image object's picture with fill, line and shadow
    Skin,      // a stretched image fill with text margins: its picture and a text box over it
    Composite, // a question or answer: its parts, grouped
};

struct KXOfficeShape
{
    KXOfficeShapeForm form = KXOfficeShapeForm::Picture;
    CKXControl* control = nullptr;
    int kind = 0;
    // Picture: the rectangle the picture covers, clipped to the slide area; fitsNaturalSize
    // is true when clipping left it whole, so the picture may keep its own size. Other forms:
    // the object's rectangle clipped (an image shrunk by its line).
    wxRect rect;
    bool fitsNaturalSize = true;
    wxImage picture;
    wxRect textRect; // Skin: where the text box goes; empty for no text box
    // Auto shapes.
    long autoShapeType = 1;
    int noteShape = -1; // the note's shape type; -1 for other kinds
    double a0 = 0, a1 = 0;
    KXOfficeFill fill;
    KXOfficeLine line;
    KXOfficeShadow shadow;
    KXOfficeText text;
    std::vector<KXOfficeShape> parts;

    // "Adjustments" items (1-based index, value); modern is Excel 2007 or Word 2010 and later.
    std::vector<std::pair<long, double>> Adjustments(bool modern) const;

private:
    // The head's length as the newer outlines take it: a fraction of the shorter side.
    double ModernArrowHead() const;
};

struct KXOfficeShapeOptions
{
    bool useNativeObjects = true;
    bool showStartByEvent = false;
};

class CKXOfficeShapeBuilder
{
public:
    CKXOfficeShapeBuilder(CKXProject* project, const KXOfficeShapeOptions& options);

    // False when the object is left out (started only by an event, audio, feedback, outside
    // the area, nothing drawn). area: the slide area in slide pixels, clipping every object.
    bool Describe(CKXControl* control, const wxRect& area, double pixelScale, KXOfficeShape& shape) const;

    // Whether the object's text is written natively (kinds other than image, audio, video and
    // check box).
    static bool HasNativeText(int kind);
    bool IsSkinnedObject(CKXControl* control) const;
    // Whether the object (not a composite) is written as the picture its renderer draws.
    bool IsRenderedPicture(CKXControl* control) const;
    // The object drawn alone at a scale, and the rectangle (slide pixels) it covers.
    wxImage RenderControlPicture(CKXControl* control, double scale, wxRect& bounds) const;
    // A gradient fill drawn over the object's bounds; invalid when it has none.
    wxImage RenderGradientImage(CKXControl* control) const;
    // The stretched fill picture of a skinned object over its fill colour; invalid otherwise.
    wxImage RenderSkinImage(CKXControl* control) const;

    KXOfficeFill DescribeFill(const CKXFillStyle* fill, CKXControl* control) const;
    static KXOfficeLine DescribeLine(const CKXLineStyle* line);
    static KXOfficeShadow DescribeShadow(const CKXDropShadow* shadow);
    static KXOfficeText DescribeText(CKXControl* control);

private:
    wxImage LoadImage(class CKXResourceItemInfo* item, int hue) const;
    bool DescribePicture(CKXControl* control, const wxRect& area, double pixelScale, KXOfficeShape& shape) const;

    CKXProject* m_project;
    KXOfficeShapeOptions m_options;
};
