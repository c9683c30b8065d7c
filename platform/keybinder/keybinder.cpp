/*
 * Keeps an ordered list of owned commands and runs one of them when its shortcut is pressed in an
 * attached window. Menus fill the list through the walker, and UpdateAllCmd carries the shortcuts
 * back to the menu items with the same ids. Attach binds OnKeyDown, which gives a key to the first
 * matching command or passes it on. Windows are held by weak references, so destroyed ones read as
 * null and are skipped or pruned. The areas that keep their own keys are one list shared by all
 * binders.
 */
#include "platform/keybinder/keybinder.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>

namespace {

// Editors of other libraries, found by class name so that the kit needs none of them.
constexpr const char* kTextEditingClasses[] = {"wxWebView", "wxRichTextCtrl", "wxStyledTextCtrl"};

constexpr int kAccelModifiers = wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT;

std::vector<wxWeakRef<wxWindow>>& KeyBinderOwnAreas()
{
    static std::vector<wxWeakRef<wxWindow>> areas;
    return areas;
}

} // namespace

// The bound handlers point at this object, so they must go before it does.
wxKeyBinder::~wxKeyBinder()
{
    DetachAll();
}

wxCmd* wxKeyBinder::GetCmd(int n) const
{
    return n >= 0 && n < GetCmdCount() ? m_commands[static_cast<size_t>(n)].get() : nullptr;
}

wxCmd* wxKeyBinder::GetCmdById(int id) const
{
    for (const auto& cmd : m_commands) {
        if (cmd->GetId() == id)
            return cmd.get();
    }
    return nullptr;
}

void wxKeyBinder::AddCmd(std::unique_ptr<wxCmd> cmd)
{
    // Null is dropped here because the other methods use the list's entries unchecked.
    if (cmd)
        m_commands.push_back(std::move(cmd));
}

void wxKeyBinder::CopyCmdsFrom(const wxKeyBinder& other)
{
    // Reset would empty the source before it was copied.
    if (&other == this)
        return;
    Reset();
    for (const auto& cmd : other.m_commands)
        m_commands.push_back(cmd->Clone());
}

void wxKeyBinder::ImportMenuBarCmd(wxMenuBar* bar)
{
    wxMenuShortcutWalker().ImportMenuBarCmd(bar, this);
}

void wxKeyBinder::ImportMenuCmd(wxMenu* menu)
{
    if (menu)
        wxMenuShortcutWalker().ImportMenu(menu, this);
}

void wxKeyBinder::UpdateAllCmd(wxMenuBar* bar) const
{
    if (!bar)
        return;
    for (const auto& cmd : m_commands) {
        wxMenuItem* item = bar->FindItem(cmd->GetId());
        if (!item || item->IsSeparator() || item->IsSubMenu())
            continue;
        const wxKeyBind* key = cmd->GetShortcut(0);
        // A key code of 0 means no key, so it clears the accelerator as a missing shortcut does.
        if (key && key->GetKeyCode() != 0) {
            wxAcceleratorEntry accel(key->GetModifiers() & kAccelModifiers, key->GetKeyCode(), cmd->GetId());
            item->SetAccel(&accel);
        } else {
            item->SetAccel(nullptr);
        }
    }
}

void wxKeyBinder::Attach(wxWindow* window)
{
    // A second Bind on the same window would outlive Detach, which unbinds once.
    if (!window || IsTextEditingWindow(window) || IsAttachedTo(window))
        return;
    std::erase_if(m_attached, [](const wxWeakRef<wxWindow>& ref) { return !ref; });
    window->Bind(wxEVT_KEY_DOWN, &wxKeyBinder::OnKeyDown, this);
    m_attached.emplace_back(window);
}

// Key-down events do not propagate to parent windows, so each descendant needs a handler of its
// own. Children are visited even when Attach refuses the window itself.
void wxKeyBinder::AttachRecursively(wxWindow* window)
{
    if (!window)
        return;
    Attach(window);
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel())
            AttachRecursively(child);
    }
}

