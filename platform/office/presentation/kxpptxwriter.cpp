// The package writer: presentation, the built-in template (one master, the title-only and
// blank layouts, one theme) or the design template applied, the slides with their shapes,
// transitions and timelines, and the pictures and media they use.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "platform/office/kxopcpackage.h"
#include "platform/office/presentation/kxpptxformat.h"
#include "platform/office/presentation/kxpresentationdata.h"

namespace kxppt {

namespace {

using kxopc::Element;
using kxopc::XmlDocument;
using kxopc::XmlNode;
using namespace format;

// Each of these types is registered as an override for its exact part name, because the default
// for the xml extension is plain application/xml and would not tell a reader what the part holds.
const char* const PresentationType = "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
const char* const SlideType = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
const char* const MasterType = "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml";
const char* const LayoutType = "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";
const char* const ThemeType = "application/vnd.openxmlformats-officedocument.theme+xml";

// Formatted without wxString::Format, which the many shapes of a long deck make a cost.
wxString Int(long long v)
{
    // Digits and a minus sign are plain ASCII, so the conversion to wxString cannot lose anything.
    // Every whole number in the markup below goes through here, coordinates and ids alike.
    const std::string digits = std::to_string(v);
    return wxString::FromAscii(digits.data(), digits.size());
}

wxString Emu(double points)
{
    // EMU are whole numbers in the format, so the product is rounded to the nearest unit instead
    // of being cut off. At 12700 EMU to the point, 1.5 points become 19050.
    return Int(std::llround(points * EmuPerPoint));
}

// Thousandths of a percent, as the format writes fractions.
wxString Fraction(double v)
{
    // 1.0 is written as 100000 and 0.25 as 25000. Nothing is clamped here, so a caller whose value
    // may leave 0 to 1 has to clamp it first.
    return Int(std::llround(v * 100000.0));
}

// Declares the a, r and p prefixes once on the root, so the elements added further down can use
// them freely. The p14 and mc prefixes are not among them and are declared on the elements that
// need them.
XmlNode* Root(XmlDocument& doc, const wxString& name, bool presentation = true)
{
    auto* root = doc.NewElement(name);
    root->AddAttribute("xmlns:a", A);
    root->AddAttribute("xmlns:r", R);
    if (presentation)
        root->AddAttribute("xmlns:p", P);
    doc.SetRoot(root);
    return root;
}

void Color(XmlNode* parent, long rgb, double transparency)
{
    // The model stores transparency and the format stores opacity, so the value is inverted:
    // transparency 0.25 gives an alpha of 75000. An opaque colour gets no alpha child at all.
    XmlNode* c = Element(parent, "a:srgbClr", {{"val", HexOf(rgb)}});
    if (transparency > 0.0)
        Element(c, "a:alpha", {{"val", Fraction(1.0 - std::clamp(transparency, 0.0, 1.0))}});
}

void SolidFill(XmlNode* parent, long rgb, double transparency)
{
    Color(Element(parent, "a:solidFill"), rgb, transparency);
}

// Writes the markup of one slide into a root element supplied by the caller. As it goes it adds
// the slide's relationships to m_rels and the media it meets to the package, so the relationships
// may be serialised only after Slide has returned.
class SlideWriter
{
public:
    SlideWriter(const Presentation& p, kxopc::Writer& package, kxopc::Relationships& rels,
                std::map<int, wxString>& mediaParts, std::map<wxString, wxString>& types)
        : m_p(p), m_package(package), m_rels(rels), m_mediaParts(mediaParts), m_types(types)
    {
    }

    // The schema fixes the order of the children: cSld, the colour map override, the transition,
    // then the timing. The calls follow that order and must keep it, since a reader that validates
    // the part rejects elements out of sequence.
    void Slide(XmlNode* root, const kxppt::Slide& slide)
    {
        XmlNode* cSld = Element(root, "p:cSld");
        if (!slide.name.empty())
            cSld->AddAttribute("name", slide.name);
        // A Default background writes no p:bg, which leaves the slide with the background of its
        // layout or master.
        if (slide.background.kind != FillKind::Default) {
            XmlNode* bgPr = Element(Element(cSld, "p:bg"), "p:bgPr");
            FillOf(bgPr, slide.background, FillKind::None);
            Element(bgPr, "a:effectLst");
        }
        XmlNode* tree = Element(cSld, "p:spTree");
        // Id 1 is taken by the shape tree itself, so no shape on the slide may carry it.
        GroupHead(tree, 1, "", nullptr);
        for (const ShapePtr& s : slide.shapes)
            Shape(tree, *s);
        Element(Element(root, "p:clrMapOvr"), "a:masterClrMapping");
        TransitionOf(root, slide);
        Timing(root, slide);
    }

    // Picture and media parts are written once, whichever slide uses them first.
    wxString BlobPart(int blob)
    {
        auto it = m_mediaParts.find(blob);
        if (it == m_mediaParts.end()) {
            const Blob& b = m_p.blobs[size_t(blob)];
            // The prefix depends on the kind of content but the number does not: it is the count
            // of parts written so far plus one. A picture followed by a video gives image1.png and
            // media2.mp4, so names stay unique across both kinds.
            const bool picture = b.contentType.StartsWith("image/");
            const wxString part = wxString::Format("ppt/media/%s%zu.%s", picture ? "image" : "media",
                                                   m_mediaParts.size() + 1, b.extension);
            // A blob held in memory is stored from its bytes; one without bytes is taken from the
            // file at its path.
            if (b.bytes)
                m_package.AddPart(part, *b.bytes);
            else
                m_package.AddFile(part, b.path);
            // Parameters after a semicolon are dropped from the type. Types are kept per
            // extension, so if two blobs share an extension, the one written later decides the
            // default for both.
            m_types[b.extension] = b.contentType.BeforeFirst(';');
            it = m_mediaParts.emplace(blob, part).first;
        }
        return "../" + it->second.AfterFirst('/');
    }

private:
    // Writes the two head elements that both the slide's root tree and a nested group must have
    // before their children. A null group stands for the root tree and gives an all-zero frame.
    void GroupHead(XmlNode* tree, int id, const wxString& name, const kxppt::Shape* group)
    {
        XmlNode* nv = Element(tree, "p:nvGrpSpPr");
        Element(nv, "p:cNvPr", {{"id", Int(id)}, {"name", name}});
        Element(nv, "p:cNvGrpSpPr");
        Element(nv, "p:nvPr");
        XmlNode* pr = Element(tree, "p:grpSpPr");
        XmlNode* x = Element(pr, "a:xfrm");
        const double l = group ? group->left : 0, t = group ? group->top : 0;
        const double w = group ? group->width : 0, h = group ? group->height : 0;
        Element(x, "a:off", {{"x", Emu(l)}, {"y", Emu(t)}});
        Element(x, "a:ext", {{"cx", Emu(w)}, {"cy", Emu(h)}});
        // The child frame repeats the group's own frame, so the mapping from child to parent
        // coordinates is the identity. Children can therefore be written with the same slide
        // coordinates they have in the model, without offset or scaling.
        Element(x, "a:chOff", {{"x", Emu(l)}, {"y", Emu(t)}});
        Element(x, "a:chExt", {{"cx", Emu(w)}, {"cy", Emu(h)}});
    }

    // The element name is a parameter because a table's graphic frame puts its transform in the p
    // namespace, while the other shapes use a:xfrm.
    void Xfrm(XmlNode* parent, const kxppt::Shape& s, const char* name = "a:xfrm")
    {
        XmlNode* x = Element(parent, name);
        // Angles are stored in 60000ths of a degree, so 45 degrees become 2700000. Zero rotation
        // and absent flips are the format's defaults and are left out.
        if (s.rotation != 0.0)
            x->AddAttribute("rot", Int(std::llround(s.rotation * 60000.0)));
        if (s.flipH)
            x->AddAttribute("flipH", "1");
        if (s.flipV)
            x->AddAttribute("flipV", "1");
        Element(x, "a:off", {{"x", Emu(s.left)}, {"y", Emu(s.top)}});
        // The format does not allow negative extents, so a negative width or height is written as
        // zero.
        Element(x, "a:ext", {{"cx", Emu(std::max(0.0, s.width))}, {"cy", Emu(std::max(0.0, s.height))}});
    }

