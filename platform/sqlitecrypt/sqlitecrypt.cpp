#include "platform/sqlitecrypt/sqlitecrypt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The SHA-256 state functions are deprecated in OpenSSL 3 in favour of EVP, whose contexts
// cannot be copied without an allocation; the key derivation copies two states per iteration.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kxcrypt {
namespace {

constexpr const char* kVfsName = "kxcrypt";

// Header layout, little-endian. The HMAC covers bytes [0, kOffCheck).
constexpr unsigned char kMagic[16] = {'K', 'X', 'C', 'R', 'Y', 'P', 'T', ' ',
                                      'S', 'Q', 'L', 'i', 't', 'e', 0, 0};
constexpr int kHeaderSize = 4096;
constexpr int kUnit = 512;
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kKdfPbkdf2Sha256 = 1;
constexpr uint32_t kCipherAes256Xts = 1;
constexpr int kSaltSize = 32;
constexpr int kOffVersion = 16;
constexpr int kOffHeaderSize = 20;
constexpr int kOffUnit = 24;
constexpr int kOffKdf = 28;
constexpr int kOffIterations = 32;
constexpr int kOffCipher = 36;
constexpr int kOffSalt = 40;
constexpr int kOffCheck = 96;
constexpr int kCheckSize = 32;
// Stored in the header, so it can grow for new files without breaking old ones. The
// power-loss sweep builds the layer with a low count: it opens files thousands of times.
#ifdef KXCRYPT_NEW_FILE_ITERATIONS
constexpr uint32_t kIterations = KXCRYPT_NEW_FILE_ITERATIONS;
#else
constexpr uint32_t kIterations = 600000;
#endif
// A crafted header must not make opening hang.
constexpr uint32_t kMaxIterations = 10000000;

constexpr int kXtsKeySize = 64;
constexpr int kDerivedSize = kXtsKeySize + 32; // XTS key pair, then the key-check key

// Our own file-control opcodes, far above SQLite's.
constexpr int kFcntlSetKey = 0x6b780001;
constexpr int kFcntlSwap = 0x6b780002;
constexpr int kFcntlState = 0x6b780003;
constexpr int kFcntlHeader = 0x6b780004;

// Separates the tweak spaces of files that share a key. Journals written before data units
// were always stored whole used kKindJournalShortTail; they are still read.
enum Kind : unsigned char {
    kKindDb = 0,
    kKindJournalShortTail = 1,
    kKindTemp = 3,
    kKindJournal = 4,
};

// The first bytes of every rollback journal header (SQLite's file format).
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

enum class Mode {
    Plain,     // passes through
    Encrypted, // key known, data encrypted from `offset` on
    Locked,    // encrypted without a usable key (or a key given for a plain file)
};

void PutLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool AllZero(const unsigned char* p, int len)
{
    return std::all_of(p, p + len, [](unsigned char b) { return b == 0; });
}

// The parameters every header of this format holds, one after the other from kOffVersion
// (the iteration count, which varies, aside).
bool FixedFieldsIntact(const unsigned char* header)
{
    return GetLE32(header + kOffVersion) == kFormatVersion && GetLE32(header + kOffHeaderSize) == kHeaderSize &&
           GetLE32(header + kOffUnit) == kUnit && GetLE32(header + kOffKdf) == kKdfPbkdf2Sha256 &&
           GetLE32(header + kOffCipher) == kCipherAes256Xts;
}

// Whether the first bytes of a file are a header of this format, whole or damaged: its magic
// or its fixed parameters as written. One damaged byte leaves the other; no SQLite file has
// either (its page size field would read 256).
bool IsOurHeader(const unsigned char* head, std::size_t size)
{
    return (size >= sizeof kMagic && std::memcmp(head, kMagic, sizeof kMagic) == 0) ||
           (size >= std::size_t(kOffCipher + 4) && FixedFieldsIntact(head));
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// What tells one file's units from another's under the same key: its kind, and for
// temporary files, which share one process-wide key, random bytes of their own.
struct Tweak {
    unsigned char kind = kKindDb;
    std::array<unsigned char, 7> salt{};
};

// The two AES-256-XTS contexts of one key. XTS schedules the keys per direction.
class Cipher
{
public:
    explicit Cipher(const unsigned char* key64)
    {
        std::memcpy(m_key.data(), key64, m_key.size());
        m_enc.reset(EVP_CIPHER_CTX_new());
        m_dec.reset(EVP_CIPHER_CTX_new());
        m_ok = m_enc && m_dec &&
               EVP_EncryptInit_ex(m_enc.get(), EVP_aes_256_xts(), nullptr, key64, nullptr) == 1 &&
               EVP_DecryptInit_ex(m_dec.get(), EVP_aes_256_xts(), nullptr, key64, nullptr) == 1;
    }
    ~Cipher() { OPENSSL_cleanse(m_key.data(), m_key.size()); }
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    bool Ok() const { return m_ok; }
    const unsigned char* Key() const { return m_key.data(); }

    // One whole unit in place.
    bool Crypt(bool encrypt, uint64_t unit, const Tweak& tweak, unsigned char* data)
    {
        return Run(encrypt ? m_enc.get() : m_dec.get(), unit, tweak, data, kUnit);
    }

    // The last unit of a journal of the earlier layout, len bytes long: XTS over its length,
    // or, below one block, masked with a block of its own tweak.
    bool DecryptShortTail(uint64_t unit, unsigned char* data, int len)
    {
        Tweak tweak;
        tweak.kind = kKindJournalShortTail;
        if (len >= 16)
            return Run(m_dec.get(), unit, tweak, data, len);
        unsigned char mask[16] = {};
        tweak.kind |= 0x80;
        if (!Run(m_enc.get(), unit, tweak, mask, 16))
            return false;
        for (int i = 0; i < len; ++i)
            data[i] ^= mask[i];
        return true;
    }

private:
    static bool Run(EVP_CIPHER_CTX* ctx, uint64_t unit, const Tweak& tweak, unsigned char* data,
                    int len)
    {
        unsigned char iv[16] = {};
        for (int i = 0; i < 8; ++i)
            iv[i] = static_cast<unsigned char>(unit >> (8 * i));
        iv[8] = tweak.kind;
        std::memcpy(iv + 9, tweak.salt.data(), tweak.salt.size());
        int outl = 0;
        return EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv, -1) == 1 &&
               EVP_CipherUpdate(ctx, data, &outl, data, len) == 1 && outl == len;
    }

    std::array<unsigned char, kXtsKeySize> m_key{};
    CtxPtr m_enc, m_dec;
    bool m_ok = false;
};

// Key bytes wiped before their memory is freed. Moving hands the buffer over: a short
// std::string would leave a copy in the object it was moved from.
class Secret
{
public:
    Secret() = default;
    Secret(const void* data, size_t len) : m_len(len)
    {
        if (len > 0) {
            m_bytes = std::make_unique<unsigned char[]>(len);
            std::memcpy(m_bytes.get(), data, len);
        }
    }
    Secret(Secret&& other) noexcept
        : m_bytes(std::move(other.m_bytes)), m_len(std::exchange(other.m_len, 0))
    {
    }
    Secret& operator=(Secret&& other) noexcept
    {
        if (this != &other) {
            Clear();
            m_bytes = std::move(other.m_bytes);
            m_len = std::exchange(other.m_len, 0);
        }
        return *this;
    }
    ~Secret() { Clear(); }

