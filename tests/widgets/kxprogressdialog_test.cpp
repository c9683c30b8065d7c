// The progress dialog on a real X server: gauge scaling, finishing, Cancel and Skip, the
// duration labels, and a worker thread driving it until the user cancels.
#include "widgets/kxprogressdialog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kStandard = KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE;

void ClickButton(wxDialog& dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.GetEventHandler()->ProcessEvent(click);
}

// Runs the GUI thread's queued calls until the condition holds or five seconds pass.
template <class Condition>
bool PumpUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < end)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

} // namespace

TEST(ProgressDialog, DurationLabels)
{
    wxFrame frame(nullptr, wxID_ANY, "host");
    auto* label = new wxStaticText(&frame, wxID_ANY, "");
    struct Case
    {
        unsigned long seconds;
        const char* text;
    } const cases[] = {{3725, "1:02:05"}, {0, "0:00:00"}, {59, "0:00:59"}, {360000, "100:00:00"},
                       {static_cast<unsigned long>(-1), "Unknown"}};
    for (const Case& c : cases)
    {
        kxSetDurationLabel(c.seconds, label);
        EXPECT_EQ(label->GetLabel(), c.text) << c.seconds;
    }
    kxSetDurationLabel(5, nullptr); // no control: nothing happens
}

TEST(ProgressDialog, LargeMaximumIsScaledToTheGaugeRange)
{
    CKXProgressDialog dialog("Export", "Writing pages", 200000, nullptr, kStandard);
    ASSERT_NE(dialog.GetGauge(), nullptr);
    EXPECT_EQ(dialog.GetRange(), 50000);
    EXPECT_EQ(dialog.GetGauge()->GetRange(), 50000);
    dialog.Show();
    EXPECT_TRUE(dialog.Update(199999, "page 199999"));
    EXPECT_EQ(dialog.GetGauge()->GetValue(), 49999);
    EXPECT_TRUE(dialog.IsShown());
    // At the maximum a hiding dialog hides itself and lets the other windows be used again.
    EXPECT_TRUE(dialog.Update(200000));
    EXPECT_FALSE(dialog.IsShown());
}

TEST(ProgressDialog, MaximumZeroHasNoGaugeAndFinishesAtOnce)
{
    CKXProgressDialog dialog("Import", "Reading", 0, nullptr, kStandard);
    EXPECT_EQ(dialog.GetGauge(), nullptr);
    dialog.Show();
    EXPECT_TRUE(dialog.Update(0));
    EXPECT_FALSE(dialog.IsShown());
}

TEST(ProgressDialog, ParentIsDisabledWhileShownAndEnabledAfterwards)
{
    wxFrame parent(nullptr, wxID_ANY, "main");
    parent.Show();
    {
        CKXProgressDialog dialog("Export", "Working", 100, &parent, KXPD_CAN_CANCEL | KXPD_AUTO_HIDE);
        dialog.Show();
        EXPECT_FALSE(parent.IsEnabled());
        dialog.Update(100);
        EXPECT_TRUE(parent.IsEnabled());
    }
    {
        CKXProgressDialog dialog("Export", "Working", 100, &parent, kStandard);
        dialog.Show();
        EXPECT_FALSE(parent.IsEnabled());
    }
    EXPECT_TRUE(parent.IsEnabled()); // destroyed before the maximum
}

TEST(ProgressDialog, CancelStopsTheWorkAndTheMaximumStillFinishes)
{
    CKXProgressDialog dialog("Export", "Working", 100, nullptr, kStandard);
    dialog.Show();
    EXPECT_TRUE(dialog.Update(10, "step 1"));
    ClickButton(dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog.FindWindow(wxID_CANCEL)->IsEnabled());
    EXPECT_FALSE(dialog.Update(20, "step 2"));
    EXPECT_FALSE(dialog.Pulse());
    EXPECT_TRUE(dialog.Update(100));
    EXPECT_TRUE(dialog.Update(100)); // already finished
}

TEST(ProgressDialog, SkipIsHandedToTheNextUpdateThatAsksForIt)
{
    CKXProgressDialog dialog("Import", "Working", 100, nullptr, kStandard | KXPD_CAN_SKIP);
    dialog.Show();
    wxWindow* skipButton = dialog.FindWindow(CKXProgressDialog::kSkipId);
    ASSERT_NE(skipButton, nullptr);
    ClickButton(dialog, CKXProgressDialog::kSkipId);
    EXPECT_FALSE(skipButton->IsEnabled());

    EXPECT_TRUE(dialog.Update(10)); // no pointer: the request waits
    bool skipped = false;
    EXPECT_TRUE(dialog.Update(20, "", &skipped));
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(skipButton->IsEnabled());
    skipped = false;
    EXPECT_TRUE(dialog.Update(30, "", &skipped));
    EXPECT_FALSE(skipped);
}

TEST(ProgressDialog, UncancellableDialogVetoesClose)
{
    CKXProgressDialog dialog("Save", "Saving", 100, nullptr, KXPD_APP_MODAL | KXPD_AUTO_HIDE);
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL), nullptr);
    dialog.Show();
    EXPECT_FALSE(dialog.Close());
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_TRUE(dialog.Update(50));
}

TEST(ProgressDialog, WithoutAutoHideTheFinishedDialogWaitsForClose)
{
    CKXProgressDialog dialog("Export", "Working", 100, nullptr,
                             KXPD_CAN_CANCEL | KXPD_CAN_SKIP | KXPD_ELAPSED_TIME | KXPD_ESTIMATED_TIME);
    dialog.Show();
    bool sawDone = false;
    // The finishing Update yields before its modal loop starts: answer from inside the loop.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog.IsModal())
            return;
        timer.Stop();
        auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
        if (!cancel)
        {
            ADD_FAILURE() << "no Cancel button";
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        EXPECT_EQ(cancel->GetLabel(), "Close");
        EXPECT_TRUE(cancel->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(CKXProgressDialog::kSkipId)->IsEnabled());
        for (wxWindow* child : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == "Done.")
                sawDone = true;
        ClickButton(dialog, wxID_CANCEL);
    });
    timer.Start(20);
    EXPECT_TRUE(dialog.Update(100));
    EXPECT_TRUE(sawDone);
}

TEST(ProgressDialog, AWorkerThreadDrivesItUntilCancelled)
{
    CKXProgressDialog dialog("Export", "Starting", 1000, nullptr, kStandard);
    dialog.Show();

    std::atomic<bool> stopped{false};
    std::atomic<bool> ranOut{false};
    std::thread worker([&] {
        // Cycles below the maximum, so however slow the machine the worker is still busy
        // when the cancel arrives; bounded so a lost cancel ends the test.
        for (int n = 0; n < 60000; ++n)
        {
            const int i = 1 + n % 998;
            if (!dialog.Update(i, wxString::Format("step %d", i)))
            {
                stopped = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ranOut = true;
    });

    // The worker's progress reaches the gauge and the message on the GUI thread.
    EXPECT_TRUE(PumpUntil([&] { return dialog.GetGauge()->GetValue() >= 20; }));
    ClickButton(dialog, wxID_CANCEL);
    EXPECT_TRUE(PumpUntil([&] { return stopped.load() || ranOut.load(); }));
    worker.join();
    EXPECT_TRUE(stopped);
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(dialog.IsShown());
}
