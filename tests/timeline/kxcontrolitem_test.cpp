// Object bars on a real project file: hit codes and cursors, the drags of the body, edges,
// effect handles and hold segments with their undo steps, the working copy of a hold-segment
// drag kept out of the saved file, the waveform fetched from the cache (one request on a
// miss, nothing while scrolling inside the cached span, again after a scale change), and a
// looping sound drawn with its repeats and loop mark.
#include "timeline/kxcontrolitem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "commands/kxcontrolcmdaction.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "graphics/context/contextbase.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxwavecache.h"
#include "model/styles/kxeffect.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/testsupport.h"
#include "tests/timeline/timelinetestutil.h"

using namespace kxtest;
namespace fs = std::filesystem;

namespace {

// The cache's decode thread needs the library started.
const auto* const g_barsWxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// Fixture for bars with real, decodable sound. The Add helpers put generated media into the
// project's resource table and objects onto a slide; Bar() and Mid() then find the resulting rows
// in the graph once Attach() has run.
class ControlBars : public TimelineTest
{
protected:
    // Cancelling needs the project's resource table, so it precedes the base class's teardown, and
    // the cache instance is destroyed last.
    void TearDown() override
    {
        // Nothing may still be decoded from the project's items once it is closed.
        KXWaveCache::Get()->CancelRequests(m_project.GetResourcesTable(), true);
        TimelineTest::TearDown();
        KXWaveCache::DestroyInstance();
    }

    // Generates a mono 16-bit WAV file from an ffmpeg lavfi source and adds it to the project. ms
    // is stored as given and not measured, so it must agree with the length named in source, as
    // 2000 does with duration=2.
    CKXResourceItemInfo* AddSound(const char* name, const std::string& source, int ms)
    {
        const fs::path file = m_dir / name;
        EXPECT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", source, "-ac", "1", "-c:a", "pcm_s16le"}, file));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetName(wxString::FromUTF8(name));
        item->SetFormat("wav");
        item->SetDuration(ms);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false));
        return item;
    }
    // Two seconds of sound with one second of silence held in the middle: 0-1 s sound,
    // 1-2 s hold, 2-3 s sound; with a second hold, 3-3.5 s silence after it.
    CKXResourceItemInfo* AddComposed(bool secondHold = false)
    {
        CKXResourceItemInfo* sound = AddSound("tone.wav", "sine=frequency=440:duration=2", 2000);
        auto* composed = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        composed->SetName("narration");
        auto* logic = new CKXLogicalMediaData(sound);
        // The length comes first, then the position; the end iterator means that nothing was
        // inserted.
        EXPECT_NE(logic->InsertFreeze(1000, 1000, true), logic->GetSegments().end());
        if (secondHold) {
            // The position counts on the composed axis, where the first hold is already included:
            // 3000 ms is the end of the 2000 ms of sound plus the 1000 ms hold. The insertion
            // order therefore matters.
            EXPECT_NE(logic->InsertFreeze(500, 3000, true), logic->GetSegments().end());
        }
        delete composed->SetLogicalMediaData(logic);
        // Read after the insertions, so it is 3000 ms with one hold and 3500 ms with two.
        composed->SetDuration(logic->GetDuration());
        composed->SetUuid(kxNewUuid());
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(composed));
        return composed;
    }
    // With the default duration the object lasts as long as its media, so the bar's width follows
    // the resource: 3000 ms gives 150 px at 50 pixels per second.
    CKXControl* AddAudio(CKXSlide* slide, int start, CKXResourceItemInfo* resource, int duration = kxDURATION_MEDIA)
    {
        std::unique_ptr<CKXControl> audio = KXControlFactory::Get()->CreateControl(kxCONTROL_AUDIO);
        audio->SetStartTime(start);
        audio->SetDuration(duration);
        audio->SetResource(resource);
        CKXControl* raw = audio.get();
        EXPECT_GE(slide->AddTopLevelControl(audio.release(), -1), 0);
        return raw;
    }
    CKXControlTimeLineItem* Bar(CKXControl* control)
    {
        return static_cast<CKXControlTimeLineItem*>(m_graph->FindControlItem(control));
    }
    int Mid(CKXControl* control) { return Bar(control)->GetBox().y + 10; }
    // Runs a counting query over a connection of its own to the project file, so it sees what has
    // been saved and not the model in memory. The query must name its result column n.
    int CountRows(const char* sql)
    {
        wxSQLiteDatabase db;
        EXPECT_EQ(db.Open(m_project.GetFilePath(), wxString()), 0);
        wxSQLiteStatement stmt = db.Prepare(sql);
        wxSQLiteResultSet rows = stmt.Query();
        // A real count cannot be -1, so a query without a row cannot pass for an expected 0.
        const int n = rows.IsEof() ? -1 : rows.GetInt(wxS("n"), -1);
        // The result set and statement are finalized before Close(), because SQLite keeps a
        // connection open while statements on it are unfinalized.
        rows.Finalize();
        stmt.Finalize();
        db.Close();
        return n;
    }
};

} // namespace

