/*
 * Checks a custom FFmpeg input that reads a resource's blob from the database as if it were a
 * file. Rows are inserted by SQL, a context is opened on a row id, and the blob is then read at
 * three levels: through a whole media reader, through FFmpeg's buffered calls, and by calling the
 * seek and read callbacks directly. The direct calls need the state pointer that Open() creates,
 * so a context must be opened first and the pointer taken anew after reopening. Each opened
 * context keeps its own position, while the bytes come from the database on each read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/kxsqlitedb.h"
#include "model/resources/kxresourcedbcontext.h"
#include "model/resources/kxresourcestable.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// A resources table in a real file with rows written straight through SQL.
struct BlobTable
{
    // The manager does not load its item list here, since the contexts find their row by id. Rows
    // can therefore be inserted after it is built.
    explicit BlobTable(const fs::path& path)
    {
        EXPECT_EQ(db.Open(path.string(), wxString()), 0);
        EXPECT_TRUE(kxCreateResourcesTable(&db));
        table = std::make_unique<CKXResourcesTableMan>(&db, &section, nullptr, 10000);
    }
    ~BlobTable()
    {
        // The manager uses db, so it is destroyed before the database closes.
        table.reset();
        db.Close();
    }
    void Insert(int id, const std::vector<uint8_t>& bytes)
    {
        wxSQLiteStatement stmt =
            db.Prepare("INSERT INTO [resources] ([id], [name], [type], [data]) VALUES(?, 'clip', 16, ?);");
        stmt.Bind(1, id);
        stmt.Bind(2, bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(stmt.Execute(), 1);
    }

    wxSQLiteDatabase db;
    wxCriticalSection section;
    std::unique_ptr<CKXResourcesTableMan> table;
};

// The i / 251 term breaks the 256-byte period that i * 7 alone would have: byte 0 is 0, and byte
// 256 is 1792 + 1 = 1793, stored as 1. Data read from an offset wrong by 256 therefore does not
// match.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Returns the pointer FFmpeg passes to the callbacks, so tests can call them without its buffering
// in between. The context must be open, because GetIOContext() is null before that.
void* State(CKXResourceDBContext& ctx)
{
    return ctx.GetIOContext()->opaque;
}

} // namespace

TEST(ResourceDBContext, ReaderGetsTheFilesDurationFromTheBlob)
{
    kxtest::TempDir tmp;
    const fs::path clip = tmp / "clip.mp4";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2.4", "-f", "lavfi",
                                      "-i", "sine=frequency=440:duration=2.4", "-c:v", "mpeg4", "-c:a", "aac",
                                      "-movflags", "+faststart"},
                                     clip));
    BlobTable t(tmp / "project.db");
    t.Insert(10001, mediatest::ReadFile(clip));

    // Declared after the table, so it is destroyed first and its context does not outlive the
    // manager it reads through.
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(wxString(), std::make_unique<CKXResourceDBContext>(t.table.get(), 10001)))
        << reader.GetLastError();
    // The probe reports seconds and the reader milliseconds, so 2.4 becomes 2400.
    const double probed = std::stod(mediatest::ProbeFormat(clip).at("duration")) * 1000.0;
    EXPECT_NEAR(reader.GetDuration(), probed, 1.0);
    EXPECT_TRUE(reader.HasVideo());
    EXPECT_TRUE(reader.HasAudio());
    EXPECT_GT(mediatest::ReadVideoFrame(reader), 0);
    // Seeking near the end re-reads the blob at an offset.
    EXPECT_TRUE(reader.SeekExact(2000.0));
    EXPECT_GT(mediatest::ReadVideoFrame(reader), 0);
    // At 25 frames per second a frame lasts 40 ms, so the position may be off by one frame at
    // most.
    EXPECT_NEAR(reader.GetVideoPosition(), 2000.0, 40.0);
}

TEST(ResourceDBContext, SeeksAndReadsStayInsideTheBlob)
{
    kxtest::TempDir tmp;
    BlobTable t(tmp / "project.db");
    const std::vector<uint8_t> bytes = Pattern(10000);
    t.Insert(10001, bytes);

    CKXResourceDBContext ctx(t.table.get(), 10001);
    EXPECT_EQ(ctx.GetIOContext(), nullptr);
    ASSERT_TRUE(ctx.Open());
    // Used up to the second Open() below, which replaces the state this points to.
    void* state = State(ctx);

    // The size query leaves the position where it was.
    EXPECT_EQ(CKXResourceDBContext::Seek(state, 100, SEEK_SET), 100);
    EXPECT_EQ(CKXResourceDBContext::Seek(state, 0, AVSEEK_SIZE), 10000);
    // FFmpeg gets the size through the same seek callback, which must again leave the position at
    // 100.
    EXPECT_EQ(avio_size(ctx.GetIOContext()), 10000);
    EXPECT_EQ(CKXResourceDBContext::Seek(state, 0, SEEK_CUR), 100);

    struct Case
    {
        int64_t offset;
        int whence;
        int64_t result; // and then the position
        int64_t position;
    };
    // The rows depend on their order, as each starts where the one before left the position. From
    // 10000, -1 from the end gives 9999, and -9999 from there gives 0. The huge offsets must be
    // refused without wrapping: 1 << 32 cut to 32 bits would be 0 and look valid. The last row
    // uses an unknown whence, which gets its own error code.
    const Case cases[] = {
        {10000, SEEK_SET, 10000, 10000}, // exactly at the end is allowed
        {10001, SEEK_SET, -1, 10000},    // beyond it is refused, position kept
        {-1, SEEK_END, 9999, 9999},
        {1, SEEK_END, -1, 9999},
        {-9999, SEEK_CUR, 0, 0},
        {-1, SEEK_CUR, -1, 0},
        {INT64_MAX, SEEK_CUR, -1, 0},
        {INT64_MIN, SEEK_END, -1, 0},
        {int64_t{1} << 32, SEEK_SET, -1, 0},
        {5, 7, AVERROR(EINVAL), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKXResourceDBContext::Seek(state, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        // Moving by 0 from the current position reads the position without changing it.
        EXPECT_EQ(CKXResourceDBContext::Seek(state, 0, SEEK_CUR), c.position) << c.offset << " " << c.whence;
    }

    std::vector<uint8_t> buffer(4096);
    ASSERT_EQ(CKXResourceDBContext::Seek(state, 9000, SEEK_SET), 9000);
    // From 9000 only 10000 - 9000 = 1000 bytes remain, so the read is short. The next one reports
    // the end as AVERROR_EOF and not as 0 bytes.
    EXPECT_EQ(CKXResourceDBContext::ReadPacket(state, buffer.data(), 4096), 1000);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 1000, bytes.begin() + 9000));
    EXPECT_EQ(CKXResourceDBContext::ReadPacket(state, buffer.data(), 4096), AVERROR_EOF);

    // Through FFmpeg's buffered reads: the whole blob, in order.
    ASSERT_TRUE(ctx.Open());
    // Ten bytes more than the blob holds, so a read running past its end would show in the count.
    std::vector<uint8_t> all(bytes.size() + 10);
    EXPECT_EQ(avio_read(ctx.GetIOContext(), all.data(), static_cast<int>(all.size())), 10000);
    all.resize(10000);
    EXPECT_EQ(all, bytes);
    EXPECT_EQ(avio_seek(ctx.GetIOContext(), 1234, SEEK_SET), 1234);
    EXPECT_EQ(avio_r8(ctx.GetIOContext()), bytes[1234]);
}

TEST(ResourceDBContext, MissingRowReopenAndCloneEachStartAfresh)
{
    kxtest::TempDir tmp;
    BlobTable t(tmp / "project.db");
    const std::vector<uint8_t> bytes = Pattern(3000);
    t.Insert(10001, bytes);

    // Opening succeeds even though no row has this id; the context then acts as an empty stream of
    // size 0.
    CKXResourceDBContext missing(t.table.get(), 10077);
    ASSERT_TRUE(missing.Open());
    uint8_t byte = 0;
    EXPECT_EQ(CKXResourceDBContext::Seek(State(missing), 0, AVSEEK_SIZE), 0);
    EXPECT_EQ(CKXResourceDBContext::ReadPacket(State(missing), &byte, 1), AVERROR_EOF);

    CKXResourceDBContext ctx(t.table.get(), 10001);
    ASSERT_TRUE(ctx.Open());
    // Moves away from 0, so that a position surviving the reopen would be noticed.
    ASSERT_EQ(CKXResourceDBContext::Seek(State(ctx), 2000, SEEK_SET), 2000);
    // A second open replaces the context (the first one's buffer and state are freed; the
    // leak checker of the test build says so) and reads from 0 again.
    ASSERT_TRUE(ctx.Open());
    EXPECT_EQ(CKXResourceDBContext::Seek(State(ctx), 0, SEEK_CUR), 0);

    std::unique_ptr<CKXMediaIOContext> clone = ctx.Clone();
    EXPECT_EQ(clone->GetIOContext(), nullptr);
    ASSERT_TRUE(clone->Open());
    // Moves the original after the clone was opened. The clone must still read from 0, and the
    // data tells them apart: byte 0 is 0, byte 500 is 3501 modulo 256 = 173.
    ASSERT_EQ(CKXResourceDBContext::Seek(State(ctx), 500, SEEK_SET), 500);
    std::vector<uint8_t> a(10), b(10);
    EXPECT_EQ(CKXResourceDBContext::ReadPacket(clone->GetIOContext()->opaque, b.data(), 10), 10);
    EXPECT_EQ(CKXResourceDBContext::ReadPacket(State(ctx), a.data(), 10), 10);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), bytes.begin() + 500));
    EXPECT_TRUE(std::equal(b.begin(), b.end(), bytes.begin()));

    // The database may change between reads: each read opens the blob anew.
    ASSERT_EQ(t.db.Execute("UPDATE [resources] SET [data] = zeroblob(3000) WHERE [id] = 10001;"), 1);
    // Continues at 510, where the old pattern had non-zero bytes, so zeros can come only from the
    // updated row.
    EXPECT_EQ(CKXResourceDBContext::ReadPacket(State(ctx), a.data(), 10), 10);
    EXPECT_EQ(a, std::vector<uint8_t>(10, 0));
}

// Initialising this variable registers the environment before main() runs the tests, which gtest
// requires. gtest takes ownership of the object, so it is not deleted here.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
