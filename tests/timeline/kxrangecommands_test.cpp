// The timeline's range and media commands on a real project file with media made by ffmpeg:
// Delete Range with and without a selection (one undo step), Copy Range into the clipboard,
// Crop to Range, Split of a video and of the slide, a split whose new resource the file
// refuses (nothing changes, the user is told), freeze frames and a volume change over a range.
#include "timeline/kxrangecommands.h"

#include <gtest/gtest.h>

#include "clipboard/kxclipboard.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/wxguienv.h"
#include "tests/timeline/timelinetestutil.h"
#include "timeline/kxtimelinewindow.h"

using namespace kxtest;
namespace fs = std::filesystem;

namespace {

// The clipboard offers its marker on the X server's clipboard.
const auto* const g_rangeGuiEnv =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{false, true}));

// Runs the range commands against the first slide, which is given a stored length of 10000 ms,
// with error messages collected instead of shown. The usual order in a test is to add objects,
// call Retime, set the marks, run one command on a new KXTimelineRangeEdit, then read the slide,
// marks and undo history. Times are in ms from the slide's start, except inside media, where they
// count from the media's start.
class RangeCommands : public TimelineTest
{
protected:
    // The base fixture has to run first, since the slides and the document used here come from it.
    // The hook captures this fixture, so an error raised by a command lands in m_errors, where a
    // test can count it.
    void SetUp() override
    {
        TimelineTest::SetUp();
        kxGetTimeLineHooks().showError = [this](const wxString& text) { m_errors.push_back(text); };
        m_slide = m_slides[0];
        m_slide->SetStoredDuration(10000);
        Retime();
    }
    // The hook and the clipboard are global and would outlast the test. The hook is cleared
    // because its lambda holds a pointer to this fixture, and the clipboard is emptied while the
    // project behind its items still exists, so the base teardown comes last.
    void TearDown() override
    {
        kxGetTimeLineHooks().showError = nullptr;
        KXClipBoard::Get()->DeleteAll();
        TimelineTest::TearDown();
    }

