// A question edited on the canvas as a user does it, with the mouse and the keyboard under a
// window manager: its title and answers edited in place keep room for their whole text at any
// zoom, also in the Word, Excel and PowerPoint files exported from the menu as LibreOffice
// draws them, and its answers keep their letters in the order they stand when one is dragged.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filepicker.h>
#include <wx/propgrid/propgrid.h>
#include <wx/regex.h>
#include <wx/textentry.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "canvas/editing/kxinlinehtmleditor.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/objects/kxquestionsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "export/documents/kxdocumentexport.h"
#include "export/office/kxexportexceldialog.h"
#include "export/office/kxexportworddialog.h"
#include "export/office/powerpoint/kxexportpptdialog.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxanswerlist.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "tests/app/projectwindowtest.h"
#include "tests/export/office/officereader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxprogressdialog.h"

namespace {

constexpr int kInsertMultipleChoice = 17142;
constexpr int kInsertMultipleResponse = 17143;

wxString QuizLetter(CKXControl* question, const CKXAnswerControl* answer)
{
    return static_cast<CKXQuestionControl*>(question)->GetAnswerList().GetLabel(answer->GetLabel());
}

wxString PlainText(wxString html)
{
    wxRegEx("<[^>]*>").ReplaceAll(&html, "");
    html.Replace("&nbsp;", " ");
    html.Replace(wxString::FromUTF8("\u00a0"), " ");
    return html.Strip(wxString::both);
}

// The question's parts of a note type, in child order; answer labels are found in their answers.
std::vector<CKXControl*> PartsOfType(CKXControl* question, int noteType)
{
    std::vector<CKXControl*> found;
    if (!question || !question->GetChildren())
        return found;
    for (CKXControl* part : *question->GetChildren()) {
        if (auto* note = dynamic_cast<CKXNote*>(part); note && note->GetNoteType() == noteType)
            found.push_back(part);
        if (auto* answer = dynamic_cast<CKXAnswerControl*>(part); answer && answer->GetChildren())
            for (CKXControl* inner : *answer->GetChildren())
                if (auto* note = dynamic_cast<CKXNote*>(inner); note && note->GetNoteType() == noteType)
                    found.push_back(inner);
    }
    return found;
}

class QuestionEditing : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ProjectWindowTest::SetUp();
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
        KXTemplateManager::Get()->Close();
        m_wm.reset();
    }
    // As the program starts: the shipped library copied into the user's folder and opened.
    void OpenShippedLibrary()
    {
        const std::filesystem::path library = KXConfig::Get()->GetLibraryFile().utf8_string();
        std::filesystem::create_directories(library.parent_path());
        std::filesystem::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", library,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(kxOpenResourceLibrary(KXConfig::Get()->GetLibraryFile()));
    }

    wxPoint ScreenPoint(const wxPoint& slidePoint) const
    {
        return m_canvas->ClientToScreen(m_canvas->SceneToView(slidePoint));
    }
    wxPoint ScreenPoint(const wxRect& slideRect) const
    {
        return ScreenPoint(slideRect.GetPosition() + slideRect.GetSize() / 2);
    }
    bool Click(const wxPoint& at, int count = 1)
    {
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "--repeat",
                                          std::to_string(count), "--delay", "80", "1"});
    }
    bool Keys(const std::vector<std::string>& args)
    {
        std::vector<std::string> all{"key", "--delay", "40"};
        all.insert(all.end(), args.begin(), args.end());
        return kxtest::RunXdotoolPumping(all);
    }
    // A corner of the canvas away from the object, on the screen.
    wxPoint OutsideOf(const CKXControl* object) const
    {
        const wxSize client = m_canvas->GetClientSize();
        const wxRect away = wxRect(object->GetRect()).Inflate(20);
        for (const wxPoint corner : {wxPoint(client.x - 8, client.y - 8), wxPoint(8, client.y - 8),
                                     wxPoint(client.x - 8, 8), wxPoint(8, 8)})
            if (!away.Contains(m_canvas->ViewToScene(corner)))
                return m_canvas->ClientToScreen(corner);
        ADD_FAILURE() << "the object covers the canvas";
        return m_canvas->ClientToScreen(wxPoint(client.x - 8, client.y - 8));
    }
    // A new multiple choice question on the empty slide of a new project window.
    CKXControl* OpenWithQuestion(int insertCommand = kInsertMultipleChoice)
    {
        const std::filesystem::path path =
            m_dir / (insertCommand == kInsertMultipleChoice ? "question.lwproj" : "question-" + std::to_string(insertCommand) + ".lwproj");
        MakeNotesProject(path, {}, false);
        if (HasFatalFailure())
            return nullptr;
        m_doc = Open(path);
        if (!m_doc)
            return nullptr;
        Command(insertCommand);
        m_canvas = ShowCanvas(m_doc);
        const KXControlList& controls = m_doc->GetProject()->GetCurrentSlide()->GetControls();
        return m_canvas && controls.size() == 1 ? controls.front() : nullptr;
    }
    // Zoomed as View > Zoom does, and the canvas at that zoom.
    void Zoom(int commandId, double factor)
    {
        Command(commandId);
        ASSERT_TRUE(kxtest::YieldUntil([&] { return std::abs(m_canvas->GetZoom() - factor) < 1e-6; }, 20000));
        ASSERT_TRUE(kxtest::PointInto(m_canvas, [this] { return m_canvas->ClientToScreen(wxPoint(3, 3)); }));
    }
    // The part's text replaced in place: a double click on it, all selected, the text typed and
    // a click outside the question to end the edit.
    void EditInPlace(CKXControl* part, const CKXControl* question, const std::string& text)
    {
        ASSERT_TRUE(Click(ScreenPoint(part->GetContentRect(true)), 2));
        CKXInlineHTMLEditor* editor = nullptr;
        ASSERT_TRUE(kxtest::YieldUntil([&] {
            editor = m_canvas->GetTextEditor();
            return editor && editor->IsShown() && editor->IsLoaded() && editor->GetOwnerItem();
        }, 60000)) << "no editor after the double click";
        ASSERT_EQ(editor->GetOwnerItem()->GetObject(), part);
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !editor->GetSelectionText().empty(); }, 20000));
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"type", "--delay", "50", text}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return PlainText(editor->GetBodyInnerHTMLContent(0)) == text; }, 20000))
            << editor->GetBodyInnerHTMLContent(0);
        ASSERT_TRUE(Click(OutsideOf(question)));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !editor->IsShown(); }, 20000)) << "the edit did not end";
        ASSERT_EQ(PlainText(part->GetHtmlText()), text) << part->GetHtmlText();
    }

    // The object selected by clicks on the part, as a user picks the question, then the answer,
    // then its label.
    void SelectByClicks(const CKXControl* part, const CKXControl* object)
    {
        for (int i = 0; i < 3 && !object->IsSelected(); ++i) {
            // Apart by more than the double-click time, which would open the text instead.
            ASSERT_TRUE(kxtest::RunXdotoolPumping({"sleep", "0.8"}));
            ASSERT_TRUE(Click(ScreenPoint(part->GetContentRect(true))));
            kxtest::YieldUntil([&] { return object->IsSelected(); }, 3000);
        }
        ASSERT_TRUE(object->IsSelected()) << "clicks did not select the object";
    }

    // The part's text replaced as the Edit Text key does it: the part selected by clicks on it
    // (the answer first, then its label), F2, all selected, the text typed, a click outside.
    void EditWithF2(CKXControl* part, const CKXControl* question, const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(SelectByClicks(part, part));
        ASSERT_TRUE(Keys({"F2"}));
        CKXInlineHTMLEditor* editor = nullptr;
        ASSERT_TRUE(kxtest::YieldUntil([&] {
            editor = m_canvas->GetTextEditor();
            return editor && editor->IsShown() && editor->IsLoaded() && editor->GetOwnerItem();
        }, 60000)) << "no editor after F2";
        ASSERT_EQ(editor->GetOwnerItem()->GetObject(), part);
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !editor->GetSelectionText().empty(); }, 20000));
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"type", "--delay", "20", text}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return PlainText(editor->GetBodyInnerHTMLContent(0)) == text; }, 20000))
            << editor->GetBodyInnerHTMLContent(0);
        ASSERT_TRUE(Click(OutsideOf(question)));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !editor->IsShown(); }, 20000)) << "the edit did not end";
        ASSERT_EQ(PlainText(part->GetHtmlText()), text) << part->GetHtmlText();
    }

    bool ClickWith(const wxPoint& at, int button)
    {
        return kxtest::RunXdotoolPumping(
            {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", std::to_string(button)});
    }
    wxString LastStep() const
    {
        const wxList& list = m_doc->GetCommandProcessor()->GetCommands();
        return list.IsEmpty() ? wxString() : static_cast<wxCommand*>(list.GetLast()->GetData())->GetName();
    }
    // Whether the square shows anything but its white ground inside its frame.
    bool ShowsPicture(const wxRect& square) const
    {
        for (int y = square.y + 3; y < square.GetBottom() - 2; y += 2)
            for (int x = square.x + 3; x < square.GetRight() - 2; x += 2) {
                const wxPoint at = ScreenPoint(wxPoint(x, y));
                if (kxtest::ScreenPixel(m_display.get(), at.x, at.y) != 0xFFFFFF)
                    return true;
            }
        return false;
    }

    // Whether anything but the white slide shows in the square, frame included: an unchecked
    // check box is white inside its frame.
    bool DrawsOnTheWhiteSlide(const wxRect& square) const
    {
        for (int y = square.y; y <= square.GetBottom(); ++y)
            for (int x = square.x; x <= square.GetRight(); ++x) {
                const wxPoint at = ScreenPoint(wxPoint(x, y));
                if (kxtest::ScreenPixel(m_display.get(), at.x, at.y) != 0xFFFFFF)
                    return true;
            }
        return false;
    }

    std::unique_ptr<kxtest::ChildProcess> m_wm;
    CKestrixDoc* m_doc = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
};

// The renderer's layout of the object's text at full size, as the slide, the exports and the
// player draw it, inside the object's text box: nothing wrapped below it or cut at its side.
void ExpectWholeText(const CKXControl* object, const char* what, double zoom)
{
    const wxRect box = object->GetContentRect(true);
    int width = box.width, height = box.height, limit = 0;
    object->GetTextLayout(width, height, limit);
    // As drawn: an answer's letter before its text.
    const wxString page = kxMakeHtmlDocument(object->GetDrawnHtmlText(), object->GetStyle().GetText());
    ASSERT_TRUE(kxGetHTMLRenderClient().Measure(page, width, height, limit, true)) << what;
    EXPECT_LE(height, box.height) << what << " at zoom " << zoom << ": the text needs " << width << "x" << height
                                  << ", its box is " << box.width << "x" << box.height;
    EXPECT_LE(width, box.width) << what << " at zoom " << zoom;
}

// A new question's radio buttons and check boxes show their pictures on the canvas: each
// toggle's square on the screen holds more than the white slide under it (a toggle without
// its sprite draws nothing at all).
TEST_F(QuestionEditing, ANewQuestionsRadioButtonsAndCheckBoxesShowOnTheCanvas)
{
    ASSERT_NO_FATAL_FAILURE(OpenShippedLibrary());
    for (const int command : {kInsertMultipleChoice, kInsertMultipleResponse}) {
        SCOPED_TRACE(command);
        CKXControl* question = OpenWithQuestion(command);
        ASSERT_NE(question, nullptr);
        std::vector<CKXControl*> toggles;
        for (CKXControl* part : *question->GetChildren())
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(part); answer && answer->GetInput())
                toggles.push_back(answer->GetInput());
        ASSERT_FALSE(toggles.empty());
        ASSERT_TRUE(kxtest::PointInto(m_canvas, [this] { return m_canvas->ClientToScreen(wxPoint(3, 3)); }));
        for (CKXControl* toggle : toggles) {
            ASSERT_EQ(toggle->GetKind(), kxCONTROL_TOGGLE);
            const wxRect square = toggle->GetRect();
            EXPECT_TRUE(kxtest::YieldUntil([&] { return DrawsOnTheWhiteSlide(square); }, 20000))
                << "nothing drawn at " << square.x << "," << square.y << " " << square.width << "x" << square.height;
        }
        CloseWindow(m_doc);
        m_doc = nullptr;
        m_canvas = nullptr;
    }
}

