#include "model/project/kxprojectimport.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/log.h>

#include "model/resources/kxresourceitem.h"
#include "model/library/kxtemplatemanager.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"

namespace {


bool IsBuiltInResource(const CKXResourceItemInfo* item)
{
    return item->GetId() >= 1 && item->GetId() < kxFIRST_USER_LIBRARY_ID;
}

bool ById(const CKXResourceItemInfo* a, const CKXResourceItemInfo* b)
{
    return a->GetId() < b->GetId();
}

void Append(std::vector<CKXResourceItemInfo*>* list, CKXResourceItemInfo* item)
{
    if (list)
        list->push_back(item);
}

} // namespace

void kxImportResourcesForClients(const std::vector<CKXResourceStyleClient*>& clients,
                                 const KXImportTables& tables,
                                 std::vector<CKXResourceItemInfo*>* newItems,
                                 std::vector<CKXBaseStyle*>* newStyles)
{
    if (!tables.resources)
        return;
    KXResStyleMap resourceMap;
    KXResStyleMap styleMap;
    for (CKXResourceStyleClient* client : clients) {
        if (!client)
            continue;
        client->GetUsedResources(resourceMap);
        client->GetUsedStyles(styleMap);
    }
    resourceMap.erase(nullptr);
    styleMap.erase(nullptr);

    CKXResourcesTableMan* projectSource = tables.source ? tables.source : tables.library;

    std::vector<CKXResourceItemInfo*> plain;
    std::vector<CKXResourceItemInfo*> composed;
    std::vector<CKXResourceItemInfo*> revivedPlain;
    std::vector<CKXResourceItemInfo*> revivedComposed;
    for (auto& [key, value] : resourceMap) {
        auto* item = static_cast<CKXResourceItemInfo*>(key);
        if (IsBuiltInResource(item))
            continue;
        if (CKXResourceItemInfo* own = tables.resources->GetItemByUuid(item->GetUuid())) {
            // Every deleted item is noted before any is revived: reviving a composed medium
            // revives its segments too, and the map's order is that of addresses.
            if (own->IsDeleted())
                (own->GetLogicalMediaData() ? revivedComposed : revivedPlain).push_back(own);
            value = own;
            continue;
        }
        (item->GetLogicalMediaData() ? composed : plain).push_back(item);
    }
    std::sort(revivedPlain.begin(), revivedPlain.end(), ById);
    std::sort(revivedComposed.begin(), revivedComposed.end(), ById);
    revivedPlain.insert(revivedPlain.end(), revivedComposed.begin(), revivedComposed.end());
    for (CKXResourceItemInfo* own : revivedPlain) {
        own->SetDeleted(false);
        own->SetModified(true);
        own->SetNeedsBackup(true);
        Append(newItems, own);
    }
    // A composed medium refers to the plain media it is made of, so those come first.
    std::sort(plain.begin(), plain.end(), ById);
    std::sort(composed.begin(), composed.end(), ById);
    plain.insert(plain.end(), composed.begin(), composed.end());

    std::vector<CKXResourceItemInfo*> composedClones;
    for (CKXResourceItemInfo* item : plain) {
        CKXResourcesTableMan* from = item->IsTemplateResource() ? tables.library : projectSource;
        // Without a table to copy from, the item keeps being referred to where it is.
        if (!from)
            continue;
        CKXResourceItemInfo* clone = item->Clone();
        if (tables.resources->AddItem(clone, from)) {
            // The row is written again by the next save, after the clients' remap has given
            // a composed clone its segments in this project.
            clone->SetModified(true);
            clone->SetNeedsBackup(true);
            Append(newItems, clone);
            resourceMap[item] = clone;
            if (clone->GetLogicalMediaData())
                composedClones.push_back(clone);
        } else {
            delete clone;
            wxLogMessage("CKXProject::ImportResourcesForSlides: resource %d could not be copied",
                         item->GetId());
            resourceMap[item] = nullptr;
        }
    }

    // A composed copy still holds the source's segments (and references on them) until
    // it is pointed at this project's items, whatever its users do.
    for (CKXResourceItemInfo* clone : composedClones)
        clone->RemapResources(resourceMap);

    for (auto& [key, value] : styleMap) {
        if (!tables.styles)
            break;
        auto* style = static_cast<CKXBaseStyle*>(key);
        if (style->IsDefaultStyle())
            continue;
        CKXBaseStyle* own = tables.styles->GetBaseStyleByUuid(style->GetUuid());
        if (!own) {
            auto* copy = new CKXBaseStyle(*style);
            if (tables.styles->AddBaseStyle(copy)) {
                copy->SetModified(true);
                if (newStyles)
                    newStyles->push_back(copy);
                own = copy;
            } else {
                delete copy;
            }
        } else if (own->IsDeleted()) {
            own->SetDeleted(false);
            own->SetModified(true);
            own->SetNeedsBackup(true);
            if (newStyles)
                newStyles->push_back(own);
        }
        // A style that could not be copied must not stay referred to: it belongs to a file
        // that may close before this one.
        value = own;
    }

    for (CKXResourceStyleClient* client : clients) {
        if (!client)
            continue;
        client->RemapStyles(styleMap);
        client->RemapResources(resourceMap);
    }
}