    // Resets the cached durations to -1 and marks the timing dirty before asking for new start
    // times; the order matters, because the update is meant to work from the reset values. Call it
    // after changing a slide's content and before reading GetDuration or running a command that
    // depends on it.
    void Retime()
    {
        for (CKXSlide* slide : m_slides)
            slide->SetCachedDuration(-1);
        m_project.SetTimingDirty(true);
        m_project.UpdateSlideStartTimes();
    }
    // Puts the play head at head and, if given, a range from start to end; -1 for both means no
    // range. The state is set to 1 on every call, so a test that wants the marks ignored has to
    // set it to 0 afterwards.
    void SetMarks(wxInt64 head, wxInt64 start = -1, wxInt64 end = -1)
    {
        m_doc.marks.state = 1;
        m_doc.marks.position = head;
        m_doc.marks.rangeStart = start;
        m_doc.marks.rangeEnd = end;
    }
    // Makes a real media file of the given length and registers it as a resource. The file name
    // needs the extension that fits the kind, avi for video and wav for audio. The resource name
    // drops it, so clip.avi becomes clip, and its split parts are later looked for as clip_1 and
    // clip_2. The pointer returned is not the caller's to delete.
    CKXResourceItemInfo* AddMedia(const char* name, int ms, bool video)
    {
        const fs::path file = m_dir / name;
        const std::string seconds = std::to_string(ms / 1000.0);
        const std::vector<std::string> args =
            video ? std::vector<std::string>{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=" + seconds,
                                             "-c:v", "mpeg4"}
                  : std::vector<std::string>{"-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds,
                                             "-ac", "1", "-c:a", "pcm_s16le"};
        // EXPECT rather than ASSERT, as gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns one. A failure is recorded, but the helper carries on.
        EXPECT_TRUE(mediatest::MakeMedia(args, file));
        auto* item = new CKXResourceItemInfo(video ? kxRESOURCE_VIDEO : kxRESOURCE_AUDIO, 0);
        item->SetName(wxString::FromUTF8(name).BeforeLast('.'));
        item->SetFormat(video ? "avi" : "wav");
        item->SetDuration(ms);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false));
        return item;
    }
    // Appends a media object whose length is that of its resource: a 5000 ms clip started at 2000
    // covers 2000 to 7000. The raw pointer is taken before release() hands the object to the
    // slide, and stays good for the test to compare with.
    CKXControl* AddMediaObject(int kind, int start, CKXResourceItemInfo* resource)
    {
        std::unique_ptr<CKXControl> object = KXControlFactory::Get()->CreateControl(kind);
        object->SetStartTime(start);
        object->SetDuration(kxDURATION_MEDIA);
        object->SetResource(resource);
        CKXControl* raw = object.get();
        EXPECT_GE(m_slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // Compares addresses without looking into the object, so it can be asked about an object that
    // a command has taken off the slide.
    bool OnSlide(const CKXControl* object) const
    {
        const KXControlList& list = m_slide->GetControls();
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    // Time from the slide's start to the last stop's end.
    static int PathLength(const CKXCursorPath& path)
    {
        // The last stop adds its wait alone, as there is no next stop to move to; its move and
        // rest are left out. The move's length is asked for with the next stop, because a move
        // without an explicit duration depends on both ends. Stops with moves of 1000 and 1000 and
        // a last wait of 3000 give 5000.
        int total = 0;
        for (int i = 0; i < path.GetCount(); ++i) {
            const CKXCursor* stop = path.GetCursor(i);
            total += stop->GetStartTime();
            if (i + 1 < path.GetCount())
                total += stop->GetMoveDuration(path.GetCursor(i + 1)) + stop->GetStopTime();
        }
        return total;
    }
    static wxString ResourceName(const CKXControl* object)
    {
        return object->GetResource() ? object->GetResource()->GetName() : wxString();
    }

    CKXSlide* m_slide = nullptr;
    std::vector<wxString> m_errors;
};

} // namespace

// The same three notes are cut twice, first with nothing selected and then with one note selected.
// A selection narrows the command to that note and leaves the slide's length alone; without one,
// everything in the range goes and what follows moves back.
TEST_F(RangeCommands, DeleteRangeTouchesAllOrOnlyTheSelectionInOneUndoStep)
{
    for (const bool noteSelected : {false, true}) {
        SCOPED_TRACE(noteSelected ? "note selected" : "nothing selected");
        CKXControl* note = AddNote(m_slide, 2000, 4000);
        CKXControl* later = AddNote(m_slide, 5000, 2000);
        CKXControl* inside = AddNote(m_slide, 3200, 600);
        note->SetSelected(noteSelected);
        Retime();
        SetMarks(3000, 3000, 4000);
        const std::string before = m_slide->ToJSONUTF8();

        // The first argument asks for a copy on the clipboard, the second for removal from the
        // slide. Together they make a cut, and the second alone makes a delete.
        KXTimelineRangeEdit(&m_doc).CutRange(false, true);
        Retime();
        ASSERT_EQ(m_doc.UndoCount(), 1u);
        EXPECT_EQ(m_doc.history.GetCurrentCommand()->GetName(), "Delete Range");
        EXPECT_EQ(note->GetStartTime(), 2000);
        // The note runs from 2000 to 6000 and the range takes 3000 to 4000 out of its middle, so
        // 3000 ms remain in either run and the start stays.
        EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 3000);
        if (noteSelected) {
            EXPECT_EQ(later->GetStartTime(), 5000);
            EXPECT_TRUE(OnSlide(inside));
            EXPECT_EQ(m_slide->GetStoredDuration(), 10000);
        }
        else {
            // Starting at 5000, after the range, this note moves back by the 1000 ms removed. The
            // one from 3200 to 3800 lies wholly within the range and disappears, and the slide
            // shrinks from 10000 to 9000.
            EXPECT_EQ(later->GetStartTime(), 4000);
            EXPECT_FALSE(OnSlide(inside));
            EXPECT_EQ(m_slide->GetStoredDuration(), 9000);
            EXPECT_EQ(m_slide->GetDuration(), 9000);
        }
        EXPECT_EQ(m_doc.marks.position, 3000);
        EXPECT_EQ(m_doc.marks.rangeStart, -1);
        EXPECT_EQ(m_doc.marks.rangeEnd, -1);

        // One undo brings back the slide and the marks.
        m_doc.history.Undo();
        EXPECT_EQ(m_slide->ToJSONUTF8(), before);
        EXPECT_EQ(m_doc.marks.rangeStart, 3000);
        EXPECT_EQ(m_doc.marks.rangeEnd, 4000);
        // Both runs share the slide, so it is emptied for the next one. The history goes first,
        // because its commands may still refer to the notes about to be deleted.
        m_doc.history.ClearCommands();
        m_slide->DeleteAllControls();
    }
}

