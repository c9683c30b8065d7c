#include "timeline/kxcontrolitem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/intl.h>

#include "commands/kxcontrolcmdaction.h"
#include "core/kxvaluetext.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxwavecache.h"
#include "timeline/kxtimelinegraph.h"

namespace {

// Edge bands and handles answer within this many pixels either side.
constexpr int kBarTolerance = 4;
// Half the diagonal of a handle's diamond: 18 / 2 - 2.
constexpr double kBarDiamond = 7;

CKXGraphicsPen BarPen(std::uint32_t argb)
{
    return CKXGraphicsPen(argb, 1, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr);
}

constexpr std::uint32_t kBarNormalPen = 0xFF6464FFu;
constexpr std::uint32_t kBarSelectedPen = 0xFF3C3CFFu;
constexpr std::uint32_t kBarGrey = 0xFFC3C3C3u;
constexpr std::uint32_t kBarRed = 0xFFFF0000u;

} // namespace

CKXControlTimeLineItem::CKXControlTimeLineItem(CKXTimeLineSceneGraph* graph, CKXControl* control)
    : CKXModelRowItem(graph, control), m_control(control)
{
}

CKXControlTimeLineItem::~CKXControlTimeLineItem()
{
    // An item that goes mid-drag must not leave the object on the copy.
    if (m_workingCopy)
        RestoreResource(false);
}

bool CKXControlTimeLineItem::Loops() const
{
    return (m_control->GetFlags() & kxCTRL_LOOP) != 0;
}

bool CKXControlTimeLineItem::HasClickSoundOnly() const
{
    if (m_control->GetKind() == kxCONTROL_BUTTON)
        return true;
    if (m_control->GetKind() == kxCONTROL_INPUT)
        if (const auto* note = dynamic_cast<const CKXNote*>(m_control))
            return note->GetNoteType() == 1;
    return false;
}

int CKXControlTimeLineItem::GetFrameOffset() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    CKXSlide* shown = graph ? graph->GetCurrentSlide() : nullptr;
    CKXSlide* own = m_control->GetTopLevel()->GetSlide();
    if (!shown || !own)
        return 0;
    if (own->IsProjectSlide())
        return graph->IsSingleSlideMode() ? -shown->GetStartTime() : 0;
    return graph->IsSingleSlideMode() ? 0 : shown->GetStartTime();
}

bool CKXControlTimeLineItem::ComputeGeometry(Geometry& g) const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    CKXSlide* shown = graph ? graph->GetCurrentSlide() : nullptr;
    CKXSlide* own = m_control->GetTopLevel()->GetSlide();
    int s = m_control->GetStartTime();
    if (s < 0 || !shown || !own)
        return false;
    int d = m_control->GetDuration(kxDURATION_RESOLVE_MEDIA | kxDURATION_LOOP_TO_END);
    g.single = graph->IsSingleSlideMode();
    g.projectObject = own->IsProjectSlide();
    g.slideDuration = shown->GetDuration();
    if (g.projectObject) {
        if (d == kxDURATION_SLIDE_END) {
            CKXProject* project = own->GetProject();
            CKXSlide* last = project ? project->GetLastSlide() : nullptr;
            d = last ? last->GetStartTime() + last->GetDuration() - s : 0;
        }
        if (g.single)
            s -= shown->GetStartTime();
    }
    else {
        if (d == kxDURATION_SLIDE_END)
            d = g.slideDuration - s;
        if (!g.single)
            s += shown->GetStartTime();
    }
    g.s = s;
    g.d = d;
    g.end = s + d;
    if (g.single && g.projectObject) {
        g.x0 = graph->MsToX(std::max(s, 0));
        g.x1 = graph->MsToX(std::min(g.end, g.slideDuration));
    }
    else {
        g.x0 = graph->MsToX(s);
        g.x1 = graph->MsToX(g.end);
    }
    return true;
}

wxRect CKXControlTimeLineItem::GetBox() const
{
    Geometry g;
    if (!ComputeGeometry(g))
        return wxRect();
    return wxRect(g.x0, kxTIMELINE_ROW_HEIGHT * GetRow(), std::max(1, g.x1 - g.x0),
                  kxTIMELINE_ROW_HEIGHT);
}

bool CKXControlTimeLineItem::MovesWithArrowKeys() const
{
    return m_control->GetStartTime() >= 0;
}

