// Power loss under the encrypting layer. A fault layer between it and the operating system's
// VFS stops a workload before one of its opens, writes, truncations, syncs, deletions or
// closes, and turns the folder into what the disk could hold then: after a plain kill, every
// write so far; after a power cut, each 512-byte sector written since its file's last sync kept
// or lost, and a size the file had since that sync. The sweep stops the workload at every such
// point in turn; every state must open whole, with the content from before or after the
// transaction that was running.
//
// Renames and directory changes count as done at once: SQLite and the layer sync the directory
// where they rely on one.
#include "platform/sqlitecrypt/sqlitecrypt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSector = 512;

struct FileImage {
    std::string bytes;
    fs::perms perms = fs::perms::none;
};
using FolderImage = std::map<std::string, FileImage>; // by file name

// Read in one go: the sweep reads files tens of thousands of times.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

FolderImage ReadFolder(const fs::path& dir)
{
    FolderImage image;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file())
            image[entry.path().filename().string()] = {ReadFile(entry.path()),
                                                       entry.status().permissions()};
    }
    return image;
}

void WriteFolder(const fs::path& dir, const FolderImage& image)
{
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove(entry.path());
    for (const auto& [name, file] : image) {
        std::ofstream(dir / name, std::ios::binary)
            .write(file.bytes.data(), std::streamsize(file.bytes.size()));
        fs::permissions(dir / name, file.perms);
    }
}

// ---- the fault layer ----

struct Tracked {
    std::string synced;        // the contents at the last sync
    std::vector<size_t> sizes; // every size the file had since then
    ino_t inode = 0;
};

struct Fault {
    fs::path dir;
    bool tracking = false;
    bool dead = false;
    long ops = 0;
    long crashAt = -1;
    int powerCuts = 1; // random power-cut states made at a crash, besides the two fixed ones
    std::mt19937 rng;
    std::map<std::string, Tracked> files; // by file name, while tracking
    std::vector<FolderImage> outcomes;    // kill, then power cuts
    int step = 0;                         // the workload's step when the power went
    int currentStep = 0;
};

Fault& State()
{
    static Fault fault;
    return fault;
}

