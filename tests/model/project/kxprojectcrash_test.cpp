// Crash tests on real project files: a child run of this program is killed (SIGKILL) at one
// file-changing step of a save as or of a save that applies a new password, once for every
// step there is; what it leaves on disk must open as the old project or as the new one.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Set for a child: the step it is killed at, and the folder of the files it works on.
constexpr const char* kStepVariable = "KX_CRASH_STEP";
constexpr const char* kDirVariable = "KX_CRASH_DIR";

int g_step = 0;
int g_killAt = 0;

void CountStep()
{
    if (++g_step == g_killAt)
        kill(getpid(), SIGKILL);
}

wxString CrashPath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

std::vector<std::string> Names(CKXProject& project)
{
    std::vector<std::string> names;
    for (CKXSlide* slide : project.GetSlideList())
        names.push_back(slide->GetName().utf8_string());
    return names;
}

void AddSlides(CKXProject& project, const std::string& names)
{
    for (char c : names) {
        auto* slide = new CKXSlide();
        slide->SetName(wxString(c));
        project.AddSlide(slide);
    }
}

// Every project here has one clip, kept beside its file: 100 times its letter.
void AddClip(CKXProject& project, const fs::path& dir, char letter)
{
    const fs::path media = dir / (std::string(1, letter) + ".media");
    std::ofstream(media, std::ios::binary) << std::string(100, letter);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    item->SetName("Clip");
    item->SetFormat("bin");
    ASSERT_TRUE(project.GetResourcesTable()->AddItem(item, CrashPath(media), false));
    ASSERT_FALSE(item->GetFile().empty());
}

// What a file holds: its slides and its clip's bytes; empty when it does not open.
struct Content
{
    std::vector<std::string> slides;
    std::string clip;
    bool operator==(const Content&) const = default;
};

Content Read(const fs::path& path, const wxString& password = wxString())
{
    Content content;
    CKXProject project;
    if (!fs::exists(path) || project.Open(CrashPath(path), password) != 0)
        return content;
    content.slides = Names(project);
    CKXResourcesTableMan* table = project.GetResourcesTable();
    if (CKXResourceItemInfo* item = table->GetItemById(kxPROJECT_FIRST_ITEM_ID))
        content.clip = kxtest::ReadBytes(table->GetItemFile(item).GetFileName().utf8_string());
    return content;
}

// The children: each does its work with the step counter armed, and stops where told. They
// share the parent's settings, where anything above 16 bytes is kept beside a project file.
class CrashChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* step = std::getenv(kStepVariable);
        const char* dir = std::getenv(kDirVariable);
        if (!step || !dir)
            GTEST_SKIP() << "run by the crash tests only";
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        m_dir = dir;
        g_killAt = std::atoi(step);
    }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }
    void Arm() { kxSetFileChangeHook(&CountStep); }

    fs::path m_dir;
};

// The parent: one child per step, each on a fresh copy of the files, until a child runs to
// its end; check judges what each killed child left.
class CrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        KXSingleton<KXConfig>::Get()->GetConfigTable()->SetLong("preferences.max_file_size", 16);
    }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    template <class Check>
    void KillAtEveryStep(const char* child, Check check)
    {
        const fs::path self = fs::read_symlink("/proc/self/exe");
        const fs::path work = m_dir / "work";
        int step = 1;
        for (;; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            fs::remove_all(work);
            fs::copy(m_dir / "pristine", work, fs::copy_options::recursive);
            // The settings store is the child's while it runs (it writes in a transaction).
            KXSingleton<KXConfig>::DestroyInstance();
            std::optional<int> status;
            {
                kxtest::ChildProcess run({self.string(), std::string("--gtest_filter=CrashChild.") + child},
                                         {std::string(kStepVariable) + "=" + std::to_string(step),
                                          std::string(kDirVariable) + "=" + work.string()});
                ASSERT_TRUE(run.Started());
                status = run.Wait(120s);
            }
            ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
            ASSERT_TRUE(status.has_value());
            if (*status == 0)
                break; // ran to its end: every step has been tried
            ASSERT_EQ(*status, -1000 - SIGKILL);
            check(work);
        }
        EXPECT_GE(step, 3) << "the child never reached the steps it was meant to stop at";
        check(work);
    }
    fs::path Pristine(const char* name) const { return m_dir / "pristine" / name; }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
};

const Content kTarget{{"T", "U"}, std::string(100, 't')};
const Content kSource{{"A", "B"}, std::string(100, 's')};

} // namespace

TEST_F(CrashChild, SaveAsOfAnOpenProject)
{
    CKXProject project;
    ASSERT_EQ(project.Open(CrashPath(m_dir / "source.lwproj"), wxString()), 0);
    AddSlides(project, "C");
    Arm();
    ASSERT_EQ(project.CopyTo(CrashPath(m_dir / "target.lwproj")), 0);
}

