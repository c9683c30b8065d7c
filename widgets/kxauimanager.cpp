#include "widgets/kxauimanager.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/aui/floatpane.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/version.h>

// UpdateLayout replaces the toolkit's Update and works on its protected members, which are
// only known to stay put within one release series.
static_assert(wxCHECK_VERSION(3, 2, 0) && !wxCHECK_VERSION(3, 3, 0),
              "CKXAuiManager::UpdateLayout follows wxAuiManager::Update of wxWidgets 3.2");

namespace {

constexpr unsigned char kCloseGlyph[24] = {0xff, 0x3f, 0xff, 0x3f, 0xf3, 0x3c, 0x67, 0x3e, 0x0f, 0x3f, 0x9f, 0x3f,
                                           0x0f, 0x3f, 0x67, 0x3e, 0xf3, 0x3c, 0xff, 0x3f, 0xff, 0x3f, 0xff, 0x3f};
constexpr unsigned char kPinGlyph[24] = {0xff, 0x3f, 0x07, 0x3f, 0x37, 0x3f, 0x37, 0x3f, 0x37, 0x3f, 0x37, 0x3f,
                                         0x37, 0x3f, 0x03, 0x3e, 0xdf, 0x3f, 0xdf, 0x3f, 0xdf, 0x3f, 0xff, 0x3f};
constexpr int kGlyphSize = 12;
const wxColour kGlyphMask(123, 123, 123);

wxBitmap FromBundle(const wxBitmapBundle& bundle, wxWindow* window)
{
    return window ? bundle.GetBitmapFor(window) : bundle.GetBitmap(wxDefaultSize);
}

} // namespace

CKXAuiDocArt::CKXAuiDocArt()
{
    SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, wxColour(244, 244, 244));
    SetColour(wxAUI_DOCKART_SASH_COLOUR, wxColour(244, 247, 252));
    SetColour(wxAUI_DOCKART_BORDER_COLOUR, wxColour(164, 164, 164));
    SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, wxColour(164, 208, 241));
    SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, wxColour(255, 255, 255));
    SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, *wxBLACK);
    SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, wxColour(255, 255, 255));
    SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, wxColour(218, 236, 255));
    SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, wxColour(67, 78, 84));
    SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 1);
    SetMetric(wxAUI_DOCKART_CAPTION_SIZE, 20);

    for (const bool active : {false, true}) {
        const wxColour& ink = active ? m_activeCaptionTextColour : m_inactiveCaptionTextColour;
        m_close[active] = MakeGlyph(kCloseGlyph, ink);
        m_pin[active] = MakeGlyph(kPinGlyph, ink);
    }
    // Drawing that bypasses DrawPaneButton still shows the same glyphs.
    m_inactiveCloseBitmap = wxBitmapBundle(m_close[0]);
    m_activeCloseBitmap = wxBitmapBundle(m_close[1]);
    m_inactivePinBitmap = wxBitmapBundle(m_pin[0]);
    m_activePinBitmap = wxBitmapBundle(m_pin[1]);
}

wxBitmap CKXAuiDocArt::MakeGlyph(const unsigned char (&rows)[24], const wxColour& colour)
{
    wxImage image(kGlyphSize, kGlyphSize);
    for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < kGlyphSize; ++x) {
            const bool set = (rows[y * 2 + x / 8] >> (x % 8)) & 1;
            const wxColour& pixel = set ? kGlyphMask : colour;
            image.SetRGB(x, y, pixel.Red(), pixel.Green(), pixel.Blue());
        }
    }
    image.SetMaskColour(kGlyphMask.Red(), kGlyphMask.Green(), kGlyphMask.Blue());
    return wxBitmap(image);
}

