#include "model/base/kxstoredform.h"

#include <string_view>

namespace {

bool IsInteger(const wxJSONValue& value)
{
    return value.GetType() == wxJSONTYPE_INT || value.GetType() == wxJSONTYPE_UINT;
}

bool SameNumber(const wxJSONValue& left, const wxJSONValue& right)
{
    if (IsInteger(left) && IsInteger(right)) {
        if (left.GetType() == right.GetType())
            return left.AsInt64() == right.AsInt64();
        // An int and a uint hold the same number only when the int is not negative.
        const wxJSONValue& signedOne = left.GetType() == wxJSONTYPE_INT ? left : right;
        return signedOne.AsInt64() >= 0 && left.AsUInt64() == right.AsUInt64();
    }
    return left.AsDouble() == right.AsDouble();
}

bool IsNumeric(const wxJSONValue& value)
{
    return IsInteger(value) || value.IsDouble();
}

// The member of other named as member i of one. Trees of one writer keep one order, so the
// member in the same place is tried before a search: on an open every object of a slide is
// compared so, and the searches were most of that comparison's time.
const wxJSONValue* Counterpart(const wxJSONValue& one, std::size_t i, const wxJSONValue& other)
{
    const std::string_view name = one.MemberNameAt(i);
    if (i < std::size_t(other.Size()) && other.MemberNameAt(i) == name)
        return &other.MemberAt(i);
    return other.Find(name);
}

} // namespace

bool kxSameStoredValue(const wxJSONValue& left, const wxJSONValue& right)
{
    if (IsNumeric(left) || IsNumeric(right))
        return IsNumeric(left) && IsNumeric(right) && SameNumber(left, right);
    if (left.GetType() != right.GetType())
        return false;
    if (left.IsArray()) {
        if (left.Size() != right.Size())
            return false;
        for (int i = 0; i < left.Size(); ++i)
            if (!kxSameStoredValue(left.ItemAt(i), right.ItemAt(i)))
                return false;
        return true;
    }
    if (left.IsObject()) {
        if (left.Size() != right.Size())
            return false;
        for (std::size_t i = 0; i < std::size_t(left.Size()); ++i) {
            const wxJSONValue* match = Counterpart(left, i, right);
            if (!match || !kxSameStoredValue(left.MemberAt(i), *match))
                return false;
        }
        return true;
    }
    return left == right;
}

wxJSONValue kxMergeStoredForm(const wxJSONValue& stored, const wxJSONValue& read, const wxJSONValue& written)
{
    if (written == read)
        return stored;
    // An element in the place of one read is not taken for it unless it is the same: what was
    // stored of another (one removed, then one added) is never grafted onto it.
    if (stored.IsArray() && read.IsArray() && written.IsArray() && stored.Size() == read.Size() &&
        read.Size() == written.Size()) {
        wxJSONValue merged(wxJSONTYPE_ARRAY);
        for (int i = 0; i < written.Size(); ++i)
            merged.Append(written.ItemAt(i) == read.ItemAt(i) ? stored.ItemAt(i) : written.ItemAt(i));
        return merged;
    }
    if (!stored.IsObject() || !read.IsObject() || !written.IsObject())
        return written;
    wxJSONValue merged(wxJSONTYPE_OBJECT);
    for (std::size_t i = 0; i < std::size_t(stored.Size()); ++i) {
        const std::string_view name = stored.MemberNameAt(i);
        const wxJSONValue* now = written.Find(name);
        const wxJSONValue* then = read.Find(name);
        if (now)
            merged[name] = then ? kxMergeStoredForm(stored.MemberAt(i), *then, *now) : *now;
        else if (!then)
            merged[name] = stored.MemberAt(i);
    }
    for (std::size_t i = 0; i < std::size_t(written.Size()); ++i)
        if (!stored.Find(written.MemberNameAt(i)))
            merged[written.MemberNameAt(i)] = written.MemberAt(i);
    return merged;
}

std::vector<std::string> kxDifferingMembers(const wxJSONValue& stored, const wxJSONValue& written)
{
    std::vector<std::string> names;
    // What the writer gives back as it was read is the same value, type for type; that test
    // is the cheap one, and on an open it settles almost every object.
    if (stored.IsSameAs(written))
        return names;
    if (!stored.IsObject() || !written.IsObject()) {
        if (!kxSameStoredValue(stored, written))
            names.emplace_back();
        return names;
    }
    std::size_t found = 0;
    for (std::size_t i = 0; i < std::size_t(stored.Size()); ++i) {
        const wxJSONValue* match = Counterpart(stored, i, written);
        found += match != nullptr;
        if (!match || !kxSameStoredValue(stored.MemberAt(i), *match))
            names.emplace_back(stored.MemberNameAt(i));
    }
    // Names are unique within an object: when written has no more members than were found,
    // it adds none.
    if (found == std::size_t(written.Size()))
        return names;
    for (std::size_t i = 0; i < std::size_t(written.Size()); ++i)
        if (!stored.Find(written.MemberNameAt(i)))
            names.emplace_back(written.MemberNameAt(i));
    return names;
}
