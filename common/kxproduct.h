// The product's own name and version texts, shared by every deliverable.
#pragma once

// File names, the log banner and message captions all use the product name.
inline constexpr const char kxPRODUCT_NAME[] = "Pellora";
// The version as written in files and shown to the user.
inline constexpr const char kxPRODUCT_VERSION[] = "4.1.0";
inline constexpr const char kxPRODUCT_BUILD_DATE[] = "2014.05.12";
// The product's web address, written into exported pages.
inline constexpr const char kxPRODUCT_HOMEPAGE[] = "https://www.pellora.app/";
// Where the product's help pages and questions are answered.
inline constexpr const char kxPRODUCT_SUPPORT_PAGE[] = "https://www.pellora.app/support/";
