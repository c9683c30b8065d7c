// Key binders and profiles: an ordered list of commands with their shortcuts, taken from
// menus, written back into menu labels, stored as JSON, and attached to windows so that a
// shortcut pressed in one of them runs its command.
//
// Shortcuts never take keys from text fields, spin boxes, rich-text and web editors: such
// windows are never attached, and the keys they leave unused do not travel on to their
// parents. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/keybinder/keycmd.h"

class wxJSONValue;
class wxKeyEvent;
class wxMenu;
class wxMenuBar;

class wxKeyBinder
{
public:
    wxKeyBinder() = default;
    // Detaches from every window first.
    virtual ~wxKeyBinder();
    wxKeyBinder(const wxKeyBinder&) = delete;
    wxKeyBinder& operator=(const wxKeyBinder&) = delete;

    int GetCmdCount() const { return static_cast<int>(m_commands.size()); }
    wxCmd* GetCmd(int n) const;
    wxCmd* GetCmdById(int id) const;
    void AddCmd(std::unique_ptr<wxCmd> cmd);
    // Deletes every command.
    void Reset() { m_commands.clear(); }
    // Replaces the commands by copies of other's; the attached windows stay as they are.
    void CopyCmdsFrom(const wxKeyBinder& other);

    // Adds every item of the bar, submenus included, as a menu command with the item's
    // shortcut.
    void ImportMenuBarCmd(wxMenuBar* bar);
    // The same for one menu.
    void ImportMenuCmd(wxMenu* menu);
    // Writes each command's shortcut into the label of the bar's item of the same id (and
    // takes it out of the label when the command has none); other items stay as they are.
    void UpdateAllCmd(wxMenuBar* bar) const;

    // Windows that edit text are skipped. A window destroyed while attached drops out.
    void Attach(wxWindow* window);
    // The window and every descendant that is not a top-level window of its own.
    void AttachRecursively(wxWindow* window);
    void Detach(wxWindow* window);
    void DetachAll();
    bool IsAttachedTo(wxWindow* window) const;
    // The attached windows that still exist, in the order they were attached.
    std::vector<wxWindow*> GetAttachedWindows() const;

    // One object per command, appended to value (which becomes an array); without commands
    // value stays as it was. Always true.
    bool SaveToJSON(wxJSONValue& value) const;
    // Replaces the commands by those of the array value; elements of an unknown kind are
    // skipped, and a value that is no array leaves no command. Always true.
    bool LoadFromJSON(const wxJSONValue& value);

    // True for windows whose keys are their own: text fields, spin boxes, rich-text and web
    // editors.
    static bool IsTextEditingWindow(const wxWindow* window);
    // Keys typed anywhere inside area are left to the windows there (a panel of editors whose
    // cells take the same keys as the program's shortcuts). For area's lifetime.
    static void KeepKeysInside(wxWindow* area);
    static bool IsInsideKeyArea(const wxWindow* window);

private:
    void OnKeyDown(wxKeyEvent& event);

    std::vector<std::unique_ptr<wxCmd>> m_commands;
    std::vector<wxWeakRef<wxWindow>> m_attached;
};

// A named binder: the set of shortcuts the user works with.
class wxKeyProfile : public wxKeyBinder
{
public:
    explicit wxKeyProfile(const wxString& name = wxString(), const wxString& description = wxString())
        : m_name(name), m_description(description)
    {
    }

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetDescription() const { return m_description; }
    void SetDescription(const wxString& description) { m_description = description; }

private:
    wxString m_name;
    wxString m_description;
};

// Walks a menu bar and turns its items into menu commands of a binder.
class wxMenuShortcutWalker
{
public:
    void ImportMenuBarCmd(wxMenuBar* bar, wxKeyBinder* binder);
    void ImportMenu(wxMenu* menu, wxKeyBinder* binder);
};
