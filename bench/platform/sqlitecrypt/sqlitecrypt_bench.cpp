// The same SQLite work on a plain file and on an encrypted one (argument 1), so the cost of
// the VFS shows as the ratio between the two rows: writing 10,000 rows of 200 bytes in one
// transaction, reading them all back through a cold page cache, and opening with the key
// (the key derivation), whose peer is OpenSSL's own PBKDF2 over the same 600,000 iterations.
// Run from a Release build.
#include "platform/sqlitecrypt/sqlitecrypt.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// With 200 bytes of text per row this makes 2,000,000 bytes, the figure behind both the throughput
// and the check in ReadAllRowsCold.
constexpr int kRows = 10000;
const std::string kKey = "benchmark password";

fs::path TempFile(const char* name)
{
    // The process id keeps two runs at once apart. The benchmarks remove the whole folder when
    // they end, so each call creates it again if needed.
    const fs::path dir = fs::temp_directory_path() / ("kxcrypt-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// The plain file goes through the same VFS and differs only in having no key. The key is set
// before any statement runs on the connection. A failure aborts, so it can't pass for a fast
// result.
sqlite3* Open(const fs::path& path, bool encrypted)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        kxcrypt::VfsName()) != SQLITE_OK)
        std::abort();
    if (encrypted && kxcrypt::SetKey(db, kKey.data(), int(kKey.size())) != SQLITE_OK)
        std::abort();
    return db;
}

void Fill(sqlite3* db)
{
    // Needs a database without table t. If t exists, the script stops at CREATE TABLE, BEGIN never
    // runs, and the COMMIT below fails and aborts.
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, txt TEXT); BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(txt) VALUES(?)", -1, &st, nullptr);
    const std::string text(200, 'x');
    for (int i = 0; i < kRows; ++i) {
        // SQLITE_STATIC makes SQLite use the buffer without copying it, so text must outlive the
        // statement, which is finalized below.
        sqlite3_bind_text(st, 1, text.c_str(), int(text.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

void Insert10000Rows(benchmark::State& state)
{
    const bool encrypted = state.range(0) != 0;
    const fs::path path = TempFile(encrypted ? "insert-enc.db" : "insert-plain.db");
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting, opening and deriving the key happen with the clock stopped; filling and
        // closing are timed. The journal belongs to the database of the same name, so both go
        // together.
        fs::remove(path);
        fs::remove(path.string() + "-journal");
        sqlite3* db = Open(path, encrypted);
        state.ResumeTiming();
        Fill(db);
        sqlite3_close(db);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRows) * 200);
    fs::remove_all(path.parent_path());
}

void ReadAllRowsCold(benchmark::State& state)
{
    const bool encrypted = state.range(0) != 0;
    const fs::path path = TempFile(encrypted ? "read-enc.db" : "read-plain.db");
    fs::remove(path);
    sqlite3* filler = Open(path, encrypted);
    Fill(filler);
    sqlite3_close(filler);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = Open(path, encrypted); // a new connection: nothing cached
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT sum(length(txt)) FROM t", -1, &st, nullptr);
        // The sum proves that every row was there and was read: 10,000 x 200 = 2,000,000, which
        // fits an int.
        if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != kRows * 200)
            std::abort();
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRows) * 200);
    fs::remove_all(path.parent_path());
}

void OpenWithKey(benchmark::State& state)
{
    const fs::path path = TempFile("open.db");
    fs::remove(path);
    sqlite3* filler = Open(path, true);
    Fill(filler);
    sqlite3_close(filler);
    // Each pass opens the same filled file, so the time covers opening an existing database,
    // setting its key and closing it.
    for (auto _ : state) {
        sqlite3* db = Open(path, true);
        sqlite3_close(db);
    }
    fs::remove_all(path.parent_path());
}

void OpenSslPbkdf2(benchmark::State& state)
{
    unsigned char salt[32] = {};
    unsigned char out[32];
    for (auto _ : state) {
        // SHA-256 gives 32 bytes, so a 32-byte result takes one PBKDF2 block, 600,000 iterations
        // in all. One byte more would need a second block and double the work.
        if (PKCS5_PBKDF2_HMAC(kKey.data(), int(kKey.size()), salt, sizeof salt, 600000, EVP_sha256(),
                              sizeof out, out) != 1)
            std::abort();
        // Keeps the compiler from dropping the result as unused.
        benchmark::DoNotOptimize(out);
    }
}

} // namespace

// Arg(0) gives the plain row and Arg(1) the encrypted one.
BENCHMARK(Insert10000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllRowsCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWithKey)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSslPbkdf2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
