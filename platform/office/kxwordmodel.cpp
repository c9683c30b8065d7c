/*
 * Serves a word processor's automation object model from an in-memory Document: each view
 * registers named getters, putters and calls in its constructor, and a caller walks from the
 * application to documents, ranges, fonts, tables and shapes. Views share the Document and one
 * AppState through shared pointers and name stories, tables, shapes and styles by index, looking
 * them up again on use because the lists can grow. Text lives in stories whose last character is a
 * paragraph mark. Tables, shapes and tables of contents stand in the text as a single ObjectChar
 * whose format carries a kind and an index, so code that edits or searches text has to treat that
 * character apart. Edits go through Erase and Insert, after which the editing code sets its own
 * span to match.
 */
#include "platform/office/kxwordmodel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <wx/filename.h>

#include "platform/office/kxdispatch.h"
#include "platform/office/kxworddata.h"

namespace kxword {

namespace {

using DocPtr = std::shared_ptr<Document>;

// Where a range or the selection lies.
struct Span
{
    // An index into Document::stories; 0 is the main text, and table cells and text boxes have
    // stories of their own.
    int story = 0;
    // Offsets are half-open: start is inside, end is not, and equal values are a caret. A span is
    // plain numbers, so an edit made through one span does not move another unless the editing
    // code does so itself, as AddShape does for the selection.
    long start = 0;
    long end = 0;
};

// One instance is created per application object and shared by the views below it, so a selection
// or typing format set through one view is seen by the others.
struct AppState
{
    std::vector<DocPtr> documents;
    // Null when no document is open; AppView tests it before it hands out the active document, the
    // selection or the list galleries.
    DocPtr active;
    // SelectionView shares this very span, so code that moves the selection assigns into the
    // object. Putting a new pointer here would leave selections already handed out on the old
    // span.
    std::shared_ptr<Span> selection = std::make_shared<Span>();
    // A font set on the empty selection: the format the next text typed there takes, as long
    // as the selection stays where it was set.
    int typingFormat = -1;
    // Where typingFormat was set. The format counts while the empty selection still has this story
    // and start, so moving the caret elsewhere drops it without any explicit reset.
    Span typingAt;
};

// Takes over one reference to p. That is why callers pass a freshly created object, and why
// ConvertToInlineShape calls AddRef before passing itself.
wxVariant Obj(KXDispatch* p)
{
    return kxDispatchVariant(p);
}

// A missing object and one of another class end the same way, since dynamic_cast gives null for
// both. kxDispatchFail does not return, so callers can use the result without testing it.
template <class V> V* ViewOf(const KXDispatchArgs& a, size_t i)
{
    auto* v = dynamic_cast<V*>(a.Object(i));
    if (!v)
        kxDispatchFail("Type mismatch.");
    return v;
}

// Counts the final paragraph mark, so the last place where text can go is Length - 1. The result
// is signed so that subtractions such as Length(s) - 1 can be compared and clamped together with
// offsets.
long Length(const Story& s)
{
    return long(s.text.length());
}

// A font over the characters of a range, or over a style's format.
class FontView : public KXDispatchObject
{
public:
    using Read = std::function<CharFormat()>;
    using Write = std::function<void(const std::function<void(CharFormat&)>&)>;

    // The view stores no format. Getters call read each time, so they show the text as it is now,
    // and putters pass write a small change to apply to each format concerned, which leaves the
    // other attributes of mixed text as they were.
    FontView(Read read, Write write) : m_read(std::move(read)), m_write(std::move(write))
    {
        OnGet("Name", [this](const KXDispatchArgs&) { return wxVariant(m_read().name); });
        OnGet("NameFarEast", [this](const KXDispatchArgs&) { return wxVariant(m_read().name); });
        OnGet("Size", [this](const KXDispatchArgs&) {
            // A format without a size of its own holds a value that is not positive, and reads as
            // 12.
            const double s = m_read().size;
            return wxVariant(s > 0 ? s : 12.0);
        });
        OnGet("Bold", [this](const KXDispatchArgs&) { return wxVariant(m_read().bold > 0); });
        OnGet("Italic", [this](const KXDispatchArgs&) { return wxVariant(m_read().italic > 0); });
        // A negative value means not set here and reads as 0; Bold and Italic treat it the same
        // way by testing for more than 0.
        OnGet("Underline", [this](const KXDispatchArgs&) { return wxVariant(std::max(0L, m_read().underline)); });
        OnGet("Color", [this](const KXDispatchArgs&) { return wxVariant(std::max(0L, m_read().color)); });
        OnPut("Name", [this](const KXDispatchArgs& a) {
            const wxString name = a.String(0);
            m_write([&](CharFormat& f) { f.name = name; });
        });
        // One face name serves every script here.
        OnPut("NameFarEast", [](const KXDispatchArgs& a) { a.String(0); });
        OnPut("Size", [this](const KXDispatchArgs& a) {
            const double size = a.Double(0, 1.0, 1638.0);
            m_write([&](CharFormat& f) { f.size = size; });
        });
        Flag("Bold", &CharFormat::bold);
        Flag("Italic", &CharFormat::italic);
        Flag("StrikeThrough", &CharFormat::strike);
        Flag("Subscript", &CharFormat::subscript);
        Flag("Superscript", &CharFormat::superscript);
        OnPut("Underline", [this](const KXDispatchArgs& a) {
            const long u = a.Long(0, 0, 27);
            m_write([&](CharFormat& f) { f.underline = u; });
        });
        OnPut("Color", [this](const KXDispatchArgs& a) {
            const long c = a.Long(0, -16777216, 0xFFFFFF);
            // Negative colours collapse into the single value -1: writing -16777216 stores -1,
            // which the getter above then reports as 0, while 255 is stored and read back as 255.
            m_write([&](CharFormat& f) { f.color = c < 0 ? -1 : c; });
        });
    }

    // A copy of the format as it is now, for a caller that goes on to change text this font may
    // itself be reading.
    CharFormat Current() const { return m_read(); }

private:
    // Registers a putter for one on/off attribute picked by member pointer. It stores 1 or 0, so a
    // written flag is no longer in the negative, unset state.
    void Flag(const wxString& name, int CharFormat::*field)
    {
        OnPut(name, [this, field](const KXDispatchArgs& a) {
            const int on = a.Bool(0) ? 1 : 0;
            m_write([&](CharFormat& f) {
                f.*field = on;
                // The two positions exclude one another. Turning subscript on clears superscript
                // and the reverse, while turning one off leaves the other alone: after Superscript
                // = True, writing Subscript = False keeps the superscript.
                if (on && field == &CharFormat::subscript)
                    f.superscript = 0;
                if (on && field == &CharFormat::superscript)
                    f.subscript = 0;
            });
        });
    }

    Read m_read;
    Write m_write;
};

class RangeView;
KXDispatch* MakeRange(const DocPtr& doc, const std::shared_ptr<AppState>& app, int story, long start, long end);

// Shares the span of the range it came from, so a range moved later takes its paragraph format
// object along. The members can be written but not read.
class ParagraphFormatView : public KXDispatchObject
{
public:
    ParagraphFormatView(DocPtr doc, std::shared_ptr<Span> span) : m_doc(std::move(doc)), m_span(std::move(span))
    {
        Set("Alignment", [](ParaFormat& p, const KXDispatchArgs& a) { p.align = a.Long(0, 0, 9); });
        Set("LineSpacingRule", [](ParaFormat& p, const KXDispatchArgs& a) { p.lineRule = a.Long(0, 0, 5); });
        Set("SpaceAfter", [](ParaFormat& p, const KXDispatchArgs& a) { p.spaceAfter = a.Double(0, 0, 1584); });
        Set("SpaceBefore", [](ParaFormat& p, const KXDispatchArgs& a) { p.spaceBefore = a.Double(0, 0, 1584); });
        Set("LeftIndent", [](ParaFormat& p, const KXDispatchArgs& a) { p.leftIndent = a.Double(0, -1584, 1584); });
        Set("RightIndent", [](ParaFormat& p, const KXDispatchArgs& a) { p.rightIndent = a.Double(0, -1584, 1584); });
        Set("KeepWithNext", [](ParaFormat& p, const KXDispatchArgs& a) { p.keepWithNext = a.Bool(0) ? 1 : 0; });
        Set("KeepTogether", [](ParaFormat& p, const KXDispatchArgs& a) { p.keepTogether = a.Bool(0) ? 1 : 0; });
        // The grid of east-Asian layouts is not kept; the write is accepted.
        Set("DisableLineHeightGrid", [](ParaFormat&, const KXDispatchArgs& a) { a.Long(0); });
    }

private:
    // Wraps a change to one paragraph so that it runs over each paragraph the span touches, even
    // partly.
    void Set(const wxString& name, std::function<void(ParaFormat&, const KXDispatchArgs&)> f)
    {
        OnPut(name, [this, f](const KXDispatchArgs& a) {
            Story& s = *m_doc->stories[size_t(m_span->story)];
            const long first = ParagraphAt(s, m_span->start);
            // The end is exclusive, so the last character inside is end - 1. In "ab\rcd\r" the
            // range 0..3 ends on the first mark and changes paragraph 0 alone; with plain end it
            // would reach paragraph 1. The max covers a caret: at 3..3 it gives 3, the paragraph
            // the caret is in.
            const long last = ParagraphAt(s, std::max(m_span->start, m_span->end - 1));
            for (long p = first; p <= last; ++p)
                f(s.paras[size_t(p)], a);
        });
    }

    DocPtr m_doc;
    std::shared_ptr<Span> m_span;
};

class ListLevelView : public KXDispatchObject
{
public:
    // The level is a raw pointer into the document's galleries, so those lists must keep their
    // size while views of their levels exist.
    ListLevelView(DocPtr doc, ListLevel* level) : m_doc(std::move(doc))
    {
        OnPut("NumberFormat", [level](const KXDispatchArgs& a) { level->numberFormat = a.String(0); });
        OnPut("NumberStyle", [level](const KXDispatchArgs& a) { level->numberStyle = a.Long(0, -1, 255); });
        OnPut("StartAt", [level](const KXDispatchArgs& a) { level->startAt = a.Long(0, 0, 32767); });
        OnPut("NumberPosition", [level](const KXDispatchArgs& a) { level->numberPosition = a.Double(0, -1584, 1584); });
        OnPut("TabPosition", [level](const KXDispatchArgs& a) { level->tabPosition = a.Double(0, -1584, 1584); });
        OnPut("TextPosition", [level](const KXDispatchArgs& a) { level->textPosition = a.Double(0, -1584, 1584); });
        OnPut("TrailingCharacter", [level](const KXDispatchArgs& a) { level->trailing = a.Long(0, 0, 2); });
        // The argument is read but no field of the level takes it; the same goes for LinkedStyle.
        OnPut("ResetOnHigher", [](const KXDispatchArgs& a) { a.Long(0); });
        OnPut("LinkedStyle", [](const KXDispatchArgs& a) { a.String(0); });
        OnGet("Font", [this, level](const KXDispatchArgs&) {
            return Obj(new FontView([level] { CharFormat f; f.name = level->font; return f; },
                                    [level](const std::function<void(CharFormat&)>& change) {
                                        // A level keeps a face name and no other font attribute,
                                        // so the change runs on a scratch format and the name
                                        // alone is copied back. Name = "Symbol" reaches the level,
                                        // while Bold = True is accepted and dropped.
                                        CharFormat f;
                                        f.name = level->font;
                                        change(f);
                                        level->font = f.name;
                                    }));
        });
    }

private:
    DocPtr m_doc; // keeps the level alive
};

class ListTemplateView : public KXDispatchObject
{
public:
    ListTemplateView(DocPtr doc, ListDef* def) : m_doc(std::move(doc)), m_def(def)
    {
        OnGet("ListLevels", [this](const KXDispatchArgs&) {
            auto* levels = new KXDispatchObjectFns();
            DocPtr d = m_doc;
            ListDef* def = m_def;
            // Levels are numbered 1 to 9 by the caller and 0 to 8 in the array, hence the - 1.
            levels->Call("Item", [d, def](const KXDispatchArgs& a) {
                return Obj(new ListLevelView(d, &def->levels[a.Long(0, 1, 9) - 1]));
            });
            levels->Get("Count", [](const KXDispatchArgs&) { return wxVariant(9L); });
            return Obj(levels);
        });
    }
    const ListDef& Def() const { return *m_def; }

