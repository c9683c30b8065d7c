/*
 * Lists a project's resources and base styles whose use count is zero, that are not marked deleted
 * and whose ids no setting names. The "core." settings are searched first, both plain numbers and
 * JSON texts, and the ids found there then filter both tables. The result holds bare pointers to
 * items the tables own, so it is good only while those items live.
 */
#include "model/project/kxunuseditems.h"

#include "core/kxconfigstable.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"

namespace {

// Expects a lower-case name, since the comparisons are case-sensitive.
bool NamesAnId(const wxString& name)
{
    return name.Contains("sound") || name == "cursorid" || name == "style" || name == "basestyle";
}

void AddId(std::set<int>& ids, long value)
{
    // Drops 0 and negative values, and keeps the cast to int lossless where long has 64 bits.
    if (value > 0 && value <= 0x7fffffff)
        ids.insert(int(value));
}

void CollectFromJson(const wxJSONValue& value, std::set<int>& ids, int depth)
{
    // The root has depth 0; containers nested more than eight levels below it are ignored, which
    // bounds the recursion.
    if (depth > 8)
        return;
    if (value.IsObject()) {
        for (const wxString& name : value.GetMemberNames()) {
            const wxJSONValue& member = value.ItemAt(name.utf8_string());
            // {"style": {"basestyle": 7}} gives 7: "style" holds no integer here, so it is
            // descended into.
            if (member.IsInt() && NamesAnId(name.Lower()))
                AddId(ids, member.AsInt());
            else
                CollectFromJson(member, ids, depth + 1);
        }
    } else if (value.IsArray()) {
        for (int i = 0; i < value.Size(); ++i)
            CollectFromJson(value.ItemAt(i), ids, depth + 1);
    }
}

} // namespace

std::set<int> kxIdsNamedBySettings(CKXConfigsTableMan& settings)
{
    std::set<int> ids;
    for (const auto& [key, text] : settings.GetValuesWithPrefix("core.")) {
        const wxString trimmed = text.Strip(wxString::both);
        if (trimmed.StartsWith("{") || trimmed.StartsWith("[")) {
            wxJSONValue json;
            wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
            if (reader.Parse(trimmed, &json) == 0)
                CollectFromJson(json, ids, 0);
            continue;
        }
        long value = 0;
        // Only the part after the last dot counts: "core.a.cursorid" with the text "12" gives 12.
        if (NamesAnId(key.AfterLast('.').Lower()) && trimmed.ToLong(&value))
            AddId(ids, value);
    }
    return ids;
}

KXUnusedItems kxFindUnusedItems(CKXProject& project)
{
    KXUnusedItems unused;
    // One set serves both tables, so an id named for a sound also keeps a style of the same id off
    // the list.
    std::set<int> named;
    if (CKXConfigsTableMan* settings = project.GetConfigsTable())
        named = kxIdsNamedBySettings(*settings);
    if (CKXResourcesTableMan* resources = project.GetResourcesTable())
        for (const auto& [id, item] : resources->GetItems())
            if (item && item->GetRefCount() == 0 && !item->IsDeleted() && !named.count(item->GetId()))
                unused.resources.push_back(item.get());
    if (CKXStylesTableMan* styles = project.GetStylesTable())
        for (const auto& style : styles->GetBaseStyles())
            if (style && style->GetUseCount() == 0 && !style->IsDeleted() && !named.count(style->GetId()))
                unused.styles.push_back(style.get());
    return unused;
}
