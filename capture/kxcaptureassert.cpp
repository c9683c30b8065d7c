// The main program's handler of a failed boost assertion (the capture engine's shared segments
// are where boost checks itself): one record at message level, and the asserting code goes on.
#include <boost/assert.hpp>

#include <wx/log.h>

#include "common/kxlog.h"

namespace {

void Report(const char* method, const char* expr, const char* msg, const char* function, const char* file, long line)
{
    if (!wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT))
        return;
    wxLogger(wxLOG_Message, "kxcapture", 60, method, wxLOG_COMPONENT)
        .Log("%s", kxBoostAssertText(expr, msg, function, file, line));
}

} // namespace

namespace boost {

void assertion_failed(char const* expr, char const* function, char const* file, long line)
{
    Report("boost::assertion_failed", expr, nullptr, function, file, line);
}

void assertion_failed_msg(char const* expr, char const* msg, char const* function, char const* file, long line)
{
    Report("boost::assertion_failed_msg", expr, msg, function, file, line);
}

} // namespace boost
