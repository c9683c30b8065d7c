// Password protection for SQLite files without a second SQLite library in the process: a VFS
// layered over the default one that encrypts pages, rollback journals and temporary files.
//
// An encrypted database starts with a 4096-byte header of our own (magic, format version,
// salt, KDF parameters, key-check value); the pages follow. The key is PBKDF2-HMAC-SHA256 of
// the password bytes; data is AES-256-XTS in 512-byte units tweaked by their offset. A plain
// file ("SQLite format 3") passes through unchanged. A database opened with no key, the wrong
// key, or a key for a plain file reads as zeros, so its first statement fails with
// SQLITE_NOTADB like a page codec given the wrong key.
#pragma once

#include <sqlite3.h>

namespace kxcrypt {

// Registers the VFS once (any thread) and returns its name for sqlite3_open_v2. The VFS is
// never made the default: other users of the system SQLite in the process stay unaffected.
const char* VfsName();

// Hands the key of the "main" database of db (opened through VfsName()) to its file. Checking
// the key reads the header; a wrong key is not an error here but shows on the first read.
// An empty key leaves the file as opened. Returns an SQLite result code.
int SetKey(sqlite3* db, const void* key, int len);

// Rewrites the "main" database of db with a new key (len 0: unencrypted) through the backup
// API into a sibling file, renames that into place and switches db's file over to it, so db
// and its prepared statements stay valid. db must be in autocommit mode with no statement
// running; other connections to the file must be closed (they would keep the replaced file).
// An empty key on an unencrypted file changes nothing. Returns an SQLite result code.
int ChangeKey(sqlite3* db, const void* key, int len);

// Whether the "main" database of db is stored encrypted (false also when it cannot tell).
bool IsEncrypted(sqlite3* db);

} // namespace kxcrypt
