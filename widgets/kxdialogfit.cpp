#include "widgets/kxdialogfit.h"

#include <utility>

#include <gtk/gtk.h>
#include <wx/aui/auibook.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>

namespace {

// Sees each modal dialog as it opens, before the toolkit maps it.
class FileChooserPlacement : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        const bool chooser = dynamic_cast<wxFileDialogBase*>(dialog) || dynamic_cast<wxDirDialogBase*>(dialog);
        if (chooser && dialog->GetParent())
            if (auto* widget = static_cast<GtkWidget*>(dialog->GetHandle()); widget && GTK_IS_WINDOW(widget))
                gtk_window_set_position(GTK_WINDOW(widget), GTK_WIN_POS_CENTER_ON_PARENT);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// A tabbed notebook's best size leaves out the frame drawn round its pages, so each page got
// that much less than it asks for and its last row of controls was cut. The frame is measured
// on the laid out notebook and added to its minimum. True when a minimum grew.
bool ReserveNotebookFrames(wxWindow* window)
{
    bool grew = false;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* book = dynamic_cast<wxAuiNotebook*>(child)) {
            const wxWindow* page = book->GetCurrentPage();
            if (page && page->GetSize().x > 0 && page->GetSize().y > 0) {
                const wxSize frame =
                    book->GetClientSize() - page->GetSize() - wxSize(0, book->GetTabCtrlHeight());
                // Anything larger is room the notebook was given beyond its needs, not a frame.
                constexpr int kMostFrame = 8;
                if (frame.x > 0 && frame.y > 0 && frame.x <= kMostFrame && frame.y <= kMostFrame) {
                    book->InvalidateBestSize();
                    wxSize least = book->GetBestSize() + frame;
                    least.IncTo(book->GetMinSize());
                    if (least != book->GetMinSize()) {
                        book->SetMinSize(least);
                        grew = true;
                    }
                }
            }
        }
        grew |= ReserveNotebookFrames(child);
    }
    return grew;
}

void FitToSizer(wxDialog* dialog, wxSizer* sizer)
{
    // A minimum the dialog asked for itself, or a larger size it was made with, still holds.
    wxSize least = sizer->ComputeFittingClientSize(dialog);
    least.IncTo(dialog->GetMinClientSize());
    wxSize size = least;
    size.IncTo(dialog->GetClientSize());
    dialog->SetMinClientSize(least);
    // Only a size that changes is set: setting the size a dialog already has, after its
    // minimum changed, left it shown at 1x1 on a display without a window manager.
    if (size != dialog->GetClientSize())
        dialog->SetClientSize(size);
    dialog->Layout();
}

// The toolkit works the window's size out from the frame it guesses the window manager will
// draw, and a dialog whose first showing waits for the manager to tell the real frame keeps that
// outer size, so the client area loses whatever the guess fell short by. The guess is the last
// frame the toolkit heard of, and openbox tells a frame of nothing for each window it lets go:
// a dialog opened after another had closed lost the title bar's height from its last row. The
// client area is given back whenever it comes out smaller than the sizer needs.
void KeepFittingClientSize(wxSizeEvent& event)
{
    event.Skip();
    auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog);
    wxSizer* sizer = dialog ? dialog->GetSizer() : nullptr;
    if (!sizer)
        return;
    const wxSize client = dialog->GetClientSize();
    wxSize least = sizer->ComputeFittingClientSize(dialog);
    if (client.x >= least.x && client.y >= least.y)
        return;
    least.IncTo(client);
    dialog->SetClientSize(least);
}

} // namespace

void kxFitDialog(wxDialog* dialog)
{
    if (!dialog)
        return;
    if (wxSizer* sizer = dialog->GetSizer()) {
        FitToSizer(dialog, sizer);
        if (ReserveNotebookFrames(dialog))
            FitToSizer(dialog, sizer);
        // Once, however often the dialog is fitted.
        dialog->Unbind(wxEVT_SIZE, &KeepFittingClientSize);
        dialog->Bind(wxEVT_SIZE, &KeepFittingClientSize);
    }
    dialog->CentreOnParent(wxBOTH);
}

void kxCentreFileChoosersOnParent()
{
    static FileChooserPlacement placement;
    static bool registered = false;
    if (!std::exchange(registered, true))
        placement.Register();
}
