// What a text read not whole held: the stored form of a slide or an object, beside the form
// the writer gave for what was read of it. A save writes the stored form back wherever the
// program has not changed what was read, so a value the reader could not take (a key it does
// not know, a value of the wrong type or out of its range) is never replaced by the fallback
// it was read as.
#pragma once

#include <string>
#include <vector>

#include "platform/json/jsonvalue.h"

struct KXStoredForm
{
    wxJSONValue stored;
    wxJSONValue read;
};

// The form to store for written, the writer's form of the thing now. Where written still
// holds what was read, the stored value stays; where the program changed it, written's value
// goes in. A stored member the reader did not take stays; one it took and the program removed
// since goes. Objects are merged member by member; in an array of the length read, each
// element the program left as read stays as stored. Stored members keep their order, members
// new to written come after them.
wxJSONValue kxMergeStoredForm(const wxJSONValue& stored, const wxJSONValue& read, const wxJSONValue& written);

// Whether two values hold the same: numbers by their value whatever their kind (1, 1u and 1.0
// alike), every other value by type and content, objects whatever their members' order.
bool kxSameStoredValue(const wxJSONValue& left, const wxJSONValue& right);

// The members of an object that written does not give back as stored: stored's in their
// order, then those written adds. Everything when either is not an object.
std::vector<std::string> kxDifferingMembers(const wxJSONValue& stored, const wxJSONValue& written);
