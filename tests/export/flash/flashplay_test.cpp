// A Flash simulation played as a learner plays it: a project with a click area, a text box and
// a multiple-choice question, exported with the Standard template and played in headless
// Chromium with the SWF player the output carries. Wrong and right answers each change what
// the movie shows and its score; key-stroke and hover areas, buttons, drop-downs and time limits
// each play their part; the SCORM 1.2 and 2004 packages validate and, run under scorm-again, end
// passed with one interaction per answer. Every kind of object exports without a warning.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/kxinsertplacement.h"
#include "core/kxconfig.h"
#include "export/flash/kxflashtemplate.h"
#include "export/flash/swfgenerator.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/export/flash/flashtestsupport.h"
#include "tests/export/html5/scormvalidate.h"
#include "tests/media/mediatestutil.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

const fs::path kPlayerFolder = fs::path(PELLORA_TEMPLATES_DIR) / "flash";
const fs::path kSource = PELLORA_SOURCE_DIR;

using flashtest::Centre;

class FlashPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(P(m_dir / "course.lwproj"), false, "Course", wxString()), 0);
        m_project.SetSize(640, 480);
        ASSERT_TRUE(m_template.Open(P(kPlayerFolder / "Standard.mftpl"))) << m_template.GetLastError();
        m_options.CompressionLevel = 0;
        m_options.OperationModes = 4 | 8;
        m_options.PassCondition = 1;
        m_options.ConditionValue = 30;
    }
    void TearDown() override
    {
        m_template.Close();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    CKXSlide* AddSlide()
    {
        auto* slide = new CKXSlide();
        slide->SetStoredDuration(3000);
        m_project.AddSlide(slide);
        return slide;
    }

    // An interaction as the Insert menu makes it, with its correct and incorrect messages (and
    // its hint with m_hints; ids from 100), 10 points and m_attempts tries.
    template <class T>
    T* AddInteraction(CKXSlide* slide, std::unique_ptr<T> object, int kind, int inputKind, int id)
    {
        CKXInputOptions options(kind, inputKind, false);
        kxLoadOptions(options, &m_project);
        options.SetHasCorrect(true);
        options.SetHasIncorrect(true);
        options.SetHasHint(m_hints);
        object->SetId(id);
        object->GetEventManager()->SetPoints(10);
        object->GetEventManager()->SetAttempts(m_attempts);
        int next = id * 10;
        auto messages = kxMakeInteractionMessages(
            *object, options, [this](int type) { return std::make_unique<CKXNote>(type, &m_project); },
            [&next] { return next++; });
        T* raw = object.release();
        EXPECT_GE(slide->AddTopLevelControl(raw), 0);
        for (auto& note : messages) {
            m_messages.push_back(note->GetId());
            EXPECT_GE(slide->AddTopLevelControl(note.release()), 0);
        }
        return raw;
    }

    // Slide 1 a click area, slide 2 a text box answered "echo", slide 3 a multiple-choice
    // question; each worth 10 points.
    void MakeCourse()
    {
        m_area = wxRect(300, 200, 80, 40);
        auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &m_project);
        area->SetRect(m_area);
        AddInteraction(AddSlide(), std::move(area), kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, 7);

        m_box = wxRect(100, 150, 200, 30);
        auto box = std::make_unique<CKXTextInput>(false, &m_project);
        box->SetRect(m_box);
        CKXEventListener* text = box->GetEventManager()->FindListenerByType(kxEVENT_TEXT_SINGLELINE);
        ASSERT_NE(text, nullptr);
        text->SetValue("echo");
        AddInteraction(AddSlide(), std::move(box), kxCONTROL_TEXTINPUT, 0, 8);

        const flashtest::QuestionSpots question = flashtest::AddQuestion(m_project, *AddSlide(), 200);
        m_choices = question.choices;
        m_correct = question.correct;
        m_submit = question.submit;
        m_questionCorrect = question.correctNote;
        m_questionWrong = question.wrongNote;
    }

    int Export(CSWFGenerator& generator)
    {
        generator.SetOptions(m_options);
        generator.SetTemplate(&m_template);
        generator.SetProgressManager(&m_progress);
        generator.SetErrorMode(1);
        return generator.ExportSWF(&m_project, P(m_out), "course.swf");
    }

    // Runs the steps in Chromium; the script's verdict.
    std::string Play(const std::string& roots, const std::string& page, bool frame, const std::string& steps)
    {
        return flashtest::Play(m_dir.Path(), roots, page, frame, steps);
    }

    static bool CanPlay() { return flashtest::CanPlay(); }

    // Steps that answer the course of MakeCourse right throughout and wait for its end.
    std::string RightAnswers() const
    {
        return "{\"until\":\"s.slide === 0 && s.state === 'waiting'\"},"
               "{\"click\":" + Centre(m_area) + "},"
               "{\"until\":\"s.slide === 1 && s.state === 'waiting'\"},"
               "{\"click\":" + Centre(m_box) + "},{\"type\":\"echo\"},{\"press\":\"Enter\"},"
               "{\"until\":\"s.slide === 2 && s.state === 'waiting'\"},"
               "{\"click\":" + Centre(m_choices[0]) + "},{\"click\":" + Centre(m_submit) + "},"
               "{\"until\":\"s.state === 'ended'\"}";
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    fs::path m_out = m_dir / "out";
    CKXProject m_project;
    KXFlashTemplate m_template;
    KXFlashOptions m_options;
    flashtest::FakeProgress m_progress;
    kxtest::FakeHTMLClient m_text;
    int m_attempts = -1;
    bool m_hints = false;
    std::vector<int> m_messages; // correct, incorrect (and hint) of the area; then of the text box
    wxRect m_area, m_box, m_submit;
    std::vector<wxRect> m_choices;
    std::vector<bool> m_correct;
    int m_questionCorrect = 0, m_questionWrong = 0;
};

} // namespace

