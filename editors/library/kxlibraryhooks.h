// What the library pages need of the application shell, installed by it at start-up. Empty
// hooks are allowed (tests): icons are then blank.
#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/string.h>

struct KXLibraryHooks
{
    // A 16-pixel (or size) normal-state icon by name.
    std::function<wxBitmap(const wxString& name, int size)> bitmap;

    static KXLibraryHooks& Get();
};

// The named icon, or a blank bitmap of size x size.
wxBitmap kxLibraryIcon(const wxString& name, int size = 16);
