/*
 * Keeps the list of a document's observers and delivers change hints to them, and counts the holds
 * on autosave. Observers are borrowed pointers, so one must be removed before it is destroyed.
 */
#include "commands/kxdocobserver.h"

#include <algorithm>

#include "commands/kxcommand.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKXUpdateViewInfo, wxObject);

const KXCommandParam* CKXUpdateViewInfo::GetParam(size_t index) const
{
    return m_params && index < m_params->size() ? (*m_params)[index].get() : nullptr;
}

void KXCommandDocument::AddObserver(KXDocObserver* observer)
{
    if (!observer)
        return;
    observer->SetDocument(this);
    m_observers.push_back(observer);
}

void KXCommandDocument::RemoveObserver(KXDocObserver* observer)
{
    if (!observer)
        return;
    observer->SetDocument(nullptr);
    std::erase(m_observers, observer);
}

void KXCommandDocument::DeliverHint(const CKXUpdateViewInfo& hint)
{
    // A panel may close another one while it handles a hint: walk a copy and skip the gone.
    const std::vector<KXDocObserver*> observers = m_observers;
    for (KXDocObserver* observer : observers) {
        // The check against the live list comes before the pointer is used, since an observer
        // removed during this delivery may already be deleted.
        if (observer == hint.GetOriginator() ||
            std::ranges::find(m_observers, observer) == m_observers.end())
            continue;
        observer->SetBusy(true);
        observer->OnDocumentUpdated(hint);
        observer->SetBusy(false);
    }
}

bool KXCommandDocument::SubmitCommand(std::unique_ptr<KXCommand> command)
{
    // The command is destroyed on return, whether or not it succeeded, so nothing can undo it
    // later.
    return command && command->Do();
}

void KXCommandDocument::ReleaseAutosave()
{
    if (m_autosaveHolds == 0)
        return;
    if (--m_autosaveHolds == 0)
        OnAutosaveReleased();
}
