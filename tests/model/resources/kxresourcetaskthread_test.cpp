// Thumbnails and preview frames made by a resources table's task thread on a real database:
// the request protocol with its placeholder, the events, pausing, cancelling and removing
// resources while the thread works, and a project that copies or closes its file meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/image.h>

#include "core/kxconfig.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcestable.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Records the events the table posts, from whatever thread posts them.
class Listener : public wxEvtHandler
{
public:
    // Called by wxWidgets on whichever thread posts, often the task thread. The handler owns the
    // event from here on, so it must delete it. The event is not passed on to wxEvtHandler, so
    // nothing waits for an event loop, which these tests do not run.
    void QueueEvent(wxEvent* event) override
    {
        {
            // The inner block gives the lock back before the notify below, so a woken waiter does
            // not run straight into a held mutex.
            std::lock_guard lock(m_lock);
            // Keeps only type and id. The cast holds as long as this listener is registered just
            // for events derived from wxCommandEvent, with the resource id in GetInt().
            m_events.emplace_back(event->GetEventType(), static_cast<wxCommandEvent*>(event)->GetInt());
        }
        delete event;
        m_changed.notify_all();
    }
    // True once an event of the type for the id came.
    bool WaitFor(wxEventType type, int id)
    {
        // The predicate is checked before the first wait, so an event that came before this call
        // counts too; after 20 seconds without one the result is false. It runs with m_lock held
        // and therefore uses Count: Events would lock the same non-recursive mutex again and hang.
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 20s, [&] { return Count(type, id) > 0; });
    }
    int Events(wxEventType type, int id)
    {
        std::lock_guard lock(m_lock);
        return Count(type, id);
    }

private:
    // The caller must hold m_lock, since posting threads append to m_events.
    int Count(wxEventType type, int id) const
    {
        int n = 0;
        for (const auto& [t, i] : m_events)
            n += t == type && i == id;
        return n;
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<wxEventType, int>> m_events;
};

// Gives each test a fresh database file and a table of its own, with one listener registered for
// both kinds of event. Tests get an item through AddImage, AddVideo or AddBrokenImage, ask the
// table for its bitmap and then wait on the listener.
class ResourceTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_db.Open((m_dir / "p.db").string(), wxString()), 0);
        ASSERT_TRUE(kxCreateResourcesTable(&m_db));
        m_table = std::make_unique<CKXResourcesTableMan>(&m_db, &m_section, nullptr, 10000);
        m_table->SetDatabasePath((m_dir / "p.db").string());
        m_table->AddThumbnailListener(&m_listener);
        m_table->AddPreviewListener(&m_listener);
    }
    void TearDown() override
    {
        // The table goes before the database closes, because it works on a pointer to m_db.
        // GoogleTest also runs TearDown after a failed ASSERT in SetUp; resetting an empty pointer
        // is harmless then.
        m_table.reset();
        m_db.Close();
    }

    // Stores a solid blue PNG, so a thumbnail can be checked by a single pixel. The table keeps
    // its items in smart pointers, so the returned pointer is only borrowed and is not to be
    // deleted by the test.
    CKXResourceItemInfo* AddImage(int width, int height)
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 0, 0, 255);
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        EXPECT_TRUE(m_table->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1));
        return item;
    }
    CKXResourceItemInfo* AddVideo(const char* size)
    {
        // The size names the clip as well as its dimensions: "32x24" gives 32x24.mp4, one second
        // of red at 10 frames per second. A second call with the same size in one test would write
        // to the same path.
        const fs::path clip = m_dir / (std::string(size) + ".mp4");
        EXPECT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", std::string("color=red:size=") + size + ":rate=10:duration=1",
                                          "-c:v", "mpeg4"},
                                         clip));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        item->SetFormat("mp4");
        EXPECT_TRUE(m_table->AddItem(item, wxString::FromUTF8(clip.string()), false));
        return item;
    }
    // Undecodable bytes stored as an image.
    CKXResourceItemInfo* AddBrokenImage()
    {
        // A valid picture goes in first, so the item knows its size of 4x4; then the stored bytes
        // are overwritten behind the table's back. RemoveFromCaches at the end keeps anything
        // cached from the good bytes from answering later requests.
        auto* item = AddImage(4, 4);
        wxSQLiteStatement stmt = m_db.Prepare("UPDATE [resources] SET [data] = X'00010203' WHERE [id] = ?;");
        stmt.Bind(1, item->GetId());
        // Execute gives the number of changed rows, so 1 proves that the id matched a row.
        EXPECT_EQ(stmt.Execute(), 1);
        m_table->RemoveFromCaches(item->GetId());
        return item;
    }
    // Tells the placeholder from a real result by its full 80x60 size and its transparent centre.
    // The test pictures are opaque, so none of their thumbnails passes.
    static bool IsPlaceholder(const CKXGraphicsBitmap& bitmap)
    {
        return !bitmap.IsNull() && bitmap.GetWidth() == 80 && bitmap.GetHeight() == 60 &&
               bitmap.GetPixel(40, 30).Alpha() == 0;
    }

    kxtest::TempDir m_dir;
    wxSQLiteDatabase m_db;
    wxCriticalSection m_section;
    Listener m_listener;
    std::unique_ptr<CKXResourcesTableMan> m_table;
};

} // namespace

