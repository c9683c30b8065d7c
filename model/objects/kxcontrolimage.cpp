/*
 * Keeps the object's picture as a raw pointer beside the common resource and counts a reference on
 * it only while the object is live. SetImage moves that count when the picture changes;
 * AddResourceRefs and ReleaseResourceRefs take and drop it together with the base class's
 * references. Load picks one of three JSON layouts by version and sends the picture through
 * SetImage in each of them, so the counting rule holds there too.
 */
#include "model/objects/kxcontrolimage.h"

#include <algorithm>

#include <wx/colour.h>
#include <wx/intl.h>

#include "model/base/kxjsonfields.h"
#include "model/objects/kxcontroloptions.h"
#include "model/objects/kxmediacontrolio.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxmovednotestyles.h"
#include "platform/json/jsonvalue.h"

CKXControlImage::CKXControlImage()
{
    SetFlags(GetFlags() | kxCTRL_KEEP_ASPECT);
}

CKXControlImage::CKXControlImage(CKXProject* project) : CKXControlImage()
{
    CKXControlOptions options(kxCONTROL_IMAGE);
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
    // Only the show mode and the effects are taken over; the size, duration, text and style among
    // the defaults are left unused here.
    SetShowMode(options.GetShowMode());
    options.ApplyEffects(*this);
}

wxString CKXControlImage::GetKindName() const
{
    return _("Image");
}

std::unique_ptr<CKXControl> CKXControlImage::Clone() const
{
    return std::unique_ptr<CKXControl>(new CKXControlImage(*this));
}

void CKXControlImage::SetAlpha(int alpha)
{
    m_alpha = std::clamp(alpha, 0, 255);
}

void CKXControlImage::SetImage(CKXResourceItemInfo* image)
{
    // While the object is not live the pointer is stored without a count, because AddResourceRefs
    // takes the reference later; counting here as well would leave one reference too many.
    if (IsLive()) {
        if (m_image)
            m_image->Release();
        if (image)
            image->AddRef();
    }
    m_image = image;
}

void CKXControlImage::AddResourceRefs()
{
    CKXControl::AddResourceRefs();
    if (m_image)
        m_image->AddRef();
}

void CKXControlImage::ReleaseResourceRefs()
{
    CKXControl::ReleaseResourceRefs();
    if (m_image)
        m_image->Release();
}

bool CKXControlImage::UsesResource(const CKXResourceItemInfo* resource, bool withChildren) const
{
    return (m_image && resource == m_image) || CKXControl::UsesResource(resource, withChildren);
}

void CKXControlImage::GetUsedResources(KXResStyleMap& map)
{
    CKXControl::GetUsedResources(map);
    if (m_image) {
        // The item is entered as mapped to itself. RemapResources reads such an entry as "keep",
        // so only entries that were given another target change the picture.
        map[m_image] = m_image;
        m_image->GetUsedResources(map);
    }
}

void CKXControlImage::RemapResources(KXResStyleMap& map)
{
    CKXControl::RemapResources(map);
    const auto found = map.find(m_image);
    if (!m_image || found == map.end() || found->second == m_image)
        return;
    auto* item = static_cast<CKXResourceItemInfo*>(found->second);
    // The entry may map to null, which clears the picture. SetImage comes first so that the count
    // moves to the new item before that item remaps its own references.
    SetImage(item);
    if (item)
        item->RemapResources(map);
}

int CKXControlImage::Save(wxJSONValue& json) const
{
    if (m_image)
        json["imageid"] = m_image->GetId();
    json["img_alpha"] = m_alpha;
    json["img_hue"] = m_hue;
    kxSaveMediaControl(*this, json, true);
    return 0;
}

int CKXControlImage::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                          int build)
{
    kxLoadMediaControlIdentity(*this, json);
    int id = 0;
    const bool hasId = json.ItemAt("resourceid").AsInt(id);
    // A negative major version skips this branch and the 3.0 to 3.1 case below, and is read as the
    // current layout.
    if (major >= 0 && major < 3) {
        // The oldest files kept the picture as the object's resource and its look as loose
        // keys.
        SetResource(nullptr);
        SetImage(hasId ? kxGetLegacyResourceItem(id, project) : nullptr);
        // Set before reading, so that a file without "opacity" gives an opaque picture whatever
        // the object held before.
        m_alpha = 255;
        kxReadJSONInt(json, "opacity", m_alpha);
        kxReadJSONInt(json, "hue", m_hue);
        auto line = std::make_unique<CKXLineSolidStyle>();
        int width = 0;
        kxReadJSONInt(json, "borderwidth", width);
        line->SetWidth(width);
        std::uint32_t colour = 0;
        wxString text;
        if (kxReadJSONString(json, "bordercolor", text)) {
            const wxColour c(text);
            // The opacity goes into the top byte of the border colour: 128 with #FF0000 gives
            // 0x80FF0000. A colour text that cannot be read gives black with the same opacity; a
            // missing one leaves 0.
            colour = (static_cast<std::uint32_t>(m_alpha) << 24) |
                     (c.IsOk() ? (c.Red() << 16) | (c.Green() << 8) | c.Blue() : 0);
        }
        line->SetColour(colour);
        GetStyle().GetOwn().SetLine(std::move(line));
    } else {
        // Versions 3.0 and 3.1 name the picture in "resourceid", so the common resource is cleared
        // and the id goes to the picture alone. From 3.2 on the two have separate ids.
        const bool before32 = major == 3 && minor < 2;
        if (before32) {
            SetResource(nullptr);
            SetImage(hasId ? kxGetResourceItem(id, project) : nullptr);
        } else {
            SetResource(hasId ? kxGetResourceItem(id, project) : nullptr);
            int imageId = 0;
            // A missing id or one below 1 means no picture, matching Save, which leaves "imageid"
            // out when there is none.
            SetImage(json.ItemAt("imageid").AsInt(imageId) && imageId >= 1
                         ? kxGetResourceItem(imageId, project)
                         : nullptr);
        }
        kxReadJSONInt(json, "img_alpha", m_alpha);
        // Drawn as the setter keeps it.
        m_alpha = std::clamp(m_alpha, 0, 255);
        kxReadJSONInt(json, "img_hue", m_hue);
        const wxJSONValue& style = json.ItemAt("style");
        if (style.IsValid()) {
            GetStyle().Load(style, project);
            kxTakeMovedNoteStyle(GetStyle(), project);
        }
    }
    kxLoadMediaControlLayout(*this, json, major, minor, build, kxCTRL_KEEP_ASPECT,
                             kxCTRL_KEEP_ASPECT | kxCTRL_VISIBLE);
    kxLoadMediaControlEffects(*this, json, project, major, minor, build);
    kxLoadMediaControlTail(*this, json, project, major, minor, build);
    return 0;
}