    void Clear()
    {
        if (m_bytes)
            OPENSSL_cleanse(m_bytes.get(), m_len);
        m_bytes.reset();
        m_len = 0;
    }
    const unsigned char* Data() const { return m_bytes.get(); }
    int Size() const { return int(m_len); }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    size_t m_len = 0;
};

struct Derived {
    std::array<unsigned char, kDerivedSize> bytes{};
    ~Derived() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// PBKDF2-HMAC-SHA256 (RFC 8018) for one output block. The HMAC pads are hashed once and
// their states copied in every iteration: OpenSSL's own PBKDF2 allocates digest contexts per
// iteration, which costs more than the hashing natively and many times it under
// AddressSanitizer.
bool Pbkdf2Sha256(const void* password, int len, const unsigned char* salt, uint32_t iterations,
                  unsigned char* out)
{
    std::array<unsigned char, SHA256_CBLOCK> block{};
    if (len > SHA256_CBLOCK)
        SHA256(static_cast<const unsigned char*>(password), size_t(len), block.data());
    else if (len > 0)
        std::memcpy(block.data(), password, size_t(len));
    SHA256_CTX inner, outer, work;
    std::array<unsigned char, SHA256_CBLOCK> pad{};
    for (size_t i = 0; i < pad.size(); ++i)
        pad[i] = block[i] ^ 0x36;
    bool ok = SHA256_Init(&inner) == 1 && SHA256_Update(&inner, pad.data(), pad.size()) == 1;
    for (size_t i = 0; i < pad.size(); ++i)
        pad[i] = block[i] ^ 0x5c;
    ok = ok && SHA256_Init(&outer) == 1 && SHA256_Update(&outer, pad.data(), pad.size()) == 1;

    std::array<unsigned char, SHA256_DIGEST_LENGTH> u{};
    // U1 = HMAC(password, salt || INT(1)); Ui = HMAC(password, Ui-1); the result XORs them.
    static const unsigned char blockIndex[4] = {0, 0, 0, 1};
    work = inner;
    ok = ok && SHA256_Update(&work, salt, kSaltSize) == 1 &&
         SHA256_Update(&work, blockIndex, sizeof blockIndex) == 1 && SHA256_Final(u.data(), &work) == 1;
    work = outer;
    ok = ok && SHA256_Update(&work, u.data(), u.size()) == 1 && SHA256_Final(u.data(), &work) == 1;
    std::memcpy(out, u.data(), u.size());
    for (uint32_t i = 1; ok && i < iterations; ++i) {
        work = inner;
        ok = SHA256_Update(&work, u.data(), u.size()) == 1 && SHA256_Final(u.data(), &work) == 1;
        work = outer;
        ok = ok && SHA256_Update(&work, u.data(), u.size()) == 1 && SHA256_Final(u.data(), &work) == 1;
        for (size_t j = 0; j < u.size(); ++j)
            out[j] ^= u[j];
    }
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(pad.data(), pad.size());
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&work, sizeof work);
    return ok;
}

// PBKDF2 yields one SHA-256 block (asking it for more would repeat all iterations per
// block); the XTS key pair and the key-check key are expanded from it with HMAC and labels.
bool DeriveKey(const void* key, int len, const unsigned char* salt, uint32_t iterations,
               Derived& out)
{
    std::array<unsigned char, 32> master{};
    bool ok = Pbkdf2Sha256(key, len, salt, iterations, master.data());
    static const char* const labels[] = {"kxcrypt xts key 1", "kxcrypt xts key 2",
                                         "kxcrypt key check"};
    for (int i = 0; ok && i < 3; ++i) {
        unsigned int outl = 0;
        ok = HMAC(EVP_sha256(), master.data(), int(master.size()),
                  reinterpret_cast<const unsigned char*>(labels[i]), std::strlen(labels[i]),
                  out.bytes.data() + 32 * i, &outl) &&
             outl == 32;
    }
    OPENSSL_cleanse(master.data(), master.size());
    return ok;
}

bool CheckValue(const Derived& d, const unsigned char* header, unsigned char* out)
{
    unsigned int outl = 0;
    return HMAC(EVP_sha256(), d.bytes.data() + kXtsKeySize, 32, header, kOffCheck, out, &outl) &&
           outl == kCheckSize;
}

// A fresh header for key; fills derived. False when the crypto library fails.
bool MakeHeader(const void* key, int len, std::vector<unsigned char>& header, Derived& derived)
{
    header.assign(kHeaderSize, 0);
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    PutLE32(&header[kOffVersion], kFormatVersion);
    PutLE32(&header[kOffHeaderSize], kHeaderSize);
    PutLE32(&header[kOffUnit], kUnit);
    PutLE32(&header[kOffKdf], kKdfPbkdf2Sha256);
    PutLE32(&header[kOffIterations], kIterations);
    PutLE32(&header[kOffCipher], kCipherAes256Xts);
    if (RAND_bytes(&header[kOffSalt], kSaltSize) != 1)
        return false;
    return DeriveKey(key, len, &header[kOffSalt], kIterations, derived) &&
           CheckValue(derived, header.data(), &header[kOffCheck]);
}

// A header this layer can use: its parameters as written, the bytes between the salt and the
// key-check value zeros. What else the key check covers (the salt, the count) cannot be
// told from a wrong key.
bool HeaderUsable(const unsigned char* header)
{
    const uint32_t iterations = GetLE32(header + kOffIterations);
    return FixedFieldsIntact(header) && iterations > 0 && iterations <= kMaxIterations &&
           AllZero(header + kOffSalt + kSaltSize, kOffCheck - kOffSalt - kSaltSize);
}

enum class HeaderCheck { Match, WrongKey, Unusable, Failed };

HeaderCheck CheckHeader(const unsigned char* header, const void* key, int len, Derived& derived)
{
    const uint32_t iterations = GetLE32(header + kOffIterations);
    if (!HeaderUsable(header))
        return HeaderCheck::Unusable;
    unsigned char check[kCheckSize];
    if (!DeriveKey(key, len, header + kOffSalt, iterations, derived) ||
        !CheckValue(derived, header, check))
        return HeaderCheck::Failed;
    return CRYPTO_memcmp(check, header + kOffCheck, kCheckSize) == 0 ? HeaderCheck::Match
                                                                      : HeaderCheck::WrongKey;
}

// Process-wide random key of temporary files: they never outlive the process.
const unsigned char* TempKey()
{
    static std::array<unsigned char, kXtsKeySize> key{};
    static const bool ok = [] {
        do {
            if (RAND_bytes(key.data(), kXtsKeySize) != 1)
                return false;
        } while (CRYPTO_memcmp(key.data(), key.data() + 32, 32) == 0);
        return true;
    }();
    return ok ? key.data() : nullptr;
}

struct FileState {
    Mode mode = Mode::Plain;
    Tweak tweak;
    sqlite3_int64 offset = 0; // where the encrypted data starts (the header's size, or 0)
    bool shortTail = false;   // a journal of the earlier layout, read until it is rewritten
    std::unique_ptr<Cipher> cipher;
    std::vector<unsigned char> pendingHeader; // written before the first data of a new file
    Secret pendingKey;                        // kept only while the header is pending
    bool isMainDb = false;
    bool damagedHeader = false; // a header of ours that cannot be used, whatever the key
    const char* name = nullptr;
    int flags = 0;
    int lock = SQLITE_LOCK_NONE;
    std::vector<unsigned char> scratch;
};

void ClearPending(FileState& st)
{
    st.pendingHeader.clear();
    st.pendingKey.Clear();
}

struct CryptFile {
    sqlite3_file base;
    FileState* st;
    sqlite3_file* real; // lives in the same allocation, after this struct
};

sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
CryptFile* Crypt(sqlite3_file* f) { return reinterpret_cast<CryptFile*>(f); }

int RealSize(CryptFile* f, sqlite3_int64* size) { return f->real->pMethods->xFileSize(f->real, size); }

// Every unit is stored whole, encrypted over all its 512 bytes, so that bytes once written keep
// their ciphertext while the file grows past them. A size that ends inside a unit is kept in
// the stored size: that unit is followed by as many spare bytes as it holds. Whole-unit sizes,
// those of every database, are stored as they are.
sqlite3_int64 StoredSize(sqlite3_int64 size) { return size % kUnit ? size + kUnit : size; }

sqlite3_int64 SizeFromStored(sqlite3_int64 stored)
{
    return stored % kUnit ? std::max<sqlite3_int64>(0, stored - kUnit) : stored;
}

int LogicalSize(CryptFile* f, sqlite3_int64* size)
{
    int rc = RealSize(f, size);
    if (rc == SQLITE_OK) {
        *size = std::max<sqlite3_int64>(0, *size - f->st->offset);
        if (!f->st->shortTail)
            *size = SizeFromStored(*size);
    }
    return rc;
}

// Reads and decrypts the units from start on into out, len bytes: whole units, but for the
// short last unit of a journal of the earlier layout. A unit stored as zeros (a hole left
// where the file grew past its end) reads as zeros: no unit encrypts to that.
int ReadUnits(CryptFile* f, sqlite3_int64 start, int len, unsigned char* out)
{
    FileState& st = *f->st;
    int rc = f->real->pMethods->xRead(f->real, out, len, st.offset + start);
    if (rc != SQLITE_OK)
        return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_IOERR_READ : rc;
    for (int pos = 0; pos < len; pos += kUnit) {
        const uint64_t unit = uint64_t(start + pos) / kUnit;
        const int n = std::min(kUnit, len - pos);
        const bool ok = n < kUnit           ? st.cipher->DecryptShortTail(unit, out + pos, n)
                        : AllZero(out + pos, n) ? true
                                                : st.cipher->Crypt(false, unit, st.tweak, out + pos);
        if (!ok)
            return SQLITE_IOERR_READ;
    }
    return SQLITE_OK;
}

int EncryptedRead(CryptFile* f, void* buf, int amt, sqlite3_int64 off)
{
    sqlite3_int64 size = 0;
    int rc = LogicalSize(f, &size);
    if (rc != SQLITE_OK)
        return rc;
    auto* dst = static_cast<unsigned char*>(buf);
    if (off >= size) {
        std::memset(dst, 0, size_t(amt));
        return SQLITE_IOERR_SHORT_READ;
    }
    const sqlite3_int64 end = std::min<sqlite3_int64>(off + amt, size);
    if (off % kUnit == 0 && amt % kUnit == 0 && end == off + amt) {
        // Whole pages, the common case: decrypt in the caller's buffer.
        return ReadUnits(f, off, amt, dst);
    }
    const sqlite3_int64 spanStart = off / kUnit * kUnit;
    sqlite3_int64 spanEnd = (end - 1) / kUnit * kUnit + kUnit;
    if (f->st->shortTail)
        spanEnd = std::min(spanEnd, size);
    auto& scratch = f->st->scratch;
    scratch.resize(size_t(spanEnd - spanStart));
    rc = ReadUnits(f, spanStart, int(spanEnd - spanStart), scratch.data());
    if (rc != SQLITE_OK)
        return rc;
    std::memcpy(dst, scratch.data() + (off - spanStart), size_t(end - off));
    if (end < off + amt) {
        std::memset(dst + (end - off), 0, size_t(off + amt - end));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int WritePendingHeader(CryptFile* f)
{
    auto& header = f->st->pendingHeader;
    if (header.empty())
        return SQLITE_OK;
    int rc = f->real->pMethods->xWrite(f->real, header.data(), int(header.size()), 0);
    if (rc == SQLITE_OK)
        ClearPending(*f->st);
    return rc;
}

// A journal of the earlier layout is read as it is; SQLite writes to a journal only once its
// old contents are done with, so the first write or truncation starts it afresh.
int StartAfresh(CryptFile* f)
{
    FileState& st = *f->st;
    if (!st.shortTail)
        return SQLITE_OK;
    int rc = f->real->pMethods->xTruncate(f->real, st.offset);
    if (rc == SQLITE_OK) {
        st.shortTail = false;
        st.tweak.kind = kKindJournal;
    }
    return rc;
}

// Writes [off, off + amt) of a file of size bytes. Only the units the write touches are
// rewritten: a gap before off stays a hole, and the last unit of the old size keeps its
// ciphertext unless the write reaches into it.
int EncryptedWrite(CryptFile* f, const void* buf, int amt, sqlite3_int64 off)
{
    int rc = WritePendingHeader(f);
    if (rc == SQLITE_OK)
        rc = StartAfresh(f);
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK)
        rc = LogicalSize(f, &size);
    if (rc != SQLITE_OK || amt <= 0)
        return rc;
    FileState& st = *f->st;
    const sqlite3_int64 end = off + amt;
    const sqlite3_int64 spanStart = off / kUnit * kUnit;
    const sqlite3_int64 spanEnd = (end - 1) / kUnit * kUnit + kUnit;
    const bool grows = end > size;
    // Spare bytes after the last unit carry a new size that ends inside it.
    const int spare = grows ? int(end % kUnit) : 0;
    auto& scratch = st.scratch;
    scratch.assign(size_t(spanEnd - spanStart + spare), 0);

    // Old contents of a first or last unit the write covers only in part; past the old size
    // a unit reads as zeros.
    auto loadOld = [&](sqlite3_int64 unitStart) {
        if (unitStart >= size)
            return SQLITE_OK;
        unsigned char* unit = scratch.data() + (unitStart - spanStart);
        int rc = ReadUnits(f, unitStart, kUnit, unit);
        if (rc == SQLITE_OK && size < unitStart + kUnit)
            std::memset(unit + (size - unitStart), 0, size_t(unitStart + kUnit - size));
        return rc;
    };
    const sqlite3_int64 lastUnit = spanEnd - kUnit;
    if (off > spanStart)
        rc = loadOld(spanStart);
    if (rc == SQLITE_OK && end < spanEnd && (lastUnit != spanStart || off == spanStart))
        rc = loadOld(lastUnit);
    if (rc != SQLITE_OK)
        return SQLITE_IOERR_WRITE;

    std::memcpy(scratch.data() + (off - spanStart), buf, size_t(amt));
    for (sqlite3_int64 pos = 0; pos < spanEnd - spanStart; pos += kUnit) {
        if (!st.cipher->Crypt(true, uint64_t(spanStart + pos) / kUnit, st.tweak, scratch.data() + pos))
            return SQLITE_IOERR_WRITE;
    }
    rc = f->real->pMethods->xWrite(f->real, scratch.data(), int(scratch.size()), st.offset + spanStart);
    // A write that fills the old last unit exactly drops the spare bytes after it.
    if (rc == SQLITE_OK && grows && spare == 0 && StoredSize(size) > end)
        rc = f->real->pMethods->xTruncate(f->real, st.offset + end);
    return rc;
}

int EncryptedTruncate(CryptFile* f, sqlite3_int64 newSize)
{
    int rc = StartAfresh(f);
    if (rc == SQLITE_OK && newSize > 0)
        rc = WritePendingHeader(f);
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK)
        rc = LogicalSize(f, &size);
    if (rc != SQLITE_OK || newSize == size)
        return rc;
    FileState& st = *f->st;
    const sqlite3_int64 unitStart = newSize / kUnit * kUnit;
    const int keep = int(newSize - unitStart);
    std::vector<unsigned char> tail;
    if (keep > 0 && newSize < size) {
        // The new last unit keeps zeros past the new end, so a later write past it leaves
        // zeros between.
        tail.assign(size_t(kUnit + keep), 0);
        rc = ReadUnits(f, unitStart, kUnit, tail.data());
        if (rc != SQLITE_OK)
            return SQLITE_IOERR_TRUNCATE;
        std::memset(tail.data() + keep, 0, size_t(kUnit - keep));
        if (!st.cipher->Crypt(true, uint64_t(unitStart) / kUnit, st.tweak, tail.data()))
            return SQLITE_IOERR_TRUNCATE;
    }
    // Growing leaves holes, and the spare bytes of the old size are zeros: both read as zeros.
    rc = f->real->pMethods->xTruncate(f->real, st.offset + StoredSize(newSize));
    if (rc == SQLITE_OK && !tail.empty())
        rc = f->real->pMethods->xWrite(f->real, tail.data(), int(tail.size()), st.offset + unitStart);
    return rc;
}

int ApplyKey(CryptFile* f, const void* key, int len);

// A file that was empty when its key came may have been created since by another
// connection, with a salt of its own: its header then decides, never ours.
int Resync(CryptFile* f)
{
    FileState& st = *f->st;
    if (st.pendingHeader.empty())
        return SQLITE_OK;
    sqlite3_int64 size = 0;
    int rc = RealSize(f, &size);
    if (rc != SQLITE_OK || size == 0)
        return rc;
    const Secret key = std::move(st.pendingKey);
    return ApplyKey(f, key.Data(), key.Size());
}

// ---- io methods ----

// After a failed re-open the file has no real file behind it; every call then fails.
bool Gone(CryptFile* f) { return f->real->pMethods == nullptr; }

int xClose(sqlite3_file* file)
{
    CryptFile* f = Crypt(file);
    int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    ClearPending(*f->st);
    delete f->st;
    f->st = nullptr;
    return rc;
}

int xRead(sqlite3_file* file, void* buf, int amt, sqlite3_int64 off)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_READ;
    if (int rc = Resync(f))
        return rc;
    switch (f->st->mode) {
    case Mode::Plain:
        return f->real->pMethods->xRead(f->real, buf, amt, off);
    case Mode::Encrypted:
        return EncryptedRead(f, buf, amt, off);
    case Mode::Locked:
        break;
    }
    if (!f->st->isMainDb) {
        // A journal of a database without its key must not look empty: SQLite would take a
        // hot journal for stale and discard it.
        return SQLITE_NOTADB;
    }
    // Zeros make SQLite's page 1 check answer SQLITE_NOTADB, as a page codec does with a
    // wrong key, while opening (which reads the header before any key is given) succeeds.
    std::memset(buf, 0, size_t(amt));
    return SQLITE_IOERR_SHORT_READ;
}

