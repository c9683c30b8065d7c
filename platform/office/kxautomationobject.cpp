/*
 * Forwards property reads, property writes and method calls, by member name, to the one dispatch
 * object held in m_dispatch. The public call forms first turn their arguments into a vector in
 * call order and then meet in Send, which makes the call, logs a failure and gives up the
 * references the object arguments carried. The held pointer is owned: it arrives through the
 * constructor, SetDispatchPtr or the program registry, and is released on replacement and on
 * destruction. Object results go the other way, their reference passing to the caller or into
 * another KXAutomationObject.
 */
#include "platform/office/kxautomationobject.h"

#include <wx/log.h>

#include "platform/office/kxdispatch.h"
#include "platform/office/kxprogidregistry.h"

namespace {

// The value array wins when both are given. A null pointer in ptrArgs becomes a null variant
// instead of being skipped, so positions hold: n = 3 with {a, null, c} gives [a, null, c].
std::vector<wxVariant> FromArray(int n, const wxVariant args[], const wxVariant* ptrArgs[])
{
    std::vector<wxVariant> out;
    for (int i = 0; i < n; ++i) {
        if (args)
            out.push_back(args[i]);
        else if (ptrArgs && ptrArgs[i])
            out.push_back(*ptrArgs[i]);
        else
            out.push_back(wxNullVariant);
    }
    return out;
}

// Unlike FromArray, this closes gaps: (a, null, c) becomes two arguments, with c at index 1. A
// call that must leave out a middle argument has to use one of the array forms.
std::vector<wxVariant> NonNull(std::initializer_list<const wxVariant*> args)
{
    std::vector<wxVariant> out;
    for (const wxVariant* v : args)
        if (!v->IsNull())
            out.push_back(*v);
    return out;
}

} // namespace

KXAutomationObject::KXAutomationObject(KXDispatch* dispatchPtr) : m_dispatch(dispatchPtr) {}

KXAutomationObject::~KXAutomationObject()
{
    if (m_dispatch)
        m_dispatch->Release();
}

// p must bring a reference of its own, even when it is the pointer already held, because the old
// one is released first.
void KXAutomationObject::SetDispatchPtr(KXDispatch* p)
{
    if (m_dispatch)
        m_dispatch->Release();
    m_dispatch = p;
}

bool KXAutomationObject::CreateInstance(const wxString& progId)
{
    // A held object is refused without a warning; call SetDispatchPtr(nullptr) first to start
    // another program through the same wrapper.
    if (m_dispatch)
        return false;
    m_dispatch = KXProgIdRegistry::Get().CreateInstance(progId);
    if (!m_dispatch)
        wxLogWarning(_("Cannot start \"%s\": no such program is available."), progId);
    return m_dispatch != nullptr;
}

bool KXAutomationObject::GetInstance(const wxString& progId, int flags)
{
    if (m_dispatch)
        return false;
    m_dispatch = KXProgIdRegistry::Get().GetRunningInstance(progId);
    // The default flags contain the silent bit, so the warning appears only for a caller that
    // passes flags without it, such as 0.
    if (!m_dispatch && !(flags & KX_AUTOMATION_SILENT_IF_NONE))
        wxLogWarning(_("No running instance of \"%s\" was found."), progId);
    return m_dispatch != nullptr;
}

// args is taken by value so that the variants last until the loop at the end has released them.
// That loop runs after a failed call and with no object held too, so an object argument costs its
// sender one reference in each case; call AddRef before sending to keep using the object.
bool KXAutomationObject::Send(const wxString& member, int action, wxVariant& retValue,
                              std::vector<wxVariant> args) const
{
    // Cleared before anything else, so that an empty wrapper answers false with a null value; that
    // case logs nothing.
    retValue.MakeNull();
    bool ok = false;
    if (m_dispatch) {
        wxString error;
        ok = m_dispatch->Invoke(member, action, args, retValue, error);
        if (!ok)
            wxLogWarning(_("Automation call \"%s\" failed: %s"), member, error);
    }
    // Object arguments carry a reference for the call, as converted arguments do on the
    // platform where Office runs; it ends with the call.
    for (const wxVariant& v : args)
        if (KXDispatch* p = kxVariantDispatch(v))
            p->Release();
    return ok;
}

bool KXAutomationObject::Invoke(const wxString& member, int action, wxVariant& retValue, int noArgs,
                                const wxVariant args[], const wxVariant* ptrArgs[]) const
{
    return Send(member, action, retValue, FromArray(noArgs, args, ptrArgs));
}

wxVariant KXAutomationObject::CallMethod(const wxString& method, int noArgs, const wxVariant args[])
{
    wxVariant r;
    Send(method, KX_DISPATCH_METHOD, r, FromArray(noArgs, args, nullptr));
    return r;
}

