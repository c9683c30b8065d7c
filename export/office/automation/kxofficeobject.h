// The base of every Office wrapper: one automation object holding one reference on an Office
// object, and the forwarders the wrappers' member operations are written with. One base
// serves the three application families: it can start empty or adopt a pointer, and every
// forwarder answers a null variant, false or null on an empty wrapper without calling.
// Wrappers never throw and never show a message. One thread.
#pragma once

#include <memory>

#include <wx/string.h>
#include <wx/variant.h>

#include "platform/office/kxautomationobject.h"

class KXDispatch;

class KXOfficeObject
{
public:
    KXOfficeObject();
    // Adopts the reference p carries (null: empty).
    explicit KXOfficeObject(KXDispatch* p);
    KXOfficeObject(const KXOfficeObject& other);
    KXOfficeObject& operator=(const KXOfficeObject& other);
    ~KXOfficeObject();

    bool IsOk() const { return m_object && m_object->IsOk(); }
    // Releases the held pointer and adopts p.
    void SetDispatch(KXDispatch* p);
    // The held pointer with a new reference for the caller, or null.
    KXDispatch* GetDispatch() const;

    bool CreateInstance(const wxString& progId);
    bool GetInstance(const wxString& progId);

    KXDispatch* GetDispatchProperty(const wxString& member, int noArgs = 0, const wxVariant args[] = nullptr) const;
    KXDispatch* GetDispatchProperty(const wxString& member, int noArgs, const wxVariant** args) const;
    bool GetObject(KXOfficeObject& target, const wxString& member, int noArgs = 0, const wxVariant args[] = nullptr) const;
    bool GetObject(KXOfficeObject& target, const wxString& member, int noArgs, const wxVariant** args) const;

    wxVariant CallMethod(const wxString& member, int noArgs, const wxVariant args[]);
    wxVariant CallMethod(const wxString& member, const wxVariant& a1 = wxNullVariant, const wxVariant& a2 = wxNullVariant,
                         const wxVariant& a3 = wxNullVariant, const wxVariant& a4 = wxNullVariant,
                         const wxVariant& a5 = wxNullVariant, const wxVariant& a6 = wxNullVariant);
    wxVariant GetProperty(const wxString& member, const wxVariant& a1 = wxNullVariant, const wxVariant& a2 = wxNullVariant,
                          const wxVariant& a3 = wxNullVariant, const wxVariant& a4 = wxNullVariant,
                          const wxVariant& a5 = wxNullVariant, const wxVariant& a6 = wxNullVariant) const;
    bool PutProperty(const wxString& member, int noArgs, const wxVariant args[]);
    bool PutProperty(const wxString& member, const wxVariant& a1 = wxNullVariant, const wxVariant& a2 = wxNullVariant,
                     const wxVariant& a3 = wxNullVariant, const wxVariant& a4 = wxNullVariant,
                     const wxVariant& a5 = wxNullVariant, const wxVariant& a6 = wxNullVariant);

protected:
    // The object of a method's result, whose reference passes to the caller; null otherwise.
    static KXDispatch* ObjectOf(const wxVariant& result);

private:
    std::unique_ptr<KXAutomationObject> m_object;
};
