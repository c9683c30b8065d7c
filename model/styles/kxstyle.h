// model/styles: the style kit (fill, line, text, shadow, effects), base styles and the
// base-styles table of a project or library file.
//
// An object's style and the shared base styles it may name. Each of the four parts (fill,
// line, text, shadow) comes from the object's own data when it has that part, otherwise from
// its base style.
//
// Reference counting: a style, its data and its fill are "released" from construction until
// the owning object goes live in a project (AddResourceRefs), and again after it leaves
// (ReleaseResourceRefs). While released nothing changes a count. A live style holds one use
// of its base style and its image fill holds one reference on its picture. Destructors never
// release: owners release first.
#pragma once

#include <cstdint>
#include <memory>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/base/kxresourcestyleclient.h"
#include "model/styles/kxtextstyle.h"

class CKXBaseStyle;
class CKXProject;
class CKXResourceItemInfo;
class wxJSONValue;

// A style's JSON text does not parse.
inline constexpr int kxERR_STYLE_JSON = 0x4000022;

// The four parts of a style, each owned and each optional.
class CKXStyleData : public CKXResourceStyleClient
{
public:
    CKXStyleData() = default;
    CKXStyleData(const CKXStyleData&) = delete;
    CKXStyleData& operator=(const CKXStyleData&) = delete;
    virtual ~CKXStyleData() = default;

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

    int Save(wxJSONValue& json) const;
    // Replaces every part by what the JSON holds; a missing part is removed.
    int Load(const wxJSONValue& json, CKXProject* project, int major = -1, int minor = -1,
             int build = -1);
    // Compact JSON with unsigned numbers marked by "+", as the base-styles table stores it.
    int ToString(wxString& text) const;
    // kxERR_STYLE_JSON, with the parts unchanged, when the text does not parse.
    int FromString(const wxString& text, CKXProject* project);

    CKXFillStyle* GetFill() const { return m_fill.get(); }
    CKXLineStyle* GetLine() const { return m_line.get(); }
    CKXTextStyle* GetText() const { return m_text.get(); }
    CKXDropShadow* GetShadow() const { return m_shadow.get(); }
    bool IsEmpty() const { return !m_fill && !m_line && !m_text && !m_shadow; }

    // Moves the fill's references to the new fill unless released.
    void SetFill(std::unique_ptr<CKXFillStyle> fill);
    void SetLine(std::unique_ptr<CKXLineStyle> line) { m_line = std::move(line); }
    void SetText(std::unique_ptr<CKXTextStyle> text) { m_text = std::move(text); }
    void SetShadow(std::unique_ptr<CKXDropShadow> shadow) { m_shadow = std::move(shadow); }

    // The fill handed out is released.
    std::unique_ptr<CKXFillStyle> DetachFill();
    std::unique_ptr<CKXLineStyle> DetachLine() { return std::move(m_line); }
    std::unique_ptr<CKXTextStyle> DetachText() { return std::move(m_text); }
    std::unique_ptr<CKXDropShadow> DetachShadow() { return std::move(m_shadow); }

    // Deep copy of the other's parts; counts move only when this data is not released.
    void Assign(const CKXStyleData& other);

    bool UsesImage(const CKXResourceItemInfo* item) const;

    bool IsReleased() const { return m_released; }
    // Only the flag: the caller moves the fill's references itself.
    void SetReleased(bool released) { m_released = released; }

private:
    std::unique_ptr<CKXFillStyle> m_fill;
    std::unique_ptr<CKXLineStyle> m_line;
    std::unique_ptr<CKXTextStyle> m_text;
    std::unique_ptr<CKXDropShadow> m_shadow;
    bool m_released = true;
};

// An object's style: its own parts and an optional base style (not owned).
class CKXStyle : public CKXResourceStyleClient
{
public:
    CKXStyle() = default;
    // A released copy of the other's base and parts.
    CKXStyle(const CKXStyle& other);
    CKXStyle& operator=(const CKXStyle&) = delete;
    virtual ~CKXStyle() = default;

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    // The owning object reports and replaces its base style itself.
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

    // The effective parts: own, else the base style's, else null.
    CKXFillStyle* GetFill() const;
    CKXLineStyle* GetLine() const;
    CKXTextStyle* GetText() const;
    CKXDropShadow* GetShadow() const;