wxVariant KXAutomationObject::CallMethodArray(const wxString& method, int noArgs, const wxVariant** args)
{
    wxVariant r;
    Send(method, KX_DISPATCH_METHOD, r, FromArray(noArgs, nullptr, args));
    return r;
}

wxVariant KXAutomationObject::CallMethod(const wxString& method, const wxVariant& arg1, const wxVariant& arg2,
                                         const wxVariant& arg3, const wxVariant& arg4, const wxVariant& arg5,
                                         const wxVariant& arg6)
{
    wxVariant r;
    Send(method, KX_DISPATCH_METHOD, r, NonNull({&arg1, &arg2, &arg3, &arg4, &arg5, &arg6}));
    return r;
}

wxVariant KXAutomationObject::GetProperty(const wxString& property, int noArgs, const wxVariant args[]) const
{
    wxVariant r;
    Send(property, KX_DISPATCH_PROPERTYGET, r, FromArray(noArgs, args, nullptr));
    return r;
}

wxVariant KXAutomationObject::GetPropertyArray(const wxString& property, int noArgs, const wxVariant** args) const
{
    wxVariant r;
    Send(property, KX_DISPATCH_PROPERTYGET, r, FromArray(noArgs, nullptr, args));
    return r;
}

wxVariant KXAutomationObject::GetProperty(const wxString& property, const wxVariant& arg1, const wxVariant& arg2,
                                          const wxVariant& arg3, const wxVariant& arg4, const wxVariant& arg5,
                                          const wxVariant& arg6) const
{
    wxVariant r;
    Send(property, KX_DISPATCH_PROPERTYGET, r, NonNull({&arg1, &arg2, &arg3, &arg4, &arg5, &arg6}));
    return r;
}

// With an indexed property the index values come first and the new value last, which is where the
// registered write handlers look for it.
bool KXAutomationObject::PutProperty(const wxString& property, int noArgs, const wxVariant args[])
{
    wxVariant r;
    return Send(property, KX_DISPATCH_PROPERTYPUT, r, FromArray(noArgs, args, nullptr));
}

bool KXAutomationObject::PutPropertyArray(const wxString& property, int noArgs, const wxVariant** args)
{
    wxVariant r;
    return Send(property, KX_DISPATCH_PROPERTYPUT, r, FromArray(noArgs, nullptr, args));
}

bool KXAutomationObject::PutProperty(const wxString& property, const wxVariant& arg1, const wxVariant& arg2,
                                     const wxVariant& arg3, const wxVariant& arg4, const wxVariant& arg5,
                                     const wxVariant& arg6)
{
    wxVariant r;
    // A null value is dropped here, so writing just a null sends no arguments, and a
    // KXDispatchObject then refuses the write.
    return Send(property, KX_DISPATCH_PROPERTYPUT, r, NonNull({&arg1, &arg2, &arg3, &arg4, &arg5, &arg6}));
}

// The variant r holds a bare pointer and releases nothing when it goes, so the reference reaches
// the caller intact. Null after a failed call comes with a warning; null for a value that is no
// object comes without one.
KXDispatch* KXAutomationObject::GetDispatchProperty(const wxString& property, int noArgs,
                                                    const wxVariant args[]) const
{
    wxVariant r;
    if (!Send(property, KX_DISPATCH_PROPERTYGET, r, FromArray(noArgs, args, nullptr)))
        return nullptr;
    return kxVariantDispatch(r);
}

KXDispatch* KXAutomationObject::GetDispatchProperty(const wxString& property, int noArgs,
                                                    const wxVariant** args) const
{
    wxVariant r;
    if (!Send(property, KX_DISPATCH_PROPERTYGET, r, FromArray(noArgs, nullptr, args)))
        return nullptr;
    return kxVariantDispatch(r);
}

bool KXAutomationObject::GetObject(KXAutomationObject& obj, const wxString& property, int noArgs,
                                   const wxVariant args[]) const
{
    KXDispatch* p = GetDispatchProperty(property, noArgs, args);
    if (!p)
        return false;
    // The reference moves from p into obj, hence no AddRef or Release here. The read is finished
    // before obj lets go of its old pointer, so obj may be this object itself, to step down to a
    // child.
    obj.SetDispatchPtr(p);
    return true;
}

bool KXAutomationObject::GetObject(KXAutomationObject& obj, const wxString& property, int noArgs,
                                   const wxVariant** args) const
{
    KXDispatch* p = GetDispatchProperty(property, noArgs, args);
    if (!p)
        return false;
    obj.SetDispatchPtr(p);
    return true;
}
