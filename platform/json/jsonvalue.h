// The JSON kit's value: one node of a JSON tree (null, boolean, number, string, array or
// object), plus the "invalid" state of a value made without content.
//
// Decisions callers rely on:
// - Value semantics: copying a value copies the whole tree; copies share nothing, so a copy
//   may be handed to another thread. Moving is cheap, except that moving a node out of a tree
//   the reader made copies it (see Storage).
// - Integers keep their sign kind. A signed integer (64-bit) and an unsigned integer (64-bit)
//   are different types: the writer marks unsigned numbers with a leading "+" in its
//   recognise-unsigned style and the reader reads "+123" back as unsigned and "123" as signed.
//   The narrower kinds are range tests on these two: IsShort/IsInt/IsInt32 accept a signed
//   integer that fits the kind, IsUShort/IsUInt/IsUInt32 an unsigned one.
// - Objects keep their members in insertion order; setting an existing member keeps its
//   place. The writer writes members in that order, so write -> read -> write gives the
//   same text byte for byte.
// - Strings are kept as UTF-8. wxString in and out; AsUTF8 and the std::string overloads
//   avoid the conversion. Text that is not valid UTF-8 is stored with U+FFFD in place of the
//   bad bytes, so every stored string converts.
// - Non-const operator[] creates what it names: an array or object replaces any other
//   content, a missing member is added as an invalid value, a missing index grows the array
//   with nulls. Const access never creates and answers an invalid value for what is missing.
//
// A value is not synchronised; one thread at a time may use it.
//
// Storage: a value is 16 bytes; strings, arrays and objects keep their content in one block
// each (an object's member names of up to 15 bytes inside it). A tree read by wxJSONReader
// lives in one arena that its root owns, so reading and dropping a tree costs a few large
// allocations instead of one per node. Moving a node out of such a tree copies it (so that it
// never outlives the arena); moving the root, or any value built in code, just hands over the
// block.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <wx/arrstr.h>
#include <wx/string.h>

enum wxJSONType
{
    wxJSONTYPE_INVALID = 0, // made without content: no JSON value at all
    wxJSONTYPE_NULL,
    wxJSONTYPE_INT,         // signed, 64-bit
    wxJSONTYPE_UINT,        // unsigned, 64-bit
    wxJSONTYPE_DOUBLE,
    wxJSONTYPE_STRING,
    wxJSONTYPE_BOOL,
    wxJSONTYPE_ARRAY,
    wxJSONTYPE_OBJECT,
};

class wxJSONValue;
// Index arguments: any integer type, so that a literal 0 is an index and not a null key.
template <class I>
concept wxJSONIndex = std::integral<I> && !std::same_as<I, bool>;
template <wxJSONIndex I>
constexpr bool wxJSONNegative(I index) noexcept
{
    if constexpr (std::is_signed_v<I>)
        return index < 0;
    else
        return false;
}
// The elements of an array, valid until the array changes.
using wxJSONArray = std::span<const wxJSONValue>;

namespace kxjson {
class Arena;
struct Block;
struct Key;
struct Storage;
} // namespace kxjson

class wxJSONValue
{
public:
    constexpr wxJSONValue() noexcept : m_int(0) {}
    // The empty value of a type: null, 0, 0.0, false, "", [] or {}. Not explicit: otherwise
    // `v = wxJSONTYPE_ARRAY` would quietly store the enumerator as an integer.
    wxJSONValue(wxJSONType type) noexcept;
    wxJSONValue(std::nullptr_t) noexcept : m_type(wxJSONTYPE_NULL), m_int(0) {}
    wxJSONValue(bool b) noexcept : m_type(wxJSONTYPE_BOOL), m_int(b ? 1 : 0) {}
    wxJSONValue(short i) noexcept : wxJSONValue(static_cast<long long>(i)) {}
    wxJSONValue(int i) noexcept : wxJSONValue(static_cast<long long>(i)) {}
    wxJSONValue(long i) noexcept : wxJSONValue(static_cast<long long>(i)) {}
    wxJSONValue(long long i) noexcept : m_type(wxJSONTYPE_INT), m_int(i) {}
    wxJSONValue(unsigned short u) noexcept : wxJSONValue(static_cast<unsigned long long>(u)) {}
    wxJSONValue(unsigned int u) noexcept : wxJSONValue(static_cast<unsigned long long>(u)) {}
    wxJSONValue(unsigned long u) noexcept : wxJSONValue(static_cast<unsigned long long>(u)) {}
    wxJSONValue(unsigned long long u) noexcept : m_type(wxJSONTYPE_UINT), m_uint(u) {}
    wxJSONValue(double d) noexcept : m_type(wxJSONTYPE_DOUBLE), m_double(d) {}
    wxJSONValue(const wxString& s);
    wxJSONValue(const wxCStrData& s);
    wxJSONValue(const wchar_t* s);
    wxJSONValue(const char* utf8);
    wxJSONValue(std::string_view utf8);
    wxJSONValue(const std::string& utf8);
    wxJSONValue(std::string&& utf8);

