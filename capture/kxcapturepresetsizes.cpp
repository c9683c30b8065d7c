/*
 * Holds the list of named capture sizes between a load from the configuration and a save back to
 * it. The constructor loads and the destructor saves, so changes made through Add, RemoveAt and
 * SetAt reach the store at destruction or on an explicit Save. GetMenu builds a popup menu from
 * the current list; the id of a preset's item is its index, which is how a chosen item leads back
 * to GetAt.
 */
#include "capture/kxcapturepresetsizes.h"

#include <wx/display.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/json/jsonvalue.h"

namespace {

constexpr const char kPresetsKey[] = "capture.presets";

// GTK menus take the text after a tab for a key accelerator and drop it when it names no
// key, so the name follows the size after spaces where a tab would put it in a column.
wxString PresetMenuLabel(int width, int height, const wxString& name)
{
    // Gives, for example, "640 x 480   Medium".
    return wxString::Format("%d x %d   %s", width, height, name);
}

} // namespace

KXCapturePresetSizes::KXCapturePresetSizes()
{
    Load();
}

KXCapturePresetSizes::~KXCapturePresetSizes()
{
    // Has to come before Clear, or an empty list would be written and the user's presets lost.
    Save();
    Clear();
}

void KXCapturePresetSizes::Load()
{
    m_presets.clear();
    wxJSONValue stored = KXConfig::Get()->GetJSONValue(kPresetsKey);
    // An empty array counts as nothing stored, so removing every preset brings the built-ins back
    // at the next load.
    if (!stored.IsValid() || stored.IsNull() || !stored.IsArray() || stored.Size() < 1) {
        // Built-in names are translated once, here, and stored in that language.
        const struct
        {
            wxString name;
            int w;
            int h;
        } builtIn[] = {
            {_("Small"), 400, 300},         {_("Medium"), 640, 480}, {_("Medium Wide"), 720, 480},
            {_("Large"), 800, 600},         {_("Larger"), 1024, 768}, {_("720p HD"), 1280, 720},
            {_("1080p Full HD"), 1920, 1080},
        };
        stored = wxJSONValue();
        for (const auto& p : builtIn) {
            wxJSONValue entry;
            entry["name"] = p.name;
            entry["w"] = p.w;
            entry["h"] = p.h;
            stored.Append(entry);
        }
    }
    // Stored and built-in entries take the same way from here and pass the same type checks.
    for (int i = 0; i < stored.Size(); ++i) {
        const wxJSONValue& entry = stored.ItemAt(i);
        const wxJSONValue& name = entry.ItemAt("name");
        const wxJSONValue& w = entry.ItemAt("w");
        const wxJSONValue& h = entry.ItemAt("h");
        if (name.IsString() && w.IsInt() && h.IsInt())
            m_presets.push_back({name.AsString(), w.AsInt(), h.AsInt()});
    }
}

void KXCapturePresetSizes::Save() const
{
    wxJSONValue list(wxJSONTYPE_ARRAY);
    for (const KXCapturePresetSize& p : m_presets) {
        wxJSONValue entry;
        entry["name"] = p.name;
        entry["w"] = p.width;
        entry["h"] = p.height;
        list.Append(entry);
    }
    KXConfig::Get()->GetConfigTable()->SetJSON(CKXConfigsTableMan::Locked, kPresetsKey, list);
}

// The pointer leads into the vector, so it holds only until the list is next changed or reloaded.
const KXCapturePresetSize* KXCapturePresetSizes::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? &m_presets[static_cast<std::size_t>(index)] : nullptr;
}

void KXCapturePresetSizes::Add(const KXCapturePresetSize& preset)
{
    m_presets.push_back(preset);
    m_changed = true;
}

void KXCapturePresetSizes::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_presets.erase(m_presets.begin() + index);
    m_changed = true;
}

bool KXCapturePresetSizes::SetAt(int index, const KXCapturePresetSize& preset)
{
    if (index < 0 || index >= GetCount())
        return false;
    // Replaces the entry at its place, so the indexes of the other presets, and with them their
    // menu ids, stay the same.
    m_presets[static_cast<std::size_t>(index)] = preset;
    m_changed = true;
    return true;
}

void KXCapturePresetSizes::Clear()
{
    m_presets.clear();
}

std::unique_ptr<wxMenu> KXCapturePresetSizes::GetMenu(bool withCustomize, const wxSize& projectSize) const
{
    auto menu = std::make_unique<wxMenu>();
    // A preset past the last index would take the id of a fixed item.
    for (int i = 0; i < GetCount() && i <= kxPRESET_LAST_INDEX; ++i) {
        const KXCapturePresetSize& p = m_presets[static_cast<std::size_t>(i)];
        menu->Append(i, PresetMenuLabel(p.width, p.height, p.name));
    }
    // Depends on the presets alone: with an empty list the menu begins directly with a fixed item.
    if (!m_presets.empty())
        menu->AppendSeparator();
    // A caller without a project leaves this item out by passing a size with a zero or negative
    // side.
    if (projectSize.x > 0 && projectSize.y > 0)
        menu->Append(kxPRESET_PROJECT_SIZE, PresetMenuLabel(projectSize.x, projectSize.y, _("Project size")));
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    menu->Append(kxPRESET_FULL_SCREEN, PresetMenuLabel(screen.x, screen.y, _("Full screen")));
    if (withCustomize)
        menu->Append(kxPRESET_CUSTOMIZE, _("Customize..."));
    return menu;
}
