// Bodies of the definition and display-list tags the exporter and the build-time clips make:
// filled polygons, sprites, export names and placements. Each returns the tag body; the
// caller adds it under the matching tag code.
#pragma once

#include "platform/swf/kxswfreader.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct KXSWFPoint
{
    std::int32_t x = 0; // twips
    std::int32_t y = 0;
};

// DefineShape3: one closed polygon with a solid RGBA fill (0xRRGGBBAA), outlined when
// lineWidth (twips) is not 0.
std::vector<std::uint8_t> kxSWFPolygonShape(std::uint16_t id, std::span<const KXSWFPoint> points, std::uint32_t fill,
                                            std::uint16_t lineWidth = 0, std::uint32_t line = 0);
// DefineShape3 of the rectangle (0, 0)-(width, height) in twips.
std::vector<std::uint8_t> kxSWFRectShape(std::uint16_t id, std::int32_t width, std::int32_t height,
                                         std::uint32_t fill, std::uint16_t lineWidth = 0, std::uint32_t line = 0);
// PlaceObject2 of a character at a depth, with an instance name when given, moved by (x, y)
// twips when either is not 0.
std::vector<std::uint8_t> kxSWFPlaceObject(std::uint16_t id, std::uint16_t depth, const std::string& name = {},
                                           std::int32_t x = 0, std::int32_t y = 0);
// DefineSprite of one frame holding the control tags (ShowFrame and End are added).
std::vector<std::uint8_t> kxSWFSprite(std::uint16_t id, const std::vector<KXSWFTag>& controlTags);
// ExportAssets of (id, name) pairs.
std::vector<std::uint8_t> kxSWFExportAssets(const std::vector<std::pair<std::uint16_t, std::string>>& names);
