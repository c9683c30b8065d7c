/*
 * Builds the objects through which automation clients read and change a presentation. A Make
 * function returns a new dispatch object whose handlers capture the shared owner and often a raw
 * pointer to one of its fields, so views of the same thing edit the same data and stay usable
 * while a client holds them. Arguments are read through range-checked accessors, and errors leave
 * through kxDispatchFail, which does not return, so handlers mostly check first and change
 * afterwards. Text objects share a TextTarget, shape ranges forward to single-shape objects, and
 * file work goes to the package functions and the registered painters.
 */
#include "platform/office/presentation/kxpresentationmodel.h"

#include <algorithm>
#include <cmath>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "platform/office/kxdispatch.h"
#include "platform/office/kxofficepicture.h"
#include "platform/office/kxprogidregistry.h"
#include "platform/office/presentation/kxpptxformat.h"

namespace kxppt {

namespace {

using PresPtr = std::shared_ptr<Presentation>;

// Shared by the handlers of one application object. The order of presentations matters: the last
// one is the active presentation.
struct AppState
{
    std::vector<PresPtr> presentations;
    long visible = 0;
};
using AppPtr = std::shared_ptr<AppState>;

struct Painters
{
    KXSlidePainter slide;
    KXShapePainter shape;
};

// One process-wide pair, made on first use and shared by all application objects. Both members may
// be empty until kxSetPresentationPainters is called, so Paint and the slide's Export test them
// before calling.
Painters& ThePainters()
{
    static Painters painters;
    return painters;
}

// A dispatch object whose members the code that makes it registers.
class Fns : public KXDispatchObject
{
public:
    void Get(const wxString& name, Handler h) { OnGet(name, std::move(h)); }
    void Put(const wxString& name, Putter h) { OnPut(name, std::move(h)); }
    void Call(const wxString& name, Handler h) { OnCall(name, std::move(h)); }
    // A long field that lives as long as keep: read and checked write.
    void Long(const wxString& name, std::shared_ptr<void> keep, long* field, long lo, long hi)
    {
        // Capturing keep is what keeps the raw field pointer valid: it must own the object the
        // field lies in, even after the client has dropped the parent view.
        Get(name, [keep, field](const KXDispatchArgs&) { return wxVariant(*field); });
        // The value being put is the last argument, after any index arguments. The range check
        // happens before the assignment, so a refused value leaves the field as it was.
        Put(name, [keep, field, lo, hi](const KXDispatchArgs& a) { *field = a.Long(a.Count() - 1, lo, hi); });
    }
    void Double(const wxString& name, std::shared_ptr<void> keep, double* field, double lo, double hi)
    {
        Get(name, [keep, field](const KXDispatchArgs&) { return wxVariant(*field); });
        Put(name, [keep, field, lo, hi](const KXDispatchArgs& a) { *field = a.Double(a.Count() - 1, lo, hi); });
    }
    void Flag(const wxString& name, std::shared_ptr<void> keep, long* field)
    {
        Get(name, [keep, field](const KXDispatchArgs&) { return wxVariant(*field); });
        // Truth values are stored as -1 and 0, the form automation clients compare against, never
        // as 1.
        Put(name, [keep, field](const KXDispatchArgs& a) { *field = a.Bool(a.Count() - 1) ? -1 : 0; });
    }
};

wxVariant Obj(KXDispatch* p)
{
    return kxDispatchVariant(p);
}

[[noreturn]] void NoItem()
{
    kxDispatchFail("The index into the specified collection is out of bounds.");
}

// An index counted from 1 into a collection of count items.
size_t Index(const KXDispatchArgs& a, size_t i, size_t count)
{
    // Checked while still signed, so that zero and negative numbers fail instead of wrapping to
    // huge indexes. In a collection of three, 3 gives 2, while 0 and 4 fail.
    const long n = a.Long(i);
    if (n < 1 || size_t(n) > count)
        NoItem();
    return size_t(n - 1);
}

constexpr double MaxCoordinate = 169092.0; // points: the format's coordinate bound

double Coordinate(const KXDispatchArgs& a, size_t i)
{
    return a.Double(i, -MaxCoordinate, MaxCoordinate);
}

double Extent(const KXDispatchArgs& a, size_t i)
{
    return a.Double(i, 0.0, MaxCoordinate);
}

long Rgb(const KXDispatchArgs& a, size_t i)
{
    return a.Long(i, 0, 0xFFFFFF);
}

// --- colours, fills, lines, shadows -----------------------------------------------------

KXDispatch* MakeColor(std::shared_ptr<void> keep, long* rgb)
{
    // The colour object writes straight through rgb, so one view serves fills, lines and shadows
    // alike. The memory behind rgb must belong to keep.
    auto* c = new Fns();
    c->Long("RGB", std::move(keep), rgb, 0, 0xFFFFFF);
    // A theme colour is read as a number and otherwise ignored; the colour stays what RGB last
    // set.
    c->Put("ObjectThemeColor", [](const KXDispatchArgs& a) { a.Long(0); });
    return c;
}

int AddPictureBlob(Presentation& p, const wxString& path, double& widthPt, double& heightPt)
{
    Blob b;
    // Made absolute, so that a later change of the working directory does not lead the blob to
    // another file.
    b.path = wxFileName(path).GetFullPath();
    // The picture is embedded as it is now: the caller may rewrite or remove the file before
    // the presentation is saved.
    std::string data;
    // If the file cannot be opened or is read short, bytes stays null. Both searches for a
    // duplicate are then skipped, and the blob relies on its path alone.
    if (wxFFile in; wxFileName::FileExists(path) && in.Open(path, "rb")) {
        data.resize(size_t(std::max<wxFileOffset>(0, in.Length())));
        if (in.Read(data.data(), data.size()) == data.size())
            b.bytes = std::make_shared<const std::string>(std::move(data));
    }
    // A picture added again (a background every slide shares) is stored once, and not decoded
    // again: the same bytes are the same picture of the same size.
    if (b.bytes)
        for (size_t i = 0; i < p.blobs.size(); ++i) {
            const Blob& known = p.blobs[i];
            // Only blobs decoded here carry a size in points, which the caller needs, so others
            // are left to the second search. Comparing lengths first spares most byte comparisons.
            if (known.decoded && known.bytes && known.bytes->size() == b.bytes->size() && *known.bytes == *b.bytes) {
                widthPt = known.widthPt;
                heightPt = known.heightPt;
                return int(i);
            }
        }
    wxString extension, error;
    // Fills in the caller's size and the extension. On failure nothing has been added to the
    // presentation yet.
    if (!kxDecodeOfficePicture(path, widthPt, heightPt, extension, error))
        kxDispatchFail(error);
    b.extension = extension;
    b.contentType = format::ContentTypeOf(extension);
    // The presentation's own pictures (a template's) are known by their type only.
    if (b.bytes)
        for (size_t i = 0; i < p.blobs.size(); ++i) {
            // This pass also finds blobs without a recorded size; the size just decoded is what
            // the caller gets. The content type must match too.
            const Blob& known = p.blobs[i];
            if (known.bytes && known.contentType == b.contentType && known.bytes->size() == b.bytes->size() &&
                *known.bytes == *b.bytes)
                return int(i);
        }
    // Marks the size as known, which lets the next call with the same bytes return from the first
    // search without decoding.
    b.decoded = true;
    b.widthPt = widthPt;
    b.heightPt = heightPt;
    return p.AddBlob(std::move(b));
}

struct GradientStopsView
{
    static KXDispatch* Make(std::shared_ptr<void> keep, Fill* f)
    {
        // The view works on the fill's own stop list, so stops inserted here show at once in every
        // other view of the fill.
        auto* g = new Fns();
        g->Get("Count", [keep, f](const KXDispatchArgs&) { return wxVariant(long(f->stops.size())); });
        g->Call("Insert", [keep, f](const KXDispatchArgs& a) {
            GradientStop s;
            s.color = Rgb(a, 0);
            s.position = a.Double(1, 0.0, 1.0);
            s.transparency = a.Has(2) ? a.Double(2, 0.0, 1.0) : 0.0;
            // The 1-based place is clamped, not refused: with two stops, 0 goes first and 9
            // becomes 3, the end. Without a place the stop is appended.
            const size_t at = a.Has(3) ? size_t(std::clamp<long>(a.Long(3), 1, long(f->stops.size()) + 1) - 1)
                                       : f->stops.size();
            f->stops.insert(f->stops.begin() + long(at), s);
            // Inserting a stop turns any fill into a gradient, even one that was solid or hidden.
            f->kind = FillKind::Gradient;
            return wxVariant();
        });
        g->Call("Delete", [keep, f](const KXDispatchArgs& a) {
            const size_t i = Index(a, 0, f->stops.size());
            // Tested after the index, so a bad index reports itself first. A gradient with fewer
            // than two stops has nothing to blend between.
            if (f->stops.size() <= 2)
                kxDispatchFail("A gradient keeps at least two stops.");
            f->stops.erase(f->stops.begin() + long(i));
            return wxVariant();
        });
        return g;
    }
};

KXDispatch* MakeFill(const PresPtr& pres, std::shared_ptr<void> keep, Fill* f)
{
    auto* v = new Fns();
    v->Get("ForeColor", [keep, f](const KXDispatchArgs&) {
        // Merely reading ForeColor makes a default or hidden fill solid, since a client reads it
        // in order to set the colour. Pictures, textures and gradients keep their kind.
        if (f->kind == FillKind::Default || f->kind == FillKind::None)
            f->kind = FillKind::Solid;
        return Obj(MakeColor(keep, &f->color));
    });
    v->Get("BackColor", [keep, f](const KXDispatchArgs&) { return Obj(MakeColor(keep, &f->backColor)); });
    v->Get("GradientStops", [keep, f](const KXDispatchArgs&) { return Obj(GradientStopsView::Make(keep, f)); });
    v->Double("Transparency", keep, &f->transparency, 0.0, 1.0);
    v->Get("Visible", [keep, f](const KXDispatchArgs&) { return wxVariant(f->kind == FillKind::None ? 0L : -1L); });
    v->Put("Visible", [keep, f](const KXDispatchArgs& a) {
        // Hiding overwrites the kind, so showing the fill again gives a solid fill and not the
        // earlier picture or gradient. Showing one that is already visible changes nothing.
        if (!a.Bool(0))
            f->kind = FillKind::None;
        else if (f->kind == FillKind::None || f->kind == FillKind::Default)
            f->kind = FillKind::Solid;
    });
    v->Get("Type", [keep, f](const KXDispatchArgs&) {
        // MsoFillType: 1 solid, 3 gradient, 4 textured, 6 picture, -2 mixed (no fill shows as 1).
        switch (f->kind) {
        case FillKind::Gradient: return wxVariant(3L);
        case FillKind::Texture: return wxVariant(4L);
        case FillKind::Picture: return wxVariant(6L);
        default: return wxVariant(1L);
        }
    });
    v->Call("Solid", [keep, f](const KXDispatchArgs&) {
        f->kind = FillKind::Solid;
        return wxVariant();
    });
    for (const bool texture : {false, true}) {
        v->Call(texture ? "UserTextured" : "UserPicture", [pres, keep, f, texture](const KXDispatchArgs& a) {
            double w = 0, h = 0;
            // Comes before the kind is changed: when the picture cannot be decoded the call ends
            // here, and the fill keeps both its old kind and its old blob.
            f->blob = AddPictureBlob(*pres, a.String(0), w, h);
            f->kind = texture ? FillKind::Texture : FillKind::Picture;
            return wxVariant();
        });
    }
    v->Call("OneColorGradient", [keep, f](const KXDispatchArgs& a) {
        const long style = a.Long(0, 1, 7);
        // The variant is checked against its range but does not affect the gradient.
        a.Long(1, 1, 4);
        const double degree = a.Double(2, 0.0, 1.0);
        // The degree picks the grey the fill colour runs to, 0 for black and 1 for white: 0.5
        // gives 127.5, rounded to 128, which spread over the three channels is 0x808080.
        const long grey = std::lround(degree * 255.0);
        f->stops = {{f->color, 0.0, f->transparency}, {grey | grey << 8 | grey << 16, 1.0, f->transparency}};
        f->angle = style == 2 ? 0.0 : 90.0; // msoGradientVertical runs left to right
        f->kind = FillKind::Gradient;
        return wxVariant();
    });
    v->Call("PresetGradient", [keep, f](const KXDispatchArgs& a) {
        const long style = a.Long(0, 1, 7);
        a.Long(1, 1, 4);
        a.Long(2, 1, 24);
        // The preset number is only range-checked; each preset gives the same white to mid-grey
        // gradient, and only the style changes its angle.
        f->stops = {{0xFFFFFF, 0.0, 0.0}, {0x808080, 1.0, 0.0}};
        f->angle = style == 2 ? 0.0 : 90.0;
        f->kind = FillKind::Gradient;
        return wxVariant();
    });
    return v;
}

KXDispatch* MakeLine(std::shared_ptr<void> keep, Line* l)
{
    auto* v = new Fns();
    v->Get("ForeColor", [keep, l](const KXDispatchArgs&) {
        // A line with set false is drawn as the shape kind's default, so asking for its colour
        // already makes the line the shape's own.
        l->set = true;
        return Obj(MakeColor(keep, &l->color));
    });
    v->Get("BackColor", [keep, l](const KXDispatchArgs&) { return Obj(MakeColor(keep, &l->backColor)); });
    v->Get("Visible", [keep, l](const KXDispatchArgs&) { return wxVariant(l->visible ? -1L : 0L); });
    v->Put("Visible", [keep, l](const KXDispatchArgs& a) {
        // Hiding must mark the line as set as well; otherwise the kind's default line would still
        // apply.
        l->visible = a.Bool(0);
        l->set = true;
    });
    // Registers a property for a long or a double field, choosing the matching checked read at
    // compile time from the field's type. Unlike the general Long and Double of Fns, its write
    // also marks the line as set.
    auto setting = [v, keep, l](const wxString& name, auto* field, auto lo, auto hi) {
        v->Get(name, [keep, field](const KXDispatchArgs&) { return wxVariant(*field); });
        v->Put(name, [keep, l, field, lo, hi](const KXDispatchArgs& a) {
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(field)>, double>)
                *field = a.Double(0, lo, hi);
            else
                *field = a.Long(0, lo, hi);
            l->set = true;
        });
    };
    setting("Transparency", &l->transparency, 0.0, 1.0);
    setting("Weight", &l->weight, 0.0, 1584.0);
    setting("DashStyle", &l->dash, 1L, 12L);
    // The arrow arrays hold length, style and width in that order; these indexes must follow it.
    setting("BeginArrowheadLength", &l->beginArrow[0], 1L, 3L);
    setting("BeginArrowheadStyle", &l->beginArrow[1], 1L, 6L);
    setting("BeginArrowheadWidth", &l->beginArrow[2], 1L, 3L);
    setting("EndArrowheadLength", &l->endArrow[0], 1L, 3L);
    setting("EndArrowheadStyle", &l->endArrow[1], 1L, 6L);
    setting("EndArrowheadWidth", &l->endArrow[2], 1L, 3L);
    return v;
}

KXDispatch* MakeShadow(std::shared_ptr<void> keep, Shadow* s)
{
    auto* v = new Fns();
    // Unlike a fill or a line, a shadow is not switched on by reading its colour; only Visible
    // does that.
    v->Get("ForeColor", [keep, s](const KXDispatchArgs&) { return Obj(MakeColor(keep, &s->color)); });
    v->Get("Visible", [keep, s](const KXDispatchArgs&) { return wxVariant(s->visible ? -1L : 0L); });
    v->Put("Visible", [keep, s](const KXDispatchArgs& a) { s->visible = a.Bool(0); });
    v->Double("Blur", keep, &s->blur, 0.0, 100.0);
    v->Double("OffsetX", keep, &s->offsetX, -1584.0, 1584.0);
    v->Double("OffsetY", keep, &s->offsetY, -1584.0, 1584.0);
    v->Double("Transparency", keep, &s->transparency, 0.0, 1.0);
    return v;
}

// --- text ------------------------------------------------------------------------------

// A stretch of a text body. The range a text frame hands out covers the whole text however
// it grows; the others keep their place and grow by what is inserted after them.
struct Span
{
    // Counted in UTF-16 units from the start of the body. Both numbers are ignored while whole is
    // true.
    size_t start = 0;
    size_t length = 0;
    bool whole = false;
};
using SpanPtr = std::shared_ptr<Span>;

// Names a stretch of one shape's text. Copies share the span, so a font or paragraph object made
// from a range follows it when the range grows; a member that hands out a different stretch must
// give its copy a new span.
struct TextTarget
{
    PresPtr pres;
    ShapePtr shape; // keeps the body alive
    TextBody* body = nullptr;
    SpanPtr span;

