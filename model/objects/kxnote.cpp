/*
 * Holds a note's outline number with its adjust values and turns them into geometry: where the
 * handles sit, which part of the outline takes text and which outer rectangle a given text needs.
 * The values are whole thousandths, used as fractions of the shape rectangle, so an outline keeps
 * its proportions when the rectangle changes size. Setting a shape replaces the values with that
 * shape's defaults, so the shape comes first and its values after it, as in Load. Moved handles
 * pass through SetHandlePoint, SetAdjust and SetAdjustValue, where the range is enforced. Fitting
 * and snapping then move the rectangle around an anchor point.
 */
#include "model/objects/kxnote.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <wx/intl.h>

#include "core/kxgeometry.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonvalue.h"

namespace {

// 1 - sqrt(2)/2: the part of half a side that an inscribed rectangle leaves free in a circle.
constexpr double kInset = 0.2928932188134524;
// sqrt(2)/2, the side of an inscribed square as a part of the circle's diameter. It equals 1 -
// kInset: GetContentRect shrinks an oval by kInset, and OuterRectFromContent undoes that by
// dividing by this value.
constexpr double kHalfRoot2 = 0.7071067811865476;

// What an outline can be adjusted by: how many values it stores, how many handles change them, and
// the starting values in thousandths. The two counts differ for callouts, where one handle, the
// tip, sets both values.
struct KXShapeInfo
{
    int values;
    int handles;
    int defaults[2];
};

// Indexed by shape number, so the rows must stay in the order of the kxSHAPE constants. A
// callout's {-1000, 2000} puts the tip on the left edge, half a height below the bottom; an
// arrow's {800, 500} reads as 0.8 and 0.5.
constexpr KXShapeInfo kShapes[kxSHAPE_COUNT] = {
    {0, 0, {0, 0}},       {1, 1, {100, 0}},    {2, 1, {-1000, 2000}}, {2, 1, {-950, 2000}},
    {2, 2, {800, 500}},   {2, 2, {800, 500}},  {2, 2, {800, 500}},    {2, 2, {800, 500}},
    {2, 1, {-1000, 2000}}, {1, 1, {500, 0}},   {0, 0, {0, 0}},        {0, 0, {0, 0}},
};

// Guards each index into kShapes, since a note may carry a shape number outside the table.
bool IsValidShape(int shapeType)
{
    return shapeType >= 0 && shapeType < kxSHAPE_COUNT;
}

bool IsCallout(int shapeType)
{
    return shapeType == kxSHAPE_RECTANGLE_CALLOUT || shapeType == kxSHAPE_ROUNDED_CALLOUT ||
           shapeType == kxSHAPE_OVAL_CALLOUT;
}

// The image fill stretched over the note, when it has a picture.
const CKXFillImageStyle* StretchedImageFill(const CKXStyle& style)
{
    // The type test must come before the static_cast, which checks nothing itself. A non-null
    // result also promises a picture, so callers use GetImage() without testing it again.
    const CKXFillStyle* fill = style.GetFill();
    if (!fill || fill->GetType() != kxFILL_IMAGE)
        return nullptr;
    const auto* image = static_cast<const CKXFillImageStyle*>(fill);
    return image->GetMode() == 1 && image->GetImage() ? image : nullptr;
}

// Negative insets grow the rectangle, which is how OuterRectFromContent uses it. Nothing stops at
// zero: insets above half a side give a negative size. (10, 10, 100, 50) shrunk by 5 and 5 becomes
// (15, 15, 90, 40).
wxRect Shrunk(wxRect r, int dx, int dy)
{
    r.x += dx;
    r.y += dy;
    r.width -= 2 * dx;
    r.height -= 2 * dy;
    return r;
}

// The corner of a w x h note that faces the quarter goes to the point.
wxPoint CornerFacing(int quadrant, const wxPoint& p, int w, int h, const wxPoint& unchanged)
{
    // The note ends up reaching from the point towards the middle of the area. For a 100 x 40 note
    // and the point (300, 200) in the top right quarter, the position is (200, 200).
    switch (quadrant) {
    case kxQUADRANT_TOP_LEFT:
        return p;
    case kxQUADRANT_TOP_RIGHT:
        return wxPoint(p.x - w, p.y);
    case kxQUADRANT_BOTTOM_LEFT:
        return wxPoint(p.x, p.y - h);
    case kxQUADRANT_BOTTOM_RIGHT:
        return wxPoint(p.x - w, p.y - h);
    default:
        return unchanged;
    }
}

// The first picture of the table with the same type and group whose hot spot faces the
// quarter.
CKXResourceItemInfo* FindGroupImage(CKXResourcesTableMan* table, const CKXResourceItemInfo& like,
                                    int quadrant)
{
    if (!table)
        return nullptr;
    // The table may have no lock, and then the search runs without one. Enter and Leave are paired
    // by hand, so the loop leaves with break; a return inside it would keep the section locked.
    wxCriticalSection* section = table->GetSection();
    if (section)
        section->Enter();
    CKXResourceItemInfo* found = nullptr;
    for (const auto& [id, item] : table->GetItems()) {
        // Empty entries are skipped. A quadrant constant has two bits and either one is enough for
        // a match; quadrant 0 matches nothing.
        if (item && item->GetType() == like.GetType() && item->GetGroupId() == like.GetGroupId() &&
            (item->HasHotspot() & quadrant) != 0) {
            // A borrowed pointer: the table's smart pointer keeps the ownership.
            found = item.get();
            break;
        }
    }
    if (section)
        section->Leave();
    return found;
}

} // namespace