    // A dispatch object whose members are given from outside, for small collections.
    class KXDispatchObjectFns : public KXDispatchObject
    {
    public:
        void Get(const wxString& n, Handler h) { OnGet(n, std::move(h)); }
        void Call(const wxString& n, Handler h) { OnCall(n, std::move(h)); }
        void Put(const wxString& n, Putter h) { OnPut(n, std::move(h)); }
    };

private:
    DocPtr m_doc;
    ListDef* m_def;
};

using Fns = ListTemplateView::KXDispatchObjectFns;

// Works on whole paragraphs through numId and level. A numId of 0 means the paragraph is in no
// list; levels run from 0 to 8 inside and from 1 to 9 for the caller.
class ListFormatView : public KXDispatchObject
{
public:
    ListFormatView(DocPtr doc, std::shared_ptr<Span> span) : m_doc(std::move(doc)), m_span(std::move(span))
    {
        OnGet("ListLevelNumber", [this](const KXDispatchArgs&) {
            // The first paragraph answers for the whole span. Paras() holds at least the paragraph
            // at start, so front() has an entry even for a caret. A listed paragraph at level 2
            // reads as 3, one outside a list as 0.
            const ParaFormat* p = Paras().front();
            return wxVariant(long(p->numId ? p->level + 1 : 0));
        });
        OnPut("ListLevelNumber", [this](const KXDispatchArgs& a) {
            const long level = a.Long(0, 1, 9);
            for (ParaFormat* p : Paras())
                p->level = int(level - 1);
        });
        OnCall("ApplyListTemplate", [this](const KXDispatchArgs& a) {
            // Arguments after the template are not read: the template goes to the paragraphs of
            // this span.
            Apply(ViewOf<ListTemplateView>(a, 0)->Def());
            return wxVariant();
        });
        OnCall("ApplyListTemplateWithLevel", [this](const KXDispatchArgs& a) {
            Apply(ViewOf<ListTemplateView>(a, 0)->Def());
            return wxVariant();
        });
        OnCall("ApplyBulletDefault", [this](const KXDispatchArgs&) {
            Apply(m_doc->galleries[0][0]);
            return wxVariant();
        });
        OnCall("ApplyNumberDefault", [this](const KXDispatchArgs&) {
            Apply(m_doc->galleries[1][0]);
            return wxVariant();
        });
        OnCall("RemoveNumbers", [this](const KXDispatchArgs&) {
            for (ParaFormat* p : Paras())
                p->numId = 0;
            return wxVariant();
        });
        OnCall("ListIndent", [this](const KXDispatchArgs&) {
            // Stops at 8, the deepest of the nine levels, as ListOutdent stops at 0. Apply indexes
            // the template's levels with this number, so it has to stay in that range.
            for (ParaFormat* p : Paras())
                p->level = std::min(8, p->level + 1);
            return wxVariant();
        });
        OnCall("ListOutdent", [this](const KXDispatchArgs&) {
            for (ParaFormat* p : Paras())
                p->level = std::max(0, p->level - 1);
            return wxVariant();
        });
    }

private:
    // The pointers lead into the story's own paragraph list, so they hold until text is inserted
    // or erased. Callers use them at once and keep none.
    std::vector<ParaFormat*> Paras() const
    {
        Story& s = *m_doc->stories[size_t(m_span->story)];
        std::vector<ParaFormat*> out;
        const long last = ParagraphAt(s, std::max(m_span->start, m_span->end - 1));
        for (long p = ParagraphAt(s, m_span->start); p <= last; ++p)
            out.push_back(&s.paras[size_t(p)]);
        return out;
    }

    // The template is copied into the document's numbering; the paragraph takes the template's
    // level it is at, with the marks and the counter of that level.
    void Apply(const ListDef& templ)
    {
        for (ParaFormat* p : Paras()) {
            // A new definition for each paragraph, with just the paragraph's own level filled in:
            // one at level 2 gets templ.levels[2] and defaults elsewhere. The gallery's template
            // is read, not referred to, so a later change to it leaves this definition alone.
            ListDef def;
            def.levels[p->level] = templ.levels[p->level];
            p->numId = m_doc->ListFor(def);
        }
    }

    DocPtr m_doc;
    std::shared_ptr<Span> m_span;
};

// A stretch of one story's text. A story reads through the cells of its tables where they
// stand, as a search goes through them.
struct Segment
{
    int story;
    long start, end;
};

// Cuts start..end into runs in reading order: the text before a table, its cells row by row, then
// the text after it. For "ab", a table of two cells holding "x\r" and "y\r", then "cd\r", the runs
// are {0,0,2}, {1,0,2}, {2,0,2}, {0,3,6}; the object character itself is in none. The last run is
// pushed whatever was found, so the list is not empty, though a run may be.
void Segments(const Document& doc, int story, long start, long end, std::vector<Segment>& out, int depth = 0)
{
    const Story& s = *doc.stories[size_t(story)];
    long from = start;
    // The depth limit bounds the recursion: a story reached at depth 16 is taken as a single run
    // and its tables are not entered.
    for (long i = start; i < end && depth < 16; ++i) {
        if (s.text[size_t(i)] != ObjectChar)
            continue;
        const CharFormat& f = doc.formats[size_t(s.fmt[size_t(i)])];
        // The cast turns a negative index into a huge one, so the one comparison refuses both a
        // negative index and one past the end.
        if (f.object != ObjectKind::Table || size_t(f.objectIndex) >= doc.tables.size())
            continue;
        out.push_back({story, from, i});
        for (const Row& row : doc.tables[size_t(f.objectIndex)].rows)
            for (const Cell& cell : row.cells)
                Segments(doc, cell.story, 0, Length(*doc.stories[size_t(cell.story)]), out, depth + 1);
        from = i + 1;
    }
    out.push_back({story, from, end});
}

// The story whose tables hold story, through nested tables; story itself when no table does.
int OutermostStory(const Document& doc, int story)
{
    std::map<int, int> parent;
    for (size_t t = 0; t < doc.stories.size(); ++t) {
        const Story& s = *doc.stories[t];
        for (size_t i = 0; i < s.text.length(); ++i) {
            if (s.text[i] != ObjectChar)
                continue;
            const CharFormat& f = doc.formats[size_t(s.fmt[i])];
            if (f.object == ObjectKind::Table && size_t(f.objectIndex) < doc.tables.size())
                for (const Row& row : doc.tables[size_t(f.objectIndex)].rows)
                    for (const Cell& cell : row.cells)
                        parent[cell.story] = int(t);
        }
    }
    // count() is asked before the lookup because operator[] would add an entry for a story that
    // has no parent. The step limit ends the climb should the stories ever refer to one another in
    // a circle.
    for (int steps = 0; steps < 64 && parent.count(story); ++steps)
        story = parent[story];
    return story;
}

// The first match from (fromIndex, fromAt) that ends by (toIndex, toAt); story -1 for none.
std::pair<int, long> SearchSegments(const Document& doc, const std::vector<Segment>& segs, size_t fromIndex, long fromAt,
                                    size_t toIndex, long toAt, const wxString& needle, bool matchCase)
{
    for (size_t k = fromIndex; k < segs.size() && k <= toIndex; ++k) {
        const wxString& text = doc.stories[size_t(segs[k].story)]->text;
        // The limits of the search apply to its first and last run; the runs between are searched
        // from end to end.
        const long begin = k == fromIndex ? std::max(fromAt, segs[k].start) : segs[k].start;
        const long end = k == toIndex ? std::min(toAt, segs[k].end) : segs[k].end;
        // Also catches a start that lies behind the end, where the difference is negative. It has
        // to be ruled out before the casts to size_t below.
        if (end - begin < long(needle.length()))
            continue;
        const wxString hay = text.Mid(size_t(begin), size_t(end - begin));
        // Lower() works character by character, so an offset in the lowered copy is also one in
        // the text. It counts from begin: a hit at 3 in a run that begins at 10 is reported as 13.
        const size_t p = (matchCase ? hay : hay.Lower()).find(needle);
        if (p != wxString::npos)
            return {segs[k].story, begin + long(p)};
    }
    return {-1, 0};
}

// Find from a span, through the cells of tables as it meets them; the span becomes the match,
// in the story the match is in.
bool FindIn(Document& doc, Span& span, bool withinSpan, const KXDispatchArgs& a)
{
    a.Expect(1, 15);
    const wxString what = a.String(0);
    const bool matchCase = a.Has(1) && a.Bool(1);
    const bool forward = !a.Has(6) || a.Bool(6);
    const long wrap = a.Has(7) ? a.Long(7) : 0;
    const wxString with = a.Has(9) ? a.String(9) : wxString();
    const long replace = a.Has(10) ? a.Long(10, 0, 2) : 0;
    // An empty text or a backward search reports no match and leaves the span where it was.
    if (what.empty() || !forward)
        return false;
    const wxString needle = matchCase ? what : what.Lower();
    // A range searches inside itself. The selection searches the whole text around it, which for a
    // caret in a cell is the outermost story, so that the search can leave the table.
    const int root = withinSpan ? span.story : OutermostStory(doc, span.story);
    const long rootStart = withinSpan ? span.start : 0;
    long rootEnd = withinSpan ? span.end : Length(*doc.stories[size_t(root)]);
    std::vector<Segment> segs;
    Segments(doc, root, rootStart, rootEnd, segs);
    // Finds the run that holds a place. The end of a run counts as inside, since the caret may
    // stand right behind the last character; the search then finds nothing left in that run and
    // passes to the next. A place in no run falls back to the first.
    const auto locate = [&segs](int story, long at) {
        for (size_t k = 0; k < segs.size(); ++k)
            if (segs[k].story == story && segs[k].start <= at && at <= segs[k].end)
                return k;
        return size_t(0);
    };
    // The selection starts behind its end, so calling Execute again after a match steps to the
    // next one instead of finding the same text twice.
    const long from = withinSpan ? span.start : span.end;
    const size_t startIndex = locate(span.story, from);
    size_t index = startIndex;
    long at = from;
    bool found = false;
    long replaced = 0;
    for (;;) {
        auto [story, pos] = SearchSegments(doc, segs, index, at, segs.size() - 1, Length(*doc.stories[size_t(segs.back().story)]), needle, matchCase);
        // With wrap 1 the search goes round once, from the top to where it began. Requiring that
        // nothing was found yet matters when replacing: with "a" replaced by "aa" the new text
        // matches again, and going round for more would not end.
        if (story < 0 && wrap == 1 && !withinSpan && !found)
            std::tie(story, pos) = SearchSegments(doc, segs, 0, segs.front().start, startIndex, from, needle, matchCase);
        if (story < 0)
            break;
        found = true;
        span.story = story;
        span.start = pos;
        span.end = pos + long(needle.length());
        // A plain search stops with the span on the match, which is how the caller's range or
        // selection comes to cover it.
        if (replace == 0)
            break;
        Story& s = *doc.stories[size_t(story)];
        // The replacement takes the format of the first character it replaces; it has to be read
        // before Erase removes that character.
        const int fmt = s.fmt[size_t(pos)];
        Erase(s, span.start, span.end);
        Insert(s, span.start, with, fmt);
        span.end = span.start + long(with.length());
        ++replaced;
        if (replace == 1)
            break;
        // The end of the searched stretch moves with edits in the root story: "cat" to "horse"
        // adds 2. An edit inside a cell changes the length of the cell's story and leaves the
        // root's offsets alone.
        if (story == root)
            rootEnd += long(with.length()) - long(needle.length());
        // The edit shifted the offsets behind it, so the old runs no longer fit the text. Going on
        // from span.end skips the new text, which keeps a replacement that contains the searched
        // text from being replaced again.
        segs.clear();
        Segments(doc, root, rootStart, rootEnd, segs);
        index = locate(story, span.end);
        at = span.end;
    }
    if (replaced)
        doc.saved = false;
    return found;
}

// Gives the index of a format fit for new text, taken from the character at pos. The story must
// hold at least its final mark, since clamp needs an upper limit that is not below 0. For a linked
// character this may add a format to the document.
int FormatIn(Document& doc, const Story& s, long pos)
{
    pos = std::clamp(pos, 0L, Length(s) - 1);
    // Text typed next to an object or a link takes the format without them: a link
    // covers only the text it was made on.
    CharFormat f = doc.formats[size_t(s.fmt[size_t(pos)])];
    // Next to an object nothing of its format is taken over and format 0 is used, so new text
    // cannot turn into a second anchor of the same table or shape.
    if (f.object != ObjectKind::None)
        return 0;
    if (f.link < 0)
        return s.fmt[size_t(pos)];
    f.link = -1;
    return doc.Intern(f);
}

// The format of a span's text, or for an empty span the one text typed there takes.
int TypingFormat(Document& doc, const Span& span)
{
    const Story& s = *doc.stories[size_t(span.story)];
    return FormatIn(doc, s, span.start == span.end && span.start > 0 ? span.start - 1 : span.start);
}

// Applies change to a copy of each character's format and stores the index Intern gives for the
// result. Formats are shared by index, so changing one in place would alter other text that uses
// it. An empty span changes nothing.
void EachCharOf(Document& doc, const Span& span, const std::function<void(CharFormat&)>& change)
{
    Story& s = *doc.stories[size_t(span.story)];
    const long end = std::max(span.end, span.start);
    // The second limit covers a span that reaches past the story because text was removed through
    // another view.
    for (long i = span.start; i < end && i < Length(s); ++i) {
        CharFormat f = doc.formats[size_t(s.fmt[size_t(i)])];
        // Object characters keep their format, since it holds the kind and index that tie them to
        // their table, shape or table of contents.
        if (f.object != ObjectKind::None)
            continue;
        change(f);
        s.fmt[size_t(i)] = doc.Intern(f);
    }
}

// A stretch of one story, and the base of the selection. Objects it hands out (font, find,
// paragraph and list format) take the document and the span rather than the view, so they stay
// usable after the range object is released and act on where the span is then.
class RangeView : public KXDispatchObject
{
public:
    // With selection set, span is the application's own and some members differ: Find runs beyond
    // the span, Delete takes a count and returns the number of characters, and Font on a caret
    // sets what is typed next.
    RangeView(DocPtr doc, std::shared_ptr<AppState> app, std::shared_ptr<Span> span, bool selection)
        : m_doc(std::move(doc)), m_app(std::move(app)), m_span(std::move(span)), selection_(selection)
    {
        OnGet("Start", [this](const KXDispatchArgs&) { return wxVariant(m_span->start); });
        OnGet("End", [this](const KXDispatchArgs&) { return wxVariant(m_span->end); });
        OnPut("Start", [this](const KXDispatchArgs& a) {
            // Moving the start past the end pulls the end along, so start <= end holds. Start = 9
            // on the range 2..5 gives 9..9 in a story that long.
            m_span->start = std::clamp(a.Long(0), 0L, Length(S()));
            m_span->end = std::max(m_span->end, m_span->start);
        });
        OnPut("End", [this](const KXDispatchArgs& a) {
            // The mirror case: End = 1 on the range 2..5 gives 1..1.
            m_span->end = std::clamp(a.Long(0), 0L, Length(S()));
            m_span->start = std::min(m_span->end, m_span->start);
        });
        OnCall("SetRange", [this](const KXDispatchArgs& a) {
            const long start = std::clamp(a.Long(0), 0L, Length(S()));
            m_span->start = start;
            // The new start is the lower limit here, so SetRange(5, 3) gives the caret 5..5 and
            // not a reversed range.
            m_span->end = std::clamp(a.Long(1), start, Length(S()));
            return wxVariant();
        });
        OnGet("StoryType", [this](const KXDispatchArgs&) { return wxVariant(long(S().type)); });
        OnGet("Text", [this](const KXDispatchArgs&) {
            // Object characters are taken out, so the text can be shorter than End - Start and its
            // offsets need not match those of the story.
            wxString t = S().text.Mid(size_t(m_span->start), size_t(m_span->end - m_span->start));
            t.Replace(wxString(ObjectChar), "");
            return wxVariant(t);
        });
        OnPut("Text", [this](const KXDispatchArgs& a) {
            // A range over a story's final mark keeps it: the mark cannot be replaced.
            const wxString text = a.String(0);
            const bool toMark = m_span->end >= Length(S());
            // Read before Erase, so the new text looks like the first character it replaces.
            const int fmt = FormatAt(m_span->start);
            Erase(S(), m_span->start, m_span->end);
            Insert(S(), m_span->start, text, fmt);
            // A range that reached the final mark goes on covering it. In "abc\r", setting 0..4 to
            // "xy" leaves "xy\r" and the range 0..3; a range that stopped short of the mark ends
            // right behind the new text.
            m_span->end = std::min(Length(S()), m_span->start + long(text.length()) + (toMark ? 1 : 0));
            Changed();
        });
        OnCall("InsertAfter", [this](const KXDispatchArgs& a) {
            // Text goes in front of the story's final mark, and the range grows over it.
            const wxString text = a.String(0);
            const long at = std::min(m_span->end, Length(S()) - 1);
            // Appended text takes the format of the character it follows; at the very start there
            // is none, and the one at the insertion point is used.
            const int fmt = FormatAt(at > 0 ? at - 1 : at);
            const long before = Length(S());
            Insert(S(), at, text, fmt);
            // Measured on the story, so the range grows by what Insert really added. For "abc\r"
            // with range 0..4, InsertAfter "d" puts the letter at 3 and the range becomes 0..5,
            // still over the mark.
            m_span->end += Length(S()) - before;
            Changed();
            return wxVariant();
        });
        OnCall("InsertBefore", [this](const KXDispatchArgs& a) {
            const wxString text = a.String(0);
            const long before = Length(S());
            Insert(S(), m_span->start, text, FormatAt(m_span->start));
            // The start stays put while the end moves, so the new text lies inside the range.
            m_span->end += Length(S()) - before;
            Changed();
            return wxVariant();
        });
        // The count is the second argument and is honoured for the selection alone; a range
        // deletes its text, or one character when it is empty.
        OnCall("Delete", [this, selection](const KXDispatchArgs& a) {
            long count = 1;
            if (selection && a.Has(1))
                count = a.Long(1);
            // A caret first grows over the characters that follow, stopping before the final mark:
            // at 3 in "abc\r" the end stays 3 and nothing is deleted.
            if (m_span->start == m_span->end)
                m_span->end = std::min(Length(S()) - 1, m_span->start + count);
            const long n = m_span->end - m_span->start;
            Erase(S(), m_span->start, m_span->end);
            m_span->end = m_span->start;
            Changed();
            return selection ? wxVariant(n) : wxVariant();
        });
        OnCall("InsertBreak", [this](const KXDispatchArgs& a) {
            // Without an argument this is break 7, a page break.
            InsertBreak(a.Has(0) ? a.Long(0) : 7);
            return wxVariant();
        });
        OnCall("Select", [this](const KXDispatchArgs&) {
            *m_app->selection = *m_span;
            // Selecting also makes the range's document the active one. The span above is copied
            // by value, so moving this range later does not move the selection.
            m_app->active = m_doc;
            // A format chosen for typing at the old caret must not come alive again just because
            // the new selection lands on the same offsets.
            m_app->typingFormat = -1;
            return wxVariant();
        });
        OnCall("InsertFile", [this](const KXDispatchArgs& a) {
            // The file replaces the range, which is kept until the file has been read.
            const wxString path = a.String(0);
            const long start = std::min(m_span->start, Length(S()) - 1);
            // Both ends stay before the final mark, so erasing the old text further down cannot
            // reach it.
            const long end = std::clamp(m_span->end, start, Length(S()) - 1);
            long pos = end;
            wxString error;
            if (!ImportPackage(*m_doc, m_span->story, pos, path, error))
                kxDispatchFail(error);
            Erase(S(), start, end);
            // The import went in behind the old text, so erasing that text shifts the place back
            // by its length. With the range 2..5 and ten characters imported, pos is 15, three
            // characters go, and the caret ends at 12.
            m_span->start = m_span->end = pos - (end - start);
            return wxVariant();
        });
        OnGet("Font", [this](const KXDispatchArgs&) { return Obj(MakeFont()); });
        OnGet("ParagraphFormat", [this](const KXDispatchArgs&) { return Obj(new ParagraphFormatView(m_doc, m_span)); });
        OnGet("ListFormat", [this](const KXDispatchArgs&) { return Obj(new ListFormatView(m_doc, m_span)); });
        OnGet("Find", [this](const KXDispatchArgs&) { return Obj(MakeFind(selection_)); });
        OnGet("Hyperlinks", [this](const KXDispatchArgs&) { return Obj(MakeHyperlinks()); });
        // Binds the remaining members, whose handlers use classes defined further down.
        BindLate();
    }

