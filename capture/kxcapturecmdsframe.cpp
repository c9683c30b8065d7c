/*
 * Draws the panel shown during a capture and turns clicks on it into commands for the capture
 * manager. BuildLayout measures the texts once and prepares the unchanging pictures; Render
 * composes a new picture from them and from the state in m_layout and m_level, then hands it to
 * UpdateLayered. The timer, the mouse handlers and the audio readings change that state on the GUI
 * thread. Sound arrives in OnAudioFrame on the recording thread, which keeps its own sums and
 * passes them over as queued events. Clicks are queued too, and OnButton checks the manager's
 * state before posting them.
 */
#include "capture/kxcapturecmdsframe.h"

#include <cmath>
#include <memory>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "core/kxkeynames.h"
#include "core/kxvaluetext.h"
#include "media/kxmediautils.h"

wxDEFINE_EVENT(kxEVT_AUDIO_FRAME, CKXAudioFrameEvent);

CKXAudioFrameEvent::CKXAudioFrameEvent(double sum, double count, bool end)
    : wxEvent(wxID_ANY, kxEVT_AUDIO_FRAME), m_sum(sum), m_count(count), m_end(end)
{
}

namespace {

// The ids follow the order of the buttons, because OnLeftUp adds the hit code to the first one:
// code 2 gives 17125 + 2 - 1 = 17126, the stop command. Another order or a gap would send the
// wrong command.
enum : int
{
    kCmdsPauseResume = 17125,
    kCmdsStop = 17126,
    kCmdsDiscard = 17127,
};

// CmdsTextWidth and DrawCmdsText share this font, so the boxes sized in BuildLayout fit the text
// drawn later.
wxFont CmdsArial(int points)
{
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial");
}

// Measures on a one-pixel bitmap, since nothing is drawn. Without a usable context the width is 0,
// and BuildLayout then stays at its base width of 100.
double CmdsTextWidth(const wxString& text, int points)
{
    CKXGraphicsBitmap scratch(1, 1);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(scratch));
    if (!gc || !gc->IsOk())
        return 0;
    gc->SetFont(gc->CreateFont(CmdsArial(points), *wxWHITE));
    double w = 0;
    double h = 0;
    gc->GetTextExtent(text, &w, &h, nullptr, nullptr);
    return w;
}

// Looks in resources/icons beside the executable. On failure the result is a null bitmap, which
// Render detects with IsNull.
CKXGraphicsBitmap LoadCmdsIcon(const wxString& name)
{
    const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    wxFileName path(exe.GetPath(), name);
    path.AppendDir("resources");
    path.AppendDir("icons");
    wxImage image;
    // A missing or broken icon falls back to a drawn one; no message during a capture.
    wxLogNull quiet;
    if (!path.FileExists() || !image.LoadFile(path.GetFullPath(), wxBITMAP_TYPE_PNG))
        return {};
    return CKXGraphicsBitmap(image);
}

// The text is centred vertically in box. With centreX set the passed x is replaced, which is why
// Render can pass 0 for the elapsed time.
void DrawCmdsText(CKXGraphicsContext& gc, const wxString& text, int points, const wxColour& colour, double x,
                  const wxRect& box, bool centreX)
{
    gc.SetFont(gc.CreateFont(CmdsArial(points), colour));
    double w = 0;
    double h = 0;
    gc.GetTextExtent(text, &w, &h, nullptr, nullptr);
    if (centreX)
        x = box.x + (box.width - w) / 2;
    gc.DrawText(text, x, box.y + (box.height - h) / 2);
}