int xWrite(sqlite3_file* file, const void* buf, int amt, sqlite3_int64 off)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_WRITE;
    if (int rc = Resync(f))
        return rc;
    switch (f->st->mode) {
    case Mode::Plain:
        return f->real->pMethods->xWrite(f->real, buf, amt, off);
    case Mode::Encrypted:
        return EncryptedWrite(f, buf, amt, off);
    case Mode::Locked:
        break;
    }
    return SQLITE_READONLY;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_TRUNCATE;
    if (int rc = Resync(f))
        return rc;
    switch (f->st->mode) {
    case Mode::Plain:
        return f->real->pMethods->xTruncate(f->real, size);
    case Mode::Encrypted:
        return EncryptedTruncate(f, size);
    case Mode::Locked:
        break;
    }
    return SQLITE_READONLY;
}

int xSync(sqlite3_file* file, int flags)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_FSYNC;
    return f->real->pMethods->xSync(f->real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_FSTAT;
    if (int rc = Resync(f))
        return rc;
    const bool stored = f->st->mode == Mode::Encrypted || f->st->offset > 0;
    int rc = stored ? LogicalSize(f, size) : RealSize(f, size);
    // A damaged header reads as a one-page file, so SQLite reports "not a database"
    // instead of offering to create a new one in its place.
    if (rc == SQLITE_OK && *size == 0 && f->st->mode == Mode::Locked && f->st->isMainDb)
        *size = kUnit;
    return rc;
}