    // Looked up on each call, as the story is not fixed for the life of a range: a Find that
    // matches inside a table cell moves the span into the cell's story.
    Story& S() const { return *m_doc->stories[size_t(m_span->story)]; }
    // The members that reach the styles, the application and the other stories.
    void BindLate();
    const Span& GetSpan() const { return *m_span; }
    const DocPtr& Doc() const { return m_doc; }

protected:
    int FormatAt(long pos) const { return FormatIn(*m_doc, S(), pos); }
    void Changed() { m_doc->saved = false; }

    void EachChar(const std::function<void(CharFormat&)>& change)
    {
        EachCharOf(*m_doc, *m_span, change);
        Changed();
    }

    KXDispatch* MakeFont()
    {
        // The font holds what it needs, not this view, which may be gone before it.
        DocPtr doc = m_doc;
        std::shared_ptr<AppState> app = m_app;
        std::shared_ptr<Span> span = m_span;
        const bool selection = selection_;
        // The format the font shows. The pending typing format counts for the selection if it is
        // still a caret at the place where that format was set; otherwise the text decides.
        const auto format = [doc, app, span, selection] {
            if (selection && app->typingFormat >= 0 && span->start == span->end && span->start == app->typingAt.start &&
                span->story == app->typingAt.story)
                return app->typingFormat;
            return TypingFormat(*doc, *span);
        };
        return new FontView([doc, format] { return doc->formats[size_t(format())]; },
                            [doc, app, span, selection, format](const std::function<void(CharFormat&)>& change) {
                                // With a caret there is no text to change, so the result is parked
                                // as the typing format for Type and InsertBreak to pick up.
                                // Starting from format() lets settings add up: Bold followed by
                                // Italic on the same caret gives both. The text is untouched, so
                                // the document is not marked as changed.
                                if (selection && span->start == span->end) {
                                    CharFormat f = doc->formats[size_t(format())];
                                    change(f);
                                    app->typingFormat = doc->Intern(f);
                                    app->typingAt = *span;
                                    return;
                                }
                                // For a plain range with equal ends this visits no character, so a
                                // font set there has no effect on later text.
                                EachCharOf(*doc, *span, change);
                                doc->saved = false;
                            });
    }

    KXDispatch* MakeHyperlinks()
    {
        auto* links = new Fns();
        DocPtr doc = m_doc;
        // The arguments are the range to link, the address and an optional place inside the
        // target. A link is an entry in doc->links, and the characters of the range refer to it by
        // index through their format.
        links->Call("Add", [doc](const KXDispatchArgs& a) {
            a.Expect(2, 6);
            auto* anchor = ViewOf<RangeView>(a, 0);
            const wxString address = a.String(1);
            // One of address and inner place must be given, which allows a link to a place in the
            // same document.
            if (address.empty() && !(a.Has(2) && !a.String(2).empty()))
                kxDispatchFail("The address of a hyperlink is empty.");
            // Address and place are joined with "#": "a.docx" and "part2" give "a.docx#part2", and
            // an empty address with "part2" gives "#part2".
            doc->links.push_back(address + (a.Has(2) && !a.String(2).empty() ? "#" + a.String(2) : wxString()));
            const int link = int(doc->links.size() - 1);
            anchor->EachChar([link](CharFormat& f) { f.link = link; });
            return Obj(new Fns());
        });
        return links;
    }

    // The object works on the range's own span, so a successful Execute moves the range itself
    // onto the match.
    KXDispatch* MakeFind(bool selection)
    {
        auto* find = new Fns();
        DocPtr doc = m_doc;
        std::shared_ptr<Span> span = m_span;
        find->Call("Execute", [doc, span, selection](const KXDispatchArgs& a) {
            return wxVariant(FindIn(*doc, *span, !selection, a));
        });
        return find;
    }

    // Replaces the span with one break character and leaves a caret behind it. A pending typing
    // format is used for the break and carried on to the text typed after it.
    void InsertBreak(long type)
    {
        Story& s = S();
        const long at = std::min(m_span->start, Length(s) - 1);
        // Worked out before Erase and before the span moves, because it compares the span with the
        // place the format was set at.
        const bool pending = selection_ && m_app->typingFormat >= 0 && m_span->start == m_span->end &&
                             m_span->start == m_app->typingAt.start && m_span->story == m_app->typingAt.story;
        Erase(s, m_span->start, m_span->end);
        const int fmt = pending ? m_app->typingFormat : FormatAt(at);
        switch (type) {
        case 6: // line
            Insert(s, at, "\v", fmt);
            break;
        case 7: // page
            Insert(s, at, "\f", fmt);
            break;
        case 2: case 3: case 4: case 5: { // sections: the paragraph before the break ends one
            // At this point the mark at offset at ends the text before the break, so
            // ParagraphAt(s, at) is the closing paragraph of the section. The four kinds of
            // section break are stored alike, as a single flag.
            Insert(s, at, "\r", fmt);
            s.paras[size_t(ParagraphAt(s, at))].sectionBreak = true;
            break;
        }
        default:
            kxDispatchFail("Invalid procedure call or argument.");
        }
        m_span->start = m_span->end = at + 1;
        // The caret has moved by one, so the recorded place has to follow, or the format chosen
        // for typing would be dropped at the break.
        if (pending)
            m_app->typingAt = *m_span;
        Changed();
    }

    DocPtr m_doc;
    std::shared_ptr<AppState> m_app;
    std::shared_ptr<Span> m_span;
    bool selection_ = false;
};

// The range gets a span of its own, independent of the selection and of other ranges over the same
// text. Offsets are taken as given, so callers clamp them first.
KXDispatch* MakeRange(const DocPtr& doc, const std::shared_ptr<AppState>& app, int story, long start, long end)
{
    return new RangeView(doc, app, std::make_shared<Span>(Span{story, start, end}), false);
}

// Built-in styles by number: -1 Normal, -2 .. -10 Heading 1 .. 9; the document's own from 1.
wxString StyleName(const Document& doc, long style)
{
    if (style == 0 || style == -1)
        return "Normal";
    if (style <= -2 && style >= -10)
        return wxString::Format("Heading %ld", -style - 1);
    if (style >= 1 && size_t(style) <= doc.styles.size())
        return doc.styles[size_t(style - 1)].name;
    return wxString();
}

// Compares without regard to case and tries the built-in names first, so "heading 2" gives -3. An
// unknown name fails instead of returning a number.
long StyleNumber(const Document& doc, const wxString& name)
{
    for (long n = -1; n >= -10; --n)
        if (StyleName(doc, n).IsSameAs(name, false))
            return n;
    for (size_t i = 0; i < doc.styles.size(); ++i)
        if (doc.styles[i].name.IsSameAs(name, false))
            return long(i + 1);
    kxDispatchFail("The requested member of the collection does not exist.");
}

class StyleView : public KXDispatchObject
{
public:
    // Paragraphs hold 0 for Normal, while the style list counts it as -1. Folding 0 into -1 here
    // gives Normal a single number in this view.
    StyleView(DocPtr doc, long number) : m_doc(std::move(doc)), m_number(number == 0 ? -1 : number)
    {
        OnGet("NameLocal", [this](const KXDispatchArgs&) { return wxVariant(StyleName(*m_doc, m_number)); });
        OnGet("Type", [this](const KXDispatchArgs&) {
            return wxVariant(m_number > 0 ? m_doc->styles[size_t(m_number - 1)].type : 1L);
        });
        OnPut("BaseStyle", [this](const KXDispatchArgs& a) {
            // A built-in style accepts the write without effect, as it has no Style entry to hold
            // a base. The document's own styles store the base by number, 0 and negative numbers
            // being the built-in ones.
            if (m_number > 0)
                m_doc->styles[size_t(m_number - 1)].baseStyle = a.Long(0, -10, long(m_doc->styles.size()));
        });
        // The argument has to be a style, but the link is not stored.
        OnPut("LinkStyle", [](const KXDispatchArgs& a) { ViewOf<StyleView>(a, 0); });
        // The font outlives this view: it holds the document, not the view.
        OnGet("Font", [this](const KXDispatchArgs&) {
            DocPtr doc = m_doc;
            const long number = m_number;
            return Obj(new FontView([doc, number] { return Font(*doc, number); },
                                    [doc, number](const std::function<void(CharFormat&)>& change) {
                                        change(Font(*doc, number));
                                    }));
        });
    }
    long Number() const { return m_number; }

private:
    // Returns a reference into the document's lists, to be used at once: adding a style can move
    // the entries. That is why the font lambdas keep the number and come here on each read and
    // write.
    static CharFormat& Font(Document& doc, long number)
    {
        return number > 0 ? doc.styles[size_t(number - 1)].font : doc.builtinStyleFonts[int(number)];
    }

