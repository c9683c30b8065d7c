// The encoded pictures of one export run by what they show: slides that show the same pixels
// (a background many slides share) are encoded once, the later ones get the same bytes back.
#pragma once

#include <array>
#include <cstddef>
#include <list>
#include <string>
#include <utility>

#include <wx/string.h>

class fipImage;

class KXEncodedPictureCache
{
public:
    using Key = std::array<unsigned char, 16>;

    // The byte budget of what is kept: a run whose slides all differ keeps its last pictures
    // only, so the cache never holds a second copy of a large presentation's media.
    explicit KXEncodedPictureCache(std::size_t budget = std::size_t(64) << 20) : m_budget(budget) {}

    // The 128-bit XXH3 hash of the picture's size, depth, palette and pixels: equal keys mean
    // equal pictures, so equal files. A digest made for speed, not against forgery: only the
    // user's own slides are compared, and a cryptographic one took a tenth of a slide's time.
    // False when the picture has no pixels or the hash cannot be made.
    static bool MakeKey(fipImage& image, Key& key);

    // The bytes kept for key written to path; false when none are kept or the write fails.
    bool WriteTo(const Key& key, const wxString& path);
    // The bytes of the file just written for key, kept for the slides that follow.
    void Keep(const Key& key, const wxString& path);
    void Clear();

private:
    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::list<std::pair<Key, std::string>> m_entries; // most recently used first
};
