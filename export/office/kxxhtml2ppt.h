// Writes an XHTML rich-text fragment into a PowerPoint text range: runs with their font,
// paragraphs with alignment, spacing and indent level, bulleted and numbered lists, and
// hyperlinks on the runs' mouse-click action. One walker per fragment: build it on the range,
// set the scale and the pixel factors, Parse the fragment, destroy it. Tags it has no handler
// for are dropped and their text kept. One thread.
#pragma once

#include <wx/html/htmlpars.h>

#include "export/office/automation/kxppt.h"
#include "export/office/kxofficetextstyle.h"

class CKXXHTML2PptTextRangeParser : public wxHtmlParser
{
public:
    // range: the emptied text range of a text frame; the walker keeps its own reference.
    explicit CKXXHTML2PptTextRangeParser(const KXPptTextRange& range);
    ~CKXXHTML2PptTextRangeParser() override;

    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }
    // Points per pixel; the horizontal one converts "px" lengths.
    void SetPixelFactors(double horizontal, double vertical)
    {
        m_pixelFactorX = horizontal;
        m_pixelFactorY = vertical;
    }
    KXPptTextRange& GetTextRange() { return m_range; }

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
        bool itemStartPending = false;
        bool paragraphPending = false;
        bool pendingSpace = false;
    };
    State& Walk() { return m_state; }

protected:
    void AddText(const wxString& text) override;

private:
    void FormatRun(KXPptTextRange& run, bool newParagraph);

    KXPptTextRange m_range;
    KXOfficeTextFormat m_format;
    State m_state;
    double m_scale = 1.0;
    double m_pixelFactorX = 1.0;
    double m_pixelFactorY = 1.0;
    KXOfficeTextStyle m_style;
};
