// The "Show In Mode" group that every page editing a show-mode word shares: a read-only
// summary row and one check box per export mode (bits 1 demonstration, 2 tutorial, 4 practice,
// 8 test). Other bits of the word are neither shown nor changed here. GUI thread only.
#pragma once

#include <wx/string.h>

class wxPropertyGridInterface;

// Appends the group after the rows already on the page (into its last category, if any).
void kxAddShowModeCategory(wxPropertyGridInterface& page, bool collapsed);
// The translated labels of the set mode bits, joined by ", ".
wxString kxShowModeText(int flags);
// Shows one word: the four boxes and the summary row.
void kxRefreshShowModeCategory(wxPropertyGridInterface& page, int flags);
// The bit of a check box's dotted name; 0 for any other name.
int kxShowModeBit(const wxString& propertyName);
// The word with bit set when ticked and cleared when not; the other bits stay.
int kxApplyShowModeBit(int flags, int bit, bool ticked);
