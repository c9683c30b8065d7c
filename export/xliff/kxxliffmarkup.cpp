#include "export/xliff/kxxliffmarkup.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include <wx/html/htmltag.h>

#include "core/kxsafehtml.h"
#include "core/kxvaluetext.h"

namespace {

// String literals here are wide (wxS): a narrow one compared with or turned into a wxString
// goes through the locale's conversion every time, which cost more than the conversion itself.

// Deeper nesting than rich text ever has: beyond it markup is dropped and text kept, so a
// hostile file cannot drive the recursion or the saved tree without bound.
constexpr int kMaxDepth = 100;

struct TagFlags
{
    const char* tag;
    bool isInline, isEmpty, isUnit, isGroup;
};

constexpr bool I = true, O = false;

// In ascending order of the tags.
constexpr std::array<TagFlags, 112> kTags = {{
    {"A", I, O, O, I},         {"ABBR", I, O, I, O},     {"ACRONYM", I, O, I, O},  {"ADDRESS", O, O, I, O},
    {"APPLET", I, O, I, I},    {"AREA", O, I, O, O},     {"B", I, O, I, O},        {"BASE", O, I, O, O},
    {"BASEFONT", O, I, O, O},  {"BDO", I, O, I, O},      {"BGSOUND", O, I, O, O},  {"BIG", I, O, I, O},
    {"BLINK", I, O, I, O},     {"BLOCKQUOTE", O, O, O, I}, {"BODY", O, O, O, I},   {"BR", I, I, O, O},
    {"BUTTON", I, O, I, O},    {"CAPTION", O, O, I, O},  {"CENTER", O, O, O, O},   {"CITE", I, O, I, O},
    {"CODE", I, O, I, O},      {"COL", O, I, O, O},      {"COLGROUP", O, O, O, I}, {"DD", O, O, I, O},
    {"DEL", I, O, I, O},       {"DFN", I, O, I, O},      {"DIR", O, O, O, I},      {"DIV", O, O, I, O},
    {"DL", O, O, O, I},        {"DT", O, O, I, O},       {"EM", I, O, I, O},       {"EMBED", I, O, O, O},
    {"FACE", I, O, I, O},      {"FIELDSET", O, O, I, I}, {"FONT", I, O, I, O},     {"FORM", O, O, O, I},
    {"FRAME", O, I, O, O},     {"FRAMESET", O, O, O, O}, {"H1", O, O, I, O},       {"H2", O, O, I, O},
    {"H3", O, O, I, O},        {"H4", O, O, I, O},       {"H5", O, O, I, O},       {"H6", O, O, I, O},
    {"HEAD", O, O, O, I},      {"HR", O, I, O, O},       {"HTML", O, O, O, I},     {"I", I, O, I, O},
    {"IA", O, O, O, O},        {"IFRAME", I, O, I, O},   {"IMG", I, I, O, O},      {"INPUT", I, I, O, O},
    {"INS", I, O, I, O},       {"ISINDEX", O, I, O, O},  {"KBD", I, O, I, O},      {"LABEL", I, O, I, O},
    {"LEGEND", O, O, I, O},    {"LI", O, O, I, O},       {"LINK", O, I, O, O},     {"LISTING", O, O, I, O},
    {"MAP", I, O, O, O},       {"MARQUEE", O, O, I, O},  {"MENU", O, O, O, I},     {"META", O, I, O, O},
    {"NOBR", I, I, O, O},      {"NOEMBED", O, O, O, I},  {"NOFRAMES", O, O, O, I}, {"NOSCRIPT", O, O, O, I},
    {"OBJECT", I, O, I, I},    {"OL", O, O, O, I},       {"OPTGROUP", O, O, O, I}, {"OPTION", O, O, O, O},
    {"P", O, O, I, O},         {"PARAM", I, I, O, O},    {"PLAINTEXT", O, O, O, O}, {"PRE", O, O, I, O},
    {"Q", I, O, I, O},         {"RB", I, O, I, O},       {"RBC", I, O, I, O},      {"RP", I, O, I, O},
    {"RT", I, O, I, O},        {"RTC", I, O, I, O},      {"RUBY", I, O, I, O},     {"S", I, O, I, O},
    {"SAMP", I, O, I, O},      {"SCRIPT", O, O, O, O},   {"SELECT", I, O, O, I},   {"SMALL", I, O, I, O},
    {"SPACER", I, I, O, O},    {"SPAN", I, O, I, O},     {"STRIKE", I, O, I, O},   {"STRONG", I, O, I, O},
    {"STYLE", O, O, O, O},     {"SUB", I, O, I, O},      {"SUP", I, O, I, O},      {"SYMBOL", I, O, I, O},
    {"TABLE", O, O, O, I},     {"TBODY", O, O, O, I},    {"TD", O, O, I, O},       {"TEXTAREA", I, O, O, O},
    {"TFOOT", O, O, O, I},     {"TH", O, O, I, O},       {"THEAD", O, O, O, I},    {"TITLE", O, O, O, O},
    {"TR", O, O, O, I},        {"TT", I, O, I, O},       {"U", I, O, I, O},        {"UL", O, O, O, I},
    {"VAR", I, O, I, O},       {"WBR", I, I, O, O},      {"XML", O, O, I, I},      {"XMP", O, O, O, O},
}};

wxString CtypeOf(const wxString& tag)
{
    static const std::array<std::pair<const char*, const char*>, 16> kNamed = {{
        {"B", "bold"},         {"BR", "lb"},       {"CAPTION", "caption"}, {"FIELDSET", "groupbox"},
        {"FORM", "dialog"},    {"FRAME", "frame"}, {"HEAD", "header"},     {"I", "italic"},
        {"LI", "listitem"},    {"MENU", "menu"},   {"TABLE", "table"},     {"TD", "cell"},
        {"TFOOT", "footer"},   {"TR", "row"},      {"U", "underlined"},    {"IMG", "image"},
    }};
    for (const auto& [name, ctype] : kNamed)
        if (tag == name)
            return ctype;
    return "x-html-" + tag.Lower();
}

// A name's start against a wide literal. The characters are compared in line: the library's
// compare costs a call for a few characters.
template <size_t N>
bool BeginsWith(const wxString& text, const wchar_t (&literal)[N])
{
    if (text.length() < N - 1)
        return false;
    const wchar_t* chars = text.wx_str();
    for (size_t i = 0; i < N - 1; ++i)
        if (chars[i] != literal[i])
            return false;
    return true;
}

// A name against a wide literal, the length first: the string's own comparison measures the
// literal and compares characters every time, and most names a walk meets differ in length.
template <size_t N>
bool Is(const wxString& text, const wchar_t (&literal)[N])
{
    return text.length() == N - 1 && BeginsWith(text, literal);
}

// The attribute of that name, or null; without the copy of its value the toolkit's lookup makes.
template <size_t N>
const wxXmlAttribute* FindAttribute(const wxXmlNode* node, const wchar_t (&name)[N])
{
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        if (Is(a->GetName(), name))
            return a;
    return nullptr;
}

bool IsUnitOrGroup(const wxXmlNode& node)
{
    return node.GetType() == wxXML_ELEMENT_NODE && (Is(node.GetName(), wxS("trans-unit")) || Is(node.GetName(), wxS("group")));
}

wxXmlNode* NewElement(const wxString& name)
{
    return new wxXmlNode(wxXML_ELEMENT_NODE, name);
}

wxXmlNode* NewText(const wxString& text)
{
    return new wxXmlNode(wxXML_TEXT_NODE, wxString(), text);
}

bool IsAsciiAlpha(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsBlankText(const wxXmlNode& node)
{
    return node.GetType() == wxXML_TEXT_NODE &&
           std::all_of(node.GetContent().begin(), node.GetContent().end(), [](wxUniChar c) { return IsBlank(c); });
}

// Joining runs keep one blank between them: none more after a text that ends in one.
bool NeedsJoiningBlank(const wxXmlNode* textBefore)
{
    return !textBefore || textBefore->GetType() != wxXML_TEXT_NODE || !textBefore->GetContent().EndsWith(wxS(" "));
}

// Where white space is text as it stands.
bool IsPreformatted(const wxString& tag)
{
    return Is(tag, wxS("PRE")) || Is(tag, wxS("LISTING")) || Is(tag, wxS("TEXTAREA"));
}

// The runs of nodes between units and groups, each handed to wrap as [first, last), and the
// units and groups to pass, in order. A run of blanks alone stands between blocks, where it is
// no text: it is dropped, and spends no id.
template <typename Pass, typename Wrap>
void EachRun(std::vector<std::unique_ptr<wxXmlNode>>& nodes, Pass pass, Wrap wrap)
{
    for (auto it = nodes.begin(); it != nodes.end();) {
        if (IsUnitOrGroup(**it)) {
            pass(std::move(*it++));
            continue;
        }
        auto end = it;
        while (end != nodes.end() && !IsUnitOrGroup(**end))
            ++end;
        if (!std::all_of(it, end, [](const auto& node) { return IsBlankText(*node); }))
            wrap(it, end);
        it = end;
    }
}

// A unit's text without the blanks at its edges, which HTML does not show.
void TrimSource(wxXmlNode* source)
{
    for (const bool leading : {true, false}) {
        wxXmlNode* edge = source->GetChildren();
        if (!leading)
            while (edge && edge->GetNext())
                edge = edge->GetNext();
        if (!edge || edge->GetType() != wxXML_TEXT_NODE)
            continue;
        const wxString& text = edge->GetContent();
        size_t from = 0, to = text.length();
        if (leading)
            while (from < to && IsBlank(text[from]))
                ++from;
        else
            while (to > from && IsBlank(text[to - 1]))
                --to;
        if (from == to) {
            source->RemoveChild(edge);
            delete edge;
        } else if (to - from < text.length()) {
            // Most edges have no blank to trim and keep their text without a copy.
            edge->SetContent(text.Mid(from, to - from));
        }
    }
}

// A trans-unit with id around the nodes [first, last), which it takes; the edges of its text
// trimmed when trims.
template <typename It>
wxXmlNode* NewUnit(const wxString& id, It first, It last, bool trims)
{
    auto* unit = NewElement(wxS("trans-unit"));
    unit->AddAttribute(wxS("id"), id);
    wxXmlNode* source = NewElement(wxS("source"));
    unit->AddChild(source);
    for (; first != last; ++first)
        source->AddChild(first->release());
    if (trims)
        TrimSource(source);
    return unit;
}

// Element names the way back admits: [A-Za-z][A-Za-z0-9]*.
bool IsElementName(const wxString& name)
{
    if (name.empty() || !IsAsciiAlpha(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(), [](wxUniChar c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); });
}

// Attribute names that keep the written file and the rebuilt XHTML well-formed.
bool IsAttributeName(const wxString& name)
{
    if (name.empty() || !(IsAsciiAlpha(name[0]) || name[0] == '_'))
        return false;
    return std::all_of(name.begin(), name.end(), [](wxUniChar c) {
        return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.' || c == ':';
    });
}

void SetAttribute(wxXmlNode* element, const wxString& name, const wxString& value)
{
    element->DeleteAttribute(name);
    element->AddAttribute(name, value);
}

// An attribute of rebuilt XHTML: no event handlers, and addresses only http, https, mailto or
// relative.
void AddHtmlAttribute(wxXmlNode* element, const wxString& name, const wxString& value)
{
    const wxString lower = name.Lower();
    if (!IsAttributeName(name) || lower.StartsWith(wxS("on")))
        return;
    if (kxIsUrlAttribute(lower) && !value.Strip(wxString::both).empty() && !kxIsSafeLinkAddress(value))
        return;
    SetAttribute(element, name, value);
}

// Content-dropping and unwrapped elements of the way back, by upper-case name.
bool DropsWithContent(const wxString& upper)
{
    return Is(upper, wxS("SCRIPT")) || Is(upper, wxS("IFRAME")) || Is(upper, wxS("OBJECT")) || Is(upper, wxS("APPLET")) ||
           Is(upper, wxS("EMBED")) || Is(upper, wxS("FRAME"));
}

int DepthOf(const wxXmlNode* node)
{
    int depth = 0;
    for (; node && depth <= kMaxDepth; node = node->GetParent())
        ++depth;
    return depth;
}

// The texts under node without its markup, as the way back would read them (a trans-unit's
// target in place of its source); walks without recursion.
void AppendTextsFlat(const wxXmlNode* top, wxXmlNode* parent)
{
    wxString text;
    const wxXmlNode* node = top->GetChildren();
    while (node) {
        bool descend = node->GetType() == wxXML_ELEMENT_NODE && node->GetChildren();
        if (node->GetType() == wxXML_TEXT_NODE) {
            text += node->GetContent();
        } else if (descend && node->GetName() == wxS("source") && node->GetParent() &&
                   node->GetParent()->GetName() == wxS("trans-unit")) {
            for (const wxXmlNode* sibling = node->GetParent()->GetChildren(); sibling; sibling = sibling->GetNext())
                if (sibling->GetType() == wxXML_ELEMENT_NODE && sibling->GetName() == wxS("target"))
                    descend = false;
        } else if (descend && (node->GetName() == wxS("bpt") || node->GetName() == wxS("ept") ||
                               node->GetName() == wxS("ph") || node->GetName() == wxS("it"))) {
            descend = false;
        }
        if (descend) {
            node = node->GetChildren();
            continue;
        }
        while (node && node != top && !node->GetNext())
            node = node->GetParent();
        node = node && node != top ? node->GetNext() : nullptr;
    }
    text.Replace(wxS("\n"), wxS(" "));
    if (!text.empty())
        parent->AddChild(NewText(text));
}

// The attributes the tag was written with. The parser also lists attributes it derives from
// the style (align, width, valign, bgcolor, color), after the real ones; they would come back
// as attributes the text never had.
void TagParams(const wxHtmlTag& tag, wxArrayString& names, wxArrayString& values)
{
    kxSplitHtmlParams(tag.GetAllParams(), names, values);
    const size_t count = std::min(names.size(), values.size());
    names.resize(count);
    values.resize(count);
    if (names.empty() || !tag.HasParam(wxS("STYLE")))
        return;
    // The style is read only for a last name that may be derived: most tags have none.
    std::map<wxString, wxString> declared;
    bool styleRead = false;
    static const std::array<std::pair<const wchar_t*, const wchar_t*>, 6> kDerived = {{
        {wxS("align"), wxS("text-align")},
        {wxS("width"), wxS("width")},
        {wxS("valign"), wxS("vertical-align")},
        {wxS("bgcolor"), wxS("background")},
        {wxS("bgcolor"), wxS("background-color")},
        {wxS("color"), wxS("color")},
    }};
    while (!names.empty()) {
        const wxString name = names.back().Lower();
        if (std::none_of(kDerived.begin(), kDerived.end(), [&](const auto& d) { return name == d.first; }))
            break;
        if (!styleRead) {
            for (const wxString& declaration : wxSplit(tag.GetParam(wxS("STYLE")), ';', '\0'))
                declared.emplace(declaration.BeforeFirst(':').Strip(wxString::both).Lower(),
                                 declaration.AfterFirst(':').Strip(wxString::both));
            styleRead = true;
        }
        const bool derived = std::any_of(kDerived.begin(), kDerived.end(), [&](const auto& d) {
            if (name != d.first)
                return false;
            const auto found = declared.find(d.second);
            return found != declared.end() && found->second.CmpNoCase(values.back()) == 0;
        });
        if (!derived)
            break;
        names.pop_back();
        values.pop_back();
    }
}

// The attribute text of a bpt: the tag's attributes, blank-separated, in lower case.
wxString TagParamText(const wxHtmlTag& tag)
{
    wxArrayString names, values;
    TagParams(tag, names, values);
    wxString text;
    for (size_t i = 0; i < names.size(); ++i) {
        const wxUniChar quote = values[i].Find('"') == wxNOT_FOUND ? '"' : '\'';
        if (i)
            text += wxS(' ');
        text << names[i] << wxS('=') << quote << values[i] << quote;
    }
    return text.Lower();
}

// The escapes of the toolkit's document writer: text escapes <, >, & and carriage returns;
// attribute values also quotes, tabs and line feeds.
void AppendEscaped(const wxString& text, bool attribute, wxString& out)
{
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '<': out += wxS("&lt;"); break;
        case '>': out += wxS("&gt;"); break;
        case '&': out += wxS("&amp;"); break;
        case '\r': out += wxS("&#xD;"); break;
        case '"':
            if (attribute)
                out += wxS("&quot;");
            else
                out += c;
            break;
        case '\t':
            if (attribute)
                out += wxS("&#x9;");
            else
                out += c;
            break;
        case '\n':
            if (attribute)
                out += wxS("&#xA;");
            else
                out += c;
            break;
        default: out += c;
        }
    }
}