    DocPtr m_doc;
    long m_number;
};

KXDispatch* MakeStyles(const DocPtr& doc)
{
    auto* styles = new Fns();
    // The 10 are Normal and the nine headings, which exist without an entry in doc->styles.
    styles->Get("Count", [doc](const KXDispatchArgs&) { return wxVariant(long(10 + doc->styles.size())); });
    styles->Call("Item", [doc](const KXDispatchArgs& a) {
        // Styles are asked for by name or by number. A string goes through StyleNumber; other
        // values are read as a number, which the check below holds against the known styles.
        const wxVariant& v = a.At(0);
        long n = 0;
        if (v.GetType() == "string")
            n = StyleNumber(*doc, v.GetString());
        else
            n = a.Long(0);
        if (StyleName(*doc, n).empty())
            kxDispatchFail("The requested member of the collection does not exist.");
        return Obj(new StyleView(doc, n));
    });
    // A new name must differ from the built-in and the existing ones, ignoring case, because
    // StyleNumber returns the first match and a second style of that name could not be reached.
    styles->Call("Add", [doc](const KXDispatchArgs& a) {
        const wxString name = a.String(0);
        if (name.empty() || name.length() > 253)
            kxDispatchFail("Invalid procedure call or argument.");
        for (long n = -1; n >= -10; --n)
            if (StyleName(*doc, n).IsSameAs(name, false))
                kxDispatchFail("That name is already in use.");
        for (const Style& s : doc->styles)
            if (s.name.IsSameAs(name, false))
                kxDispatchFail("That name is already in use.");
        Style s;
        s.name = name;
        s.type = a.Has(1) ? a.Long(1, 1, 4) : 1;
        doc->styles.push_back(s);
        // The new style's number is the size of the list after the push, since own styles count
        // from 1.
        return Obj(new StyleView(doc, long(doc->styles.size())));
    });
    return styles;
}

// Puts an object character in a paragraph of its own at the range's start.
long InsertObjectParagraph(Document& doc, Span& span, ObjectKind kind, int index)
{
    Story& s = *doc.stories[size_t(span.story)];
    long at = std::min(span.start, Length(s) - 1);
    const long paraStart = ParagraphStart(s, ParagraphAt(s, at));
    if (at != paraStart) {
        Insert(s, at, "\r", s.fmt[size_t(at > 0 ? at - 1 : 0)]);
        ++at;
    }
    CharFormat f;
    f.object = kind;
    f.objectIndex = index;
    Insert(s, at, wxString(ObjectChar) + "\r", doc.Intern(f));
    // Insert gave both new characters the object's format. The mark goes back to format 0, as it
    // would otherwise count as a second anchor of the same object.
    s.fmt[size_t(at + 1)] = 0;
    span.start = span.end = at + 2;
    doc.saved = false;
    return at;
}

class CellView : public KXDispatchObject
{
public:
    // Holds the cell by its position in table and row; the handlers look it up again on each call
    // and share the document.
    CellView(DocPtr doc, std::shared_ptr<AppState> app, int table, int row, int column)
    {
        auto cell = [doc, table, row, column]() -> Cell& {
            Row& r = doc->tables[size_t(table)].rows[size_t(row)];
            // A row can have fewer cells than the table has columns once its cells are merged, so
            // the column is tested at each use and not just when the cell is asked for.
            if (size_t(column) >= r.cells.size())
                kxDispatchFail("The requested member of the collection does not exist.");
            return r.cells[size_t(column)];
        };
        OnGet("Range", [doc, app, cell](const KXDispatchArgs&) {
            const int story = cell().story;
            // The cell's closing mark is left out, so text set through this range replaces the
            // content and the mark stays.
            return Obj(MakeRange(doc, app, story, 0, Length(*doc->stories[size_t(story)]) - 1));
        });
        OnCall("Select", [doc, app, cell](const KXDispatchArgs&) {
            const int story = cell().story;
            *app->selection = Span{story, 0, Length(*doc->stories[size_t(story)]) - 1};
            app->active = doc;
            return wxVariant();
        });
        OnPut("Height", [cell](const KXDispatchArgs& a) { cell().height = a.Double(0, 0, 1584); });
        OnPut("HeightRule", [cell](const KXDispatchArgs& a) { cell().heightRule = a.Long(0, 0, 2); });
        // A cell is as high as its row unless it was given a height of its own.
        OnGet("Height", [doc, table, row, cell](const KXDispatchArgs&) {
            const double own = cell().height;
            return wxVariant(own > 0 ? own : doc->tables[size_t(table)].rows[size_t(row)].height);
        });
        // Adds up the grid columns the cell covers. With spans 2 and 1 in a row, the second cell
        // begins at grid column 2, not 1, and is as wide as widths[2]; the first takes widths[0] +
        // widths[1].
        OnGet("Width", [doc, table, row, column, cell](const KXDispatchArgs&) {
            const Table& t = doc->tables[size_t(table)];
            // Widths are worked out for the space between the page margins: a page 612 wide with
            // margins of 90 on both sides gives 432.
            const std::vector<double> widths = ColumnWidths(t, doc->page.width - doc->page.left - doc->page.right);
            const Row& r = t.rows[size_t(row)];
            size_t first = 0;
            for (int c = 0; c < column && size_t(c) < r.cells.size(); ++c)
                first += size_t(std::max(1, r.cells[size_t(c)].span));
            double width = 0;
            for (size_t c = first; c < first + size_t(std::max(1, cell().span)) && c < widths.size(); ++c)
                width += widths[c];
            return wxVariant(width);
        });
        // Padding is not kept per cell, so the getters answer with fixed values.
        for (const char* side : {"LeftPadding", "RightPadding"})
            OnGet(side, [](const KXDispatchArgs&) { return wxVariant(5.4); });
        for (const char* side : {"TopPadding", "BottomPadding"})
            OnGet(side, [](const KXDispatchArgs&) { return wxVariant(0.0); });
    }
};

KXDispatch* MakeRow(const DocPtr& doc, int table, int row)
{
    auto* r = new Fns();
    // The row is found by position at each call. After a row above it is deleted, the same object
    // stands for the row that moved into its place; at() throws when there is none there any more.
    auto get = [doc, table, row]() -> Row& { return doc->tables[size_t(table)].rows.at(size_t(row)); };
    r->Call("SetHeight", [get](const KXDispatchArgs& a) {
        Row& rw = get();
        rw.height = a.Double(0, 0, 1584);
        rw.heightRule = a.Has(1) ? a.Long(1, 0, 2) : 1;
        return wxVariant();
    });
    r->Call("Delete", [doc, table, row](const KXDispatchArgs&) {
        auto& rows = doc->tables[size_t(table)].rows;
        // The last row stays, so a table keeps at least one.
        if (rows.size() > 1 && size_t(row) < rows.size())
            rows.erase(rows.begin() + row);
        return wxVariant();
    });
    r->Get("Cells", [doc, table, row, get](const KXDispatchArgs&) {
        auto* cells = new Fns();
        cells->Call("Merge", [doc, get](const KXDispatchArgs&) {
            // The row's cells become one, spanning their columns, with their text joined.
            Row& rw = get();
            if (rw.cells.size() < 2)
                return wxVariant();
            // The first cell takes in the others. Cells "a\r", "\r" and "b\r" become one cell
            // "a\rb\r" with a span of 3: an empty cell adds its columns but no blank paragraph.
            Cell& first = rw.cells.front();
            Story& into = *doc->stories[size_t(first.story)];
            for (size_t i = 1; i < rw.cells.size(); ++i) {
                const Story& from = *doc->stories[size_t(rw.cells[i].story)];
                if (from.text.length() > 1)
                    Insert(into, Length(into) - 1, "\r" + from.text.Left(from.text.length() - 1), 0);
                first.span += rw.cells[i].span;
            }
            // The other cells leave the row while their stories stay in doc->stories, because
            // removing one would shift the index of the stories behind it.
            rw.cells.resize(1);
            doc->saved = false;
            return wxVariant();
        });
        cells->Get("Count", [get](const KXDispatchArgs&) { return wxVariant(long(get().cells.size())); });
        return Obj(cells);
    });
    return r;
}

class TableView : public KXDispatchObject
{
public:
    // Holds the table by index. The index stays good after the table's text is deleted, since
    // entries are not taken out of doc->tables here.
    TableView(DocPtr doc, std::shared_ptr<AppState> app, int index)
    {
        auto t = [doc, index]() -> Table& { return doc->tables[size_t(index)]; };
        OnCall("Cell", [doc, app, index, t](const KXDispatchArgs& a) {
            const long row = a.Long(0, 1, long(t().rows.size()));
            // Checked against a general limit here; whether the row really has that cell is
            // decided by CellView when the cell is used.
            const long column = a.Long(1, 1, 63);
            return Obj(new CellView(doc, app, index, int(row - 1), int(column - 1)));
        });
        OnGet("Rows", [doc, index, t](const KXDispatchArgs&) {
            auto* rows = new Fns();
            rows->Get("Count", [t](const KXDispatchArgs&) { return wxVariant(long(t().rows.size())); });
            rows->Call("Item", [doc, index, t](const KXDispatchArgs& a) {
                return Obj(MakeRow(doc, index, int(a.Long(0, 1, long(t().rows.size())) - 1)));
            });
            rows->Call("Add", [doc, index, t](const KXDispatchArgs&) {
                Table& tb = t();
                Row r;
                // The new row follows the table's grid, with one cell of span 1 per column, even
                // when the row above has merged cells.
                for (int c = 0; c < tb.columns; ++c)
                    r.cells.push_back({doc->NewStory(1), 1, 0.0, 0});
                tb.rows.push_back(r);
                return Obj(MakeRow(doc, index, int(tb.rows.size() - 1)));
            });
            return Obj(rows);
        });
        OnGet("Columns", [t](const KXDispatchArgs&) {
            auto* cols = new Fns();
            // The two settings for the columns as a whole are read and not stored; single columns
            // keep theirs through Item.
            cols->Put("PreferredWidthType", [](const KXDispatchArgs& a) { a.Long(0, 0, 3); });
            cols->Put("PreferredWidth", [](const KXDispatchArgs& a) { a.Double(0); });
            cols->Get("Count", [t](const KXDispatchArgs&) { return wxVariant(long(t().columns)); });
            cols->Call("Item", [t](const KXDispatchArgs& a) {
                const long c = a.Long(0, 1, long(t().columns));
                // Tables read from a file may come without the column lists.
                t().columnWidths.resize(size_t(t().columns), 0.0);
                t().columnWidthTypes.resize(size_t(t().columns), 0);
                auto* col = new Fns();
                col->Put("Width", [t, c](const KXDispatchArgs& v) {
                    t().columnWidths[size_t(c - 1)] = v.Double(0, 0, 1584);
                    // Writing Width also sets the column's width type to 3, while PreferredWidth
                    // changes the number and leaves the type to PreferredWidthType.
                    t().columnWidthTypes[size_t(c - 1)] = 3;
                });
                col->Put("PreferredWidth", [t, c](const KXDispatchArgs& v) { t().columnWidths[size_t(c - 1)] = v.Double(0, 0, 1584); });
                col->Put("PreferredWidthType", [t, c](const KXDispatchArgs& v) {
                    t().columnWidthTypes[size_t(c - 1)] = v.Long(0, 0, 3);
                });
                return Obj(col);
            });
            return Obj(cols);
        });
        OnGet("Borders", [t](const KXDispatchArgs&) {
            auto* borders = new Fns();
            borders->Put("Enable", [t](const KXDispatchArgs& a) { t().borders = a.Bool(0); });
            borders->Call("Item", [](const KXDispatchArgs&) { return Obj(new Fns()); });
            return Obj(borders);
        });
        OnCall("AutoFitBehavior", [](const KXDispatchArgs& a) {
            a.Long(0, 0, 2);
            return wxVariant();
        });
        // Finds the table's object character, removes it and writes the cells there: rows "a", "b"
        // and "c", "d" become "a\tb\rc\td". The paragraph mark that followed the object now ends
        // the last row.
        OnCall("ConvertToText", [doc, index](const KXDispatchArgs& a) -> wxVariant {
            // Each row becomes a paragraph, its cells' text parted by tabs, where the table stood.
            a.Expect(0, 2);
            if (a.Has(0) && a.Long(0) != 1)
                kxDispatchFail("Only tabs can part the cells here.");
            // The table may stand in any story, such as a cell of another table, so they are all
            // searched for the character that carries this index.
            for (auto& story : doc->stories) {
                Story& s = *story;
                for (long i = 0; i < Length(s); ++i) {
                    const CharFormat& f = doc->formats[size_t(s.fmt[size_t(i)])];
                    if (s.text[size_t(i)] != ObjectChar || f.object != ObjectKind::Table || f.objectIndex != index)
                        continue;
                    Erase(s, i, i + 1);
                    long at = i;
                    // The reference stays good through the loop, as the edits below change stories
                    // and leave doc->tables alone.
                    const Table& table = doc->tables[size_t(index)];
                    for (size_t r = 0; r < table.rows.size(); ++r) {
                        if (r > 0) {
                            Insert(s, at, "\r", 0);
                            // The paragraph just closed would otherwise keep the settings of the
                            // paragraph the table stood in. The last row gets the same treatment
                            // after the loops.
                            s.paras[size_t(ParagraphAt(s, at))] = ParaFormat();
                            ++at;
                        }
                        for (size_t c = 0; c < table.rows[r].cells.size(); ++c) {
                            // at is advanced with each single character inserted, so it stays the
                            // place right behind the text written so far.
                            if (c > 0)
                                Insert(s, at++, "\t", 0);
                            const Story& cell = *doc->stories[size_t(table.rows[r].cells[c].story)];
                            // A cell's paragraphs stay apart, without the mark that ends the cell.
                            for (long k = 0; k + 1 < Length(cell); ++k)
                                Insert(s, at++, wxString(cell.text[size_t(k)]), cell.fmt[size_t(k)]);
                        }
                    }
                    s.paras[size_t(ParagraphAt(s, at))] = ParaFormat();
                    // The entry in doc->tables remains, but with its object character gone it is
                    // not found by MainTables or by a second call of this member.
                    doc->saved = false;
                    return wxVariant();
                }
            }
            kxDispatchFail("The table is no longer in the document.");
        });
        OnPut("AllowPageBreaks", [t](const KXDispatchArgs& a) { t().allowPageBreaks = a.Bool(0); });
        OnPut("PreferredWidthType", [t](const KXDispatchArgs& a) { t().preferredWidthType = a.Long(0, 0, 3); });
        OnPut("PreferredWidth", [t](const KXDispatchArgs& a) { t().preferredWidth = a.Double(0, 0, 32767); });
        OnGet("LeftPadding", [](const KXDispatchArgs&) { return wxVariant(5.4); });
    }
};

// The tables of the main text in the order they stand; a table deleted with its text, turned
// into text, or nested in another's cell is not one of them.
std::vector<int> MainTables(const Document& doc)
{
    std::vector<int> out;
    const Story& s = *doc.stories[0];
    for (size_t i = 0; i < s.text.length(); ++i) {
        if (s.text[i] != ObjectChar)
            continue;
        const CharFormat& f = doc.formats[size_t(s.fmt[i])];
        if (f.object == ObjectKind::Table && size_t(f.objectIndex) < doc.tables.size())
            out.push_back(f.objectIndex);
    }
    return out;
}

KXDispatch* MakeTables(const DocPtr& doc, const std::shared_ptr<AppState>& app)
{
    auto* tables = new Fns();
    tables->Get("Count", [doc](const KXDispatchArgs&) { return wxVariant(long(MainTables(*doc).size())); });
    tables->Call("Item", [doc, app](const KXDispatchArgs& a) {
        // The caller's number is a position in the text, which the list turns into an index in
        // doc->tables. For an empty document the upper limit is 0.
        const auto list = MainTables(*doc);
        return Obj(new TableView(doc, app, list[size_t(a.Long(0, 1, long(list.size())) - 1)]));
    });
    tables->Call("Add", [doc, app](const KXDispatchArgs& a) {
        a.Expect(3, 5);
        auto* range = ViewOf<RangeView>(a, 0);
        // Offsets mean nothing in another document, so the test comes before any story or table is
        // created.
        if (range->Doc() != doc)
            kxDispatchFail("The range is in another document.");
        const long rows = a.Long(1, 1, 32767);
        const long columns = a.Long(2, 1, 63);
        Table t;
        t.columns = int(columns);
        t.columnWidths.assign(size_t(columns), 0.0);
        t.columnWidthTypes.assign(size_t(columns), 0);
        for (long r = 0; r < rows; ++r) {
            Row row;
            // Cells take the story type of the text the table goes into, so a table in a text box
            // gets cells of the text box type.
            for (long c = 0; c < columns; ++c)
                row.cells.push_back({doc->NewStory(range->S().type), 1, 0.0, 0});
            t.rows.push_back(row);
        }
        // The table has to be in the list before its character is inserted, because that character
        // refers to it by index.
        doc->tables.push_back(std::move(t));
        // Works on a copy: the insertion moves this span behind the table while the caller's range
        // keeps its offsets.
        Span span = range->GetSpan();
        InsertObjectParagraph(*doc, span, ObjectKind::Table, int(doc->tables.size() - 1));
        return Obj(new TableView(doc, app, int(doc->tables.size() - 1)));
    });
    return tables;
}

KXDispatch* MakeTocs(const DocPtr& doc, const std::shared_ptr<AppState>& app)
{
    auto* tocs = new Fns();
    auto toc = [doc](size_t index) {
        auto* t = new Fns();
        // The entries as the document stands now; one never updated is saved marked for the
        // reader to fill.
        t->Call("Update", [doc, index](const KXDispatchArgs&) {
            UpdateToc(*doc, index);
            doc->saved = false;
            return wxVariant();
        });
        return Obj(t);
    };
    tocs->Get("Count", [doc](const KXDispatchArgs&) { return wxVariant(long(doc->tocs.size())); });
    tocs->Call("Item", [doc, toc](const KXDispatchArgs& a) { return toc(size_t(a.Long(0, 1, long(doc->tocs.size())) - 1)); });
    tocs->Call("Add", [doc, app, toc](const KXDispatchArgs& a) {
        a.Expect(1, 10);
        auto* range = ViewOf<RangeView>(a, 0);
        Toc t;
        if (a.Has(2))
            t.upper = a.Long(2, 1, 9);
        // The lower level may not be above the upper one, whose value is the smallest accepted
        // here; upper has to be read first.
        if (a.Has(3))
            t.lower = a.Long(3, t.upper, 9);
        t.hyperlinks = !a.Has(9) || a.Bool(9);
        doc->tocs.push_back(t);
        Span span = range->GetSpan();
        // InsertObjectParagraph moves span, so the original place is kept for comparing it with
        // the selection.
        const Span where = span;
        InsertObjectParagraph(*doc, span, ObjectKind::Toc, int(doc->tocs.size() - 1));
        // Typing goes on after the table of contents, not in front of it.
        Span& selection = *app->selection;
        // Applies to a caret standing exactly where the table of contents went in, in the active
        // document. With both at 0 the object and its mark take 0 and 1, and the caret moves to 2.
        // Other selections keep their offsets.
        if (app->active == doc && selection.story == where.story && selection.start == where.start &&
            selection.end == where.start)
            selection = Span{span.story, span.start, span.start};
        return toc(doc->tocs.size() - 1);
    });
    return tocs;
}

class ShapeView;
KXDispatch* AddShape(const DocPtr& doc, const std::shared_ptr<AppState>& app, Shape shape, int canvas,
                     const RangeView* anchor);

class ShapeView : public KXDispatchObject
{
public:
    ShapeView(DocPtr doc, std::shared_ptr<AppState> app, int index)
    {
        // Shapes are found by index at each use, since adding one can move the list and leave a
        // kept reference dangling.
        auto sh = [doc, index]() -> Shape& { return doc->shapes[size_t(index)]; };
        // Binds a getter and a putter to one numeric field chosen by member pointer.
        auto num = [this, sh](const char* name, double Shape::*field) {
            OnGet(name, [sh, field](const KXDispatchArgs&) { return wxVariant(sh().*field); });
            OnPut(name, [sh, field](const KXDispatchArgs& a) { sh().*field = a.Double(0, -169056, 169056); });
        };
        num("Width", &Shape::width);
        num("Height", &Shape::height);
        num("Left", &Shape::left);
        num("Top", &Shape::top);
        // These sizes and positions are read from the call but have no field in the shape; the
        // members exist so that a write to them succeeds.
        OnPut("TopRelative", [](const KXDispatchArgs& a) { a.Double(0); });
        OnPut("LeftRelative", [](const KXDispatchArgs& a) { a.Double(0); });
        OnPut("RelativeHorizontalSize", [](const KXDispatchArgs& a) { a.Long(0); });
        OnPut("RelativeVerticalSize", [](const KXDispatchArgs& a) { a.Long(0); });
        OnGet("Type", [sh](const KXDispatchArgs&) { return wxVariant(sh().type); });
        OnPut("AutoShapeType", [sh](const KXDispatchArgs& a) { sh().autoShapeType = a.Long(0, 1, 200); });
        OnGet("RelativeHorizontalPosition", [sh](const KXDispatchArgs&) { return wxVariant(sh().relativeH); });
        OnGet("RelativeVerticalPosition", [sh](const KXDispatchArgs&) { return wxVariant(sh().relativeV); });
        OnPut("RelativeHorizontalPosition", [sh](const KXDispatchArgs& a) { sh().relativeH = a.Long(0, 0, 7); });
        OnPut("RelativeVerticalPosition", [sh](const KXDispatchArgs& a) { sh().relativeV = a.Long(0, 0, 7); });
        OnGet("AlternativeText", [sh](const KXDispatchArgs&) { return wxVariant(sh().alternativeText); });
        OnPut("AlternativeText", [sh](const KXDispatchArgs& a) { sh().alternativeText = a.String(0); });
        OnPut("LockAspectRatio", [](const KXDispatchArgs& a) { a.Long(0); });
        OnCall("Select", [](const KXDispatchArgs&) { return wxVariant(); });
        OnCall("ZOrder", [](const KXDispatchArgs& a) {
            a.Long(0);
            return wxVariant();
        });
        OnCall("Delete", [sh](const KXDispatchArgs&) {
            // The shape stays in the table of shapes, only no longer drawn.
            sh().width = sh().height = 0;
            // MakeShapes and StoriesOfType leave out shapes with a negative type. Removing the
            // entry instead would shift the indices that views, canvases and object characters
            // hold.
            sh().type = -1;
            return wxVariant();
        });
        OnCall("ConvertToInlineShape", [this, sh](const KXDispatchArgs&) {
            sh().inlineShape = true;
            // The call returns the same object, and Obj takes over a reference, so one has to be
            // added first; without it the count would drop once too often.
            AddRef();
            return Obj(this);
        });
        // Looks through the stories for the character that carries this shape and returns the
        // whole paragraph around it, mark included. A shape on a canvas has no such character and
        // gets an empty value.
        OnGet("Anchor", [doc, app, index](const KXDispatchArgs&) -> wxVariant {
            for (size_t si = 0; si < doc->stories.size(); ++si) {
                const Story& s = *doc->stories[si];
                for (size_t i = 0; i < s.fmt.size(); ++i) {
                    const CharFormat& f = doc->formats[size_t(s.fmt[i])];
                    if (f.object == ObjectKind::Shape && f.objectIndex == index) {
                        const long p = ParagraphAt(s, long(i));
                        return Obj(MakeRange(doc, app, int(si), ParagraphStart(s, p), ParagraphStart(s, p + 1)));
                    }
                }
            }
            return wxVariant();
        });
        OnGet("TextFrame", [doc, app, sh](const KXDispatchArgs&) {
            // An auto shape takes text as a text box does; its text story is made on demand.
            if (sh().story < 0 && sh().type == 1)
                sh().story = doc->NewStory(5);
            if (sh().story < 0)
                kxDispatchFail("This shape holds no text.");
            auto* frame = new Fns();
            frame->Get("HasText", [doc, sh](const KXDispatchArgs&) {
                // A story holds at least its closing mark, so text is present from the second
                // character on.
                return wxVariant(doc->stories[size_t(sh().story)]->text.length() > 1);
            });
            frame->Get("TextRange", [doc, app, sh](const KXDispatchArgs&) {
                const int story = sh().story;
                return Obj(MakeRange(doc, app, story, 0, Length(*doc->stories[size_t(story)])));
            });
            // The order of the names is the order in sh().margins: left, top, right, bottom. The
            // wrap distances below are laid out the same way.
            const char* margins[] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
            for (int i = 0; i < 4; ++i)
                frame->Put(margins[i], [sh, i](const KXDispatchArgs& a) { sh().margins[i] = a.Double(0, 0, 1584); });
            frame->Put("AutoSize", [](const KXDispatchArgs& a) { a.Long(0); });
            frame->Put("WordWrap", [](const KXDispatchArgs& a) { a.Long(0); });
            frame->Put("VerticalAnchor", [sh](const KXDispatchArgs& a) { sh().verticalAnchor = a.Long(0, 1, 5); });
            return Obj(frame);
        });
        OnGet("WrapFormat", [sh](const KXDispatchArgs&) {
            auto* wrap = new Fns();
            wrap->Get("Type", [sh](const KXDispatchArgs&) { return wxVariant(sh().wrapType); });
            wrap->Put("Type", [sh](const KXDispatchArgs& a) { sh().wrapType = a.Long(0, 0, 7); });
            wrap->Get("Side", [sh](const KXDispatchArgs&) { return wxVariant(sh().wrapSide); });
            wrap->Put("Side", [sh](const KXDispatchArgs& a) { sh().wrapSide = a.Long(0, 0, 3); });
            const char* sides[] = {"DistanceLeft", "DistanceTop", "DistanceRight", "DistanceBottom"};
            for (int i = 0; i < 4; ++i) {
                wrap->Get(sides[i], [sh, i](const KXDispatchArgs&) { return wxVariant(sh().wrapDistance[i]); });
                wrap->Put(sides[i], [sh, i](const KXDispatchArgs& a) { sh().wrapDistance[i] = a.Double(0, 0, 1584); });
            }
            return Obj(wrap);
        });
        // Makes a colour object over any field. It holds a function and not a reference, so the
        // field is found anew at each access, and a field function may do work of its own, as the
        // fill's ForeColor does.
        auto colour = [](std::function<long&()> field) {
            auto* c = new Fns();
            c->Get("RGB", [field](const KXDispatchArgs&) { return wxVariant(field()); });
            c->Put("RGB", [field](const KXDispatchArgs& a) { field() = a.Long(0, 0, 0xFFFFFF); });
            return Obj(c);
        };
        OnGet("Fill", [doc, sh, colour](const KXDispatchArgs&) {
            auto* fill = new Fns();
            fill->Put("Visible", [sh](const KXDispatchArgs& a) { sh().fillVisible = a.Bool(0); });
            fill->Put("Transparency", [sh](const KXDispatchArgs& a) { sh().fillTransparency = a.Double(0, 0, 1); });
            fill->Put("Type", [](const KXDispatchArgs& a) { a.Long(0); });
            // A colour asked for replaces a picture fill.
            fill->Get("ForeColor", [sh, colour](const KXDispatchArgs&) {
                return colour([sh]() -> long& {
                    sh().fillPicture.clear();
                    return sh().fillColor;
                });
            });
            // Fore and back colour of a fill are one field; reaching it by this way leaves a
            // picture fill in place.
            fill->Get("BackColor", [sh, colour](const KXDispatchArgs&) { return colour([sh]() -> long& { return sh().fillColor; }); });
            fill->Get("GradientStops", [](const KXDispatchArgs&) {
                auto* stops = new Fns();
                stops->Call("Insert", [](const KXDispatchArgs&) { return wxVariant(); });
                return Obj(stops);
            });
            // Both members store the picture in the same way and differ in fillTiled alone.
            for (const bool tiled : {false, true})
                fill->Call(tiled ? "UserTextured" : "UserPicture", [doc, sh, tiled](const KXDispatchArgs& a) {
                    const wxString path = a.String(0);
                    if (!wxFileName::FileExists(path))
                        kxDispatchFail(wxString::Format("The file \"%s\" could not be found.", path));
                    // Kept at once: the caller writes its next picture to the same file.
                    const wxString kept = doc->pictures->Keep(path);
                    if (kept.empty())
                        kxDispatchFail("The picture could not be inserted.");
                    sh().fillPicture = kept;
                    sh().fillTiled = tiled;
                    return wxVariant();
                });
            return Obj(fill);
        });
        OnGet("Line", [sh, colour](const KXDispatchArgs&) {
            auto* line = new Fns();
            line->Put("Visible", [sh](const KXDispatchArgs& a) { sh().lineVisible = a.Bool(0); });
            line->Put("Weight", [sh](const KXDispatchArgs& a) { sh().lineWeight = a.Double(0, 0, 1584); });
            for (const char* m : {"Transparency"})
                line->Put(m, [](const KXDispatchArgs& a) { a.Double(0); });
            for (const char* m : {"DashStyle", "BeginArrowheadStyle", "EndArrowheadStyle", "BeginArrowheadLength",
                                  "BeginArrowheadWidth", "EndArrowheadLength", "EndArrowheadWidth"})
                line->Put(m, [](const KXDispatchArgs& a) { a.Long(0); });
            line->Get("ForeColor", [sh, colour](const KXDispatchArgs&) { return colour([sh]() -> long& { return sh().lineColor; }); });
            line->Get("BackColor", [sh, colour](const KXDispatchArgs&) { return colour([sh]() -> long& { return sh().lineColor; }); });
            return Obj(line);
        });
        OnGet("Shadow", [colour](const KXDispatchArgs&) {
            auto* shadow = new Fns();
            for (const char* m : {"Blur", "OffsetX", "OffsetY", "Transparency"})
                shadow->Put(m, [](const KXDispatchArgs& a) { a.Double(0); });
            shadow->Put("Visible", [](const KXDispatchArgs& a) { a.Long(0); });
            // Shadows are not part of the shape. The colour written is kept in this shared number,
            // so it can be read back from the same shadow object, and goes no further.
            auto spare = std::make_shared<long>(0);
            shadow->Get("ForeColor", [colour, spare](const KXDispatchArgs&) { return colour([spare]() -> long& { return *spare; }); });
            return Obj(shadow);
        });
        OnGet("Adjustments", [sh](const KXDispatchArgs&) {
            auto* adj = new Fns();
            adj->Get("Count", [sh](const KXDispatchArgs&) { return wxVariant(long(sh().adjustments.size())); });
            // An indexed put carries the index first and the value last, so two arguments are
            // required.
            adj->Put("Item", [sh](const KXDispatchArgs& a) {
                a.Expect(2, 2);
                sh().adjustments[a.Long(0, 1, 8)] = a.Double(1, -100, 100);
            });
            return Obj(adj);
        });
        OnGet("CanvasItems", [doc, app, index, sh](const KXDispatchArgs&) {
            if (sh().type != 20)
                kxDispatchFail("This shape is no drawing canvas.");
            auto* items = new Fns();
            items->Get("Count", [sh](const KXDispatchArgs&) { return wxVariant(long(sh().items.size())); });
            items->Call("Item", [doc, app, sh](const KXDispatchArgs& a) {
                const long i = a.Long(0, 1, long(sh().items.size()));
                // A canvas lists its members by their index in doc->shapes, in canvas order; the
                // caller's number is a place in that list.
                return Obj(new ShapeView(doc, app, sh().items[size_t(i - 1)]));
            });
            BindAdders(*items, doc, app, index, false);
            return Obj(items);
        });
    }

