/*
 * Holds one resource in memory and keeps three things in step: its reference count, its deleted
 * flag and the segments of its composed medium. AddRef and Release drive SetDeleted, which in turn
 * attaches or detaches the composed data. Measured properties live in the JSON hint and are read
 * with defaults, while a composed medium answers size and format itself. The free functions at the
 * end resolve an id to an item through an installable lookup.
 */
#include "model/resources/kxresourceitem.h"

#include <atomic>

#include <wx/image.h>
#include <wx/intl.h>

#include "core/kxuuid.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

CKXResourceItemInfo::CKXResourceItemInfo() : m_logic(nullptr)
{
    // Reset deletes m_logic, which is why the constructors null it in their initialiser lists
    // before calling it.
    Reset();
}

CKXResourceItemInfo::CKXResourceItemInfo(int kind, int subtype) : m_logic(nullptr)
{
    Reset();
    m_type = kind;
    m_subtype = subtype;
}

CKXResourceItemInfo::~CKXResourceItemInfo()
{
    delete m_logic;
}

void CKXResourceItemInfo::Reset()
{
    delete m_logic;
    m_logic = nullptr;
    m_name.clear();
    m_id = 0;
    m_refCount = 0;
    m_groupId = 0;
    m_dataSize = 0;
    // Negative means not read yet; GetDuration then looks in the hint.
    m_duration = -1;
    m_type = kxRESOURCE_UNSET;
    m_subtype = kxRESOURCE_UNSET;
    // A fresh item counts as deleted, so the first AddRef or an add to a table brings it to life.
    m_deleted = true;
    m_modified = false;
    m_needsBackup = false;
    m_hint.Clear();
    m_uuid = kxNilUuid();
    m_newIdWanted = true;
}

CKXResourceItemInfo* CKXResourceItemInfo::Clone() const
{
    auto* copy = new CKXResourceItemInfo(m_type, m_subtype);
    copy->m_id = m_id;
    copy->m_name = m_name;
    copy->m_groupId = m_groupId;
    copy->m_hint = m_hint;
    copy->m_uuid = m_uuid;
    copy->m_dataSize = m_dataSize;
    copy->m_duration = m_duration;
    // The copy is still in the deleted state, where SetLogicalMediaData would attach nothing
    // either, so a plain assignment does.
    if (m_logic)
        copy->m_logic = m_logic->Clone();
    return copy;
}

void CKXResourceItemInfo::AddRef()
{
    ++m_refCount;
    if (m_deleted) {
        SetDeleted(false);
        m_modified = true;
        m_needsBackup = true;
    }
}

void CKXResourceItemInfo::Release()
{
    // The count drops first because SetDeleted refuses while it is above 0. A composed medium with
    // id 10003 going from 1 to 0 is deleted here; one with id 9000 is left as it is.
    --m_refCount;
    if (m_refCount == 0 && m_logic && !m_deleted && m_id >= kxFIRST_PROJECT_RESOURCE_ID) {
        SetDeleted(true);
        m_modified = true;
        m_needsBackup = true;
    }
}

bool CKXResourceItemInfo::SetDeleted(bool deleted)
{
    if (deleted == m_deleted)
        return true;
    // Undeleting is not refused for a referenced item, which AddRef relies on: it raises the count
    // before clearing the flag.
    if (deleted && m_refCount > 0)
        return false;
    m_deleted = deleted;
    if (m_logic)
        m_logic->SetDetached(deleted);
    return true;
}

CKXLogicalMediaData* CKXResourceItemInfo::SetLogicalMediaData(CKXLogicalMediaData* data)
{
    if (data == m_logic)
        return nullptr;
    CKXLogicalMediaData* old = m_logic;
    // A deleted item holds no references on its segments, so swapping its data moves none.
    if (!m_deleted) {
        if (old)
            old->SetDetached(true);
        if (data)
            data->SetDetached(false);
    }
    m_logic = data;
    return old;
}

