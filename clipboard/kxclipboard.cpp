/*
 * Keeps copied slides and slide content as items and hands out fresh clones of them. Push puts the
 * new item at the front of the list, drops those past the limit, then gives the toolkit a marker
 * object and remembers its address and type name. The marker's destructor calls MarkerGone, which
 * forgets that address, so IsOnSystemClipboard can answer from the cached fields. The item list
 * and the cached marker change separately: emptying the list does not withdraw the marker, and
 * losing the marker does not delete the item.
 */
#include "clipboard/kxclipboard.h"

#include <algorithm>

#include <boost/uuid/uuid.hpp>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "core/kxuuid.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"

// The marker of the newest copy. The toolkit owns it while it is on the system clipboard and
// deletes it when another program takes the clipboard (or a newer marker replaces it).
class KXClipBoardMarker : public wxCustomDataObject
{
public:
    explicit KXClipBoardMarker(const wxString& typeName) : wxCustomDataObject(wxDataFormat(typeName))
    {
        static const char payload = 1;
        // The kind of content is told by the format name; SetData copies the byte into the object.
        SetData(1, &payload);
    }
    ~KXClipBoardMarker() override { KXClipBoard::MarkerGone(this); }
};

// ---- CKXSlideClipBoardItem

CKXSlideClipBoardItem::CKXSlideClipBoardItem(const std::vector<CKXSlide*>& slides,
                                             CKXProject* project)
    : CKXClipBoardItem(project)
{
    for (const CKXSlide* slide : slides)
        if (slide)
            m_slides.emplace_back(slide->Clone(true));
}

// Defined here because the header only forward-declares the slide class, and unique_ptr needs the
// complete type to delete it.
CKXSlideClipBoardItem::~CKXSlideClipBoardItem() = default;

size_t CKXSlideClipBoardItem::GetSlides(std::vector<CKXSlide*>& out) const
{
    for (const std::unique_ptr<CKXSlide>& slide : m_slides)
        out.push_back(slide->Clone(true));
    // Counts what the caller's list already held: 2 slides appended to a list of 3 give 5.
    return out.size();
}

// ---- CKXSlideObjectClipBoardItem

CKXSlideObjectClipBoardItem::CKXSlideObjectClipBoardItem(const std::vector<CKXControl*>& objects,
                                                         CKXProject* project, bool copy)
    : CKXClipBoardItem(project)
{
    // Without copy each pointer gets its owner here, so it must have no other owner and appear
    // only once; a repeated pointer would be deleted twice.
    for (CKXControl* object : objects)
        if (object)
            m_objects.push_back(copy ? object->Clone() : std::unique_ptr<CKXControl>(object));
}

CKXSlideObjectClipBoardItem::~CKXSlideObjectClipBoardItem() = default;

// Stored resources alone do not count as content.
bool CKXSlideObjectClipBoardItem::HasContent() const
{
    return !m_objects.empty() || !m_areas.empty() || m_path || m_captions;
}

void CKXSlideObjectClipBoardItem::SetZoomAreas(const std::vector<CKXZoomArea*>& areas, bool copy)
{
    // The stored areas are destroyed before the new list is read, so that list must not name areas
    // this item holds.
    m_areas.clear();
    for (CKXZoomArea* area : areas)
        if (area)
            m_areas.push_back(copy ? area->Clone() : std::unique_ptr<CKXZoomArea>(area));
}

void CKXSlideObjectClipBoardItem::SetCursorPath(CKXCursorPath* path, bool copy)
{
    m_path = copy && path ? path->Clone() : std::unique_ptr<CKXCursorPath>(copy ? nullptr : path);
}

void CKXSlideObjectClipBoardItem::SetClosedCaption(CKXClosedCaption* captions, bool copy)
{
    m_captions = copy && captions ? captions->Clone()
                                  : std::unique_ptr<CKXClosedCaption>(copy ? nullptr : captions);
}

void CKXSlideObjectClipBoardItem::SetResources(const std::vector<CKXResourceItemInfo*>& resources)
{
    m_resources.clear();
    for (CKXResourceItemInfo* item : resources) {
        if (!item)
            continue;
        // Changes the caller's object itself, not a copy, so the old id is lost to anyone still
        // holding the pointer.
        item->SetId(0);
        if (item->GetUuid().is_nil())
            item->SetUuid(kxNewUuid());
        m_resources.emplace_back(item);
    }
}

size_t CKXSlideObjectClipBoardItem::GetObjectsCopy(std::vector<CKXControl*>& out) const
{
    for (const std::unique_ptr<CKXControl>& object : m_objects)
        out.push_back(object->Clone().release());
    return out.size();
}

