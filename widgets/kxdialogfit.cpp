#include "widgets/kxdialogfit.h"

#include <utility>

#include <gtk/gtk.h>
#include <wx/aui/auibook.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>

namespace {

// The share of the screen's work area a chooser may take at most.
constexpr double kChooserScreenShare = 0.85;

// Keeps a chooser within most of the screen its parent is on: the toolkit sizes it from its own
// settings or its font, and resizes it again as it maps, so a largest size the window keeps
// through every resize is what holds.
void FitChooserToScreen(GtkWindow* window)
{
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GtkWindow* parent = gtk_window_get_transient_for(window);
    GdkWindow* near = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
    GdkMonitor* monitor = near ? gdk_display_get_monitor_at_window(display, near) : nullptr;
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    GdkGeometry most{};
    most.max_width = int(area.width * kChooserScreenShare);
    most.max_height = int(area.height * kChooserScreenShare);
    gtk_window_set_geometry_hints(window, nullptr, &most, GDK_HINT_MAX_SIZE);
}

// Sees each modal dialog as it opens, before the toolkit maps it, and the folder each chooser
// was left in.
class FileChooserPlacement : public wxModalDialogHook
{
public:
    std::function<wxString()> startFolder;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialogBase*>(dialog);
        auto* folders = dynamic_cast<wxDirDialogBase*>(dialog);
        if (!files && !folders)
            return wxID_NONE;
        auto* widget = static_cast<GtkWidget*>(dialog->GetHandle());
        if (widget && GTK_IS_WINDOW(widget)) {
            if (dialog->GetParent())
                gtk_window_set_position(GTK_WINDOW(widget), GTK_WIN_POS_CENTER_ON_PARENT);
            FitChooserToScreen(GTK_WINDOW(widget));
        }
        const wxString folder = StartFolder();
        if (!folder.empty()) {
            if (files && files->GetDirectory().empty())
                files->SetDirectory(folder);
            else if (folders && folders->GetPath().empty())
                folders->SetPath(folder);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog->GetReturnCode() != wxID_OK)
            return;
        wxArrayString paths;
        if (auto* files = dynamic_cast<wxFileDialogBase*>(dialog)) {
            files->GetPaths(paths);
            if (!paths.empty())
                m_lastFolder = wxFileName(paths[0]).GetPath();
        } else if (auto* folders = dynamic_cast<wxDirDialogBase*>(dialog)) {
            if (folders->HasFlag(wxDD_MULTIPLE))
                folders->GetPaths(paths);
            else
                paths.push_back(folders->GetPath());
            if (!paths.empty())
                m_lastFolder = paths[0];
        }
    }

private:
    wxString StartFolder() const
    {
        if (!m_lastFolder.empty() && wxFileName::DirExists(m_lastFolder))
            return m_lastFolder;
        const wxString folder = startFolder ? startFolder() : wxString();
        return wxFileName::DirExists(folder) ? folder : wxString();
    }

    wxString m_lastFolder;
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

void kxCentreFileChoosersOnParent(std::function<wxString()> startFolder)
{
    static FileChooserPlacement placement;
    static bool registered = false;
    if (!std::exchange(registered, true))
        placement.Register();
    placement.startFolder = std::move(startFolder);
}
