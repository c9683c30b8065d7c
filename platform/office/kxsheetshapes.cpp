// The shapes of a worksheet: pictures, AutoShapes, text boxes, lines and groups, with their
// fill, outline, shadow and text.
#include <algorithm>
#include <cmath>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include "platform/office/kxsheetviews.h"

namespace kxsheet {

namespace {

using ShapePtr = std::shared_ptr<Shape>;

// The picture formats a workbook can carry, by what the file holds rather than its name.
bool DecodePicture(const wxString& path, double& widthPt, double& heightPt, wxString& extension, wxString& error)
{
    static const struct
    {
        wxBitmapType type;
        const char* extension;
    } kinds[] = {{wxBITMAP_TYPE_PNG, "png"}, {wxBITMAP_TYPE_JPEG, "jpeg"}, {wxBITMAP_TYPE_GIF, "gif"},
                 {wxBITMAP_TYPE_BMP, "bmp"}};
    // The handler list is global to the program, so a handler is added only if it is missing;
    // AddHandler takes over the object. The loop below relies on these lines when it uses the
    // result of FindHandler without a null test.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    // The message is set up front so that each early return reports it; success clears it.
    error = wxString::Format(_("The picture \"%s\" cannot be read."), path);
    if (!wxFileName::FileExists(path))
        return false;
    // Keeps wxWidgets from logging its own messages until the function returns, so a failure is
    // reported through error alone.
    wxLogNull quiet;
    if (!wxImage::CanRead(path))
        return false;
    for (const auto& kind : kinds) {
        wxImage image;
        // CanRead looks at the contents, so a PNG named photo.jpg is taken as png. LoadFile must
        // succeed as well, which rules out a file whose header fits but whose data does not load.
        // Pixels count as 1/96 inch: 200 pixels are 200 * 72 / 96 = 150 points.
        if (wxImage::FindHandler(kind.type)->CanRead(path) && image.LoadFile(path, kind.type) && image.IsOk()) {
            widthPt = image.GetWidth() * 72.0 / 96.0;
            heightPt = image.GetHeight() * 72.0 / 96.0;
            extension = kind.extension;
            error.clear();
            return true;
        }
    }
    return false;
}

// Adds a picture file to the book and returns its media number, 0 or more; w and h receive its
// natural size in points. Both ways to fail end the automation call, so callers need not test the
// number.
int AddPictureMedia(Book& book, const wxString& path, double& w, double& h)
{
    wxString extension, error;
    if (!DecodePicture(path, w, h, extension, error))
        kxDispatchFail(error);
    const int media = book.AddMedia(path, extension, error);
    if (media < 0)
        kxDispatchFail(error);
    return media;
}

// One class serves the colours of fill, line and shadow. The field function picks the member from
// the shape on each call, and the shared pointer keeps the shape alive while the caller holds the
// colour object.
class ColorView : public KXDispatchObject
{
public:
    ColorView(ShapePtr shape, std::function<long&(Shape&)> field) : m_shape(std::move(shape)), m_field(std::move(field))
    {
        OnGet("RGB", [this](const KXDispatchArgs&) { return wxVariant(m_field(*m_shape)); });
        OnPut("RGB", [this](const KXDispatchArgs& a) { m_field(*m_shape) = a.Long(0, 0, 0xFFFFFF); });
    }

private:
    ShapePtr m_shape;
    std::function<long&(Shape&)> m_field;
};

wxVariant Colour(const ShapePtr& shape, std::function<long&(Shape&)> field)
{
    return Obj(new ColorView(shape, std::move(field)));
}

// The handlers refer to the vector of stops inside the shape, which m_shape keeps alive. The
// gradient methods of FillView assign new contents to that same vector, so an existing StopsView
// sees them.
class StopsView : public KXDispatchObject
{
public:
    explicit StopsView(ShapePtr shape) : m_shape(std::move(shape))
    {
        auto& stops = m_shape->fill.stops;
        OnGet("Count", [&stops](const KXDispatchArgs&) { return wxVariant(long(stops.size())); });
        OnCall("Insert", [this, &stops](const KXDispatchArgs& a) {
            a.Expect(2, 4);
            GradientStop stop{a.Long(0, 0, 0xFFFFFF), a.Double(1, 0.0, 1.0),
                              a.Has(2) ? a.Double(2, 0.0, 1.0) : 0.0};
            const long index = a.Has(3) ? a.Long(3) : -1;
            // The index is 1-based, and -1 or none appends. With two stops, 1 inserts in front, 3
            // appends as well, and 0 or 4 is refused.
            if (index < -1 || index == 0 || index > long(stops.size()) + 1)
                kxDispatchFail("Invalid procedure call or argument.");
            stops.insert(index == -1 ? stops.end() : stops.begin() + (index - 1), stop);
            m_shape->fill.type = 3;
            return wxVariant();
        });
        OnCall("Delete", [&stops](const KXDispatchArgs& a) {
            const long index = a.Has(0) ? a.Long(0) : -1;
            // A gradient keeps at least two stops, so nothing is deleted once only two are left.
            // Without an index the last stop goes.
            if (stops.size() <= 2 || index < -1 || index == 0 || index > long(stops.size()))
                kxDispatchFail("Invalid procedure call or argument.");
            stops.erase(index == -1 ? stops.end() - 1 : stops.begin() + (index - 1));
            return wxVariant();
        });
    }

private:
    ShapePtr m_shape;
};

double GradientAngle(long style)
{
    switch (style) {
    case 2: return 0;    // vertical bands
    case 3: return 45;   // diagonal up
    case 4: return 135;  // diagonal down
    default: return 90;  // horizontal bands and the rest
    }
}

// Shades a colour by degree, each of its three bytes separately: 0 gives black, 0.5 the colour
// itself and 1 white. For a byte of 100, degree 0.75 gives 100 + 155 * 0.25 * 2 = 177.5, rounded
// to 178, and degree 0.25 gives 100 * 0.25 * 2 = 50.
long Lighter(long rgb, double degree)
{
    auto ch = [&](int shift) {
        const double c = double((rgb >> shift) & 0xFF);
        const double v = degree >= 0.5 ? c + (255 - c) * (degree - 0.5) * 2 : c * degree * 2;
        return long(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

// The handlers capture the fill by reference, which holds because m_shape keeps the shape for the
// life of the view. The methods that choose a kind of fill set the type and also make the fill
// visible.
class FillView : public KXDispatchObject
{
public:
    FillView(BookPtr book, ShapePtr shape) : m_book(std::move(book)), m_shape(std::move(shape))
    {
        Fill& f = m_shape->fill;
        BindFlag("Visible", f.visible);
        Bind("Type", f.type, 1, 7);
        Bind("Transparency", f.transparency, 0.0, 1.0);
        OnGet("ForeColor", [this](const KXDispatchArgs&) { return Colour(m_shape, [](Shape& s) -> long& { return s.fill.fore; }); });
        OnGet("BackColor", [this](const KXDispatchArgs&) { return Colour(m_shape, [](Shape& s) -> long& { return s.fill.back; }); });
        OnGet("GradientStops", [this](const KXDispatchArgs&) { return Obj(new StopsView(m_shape)); });
        OnCall("Solid", [&f](const KXDispatchArgs&) { f.type = 1; f.visible = -1; return wxVariant(); });
        OnCall("UserPicture", [this, &f](const KXDispatchArgs& a) {
            double w = 0, h = 0;
            // The picture is loaded before type and visible change, so a failed load leaves the
            // fill as it was. Its size is not needed here.
            f.media = AddPictureMedia(*m_book, a.String(0), w, h);
            f.type = 6;
            f.visible = -1;
            return wxVariant();
        });
        OnCall("UserTextured", [this, &f](const KXDispatchArgs& a) {
            double w = 0, h = 0;
            f.media = AddPictureMedia(*m_book, a.String(0), w, h);
            f.type = 4;
            f.visible = -1;
            return wxVariant();
        });
        OnCall("PresetGradient", [&f](const KXDispatchArgs& a) {
            a.Expect(3, 3);
            const long style = a.Long(0, 1, 7);
            // These two arguments are read for their range check alone; the gradient does not
            // depend on them.
            a.Long(1, 1, 4);
            a.Long(2, 1, 24);
            // The preset's own colours are Office's; a light-to-dark grey stands in for them.
            f.stops = {{0xF2F2F2, 0, 0}, {0x7F7F7F, 1, 0}};
            f.angle = GradientAngle(style);
            f.type = 3;
            f.visible = -1;
            return wxVariant();
        });
        OnCall("OneColorGradient", [&f](const KXDispatchArgs& a) {
            a.Expect(3, 3);
            const long style = a.Long(0, 1, 7);
            const long variant = a.Long(1, 1, 4);
            const double degree = a.Double(2, 0.0, 1.0);
            const long other = Lighter(f.fore, degree);
            // The gradient runs between the fore colour and a shade of it, and variants 2 and 4
            // reverse it. With black and degree 1 the shade is white, so variant 1 goes from black
            // to white and variant 2 from white to black. The fore colour itself is not changed.
            f.stops = variant == 2 || variant == 4 ? std::vector<GradientStop>{{other, 0, 0}, {f.fore, 1, 0}}
                                                   : std::vector<GradientStop>{{f.fore, 0, 0}, {other, 1, 0}};
            f.angle = GradientAngle(style);
            f.type = 3;
            f.visible = -1;
            return wxVariant();
        });
    }

private:
    BookPtr m_book;
    ShapePtr m_shape;
};

class LineView : public KXDispatchObject
{
public:
    explicit LineView(ShapePtr shape) : m_shape(std::move(shape))
    {
        Line& l = m_shape->line;
        BindFlag("Visible", l.visible);
        Bind("DashStyle", l.dash, 1, 12);
        Bind("Transparency", l.transparency, 0.0, 1.0);
        Bind("Weight", l.weight, 0.0, 1584.0);
        Bind("BeginArrowheadStyle", l.beginStyle, 1, 6);
        Bind("BeginArrowheadLength", l.beginLength, 1, 3);
        Bind("BeginArrowheadWidth", l.beginWidth, 1, 3);
        Bind("EndArrowheadStyle", l.endStyle, 1, 6);
        Bind("EndArrowheadLength", l.endLength, 1, 3);
        Bind("EndArrowheadWidth", l.endWidth, 1, 3);
        OnGet("ForeColor", [this](const KXDispatchArgs&) { return Colour(m_shape, [](Shape& s) -> long& { return s.line.fore; }); });
        OnGet("BackColor", [this](const KXDispatchArgs&) { return Colour(m_shape, [](Shape& s) -> long& { return s.line.back; }); });
    }

private:
    ShapePtr m_shape;
};

class ShadowView : public KXDispatchObject
{
public:
    explicit ShadowView(ShapePtr shape) : m_shape(std::move(shape))
    {
        Shadow& s = m_shape->shadow;
        BindFlag("Visible", s.visible);
        Bind("Blur", s.blur, 0.0, 100.0);
        Bind("OffsetX", s.offsetX, -4000.0, 4000.0);
        Bind("OffsetY", s.offsetY, -4000.0, 4000.0);
        Bind("Transparency", s.transparency, 0.0, 1.0);
        OnGet("ForeColor", [this](const KXDispatchArgs&) { return Colour(m_shape, [](Shape& x) -> long& { return x.shadow.color; }); });
    }

private:
    ShapePtr m_shape;
};

// A span of a shape's text: from start (0-based), len characters or, with len -1, to the end.
struct Span
{
    size_t start = 0;
    long len = -1;
    // Computed anew at each call, because the text can change under a span. If start lies past the
    // end, the result is smaller than start: a text of 3 characters with start 5 gives 3. Code
    // that subtracts has to clamp start first, or the unsigned difference wraps around.
    size_t End(const Text& t) const
    {
        const size_t n = t.chars.length();
        return len < 0 ? n : std::min(n, start + size_t(len));
    }
};

// A font object for a stretch of text, which keeps one font per character. A read answers with the
// font of the first character in the span, or the text's last one if the span starts past the end.
// A write changes each character in the span, so in an empty text it has no effect.
wxVariant SpanFont(const ShapePtr& shape, Span span)
{
    return Obj(NewFontView(
        [shape, span] {
            const Text& t = shape->text;
            return span.start < t.fonts.size() ? t.fonts[span.start] : (t.fonts.empty() ? Font() : t.fonts.back());
        },
        [shape, span](const std::function<void(Font&)>& change) {
            Text& t = shape->text;
            // Using a position in chars as an index into fonts requires both to have the same
            // length, which Text::Replace maintains.
            for (size_t i = std::min(span.start, t.chars.length()); i < span.End(t); ++i)
                change(t.fonts[i]);
        }));
}

// Text, Insert and Delete are one and the same replacement of the covered characters, so Insert
// overwrites too. In "Hello world", start 7 and length 5 make the span {6, 5}; putting "all" there
// gives "Hello all" and the span {6, 3}, so a Font fetched next applies to the new word.
class CharactersView : public KXDispatchObject
{
public:
    CharactersView(ShapePtr shape, Span span) : m_shape(std::move(shape)), m_span(span)
    {
        OnGet("Text", [this](const KXDispatchArgs&) { return wxVariant(Covered()); });
        OnPut("Text", [this](const KXDispatchArgs& a) { Replace(a.String(0)); });
        OnGet("Count", [this](const KXDispatchArgs&) { return wxVariant(long(Covered().length())); });
        OnCall("Insert", [this](const KXDispatchArgs& a) { Replace(a.String(0)); return wxVariant(); });
        OnCall("Delete", [this](const KXDispatchArgs&) { Replace(wxString()); return wxVariant(); });
        OnGet("Font", [this](const KXDispatchArgs&) { return SpanFont(m_shape, m_span); });
    }

private:
    wxString Covered() const
    {
        const Text& t = m_shape->text;
        const size_t start = std::min(m_span.start, t.chars.length());
        return t.chars.Mid(start, m_span.End(t) - start);
    }

    void Replace(const wxString& text)
    {
        Text& t = m_shape->text;
        const size_t start = std::min(m_span.start, t.chars.length());
        t.Replace(start, m_span.End(t) - start, text, Font());
        // The object now covers what it put in.
        m_span = {start, long(text.length())};
    }

    ShapePtr m_shape;
    Span m_span;
};

class TextFrameView : public KXDispatchObject
{
public:
    explicit TextFrameView(ShapePtr shape) : m_shape(std::move(shape))
    {
        TextFrame& f = m_shape->frame;
        OnCall("Characters", [this](const KXDispatchArgs& a) {
            a.Expect(0, 2);
            Span span;
            if (a.Has(0)) {
                // Start 0 is the first character, as 1 is: an empty frame is filled from 0.
                const long start = a.Long(0);
                if (start < 0)
                    kxDispatchFail("Invalid procedure call or argument.");
                // Turns the 1-based start into a 0-based one: 0 and 1 both give 0, and 3 gives 2.
                // A start past the end is not refused here; the span is clamped where it is used.
                span.start = size_t(std::max(start, 1L) - 1);
            }
            if (a.Has(1)) {
                // Inside Span a negative length means up to the end. A caller gets that by leaving
                // the argument out, so a negative number is refused.
                span.len = a.Long(1);
                if (span.len < 0)
                    kxDispatchFail("Invalid procedure call or argument.");
            }
            return Obj(new CharactersView(m_shape, span));
        });
        OnPut("HorizontalAlignment", [&f](const KXDispatchArgs& a) {
            const long v = a.Long(0);
            if (v != -4131 && v != -4108 && v != -4152 && v != -4130 && v != -4117 && v != 1)
                kxDispatchFail("Unable to set the HorizontalAlignment property.");
            f.halign = v;
        });
        OnPut("VerticalAlignment", [&f](const KXDispatchArgs& a) {
            const long v = a.Long(0);
            if (v != -4160 && v != -4108 && v != -4107 && v != -4130 && v != -4117)
                kxDispatchFail("Unable to set the VerticalAlignment property.");
            f.valign = v;
        });
        OnPut("AutoSize", [&f](const KXDispatchArgs& a) { f.autoSize = a.Bool(0) ? 1 : 0; });
        AddMargins(f);
    }

    static const char* const MarginNames[4];

protected:
    // Pairs MarginNames[i] with margins[i], so the order of the names decides which side each slot
    // of the array holds.
    void AddMargins(TextFrame& f)
    {
        for (int i = 0; i < 4; ++i)
            Bind(MarginNames[i], f.margins[i], 0.0, 1000.0);
    }

    ShapePtr m_shape;
};

const char* const TextFrameView::MarginNames[4] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};

// Paragraph i (0-based) of a text: [begin, end) without its break.
std::vector<std::pair<size_t, size_t>> Paragraphs(const wxString& s)
{
    // There is one more paragraph than there are breaks, so even an empty text yields one, {0, 0}.
    // The text "ab", a break and "cd" yields {0, 2} and {3, 5}.
    std::vector<std::pair<size_t, size_t>> out;
    size_t begin = 0;
    for (size_t i = 0; i < s.length(); ++i)
        if (s[i] == '\n' || s[i] == '\r') {
            out.push_back({begin, i});
            begin = i + 1;
        }
    out.push_back({begin, s.length()});
    return out;
}

class ParagraphFormatView : public KXDispatchObject
{
public:
    ParagraphFormatView(ShapePtr shape, Span span) : m_shape(std::move(shape)), m_span(span)
    {
        OnGet("Alignment", [this](const KXDispatchArgs&) {
            const auto paras = Touched();
            // Alignments are kept in a map by 0-based paragraph number, and a paragraph without an
            // entry reads as 1. Looking it up with find adds no entry.
            const auto it = m_shape->text.paragraphAlign.find(paras.empty() ? 0 : paras.front());
            return wxVariant(it == m_shape->text.paragraphAlign.end() ? 1L : it->second);
        });
        OnPut("Alignment", [this](const KXDispatchArgs& a) {
            const long v = a.Long(0, 1, 7);
            for (int p : Touched())
                m_shape->text.paragraphAlign[p] = v;
        });
    }

private:
    std::vector<int> Touched() const
    {
        const Text& t = m_shape->text;
        const auto paras = Paragraphs(t.chars);
        std::vector<int> out;
        const size_t end = m_span.End(t);
        for (size_t p = 0; p < paras.size(); ++p)
            if (paras[p].second >= m_span.start && paras[p].first <= end)
                out.push_back(int(p));
        return out;
    }

    ShapePtr m_shape;
    Span m_span;
};

// A stretch of a shape's text that can be split into runs and paragraphs, which are again objects
// of this class on the same shape. A range holds positions and no text, so it shows whatever
// stands at those positions when it is read.
class TextRange2View : public KXDispatchObject
{
public:
    TextRange2View(ShapePtr shape, Span span) : m_shape(std::move(shape)), m_span(span)
    {
        OnGet("Text", [this](const KXDispatchArgs&) {
            const Text& t = m_shape->text;
            return wxVariant(t.chars.Mid(Start(), m_span.End(t) - Start()));
        });
        OnPut("Text", [this](const KXDispatchArgs& a) {
            const wxString text = a.String(0);
            Text& t = m_shape->text;
            t.Replace(Start(), m_span.End(t) - Start(), text, Font());
            // The length follows the new text. In "Hello world" with the span {0, 5}, putting "Hi"
            // leaves "Hi world"; with the old length the range would now cover "Hi wo".
            m_span.len = long(text.length());
        });
        OnGet("Count", [this](const KXDispatchArgs&) { return wxVariant(long(m_span.End(m_shape->text) - Start())); });
        OnCall("InsertAfter", [this](const KXDispatchArgs& a) {
            const wxString text = a.String(0);
            Text& t = m_shape->text;
            // Returns a range over the inserted text alone, so a caller can format it apart from
            // what precedes it. Nothing is replaced, so Text::Replace gives it the font of the
            // character before, if there is one.
            const size_t at = m_span.End(t);
            t.Replace(at, 0, text, Font());
            return Obj(new TextRange2View(m_shape, {at, long(text.length())}));
        });
        OnGet("Runs", [this](const KXDispatchArgs& a) { return Pieces(a, Runs()); });
        OnGet("Paragraphs", [this](const KXDispatchArgs& a) {
            const Text& t = m_shape->text;
            // Only paragraphs that lie wholly within the range count. Each comes with its closing
            // break, so neighbouring pieces join without a gap: "ab", a break and "cd" give {0, 3}
            // and {3, 5}.
            std::vector<std::pair<size_t, size_t>> inside;
            for (auto [b, e] : kxsheet::Paragraphs(t.chars))
                if (b >= Start() && e <= m_span.End(t))
                    inside.push_back({b, e < t.chars.length() ? e + 1 : e});
            return Pieces(a, inside);
        });
        // The span is resolved to plain numbers here. An open length of -1 becomes a count, so the
        // font object does not grow with text added later.
        OnGet("Font", [this](const KXDispatchArgs&) { return SpanFont(m_shape, {Start(), long(m_span.End(m_shape->text) - Start())}); });
        OnGet("ParagraphFormat", [this](const KXDispatchArgs&) {
            return Obj(new ParagraphFormatView(m_shape, {Start(), long(m_span.End(m_shape->text) - Start())}));
        });
    }

private:
    // The text may have become shorter since the range was made. Clamping keeps the subtraction of
    // Start() from the end from dropping below zero.
    size_t Start() const { return std::min(m_span.start, m_shape->text.chars.length()); }

    // Splits the range where the font changes: a run is the longest stretch of characters with
    // equal fonts. Fonts A, A, B give {0, 2} and {2, 3}, and an empty range gives no runs. A line
    // break does not end a run by itself.
    std::vector<std::pair<size_t, size_t>> Runs() const
    {
        const Text& t = m_shape->text;
        std::vector<std::pair<size_t, size_t>> out;
        const size_t end = m_span.End(t);
        for (size_t i = Start(); i < end;) {
            size_t j = i + 1;
            while (j < end && t.fonts[j] == t.fonts[i])
                ++j;
            out.push_back({i, j});
            i = j;
        }
        return out;
    }

    // Pieces start (1-based) to start + len - 1 as one range; both arguments optional.
    wxVariant Pieces(const KXDispatchArgs& a, const std::vector<std::pair<size_t, size_t>>& pieces) const
    {
        const long start = a.Has(0) ? a.Long(0) : 1;
        const long len = a.Has(1) ? a.Long(1) : -1;
        // With nothing to choose from, the answer is an empty range and not a failure.
        if (pieces.empty())
            return Obj(new TextRange2View(m_shape, {Start(), 0}));
        if (start < 1 || start > long(pieces.size()))
            kxDispatchFail("The index into the specified collection is out of bounds.");
        // A given length that runs past the last piece is cut there, and 0 counts as 1. Of four
        // pieces, start 2 and length 2 end at index 2 - 1 + 2 - 1 = 2, so pieces[1] and pieces[2]
        // are joined.
        const size_t last = len < 0 ? pieces.size() - 1 : std::min(pieces.size() - 1, size_t(start - 1 + std::max(1L, len) - 1));
        const size_t b = pieces[size_t(start - 1)].first;
        return Obj(new TextRange2View(m_shape, {b, long(pieces[last].second - b)}));
    }

    ShapePtr m_shape;
    Span m_span;
};

class TextFrame2View : public TextFrameView
{
public:
    explicit TextFrame2View(ShapePtr shape) : TextFrameView(std::move(shape))
    {
        TextFrame& f = m_shape->frame;
        OnGet("TextRange", [this](const KXDispatchArgs&) { return Obj(new TextRange2View(m_shape, {})); });
        OnGet("HasText", [this](const KXDispatchArgs&) { return wxVariant(!m_shape->text.chars.empty()); });
        // Shares f.autoSize with TextFrame, which stores only 1 or 0 there; here the number itself
        // is kept.
        OnPut("AutoSize", [&f](const KXDispatchArgs& a) { f.autoSize = a.Long(0, -2, 2); });
        OnPut("WordWrap", [&f](const KXDispatchArgs& a) { f.wordWrap = a.Bool(0); });
        OnPut("VerticalAnchor", [&f](const KXDispatchArgs& a) {
            // The anchor is translated into codes that VerticalAlignment of TextFrame accepts, so
            // f.valign has one set of codes whichever object wrote it. 1 and 2 take the default.
            switch (a.Long(0, 1, 5)) {
            case 3: f.valign = -4108; break;
            case 4: case 5: f.valign = -4107; break;
            default: f.valign = -4160; break;
            }
        });
    }
};

class AdjustmentsView : public KXDispatchObject
{
public:
    explicit AdjustmentsView(ShapePtr shape) : m_shape(std::move(shape))
    {
        OnGet("Item", [this](const KXDispatchArgs& a) {
            // A value that was never set reads as 0, and reading it adds no entry.
            const auto it = m_shape->adjustments.find(a.Long(0, 1, 8));
            return wxVariant(it == m_shape->adjustments.end() ? 0.0 : it->second);
        });
        OnPut("Item", [this](const KXDispatchArgs& a) {
            a.Expect(2, 2);
            if (m_shape->kind != ShapeKind::AutoShape && m_shape->kind != ShapeKind::TextBox)
                kxDispatchFail("The shape has no adjustments.");
            m_shape->adjustments[a.Long(0, 1, 8)] = a.Double(1, -100.0, 100.0);
        });
    }

private:
    ShapePtr m_shape;
};

// Scales a shape about the fixed point (ox, oy). With ox 10 and fx 2, a left of 20 becomes 10 + 10
// * 2 = 30. Children get the same point and factors because they keep sheet coordinates, not ones
// relative to their group.
void ScaleShape(Shape& s, double fx, double fy, double ox, double oy)
{
    s.left = ox + (s.left - ox) * fx;
    s.top = oy + (s.top - oy) * fy;
    s.width *= fx;
    s.height *= fy;
    for (const ShapePtr& child : s.children)
        ScaleShape(*child, fx, fy, ox, oy);
}

class ShapeView : public KXDispatchObject
{
public:
    ShapeView(BookPtr book, ShapePtr shape) : m_book(std::move(book)), m_shape(std::move(shape))
    {
        Shape& s = *m_shape;
        BindFlag("LockAspectRatio", s.lockAspect);
        Bind("Placement", s.placement, 1, 3);
        OnPut("Locked", [&s](const KXDispatchArgs& a) { s.locked = a.Bool(0); });
        OnPut("AutoShapeType", [&s](const KXDispatchArgs& a) {
            const long type = a.Long(0);
            // Pictures, groups and lines keep their form, and a number without a known geometry is
            // refused, so autoShapeType changes only to one that can be drawn.
            if (PresetGeometry(type).empty() || s.kind == ShapeKind::Picture || s.kind == ShapeKind::Group ||
                s.kind == ShapeKind::Line)
                kxDispatchFail("The specified value is out of range.");
            s.autoShapeType = type;
        });
        OnGet("Width", [&s](const KXDispatchArgs&) { return wxVariant(s.width); });
        OnGet("Height", [&s](const KXDispatchArgs&) { return wxVariant(s.height); });
        OnPut("Width", [&s](const KXDispatchArgs& a) { Resize(s, a.Double(0, 0.0, 169056.0), s.height, false); });
        OnPut("Height", [&s](const KXDispatchArgs& a) { Resize(s, s.width, a.Double(0, 0.0, 169056.0), true); });
        OnGet("Left", [&s](const KXDispatchArgs&) { return wxVariant(s.left); });
        OnGet("Top", [&s](const KXDispatchArgs&) { return wxVariant(s.top); });
        OnGet("Type", [&s](const KXDispatchArgs&) {
            switch (s.kind) {
            case ShapeKind::Picture: return wxVariant(13L);
            case ShapeKind::TextBox: return wxVariant(17L);
            case ShapeKind::Line: return wxVariant(9L);
            case ShapeKind::Group: return wxVariant(6L);
            default: return wxVariant(1L);
            }
        });
        OnGet("Name", [&s](const KXDispatchArgs&) { return wxVariant(s.name); });
        OnCall("ScaleWidth", [this](const KXDispatchArgs& a) { Scale(a, true); return wxVariant(); });
        OnCall("ScaleHeight", [this](const KXDispatchArgs& a) { Scale(a, false); return wxVariant(); });
        OnGet("Adjustments", [this](const KXDispatchArgs&) { return Obj(new AdjustmentsView(m_shape)); });
        OnGet("Fill", [this](const KXDispatchArgs&) { return Obj(new FillView(m_book, m_shape)); });
        OnGet("Line", [this](const KXDispatchArgs&) { return Obj(new LineView(m_shape)); });
        OnGet("Shadow", [this](const KXDispatchArgs&) { return Obj(new ShadowView(m_shape)); });
        OnGet("TextFrame", [this](const KXDispatchArgs&) { return TextObject(new TextFrameView(m_shape)); });
        OnGet("TextFrame2", [this](const KXDispatchArgs&) { return TextObject(new TextFrame2View(m_shape)); });
    }

private:
    // Takes over a newly made view. If the shape cannot hold text, the view has to be released
    // before kxDispatchFail, which does not return, as nothing else holds the pointer.
    wxVariant TextObject(KXDispatch* view) const
    {
        if (m_shape->kind == ShapeKind::Picture || m_shape->kind == ShapeKind::Group) {
            view->Release();
            kxDispatchFail("The shape has no text frame.");
        }
        return Obj(view);
    }

    static void Resize(Shape& s, double w, double h, bool heightGiven)
    {
        // A locked aspect ratio makes the other side follow.
        if (s.lockAspect && s.width > 0 && s.height > 0) {
            // A shape of 100 by 50 that is given a width of 200 gets the height 50 * 200 / 100 =
            // 100.
            if (heightGiven)
                w = s.width * h / s.height;
            else
                h = s.height * w / s.width;
        }
        // Scaling about the shape's own top left corner leaves its position alone and carries a
        // group's children along. With a side of 0, as in a horizontal line, there is no factor to
        // compute, so the sizes are set directly.
        if (s.width > 0 && s.height > 0)
            ScaleShape(s, w / s.width, h / s.height, s.left, s.top);
        else {
            s.width = w;
            s.height = h;
        }
    }

    // Multiplies one side by a factor relative to the current size or, for pictures, to the
    // natural size. The other side is not changed.
    void Scale(const KXDispatchArgs& a, bool horizontal)
    {
        a.Expect(2, 3);
        const double factor = double(float(a.Double(0, 0.0, 1000.0)));
        const bool original = a.Bool(1);
        const long from = a.Has(2) ? a.Long(2, 0, 2) : 0;
        Shape& s = *m_shape;
        if (original && s.kind != ShapeKind::Picture)
            kxDispatchFail("This member can only be relative to the original size for pictures.");
        const double current = horizontal ? s.width : s.height;
        const double base = original ? (horizontal ? s.naturalWidth : s.naturalHeight) : current;
        const double target = base * factor;
        if (current <= 0)
            return;
        // Converts the wanted size into a factor on the current one. A picture of natural width
        // 200 that is now 100 wide, scaled to 0.5 of the original, has target 100 and f 1, so it
        // stays as it is. The return above keeps a side of 0 out of this division.
        const double f = target / current;
        // from selects what stays in place: 0 the left or top edge, 1 the middle, 2 the right or
        // bottom edge. With left 10, width 100 and factor 0.5, the origin is 10, 60 or 110 and the
        // new left is 10, 35 or 60.
        const double origin = horizontal ? s.left + current * from / 2.0 : s.top + current * from / 2.0;
        if (horizontal)
            ScaleShape(s, f, 1.0, origin, s.top);
        else
            ScaleShape(s, 1.0, f, s.left, origin);
    }

    BookPtr m_book;
    ShapePtr m_shape;
};

// A chosen set of shapes that can be grouped. Range of ShapesView fills it without duplicates, so
// a count of two means two different shapes.
class ShapeRangeView : public KXDispatchObject
{
public:
    ShapeRangeView(BookPtr book, SheetPtr sheet, std::vector<ShapePtr> shapes)
        : m_book(std::move(book)), m_sheet(std::move(sheet)), m_shapes(std::move(shapes))
    {
        OnGet("Count", [this](const KXDispatchArgs&) { return wxVariant(long(m_shapes.size())); });
        OnCall("Group", [this](const KXDispatchArgs&) {
            auto& top = m_sheet->shapes;
            // Both checks come before an id is taken or the list is changed, so a refused call
            // leaves the sheet alone.
            for (const ShapePtr& s : m_shapes)
                if (std::find(top.begin(), top.end(), s) == top.end())
                    kxDispatchFail("The shapes are grouped already.");
            if (m_shapes.size() < 2)
                kxDispatchFail("Grouping needs at least two shapes.");
            auto group = std::make_shared<Shape>();
            group->kind = ShapeKind::Group;
            group->id = m_book->nextShapeId++;
            group->name = wxString::Format("Group %d", group->id - 1);
            // Extreme start values let the first shape set all four edges. The result is the box
            // around the members: shapes from 10 to 50 and from 40 to 90 give left 10 and width
            // 80.
            double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
            for (const ShapePtr& s : m_shapes) {
                l = std::min(l, s->left);
                t = std::min(t, s->top);
                r = std::max(r, s->left + s->width);
                b = std::max(b, s->top + s->height);
            }
            group->left = l;
            group->top = t;
            group->width = r - l;
            group->height = b - t;
            // The group takes the place of its first member in the drawing order.
            const auto first = std::find(top.begin(), top.end(), m_shapes.front());
            // The position has to be noted before the members leave the list. Grouping B and C out
            // of A, B, C, D gives at 1 and the list A, group, D.
            const long at = first - top.begin();
            // Children are gathered in drawing order, not in the order the caller named them, so
            // what covers what stays the same within the group.
            for (const ShapePtr& s : top)
                if (std::find(m_shapes.begin(), m_shapes.end(), s) != m_shapes.end())
                    group->children.push_back(s);
            top.erase(std::remove_if(top.begin(), top.end(),
                                     [&](const ShapePtr& s) {
                                         return std::find(m_shapes.begin(), m_shapes.end(), s) != m_shapes.end();
                                     }),
                      top.end());
            // Removing the members can leave fewer entries than at, so the position is limited to
            // the end of the list.
            top.insert(top.begin() + std::min<long>(at, long(top.size())), group);
            return Obj(new ShapeView(m_book, group));
        });
    }

private:
    BookPtr m_book;
    SheetPtr m_sheet;
    std::vector<ShapePtr> m_shapes;
};

// The top-level shapes of a sheet. The Add methods finish a shape before they put it in the list,
// so a refused argument leaves the drawing unchanged, though an id taken by NewShape is not given
// back.
class ShapesView : public KXDispatchObject
{
public:
    ShapesView(BookPtr book, SheetPtr sheet) : m_book(std::move(book)), m_sheet(std::move(sheet))
    {
        OnGet("Count", [this](const KXDispatchArgs&) { return wxVariant(long(m_sheet->shapes.size())); });
        OnCall("Item", [this](const KXDispatchArgs& a) {
            a.Expect(1, 1);
            return Obj(new ShapeView(m_book, Find(a.At(0))));
        });
        OnGet("Range", [this](const KXDispatchArgs& a) {
            a.Expect(1, 1);
            std::vector<ShapePtr> shapes;
            const wxVariant& v = a.At(0);
            // A list names several shapes, another value names one. A shape listed twice, say by
            // name and by number, is kept once.
            if (v.GetType() == "list") {
                for (size_t i = 0; i < v.GetCount(); ++i) {
                    const ShapePtr s = Find(v[i]);
                    if (std::find(shapes.begin(), shapes.end(), s) == shapes.end())
                        shapes.push_back(s);
                }
            } else {
                shapes.push_back(Find(v));
            }
            return Obj(new ShapeRangeView(m_book, m_sheet, shapes));
        });
        OnCall("AddPicture", [this](const KXDispatchArgs& a) {
            a.Expect(7, 7);
            const wxString path = a.String(0);
            a.Long(1);
            a.Long(2);
            auto s = NewShape(ShapeKind::Picture, "Picture");
            double w = 0, h = 0;
            s->media = AddPictureMedia(*m_book, path, w, h);
            // The natural size is kept even if Place sets another one, because Scale can refer
            // back to it.
            s->naturalWidth = w;
            s->naturalHeight = h;
            s->lockAspect = -1;
            Place(*s, a, 3, w, h);
            s->fill.visible = 0;
            s->line.visible = 0;
            return Add(s);
        });
        OnCall("AddShape", [this](const KXDispatchArgs& a) {
            a.Expect(5, 5);
            const long type = a.Long(0);
            if (PresetGeometry(type).empty())
                kxDispatchFail("The specified value is out of range.");
            auto s = NewShape(ShapeKind::AutoShape, "Shape");
            s->autoShapeType = type;
            s->fill.fore = 0xC47244; // Office's default shape blue, as a colour number
            s->line.fore = 0x7A492F;
            Place(*s, a, 1, 0, 0);
            return Add(s);
        });
        OnCall("AddTextbox", [this](const KXDispatchArgs& a) {
            a.Expect(5, 5);
            a.Long(0, 1, 6);
            auto s = NewShape(ShapeKind::TextBox, "TextBox");
            s->line.fore = 0x000000;
            s->line.visible = 0;
            Place(*s, a, 1, 0, 0);
            return Add(s);
        });
        OnCall("AddLine", [this](const KXDispatchArgs& a) {
            a.Expect(4, 4);
            auto s = NewShape(ShapeKind::Line, "Straight Connector");
            const double x1 = a.Double(0), y1 = a.Double(1), x2 = a.Double(2), y2 = a.Double(3);
            // The two points become a box of positive size plus flip flags. A line from (100, 20)
            // to (40, 60) has left 40, top 20, width 60, height 40, flipH true and flipV false.
            s->left = std::min(x1, x2);
            s->top = std::min(y1, y2);
            s->width = std::fabs(x2 - x1);
            s->height = std::fabs(y2 - y1);
            // A line from right to left, or bottom to top, is a flipped box.
            s->flipH = x2 < x1;
            s->flipV = y2 < y1;
            s->fill.visible = 0;
            s->line.fore = 0x7A492F;
            return Add(s);
        });
    }

private:
    // Makes a shape that is not on the sheet yet. Ids come from the book, so its sheets share one
    // sequence, and the name carries id - 1: a picture with id 5 is "Picture 4".
    ShapePtr NewShape(ShapeKind kind, const wxString& base)
    {
        auto s = std::make_shared<Shape>();
        s->kind = kind;
        s->id = m_book->nextShapeId++;
        s->name = wxString::Format("%s %d", base, s->id - 1);
        return s;
    }

    // Position and size from a[first..first+3]; a negative size keeps the natural one.
    static void Place(Shape& s, const KXDispatchArgs& a, size_t first, double naturalW, double naturalH)
    {
        s.left = a.Double(first);
        s.top = a.Double(first + 1);
        const double w = a.Double(first + 2), h = a.Double(first + 3);
        // For a picture of natural size 225 by 150, a width of -1 gives 225. Callers without a
        // natural size pass 0, so there a negative size becomes 0.
        s.width = w < 0 ? naturalW : w;
        s.height = h < 0 ? naturalH : h;
        // The limits are tested after the fields are written, which does no harm because the shape
        // has not reached the sheet yet.
        if (s.left < 0 || s.top < 0 || s.width < 0 || s.height < 0 || s.left > 1e7 || s.top > 1e8 || s.width > 169056 ||
            s.height > 169056)
            kxDispatchFail("The specified value is out of range.");
    }

    wxVariant Add(const ShapePtr& s)
    {
        m_sheet->shapes.push_back(s);
        return Obj(new ShapeView(m_book, s));
    }

    // Finds a shape by name, ignoring case, or by 1-based number. Only the top level is searched,
    // so members of a group are not found. If two shapes share a name, the first one is returned.
    ShapePtr Find(const wxVariant& v) const
    {
        const auto& shapes = m_sheet->shapes;
        if (v.GetType() == "string") {
            for (const ShapePtr& s : shapes)
                if (s->name.IsSameAs(v.GetString(), false))
                    return s;
            kxDispatchFail("The item with the specified name wasn't found.");
        }
        const std::vector<wxVariant> one{v};
        const long i = KXDispatchArgs(one).Long(0);
        if (i < 1 || i > long(shapes.size()))
            kxDispatchFail("The index into the specified collection is out of bounds.");
        return shapes[size_t(i - 1)];
    }

    BookPtr m_book;
    SheetPtr m_sheet;
};

} // namespace

KXDispatch* NewShapesView(const BookPtr& book, const SheetPtr& sheet)
{
    return new ShapesView(book, sheet);
}

// Replaces len characters from start and keeps one font per character. On "abc", Replace(1, 1,
// "XY") gives "aXYc": the font of b is erased and two copies of it go in. Other code that changes
// chars has to change fonts in step, because SpanFont and Runs index fonts by text position.
void Text::Replace(size_t start, size_t len, const wxString& text, const Font& base)
{
    start = std::min(start, chars.length());
    // start is clamped first, since the subtraction would otherwise wrap around. A len that
    // reaches past the end is cut there.
    len = std::min(len, chars.length() - start);
    // New text takes the font of the first replaced character, else of the character before it,
    // else the first font of the text; base serves an empty text. It is a copy, because the erase
    // below removes the entry it came from.
    const Font font = start < fonts.size() && len > 0 ? fonts[start]
                      : start > 0 && start <= fonts.size() ? fonts[start - 1]
                      : !fonts.empty() ? fonts.front()
                                        : base;
    chars = chars.Left(start) + text + chars.Mid(start + len);
    fonts.erase(fonts.begin() + long(start), fonts.begin() + long(start + len));
    fonts.insert(fonts.begin() + long(start), text.length(), font);
}

} // namespace kxsheet
