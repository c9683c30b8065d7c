// The package reader: a .pptx package back into the model, within the package reader's limits.
// Elements are matched by their local names, whatever prefix the writing program chose.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "platform/office/kxopcpackage.h"
#include "platform/office/presentation/kxpptxformat.h"
#include "platform/office/presentation/kxpresentationdata.h"

namespace kxppt {

namespace {

using namespace format;

// wxString::AfterLast gives the whole string when there is no colon, so "p:sld" and "sld" both
// come out as "sld".
wxString Local(const wxString& name)
{
    return name.AfterLast(':');
}

// A null node gives false, and so do text and comment nodes, so callers can pass a lookup's result
// straight in.
bool Is(const wxXmlNode* n, const char* local)
{
    return n && n->GetType() == wxXML_ELEMENT_NODE && Local(n->GetName()) == local;
}

// Takes the first match among the direct children, not deeper down. A null parent gives null, so
// lookups can be chained without testing each step.
const wxXmlNode* Child(const wxXmlNode* n, const char* local)
{
    for (const wxXmlNode* c = n ? n->GetChildren() : nullptr; c; c = c->GetNext())
        if (Is(c, local))
            return c;
    return nullptr;
}

// Follows one child name after another, taking the first match at each level. Once a step finds
// nothing, the remaining steps pass null along, so a broken path ends as null.
const wxXmlNode* Path(const wxXmlNode* n, std::initializer_list<const char*> locals)
{
    for (const char* l : locals)
        n = Child(n, l);
    return n;
}

// Calls f for the direct children with that local name, in document order. With a null name it
// gets every child, text nodes included, so such callers test the kind themselves. There is no way
// to stop early; a caller that wants to must keep a flag.
template <class F> void Each(const wxXmlNode* n, const char* local, F f)
{
    for (const wxXmlNode* c = n ? n->GetChildren() : nullptr; c; c = c->GetNext())
        if (!local || Is(c, local))
            f(c);
}

// The fallback stands in only for a missing attribute. One that is present but empty is returned
// as an empty string.
wxString Attr(const wxXmlNode* n, const char* local, const wxString& fallback = wxString())
{
    for (const wxXmlAttribute* a = n ? n->GetAttributes() : nullptr; a; a = a->GetNext())
        if (Local(a->GetName()) == local)
            return a->GetValue();
    return fallback;
}

// The relationship id of an element: its "id" attribute in the relationships namespace, told
// from a plain "id" by its prefix.
wxString RelId(const wxXmlNode* n)
{
    // On <p:sldId id="256" r:id="rId2"> the plain "id" has no colon and is passed over, so the
    // result is "rId2".
    for (const wxXmlAttribute* a = n ? n->GetAttributes() : nullptr; a; a = a->GetNext())
        if (a->GetName().Contains(":") && Local(a->GetName()) == "id")
            return a->GetValue();
    return wxString();
}

// The whole value must parse as an integer. A missing attribute, "indefinite" or "12.5" all give
// the fallback rather than a partial number.
long long Num(const wxXmlNode* n, const char* local, long long fallback = 0)
{
    long long v = 0;
    return Attr(n, local).ToLongLong(&v) ? v : fallback;
}

// Lengths are stored in EMU, 12700 to the point: 914400 becomes 72 points. The fallback is already
// in points and is not divided.
double Points(const wxXmlNode* n, const char* local, double fallback = 0.0)
{
    long long v = 0;
    return Attr(n, local).ToLongLong(&v) ? double(v) / EmuPerPoint : fallback;
}

// A missing attribute counts as false, so an attribute whose default is true must not be read
// through here; showMasterSp and advClick are compared with their "off" values instead.
bool On(const wxXmlNode* n, const char* local)
{
    const wxString v = Attr(n, local);
    return v == "1" || v == "true" || v == "on";
}

// Reads one slide, layout, master or notes part. Relationship ids are local to a part, so a
// slide's reader makes further readers for its layout, master and notes instead of reading them
// itself. They share the presentation and the blob map, while shape ids and inherited boxes stay
// with each reader.
class SlideReader
{
public:
    using Scheme = std::map<wxString, long>;
    using Fonts = std::map<wxString, wxString>; // "+mj-lt" and "+mn-lt" to the theme's faces

    // The package, presentation, blob map, scheme and fonts are kept as references and must
    // outlive the reader.
    SlideReader(const kxopc::Reader& package, const wxString& part, Presentation& p, std::map<wxString, int>& blobs,
                const Scheme& scheme, const Fonts& fonts)
        : m_package(package), m_part(part), m_p(p), m_blobs(blobs), m_scheme(scheme), m_fonts(fonts)
    {
        // Targets inside the package and outside hyperlinks go into separate maps, so Blob cannot
        // take an outside address for a part name.
        for (const kxopc::Relationship& r : package.Relationships(part))
            m_rels[r.id] = r;
        for (const kxopc::Relationship& r : package.ExternalHyperlinks(part))
            m_links[r.id] = r.target;
    }

    // Order matters here: the layout and master are read first because Tree needs their boxes and
    // title alignment, and timing comes after Tree because effects find their shapes through the
    // ids Tree records. False, with error set, only when the slide's own XML cannot be loaded; an
    // unreadable layout, master or notes part is passed over.
    bool Read(Slide& slide, wxString& error)
    {
        std::unique_ptr<wxXmlDocument> doc = m_package.Xml(m_part, error);
        if (!doc)
            return false;
        const wxXmlNode* root = doc->GetRoot();
        const wxXmlNode* cSld = Child(root, "cSld");
        slide.name = Attr(cSld, "name");
        if (const wxXmlNode* bgPr = Path(cSld, {"bg", "bgPr"}))
            FillFrom(bgPr, slide.background);
        // The attribute is true when absent, so only an explicit "0" or "false" turns the master's
        // shapes off.
        if (Attr(root, "showMasterSp") == "0" || Attr(root, "showMasterSp") == "false")
            slide.displayMasterShapes = 0;
        for (const auto& [id, rel] : m_rels)
            if (rel.type.EndsWith("/slideLayout")) {
                slide.layout = LayoutOf(rel.target);
                // A placeholder without a box of its own takes its layout's, else its master's.
                InheritedBoxes(rel.target);
                std::vector<ShapePtr> layoutShapes;
                // The layout's background is offered first. The master's reader gets the same Fill
                // and leaves it alone once the layout has set it.
                const bool showMaster = SlideReader(m_package, rel.target, m_p, m_blobs, m_scheme, m_fonts)
                                            .DrawnShapes(layoutShapes, slide.masterBackground);
                for (const kxopc::Relationship& up : m_package.Relationships(rel.target))
                    if (up.type.EndsWith("/slideMaster")) {
                        // The master's boxes are appended after the layout's, and Inherit takes
                        // the first match, so this order is what lets the layout win.
                        InheritedBoxes(up.target);
                        std::vector<ShapePtr> masterShapes;
                        // The master is read even when the layout hides its shapes, because its
                        // background may still be needed. Hiding drops only the shapes.
                        SlideReader(m_package, up.target, m_p, m_blobs, m_scheme, m_fonts)
                            .DrawnShapes(masterShapes, slide.masterBackground);
                        if (showMaster)
                            slide.masterShapes.insert(slide.masterShapes.end(), masterShapes.begin(), masterShapes.end());
                    }
                slide.masterShapes.insert(slide.masterShapes.end(), layoutShapes.begin(), layoutShapes.end());
            }
        // Shape ids in the model start at 2 on each slide and count upwards through groups. They
        // need not equal the ids in the file.
        int next = 2;
        Tree(Child(cSld, "spTree"), slide.shapes, next);
        for (const auto& [id, rel] : m_rels)
            if (rel.type.EndsWith("/notesSlide"))
                SlideReader(m_package, rel.target, m_p, m_blobs, m_scheme, m_fonts).NotesShapes(slide.notes);
        // Transition and timing are direct children of the root, not of cSld. A transition may
        // also sit inside an AlternateContent, which Alternate unpacks.
        Each(root, nullptr, [&](const wxXmlNode* n) {
            if (Is(n, "transition"))
                TransitionFrom(n, slide.transition);
            else if (Is(n, "AlternateContent"))
                Alternate(n, slide.transition);
            else if (Is(n, "timing"))
                Timing(n, slide);
        });
        return true;
    }

    // The shapes of a notes page part.
    void NotesShapes(std::vector<ShapePtr>& out)
    {
        wxString ignored;
        std::unique_ptr<wxXmlDocument> doc = m_package.Xml(m_part, ignored);
        int next = 2;
        if (doc)
            Tree(Path(doc->GetRoot(), {"cSld", "spTree"}), out, next);
    }