int kxGetPointQuadrant(const wxPoint& point, const wxRect& rect)
{
    // The quarters are half-open, so a point on a dividing line belongs to the right or lower one.
    // In a 100 x 100 area at the origin, (50, 50) is bottom right and (49, 49) top left. An area
    // one pixel wide has halves of width 0 and contains no point.
    const int w = rect.width / 2, h = rect.height / 2;
    const auto in = [&](int left, int top) {
        return left <= point.x && point.x < left + w && top <= point.y && point.y < top + h;
    };
    if (in(rect.x, rect.y))
        return kxQUADRANT_TOP_LEFT;
    if (in(rect.x + w, rect.y))
        return kxQUADRANT_TOP_RIGHT;
    if (in(rect.x, rect.y + h))
        return kxQUADRANT_BOTTOM_LEFT;
    if (in(rect.x + w, rect.y + h))
        return kxQUADRANT_BOTTOM_RIGHT;
    return 0;
}

wxString kxGetShapeName(int shapeType)
{
    switch (shapeType) {
    case kxSHAPE_RECTANGLE:
        return _("Rectangle");
    case kxSHAPE_ROUNDED_RECTANGLE:
        return _("Rounded Rectangle");
    case kxSHAPE_RECTANGLE_CALLOUT:
        return _("Rectangle Callout");
    case kxSHAPE_ROUNDED_CALLOUT:
        return _("Rounded Rectangle Callout");
    case kxSHAPE_RIGHT_ARROW:
        return _("Right Arrow");
    case kxSHAPE_LEFT_ARROW:
        return _("Left Arrow");
    case kxSHAPE_UP_ARROW:
        return _("Up Arrow");
    case kxSHAPE_DOWN_ARROW:
        return _("Down Arrow");
    case kxSHAPE_OVAL_CALLOUT:
        return _("Oval Callout");
    case kxSHAPE_CROSS:
        return _("Cross");
    case kxSHAPE_OVAL:
        return _("Oval");
    case kxSHAPE_DIAMOND:
        return _("Diamond");
    default:
        return _("Unknown");
    }
}

// ---- construction

CKXNote::CKXNote()
{
    // Virtual calls in a constructor reach CKXNote's own versions, not those of a derived class.
    // The default tip values -950 and 2000 put this note's tip at (105, 325): 100 + 100 - 95
    // across, 100 + 75 + 150 down.
    SetShapeType(kxSHAPE_ROUNDED_CALLOUT);
    SetRect(wxRect(100, 100, 200, 150));
}

CKXNote::CKXNote(int noteType, CKXProject* project) : m_noteType(noteType)
{
    // The hint and the six answer messages; the spotlight's number lies just above that range and
    // is left out.
    if (noteType == kxNOTE_HINT || (noteType >= kxNOTE_CORRECT && noteType <= kxNOTE_COMPLETE))
        SetStartTime(-1);
    const bool label = noteType == kxNOTE_QUESTION_TITLE || noteType == kxNOTE_ANSWER_LABEL;
    if (label)
        SetMargins(0, 0, 0, 0);

    // Each source overrides the one before: built-in values from the constructor, then the stored
    // defaults, then the project's table.
    CKXNoteOptions options(noteType);
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());

    SetRect(options.GetRect());
    SetDuration(options.GetDuration());
    if (!label)
        options.ApplyEffects(*this);
    SetHtmlText(options.GetText());
    // Also sets the adjust values to the defaults of this shape.
    SetShapeType(options.GetShape());
    SetShowMode(options.GetShowMode());
    GetStyle().SetBaseStyle(kxGetBaseStyle(options.GetStyle(), project));
    // Only the autofit bit is set or cleared; the other flags stay as the base class made them.
    SetFlags(options.IsAutofit() ? GetFlags() | kxCTRL_AUTOFIT : GetFlags() & ~kxCTRL_AUTOFIT);
    // Has to come last, because the fitted size depends on the rectangle, text, shape and style
    // set above.
    if (options.IsAutofit())
        FitToText();
}

