// The renderer's handler of a failed boost assertion (the shared-memory queues check
// themselves): one record at message level, and the asserting code goes on.
#include <boost/assert.hpp>

#include <wx/log.h>

#include "common/kxlog.h"

namespace boost {

void assertion_failed(char const* expr, char const* function, char const* file, long line)
{
    wxLogMessage("%s", kxBoostAssertText(expr, nullptr, function, file, line));
}

void assertion_failed_msg(char const* expr, char const* msg, char const* function, char const* file, long line)
{
    wxLogMessage("%s", kxBoostAssertText(expr, msg, function, file, line));
}

} // namespace boost