TEST_F(RangeCommands, CopyRangePushesTheCutPiecesAndLeavesTheSlide)
{
    AddNote(m_slide, 2000, 4000);
    AddNote(m_slide, 5000, 2000);
    AddNote(m_slide, 3200, 600);
    Retime();
    SetMarks(3000, 3000, 4000);
    const std::string before = m_slide->ToJSONUTF8();

    KXTimelineRangeEdit(&m_doc).CutRange(true, false);
    EXPECT_EQ(m_slide->ToJSONUTF8(), before);
    EXPECT_EQ(m_doc.UndoCount(), 0u);
    auto* item = dynamic_cast<CKXSlideObjectClipBoardItem*>(KXClipBoard::Get()->FindItem("KXObject"));
    ASSERT_NE(item, nullptr);
    std::vector<CKXControl*> copies;
    // Three notes give two copies: the one from 5000 to 7000 lies outside the range. Times are
    // counted from the range's start, so the note cut down to 3000-4000 starts at 0 and the one at
    // 3200 starts at 200. The copies belong to the caller, which deletes them below.
    ASSERT_EQ(item->GetObjectsCopy(copies), 2u);
    EXPECT_EQ(copies[0]->GetStartTime(), 0);
    EXPECT_EQ(copies[0]->GetDuration(kxDURATION_STORED), 1000);
    EXPECT_EQ(copies[1]->GetStartTime(), 200);
    EXPECT_EQ(copies[1]->GetDuration(kxDURATION_STORED), 600);
    for (CKXControl* copy : copies)
        delete copy;
}

// Captions and zoom areas that straddle the range are divided: the part inside goes to the
// clipboard, the part after it closes up to the range's start, and items before the range stay
// put.
TEST_F(RangeCommands, CutRangeTakesCaptionsAndZoomAreasWithTheirTimesFromTheRange)
{
    CKXClosedCaption* captions = m_slide->GetClosedCaption();
    captions->AddNode("first", 1000, 1000, -1);  // 1000-2000
    captions->AddNode("second", 1500, 2000, -1); // 3500-5500
    CKXZoomArea* early = AddZoom(m_slide, 0, 1000);
    CKXZoomArea* overlapping = AddZoom(m_slide, 3500, 1000);
    Retime();
    SetMarks(3000, 3000, 4000);

    KXTimelineRangeEdit(&m_doc).CutRange(true, true);
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(m_doc.history.GetCurrentCommand()->GetName(), "Cut Range");
    // The captions are fetched from the slide again, so the checks hold even if the edit puts a
    // new object in place of the earlier one. The second caption, 3500 to 5500, loses 3500 to
    // 4000; the remaining 1500 ms start at 3000, where the range began.
    CKXClosedCaption* cut = m_slide->GetClosedCaption();
    ASSERT_EQ(cut->GetNodes().size(), 2u);
    EXPECT_EQ(cut->GetNodeStart(1), 3000);
    EXPECT_EQ(cut->GetNodes().back()->duration, 1500);
    EXPECT_EQ(early->GetStartTime(), 0);
    EXPECT_EQ(overlapping->GetStartTime(), 3000);
    EXPECT_EQ(overlapping->GetDuration(), 500);

    auto* item = dynamic_cast<CKXSlideObjectClipBoardItem*>(KXClipBoard::Get()->FindItem("KXObject"));
    ASSERT_NE(item, nullptr);
    std::unique_ptr<CKXClosedCaption> taken = item->CloneClosedCaption();
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->GetNodes().size(), 1u);
    // The part taken, 3500 to 4000, begins 500 ms into the range, hence a start of 500 and a
    // length of 500. The zoom area from 3500 to 4500 gives up the same stretch.
    EXPECT_EQ(taken->GetNodeStart(0), 500);
    EXPECT_EQ(taken->GetNodes().front()->duration, 500);
    std::vector<CKXZoomArea*> areas;
    ASSERT_EQ(item->GetZoomAreasCopy(areas), 1u);
    EXPECT_EQ(areas[0]->GetStartTime(), 500);
    EXPECT_EQ(areas[0]->GetDuration(), 500);
    for (CKXZoomArea* area : areas)
        delete area;

    m_doc.history.Undo();
    EXPECT_EQ(m_slide->GetClosedCaption()->GetNodeStart(1), 3500);
    EXPECT_EQ(overlapping->GetStartTime(), 3500);
    EXPECT_EQ(overlapping->GetDuration(), 1000);
}

