/*
 * Keeps one table of factories for the whole process, keyed by lower-cased program identifier,
 * which the constructor fills with the built-in model on the first call to Get.
 */
#include "platform/office/kxprogidregistry.h"

#include "platform/office/kxsheetmodel.h"

KXProgIdRegistry& KXProgIdRegistry::Get()
{
    static KXProgIdRegistry registry;
    return registry;
}

KXProgIdRegistry::KXProgIdRegistry()
{
    Register("Excel.Application", [] { return kxCreateSheetApplication(); });
}

void KXProgIdRegistry::Register(const wxString& progId, Factory factory)
{
    // The lookups lower-case their key too, so "EXCEL.Application" finds the entry stored as
    // "excel.application".
    if (factory)
        m_factories[progId.Lower()] = std::move(factory);
    else
        m_factories.erase(progId.Lower());
}

bool KXProgIdRegistry::IsRegistered(const wxString& progId) const
{
    return m_factories.count(progId.Lower()) != 0;
}

KXDispatch* KXProgIdRegistry::CreateInstance(const wxString& progId) const
{
    const auto it = m_factories.find(progId.Lower());
    return it == m_factories.end() ? nullptr : it->second();
}

KXDispatch* KXProgIdRegistry::GetRunningInstance(const wxString&) const
{
    return nullptr;
}