// The rebuilt tree holds elements and texts only.
void WriteXhtml(const wxXmlNode* node, wxString& out)
{
    if (node->GetType() == wxXML_TEXT_NODE) {
        AppendEscaped(node->GetContent(), false, out);
        return;
    }
    if (node->GetType() != wxXML_ELEMENT_NODE)
        return;
    out += wxS('<');
    out += node->GetName();
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        out += wxS(' ');
        out += a->GetName();
        out += wxS("=\"");
        AppendEscaped(a->GetValue(), true, out);
        out += wxS('"');
    }
    if (!node->GetChildren()) {
        out += wxS("/>");
        return;
    }
    out += wxS('>');
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        WriteXhtml(child, out);
    out += wxS("</");
    out += node->GetName();
    out += wxS('>');
}

// The tag of a record in lower case, as TMX codes spell it, made once rather than per tag.
const wxString& LowerTagName(size_t record)
{
    static const std::vector<wxString> names = [] {
        std::vector<wxString> lower;
        for (const KXHtmlTagInfo* t = kxGetHtmlTagTable(); !t->tag.empty(); ++t)
            lower.push_back(t->tag.Lower());
        return lower;
    }();
    return names[record];
}

KXHtml2XliffConverter& HtmlToXliff()
{
    static KXHtml2XliffConverter converter;
    return converter;
}

