// The welcome page on the main frame's client window and the recent-projects list behind it.
#include <algorithm>

#include <wx/aui/tabmdi.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/tooltip.h>

#include "document/kxdocumentui.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "platform/json/jsonvalue.h"
#include "platform/keybinder/keybinder.h"

namespace {

// Ids tie the page to the recent list: an id minus 5051 is the entry's index in m_recentFiles, so
// 5053 means index 2. Clicking a row queues its id as a menu command, and a right click stores it
// in m_chosenRecentId for the popup's Remove and Open Folder commands. The first five rows of the
// item table therefore have to stay in list order.
enum : int
{
    kWelcomeRecentFirstId = 5051,
    kWelcomeRecentShown = 5,
    kWelcomeRemoveRecentId = 17103,
    kWelcomeOpenFolderId = 17104,
    kWelcomeIconGap = 8,
};

// Stands in for the picture's size when no picture was loaded, so the items are still centred as
// one block.
const wxSize kWelcomeNominalSize(665, 505);
// Fills the window around the picture and also lies under the picture's transparent parts, so no
// seam shows between them.
const wxColour kWelcomeGrey("#666666");
// Holds a JSON array of path strings, newest first.
constexpr const char kWelcomeRecentKey[] = "editor.recentprojects";
constexpr const char kWelcomeLimitKey[] = "general.recentfiles";
constexpr int kWelcomeDefaultLimit = 10;

CKXConfigsTableMan* WelcomeSettings()
{
    return KXConfig::Get()->GetConfigTable();
}

// Built once per run; its labels keep the language of that moment.
std::vector<CKXMainFrame::WelcomeItem>& WelcomeItemTable()
{
    static std::vector<CKXMainFrame::WelcomeItem> items = [] {
        std::vector<CKXMainFrame::WelcomeItem> table;
        // Rows 0 to 4 get ids 5051 to 5055 and y positions 280 to 400. They start hidden and
        // without text; UpdateWelcomeRecentItems fills them by index, which is why they must come
        // first in the table.
        for (int i = 0; i < kWelcomeRecentShown; ++i)
            table.push_back({kWelcomeRecentFirstId + i, wxPoint(50, 280 + 30 * i), wxSize(), 1, wxString(),
                             wxString(), false});
        // The size stays empty here because it depends on the font and icon; OnWelcomePaint
        // measures it. The number after it is an index into WelcomeIconNames.
        table.push_back({16004, wxPoint(50, 140), wxSize(), 0, _("Open"), _("Open existing project"), true});
        table.push_back(
            {16002, wxPoint(50, 170), wxSize(), 2, _("New Capture"), _("Capture your computer screen"), true});
        table.push_back({16001, wxPoint(50, 200), wxSize(), 3, _("New Project"), _("Create new project"), true});
        table.push_back(
            {17087, wxPoint(350, 170), wxSize(), 5, _("Support Center"), kxPRODUCT_SUPPORT_PAGE, true});
        table.push_back({17084, wxPoint(350, 200), wxSize(), 6, _("Help"), wxString(), true});
        return table;
    }();
    return items;
}

// With project windows open the client window is theirs: its own layout paints and
// handles it.
bool WelcomePageCovered(wxAuiMDIClientWindow* client)
{
    // A null client counts as covered, so a caller that gets false may use the client window
    // without a further check.
    return !client || client->GetPageCount() > 0;
}

// Drops the folder and caps the name at 30 characters: a 31-character name becomes its first 27
// plus three dots, while one of exactly 30 stays whole. The full path remains available as the
// row's tooltip.
wxString WelcomeRecentLabel(const wxString& path)
{
    const wxString name = wxFileName(path).GetFullName();
    return name.length() > 30 ? name.Left(27) + "..." : name;
}

// Each "Recent Projects" submenu is greyed while the list is empty: opened, an empty submenu
// is a blank box with nothing to pick.
void EnableRecentMenus(const wxFileHistory& history)
{
    for (wxObject* held : history.GetMenus()) {
        auto* menu = wxDynamicCast(held, wxMenu);
        wxMenu* parent = menu ? menu->GetParent() : nullptr;
        // A menu that hangs under no other menu has no parent item to grey.
        if (!parent)
            continue;
        for (wxMenuItem* item : parent->GetMenuItems())
            if (item->GetSubMenu() == menu)
                item->Enable(history.GetCount() > 0);
    }
}

} // namespace

