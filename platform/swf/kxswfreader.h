// Reads SWF files: the header (FWS, or CWS inflated) and the tags, each with its body. The
// clip import reads prebuilt clips with it, and tests read back what the writer made.
// Input is untrusted: every length is checked against the data before use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct KXSWFTag
{
    std::uint16_t code = 0;
    std::vector<std::uint8_t> body;
};

struct KXSWFFile
{
    bool compressed = false;
    std::uint8_t version = 0;
    std::uint32_t fileLength = 0; // as the header states it: the uncompressed length
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0; // stage in twips
    std::uint16_t frameRate = 0; // 8.8 fixed point
    std::uint16_t frameCount = 0;
    // The top-level tags up to the End tag, which is not listed.
    std::vector<KXSWFTag> tags;
};

// Files larger than this (uncompressed) are refused rather than inflated.
inline constexpr std::uint32_t kxSWFMaxFileLength = 256u * 1024 * 1024;

std::optional<KXSWFFile> kxParseSWF(std::span<const std::uint8_t> data, std::string& error);
std::optional<KXSWFFile> kxReadSWFFile(const std::string& path, std::string& error);

// Splits a tag sequence (a movie's body or a sprite's control tags) up to its End tag.
std::optional<std::vector<KXSWFTag>> kxParseSWFTags(std::span<const std::uint8_t> data, std::string& error);
