// The fixed rules of the presentation import that read nothing from the presentation: the
// slide transitions the project knows, the outlines of notes, the project size a deck gets on
// a screen, the formats taken from shape names, and how a file shows it is a binary
// presentation. Display-free except kxGetImportDisplaySize (GUI thread).
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// The project's entrance effect for a slide transition number; false for a transition the
// project has no effect for (the slide keeps its own).
struct KXPptEntranceEffect
{
    int type = 0;      // 1 fade, 2 fly, 4 wipe
    int direction = 0;
};
bool kxMapPptEntryEffect(int entryEffect, KXPptEntranceEffect& effect);

// The note shape for a shape kind; -1 when no note has that outline.
int kxMapAutoShapeType(int autoShapeType);

// The project size for a deck of w0 x h0 pixels on a screen of the given size: the deck shrunk,
// proportions kept, until it fits (integer steps, width first).
wxSize kxFitSlideSizeToDisplay(int w0, int h0, const wxSize& display);

// The size of the monitor the window is on (the primary one when the window is not shown yet),
// in the pixels windows are laid out in.
wxSize kxGetImportDisplaySize(wxWindow* window);

// A resource format taken from a shape's name: the name's extension, lower-cased, when it is 1 to
// 8 letters or digits, else empty. Names come from the presentation and end up in file names.
wxString kxPptFormatFromName(const wxString& name);

// True when the file starts as the compound binary files of the older presentation format do.
bool kxIsBinaryPresentation(const wxString& path);
