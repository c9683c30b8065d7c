// Shared by the SWF writer's tests: the independent reader's view of a movie and small tag
// builders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/swf/kxswfreader.h"

namespace swftest {

// What python3-yaswfp reads from the movie (see fixtures/swfsummary.py), or nullopt with the
// reason in why when it fails on the file.
std::optional<std::string> YaswfpSummary(const std::filesystem::path& movie, std::string* why = nullptr);

// The movie read back with our own reader; fails the calling test when it cannot be read.
KXSWFFile ReadBack(const std::filesystem::path& movie);

// The file's bytes after its 8-byte header, inflated when it is CWS.
std::vector<std::uint8_t> UncompressedBody(const std::filesystem::path& movie);

// Action records of `Prez.InitialStart();`, assembled by hand.
std::vector<std::uint8_t> InitialStartActions();

// Character id a tag defines, or nullopt for tags that define none.
std::optional<std::uint16_t> DefinedId(const KXSWFTag& tag);

std::uint16_t U16At(const std::vector<std::uint8_t>& body, std::size_t at);

} // namespace swftest
