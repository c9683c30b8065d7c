// A presentation written through the PowerPoint wrappers the way the PowerPoint export writes
// one: a title-only slide with a title, a filled rectangle with a shadow, a text box with a
// bulleted list and a link, a picture with a fade entrance and a wipe transition; a blank
// slide with a table, a group and a timed advance.
#pragma once

#include <filesystem>

namespace kxtest {

// Builds the presentation and saves it with SaveAs's format. False when a wrapper came back
// empty or a write was refused.
bool WriteSamplePresentation(const std::filesystem::path& pptx, const std::filesystem::path& png, long format = 24);

// A short 8 kHz mono WAV of samples samples.
void WriteWav(const std::filesystem::path& path, int samples);

} // namespace kxtest