TEST_F(ControlBars, HitCodesAndCursorsOfEdgesHandlesAndHoldSegments)
{
    CKXControl* note = AddNote(m_slides[0], 1000, 2000);
    note->SetEntranceEffect(std::make_unique<CKXEffect>(1, 500, 0));
    note->SetExitEffect(std::make_unique<CKXEffect>(1, 500, 0));
    CKXControl* audio = AddAudio(m_slides[0], 0, AddComposed());
    // The second hold ends exactly where the bar does, at 175 px, which makes the hold's edge and
    // the bar's end compete for the same press.
    CKXControl* twoHolds = AddAudio(m_slides[0], 0, AddComposed(true));
    Attach();
    struct Case
    {
        const char* what;
        CKXControl* control;
        int x;
        int dy; // from the row's middle
        // A hold segment's code is the base plus 4 times the segment's index plus a part: 1 for
        // the start, 2 for the end edge, 3 for the body. The second hold's end edge is thus the
        // base + 4 + 2.
        int hit;
        wxStockCursor cursor;
    };
    // 50 pps. Note: 50-150 px, entrance ends at 75, exit starts at 125. Audio: 0-150 px,
    // the hold over 50-100 px; the other one also holds over 150-175 px.
    const Case cases[] = {
        {"note start edge", note, 51, 0, kxTLHIT_START, wxCURSOR_SIZEWE},
        {"note end edge", note, 148, 0, kxTLHIT_END, wxCURSOR_SIZEWE},
        {"note body", note, 100, 0, kxTLHIT_BODY, wxCURSOR_SIZING},
        {"entrance handle", note, 77, 0, kxTLHIT_ENTRANCE_EFFECT, wxCURSOR_HAND},
        {"exit handle", note, 123, 0, kxTLHIT_EXIT_EFFECT, wxCURSOR_HAND},
        {"beside the note", note, 160, 0, 0, wxCURSOR_ARROW},
        {"audio start edge moves", audio, 1, 0, kxTLHIT_BODY, wxCURSOR_SIZING},
        {"audio end edge moves", audio, 149, -8, kxTLHIT_BODY, wxCURSOR_SIZING},
        {"hold start", audio, 52, 0, kxTLHIT_HOLD_SEGMENT + 1, wxCURSOR_HAND},
        {"hold end edge", audio, 98, 0, kxTLHIT_HOLD_SEGMENT + 2, wxCURSOR_SIZEWE},
        {"hold body", audio, 75, 0, kxTLHIT_HOLD_SEGMENT + 3, wxCURSOR_HAND},
        {"sound after the hold", audio, 125, 0, kxTLHIT_BODY, wxCURSOR_SIZING},
        {"second hold's start", twoHolds, 152, 0, kxTLHIT_HOLD_SEGMENT + 4 + 1, wxCURSOR_HAND},
        {"second hold's end edge, which ends the bar", twoHolds, 173, 0, kxTLHIT_HOLD_SEGMENT + 4 + 2,
         wxCURSOR_SIZEWE},
        {"second hold's body", twoHolds, 162, 0, kxTLHIT_HOLD_SEGMENT + 4 + 3, wxCURSOR_HAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKXControlTimeLineItem* bar = Bar(c.control);
        const int hit = bar->HitTest(wxPoint(c.x, Mid(c.control) + c.dy), KXSCENE_PASS_BODY);
        EXPECT_EQ(hit, c.hit);
        EXPECT_EQ(bar->GetCursor(hit), c.cursor);
    }
    // Locking comes after the loop because it would turn the note's hits in the table into 0.
    note->SetLocked(true);
    EXPECT_EQ(Bar(note)->HitTest(wxPoint(100, Mid(note)), KXSCENE_PASS_BODY), 0) << "locked";
}

// A pixel is 20 ms here, so 200 px ask for 4000 ms. The start edge dragged that far from 1000
// would reach 5000 but stops at the note's end, 3000, leaving duration 0. Moving the body of a
// note that lasts to the slide's end replaces the marker with the fixed 4000 ms it resolved to, so
// its end may pass the slide's end; moving its start edge keeps the marker.
TEST_F(ControlBars, EdgeAndBodyDragsKeepTheirBoundsAndUndoInOneStep)
{
    struct Case
    {
        const char* what;
        int stored;   // the note's stored duration, -1 to the slide's end
        int hit;
        int dx;       // pixels at 50 pps
        int start;
        int storedAfter;
        int endAfter; // start + resolved duration
    };
    // The note starts at 1000 ms; the slide lasts 5000 ms.
    const Case cases[] = {
        {"start edge of an object lasting to the slide's end", kxDURATION_SLIDE_END, kxTLHIT_START, 50, 2000,
         kxDURATION_SLIDE_END, 5000},
        {"body of an object lasting to the slide's end", kxDURATION_SLIDE_END, kxTLHIT_BODY, 50, 2000, 4000, 6000},
        {"start edge past the end", 2000, kxTLHIT_START, 200, 3000, 0, 3000},
        {"end edge left of the start", 2000, kxTLHIT_END, -200, 1000, 0, 1000},
        {"body left of the slide's start", 2000, kxTLHIT_BODY, -100, 0, 2000, 2000},
    };
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The graph is taken off the slide while the note is added and put back afterwards, so
        // that it builds its items with the note among them.
        m_graph->SetSlide(nullptr);
        CKXControl* note = AddNote(m_slides[0], 1000, c.stored);
        m_graph->SetSlide(m_slides[0]);
        // An empty history makes the later count of 1 stand for the drag alone.
        m_doc.history.ClearCommands();
        // Fetched in each pass, since the previous note and its bar are gone by now.
        CKXControlTimeLineItem* bar = Bar(note);
        const wxRect box = bar->GetBox();
        // The press defaults to the middle of the body. GetRight() is the last pixel inside a
        // wxRect, so the end edge is one further: a box at 50 with width 100 gives 149 + 1 = 150.
        wxPoint from(box.x + box.width / 2, box.y + 10);
        if (c.hit == kxTLHIT_START)
            from.x = box.x;
        else if (c.hit == kxTLHIT_END)
            from.x = box.GetRight() + 1;
        // Stops the test if the press would take another part, since the drag would then check the
        // wrong limits.
        ASSERT_EQ(bar->HitTest(from, KXSCENE_PASS_BODY), c.hit);
        Drag(from, from + wxPoint(c.dx, 0));
        EXPECT_EQ(note->GetStartTime(), c.start);
        // The stored value may be the slide-end marker, so both forms are checked: the stored one
        // shows whether the marker survived, the resolved one where the note really ends.
        EXPECT_EQ(note->GetDuration(kxDURATION_STORED), c.storedAfter);
        EXPECT_EQ(note->GetStartTime() + note->GetDuration(kxDURATION_RESOLVED), c.endAfter);
        EXPECT_EQ(m_doc.UndoCount(), 1u);
        m_doc.history.Undo();
        EXPECT_EQ(note->GetStartTime(), 1000);
        EXPECT_EQ(note->GetDuration(kxDURATION_STORED), c.stored);
        m_doc.history.Redo();
        EXPECT_EQ(note->GetStartTime(), c.start);
        // The graph and the history let go of the note before it is deleted, as the bar and the
        // undo steps both concern it.
        m_graph->SetSlide(nullptr);
        m_doc.history.ClearCommands();
        m_slides[0]->DeleteAllControls();
    }
}