void CKXResourceItemInfo::LoadLogicalMediaData(CKXProject* project)
{
    const wxJSONValue& logic = m_hint.ItemAt("logic");
    if (!logic.IsObject())
        return;
    auto* data = new CKXLogicalMediaData(kxLOGICAL_VIDEO);
    data->ReadJSON(logic, project);
    // The setter hands back the data it replaced, which is freed here; deleting null does nothing.
    delete SetLogicalMediaData(data);
}

wxString CKXResourceItemInfo::GetHintText()
{
    if (m_logic) {
        // The composed data goes into the hint just for the writing and is taken out below, so
        // that no second, ageing copy of it stays in m_hint.
        wxJSONValue logic;
        m_logic->WriteJSON(logic);
        m_hint["logic"] = std::move(logic);
    }
    wxString text;
    wxJSONWriter(wxJSONWRITER_STYLED, 0, 3).Write(m_hint, text);
    if (m_logic)
        m_hint.Remove("logic");
    return text;
}

void CKXResourceItemInfo::SetHintText(const wxString& text)
{
    m_hint.Clear();
    if (text.empty())
        return;
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    // Parse returns the number of errors. Errors alone do not empty the hint: what could be read
    // is kept as long as it forms a valid value.
    if (reader.Parse(text, &m_hint) > 0 && !m_hint.IsValid())
        m_hint.Clear();
}

int CKXResourceItemInfo::HintInt(const char* key, int defaultValue) const
{
    int value = defaultValue;
    return m_hint.ItemAt(key).AsInt(value) ? value : defaultValue;
}

wxSize CKXResourceItemInfo::GetSize() const
{
    if (m_logic)
        return m_logic->GetSize();
    return wxSize(HintInt("width", 0), HintInt("height", 0));
}

void CKXResourceItemInfo::SetSize(int width, int height)
{
    m_hint["width"] = width;
    m_hint["height"] = height;
}

void CKXResourceItemInfo::SetSizeFromImage(const wxImage& image)
{
    if (image.IsOk())
        SetSize(image.GetWidth(), image.GetHeight());
    else
        SetSize(0, 0);
}

wxInt64 CKXResourceItemInfo::GetDuration()
{
    wxInt64 value = 0;
    // The hint is consulted until it yields a value of 0 or more, which is then cached.
    // SetHintText does not reset the cache, so a duration read earlier outlives a new hint text.
    if (m_duration < 0 && m_hint.ItemAt("duration").AsInt64(value))
        m_duration = value;
    return m_duration;
}

void CKXResourceItemInfo::SetDuration(wxInt64 ms)
{
    m_duration = ms;
    m_hint["duration"] = static_cast<long long>(ms);
}

wxString CKXResourceItemInfo::GetFormat() const
{
    if (m_logic)
        return m_logic->GetFormatTag();
    wxString format;
    return m_hint.ItemAt("format").AsString(format) ? format : wxString();
}

void CKXResourceItemInfo::SetFormat(const wxString& format)
{
    m_hint["format"] = format;
}

wxString CKXResourceItemInfo::GetFile() const
{
    wxString file;
    return m_hint.ItemAt("file").AsString(file) ? file : wxString();
}

void CKXResourceItemInfo::SetFile(const wxString& file)
{
    m_hint["file"] = file;
}

int CKXResourceItemInfo::HasHotspot() const
{
    return HintInt("hotspot", 0);
}

void CKXResourceItemInfo::SetHasHotspot(int hotspot)
{
    m_hint["hotspot"] = hotspot;
}

void CKXResourceItemInfo::GetHotspot(int& x, int& y) const
{
    m_hint.ItemAt("hotspot_x").AsInt(x);
    m_hint.ItemAt("hotspot_y").AsInt(y);
}

void CKXResourceItemInfo::SetHotspot(int x, int y)
{
    m_hint["hotspot_x"] = x;
    m_hint["hotspot_y"] = y;
}

void CKXResourceItemInfo::SetCursorType(int type)
{
    m_hint["cursortype"] = type;
}