TEST_F(ResourceTasks, ThumbnailsFitTheBoundsWithTheirAspectRatio)
{
    struct Case
    {
        int width, height, fitWidth, fitHeight;
    };
    // The smaller of 80/width and 60/height scales both sides: 200x50 takes 0.4 and gives 80x20,
    // 50x200 takes 0.3 and gives 15x60. 30x20 already fits and is not enlarged. 1000x5 takes 0.08,
    // which leaves a height of 0.4, cut to 0, and the function reports failure.
    for (const Case& c : {Case{200, 50, 80, 20}, Case{50, 200, 15, 60}, Case{160, 120, 80, 60},
                          Case{30, 20, 30, 20}, Case{1000, 5, 80, 0}}) {
        int w = 0, h = 0;
        EXPECT_EQ(kxFitThumbnailSize(c.width, c.height, w, h), c.fitHeight > 0) << c.width << "x" << c.height;
        EXPECT_EQ(wxSize(w, h), wxSize(c.fitWidth, c.fitHeight)) << c.width << "x" << c.height;
    }
}

TEST_F(ResourceTasks, AThumbnailIsQueuedOnceAndAnnouncedWithItsId)
{
    CKXResourceItemInfo* item = AddImage(200, 50);
    // With the thread paused the task stays in the queue, so the count below is exact. Otherwise
    // the thread could take it before the check.
    m_table->PauseTasks();
    EXPECT_TRUE(m_table->GetItemThumbnail(item, true).IsNull());
    EXPECT_TRUE(m_table->GetItemThumbnail(item, true).IsNull());
    EXPECT_TRUE(m_table->GetItemThumbnail(item, false).IsNull());
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 1u) << "one task per resource";
    m_table->ResumeTasks();

    ASSERT_TRUE(m_listener.WaitFor(kxEVT_RESOURCE_THUMBNAIL, item->GetId()));
    // The event carries only the id. The bitmap itself is fetched by asking again, which now finds
    // it made.
    const CKXGraphicsBitmap thumbnail = m_table->GetItemThumbnail(item, true);
    ASSERT_FALSE(thumbnail.IsNull());
    EXPECT_EQ(wxSize(thumbnail.GetWidth(), thumbnail.GetHeight()), wxSize(80, 20));
    // The centre of the 80x20 thumbnail, away from edges that scaling could blend.
    const wxColour blue = thumbnail.GetPixel(40, 10);
    EXPECT_TRUE(blue.Blue() > 250 && blue.Red() < 5 && blue.Alpha() == 255);
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 0u);
    EXPECT_EQ(m_listener.Events(kxEVT_RESOURCE_PREVIEW_FRAME, item->GetId()), 0);
}

