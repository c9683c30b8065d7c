// How an object's outline is drawn: no line, or a solid outline with a colour, a width and a
// style word (dash pattern, caps, joins). Lines hold no resources. Owned by one style data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CKXProject;
class wxJSONValue;

enum
{
    kxLINE_NONE = 0,
    kxLINE_SOLID = 1,
};

// Fields of the solid line's style word; a setter takes the value at its bit position.
enum
{
    kxLINE_DASH_MASK = 0x1F,
    kxLINE_DASH_SOLID = 0x1,
    kxLINE_DASH_DOT = 0x2,
    kxLINE_DASH_DASH = 0x4,
    kxLINE_DASH_DASHDOT = 0x8,
    kxLINE_DASH_CUSTOM = 0x10,
    kxLINE_CAP_MASK = 0xE0,
    kxLINE_CAP_SQUARE = 0x20,
    kxLINE_CAP_ROUND = 0x40,
    kxLINE_CAP_FLAT = 0x80,
    kxLINE_JOIN_MASK = 0x700,
    kxLINE_JOIN_ROUND = 0x100,
    kxLINE_JOIN_BEVEL = 0x200,
    kxLINE_JOIN_MITER = 0x400,
};

class CKXLineStyle
{
public:
    virtual ~CKXLineStyle() = default;
    virtual std::unique_ptr<CKXLineStyle> Clone() const = 0;
    virtual int GetType() const = 0;
    virtual int Save(wxJSONValue& json) const = 0;
    // Reads only the keys present with the right kind; the rest keep their values.
    virtual int Load(const wxJSONValue& json, CKXProject* project) = 0;
    virtual bool IsEqual(const CKXLineStyle* other) const = 0;

protected:
    CKXLineStyle() = default;
    CKXLineStyle(const CKXLineStyle&) = default;
    CKXLineStyle& operator=(const CKXLineStyle&) = default;
};

class CKXLineNoneStyle final : public CKXLineStyle
{
public:
    std::unique_ptr<CKXLineStyle> Clone() const override;
    int GetType() const override { return kxLINE_NONE; }
    int Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue&, CKXProject*) override { return 0; }
    bool IsEqual(const CKXLineStyle* other) const override;
};

class CKXLineSolidStyle final : public CKXLineStyle
{
public:
    CKXLineSolidStyle() = default;
    CKXLineSolidStyle(const CKXLineSolidStyle&) = default;
    CKXLineSolidStyle& operator=(const CKXLineSolidStyle&) = default;

    std::unique_ptr<CKXLineStyle> Clone() const override;
    int GetType() const override { return kxLINE_SOLID; }
    int Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, CKXProject* project) override;
    bool IsEqual(const CKXLineStyle* other) const override;

    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    int GetDashStyle() const { return m_style & kxLINE_DASH_MASK; }
    void SetDashStyle(int dash) { SetField(dash, kxLINE_DASH_MASK); }
    int GetCap() const { return m_style & kxLINE_CAP_MASK; }
    void SetCap(int cap) { SetField(cap, kxLINE_CAP_MASK); }
    int GetJoin() const { return m_style & kxLINE_JOIN_MASK; }
    void SetJoin(int join) { SetField(join, kxLINE_JOIN_MASK); }

    // The line's own pattern (null when it has none), in multiples of the width.
    void GetDashes(const signed char*& dashes, int& count) const;
    // A null source or a count below 1 leaves no pattern.
    void SetDashes(const signed char* dashes, int count);

    std::uint32_t GetColour() const { return m_colour; }
    void SetColour(std::uint32_t argb) { m_colour = argb; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }

private:
    void SetField(int value, int mask) { m_style = value | (m_style & ~mask); }

    int m_style = kxLINE_DASH_SOLID | kxLINE_CAP_ROUND | kxLINE_JOIN_ROUND;
    std::vector<signed char> m_dashes;
    std::uint32_t m_colour = 0xFF000000;
    int m_width = 1;
};

// Null for a type outside 0 and 1.
std::unique_ptr<CKXLineStyle> kxCreateLineStyle(int type);

// Two nulls are the same; a null and a line are not.
bool kxIsSameLine(const CKXLineStyle* a, const CKXLineStyle* b);
