/*
 * Holds the value tree behind wxJSONValue: a value keeps scalars in itself and points to one block
 * for string bytes, array elements or object members. Blocks come either from the heap, owned by
 * the value itself, or from an arena that belongs to the root of a tree and is deleted with it.
 * Reading works on both kinds alike, while calls that add elements or members first go through
 * Detach, which copies arena content to the heap. Objects keep members in insertion order, with a
 * bit filter and, once large enough, a hash index for lookups by name. Text and names are checked
 * or repaired as UTF-8 on the way in, so that getters can hand the bytes on unchecked.
 */
#include "platform/json/jsonvalue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>

#include "platform/json/jsonstorage.h"
#include "platform/json/jsonutf8.h"

namespace kxjson {

namespace {

// Each thread keeps at most one spare, so no lock is needed. It is held as char[] because chunks
// are allocated with new char[], and thread exit then frees it in the matching way.
thread_local std::unique_ptr<char[]> t_spareChunk; // an Arena::Chunk kept for the next arena

} // namespace

// Frees the chunks but saves the largest one within kSpareLimit for the next arena of this thread.
Arena::~Arena()
{
    Chunk* keep = nullptr;
    while (m_chunks) {
        // Read before the swap and the delete, both of which lose the way to the rest of the list.
        Chunk* next = m_chunks->next;
        if (m_chunks->size <= kSpareLimit && (!keep || m_chunks->size > keep->size))
            std::swap(keep, m_chunks);
        // After a swap m_chunks is the previous candidate, or null the first time, which delete[]
        // accepts. Chunks that did not become the candidate are freed here directly.
        delete[] reinterpret_cast<char*>(m_chunks);
        m_chunks = next;
    }
    if (keep) {
        // The spare is replaced only by a larger chunk, so repeated small trees do not push out a
        // useful big one.
        const auto* spare = reinterpret_cast<const Chunk*>(t_spareChunk.get());
        if (!spare || spare->size < keep->size)
            t_spareChunk.reset(reinterpret_cast<char*>(keep));
        else
            delete[] reinterpret_cast<char*>(keep);
    }
}

// Returns a chunk of at least size bytes. A reused spare keeps its own, possibly larger, size
// field, so callers must take the end of the chunk from chunk->size and not from what they asked
// for.
Arena::Chunk* Arena::NewChunk(std::size_t size)
{
    if (const auto* spare = reinterpret_cast<const Chunk*>(t_spareChunk.get()); spare && spare->size >= size)
        return reinterpret_cast<Chunk*>(t_spareChunk.release());
    auto* chunk = reinterpret_cast<Chunk*>(new char[size]);
    chunk->size = size;
    return chunk;
}

// Opens a new chunk and returns the space right behind its header. The header counts towards the
// chunk's size, hence need.
void* Arena::AllocateSlow(std::size_t bytes)
{
    const std::size_t need = bytes + sizeof(Chunk);
    // With m_nextChunk at 65536, for example, a need of 40000 exceeds 32768 and gets its own
    // chunk. The very first request goes the normal way whatever its size, because there is no
    // current chunk to link behind.
    if (need > m_nextChunk / 2 && m_chunks) {
        // Large: a chunk of its own, so that the current one keeps serving small requests.
        Chunk* chunk = NewChunk(need);
        // Linked behind the head, with m_cur and m_end left alone: the head stays the chunk they
        // point into.
        chunk->next = m_chunks->next;
        m_chunks->next = chunk;
        return chunk + 1;
    }
    Chunk* chunk = NewChunk(std::max(m_nextChunk, need));
    chunk->next = m_chunks;
    m_chunks = chunk;
    m_cur = reinterpret_cast<char*>(chunk + 1) + bytes;
    m_end = reinterpret_cast<char*>(chunk) + chunk->size;
    // Doubling keeps the number of chunks low for big trees; the cap of 4194304 bytes limits what
    // a nearly empty last chunk can waste.
    m_nextChunk = std::min(m_nextChunk * 2, std::size_t(1) << 22);
    return chunk + 1;
}

namespace {

std::size_t ElementBytes(bool object) { return object ? sizeof(Member) : sizeof(wxJSONValue); }

// A null arena means the heap. Whoever frees the memory must know which it was: heap memory goes
// to ::operator delete, arena memory is left to the arena.
void* AllocateIn(Arena* arena, std::size_t bytes) { return arena ? arena->Allocate(bytes) : ::operator new(bytes); }

} // namespace

Block* Storage::NewBlock(std::size_t capacity, bool object, Arena* arena)
{
    // Sizes and positions are kept in 32 bits, so a larger capacity is refused before it could be
    // cut short.
    if (capacity > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    // Elements follow the header in the same allocation and are raw memory. Callers construct each
    // one in place and then raise size, which marks how many may be read or released.
    auto* block = static_cast<Block*>(AllocateIn(arena, sizeof(Block) + capacity * ElementBytes(object)));
    block->size = 0;
    block->capacity = static_cast<std::uint32_t>(capacity);
    block->slotMask = 0;
    block->inArena = arena != nullptr;
    block->arena = nullptr;
    block->slots = nullptr;
    // No name bits yet; each added name sets its own, and a lookup whose bit is missing can stop
    // at once.
    block->names = 0;
    return block;
}

namespace {

// Frees what a block's children own. The block itself stays.
void ReleaseChildren(Block& block, bool object) noexcept
{
    // Children are visited even in an arena block, because one of them may have been assigned heap
    // content later through a reference such as Element returns. Long names in an arena block lie
    // in the arena and are not freed singly.
    if (object) {
        Member* m = block.Members();
        for (std::uint32_t i = 0; i < block.size; ++i) {
            Storage::Release(m[i].value);
            if (!block.inArena && m[i].key.IsOutside())
                ::operator delete(const_cast<char*>(m[i].key.OutsideData()));
        }
    } else {
        const wxJSONValue* e = block.Elements();
        for (std::uint32_t i = 0; i < block.size; ++i)
            Storage::Release(e[i]);
    }
}

// Frees a block a value owns (by itself, or as the root that owns the block's arena).
void ReleaseOwnedBlock(Block* block, bool object) noexcept
{
    // The order matters: the children need the block, and the arena pointer must be read before
    // the block goes. For a plain heap block the pointer is null and the final delete does
    // nothing.
    ReleaseChildren(*block, object);
    Arena* arena = block->arena;
    if (!block->inArena) {
        ::operator delete(block->slots);
        ::operator delete(block);
    }
    delete arena;
}

} // namespace

// Frees what v owns but leaves v's fields as they were, so the caller must reset or discard v
// afterwards.
void Storage::Release(const wxJSONValue& v) noexcept
{
    switch (v.m_type) {
    case wxJSONTYPE_STRING:
        if (!v.m_inArena)
            ::operator delete(v.m_string);
        break;
    case wxJSONTYPE_ARRAY:
    case wxJSONTYPE_OBJECT:
        if (v.m_block) {
            // The value's flag says it is a node inside a tree, whose block goes with the tree's
            // arena. A root has the flag off even when its block lies in an arena, and so takes
            // the other branch, which deletes that arena.
            if (v.m_inArena)
                ReleaseChildren(*v.m_block, v.m_type == wxJSONTYPE_OBJECT);
            else
                ReleaseOwnedBlock(v.m_block, v.m_type == wxJSONTYPE_OBJECT);
        }
        break;
    default:
        break;
    }
}

// Stores a string as its length in a std::size_t followed by the bytes, with no terminating zero.
// The wxString constructor writes the same layout by hand, so the two must change together.
char* Storage::NewString(std::string_view bytes, Arena* arena)
{
    // The empty string has no block at all; null stands for it.
    if (bytes.empty())
        return nullptr;
    auto* block = static_cast<char*>(AllocateIn(arena, sizeof(std::size_t) + bytes.size()));
    const std::size_t size = bytes.size();
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, bytes.data(), bytes.size());
    return block;
}

std::size_t Storage::HashBytes(std::string_view name) noexcept { return std::hash<std::string_view>{}(name); }

// A name of up to kInside bytes lives in the key itself, a longer one in its own allocation.
// Lookups rely on this split: a short name is compared with inside keys only, a long one with
// outside keys only.
Key Storage::MakeKey(std::string_view name, Arena* arena)
{
    if (name.size() <= Key::kInside)
        return Key::Inside(name);
    auto* data = static_cast<char*>(AllocateIn(arena, name.size()));
    std::memcpy(data, name.data(), name.size());
    return Key::Outside(data, name.size());
}

// Open addressing with linear probing. A slot holds the member's position plus one, so that 0 can
// mean empty: member 0 is stored as 1. At least one slot must be empty, or the loop would not end.
void Storage::IndexInsert(Block& block, std::size_t i) noexcept
{
    std::size_t s = Hash(block.Members()[i].key) & block.slotMask;
    while (block.slots[s] != 0)
        s = (s + 1) & block.slotMask;
    block.slots[s] = static_cast<std::uint32_t>(i + 1);
}

// An index of at least four slots per member, or none for small objects. The old index is
// freed here when the block owns it.
void Storage::NewIndex(Block& block, Arena* arena)
{
    if (!block.inArena)
        ::operator delete(block.slots);
    // Cleared before the allocation below. Should that throw, the object is left without an index,
    // which lookups handle by scanning the members.
    block.slots = nullptr;
    block.slotMask = 0;
    if (block.size <= Block::kIndexFrom)
        return;
    // A power of two, so that the mask can replace a division. An indexed object of 20 members
    // needs 80 slots and gets 128, with the mask 127.
    std::size_t count = 32;
    while (count < std::size_t(block.size) * 4)
        count *= 2;
    block.slots = static_cast<std::uint32_t*>(AllocateIn(arena, count * sizeof(std::uint32_t)));
    std::memset(block.slots, 0, count * sizeof(std::uint32_t));
    block.slotMask = static_cast<std::uint32_t>(count - 1);
    for (std::size_t i = 0; i < block.size; ++i)
        IndexInsert(block, i);
}

// Ties the arena's life to the root: releasing the root's block later deletes the arena. Call it
// once the tree is complete.
void Storage::AdoptArena(wxJSONValue& root, Arena* arena)
{
    if ((root.IsArray() || root.IsObject()) && root.m_block) {
        root.m_inArena = false;
        root.m_block->arena = arena;
        return;
    }
    // A root without a block has nothing to hang the arena on. A string is copied to the heap
    // first, since its bytes would go with the arena; other scalars and empty containers need no
    // copy.
    if (root.IsString() && root.m_inArena) {
        wxJSONValue copy;
        copy.CopyFrom(root);
        root.m_type = wxJSONTYPE_INVALID; // nothing to free: the string lies in the arena
        root.TakeRaw(copy);
    }
    root.m_inArena = false;
    delete arena;
}

namespace {

// The member with the name of probe, a key made by Key::Inside, or null.
const Member* FindInside(const Block* block, const Key& probe) noexcept
{
    // A missing bit proves the name is absent. A set bit proves nothing, as names can share a bit
    // and Remove leaves bits behind, so the search still decides.
    if (!block || !(block->names & Storage::NameBitOf(probe.lo, probe.hi)))
        return nullptr;
    const Member* members = block->Members();
    if (!block->slots) {
        for (std::uint32_t i = 0; i < block->size; ++i) {
            if (members[i].key.SameInside(probe))
                return &members[i];
        }
        return nullptr;
    }
    // Starts at the slot IndexInsert would have started from and follows the same steps; the first
    // empty slot ends the search, since the name would have been put there.
    for (std::size_t s = Storage::HashInside(probe) & block->slotMask; block->slots[s] != 0;
         s = (s + 1) & block->slotMask) {
        const Member& m = members[block->slots[s] - 1];
        if (m.key.SameInside(probe))
            return &m;
    }
    return nullptr;
}

// The member with that name, or null.
const Member* FindMember(const Block* block, std::string_view name) noexcept
{
    if (!block)
        return nullptr;
    if (name.size() <= Key::kInside)
        return FindInside(block, Key::Inside(name));
    // From here on only outside keys can match, which is why the loops test IsOutside before
    // comparing bytes.
    if (!(block->names & Storage::NameBitOutside(name)))
        return nullptr;
    const Member* members = block->Members();
    if (!block->slots) {
        for (std::uint32_t i = 0; i < block->size; ++i) {
            if (members[i].key.IsOutside() && members[i].key.View() == name)
                return &members[i];
        }
        return nullptr;
    }
    for (std::size_t s = Storage::HashBytes(name) & block->slotMask; block->slots[s] != 0;
         s = (s + 1) & block->slotMask) {
        const Member& m = members[block->slots[s] - 1];
        if (m.key.IsOutside() && m.key.View() == name)
            return &m;
    }
    return nullptr;
}

// The one shared object that Invalid() hands out when there is nothing to return; callers get it
// by const reference.
const wxJSONValue g_invalid;


// Converts a double without the undefined behaviour of an out-of-range cast: NaN gives 0, values
// beyond the range give its nearest limit, and the rest lose their fraction, 3.9 becoming 3.
template <class T>
T ClampDouble(double d) noexcept
{
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // The comparison must include equality: the largest 64-bit integer, 9223372036854775807,
    // rounds up to 9223372036854775808.0 as a double, and casting that back would overflow.
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

} // namespace

} // namespace kxjson

using kxjson::Block;

using kxjson::Storage;

wxJSONValue::wxJSONValue(wxJSONType type) noexcept : m_int(0)
{
    // Strings, arrays and objects start empty, without a block.
    if (type >= wxJSONTYPE_INVALID && type <= wxJSONTYPE_OBJECT)
        m_type = static_cast<std::uint8_t>(type);
}

wxJSONValue::wxJSONValue(const wxString& s) : m_type(wxJSONTYPE_STRING), m_string(nullptr)
{
    // ASCII text, the usual kind, goes straight into its block without a UTF-8 copy first.
    const wchar_t* p = s.wx_str();
    const std::size_t n = s.length();
    std::size_t ascii = 0;
    while (ascii < n && static_cast<char32_t>(p[ascii]) < 0x80)
        ++ascii;
    // One character beyond ASCII sends the whole text through ToUTF8, which also turns code points
    // that cannot be encoded into U+FFFD.
    if (ascii < n) {
        m_string = Storage::NewString(kxjson::ToUTF8(s), nullptr);
        return;
    }
    if (n == 0)
        return;
    // The layout of Storage::NewString, length first and then the bytes, so that the value is read
    // and freed like any other string.
    char* block = static_cast<char*>(::operator new(sizeof(std::size_t) + n));
    std::memcpy(block, &n, sizeof n);
    for (std::size_t i = 0; i < n; ++i)
        block[sizeof n + i] = static_cast<char>(p[i]);
    m_string = block;
}

wxJSONValue::wxJSONValue(const wxCStrData& s) : wxJSONValue(s.AsString()) {}

// A null pointer gives an empty string, not a JSON null; the const char* constructor does the
// same.
wxJSONValue::wxJSONValue(const wchar_t* s) : wxJSONValue(wxString(s ? s : L"")) {}

wxJSONValue::wxJSONValue(const char* utf8) : wxJSONValue(std::string_view(utf8 ? utf8 : "")) {}

// Bad bytes are replaced before storing, because AsUTF8 and AsString pass the stored bytes on as
// valid. The bytes 61 FF 62 are stored as 61 EF BF BD 62.
wxJSONValue::wxJSONValue(std::string_view utf8) : m_type(wxJSONTYPE_STRING), m_string(nullptr)
{
    m_string = kxjson::IsValidUTF8(utf8) ? Storage::NewString(utf8, nullptr)
                                         : Storage::NewString(kxjson::RepairedUTF8(utf8), nullptr);
}

wxJSONValue::wxJSONValue(const std::string& utf8) : wxJSONValue(std::string_view(utf8)) {}

// The bytes are still copied, since a value needs them behind a length in its own block and cannot
// take over a std::string's buffer.
wxJSONValue::wxJSONValue(std::string&& utf8) : wxJSONValue(std::string_view(utf8)) {}

// Delegating first makes the object complete, so if CopyFrom throws, the destructor runs and frees
// the part already copied.
wxJSONValue::wxJSONValue(const wxJSONValue& other) : wxJSONValue() { CopyFrom(other); }

void wxJSONValue::MoveOutOfArena(wxJSONValue& other)
{
    CopyFrom(other); // a node must not outlive the arena of its tree
    other.Clear();
}

wxJSONValue& wxJSONValue::operator=(const wxJSONValue& other)
{
    if (this != &other) {
        // The copy is also the only step that can throw, and at that point this value still has
        // its old content.
        wxJSONValue copy(other); // other may live inside this tree
        SwapRaw(copy);           // copy takes the old content and frees it where it belongs
    }
    return *this;
}

void wxJSONValue::ReleaseContent() noexcept { Storage::Release(*this); }

// Takes over other's content without copying and leaves other invalid. The value's own content is
// destroyed first, so other must be neither this value nor inside it. The arena flag travels
// along, so a flagged node must not be carried out of its tree this way.
void wxJSONValue::TakeRaw(wxJSONValue& other) noexcept
{
    Destroy();
    m_type = other.m_type;
    m_inArena = other.m_inArena;
    m_int = other.m_int;
    other.m_type = wxJSONTYPE_INVALID;
    other.m_inArena = false;
    other.m_int = 0;
}


// Makes a deep copy on the heap, wherever the source lies, recursing through containers. As the
// old content goes first, other must not live inside this value.
void wxJSONValue::CopyFrom(const wxJSONValue& other)
{
    Destroy();
    switch (other.m_type) {
    case wxJSONTYPE_STRING:
        m_string = Storage::NewString(Storage::StringOf(other), nullptr);
        break;
    case wxJSONTYPE_ARRAY:
    case wxJSONTYPE_OBJECT: {
        const Block* source = other.m_block;
        // Empty containers are copied without a block, so unused room in the source is not carried
        // over.
        if (!source || source->size == 0) {
            m_block = nullptr;
            break;
        }
        const bool object = other.m_type == wxJSONTYPE_OBJECT;
        Block* block = Storage::NewBlock(source->size, object, nullptr);
        // Owned from here on, so that a failure part-way frees what was copied.
        m_block = block;
        // Set together with m_block and before the children, since Release goes by the type to
        // find and free a partly filled block.
        m_type = other.m_type;
        if (object) {
            for (std::uint32_t i = 0; i < source->size; ++i) {
                kxjson::Member* m = new (block->Members() + i) kxjson::Member;
                m->key = Storage::MakeKey(source->Members()[i].key.View(), nullptr);
                // Counted after the key is made and before the value is copied: if MakeKey throws,
                // the half-made member is not released, and if the value's copy throws, the key
                // already made is.
                ++block->size;
                m->value.CopyFrom(source->Members()[i].value);
            }
            block->names = source->names;
            // Built once at the end rather than per member; lookups do not happen while copying.
            Storage::NewIndex(*block, nullptr);
        } else {
            for (std::uint32_t i = 0; i < source->size; ++i) {
                auto* e = new (block->Elements() + i) wxJSONValue;
                ++block->size;
                e->CopyFrom(source->Elements()[i]);
            }
        }
        return;
    }
    default:
        // m_int stands for the whole payload here, so this covers doubles and booleans too.
        m_int = other.m_int;
        break;
    }
    // Set last, so that a failed string allocation does not leave a string type without its
    // string.
    m_type = other.m_type;
}

// Must come before anything that reallocates a block, since arena memory cannot be given to
// ::operator delete.
void wxJSONValue::Detach()
{
    const bool container = m_type == wxJSONTYPE_ARRAY || m_type == wxJSONTYPE_OBJECT;
    // Two cases need the copy: a node inside a tree, which carries the flag itself, and a root,
    // whose flag is off while its block lies in the arena.
    if (!m_inArena && !(container && m_block && m_block->inArena))
        return;
    wxJSONValue copy;
    copy.CopyFrom(*this);
    TakeRaw(copy); // frees the root's arena, or leaves a node's content to its tree's
}

void wxJSONValue::Clear() noexcept { Destroy(); }

// Empties an array or object but keeps its heap block, so refilling it need not allocate element
// storage again.
void wxJSONValue::ClearKeepingRoom() noexcept
{
    const bool object = m_type == wxJSONTYPE_OBJECT;
    // Arena content cannot keep its room and is simply dropped, though an array stays an array and
    // an object an object. Any other type ends up as after Clear.
    if ((!object && m_type != wxJSONTYPE_ARRAY) || m_inArena || (m_block && m_block->inArena)) {
        const std::uint8_t type = m_type;
        Destroy();
        if (object || type == wxJSONTYPE_ARRAY)
            m_type = type;
        return;
    }
    if (!m_block)
        return;
    // Children go while size still counts them; only then are the size, index and name bits reset.
    // The capacity stays.
    kxjson::ReleaseChildren(*m_block, object);
    ::operator delete(m_block->slots);
    m_block->slots = nullptr;
    m_block->slotMask = 0;
    m_block->size = 0;
    m_block->names = 0;
}

void wxJSONValue::Swap(wxJSONValue& other)
{
    if (this == &other)
        return;
    // Roots can trade fields even when they own arenas, because the arena hangs on the block and
    // moves with it. A node inside a tree cannot: its pointer would end up in a value that may
    // outlive the arena.
    if (!m_inArena && !other.m_inArena) {
        SwapRaw(other);
        return;
    }
    wxJSONValue mine(std::move(*this)); // nodes of read trees are copied out
    wxJSONValue theirs(std::move(other));
    TakeRaw(theirs);
    other.TakeRaw(mine);
}

const wxJSONValue& wxJSONValue::Invalid() noexcept { return kxjson::g_invalid; }

wxJSONValue& wxJSONValue::Scratch()
{
    // Writes through a negative index land here and are dropped at the next such write.
    thread_local wxJSONValue scratch;
    // Clearing on each call also means that two references obtained on one thread are the same
    // object, and the second call wipes what was written through the first.
    scratch.Clear();
    return scratch;
}

// ---- type tests ----

bool wxJSONValue::IsNumber() const noexcept
{
    return m_type == wxJSONTYPE_INT || m_type == wxJSONTYPE_UINT || m_type == wxJSONTYPE_DOUBLE;
}

// Here and in IsInt and IsLong both the stored type and the range count: 5 held as wxJSONTYPE_UINT
// is not a short but passes IsUShort, which in turn refuses a 5 held as wxJSONTYPE_INT.
bool wxJSONValue::IsShort() const noexcept
{
    return m_type == wxJSONTYPE_INT && m_int >= std::numeric_limits<short>::min() &&
           m_int <= std::numeric_limits<short>::max();
}

bool wxJSONValue::IsInt() const noexcept
{
    return m_type == wxJSONTYPE_INT && m_int >= std::numeric_limits<int>::min() &&
           m_int <= std::numeric_limits<int>::max();
}

bool wxJSONValue::IsLong() const noexcept
{
    return m_type == wxJSONTYPE_INT && m_int >= std::numeric_limits<long>::min() &&
           m_int <= std::numeric_limits<long>::max();
}

bool wxJSONValue::IsUShort() const noexcept
{
    return m_type == wxJSONTYPE_UINT && m_uint <= std::numeric_limits<unsigned short>::max();
}

bool wxJSONValue::IsUInt() const noexcept
{
    return m_type == wxJSONTYPE_UINT && m_uint <= std::numeric_limits<unsigned int>::max();
}

// ---- getters ----

wxInt64 wxJSONValue::AsInt64() const noexcept
{
    switch (m_type) {
    case wxJSONTYPE_INT:
        return m_int;
    case wxJSONTYPE_UINT:
        // Keeps the 64 bits, so values above the signed range come out negative:
        // 18446744073709551615 gives -1.
        return static_cast<wxInt64>(m_uint);
    case wxJSONTYPE_DOUBLE:
        return kxjson::ClampDouble<wxInt64>(m_double);
    // Booleans count as 0 here, even true, and so do strings; no text is parsed.
    default:
        return 0;
    }
}

wxUint64 wxJSONValue::AsUInt64() const noexcept
{
    switch (m_type) {
    case wxJSONTYPE_INT:
        // The reverse wrap: -1 gives 18446744073709551615. A negative double is clamped to 0
        // instead.
        return static_cast<wxUint64>(m_int);
    case wxJSONTYPE_UINT:
        return m_uint;
    case wxJSONTYPE_DOUBLE:
        return kxjson::ClampDouble<wxUint64>(m_double);
    default:
        return 0;
    }
}

int wxJSONValue::AsInt() const noexcept
{
    // Doubles are clamped directly to int, while stored integers keep their low bits. With a
    // 32-bit int, 1e10 gives 2147483647 but the integer 10000000000 gives 1410065408.
    return m_type == wxJSONTYPE_DOUBLE ? kxjson::ClampDouble<int>(m_double) : static_cast<int>(AsInt64());
}

unsigned int wxJSONValue::AsUInt() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? kxjson::ClampDouble<unsigned int>(m_double)
                                       : static_cast<unsigned int>(AsUInt64());
}

