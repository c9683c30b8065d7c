// The about box, go-to-slide and the administrator-rights notice in a real main frame and
// project window on a real X server, reached with the keys as a user does; and files dropped
// on the main frame by another program.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/html/htmlwin.h>
#include <wx/stattext.h>

#include "app/kxui.h"
#include "common/kxsystem.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/kxaboutdialog.h"
#include "dialogs/kxgotoslidedlg.h"
#include "dialogs/kxprivilegedlg.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

// The credits tests call static functions directly, while the dialog tests drive real windows. For
// those a script of steps, each a condition and an action, is filled before the dialog opens,
// because the steps have to run while it is up. They copy what they see into locals, which are
// checked once the dialog has closed. The settings table and the credits page belong to the
// running program, so a test puts them in place before the dialog reads them.
constexpr const char kNotFound[] = "<b>Credits file not found!</b>";

// A "credits.html" of exactly size bytes (at least 7), all ASCII.
std::string CreditsOfSize(size_t size)
{
    // The two tags take 3 + 4 = 7 characters, so 29999 gives 29992 letters between them. A size
    // below 7 would wrap round to a huge unsigned length.
    return "<p>" + std::string(size - 7, 'c') + "</p>";
}

TEST(AboutCredits, ShownOnlyWhenSmallerThan30000BytesValidAndNotBlank)
{
    // The first two cases sit on either side of the limit, so letting in one byte more would fail.
    // An empty optional means that no file is written at all.
    const struct
    {
        const char* what;
        std::optional<std::string> file;
        std::string shown;
    } cases[] = {
        {"29999 bytes", CreditsOfSize(29999), CreditsOfSize(29999)},
        {"30000 bytes", CreditsOfSize(30000), kNotFound},
        {"trailing blanks trimmed", std::string("<i>Us</i> \n\t\n"), "<i>Us</i>"},
        {"blanks alone", std::string(" \n \r\n"), kNotFound},
        {"not UTF-8", std::string("<p>\xff\xfe</p>"), kNotFound},
        {"missing", std::nullopt, kNotFound},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that "missing" cannot find the file of the case before
        // it.
        kxtest::TempDir dir;
        if (c.file)
            std::ofstream(dir.Path() / "credits.html", std::ios::binary) << *c.file;
        EXPECT_EQ(CKXAboutDialog::ReadCredits(P(dir.Path())).utf8_string(), c.shown) << c.what;
    }
    kxtest::TempDir dir;
    // The path exists here but cannot be read as a page, so a check for existence alone would not
    // be enough.
    fs::create_directory(dir.Path() / "credits.html");
    EXPECT_EQ(CKXAboutDialog::ReadCredits(P(dir.Path())), kNotFound) << "a folder of that name";
}

TEST(AboutCredits, LinksLeaveTheProgramOnlyForWebAndMailAddresses)
{
    // "HTTP" shows that case does not matter, and "httpx" that the whole scheme has to match, not
    // just its first four letters. An anchor and an empty link have no scheme and stay inside.
    const std::pair<const char*, bool> links[] = {
        {"https://example.org/", true}, {"HTTP://example.org/a?b", true}, {"mailto:team@example.org", true},
        {"file:///etc/passwd", false},  {"javascript:alert(1)", false},    {"/usr/bin/xterm", false},
        {"#top", false},                {"", false},                       {"httpx://example.org", false},
    };
    for (const auto& [link, opens] : links)
        EXPECT_EQ(CKXAboutDialog::IsOpenableLink(link), opens) << link;
}

class SmallDialogs : public kxtest::ShownProjectWindowTest
{
protected:
    // Collects dialog titles and messages for the whole test, so a script step can wait for a
    // message and the test can compare them all at the end.
    kxtest::DialogWatch m_watch;
};

// A credits page in the program folder while the test runs; the shipped one comes back after.
class CreditsFile
{
public:
    explicit CreditsFile(const std::string& page)
        : m_path(fs::path(KXConfig::Get()->GetAppDir().utf8_string()) / "credits.html")
    {
        // Errors are ignored because there may be no page to set aside; the test page is written
        // either way.
        std::error_code ignored;
        fs::rename(m_path, Kept(), ignored);
        std::ofstream(m_path, std::ios::binary) << page;
    }
    ~CreditsFile()
    {
        std::error_code ignored;
        // The test page goes first, then the kept one returns. If none was kept, the rename fails
        // quietly and the folder is left without a page, as it was before.
        fs::remove(m_path, ignored);
        fs::rename(Kept(), m_path, ignored);
    }
    // With a copy, two destructors would run, and the second would delete the page the first had
    // just put back.
    CreditsFile(const CreditsFile&) = delete;
    CreditsFile& operator=(const CreditsFile&) = delete;

private:
    // concat() changes the path it is called on, so it works on a temporary copy. The kept file
    // stays in the same folder, which makes setting it aside a plain rename.
    fs::path Kept() const { return fs::path(m_path).concat(".kept"); }

