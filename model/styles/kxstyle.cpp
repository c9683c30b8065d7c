/*
 * Resolves an object's look from its own parts and a shared base style, turns both to and from
 * JSON, and keeps the use counts in step. One released flag in the style data steers the counting:
 * SetFill and SetBaseStyle move counts only while it is off, and AddResourceRefs,
 * ReleaseResourceRefs, AddUse and SetDeleted flip it and move the fill's references themselves. A
 * base style is stored by id and found through the installed lookup, so the lookup must be in
 * place before an object's style is loaded.
 */
#include "model/styles/kxstyle.h"

#include <atomic>

#include "core/kxuuid.h"
#include "model/styles/kxmovednotestyles.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

// ---- style data

void CKXStyleData::GetUsedResources(KXResStyleMap& map)
{
    if (m_fill)
        m_fill->GetUsedResources(map);
}

void CKXStyleData::RemapResources(KXResStyleMap& map)
{
    if (m_fill)
        m_fill->RemapResources(map);
}

int CKXStyleData::Save(wxJSONValue& json) const
{
    if (m_line)
        m_line->Save(json["line"]);
    if (m_fill)
        m_fill->Save(json["fill"]);
    if (m_text)
        m_text->Save(json["text"]);
    if (m_shadow)
        m_shadow->Save(json["shadow"]);
    return 0;
}

// Line and fill need an integer type that their factory knows, otherwise the part ends up absent.
// Text and shadow have one kind each, so the presence of their key is enough. The version numbers
// are not used here.
int CKXStyleData::Load(const wxJSONValue& json, CKXProject* project, int, int, int)
{
    m_line.reset();
    const wxJSONValue& line = json.ItemAt("line");
    if (line.ItemAt("type").IsInt())
    {
        m_line = kxCreateLineStyle(line.ItemAt("type").AsInt());
        if (m_line)
            m_line->Load(line, project);
    }

    // Filled in while still outside this data, so that SetFill takes references for the finished
    // fill and not for an empty one.
    std::unique_ptr<CKXFillStyle> fill;
    const wxJSONValue& fillJson = json.ItemAt("fill");
    if (fillJson.ItemAt("type").IsInt())
    {
        fill = kxCreateFillStyle(fillJson.ItemAt("type").AsInt());
        if (fill)
            fill->Load(fillJson, project);
    }
    SetFill(std::move(fill));

    m_text.reset();
    if (json.HasMember("text"))
    {
        m_text = std::make_unique<CKXTextStyle>();
        m_text->Load(json.ItemAt("text"), project);
    }

    m_shadow.reset();
    if (json.HasMember("shadow"))
    {
        m_shadow = std::make_unique<CKXDropShadow>();
        m_shadow->Load(json.ItemAt("shadow"), project);
    }
    return 0;
}

int CKXStyleData::ToString(wxString& text) const
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    Save(json);
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(json, text);
    return 0;
}

int CKXStyleData::FromString(const wxString& text, CKXProject* project)
{
    wxJSONValue json;
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    // Returning before Load matters, as Load clears parts that the JSON does not hold.
    if (reader.Parse(text, &json) > 0)
        return kxERR_STYLE_JSON;
    return Load(json, project);
}

void CKXStyleData::SetFill(std::unique_ptr<CKXFillStyle> fill)
{
    // Two nulls also match, so clearing an absent fill ends here.
    if (fill.get() == m_fill.get())
    {
        // Already ours: the second owner must not delete it.
        (void)fill.release();
        return;
    }
    if (!m_released)
    {
        if (m_fill)
            m_fill->ReleaseResourceRefs();
        if (fill)
            fill->AddResourceRefs();
    }
    m_fill = std::move(fill);
}

std::unique_ptr<CKXFillStyle> CKXStyleData::DetachFill()
{
    if (m_fill && !m_released)
        m_fill->ReleaseResourceRefs();
    // The move leaves m_fill null, so a later ReleaseResourceRefs on the owning style cannot
    // release the same fill twice.
    return std::move(m_fill);
}

void CKXStyleData::Assign(const CKXStyleData& other)
{
    if (&other == this)
        return;
    // Goes through SetFill because only the fill carries references; the other three parts are
    // simply replaced.
    SetFill(other.m_fill ? other.m_fill->Clone() : nullptr);
    m_line = other.m_line ? other.m_line->Clone() : nullptr;
    m_text = other.m_text ? std::make_unique<CKXTextStyle>(*other.m_text) : nullptr;
    m_shadow = other.m_shadow ? std::make_unique<CKXDropShadow>(*other.m_shadow) : nullptr;
}