long wxJSONValue::AsLong() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? kxjson::ClampDouble<long>(m_double) : static_cast<long>(AsInt64());
}

double wxJSONValue::AsDouble() const noexcept
{
    switch (m_type) {
    case wxJSONTYPE_INT:
        // Exact up to 2^53 in magnitude; beyond that the nearest double is used, so
        // 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(m_int);
    case wxJSONTYPE_UINT:
        return static_cast<double>(m_uint);
    case wxJSONTYPE_DOUBLE:
        return m_double;
    default:
        return 0.0;
    }
}

bool wxJSONValue::AsBool() const noexcept
{
    // Numbers count as true unless zero, and NaN is therefore true. Strings give false whatever
    // they say, including "true".
    switch (m_type) {
    case wxJSONTYPE_BOOL:
    case wxJSONTYPE_INT:
    case wxJSONTYPE_UINT:
        return m_int != 0;
    case wxJSONTYPE_DOUBLE:
        return m_double != 0.0;
    default:
        return false;
    }
}

wxString wxJSONValue::AsString() const
{
    // Enough for each number below: a 64-bit integer takes at most 20 characters and the shortest
    // form of a double at most 24, so the result's error code needs no test.
    char buf[32];
    std::to_chars_result r{buf, std::errc()};
    switch (m_type) {
    case wxJSONTYPE_STRING:
        return kxjson::FromValidUTF8(Storage::StringOf(*this));
    case wxJSONTYPE_INT:
        r = std::to_chars(buf, buf + sizeof buf, m_int);
        break;
    case wxJSONTYPE_UINT:
        r = std::to_chars(buf, buf + sizeof buf, m_uint);
        break;
    case wxJSONTYPE_DOUBLE:
        // Gives the shortest text that reads back as the same double, with a point in any locale;
        // 1.0 comes out as 1.
        r = std::to_chars(buf, buf + sizeof buf, m_double);
        break;
    case wxJSONTYPE_BOOL:
        return m_int ? wxString("true") : wxString("false");
    case wxJSONTYPE_NULL:
        return wxString("null");
    // Arrays, objects and invalid values have no text form here and give an empty string.
    default:
        return wxString();
    }
    return wxString(buf, static_cast<std::size_t>(r.ptr - buf));
}

