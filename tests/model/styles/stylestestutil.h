// Shared by the style tests: JSON text in and out as the stored files hold it, and resource
// items behind the resource lookup.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace kxtest {

inline wxJSONValue ParseJSON(const std::string& text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(text, &value), 0) << text;
    return value;
}

// Compact, with "+" on unsigned numbers.
inline std::string WriteJSON(const wxJSONValue& value)
{
    std::string text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(value, text);
    return text;
}

// Library items (ids below 10000) answer with or without a project; project items only for
// the project handed in. Installed for the life of the object.
class FakeResources
{
public:
    FakeResources()
    {
        s_current = this;
        m_previous = kxSetResourceItemLookup(&Lookup);
    }
    ~FakeResources()
    {
        kxSetResourceItemLookup(m_previous);
        s_current = nullptr;
    }

    CKXResourceItemInfo* Add(int id)
    {
        auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 0);
        item->SetId(id);
        CKXResourceItemInfo* raw = item.get();
        m_items[id] = std::move(item);
        return raw;
    }

    static CKXProject* Project() { return reinterpret_cast<CKXProject*>(&s_projectTag); }

private:
    static CKXResourceItemInfo* Lookup(int id, CKXProject* project)
    {
        if (!s_current || (id >= kxFIRST_PROJECT_RESOURCE_ID && project != Project()))
            return nullptr;
        auto it = s_current->m_items.find(id);
        return it == s_current->m_items.end() ? nullptr : it->second.get();
    }

    inline static FakeResources* s_current = nullptr;
    inline static int s_projectTag = 0;
    KXResourceItemLookup m_previous = nullptr;
    std::map<int, std::unique_ptr<CKXResourceItemInfo>> m_items;
};

} // namespace kxtest
