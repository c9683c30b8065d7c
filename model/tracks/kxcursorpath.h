// The cursor path of a slide: the replayed mouse of a recorded action, an ordered list of
// stops (CKXCursor). Between two stops the cursor image travels along a curve; at a stop an
// optional click (CKXClickPoint) plays a sound and a visual effect.
//
// Timing: stop i owns the segment that starts at the sum of start + move + stop duration of
// the stops before it. In its segment a stop waits its start duration, moves to the next
// stop for its move duration, then waits its stop duration there; the last stop's segment is
// its start duration alone. A click happens at its stop's segment start + its time.
//
// Ownership: the path owns its stops, a stop its click. Resources are never owned; a stop or
// click holds one counted reference on each resource it shows while its path is live (on a
// slide that belongs to a project), none otherwise. Nothing here is locked: a path is used
// on the thread that owns its project.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>
#include <wx/string.h>

#include "model/base/kxresourcestyleclient.h"
#include "platform/json/jsonvalue.h"

class CKXCursor;
class CKXCursorPath;
class CKXGraphicsBitmap;
class CKXGraphicsContext;
class CKXProject;
class CKXResourceItemInfo;
class CKXSlide;

// The spot drawn under the cursor image.
class CKXCursorHighlight
{
public:
    int type = 0;                              // -1 none, 0 circle, 1 square
    int size = 16;                             // radius of the circle, half the square's side
    wxColour colour = wxColour(255, 255, 0, 100); // alpha is the opacity

    wxColour GetColour() const { return colour; }
    // For colour pickers, which know no alpha: the opacity is edited on its own.
    wxColour GetOpaqueColour() const { return wxColour(colour.Red(), colour.Green(), colour.Blue(), 255); }
    void SetColourKeepAlpha(const wxColour& c) { colour.Set(c.Red(), c.Green(), c.Blue(), colour.Alpha()); }

    // One compact line of JSON: {"type", "size", "colour"}.
    wxString ToString() const;
    // Members of the wrong type keep their values; false, changing nothing, for a text that
    // does not parse as an object.
    bool FromString(const wxString& text);

    void Draw(CKXGraphicsContext& gc, int x, int y) const;
    // 2 x size square, transparent around the highlight; null for none or full transparency.
    CKXGraphicsBitmap CreateBitmap() const;
};

// The point at parameter u (0 to 1) of the quadratic curve from p0 through control c to p2.
wxPoint2DDouble kxCursorCurvePoint(const wxPoint& p0, const wxPoint& c, const wxPoint& p2, double u);

class CKXClickPoint : public CKXResourceStyleClient
{
public:
    // Effect animations last one second; exporters render them as 10 frames, 100 ms apart.
    static constexpr int GetEffectDuration() { return 1000; }
    static constexpr int GetEffectFrameCount() { return 10; }
    static constexpr int GetEffectFrameInterval() { return 100; }

    // 1 left click, 2 a further kind, 3 right click, 4 left double click.
    explicit CKXClickPoint(int type);
    // Every field but the owner.
    CKXClickPoint(const CKXClickPoint& other);
    CKXClickPoint& operator=(const CKXClickPoint&) = delete;
    // Drops no references: the owner releases them first.
    virtual ~CKXClickPoint();
    std::unique_ptr<CKXClickPoint> Clone() const;

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // From the start of the owning stop's segment.
    int GetTime() const { return m_time; }
    void SetTime(int ms) { m_time = ms; }
    CKXResourceItemInfo* GetSound() const { return m_sound; }
    // While live the old resource is released and the new one referenced.
    void SetSound(CKXResourceItemInfo* sound);
    CKXResourceItemInfo* GetVisual() const { return m_visual; }
    void SetVisual(CKXResourceItemInfo* visual);
    CKXCursor* GetOwner() const { return m_owner; }
    // Moves the references when the click becomes live or stops being live.
    void SetOwner(CKXCursor* owner);
    // 0 none, 1 circle, 2 concentric circles, 3 rectangle.
    int GetEffectType() const { return m_effectType; }
    void SetEffectType(int type) { m_effectType = type; }
    int GetEffectRadius() const { return m_effectRadius; }
    void SetEffectRadius(int radius) { m_effectRadius = radius; }
    wxColour GetColour() const { return m_effectColour; }
    void SetColour(const wxColour& colour) { m_effectColour = colour; }
    // Translated: "None", "Circle", "Concentric Circles", "Rectangle".
    static wxString GetEffectName(int type);