CKXNote::CKXNote(const CKXNote& other)
    : CKXControl(other),
      m_shapeType(other.m_shapeType),
      m_noteType(other.m_noteType),
      m_adjusts(other.m_adjusts)
{
}

// Sets the members directly instead of calling SetShapeType; the empty value list agrees with the
// rectangle, which has no adjust values. An argument whose static type is CKXNote picks the copy
// constructor instead and keeps its shape.
CKXNote::CKXNote(const CKXControl& other)
    : CKXControl(other), m_shapeType(kxSHAPE_RECTANGLE), m_noteType(kxNOTE_SHAPE)
{
}

std::unique_ptr<CKXControl> CKXNote::Clone() const
{
    // Makes a plain CKXNote, so a derived class has to override this to keep its own type and
    // members.
    return std::unique_ptr<CKXControl>(new CKXNote(*this));
}

wxString CKXNote::GetKindName() const
{
    // Plain shapes and unknown note types share the default name.
    switch (m_noteType) {
    case kxNOTE_HINT:
        return _("Hint Message");
    case kxNOTE_TEXT_CAPTION:
        return _("Text Caption");
    case kxNOTE_HIGHLIGHT:
        return _("Highlight");
    case kxNOTE_QUESTION_TITLE:
        return _("Question Title");
    case kxNOTE_ANSWER_LABEL:
        return _("Answer Label");
    case kxNOTE_CORRECT:
        return _("Correct Message");
    case kxNOTE_INCORRECT:
        return _("Incorrect Message");
    case kxNOTE_RETRY:
        return _("Retry Message");
    case kxNOTE_INCOMPLETE:
        return _("Incomplete Message");
    case kxNOTE_TIMEOUT:
        return _("Timeout Message");
    case kxNOTE_COMPLETE:
        return _("Complete Message");
    case kxNOTE_SPOTLIGHT:
        return _("Spotlight");
    default:
        return _("Shape");
    }
}

int CKXNote::GetTextEditMode() const
{
    return m_noteType == kxNOTE_QUESTION_TITLE || m_noteType == kxNOTE_ANSWER_LABEL
               ? kxTEXTEDIT_LABEL
               : kxTEXTEDIT_RICH;
}

// ---- shape and adjust values

void CKXNote::SetShapeType(int shapeType)
{
    // The number must be stored first, since both calls below look it up. An unknown shape is kept
    // with an empty value list.
    m_shapeType = shapeType;
    m_adjusts.assign(static_cast<std::size_t>(GetShapeAdjustCount()), 0);
    ResetAdjusts();
}

int CKXNote::GetShapeAdjustCount() const
{
    return IsValidShape(m_shapeType) ? kShapes[m_shapeType].values : 0;
}

int CKXNote::GetHandleCount() const
{
    return IsValidShape(m_shapeType) ? kShapes[m_shapeType].handles : 0;
}

bool CKXNote::HasValidShape() const
{
    return IsValidShape(m_shapeType);
}

void CKXNote::ResetAdjusts()
{
    if (!IsValidShape(m_shapeType))
        return;
    const KXShapeInfo& info = kShapes[m_shapeType];
    // Writes the table's values directly, past the clamping of SetAdjustValue. The second bound
    // protects the list if it is shorter than the shape expects.
    for (int i = 0; i < info.values && i < GetAdjustCount(); ++i)
        m_adjusts[static_cast<std::size_t>(i)] = info.defaults[i];
}

double CKXNote::GetAdjust(int i) const
{
    if (i < 0 || i >= GetAdjustCount())
        return 0;
    return m_adjusts[static_cast<std::size_t>(i)] / 1000.0;
}