    // The Add members of a shape collection: the document's (with an anchor) or a canvas's.
    static void BindAdders(Fns& c, const DocPtr& doc, const std::shared_ptr<AppState>& app, int canvas, bool anchored)
    {
        const size_t extra = anchored ? 1 : 0;
        // Null stands for no anchor, and also for an argument that is not a range; AddShape then
        // uses the first paragraph of the main text.
        auto anchorAt = [anchored](const KXDispatchArgs& a, size_t i) -> const RangeView* {
            if (!anchored || !a.Has(i))
                return nullptr;
            return dynamic_cast<const RangeView*>(kxVariantDispatch(a.At(i)));
        };
        auto box = [](Shape& s, const KXDispatchArgs& a, size_t from) {
            s.left = a.Double(from, -169056, 169056);
            s.top = a.Double(from + 1, -169056, 169056);
            s.width = a.Double(from + 2, 0, 169056);
            s.height = a.Double(from + 3, 0, 169056);
        };
        // Capturing by value copies the shared pointers although they arrive as references, so the
        // handlers can run long after this function has returned.
        c.Call("AddTextbox", [=](const KXDispatchArgs& a) {
            a.Expect(5, 5 + extra);
            Shape s;
            s.type = 17;
            // The first argument is read and not kept.
            a.Long(0, 1, 6);
            box(s, a, 1);
            s.story = doc->NewStory(5);
            return Obj(AddShape(doc, app, s, canvas, anchorAt(a, 5)));
        });
        c.Call("AddShape", [=](const KXDispatchArgs& a) {
            a.Expect(5, 5 + extra);
            Shape s;
            s.type = 1;
            s.autoShapeType = a.Long(0, 1, 200);
            box(s, a, 1);
            return Obj(AddShape(doc, app, s, canvas, anchorAt(a, 5)));
        });
        c.Call("AddLine", [=](const KXDispatchArgs& a) {
            a.Expect(4, 4 + extra);
            Shape s;
            s.type = 9;
            // The two points become a box: from (10, 50) to (40, 20) gives left 10, top 20, width
            // 30, height 30. The size is not negative whichever end comes first.
            const double x1 = a.Double(0), y1 = a.Double(1), x2 = a.Double(2), y2 = a.Double(3);
            s.left = std::min(x1, x2);
            s.top = std::min(y1, y2);
            s.width = std::fabs(x2 - x1);
            s.height = std::fabs(y2 - y1);
            return Obj(AddShape(doc, app, s, canvas, anchorAt(a, 4)));
        });
        c.Call("AddPicture", [=](const KXDispatchArgs& a) {
            a.Expect(1, 7 + extra);
            Shape s;
            s.type = 13;
            s.picture = a.String(0);
            if (!wxFileName::FileExists(s.picture))
                kxDispatchFail(wxString::Format("The file \"%s\" could not be found.", s.picture));
            // Saved with the document unless asked not to: the file as it is now.
            if (!(a.Has(2) && !a.Bool(2)) && (s.picture = doc->pictures->Keep(s.picture)).empty())
                kxDispatchFail("The picture could not be inserted.");
            // Argument 6 is the last of the four box values at 3 to 6, so the box is taken when
            // the height is given; otherwise the shape keeps its default place and size.
            if (a.Has(6))
                box(s, a, 3);
            return Obj(AddShape(doc, app, s, canvas, anchorAt(a, 7)));
        });
        // A canvas cannot be put on another canvas, so this adder exists for the document's own
        // collection alone.
        if (anchored) {
            c.Call("AddCanvas", [=](const KXDispatchArgs& a) {
                a.Expect(4, 5);
                Shape s;
                s.type = 20;
                box(s, a, 0);
                return Obj(AddShape(doc, app, s, -1, anchorAt(a, 4)));
            });
        }
        c.Call("Range", [=](const KXDispatchArgs& a) {
            const wxVariant& list = a.At(0);
            std::vector<int> picked;
            // The numbers are just collected here. Whether they fit the canvas is tested when
            // Group is called, against the items it has then.
            for (size_t i = 0; i < list.GetCount(); ++i)
                picked.push_back(int(list[i].GetLong()));
            auto* range = new Fns();
            range->Call("Group", [=](const KXDispatchArgs&) -> wxVariant {
                if (canvas < 0)
                    kxDispatchFail("Only shapes on a drawing canvas can be grouped here.");
                // The picked items (1-based, in the canvas's order) become one item of the
                // canvas, a group in the place of its first member, spanning them all.
                std::vector<int>& items = doc->shapes[size_t(canvas)].items;
                std::vector<int> members;
                for (int n : picked) {
                    if (n < 1 || size_t(n) > items.size())
                        kxDispatchFail("The index into the specified collection is out of bounds.");
                    // A shape named twice counts once, so picking 2 and 2 is not enough for a
                    // group.
                    if (std::find(members.begin(), members.end(), items[size_t(n - 1)]) == members.end())
                        members.push_back(items[size_t(n - 1)]);
                }
                if (members.size() < 2)
                    kxDispatchFail("This command needs two shapes or more.");
                Shape group;
                group.type = 6;
                group.parent = canvas;
                // The extremes start far outside any real position so that the first member sets
                // them. Members at left 10, width 20 and left 50, width 5 give a group with left
                // 10, right 55 and width 45.
                double right = -1e9, bottom = -1e9;
                group.left = group.top = 1e9;
                for (int m : members) {
                    const Shape& member = doc->shapes[size_t(m)];
                    group.left = std::min(group.left, member.left);
                    group.top = std::min(group.top, member.top);
                    right = std::max(right, member.left + member.width);
                    bottom = std::max(bottom, member.top + member.height);
                }
                group.width = right - group.left;
                group.height = bottom - group.top;
                // Puts the members in canvas order, whatever order the caller named them in, so
                // that front() is the one whose place the group takes.
                std::sort(members.begin(), members.end(), [&items](int a, int b) {
                    return std::find(items.begin(), items.end(), a) < std::find(items.begin(), items.end(), b);
                });
                group.items = members;
                doc->shapes.push_back(group);
                const int index = int(doc->shapes.size() - 1);
                // Fetched again because push_back may have moved the shapes, and items with them;
                // the older reference must not be used from here on.
                std::vector<int>& list = doc->shapes[size_t(canvas)].items;
                // The group takes the first member's slot before the others are removed. With
                // items 4, 5, 6, 7, members 4 and 6 and the new group 9, the list goes to 9, 5, 6,
                // 7 and then to 9, 5, 7.
                const auto first = std::find(list.begin(), list.end(), members.front());
                *first = index;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&members](int i) { return std::find(members.begin(), members.end(), i) != members.end(); }),
                           list.end());
                doc->saved = false;
                return Obj(new ShapeView(doc, app, index));
            });
            return Obj(range);
        });
    }
};