int CKXControlTimeLineItem::HitTest(const wxPoint& p, int)
{
    const int top = kxTIMELINE_ROW_HEIGHT * GetRow();
    if (p.y < top || p.y > top + kxTIMELINE_ROW_HEIGHT || m_control->IsLocked())
        return 0;
    Geometry g;
    if (!ComputeGeometry(g))
        return 0;
    if (g.single && g.projectObject && (g.s >= g.slideDuration || g.end <= 0))
        return 0;
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    int code = 0;
    if (std::abs(p.x - g.x1) <= kBarTolerance)
        code = kxTLHIT_END;
    else if (std::abs(p.x - g.x0) <= kBarTolerance)
        code = kxTLHIT_START;
    else if (p.x > g.x0 && p.x < g.x1)
        code = kxTLHIT_BODY;

    // Near an edge the top and bottom 4 px of the row always mean the edge.
    const bool middleBand = p.y >= top + 4 && p.y <= top + 16;
    if (code == kxTLHIT_BODY || code == 0 || middleBand) {
        int entrance = -1, exit = -1;
        m_control->GetEffectDurations(entrance, exit);
        const auto onBar = [&](int x) { return x >= g.x0 && x <= g.x1; };
        const int vx = graph->MsToX(g.s + g.d - exit);
        const int ve = graph->MsToX(g.s + entrance);
        if (exit >= 0 && onBar(vx) && std::abs(p.x - vx) <= kBarTolerance)
            return kxTLHIT_EXIT_EFFECT;
        if (entrance >= 0 && onBar(ve) && std::abs(p.x - ve) <= kBarTolerance)
            return kxTLHIT_ENTRANCE_EFFECT;
        CKXResourceItemInfo* resource = m_control->GetResource();
        CKXLogicalMediaData* logic = resource ? resource->GetLogicalMediaData() : nullptr;
        if (code != 0 && logic) {
            int sum = 0;
            int hold = 0;
            for (const KXMediaSegment& segment : logic->GetSegments()) {
                if (segment.freeze) {
                    const int ws = graph->MsToX(g.s + sum);
                    const int we = graph->MsToX(g.s + sum + segment.duration);
                    if (p.x < ws - kBarTolerance)
                        break;
                    if (p.x <= we + kBarTolerance) {
                        const int base = kxTLHIT_HOLD_SEGMENT + 4 * hold;
                        if (p.x >= we - kBarTolerance && onBar(we))
                            return base + 2;
                        if (p.x <= ws + kBarTolerance && onBar(ws))
                            return base + 1;
                        return base + 3;
                    }
                    ++hold;
                }
                sum += segment.duration;
            }
        }
    }
    // Media bars are moved, not resized, from the timeline; a project-slide object cut by
    // the shown slide cannot be resized from the edge it does not show.
    const int kind = m_control->GetKind();
    if ((kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO) &&
        (code == kxTLHIT_START || code == kxTLHIT_END))
        return kxTLHIT_BODY;
    if (g.single && g.projectObject) {
        if (code == kxTLHIT_START && g.s < 0)
            return kxTLHIT_BODY;
        if (code == kxTLHIT_END && g.end > g.slideDuration)
            return kxTLHIT_BODY;
    }
    return code;
}

wxStockCursor CKXControlTimeLineItem::GetCursor(int hit) const
{
    if (hit == kxTLHIT_ENTRANCE_EFFECT || hit == kxTLHIT_EXIT_EFFECT)
        return wxCURSOR_HAND;
    if (hit >= kxTLHIT_HOLD_SEGMENT) {
        switch ((hit - kxTLHIT_HOLD_SEGMENT) % 4) {
        case 1:
        case 3:
            return wxCURSOR_HAND;
        case 2:
            return wxCURSOR_SIZEWE;
        default:
            return wxCURSOR_ARROW;
        }
    }
    switch (hit) {
    case kxTLHIT_START:
    case kxTLHIT_END:
        return wxCURSOR_SIZEWE;
    case kxTLHIT_BODY:
        return wxCURSOR_SIZING;
    default:
        return wxCURSOR_ARROW;
    }
}

void CKXControlTimeLineItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions*,
                                                  bool skipSelected)
{
    if ((skipSelected && IsSelected()) || !xs)
        return;
    Geometry g;
    if (!ComputeGeometry(g))
        return;
    const int b = g.s;
    int d2 = m_control->GetDuration(kxDURATION_RESOLVE_MEDIA);
    if (d2 > 0)
        xs->insert(b + d2);
    if (d2 == kxDURATION_SLIDE_END || Loops())
        d2 = g.d;
    int entrance = -1, exit = -1;
    m_control->GetEffectDurations(entrance, exit);
    xs->insert(b);
    if (entrance > 0)
        xs->insert(b + entrance);
    if (exit > 0)
        xs->insert(b + d2 - exit);
    CKXResourceItemInfo* resource = m_control->GetResource();
    if (!resource)
        return;
    if (CKXLogicalMediaData* logic = resource->GetLogicalMediaData()) {
        int sum = 0;
        for (const KXMediaSegment& segment : logic->GetSegments()) {
            sum += segment.duration;
            if (sum > d2)
                break;
            xs->insert(b + sum);
        }
    }
    else if (resource->GetDuration() <= d2)
        xs->insert(b + int(resource->GetDuration()));
}

void CKXControlTimeLineItem::Invalidate(int flags)
{
    if ((flags & 0x80) && m_wave)
        m_wave->Forget();
}

void CKXControlTimeLineItem::OnCommand(wxCommandEvent& event)
{
    // Every bar that shows the resource repaints, so the event goes on to the others.
    event.Skip();
    auto* ready = dynamic_cast<CKXWaveCacheEvent*>(&event);
    CKXResourceItemInfo* resource = m_control->GetResource();
    if (!ready || !resource)
        return;
    bool covered = false;
    if (CKXLogicalMediaData* logic = resource->GetLogicalMediaData()) {
        for (const KXMediaSegment& segment : logic->GetSegments()) {
            if (segment.resource && segment.resource->GetUuid() == ready->GetResource() &&
                ready->GetStart() <= segment.start &&
                ready->GetEnd() >= int64_t{segment.start} + segment.duration) {
                covered = true;
                break;
            }
        }
    }
    else
        covered = resource->GetUuid() == ready->GetResource() && ready->GetStart() <= 0 &&
                  ready->GetEnd() >= resource->GetDuration();
    if (covered)
        Refresh();
}

wxString CKXControlTimeLineItem::GetToolTip() const
{
    wxString name = m_control->MakeAccName();
    const int kind = m_control->GetKind();
    CKXResourceItemInfo* resource = m_control->GetResource();
    if ((kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO) && resource) {
        const wxString own = resource->MakeDefaultName();
        if (!own.empty())
            name = own;
    }
    wxString text = name;
    text << wxS('\n') << _("Start Time: ")
         << kxFormatDuration(m_control->GetStartTime(), false, true);
    const int duration = m_control->GetDuration(kxDURATION_RESOLVE_MEDIA | kxDURATION_LOOP_TO_END);
    if (duration >= 0)
        text << wxS('\n') << _("Duration: ") << kxFormatDuration(duration, false, true);
    if (CKXEffect* effect = m_control->GetEntranceEffect())
        text << wxS('\n') << wxString::Format(_("Entrance Effect: %s"), effect->GetTypeName());
    if (CKXEffect* effect = m_control->GetExitEffect())
        text << wxS('\n') << wxString::Format(_("Exit Effect: %s"), effect->GetTypeName());
    return text;
}

bool CKXControlTimeLineItem::IsModelLocked() const
{
    return m_control->IsLocked();
}

bool CKXControlTimeLineItem::IsModelSelected() const
{
    return m_control->IsSelected();
}

void CKXControlTimeLineItem::SetModelSelected(bool selected)
{
    m_control->SetSelected(selected);
}

std::unique_ptr<KXCommandAction> CKXControlTimeLineItem::MakeSelectionNotice() const
{
    auto action = std::make_unique<CKXControlCmdAction>(
        kxCTRL_CMD_SELECTION_CHANGED, GetTimeLineGraph()->GetDocument(), 1, true);
    action->AddControlParam(m_control, false);
    return action;
}

std::unique_ptr<KXCommandAction> CKXControlTimeLineItem::MakeActivationNotice(bool active) const
{
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_ACTIVATED,
                                                        GetTimeLineGraph()->GetDocument(), 2, true);
    action->AddControlParam(m_control, false);
    action->AddBoolParam(active);
    return action;
}

// ---- drawing

void CKXControlTimeLineItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    Geometry g;
    if (!gc || !graph || !ComputeGeometry(g))
        return;
    if (g.single && g.projectObject && (g.s >= g.slideDuration || g.end < 0))
        return;
    const wxRect box = GetBox();
    const int code = GetSelectedDragCode();
    if (code == kxTLHIT_BODY || code == kxTLHIT_START)
        graph->AddRulerMark(g.s);
    else if (code == kxTLHIT_END) {
        graph->AddTimeLabel(g.x1, box.y, g.d);
        graph->AddRulerMark(g.s + g.d);
    }
    if (!box.Intersects(clip))
        return;
    const bool selected = IsSelected();
    const double top = box.y + 1;
    const double bottom = top + kxTIMELINE_ROW_HEIGHT - 2;
    gc->PushState();
    gc->Clip(box.x, box.y, box.width, box.height);
    gc->SetPen(BarPen(selected ? kBarSelectedPen : kBarNormalPen));
    gc->SetBrush(selected ? gc->CreateLinearGradientBrush(0, top, 0, bottom, wxColour(192, 192, 252),
                                                          wxColour(168, 168, 228))
                          : gc->CreateLinearGradientBrush(0, top, 0, bottom, wxColour(252, 252, 252),
                                                          wxColour(220, 220, 220)));
    gc->DrawRectangle(box.x, top, box.width, bottom - top);
    DrawWaveform(gc, g, clip, top);
    DrawSegments(gc, g, top, bottom);
    DrawEffects(gc, g, top, bottom);
    DrawMarks(gc, g, top, bottom);
    gc->PopState();
}

bool CKXControlTimeLineItem::FetchPeaks(CKXResourceItemInfo* resource, int t0, int columns,
                                        double samplesPerColumn)
{
    KXWaveCache* cache = KXWaveCache::Get();
    KXWaveformBuffer& wave = *m_wave;
    if (!Loops())
        return cache->GetPeaks(resource, t0, columns, wave.level.data(), wave.minimum.data(),
                               wave.maximum.data(), samplesPerColumn);
    // A looping object repeats its media: fetched piece by piece, each from the media's start.
    const int length = int(resource->GetDuration());
    const double pps = GetTimeLineGraph()->GetPixelsPerSecond();
    int position = t0 % length;
    int done = 0;
    while (done < columns) {
        const int left = int(std::ceil((length - position) / 1000.0 * pps));
        const int n = std::min(columns - done, std::max(1, left));
        if (!cache->GetPeaks(resource, position, n, wave.level.data() + done,
                             wave.minimum.data() + done, wave.maximum.data() + done,
                             samplesPerColumn))
            return false;
        done += n;
        position = 0;
    }
    return true;
}

void CKXControlTimeLineItem::DrawWaveform(CKXGraphicsContext* gc, const Geometry& g,
                                          const wxRect& clip, double top)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    CKXResourceItemInfo* resource = m_control->GetResource();
    if (!resource || resource->GetDuration() <= 0 || HasClickSoundOnly())
        return;
    const int length = int(resource->GetDuration());
    const int left = std::max(g.x0, clip.x);
    int right = std::min(g.x1, clip.x + clip.width);
    if (!Loops())
        right = std::min(right, graph->MsToX(g.s + length));
    const int w = right - left;
    if (w <= 0)
        return;
    if (!m_wave)
        m_wave = std::make_unique<KXWaveformBuffer>();
    KXWaveformBuffer& wave = *m_wave;
    if (w > wave.capacity) {
        wave.level.assign(size_t(w), 0);
        wave.maximum.assign(size_t(w), 0);
        wave.minimum.assign(size_t(w), 0);
        wave.capacity = w;
        wave.width = 0;
        wave.pixelsPerSecond = -1.0;
    }
    const double pps = graph->GetPixelsPerSecond();
    const int t0 = graph->XToMs(left) - g.s;
    const bool cached = wave.width > 0 && std::fabs(wave.pixelsPerSecond - pps) < 1e-5 &&
                        t0 >= wave.start &&
                        t0 + graph->XToMs(w) <= wave.start + graph->XToMs(wave.width);
    bool data = cached;
    if (!cached) {
        if (FetchPeaks(resource, t0, w, KXWaveCache::GetSampleRate() / pps)) {
            wave.pixelsPerSecond = pps;
            wave.start = t0;
            wave.width = w;
            data = true;
        }
        else {
            wave.width = 0;
            if (!wave.requested) {
                CKXSlide* slide = m_control->GetTopLevel()->GetSlide();
                CKXProject* project = slide ? slide->GetProject() : nullptr;
                KXWaveCache::Get()->Request(
                    resource, kxGetItemResourcesTable(resource, project ? project->GetResourcesTable() : nullptr));
                wave.requested = true;
            }
        }
    }
    const double mid = top + 9;
    constexpr int half = 9;
    if (data) {
        const int k0 = std::clamp(graph->MsToX(t0 - wave.start), 0, std::max(0, wave.width - w));
        std::vector<wxPoint2DDouble> from(static_cast<size_t>(w)), to(static_cast<size_t>(w));
        for (int j = 0; j < w; ++j) {
            const int k = k0 + j;
            const double x = left + j;
            from[size_t(j)] = wxPoint2DDouble(x, mid - (wave.maximum[size_t(k)] * half + 16383) / 32767);
            to[size_t(j)] = wxPoint2DDouble(x, mid - (wave.minimum[size_t(k)] * half + 16383) / 32767);
        }
        gc->SetPen(BarPen(0xFF6060FFu));
        gc->StrokeLines(size_t(w), from.data(), to.data());
        gc->SetPen(CKXGraphicsPen(0xFF7F7FFFu, 1, KXPEN_SOLID, 0, nullptr));
        gc->StrokeLine(left, mid, left + w, mid);
        for (int j = 0; j < w; ++j) {
            const int v = (wave.level[size_t(k0 + j)] * half + 16383) / 32767;
            const double x = left + j;
            from[size_t(j)] = wxPoint2DDouble(x, mid - v);
            to[size_t(j)] = wxPoint2DDouble(x, mid + v);
        }
        gc->StrokeLines(size_t(w), from.data(), to.data());
    }
    else {
        gc->SetPen(CKXGraphicsPen(0xFF7F7FFFu, 1, KXPEN_SOLID, 0, nullptr));
        gc->StrokeLine(left, mid, left + w, mid);
    }
}