void CKXNote::SetAdjust(int i, double value)
{
    // NaN fails both limit comparisons below and would reach the cast to int, which is undefined
    // for it.
    if (std::isnan(value))
        return;
    // 0.4567 is stored as 457. The limits are compared as doubles before the cast, so a tip
    // dragged extremely far saturates instead of overflowing.
    const double n = std::round(value * 1000);
    const int clamped = n >= static_cast<double>(INT_MAX)   ? INT_MAX
                        : n <= static_cast<double>(INT_MIN) ? INT_MIN
                                                            : static_cast<int>(n);
    SetAdjustValue(i, clamped);
}

void CKXNote::SetAdjustValue(int i, int value)
{
    if (i < 0 || i >= GetAdjustCount())
        return;
    // Corner, cross and arrow values are parts of a length and stay within 0 to 1000. Callout
    // values are left free because the tip normally lies outside the note, beyond -1000 or 1000.
    // Shapes without values ignore the call.
    switch (m_shapeType) {
    case kxSHAPE_ROUNDED_RECTANGLE:
    case kxSHAPE_CROSS:
        if (i != 0)
            return;
        value = std::clamp(value, 0, 1000);
        break;
    case kxSHAPE_RECTANGLE_CALLOUT:
    case kxSHAPE_ROUNDED_CALLOUT:
    case kxSHAPE_OVAL_CALLOUT:
        break;
    case kxSHAPE_RIGHT_ARROW:
    case kxSHAPE_LEFT_ARROW:
    case kxSHAPE_UP_ARROW:
    case kxSHAPE_DOWN_ARROW:
        value = std::clamp(value, 0, 1000);
        break;
    default:
        return;
    }
    m_adjusts[static_cast<std::size_t>(i)] = value;
}

// ---- handles

wxPoint CKXNote::GetHandlePoint(int handle) const
{
    if (handle < 0 || handle >= GetHandleCount())
        return wxPoint(0, 0);
    // Turns the stored fractions into a point; SetHandlePoint holds the inverse of each case, so
    // the two must change together.
    const wxRect r = GetShapeRect();
    const double x = r.x, y = r.y, w = r.width, h = r.height;
    const double a0 = GetAdjust(0), a1 = GetAdjust(1);
    switch (m_shapeType) {
    case kxSHAPE_ROUNDED_RECTANGLE:
    case kxSHAPE_CROSS:
        // The value is a part of half the shorter side, so at 1 the handle reaches the middle of
        // that side. For a 200 x 100 note with 0.1 it sits 5 px from the left corner.
        return wxPoint(kxRoundHalfAway(x + a0 * std::min(w / 2, h / 2)), r.y);
    case kxSHAPE_RECTANGLE_CALLOUT:
    case kxSHAPE_ROUNDED_CALLOUT:
    case kxSHAPE_OVAL_CALLOUT:
        // Measured from the centre in half sizes: (0, 0) is the centre, and -1 or 1 is an edge.
        return wxPoint(kxRoundHalfAway(x + w / 2 + a0 * w / 2), kxRoundHalfAway(y + h / 2 + a1 * h / 2));
    case kxSHAPE_RIGHT_ARROW:
        // Handle 0 slides along the arrow and marks where the head begins; handle 1 slides across
        // the tail end and sets how far the shaft is inset. The other three arrows are mirrored or
        // turned forms, and the left and up ones measure a0 from the far end, hence 1 - a0.
        return handle == 0 ? wxPoint(kxRoundHalfAway(x + a0 * w), r.y) : wxPoint(r.x, kxRoundHalfAway(y + a1 * h / 2));
    case kxSHAPE_LEFT_ARROW:
        return handle == 0 ? wxPoint(kxRoundHalfAway(x + (1 - a0) * w), r.y)
                           : wxPoint(r.x + r.width, kxRoundHalfAway(y + a1 * h / 2));
    case kxSHAPE_UP_ARROW:
        return handle == 0 ? wxPoint(r.x, kxRoundHalfAway(y + (1 - a0) * h))
                           : wxPoint(kxRoundHalfAway(x + a1 * w / 2), r.y + r.height);
    case kxSHAPE_DOWN_ARROW:
        return handle == 0 ? wxPoint(r.x, kxRoundHalfAway(y + a0 * h)) : wxPoint(kxRoundHalfAway(x + a1 * w / 2), r.y);
    default:
        return wxPoint(0, 0);
    }
}

