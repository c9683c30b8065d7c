// The system's role, control type and state numbers for what the accessibility bus reports.
#include <gtest/gtest.h>

#include <atspi/atspi-constants.h>

#include "platform/atspi/kxatspiroles.h"

namespace {

std::uint64_t Bits(std::initializer_list<AtspiStateType> states)
{
    std::uint64_t bits = 0;
    for (const AtspiStateType s : states)
        bits |= std::uint64_t{1} << s;
    return bits;
}

TEST(KXAtspiRoles, RolesMapToAccessibleRolesAndControlTypes)
{
    struct Case
    {
        AtspiRole role;
        int accessibleRole;
        int controlType;
    };
    for (const Case& c : {Case{ATSPI_ROLE_PUSH_BUTTON, 43, 50000}, Case{ATSPI_ROLE_ENTRY, 42, 50004},
                          Case{ATSPI_ROLE_PASSWORD_TEXT, 42, 50004}, Case{ATSPI_ROLE_CHECK_BOX, 44, 50002},
                          Case{ATSPI_ROLE_MENU, 12, 50011}, Case{ATSPI_ROLE_POPUP_MENU, 11, 50009},
                          Case{ATSPI_ROLE_CALENDAR, 47, 50001}, Case{ATSPI_ROLE_FRAME, 9, 50032},
                          Case{ATSPI_ROLE_PAGE_TAB_LIST, 60, 50018},
                          // Roles without a counterpart: a client area, a custom control.
                          Case{ATSPI_ROLE_INFO_BAR, 10, 50025}, Case{ATSPI_ROLE_INVALID, 10, 50025}}) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(kxAtspiAccessibleRole(c.role), c.accessibleRole);
        EXPECT_EQ(kxAtspiControlType(c.role), c.controlType);
    }
    EXPECT_EQ(kxAtspiAccessibleRole(-1), 10);
}

TEST(KXAtspiRoles, StatesMapToAccessibleStateBits)
{
    const std::uint64_t shown = Bits({ATSPI_STATE_ENABLED, ATSPI_STATE_VISIBLE, ATSPI_STATE_SHOWING});
    struct Case
    {
        AtspiRole role;
        std::uint64_t states;
        std::uint32_t expected;
    };
    for (const Case& c : {
             Case{ATSPI_ROLE_ENTRY, shown | Bits({ATSPI_STATE_EDITABLE, ATSPI_STATE_FOCUSED, ATSPI_STATE_FOCUSABLE}),
                  0x4 | 0x100000},
             Case{ATSPI_ROLE_PASSWORD_TEXT, shown | Bits({ATSPI_STATE_EDITABLE}), kKXStateProtected},
             // A text field that takes no typing is read-only.
             Case{ATSPI_ROLE_TEXT, shown, 0x40},
             Case{ATSPI_ROLE_LABEL, shown, 0},
             Case{ATSPI_ROLE_CHECK_BOX, shown | Bits({ATSPI_STATE_CHECKED}), 0x10},
             Case{ATSPI_ROLE_TREE_ITEM, shown | Bits({ATSPI_STATE_EXPANDABLE}), 0x400},
             Case{ATSPI_ROLE_TREE_ITEM, shown | Bits({ATSPI_STATE_EXPANDABLE, ATSPI_STATE_EXPANDED}), 0x200},
             // Not enabled is unavailable; visible but not showing is off screen.
             Case{ATSPI_ROLE_PUSH_BUTTON, Bits({ATSPI_STATE_VISIBLE}), 0x1 | 0x10000},
             Case{ATSPI_ROLE_PUSH_BUTTON, Bits({ATSPI_STATE_ENABLED}), 0x8000},
             // Sensitive without saying enabled, as a toolkit may say it, takes input.
             Case{ATSPI_ROLE_TEXT, Bits({ATSPI_STATE_SENSITIVE, ATSPI_STATE_VISIBLE, ATSPI_STATE_EDITABLE}), 0x10000},
         }) {
        SCOPED_TRACE(::testing::Message() << c.role << " " << c.states);
        EXPECT_EQ(kxAtspiAccessibleState(c.role, c.states), c.expected);
    }
}

} // namespace