void CKXControlTimeLineItem::DrawSegments(CKXGraphicsContext* gc, const Geometry& g, double top,
                                          double bottom)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    CKXResourceItemInfo* resource = m_control->GetResource();
    if (!resource)
        return;
    const bool selected = IsSelected();
    const int code = GetSelectedDragCode();
    const double mid = top + (bottom - top) / 2;
    CKXLogicalMediaData* logic = resource->GetLogicalMediaData();
    gc->SetPen(BarPen(kBarRed));
    if (!logic) {
        const int x = graph->MsToX(g.s + int(resource->GetDuration()));
        if (x > g.x0 && x < g.x1)
            gc->StrokeLine(x, top + 2, x, bottom - 2);
        return;
    }
    int sum = 0;
    int hold = 0;
    for (const KXMediaSegment& segment : logic->GetSegments()) {
        const int ws = graph->MsToX(g.s + sum);
        const int we = graph->MsToX(g.s + sum + segment.duration);
        if (segment.freeze) {
            const int base = kxTLHIT_HOLD_SEGMENT + 4 * hold;
            const bool dragged = code >= base + 1 && code <= base + 3;
            gc->SetPen(BarPen(selected ? kBarSelectedPen : kBarNormalPen));
            if (selected)
                gc->SetBrush(CKXGraphicsBrush(dragged && m_segmentPulledOff ? kBarGrey : 0xFFFFFF8Fu));
            else
                gc->SetBrush(CKXGraphicsBrush(0xFFFFFFAFu));
            const int a = std::max(ws, g.x0);
            const int b = std::min(we, g.x1);
            gc->DrawRectangle(a, top, std::max(1, b - a), bottom - top);
            gc->DrawPath(MakeDiamondPath(*gc, ws, mid, kBarDiamond), KXFillRule::Winding);
            if (dragged) {
                const int part = code - base;
                if (part == 2) {
                    graph->AddTimeLabel(we, int(top) - 1, segment.duration);
                    graph->AddRulerMark(g.s + sum + segment.duration);
                }
                else
                    graph->AddRulerMark(g.s + sum);
            }
            ++hold;
        }
        else if (we > g.x0 && we < g.x1) {
            gc->SetPen(BarPen(kBarRed));
            gc->StrokeLine(we, top + 2, we, bottom - 2);
        }
        sum += segment.duration;
    }
}

