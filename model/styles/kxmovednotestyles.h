#pragma once

class CKXBaseStyle;
class CKXProject;
class CKXStyle;

// The shipped check-box (1) and radio-button (2) styles took the ids that the plain note styles
// "Default" and "Callout" had before; those now live at 30 and 31. Only toggles use the toggle
// styles, so anything else naming one of their ids was saved while they were note styles: it
// keeps its look through their new ids. For the users of styles other than toggles.

// The id a stored style id meant.
int kxMovedNoteStyleId(int id);
// The style takes the note style it meant where its base is one of the toggle styles at those ids.
void kxTakeMovedNoteStyle(CKXStyle& style, CKXProject* project);