    // Clamped on each use, because another range may have shortened the text since this span was
    // made. A span left behind becomes empty at the end of the text.
    size_t Start() const { return span->whole ? 0 : std::min(span->start, body->text.size()); }
    size_t End() const
    {
        return span->whole ? body->text.size() : std::min(span->start + span->length, body->text.size());
    }
    // Applies f to every run format in the range (the format new text takes when it is empty).
    void EditRuns(const std::function<void(RunFormat&)>& f) const
    {
        const size_t s = Start(), e = End();
        if (s == e) {
            // An empty range has no units of its own, so the format comes from the unit at s, from
            // the one before it at the end of the text, or from emptyFormat in an empty body. Only
            // the last case stores the result.
            RunFormat r = body->formats[size_t(s < body->text.size() ? body->fmt[s] : body->text.empty() ? body->emptyFormat : body->fmt[s - 1])];
            f(r);
            const int n = body->Intern(r);
            if (body->text.empty())
                body->emptyFormat = n;
            return;
        }
        for (size_t i = s; i < e; ++i) {
            // Edited as a copy, because other units may use the same entry of formats. Intern then
            // finds an equal format or appends a new one.
            RunFormat r = body->formats[size_t(body->fmt[i])];
            f(r);
            body->fmt[i] = body->Intern(r);
        }
    }
    RunFormat FirstRun() const
    {
        const size_t s = Start();
        if (body->text.empty())
            return body->formats[size_t(body->emptyFormat)];
        // An empty range at the end of the text answers with the format of the last unit; the
        // minimum keeps the index within fmt.
        return body->formats[size_t(body->fmt[std::min(s, body->text.size() - 1)])];
    }
    void EditParas(const std::function<void(ParaFormat&)>& f) const
    {
        const size_t first = body->ParagraphAt(Start());
        // Looks at the last unit inside the range rather than at its end. In "ab\rcd" the range 0
        // to 3 ends right after the mark; position 2 keeps the edit to the first paragraph, where
        // position 3 would reach the second.
        const size_t last = body->ParagraphAt(std::max(Start(), End() > 0 ? End() - 1 : 0));
        for (size_t p = first; p <= last && p < body->paras.size(); ++p)
            f(body->paras[p]);
    }
    // There is a paragraph entry even for empty text, so the index is valid. The reference holds
    // only until text with marks is inserted or erased.
    ParaFormat& FirstPara() const { return body->paras[body->ParagraphAt(Start())]; }
};

KXDispatch* MakeTextRange(const TextTarget& t);

KXDispatch* MakeFont(const TextTarget& t)
{
    // Reads answer for the first run of the range and writes go to all of it, so mixed formatting
    // is not reported as such.
    auto* v = new Fns();
    auto runGet = [v, t](const wxString& name, std::function<wxVariant(const RunFormat&)> read) {
        v->Get(name, [t, read](const KXDispatchArgs&) { return read(t.FirstRun()); });
    };
    auto runPut = [v, t](const wxString& name, std::function<void(RunFormat&, const KXDispatchArgs&)> write) {
        v->Put(name, [t, write](const KXDispatchArgs& a) {
            write(*std::make_unique<RunFormat>(), a); // checks the value before anything changes
            t.EditRuns([&](RunFormat& r) { write(r, a); });
        });
    };
    // An empty name stands for the theme's face and is shown as Calibri. The two script-specific
    // names return the stored value, empty or not.
    runGet("Name", [](const RunFormat& r) { return wxVariant(r.name.empty() ? wxString("Calibri") : r.name); });
    runGet("NameFarEast", [](const RunFormat& r) { return wxVariant(r.name); });
    runGet("NameComplexScript", [](const RunFormat& r) { return wxVariant(r.name); });
    runGet("Size", [](const RunFormat& r) { return wxVariant(r.size); });
    runGet("Bold", [](const RunFormat& r) { return wxVariant(r.bold); });
    runGet("Italic", [](const RunFormat& r) { return wxVariant(r.italic); });
    runGet("Underline", [](const RunFormat& r) { return wxVariant(r.underline); });
    runGet("Subscript", [](const RunFormat& r) { return wxVariant(r.baseline < 0 ? -1L : 0L); });
    runGet("Superscript", [](const RunFormat& r) { return wxVariant(r.baseline > 0 ? -1L : 0L); });
    runPut("Name", [](RunFormat& r, const KXDispatchArgs& a) { r.name = a.String(0); });
    // One face serves every script here.
    runPut("NameFarEast", [](RunFormat&, const KXDispatchArgs& a) { a.String(0); });
    runPut("NameComplexScript", [](RunFormat&, const KXDispatchArgs& a) { a.String(0); });
    runPut("Size", [](RunFormat& r, const KXDispatchArgs& a) { r.size = a.Double(0, 1.0, 4000.0); });
    runPut("Bold", [](RunFormat& r, const KXDispatchArgs& a) { r.bold = a.Bool(0) ? -1 : 0; });
    runPut("Italic", [](RunFormat& r, const KXDispatchArgs& a) { r.italic = a.Bool(0) ? -1 : 0; });
    runPut("Underline", [](RunFormat& r, const KXDispatchArgs& a) { r.underline = a.Bool(0) ? -1 : 0; });
    // Both flags share one baseline field, so setting one clears the other. Switching subscript
    // off resets only a negative baseline and leaves superscript alone.
    runPut("Subscript", [](RunFormat& r, const KXDispatchArgs& a) {
        if (a.Bool(0))
            r.baseline = -1;
        else if (r.baseline < 0)
            r.baseline = 0;
    });
    runPut("Superscript", [](RunFormat& r, const KXDispatchArgs& a) {
        if (a.Bool(0))
            r.baseline = 1;
        else if (r.baseline > 0)
            r.baseline = 0;
    });
    v->Get("Color", [t](const KXDispatchArgs&) {
        auto* c = new Fns();
        // The theme's colour is stored as -1, which is no RGB value, so it reads as black (0).
        c->Get("RGB", [t](const KXDispatchArgs&) { return wxVariant(std::max(0L, t.FirstRun().color)); });
        c->Put("RGB", [t](const KXDispatchArgs& a) {
            const long rgb = Rgb(a, 0);
            t.EditRuns([rgb](RunFormat& r) { r.color = rgb; });
        });
        return Obj(c);
    });
    return v;
}

KXDispatch* MakeBullet(const TextTarget& t)
{
    auto* v = new Fns();
    // Binds a property to a member of ParaFormat: the read takes the first paragraph, the write
    // goes to each paragraph the range touches.
    auto para = [v, t](const wxString& name, long ParaFormat::*field, long lo, long hi) {
        v->Get(name, [t, field](const KXDispatchArgs&) { return wxVariant(t.FirstPara().*field); });
        v->Put(name, [t, field, lo, hi](const KXDispatchArgs& a) {
            // Read once, before the edit, so a value out of range changes no paragraph.
            const long value = a.Long(0, lo, hi);
            t.EditParas([&](ParaFormat& p) { p.*field = value; });
        });
    };
    para("Type", &ParaFormat::bulletType, -2, 2);
    para("Character", &ParaFormat::bulletChar, 1, 0xFFFF);
    para("Style", &ParaFormat::bulletStyle, -2, 50);
    para("StartValue", &ParaFormat::bulletStart, 1, 32767);
    v->Get("Visible", [t](const KXDispatchArgs&) { return wxVariant(t.FirstPara().bulletType > 0 ? -1L : 0L); });
    v->Put("Visible", [t](const KXDispatchArgs& a) {
        const bool on = a.Bool(0);
        // Switching on keeps a numbered list numbered (2 stays 2) and turns none or a negative
        // type into a plain bullet, 1.
        t.EditParas([on](ParaFormat& p) { p.bulletType = on ? std::max(1L, p.bulletType) : 0; });
    });
    for (const char* m : {"UseTextColor", "UseTextFont"})
        v->Put(m, [](const KXDispatchArgs& a) { a.Long(0); });
    // The bullet's own face, where the paragraph names one; the rest is the text's. A face
    // given names the bullet's alone (empty: the text's again).
    v->Get("Font", [t](const KXDispatchArgs&) {
        // Starts from the text's own font object and then registers Name again, so that the face
        // is read from and written to the paragraphs. Size, colour and the rest still act on the
        // text runs. The cast relies on MakeFont returning a Fns.
        KXDispatch* font = MakeFont(t);
        const wxString face = t.FirstPara().bulletFont;
        if (!face.empty())
            static_cast<Fns*>(font)->Get("Name", [face](const KXDispatchArgs&) { return wxVariant(face); });
        static_cast<Fns*>(font)->Put("Name", [t](const KXDispatchArgs& a) {
            const wxString name = a.String(0);
            t.EditParas([&](ParaFormat& p) { p.bulletFont = name; });
        });
        return Obj(font);
    });
    return v;
}

KXDispatch* MakeParagraphFormat(const TextTarget& t)
{
    auto* v = new Fns();
    v->Get("Alignment", [t](const KXDispatchArgs&) { return wxVariant(t.FirstPara().align); });
    v->Put("Alignment", [t](const KXDispatchArgs& a) {
        const long value = a.Long(0, 1, 7);
        t.EditParas([&](ParaFormat& p) { p.align = value; });
    });
    for (const bool before : {true, false}) {
        // A pointer to member lets one pair of handlers serve both spacings.
        double ParaFormat::*field = before ? &ParaFormat::spaceBefore : &ParaFormat::spaceAfter;
        const wxString name = before ? "SpaceBefore" : "SpaceAfter";
        v->Get(name, [t, field](const KXDispatchArgs&) { return wxVariant(t.FirstPara().*field); });
        v->Put(name, [t, field](const KXDispatchArgs& a) {
            const double value = a.Double(0, 0.0, 1584.0);
            t.EditParas([&](ParaFormat& p) { p.*field = value; });
        });
    }
    v->Get("Bullet", [t](const KXDispatchArgs&) { return Obj(MakeBullet(t)); });
    return v;
}

KXDispatch* MakeActionSettings(const PresPtr& pres, std::function<void(const wxString*, int)> setLink,
                               std::function<wxString()> getLink);

KXDispatch* MakeTextRange(const TextTarget& t)
{
    auto* v = new Fns();
    v->Get("Text", [t](const KXDispatchArgs&) {
        // Marks come back as plain "\r", as they are stored, and characters beyond 16 bits are
        // joined again.
        return wxVariant(FromUtf16(t.body->text.substr(t.Start(), t.End() - t.Start())));
    });
    v->Put("Text", [t](const KXDispatchArgs& a) {
        const std::u16string text = ToUtf16(a.String(0));
        // Both ends are fixed before anything is erased, since Start and End are worked out from
        // the current text and would shift.
        const size_t s = t.Start(), e = t.End();
        // The new text takes the format of what it replaces.
        const int f = s < t.body->text.size() ? t.body->fmt[s] : -1;
        t.body->Erase(s, e);
        // Erase leaves the format of the body's first unit here; this makes sure that the replaced
        // stretch's own format is used.
        if (f >= 0 && t.body->text.empty())
            t.body->emptyFormat = f;
        const size_t n = t.body->Insert(s, text);
        // Insert takes the format before the position and drops its link. Replacing "b" in "ab"
        // would thus take on the look of "a"; refilling the n new units restores the format of
        // "b", link included. The index is still valid, as formats only grows.
        if (f >= 0)
            std::fill(t.body->fmt.begin() + long(s), t.body->fmt.begin() + long(s + n), f);
        // Insert's count is used rather than the length of the given string, because "\r\n"
        // shrinks to a single unit.
        if (!t.span->whole)
            t.span->length = n;
    });
    v->Get("Length", [t](const KXDispatchArgs&) { return wxVariant(long(t.End() - t.Start())); });
    v->Get("Start", [t](const KXDispatchArgs&) { return wxVariant(long(t.Start() + 1)); });
    v->Get("Count", [](const KXDispatchArgs&) { return wxVariant(1L); });
    v->Call("InsertAfter", [t](const KXDispatchArgs& a) {
        // Taken before the insertion, since a whole span's end moves with the text. The returned
        // range must start where the new text does.
        const size_t at = t.End();
        const size_t n = t.body->Insert(at, ToUtf16(a.Has(0) ? a.String(0) : wxString()));
        // Lengthening the shared span lets repeated InsertAfter calls on one range add their text
        // in order. A whole span needs no change, as it follows the body.
        if (!t.span->whole)
            t.span->length += n;
        TextTarget r = t;
        r.span = std::make_shared<Span>(Span{at, n, false});
        return Obj(MakeTextRange(r));
    });
    v->Call("InsertBefore", [t](const KXDispatchArgs& a) {
        // The span keeps its start and only grows, so this range afterwards covers the new text
        // too, while the returned range covers the new text alone.
        const size_t at = t.Start();
        const size_t n = t.body->Insert(at, ToUtf16(a.String(0)));
        if (!t.span->whole)
            t.span->length += n;
        TextTarget r = t;
        r.span = std::make_shared<Span>(Span{at, n, false});
        return Obj(MakeTextRange(r));
    });
    v->Call("Delete", [t](const KXDispatchArgs&) {
        t.body->Erase(t.Start(), t.End());
        // The start stays, so the empty range still marks the place where the text was.
        if (!t.span->whole)
            t.span->length = 0;
        return wxVariant();
    });
    // Paragraphs(Start, Length) and Runs(Start, Length), counted from 1 inside the range; a
    // missing or -1 Start means all of them, a missing or -1 Length one.
    auto pieces = [t](const KXDispatchArgs& a, const std::vector<std::pair<size_t, size_t>>& all) {
        // The pieces arrive as pairs of absolute start and end positions. The result is one range
        // from the start of the first chosen piece to the end of the last.
        const long first = a.Has(0) ? a.Long(0) : -1;
        const long count = a.Has(1) ? a.Long(1) : -1;
        TextTarget r = t;
        if (first == -1) {
            r.span = std::make_shared<Span>(Span{t.Start(), t.End() - t.Start(), false});
            return Obj(MakeTextRange(r));
        }
        if (first < 1 || size_t(first) > all.size())
            NoItem();
        // A count past the end is cut short: with three pieces, start 2 and count 3 give min(3, 4)
        // = 3, so pieces 2 and 3. A count below 1 is taken as 1.
        const size_t last = count == -1 ? size_t(first) : std::min(all.size(), size_t(first + std::max(1L, count) - 1));
        const size_t s = all[size_t(first - 1)].first;
        r.span = std::make_shared<Span>(Span{s, all[last - 1].second - s, false});
        return Obj(MakeTextRange(r));
    };
    v->Call("Paragraphs", [t, pieces](const KXDispatchArgs& a) {
        std::vector<std::pair<size_t, size_t>> all;
        const size_t s = t.Start(), e = t.End();
        // For the whole of "ab\rcd" this collects 0 to 3, mark included, and 3 to 5. A range
        // starting inside a paragraph gives only its part of it, and an empty range still gives
        // one empty piece, so Paragraphs(1) works on an empty body.
        for (size_t p = t.body->ParagraphAt(s); p < t.body->paras.size(); ++p) {
            const size_t ps = std::max(s, t.body->ParagraphStart(p));
            if (ps > e || (ps == e && !all.empty()))
                break;
            // A paragraph's range holds its mark, but for the last.
            size_t pe = t.body->ParagraphEnd(p);
            if (pe < t.body->text.size())
                ++pe;
            all.emplace_back(ps, std::min(pe, e));
        }
        return pieces(a, all);
    });
    v->Call("Runs", [t, pieces](const KXDispatchArgs& a) {
        std::vector<std::pair<size_t, size_t>> all;
        const size_t s = t.Start(), e = t.End();
        for (size_t i = s; i < e;) {
            size_t j = i + 1;
            // A run ends where the format changes and also after a paragraph mark, so no run
            // crosses paragraphs: "ab\rcd" in a single format has two runs. An empty range has
            // none.
            while (j < e && t.body->fmt[j] == t.body->fmt[i] && t.body->text[j - 1] != u'\r')
                ++j;
            all.emplace_back(i, j);
            i = j;
        }
        return pieces(a, all);
    });
    v->Call("Characters", [t](const KXDispatchArgs& a) {
        const size_t s = t.Start(), len = t.End() - s;
        const long first = a.Has(0) ? a.Long(0) : -1;
        const long count = a.Has(1) ? a.Long(1) : -1;
        TextTarget r = t;
        if (first == -1) {
            r.span = std::make_shared<Span>(Span{s, len, false});
        } else {
            // One place past the last character is allowed and gives an empty range at the end,
            // where text can be inserted. In a range of five, start 4 with count 10 is cut to the
            // last two characters, and start 6 gives length 0.
            if (first < 1 || size_t(first) > len + 1)
                NoItem();
            // A missing count means one character; other negative counts give an empty range.
            const size_t n = count == -1 ? 1 : size_t(std::max(0L, count));
            r.span = std::make_shared<Span>(Span{s + size_t(first - 1), std::min(n, len - size_t(first - 1)), false});
        }
        return Obj(MakeTextRange(r));
    });
    v->Get("IndentLevel", [t](const KXDispatchArgs&) { return wxVariant(t.FirstPara().level); });
    v->Put("IndentLevel", [t](const KXDispatchArgs& a) {
        // The package keeps nine levels; a deeper level would make a file others refuse.
        const long level = std::clamp(a.Long(0), 1L, MaxIndentLevel);
        t.EditParas([level](ParaFormat& p) { p.level = level; });
    });
    v->Get("Font", [t](const KXDispatchArgs&) { return Obj(MakeFont(t)); });
    v->Get("ParagraphFormat", [t](const KXDispatchArgs&) { return Obj(MakeParagraphFormat(t)); });
    v->Get("ActionSettings", [t](const KXDispatchArgs&) {
        // A hyperlink on text is kept in the run formats, so the callbacks work on the runs of
        // this range, and the address read back is the first run's.
        return Obj(MakeActionSettings(t.pres, [t](const wxString* link, int) {
            t.EditRuns([link](RunFormat& r) {
                r.hasLink = link != nullptr;
                r.link = link ? *link : wxString();
            });
        }, [t] { return t.FirstRun().link; }));
    });
    return v;
}

TextBody& BodyOf(Shape& s)
{
    // The body is made on first use, so shapes that never hold text carry none. Once made it is
    // not replaced here, which the raw pointers in text objects depend on.
    if (!s.text)
        s.text = std::make_unique<TextBody>();
    return *s.text;
}

KXDispatch* MakeTextFrame(const PresPtr& pres, const ShapePtr& shape)
{
    // Asking for a text frame creates the body if needed. The fields registered below point into
    // it and are kept alive by the shape.
    TextBody* body = &BodyOf(*shape);
    auto* v = new Fns();
    v->Long("VerticalAnchor", shape, &body->anchor, 1, 5);
    v->Long("AutoSize", shape, &body->autoSize, -2, 2);
    v->Flag("WordWrap", shape, &body->wordWrap);
    const char* names[] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
    for (int i = 0; i < 4; ++i)
        v->Double(names[i], shape, &body->margins[i], 0.0, 1584.0);
    v->Get("HasText", [shape, body](const KXDispatchArgs&) { return wxVariant(body->text.empty() ? 0L : -1L); });
    v->Get("TextRange", [pres, shape, body](const KXDispatchArgs&) {
        // The frame's range is whole, so a client holding it sees text that is added later through
        // any other range.
        return Obj(MakeTextRange(TextTarget{pres, shape, body, std::make_shared<Span>(Span{0, 0, true})}));
    });
    v->Get("Font", [pres, shape, body](const KXDispatchArgs&) {
        return Obj(MakeFont(TextTarget{pres, shape, body, std::make_shared<Span>(Span{0, 0, true})}));
    });
    v->Get("Ruler", [shape, body](const KXDispatchArgs&) {
        auto* ruler = new Fns();
        ruler->Get("Levels", [shape, body](const KXDispatchArgs&) {
            auto* levels = new Fns();
            levels->Get("Count", [](const KXDispatchArgs&) { return wxVariant(5L); });
            levels->Call("Item", [shape, body](const KXDispatchArgs& a) {
                // The margin arrays have five entries, fewer than the nine indent levels a
                // paragraph may have, hence the separate bound.
                const size_t i = Index(a, 0, 5);
                auto* level = new Fns();
                level->Double("FirstMargin", shape, &body->firstMargin[i], 0.0, 4032.0);
                level->Double("LeftMargin", shape, &body->leftMargin[i], 0.0, 4032.0);
                return Obj(level);
            });
            return Obj(levels);
        });
        return Obj(ruler);
    });
    return v;
}

// --- actions -----------------------------------------------------------------------------

KXDispatch* MakeSoundEffect(const PresPtr& pres, std::function<void(int)> setSound)
{
    auto* v = new Fns();
    v->Call("ImportFromFile", [pres, setSound](const KXDispatchArgs& a) {
        const wxString path = a.String(0);
        // Checked at once, so that a wrong name fails in this call and not when the presentation
        // is saved.
        if (!wxFileName::FileExists(path))
            kxDispatchFail(wxString::Format(_("The file \"%s\" could not be found."), path));
        // Only the path is kept, not the bytes, so the file must still exist when the blob is
        // written. Pictures are treated differently and are read when added.
        Blob b;
        b.path = wxFileName(path).GetFullPath();
        b.extension = wxFileName(path).GetExt().Lower();
        b.contentType = format::ContentTypeOf(b.extension);
        setSound(pres->AddBlob(std::move(b)));
        return wxVariant();
    });
    v->Put("Type", [](const KXDispatchArgs& a) { a.Long(0); });
    return v;
}

KXDispatch* MakeActionSettings(const PresPtr& pres, std::function<void(const wxString*, int)> setLink,
                               std::function<wxString()> getLink)
{
    auto* v = new Fns();
    // The fixed count matches the two indexes that Item accepts.
    v->Get("Count", [](const KXDispatchArgs&) { return wxVariant(2L); });
    v->Call("Item", [pres, setLink, getLink](const KXDispatchArgs& a) {
        // Only the mouse click (1) is kept; the mouse-over action (2) is accepted and dropped.
        const bool click = Index(a, 0, 2) == 0;
        auto* item = new Fns();
        item->Put("Action", [](const KXDispatchArgs& args) { args.Long(0, 0, 12); });
        item->Get("Hyperlink", [setLink, getLink, click](const KXDispatchArgs&) {
            auto* link = new Fns();
            link->Get("Address", [getLink, click](const KXDispatchArgs&) {
                return wxVariant(click ? getLink() : wxString());
            });
            link->Put("Address", [setLink, click](const KXDispatchArgs& args) {
                // Read before the test, so that the mouse-over item checks its argument just as
                // the click item does.
                const wxString address = args.String(0);
                if (click)
                    setLink(&address, -1);
            });
            link->Put("SubAddress", [](const KXDispatchArgs& args) { args.String(0); });
            return Obj(link);
        });
        item->Get("SoundEffect", [pres, setLink, click](const KXDispatchArgs&) {
            // The shared callback takes either a link or a sound: a sound passes a null link, and
            // an address passes -1 as its blob. The receiver tells the two apart by that.
            return Obj(MakeSoundEffect(pres, [setLink, click](int blob) {
                if (click)
                    setLink(nullptr, blob);
            }));
        });
        return Obj(item);
    });
    return v;
}

// --- animation -----------------------------------------------------------------------------

KXDispatch* MakePlaySettings(std::shared_ptr<void> keep, Shape* s)
{
    // The fields belong to the shape itself, so the settings reached through an effect and through
    // the animation settings are the same ones.
    auto* v = new Fns();
    v->Flag("PlayOnEntry", keep, &s->playOnEntry);
    v->Flag("PauseAnimation", keep, &s->pauseAnimation);
    v->Long("StopAfterSlides", keep, &s->stopAfterSlides, 0, 32767);
    v->Flag("LoopUntilStopped", keep, &s->loopUntilStopped);
    v->Flag("HideWhileNotPlaying", keep, &s->hideWhileNotPlaying);
    return v;
}

class ShapeView;
KXDispatch* MakeShape(const PresPtr& pres, const SlidePtr& slide, const ShapePtr& shape);

// What a shape object is made of, so that a member taking a shape can find it.
class ShapeView : public Fns
{
public:
    // Holds the same shared pointers its handlers capture, so a receiver can compare slides and
    // shapes by identity.
    ShapeView(PresPtr p, SlidePtr sl, ShapePtr sh) : pres(std::move(p)), slide(std::move(sl)), shape(std::move(sh)) {}
    PresPtr pres;
    SlidePtr slide;
    ShapePtr shape;
};

KXDispatch* MakeEffect(const PresPtr& pres, const SlidePtr& slide, size_t index)
{
    auto* v = new Fns();
    // The effects of a slide only grow: a view finds its effect again by index.
    auto at = [slide, index]() -> Effect& { return slide->effects[index]; };
    v->Get("Exit", [at](const KXDispatchArgs&) { return wxVariant(at().exit); });
    v->Put("Exit", [at](const KXDispatchArgs& a) { at().exit = a.Bool(0) ? -1 : 0; });
    v->Get("Shape", [pres, slide, at](const KXDispatchArgs&) -> wxVariant {
        // Effects hold their shape weakly, so they do not keep a deleted one alive. The lock
        // succeeds as long as the slide or a client's view still owns the shape.
        ShapePtr s = at().shape.lock();
        if (!s)
            kxDispatchFail("The shape of the effect has been deleted.");
        return Obj(MakeShape(pres, slide, s));
    });
    v->Get("Timing", [at](const KXDispatchArgs&) {
        auto* t = new Fns();
        t->Get("Duration", [at](const KXDispatchArgs&) { return wxVariant(at().duration); });
        t->Put("Duration", [at](const KXDispatchArgs& a) { at().duration = a.Double(0, 0.01, 59.0); });
        t->Get("TriggerDelayTime", [at](const KXDispatchArgs&) { return wxVariant(at().delay); });
        t->Put("TriggerDelayTime", [at](const KXDispatchArgs& a) { at().delay = a.Double(0, 0.0, 86400.0); });
        t->Get("TriggerType", [at](const KXDispatchArgs&) { return wxVariant(at().trigger); });
        t->Put("TriggerType", [at](const KXDispatchArgs& a) { at().trigger = a.Long(0, 1, 5); });
        t->Put("SmoothStart", [at](const KXDispatchArgs& a) { at().smoothStart = a.Bool(0) ? -1 : 0; });
        t->Put("SmoothEnd", [at](const KXDispatchArgs& a) { at().smoothEnd = a.Bool(0) ? -1 : 0; });
        t->Put("Accelerate", [at](const KXDispatchArgs& a) { at().accelerate = a.Double(0, 0.0, 1.0); });
        t->Put("Decelerate", [at](const KXDispatchArgs& a) { at().decelerate = a.Double(0, 0.0, 1.0); });
        return Obj(t);
    });
    v->Get("EffectParameters", [at](const KXDispatchArgs&) {
        auto* p = new Fns();
        p->Get("Direction", [at](const KXDispatchArgs&) { return wxVariant(at().direction); });
        p->Put("Direction", [at](const KXDispatchArgs& a) { at().direction = a.Long(0, 0, 128); });
        return Obj(p);
    });
    v->Get("EffectInformation", [pres, at](const KXDispatchArgs&) {
        auto* info = new Fns();
        info->Get("PlaySettings", [at](const KXDispatchArgs&) -> wxVariant {
            ShapePtr s = at().shape.lock();
            if (!s)
                kxDispatchFail("The shape of the effect has been deleted.");
            return Obj(MakePlaySettings(s, s.get()));
        });
        info->Get("SoundEffect", [pres](const KXDispatchArgs&) { return Obj(MakeSoundEffect(pres, [](int) {})); });
        return Obj(info);
    });
    v->Get("Behaviors", [at](const KXDispatchArgs&) {
        auto* b = new Fns();
        // An effect has a behaviour only while its command is not empty; Count and Item apply the
        // same rule.
        b->Get("Count", [at](const KXDispatchArgs&) { return wxVariant(at().command.empty() ? 0L : 1L); });
        b->Call("Item", [at](const KXDispatchArgs& a) {
            Index(a, 0, at().command.empty() ? 0 : 1);
            auto* behavior = new Fns();
            behavior->Get("CommandEffect", [at](const KXDispatchArgs&) {
                auto* c = new Fns();
                c->Put("Command", [at](const KXDispatchArgs& args) { at().command = args.String(0); });
                return Obj(c);
            });
            return Obj(behavior);
        });
        return Obj(b);
    });
    return v;
}

KXDispatch* MakeTimeLine(const PresPtr& pres, const SlidePtr& slide)
{
    auto* v = new Fns();
    v->Get("MainSequence", [pres, slide](const KXDispatchArgs&) {
        auto* seq = new Fns();
        seq->Get("Count", [slide](const KXDispatchArgs&) { return wxVariant(long(slide->effects.size())); });
        seq->Call("Item", [pres, slide](const KXDispatchArgs& a) {
            return Obj(MakeEffect(pres, slide, Index(a, 0, slide->effects.size())));
        });
        seq->Call("AddEffect", [pres, slide](const KXDispatchArgs& a) {
            // The argument must be a shape object made by this model; anything else casts to null.
            // Comparing the slide pointers then refuses a shape that was fetched through another
            // slide.
            auto* target = dynamic_cast<ShapeView*>(kxVariantDispatch(a.Has(0) ? a.At(0) : wxVariant()));
            if (!target || target->slide != slide)
                kxDispatchFail("The shape is not on this slide.");
            Effect e;
            e.shape = target->shape;
            // All arguments are read into a local effect first, so a bad one adds nothing to the
            // sequence.
            e.effectId = a.Long(1, 0, 200);
            e.level = a.Has(2) ? a.Long(2, 0, 255) : 0;
            e.trigger = a.Has(3) ? a.Long(3, 1, 5) : 1;
            slide->effects.push_back(e);
            // The new effect is the last one, and its index identifies it for good, since the
            // sequence only grows.
            return Obj(MakeEffect(pres, slide, slide->effects.size() - 1));
        });
        return Obj(seq);
    });
    return v;
}


// --- shapes ----------------------------------------------------------------------------------

std::vector<ShapePtr>* ContainerIn(std::vector<ShapePtr>& list, const Shape* s)
{
    // Returns the list that holds s directly, either the given one or the children of a group at
    // any depth, so callers can remove or move it in place. Table cells are not searched and give
    // null.
    for (const ShapePtr& item : list) {
        if (item.get() == s)
            return &list;
        if (auto* inner = ContainerIn(item->children, s))
            return inner;
    }
    return nullptr;
}

bool HasTextFrame(const Shape& s)
{
    // Decides both what HasTextFrame reports and whether TextFrame may be fetched. Without it,
    // BodyOf would give a text body to a picture or a line.
    return s.type == AutoShape || s.type == TextBox || s.type == Placeholder;
}

KXDispatch* MakeShapeRange(const PresPtr& pres, const SlidePtr& slide, std::vector<ShapePtr> shapes);

KXDispatch* Paint(const PresPtr& pres, const std::vector<ShapePtr>& shapes, const KXDispatchArgs& a)
{
    const wxString path = a.String(0);
    const long filter = a.Has(1) ? a.Long(1) : 2;
    const auto& painter = ThePainters().shape;
    // Set beforehand as the message for when no painter is registered; a painter that fails can
    // replace it with its own reason.
    wxString error = _("Pictures of shapes cannot be made here.");
    if (!painter || !painter(*pres, shapes, path, filter, error))
        kxDispatchFail(error);
    return nullptr;
}

void Scale(Shape& s, const KXDispatchArgs& a, bool width)
{
    const double factor = a.Double(0, 0.0, 1000.0);
    const bool original = a.Has(1) && a.Bool(1);
    double& side = width ? s.width : s.height;
    // With a width of 50, an original width of 200 and a factor of 0.5, scaling from the original
    // gives 100, and scaling from the current width gives 25.
    const double natural = width ? s.naturalWidth : s.naturalHeight;
    // Relative to the original size only where it is known: a picture added here.
    side = (original && natural > 0 ? natural : side) * factor;
}

KXDispatch* MakeAnimationSettings(const PresPtr& pres, const ShapePtr& s)
{
    // These older settings are stored on the shape and are separate from the effects in the
    // slide's main sequence.
    auto* v = new Fns();
    v->Flag("Animate", s, &s->animate);
    v->Long("AnimationOrder", s, &s->animationOrder, 0, 32767);
    v->Long("AdvanceMode", s, &s->advanceMode, 1, 2);
    v->Double("AdvanceTime", s, &s->advanceTime, 0.0, 86400.0);
    v->Long("EntryEffect", s, &s->entryEffect, 0, 4000);
    v->Long("AfterEffect", s, &s->afterEffect, 0, 4);
    v->Get("PlaySettings", [s](const KXDispatchArgs&) { return Obj(MakePlaySettings(s, s.get())); });
    v->Get("SoundEffect", [pres](const KXDispatchArgs&) { return Obj(MakeSoundEffect(pres, [](int) {})); });
    return v;
}

KXDispatch* MakeTable(const PresPtr& pres, const SlidePtr& slide, const ShapePtr& s)
{
    // The raw pointer stays valid because the handlers also capture s, which owns the table.
    Table* t = s->table.get();
    auto* v = new Fns();
    v->Call("Cell", [pres, slide, s, t](const KXDispatchArgs& a) {
        const size_t r = Index(a, 0, size_t(t->rows));
        const size_t c = Index(a, 1, size_t(t->columns));
        // Cells are stored row by row: in a table of three columns, row 2 and column 3 give 1 * 3
        // + 2 = 5.
        const size_t index = r * size_t(t->columns) + c;
        // A cell merged into another shows that one's text, in the box of the whole area.
        const size_t first = index < t->anchor.size() ? t->anchor[index] : index;
        const ShapePtr cell = t->cells[first];
        auto* view = new Fns();
        view->Get("Shape", [pres, slide, s, t, cell, first](const KXDispatchArgs&) {
            // Turns the index of the showing cell back into its row and column. The divisor is at
            // least 1, because the column index has already been checked against it.
            const size_t columns = size_t(t->columns), fr = first / columns, fc = first % columns;
            const auto [rows, cols] = first < t->span.size() ? t->span[first] : std::pair<int, int>(1, 1);
            // A cell stores no lasting place of its own: its box is worked out from the table each
            // time the shape is fetched, so it follows earlier changes to the table's place and
            // its column widths and row heights.
            cell->left = s->left, cell->top = s->top, cell->width = 0, cell->height = 0;
            // Widths before the cell move its left edge, and those it spans add to its width. With
            // widths 50, 60 and 70 and the table at 100, a cell in column 2 spanning two columns
            // starts at 150 and is 130 wide.
            for (size_t i = 0; i < fc + size_t(cols) && i < t->columnWidths.size(); ++i)
                (i < fc ? cell->left : cell->width) += t->columnWidths[i];
            for (size_t i = 0; i < fr + size_t(rows) && i < t->rowHeights.size(); ++i)
                (i < fr ? cell->top : cell->height) += t->rowHeights[i];
            return Obj(MakeShape(pres, slide, cell));
        });
        view->Get("Borders", [cell](const KXDispatchArgs&) {
            auto* borders = new Fns();
            borders->Get("Count", [](const KXDispatchArgs&) { return wxVariant(4L); });
            borders->Call("Item", [cell](const KXDispatchArgs& a) {
                // PpBorderType: 1 top, 2 left, 3 bottom, 4 right.
                static const size_t kSide[] = {1, 0, 3, 2};
                // Translates the automation order into the stored order of left, top, right,
                // bottom: item 1 (top) uses entry 1, and item 2 (left) uses entry 0.
                Line* border = &cell->borders[kSide[Index(a, 0, 4)]];
                auto* view = static_cast<Fns*>(MakeLine(cell, border));
                // A side the cell sets nothing for shows no line.
                view->Get("Visible", [cell, border](const KXDispatchArgs&) {
                    return wxVariant(border->set && border->visible ? -1L : 0L);
                });
                return Obj(view);
            });
            return Obj(borders);
        });
        return Obj(view);
    });
    for (const bool columns : {true, false}) {
        v->Get(columns ? "Columns" : "Rows", [s, t, columns](const KXDispatchArgs&) {
            auto* list = new Fns();
            std::vector<double>* sides = columns ? &t->columnWidths : &t->rowHeights;
            list->Get("Count", [s, sides](const KXDispatchArgs&) { return wxVariant(long(sides->size())); });
            list->Call("Item", [s, sides, columns](const KXDispatchArgs& a) {
                // Points straight into the vector, so the view depends on the number of columns or
                // rows staying as it is.
                double* side = &(*sides)[Index(a, 0, sides->size())];
                auto* item = new Fns();
                item->Double(columns ? "Width" : "Height", s, side, 0.0, MaxCoordinate);
                return Obj(item);
            });
            return Obj(list);
        });
    }
    return v;
}

KXDispatch* MakeShape(const PresPtr& pres, const SlidePtr& slide, const ShapePtr& s)
{
    // Made as a ShapeView rather than a plain Fns, so that AddEffect can recognise it and get at
    // the shape.
    auto* v = new ShapeView(pres, slide, s);
    v->Get("Type", [s](const KXDispatchArgs&) { return wxVariant(s->type); });
    v->Get("AutoShapeType", [s](const KXDispatchArgs&) {
        // Shapes without a geometry of their own, such as pictures, groups and lines, answer -2,
        // the value for mixed or not applicable.
        return wxVariant(s->type == AutoShape || s->type == TextBox || s->type == Placeholder ? s->autoShapeType : -2L);
    });
    v->Put("AutoShapeType", [s](const KXDispatchArgs& a) {
        // Narrower than the read: a placeholder shows its geometry type but does not let it be
        // changed.
        if (s->type != AutoShape && s->type != TextBox)
            kxDispatchFail("This shape has no geometry to change.");
        s->autoShapeType = a.Long(0, 1, 183);
    });
    v->Get("Name", [s](const KXDispatchArgs&) { return wxVariant(s->name); });
    v->Put("Name", [s](const KXDispatchArgs& a) { s->name = a.String(0); });
    v->Get("Id", [s](const KXDispatchArgs&) { return wxVariant(long(s->id)); });
    v->Double("Left", s, &s->left, -MaxCoordinate, MaxCoordinate);
    v->Double("Top", s, &s->top, -MaxCoordinate, MaxCoordinate);
    v->Double("Width", s, &s->width, 0.0, MaxCoordinate);
    v->Double("Height", s, &s->height, 0.0, MaxCoordinate);
    v->Get("Rotation", [s](const KXDispatchArgs&) { return wxVariant(s->rotation); });
    v->Put("Rotation", [s](const KXDispatchArgs& a) {
        // Brought into the range from 0 up to 360: 450 becomes 90, and -90 stays negative after
        // fmod and becomes 270.
        const double r = std::fmod(a.Double(0, -3600.0, 3600.0), 360.0);
        s->rotation = r < 0 ? r + 360.0 : r;
    });
    v->Flag("Visible", s, &s->visible);
    v->Flag("LockAspectRatio", s, &s->lockAspect);
    v->Get("HasTextFrame", [s](const KXDispatchArgs&) { return wxVariant(HasTextFrame(*s) ? -1L : 0L); });
    v->Get("MediaType", [s](const KXDispatchArgs&) -> wxVariant {
        if (s->type != Media)
            kxDispatchFail("This shape is no media object.");
        return wxVariant(s->mediaType);
    });
    v->Call("ScaleWidth", [s](const KXDispatchArgs& a) {
        Scale(*s, a, true);
        return wxVariant();
    });
    v->Call("ScaleHeight", [s](const KXDispatchArgs& a) {
        Scale(*s, a, false);
        return wxVariant();
    });
    v->Call("ZOrder", [slide, s](const KXDispatchArgs& a) {
        const long command = a.Long(0, 0, 5);
        // A member of a group is moved within that group only, since its own list is the one
        // found.
        std::vector<ShapePtr>* list = ContainerIn(slide->shapes, s.get());
        if (!list)
            kxDispatchFail("The shape has been deleted.");
        auto it = std::find(list->begin(), list->end(), s);
        // The place is noted before the shape is taken out. The captured s keeps the shape alive
        // while no list holds it.
        size_t at = size_t(it - list->begin());
        list->erase(it);
        // Later entries are drawn on top, so front is the end of the list. With three shapes,
        // moving the middle one forward leaves two, and min(2, 2) puts it last. The last branch
        // moves one step back and does nothing at the bottom.
        if (command == 0 || command == 4)
            at = list->size();
        else if (command == 1 || command == 5)
            at = 0;
        else if (command == 2)
            at = std::min(at + 1, list->size());
        else if (at > 0)
            --at;
        list->insert(list->begin() + long(at), s);
        return wxVariant();
    });
    v->Call("Delete", [slide, s](const KXDispatchArgs&) {
        // Deleting a shape that is already gone does nothing. Searching for the list lets a member
        // of a group be deleted as well.
        if (std::vector<ShapePtr>* list = ContainerIn(slide->shapes, s.get()))
            list->erase(std::find(list->begin(), list->end(), s));
        return wxVariant();
    });
    v->Call("Export", [pres, s](const KXDispatchArgs& a) { return Obj(Paint(pres, {s}, a)); });
    v->Call("Ungroup", [pres, slide, s](const KXDispatchArgs&) -> wxVariant {
        std::vector<ShapePtr>* list = ContainerIn(slide->shapes, s.get());
        if (s->type != Group || !list)
            kxDispatchFail("This shape is no group.");
        // The children are taken out of the group first, so a view still holding the group no
        // longer shares them with the slide.
        std::vector<ShapePtr> items = std::move(s->children);
        auto it = std::find(list->begin(), list->end(), s);
        // Erase returns the position after the group, so the children land exactly where it stood
        // in the stack, in their own order.
        it = list->erase(it);
        list->insert(it, items.begin(), items.end());
        return Obj(MakeShapeRange(pres, slide, items));
    });
    v->Get("TextFrame", [pres, s](const KXDispatchArgs&) -> wxVariant {
        if (!HasTextFrame(*s))
            kxDispatchFail("This shape has no text frame.");
        return Obj(MakeTextFrame(pres, s));
    });
    v->Get("HasTable", [s](const KXDispatchArgs&) { return wxVariant(s->table ? -1L : 0L); });
    v->Get("Table", [pres, slide, s](const KXDispatchArgs&) -> wxVariant {
        if (!s->table)
            kxDispatchFail("This shape has no table.");
        return Obj(MakeTable(pres, slide, s));
    });
    v->Get("Fill", [pres, s](const KXDispatchArgs&) { return Obj(MakeFill(pres, s, &s->fill)); });
    v->Get("Line", [s](const KXDispatchArgs&) { return Obj(MakeLine(s, &s->line)); });
    v->Get("Shadow", [s](const KXDispatchArgs&) { return Obj(MakeShadow(s, &s->shadow)); });
    v->Get("Adjustments", [s](const KXDispatchArgs&) {
        auto* adj = new Fns();
        // A value the shape does not set is its preset's, as the program shows it.
        adj->Get("Count", [s](const KXDispatchArgs&) {
            // The larger of the two counts is reported, so presets count although the shape stores
            // none of them.
            return wxVariant(long(std::max(s->adjustments.size(), format::DefaultAdjustments(s->autoShapeType).size())));
        });
        adj->Get("Item", [s](const KXDispatchArgs& a) {
            const size_t i = size_t(a.Long(0, 1, 8));
            const std::vector<double> defaults = format::DefaultAdjustments(s->autoShapeType);
            // The shape's own value comes first, then the preset's, then 0: a shape with no values
            // of its own and one preset answers the preset for item 1 and 0 for item 2.
            return wxVariant(i <= s->adjustments.size() ? s->adjustments[i - 1] : i <= defaults.size() ? defaults[i - 1] : 0.0);
        });
        adj->Put("Item", [s](const KXDispatchArgs& a) {
            a.Expect(2, 2);
            const long i = a.Long(0, 1, 8);
            const double value = a.Double(1, -1000.0, 1000.0);
            if (s->adjustments.size() < size_t(i))
                s->adjustments.resize(size_t(i), 0.0);
            s->adjustments[size_t(i - 1)] = value;
        });
        return Obj(adj);
    });
    v->Get("ActionSettings", [pres, s](const KXDispatchArgs&) {
        return Obj(MakeActionSettings(pres, [s](const wxString* link, int sound) {
            // A call brings either a link or a sound, so each is stored only when present and
            // setting one does not clear the other.
            if (link) {
                s->clickLink = *link;
                s->hasClickLink = true;
            }
            if (sound >= 0)
                s->clickSound = sound;
        }, [s] { return s->clickLink; }));
    });
    v->Get("AnimationSettings", [pres, s](const KXDispatchArgs&) { return Obj(MakeAnimationSettings(pres, s)); });
    v->Get("GroupItems", [pres, slide, s](const KXDispatchArgs&) -> wxVariant {
        if (s->type != Group)
            kxDispatchFail("This shape is no group.");
        auto* items = new Fns();
        items->Get("Count", [s](const KXDispatchArgs&) { return wxVariant(long(s->children.size())); });
        items->Call("Item", [pres, slide, s](const KXDispatchArgs& a) {
            return Obj(MakeShape(pres, slide, s->children[Index(a, 0, s->children.size())]));
        });
        return Obj(items);
    });
    v->Get("PlaceholderFormat", [s](const KXDispatchArgs&) -> wxVariant {
        if (s->type != Placeholder)
            kxDispatchFail("This shape is no placeholder.");
        auto* p = new Fns();
        p->Get("Type", [s](const KXDispatchArgs&) { return wxVariant(s->placeholder); });
        return Obj(p);
    });
    v->Get("SoundFormat", [pres, s](const KXDispatchArgs&) -> wxVariant {
        // The test for a negative media index also guards the lookup in blobs further down.
        if (s->type != Media || s->media < 0)
            kxDispatchFail("This shape holds no sound.");
        auto* f = new Fns();
        f->Call("Export", [pres, s](const KXDispatchArgs& a) {
            wxString error;
            if (!WriteBlob(pres->blobs[size_t(s->media)], a.String(0), error))
                kxDispatchFail(error);
            return wxVariant(1L);
        });
        return Obj(f);
    });
    return v;
}

// A member of a shape range: a read answers for the first shape, a write and a call go to
// every shape.
void Forward(Fns* v, const PresPtr& pres, const SlidePtr& slide, const std::vector<ShapePtr>& shapes,
             const wxString& member, bool read, bool write, bool call)
{
    // Goes through a temporary shape object, so that a range applies the same checks and
    // conversions as a single shape.
    auto send = [pres, slide, member](const ShapePtr& s, int flags, const KXDispatchArgs& a, size_t n) {
        std::vector<wxVariant> args;
        // Missing arguments are passed on as empty variants, so that those after them keep their
        // positions.
        for (size_t i = 0; i < n; ++i)
            args.push_back(a.Has(i) ? a.At(i) : wxVariant());
        KXDispatch* view = MakeShape(pres, slide, s);
        wxVariant result;
        wxString error;
        const bool ok = view->Invoke(member, flags, args, result, error);
        // Released before the result is tested, because a failure does not return and the
        // temporary object would otherwise leak.
        view->Release();
        if (!ok)
            kxDispatchFail(error);
        return result;
    };
    if (read)
        v->Get(member, [shapes, send](const KXDispatchArgs& a) {
            if (shapes.empty())
                kxDispatchFail("The range is empty.");
            return send(shapes.front(), KX_DISPATCH_PROPERTYGET, a, a.Count());
        });
    if (write)
        v->Put(member, [shapes, send](const KXDispatchArgs& a) {
            // Shapes are changed in order, and the first failure ends the call; shapes before it
            // keep the new value.
            for (const ShapePtr& s : shapes)
                send(s, KX_DISPATCH_PROPERTYPUT, a, a.Count());
        });
    if (call)
        v->Call(member, [shapes, send](const KXDispatchArgs& a) {
            for (const ShapePtr& s : shapes)
                send(s, KX_DISPATCH_METHOD, a, a.Count());
            return wxVariant();
        });
}

KXDispatch* MakeShapeRange(const PresPtr& pres, const SlidePtr& slide, std::vector<ShapePtr> shapes)
{
    // The range is a fixed list captured by value: shapes added to the slide later do not join it,
    // and deleted ones stay reachable through it.
    auto* v = new Fns();
    v->Get("Count", [shapes](const KXDispatchArgs&) { return wxVariant(long(shapes.size())); });
    v->Call("Item", [pres, slide, shapes](const KXDispatchArgs& a) {
        return Obj(MakeShape(pres, slide, shapes[Index(a, 0, shapes.size())]));
    });
    v->Call("Group", [pres, slide, shapes](const KXDispatchArgs&) -> wxVariant {
        if (shapes.size() < 2)
            kxDispatchFail("A group needs at least two shapes.");
        std::vector<ShapePtr>& list = slide->shapes;
        // Checked for all shapes before anything is changed. Members of other groups, shapes of
        // other slides and deleted shapes are not in the slide's own list and are refused here.
        for (const ShapePtr& s : shapes)
            if (std::find(list.begin(), list.end(), s) == list.end())
                kxDispatchFail("Only shapes of the slide itself can be grouped.");
        auto g = std::make_shared<Shape>();
        g->type = Group;
        g->name = NewShapeName(*slide, "Group");
        // The extreme starting values make the first shape set all four edges. Shapes at 10,10
        // sized 20 by 20 and at 50,0 sized 10 by 40 give a group at 10,0 sized 50 by 40.
        double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
        size_t at = list.size();
        for (const ShapePtr& s : shapes) {
            l = std::min(l, s->left), t = std::min(t, s->top);
            r = std::max(r, s->left + s->width), b = std::max(b, s->top + s->height);
            // Finds the lowest member in the stack; the group will take that place.
            at = std::min(at, size_t(std::find(list.begin(), list.end(), s) - list.begin()));
        }
        g->left = l, g->top = t, g->width = r - l, g->height = b - t;
        // The members keep their order in the stack.
        for (const ShapePtr& s : list)
            if (std::find(shapes.begin(), shapes.end(), s) != shapes.end())
                g->children.push_back(s);
        // Runs after the children have been collected, as it takes away the very entries they are
        // copied from. The group keeps the shapes alive.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const ShapePtr& s) { return std::find(shapes.begin(), shapes.end(), s) != shapes.end(); }),
                   list.end());
        // Nothing below the lowest member was removed, so the noted position still means the same
        // place after the erase.
        list.insert(list.begin() + long(std::min(at, list.size())), g);
        return Obj(MakeShape(pres, slide, g));
    });
    v->Call("Export", [pres, shapes](const KXDispatchArgs& a) { return Obj(Paint(pres, shapes, a)); });
    // The three flags are read, write and call. Members that return an object are only read, so a
    // fill or line obtained from a range belongs to its first shape.
    for (const char* m : {"Height", "Width"})
        Forward(v, pres, slide, shapes, m, true, true, false);
    for (const char* m : {"Top", "Left", "Visible", "LockAspectRatio"})
        Forward(v, pres, slide, shapes, m, false, true, false);
    for (const char* m : {"Name", "AutoShapeType", "Type", "MediaType", "AnimationSettings", "TextFrame", "Table",
                          "Line", "Fill", "SoundFormat"})
        Forward(v, pres, slide, shapes, m, true, false, false);
    for (const char* m : {"ScaleWidth", "ScaleHeight"})
        Forward(v, pres, slide, shapes, m, false, false, true);
    return v;
}