// The range from 500 to 1500 starts halfway through the first move and ends halfway through the
// second, so both ends need a move to be divided.
TEST_F(RangeCommands, CursorPathLosesOrLendsTheRange)
{
    // Two moves of a second each, then a three-second wait: 5000 ms.
    auto path = std::make_unique<CKXCursorPath>();
    for (int i = 0; i < 3; ++i) {
        auto stop = std::make_unique<CKXCursor>(wxPoint(10 + 100 * i, 10));
        stop->SetDuration(1000);
        stop->SetStartTime(i == 2 ? 3000 : 0);
        path->InsertCursor(std::move(stop), -1);
    }
    m_slide->SetCursorPath(std::move(path));
    Retime();
    SetMarks(500, 500, 1500);

    KXTimelineRangeEdit(&m_doc).CutRange(true, false);
    auto* item = dynamic_cast<CKXSlideObjectClipBoardItem*>(KXClipBoard::Get()->FindItem("KXObject"));
    ASSERT_NE(item, nullptr);
    std::unique_ptr<CKXCursorPath> taken = item->CloneCursorPath();
    ASSERT_TRUE(taken);
    EXPECT_EQ(PathLength(*taken), 1000) << "the copy starts at the range start";
    EXPECT_EQ(PathLength(*m_slide->GetCursorPath()), 5000);

    // The marks are not set again, so this also relies on the plain copy having left the range in
    // place. The copy made no undo step, which is why the count after the delete is 1.
    KXTimelineRangeEdit(&m_doc).CutRange(false, true);
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(PathLength(*m_slide->GetCursorPath()), 4000);
    m_doc.history.Undo();
    EXPECT_EQ(PathLength(*m_slide->GetCursorPath()), 5000);

    // A path shown to the slide's end ends with the shortened slide.
    m_slide->GetCursorPath()->SetShowToEnd(true);
    Retime();
    SetMarks(6000, 6000, 7000);
    KXTimelineRangeEdit(&m_doc).CutRange(false, true);
    Retime();
    EXPECT_EQ(m_slide->GetDuration(), 9000);
    // The stored waits have to add up to the new slide length: after moves of 1000 and 1000, the
    // last stop's wait must be 7000, not the 3000 it was given.
    EXPECT_EQ(PathLength(*m_slide->GetCursorPath()), 9000);
}

// With nothing selected the slide itself becomes the range: the note from 2000 to 6000 is cut down
// to 3000-4000 and moved to 0, the later note goes, and the marks and play head are shifted to the
// new start.
TEST_F(RangeCommands, CropToRangeKeepsOnlyTheRange)
{
    CKXControl* note = AddNote(m_slide, 2000, 4000);
    CKXControl* after = AddNote(m_slide, 7000, 1000);
    Retime();
    SetMarks(3000, 3000, 4000);

    KXTimelineRangeEdit(&m_doc).CropToRange();
    Retime();
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(m_slide->GetDuration(), 1000);
    EXPECT_EQ(note->GetStartTime(), 0);
    EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 1000);
    EXPECT_FALSE(OnSlide(after));
    EXPECT_EQ(m_doc.marks.rangeStart, 0);
    EXPECT_EQ(m_doc.marks.rangeEnd, 1000);
    EXPECT_EQ(m_doc.marks.position, 0);
}

