// The document's timeline preview on a real project file: the narration hints the views
// hear, where a playback starts and stops, pausing, looping and what stops it. The
// playhead's clock is the test's own, so every tick lands where the test puts it.
#include <memory>
#include <vector>

#include "commands/kxcommand.h"
#include "commands/kxcommandparam.h"
#include "commands/kxslidecmdaction.h"
#include "media/kxmediautils.h"
#include "tests/document/doctestutil.h"

using namespace kxtest;

namespace {

constexpr int kSlideMs = 3000;

// Keeps the events of the narration hints.
class NarrationView : public wxView
{
public:
    ~NarrationView() override { m_viewDocument = nullptr; }
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override
    {
        const auto* info = wxDynamicCast(hint, CKXUpdateViewInfo);
        if (info && info->GetCode() == kxHINT_NARRATION && info->GetParam(0))
            events.push_back(info->GetParam(0)->GetLong());
    }
    std::vector<long> events;
};

class DocumentPreview : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_doc = NewDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(P(MakeProject("preview.lwproj", "AB"))));
        m_slide = m_doc->GetProject()->GetCurrentSlide();
        ASSERT_NE(m_slide, nullptr);
        m_slide->SetStoredDuration(kSlideMs);
        m_slide->SetCachedDuration(-1);
        m_doc->SetPlaybackClock([this] { return m_now; });
        m_view = Attach<NarrationView>(*m_doc);
    }
    void TearDown() override
    {
        m_view.reset();
        m_doc.reset();
        DocumentTest::TearDown();
    }

    // One tick of the playback timer at ms after the start clock.
    void TickAt(wxInt64 ms)
    {
        m_now = m_doc->GetTimelineMarks().playbackStartTick + ms;
        m_doc->AdvancePlayback();
    }
    // Ticks past the limit until the playback has stopped.
    void RunToEnd()
    {
        for (int i = 0; i < 5 && m_doc->GetNarrationState() == kxNARRATION_PLAYING; ++i)
            TickAt(kSlideMs + 10'000);
    }

    std::unique_ptr<CKestrixDoc> m_doc;
    std::unique_ptr<NarrationView> m_view;
    CKXSlide* m_slide = nullptr;
    uint64_t m_now = 50'000;
};

TEST_F(DocumentPreview, FromIdlePlaysTheSlideAndGoesBackToIdle)
{
    m_doc->StartPlayback(false);
    EXPECT_EQ(m_view->events, (std::vector<long>{3, 4}));
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_PLAYING);
    EXPECT_EQ(m_doc->GetTimelineMarks().playbackStartTick, 51'000u); // a second ahead

    TickAt(-400); // before the start clock the playhead holds still
    EXPECT_EQ(m_doc->GetCurrentTime(), 0);
    TickAt(1200);
    EXPECT_EQ(m_doc->GetCurrentTime(), 1200);
    TickAt(kSlideMs + 500);
    EXPECT_EQ(m_doc->GetCurrentTime(), kSlideMs); // never past the limit
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_PLAYING); // the stop comes a tick later
    TickAt(kSlideMs + 600);
    EXPECT_EQ(m_view->events, (std::vector<long>{3, 4, 8, 8, 8, 7, 0}));
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_IDLE);
    EXPECT_EQ(m_doc->GetTimelineMark(), -1);
}

TEST_F(DocumentPreview, ArmedPlaybackReturnsToItsStart)
{
    m_doc->SetTimelinePosition(1000);
    EXPECT_EQ(m_view->events, (std::vector<long>{1, 2}));
    m_doc->SetTimelinePosition(1000); // moving while armed: 2 alone
    EXPECT_EQ(m_view->events, (std::vector<long>{1, 2, 2}));
    m_view->events.clear();

    m_doc->StartPlayback(false);
    EXPECT_EQ(m_doc->GetCurrentTime(), 1000);
    TickAt(500);
    EXPECT_EQ(m_doc->GetCurrentTime(), 1500);
    RunToEnd();
    EXPECT_EQ(m_view->events, (std::vector<long>{3, 4, 8, 8, 7, 1, 2}));
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_ARMED);
    EXPECT_EQ(m_doc->GetTimelineMark(), 1000);

    m_view->events.clear();
    m_doc->StopPreview(); // armed: disarms
    EXPECT_EQ(m_view->events, (std::vector<long>{0}));
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_IDLE);
}

