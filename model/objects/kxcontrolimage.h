// The image object: one picture of the project or of the library, stretched to the object's
// rectangle over the fill and inside the border of its style, with an opacity and a hue
// rotation. The picture is a reference of its own, apart from the common resource.
#pragma once

#include "model/objects/kxcontrol.h"

class CKXControlImage : public CKXControl
{
public:
    // Keeps its aspect ratio; no picture, opaque, hue 0.
    CKXControlImage();
    // With the show modes and effects of the image defaults (settings store, then the
    // project's own; the project may be null).
    explicit CKXControlImage(CKXProject* project);

    int GetKind() const override { return kxCONTROL_IMAGE; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // Never fails on content.
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    void AddResourceRefs() override;
    void ReleaseResourceRefs() override;
    bool HasTextFormat() const override { return false; }
    bool UsesResource(const CKXResourceItemInfo* resource, bool withChildren) const override;
    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;

    CKXResourceItemInfo* GetImage() const { return m_image; }
    // Moves the reference while the object is on a slide of a project. A renderer keeps its
    // picture until invalidated with kxCHANGE_IMAGE.
    void SetImage(CKXResourceItemInfo* image);
    int GetAlpha() const { return m_alpha; }
    // Clamped to 0 (invisible) .. 255 (opaque).
    void SetAlpha(int alpha);
    int GetHue() const { return m_hue; }
    // Degrees; 0 and 360 leave the colours.
    void SetHue(int hue) { m_hue = hue; }

private:
    // Not on any slide: no reference is taken.
    CKXControlImage(const CKXControlImage& other) = default;

    CKXResourceItemInfo* m_image = nullptr;
    int m_alpha = 255;
    int m_hue = 0;
};