void CKXNote::SetHandlePoint(int handle, const wxPoint& point)
{
    if (handle < 0 || handle >= GetHandleCount())
        return;
    const wxRect r = GetShapeRect();
    const double x = r.x, y = r.y;
    // At least 1, because the cases below divide by these or their halves; an empty note would
    // otherwise divide by zero.
    const double w = std::max(1, r.width), h = std::max(1, r.height);
    const double px = point.x, py = point.y;
    switch (m_shapeType) {
    case kxSHAPE_ROUNDED_RECTANGLE:
    case kxSHAPE_CROSS:
        SetAdjust(0, (px - x) / std::min(w / 2, h / 2));
        break;
    case kxSHAPE_RECTANGLE_CALLOUT:
    case kxSHAPE_ROUNDED_CALLOUT:
    case kxSHAPE_OVAL_CALLOUT:
        // One drag changes both values, while an arrow handle changes only the value of its own
        // direction.
        SetAdjust(0, (px - (x + w / 2)) / (w / 2));
        SetAdjust(1, (py - (y + h / 2)) / (h / 2));
        break;
    case kxSHAPE_RIGHT_ARROW:
        if (handle == 0)
            SetAdjust(0, (px - x) / w);
        else
            SetAdjust(1, (py - y) / (h / 2));
        break;
    case kxSHAPE_LEFT_ARROW:
        if (handle == 0)
            SetAdjust(0, (x + w - px) / w);
        else
            SetAdjust(1, (py - y) / (h / 2));
        break;
    case kxSHAPE_UP_ARROW:
        if (handle == 0)
            SetAdjust(0, (y + h - py) / h);
        else
            SetAdjust(1, (px - x) / (w / 2));
        break;
    case kxSHAPE_DOWN_ARROW:
        if (handle == 0)
            SetAdjust(0, (py - y) / h);
        else
            SetAdjust(1, (px - x) / (w / 2));
        break;
    default:
        break;
    }
}

// ---- text rectangle

wxRect CKXNote::GetContentRect(bool withMargins) const
{
    // Each case gives the area inside the outline; the margins come off at the end.
    // OuterRectFromContent reverses these formulas, so a change here needs its counterpart there.
    // Results are rounded to whole pixels, so a round trip may differ slightly.
    const wxRect s = GetShapeRect();
    const double x = s.x, y = s.y, w = s.width, h = s.height;
    const double a0 = GetAdjust(0), a1 = GetAdjust(1);
    wxRect r;
    switch (m_shapeType) {
    case kxSHAPE_RECTANGLE:
        // The picture's borders stay free of text; the base applies the margins itself.
        if (StretchedImageFill(GetStyle()))
            return CKXControl::GetContentRect(withMargins);
        r = s;
        break;
    case kxSHAPE_ROUNDED_RECTANGLE: {
        // A corner arc with radius a0 * half the shorter side leaves kInset of that radius free on
        // each axis. For 200 x 100 and a0 = 0.1, 0.2929 * 5 rounds to 1 px.
        const int d = kxRoundHalfAway(kInset * a0 * std::min(w / 2, h / 2));
        r = Shrunk(s, d, d);
        break;
    }
    case kxSHAPE_RECTANGLE_CALLOUT:
        r = s;
        break;
    case kxSHAPE_ROUNDED_CALLOUT: {
        // The callout's corner radius is fixed at 0.2 of the shorter side, since its adjust values
        // describe the tip. The tip itself has no part in the text area.
        const int d = kxRoundHalfAway(kInset * 0.2 * std::min(w, h));
        r = Shrunk(s, d, d);
        break;
    }
    case kxSHAPE_RIGHT_ARROW:
        // The text uses the shaft and runs into the head until the narrowing sides meet the
        // shaft's thickness, which is a1 of the head's length. With 0.8 and 0.5, a 200 x 100 arrow
        // gives a text area 200 * (0.8 + 0.2 * 0.5) = 180 wide and 50 high, 25 px from the top.
        r = wxRect(s.x, kxRoundHalfAway(y + a1 * h / 2), kxRoundHalfAway(w * (a0 + (1 - a0) * a1)), kxRoundHalfAway(h - a1 * h));
        break;
    case kxSHAPE_LEFT_ARROW:
        r = wxRect(kxRoundHalfAway(x + (1 - a0) * (1 - a1) * w), kxRoundHalfAway(y + a1 * h / 2),
                   kxRoundHalfAway(w * (a0 + (1 - a0) * a1)), kxRoundHalfAway(h - a1 * h));
        break;
    case kxSHAPE_UP_ARROW:
        r = wxRect(kxRoundHalfAway(x + a1 * w / 2), kxRoundHalfAway(y + (1 - a0) * (1 - a1) * h), kxRoundHalfAway(w - a1 * w),
                   kxRoundHalfAway(h * (a0 + (1 - a0) * a1)));
        break;
    case kxSHAPE_DOWN_ARROW:
        r = wxRect(kxRoundHalfAway(x + a1 * w / 2), s.y, kxRoundHalfAway(w - a1 * w), kxRoundHalfAway(h * (a0 + (1 - a0) * a1)));
        break;
    case kxSHAPE_OVAL_CALLOUT:
    case kxSHAPE_OVAL:
        // Half of kInset on each side leaves sqrt(2)/2 of both sizes. A 200 px wide oval loses 29
        // px left and right and keeps 142.
        r = Shrunk(s, kxRoundHalfAway(w * kInset / 2), kxRoundHalfAway(h * kInset / 2));
        break;
    case kxSHAPE_CROSS: {
        // The square or rectangle in the middle, where the arms cross. At a0 = 1 nothing is left
        // along the shorter side.
        const int d = kxRoundHalfAway(a0 * std::min(w / 2, h / 2));
        r = Shrunk(s, d, d);
        break;
    }
    case kxSHAPE_DIAMOND:
        // A quarter off each side leaves half the width and half the height, whose corners touch
        // the diamond's edges.
        r = Shrunk(s, kxRoundHalfAway(w * 0.25), kxRoundHalfAway(h * 0.25));
        break;
    default:
        return wxRect(0, 0, 0, 0);
    }
    if (withMargins) {
        const KXMargins& m = GetMargins();
        r.x += m.left;
        r.y += m.top;
        r.width -= m.left + m.right;
        r.height -= m.top + m.bottom;
    }
    return r;
}

