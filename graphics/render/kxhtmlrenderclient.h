// What drawing code needs of the HTML renderer program, as one small interface: a picture of
// an HTML page, and its measured size. By default it is the renderer program's client
// (KXHTMLRenderer); tests install a stand-in.
//
// Threads: any thread. The client serialises callers under its own lock; Render copies the
// pixels and leaves that lock before it returns, so callers never hold it.
#pragma once

#include <wx/string.h>

#include "graphics/context/contextbase.h"

class KXHTMLRenderClient
{
public:
    virtual ~KXHTMLRenderClient() = default;

    // Width and height go in as the requested size and come out as the picture's. A null
    // bitmap when nothing was rendered.
    virtual CKXGraphicsBitmap Render(const wxString& html, int& width, int& height, double scale,
                                     bool fitToContent, int widthLimit, bool fullPage) = 0;
    // False when no measure came back; width and height are then as they went in.
    virtual bool Measure(const wxString& html, int& width, int& height, int widthLimit,
                         bool fullPage) = 0;
    // True while the renderer is being started: what was drawn meanwhile lacks its text and
    // is worth drawing again once this turns false.
    virtual bool IsStarting() { return false; }
};

// The installed stand-in, else the renderer program's client.
KXHTMLRenderClient& kxGetHTMLRenderClient();
// Returns the stand-in it replaces (null for the program's client); null puts the program's
// client back. Install before drawing starts and remove after it ends.
KXHTMLRenderClient* kxSetHTMLRenderClient(KXHTMLRenderClient* client);
// Counts the clients put in and taken out: what one client rendered is no other's.
unsigned kxHTMLRenderClientGeneration();
// Renders through the installed client if it is still the one of generation, else returns a
// null bitmap. For work asked for on one thread and done on another: the client is not taken
// out (kxSetHTMLRenderClient waits) while it renders here.
CKXGraphicsBitmap kxRenderHTMLInGeneration(unsigned generation, const wxString& html, int& width, int& height,
                                           double scale, bool fitToContent, int widthLimit, bool fullPage);
