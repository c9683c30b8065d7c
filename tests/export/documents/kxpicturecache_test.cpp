// The encoded-picture cache of a run: which pictures count as the same, and what it keeps
// within its budget.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "export/documents/kxpicturecache.h"
#include "graphics/context/kxfreeimage.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using kxdoctest::Wx;

fipImage FilledPicture(unsigned width, unsigned height, unsigned bpp, BYTE value)
{
    fipImage image(FIT_BITMAP, width, height, bpp);
    for (unsigned y = 0; y < height; ++y)
        std::fill_n(image.getScanLine(y), image.getScanWidth(), value);
    return image;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(EncodedPictureCache, EqualPixelsMakeEqualKeysAndAnyDifferenceAnother)
{
    using Key = KXEncodedPictureCache::Key;
    Key base{};
    fipImage picture = FilledPicture(33, 7, 24, 0x40);
    ASSERT_TRUE(KXEncodedPictureCache::MakeKey(picture, base));
    Key again{};
    fipImage same = FilledPicture(33, 7, 24, 0x40);
    ASSERT_TRUE(KXEncodedPictureCache::MakeKey(same, again));
    EXPECT_EQ(base, again);

    // 33 pixels of 3 bytes leave a row's last byte as padding: it is not part of the picture.
    same.getScanLine(3)[99] = 0x41;
    ASSERT_TRUE(KXEncodedPictureCache::MakeKey(same, again));
    EXPECT_EQ(base, again);

    fipImage pixel = FilledPicture(33, 7, 24, 0x40);
    pixel.getScanLine(6)[98] = 0x41;
    fipImage wider = FilledPicture(7, 33, 24, 0x40);
    fipImage deeper = FilledPicture(33, 7, 32, 0x40);
    for (fipImage* other : {&pixel, &wider, &deeper}) {
        Key key{};
        ASSERT_TRUE(KXEncodedPictureCache::MakeKey(*other, key));
        EXPECT_NE(key, base);
    }
    fipImage empty;
    EXPECT_FALSE(KXEncodedPictureCache::MakeKey(empty, again));
}

TEST(EncodedPictureCache, GivesBackTheBytesKeptWithinItsBudget)
{
    kxtest::TempDir dir;
    const fs::path file = dir / "picture.png";
    const fs::path out = dir / "out.png";
    const KXEncodedPictureCache::Key a{1}, b{2}, c{3};
    KXEncodedPictureCache cache(250);
    EXPECT_FALSE(cache.WriteTo(a, Wx(out)));

    WriteBytes(file, std::string(100, 'a'));
    cache.Keep(a, Wx(file));
    WriteBytes(file, std::string(100, 'b'));
    cache.Keep(b, Wx(file));
    ASSERT_TRUE(cache.WriteTo(a, Wx(out)));
    EXPECT_EQ(ReadBytes(out), std::string(100, 'a'));

    // Over the budget the least recently used goes: a was just given back, so b leaves.
    WriteBytes(file, std::string(100, 'c'));
    cache.Keep(c, Wx(file));
    EXPECT_FALSE(cache.WriteTo(b, Wx(out)));
    ASSERT_TRUE(cache.WriteTo(c, Wx(out)));
    EXPECT_EQ(ReadBytes(out), std::string(100, 'c'));
    EXPECT_TRUE(cache.WriteTo(a, Wx(out)));

    // A file larger than the whole budget is not kept; nor is one that cannot be read.
    WriteBytes(file, std::string(251, 'd'));
    const KXEncodedPictureCache::Key d{4}, e{5};
    cache.Keep(d, Wx(file));
    EXPECT_FALSE(cache.WriteTo(d, Wx(out)));
    cache.Keep(e, Wx(dir / "missing.png"));
    EXPECT_FALSE(cache.WriteTo(e, Wx(out)));
    cache.Clear();
    EXPECT_FALSE(cache.WriteTo(a, Wx(out)));
}