// The view points into the value's own block and lasts only until the value is changed or
// destroyed. A value that is not a string gives an empty view.
std::string_view wxJSONValue::AsUTF8() const noexcept
{
    return m_type == wxJSONTYPE_STRING ? Storage::StringOf(*this) : std::string_view();
}

wxJSONArray wxJSONValue::AsArray() const noexcept
{
    if (m_type != wxJSONTYPE_ARRAY || !m_block)
        return {};
    return {m_block->Elements(), m_block->size};
}

// The getters with an out parameter do not convert: they succeed only for the matching stored type
// and leave out untouched otherwise. A 5 stored as wxJSONTYPE_UINT fails here, while AsInt()
// returns 5 for it.
bool wxJSONValue::AsInt(int& out) const noexcept
{
    if (!IsInt())
        return false;
    out = static_cast<int>(m_int);
    return true;
}

bool wxJSONValue::AsUInt(unsigned int& out) const noexcept
{
    if (!IsUInt())
        return false;
    out = static_cast<unsigned int>(m_uint);
    return true;
}

bool wxJSONValue::AsInt64(wxInt64& out) const noexcept
{
    if (m_type != wxJSONTYPE_INT)
        return false;
    out = m_int;
    return true;
}

bool wxJSONValue::AsUInt64(wxUint64& out) const noexcept
{
    if (m_type != wxJSONTYPE_UINT)
        return false;
    out = m_uint;
    return true;
}

