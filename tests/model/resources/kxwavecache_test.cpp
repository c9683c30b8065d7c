/*
 * Runs audio resources from a real database through the wave cache and the media converter. A test
 * inserts rows, loads them as items and requests a summary; the cache's worker converts the audio
 * and queues an event, after which GetPeaks answers with RMS, lowest and highest values per
 * column. Composed resources are answered from the summaries of the resources their segments name.
 * The cache is a singleton shared by the tests, so the fixture destroys it after each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "core/kxfileutils.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "media/kxmediaconverter.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxwavecache.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A project's resources table with audio rows.
struct Project
{
    explicit Project(const fs::path& path)
    {
        // EXPECT is used because ASSERT returns from the function, which GoogleTest does not allow
        // in a constructor.
        EXPECT_EQ(db.Open(path.string(), wxString()), 0);
        EXPECT_TRUE(kxCreateResourcesTable(&db));
        table = std::make_unique<CKXResourcesTableMan>(&db, &section, nullptr, 10000);
        table->SetDatabasePath(path.string());
    }
    ~Project()
    {
        // The table holds a pointer to db, so it goes before the database is closed.
        table.reset();
        db.Close();
    }
    // Rows first, then Load: loading makes the items anew.
    void Insert(int id, const std::string& bytes, int64_t durationMs)
    {
        wxSQLiteStatement stmt = db.Prepare(
            "INSERT INTO [resources] ([id], [name], [type], [hint], [data], [uuid]) VALUES(?, 'a', ?, ?, ?, ?);");
        stmt.Bind(1, id);
        stmt.Bind(2, static_cast<int>(kxRESOURCE_AUDIO));
        // The hint carries the format and the duration in milliseconds. The duration is the
        // caller's claim and is not measured from the bytes, so both must agree for the column
        // arithmetic in the tests.
        stmt.Bind(3, wxString::Format(R"({"format":"wav","duration":%lld})", static_cast<long long>(durationMs)));
        stmt.Bind(4, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        stmt.Bind(5, kxUuidToString(kxNewUuid()));
        EXPECT_EQ(stmt.Execute(), 1);
    }
    void Load() { EXPECT_TRUE(table->DoLoadItemsInfo()); }
    CKXResourceItemInfo* Item(int id) { return table->GetItemById(id); }

    wxSQLiteDatabase db;
    wxCriticalSection section;
    std::unique_ptr<CKXResourcesTableMan> table;
};

// Keeps the cache's events as they are queued, from whichever thread queues them.
class Events : public wxEvtHandler
{
public:
    void QueueEvent(wxEvent* event) override
    {
        std::lock_guard lock(m_mutex);
        // The event is copied before it is deleted, since the handler owns it and the tests read
        // it later from their own thread.
        m_seen.push_back(*static_cast<CKXWaveCacheEvent*>(event));
        delete event;
    }
    std::vector<CKXWaveCacheEvent> Seen()
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    bool WaitFor(size_t count)
    {
        // Counts all events since the fixture was set up, not just new ones. The predicate takes
        // the lock anew through Seen at each check, so the posting thread is never shut out while
        // this one waits.
        return kxtest::WaitUntil([&] { return Seen().size() >= count; }, 120s);
    }

private:
    std::mutex m_mutex;
    std::vector<CKXWaveCacheEvent> m_seen;
};

std::vector<fs::path> AuFiles()
{
    std::vector<fs::path> found;
    // An empty name means there is no private directory, and so no files; iterating over it would
    // throw.
    const wxString dir = kxGetPrivateTempDir();
    if (!dir.empty())
        for (const auto& e : fs::directory_iterator(dir.utf8_string()))
            if (e.path().extension() == ".au")
                found.push_back(e.path());
    return found;
}

class WaveCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache = KXWaveCache::Get();
        KXWaveCache::SetNotifyWindow(&events);
    }
    void TearDown() override
    {
        // The cache goes first, while the project and the event handler it works with still exist;
        // as members of the fixture they are destroyed only after TearDown.
        KXWaveCache::DestroyInstance();
        KXWaveCache::ForgetNotifyWindow(&events);
    }

    // A full-scale 440 Hz mono sine, the given seconds long, as a wav file's bytes. (Stereo
    // would be mixed down to mono at -3 dB.)
    std::string Sine(int seconds)
    {
        const fs::path path = dir / ("sine" + std::to_string(seconds) + ".wav");
        EXPECT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i",
                                          "aevalsrc=exprs=sin(2*PI*440*t):s=44100:d=" + std::to_string(seconds),
                                          "-ac", "1", "-c:a", "pcm_s16le"},
                                         path));
        return Bytes(path);
    }

    kxtest::TempDir dir;
    Project project{dir / "p.lwproj"};
    Events events;
    KXWaveCache* cache = nullptr;
};

} // namespace

TEST_F(WaveCache, FullScaleSineSummarisedOnceAndAnsweredPerColumn)
{
    project.Insert(10001, Sine(10), 10000);
    project.Load();
    CKXResourceItemInfo* item = project.Item(10001);
    ASSERT_NE(item, nullptr);
    std::vector<int16_t> rms(20), lo(20), hi(20);
    // Without a summary the answer is false, which differs from silence, where the call succeeds
    // with zeros.
    EXPECT_FALSE(cache->GetPeaks(item, 0, 20, rms.data(), lo.data(), hi.data(), 4000.0));

    // With the worker idle the count is exact, and the second request shows that a resource is
    // queued just once.
    cache->PauseAndWait();
    cache->Request(item, project.table.get());
    cache->Request(item, project.table.get()); // already queued
    EXPECT_EQ(cache->GetQueuedCount(), 1);
    cache->Resume();
    ASSERT_TRUE(events.WaitFor(1));
    const CKXWaveCacheEvent event = events.Seen().at(0);
    EXPECT_EQ(event.GetResource(), item->GetUuid());
    // One event covers the whole resource, from 0 to its 10000 ms.
    EXPECT_EQ(event.GetStart(), 0);
    EXPECT_EQ(event.GetEnd(), 10000);
    EXPECT_EQ(event.GetId(), 0);
    EXPECT_EQ(event.GetEventType(), kxEVT_WAVE_CACHE);

    // Half a second per column over the whole resource.
    ASSERT_TRUE(cache->GetPeaks(item, 0, 20, rms.data(), lo.data(), hi.data(), 4000.0));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rms[i], 23170, 120); // 32767 / sqrt(2)
        EXPECT_GT(hi[i], 32000);
        EXPECT_LT(lo[i], -32000);
    }
    // Narrow columns from 2.5 s, each inside one block or across two.
    ASSERT_TRUE(cache->GetPeaks(item, 2500, 20, rms.data(), lo.data(), hi.data(), 37.5));
    for (int i = 0; i < 20; ++i)
        EXPECT_GE(hi[i], lo[i]);

    // Covered now: neither the resource nor a range inside it is queued again.
    cache->Request(item, project.table.get());
    EXPECT_EQ(cache->GetQueuedCount(), 0);
    EXPECT_TRUE(AuFiles().size() == 1u); // the summary's file, kept for edge reads
}

TEST_F(WaveCache, ComposedTrackCombinesSegmentsSilenceAndVolume)
{
    // Four seconds cover every range the segments below take from this resource. The second
    // resource is deliberately never requested, so that it has no summary at the end of the test.
    project.Insert(10001, Sine(4), 4000);
    project.Insert(10002, Sine(1), 1000);
    project.Load();
    CKXResourceItemInfo* sine = project.Item(10001);
    cache->Request(sine, project.table.get());
    ASSERT_TRUE(events.WaitFor(1));

    CKXResourceItemInfo composed(kxRESOURCE_AUDIO, 0);
    // A segment gives the resource, its start and length in milliseconds, whether it is frozen,
    // and the volume, where 256 leaves the sound as it is. The four lengths add up to 3000 ms.
    auto* logic = new CKXLogicalMediaData(kxLOGICAL_AUDIO);
    logic->GetSegments().push_back({sine, 0, 1000, false, 128});     // half height
    logic->GetSegments().push_back({sine, 1000, 500, true, 256});    // frozen: silence
    logic->GetSegments().push_back({nullptr, 0, 500, false, 256});   // nothing: silence
    logic->GetSegments().push_back({sine, 2000, 1000, false, 512});  // clipped at the limits
    // The setter hands back the data it replaces, which the caller has to delete; deleting null is
    // harmless. The new data now belongs to the item, and the logic pointer stays usable for
    // changes while composed lives.
    delete composed.SetLogicalMediaData(logic);

    // Every range lies inside the summary already made.
    cache->Request(&composed, project.table.get());
    EXPECT_EQ(cache->GetQueuedCount(), 0);

    // Columns of 500 ms: 0-1 in the first segment, 2 frozen, 3 empty, 4-5 loud, 6 past the end.
    std::vector<int16_t> rms(7), lo(7), hi(7);
    ASSERT_TRUE(cache->GetPeaks(&composed, 0, 7, rms.data(), lo.data(), hi.data(), 4000.0));
    // Volume 128 halves everything: a peak of 32767 becomes about 16384 and an RMS of 23170
    // becomes 11585.
    EXPECT_NEAR(hi[0], 16384, 60);
    EXPECT_NEAR(lo[0], -16384, 60);
    EXPECT_NEAR(rms[0], 11585, 80);
    for (int i : {2, 3, 6}) {
        EXPECT_EQ(rms[i], 0) << i;
        EXPECT_EQ(lo[i], 0) << i;
        EXPECT_EQ(hi[i], 0) << i;
    }
    // Volume 512 would double the peak to 65534, beyond 16 bits, so the values stop at the limits
    // instead of wrapping round.
    EXPECT_EQ(hi[4], 32767);
    EXPECT_EQ(lo[4], -32768);

    // A column straddling the first segment and the silence: extremes of the sound, RMS
    // weighted by each part's share.
    ASSERT_TRUE(cache->GetPeaks(&composed, 750, 1, rms.data(), lo.data(), hi.data(), 4000.0));
    // The column runs from 750 to 1250 ms, half sound and half frozen. RMS averages squares, so
    // half the time at 11585 gives 11585 / sqrt(2), about 8192, and not half of 11585.
    EXPECT_NEAR(hi[0], 16384, 60);
    EXPECT_NEAR(rms[0], 11585 / std::sqrt(2.0), 80);

    // A segment whose summary is missing makes an answer that reaches it missing; columns
    // that end before it are answered.
    logic->GetSegments().push_back({project.Item(10002), 0, 1000, false, 256});
    // The new segment begins at 3000 ms. Seven columns reach to 3500 ms and touch it; six end
    // exactly where it starts.
    EXPECT_FALSE(cache->GetPeaks(&composed, 0, 7, rms.data(), lo.data(), hi.data(), 4000.0));
    ASSERT_TRUE(cache->GetPeaks(&composed, 0, 6, rms.data(), lo.data(), hi.data(), 4000.0));
    EXPECT_EQ(hi[4], 32767);
}

TEST_F(WaveCache, UnconvertibleResourceAnswersZerosAndIsNotAskedAgain)
{
    project.Insert(10001, "not audio at all", 3000);
    project.Load();
    CKXResourceItemInfo* broken = project.Item(10001);
    cache->Request(broken, project.table.get());
    // An event comes for a failed conversion too, so whoever waits for it is not left hanging.
    ASSERT_TRUE(events.WaitFor(1));
    // Filled with 9 beforehand, so that zeros prove the call wrote them.
    std::vector<int16_t> rms(3, 9), lo(3, 9), hi(3, 9);
    ASSERT_TRUE(cache->GetPeaks(broken, 0, 3, rms.data(), lo.data(), hi.data(), 8000.0));
    EXPECT_EQ(rms, std::vector<int16_t>(3, 0));
    EXPECT_EQ(hi, std::vector<int16_t>(3, 0));
    // The failure is remembered as an answer, so the same bytes are not converted again and again.
    cache->Request(broken, project.table.get());
    EXPECT_EQ(cache->GetQueuedCount(), 0);
    EXPECT_TRUE(AuFiles().empty());
}

TEST_F(WaveCache, CancelStopsTheConversionAndLeavesNothing)
{
    const fs::path flac = dir / "long.flac";
    // Ten minutes of sound give the conversion enough work to be still running when it is
    // cancelled. The row below states the same length, 600000 ms.
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=sample_rate=44100:duration=600", "-ac", "2"}, flac));
    project.Insert(10001, Bytes(flac), 600000);
    project.Load();
    CKXResourceItemInfo* item = project.Item(10001);
    cache->Request(item, project.table.get());
    // The temporary file's appearance shows that the conversion has really begun, so the cancel
    // meets a running one and not just a queued request.
    ASSERT_TRUE(kxtest::WaitUntil([] { return !AuFiles().empty(); }, 60s));

    const auto before = std::chrono::steady_clock::now();
    cache->CancelRequests(project.table.get(), true);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    std::printf("cancel returned after %lld ms\n", static_cast<long long>(took.count()));
    // Returning means the conversion is over and its temporary file gone.
    EXPECT_TRUE(AuFiles().empty());
    EXPECT_EQ(cache->GetQueuedCount(), 0);
    EXPECT_TRUE(events.Seen().empty());
    std::vector<int16_t> rms(1), lo(1), hi(1);
    // False and not zeros: a cancelled conversion, unlike a failed one, leaves no answer behind.
    EXPECT_FALSE(cache->GetPeaks(item, 0, 1, rms.data(), lo.data(), hi.data(), 8000.0));

    // A later request of the same resource is queued afresh.
    cache->PauseAndWait();
    cache->Request(item, project.table.get());
    EXPECT_EQ(cache->GetQueuedCount(), 1);
}

TEST(ConvertResourceMedia, SingleAndComposedResources)
{
    kxtest::TempDir dir;
    Project project(dir / "p.lwproj");
    const fs::path wav = dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=duration=2"}, wav));
    project.Insert(10001, Bytes(wav), 2000);
    project.Load();
    CKXResourceItemInfo* item = project.Item(10001);

    CKXMediaConverter converter;
    std::vector<CKXResourceFile> files;
    // Without an item or without a table the call refuses before anything is converted.
    EXPECT_FALSE(kxConvertResourceMedia(&converter, (dir / "x.wav").string(), nullptr, project.table.get(), files));
    EXPECT_FALSE(kxConvertResourceMedia(&converter, (dir / "x.wav").string(), item, nullptr, files));

    // The final true makes the call return only when the file is finished, so it can be probed at
    // once. The composed case passes false and has to wait for the idle state itself.
    ASSERT_TRUE(kxConvertResourceMedia(&converter, (dir / "single.mp3").string(), item, project.table.get(), files,
                                       true))
        << converter.GetLastError();
    EXPECT_EQ(files.size(), 1u);
    // The tolerance leaves room for MP3, which stores whole frames and pads the ends.
    EXPECT_NEAR(std::stod(mediatest::ProbeFormat(dir / "single.mp3").at("duration")), 2.0, 0.1);

    CKXResourceItemInfo composed(kxRESOURCE_AUDIO, 0);
    auto* logic = new CKXLogicalMediaData(kxLOGICAL_AUDIO);
    // The segments follow their order in the list, not in the source: 500 to 1500 ms first, then 0
    // to 500 ms, 1.5 seconds in all.
    logic->GetSegments().push_back({item, 500, 1000, false, 256});
    logic->GetSegments().push_back({item, 0, 500, false, 256});
    delete composed.SetLogicalMediaData(logic);
    ASSERT_TRUE(kxConvertResourceMedia(&converter, (dir / "composed.wav").string(), &composed, project.table.get(),
                                       files, false));
    // The call above was passed false at the end and may return while the converter still works,
    // so the file is probed only once the converter is idle. The single resource passed true and
    // could be probed at once.
    ASSERT_TRUE(kxtest::WaitUntil([&] { return converter.GetState() == CKXMediaConverter::kIdle; }, 60s));
    EXPECT_TRUE(converter.GetLastError().empty());
    EXPECT_NEAR(std::stod(mediatest::ProbeFormat(dir / "composed.wav").at("duration")), 1.5, 0.05);
}
