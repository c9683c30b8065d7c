// Password protection for SQLite files without a second SQLite library in the process: a VFS
// layered over the default one that encrypts pages, rollback journals and temporary files.
//
// An encrypted database starts with a 4096-byte header of our own (magic, format version,
// salt, KDF parameters, key-check value); the pages follow. The key is PBKDF2-HMAC-SHA256 of
// the password bytes, 600,000 iterations for new files (the header keeps each file's count).
// Data is AES-256-XTS in 512-byte units tweaked by their offset, each unit always encrypted
// whole, so bytes once written keep their ciphertext while a file grows past them (a size
// that ends inside a unit is carried by spare bytes after it). A protected file's journal
// follows it; WAL is refused for it, since the WAL index would be plain shared memory.
// Temporary files use a process-wide random key and random tweak bytes of their own. A plain
// file ("SQLite format 3") passes through unchanged. A database opened with no key, the wrong
// key, or a key for a plain file reads as zeros, so its first statement fails with
// SQLITE_NOTADB like a page codec given the wrong key.
//
// Threat model: the contents stay confidential from someone who has the file (a copied project,
// a lost disk) but not the password. Nothing is authenticated: XTS does not detect a unit that
// was changed (it decrypts to noise) or replayed from an older copy of the same file at the
// same offset (it decrypts to the old contents). Sizes, the header and which units changed
// between two copies of a file stay visible.
#pragma once

#include <cstddef>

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
// API into a sibling file ("-rekey", owner-only until it replaces the database, and removed
// when the database is next opened if the process died first), renames that into place and
// switches db's file over to it, so db and its prepared statements stay valid. db must be in
// autocommit mode with no statement running; other connections to the file must be closed
// (they would keep the replaced file). An empty key on an unencrypted file changes nothing.
// Returns an SQLite result code.
int ChangeKey(sqlite3* db, const void* key, int len);

// Whether the "main" database of db is stored encrypted (false also when it cannot tell).
bool IsEncrypted(sqlite3* db);

// Whether the key given to the "main" database of db passed its header's key check: pages
// that still do not read are then damaged, not locked by another password.
bool KeyAccepted(sqlite3* db);

// What the file of the "main" database of db starts with, whatever the key: no header of ours
// (a plain or an empty file, or no file this layer knows), a header it can use (a key that
// fails its check is then a wrong key, or one whose salt or key-check value was damaged: the
// two cannot be told apart), or a header it recognises as its own but cannot use (cut short,
// parameters or its zero bytes changed).
enum class Header { Plain, Protected, Damaged };
Header HeaderOf(sqlite3* db);

// Whether the first size bytes of a file are such a header, usable or damaged.
bool LooksLikeHeader(const void* head, std::size_t size);

} // namespace kxcrypt
