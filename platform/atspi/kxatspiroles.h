// The system's numbers for what AT-SPI reports: Active Accessibility roles and states,
// automation control types. Stored records carry these, whatever the desktop underneath.
#pragma once

#include <cstdint>

inline constexpr int kKXControlTypeCustom = 50025;
inline constexpr int kKXRoleClient = 10;
inline constexpr std::uint32_t kKXStateProtected = 0x20000000;

// Active Accessibility role of an AT-SPI role; the client role for roles without one.
int kxAtspiAccessibleRole(int atspiRole);
// Automation control type of an AT-SPI role; the custom control for roles without one.
int kxAtspiControlType(int atspiRole);
// Active Accessibility state bits from AT-SPI state bits (KXAtspiNode::States) and the role.
std::uint32_t kxAtspiAccessibleState(int atspiRole, std::uint64_t states);

bool kxAtspiIsApplication(int atspiRole);
bool kxAtspiIsPassword(int atspiRole);
// A menu bar, a menu or an item of one, or a combo box, whose list is a menu of its own.
bool kxAtspiIsMenu(int atspiRole);
