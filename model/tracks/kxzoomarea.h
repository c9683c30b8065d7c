// Zoom-n-pan areas: from its start time an area glides the view, eased, from the previous
// area's view (or the whole slide) to a rectangle of the slide given by position and scale,
// and holds it until the next area starts. A slide owns its areas in time order; zooming
// back out is an area of scale 100 at (0, 0). Areas carry no lock: they are used on the
// thread that owns the project.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>

#include "platform/json/jsonvalue.h"

class CKXConfigsTableMan;
class CKXGraphicsContext;
class CKXProject;
class CKXSlide;

// The defaults of new areas, under "core.zoomarea.".
class CKXZoomAreaOptions
{
public:
    CKXZoomAreaOptions();
    virtual ~CKXZoomAreaOptions() = default;

    // Every key the table holds replaces its field; nothing without a table.
    virtual void ReadFromConfig(CKXConfigsTableMan* table);
    virtual void WriteToConfig(CKXConfigsTableMan* table) const;
    virtual void ResetToBuiltIn();
    // The built-in values overridden by the settings store's.
    virtual void LoadDefaults();
    virtual wxString GetPrefix() const { return wxS("core.zoomarea."); }

    int GetShowMode() const { return m_showMode; }
    void SetShowMode(int mode) { m_showMode = mode; }
    int GetDuration() const { return m_duration; }
    void SetDuration(int ms) { m_duration = ms; }
    // As stored: a table may hold any number.
    int GetScale() const { return m_scale; }
    void SetScale(int percent) { m_scale = percent; }

private:
    int m_showMode;
    int m_duration;
    int m_scale;
};

class CKXZoomArea
{
public:
    static constexpr int kMinScale = 100;
    static constexpr int kMaxScale = 500;

    CKXZoomArea() = default;
    // The defaults, then scale, show mode and duration from the options (the user's, then the
    // project's when there is one).
    explicit CKXZoomArea(CKXProject* project);
    // Scale, position, start and duration; everything else as a new area has it.
    std::unique_ptr<CKXZoomArea> Clone() const;

    // Percent, kept within kMinScale..kMaxScale.
    int GetScale() const { return m_scale; }
    void SetScale(int percent) { m_scale = std::clamp(percent, kMinScale, kMaxScale); }
    void GetPosition(int* x, int* y) const;
    void SetPosition(int x, int y);
    int GetStartTime() const { return m_startTime; }
    void SetStartTime(int ms) { m_startTime = std::max(ms, 0); }
    int GetDuration() const { return m_duration; }
    void SetDuration(int ms) { m_duration = std::max(ms, 0); }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // Editing state, never stored; it is the flag the slide's flagged-areas query reads.
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    int GetShowMode() const { return m_showMode; }
    void SetShowMode(int mode) { m_showMode = mode; }
    bool IsShownIn(int modeBits) const { return (m_showMode & modeBits) != 0; }
    CKXSlide* GetSlide() const { return m_slide; }
    void SetSlide(CKXSlide* slide) { m_slide = slide; }

    // The viewed part of the slide; empty unless the area is on a slide of a project.
    wxRect GetRect() const;
    // Whether the animation overlaps [t0, t1] (either order).
    bool IsActiveBetween(std::int64_t t0, std::int64_t t1) const;

    void Save(wxJSONValue& json) const;
    // Keys of the wrong type keep their values; out-of-range values are clamped.
    void Load(const wxJSONValue& json);
    // The single "zoom" object of 3.0 and 3.1 files: this area zooms in, zoomOut goes back to
    // the whole slide afterwards.
    void LoadAlt(const wxJSONValue& json, CKXZoomArea& zoomOut);

private:
    int m_scale = 200;
    int m_x = 0;
    int m_y = 0;
    int m_startTime = 2000;
    int m_duration = 1000;
    bool m_visible = true;
    bool m_locked = false;
    bool m_selected = false;
    int m_showMode = 3;
    CKXSlide* m_slide = nullptr;
};

// Stable by start time; then each area's animation is cut short so it ends by the next start.
template <class AreaList>
void kxSortZoomAreas(AreaList& areas)
{
    std::stable_sort(areas.begin(), areas.end(), [](const auto& a, const auto& b) {
        return a->GetStartTime() < b->GetStartTime();
    });
    for (size_t i = 0; i + 1 < areas.size(); ++i) {
        const int gap = areas[i + 1]->GetStartTime() - areas[i]->GetStartTime();
        if (areas[i]->GetDuration() > gap)
            areas[i]->SetDuration(std::max(0, gap));
    }
}

// Draws one area in the editing view and moves the view while the slide plays. The slide
// renderer makes one per shown area, each knowing the shown areas before and after it.
class CKXZoomAreaRenderer
{
public:
    static constexpr std::uint32_t kFlagZoom = 0x4000;
    static constexpr std::uint32_t kFlagAllModes = 0x40000;

    CKXZoomAreaRenderer(CKXZoomArea* area, const CKXZoomArea* previous, const CKXZoomArea* next)
        : m_area(area), m_previous(previous), m_next(next)
    {
    }

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    CKXZoomArea* GetArea() const { return m_area; }
    // The neighbours change as areas come and go on the editing canvas.
    const CKXZoomArea* GetPrevious() const { return m_previous; }
    const CKXZoomArea* GetNext() const { return m_next; }
    void SetPrevious(const CKXZoomArea* previous) { m_previous = previous; }
    void SetNext(const CKXZoomArea* next) { m_next = next; }

    // The viewed rectangle, outlined in red.
    void Draw(CKXGraphicsContext& gc) const;
    // Changes the transform so that what is drawn next shows the view at slide time t.
    void ApplyTransform(CKXGraphicsContext& gc, std::int64_t t) const;
    bool IsChangingBetween(std::int64_t t0, std::int64_t t1) const;

private:
    bool IsShown() const;

    CKXZoomArea* m_area;
    const CKXZoomArea* m_previous;
    const CKXZoomArea* m_next;
    std::uint32_t m_flags = 0x7FFFFFFF;
};
