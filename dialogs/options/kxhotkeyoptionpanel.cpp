#include "dialogs/options/kxhotkeyoptionpanel.h"

#include <memory>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/json/jsonvalue.h"
#include "platform/keybinder/keyconfigpanel.h"

namespace {

constexpr const char kHotkeysRoot[] = "Pellora";

} // namespace

CKXHotkeyOptionPanel::CKXHotkeyOptionPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)
{
    // The stored profile is read back into the running one through the command factory.
    wxMenuCmd::Register();
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_keyPanel = new wxKeyConfigPanel(this, wxKEYBINDER_DEFAULT_BUILDMODE, wxID_ANY, wxDefaultPosition,
                                      wxDefaultSize, wxTAB_TRAVERSAL, "wxKeyConfigPanel");
    top->Add(m_keyPanel, 1, wxEXPAND | wxALL, 5);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    m_restore = new wxButton(this, wxID_ANY, _("Restore Defaults"));
    bottom->Add(m_restore, 0, wxALL, 5);
    top->Add(bottom, 0, wxEXPAND);
    SetSizer(top);
    m_restore->Bind(wxEVT_BUTTON, &CKXHotkeyOptionPanel::OnRestoreDefaults, this);
}

CKXHotkeyOptionPanel::~CKXHotkeyOptionPanel()
{
    m_restore->Unbind(wxEVT_BUTTON, &CKXHotkeyOptionPanel::OnRestoreDefaults, this);
}

bool CKXHotkeyOptionPanel::IsModified() const
{
    return m_keyPanel->IsModified();
}

void CKXHotkeyOptionPanel::SetModified(bool modified)
{
    m_keyPanel->SetModified(modified);
}

void CKXHotkeyOptionPanel::Load()
{
    if (IsLoaded())
        return;
    KXOptionServices& services = kxGetOptionServices();
    const std::unique_ptr<wxMenuBar> bar(services.CreateCommandMenuBar());
    if (bar) {
        // The bar then carries the shortcuts in force, customised ones included.
        if (const wxKeyProfile* running = services.GetKeyProfile()) {
            wxKeyProfile current;
            current.CopyCmdsFrom(*running);
            current.UpdateAllCmd(bar.get());
        }
        wxKeyProfile imported;
        imported.ImportMenuBarCmd(bar.get());
        m_keyPanel->AddProfile(imported);
    }
    m_keyPanel->ImportMenuBarCmd(bar.get(), kHotkeysRoot);
    SetLoaded();
}

void CKXHotkeyOptionPanel::Save()
{
    if (!IsModified())
        return;
    SetModified(false);
    m_keyPanel->ApplyChanges();
    const wxKeyProfile* edited = m_keyPanel->GetProfile(0);
    if (!edited)
        return;
    wxJSONValue stored;
    if (!edited->SaveToJSON(stored))
        return;
    KXConfig::Get()->GetConfigTable()->SetJSON(CKXConfigsTableMan::Locked, "ui.menu.hotkeys", stored);
    KXOptionServices& services = kxGetOptionServices();
    wxKeyProfile* running = services.GetKeyProfile();
    if (!running)
        return;
    running->LoadFromJSON(stored);
    const wxEventType changed = services.GetHotkeysChangedEventType();
    if (changed == wxEVT_NULL)
        return;
    for (wxWindow* window : running->GetAttachedWindows()) {
        auto* event = new wxCommandEvent(changed, 0);
        // Each attached window answers for itself; its parents have their own event.
        event->StopPropagation();
        wxQueueEvent(window->GetEventHandler(), event);
    }
}

void CKXHotkeyOptionPanel::OnRestoreDefaults(wxCommandEvent&)
{
    // A bar no profile was applied to carries the built-in shortcuts.
    const std::unique_ptr<wxMenuBar> bar(kxGetOptionServices().CreateCommandMenuBar());
    wxKeyProfile* first = m_keyPanel->GetProfile(0);
    if (!bar || !first)
        return;
    wxKeyProfile builtIn(_("MenuBar"), wxString());
    builtIn.ImportMenuBarCmd(bar.get());
    first->CopyCmdsFrom(builtIn);
    first->SetName(builtIn.GetName());
    first->SetDescription(builtIn.GetDescription());
    m_keyPanel->ImportMenuBarCmd(bar.get(), kHotkeysRoot);
    m_keyPanel->SetModified(false);
    m_keyPanel->SetSelProfile(0);
    m_keyPanel->SetModified(true);
}
