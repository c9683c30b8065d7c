// The most one entry of a package the program unpacks (an export template, an update) may
// hold. A package past it is refused with a message instead of filling memory or the disk.
#pragma once

#include <cstddef>

inline constexpr std::size_t kKXArchiveEntryLimit = 64u << 20;