// Each kind the generator exports, as the program makes it by default, goes into the movie
// without a question to the user; the export ends with plain success.
TEST_F(FlashPlay, EveryKindExportsWithoutAWarning)
{
    MakeCourse();
    CKXSlide* more = AddSlide();
    const auto add = [&](std::unique_ptr<CKXControl> control, int id, const wxRect& rect) {
        control->SetId(id);
        control->SetRect(rect);
        EXPECT_GE(more->AddTopLevelControl(control.release()), 0);
    };
    add(std::make_unique<CKXInputCtrl>(kxINPUT_KEY_STROKE, &m_project), 11, wxRect(10, 10, 60, 30));
    add(std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_HOVER, &m_project), 12, wxRect(10, 60, 60, 30));
    add(std::make_unique<CKXComboBoxCtrl>(&m_project), 13, wxRect(10, 110, 120, 24));
    add(std::make_unique<CKXNote>(kxNOTE_TEXT_CAPTION, &m_project), 14, wxRect(10, 150, 120, 40));
    for (const int type : {kxQUESTION_MULTIPLE_RESPONSE, kxQUESTION_TRUE_FALSE, kxQUESTION_FILL_IN_BLANK,
                           kxQUESTION_FILL_IN_BLANKS, kxQUESTION_SEQUENCE}) {
        CKXSlide* slide = AddSlide();
        auto question = std::make_unique<CKXQuestionControl>(type, false, &m_project);
        EXPECT_GE(slide->AddTopLevelControl(question.release()), 0);
    }
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    for (std::size_t i = 0; i < m_progress.values.size(); ++i)
        EXPECT_NE(m_progress.values[i], -1) << m_progress.texts[i];
    EXPECT_TRUE(generator.GetSkippedItems().empty());
    EXPECT_EQ(m_progress.texts.back(), "Exported successfully");
}

// Practice: a miss shows the incorrect message and earns nothing, the right answer shows the
// correct one in its place and earns the object's points; the report ends the movie over the
// last background alone, with the result. Exported without a language of its own (id 0), the
// page still names one, so axe-core finds nothing serious on it.
TEST_F(FlashPlay, PracticeAnswersChangeWhatTheMovieShowsAndTheScore)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    ASSERT_EQ(m_options.LanguageID, 0);
    MakeCourse();
    ASSERT_EQ(m_messages.size(), 4u);
    ASSERT_EQ(m_choices.size(), 4u);
    ASSERT_TRUE(m_correct[0] && !m_correct[1]);
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const auto shows = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") >= 0"; };
    const auto hides = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") < 0"; };
    const std::string steps =
        // The click area: nothing shows before an answer; a miss, then the area.
        "{\"until\":\"s.slide === 0 && s.state === 'waiting' && " + hides(m_messages[0]) + " && " + hides(m_messages[1]) + "\"},"
        "{\"axe\":true},"
        "{\"click\":[40,440]},"
        "{\"until\":\"" + shows(m_messages[1]) + " && " + hides(m_messages[0]) + " && s.score === 0\"},"
        "{\"click\":" + Centre(m_area) + "},"
        "{\"until\":\"(s.slide === 1 || " + shows(m_messages[0]) + ") && s.score === 10\"},"
        // The text box: a wrong text with Enter, then the right one.
        "{\"until\":\"s.slide === 1 && s.state === 'waiting'\"},"
        "{\"click\":" + Centre(m_box) + "},"
        "{\"type\":\"wrong\"},{\"press\":\"Enter\"},"
        "{\"until\":\"" + shows(m_messages[3]) + " && s.score === 10\"},"
        "{\"press\":\"Control+A\"},{\"type\":\"echo\"},{\"press\":\"Enter\"},"
        "{\"until\":\"(s.slide === 2 || " + shows(m_messages[2]) + ") && s.score === 20\"},"
        // The question: a wrong pick submitted, then the right one.
        "{\"until\":\"s.slide === 2 && s.state === 'waiting' && " + hides(m_questionWrong) + " && " + hides(m_questionCorrect) + "\"},"
        "{\"click\":" + Centre(m_choices[1]) + "},{\"click\":" + Centre(m_submit) + "},"
        "{\"until\":\"" + shows(m_questionWrong) + " && s.score === 20\"},"
        "{\"click\":" + Centre(m_choices[0]) + "},{\"click\":" + Centre(m_submit) + "},"
        "{\"until\":\"s.score === 30\"},"
        "{\"seen\":\"" + shows(m_questionCorrect) + " && " + hides(m_questionWrong) + "\"},"
        "{\"until\":\"s.state === 'ended' && s.passed === true && s.max === 30 && s.shown.length === 0 && "
        "s.end && s.end.kind === 'report' && s.end.text.indexOf('Result: Passed') >= 0 && "
        "s.end.text.indexOf('Points: 30 / 30') >= 0 && s.end.buttons.Restart\"}";
    const std::string verdict = Play("{\"out\":\"" + m_out.string() + "\"}", "out/practice.html", false, steps);
    EXPECT_EQ(verdict, "ok\n");
}

