// The last step before a capture starts: what part of the screen is captured (an area of its
// own size, an application's window or the full screen, optionally at another display mode)
// and whether the floating capture toolbar shows. The capture area is on screen while the
// dialog is; the two follow each other. Modeless: OK hands the profile to the start callback,
// Cancel calls the cancel callback; either way the dialog destroys itself. GUI thread only.
//
// Controls carry names ("area", "width", "height", "applications", "refresh", "resizeapp",
// "changeres", "modes", "profilesummary", "editprofile", "toolbar") for tests and
// accessibility tools.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "capture/kxcapture.h"
#include "capture/kxcapturesettings.h"

class KXAreaManager;
class KXCaptureAreaEvent;
class KXCaptureProfile;
class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxBitmapComboBox;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxPanel;
class wxSizer;
class wxSpinCtrl;
class wxSpinEvent;

// What the dialog needs of the main frame, which sits above this library.
struct KXCaptureProjectCallbacks
{
    // Called once the dialog is gone, with the profile it prepared.
    std::function<bool(KXCaptureSettings&)> start;
    // Called when the dialog goes without starting.
    std::function<void()> cancel;
    // Opens the preset-size editor over the dialog ("Customize..." of the preset menu).
    std::function<void(wxWindow* parent)> editPresets;
};

// The display modes offered for a display, and its current mode; the X server's unless a
// test installs its own.
struct KXDisplayModeList
{
    std::vector<KXDisplayMode> modes;
    KXDisplayMode current;
};
using KXDisplayModeProvider = std::function<KXDisplayModeList(unsigned display)>;

class KXCaptureProjectDlg : public wxDialog
{
public:
    // The profile is not owned; what the dialog writes into it stays there. Mode 1 captures
    // a new project, mode 2 inserts into an open project.
    KXCaptureProjectDlg(wxWindow* parent, KXCaptureSettings& profile, int mode, KXCaptureProjectCallbacks callbacks,
                        wxWindowID id, const wxString& title, const wxPoint& position, const wxSize& size,
                        long style);
    ~KXCaptureProjectDlg() override;

    // Titles itself by mode, shows itself, the capture area and, as stored, the toolbar.
    void ShowDialog();

    static void SetDisplayModeProvider(KXDisplayModeProvider provider);

    // Opens the profile editor on a page (0 General ... 4 Hotkeys) and shows the new summary
    // when it is saved; nothing without a named profile.
    void EditProfile(int page);
    // The editor page a summary link opens.
    static int ProfilePageForLink(const wxString& target);
    // The capture area and the floating toolbar shown while the dialog is open.
    KXAreaManager* GetAreaManager() const { return m_areaManager.get(); }

    enum AreaType : int
    {
        kSpecificArea = 0,
        kApplication = 1,
        kFullScreen = 2,
    };

private:
    // The area and the floating toolbar lie above every window: out of the way of an editor
    // opened from the dialog while it is open, as they were before it.
    class AreaAside
    {
    public:
        explicit AreaAside(KXAreaManager& areas);
        ~AreaAside();
        AreaAside(const AreaAside&) = delete;
        AreaAside& operator=(const AreaAside&) = delete;

    private:
        KXAreaManager& m_areas;
        bool m_toolbar = false;
    };

    void OnInitDialog();
    // Stores the area's rectangle and takes the area and the toolbar off the screen.
    void CloseArea();
    void ApplyAreaRect(const wxRect& rect);
    void ShowAreaPanel();
    void FillApplicationList(bool chooseFirst);
    void SelectApplication(int index);
    void FillDisplayModes();
    int AreaType() const;
    KXAppWindowEntry* ChosenApplication();
    // A live window's rectangle with the manager's frame; empty for a window that is gone.
    static wxRect WindowRect(KXWindowHandle window);
    static void MoveWindowTo(KXWindowHandle window, const wxRect& rect);

    void OnChoiceCaptureArea(wxCommandEvent& event);
    void OnSpinSize(wxSpinEvent& event);
    void OnComboApplication(wxCommandEvent& event);
    void OnBtnRefreshApplications(wxCommandEvent& event);
    void OnBtnPresetSizes(wxCommandEvent& event);
    void OnPresetMenu(wxCommandEvent& event);
    void OnBtnApplicationSize(wxCommandEvent& event);
    void OnUpdateApplicationSize(wxUpdateUIEvent& event);
    void OnUpdateDisplayModes(wxUpdateUIEvent& event);
    void OnProfileLinkClicked(wxHtmlLinkEvent& event);
    void OnBtnEditProfile(wxCommandEvent& event);
    void OnUpdateEditProfile(wxUpdateUIEvent& event);
    void OnCheckFloatingToolbar(wxCommandEvent& event);
    void OnUpdateFloatingToolbar(wxUpdateUIEvent& event);
    void OnBtnOK(wxCommandEvent& event);
    void OnBtnCancel(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnCaptureAreaChanging(KXCaptureAreaEvent& event);
    void OnCaptureAreaChanged(KXCaptureAreaEvent& event);

    KXCaptureSettings& m_profile;
    // The same object when the caller gave a named profile (the summary and its editor need
    // one); null for bare settings.
    KXCaptureProfile* m_namedProfile;
    const int m_mode;
    KXCaptureProjectCallbacks m_callbacks;
    bool m_started = false;
    std::unique_ptr<KXAreaManager> m_areaManager;
    std::vector<KXDisplayMode> m_displayModes;
    std::vector<KXAppWindowEntry> m_applications;
    wxTimer m_timer;

    wxChoice* m_areaChoice = nullptr;
    wxSizer* m_panelRow = nullptr;
    wxPanel* m_sizePanel = nullptr;
    wxPanel* m_applicationPanel = nullptr;
    wxPanel* m_displayPanel = nullptr;
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
    wxButton* m_presetSizes = nullptr;
    wxBitmapComboBox* m_applicationList = nullptr;
    wxCheckBox* m_resizeApplication = nullptr;
    wxButton* m_applicationSize = nullptr;
    wxCheckBox* m_changeResolution = nullptr;
    wxComboBox* m_modeList = nullptr;
    wxHtmlWindow* m_profileSummary = nullptr;
    wxCheckBox* m_floatingToolbar = nullptr;
};
