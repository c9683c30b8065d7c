// How an object's area is filled: nothing, a solid colour, a gradient or a picture from the
// resources. A picture fill holds a counted reference on its resource item while it is not
// released; every new fill, clones included, starts released. Owned by one style data, which
// releases it before deleting it: a destructor never touches counts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/base/kxresourcestyleclient.h"

class CKXProject;
class CKXResourceItemInfo;
class wxJSONValue;

enum
{
    kxFILL_NONE = 0,
    kxFILL_SOLID = 1,
    kxFILL_GRADIENT = 2,
    kxFILL_IMAGE = 3,
};

class CKXFillStyle : public CKXResourceStyleClient
{
public:
    void GetUsedResources(KXResStyleMap&) override {}
    void RemapResources(KXResStyleMap&) override {}
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

    virtual ~CKXFillStyle() = default;
    virtual std::unique_ptr<CKXFillStyle> Clone() const = 0;
    virtual int GetType() const = 0;
    virtual int Save(wxJSONValue& json) const = 0;
    // Reads only the keys present with the right kind; the rest keep their values.
    virtual int Load(const wxJSONValue& json, CKXProject* project) = 0;
    virtual bool IsEqual(const CKXFillStyle* other) const = 0;
    virtual void AddResourceRefs() { m_released = false; }
    virtual void ReleaseResourceRefs() { m_released = true; }

    bool IsReleased() const { return m_released; }

protected:
    CKXFillStyle() = default;
    // A copy holds no references of its own yet.
    CKXFillStyle(const CKXFillStyle&) : CKXResourceStyleClient() {}
    CKXFillStyle& operator=(const CKXFillStyle&) = delete;

    bool m_released = true;
};

class CKXFillNoneStyle final : public CKXFillStyle
{
public:
    CKXFillNoneStyle() = default;
    CKXFillNoneStyle(const CKXFillNoneStyle&) = default;

    std::unique_ptr<CKXFillStyle> Clone() const override;
    int GetType() const override { return kxFILL_NONE; }
    int Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue&, CKXProject*) override { return 0; }
    bool IsEqual(const CKXFillStyle* other) const override;
};

class CKXFillSolidStyle final : public CKXFillStyle
{
public:
    CKXFillSolidStyle() = default;
    explicit CKXFillSolidStyle(std::uint32_t argb) : m_colour(argb) {}
    CKXFillSolidStyle(const CKXFillSolidStyle&) = default;

    std::unique_ptr<CKXFillStyle> Clone() const override;
    int GetType() const override { return kxFILL_SOLID; }
    int Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, CKXProject* project) override;
    bool IsEqual(const CKXFillStyle* other) const override;

    std::uint32_t GetColour() const { return m_colour; }
    void SetColour(std::uint32_t argb) { m_colour = argb; }

private:
    std::uint32_t m_colour = 0xFFFFFFFF;
};

class CKXFillGradientStyle final : public CKXFillStyle
{
public:
    CKXFillGradientStyle() = default;
    CKXFillGradientStyle(const CKXFillGradientStyle&) = default;

    std::unique_ptr<CKXFillStyle> Clone() const override;
    int GetType() const override { return kxFILL_GRADIENT; }
    int Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, CKXProject* project) override;
    bool IsEqual(const CKXFillStyle* other) const override;

    // The fill's own arrays (null when there are no stops): positions in thousandths of the
    // gradient's length, ARGB colours.
    void GetStops(const int*& positions, const std::uint32_t*& colours, int& count) const;
    // Copies count stops; a null array or a count below 1 leaves no stops.
    void SetStops(const int* positions, const std::uint32_t* colours, int count);
    int GetStopCount() const { return static_cast<int>(m_positions.size()); }

    int GetRotation() const { return m_rotation; }
    void SetRotation(int degrees) { m_rotation = degrees; }
    // 1 radial, anything else linear.
    int GetGradientStyle() const { return m_style; }
    void SetGradientStyle(int style) { m_style = style; }

private:
    std::vector<int> m_positions;
    std::vector<std::uint32_t> m_colours;
    int m_rotation = 90;
    int m_style = 0;
};

class CKXFillImageStyle final : public CKXFillStyle
{
public:
    CKXFillImageStyle() = default;
    // Shares the item without taking a reference (the copy starts released).
    CKXFillImageStyle(const CKXFillImageStyle&) = default;

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;

    std::unique_ptr<CKXFillStyle> Clone() const override;
    int GetType() const override { return kxFILL_IMAGE; }
    int Save(wxJSONValue& json) const override;
    int Load(const wxJSONValue& json, CKXProject* project) override;
    bool IsEqual(const CKXFillStyle* other) const override;
    void AddResourceRefs() override;
    void ReleaseResourceRefs() override;

    CKXResourceItemInfo* GetImage() const { return m_image; }
    // Moves the reference from the old item to the new one unless released.
    void SetImage(CKXResourceItemInfo* item);
    // 0 and 360 both leave the picture's hues alone.
    int GetHue() const { return m_hue; }
    // Wraps into 0..360 without turning 360 into 0.
    void SetHue(int hue);
    std::uint8_t GetAlpha() const { return m_alpha; }
    void SetAlpha(std::uint8_t alpha) { m_alpha = alpha; }
    // 1 stretch over the bounds, anything else tile at the picture's size.
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // The picture is laid over it; a colour with alpha 0 is not used.
    std::uint32_t GetBackColour() const { return m_backColour; }
    void SetBackColour(std::uint32_t argb) { m_backColour = argb; }

private:
    int m_hue = 0;
    std::uint8_t m_alpha = 255;
    int m_mode = 1;
    std::uint32_t m_backColour = 0;
    CKXResourceItemInfo* m_image = nullptr; // not owned
};

// Null for a type outside 0 to 3.
std::unique_ptr<CKXFillStyle> kxCreateFillStyle(int type);

// Two nulls are the same; a null and a fill are not.
bool kxIsSameFill(const CKXFillStyle* a, const CKXFillStyle* b);

// Gradient stop positions as fractions (value / 1000); empty for n below 1.
std::vector<double> kxAdjustsToDoubles(const int* values, int n);
