/*
 * Edits and queries the in-memory presentation: text conversion, text bodies, new slides and
 * blobs, shape numbering and naming, and writing a blob to disk. A text body keeps its arrays in
 * step: fmt has one entry per text unit, and paras has one entry more than text has "\r" marks.
 * Insert and Erase change them together, so text must not be edited around them. Formats are only
 * appended, so an index stored in fmt or emptyFormat stays valid.
 */
#include "platform/office/presentation/kxpresentationdata.h"

#include <algorithm>
#include <set>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace kxppt {

std::u16string ToUtf16(const wxString& s)
{
    std::u16string out;
    out.reserve(s.length());
    for (wxUniChar ch : s) {
        const wxUint32 c = ch.GetValue();
        // A code point past the 16-bit range becomes two units: U+1F600 less 0x10000 is 0xF600,
        // giving 0xD83D and 0xDE00.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(c > 0x10FFFF ? 0xFFFD : c));
        }
    }
    return out;
}

wxString FromUtf16(const std::u16string& s)
{
    wxString out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // Only a high unit directly followed by a low one forms a character; a lone half becomes
        // U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            out.Append(wxUniChar(0x10000 + ((wxUint32(c) - 0xD800) << 10) + (wxUint32(s[i + 1]) - 0xDC00)));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out.Append(wxUniChar(0xFFFD));
        } else {
            out.Append(wxUniChar(wxUint32(c)));
        }
    }
    return out;
}

int TextBody::Intern(const RunFormat& f)
{
    const auto it = std::find(formats.begin(), formats.end(), f);
    if (it != formats.end())
        return int(it - formats.begin());
    formats.push_back(f);
    return int(formats.size() - 1);
}

size_t TextBody::ParagraphAt(size_t pos) const
{
    // The paragraph number is the count of marks before pos, so a position on a mark belongs to
    // the paragraph that mark ends.
    pos = std::min(pos, text.size());
    return size_t(std::count(text.begin(), text.begin() + long(pos), u'\r'));
}

size_t TextBody::ParagraphStart(size_t paragraph) const
{
    size_t pos = 0;
    for (size_t p = 0; p < paragraph; ++p) {
        const size_t mark = text.find(u'\r', pos);
        if (mark == std::u16string::npos)
            return text.size();
        pos = mark + 1;
    }
    return pos;
}

size_t TextBody::ParagraphEnd(size_t paragraph) const
{
    const size_t mark = text.find(u'\r', ParagraphStart(paragraph));
    return mark == std::u16string::npos ? text.size() : mark;
}

size_t TextBody::Insert(size_t pos, const std::u16string& raw)
{
    std::u16string add;
    add.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
            continue; // the line feed after it stands for the same mark
        add.push_back(raw[i] == u'\n' ? u'\r' : raw[i]);
    }
    if (add.empty())
        return 0;
    pos = std::min(pos, text.size());
    int f = text.empty() ? emptyFormat : fmt[pos > 0 ? pos - 1 : 0];
    // Text put after a link is no part of it, as typing after a link does not lengthen it.
    if (const RunFormat& before = formats[size_t(f)]; before.hasLink && !text.empty()) {
        // Copied first, because Intern may reallocate formats and leave the reference dangling.
        RunFormat plain = before;
        plain.hasLink = false;
        plain.link.clear();
        f = Intern(plain);
    }
    const size_t para = ParagraphAt(pos);
    // Each inserted mark splits this paragraph, and every piece keeps its format. The copy is
    // needed because vector::insert must not be given a reference into the same vector.
    const ParaFormat split = paras[para];
    const long marks = long(std::count(add.begin(), add.end(), u'\r'));
    paras.insert(paras.begin() + long(para) + 1, size_t(marks), split);
    text.insert(pos, add);
    fmt.insert(fmt.begin() + long(pos), add.size(), f);
    return add.size();
}

void TextBody::Erase(size_t start, size_t end)
{
    end = std::min(end, text.size());
    if (start >= end)
        return;
    const size_t first = ParagraphAt(start);
    // Each erased mark joins two paragraphs: erasing units 1 to 4 of "ab\rcd" leaves "ad" and
    // drops the second entry of paras.
    const long marks = long(std::count(text.begin() + long(start), text.begin() + long(end), u'\r'));
    // The paragraph that keeps its mark keeps the first paragraph's format.
    paras.erase(paras.begin() + long(first) + 1, paras.begin() + long(first) + 1 + marks);
    // Remembered before fmt is emptied, so that SetText's following Insert takes the old first
    // format.
    if (text.size() == end - start)
        emptyFormat = fmt[0];
    text.erase(start, end - start);
    fmt.erase(fmt.begin() + long(start), fmt.begin() + long(end));
}

void TextBody::SetText(const std::u16string& value)
{
    if (!text.empty())
        Erase(0, text.size());
    Insert(0, value);
}

SlidePtr Presentation::NewSlide(long layout)
{
    auto s = std::make_shared<Slide>();
    s->id = nextSlideId++;
    s->layout = layout;
    return s;
}

void Presentation::DressSlide(Slide& slide) const
{
    if (!design)
        return;
    const int which = slide.layout == 12 ? 1 : 0;
    slide.masterShapes = design->drawn[which];
    slide.masterBackground = design->background[which];
}

int Presentation::AddBlob(Blob blob)
{
    blobs.push_back(std::move(blob));
    return int(blobs.size() - 1);
}

namespace {

void NumberTree(const std::vector<ShapePtr>& shapes, int& next)
{
    for (const ShapePtr& s : shapes) {
        // A group takes its number before its children, and the shared counter carries on after
        // them.
        s->id = next++;
        NumberTree(s->children, next);
    }
}

} // namespace

void Presentation::NumberShapes() const
{
    for (const SlidePtr& slide : slides) {
        int next = 2;
        NumberTree(slide->shapes, next);
    }
}

double ClampSlideSide(double points, const wxString& what)
{
    const double clamped = std::clamp(points, MinSlideSide, MaxSlideSide);
    if (clamped != points)
        wxLogMessage(_("The slide %s of %g points lies outside %g to %g points; %g is used."), what, points,
                     MinSlideSide, MaxSlideSide, clamped);
    return clamped;
}

wxString NewShapeName(const Slide& slide, const wxString& kind)
{
    std::set<wxString> used;
    for (const ShapePtr& s : slide.shapes)
        used.insert(s->name);
    // Among size + 1 candidate numbers at least one is free, so the loop ends. Deleted shapes can
    // leave gaps, hence the check against used names.
    for (size_t n = slide.shapes.size() + 1;; ++n) {
        const wxString name = wxString::Format("%s %zu", kind, n);
        if (!used.count(name))
            return name;
    }
}

bool WriteBlob(const Blob& blob, const wxString& path, wxString& error)
{
    wxLogNull quiet;
    // Bytes in memory win over the path; without them the file at path is copied, replacing any
    // existing target.
    if (blob.bytes) {
        wxFFile out(path, "wb");
        if (out.IsOpened() && out.Write(blob.bytes->data(), blob.bytes->size()) == blob.bytes->size() && out.Close())
            return true;
    } else if (wxCopyFile(blob.path, path, true)) {
        return true;
    }
    error = wxString::Format(_("The file \"%s\" cannot be written."), path);
    return false;
}

} // namespace kxppt
