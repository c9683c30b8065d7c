/*
 * Lets the author choose what to capture (a set area, an application window or the whole screen)
 * and hands the result to a start callback. The area manager holds the current rectangle: the size
 * boxes, the chosen window and a timer either move the area through it or are updated from it. The
 * constructor builds the controls, makes the manager and loads the stored choices; ShowDialog then
 * shows the dialog and the area. OK writes the rectangle and display mode into the caller's
 * profile and runs the start callback, while a dialog destroyed without OK runs the cancel
 * callback. The manager is gone once CloseArea has run, so the timer and update handlers that use
 * it test for it first.
 */
#include "capture/kxcaptureprojectdlg.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "capture/kxareamanager.h"
#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturepresetsizes.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/profiles/kxcaptureprofileeditor.h"
#include "capture/profiles/kxselectcapprofiledlg.h"
#include "capture/kxscreenshotdlg.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/x11/kxx11display.h"
#include "platform/x11/kxx11windows.h"
#include "widgets/kxdialogfit.h"

namespace {

// These limits bound what the width and height boxes accept. A preset size or a display's geometry
// goes straight to the area manager and is not held to them here.
constexpr int kAreaSizeMin = 50;
constexpr int kAreaSizeMax = 5000;
// The period of OnTimer: a window moved by the user is followed by the area within about half a
// second.
constexpr int kFollowMs = 500;
// The area can be moved and sized by the author and the dialog, or only moved.
constexpr int kAreaStyleNew = 31;
constexpr int kAreaStyleInsert = 28;

CKXConfigsTableMan* CaptureProjectSettings()
{
    return KXConfig::Get()->GetConfigTable();
}

// The default mode provider. When the display cannot be opened the list is empty and its current
// mode stays as constructed, so the mode box simply ends up without entries.
KXDisplayModeList ServerDisplayModes(unsigned display)
{
    KXDisplayModeList list;
    const auto modes = KXX11DisplayModes::Open(display);
    if (!modes)
        return list;
    const auto convert = [](const KXX11DisplayMode& m) {
        return KXDisplayMode{m.width, m.height, m.bitsPerPixel, m.refreshRate};
    };
    for (const KXX11DisplayMode& mode : modes->Modes())
        list.modes.push_back(convert(mode));
    list.current = convert(modes->Current());
    return list;
}

// One provider for the whole program, made at first use. It is returned by reference so that
// SetDisplayModeProvider can replace it in place.
KXDisplayModeProvider& DisplayModeProvider()
{
    static KXDisplayModeProvider provider = ServerDisplayModes;
    return provider;
}

// The one size of the application list's icons: that of most of them, by class (up to 19
// pixels high small, up to 27 medium, else large).
int ApplicationIconSize(const std::vector<wxImage>& icons)
{
    int small = 0, medium = 0, large = 0;
    for (const wxImage& icon : icons) {
        const int height = icon.IsOk() ? icon.GetHeight() : 0;
        // The conditional picks one of the three counters and the increment applies to that one. A
        // missing icon has height 0 and so counts as small.
        ++(height <= 19 ? small : height <= 27 ? medium : large);
    }
    if (icons.empty())
        return 16;
    // Small wins a tie with the others, and medium wins a tie with large. With 2 small, 3 medium
    // and 1 large icons the result is 24; with 2 small and 2 medium it is 16.
    if (small < medium || small < large)
        return medium < large ? 32 : 24;
    return 16;
}

bool SameMode(const KXDisplayMode& a, const KXDisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}

} // namespace

// An empty provider puts the X server's own list back. The change shows at the next
// FillDisplayModes; a list already filled stays as it is.
void KXCaptureProjectDlg::SetDisplayModeProvider(KXDisplayModeProvider provider)
{
    DisplayModeProvider() = provider ? std::move(provider) : ServerDisplayModes;
}