void CKXControlTimeLineItem::DrawEffects(CKXGraphicsContext* gc, const Geometry& g, double top,
                                         double bottom)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const bool selected = IsSelected();
    const int code = GetSelectedDragCode();
    const double mid = top + (bottom - top) / 2;
    const int u0 = graph->MsToX(g.s);
    const int u1 = graph->MsToX(g.s + g.d);
    int entrance = -1, exit = -1;
    m_control->GetEffectDurations(entrance, exit);
    const auto ramp = [&](int from, int to, bool greyed) {
        CKXGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(from, bottom - 1);
        path.AddLineToPoint(to, mid);
        path.AddLineToPoint(to, bottom - 1);
        path.CloseSubpath();
        gc->SetPen(KXNullGraphicsPen);
        gc->SetBrush(CKXGraphicsBrush(greyed ? kBarGrey : 0x5000C0FFu));
        gc->FillPath(path, KXFillRule::Winding);
    };
    const auto diamond = [&](int x, bool greyed, wxColour selTop, wxColour selBottom,
                             wxColour top0, wxColour bottom0) {
        if (x < g.x0 || x > g.x1)
            return;
        gc->SetPen(BarPen(selected ? kBarSelectedPen : kBarNormalPen));
        if (greyed)
            gc->SetBrush(CKXGraphicsBrush(kBarGrey));
        else if (selected)
            gc->SetBrush(gc->CreateLinearGradientBrush(0, top, 0, bottom, selTop, selBottom));
        else
            gc->SetBrush(gc->CreateLinearGradientBrush(0, top, 0, bottom, top0, bottom0));
        gc->DrawPath(MakeDiamondPath(*gc, x, mid, kBarDiamond), KXFillRule::Winding);
    };
    // The bar's clip keeps ramps that start or end outside it on the bar.
    if (entrance >= 0) {
        const int ve = graph->MsToX(g.s + entrance);
        if (code == kxTLHIT_ENTRANCE_EFFECT) {
            graph->AddTimeLabel(ve, int(top) - 1, entrance);
            graph->AddRulerMark(g.s + entrance);
        }
        const bool greyed = selected && m_entrancePulledOff;
        ramp(u0, ve, greyed);
        diamond(ve, greyed, wxColour(64, 255, 64), wxColour(0, 255, 0), wxColour(224, 255, 224),
                wxColour(96, 255, 96));
    }
    if (exit >= 0) {
        const int vx = graph->MsToX(g.s + g.d - exit);
        if (code == kxTLHIT_EXIT_EFFECT) {
            graph->AddTimeLabel(vx, int(top) - 1, exit);
            graph->AddRulerMark(g.s + g.d - exit);
        }
        const bool greyed = selected && m_exitPulledOff;
        ramp(u1, vx, greyed);
        diamond(vx, greyed, wxColour(255, 64, 64), wxColour(255, 0, 0), wxColour(255, 224, 224),
                wxColour(255, 96, 96));
    }
}

void CKXControlTimeLineItem::DrawMarks(CKXGraphicsContext* gc, const Geometry& g, double top,
                                       double bottom)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const double mid = top + (bottom - top) / 2;
    CKXResourceItemInfo* resource = m_control->GetResource();
    if (Loops() && resource && resource->GetDuration() > 0) {
        const int end = graph->MsToX(g.s + int(resource->GetDuration()));
        if (end > g.x0 && end + 20 <= g.x1) {
            const double u = end;
            const wxPoint2DDouble loop[] = {{u + 3, bottom - 6}, {u + 3, top + 5}, {u + 15, top + 5},
                                            {u + 15, bottom - 6}, {u + 9, bottom - 6}};
            const wxPoint2DDouble head[] = {{u + 12, bottom - 8}, {u + 9, bottom - 6}, {u + 12, bottom - 4}};
            gc->SetPen(BarPen(kBarRed));
            gc->StrokeLines(5, loop);
            gc->StrokeLines(3, head);
        }
    }
    const int pause = m_control->GetPauseTime();
    if (pause >= 0) {
        int u = graph->MsToX(g.s + pause);
        if (m_control->GetEventManager() && m_control->GetEventManager()->GetPause() == kxPAUSE_AT_END)
            u -= 10;
        u = std::clamp(u, g.x0 + 2, std::max(g.x0 + 2, g.x1 - 2));
        gc->SetPen(BarPen(0xFFD78739u));
        gc->SetBrush(CKXGraphicsBrush(0xFFFFFF88u));
        gc->DrawRectangle(u - 1, top + 3, 2, bottom - top - 6);
    }
    if (g.single && g.projectObject) {
        gc->SetPen(BarPen(kBarRed));
        if (g.s < 0) {
            const wxPoint2DDouble chevron[] = {{g.x0 + 1.0, top + 3}, {g.x0 + 4.0, mid}, {g.x0 + 1.0, bottom - 3}};
            gc->StrokeLines(3, chevron);
        }
        if (g.end > g.slideDuration) {
            const wxPoint2DDouble chevron[] = {{g.x1 - 4.0, top + 3}, {g.x1 - 1.0, mid}, {g.x1 - 4.0, bottom - 3}};
            gc->StrokeLines(3, chevron);
        }
    }
}