// The background of a slide, handed out as a range that only has a fill.
KXDispatch* MakeBackground(const PresPtr& pres, const SlidePtr& slide)
{
    auto* v = new Fns();
    v->Get("Count", [](const KXDispatchArgs&) { return wxVariant(1L); });
    // The fill lies inside the slide, so the slide itself serves as the owner that keeps the
    // pointer valid.
    v->Get("Fill", [pres, slide](const KXDispatchArgs&) { return Obj(MakeFill(pres, slide, &slide->background)); });
    return v;
}

ShapePtr NewShape(Slide& slide, long type, const wxString& kind, const KXDispatchArgs& a, size_t box)
{
    auto s = std::make_shared<Shape>();
    s->type = type;
    // Named before the shape is added to the slide, so that it is not counted among the used names
    // itself.
    s->name = NewShapeName(slide, kind);
    // The box is four consecutive arguments starting at index box. Positions may be negative,
    // sizes may not.
    s->left = Coordinate(a, box);
    s->top = Coordinate(a, box + 1);
    s->width = Extent(a, box + 2);
    s->height = Extent(a, box + 3);
    return s;
}

// The title placeholder of the built-in layouts, as fractions of the slide.
ShapePtr NewTitle(const Presentation& p, Slide& slide)
{
    auto s = std::make_shared<Shape>();
    s->type = Placeholder;
    s->placeholder = 1; // ppPlaceholderTitle
    s->name = NewShapeName(slide, "Title");
    // On the default slide of 960 by 540 points this gives a box at 60, 27 sized 840 by 97.2.
    s->left = p.width * 0.0625, s->top = p.height * 0.05;
    s->width = p.width * 0.875, s->height = p.height * 0.18;
    BodyOf(*s).anchor = 3;
    // The new body has this one format, and emptyFormat points to it, so the first text typed
    // takes the 44 points.
    BodyOf(*s).formats[0].size = 44.0;
    return s;
}