    // Writes the identity element of a shape. The id written here is the one the timeline names as
    // its spid, so both must come from the same numbering.
    void NonVisual(XmlNode* nv, const kxppt::Shape& s)
    {
        XmlNode* c = Element(nv, "p:cNvPr", {{"id", Int(s.id)}, {"name", s.name}});
        if (s.visible == 0)
            c->AddAttribute("hidden", "1");
        // One click element carries both the link and the sound. With a sound alone, or a link
        // without an address, it is still written, with an empty r:id because no relationship
        // stands behind it.
        if (s.hasClickLink || s.clickSound >= 0) {
            XmlNode* link = Element(c, "a:hlinkClick");
            if (s.hasClickLink && !s.clickLink.empty())
                link->AddAttribute("r:id", m_rels.AddExternal(wxString(RelBase) + "hyperlink", s.clickLink));
            else
                link->AddAttribute("r:id", "");
            // The sound is embedded as an audio relationship to the shared media part. Its display
            // name is the file name without the folder, so that ding.wav is shown instead of a
            // full path.
            if (s.clickSound >= 0)
                Element(link, "a:snd", {{"r:embed", m_rels.Add(wxString(RelBase) + "audio", BlobPart(s.clickSound))},
                                        {"name", wxFileName(m_p.blobs[size_t(s.clickSound)].path).GetFullName()}});
        }
    }

    // Adds at most one fill element to the parent. byDefault replaces just the kind: an unset fill
    // with a Solid default still takes its colour and transparency from f. If the default is
    // Default too, nothing is written and the shape inherits its fill.
    void FillOf(XmlNode* parent, const Fill& f, FillKind byDefault)
    {
        const FillKind kind = f.kind == FillKind::Default ? byDefault : f.kind;
        switch (kind) {
        case FillKind::Default:
            break;
        case FillKind::None:
            Element(parent, "a:noFill");
            break;
        case FillKind::Solid:
            SolidFill(parent, f.color, f.transparency);
            break;
        case FillKind::Picture:
        case FillKind::Texture: {
            XmlNode* blip = Element(parent, "a:blipFill", {{"dpi", "0"}, {"rotWithShape", "1"}});
            // BlobPart runs first, so the picture is in the package by the time the relationship
            // to it is added.
            XmlNode* b = Element(blip, "a:blip", {{"r:embed", m_rels.Add(wxString(RelBase) + "image", BlobPart(f.blob))}});
            if (f.transparency > 0.0)
                Element(b, "a:alphaModFix", {{"amt", Fraction(1.0 - f.transparency)}});
            // A texture repeats at its natural size from the top left corner, while a picture is
            // stretched over the whole shape.
            if (kind == FillKind::Texture)
                Element(blip, "a:tile", {{"tx", "0"}, {"ty", "0"}, {"sx", "100000"}, {"sy", "100000"}, {"flip", "none"}, {"algn", "tl"}});
            else
                Element(Element(blip, "a:stretch"), "a:fillRect");
            break;
        }
        case FillKind::Gradient: {
            XmlNode* g = Element(parent, "a:gradFill", {{"rotWithShape", "1"}});
            XmlNode* list = Element(g, "a:gsLst");
            // A gradient list needs at least two stops. With fewer, the list is rebuilt from the
            // fill's two colours: color at position 0 and backColor at 1, both with the fill's own
            // transparency.
            std::vector<GradientStop> stops = f.stops;
            if (stops.size() < 2)
                stops = {{f.color, 0.0, f.transparency}, {f.backColor, 1.0, f.transparency}};
            for (const GradientStop& s : stops)
                Color(Element(list, "a:gs", {{"pos", Fraction(std::clamp(s.position, 0.0, 1.0))}}), s.color, s.transparency);
            Element(g, "a:lin", {{"ang", Int(std::llround(f.angle * 60000.0))}, {"scaled", "0"}});
            break;
        }
        }
    }

    // Writes the outline. An outline that was never set is skipped for most shapes, but an
    // AutoShape or a line shape still gets one, with a fixed fallback colour.
    void LineOf(XmlNode* spPr, const kxppt::Shape& s)
    {
        const Line& l = s.line;
        if (!l.set && s.type != AutoShape && s.type != LineShape)
            return;
        XmlNode* ln = Element(spPr, "a:ln", {{"w", Emu(l.weight)}});
        // An explicit noFill is needed to hide the outline. Leaving the element out would let a
        // style or placeholder supply one.
        if (!l.visible) {
            Element(ln, "a:noFill");
            return;
        }
        SolidFill(ln, l.set ? l.color : 0x8F522F, l.transparency);
        Element(ln, "a:prstDash", {{"val", DashOf(l.dash)}});
        static const char* const heads[] = {"none", "triangle", "stealth", "diamond", "oval", "arrow"};
        static const char* const sizes[] = {"sm", "med", "lg"};
        // The begin arrow comes first because the schema wants headEnd before tailEnd.
        for (const bool end : {false, true}) {
            // The array holds length, style and width, in that order. Style 1 means no arrowhead
            // and is skipped together with anything above 6. For example {3, 2, 1} gives a
            // triangle with width sm and length lg.
            const long* a = end ? l.endArrow : l.beginArrow;
            if (a[1] > 1 && a[1] <= 6)
                Element(ln, end ? "a:tailEnd" : "a:headEnd",
                        {{"type", heads[a[1] - 1]}, {"w", sizes[std::clamp(a[2], 1L, 3L) - 1]}, {"len", sizes[std::clamp(a[0], 1L, 3L) - 1]}});
        }
    }

    void Effects(XmlNode* spPr, const Shadow& sh)
    {
        if (!sh.visible)
            return;
        // The model keeps the shadow as x and y offsets, the format as a distance and a direction.
        // With y pointing down, offsets 3 and 4 give a distance of 5 points at about 53 degrees.
        const double dist = std::hypot(sh.offsetX, sh.offsetY);
        double dir = std::atan2(sh.offsetY, sh.offsetX) * 180.0 / M_PI;
        // atan2 returns -180 to 180 degrees while the format wants 0 to 360, so an offset straight
        // up (0, -4) turns from -90 into 270.
        if (dir < 0)
            dir += 360.0;
        // The remainder handles an angle just below 360 degrees that rounds up to 21600000, which
        // has to be written as 0.
        XmlNode* o = Element(Element(spPr, "a:effectLst"), "a:outerShdw",
                             {{"blurRad", Emu(std::max(0.0, sh.blur))}, {"dist", Emu(dist)},
                              {"dir", Int(std::llround(dir * 60000.0) % 21600000)}, {"algn", "tl"}, {"rotWithShape", "0"}});
        Color(o, sh.color, sh.transparency);
    }

    void Geometry(XmlNode* spPr, const kxppt::Shape& s, const wxString& preset)
    {
        // The avLst element is written even when it stays empty. Each adjustment becomes a formula
        // with a constant value, so 0.25 is written as val 25000. The guide's name depends on the
        // shape type, the index and how many adjustments there are.
        XmlNode* av = Element(Element(spPr, "a:prstGeom", {{"prst", preset}}), "a:avLst");
        for (size_t i = 0; i < s.adjustments.size(); ++i)
            Element(av, "a:gd", {{"name", AdjustName(s.autoShapeType, i, s.adjustments.size())},
                                 {"fmla", "val " + Int(std::llround(s.adjustments[i] * 100000.0))}});
    }

