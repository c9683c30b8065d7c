// The ActionScript 1 compiler of the SWF writer: script text to AVM1 action records, the body
// of a DoAction tag or of a clip's frame action, ending with the end action (0x00).
//
// What it takes: var, function declarations and expressions (written as DefineFunction2 with
// the parameters as named variables), if/else, while, do-while, for, for-in, switch, break,
// continue, return, try/catch/finally, throw; literals (numbers, strings with \uXXXX escapes,
// arrays, objects with identifier, string or number keys), members, calls, new, delete,
// typeof, instanceof, the arithmetic, bit, comparison and logical operators, ?:, ++/-- and
// compound assignment. Strings are UTF-8 (SWF 6 and later). Call arguments are evaluated
// last first, as AVM1 takes them from the stack; array elements with effects are set in order.
//
// Every record stays within its 65,535-byte length: long strings are pushed in parts and
// joined, and large array and object literals are built member by member. What cannot fit
// (a function body or a jump past 64 KB) is an error, never a truncated record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The action records, or nothing with error saying what and on which line ("line 3: ...").
// Nothing is returned for a script that fails anywhere, never a part of it.
std::optional<std::vector<std::uint8_t>> kxCompileActionScript(std::string_view source, std::string& error);
