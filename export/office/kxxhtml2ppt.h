// Writes an XHTML rich-text fragment into a PowerPoint text range: runs with their font,
// paragraphs with alignment, spacing and indent level, bulleted and numbered lists, and
// hyperlinks on the runs' mouse-click action. One walker per fragment: build it on the range,
// set the scale and the pixel factors, Parse the fragment, destroy it. Tags it has no handler
// for are dropped and their text kept. One thread.
#pragma once

#include "export/office/automation/kxppt.h"
#include "export/office/kxxhtmlofficewalker.h"

class CKXXHTML2PptTextRangeParser : public CKXXHTMLOfficeWalker
{
public:
    // range: the emptied text range of a text frame; the walker keeps its own reference.
    explicit CKXXHTML2PptTextRangeParser(const KXPptTextRange& range);

    KXPptTextRange& GetTextRange() { return m_range; }

    // Without ALIGN a paragraph keeps the alignment of what holds it.
    long ParagraphAlignment(const wxHtmlTag& tag, long current) const override;

    // A list item whose first run has not been written yet: that run takes the bullet.
    bool itemStartPending = false;

protected:
    void AddText(const wxString& text) override;

private:
    void FormatRun(KXPptTextRange& run, bool newParagraph);

    KXPptTextRange m_range;
};