TEST_F(QuestionEditing, TitleAndAnswerEditedInPlaceKeepTheirWholeTextAtEveryZoom)
{
    ASSERT_NO_FATAL_FAILURE(OpenShippedLibrary());
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    const std::vector<CKXControl*> titles = PartsOfType(question, kxNOTE_QUESTION_TITLE);
    const std::vector<CKXControl*> labels = PartsOfType(question, kxNOTE_ANSWER_LABEL);
    ASSERT_EQ(titles.size(), 1u);
    ASSERT_GE(labels.size(), 2u);
    ASSERT_TRUE(titles.front()->GetFlags() & kxCTRL_AUTOFIT);

    struct Case
    {
        int command;
        double zoom;
        std::string title;
        std::string answer;
    };
    const Case cases[] = {
        {16038, 0.75, "Which is Golf?", "Hotel"},
        {16039, 1.0, "Which one is Golf?", "Hotels"},
        {16041, 1.5, "Which is Golf, then?", "Hotel Golf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ASSERT_NO_FATAL_FAILURE(Zoom(c.command, c.zoom));
        ASSERT_NO_FATAL_FAILURE(EditInPlace(titles.front(), question, c.title));
        ExpectWholeText(titles.front(), "the title", c.zoom);
        ASSERT_NO_FATAL_FAILURE(EditInPlace(labels.front(), question, c.answer));
        ExpectWholeText(labels.front(), "the answer", c.zoom);
    }
}

std::vector<CKXAnswerControl*> AnswersOf(CKXControl* question)
{
    std::vector<CKXAnswerControl*> answers;
    for (CKXControl* part : *question->GetChildren())
        if (auto* answer = dynamic_cast<CKXAnswerControl*>(part))
            answers.push_back(answer);
    return answers;
}

// Each answer clear of the one above it by 10 at least, as new and added answers are placed.
void ExpectAnswersApart(const std::vector<CKXAnswerControl*>& answers)
{
    for (size_t i = 1; i < answers.size(); ++i)
        EXPECT_GE(answers[i]->GetRect().y, answers[i - 1]->GetRect().GetBottom() + 10)
            << "answer " << i + 1 << " lies on answer " << i << ": " << answers[i]->GetRect().y << " against "
            << answers[i - 1]->GetRect().GetBottom();
}

// Answers, new ones and ones grown to two lines, keep room for their letter and text and push
// the answers below them down; undo puts them back.
TEST_F(QuestionEditing, AnswersKeepRoomForTheirLetterAndLongOnesPushTheNextDown)
{
    ASSERT_NO_FATAL_FAILURE(OpenShippedLibrary());
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    std::vector<CKXAnswerControl*> answers = AnswersOf(question);
    ASSERT_EQ(answers.size(), 4u);
    for (const CKXAnswerControl* answer : answers) {
        ASSERT_NE(answer->GetLabel(), nullptr);
        EXPECT_EQ(PlainText(answer->GetLabel()->GetHtmlText()), "Type the answer here");
        ExpectWholeText(answer->GetLabel(), "a new question's answer", 1.0);
        // Its letter and its text on one line: the box widened for the letter holds both.
        int width = 0, oneLine = 0;
        ASSERT_TRUE(kxGetHTMLRenderClient().Measure(kxMakeHtmlDocument("A", answer->GetLabel()->GetStyle().GetText()),
                                                    width, oneLine, 2000, false));
        EXPECT_LT(answer->GetLabel()->GetContentRect(true).height, oneLine * 3 / 2)
            << "a new answer wraps: " << answer->GetLabel()->GetContentRect(true).height << " high, a line is " << oneLine;
    }
    ExpectAnswersApart(answers);
    const int lineHeight = answers[0]->GetLabel()->GetRect().height;

    // Insert > Answer from the question's context menu.
    auto* item = dynamic_cast<CKXQuestionSceneItem*>(m_canvas->GetSlideGraph()->FindObjectItem(question));
    ASSERT_NE(item, nullptr);
    const wxRect box = question->GetRect();
    ASSERT_TRUE(Click(ScreenPoint(wxPoint(box.x + 10, box.y + 5))));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return item->IsToolStripShown(); }, 20000));
    {
        kxtest::MenuEntryPicker picker("Insert", "Answer");
        ASSERT_TRUE(ClickWith(ScreenPoint(item->GetToolButtonRect(0)), 3));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return AnswersOf(question).size() == 5; }, 30000));
        EXPECT_TRUE(picker.Found());
    }
    answers = AnswersOf(question);
    EXPECT_EQ(QuizLetter(question, answers[4]), "E) ");
    ExpectWholeText(answers[4]->GetLabel(), "the inserted answer", 1.0);
    EXPECT_EQ(answers[4]->GetLabel()->GetRect().height, lineHeight) << "a short answer stays one line";
    ExpectAnswersApart(answers);

    // A long answer typed in after F2 wraps to two lines, whole, and the answers below move.
    ASSERT_NO_FATAL_FAILURE(Zoom(16038, 0.75));
    std::vector<wxRect> before;
    for (const CKXAnswerControl* answer : answers)
        before.push_back(answer->GetRect());
    // Wider than an answer grows (600): it wraps.
    const std::string longAnswer = "File names that the program writes next to the project when it saves "
                                   "the pictures of every slide, each one with its own extension, and the "
                                   "names of the folders it makes for them beside the project file, one for "
                                   "each export the author runs";
    ASSERT_NO_FATAL_FAILURE(EditWithF2(answers[1]->GetLabel(), question, longAnswer));
    ExpectWholeText(answers[1]->GetLabel(), "the long answer", 0.75);
    EXPECT_GT(answers[1]->GetLabel()->GetRect().height, lineHeight * 3 / 2) << "the long answer takes two lines: " << answers[1]->GetLabel()->GetRect().width << " wide";
    ExpectAnswersApart(answers);
    EXPECT_EQ(answers[0]->GetRect(), before[0]) << "the answer above stays";
    EXPECT_GT(answers[2]->GetRect().y, before[2].y);
    const wxRect toggle = answers[1]->GetInput()->GetRect(), label = answers[1]->GetLabel()->GetRect();
    EXPECT_EQ(label.x, toggle.GetRight() + answers[1]->GetSpacing()) << "the label stays beside its button";

    // The slide's picture, drawn as the exports draw it: the long answer's second line shows
    // and nothing of it reaches into the gap above the next answer.
    {
        CKXSlideRenderer slide(m_doc->GetProject()->GetCurrentSlide(), true, KXDocumentImageOptions().RenderFlags());
        const wxImage picture = slide.RenderToImage(1.0);
        ASSERT_TRUE(picture.IsOk());
        const auto inkIn = [&picture](const wxRect& r) {
            int dark = 0;
            for (int y = std::max(0, r.y); y <= std::min(r.GetBottom(), picture.GetHeight() - 1); ++y)
                for (int x = std::max(0, r.x); x <= std::min(r.GetRight(), picture.GetWidth() - 1); ++x)
                    dark += picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 384;
            return dark;
        };
        const wxRect next = answers[2]->GetLabel()->GetRect();
        EXPECT_GT(inkIn(wxRect(label.x, label.y + label.height / 2, label.width, label.height / 2)), 20)
            << "the second line of the long answer is drawn";
        const int gapTop = label.GetBottom() + 1, gapBottom = next.y - 1;
        ASSERT_GT(gapBottom, gapTop);
        EXPECT_EQ(inkIn(wxRect(label.x, gapTop, label.width, gapBottom - gapTop + 1)), 0)
            << "nothing drawn between the long answer and the next";
        EXPECT_GT(inkIn(next), 20) << "the next answer is drawn";
    }

    // One step undoes the text and every move it made.
    Command(16006);
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i]->GetRect(), before[i]) << "answer " << i + 1 << " after undo";
}

