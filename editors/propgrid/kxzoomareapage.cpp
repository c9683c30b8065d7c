#include "editors/propgrid/kxzoomareapage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include <wx/intl.h>
#include <wx/propgrid/props.h>

#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "commands/kxtrackcmdaction.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "editors/propgrid/kxshowmodegroup.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxzoomarea.h"

namespace {

constexpr std::int64_t kZoomPageTimeLimit = INT_MAX;

// The magnified rectangle of a scale kept inside a width x height slide.
void ZoomPageClampPosition(int width, int height, int scale, int& x, int& y)
{
    const int zw = static_cast<int>(std::int64_t(width) * 100 / std::max(scale, 1));
    const int zh = static_cast<int>(std::int64_t(height) * 100 / std::max(scale, 1));
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (std::int64_t(x) + zw > width)
        x = width - zw;
    if (std::int64_t(y) + zh > height)
        y = height - zh;
}

std::unique_ptr<KXZoomAreaCmdAction> ZoomPageAction(int code, KXCommandDocument* document, CKXZoomArea* area,
                                                    std::initializer_list<long> values)
{
    auto action = std::make_unique<KXZoomAreaCmdAction>(code, document, static_cast<int>(values.size()) + 1, false);
    action->AddPlainRecordParam(area, false);
    for (long value : values)
        action->AddLongParam(value);
    return action;
}

// Between the end of the area before and the start of the one after; nothing when the area
// does not fit there at all.
std::optional<long> ZoomPageStartInRoom(const CKXZoomArea& area, const CKXZoomArea* previous, const CKXZoomArea* next,
                                        std::int64_t typed)
{
    const std::int64_t lower =
        previous ? std::int64_t(previous->GetStartTime()) + previous->GetDuration() : std::int64_t(0);
    const std::int64_t upper = next ? std::int64_t(next->GetStartTime()) : kZoomPageTimeLimit;
    std::int64_t value = std::max(typed, lower);
    if (value + area.GetDuration() > upper)
        value = upper - area.GetDuration();
    if (value < lower)
        return std::nullopt;
    return static_cast<long>(value);
}

std::optional<long> ZoomPageDurationInRoom(const CKXZoomArea& area, const CKXZoomArea* next, std::int64_t typed)
{
    const std::int64_t upper = next ? std::int64_t(next->GetStartTime()) : kZoomPageTimeLimit;
    std::int64_t value = std::max<std::int64_t>(typed, 0);
    if (area.GetStartTime() + value > upper)
        value = upper - area.GetStartTime();
    if (value < 0)
        return std::nullopt;
    return static_cast<long>(value);
}

} // namespace

CKXZoomAreaPropertyGridPage::~CKXZoomAreaPropertyGridPage()
{
    m_selection.clear();
}

void CKXZoomAreaPropertyGridPage::Populate()
{
    wxPGProperty* start = Append(new wxIntProperty(_("Start Time"), "zoom_start_time", 0));
    start->SetAttribute(wxPG_ATTR_MIN, 0L);
    start->SetAttribute(wxPG_ATTR_UNITS, "ms");
    SetPropertyHelpString(start, _("Set the zoom start time"));
    wxPGProperty* duration = Append(new wxIntProperty(_("Duration"), "zoom_in_duration", 5000));
    duration->SetAttribute(wxPG_ATTR_MIN, 0L);
    duration->SetAttribute(wxPG_ATTR_UNITS, "ms");
    SetPropertyHelpString(duration, _("Set the duration for zoom animation"));
    wxPGProperty* scale = Append(new wxIntProperty(_("Zoom Scale"), "zoom_scale", 300));
    scale->SetAttribute(wxPG_ATTR_MIN, long(CKXZoomArea::kMinScale));
    scale->SetAttribute(wxPG_ATTR_MAX, long(CKXZoomArea::kMaxScale));
    SetPropertyHelpString(scale, _("Set the zoom scale in percentage (value range [100 - 500])."));
    wxPGProperty* position = Append(new wxStringProperty(_("Position"), "zoom_position", "<composed>"));
    // Disabled before its children exist, so Left and Top stay editable.
    DisableProperty(position);
    AppendIn(position, new wxIntProperty(_("Left"), "x", 0));
    AppendIn(position, new wxIntProperty(_("Top"), "y", 0));
    Collapse(position);
    SetPropertyHelpString(position, _("Set the zoom position"));
    kxAddShowModeCategory(*this, true);
}

