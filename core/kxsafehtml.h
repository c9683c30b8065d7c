// Rich text on its way into the in-place editor or back from a translation file: whatever
// it holds is made inert before the browser engine or an export sees it. Display-free.
#pragma once

#include <wx/string.h>

// The HTML without scripts, frames, plugins, event-handler attributes and script addresses;
// comments and declarations go too. Text and harmless markup pass unchanged in meaning.
wxString kxSanitizeEditorHtml(const wxString& html);

// Attributes whose value is an address (href, src, action, ...), by lower-case name.
bool kxIsUrlAttribute(const wxString& name);

// The whole page the editor opens: the sanitised rich text in a body with the text style's
// CSS, under a content policy that lets nothing run and nothing load from outside.
wxString kxMakeEditorDocument(const wxString& html, const wxString& bodyCss);

// Addresses a link in edited text may take: http and https with a host, mailto with an
// address, relative addresses and in-page "#" anchors. Scripts, data, files and every other
// scheme are refused, as is a bare "http://".
bool kxIsSafeLinkAddress(const wxString& address);

// What an author may link edited text to: a safe address, or the hyperlink dialog's untouched
// "http://", which leads nowhere and carries nothing that could run.
bool kxIsEditorLinkAddress(const wxString& address);

// A family name that can stand in a style without ending it: no quotes, semicolons, braces,
// backslashes, angle brackets or control characters, and not empty.
bool kxIsSafeFontFace(const wxString& face);

// The anchor for a link (empty for an address the editor refuses): the text escaped, rel set so the
// opened page gets neither opener nor referrer.
wxString kxMakeLinkHtml(const wxString& address, const wxString& text, const wxString& target);

// The rich text with the no-break spaces an editing engine puts for a typed space where text
// meets an inline element ("<b>Save</b>&nbsp;now") made ordinary spaces again. Only a lone
// no-break space that touches such an element, with text on both sides of it within the same
// block, is changed: doubled spaces, spaces at a block's edge and no-break spaces inside a run
// of text keep their meaning.
wxString kxPlainTypedSpaces(const wxString& html);