// Puts the shape in the document and ties it to a place: a canvas's item list when canvas is 0 or
// more, otherwise an object character in the text. The view returned refers to it by index.
KXDispatch* AddShape(const DocPtr& doc, const std::shared_ptr<AppState>& app, Shape shape, int canvas,
                     const RangeView* anchor)
{
    doc->shapes.push_back(std::move(shape));
    const int index = int(doc->shapes.size() - 1);
    if (canvas >= 0) {
        // The parent keeps the shape out of the document's own collection, which lists shapes
        // without one.
        doc->shapes[size_t(index)].parent = canvas;
        doc->shapes[size_t(canvas)].items.push_back(index);
    } else {
        // An anchor character at the start of the anchor's paragraph (the first paragraph of
        // the main text when there is no anchor).
        int storyIndex = anchor ? anchor->GetSpan().story : 0;
        if (anchor && anchor->Doc() != doc)
            kxDispatchFail("The anchor is in another document.");
        Story& s = *doc->stories[size_t(storyIndex)];
        // The character goes to the start of the paragraph, even when the anchor range begins in
        // the middle of it.
        const long at = anchor ? ParagraphStart(s, ParagraphAt(s, anchor->GetSpan().start)) : 0;
        CharFormat f;
        f.object = ObjectKind::Shape;
        f.objectIndex = index;
        Insert(s, at, wxString(ObjectChar), doc->Intern(f));
        // The selection stays on the text it was on.
        Span& selection = *app->selection;
        // The new character pushes the text behind it along by one. Each end moves on its own: for
        // a character at 3, a selection 0..5 becomes 0..6, and a caret at 3 becomes 4.
        if (app->active == doc && selection.story == storyIndex) {
            if (selection.start >= at)
                ++selection.start;
            if (selection.end >= at)
                ++selection.end;
        }
    }
    doc->saved = false;
    return new ShapeView(doc, app, index);
}

KXDispatch* MakeShapes(const DocPtr& doc, const std::shared_ptr<AppState>& app)
{
    auto* shapes = new Fns();
    // The shapes anchored in the text, in the order of their shapes: one whose anchor was
    // deleted with its text is no longer in the document.
    auto top = [doc] {
        // One flag per shape, set when a story holds a character for it. One pass over the text
        // then answers for all shapes, instead of a search for each.
        std::vector<char> anchored(doc->shapes.size(), 0);
        for (const auto& story : doc->stories)
            for (size_t i = 0; i < story->text.length(); ++i)
                if (story->text[i] == ObjectChar) {
                    const CharFormat& f = doc->formats[size_t(story->fmt[i])];
                    if (f.object == ObjectKind::Shape && size_t(f.objectIndex) < anchored.size())
                        anchored[size_t(f.objectIndex)] = 1;
                }
        std::vector<int> out;
        // Left out are shapes on a canvas or in a group, which have a parent, deleted ones, whose
        // type is negative, and those without a character in the text.
        for (size_t i = 0; i < doc->shapes.size(); ++i)
            if (doc->shapes[i].parent < 0 && doc->shapes[i].type >= 0 && anchored[i])
                out.push_back(int(i));
        return out;
    };
    shapes->Get("Count", [top](const KXDispatchArgs&) { return wxVariant(long(top().size())); });
    shapes->Call("Item", [doc, app, top](const KXDispatchArgs& a) {
        const auto list = top();
        return Obj(new ShapeView(doc, app, list[size_t(a.Long(0, 1, long(list.size())) - 1)]));
    });
    ShapeView::BindAdders(*shapes, doc, app, -1, true);
    return shapes;
}

