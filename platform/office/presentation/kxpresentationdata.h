// The presentation the presentation-program model keeps in memory, with its package writer
// and reader. Lengths are points, colours 0x00BBGGRR, flags -1/0 as automation passes them.
// A text body is UTF-16 text in which "\r" separates paragraphs and "\v" is a line break; its
// positions count UTF-16 units, as the automation text ranges do. One thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

namespace kxppt {

// The bounds the package format puts on a slide side, in points (1 to 56 inches).
inline constexpr double MinSlideSide = 72.0;
inline constexpr double MaxSlideSide = 4032.0;
// Indent levels as automation counts them; the package stores them 0-based.
inline constexpr long MaxIndentLevel = 9;

// Picture and media bytes: a file added by name (copied when saved) or a part read from a
// package.
struct Blob
{
    wxString path;
    std::shared_ptr<const std::string> bytes;
    wxString extension; // without the dot, lower case
    wxString contentType;
    // Set when the bytes were decoded from a picture file added by the caller: its size then.
    bool decoded = false;
    double widthPt = 0;
    double heightPt = 0;
};

enum class FillKind
{
    Default, // whatever the shape kind draws by default
    None,
    Solid,
    Picture,
    Texture,
    Gradient,
};

struct GradientStop
{
    long color = 0;
    double position = 0.0; // 0..1
    double transparency = 0.0;
};

struct Fill
{
    FillKind kind = FillKind::Default;
    long color = 0xFFFFFF;
    long backColor = 0;
    double transparency = 0.0;
    int blob = -1;
    double angle = 90.0; // degrees, of a linear gradient
    std::vector<GradientStop> stops;
};

struct Line
{
    bool set = false; // false: the shape kind's default line
    bool visible = true;
    long color = 0;
    long backColor = 0xFFFFFF;
    double transparency = 0.0;
    double weight = 0.75;
    long dash = 1;
    long beginArrow[3] = {1, 1, 1}; // length, style, width
    long endArrow[3] = {1, 1, 1};
};

struct Shadow
{
    bool visible = false;
    long color = 0;
    double blur = 4.0;
    double offsetX = 2.0;
    double offsetY = 2.0;
    double transparency = 0.6;
};

struct RunFormat
{
    wxString name;      // empty: the theme's
    double size = 18.0; // points
    long bold = 0;
    long italic = 0;
    long underline = 0;
    long color = -1; // -1: the theme's text colour
    int baseline = 0; // -1 subscript, 1 superscript
    wxString link;    // a mouse-click hyperlink address
    bool hasLink = false;

    bool operator==(const RunFormat&) const = default;
};

struct ParaFormat
{
    long align = 1; // PpParagraphAlignment
    double spaceBefore = 0.0;
    double spaceAfter = 0.0;
    long level = 1; // 1..MaxIndentLevel
    long bulletType = 0; // 0 none, 1 unnumbered, 2 numbered
    long bulletChar = 8226;
    long bulletStyle = 3; // PpNumberedBulletStyle
    long bulletStart = 1;
    wxString bulletFont; // the face the bullet character is in; empty: the text's
};

struct TextBody
{
    std::u16string text;
    std::vector<int> fmt;            // per unit, into formats
    std::vector<RunFormat> formats = {RunFormat()};
    int emptyFormat = 0;             // what text inserted into an empty body takes
    std::vector<ParaFormat> paras = {ParaFormat()};
    long anchor = 1;   // MsoVerticalAnchor
    long wordWrap = -1;
    long autoSize = 0;
    double margins[4] = {7.2, 3.6, 7.2, 3.6}; // left, top, right, bottom
    double firstMargin[5] = {0, 0, 0, 0, 0};
    double leftMargin[5] = {0, 0, 0, 0, 0};

