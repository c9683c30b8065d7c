/*
 * Answers automation calls in process by running handlers stored under lower-cased member names.
 * Derived classes fill the table through OnGet, OnPut, OnCall and the Bind forms; Invoke looks the
 * member up, wraps the arguments in KXDispatchArgs and runs the handler that fits the flags.
 * Converters and handlers refuse a call by throwing a KXDispatchFault, which Invoke turns into
 * false and an error text; other exceptions pass through it. Objects start with one reference and
 * delete themselves when the last is released.
 */
#include "platform/office/kxdispatch.h"

#include <cmath>

unsigned long KXDispatch::AddRef()
{
    return ++m_refs;
}

unsigned long KXDispatch::Release()
{
    // The count is kept in a local because m_refs is gone after the delete; of several threads
    // releasing at once, just one sees 0.
    const unsigned long left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Adds no reference: the one the caller holds moves into the variant. To keep using p as well,
// call AddRef first.
wxVariant kxDispatchVariant(KXDispatch* p)
{
    return wxVariant(static_cast<void*>(p));
}

KXDispatch* kxVariantDispatch(const wxVariant& v)
{
    if (v.IsNull() || v.GetType() != "void*")
        return nullptr;
    // The pointer is borrowed from the variant; no reference is added for the caller.
    return static_cast<KXDispatch*>(v.GetVoidPtr());
}

void kxDispatchFail(const wxString& text)
{
    throw KXDispatchFault{text};
}

const wxVariant& KXDispatchArgs::At(size_t i) const
{
    if (!Has(i))
        kxDispatchFail("Parameter not optional.");
    return m_args[i];
}

long KXDispatchArgs::Long(size_t i) const
{
    const wxVariant& v = At(i);
    const wxString type = v.GetType();
    if (type == "long" || type == "longlong")
        return v.GetLong();
    // True counts as -1, the automation convention that BindFlag follows too.
    if (type == "bool")
        return v.GetBool() ? -1 : 0;
    if (type == "double") {
        const double d = v.GetDouble();
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Text is not parsed, so the
        // string "12" is a type mismatch.
        if (std::isfinite(d) && std::fabs(d) < 2147483648.0)
            return std::lround(d);
    }
    kxDispatchFail("Type mismatch.");
}

double KXDispatchArgs::Double(size_t i) const
{
    const wxVariant& v = At(i);
    const wxString type = v.GetType();
    double d = 0.0;
    if (type == "double")
        d = v.GetDouble();
    else if (type == "long" || type == "longlong")
        d = static_cast<double>(v.GetLong());
    else
        kxDispatchFail("Type mismatch.");
    // NaN has to stop here: the range check of the other Double would let it through, since both
    // of its comparisons are false for NaN.
    if (!std::isfinite(d))
        kxDispatchFail("Invalid procedure call or argument.");
    return d;
}

bool KXDispatchArgs::Bool(size_t i) const
{
    const wxVariant& v = At(i);
    if (v.GetType() == "bool")
        return v.GetBool();
    // Numbers go through Long and its rounding, so 0.4 is false and 0.6 is true.
    return Long(i) != 0;
}

wxString KXDispatchArgs::String(size_t i) const
{
    const wxVariant& v = At(i);
    if (v.GetType() != "string")
        kxDispatchFail("Type mismatch.");
    return v.GetString();
}

KXDispatch* KXDispatchArgs::Object(size_t i) const
{
    KXDispatch* p = kxVariantDispatch(At(i));
    if (!p)
        kxDispatchFail("Type mismatch.");
    return p;
}

long KXDispatchArgs::Long(size_t i, long lo, long hi) const
{
    const long v = Long(i);
    if (v < lo || v > hi)
        kxDispatchFail("Invalid procedure call or argument.");
    return v;
}

double KXDispatchArgs::Double(size_t i, double lo, double hi) const
{
    const double v = Double(i);
    if (v < lo || v > hi)
        kxDispatchFail("Invalid procedure call or argument.");
    return v;
}

void KXDispatchArgs::Expect(size_t min, size_t max) const
{
    // Null arguments count here although Has reports them missing: (a, null) is two arguments.
    if (m_args.size() < min || m_args.size() > max)
        kxDispatchFail("Invalid number of parameters.");
}

void KXDispatchObject::OnGet(const wxString& name, Handler h)
{
    // Read, write and call have separate slots under one name; registering the same kind again
    // replaces the earlier handler.
    m_members[name.Lower()].get = std::move(h);
}

void KXDispatchObject::OnPut(const wxString& name, Putter h)
{
    m_members[name.Lower()].put = std::move(h);
}

void KXDispatchObject::OnCall(const wxString& name, Handler h)
{
    m_members[name.Lower()].call = std::move(h);
}

void KXDispatchObject::Bind(const wxString& name, long& field, long lo, long hi)
{
    // The handlers keep a reference to field, so it must live as long as this object. In the
    // write, a value that does not fit throws before the assignment and leaves the field as it
    // was; Count() - 1 cannot wrap because Invoke refuses a write without arguments.
    OnGet(name, [&field](const KXDispatchArgs&) { return wxVariant(field); });
    OnPut(name, [&field, lo, hi](const KXDispatchArgs& a) { field = a.Long(a.Count() - 1, lo, hi); });
}

void KXDispatchObject::Bind(const wxString& name, double& field, double lo, double hi)
{
    OnGet(name, [&field](const KXDispatchArgs&) { return wxVariant(field); });
    OnPut(name, [&field, lo, hi](const KXDispatchArgs& a) { field = a.Double(a.Count() - 1, lo, hi); });
}

void KXDispatchObject::BindFlag(const wxString& name, long& field)
{
    OnGet(name, [&field](const KXDispatchArgs&) { return wxVariant(field); });
    OnPut(name, [&field](const KXDispatchArgs& a) { field = a.Bool(a.Count() - 1) ? -1 : 0; });
}

bool KXDispatchObject::Invoke(const wxString& member, int flags, const std::vector<wxVariant>& args,
                              wxVariant& result, wxString& error)
{
    result.MakeNull();
    const auto it = m_members.find(member.Lower());
    if (it == m_members.end()) {
        error = "Unknown name.";
        return false;
    }
    const Member& m = it->second;
    const KXDispatchArgs a(args);
    try {
        // A write is tested first and ends the call, so a read or method flag combined with it has
        // no effect.
        if (flags & KX_DISPATCH_PROPERTYPUT) {
            if (!m.put)
                kxDispatchFail("The property is read-only.");
            if (args.empty())
                kxDispatchFail("Parameter not optional.");
            m.put(a);
            return true;
        }
        // Automation lets a read reach a method and a call reach a read, as long as the
        // member has one of them.
        const Handler* h = nullptr;
        // The kind asked for comes first, a method before a read when both flags are set; after
        // that whichever handler exists is taken. A method call on a member with just a read
        // handler runs the read.
        if ((flags & KX_DISPATCH_METHOD) && m.call)
            h = &m.call;
        else if ((flags & KX_DISPATCH_PROPERTYGET) && m.get)
            h = &m.get;
        else if (m.call)
            h = &m.call;
        else if (m.get)
            h = &m.get;
        if (!h || !(flags & (KX_DISPATCH_METHOD | KX_DISPATCH_PROPERTYGET)))
            kxDispatchFail("Member not found.");
        result = (*h)(a);
        return true;
    } catch (const KXDispatchFault& fault) {
        result.MakeNull();
        error = fault.text;
        return false;
    }
}
