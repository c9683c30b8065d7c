// commands: the undo records of every edit (commands, their actions and the parameters
// they carry) and the hints that tell the document's observers what changed.
//
// One tagged value of an action: a number, a text, a colour, JSON or uuid text, or a pointer
// to a model object. The tag numbers are fixed: observers switch on them. A parameter owns
// the object it points to only while the owns flag is set, that is while the object is out of
// the model (removed, or replaced and kept for undo); Clear then deletes it. Never shared by
// two parameters. Used on the thread that owns the project.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/colour.h>
#include <wx/string.h>

#include "platform/json/jsonvalue.h"

class CKXBase;
class CKXBaseStyle;
class CKXClickPoint;
class CKXClosedCaption;
class CKXControl;
class CKXCursor;
class CKXCursorPath;
class CKXDropShadow;
class CKXEffect;
class CKXEventListener;
class CKXEventManager;
class CKXFillStyle;
class CKXLineStyle;
class CKXLogicalMediaData;
class CKXResourceItemInfo;
class CKXSAction;
class CKXSlide;
class CKXTextStyle;
class CKXZoomArea;

// Slides or objects, by the action's code. Owned by a parameter, it is freed without its
// elements.
using KXObjectList = std::vector<CKXBase*>;

enum
{
    kxPARAM_NONE = 0,
    kxPARAM_LONG = 1,
    kxPARAM_DOUBLE = 2,
    kxPARAM_BOOL = 3,
    kxPARAM_STRING = 4,
    kxPARAM_COLOUR = 7,
    kxPARAM_SLIDE = 8,
    kxPARAM_CONTROL = 9,
    kxPARAM_RESOURCE_ITEM = 10,
    kxPARAM_JSON = 11,
    kxPARAM_OBJECT_LIST = 13,
    kxPARAM_EVENT_MANAGER = 15,
    kxPARAM_EVENT_RECORD = 16,
    kxPARAM_ACTION = 17,
    kxPARAM_FILL = 18,
    kxPARAM_LINE = 19,
    kxPARAM_TEXT_STYLE = 20,
    kxPARAM_SHADOW = 21,
    kxPARAM_BASE_STYLE = 22,
    kxPARAM_CURSOR_PATH = 23,
    kxPARAM_CURSOR = 24,
    kxPARAM_PLAIN_RECORD = 25,
    kxPARAM_CLOSED_CAPTION = 26,
    kxPARAM_UUID = 27,
    kxPARAM_CLICK_POINT = 28,
    kxPARAM_EFFECT = 29,
    kxPARAM_LOGICAL_MEDIA = 30,
};

class KXCommandParam
{
public:
    KXCommandParam() = default;
    ~KXCommandParam();
    KXCommandParam(const KXCommandParam&) = delete;
    KXCommandParam& operator=(const KXCommandParam&) = delete;

    int GetTag() const { return m_tag; }
    bool Owns() const { return m_owns; }
    void SetOwns(bool owns) { m_owns = owns; }

    // Value kinds never own: Init clears the flag, Set leaves it.
    void InitLong(long value);
    void InitDouble(double value);
    void InitBool(bool value);
    void InitString(const wxString& value);
    void InitColour(const wxColour& value);
    // Compact text; an invalid value is kept as the empty text.
    void InitJSON(const wxJSONValue& value);
    void InitUuid(const boost::uuids::uuid& value);

    void SetLong(long value) { SetValue(kxPARAM_LONG, value); }
    void SetDouble(double value) { SetValue(kxPARAM_DOUBLE, value); }
    void SetBool(bool value) { SetValue(kxPARAM_BOOL, value); }
    void SetString(const wxString& value) { SetValue(kxPARAM_STRING, value); }
    void SetColour(const wxColour& value) { SetValue(kxPARAM_COLOUR, value); }
    void SetJSON(const wxJSONValue& value);
    void SetUuid(const boost::uuids::uuid& value);

