// The automation object the Office wrappers are built on: it holds one reference on a
// KXDispatch and sends property reads, property writes and method calls to it by member name,
// with the calls of the toolkit's automation class on the platform where Office runs.
// Arguments are given in call order. A failed call gives a null variant (or false) and logs
// a warning naming the member; callers that only probe switch logging off around it.
#pragma once

#include <vector>

#include <wx/string.h>
#include <wx/variant.h>

class KXDispatch;

// GetInstance flag: stay silent when no instance runs.
enum { KX_AUTOMATION_SILENT_IF_NONE = 2 };

class KXAutomationObject
{
public:
    // Adopts the reference dispatchPtr carries (null: empty).
    explicit KXAutomationObject(KXDispatch* dispatchPtr = nullptr);
    ~KXAutomationObject();
    KXAutomationObject(const KXAutomationObject&) = delete;
    KXAutomationObject& operator=(const KXAutomationObject&) = delete;

    // The held pointer without a new reference.
    KXDispatch* GetDispatchPtr() const { return m_dispatch; }
    // Releases the held pointer and adopts p.
    void SetDispatchPtr(KXDispatch* p);
    bool IsOk() const { return m_dispatch != nullptr; }

    // Starts a new instance of the program registered as progId; false when one is already
    // held or the program is not registered.
    bool CreateInstance(const wxString& progId);
    // Attaches to a running instance; false when none runs.
    bool GetInstance(const wxString& progId, int flags = KX_AUTOMATION_SILENT_IF_NONE);

    // The general call: args (or, when args is null, ptrArgs) hold noArgs values in call order.
    bool Invoke(const wxString& member, int action, wxVariant& retValue, int noArgs, const wxVariant args[],
                const wxVariant* ptrArgs[] = nullptr) const;

    wxVariant CallMethod(const wxString& method, int noArgs, const wxVariant args[]);
    wxVariant CallMethodArray(const wxString& method, int noArgs, const wxVariant** args);
    // Only the values that are not null reach the object.
    wxVariant CallMethod(const wxString& method, const wxVariant& arg1 = wxNullVariant,
                         const wxVariant& arg2 = wxNullVariant, const wxVariant& arg3 = wxNullVariant,
                         const wxVariant& arg4 = wxNullVariant, const wxVariant& arg5 = wxNullVariant,
                         const wxVariant& arg6 = wxNullVariant);

    wxVariant GetProperty(const wxString& property, int noArgs, const wxVariant args[]) const;
    wxVariant GetPropertyArray(const wxString& property, int noArgs, const wxVariant** args) const;
    wxVariant GetProperty(const wxString& property, const wxVariant& arg1 = wxNullVariant,
                          const wxVariant& arg2 = wxNullVariant, const wxVariant& arg3 = wxNullVariant,
                          const wxVariant& arg4 = wxNullVariant, const wxVariant& arg5 = wxNullVariant,
                          const wxVariant& arg6 = wxNullVariant) const;

    bool PutProperty(const wxString& property, int noArgs, const wxVariant args[]);
    bool PutPropertyArray(const wxString& property, int noArgs, const wxVariant** args);
    bool PutProperty(const wxString& property, const wxVariant& arg1 = wxNullVariant,
                     const wxVariant& arg2 = wxNullVariant, const wxVariant& arg3 = wxNullVariant,
                     const wxVariant& arg4 = wxNullVariant, const wxVariant& arg5 = wxNullVariant,
                     const wxVariant& arg6 = wxNullVariant);

    // An object-valued property: the pointer carries one reference for the caller; null on
    // failure or when the value is no object.
    KXDispatch* GetDispatchProperty(const wxString& property, int noArgs, const wxVariant args[]) const;
    KXDispatch* GetDispatchProperty(const wxString& property, int noArgs, const wxVariant** args) const;
    // Reads an object-valued property into obj, replacing what obj held; false (obj unchanged)
    // when nothing comes back.
    bool GetObject(KXAutomationObject& obj, const wxString& property, int noArgs = 0,
                   const wxVariant args[] = nullptr) const;
    bool GetObject(KXAutomationObject& obj, const wxString& property, int noArgs, const wxVariant** args) const;

private:
    bool Send(const wxString& member, int action, wxVariant& retValue, std::vector<wxVariant> args) const;

    KXDispatch* m_dispatch = nullptr;
};