KXXliff2HtmlConverter& XliffToHtml()
{
    static KXXliff2HtmlConverter converter;
    return converter;
}

} // namespace

const KXHtmlTagInfo* kxGetHtmlTagTable()
{
    static const std::vector<KXHtmlTagInfo> table = [] {
        std::vector<KXHtmlTagInfo> records;
        records.reserve(kTags.size() + 1);
        for (const TagFlags& t : kTags)
            records.push_back({t.tag, t.isInline, t.isEmpty, t.isUnit, t.isGroup, CtypeOf(t.tag)});
        records.push_back({});
        return records;
    }();
    return table.data();
}

namespace {

// The text without blanks at its edges, trimmed where it lies: the buffer is cleared and used
// again for the next name or value rather than copied each time.
const wxString& Trimmed(wxString& text)
{
    return text.Trim(true).Trim(false);
}

} // namespace

void kxSplitHtmlParams(const wxString& text, wxArrayString& names, wxArrayString& values)
{
    enum class State { Name, BeforeValue, Quoted, Bare };
    State state = State::Name;
    wxString current;
    wxUniChar quote = '"';
    for (const wxUniChar c : text) {
        switch (state) {
        case State::Name:
            if (c == '=') {
                names.Add(Trimmed(current));
                current.clear();
                state = State::BeforeValue;
            } else {
                current += c;
            }
            break;
        case State::BeforeValue:
            if (IsBlank(c))
                break;
            if (c == '"' || c == '\'') {
                quote = c;
                state = State::Quoted;
            } else {
                current = c;
                state = State::Bare;
            }
            break;
        case State::Quoted:
            if (c == quote) {
                values.Add(Trimmed(current));
                current.clear();
                state = State::Name;
            } else {
                current += c;
            }
            break;
        case State::Bare:
            if (IsBlank(c)) {
                values.Add(Trimmed(current));
                current.clear();
                state = State::Name;
            } else {
                current += c;
            }
            break;
        }
    }
    // A bare value ends with the text; a quote still open does not.
    if (state == State::Bare)
        values.Add(Trimmed(current));
}