KXDispatch* MakePageSetup(const DocPtr& doc)
{
    auto* page = new Fns();
    // Binds a page measure to its name with its own limits. The page object is used just while
    // binding; the handlers keep the document.
    auto num = [page, doc](const char* name, double PageSetup::*field, double lo, double hi) {
        page->Get(name, [doc, field](const KXDispatchArgs&) { return wxVariant(doc->page.*field); });
        page->Put(name, [doc, field, lo, hi](const KXDispatchArgs& a) { doc->page.*field = a.Double(0, lo, hi); });
    };
    num("PageWidth", &PageSetup::width, 7.2, 1584);
    num("PageHeight", &PageSetup::height, 7.2, 1584);
    num("TopMargin", &PageSetup::top, 0, 1584);
    num("BottomMargin", &PageSetup::bottom, 0, 1584);
    num("LeftMargin", &PageSetup::left, 0, 1584);
    num("RightMargin", &PageSetup::right, 0, 1584);
    num("HeaderDistance", &PageSetup::header, 0, 1584);
    num("FooterDistance", &PageSetup::footer, 0, 1584);
    page->Put("Orientation", [doc](const KXDispatchArgs& a) {
        const long o = a.Long(0, 0, 1);
        // Width and height change places when the orientation really changes: 612 by 792 turned to
        // 1 becomes 792 by 612, and writing 1 again leaves it so.
        if (o != doc->page.orientation)
            std::swap(doc->page.width, doc->page.height);
        doc->page.orientation = o;
    });
    page->Put("PaperSize", [doc](const KXDispatchArgs& a) {
        // The paper sizes by their numbers, in points, portrait but for Ledger; the page turns
        // them as its orientation says. A custom size (41) keeps the size the page has.
        static const std::map<long, std::pair<double, double>> sizes = {
            {0, {720, 1008}},      {1, {792, 1224}},        {2, {612, 792}},      {3, {612, 792}},
            {4, {612, 1008}},      {5, {522, 756}},         {6, {841.9, 1190.55}}, {7, {595.3, 841.9}},
            {8, {595.3, 841.9}},   {9, {419.55, 595.3}},    {10, {728.5, 1031.8}}, {11, {515.9, 728.5}},
            {12, {1224, 1584}},    {15, {612, 936}},        {16, {612, 864}},     {17, {792, 1071}},
            {18, {612, 936}},      {19, {1224, 792}},       {20, {612, 792}},     {21, {609.45, 779.5}},
            {22, {396, 612}},      {23, {792, 1224}}};
        const long code = a.Long(0);
        if (code == 41)
            return;
        const auto it = sizes.find(code);
        if (it == sizes.end())
            kxDispatchFail("The requested paper size is not available.");
        // Copies the pair, so the swap below turns this page and not the entry in the static
        // table.
        auto [w, h] = it->second;
        if (doc->page.orientation == 1)
            std::swap(w, h);
        doc->page.width = w;
        doc->page.height = h;
        doc->saved = false;
    });
    // Columns are not laid out or stored: the members take their arguments and the document stays
    // as it is.
    page->Get("TextColumns", [](const KXDispatchArgs&) {
        auto* cols = new Fns();
        cols->Call("SetCount", [](const KXDispatchArgs& a) {
            a.Long(0, 1, 45);
            return wxVariant();
        });
        cols->Put("EvenlySpaced", [](const KXDispatchArgs& a) { a.Bool(0); });
        cols->Put("LineBetween", [](const KXDispatchArgs& a) { a.Bool(0); });
        cols->Put("FlowDirection", [](const KXDispatchArgs& a) { a.Long(0); });
        cols->Put("Spacing", [](const KXDispatchArgs& a) { a.Double(0); });
        auto column = [] {
            auto* c = new Fns();
            c->Put("Width", [](const KXDispatchArgs& a) { a.Double(0); });
            return Obj(c);
        };
        cols->Call("Item", [column](const KXDispatchArgs&) { return column(); });
        cols->Call("Add", [column](const KXDispatchArgs&) { return column(); });
        return Obj(cols);
    });
    return page;
}

KXDispatch* MakeSections(const DocPtr& doc)
{
    auto* sections = new Fns();
    // Page numbers are kept once for the whole document, so whichever of the three footers is
    // asked for leads to the same settings.
    sections->Get("First", [doc](const KXDispatchArgs&) {
        auto* section = new Fns();
        section->Get("Footers", [doc](const KXDispatchArgs&) {
            auto* footers = new Fns();
            footers->Call("Item", [doc](const KXDispatchArgs& a) {
                a.Long(0, 1, 3);
                auto* footer = new Fns();
                footer->Get("PageNumbers", [doc](const KXDispatchArgs&) {
                    auto* numbers = new Fns();
                    numbers->Call("Add", [doc](const KXDispatchArgs& b) {
                        // Without arguments the alignment is 1 and the first page is numbered too.
                        doc->pageNumberAlign = b.Has(0) ? b.Long(0, 0, 4) : 1;
                        doc->pageNumberFirst = !b.Has(1) || b.Bool(1);
                        doc->saved = false;
                        return Obj(new Fns());
                    });
                    return Obj(numbers);
                });
                return Obj(footer);
            });
            return Obj(footers);
        });
        return Obj(section);
    });
    return sections;
}

// The stories by type, in the order the ranges of a type follow one another.
std::vector<int> StoriesOfType(const Document& doc, long type)
{
    std::vector<int> out;
    if (type == 1) {
        out.push_back(0);
        return out;
    }
    for (const Shape& s : doc.shapes)
        if (s.story >= 0 && s.type >= 0 && doc.stories[size_t(s.story)]->type == type)
            out.push_back(s.story);
    return out;
}

class DocumentView;
KXDispatch* MakeListGalleries(const DocPtr& doc);

KXDispatch* MakeListGalleries(const DocPtr& doc)
{
    // The galleries' templates belong to the active document: changing one changes no
    // other document and nothing outside this run.
    auto* galleries = new Fns();
    galleries->Call("Item", [doc](const KXDispatchArgs& a) {
        const long g = a.Long(0, 1, long(doc->galleries.size()));
        auto* gallery = new Fns();
        gallery->Get("ListTemplates", [doc, g](const KXDispatchArgs&) {
            auto* templates = new Fns();
            // A reference into the document and not a copy, so a change to a template's levels is
            // made in the gallery itself and is found by the next caller that asks for it.
            auto& list = doc->galleries[size_t(g - 1)];
            templates->Get("Count", [&list](const KXDispatchArgs&) { return wxVariant(long(list.size())); });
            templates->Call("Item", [doc, &list](const KXDispatchArgs& b) {
                return Obj(new ListTemplateView(doc, &list[size_t(b.Long(0, 1, long(list.size())) - 1)]));
            });
            return Obj(templates);
        });
        return Obj(gallery);
    });
    return galleries;
}

class AppView;

class DocumentView : public KXDispatchObject
{
public:
    DocumentView(DocPtr doc, std::shared_ptr<AppState> app) : m_doc(std::move(doc)), m_app(std::move(app))
    {
        // The handlers capture by value, so each holds its own share of the document and the
        // state. A document closed while a caller still has a view of it stays alive until that
        // view goes.
        const DocPtr& d = m_doc;
        const std::shared_ptr<AppState>& ap = m_app;
        OnGet("Content", [d, ap](const KXDispatchArgs&) { return Obj(MakeRange(d, ap, 0, 0, Length(*d->stories[0]))); });
        OnCall("Range", [d, ap](const KXDispatchArgs& a) {
            const long len = Length(*d->stories[0]);
            const long start = a.Has(0) ? std::clamp(a.Long(0), 0L, len) : 0;
            // An end before the start is raised to it: Range(10, 3) gives the caret 10..10.
            // Without arguments the range covers the text with its final mark.
            const long end = a.Has(1) ? std::clamp(a.Long(1), start, len) : len;
            return Obj(MakeRange(d, ap, 0, start, end));
        });
        OnCall("GoTo", [d, ap](const KXDispatchArgs& a) {
            // Lines and pages as the statistics count them, from a layout of the text. Any
            // other place to go is the start of the text.
            const long what = a.Long(0);
            const long which = a.Has(1) ? a.Long(1) : 1;
            const long count = a.Has(2) ? a.Long(2) : 1;
            std::vector<long> starts;
            // 3 asks for a line and 1 for a page. The layout of the whole text is worked out for
            // these two alone.
            if (what == 3 || what == 1) {
                TextLayout layout = LayOut(*d);
                starts = std::move(what == 3 ? layout.lineStarts : layout.pageStarts);
            }
            long at = 0;
            if (!starts.empty()) {
                const long last = long(starts.size());
                // The count is the number of the line or page, not a distance from here. With four
                // pages, 9 is brought down to 4, 0 up to 1, and -1 as the second argument asks for
                // the last.
                const long n = which == -1 ? last : std::clamp(count, 1L, last);
                at = starts[size_t(n - 1)];
            }
            return Obj(MakeRange(d, ap, 0, at, at));
        });
        OnGet("Tables", [d, ap](const KXDispatchArgs&) { return Obj(MakeTables(d, ap)); });
        OnGet("TablesOfContents", [d, ap](const KXDispatchArgs&) { return Obj(MakeTocs(d, ap)); });
        OnGet("Shapes", [d, ap](const KXDispatchArgs&) { return Obj(MakeShapes(d, ap)); });
        OnGet("Styles", [d](const KXDispatchArgs&) { return Obj(MakeStyles(d)); });
        OnGet("PageSetup", [d](const KXDispatchArgs&) { return Obj(MakePageSetup(d)); });
        OnGet("Sections", [d](const KXDispatchArgs&) { return Obj(MakeSections(d)); });
        OnGet("InlineShapes", [d](const KXDispatchArgs&) {
            auto* shapes = new Fns();
            shapes->Get("Count", [d](const KXDispatchArgs&) {
                return wxVariant(long(std::count_if(d->shapes.begin(), d->shapes.end(),
                                                    [](const Shape& s) { return s.inlineShape; })));
            });
            return Obj(shapes);
        });
        OnGet("StoryRanges", [d, ap](const KXDispatchArgs&) {
            auto* ranges = new Fns();
            ranges->Get("Count", [d](const KXDispatchArgs&) {
                // Counts kinds of story: the main text, and text boxes when there is at least one.
                return wxVariant(StoriesOfType(*d, 5).empty() ? 1L : 2L);
            });
            ranges->Call("Item", [d, ap](const KXDispatchArgs& a) {
                const auto stories = StoriesOfType(*d, a.Long(0, 1, 17));
                if (stories.empty())
                    kxDispatchFail("The requested member of the collection does not exist.");
                // Gives the first story of the type; the others are reached from it through
                // NextStoryRange.
                return Obj(MakeRange(d, ap, stories.front(), 0, Length(*d->stories[size_t(stories.front())])));
            });
            return Obj(ranges);
        });
        OnGet("ActiveWindow", [d](const KXDispatchArgs&) {
            auto* window = new Fns();
            window->Get("Panes", [d](const KXDispatchArgs&) {
                auto* panes = new Fns();
                panes->Call("Item", [d](const KXDispatchArgs&) {
                    auto* pane = new Fns();
                    pane->Get("Pages", [d](const KXDispatchArgs&) {
                        auto* pages = new Fns();
                        pages->Call("Item", [d](const KXDispatchArgs&) {
                            auto* page = new Fns();
                            // Points to pixels at 96 to the inch: 612 points are 816 pixels, 792
                            // are 1056. Whichever page is asked for has the document's one page
                            // size.
                            page->Get("Width", [d](const KXDispatchArgs&) { return wxVariant(long(d->page.width * 96 / 72)); });
                            page->Get("Height", [d](const KXDispatchArgs&) { return wxVariant(long(d->page.height * 96 / 72)); });
                            return Obj(page);
                        });
                        return Obj(pages);
                    });
                    return Obj(pane);
                });
                return Obj(panes);
            });
            return Obj(window);
        });
        OnCall("ComputeStatistics", [d](const KXDispatchArgs& a) {
            const long what = a.Long(0, 0, 6);
            if (what == 2) // pages
                return wxVariant(long(LayOut(*d).pageStarts.size()));
            if (what == 1) // lines
                return wxVariant(long(LayOut(*d).lineStarts.size()));
            return wxVariant(Length(*d->stories[0]));
        });
        OnCall("SaveAs", [d](const KXDispatchArgs& a) {
            const wxString path = a.String(0);
            // 12 is assumed when no format is given; 12 and 16 are both written by WriteDocx, and
            // 0 gets a message of its own.
            const long format = a.Has(1) ? a.Long(1) : 12;
            if (format == 0)
                kxDispatchFail(wxString::Format("Saving \"%s\" as a Word 97-2003 document (.doc) is not supported; "
                                                "save it as a .docx document.", path));
            if (format != 12 && format != 16)
                kxDispatchFail(wxString::Format("The file format %ld is not supported.", format));
            wxString error;
            if (!WriteDocx(*d, path, error))
                kxDispatchFail(error);
            // Set after the file has been written, so a save that fails leaves the earlier name
            // and the saved flag as they were.
            d->fullName = wxFileName(path).GetFullPath();
            d->saved = true;
            return wxVariant();
        });
        OnCall("Save", [d](const KXDispatchArgs&) {
            if (d->fullName.empty())
                kxDispatchFail("The document has no file yet; use SaveAs.");
            wxString error;
            if (!WriteDocx(*d, d->fullName, error))
                kxDispatchFail(error);
            d->saved = true;
            return wxVariant();
        });
        // Takes the document off the list without writing or asking anything. If it was the active
        // one, the last document in the list becomes active, or none.
        OnCall("Close", [d, ap](const KXDispatchArgs&) {
            auto& docs = ap->documents;
            docs.erase(std::remove(docs.begin(), docs.end(), d), docs.end());
            if (ap->active == d)
                ap->active = docs.empty() ? nullptr : docs.back();
            return wxVariant();
        });
        OnCall("Activate", [d, ap](const KXDispatchArgs&) {
            ap->active = d;
            return wxVariant();
        });
        OnGet("FullName", [d](const KXDispatchArgs&) { return wxVariant(d->fullName); });
        OnGet("Saved", [d](const KXDispatchArgs&) { return wxVariant(d->saved); });
        // Passwords would need encryption the packages here do not carry; refused, never
        // written in the clear.
        for (const char* m : {"Password", "WritePassword"})
            OnPut(m, [](const KXDispatchArgs&) { kxDispatchFail("Password protection is not supported."); });
    }

private:
    DocPtr m_doc;
    std::shared_ptr<AppState> m_app;
};