TEST_F(CrashChild, SaveAsOfANewProject)
{
    CKXProject project;
    ASSERT_EQ(project.Create(CrashPath(m_dir / "new.lwproj"), false, "New", wxString()), 0);
    AddSlides(project, "N");
    AddClip(project, m_dir, 'n');
    Arm();
    ASSERT_EQ(project.CopyTo(CrashPath(m_dir / std::getenv("KX_CRASH_TARGET"))), 0);
}

TEST_F(CrashChild, SaveWithANewPassword)
{
    CKXProject project;
    ASSERT_EQ(project.Open(CrashPath(m_dir / "locked.lwproj"), "old"), 0);
    AddSlides(project, "C");
    Arm();
    ASSERT_EQ(project.SetPassword("new"), 0);
    CountStep(); // the first step: killed with the new password set and nothing saved
    ASSERT_EQ(project.Save(), 0);
}

TEST_F(CrashTest, SaveAsOverAProjectLeavesTheOldOrTheNewOne)
{
    fs::create_directory(m_dir / "pristine");
    for (const auto& [name, letters, clip] : {std::tuple{"target.lwproj", "TU", 't'}, std::tuple{"source.lwproj", "AB", 's'}}) {
        CKXProject project;
        ASSERT_EQ(project.Create(CrashPath(Pristine(name)), false, "Demo", wxString()), 0);
        AddSlides(project, letters);
        AddClip(project, m_dir.Path(), clip);
        ASSERT_EQ(project.Save(), 0);
    }
    ASSERT_EQ(Read(Pristine("target.lwproj")), kTarget);
    const std::string targetBytes = kxtest::ReadBytes(Pristine("target.lwproj"));
    const Content saved{{"A", "B", "C"}, std::string(100, 's')};
    int olds = 0, news = 0;
    KillAtEveryStep("SaveAsOfAnOpenProject", [&](const fs::path& work) {
        const Content target = Read(work / "target.lwproj");
        if (kxtest::ReadBytes(work / "target.lwproj") == targetBytes) {
            EXPECT_EQ(target, kTarget);
            ++olds;
        } else {
            EXPECT_EQ(target, saved);
            ++news;
        }
        EXPECT_EQ(Read(work / "source.lwproj"), kSource);
    });
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
}

TEST_F(CrashTest, SaveAsOfANewProjectLeavesTheOldTargetOrTheNewOne)
{
    fs::create_directory(m_dir / "pristine");
    {
        CKXProject project;
        ASSERT_EQ(project.Create(CrashPath(Pristine("target.lwproj")), false, "Demo", wxString()), 0);
        AddSlides(project, "TU");
        AddClip(project, m_dir.Path(), 't');
        ASSERT_EQ(project.Save(), 0);
    }
    const std::string targetBytes = kxtest::ReadBytes(Pristine("target.lwproj"));
    const Content saved{{"N"}, std::string(100, 'n')};
    // Over an existing project the new file is written anew; to a free name it moves.
    for (const std::string target : {"target.lwproj", "free.lwproj"}) {
        SCOPED_TRACE(target);
        kxtest::ScopedEnv name("KX_CRASH_TARGET", target);
        int olds = 0, news = 0;
        KillAtEveryStep("SaveAsOfANewProject", [&](const fs::path& work) {
            if (!fs::exists(work / target)) {
                EXPECT_NE(target, "target.lwproj");
                ++olds;
            } else if (kxtest::ReadBytes(work / target) == targetBytes) {
                EXPECT_EQ(Read(work / target), kTarget);
                ++olds;
            } else {
                EXPECT_EQ(Read(work / target), saved);
                ++news;
            }
            if (target != "target.lwproj") {
                EXPECT_EQ(kxtest::ReadBytes(work / "target.lwproj"), targetBytes) << "another file stays untouched";
            }
        });
        EXPECT_GT(olds, 0);
        EXPECT_GT(news, 0);
    }
}

TEST_F(CrashTest, APasswordChangeLeavesTheLastSavedStateUnderTheOldPasswordUntilItsSave)
{
    fs::create_directory(m_dir / "pristine");
    {
        CKXProject project;
        ASSERT_EQ(project.Create(CrashPath(Pristine("locked.lwproj")), false, "Locked", "old"), 0);
        AddSlides(project, "AB");
        ASSERT_EQ(project.Save(), 0);
    }
    const std::vector<std::string> before{"A", "B"}, after{"A", "B", "C"};
    std::vector<std::string> seen;
    KillAtEveryStep("SaveWithANewPassword", [&](const fs::path& work) {
        // Keys take long to derive: the new one is tried only when the old one fails.
        const Content old = Read(work / "locked.lwproj", "old");
        if (!old.slides.empty()) {
            EXPECT_TRUE(old.slides == before || old.slides == after);
            seen.push_back(old.slides == before ? "old key, last save" : "old key, this save");
        } else {
            EXPECT_EQ(Read(work / "locked.lwproj", "new").slides, after);
            seen.push_back("new key, this save");
        }
    });
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "old key, last save") << "killed right after the password was set";
    EXPECT_EQ(seen[seen.size() - 2], "old key, this save") << "killed between the commit and the new key";
    EXPECT_EQ(seen.back(), "new key, this save") << "the save that ran to its end";
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
