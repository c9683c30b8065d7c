// Slide > Slides From PowerPoint in a real project window: the author picks a saved .pptx,
// ticks slides 2 and 4 in the chooser with the mouse and confirms; both slides follow the
// current one as one step, and Edit > Undo takes them out with their resources. OK with no
// slide ticked says so and leaves the chooser open. A new project of the PowerPoint kind is made
// from the same deck. A deck's charts come in as pictures with their title and legend.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "capture/kxcaptureprofiles.h"
#include "dialogs/kxnewprojectdlg.h"
#include "export/office/powerpoint/kximportpptdialog.h"
#include "model/objects/kxcontrolimage.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/app/projectwindowtest.h"
#include "tests/export/office/powerpoint/pptdeck.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::P;

// These tests bring slides of a PowerPoint deck into a project, through the Slide menu or the
// new-project form. The menu tests put a function in place of the file chooser that returns a
// prepared deck, then let a UiScript work the modal slide chooser with real clicks while
// PickFromMenu waits for the expected slide count. The new-project test instead answers each
// dialog in code, from the script of a DialogWatch. The results are checked on the live project:
// order of slides, their text and pictures, its size, and the number of undo steps.
class PptImportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The chooser is static and the tests' functions capture their locals by reference, so one
        // left in place would refer to a finished test.
        CKestrixView::SetInsertFileChooser({});
        // The new-project form loads the capture profiles.
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        ShownProjectWindowTest::TearDown();
    }

    // Compared before and after an import to show that it went in as a single command.
    static size_t Steps(CKestrixDoc* doc) { return doc->GetCommandProcessor()->GetCommands().GetCount(); }
};

// The middle of item index of the chooser's grid, on the screen; empty while it is not shown.
wxRect ItemOnScreen(int index)
{
    CKXImportPPTDialog* dialog = Modal<CKXImportPPTDialog>();
    CKXPptSlideThumbnailCtrl* grid = dialog ? dialog->GetThumbnailCtrl() : nullptr;
    wxRect rect;
    // Any of these can hold while the script is still polling: no chooser yet, a grid not on
    // screen, or an item without a rectangle.
    if (!grid || !grid->IsShownOnScreen() || !grid->GetItemRect(index, rect, true))
        return wxRect();
    // The pointer tool works in screen coordinates, the grid in its own. Callers that need the
    // middle add half the size: x 100 and width 80 give 140.
    return wxRect(grid->ClientToScreen(rect.GetTopLeft()), rect.GetSize());
}

} // namespace