// The order matters: items refer to icons by position, so inserting a name in the middle would
// shift the icons of the items after it. The array is static, which keeps the returned span valid.
std::span<const char* const> CKXMainFrame::WelcomeIconNames()
{
    static constexpr const char* kNames[] = {"open_16",     "mwproj_16",       "new_capture_16", "new_blank_16",
                                             "homepage_16", "helpcontents_16", "info_16"};
    return kNames;
}

void CKXMainFrame::InitWelcomePage()
{
    KXUI* ui = KXUI::Get();
    // Emptied first so that a repeated call does not append a second set and leave the indexes
    // pointing at old icons.
    m_welcomeIcons.clear();
    for (const char* name : WelcomeIconNames()) {
        // A missing icon keeps its slot as an invalid one: its item is drawn as text.
        m_welcomeIcons.push_back(ui->GetBitmap(name, KXICON_NORMAL, 0));
    }
    // Until this is set the pointer is null, and the handlers and UpdateWelcomeRecentItems test
    // for that before they touch an item.
    m_welcomeItems = &WelcomeItemTable();

    wxImage picture;
    const wxString picturePath = KXConfig::Get()->GetAppDir() + "/resources/images/welcome.png";
    if (wxFileName::FileExists(picturePath) && picture.LoadFile(picturePath, wxBITMAP_TYPE_ANY)) {
        // The picture is flattened onto grey once, so each paint can copy it without transparency.
        // If the file is missing or fails to load, the bitmap stays invalid and the page shows its
        // items on plain grey.
        m_welcomeBitmap.Create(picture.GetWidth(), picture.GetHeight());
        wxMemoryDC dc(m_welcomeBitmap);
        dc.SetBackground(wxBrush(kWelcomeGrey));
        dc.Clear();
        dc.DrawBitmap(wxBitmap(picture), 0, 0, true);
    }
    m_lastPointer = wxPoint(-1, -1);
    m_hoveredItem = -1;

    wxWindow* client = GetClientWindow();
    // A pushed handler sees the client window's events before the window itself does. Each method
    // bound here must call Skip for an event the window should still get. wxWidgets requires a
    // pushed handler to be removed before its window is destroyed.
    m_welcomeHandler = new wxEvtHandler;
    m_welcomeHandler->Bind(wxEVT_PAINT, &CKXMainFrame::OnWelcomePaint, this);
    m_welcomeHandler->Bind(wxEVT_MOTION, &CKXMainFrame::OnWelcomeMotion, this);
    m_welcomeHandler->Bind(wxEVT_LEAVE_WINDOW, &CKXMainFrame::OnWelcomeLeave, this);
    m_welcomeHandler->Bind(wxEVT_LEFT_DOWN, &CKXMainFrame::OnWelcomeLeftDown, this);
    m_welcomeHandler->Bind(wxEVT_RIGHT_UP, &CKXMainFrame::OnWelcomeRightUp, this);
    m_welcomeHandler->Bind(wxEVT_SIZE, &CKXMainFrame::OnWelcomeSize, this);
    m_welcomeHandler->Bind(wxEVT_ERASE_BACKGROUND, &CKXMainFrame::OnWelcomeEraseBackground, this);
    client->PushEventHandler(m_welcomeHandler);
    // wxAutoBufferedPaintDC needs this style: the paint handler draws the whole background itself.
    client->SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// Gives the top left corner of the centred picture in client coordinates. A client of 865 by 705
// with the nominal 665 by 505 gives (100, 100). In a smaller window the result is negative, which
// crops the picture on both sides; the shift rounds down, so -65 becomes -33.
wxPoint CKXMainFrame::GetWelcomeOrigin() const
{
    const wxSize client = GetClientWindow() ? GetClientWindow()->GetClientSize() : wxSize();
    const wxSize picture = m_welcomeBitmap.IsOk() ? m_welcomeBitmap.GetSize() : kWelcomeNominalSize;
    return wxPoint((client.x - picture.x) >> 1, (client.y - picture.y) >> 1);
}

// The rectangle is relative to the picture, not the window; add GetWelcomeOrigin before using it
// on screen. The index must be valid, as nothing is checked here.
wxRect CKXMainFrame::WelcomeItemRect(int index) const
{
    const WelcomeItem& item = (*m_welcomeItems)[size_t(index)];
    return wxRect(item.position, item.size);
}

// Returns the index of the first visible item under a point in client coordinates, or -1. It
// relies on the sizes measured by the last paint: an item not yet painted has an empty rectangle
// and cannot be hit.
int CKXMainFrame::HitTestWelcomeItem(const wxPoint& point) const
{
    if (!m_welcomeItems)
        return -1;
    const wxPoint local = point - GetWelcomeOrigin();
    for (size_t i = 0; i < m_welcomeItems->size(); ++i) {
        const WelcomeItem& item = (*m_welcomeItems)[i];
        if (item.visible && wxRect(item.position, item.size).Contains(local))
            return int(i);
    }
    return -1;
}

void CKXMainFrame::OnWelcomePaint(wxPaintEvent& event)
{
    if (WelcomePageCovered(GetClientWindow())) {
        event.Skip();
        return;
    }
    wxWindow* client = GetClientWindow();
    // Created before the null test below, because a paint handler must construct a paint DC to
    // mark the area as drawn; otherwise the system may keep sending paint events.
    wxAutoBufferedPaintDC dc(client);
    if (!m_welcomeItems)
        return;
    dc.SetBackground(wxBrush(kWelcomeGrey));
    dc.Clear();
    const wxPoint origin = GetWelcomeOrigin();
    // From here on drawing uses picture coordinates, the same ones the item positions are given
    // in. Clear comes earlier and covers the whole window.
    dc.SetDeviceOrigin(origin.x, origin.y);
    if (m_welcomeBitmap.IsOk())
        dc.DrawBitmap(m_welcomeBitmap, 0, 0, false);
    dc.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    dc.SetTextForeground(*wxBLACK);
    for (size_t i = 0; i < m_welcomeItems->size(); ++i) {
        WelcomeItem& item = (*m_welcomeItems)[i];
        if (!item.visible)
            continue;
        const bool hasIcon =
            item.icon >= 0 && size_t(item.icon) < m_welcomeIcons.size() && m_welcomeIcons[size_t(item.icon)].IsOk();
        const wxSize iconSize = hasIcon ? m_welcomeIcons[size_t(item.icon)].GetSize() : wxSize();
        const wxSize textSize = item.label.empty() ? wxSize() : dc.GetTextExtent(item.label);
        // With both parts present the gap counts towards the width: a 60 by 15 label beside a 16
        // by 16 icon gives 84 by 16. The result is stored in the item because hit testing and
        // hover repainting read it later.
        if (iconSize != wxSize() && textSize != wxSize())
            item.size = wxSize(textSize.x + iconSize.x + kWelcomeIconGap, std::max(textSize.y, iconSize.y));
        else if (textSize != wxSize())
            item.size = textSize;
        else
            item.size = iconSize;
        // Icon and text are both placed up from this line, so their lower edges agree even when
        // their heights differ.
        const int bottom = item.position.y + item.size.y - 1;
        if (hasIcon)
            dc.DrawBitmap(m_welcomeIcons[size_t(item.icon)], item.position.x, bottom - iconSize.y, true);
        if (!item.label.empty()) {
            dc.SetTextForeground(int(i) == m_hoveredItem ? *wxBLUE : *wxBLACK);
            dc.DrawText(item.label, item.position.x + iconSize.x + kWelcomeIconGap, bottom - textSize.y);
        }
    }
    // The heading appears only when there is at least one entry to list beneath it.
    if (m_recentFiles.GetCount() > 0) {
        dc.SetFont(wxFont(13, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
        dc.SetTextForeground(*wxBLUE);
        dc.DrawText(_("Recent projects"), 35, 245);
    }
    // Queued, so the page reaches the screen before the task starts.
    if (m_afterFirstPaint)
        CallAfter(&CKXMainFrame::RunAfterFirstPaint);
}

void CKXMainFrame::OnWelcomeMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!m_welcomeItems || WelcomePageCovered(GetClientWindow()))
        return;
    wxWindow* client = GetClientWindow();
    m_lastPointer = event.GetPosition();
    const int index = HitTestWelcomeItem(event.GetPosition());
    // Only a change of item repaints, and only the old and new rectangles. Since the two indexes
    // differ, at least one is not -1, so there is something to refresh.
    if (index != m_hoveredItem) {
        wxRect dirty;
        if (m_hoveredItem >= 0)
            dirty = WelcomeItemRect(m_hoveredItem);
        if (index >= 0)
            dirty = dirty.IsEmpty() ? WelcomeItemRect(index) : dirty.Union(WelcomeItemRect(index));
        // Item rectangles are relative to the picture, while RefreshRect expects client
        // coordinates.
        dirty.Offset(GetWelcomeOrigin());
        client->RefreshRect(dirty, false);
        m_hoveredItem = index;
    }
    if (index < 0) {
        client->UnsetToolTip();
        client->SetCursor(wxNullCursor);
    } else {
        client->SetToolTip((*m_welcomeItems)[size_t(index)].toolTip);
        client->SetCursor(wxCursor(wxCURSOR_HAND));
    }
}

// Also called by the click handlers, so the tooltip and hand cursor are gone before a command or
// popup menu follows.
void CKXMainFrame::OnWelcomeLeave(wxMouseEvent& event)
{
    if (WelcomePageCovered(GetClientWindow())) {
        event.Skip();
        return;
    }
    GetClientWindow()->UnsetToolTip();
    GetClientWindow()->SetCursor(wxNullCursor);
}

void CKXMainFrame::OnWelcomeLeftDown(wxMouseEvent& event)
{
    if (WelcomePageCovered(GetClientWindow())) {
        event.Skip();
        return;
    }
    if (!m_welcomeItems)
        return;
    OnWelcomeLeave(event);
    const int index = HitTestWelcomeItem(event.GetPosition());
    if (index < 0)
        return;
    // The click becomes an ordinary menu command with the item's id, so it takes the same route as
    // a menu choice. It is queued, so the command runs after this mouse handler has returned;
    // QueueEvent takes ownership of the event.
    auto* command = new wxCommandEvent(wxEVT_MENU, (*m_welcomeItems)[size_t(index)].id);
    command->SetEventObject(this);
    QueueEvent(command);
}

void CKXMainFrame::OnWelcomeRightUp(wxMouseEvent& event)
{
    if (WelcomePageCovered(GetClientWindow())) {
        event.Skip();
        return;
    }
    if (!m_welcomeItems)
        return;
    OnWelcomeLeave(event);
    const int index = HitTestWelcomeItem(event.GetPosition());
    if (index < 0)
        return;
    // Remembered because the Remove and Open Folder commands carry their own ids and do not say
    // which row was meant.
    m_chosenRecentId = (*m_welcomeItems)[size_t(index)].id;
    // Only ids 5051 to 5055 get the popup menu; the fixed items such as Open have none.
    if (m_chosenRecentId < kWelcomeRecentFirstId || m_chosenRecentId >= kWelcomeRecentFirstId + kWelcomeRecentShown)
        return;
    wxMenu menu;
    // Reuses the row's own id, so Open here does the same as a left click on the row.
    menu.Append(m_chosenRecentId, _("Open"));
    menu.Append(kWelcomeRemoveRecentId, _("Remove"));
    menu.AppendSeparator();
    menu.Append(kWelcomeOpenFolderId, _("Open Folder"));
    // The menu's commands travel up from the client window to this frame.
    GetClientWindow()->PopupMenu(&menu, event.GetPosition());
}

void CKXMainFrame::OnWelcomeSize(wxSizeEvent& event)
{
    // The origin moves with the window size, so the whole page has to be redrawn, not just the
    // newly exposed strip.
    GetClientWindow()->Refresh(false);
    event.Skip();
}

void CKXMainFrame::OnWelcomeEraseBackground(wxEraseEvent& event)
{
    // Without Skip the event counts as handled and nothing is erased, which avoids a flash before
    // the page paints itself.
    if (WelcomePageCovered(GetClientWindow()))
        event.Skip();
}

// Copies the head of the recent list into the first five items and hides the rows left over. With
// three entries, rows 0 to 2 show and rows 3 and 4 are hidden. The submenus are updated first, so
// that happens even before the page exists. Call it after each change to the list.
void CKXMainFrame::UpdateWelcomeRecentItems()
{
    EnableRecentMenus(m_recentFiles);
    if (!m_welcomeItems)
        return;
    for (size_t i = 0; i < size_t(kWelcomeRecentShown); ++i) {
        WelcomeItem& item = (*m_welcomeItems)[i];
        if (i < m_recentFiles.GetCount()) {
            const wxString path = m_recentFiles.GetHistoryFile(i);
            item.label = WelcomeRecentLabel(path);
            item.toolTip = path;
            item.visible = true;
        } else {
            item.visible = false;
        }
    }
    if (GetClientWindow())
        GetClientWindow()->Refresh(false);
}

void CKXMainFrame::LoadRecentFiles()
{
    while (m_recentFiles.GetCount() > 0)
        m_recentFiles.RemoveFileFromHistory(0);
    CKXConfigsTableMan* settings = WelcomeSettings();
    const int limit = settings->GetInt(kWelcomeLimitKey, kWelcomeDefaultLimit);
    const wxJSONValue paths = settings->GetJSON(kWelcomeRecentKey);
    // Anything but an array counts as an empty list. A zero or negative limit leaves the loop
    // below with nothing to do.
    const int count = paths.IsArray() ? std::min(paths.Size(), limit) : 0;
    // AddFileToHistory puts each path at the front, so the stored list is read backwards to keep
    // its order. With A, B, C stored and a limit of 2, B is added and then A, giving A, B. Nothing
    // is saved here, so C stays in the settings until the next save.
    for (int i = count - 1; i >= 0; --i) {
        const wxString path = paths[i].AsString();
        if (!path.empty())
            m_recentFiles.AddFileToHistory(path);
    }
    UpdateWelcomeRecentItems();
}

void CKXMainFrame::SaveRecentFiles()
{
    wxJSONValue paths(wxJSONTYPE_ARRAY);
    for (size_t i = 0; i < m_recentFiles.GetCount(); ++i)
        paths.Append(m_recentFiles.GetHistoryFile(i));
    WelcomeSettings()->SetJSON(kWelcomeRecentKey, paths);
}

void CKXMainFrame::AttachRecentMenu(wxMenu* menu)
{
    if (!menu)
        return;
    // UseMenu registers the menu for later changes, and AddFilesToMenu fills this one with the
    // present entries. The overload without an argument would add them to the already attached
    // menus again.
    m_recentFiles.UseMenu(menu);
    m_recentFiles.AddFilesToMenu(menu);
    EnableRecentMenus(m_recentFiles);
}

// The history keeps plain pointers to its menus, so a menu must be detached before it is deleted.
void CKXMainFrame::DetachRecentMenu(wxMenu* menu)
{
    if (menu)
        m_recentFiles.RemoveMenu(menu);
}

void CKXMainFrame::AddRecentFile(const wxString& path)
{
    const int limit = std::max(0, WelcomeSettings()->GetInt(kWelcomeLimitKey, kWelcomeDefaultLimit));
    // Makes room before adding: with a limit of 10 and ten entries, the oldest goes and a new path
    // takes the list back to ten. The test for a count above zero ends the loop at limit 0, where
    // the second condition is true even for an empty list.
    while (m_recentFiles.GetCount() > 0 && m_recentFiles.GetCount() >= size_t(limit))
        m_recentFiles.RemoveFileFromHistory(m_recentFiles.GetCount() - 1);
    // A limit of 0 turns the list off: the loop above has emptied it and nothing is added.
    if (limit > 0)
        m_recentFiles.AddFileToHistory(path);
    SaveRecentFiles();
    UpdateWelcomeRecentItems();
}

void CKXMainFrame::RemoveRecentFile(const wxString& path)
{
    // Runs from the end so that a removal does not shift entries still to be checked. The
    // comparison is exact, including letter case.
    for (size_t i = m_recentFiles.GetCount(); i-- > 0;) {
        if (m_recentFiles.GetHistoryFile(i) == path)
            m_recentFiles.RemoveFileFromHistory(i);
    }
    SaveRecentFiles();
    UpdateWelcomeRecentItems();
}

// Keeps the first entries and drops the rest: with five entries and first 3, indexes 4 and 3 go
// and 0 to 2 stay. Zero or a negative value empties the list; a value at or above the count
// removes nothing.
void CKXMainFrame::TrimRecentFiles(int first)
{
    for (size_t i = m_recentFiles.GetCount(); i-- > size_t(std::max(first, 0));)
        m_recentFiles.RemoveFileFromHistory(i);
    SaveRecentFiles();
    UpdateWelcomeRecentItems();
}

// A project that is not there now may come back (a disk not mounted, a share offline): the user
// decides whether its entry goes.
void CKXMainFrame::OnRecentFile(wxCommandEvent& event)
{
    // An id below 5051 wraps to a huge unsigned number and fails the range test below.
    const size_t index = size_t(event.GetId() - kWelcomeRecentFirstId);
    if (index < m_recentFiles.GetCount()) {
        // Copied before the project is opened, since the list may change meanwhile; the index is
        // not used again after OpenProjectFile.
        const wxString path = m_recentFiles.GetHistoryFile(index);
        if (!path.empty()) {
            if (wxFileName::FileExists(path)) {
                OpenProjectFile(path);
            } else if (kxGetDocumentUI().Message(
                           wxString::Format(_("Cannot open file: %s.\nDo you want to remove this entry from history?"),
                                            path),
                           kxPRODUCT_NAME, wxYES_NO | wxICON_QUESTION, this) == wxYES) {
                m_recentFiles.RemoveFileFromHistory(index);
            }
        }
    }
    SaveRecentFiles();
    UpdateWelcomeRecentItems();
}

void CKXMainFrame::OnRemoveRecentFile(wxCommandEvent&)
{
    const int index = m_chosenRecentId - kWelcomeRecentFirstId;
    // m_chosenRecentId holds whatever was last right-clicked, even a fixed item, so the index is
    // checked against the current list before use.
    if (index >= 0 && size_t(index) < m_recentFiles.GetCount())
        m_recentFiles.RemoveFileFromHistory(size_t(index));
    SaveRecentFiles();
    UpdateWelcomeRecentItems();
}

void CKXMainFrame::OnOpenRecentFolder(wxCommandEvent&)
{
    const int index = m_chosenRecentId - kWelcomeRecentFirstId;
    if (index < 0 || size_t(index) >= m_recentFiles.GetCount())
        return;
    const wxString path = m_recentFiles.GetHistoryFile(size_t(index));
    // The project file itself is tested, not its folder, so a deleted project gives the message
    // even if the folder remains. wxPATH_GET_VOLUME keeps the drive letter on Windows, without
    // which the folder would be looked up on the current drive.
    if (wxFileName::FileExists(path))
        kxShellExecute(wxFileName(path).GetPath(wxPATH_GET_VOLUME), wxString());
    else
        kxGetDocumentUI().Message(_("The file no longer exists"), kxPRODUCT_NAME, wxOK | wxCENTRE, this);
}
