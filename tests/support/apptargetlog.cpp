/*
 * Each query reads the whole log again through Lines(), so a test that polls sees what has been
 * written since; nothing is cached, and where a query wants one value the last matching line wins.
 */
#include "tests/support/apptargetlog.h"

#include <sstream>

#include "tests/support/testsupport.h"

namespace kxtest {

std::vector<std::string> AppTargetLog::Lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(m_path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int AppTargetLog::Shown(const std::string& name) const
{
    int n = 0;
    for (const std::string& l : Lines())
        n += l.starts_with("at " + name + " ");
    return n;
}

int AppTargetLog::Count(const std::string& line) const
{
    int n = 0;
    for (const std::string& l : Lines())
        n += l == line;
    return n;
}

std::optional<ScreenRect> AppTargetLog::Bounds(const std::string& name) const
{
    std::optional<ScreenRect> found;
    for (const std::string& l : Lines()) {
        if (!l.starts_with("at " + name + " "))
            continue;
        // Skips "at ", the name and a space: for "open" that is 8 characters, leaving "10 20 30
        // 40". A line without four numbers keeps the earlier bounds.
        std::istringstream fields(l.substr(4 + name.size()));
        ScreenRect r;
        if (fields >> r.x >> r.y >> r.width >> r.height)
            found = r;
    }
    return found;
}

std::string AppTargetLog::Text() const
{
    std::string text;
    for (const std::string& l : Lines())
        if (l.starts_with("text "))
            text = l.substr(5);
    return text;
}

} // namespace kxtest