// The box of that id that the user sees.
wxTextEntry* ShownBox(wxWindow* under, int id)
{
    if (auto* box = dynamic_cast<wxTextEntry*>(under); box && under->GetId() == id && under->IsShownOnScreen())
        return box;
    for (wxWindow* child : under->GetChildren())
        if (wxTextEntry* box = ShownBox(child, id))
            return box;
    return nullptr;
}

int LabelFontSize(const CKXControl* label)
{
    return kxTextSizeOf(label->GetStyle().GetText());
}

// A label's font made larger as a user does it, on the Format toolbar with the answer or its
// label selected and in the properties panel with the label selected: the label keeps its whole
// text beside its button, the answers below it move clear, and one undo puts all back.
TEST_F(QuestionEditing, ALabelsLargerFontPushesTheAnswersBelowItDownInOneStep)
{
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    const std::vector<CKXAnswerControl*> answers = AnswersOf(question);
    ASSERT_EQ(answers.size(), 4u);
    CKXAnswerControl* const answer = answers[1];
    CKXControl* const label = answer->GetLabel();
    const int size = LabelFontSize(label);
    ASSERT_GT(size, 0);
    ASSERT_LT(size, 40);

    enum class Where { ToolbarWithTheAnswer, ToolbarWithTheLabel, PropertiesWithTheLabel };
    for (const Where where : {Where::ToolbarWithTheAnswer, Where::ToolbarWithTheLabel, Where::PropertiesWithTheLabel}) {
        SCOPED_TRACE(where == Where::ToolbarWithTheAnswer  ? "the Format toolbar, the answer selected"
                     : where == Where::ToolbarWithTheLabel ? "the Format toolbar, the label selected"
                                                           : "the properties panel, the label selected");
        std::vector<wxRect> before;
        for (const CKXAnswerControl* a : answers)
            before.push_back(a->GetRect());
        const wxRect labelBefore = label->GetRect();

        // Away from the question first, so the clicks pick it, then its parts.
        ASSERT_TRUE(Click(OutsideOf(question)));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !question->IsSelected() && !answer->IsSelected(); }, 20000));
        const CKXControl* selected = where == Where::ToolbarWithTheAnswer ? static_cast<CKXControl*>(answer) : label;
        ASSERT_NO_FATAL_FAILURE(SelectByClicks(label, selected));
        if (where == Where::PropertiesWithTheLabel) {
            auto* panel = static_cast<CKXPropGridPanel*>(FrameOf(m_doc)->GetPropGridPanel());
            wxPropertyGrid* grid = nullptr;
            ASSERT_TRUE(kxtest::YieldUntil([&] {
                grid = panel->GetManager()->GetGrid();
                return grid->GetProperty("style.text.font_size") != nullptr && grid->IsShownOnScreen();
            }, 20000)) << "no font size row in the properties panel";
            // A click into the row's value column, as a user opens its editor.
            const auto clickRow = [&](const char* name) {
                wxPGProperty* row = grid->GetProperty(name);
                grid->EnsureVisible(row);
                if (!kxtest::YieldUntil([&] { return !grid->GetPropertyRect(row, row).IsEmpty(); }, 20000))
                    return false;
                const wxRect rect = grid->GetPropertyRect(row, row);
                const wxPoint middle = grid->CalcScrolledPosition(
                    wxPoint(grid->GetState()->GetColumnWidth(0) + 20, rect.y + rect.height / 2));
                return Click(grid->GetPanel()->ClientToScreen(middle)) &&
                       kxtest::YieldUntil([&] { return grid->GetSelection() == row && grid->GetEditorControl(); }, 20000);
            };
            // The label takes its text from its base style: the font rows show once it has its own.
            if (!grid->GetProperty("style.text.font_size")->IsVisible()) {
                ASSERT_TRUE(clickRow("style.text")) << "the Text row's editor did not open";
                ASSERT_TRUE(Keys({"Up"}));
                ASSERT_TRUE(kxtest::YieldUntil([&] { return grid->GetProperty("style.text.font_size")->IsVisible(); },
                                               20000)) << "the font rows did not show after choosing Custom";
            }
            ASSERT_TRUE(clickRow("style.text.font_size")) << "the Font Size row's editor did not open";
        } else {
            wxTextEntry* box = nullptr;
            ASSERT_TRUE(kxtest::YieldUntil([&] { return (box = ShownBox(m_main, kxID_FORMAT_FONT_SIZE)) != nullptr; },
                                           20000)) << "no font size box on the Format toolbar";
            auto* field = dynamic_cast<wxWindow*>(box);
            ASSERT_NE(field, nullptr);
            const wxRect r = field->GetScreenRect();
            ASSERT_TRUE(Click(wxPoint(r.x + std::min(12, r.width / 3), r.y + r.height / 2)));
        }
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"type", "--delay", "40", "40"}));
        ASSERT_TRUE(Keys({"Return"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return LabelFontSize(label) == 40; }, 20000))
            << "the label's font size is " << LabelFontSize(label);

        ExpectWholeText(label, "the label in its larger font", 1.0);
        EXPECT_GT(label->GetRect().height, labelBefore.height) << "the label grew with its font";
        const wxRect toggle = answer->GetInput()->GetRect();
        EXPECT_EQ(label->GetRect().x, toggle.GetRight() + answer->GetSpacing()) << "the label stays beside its button";
        ExpectAnswersApart(answers);
        EXPECT_EQ(answers[0]->GetRect(), before[0]) << "the answer above stays";
        EXPECT_GT(answers[2]->GetRect().y, before[2].y) << "the answer below moved down";

        // One step undoes the font and every move it made.
        Command(16006);
        EXPECT_EQ(LabelFontSize(label), size);
        for (size_t i = 0; i < answers.size(); ++i)
            EXPECT_EQ(answers[i]->GetRect(), before[i]) << "answer " << i + 1 << " after undo";
        if (HasFailure())
            return;
    }
}

