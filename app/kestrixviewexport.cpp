// The Export menu of a project window: each entry hands the project to its exporter. The
// exporter reads the project file and may run long, so no backup of the project may start on
// idle meanwhile.
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "document/kestrixdoc.h"
#include "app/kestrixview.h"
#include "app/mainframe.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/flash/kxflashexportentry.h"
#include "export/html5/kxhtml5exportentry.h"
#include "export/office/kxofficeexportentry.h"
#include "export/office/powerpoint/kxpptexportentry.h"
#include "export/video/kxvideoexportentry.h"

template <class Entry>
void CKestrixView::RunExport(Entry&& entry)
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    auto* main = dynamic_cast<CKXMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (main)
        main->SetAutosaveAllowed(false);
    // The export's dialogs, progress window and questions each take the keyboard; once they are
    // gone the window manager leaves it wherever it likes (a toolbar, or no window at all), and
    // the arrow keys no longer reach the canvas the user exported from.
    const wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
    entry(main, project);
    // Allowed again whatever it was before: no export leaves backups switched off.
    if (main)
        main->SetAutosaveAllowed(true);
    if (focus && focus->IsShownOnScreen()) {
        if (wxWindow* top = wxGetTopLevelParent(focus))
            top->Raise();
        focus->SetFocus();
    }
}

void CKestrixView::OnExportImages(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToImages(project, parent); });
}

void CKestrixView::OnExportVideo(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToVideo(parent, project); });
}

void CKestrixView::OnExportFlashVideo(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToFlashVideo(parent, project); });
}

void CKestrixView::OnExportHTMLSlideShow(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToHTMLSlideShow(parent, project); });
}

void CKestrixView::OnExportPDF(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToPDF(parent, project); });
}

void CKestrixView::OnExportWord(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToWord(parent, project); });
}

void CKestrixView::OnExportExcel(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToExcel(parent, project); });
}

void CKestrixView::OnExportPowerPoint(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToPowerPoint(parent, project); });
}

void CKestrixView::OnExportHandbook(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToHTML5(parent, project, true, true); });
}

void CKestrixView::OnExportHTML5(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToHTML5(parent, project, true, false); });
}

void CKestrixView::OnExportAJAX(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToHTML5(parent, project, false, false); });
}

void CKestrixView::OnExportFlash(wxCommandEvent&)
{
    RunExport([](wxWindow* parent, CKXProject* project) { kxExportToFlash(parent, project); });
}