// A plain stand-in for a button icon the program folder lacks.
void DrawCmdsGlyph(CKXGraphicsContext& gc, int kind, double x, double y)
{
    // The shapes fit the 24 by 24 cell at x, y that HitTest checks. The first button uses kind 0
    // or 1 depending on the pause state, so stop and discard are kinds 2 and 3.
    gc.SetPen(CKXGraphicsPen());
    gc.SetBrush(gc.CreateBrush(wxBrush(*wxWHITE)));
    switch (kind) {
    case 0: // pause
        gc.DrawRectangle(x + 6, y + 4, 4, 16);
        gc.DrawRectangle(x + 14, y + 4, 4, 16);
        break;
    case 1: { // continue
        CKXGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(x + 6, y + 4);
        path.AddLineToPoint(x + 20, y + 12);
        path.AddLineToPoint(x + 6, y + 20);
        path.CloseSubpath();
        gc.FillPath(path, KXFillRule::Winding);
        break;
    }
    case 2: // stop
        gc.DrawRectangle(x + 5, y + 5, 14, 14);
        break;
    default: { // discard
        wxPen pen(*wxWHITE, 3);
        gc.SetPen(gc.CreatePen(pen));
        gc.StrokeLine(x + 5, y + 5, x + 19, y + 19);
        gc.StrokeLine(x + 19, y + 5, x + 5, y + 19);
        break;
    }
    }
}

} // namespace

// The window starts at one pixel because its size is known only after BuildLayout has measured the
// texts; equal minimum and maximum sizes then pin it. The first Render comes last, as it needs
// both the layout and the icons.
KXCaptureCmdsFrame::KXCaptureCmdsFrame(wxWindow* parent, const wxPoint& pos)
    : KXLayeredFrame(parent, wxID_ANY, wxRect(pos, wxSize(1, 1))), m_refreshTimer(this)
{
    BuildLayout();
    SetMinSize(m_layout.size);
    SetMaxSize(m_layout.size);
    SetSize(m_layout.size);
    m_layout.pauseIcon = LoadCmdsIcon("capture_pause_resume_24.png");
    m_layout.continueIcon = LoadCmdsIcon("capture_continue_24.png");
    m_layout.stopIcon = LoadCmdsIcon("capture_stop_24.png");
    m_layout.discardIcon = LoadCmdsIcon("capture_discard_24.png");
    Bind(wxEVT_TIMER, &KXCaptureCmdsFrame::OnTimer, this);
    Bind(wxEVT_LEFT_DOWN, &KXCaptureCmdsFrame::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &KXCaptureCmdsFrame::OnLeftUp, this);
    Bind(wxEVT_MOTION, &KXCaptureCmdsFrame::OnMotion, this);
    Bind(wxEVT_BUTTON, &KXCaptureCmdsFrame::OnButton, this, 17124, 17127);
    Bind(kxEVT_AUDIO_FRAME, &KXCaptureCmdsFrame::OnAudioLevel, this);
    Render();
}

KXCaptureCmdsFrame::~KXCaptureCmdsFrame()
{
    // Stopped and unbound first, so that neither a tick nor a queued level reading calls Render
    // while the panel is being destroyed.
    m_refreshTimer.Stop();
    Unbind(wxEVT_TIMER, &KXCaptureCmdsFrame::OnTimer, this);
    Unbind(kxEVT_AUDIO_FRAME, &KXCaptureCmdsFrame::OnAudioLevel, this);
}

// The result is never empty: with hot keys off it holds the single tip, otherwise at least three
// lines. GetCurrentHint relies on that, and on the two full-motion hints standing next to each
// other.
wxArrayString KXCaptureCmdsFrame::BuildHints(const KXCaptureSettings& s, int* fullMotionHint)
{
    wxArrayString hints;
    if (fullMotionHint)
        *fullMotionHint = -1;
    if (!s.hkusehotkey) {
        hints.Add(_("Tip: Enable hotkeys for quick and easy control"));
        return hints;
    }
    const auto key = [](std::uint32_t k) { return kxFormatKeyStroke(k, "+"); };
    hints.Add(wxString::Format(_("Press %s to stop"), key(s.hkstop)));
    hints.Add(wxString::Format(_("Press %s to pause/resume"), key(s.hkpause)));
    hints.Add(wxString::Format(_("Press %s to cancel"), key(s.hkcancel)));
    if (s.capmode == 0) {
        hints.Add(wxString::Format(_("Press %s to capture manually"), key(s.hkmanualcapture)));
        // Taken before the start hint is added, so it is that hint's own index: four hints precede
        // it, which puts start at 4 and stop at 5.
        if (fullMotionHint)
            *fullMotionHint = static_cast<int>(hints.size());
        hints.Add(wxString::Format(_("Press %s to start full motion recording"), key(s.hkfullmotionstart)));
        hints.Add(wxString::Format(_("Press %s to stop full motion recording"), key(s.hkfullmotionstop)));
    }
    return hints;
}