wxRect CKXNote::OuterRectFromContent(const wxRect& rect, bool withMargins) const
{
    // GetContentRect takes the margins off last, so they are put back first, before the outline is
    // reversed.
    wxRect r = rect;
    if (withMargins) {
        const KXMargins& m = GetMargins();
        r.x -= m.left;
        r.y -= m.top;
        r.width += m.left + m.right;
        r.height += m.top + m.bottom;
    }
    const double x = r.x, y = r.y, w = r.width, h = r.height;
    // Shapes with the same inset on all four sides keep their shorter side the shorter one, so the
    // inset can be worked out from that side alone.
    const double m = std::min(w, h);
    const double a0 = GetAdjust(0), a1 = GetAdjust(1);
    const auto grown = [&r](int dx, int dy) { return Shrunk(r, -dx, -dy); };
    switch (m_shapeType) {
    case kxSHAPE_RECTANGLE:
        // The margins are applied already.
        if (StretchedImageFill(GetStyle()))
            return CKXControl::OuterRectFromContent(r, false);
        return r;
    case kxSHAPE_ROUNDED_RECTANGLE: {
        if (a0 > 1)
            return r;
        // The content's shorter side is the outer one times 1 - kInset * a0. Dividing gives the
        // outer side, and half the difference is the growth per side.
        const int d = kxRoundHalfAway((m / (1 - kInset * a0) - m) / 2);
        return grown(d, d);
    }
    case kxSHAPE_ROUNDED_CALLOUT: {
        // 0.4 is twice the 0.2 that GetContentRect takes off at each side.
        const int d = kxRoundHalfAway((m / (1 - 0.4 * kInset) - m) / 2);
        return grown(d, d);
    }
    case kxSHAPE_RIGHT_ARROW:
    case kxSHAPE_LEFT_ARROW:
    case kxSHAPE_UP_ARROW:
    case kxSHAPE_DOWN_ARROW: {
        // Keeps both divisors above zero: L is 0 when a1 is 1, and A is 0 when both values are 0.
        // The content is then returned unchanged.
        if (!(a1 < 1 && (a0 > 0 || a1 > 0)))
            return r;
        // L is the part of the thickness and A the part of the length that the text area covers.
        // With 0.8 and 0.5, a 180 x 50 text needs 180 / 0.9 = 200 by 50 / 0.5 = 100, which
        // reverses the example of the right arrow.
        const double L = 1 - a1, A = a0 + (1 - a0) * a1;
        if (m_shapeType == kxSHAPE_RIGHT_ARROW) {
            const double H = h / L;
            return wxRect(kxRoundHalfAway(x), kxRoundHalfAway(y - H * a1 / 2), kxRoundHalfAway(w / A), kxRoundHalfAway(H));
        }
        if (m_shapeType == kxSHAPE_LEFT_ARROW) {
            const double W = w / A, H = h / L;
            return wxRect(kxRoundHalfAway(x - W * (1 - a0) * L), kxRoundHalfAway(y - H * a1 / 2), kxRoundHalfAway(W), kxRoundHalfAway(H));
        }
        const double W = w / L, H = h / A;
        if (m_shapeType == kxSHAPE_UP_ARROW)
            return wxRect(kxRoundHalfAway(x - W * a1 / 2), kxRoundHalfAway(y - H * (1 - a0) * L), kxRoundHalfAway(W), kxRoundHalfAway(H));
        return wxRect(kxRoundHalfAway(x - W * a1 / 2), kxRoundHalfAway(y), kxRoundHalfAway(W), kxRoundHalfAway(H));
    }
    case kxSHAPE_OVAL_CALLOUT:
    case kxSHAPE_OVAL:
        return grown(kxRoundHalfAway((w / kHalfRoot2 - w) / 2), kxRoundHalfAway((h / kHalfRoot2 - h) / 2));
    case kxSHAPE_CROSS: {
        // At 1 the division below would be by zero.
        if (!(a0 < 1))
            return r;
        const int d = kxRoundHalfAway((m / (1 - a0) - m) / 2);
        return grown(d, d);
    }
    case kxSHAPE_DIAMOND:
        // The content is half the outer size, so half of it is added on each side: 50 grows by 25
        // and 25 to 100.
        return grown(kxRoundHalfAway(w / 2), kxRoundHalfAway(h / 2));
    default:
        return r;
    }
}