TEST_F(PptImportMenu, TwoTickedSlidesFollowTheCurrentOneAndUndoTakesThemOut)
{
    const fs::path deck = m_dir / "talk.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 5));
    const fs::path path = m_dir / "course.lwproj";
    MakeNotesProject(path, {wxRect(20, 20, 200, 80)}, false);
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    ASSERT_EQ(project->GetSlideCount(), 1);
    // The pointer is kept to show later that the import and its undo leave this very slide at the
    // front.
    CKXSlide* first = project->GetSlide(0);
    // The chosen slides go in after the selected one.
    project->SelectSlide(0, true);
    const size_t resourcesBefore = project->GetResourcesTable()->GetItems().size();
    CKestrixView::SetInsertFileChooser([&](wxWindow*, const wxString&, const wxString&) { return P(deck); });

    kxtest::UiScript script;
    // Indices start at 0, so item 3 is slide 4. Waiting for the later of the two items means the
    // grid has been filled that far before either is clicked.
    script.Then(kxtest::UiScript::SettledRect([] { return ItemOnScreen(3); }, 2), [](kxtest::UiScript& s) {
        const wxRect second = ItemOnScreen(1), fourth = ItemOnScreen(3);
        // One command does it all: a plain click selects slide 2, a click with Ctrl held adds
        // slide 4 where a plain one would replace the selection, and Ctrl is released at the end
        // so that it does not stay pressed for later input.
        s.Xdotool({"mousemove", std::to_string(second.x + second.width / 2), std::to_string(second.y + second.height / 2),
                   "click", "1", "keydown", "ctrl", "mousemove", std::to_string(fourth.x + fourth.width / 2),
                   std::to_string(fourth.y + fourth.height / 2), "click", "1", "keyup", "ctrl"});
    });
    // OK has to wait until the grid reports both slides, since clicks arrive as X events some time
    // after they are sent. The dialog is tested for null first because the condition is also
    // polled while none is showing.
    script.Then([] { return Modal<CKXImportPPTDialog>() && Modal<CKXImportPPTDialog>()->GetSelections().size() == 2; },
                [](kxtest::UiScript& s) { s.Click(Modal<CKXImportPPTDialog>()->FindWindow(wxID_OK)); });
    const size_t steps = Steps(doc);
    // The import is done when the one slide has become 1 + 2 = 3.
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("s", "Slides From PowerPoint", script, [&] { return project->GetSlideCount() == 3; }));

    EXPECT_EQ(project->GetSlide(0), first);
    for (int i = 1; i <= 2; ++i) {
        CKXSlide* slide = project->GetSlide(i);
        ASSERT_NE(slide->GetBgImage(), nullptr) << i;
        ASSERT_FALSE(slide->GetControls().empty()) << i;
        // Project slides 1 and 2 must hold deck slides 2 and 4, in that order. The markup on both
        // sides makes the match exact, so "Slide 2" would not be found in "Slide 20".
        EXPECT_NE(slide->GetControls().front()->GetHtmlText().Find(i == 1 ? ">Slide 2</span>" : ">Slide 4</span>"),
                  wxNOT_FOUND)
            << slide->GetControls().front()->GetHtmlText();
    }
    EXPECT_EQ(Steps(doc), steps + 1);
    EXPECT_GT(project->GetResourcesTable()->GetItems().size(), resourcesBefore);

    // Undo opens no dialog, so there are no steps to play.
    kxtest::UiScript none;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("e", "Undo Import From Presentation", none,
                                         [&] { return project->GetSlideCount() == 1; }));
    EXPECT_EQ(project->GetSlide(0), first);
}

TEST_F(PptImportMenu, OkWithNoSlideTickedSaysSoAndKeepsTheChooserOpen)
{
    const fs::path deck = m_dir / "talk.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 3));
    const fs::path path = m_dir / "course.lwproj";
    MakeNotesProject(path, {wxRect(20, 20, 200, 80)}, false);
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    project->SelectSlide(0, true);
    CKestrixView::SetInsertFileChooser([&](wxWindow*, const wxString&, const wxString&) { return P(deck); });

    // Records message boxes by text; the script below reads its count to know that the notice has
    // come up.
    kxtest::DialogWatch watch;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::SettledRect([] { return ItemOnScreen(2); }, 2),
                [](kxtest::UiScript& s) { s.Click(Modal<CKXImportPPTDialog>()->FindWindow(wxID_OK)); });
    // Needs both the notice and a chooser that is still modal, which is the point of the test. The
    // click then ticks item 2, the deck's third slide.
    script.Then([&] { return watch.messages.size() == 1 && Modal<CKXImportPPTDialog>(); },
                [](kxtest::UiScript& s) { s.Click(ItemOnScreen(2)); });
    script.Then([] { return Modal<CKXImportPPTDialog>() && Modal<CKXImportPPTDialog>()->GetSelections().size() == 1; },
                [](kxtest::UiScript& s) { s.Click(Modal<CKXImportPPTDialog>()->FindWindow(wxID_OK)); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("s", "Slides From PowerPoint", script, [&] { return project->GetSlideCount() == 2; }));

    // Still one message: the second OK, with a slide ticked, went through without a notice.
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_EQ(watch.messages[0], "Select the slides to import, or press Cancel.");
    EXPECT_NE(project->GetSlide(1)->GetControls().front()->GetHtmlText().Find(">Slide 3</span>"), wxNOT_FOUND);
}

