// Presentations the import tests read, written through the presentation wrappers as a user's
// program would save them.
#pragma once

#include <filesystem>
#include <functional>

#include "export/office/automation/kxppt.h"

namespace kxtest {

// A 720 x 540 point deck of count blank slides, each holding a text box "Slide n"; extra runs on
// the deck before it is saved as .pptx at path. False when the program could not save it.
bool WritePptDeck(const std::filesystem::path& path, int count,
                  const std::function<void(KXPptPresentation&)>& extra = {});

} // namespace kxtest