// ---- anchor, fitting and snapping

wxPoint CKXNote::GetAnchorPoint() const
{
    // FitToText holds this point still while the size changes. Callouts use their tip, stretched
    // pictures the spot their flags name, and other notes the top left corner.
    const wxRect r = GetShapeRect();
    if (IsCallout(m_shapeType))
        return GetHandlePoint(0);
    if (m_shapeType != kxSHAPE_RECTANGLE)
        return r.GetTopLeft();
    const CKXFillImageStyle* fill = StretchedImageFill(GetStyle());
    if (!fill)
        return r.GetTopLeft();
    // The tests run in order and the first match wins, so a picture with both an edge flag and a
    // corner flag is anchored at the middle of the edge.
    const int flags = fill->GetImage()->HasHotspot();
    // The last pixel inside the rectangle, not the first one beyond it.
    const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    if (flags & 0x8)
        return wxPoint(r.x + r.width / 2, r.y);
    if (flags & 0x40)
        return wxPoint(r.x + r.width / 2, bottom);
    if (flags & 0x200)
        return wxPoint(r.x, r.y + r.height / 2);
    if (flags & 0x1000)
        return wxPoint(right, r.y + r.height / 2);
    if (flags & kxQUADRANT_TOP_LEFT)
        return r.GetTopLeft();
    if (flags & kxQUADRANT_TOP_RIGHT)
        return wxPoint(right, r.y);
    if (flags & kxQUADRANT_BOTTOM_LEFT)
        return wxPoint(r.x, bottom);
    if (flags & kxQUADRANT_BOTTOM_RIGHT)
        return wxPoint(right, bottom);
    return r.GetTopLeft();
}

void CKXNote::FitToText()
{
    // Must be read before the base call changes the size. The tip is stored as a fraction, so it
    // moves with the size: if a 150 px high callout grows to 200 with its top at 100 and a
    // vertical value of 2, the tip drops from 325 to 400, and the shift of -75 brings it back.
    const wxPoint before = GetAnchorPoint();
    CKXControl::FitToText();
    const wxPoint after = GetAnchorPoint();
    wxRect r = GetShapeRect();
    r.Offset(before - after);
    SetShapeRect(r);
}

