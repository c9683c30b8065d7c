// The entry of the HTML5, AJAX and Handbook export: what the project view calls. With a
// project it exports that project; without one it asks for project files and exports them
// as a collection. Runs the export dialog modally. GUI thread only.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToHTML5(wxWindow* parent, CKXProject* project, bool html5, bool handbook);
