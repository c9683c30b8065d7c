#include "platform/swf/kxswfclip.h"

#include "platform/swf/kxswfbits.h"

#include <map>

namespace {

class ClipRemapper
{
public:
    ClipRemapper(const std::function<std::uint16_t()>& newId, std::string& error) : m_newId(newId), m_error(error) {}

    // Rewrites one tag in place and says where it goes: definition (the movie's top level),
    // drop (nowhere), else the timeline.
    bool Remap(KXSWFTag& tag, bool topLevel, bool& definition, bool& drop);

private:
    bool Fail(const KXSWFTag& tag, const std::string& why)
    {
        m_error = "tag " + std::to_string(tag.code) + ": " + why;
        return false;
    }
    static std::uint16_t Get(const std::vector<std::uint8_t>& body, std::size_t at)
    {
        return std::uint16_t(body[at] | body[at + 1] << 8);
    }
    static void Put(std::vector<std::uint8_t>& body, std::size_t at, std::uint16_t id)
    {
        body[at] = std::uint8_t(id & 0xFF);
        body[at + 1] = std::uint8_t(id >> 8);
    }
    bool Define(KXSWFTag& tag, std::size_t at);
    bool Refer(KXSWFTag& tag, std::size_t at);
    // Remaps the id that in reads next; a cut-short tag is left to the caller's check.
    bool ReferNext(KXSWFTag& tag, KXSWFInput& in);
    bool RemapShape(KXSWFTag& tag);
    bool RemapFillStyle(KXSWFTag& tag, KXSWFInput& in, int shape);
    bool RemapFillStyles(KXSWFTag& tag, KXSWFInput& in, int shape);
    bool RemapLineStyles(KXSWFTag& tag, KXSWFInput& in, int shape);
    bool RemapText(KXSWFTag& tag);
    bool RemapEditText(KXSWFTag& tag);
    bool RemapSprite(KXSWFTag& tag);
    bool RemapPlaceObject(KXSWFTag& tag);

