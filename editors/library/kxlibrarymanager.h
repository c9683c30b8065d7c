// editors/library: the resource library pages and their dialogs.
//
// The library file is shared by every project window, and its changes are not commands: they
// are applied at once and announced through this singleton as library notices (codes below),
// which every library page receives like a document hint. Each notice is followed by a plain
// code-1 hint, at which the pages do their batched reloading. GUI thread only; no lock.
#pragma once

#include <vector>

#include "commands/kxdocobserver.h"
#include "common/kxsingleton.h"

class CKXResourceItemInfo;
class CKXBaseStyle;

enum
{
    kxLIBRARY_RESOURCES_ADDED = 12001,
    kxLIBRARY_RESOURCES_REMOVED = 12002,
    kxLIBRARY_STYLES_ADDED = 12003,
    kxLIBRARY_STYLES_REMOVED = 12004,
    kxLIBRARY_STYLE_CHANGED = 12005,
    kxLIBRARY_RESOURCE_CHANGED = 12006,
};

class KXLibraryManager : public KXSingleton<KXLibraryManager>
{
    friend class KXSingleton<KXLibraryManager>;

public:
    // Not owned; null is ignored. Adding twice means being told twice.
    virtual void AddObserver(KXDocObserver* observer);
    // Removes every entry of the observer.
    virtual void RemoveObserver(KXDocObserver* observer);
    // To every observer but the originator, from a copy of the list (an observer removed by
    // an earlier one is skipped), then a code-1 hint unless noFinal. A null hint does nothing.
    virtual void NotifyObservers(const CKXUpdateViewInfo* hint, KXDocObserver* originator, bool noFinal);

    const std::vector<KXDocObserver*>& GetObservers() const { return m_observers; }

private:
    KXLibraryManager() = default;
    ~KXLibraryManager() override = default;
    void Deliver(const CKXUpdateViewInfo& hint, KXDocObserver* originator);

    std::vector<KXDocObserver*> m_observers;
};

// A library notice of the code naming each item (tag 10, or 22 for styles), sent to all.
void kxSendLibraryNotice(int code, const std::vector<CKXResourceItemInfo*>& items);
void kxSendLibraryStyleNotice(int code, const std::vector<CKXBaseStyle*>& styles);
