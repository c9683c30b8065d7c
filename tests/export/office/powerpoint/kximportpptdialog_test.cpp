// The slide chooser on the private X server: empty items at first, thumbnails made only for
// the items in view, the chosen indices, and the background choice kept in the settings.
#include <gtest/gtest.h>

#include <set>

#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/office/powerpoint/kximportpptdialog.h"
#include "export/office/powerpoint/kxpptimportrules.h"
#include "tests/support/wxguienv.h"

namespace {

// Slides of 720 x 540 points drawn as plain pictures; records what was asked for.
class FakeSlides : public KXPptSlidePictureSource
{
public:
    // The vector is borrowed and written to whenever a slide is asked for, so it must outlive the
    // dialog that owns this source. The tests declare it before the dialog, which makes it go
    // last.
    FakeSlides(int count, std::vector<int>* exported, std::set<int> failing = {})
        : m_count(count), m_exported(exported), m_failing(std::move(failing))
    {
    }
    int GetSlideCount() override { return m_count; }
    wxSize GetSlideSize() override { return wxSize(720, 540); }
    bool ExportSlide(int index, const wxString& file, int width, int height) override
    {
        // The request is recorded before the failure check, so a slide that fails still shows up,
        // once for each attempt.
        m_exported->push_back(index);
        if (m_failing.count(index))
            return false;
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 40, 80, 160);
        // As the presentation does: a BMP under whatever name it is given.
        return image.SaveFile(file, wxBITMAP_TYPE_BMP);
    }

private:
    int m_count;
    std::vector<int>* m_exported;
    std::set<int> m_failing;
};

class ImportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXConfig::Get()->InitConfigurations()); }
    void TearDown() override { KXConfig::DestroyInstance(); }

    static std::unique_ptr<CKXImportPPTDialog> MakeDialog()
    {
        return std::make_unique<CKXImportPPTDialog>(nullptr, wxID_ANY, "Import PowerPoint Presentation",
                                                    wxDefaultPosition, wxDefaultSize,
                                                    wxDEFAULT_DIALOG_STYLE | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    }
    // An item counts as visible as soon as a part of it overlaps the client area, so a row cut off
    // at the lower edge is in view too.
    static bool Visible(CKXPptSlideThumbnailCtrl* ctrl, int index)
    {
        wxRect rect;
        return ctrl->GetItemRect(index, rect, true) && rect.Intersects(wxRect(wxPoint(0, 0), ctrl->GetClientSize()));
    }
    static bool HasThumbnail(CKXPptSlideThumbnailCtrl* ctrl, int index)
    {
        return !static_cast<CKXPptSlideThumbnailItem*>(ctrl->GetItem(index))->GetThumbnail().IsNull();
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so the
    // configuration is set up and taken down while it exists.
    kxtest::TempHome m_home;
};

TEST_F(ImportDialogTest, OnlyItemsInViewGetThumbnailsAndScrollingMakesMore)
{
    std::vector<int> exported;
    auto dialog = MakeDialog();
    dialog->SetSlideSource(std::make_unique<FakeSlides>(40, &exported));
    CKXPptSlideThumbnailCtrl* ctrl = dialog->GetThumbnailCtrl();
    ASSERT_EQ(ctrl->GetCount(), 40);
    dialog->Show();
    // Both conditions are needed: the timer may not be running before the first export, and after
    // the first export more items may still be waiting.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return !exported.empty() && !ctrl->IsTimerRunning(); }));

    std::set<int> made(exported.begin(), exported.end());
    EXPECT_EQ(made.size(), exported.size()) << "a slide exported twice";
    // If all 40 slides fitted into the window, the checks below could not tell items in view from
    // the others.
    EXPECT_LT(made.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        // The comparison works both ways: a visible item without an export fails, and so does an
        // export for an item out of view.
        EXPECT_EQ(Visible(ctrl, i), made.count(i) == 1) << i;
        EXPECT_EQ(HasThumbnail(ctrl, i), made.count(i) == 1) << i;
    }
    const auto* first = static_cast<CKXPptSlideThumbnailItem*>(ctrl->GetItem(0));
    // A slide of 720 x 540 shrinks by six to 120 x 90, which keeps its 4:3 shape.
    EXPECT_EQ(first->GetThumbnail().GetWidth(), 120);
    EXPECT_EQ(first->GetThumbnail().GetHeight(), 90);

    // Slide 39 is the last one and was out of view so far, so its thumbnail can come only from the
    // scrolling.
    ctrl->EnsureVisible(39);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return HasThumbnail(ctrl, 39) && !ctrl->IsTimerRunning(); }));
    // Slides already made are not made again.
    EXPECT_EQ(std::set<int>(exported.begin(), exported.end()).size(), exported.size());
}