ino_t InodeOf(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::string Name(const char* path) { return fs::path(path).filename().string(); }

// A file renamed over another outside the VFS takes its synced contents along.
void Reconcile()
{
    Fault& s = State();
    std::map<ino_t, Tracked> gone;
    for (auto it = s.files.begin(); it != s.files.end();) {
        if (InodeOf(s.dir / it->first) == 0) {
            gone[it->second.inode] = std::move(it->second);
            it = s.files.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [name, tracked] : s.files) {
        const ino_t inode = InodeOf(s.dir / name);
        if (inode == tracked.inode)
            continue;
        const auto moved = gone.find(inode);
        tracked = moved != gone.end() ? std::move(moved->second) : Tracked{};
        tracked.inode = inode;
    }
}

void StartTracking()
{
    Fault& s = State();
    s.files.clear();
    for (const auto& [name, file] : ReadFolder(s.dir))
        s.files[name] = {file.bytes, {file.bytes.size()}, InodeOf(s.dir / name)};
    s.ops = 0;
    s.dead = false;
    s.tracking = true;
}

void Crash()
{
    Fault& s = State();
    Reconcile();
    s.outcomes.clear();
    s.outcomes.reserve(size_t(s.powerCuts) + 3);
    const FolderImage& live = s.outcomes.emplace_back(ReadFolder(s.dir));
    for (int cut = 0; cut < 2 + s.powerCuts; ++cut) {
        FolderImage image;
        for (const auto& [name, file] : live) {
            const auto it = s.files.find(name);
            if (it == s.files.end()) {
                image[name] = file;
                continue;
            }
            const Tracked& t = it->second;
            // The first cut loses everything unsynced; the second keeps every sector written but
            // no new size; the others pick sizes and sectors at random.
            size_t size = t.synced.size();
            if (cut > 1 && s.rng() % (t.sizes.size() + 1) != 0)
                size = t.sizes[s.rng() % t.sizes.size()];
            std::string bytes(size, '\0');
            for (size_t at = 0; at < size; at += kSector) {
                const bool written = cut == 1 || (cut > 1 && s.rng() % 2);
                const std::string& from = written ? file.bytes : t.synced;
                if (at < from.size())
                    from.copy(bytes.data() + at, std::min({kSector, size - at, from.size() - at}), at);
            }
            image[name] = {std::move(bytes), file.perms};
        }
        s.outcomes.push_back(std::move(image));
    }
    s.step = s.currentStep;
}

// Counts an operation that changes the disk; true when it must fail because the power is off.
bool PowerIsOff()
{
    Fault& s = State();
    if (s.dead)
        return true;
    if (!s.tracking)
        return false;
    Reconcile();
    if (s.ops++ == s.crashAt) {
        Crash();
        s.dead = true;
        return true;
    }
    return false;
}

void NoteSize(const std::string& name, sqlite3_file* real)
{
    Fault& s = State();
    sqlite3_int64 size = 0;
    const auto it = s.files.find(name);
    if (s.tracking && it != s.files.end() && real->pMethods->xFileSize(real, &size) == SQLITE_OK)
        it->second.sizes.push_back(size_t(size));
}

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string name; // empty for files that vanish with the process
};

FaultFile* F(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
sqlite3_file* R(sqlite3_file* f) { return F(f)->real; }

int fClose(sqlite3_file* f)
{
    if (!F(f)->name.empty())
        PowerIsOff();
    const int rc = R(f)->pMethods->xClose(R(f));
    F(f)->~FaultFile();
    return rc;
}
int fRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off)
{
    return R(f)->pMethods->xRead(R(f), buf, amt, off);
}
int fWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off)
{
    if (!F(f)->name.empty() && PowerIsOff())
        return SQLITE_IOERR_WRITE;
    const int rc = R(f)->pMethods->xWrite(R(f), buf, amt, off);
    NoteSize(F(f)->name, R(f));
    return rc;
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (!F(f)->name.empty() && PowerIsOff())
        return SQLITE_IOERR_TRUNCATE;
    const int rc = R(f)->pMethods->xTruncate(R(f), size);
    NoteSize(F(f)->name, R(f));
    return rc;
}
int fSync(sqlite3_file* f, int flags)
{
    if (F(f)->name.empty())
        return R(f)->pMethods->xSync(R(f), flags);
    if (PowerIsOff())
        return SQLITE_IOERR_FSYNC;
    // The power cut is simulated: the real disk need not wait.
    Fault& s = State();
    const auto it = s.files.find(F(f)->name);
    if (s.tracking && it != s.files.end()) {
        it->second.synced = ReadFile(s.dir / F(f)->name);
        it->second.sizes = {it->second.synced.size()};
    }
    return SQLITE_OK;
}
int fFileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
int fLock(sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); }
int fUnlock(sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); }
int fCheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
int fFileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
int fSectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int fDeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
int fShmMap(sqlite3_file* f, int pg, int pgsz, int extend, void volatile** pp)
{
    return R(f)->pMethods->xShmMap(R(f), pg, pgsz, extend, pp);
}
int fShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
}
void fShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
int fShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }
int fFetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** pp)
{
    return R(f)->pMethods->xFetch(R(f), off, amt, pp);
}
int fUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return R(f)->pMethods->xUnfetch(R(f), off, p); }

const sqlite3_io_methods kFaultMethods = {
    3,           fClose,      fRead,        fWrite,         fTruncate,          fSync,
    fFileSize,   fLock,       fUnlock,      fCheckReservedLock, fFileControl,   fSectorSize,
    fDeviceCharacteristics, fShmMap, fShmLock, fShmBarrier, fShmUnmap,        fFetch,
    fUnfetch,
};

int vFailOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = new (file) FaultFile{};
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    constexpr int kLasting = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL |
                             SQLITE_OPEN_WAL;
    if (name && (flags & kLasting))
        f->name = Name(name);
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    int rc = !f->name.empty() && PowerIsOff() ? SQLITE_CANTOPEN
                                              : real->xOpen(real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        f->~FaultFile();
        file->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    Fault& s = State();
    if (s.tracking && !f->name.empty() && !s.files.count(f->name)) {
        s.files[f->name] = {std::string(), {0}, InodeOf(s.dir / f->name)};
        NoteSize(f->name, f->real);
    }
    f->base.pMethods = &kFaultMethods;
    return SQLITE_OK;
}

int vFailDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    if (PowerIsOff())
        return SQLITE_IOERR_DELETE;
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    const int rc = real->xDelete(real, name, syncDir);
    State().files.erase(Name(name));
    return rc;
}

