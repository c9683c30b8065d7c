#include "platform/json/jsonvalue.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/json/jsonutf8.h"

// Members in insertion order; objects past a few members also get an open-addressing hash
// index (member positions + 1, 0 = empty) so that large objects do not make lookups, and
// with them parsing, quadratic.
struct wxJSONValue::Object
{
    struct Entry
    {
        std::string key;
        wxJSONValue value;
    };

    static constexpr std::size_t kIndexFrom = 16;

    std::vector<Entry> members;
    std::vector<std::uint32_t> slots;

    static std::size_t Hash(std::string_view key) noexcept { return std::hash<std::string_view>{}(key); }

    std::ptrdiff_t Find(std::string_view key) const noexcept
    {
        if (slots.empty()) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].key == key)
                    return static_cast<std::ptrdiff_t>(i);
            }
            return -1;
        }
        const std::size_t mask = slots.size() - 1;
        for (std::size_t s = Hash(key) & mask; slots[s] != 0; s = (s + 1) & mask) {
            const std::size_t i = slots[s] - 1;
            if (members[i].key == key)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }

    void Insert(std::size_t i) noexcept
    {
        const std::size_t mask = slots.size() - 1;
        std::size_t s = Hash(members[i].key) & mask;
        while (slots[s] != 0)
            s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(i + 1);
    }

    void Rebuild()
    {
        slots.clear();
        if (members.size() <= kIndexFrom)
            return;
        std::size_t cap = 32;
        while (cap < members.size() * 4)
            cap *= 2;
        slots.assign(cap, 0);
        for (std::size_t i = 0; i < members.size(); ++i)
            Insert(i);
    }

    // The key must not be present yet.
    wxJSONValue& Add(std::string&& key, wxJSONValue&& value)
    {
        members.push_back(Entry{std::move(key), std::move(value)});
        if (members.size() > kIndexFrom) {
            if (members.size() * 2 > slots.size())
                Rebuild();
            else
                Insert(members.size() - 1);
        }
        return members.back().value;
    }

    void Erase(std::size_t i)
    {
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
        if (!slots.empty())
            Rebuild();
    }
};

