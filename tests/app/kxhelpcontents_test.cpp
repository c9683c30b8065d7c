// Help > Help Contents picked with the keyboard opens the user guide the build ships, through
// the desktop's handler for its file; and every menu entry the guide names is one the program's
// menus offer.
#include <filesystem>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "app/kxprojectmenus.h"

#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

class HelpContents : public kxtest::ShownProjectWindowTest
{
};

TEST_F(HelpContents, OpensTheShippedGuideAtItsTitle)
{
    // The desktop's opener, as the user's session has one: it notes what it was asked to open.
    const fs::path opened = m_dir / "opened";
    {
        std::ofstream script(m_dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".tmp'\nmv '" << opened.string()
               << ".tmp' '" << opened.string() << "'\n";
    }
    fs::permissions(m_dir / "xdg-open", fs::perms::owner_all);
    kxtest::ScopedEnv path("PATH", m_dir.Path().string() + ":" + std::getenv("PATH"));

    kxtest::UiScript script;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("h", "Help Contents", script, [&] { return fs::exists(opened); }));

    const fs::path guide = kxtest::ReadBytes(opened);
    EXPECT_EQ(guide.filename(), "Help_en_US.pdf");
    // The guide as a PDF reader shows it: its first line is the guide's title.
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", "-l", "1", guide.string(), (m_dir / "guide.txt").string()}));
    const std::string page = kxtest::ReadBytes(m_dir / "guide.txt");
    EXPECT_EQ(page.substr(0, page.find('\n')), "Pellora User Guide");
}

// The entry of menu whose label the text at from starts with, as a whole word or in quotes;
// the longest such, null for none. Past it, from is moved to the text after the label.
const wxMenuItem* EntryNamedAt(const wxMenu* menu, const std::string& text, size_t& from)
{
    const bool quoted = from < text.size() && text[from] == '"';
    const size_t start = from + (quoted ? 1 : 0);
    const wxMenuItem* best = nullptr;
    size_t length = 0;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        const std::string label = item->GetItemLabelText().utf8_string();
        if (label.empty() || text.compare(start, label.size(), label) != 0 || label.size() <= length)
            continue;
        const size_t end = start + label.size();
        const bool whole = quoted ? end < text.size() && text[end] == '"'
                                  : end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (whole) {
            best = item;
            length = label.size();
        }
    }
    if (best)
        from = start + length + (quoted ? 1 : 0);
    return best;
}

// Each "Menu > Entry" (and "Menu > Submenu > Entry") of the guide, the entries plain or quoted,
// is found under those labels in the main window's menu bar or a project window's: the guide
// says what the program shows.
TEST_F(HelpContents, EveryMenuEntryTheGuideNamesIsInTheMenus)
{
    std::string guide = kxtest::ReadBytes(fs::path(PELLORA_SOURCE_DIR) / "docs" / "user-guide.md");
    ASSERT_FALSE(guide.empty());
    guide = std::regex_replace(guide, std::regex("\\s+"), " ");
    wxMenu* recent = nullptr;
    wxMenu* languages = nullptr;
    std::unique_ptr<wxMenuBar> project(kxCreateProjectMenuBar(&recent, &languages));
    const std::vector<const wxMenuBar*> bars{m_main->GetMenuBar(), project.get()};

    // Each reference by its place in the guide, found when either bar offers it.
    std::map<size_t, std::pair<std::string, bool>> references;
    for (const wxMenuBar* bar : bars)
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            const std::regex title("\\b" + bar->GetMenuLabelText(i).utf8_string() + " > ");
            for (auto it = std::sregex_iterator(guide.begin(), guide.end(), title); it != std::sregex_iterator();
                 ++it) {
                size_t at = size_t(it->position() + it->length());
                const wxMenu* menu = bar->GetMenu(i);
                const wxMenuItem* entry = nullptr;
                while (menu && (entry = EntryNamedAt(menu, guide, at))) {
                    menu = guide.compare(at, 3, " > ") == 0 ? entry->GetSubMenu() : nullptr;
                    if (menu)
                        at += 3;
                }
                auto& [said, found] = references[size_t(it->position())];
                said = guide.substr(size_t(it->position()), 60);
                found |= entry != nullptr;
            }
        }
    std::string all;
    for (const auto& [at, reference] : references)
        if (!reference.second)
            all += "\n  " + reference.first + "...";
    EXPECT_TRUE(all.empty()) << "the guide names entries the menus do not offer:" << all;
    EXPECT_GT(references.size(), 20u) << "the guide's references were not read";
}

} // namespace
