// Bringing the resources and base styles that slides (or any other resource/style client)
// use into a receiving project, when slides come from another project or the library.
// Items already in the project are matched by uuid and reused; the rest are copied with new
// ids; afterwards every client refers only to the receiving project's items (or to the
// built-in library items, which every project shares).
#pragma once

#include <vector>

class CKXBaseStyle;
class CKXResourceItemInfo;
class CKXResourceStyleClient;
class CKXResourcesTableMan;
class CKXStylesTableMan;

struct KXImportTables
{
    // The receiving project's tables; without a styles table base styles stay as they are.
    CKXResourcesTableMan* resources = nullptr;
    CKXStylesTableMan* styles = nullptr;
    // Where items of the project range come from: the source project's table, or the
    // library's when the clients come from the library. Library-range items always come
    // from the library's table. An item with no table to come from stays as it is.
    CKXResourcesTableMan* source = nullptr;
    CKXResourcesTableMan* library = nullptr;
};

// Items and styles added or undeleted are appended to newItems and newStyles (each may be
// null). No lock of the receiving project is taken here: its tables lock themselves, and the
// clients belong to the caller's thread.
void kxImportResourcesForClients(const std::vector<CKXResourceStyleClient*>& clients,
                                 const KXImportTables& tables,
                                 std::vector<CKXResourceItemInfo*>* newItems,
                                 std::vector<CKXBaseStyle*>* newStyles);