    // Appends what a layout or master part draws on its slides: its shapes but for its
    // placeholders, which only prompt. Its background goes to background unless that has one
    // already. False when the part hides its master's shapes.
    bool DrawnShapes(std::vector<ShapePtr>& out, Fill& background)
    {
        wxString ignored;
        std::unique_ptr<wxXmlDocument> doc = m_package.Xml(m_part, ignored);
        // A part that cannot be read counts as showing its master's shapes, the same as one
        // without the attribute.
        if (!doc)
            return true;
        if (const wxXmlNode* bgPr = Path(doc->GetRoot(), {"cSld", "bg", "bgPr"}); bgPr && background.kind == FillKind::Default)
            FillFrom(bgPr, background);
        std::vector<ShapePtr> shapes;
        int next = 2;
        Tree(Path(doc->GetRoot(), {"cSld", "spTree"}), shapes, next);
        // Placeholders can sit inside groups, so the filter goes down into each remaining shape's
        // children. Null entries go first, which makes the access to s->children valid.
        std::function<void(std::vector<ShapePtr>&)> drop = [&](std::vector<ShapePtr>& list) {
            std::erase_if(list, [](const ShapePtr& s) { return !s || s->type == Placeholder; });
            for (const ShapePtr& s : list)
                drop(s->children);
        };
        drop(shapes);
        out.insert(out.end(), shapes.begin(), shapes.end());
        const wxString show = Attr(doc->GetRoot(), "showMasterSp", "1");
        return show != "0" && show != "false";
    }

private:
    // Tells just two layouts apart: 12 for a layout of type "blank", 11 for any other, including
    // one with no type or one that cannot be read.
    long LayoutOf(const wxString& part) const
    {
        wxString ignored;
        std::unique_ptr<wxXmlDocument> doc = m_package.Xml(part, ignored);
        const wxString type = doc ? Attr(doc->GetRoot(), "type") : wxString();
        return type == "blank" ? 12 : 11;
    }

    // A placeholder's position on a layout or master, in points, kept with the two attributes by
    // which a slide's placeholder finds it again.
    struct InheritedBox
    {
        wxString type;
        wxString idx;
        double left, top, width, height;
    };

    // Collects placeholder boxes and the title alignment from one part. Call it for the layout
    // before the master: both the box lookup and the alignment keep the first value found.
    void InheritedBoxes(const wxString& part)
    {
        wxString ignored;
        std::unique_ptr<wxXmlDocument> doc = m_package.Xml(part, ignored);
        if (!doc)
            return;
        // A title's paragraphs that name no alignment take their layout's, else their master's
        // title placeholder's, else the master's title style: the first found holds.
        const auto titleAlign = [this](const wxXmlNode* lvl1) {
            if (m_titleAlign.empty() && !Attr(lvl1, "algn").empty())
                m_titleAlign = Attr(lvl1, "algn");
        };
        // Only direct "sp" children of the shape tree are looked at, so placeholders inside groups
        // are not recorded.
        Each(Path(doc->GetRoot(), {"cSld", "spTree"}), "sp", [&](const wxXmlNode* sp) {
            const wxXmlNode* ph = Path(sp, {"nvSpPr", "nvPr", "ph"});
            if (ph && IsTitle(Attr(ph, "type")))
                titleAlign(Path(sp, {"txBody", "lstStyle", "lvl1pPr"}));
            // A placeholder without its own xfrm adds no box. A slide's placeholder that would
            // have matched it then falls through to the master's entry.
            const wxXmlNode* xfrm = Path(sp, {"spPr", "xfrm"});
            if (!ph || !xfrm)
                return;
            kxppt::Shape box;
            Box(xfrm, box);
            // A missing type is stored as "body", the same default Inherit uses, so the two
            // compare equal.
            m_inherited.push_back({Attr(ph, "type", "body"), Attr(ph, "idx"), box.left, box.top, box.width, box.height});
        });
        // This comes after the shapes so that the style applies only when no title placeholder
        // named an alignment. A layout has no txStyles, and the null path then does nothing.
        titleAlign(Path(doc->GetRoot(), {"txStyles", "titleStyle", "lvl1pPr"}));
    }

    // Both title types share alignment rules; "ctrTitle" is the centred title of a title slide.
    static bool IsTitle(const wxString& type) { return type == "title" || type == "ctrTitle"; }

    // The box a placeholder inherits: the first of the same index, else of the same type.
    void Inherit(const wxXmlNode* ph, kxppt::Shape& s) const
    {
        const wxString idx = Attr(ph, "idx");
        const wxString type = Attr(ph, "type", "body");
        // A slide's placeholder may name a sibling type of the one on its layout: "ctrTitle"
        // counts as "title" and "obj" as "body". A slide's "title" thus finds a layout's
        // "ctrTitle".
        auto sameType = [](const wxString& a, const wxString& b) {
            auto norm = [](const wxString& t) { return t == "ctrTitle" ? wxString("title") : t == "obj" ? wxString("body") : t; };
            return norm(a) == norm(b);
        };
        const InheritedBox* found = nullptr;
        // An index counts only together with a matching type, since one index can stand for
        // different kinds of placeholder on the layout and the master.
        for (const InheritedBox& b : m_inherited)
            if (!idx.empty() && b.idx == idx && sameType(b.type, type)) {
                found = &b;
                break;
            }
        // The second pass runs only in effect when the first found nothing, and the test of found
        // keeps the earliest match, so a layout's box is preferred to the master's.
        for (const InheritedBox& b : m_inherited)
            if (!found && sameType(b.type, type))
                found = &b;
        // Without a match the shape keeps the box it had. Rotation and flips are not inherited,
        // only position and size.
        if (found) {
            s.left = found->left, s.top = found->top;
            s.width = found->width, s.height = found->height;
        }
    }

    // A picture or media part, read once however many shapes use it.
    int Blob(const wxString& rid)
    {
        const auto rel = m_rels.find(rid);
        if (rel == m_rels.end())
            return -1;
        const wxString& target = rel->second.target;
        // The map is keyed by the part's name, not by the relationship id, because two slides can
        // reach one picture through different ids. The map is shared by all readers of one load,
        // so both get the same index.
        if (const auto it = m_blobs.find(target); it != m_blobs.end())
            return it->second;
        const std::string* bytes = m_package.Part(target);
        if (!bytes)
            return -1;
        kxppt::Blob b;
        // The bytes are copied into shared ownership, so the model stays valid after the package
        // reader is gone.
        b.bytes = std::make_shared<const std::string>(*bytes);
        // ContentTypeOf expects a lower-case extension without a dot.
        b.extension = wxFileName(target).GetExt().Lower();
        b.contentType = ContentTypeOf(b.extension);
        const int index = m_p.AddBlob(std::move(b));
        m_blobs[target] = index;
        return index;
    }

    // holder is the element around the colour, such as solidFill or gs. Colours come back as
    // 0x00BBGGRR. transparency may be null when the caller has no use for it, as with text runs.
    long ColorFrom(const wxXmlNode* holder, double* transparency) const
    {
        const wxXmlNode* c = Child(holder, "srgbClr");
        if (!c)
            c = Child(holder, "sysClr");
        if (!c) {
            // A theme colour: the presentation's theme gives its value.
            const wxXmlNode* scheme = Child(holder, "schemeClr");
            wxString v = Attr(scheme, "val");
            // Slides speak of text and background colours, while the theme stores dark and light
            // ones, so tx1 is looked up as dk1 and bg1 as lt1. Other names, such as accent1, go
            // through unchanged.
            v = v == "tx1" ? "dk1" : v == "bg1" ? "lt1" : v == "tx2" ? "dk2" : v == "bg2" ? "lt2" : v;
            const auto it = m_scheme.find(v);
            // A name the theme lacks, or a holder with no colour element at all, gives black.
            const long rgb = it == m_scheme.end() ? 0 : it->second;
            if (transparency)
                if (const wxXmlNode* alpha = Child(scheme, "alpha"))
                    *transparency = 1.0 - double(Num(alpha, "val", 100000)) / 100000.0;
            return rgb;
        }
        // A system colour is taken at the value the writing program last saw, in lastClr, rather
        // than asked of this machine, so a file looks the same everywhere.
        const long rgb = RgbFrom(Is(c, "sysClr") ? Attr(c, "lastClr", "000000") : Attr(c, "val"));
        if (transparency) {
            // The file stores opacity in thousandths of a percent and the model stores
            // transparency: an alpha of 25000 is 25 % opaque and becomes 0.75. Without an alpha
            // the colour is fully opaque.
            const wxXmlNode* alpha = Child(c, "alpha");
            *transparency = alpha ? std::clamp(1.0 - double(Num(alpha, "val", 100000)) / 100000.0, 0.0, 1.0) : 0.0;
        }
        return rgb;
    }