void KXCaptureCmdsFrame::BuildLayout()
{
    KXCaptureCmdsLayout& l = m_layout;
    l.labelWidth = static_cast<int>(std::max(CmdsTextWidth(_("Audio"), 9), CmdsTextWidth(_("Video"), 9)));
    const int s = static_cast<int>(CmdsTextWidth(_("Smart Capture"), 9));
    // The audio and status boxes are both g + labelWidth wide, and the status text needs s + 10 of
    // that. With a label of 30 and s of 140, 130 is less than 150, so g becomes 120.
    int g = 100;
    if (l.labelWidth + 100 < s + 10)
        g = s - l.labelWidth + 10;
    l.hints = BuildHints(KXCaptureManager::Get()->GetSettings(), &l.fullMotionHint);
    // The hint line runs under both boxes, so each has to cover only half of it: a hint 400 wide
    // raises g + labelWidth to 200.
    for (const wxString& hint : l.hints) {
        const int h = static_cast<int>(CmdsTextWidth(hint, 8));
        if (g + l.labelWidth < h / 2)
            g = h / 2 - l.labelWidth;
    }
    // GetRight and GetBottom give the last pixel inside a rectangle, so adjoining boxes share a
    // border line. The audio box ends at row 31; the hint box takes 17 rows from there and ends at
    // row 47, level with the time and button boxes.
    l.audioRect = wxRect(8, 8, g + l.labelWidth, 24);
    l.statusRect = wxRect(l.audioRect.GetRight(), 8, g + l.labelWidth, 24);
    l.hintRect = wxRect(8, l.audioRect.GetBottom(), l.statusRect.GetRight() - 8 + 1, 56 - 8 - l.audioRect.GetBottom());
    l.timeRect = wxRect(l.statusRect.GetRight() + 8, 8, 120, 40);
    l.buttonsRect = wxRect(l.timeRect.GetRight() + 8, 8, 120, 40);
    l.size = wxSize(l.buttonsRect.GetRight() + 8, 56);
    l.meterRect = wxRect(l.audioRect.x + l.labelWidth + 10, l.audioRect.y, l.audioRect.width - l.labelWidth - 10,
                         l.audioRect.height);
    // Leaves a strip 8 high and g - 26 wide. The minimum of 1 below keeps the meter bitmap from
    // having no size.
    l.meterRect.Deflate(8);
    if (l.meterRect.width < 1 || l.meterRect.height < 1)
        l.meterRect.SetSize(wxSize(std::max(1, l.meterRect.width), std::max(1, l.meterRect.height)));

    l.background = CKXGraphicsBitmap(l.size.x, l.size.y);
    if (std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(l.background)); gc && gc->IsOk()) {
        gc->SetPen(CKXGraphicsPen());
        gc->SetBrush(gc->CreateBrush(wxBrush(*wxBLACK)));
        gc->DrawRectangle(0, 0, l.size.x, l.size.y);
        gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, 20, wxColour(153, 153, 153), wxColour(49, 49, 49)));
        gc->DrawRectangle(0, 0, l.size.x, 20);
        gc->SetBrush(CKXGraphicsBrush());
        gc->SetPen(gc->CreatePen(wxPen(wxColour(217, 217, 217), 7)));
        gc->DrawRectangle(0, 0, l.size.x, l.size.y);
        gc->SetPen(gc->CreatePen(wxPen(wxColour(86, 86, 86), 1)));
        for (const wxRect& r : {l.buttonsRect, l.timeRect, l.hintRect, l.audioRect, l.statusRect})
            gc->DrawRectangle(r.x, r.y, r.width, r.height);
        DrawCmdsText(*gc, _("Audio"), 9, *wxWHITE, l.audioRect.x + 8, l.audioRect, false);
    }

    const int mw = l.meterRect.width;
    const int mh = l.meterRect.height;
    l.meterBitmap = CKXGraphicsBitmap(mw, mh);
    if (std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(l.meterBitmap)); gc && gc->IsOk()) {
        gc->SetPen(gc->CreatePen(wxPen(wxColour(89, 89, 89), 1)));
        gc->SetBrush(gc->CreateBrush(wxBrush(*wxBLACK)));
        gc->DrawRectangle(0, 0, mw, mh);
        // The bitmap holds the fully lit scale, and Render blackens what lies above the current
        // level. The scale runs from -60 to 0 dB, so an amplitude of 0.1 sits at 0.667 and 0.5 at
        // about 0.9. A meter 74 wide has 14 segments: cells 0 to 9 are green, 10 to 12 yellow, 13
        // and 14 red.
        const int segments = mw / 5;
        const double green = (20 * std::log10(0.1) + 60) / 60;
        const double yellow = (20 * std::log10(0.5) + 60) / 60;
        gc->SetPen(gc->CreatePen(wxPen(*wxBLACK, 1)));
        for (int i = 0; i <= segments; ++i) {
            const double at = segments > 0 ? static_cast<double>(i) / segments : 0;
            const wxColour fill = at < green ? wxColour(0, 255, 0) : at < yellow ? wxColour(255, 255, 0) : wxColour(255, 0, 0);
            gc->SetBrush(gc->CreateBrush(wxBrush(fill)));
            gc->DrawRectangle(5 * i, 1, 5, mh - 2);
        }
    }
}

