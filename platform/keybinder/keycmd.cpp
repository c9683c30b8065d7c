/*
 * Maps type codes to creation functions in one table shared by the program, makes commands from
 * it, and sends a menu command's event.
 */
#include "platform/keybinder/keycmd.h"

#include <map>

#include <wx/event.h>

namespace {

std::map<int, wxCmd::CreationFunction>& CommandTypes()
{
    static std::map<int, wxCmd::CreationFunction> types;
    return types;
}

} // namespace

// To replace a shortcut, call RemoveAllShortcuts first.
bool wxCmd::AddShortcut(const wxKeyBind& key)
{
    if (m_shortcut)
        return false;
    m_shortcut = key;
    return true;
}

void wxCmd::AddCmdType(int type, CreationFunction create)
{
    CommandTypes().try_emplace(type, create);
}

std::unique_ptr<wxCmd> wxCmd::CreateNew(int type, int id)
{
    const auto it = CommandTypes().find(type);
    if (it == CommandTypes().end())
        return nullptr;
    std::unique_ptr<wxCmd> cmd = it->second(id);
    if (cmd)
        cmd->Update();
    return cmd;
}

void wxMenuCmd::Exec(wxObject* origin, wxEvtHandler* client)
{
    // Without a handler the command does nothing; otherwise the event is processed before Exec
    // returns.
    if (!client)
        return;
    wxCommandEvent event(wxEVT_MENU, GetId());
    event.SetEventObject(origin);
    client->ProcessEvent(event);
}

void wxMenuCmd::Register()
{
    AddCmdType(kType, [](int id) -> std::unique_ptr<wxCmd> { return std::make_unique<wxMenuCmd>(id); });
}