TEST_F(ResourceTasks, AFailedThumbnailLeavesThePlaceholderAndIsNotTriedAgain)
{
    CKXResourceItemInfo* item = AddBrokenImage();
    ASSERT_EQ(item->GetSize(), wxSize(4, 4));
    EXPECT_TRUE(m_table->GetItemThumbnail(item, true).IsNull());
    ASSERT_TRUE(m_listener.WaitFor(kxEVT_RESOURCE_THUMBNAIL, item->GetId())) << "announced also without a result";
    EXPECT_EQ(item->GetSize(), wxSize(4, 4)) << "bytes that do not decode leave the stored size alone";

    // Paused before asking, so a task queued by mistake would still be there to count.
    m_table->PauseTasks();
    EXPECT_TRUE(IsPlaceholder(m_table->GetItemThumbnail(item, true)));
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 0u);
    // Leaving the cache allows a new attempt.
    m_table->RemoveFromCaches(item->GetId());
    // A null bitmap, not the placeholder, means that a new attempt is under way: the record of the
    // failure left with the cache entry.
    EXPECT_TRUE(m_table->GetItemThumbnail(item, true).IsNull());
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 1u);
    m_table->ResumeTasks();
}

TEST_F(ResourceTasks, VideosGiveAThumbnailAndAFullSizePreviewFrame)
{
    CKXResourceItemInfo* video = AddVideo("160x90");
    CKXResourceItemInfo* image = AddImage(10, 10);

    EXPECT_TRUE(m_table->GetItemPreviewFrame(video, false).IsNull());
    EXPECT_TRUE(m_table->GetItemThumbnail(video, true).IsNull());
    // Frame and thumbnail are separate tasks with an event each, so both are awaited before either
    // bitmap is read.
    ASSERT_TRUE(m_listener.WaitFor(kxEVT_RESOURCE_PREVIEW_FRAME, video->GetId()));
    ASSERT_TRUE(m_listener.WaitFor(kxEVT_RESOURCE_THUMBNAIL, video->GetId()));

    const CKXGraphicsBitmap frame = m_table->GetItemPreviewFrame(video, false);
    ASSERT_FALSE(frame.IsNull());
    EXPECT_EQ(wxSize(frame.GetWidth(), frame.GetHeight()), wxSize(160, 90));
    // MPEG-4 is lossy, so the red is checked against wide limits instead of an exact colour.
    const wxColour red = frame.GetPixel(80, 45);
    EXPECT_GT(red.Red(), 200);
    EXPECT_LT(red.Green(), 60);
    const CKXGraphicsBitmap thumbnail = m_table->GetItemThumbnail(video, false);
    ASSERT_FALSE(thumbnail.IsNull());
    // Half of 160x90: the width reaches 80 first, and the height of 45 stays under 60.
    EXPECT_EQ(wxSize(thumbnail.GetWidth(), thumbnail.GetHeight()), wxSize(80, 45));

    // Only videos have preview frames; asked at once, nothing is queued.
    EXPECT_TRUE(m_table->GetItemPreviewFrame(image, true).IsNull());
    EXPECT_TRUE(m_table->GetItemPreviewFrame(nullptr, true).IsNull());
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 0u);
}

TEST_F(ResourceTasks, PreviewFramesAskedForNowAreMadeOnTheCallingThread)
{
    CKXResourceItemInfo* video = AddVideo("32x24");
    // While the task thread is paused, a frame that comes back can only have been made by this
    // thread. Such a frame is handed over directly, so nothing is queued and no event follows.
    m_table->PauseTasks();
    const CKXGraphicsBitmap frame = m_table->GetItemPreviewFrame(video, true);
    ASSERT_FALSE(frame.IsNull());
    EXPECT_EQ(wxSize(frame.GetWidth(), frame.GetHeight()), wxSize(32, 24));
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 0u);
    EXPECT_EQ(m_listener.Events(kxEVT_RESOURCE_PREVIEW_FRAME, video->GetId()), 0);
    m_table->ResumeTasks();
}