    const std::function<std::uint16_t()>& m_newId;
    std::string& m_error;
    std::map<std::uint16_t, std::uint16_t> m_ids;
};

bool ClipRemapper::Define(KXSWFTag& tag, std::size_t at)
{
    if (tag.body.size() < at + 2)
        return Fail(tag, "cut short");
    const std::uint16_t id = m_newId();
    if (id == 0)
        return Fail(tag, "no character id left in the movie");
    m_ids[Get(tag.body, at)] = id;
    Put(tag.body, at, id);
    return true;
}

bool ClipRemapper::Refer(KXSWFTag& tag, std::size_t at)
{
    if (tag.body.size() < at + 2)
        return Fail(tag, "cut short");
    const auto found = m_ids.find(Get(tag.body, at));
    if (found == m_ids.end())
        return Fail(tag, "refers to character " + std::to_string(Get(tag.body, at)) + ", which the clip does not define");
    Put(tag.body, at, found->second);
    return true;
}

bool ClipRemapper::ReferNext(KXSWFTag& tag, KXSWFInput& in)
{
    const std::size_t at = in.Position();
    in.U16();
    return !in.Ok() || Refer(tag, at);
}

bool ClipRemapper::RemapFillStyle(KXSWFTag& tag, KXSWFInput& in, int shape)
{
    const std::uint8_t type = in.U8();
    if (type == 0x00) {
        in.Skip(shape >= 3 ? 4 : 3);
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
        in.SkipMatrix();
        const std::uint8_t gradient = in.U8();
        in.Skip((gradient & 0x0F) * std::size_t(shape >= 3 ? 5 : 4));
        if (type == 0x13)
            in.Skip(2);
    } else if (type >= 0x40 && type <= 0x43) {
        // 0xFFFF is the conventional "no bitmap".
        const std::size_t at = in.Position();
        if (in.U16() != 0xFFFF && in.Ok() && !Refer(tag, at))
            return false;
        in.SkipMatrix();
    } else {
        return Fail(tag, "unknown fill style type " + std::to_string(type));
    }
    return in.Ok() || Fail(tag, "cut short");
}

bool ClipRemapper::RemapFillStyles(KXSWFTag& tag, KXSWFInput& in, int shape)
{
    std::size_t count = in.U8();
    if (count == 0xFF && shape >= 2)
        count = in.U16();
    for (std::size_t i = 0; i < count; ++i) {
        if (!RemapFillStyle(tag, in, shape))
            return false;
    }
    return in.Ok() || Fail(tag, "cut short");
}

bool ClipRemapper::RemapLineStyles(KXSWFTag& tag, KXSWFInput& in, int shape)
{
    std::size_t count = in.U8();
    if (count == 0xFF)
        count = in.U16();
    for (std::size_t i = 0; i < count && in.Ok(); ++i) {
        in.Skip(2); // width
        if (shape < 4) {
            in.Skip(shape == 3 ? 4 : 3);
            continue;
        }
        const std::uint8_t first = in.U8();
        in.U8();
        if (((first >> 4) & 3) == 2) // miter join
            in.Skip(2);
        if (!(first & 0x08))
            in.Skip(4); // a colour
        else if (!RemapFillStyle(tag, in, shape))
            return false;
    }
    return in.Ok() || Fail(tag, "cut short");
}

bool ClipRemapper::RemapShape(KXSWFTag& tag)
{
    const int shape = tag.code == kxSWFTagDefineShape    ? 1
                      : tag.code == kxSWFTagDefineShape2 ? 2
                      : tag.code == kxSWFTagDefineShape3 ? 3
                                                         : 4;
    if (!Define(tag, 0))
        return false;
    KXSWFInput in(tag.body);
    in.Skip(2);
    in.SkipRect();
    if (shape == 4) {
        in.SkipRect();
        in.U8();
    }
    if (!RemapFillStyles(tag, in, shape) || !RemapLineStyles(tag, in, shape))
        return false;
    int fillBits = int(in.Bits(4));
    int lineBits = int(in.Bits(4));
    while (in.Ok()) {
        if (in.Bits(1)) { // edge
            const bool straight = in.Bits(1);
            const int bits = int(in.Bits(4)) + 2;
            if (straight) {
                if (in.Bits(1))
                    in.Bits(bits), in.Bits(bits);
                else
                    in.Bits(1), in.Bits(bits);
            } else {
                in.Bits(bits), in.Bits(bits), in.Bits(bits), in.Bits(bits);
            }
            continue;
        }
        const std::uint32_t flags = in.Bits(5);
        if (flags == 0)
            return true; // end of shape
        if (flags & 0x01) {
            const int bits = int(in.Bits(5));
            in.Bits(bits), in.Bits(bits);
        }
        if (flags & 0x02)
            in.Bits(fillBits);
        if (flags & 0x04)
            in.Bits(fillBits);
        if (flags & 0x08)
            in.Bits(lineBits);
        if ((flags & 0x10) && shape >= 2) {
            in.Align();
            if (!RemapFillStyles(tag, in, shape) || !RemapLineStyles(tag, in, shape))
                return false;
            fillBits = int(in.Bits(4));
            lineBits = int(in.Bits(4));
        }
    }
    return Fail(tag, "cut short");
}

bool ClipRemapper::RemapText(KXSWFTag& tag)
{
    if (!Define(tag, 0))
        return false;
    KXSWFInput in(tag.body);
    in.Skip(2);
    in.SkipRect();
    in.SkipMatrix();
    const int glyphBits = in.U8();
    const int advanceBits = in.U8();
    while (in.Ok()) {
        const std::uint8_t flags = in.U8();
        if (flags == 0)
            return in.Ok() || Fail(tag, "cut short");
        if ((flags & 0x08) && !ReferNext(tag, in))
            return false;
        if (flags & 0x04)
            in.Skip(tag.code == kxSWFTagDefineText2 ? 4 : 3);
        if (flags & 0x01)
            in.Skip(2);
        if (flags & 0x02)
            in.Skip(2);
        if (flags & 0x08)
            in.Skip(2);
        const int glyphs = in.U8();
        for (int g = 0; g < glyphs; ++g)
            in.Bits(glyphBits), in.Bits(advanceBits);
        in.Align();
    }
    return Fail(tag, "cut short");
}

bool ClipRemapper::RemapEditText(KXSWFTag& tag)
{
    if (!Define(tag, 0))
        return false;
    KXSWFInput in(tag.body);
    in.Skip(2);
    in.SkipRect();
    const std::uint8_t flags = in.U8();
    in.U8();
    const std::size_t at = in.Position();
    if (!in.Ok())
        return Fail(tag, "cut short");
    return !(flags & 0x01) || Refer(tag, at); // HasFont: the font id follows the flags
}

bool ClipRemapper::RemapPlaceObject(KXSWFTag& tag)
{
    if (tag.body.empty())
        return Fail(tag, "cut short");
    const std::uint8_t flags = tag.body[0];
    if (!(flags & 0x02))
        return true; // no character, a move of what is at the depth
    if (tag.code == kxSWFTagPlaceObject2)
        return Refer(tag, 3);
    KXSWFInput in(tag.body);
    in.U8();
    const std::uint8_t flags2 = in.U8();
    in.U16();
    if ((flags2 & 0x08) || (flags2 & 0x10)) // a class name before the id
        in.SkipString();
    if (!in.Ok())
        return Fail(tag, "cut short");
    return Refer(tag, in.Position());
}

bool ClipRemapper::RemapSprite(KXSWFTag& tag)
{
    if (tag.body.size() < 4)
        return Fail(tag, "cut short");
    if (!Define(tag, 0))
        return false;
    std::string error;
    auto inner = kxParseSWFTags(std::span(tag.body).subspan(4), error);
    if (!inner)
        return Fail(tag, error);
    KXSWFBuffer body;
    body.Bytes(std::span(tag.body).first(4));
    for (KXSWFTag& child : *inner) {
        bool definition = false, drop = false;
        if (!Remap(child, false, definition, drop)) {
            m_error = "tag " + std::to_string(tag.code) + ": " + m_error;
            return false;
        }
        if (drop)
            continue;
        body.U16(std::uint16_t(child.code << 6 | 0x3F));
        body.U32(std::uint32_t(child.body.size()));
        body.Bytes(child.body);
    }
    body.U16(0);
    tag.body = body.Take();
    return true;
}

bool ClipRemapper::Remap(KXSWFTag& tag, bool topLevel, bool& definition, bool& drop)
{
    definition = false;
    drop = false;
    switch (tag.code) {
    // The clip file's own settings: the movie has its own.
    case kxSWFTagSetBackgroundColor:
    case kxSWFTagFileAttributes:
    case kxSWFTagMetadata:
    case kxSWFTagProtect:
    case kxSWFTagEnableDebugger:
    case kxSWFTagEnableDebugger2:
    case kxSWFTagScriptLimits:
    case kxSWFTagProductInfo:
    case kxSWFTagDebugID:
    case kxSWFTagDefineSceneAndFrameLabelData:
        drop = true;
        return true;
    // The timeline, which becomes the sprite's.
    case kxSWFTagShowFrame:
    case kxSWFTagDoAction:
    case kxSWFTagFrameLabel:
    case kxSWFTagRemoveObject2:
    case kxSWFTagSoundStreamHead:
    case kxSWFTagSoundStreamHead2:
    case kxSWFTagSoundStreamBlock:
        return true;
    case kxSWFTagPlaceObject:
    case kxSWFTagRemoveObject:
    case kxSWFTagStartSound:
        return Refer(tag, 0);
    case kxSWFTagPlaceObject2:
    case kxSWFTagPlaceObject3:
        return RemapPlaceObject(tag);
    default:
        break;
    }
    if (!topLevel)
        return Fail(tag, "not allowed inside a sprite");
    definition = true;
    switch (tag.code) {
    case kxSWFTagDefineBits:
    case kxSWFTagDefineBitsJPEG2:
    case kxSWFTagDefineBitsJPEG3:
    case kxSWFTagDefineBitsJPEG4:
    case kxSWFTagDefineBitsLossless:
    case kxSWFTagDefineBitsLossless2:
    case kxSWFTagDefineFont:
    case kxSWFTagDefineFont2:
    case kxSWFTagDefineFont3:
    case kxSWFTagDefineFont4:
    case kxSWFTagDefineSound:
    case kxSWFTagDefineVideoStream:
    case kxSWFTagDefineBinaryData:
        return Define(tag, 0);
    case kxSWFTagDefineFontInfo:
    case kxSWFTagDefineFontInfo2:
    case kxSWFTagDefineFontAlignZones:
    case kxSWFTagDefineFontName:
    case kxSWFTagDefineScalingGrid:
    case kxSWFTagCSMTextSettings:
    case kxSWFTagDoInitAction:
        return Refer(tag, 0);
    case kxSWFTagDefineShape:
    case kxSWFTagDefineShape2:
    case kxSWFTagDefineShape3:
    case kxSWFTagDefineShape4:
        return RemapShape(tag);
    case kxSWFTagDefineText:
    case kxSWFTagDefineText2:
        return RemapText(tag);
    case kxSWFTagDefineEditText:
        return RemapEditText(tag);
    case kxSWFTagDefineSprite:
        return RemapSprite(tag);
    case kxSWFTagExportAssets: {
        KXSWFInput in(tag.body);
        const std::uint16_t count = in.U16();
        for (std::uint16_t i = 0; i < count && in.Ok(); ++i) {
            if (!ReferNext(tag, in))
                return false;
            in.SkipString();
        }
        return in.Ok() || Fail(tag, "cut short");
    }
    default:
        return Fail(tag, "its character ids cannot be rewritten");
    }
}

} // namespace

