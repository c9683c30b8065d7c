#include "platform/atspi/kxatspiroles.h"

#include <atspi/atspi.h>

namespace {

struct RoleNumbers
{
    AtspiRole atspi;
    int accessibleRole;
    int controlType;
};

// Windows-side numbers: Active Accessibility roles (1 title bar .. 64 outline button) and
// automation control types (50000 button .. 50038 separator).
constexpr RoleNumbers kRoles[] = {
    {ATSPI_ROLE_TITLE_BAR, 1, 50037},
    {ATSPI_ROLE_MENU_BAR, 2, 50010},
    {ATSPI_ROLE_SCROLL_BAR, 3, 50014},
    {ATSPI_ROLE_ALERT, 8, 50032},
    {ATSPI_ROLE_NOTIFICATION, 8, 50032},
    {ATSPI_ROLE_FRAME, 9, 50032},
    {ATSPI_ROLE_WINDOW, 9, 50032},
    {ATSPI_ROLE_CANVAS, 10, 50033},
    {ATSPI_ROLE_DRAWING_AREA, 10, 50033},
    {ATSPI_ROLE_APPLICATION, 14, 50032},
    {ATSPI_ROLE_DOCUMENT_FRAME, 15, 50030},
    {ATSPI_ROLE_DOCUMENT_TEXT, 15, 50030},
    {ATSPI_ROLE_DOCUMENT_WEB, 15, 50030},
    {ATSPI_ROLE_DOCUMENT_EMAIL, 15, 50030},
    {ATSPI_ROLE_DOCUMENT_PRESENTATION, 15, 50030},
    {ATSPI_ROLE_DOCUMENT_SPREADSHEET, 15, 50030},
    {ATSPI_ROLE_PANEL, 16, 50033},
    {ATSPI_ROLE_FILLER, 16, 50033},
    {ATSPI_ROLE_SCROLL_PANE, 16, 50033},
    {ATSPI_ROLE_SPLIT_PANE, 16, 50033},
    {ATSPI_ROLE_ROOT_PANE, 16, 50033},
    {ATSPI_ROLE_LAYERED_PANE, 16, 50033},
    {ATSPI_ROLE_GLASS_PANE, 16, 50033},
    {ATSPI_ROLE_OPTION_PANE, 16, 50033},
    {ATSPI_ROLE_INTERNAL_FRAME, 16, 50033},
    {ATSPI_ROLE_VIEWPORT, 16, 50033},
    {ATSPI_ROLE_CHART, 17, 50006},
    {ATSPI_ROLE_DIALOG, 18, 50032},
    {ATSPI_ROLE_FILE_CHOOSER, 18, 50032},
    {ATSPI_ROLE_COLOR_CHOOSER, 18, 50032},
    {ATSPI_ROLE_FONT_CHOOSER, 18, 50032},
    {ATSPI_ROLE_GROUPING, 20, 50026},
    {ATSPI_ROLE_FORM, 20, 50026},
    {ATSPI_ROLE_SECTION, 20, 50026},
    {ATSPI_ROLE_SEPARATOR, 21, 50038},
    {ATSPI_ROLE_TOOL_BAR, 22, 50021},
    {ATSPI_ROLE_STATUS_BAR, 23, 50017},
    {ATSPI_ROLE_TABLE, 24, 50036},
    {ATSPI_ROLE_TREE_TABLE, 24, 50036},
    {ATSPI_ROLE_COLUMN_HEADER, 25, 50035},
    {ATSPI_ROLE_TABLE_COLUMN_HEADER, 25, 50035},
    {ATSPI_ROLE_ROW_HEADER, 26, 50035},
    {ATSPI_ROLE_TABLE_ROW_HEADER, 26, 50035},
    {ATSPI_ROLE_TABLE_ROW, 28, 50029},
    {ATSPI_ROLE_TABLE_CELL, 29, 50029},
    {ATSPI_ROLE_LINK, 30, 50005},
    {ATSPI_ROLE_LIST, 33, 50008},
    {ATSPI_ROLE_LIST_BOX, 33, 50008},
    {ATSPI_ROLE_LIST_ITEM, 34, 50007},
    {ATSPI_ROLE_TREE, 35, 50023},
    {ATSPI_ROLE_TREE_ITEM, 36, 50024},
    {ATSPI_ROLE_PAGE_TAB, 37, 50019},
    {ATSPI_ROLE_PAGE, 38, 50033},
    {ATSPI_ROLE_ICON, 40, 50006},
    {ATSPI_ROLE_IMAGE, 40, 50006},
    {ATSPI_ROLE_DESKTOP_ICON, 40, 50006},
    {ATSPI_ROLE_LABEL, 41, 50020},
    {ATSPI_ROLE_STATIC, 41, 50020},
    {ATSPI_ROLE_CAPTION, 41, 50020},
    {ATSPI_ROLE_HEADING, 41, 50020},
    {ATSPI_ROLE_PARAGRAPH, 41, 50020},
    {ATSPI_ROLE_ACCELERATOR_LABEL, 41, 50020},
    {ATSPI_ROLE_TEXT, 42, 50004},
    {ATSPI_ROLE_ENTRY, 42, 50004},
    {ATSPI_ROLE_PASSWORD_TEXT, 42, 50004},
    {ATSPI_ROLE_EDITBAR, 42, 50004},
    {ATSPI_ROLE_TERMINAL, 42, 50030},
    {ATSPI_ROLE_PUSH_BUTTON, 43, 50000},
    {ATSPI_ROLE_TOGGLE_BUTTON, 43, 50000},
    {ATSPI_ROLE_CHECK_BOX, 44, 50002},
    {ATSPI_ROLE_RADIO_BUTTON, 45, 50013},
    {ATSPI_ROLE_COMBO_BOX, 46, 50003},
    {ATSPI_ROLE_CALENDAR, 47, 50001},
    {ATSPI_ROLE_DATE_EDITOR, 47, 50001},
    {ATSPI_ROLE_PROGRESS_BAR, 48, 50012},
    {ATSPI_ROLE_LEVEL_BAR, 48, 50012},
    {ATSPI_ROLE_DIAL, 49, 50015},
    {ATSPI_ROLE_SLIDER, 51, 50015},
    {ATSPI_ROLE_SPIN_BUTTON, 52, 50016},
    {ATSPI_ROLE_ANIMATION, 54, 50006},
    {ATSPI_ROLE_MATH, 55, 50020},
    {ATSPI_ROLE_PUSH_BUTTON_MENU, 57, 50031},
    {ATSPI_ROLE_PAGE_TAB_LIST, 60, 50018},
    {ATSPI_ROLE_TIMER, 61, 50020},
    {ATSPI_ROLE_POPUP_MENU, 11, 50009},
    // A menu in AT-SPI is the item that opens it; that item is what the user clicks.
    {ATSPI_ROLE_MENU, 12, 50011},
    {ATSPI_ROLE_MENU_ITEM, 12, 50011},
    {ATSPI_ROLE_CHECK_MENU_ITEM, 12, 50011},
    {ATSPI_ROLE_RADIO_MENU_ITEM, 12, 50011},
    {ATSPI_ROLE_TEAROFF_MENU_ITEM, 12, 50011},
    {ATSPI_ROLE_TOOL_TIP, 13, 50022},
};

const RoleNumbers* Find(int atspiRole)
{
    for (const RoleNumbers& r : kRoles)
        if (r.atspi == atspiRole)
            return &r;
    return nullptr;
}

bool Has(std::uint64_t states, AtspiStateType state)
{
    return (states >> state) & 1;
}

} // namespace