    // Used for runs, line breaks and the end of a paragraph, which share one set of properties
    // under different element names. Only runs pass withLink as true, since a break or paragraph
    // end has no text to click.
    void RunProps(XmlNode* parent, const char* name, const RunFormat& f, bool withLink)
    {
        XmlNode* pr = Element(parent, name, {{"lang", "en-US"}});
        // Font sizes are in hundredths of a point: 18 is written as 1800 and 10.5 as 1050.
        pr->AddAttribute("sz", Int(std::llround(f.size * 100.0)));
        if (f.bold)
            pr->AddAttribute("b", "1");
        if (f.italic)
            pr->AddAttribute("i", "1");
        if (f.underline)
            pr->AddAttribute("u", "sng");
        // Just the sign of the model's value matters. Any positive value raises the text by 30
        // percent and any negative one lowers it by 25 percent.
        if (f.baseline)
            pr->AddAttribute("baseline", f.baseline > 0 ? "30000" : "-25000");
        pr->AddAttribute("dirty", "0");
        // A negative colour means none was set, so the text keeps the inherited colour. From here
        // on the children follow the schema's order: fill, the three typefaces, then the link.
        if (f.color >= 0)
            SolidFill(pr, f.color, 0.0);
        if (!f.name.empty()) {
            Element(pr, "a:latin", {{"typeface", f.name}});
            Element(pr, "a:ea", {{"typeface", f.name}});
            Element(pr, "a:cs", {{"typeface", f.name}});
        }
        if (f.hasLink && withLink) {
            const wxString id = f.link.empty() ? wxString() : m_rels.AddExternal(wxString(RelBase) + "hyperlink", f.link);
            Element(pr, "a:hlinkClick", {{"r:id", id}});
        }
    }

    // Looks up the format of one character through its index into body.formats. With no text there
    // is no character to ask, so emptyFormat is used. A position at or past the end is moved back
    // to the last character, which the end of the final paragraph relies on.
    const RunFormat& FormatAt(const TextBody& body, size_t pos) const
    {
        if (body.text.empty())
            return body.formats[size_t(body.emptyFormat)];
        return body.formats[size_t(body.fmt[std::min(pos, body.text.size() - 1)])];
    }

    // Writes a text body for shapes and table cells alike; the element name differs because cells
    // keep theirs in the a namespace.
    void TextBodyOf(XmlNode* parent, const TextBody& body, const char* name = "p:txBody")
    {
        XmlNode* tx = Element(parent, name);
        // Indexed by the anchor value 1 to 5 after clamping. Values 1 and 2 both anchor at the
        // top, 3 in the middle, 4 and 5 at the bottom.
        static const char* const anchors[] = {"t", "t", "ctr", "b", "b"};
        XmlNode* bodyPr = Element(tx, "a:bodyPr",
                                  {{"wrap", body.wordWrap ? "square" : "none"}, {"lIns", Emu(body.margins[0])},
                                   {"tIns", Emu(body.margins[1])}, {"rIns", Emu(body.margins[2])},
                                   {"bIns", Emu(body.margins[3])},
                                   {"anchor", anchors[std::clamp(body.anchor, 1L, 5L) - 1]}, {"rtlCol", "0"}});
        if (body.autoSize == 1)
            Element(bodyPr, "a:spAutoFit");
        else if (body.autoSize == 2)
            Element(bodyPr, "a:normAutofit");
        else
            Element(bodyPr, "a:noAutofit");
        XmlNode* lst = Element(tx, "a:lstStyle");
        // Levels whose margins are both zero are left to inheritance. The indent is relative to
        // the left margin, so a first line at 0 with a left margin of 27 points gives an indent of
        // -27, a hanging first line.
        for (int i = 0; i < 5; ++i)
            if (body.firstMargin[i] != 0.0 || body.leftMargin[i] != 0.0)
                Element(lst, wxString::Format("a:lvl%dpPr", i + 1),
                        {{"marL", Emu(body.leftMargin[i])}, {"indent", Emu(body.firstMargin[i] - body.leftMargin[i])}});
        for (size_t p = 0; p < body.paras.size(); ++p)
            Paragraph(tx, body, p);
    }

    void Paragraph(XmlNode* tx, const TextBody& body, size_t index)
    {
        const ParaFormat& pf = body.paras[index];
        XmlNode* p = Element(tx, "a:p");
        XmlNode* pPr = Element(p, "a:pPr", {{"algn", AlignOf(pf.align)}});
        // Levels count from 1 in the model and from 0 in the file. Level 1 thus becomes 0, which
        // is the default and is not written.
        const long level = std::clamp(pf.level, 1L, MaxIndentLevel) - 1;
        if (level > 0)
            pPr->AddAttribute("lvl", Int(level));
        // Each level moves a bulleted paragraph 27 points to the right, with the bullet hanging 27
        // points before the text. On level 2 the text starts at 54 points and the bullet at 27.
        if (pf.bulletType > 0) {
            pPr->AddAttribute("marL", Emu(27.0 * double(level + 1)));
            pPr->AddAttribute("indent", Emu(-27.0));
        }
        // Spacing must come before the bullet elements in the schema's order. The values are in
        // hundredths of a point, so 6 points are written as 600.
        if (pf.spaceBefore > 0)
            Element(Element(pPr, "a:spcBef"), "a:spcPts", {{"val", Int(std::llround(pf.spaceBefore * 100.0))}});
        if (pf.spaceAfter > 0)
            Element(Element(pPr, "a:spcAft"), "a:spcPts", {{"val", Int(std::llround(pf.spaceAfter * 100.0))}});
        if (pf.bulletType == 1) {
            Element(pPr, "a:buFont", {{"typeface", pf.bulletFont.empty() ? wxString("Arial") : pf.bulletFont}});
            Element(pPr, "a:buChar", {{"char", wxString(wxUniChar(wxUint32(pf.bulletChar)))}});
        } else if (pf.bulletType == 2) {
            XmlNode* n = Element(pPr, "a:buAutoNum", {{"type", AutoNumberOf(pf.bulletStyle)}});
            if (pf.bulletStart > 1)
                n->AddAttribute("startAt", Int(pf.bulletStart));
        } else {
            // Written explicitly, because a paragraph without any bullet element would take over a
            // bullet inherited from the master or layout.
            Element(pPr, "a:buNone");
        }
        const size_t start = body.ParagraphStart(index), end = body.ParagraphEnd(index);
        // Splits the paragraph into runs. A run grows while the format index stays the same and
        // ends before a vertical tab, which stands for a line break. "ab\vcd" in a single format
        // yields a run, a break and another run. The scan relies on body.fmt having one entry for
        // each unit of body.text.
        for (size_t i = start; i < end;) {
            if (body.text[i] == u'\v') {
                RunProps(Element(p, "a:br"), "a:rPr", FormatAt(body, i), false);
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < end && body.fmt[j] == body.fmt[i] && body.text[j] != u'\v')
                ++j;
            XmlNode* r = Element(p, "a:r");
            RunProps(r, "a:rPr", FormatAt(body, i), true);
            kxopc::TextElement(r, "a:t", FromUtf16(body.text.substr(i, j - i)));
            i = j;
        }
        // The closing properties carry the format of the paragraph's last character, so text typed
        // at its end continues in the same style. An empty paragraph asks for the format at its
        // own position instead.
        RunProps(p, "a:endParaRPr", FormatAt(body, end > start ? end - 1 : end), false);
    }