    int GetEffectFrameSize() const { return 2 * m_effectRadius + 2; }
    // The effect elapsed ms after the click, around point: it grows to its radius in a second.
    void DrawEffect(CKXGraphicsContext& gc, std::int64_t elapsed, const wxPoint& point) const;

    bool IsLive() const;
    void AddResourceRefs();
    void ReleaseResourceRefs();

    int Save(wxJSONValue& json) const;
    // legacyFile: the ids of a file before format 3 (see kxGetLegacyResourceItem).
    int Load(const wxJSONValue& json, CKXProject* project, bool legacyFile = false);

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

private:
    void Replace(CKXResourceItemInfo*& field, CKXResourceItemInfo* resource);

    int m_type;
    int m_time = 0;
    CKXResourceItemInfo* m_sound = nullptr;
    CKXResourceItemInfo* m_visual = nullptr;
    CKXCursor* m_owner = nullptr;
    int m_effectType = 0;
    int m_effectRadius = 20;
    wxColour m_effectColour = wxColour(255, 0, 0, 127);
};

// One stop of a path.
class CKXCursor : public CKXResourceStyleClient
{
public:
    explicit CKXCursor(const wxPoint& position = wxPoint(10, 10));
    // Image, position, curve and timing; the click is cloned. Not selected and on no path.
    CKXCursor(const CKXCursor& other);
    CKXCursor& operator=(const CKXCursor&) = delete;
    // Deletes the click; drops no references (the path releases them first).
    virtual ~CKXCursor();
    std::unique_ptr<CKXCursor> Clone() const;

    // Shown from this stop on; a stop without one shows the nearest earlier stop's.
    CKXResourceItemInfo* GetImage() const { return m_image; }
    void SetImage(CKXResourceItemInfo* image);
    // Ids 1 to 9999 from the resource library, others from the project.
    void SetImageById(int id, CKXProject* project, bool legacyFile = false);
    const wxPoint& GetPosition() const { return m_position; }
    void SetPosition(const wxPoint& position) { m_position = position; }
    // The curve towards the next stop: radians and a factor, stored x 1000. Angle 0 with
    // radius 0.5 is a straight move.
    double GetCurveAngle() const { return m_angle / 1000.0; }
    void SetCurveAngle(double radians);
    double GetCurveRadius() const { return m_radius / 1000.0; }
    void SetCurveRadius(double factor);
    // -1: from the speed.
    int GetDuration() const { return m_duration; }
    void SetDuration(int ms) { m_duration = ms; }
    int GetStartTime() const { return m_startDuration; }
    void SetStartTime(int ms) { m_startDuration = ms; }
    int GetStopTime() const { return m_stopDuration; }
    void SetStopTime(int ms) { m_stopDuration = ms; }
    // Pixels per second.
    int GetSpeed() const { return m_speed; }
    void SetSpeed(int speed) { m_speed = speed; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

    CKXClickPoint* GetClickPoint() const { return m_click.get(); }
    // Returns the former click for the caller to dispose of; null when the same click is
    // given again.
    std::unique_ptr<CKXClickPoint> SetClickPoint(std::unique_ptr<CKXClickPoint> click);
    CKXCursorPath* GetPath() const { return m_path; }
    // Moves the references when the stop becomes live or stops being live.
    void SetPath(CKXCursorPath* path);
    bool IsLive() const;

    // Time to travel to next; 0 without next.
    int GetMoveDuration(const CKXCursor* next) const;
    // The control point of the quadratic curve towards next; the position without next.
    wxPoint GetControlPoint(const CKXCursor* next) const;
    // Splits the segment at t ms from its start (moveDuration < 0: computed). This stop keeps
    // the part before t; the returned stop, for the caller to insert right after it, takes
    // the rest on the same curve. Null when t lies outside the segment.
    std::unique_ptr<CKXCursor> SplitAt(const CKXCursor* next, int t, int moveDuration);

    void AddResourceRefs();
    void ReleaseResourceRefs();

    int Save(wxJSONValue& json) const;
    int Load(const wxJSONValue& json, CKXProject* project, bool legacyFile = false);

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

private:
    CKXResourceItemInfo* m_image = nullptr;
    wxPoint m_position;
    int m_angle = 0;
    int m_radius = 500;
    int m_duration = -1;
    int m_startDuration = 0;
    int m_stopDuration = 0;
    int m_speed = 250;
    bool m_selected = false;
    std::unique_ptr<CKXClickPoint> m_click;
    CKXCursorPath* m_path = nullptr;
};

using KXCursorList = std::vector<CKXCursor*>;

class CKXCursorPath : public CKXResourceStyleClient
{
public:
    // The built-in defaults.
    CKXCursorPath();
    // Show mode and highlight from the options: the user's, then the project's when given.
    explicit CKXCursorPath(CKXProject* project);
    // Deletes the stops; drops no references.
    virtual ~CKXCursorPath();
    CKXCursorPath(const CKXCursorPath&) = delete;
    CKXCursorPath& operator=(const CKXCursorPath&) = delete;
    // Start time, show to end, show mode, highlight and copies of the stops; visible and
    // unlocked whatever this path is.
    std::unique_ptr<CKXCursorPath> Clone() const;

