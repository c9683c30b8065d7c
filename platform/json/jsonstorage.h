// Storage of the JSON kit's values (internal to platform/json): the blocks that hold strings,
// elements and members, member names, and the arena that a read tree lives in.
//
// Ownership: a value owns its block unless its m_inArena is set, in which case the block
// belongs to the arena of the tree's root. A root read by the reader owns the arena
// (Block::arena) and its block lies inside it (Block::inArena). Every value below a node that
// owns its block by itself (not through an arena) owns its block too, so such a node can be
// handed over by pointer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/json/jsonvalue.h"

namespace kxjson {

static_assert(std::endian::native == std::endian::little, "member names keep their tag in the last byte");
static_assert(sizeof(wxJSONValue) == 16);

// Bump allocation in chunks that are all freed together. The largest chunk of a dropped arena
// is kept for the thread's next one (up to kSpareLimit), so that reading text after text
// does not ask the heap for fresh memory each time.
class Arena
{
public:
    explicit Arena(std::size_t firstChunk) noexcept : m_nextChunk(firstChunk < 4096 ? 4096 : firstChunk) {}
    ~Arena();

    static constexpr std::size_t kSpareLimit = std::size_t(4) << 20;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // 8-byte aligned.
    void* Allocate(std::size_t bytes)
    {
        bytes = (bytes + 7) & ~std::size_t(7);
        if (static_cast<std::size_t>(m_end - m_cur) < bytes)
            return AllocateSlow(bytes);
        void* p = m_cur;
        m_cur += bytes;
        return p;
    }

private:
    void* AllocateSlow(std::size_t bytes);

    struct Chunk
    {
        Chunk* next;
        std::size_t size; // bytes, this header included
    };
    static Chunk* NewChunk(std::size_t size);
    Chunk* m_chunks = nullptr;
    char* m_cur = nullptr;
    char* m_end = nullptr;
    std::size_t m_nextChunk;
};

// A member name: up to 15 bytes inside, with the size in the top byte and the rest zero (so
// two inside names compare as two words); longer ones elsewhere, tagged 0xFF in the top byte.
struct Key
{
    std::uint64_t lo; // inside: bytes 0-7 of the name; outside: its address
    std::uint64_t hi; // inside: bytes 8-14 and the size; outside: the size and the tag

    static constexpr std::size_t kInside = 15;
    static constexpr std::uint64_t kOutside = 0xFF;
    static constexpr std::uint64_t kSizeMask = 0x00FF'FFFF'FFFF'FFFFull;

    bool IsOutside() const noexcept { return (hi >> 56) == kOutside; }
    const char* OutsideData() const noexcept { return reinterpret_cast<const char*>(lo); }
    std::string_view View() const noexcept
    {
        if (!IsOutside())
            return {reinterpret_cast<const char*>(this), static_cast<std::size_t>(hi >> 56)};
        return {OutsideData(), static_cast<std::size_t>(hi & kSizeMask)};
    }
    // Built in registers from loads inside the name (overlapping where it is short): a key
    // built in memory and then read as words would stall on the byte stores.
    static Key Inside(std::string_view name) noexcept
    {
        const char* p = name.data();
        const std::size_t n = name.size();
        Key key{0, 0};
        if (n >= 8) {
            std::memcpy(&key.lo, p, 8);
            if (n > 8) {
                std::uint64_t tail;
                std::memcpy(&tail, p + n - 8, 8);
                key.hi = tail >> (8 * (16 - n));
            }
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            key.lo = head | (std::uint64_t(tail) << (8 * (n - 4)));
        } else if (n > 0) {
            key.lo = std::uint64_t(static_cast<unsigned char>(p[0])) |
                     std::uint64_t(static_cast<unsigned char>(p[n / 2])) << (8 * (n / 2)) |
                     std::uint64_t(static_cast<unsigned char>(p[n - 1])) << (8 * (n - 1));
        }
        key.hi |= std::uint64_t(n) << 56;
        return key;
    }
    static Key Outside(const char* data, std::size_t size) noexcept
    {
        return {reinterpret_cast<std::uintptr_t>(data), size | (kOutside << 56)};
    }
    bool SameInside(const Key& other) const noexcept { return lo == other.lo && hi == other.hi; }
    // other is made by Inside when the name fits inside.
    bool Same(const Key& other) const noexcept
    {
        if (!other.IsOutside())
            return SameInside(other);
        return IsOutside() && View() == other.View();
    }
};
static_assert(sizeof(Key) == 16);

struct Member
{
    Key key;
    wxJSONValue value;
};

// The bytes of a value, which the reader builds in registers and moves into blocks whole.
struct RawValue
{
    std::uint64_t head; // the type in the lowest byte, the in-arena flag in the next
    std::uint64_t bits; // the number, or the address of the content

