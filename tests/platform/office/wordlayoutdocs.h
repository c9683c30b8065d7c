// Documents of the word-processor model built directly, for the lines and pages they lay out
// into: prose, headings with lists and mixed fonts, tables with pictures, a small page.
#pragma once

#include <string>

#include <wx/string.h>

#include "platform/office/kxworddata.h"

namespace kxtest {

// Appends a paragraph before the document's final mark.
inline void AddParagraph(kxword::Document& doc, const wxString& text, const kxword::CharFormat& font = {},
                         const kxword::ParaFormat& para = {}, int story = 0)
{
    kxword::Story& s = *doc.stories[size_t(story)];
    // The last character of the story is its final mark. Text and its own mark go in front of it,
    // so the story must not be empty.
    const long at = long(s.text.length()) - 1;
    kxword::Insert(s, at, text + "\r", doc.Intern(font));
    // The insertion point now lies in the new paragraph, so looking it up there finds the right
    // entry for para.
    s.paras[size_t(kxword::ParagraphAt(s, at))] = para;
}

// Sentences of different lengths, so that lines break at different places.
inline wxString Prose(int n, int words)
{
    static const char* const vocabulary[] = {"capture", "the", "window", "slide", "records", "a", "click",
                                             "tutorial", "of", "each", "keystroke", "becomes", "and", "then",
                                             "author", "exports", "narration", "interactive", "to", "questions"};
    wxString text;
    for (int w = 0; w < words; ++w) {
        if (w)
            text += ' ';
        // Repeatable, not random: Prose(0, 4) takes entries 0, 4, 10 and 18 and gives "capture
        // records keystroke to." A negative n could index below zero.
        text += vocabulary[(n * 7 + w * 3 + w * w) % 20];
    }
    return text + ".";
}

// As 13 and 70 share no factor, the 70 paragraphs take each length from 12 to 81 words exactly
// once, in scattered order: 12, 25, 38 and so on.
inline kxword::Document ProseDocument()
{
    kxword::Document doc;
    kxword::ParaFormat para;
    para.spaceAfter = 6;
    for (int i = 0; i < 70; ++i)
        AddParagraph(doc, Prose(i, 12 + (i * 13) % 70), {}, para);
    return doc;
}

// Six sections repeat one pattern, so fonts, indents and list levels change often down the page.
// The margins leave 504 by 642 for text.
inline kxword::Document MixedDocument()
{
    kxword::Document doc;
    doc.page.width = 612;
    doc.page.height = 792;
    doc.page.left = doc.page.right = 54;
    doc.page.top = 90;
    doc.page.bottom = 60;
    kxword::CharFormat sans;
    sans.name = "Arial";
    sans.size = 10;
    kxword::CharFormat mono;
    mono.name = "Courier New";
    mono.size = 11;
    mono.bold = 1;
    // Fetched once, so the items of all six sections share one list id.
    const int bullets = doc.ListFor(doc.galleries[0][0]);
    for (int section = 0; section < 6; ++section) {
        kxword::ParaFormat heading;
        heading.style = section % 2 ? -3 : -2;
        AddParagraph(doc, wxString::Format("Part %d: %s", section + 1, Prose(section, 4)), {}, heading);
        // The \v stays inside the text and AddParagraph adds a single \r, so both pieces form one
        // paragraph.
        AddParagraph(doc, Prose(section, 40) + "\v" + Prose(section + 1, 30), sans);
        for (int item = 0; item < 5; ++item) {
            kxword::ParaFormat listed;
            listed.numId = bullets;
            // Levels run 0, 1, 0, 1, 0 while the items grow from 8 to 44 words.
            listed.level = item % 2;
            AddParagraph(doc, Prose(section + item, 8 + item * 9), {}, listed);
        }
        AddParagraph(doc, Prose(section * 3, 25), mono);
        kxword::ParaFormat indented;
        indented.leftIndent = 72;
        indented.rightIndent = 36;
        indented.spaceBefore = 12;
        AddParagraph(doc, Prose(section * 5, 60), {}, indented);
        if (section == 2)
            AddParagraph(doc, Prose(99, 10) + "\f" + Prose(98, 10));
    }
    return doc;
}

// Rows of text that grows, exact rows as high as a slide picture, and inline pictures of
// png's size between paragraphs.
inline kxword::Document TableDocument(const wxString& png, double pictureWidth, double pictureHeight)
{
    kxword::Document doc;
    AddParagraph(doc, "Slides");
    kxword::Table table;
    table.columns = 3;
    table.borders = true;
    table.preferredWidthType = 2;
    table.preferredWidth = 100;
    table.columnWidths = {20, 50, 30};
    table.columnWidthTypes = {2, 2, 2};
    for (int r = 0; r < 24; ++r) {
        kxword::Row row;
        for (int c = 0; c < 3; ++c) {
            kxword::Cell cell;
            cell.story = doc.NewStory(1);
            kxword::Story& s = *doc.stories[size_t(cell.story)];
            // Column 0 gets the row number, the others 5 to 49 words: 22 and 39 in the first row,
            // 33 and 5 in the second, so the column that decides the height changes.
            kxword::Insert(s, 0, c == 0 ? wxString::Format("%d", r + 1) : Prose(r + c, 5 + (r * 11 + c * 17) % 45), 0);
            row.cells.push_back(cell);
        }
        if (r % 4 == 3) {
            row.height = 150;
            row.heightRule = 2;
        }
        table.rows.push_back(row);
    }
    doc.tables.push_back(table);
    kxword::CharFormat object;
    object.object = kxword::ObjectKind::Table;
    // The table pushed just above is the first in doc.tables.
    object.objectIndex = 0;
    kxword::Story& main = *doc.stories[0];
    const long at = long(main.text.length()) - 1;
    kxword::Insert(main, at, wxString(kxword::ObjectChar) + "\r", doc.Intern(object));
    // Insert gave both characters the object's format. The mark goes back to format 0, so only the
    // object character stands for the table.
    main.fmt[size_t(at + 1)] = 0;
    for (int i = 0; i < 4; ++i) {
        AddParagraph(doc, Prose(i, 30));
        kxword::Shape picture;
        picture.type = 13;
        picture.inlineShape = true;
        picture.picture = png;
        picture.width = pictureWidth;
        picture.height = pictureHeight;
        doc.shapes.push_back(picture);
        kxword::CharFormat anchor;
        anchor.object = kxword::ObjectKind::Shape;
        // Taken after push_back, so it is the index of the shape just added.
        anchor.objectIndex = int(doc.shapes.size() - 1);
        AddParagraph(doc, wxString(kxword::ObjectChar), anchor);
    }
    return doc;
}

inline kxword::Document SmallPageDocument()
{
    kxword::Document doc;
    doc.page.width = 419.55; // A5
    doc.page.height = 595.3;
    doc.page.left = doc.page.right = doc.page.top = doc.page.bottom = 50;
    kxword::CharFormat large;
    large.size = 18;
    // Lengths repeat every six paragraphs: 6, 11, 16, 21, 26 and 31 words.
    for (int i = 0; i < 30; ++i)
        AddParagraph(doc, Prose(i, 6 + (i * 5) % 30), large);
    kxword::ParaFormat sectionEnd;
    // The break is set on the paragraph that ends the section; the one added next starts the new
    // section.
    sectionEnd.sectionBreak = true;
    AddParagraph(doc, "The end of a section.", {}, sectionEnd);
    AddParagraph(doc, "After the section break.");
    return doc;
}

} // namespace kxtest