    // Reads the fill child of a background, shape or table cell. If none of the four kinds is
    // present, f is left untouched, so a Default fill stays Default and callers can tell "not set"
    // from "no fill".
    void FillFrom(const wxXmlNode* holder, Fill& f)
    {
        if (Child(holder, "noFill")) {
            f.kind = FillKind::None;
        } else if (const wxXmlNode* solid = Child(holder, "solidFill")) {
            f.kind = FillKind::Solid;
            f.color = ColorFrom(solid, &f.transparency);
        } else if (const wxXmlNode* blip = Child(holder, "blipFill")) {
            f.blob = Blob(Attr(Child(blip, "blip"), "embed"));
            // A picture fill whose part cannot be found becomes no fill, so no Picture or Texture
            // fill is left with a blob of -1. A tile child makes it a texture.
            f.kind = f.blob < 0 ? FillKind::None : Child(blip, "tile") ? FillKind::Texture : FillKind::Picture;
            // amt is the opacity that remains: 30000 gives a transparency of 0.7.
            if (const wxXmlNode* amt = Path(blip, {"blip", "alphaModFix"}))
                f.transparency = 1.0 - double(Num(amt, "amt", 100000)) / 100000.0;
        } else if (const wxXmlNode* grad = Child(holder, "gradFill")) {
            f.kind = FillKind::Gradient;
            // Stop positions run from 0 to 100000 in the file and from 0 to 1 here, so 50000
            // becomes 0.5. The stops keep the file's order.
            Each(Child(grad, "gsLst"), "gs", [&](const wxXmlNode* gs) {
                GradientStop s;
                s.position = double(Num(gs, "pos")) / 100000.0;
                s.color = ColorFrom(gs, &s.transparency);
                f.stops.push_back(s);
            });
            // The two plain colours of the model are filled from the outer stops, for code that
            // knows a gradient by two colours only.
            if (!f.stops.empty()) {
                f.color = f.stops.front().color;
                f.backColor = f.stops.back().color;
            }
            // Angles are in 60000ths of a degree. With no lin element or angle the default 5400000
            // gives 90 degrees.
            f.angle = double(Num(Child(grad, "lin"), "ang", 5400000)) / 60000.0;
        }
    }

    // A null ln changes nothing, so set tells whether the file said anything about the line at
    // all. Shapes and table cell borders both come through here.
    void LineFrom(const wxXmlNode* ln, Line& l)
    {
        if (!ln)
            return;
        l.set = true;
        // Without a width the line is 0.75 points, that is 9525 EMU.
        l.weight = Points(ln, "w", 0.75);
        if (Child(ln, "noFill"))
            l.visible = false;
        else if (const wxXmlNode* solid = Child(ln, "solidFill"))
            l.color = ColorFrom(solid, &l.transparency);
        l.dash = DashFrom(Attr(Child(ln, "prstDash"), "val", "solid"));
        // The position in these tables is the model's value less one, so their order must not
        // change.
        static const char* const heads[] = {"none", "triangle", "stealth", "diamond", "oval", "arrow"};
        static const char* const sizes[] = {"sm", "med", "lg"};
        // The result counts from 1: "stealth" is third in heads and gives 3. An unknown name gives
        // the fallback, which callers also pass as a 1-based value.
        auto index = [](const char* const* names, size_t n, const wxString& v, long fallback) {
            for (size_t i = 0; i < n; ++i)
                if (v == names[i])
                    return long(i + 1);
            return fallback;
        };
        // headEnd belongs to the beginning of the line and tailEnd to its end, which is easy to
        // read the wrong way round.
        for (const bool end : {false, true}) {
            const wxXmlNode* e = Child(ln, end ? "tailEnd" : "headEnd");
            long* a = end ? l.endArrow : l.beginArrow;
            if (!e)
                continue;
            // Each arrow array holds length, type and width in that order: slot 0 is "len", 1 is
            // "type" and 2 is "w". Sizes default to "med", which is 2.
            a[1] = index(heads, 6, Attr(e, "type", "none"), 1);
            a[2] = index(sizes, 3, Attr(e, "w", "med"), 2);
            a[0] = index(sizes, 3, Attr(e, "len", "med"), 2);
        }
    }

    // Only an outer shadow is read. Without one the shadow stays as it was.
    void ShadowFrom(const wxXmlNode* effects, Shadow& s) const
    {
        const wxXmlNode* o = Child(effects, "outerShdw");
        if (!o)
            return;
        s.visible = true;
        s.blur = Points(o, "blurRad");
        // The file gives a distance and a direction, the model an offset on each axis. A dist of
        // 38100 (3 points) with a dir of 2700000 (45 degrees) gives about 2.12 points both to the
        // right and down.
        const double dist = Points(o, "dist");
        const double dir = double(Num(o, "dir")) / 60000.0 * M_PI / 180.0;
        s.offsetX = dist * std::cos(dir);
        s.offsetY = dist * std::sin(dir);
        s.color = ColorFrom(o, &s.transparency);
    }

    // Static because it needs nothing from the package, and shared by shapes, groups, table frames
    // and the boxes of layout placeholders. A null xfrm leaves the shape's box alone, which lets
    // Inherit fill it later.
    static void Box(const wxXmlNode* xfrm, kxppt::Shape& s)
    {
        if (!xfrm)
            return;
        // Rotation is in 60000ths of a degree, so 5400000 is 90.
        s.rotation = double(Num(xfrm, "rot")) / 60000.0;
        s.flipH = On(xfrm, "flipH");
        s.flipV = On(xfrm, "flipV");
        const wxXmlNode* off = Child(xfrm, "off");
        const wxXmlNode* ext = Child(xfrm, "ext");
        s.left = Points(off, "x");
        s.top = Points(off, "y");
        s.width = Points(ext, "cx");
        s.height = Points(ext, "cy");
    }

    // The wrapper element has a different name for each kind of shape, but the cNvPr inside it is
    // the same, so callers pass the wrapper.
    void NonVisual(const wxXmlNode* nv, kxppt::Shape& s)
    {
        const wxXmlNode* c = Child(nv, "cNvPr");
        s.name = Attr(c, "name");
        if (On(c, "hidden"))
            s.visible = 0;
        if (const wxXmlNode* link = Child(c, "hlinkClick")) {
            s.hasClickLink = true;
            // The link may be outside the package or name a part of it; LinkTarget settles which.
            // An unresolved id still leaves hasClickLink set, with an empty address.
            s.clickLink = LinkTarget(RelId(link));
            if (const wxXmlNode* snd = Child(link, "snd"))
                s.clickSound = Blob(Attr(snd, "embed"));
        }
    }

    // s.type must be set before this runs: only an AutoShape takes its shape number from the
    // preset, while a text box or picture keeps just the adjust values.
    void Geometry(const wxXmlNode* spPr, kxppt::Shape& s)
    {
        const wxXmlNode* geom = Child(spPr, "prstGeom");
        if (geom && s.type == AutoShape)
            s.autoShapeType = AutoShapeOf(Attr(geom, "prst", "rect"));
        Each(Child(geom, "avLst"), "gd", [&](const wxXmlNode* gd) {
            long long v = 0;
            // A formula looks like "val 16667". The part after the first space is read and divided
            // by 100000, giving 0.16667. Formulas whose remainder is not a plain integer are
            // skipped.
            if (Attr(gd, "fmla").AfterFirst(' ').ToLongLong(&v))
                s.adjustments.push_back(double(v) / 100000.0);
        });
    }

    // Common to shapes, pictures and connectors. Call it once s.type is set, since Geometry
    // depends on it.
    void Properties(const wxXmlNode* spPr, kxppt::Shape& s)
    {
        Box(Child(spPr, "xfrm"), s);
        Geometry(spPr, s);
        FillFrom(spPr, s.fill);
        LineFrom(Child(spPr, "ln"), s.line);
        ShadowFrom(Child(spPr, "effectLst"), s.shadow);
    }

    // A hyperlink's address: outside the package as written, else the part it names.
    wxString LinkTarget(const wxString& rid) const
    {
        // Outside addresses are looked up first. An id found in neither map gives an empty
        // address.
        if (const auto outside = m_links.find(rid); outside != m_links.end())
            return outside->second;
        const auto rel = m_rels.find(rid);
        return rel == m_rels.end() ? wxString() : rel->second.target;
    }

    // A face as runs name it: the theme's faces by their names.
    wxString Face(const wxString& name) const
    {
        if (!name.StartsWith("+"))
            return name;
        // Only the two latin theme names are in the map, so another theme reference, such as an
        // East Asian one, gives an empty name.
        const auto face = m_fonts.find(name);
        return face == m_fonts.end() ? wxString() : face->second;
    }

    // Without rPr a run takes just the theme's body face and otherwise keeps the defaults of
    // RunFormat.
    void RunFrom(const wxXmlNode* rPr, RunFormat& f)
    {
        if (!rPr) {
            const auto face = m_fonts.find("+mn-lt");
            if (face != m_fonts.end())
                f.name = face->second;
            return;
        }
        // Sizes are in hundredths of a point: 1800 is 18. A missing or zero size leaves the
        // default in place.
        const long long sz = Num(rPr, "sz", 0);
        if (sz > 0)
            f.size = double(sz) / 100.0;
        // Flags follow the automation convention of -1 for true and 0 for false, here and
        // throughout the model.
        f.bold = On(rPr, "b") ? -1 : 0;
        f.italic = On(rPr, "i") ? -1 : 0;
        const wxString u = Attr(rPr, "u", "none");
        f.underline = u != "none" ? -1 : 0;
        const long long baseline = Num(rPr, "baseline", 0);
        // The file gives the shift as a signed amount and only its direction is kept: 30000
        // becomes 1 for superscript, -25000 becomes -1 for subscript.
        f.baseline = baseline > 0 ? 1 : baseline < 0 ? -1 : 0;
        if (const wxXmlNode* solid = Child(rPr, "solidFill"))
            f.color = ColorFrom(solid, nullptr);
        if (const wxXmlNode* latin = Child(rPr, "latin"))
            f.name = Attr(latin, "typeface");
        // The theme's faces by their names; a run that names none is in the theme's body face.
        if (f.name.empty())
            f.name = "+mn-lt";
        f.name = Face(f.name);
        if (const wxXmlNode* link = Child(rPr, "hlinkClick")) {
            f.hasLink = true;
            f.link = LinkTarget(RelId(link));
        }
    }