bool wxJSONValue::AsDouble(double& out) const noexcept
{
    // An integer is refused too; AsDouble() without a parameter converts it.
    if (m_type != wxJSONTYPE_DOUBLE)
        return false;
    out = m_double;
    return true;
}

bool wxJSONValue::AsBool(bool& out) const noexcept
{
    if (m_type != wxJSONTYPE_BOOL)
        return false;
    out = m_int != 0;
    return true;
}

bool wxJSONValue::AsString(wxString& out) const
{
    if (m_type != wxJSONTYPE_STRING)
        return false;
    // Into out's own room, without a string in between.
    kxjson::AssignValidUTF8(Storage::StringOf(*this), out);
    return true;
}

// ---- containers ----

int wxJSONValue::Size() const noexcept
{
    if ((m_type == wxJSONTYPE_ARRAY || m_type == wxJSONTYPE_OBJECT) && m_block)
        return static_cast<int>(m_block->size);
    return 0;
}

namespace {

// Room for at least `need` elements or members in a block the value owns by itself.
Block* Reserve(Block* block, std::size_t need, bool object)
{
    // The block must be null or from the heap, as the old one is freed below; callers run Detach
    // first. When it grows, references to elements and members in the old block become invalid.
    const std::size_t capacity = block ? block->capacity : 0;
    if (need <= capacity)
        return block;
    // Doubling keeps repeated appends cheap. A null block asked for 1 gets room for 4, a full
    // block of 4 asked for 5 gets 8, and one of 8 asked for 100 gets exactly 100.
    const std::size_t grown = std::max({need, capacity * 2, std::size_t(4)});
    Block* bigger = Storage::NewBlock(grown, object, nullptr);
    if (block) {
        // Values and names move as bytes: nothing points back at them.
        std::memcpy(static_cast<void*>(bigger->Elements()), block->Elements(), block->size * kxjson::ElementBytes(object));
        bigger->size = block->size;
        bigger->names = block->names;
        ::operator delete(block->slots);
        ::operator delete(block);
    }
    // The old index was freed with the old block, so the moved members need a new one.
    if (object && bigger->size > Block::kIndexFrom)
        Storage::NewIndex(*bigger, nullptr);
    return bigger;
}

} // namespace

