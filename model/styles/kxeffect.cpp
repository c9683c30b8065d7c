/*
 * Keeps drop shadows and entrance or exit effects as plain numbers with their JSON form, and plays
 * an effect over a bitmap. Setup turns the effect into flags plus start and change values taken
 * from the current rectangle and opacity, Evaluate mixes these by the eased time into one frame,
 * and Draw paints that frame. Until Setup has set flags, the bitmap is drawn still. Evaluate
 * changes no state, so times may be asked in any order.
 */
#include "model/styles/kxeffect.h"

#include <cmath>

#include <wx/intl.h>

#include "core/kxgeometry.h"
#include "model/base/kxjsonfields.h"

// ---- drop shadow

CKXDropShadow::CKXDropShadow(int preset)
{
    // The order matches the names in kxGetShadowPresetName. With y growing downwards, preset 0
    // (Top Left) is 225 degrees, whose cosine and sine are both negative, so the shadow goes left
    // and up.
    static const int angles[] = {225, 270, 315, 135, 90, 45, 0, 180};
    if (preset >= 0 && preset < 8)
        m_angle = angles[preset];
}

bool CKXDropShadow::IsEqual(const CKXDropShadow* other) const
{
    // Angles compare as stored: 0 and 360 give the same offset yet count as different.
    return other && m_radius == other->m_radius && m_angle == other->m_angle &&
           m_distance == other->m_distance && m_colour == other->m_colour &&
           m_type == other->m_type;
}

int CKXDropShadow::Save(wxJSONValue& json) const
{
    json["radius"] = m_radius;
    json["angle"] = m_angle;
    json["distance"] = m_distance;
    json["argb"] = m_colour;
    json["type"] = m_type;
    return 0;
}

int CKXDropShadow::Load(const wxJSONValue& json, CKXProject*)
{
    kxReadJSONInt(json, "radius", m_radius);
    kxReadJSONInt(json, "angle", m_angle);
    kxReadJSONInt(json, "distance", m_distance);
    // Read unsigned because an ARGB colour with alpha 128 or more, such as the default 0x80000000,
    // does not fit a signed int.
    kxReadJSONUInt32(json, "argb", m_colour);
    kxReadJSONInt(json, "type", m_type);
    return 0;
}

wxPoint CKXDropShadow::GetOffset() const
{
    const double radians = m_angle * M_PI / 180.0;
    // With the defaults, 45 degrees and distance 5, both axes are 3.54 and become 4; a plain cast
    // would cut them to 3.
    return wxPoint(static_cast<int>(std::lround(std::cos(radians) * m_distance)),
                   static_cast<int>(std::lround(std::sin(radians) * m_distance)));
}

bool kxIsSameShadow(const CKXDropShadow* a, const CKXDropShadow* b)
{
    if (!a)
        return !b;
    return a->IsEqual(b);
}

wxString kxGetShadowPresetName(int preset)
{
    switch (preset)
    {
    case 0:
        return _("Top Left");
    case 1:
        return _("Top");
    case 2:
        return _("Top Right");
    case 3:
        return _("Bottom Left");
    case 4:
        return _("Bottom");
    case 5:
        return _("Bottom Right");
    case 6:
        return _("Right");
    case 7:
        return _("Left");
    default:
        return _("Custom");
    }
}

// ---- effect

std::unique_ptr<CKXEffect> CKXEffect::Clone() const
{
    // Makes a plain CKXEffect, so a derived class must override this to keep its type and its own
    // fields.
    return std::make_unique<CKXEffect>(*this);
}

wxString CKXEffect::GetTypeName() const
{
    switch (GetType())
    {
    case kxEFFECT_NONE:
        return _("None");
    case kxEFFECT_FADE:
        return _("Fade");
    case kxEFFECT_FLY:
        return _("Fly");
    case kxEFFECT_PEEK:
        return _("Peek");
    default:
        return _("Custom Effect");
    }
}

bool CKXEffect::Save(wxJSONValue& json) const
{
    json["type"] = m_type;
    json["duration"] = m_duration;
    json["dir"] = m_direction;
    return true;
}

bool CKXEffect::Load(const wxJSONValue& json, CKXProject*, int, int, int)
{
    kxReadJSONInt(json, "type", m_type);
    kxReadJSONInt(json, "duration", m_duration);
    kxReadJSONInt(json, "dir", m_direction);
    return true;
}

// ---- animation

CKXEffectAnimation::CKXEffectAnimation(const CKXGraphicsBitmap& bitmap, const wxRect& rect,
                                       int opacity)
    : m_bitmap(bitmap), m_rect(rect), m_opacity(opacity)
{
}

// The start and change values from Setup stay too: a moving effect keeps the path worked out from
// the earlier rectangle until Setup runs again, while a new size shows at once.
void CKXEffectAnimation::SetFrame(const CKXGraphicsBitmap& bitmap, const wxRect& rect, int opacity)
{
    m_bitmap = bitmap;
    m_rect = rect;
    m_opacity = opacity;
}

