// A document saving and backing up over and over is killed (SIGKILL) at a random moment, a
// hundred times on one project file: every time, the file opens with every save that had
// finished and at most the one that was running, and the backup copy and log still read.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/document/doctestutil.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;
using kxtest::P;

namespace {

constexpr int kRuns = 100;

class DocumentCrash : public kxtest::DocumentTest
{
protected:
    // The child: opens the project and saves one slide more each round, a backup between
    // saves; after each save it writes the slide count to report. Never returns.
    // It reads the settings store it inherits and never writes it.
    [[noreturn]] static void SaveForever(const fs::path& path, int run, int report)
    {
        CKestrixDoc doc;
        doc.SetCommandProcessor(doc.OnCreateCommandProcessor());
        if (!doc.OnOpenDocument(P(path)))
            _exit(3);
        const char ready = 0;
        if (write(report, &ready, 1) != 1)
            _exit(4);
        for (int round = 0; round < 1000; ++round) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString::Format("%d-%d", run, round));
            slide->SetDescription(wxString('x', 2000));
            doc.GetProject()->AddSlide(slide);
            doc.BackupProject();
            if (!doc.Save())
                _exit(5);
            const int count = doc.GetProject()->GetSlideCount();
            if (write(report, &count, sizeof count) != sizeof count)
                _exit(6);
        }
        _exit(0);
    }
};

// The slides "A", "B", then for each run the rounds it saved, in order.
bool InSaveOrder(const std::vector<std::string>& names)
{
    if (names.size() < 2 || names[0] != "A" || names[1] != "B")
        return false;
    int run = -1, round = -1;
    for (size_t i = 2; i < names.size(); ++i) {
        int r = 0, k = 0;
        if (std::sscanf(names[i].c_str(), "%d-%d", &r, &k) != 2)
            return false;
        if (!(r == run && k == round + 1) && !(r > run && k == 0))
            return false;
        run = r;
        round = k;
    }
    return true;
}

} // namespace

TEST_F(DocumentCrash, KillingTheProcessDuringSavesLeavesTheLastSaveOrTheOneRunning)
{
    const fs::path path = MakeProject("demo.lwproj");
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> roundsFirst(0, 1);
    std::uniform_real_distribution<double> partOfARound(0.0, 1.0);
    // How long one round of backup and save takes, learnt from the children's reports: the
    // kill lands anywhere within a round, whatever the machine's speed.
    auto roundTime = std::chrono::milliseconds(100);
    int committed = 2;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(path, run, pipeFds[1]);
        }
        close(pipeFds[1]);
        char ready = 1;
        ASSERT_EQ(read(pipeFds[0], &ready, 1), 1) << "the child opened the project";
        int count = 0;
        for (int rounds = roundsFirst(random); rounds > 0; --rounds) {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(read(pipeFds[0], &count, sizeof count), ssize_t(sizeof count));
            roundTime = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        }
        std::this_thread::sleep_for(roundTime * partOfARound(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        int lastSaved = std::max(committed, count);
        while (read(pipeFds[0], &count, sizeof count) == sizeof count)
            lastSaved = count;
        close(pipeFds[0]);

        {
            CKXProject project;
            ASSERT_EQ(project.Open(P(path), wxString()), 0);
            EXPECT_TRUE(project.CheckIntegrity());
            const std::vector<std::string> names = SlideNames(project);
            EXPECT_TRUE(InSaveOrder(names));
            EXPECT_GE(int(names.size()), lastSaved) << "a save that reported success is kept";
            EXPECT_LE(int(names.size()), lastSaved + 1);
            committed = int(names.size());
        }
        // A copy rolls back the journal of a backup that was running as it opens.
        for (const fs::path& copy : BackupFiles()) {
            if (copy.extension() == ".lwproj") {
                CKXProject project;
                EXPECT_EQ(project.Open(P(copy), wxString()), 0) << copy;
            }
        }
        for (const fs::path& copy : BackupFiles())
            fs::remove(copy);
        const fs::path log = KXConfig::Get()->GetBackupLogFile().utf8_string();
        if (fs::exists(log)) {
            wxJSONValue value;
            EXPECT_EQ(wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(log)), &value), 0);
            EXPECT_TRUE(value.IsArray());
            fs::remove(log);
        }
    }
    EXPECT_GT(committed, 2 + kRuns / 4) << "many children saved at least once";
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