    bool IsValid() const noexcept { return (head & 0xFF) != wxJSONTYPE_INVALID; }
};

struct RawMember
{
    Key key;
    RawValue value;
};

// The content of an array or object: a header, then `capacity` elements or members.
struct Block
{
    std::uint32_t size;
    std::uint32_t capacity;
    std::uint32_t slotMask; // objects with an index: its slot count - 1
    bool inArena;           // the block, its index and its outside names lie in an arena
    Arena* arena;           // the arena the value holding this block owns (the root of a read tree)
    // Objects past kIndexFrom members: member positions + 1 by name hash, open addressing.
    std::uint32_t* slots;
    // Objects: the NameBit of every member name, and maybe of names removed since, so that a
    // name not there is mostly known at once (most lookups of a tree being built are).
    std::uint64_t names;

    // With names a member does not hold mostly turned away by `names`, only found names pay
    // for a scan, two words a member: below this many that is cheaper than building an index.
    static constexpr std::size_t kIndexFrom = 24;

    wxJSONValue* Elements() noexcept { return reinterpret_cast<wxJSONValue*>(this + 1); }
    const wxJSONValue* Elements() const noexcept { return reinterpret_cast<const wxJSONValue*>(this + 1); }
    Member* Members() noexcept { return reinterpret_cast<Member*>(this + 1); }
    const Member* Members() const noexcept { return reinterpret_cast<const Member*>(this + 1); }
};
static_assert(sizeof(Block) % alignof(Member) == 0);

// What the reader and writer need of a value's inside.
struct Storage
{
    // A string's block: its size, then its bytes.
    static std::string_view StringOf(const wxJSONValue& v) noexcept
    {
        if (!v.m_string)
            return {};
        std::size_t size;
        std::memcpy(&size, v.m_string, sizeof size);
        return {v.m_string + sizeof size, size};
    }
    // Frees what the value owns and leaves its bytes as they are.
    static void Release(const wxJSONValue& v) noexcept;
    static char* NewString(std::string_view bytes, Arena* arena);
    // An empty block for `capacity` elements or members, in the arena or, without one, the heap.
    static Block* NewBlock(std::size_t capacity, bool object, Arena* arena);
    static const Block* BlockOf(const wxJSONValue& v) noexcept { return v.m_block; }
    static bool BoolOf(const wxJSONValue& v) noexcept { return v.m_int != 0; }
    static long long IntOf(const wxJSONValue& v) noexcept { return v.m_int; }
    static unsigned long long UIntOf(const wxJSONValue& v) noexcept { return v.m_uint; }
    static double DoubleOf(const wxJSONValue& v) noexcept { return v.m_double; }

    // Values made by the reader; strings and containers lie in its arena.
    static RawValue Raw(wxJSONType type, std::uint64_t bits) noexcept
    {
        const bool inArena = type == wxJSONTYPE_STRING || type == wxJSONTYPE_ARRAY || type == wxJSONTYPE_OBJECT;
        return {std::uint64_t(type) | (std::uint64_t(inArena) << 8), bits};
    }
    // v is invalid before.
    static void Assign(wxJSONValue& v, RawValue raw) noexcept
    {
        static_assert(offsetof(wxJSONValue, m_type) == 0 && offsetof(wxJSONValue, m_inArena) == 1 &&
                      offsetof(wxJSONValue, m_int) == 8 && sizeof(RawValue) == sizeof(wxJSONValue));
        std::memcpy(static_cast<void*>(&v), &raw, sizeof raw);
    }
    // The root of a read tree takes the arena; a root that is not a container copies itself out
    // of it, and the arena is freed.
    static void AdoptArena(wxJSONValue& root, Arena* arena);

    static void NewIndex(Block& block, Arena* arena);
    static void IndexInsert(Block& block, std::size_t i) noexcept;
    // The same for a name and its key. A name that fits inside is hashed from the two words
    // of its key, which are built in registers: cheaper than hashing its bytes.
    static std::size_t Hash(std::string_view name) noexcept
    {
        return name.size() <= Key::kInside ? HashInside(Key::Inside(name)) : HashBytes(name);
    }
    static std::size_t Hash(const Key& key) noexcept
    {
        return key.IsOutside() ? HashBytes(key.View()) : HashInside(key);
    }
    static std::size_t HashInside(const Key& key) noexcept
    {
        // Two multiply-and-fold rounds, so that every byte of both words reaches the low bits
        // the slot mask keeps.
        std::uint64_t h = key.lo * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
        h = (h + key.hi) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    static std::size_t HashBytes(std::string_view name) noexcept;
    // One bit of 64 chosen by a member name.
    static std::uint64_t NameBit(const Key& key) noexcept
    {
        if (key.IsOutside())
            return NameBitOutside(key.View());
        return NameBitOf(key.lo, key.hi);
    }
    // For a name longer than Key::kInside: its first 8 bytes and its size, not where it lies.
    static std::uint64_t NameBitOutside(std::string_view name) noexcept
    {
        std::uint64_t head;
        std::memcpy(&head, name.data(), 8);
        return NameBitOf(head, name.size());
    }
    static std::uint64_t NameBitOf(std::uint64_t a, std::uint64_t b) noexcept
    {
        return std::uint64_t(1) << (((a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull) >> 58);
    }
    // A member name placed inside or, when longer, in the arena (or the heap without one).
    static Key MakeKey(std::string_view name, Arena* arena);
};

} // namespace kxjson