    // Pointer kinds: the Init and Set forms both take the owns flag. Neither frees an object
    // owned before: a caller replacing an owned pointer clears first.
    void InitSlide(CKXSlide* slide, bool owns) { SetPointer(kxPARAM_SLIDE, slide, owns); }
    void InitControl(CKXControl* control, bool owns) { SetPointer(kxPARAM_CONTROL, control, owns); }
    void InitResourceItem(CKXResourceItemInfo* item, bool owns) { SetPointer(kxPARAM_RESOURCE_ITEM, item, owns); }
    void InitObjectList(KXObjectList* list, bool owns) { SetPointer(kxPARAM_OBJECT_LIST, list, owns); }
    void InitEventManager(CKXEventManager* manager, bool owns) { SetPointer(kxPARAM_EVENT_MANAGER, manager, owns); }
    void InitEventRecord(CKXEventListener* listener, bool owns) { SetPointer(kxPARAM_EVENT_RECORD, listener, owns); }
    void InitAction(CKXSAction* action, bool owns) { SetPointer(kxPARAM_ACTION, action, owns); }
    void InitFill(CKXFillStyle* fill, bool owns) { SetPointer(kxPARAM_FILL, fill, owns); }
    void InitLine(CKXLineStyle* line, bool owns) { SetPointer(kxPARAM_LINE, line, owns); }
    void InitTextStyle(CKXTextStyle* text, bool owns) { SetPointer(kxPARAM_TEXT_STYLE, text, owns); }
    void InitShadow(CKXDropShadow* shadow, bool owns) { SetPointer(kxPARAM_SHADOW, shadow, owns); }
    void InitBaseStyle(CKXBaseStyle* style, bool owns) { SetPointer(kxPARAM_BASE_STYLE, style, owns); }
    void InitCursorPath(CKXCursorPath* path, bool owns) { SetPointer(kxPARAM_CURSOR_PATH, path, owns); }
    void InitCursor(CKXCursor* stop, bool owns) { SetPointer(kxPARAM_CURSOR, stop, owns); }
    void InitPlainRecord(CKXZoomArea* area, bool owns) { SetPointer(kxPARAM_PLAIN_RECORD, area, owns); }
    void InitClosedCaption(CKXClosedCaption* captions, bool owns) { SetPointer(kxPARAM_CLOSED_CAPTION, captions, owns); }
    void InitClickPoint(CKXClickPoint* click, bool owns) { SetPointer(kxPARAM_CLICK_POINT, click, owns); }
    void InitEffect(CKXEffect* effect, bool owns) { SetPointer(kxPARAM_EFFECT, effect, owns); }
    void InitLogicalMedia(CKXLogicalMediaData* media, bool owns) { SetPointer(kxPARAM_LOGICAL_MEDIA, media, owns); }

    void SetResourceItem(CKXResourceItemInfo* item, bool owns) { InitResourceItem(item, owns); }
    void SetObjectList(KXObjectList* list, bool owns) { InitObjectList(list, owns); }
    void SetEventManager(CKXEventManager* manager, bool owns) { InitEventManager(manager, owns); }
    void SetAction(CKXSAction* action, bool owns) { InitAction(action, owns); }
    void SetFill(CKXFillStyle* fill, bool owns) { InitFill(fill, owns); }
    void SetLine(CKXLineStyle* line, bool owns) { InitLine(line, owns); }
    void SetTextStyle(CKXTextStyle* text, bool owns) { InitTextStyle(text, owns); }
    void SetShadow(CKXDropShadow* shadow, bool owns) { InitShadow(shadow, owns); }
    void SetBaseStyle(CKXBaseStyle* style, bool owns) { InitBaseStyle(style, owns); }
    void SetCursorPath(CKXCursorPath* path, bool owns) { InitCursorPath(path, owns); }
    void SetClosedCaption(CKXClosedCaption* captions, bool owns) { InitClosedCaption(captions, owns); }
    void SetClickPoint(CKXClickPoint* click, bool owns) { InitClickPoint(click, owns); }
    void SetEffect(CKXEffect* effect, bool owns) { InitEffect(effect, owns); }
    void SetLogicalMedia(CKXLogicalMediaData* media, bool owns) { InitLogicalMedia(media, owns); }