bool CKXStyleData::UsesImage(const CKXResourceItemInfo* item) const
{
    // The type test comes first because the cast is valid only for an image fill. Pictures are
    // compared by pointer, not by content.
    return m_fill && m_fill->GetType() == kxFILL_IMAGE &&
           static_cast<const CKXFillImageStyle*>(m_fill.get())->GetImage() == item;
}

// ---- object style

CKXStyle::CKXStyle(const CKXStyle& other) : CKXResourceStyleClient()
{
    // m_own starts out released, so the base pointer is copied without taking a use of it.
    Assign(other);
}

void CKXStyle::GetUsedResources(KXResStyleMap& map)
{
    // The base is reported even when an own fill hides its fill.
    if (m_base)
        m_base->GetUsedResources(map);
    m_own.GetUsedResources(map);
}

void CKXStyle::RemapResources(KXResStyleMap& map)
{
    if (m_base)
        m_base->RemapResources(map);
    m_own.RemapResources(map);
}

// The parts fall back one by one, so an object may have its own line and the base's fill. The
// pointer returned may belong to the base: a change made through it shows in the other styles that
// take this part from the same base.
CKXFillStyle* CKXStyle::GetFill() const
{
    if (CKXFillStyle* fill = m_own.GetFill())
        return fill;
    return m_base ? m_base->GetData().GetFill() : nullptr;
}

CKXLineStyle* CKXStyle::GetLine() const
{
    if (CKXLineStyle* line = m_own.GetLine())
        return line;
    return m_base ? m_base->GetData().GetLine() : nullptr;
}

CKXTextStyle* CKXStyle::GetText() const
{
    if (CKXTextStyle* text = m_own.GetText())
        return text;
    return m_base ? m_base->GetData().GetText() : nullptr;
}

CKXDropShadow* CKXStyle::GetShadow() const
{
    if (CKXDropShadow* shadow = m_own.GetShadow())
        return shadow;
    return m_base ? m_base->GetData().GetShadow() : nullptr;
}

CKXBaseStyle* CKXStyle::SetBaseStyle(CKXBaseStyle* base)
{
    CKXBaseStyle* old = m_base;
    if (base == old)
        return old;
    // The flag of the own data stands for the whole style. A released style just stores the
    // pointer, and AddResourceRefs takes the use later.
    if (!IsReleased())
    {
        if (old)
            old->ReleaseUse();
        if (base)
            base->AddUse();
    }
    m_base = base;
    return old;
}

// Nothing checks whether the style is already live: a second call would take a second use of the
// base, so calls must pair with ReleaseResourceRefs.
void CKXStyle::AddResourceRefs()
{
    if (m_base)
        m_base->AddUse();
    m_own.SetReleased(false);
    if (CKXFillStyle* fill = m_own.GetFill())
        fill->AddResourceRefs();
}

void CKXStyle::ReleaseResourceRefs()
{
    // m_base stays set, so the style still resolves its parts and can go live again.
    if (m_base)
        m_base->ReleaseUse();
    m_own.SetReleased(true);
    if (CKXFillStyle* fill = m_own.GetFill())
        fill->ReleaseResourceRefs();
}

int CKXStyle::Save(wxJSONValue& json) const
{
    if (m_own.IsEmpty())
        json["own"] = nullptr;
    else
    {
        wxJSONValue& own = json["own"];
        own = wxJSONTYPE_OBJECT;
        m_own.Save(own);
    }
    // Only the id is written; the base's parts are saved with its own table row.
    if (m_base)
        json["baseid"] = m_base->GetId();
    return 0;
}

int CKXStyle::Load(const wxJSONValue& json, CKXProject* project, int major, int minor, int build)
{
    if (json.HasMember("own"))
        m_own.Load(json.ItemAt("own"), project, major, minor, build);
    else
        m_own.Assign(CKXStyleData());

    const wxJSONValue& baseId = json.ItemAt("baseid");
    // An id that is absent or does not resolve leaves the style with its own parts alone.
    SetBaseStyle(baseId.IsInt() ? kxGetBaseStyle(baseId.AsInt(), project) : nullptr);
    return 0;
}

