#include "model/objects/kxeventmanager.h"

CKXEventManager::CKXEventManager(int mode, int submit) : m_mode(mode), m_submit(submit) {}

int CKXEventManager::Save(wxJSONValue& json) const
{
    json["pause"] = m_pause;
    json["timeout"] = m_timeout;
    json["attempts"] = m_attempts;
    json["mode"] = m_mode;
    json["points"] = m_points;
    json["submit"] = m_submit;
    json["flags"] = m_flags;
    json["listeners"] = m_listeners;
    return 0;
}

int CKXEventManager::Load(const wxJSONValue& json, CKXProject*, int, int, int)
{
    json.ItemAt("pause").AsInt(m_pause);
    json.ItemAt("timeout").AsInt(m_timeout);
    if (json.ItemAt("attempts").AsInt(m_attempts))
        SetAttempts(m_attempts);
    json.ItemAt("mode").AsInt(m_mode);
    json.ItemAt("points").AsInt(m_points);
    json.ItemAt("submit").AsInt(m_submit);
    const wxJSONValue& flags = json.ItemAt("flags");
    if (flags.IsInt())
        m_flags = flags.AsInt();
    else if (flags.IsUInt())
        m_flags = static_cast<int>(flags.AsUInt());
    m_listeners = wxJSONValue(wxJSONTYPE_ARRAY);
    const wxJSONValue& listeners = json.ItemAt("listeners");
    if (listeners.IsArray())
        m_listeners = listeners;
    return 0;
}

// Actions, and with them references to other objects, arrive with the listener classes.
void CKXEventManager::RemapIds(KXIdMap&) {}

void CKXEventManager::UpdateShowTargets(CKXSlide*, bool) {}
