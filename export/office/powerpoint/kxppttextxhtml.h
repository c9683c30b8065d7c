// The text of a presentation's text frame as the XHTML rich text a note keeps: one div per
// paragraph (indent, spacing, alignment) with one span per run (size, family, weight, style,
// underline, colour), a bullet or number first as a span of its own, every length in pixels. The frame is first read into plain records, so
// the markup does not depend on where the text came from.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

struct KXPptTextRunData
{
    wxString text;
    double size = 14.0; // points
    wxString name, nameFarEast, nameComplexScript;
    int bold = 0, italic = 0, underline = 0; // -1 set
    bool hasColor = false;
    long rgb = 0; // red in the lowest byte
};

struct KXPptTextParagraphData
{
    wxString text;
    int indentLevel = 0;
    bool hasFormat = false;
    int alignment = 1;
    double spaceBefore = 0, spaceAfter = 0; // points
    int bulletType = 0;   // 1 a character, 2 a number, anything else none
    long bulletChar = 0;  // the character of a bullet
    long bulletNumber = 0; // the number a numbered paragraph shows
    std::vector<KXPptTextRunData> runs;
};

struct KXPptTextFrameData
{
    wxString text; // the whole range
    std::vector<KXPptTextParagraphData> paragraphs;
};

// Whether a face name is installed; the default asks the font enumerator.
using KXFontNameCheck = std::function<bool(const wxString&)>;

// Empty for a frame without text. Lengths are points x min(scales) x 4/3, cut. A carriage
// return in run text becomes a no-break space, a vertical tab a line break, and other control
// characters are dropped, so the result is always well-formed.
wxString kxTextFrameDataToXHTML(const KXPptTextFrameData& frame, double horizontalScale, double verticalScale,
                                const KXFontNameCheck& installed = {});
