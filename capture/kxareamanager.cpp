#include "capture/kxareamanager.h"

#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturemanager.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

namespace {

// The settings table, or null before the program's settings exist.
CKXConfigsTableMan* AreaSettingsTable()
{
    return KXConfig::Get()->GetConfigTable();
}

} // namespace

KXAreaManager::KXAreaManager(wxWindow* parent, const wxRect& rect, bool automation)
    : m_manager(KXCaptureManager::Get()), m_screenRect(kxGetVirtualScreenRect()), m_crosshairTimer(this)
{
    if (automation)
        m_area = std::make_unique<KXCaptureArea4UIA>(parent, rect);
    else
        m_area = std::make_unique<KXCaptureAreaNormal>(parent, rect, kxAREA_POS_SETTABLE | kxAREA_USER_MOVE | kxAREA_BUSY);
    Init(parent, true);
    // An attached panel starts under the area, not at its stored place; a detached one stays
    // where the author put it.
    PlacePanel(m_area->GetRect(), false);
}

KXAreaManager::KXAreaManager(wxWindow* parent, const wxRect& rect, int style)
    : m_screenRect(kxGetVirtualScreenRect()), m_crosshairTimer(this)
{
    m_area = std::make_unique<KXCaptureAreaNormal>(parent, rect, style);
    Init(parent, false);
    PlacePanel(m_area->GetRect(), true);
}

void KXAreaManager::Init(wxWindow* parent, bool readSettings)
{
    m_panel = new KXCaptureCmdsFrame(parent, wxDefaultPosition);
    if (readSettings) {
        CKXConfigsTableMan* table = AreaSettingsTable();
        m_panel->m_detached = table ? !table->GetBool("capture.cmdframe.attached", true) : false;
        m_panel->Move(table ? table->GetInt("capture.cmdframe.pos.x", 0) : 0,
                      table ? table->GetInt("capture.cmdframe.pos.y", 0) : 0);
    }
    m_area->Bind(kxEVT_AREA_CHANGED, &KXAreaManager::OnAreaChanged, this);
    m_area->Bind(kxEVT_AREA_MOVE, &KXAreaManager::OnAreaMove, this);
    Bind(wxEVT_TIMER, &KXAreaManager::OnCrosshairTimer, this);
}

KXAreaManager::~KXAreaManager()
{
    Destroy();
}

void KXAreaManager::Destroy()
{
    m_crosshairTimer.Stop();
    if (m_area) {
        m_area->Unbind(kxEVT_AREA_CHANGED, &KXAreaManager::OnAreaChanged, this);
        m_area->Unbind(kxEVT_AREA_MOVE, &KXAreaManager::OnAreaMove, this);
        m_area.reset();
    }
    if (m_panel) {
        m_panel->Destroy();
        m_panel = nullptr;
    }
}

void KXAreaManager::Show()
{
    if (!m_area)
        return;
    m_area->Show(true);
    CKXConfigsTableMan* table = AreaSettingsTable();
    const bool showPanel = table ? table->GetBool("capture.cmdframe.show", true) : true;
    m_panel->Show(showPanel);
    if (showPanel) {
        m_panel->Raise();
        if (m_manager)
            m_panel->StartTimer();
    }
}

void KXAreaManager::Hide()
{
    if (m_area)
        m_area->Show(false);
    if (m_panel)
        m_panel->Hide();
}

wxRect KXAreaManager::GetRect() const
{
    return m_area ? m_area->GetRect() : wxRect();
}

void KXAreaManager::MoveArea(const wxRect& rect)
{
    KXCaptureAreaEvent event(kxEVT_AREA_MOVE, -1, rect);
    OnAreaMove(event);
}

void KXAreaManager::ShowBusy(bool on)
{
    if (m_area)
        m_area->ShowBusy(on);
}

void KXAreaManager::ShowCrosshair(bool on, int delayMs)
{
    if (delayMs > 0) {
        m_pendingCrosshair = on;
        m_crosshairTimer.StartOnce(delayMs);
        return;
    }
    m_crosshairTimer.Stop();
    if (m_area)
        m_area->ShowCrosshair(on);
}

