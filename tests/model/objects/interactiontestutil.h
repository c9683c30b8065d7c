// Helpers of the interaction tests: JSON text in and out, and actions made in one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/objects/kxsaction.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace kxtest {

// The stored text: compact, unsigned numbers marked.
inline std::string Compact(const wxJSONValue& json)
{
    std::string text;
    wxJSONWriter(wxJSONWRITER_NONE | wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(json, text);
    return text;
}

inline wxJSONValue Parse(const std::string& text)
{
    wxJSONValue json;
    EXPECT_EQ(wxJSONReader().Parse(text, &json), 0) << text;
    return json;
}

inline std::unique_ptr<CKXSAction> MakeAction(int type,
                                              std::unique_ptr<CKXSActionData> data = nullptr)
{
    auto action = std::make_unique<CKXSAction>();
    EXPECT_TRUE(action->SetData(data, type)) << type;
    return action;
}

inline std::unique_ptr<CKXSAction> IntAction(int type, int value)
{
    return MakeAction(type, std::make_unique<CKXSActionDataInt>(value));
}

// The Int value of each element, 0 for an element without Int data.
inline std::vector<int> HiddenIds(const CKXSActionDataActionsList& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CKXSActionData* data = list.GetAt(i)->GetData();
        ids.push_back(data && data->GetKind() == kxSACTIONDATA_INT
                          ? static_cast<const CKXSActionDataInt*>(data)->GetValue()
                          : 0);
    }
    return ids;
}

} // namespace kxtest
