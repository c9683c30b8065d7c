// kxmakeflashclips <player folder> <toolbar file>
//
// The clips every movie carries, by export name:
//   components.swf  "kxButton" (a rounded button face) and "kxPanel" (a framed panel)
//   infobox.swf     "kxInfoBox": a panel with the text field "txt" in the device sans font (the
//                   player draws its end box itself, as large as its text and buttons need)
//   toolbar.swf     "kxToolbar": a bar "bg" with the buttons "btnPrev", "btnPlay", "btnNext"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfshape.h"
#include "platform/swf/kxswfwriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kTwips = 20;

bool Save(KXSWFMovie& movie, const std::string& path)
{
    std::string error;
    if (!movie.NextFrame() || !movie.Save(path, 9, error)) {
        std::fprintf(stderr, "kxmakeflashclips: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::uint16_t Sprite(KXSWFMovie& movie, const std::vector<KXSWFTag>& tags)
{
    const std::uint16_t id = movie.NewCharacterId();
    movie.AddTag(kxSWFTagDefineSprite, kxSWFSprite(id, tags));
    return id;
}

std::uint16_t ButtonFace(KXSWFMovie& movie)
{
    const std::uint16_t id = movie.NewCharacterId();
    movie.AddTag(kxSWFTagDefineShape3, kxSWFRectShape(id, 28 * kTwips, 22 * kTwips, 0xF2F2F2FF, 20, 0x5A5F66FF));
    return id;
}

bool Components(const std::string& path)
{
    KXSWFMovie movie;
    movie.SetDimension(100, 100);
    const std::uint16_t face = ButtonFace(movie);
    const std::uint16_t button = Sprite(movie, {{kxSWFTagPlaceObject2, kxSWFPlaceObject(face, 1)}});
    const std::uint16_t panelShape = movie.NewCharacterId();
    movie.AddTag(kxSWFTagDefineShape3, kxSWFRectShape(panelShape, 200 * kTwips, 100 * kTwips, 0xFFFFFFF0, 20, 0x2B2F36FF));
    const std::uint16_t panel = Sprite(movie, {{kxSWFTagPlaceObject2, kxSWFPlaceObject(panelShape, 1)}});
    movie.AddTag(kxSWFTagExportAssets, kxSWFExportAssets({{button, "kxButton"}, {panel, "kxPanel"}}));
    return Save(movie, path);
}

bool InfoBox(const std::string& path)
{
    KXSWFMovie movie;
    movie.SetDimension(320, 120);
    // No glyphs: the text field draws with the player's device font of this name.
    const std::uint16_t font = movie.NewCharacterId();
    KXSWFBuffer b;
    b.U16(font);
    b.U8(0);
    b.U8(1); // Latin
    const std::string name = "_sans";
    b.U8(std::uint8_t(name.size()));
    b.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    b.U16(0);
    b.U16(0);
    movie.AddTag(kxSWFTagDefineFont2, b.Take());

    const std::uint16_t text = movie.NewCharacterId();
    b.U16(text);
    b.Rect(0, 300 * kTwips, 0, 100 * kTwips);
    b.U8(0x40 | 0x20 | 0x08 | 0x04 | 0x01); // word wrap, multiline, read-only, colour, font
    b.U8(0x10);                             // no selection
    b.U16(font);
    b.U16(14 * kTwips);
    b.U8(0x20), b.U8(0x20), b.U8(0x20), b.U8(0xFF);
    b.String("txt");
    movie.AddTag(kxSWFTagDefineEditText, b.Take());

    const std::uint16_t panelShape = movie.NewCharacterId();
    movie.AddTag(kxSWFTagDefineShape3, kxSWFRectShape(panelShape, 320 * kTwips, 120 * kTwips, 0xFFFFE1F8, 20, 0x5A5F66FF));
    const std::uint16_t box =
        Sprite(movie, {{kxSWFTagPlaceObject2, kxSWFPlaceObject(panelShape, 1)},
                       {kxSWFTagPlaceObject2, kxSWFPlaceObject(text, 2, "txt", 10 * kTwips, 10 * kTwips)}});
    movie.AddTag(kxSWFTagExportAssets, kxSWFExportAssets({{box, "kxInfoBox"}}));
    return Save(movie, path);
}

bool Toolbar(const std::string& path)
{
    KXSWFMovie movie;
    movie.SetDimension(200, 30);
    const std::uint16_t bar = movie.NewCharacterId();
    movie.AddTag(kxSWFTagDefineShape3, kxSWFRectShape(bar, 120 * kTwips, 30 * kTwips, 0x2B2F36FF));
    const auto glyph = [&movie](std::vector<KXSWFPoint> points) {
        const std::uint16_t face = ButtonFace(movie);
        const std::uint16_t mark = movie.NewCharacterId();
        movie.AddTag(kxSWFTagDefineShape3, kxSWFPolygonShape(mark, points, 0x2B2F36FF));
        return Sprite(movie, {{kxSWFTagPlaceObject2, kxSWFPlaceObject(face, 1)},
                              {kxSWFTagPlaceObject2, kxSWFPlaceObject(mark, 2)}});
    };
    const std::int32_t t = kTwips;
    const std::uint16_t prev = glyph({{18 * t, 5 * t}, {18 * t, 17 * t}, {8 * t, 11 * t}});
    const std::uint16_t play = glyph({{10 * t, 5 * t}, {20 * t, 11 * t}, {10 * t, 17 * t}});
    const std::uint16_t next = glyph({{10 * t, 5 * t}, {20 * t, 11 * t}, {10 * t, 17 * t}});
    // The bar's face is a clip of its own, "bg", so that the player can colour it.
    const std::uint16_t face = Sprite(movie, {{kxSWFTagPlaceObject2, kxSWFPlaceObject(bar, 1)}});
    const std::uint16_t toolbar =
        Sprite(movie, {{kxSWFTagPlaceObject2, kxSWFPlaceObject(face, 1, "bg")},
                       {kxSWFTagPlaceObject2, kxSWFPlaceObject(prev, 2, "btnPrev", 4 * t, 4 * t)},
                       {kxSWFTagPlaceObject2, kxSWFPlaceObject(play, 3, "btnPlay", 46 * t, 4 * t)},
                       {kxSWFTagPlaceObject2, kxSWFPlaceObject(next, 4, "btnNext", 88 * t, 4 * t)}});
    movie.AddTag(kxSWFTagExportAssets, kxSWFExportAssets({{toolbar, "kxToolbar"}}));
    return Save(movie, path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kxmakeflashclips <player folder> <toolbar file>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = Components(folder + "components.swf") && InfoBox(folder + "infobox.swf") && Toolbar(argv[2]);
    return ok ? 0 : 1;
}