    // Picks the element that fits the shape type. Groups recurse, so nesting can be of any depth;
    // pictures, media, tables and lines have forms of their own. What remains, including text
    // boxes and placeholders, becomes a p:sp.
    void Shape(XmlNode* tree, const kxppt::Shape& s)
    {
        switch (s.type) {
        case Group: {
            XmlNode* g = Element(tree, "p:grpSp");
            GroupHead(g, s.id, s.name, &s);
            for (const ShapePtr& c : s.children)
                Shape(g, *c);
            return;
        }
        case Picture:
        case Media:
            PictureOf(tree, s);
            return;
        case TableShape:
            TableOf(tree, s);
            return;
        case LineShape: {
            XmlNode* cxn = Element(tree, "p:cxnSp");
            XmlNode* nv = Element(cxn, "p:nvCxnSpPr");
            NonVisual(nv, s);
            Element(nv, "p:cNvCxnSpPr");
            Element(nv, "p:nvPr");
            XmlNode* spPr = Element(cxn, "p:spPr");
            Xfrm(spPr, s);
            // A line is a connector with the line preset. Its direction lies in the flip
            // attributes that Xfrm writes, since the extents themselves cannot be negative.
            Geometry(spPr, s, "line");
            LineOf(spPr, s);
            Effects(spPr, s.shadow);
            return;
        }
        default:
            break;
        }
        XmlNode* sp = Element(tree, "p:sp");
        XmlNode* nv = Element(sp, "p:nvSpPr");
        NonVisual(nv, s);
        XmlNode* cNvSpPr = Element(nv, "p:cNvSpPr");
        XmlNode* nvPr = Element(nv, "p:nvPr");
        if (s.type == TextBox)
            cNvSpPr->AddAttribute("txBox", "1");
        if (s.type == Placeholder) {
            Element(cNvSpPr, "a:spLocks", {{"noGrp", "1"}});
            // The placeholder type is what ties this shape to the matching placeholder of the
            // slide's layout.
            Element(nvPr, "p:ph", {{"type", PlaceholderOf(s.placeholder)}});
        }
        XmlNode* spPr = Element(sp, "p:spPr");
        Xfrm(spPr, s);
        // Anything but an AutoShape takes the preset of type 1 here, whatever its autoShapeType
        // says. An AutoShape with an unset fill is filled with its stored colour, the others are
        // left to inherit.
        Geometry(spPr, s, PresetOf(s.type == AutoShape ? s.autoShapeType : 1));
        FillOf(spPr, s.fill, s.type == AutoShape ? FillKind::Solid : FillKind::Default);
        LineOf(spPr, s);
        Effects(spPr, s.shadow);
        if (s.text)
            TextBodyOf(sp, *s.text);
    }

    // Writes pictures as well as media. For a media shape the picture is the still image shown in
    // its place, and the media itself hangs on the non-visual properties.
    void PictureOf(XmlNode* tree, const kxppt::Shape& s)
    {
        XmlNode* pic = Element(tree, "p:pic");
        XmlNode* nv = Element(pic, "p:nvPicPr");
        NonVisual(nv, s);
        Element(Element(nv, "p:cNvPicPr"), "a:picLocks", {{"noChangeAspect", s.lockAspect ? "1" : "0"}});
        XmlNode* nvPr = Element(nv, "p:nvPr");
        // The same media part is referenced twice: by a link relationship for readers of the base
        // format and by an embedded one inside the p14 extension for newer ones. A reader skips an
        // extension whose uri it does not know.
        if (s.type == Media && s.media >= 0) {
            const wxString target = BlobPart(s.media);
            const bool audio = s.mediaType == 2;
            Element(nvPr, audio ? "a:audioFile" : "a:videoFile",
                    {{"r:link", m_rels.Add(wxString(RelBase) + (audio ? "audio" : "video"), target)}});
            XmlNode* ext = Element(Element(nvPr, "p:extLst"), "p:ext", {{"uri", "{DAA4B4D4-6D71-4841-9C94-3DA1FCB5B2C0}"}});
            XmlNode* media = Element(ext, "p14:media", {{"r:embed", m_rels.Add(RelMedia, target)}});
            media->AddAttribute("xmlns:p14", P14);
        }
        XmlNode* blipFill = Element(pic, "p:blipFill");
        // Without a picture the blipFill element is still written, just without a blip inside it.
        if (s.blob >= 0)
            Element(blipFill, "a:blip", {{"r:embed", m_rels.Add(wxString(RelBase) + "image", BlobPart(s.blob))}});
        Element(Element(blipFill, "a:stretch"), "a:fillRect");
        XmlNode* spPr = Element(pic, "p:spPr");
        Xfrm(spPr, s);
        Geometry(spPr, s, "rect");
        if (s.fill.kind != FillKind::Default && s.fill.kind != FillKind::None)
            FillOf(spPr, s.fill, FillKind::Default);
        LineOf(spPr, s);
        Effects(spPr, s.shadow);
    }

    // Needs s.table to be set, a height for each row, rows times columns cells and a text body in
    // each cell; none of this is checked here.
    void TableOf(XmlNode* tree, const kxppt::Shape& s)
    {
        const Table& t = *s.table;
        XmlNode* frame = Element(tree, "p:graphicFrame");
        XmlNode* nv = Element(frame, "p:nvGraphicFramePr");
        NonVisual(nv, s);
        Element(Element(nv, "p:cNvGraphicFramePr"), "a:graphicFrameLocks", {{"noGrp", "1"}});
        Element(nv, "p:nvPr");
        // The frame's transform is a p:xfrm placed directly in the frame and not inside shape
        // properties.
        Xfrm(frame, s, "p:xfrm");
        XmlNode* data = Element(Element(frame, "a:graphic"), "a:graphicData", {{"uri", TablesUri}});
        XmlNode* tbl = Element(data, "a:tbl");
        Element(tbl, "a:tblPr", {{"firstRow", "1"}, {"bandRow", "1"}});
        XmlNode* grid = Element(tbl, "a:tblGrid");
        for (double w : t.columnWidths)
            Element(grid, "a:gridCol", {{"w", Emu(w)}});
        for (int r = 0; r < t.rows; ++r) {
            XmlNode* tr = Element(tbl, "a:tr", {{"h", Emu(t.rowHeights[size_t(r)])}});
            for (int c = 0; c < t.columns; ++c) {
                // Cells are stored row by row. In a table of three columns, row 1 and column 2
                // (both from 0) is cell 1 * 3 + 2 = 5.
                const kxppt::Shape& cell = *t.cells[size_t(r * t.columns + c)];
                XmlNode* tc = Element(tr, "a:tc");
                TextBodyOf(tc, *cell.text, "a:txBody");
                // The cell properties must follow the text in a:tc. They are written even when
                // empty, and a Default fill is left to the table's own style.
                XmlNode* tcPr = Element(tc, "a:tcPr");
                if (cell.fill.kind != FillKind::Default)
                    FillOf(tcPr, cell.fill, FillKind::Default);
            }
        }
    }

    void TransitionOf(XmlNode* root, const kxppt::Slide& slide)
    {
        const Transition& t = slide.transition;
        const TransitionName name = format::TransitionOf(t.entryEffect);
        // With no effect, no timed advance and a normal advance on click there is nothing that
        // differs from the defaults, so no element is written. A slide with just a timed advance
        // still gets one, without an effect inside it.
        if (name.element.empty() && t.advanceOnTime == 0 && t.advanceOnClick != 0)
            return;
        static const char* const speeds[] = {"slow", "med", "fast"};
        // Builds the transition under either branch of the alternate content. Everything except
        // the p14 duration is the same in both, so a setting added here reaches old and new
        // readers alike.
        auto make = [&](XmlNode* parent, bool withDuration) {
            XmlNode* tr = Element(parent, "p:transition", {{"spd", speeds[std::clamp(t.speed, 1L, 3L) - 1]}});
            // A negative duration means none was given. The attribute is limited to the Choice
            // branch because that is where the p14 prefix is declared.
            if (withDuration && t.duration >= 0)
                tr->AddAttribute("p14:dur", Int(std::llround(t.duration * 1000.0)));
            if (t.advanceOnClick == 0)
                tr->AddAttribute("advClick", "0");
            if (t.advanceOnTime)
                tr->AddAttribute("advTm", Int(std::llround(t.advanceTime * 1000.0)));
            if (!name.element.empty()) {
                XmlNode* e = Element(tr, "p:" + name.element);
                if (name.element == "split") {
                    // "horzOut": orientation horz, direction out.
                    e->AddAttribute("orient", name.dir.StartsWith("horz") ? "horz" : "vert");
                    e->AddAttribute("dir", name.dir.EndsWith("Out") ? "out" : "in");
                } else if (!name.dir.empty()) {
                    e->AddAttribute("dir", name.dir);
                }
                if (name.throughBlack)
                    e->AddAttribute("thruBlk", "1");
            }
        };
        // The exact duration needs the newer schema: a reader that lacks it takes the plain form.
        XmlNode* alt = Element(root, "mc:AlternateContent");
        alt->AddAttribute("xmlns:mc", MC);
        XmlNode* choice = Element(alt, "mc:Choice", {{"Requires", "p14"}});
        choice->AddAttribute("xmlns:p14", P14);
        make(choice, true);
        make(Element(alt, "mc:Fallback"), false);
    }

