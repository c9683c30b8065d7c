#include "model/objects/kxformatstringman.h"

#include <utility>
#include <vector>

#include <wx/intl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "core/kxtextutils.h"
#include "model/base/kxjsonfields.h"
#include "model/objects/kxcontrolkinds.h"
#include "platform/json/jsonvalue.h"

namespace {

constexpr const char kTemplatesMember[] = "templates";

wxString ConfigKey()
{
    return "note.formatstrings." + KXSingleton<KXLanguage>::Get()->GetCurrentCanonicalName();
}

} // namespace

KXFormatStringMan::KXFormatStringMan()
{
    const wxString builtIn[kxFMT_COUNT] = {
        _("Select [{$name}] {$type}"),
        _("Click on [{$name}] {$type}"),
        _("Click on [{$name}]"),
        _("Left click here"),
        _("Double click on [{$name}] {$type}"),
        _("Double click on [{$name}]"),
        _("Double click here"),
        _("Right click on [{$name}] {$type}"),
        _("Right click on [{$name}]"),
        _("Right click here"),
        _("Press [{$value}]"),
        _("Type [{$value}]"),
        "Ctrl",
        "Shift",
        "Alt",
        "+",
    };
    for (int id = 0; id < kxFMT_COUNT; ++id)
        m_builtIn[id] = builtIn[id];
    if (!LoadFromConfig(KXSingleton<KXConfig>::Get()->GetConfigTable())) {
        m_current = m_builtIn;
        m_prefixModifiers = true;
    }
}

wxString KXFormatStringMan::GetFormatStringLocked(int id)
{
    if (m_current.empty()) {
        m_current = m_builtIn;
        m_prefixModifiers = true;
    }
    return m_current[id];
}

wxString KXFormatStringMan::GetFormatString(int id)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return GetFormatStringLocked(id);
}

wxString KXFormatStringMan::FormatString(int id, const wxString& name, const wxString& type,
                                         const wxString& value)
{
    // One pass over the template: a name that itself reads "{$value}" stays text.
    wxString text = kxReplaceTemplateVariables(GetFormatString(id),
                                               {{"{$name}", kxEscapeHTML(name, kxESCAPE_HTML_TEXT)},
                                                {"{$type}", kxEscapeHTML(type, kxESCAPE_HTML_TEXT)},
                                                {"{$value}", kxEscapeHTML(value, kxESCAPE_HTML_TEXT)}});
    text.Trim(true);
    return text;
}

void KXFormatStringMan::AddModifierPrefixes(wxString& text, int modifiers)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_prefixModifiers || text.empty() || modifiers == 0)
        return;
    const wxString separator = GetFormatStringLocked(kxFMT_SEPARATOR);
    const std::pair<int, int> names[] = {
        {kxKEYMOD_CTRL, kxFMT_CTRL}, {kxKEYMOD_SHIFT, kxFMT_SHIFT}, {kxKEYMOD_ALT, kxFMT_ALT}};
    for (const auto& [bit, id] : names)
        if (modifiers & bit)
            text = GetFormatStringLocked(id) + separator + text;
}

bool KXFormatStringMan::SaveToJSON(wxJSONValue& json) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    wxJSONValue texts(wxJSONTYPE_ARRAY);
    for (const auto& [id, text] : m_current)
        if (id >= 0 && id < kxFMT_COUNT)
            texts[id] = text;
    json = wxJSONValue(wxJSONTYPE_OBJECT);
    json["prefixmods"] = m_prefixModifiers;
    json[kTemplatesMember] = texts;
    return true;
}

bool KXFormatStringMan::LoadFromJSON(const wxJSONValue& json)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_current.clear();
    // Sets stored before the switch was kept are bare arrays of texts.
    const wxJSONValue& texts = json.IsObject() ? json.ItemAt(kTemplatesMember) : json;
    if (json.IsObject())
        kxReadJSONBool(json, "prefixmods", m_prefixModifiers);
    for (int id = 0; id < kxFMT_COUNT; ++id) {
        const wxJSONValue& text = texts.ItemAt(id);
        if (text.IsString())
            m_current[id] = text.AsString();
    }
    return true;
}

bool KXFormatStringMan::LoadFromConfig(CKXConfigsTableMan* store)
{
    if (!store)
        return false;
    const wxJSONValue stored = store->GetJSONValue(ConfigKey());
    if (!stored.IsValid() || stored.IsNull())
        return false;
    return LoadFromJSON(stored);
}

bool KXFormatStringMan::SaveToConfig(CKXConfigsTableMan* store) const
{
    if (!store)
        return false;
    wxJSONValue value;
    if (!SaveToJSON(value) || !value.IsValid() || value.IsNull())
        return false;
    store->SetJSON(CKXConfigsTableMan::Locked, ConfigKey(), value);
    return true;
}

KXFormatStrings KXFormatStringMan::GetFormatStrings() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_current;
}

void KXFormatStringMan::SetFormatStrings(const KXFormatStrings& templates)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_current = templates;
}

bool KXFormatStringMan::GetPrefixModifiers() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_prefixModifiers;
}

void KXFormatStringMan::SetPrefixModifiers(bool prefix)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_prefixModifiers = prefix;
}
