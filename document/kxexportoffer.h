// The question every export asks once its output is written.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

// Offers, through the installed KXDocumentUI, to open packageFolder when the export made a
// package, else output — or output's folder when no application takes its type. open does
// the opening (the system's default application when empty), so tests can watch it.
// Shows a page, document or folder (or a web address) in the program the desktop gives it; when
// none starts, says so over parent, so that asking to see something never ends in nothing.
bool kxShowOrSay(const wxString& target, wxWindow* parent);

void kxOfferExportedOutput(const wxString& output, const wxString& packageFolder, const wxString& caption,
                           const std::function<void(const wxString&)>& open);
