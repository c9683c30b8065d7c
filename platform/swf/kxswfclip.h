// Rewrites a prebuilt clip for inclusion in another movie: every character the clip defines
// gets a fresh id, and every reference to one (display list, bitmap fills, fonts, export
// names, init actions) follows. The clip's own timeline becomes a sprite.
#pragma once

#include "platform/swf/kxswfreader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The tags to add to the movie, in the clip's order: definitions and export names first, the
// sprite of the clip's timeline last. newId hands out the movie's ids (0 when none is left).
// Nothing on error: a tag whose ids are not known here, a reference to a character the clip
// does not define, or a malformed tag.
std::optional<std::vector<KXSWFTag>> kxImportClipTags(const KXSWFFile& clip,
                                                      const std::function<std::uint16_t()>& newId,
                                                      std::string& error);
