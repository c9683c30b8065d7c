// Commands of the key-binding kit: a command id with a name, a description and at most one
// shortcut. Each kind of command has an integer type code and is made by the kit's factory
// from (type code, id); stored profiles name the kind by that code. GUI thread only.
#pragma once

#include <memory>
#include <optional>

#include <wx/string.h>

#include "platform/keybinder/keybind.h"

class wxEvtHandler;
class wxJSONValue;
class wxObject;

class wxCmd
{
public:
    using CreationFunction = std::unique_ptr<wxCmd> (*)(int id);

    explicit wxCmd(int id, const wxString& name = wxString(), const wxString& description = wxString())
        : m_id(id), m_name(name), m_description(description)
    {
    }
    virtual ~wxCmd() = default;

    virtual int GetType() const = 0;
    virtual std::unique_ptr<wxCmd> Clone() const = 0;
    // Runs the command for a key pressed in origin; client is where its event goes.
    virtual void Exec(wxObject* origin, wxEvtHandler* client) = 0;
    // Brings whatever the command stands for up to date after it was made or loaded.
    virtual void Update() {}

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const wxString& GetName() const { return m_name; }
    const wxString& GetDescription() const { return m_description; }

    // A command holds one shortcut at most: adding a second is refused.
    int GetShortcutCount() const { return m_shortcut ? 1 : 0; }
    const wxKeyBind* GetShortcut(int n) const { return n == 0 && m_shortcut ? &*m_shortcut : nullptr; }
    bool AddShortcut(const wxKeyBind& key);
    void RemoveAllShortcuts() { m_shortcut.reset(); }

    // {"id", "cmdtype", "shortcuts": [text]}; "shortcuts" only with a shortcut. Always true.
    bool SaveToJSON(wxJSONValue& value) const;
    // Takes "id" when it is an integer and the first of "shortcuts" when that is an array;
    // without "shortcuts" the command keeps its shortcut. Always true.
    bool LoadFromJSON(const wxJSONValue& value);

    // Registers a kind; a type code registered before keeps its first function.
    static void AddCmdType(int type, CreationFunction create);
    // A new command of a registered kind, updated; null for an unknown type code.
    static std::unique_ptr<wxCmd> CreateNew(int type, int id);

private:
    int m_id;
    wxString m_name;
    wxString m_description;
    std::optional<wxKeyBind> m_shortcut;
};

// A command that a menu item also sends: running it sends the menu event of its id.
class wxMenuCmd : public wxCmd
{
public:
    static constexpr int kType = 0x1234;

    using wxCmd::wxCmd;

    int GetType() const override { return kType; }
    std::unique_ptr<wxCmd> Clone() const override { return std::make_unique<wxMenuCmd>(*this); }
    void Exec(wxObject* origin, wxEvtHandler* client) override;

    // Registers the kind with the factory (once is enough; later calls change nothing).
    static void Register();
};
