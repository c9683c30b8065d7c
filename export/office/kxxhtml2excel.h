// Writes an XHTML rich-text fragment into an Excel text frame through its Characters object:
// runs with face, size, bold, italic, underline, colour, subscript and superscript. Blocks
// only start a new line; alignment, margins, list marks, link targets and images are not
// written. One walker per fragment: build it on the frame, set the two scales, Parse,
// destroy (the destructor removes the trailing placeholder). Tags without a handler keep
// their text; a fragment that is not well-formed is read as far as it goes. One thread.
#pragma once

#include <wx/html/htmlpars.h>

#include "export/office/automation/kxexcel.h"
#include "export/office/kxofficetextstyle.h"

class CKXXHTML2ExcelCharactersParser : public wxHtmlParser
{
public:
    explicit CKXXHTML2ExcelCharactersParser(const KXExcelTextFrame& frame);
    ~CKXXHTML2ExcelCharactersParser() override;

    // Multiplies every font size written.
    void SetFontScale(double scale) { m_fontScale = scale; }
    // Points per CSS pixel.
    void SetPixelScale(double scale) { m_pixelScale = scale; }

    void InitParser(const wxString& source) override;
    wxObject* GetProduct() override { return nullptr; }

    // The walk's state, read and changed by the tag handlers.
    KXOfficeTextFormat& Format() { return m_format; }
    KXOfficeTextStyle& Style() { return m_style; }
    bool subscript = false;
    bool superscript = false;
    bool lineBreakPending = false;
    bool spacePending = false;

protected:
    void AddText(const wxString& text) override;

private:
    KXExcelTextFrame m_frame;
    KXOfficeTextFormat m_format;
    double m_fontScale = 1.0;
    double m_pixelScale = 1.0;
    KXOfficeTextStyle m_style;
};
