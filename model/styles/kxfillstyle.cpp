/*
 * Gives each kind of fill its copying, JSON storage and comparison, and builds a default fill from
 * a type number. Save writes the type but Load does not read it, so the class is chosen first with
 * kxCreateFillStyle and Load then sets the fields. Only the picture fill counts references: its
 * released flag decides whether SetImage, also reached from Load and RemapResources, touches the
 * counts of the old and new item.
 */
#include "model/styles/kxfillstyle.h"

#include "model/base/kxjsonfields.h"
#include "model/resources/kxresourceitem.h"

// ---- none

std::unique_ptr<CKXFillStyle> CKXFillNoneStyle::Clone() const
{
    return std::make_unique<CKXFillNoneStyle>(*this);
}

int CKXFillNoneStyle::Save(wxJSONValue& json) const
{
    json["type"] = kxFILL_NONE;
    return 0;
}

bool CKXFillNoneStyle::IsEqual(const CKXFillStyle* other) const
{
    return other && other->GetType() == GetType();
}

// ---- solid

std::unique_ptr<CKXFillStyle> CKXFillSolidStyle::Clone() const
{
    return std::make_unique<CKXFillSolidStyle>(*this);
}

int CKXFillSolidStyle::Save(wxJSONValue& json) const
{
    json["type"] = kxFILL_SOLID;
    json["argb"] = m_colour;
    return 0;
}

int CKXFillSolidStyle::Load(const wxJSONValue& json, CKXProject*)
{
    kxReadJSONUInt32(json, "argb", m_colour);
    return 0;
}

bool CKXFillSolidStyle::IsEqual(const CKXFillStyle* other) const
{
    return other && other->GetType() == GetType() &&
           static_cast<const CKXFillSolidStyle*>(other)->m_colour == m_colour;
}

// ---- gradient

std::unique_ptr<CKXFillStyle> CKXFillGradientStyle::Clone() const
{
    return std::make_unique<CKXFillGradientStyle>(*this);
}

void CKXFillGradientStyle::GetStops(const int*& positions, const std::uint32_t*& colours,
                                    int& count) const
{
    count = GetStopCount();
    // The pointers reach into this fill's vectors, so SetStops, Load or the end of the fill makes
    // them invalid.
    positions = count ? m_positions.data() : nullptr;
    colours = count ? m_colours.data() : nullptr;
}

void CKXFillGradientStyle::SetStops(const int* positions, const std::uint32_t* colours, int count)
{
    // Cleared before the input is checked, so the arrays passed in must not be the ones GetStops
    // returned.
    m_positions.clear();
    m_colours.clear();
    if (!positions || !colours || count < 1)
        return;
    m_positions.assign(positions, positions + count);
    m_colours.assign(colours, colours + count);
}

int CKXFillGradientStyle::Save(wxJSONValue& json) const
{
    json["type"] = kxFILL_GRADIENT;
    if (!m_positions.empty())
    {
        wxJSONValue& stops = json["stops"];
        stops = wxJSONTYPE_ARRAY;
        for (std::size_t i = 0; i < m_positions.size(); ++i)
        {
            wxJSONValue stop(wxJSONTYPE_OBJECT);
            stop["pos"] = m_positions[i];
            stop["argb"] = m_colours[i];
            stops.Append(std::move(stop));
        }
    }
    json["rot"] = m_rotation;
    json["style"] = m_style;
    return 0;
}

int CKXFillGradientStyle::Load(const wxJSONValue& json, CKXProject*)
{
    // Unlike the rotation and style, the stops do not survive a missing key: they are dropped
    // before the lookup.
    m_positions.clear();
    m_colours.clear();
    const wxJSONValue& stops = json.ItemAt("stops");
    if (stops.IsArray())
    {
        // A stop of the wrong kind still counts, at position 0 in colour 0.
        for (const wxJSONValue& stop : stops.AsArray())
        {
            const wxJSONValue& pos = stop.ItemAt("pos");
            const wxJSONValue& argb = stop.ItemAt("argb");
            // Both vectors grow together whatever is missing, since GetStops reports one count for
            // the two.
            m_positions.push_back(pos.IsInt() ? pos.AsInt() : 0);
            m_colours.push_back(argb.IsUInt() ? argb.AsUInt() : 0);
        }
    }
    kxReadJSONInt(json, "rot", m_rotation);
    kxReadJSONInt(json, "style", m_style);
    return 0;
}

bool CKXFillGradientStyle::IsEqual(const CKXFillStyle* other) const
{
    if (!other || other->GetType() != GetType())
        return false;
    const auto& o = static_cast<const CKXFillGradientStyle&>(*other);
    return m_style == o.m_style && m_rotation == o.m_rotation && m_positions == o.m_positions &&
           m_colours == o.m_colours;
}

// ---- image

std::unique_ptr<CKXFillStyle> CKXFillImageStyle::Clone() const
{
    return std::make_unique<CKXFillImageStyle>(*this);
}

