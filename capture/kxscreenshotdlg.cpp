/*
 * Runs the dialog that prepares a screenshot of a screen region or application window, and builds
 * the small usage tip and the icon pictures that go with it. The region lives in a separate
 * boundary window; the size fields, presets and application list move or resize it, and its own
 * change events write back into the size fields. The application list and m_entries are filled
 * together, and SelectedWindow turns the chosen item into a live window handle. Taking or
 * cancelling hides both windows and hands control to KXScreenShot, while GetResult reads the
 * choices from the controls, which still exist when hidden.
 */
#include "capture/kxscreenshotdlg.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "capture/kxcaptureareawnd.h"
#include "capture/kxcapturepresetsizes.h"
#include "capture/kxscreenshot.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

namespace {

constexpr int kDlgBorder = 5;
// Milliseconds. The same limits bound the delay field, its arrow steps and the value given to
// ShootAfter.
constexpr int kDelayMin = 100;
constexpr int kDelayMax = 30000;
constexpr int kDelayStep = 100;
// Upper end of the id range that the constructor routes to OnPresetCommand; a menu item with a
// higher id would not arrive there.
constexpr int kPresetLast = 104;

// Null when there is no configuration: the constructor then uses its defaults and TakeScreenshot
// saves nothing.
CKXConfigsTableMan* ScreenshotDlgConfig()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

wxSize ScreenshotDlgPrimarySize()
{
    // The primary display, wherever it lies in the list of displays.
    return wxDisplay().GetGeometry().GetSize();
}

// The reload button's three faces: normal, hover (lighter) and pressed (darker).
wxImage ScreenshotDlgReloadFace(int shade)
{
    wxImage face = wxArtProvider::GetBitmap(wxART_REDO, wxART_BUTTON, wxSize(16, 16)).ConvertToImage();
    // Without a picture from the art provider a green square stands in, so that the button still
    // has a face.
    if (!face.IsOk()) {
        face.Create(16, 16);
        face.SetRGB(wxRect(4, 4, 8, 8), 40, 120, 40);
    }
    // Placing 16 x 16 at (3, 3) on a 23 x 22 canvas leaves margins of 3 at the left, top and
    // bottom and 4 at the right.
    face.Resize(wxSize(23, 22), wxPoint(3, 3));
    // The shade is a percentage, 100 being unchanged. Zero is set apart to mean the plain face, as
    // ChangeLightness(0) would give black.
    return shade == 0 ? face : face.ChangeLightness(shade);
}

} // namespace

// A source pixel is one 32-bit word, alpha in the top byte and then red, green and blue, with the
// colours already multiplied by alpha. wxImage keeps straight colours and a separate alpha plane,
// so each pixel is split and converted.
wxImage kxAppWindowImage(const KXCursorImage& icon)
{
    // The loop reads width times height pixels, so a shorter buffer is refused. The sides are
    // checked for sign before the casts, which would turn a negative one into a huge number.
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() < std::size_t(icon.width) * std::size_t(icon.height))
        return wxImage();
    // The pixel memory is left uncleared, because the loop writes every colour and alpha byte.
    wxImage image(icon.width, icon.height, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (std::size_t i = 0; i < std::size_t(icon.width) * std::size_t(icon.height); ++i) {
        const std::uint32_t p = icon.pixels[i];
        const unsigned a = p >> 24;
        // Undoes the multiplication: a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127. A
        // colour greater than its alpha is capped, as 200 at alpha 100 would give 510, and alpha 0
        // gives black instead of a division by zero.
        const auto straight = [a](unsigned v) { return static_cast<unsigned char>(a ? std::min(255u, v * 255 / a) : 0); };
        rgb[i * 3] = straight((p >> 16) & 0xFF);
        rgb[i * 3 + 1] = straight((p >> 8) & 0xFF);
        rgb[i * 3 + 2] = straight(p & 0xFF);
        alpha[i] = static_cast<unsigned char>(a);
    }
    return image;
}

wxBitmap kxAppWindowIcon(const KXCursorImage& icon)
{
    wxImage image = kxAppWindowImage(icon);
    if (!image.IsOk())
        return wxBitmap();
    if (image.GetHeight() != 16)
        image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image, 32);
}

