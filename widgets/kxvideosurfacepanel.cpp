/*
 * Connects a double-buffered video surface to a window. The play thread swaps buffers and queues
 * an event, the GUI thread answers it with a repaint, and the paint handler draws the front buffer
 * under its lock, or the background when there is no picture. Mouse and menu handlers change the
 * player's state, the aspect lock and the scaling quality, which the next paint reads. Drawing
 * stays on the GUI thread, so the queued event is the one link from the play thread to the window.
 */
#include "widgets/kxvideosurfacepanel.h"

#include <memory>

#include <wx/dcclient.h>
#include <wx/menu.h>

wxDEFINE_EVENT(kxEVT_VIDEO_FRAME_READY, wxCommandEvent);

CKXGraphicsContextVideoSurface::CKXGraphicsContextVideoSurface(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                               const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    SetBackgroundColour(*wxBLACK);
    ClearBackground();
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &CKXGraphicsContextVideoSurface::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CKXGraphicsContextVideoSurface::OnEraseBackground, this);
    Bind(wxEVT_SIZE, &CKXGraphicsContextVideoSurface::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CKXGraphicsContextVideoSurface::OnLeftDown, this);
    Bind(wxEVT_RIGHT_UP, &CKXGraphicsContextVideoSurface::OnRightUp, this);
    Bind(wxEVT_MENU, &CKXGraphicsContextVideoSurface::OnLockAspectRatio, this, ID_LOCK_ASPECT_RATIO);
    Bind(wxEVT_UPDATE_UI, &CKXGraphicsContextVideoSurface::OnUpdateLockAspectRatio, this, ID_LOCK_ASPECT_RATIO);
    // The quality ids are consecutive, so one range binding serves all three and the handlers tell
    // them apart by event id.
    Bind(wxEVT_MENU, &CKXGraphicsContextVideoSurface::OnQuality, this, ID_QUALITY_HIGH, ID_QUALITY_LOW);
    Bind(wxEVT_UPDATE_UI, &CKXGraphicsContextVideoSurface::OnUpdateQuality, this, ID_QUALITY_HIGH, ID_QUALITY_LOW);
    Bind(kxEVT_VIDEO_FRAME_READY, &CKXGraphicsContextVideoSurface::OnPictureReady, this);
}

CKXGraphicsContextVideoSurface::~CKXGraphicsContextVideoSurface()
{
    // First, while the whole object stands: no surface call may reach it afterwards.
    ClosePlayer();
}

void CKXGraphicsContextVideoSurface::SwapBuffers()
{
    CKXDoubleBufferVideoSurface::SwapBuffers();
    // Queued rather than processed at once, because this runs on the play thread and windows may
    // be touched only on the GUI thread.
    AddPendingEvent(wxCommandEvent(kxEVT_VIDEO_FRAME_READY, 0));
}

// A 1920x1080 picture in an 800x600 client is wider in proportion (1.78 against 1.33), so the
// width stays 800, the height becomes 800 * 1080 / 1920 = 450 and the top is (600 - 450) / 2 = 75.
wxRect CKXGraphicsContextVideoSurface::PictureRect(const wxSize& picture, const wxSize& client, bool lockAspectRatio)
{
    int w = client.x;
    int h = client.y;
    // A zero size would divide by zero below; such a picture, like an unlocked one, gets the whole
    // client area.
    if (lockAspectRatio && picture.x > 0 && picture.y > 0 && client.x > 0 && client.y > 0) {
        if (static_cast<double>(picture.x) / picture.y > static_cast<double>(client.x) / client.y)
            h = client.x * picture.y / picture.x;
        else
            w = client.y * picture.x / picture.y;
    }
    return wxRect((client.x - w) / 2, (client.y - h) / 2, w, h);
}