// A queued task whose frame was made at once meanwhile counts as a use of that frame: the
// frame is not the next one a full cache lets go.
TEST_F(ResourceTasks, AQueuedPreviewFoundMadeKeepsItsFrameRecent)
{
    const fs::path clip = m_dir / "clip.mp4";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "color=red:size=16x16:rate=10:duration=1", "-c:v", "mpeg4"}, clip));
    const auto addVideo = [&] {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        item->SetFormat("mp4");
        EXPECT_TRUE(m_table->AddItem(item, wxString::FromUTF8(clip.string()), false));
        return item;
    };
    constexpr int kCapacity = 30; // the preview-frame cache's own
    CKXResourceItemInfo* first = addVideo();
    m_table->PauseTasks();
    // The order matters: the task is queued first and the frame made second, so the paused queue
    // still holds a task whose result is already in the cache.
    EXPECT_TRUE(m_table->GetItemPreviewFrame(first, false).IsNull());
    ASSERT_FALSE(m_table->GetItemPreviewFrame(first, true).IsNull());
    std::vector<CKXResourceItemInfo*> others;
    // 29 more frames together with the first make 30, so the cache is exactly full and nothing has
    // left it. The first frame is the oldest at this point.
    for (int i = 1; i < kCapacity; ++i) {
        others.push_back(addVideo());
        ASSERT_FALSE(m_table->GetItemPreviewFrame(others.back(), true).IsNull());
    }
    // The waiting task now finds its frame, marks it as just used and still posts the event. That
    // leaves others.front() as the oldest.
    m_table->ResumeTasks();
    ASSERT_TRUE(m_listener.WaitFor(kxEVT_RESOURCE_PREVIEW_FRAME, first->GetId()));

    m_table->PauseTasks();
    // The 31st frame pushes one out. Without the task's use of the first frame, that one would
    // have gone.
    ASSERT_FALSE(m_table->GetItemPreviewFrame(addVideo(), true).IsNull());
    EXPECT_FALSE(m_table->GetItemPreviewFrame(first, false).IsNull()) << "still cached";
    EXPECT_TRUE(m_table->GetItemPreviewFrame(others.front(), false).IsNull()) << "the least recent went";
    // The lookup of the evicted frame queued a new task for it; it is dropped so that the thread
    // has nothing to start on resuming.
    m_table->CancelTasks(true);
    m_table->ResumeTasks();
}

TEST_F(ResourceTasks, RemovedListenersHearNothing)
{
    Listener other;
    m_table->AddThumbnailListener(&other);
    m_table->AddThumbnailListener(&other);
    m_table->RemoveThumbnailListener(&m_listener);
    CKXResourceItemInfo* first = AddImage(8, 8);
    m_table->GetItemThumbnail(first, true);
    ASSERT_TRUE(other.WaitFor(kxEVT_RESOURCE_THUMBNAIL, first->GetId()));

    // Besides being part of the test, this is needed for lifetime: the table outlives the local
    // listener and must not keep a pointer to it.
    m_table->RemoveThumbnailListener(&other);
    m_table->AddThumbnailListener(&m_listener);
    CKXResourceItemInfo* second = AddImage(8, 8);
    m_table->GetItemThumbnail(second, true);
    ASSERT_TRUE(m_listener.WaitFor(kxEVT_RESOURCE_THUMBNAIL, second->GetId()));
    // The second item's event has arrived by now, so a duplicate for the first, posted before it,
    // would already be counted.
    EXPECT_EQ(other.Events(kxEVT_RESOURCE_THUMBNAIL, first->GetId()), 1) << "added twice, told once";
    EXPECT_EQ(other.Events(kxEVT_RESOURCE_THUMBNAIL, second->GetId()), 0);
    EXPECT_EQ(m_listener.Events(kxEVT_RESOURCE_THUMBNAIL, first->GetId()), 0);
}

TEST_F(ResourceTasks, CancellingDropsQueuedTasksOfDeletedItemsOrAll)
{
    CKXResourceItemInfo* kept = AddImage(8, 8);
    CKXResourceItemInfo* deleted = AddImage(8, 8);
    deleted->SetDeleted(true);
    m_table->PauseTasks();
    m_table->GetItemThumbnail(kept, true);
    m_table->GetItemThumbnail(deleted, true);
    // With false only tasks whose item is marked deleted are dropped, so of two queued tasks one
    // stays. With true, as further down, the queue is emptied whatever the items' state.
    m_table->CancelTasks(false);
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 1u);
    m_table->ResumeTasks();
    ASSERT_TRUE(m_listener.WaitFor(kxEVT_RESOURCE_THUMBNAIL, kept->GetId()));
    EXPECT_EQ(m_listener.Events(kxEVT_RESOURCE_THUMBNAIL, deleted->GetId()), 0);

    m_table->PauseTasks();
    m_table->GetItemPreviewFrame(AddVideo("32x24"), false);
    m_table->CancelTasks(true);
    EXPECT_EQ(m_table->GetQueuedTaskCount(), 0u);
    m_table->ResumeTasks();
}