// Anything but an array is dropped and replaced by an empty array, so a write through Element or
// Append changes a scalar's type silently.
void wxJSONValue::MakeArray()
{
    if (m_type != wxJSONTYPE_ARRAY) {
        Destroy();
        m_type = wxJSONTYPE_ARRAY;
        m_block = nullptr;
    }
}

void wxJSONValue::MakeObject()
{
    if (m_type != wxJSONTYPE_OBJECT) {
        Destroy();
        m_type = wxJSONTYPE_OBJECT;
        m_block = nullptr;
    }
}

wxJSONValue& wxJSONValue::Element(std::size_t index)
{
    MakeArray();
    const std::size_t size = m_block ? m_block->size : 0;
    if (index >= size) {
        // Detached only when the array must grow. An existing element of an arena tree is returned
        // where it lies, and heap content assigned to it is found again by ReleaseChildren.
        Detach();
        m_block = Reserve(m_block, index + 1, false);
        // Fills the gap up to the index: with 2 elements, Element(4) creates 2, 3 and 4 from
        // nullptr and returns the last.
        for (std::size_t i = size; i <= index; ++i) {
            new (m_block->Elements() + i) wxJSONValue(nullptr);
            ++m_block->size;
        }
    }
    return m_block->Elements()[index];
}

const wxJSONValue& wxJSONValue::ElementAt(std::size_t index) const noexcept
{
    if (m_type == wxJSONTYPE_ARRAY && m_block && index < m_block->size)
        return m_block->Elements()[index];
    return Invalid();
}