// ---------------------------------------------------------------------------------------------
// HTML to XLIFF

KXHtml2XliffConverter::KXHtml2XliffConverter()
{
    AddTagHandler(new KXHtml2XliffTagHandler);
}

KXHtml2XliffConverter::~KXHtml2XliffConverter() = default;

void KXHtml2XliffConverter::InitParser(const wxString& source)
{
    m_nodes.clear();
    m_idCounter = 0;
    m_depth = 0;
    m_preformatted = 0;
    // A typed space the editor kept as a no-break one is an ordinary space to a translator.
    wxHtmlParser::InitParser(kxPlainTypedSpaces(source));
}

void KXHtml2XliffConverter::AddText(const wxString& text)
{
    // A run of white space shows as one blank: the indent of a serialised text is no part of
    // what a translator reads. Most runs have nothing to collapse and are taken as they are.
    bool collapses = false;
    wxUniChar previous = 'x';
    for (const wxUniChar c : text) {
        if (IsBlank(c) && (c != ' ' || previous == ' ')) {
            collapses = true;
            break;
        }
        previous = c;
    }
    if (!collapses || m_preformatted > 0) {
        // The node copies its text: a run without a line break needs no copy of its own first.
        if (text.find(wxS('\n')) == wxString::npos) {
            m_nodes.emplace_back(NewText(text));
            return;
        }
        wxString run = text;
        run.Replace(wxS("\n"), wxS(" "));
        m_nodes.emplace_back(NewText(run));
        return;
    }
    wxString run;
    run.reserve(text.length());
    for (const wxUniChar c : text)
        if (!IsBlank(c))
            run += c;
        else if (run.empty() || run.Last() != ' ')
            run += ' ';
    m_nodes.emplace_back(NewText(run));
}

// The last node made, past a blank after it; null for none.
wxXmlNode* KXHtml2XliffConverter::LastMade(bool& blankAfter) const
{
    auto last = m_nodes.rbegin();
    blankAfter = last != m_nodes.rend() && IsBlankText(**last);
    if (blankAfter)
        ++last;
    return last == m_nodes.rend() ? nullptr : last->get();
}

wxString KXHtml2XliffConverter::JoinableCode(const wxString& ctype, const wxString& opening,
                                             std::unique_ptr<wxXmlNode>& ept)
{
    bool blankAfter = false;
    const wxXmlNode* last = LastMade(blankAfter);
    wxString rid;
    if (!last || last->GetName() != wxS("ept") || !last->GetAttribute(wxS("rid"), &rid))
        return wxString();
    // The pair's opening code, among the nodes made at this level.
    auto it = m_nodes.rbegin() + (blankAfter ? 2 : 1);
    for (; it != m_nodes.rend(); ++it)
        if ((*it)->GetName() == wxS("bpt") && (*it)->GetAttribute(wxS("rid")) == rid)
            break;
    if (it == m_nodes.rend() || (*it)->GetAttribute(wxS("ctype")) != ctype || !(*it)->GetChildren() ||
        (*it)->GetChildren()->GetContent() != opening)
        return wxString();
    const auto end = m_nodes.end() - (blankAfter ? 2 : 1);
    ept = std::move(*end);
    m_nodes.erase(end);
    if (blankAfter) {
        m_nodes.pop_back();
        if (NeedsJoiningBlank(m_nodes.back().get()))
            m_nodes.emplace_back(NewText(wxS(" ")));
    }
    return rid;
}

wxXmlNode* KXHtml2XliffConverter::JoinableInline(const wxXmlNode& wrapper)
{
    bool blankAfter = false;
    wxXmlNode* before = LastMade(blankAfter);
    if (!before || before->GetType() != wxXML_ELEMENT_NODE || before->GetName() != wxS("g"))
        return nullptr;
    // The same type and the same attributes, in order; the ids differ.
    const wxXmlAttribute* a = before->GetAttributes();
    const wxXmlAttribute* b = wrapper.GetAttributes();
    for (;; a = a->GetNext(), b = b->GetNext()) {
        while (a && Is(a->GetName(), wxS("id")))
            a = a->GetNext();
        while (b && Is(b->GetName(), wxS("id")))
            b = b->GetNext();
        if (!a || !b)
            break;
        if (a->GetName() != b->GetName() || a->GetValue() != b->GetValue())
            return nullptr;
    }
    if (a || b)
        return nullptr;
    if (blankAfter) {
        m_nodes.pop_back();
        const wxXmlNode* tail = before->GetChildren();
        while (tail && tail->GetNext())
            tail = tail->GetNext();
        if (NeedsJoiningBlank(tail))
            before->AddChild(NewText(wxS(" ")));
    }
    return before;
}