// Put in place before the encrypting layer registers itself over the default VFS.
const bool kFaultLayerIsDefault = [] {
    sqlite3_initialize();
    static sqlite3_vfs vfs{};
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    vfs.iVersion = 2;
    vfs.szOsFile = int(sizeof(FaultFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "fault";
    vfs.pAppData = real;
    vfs.xOpen = vFailOpen;
    vfs.xDelete = vFailDelete;
    vfs.xAccess = [](sqlite3_vfs* v, const char* n, int fl, int* out) {
        auto* r = static_cast<sqlite3_vfs*>(v->pAppData);
        return r->xAccess(r, n, fl, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs* v, const char* n, int len, char* out) {
        auto* r = static_cast<sqlite3_vfs*>(v->pAppData);
        return r->xFullPathname(r, n, len, out);
    };
    vfs.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
        auto* r = static_cast<sqlite3_vfs*>(v->pAppData);
        return r->xRandomness(r, n, out);
    };
    vfs.xSleep = [](sqlite3_vfs* v, int us) {
        auto* r = static_cast<sqlite3_vfs*>(v->pAppData);
        return r->xSleep(r, us);
    };
    vfs.xCurrentTime = [](sqlite3_vfs* v, double* t) {
        auto* r = static_cast<sqlite3_vfs*>(v->pAppData);
        return r->xCurrentTime(r, t);
    };
    vfs.xGetLastError = [](sqlite3_vfs* v, int n, char* msg) {
        auto* r = static_cast<sqlite3_vfs*>(v->pAppData);
        return r->xGetLastError(r, n, msg);
    };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
        auto* r = static_cast<sqlite3_vfs*>(v->pAppData);
        return r->xCurrentTimeInt64(r, t);
    };
    return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
}();

// ---- the sweep ----

class Connection
{
public:
    Connection(const fs::path& path, const std::string& key, int flags = SQLITE_OPEN_READWRITE)
    {
        m_rc = sqlite3_open_v2(path.c_str(), &m_db, flags, kxcrypt::VfsName());
        if (m_rc == SQLITE_OK)
            m_rc = kxcrypt::SetKey(m_db, key.data(), int(key.size()));
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Handle() const { return m_db; }
    int Exec(const std::string& sql)
    {
        return m_rc != SQLITE_OK ? m_rc : sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Column 0 of the first row, or "error <code>".
    std::string Text(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        int rc = m_rc != SQLITE_OK ? m_rc : sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
        std::string out;
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        return rc == SQLITE_ROW ? out : "error " + std::to_string(rc);
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

const std::string kContent = "SELECT count(*) || ':' || group_concat(id || '=' || v, ',') FROM t;";

// Each transaction touches most pages, and a cache of two pages makes it spill them, and so
// sync the journal, more than once: later journal records start new sections past its end.
const std::vector<std::string> kTransactions = {
    "UPDATE t SET v = v || printf('%.*c', 30 + id % 9, 'x');",
    "DELETE FROM t WHERE id % 3 = 0; INSERT INTO t(v) SELECT 'new ' || id || printf('%.*c', 90, 'y') "
    "FROM t WHERE id < 12;",
    "UPDATE t SET v = substr(v, 1, 25 + id % 11) WHERE id % 2 = 0;",
};

struct Sweep {
    std::string name;
    int pageSize = 4096;
    std::string key;     // of the file before the workload
    std::string pragmas; // run first on the workload's connection
    std::vector<std::function<bool(Connection&)>> steps;
    std::vector<std::string> keys; // keys the result may open with
};

std::function<bool(Connection&)> Transaction(const std::string& sql)
{
    return [sql](Connection& c) { return c.Exec("BEGIN;" + sql + "COMMIT;") == SQLITE_OK; };
}

std::function<bool(Connection&)> ChangeKeyTo(const std::string& key)
{
    return [key](Connection& c) {
        return kxcrypt::ChangeKey(c.Handle(), key.data(), int(key.size())) == SQLITE_OK;
    };
}

// Runs the steps until one fails; contents, when given, gets the content before and after each.
bool RunWorkload(const Sweep& sweep, const fs::path& db, std::vector<std::string>* contents)
{
    Fault& s = State();
    s.currentStep = 1;
    Connection c(db, sweep.key);
    if (c.Exec(sweep.pragmas) != SQLITE_OK)
        return false;
    if (contents)
        contents->push_back(c.Text(kContent));
    for (size_t i = 0; i < sweep.steps.size(); ++i) {
        s.currentStep = int(i) + 1;
        if (!sweep.steps[i](c))
            return false;
        if (contents)
            contents->push_back(c.Text(kContent));
    }
    return true;
}

// The folder as the crash left it must open with one of the keys, whole, with the content from
// before or after the step that was running; and no copy made for a new key may be left.
std::string Verify(const Sweep& sweep, const fs::path& db, const std::vector<std::string>& expected)
{
    const int step = State().step;
    std::string result;
    for (const std::string& key : sweep.keys) {
        Connection c(db, key);
        result = c.Text("PRAGMA integrity_check;");
        if (result == "error " + std::to_string(SQLITE_NOTADB))
            continue;
        if (result != "ok")
            break;
        const std::string content = c.Text(kContent);
        if (content != expected[size_t(step) - 1] && content != expected[size_t(step)])
            return "opens with other content during step " + std::to_string(step);
        if (fs::exists(db.string() + "-rekey"))
            return "the copy for a new key is still there after opening";
        return {};
    }
    return "integrity check: " + result;
}

// Stops the workload before each counted operation in turn; returns one line per failed state.
std::vector<std::string> RunSweep(const Sweep& sweep, const fs::path& dir, int* points)
{
    Fault& s = State();
    s.dir = dir;
    s.tracking = false;
    const fs::path db = dir / "project.db";
    {
        Connection c(db, sweep.key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        std::string fill = "PRAGMA page_size=" + std::to_string(sweep.pageSize) +
                           "; CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT); BEGIN;";
        for (int i = 0; i < 36; ++i)
            fill += "INSERT INTO t(v) VALUES('row " + std::to_string(i) + " ' || printf('%.*c', " +
                    std::to_string(60 + i * 7 % 80) + ", 'a'));";
        EXPECT_EQ(c.Exec(fill + "COMMIT;"), SQLITE_OK);
    }
    const FolderImage base = ReadFolder(dir);
    std::vector<std::string> expected;
    EXPECT_TRUE(RunWorkload(sweep, db, &expected));

    WriteFolder(dir, base);
    StartTracking();
    s.crashAt = -1;
    EXPECT_TRUE(RunWorkload(sweep, db, nullptr));
    s.tracking = false;
    *points = int(s.ops);

    std::vector<std::string> failures;
    for (long point = 0; point < *points; ++point) {
        WriteFolder(dir, base);
        s.rng.seed(unsigned(point));
        s.crashAt = point;
        StartTracking();
        RunWorkload(sweep, db, nullptr);
        s.tracking = false;
        s.dead = false;
        for (size_t outcome = 0; outcome < s.outcomes.size(); ++outcome) {
            const FolderImage& image = s.outcomes[outcome];
            std::string failure;
            const auto copy = image.find(db.filename().string() + "-rekey");
            if (copy != image.end() &&
                (copy->second.perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
                failure = "the copy for a new key is readable by others";
            WriteFolder(dir, image);
            if (failure.empty())
                failure = Verify(sweep, db, expected);
            if (!failure.empty()) {
                failures.push_back("crash point " + std::to_string(point) +
                                   (outcome == 0 ? ", kill" : ", power cut " + std::to_string(outcome)) +
                                   ": " + failure);
            }
        }
    }
    return failures;
}

void Check(const Sweep& sweep)
{
    SCOPED_TRACE(sweep.name);
    kxtest::TempDir dir;
    int points = 0;
    const std::vector<std::string> failures = RunSweep(sweep, dir.Path(), &points);
    std::string report;
    for (size_t i = 0; i < failures.size() && i < 10; ++i)
        report += "\n  " + failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed states at " << points
                                  << " crash points:" << report;
    EXPECT_GT(points, 10) << "the workload must reach the disk";
}

TEST(SqliteCryptPowerLoss, EveryCrashPointOfThreeTransactionsOpensWhole)
{
    ASSERT_TRUE(kFaultLayerIsDefault);
    std::vector<std::function<bool(Connection&)>> steps;
    for (const std::string& sql : kTransactions)
        steps.push_back(Transaction(sql));
    for (const std::string mode : {"DELETE", "PERSIST"}) {
        for (const int pageSize : {1024, 4096}) {
            Check({mode + " journal, " + std::to_string(pageSize) + "-byte pages", pageSize, "old key",
                   "PRAGMA journal_mode=" + mode + "; PRAGMA cache_size=2;", steps, {"old key"}});
        }
    }
}

TEST(SqliteCryptPowerLoss, EveryCrashPointOfAReKeyOpensWithTheOldOrTheNewKey)
{
    ASSERT_TRUE(kFaultLayerIsDefault);
    Check({"new password", 4096, "old key", "", {ChangeKeyTo("new key")}, {"new key", "old key"}});
    Check({"password removed", 4096, "old key", "", {ChangeKeyTo("")}, {"", "old key"}});
    Check({"password set", 4096, "", "", {ChangeKeyTo("new key")}, {"new key", ""}});
}

} // namespace