// Finds the member or adds it, turning any other type into an object first. The reference lasts
// until the object next grows or loses a member.
wxJSONValue& wxJSONValue::Member(std::string_view key)
{
    MakeObject();
    // The usual name, short and ASCII, is looked for and placed with the key built once.
    if (key.size() <= kxjson::Key::kInside) {
        const kxjson::Key probe = kxjson::Key::Inside(key);
        if (const kxjson::Member* found = kxjson::FindInside(m_block, probe))
            return const_cast<kxjson::Member*>(found)->value;
        // No byte has its top bit set, so the name is ASCII and needs no UTF-8 check. Other short
        // names go on to the general path below.
        if (((probe.lo | probe.hi) & 0x8080808080808080ull) == 0)
            return AddMember(probe);
    }
    if (const kxjson::Member* found = kxjson::FindMember(m_block, key))
        return const_cast<kxjson::Member*>(found)->value;
    // An invalid key has at least one byte and its repaired form is never empty, so an empty
    // string here reliably means that the key was valid.
    const std::string repaired = kxjson::IsValidUTF8(key) ? std::string() : kxjson::RepairedUTF8(key);
    const std::string_view name = repaired.empty() ? key : std::string_view(repaired);
    if (!repaired.empty()) {
        // Searched again under the name it would be stored by. Without this, using the same bad
        // key twice would add two members with one name.
        if (const kxjson::Member* found = kxjson::FindMember(m_block, name))
            return const_cast<kxjson::Member*>(found)->value;
    }
    return AddMember(Storage::MakeKey(name, nullptr));
}

