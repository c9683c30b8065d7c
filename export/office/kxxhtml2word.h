// Writes an XHTML rich-text fragment into a Word range: runs with their font, paragraphs with
// alignment, spacing and indents, bulleted and numbered lists from Word's list galleries, and
// hyperlinks. One walker per fragment: build it on the range, set the scale and the pixel
// factors, Parse the fragment, destroy it. Tags it has no handler for are dropped and their
// text kept; a fragment that is not well-formed keeps its text. One thread.
#pragma once

#include <memory>

#include <wx/html/htmlpars.h>

#include "export/office/automation/kxword.h"
#include "export/office/kxofficetextstyle.h"

class CKXXHTML2WordRangeParser : public wxHtmlParser
{
public:
    // range: the emptied text range of a text frame; the walker keeps its own reference.
    explicit CKXXHTML2WordRangeParser(const KXWordRange& range);
    ~CKXXHTML2WordRangeParser() override;

    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }
    // Points per pixel; the horizontal one converts "px" lengths.
    void SetPixelFactors(double horizontal, double vertical)
    {
        m_pixelFactorX = horizontal;
        m_pixelFactorY = vertical;
    }
    KXWordRange& GetRange() { return m_range; }

    void InitParser(const wxString& source) override;
    wxObject* GetProduct() override { return nullptr; }

    // The walk's state, read and changed by the tag handlers.
    KXOfficeTextFormat& Format() { return m_format; }
    KXOfficeTextStyle& Style() { return m_style; }
    struct State
    {
        bool subscript = false;
        bool superscript = false;
        bool inHyperlink = false;
        wxString hyperlinkAddress;
        long listLevel = 0;
        bool inListItem = false;
        long listGallery = 1;
        bool removeNumbers = false;
        long itemCounter = 0;
        bool paragraphPending = false;
        bool pendingSpace = false;
    };
    State& Walk() { return m_state; }

protected:
    void AddText(const wxString& text) override;

private:
    void FormatRun();
    void ApplyList(KXWordListFormat& list);

    KXWordRange m_range;
    KXOfficeTextFormat m_format;
    State m_state;
    double m_scale = 1.0;
    double m_pixelFactorX = 1.0;
    double m_pixelFactorY = 1.0;
    KXOfficeTextStyle m_style;
};