// With a selection the crop works on that object alone. The note keeps its place in time, now 3000
// to 4000, and neither the other note, the slide's length nor the range marks move.
TEST_F(RangeCommands, CropToRangeTrimsASelectedObjectInPlace)
{
    CKXControl* note = AddNote(m_slide, 2000, 4000);
    CKXControl* other = AddNote(m_slide, 7000, 1000);
    note->SetSelected(true);
    Retime();
    SetMarks(3000, 3000, 4000);

    KXTimelineRangeEdit(&m_doc).CropToRange();
    Retime();
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(note->GetStartTime(), 3000);
    EXPECT_EQ(note->GetDuration(kxDURATION_STORED), 1000);
    EXPECT_TRUE(OnSlide(other));
    EXPECT_EQ(other->GetStartTime(), 7000);
    EXPECT_EQ(m_slide->GetDuration(), 10000);
    EXPECT_EQ(m_doc.marks.rangeStart, 3000);
    EXPECT_EQ(m_doc.marks.rangeEnd, 4000);
}

TEST_F(RangeCommands, SplitCutsAVideoIntoTwoStoredParts)
{
    CKXResourceItemInfo* clip = AddMedia("clip.avi", 5000, true);
    CKXControl* video = AddMediaObject(kxCONTROL_VIDEO, 2000, clip);
    CKXControl* note = AddNote(m_slide, 0, 1000);
    Retime();
    SetMarks(4000);

    // The play head at 4000 is 2000 ms into a video that covers 2000 to 7000, which gives parts of
    // 2000 and 3000 ms. No object is selected here.
    KXTimelineRangeEdit(&m_doc).SplitMediaAtPlayHead();
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    const KXControlList& list = m_slide->GetControls();
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(list[0], video);
    EXPECT_EQ(ResourceName(video), "clip_1");
    EXPECT_EQ(video->GetResource()->GetDuration(), 2000);
    EXPECT_EQ(video->GetStartTime(), 2000);
    // The second part has to sit directly behind the first in the slide's list, ahead of the note,
    // so that the stacking order of the other objects is kept.
    CKXControl* rest = list[1];
    EXPECT_EQ(rest->GetKind(), kxCONTROL_VIDEO);
    EXPECT_EQ(rest->GetStartTime(), 4000);
    EXPECT_EQ(ResourceName(rest), "clip_2");
    EXPECT_EQ(rest->GetResource()->GetDuration(), 3000);
    EXPECT_EQ(list[2], note);
    EXPECT_GT(rest->GetResource()->GetId(), 0) << "the second part is a stored resource";

    m_doc.history.Undo();
    EXPECT_EQ(m_slide->GetControls().size(), 2u);
    // Undo must give back the very same resource object, not an equal one.
    EXPECT_EQ(video->GetResource(), clip);
}