void CKXAuiDocArt::DrawPaneButton(wxDC& dc, wxWindow* window, int button, int buttonState, const wxRect& area,
                                  wxAuiPaneInfo& pane)
{
    const bool active = (pane.state & wxAuiPaneInfo::optionActive) != 0;
    wxBitmap glyph;
    switch (button) {
    case wxAUI_BUTTON_MAXIMIZE_RESTORE:
        if (pane.IsMaximized())
            glyph = FromBundle(active ? m_activeRestoreBitmap : m_inactiveRestoreBitmap, window);
        else
            glyph = FromBundle(active ? m_activeMaximizeBitmap : m_inactiveMaximizeBitmap, window);
        break;
    case wxAUI_BUTTON_PIN:
        glyph = m_pin[active];
        break;
    default:
        glyph = m_close[active];
        break;
    }
    if (!glyph.IsOk())
        return;

    wxRect rect = area;
    rect.y = area.y + area.height / 2 - glyph.GetHeight() / 2;
    rect.height = area.y + area.height - rect.y - 1;
    if (buttonState == wxAUI_BUTTON_STATE_PRESSED)
        rect.Offset(1, 1);
    if (buttonState == wxAUI_BUTTON_STATE_PRESSED || buttonState == wxAUI_BUTTON_STATE_HOVER) {
        const wxColour caption = active ? m_activeCaptionColour : m_inactiveCaptionColour;
        dc.SetBrush(wxBrush(caption.ChangeLightness(120)));
        dc.SetPen(wxPen(caption.ChangeLightness(70)));
        dc.DrawRectangle(rect.x - 1, rect.y - 1, rect.width + 1, rect.height + 1);
    }
    dc.DrawBitmap(glyph, rect.x, rect.y, true);
}

wxBEGIN_EVENT_TABLE(CKXAuiManager, wxAuiManager)
    EVT_CHILD_FOCUS(CKXAuiManager::OnChildFocus)
    EVT_LEFT_DOWN(CKXAuiManager::OnLeftDown)
    EVT_IDLE(CKXAuiManager::OnIdle)
wxEND_EVENT_TABLE()

CKXAuiManager::CKXAuiManager(wxWindow* managedWindow, unsigned int flags) : wxAuiManager(managedWindow, flags)
{
    SetArtProvider(new CKXAuiDocArt);
}

CKXAuiManager::~CKXAuiManager() = default;

CKXAuiDocArt* CKXAuiManager::Art()
{
    return dynamic_cast<CKXAuiDocArt*>(GetArtProvider());
}

wxBitmap CKXAuiManager::GetPinBitmap(bool active)
{
    CKXAuiDocArt* art = Art();
    return art ? art->GetPinBitmap(active) : wxBitmap();
}

wxBitmap CKXAuiManager::GetCloseBitmap(bool active)
{
    CKXAuiDocArt* art = Art();
    return art ? art->GetCloseBitmap(active) : wxBitmap();
}

wxColour CKXAuiManager::GetCaptionGradientColour(bool active)
{
    CKXAuiDocArt* art = Art();
    return art ? art->GetCaptionGradientColour(active) : wxColour();
}

wxColour CKXAuiManager::GetCaptionColour(bool active)
{
    CKXAuiDocArt* art = Art();
    return art ? art->GetCaptionColour(active) : wxColour();
}

wxPen CKXAuiManager::GetBorderPen()
{
    CKXAuiDocArt* art = Art();
    return art ? art->GetBorderPen() : wxPen();
}