void CKXEffectAnimation::Setup(const CKXEffect* effect, const wxSize& slideSize, bool exiting,
                               int duration)
{
    if (!effect)
        return;
    m_flags = 0;
    m_duration = duration >= 0 ? duration : effect->GetDuration();

    const int type = effect->GetType();
    if (type == kxEFFECT_FADE)
    {
        m_flags |= FADE;
        // Entering runs from 0 to the frame's opacity, leaving from it to 0: with opacity 200,
        // halfway gives 100 either way.
        m_opacityStart = exiting ? m_opacity : 0;
        m_opacityChange = exiting ? -m_opacity : m_opacity;
        return;
    }
    if (type != kxEFFECT_FLY && type != kxEFFECT_PEEK && type != kxEFFECT_WIPE)
        return;

    // The box beyond whose edges the movement starts or ends: the slide for a fly, the object's
    // rectangle otherwise. For an object at (100, 200) sized 300 by 150 on a 1920 by 1080 slide, a
    // fly from the bottom starts at y 1080, a peek at y 350.
    int left = 0, top = 0, right = slideSize.x, bottom = slideSize.y;
    if (type != kxEFFECT_FLY)
    {
        left = m_rect.x;
        top = m_rect.y;
        right = m_rect.x + m_rect.width;
        bottom = m_rect.y + m_rect.height;
        m_flags |= CLIP;
    }

    const int x = m_rect.x, y = m_rect.y, w = m_rect.width, h = m_rect.height;
    wxPoint outside;
    switch (effect->GetDirection())
    {
    case kxEFFECT_DIR_BOTTOM:
        outside = wxPoint(x, bottom);
        break;
    case kxEFFECT_DIR_RIGHT:
        outside = wxPoint(right, y);
        break;
    case kxEFFECT_DIR_TOP:
        outside = wxPoint(x, top - h);
        break;
    case kxEFFECT_DIR_BOTTOMLEFT:
        outside = wxPoint(left - w, bottom);
        break;
    case kxEFFECT_DIR_BOTTOMRIGHT:
        outside = wxPoint(right, bottom);
        break;
    case kxEFFECT_DIR_TOPLEFT:
        outside = wxPoint(left - w, top - h);
        break;
    case kxEFFECT_DIR_TOPRIGHT:
        outside = wxPoint(right, top - h);
        break;
    default:
        outside = wxPoint(left - w, y);
        break;
    }

    const wxPoint inside(x, y);
    const wxPoint from = exiting ? inside : outside;
    const wxPoint to = exiting ? outside : inside;
    if (type == kxEFFECT_WIPE)
    {
        // The picture stays put and the clip travels over it. From the left, that object's clip
        // goes from x -200 to 100; halfway it covers -50 to 250 and shows the left 150 pixels.
        m_flags |= CLIP_MOVE;
        m_clipStart = from;
        m_clipChange = to - from;
    }
    else
    {
        m_flags |= MOVE;
        m_posStart = from;
        m_posChange = to - from;
    }
}

KXEffectFrame CKXEffectAnimation::Evaluate(double time) const
{
    const double p = m_duration < 1 ? 1.0 : kxEaseInOutQuad(time / m_duration, 0, 1, 1);

    KXEffectFrame frame;
    frame.opacity = m_opacity;
    if (m_flags & FADE)
        frame.opacity = static_cast<int>(m_opacityStart + m_opacityChange * p);

    frame.rect = wxRect2DDouble(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    if (m_flags & MOVE)
    {
        frame.rect.m_x = m_posStart.x + m_posChange.x * p;
        frame.rect.m_y = m_posStart.y + m_posChange.y * p;
    }
    if (m_flags & RESIZE)
    {
        frame.rect.m_width = m_sizeStart.x + m_sizeChange.x * p;
        frame.rect.m_height = m_sizeStart.y + m_sizeChange.y * p;
    }

    frame.clipped = (m_flags & (CLIP | CLIP_RESIZE | CLIP_MOVE)) != 0;
    if (frame.clipped)
    {
        // A peek keeps this clip at the object's rectangle, which hides the part of the moving
        // picture still outside.
        frame.clip = wxRect2DDouble(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
        if (m_flags & CLIP_MOVE)
        {
            frame.clip.m_x = m_clipStart.x + m_clipChange.x * p;
            frame.clip.m_y = m_clipStart.y + m_clipChange.y * p;
        }
        if (m_flags & CLIP_RESIZE)
        {
            frame.clip.m_width = m_clipSizeStart.x + m_clipSizeChange.x * p;
            frame.clip.m_height = m_clipSizeStart.y + m_clipSizeChange.y * p;
        }
    }
    return frame;
}

void CKXEffectAnimation::Draw(CKXGraphicsContext& context, double time,
                              const CKXGraphicsBitmap& other) const
{
    const bool hasOther = !other.IsNull();
    if (!hasOther && m_bitmap.IsNull())
        return;
    const KXEffectFrame frame = Evaluate(time);
    if (frame.clipped)
    {
        // The state is saved first so that the clip ends with this bitmap and does not cut what is
        // drawn next.
        context.PushState();
        context.Clip(frame.clip.m_x, frame.clip.m_y, frame.clip.m_width, frame.clip.m_height);
    }
    context.DrawBitmap(hasOther ? other : m_bitmap, frame.rect.m_x, frame.rect.m_y,
                       frame.rect.m_width, frame.rect.m_height, frame.opacity);
    if (frame.clipped)
        context.PopState();
}
