// What the single-file export dialogs (PDF, Excel) do alike with their controls: percent and
// index lists, the colour depth list of the image format, the output file resolved against the
// project, the SCORM name question, the SCORM fields restored, and the options record stored.
// GUI thread.
#pragma once

#include <wx/string.h>

#include "export/documents/kxexportdialogparts.h"

class CKXProject;
class wxChoice;
class wxFileName;
class wxFlexGridSizer;
class wxSlider;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;
class wxJSONValue;

// Selects index when the list has it.
void kxSelectIndex(wxChoice* choice, int index);
// Selects the item "<percent>%" when the list has it.
void kxSelectPercent(wxChoice* choice, int percent);

// The colour depth list in its PNG or JPEG form, keeping the selected text where it can; the
// choice stretches over its grid cell in the PNG form only.
void kxRefillColorDepth(wxChoice* colorDepth, wxFlexGridSizer* grid, bool png);
// 0 true colour, 1 256 colours, 2 greyscale from the Format (0 JPEG) and Color Depth indices.
int kxColorOptionOf(int format, int colorDepth);

// The quality label shows the slider's value; the SCORM fields are editable while a package is
// chosen.
void kxUpdateQualityLabel(wxUpdateUIEvent& event, const wxSlider* slider, const wxStaticText* label);
void kxUpdateScormField(wxUpdateUIEvent& event, const wxChoice* scorm);

// The SCORM choice, version and identifier of a stored record's "scorm_options".
void kxLoadScormFields(const wxJSONValue& record, wxChoice* scorm, wxTextCtrl* version, wxTextCtrl* identifier);
