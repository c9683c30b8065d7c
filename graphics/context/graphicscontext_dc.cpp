// The context on a device context: the GUI thread's way to draw on windows and memory
// device contexts. On GTK 3 every device context draws with a cairo context, which the
// back end takes over for the duration of the drawing.
#include "graphics/context/graphicscontext_cairo.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/graphics.h>

CKXGraphicsContext* CKXGraphicsContext::CreateFromDC(const wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    auto* context = new CKXGraphicsContextWin(cr);
    if (!context->IsOk())
        return context;
    wxFont font;
    wxColour colour;
    kxSystemStartFont(font, colour);
    context->SetFontFromWx(font, colour);
    return context;
}