    wxJSONValue(const wxJSONValue& other);
    // Inline: trees are built by moving values into place, member after member.
    wxJSONValue(wxJSONValue&& other) : m_type(other.m_type), m_int(other.m_int)
    {
        if (other.m_inArena) {
            m_type = wxJSONTYPE_INVALID;
            m_int = 0;
            MoveOutOfArena(other);
            return;
        }
        other.m_type = wxJSONTYPE_INVALID;
        other.m_int = 0;
    }
    wxJSONValue& operator=(const wxJSONValue& other);
    wxJSONValue& operator=(wxJSONValue&& other)
    {
        if (this != &other) {
            wxJSONValue taken(std::move(other)); // other may live inside this tree
            SwapRaw(taken);                      // taken frees the old content where it belongs
        }
        return *this;
    }
    ~wxJSONValue() { Destroy(); }

    void Clear() noexcept; // back to invalid
    // An array or object loses its content but keeps its room, for a value filled again and
    // again; any other value becomes invalid, as with Clear.
    void ClearKeepingRoom() noexcept;
    void Swap(wxJSONValue& other);

    // Type tests.
    wxJSONType GetType() const noexcept { return static_cast<wxJSONType>(m_type); }
    bool IsValid() const noexcept { return m_type != wxJSONTYPE_INVALID; }
    bool IsNull() const noexcept { return m_type == wxJSONTYPE_NULL; }
    bool IsBool() const noexcept { return m_type == wxJSONTYPE_BOOL; }
    bool IsDouble() const noexcept { return m_type == wxJSONTYPE_DOUBLE; }
    bool IsString() const noexcept { return m_type == wxJSONTYPE_STRING; }
    bool IsArray() const noexcept { return m_type == wxJSONTYPE_ARRAY; }
    bool IsObject() const noexcept { return m_type == wxJSONTYPE_OBJECT; }
    bool IsNumber() const noexcept;
    bool IsShort() const noexcept;
    bool IsInt() const noexcept;
    bool IsInt32() const noexcept { return IsInt(); }
    bool IsLong() const noexcept;
    bool IsInt64() const noexcept { return m_type == wxJSONTYPE_INT; }
    bool IsUShort() const noexcept;
    bool IsUInt() const noexcept;
    bool IsUInt32() const noexcept { return IsUInt(); }
    bool IsUInt64() const noexcept { return m_type == wxJSONTYPE_UINT; }

    // Typed getters. Numbers convert between kinds as C++ casts do (integers keep their bit
    // pattern; a double is truncated and clamped to the target's range); other types give 0,
    // false or the empty text. AsString also gives the text of a number, bool or null.
    int AsInt() const noexcept;
    unsigned int AsUInt() const noexcept;
    long AsLong() const noexcept;
    wxInt64 AsInt64() const noexcept;
    wxUint64 AsUInt64() const noexcept;
    double AsDouble() const noexcept;
    bool AsBool() const noexcept;
    wxString AsString() const;
    // The UTF-8 bytes of a string value (empty for other types); valid until the value changes.
    std::string_view AsUTF8() const noexcept;
    // The elements of an array (an empty list for other types).
    wxJSONArray AsArray() const noexcept;

    // Checked getters: true and the value only when the type test of the same kind passes.
    bool AsInt(int& out) const noexcept;
    bool AsUInt(unsigned int& out) const noexcept;
    bool AsInt64(wxInt64& out) const noexcept;
    bool AsUInt64(wxUint64& out) const noexcept;
    bool AsDouble(double& out) const noexcept;
    bool AsBool(bool& out) const noexcept;
    bool AsString(wxString& out) const;

    // Arrays and objects.
    int Size() const noexcept; // elements or members; 0 for other types
    template <wxJSONIndex I>
    bool HasMember(I index) const noexcept { return !wxJSONNegative(index) && IsArray() && std::size_t(index) < std::size_t(Size()); }
    bool HasMember(std::string_view key) const noexcept;
    bool HasMember(const char* key) const noexcept { return HasMember(std::string_view(key)); }
    bool HasMember(const std::string& key) const noexcept { return HasMember(std::string_view(key)); }
    bool HasMember(const wxString& key) const;
    bool HasMember(const wchar_t* key) const { return HasMember(wxString(key)); }

    // A negative index names nothing: reads give an invalid value, writes go nowhere.
    template <wxJSONIndex I>
    wxJSONValue& operator[](I index) { return !wxJSONNegative(index) ? Element(std::size_t(index)) : Scratch(); }
    template <wxJSONIndex I>
    const wxJSONValue& operator[](I index) const noexcept { return ItemAt(index); }

