// Typesets the user guide, kept as Markdown in the repository, into the PDF that Help > Help
// Contents opens. It reads the little Markdown the guide uses: "#" headings (each also a
// bookmark), paragraphs, "-" and "1." list items with indented continuation lines, and
// inline emphasis and code marks, which a printed page shows as plain text.
//
//   kxmakehelp <guide.md> <fonts folder> <output.pdf>
//
// The writer renames the finished file into place, so a failed run leaves no half-made guide.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/regex.h>

#include "platform/pdf/kxpdfdocument.h"

namespace {

constexpr double kMargin = 20;  // mm
constexpr double kListIndent = 6;

struct Block
{
    enum Kind { kHeading, kParagraph, kBullet, kNumbered } kind = kParagraph;
    int level = 0;   // heading level, 1 to 3
    wxString mark;   // "1." of a numbered item
    wxString text;
};

wxString Plain(wxString text)
{
    static const wxRegEx link(R"(\[([^]]*)\]\([^)]*\))");
    link.ReplaceAll(&text, R"(\1)");
    text.Replace("**", wxString());
    text.Replace("`", wxString());
    return text;
}

std::vector<Block> Parse(const wxString& markdown)
{
    std::vector<Block> blocks;
    bool open = false;  // the last block takes continuation lines
    static const wxRegEx numbered(R"(^([0-9]+\.) +(.*)$)");
    for (wxString line : wxSplit(markdown, '\n', '\0')) {
        line.Trim();
        if (line.empty()) {
            open = false;
            continue;
        }
        const wxString stripped = wxString(line).Trim(false);
        if (line.StartsWith("#")) {
            Block block;
            block.kind = Block::kHeading;
            while (block.level < static_cast<int>(line.length()) && line[block.level] == '#')
                ++block.level;
            block.text = line.Mid(block.level).Trim(false);
            blocks.push_back(block);
            open = false;
        } else if (line.StartsWith("- ")) {
            blocks.push_back({Block::kBullet, 0, wxString(), line.Mid(2)});
            open = true;
        } else if (numbered.Matches(line)) {
            blocks.push_back({Block::kNumbered, 0, numbered.GetMatch(line, 1), numbered.GetMatch(line, 2)});
            open = true;
        } else if (open) {
            blocks.back().text += " " + stripped;
        } else {
            blocks.push_back({Block::kParagraph, 0, wxString(), stripped});
            open = true;
        }
    }
    return blocks;
}

class Guide : public KXPdfDocument
{
protected:
    void Footer() override
    {
        SetY(-14);
        SetFont("Sans", 8);
        Cell(0, 5, wxString::Format("%d", PageNo()), kNoBorder, kRight, kAlignCentre);
    }
};

int Fail(const char* what)
{
    std::fprintf(stderr, "kxmakehelp: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail("usage: kxmakehelp <guide.md> <fonts folder> <output.pdf>");
    wxInitializer init;
    wxString markdown;
    wxFFile file(wxString::FromUTF8(argv[1]), "rb");
    if (!file.IsOpened() || !file.ReadAll(&markdown, wxConvUTF8))
        return Fail("cannot read the guide");

    Guide pdf;
    pdf.AddFontSearchPath(wxString::FromUTF8(argv[2]));
    if (!pdf.AddFont("Sans", "DejaVuSans.ttf") || !pdf.AddFont("Bold", "DejaVuSans-Bold.ttf"))
        return Fail("cannot find the DejaVu Sans fonts");
    pdf.SetMargins(kMargin, kMargin, kMargin);
    pdf.SetAutoPageBreak(true, kMargin);
    pdf.SetInfoEntry("/Title", "Pellora User Guide");
    pdf.AddPage();

    bool first = true;
    for (const Block& block : Parse(markdown)) {
        const wxString text = Plain(block.text);
        switch (block.kind) {
        case Block::kHeading: {
            static constexpr double kSize[] = {22, 15, 12};
            const double size = kSize[std::min(block.level, 3) - 1];
            // A chapter starts on a new page; a heading never sits alone at a page's foot.
            if (block.level == 2 && !first)
                pdf.AddPage();
            else if (pdf.GetY() > pdf.GetPageHeight() - kMargin - 40)
                pdf.AddPage();
            else if (!first)
                pdf.Ln(3);
            pdf.SetFont("Bold", size);
            pdf.Bookmark(text, block.level - 1);
            pdf.MultiCell(0, size * 0.5, text);
            pdf.Ln(2);
            break;
        }
        case Block::kParagraph:
            pdf.SetFont("Sans", 10);
            pdf.MultiCell(0, 5, text);
            pdf.Ln(2);
            break;
        case Block::kBullet:
        case Block::kNumbered: {
            pdf.SetFont("Sans", 10);
            // The mark's cell leaves the cursor beside it, on the page the item starts on.
            pdf.Cell(kListIndent, 5, block.kind == Block::kBullet ? wxString::FromUTF8("\u2022") : block.mark);
            pdf.SetMargins(kMargin + kListIndent, kMargin, kMargin);
            pdf.MultiCell(0, 5, text);
            pdf.SetMargins(kMargin, kMargin, kMargin);
            pdf.Ln(1);
            break;
        }
        }
        first = false;
    }
    if (!pdf.SaveAsFile(wxString::FromUTF8(argv[3])))
        return Fail(pdf.GetError().utf8_str());
    return 0;
}
