// Choosing from a drop-down list of the program's own dialogs as a user does, under a window
// manager: shared by the capture tests that set a capture up through its dialog.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "tests/capture/kxcaptureatspi.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace kxcapturetest {

// Whether a list of ours shows its popup: a menu window over or beside it that was not up
// before. Not a count of menu windows: others come and go meanwhile (a menu closing, a
// tooltip), and one gone as the list opens leaves the count as it was.
inline bool ListOpened(Display* display, wxWindow* list, const std::vector<::Window>& before)
{
    const wxRect near = list->GetScreenRect().Inflate(8);
    for (const ::Window popup : kxtest::ShownPopups(display)) {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::find(before.begin(), before.end(), popup) == before.end()
            && kxtest::WindowRect(display, popup, x, y, w, h) && wxRect(x, y, w, h).Intersects(near))
            return true;
    }
    return false;
}

// Whether the window manager has placed a dialog of ours where the toolkit has it and given it
// the keyboard: until it has, a click on the dialog is the manager's to take (it focuses and
// raises the window clicked), and a list clicked then may not open.
inline bool DialogSettled(Display* display, wxWindow* dialog)
{
    const std::string title = dialog->GetLabel().utf8_string();
    const ::Window window = kxtest::FindWindowByTitle(display, title);
    int x = 0, y = 0, w = 0, h = 0;
    return window && kxtest::WindowRect(display, window, x, y, w, h)
           && wxRect(x, y, w, h) == wxRect(dialog->ClientToScreen(wxPoint()), dialog->GetClientSize())
           && kxtest::ActiveWindowTitle(display) == title;
}

// Opens a drop-down list of ours and takes the entry after the chosen one, once the list has
// shown: keys sent before it has are taken by the dialog.
inline bool ChooseNext(Display* display, wxWindow* list)
{
    if (!kxtest::PumpUntil([&] { return DialogSettled(display, wxGetTopLevelParent(list)); }))
        return false;
    const std::vector<::Window> before = kxtest::ShownPopups(display);
    if (!ClickAt(CentreOf(list)) || !kxtest::PumpUntil([&] { return ListOpened(display, list, before); }))
        return false;
    kxtest::PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    return Xdotool({"key", "Down", "Return"});
}

} // namespace kxcapturetest
