// Help > Help Contents picked with the keyboard opens the user guide the build ships, through
// the desktop's handler for its file.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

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

} // namespace