    int Intern(const RunFormat& f);
    // The paragraph holding position pos and the position its paragraph starts at.
    size_t ParagraphAt(size_t pos) const;
    size_t ParagraphStart(size_t paragraph) const;
    size_t ParagraphEnd(size_t paragraph) const; // before its mark
    // Inserts text at pos in the format of the text before it, less its link; "\r\n" and "\n"
    // become "\r".
    // Returns the number of units inserted.
    size_t Insert(size_t pos, const std::u16string& text);
    void Erase(size_t start, size_t end);
    void SetText(const std::u16string& text);
};

std::u16string ToUtf16(const wxString& s);
wxString FromUtf16(const std::u16string& s);

struct Shape;
using ShapePtr = std::shared_ptr<Shape>;

struct Table
{
    int rows = 0;
    int columns = 0;
    std::vector<double> columnWidths;
    std::vector<double> rowHeights;
    std::vector<ShapePtr> cells; // row-major, each holding a text body
    // Row-major, for merged cells: the cell whose text and box a cell shows (its own index
    // for one not merged into another), and the rows and columns each first cell spans.
    std::vector<size_t> anchor;
    std::vector<std::pair<int, int>> span;
};

// A chart as its part caches it: enough to draw a picture of it.
struct Chart
{
    enum Kind
    {
        Columns,
        Bars,
        Lines,
        Pie,
        Area,
    };
    struct Series
    {
        wxString name;
        std::vector<double> values;
        long color = -1; // -1: the theme's accent for its place
    };
    Kind kind = Columns;
    std::vector<wxString> categories;
    std::vector<Series> series;
    wxString title;      // empty: none shown
    bool legend = false; // the series' names beside the plot
};

// MsoShapeType values the model produces.
enum ShapeType : long
{
    AutoShape = 1,
    ChartShape = 3,
    Group = 6,
    LineShape = 9,
    Picture = 13,
    Placeholder = 14,
    Media = 16,
    TextBox = 17,
    TableShape = 19,
};

struct Shape
{
    long type = AutoShape;
    long autoShapeType = 1; // MsoAutoShapeType
    long placeholder = 0;   // PpPlaceholderType of a placeholder
    wxString name;
    int id = 0;
    double left = 0, top = 0, width = 0, height = 0, rotation = 0;
    bool flipH = false, flipV = false; // of a line
    long visible = -1;
    long lockAspect = 0;
    Fill fill;
    Line line;
    Shadow shadow;
    std::unique_ptr<TextBody> text;
    int blob = -1;  // picture, or a media shape's poster
    double naturalWidth = 0, naturalHeight = 0; // a picture's own size, 0 when not known
    int media = -1; // a media shape's sound or movie
    long mediaType = 1; // PpMediaType: 2 sound, 3 movie
    std::vector<ShapePtr> children; // of a group
    std::unique_ptr<Table> table;
    std::unique_ptr<Chart> chart;
    double crop[4] = {0, 0, 0, 0}; // of a picture: what is cut off its left, top, right, bottom, 0..1
    Line borders[4];               // of a table cell: left, top, right, bottom; unset shows none
    std::vector<double> adjustments;
    wxString clickLink; // mouse-click hyperlink of the whole shape
    bool hasClickLink = false;
    int clickSound = -1;
    // The older animation settings.
    long animate = 0, advanceMode = 1, entryEffect = 0, afterEffect = 0, animationOrder = 0;
    double advanceTime = 0.0;
    long playOnEntry = 0, pauseAnimation = 0, stopAfterSlides = 0, loopUntilStopped = 0, hideWhileNotPlaying = 0;
};

struct Transition
{
    long entryEffect = 0; // PpEntryEffect
    long speed = 3;       // PpTransitionSpeed: 1 slow, 2 medium, 3 fast
    double duration = -1; // seconds; < 0: from the speed
    long advanceOnClick = -1;
    long advanceOnTime = 0;
    double advanceTime = 0.0;
};

// One effect of a slide's main sequence.
struct Effect
{
    std::weak_ptr<Shape> shape;
    long effectId = 1;  // MsoAnimEffect
    long level = 0;
    long trigger = 1;   // MsoAnimTriggerType: 1 on click, 2 with previous, 3 after previous
    long exit = 0;
    long direction = 0; // MsoAnimDirection
    double delay = 0.0;
    double duration = 0.5;
    long smoothStart = 0, smoothEnd = 0;
    double accelerate = 0.0, decelerate = 0.0;
    wxString command;
};

struct Slide
{
    int id = 256;
    long layout = 12; // PpSlideLayout: 11 title only, 12 blank
    wxString name;
    std::vector<ShapePtr> shapes;
    Transition transition;
    std::vector<Effect> effects;
    Fill background; // Default: the master's
    long followMasterBackground = -1;
    long displayMasterShapes = -1;
    // What the slide's master and layout draw beneath its own shapes, master's first; their
    // placeholders are prompts for the slides and are not among them. Not in Shapes: a
    // picture of the slide shows them while DisplayMasterShapes is on.
    std::vector<ShapePtr> masterShapes;
    // The layout's background, else the master's; drawn where the slide has none of its own.
    Fill masterBackground;
    // The shapes of the slide's notes page: the speaker notes are the body placeholder's text.
    std::vector<ShapePtr> notes;
};
using SlidePtr = std::shared_ptr<Slide>;

// One part a design template brings into the written package, under the name it is written as,
// with its relationships (targets are those parts' names, or web addresses when external).
struct DesignPart
{
    struct Rel
    {
        wxString id;
        wxString type;
        wxString target;
        bool external = false;
    };
    wxString name;
    wxString contentType;
    std::string bytes;
    std::vector<Rel> rels;
};

// A design template applied to a presentation: the template's first master with its layouts,
// theme and pictures, written as the template holds them in place of the built-in ones, and
// what they draw beneath the slides of each layout the model makes.
struct Design
{
    wxString name;       // the theme's
    wxString masterName; // the master's
    wxString masterId;   // the master's id in the template's presentation part
    std::vector<DesignPart> parts; // the master first
    // Per layout the model makes (0 title only, 1 blank): the layout part its slides use, the
    // shapes the master and layout draw and the background they give.
    wxString layoutPart[2];
    std::vector<ShapePtr> drawn[2];
    Fill background[2];
};

struct Presentation
{
    double width = 960.0;
    double height = 540.0;
    std::vector<SlidePtr> slides;
    std::vector<Blob> blobs;
    wxString fullName;
    long saved = -1;
    bool readOnly = false; // opened read-only: Save refused, SaveAs allowed
    int nextSlideId = 256;
    std::shared_ptr<const Design> design; // null: the built-in template

