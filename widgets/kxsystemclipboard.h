// What the system clipboard offers, asked from the GUI thread.
//
// An ask waits for the clipboard's owner in a yield to the event loop that lets no timer run and
// paints nothing: what the windows need painted then is painted in the next frame, and the input
// it held back reaches its windows after it.
// Update events, which ask on every idle cycle, take an answer younger than maxAge; an ask made
// from inside another's yield, while that one holds the clipboard open, answers no rather than
// opening it twice (the toolkit asserts on that).
#pragma once

#include <chrono>
#include <initializer_list>

#include <wx/dataobj.h>

// Whether the clipboard offers any of formats; false when it cannot be opened.
bool kxClipboardOffers(std::initializer_list<wxDataFormat> formats,
                       std::chrono::milliseconds maxAge = std::chrono::milliseconds(0));

// The age of answer the update events of paste commands accept.
inline constexpr std::chrono::milliseconds kxPASTE_UPDATE_ANSWER_AGE{500};
