/*
 * Copies, compares, saves and loads the two kinds of outline. Reading a line takes two steps:
 * kxCreateLineStyle makes an object for the stored type number, then its virtual Load fills in the
 * fields. Clone and IsEqual work through the base pointer, so a caller need not know the kind.
 */
#include "model/styles/kxlinestyle.h"

#include "model/base/kxjsonfields.h"

std::unique_ptr<CKXLineStyle> CKXLineNoneStyle::Clone() const
{
    return std::make_unique<CKXLineNoneStyle>(*this);
}

int CKXLineNoneStyle::Save(wxJSONValue& json) const
{
    json["type"] = kxLINE_NONE;
    return 0;
}

bool CKXLineNoneStyle::IsEqual(const CKXLineStyle* other) const
{
    return other && other->GetType() == GetType();
}

std::unique_ptr<CKXLineStyle> CKXLineSolidStyle::Clone() const
{
    return std::make_unique<CKXLineSolidStyle>(*this);
}

void CKXLineSolidStyle::GetDashes(const signed char*& dashes, int& count) const
{
    dashes = m_dashes.empty() ? nullptr : m_dashes.data();
    count = static_cast<int>(m_dashes.size());
}

void CKXLineSolidStyle::SetDashes(const signed char* dashes, int count)
{
    if (!dashes || count < 1)
        m_dashes.clear();
    else
        m_dashes.assign(dashes, dashes + count);
}

int CKXLineSolidStyle::Save(wxJSONValue& json) const
{
    json["type"] = kxLINE_SOLID;
    json["style"] = m_style;
    // A pattern held under another dash style stays in memory but is not written, so the reloaded
    // line can differ under IsEqual.
    if (GetDashStyle() == kxLINE_DASH_CUSTOM && !m_dashes.empty())
    {
        wxJSONValue& dashes = json["dashes"];
        dashes = wxJSONTYPE_ARRAY;
        for (signed char d : m_dashes)
            dashes.Append(static_cast<int>(d));
    }
    json["argb"] = m_colour;
    json["width"] = m_width;
    return 0;
}

int CKXLineSolidStyle::Load(const wxJSONValue& json, CKXProject*)
{
    kxReadJSONInt(json, "style", m_style);
    const wxJSONValue& dashes = json.ItemAt("dashes");
    // The style word has to be read first, because this test uses its new dash field.
    if (GetDashStyle() == kxLINE_DASH_CUSTOM && dashes.IsArray())
    {
        m_dashes.clear();
        m_dashes.reserve(dashes.Size());
        // Keeps the low byte: 3 stays 3 and 300 gives 44. An entry that is not an integer becomes
        // 1, so the later ones keep their positions.
        for (const wxJSONValue& d : dashes.AsArray())
            m_dashes.push_back(d.IsInt() ? static_cast<signed char>(d.AsInt() & 0xFF) : 1);
    }
    kxReadJSONUInt32(json, "argb", m_colour);
    kxReadJSONInt(json, "width", m_width);
    return 0;
}

bool CKXLineSolidStyle::IsEqual(const CKXLineStyle* other) const
{
    if (!other || other->GetType() != GetType())
        return false;
    const auto& o = static_cast<const CKXLineSolidStyle&>(*other);
    // The pattern counts even when the dash field does not use it.
    return m_colour == o.m_colour && m_width == o.m_width && m_style == o.m_style &&
           m_dashes == o.m_dashes;
}

std::unique_ptr<CKXLineStyle> kxCreateLineStyle(int type)
{
    switch (type)
    {
    case kxLINE_NONE:
        return std::make_unique<CKXLineNoneStyle>();
    case kxLINE_SOLID:
        return std::make_unique<CKXLineSolidStyle>();
    default:
        return nullptr;
    }
}

bool kxIsSameLine(const CKXLineStyle* a, const CKXLineStyle* b)
{
    // IsEqual copes with a null b, so only a needs a test.
    if (!a)
        return !b;
    return a->IsEqual(b);
}