std::optional<std::vector<KXSWFTag>> kxImportClipTags(const KXSWFFile& clip,
                                                      const std::function<std::uint16_t()>& newId,
                                                      std::string& error)
{
    ClipRemapper remapper(newId, error);
    std::vector<KXSWFTag> definitions;
    KXSWFBuffer timeline;
    std::uint16_t frames = 0;
    bool frameOpen = false;
    for (KXSWFTag tag : clip.tags) {
        bool definition = false, drop = false;
        if (!remapper.Remap(tag, true, definition, drop))
            return std::nullopt;
        if (drop)
            continue;
        if (definition) {
            definitions.push_back(std::move(tag));
            continue;
        }
        frameOpen = tag.code != kxSWFTagShowFrame;
        if (!frameOpen && frames < 0xFFFF)
            ++frames;
        timeline.U16(std::uint16_t(tag.code << 6 | 0x3F));
        timeline.U32(std::uint32_t(tag.body.size()));
        timeline.Bytes(tag.body);
    }
    if (frameOpen || frames == 0) {
        timeline.U16(kxSWFTagShowFrame << 6);
        ++frames;
    }
    timeline.U16(0);
    const std::uint16_t spriteId = newId();
    if (spriteId == 0) {
        error = "no character id left in the movie";
        return std::nullopt;
    }
    KXSWFBuffer sprite;
    sprite.U16(spriteId);
    sprite.U16(frames);
    sprite.Bytes(timeline.Data());
    definitions.push_back({kxSWFTagDefineSprite, sprite.Take()});
    return definitions;
}