TEST_F(DocumentPreview, RangeIsStoredInOrderAndClearedByANegativeEnd)
{
    struct Case
    {
        wxInt64 first, second, start, end;
    } cases[] = {{5, 2, 2, 5}, {2, 5, 2, 5}, {7, 7, 7, 7}, {-1, 4, -1, -1}, {4, -3, -1, -1}};
    for (const Case& c : cases) {
        m_doc->SetTimelineRange(c.first, c.second);
        wxInt64 start = 0, end = 0;
        m_doc->GetTimelineRange(start, end);
        EXPECT_EQ(start, c.start) << c.first << "," << c.second;
        EXPECT_EQ(end, c.end) << c.first << "," << c.second;
    }
    EXPECT_TRUE(m_view->events.empty()); // no notification
}

TEST_F(DocumentPreview, StartFollowsThePlayheadAndTheRange)
{
    struct Case
    {
        const char* name;
        wxInt64 position, rangeFirst, rangeSecond;
        wxInt64 current, limit;
    } cases[] = {
        {"idle", -1, -1, -1, 0, kSlideMs},
        {"inside the slide", 1500, -1, -1, 1500, kSlideMs},
        {"at the slide's end", kSlideMs, -1, -1, 0, kSlideMs},
        {"past the slide's end", kSlideMs + 700, -1, -1, 0, kSlideMs},
        {"inside the range", 1000, 2000, 500, 1000, 2000},
        {"at the range end", 2000, 500, 2000, 500, 2000},
        {"after the range", 2500, 500, 2000, 2500, kSlideMs},
        {"empty range", 1000, 800, 800, 1000, kSlideMs},
    };
    for (const Case& c : cases) {
        m_doc->StopPreview();
        m_doc->StopPreview();
        m_doc->SetTimelineRange(c.rangeFirst, c.rangeSecond);
        m_doc->SetTimelinePosition(c.position);
        m_doc->StartPlayback(false);
        EXPECT_EQ(m_doc->GetCurrentTime(), c.current) << c.name;
        EXPECT_EQ(m_doc->GetPlaybackLimit(), c.limit) << c.name;
    }
    // Playing the range through ends at its end and returns to where it started.
    m_doc->StopPreview();
    m_doc->StopPreview();
    m_doc->SetTimelineRange(500, 2000);
    m_doc->SetTimelinePosition(2000);
    m_doc->StartPlayback(false);
    TickAt(1000);
    EXPECT_EQ(m_doc->GetCurrentTime(), 1500);
    TickAt(1800);
    EXPECT_EQ(m_doc->GetCurrentTime(), 2000);
    RunToEnd();
    EXPECT_EQ(m_doc->GetTimelineMark(), 2000);
}

TEST_F(DocumentPreview, PausedSpanIsNotCounted)
{
    m_doc->StartPlayback(false);
    TickAt(700);
    m_doc->TogglePausePlayback();
    EXPECT_TRUE(m_doc->IsNarrationPaused());
    EXPECT_EQ(m_doc->GetCurrentTime(), 700);
    m_now += 60'000; // a minute away
    m_doc->TogglePausePlayback();
    EXPECT_FALSE(m_doc->IsNarrationPaused());
    m_now += 300;
    m_doc->AdvancePlayback();
    EXPECT_EQ(m_doc->GetCurrentTime(), 1000);
    EXPECT_EQ(m_view->events, (std::vector<long>{3, 4, 8, 5, 6, 8}));

    // Stop Preview while playing arms the document where the playhead stands.
    m_view->events.clear();
    m_doc->StopPreview();
    EXPECT_EQ(m_view->events, (std::vector<long>{7, 1, 2}));
    EXPECT_EQ(m_doc->GetTimelineMark(), 1000);
}