int xLock(sqlite3_file* file, int lock)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_LOCK;
    int rc = f->real->pMethods->xLock(f->real, lock);
    if (rc == SQLITE_OK)
        f->st->lock = lock;
    return rc;
}

int xUnlock(sqlite3_file* file, int lock)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_UNLOCK;
    int rc = f->real->pMethods->xUnlock(f->real, lock);
    if (rc == SQLITE_OK)
        f->st->lock = lock;
    return rc;
}

int xCheckReservedLock(sqlite3_file* file, int* out)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}

int SetKeyOnFile(CryptFile* f, const void* key, int len);
int SwapFile(CryptFile* f, const char* newPath, const void* key, int len);

struct SetKeyArgs {
    const void* key;
    int len;
};
struct SwapArgs {
    const char* path;
    const void* key;
    int len;
};

int xFileControl(sqlite3_file* file, int op, void* arg)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_NOTFOUND;
    switch (op) {
    case kFcntlSetKey: {
        auto* a = static_cast<SetKeyArgs*>(arg);
        return f->st->isMainDb ? SetKeyOnFile(f, a->key, a->len) : SQLITE_MISUSE;
    }
    case kFcntlSwap: {
        auto* a = static_cast<SwapArgs*>(arg);
        return f->st->isMainDb ? SwapFile(f, a->path, a->key, a->len) : SQLITE_MISUSE;
    }
    case kFcntlState:
        *static_cast<int*>(arg) = static_cast<int>(f->st->mode);
        return SQLITE_OK;
    case kFcntlHeader:
        *static_cast<int*>(arg) = static_cast<int>(f->st->damagedHeader ? Header::Damaged
                                                   : f->st->offset > 0  ? Header::Protected
                                                                        : Header::Plain);
        return SQLITE_OK;
    case SQLITE_FCNTL_PRAGMA: {
        // Refused here, with a message, rather than left to SQLite, which would keep the old
        // mode without a word, or, where it may use WAL, fail later on the WAL file.
        auto** a = static_cast<char**>(arg);
        if (f->st->isMainDb && f->st->mode != Mode::Plain && a[2] &&
            sqlite3_stricmp(a[1], "journal_mode") == 0 && sqlite3_stricmp(a[2], "wal") == 0) {
            a[0] = sqlite3_mprintf("WAL journal mode is not available for password-protected files");
            return SQLITE_ERROR;
        }
        break;
    }
    case SQLITE_FCNTL_SIZE_HINT:
    case SQLITE_FCNTL_CHUNK_SIZE:
        // Pre-allocated space would change the stored size, which carries the size of the data.
        if (f->st->mode != Mode::Plain)
            return SQLITE_OK;
        break;
    default:
        break;
    }
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int xSectorSize(sqlite3_file* file)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return kUnit;
    int size = f->real->pMethods->xSectorSize(f->real);
    if (f->st->mode == Mode::Plain)
        return size;
    return (std::max(size, kUnit) + kUnit - 1) / kUnit * kUnit;
}