    // inheritedAlign: the algn of paragraphs that name none, empty for left.
    void Body(const wxXmlNode* tx, TextBody& body, const wxString& inheritedAlign = wxString())
    {
        const wxXmlNode* pr = Child(tx, "bodyPr");
        body.wordWrap = Attr(pr, "wrap", "square") == "none" ? 0 : -1;
        // The defaults are the format's insets, 91440 EMU at the sides and 45720 above and below,
        // written here in points. The order is left, top, right, bottom.
        body.margins[0] = Points(pr, "lIns", 7.2);
        body.margins[1] = Points(pr, "tIns", 3.6);
        body.margins[2] = Points(pr, "rIns", 7.2);
        body.margins[3] = Points(pr, "bIns", 3.6);
        const wxString anchor = Attr(pr, "anchor", "t");
        // Anchors become 1 for top, 3 for middle and 4 for bottom. Any other value of the
        // attribute is taken as top.
        body.anchor = anchor == "ctr" ? 3 : anchor == "b" ? 4 : 1;
        // 1 means the shape grows to fit its text, 2 that the text shrinks to fit the shape, 0
        // that neither happens.
        body.autoSize = Child(pr, "spAutoFit") ? 1 : Child(pr, "normAutofit") ? 2 : 0;
        // The five levels are named lvl1pPr to lvl5pPr in the file and numbered from 0 in the
        // arrays. A level not listed keeps the body's default margins.
        for (int i = 0; i < 5; ++i)
            if (const wxXmlNode* lvl = Child(Child(tx, "lstStyle"), wxString::Format("lvl%dpPr", i + 1).c_str())) {
                body.leftMargin[i] = Points(lvl, "marL");
                // indent is relative to marL, while the model wants the first line's own margin.
                // With marL 342900 and indent -342900, a hanging bullet, the left margin is 27
                // points and the first line starts at 0.
                body.firstMargin[i] = body.leftMargin[i] + Points(lvl, "indent");
            }
        // text and fmt run in parallel: each UTF-16 unit has one entry in fmt, an index into the
        // body's interned run formats. Whatever adds to one must add as much to the other.
        std::u16string text;
        std::vector<int> fmt;
        std::vector<ParaFormat> paras;
        Each(tx, "p", [&](const wxXmlNode* p) {
            // A paragraph mark goes between paragraphs, not after the last, so two paragraphs "a"
            // and "b" make "a\rb". The mark takes the format of the character before it, or format
            // 0 when nothing comes before.
            if (!paras.empty()) {
                text.push_back(u'\r');
                fmt.push_back(fmt.empty() ? 0 : fmt.back());
            }
            ParaFormat pf;
            const wxXmlNode* pPr = Child(p, "pPr");
            const wxXmlNode* own = Path(tx, {"lstStyle", "lvl1pPr"});
            // A paragraph's own algn comes first, then the body's list style, then what the title
            // inherits, and last left.
            const wxString fallback = !Attr(own, "algn").empty() ? Attr(own, "algn")
                                      : inheritedAlign.empty()        ? wxString("l")
                                                                      : inheritedAlign;
            pf.align = AlignFrom(Attr(pPr, "algn", fallback));
            // Levels count from 0 in the file and from 1 in the model. The clamp keeps a level out
            // of range from reaching code that indexes by it.
            pf.level = std::clamp<long>(long(Num(pPr, "lvl", 0)) + 1, 1, MaxIndentLevel);
            if (const wxXmlNode* sb = Path(pPr, {"spcBef", "spcPts"}))
                pf.spaceBefore = double(Num(sb, "val")) / 100.0;
            if (const wxXmlNode* sa = Path(pPr, {"spcAft", "spcPts"}))
                pf.spaceAfter = double(Num(sa, "val")) / 100.0;
            if (const wxXmlNode* ch = Child(pPr, "buChar")) {
                pf.bulletType = 1;
                const std::u16string c = ToUtf16(Attr(ch, "char"));
                // The model holds one UTF-16 unit for the bullet, so just the first is kept. An
                // empty char attribute gives 8226, the round bullet.
                pf.bulletChar = c.empty() ? 8226 : long(c[0]);
                pf.bulletFont = Face(Attr(Child(pPr, "buFont"), "typeface"));
            } else if (const wxXmlNode* num = Child(pPr, "buAutoNum")) {
                pf.bulletType = 2;
                pf.bulletStyle = AutoNumberFrom(Attr(num, "type"));
                pf.bulletStart = long(Num(num, "startAt", 1));
            }
            // The paragraph is recorded before its runs are read, because the endParaRPr test
            // below counts it.
            paras.push_back(pf);
            Each(p, nullptr, [&](const wxXmlNode* r) {
                RunFormat f;
                if (Is(r, "r") || Is(r, "fld")) {
                    RunFrom(Child(r, "rPr"), f);
                    const wxXmlNode* t = Child(r, "t");
                    const std::u16string piece = ToUtf16(t ? t->GetNodeContent() : wxString());
                    text += piece;
                    // One index is inserted per UTF-16 unit, not per character, so a character
                    // outside the basic plane gets two.
                    fmt.insert(fmt.end(), piece.size(), body.Intern(f));
                } else if (Is(r, "br")) {
                    RunFrom(Child(r, "rPr"), f);
                    // A line break within a paragraph is a vertical tab, which keeps it apart from
                    // the "\r" that ends a paragraph.
                    text.push_back(u'\v');
                    fmt.push_back(body.Intern(f));
                } else if (Is(r, "endParaRPr") && paras.size() == 1 && text.empty()) {
                    RunFrom(r, f);
                    body.emptyFormat = body.Intern(f);
                }
            });
        });
        // A body has at least one paragraph, even when its txBody holds none, so later code can
        // rely on a first entry.
        if (paras.empty())
            paras.emplace_back();
        body.text = std::move(text);
        body.fmt = std::move(fmt);
        body.paras = std::move(paras);
    }

