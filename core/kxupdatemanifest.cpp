#include "core/kxupdatemanifest.h"

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"

namespace {

// A member of another type than string counts as missing.
void ReadString(const wxJSONValue& object, const char* key, wxString& out)
{
    const wxJSONValue& member = object.ItemAt(key);
    if (member.IsString())
        out = member.AsString();
}

} // namespace

bool KXUpdateAction::FromJSON(const wxJSONValue& value)
{
    const wxJSONValue& typeValue = value.ItemAt("type");
    if (!typeValue.IsString())
        return false;
    const wxString typeText = typeValue.AsString().Lower();
    if (typeText == "copy")
        type = TYPE_COPY;
    else if (typeText == "extract")
        type = TYPE_EXTRACT;
    else if (typeText == "execute")
        type = TYPE_EXECUTE;
    else
        type = TYPE_OTHER;
    ReadString(value, "src", src);
    ReadString(value, "dest", dest);
    ReadString(value, "params", params);
    return true;
}

bool KXUpdatePackage::FromJSON(const wxJSONValue& value)
{
    actions.clear();
    ReadString(value, "name", name);
    ReadString(value, "description", description);
    ReadString(value, "md5", md5);
    ReadString(value, "sha256", sha256);
    ReadString(value, "url", url);

    const wxJSONValue& dateValue = value.ItemAt("date");
    if (dateValue.IsString()) {
        wxDateTime parsed;
        wxString::const_iterator end;
        const wxString text = dateValue.AsString();
        date = parsed.ParseDateTime(text, &end) ? parsed : wxDateTime();
    }

    const wxJSONValue& actionList = value.ItemAt("actions");
    if (actionList.IsArray()) {
        for (const wxJSONValue& element : actionList.AsArray()) {
            KXUpdateAction action;
            if (action.FromJSON(element))
                actions.push_back(std::move(action));
        }
    }
    return true;
}

bool KXUpdateVersion::FromJSON(const wxJSONValue& value)
{
    if (!value.IsValid() || value.IsNull() || !version.FromJSON(value))
        return false;
    ReadString(value, "releasenotes", releaseNotes);
    ReadString(value, "installer", installer);

    const wxJSONValue& packageList = value.ItemAt("packages");
    if (packageList.IsArray()) {
        for (const wxJSONValue& element : packageList.AsArray()) {
            KXUpdatePackage package;
            package.FromJSON(element);
            packages.push_back(std::move(package));
        }
    }
    return true;
}

KXUpdatePackage* KXUpdateVersion::GetNextPendingPackage()
{
    for (KXUpdatePackage& package : packages) {
        if (package.localFile.empty())
            return &package;
    }
    return nullptr;
}

bool KXUpdateManifest::FromJSON(const wxString& text)
{
    m_versions.clear();

    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    wxJSONValue root;
    if (reader.Parse(text, &root) > 0)
        return false;
    if (!root.IsObject() || !root.HasMember("versions"))
        return false;

    const wxJSONValue& versionList = root.ItemAt("versions");
    if (versionList.IsArray()) {
        for (const wxJSONValue& element : versionList.AsArray()) {
            KXUpdateVersion entry;
            if (entry.FromJSON(element) && entry.version != KXVersion() && !entry.packages.empty())
                m_versions.push_back(std::move(entry));
        }
    }
    return true;
}

KXUpdateVersion* KXUpdateManifest::GetNewerVersion(const KXVersion& current)
{
    for (KXUpdateVersion& entry : m_versions) {
        if (entry.version > current)
            return &entry;
    }
    return nullptr;
}
