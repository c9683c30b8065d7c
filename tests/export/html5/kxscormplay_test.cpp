// SCORM packages of a real project, end to end: the project is exported with the Standard
// template as a SCORM 1.2 package, a SCORM 2004 package and a plain HTML5 export, and
// scorm-play.test.mjs checks them: the manifests against the schema files they ship, every
// href and dependency, and the start pages played in headless Chromium under an LMS stand-in
// (scorm-again), from a local server and from the file system.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include "core/kxconfig.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexporttemplate.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/export/html5/exportwaiter.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

wxString ScormPlayPath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

class ScormPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(ScormPlayPath(m_dir / "course.lwproj"), false, "Course", wxString()), 0);
        m_project.SetSize(400, 300);
        ASSERT_TRUE(m_template.Open(ScormPlayPath(fs::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt")))
            << m_template.GetLastError();
    }
    void TearDown() override
    {
        m_template.Close();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    CKXSlide* AddSlide(int durationMs, wxInt32 colour)
    {
        auto* slide = new CKXSlide();
        slide->SetBgColor(colour);
        slide->SetStoredDuration(durationMs);
        m_project.AddSlide(slide);
        return slide;
    }

    // Exports the project into `out` with the SCORM version (0 none); false on failure.
    bool Export(const fs::path& out, int scormVersion)
    {
        KXAjaxOptions options;
        options.opmodes = 1 | 4 | 8;
        options.ExportHTML5 = true;
        options.scorm_ver = scormVersion;
        options.scorm_org = "Course";
        kxtest::ExportWaiter waiter;
        CKXAjaxGenerator generator;
        generator.SetEventHandler(&waiter, 1, 2);
        generator.SetTemplate(&m_template);
        generator.SetOptions(options);
        if (!generator.Start(&m_project, ScormPlayPath(out)))
            return false;
        const bool finished = kxtest::WaitUntil(
            [&] {
                wxAppConsole::GetInstance()->ProcessPendingEvents();
                return waiter.done;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(finished);
        EXPECT_EQ(waiter.failure, "");
        EXPECT_TRUE(waiter.questions.empty());
        return finished && waiter.failure.empty();
    }

    static fs::path Modules() { return fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules"; }

    static bool CanPlay()
    {
        return fs::exists(Modules() / "playwright-core") && fs::exists(Modules() / "scorm-again") &&
               fs::exists("/usr/bin/chromium") && fs::exists("/usr/bin/node") && fs::exists("/usr/bin/xmllint");
    }

    // Runs scorm-play.test.mjs on the packages that `env` names; its report is the failure text.
    void Play(std::vector<std::string> env)
    {
        const fs::path log = m_dir / "scorm-play.log";
        std::vector<std::string> argv = {"/usr/bin/node", "--test", "--test-reporter=spec",
                                         (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5/scorm-play.test.mjs").string()};
        env.push_back("PELLORA_NODE_MODULES=" + Modules().string());
        env.push_back("PELLORA_WORK_DIR=" + m_dir.Path().string());
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kxtest::ReadBytes(log);
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    KXExportTemplate m_template;
};

} // namespace

TEST_F(ScormPlay, PackagesValidateAndReportToTheLMSOnlyWhenExportedForIt)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium, xmllint and `npm ci` in tests/templates/html5";

    // An opening slide, a slide whose click area is the one scored answer (two attempts, the
    // default actions of the menus' click area) and a closing slide.
    AddSlide(1000, 0x0000FF);
    CKXSlide* question = AddSlide(2000, 0x00FF00);
    AddSlide(1000, 0xFF0000);
    auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &m_project);
    area->SetId(28);
    area->SetRect(wxRect(200, 100, 80, 30));
    area->SetReportId("click-28");
    area->SetShowMode(15);
    area->GetEventManager()->SetAttempts(2);
    area->GetEventManager()->SetPoints(1);
    ASSERT_GE(question->AddTopLevelControl(area.release()), 0);

    const fs::path out12 = m_dir / "out12";
    const fs::path out2004 = m_dir / "out2004";
    const fs::path plain = m_dir / "plain";
    ASSERT_TRUE(Export(out12, 1));
    ASSERT_TRUE(Export(out2004, 2));
    ASSERT_TRUE(Export(plain, 0));
    ASSERT_TRUE(fs::exists(out12 / "SCORM_PACKAGE/course.zip"));
    ASSERT_TRUE(fs::exists(out2004 / "SCORM_PACKAGE/course.zip"));
    ASSERT_FALSE(fs::exists(plain / "SCORM_PACKAGE"));

    Play({"PELLORA_SCORM12_ZIP=" + (out12 / "SCORM_PACKAGE/course.zip").string(),
          "PELLORA_SCORM2004_ZIP=" + (out2004 / "SCORM_PACKAGE/course.zip").string(),
          "PELLORA_PLAIN_EXPORT=" + plain.string()});
}

// A blank slide holding a new multiple-choice question between two plain slides, exported for
// both SCORM versions: the question waits for its answer in the Test mode, and a right or a
// wrong answer each reach the LMS as one choice interaction.
TEST_F(ScormPlay, AQuestionWaitsForItsAnswerAndReportsItRightOrWrong)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium, xmllint and `npm ci` in tests/templates/html5";
    AddSlide(1000, 0x0000FF);
    CKXSlide* blank = AddSlide(5000, 0xFFFFFF);
    AddSlide(1000, 0xFF0000);
    auto question = std::make_unique<CKXQuestionControl>(kxQUESTION_MULTIPLE_CHOICE, false, &m_project);
    question->SetReportId("q-colour");
    // An answer the author named in words: 1.2 reports it by its letter.
    std::vector<CKXControl*> answers;
    for (CKXControl* part : *question->GetChildren())
        if (part->GetKind() == kxCONTROL_ANSWER)
            answers.push_back(part);
    ASSERT_EQ(answers.size(), 4u);
    answers[1]->SetReportId("blue shade");
    // As the insert command does: the question's own numbers stay clear of its parts'.
    blank->SetNextControlId(10);
    ASSERT_GE(blank->AddTopLevelControl(question.release()), 0);

    const fs::path out12 = m_dir / "quiz12";
    const fs::path out2004 = m_dir / "quiz2004";
    ASSERT_TRUE(Export(out12, 1));
    ASSERT_TRUE(Export(out2004, 2));
    Play({"PELLORA_SCORM12_ZIP=" + (out12 / "SCORM_PACKAGE/course.zip").string(),
          "PELLORA_SCORM2004_ZIP=" + (out2004 / "SCORM_PACKAGE/course.zip").string(), "PELLORA_SCORM_PROJECT=quiz"});
}

static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
