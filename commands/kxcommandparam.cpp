/*
 * Sets, reads and frees the tagged value that an undo action carries. The tag decides everything:
 * setters write it together with the value, getters compare it before they touch the variant, and
 * Clear uses it to find the type to delete. JSON and uuid values are stored as text, so they share
 * the string alternative and differ by tag alone. Ownership is a separate flag that matters only
 * while the variant holds a pointer.
 */
#include "commands/kxcommandparam.h"

#include "core/kxuuid.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// The cast restores the type before deletion, since deleting through void* would run no
// destructor. T must be a complete type here, which is why the model headers are included above.
template <class T>
void Delete(void* pointer)
{
    delete static_cast<T*>(pointer);
}

// Deletes what an owning parameter of that tag holds; tags without an object hold nothing.
void DeleteOwned(int tag, void* pointer)
{
    // The tag is the sole record of the pointer's type, so each case must name the same class as
    // the matching Init method. A pointer kind without a case would leak when owned.
    switch (tag) {
    case kxPARAM_SLIDE: Delete<CKXSlide>(pointer); break;
    case kxPARAM_CONTROL: Delete<CKXControl>(pointer); break;
    case kxPARAM_RESOURCE_ITEM: Delete<CKXResourceItemInfo>(pointer); break;
    case kxPARAM_OBJECT_LIST: Delete<KXObjectList>(pointer); break;
    case kxPARAM_EVENT_MANAGER: Delete<CKXEventManager>(pointer); break;
    case kxPARAM_EVENT_RECORD: Delete<CKXEventListener>(pointer); break;
    case kxPARAM_ACTION: Delete<CKXSAction>(pointer); break;
    case kxPARAM_FILL: Delete<CKXFillStyle>(pointer); break;
    case kxPARAM_LINE: Delete<CKXLineStyle>(pointer); break;
    case kxPARAM_TEXT_STYLE: Delete<CKXTextStyle>(pointer); break;
    case kxPARAM_SHADOW: Delete<CKXDropShadow>(pointer); break;
    case kxPARAM_BASE_STYLE: Delete<CKXBaseStyle>(pointer); break;
    case kxPARAM_CURSOR_PATH: Delete<CKXCursorPath>(pointer); break;
    case kxPARAM_CURSOR: Delete<CKXCursor>(pointer); break;
    case kxPARAM_PLAIN_RECORD: Delete<CKXZoomArea>(pointer); break;
    case kxPARAM_CLOSED_CAPTION: Delete<CKXClosedCaption>(pointer); break;
    case kxPARAM_CLICK_POINT: Delete<CKXClickPoint>(pointer); break;
    case kxPARAM_EFFECT: Delete<CKXEffect>(pointer); break;
    case kxPARAM_LOGICAL_MEDIA: Delete<CKXLogicalMediaData>(pointer); break;
    default: break;
    }
}

wxString JSONText(const wxJSONValue& value)
{
    wxString text;
    if (value.IsValid())
        wxJSONWriter(wxJSONWRITER_NONE).Write(value, text);
    return text;
}

} // namespace

KXCommandParam::~KXCommandParam()
{
    Clear();
}

void KXCommandParam::InitLong(long value)
{
    // The flag is cleared after the setter because the setters of value kinds leave it alone; the
    // other Init methods below do the same.
    SetLong(value);
    m_owns = false;
}

void KXCommandParam::InitDouble(double value)
{
    SetDouble(value);
    m_owns = false;
}

void KXCommandParam::InitBool(bool value)
{
    SetBool(value);
    m_owns = false;
}

void KXCommandParam::InitString(const wxString& value)
{
    SetString(value);
    m_owns = false;
}

void KXCommandParam::InitColour(const wxColour& value)
{
    SetColour(value);
    m_owns = false;
}

void KXCommandParam::InitJSON(const wxJSONValue& value)
{
    SetJSON(value);
    m_owns = false;
}

void KXCommandParam::InitUuid(const boost::uuids::uuid& value)
{
    SetUuid(value);
    m_owns = false;
}

void KXCommandParam::SetJSON(const wxJSONValue& value)
{
    SetValue(kxPARAM_JSON, JSONText(value));
}

void KXCommandParam::SetUuid(const boost::uuids::uuid& value)
{
    SetValue(kxPARAM_UUID, kxUuidToString(value));
}

void KXCommandParam::SetPointer(int tag, void* pointer, bool owns)
{
    m_tag = tag;
    // The argument is already void*, so the variant picks its pointer alternative for each object
    // kind, and for null too.
    m_value = pointer;
    m_owns = owns;
}

long KXCommandParam::GetLong() const
{
    // The tag is tested first because std::get throws when the variant holds another alternative.
    return m_tag == kxPARAM_LONG ? std::get<long>(m_value) : 0;
}

double KXCommandParam::GetDouble() const
{
    return m_tag == kxPARAM_DOUBLE ? std::get<double>(m_value) : 0.0;
}

bool KXCommandParam::GetBool() const
{
    return m_tag == kxPARAM_BOOL && std::get<bool>(m_value);
}

wxString KXCommandParam::GetString() const
{
    return m_tag == kxPARAM_STRING ? std::get<wxString>(m_value) : wxString();
}

wxColour KXCommandParam::GetColour() const
{
    return m_tag == kxPARAM_COLOUR ? std::get<wxColour>(m_value) : wxColour(0, 0, 0, 255);
}

wxJSONValue KXCommandParam::GetJSON() const
{
    wxJSONValue value(wxJSONTYPE_NULL);
    if (m_tag != kxPARAM_JSON || std::get<wxString>(m_value).empty())
        return value;
    wxJSONValue parsed;
    wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(std::get<wxString>(m_value), &parsed);
    // Success is judged by the parsed value, not by an error count: text that yields nothing valid
    // reads as JSON null.
    return parsed.IsValid() ? parsed : value;
}

boost::uuids::uuid KXCommandParam::GetUuid() const
{
    boost::uuids::uuid id = kxNilUuid();
    // A failed conversion resets the id, so nothing it may have written there gets out.
    if (m_tag == kxPARAM_UUID && !kxStringToUuid(std::get<wxString>(m_value), id))
        id = kxNilUuid();
    return id;
}

void KXCommandParam::Clear()
{
    // The flag can outlive the pointer, so the variant is checked as well. After a Clear of an
    // owned slide the flag is still true, but the value is empty, and the second Clear from the
    // destructor deletes nothing.
    if (m_owns && std::holds_alternative<void*>(m_value))
        DeleteOwned(m_tag, std::get<void*>(m_value));
    m_value = std::monostate();
    m_tag = kxPARAM_NONE;
}

void kxFreeCommandParams(KXCommandParamList& params)
{
    // Resetting one by one fixes the order, which the vector's own clear does not promise.
    for (std::unique_ptr<KXCommandParam>& param : params)
        param.reset();
    params.clear();
}