namespace {

const wxJSONArray g_emptyArray;

template <class T>
T ClampDouble(double d) noexcept
{
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

} // namespace

wxJSONValue::wxJSONValue(wxJSONType type) : wxJSONValue()
{
    switch (type) {
    case wxJSONTYPE_INVALID:
        break;
    case wxJSONTYPE_NULL:
    case wxJSONTYPE_INT:
    case wxJSONTYPE_UINT:
    case wxJSONTYPE_DOUBLE:
    case wxJSONTYPE_BOOL:
        m_type = type;
        m_int = 0;
        if (type == wxJSONTYPE_DOUBLE)
            m_double = 0.0;
        break;
    case wxJSONTYPE_STRING:
        m_string = new std::string;
        m_type = type;
        break;
    case wxJSONTYPE_ARRAY:
        m_array = new wxJSONArray;
        m_type = type;
        break;
    case wxJSONTYPE_OBJECT:
        m_object = new Object;
        m_type = type;
        break;
    }
}

wxJSONValue::wxJSONValue(const wxString& s) : m_type(wxJSONTYPE_STRING)
{
    m_string = new std::string(kxjson::ToUTF8(s));
}

wxJSONValue::wxJSONValue(const wxCStrData& s) : wxJSONValue(s.AsString()) {}

wxJSONValue::wxJSONValue(const wchar_t* s) : wxJSONValue(wxString(s ? s : L"")) {}

wxJSONValue::wxJSONValue(const char* utf8) : wxJSONValue(std::string_view(utf8 ? utf8 : "")) {}

wxJSONValue::wxJSONValue(std::string_view utf8) : m_type(wxJSONTYPE_STRING)
{
    m_string = new std::string(kxjson::RepairedUTF8(utf8));
}

wxJSONValue::wxJSONValue(const std::string& utf8) : wxJSONValue(std::string_view(utf8)) {}

wxJSONValue::wxJSONValue(std::string&& utf8) : m_type(wxJSONTYPE_STRING)
{
    m_string = kxjson::IsValidUTF8(utf8) ? new std::string(std::move(utf8)) : new std::string(kxjson::RepairedUTF8(utf8));
}

wxJSONValue::wxJSONValue(const wxJSONValue& other) : wxJSONValue() { CopyFrom(other); }

wxJSONValue::wxJSONValue(wxJSONValue&& other) noexcept : m_type(other.m_type), m_int(other.m_int)
{
    other.m_type = wxJSONTYPE_INVALID;
    other.m_int = 0;
}

wxJSONValue& wxJSONValue::operator=(const wxJSONValue& other)
{
    if (this != &other) {
        wxJSONValue copy(other); // other may live inside this tree
        Swap(copy);
    }
    return *this;
}

wxJSONValue& wxJSONValue::operator=(wxJSONValue&& other) noexcept
{
    if (this != &other) {
        wxJSONValue taken(std::move(other)); // other may live inside this tree
        Swap(taken);
    }
    return *this;
}

wxJSONValue::~wxJSONValue() { Destroy(); }

void wxJSONValue::Destroy() noexcept
{
    switch (m_type) {
    case wxJSONTYPE_STRING:
        delete m_string;
        break;
    case wxJSONTYPE_ARRAY:
        delete m_array;
        break;
    case wxJSONTYPE_OBJECT:
        delete m_object;
        break;
    default:
        break;
    }
    m_type = wxJSONTYPE_INVALID;
    m_int = 0;
}

void wxJSONValue::CopyFrom(const wxJSONValue& other)
{
    Destroy();
    switch (other.m_type) {
    case wxJSONTYPE_STRING:
        m_string = new std::string(*other.m_string);
        break;
    case wxJSONTYPE_ARRAY:
        m_array = new wxJSONArray(*other.m_array);
        break;
    case wxJSONTYPE_OBJECT:
        m_object = new Object(*other.m_object);
        break;
    default:
        m_int = other.m_int;
        break;
    }
    m_type = other.m_type;
}

void wxJSONValue::Clear() noexcept { Destroy(); }

void wxJSONValue::Swap(wxJSONValue& other) noexcept
{
    std::swap(m_type, other.m_type);
    std::swap(m_int, other.m_int);
}

const wxJSONValue& wxJSONValue::Invalid() noexcept
{
    static const wxJSONValue invalid;
    return invalid;
}

wxJSONValue& wxJSONValue::Scratch()
{
    // Writes through a negative index land here and are dropped at the next such write.
    thread_local wxJSONValue scratch;
    scratch.Clear();
    return scratch;
}

// ---- type tests ----

bool wxJSONValue::IsNumber() const noexcept
{
    return m_type == wxJSONTYPE_INT || m_type == wxJSONTYPE_UINT || m_type == wxJSONTYPE_DOUBLE;
}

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

bool wxJSONValue::IsULong() const noexcept
{
    return m_type == wxJSONTYPE_UINT && m_uint <= std::numeric_limits<unsigned long>::max();
}

// ---- getters ----

wxInt64 wxJSONValue::AsInt64() const noexcept
{
    switch (m_type) {
    case wxJSONTYPE_INT:
        return m_int;
    case wxJSONTYPE_UINT:
        return static_cast<wxInt64>(m_uint);
    case wxJSONTYPE_DOUBLE:
        return ClampDouble<wxInt64>(m_double);
    default:
        return 0;
    }
}

wxUint64 wxJSONValue::AsUInt64() const noexcept
{
    switch (m_type) {
    case wxJSONTYPE_INT:
        return static_cast<wxUint64>(m_int);
    case wxJSONTYPE_UINT:
        return m_uint;
    case wxJSONTYPE_DOUBLE:
        return ClampDouble<wxUint64>(m_double);
    default:
        return 0;
    }
}

short wxJSONValue::AsShort() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? ClampDouble<short>(m_double) : static_cast<short>(AsInt64());
}

unsigned short wxJSONValue::AsUShort() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? ClampDouble<unsigned short>(m_double)
                                       : static_cast<unsigned short>(AsUInt64());
}

int wxJSONValue::AsInt() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? ClampDouble<int>(m_double) : static_cast<int>(AsInt64());
}

unsigned int wxJSONValue::AsUInt() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? ClampDouble<unsigned int>(m_double) : static_cast<unsigned int>(AsUInt64());
}

long wxJSONValue::AsLong() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? ClampDouble<long>(m_double) : static_cast<long>(AsInt64());
}