// Practice and test, every try missed: two on the click area, whose hint shows while the
// pointer is over it and whose "Sorry" goes after its time, and two on the text box, whose
// typed letters show whole and whose page axe-core finds nothing serious on; each
// time the lesson goes on, an empty submit of the question asks for an answer without a try
// spent, and the right answer's message is seen before the end.
TEST_F(FlashPlay, EveryTryMissedGoesOnAndHintsShowOnEntering)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    m_attempts = 2;
    m_hints = true;
    // A page in a language, as the export dialog gives it.
    m_options.LanguageID = 60; // English (United States)
    MakeCourse();
    ASSERT_EQ(m_messages.size(), 6u);
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const auto shows = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") >= 0"; };
    const auto hides = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") < 0"; };
    const std::string steps =
        "{\"until\":\"s.slide === 0 && s.state === 'waiting' && " + hides(m_messages[2]) + "\"},"
        "{\"move\":" + Centre(m_area) + "},"
        "{\"until\":\"" + shows(m_messages[2]) + "\"},"
        "{\"move\":[600,20]},"
        "{\"until\":\"" + hides(m_messages[2]) + "\"},"
        "{\"click\":[40,440]},"
        "{\"until\":\"" + shows(m_messages[1]) + " && s.slide === 0\"},"
        "{\"until\":\"" + hides(m_messages[1]) + " && s.slide === 0 && s.state === 'waiting'\"},"
        "{\"click\":[40,440]},"
        "{\"until\":\"s.slide === 1 && s.state === 'waiting' && s.score === 0\"},"
        "{\"click\":" + Centre(m_box) + "},"
        "{\"type\":\"wrong\"},"
        // The letters typed are whole: their lower halves are drawn too (a field cut to half
        // a line leaves a dozen dark pixels there, the whole word some forty).
        "{\"ink\":\"[" + std::to_string(m_box.x + 2) + "," + std::to_string(m_box.y + m_box.height / 2) + "," +
        std::to_string(m_box.width - 4) + "," + std::to_string(m_box.height / 2 - 2) + "]\",\"min\":25},"
        "{\"press\":\"Enter\"},"
        "{\"until\":\"" + shows(m_messages[4]) + "\"},"
        "{\"axe\":true},"
        "{\"press\":\"Enter\"},"
        "{\"until\":\"s.slide === 2 && s.state === 'waiting' && s.score === 0\"},"
        "{\"click\":" + Centre(m_submit) + "},"
        "{\"until\":\"s.slide === 2 && s.state === 'waiting' && " + hides(m_questionWrong) + "\"},"
        "{\"click\":" + Centre(m_choices[0]) + "},{\"click\":" + Centre(m_submit) + "},"
        "{\"until\":\"s.score === 10\"},"
        "{\"seen\":\"" + shows(m_questionCorrect) + "\"},"
        "{\"until\":\"s.state === 'ended' && s.score === 10 && s.max === 30 && s.passed === false\"}";
    for (const char* page : {"out/practice.html", "out/test.html"}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Play("{\"out\":\"" + m_out.string() + "\"}", page, false, steps), "ok\n");
    }
}

// The other things a learner answers, in practice: a key-stroke area (a wrong key, then
// Space), a hover area whose roll-over shows a caption and roll-out hides it, a top-level button
// that goes on, a drop-down answered on its pick (a wrong item, then the right one) and a click
// area whose time limit runs out unanswered, which earns nothing.
TEST_F(FlashPlay, PracticeKeysHoverButtonsDropDownsAndTimeLimits)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    m_options.OperationModes = 4;
    const auto action = [](int type, int data) {
        auto act = std::make_unique<CKXSAction>();
        std::unique_ptr<CKXSActionData> value = std::make_unique<CKXSActionDataInt>(data);
        EXPECT_TRUE(act->SetData(value, type));
        return act;
    };
    AddInteraction(AddSlide(), std::make_unique<CKXInputCtrl>(kxINPUT_KEY_STROKE, &m_project), kxCONTROL_INPUT,
                   kxINPUT_KEY_STROKE, 7);

    CKXSlide* second = AddSlide();
    second->SetStoredDuration(60000);
    const wxRect hover(300, 100, 100, 60), button(300, 300, 120, 40);
    auto tip = std::make_unique<CKXNote>(kxNOTE_TEXT_CAPTION, &m_project);
    tip->SetId(40);
    tip->SetRect(wxRect(20, 20, 200, 60));
    tip->SetStartTime(-1);
    EXPECT_GE(second->AddTopLevelControl(tip.release()), 0);
    auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_HOVER, &m_project);
    area->SetId(41);
    area->SetRect(hover);
    area->GetEventManager()->FindOrAddListener(kxEVENT_ROLLOVER, wxString())->AddAction(action(kxSACTION_SHOW, 40));
    area->GetEventManager()->FindOrAddListener(kxEVENT_ROLLOUT, wxString())->AddAction(action(kxSACTION_HIDE, 40));
    EXPECT_GE(second->AddTopLevelControl(area.release()), 0);
    auto next = std::make_unique<CKXButton>(&m_project);
    next->SetId(42);
    next->SetRect(button);
    next->GetEventManager()->FindOrAddListener(kxEVENT_COMPLETE, wxString())->AddAction(action(kxSACTION_GO_FORWARD, 1));
    EXPECT_GE(second->AddTopLevelControl(next.release()), 0);

    const wxRect list(100, 100, 120, 24);
    auto combo = std::make_unique<CKXComboBoxCtrl>(&m_project);
    combo->SetRect(list);
    for (const char* item : {"red", "green"})
        combo->GetEventManager()->AddListener(std::make_unique<CKXEventListener>(kxEVENT_TEXT_SINGLELINE, item));
    combo->SetChoice(1);
    combo->GetEventManager()->SetSubmit(-1);
    AddInteraction(AddSlide(), std::move(combo), kxCONTROL_COMBOBOX, 0, 9);

    auto timed = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &m_project);
    timed->SetRect(wxRect(300, 200, 80, 40));
    timed->GetEventManager()->SetTimeout(1);
    AddInteraction(AddSlide(), std::move(timed), kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, 11);
    ASSERT_EQ(m_messages.size(), 6u);

    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const auto shows = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") >= 0"; };
    const auto hides = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") < 0"; };
    const std::string row = std::to_string(list.y + list.height + 9);
    const std::string steps =
        "{\"until\":\"s.slide === 0 && s.state === 'waiting' && s.max === 30\"},"
        "{\"press\":\"x\"},"
        "{\"until\":\"" + shows(m_messages[1]) + " && s.score === 0\"},"
        "{\"press\":\" \"},"
        "{\"until\":\"(s.slide === 1 || " + shows(m_messages[0]) + ") && s.score === 10\"},"
        "{\"until\":\"s.slide === 1 && " + hides(40) + "\"},"
        "{\"move\":" + Centre(hover) + "},"
        "{\"until\":\"" + shows(40) + "\"},"
        "{\"move\":[600,20]},"
        "{\"until\":\"" + hides(40) + " && s.slide === 1\"},"
        "{\"click\":" + Centre(button) + "},"
        "{\"until\":\"s.slide === 2 && s.state === 'waiting'\"},"
        "{\"click\":" + Centre(list) + "},{\"click\":[130," + row + "]},"
        "{\"until\":\"" + shows(m_messages[3]) + " && s.score === 10\"},"
        "{\"click\":" + Centre(list) + "},{\"click\":[130," + std::to_string(list.y + list.height + 27) + "]},"
        "{\"until\":\"(s.slide === 3 || " + shows(m_messages[2]) + ") && s.score === 20\"},"
        // Left alone, the timed area runs out and the movie goes on to its end.
        "{\"until\":\"s.state === 'ended' && s.score === 20 && s.max === 30 && s.passed === false\"}";
    const std::string verdict = Play("{\"out\":\"" + m_out.string() + "\"}", "out/practice.html", false, steps);
    EXPECT_EQ(verdict, "ok\n");
}