void CKXResourceItemInfo::GetMargin(int& top, int& left, int& right, int& bottom) const
{
    // Zeroed first, so a missing margin object or a missing side reads as 0.
    top = left = right = bottom = 0;
    const wxJSONValue& margin = m_hint.ItemAt("margin");
    if (!margin.IsObject())
        return;
    margin.ItemAt("top").AsInt(top);
    margin.ItemAt("left").AsInt(left);
    margin.ItemAt("right").AsInt(right);
    margin.ItemAt("bottom").AsInt(bottom);
}

void CKXResourceItemInfo::SetMargin(int top, int left, int right, int bottom)
{
    wxJSONValue margin(wxJSONTYPE_OBJECT);
    margin["top"] = top;
    margin["left"] = left;
    margin["right"] = right;
    margin["bottom"] = bottom;
    m_hint["margin"] = std::move(margin);
}

void CKXResourceItemInfo::GetCbamMargins(int& top, int& bottom) const
{
    top = HintInt("cbamtop", 0);
    bottom = HintInt("cbambtm", 0);
}

void CKXResourceItemInfo::SetTTSLink(int id)
{
    m_hint["tts_link"] = id;
}

bool CKXResourceItemInfo::IsTTSLinkedTo(int id) const
{
    int link = 0;
    // The key has to be present: an item without a link does not match even id 0.
    return m_hint.ItemAt("tts_link").AsInt(link) && link == id;
}

void CKXResourceItemInfo::SetTTSData(const wxJSONValue& data)
{
    m_hint["tts_data"] = data;
}

wxString CKXResourceItemInfo::GetKindName() const
{
    switch (m_type) {
    case kxRESOURCE_AUDIO:
        return _("Audio");
    case kxRESOURCE_IMAGE:
        return _("Image");
    case kxRESOURCE_VIDEO:
        return _("Video");
    default:
        return _("Resource");
    }
}

wxString CKXResourceItemInfo::MakeDefaultName() const
{
    if (!m_name.empty())
        return m_name;
    // Numbered from 1 within each id range: the library's own, the user's library, a project.
    int n = m_id + 1;
    // Id 10004 gives 10004 - 9999 = 5, hence "Audio_005"; id 2000 gives 2000 - 1999 = 1. The
    // larger bound must be tested first, as project ids pass the second test too.
    if (n > 10000)
        n = m_id - 9999;
    else if (n > 2000)
        n = m_id - 1999;
    if (m_type == kxRESOURCE_AUDIO)
        return wxString::Format("Audio_%03d", n);
    if (m_type == kxRESOURCE_VIDEO)
        return wxString::Format("Video_%03d", n);
    return GetKindName() + wxString::Format("_%d", n);
}

void CKXResourceItemInfo::GetUsedResources(KXResStyleMap& map)
{
    if (m_logic)
        m_logic->GetUsedResources(map);
}

void CKXResourceItemInfo::RemapResources(KXResStyleMap& map)
{
    if (m_logic)
        m_logic->RemapResources(map);
}

namespace {
// Atomic so that the lookup can be swapped while other threads resolve ids. This covers the
// pointer alone, not the tables or items behind it.
std::atomic<KXResourceItemLookup> g_lookup{nullptr};
}

CKXResourceItemInfo* kxGetResourceItem(int id, CKXProject* project)
{
    if (id <= 0)
        return nullptr;
    // Loaded once, so the null test and the call see the same function even if it is replaced in
    // between.
    KXResourceItemLookup lookup = g_lookup.load(std::memory_order_acquire);
    return lookup ? lookup(id, project) : nullptr;
}

CKXResourceItemInfo* kxGetLegacyResourceItem(int id, CKXProject* project)
{
    // The library's item of the same id today is not the one the file kept.
    if (id >= kxFIRST_USER_LIBRARY_ID) {
        CKXResourcesTableMan* table = project ? project->GetResourcesTable() : nullptr;
        return table ? table->GetItemById(id) : nullptr;
    }
    return kxGetResourceItem(id, project);
}

KXResourceItemLookup kxSetResourceItemLookup(KXResourceItemLookup lookup)
{
    // Handing back the previous lookup lets the caller put it back later.
    return g_lookup.exchange(lookup, std::memory_order_acq_rel);
}
