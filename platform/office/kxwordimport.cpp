#include <wx/xml/xml.h>

#include "platform/office/kxopcpackage.h"
#include "platform/office/kxworddata.h"

namespace kxword {

namespace {

const char* const MainTypes[] = {"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
                                 "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"};

wxXmlNode* Child(const wxXmlNode* parent, const char* name)
{
    for (wxXmlNode* c = parent ? parent->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetName() == name)
            return c;
    return nullptr;
}

bool On(const wxXmlNode* prop)
{
    if (!prop)
        return false;
    const wxString v = prop->GetAttribute("w:val", "1");
    return v != "0" && v != "false" && v != "none";
}

CharFormat RunFormat(const wxXmlNode* r)
{
    CharFormat f;
    const wxXmlNode* pr = Child(r, "w:rPr");
    if (!pr)
        return f;
    if (const wxXmlNode* fonts = Child(pr, "w:rFonts"))
        f.name = fonts->GetAttribute("w:ascii");
    if (const wxXmlNode* b = Child(pr, "w:b"))
        f.bold = On(b) ? 1 : 0;
    if (const wxXmlNode* i = Child(pr, "w:i"))
        f.italic = On(i) ? 1 : 0;
    if (const wxXmlNode* u = Child(pr, "w:u"))
        f.underline = On(u) ? 1 : 0;
    if (const wxXmlNode* sz = Child(pr, "w:sz")) {
        long halfPoints = 0;
        if (sz->GetAttribute("w:val").ToLong(&halfPoints) && halfPoints > 0 && halfPoints < 3277)
            f.size = halfPoints / 2.0;
    }
    if (const wxXmlNode* color = Child(pr, "w:color")) {
        unsigned long rgb = 0;
        if (color->GetAttribute("w:val").ToULong(&rgb, 16))
            f.color = long(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    return f;
}

void Blocks(Document& doc, Story& s, long& pos, const wxXmlNode* parent);

// The first element named name at or below node, depth first.
const wxXmlNode* Find(const wxXmlNode* node, const char* name)
{
    if (!node || node->GetName() == name)
        return node;
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        if (const wxXmlNode* found = Find(c, name))
            return found;
    return nullptr;
}

double Points(const wxXmlNode* node, const char* attribute)
{
    long long emu = 0;
    return node && node->GetAttribute(attribute).ToLongLong(&emu) ? double(emu) / 12700.0 : 0.0;
}

// A text box of a drawing comes in as a text box of its own, anchored where it stood, so
// that the placeholders in it are found like those of the main text. A drawing canvas comes
// in empty, with its size, place and alternative text: a place for drawing on.
void TextBox(Document& doc, Story& s, long& pos, const wxXmlNode* drawing)
{
    const wxXmlNode* anchor = Find(drawing, "wp:anchor");
    const bool canvas = Find(anchor, "wpc:wpc") != nullptr;
    const wxXmlNode* content = canvas ? nullptr : Find(anchor, "w:txbxContent");
    if (!content && !canvas)
        return;
    Shape box;
    box.type = canvas ? 20 : 17;
    if (const wxXmlNode* properties = Find(anchor, "wp:docPr"))
        box.alternativeText = properties->GetAttribute("descr");
    const wxXmlNode* extent = Find(anchor, "wp:extent");
    box.width = Points(extent, "cx");
    box.height = Points(extent, "cy");
    long long offset = 0;
    if (const wxXmlNode* h = Find(Find(anchor, "wp:positionH"), "wp:posOffset"); h && h->GetNodeContent().ToLongLong(&offset))
        box.left = double(offset) / 12700.0;
    if (const wxXmlNode* v = Find(Find(anchor, "wp:positionV"), "wp:posOffset"); v && v->GetNodeContent().ToLongLong(&offset))
        box.top = double(offset) / 12700.0;
    if (content) {
        box.story = doc.NewStory(5);
        Story& text = *doc.stories[size_t(box.story)];
        long at = 0;
        Blocks(doc, text, at, content);
        // The box's own last mark ends its last paragraph.
        if (at > 0)
            Erase(text, at - 1, at);
    }
    doc.shapes.push_back(box);
    CharFormat f;
    f.object = ObjectKind::Shape;
    f.objectIndex = int(doc.shapes.size() - 1);
    Insert(s, pos, wxString(ObjectChar), doc.Intern(f));
    ++pos;
}

void Runs(Document& doc, Story& s, long& pos, const wxXmlNode* parent)
{
    for (const wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext()) {
        if (c->GetName() == "w:hyperlink" || c->GetName() == "w:smartTag" || c->GetName() == "w:ins") {
            Runs(doc, s, pos, c);
            continue;
        }
        if (c->GetName() != "w:r")
            continue;
        const int fmt = doc.Intern(RunFormat(c));
        wxString text;
        for (const wxXmlNode* t = c->GetChildren(); t; t = t->GetNext()) {
            if (t->GetName() == "w:t")
                text += t->GetNodeContent();
            else if (t->GetName() == "w:tab")
                text += "\t";
            else if (t->GetName() == "w:br")
                text += t->GetAttribute("w:type") == "page" ? "\f" : "\v";
        }
        Insert(s, pos, text, fmt);
        pos += long(text.length());
        for (const wxXmlNode* t = c->GetChildren(); t; t = t->GetNext())
            if (t->GetName() == "w:drawing" || t->GetName() == "mc:AlternateContent")
                TextBox(doc, s, pos, t);
    }
}

void Blocks(Document& doc, Story& s, long& pos, const wxXmlNode* parent)
{
    for (const wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext()) {
        if (c->GetName() == "w:tbl" || c->GetName() == "w:tr" || c->GetName() == "w:tc" || c->GetName() == "w:sdt" ||
            c->GetName() == "w:sdtContent") {
            // Tables come in as their cells' paragraphs.
            Blocks(doc, s, pos, c);
            continue;
        }
        if (c->GetName() != "w:p")
            continue;
        Runs(doc, s, pos, c);
        Insert(s, pos, "\r", 0);
        ParaFormat& pf = s.paras[size_t(ParagraphAt(s, pos))];
        pf = ParaFormat();
        if (const wxXmlNode* style = Child(Child(c, "w:pPr"), "w:pStyle")) {
            long level = 0;
            const wxString id = style->GetAttribute("w:val");
            if (id.StartsWith("Heading") && id.Mid(7).ToLong(&level) && level >= 1 && level <= 9)
                pf.style = -1 - level;
        }
        if (const wxXmlNode* jc = Child(Child(c, "w:pPr"), "w:jc")) {
            const wxString v = jc->GetAttribute("w:val");
            pf.align = v == "center" ? 1 : v == "right" || v == "end" ? 2 : v == "both" ? 3 : 0;
        }
        ++pos;
    }
}

} // namespace

bool ImportPackage(Document& doc, int story, long& pos, const wxString& path, wxString& error)
{
    kxopc::Reader reader;
    if (!reader.Open(path, error))
        return false;
    const wxString main = reader.Target("", kxopc::RelOfficeDocument);
    bool isWord = false;
    if (!main.empty()) {
        wxString ignored;
        if (auto types = reader.Xml("[Content_Types].xml", ignored)) {
            for (const wxXmlNode* o = types->GetRoot()->GetChildren(); o; o = o->GetNext())
                if (o->GetName() == "Override" && o->GetAttribute("PartName") == "/" + main)
                    for (const char* t : MainTypes)
                        isWord = isWord || o->GetAttribute("ContentType") == t;
        }
    }
    if (!isWord) {
        error = wxString::Format("\"%s\" is not a Word document or template (.docx, .dotx).", path);
        return false;
    }
    // Nothing outside the package is ever fetched; a file that points outside is refused
    // whole rather than inserted with holes.
    for (const wxString& part : {wxString("_rels/.rels"), kxopc::RelsPartName(main)}) {
        wxString ignored;
        auto rels = reader.Has(part) ? reader.Xml(part, ignored) : nullptr;
        for (const wxXmlNode* r = rels ? rels->GetRoot()->GetChildren() : nullptr; r; r = r->GetNext()) {
            if (r->GetAttribute("TargetMode").IsSameAs("External", false)) {
                error = wxString::Format("\"%s\" refers to \"%s\" outside the file; it is not used.", path,
                                         r->GetAttribute("Target"));
                return false;
            }
        }
    }
    auto xml = reader.Xml(main, error);
    if (!xml) {
        error = wxString::Format("\"%s\" cannot be read: %s", path, error);
        return false;
    }
    const wxXmlNode* body = Child(xml->GetRoot(), "w:body");
    if (!body) {
        error = wxString::Format("\"%s\" holds no document body.", path);
        return false;
    }
    Story& s = *doc.stories[size_t(story)];
    Blocks(doc, s, pos, body);
    doc.saved = false;
    return true;
}

} // namespace kxword
