#include "widgets/kxdialogfit.h"

#include <utility>

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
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

} // namespace

void kxFitDialog(wxDialog* dialog)
{
    if (!dialog)
        return;
    if (wxSizer* sizer = dialog->GetSizer()) {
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
    dialog->CentreOnParent(wxBOTH);
}

void kxCentreFileChoosersOnParent()
{
    static FileChooserPlacement placement;
    static bool registered = false;
    if (!std::exchange(registered, true))
        placement.Register();
}