void CKXFillImageStyle::SetHue(int hue)
{
    // In 64 bits so that INT_MIN cannot overflow on negation.
    long long h = hue;
    // 361 gives 0 + 1 = 1 and 720 gives 359 + 1 = 360, so full turns above zero stay 360. Below
    // zero, -1 gives 359, -360 gives 0 and -361 gives 359 again.
    if (h > 360)
        h = ((h - 361) % 360) + 1;
    else if (h < 0)
        h = 359 - ((-h - 1) % 360);
    m_hue = static_cast<int>(h);
}

void CKXFillImageStyle::SetImage(CKXResourceItemInfo* item)
{
    // While released, the pointer changes without counting; AddResourceRefs later counts whichever
    // item is held then.
    if (!m_released)
    {
        if (m_image)
            m_image->Release();
        if (item)
            item->AddRef();
    }
    m_image = item;
}

void CKXFillImageStyle::AddResourceRefs()
{
    // The count is raised without looking at the flag, so calls to this and ReleaseResourceRefs
    // must alternate.
    m_released = false;
    if (m_image)
        m_image->AddRef();
}

void CKXFillImageStyle::ReleaseResourceRefs()
{
    m_released = true;
    if (m_image)
        m_image->Release();
}

void CKXFillImageStyle::GetUsedResources(KXResStyleMap& map)
{
    if (!m_image)
        return;
    // An item mapped to itself means no change to RemapResources; a replacement is put in as the
    // value under the old item's key.
    map[m_image] = m_image;
    m_image->GetUsedResources(map);
}

void CKXFillImageStyle::RemapResources(KXResStyleMap& map)
{
    if (!m_image)
        return;
    auto it = map.find(m_image);
    if (it == map.end() || it->second == m_image)
        return;
    // A null replacement drops the picture. Any other goes through SetImage, which moves the count
    // if this fill holds one, and is then asked to remap the resources it uses itself.
    auto* item = static_cast<CKXResourceItemInfo*>(it->second);
    SetImage(item);
    if (item)
        item->RemapResources(map);
}

int CKXFillImageStyle::Save(wxJSONValue& json) const
{
    json["type"] = kxFILL_IMAGE;
    if (m_image)
        json["img_id"] = m_image->GetId();
    json["hue"] = m_hue;
    json["alpha"] = static_cast<int>(m_alpha);
    json["style"] = m_mode;
    json["argb"] = m_backColour;
    return 0;
}

int CKXFillImageStyle::Load(const wxJSONValue& json, CKXProject* project)
{
    // Library ids (1 to 9999) resolve in the library even with a project at hand.
    const wxJSONValue& id = json.ItemAt("img_id");
    // A missing or non-integer id clears the current picture, whereas the other keys then keep
    // their values.
    SetImage(id.IsInt() ? kxGetResourceItem(id.AsInt(), project) : nullptr);
    int hue = m_hue;
    // Goes through SetHue because a stored number may lie outside 0 to 360: 400 becomes 40.
    if (kxReadJSONInt(json, "hue", hue))
        SetHue(hue);
    int alpha = 0;
    // Only the low byte counts: 300 becomes 44 and -1 becomes 255.
    if (kxReadJSONInt(json, "alpha", alpha))
        m_alpha = static_cast<std::uint8_t>(alpha & 0xFF);
    kxReadJSONInt(json, "style", m_mode);
    kxReadJSONUInt32(json, "argb", m_backColour);
    return 0;
}

bool CKXFillImageStyle::IsEqual(const CKXFillStyle* other) const
{
    if (!other || other->GetType() != GetType())
        return false;
    // Pictures match by item, not by content, and whether either fill is released plays no part.
    const auto& o = static_cast<const CKXFillImageStyle&>(*other);
    return m_hue == o.m_hue && m_alpha == o.m_alpha && m_mode == o.m_mode &&
           m_backColour == o.m_backColour && m_image == o.m_image;
}

// ----

std::unique_ptr<CKXFillStyle> kxCreateFillStyle(int type)
{
    switch (type)
    {
    case kxFILL_NONE:
        return std::make_unique<CKXFillNoneStyle>();
    case kxFILL_SOLID:
        return std::make_unique<CKXFillSolidStyle>();
    case kxFILL_GRADIENT:
        return std::make_unique<CKXFillGradientStyle>();
    case kxFILL_IMAGE:
        return std::make_unique<CKXFillImageStyle>();
    default:
        return nullptr;
    }
}

bool kxIsSameFill(const CKXFillStyle* a, const CKXFillStyle* b)
{
    if (!a)
        return !b;
    return a->IsEqual(b);
}

std::vector<double> kxAdjustsToDoubles(const int* values, int n)
{
    std::vector<double> out;
    if (!values || n < 1)
        return out;
    // Dividing by 1000.0 keeps the fraction, so 250 gives 0.25; values are not clamped, and 1200
    // gives 1.2.
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.push_back(values[i] / 1000.0);
    return out;
}
