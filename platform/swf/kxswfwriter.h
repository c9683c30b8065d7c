// Writes a SWF movie. Tags are streamed to an anonymous temporary file as they are added, so
// a long movie never sits in memory; Save writes the header, FileAttributes and
// SetBackgroundColor, then copies the streamed tags, as FWS or as CWS (zlib).
//
// Single-threaded; one movie per export. The temporary file goes with the object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

class KXSWFMovie
{
public:
    explicit KXSWFMovie(int version = 9);
    ~KXSWFMovie();
    KXSWFMovie(const KXSWFMovie&) = delete;
    KXSWFMovie& operator=(const KXSWFMovie&) = delete;

    // False when the temporary file could not be made or a write to it failed.
    bool IsOk() const { return m_ok; }

    void SetRate(float framesPerSecond);
    // Stage size in pixels; stored in twips, rounded.
    void SetDimension(float width, float height);
    void SetBackground(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // A fresh character id, or 0 when all 65,535 are taken.
    std::uint16_t NewCharacterId();

    // Adds any tag to the current frame (definitions, display list, actions).
    bool AddTag(std::uint16_t code, std::span<const std::uint8_t> body);
    // A DoAction tag around compiled action records (which end with the end action).
    bool AddAction(std::span<const std::uint8_t> actions);
    // PlaceObject2 of a defined character at a depth, optionally with an instance name.
    bool PlaceCharacter(std::uint16_t id, std::uint16_t depth, const std::string& name = {});
    // Closes the current frame (ShowFrame).
    bool NextFrame();
    // Frames closed so far.
    int GetFrameCount() const { return m_frames; }

    // Reads a prebuilt clip (FWS or CWS), adds its definitions under new character ids, its
    // export names rewritten to them, and defines a sprite that plays the clip's own
    // timeline. Answers that sprite's id. A clip with a tag whose ids cannot be rewritten is
    // refused as a whole: nothing is added and error names the tag.
    std::optional<std::uint16_t> AddPrebuiltClip(const std::string& path, std::string& error);

    // Writes the movie. level 1 to 9 compresses (CWS) at that zlib level, anything else
    // writes FWS. A frame left open is closed in the file. Can be called more than once. On
    // failure an earlier file at path is kept whole and error says why.
    bool Save(const std::string& path, int level, std::string& error) const;

private:
    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    int m_version;
    std::uint16_t m_rate = 12 * 256;
    std::int32_t m_widthTwips = 0;
    std::int32_t m_heightTwips = 0;
    std::uint8_t m_background[3] = {255, 255, 255};
    std::unique_ptr<std::FILE, FileCloser> m_tags;
    std::uint64_t m_tagBytes = 0;
    std::uint16_t m_lastId = 0;
    int m_frames = 0;
    bool m_frameOpen = false;
    bool m_ok = true;
};
