// The status bar's progress: which field texts it saves and gives back, the gauge's place
// over the third field, and the gradient it paints under the fields.
#include "widgets/kxstatusbar.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/gauge.h>

#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"

using namespace std::chrono_literals;

namespace {

class StatusBar : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "status", wxPoint(20, 20), wxSize(600, 200));
        m_bar = new CKXStatusBar(m_frame, wxID_ANY, wxSTB_SIZEGRIP | wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END,
                                 "statusbar");
        m_frame->SetStatusBar(m_bar);
        m_frame->Show();
        m_frame->SendSizeEvent();
        wxTheApp->ProcessIdle();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    void SetTexts(const wxString& first, const wxString& second, const wxString& third)
    {
        m_bar->SetStatusText(first, 0);
        m_bar->SetStatusText(second, 1);
        m_bar->SetStatusText(third, 2);
    }
    void ExpectTexts(const wxString& first, const wxString& second, const wxString& third, int line)
    {
        SCOPED_TRACE(line);
        EXPECT_EQ(m_bar->GetStatusText(0), first);
        EXPECT_EQ(m_bar->GetStatusText(1), second);
        EXPECT_EQ(m_bar->GetStatusText(2), third);
    }

    wxFrame* m_frame = nullptr;
    CKXStatusBar* m_bar = nullptr;
};

TEST_F(StatusBar, ThreeEqualFieldsAndAHiddenGauge)
{
    EXPECT_EQ(m_bar->GetFieldsCount(), 3);
    for (int field = 0; field < 3; ++field)
        EXPECT_EQ(m_bar->GetStatusWidth(field), -1) << field;
    EXPECT_FALSE(m_bar->GetGauge()->IsShown());
    EXPECT_EQ(m_bar->GetGauge()->GetRange(), 100);
    EXPECT_EQ(m_bar->GetProgressState(), CKXStatusBar::kProgressNeverShown);
}

TEST_F(StatusBar, ShownTwiceTheTextsAreSavedOnceAndComeBackOnce)
{
    SetTexts("Ready", "Zoom", "Third");
    m_bar->ShowProgress(true, "Saving...");
    ExpectTexts("Saving...", "Zoom", "", __LINE__);
    EXPECT_TRUE(m_bar->GetGauge()->IsShown());
    EXPECT_EQ(m_bar->GetGauge()->GetValue(), 0);

    m_bar->UpdateProgress(40, wxString());
    // A second show is only a new text: it must not save "Saving..." over "Ready".
    m_bar->ShowProgress(true, "Writing slides...");
    ExpectTexts("Writing slides...", "Zoom", "", __LINE__);
    EXPECT_EQ(m_bar->GetGauge()->GetValue(), 40);

    m_bar->ShowProgress(false, wxString());
    ExpectTexts("Ready", "Zoom", "Third", __LINE__);
    EXPECT_FALSE(m_bar->GetGauge()->IsShown());
    EXPECT_EQ(m_bar->GetProgressState(), CKXStatusBar::kProgressHidden);

    // Hiding again restores nothing: texts set since stay.
    SetTexts("Slide 2 of 5", "Zoom", "Later");
    m_bar->ShowProgress(false, wxString());
    ExpectTexts("Slide 2 of 5", "Zoom", "Later", __LINE__);

    // A new round saves the texts of its own start.
    m_bar->ShowProgress(true, "Exporting...");
    ExpectTexts("Exporting...", "Zoom", "", __LINE__);
    EXPECT_EQ(m_bar->GetGauge()->GetValue(), 0);
    m_bar->ShowProgress(false, wxString());
    ExpectTexts("Slide 2 of 5", "Zoom", "Later", __LINE__);
}

TEST_F(StatusBar, HidingBeforeEverShownLeavesTheTexts)
{
    SetTexts("Ready", "", "Third");
    m_bar->ShowProgress(false, "ignored");
    ExpectTexts("Ready", "", "Third", __LINE__);
    EXPECT_EQ(m_bar->GetProgressState(), CKXStatusBar::kProgressHidden);
    EXPECT_FALSE(m_bar->GetGauge()->IsShown());
}

TEST_F(StatusBar, UpdateSetsTheGaugeAndOnlyANonEmptyText)
{
    SetTexts("Ready", "", "");
    // Not shown: the state is not consulted.
    m_bar->UpdateProgress(30, wxString());
    EXPECT_EQ(m_bar->GetGauge()->GetValue(), 30);
    EXPECT_EQ(m_bar->GetStatusText(0), "Ready");
    m_bar->UpdateProgress(75, "Step 3");
    EXPECT_EQ(m_bar->GetGauge()->GetValue(), 75);
    EXPECT_EQ(m_bar->GetStatusText(0), "Step 3");
    m_bar->UpdateProgress(250, wxString());
    EXPECT_EQ(m_bar->GetGauge()->GetValue(), 100);
}

TEST_F(StatusBar, TheGaugeSitsInsideTheThirdFieldAndShrinksToNothing)
{
    wxRect field;
    ASSERT_TRUE(m_bar->GetFieldRect(2, field));
    const wxRect gauge = m_bar->GetGauge()->GetRect();
    EXPECT_EQ(gauge.x, field.x + 3);
    EXPECT_EQ(gauge.width, field.width - 6);
    EXPECT_EQ(gauge.y, field.y);

    // The size handler lays the gauge out again: a bar narrower than the margins.
    m_bar->SetSize(wxSize(12, m_bar->GetSize().y));
    ASSERT_TRUE(m_bar->GetFieldRect(2, field));
    ASSERT_LT(field.width, 6);
    EXPECT_LE(m_bar->GetGauge()->GetSize().x, 1) << "0, or the smallest size the toolkit gives a window";
}

TEST_F(StatusBar, PaintsALightUpperAndADarkerLowerHalf)
{
    SetTexts("", "", "");
    m_frame->Raise();
    auto display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    // Colour of the bar at a point, read from the screen once painted.
    const auto pixel = [&](int y) {
        const wxPoint at = m_bar->ClientToScreen(wxPoint(m_bar->GetClientSize().x / 6, y));
        const unsigned long rgb = kxtest::ScreenPixel(display.get(), at.x, at.y);
        return wxColour((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    };
    const int height = m_bar->GetClientSize().y;
    ASSERT_GT(height, 8);
    const bool painted = kxtest::WaitUntil(
        [&] {
            m_bar->Refresh();
            wxTheApp->Yield(true);
            return pixel(1).Red() >= 248 && pixel(height - 2).Red() <= 205;
        },
        10s);
    EXPECT_TRUE(painted) << "top " << pixel(1).GetAsString() << " bottom " << pixel(height - 2).GetAsString();
    const wxColour top = pixel(1);
    const wxColour upperEnd = pixel(height / 2 - 1);
    const wxColour lowerStart = pixel(height / 2 + 1);
    EXPECT_GE(top.Red(), upperEnd.Red());
    EXPECT_GE(upperEnd.Red(), 230);
    EXPECT_LE(lowerStart.Red(), 224);
    EXPECT_EQ(top.Red(), top.Blue());
}

} // namespace

// A frame shown before its layout sizes the bar with no height first: the gauge is laid out
// then too, and must not be given a negative height (the toolkit reports that as its fault).
TEST_F(StatusBar, ABarWithNoHeightYetGivesTheGaugeNone)
{
    m_bar->SetSize(wxSize(600, 0));
    wxSizeEvent sized(wxSize(600, 0));
    m_bar->GetEventHandler()->ProcessEvent(sized);
    EXPECT_GE(m_bar->GetGauge()->GetSize().y, 0);
}