    fs::path m_path;
};

TEST_F(SmallDialogs, HelpAboutShowsVersionAndCreditsFromTheMainFrameAndAProjectWindowAndClosesOnOK)
{
    // Must come before the next line, which replaces the shipped page until the end of the test.
    EXPECT_NE(CKXAboutDialog::ReadCredits(KXConfig::Get()->GetAppDir()), kNotFound) << "the shipped page";
    const CreditsFile credits("<p>Drawn by <a href=\"https://example.org/\">the test</a></p>\n\n");
    // The first round runs with the main frame alone, the second with a project window open.
    for (const bool project : {false, true}) {
        if (project) {
            ASSERT_NE(Open(MakeProject("about.lwproj", "AB")), nullptr);
            Idle();
        }
        struct
        {
            wxString title, name, version, credits;
        } seen;
        const auto dialog = [] { return Modal<CKXAboutDialog>(); };
        // Gives null while no dialog is up, so the script can poll it before the dialog has
        // opened.
        const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled(ok), [&](kxtest::UiScript& s) {
            CKXAboutDialog* about = dialog();
            seen.title = about->GetTitle();
            seen.name = about->GetName();
            if (auto* version = Named<wxStaticText>(about, "productversion"))
                seen.version = version->GetLabel();
            seen.credits = about->GetCreditsWindow()->ToText();
            s.Click(ok());
        });
        // A failed ASSERT inside the helper returns only from the helper; the macro makes it end
        // this test too.
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("h", "About Pellora", script, [=] { return !dialog(); })) << project;
        EXPECT_EQ(seen.title, "About Pellora") << project;
        EXPECT_EQ(seen.name, "Pellora 4.1.0") << project;
        EXPECT_EQ(seen.version, "Pellora\nVersion 4.1.0 (Released: 2014.05.12)") << project;
        // ToText() drops the markup, so the words inside the link join the words before it.
        EXPECT_TRUE(seen.credits.Contains("Drawn by the test")) << seen.credits;
    }
}

// Twelve slides, the fifth current: Ctrl+G in the project window, a number typed, Enter; a
// number past the last slide is answered in the dialog, which stays open for the next try.
TEST_F(SmallDialogs, GoToSlideSaysInvalidIndexForThirteenOfTwelveAndTakesTwelve)
{
    CKestrixDoc* doc = Open(MakeProject("twelve.lwproj", "ABCDEFGHIJKL"));
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    // Slide numbers count from one and indexes from zero: number 5 is index 4.
    ViewOf(doc)->GoToSlideNumber(5);
    ASSERT_EQ(project->GetCurrentSlideIndex(), 4);
    ASSERT_NE(ShowCanvas(doc), nullptr);

    std::vector<wxString> entries;
    // Neither a valid index nor wxNOT_FOUND, which is -1, so a step that never ran cannot pass for
    // an empty selection.
    int selected = -2;
    bool openAfterThirteen = false;
    int stage = 0;
    wxString lastSeen;
    const auto dialog = [] { return Modal<KXGoToSlideDlg>(); };
    const auto combo = [=] { return Named<wxComboBox>(dialog(), "slideindex"); };
    const auto ok = [=] { return dialog() ? dialog()->GetDefaultItem() : nullptr; };
    // No window manager gives the dialog the keyboard: it is focused as one would, then the
    // number is typed over the box's text and Enter pressed.
    const auto typeInto = [=, &stage](kxtest::UiScript& s, const char* number) {
        const wxRect box = combo()->GetScreenRect();
        ++stage;
        // The click lands 15 pixels from the left edge at half height, in the text part of the box
        // and away from its arrow.
        s.Xdotool({"search", "--name", "^Go To Slide$", "windowfocus", "--sync", "mousemove", "--sync",
                   std::to_string(box.x + 15), std::to_string(box.y + box.height / 2), "click", "1", "key",
                   "ctrl+a", "type", number});
    };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(ok), [&](kxtest::UiScript& s) {
        const wxArrayString strings = combo()->GetStrings();
        entries.assign(strings.begin(), strings.end());
        selected = combo()->GetSelection();
        typeInto(s, "13");
    });
    // Typed keys arrive one at a time. Enter waits for the full "13", since pressed after the "1"
    // it would go to slide 1. The value is also kept for the failure messages below.
    script.Then([&] { return combo() && (lastSeen = combo()->GetValue()) == "13"; },
                [&](kxtest::UiScript& s) { s.Xdotool({"key", "Return"}); });
    // The message is the sign that 13 was turned down. Whether the dialog is still there is noted
    // before the second number is typed.
    script.Then([&] { return !m_watch.messages.empty(); }, [&](kxtest::UiScript& s) {
        openAfterThirteen = dialog() != nullptr;
        typeInto(s, "12");
    });
    script.Then([&] { return combo() && (lastSeen = combo()->GetValue()) == "12"; },
                [&](kxtest::UiScript& s) { s.Xdotool({"key", "Return"}); });
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->GetToolbarMode() != KXTOOLBARMODE_NONE; }));
    ASSERT_EQ(Enabled(16034), 1);
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "ctrl+g"}));
    // Done() alone is not enough: the last step only sends Enter, and the dialog closes some time
    // after that.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !dialog(); }, 240000))
        << "dialogs: " << m_watch.titles.size() << ", typed " << stage << " times, box \"" << lastSeen << "\"";
    ASSERT_FALSE(script.TimedOut()) << "typed " << stage << " times, box \"" << lastSeen << "\"";

    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries.front(), "1. A");
    EXPECT_EQ(entries.back(), "12. L");
    EXPECT_EQ(selected, 4);
    // Exactly one message: 13 brought it up and 12 went through without another.
    EXPECT_EQ(m_watch.messages, std::vector<wxString>{"Invalid index"});
    EXPECT_TRUE(openAfterThirteen);
    EXPECT_EQ(project->GetCurrentSlideIndex(), 11);
}