// The SCORM 1.2 and 2004 packages: the manifest valid against the schemas the package carries;
// under scorm-again, answered right throughout, the attempt ends passed with the full score and
// one interaction per answered object.
TEST_F(FlashPlay, ScormPackagesValidateAndEndPassed)
{
    if (!CanPlay() || !fs::exists(kSource / "tests/templates/html5/node_modules/scorm-again") ||
        !fs::exists("/usr/bin/xmllint"))
        GTEST_SKIP() << "needs node, Chromium, xmllint and `npm ci` in tests/templates/html5";
    MakeCourse();
    m_options.OperationModes = 4;
    struct Case
    {
        int version;
        const char* lms;
        const char* schema;
        const char* ends;
    };
    const Case cases[] = {
        {1, "lms12.html", "imscp_rootv1p1p2.xsd",
         "cmi['cmi.core.lesson_status'] === 'passed' && cmi['cmi.core.score.raw'] === '100' && "
         "cmi['cmi.interactions.2.result'] === 'correct' && cmi['cmi.interactions.3.id'] === undefined"},
        {2, "lms2004.html", "imscp_v1p1.xsd",
         "cmi['cmi.completion_status'] === 'completed' && cmi['cmi.success_status'] === 'passed' && "
         "cmi['cmi.score.raw'] === '100' && cmi['cmi.interactions.2.result'] === 'correct' && "
         "cmi['cmi.interactions.3.id'] === undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lms);
        m_options.scorm_ver = c.version;
        fs::remove_all(m_out);
        CSWFGenerator generator(9);
        ASSERT_EQ(Export(generator), kxSWF_OK);
        const fs::path package = m_dir / ("pkg" + std::to_string(c.version));
        EXPECT_EQ(kxtest::ValidateScormManifest(generator.GetScormPackagePath().utf8_string(), package, c.schema), "");
        const std::string steps =
            RightAnswers() + ","
            "{\"lms\":\"" + std::string(c.ends) + " && log.every(function (e) { return e.error === '0'; })\"}";
        const std::string roots = "{\"lms\":\"" + (kSource / "tests/export/html5/lms").string() +
                                  "\",\"scorm-again\":\"" +
                                  (kSource / "tests/templates/html5/node_modules/scorm-again/dist").string() +
                                  "\",\"pkg\":\"" + package.string() + "\"}";
        const std::string verdict =
            Play(roots, "lms/" + std::string(c.lms) + "?sco=/pkg/FlashSimulation/practice.html", true, steps);
        EXPECT_EQ(verdict, "ok\n");
    }
}

// Under a SCORM 2004 learning system, a test whose click area and text box are missed on
// every try they allow goes on to its question and its end, and the system gets the attempt's
// final status: completed and failed, the two misses incorrect and the question correct.
TEST_F(FlashPlay, ScormTestMissedOnEveryTryEndsWithAFinalStatus)
{
    if (!CanPlay() || !fs::exists(kSource / "tests/templates/html5/node_modules/scorm-again"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    m_attempts = 2;
    MakeCourse();
    m_options.OperationModes = 8;
    m_options.scorm_ver = 2;
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const fs::path package = m_dir / "pkg";
    EXPECT_EQ(kxtest::ValidateScormManifest(generator.GetScormPackagePath().utf8_string(), package, "imscp_v1p1.xsd"), "");
    const std::string steps =
        "{\"until\":\"s.slide === 0 && s.state === 'waiting'\"},"
        "{\"click\":[40,440]},{\"click\":[40,440]},"
        "{\"until\":\"s.slide === 1 && s.state === 'waiting'\"},"
        "{\"click\":" + Centre(m_box) + "},{\"type\":\"wrong\"},{\"press\":\"Enter\"},{\"press\":\"Enter\"},"
        "{\"until\":\"s.slide === 2 && s.state === 'waiting'\"},"
        "{\"click\":" + Centre(m_choices[0]) + "},{\"click\":" + Centre(m_submit) + "},"
        "{\"until\":\"s.state === 'ended'\"},"
        "{\"lms\":\"cmi['cmi.completion_status'] === 'completed' && cmi['cmi.success_status'] === 'failed' && "
        "cmi['cmi.interactions.0.result'] === 'incorrect' && cmi['cmi.interactions.1.result'] === 'incorrect' && "
        "cmi['cmi.interactions.2.result'] === 'correct' && log.every(function (e) { return e.error === '0'; })\"}";
    const std::string roots = "{\"lms\":\"" + (kSource / "tests/export/html5/lms").string() +
                              "\",\"scorm-again\":\"" +
                              (kSource / "tests/templates/html5/node_modules/scorm-again/dist").string() +
                              "\",\"pkg\":\"" + package.string() + "\"}";
    EXPECT_EQ(Play(roots, "lms/lms2004.html?sco=/pkg/FlashSimulation/test.html", true, steps), "ok\n");
}

// An answer given while its slide still plays, before the slide waits for it, reports the time
// since the question showed as its latency, not the time since the lesson began (two slides of
// 3 s and their answers before it).
TEST_F(FlashPlay, ALatencyRunsFromWhenTheQuestionShowed)
{
    if (!CanPlay() || !fs::exists(kSource / "tests/templates/html5/node_modules/scorm-again"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    MakeCourse();
    m_options.OperationModes = 4;
    m_options.scorm_ver = 1;
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const fs::path package = m_dir / "pkg";
    ASSERT_EQ(kxtest::ValidateScormManifest(generator.GetScormPackagePath().utf8_string(), package,
                                            "imscp_rootv1p1p2.xsd"),
              "");
    const std::string steps =
        "{\"until\":\"s.slide === 0 && s.state === 'waiting'\"},"
        "{\"click\":" + Centre(m_area) + "},"
        "{\"until\":\"s.slide === 1 && s.state === 'waiting'\"},"
        "{\"click\":" + Centre(m_box) + "},{\"type\":\"echo\"},{\"press\":\"Enter\"},"
        "{\"until\":\"s.slide === 2 && s.state === 'playing'\"},"
        "{\"click\":" + Centre(m_choices[0]) + "},{\"click\":" + Centre(m_submit) + "},"
        "{\"until\":\"s.state === 'ended'\"},"
        "{\"lms\":\"cmi['cmi.interactions.2.result'] === 'correct' && "
        "cmi['cmi.interactions.2.latency'] < '00:00:04'\"}";
    const std::string roots = "{\"lms\":\"" + (kSource / "tests/export/html5/lms").string() +
                              "\",\"scorm-again\":\"" +
                              (kSource / "tests/templates/html5/node_modules/scorm-again/dist").string() +
                              "\",\"pkg\":\"" + package.string() + "\"}";
    EXPECT_EQ(Play(roots, "lms/lms12.html?sco=/pkg/FlashSimulation/practice.html", true, steps), "ok\n");
}

// The demonstration plays through without waiting and shows no message; the closed caption is
// drawn while it shows, the Play button pauses and resumes it, and it ends on its end message,
// which Close takes away. The tutorial waits at each interaction and scores nothing: every miss
// (a wrong click, a wrong text, a wrong choice submitted) shows the incorrect message, which the
// right answer takes away; it ends on its own message over the last background alone, and
// Restart plays it again from the first slide.
TEST_F(FlashPlay, DemonstrationAndTutorialShowTheCaptionEveryMissAndTheirEnd)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    MakeCourse();
    ASSERT_EQ(m_messages.size(), 4u);
    m_options.OperationModes = 1 | 2;
    m_project.GetExtendedInfo().SetCaptionShowModes(1 | 2);
    m_project.GetSlideList().front()->GetClosedCaption()->AddNode("Click the box to go on", 0, 3000, -1);
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    std::vector<int> all = m_messages;
    all.insert(all.end(), {m_questionCorrect, m_questionWrong});
    std::string none;
    for (const int id : all)
        none += " && s.shown.indexOf(" + std::to_string(id) + ") < 0";
    const auto shows = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") >= 0"; };
    const auto hides = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") < 0"; };
    // The caption's text drawn in its box: [text, x, y, width, height, ...].
    const std::string caption = "{\"ink\":\"s.caption && s.caption.slice(1, 5)\",\"min\":40},";
    const std::string play = "{\"click\":[60,495]},";
    const std::string demo = "{\"until\":\"s.slide === 0 && s.state === 'playing'" + none + "\"}," + caption + play +
                             "{\"until\":\"s.state === 'paused'\"}," + play +
                             "{\"until\":\"s.slide === 1 && s.state === 'playing'" + none + "\"},"
                             "{\"until\":\"s.slide === 2" + none + "\"},"
                             "{\"until\":\"s.state === 'ended' && s.score === 0 && s.shown.length === 0 && s.end && "
                             "s.end.kind === 'end' && s.end.text === 'You are at end of the Demonstration.'\"},"
                             "{\"click\":\"s.end.buttons.Close\"},"
                             "{\"until\":\"s.state === 'ended' && s.end === null\"}";
    EXPECT_EQ(Play("{\"out\":\"" + m_out.string() + "\"}", "out/demo.html", false, demo), "ok\n");

    const std::string tutorial =
        "{\"until\":\"s.slide === 0 && s.state === 'waiting'\"}," + caption +
        "{\"click\":[40,300]},"
        "{\"until\":\"s.slide === 0 && s.state === 'waiting' && " + shows(m_messages[1]) + "\"},"
        "{\"click\":" + Centre(m_area) + "},"
        "{\"until\":\"s.slide === 1 && s.state === 'waiting'" + none + "\"},"
        "{\"click\":" + Centre(m_box) + "},{\"type\":\"wrong\"},{\"press\":\"Enter\"},"
        "{\"until\":\"s.slide === 1 && s.state === 'waiting' && " + shows(m_messages[3]) + "\"},"
        "{\"press\":\"Control+A\"},{\"type\":\"echo\"},{\"press\":\"Enter\"},"
        "{\"until\":\"s.slide === 2 && s.state === 'waiting'" + none + "\"},"
        "{\"click\":" + Centre(m_choices[1]) + "},{\"click\":" + Centre(m_submit) + "},"
        "{\"until\":\"s.state === 'waiting' && " + shows(m_questionWrong) + "\"},"
        "{\"click\":" + Centre(m_choices[0]) + "},{\"click\":" + Centre(m_submit) + "},"
        "{\"seen\":\"" + shows(m_questionCorrect) + " && " + hides(m_questionWrong) + "\"},"
        "{\"until\":\"s.state === 'ended' && s.score === 0 && s.shown.length === 0 && s.end && s.end.kind === 'end' && "
        "s.end.text === 'You are at end of the Tutorial.'\"},"
        "{\"click\":\"s.end.buttons.Restart\"},"
        "{\"until\":\"s.slide === 0 && s.state === 'waiting' && s.end === null" + none + "\"}";
    EXPECT_EQ(Play("{\"out\":\"" + m_out.string() + "\"}", "out/tutorial.html", false, tutorial), "ok\n");
}

// Without a learning system, the practice page posts its result to the author's HTTP address
// once, at the end, in the chosen format and with the fields the HTML5 player posts; the report,
// clicked, sends nothing more.
TEST_F(FlashPlay, WithoutAnLmsTheResultIsPostedToTheReportAddressOnce)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    MakeCourse();
    m_options.OperationModes = 4;
    m_options.ReportMethod = 2;
    m_options.ReportAddress = "/posted/result?course=1";
    struct Case
    {
        int format;
        const char* type;
        const char* body; // over the one post `p`
    };
    const Case cases[] = {
        // Quotes as `.`: the expression sits in a JSON string.
        {2, "application/xml",
         "/^<[?]xml .*<report passed=.true. percent=.100. correct=.3. total=.3. points=.30. maxpoints=.30.>/.test(p.body) && "
         "/<interaction id=.[^ ]+. result=.correct. attempts=.1. points=.10. latency=.[0-9]+.>echo<[/]interaction>/.test(p.body) && "
         "p.body.split('<interaction ').length === 4"},
        {3, "application/json",
         "(function (r) { return Object.keys(r).join() === 'mode,total,taken,correct,points,maxPoints,percent,passed,items' && "
         "r.mode === 4 && r.total === 3 && r.taken === 3 && r.points === 30 && r.maxPoints === 30 && r.percent === 100 && "
         "r.passed === true && r.items.length === 3 && r.items[1].response === 'echo' && "
         "r.items.every(function (i) { return i.result === 'correct' && i.attempts === 1 && i.points === 10 && "
         "Object.keys(i).join() === 'id,result,response,attempts,points,latency'; }); })(JSON.parse(p.body))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_options.ReportFormat = c.format;
        fs::remove_all(m_out);
        CSWFGenerator generator(9);
        ASSERT_EQ(Export(generator), kxSWF_OK);
        const std::string one = "posts.length === 1 && (function (p) { return p.path === '/posted/result?course=1' && "
                                "p.type.indexOf('" + std::string(c.type) + "') === 0 && " + c.body + "; })(posts[0])";
        const std::string steps = "{\"posted\":\"posts.length === 0\"}," + RightAnswers() + ",{\"posted\":\"" + one +
                                  "\"},{\"click\":\"[s.end.box[0] + 20, s.end.box[1] + 10]\"},{\"until\":\"s.state === 'ended'\"},"
                                  "{\"posted\":\"" + one + "\"}";
        EXPECT_EQ(Play("{\"out\":\"" + m_out.string() + "\"}", "out/practice.html", false, steps), "ok\n");
    }
}

// By e-mail the report waits for the learner: its Send Report button opens one mailto: address
// with the presentation's name as subject and the CSV report as body, every part encoded, so
// the author's address cannot add recipients or replace the body.
TEST_F(FlashPlay, WithoutAnLmsTheLearnerMailsTheReportFromTheEndBox)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    MakeCourse();
    m_options.OperationModes = 8;
    m_options.ReportMethod = 1;
    m_options.ReportFormat = 1;
    m_options.ReportAddress = "learner@example.com?cc=boss@example.com&body=x";
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const std::string mail =
        "urls.length === 1 && urls[0].indexOf('mailto:learner@example.com%3Fcc%3Dboss@example.com%26body%3Dx?subject=Course&body=') === 0 && "
        "urls[0].split('&').length === 2 && (function (l) { return l.length === 5 && "
        "l[0] === 'id,result,response,attempts,points,latency' && /^[^,]+,correct,echo,1,10,[0-9]+$/.test(l[2]) && "
        "l[4] === 'total,passed,100,3,30,30'; })(decodeURIComponent(urls[0].split('&body=')[1]).split(String.fromCharCode(10)))";
    const std::string steps = RightAnswers() + ",{\"opened\":\"urls.length === 0\"},{\"click\":\"s.end.buttons.SendReport\"},"
                              "{\"opened\":\"" + mail + "\"},{\"posted\":\"posts.length === 0\"}";
    EXPECT_EQ(Play("{\"out\":\"" + m_out.string() + "\"}", "out/test.html", false, steps), "ok\n");
}

// A suspended SCORM 1.2 attempt goes on where it was left, with its answers: primed with the
// third slide and two right answers, the movie starts there with their points. Closed there, the
// attempt is suspended again with the same progress; played on, the one answer left ends it
// passed with the full score, the suspend data holds all three answers and the close leaves it
// ended, not suspended.
TEST_F(FlashPlay, ScormAttemptResumesWhereItWasLeftWithItsAnswers)
{
    if (!CanPlay() || !fs::exists(kSource / "tests/templates/html5/node_modules/scorm-again") ||
        !fs::exists("/usr/bin/xmllint"))
        GTEST_SKIP() << "needs node, Chromium, xmllint and `npm ci` in tests/templates/html5";
    MakeCourse();
    m_options.OperationModes = 4;
    m_options.scorm_ver = 1;
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const fs::path package = m_dir / "pkg";
    ASSERT_EQ(kxtest::ValidateScormManifest(generator.GetScormPackagePath().utf8_string(), package,
                                            "imscp_rootv1p1p2.xsd"),
              "");
    const std::string prime = R"({"cmi.core.entry":"resume","cmi.core.lesson_location":"2",)"
                              R"("cmi.suspend_data":"{\"s\":2,\"a\":[[\"0:7\",\"correct\",10,1,\"\"],)"
                              R"([\"1:8\",\"correct\",10,1,\"echo\"]]}"})";
    std::string query;
    for (const unsigned char c : prime) {
        static const char hex[] = "0123456789ABCDEF";
        if (std::isalnum(c))
            query += char(c);
        else
            query += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    const std::string resumed = "{\"until\":\"s.slide === 2 && s.state === 'waiting' && s.score === 20\"},";
    const std::string closed = "log.some(function (e) { return e.name === 'LMSFinish'; }) && "
                               "log.every(function (e) { return e.error === '0'; })";
    const std::string plays[] = {
        resumed + "{\"leave\":true},"
                  "{\"lms\":\"cmi['cmi.core.exit'] === 'suspend' && cmi['cmi.core.lesson_location'] === '2' && "
                  "JSON.parse(cmi['cmi.suspend_data']).a.length === 2 && " + closed + "\"}",
        resumed + "{\"click\":" + Centre(m_choices[0]) + "},{\"click\":" + Centre(m_submit) + "},"
                  "{\"until\":\"s.state === 'ended' && s.score === 30\"},"
                  "{\"lms\":\"cmi['cmi.core.lesson_status'] === 'passed' && cmi['cmi.core.score.raw'] === '100' && "
                  "JSON.parse(cmi['cmi.suspend_data']).a.length === 3 && cmi['cmi.interactions.0.result'] === 'correct' && "
                  "cmi['cmi.interactions.1.id'] === undefined\"},"
                  "{\"leave\":true},{\"lms\":\"cmi['cmi.core.exit'] === '' && " + closed + "\"}",
    };
    const std::string roots = "{\"lms\":\"" + (kSource / "tests/export/html5/lms").string() + "\",\"scorm-again\":\"" +
                              (kSource / "tests/templates/html5/node_modules/scorm-again/dist").string() +
                              "\",\"pkg\":\"" + package.string() + "\"}";
    for (const std::string& steps : plays)
        EXPECT_EQ(Play(roots, "lms/lms12.html?sco=/pkg/FlashSimulation/practice.html&prime=" + query, true, steps),
                  "ok\n");
}

// The demonstration plays what the author put on a slide: a note fades in and another flies in
// from the left, the cursor eases along its path (seen on the line between its stops, then at
// the click, whose effect plays), the closed caption shows its whole text inside the slide, a zoom area eases the
// slide to twice its size, and an audio object's tone is heard from the object's start (the
// player's own position of the sound moves), falls silent while the learner pauses and again
// for good when the learner goes on to the next slide before its end; that slide fades in.
TEST_F(FlashPlay, DemonstrationPlaysTheSlideAsTheAuthorMadeIt)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    m_options.OperationModes = 1;
    m_project.GetExtendedInfo().SetCaptionShowModes(1);
    const fs::path tone = m_dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=60", "-ac", "1"}, tone));
    auto* resource = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    resource->SetFormat("wav");
    resource->SetDuration(60000);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(resource, P(tone), false));
    CKXSlide* first = AddSlide();
    auto audio = std::make_unique<CKXControlAudio>(&m_project);
    audio->SetId(30);
    audio->SetResource(resource);
    audio->SetStartTime(1000);
    ASSERT_GE(first->AddTopLevelControl(audio.release()), 0);
    auto path = std::make_unique<CKXCursorPath>();
    CKXCursor* from = path->InsertNewCursor(wxPoint(100, 100), -1);
    from->SetStartTime(1000);
    from->SetDuration(8000);
    from->SetStopTime(0);
    auto click = std::make_unique<CKXClickPoint>(1);
    click->SetTime(100);
    click->SetEffectType(1);
    path->InsertNewCursor(wxPoint(400, 300), -1)->SetClickPoint(std::move(click));
    first->SetCursorPath(std::move(path));
    first->GetClosedCaption()->AddNode("Listen to the <b>tone</b>", 0, 60000, -1);
    for (const int kind : {1, 2}) {
        auto note = std::make_unique<CKXNote>(kxNOTE_TEXT_CAPTION, &m_project);
        note->SetId(30 + kind);
        note->SetRect(wxRect(20, 20 + 80 * kind, 200, 60));
        note->SetStartTime(1500);
        note->SetDuration(-1);
        note->SetEntranceEffect(std::make_unique<CKXEffect>(kind, 4000, 2));
        ASSERT_GE(first->AddTopLevelControl(note.release()), 0);
    }
    auto zoom = std::make_unique<CKXZoomArea>();
    zoom->SetScale(200);
    zoom->SetPosition(100, 100);
    zoom->SetStartTime(10000);
    zoom->SetDuration(2000);
    zoom->SetShowMode(15);
    first->AddZoomArea(std::move(zoom));
    CKXSlide* second = AddSlide();
    second->SetStoredDuration(60000);
    second->SetEffect(std::make_unique<CKXEffect>(1, 3000, 1));
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);

    const std::string play = "{\"click\":[60,495]},";
    const std::string next = "{\"click\":[102,495]},";
    // The effects under way: [id, opacity %, x shift, y shift, masked]; id -1 for the slide's own.
    const auto effect = [](int id, const std::string& test) {
        return "s.effects.some(function (e) { return e[0] === " + (id < 0 ? std::string("'slide'") : std::to_string(id)) +
               " && " + test + "; })";
    };
    const std::string steps =
        // Half faded in, and on its way in from the left.
        "{\"until\":\"" + effect(31, "e[1] > 0 && e[1] < 100 && e[2] === 0 && e[3] === 0 && !e[4]") + " && " +
        effect(32, "e[1] === 100 && e[2] < 0 && e[2] > -220 && e[3] === 0") + "\"},"
        "{\"until\":\"s.effects.length === 0 && s.shown.indexOf(31) >= 0 && s.shown.indexOf(32) >= 0\"},"
        // On its way, on the line from (100, 100) to (400, 300).
        "{\"until\":\"s.slide === 0 && s.cursor && s.cursor[0] > 110 && s.cursor[0] < 390 && "
        "Math.abs((s.cursor[0] - 100) * 2 / 3 - (s.cursor[1] - 100)) <= 2\"},"
        // The caption: [text, x, y, width, height, text width, text height].
        "{\"until\":\"s.caption && s.caption[0] === 'Listen to the tone' && s.caption[1] >= 0 && s.caption[2] >= 0 && "
        "s.caption[1] + s.caption[3] <= 640 && s.caption[2] + s.caption[4] <= 480 && s.caption[5] > 0 && "
        "s.caption[5] <= s.caption[3] && s.caption[6] <= s.caption[4] && s.caption[6] < 40\"},"
        "{\"until\":\"s.slide === 0 && s.sounds.length === 1 && s.sounds[0].id === 30 && s.sounds[0].at >= 1000\"},"
        "{\"until\":\"s.cursor && s.cursor[0] === 400 && s.cursor[1] === 300 && s.clicks === 1\"},"
        // The zoom on its way, then [scale %, x, y] of the area at (100, 100) twice its size.
        "{\"until\":\"s.zoom && s.zoom[0] > 100 && s.zoom[0] < 200 && s.zoom[1] < 0 && s.zoom[1] > -200\"},"
        "{\"until\":\"s.zoom && s.zoom[0] === 200 && s.zoom[1] === -200 && s.zoom[2] === -200\"}," +
        play + "{\"until\":\"s.state === 'paused' && s.sounds.length === 0\"}," + play +
        "{\"until\":\"s.state === 'playing' && s.sounds.length === 1\"}," + next +
        "{\"until\":\"s.slide === 1 && " + effect(-1, "e[1] > 0 && e[1] < 100") + "\"},"
        "{\"until\":\"s.slide === 1 && s.effects.length === 0 && s.sounds.length === 0 && s.cursor === null && "
        "s.caption === null\"}";
    EXPECT_EQ(Play("{\"out\":\"" + m_out.string() + "\"}", "out/demo.html", false, steps), "ok\n");
}

