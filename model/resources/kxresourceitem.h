// model/resources: resource items and their table, external resource files, composed
// (logical) media and the blob streams media is read from.
//
// One row of a resources table in memory: identity, name, kind, the reference count of the
// users that sit in a project, the deleted and changed flags, and the hint, a free-form JSON
// object with the resource's measured properties. A composed medium also owns its
// segment list (CKXLogicalMediaData), kept in the hint under "logic" when stored.
//
// Ids 1 to 9999 belong to the resource library file, 10000 and above to a project.
// Items are owned by their resources table and used under that table's lock.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/base/kxresourcestyleclient.h"
#include "platform/json/jsonvalue.h"

class CKXLogicalMediaData;
class CKXProject;
class wxImage;

enum
{
    kxRESOURCE_AUDIO = 2,
    kxRESOURCE_IMAGE = 4,
    kxRESOURCE_VIDEO = 16,
    kxRESOURCE_UNSET = 0x7FFF,
};

// Subtypes of generated speech: from an object's text, from a slide's closed captions.
enum
{
    kxRESOURCE_SPEECH = 8192,
    kxRESOURCE_CAPTION_SPEECH = 16384,
};

// First id of a project's own items; below it, items of the resource library.
inline constexpr int kxFIRST_PROJECT_RESOURCE_ID = 10000;

class CKXResourceItemInfo : public CKXResourceStyleClient
{
public:
    CKXResourceItemInfo();
    CKXResourceItemInfo(int kind, int subtype);
    // Frees the composed-media data without touching any reference count.
    virtual ~CKXResourceItemInfo();
    CKXResourceItemInfo(const CKXResourceItemInfo&) = delete;
    CKXResourceItemInfo& operator=(const CKXResourceItemInfo&) = delete;

    void Reset();
    // Same identity and data, but unreferenced, deleted, unchanged and wanting a new id, so
    // adding it to a table numbers it anew.
    CKXResourceItemInfo* Clone() const;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetSubType() const { return m_subtype; }
    void SetSubType(int subtype) { m_subtype = subtype; }
    int GetGroupId() const { return m_groupId; }
    void SetGroupId(int groupId) { m_groupId = groupId; }
    const boost::uuids::uuid& GetUuid() const { return m_uuid; }
    void SetUuid(const boost::uuids::uuid& uuid) { m_uuid = uuid; }
    bool WantsNewId() const { return m_newIdWanted; }
    void SetWantsNewId(bool wanted) { m_newIdWanted = wanted; }
    // 0 until measured by the resources table.
    wxUint64 GetDataSize() const { return m_dataSize; }
    void SetDataSize(wxUint64 size) { m_dataSize = size; }
    bool IsTemplateResource() const { return m_id >= 1 && m_id < kxFIRST_PROJECT_RESOURCE_ID; }

    // Reference counting by the users of a resource while they sit in a project. The first
    // reference undeletes; the last release deletes only a project's composed medium (plain
    // items wait for the table's removal of unused items).
    int GetRefCount() const { return m_refCount; }
    void AddRef();
    void Release();

    bool IsDeleted() const { return m_deleted; }
    // Refuses (false) to delete an item that is referenced. Keeps the composed-media data's
    // detached state equal to the flag, which moves the references of its segments.
    bool SetDeleted(bool deleted);

    // Changed since the last save, and since the last backup: the row must be written again.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool NeedsBackup() const { return m_needsBackup; }
    void SetNeedsBackup(bool needs) { m_needsBackup = needs; }

    CKXLogicalMediaData* GetLogicalMediaData() const { return m_logic; }
    // Returns the previous data, which the caller deletes (null when data is the current
    // one). On an item in use the old data lets go of its segments and the new one takes them.
    CKXLogicalMediaData* SetLogicalMediaData(CKXLogicalMediaData* data);
    // Builds the composed-media data from the hint's "logic" object (the key stays).
    void LoadLogicalMediaData(CKXProject* project);

    // The hint as stored: styled JSON, with "logic" written from the composed-media data.
    wxString GetHintText();
    // An unparsable text leaves an empty hint, so every getter answers its default.
    void SetHintText(const wxString& text);
    const wxJSONValue& GetHint() const { return m_hint; }

    // Hint values. Getters answer the default when a key is missing or of another type.
    wxSize GetSize() const;
    void SetSize(int width, int height);
    // 0 by 0 for an invalid image.
    void SetSizeFromImage(const wxImage& image);
    wxInt64 GetDuration();
    void SetDuration(wxInt64 ms);
    // "QBMA" or "QBMV" for a composed medium, whatever the hint says.
    wxString GetFormat() const;
    void SetFormat(const wxString& format);
    // Name (without folder) of the external data file, empty when the data is in the row.
    wxString GetFile() const;
    void SetFile(const wxString& file);
    int HasHotspot() const;
    void SetHasHotspot(int hotspot);
    // Leaves x and y untouched for a missing value.
    void GetHotspot(int& x, int& y) const;
    void SetHotspot(int x, int y);
    void SetCursorType(int type);
    void GetMargin(int& top, int& left, int& right, int& bottom) const;
    void SetMargin(int top, int left, int right, int bottom);
    void GetCbamMargins(int& top, int& bottom) const;
    void SetTTSLink(int id);
    bool IsTTSLinkedTo(int id) const;
    void SetTTSData(const wxJSONValue& data);

    // "Audio", "Image", "Video" or "Resource", translated.
    wxString GetKindName() const;
    // The name, or one made from the id and the kind when it is empty.
    wxString MakeDefaultName() const;

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

private:
    int HintInt(const char* key, int defaultValue) const;

    wxString m_name;
    int m_id;
    int m_refCount;
    int m_groupId;
    wxUint64 m_dataSize;
    wxInt64 m_duration;
    int m_type;
    int m_subtype;
    CKXLogicalMediaData* m_logic;
    bool m_deleted;
    bool m_modified;
    bool m_needsBackup;
    wxJSONValue m_hint;
    boost::uuids::uuid m_uuid;
    bool m_newIdWanted;
};

// Resolves ids 1 to 9999 in the resource library and every other id in the project (null
// without one, and for ids of 0 and below). The owners of the tables install the lookup.
CKXResourceItemInfo* kxGetResourceItem(int id, CKXProject* project);
// For data read from a file before format 3: such files kept the user's library items (ids
// 2000 to 9999) among their own resources, where the upgrade later turns them into project
// items. Ids from 2000 up are looked up in the project's table only (nothing without a
// project); lower ids are the shipped library's.
CKXResourceItemInfo* kxGetLegacyResourceItem(int id, CKXProject* project);
using KXResourceItemLookup = CKXResourceItemInfo* (*)(int id, CKXProject* project);
// Returns the lookup it replaces; a null lookup resolves nothing.
KXResourceItemLookup kxSetResourceItemLookup(KXResourceItemLookup lookup);