    CKXStyleData& GetOwn() { return m_own; }
    const CKXStyleData& GetOwn() const { return m_own; }
    CKXBaseStyle* GetBaseStyle() const { return m_base; }
    // Moves the use from the old base to the new one unless released; returns the old base.
    CKXBaseStyle* SetBaseStyle(CKXBaseStyle* base);

    void AddResourceRefs();
    void ReleaseResourceRefs();
    bool IsReleased() const { return m_own.IsReleased(); }

    int Save(wxJSONValue& json) const;
    int Load(const wxJSONValue& json, CKXProject* project, int major = -1, int minor = -1,
             int build = -1);
    void Assign(const CKXStyle& other);

private:
    CKXStyleData m_own;
    CKXBaseStyle* m_base = nullptr;
};

// Base-style types: the kind of object a style is made for.
enum
{
    kxBASESTYLE_GENERAL = 0,
    kxBASESTYLE_CHECKBOX = 1,
    kxBASESTYLE_RADIOBUTTON = 2,
    kxBASESTYLE_COMBOBOX = 3,
};

// First id of a project's own base styles; below 2000 the styles shipped with the library.
inline constexpr unsigned kxFIRST_PROJECT_STYLE_ID = 10000;
inline constexpr unsigned kxFIRST_USER_LIBRARY_STYLE_ID = 2000;

// Whether an id of a resource or a style belongs to the resource library.
inline bool kxIsBuiltInId(unsigned id)
{
    return id < kxFIRST_PROJECT_STYLE_ID;
}

// A named set of the four parts shared by many objects; one row of a base-styles table, which
// owns it. Deleted (and its fill released) while no live style uses it.
class CKXBaseStyle : public CKXResourceStyleClient
{
public:
    explicit CKXBaseStyle(int type);
    // Same identity and parts; unused, deleted and unchanged.
    CKXBaseStyle(const CKXBaseStyle& other);
    CKXBaseStyle& operator=(const CKXBaseStyle&) = delete;
    virtual ~CKXBaseStyle() = default;

    void GetUsedResources(KXResStyleMap& map) override { m_data.GetUsedResources(map); }
    void RemapResources(KXResStyleMap& map) override { m_data.RemapResources(map); }
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

    // One more live user; revives a deleted style.
    void AddUse();
    // One user less; never deletes the style.
    void ReleaseUse() { --m_useCount; }
    int GetUseCount() const { return m_useCount; }

    bool IsDeleted() const { return m_deleted; }
    // Refused (false) while a live style uses it. Moves the fill's references.
    bool SetDeleted(bool deleted);

    bool IsBuiltIn() const { return kxIsBuiltInId(static_cast<unsigned>(m_id)); }
    bool IsDefaultStyle() const
    {
        return static_cast<unsigned>(m_id) < kxFIRST_USER_LIBRARY_STYLE_ID;
    }

    const boost::uuids::uuid& GetUuid() const { return m_uuid; }
    void SetUuid(const boost::uuids::uuid& uuid) { m_uuid = uuid; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }

    CKXStyleData& GetData() { return m_data; }
    const CKXStyleData& GetData() const { return m_data; }
    // Replace one part; the changed style gets a new uuid, as it is no longer the one that
    // other files may hold under the old uuid.
    void SetFill(std::unique_ptr<CKXFillStyle> fill);
    void SetLine(std::unique_ptr<CKXLineStyle> line);
    void SetText(std::unique_ptr<CKXTextStyle> text);
    void SetShadow(std::unique_ptr<CKXDropShadow> shadow);

    // Changed since the last save, and since the last backup.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool NeedsBackup() const { return m_needsBackup; }
    void SetNeedsBackup(bool needs) { m_needsBackup = needs; }

private:
    boost::uuids::uuid m_uuid;
    int m_id = 0;
    wxString m_name;
    CKXStyleData m_data;
    int m_useCount = 0;
    int m_type;
    bool m_deleted = true;
    bool m_modified = false;
    bool m_needsBackup = false;
};

// Ids below 10000 (as unsigned numbers) resolve in the resource library, others in the
// project (null without one). The owners of the tables install the lookup.
CKXBaseStyle* kxGetBaseStyle(int id, CKXProject* project);
using KXBaseStyleLookup = CKXBaseStyle* (*)(int id, CKXProject* project);
// Returns the lookup it replaces; a null lookup resolves nothing.
KXBaseStyleLookup kxSetBaseStyleLookup(KXBaseStyleLookup lookup);
