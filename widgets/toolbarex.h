// Customisable toolbars: each toolbar is described once (wxToolBarExInfo: its tools,
// separators and embedded controls in order), all descriptions are owned by one
// wxToolBarExManager, and an AUI toolbar (wxToolBarEx) is filled from a description. Only
// the user's choices (toolbar shown, labels on, single tools shown) are kept, as one JSON
// text the manager writes and reads. GUI thread only.
//
// The customise command a toolbar emits is a menu command with id kxID_CUSTOMIZE_TOOLBAR
// whose string is the toolbar's name; the owner of the toolbars handles it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/bitmap.h>
#include <wx/spinctrl.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "widgets/kxdefaultattributes.h"

class wxJSONValue;
class wxMenu;

inline constexpr int kxID_CUSTOMIZE_TOOLBAR = 6499;

// Item types and the codes of the controls a toolbar can embed (type 3, code in the kind).
enum : int
{
    kxTOOLBARITEM_TOOL = 1,
    kxTOOLBARITEM_SEPARATOR = 2,
    kxTOOLBARITEM_CONTROL = 3,
};
enum : int
{
    kxTOOLBARCTRL_TEXT = 104,
    kxTOOLBARCTRL_NUMERIC_TEXT = 105,
    kxTOOLBARCTRL_DIGITS_TEXT = 106,
    kxTOOLBARCTRL_INPUT = 107,
    kxTOOLBARCTRL_SPIN = 108,
    kxTOOLBARCTRL_FONT_FACE = 109,
    kxTOOLBARCTRL_FONT_SIZE = 110,
};

// One tool, separator or control of a toolbar.
class wxToolBarExInfoItem
{
public:
    int type = kxTOOLBARITEM_TOOL;
    int id = -2;
    // Tools: 0 normal, 1 check, 2 radio (the toolkit's item kinds); controls: the control code.
    int kind = 0;
    // The user's choice; hidden items are left out when the toolbar is built.
    bool visible = true;
    wxBitmap bitmap;
    wxBitmap disabledBitmap;
    // Fills the two pictures the first time they are needed: a program describes every
    // toolbar at start but shows few of them.
    std::function<void(wxToolBarExInfoItem&)> loadBitmaps;
    wxString label;
    // Untranslated; also the file name of the tool's picture in the customise dialog.
    wxString name;
    wxString shortHelp;
    wxString longHelp;
    bool dropDown = false;
    int userData = -1;
    // For a control: a text placed in front of it.
    wxString textLabel;

    bool IsSeparator() const { return type == kxTOOLBARITEM_SEPARATOR; }
    void LoadBitmaps()
    {
        if (loadBitmaps)
            std::exchange(loadBitmaps, nullptr)(*this);
    }
};

// One toolbar: its name (pane name, stored-state member, customise command string), its
// caption, its items and the user's choices. Also the cursor of one build into an AUI
// toolbar (Attach, then RealizeTool after every NextTool(false) that returns true).
class wxToolBarExInfo
{
public:
    // An empty caption is the name.
    wxToolBarExInfo(const wxString& name, const wxString& caption);

    // The item is owned by the description. An empty short help becomes the translated name.
    wxToolBarExInfoItem* AddItem(int id, const wxString& name, const wxString& label, const wxBitmap& bitmap,
                                 const wxBitmap& disabledBitmap, int kind, const wxString& shortHelp,
                                 const wxString& longHelp, int type, bool dropDown, const wxString& textLabel);
    wxToolBarExInfoItem* AddTool(int id, const wxString& name, const wxString& label, const wxBitmap& bitmap,
                                 const wxBitmap& disabledBitmap, const wxString& shortHelp,
                                 const wxString& longHelp, bool dropDown);
    wxToolBarExInfoItem* AddCheckTool(int id, const wxString& name, const wxString& label, const wxBitmap& bitmap,
                                      const wxString& shortHelp, const wxString& longHelp);
    wxToolBarExInfoItem* AddRadioTool(int id, const wxString& name, const wxString& label, const wxBitmap& bitmap,
                                      const wxString& shortHelp, const wxString& longHelp);
    wxToolBarExInfoItem* AddSeparator();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null outside 0 .. count-1.
    wxToolBarExInfoItem* GetItem(int index) const;
    // The first item with that id, or null.
    wxToolBarExInfoItem* FindItem(int id) const;
    void Clear();