TEST_F(ImportDialogTest, ASlideWithoutPictureIsTriedAgainAndHoldsBackTheRest)
{
    std::vector<int> exported;
    auto dialog = MakeDialog();
    dialog->SetSlideSource(std::make_unique<FakeSlides>(6, &exported, std::set<int>{0}));
    dialog->Show();
    // The wait is for three attempts and not for the timer to stop, because slide 0 fails each
    // time and keeps being retried.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return exported.size() >= 3; }));
    EXPECT_EQ(exported[0], 0);
    EXPECT_EQ(exported[1], 0);
    EXPECT_EQ(exported[2], 0);
    EXPECT_FALSE(HasThumbnail(dialog->GetThumbnailCtrl(), 1));
}

TEST_F(ImportDialogTest, SelectionsComeInTheOrderChosenAndTheLabelCounts)
{
    std::vector<int> exported;
    auto dialog = MakeDialog();
    dialog->SetSlideSource(std::make_unique<FakeSlides>(12, &exported));
    CKXPptSlideThumbnailCtrl* ctrl = dialog->GetThumbnailCtrl();
    dialog->Show();
    // The indices are deliberately unsorted: a result in slide order would be 1, 4, 8 and fail the
    // comparison below.
    for (int index : {4, 1, 8})
        ctrl->Select(index, true);
    EXPECT_EQ(dialog->GetSelections(), (std::vector<int>{4, 1, 8}));
    wxStaticText* label = nullptr;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel().StartsWith("Selected Slides"))
            label = text;
    }
    ASSERT_NE(label, nullptr);
    // Sends the update events at once, so the label's text is current without waiting for the
    // event loop to become idle.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(label->GetLabel(), "Selected Slides: 3 of 12");
}

TEST_F(ImportDialogTest, TheBackgroundChoiceIsKeptOnClose)
{
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    {
        // The inner block destroys the dialog before the setting is read, since the choice is
        // expected in the settings once the dialog is gone.
        auto dialog = MakeDialog();
        EXPECT_FALSE(dialog->IsSlideAsBackground());
        dialog->ForceSlidesAsBackgrounds();
        EXPECT_TRUE(dialog->IsSlideAsBackground());
    }
    // The default passed here is the opposite of the expected value, so a missing entry fails the
    // check. The last check of this test does the same with true.
    EXPECT_TRUE(settings->GetBool("import.ppt.slide_as_bg", false));
    {
        auto dialog = MakeDialog();
        EXPECT_TRUE(dialog->IsSlideAsBackground());
        auto* objects = dynamic_cast<wxRadioButton*>(wxWindow::FindWindowByLabel("Process Objects in Slides", dialog.get()));
        ASSERT_NE(objects, nullptr);
        // Setting the button from code sends no wx command event, so this also covers a choice
        // that is read from the control itself.
        objects->SetValue(true);
    }
    EXPECT_FALSE(settings->GetBool("import.ppt.slide_as_bg", true));
}

TEST(ImportDisplaySize, TheMonitorIsTheScreenOfTheServer)
{
    // The private server has one 1920 x 1080 screen.
    EXPECT_EQ(kxGetImportDisplaySize(nullptr), wxSize(1920, 1080));
}

} // namespace
