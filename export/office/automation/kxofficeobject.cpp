/*
 * Guards calls to an Office object and keeps its reference count balanced. Each forwarder tests
 * IsOk() first and passes the call to m_object only when an object is held. Pointers handed out
 * carry a reference for the receiver, and SetDispatch and the pointer constructor take such a
 * reference over, so a pointer can go from one wrapper to another without further counting. The
 * CallMethod forms also end the references of object arguments when the call is not sent.
 */
#include "export/office/automation/kxofficeobject.h"

#include "platform/office/kxdispatch.h"

namespace {

// An object argument carries a reference for the call; a call that is never made ends it.
void DropObjects(std::initializer_list<const wxVariant*> args)
{
    // Arguments that hold no object are passed over, so callers can hand in the whole argument
    // list unsorted.
    for (const wxVariant* v : args)
        if (KXDispatch* p = kxVariantDispatch(*v))
            p->Release();
}

} // namespace

KXOfficeObject::KXOfficeObject() : m_object(std::make_unique<KXAutomationObject>()) {}

KXOfficeObject::KXOfficeObject(KXDispatch* p) : m_object(std::make_unique<KXAutomationObject>(p)) {}

// GetDispatch adds a reference for the copy, so the two wrappers hold one each and may be
// destroyed in either order.
KXOfficeObject::KXOfficeObject(const KXOfficeObject& other) : m_object(std::make_unique<KXAutomationObject>(other.GetDispatch()))
{
}

KXOfficeObject& KXOfficeObject::operator=(const KXOfficeObject& other)
{
    // The new reference is taken before the old one goes, so self-assignment keeps the object.
    SetDispatch(other.GetDispatch());
    return *this;
}

KXOfficeObject::~KXOfficeObject() = default;

void KXOfficeObject::SetDispatch(KXDispatch* p)
{
    m_object->SetDispatchPtr(p);
}

KXDispatch* KXOfficeObject::GetDispatch() const
{
    KXDispatch* p = m_object->GetDispatchPtr();
    if (p)
        p->AddRef();
    return p;
}

bool KXOfficeObject::CreateInstance(const wxString& progId)
{
    return m_object->CreateInstance(progId);
}

bool KXOfficeObject::GetInstance(const wxString& progId)
{
    return m_object->GetInstance(progId, KX_AUTOMATION_SILENT_IF_NONE);
}

KXDispatch* KXOfficeObject::GetDispatchProperty(const wxString& member, int noArgs, const wxVariant args[]) const
{
    return IsOk() ? m_object->GetDispatchProperty(member, noArgs, args) : nullptr;
}

KXDispatch* KXOfficeObject::GetDispatchProperty(const wxString& member, int noArgs, const wxVariant** args) const
{
    return IsOk() ? m_object->GetDispatchProperty(member, noArgs, args) : nullptr;
}

bool KXOfficeObject::GetObject(KXOfficeObject& target, const wxString& member, int noArgs, const wxVariant args[]) const
{
    // On failure target is left alone and still holds what it had; pass an empty wrapper, as
    // KX_NAV does, if empty should mean nothing came back.
    KXDispatch* p = GetDispatchProperty(member, noArgs, args);
    if (!p)
        return false;
    target.SetDispatch(p);
    return true;
}

bool KXOfficeObject::GetObject(KXOfficeObject& target, const wxString& member, int noArgs, const wxVariant** args) const
{
    KXDispatch* p = GetDispatchProperty(member, noArgs, args);
    if (!p)
        return false;
    target.SetDispatch(p);
    return true;
}

wxVariant KXOfficeObject::CallMethod(const wxString& member, int noArgs, const wxVariant args[])
{
    if (!IsOk()) {
        // The caller gave its object references away with the arguments and will not release them,
        // so they are ended here.
        for (int i = 0; i < noArgs; ++i)
            DropObjects({&args[i]});
        return wxVariant();
    }
    return m_object->CallMethod(member, noArgs, args);
}

wxVariant KXOfficeObject::CallMethod(const wxString& member, const wxVariant& a1, const wxVariant& a2, const wxVariant& a3,
                                     const wxVariant& a4, const wxVariant& a5, const wxVariant& a6)
{
    if (!IsOk()) {
        DropObjects({&a1, &a2, &a3, &a4, &a5, &a6});
        return wxVariant();
    }
    return m_object->CallMethod(member, a1, a2, a3, a4, a5, a6);
}

wxVariant KXOfficeObject::GetProperty(const wxString& member, const wxVariant& a1, const wxVariant& a2, const wxVariant& a3,
                                      const wxVariant& a4, const wxVariant& a5, const wxVariant& a6) const
{
    if (!IsOk())
        return wxVariant();
    return m_object->GetProperty(member, a1, a2, a3, a4, a5, a6);
}

bool KXOfficeObject::PutProperty(const wxString& member, int noArgs, const wxVariant args[])
{
    // Unlike CallMethod, this does not release object arguments when the wrapper is empty: take
    // such a reference only after IsOk(), as KX_PUT_OBJ does.
    return IsOk() && m_object->PutProperty(member, noArgs, args);
}

bool KXOfficeObject::PutProperty(const wxString& member, const wxVariant& a1, const wxVariant& a2, const wxVariant& a3,
                                 const wxVariant& a4, const wxVariant& a5, const wxVariant& a6)
{
    return IsOk() && m_object->PutProperty(member, a1, a2, a3, a4, a5, a6);
}

KXDispatch* KXOfficeObject::ObjectOf(const wxVariant& result)
{
    // No reference is added: the one in the variant becomes the caller's, so ask once per result.
    return result.IsNull() ? nullptr : kxVariantDispatch(result);
}