TEST_F(RangeCommands, AnEditWhoseNewResourceCannotBeStoredChangesNothing)
{
    CKXResourceItemInfo* clip = AddMedia("clip.avi", 5000, true);
    AddMediaObject(kxCONTROL_VIDEO, 2000, clip);
    Retime();
    struct Case
    {
        const char* what;
        const char* refused; // LIKE pattern of the names the file refuses
        // Null stands for the cut, since CutRange takes arguments and does not fit this pointer
        // type. It also selects the marks: a range from 3000 to 4500 for the cut, a bare play head
        // for the splits.
        void (KXTimelineRangeEdit::*run)();
    };
    // Split and Split Slide: the file takes the first part and refuses the second. Cut: it
    // refuses the part the video keeps, while the cut part is already on its way to the
    // clipboard.
    const Case cases[] = {
        {"split", "%\\_2", &KXTimelineRangeEdit::SplitMediaAtPlayHead},
        {"split slide", "%\\_2", &KXTimelineRangeEdit::SplitSlide},
        {"cut", "%\\_1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_errors.clear();
        SetMarks(4000, c.run ? -1 : 3000, c.run ? -1 : 4500);
        wxSQLiteDatabase* db = m_project.GetResourcesTable()->GetDatabase();
        // A temporary trigger makes SQLite itself refuse the insert, and it is not written to the
        // project file. In a LIKE pattern an underscore matches any character, so it is escaped to
        // mean a real one. The pattern is passed as an argument, which keeps its percent sign away
        // from Format.
        ASSERT_GE(db->Execute(wxString::Format("CREATE TEMP TRIGGER refuse_part BEFORE INSERT ON resources "
                                               "WHEN NEW.name LIKE '%s' ESCAPE '\\' "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                               c.refused)),
                  0);
        const std::string before = m_slide->ToJSONUTF8();
        // Resources with this id or a higher one were stored by the edit about to run. That
        // separates them from the clip and from parts left marked as deleted by earlier cases.
        const int nextId = m_project.GetResourcesTable()->GetNextId();

        KXTimelineRangeEdit edit(&m_doc);
        if (c.run)
            (edit.*c.run)();
        else
            edit.CutRange(true, true);
        EXPECT_TRUE(edit.HasFailed());
        EXPECT_EQ(m_slide->ToJSONUTF8(), before);
        EXPECT_EQ(m_doc.UndoCount(), 0u);
        EXPECT_EQ(m_project.GetSlideCount(), 3);
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_FALSE(m_errors[0].empty());
        // A part stored before the refusal is not left as a live resource.
        bool firstPartStored = false;
        for (const auto& [id, item] : m_project.GetResourcesTable()->GetItems()) {
            if (id < nextId)
                continue;
            EXPECT_TRUE(item->IsDeleted()) << item->GetName();
            firstPartStored = firstPartStored || item->GetName() == "clip_1";
        }
        // Shows that the refusal came at the intended point: both splits had already stored clip_1
        // and had something to take back, while the cut was stopped at clip_1 itself.
        EXPECT_EQ(firstPartStored, c.run != nullptr);
        // The trigger must go before the next case, which creates one of the same name.
        ASSERT_GE(db->Execute("DROP TRIGGER refuse_part"), 0);
    }
}

TEST_F(RangeCommands, SplitSlideMovesWhatFollowsThePlayHeadToANewSlide)
{
    CKXControl* before = AddNote(m_slide, 1000, 1000);
    CKXControl* after = AddNote(m_slide, 5000, 2000);
    CKXResourceItemInfo* clip = AddMedia("clip.avi", 5000, true);
    CKXControl* video = AddMediaObject(kxCONTROL_VIDEO, 2000, clip);
    Retime();

    // A split at the slide's very start would leave nothing before the play head, so it is
    // expected to do nothing and leave no undo step.
    SetMarks(0);
    KXTimelineRangeEdit(&m_doc).SplitSlide();
    EXPECT_EQ(m_doc.UndoCount(), 0u);
    EXPECT_EQ(m_project.GetSlideCount(), 3);

    SetMarks(4000);
    KXTimelineRangeEdit(&m_doc).SplitSlide();
    Retime();
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    ASSERT_EQ(m_project.GetSlideCount(), 4);
    CKXSlide* added = m_project.GetSlide(1);
    // The split at 4000 leaves 6000 of the 10000 ms for the new slide, and times there are counted
    // from the split: the note at 5000 starts at 1000, and the video's second part starts at 0.
    EXPECT_EQ(added->GetStoredDuration(), 6000);
    EXPECT_EQ(added->GetDuration(), 6000);
    ASSERT_EQ(added->GetControls().size(), 2u);
    EXPECT_EQ(added->GetControls()[0]->GetStartTime(), 1000);
    // The video's second part plays on the new slide from a resource stored in the project.
    const CKXControl* rest = added->GetControls()[1];
    EXPECT_EQ(rest->GetStartTime(), 0);
    EXPECT_EQ(ResourceName(rest), "clip_2");
    EXPECT_EQ(rest->GetResource()->GetDuration(), 3000);
    EXPECT_EQ(m_project.GetResourcesTable()->GetItemById(rest->GetResource()->GetId()), rest->GetResource());
    EXPECT_EQ(ResourceName(video), "clip_1");
    EXPECT_EQ(m_slide->GetDuration(), 4000);
    EXPECT_TRUE(OnSlide(before));
    EXPECT_FALSE(OnSlide(after));

    m_doc.history.Undo();
    EXPECT_EQ(m_project.GetSlideCount(), 3);
    EXPECT_TRUE(OnSlide(after));
    EXPECT_EQ(video->GetResource(), clip);
}

TEST_F(RangeCommands, FreezeFrameHoldsTwoSecondsOnceAtThePlayHead)
{
    CKXResourceItemInfo* clip = AddMedia("clip.avi", 5000, true);
    CKXControl* video = AddMediaObject(kxCONTROL_VIDEO, 2000, clip);
    Retime();

    SetMarks(1000);
    KXTimelineRangeEdit(&m_doc).InsertFreezeFrame();
    EXPECT_EQ(m_doc.UndoCount(), 0u) << "the play head lies before the video";

    SetMarks(3000);
    KXTimelineRangeEdit(&m_doc).InsertFreezeFrame();
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    const CKXLogicalMediaData* media = video->GetResource()->GetLogicalMediaData();
    ASSERT_NE(media, nullptr);
    int position = 0, length = 0;
    ASSERT_TRUE(media->GetFreezeSegment(0, position, length));
    // The hold's position is counted in the media: a play head at 3000 over a video starting at
    // 2000 gives 1000. The 2000 ms hold lengthens the media from 5000 to 7000.
    EXPECT_EQ(position, 1000);
    EXPECT_EQ(length, 2000);
    EXPECT_EQ(media->GetDuration(), 7000);

    KXTimelineRangeEdit(&m_doc).InsertFreezeFrame();
    EXPECT_EQ(m_doc.UndoCount(), 1u) << "a second hold at the same spot is refused";
    EXPECT_FALSE(media->GetFreezeSegment(1, position, length));
}

TEST_F(RangeCommands, VolumeChangesOnlyTheMediaInsideTheRange)
{
    CKXResourceItemInfo* tone = AddMedia("tone.wav", 4000, false);
    CKXControl* audio = AddMediaObject(kxCONTROL_AUDIO, 2000, tone);
    Retime();

    // Nothing selected and no range: nothing to change.
    SetMarks(-1);
    // This has to follow SetMarks, which sets the state to 1.
    m_doc.marks.state = 0;
    KXTimelineRangeEdit(&m_doc).AdjustVolume(50, KXVolumeTargets());
    EXPECT_EQ(m_doc.UndoCount(), 0u);

    SetMarks(1000, 1000, 3000);
    KXTimelineRangeEdit(&m_doc).AdjustVolume(50, KXVolumeTargets());
    ASSERT_EQ(m_doc.UndoCount(), 1u);
    const CKXLogicalMediaData* media = audio->GetResource()->GetLogicalMediaData();
    ASSERT_NE(media, nullptr);
    std::vector<std::pair<int, int>> parts; // duration, volume
    for (const KXMediaSegment& segment : media->GetSegments())
        parts.emplace_back(segment.duration, segment.volume);
    // The range from 1000 to 3000 meets the audio, which starts at 2000, for its first 1000 ms
    // only. The media is therefore divided there, and the other 3000 ms keep the full volume of
    // 256.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].first, 1000);
    EXPECT_LT(parts[0].second, 256);
    EXPECT_EQ(parts[1].first, 3000);
    EXPECT_EQ(parts[1].second, 256);

    // Restoring over the whole slide for the selected object undoes the change in the media.
    audio->SetSelected(true);
    KXVolumeTargets targets;
    kxCollectVolumeTargets(&m_project, targets);
    ASSERT_EQ(targets.slideMedia.size(), 1u);
    // With the marks switched off the earlier range no longer limits the change, so -1 restores
    // the volume over the selected object's whole length. That is a further undo step, not a
    // removal of the first.
    m_doc.marks.state = 0;
    KXTimelineRangeEdit(&m_doc).AdjustVolume(-1, targets);
    EXPECT_EQ(m_doc.UndoCount(), 2u);
    for (const KXMediaSegment& segment : audio->GetResource()->GetLogicalMediaData()->GetSegments())
        EXPECT_EQ(segment.volume, 256);
}
