// The cache of small bitmaps (slide thumbnails, resource previews) by integer id: the shared
// least-recently-used cache over graphics bitmaps, whose maximum, once lowered, is reached at
// once. Every operation takes the cache's lock, so a worker thread may fill it while the GUI
// thread reads it.
#pragma once

#include <cstdint>

#include "core/kxlrucache.h"
#include "graphics/context/contextbase.h"

class CKXThumbnailCache : public CKXLRUCache<CKXGraphicsBitmap>
{
public:
    explicit CKXThumbnailCache(std::uint32_t maxCount) : CKXLRUCache<CKXGraphicsBitmap>(maxCount) {}

    // Forgets the least recently used entries above the new maximum.
    void SetMaxCount(std::uint32_t maxCount) { ShrinkTo(maxCount); }
};