int xDeviceCharacteristics(sqlite3_file* file)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return 0;
    int caps = f->real->pMethods->xDeviceCharacteristics(f->real);
    if (f->st->mode == Mode::Plain)
        return caps;
    // A small write rewrites its whole 512-byte unit, so neighbouring bytes are not safe from
    // a torn write and appends are no longer pure appends: SQLite then pads journal headers
    // to whole sectors and never appends into a unit it has already synced.
    return caps & ~(SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_SAFE_APPEND |
                    SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_ATOMIC512 | SQLITE_IOCAP_ATOMIC1K |
                    SQLITE_IOCAP_ATOMIC2K | SQLITE_IOCAP_ATOMIC4K | SQLITE_IOCAP_ATOMIC8K |
                    SQLITE_IOCAP_ATOMIC16K | SQLITE_IOCAP_ATOMIC32K | SQLITE_IOCAP_ATOMIC64K |
                    SQLITE_IOCAP_BATCH_ATOMIC);
}

int xShmMap(sqlite3_file* file, int pg, int pgsz, int extend, void volatile** pp)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_SHMMAP;
    return f->real->pMethods->xShmMap(f->real, pg, pgsz, extend, pp);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_IOERR_SHMLOCK;
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* file)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return;
    f->real->pMethods->xShmBarrier(f->real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_OK;
    return f->real->pMethods->xShmUnmap(f->real, deleteFlag);
}