std::vector<std::unique_ptr<wxXmlNode>> KXHtml2XliffConverter::TakeList()
{
    if (m_spareLists.empty())
        return {};
    std::vector<std::unique_ptr<wxXmlNode>> list = std::move(m_spareLists.back());
    m_spareLists.pop_back();
    return list;
}

void KXHtml2XliffConverter::GiveBack(std::vector<std::unique_ptr<wxXmlNode>>& list)
{
    list.clear();
    m_spareLists.push_back(std::move(list));
}

wxString KXHtml2XliffConverter::GenerateId()
{
    wxString id = m_baseId;
    id += wxS('.');
    id += kxFormatInteger(m_idCounter++);
    return id;
}

std::vector<std::unique_ptr<wxXmlNode>> KXHtml2XliffConverter::GetUnits()
{
    std::vector<std::unique_ptr<wxXmlNode>> units;
    EachRun(
        m_nodes, [&](std::unique_ptr<wxXmlNode> node) { units.push_back(std::move(node)); },
        [&](auto first, auto last) { units.emplace_back(NewUnit(GenerateId(), first, last, true)); });
    m_nodes.clear();
    return units;
}

KXHtml2XliffTagHandler::KXHtml2XliffTagHandler()
{
    const KXHtmlTagInfo* table = kxGetHtmlTagTable();
    for (size_t i = 0; !table[i].tag.empty(); ++i) {
        m_tags[table[i].tag] = i;
        m_byName[table[i].tag] = i;
    }
}

KXHtml2XliffTagHandler::~KXHtml2XliffTagHandler() = default;

KXHtml2XliffConverter* KXHtml2XliffTagHandler::Converter() const
{
    return static_cast<KXHtml2XliffConverter*>(GetParser());
}

wxString KXHtml2XliffTagHandler::GetSupportedTags()
{
    wxString tags;
    for (const auto& entry : m_tags) // the map keeps its keys in ascending order
        tags << (tags.empty() ? "" : ",") << entry.first;
    return tags;
}

void KXHtml2XliffTagHandler::AddXhtmlAttributes(wxXmlNode* element, const wxHtmlTag& tag)
{
    wxArrayString names, values;
    TagParams(tag, names, values);
    for (size_t i = 0; i < names.size(); ++i) {
        const wxString name = names[i].Lower();
        if (!IsAttributeName(name))
            continue;
        if (Is(name, wxS("style")) && Converter()->IsTmxStyle())
            SetAttribute(element, wxS("css-style"), tag.GetParam(wxS("STYLE")));
        else
            SetAttribute(element, wxS("xhtml:") + name, values[i]);
    }
}

bool KXHtml2XliffTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (tag.GetName().length() == 5 && tag.GetName().IsSameAs(wxS("style"), false))
        return true;
    const auto found = m_byName.find(tag.GetName());
    KXHtml2XliffConverter* conv = Converter();
    if (found == m_byName.end() || conv->m_depth >= kMaxDepth)
        return false;
    const KXHtmlTagInfo& info = kxGetHtmlTagTable()[found->second];
    // Only TMX codes spell the tag out.
    const wxString& lowerName = LowerTagName(found->second);

    const bool groupRule = info.isGroup && !info.isInline;
    if (!groupRule && info.isEmpty) {
        auto* placeholder = NewElement(conv->m_tmxStyle ? wxS("ph") : wxS("x"));
        placeholder->AddAttribute(wxS("id"), conv->GenerateId());
        placeholder->AddAttribute(wxS("ctype"), info.ctype);
        if (conv->m_tmxStyle)
            placeholder->AddChild(NewText(wxS("<") + lowerName + wxS(">")));
        conv->m_nodes.emplace_back(placeholder);
        return false;
    }
    if (!groupRule && !info.isInline && !info.isUnit)
        return false;

    // The content, converted into an empty list while the nodes made so far wait aside.
    std::vector<std::unique_ptr<wxXmlNode>> before = std::move(conv->m_nodes);
    conv->m_nodes = conv->TakeList();
    const bool parsed = tag.HasEnding();
    const bool preformatted = IsPreformatted(info.tag);
    if (parsed) {
        ++conv->m_depth;
        conv->m_preformatted += preformatted ? 1 : 0;
        ParseInner(tag);
        conv->m_preformatted -= preformatted ? 1 : 0;
        --conv->m_depth;
    }
    const bool trims = !preformatted && conv->m_preformatted == 0;
    std::vector<std::unique_ptr<wxXmlNode>> content = std::move(conv->m_nodes);
    conv->m_nodes = std::move(before);
    struct ListGiver
    {
        KXHtml2XliffConverter* conv;
        std::vector<std::unique_ptr<wxXmlNode>>& list;
        ~ListGiver() { conv->GiveBack(list); }
    } giver{conv, content};
    auto output = [conv](wxXmlNode* node) { conv->m_nodes.emplace_back(node); };

    if (groupRule) {
        auto* group = NewElement(wxS("group"));
        group->AddAttribute(wxS("restype"), info.ctype);
        AddXhtmlAttributes(group, tag);
        EachRun(
            content, [group](std::unique_ptr<wxXmlNode> node) { group->AddChild(node.release()); },
            [&](auto first, auto last) { group->AddChild(NewUnit(conv->GenerateId(), first, last, trims)); });
        // A list's style (its marker, "'a) '" or a bullet character) comes back by the group's
        // id; a group without one of its own keeps the numbering of the units after it.
        for (const wxXmlAttribute* a = group->GetAttributes(); a; a = a->GetNext())
            if (BeginsWith(a->GetName(), wxS("xhtml:"))) {
                group->AddAttribute(wxS("id"), conv->GenerateId());
                break;
            }
        output(group);
        return parsed;
    }

    // A span or font right after one of the same format goes on in it: adjacent runs of one
    // format (a list's number and its item, runs a deck split) are one piece of text.
    const bool joins = Is(info.tag, wxS("SPAN")) || Is(info.tag, wxS("FONT"));
    if (info.isInline && conv->m_tmxStyle) {
        wxString openRid;
        std::unique_ptr<wxXmlNode> reopened; // the end code of the pair this tag goes on in
        const auto closeBpt = [&] {
            if (reopened) {
                output(reopened.release());
            } else {
                auto* ept = NewElement(wxS("ept"));
                ept->AddAttribute(wxS("id"), conv->GenerateId());
                ept->AddAttribute(wxS("rid"), openRid);
                ept->AddChild(NewText(wxS("</") + lowerName + wxS(">")));
                output(ept);
            }
            openRid.clear();
        };
        bool first = true;
        for (auto& node : content) {
            if (IsUnitOrGroup(*node)) {
                if (!openRid.empty())
                    closeBpt();
            } else if (openRid.empty()) {
                const wxString text = wxS("<") + lowerName + wxS(" ") + TagParamText(tag) + wxS(">");
                if (joins && first)
                    openRid = conv->JoinableCode(info.ctype, text, reopened);
                if (openRid.empty()) {
                    const wxString id = conv->GenerateId();
                    openRid = id + wxS("-r");
                    auto* bpt = NewElement(wxS("bpt"));
                    bpt->AddAttribute(wxS("id"), id);
                    bpt->AddAttribute(wxS("rid"), openRid);
                    bpt->AddAttribute(wxS("ctype"), info.ctype);
                    bpt->AddChild(NewText(text));
                    output(bpt);
                }
            }
            first = false;
            output(node.release());
        }
        if (!openRid.empty())
            closeBpt();
        return parsed;
    }

    if (!info.isInline) {
        // A trans-unit (unit rule) around each run of inline nodes.
        EachRun(content, [&](std::unique_ptr<wxXmlNode> node) { output(node.release()); },
                [&](auto first, auto last) {
                    wxXmlNode* unit = NewUnit(conv->GenerateId(), first, last, trims);
                    unit->AddAttribute(wxS("restype"), info.ctype);
                    AddXhtmlAttributes(unit, tag);
                    output(unit);
                });
        return parsed;
    }

    // A g (inline, XLIFF style) around each run of inline nodes.
    wxXmlNode* into = nullptr;
    bool first = true;
    for (auto& node : content) {
        if (IsUnitOrGroup(*node)) {
            output(node.release());
            into = nullptr;
            first = false;
            continue;
        }
        if (!into) {
            // The id comes first and is numbered only when the g is kept.
            std::unique_ptr<wxXmlNode> wrapper(NewElement(wxS("g")));
            wrapper->AddAttribute(wxS("id"), wxString());
            wrapper->AddAttribute(wxS("ctype"), info.ctype);
            AddXhtmlAttributes(wrapper.get(), tag);
            if (joins && first)
                into = conv->JoinableInline(*wrapper);
            if (!into) {
                wrapper->GetAttributes()->SetValue(conv->GenerateId());
                into = wrapper.release();
                output(into);
            }
        }
        into->AddChild(node.release());
    }
    return parsed;
}

