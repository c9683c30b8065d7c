// The resources and base styles of a project that nothing uses: what a shrink may delete.
// GUI thread, or any thread holding the project still.
#pragma once

#include <set>
#include <vector>

class CKXBaseStyle;
class CKXConfigsTableMan;
class CKXProject;
class CKXResourceItemInfo;

struct KXUnusedItems
{
    // The project's own records, not owned: resources in table order, base styles in list order.
    std::vector<CKXResourceItemInfo*> resources;
    std::vector<CKXBaseStyle*> styles;

    size_t Count() const { return resources.size() + styles.size(); }
};

// Ids the project's "core." settings name as defaults of new objects: click and other sounds,
// cursor pictures and base styles. No reference count covers them, yet deleting one would
// leave every later object made with those defaults pointing at nothing.
std::set<int> kxIdsNamedBySettings(CKXConfigsTableMan& settings);

// Records no reference counts and not marked deleted, less those the settings name.
KXUnusedItems kxFindUnusedItems(CKXProject& project);