int xFetch(sqlite3_file* file, sqlite3_int64 off, int amt, void** pp)
{
    CryptFile* f = Crypt(file);
    if (Gone(f) || f->st->mode != Mode::Plain || f->real->pMethods->iVersion < 3) {
        *pp = nullptr; // mapped pages would bypass decryption; SQLite falls back to xRead
        return SQLITE_OK;
    }
    return f->real->pMethods->xFetch(f->real, off, amt, pp);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 off, void* p)
{
    CryptFile* f = Crypt(file);
    if (Gone(f))
        return SQLITE_OK;
    if (f->st->mode != Mode::Plain || f->real->pMethods->iVersion < 3)
        return SQLITE_OK;
    return f->real->pMethods->xUnfetch(f->real, off, p);
}

const sqlite3_io_methods kMethods = {
    3,         xClose,      xRead,        xWrite,    xTruncate,          xSync,
    xFileSize, xLock,       xUnlock,      xCheckReservedLock, xFileControl,
    xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap,
    xFetch,    xUnfetch,
};

// Reads what the main database file is: plain, empty, or ours (its header into header).
enum class Content { Empty, Plain, Ours, Damaged };

Content ReadContent(CryptFile* f, std::vector<unsigned char>& header)
{
    sqlite3_int64 size = 0;
    if (RealSize(f, &size) != SQLITE_OK)
        return Content::Damaged;
    if (size == 0)
        return Content::Empty;
    unsigned char head[kOffCipher + 4] = {};
    const int got = int(std::min<sqlite3_int64>(size, sizeof head));
    int rc = f->real->pMethods->xRead(f->real, head, got, 0);
    if (rc != SQLITE_OK || !IsOurHeader(head, std::size_t(got)))
        return Content::Plain;
    if (size < kHeaderSize || std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return Content::Damaged;
    header.resize(kHeaderSize);
    rc = f->real->pMethods->xRead(f->real, header.data(), kHeaderSize, 0);
    return rc == SQLITE_OK ? Content::Ours : Content::Damaged;
}

// Decides the main database file's mode from its contents and the key (len 0: none).
int ApplyKey(CryptFile* f, const void* key, int len)
{
    FileState& st = *f->st;
    std::vector<unsigned char> header;
    const Content content = ReadContent(f, header);
    st.cipher.reset();
    ClearPending(st);
    st.offset = 0;
    st.mode = Mode::Plain;
    st.damagedHeader = content == Content::Damaged || (content == Content::Ours && !HeaderUsable(header.data()));
    switch (content) {
    case Content::Empty:
        if (len > 0) {
            // A new file: the header goes out with the first page.
            Derived d;
            if (!MakeHeader(key, len, st.pendingHeader, d))
                return SQLITE_ERROR;
            st.pendingKey = Secret(key, size_t(len));
            st.cipher = std::make_unique<Cipher>(d.bytes.data());
            if (!st.cipher->Ok())
                return SQLITE_ERROR;
            st.offset = kHeaderSize;
            st.mode = Mode::Encrypted;
        }
        return SQLITE_OK;
    case Content::Plain:
        if (len > 0)
            st.mode = Mode::Locked;
        return SQLITE_OK;
    case Content::Damaged:
        st.offset = kHeaderSize;
        st.mode = Mode::Locked;
        return SQLITE_OK;
    case Content::Ours:
        break;
    }
    st.offset = kHeaderSize;
    st.mode = Mode::Locked;
    if (len <= 0)
        return SQLITE_OK;
    Derived d;
    switch (CheckHeader(header.data(), key, len, d)) {
    case HeaderCheck::Match:
        st.cipher = std::make_unique<Cipher>(d.bytes.data());
        if (!st.cipher->Ok())
            return SQLITE_ERROR;
        st.mode = Mode::Encrypted;
        return SQLITE_OK;
    case HeaderCheck::WrongKey:
    case HeaderCheck::Unusable:
        return SQLITE_OK;
    case HeaderCheck::Failed:
        break;
    }
    return SQLITE_ERROR;
}

int SetKeyOnFile(CryptFile* f, const void* key, int len)
{
    if (f->st->lock != SQLITE_LOCK_NONE)
        return SQLITE_MISUSE;
    return ApplyKey(f, key, len);
}

int SyncDirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SQLITE_IOERR_DIR_FSYNC;
    int rc = ::fsync(fd) == 0 ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
    ::close(fd);
    return rc;
}