// The order matters: controls, saved settings, boundary and application list come first and the
// handlers are bound last. The handlers use m_boundary and the controls without checking them, so
// none may run while these are still being made.
CKXScreenShotDlg::CKXScreenShotDlg(const wxSize& projectSize, wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_projectSize(projectSize)
{
    const wxSize primary = ScreenshotDlgPrimarySize();
    auto* root = new wxBoxSizer(wxVERTICAL);
    m_root = root;

    // This box must stay the first item of the root sizer, since ShowUsage hides it by index 0.
    auto* usage = new wxStaticBoxSizer(wxVERTICAL, this, _("Screenshot Usage"));
    auto* usageBox = new wxBoxSizer(wxVERTICAL);
    m_insertImage = new wxCheckBox(usage->GetStaticBox(), wxID_ANY, _("Insert as image to current slide"));
    m_insertSlide = new wxCheckBox(usage->GetStaticBox(), wxID_ANY, _("Insert as new slide next to current slide"));
    usageBox->Add(m_insertImage, 0, wxALL, kDlgBorder);
    usageBox->Add(m_insertSlide, 0, wxALL, kDlgBorder);
    usage->Add(usageBox);
    root->Add(usage, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kDlgBorder);

    auto* sizeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Screenshot size"));
    wxWindow* sizeParent = sizeBox->GetStaticBox();
    sizeBox->Add(new wxStaticText(sizeParent, wxID_ANY, _("Width")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    // std::max keeps the upper limit from falling below the lower one should the display report a
    // smaller size.
    m_width = new wxSpinCtrl(sizeParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 5, std::max(5, primary.x), 5);
    sizeBox->Add(m_width, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    sizeBox->Add(new wxStaticText(sizeParent, wxID_ANY, _("Height")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    m_height = new wxSpinCtrl(sizeParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 5, std::max(5, primary.y), 5);
    sizeBox->Add(m_height, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    sizeBox->AddStretchSpacer();
    m_presets = new wxButton(sizeParent, wxID_ANY, _("Preset Sizes"));
    sizeBox->Add(m_presets, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    root->Add(sizeBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kDlgBorder);

    auto* appBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Application"));
    wxWindow* appParent = appBox->GetStaticBox();
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    m_applications = new wxBitmapComboBox(appParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                          nullptr, wxCB_READONLY);
    row1->Add(m_applications, 1, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    m_reload = new wxBitmapButton(appParent, wxID_ANY, wxBitmap(ScreenshotDlgReloadFace(0)));
    m_reload->SetBitmapCurrent(wxBitmap(ScreenshotDlgReloadFace(120)));
    m_reload->SetBitmapPressed(wxBitmap(ScreenshotDlgReloadFace(80)));
    m_reload->SetToolTip(_("Reload the list of running applications"));
    row1->Add(m_reload, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    appBox->Add(row1, 0, wxEXPAND);
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    m_fitToApplication = new wxButton(appParent, wxID_ANY, _("Fit To Application"));
    m_fitToApplication->SetToolTip(_("Fit the boundary rectangle to the application"));
    m_fitToBoundary = new wxButton(appParent, wxID_ANY, _("Fit To Boundary"));
    m_fitToBoundary->SetToolTip(_("Resize the application to fit the boundary rectangle"));
    row2->Add(m_fitToApplication, 1, wxALL, kDlgBorder);
    row2->Add(m_fitToBoundary, 1, wxALL, kDlgBorder);
    appBox->Add(row2, 0, wxEXPAND);
    root->Add(appBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kDlgBorder);

    root->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, kDlgBorder);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxStaticText(this, wxID_ANY, _("Wait for (ms)")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    m_delay = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             kDelayMin, kDelayMax, 500);
    m_delay->SetToolTip(_("Wait for this amount of time (ms) before taking the screenshot"));
    bottom->Add(m_delay, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    bottom->AddStretchSpacer();
    m_take = new wxButton(this, wxID_ANY, _("Take Screenshot"));
    // wxID_CANCEL: Escape presses it.
    m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    bottom->Add(m_take, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    bottom->Add(m_cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kDlgBorder);
    root->Add(bottom, 0, wxEXPAND | wxALL, kDlgBorder);

    SetSizer(root);
    root->Fit(this);
    CentreOnScreen(wxBOTH);

    // With no configuration, or no stored value, the picture becomes a new slide after a wait of
    // 500 ms.
    CKXConfigsTableMan* config = ScreenshotDlgConfig();
    m_insertSlide->SetValue(config ? config->GetBool("screenshot.insertslide", true) : true);
    m_insertImage->SetValue(config ? config->GetBool("screenshot.insertimage", false) : false);
    m_delay->SetValue(config ? config->GetInt("screenshot.delay", 500) : 500);

    m_boundary = new KXCaptureAreaWnd(nullptr, wxRect(0, 0, 800, 600),
                                      kxAREA_SIZE_SETTABLE | kxAREA_USER_RESIZE | kxAREA_POS_SETTABLE
                                          | kxAREA_USER_MOVE | kxAREA_CROSSHAIR);
    // Replaces the starting rectangle with one of the project's size, centred: 1280 x 720 on a
    // 1920 x 1080 display lands at (320, 180). A project larger than the display gets a negative
    // origin and overhangs equally on both sides.
    m_boundary->SetAreaRect(wxRect((primary.x - projectSize.x) / 2, (primary.y - projectSize.y) / 2, projectSize.x,
                                   projectSize.y));
    m_width->SetValue(projectSize.x);
    m_height->SetValue(projectSize.y);
    // Both are centred on the screen: the area's cross-hair would lie over the size fields.
    m_boundary->KeepBelow(this);

    ReloadApplications();

    m_reload->Bind(wxEVT_BUTTON, &CKXScreenShotDlg::OnReload, this);
    m_applications->Bind(wxEVT_COMBOBOX, &CKXScreenShotDlg::OnSelectApplication, this);
    m_fitToApplication->Bind(wxEVT_BUTTON, &CKXScreenShotDlg::OnFitToApplication, this);
    m_fitToBoundary->Bind(wxEVT_BUTTON, &CKXScreenShotDlg::OnFitToBoundary, this);
    // Update events come round repeatedly, so both buttons follow a moved area or a closed
    // application without being told.
    m_fitToApplication->Bind(wxEVT_UPDATE_UI, &CKXScreenShotDlg::OnUpdateFit, this);
    m_fitToBoundary->Bind(wxEVT_UPDATE_UI, &CKXScreenShotDlg::OnUpdateFit, this);
    m_width->Bind(wxEVT_SPINCTRL, &CKXScreenShotDlg::OnSizeSpin, this);
    m_height->Bind(wxEVT_SPINCTRL, &CKXScreenShotDlg::OnSizeSpin, this);
    m_boundary->Bind(kxEVT_AREA_CHANGED, &CKXScreenShotDlg::OnAreaChanged, this);
    m_boundary->Bind(kxEVT_AREA_DRAG_END, &CKXScreenShotDlg::OnAreaChanged, this);
    // The arrows are caught before the value changes, which lets OnDelaySpin put its own step in
    // place of the control's.
    m_delay->Bind(wxEVT_SPIN_UP, &CKXScreenShotDlg::OnDelaySpin, this);
    m_delay->Bind(wxEVT_SPIN_DOWN, &CKXScreenShotDlg::OnDelaySpin, this);
    m_presets->Bind(wxEVT_BUTTON, &CKXScreenShotDlg::OnPresetSizes, this);
    // The menu pops up over the preset button, and its commands travel up from there to the
    // dialog.
    Bind(wxEVT_MENU, &CKXScreenShotDlg::OnPresetCommand, this, 0, kPresetLast);
    m_take->Bind(wxEVT_BUTTON, &CKXScreenShotDlg::OnTakeScreenshot, this);
    m_cancel->Bind(wxEVT_BUTTON, &CKXScreenShotDlg::OnCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &CKXScreenShotDlg::OnClose, this);
    // The window manager frames the dialog only once it is mapped, and stacks that frame as it
    // likes: the area goes back under it each time the dialog comes up or takes the keyboard.
    Bind(wxEVT_ACTIVATE, &CKXScreenShotDlg::OnActivate, this);
}

void CKXScreenShotDlg::OnActivate(wxActivateEvent& event)
{
    // Lets the dialog's default activation handling, such as restoring the focus, run as well.
    event.Skip();
    if (event.GetActive() && m_boundary && m_boundary->IsShown())
        m_boundary->Raise();
}

// Cuts the ties in both directions before the boundary goes. Hiding it can shift activation, and
// Destroy may delete it later than this dialog, so no handler of the dialog may still be bound,
// and KeepBelow(nullptr) takes back the pointer given in the constructor.
CKXScreenShotDlg::~CKXScreenShotDlg()
{
    m_entries.clear();
    Unbind(wxEVT_ACTIVATE, &CKXScreenShotDlg::OnActivate, this);
    if (m_boundary) {
        m_boundary->Unbind(kxEVT_AREA_CHANGED, &CKXScreenShotDlg::OnAreaChanged, this);
        m_boundary->Unbind(kxEVT_AREA_DRAG_END, &CKXScreenShotDlg::OnAreaChanged, this);
        m_boundary->Hide();
        m_boundary->KeepBelow(nullptr);
        m_boundary->Destroy();
        m_boundary = nullptr;
    }
}

void CKXScreenShotDlg::ShowBoundary(bool show)
{
    if (!m_boundary)
        return;
    m_boundary->Show(show);
    if (show)
        m_boundary->Raise();
}

void CKXScreenShotDlg::ShowUsage(bool hasCurrentSlide)
{
    // With a current slide the check boxes are left as they are, including values forced by an
    // earlier call.
    if (!hasCurrentSlide) {
        m_insertImage->SetValue(false);
        m_insertSlide->SetValue(true);
    }
    // The cast picks the overload that takes an index; a bare 0 could equally be a null window or
    // sizer pointer and would not compile.
    m_root->Show(std::size_t(0), hasCurrentSlide);
    m_root->Fit(this);
}

// Rebuilds m_entries and the combo box together, because an item's position is the only link
// between them. Changing one alone would make SelectedWindow return the wrong window.
void CKXScreenShotDlg::ReloadApplications()
{
    m_entries.clear();
    kxEnumAppWindows(m_entries);
    m_applications->Freeze();
    m_applications->Clear();
    m_applications->Append(_("Optionally select an application"));
    for (const KXAppWindowEntry& entry : m_entries)
        m_applications->Append(entry.title, entry.icon ? kxAppWindowIcon(*entry.icon) : wxBitmap());
    // Goes back to the prompt, so a reload drops the earlier choice. Setting the selection in code
    // sends no event, and the boundary stays where it is.
    m_applications->SetSelection(0);
    m_applications->Thaw();
}

KXWindowHandle CKXScreenShotDlg::SelectedWindow() const
{
    // No selection (-1) gives -2 and the prompt gives -1, both meaning no application; item 3
    // gives m_entries[2].
    const int index = m_applications->GetSelection() - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return 0;
    const KXWindowHandle window = m_entries[static_cast<std::size_t>(index)].window;
    // A window that has closed meanwhile has no bounds.
    return KXScreenShot::GetWindowBounds(window).IsEmpty() ? 0 : window;
}

// Moves the boundary on to the chosen application. The flag only sets the order: the window is
// activated before its bounds are read, or after the boundary has been placed. With no live window
// chosen nothing happens.
void CKXScreenShotDlg::FitToApplication(bool bringToTopFirst)
{
    const KXWindowHandle window = SelectedWindow();
    if (!window)
        return;
    KXX11Desktop desktop;
    if (bringToTopFirst)
        desktop.Activate(window);
    // The window may have closed since SelectedWindow looked, so the bounds are tested again;
    // empty ones leave the boundary and the fields alone.
    const wxRect bounds = KXScreenShot::GetWindowBounds(window);
    if (!bounds.IsEmpty()) {
        m_boundary->SetAreaRect(bounds);
        // The fields take the size the area reports, not the one asked for, so they agree with the
        // area should it adjust the rectangle.
        m_width->SetValue(m_boundary->GetAreaRect().width);
        m_height->SetValue(m_boundary->GetAreaRect().height);
    }
    if (!bringToTopFirst)
        desktop.Activate(window);
}

void CKXScreenShotDlg::SelectApplication(int item)
{
    // This sends no selection event, so the fit that OnSelectApplication would do is called
    // directly.
    m_applications->SetSelection(item);
    FitToApplication(true);
}

// Keeps the top left corner: an area of 800 x 600 at (100, 50) set to 640 x 480 stays at (100,
// 50).
void CKXScreenShotDlg::SetBoundarySize(const wxSize& size)
{
    wxRect rect = m_boundary->GetAreaRect();
    rect.SetSize(size);
    m_boundary->SetAreaRect(rect);
    m_width->SetValue(m_boundary->GetAreaRect().width);
    m_height->SetValue(m_boundary->GetAreaRect().height);
}

void CKXScreenShotDlg::ApplyPresetCommand(int id)
{
    // The preset editor (103) is not offered here: the menu is asked for without it.
    wxSize size;
    // The two special ids are tested first; any other id is an index into the preset table if it
    // is not above kxPRESET_LAST_INDEX.
    if (id == kxPRESET_FULL_SCREEN)
        size = ScreenshotDlgPrimarySize();
    else if (id == kxPRESET_PROJECT_SIZE)
        size = m_projectSize;
    else if (const KXCapturePresetSize* preset =
                 id <= kxPRESET_LAST_INDEX ? KXCapturePresetSizes::Get()->GetAt(id) : nullptr)
        size = wxSize(preset->width, preset->height);
    // The size starts at 0 x 0, so an id that matched nothing, or an index without a preset, ends
    // here and changes nothing.
    if (size.x < 1 || size.y < 1)
        return;
    SetBoundarySize(size);
}

void CKXScreenShotDlg::TakeScreenshot()
{
    // Both windows are hidden before the shot is requested, to keep them out of the picture.
    m_boundary->Hide();
    Hide();
    Update();
    // The choices are remembered only when a shot is taken; Cancel leaves the stored ones
    // untouched.
    if (CKXConfigsTableMan* config = ScreenshotDlgConfig()) {
        config->SetBool("screenshot.insertslide", m_insertSlide->GetValue());
        config->SetBool("screenshot.insertimage", m_insertImage->GetValue());
        config->SetLong("screenshot.delay", m_delay->GetValue());
    }
    const int delay = std::clamp(m_delay->GetValue(), kDelayMin, kDelayMax);
    KXScreenShot::Get()->ShootAfter(false, delay);
}

void CKXScreenShotDlg::Cancel()
{
    m_boundary->Hide();
    Hide();
    // The first argument is true here and false for a real shot; a cancel needs no wait.
    KXScreenShot::Get()->ShootAfter(true, 0);
}

void CKXScreenShotDlg::GetResult(KXWindowHandle& window, wxString& name, wxRect& boundary, bool& insertAsImage,
                                 bool& insertAsNewSlide)
{
    // Cleared first, so that an early return or a plain region never leaves a stale window or
    // title with the caller.
    window = 0;
    name.clear();
    boundary = m_boundary ? m_boundary->GetAreaRect() : wxRect();
    if (boundary.IsEmpty())
        return;
    // The rectangles must match exactly. If the application is at (10, 10) and the area has been
    // dragged to (11, 10), the result is a plain region with window 0, although the application is
    // still selected.
    if (const KXWindowHandle selected = SelectedWindow();
        selected && KXScreenShot::GetWindowBounds(selected) == boundary) {
        window = selected;
        // A non-zero handle from SelectedWindow proves that this index lies within m_entries.
        name = m_entries[static_cast<std::size_t>(m_applications->GetSelection() - 1)].title;
    }
    insertAsImage = m_insertImage->GetValue();
    insertAsNewSlide = m_insertSlide->GetValue();
}

void CKXScreenShotDlg::OnReload(wxCommandEvent&)
{
    ReloadApplications();
}

void CKXScreenShotDlg::OnSelectApplication(wxCommandEvent&)
{
    FitToApplication(true);
}

void CKXScreenShotDlg::OnFitToApplication(wxCommandEvent&)
{
    FitToApplication(false);
}

// The reverse of FitToApplication: the application is moved and resized to the area, which itself
// stays put.
void CKXScreenShotDlg::OnFitToBoundary(wxCommandEvent&)
{
    const KXWindowHandle window = SelectedWindow();
    if (!window)
        return;
    KXX11Desktop desktop;
    desktop.Activate(window);
    const wxRect b = m_boundary->GetAreaRect();
    desktop.MoveResizeVisible(window, {b.x, b.y, b.width, b.height});
}

// Serves both fit buttons. They are enabled only while a live application is chosen and its bounds
// differ from the area; once the two agree, neither fit has anything to do.
void CKXScreenShotDlg::OnUpdateFit(wxUpdateUIEvent& event)
{
    const KXWindowHandle window = SelectedWindow();
    event.Enable(window && KXScreenShot::GetWindowBounds(window) != m_boundary->GetAreaRect());
}

void CKXScreenShotDlg::OnSizeSpin(wxSpinEvent&)
{
    // Either field sends both values, so changing the width keeps the height shown beside it.
    SetBoundarySize(wxSize(m_width->GetValue(), m_height->GetValue()));
}

// Handles changes during a drag as well as its end. It only copies the size into the fields and
// must not set the area again, since the area is the source of the event.
void CKXScreenShotDlg::OnAreaChanged(KXCaptureAreaEvent& event)
{
    m_width->SetValue(event.GetRect().width);
    m_height->SetValue(event.GetRect().height);
    event.Skip();
}

void CKXScreenShotDlg::OnDelaySpin(wxSpinEvent& event)
{
    // Stops the control's own step, so that only the step below counts: 500 becomes 600 or 400.
    // The clamp holds the ends: 150 stepped down gives 100, not 50, and 30000 stepped up stays.
    event.Veto();
    const int step = event.GetEventType() == wxEVT_SPIN_UP ? kDelayStep : -kDelayStep;
    m_delay->SetValue(std::clamp(m_delay->GetValue() + step, kDelayMin, kDelayMax));
}

void CKXScreenShotDlg::OnPresetSizes(wxCommandEvent&)
{
    const std::unique_ptr<wxMenu> menu = KXCapturePresetSizes::Get()->GetMenu(false, m_projectSize);
    // The position is relative to the button, so the menu opens just under its lower edge.
    // PopupMenu returns once the menu is closed, which lets the local pointer own it.
    m_presets->PopupMenu(menu.get(), wxPoint(1, m_presets->GetSize().y));
}

void CKXScreenShotDlg::OnPresetCommand(wxCommandEvent& event)
{
    ApplyPresetCommand(event.GetId());
}

void CKXScreenShotDlg::OnTakeScreenshot(wxCommandEvent&)
{
    TakeScreenshot();
}

void CKXScreenShotDlg::OnCancel(wxCommandEvent&)
{
    Cancel();
}

void CKXScreenShotDlg::OnClose(wxCloseEvent& event)
{
    // The title bar's close box cancels; the tool destroys the dialog when it finishes.
    if (event.CanVeto()) {
        // Vetoing keeps the dialog and its controls alive, as Cancel only hides them.
        event.Veto();
        Cancel();
        return;
    }
    // Reached when the close cannot be refused, as with Close(true).
    Destroy();
}

CKXScreenshotTipFrame::CKXScreenshotTipFrame(wxWindow* parent, wxWindowID id, int width, bool printScreen)
    : wxFrame(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1),
              wxBORDER_SUNKEN | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR)
{
    // The width is fixed as a minimum while -1 leaves the height open, to be found from the text
    // at the end.
    SetMinSize(wxSize(width, -1));
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    SetBackgroundColour(background);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_html = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxHW_SCROLLBAR_NEVER | wxHW_NO_SELECTION, "htmlWindow");
    m_html->SetBackgroundColour(background);
    sizer->Add(m_html, 1, wxEXPAND);
    m_html->SetPage("<font face='Tahoma, Verdana'>" + _("Use the mouse to find window/object.") + "<br/>"
                    + (printScreen ? _("Press <b>Print Screen</b> or <b>Ctrl + Left Click</b> to take screenshot")
                                   : _("Press <b>Ctrl + Left Click</b> to take screenshot (another program uses "
                                       "<b>Print Screen</b>)"))
                    + "<br/>"
                    + _("Press <b>Escape</b> to cancel") + "</font>");
    SetSizer(sizer);
    Layout();
    // The text's height is known only after SetPage and after Layout has given the view its width
    // and so its line breaks. There are no scroll bars, so a smaller height would cut off the last
    // lines; Fit then sizes the frame around the view.
    m_html->SetMinSize(wxSize(width, m_html->GetInternalRepresentation()->GetHeight()));
    Fit();
}