unsigned long wxJSONValue::AsULong() const noexcept
{
    return m_type == wxJSONTYPE_DOUBLE ? ClampDouble<unsigned long>(m_double)
                                       : static_cast<unsigned long>(AsUInt64());
}

double wxJSONValue::AsDouble() const noexcept
{
    switch (m_type) {
    case wxJSONTYPE_INT:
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
    switch (m_type) {
    case wxJSONTYPE_BOOL:
        return m_bool;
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
    char buf[32];
    std::to_chars_result r{buf, std::errc()};
    switch (m_type) {
    case wxJSONTYPE_STRING:
        return kxjson::FromValidUTF8(*m_string);
    case wxJSONTYPE_INT:
        r = std::to_chars(buf, buf + sizeof buf, m_int);
        break;
    case wxJSONTYPE_UINT:
        r = std::to_chars(buf, buf + sizeof buf, m_uint);
        break;
    case wxJSONTYPE_DOUBLE:
        r = std::to_chars(buf, buf + sizeof buf, m_double);
        break;
    case wxJSONTYPE_BOOL:
        return m_bool ? wxString("true") : wxString("false");
    case wxJSONTYPE_NULL:
        return wxString("null");
    default:
        return wxString();
    }
    return wxString(buf, static_cast<std::size_t>(r.ptr - buf));
}

std::string_view wxJSONValue::AsUTF8() const noexcept
{
    return m_type == wxJSONTYPE_STRING ? std::string_view(*m_string) : std::string_view();
}

const wxJSONArray& wxJSONValue::AsArray() const noexcept
{
    return m_type == wxJSONTYPE_ARRAY ? *m_array : g_emptyArray;
}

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
    if (m_type != wxJSONTYPE_DOUBLE)
        return false;
    out = m_double;
    return true;
}

bool wxJSONValue::AsBool(bool& out) const noexcept
{
    if (m_type != wxJSONTYPE_BOOL)
        return false;
    out = m_bool;
    return true;
}

bool wxJSONValue::AsString(wxString& out) const
{
    if (m_type != wxJSONTYPE_STRING)
        return false;
    out = kxjson::FromValidUTF8(*m_string);
    return true;
}

// ---- containers ----

int wxJSONValue::Size() const noexcept
{
    if (m_type == wxJSONTYPE_ARRAY)
        return static_cast<int>(m_array->size());
    if (m_type == wxJSONTYPE_OBJECT)
        return static_cast<int>(m_object->members.size());
    return 0;
}

wxJSONArray& wxJSONValue::MakeArray()
{
    if (m_type != wxJSONTYPE_ARRAY) {
        auto* array = new wxJSONArray;
        Destroy();
        m_array = array;
        m_type = wxJSONTYPE_ARRAY;
    }
    return *m_array;
}

wxJSONValue::Object& wxJSONValue::MakeObject()
{
    if (m_type != wxJSONTYPE_OBJECT) {
        auto* object = new Object;
        Destroy();
        m_object = object;
        m_type = wxJSONTYPE_OBJECT;
    }
    return *m_object;
}

wxJSONValue& wxJSONValue::Element(std::size_t index)
{
    wxJSONArray& array = MakeArray();
    if (index >= array.size())
        array.resize(index + 1, wxJSONValue(nullptr));
    return array[index];
}

const wxJSONValue& wxJSONValue::ElementAt(std::size_t index) const noexcept
{
    if (m_type == wxJSONTYPE_ARRAY && index < m_array->size())
        return (*m_array)[index];
    return Invalid();
}

wxJSONValue& wxJSONValue::Member(std::string_view key)
{
    Object& object = MakeObject();
    const std::ptrdiff_t i = object.Find(key);
    if (i >= 0)
        return object.members[static_cast<std::size_t>(i)].value;
    return object.Add(kxjson::RepairedUTF8(key), wxJSONValue());
}

wxJSONValue& wxJSONValue::operator[](const wxString& key)
{
    return Member(kxjson::ToUTF8(key));
}

const wxJSONValue* wxJSONValue::Find(std::string_view key) const noexcept
{
    if (m_type != wxJSONTYPE_OBJECT)
        return nullptr;
    const std::ptrdiff_t i = m_object->Find(key);
    return i >= 0 ? &m_object->members[static_cast<std::size_t>(i)].value : nullptr;
}

wxJSONValue* wxJSONValue::Find(std::string_view key) noexcept
{
    return const_cast<wxJSONValue*>(static_cast<const wxJSONValue*>(this)->Find(key));
}

const wxJSONValue& wxJSONValue::ItemAt(std::string_view key) const noexcept
{
    const wxJSONValue* found = Find(key);
    return found ? *found : Invalid();
}

const wxJSONValue& wxJSONValue::ItemAt(const wxString& key) const
{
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
    return found ? *found : defaultValue;
}

wxJSONValue& wxJSONValue::Append(const wxJSONValue& value)
{
    wxJSONValue copy(value); // value may be this very array or inside it
    return Append(std::move(copy));
}

wxJSONValue& wxJSONValue::Append(wxJSONValue&& value)
{
    if (m_type != wxJSONTYPE_ARRAY) {
        wxJSONValue taken(std::move(value)); // value may live inside what MakeArray drops
        MakeArray().push_back(std::move(taken));
    } else {
        m_array->push_back(std::move(value));
    }
    return m_array->back();
}

bool wxJSONValue::RemoveAt(std::size_t index)
{
    if (m_type != wxJSONTYPE_ARRAY || index >= m_array->size())
        return false;
    m_array->erase(m_array->begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool wxJSONValue::Remove(std::string_view key)
{
    if (m_type != wxJSONTYPE_OBJECT)
        return false;
    const std::ptrdiff_t i = m_object->Find(key);
    if (i < 0)
        return false;
    m_object->Erase(static_cast<std::size_t>(i));
    return true;
}

bool wxJSONValue::Remove(const wxString& key) { return m_type == wxJSONTYPE_OBJECT && Remove(kxjson::ToUTF8(key)); }

wxArrayString wxJSONValue::GetMemberNames() const
{
    wxArrayString names;
    if (m_type == wxJSONTYPE_OBJECT) {
        names.reserve(m_object->members.size());
        for (const auto& entry : m_object->members)
            names.push_back(kxjson::FromValidUTF8(entry.key));
    }
    return names;
}

std::string_view wxJSONValue::MemberNameAt(std::size_t index) const noexcept
{
    if (m_type == wxJSONTYPE_OBJECT && index < m_object->members.size())
        return m_object->members[index].key;
    return {};
}

const wxJSONValue& wxJSONValue::MemberAt(std::size_t index) const noexcept
{
    if (m_type == wxJSONTYPE_OBJECT && index < m_object->members.size())
        return m_object->members[index].value;
    return Invalid();
}

void wxJSONValue::SetString(std::string&& utf8)
{
    auto* s = new std::string(std::move(utf8));
    Destroy();
    m_string = s;
    m_type = wxJSONTYPE_STRING;
}

wxJSONValue& wxJSONValue::SetMember(std::string&& key, wxJSONValue&& value, bool* replaced)
{
    Object& object = MakeObject();
    const std::ptrdiff_t i = object.Find(key);
    if (replaced)
        *replaced = i >= 0;
    if (i >= 0) {
        wxJSONValue& slot = object.members[static_cast<std::size_t>(i)].value;
        slot = std::move(value);
        return slot;
    }
    return object.Add(std::move(key), std::move(value));
}

// ---- equality ----

bool wxJSONValue::IsSameAs(const wxJSONValue& other) const noexcept
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case wxJSONTYPE_INVALID:
    case wxJSONTYPE_NULL:
        return true;
    case wxJSONTYPE_INT:
        return m_int == other.m_int;
    case wxJSONTYPE_UINT:
        return m_uint == other.m_uint;
    case wxJSONTYPE_DOUBLE:
        return m_double == other.m_double;
    case wxJSONTYPE_BOOL:
        return m_bool == other.m_bool;
    case wxJSONTYPE_STRING:
        return *m_string == *other.m_string;
    case wxJSONTYPE_ARRAY:
        return *m_array == *other.m_array;
    case wxJSONTYPE_OBJECT: {
        const auto& mine = m_object->members;
        if (mine.size() != other.m_object->members.size())
            return false;
        for (const auto& entry : mine) {
            const wxJSONValue* theirs = other.Find(entry.key);
            if (!theirs || !entry.value.IsSameAs(*theirs))
                return false;
        }
        return true;
    }
    }
    return false;
}