// Items leave the table while the thread works on them; under the address sanitizer a task
// that used a freed item would fail the test. The window is short, so it is tried often.
TEST_F(ResourceTasks, RemovingResourcesWhileTasksRunIsSafe)
{
    // The video comes first: its task works outside the table's section, so the items go
    // while it runs.
    AddVideo("320x240");
    for (int i = 0; i < 4; ++i)
        AddImage(600, 400);
    constexpr int kRounds = 8;
    // Seven rounds end with Clear, which drops the items from memory but leaves the rows, so the
    // reload finds all five again. The last round removes the rows too, and the reload finds none.
    // Each reload makes new items, so pointers from an earlier round must not be used.
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& [id, item] : m_table->GetItems()) {
            m_table->GetItemPreviewFrame(item.get(), false);
            m_table->GetItemThumbnail(item.get(), true);
        }
        const bool last = round == kRounds - 1;
        if (last)
            m_table->RemoveUnusedResourceItems(); // nothing references them
        else
            m_table->Clear();
        // Queued tasks refer to items, so removal has to empty the queue as well; a remaining task
        // would point to an item that is gone.
        EXPECT_EQ(m_table->GetQueuedTaskCount(), 0u);
        EXPECT_TRUE(m_table->GetItems().empty());
        ASSERT_TRUE(m_table->DoLoadItemsInfo());
        EXPECT_EQ(m_table->GetItems().size(), last ? 0u : 5u);
    }
    m_table->CancelTasks(true);
}

// A project copies its file with the tasks paused and takes them up again afterwards, and
// closes while tasks are queued or running.
TEST(ProjectResourceTasks, CopyingTheFilePausesTasksAndClosingCancelsThem)
{
    kxtest::TempDir dir;
    // The configuration must exist before a project is made. The inner block ends the project's
    // life before DestroyInstance takes the configuration away again.
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    {
        CKXProject project;
        ASSERT_EQ(project.Create(wxString::FromUTF8((dir / "p.lwproj").string()), false, "P", wxString()), 0);
        ASSERT_EQ(project.Save(), 0);
        CKXResourcesTableMan* table = project.GetResourcesTable();
        Listener listener;
        table->AddThumbnailListener(&listener);
        std::vector<CKXResourceItemInfo*> items;
        for (int i = 0; i < 6; ++i) {
            // A picture of this size takes a while to load and scale, so tasks are likely still to
            // do when the copy or the close begins.
            wxImage image(1200, 900);
            auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
            ASSERT_TRUE(table->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1));
            items.push_back(item);
            table->RemoveFromCaches(item->GetId());
        }
        for (CKXResourceItemInfo* item : items)
            table->GetItemThumbnail(item, true);
        bool ok = false;
        EXPECT_EQ(project.CopyFileTo(wxString::FromUTF8((dir / "copy.lwproj").string()), ok), 0);
        EXPECT_TRUE(ok);
        // The last item asked for is the one awaited, so its event shows that the queue moved on
        // after the copy and did not stay paused.
        EXPECT_TRUE(listener.WaitFor(kxEVT_RESOURCE_THUMBNAIL, items.back()->GetId())) << "resumed after the copy";

        // Finished thumbnails would be answered from the cache; without them the requests below
        // queue tasks again, which Close then meets.
        for (CKXResourceItemInfo* item : items)
            table->RemoveFromCaches(item->GetId());
        for (CKXResourceItemInfo* item : items)
            table->GetItemThumbnail(item, true);
        EXPECT_EQ(project.Close(false), 0);
        // The table is still used after Close, so closing the project must leave the table object
        // alive. The listener is declared after the project and dies first, which is why it is
        // taken off the table here.
        EXPECT_EQ(table->GetQueuedTaskCount(), 0u);
        table->RemoveThumbnailListener(&listener);
    }
    KXSingleton<KXConfig>::DestroyInstance();
}