    // The timeline: one group per click, inside it one group per effect that follows the one
    // before, inside that the effects that start with it.
    void Timing(XmlNode* root, const kxppt::Slide& slide)
    {
        // Pairs each effect with the id of its shape. Effects whose shape is gone, or is no longer
        // on this slide, are dropped here; a target id that names no shape would leave the
        // timeline broken.
        std::vector<std::pair<const Effect*, int>> effects;
        for (const Effect& e : slide.effects)
            if (ShapePtr s = e.shape.lock())
                if (OnSlide(slide.shapes, s.get()))
                    effects.emplace_back(&e, s->id);
        if (effects.empty())
            return;
        // Numbering restarts on each slide. The first two ids are significant: the root takes 1
        // and the main sequence 2, and a condition below refers to that 2 as a literal. No call to
        // Id may be placed before them or between them.
        m_nextId = 1;
        XmlNode* rootPar = Element(Element(Element(root, "p:timing"), "p:tnLst"), "p:par");
        XmlNode* rootTn = Element(rootPar, "p:cTn", {{"id", Id()}, {"dur", "indefinite"}, {"restart", "never"}, {"nodeType", "tmRoot"}});
        XmlNode* seq = Element(Element(rootTn, "p:childTnLst"), "p:seq", {{"concurrent", "1"}, {"nextAc", "seek"}});
        XmlNode* seqTn = Element(seq, "p:cTn", {{"id", Id()}, {"dur", "indefinite"}, {"nodeType", "mainSeq"}});
        XmlNode* clicks = Element(seqTn, "p:childTnLst");
        XmlNode* clickList = nullptr;
        XmlNode* stepList = nullptr;
        double stepStart = 0.0, stepEnd = 0.0;
        // Steps are timed from the start of their click group. Take a click effect of 0.5 s, one
        // of 1 s after it and one of 2 s with that one. The second step starts at 0.5 s and ends
        // at max(1.5, 2.5) = 2.5 s, so a following "after" effect gets a delay of 2500.
        for (size_t i = 0; i < effects.size(); ++i) {
            const Effect& e = *effects[i].first;
            const bool onClick = e.trigger == 1;
            // A new click group starts with each click effect, and also for the very first effect
            // whatever its trigger, since the others need a group to go into.
            if (!clickList || onClick) {
                XmlNode* tn = Element(Element(clicks, "p:par"), "p:cTn", {{"id", Id()}, {"fill", "hold"}});
                XmlNode* cond = Element(tn, "p:stCondLst");
                Element(cond, "p:cond", {{"delay", "indefinite"}});
                // If the first effect does not wait for a click, its group needs a second
                // condition that fires when the main sequence, time node 2, begins. With the
                // indefinite delay alone it would wait for a click.
                if (i == 0 && !onClick)
                    Element(Element(cond, "p:cond", {{"evt", "onBegin"}, {"delay", "0"}}), "p:tn", {{"val", "2"}});
                clickList = Element(tn, "p:childTnLst");
                stepList = nullptr;
                stepStart = stepEnd = 0.0;
            }
            if (!stepList || e.trigger == 3) {
                // The first step of a group starts at 0. A later one starts when the longest
                // effect so far has ended, which includes effects that run alongside each other.
                stepStart = stepList ? stepEnd : 0.0;
                XmlNode* tn = Element(Element(clickList, "p:par"), "p:cTn", {{"id", Id()}, {"fill", "hold"}});
                Element(Element(tn, "p:stCondLst"), "p:cond", {{"delay", Int(std::llround(stepStart * 1000.0))}});
                stepList = Element(tn, "p:childTnLst");
            }
            stepEnd = std::max(stepEnd, stepStart + e.delay + e.duration);
            EffectOf(stepList, e, effects[i].second, onClick ? "clickEffect" : e.trigger == 3 ? "afterEffect" : "withEffect");
        }
        // These conditions tie the sequence to the show's previous and next actions on the slide
        // as a whole. They must follow the sequence's own time node in the schema's order.
        XmlNode* prev = Element(Element(seq, "p:prevCondLst"), "p:cond", {{"evt", "onPrev"}, {"delay", "0"}});
        Element(Element(prev, "p:tgtEl"), "p:sldTgt");
        XmlNode* next = Element(Element(seq, "p:nextCondLst"), "p:cond", {{"evt", "onNext"}, {"delay", "0"}});
        Element(Element(next, "p:tgtEl"), "p:sldTgt");
    }

    // Searches nested groups as well, as an animated shape may be the child of a group. Shapes are
    // compared by identity and not by id.
    static bool OnSlide(const std::vector<ShapePtr>& shapes, const kxppt::Shape* s)
    {
        for (const ShapePtr& item : shapes)
            if (item.get() == s || OnSlide(item->children, s))
                return true;
        return false;
    }

    wxString Id() { return Int(m_nextId++); }

    // Adds the common behaviour: how long it runs and which shape it acts on. The duration is at
    // least 1 ms, so an effect of zero length stays valid. The element is returned because callers
    // append the attribute names, which must come after the target.
    XmlNode* Behavior(XmlNode* parent, int spid, double durationMs, const wxString& delay = wxString())
    {
        XmlNode* b = Element(parent, "p:cBhvr");
        XmlNode* tn = Element(b, "p:cTn", {{"id", Id()}, {"dur", Int(std::max(1LL, std::llround(durationMs)))}, {"fill", "hold"}});
        if (!delay.empty())
            Element(Element(tn, "p:stCondLst"), "p:cond", {{"delay", delay}});
        Element(Element(b, "p:tgtEl"), "p:spTgt", {{"spid", Int(spid)}});
        return b;
    }

    // Sets the shape's visibility at a moment given in milliseconds from the start of the effect.
    // An entrance shows the shape at 0, and an exit hides it once its motion is over.
    void Visibility(XmlNode* list, int spid, bool visible, double atMs)
    {
        XmlNode* set = Element(list, "p:set");
        XmlNode* b = Behavior(set, spid, 1, Int(std::llround(atMs)));
        TextElement(Element(b, "p:attrNameLst"), "p:attrName", "style.visibility");
        Element(Element(set, "p:to"), "p:strVal", {{"val", visible ? "visible" : "hidden"}});
    }

    // MsoAnimDirection to the preset subtype: the side the shape comes from or goes to.
    static long Subtype(long direction)
    {
        switch (direction) {
        case 10: case 3: return 1;   // top
        case 2: return 2;            // right
        case 11: case 1: return 4;   // bottom
        case 4: return 8;            // left
        // The corners are sums of the sides they touch: top 1 plus left 8 is 9, top 1 plus right 2
        // is 3, bottom 4 plus right 2 is 6, bottom 4 plus left 8 is 12.
        case 12: return 9;
        case 13: return 3;
        case 14: return 6;
        case 15: return 12;
        default: return 0;
        }
    }