void CKXAuiManager::UpdateLayout()
{
    if (!m_frame)
        return;
    m_hoverButton = nullptr;
    m_actionPart = nullptr;

    wxRect area = wxGetClientDisplayRect();
    if (m_frame->IsShown())
        area = m_frame->GetRect();
    area.Deflate(50);

    const size_t count = m_panes.GetCount();
    int lastRow = 0;
    for (size_t i = 0; i < count; ++i) {
        wxAuiPaneInfo& pane = m_panes[i];
        if (pane.IsFloating())
            continue;
        lastRow = std::max(lastRow, pane.dock_row);
        if (!pane.frame)
            continue;
        // Docked again: the pane's window goes back to the frame and its floating frame goes.
        pane.window->SetSize(1, 1);
        if (m_actionWindow == pane.frame) {
            if (m_frame->HasCapture())
                m_frame->ReleaseMouse();
            m_action = actionNone;
            m_actionWindow = nullptr;
        }
        if (pane.frame->IsShown())
            pane.frame->Show(false);
        pane.window->Reparent(m_frame);
        pane.frame->SetSizer(nullptr);
        pane.frame->Destroy();
        pane.frame = nullptr;
    }

    // A pane placed beyond what this screen shows (a layout stored on a larger display)
    // gets a row of its own rather than staying out of reach.
    const auto giveRowsToPanesBeyond = [&] {
        bool moved = false;
        for (size_t i = 0; i < count; ++i) {
            wxAuiPaneInfo& pane = m_panes[i];
            if (pane.IsFloating())
                continue;
            const bool across = pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM;
            const int extent = across ? area.width : area.height;
            if (pane.dock_pos < 0 || pane.dock_pos > extent) {
                pane.dock_row = ++lastRow;
                pane.dock_pos = 0;
                moved = true;
            }
        }
        return moved;
    };
    giveRowsToPanesBeyond();

    m_frame->SetSizer(nullptr);
    wxSizer* sizer = LayoutAll(m_panes, m_docks, m_uiParts, false);
    // The layout packs a row's toolbars side by side and stores where each went: one pushed
    // beyond by its neighbours gets its row now, as the next pass would give it (at the next
    // start, once stored), so that the rows shown are the rows stored and found again.
    if (giveRowsToPanesBeyond()) {
        delete sizer;
        sizer = LayoutAll(m_panes, m_docks, m_uiParts, false);
    }

    for (size_t i = 0; i < count; ++i) {
        wxAuiPaneInfo& pane = m_panes[i];
        if (pane.IsFloating()) {
            wxPoint& at = pane.floating_pos;
            at.y = std::max(at.y, area.GetTop());
            at.y = std::min(at.y, area.GetBottom());
            at.x = std::min(at.x, area.GetRight());
            at.x = std::max(at.x, area.GetLeft());
            if (pane.frame) {
                // Moving a frame to where it already is still costs a round trip to the server.
                if (pane.frame->GetPosition() != pane.floating_pos || pane.frame->GetSize() != pane.floating_size)
                    pane.frame->SetSize(pane.floating_pos.x, pane.floating_pos.y, pane.floating_size.x,
                                        pane.floating_size.y, wxSIZE_USE_EXISTING);
                if (pane.frame->GetLabel() != pane.caption)
                    pane.frame->SetLabel(pane.caption);
                if (pane.frame->IsShown() != pane.IsShown())
                    pane.frame->Show(pane.IsShown());
            } else {
                wxAuiFloatingFrame* frame = CreateFloatingFrame(m_frame, pane);
                if (m_action == actionDragFloatingPane && (m_flags & wxAUI_MGR_TRANSPARENT_DRAG))
                    frame->SetTransparent(150);
                frame->SetPaneWindow(pane);
                pane.frame = frame;
                if (pane.IsShown() && !frame->IsShown())
                    frame->Show();
            }
        } else if (pane.window && pane.window->IsShown() != pane.IsShown()) {
            pane.window->Show(pane.IsShown());
        }
        if (!(m_flags & wxAUI_MGR_ALLOW_ACTIVE_PANE))
            pane.state &= ~wxAuiPaneInfo::optionActive;
    }

    std::vector<wxRect> before(count);
    for (size_t i = 0; i < count; ++i) {
        const wxAuiPaneInfo& pane = m_panes[i];
        if (pane.window && pane.IsShown() && pane.IsDocked())
            before[i] = pane.rect;
    }

    m_frame->SetSizer(sizer);
    m_frame->SetAutoLayout(false);
    DoFrameLayout();

    for (size_t i = 0; i < count; ++i) {
        const wxAuiPaneInfo& pane = m_panes[i];
        if (pane.window && pane.window->IsShown() && pane.IsDocked() && pane.rect != before[i]) {
            pane.window->Refresh();
            pane.window->Update();
        }
    }
    Repaint();
}

