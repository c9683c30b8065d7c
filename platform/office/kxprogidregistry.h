// The programs that automation can start, by program identifier ("Excel.Application"),
// matched without regard to case. Each is an object model of our own that lives in this
// process; none runs before it is started, so attaching to a running instance finds none.
#pragma once

#include <functional>
#include <map>

#include <wx/string.h>

class KXDispatch;

class KXProgIdRegistry
{
public:
    using Factory = std::function<KXDispatch*()>;

    // The registry with the built-in object models.
    static KXProgIdRegistry& Get();

    // Replaces any factory of progId; an empty factory removes it.
    void Register(const wxString& progId, Factory factory);
    bool IsRegistered(const wxString& progId) const;
    // A new application object carrying one reference, or null when progId is unknown.
    KXDispatch* CreateInstance(const wxString& progId) const;
    // Always null: no instance of an in-process model outlives the automation object that
    // started it.
    KXDispatch* GetRunningInstance(const wxString& progId) const;

private:
    KXProgIdRegistry();
    std::map<wxString, Factory> m_factories;
};