TEST_F(QuestionEditing, AnswersAreLetteredInTheOrderTheyStandAfterOneIsDragged)
{
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    auto* quiz = static_cast<CKXQuestionControl*>(question);
    std::vector<CKXAnswerControl*> answers;
    for (CKXControl* part : *question->GetChildren())
        if (auto* answer = dynamic_cast<CKXAnswerControl*>(part))
            answers.push_back(answer);
    ASSERT_EQ(answers.size(), 4u);
    const CKXSlideSceneGraph* graph = m_canvas->GetSlideGraph();
    for (CKXAnswerControl* answer : answers) {
        auto* item = dynamic_cast<CKXControlSceneItem*>(graph->FindObjectItem(answer->GetLabel()));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetRenderer()->GetNumberingSource(), &quiz->GetAnswerList())
            << "the canvas draws the answer's letter before its text";
    }
    const CKXAnswerList& letters = quiz->GetAnswerList();
    EXPECT_EQ(letters.GetLabel(answers[1]->GetLabel()), "B) ");

    // The second answer dragged above the first takes the letter A, the first B.
    const wxRect first = answers[0]->GetRect(), second = answers[1]->GetRect();
    const wxPoint clicked = ScreenPoint(answers[1]->GetLabel()->GetRect());
    ASSERT_TRUE(Click(clicked));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return answers[1]->IsSelected(); }, 20000));
    // The press goes to the label's left part: one where the click went, within the toolkit's
    // double-click time, would be a double click, which opens the text instead. The selection
    // brings the question's toolbars, which may move the slide once the next idle pass has
    // laid them out: the press waits until the label stays put and the canvas gets the
    // pointer's events there.
    const auto grip = [&] {
        const wxRect label = answers[1]->GetLabel()->GetRect();
        return ScreenPoint(wxPoint(label.x + label.width / 4, label.y + label.height / 2));
    };
    ASSERT_TRUE(kxtest::PumpUntil(kxtest::UiScript::SettledRect([&] { return wxRect(grip(), wxSize(1, 1)); }, 10),
                                  std::chrono::seconds(60)));
    ASSERT_TRUE(kxtest::PointInto(m_canvas, grip));
    const wxPoint from = grip();
    ASSERT_GT(std::abs(from.x - clicked.x) + std::abs(from.y - clicked.y), 10) << "a label too narrow to press apart";
    const int up = second.y - first.y + first.height / 2 + 10;
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousedown", "1"}));
    for (int step = 1; step <= 10; ++step) {
        const wxPoint at = from - wxPoint(0, int(up * m_canvas->GetZoom()) * step / 10);
        ASSERT_TRUE(
            kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "sleep", "0.05"}));
    }
    ASSERT_TRUE(kxtest::YieldUntil([&] { return answers[1]->GetRect().y < first.y; }, 20000))
        << "the drag did not move the answer: " << answers[1]->GetRect().y;
    EXPECT_EQ(letters.GetLabel(answers[1]->GetLabel()), "A) ") << "the letters wait for the drop";
    const size_t steps = m_doc->GetCommandProcessor()->GetCommands().GetCount();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mouseup", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return m_doc->GetCommandProcessor()->GetCommands().GetCount() > steps; },
                                   20000))
        << "the drop made no step";
    EXPECT_EQ(answers[0]->GetRect(), first) << "only the dragged answer moved";
    EXPECT_EQ(letters.GetLabel(answers[1]->GetLabel()), "A) ");
    EXPECT_EQ(letters.GetLabel(answers[0]->GetLabel()), "B) ");

    // Undo puts it back where it stood, and the letters with it.
    Command(16006);
    EXPECT_EQ(answers[1]->GetRect(), second);
    EXPECT_EQ(letters.GetLabel(answers[0]->GetLabel()), "A) ");
    EXPECT_EQ(letters.GetLabel(answers[1]->GetLabel()), "B) ");
}

