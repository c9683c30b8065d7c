// The interface of everything that refers to resources or base styles by pointer: slides,
// objects, styles, resource items and composed media. Copying between projects runs it in
// two passes: Get* fills a map with what is in use (key and value the same object), the
// caller replaces the values by copies, then Remap* swaps every key it meets for its value.
#pragma once

#include <map>

// Old object to new object; a null value means "refer to nothing".
using KXResStyleMap = std::map<void*, void*>;

class CKXResourceStyleClient
{
public:
    virtual void GetUsedResources(KXResStyleMap& map) = 0;
    virtual void RemapResources(KXResStyleMap& map) = 0;
    virtual void GetUsedStyles(KXResStyleMap& map) = 0;
    virtual void RemapStyles(KXResStyleMap& map) = 0;

protected:
    // Never deleted through the interface: each class is deleted through its own type.
    ~CKXResourceStyleClient() = default;
};