    // Stored and copied with the path; the stops' timing counts from slide time 0.
    int GetStartTime() const { return m_startTime; }
    void SetStartTime(int ms) { m_startTime = ms; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // The last stop stays shown until the slide ends.
    bool GetShowToEnd() const { return m_showToEnd; }
    void SetShowToEnd(bool showToEnd) { m_showToEnd = showToEnd; }
    int GetShowMode() const { return m_showMode; }
    void SetShowMode(int mode) { m_showMode = mode; }
    bool IsShownIn(int modeBits) const { return (m_showMode & modeBits) != 0; }
    const CKXCursorHighlight& GetHighlight() const { return m_highlight; }
    void SetHighlight(const CKXCursorHighlight& highlight) { m_highlight = highlight; }
    CKXSlide* GetSlide() const { return m_slide; }
    // References stay where they are: the slide moves them (AddResourceRefs and
    // ReleaseResourceRefs) when it joins or leaves a project.
    void SetSlide(CKXSlide* slide) { m_slide = slide; }
    // On a slide that belongs to a project.
    bool IsLive() const;

    int GetCount() const { return int(m_stops.size()); }
    CKXCursor* GetCursor(int index) const;
    CKXCursor* GetFirstCursor() const { return m_stops.empty() ? nullptr : m_stops.front().get(); }
    CKXCursor* GetLastCursor() const { return m_stops.empty() ? nullptr : m_stops.back().get(); }
    // -1 when the stop is not on this path.
    int IndexOf(const CKXCursor* stop) const;
    CKXCursor* GetNextCursor(const CKXCursor* stop) const;

    // Before the stop at index; -1 or any index at or past the count appends.
    CKXCursor* InsertCursor(std::unique_ptr<CKXCursor> stop, int index);
    CKXCursor* InsertNewCursor(const wxPoint& position, int index);
    // Takes the stop off the path (its references released while live) and hands it back;
    // index gets its former place. Null and -1 when it is not on this path.
    std::unique_ptr<CKXCursor> RemoveCursor(CKXCursor* stop, int* index = nullptr);
    // On success the replacement takes old's place and `replacement` holds old afterwards.
    bool ReplaceCursor(CKXCursor* old, std::unique_ptr<CKXCursor>& replacement);
    // Deletes every stop without releasing references.
    void Clear();

    int CountSelected() const;
    void GetSelectedCursors(KXCursorList& list) const;

    // The path's length from slide time 0: the stops' segments, or longer while a click's
    // sound or effect still plays.
    int GetDuration() const;

    // The part between a and b ms as a path of its own (its first stop waits a more). A copy
    // leaves this path alone; a cut removes the range. keepUntil: how long the last stop of a
    // path that shows it to the end stays after a cut. Null when nothing lies in the range.
    std::unique_ptr<CKXCursorPath> ExtractRange(int a, int b, int keepUntil, bool cut);

    void AddResourceRefs();
    void ReleaseResourceRefs();

    int Save(wxJSONValue& json) const;
    // The version of the program that saved the data (-1.-1.-1: current). Stops already on
    // the path are deleted first (with their references while live).
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor, int build);

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

private:
    void ReleaseAndClear();

    int m_startTime = 0;
    bool m_visible = true;
    bool m_locked = false;
    bool m_showToEnd = true;
    int m_showMode = 1;
    CKXCursorHighlight m_highlight;
    std::vector<std::unique_ptr<CKXCursor>> m_stops;
    CKXSlide* m_slide = nullptr;
};