// The selected question's tool strip shows each button's picture in its square, and the message
// entries of the Insert Message button and of the question's own Insert submenu each add that
// message to the question in one step.
TEST_F(QuestionEditing, TheToolStripShowsItsPicturesAndItsMessageEntriesAddTheMessage)
{
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    auto* item = dynamic_cast<CKXQuestionSceneItem*>(m_canvas->GetSlideGraph()->FindObjectItem(question));
    ASSERT_NE(item, nullptr);
    const wxRect box = question->GetRect();
    ASSERT_TRUE(Click(ScreenPoint(wxPoint(box.x + 10, box.y + 5))));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return item->IsToolStripShown(); }, 20000));
    ASSERT_EQ(item->GetToolButtonCount(), 6);
    for (int k = 0; k < item->GetToolButtonCount(); ++k)
        EXPECT_TRUE(kxtest::YieldUntil([&] { return ShowsPicture(item->GetToolButtonRect(k)); }, 20000))
            << "button " << 101 + k << " is a blank square";

    struct Case
    {
        int button;    // the square clicked: 3 the Insert Message button (left), 0 the move button (right)
        int mouse;
        const char* entry;
        const char* sub;
        int noteType;
        const char* step;
    };
    const Case cases[] = {
        {3, 1, "Correct Message", nullptr, kxNOTE_CORRECT, "Insert Correct Message"},
        {0, 3, "Insert", "Incorrect Message", kxNOTE_INCORRECT, "Insert Incorrect Message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const size_t before = PartsOfType(question, c.noteType).size();
        const size_t steps = m_doc->GetCommandProcessor()->GetCommands().GetCount();
        std::optional<kxtest::MenuEntryPicker> picker;
        if (c.sub)
            picker.emplace(c.entry, c.sub);
        else
            picker.emplace(c.entry);
        ASSERT_TRUE(ClickWith(ScreenPoint(item->GetToolButtonRect(c.button)), c.mouse));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return PartsOfType(question, c.noteType).size() == before + 1; }, 30000));
        EXPECT_TRUE(picker->Found());
        EXPECT_EQ(LastStep(), c.step);
        EXPECT_EQ(m_doc->GetCommandProcessor()->GetCommands().GetCount(), steps + 1);
    }
}

