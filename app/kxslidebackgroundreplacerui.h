// Opens the slide background replacer over a document with the application's icons and the
// user's shortcuts, after a capture made to renew slide backgrounds.
#pragma once

class CKestrixDoc;
class CKXProject;
class wxWindow;

// Shows the dialog modally and destroys it before returning, so the caller may release the
// captured project right after.
// Returns the code the dialog ended with (wxID_OK or wxID_CANCEL).
int kxRunSlideBackgroundReplacer(CKestrixDoc* document, CKXProject* captured, bool selectedOnly, wxWindow* parent);
