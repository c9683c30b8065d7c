/*
 * Passes library notices on to the registered observers. The two send functions build a parameter
 * list on the stack, wrap it in a hint and hand it to NotifyObservers, which runs Deliver for the
 * notice and then again for the closing hint. The list is gone once the send returns, so observers
 * have to read it during the call.
 */
#include "editors/library/kxlibrarymanager.h"

#include <algorithm>

void KXLibraryManager::AddObserver(KXDocObserver* observer)
{
    if (observer)
        m_observers.push_back(observer);
}

void KXLibraryManager::RemoveObserver(KXDocObserver* observer)
{
    if (observer)
        std::erase(m_observers, observer);
}

void KXLibraryManager::Deliver(const CKXUpdateViewInfo& hint, KXDocObserver* originator)
{
    // A page may close another (a picker closing) while it handles a notice.
    const std::vector<KXDocObserver*> snapshot = m_observers;
    for (KXDocObserver* observer : snapshot) {
        // The live list is searched again because an observer destroyed by an earlier one is still
        // in the snapshot, and calling it would use a dead pointer.
        if (!observer || observer == originator || std::ranges::find(m_observers, observer) == m_observers.end())
            continue;
        // The observer is touched again after its handler returns, so it must not delete itself
        // while handling a notice.
        observer->SetBusy(true);
        observer->OnDocumentUpdated(hint);
        observer->SetBusy(false);
    }
}

void KXLibraryManager::NotifyObservers(const CKXUpdateViewInfo* hint, KXDocObserver* originator, bool noFinal)
{
    if (!hint)
        return;
    Deliver(*hint, originator);
    if (!noFinal)
        Deliver(CKXUpdateViewInfo(kxHINT_COMMAND_DONE, nullptr, nullptr, false), originator);
}

void kxSendLibraryNotice(int code, const std::vector<CKXResourceItemInfo*>& items)
{
    KXCommandParamList params;
    for (CKXResourceItemInfo* item : items) {
        params.push_back(std::make_unique<KXCommandParam>());
        params.back()->InitResourceItem(item, false);
    }
    const CKXUpdateViewInfo hint(code, &params, nullptr, false);
    KXLibraryManager::Get()->NotifyObservers(&hint, nullptr, false);
}

void kxSendLibraryStyleNotice(int code, const std::vector<CKXBaseStyle*>& styles)
{
    KXCommandParamList params;
    for (CKXBaseStyle* style : styles) {
        params.push_back(std::make_unique<KXCommandParam>());
        params.back()->InitBaseStyle(style, false);
    }
    const CKXUpdateViewInfo hint(code, &params, nullptr, false);
    KXLibraryManager::Get()->NotifyObservers(&hint, nullptr, false);
}