bool CKXNote::SnapToPoint(const wxPoint& point, const wxRect& area, CKXProject* project)
{
    if (m_shapeType >= kxSHAPE_COUNT)
        return false;
    // 0 when the point is outside the area's quarters; no case below then changes the note's
    // position.
    const int q = kxGetPointQuadrant(point, area);
    wxRect r = GetShapeRect();
    const int w = r.width, h = r.height;

    if (IsCallout(m_shapeType)) {
        wxPoint topLeft = r.GetTopLeft();
        // Puts the note half its height below a point in the upper quarters and half its height
        // above one in the lower quarters, leaving room for the tip. For a 200 x 100 callout and
        // (300, 200) at the bottom left, the top left corner becomes (300, 50), so the bottom is
        // at 150.
        switch (q) {
        case kxQUADRANT_TOP_LEFT:
            topLeft = point + wxPoint(0, h / 2);
            break;
        case kxQUADRANT_TOP_RIGHT:
            topLeft = point + wxPoint(-w, h / 2);
            break;
        case kxQUADRANT_BOTTOM_LEFT:
            topLeft = point + wxPoint(0, (-3 * h) / 2);
            break;
        case kxQUADRANT_BOTTOM_RIGHT:
            topLeft = point + wxPoint(-w, (-3 * h) / 2);
            break;
        default:
            break;
        }
        r.SetPosition(topLeft);
        // The rectangle must be in place before the tip, because SetHandlePoint turns the point
        // into fractions of the current rectangle. In the example above they become -1 and 2.
        SetShapeRect(r);
        SetHandlePoint(0, point);
        return true;
    }

    r.SetPosition(CornerFacing(q, point, w, h, r.GetTopLeft()));
    SetShapeRect(r);
    if (m_shapeType != kxSHAPE_RECTANGLE)
        return true;

    // An image callout: a picture whose pointer faces the quarter, from the picture's group.
    const CKXFillImageStyle* fill = StretchedImageFill(GetStyle());
    if (!fill)
        return true;
    CKXResourceItemInfo* image = fill->GetImage();
    // Either bit of the quarter will do. With q = 0 this test fails and so does the search, so a
    // picture note returns false.
    if ((image->HasHotspot() & q) != 0)
        return true;
    // The template library is searched first and the project's pictures only if it has no match.
    // When neither has one the result is false, though the note has been moved already.
    CKXResourceItemInfo* other =
        FindGroupImage(KXSingleton<KXTemplateManager>::Get()->GetResourcesTable(), *image, q);
    if (!other && project)
        other = FindGroupImage(project->GetResourcesTable(), *image, q);
    if (!other)
        return false;
    // Cloning keeps the fill's other settings and leaves the fill that was found unchanged. The
    // cast relies on Clone returning the same kind of fill; the result goes into the note's own
    // style.
    std::unique_ptr<CKXFillStyle> swapped = fill->Clone();
    static_cast<CKXFillImageStyle*>(swapped.get())->SetImage(other);
    GetStyle().GetOwn().SetFill(std::move(swapped));
    return true;
}

// ---- JSON

int CKXNote::Save(wxJSONValue& json) const
{
    const int result = CKXControl::Save(json);
    json["shapetype"] = m_shapeType;
    json["type"] = m_noteType;
    // Shapes without adjust values write null rather than an empty array; Load takes anything but
    // an array as no values.
    if (m_adjusts.empty()) {
        json["adjusts"] = wxJSONValue(nullptr);
    } else {
        wxJSONValue& adjusts = json["adjusts"];
        adjusts = wxJSONValue(wxJSONTYPE_ARRAY);
        for (int value : m_adjusts)
            adjusts.Append(value);
    }
    return result;
}

int CKXNote::Load(const wxJSONValue& json, CKXProject* project, int major, int minor, int build)
{
    const int result = CKXControl::Load(json, project, major, minor, build);
    // A type no shape has is read as a missing one.
    int shapeType = 0;
    // The shape is set before "adjusts" is read, because setting it resets the values and decides
    // their count and range.
    if (json.ItemAt("shapetype").AsInt(shapeType) && IsValidShape(shapeType))
        SetShapeType(shapeType);
    else
        // Data of the current format (-1) is of format 3 or later.
        SetShapeType(major < 0 || major >= 3 ? kxSHAPE_ROUNDED_RECTANGLE : kxSHAPE_RECTANGLE);
    int noteType = kxNOTE_SHAPE;
    // A failed read or an out-of-range number ends as a plain shape. SetNoteType only stores the
    // number; the defaults of that type are not applied to loaded data.
    if (!json.ItemAt("type").AsInt(noteType) || noteType < kxNOTE_SHAPE || noteType > kxNOTE_SPOTLIGHT)
        noteType = kxNOTE_SHAPE;
    SetNoteType(noteType);
    const wxJSONValue& adjusts = json.ItemAt("adjusts");
    if (adjusts.IsArray()) {
        // Surplus entries are ignored, and missing or non-integer ones leave the shape's default
        // in place. SetAdjustValue clamps what is read: 1500 for a cross becomes 1000.
        const int n = std::min(GetShapeAdjustCount(), adjusts.Size());
        for (int i = 0; i < n; ++i) {
            int value = 0;
            if (adjusts.ItemAt(i).AsInt(value))
                SetAdjustValue(i, value);
        }
    }
    return result;
}