    // The chart part's first plot as its cache holds it; null when there is nothing to draw.
    std::unique_ptr<Chart> ChartFrom(const wxString& rid) const
    {
        const auto rel = m_rels.find(rid);
        wxString ignored;
        std::unique_ptr<wxXmlDocument> doc = rel == m_rels.end() ? nullptr : m_package.Xml(rel->second.target, ignored);
        const wxXmlNode* plot = doc ? Path(doc->GetRoot(), {"chart", "plotArea"}) : nullptr;
        auto chart = std::make_unique<Chart>();
        const wxXmlNode* kind = nullptr;
        Each(plot, nullptr, [&](const wxXmlNode* c) {
            const wxString name = Local(c->GetName());
            // Only the first plot counts, so a chart that combines columns with a line is read as
            // columns. The test on the suffix also passes over the axes and layout elements beside
            // it.
            if (kind || !name.EndsWith("Chart"))
                return;
            kind = c;
            if (name == "lineChart" || name == "line3DChart" || name == "scatterChart" || name == "radarChart")
                chart->kind = Chart::Lines;
            else if (name == "pieChart" || name == "pie3DChart" || name == "doughnutChart" || name == "ofPieChart")
                chart->kind = Chart::Pie;
            else if (name == "areaChart" || name == "area3DChart")
                chart->kind = Chart::Area;
            else
                chart->kind = Attr(Child(c, "barDir"), "val", "col") == "bar" ? Chart::Bars : Chart::Columns;
        });
        // The cached points of a reference, by index.
        auto points = [](const wxXmlNode* holder) {
            // Points carry their own index and may leave gaps. Those with idx 0 and 2 alone give
            // three entries, the middle one empty.
            std::vector<wxString> out;
            const wxXmlNode* cache = nullptr;
            // A value can be a reference with a cache or a literal list; the empty first name
            // marks the literals, which sit directly in the holder. The first form present is
            // used.
            for (const auto& [ref, cached] : {std::pair{"strRef", "strCache"}, {"numRef", "numCache"},
                                              {"multiLvlStrRef", "multiLvlStrCache"}, {"", "strLit"}, {"", "numLit"}})
                if (!cache)
                    cache = *ref ? Child(Child(holder, ref), cached) : Child(holder, cached);
            // Categories with several levels keep each in its own lvl element, and only the first
            // is taken.
            if (cache && Child(cache, "lvl"))
                cache = Child(cache, "lvl");
            Each(cache, "pt", [&](const wxXmlNode* pt) {
                const long long i = Num(pt, "idx", -1);
                // The cap stops a wild index in the file from making the vector grow without
                // limit. Points above 10000 are dropped.
                if (i < 0 || i > 10000)
                    return;
                if (out.size() <= size_t(i))
                    out.resize(size_t(i) + 1);
                const wxXmlNode* v = Child(pt, "v");
                out[size_t(i)] = v ? v->GetNodeContent() : wxString();
            });
            return out;
        };
        Each(kind, "ser", [&](const wxXmlNode* ser) {
            Chart::Series series;
            const std::vector<wxString> name = points(Child(ser, "tx"));
            if (!name.empty())
                series.name = name.front();
            else if (const wxXmlNode* v = Path(ser, {"tx", "v"}))
                series.name = v->GetNodeContent();
            // Scatter charts keep their values under yVal and their horizontal positions under
            // xVal, where other kinds use val and cat.
            for (const wxString& text : points(Child(ser, "val") ? Child(ser, "val") : Child(ser, "yVal"))) {
                double value = 0;
                // Gaps and text that is no finite number become 0 rather than being skipped, so
                // that later values stay lined up with their categories. ToCDouble reads a point
                // as the decimal mark in any locale.
                series.values.push_back(text.ToCDouble(&value) && std::isfinite(value) ? value : 0.0);
            }
            if (const wxXmlNode* solid = Path(ser, {"spPr", "solidFill"}))
                series.color = ColorFrom(solid, nullptr);
            // The first series that has categories supplies them for the whole chart.
            if (chart->categories.empty())
                chart->categories = points(Child(ser, "cat") ? Child(ser, "cat") : Child(ser, "xVal"));
            chart->series.push_back(std::move(series));
        });
        // Having a series also means the document was loaded, so doc may be used without a test
        // from here on.
        if (chart->series.empty())
            return nullptr;
        // The title the chart shows: its own text, or the one series' name that stands for it.
        const wxXmlNode* c = doc->GetRoot() ? Child(doc->GetRoot(), "chart") : nullptr;
        if (const wxXmlNode* title = Child(c, "title")) {
            Each(Path(title, {"tx", "rich"}), "p", [&](const wxXmlNode* p) {
                if (!chart->title.empty())
                    chart->title += " ";
                Each(p, "r", [&](const wxXmlNode* r) {
                    if (const wxXmlNode* t = Child(r, "t"))
                        chart->title += t->GetNodeContent();
                });
            });
            if (chart->title.empty() && chart->series.size() == 1)
                chart->title = chart->series.front().name;
        }
        // The legend element's mere presence shows the legend.
        chart->legend = Child(c, "legend") != nullptr;
        return chart;
    }

    // Turns the children of a shape tree, a group or an AlternateContent branch into shapes, in
    // file order. next is shared through the recursion, so ids stay unique within the part.
    // Unknown elements, which include the tree's own property nodes, are skipped and use up no id.
    void Tree(const wxXmlNode* tree, std::vector<ShapePtr>& shapes, int& next)
    {
        Each(tree, nullptr, [&](const wxXmlNode* n) {
            auto s = std::make_shared<kxppt::Shape>();
            if (Is(n, "sp")) {
                const wxXmlNode* nv = Child(n, "nvSpPr");
                NonVisual(nv, *s);
                const wxXmlNode* ph = Path(nv, {"nvPr", "ph"});
                // Being a placeholder outranks being a text box. The type must be settled before
                // Properties, whose Geometry step reads it.
                s->type = ph ? Placeholder : On(Child(nv, "cNvSpPr"), "txBox") ? TextBox : AutoShape;
                if (ph)
                    s->placeholder = PlaceholderFrom(Attr(ph, "type"));
                Properties(Child(n, "spPr"), *s);
                // Only a placeholder without its own xfrm inherits. One that has it keeps its box
                // even where the layout differs.
                if (ph && !Path(n, {"spPr", "xfrm"}))
                    Inherit(ph, *s);
                // A shape that names no line colour, itself or through its style, has no
                // line: a bare <a:ln> only sets the width a line would have. A placeholder
                // without one has the line of the placeholder it comes from.
                if (const wxXmlNode* ln = Path(n, {"spPr", "ln"}); !ph || ln) {
                    const bool coloured = ln && (Child(ln, "noFill") || Child(ln, "solidFill") || Child(ln, "gradFill") ||
                                                 Child(ln, "pattFill"));
                    // An lnRef of 0, or none, means the style draws no line either. With a higher
                    // index the line stays visible although the shape names no colour.
                    if (!coloured && Num(Path(n, {"style", "lnRef"}), "idx", 0) == 0) {
                        s->line.set = true;
                        s->line.visible = false;
                    }
                }
                s->text = std::make_unique<TextBody>();
                if (const wxXmlNode* tx = Child(n, "txBody"))
                    Body(tx, *s->text, ph && IsTitle(Attr(ph, "type")) ? m_titleAlign : wxString());
            } else if (Is(n, "pic")) {
                const wxXmlNode* nv = Child(n, "nvPicPr");
                NonVisual(nv, *s);
                s->lockAspect = On(Path(nv, {"cNvPicPr", "picLocks"}), "noChangeAspect") ? -1 : 0;
                s->type = Picture;
                // For a media clip this is the still picture shown on the slide. The clip itself
                // goes into s->media.
                s->blob = Blob(Attr(Path(n, {"blipFill", "blip"}), "embed"));
                if (const wxXmlNode* crop = Path(n, {"blipFill", "srcRect"})) {
                    const char* const sides[] = {"l", "t", "r", "b"};
                    // The share cut from each side is in 100000ths, so 25000 is a quarter.
                    // Negative values are kept, since they add room around the picture, and the
                    // limit of 0.99 keeps one side from removing all of it.
                    for (int i = 0; i < 4; ++i)
                        s->crop[i] = std::clamp(double(Num(crop, sides[i], 0)) / 100000.0, -10.0, 0.99);
                }
                const wxXmlNode* nvPr = Child(nv, "nvPr");
                const wxXmlNode* audio = Child(nvPr, "audioFile");
                const wxXmlNode* video = Child(nvPr, "videoFile");
                if (audio || video) {
                    s->type = Media;
                    s->mediaType = audio ? 2 : 3;
                    // The embedded clip named in the extension is tried first, then the link
                    // attribute of the audio or video element. If neither leads to a part, media
                    // is -1.
                    const wxXmlNode* media = Path(nvPr, {"extLst", "ext", "media"});
                    s->media = media ? Blob(Attr(media, "embed")) : -1;
                    if (s->media < 0)
                        s->media = Blob(Attr(audio ? audio : video, "link"));
                }
                Properties(Child(n, "spPr"), *s);
            } else if (Is(n, "cxnSp")) {
                NonVisual(Child(n, "nvCxnSpPr"), *s);
                s->type = LineShape;
                Properties(Child(n, "spPr"), *s);
            } else if (Is(n, "grpSp")) {
                NonVisual(Child(n, "nvGrpSpPr"), *s);
                s->type = Group;
                Box(Path(n, {"grpSpPr", "xfrm"}), *s);
                // The group takes its id before its children, so a group with id 2 has children 3
                // and 4. It is registered here because this branch returns before the common
                // ending.
                s->id = next++;
                m_byId[Num(Path(n, {"nvGrpSpPr", "cNvPr"}), "id", -1)] = s;
                Tree(n, s->children, next);
                shapes.push_back(s);
                return;
            } else if (Is(n, "AlternateContent")) {
                // What a program that knows none of the newer forms shows is the fallback.
                const wxXmlNode* fallback = Child(n, "Fallback");
                // The chosen branch's shapes are appended straight to the current list, in place.
                // An empty Fallback would lose the object, so Choice is read then.
                Tree(fallback && fallback->GetChildren() ? fallback : Child(n, "Choice"), shapes, next);
                return;
            } else if (Is(n, "graphicFrame")) {
                NonVisual(Child(n, "nvGraphicFramePr"), *s);
                Box(Child(n, "xfrm"), *s);
                const wxXmlNode* tbl = Path(n, {"graphic", "graphicData", "tbl"});
                if (const wxXmlNode* chart = Path(n, {"graphic", "graphicData", "chart"}); chart && !tbl) {
                    s->type = ChartShape;
                    s->chart = ChartFrom(RelId(chart));
                    // A chart with nothing to draw is dropped before an id is taken, so the
                    // numbering has no gap.
                    if (!s->chart)
                        return;
                    s->id = next++;
                    m_byId[Num(Path(n, {"nvGraphicFramePr", "cNvPr"}), "id", -1)] = s;
                    shapes.push_back(s);
                    return;
                }
                if (!tbl)
                    return; // other embedded objects are not kept
                s->type = TableShape;
                s->table = std::make_unique<Table>();
                Table& t = *s->table;
                // The grid decides the number of columns; rows are made to fit it below.
                Each(Child(tbl, "tblGrid"), "gridCol", [&](const wxXmlNode* c) { t.columnWidths.push_back(Points(c, "w")); });
                t.columns = int(t.columnWidths.size());
                // spans and covered hold one entry per cell, in step with t.cells. Each place that
                // adds a cell must add to all three.
                std::vector<std::pair<int, int>> spans;
                std::vector<char> covered;
                Each(tbl, "tr", [&](const wxXmlNode* tr) {
                    t.rowHeights.push_back(Points(tr, "h"));
                    int c = 0;
                    Each(tr, "tc", [&](const wxXmlNode* tc) {
                        // Cells beyond the grid are ignored, though c still counts them.
                        if (c++ >= t.columns)
                            return;
                        // A cell merged into another is still present in the file and marked as
                        // such, so it keeps its place in the row.
                        covered.push_back(On(tc, "hMerge") || On(tc, "vMerge"));
                        // At least 1, so that a zero or negative span in the file cannot make an
                        // empty area.
                        spans.emplace_back(std::max(1, int(Num(tc, "rowSpan", 1))), std::max(1, int(Num(tc, "gridSpan", 1))));
                        auto cell = std::make_shared<kxppt::Shape>();
                        cell->type = TextBox;
                        cell->text = std::make_unique<TextBody>();
                        if (const wxXmlNode* tx = Child(tc, "txBody"))
                            Body(tx, *cell->text);
                        const wxXmlNode* tcPr = Child(tc, "tcPr");
                        FillFrom(tcPr, cell->fill);
                        const char* const sides[] = {"lnL", "lnT", "lnR", "lnB"};
                        for (int i = 0; i < 4; ++i)
                            LineFrom(Child(tcPr, sides[i]), cell->borders[i]);
                        t.cells.push_back(cell);
                    });
                    // A short row is filled with empty, unmerged cells. Row r, column c is
                    // therefore always at r * columns + c, which the merging below depends on.
                    for (; c < t.columns; ++c) {
                        auto cell = std::make_shared<kxppt::Shape>();
                        cell->type = TextBox;
                        cell->text = std::make_unique<TextBody>();
                        t.cells.push_back(cell);
                        covered.push_back(0);
                        spans.emplace_back(1, 1);
                    }
                });
                t.rows = int(t.rowHeights.size());
                if (t.rows == 0 || t.columns == 0)
                    return;
                // Each first cell of a merged area covers the cells it spans that the package
                // marks as merged into it.
                const size_t n = t.cells.size(), columns = size_t(t.columns);
                t.anchor.resize(n);
                // Before any merging each cell is its own anchor and spans one cell.
                t.span.assign(n, {1, 1});
                for (size_t i = 0; i < n; ++i)
                    t.anchor[i] = i;
                for (size_t i = 0; i < n; ++i) {
                    if (covered[i] || t.anchor[i] != i)
                        continue;
                    const size_t r = i / columns, c = i % columns;
                    // Spans are cut at the table's edge, so the loop below cannot run past the
                    // last cell.
                    const int rows = std::min(spans[i].first, t.rows - int(r));
                    const int cols = std::min(spans[i].second, t.columns - int(c));
                    t.span[i] = {rows, cols};
                    // In a table of three columns, a rowSpan and gridSpan of 2 at cell 0 reach
                    // cells 1, 3 and 4. Those the file marks as merged get anchor 0; an unmarked
                    // cell keeps its own.
                    for (int dr = 0; dr < rows; ++dr)
                        for (int dc = 0; dc < cols; ++dc)
                            if (const size_t j = (r + size_t(dr)) * columns + c + size_t(dc); j != i && covered[j])
                                t.anchor[j] = i;
                }
            } else {
                return;
            }
            // The id is taken only now, after the branches that drop an object have returned.
            s->id = next++;
            // Keyed by the id the file uses, not the model's new one, because the animation
            // targets in the timing tree refer to the file's.
            m_byId[Num(Child(Child(n, Is(n, "sp") ? "nvSpPr" : Is(n, "pic") ? "nvPicPr" : Is(n, "cxnSp") ? "nvCxnSpPr" : "nvGraphicFramePr"), "cNvPr"), "id", -1)] = s;
            shapes.push_back(s);
        });
    }

