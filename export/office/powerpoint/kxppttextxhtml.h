// The text of a presentation's text frame as the XHTML rich text a note keeps: one div per
// paragraph (indent, spacing, alignment) with one span per run (size, family, weight, style,
// underline, colour), every length in pixels. Bulleted and numbered paragraphs become items of
// ul and ol lists nested by their indent level, and linked runs links. The frame is first read
// into plain records, so the markup does not depend on where the text came from.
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
    wxString link; // the address a click on the run opens
};

struct KXPptTextParagraphData
{
    wxString text;
    int indentLevel = 0;
    bool hasFormat = false;
    int alignment = 1;
    double spaceBefore = 0, spaceAfter = 0; // points
    int bulletType = 0;     // 1 a character, 2 a number, anything else none
    long bulletChar = 0;    // the character of a bullet
    wxString bulletFont;    // the face the bullet character is in
    long bulletStyle = 3;   // PpNumberedBulletStyle of a number
    long bulletStart = 1;   // the number the first paragraph of a numbered run shows
    std::vector<KXPptTextRunData> runs;
};

struct KXPptTextFrameData
{
    wxString text; // the whole range
    std::vector<KXPptTextParagraphData> paragraphs;
};

// Whether a face name is installed; the default asks the font enumerator.
using KXFontNameCheck = std::function<bool(const wxString&)>;

// Empty for a frame without text. Lengths are points x min(scales) x 4/3, cut. A run keeps the
// face the deck names even when it is not installed here: the system shows its substitute, and
// the project and what it exports keep the author's face. A paragraph mark ends its paragraph
// and is not written; a vertical tab becomes a line break and other control characters are
// dropped, so the result is always well-formed. Only web and mail addresses become links.
wxString kxTextFrameDataToXHTML(const KXPptTextFrameData& frame, double horizontalScale, double verticalScale,
                                const KXFontNameCheck& installed = {});

// The character a bullet in a symbol face's private code points stands for; other characters
// unchanged.
long kxPptBulletCharacter(long character, const wxString& face);