TEST_F(DocumentPreview, LoopStartsAgainAtOnce)
{
    m_doc->SetLoopPreview(true);
    m_doc->SetTimelinePosition(2000);
    m_view->events.clear();
    m_doc->StartPlayback(false);
    TickAt(kSlideMs + 10'000); // reaches the limit
    TickAt(kSlideMs + 10'000); // stops and starts again
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_PLAYING);
    EXPECT_EQ(m_doc->GetCurrentTime(), 2000);
    EXPECT_EQ(m_view->events, (std::vector<long>{3, 4, 8, 7, 1, 2, 3, 4}));
}

TEST_F(DocumentPreview, EveryCommandStopsThePlaybackFirst)
{
    m_doc->StartPlayback(false);
    TickAt(400);
    m_view->events.clear();

    // A selection-only command, run outside the history, ends it too: without import,
    // armed at the stop time.
    KXCommand select(m_doc.get(), false, wxString(), nullptr);
    auto clear = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
    clear->AddSlideParam(m_slide, false);
    select.AddAction(std::move(clear));
    m_now += 50;
    ASSERT_TRUE(select.Do());
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_ARMED);
    EXPECT_EQ(m_doc->GetTimelineMark(), 450);
    EXPECT_EQ(m_view->events, (std::vector<long>{7, 1, 2}));

    // So does an undoable one.
    m_doc->SetTimelinePosition(-1);
    m_doc->StartPlayback(false);
    TickAt(400);
    m_view->events.clear();
    auto edit = std::make_unique<KXCommand>(m_doc.get(), true, "Edit", nullptr);
    auto duration = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
    duration->AddSlideParam(m_slide, false);
    edit->AddAction(std::move(duration));
    m_now += 100;
    ASSERT_TRUE(m_doc->SubmitCommand(std::move(edit)));
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_ARMED);
    EXPECT_EQ(m_doc->GetTimelineMark(), 500);
    EXPECT_EQ(m_view->events, (std::vector<long>{7, 1, 2}));

    // A click on the timeline while playing: stopped, then moved.
    m_doc->StartPlayback(false);
    m_view->events.clear();
    m_doc->SetTimelinePosition(-1);
    EXPECT_EQ(m_view->events, (std::vector<long>{7, 1, 2, 0}));
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_IDLE);

    // ... and to a new position: armed at the stop time, then armed afresh at the click.
    m_doc->StartPlayback(false);
    TickAt(300);
    m_view->events.clear();
    m_doc->SetTimelinePosition(1500);
    EXPECT_EQ(m_view->events, (std::vector<long>{7, 1, 2, 1, 2}));
    EXPECT_EQ(m_doc->GetTimelineMark(), 1500);
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_ARMED);
}

TEST_F(DocumentPreview, MarksAreClampedWhenTheSlideShrinks)
{
    m_doc->SetTimelineRange(1000, 2800);
    m_doc->SetTimelinePosition(2500);
    m_slide->SetStoredDuration(2000);
    m_slide->SetCachedDuration(-1);
    m_view->events.clear();

    m_doc->RevalidateTimelineMarks(); // nothing asked for a check
    EXPECT_EQ(m_doc->GetTimelineMark(), 2500);
    m_doc->SetMarksNeedCheck(true);
    m_doc->RevalidateTimelineMarks();
    wxInt64 start = 0, end = 0;
    m_doc->GetTimelineRange(start, end);
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(end, 2000);
    EXPECT_EQ(m_doc->GetTimelineMark(), 2000);
    EXPECT_EQ(m_view->events, (std::vector<long>{2}));
    EXPECT_FALSE(m_doc->MarksNeedCheck());
}

TEST_F(DocumentPreview, RecordingWithoutAnInputDeviceStartsNothing)
{
    m_doc->StartNarrationRecording();
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text, "Could not find audio input device");
    EXPECT_EQ(m_ui->messages[0].caption, "Pellora");
    EXPECT_EQ(m_doc->GetNarrationState(), kxNARRATION_IDLE);
    EXPECT_TRUE(m_view->events.empty());
}

TEST_F(DocumentPreview, StartingWaitsForTheStartClock)
{
    m_doc->SetPlaybackClock(nullptr); // the real clock
    m_doc->StartPlayback(false);
    EXPECT_GE(kxGetTimeMs(), m_doc->GetTimelineMarks().playbackStartTick);
    m_doc->StopPreview();
}

} // namespace
