// The "Preferences" dialog: a notebook of option pages that each load their controls from the
// settings the first time their tab is shown and write them back on OK or Apply only when the
// user changed something. The tab open when the dialog closes is opened again next time
// ("ui.options.page").
//
// What the pages do to the running program (shortcuts, the recent-projects list, open
// canvases) goes through KXOptionServices, which the application installs: this library sits
// below the windows it affects. GUI thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/panel.h>

class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxButton;
class wxColour;
class wxKeyProfile;
class wxMenuBar;

// A stored setting as the pages read it: nothing when the key is missing or its text is no
// value of the type ("true"/"false"/"1"/"0" in any letter case for a bool), so that the page
// shows its default and leaves the stored text alone.
std::optional<int> kxReadOptionInt(const wxString& key);
std::optional<bool> kxReadOptionBool(const wxString& key);

// The page interface every tab implements beside its window base.
class CKXOptionPage
{
public:
    virtual ~CKXOptionPage() = default;

    virtual bool IsModified() const { return m_modified; }
    virtual void SetModified(bool modified) { m_modified = modified; }
    // Fills the controls once; later calls return at once.
    virtual void Load() {}
    // Writes only when IsModified; leaves the page unmodified.
    virtual void Save() {}

    bool IsLoaded() const { return m_loaded; }

protected:
    // For change handlers: control changes made while loading are no edits.
    void OnEdited()
    {
        if (m_loaded)
            SetModified(true);
    }
    void SetLoaded() { m_loaded = true; }

private:
    bool m_modified = false;
    bool m_loaded = false;
};

// The running program as the option pages change it; the base does nothing, as when no main
// window exists.
class KXOptionServices
{
public:
    virtual ~KXOptionServices() = default;

    // Every command the user can give a shortcut: the project window's menus, then "Canvas"
    // and "Timeline". A new bar the caller owns; null when there is none.
    virtual wxMenuBar* CreateCommandMenuBar() { return nullptr; }
    // The shortcuts in force, attached to the windows that use them; null when none.
    virtual wxKeyProfile* GetKeyProfile() { return nullptr; }
    // Queued to every window the profile is attached to after its shortcuts changed.
    virtual wxEventType GetHotkeysChangedEventType() const { return wxEVT_NULL; }
    // Shortens the recent-projects list to count entries.
    virtual void TrimRecentFiles(int /*count*/) {}
    // Gives every open slide canvas this background and repaints it.
    virtual void SetCanvasColour(const wxColour& /*colour*/) {}
};

// The installed services; the silent base until others are set.
KXOptionServices& kxGetOptionServices();
// Takes services; null puts the silent base back.
void kxSetOptionServices(std::unique_ptr<KXOptionServices> services);

class wxAuiNotebook;
class wxWindow;

// Sizes an options notebook for its largest page, no narrower than 5:4 of its height, and
// fits and centres the dialog holding it: the options dialog and Project Settings alike.
void kxFitOptionNotebook(wxDialog* dialog, wxAuiNotebook* notebook, std::initializer_list<const wxWindow*> pages);

class CKXOptionDialog : public wxDialog
{
public:
    static constexpr int kPageCount = 6;

    CKXOptionDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXOptionDialog() override;

    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    // The page of tab n, null outside the tabs.
    CKXOptionPage* GetPage(int n) const;

private:
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnUpdateApply(wxUpdateUIEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void LoadSelectedPage();

    wxAuiNotebook* m_notebook = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_apply = nullptr;
    wxButton* m_cancel = nullptr;
    // In tab order; the notebook owns the pages.
    std::vector<CKXOptionPage*> m_pages;
};
