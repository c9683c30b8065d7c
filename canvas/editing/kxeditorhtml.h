// Rich text on its way into the in-place editor: whatever a project file holds is made
// inert before the browser engine sees it. GUI-free.
#pragma once

#include <wx/string.h>

// The HTML without scripts, frames, plugins, event-handler attributes and script addresses;
// comments and declarations go too. Text and harmless markup pass unchanged in meaning.
wxString kxSanitizeEditorHtml(const wxString& html);

// The whole page the editor opens: the sanitised rich text in a body with the text style's
// CSS, under a content policy that lets nothing run and nothing load from outside.
wxString kxMakeEditorDocument(const wxString& html, const wxString& bodyCss);