// The guide's way to add parts: the question's right-click menu inserts answers and buttons,
// wherever on the question the right-click lands and whether or not it was selected before.
TEST_F(QuestionEditing, ARightClickOnTheQuestionGivesItsMenuWhichInsertsAnAnswer)
{
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    const auto answers = [question] {
        size_t count = 0;
        for (CKXControl* part : *question->GetChildren())
            count += dynamic_cast<CKXAnswerControl*>(part) != nullptr;
        return count;
    };
    ASSERT_FALSE(question->GetChildren()->empty());
    const CKXControl* title = question->GetChildren()->front();
    // A spot inside the question's frame that none of its parts covers, clear of the frame's
    // own edge at the canvas's zoom and in sight on the canvas.
    const auto beside = [&] {
        const int margin = int(10 / m_canvas->GetZoom()) + 1;
        const wxRect inner = wxRect(question->GetRect()).Deflate(margin);
        const wxRect shown(m_canvas->GetClientSize());
        for (int y = inner.y; y <= inner.GetBottom(); y += 2)
            for (int x = inner.x; x <= inner.GetRight(); x += 2) {
                bool covered = !shown.Contains(m_canvas->SceneToView(wxPoint(x, y)));
                for (const CKXControl* part : *question->GetChildren())
                    covered = covered || wxRect(part->GetRect()).Inflate(margin).Contains(x, y);
                if (!covered)
                    return ScreenPoint(wxPoint(x, y));
            }
        ADD_FAILURE() << "the parts cover the whole question";
        return ScreenPoint(question->GetRect());
    };
    struct Case
    {
        const char* where;
        bool selectedFirst;
        std::function<wxPoint()> at;
    };
    const Case cases[] = {
        {"its first part, not selected", false, [&] { return ScreenPoint(title->GetRect()); }},
        {"its first part, selected", true, [&] { return ScreenPoint(title->GetRect()); }},
        {"its frame beside the parts, not selected", false, beside},
        {"its frame beside the parts, selected", true, beside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(Click(OutsideOf(question)));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return !question->IsSelected(); }, 20000));
        if (c.selectedFirst) {
            ASSERT_TRUE(Click(ScreenPoint(wxPoint(question->GetRect().x + 10, question->GetRect().y + 5))));
            ASSERT_TRUE(kxtest::YieldUntil([&] { return question->IsSelected(); }, 20000));
        }
        const size_t before = answers();
        if (!question->GetChildren() || !dynamic_cast<CKXQuestionControl*>(question)->CanAddAnswer())
            break;
        kxtest::MenuEntryPicker picker("Insert", "Answer");
        ASSERT_TRUE(ClickWith(c.at(), 3));
        EXPECT_TRUE(kxtest::YieldUntil([&] { return answers() == before + 1 || picker.Escaped(); }, 30000));
        EXPECT_TRUE(picker.Found()) << "no Insert > Answer in the menu (a menu opened: " << picker.Opened()
                                    << ", question selected: " << question->IsSelected() << ")";
        EXPECT_EQ(answers(), before + 1);
    }
}

} // namespace


