#pragma once

typedef struct _GdkWindow GdkWindow;

// Stacks window, one the window manager leaves alone, just under the frame the window manager
// put around over (or over itself where nothing frames it). Nothing happens off X11.
void kxStackJustBelow(GdkWindow* window, GdkWindow* over);