class AppView : public KXDispatchObject
{
public:
    explicit AppView(std::shared_ptr<AppState> app) : m_app(std::move(app))
    {
        const std::shared_ptr<AppState>& ap = m_app;
        OnGet("Version", [](const KXDispatchArgs&) { return wxVariant(wxString("16.0")); });
        OnPut("Visible", [](const KXDispatchArgs& a) { a.Bool(0); });
        // Lets go of the documents without saving. Views a caller still holds keep their own
        // document.
        OnCall("Quit", [ap](const KXDispatchArgs&) {
            ap->documents.clear();
            ap->active.reset();
            return wxVariant();
        });
        // 96 pixels are 72 points, so 128 pixels give 96 points; PointsToPixels is the reverse.
        OnCall("PixelsToPoints", [](const KXDispatchArgs& a) { return wxVariant(a.Double(0) * 72.0 / 96.0); });
        OnCall("PointsToPixels", [](const KXDispatchArgs& a) { return wxVariant(a.Double(0) * 96.0 / 72.0); });
        OnGet("ActiveDocument", [ap](const KXDispatchArgs&) {
            if (!ap->active)
                kxDispatchFail("This command is not available because no document is open.");
            return Obj(new DocumentView(ap->active, ap));
        });
        // The object is made for the document active at this moment, while its span is the
        // application's one. After another document has become active, Selection has to be asked
        // for again.
        OnGet("Selection", [ap](const KXDispatchArgs&) -> wxVariant {
            if (!ap->active)
                kxDispatchFail("This command is not available because no document is open.");
            return Obj(MakeSelection(ap));
        });
        OnGet("ListGalleries", [ap](const KXDispatchArgs&) {
            if (!ap->active)
                kxDispatchFail("This command is not available because no document is open.");
            return Obj(MakeListGalleries(ap->active));
        });
        OnGet("Documents", [ap](const KXDispatchArgs&) {
            auto* docs = new Fns();
            docs->Get("Count", [ap](const KXDispatchArgs&) { return wxVariant(long(ap->documents.size())); });
            docs->Call("Item", [ap](const KXDispatchArgs& a) {
                const long i = a.Long(0, 1, long(ap->documents.size()));
                return Obj(new DocumentView(ap->documents[size_t(i - 1)], ap));
            });
            docs->Call("Add", [ap](const KXDispatchArgs& a) {
                auto doc = std::make_shared<Document>();
                if (a.Has(0) && !a.String(0).empty()) {
                    long pos = 0;
                    wxString error;
                    // The template brings its text and its page setup. This happens before the
                    // document is listed, so a file that cannot be read leaves the open documents
                    // and the active one unchanged.
                    if (!ImportPackage(*doc, 0, pos, a.String(0), error, &doc->page))
                        kxDispatchFail(error);
                    // The template's text, then the empty paragraph every document ends with.
                    doc->saved = true;
                }
                ap->documents.push_back(doc);
                ap->active = doc;
                *ap->selection = Span{0, 0, 0};
                // The caret goes to the start of the new document, where a typing format set at 0
                // in another one could otherwise match; its index belongs to that other document.
                ap->typingFormat = -1;
                return Obj(new DocumentView(doc, ap));
            });
            return Obj(docs);
        });
    }

    static KXDispatch* MakeSelection(const std::shared_ptr<AppState>& ap);

private:
    std::shared_ptr<AppState> m_app;
};

// The selection: a range over the application's one selection span, with the typing
// members besides.
class SelectionView : public RangeView
{
public:
    // Needs an active document, which AppView's Selection getter has tested. The span is handed
    // over shared, so range members called here move the application's selection.
    explicit SelectionView(const std::shared_ptr<AppState>& ap) : RangeView(ap->active, ap, ap->selection, true)
    {
        OnCall("TypeText", [this](const KXDispatchArgs& a) {
            Type(a.String(0));
            return wxVariant();
        });
        OnCall("TypeParagraph", [this](const KXDispatchArgs&) {
            Type("\r");
            return wxVariant();
        });
        OnCall("EndKey", [this](const KXDispatchArgs& a) {
            const long unit = a.Has(0) ? a.Long(0) : 5;
            const bool extend = a.Has(1) && a.Long(1) != 0;
            Story& s = S();
            long to = Length(s) - 1;
            // Unit 5, the default, goes to the end of the paragraph, just before its mark; other
            // units go to the end of the story. In "ab\rcd\r" with the caret at 0, the next
            // paragraph starts at 3, so the caret goes to 2.
            if (unit == 5) { // line: the end of the paragraph
                const long p = ParagraphAt(s, m_span->end);
                to = ParagraphStart(s, p + 1) - 1;
            }
            const long moved = to - m_span->end;
            m_span->end = to;
            if (!extend)
                m_span->start = to;
            return wxVariant(moved);
        });
        OnCall("MoveEnd", [this](const KXDispatchArgs& a) {
            const long count = a.Has(1) ? a.Long(1) : 1;
            // The count is in characters, whatever unit the first argument names. The end stays
            // between the start and the story's end and may take in the final mark; the result is
            // the distance really moved, negative when the end goes back.
            const long to = std::clamp(m_span->end + count, m_span->start, Length(S()));
            const long moved = to - m_span->end;
            m_span->end = to;
            return wxVariant(moved);
        });
        OnCall("MoveRight", [this](const KXDispatchArgs& a) {
            const long count = a.Has(1) ? a.Long(1) : 1;
            const bool extend = a.Has(2) && a.Long(2) != 0;
            // Unlike MoveEnd this stops before the final mark, where text can still be typed: in
            // "abc\r" with the end at 2, a count of 5 goes to 3 and returns 1.
            const long to = std::clamp(m_span->end + count, 0L, Length(S()) - 1);
            const long moved = to - m_span->end;
            m_span->end = to;
            if (!extend)
                m_span->start = to;
            return wxVariant(moved);
        });
        OnGet("Range", [this](const KXDispatchArgs&) {
            // A range with a copy of the span, so later typing or moving does not take it along.
            return Obj(MakeRange(m_doc, m_app, m_span->story, m_span->start, m_span->end));
        });
        OnGet("PageSetup", [this](const KXDispatchArgs&) { return Obj(MakePageSetup(m_doc)); });
        OnGet("InlineShapes", [this](const KXDispatchArgs&) {
            auto* shapes = new Fns();
            DocPtr d = m_doc;
            std::shared_ptr<AppState> ap2 = m_app;
            std::shared_ptr<Span> span = m_span;
            shapes->Call("AddPicture", [d, ap2, span](const KXDispatchArgs& a) {
                Shape s;
                s.type = 13;
                s.inlineShape = true;
                s.picture = a.String(0);
                if (!wxFileName::FileExists(s.picture))
                    kxDispatchFail(wxString::Format("The file \"%s\" could not be found.", s.picture));
                if ((s.picture = d->pictures->Keep(s.picture)).empty())
                    kxDispatchFail("The picture could not be inserted.");
                d->shapes.push_back(s);
                const int index = int(d->shapes.size() - 1);
                CharFormat f;
                f.object = ObjectKind::Shape;
                f.objectIndex = index;
                Story& st = *d->stories[size_t(span->story)];
                // The picture goes in at the start of the selection as a character of the line,
                // and the caret lands behind it. Selected text is not replaced.
                const long at = std::min(span->start, Length(st) - 1);
                Insert(st, at, wxString(ObjectChar), d->Intern(f));
                span->start = span->end = at + 1;
                d->saved = false;
                auto* inl = new Fns();
                inl->Put("Width", [d, index](const KXDispatchArgs& b) { d->shapes[size_t(index)].width = b.Double(0, 0, 1584); });
                inl->Put("Height", [d, index](const KXDispatchArgs& b) { d->shapes[size_t(index)].height = b.Double(0, 0, 1584); });
                inl->Get("Width", [d, index](const KXDispatchArgs&) { return wxVariant(d->shapes[size_t(index)].width); });
                inl->Get("Height", [d, index](const KXDispatchArgs&) { return wxVariant(d->shapes[size_t(index)].height); });
                // Clears the inline flag and returns the full shape object for the same entry. Its
                // character stays where it is and now serves as the anchor.
                inl->Call("ConvertToShape", [d, ap2, index](const KXDispatchArgs&) {
                    d->shapes[size_t(index)].inlineShape = false;
                    return Obj(new ShapeView(d, ap2, index));
                });
                for (const char* m : {"Select", "Delete"})
                    inl->Call(m, [](const KXDispatchArgs&) { return wxVariant(); });
                return Obj(inl);
            });
            return Obj(shapes);
        });
    }

private:
    // Replaces the selection with text and leaves a caret behind it. The format is settled before
    // Erase, which may remove the character it is read from.
    void Type(const wxString& text)
    {
        Story& s = S();
        const long at = std::min(m_span->start, Length(s) - 1);
        const bool pending = m_app->typingFormat >= 0 && m_span->start == m_span->end &&
                             m_span->start == m_app->typingAt.start && m_span->story == m_app->typingAt.story;
        // A format set on the caret goes before that of the surrounding text; otherwise typing
        // goes on in the format of the character before it, or of the first one at the start of
        // the story.
        const int fmt = pending ? m_app->typingFormat : FormatAt(at > 0 ? at - 1 : at);
        Erase(s, at, m_span->end);
        const long before = Length(s);
        Insert(s, at, text, fmt);
        m_span->start = m_span->end = at + (Length(s) - before);
        // Typing moved the caret, and the recorded place has to follow. Bold set at 4 and "hi"
        // typed there puts both at 6, so the next TypeText is bold as well.
        if (pending)
            m_app->typingAt = *m_span;
        Changed();
    }
};

// Defined down here because it needs SelectionView complete, which itself builds on RangeView.
KXDispatch* AppView::MakeSelection(const std::shared_ptr<AppState>& ap)
{
    return new SelectionView(ap);
}

} // namespace

void RangeView::BindLate()
{
    OnPut("Font", [this](const KXDispatchArgs& a) {
        // The assigned value is the last argument of a put. The format is copied before the loop,
        // because the font may be reading the very text that is being changed.
        const CharFormat from = ViewOf<FontView>(a, a.Count() - 1)->Current();
        EachChar([&from](CharFormat& f) {
            // A font does not include the link, so each character keeps its own while the rest of
            // its format is replaced.
            const int link = f.link;
            f = from;
            f.link = link;
        });
    });
    OnGet("Application", [this](const KXDispatchArgs&) { return Obj(new AppView(m_app)); });
    OnGet("Style", [this](const KXDispatchArgs&) {
        // The paragraph at the start of the range answers for the whole range; a stored 0 is shown
        // as Normal.
        return Obj(new StyleView(m_doc, S().paras[size_t(ParagraphAt(S(), m_span->start))].style));
    });
    OnPut("Style", [this](const KXDispatchArgs& a) {
        const wxVariant& v = a.At(a.Count() - 1);
        long n = 0;
        // A style object, a name or a number is accepted. The object is tried first, then a
        // string, and other values are read as a number.
        if (kxVariantDispatch(v))
            n = ViewOf<StyleView>(a, a.Count() - 1)->Number();
        else if (v.GetType() == "string")
            n = StyleNumber(*m_doc, v.GetString());
        else
            n = a.Long(a.Count() - 1);
        // A number can name a style that does not exist, so it is checked before any paragraph is
        // changed.
        if (StyleName(*m_doc, n).empty())
            kxDispatchFail("The requested member of the collection does not exist.");
        Story& s = S();
        const long last = ParagraphAt(s, std::max(m_span->start, m_span->end - 1));
        // Normal is stored as 0 in the paragraph, so -1 is turned into it; StyleView turns it back
        // when the style is read. The span's last paragraph is found as in ParagraphFormatView.
        for (long p = ParagraphAt(s, m_span->start); p <= last; ++p)
            s.paras[size_t(p)].style = n == -1 ? 0 : n;
        Changed();
    });
    // Steps through the stories of one type, as with the text boxes one after another. The last
    // story, the main text and a table cell have no successor and give an empty value, which ends
    // a caller's loop.
    OnGet("NextStoryRange", [this](const KXDispatchArgs&) -> wxVariant {
        const auto stories = StoriesOfType(*m_doc, S().type);
        const auto it = std::find(stories.begin(), stories.end(), m_span->story);
        if (it == stories.end() || it + 1 == stories.end())
            return wxVariant();
        return Obj(MakeRange(m_doc, m_app, *(it + 1), 0, Length(*m_doc->stories[size_t(*(it + 1))])));
    });
}

} // namespace kxword

// The way in. Each call makes an application with a state of its own, without documents, so
// ActiveDocument, Selection and ListGalleries fail until Documents.Add has been called.
KXDispatch* kxCreateWordApplication()
{
    return new kxword::AppView(std::make_shared<kxword::AppState>());
}