TEST_F(ControlBars, AnEntranceHandlePulledOffIsRemovedInOneUndoStep)
{
    CKXControl* note = AddNote(m_slides[0], 1000, 2000);
    note->SetEntranceEffect(std::make_unique<CKXEffect>(1, 500, 0));
    note->SetExitEffect(std::make_unique<CKXEffect>(1, 500, 0));
    Attach();
    CKXControlTimeLineItem* bar = Bar(note);
    // The entrance starts with the note at 50 px and lasts 500 ms, which is 25 px, so its handle
    // is at 75.
    const wxPoint handle(75, Mid(note));

    // Dragged right it stops where the exit effect begins.
    Drag(handle, handle + wxPoint(200, 0));
    // The exit effect begins at 2500 ms and the note at 1000, which leaves 1500 ms although the
    // pointer asked for 4000 more.
    EXPECT_EQ(note->GetEntranceEffect()->GetDuration(), 1500);
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    m_doc.history.Undo();
    EXPECT_EQ(note->GetEntranceEffect()->GetDuration(), 500);

    Mouse(wxEVT_LEFT_DOWN, handle.x, handle.y, true);
    // 30 px below the row's middle takes the handle off the row. The bar reports this while the
    // button is still down; the effect itself goes on release.
    Mouse(wxEVT_MOTION, handle.x + 10, handle.y + 30, true);
    EXPECT_TRUE(bar->IsEntrancePulledOff());
    Mouse(wxEVT_LEFT_UP, handle.x + 10, handle.y + 30, false);
    EXPECT_EQ(note->GetEntranceEffect(), nullptr);
    ASSERT_NE(note->GetExitEffect(), nullptr);
    EXPECT_EQ(note->GetExitEffect()->GetDuration(), 500);
    EXPECT_EQ(m_doc.UndoCount(), 1u) << "the earlier step was undone and replaced";
    m_doc.history.Undo();
    ASSERT_NE(note->GetEntranceEffect(), nullptr);
    // The sideways 10 px would have made it 700 ms; undo must bring back the value from before the
    // press, not one from during the drag.
    EXPECT_EQ(note->GetEntranceEffect()->GetDuration(), 500) << "back with its duration before the drag";
    EXPECT_FALSE(bar->IsEntrancePulledOff());
}

