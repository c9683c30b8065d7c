// Reads the log of the test program's "app" mode (kxtest_window): where its elements are on
// the screen and what it was told to do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kxtest {

struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class AppTargetLog
{
public:
    explicit AppTargetLog(std::filesystem::path path) : m_path(std::move(path)) {}

    std::vector<std::string> Lines() const;
    // How often the element has shown (its menu opened).
    int Shown(const std::string& name) const;
    int Count(const std::string& line) const;
    // The latest screen bounds logged for the element.
    std::optional<ScreenRect> Bounds(const std::string& name) const;
    // The text view's latest text.
    std::string Text() const;

private:
    std::filesystem::path m_path;
};

} // namespace kxtest