    // Choice comes before Fallback, the opposite of what Tree does for shapes. Only the first
    // branch holding a transition is used.
    void Alternate(const wxXmlNode* alt, Transition& t)
    {
        // The newer form carries the exact duration; it is read when present.
        for (const char* branch : {"Choice", "Fallback"})
            if (const wxXmlNode* tr = Path(alt, {branch, "transition"})) {
                TransitionFrom(tr, t);
                return;
            }
    }

    static void TransitionFrom(const wxXmlNode* tr, Transition& t)
    {
        const wxString spd = Attr(tr, "spd", "fast");
        // Speeds are 1 for slow, 2 for medium and 3 for fast; a missing spd means fast.
        t.speed = spd == "slow" ? 1 : spd == "med" ? 2 : 3;
        const long long dur = Num(tr, "dur", -1);
        // Milliseconds become seconds, so 1500 is 1.5. A duration of -1 says that the file gave
        // none, which differs from 0.
        t.duration = dur >= 0 ? double(dur) / 1000.0 : -1.0;
        t.advanceOnClick = Attr(tr, "advClick", "1") == "0" ? 0 : -1;
        const long long tm = Num(tr, "advTm", -1);
        // An advTm of 0 still means advancing by itself, at once; only a missing one turns that
        // off.
        t.advanceOnTime = tm >= 0 ? -1 : 0;
        t.advanceTime = tm >= 0 ? double(tm) / 1000.0 : 0.0;
        t.entryEffect = 0;
        Each(tr, nullptr, [&](const wxXmlNode* e) {
            if (Is(e, "sndAc") || Is(e, "extLst"))
                return;
            TransitionName name;
            name.element = Local(e->GetName());
            name.dir = Attr(e, "dir");
            // A split has two attributes where the others have one direction, so both are joined
            // into one name: orient "horz" with dir "in" gives "horzIn".
            if (name.element == "split")
                name.dir = Attr(e, "orient", "horz") + (Attr(e, "dir", "out") == "out" ? "Out" : "In");
            name.throughBlack = On(e, "thruBlk");
            t.entryEffect = TransitionFrom(name);
        });
    }

    // The member function of the same name hides the one in the format namespace, so this overload
    // passes the call on.
    static long TransitionFrom(const TransitionName& name) { return format::TransitionFrom(name); }

    // The two-part directions are sums of the single ones: 9 is 8 + 1, 3 is 2 + 1, 6 is 4 + 2 and
    // 12 is 8 + 4. Subtypes not listed give 0.
    static long Direction(long subtype)
    {
        switch (subtype) {
        case 1: return 10;
        case 2: return 2;
        case 4: return 11;
        case 8: return 4;
        case 9: return 12;
        case 3: return 13;
        case 6: return 14;
        case 12: return 15;
        default: return 0;
        }
    }

    // Searches the nested time nodes for those with a presetClass, which mark an effect; the nodes
    // around them only arrange the order. The walk does not go below an effect, since EffectFrom
    // reads its inside. Effects are added in document order.
    void Timing(const wxXmlNode* timing, Slide& slide)
    {
        std::function<void(const wxXmlNode*)> walk = [&](const wxXmlNode* n) {
            Each(n, nullptr, [&](const wxXmlNode* c) {
                if (Is(c, "cTn") && !Attr(c, "presetClass").empty()) {
                    EffectFrom(c, slide);
                    return;
                }
                walk(c);
            });
        };
        walk(timing);
    }

    // Builds one effect and adds it to the slide, but only if its target is a shape that Tree has
    // kept.
    void EffectFrom(const wxXmlNode* tn, Slide& slide)
    {
        Effect e;
        const wxString cls = Attr(tn, "presetClass");
        const wxString node = Attr(tn, "nodeType");
        // 1 starts on a click, 3 after the previous effect, and 2, also used for any other node
        // type, together with it.
        e.trigger = node == "clickEffect" ? 1 : node == "afterEffect" ? 3 : 2;
        // Milliseconds to seconds. A delay of "indefinite" does not parse and counts as 0, and
        // negative delays are raised to 0.
        e.delay = std::max(0.0, double(Num(Path(tn, {"stCondLst", "cond"}), "delay", 0)) / 1000.0);
        e.direction = Direction(long(Num(tn, "presetSubtype", 0)));
        e.smoothStart = Num(tn, "accel", 0) > 0 ? -1 : 0;
        e.smoothEnd = Num(tn, "decel", 0) > 0 ? -1 : 0;
        // An effect may hold several behaviours. The first target and the first duration found are
        // kept, while -1 means that none has been seen yet.
        long long spid = -1;
        double duration = -1;
        wxString command;
        std::function<void(const wxXmlNode*)> walk = [&](const wxXmlNode* n) {
            Each(n, nullptr, [&](const wxXmlNode* c) {
                if (Is(c, "spTgt") && spid < 0)
                    spid = Num(c, "spid", -1);
                if (Is(c, "cmd"))
                    command = Attr(c, "cmd");
                // The duration sits on the behaviour's inner cTn. A behaviour without a numeric
                // one counts as 500 ms.
                if ((Is(c, "animEffect") || Is(c, "anim")) && duration < 0)
                    duration = double(Num(Path(c, {"cBhvr", "cTn"}), "dur", 500)) / 1000.0;
                walk(c);
            });
        };
        walk(Child(tn, "childTnLst"));
        const auto it = m_byId.find(spid);
        // The target may be an object Tree dropped, such as an embedded one. The effect then goes
        // too, rather than pointing at nothing.
        if (it == m_byId.end())
            return;
        e.shape = it->second;
        if (cls == "mediacall") {
            // A media command carries no preset number that is used here; its text picks the
            // effect. "playFrom(0.0)" gives 83, "togglePause" 84 and other commands 85.
            e.effectId = command.StartsWith("playFrom") ? 83 : command == "togglePause" ? 84 : 85;
        } else {
            e.effectId = long(Num(tn, "presetID", 1));
            e.exit = cls == "exit" ? -1 : 0;
        }
        // If no behaviour gave a duration, the default of Effect stays.
        if (duration >= 0)
            e.duration = duration;
        slide.effects.push_back(e);
    }