TEST_F(ControlBars, AHoldSegmentDraggedAwayIsRemovedThroughNewMediaInOneStep)
{
    CKXResourceItemInfo* composed = AddComposed();
    CKXControl* audio = AddAudio(m_slides[0], 0, composed);
    Attach();
    const int y = Mid(audio);
    struct Case
    {
        const char* what;
        wxPoint from;
        wxPoint to;
        bool removed;
    };
    // The first drag covers 50 px, or 1000 ms, exactly the hold's length. The press at 98 is 2 px
    // left of the edge at 100, so ending at 48 puts the edge on the hold's start at 50.
    const Case cases[] = {
        {"end edge dragged to length 0", {98, y}, {48, y}, true},
        {"body pulled off the row", {75, y}, {85, y + 30}, true},
        {"body returned to its place", {75, y}, {75, y}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.history.ClearCommands();
        CKXControlTimeLineItem* bar = Bar(audio);
        Mouse(wxEVT_LEFT_DOWN, c.from.x, c.from.y, true);
        // An intermediate move 20 px to the right makes the drag real before the final position.
        // This matters for the last case, which would otherwise never leave its starting point.
        Mouse(wxEVT_MOTION, c.from.x + 20, c.from.y + (c.to.y - c.from.y) / 2, true);
        ASSERT_NE(bar->GetWorkingCopy(), nullptr);
        EXPECT_EQ(audio->GetResource(), bar->GetWorkingCopy()) << "the object shows the working copy";
        // Id 0 marks the working copy as not being a numbered project resource. Autosave is held
        // meanwhile, because the object refers to that copy.
        EXPECT_EQ(audio->GetResource()->GetId(), 0);
        EXPECT_TRUE(m_doc.IsAutosaveHeld());
        Mouse(wxEVT_MOTION, c.to.x, c.to.y, true);
        Mouse(wxEVT_LEFT_UP, c.to.x, c.to.y, false);
        EXPECT_EQ(bar->GetWorkingCopy(), nullptr);
        ASSERT_NE(audio->GetResource(), nullptr);
        // After release the object must refer to a resource with a project id again, whether or
        // not the hold was removed.
        EXPECT_GE(audio->GetResource()->GetId(), kxFIRST_PROJECT_RESOURCE_ID);
        int position = 0, length = 0;
        const bool hasHold = audio->GetResource()->GetLogicalMediaData()->GetFreezeSegment(0, position, length);
        EXPECT_EQ(hasHold, !c.removed);
        // A hold put back where it was changes nothing and so leaves no undo step.
        EXPECT_EQ(m_doc.UndoCount(), c.removed ? 1u : 0u);
        if (!c.removed)
            continue;
        EXPECT_EQ(audio->GetResource()->GetDuration(), 2000);
        // Besides checking undo, this restores the hold that the next case presses on.
        m_doc.history.Undo();
        ASSERT_TRUE(audio->GetResource()->GetLogicalMediaData()->GetFreezeSegment(0, position, length));
        EXPECT_EQ(position, 1000);
        EXPECT_EQ(length, 1000);
    }
    ASSERT_EQ(m_project.Save(), 0);
    EXPECT_EQ(CountRows("SELECT COUNT(*) AS n FROM resources WHERE id = 0"), 0);
    // One row is the composed sound itself; the drags have left no second resource under its name.
    EXPECT_EQ(CountRows("SELECT COUNT(*) AS n FROM resources WHERE name = 'narration'"), 1);
}

TEST_F(ControlBars, AWaveformMissRequestsOnceAndTheCacheIsReusedUntilTheScaleChanges)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    CKXResourceItemInfo* sound = AddSound("tone4.wav", "aevalsrc=exprs=sin(2*PI*300*t):s=44100:d=4", 4000);
    CKXControl* audio = AddAudio(m_slides[0], 0, sound);
    Attach();
    CKXControlTimeLineItem* bar = Bar(audio);
    KXWaveCache* cache = KXWaveCache::Get();
    CKXGraphicsBitmap bitmap(800, 100);
    const auto draw = [&](const wxRect& area) {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        bar->Draw(gc.get(), area);
    };
    const wxRect all(0, 0, 800, 100);

    // With decoding paused the queue cannot drain by itself, so the counts below depend on the
    // draws and the cancelling alone.
    cache->PauseAndWait();
    draw(all);
    EXPECT_EQ(cache->GetQueuedCount(), 1);
    ASSERT_NE(bar->GetWaveformBuffer(), nullptr);
    EXPECT_TRUE(bar->GetWaveformBuffer()->requested);
    // The buffer already exists after a miss but has no columns yet; its requested flag is what
    // keeps later paints from asking again.
    EXPECT_EQ(bar->GetWaveformBuffer()->width, 0);
    // Empties the queue without telling the bar. A second request would now raise the count from
    // 0, while a bar that remembers its request leaves it there.
    cache->CancelRequests(m_project.GetResourcesTable(), true);
    draw(all);
    EXPECT_EQ(cache->GetQueuedCount(), 0) << "one request per miss, not one per paint";
    // Invalidating makes the bar forget that it has asked, so the next draw queues a request
    // again.
    bar->Invalidate(0x80);
    draw(all);
    EXPECT_EQ(cache->GetQueuedCount(), 1) << "changed media asks again";
    cache->Resume();
    ASSERT_TRUE(WaitUntil([&] { return cache->GetQueuedCount() == 0; }, std::chrono::seconds(60)));

    // The decoded range announced refreshes the bar; another resource's does not.
    m_graph->ResetDirtyRect();
    CKXWaveCacheEvent other(kxNewUuid(), 0, 4000);
    bar->OnCommand(other);
    EXPECT_TRUE(m_graph->GetDirtyRect().IsEmpty());
    CKXWaveCacheEvent ready(sound->GetUuid(), 0, 4000);
    bar->OnCommand(ready);
    EXPECT_TRUE(m_graph->GetDirtyRect().Contains(bar->GetBox()));
    EXPECT_TRUE(ready.GetSkipped()) << "bars sharing the resource hear it too";

    draw(all);
    // The pointer is read again after later draws, which relies on the bar refilling this same
    // buffer.
    const KXWaveformBuffer* wave = bar->GetWaveformBuffer();
    EXPECT_EQ(wave->width, 200) << "4 s at 50 pps";
    EXPECT_EQ(wave->start, 0);
    EXPECT_DOUBLE_EQ(wave->pixelsPerSecond, 50);
    // Just the first width entries are searched, since these are the columns the buffer declares
    // filled.
    const int peak = *std::max_element(wave->maximum.begin(), wave->maximum.begin() + wave->width);
    EXPECT_GT(peak, 20000) << "a full-scale tone";

    // Scrolling inside the cached span reads nothing.
    draw(wxRect(60, 0, 100, 100));
    EXPECT_EQ(wave->start, 0);
    EXPECT_EQ(wave->width, 200);

    // Columns are tied to the scale they were read at, so doubling it makes the old ones useless:
    // 4 s now take 400 px.
    m_graph->SetPixelsPerSecond(100);
    draw(all);
    EXPECT_DOUBLE_EQ(wave->pixelsPerSecond, 100);
    EXPECT_EQ(wave->width, 400);
}

