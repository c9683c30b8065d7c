// The yardstick of the start-up benchmarks: the least a toolkit program does to show a
// window and paint it (a grey page with a box and a line of text in its middle).
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/wx.h>

namespace {

class BareFrame : public wxFrame
{
public:
    BareFrame() : wxFrame(nullptr, wxID_ANY, "Bare Frame", wxPoint(0, 0), wxSize(800, 600))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBackground(wxBrush(wxColour("#666666")));
            dc.Clear();
            const wxSize size = GetClientSize();
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(size.x / 2 - 150, size.y / 2 - 100, 300, 200);
            dc.DrawText("Bare frame", size.x / 2 - 40, size.y / 2);
        });
    }
};

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new BareFrame;
        frame->Show();
        frame->Maximize();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(BareApp);
