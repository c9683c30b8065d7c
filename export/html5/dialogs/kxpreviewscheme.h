// The "kxpreview:" scheme through which the template editors' preview views load their
// pages: each view is served only the folders it was given, by host name
// (kxpreview://<host>/<path>), with a policy that keeps every document of the page on this
// scheme: no file, no network. GUI thread only (the engine calls the handler there).
#pragma once

#include <map>

#include <wx/string.h>

class wxWebView;

inline constexpr const char* kxPREVIEW_SCHEME = "kxpreview";

// Registers the scheme with the view's engine context (once) and sets the view's secure
// defaults; call before the first page loads.
void kxPreparePreviewView(wxWebView* view);
// The folders served to view, by host ("template") or by host and first folders of the path
// ("flash/player" serves kxpreview://flash/player/...); an empty map stops serving it.
void kxServePreviewFolders(wxWebView* view, const std::map<wxString, wxString>& roots);