bool IsTitle(const ShapePtr& s)
{
    // Types 1 and 3 are the ordinary and the centred title; either counts as the slide's title.
    return s->type == Placeholder && (s->placeholder == 1 || s->placeholder == 3);
}

// A loudspeaker with two sound waves, dark on white. The ground is opaque: a reader draws
// what a clear poster lets through over a dark ground of its own, a dark square.
void DrawSpeaker(wxImage& image)
{
    // The width is used for both sides, so the image must be square. The fixed pixel bounds below
    // are laid out for the 32 pixel poster.
    const int n = image.GetWidth();
    image.SetRGB(wxRect(0, 0, n, n), 0xFF, 0xFF, 0xFF);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixels are tested at their centres, which keeps the drawing symmetrical about the
            // middle line.
            const double px = x + 0.5, py = y + 0.5, mid = n / 2.0;
            // The magnet, then the cone widening from it.
            const bool magnet = px >= 5 && px <= 11 && std::abs(py - mid) <= 4;
            // The cone starts with the magnet's half height of 4 and gains one pixel per column:
            // at 17.5 it is 4 + 6.5 = 10.5.
            const bool cone = px > 11 && px <= 18 && std::abs(py - mid) <= 4 + (px - 11);
            const double r = std::hypot(px - 16, py - mid);
            // Two rings around the point 16, mid, cut to the right of the cone and to a wedge in
            // which the height stays below three quarters of the radius.
            const bool waves = px > 20 && ((r >= 6.5 && r <= 8.5) || (r >= 11 && r <= 13)) && std::abs(py - mid) < r * 0.75;
            if (magnet || cone || waves)
                image.SetRGB(x, y, 0x40, 0x40, 0x40);
        }
}

