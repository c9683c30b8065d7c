// HTML to speech text: what a reader would hear of a piece of rich text.
#pragma once

#include <wx/stream.h>
#include <wx/string.h>
#include <wx/txtstrm.h>

class wxTTSTransformer
{
public:
    // Writes the speech text of html to text: tags dropped (with what script and style
    // elements hold), character references decoded, each block element (paragraph, division,
    // line break, list item, heading, table row) on its own line, runs of blanks made one.
    // ssml receives the same speech as an SSML document. flags is reserved (pass 0);
    // simplify also drops blank lines. False only when a stream fails.
    static bool ConvertHTMLToText(const wxString& html, wxOutputStream& ssml, wxTextOutputStream& text, int flags,
                                  bool simplify);
};

// The speech text of html for every caller that speaks or records it: the lines of
// ConvertHTMLToText, blank ones dropped, joined by the platform's line end.
wxString kxHTMLToSpeechText(const wxString& html);
