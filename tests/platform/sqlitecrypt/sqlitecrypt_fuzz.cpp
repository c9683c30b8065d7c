// libFuzzer target for what the VFS reads from outside: a file that may or may not carry our
// header, opened with or without a key (built with Clang only):
//   CXX=clang++ cmake -S . -B build/fuzz -DPELLORA_TESTS=ON -DPELLORA_SANITIZE=ON
//   build/fuzz/bin/fuzz_platform_sqlitecrypt
// Input: one flags byte (1: put our magic in front, 2: open with a key), then the file bytes.
#include "platform/sqlitecrypt/sqlitecrypt.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const std::string path = "/tmp/kxcrypt-fuzz-" + std::to_string(::getpid()) + ".db";
    std::remove((path + "-journal").c_str());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    static const char magic[16] = {'K', 'X', 'C', 'R', 'Y', 'P', 'T', ' ',
                                   'S', 'Q', 'L', 'i', 't', 'e', 0, 0};
    if (data[0] & 1)
        std::fwrite(magic, 1, sizeof magic, out);
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, kxcrypt::VfsName()) == SQLITE_OK) {
        if (data[0] & 2)
            kxcrypt::SetKey(db, "k", 1);
        sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA integrity_check; SELECT * FROM sqlite_master;", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS f(x); INSERT INTO f VALUES(zeroblob(700));",
                     nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    return 0;
}