void KXCaptureCmdsFrame::Render()
{
    const KXCaptureCmdsLayout& l = m_layout;
    CKXGraphicsBitmap picture(l.size.x, l.size.y);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(picture));
    if (!gc || !gc->IsOk())
        return;
    gc->DrawBitmap(l.background, 0, 0, 255);
    gc->DrawBitmap(l.meterBitmap, l.meterRect.x, l.meterRect.y, 255);
    // Silence is set to -60 because the logarithm of 0 is not finite. A level of 3277 is about -20
    // dB, which on a meter 74 wide gives 49, cut to 45 so that only whole 5-pixel cells light up.
    // Levels below -60 dB come out negative and light nothing.
    const double db = m_level > 0 ? 20 * std::log10(m_level / 32767.0) : -60;
    int lit = static_cast<int>(std::lround((db + 60) / 60 * l.meterRect.width));
    lit = lit < 0 ? 0 : lit - lit % 5;
    if (lit < l.meterRect.width) {
        gc->SetPen(CKXGraphicsPen());
        gc->SetBrush(gc->CreateBrush(wxBrush(*wxBLACK)));
        gc->DrawRectangle(l.meterRect.x + lit, l.meterRect.y + 1, l.meterRect.width - lit, l.meterRect.height - 2);
    }
    const CKXGraphicsBitmap* icons[] = {l.lastState == kxCAPSTATE_PAUSED ? &l.continueIcon : &l.pauseIcon, &l.stopIcon,
                                        &l.discardIcon};
    for (int k = 0; k < 3; ++k) {
        const double x = l.buttonsRect.x + 8 + 40 * k;
        const double y = l.buttonsRect.y + 8;
        if (!icons[k]->IsNull())
            gc->DrawBitmap(*icons[k], x, y, 255);
        else
            DrawCmdsGlyph(*gc, k == 0 ? (l.lastState == kxCAPSTATE_PAUSED ? 1 : 0) : k + 1, x, y);
        if (l.hover == k + 1) {
            gc->SetBrush(CKXGraphicsBrush());
            gc->SetPen(gc->CreatePen(wxPen(wxColour(127, 127, 0), 1)));
            gc->DrawRectangle(x - 2, y - 2, 28, 28);
        }
    }
    if (!l.elapsedText.empty())
        DrawCmdsText(*gc, l.elapsedText, 18, *wxWHITE, 0, l.timeRect, true);
    const wxString hint = GetCurrentHint();
    if (!hint.empty())
        DrawCmdsText(*gc, hint, 8, wxColour(0, 255, 0), l.hintRect.x + 8, l.hintRect, false);
    if (!l.statusText.empty())
        DrawCmdsText(*gc, l.statusText, 9, *wxWHITE, l.statusRect.x + 8, l.statusRect, false);
    // The context is released first, so nothing still draws on the bitmap while UpdateLayered uses
    // it.
    gc.reset();
    UpdateLayered(wxRect(GetPosition(), l.size), picture);
}

