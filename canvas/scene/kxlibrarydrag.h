// The two drag formats of the resource library: one line of ASCII text (no terminating zero),
// the source project's session number, then ":" and an id for each dragged item. The number
// means something only inside this process, so a drop is taken only when its bytes are those
// of the last drag this process started. GUI thread only.
#pragma once

#include <string>
#include <vector>

inline constexpr const char kxRESOURCE_ITEMS_FORMAT[] = "CKXResourceItemInfo-IDs";
inline constexpr const char kxBASE_STYLES_FORMAT[] = "CKXBaseStyle-IDs";

// "7:10003:10007" for project 7 and ids 10003, 10007.
std::string kxMakeLibraryDragData(int projectNumber, const std::vector<int>& ids);

// False (nothing filled) with fewer than two pieces or a first piece that is not a number
// above 0; pieces that are not numbers of 0 or more are skipped. An empty last piece does not
// count.
bool kxParseLibraryDragData(const std::string& data, int& projectNumber, std::vector<int>& ids);

// A drag source records its bytes just before the drag runs; the drop side checks them.
void kxRememberLibraryDrag(const std::string& data);
bool kxIsOwnLibraryDrag(const std::string& data);