TEST_F(PptImportMenu, ANewPowerPointProjectHoldsTheChosenSlidesAtTheDecksSize)
{
    const fs::path deck = m_dir / "talk.pptx";
    ASSERT_TRUE(kxtest::WritePptDeck(deck, 5));
    const fs::path path = m_dir / "from-deck.lwproj";
    kxtest::DialogWatch watch;
    // Called for each dialog in turn, so it has to tell them apart: the new-project form comes
    // first, and its OK leads to the slide chooser, which is answered with all slides selected.
    watch.script = [&](wxDialog* dialog) {
        if (auto* chooser = dynamic_cast<CKXImportPPTDialog*>(dialog)) {
            chooser->GetThumbnailCtrl()->SelectAll();
            chooser->EndModal(wxID_OK);
            return;
        }
        auto* form = dynamic_cast<CKXNewProjectDlg*>(dialog);
        // A fatal assertion here leaves only this function, not the test; it still keeps the null
        // form from being used below.
        ASSERT_NE(form, nullptr);
        form->SelectKind(kxNEWPROJECT_POWERPOINT);
        kxtest::Named<wxTextCtrl>(dialog, "presentation")->SetValue(P(deck));
        kxtest::Named<wxTextCtrl>(dialog, "location")->SetValue(P(path));
        // The button event is sent straight to the dialog, so this test needs no pointer.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    };
    m_main->DoNewProject(15);
    // Also guards the next line, which takes the first document from the list.
    ASSERT_EQ(m_docs->GetDocuments().GetCount(), 1u);
    auto* doc = dynamic_cast<CKestrixDoc*>(m_docs->GetDocuments().GetFirst()->GetData());
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    EXPECT_EQ(project->GetSlideCount(), 5);
    // 720 x 540 points are 960 x 720 pixels, which the test's screen holds.
    EXPECT_EQ(project->GetWidth(), 960);
    EXPECT_EQ(project->GetHeight(), 720);
    // The form and the chooser, and no further dialog.
    EXPECT_EQ(watch.titles.size(), 2u);
    EXPECT_TRUE(fs::exists(path));
}

// A deck LibreOffice writes from two slides of one column chart, the first with the title
// "Sales by region" and a legend at its right, the second without either, both picked in the
// chooser: each chart becomes a picture of its columns, the first with its title's words over
// them and its legend's beside them, where the second has none.
TEST_F(PptImportMenu, AChartsTitleAndLegendComeInWithItsPicture)
{
    const fs::path deck = m_dir / "charts.pptx";
    {
        // A user profile inside the test's folder keeps the conversion apart from the settings and
        // any running instance of the desktop's LibreOffice.
        kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir / "profile").string(),
                                      "--headless", "--norestore", "--convert-to", "pptx", "--outdir",
                                      m_dir.Path().string(), (fs::path(PPT_FIXTURES_DIR) / "charts.fodp").string()});
        ASSERT_TRUE(soffice.Started());
        // A timeout has no exit status; value_or turns it into -1, so it fails the same comparison
        // as a failed conversion.
        ASSERT_EQ(soffice.Wait(std::chrono::seconds(180)).value_or(-1), 0);
        ASSERT_TRUE(fs::exists(deck));
    }
    const fs::path path = m_dir / "course.lwproj";
    MakeNotesProject(path, {wxRect(20, 20, 200, 80)}, false);
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    project->SelectSlide(0, true);
    CKestrixView::SetInsertFileChooser([&](wxWindow*, const wxString&, const wxString&) { return P(deck); });

    kxtest::DialogWatch watch; // the notice that the charts became pictures
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::SettledRect([] { return ItemOnScreen(1); }, 2), [](kxtest::UiScript& s) {
        const wxRect first = ItemOnScreen(0), second = ItemOnScreen(1);
        // As in the test of two ticked slides: a plain click, then one with Ctrl held to add the
        // second slide.
        s.Xdotool({"mousemove", std::to_string(first.x + first.width / 2), std::to_string(first.y + first.height / 2),
                   "click", "1", "keydown", "ctrl", "mousemove", std::to_string(second.x + second.width / 2),
                   std::to_string(second.y + second.height / 2), "click", "1", "keyup", "ctrl"});
    });
    script.Then([] { return Modal<CKXImportPPTDialog>() && Modal<CKXImportPPTDialog>()->GetSelections().size() == 2; },
                [](kxtest::UiScript& s) { s.Click(Modal<CKXImportPPTDialog>()->FindWindow(wxID_OK)); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("s", "Slides From PowerPoint", script, [&] { return project->GetSlideCount() == 3; }));

    // One notice covers the whole import, with a line for each of the two slides.
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_TRUE(watch.messages[0].Contains("\nSlide 1: ") && watch.messages[0].Contains("\nSlide 2: ")) << watch.messages[0];
    std::vector<wxImage> charts;
    // Slides are walked in order, so the titled chart lands at index 0 and the plain one at index
    // 1. Controls that are not images are passed over.
    for (int i = 1; i <= 2; ++i)
        for (CKXControl* control : project->GetSlide(i)->GetControls())
            if (auto* image = dynamic_cast<CKXControlImage*>(control))
                charts.push_back(project->GetResourcesTable()->LoadItemImage(image->GetImage()));
    // Fatal, because both entries are indexed below.
    ASSERT_EQ(charts.size(), 2u) << "one picture a chart";
    // Grey ink, as words are drawn; the columns are green.
    const auto ink = [](const wxImage& chart, double x0, double y0, double x1, double y1) {
        int n = 0;
        const int w = chart.GetWidth(), h = chart.GetHeight();
        for (int y = int(y0 * h); y < int(y1 * h); ++y)
            for (int x = int(x0 * w); x < int(x1 * w); ++x) {
                const int r = chart.GetRed(x, y), g = chart.GetGreen(x, y), b = chart.GetBlue(x, y);
                // Adds 1 when the pixel is dark and its channels nearly equal: (60, 65, 62)
                // counts, while green (0, 150, 40) fails on the difference and white fails on its
                // red value.
                n += r < 120 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
            }
        return n;
    };
    for (const wxImage& chart : charts) {
        ASSERT_TRUE(chart.IsOk());
        int green = 0;
        for (int y = 0; y < chart.GetHeight(); ++y)
            for (int x = 0; x < chart.GetWidth(); ++x)
                green += chart.GetGreen(x, y) > 120 && chart.GetRed(x, y) < 60 && chart.GetBlue(x, y) < 60;
        // The columns must fill more than a twentieth of the picture, 6000 pixels of a 400 x 300
        // one, which shows that the chart itself was drawn and not just its words.
        EXPECT_GT(green, chart.GetWidth() * chart.GetHeight() / 20) << "the columns";
    }
    const wxImage& titled = charts[0];
    const wxImage& plain = charts[1];
    EXPECT_GT(ink(titled, 0.25, 0.0, 0.75, 0.12), 40) << "the title over the columns";
    // Measured against the titled chart rather than zero, which leaves room for a few stray grey
    // pixels: with 400 in the title, the plain chart must stay under 100.
    EXPECT_LT(ink(plain, 0.25, 0.0, 0.75, 0.12), ink(titled, 0.25, 0.0, 0.75, 0.12) / 4) << "no title";
    // The right fifth of the picture, away from the top and bottom edges, where the legend stands.
    EXPECT_GT(ink(titled, 0.8, 0.2, 1.0, 0.8), 20) << "the legend's name beside the columns";
    EXPECT_LT(ink(plain, 0.8, 0.2, 1.0, 0.8), ink(titled, 0.8, 0.2, 1.0, 0.8) / 4) << "no legend";
}