int kxAtspiAccessibleRole(int atspiRole)
{
    const RoleNumbers* r = Find(atspiRole);
    return r ? r->accessibleRole : kKXRoleClient;
}

int kxAtspiControlType(int atspiRole)
{
    const RoleNumbers* r = Find(atspiRole);
    return r ? r->controlType : kKXControlTypeCustom;
}

std::uint32_t kxAtspiAccessibleState(int atspiRole, std::uint64_t states)
{
    struct Bit
    {
        AtspiStateType state;
        std::uint32_t bit;
    };
    static constexpr Bit kBits[] = {
        {ATSPI_STATE_SELECTED, 0x2},         {ATSPI_STATE_FOCUSED, 0x4},
        {ATSPI_STATE_PRESSED, 0x8},          {ATSPI_STATE_CHECKED, 0x10},
        {ATSPI_STATE_INDETERMINATE, 0x20},   {ATSPI_STATE_READ_ONLY, 0x40},
        {ATSPI_STATE_IS_DEFAULT, 0x100},     {ATSPI_STATE_EXPANDED, 0x200},
        {ATSPI_STATE_BUSY, 0x800},           {ATSPI_STATE_ANIMATED, 0x4000},
        {ATSPI_STATE_RESIZABLE, 0x20000},    {ATSPI_STATE_FOCUSABLE, 0x100000},
        {ATSPI_STATE_SELECTABLE, 0x200000},  {ATSPI_STATE_VISITED, 0x800000},
        {ATSPI_STATE_MULTISELECTABLE, 0x1000000}, {ATSPI_STATE_HAS_POPUP, 0x40000000},
    };
    std::uint32_t out = 0;
    for (const Bit& b : kBits)
        if (Has(states, b.state))
            out |= b.bit;
    // A toolkit may say only that an object is sensitive (GTK 4 does).
    if (!Has(states, ATSPI_STATE_ENABLED) && !Has(states, ATSPI_STATE_SENSITIVE))
        out |= 0x1; // unavailable
    if (Has(states, ATSPI_STATE_EXPANDABLE) && !Has(states, ATSPI_STATE_EXPANDED))
        out |= 0x400; // collapsed
    if (!Has(states, ATSPI_STATE_VISIBLE))
        out |= 0x8000; // invisible
    else if (!Has(states, ATSPI_STATE_SHOWING))
        out |= 0x10000; // off screen
    if (kxAtspiIsPassword(atspiRole))
        out |= kKXStateProtected;
    // A text field that takes no typing reads as read-only, as such a field does elsewhere.
    if ((atspiRole == ATSPI_ROLE_TEXT || atspiRole == ATSPI_ROLE_ENTRY || atspiRole == ATSPI_ROLE_PASSWORD_TEXT)
        && !Has(states, ATSPI_STATE_EDITABLE))
        out |= 0x40;
    return out;
}

bool kxAtspiIsApplication(int atspiRole)
{
    return atspiRole == ATSPI_ROLE_APPLICATION;
}

bool kxAtspiIsPassword(int atspiRole)
{
    return atspiRole == ATSPI_ROLE_PASSWORD_TEXT;
}

bool kxAtspiIsMenu(int atspiRole)
{
    switch (atspiRole) {
    case ATSPI_ROLE_MENU_BAR:
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
    case ATSPI_ROLE_COMBO_BOX:
        return true;
    default:
        return false;
    }
}
