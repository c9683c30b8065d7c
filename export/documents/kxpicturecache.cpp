/*
 * Keeps encoded picture files in memory under a hash of their pixels, so that a repeated picture
 * can be written out again without encoding. MakeKey yields the key, WriteTo looks it up, and Keep
 * reads a finished file back in after a miss. The list order is the order of use: WriteTo and Keep
 * put entries in front, and Keep drops them from the back.
 */
#include "export/documents/kxpicturecache.h"

#include <cstring>
#include <memory>
#include <tuple>

#include <wx/ffile.h>
#include <wx/log.h>
#include <xxhash.h>

#include "graphics/context/kxfreeimage.h"

namespace {

struct StateFree
{
    void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};

} // namespace

bool KXEncodedPictureCache::MakeKey(fipImage& image, Key& key)
{
    if (!image.isValid())
        return false;
    const unsigned width = image.getWidth();
    const unsigned height = image.getHeight();
    const unsigned bpp = image.getBitsPerPixel();
    const unsigned colours = image.getPaletteSize() / sizeof(RGBQUAD);
    std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK)
        return false;
    FIBITMAP* dib = image;
    // The shape is hashed too, as 8-bit pictures of 2 x 8 and 4 x 4 can hold the same 16 bytes.
    const unsigned header[] = {width,
                               height,
                               bpp,
                               unsigned(image.getImageType()),
                               FreeImage_GetRedMask(dib),
                               FreeImage_GetGreenMask(dib),
                               FreeImage_GetBlueMask(dib),
                               colours};
    bool ok = XXH3_128bits_update(state.get(), header, sizeof header) == XXH_OK;
    if (ok && colours > 0 && image.getPalette())
        ok = XXH3_128bits_update(state.get(), image.getPalette(), colours * sizeof(RGBQUAD)) == XXH_OK;
    // Each row's pixels only: the padding to the row pitch is whatever the allocator left.
    const std::size_t rowBytes = (std::size_t(width) * bpp + 7) / 8;
    for (unsigned y = 0; ok && y < height; ++y)
        ok = XXH3_128bits_update(state.get(), image.getScanLine(y), rowBytes) == XXH_OK;
    if (!ok)
        return false;
    XXH128_canonical_t canonical;
    // The canonical form has a fixed byte order, so the key does not depend on the machine's.
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state.get()));
    static_assert(sizeof canonical.digest == std::tuple_size_v<Key>);
    std::memcpy(key.data(), canonical.digest, key.size());
    return true;
}

bool KXEncodedPictureCache::WriteTo(const Key& key, const wxString& path)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first != key)
            continue;
        // Splicing relinks the entry without copying its bytes.
        m_entries.splice(m_entries.begin(), m_entries, it);
        const std::string& bytes = m_entries.front().second;
        const wxLogNull quiet;
        wxFFile out(path, "wb");
        // Close is part of the result because buffered data may fail to be written only then.
        return out.IsOpened() && out.Write(bytes.data(), bytes.size()) == bytes.size() && out.Close();
    }
    return false;
}

void KXEncodedPictureCache::Keep(const Key& key, const wxString& path)
{
    const wxLogNull quiet;
    wxFFile in(path, "rb");
    const wxFileOffset length = in.IsOpened() ? in.Length() : -1;
    // Refusing a file larger than the budget ensures that the loop below never drops the entry
    // just added.
    if (length <= 0 || std::size_t(length) > m_budget)
        return;
    std::string bytes(std::size_t(length), '\0');
    if (in.Read(bytes.data(), bytes.size()) != bytes.size())
        return;
    // Counted before the move, which leaves the string's size unspecified. m_bytes stays the sum
    // of all entry sizes.
    m_bytes += bytes.size();
    m_entries.emplace_front(key, std::move(bytes));
    while (m_bytes > m_budget && !m_entries.empty()) {
        m_bytes -= m_entries.back().second.size();
        m_entries.pop_back();
    }
}

void KXEncodedPictureCache::Clear()
{
    m_entries.clear();
    m_bytes = 0;
}
