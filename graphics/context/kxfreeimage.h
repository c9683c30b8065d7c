// FreeImagePlus for the graphics layer. FreeImage.h defines the windows.h guard macro to
// declare its own Windows-style types, and wx headers read that macro as "windows.h was
// included"; the guard is dropped again so wx headers may follow.
#pragma once

#include <FreeImagePlus.h>

#undef _WINDOWS_