// The picture a media shape shows while it does not play: a small grey frame for a film, and a
// loudspeaker for a sound.
int PosterBlob(Presentation& p, bool sound)
{
    // The suffix marks the posters made here, so that they are found again and neither poster is
    // taken for the other or for an ordinary PNG picture.
    const char* const type = sound ? "image/png;poster-sound" : "image/png;poster";
    for (size_t i = 0; i < p.blobs.size(); ++i)
        if (p.blobs[i].path.empty() && p.blobs[i].extension == "png" && p.blobs[i].contentType == type)
            return int(i);
    // The handler is needed for SaveFile to write PNG, and is added only when the program has not
    // registered one already.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(32, 32);
    image.SetRGB(wxRect(0, 0, 32, 32), 0x80, 0x80, 0x80);
    if (sound)
        DrawSpeaker(image);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    // Sized in advance, because CopyTo fills an existing buffer and does not grow it.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    Blob b;
    b.bytes = std::make_shared<const std::string>(std::move(bytes));
    b.extension = "png";
    b.contentType = type;
    return p.AddBlob(std::move(b));
}

KXDispatch* MakeShapes(const PresPtr& pres, const SlidePtr& slide)
{
    auto* v = new Fns();
    // The common end of most Add members. It runs after a new shape is fully set up, so a refused
    // argument leaves the slide without a half-made shape.
    auto add = [pres, slide](const ShapePtr& s) {
        slide->shapes.push_back(s);
        pres->saved = 0;
        return Obj(MakeShape(pres, slide, s));
    };
    v->Get("Count", [slide](const KXDispatchArgs&) { return wxVariant(long(slide->shapes.size())); });
    v->Call("Item", [pres, slide](const KXDispatchArgs& a) {
        return Obj(MakeShape(pres, slide, slide->shapes[Index(a, 0, slide->shapes.size())]));
    });
    v->Call("Range", [pres, slide](const KXDispatchArgs& a) {
        std::vector<ShapePtr> picked;
        // Without an argument the range covers all the slide's shapes; a list picks them in the
        // order given, and anything else is read as a single index.
        if (!a.Has(0)) {
            picked = slide->shapes;
        } else if (a.At(0).GetType() == "list") {
            const wxVariant& list = a.At(0);
            for (size_t i = 0; i < list.GetCount(); ++i) {
                const long n = list[i].GetLong();
                if (n < 1 || size_t(n) > slide->shapes.size())
                    NoItem();
                picked.push_back(slide->shapes[size_t(n - 1)]);
            }
        } else {
            picked.push_back(slide->shapes[Index(a, 0, slide->shapes.size())]);
        }
        return Obj(MakeShapeRange(pres, slide, picked));
    });
    v->Get("HasTitle", [slide](const KXDispatchArgs&) {
        return wxVariant(std::any_of(slide->shapes.begin(), slide->shapes.end(), IsTitle) ? -1L : 0L);
    });
    v->Get("Title", [pres, slide](const KXDispatchArgs&) -> wxVariant {
        for (const ShapePtr& s : slide->shapes)
            if (IsTitle(s))
                return Obj(MakeShape(pres, slide, s));
        kxDispatchFail("This slide has no title.");
    });
    v->Call("AddTitle", [pres, slide, add](const KXDispatchArgs&) {
        // Keeps a slide to one title, which Title relies on when it returns the first one found.
        if (std::any_of(slide->shapes.begin(), slide->shapes.end(), IsTitle))
            kxDispatchFail("This slide already has a title.");
        ShapePtr s = NewTitle(*pres, *slide);
        // Put at the bottom of the stack, so the title also becomes item 1 and the indexes of the
        // other shapes move up by one.
        slide->shapes.insert(slide->shapes.begin(), s);
        return Obj(MakeShape(pres, slide, s));
    });
    v->Call("AddTextbox", [slide, add](const KXDispatchArgs& a) {
        a.Expect(5, 5);
        // The orientation is checked but not stored.
        a.Long(0, 1, 6);
        ShapePtr s = NewShape(*slide, TextBox, "TextBox", a, 1);
        s->fill.kind = FillKind::None;
        // Both fields are needed: visible alone would be ignored while the line counts as unset,
        // and the kind's default outline would apply.
        s->line.set = true;
        s->line.visible = false;
        BodyOf(*s).autoSize = 1;
        return add(s);
    });
    v->Call("AddShape", [slide, add](const KXDispatchArgs& a) {
        a.Expect(5, 5);
        const long kind = a.Long(0, 1, 183);
        ShapePtr s = NewShape(*slide, AutoShape, kind == 1 ? "Rectangle" : "AutoShape", a, 1);
        s->autoShapeType = kind;
        // Text in a drawn shape starts in the middle of the box and centred, unlike that of a text
        // box.
        BodyOf(*s).anchor = 3;
        BodyOf(*s).paras[0].align = 2;
        return add(s);
    });
    v->Call("AddPlaceholder", [slide, add](const KXDispatchArgs& a) {
        a.Expect(1, 5);
        auto s = std::make_shared<Shape>();
        s->type = Placeholder;
        s->placeholder = a.Long(0, 1, 18);
        s->name = NewShapeName(*slide, "Placeholder");
        // The box is used only when all four of its numbers are given; otherwise position and size
        // stay 0.
        if (a.Has(4)) {
            s->left = Coordinate(a, 1), s->top = Coordinate(a, 2);
            s->width = Extent(a, 3), s->height = Extent(a, 4);
        }
        BodyOf(*s);
        return add(s);
    });
    v->Call("AddLine", [slide, add](const KXDispatchArgs& a) {
        a.Expect(4, 4);
        const double x1 = Coordinate(a, 0), y1 = Coordinate(a, 1), x2 = Coordinate(a, 2), y2 = Coordinate(a, 3);
        auto s = std::make_shared<Shape>();
        s->type = LineShape;
        s->name = NewShapeName(*slide, "Straight Connector");
        // The box always has its origin at the top left, and the flips keep the direction: a line
        // from 100,50 to 20,80 gives left 20, top 50, width 80, height 30 and only flipH set.
        s->left = std::min(x1, x2), s->top = std::min(y1, y2);
        s->width = std::fabs(x2 - x1), s->height = std::fabs(y2 - y1);
        s->flipH = x2 < x1, s->flipV = y2 < y1;
        return add(s);
    });
    v->Call("AddPicture", [pres, slide, add](const KXDispatchArgs& a) {
        a.Expect(3, 7);
        double w = 0, h = 0;
        auto s = std::make_shared<Shape>();
        s->type = Picture;
        s->name = NewShapeName(*slide, "Picture");
        // Comes before the shape is added, so a file that cannot be decoded leaves the slide
        // unchanged. It also gives the picture's size for the defaults below.
        s->blob = AddPictureBlob(*pres, a.String(0), w, h);
        s->naturalWidth = w, s->naturalHeight = h;
        s->lockAspect = -1;
        s->left = a.Has(3) ? Coordinate(a, 3) : 0.0;
        s->top = a.Has(4) ? Coordinate(a, 4) : 0.0;
        // A missing or negative size means the picture's own; testing the sign first keeps a value
        // such as -1 from being refused by Extent.
        s->width = a.Has(5) && a.Double(5) >= 0 ? Extent(a, 5) : w;
        s->height = a.Has(6) && a.Double(6) >= 0 ? Extent(a, 6) : h;
        return add(s);
    });
    for (const bool second : {false, true}) {
        v->Call(second ? "AddMediaObject2" : "AddMediaObject", [pres, slide, add, second](const KXDispatchArgs& a) {
            // The second form has two more arguments before the box, which moves its first
            // coordinate from index 1 to index 3.
            const size_t box = second ? 3 : 1;
            a.Expect(1, box + 4);
            const wxString path = a.String(0);
            if (!wxFileName::FileExists(path))
                kxDispatchFail(wxString::Format(_("The file \"%s\" could not be found."), path));
            // Linked media would leave the package needing the author's disk; it is always embedded.
            if (second) {
                a.Long(1);
                a.Long(2);
            }
            Blob b;
            b.path = wxFileName(path).GetFullPath();
            b.extension = wxFileName(path).GetExt().Lower();
            b.contentType = format::ContentTypeOf(b.extension);
            auto s = std::make_shared<Shape>();
            s->type = Media;
            // Must come before the blob is moved into the presentation, as the extension is read
            // from it.
            s->mediaType = format::IsAudio(b.extension) ? 2 : 3;
            s->name = wxFileName(path).GetName();
            s->media = pres->AddBlob(std::move(b));
            // The shape holds two blobs: media is the sound or film, and blob is the still picture
            // shown in its place.
            s->blob = PosterBlob(*pres, s->mediaType == 2);
            const double defW = s->mediaType == 2 ? 36.0 : 320.0, defH = s->mediaType == 2 ? 36.0 : 240.0;
            s->left = a.Has(box) ? Coordinate(a, box) : 0.0;
            s->top = a.Has(box + 1) ? Coordinate(a, box + 1) : 0.0;
            s->width = a.Has(box + 2) && a.Double(box + 2) >= 0 ? Extent(a, box + 2) : defW;
            s->height = a.Has(box + 3) && a.Double(box + 3) >= 0 ? Extent(a, box + 3) : defH;
            s->fill.kind = FillKind::None;
            return add(s);
        });
    }
    v->Call("AddTable", [slide, add](const KXDispatchArgs& a) {
        a.Expect(2, 6);
        const long rows = a.Long(0, 1, 75), columns = a.Long(1, 1, 75);
        auto s = std::make_shared<Shape>();
        s->type = TableShape;
        s->name = NewShapeName(*slide, "Table");
        s->left = a.Has(2) ? Coordinate(a, 2) : 0.0;
        s->top = a.Has(3) ? Coordinate(a, 3) : 0.0;
        // Default sizes follow the grid: three rows by four columns give 400 by 90 points, so each
        // cell is 100 by 30.
        s->width = a.Has(4) ? Extent(a, 4) : 100.0 * double(columns);
        s->height = a.Has(5) ? Extent(a, 5) : 30.0 * double(rows);
        s->table = std::make_unique<Table>();
        s->table->rows = int(rows);
        s->table->columns = int(columns);
        s->table->columnWidths.assign(size_t(columns), s->width / double(columns));
        s->table->rowHeights.assign(size_t(rows), s->height / double(rows));
        // One cell per grid place, appended row by row. The anchor and span lists stay empty,
        // which MakeTable reads as nothing merged.
        for (long i = 0; i < rows * columns; ++i) {
            auto cell = std::make_shared<Shape>();
            // A text box type gives the cell a text frame; a table cell is an ordinary shape that
            // is not in the slide's own list.
            cell->type = TextBox;
            BodyOf(*cell);
            s->table->cells.push_back(cell);
        }
        return add(s);
    });
    return v;
}