    // A getter asked for another tag answers its default: 0, false, empty, opaque black,
    // null, a null JSON value or the nil uuid.
    long GetLong() const;
    double GetDouble() const;
    bool GetBool() const;
    wxString GetString() const;
    wxColour GetColour() const;
    // Read tolerantly; null for the empty text.
    wxJSONValue GetJSON() const;
    boost::uuids::uuid GetUuid() const;
    CKXSlide* GetSlide() const { return Pointer<CKXSlide>(kxPARAM_SLIDE); }
    CKXControl* GetControl() const { return Pointer<CKXControl>(kxPARAM_CONTROL); }
    CKXResourceItemInfo* GetResourceItem() const { return Pointer<CKXResourceItemInfo>(kxPARAM_RESOURCE_ITEM); }
    KXObjectList* GetObjectList() const { return Pointer<KXObjectList>(kxPARAM_OBJECT_LIST); }
    CKXEventManager* GetEventManager() const { return Pointer<CKXEventManager>(kxPARAM_EVENT_MANAGER); }
    CKXEventListener* GetEventRecord() const { return Pointer<CKXEventListener>(kxPARAM_EVENT_RECORD); }
    CKXSAction* GetAction() const { return Pointer<CKXSAction>(kxPARAM_ACTION); }
    CKXFillStyle* GetFill() const { return Pointer<CKXFillStyle>(kxPARAM_FILL); }
    CKXLineStyle* GetLine() const { return Pointer<CKXLineStyle>(kxPARAM_LINE); }
    CKXTextStyle* GetTextStyle() const { return Pointer<CKXTextStyle>(kxPARAM_TEXT_STYLE); }
    CKXDropShadow* GetShadow() const { return Pointer<CKXDropShadow>(kxPARAM_SHADOW); }
    CKXBaseStyle* GetBaseStyle() const { return Pointer<CKXBaseStyle>(kxPARAM_BASE_STYLE); }
    CKXCursorPath* GetCursorPath() const { return Pointer<CKXCursorPath>(kxPARAM_CURSOR_PATH); }
    CKXCursor* GetCursor() const { return Pointer<CKXCursor>(kxPARAM_CURSOR); }
    CKXZoomArea* GetPlainRecord() const { return Pointer<CKXZoomArea>(kxPARAM_PLAIN_RECORD); }
    CKXClosedCaption* GetClosedCaption() const { return Pointer<CKXClosedCaption>(kxPARAM_CLOSED_CAPTION); }
    CKXClickPoint* GetClickPoint() const { return Pointer<CKXClickPoint>(kxPARAM_CLICK_POINT); }
    CKXEffect* GetEffect() const { return Pointer<CKXEffect>(kxPARAM_EFFECT); }
    CKXLogicalMediaData* GetLogicalMedia() const { return Pointer<CKXLogicalMediaData>(kxPARAM_LOGICAL_MEDIA); }

    // Frees an owned object, then empties the value; the tag becomes 0, owns stays.
    void Clear();

private:
    using Value = std::variant<std::monostate, long, double, bool, wxString, wxColour, void*>;

    template <class T>
    void SetValue(int tag, const T& value)
    {
        m_tag = tag;
        m_value.template emplace<T>(value);
    }
    void SetPointer(int tag, void* pointer, bool owns);
    template <class T>
    T* Pointer(int tag) const
    {
        return m_tag == tag ? static_cast<T*>(std::get<void*>(m_value)) : nullptr;
    }

    int m_tag = kxPARAM_NONE;
    Value m_value;
    bool m_owns = false;
};

// The parameters of one action, in their fixed positions.
using KXCommandParamList = std::vector<std::unique_ptr<KXCommandParam>>;

// Clears and frees every parameter, front to back; the list is left empty.
void kxFreeCommandParams(KXCommandParamList& params);