// The profile is kept by reference and written to, so it must outlive the dialog and the start
// callback. The cast gives null for plain settings that are not a KXCaptureProfile; the dialog
// then works without a summary and with editing disabled.
KXCaptureProjectDlg::KXCaptureProjectDlg(wxWindow* parent, KXCaptureSettings& profile, int mode,
                                         KXCaptureProjectCallbacks callbacks, wxWindowID id, const wxString& title,
                                         const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
    , m_profile(profile)
    , m_namedProfile(dynamic_cast<KXCaptureProfile*>(&profile))
    , m_mode(mode)
    , m_callbacks(std::move(callbacks))
    , m_timer(this)
{
    SetMinSize(wxSize(550, 350));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* areaBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Capture Area"));
    areaBox->SetMinSize(wxSize(300, 100));
    wxWindow* boxParent = areaBox->GetStaticBox();
    // The order matters: AreaType returns the selected position, which is compared with
    // kSpecificArea, kApplication and kFullScreen.
    const wxString areaTypes[] = {_("Specific Area - Capture your own specified screen area"),
                                  _("Application - Capture a running application window"),
                                  _("Full Screen - Capture the entire screen")};
    m_areaChoice = new wxChoice(boxParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, areaTypes, 0,
                                wxDefaultValidator, "area");
    m_areaChoice->SetSelection(0);
    areaBox->Add(m_areaChoice, 0, wxEXPAND | wxALL, 5);

    m_panelRow = new wxBoxSizer(wxHORIZONTAL);
    m_sizePanel = new wxPanel(boxParent);
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(m_sizePanel, wxID_ANY, _("Width")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        m_width = new wxSpinCtrl(m_sizePanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 kAreaSizeMin, kAreaSizeMax, 800, "width");
        row->Add(m_width, 0, wxRIGHT, 10);
        row->Add(new wxStaticText(m_sizePanel, wxID_ANY, _("Height")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        m_height = new wxSpinCtrl(m_sizePanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, kAreaSizeMin, kAreaSizeMax, 600, "height");
        row->Add(m_height, 0);
        m_presetSizes = new wxButton(m_sizePanel, wxID_ANY, _("Preset Sizes"));
        m_presetSizes->Bind(wxEVT_BUTTON, &KXCaptureProjectDlg::OnBtnPresetSizes, this);
        row->Add(m_presetSizes, 0, wxLEFT, 10);
        m_sizePanel->SetSizer(row);
    }
    m_applicationPanel = new wxPanel(boxParent);
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_applicationList = new wxBitmapComboBox(m_applicationPanel, wxID_ANY, wxString(), wxDefaultPosition,
                                                 wxDefaultSize, 0, nullptr, wxCB_READONLY, wxDefaultValidator,
                                                 "applications");
        row->Add(m_applicationList, 1, wxALIGN_CENTER_VERTICAL);
        const wxBitmap refreshIcon = kxCaptureDialogIcon("refresh", wxART_REDO);
        auto* refresh = new wxBitmapButton(m_applicationPanel, wxID_REFRESH, refreshIcon, wxDefaultPosition,
                                           wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "refresh");
        refresh->Bind(wxEVT_BUTTON, &KXCaptureProjectDlg::OnBtnRefreshApplications, this);
        row->Add(refresh, 0, wxLEFT, 5);
        column->Add(row, 0, wxEXPAND);
        auto* resizeRow = new wxBoxSizer(wxHORIZONTAL);
        m_resizeApplication = new wxCheckBox(m_applicationPanel, wxID_ANY, _("Resize Application to"),
                                             wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "resizeapp");
        resizeRow->Add(m_resizeApplication, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        // The label is only a first text that gives the button a width; OnUpdateApplicationSize
        // replaces it with the area's real size.
        m_applicationSize = new wxButton(m_applicationPanel, wxID_ANY, wxString::Format("%d x %d", 800, 200));
        m_applicationSize->Bind(wxEVT_BUTTON, &KXCaptureProjectDlg::OnBtnApplicationSize, this);
        m_applicationSize->Bind(wxEVT_UPDATE_UI, &KXCaptureProjectDlg::OnUpdateApplicationSize, this);
        resizeRow->Add(m_applicationSize, 0);
        column->Add(resizeRow, 0, wxTOP, 5);
        m_applicationPanel->SetSizer(column);
    }
    m_displayPanel = new wxPanel(boxParent);
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_changeResolution = new wxCheckBox(m_displayPanel, wxID_ANY, _("Change screen resolution to"),
                                            wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "changeres");
        row->Add(m_changeResolution, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        m_modeList = new wxComboBox(m_displayPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                    wxCB_READONLY, wxDefaultValidator, "modes");
        m_modeList->Bind(wxEVT_UPDATE_UI, &KXCaptureProjectDlg::OnUpdateDisplayModes, this);
        row->Add(m_modeList, 1);
        m_displayPanel->SetSizer(row);
    }
    for (wxPanel* panel : {m_sizePanel, m_applicationPanel, m_displayPanel})
        m_panelRow->Add(panel, 1, wxEXPAND);
    areaBox->Add(m_panelRow, 0, wxEXPAND | wxALL, 5);
    top->Add(areaBox, 0, wxEXPAND | wxALL, 5);

    auto* profileBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Capture Profile"));
    m_profileSummary = new wxHtmlWindow(profileBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxHW_DEFAULT_STYLE, "profilesummary");
    m_profileSummary->SetMinSize(wxSize(-1, 90));
    m_profileSummary->Bind(wxEVT_HTML_LINK_CLICKED, &KXCaptureProjectDlg::OnProfileLinkClicked, this);
    profileBox->Add(m_profileSummary, 1, wxEXPAND | wxALL, 5);
    const wxBitmap pencil = kxCaptureDialogIcon("pencil", wxART_EDIT);
    auto* editProfile = new wxBitmapButton(profileBox->GetStaticBox(), wxID_ANY, pencil, wxDefaultPosition,
                                           wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator, "editprofile");
    editProfile->SetToolTip(_("Edit capture profile"));
    editProfile->Bind(wxEVT_BUTTON, &KXCaptureProjectDlg::OnBtnEditProfile, this);
    editProfile->Bind(wxEVT_UPDATE_UI, &KXCaptureProjectDlg::OnUpdateEditProfile, this);
    profileBox->Add(editProfile, 0, wxALIGN_TOP | wxTOP | wxRIGHT | wxBOTTOM, 5);
    top->Add(profileBox, 1, wxEXPAND | wxALL, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_floatingToolbar = new wxCheckBox(this, wxID_ANY, _("Floating Toolbar"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "toolbar");
    m_floatingToolbar->Bind(wxEVT_CHECKBOX, &KXCaptureProjectDlg::OnCheckFloatingToolbar, this);
    m_floatingToolbar->Bind(wxEVT_UPDATE_UI, &KXCaptureProjectDlg::OnUpdateFloatingToolbar, this);
    bottom->Add(m_floatingToolbar, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0);
    top->Add(bottom, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);

    // In mode 2 the area gets the style that can only be moved, which goes with the disabled size
    // boxes in OnInitDialog: an inserted capture keeps the size it was given. The manager must
    // exist before OnInitDialog, which moves the area.
    m_areaManager = std::make_unique<KXAreaManager>(nullptr, m_profile.rect,
                                                    m_mode == 2 ? kAreaStyleInsert : kAreaStyleNew);
    m_timer.Start(kFollowMs);
    // The main window hides while the dialog is open, so the dialog stands for the program
    // in the window list and the task bar.
    if (const auto* owner = dynamic_cast<const wxTopLevelWindow*>(parent))
        SetIcons(owner->GetIcons());
    // Filled without choosing an entry, so that the panel can be measured with its real contents
    // while no window is raised or moved yet.
    FillApplicationList(false);

    // The row reserves room for the largest of the three panels, so switching between them does
    // not make the layout jump. Long window titles are capped: panels of 700x70, 300x30 and 400x30
    // give 650x70, and 660x80 with the margin.
    wxSize row = m_applicationPanel->GetBestSize();
    row.x = std::min(row.x, 650);
    row.IncTo(m_sizePanel->GetBestSize());
    row.IncTo(m_displayPanel->GetBestSize());
    m_panelRow->SetMinSize(row + wxSize(10, 10));
    m_sizePanel->Hide();
    m_displayPanel->Hide();

    // These handlers are bound after the first fill and measuring, so none of that set-up can
    // reach them.
    m_areaChoice->Bind(wxEVT_CHOICE, &KXCaptureProjectDlg::OnChoiceCaptureArea, this);
    m_width->Bind(wxEVT_SPINCTRL, &KXCaptureProjectDlg::OnSpinSize, this);
    m_height->Bind(wxEVT_SPINCTRL, &KXCaptureProjectDlg::OnSpinSize, this);
    m_applicationList->Bind(wxEVT_COMBOBOX, &KXCaptureProjectDlg::OnComboApplication, this);
    Bind(wxEVT_BUTTON, &KXCaptureProjectDlg::OnBtnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &KXCaptureProjectDlg::OnBtnCancel, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &KXCaptureProjectDlg::OnTimer, this);
    // The menu ids run from 0 because a preset's id is also its index in the preset list. The
    // popup menu is shown by a button inside the dialog, and its command events travel up to this
    // binding.
    Bind(wxEVT_MENU, &KXCaptureProjectDlg::OnPresetMenu, this, 0, kxPRESET_CUSTOMIZE + 1);
    if (KXCaptureArea* area = m_areaManager->GetArea()) {
        area->Bind(kxEVT_AREA_CHANGING, &KXCaptureProjectDlg::OnCaptureAreaChanging, this);
        area->Bind(kxEVT_AREA_CHANGED, &KXCaptureProjectDlg::OnCaptureAreaChanged, this);
    }
    // Called directly, since the dialog is shown without ShowModal and the stored choices must be
    // in place before ShowDialog.
    OnInitDialog();
}

// Runs for OK and Cancel alike, so the last panel and both tick boxes are remembered either way.
// The controls can still be read here because the base class deletes child windows only after this
// body. CloseArea has usually run by now, and a second call does no harm.
KXCaptureProjectDlg::~KXCaptureProjectDlg()
{
    CloseArea();
    CKXConfigsTableMan* settings = CaptureProjectSettings();
    settings->SetLong("capture.paneltype", AreaType());
    settings->SetBool("capture.resizeapp", m_resizeApplication->GetValue());
    settings->SetBool("capture.changescreenres", m_changeResolution->GetValue());
    // Covers each way of going away without OK, including deletion by the parent window, so the
    // caller is told even when OnBtnCancel never ran.
    if (!m_started && m_callbacks.cancel)
        m_callbacks.cancel();
}

// Can be called more than once: after the first call the manager is null and only the timer stop
// is repeated. The area's rectangle is stored here, so it is remembered after Cancel too.
void KXCaptureProjectDlg::CloseArea()
{
    m_timer.Stop();
    if (!m_areaManager)
        return;
    // The handlers come off before the area is destroyed, so a late change event cannot reach them
    // when the manager pointer is already null.
    if (KXCaptureArea* area = m_areaManager->GetArea()) {
        area->Unbind(kxEVT_AREA_CHANGING, &KXCaptureProjectDlg::OnCaptureAreaChanging, this);
        area->Unbind(kxEVT_AREA_CHANGED, &KXCaptureProjectDlg::OnCaptureAreaChanged, this);
        CaptureProjectSettings()->SetRect("capture.customsize", area->GetRect());
    }
    m_areaManager->Destroy();
    m_areaManager.reset();
}

void KXCaptureProjectDlg::OnInitDialog()
{
    CKXConfigsTableMan* settings = CaptureProjectSettings();
    m_resizeApplication->SetValue(settings->GetBool("capture.resizeapp", false));
    m_changeResolution->SetValue(settings->GetBool("capture.changescreenres", false));
    int type = settings->GetInt("capture.paneltype", kSpecificArea);
    if (m_mode == 2) {
        // Removing the last entry leaves the positions of the other two unchanged, so AreaType
        // still matches its constants.
        m_areaChoice->Delete(kFullScreen);
        m_sizePanel->Disable();
    }
    // Checked after the entry was removed: a stored full screen choice is out of range in mode 2
    // and falls back to the specific area, as does a damaged setting.
    if (type < 0 || type >= int(m_areaChoice->GetCount()))
        type = kSpecificArea;
    m_areaChoice->SetSelection(type);
    const wxRect stored = settings->GetRect("capture.customsize", m_profile.rect);
    // With autocap 2 the profile's own rectangle stands. Otherwise the last used one replaces it,
    // though mode 2 takes only its position. With a profile of 640x480 at 0,0 and a stored 800x600
    // at 100,50, mode 2 gives 640x480 at 100,50 and the other modes 800x600 at 100,50.
    if (m_profile.autocap != 2) {
        if (m_mode == 2)
            m_profile.rect.SetPosition(stored.GetPosition());
        else
            m_profile.rect = stored;
    }
    // The application list has no selection yet, so even with the resize box ticked this moves
    // just the area and no window. ShowAreaPanel comes next and may move the area again, to the
    // first application or to the display.
    ApplyAreaRect(m_profile.rect);
    ShowAreaPanel();
    m_profileSummary->SetBorders(2);
    m_profileSummary->SetPage(m_namedProfile ? m_namedProfile->GetSummaryHtml() : wxString());
}

void KXCaptureProjectDlg::ShowDialog()
{
    SetTitle(m_mode == 2 ? _("Insert New Capture") : _("Capture New Project"));
    // Over the main window, which hides while the capture is prepared: left to the window
    // manager, a window without a shown owner went to the screen's corner.
    kxFitDialog(this);
    Show();
    m_areaManager->Show();
}

int KXCaptureProjectDlg::AreaType() const
{
    return m_areaChoice->GetSelection();
}

// An empty rectangle is the answer for a null handle, an unreachable display and a window whose
// rectangle cannot be read. Callers test IsEmpty instead of a separate error.
wxRect KXCaptureProjectDlg::WindowRect(KXWindowHandle window)
{
    KXX11Desktop desktop;
    KXX11Rect rect;
    if (!window || !desktop.IsOk() || !desktop.VisibleRect(window, rect))
        return wxRect();
    return wxRect(rect.x, rect.y, rect.width, rect.height);
}

// Does nothing for a window that has no readable rectangle, such as one closed since the list was
// filled. The rectangle is that of the visible window, the same measure WindowRect returns, so a
// value read there can be passed back here.
void KXCaptureProjectDlg::MoveWindowTo(KXWindowHandle window, const wxRect& rect)
{
    KXX11Desktop desktop;
    if (!window || !desktop.IsOk() || WindowRect(window).IsEmpty())
        return;
    desktop.Activate(window);
    desktop.MoveResizeVisible(window, {rect.x, rect.y, rect.width, rect.height});
}

// Null when nothing is chosen. The pointer goes into m_applications and is invalid after the next
// FillApplicationList, so it must not be kept.
KXAppWindowEntry* KXCaptureProjectDlg::ChosenApplication()
{
    const int index = m_applicationList->GetSelection();
    if (index < 0 || std::size_t(index) >= m_applications.size())
        return nullptr;
    return &m_applications[std::size_t(index)];
}

void KXCaptureProjectDlg::ApplyAreaRect(const wxRect& rect)
{
    // Through the area manager, which keeps the floating toolbar beside the area.
    m_areaManager->MoveArea(rect);
    // Read back instead of using the argument, so the boxes and the window follow the rectangle
    // the manager really holds.
    const wxRect taken = m_areaManager->GetRect();
    if (AreaType() == kSpecificArea) {
        m_width->SetValue(taken.width);
        m_height->SetValue(taken.height);
    } else if (AreaType() == kApplication && m_resizeApplication->GetValue()) {
        if (KXAppWindowEntry* chosen = ChosenApplication())
            MoveWindowTo(chosen->window, taken);
    }
}

// Switching the type does more than swap panels. Application chooses the first window and moves
// the area to it, full screen moves the area over the display, and specific area keeps the area
// where the previous type left it and shows its size.
void KXCaptureProjectDlg::ShowAreaPanel()
{
    Freeze();
    for (wxPanel* panel : {m_sizePanel, m_applicationPanel, m_displayPanel})
        panel->Hide();
    switch (AreaType()) {
    case kSpecificArea: {
        m_sizePanel->Show();
        const wxRect rect = m_areaManager->GetArea()->GetRect();
        m_width->SetValue(rect.width);
        m_height->SetValue(rect.height);
        break;
    }
    case kApplication:
        m_applicationPanel->Show();
        FillApplicationList(true);
        break;
    case kFullScreen:
        m_displayPanel->Show();
        FillDisplayModes();
        break;
    default:
        break;
    }
    Thaw();
    Layout();
}

// Each list entry has the same position as its window in m_applications, which is how a selection
// is turned back into a window. Both are cleared and refilled together, and an earlier selection
// is lost. With chooseFirst the first window is also raised and the area moved to it.
void KXCaptureProjectDlg::FillApplicationList(bool chooseFirst)
{
    wxBusyCursor busy;
    m_applications.clear();
    kxEnumAppWindows(m_applications);
    m_applicationList->Freeze();
    m_applicationList->Clear();
    std::vector<wxImage> icons;
    for (const KXAppWindowEntry& entry : m_applications)
        icons.push_back(entry.icon ? kxAppWindowImage(*entry.icon) : wxImage());
    // The icons are converted up front because the common size depends on the whole set, and the
    // combo box needs bitmaps of one size.
    const int iconSize = ApplicationIconSize(icons);
    for (std::size_t i = 0; i < m_applications.size(); ++i) {
        const KXAppWindowEntry& entry = m_applications[i];
        wxImage& icon = icons[i];
        if (icon.IsOk() && icon.GetHeight() != iconSize)
            icon.Rescale(iconSize, iconSize, wxIMAGE_QUALITY_NORMAL);
        const wxRect rect = WindowRect(entry.window);
        m_applicationList->Append(
            wxString::Format("%s \t (%s)", entry.title, wxString::Format("%d x %d", rect.width, rect.height)),
            icon.IsOk() ? wxBitmap(icon, 32) : wxBitmap());
    }
    m_applicationList->Thaw();
    if (chooseFirst && !m_applications.empty()) {
        SelectApplication(0);
        Layout();
    }
}

// Chooses a window and fits the area to it. With the resize box ticked the window first takes the
// area's size: a 1000x700 window at 40,30 with an 800x600 area becomes 800x600 at 40,30, and the
// area moves there too. Without the tick the area takes 1000x700. An index outside the list
// changes nothing.
void KXCaptureProjectDlg::SelectApplication(int index)
{
    if (index < 0 || std::size_t(index) >= m_applications.size())
        return;
    m_applicationList->SetSelection(index);
    const KXWindowHandle window = m_applications[std::size_t(index)].window;
    KXX11Desktop desktop;
    if (!desktop.IsOk() || WindowRect(window).IsEmpty())
        return;
    // Restored and raised first: a minimised window's rectangle is not the one captured. The
    // dialog stays above it: a window that fills the screen would hide its OK. (Raising shows a
    // window, so one not yet on screen is left to its own first show.)
    desktop.Activate(window);
    if (IsShown())
        Raise();
    // Read again after Activate, because restoring the window can change the rectangle tested
    // above.
    wxRect rect = WindowRect(window);
    if (m_resizeApplication->GetValue()) {
        rect.SetSize(m_areaManager->GetArea()->GetRect().GetSize());
        desktop.MoveResizeVisible(window, {rect.x, rect.y, rect.width, rect.height});
    }
    if (!rect.IsEmpty())
        m_areaManager->MoveArea(rect);
}

// Lists the modes of the display the dialog is on, or of display 0 when that cannot be told, and
// moves the area over that whole display. The positions in m_modeList and m_displayModes must stay
// equal, since OnBtnOK uses the selection as an index.
void KXCaptureProjectDlg::FillDisplayModes()
{
    int display = wxDisplay::GetFromWindow(this);
    if (display == wxNOT_FOUND)
        display = 0;
    const KXDisplayModeList list = DisplayModeProvider()(unsigned(display));
    m_displayModes.clear();
    m_modeList->Clear();
    for (const KXDisplayMode& mode : list.modes) {
        // Modes of another colour depth are left out, unless the current depth is 0 and there is
        // nothing to compare with.
        if (mode.bitsPerPixel != list.current.bitsPerPixel && list.current.bitsPerPixel != 0)
            continue;
        // A mode reported twice would give two entries with the same text, so only its first
        // appearance is kept.
        if (std::any_of(m_displayModes.begin(), m_displayModes.end(),
                        [&](const KXDisplayMode& m) { return SameMode(m, mode); }))
            continue;
        m_displayModes.push_back(mode);
        wxString item = wxString::Format("%s (%d bpp, %d Hz)", wxString::Format("%d x %d", mode.width, mode.height),
                                         mode.bitsPerPixel, mode.refreshRate);
        const bool current = SameMode(mode, list.current);
        if (current)
            item += " - " + _("Current");
        m_modeList->Append(item);
        if (current)
            m_modeList->SetSelection(int(m_displayModes.size()) - 1);
    }
    m_areaManager->MoveArea(wxDisplay(unsigned(display)).GetGeometry());
}

void KXCaptureProjectDlg::OnChoiceCaptureArea(wxCommandEvent&)
{
    ShowAreaPanel();
}

// Keeps the area's position and changes its size alone. It goes to the manager directly because
// ApplyAreaRect would write the boxes again while the user is editing them.
void KXCaptureProjectDlg::OnSpinSize(wxSpinEvent&)
{
    wxRect rect = m_areaManager->GetArea()->GetRect();
    rect.SetSize(wxSize(m_width->GetValue(), m_height->GetValue()));
    m_areaManager->MoveArea(rect);
}

void KXCaptureProjectDlg::OnComboApplication(wxCommandEvent& event)
{
    SelectApplication(event.GetSelection());
}

void KXCaptureProjectDlg::OnBtnRefreshApplications(wxCommandEvent&)
{
    FillApplicationList(true);
}

void KXCaptureProjectDlg::OnBtnPresetSizes(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!button)
        return;
    // The menu must live until PopupMenu returns, which it does when the menu closes. The position
    // puts it just below the button that was pressed, so both size buttons can use this handler.
    const std::unique_ptr<wxMenu> menu = KXCapturePresetSizes::Get()->GetMenu(true, wxSize());
    button->PopupMenu(menu.get(), 0, button->GetSize().y);
}

void KXCaptureProjectDlg::OnPresetMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    wxSize size;
    // An index without a preset leaves the size at 0x0, and the test further down then ends the
    // call.
    if (id <= kxPRESET_LAST_INDEX) {
        if (const KXCapturePresetSize* preset = KXCapturePresetSizes::Get()->GetAt(id))
            size = wxSize(preset->width, preset->height);
    } else if (id == kxPRESET_FULL_SCREEN) {
        size = wxDisplay(0u).GetGeometry().GetSize();
    } else if (id == kxPRESET_CUSTOMIZE) {
        if (m_callbacks.editPresets) {
            // The area is out of the way while the callback runs and comes back at the end of this
            // block.
            const AreaAside aside(*m_areaManager);
            m_callbacks.editPresets(this);
        }
        return;
    }
    if (size.x < 1 || size.y < 1 || !m_areaManager)
        return;
    wxRect rect = m_areaManager->GetArea()->GetRect();
    rect.SetSize(size);
    ApplyAreaRect(rect);
}

// In mode 2 the size is fixed, so the button gives the chosen window the area's rectangle. In the
// other modes it opens the preset menu, and the chosen size reaches the window through
// ApplyAreaRect if the resize box is ticked.
void KXCaptureProjectDlg::OnBtnApplicationSize(wxCommandEvent& event)
{
    if (m_mode != 2) {
        OnBtnPresetSizes(event);
        return;
    }
    if (KXAppWindowEntry* chosen = ChosenApplication())
        MoveWindowTo(chosen->window, m_areaManager->GetArea()->GetRect());
}

// Update events can still arrive between CloseArea and the deletion of the dialog, hence the test
// for the manager.
void KXCaptureProjectDlg::OnUpdateApplicationSize(wxUpdateUIEvent& event)
{
    if (!m_areaManager)
        return;
    event.Enable(m_resizeApplication->GetValue());
    const wxRect rect = m_areaManager->GetArea()->GetRect();
    event.SetText(wxString::Format("%d x %d", rect.width, rect.height));
}

void KXCaptureProjectDlg::OnUpdateDisplayModes(wxUpdateUIEvent& event)
{
    event.Enable(m_changeResolution->GetValue());
}

// Maps a link in the summary to an editor page. The match is exact, and an unlisted target opens
// page 0, the one the pencil button opens.
int KXCaptureProjectDlg::ProfilePageForLink(const wxString& target)
{
    if (target == "recordaudio")
        return 1;
    if (target == "mousecursor" || target == "hilightcursor" || target == "clicksound" || target == "simplecursorpath")
        return 2;
    if (target == "autoannot")
        return 3;
    if (target == "hotkeys")
        return 4;
    return 0;
}

void KXCaptureProjectDlg::EditProfile(int page)
{
    if (!m_namedProfile)
        return;
    KXCaptureProfileEditor editor(m_namedProfile, this, wxID_ANY, _("Capture Profile Editor"), wxDefaultPosition,
                                  wxSize(480, 540), wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
    editor.SelectPage(page);
    int result = 0;
    {
        const AreaAside aside(*m_areaManager);
        result = editor.ShowModal();
    }
    // Only result 4 rebuilds the summary; after another result the page stays as it was.
    if (result == 4)
        m_profileSummary->SetPage(m_namedProfile->GetSummaryHtml());
}

// Hides the area and toolbar for the lifetime of the object, so they cannot cover a window opened
// meanwhile. It holds a reference, so the manager must outlive it.
KXCaptureProjectDlg::AreaAside::AreaAside(KXAreaManager& areas) : m_areas(areas)
{
    m_toolbar = m_areas.GetPanel() && m_areas.GetPanel()->IsShown();
    m_areas.Hide();
}

// The area is shown again whenever there is one, but the toolbar only if it was visible at the
// start; one the user had switched off stays off.
KXCaptureProjectDlg::AreaAside::~AreaAside()
{
    if (KXCaptureArea* area = m_areas.GetArea())
        area->Show(true);
    if (m_toolbar)
        m_areas.GetPanel()->Show();
}

void KXCaptureProjectDlg::OnProfileLinkClicked(wxHtmlLinkEvent& event)
{
    EditProfile(ProfilePageForLink(event.GetLinkInfo().GetHref()));
}

void KXCaptureProjectDlg::OnBtnEditProfile(wxCommandEvent&)
{
    EditProfile(0);
}

void KXCaptureProjectDlg::OnUpdateEditProfile(wxUpdateUIEvent& event)
{
    event.Enable(m_namedProfile != nullptr);
}

void KXCaptureProjectDlg::OnCheckFloatingToolbar(wxCommandEvent& event)
{
    if (KXCaptureCmdsFrame* toolbar = m_areaManager->GetPanel())
        toolbar->Show(event.IsChecked());
}

// The tick is taken from the toolbar's real state at each update, so it also follows a toolbar
// shown or hidden by other means. Without a toolbar it is clear.
void KXCaptureProjectDlg::OnUpdateFloatingToolbar(wxUpdateUIEvent& event)
{
    if (!m_areaManager)
        return;
    const KXCaptureCmdsFrame* toolbar = m_areaManager->GetPanel();
    event.Check(toolbar && toolbar->IsShown());
}

// The window leads and the area follows: this catches windows the user moves, and those that did
// not take the exact size asked for. OnCaptureAreaChanged handles the other direction. Comparing
// the rectangles first avoids moving an area that already fits.
void KXCaptureProjectDlg::OnTimer(wxTimerEvent&)
{
    if (!m_areaManager)
        return;
    if (AreaType() != kApplication || !m_resizeApplication->GetValue())
        return;
    const KXAppWindowEntry* chosen = ChosenApplication();
    const wxRect rect = chosen ? WindowRect(chosen->window) : wxRect();
    if (!rect.IsEmpty() && rect != m_areaManager->GetArea()->GetRect())
        m_areaManager->MoveArea(rect);
}

// While the area is changing only the size boxes follow; the application window is moved by
// OnCaptureAreaChanged. Skip lets other handlers of the event run as well.
void KXCaptureProjectDlg::OnCaptureAreaChanging(KXCaptureAreaEvent& event)
{
    if (AreaType() == kSpecificArea) {
        const wxRect rect = m_areaManager->GetArea()->GetRect();
        m_width->SetValue(rect.width);
        m_height->SetValue(rect.height);
    }
    event.Skip();
}

void KXCaptureProjectDlg::OnCaptureAreaChanged(KXCaptureAreaEvent& event)
{
    const wxRect rect = m_areaManager->GetArea()->GetRect();
    if (AreaType() == kSpecificArea) {
        m_width->SetValue(rect.width);
        m_height->SetValue(rect.height);
    } else if (AreaType() == kApplication && m_resizeApplication->GetValue()) {
        if (KXAppWindowEntry* chosen = ChosenApplication())
            MoveWindowTo(chosen->window, rect);
    }
    event.Skip();
}

// The order matters. The toolbar state and the rectangle are read from the manager, so both must
// be taken before CloseArea destroys it.
void KXCaptureProjectDlg::OnBtnOK(wxCommandEvent&)
{
    m_areaManager->SavePanelState();
    m_profile.rect = m_areaManager->GetArea()->GetRect();
    // Only a ticked box changes the display: a mode left in the profile by an earlier
    // capture would otherwise switch it unasked.
    m_profile.displayMode = KXDisplayMode();
    const int chosen = m_modeList->GetSelection();
    if (AreaType() == kFullScreen && m_changeResolution->GetValue() && chosen >= 0 &&
        std::size_t(chosen) < m_displayModes.size()) {
        // The rectangle is that of the new mode, not of the display as it is now: choosing
        // 1280x720 on a 1920x1080 screen gives 1280x720 at 0,0.
        const KXDisplayMode& mode = m_displayModes[std::size_t(chosen)];
        m_profile.displayMode = mode;
        const int display = wxDisplay::GetFromWindow(this);
        m_profile.displayIndex = display == wxNOT_FOUND ? 0 : std::uint32_t(display);
        m_profile.rect = wxRect(0, 0, mode.width, mode.height);
    }
    if (m_profile.autocap != 2)
        m_profile.autocap = 0;
    // Set before the dialog goes, so the destructor does not report a cancel for a capture that
    // starts.
    m_started = true;
    // The dialog and the area go first: nothing of ours may lie over what is captured.
    CloseArea();
    Hide();
    // The callback is copied and the profile bound to a local because Destroy may end the life of
    // the members. The profile itself belongs to the caller. Deletion may be put off until the
    // event loop runs, so the callback cannot count on the destructor having stored its settings.
    auto start = m_callbacks.start;
    KXCaptureSettings& profile = m_profile;
    Destroy();
    if (start)
        start(profile);
}

void KXCaptureProjectDlg::OnBtnCancel(wxCommandEvent&)
{
    CloseArea();
    Hide();
    Destroy();
}