TEST_F(SmallDialogs, PrivilegeNoticeOnlyUnderAccountControlWithoutElevationWhenAskedFor)
{
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // Only one row is due: account control on, not elevated and "true" stored. The other rows each
    // break one of these conditions.
    const struct
    {
        bool uac, elevated;
        const char* stored;
        bool due;
    } cases[] = {
        {true, false, nullptr, false}, {true, false, "true", true},   {true, false, "false", false},
        {true, true, "true", false},   {false, false, "true", false},
    };
    for (const auto& c : cases) {
        // Written in each round, so no case inherits the value stored for the one before.
        settings->SetValue("ui.showelevatemessage", c.stored ? c.stored : "");
        EXPECT_EQ(kxIsPrivilegeNoticeDue(c.uac, c.elevated), c.due) << c.uac << c.elevated << c.stored;
    }
    EXPECT_FALSE(CKXSystem().IsUACEnabled()) << "no account control on this system: start-up never shows it";
}

TEST_F(SmallDialogs, PrivilegeNoticeStoresTheOppositeOfItsBox)
{
    for (const bool tick : {true, false}) {
        // The setting starts as the opposite of what is expected at the end: "true" must become
        // "false" with the box ticked, and "false" must become "true" with it clear. A dialog that
        // stored nothing would fail both rounds.
        KXConfig::Get()->GetConfigTable()->SetValue("ui.showelevatemessage", tick ? "true" : "false");
        const auto dialog = [] { return Modal<CKXPrivilegeDlg>(); };
        const auto box = [=] { return Named<wxCheckBox>(dialog(), "dontshowagain"); };
        const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };
        wxString title;
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled(ok), [&](kxtest::UiScript& s) {
            title = dialog()->GetTitle();
            if (tick)
                s.Click(box());
        });
        // OK is clicked only once the box shows the wanted state, because the click on the box
        // takes effect later than it is sent. In the second round this also checks that the box
        // starts clear.
        script.Then([=] { return box() && box()->GetValue() == tick; }, [=](kxtest::UiScript& s) { s.Click(ok()); });
        // The results are checked straight after this call, so the script has to be complete
        // before it and run while the notice is up.
        kxShowPrivilegeNotice();
        EXPECT_TRUE(script.Done()) << tick;
        EXPECT_EQ(title, "Information");
        EXPECT_EQ(KXConfig::Get()->GetConfigTable()->GetValue("ui.showelevatemessage"), tick ? "false" : "true");
    }
}

// A project file and a folder dropped together from another program: the project opens, the
// folder is passed over.
TEST_F(SmallDialogs, FilesDroppedOnTheMainFrameOpenAndFoldersAreIgnored)
{
    const fs::path file = MakeProject("dropped.lwproj", "AB");
    // The folder carries the project extension, so its name alone does not tell it from a project
    // file.
    const fs::path folder = m_dir.Path() / "folder.lwproj";
    fs::create_directory(folder);
    const wxRect frame = m_main->GetScreenRect();
    const wxPoint at(frame.x + frame.width / 2, frame.y + frame.height / 2);
    // The folder is passed first: skipping it must not stop the file behind it from being opened.
    kxtest::ChildProcess source({KXDND_SOURCE_PATH, std::to_string(at.x), std::to_string(at.y),
                                 P(folder).utf8_string(), P(file).utf8_string()});
    std::optional<int> status;
    // Waits zero milliseconds at a time and pumps events in between, because this process is the
    // drop target. Blocking until the other program ends would keep the drop from being handled.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return (status = source.Wait(std::chrono::milliseconds(0))).has_value(); }));
    EXPECT_EQ(status, 0);
    // The source can finish before the project is open, so the document is waited for separately.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return !m_docs->GetDocumentsVector().empty(); }, 20000));
    Idle();
    // Idle() has run by now, so a second document opened for the folder would show up in this
    // count.
    ASSERT_EQ(m_docs->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(m_docs->GetDocumentsVector()[0]->GetFilename(), P(file));
}

} // namespace