namespace {

// The words of text one after another in what LibreOffice drew of a document, the first such
// run from from on, which then moves past it; empty when there is none. A word broken across
// two lines is two words there.
std::vector<kxofficetest::PdfWord> DrawnRun(const std::vector<kxofficetest::PdfWord>& words, const std::string& text,
                                            size_t& from)
{
    std::vector<std::string> wanted;
    for (std::istringstream in(text); in;) {
        std::string word;
        if (in >> word)
            wanted.push_back(word);
    }
    for (size_t i = from; i + wanted.size() <= words.size(); ++i) {
        size_t n = 0;
        while (n < wanted.size() && words[i + n].text == wanted[n])
            ++n;
        if (n == wanted.size()) {
            from = i + n;
            return std::vector<kxofficetest::PdfWord>(words.begin() + std::ptrdiff_t(i), words.begin() + std::ptrdiff_t(i + n));
        }
    }
    return {};
}

} // namespace

// A question whose first two answers are typed in long enough to take two lines each, and
// whose others are single short words typed in at 75 %, exported from the Export menu to Word,
// Excel and PowerPoint: in what LibreOffice draws of each file, the title and every answer are
// whole, no word broken across lines, and each lies above the next without reaching into it.
// The pictures of an exported package no larger than a toggle's, as the package holds them.
std::vector<wxImage> TogglePicturesOf(const std::filesystem::path& package)
{
    std::vector<wxImage> pictures;
    wxFFileInputStream file(kxtest::P(package));
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (!entry->GetName().Lower().EndsWith(".png"))
            continue;
        wxImage image;
        if (image.LoadFile(zip, wxBITMAP_TYPE_PNG) && image.GetWidth() <= 20 && image.GetHeight() <= 20)
            pictures.push_back(image);
    }
    return pictures;
}

bool ShowsSomething(const wxImage& image)
{
    if (!image.HasAlpha())
        return true;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) > 0)
                return true;
    return false;
}

