// How an object shows beyond its own drawing: the drop shadow (a part of its style) and the
// entrance and exit effects, with the animation that plays an effect over a prepared bitmap.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/geometry.h>
#include <wx/string.h>

#include "graphics/context/contextbase.h"

class CKXProject;
class wxJSONValue;

class CKXGraphicsEffect
{
public:
    virtual ~CKXGraphicsEffect() = default;

protected:
    CKXGraphicsEffect() = default;
    CKXGraphicsEffect(const CKXGraphicsEffect&) = default;
    CKXGraphicsEffect& operator=(const CKXGraphicsEffect&) = default;
};

enum
{
    kxSHADOW_HIDDEN = 0,
    kxSHADOW_SHOWN = 1,
};

// A blurred copy of the object's silhouette in a colour, moved by a distance in a direction
// (degrees: 0 right, 90 down). Held by value; no resources.
class CKXDropShadow : public CKXGraphicsEffect
{
public:
    CKXDropShadow() = default;
    // The defaults turned by one of the eight presets (0 to 7); other presets keep 45.
    explicit CKXDropShadow(int preset);
    CKXDropShadow(const CKXDropShadow&) = default;
    CKXDropShadow& operator=(const CKXDropShadow&) = default;

    virtual bool IsEqual(const CKXDropShadow* other) const;

    int Save(wxJSONValue& json) const;
    // Takes each key present with the right kind; the rest keep their values.
    int Load(const wxJSONValue& json, CKXProject* project);

    int GetRadius() const { return m_radius; }
    void SetRadius(int radius) { m_radius = radius; }
    int GetAngle() const { return m_angle; }
    void SetAngle(int degrees) { m_angle = degrees; }
    int GetDistance() const { return m_distance; }
    void SetDistance(int distance) { m_distance = distance; }
    std::uint32_t GetColour() const { return m_colour; }
    void SetColour(std::uint32_t argb) { m_colour = argb; }
    // 1 shows the shadow; any other value keeps it in the style without drawing it.
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    bool IsShown() const { return m_type == kxSHADOW_SHOWN; }

    // Where the shadow lands relative to the object, each axis rounded half away from zero.
    wxPoint GetOffset() const;

private:
    int m_radius = 5;
    int m_angle = 45;
    int m_distance = 5;
    std::uint32_t m_colour = 0x80000000;
    int m_type = kxSHADOW_SHOWN;
};

// Two nulls are the same; a null and a shadow are not.
bool kxIsSameShadow(const CKXDropShadow* a, const CKXDropShadow* b);

// Translated name of a shadow preset; "Custom" outside 0 to 7.
wxString kxGetShadowPresetName(int preset);

enum
{
    kxEFFECT_NONE = 0,
    kxEFFECT_FADE = 1,
    kxEFFECT_FLY = 2,
    kxEFFECT_PEEK = 3,
    kxEFFECT_WIPE = 4,
};

// Where a moving effect comes from or goes to; anything else behaves as the left.
enum
{
    kxEFFECT_DIR_BOTTOM = 1,
    kxEFFECT_DIR_LEFT = 2,
    kxEFFECT_DIR_RIGHT = 3,
    kxEFFECT_DIR_TOP = 4,
    kxEFFECT_DIR_BOTTOMLEFT = 5,
    kxEFFECT_DIR_BOTTOMRIGHT = 6,
    kxEFFECT_DIR_TOPLEFT = 7,
    kxEFFECT_DIR_TOPRIGHT = 8,
};

// How an object or a slide enters or leaves.
class CKXEffect
{
public:
    CKXEffect(int type, int duration, int direction)
        : m_type(type), m_duration(duration), m_direction(direction)
    {
    }
    CKXEffect(const CKXEffect&) = default;
    CKXEffect& operator=(const CKXEffect&) = default;
    virtual ~CKXEffect() = default;

    virtual std::unique_ptr<CKXEffect> Clone() const;
    virtual int GetType() const { return m_type; }
    virtual wxString GetTypeName() const;
    virtual bool Save(wxJSONValue& json) const;
    // Takes each key present as a signed integer; the version is that of the stored data.
    virtual bool Load(const wxJSONValue& json, CKXProject* project, int major = -1,
                      int minor = -1, int build = -1);

    void SetType(int type) { m_type = type; }
    int GetDuration() const { return m_duration; }
    void SetDuration(int ms) { m_duration = ms; }
    int GetDirection() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }

private:
    int m_type;
    int m_duration;
    int m_direction;
};

// What the animation draws at one time.
struct KXEffectFrame
{
    int opacity = 255;
    wxRect2DDouble rect;
    wxRect2DDouble clip;
    bool clipped = false;
};

// One effect played over one prepared bitmap of an object: set up once per effect, its frame
// replaced when the object's picture or rectangle changes, evaluated for every frame.
class CKXEffectAnimation
{
public:
    enum
    {
        MOVE = 1,
        RESIZE = 2,
        FADE = 8,
        CLIP = 16,
        CLIP_RESIZE = 32,
        CLIP_MOVE = 64,
    };

    CKXEffectAnimation(const CKXGraphicsBitmap& bitmap, const wxRect& rect, int opacity);

    // Keeps the duration and the flags.
    void SetFrame(const CKXGraphicsBitmap& bitmap, const wxRect& rect, int opacity);
    // A negative duration takes the effect's own. Without an effect nothing changes.
    void Setup(const CKXEffect* effect, const wxSize& slideSize, bool exiting, int duration);
    // Times run from 0 to the duration; a duration below 1 shows the end state.
    KXEffectFrame Evaluate(double time) const;
    // Draws the other bitmap when there is one, else the animation's own.
    void Draw(CKXGraphicsContext& context, double time,
              const CKXGraphicsBitmap& other = CKXGraphicsBitmap()) const;

    const CKXGraphicsBitmap& GetBitmap() const { return m_bitmap; }
    const wxRect& GetRect() const { return m_rect; }
    int GetDuration() const { return m_duration; }
    void SetDuration(int ms) { m_duration = ms; }
    int GetFlags() const { return m_flags; }

private:
    CKXGraphicsBitmap m_bitmap;
    int m_duration = 500;
    int m_flags = 0;
    wxRect m_rect;
    wxPoint m_posStart, m_posChange;
    wxSize m_sizeStart, m_sizeChange;
    int m_opacity = 255;
    int m_opacityStart = 0, m_opacityChange = 0;
    wxPoint m_clipStart, m_clipChange;
    wxSize m_clipSizeStart, m_clipSizeChange;
};