void CKXZoomAreaPropertyGridPage::OnPageHint(const CKXUpdateViewInfo& hint)
{
    switch (hint.GetCode()) {
    case 4022:
    case 4023:
        RunPendingRefreshes();
        break;
    case 4:
    case 5:
    case 6:
    case 3020:
    case 3021:
    case 4015:
    case 4016:
    case 4024:
    case kxZOOM_CMD_SELECTION_CHANGED:
    case kxZOOM_CMD_SELECT:
    case kxZOOM_CMD_DESELECT:
        MarkPendingRefresh(kRefreshSelection);
        break;
    case kxZOOM_CMD_POSITION:
    case kxZOOM_CMD_SCALE:
    case kxZOOM_CMD_START_TIME:
    case kxZOOM_CMD_DURATION:
    case kxZOOM_CMD_SHOW_MODE:
        MarkPendingRefresh(kRefreshValues);
        break;
    case kxZOOM_CMD_LIVE_MOVE:
    case kxZOOM_CMD_LIVE_SCALE:
        MarkPendingRefresh(kRefreshGeometry);
        break;
    case kxZOOM_CMD_BAR_DRAGGING:
    case kxZOOM_CMD_BAR_DRAGGED:
    case 11014:
    case 11015:
        MarkPendingRefresh(kRefreshTiming);
        break;
    default:
        break;
    }
}

wxString CKXZoomAreaPropertyGridPage::GetTitle()
{
    if (m_selection.empty())
        return _("Properties");
    return _("Properties") + " - " + _("Zoom-n-Pan");
}

void CKXZoomAreaPropertyGridPage::RebuildSelection()
{
    if (CKXPropGridManager* manager = GetPropGridManager())
        manager->SetChoosePage();
    m_selection.clear();
    CKXProject* project = GetDocument() ? GetDocument()->GetProject() : nullptr;
    if (CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr)
        slide->GetFlaggedZoomAreas(m_selection);
    RefreshValues();
}

void CKXZoomAreaPropertyGridPage::RefreshValues()
{
    if (m_selection.empty())
        return;
    DisplayFreeze freeze(*this);
    const bool single = m_selection.size() == 1;
    if (single)
        SetPropertyValue("zoom_start_time", m_selection.front()->GetStartTime());
    HideProperty("zoom_start_time", !single, wxPG_RECURSE);

    const CKXZoomArea& first = *m_selection.front();
    int firstX = 0, firstY = 0;
    first.GetPosition(&firstX, &firstY);
    bool durationMixed = false, scaleMixed = false, xMixed = false, yMixed = false;
    int modeMixed = 0;
    for (const CKXZoomArea* area : m_selection) {
        int x = 0, y = 0;
        area->GetPosition(&x, &y);
        durationMixed |= area->GetDuration() != first.GetDuration();
        scaleMixed |= area->GetScale() != first.GetScale();
        xMixed |= x != firstX;
        yMixed |= y != firstY;
        modeMixed |= (area->GetShowMode() ^ first.GetShowMode()) & 0xF;
    }
    SetSharedValue("zoom_in_duration", !durationMixed, first.GetDuration());
    SetSharedValue("zoom_scale", !scaleMixed, first.GetScale());
    SetSharedValue("zoom_position.x", !xMixed, firstX);
    SetSharedValue("zoom_position.y", !yMixed, firstY);
    LeaveMixedSummaryEmpty("zoom_position", !xMixed && !yMixed);
    if (modeMixed)
        SetPropertyValueUnspecified("showmode");
    else
        SetPropertyValue("showmode", kxShowModeText(first.GetShowMode()));
    for (const char* name : {"showmode.demo", "showmode.tuto", "showmode.prac", "showmode.test"}) {
        const int bit = kxShowModeBit(name);
        if (modeMixed & bit)
            SetPropertyValueUnspecified(name);
        else
            SetPropertyValue(name, (first.GetShowMode() & bit) != 0);
    }
}

void CKXZoomAreaPropertyGridPage::RefreshGeometry()
{
    if (m_selection.empty())
        return;
    DisplayFreeze freeze(*this);
    const CKXZoomArea& first = *m_selection.front();
    int firstX = 0, firstY = 0;
    first.GetPosition(&firstX, &firstY);
    bool scaleMixed = false, xMixed = false, yMixed = false;
    for (const CKXZoomArea* area : m_selection) {
        int x = 0, y = 0;
        area->GetPosition(&x, &y);
        scaleMixed |= area->GetScale() != first.GetScale();
        xMixed |= x != firstX;
        yMixed |= y != firstY;
    }
    SetSharedValue("zoom_scale", !scaleMixed, first.GetScale());
    SetSharedValue("zoom_position.x", !xMixed, firstX);
    SetSharedValue("zoom_position.y", !yMixed, firstY);
    LeaveMixedSummaryEmpty("zoom_position", !xMixed && !yMixed);
}