std::vector<std::unique_ptr<wxXmlNode>> kxConvertHtmlToXliff(const wxString& html, const wxString& baseId,
                                                             bool tmxStyle)
{
    KXHtml2XliffConverter& converter = HtmlToXliff();
    converter.SetBaseId(baseId);
    converter.SetTmxStyle(tmxStyle);
    converter.Parse(html);
    return converter.GetUnits();
}

// ---------------------------------------------------------------------------------------------
// XLIFF to HTML

size_t KXShortNameHash::operator()(const wxString& name) const noexcept
{
    size_t hash = 14695981039346656037u;
    const wchar_t* chars = name.wx_str();
    for (size_t i = 0, n = name.length(); i < n; ++i)
        hash = (hash ^ size_t(chars[i])) * 1099511628211u;
    return hash;
}

bool KXShortNameEqual::operator()(const wxString& a, const wxString& b) const noexcept
{
    const size_t n = a.length();
    if (b.length() != n)
        return false;
    const wchar_t* x = a.wx_str();
    const wchar_t* y = b.wx_str();
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

KXXliff2HtmlConverter::KXXliff2HtmlConverter()
{
    const KXHtmlTagInfo* table = kxGetHtmlTagTable();
    for (size_t i = 0; !table[i].tag.empty(); ++i) {
        m_byCtype[table[i].ctype] = i;
        m_byTag[table[i].tag] = i;
        m_byLowerTag[table[i].tag.Lower()] = i;
    }
}

const KXHtmlTagInfo* KXXliff2HtmlConverter::TagOfName(const wxString& name) const
{
    // The rebuilt tree names its elements in lower case: most are found without a copy.
    if (const auto found = m_byLowerTag.find(name); found != m_byLowerTag.end())
        return &kxGetHtmlTagTable()[found->second];
    const auto found = m_byTag.find(name.Upper());
    return found == m_byTag.end() ? nullptr : &kxGetHtmlTagTable()[found->second];
}

void KXXliff2HtmlConverter::BuildDocument(const wxXmlNode* element)
{
    delete DetachRoot();
    m_open.clear();
    const wxXmlAttribute* datatype = element ? FindAttribute(element, wxS("datatype")) : nullptr;
    if (!datatype || !Is(datatype->GetValue(), wxS("html")))
        return;
    auto* body = NewElement(wxS("body"));
    SetRoot(body);
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        ConvertNode(child, body, 1);
    m_open.clear();
    RemoveUnsafeElements(body);
    PruneEmptyElements(body);
}

void KXXliff2HtmlConverter::ConvertNode(const wxXmlNode* node, wxXmlNode* parent)
{
    ConvertNode(node, parent, 1);
}

void KXXliff2HtmlConverter::ConvertNode(const wxXmlNode* node, wxXmlNode* parent, int depth)
{
    if (node->GetType() == wxXML_TEXT_NODE) {
        const wxString& content = node->GetContent();
        size_t end = content.length();
        while (end > 0 && (content[end - 1] == ' ' || content[end - 1] == '\t'))
            --end;
        const bool lineEnd = end > 0 && (content[end - 1] == '\n' || content[end - 1] == '\r');
        // The node copies its text: most texts end in no line break and hold none, and are
        // taken without a copy of their own first.
        if (!lineEnd && content.find(wxS('\n')) == wxString::npos) {
            parent->AddChild(NewText(content));
            return;
        }
        wxString text = content;
        if (lineEnd)
            text.Truncate(end - 1);
        text.Replace(wxS("\n"), wxS(" "));
        parent->AddChild(NewText(text));
        return;
    }
    if (node->GetType() != wxXML_ELEMENT_NODE)
        return;
    if (depth > kMaxDepth) {
        AppendTextsFlat(node, parent);
        return;
    }
    const wxString& name = node->GetName();
    // Elements are only opened while the rebuilt tree stays within the nesting it may have.
    const bool roomBelow = DepthOf(parent) < kMaxDepth;

    if (Is(name, wxS("ph"))) {
        if (roomBelow && node->GetChildren())
            if (wxXmlNode* made = ParseTagText(node->GetChildren()->GetContent()))
                parent->AddChild(made);
        return;
    }
    const wxXmlAttribute* pos = Is(name, wxS("it")) ? FindAttribute(node, wxS("pos")) : nullptr;
    if (Is(name, wxS("bpt")) || Is(name, wxS("bx")) || (pos && Is(pos->GetValue(), wxS("open")))) {
        wxXmlNode* made = nullptr;
        if (!roomBelow)
            return;
        if (Is(name, wxS("bx"))) {
            const KXHtmlTagInfo* info = FindTagByType(node);
            if (!info)
                return;
            made = NewElement(info->tag.Lower());
            CopyAttributes(made, node);
        } else {
            if (!node->GetChildren())
                return;
            made = ParseTagText(node->GetChildren()->GetContent());
            if (!made)
                return;
        }
        if (const wxXmlAttribute* rid = FindAttribute(node, wxS("rid")))
            SetAttribute(made, wxS("rid"), rid->GetValue());
        else if (const wxXmlAttribute* id = FindAttribute(node, wxS("id")))
            SetAttribute(made, wxS("id"), id->GetValue());
        m_open.push_back(made);
        parent->AddChild(made);
        return;
    }
    if (Is(name, wxS("ept")) || Is(name, wxS("ex")) || (pos && Is(pos->GetValue(), wxS("close")))) {
        const wxXmlAttribute* rid = FindAttribute(node, wxS("rid"));
        const wxXmlAttribute* id = FindAttribute(node, wxS("id"));
        for (size_t i = m_open.size(); i-- > 0;) {
            const wxXmlNode* open = m_open[i];
            const wxXmlAttribute* openRid = rid ? FindAttribute(open, wxS("rid")) : nullptr;
            const wxXmlAttribute* openId = FindAttribute(open, wxS("id"));
            const bool match = rid && openRid ? rid->GetValue() == openRid->GetValue()
                                              : id && openId && id->GetValue() == openId->GetValue();
            if (!match)
                continue;
            while (m_open.size() > i) {
                ClearIds(m_open.back());
                m_open.pop_back();
            }
            break;
        }
        return;
    }

    wxXmlNode* destination = parent;
    if (const KXHtmlTagInfo* info = FindTagByType(node); info && roomBelow) {
        destination = NewElement(info->tag.Lower());
        parent->AddChild(destination);
        CopyAttributes(destination, node);
    }
    const wxXmlNode* from = node;
    if (Is(name, wxS("trans-unit"))) {
        const wxXmlNode* target = nullptr;
        const wxXmlNode* source = nullptr;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (!target && Is(child->GetName(), wxS("target")) && !kxIsXliffTargetBlank(child))
                target = child;
            if (!source && Is(child->GetName(), wxS("source")))
                source = child;
        }
        from = target ? target : source;
        if (!from)
            return;
    }
    // Codes opened outside this element are not closed inside it; what they opened keeps no
    // XLIFF ids in the rebuilt text.
    for (wxXmlNode* open : m_open)
        ClearIds(open);
    m_open.clear();
    wxXmlNode* container = destination;
    for (const wxXmlNode* child = from->GetChildren(); child; child = child->GetNext()) {
        const size_t before = m_open.size();
        ConvertNode(child, container, depth + 1);
        if (m_open.size() != before)
            container = m_open.empty() ? destination : m_open.back();
    }
    while (!m_open.empty()) {
        ClearIds(m_open.back());
        m_open.pop_back();
    }
}