TEST_F(ControlBars, ALoopingSoundRepeatsItsWaveformAndShowsTheLoopMark)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    // Loud for the first half second, silent for the second.
    CKXResourceItemInfo* sound =
        AddSound("pulse.wav", "aevalsrc=exprs=if(lt(t\\,0.5)\\,sin(2*PI*440*t)\\,0):s=44100:d=1", 1000);
    // The object runs to the slide's end at 5000 ms while the sound lasts 1000 ms, which gives a
    // 250 px bar with five repeats of 50 px.
    CKXControl* audio = AddAudio(m_slides[0], 0, sound, kxDURATION_SLIDE_END);
    audio->SetFlags(audio->GetFlags() | kxCTRL_LOOP);
    KXWaveCache* cache = KXWaveCache::Get();
    // Decoding is finished before the graph is attached, so the first draw finds the waveform in
    // the cache and no ready event is needed.
    cache->Request(sound, m_project.GetResourcesTable());
    ASSERT_TRUE(WaitUntil([&] { return cache->GetQueuedCount() == 0; }, std::chrono::seconds(60)));
    Attach();
    CKXControlTimeLineItem* bar = Bar(audio);
    const wxRect box = bar->GetBox();
    ASSERT_EQ(box.width, 250) << "looping to the slide's end";

    CKXGraphicsBitmap bitmap(400, 100);
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
        bar->Draw(gc.get(), wxRect(0, 0, 400, 100));
    }
    const KXWaveformBuffer* wave = bar->GetWaveformBuffer();
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->width, 250);
    // Offsets in pixels within one repeat. The sound stops after 500 ms, at offset 25, and the
    // samples keep clear of that border and of the repeat's ends.
    for (int k : {5, 20, 30, 45}) {
        SCOPED_TRACE(k);
        const bool loud = k < 25;
        for (int repeat = 0; repeat < 5; ++repeat) {
            // Offset 30 in the last repeat is column 30 + 50 * 4 = 230; the highest one read is
            // 245, inside the 250 checked above.
            const int level = wave->maximum[size_t(k + 50 * repeat)];
            EXPECT_EQ(level > 10000, loud) << "repeat " << repeat;
        }
    }
    // The loop mark's left side, 3 px after the media's end.
    const wxColour mark = bitmap.GetPixel(50 + 3, box.y + 9);
    EXPECT_GT(mark.Red(), 200);
    EXPECT_LT(mark.Green(), 80);
}

// Just an entrance effect is set, so the tip must leave the exit line out instead of showing an
// empty one. The name on its first line is the composed resource's, not that of the sound file
// beneath it.
TEST_F(ControlBars, ToolTipNamesTheSoundAndItsTiming)
{
    CKXResourceItemInfo* composed = AddComposed();
    CKXControl* audio = AddAudio(m_slides[0], 1500, composed);
    audio->SetEntranceEffect(std::make_unique<CKXEffect>(1, 300, 0));
    Attach();
    const wxString tip = Bar(audio)->GetToolTip();
    EXPECT_TRUE(tip.StartsWith("narration\n")) << tip;
    EXPECT_NE(tip.Find("Start Time: "), wxNOT_FOUND);
    EXPECT_NE(tip.Find("Duration: "), wxNOT_FOUND);
    EXPECT_NE(tip.Find("Entrance Effect: "), wxNOT_FOUND);
    EXPECT_EQ(tip.Find("Exit Effect"), wxNOT_FOUND);
}
