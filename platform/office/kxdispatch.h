// The in-process automation interface: an object answers property reads, property writes and
// method calls by member name, as an Office object does through late binding. Member names are
// matched without regard to case. Values cross as wxVariant; an object value is a void-pointer
// variant holding a KXDispatch* that carries one reference for its receiver.
#pragma once

#include <atomic>
#include <functional>
#include <unordered_map>
#include <vector>

#include <wx/string.h>
#include <wx/variant.h>

// The kinds of call, as automation numbers them; a caller may combine method and read.
enum KXDispatchFlag
{
    KX_DISPATCH_METHOD = 1,
    KX_DISPATCH_PROPERTYGET = 2,
    KX_DISPATCH_PROPERTYPUT = 4,
};

class KXDispatch
{
public:
    KXDispatch(const KXDispatch&) = delete;
    KXDispatch& operator=(const KXDispatch&) = delete;

    unsigned long AddRef();
    // Deletes the object when the last reference goes.
    unsigned long Release();

    // args in call order. True with result set (null when the member gives nothing); false with
    // a reason in error when the member is unknown or an argument does not fit.
    virtual bool Invoke(const wxString& member, int flags, const std::vector<wxVariant>& args,
                        wxVariant& result, wxString& error) = 0;

protected:
    KXDispatch() = default;
    virtual ~KXDispatch() = default;

private:
    std::atomic<unsigned long> m_refs{1};
};

// An object variant that hands its receiver the reference p carries.
wxVariant kxDispatchVariant(KXDispatch* p);
// The object of an object variant, or null for any other kind.
KXDispatch* kxVariantDispatch(const wxVariant& v);

// What a member handler throws for a bad argument or a refused call; Invoke turns it into
// the error text.
struct KXDispatchFault
{
    wxString text;
};

// The arguments of one call, with converters that fault on a missing or unfitting value.
class KXDispatchArgs
{
public:
    explicit KXDispatchArgs(const std::vector<wxVariant>& args) : m_args(args) {}

    size_t Count() const { return m_args.size(); }
    bool Has(size_t i) const { return i < m_args.size() && !m_args[i].IsNull(); }
    const wxVariant& At(size_t i) const;
    long Long(size_t i) const;
    double Double(size_t i) const;
    bool Bool(size_t i) const;
    wxString String(size_t i) const;
    KXDispatch* Object(size_t i) const;
    // The same, faulting unless the value lies in [lo, hi].
    long Long(size_t i, long lo, long hi) const;
    double Double(size_t i, double lo, double hi) const;
    // Faults unless the count lies in [min, max].
    void Expect(size_t min, size_t max) const;

private:
    const std::vector<wxVariant>& m_args;
};

// A dispatch object whose members are handlers registered by name.
class KXDispatchObject : public KXDispatch
{
public:
    bool Invoke(const wxString& member, int flags, const std::vector<wxVariant>& args,
                wxVariant& result, wxString& error) override;

protected:
    using Handler = std::function<wxVariant(const KXDispatchArgs&)>;
    using Putter = std::function<void(const KXDispatchArgs&)>;

    // A read; a property read with arguments (an indexed read) gets them all.
    void OnGet(const wxString& name, Handler h);
    // A write: the new value is the last argument, any index before it.
    void OnPut(const wxString& name, Putter h);
    void OnCall(const wxString& name, Handler h);
    // A read and a write of a field the object keeps alive, the write checked against [lo, hi].
    void Bind(const wxString& name, long& field, long lo, long hi);
    void Bind(const wxString& name, double& field, double lo, double hi);
    // A three-state flag: any true value is stored as -1, false as 0.
    void BindFlag(const wxString& name, long& field);

private:
    struct Member
    {
        Handler get;
        Putter put;
        Handler call;
    };
    std::unordered_map<wxString, Member> m_members;
};

[[noreturn]] void kxDispatchFail(const wxString& text);