void CKXAuiManager::SetPaneCaption(wxAuiPaneInfo& pane, const wxString& caption)
{
    if (pane.caption == caption)
        return;
    pane.Caption(caption);
    if (!m_frame || !pane.IsDocked() || !pane.HasCaption()) {
        UpdateLayout();
        return;
    }
    bool painted = false;
    for (size_t i = 0; i < m_uiParts.GetCount(); ++i) {
        const wxAuiDockUIPart& part = m_uiParts[i];
        if (part.type == wxAuiDockUIPart::typeCaption && part.pane == &pane) {
            m_frame->RefreshRect(part.rect, false);
            painted = true;
        }
    }
    if (!painted)
        UpdateLayout();
}

bool CKXAuiManager::IsLoadablePerspective(const wxString& perspective)
{
    // The toolkit hides every pane before it reads the panes named, and stops on a key it
    // does not know: text that names none of ours, or other keys, would leave no usable layout.
    static const std::set<wxString> keys = {"name", "caption", "state", "dir",  "layer", "row",
                                            "pos",  "prop",    "bestw", "besth", "minw", "minh",
                                            "maxw", "maxh",    "floatx", "floaty", "floatw", "floath"};
    wxString text = perspective;
    text.Replace("\\|", "\a");
    text.Replace("\\;", "\b");
    const wxArrayString parts = wxSplit(text, '|', '\0');
    if (parts.empty() || parts[0] != "layout2")
        return false;
    bool ours = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        wxString part = parts[i];
        part.Trim(true);
        if (part.empty())
            break;
        if (part.StartsWith("dock_size"))
            continue;
        for (const wxString& field : wxSplit(part, ';', '\0')) {
            wxString key = field.BeforeFirst('=').Lower();
            key.Trim(true).Trim(false);
            if (key.empty())
                break;
            if (!keys.contains(key))
                return false;
            if (key == "name") {
                wxString name = field.AfterFirst('=');
                name.Trim(true).Trim(false);
                ours = ours || GetPane(name).IsOk();
            }
        }
    }
    return ours;
}

bool CKXAuiManager::LoadPerspectiveKeepCaptions(const wxString& perspective, bool update)
{
    if (IsLoadablePerspective(perspective)) {
        std::map<wxString, wxString> captions;
        for (size_t i = 0; i < m_panes.GetCount(); ++i)
            captions[m_panes[i].name] = m_panes[i].caption;
        LoadPerspective(perspective, false);
        for (size_t i = 0; i < m_panes.GetCount(); ++i) {
            if (const auto it = captions.find(m_panes[i].name); it != captions.end())
                m_panes[i].Caption(it->second);
        }
    }
    if (update)
        UpdateLayout();
    return true;
}

void CKXAuiManager::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    if (!(m_flags & wxAUI_MGR_ALLOW_ACTIVE_PANE))
        return;
    wxWindow* focused = event.GetWindow();
    wxWindow* paneWindow = focused;
    while (paneWindow && !GetPane(paneWindow).IsOk())
        paneWindow = paneWindow->GetParent();
    // The toolkit's own handler, which runs next, takes the pane window itself.
    if (!paneWindow || paneWindow == focused || (GetPane(paneWindow).state & wxAuiPaneInfo::optionActive))
        return;
    for (size_t i = 0; i < m_panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = m_panes[i];
        if (pane.window == paneWindow)
            pane.state |= wxAuiPaneInfo::optionActive;
        else
            pane.state &= ~wxAuiPaneInfo::optionActive;
    }
    m_frame->Refresh();
}

void CKXAuiManager::OnLeftDown(wxMouseEvent& event)
{
    m_clicked = true;
    event.Skip();
}

void CKXAuiManager::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_clicked)
        return;
    m_clicked = false;
    // A click on a sash or caption takes the focus from the pane that had it; give it back.
    for (size_t i = 0; i < m_panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = m_panes[i];
        if (!(pane.state & wxAuiPaneInfo::optionActive) || pane.IsFloating())
            continue;
        if (pane.window) {
            wxWindow* focus = wxWindow::FindFocus();
            while (focus && focus != pane.window)
                focus = focus->GetParent();
            if (!focus)
                pane.window->SetFocus();
        }
        break;
    }
}