void CKXGraphicsContextVideoSurface::OnPaint(wxPaintEvent&)
{
    // Must be created before any early return: a paint handler without a wxPaintDC leaves the area
    // invalid and gets asked again.
    wxPaintDC dc(this);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromDC(dc));
    if (!context || !context->IsOk())
        return;
    context->SetInterpolationQuality(m_quality == ID_QUALITY_HIGH ? 0 : m_quality == ID_QUALITY_LOW ? 2 : 1);
    const wxSize client = GetClientSize();
    const int front = GetFrontIndex();
    if (front == 1 || front == 2) {
        // Held from the size query to the end of the drawing, so the bitmap can't change between
        // them; both ways out of this block release it.
        LockBuffer(front, true);
        const CKXGraphicsBitmap* buffer = Buffer(front);
        if (!buffer->IsNull()) {
            const wxRect r =
                PictureRect(wxSize(buffer->GetWidth(), buffer->GetHeight()), client, m_lockAspectRatio);
            context->DrawBitmap(*buffer, r.x, r.y, r.width, r.height, 255);
            LockBuffer(front, false);
            return;
        }
        LockBuffer(front, false);
    }
    context->SetPen(CKXGraphicsPen());
    context->SetBrushFromWx(wxBrush(GetBackgroundColour()));
    // One pixel larger on each side, so that no edge of the client area is left unpainted.
    context->DrawRectangle(-1, -1, client.x + 2, client.y + 2);
}

void CKXGraphicsContextVideoSurface::OnEraseBackground(wxEraseEvent& event)
{
    event.Skip();
}

void CKXGraphicsContextVideoSurface::OnSize(wxSizeEvent& event)
{
    // Erases too, since the picture's rectangle moves with the size and the old one would show in
    // the bars.
    Refresh(true);
    event.Skip();
}

void CKXGraphicsContextVideoSurface::OnPictureReady(wxCommandEvent&)
{
    Refresh(false);
}

void CKXGraphicsContextVideoSurface::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    // Drops a click that arrives while Pause or Resume is still running, for instance through a
    // nested event loop.
    if (m_clickGuard)
        return;
    m_clickGuard = true;
    CKXMediaPlayer* player = GetPlayer();
    const int state = player->GetState();
    if (state == CKXMediaPlayer::kPlaying)
        player->Pause();
    else if (state == CKXMediaPlayer::kPaused)
        player->Resume();
    Refresh(false);
    m_clickGuard = false;
}

void CKXGraphicsContextVideoSurface::OnRightUp(wxMouseEvent& event)
{
    wxMenu menu;
    menu.AppendCheckItem(ID_LOCK_ASPECT_RATIO, _("Lock Aspect Ratio"));
    auto* quality = new wxMenu;
    quality->AppendCheckItem(ID_QUALITY_HIGH, _("High"));
    quality->AppendCheckItem(ID_QUALITY_MEDIUM, _("Medium"));
    quality->AppendCheckItem(ID_QUALITY_LOW, _("Low"));
    menu.AppendSubMenu(quality, _("Quality"));
    // Blocks until the menu closes, so the menu can live on the stack; the submenu belongs to it.
    // The check marks come from the update handlers bound in the constructor.
    PopupMenu(&menu, event.GetPosition());
}

void CKXGraphicsContextVideoSurface::OnLockAspectRatio(wxCommandEvent&)
{
    m_lockAspectRatio = !m_lockAspectRatio;
    ClearBackground();
    Refresh(false);
}

void CKXGraphicsContextVideoSurface::OnUpdateLockAspectRatio(wxUpdateUIEvent& event)
{
    event.Check(m_lockAspectRatio);
}

void CKXGraphicsContextVideoSurface::OnQuality(wxCommandEvent& event)
{
    // The menu id itself is the stored setting; OnPaint maps it to an interpolation value.
    m_quality = event.GetId();
}

void CKXGraphicsContextVideoSurface::OnUpdateQuality(wxUpdateUIEvent& event)
{
    event.Check(event.GetId() == m_quality);
}
