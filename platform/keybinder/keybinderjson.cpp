// The JSON form of commands and binders, as key profiles are stored in the settings.
#include "platform/json/jsonvalue.h"
#include "platform/keybinder/keybinder.h"

bool wxCmd::SaveToJSON(wxJSONValue& value) const
{
    value["id"] = m_id;
    value["cmdtype"] = GetType();
    if (m_shortcut)
        value["shortcuts"].Append(m_shortcut->GetStr());
    return true;
}

// The kind and the name are not read here: CreateNew picks the kind before this runs, and the name
// is not stored.
bool wxCmd::LoadFromJSON(const wxJSONValue& value)
{
    const wxJSONValue& id = value.ItemAt("id");
    if (id.IsInt())
        m_id = id.AsInt();
    const wxJSONValue& shortcuts = value.ItemAt("shortcuts");
    if (shortcuts.IsArray()) {
        // Cleared before the first element is looked at, so an empty "shortcuts" array removes a
        // shortcut the command had.
        m_shortcut.reset();
        const wxJSONValue& first = shortcuts.ItemAt(0);
        if (first.IsString())
            m_shortcut = wxKeyBind(first.AsString());
    }
    return true;
}

bool wxKeyBinder::SaveToJSON(wxJSONValue& value) const
{
    for (const auto& cmd : m_commands) {
        wxJSONValue item;
        cmd->SaveToJSON(item);
        value.Append(std::move(item));
    }
    return true;
}

// A kind must be registered with AddCmdType before this runs, or its elements count as unknown and
// are left out. The new command gets its id from the factory and its shortcut from its own
// LoadFromJSON.
bool wxKeyBinder::LoadFromJSON(const wxJSONValue& value)
{
    Reset();
    if (!value.IsArray())
        return true;
    for (int i = 0; i < value.Size(); ++i) {
        const wxJSONValue& item = value.ItemAt(i);
        std::unique_ptr<wxCmd> cmd =
            wxCmd::CreateNew(item.ItemAt("cmdtype").AsInt(), item.ItemAt("id").AsInt());
        if (!cmd)
            continue;
        cmd->LoadFromJSON(item);
        AddCmd(std::move(cmd));
    }
    return true;
}