void CKXStyle::Assign(const CKXStyle& other)
{
    // Both calls go by this style's flag, not the other's: a live target takes counts even when
    // copying from a released style.
    SetBaseStyle(other.m_base);
    m_own.Assign(other.m_own);
}

int kxMovedNoteStyleId(int id)
{
    return id == 1 ? 30 : id == 2 ? 31 : id;
}

void kxTakeMovedNoteStyle(CKXStyle& style, CKXProject* project)
{
    const CKXBaseStyle* base = style.GetBaseStyle();
    // A base at id 1 or 2 that has another type is still a note style and stays in place.
    if (!base || (base->GetType() != kxBASESTYLE_CHECKBOX && base->GetType() != kxBASESTYLE_RADIOBUTTON))
        return;
    // A toggle style with an id such as 12 maps to itself and is left alone. For id 1 the lookup
    // is asked for 30, and if that is not found the old base stays.
    const int moved = kxMovedNoteStyleId(base->GetId());
    if (CKXBaseStyle* note = moved != base->GetId() ? kxGetBaseStyle(moved, project) : nullptr)
        style.SetBaseStyle(note);
}

// ---- base style

CKXBaseStyle::CKXBaseStyle(int type) : m_uuid(kxNilUuid()), m_type(type)
{
}

CKXBaseStyle::CKXBaseStyle(const CKXBaseStyle& other)
    : CKXResourceStyleClient(), m_uuid(other.m_uuid), m_id(other.m_id), m_name(other.m_name),
      m_type(other.m_type)
{
    m_data.Assign(other.m_data);
}

void CKXBaseStyle::AddUse()
{
    ++m_useCount;
    if (!m_deleted)
        return;
    m_deleted = false;
    m_data.SetReleased(false);
    if (CKXFillStyle* fill = m_data.GetFill())
        fill->AddResourceRefs();
    // The deleted state has changed, and WriteChangedStyles writes only styles marked as modified.
    m_modified = true;
    m_needsBackup = true;
}

bool CKXBaseStyle::SetDeleted(bool deleted)
{
    // A repeated call must end here, or the fill's references would be moved twice.
    if (deleted == m_deleted)
        return true;
    if (deleted && m_useCount > 0)
        return false;
    // Unlike AddUse, this marks nothing as modified; a caller that wants the row rewritten sets
    // that flag.
    m_deleted = deleted;
    m_data.SetReleased(deleted);
    if (CKXFillStyle* fill = m_data.GetFill())
    {
        if (deleted)
            fill->ReleaseResourceRefs();
        else
            fill->AddResourceRefs();
    }
    return true;
}

// The data moves the references if the style is live. As with the other three setters, the
// modified flag is left to the caller, and a part changed through GetData gets no new uuid.
void CKXBaseStyle::SetFill(std::unique_ptr<CKXFillStyle> fill)
{
    m_data.SetFill(std::move(fill));
    m_uuid = kxNewUuid();
}

void CKXBaseStyle::SetLine(std::unique_ptr<CKXLineStyle> line)
{
    m_data.SetLine(std::move(line));
    m_uuid = kxNewUuid();
}

void CKXBaseStyle::SetText(std::unique_ptr<CKXTextStyle> text)
{
    m_data.SetText(std::move(text));
    m_uuid = kxNewUuid();
}

void CKXBaseStyle::SetShadow(std::unique_ptr<CKXDropShadow> shadow)
{
    m_data.SetShadow(std::move(shadow));
    m_uuid = kxNewUuid();
}

// ---- lookup

namespace {
std::atomic<KXBaseStyleLookup> g_baseStyleLookup{nullptr};
}

CKXBaseStyle* kxGetBaseStyle(int id, CKXProject* project)
{
    // Read once into a local, so a lookup swapped by another thread between the test and the call
    // cannot turn it into null.
    KXBaseStyleLookup lookup = g_baseStyleLookup.load(std::memory_order_acquire);
    return lookup ? lookup(id, project) : nullptr;
}

KXBaseStyleLookup kxSetBaseStyleLookup(KXBaseStyleLookup lookup)
{
    // Swapping in one step gives the caller exactly the lookup it displaced, ready to be put back.
    return g_baseStyleLookup.exchange(lookup, std::memory_order_acq_rel);
}