wxString KXCaptureCmdsFrame::GetCurrentHint() const
{
    const KXCaptureCmdsLayout& l = m_layout;
    if (l.lastState == 0 || l.hints.empty())
        return {};
    // idle is the index of the full-motion hint to leave out. With six hints and the pair at 4 and
    // 5, it is 5 while no such recording runs and 4 while one does. There are five turns either
    // way, and in the second case turn 4 is moved on to hint 5.
    const int idle = l.fullMotionHint < 0 ? -1 : l.fullMotionHint + (l.fullMotion ? 0 : 1);
    const int count = static_cast<int>(l.hints.size()) - (idle < 0 ? 0 : 1);
    // Each hint stays for three ticks, which is three seconds at the timer's interval.
    int shown = (l.ticks / 3) % count;
    if (idle >= 0 && shown >= idle)
        ++shown;
    return l.hints[static_cast<size_t>(shown)];
}

void KXCaptureCmdsFrame::StartTimer()
{
    // A lastState of 0 means not started. Setting it to 1 makes a repeated call do nothing and
    // lets GetCurrentHint return text before the first tick.
    if (m_layout.lastState != 0)
        return;
    m_layout.lastState = 1;
    m_refreshTimer.Start(1000);
}

void KXCaptureCmdsFrame::OnTimer(wxTimerEvent&)
{
    Tick();
}

void KXCaptureCmdsFrame::Tick()
{
    ++m_layout.ticks;
    KXCaptureManager* manager = KXCaptureManager::Get();
    const int state = manager->GetState();
    // While capturing, each tick redraws because the time moves on. In other states only a change
    // of state redraws, and elapsedText keeps its last value, so the clock stands still during a
    // pause.
    if (state == kxCAPSTATE_CAPTURING) {
        m_layout.elapsedText = kxFormatDuration(manager->GetElapsed(), true, false);
        const int mode = manager->GetProcessorMode();
        m_layout.fullMotion = mode == 1;
        if (mode == 0)
            m_layout.statusText = _("Smart Capture");
        else if (mode == 1)
            m_layout.statusText = wxString::Format(_("Video: %0.2f fps"), manager->GetFrameRate());
        else
            m_layout.statusText.clear();
        m_layout.lastState = state;
        Render();
        return;
    }
    const bool changed = state != m_layout.lastState;
    m_layout.lastState = state;
    if (changed)
        Render();
}

// The cells repeat the positions at which Render draws the icons, 24 wide and 40 apart, so both
// must change together. The gaps between them return 4 and can be dragged.
int KXCaptureCmdsFrame::HitTest(const wxPoint& p) const
{
    for (int k = 0; k < 3; ++k)
        if (wxRect(m_layout.buttonsRect.x + 8 + 40 * k, m_layout.buttonsRect.y + 8, 24, 24).Contains(p))
            return k + 1;
    return 4;
}