TEST_F(QuestionEditing, LongAndShortAnswersExportWholeAndApartToTheOfficeFormats)
{
    ASSERT_NO_FATAL_FAILURE(OpenShippedLibrary());
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    const std::vector<CKXAnswerControl*> answers = AnswersOf(question);
    ASSERT_EQ(answers.size(), 4u);
    const std::vector<std::string> texts = {
        "Open the File menu, choose Export and then the format the reader of your lesson uses every day",
        "Save the project first, then choose Publish from the Project menu and follow the wizard", "File", "Edit"};
    ASSERT_NO_FATAL_FAILURE(EditWithF2(answers[0]->GetLabel(), question, texts[0]));
    ASSERT_NO_FATAL_FAILURE(EditWithF2(answers[1]->GetLabel(), question, texts[1]));
    ASSERT_NO_FATAL_FAILURE(Zoom(16038, 0.75));
    ASSERT_NO_FATAL_FAILURE(EditWithF2(answers[2]->GetLabel(), question, texts[2]));
    ASSERT_NO_FATAL_FAILURE(EditWithF2(answers[3]->GetLabel(), question, texts[3]));
    const int lineHeight = answers[2]->GetLabel()->GetRect().height;
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(answers[size_t(i)]->GetLabel()->GetRect().height, lineHeight * 3 / 2) << "answer " << i + 1 << " takes two lines";
    const std::vector<CKXControl*> titles = PartsOfType(question, kxNOTE_QUESTION_TITLE);
    ASSERT_EQ(titles.size(), 1u);
    const std::string title = PlainText(titles.front()->GetHtmlText()).utf8_string();

    // Word's page upright with the description at the left: the slide's text there is scaled
    // to sizes between Word's half points.
    {
        wxJSONValue word;
        word["desc_pos"] = 2;
        word["porttrait"] = true;
        m_doc->GetProject()->GetConfigsTable()->SetJSON("export.word.params", word);
    }
    struct Export
    {
        const char* entry;
        const char* file;
        std::function<wxDialog*()> dialog;
    };
    const Export exports[] = {
        {"Microsoft Word", "question.docx", [] { return kxtest::Modal<CKXExportWordDialog>(); }},
        {"Microsoft Excel", "question.xlsx", [] { return kxtest::Modal<CKXExportExcelDialog>(); }},
        {"Microsoft PowerPoint", "question.pptx", [] { return kxtest::Modal<CKXExportPptDialog>(); }},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.entry);
        const std::filesystem::path out = m_dir / "out" / e.file;
        const auto ok = [&]() -> wxWindow* { return e.dialog() ? e.dialog()->FindWindow(wxID_OK) : nullptr; };
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled(ok), [&](kxtest::UiScript& s) {
            kxtest::Named<wxFilePickerCtrl>(e.dialog(), "outputfile")->SetPath(kxtest::P(out));
            s.Click(ok());
        });
        m_ui->answers = {wxNO}; // not viewing the result
        const auto running = [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                    return true;
            return false;
        };
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", e.entry, script, [&] { return !e.dialog() && !running(); }));
        ASSERT_TRUE(std::filesystem::exists(out));

        const std::filesystem::path pdf = kxofficetest::ConvertToPdf(out, m_dir / "pdf" / e.file);
        ASSERT_FALSE(pdf.empty()) << "LibreOffice did not convert " << e.file;
        const std::vector<kxofficetest::PdfWord> words = kxofficetest::Words(pdf);
        std::string drawn;
        for (const kxofficetest::PdfWord& w : words)
            drawn += w.text + " ";
        std::vector<std::string> parts = {title};
        parts.insert(parts.end(), texts.begin(), texts.end());
        double above = -1;
        size_t from = 0;
        for (const std::string& part : parts) {
            const std::vector<kxofficetest::PdfWord> run = DrawnRun(words, part, from);
            ASSERT_FALSE(run.empty()) << "\"" << part << "\" whole in:\n" << drawn;
            double top = run.front().yMin, bottom = run.front().yMax;
            for (const kxofficetest::PdfWord& w : run) {
                EXPECT_EQ(w.page, run.front().page) << part;
                top = std::min(top, w.yMin);
                bottom = std::max(bottom, w.yMax);
            }
            EXPECT_GE(top, above) << "\"" << part << "\" reaches into the text above it";
            above = bottom;
        }
    }
}

// With the shipped library, as the program runs, the radio buttons of a question exported from
// the menu to Word, Excel and PowerPoint travel as pictures with something to see.
TEST_F(QuestionEditing, RadioButtonsExportAsVisiblePicturesToTheOfficeFormats)
{
    ASSERT_NO_FATAL_FAILURE(OpenShippedLibrary());
    CKXControl* question = OpenWithQuestion();
    ASSERT_NE(question, nullptr);
    struct Export
    {
        const char* entry;
        const char* file;
        std::function<wxDialog*()> dialog;
    };
    const Export exports[] = {
        {"Microsoft Word", "question.docx", [] { return kxtest::Modal<CKXExportWordDialog>(); }},
        {"Microsoft Excel", "question.xlsx", [] { return kxtest::Modal<CKXExportExcelDialog>(); }},
        {"Microsoft PowerPoint", "question.pptx", [] { return kxtest::Modal<CKXExportPptDialog>(); }},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.entry);
        const std::filesystem::path out = m_dir / "out" / e.file;
        const auto ok = [&]() -> wxWindow* { return e.dialog() ? e.dialog()->FindWindow(wxID_OK) : nullptr; };
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled(ok), [&](kxtest::UiScript& s) {
            kxtest::Named<wxFilePickerCtrl>(e.dialog(), "outputfile")->SetPath(kxtest::P(out));
            s.Click(ok());
        });
        m_ui->answers = {wxNO}; // not viewing the result
        const auto running = [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                    return true;
            return false;
        };
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", e.entry, script, [&] { return !e.dialog() && !running(); }));
        ASSERT_TRUE(std::filesystem::exists(out));
        const std::vector<wxImage> toggles = TogglePicturesOf(out);
        EXPECT_FALSE(toggles.empty()) << "no radio button pictures in " << e.file;
        for (const wxImage& picture : toggles)
            EXPECT_TRUE(ShowsSomething(picture))
                << "a " << picture.GetWidth() << "x" << picture.GetHeight() << " picture draws nothing";
    }
}