size_t CKXSlideObjectClipBoardItem::GetZoomAreasCopy(std::vector<CKXZoomArea*>& out) const
{
    for (const std::unique_ptr<CKXZoomArea>& area : m_areas)
        out.push_back(area->Clone().release());
    return out.size();
}

std::unique_ptr<CKXCursorPath> CKXSlideObjectClipBoardItem::CloneCursorPath() const
{
    return m_path ? m_path->Clone() : nullptr;
}

std::unique_ptr<CKXClosedCaption> CKXSlideObjectClipBoardItem::CloneClosedCaption() const
{
    return m_captions ? m_captions->Clone() : nullptr;
}

int CKXSlideObjectClipBoardItem::GetPasteOffset(CKXProject* project, int slideId)
{
    std::map<int, int>& slides = m_offsets[project];
    auto [it, added] = slides.try_emplace(slideId, 0);
    if (added)
        return 0;
    // Each call counts as one paste: calls 1, 2 and 3 for a slide give 0, 10 and 20, call 51 gives
    // 500, and call 52 reaches 510 and wraps to 0. The counters live in the item, so a new copy
    // starts from 0.
    it->second += 10;
    if (it->second > 500)
        it->second = 0;
    return it->second;
}

// ---- KXClipBoard

KXClipBoard::~KXClipBoard()
{
    DeleteAll();
    wxCriticalSectionLocker lock(m_critsect);
    m_marker = nullptr;
}

void KXClipBoard::Push(std::unique_ptr<CKXClipBoardItem> item)
{
    if (!item)
        return;
    wxCriticalSectionLocker lock(m_critsect);
    // Read before the move below, which leaves item null.
    const wxString typeName = item->GetTypeName();
    m_items.insert(m_items.begin(), std::move(item));
    // The lower bound of 1 keeps the item just inserted from being dropped, even with a limit of 0
    // or less.
    while (m_items.size() > size_t(std::max(m_limit, 1)))
        m_items.pop_back();

    auto marker = std::make_unique<KXClipBoardMarker>(typeName);
    if (!wxTheClipboard->Open())
        return;
    // The toolkit owns the marker from here on, whether it takes it or not.
    const KXClipBoardMarker* offered = marker.get();
    // Replacing the previous marker can destroy it inside this call, which enters MarkerGone while
    // the lock is held, so the lock must allow re-entry. The cache is set only afterwards, or that
    // callback would be comparing against the new marker.
    if (wxTheClipboard->SetData(marker.release())) {
        m_marker = offered;
        m_markerType = typeName;
    }
    wxTheClipboard->Close();
}

CKXClipBoardItem* KXClipBoard::FindItem(const wxString& typeName) const
{
    // The lock ends with the return and does not protect the item handed out.
    wxCriticalSectionLocker lock(m_critsect);
    for (const std::unique_ptr<CKXClipBoardItem>& item : m_items)
        if (item->GetTypeName() == typeName)
            return item.get();
    return nullptr;
}

wxString KXClipBoard::GetItemTypeName(size_t index) const
{
    wxCriticalSectionLocker lock(m_critsect);
    return index < m_items.size() ? m_items[index]->GetTypeName() : wxString();
}

// Compares project addresses only. The marker stays where it is, so IsOnSystemClipboard may still
// say true while FindItem gives null.
void KXClipBoard::RemoveProjectItems(const CKXProject* project)
{
    wxCriticalSectionLocker lock(m_critsect);
    std::erase_if(m_items, [&](const std::unique_ptr<CKXClipBoardItem>& item) {
        return item->GetProject() == project;
    });
}

void KXClipBoard::DeleteAll()
{
    wxCriticalSectionLocker lock(m_critsect);
    m_items.clear();
}

bool KXClipBoard::IsOnSystemClipboard(const wxString& typeName) const
{
    wxCriticalSectionLocker lock(m_critsect);
    return m_marker && m_markerType == typeName;
}

void KXClipBoard::MarkerGone(const KXClipBoardMarker* marker)
{
    wxCriticalSectionLocker lock(m_critsect);
    // No instance (created later, or already destroyed): nothing caches the marker.
    KXClipBoard* instance = m_pInstance.load(std::memory_order_acquire);
    // A marker that was refused, or one already replaced, also ends up here; comparing addresses
    // keeps it from clearing the cache of the current one.
    if (instance && instance->m_marker == marker) {
        instance->m_marker = nullptr;
        instance->m_markerType.clear();
    }
}
