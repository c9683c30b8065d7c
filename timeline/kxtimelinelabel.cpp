#include "timeline/kxtimelinelabel.h"

#include "graphics/context/contextbase.h"

void kxDrawTextInBox(const wxString& text, int x, int y, int width, int height, CKXGraphicsContext& gc)
{
    wxString label = text;
    gc.PushState();
    double textWidth = 0;
    double textHeight = 0;
    gc.GetTextExtent(label, &textWidth, &textHeight);
    gc.Clip(x, y, width, height);
    if (textWidth > width)
    {
        // Characters of average width that fit, less room for the ellipsis; when nothing is
        // left the clip cuts the whole text instead.
        const auto product = static_cast<unsigned>(width) * static_cast<unsigned>(label.length());
        const auto n = static_cast<long>(static_cast<double>(product) / textWidth - 3);
        if (n > 0)
            label = label.Left(static_cast<size_t>(n)) + "...";
    }
    gc.DrawText(label, x, y);
    gc.PopState();
}