// --- slides and presentations -------------------------------------------------------------

KXDispatch* MakeTransition(const SlidePtr& slide)
{
    // Part of the slide, which the handlers hold, so the pointer lasts as long as they do.
    Transition* t = &slide->transition;
    auto* v = new Fns();
    v->Long("EntryEffect", slide, &t->entryEffect, 0, 4000);
    v->Long("Speed", slide, &t->speed, 1, 3);
    v->Flag("AdvanceOnClick", slide, &t->advanceOnClick);
    v->Flag("AdvanceOnTime", slide, &t->advanceOnTime);
    v->Double("AdvanceTime", slide, &t->advanceTime, 0.0, 86399.0);
    v->Get("Duration", [slide, t](const KXDispatchArgs&) {
        // Zero is a real duration; only a negative one means that none was set. The speed then
        // decides: 1 gives 1 second, 2 gives 0.75 and 3 gives 0.5.
        if (t->duration >= 0)
            return wxVariant(t->duration);
        return wxVariant(t->speed == 1 ? 1.0 : t->speed == 2 ? 0.75 : 0.5);
    });
    v->Put("Duration", [slide, t](const KXDispatchArgs& a) { t->duration = a.Double(0, 0.0, 59.0); });
    return v;
}

KXDispatch* MakeSlide(const PresPtr& pres, const SlidePtr& slide)
{
    auto* v = new Fns();
    v->Get("SlideIndex", [pres, slide](const KXDispatchArgs&) -> wxVariant {
        // Searched by identity on each read, so the number follows insertions and deletions of
        // other slides.
        const auto it = std::find(pres->slides.begin(), pres->slides.end(), slide);
        if (it == pres->slides.end())
            kxDispatchFail("The slide has been deleted.");
        return wxVariant(long(it - pres->slides.begin() + 1));
    });
    v->Get("SlideID", [slide](const KXDispatchArgs&) { return wxVariant(long(slide->id)); });
    v->Long("Layout", slide, &slide->layout, 1, 36);
    // Takes the place of the plain write registered just above, because a new layout also changes
    // what the design draws beneath the slide.
    v->Put("Layout", [pres, slide](const KXDispatchArgs& a) {
        slide->layout = a.Long(a.Count() - 1, 1, 36);
        pres->DressSlide(*slide);
    });
    v->Get("Name", [slide](const KXDispatchArgs&) {
        // An unnamed slide answers with a name made from its id, which stays the same when slides
        // are moved: the first one is Slide256.
        return wxVariant(slide->name.empty() ? wxString::Format("Slide%d", slide->id) : slide->name);
    });
    v->Put("Name", [slide](const KXDispatchArgs& a) { slide->name = a.String(0); });
    v->Flag("FollowMasterBackground", slide, &slide->followMasterBackground);
    v->Flag("DisplayMasterShapes", slide, &slide->displayMasterShapes);
    v->Call("Export", [pres, slide](const KXDispatchArgs& a) {
        const wxString path = a.String(0);
        const wxString filter = a.Has(1) ? a.String(1) : wxString("png");
        // A width or height of 0 is passed to the painter when the caller gives none.
        const long width = a.Has(2) ? a.Long(2, 0, 20000) : 0, height = a.Has(3) ? a.Long(3, 0, 20000) : 0;
        const auto& painter = ThePainters().slide;
        wxString error = _("Pictures of slides cannot be made here.");
        if (!painter || !painter(*pres, *slide, path, filter, width, height, error))
            kxDispatchFail(error);
        return wxVariant();
    });
    v->Call("Delete", [pres, slide](const KXDispatchArgs&) {
        auto& list = pres->slides;
        // Takes the slide out of the presentation only. Objects still holding it go on working,
        // but SlideIndex then fails.
        list.erase(std::remove(list.begin(), list.end(), slide), list.end());
        return wxVariant();
    });
    v->Get("Shapes", [pres, slide](const KXDispatchArgs&) { return Obj(MakeShapes(pres, slide)); });
    v->Get("NotesPage", [pres, slide](const KXDispatchArgs&) {
        auto* page = new Fns();
        page->Get("Shapes", [pres, slide](const KXDispatchArgs&) {
            auto* shapes = new Fns();
            shapes->Get("Count", [slide](const KXDispatchArgs&) { return wxVariant(long(slide->notes.size())); });
            shapes->Call("Item", [pres, slide](const KXDispatchArgs& a) {
                // Notes shapes live in a list of their own, so their indexes have nothing to do
                // with those of the slide's shapes.
                return Obj(MakeShape(pres, slide, slide->notes[Index(a, 0, slide->notes.size())]));
            });
            return Obj(shapes);
        });
        return Obj(page);
    });
    v->Get("SlideShowTransition", [slide](const KXDispatchArgs&) { return Obj(MakeTransition(slide)); });
    v->Get("Background", [pres, slide](const KXDispatchArgs&) { return Obj(MakeBackground(pres, slide)); });
    v->Get("TimeLine", [pres, slide](const KXDispatchArgs&) { return Obj(MakeTimeLine(pres, slide)); });
    v->Get("Master", [pres](const KXDispatchArgs&) {
        auto* m = new Fns();
        // Both names are copied when Master is read; after ApplyTemplate a client must fetch
        // Master again to see the new ones.
        const wxString masterName = pres->design ? pres->design->masterName : wxString("Office Theme");
        const wxString designName = pres->design ? pres->design->name : wxString("Office Theme");
        m->Get("Name", [masterName](const KXDispatchArgs&) { return wxVariant(masterName); });
        m->Get("Design", [designName](const KXDispatchArgs&) {
            auto* d = new Fns();
            d->Get("Name", [designName](const KXDispatchArgs&) { return wxVariant(designName); });
            d->Get("HasTitleMaster", [](const KXDispatchArgs&) { return wxVariant(0L); });
            return Obj(d);
        });
        // The master of the built-in template draws nothing of its own.
        auto master = std::make_shared<Slide>();
        m->Get("Shapes", [pres, master](const KXDispatchArgs&) { return Obj(MakeShapes(pres, master)); });
        m->Get("Background", [pres, master](const KXDispatchArgs&) { return Obj(MakeBackground(pres, master)); });
        return Obj(m);
    });
    return v;
}

