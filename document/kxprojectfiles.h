// Project files for the exporters that take several projects at once, and the password
// prompt they share with opening a document. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <wx/arrstr.h>
#include <wx/string.h>

class CKXProject;
class wxWindow;

// What the user is told of a project file too damaged to open (kxERR_UNREADABLE_FILE).
wxString kxDamagedProjectText(const wxString& path);

// Runs open with an empty password, then with each password the user enters while the
// project answers that one is needed or wrong; "Incorrect password" (and that the file may be
// damaged instead) before every prompt but the first. The last code, or nullopt when the user
// cancelled.
std::optional<int> kxOpenWithPassword(const std::function<int(const wxString&)>& open, const wxString& prompt,
                                      wxWindow* messageParent, wxWindow* promptParent);

// The project files the user picks, starting in the last folder used; empty on Cancel.
wxArrayString kxSelectProjectFiles(wxWindow* parent);

// The project of path: the open one (loaded false; it belongs to its document), or one loaded
// here (loaded true; the caller owns it). Null after the failure was told.
CKXProject* kxOpenProjectFile(const wxString& path, bool* loaded, wxWindow* parent);