void wxKeyBinder::Detach(wxWindow* window)
{
    const auto it = std::find_if(m_attached.begin(), m_attached.end(),
                                 [window](const wxWeakRef<wxWindow>& ref) { return ref.get() == window; });
    // A reference to a destroyed window equals null, so a null argument can find an entry; the
    // second test stops it before Unbind.
    if (it == m_attached.end() || !window)
        return;
    window->Unbind(wxEVT_KEY_DOWN, &wxKeyBinder::OnKeyDown, this);
    m_attached.erase(it);
}

void wxKeyBinder::DetachAll()
{
    for (const wxWeakRef<wxWindow>& ref : m_attached) {
        if (ref)
            ref->Unbind(wxEVT_KEY_DOWN, &wxKeyBinder::OnKeyDown, this);
    }
    m_attached.clear();
}

bool wxKeyBinder::IsAttachedTo(wxWindow* window) const
{
    return window && std::any_of(m_attached.begin(), m_attached.end(),
                                 [window](const wxWeakRef<wxWindow>& ref) { return ref.get() == window; });
}

std::vector<wxWindow*> wxKeyBinder::GetAttachedWindows() const
{
    std::vector<wxWindow*> windows;
    for (const wxWeakRef<wxWindow>& ref : m_attached) {
        if (ref)
            windows.push_back(ref.get());
    }
    return windows;
}

bool wxKeyBinder::IsTextEditingWindow(const wxWindow* window)
{
    if (!window)
        return false;
    if (dynamic_cast<const wxTextEntry*>(window) || window->IsKindOf(wxCLASSINFO(wxSpinCtrl)) ||
        window->IsKindOf(wxCLASSINFO(wxSpinCtrlDouble)))
        return true;
    for (const char* name : kTextEditingClasses) {
        // FindClass gives null when the program does not contain the class.
        const wxClassInfo* info = wxClassInfo::FindClass(name);
        if (info && window->IsKindOf(info))
            return true;
    }
    return false;
}

void wxKeyBinder::KeepKeysInside(wxWindow* area)
{
    std::erase_if(KeyBinderOwnAreas(), [](const wxWeakRef<wxWindow>& ref) { return !ref; });
    if (area)
        KeyBinderOwnAreas().emplace_back(area);
}

// Walks from the window up through its parents, so the area itself counts as inside; null gives
// false.
bool wxKeyBinder::IsInsideKeyArea(const wxWindow* window)
{
    for (; window; window = window->GetParent()) {
        for (const wxWeakRef<wxWindow>& area : KeyBinderOwnAreas()) {
            if (area.get() == window)
                return true;
        }
    }
    return false;
}

void wxKeyBinder::OnKeyDown(wxKeyEvent& event)
{
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The focused window is asked too, since the event may come from an attached window outside
    // the area.
    if (IsInsideKeyArea(window) || IsInsideKeyArea(wxWindow::FindFocus())) {
        event.Skip();
        return;
    }
    for (const auto& cmd : m_commands) {
        const wxKeyBind* key = cmd->GetShortcut(0);
        if (key && key->Match(event)) {
            // No Skip here: the key is used up, and the return keeps a second command with the
            // same shortcut from running.
            cmd->Exec(event.GetEventObject(), window ? window->GetEventHandler() : nullptr);
            return;
        }
    }
    event.Skip();
}

void wxMenuShortcutWalker::ImportMenuBarCmd(wxMenuBar* bar, wxKeyBinder* binder)
{
    if (!bar || !binder)
        return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ImportMenu(bar->GetMenu(i), binder);
}

void wxMenuShortcutWalker::ImportMenu(wxMenu* menu, wxKeyBinder* binder)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->IsSubMenu()) {
            ImportMenu(item->GetSubMenu(), binder);
            continue;
        }
        auto cmd = std::make_unique<wxMenuCmd>(item->GetId(), item->GetItemLabelText(), item->GetHelp());
        // GetAccel hands over a new object, or null for an item without a shortcut, so the pointer
        // must be owned here.
        if (const std::unique_ptr<wxAcceleratorEntry> accel{item->GetAccel()})
            cmd->AddShortcut(wxKeyBind(accel->GetFlags() & kAccelModifiers, accel->GetKeyCode()));
        binder->AddCmd(std::move(cmd));
    }
}