    const kxopc::Reader& m_package;
    wxString m_part;
    Presentation& m_p;
    // Part name to blob index, owned by the caller and shared by all readers of one load.
    std::map<wxString, int>& m_blobs;
    std::map<wxString, kxopc::Relationship> m_rels;
    std::map<wxString, wxString> m_links; // addresses outside the package, by relationship id
    // File shape id to model shape, filled by Tree and read by EffectFrom.
    std::map<long long, ShapePtr> m_byId;
    // The layout's boxes followed by the master's; the order carries the precedence.
    std::vector<InheritedBox> m_inherited;
    // The algn value for title paragraphs that name none; empty until a layout or master supplies
    // one.
    wxString m_titleAlign;
    const Scheme& m_scheme;
    const Fonts& m_fonts;
};

// The colours of the presentation's theme by scheme name; the built-in theme's where the
// package has none.
SlideReader::Scheme ThemeColours(const kxopc::Reader& package, const wxString& presentationPart)
{
    // The values are 0x00BBGGRR, so accent1, 0xC47244, is the web colour 4472C4. These entries
    // stay for any name the package's theme leaves out.
    SlideReader::Scheme scheme = {{"dk1", 0x000000}, {"lt1", 0xFFFFFF}, {"dk2", 0x6A5444}, {"lt2", 0xE7E6E7},
                                  {"accent1", 0xC47244}, {"accent2", 0x317DED}, {"accent3", 0xA5A5A5},
                                  {"accent4", 0x00C0FF}, {"accent5", 0xD59B5B}, {"accent6", 0x47AD70},
                                  {"hlink", 0xC16305}, {"folHlink", 0x724F95}};
    for (const kxopc::Relationship& m : package.Relationships(presentationPart)) {
        if (!m.type.EndsWith("/slideMaster"))
            continue;
        for (const kxopc::Relationship& t : package.Relationships(m.target)) {
            wxString ignored;
            std::unique_ptr<wxXmlDocument> doc = t.type.EndsWith("/theme") ? package.Xml(t.target, ignored) : nullptr;
            // Each child is named after its slot, such as accent1, and wraps the actual colour.
            // The name becomes the key under which ColorFrom looks it up. A theme that failed to
            // load passes null here and changes nothing.
            Each(Path(doc ? doc->GetRoot() : nullptr, {"themeElements", "clrScheme"}), nullptr, [&](const wxXmlNode* c) {
                if (const wxXmlNode* rgb = Child(c, "srgbClr"))
                    scheme[Local(c->GetName())] = RgbFrom(Attr(rgb, "val"));
                else if (const wxXmlNode* sys = Child(c, "sysClr"))
                    scheme[Local(c->GetName())] = RgbFrom(Attr(sys, "lastClr", "000000"));
            });
            // The first theme that loads settles the colours for the whole presentation; further
            // masters are not looked at.
            if (doc)
                return scheme;
        }
    }
    return scheme;
}

// The latin faces of the presentation's theme, as runs name them.
SlideReader::Fonts ThemeFonts(const kxopc::Reader& package, const wxString& presentationPart)
{
    SlideReader::Fonts fonts;
    for (const kxopc::Relationship& m : package.Relationships(presentationPart)) {
        if (!m.type.EndsWith("/slideMaster"))
            continue;
        for (const kxopc::Relationship& t : package.Relationships(m.target)) {
            wxString ignored;
            std::unique_ptr<wxXmlDocument> doc = t.type.EndsWith("/theme") ? package.Xml(t.target, ignored) : nullptr;
            if (!doc)
                continue;
            const wxXmlNode* scheme = Path(doc->GetRoot(), {"themeElements", "fontScheme"});
            // The keys are the names runs use, so "+mj-lt" stands for the headings' face and
            // "+mn-lt" for the body's. An empty typeface is left out of the map.
            for (const auto& [key, kind] : {std::pair{"+mj-lt", "majorFont"}, {"+mn-lt", "minorFont"}})
                if (const wxString face = Attr(Path(scheme, {kind, "latin"}), "typeface"); !face.empty())
                    fonts[key] = face;
            // Stops at the first theme that loads, as ThemeColours does, so colours and faces come
            // from the same one.
            return fonts;
        }
    }
    return fonts;
}

// Looks at the content, not the extension, so an old binary file renamed to .pptx still gets the
// message that explains the problem. A file that cannot be opened or is shorter than eight bytes
// gives false and is left for the package reader to report.
bool IsCompoundFile(const wxString& path)
{
    static const unsigned char magic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    wxFFile f(path, "rb");
    unsigned char head[8] = {};
    return f.IsOpened() && f.Read(head, 8) == 8 && std::equal(std::begin(magic), std::end(magic), head);
}

// The content type the package gives a part: its override, else its extension's default.
wxString ContentTypeIn(const wxXmlNode* types, const wxString& part)
{
    wxString byDefault;
    // Names and extensions are compared in lower case. PartName starts with a slash, which part
    // names here do not, so one is added for the comparison.
    const wxString ext = wxFileName(part).GetExt().Lower();
    for (const wxXmlNode* c = types ? types->GetChildren() : nullptr; c; c = c->GetNext()) {
        if (Is(c, "Override") && Attr(c, "PartName").Lower() == "/" + part.Lower())
            return Attr(c, "ContentType");
        // A default is only remembered, because an override for the same part may still follow.
        if (Is(c, "Default") && Attr(c, "Extension").Lower() == ext)
            byDefault = Attr(c, "ContentType");
    }
    return byDefault;
}

} // namespace

// Takes over a template's master, layouts, theme, colours and slide size. out is changed only
// after the last check that can fail, so a refused template leaves the presentation as it was.
bool ApplyDesign(Presentation& out, const wxString& path, wxString& error)
{
    auto fail = [&](const wxString& reason) {
        error = wxString::Format(_("\"%s\" cannot be used as a design template: %s"), path, reason);
        return false;
    };
    if (!wxFileName::FileExists(path))
        return fail(_("the file does not exist."));
    if (IsCompoundFile(path))
        return fail(_("it is a PowerPoint 97-2003 file, which is not supported; save it as .pptx or .potx."));
    kxopc::Reader package;
    wxString reason;
    if (!package.Open(path, reason))
        return fail(reason);
    const wxString main = package.Target("", kxopc::RelOfficeDocument);
    std::unique_ptr<wxXmlDocument> doc = main.empty() ? nullptr : package.Xml(main, reason);
    if (!doc || !Is(doc->GetRoot(), "presentation"))
        return fail(_("the package holds no presentation part."));
    const wxXmlNode* root = doc->GetRoot();

    // The first master the presentation lists.
    auto design = std::make_shared<Design>();
    wxString master;
    std::map<wxString, wxString> mainRels;
    // The master is named by relationship id in the presentation part, so the ids are mapped to
    // part names first. An id that is not there gives an empty name, which is refused below.
    for (const kxopc::Relationship& r : package.Relationships(main))
        mainRels[r.id] = r.target;
    if (const wxXmlNode* id = Child(Child(root, "sldMasterIdLst"), "sldMasterId")) {
        master = mainRels[RelId(id)];
        design->masterId = Attr(id, "id");
    }
    if (master.empty() || !package.Has(master))
        return fail(_("the package holds no slide master."));
    // Master ids must lie between 2147483648 and 4294967295, that is from 2^31 up to 2^32 - 1. An
    // id outside that range, or none, is replaced by the lowest one.
    long long masterId = 0;
    if (!design->masterId.ToLongLong(&masterId) || masterId < 2147483648LL || masterId > 4294967295LL)
        design->masterId = "2147483648";

    // The master and what it needs, under the names they are written as: its layouts, its theme
    // and their pictures and media. Anything else a template links (slides, notes, other
    // masters, outside addresses) stays behind.
    std::unique_ptr<wxXmlDocument> types = package.Xml("[Content_Types].xml", reason);
    // Maps a part's name in the template to its name in the files written later. It also serves as
    // the record of parts already queued, which stops the walk from circling between a layout and
    // its master.
    std::map<wxString, wxString> renamed = {{master, "ppt/slideMasters/slideMaster1.xml"}};
    std::map<wxString, wxString> kindOf = {{master, "slideMaster"}};
    const std::map<wxString, wxString> xmlTypes = {
        {"slideMaster", "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
        {"slideLayout", "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"},
        {"theme", "application/vnd.openxmlformats-officedocument.theme+xml"}};
    // A work list that grows while it is walked, so the loop goes by index; an iterator would not
    // survive push_back.
    std::vector<wxString> order = {master};
    std::vector<wxString> layouts;
    int themes = 0, others = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        DesignPart part;
        part.name = renamed[order[i]];
        const auto xmlType = xmlTypes.find(kindOf[order[i]]);
        part.contentType = xmlType != xmlTypes.end() ? xmlType->second
                                                     : ContentTypeIn(types ? types->GetRoot() : nullptr, order[i]);
        // The pointer can be followed without a test: the master and each queued part were checked
        // with Has first.
        part.bytes = *package.Part(order[i]);
        for (const kxopc::Relationship& r : package.Relationships(order[i])) {
            const wxString kind = r.type.AfterLast('/');
            // A layout's link back to this master is kept, while a link to another master is not.
            const bool carried = kind == "slideLayout" || kind == "theme" || kind == "image" || kind == "hdphoto" ||
                                 kind == "media" || kind == "video" || kind == "audio" ||
                                 (kind == "slideMaster" && r.target == master);
            if (!carried || !package.Has(r.target))
                continue;
            if (!renamed.count(r.target)) {
                const wxString ext = wxFileName(r.target).GetExt().Lower();
                if (kind == "slideLayout") {
                    layouts.push_back(r.target);
                    // The number is the list's size after the push, so the first layout found is
                    // slideLayout1.xml.
                    renamed[r.target] = wxString::Format("ppt/slideLayouts/slideLayout%zu.xml", layouts.size());
                } else if (kind == "theme") {
                    renamed[r.target] = wxString::Format("ppt/theme/theme%d.xml", ++themes);
                } else {
                    renamed[r.target] = wxString::Format("ppt/media/design%d%s", ++others, ext.empty() ? "" : "." + ext);
                }
                kindOf[r.target] = kind;
                order.push_back(r.target);
            }
            // The relationship keeps its id and only the target changes. The part's XML is copied
            // byte for byte and refers to those ids, so they must stay as they are.
            part.rels.push_back({r.id, r.type, renamed[r.target], false});
        }
        // If the content type list says nothing about a part, its extension decides.
        if (part.contentType.empty())
            part.contentType = ContentTypeOf(wxFileName(order[i]).GetExt().Lower());
        design->parts.push_back(std::move(part));
    }
    if (layouts.empty())
        return fail(_("its slide master has no layouts."));

    // Slides the model makes take the template's title-only and blank layouts, or the nearest.
    std::map<wxString, wxString> layoutTypes;
    for (const wxString& layout : layouts) {
        std::unique_ptr<wxXmlDocument> l = package.Xml(layout, reason);
        layoutTypes[layout] = l ? Attr(l->GetRoot(), "type") : wxString();
    }
    // The wanted types are tried in order of preference, each over all layouts. A template with
    // "title" and "obj" but no "titleOnly" gives the "title" one, wherever it stands. With no
    // match the first layout is used.
    auto pick = [&](std::initializer_list<const char*> wanted) {
        for (const char* type : wanted)
            for (const wxString& layout : layouts)
                if (layoutTypes[layout] == type)
                    return layout;
        return layouts.front();
    };
    const wxString chosen[2] = {pick({"titleOnly", "title", "obj"}), pick({"blank"})};

    // A scratch presentation that receives the template's pictures. It starts with a copy of out's
    // blobs, so the indices it hands out belong to the list that replaces out's at the end.
    Presentation drawn;
    drawn.blobs = out.blobs;
    std::map<wxString, int> blobs;
    const SlideReader::Scheme scheme = ThemeColours(package, main);
    const SlideReader::Fonts fonts = ThemeFonts(package, main);
    // Slot 0 is the title-only layout and slot 1 the blank one, in design->layoutPart, background
    // and drawn alike.
    for (int which = 0; which < 2; ++which) {
        design->layoutPart[which] = renamed[chosen[which]];
        std::vector<ShapePtr> layoutShapes, masterShapes;
        const bool showMaster = SlideReader(package, chosen[which], drawn, blobs, scheme, fonts)
                                    .DrawnShapes(layoutShapes, design->background[which]);
        // The master is read even if its shapes are hidden, since it supplies the background when
        // the layout has none.
        SlideReader(package, master, drawn, blobs, scheme, fonts).DrawnShapes(masterShapes, design->background[which]);
        if (showMaster)
            design->drawn[which] = masterShapes;
        // The layout's shapes follow the master's, so they are drawn over them, as in
        // SlideReader::Read.
        design->drawn[which].insert(design->drawn[which].end(), layoutShapes.begin(), layoutShapes.end());
    }
    if (std::unique_ptr<wxXmlDocument> m = package.Xml(master, reason))
        design->masterName = Attr(Child(m->GetRoot(), "cSld"), "name");
    // The design is named after the theme written as number 1, the first one met on the walk.
    for (const auto& [from, to] : renamed)
        if (to.StartsWith("ppt/theme/theme1."))
            if (std::unique_ptr<wxXmlDocument> t = package.Xml(from, reason))
                design->name = Attr(t->GetRoot(), "name");

    // A template without a size, or with just one side given, leaves the presentation's own value
    // in place.
    if (const wxXmlNode* size = Child(root, "sldSz")) {
        out.width = ClampSlideSide(Points(size, "cx", out.width), "width");
        out.height = ClampSlideSide(Points(size, "cy", out.height), "height");
    }
    // The blobs and the design must both be in place before DressSlide runs, as the drawn shapes
    // refer to pictures by their index in this list.
    out.blobs = std::move(drawn.blobs);
    out.design = std::move(design);
    for (const SlidePtr& slide : out.slides)
        out.DressSlide(*slide);
    return true;
}

// Builds the whole presentation in a local object and moves it to out at the end. On any failure
// out is untouched and error says why.
bool ReadPackage(Presentation& out, const wxString& path, wxString& error)
{
    auto fail = [&](const wxString& reason) {
        error = wxString::Format(_("\"%s\" cannot be opened as a presentation: %s"), path, reason);
        return false;
    };
    if (!wxFileName::FileExists(path))
        return fail(_("the file does not exist."));
    if (IsCompoundFile(path))
        return fail(_("it is a PowerPoint 97-2003 presentation (.ppt), which is not supported; save it as .pptx."));
    kxopc::Reader package;
    wxString reason;
    if (!package.Open(path, reason))
        return fail(reason);
    const wxString main = package.Target("", kxopc::RelOfficeDocument);
    if (main.empty() || !package.Has(main))
        return fail(_("the package holds no presentation part."));
    std::unique_ptr<wxXmlDocument> doc = package.Xml(main, reason);
    if (!doc)
        return fail(reason);
    const wxXmlNode* root = doc->GetRoot();
    if (!Is(root, "presentation"))
        return fail(_("the package holds no presentation part."));

    Presentation p;
    if (const wxXmlNode* size = Child(root, "sldSz")) {
        // Without a size a slide is 720 by 540 points, that is 10 by 7.5 inches.
        p.width = ClampSlideSide(Points(size, "cx", 720.0), "width");
        p.height = ClampSlideSide(Points(size, "cy", 540.0), "height");
    }
    std::map<wxString, kxopc::Relationship> rels;
    for (const kxopc::Relationship& r : package.Relationships(main))
        rels[r.id] = r;
    // One map for all slides, so a picture used on several of them, or on their shared master, is
    // stored once.
    std::map<wxString, int> blobs;
    const SlideReader::Scheme scheme = ThemeColours(package, main);
    const SlideReader::Fonts fonts = ThemeFonts(package, main);
    // Each cannot be left early, so after a slide fails this flag makes the remaining calls return
    // at once and keeps the first reason.
    bool ok = true;
    Each(Child(root, "sldIdLst"), "sldId", [&](const wxXmlNode* id) {
        // An entry whose relationship or part is missing is skipped without failing the load. A
        // part that exists but cannot be read does fail it.
        const auto rel = rels.find(RelId(id));
        if (!ok || rel == rels.end() || !package.Has(rel->second.target))
            return;
        // 12 is the number for a blank layout. Read replaces it when the slide names a layout.
        SlidePtr slide = p.NewSlide(12);
        // The file's slide id is kept where there is one. The next free id is then pushed past it,
        // so with id 260 read, new slides start at 261 or later.
        slide->id = int(Num(id, "id", slide->id));
        p.nextSlideId = std::max(p.nextSlideId, slide->id + 1);
        if (!SlideReader(package, rel->second.target, p, blobs, scheme, fonts).Read(*slide, reason)) {
            ok = false;
            return;
        }
        // Slides follow the order of sldIdLst, which need not be that of the part names.
        p.slides.push_back(slide);
    });
    if (!ok)
        return fail(reason);
    out = std::move(p);
    return true;
}

} // namespace kxppt
