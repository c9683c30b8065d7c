// The handler of a failed boost assertion for every program that has none of its own: a debug
// build stops as the standard assertion does, a release build goes on. It is an archive member
// of its own (see CMakeLists.txt), so a program that defines both functions never pulls it in.
#include <cstdio>
#include <cstdlib>

#include <boost/assert.hpp>

namespace boost {

void assertion_failed_msg([[maybe_unused]] char const* expr, [[maybe_unused]] char const* msg,
                          [[maybe_unused]] char const* function, [[maybe_unused]] char const* file,
                          [[maybe_unused]] long line)
{
#ifndef NDEBUG
    std::fprintf(stderr, "%s:%ld: %s: Assertion `%s' failed%s%s\n", file, line, function, expr, msg ? ": " : ".",
                 msg ? msg : "");
    std::abort();
#endif
}

void assertion_failed(char const* expr, char const* function, char const* file, long line)
{
    assertion_failed_msg(expr, nullptr, function, file, line);
}

} // namespace boost
