// Bodies of the content tags the slide export makes: lossless bitmaps from premultiplied
// ARGB pixels, a shape that shows a bitmap, MP3 sounds, empty video streams, and the
// multi-frame sprites the objects and slides become. Definitions go to the movie as they are
// made, so every one precedes the sprite that places it; a sprite holds control tags only.
#pragma once

#include "platform/swf/kxswfreader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// DefineBitsLossless2 (withAlpha) or DefineBitsLossless, format 5, from rows of native-endian
// 32-bit premultiplied ARGB pixels (the layout of a Cairo ARGB32 surface); stride in bytes.
// Without alpha the pixels are written as opaque RGB. Empty when the size is 0 or past 65535.
std::vector<std::uint8_t> kxSWFLosslessBitmap(std::uint16_t id, int width, int height, const std::uint8_t* pixels,
                                              std::size_t stride, bool withAlpha);

// DefineShape3 of the rectangle (0, 0)-(width, height) pixels filled with a bitmap at its own
// size, unsmoothed so pixels stay as drawn.
std::vector<std::uint8_t> kxSWFBitmapShape(std::uint16_t id, std::uint16_t bitmapId, int width, int height);

// What a scan of an MP3 stream found: its audio frames, without a leading ID3v2 tag, a
// trailing ID3v1 tag or an encoder's information frame.
struct KXSWFMP3Stream
{
    int sampleRate = 0;
    bool stereo = false;
    std::uint32_t frameCount = 0;
    std::uint32_t samplesPerFrame = 0;
    std::vector<std::uint8_t> frames;
};

// Nothing, with the reason, when a frame header is damaged, a frame is cut short, the frames
// change their rate or channels, or the rate is one a movie cannot play (44.1, 22.05 or
// 11.025 kHz).
std::optional<KXSWFMP3Stream> kxSWFScanMP3(std::span<const std::uint8_t> data, std::string& error);

// DefineSound of an MP3 stream: format 2, 16-bit, SampleCount = frames x samples per frame.
std::vector<std::uint8_t> kxSWFMP3Sound(std::uint16_t id, const KXSWFMP3Stream& stream);

// DefineVideoStream without frames (Sorenson H.263): the place a player streams a video into.
std::vector<std::uint8_t> kxSWFEmptyVideoStream(std::uint16_t id, int width, int height);

// RemoveObject2 of a depth.
std::vector<std::uint8_t> kxSWFRemoveObject(std::uint16_t depth);

// The timeline of a movie clip: placements, removals, actions and frames. Each placement
// takes the next depth.
class KXSWFSpriteBuilder
{
public:
    // The depth of the placed item.
    std::uint16_t Place(std::uint16_t id, const std::string& name = {}, std::int32_t xTwips = 0,
                        std::int32_t yTwips = 0);
    void Remove(std::uint16_t depth);
    void AddAction(std::span<const std::uint8_t> actions);
    void NextFrame();
    int GetFrameCount() const { return m_frames; }
    bool IsEmpty() const { return m_tags.empty(); }

    // The DefineSprite body; a frame left open is closed.
    std::vector<std::uint8_t> Body(std::uint16_t id) const;

private:
    std::vector<KXSWFTag> m_tags;
    int m_frames = 0;
    bool m_frameOpen = false;
    std::uint16_t m_nextDepth = 1;
};
