// The toolkit's accessible objects of top-level windows, made safe to ask once their window
// is gone. GUI thread only.
#pragma once

// From now on the accessible object of a destroyed window answers an accessibility client
// (a screen reader, the capture's element queries) that it has no children. The toolkit's
// own answer asks the window that is no more for its children (a Gtk-CRITICAL each time),
// and a client holding the object, as one does while the window closes, asks it just then.
// Call once, at start, before the first window; further calls do nothing.
void kxGuardClosedWindowAccessibles();