    wxJSONValue& operator[](std::string_view key) { return Member(key); }
    wxJSONValue& operator[](const char* key) { return Member(std::string_view(key)); }
    wxJSONValue& operator[](const std::string& key) { return Member(std::string_view(key)); }
    wxJSONValue& operator[](const wxString& key);
    wxJSONValue& operator[](const wchar_t* key) { return (*this)[wxString(key)]; }
    const wxJSONValue& operator[](std::string_view key) const { return ItemAt(key); }
    const wxJSONValue& operator[](const char* key) const { return ItemAt(std::string_view(key)); }
    const wxJSONValue& operator[](const std::string& key) const { return ItemAt(std::string_view(key)); }
    const wxJSONValue& operator[](const wxString& key) const { return ItemAt(key); }
    const wxJSONValue& operator[](const wchar_t* key) const { return ItemAt(wxString(key)); }

    // Never creating: the element or member, or an invalid value when there is none.
    template <wxJSONIndex I>
    const wxJSONValue& ItemAt(I index) const noexcept { return !wxJSONNegative(index) ? ElementAt(std::size_t(index)) : Invalid(); }
    const wxJSONValue& ItemAt(std::string_view key) const noexcept;
    const wxJSONValue& ItemAt(const char* key) const noexcept { return ItemAt(std::string_view(key)); }
    const wxJSONValue& ItemAt(const std::string& key) const noexcept { return ItemAt(std::string_view(key)); }
    const wxJSONValue& ItemAt(const wxString& key) const;
    const wxJSONValue& ItemAt(const wchar_t* key) const { return ItemAt(wxString(key)); }
    // The member, or defaultValue when there is none.
    wxJSONValue Get(const wxString& key, const wxJSONValue& defaultValue) const;
    // The member or nullptr.
    const wxJSONValue* Find(std::string_view key) const noexcept;
    wxJSONValue* Find(std::string_view key) noexcept;

    // Adds an element at the end; a value that is not an array becomes an empty array first.
    wxJSONValue& Append(const wxJSONValue& value);
    wxJSONValue& Append(wxJSONValue&& value);
    // Removes an element (later ones move up) or a member (the others keep their order).
    template <wxJSONIndex I>
    bool Remove(I index) { return !wxJSONNegative(index) && RemoveAt(std::size_t(index)); }
    bool Remove(std::string_view key);
    bool Remove(const char* key) { return Remove(std::string_view(key)); }
    bool Remove(const std::string& key) { return Remove(std::string_view(key)); }
    bool Remove(const wxString& key);
    bool Remove(const wchar_t* key) { return Remove(wxString(key)); }

    // Member names in member order.
    wxArrayString GetMemberNames() const;
    // The name and value of the i-th member of an object, for walks in member order.
    std::string_view MemberNameAt(std::size_t index) const noexcept;
    const wxJSONValue& MemberAt(std::size_t index) const noexcept;

    // Deep equality. Types must match (an int and a uint of the same number differ; so do
    // 1 and 1.0); objects are equal with the same members whatever their order.
    bool IsSameAs(const wxJSONValue& other) const noexcept;
    bool operator==(const wxJSONValue& other) const noexcept { return IsSameAs(other); }
    // Equality of form alone: the same member names in every object, whatever their order, as
    // many elements in every array, containers where the other has them; any two values that
    // are not arrays or objects match, whatever their types.
    bool IsSameShape(const wxJSONValue& other) const noexcept;

    static const wxJSONValue& Invalid() noexcept;

private:
    friend struct kxjson::Storage;

    wxJSONValue& Element(std::size_t index);
    const wxJSONValue& ElementAt(std::size_t index) const noexcept;
    bool RemoveAt(std::size_t index);
    wxJSONValue& Member(std::string_view key);
    // A new member by a key not in the object (in the heap, as MakeKey makes it).
    wxJSONValue& AddMember(const kxjson::Key& key);
    static wxJSONValue& Scratch();
    void Destroy() noexcept
    {
        if (m_type >= wxJSONTYPE_STRING)
            ReleaseContent();
        m_type = wxJSONTYPE_INVALID;
        m_inArena = false;
        m_int = 0;
    }
    void ReleaseContent() noexcept;
    void CopyFrom(const wxJSONValue& other);
    // A node of a read tree moved: other's content copied out of the arena, other left invalid.
    void MoveOutOfArena(wxJSONValue& other);
    // Takes other's content as it is (also content inside an arena); other is left invalid.
    void TakeRaw(wxJSONValue& other) noexcept;
    void SwapRaw(wxJSONValue& other) noexcept
    {
        std::swap(m_type, other.m_type);
        std::swap(m_inArena, other.m_inArena);
        std::swap(m_int, other.m_int);
    }
    // Gives a read tree's node or root content of its own, so that it may grow.
    void Detach();
    void MakeObject();
    void MakeArray();

    std::uint8_t m_type = wxJSONTYPE_INVALID;
    // Set on nodes of a read tree: the content lives in the arena of the tree's root.
    bool m_inArena = false;
    union {
        long long m_int;
        unsigned long long m_uint;
        double m_double;
        char* m_string;         // size and bytes (see kxjson::Storage), or null for ""
        kxjson::Block* m_block; // elements or members, or null while empty
    };
};