    void EffectOf(XmlNode* list, const Effect& e, int spid, const char* nodeType)
    {
        // Effects 83, 84 and 85 are the media commands play, pause and stop. They belong to
        // another preset class with its own ids 1 to 3, and the exit flag does not apply to them.
        const bool media = e.effectId == 83 || e.effectId == 84 || e.effectId == 85;
        const bool exit = e.exit != 0 && !media;
        const long subtype = Subtype(e.direction);
        XmlNode* tn = Element(Element(list, "p:par"), "p:cTn",
                              {{"id", Id()}, {"presetID", Int(media ? (e.effectId == 83 ? 1 : e.effectId == 84 ? 2 : 3) : e.effectId)},
                               {"presetClass", media ? "mediacall" : exit ? "exit" : "entr"},
                               {"presetSubtype", Int(subtype)}, {"fill", "hold"}, {"nodeType", nodeType}});
        // An explicit acceleration wins over the smooth flag. The flag alone means 0.5, so half of
        // the duration, written as 50000, is spent speeding up; the deceleration below works the
        // same way.
        if (e.smoothStart || e.accelerate > 0)
            tn->AddAttribute("accel", Fraction(e.accelerate > 0 ? e.accelerate : 0.5));
        if (e.smoothEnd || e.decelerate > 0)
            tn->AddAttribute("decel", Fraction(e.decelerate > 0 ? e.decelerate : 0.5));
        Element(Element(tn, "p:stCondLst"), "p:cond", {{"delay", Int(std::llround(e.delay * 1000.0))}});
        XmlNode* kids = Element(tn, "p:childTnLst");
        const double dur = e.duration * 1000.0;
        // A media command is an instantaneous call on the shape. It returns early so that no
        // visibility change is added and the media shape stays as it is.
        if (media) {
            XmlNode* cmd = Element(kids, "p:cmd", {{"type", "call"},
                                                   {"cmd", e.effectId == 83 ? "playFrom(0.0)" : e.effectId == 84 ? "togglePause" : "stop"}});
            Behavior(cmd, spid, 1);
            return;
        }
        // An entering shape must be visible before its motion starts, so this comes first. For an
        // effect id without a case below, it is the whole entrance.
        if (!exit)
            Visibility(kids, spid, true, 0);
        switch (e.effectId) {
        case 10:
        case 22: {
            wxString filter = "fade";
            if (e.effectId == 22) {
                const long from = subtype ? subtype : 4;
                filter = from == 1 ? "wipe(down)" : from == 2 ? "wipe(left)" : from == 8 ? "wipe(right)" : "wipe(up)";
            }
            XmlNode* fx = Element(kids, "p:animEffect", {{"transition", exit ? "out" : "in"}, {"filter", filter}});
            Behavior(fx, spid, dur);
            break;
        }
        case 2:
        case 12: {
            // Without a direction the shape comes from the bottom, or leaves towards it.
            const long from = subtype ? subtype : 4;
            const bool vertical = from == 1 || from == 4;
            const bool nearStart = from == 1 || from == 8;
            const wxString attr = vertical ? "ppt_y" : "ppt_x";
            const wxString self = "#" + attr;
            const wxString size = vertical ? "#ppt_h" : "#ppt_w";
            // Positions refer to the shape's centre as a fraction of the slide. For effect 2 from
            // the bottom the outer point is 1+#ppt_h/2, just below the slide's edge. For effect 12
            // it is #ppt_y+#ppt_h, one shape height away from its own place.
            wxString away = e.effectId == 12 ? self + (nearStart ? "-" : "+") + size
                                             : nearStart ? "0-" + size + "/2" : "1+" + size + "/2";
            XmlNode* anim = Element(kids, "p:anim", {{"calcmode", "lin"}, {"valueType", "num"}});
            XmlNode* b = Behavior(anim, spid, dur);
            b->AddAttribute("additive", "base");
            TextElement(Element(b, "p:attrNameLst"), "p:attrName", attr);
            XmlNode* tav = Element(anim, "p:tavLst");
            // An entrance moves from the outer point to the shape's own position; an exit uses the
            // same two points in reverse.
            Element(Element(Element(tav, "p:tav", {{"tm", "0"}}), "p:val"), "p:strVal", {{"val", exit ? self : away}});
            Element(Element(Element(tav, "p:tav", {{"tm", "100000"}}), "p:val"), "p:strVal", {{"val", exit ? away : self}});
            break;
        }
        default:
            break;
        }
        // The shape is hidden 1 ms before the effect ends, at 499 for one of 500 ms, so it does
        // not reappear when the motion is over. Effect 1 has no motion and hides the shape at
        // once.
        if (exit)
            Visibility(kids, spid, false, e.effectId == 1 ? 0 : std::max(0.0, dur - 1));
    }

    static void TextElement(XmlNode* parent, const wxString& name, const wxString& text)
    {
        kxopc::TextElement(parent, name, text);
    }