void KXAreaManager::OnCrosshairTimer(wxTimerEvent&)
{
    m_crosshairTimer.Stop();
    if (m_area)
        m_area->ShowCrosshair(m_pendingCrosshair);
}

void KXAreaManager::CentrePointer()
{
    if (m_area)
        m_area->CentrePointer();
}

bool KXAreaManager::ComputePan(const wxRect& c, int px, int py, int speed, int sw, int sh, wxPoint& to)
{
    if (c.width >= sw && c.height >= sh)
        return false;
    // One axis: the wanted start for pointer p over [start, start + size) on a screen of
    // extent, cut to the speed.
    const auto axis = [speed](int p, int start, int size, int extent) {
        int wanted = start;
        if (p < start + (size >> 2)) {
            wanted = std::max(0, p - (size >> 1));
        } else if (p > start + ((3 * size) >> 2)) {
            wanted = p - (size >> 1);
            if (wanted + size >= extent)
                wanted = extent - size;
        }
        if (wanted - start > speed)
            wanted = start + speed;
        else if (start - wanted > speed)
            wanted = start - speed;
        return wanted;
    };
    to = wxPoint(axis(px, c.x, c.width, sw), axis(py, c.y, c.height, sh));
    return to != c.GetTopLeft();
}

void KXAreaManager::AutoPan(int px, int py, int speed)
{
    if (!m_manager || !m_area)
        return;
    const wxRect c = m_manager->GetCaptureRect();
    wxPoint to;
    if (!ComputePan(c, std::max(0, px), std::max(0, py), speed, m_screenRect.width, m_screenRect.height, to))
        return;
    m_area->QueueEvent(new KXCaptureAreaEvent(kxEVT_AREA_MOVE, -1, wxRect(to, c.GetSize())));
}

void KXAreaManager::SavePanelState()
{
    CKXConfigsTableMan* table = AreaSettingsTable();
    if (!table || !m_panel)
        return;
    const wxPoint pos = m_panel->GetPosition();
    table->SetBool("capture.cmdframe.attached", !m_panel->m_detached);
    table->SetLong("capture.cmdframe.pos.x", pos.x);
    table->SetLong("capture.cmdframe.pos.y", pos.y);
    table->SetBool("capture.cmdframe.show", m_panel->IsShown());
}

void KXAreaManager::PlacePanel(const wxRect& a, bool reattach)
{
    if (!m_panel)
        return;
    wxRect p = m_panel->GetScreenRect();
    const wxRect o = wxRect(a).Inflate(10);
    if (m_panel->m_detached && reattach) {
        const wxRect q = wxRect(p).Inflate(4);
        if (!o.Contains(q) && o.Intersects(q))
            m_panel->m_detached = false;
    }
    if (m_panel->m_detached)
        return;
    p.SetPosition(wxPoint(o.GetLeft() + 4, o.GetBottom() + 4));
    if (p.GetLeft() < m_screenRect.GetLeft())
        p.x = m_screenRect.GetLeft();
    if (p.GetRight() > m_screenRect.GetRight())
        p.x = m_screenRect.GetRight() - p.width;
    if (p.GetBottom() >= m_screenRect.GetBottom()) {
        p.y = o.GetTop() - p.height - 4;
        if (p.GetTop() <= m_screenRect.GetTop()) {
            p.x = a.GetRight() - 4 - p.width;
            p.y = a.GetBottom() - 4 - p.height;
        }
    }
    m_panel->Move(p.GetPosition());
}

void KXAreaManager::OnAreaChanged(KXCaptureAreaEvent& event)
{
    PlacePanel(event.GetRect(), true);
    if (m_manager)
        m_manager->SetCaptureRect(event.GetRect());
    event.Skip();
}

void KXAreaManager::OnAreaMove(KXCaptureAreaEvent& event)
{
    if (!m_area)
        return;
    m_area->SetRect(event.GetRect());
    const wxRect r = m_area->GetRect();
    PlacePanel(r, false);
    if (m_manager)
        m_manager->SetCaptureRect(r);
}