void KXCaptureCmdsFrame::OnMotion(wxMouseEvent& event)
{
    if (m_layout.dragging && event.LeftIsDown()) {
        m_detached = true;
        // Screen coordinates, because window coordinates would shift as the window follows the
        // mouse. A window at (100, 100) grabbed at (150, 120) moves to (120, 105) when the pointer
        // reaches (170, 125).
        Move(m_layout.dragWindowStart + (wxGetMousePosition() - m_layout.dragMouseStart));
        return;
    }
    const int hit = HitTest(event.GetPosition());
    if (hit == m_layout.hover)
        return;
    m_layout.hover = hit;
    SetCursor(hit >= 1 && hit <= 3 ? wxCursor(wxCURSOR_HAND) : wxCursor(wxCURSOR_SIZING));
    Render();
}

void KXCaptureCmdsFrame::OnLeftDown(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetPosition());
    if (hit != 4) {
        Render();
        return;
    }
    m_layout.dragging = true;
    // Capturing the mouse keeps motion and release events coming when the pointer runs ahead of
    // the panel.
    if (!HasCapture())
        CaptureMouse();
    m_layout.dragMouseStart = wxGetMousePosition();
    m_layout.dragWindowStart = GetPosition();
}

void KXCaptureCmdsFrame::OnLeftUp(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetPosition());
    // The end of a drag is never a click. The button under the release picks the command, which is
    // queued so that OnButton runs only after this handler has reset the drag state and released
    // the mouse.
    if (!m_layout.dragging && hit >= 1 && hit <= 3) {
        auto* command = new wxCommandEvent(wxEVT_BUTTON, kCmdsPauseResume + hit - 1);
        GetEventHandler()->QueueEvent(command);
    }
    m_layout.hover = 0;
    m_layout.dragging = false;
    if (HasCapture())
        ReleaseMouse();
}

void KXCaptureCmdsFrame::OnButton(wxCommandEvent& event)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    const int state = manager->GetState();
    // The state is read when the event is handled, so a click still queued when the capture ends
    // is dropped.
    if (state != kxCAPSTATE_CAPTURING && state != kxCAPSTATE_PAUSED)
        return;
    const int id = event.GetId();
    if (id == kCmdsPauseResume || id == kCmdsStop || id == kCmdsDiscard)
        manager->PostCaptureCommand(id);
}

void KXCaptureCmdsFrame::OnAudioFrame(const AVFrame* frame)
{
    if (!frame)
        return;
    double sum = 0;
    int count = 0;
    kxAnalyzeAudioLevel(frame, sum, count);
    m_levelSum += sum;
    m_levelCount += count;
    // The threshold is a tenth of a second of sound over all channels: two channels at 48000 Hz
    // make 9600. This spares the GUI thread an event for each small frame.
    const double due = static_cast<double>(frame->ch_layout.nb_channels) * frame->sample_rate / m_eventsPerSecond;
    if (m_levelCount >= due) {
        // The queue takes ownership of the event and is the only way the sums reach the GUI
        // thread.
        QueueEvent(new CKXAudioFrameEvent(m_levelSum, m_levelCount, false));
        m_levelSum = 0;
        m_levelCount = 0;
    }
}

void KXCaptureCmdsFrame::OnAudioEnd()
{
    QueueEvent(new CKXAudioFrameEvent(0, 0, true));
}

void KXCaptureCmdsFrame::OnAudioLevel(CKXAudioFrameEvent& event)
{
    if (!event.m_end) {
        // Moves the level toward the new RMS value, further the more samples the reading covers.
        // For 9600 samples decay is about 0.62, so a steady RMS of 10000 lifts the level from 0 to
        // about 3800 and then to about 6200. A count of 0 gives a decay of 1 and leaves the level
        // as it was.
        const double rms = event.m_count > 0 ? std::sqrt(event.m_sum / event.m_count) : 0;
        const double decay = std::pow(0.95, event.m_count / 1024);
        m_level = static_cast<std::int16_t>(std::clamp((1 - decay) * std::min(rms, 32767.0) + decay * m_level, 0.0, 32767.0));
    }
    Render();
}