void CKXZoomAreaPropertyGridPage::RefreshTiming()
{
    if (m_selection.empty())
        return;
    DisplayFreeze freeze(*this);
    SetPropertyValue("zoom_start_time", m_selection.front()->GetStartTime());
    SetPropertyValue("zoom_in_duration", m_selection.front()->GetDuration());
}

void CKXZoomAreaPropertyGridPage::FindNeighbours(const CKXZoomArea* area,
                                                 const std::vector<std::unique_ptr<CKXZoomArea>>& list,
                                                 CKXZoomArea** previous, CKXZoomArea** next)
{
    *previous = nullptr;
    *next = nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != area)
            continue;
        *previous = i > 0 ? list[i - 1].get() : nullptr;
        *next = i + 1 < list.size() ? list[i + 1].get() : nullptr;
        return;
    }
}

std::unique_ptr<KXCommand> CKXZoomAreaPropertyGridPage::BuildCommand(const wxString& name, const wxVariant& value)
{
    if (value.IsNull())
        return nullptr;
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    if (!slide || m_selection.empty())
        return nullptr;

    std::unique_ptr<KXCommand> command;
    const auto makeCommand = [&](const wxString& label) {
        command = std::make_unique<KXCommand>(document, true, label, nullptr);
    };
    if (name == "zoom_start_time") {
        makeCommand(_("Change Zoom Start Time"));
        CKXZoomArea* area = m_selection.front();
        CKXZoomArea *previous = nullptr, *next = nullptr;
        FindNeighbours(area, slide->GetZoomAreas(), &previous, &next);
        if (const auto start = ZoomPageStartInRoom(*area, previous, next, value.GetLong()))
            command->AddAction(ZoomPageAction(kxZOOM_CMD_START_TIME, document, area, {*start}));
    } else if (name == "zoom_in_duration") {
        makeCommand(_("Change Zoom Duration"));
        for (CKXZoomArea* area : m_selection) {
            CKXZoomArea *previous = nullptr, *next = nullptr;
            FindNeighbours(area, slide->GetZoomAreas(), &previous, &next);
            if (const auto duration = ZoomPageDurationInRoom(*area, next, value.GetLong()))
                command->AddAction(ZoomPageAction(kxZOOM_CMD_DURATION, document, area, {*duration}));
        }
    } else if (name == "zoom_scale") {
        makeCommand(_("Change Zoom Scale"));
        const int scale =
            static_cast<int>(std::clamp<long>(value.GetLong(), CKXZoomArea::kMinScale, CKXZoomArea::kMaxScale));
        for (CKXZoomArea* area : m_selection) {
            int x = 0, y = 0;
            area->GetPosition(&x, &y);
            ZoomPageClampPosition(project->GetWidth(), project->GetHeight(), scale, x, y);
            command->AddAction(ZoomPageAction(kxZOOM_CMD_SCALE, document, area, {scale}));
            command->AddAction(ZoomPageAction(kxZOOM_CMD_POSITION, document, area, {x, y}));
        }
    } else if (name == "zoom_position.x" || name == "zoom_position.y") {
        makeCommand(_("Change Zoom Area"));
        const long typed = std::clamp<long>(value.GetLong(), INT_MIN, INT_MAX);
        for (CKXZoomArea* area : m_selection) {
            int x = 0, y = 0;
            area->GetPosition(&x, &y);
            (name.EndsWith(".x") ? x : y) = static_cast<int>(typed);
            ZoomPageClampPosition(project->GetWidth(), project->GetHeight(), area->GetScale(), x, y);
            command->AddAction(ZoomPageAction(kxZOOM_CMD_POSITION, document, area, {x, y}));
        }
    } else if (name.StartsWith("showmode.")) {
        makeCommand(_("Change Show Mode"));
        const int bit = kxShowModeBit(name);
        for (CKXZoomArea* area : m_selection)
            command->AddAction(ZoomPageAction(kxZOOM_CMD_SHOW_MODE, document, area,
                                              {kxApplyShowModeBit(area->GetShowMode(), bit, value.GetBool())}));
    }
    if (command && command->GetActions().empty())
        return nullptr;
    return command;
}