const KXHtmlTagInfo* KXXliff2HtmlConverter::FindTagByType(const wxXmlNode* element) const
{
    const wxXmlAttribute* key = FindAttribute(element, wxS("ctype"));
    if (!key)
        key = FindAttribute(element, wxS("restype"));
    if (!key)
        return nullptr;
    const auto found = m_byCtype.find(key->GetValue());
    return found == m_byCtype.end() ? nullptr : &kxGetHtmlTagTable()[found->second];
}

wxXmlNode* KXXliff2HtmlConverter::ParseTagText(const wxString& text) const
{
    const wxString trimmed = text.Strip(wxString::both);
    if (trimmed.length() < 2 || !trimmed.StartsWith(wxS("<")) || !trimmed.EndsWith(wxS(">")))
        return nullptr;
    const wxString inner = trimmed.Mid(1, trimmed.length() - 2).Strip(wxString::both);
    size_t blank = 0;
    while (blank < inner.length() && !IsBlank(inner[blank]))
        ++blank;
    const wxString name = inner.Left(blank);
    if (!IsElementName(name))
        return nullptr;
    auto* element = NewElement(name);
    wxArrayString names, values;
    kxSplitHtmlParams(inner.Mid(blank), names, values);
    const size_t count = std::min(names.size(), values.size());
    for (size_t i = 0; i < count; ++i)
        AddHtmlAttribute(element, names[i], values[i]);
    return element;
}

void KXXliff2HtmlConverter::CopyAttributes(wxXmlNode* html, const wxXmlNode* xliff) const
{
    for (const wxXmlAttribute* attr = xliff->GetAttributes(); attr; attr = attr->GetNext()) {
        if (BeginsWith(attr->GetName(), wxS("xhtml:")))
            AddHtmlAttribute(html, attr->GetName().Mid(6), attr->GetValue());
        else if (Is(attr->GetName(), wxS("css-style")))
            AddHtmlAttribute(html, wxS("style"), attr->GetValue());
    }
    wxString id, type;
    // An export without attributes of its own leaves nothing to look up.
    if (!m_exported || m_exported->empty() || !xliff->GetAttribute(wxS("id"), &id))
        return;
    if (!xliff->GetAttribute(wxS("ctype"), &type))
        xliff->GetAttribute(wxS("restype"), &type);
    const auto found = m_exported->find(id);
    if (found == m_exported->end() || found->second.type != type)
        return;
    for (const auto& [name, value] : found->second.attributes)
        if (!html->HasAttribute(name.Mid(6)))
            AddHtmlAttribute(html, name.Mid(6), value);
}