// The caller must have made sure that the name is absent, since nothing here looks for duplicates.
// The block takes over the key, so a long name must come from the heap, as MakeKey with a null
// arena provides.
wxJSONValue& wxJSONValue::AddMember(const kxjson::Key& key)
{
    if (m_inArena || (m_block && m_block->inArena))
        Detach();
    m_block = Reserve(m_block, (m_block ? m_block->size : 0) + 1, true);
    kxjson::Member* m = new (m_block->Members() + m_block->size) kxjson::Member;
    m->key = key;
    m_block->names |= Storage::NameBit(key);
    ++m_block->size;
    // The index is extended in place while at most half its slots are used. With 128 slots, member
    // 64 still fits; member 65 leads to a new index of 512.
    if (m_block->slots && std::size_t(m_block->size) * 2 <= std::size_t(m_block->slotMask) + 1)
        Storage::IndexInsert(*m_block, m_block->size - 1);
    else if (m_block->size > kxjson::Block::kIndexFrom)
        Storage::NewIndex(*m_block, nullptr);
    return m->value;
}

wxJSONValue& wxJSONValue::operator[](const wxString& key) { return Member(kxjson::ToUTF8(key)); }

const wxJSONValue* wxJSONValue::Find(std::string_view key) const noexcept
{
    // Unlike Member, this never adds or converts anything, and the key is matched byte for byte,
    // without repair.
    if (m_type != wxJSONTYPE_OBJECT)
        return nullptr;
    const kxjson::Member* found = kxjson::FindMember(m_block, key);
    return found ? &found->value : nullptr;
}

wxJSONValue* wxJSONValue::Find(std::string_view key) noexcept
{
    return const_cast<wxJSONValue*>(static_cast<const wxJSONValue*>(this)->Find(key));
}

const wxJSONValue& wxJSONValue::ItemAt(std::string_view key) const noexcept
{
    if (m_type != wxJSONTYPE_OBJECT)
        return Invalid();
    const kxjson::Member* found = kxjson::FindMember(m_block, key);
    return found ? found->value : Invalid();
}

const wxJSONValue& wxJSONValue::ItemAt(const wxString& key) const
{
    // Tested before the conversion, so asking a value that is not an object does not build a UTF-8
    // string. HasMember and Get do likewise.
    if (m_type != wxJSONTYPE_OBJECT)
        return Invalid();
    return ItemAt(std::string_view(kxjson::ToUTF8(key)));
}

bool wxJSONValue::HasMember(std::string_view key) const noexcept { return Find(key) != nullptr; }

bool wxJSONValue::HasMember(const wxString& key) const
{
    return m_type == wxJSONTYPE_OBJECT && Find(kxjson::ToUTF8(key)) != nullptr;
}

wxJSONValue wxJSONValue::Get(const wxString& key, const wxJSONValue& defaultValue) const
{
    const wxJSONValue* found = m_type == wxJSONTYPE_OBJECT ? Find(kxjson::ToUTF8(key)) : nullptr;
    // Both outcomes are copied into the result, so defaultValue may be a temporary. For a large
    // subtree, Find or ItemAt avoids the deep copy.
    return found ? *found : defaultValue;
}

wxJSONValue& wxJSONValue::Append(const wxJSONValue& value)
{
    wxJSONValue copy(value); // value may be this very array or inside it
    return Append(std::move(copy));
}

wxJSONValue& wxJSONValue::Append(wxJSONValue&& value)
{
    wxJSONValue taken(std::move(value)); // value may live inside what MakeArray drops or moves
    MakeArray();
    // Must precede Reserve, which would otherwise free or fill a block that belongs to an arena.
    Detach();
    m_block = Reserve(m_block, (m_block ? m_block->size : 0) + 1, false);
    wxJSONValue* slot = new (m_block->Elements() + m_block->size) wxJSONValue;
    ++m_block->size;
    // The slot is already constructed and counted, and TakeRaw cannot throw, so the content
    // changes hands without a copy or a gap.
    slot->TakeRaw(taken);
    return *slot;
}

bool wxJSONValue::RemoveAt(std::size_t index)
{
    if (m_type != wxJSONTYPE_ARRAY || !m_block || index >= m_block->size)
        return false;
    wxJSONValue* e = m_block->Elements();
    // The content must be freed before the shift overwrites it. Removing index 1 of 4 then moves 2
    // elements down; the last slot keeps stale bytes, which lie beyond the new size and are not
    // released. Nothing is allocated, so arena blocks are edited in place.
    e[index].Clear();
    std::memmove(static_cast<void*>(e + index), e + index + 1, (m_block->size - index - 1) * sizeof(wxJSONValue));
    --m_block->size;
    return true;
}