    // The members up to the id counter are references, so the presentation, the package and both
    // maps must outlive the writer. The two maps are shared by the writers of all slides, which is
    // how a picture used on several of them is stored a single time.
    const Presentation& m_p;
    kxopc::Writer& m_package;
    kxopc::Relationships& m_rels;
    std::map<int, wxString>& m_mediaParts;
    std::map<wxString, wxString>& m_types;
    int m_nextId = 1;
};

// The title placeholder shared by the master and the title-only layout.
void TitlePlaceholder(XmlNode* tree, const Presentation& p, bool withBox)
{
    XmlNode* sp = Element(tree, "p:sp");
    XmlNode* nv = Element(sp, "p:nvSpPr");
    Element(nv, "p:cNvPr", {{"id", "2"}, {"name", "Title Placeholder 1"}});
    Element(Element(nv, "p:cNvSpPr"), "a:spLocks", {{"noGrp", "1"}});
    Element(Element(nv, "p:nvPr"), "p:ph", {{"type", "title"}});
    XmlNode* spPr = Element(sp, "p:spPr");
    if (withBox) {
        XmlNode* x = Element(spPr, "a:xfrm");
        // The box scales with the slide and is centred across it: 0.0625 on either side of 0.875
        // adds up to 1. On a slide of 960 by 540 points it starts at 60 and 27 and measures 840 by
        // 97.2.
        Element(x, "a:off", {{"x", Emu(p.width * 0.0625)}, {"y", Emu(p.height * 0.05)}});
        Element(x, "a:ext", {{"cx", Emu(p.width * 0.875)}, {"cy", Emu(p.height * 0.18)}});
        Element(Element(spPr, "a:prstGeom", {{"prst", "rect"}}), "a:avLst");
    }
    XmlNode* tx = Element(sp, "p:txBody");
    Element(tx, "a:bodyPr", {{"anchor", "ctr"}});
    Element(tx, "a:lstStyle");
    Element(Element(tx, "a:p"), "a:endParaRPr", {{"lang", "en-US"}});
}

// The head a shape tree must have before its shapes: id 1, no name and an empty frame, the same as
// a slide's own tree gets.
void EmptyTreeHead(XmlNode* tree)
{
    XmlNode* nv = Element(tree, "p:nvGrpSpPr");
    Element(nv, "p:cNvPr", {{"id", "1"}, {"name", ""}});
    Element(nv, "p:cNvGrpSpPr");
    Element(nv, "p:nvPr");
    XmlNode* x = Element(Element(tree, "p:grpSpPr"), "a:xfrm");
    Element(x, "a:off", {{"x", "0"}, {"y", "0"}});
    Element(x, "a:ext", {{"cx", "0"}, {"cy", "0"}});
    Element(x, "a:chOff", {{"x", "0"}, {"y", "0"}});
    Element(x, "a:chExt", {{"cx", "0"}, {"cy", "0"}});
}

void Level(XmlNode* parent, const wxString& name, double size, bool bullet, int level)
{
    // The text of a bulleted level starts at 18 points plus 36 for each level, with the bullet
    // hanging 18 points before it. Level 2, counted from 0, has its text at 90 points and its
    // bullet at 72.
    XmlNode* l = Element(parent, name, {{"marL", Emu(bullet ? 18.0 + 36.0 * level : 0.0)}, {"indent", Emu(bullet ? -18.0 : 0.0)},
                                        {"algn", "l"}, {"rtl", "0"}, {"eaLnBrk", "1"}, {"latinLnBrk", "0"}, {"hangingPunct", "1"}});
    Element(Element(l, "a:spcBef"), "a:spcPts", {{"val", bullet ? "1000" : "0"}});
    if (bullet) {
        Element(l, "a:buFont", {{"typeface", "Arial"}});
        Element(l, "a:buChar", {{"char", wxString(wxUniChar(0x2022))}});
    } else {
        Element(l, "a:buNone");
    }
    XmlNode* rPr = Element(l, "a:defRPr", {{"sz", Int(std::llround(size * 100))}, {"kern", "1200"}});
    // Colour and fonts refer to the theme instead of fixed values: tx1 goes through the master's
    // colour map to dk1, and the +mn names stand for the theme's minor font.
    Element(Element(rPr, "a:solidFill"), "a:schemeClr", {{"val", "tx1"}});
    Element(rPr, "a:latin", {{"typeface", "+mn-lt"}});
    Element(rPr, "a:ea", {{"typeface", "+mn-ea"}});
    Element(rPr, "a:cs", {{"typeface", "+mn-cs"}});
}

std::string Master(const Presentation& p)
{
    XmlDocument doc;
    XmlNode* root = Root(doc, "p:sldMaster");
    XmlNode* cSld = Element(root, "p:cSld");
    // Index 1001 selects the first entry of the theme's background fill list, which is then
    // painted in bg1.
    XmlNode* bgRef = Element(Element(cSld, "p:bg"), "p:bgRef", {{"idx", "1001"}});
    Element(bgRef, "a:schemeClr", {{"val", "bg1"}});
    XmlNode* tree = Element(cSld, "p:spTree");
    EmptyTreeHead(tree);
    TitlePlaceholder(tree, p, true);
    Element(root, "p:clrMap", {{"bg1", "lt1"}, {"tx1", "dk1"}, {"bg2", "lt2"}, {"tx2", "dk2"}, {"accent1", "accent1"},
                               {"accent2", "accent2"}, {"accent3", "accent3"}, {"accent4", "accent4"},
                               {"accent5", "accent5"}, {"accent6", "accent6"}, {"hlink", "hlink"}, {"folHlink", "folHlink"}});
    XmlNode* ids = Element(root, "p:sldLayoutIdLst");
    // These relationship ids depend on the order in which WritePackage adds the layouts to the
    // master's relationships. The numeric ids must differ from each other and from the master's
    // own 2147483648, and they start at that value because the format reserves the range above for
    // them.
    Element(ids, "p:sldLayoutId", {{"id", "2147483649"}, {"r:id", "rId1"}});
    Element(ids, "p:sldLayoutId", {{"id", "2147483650"}, {"r:id", "rId2"}});
    XmlNode* styles = Element(root, "p:txStyles");
    Level(Element(styles, "p:titleStyle"), "a:lvl1pPr", 44, false, 0);
    XmlNode* body = Element(styles, "p:bodyStyle");
    // All nine body levels are defined, at 28 points for the first, 24 for the second and 20 for
    // the rest.
    for (int i = 0; i < 9; ++i)
        Level(body, wxString::Format("a:lvl%dpPr", i + 1), i == 0 ? 28 : i == 1 ? 24 : 20, true, i);
    Level(Element(styles, "p:otherStyle"), "a:lvl1pPr", 18, false, 0);
    return kxopc::Serialize(doc);
}

// The layout takes its colours, background and text styles from the master. Apart from the
// optional title, it adds nothing to the slide.
std::string Layout(const Presentation& p, bool titleOnly)
{
    XmlDocument doc;
    XmlNode* root = Root(doc, "p:sldLayout");
    root->AddAttribute("type", titleOnly ? "titleOnly" : "blank");
    root->AddAttribute("preserve", "1");
    XmlNode* cSld = Element(root, "p:cSld", {{"name", titleOnly ? "Title Only" : "Blank"}});
    XmlNode* tree = Element(cSld, "p:spTree");
    EmptyTreeHead(tree);
    if (titleOnly)
        TitlePlaceholder(tree, p, false);
    Element(Element(root, "p:clrMapOvr"), "a:masterClrMapping");
    return kxopc::Serialize(doc);
}

std::string Theme()
{
    XmlDocument doc;
    auto* root = doc.NewElement("a:theme");
    root->AddAttribute("xmlns:a", A);
    root->AddAttribute("name", "Office Theme");
    doc.SetRoot(root);
    XmlNode* elements = Element(root, "a:themeElements");
    XmlNode* colors = Element(elements, "a:clrScheme", {{"name", "Office"}});
    // The schema fixes the order of the twelve colours, with dk1 and lt1 first, so the table below
    // may be edited but not reordered.
    Element(Element(colors, "a:dk1"), "a:srgbClr", {{"val", "000000"}});
    Element(Element(colors, "a:lt1"), "a:srgbClr", {{"val", "FFFFFF"}});
    const std::pair<const char*, const char*> scheme[] = {{"a:dk2", "44546A"},     {"a:lt2", "E7E6E6"},    {"a:accent1", "4472C4"},
                                                         {"a:accent2", "ED7D31"}, {"a:accent3", "A5A5A5"}, {"a:accent4", "FFC000"},
                                                         {"a:accent5", "5B9BD5"}, {"a:accent6", "70AD47"}, {"a:hlink", "0563C1"},
                                                         {"a:folHlink", "954F72"}};
    for (const auto& [name, value] : scheme)
        Element(Element(colors, name), "a:srgbClr", {{"val", value}});
    XmlNode* fonts = Element(elements, "a:fontScheme", {{"name", "Office"}});
    for (const char* kind : {"a:majorFont", "a:minorFont"}) {
        XmlNode* f = Element(fonts, kind);
        Element(f, "a:latin", {{"typeface", "Calibri"}});
        Element(f, "a:ea", {{"typeface", ""}});
        Element(f, "a:cs", {{"typeface", ""}});
    }
    XmlNode* fmt = Element(elements, "a:fmtScheme", {{"name", "Office"}});
    XmlNode* fills = Element(fmt, "a:fillStyleLst");
    XmlNode* bgFills = Element(fmt, "a:bgFillStyleLst");
    XmlNode* lines = Element(fmt, "a:lnStyleLst");
    XmlNode* effects = Element(fmt, "a:effectStyleLst");
    // The format asks for at least three entries in each style list, for subtle, moderate and
    // intense. Apart from line widths of 0.5, 1 and 1.5 points they are alike. phClr stands for
    // the colour of whichever shape refers to the style.
    for (int i = 0; i < 3; ++i) {
        Element(Element(fills, "a:solidFill"), "a:schemeClr", {{"val", "phClr"}});
        Element(Element(bgFills, "a:solidFill"), "a:schemeClr", {{"val", "phClr"}});
        XmlNode* ln = Element(lines, "a:ln", {{"w", Int(6350 * (i + 1))}});
        Element(Element(ln, "a:solidFill"), "a:schemeClr", {{"val", "phClr"}});
        Element(Element(effects, "a:effectStyle"), "a:effectLst");
    }
    // The schema orders the lists fill, line, effect, background fill.
    fmt->RemoveChild(bgFills);
    fmt->AddChild(bgFills);
    Element(root, "a:objectDefaults");
    Element(root, "a:extraClrSchemeLst");
    return kxopc::Serialize(doc);
}

// The target a relationship of part from names part to by.
wxString RelativeTarget(const wxString& from, const wxString& to)
{
    const wxArrayString folder = wxSplit(from.BeforeLast('/'), '/', 0);
    const wxArrayString target = wxSplit(to, '/', 0);
    size_t common = 0;
    // The folders shared by both paths are skipped, but the last piece of the target is kept out
    // of the comparison since it is the file name. From ppt/slides/slide1.xml to
    // ppt/slideLayouts/slideLayout3.xml only ppt is shared, which gives
    // ../slideLayouts/slideLayout3.xml.
    while (common < folder.size() && common + 1 < target.size() && folder[common] == target[common])
        ++common;
    wxString out;
    for (size_t i = common; i < folder.size(); ++i)
        out += "../";
    for (size_t i = common; i < target.size(); ++i)
        out += (i > common ? "/" : "") + target[i];
    return out;
}

// A design part's relationships with the ids its markup refers to.
std::string DesignRels(const DesignPart& part)
{
    XmlDocument doc;
    auto* root = doc.NewElement("Relationships");
    root->AddAttribute("xmlns", kxopc::RelsNamespace);
    doc.SetRoot(root);
    // The ids are copied and not assigned anew, as the part's markup is stored unchanged and still
    // uses them. The targets are kept as full part names and are turned into paths relative to
    // this part.
    for (const DesignPart::Rel& r : part.rels)
        Element(root, "Relationship", {{"Id", r.id}, {"Type", r.type}, {"Target", RelativeTarget(part.name, r.target)}});
    return kxopc::Serialize(doc);
}

// Looks through the relationships of the first design part, which is the master. The list of parts
// must not be empty. The type is matched by its ending, so the namespace in front does not matter,
// and an empty string means the master names no theme.
wxString DesignTheme(const Design& design)
{
    for (const DesignPart::Rel& r : design.parts.front().rels)
        if (r.type.EndsWith("/theme"))
            return r.target;
    return {};
}

} // namespace

bool WritePackage(const Presentation& p, const wxString& path, wxString& error)
{
    // Must run before any slide is written, because the shape ids go into the shapes as well as
    // into the timeline entries that target them.
    p.NumberShapes();
    kxopc::Writer package;
    kxopc::ContentTypes types;
    types.AddDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    types.AddDefault("xml", "application/xml");
    types.AddOverride("ppt/presentation.xml", PresentationType);
    // A design template's master, layouts and theme stand in for the built-in ones.
    const Design* design = p.design && !p.design->parts.empty() ? p.design.get() : nullptr;
    if (!design) {
        types.AddOverride("ppt/slideMasters/slideMaster1.xml", MasterType);
        types.AddOverride("ppt/slideLayouts/slideLayout1.xml", LayoutType);
        types.AddOverride("ppt/slideLayouts/slideLayout2.xml", LayoutType);
        types.AddOverride("ppt/theme/theme1.xml", ThemeType);
    }

    kxopc::Relationships packageRels;
    packageRels.Add(kxopc::RelOfficeDocument, "ppt/presentation.xml");
    package.AddPart("_rels/.rels", packageRels.Xml());

    kxopc::Relationships presRels;
    // The master has to be the first relationship added, because the master list below refers to
    // it as rId1.
    presRels.Add(wxString(RelBase) + "slideMaster",
                 design ? RelativeTarget("ppt/presentation.xml", design->parts.front().name) : "slideMasters/slideMaster1.xml");
    const wxString designTheme = design ? DesignTheme(*design) : wxString();
    if (!design || !designTheme.empty())
        presRels.Add(wxString(RelBase) + "theme",
                     design ? RelativeTarget("ppt/presentation.xml", designTheme) : "theme/theme1.xml");
    XmlDocument presDoc;
    XmlNode* presRoot = Root(presDoc, "p:presentation");
    presRoot->AddAttribute("saveSubsetFonts", "1");
    Element(Element(presRoot, "p:sldMasterIdLst"), "p:sldMasterId",
            {{"id", design ? design->masterId : wxString("2147483648")}, {"r:id", "rId1"}});
    // An empty presentation gets no slide list. The pointer stays null then, and the loop that
    // would use it does not run.
    XmlNode* slideIds = p.slides.empty() ? nullptr : Element(presRoot, "p:sldIdLst");

    // Both maps live across the whole loop: the first keeps a blob from being stored twice, the
    // second collects the content types that are declared after the last slide.
    std::map<int, wxString> mediaParts;
    std::map<wxString, wxString> mediaTypes;
    for (size_t i = 0; i < p.slides.size(); ++i) {
        const Slide& slide = *p.slides[i];
        const wxString name = wxString::Format("slide%zu.xml", i + 1);
        const wxString rid = presRels.Add(wxString(RelBase) + "slide", "slides/" + name);
        Element(slideIds, "p:sldId", {{"id", Int(slide.id)}, {"r:id", rid}});
        kxopc::Relationships rels;
        if (design)
            rels.Add(wxString(RelBase) + "slideLayout",
                     RelativeTarget("ppt/slides/" + name, design->layoutPart[slide.layout == 12 ? 1 : 0]));
        else
            rels.Add(wxString(RelBase) + "slideLayout",
                     slide.layout == 12 ? "../slideLayouts/slideLayout2.xml" : "../slideLayouts/slideLayout1.xml");
        XmlDocument doc;
        XmlNode* root = Root(doc, "p:sld");
        // The writer fills rels while it builds the markup, so the relationships part can be
        // stored only after this call.
        SlideWriter(p, package, rels, mediaParts, mediaTypes).Slide(root, slide);
        package.AddPart("ppt/slides/" + name, kxopc::Serialize(doc));
        package.AddPart("ppt/slides/_rels/" + name + ".rels", rels.Xml());
        types.AddOverride("ppt/slides/" + name, SlideType);
    }
    // The sizes come after the loop because the schema places them behind the slide list.
    Element(presRoot, "p:sldSz", {{"cx", Emu(p.width)}, {"cy", Emu(p.height)}});
    Element(presRoot, "p:notesSz", {{"cx", "6858000"}, {"cy", "9144000"}});
    Element(presRoot, "p:defaultTextStyle");
    package.AddPart("ppt/presentation.xml", kxopc::Serialize(presDoc));
    package.AddPart("ppt/_rels/presentation.xml.rels", presRels.Xml());

    if (design) {
        // The template's parts are stored under their own names with their bytes as they are; just
        // the relationships are written anew. This branch returns early, so none of the built-in
        // parts end up in the package.
        for (const DesignPart& part : design->parts) {
            package.AddPart(part.name, part.bytes);
            types.AddOverride(part.name, part.contentType);
            if (!part.rels.empty())
                package.AddPart(kxopc::RelsPartName(part.name), DesignRels(part));
        }
        // Done after the slides, since it is their pictures and media that fill mediaTypes.
        for (const auto& [ext, type] : mediaTypes)
            types.AddDefault(ext, type);
        return package.Commit(path, types, error);
    }
    kxopc::Relationships masterRels;
    // The two layouts must come first and in this order: the master's layout list names them rId1
    // and rId2.
    masterRels.Add(wxString(RelBase) + "slideLayout", "../slideLayouts/slideLayout1.xml");
    masterRels.Add(wxString(RelBase) + "slideLayout", "../slideLayouts/slideLayout2.xml");
    masterRels.Add(wxString(RelBase) + "theme", "../theme/theme1.xml");
    package.AddPart("ppt/slideMasters/slideMaster1.xml", Master(p));
    package.AddPart("ppt/slideMasters/_rels/slideMaster1.xml.rels", masterRels.Xml());
    // The title layout becomes slideLayout1 and the blank one slideLayout2, matching the targets
    // the slides were given above.
    for (const bool titleOnly : {true, false}) {
        const wxString name = titleOnly ? "slideLayout1.xml" : "slideLayout2.xml";
        kxopc::Relationships rels;
        rels.Add(wxString(RelBase) + "slideMaster", "../slideMasters/slideMaster1.xml");
        package.AddPart("ppt/slideLayouts/" + name, Layout(p, titleOnly));
        package.AddPart("ppt/slideLayouts/_rels/" + name + ".rels", rels.Xml());
    }
    package.AddPart("ppt/theme/theme1.xml", Theme());
    for (const auto& [ext, type] : mediaTypes)
        types.AddDefault(ext, type);
    // The result and the error text of the commit are handed straight to the caller.
    return package.Commit(path, types, error);
}

} // namespace kxppt
