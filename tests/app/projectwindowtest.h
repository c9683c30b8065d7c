// A main frame with the project template on a private settings store, real project files
// and a document UI that answers from a script, for the project window and view tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/eventfilter.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "document/kestrixdoc.h"
#include "app/kestrixview.h"
#include "app/kxchildframe.h"
#include "app/mainframe.h"
#include "canvas/scene/kxslidecanvas.h"
#include "tests/document/doctestutil.h"
#include "tests/support/xtesthelpers.h"

typedef struct _GtkWidget GtkWidget;
class CKXBaseStyle;
class CKXStyleThumbnailCtrl;

namespace kxtest {

class UiScript;

template <class T>
T* Named(wxWindow* parent, const char* name)
{
    return parent ? dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent)) : nullptr;
}

// The modal dialog of type T, if one runs.
template <class T>
T* Modal()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Picks an entry of the menu that opens next with the keyboard, as a user does: Home to the
// first entry, Down to the one labelled (the toolkit skips separators and disabled entries),
// then Return. Counted once the frame has brought the menu's entries up to date, typed once
// the menu holds the keyboard; a menu that never takes it, or that the keys did not close,
// fails the test and is closed. An entry it does not find enabled is left with Escape, as
// often as it takes to close every menu it opened.
class MenuEntryPicker : public wxEventFilter
{
public:
    explicit MenuEntryPicker(wxString label);
    // The entry sub of the submenu behind the entry label: Right opens the submenu, whose
    // entry is then picked as above.
    MenuEntryPicker(wxString label, wxString sub);
    // The last of the entries path, down the submenus behind the ones before it; each known
    // by itself rather than by its label, which the menu may change as it opens.
    explicit MenuEntryPicker(const std::vector<const wxMenuItem*>& path);
    ~MenuEntryPicker() override;

    int FilterEvent(wxEvent& event) override;
    bool Found() const { return m_found; }
    // Whether a menu opened at all, and whether its entries were typed without the one sought.
    bool Opened() const { return m_opened != std::chrono::steady_clock::time_point(); }
    bool Missed() const { return m_typist && !m_found; }
    // A missed entry's menus are all closed again.
    bool Escaped() const { return m_escaped; }
    // The entry sought now: the submenu's once it opened.
    const wxString& Label() const { return m_sought.label; }

private:
    struct Sought
    {
        wxString label;
        const wxMenuItem* item = nullptr;
        bool Is(const wxMenuItem* candidate) const
        {
            return item ? candidate == item : candidate->GetItemLabelText() == label;
        }
    };

    static bool Offers(const wxMenu* menu, const Sought& sought);
    void OnTimer(wxTimerEvent&);
    void Type();

    Sought m_sought;
    // The submenus' entries still to descend to, nearest first.
    std::vector<Sought> m_below;
    bool m_descending = false;
    bool m_escaped = false;
    wxMenu* m_menu = nullptr;
    // The submenu behind the entry found, the only one to descend into: another that opens
    // meanwhile (the toolkit may show the submenu of an entry the keys pass) is not it.
    wxMenu* m_subMenu = nullptr;
    GtkWidget* m_widget = nullptr;
    // The toolkit's menus descended from, outermost first.
    std::vector<GtkWidget*> m_above;
    wxTimer m_timer;
    std::chrono::steady_clock::time_point m_opened;
    std::chrono::steady_clock::time_point m_typed;
    std::unique_ptr<InputTool> m_typist;
    bool m_found = false;
};

// The grid cell of a style in a style picker or the Styles page, on the screen; empty while the
// grid is not shown or does not list the style.
wxRect StyleCellOnScreen(CKXStyleThumbnailCtrl* grid, const CKXBaseStyle* style);

// Whether the toolkit hands the pointer's events at its place now to window or a window inside
// it: a pane laid out a moment ago can still lie under another's window until the toolkit's
// next layout, and a click sent then goes astray.
bool PointerReaches(wxWindow* window);
// Moves the pointer to the place on the screen where works out, again whenever layouts still
// under way move that place, until window gets the pointer's events there.
bool PointInto(wxWindow* window, const std::function<wxPoint()>& where);

class ProjectWindowTest : public DocumentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The project at path opened through the document manager, as File > Open does.
    CKestrixDoc* Open(const std::filesystem::path& path);
    static CKestrixView* ViewOf(CKestrixDoc* doc);
    static CKXChildFrame* FrameOf(CKestrixDoc* doc);
    // Closes the project window as its close box does and lets the toolkit delete it.
    void CloseWindow(CKestrixDoc* doc);
    void Idle();
    // The main window holding the keyboard, as after a click on its title; false when it never
    // gets it.
    bool TakeKeyboard();
    // The document's canvas on screen showing a slide, with the window holding the keyboard as
    // after a click into it; null when it does not come up in time.
    CKXSlideCanvas* ShowCanvas(CKestrixDoc* doc);
    // Saves at path a project of one slide holding a note "Text" per rectangle, and a closed
    // caption "Spoken words" when asked.
    static void MakeNotesProject(const std::filesystem::path& path, const std::vector<wxRect>& rects, bool caption);

    // The update-UI answer for id as the main frame's menus ask it: -1 left alone, else
    // enabled.
    int Enabled(int id, bool* checked = nullptr, wxString* text = nullptr) const;
    // A command as a menu of the main frame sends it.
    void Command(int id, int checked = 0) const;
    wxString StatusText(int field) const;
    // Opens a menu of the main frame by its mnemonic and picks the entry with the keys, as a
    // user does; the dialog it opens runs the script's steps, which must close it (done) within
    // waitMs.
    void PickFromMenu(const std::string& mnemonic, const wxString& entry, UiScript& script,
                      const std::function<bool()>& done, const wxString& subEntry = wxString(),
                      int waitMs = 90000);

    std::unique_ptr<wxDocManager> m_docs;
    std::unique_ptr<wxLog> m_log;
    CKXMainFrame* m_main = nullptr;
    XDisplayPtr m_display;
};

// A project window test whose main frame is on screen before each test starts, and whose
// closing answers No to the save questions.
class ShownProjectWindowTest : public ProjectWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A shown project window test under openbox, started first: it places the dialogs and hands
// them the keyboard as a user's desktop does.
class ManagedProjectWindowTest : public ShownProjectWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<ChildProcess> m_wm;
};

} // namespace kxtest