bool wxJSONValue::Remove(std::string_view key)
{
    if (m_type != wxJSONTYPE_OBJECT)
        return false;
    const kxjson::Member* found = kxjson::FindMember(m_block, key);
    if (!found)
        return false;
    kxjson::Member* m = m_block->Members();
    // The position is needed because the shift and the index work by position, not by pointer.
    const std::size_t i = static_cast<std::size_t>(found - m);
    m[i].value.Clear();
    if (!m_block->inArena && m[i].key.IsOutside())
        ::operator delete(const_cast<char*>(m[i].key.OutsideData()));
    std::memmove(static_cast<void*>(m + i), m + i + 1, (m_block->size - i - 1) * sizeof(kxjson::Member));
    // The name's bit stays set, as another member may share it; a stale bit costs a search but
    // cannot give a wrong answer.
    --m_block->size;
    // Members behind the removed one now sit one place lower, so their slots are out of date.
    // Emptying just one slot would also cut the probe chains that run across it.
    if (m_block->slots) {
        // Rebuilt in place: the slot count never needs to grow when members go.
        std::memset(m_block->slots, 0, (std::size_t(m_block->slotMask) + 1) * sizeof(std::uint32_t));
        if (m_block->size > Block::kIndexFrom) {
            for (std::size_t j = 0; j < m_block->size; ++j)
                Storage::IndexInsert(*m_block, j);
        } else {
            if (!m_block->inArena)
                ::operator delete(m_block->slots);
            m_block->slots = nullptr;
            m_block->slotMask = 0;
        }
    }
    return true;
}

bool wxJSONValue::Remove(const wxString& key) { return m_type == wxJSONTYPE_OBJECT && Remove(kxjson::ToUTF8(key)); }

wxArrayString wxJSONValue::GetMemberNames() const
{
    wxArrayString names;
    if (m_type == wxJSONTYPE_OBJECT && m_block) {
        names.reserve(m_block->size);
        // Names come in member order, the same order that MemberNameAt and MemberAt count in.
        for (std::uint32_t i = 0; i < m_block->size; ++i)
            names.push_back(kxjson::FromValidUTF8(m_block->Members()[i].key.View()));
    }
    return names;
}

// The view points at bytes the member keeps, so adding or removing members can invalidate it. An
// index past the end gives an empty view.
std::string_view wxJSONValue::MemberNameAt(std::size_t index) const noexcept
{
    if (m_type == wxJSONTYPE_OBJECT && m_block && index < m_block->size)
        return m_block->Members()[index].key.View();
    return {};
}

const wxJSONValue& wxJSONValue::MemberAt(std::size_t index) const noexcept
{
    if (m_type == wxJSONTYPE_OBJECT && m_block && index < m_block->size)
        return m_block->Members()[index].value;
    return Invalid();
}

// ---- equality ----

bool wxJSONValue::IsSameAs(const wxJSONValue& other) const noexcept
{
    // Stored types must match before contents are looked at: 1 as an integer differs from 1.0, and
    // from 1 as an unsigned integer.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case wxJSONTYPE_INVALID:
    case wxJSONTYPE_NULL:
        return true;
    case wxJSONTYPE_INT:
    case wxJSONTYPE_UINT:
    case wxJSONTYPE_BOOL:
        return m_int == other.m_int;
    case wxJSONTYPE_DOUBLE:
        // NaN differs from itself, so a tree containing one is not the same even as its own copy.
        return m_double == other.m_double;
    case wxJSONTYPE_STRING:
        return Storage::StringOf(*this) == Storage::StringOf(other);
    case wxJSONTYPE_ARRAY: {
        const wxJSONArray mine = AsArray(), theirs = other.AsArray();
        return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end());
    }
    case wxJSONTYPE_OBJECT: {
        // A container without a block equals one whose block is empty.
        const std::uint32_t size = m_block ? m_block->size : 0;
        if ((other.m_block ? other.m_block->size : 0) != size)
            return false;
        // Names are unique within an object, so with equal sizes a match for each of these
        // names means the same names. Trees of one writer keep one order: the member in the
        // same place is tried before a search.
        const kxjson::Member* mine = size ? m_block->Members() : nullptr;
        const kxjson::Member* theirs = size ? other.m_block->Members() : nullptr;
        for (std::uint32_t i = 0; i < size; ++i) {
            const kxjson::Member* match =
                theirs[i].key.Same(mine[i].key) ? &theirs[i] : kxjson::FindMember(other.m_block, mine[i].key.View());
            if (!match || !mine[i].value.IsSameAs(match->value))
                return false;
        }
        return true;
    }
    }
    return false;
}

// Compares structure only: container kinds, sizes and member names, with all values that are not
// containers treated alike. {"a":1,"b":[2]} has the shape of {"b":["x"],"a":null}, but {"a":1}
// does not have that of {"a":[]}.
bool wxJSONValue::IsSameShape(const wxJSONValue& other) const noexcept
{
    const bool container = m_type == wxJSONTYPE_ARRAY || m_type == wxJSONTYPE_OBJECT;
    const bool otherContainer = other.m_type == wxJSONTYPE_ARRAY || other.m_type == wxJSONTYPE_OBJECT;
    // Two values that are not containers match whatever they hold; one container against one other
    // value does not.
    if (!container || !otherContainer)
        return container == otherContainer;
    if (m_type != other.m_type)
        return false;
    const std::uint32_t size = m_block ? m_block->size : 0;
    if ((other.m_block ? other.m_block->size : 0) != size)
        return false;
    if (size == 0)
        return true;
    if (m_type == wxJSONTYPE_ARRAY) {
        // Arrays are matched by position, so [[],1] and [1,[]] differ in shape.
        for (std::uint32_t i = 0; i < size; ++i) {
            if (!m_block->Elements()[i].IsSameShape(other.m_block->Elements()[i]))
                return false;
        }
        return true;
    }
    // Names are unique within an object, so with equal sizes a match for each of these names
    // means the same names. Trees of the same writer keep one order: the member in the same
    // place is tried before a search.
    const kxjson::Member* mine = m_block->Members();
    const kxjson::Member* theirs = other.m_block->Members();
    for (std::uint32_t i = 0; i < size; ++i) {
        const kxjson::Member* match =
            theirs[i].key.Same(mine[i].key) ? &theirs[i] : kxjson::FindMember(other.m_block, mine[i].key.View());
        if (!match || !mine[i].value.IsSameShape(match->value))
            return false;
    }
    return true;
}
