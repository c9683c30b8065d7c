// The named capture sizes the author picks a capture area from, and the one popup menu the
// capture windows show them in. Loaded from "capture.presets" on first use, written back by
// Save when the singleton is destroyed at shut-down.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "common/kxsingleton.h"

class wxMenu;

// Ids of the preset menu's items; a preset's id is its index, so only the first 101 presets
// can be told apart from the fixed items.
enum
{
    kxPRESET_LAST_INDEX = 100,
    kxPRESET_FULL_SCREEN = 101,
    kxPRESET_PROJECT_SIZE = 102,
    kxPRESET_CUSTOMIZE = 103,
};

struct KXCapturePresetSize
{
    wxString name;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class KXCapturePresetSizes : public KXSingleton<KXCapturePresetSizes>
{
    friend class KXSingleton<KXCapturePresetSizes>;

public:
    // The stored list; the seven built-ins when nothing usable is stored. Entries without a
    // string name or an integer width and height are skipped.
    void Load();
    void Save() const;

    int GetCount() const { return static_cast<int>(m_presets.size()); }
    // Null outside the list.
    const KXCapturePresetSize* GetAt(int index) const;
    void Add(const KXCapturePresetSize& preset);
    // Does nothing outside the list.
    void RemoveAt(int index);
    // Changes a preset in place (the editor's rename or resize); false outside the list.
    bool SetAt(int index, const KXCapturePresetSize& preset);
    void Clear();
    // Whether the list was changed through this class since it was loaded.
    bool IsChanged() const { return m_changed; }

    // A new menu for each request, so a change to the list or to its arguments shows at
    // once: the presets (id = index, "%d x %d   %s"), a separator, "Project size" when the
    // size is positive, "Full screen" of the primary display, then "Customize..." on request.
    std::unique_ptr<wxMenu> GetMenu(bool withCustomize, const wxSize& projectSize) const;

private:
    KXCapturePresetSizes();
    ~KXCapturePresetSizes() override;

    std::vector<KXCapturePresetSize> m_presets;
    bool m_changed = false;
};