    SlidePtr NewSlide(long layout);
    // Gives a slide what the design draws beneath it for its layout; nothing without a design.
    void DressSlide(Slide& slide) const;
    int AddBlob(Blob blob);
    // Each slide's shapes numbered 2, 3, ... (1 is the shape tree), groups and tables included.
    void NumberShapes() const;
};

// A slide side within the format's bounds; a value past them is clamped with a logged note.
double ClampSlideSide(double points, const wxString& what);
// "Picture 3", "TextBox 2": the name a new shape of kind gets on a slide.
wxString NewShapeName(const Slide& slide, const wxString& kind);

// Writes the presentation as a package at path; false with a reason.
bool WritePackage(const Presentation& p, const wxString& path, wxString& error);
// Reads the package at path into p; false with a reason naming the file, p then untouched.
bool ReadPackage(Presentation& p, const wxString& path, wxString& error);
// Gives p the design of the presentation or template package at path: its slide size, master,
// layouts and theme, which every slide of p then shows. False with a reason naming the file, p
// then untouched.
bool ApplyDesign(Presentation& p, const wxString& path, wxString& error);

// The named picture's bytes on the caller's disk: a blob's file, or the part written to a
// temporary file by the caller. Used by exports of shapes and sounds.
bool WriteBlob(const Blob& blob, const wxString& path, wxString& error);

} // namespace kxppt