void KXXliff2HtmlConverter::ClearIds(wxXmlNode* element) const
{
    element->DeleteAttribute(wxS("rid"));
    element->DeleteAttribute(wxS("id"));
}

void KXXliff2HtmlConverter::PruneEmptyElements(wxXmlNode* element)
{
    wxXmlNode* child = element->GetChildren();
    while (child) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE) {
            PruneEmptyElements(child);
            const KXHtmlTagInfo* info = child->GetChildren() ? nullptr : TagOfName(child->GetName());
            if (info && !info->isEmpty) {
                element->RemoveChild(child);
                delete child;
            }
        }
        child = next;
    }
}

void KXXliff2HtmlConverter::RemoveUnsafeElements(wxXmlNode* element)
{
    wxXmlNode* child = element->GetChildren();
    while (child) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() != wxXML_ELEMENT_NODE) {
            child = next;
            continue;
        }
        // Every name these tests take is a tag of the table.
        const KXHtmlTagInfo* info = TagOfName(child->GetName());
        if (info && DropsWithContent(info->tag)) {
            element->RemoveChild(child);
            delete child;
            child = next;
            continue;
        }
        RemoveUnsafeElements(child);
        if (!info || Is(info->tag, wxS("FORM")) || Is(info->tag, wxS("INPUT"))) {
            // The element goes; what it held takes its place.
            while (wxXmlNode* inner = child->GetChildren()) {
                child->RemoveChild(inner);
                element->InsertChild(inner, child);
            }
            element->RemoveChild(child);
            delete child;
        }
        child = next;
    }
}

wxString KXXliff2HtmlConverter::GetBodyHtml() const
{
    const wxXmlNode* root = GetRoot();
    if (!root || !root->GetChildren())
        return wxString();
    // Written straight into the text, as the document writer would without indentation: its
    // stream and the round trip through UTF-8 cost more than the rest of the conversion.
    // The root is the body, written without its opening tag: taking that off the front would
    // move the whole text, and the same blanks are trimmed after it as before.
    wxString html;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        WriteXhtml(child, html);
    html += wxS("</");
    html += root->GetName();
    html += wxS('>');

    // Trimmed in place: a stripped copy of the whole text each time round cost more.
    const auto trimStart = [&html] { html.Trim(false); };
    trimStart();
    for (bool again = true; again;) {
        again = false;
        if (html.StartsWith(wxS("\n"))) {
            html.Remove(0, 1);
            again = true;
        } else if (html.StartsWith(wxS("<body>"))) {
            html.Remove(0, 6);
            again = true;
        }
        trimStart();
    }
    for (bool again = true; again;) {
        again = false;
        if (html.EndsWith(wxS("\n"))) {
            html.RemoveLast();
            again = true;
        } else if (html.EndsWith(wxS("</body>"))) {
            html.RemoveLast(7);
            again = true;
        }
        html.Trim(true);
    }
    return html;
}

bool kxIsXliffTargetBlank(const wxXmlNode* target)
{
    for (const wxXmlNode* child = target->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE)
            return false;
        if ((child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE) &&
            !child->GetContent().Strip(wxString::both).empty())
            return false;
    }
    return true;
}

bool kxHasXliffTranslation(const wxXmlNode* element)
{
    return kxAnyXliffElement(element, [](const wxXmlNode& node) {
        // Most names are shorter or longer: the length settles them without a compare.
        return node.GetName().length() == 6 && node.GetName() == wxS("target") && node.GetParent() &&
               node.GetParent()->GetName() == wxS("trans-unit") && !kxIsXliffTargetBlank(&node);
    });
}

void kxTakeXhtmlAttributes(const std::vector<std::unique_ptr<wxXmlNode>>& nodes, KXXliffAttributes* taken)
{
    // The way out nests no deeper than its own bound.
    const std::function<void(wxXmlNode*)> take = [&](wxXmlNode* element) {
        KXXliffElementAttributes found;
        for (wxXmlAttribute* a = element->GetAttributes(); a;) {
            wxXmlAttribute* next = a->GetNext();
            if (a->GetName().StartsWith(wxS("xhtml:"))) {
                found.attributes.emplace_back(a->GetName(), a->GetValue());
                element->DeleteAttribute(a->GetName());
            }
            a = next;
        }
        wxString id;
        if (taken && !found.attributes.empty() && element->GetAttribute(wxS("id"), &id)) {
            if (!element->GetAttribute(wxS("ctype"), &found.type))
                element->GetAttribute(wxS("restype"), &found.type);
            (*taken)[id] = std::move(found);
        }
        for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                take(child);
    };
    for (const auto& node : nodes)
        take(node.get());
}

wxString kxConvertXliffToHtml(const wxXmlNode* element, const wxString& exportedHtml, const wxString& baseId)
{
    // The exported text's ids in the style of the file: TMX codes number their ends apart.
    KXXliffAttributes exported;
    if (!exportedHtml.empty()) {
        const bool tmx = kxAnyXliffElement(element, [](const wxXmlNode& node) {
            const wxString& name = node.GetName();
            return name == wxS("bpt") || name == wxS("ept") || name == wxS("ph") || name == wxS("it");
        });
        kxTakeXhtmlAttributes(kxConvertHtmlToXliff(exportedHtml, baseId, tmx), &exported);
    }
    KXXliff2HtmlConverter& converter = XliffToHtml();
    converter.SetExportedAttributes(&exported);
    converter.BuildDocument(element);
    converter.SetExportedAttributes(nullptr);
    // Whatever came back also gets the cleaning the editor gives stored rich text.
    return kxSanitizeEditorHtml(converter.GetBodyHtml()).Strip(wxString::both);
}

wxString kxConvertXliffToHtml(const wxXmlNode* element)
{
    return kxConvertXliffToHtml(element, wxString(), wxString());
}