struct ShowSettings
{
    // Shared by the handlers of one settings object, and made afresh with these defaults each time
    // SlideShowSettings is read.
    long advanceMode = 1, endingSlide = 0, startingSlide = 0, withNarration = -1, withAnimation = -1;
};

KXDispatch* MakePresentation(const AppPtr& app, const PresPtr& pres)
{
    auto* v = new Fns();
    v->Get("PageSetup", [pres](const KXDispatchArgs&) {
        auto* page = new Fns();
        for (const bool width : {true, false}) {
            // Points at the presentation's own width or height, so the change applies at once to
            // all slides. Shapes already placed are not moved or scaled.
            double* side = width ? &pres->width : &pres->height;
            const wxString name = width ? "SlideWidth" : "SlideHeight";
            page->Get(name, [pres, side](const KXDispatchArgs&) { return wxVariant(*side); });
            page->Put(name, [pres, side, width](const KXDispatchArgs& a) {
                *side = ClampSlideSide(a.Double(0), width ? "width" : "height");
            });
        }
        page->Put("SlideSize", [pres](const KXDispatchArgs& a) {
            // Only the first three size types change the slide, the first two to 720 by 540
            // points; the others are accepted and leave the size as it is.
            switch (a.Long(0, 1, 15)) {
            case 1: case 2: pres->width = 720.0, pres->height = 540.0; break;
            case 3: pres->width = 780.0, pres->height = 540.0; break;
            default: break;
            }
        });
        return Obj(page);
    });
    v->Get("Slides", [pres](const KXDispatchArgs&) {
        auto* slides = new Fns();
        slides->Get("Count", [pres](const KXDispatchArgs&) { return wxVariant(long(pres->slides.size())); });
        slides->Call("Item", [pres](const KXDispatchArgs& a) {
            return Obj(MakeSlide(pres, pres->slides[Index(a, 0, pres->slides.size())]));
        });
        slides->Call("Add", [pres](const KXDispatchArgs& a) {
            a.Expect(2, 2);
            const long index = a.Long(0);
            // The index is where the new slide will stand, so one past the last is allowed and
            // appends it.
            if (index < 1 || size_t(index) > pres->slides.size() + 1)
                NoItem();
            // Both arguments are checked by the time NewSlide runs, so a refused call uses up no
            // slide id.
            SlidePtr slide = pres->NewSlide(a.Long(1, 1, 36));
            // Every layout other than blank (12) starts with a title; no further placeholders are
            // made.
            if (slide->layout != 12)
                slide->shapes.push_back(NewTitle(*pres, *slide));
            pres->DressSlide(*slide);
            pres->slides.insert(pres->slides.begin() + (index - 1), slide);
            pres->saved = 0;
            return Obj(MakeSlide(pres, slide));
        });
        return Obj(slides);
    });
    v->Get("SlideShowSettings", [](const KXDispatchArgs&) {
        auto settings = std::make_shared<ShowSettings>();
        auto* s = new Fns();
        s->Long("AdvanceMode", settings, &settings->advanceMode, 1, 3);
        s->Long("EndingSlide", settings, &settings->endingSlide, 0, 32767);
        s->Long("StartingSlide", settings, &settings->startingSlide, 0, 32767);
        s->Flag("ShowWithNarration", settings, &settings->withNarration);
        s->Flag("ShowWithAnimation", settings, &settings->withAnimation);
        s->Call("Run", [](const KXDispatchArgs&) -> wxVariant { kxDispatchFail(_("Slide shows cannot be run here.")); });
        return Obj(s);
    });
    v->Get("FullName", [pres](const KXDispatchArgs&) { return wxVariant(pres->fullName); });
    v->Get("Name", [pres](const KXDispatchArgs&) { return wxVariant(wxFileName(pres->fullName).GetFullName()); });
    v->Flag("Saved", pres, &pres->saved);
    v->Call("SaveAs", [pres](const KXDispatchArgs& a) {
        const wxString path = a.String(0);
        // Without a format the package format 24 is used. Format 11 stands for the program's
        // default and is written the same way.
        const long format = a.Has(1) ? a.Long(1) : 24;
        if (format == 1)
            kxDispatchFail(wxString::Format(_("Saving \"%s\" as a PowerPoint 97-2003 presentation (.ppt) is not "
                                              "supported; save it as a .pptx presentation."), path));
        if (format != 24 && format != 11)
            kxDispatchFail(wxString::Format(_("The file format %ld is not supported."), format));
        wxString error;
        if (!WritePackage(*pres, path, error))
            kxDispatchFail(error);
        // Changed only after a successful write, so a failed SaveAs leaves name, saved state and
        // read-only flag alone. Clearing the flag lets a presentation opened read-only be saved
        // under its new name.
        pres->fullName = wxFileName(path).GetFullPath();
        pres->saved = -1;
        pres->readOnly = false;
        return wxVariant();
    });
    v->Call("Save", [pres](const KXDispatchArgs&) {
        // The name is empty for a presentation made by Add or opened as untitled, so there is no
        // file to write to yet.
        if (pres->fullName.empty())
            kxDispatchFail(_("The presentation has no file yet; use SaveAs."));
        if (pres->readOnly)
            kxDispatchFail(wxString::Format(_("\"%s\" is open read-only; use SaveAs."), pres->fullName));
        wxString error;
        if (!WritePackage(*pres, pres->fullName, error))
            kxDispatchFail(error);
        // The name and the read-only flag need no change here, as the file is the one already in
        // use.
        pres->saved = -1;
        return wxVariant();
    });
    v->Call("ApplyTemplate", [pres](const KXDispatchArgs& a) {
        wxString error;
        if (!ApplyDesign(*pres, a.String(0), error))
            kxDispatchFail(error);
        // The template's design is in the presentation now but not in its file, so it counts as
        // changed.
        pres->saved = 0;
        return wxVariant();
    });
    v->Call("Close", [app, pres](const KXDispatchArgs&) {
        auto& list = app->presentations;
        // Drops the presentation without saving it or asking. Views a client still holds keep its
        // data alive.
        list.erase(std::remove(list.begin(), list.end(), pres), list.end());
        return wxVariant();
    });
    return v;
}

