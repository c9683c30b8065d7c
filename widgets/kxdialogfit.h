// Sizing and placing a dialog from its sizer, the same way for every dialog. GUI thread only.
#pragma once

#include <functional>

#include <wx/string.h>

class wxDialog;

// Gives the dialog the client area its sizer needs, keeps it from shrinking below that, and
// centres it over its parent (the screen when it has none). By the client area, not the whole
// window: until the window manager tells the size of its frame the window's size is a guess,
// and a size fixed from that guess cut the controls of the first dialog of its kind shown.
// Call it once the dialog holds its final controls and texts.
void kxFitDialog(wxDialog* dialog);

// From now on every file and folder chooser the program opens comes up centred over its parent
// window, as the program's own dialogs do: the toolkit's choosers are placed by the window
// manager otherwise, which may put them in a corner of the screen. A chooser never comes up
// larger than most of the screen (the toolkit's own size for it filled a small screen to its
// top edge), and one opened without a folder of its own shows the folder last chosen from, or
// startFolder's answer before the first choice (the process's working folder otherwise). Call
// once, at start.
void kxCentreFileChoosersOnParent(std::function<wxString()> startFolder = {});
