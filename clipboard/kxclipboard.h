// The clipboard of copied slides and slide content. The copies stay inside the process; the
// system clipboard only carries a one-byte marker named after the kind of the newest copy
// ("KXSlide" or "KXObject"), so a paste works only while no other program has copied since.
//
// Everything runs on the GUI thread; the clipboard's operations still take the singleton's
// lock, which guards its creation. An item handed out by FindItem is valid until the next
// Push, RemoveProjectItems or DeleteAll.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "common/kxsingleton.h"

class CKXClosedCaption;
class CKXControl;
class CKXCursorPath;
class CKXProject;
class CKXResourceItemInfo;
class CKXSlide;
class CKXZoomArea;
class KXClipBoardMarker;

class CKXClipBoardItem
{
public:
    // The project the content was copied from (not owned); the source project of a paste.
    explicit CKXClipBoardItem(CKXProject* project) : m_project(project) {}
    virtual ~CKXClipBoardItem() = default;
    CKXClipBoardItem(const CKXClipBoardItem&) = delete;
    CKXClipBoardItem& operator=(const CKXClipBoardItem&) = delete;

    virtual wxString GetTypeName() const = 0;
    virtual bool HasContent() const = 0;
    CKXProject* GetProject() const { return m_project; }

private:
    CKXProject* m_project;
};

class CKXSlideClipBoardItem : public CKXClipBoardItem
{
public:
    // Keeps clones of the non-null slides, in order.
    CKXSlideClipBoardItem(const std::vector<CKXSlide*>& slides, CKXProject* project);
    ~CKXSlideClipBoardItem() override;

    wxString GetTypeName() const override { return "KXSlide"; }
    bool HasContent() const override { return !m_slides.empty(); }
    // Appends fresh clones the caller owns, so the item can be pasted again; returns the
    // list's new size.
    size_t GetSlides(std::vector<CKXSlide*>& out) const;

private:
    std::vector<std::unique_ptr<CKXSlide>> m_slides;
};

class CKXSlideObjectClipBoardItem : public CKXClipBoardItem
{
public:
    // With copy, keeps clones of the non-null objects; without, takes the objects themselves.
    CKXSlideObjectClipBoardItem(const std::vector<CKXControl*>& objects, CKXProject* project,
                                bool copy);
    ~CKXSlideObjectClipBoardItem() override;

    wxString GetTypeName() const override { return "KXObject"; }
    bool HasContent() const override;

    // Each replaces what was stored: copies with copy, else the pointers themselves; null
    // clears.
    void SetZoomAreas(const std::vector<CKXZoomArea*>& areas, bool copy);
    void SetCursorPath(CKXCursorPath* path, bool copy);
    void SetClosedCaption(CKXClosedCaption* captions, bool copy);
    // Media cut out of a time range; taken over. Each becomes a new project resource when
    // pasted: its id is cleared and it gets a uuid when it has none.
    void SetResources(const std::vector<CKXResourceItemInfo*>& resources);

    // Append fresh copies the caller owns; return the list's new size.
    size_t GetObjectsCopy(std::vector<CKXControl*>& out) const;
    size_t GetZoomAreasCopy(std::vector<CKXZoomArea*>& out) const;
    bool HasCursorPath() const { return m_path != nullptr; }
    // Null when none is stored.
    std::unique_ptr<CKXCursorPath> CloneCursorPath() const;
    std::unique_ptr<CKXClosedCaption> CloneClosedCaption() const;

    // How far the next paste into that slide is shifted: 0 the first time for a slide, then
    // 10 more at each paste up to 500, after which it starts at 0 again.
    int GetPasteOffset(CKXProject* project, int slideId);

private:
    std::vector<std::unique_ptr<CKXControl>> m_objects;
    std::vector<std::unique_ptr<CKXZoomArea>> m_areas;
    std::unique_ptr<CKXCursorPath> m_path;
    std::unique_ptr<CKXClosedCaption> m_captions;
    std::map<CKXProject*, std::map<int, int>> m_offsets;
    std::vector<std::unique_ptr<CKXResourceItemInfo>> m_resources;
};

class KXClipBoard : public KXSingleton<KXClipBoard>
{
    friend class KXSingleton<KXClipBoard>;
    friend class KXClipBoardMarker;

public:
    // Takes the item; it becomes the only one kept, and its marker is offered on the system
    // clipboard (the item stays pushed when that clipboard cannot be opened).
    void Push(std::unique_ptr<CKXClipBoardItem> item);
    // The newest item of that type (exact, case-sensitive), or null; the clipboard keeps it.
    CKXClipBoardItem* FindItem(const wxString& typeName) const;
    // The type of the item at index (0 the newest), or empty.
    wxString GetItemTypeName(size_t index) const;
    // Before a project goes away or is rewritten: nothing may point into it.
    void RemoveProjectItems(const CKXProject* project);
    void DeleteAll();

    // Whether the marker of that type that this process put is still on the system
    // clipboard. Cached: set by Push, cleared when the toolkit lets the marker go because
    // another program took the clipboard, so the frequent checks of menu updates cost no
    // round trip to the display.
    bool IsOnSystemClipboard(const wxString& typeName) const;

private:
    KXClipBoard() = default;
    ~KXClipBoard() override;
    // A marker is being destroyed; the cache forgets it when it is the current one.
    static void MarkerGone(const KXClipBoardMarker* marker);

    std::vector<std::unique_ptr<CKXClipBoardItem>> m_items; // newest first
    int m_limit = 1;
    const KXClipBoardMarker* m_marker = nullptr;
    wxString m_markerType;
};