int SwapFile(CryptFile* f, const char* newPath, const void* key, int len)
{
    FileState& st = *f->st;
    if (st.lock != SQLITE_LOCK_NONE || !st.name)
        return SQLITE_BUSY;
    // The rewritten file keeps the permissions of the one it replaces.
    struct stat info {};
    if (::stat(st.name, &info) == 0)
        ::chmod(newPath, info.st_mode & 07777);
    if (std::rename(newPath, st.name) != 0)
        return SQLITE_IOERR;
    SyncDirectoryOf(st.name);
    // The open descriptor still points at the replaced file; reopen by name.
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(sqlite3_vfs_find(kVfsName)->pAppData);
    f->real->pMethods->xClose(f->real);
    f->real->pMethods = nullptr;
    int outFlags = 0;
    int rc = real->xOpen(real, st.name, f->real, st.flags & ~SQLITE_OPEN_EXCLUSIVE, &outFlags);
    if (rc != SQLITE_OK) {
        // Without a file every further call must fail cleanly rather than touch freed state.
        st.mode = Mode::Locked;
        return rc;
    }
    return ApplyKey(f, key, len);
}

// A journal of the earlier layout: its first unit decrypts, under that layout's tweak, to a
// journal header or to the zeros SQLite leaves over a finished one.
void DetectShortTail(CryptFile* f)
{
    FileState& st = *f->st;
    sqlite3_int64 size = 0;
    if (RealSize(f, &size) != SQLITE_OK || size < 8)
        return;
    unsigned char unit[kUnit];
    const int n = int(std::min<sqlite3_int64>(size, kUnit));
    if (f->real->pMethods->xRead(f->real, unit, n, 0) != SQLITE_OK)
        return;
    Tweak earlier;
    earlier.kind = kKindJournalShortTail;
    const bool ok = n < kUnit ? st.cipher->DecryptShortTail(0, unit, n)
                              : st.cipher->Crypt(false, 0, earlier, unit);
    if (ok && (std::memcmp(unit, kJournalMagic, sizeof kJournalMagic) == 0 || AllZero(unit, 8))) {
        st.shortTail = true;
        st.tweak = earlier;
    }
}

// The copy a re-key writes beside the database; one left by a re-key that did not finish is
// never a database anyone uses, and may hold the plain text of a protected file.
std::string ReKeyCopyOf(const std::string& dbPath) { return dbPath + "-rekey"; }

void RemoveReKeyCopy(sqlite3_vfs* real, const std::string& dbPath)
{
    const std::string copy = ReKeyCopyOf(dbPath);
    real->xDelete(real, copy.c_str(), 0);
    real->xDelete(real, (copy + "-journal").c_str(), 0);
}

// ---- vfs methods ----

int vOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    CryptFile* f = Crypt(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->st = new (std::nothrow) FileState;
    if (!f->st)
        return SQLITE_NOMEM;
    sqlite3_vfs* real = RealVfs(vfs);
    int rc = real->xOpen(real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        delete f->st;
        f->st = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    FileState& st = *f->st;
    st.name = name;
    st.flags = flags;
    f->base.pMethods = &kMethods;

    auto fail = [&](int code) {
        xClose(file);
        f->base.pMethods = nullptr;
        return code;
    };
    const bool isTemp = !name || (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL |
                                           SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TRANSIENT_DB));
    if (isTemp) {
        // Temporary files share one key; random bytes of their own keep equal contents at
        // equal offsets of two files apart.
        const unsigned char* key = TempKey();
        if (key)
            st.cipher = std::make_unique<Cipher>(key);
        if (!st.cipher || !st.cipher->Ok() ||
            RAND_bytes(st.tweak.salt.data(), int(st.tweak.salt.size())) != 1)
            return fail(SQLITE_CANTOPEN);
        st.tweak.kind = kKindTemp;
        st.mode = Mode::Encrypted;
        return SQLITE_OK;
    }
    if (flags & SQLITE_OPEN_MAIN_DB) {
        st.isMainDb = true;
        if (flags & SQLITE_OPEN_READWRITE)
            RemoveReKeyCopy(real, name);
        rc = ApplyKey(f, nullptr, 0);
        return rc == SQLITE_OK ? rc : fail(rc);
    }
    if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) {
        // Journals follow their database, found through the pager's own file object.
        sqlite3_file* db = sqlite3_database_file_object(name);
        if (db && db->pMethods == &kMethods) {
            const FileState& main = *Crypt(db)->st;
            // The WAL's index (-shm) would be plain shared memory, readable by anyone who may
            // read the file: protected files keep rollback journals.
            if ((flags & SQLITE_OPEN_WAL) && main.mode != Mode::Plain)
                return fail(SQLITE_CANTOPEN);
            st.mode = main.mode;
            if (main.mode == Mode::Encrypted) {
                st.cipher = std::make_unique<Cipher>(main.cipher->Key());
                if (!st.cipher->Ok())
                    return fail(SQLITE_CANTOPEN);
                st.tweak.kind = kKindJournal;
                DetectShortTail(f);
            }
        }
    }
    return SQLITE_OK;
}

int vDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int vAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int vFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out)
{
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, n, out);
}
void* vDlOpen(sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); }
void vDlError(sqlite3_vfs* vfs, int n, char* msg) { RealVfs(vfs)->xDlError(RealVfs(vfs), n, msg); }
void (*vDlSym(sqlite3_vfs* vfs, void* h, const char* sym))(void)
{
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), h, sym);
}
void vDlClose(sqlite3_vfs* vfs, void* h) { RealVfs(vfs)->xDlClose(RealVfs(vfs), h); }
int vRandomness(sqlite3_vfs* vfs, int n, char* out)
{
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), n, out);
}
int vSleep(sqlite3_vfs* vfs, int us) { return RealVfs(vfs)->xSleep(RealVfs(vfs), us); }
int vCurrentTime(sqlite3_vfs* vfs, double* t) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), t); }
int vGetLastError(sqlite3_vfs* vfs, int n, char* msg)
{
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), n, msg);
}
int vCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* t)
{
    sqlite3_vfs* real = RealVfs(vfs);
    if (real->iVersion >= 2 && real->xCurrentTimeInt64)
        return real->xCurrentTimeInt64(real, t);
    double d = 0;
    int rc = real->xCurrentTime(real, &d);
    *t = static_cast<sqlite3_int64>(d * 86400000.0);
    return rc;
}

sqlite3_vfs* Registered()
{
    static sqlite3_vfs vfs{};
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK)
            return;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real)
            return;
        vfs.iVersion = 2;
        vfs.szOsFile = int(sizeof(CryptFile)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = kVfsName;
        vfs.pAppData = real;
        vfs.xOpen = vOpen;
        vfs.xDelete = vDelete;
        vfs.xAccess = vAccess;
        vfs.xFullPathname = vFullPathname;
        vfs.xDlOpen = vDlOpen;
        vfs.xDlError = vDlError;
        vfs.xDlSym = vDlSym;
        vfs.xDlClose = vDlClose;
        vfs.xRandomness = vRandomness;
        vfs.xSleep = vSleep;
        vfs.xCurrentTime = vCurrentTime;
        vfs.xGetLastError = vGetLastError;
        vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
        ok = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    });
    return ok ? &vfs : nullptr;
}

int MainState(sqlite3* db, Mode& mode)
{
    int state = 0;
    int rc = sqlite3_file_control(db, "main", kFcntlState, &state);
    mode = static_cast<Mode>(state);
    return rc;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

} // namespace

const char* VfsName()
{
    sqlite3_vfs* vfs = Registered();
    return vfs ? vfs->zName : nullptr;
}

int SetKey(sqlite3* db, const void* key, int len)
{
    if (!db || len < 0 || (len > 0 && !key))
        return SQLITE_MISUSE;
    if (len == 0)
        return SQLITE_OK;
    SetKeyArgs args{key, len};
    return sqlite3_file_control(db, "main", kFcntlSetKey, &args);
}

bool IsEncrypted(sqlite3* db)
{
    Mode mode = Mode::Plain;
    return db && MainState(db, mode) == SQLITE_OK && mode != Mode::Plain;
}

Header HeaderOf(sqlite3* db)
{
    int state = int(Header::Plain);
    if (!db || sqlite3_file_control(db, "main", kFcntlHeader, &state) != SQLITE_OK)
        return Header::Plain;
    return static_cast<Header>(state);
}

bool LooksLikeHeader(const void* head, std::size_t size)
{
    return head && IsOurHeader(static_cast<const unsigned char*>(head), size);
}

bool KeyAccepted(sqlite3* db)
{
    Mode mode = Mode::Plain;
    return db && MainState(db, mode) == SQLITE_OK && mode == Mode::Encrypted;
}

int ChangeKey(sqlite3* db, const void* key, int len)
{
    if (!db || len < 0 || (len > 0 && !key))
        return SQLITE_MISUSE;
    Mode mode = Mode::Plain;
    int rc = MainState(db, mode);
    if (rc != SQLITE_OK)
        return rc;
    if (mode == Mode::Plain && len == 0)
        return SQLITE_OK;
    if (mode == Mode::Locked)
        return SQLITE_NOTADB;
    if (!sqlite3_get_autocommit(db))
        return SQLITE_BUSY;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        if (sqlite3_stmt_busy(s))
            return SQLITE_BUSY;
    }
    const char* path = sqlite3_db_filename(db, "main");
    if (!path || !*path)
        return SQLITE_MISUSE;
    const std::string target = ReKeyCopyOf(path);
    sqlite3_vfs* real = RealVfs(sqlite3_vfs_find(VfsName()));
    RemoveReKeyCopy(real, path);
    // Owner-only before a byte goes in: without a new password it holds the plain text. The
    // swap gives it the permissions of the file it replaces.
    const int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return SQLITE_CANTOPEN;
    ::close(fd);

    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE,
                         VfsName());
    std::unique_ptr<sqlite3, DbCloser> dst(raw);
    if (rc == SQLITE_OK)
        rc = SetKey(dst.get(), key, len);
    // The copy is thrown away if anything fails, so it needs no journal of its own.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(dst.get(), "PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(dst.get(), "main", db, "main");
        if (!backup) {
            rc = sqlite3_errcode(dst.get());
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finish = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_close(dst.release());
    if (rc == SQLITE_OK) {
        SwapArgs args{target.c_str(), key, len};
        rc = sqlite3_file_control(db, "main", kFcntlSwap, &args);
    }
    if (rc != SQLITE_OK) {
        dst.reset();
        RemoveReKeyCopy(real, path);
    }
    return rc;
}

} // namespace kxcrypt
