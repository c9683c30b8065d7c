// Writes an XHTML rich-text fragment into a Word range: runs with their font, paragraphs with
// alignment, spacing and indents, bulleted and numbered lists from Word's list galleries, and
// hyperlinks. One walker per fragment: build it on the range, set the scale and the pixel
// factors, Parse the fragment, destroy it. Tags it has no handler for are dropped and their
// text kept; a fragment that is not well-formed keeps its text. One thread.
#pragma once

#include "export/office/automation/kxword.h"
#include "export/office/kxxhtmlofficewalker.h"

class CKXXHTML2WordRangeParser : public CKXXHTMLOfficeWalker
{
public:
    // range: the emptied text range of a text frame; the walker keeps its own reference.
    explicit CKXXHTML2WordRangeParser(const KXWordRange& range);

    KXWordRange& GetRange() { return m_range; }

    // Without ALIGN a paragraph is left-aligned.
    long ParagraphAlignment(const wxHtmlTag& tag, long current) const override;

    // Where the walk is in a list, read and changed by the list handlers.
    struct ListState
    {
        bool inListItem = false;
        long listGallery = 1;
        bool removeNumbers = false;
        long itemCounter = 0;
    };
    ListState& List() { return m_list; }

protected:
    void AddText(const wxString& text) override;

private:
    void FormatRun();
    void ApplyList(KXWordListFormat& list);

    KXWordRange m_range;
    ListState m_list;
};
