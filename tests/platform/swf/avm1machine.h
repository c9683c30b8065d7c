// A small AVM1 machine for the compiler's tests: it runs action records far enough to check
// what compiled code does (values, members, functions, loops, exceptions), independent of the
// compiler's own structures. Not a player: no display list, no timeline, few built-ins.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace avm1test {

struct Object;
struct Undefined
{
    bool operator==(const Undefined&) const = default;
};
struct Null
{
    bool operator==(const Null&) const = default;
};
using Value = std::variant<Undefined, Null, bool, double, std::string, std::shared_ptr<Object>>;

// Runs the records of a DoAction body; global variables are kept between runs.
class Machine
{
public:
    Machine();
    ~Machine();
    // False with error set when the code is malformed or throws uncaught.
    bool Run(const std::vector<std::uint8_t>& code, std::string& error);
    // A global variable as text: numbers as the player prints them, arrays joined by ",",
    // objects as {key:value,...} in key order, "undefined", "null".
    std::string Global(const std::string& name) const;
    // Every call to the global function trace(), as text.
    std::vector<std::string> traces;
    // Values left on the stack when the last run ended.
    std::size_t stackDepth = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace avm1test