KXDispatch* MakeApplication()
{
    // Each application object has its own list of presentations, kept alive by the handlers that
    // capture it.
    auto app = std::make_shared<AppState>();
    auto* v = new Fns();
    v->Get("Version", [](const KXDispatchArgs&) { return wxVariant(wxString("16.0")); });
    v->Get("Name", [](const KXDispatchArgs&) { return wxVariant(wxString("Microsoft PowerPoint")); });
    v->Flag("Visible", app, &app->visible);
    // Window settings are accepted, so that scripts setting them run on, but nothing is stored.
    for (const char* m : {"WindowState", "ShowWindowsInTaskbar", "DisplayAlerts"})
        v->Put(m, [](const KXDispatchArgs& a) { a.Long(0); });
    v->Call("Activate", [](const KXDispatchArgs&) { return wxVariant(); });
    v->Call("Quit", [app](const KXDispatchArgs&) {
        // Forgets the open presentations without saving them; the application object itself can
        // still be used to open others.
        app->presentations.clear();
        return wxVariant();
    });
    v->Get("ActivePresentation", [app](const KXDispatchArgs&) -> wxVariant {
        if (app->presentations.empty())
            kxDispatchFail(_("No presentation is open."));
        // The active presentation is the one added or opened last. After it is closed, the one
        // before it takes over.
        return Obj(MakePresentation(app, app->presentations.back()));
    });
    v->Get("Presentations", [app](const KXDispatchArgs&) {
        auto* list = new Fns();
        list->Get("Count", [app](const KXDispatchArgs&) { return wxVariant(long(app->presentations.size())); });
        list->Call("Item", [app](const KXDispatchArgs& a) {
            return Obj(MakePresentation(app, app->presentations[Index(a, 0, app->presentations.size())]));
        });
        list->Call("Add", [app](const KXDispatchArgs& a) {
            if (a.Has(0))
                a.Long(0);
            auto pres = std::make_shared<Presentation>();
            // A new presentation starts with no slides, no file name and the saved flag set.
            app->presentations.push_back(pres);
            return Obj(MakePresentation(app, pres));
        });
        list->Call("Open", [app](const KXDispatchArgs& a) {
            const wxString path = a.String(0);
            // The remaining arguments are checked before the file is read, so a wrong one fails
            // early.
            for (size_t i = 1; i < 4; ++i)
                if (a.Has(i))
                    a.Long(i);
            auto pres = std::make_shared<Presentation>();
            wxString error;
            // Read into an object the application does not list yet, so a failed open leaves no
            // empty presentation behind.
            if (!ReadPackage(*pres, path, error))
                kxDispatchFail(error);
            // Opened as untitled, the presentation keeps no name, and Save refuses it until SaveAs
            // gives it one; the file it came from cannot be overwritten by accident.
            if (!(a.Has(2) && a.Bool(2)))
                pres->fullName = wxFileName(path).GetFullPath();
            pres->readOnly = a.Has(1) && a.Bool(1);
            app->presentations.push_back(pres);
            return Obj(MakePresentation(app, pres));
        });
        return Obj(list);
    });
    return v;
}

} // namespace
} // namespace kxppt

// Each call gives a separate application with its own presentations; only the painters are common
// to all of them.
KXDispatch* kxCreatePresentationApplication()
{
    return kxppt::MakeApplication();
}

void kxRegisterPresentationProgram()
{
    KXProgIdRegistry& registry = KXProgIdRegistry::Get();
    // The test makes repeated calls harmless and leaves a program already registered under this
    // name in place.
    if (!registry.IsRegistered("Powerpoint.Application"))
        registry.Register("Powerpoint.Application", [] { return kxCreatePresentationApplication(); });
}

void kxSetPresentationPainters(KXSlidePainter slide, KXShapePainter shape)
{
    // Replaces both painters at once, so passing an empty one switches that kind of export off.
    // Existing objects see the change, since they look the painters up on each export.
    kxppt::ThePainters() = {std::move(slide), std::move(shape)};
}