    // Writes "Enabled", "UsingLabels" and one member per non-separator item ("<id>": shown)
    // into object.
    bool Save(wxJSONValue& object) const;
    // Missing "Enabled" or item members mean shown; a missing "UsingLabels" keeps the flag.
    bool Load(const wxJSONValue& object);

    bool Attach(wxAuiToolBar* toolbar);
    // Moves to the next item to add, passing over separators (remembered as pending) and,
    // unless includeHidden, hidden items.
    bool NextTool(bool includeHidden);
    // Adds the current item (with a pending separator when a tool was added before it).
    bool RealizeTool();

    const wxString& GetName() const { return m_name; }
    const wxString& GetCaption() const { return m_caption; }
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    bool AreLabelsAllowed() const { return m_labelsAllowed; }
    void SetLabelsAllowed(bool allowed) { m_labelsAllowed = allowed; }
    bool IsUsingLabels() const { return m_usingLabels; }
    void SetUsingLabels(bool usingLabels) { m_usingLabels = usingLabels; }
    std::uint32_t GetModeMask() const { return m_modeMask; }
    void SetModeMask(std::uint32_t mask) { m_modeMask = mask; }

private:
    wxControl* CreateControl(const wxToolBarExInfoItem& item) const;

    wxString m_name;
    wxString m_caption;
    std::vector<std::unique_ptr<wxToolBarExInfoItem>> m_items;
    int m_cursor = -1;
    bool m_pendingSeparator = false;
    int m_added = 0;
    bool m_shown = true;
    bool m_labelsAllowed = true;
    bool m_usingLabels = false;
    wxAuiToolBar* m_toolbar = nullptr;
    std::uint32_t m_modeMask = 0;
};

// Owns the descriptions, in the order they were added.
class wxToolBarExManager
{
public:
    // Takes ownership; null is ignored.
    void AddToolBar(wxToolBarExInfo* info);
    int GetCount() const { return static_cast<int>(m_infos.size()); }
    wxToolBarExInfo* GetInfo(int index) const;
    // Exact, case-sensitive name; null / -1 when none.
    wxToolBarExInfo* FindInfo(const wxString& name) const;
    int FindIndex(const wxString& name) const;

    // Compact JSON: one member per description, named by its name.
    wxString SaveState() const;
    // False, and nothing changed, when the text does not parse (tolerantly). Descriptions
    // the text does not name keep their state.
    bool LoadState(const wxString& text);
    void Clear() { m_infos.clear(); }

private:
    std::vector<std::unique_ptr<wxToolBarExInfo>> m_infos;
};

// An AUI toolbar that a manager's description fills and that offers "Customize..." on a
// right click (only once the owner has named it).
class wxToolBarEx : public wxAuiToolBar
{
public:
    // Made hidden unless shown: a toolbar hidden only after it was made has been laid out and
    // painted at once on its first size, some milliseconds for nothing.
    wxToolBarEx(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                bool shown = true);
    ~wxToolBarEx() override;

    wxVisualAttributes GetDefaultAttributes() const override
    {
        return m_defaultAttributes.Get([this] { return wxAuiToolBar::GetDefaultAttributes(); });
    }

    const wxString& GetToolBarName() const { return m_toolBarName; }
    void SetToolBarName(const wxString& name) { m_toolBarName = name; }
    int GetCustomizeId() const { return m_customizeId; }

    // Removes every tool and deletes the controls placed on the toolbar.
    void ClearToolsAndControls();
    // The width the toolbar gives a label item showing label.
    int GetLabelWidth(const wxString& label) const;

private:
    void OnRightDown(wxMouseEvent& event);
    void OnCustomize(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    wxString m_toolBarName;
    std::unique_ptr<wxMenu> m_customizeMenu;
    int m_customizeId;
    KXDefaultAttributesCache m_defaultAttributes{this};
    // The controls hidden because the toolbar is too narrow for them; shown again as it grows.
    std::vector<wxWeakRef<wxWindow>> m_offForRoom;

    wxDECLARE_EVENT_TABLE();
};

// The spin field of the toolbars (range 0 to 255).
class CKXToolSpinCtrl : public wxSpinCtrl
{
public:
    using wxSpinCtrl::wxSpinCtrl;
};

// The program's toolbar look: a light vertical gradient with a thin line along the bottom,
// label rows at most 16 pixels high.
class CKXAuiToolBarArt : public wxAuiDefaultToolBarArt
{
public:
    wxAuiToolBarArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    wxSize GetLabelSize(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item) override;
};
