// Painting per pointer move while the Line tool drags across a 1920x1080 picture in a real
// editor window: each move repaints only the area the line covered and covers now. Beside it,
// the same moves with the whole window repainted each time. Prints the medians per move and
// their ratio. Needs a display:
//   tests/support/with-xvfb.sh build/rel/bin/bench_imageeditor_paint
#include <chrono>
#include <cstdio>
#include <vector>

#include <wx/docview.h>
#include <wx/menu.h>

#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtool.h"

namespace {

// Milliseconds per move over 200 moves of one drag; whole: repaint the window every time.
double DragOnce(CKXDrawingCanvas* canvas, bool whole)
{
    const wxRect image = canvas->ImageToCanvas(wxRect(0, 0, 1920, 1080));
    const wxPoint start = image.GetPosition() + wxPoint(40, 40);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(start);
    down.m_leftDown = true;
    canvas->GetEventHandler()->ProcessEvent(down);
    canvas->Update();
    std::vector<double> moves;
    for (int i = 1; i <= 200; ++i) {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(start + wxPoint(i * 3, i));
        move.m_leftDown = true;
        const auto begin = std::chrono::steady_clock::now();
        canvas->GetEventHandler()->ProcessEvent(move);
        if (whole)
            canvas->Refresh(false);
        canvas->Update();
        moves.push_back(kxbench::Seconds(begin) * 1000);
    }
    // Ended without a commit, so every drag starts on the same picture.
    canvas->FinishTool(true);
    return kxbench::Median(moves);
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "imageeditor_paint");
    if (!session.Started())
        return 2;
    wxInitAllImageHandlers();
    kxRegisterDrawCreators();
    wxDocManager docs;
    kxRegisterImageTemplate(&docs);
    auto* main = new wxDocParentFrameAny<wxAuiMDIParentFrame>(&docs, nullptr, wxID_ANY, "bench", wxDefaultPosition,
                                                              wxSize(1400, 900));
    auto* bar = new wxMenuBar();
    bar->Append(new wxMenu(), "&File");
    main->SetMenuBar(bar);
    wxTheApp->SetTopWindow(main);
    main->Show();

    const wxString path = wxString::FromUTF8((session.GetWorkDir() / "picture.png").string());
    wxImage picture(1920, 1080);
    picture.SetRGB(wxRect(0, 0, 1920, 1080), 90, 140, 200);
    if (!picture.SaveFile(path, wxBITMAP_TYPE_PNG))
        return 1;
    wxDocument* doc = kxFindImageTemplate(&docs)->CreateDocument(path, wxDOC_SILENT);
    if (!doc || !doc->OnOpenDocument(path))
        return 1;
    auto* view = wxDynamicCast(doc->GetFirstView(), CKXDrawingView);
    CKXDrawingCanvas* canvas = view ? view->GetCanvas() : nullptr;
    if (!canvas)
        return 1;
    kxbench::GuiBenchSession::Settle();
    canvas->SetTool(KXDRAW_TOOL_LINE);

    std::vector<double> dirty;
    std::vector<double> whole;
    for (int run = 0; run < 5; ++run) {
        dirty.push_back(DragOnce(canvas, false));
        whole.push_back(DragOnce(canvas, true));
    }
    const double ours = kxbench::Median(dirty);
    const double full = kxbench::Median(whole);
    std::printf("paint per move, Line tool on 1920x1080: dirty area %.2f ms; whole window %.2f ms; ratio %.2f; "
                "load %s\n",
                ours, full, ours / full, kxbench::LoadAverage().c_str());

    doc->Modify(false);
    docs.CloseDocuments(true);
    kxbench::GuiBenchSession::Settle();
    main->Destroy();
    kxbench::GuiBenchSession::Settle();
    kxClearDrawCreators();
    return 0;
}