// Opened from disk, where the browser keeps the SWF player from reading its files, the launch
// page starts no player: it says plainly, in the export's language, to serve the folder or
// upload it to a learning system, and links nowhere but to the output's own files. The readme
// the output carries says the same.
TEST_F(FlashPlay, OpenedFromDiskTheLaunchPageSaysHowToPlayIt)
{
    if (!CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    MakeCourse();
    m_options.OperationModes = 1;
    CSWFGenerator generator(9);
    ASSERT_EQ(Export(generator), kxSWF_OK);
    const std::string steps =
        "{\"page\":\"(function (note) { return note && !note.hidden && note.offsetHeight > 0 && "
        "note.textContent === d.defaultView.KXPageTexts.NeedWebServer && /web server/.test(note.textContent) && "
        "/learning management system/.test(note.textContent); })(d.getElementById('kx-local')) && "
        "d.getElementById('kx-movie').hidden && !d.querySelector('ruffle-player, ruffle-object, ruffle-embed') && "
        "Array.prototype.every.call(d.querySelectorAll('[href], [src]'), function (e) { "
        "return (e.href || e.src).indexOf('file:') === 0; })\"}";
    EXPECT_EQ(flashtest::PlayFromDisk(m_dir.Path(), m_out / "demo.html", steps), "ok\n");
    std::ifstream in(m_out / "index" / "readme.txt");
    const std::string readme((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(readme.find("web server"), std::string::npos) << readme;
    EXPECT_NE(readme.find("learning management system"), std::string::npos) << readme;
}

// The media conversions run on a thread of their own, which needs wx set up.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

