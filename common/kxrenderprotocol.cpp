#include "common/kxrenderprotocol.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/kxproduct.h"
#include "common/kxuniquefd.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/errors.hpp>
#include <boost/interprocess/exceptions.hpp>

namespace bip = boost::interprocess;
using namespace std::chrono_literals;

namespace {

// Short critical sections: spin with yields first, then sleep so a stuck holder costs
// nothing while the time-out runs.
template <class TryLock>
bool SpinUntil(TryLock tryLock, std::chrono::milliseconds timeout)
{
    if (tryLock())
        return true;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (int spins = 0;; ++spins) {
        if (tryLock())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        if (spins < 64)
            sched_yield();
        else
            std::this_thread::sleep_for(1ms);
    }
}

std::uint32_t ThisThreadId()
{
    return static_cast<std::uint32_t>(::gettid());
}

// A holder id whose process (or thread) no longer exists. One of another user answers
// EPERM and counts as alive.
bool HolderIsGone(std::uint32_t holder)
{
    return holder != 0 && ::kill(static_cast<pid_t>(holder), 0) != 0 && errno == ESRCH;
}

// Takes word from 0, or from a holder that died, to me.
bool TakeWord(std::atomic<std::uint32_t>& word, std::uint32_t me)
{
    std::uint32_t expected = 0;
    if (word.compare_exchange_strong(expected, me, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
    return HolderIsGone(expected)
           && word.compare_exchange_strong(expected, me, std::memory_order_acquire, std::memory_order_relaxed);
}

// In front of the managed part of every segment file; the magic is written last, so a file
// whose creator died half-way (or that is all zeros) is never taken for a segment.
struct SegmentFileHeader
{
    std::atomic<std::uint64_t> magic{0};
    std::uint64_t size = 0;
};
static_assert(sizeof(SegmentFileHeader) <= kKXSegmentHeaderSize);
constexpr std::uint64_t kSegmentMagic = 0x31474553584b4c50ull;
// Past the largest segment we make: a file of any other size is not one of ours.
constexpr std::size_t kSegmentMaxSize = 64u << 20;

bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && path[0] == '/' && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

namespace {

// Made by us with 0700, or already there: either way it is used only when it is ours.
std::string MakePrivateFolder(const std::string& path)
{
    if (path.empty() || path[0] != '/' || (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
        return {};
    return IsPrivateFolder(path) ? path : std::string();
}

// The user's cache folder, where no other user can put anything first.
std::string PrivateCacheFolder()
{
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        cache = home;
        cache += "/.cache";
    } else {
        return {};
    }
    ::mkdir(cache.c_str(), 0700);
    std::string own = cache;
    own += '/';
    own += kxPRODUCT_NAME;
    own += "-segments";
    return MakePrivateFolder(own);
}

void NoteLibraryFailure(std::optional<KXSegmentError>* failure, const bip::interprocess_exception& e)
{
    if (failure)
        *failure = KXSegmentError{static_cast<int>(e.get_error_code()), e.get_native_error(), e.what()};
}

// The segment's file and mapping are the library's job elsewhere: a system call refused here
// is told as the library tells it, from errno.
void NoteSystemFailure(std::optional<KXSegmentError>* failure)
{
    const int error = errno;
    if (failure)
        NoteLibraryFailure(failure, bip::interprocess_exception(bip::error_info(error)));
}

} // namespace

std::string kxSharedSegmentFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && IsPrivateFolder(runtime))
        return runtime;
    // Appended piece by piece: the chain of + set off a false bounds warning of the optimizer.
    std::string own = "/dev/shm/";
    own += kxPRODUCT_NAME;
    own += '-';
    own += std::to_string(::geteuid());
    if (std::string folder = MakePrivateFolder(own); !folder.empty())
        return folder;
    // Another user made that name first (or a link to somewhere): the segments go to a
    // folder below the user's own cache folder instead, slower than memory but private.
    return PrivateCacheFolder();
}

std::string kxSharedSegmentPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    const std::string folder = kxSharedSegmentFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

void kxRemoveSharedSegment(const std::string& name)
{
    const std::string path = kxSharedSegmentPath(name);
    if (!path.empty())
        ::unlink(path.c_str());
}

bool KXSpinMutex::try_lock() noexcept
{
    return TakeWord(m_word, static_cast<std::uint32_t>(::getpid()));
}

bool KXSpinMutex::try_lock_for(std::chrono::milliseconds timeout) noexcept
{
    return SpinUntil([this] { return try_lock(); }, timeout);
}

void KXSpinMutex::lock()
{
    if (!try_lock_for(kKXLockTimeout))
        throw bip::lock_exception();
}

void KXSpinMutex::unlock() noexcept
{
    m_word.store(0, std::memory_order_release);
}

bool KXRecursiveSpinMutex::try_lock() noexcept
{
    const std::uint32_t me = ThisThreadId();
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_count;
        return true;
    }
    if (!TakeWord(m_owner, me))
        return false;
    m_count = 1;
    return true;
}

void KXRecursiveSpinMutex::lock()
{
    if (!SpinUntil([this] { return try_lock(); }, kKXLockTimeout))
        throw bip::lock_exception();
}

void KXRecursiveSpinMutex::unlock() noexcept
{
    if (--m_count == 0)
        m_owner.store(0, std::memory_order_release);
}

std::string kxRenderSegmentName(std::string_view appId, std::string_view suffix, std::string_view token)
{
    std::string name(appId);
    name += suffix;
    name += '_';
    name += std::to_string(::getuid());
    name += '_';
    name += token;
    return name;
}

std::string kxNewRenderToken()
{
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

bool kxIsValidRenderAppId(std::string_view appId)
{
    if (appId.empty() || appId.size() > 100)
        return false;
    for (char c : appId) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                        || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool kxIsValidRenderToken(std::string_view token)
{
    if (token.size() < 16 || token.size() > 64)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::u16string kxToUTF16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
            out += static_cast<char16_t>(c);
        } else if (c >= 0x10000 && c <= 0x10FFFF) {
            const std::uint32_t v = c - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += u'\uFFFD';
        }
    }
    return out;
}

std::string kxUTF16ToUTF8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

template <class Msg>
bool KXRenderQueue<Msg>::Map(int fd, std::size_t total)
{
    void* map = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    m_map = map;
    m_mapSize = total;
    m_base = static_cast<char*>(map) + kKXSegmentHeaderSize;
    m_size = total - kKXSegmentHeaderSize;
    return true;
}

template <class Msg>
std::unique_ptr<KXRenderQueue<Msg>> KXRenderQueue<Msg>::Create(const std::string& name, std::size_t size,
                                                                std::optional<KXSegmentError>* failure)
{
    if (failure)
        failure->reset();
    const std::string path = kxSharedSegmentPath(name);
    if (path.empty() || size < 1024 || size > kSegmentMaxSize - kKXSegmentHeaderSize)
        return nullptr;
    ::unlink(path.c_str());
    const KXUniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return NoteSystemFailure(failure), nullptr;
    std::unique_ptr<KXRenderQueue> queue(new KXRenderQueue);
    queue->m_name = name;
    queue->m_owner = true;
    const std::size_t total = size + kKXSegmentHeaderSize;
    if (::fchmod(fd.Get(), 0600) != 0 || ::ftruncate(fd.Get(), static_cast<off_t>(total)) != 0
        || !queue->Map(fd.Get(), total))
        return NoteSystemFailure(failure), nullptr;
    try {
        queue->m_segment = std::make_unique<KXRenderSegment>(bip::create_only, queue->m_base, queue->m_size);
        KXRenderSegment& seg = *queue->m_segment;
        queue->m_list = seg.construct<List>(name.c_str())();
        queue->m_info = seg.construct<KXRendererInfo>(kKXRendererInfoName)();
    } catch (const bip::interprocess_exception& e) {
        NoteLibraryFailure(failure, e);
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    auto* header = new (queue->m_map) SegmentFileHeader;
    header->size = total;
    header->magic.store(kSegmentMagic, std::memory_order_release);
    return queue;
}

template <class Msg>
std::unique_ptr<KXRenderQueue<Msg>> KXRenderQueue<Msg>::Open(const std::string& name,
                                                              std::optional<KXSegmentError>* failure)
{
    if (failure)
        failure->reset();
    const std::string path = kxSharedSegmentPath(name);
    if (path.empty())
        return nullptr;
    const KXUniqueFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.Get(), &st) != 0)
        return NoteSystemFailure(failure), nullptr;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0 || st.st_size < static_cast<off_t>(kKXSegmentHeaderSize + 1024)
        || st.st_size > static_cast<off_t>(kSegmentMaxSize))
        return nullptr;
    std::unique_ptr<KXRenderQueue> queue(new KXRenderQueue);
    queue->m_name = name;
    const auto total = static_cast<std::size_t>(st.st_size);
    if (!queue->Map(fd.Get(), total))
        return NoteSystemFailure(failure), nullptr;
    const auto* header = static_cast<const SegmentFileHeader*>(queue->m_map);
    if (header->magic.load(std::memory_order_acquire) != kSegmentMagic || header->size != total)
        return nullptr;
    try {
        queue->m_segment = std::make_unique<KXRenderSegment>(bip::open_only, queue->m_base, queue->m_size);
        KXRenderSegment& seg = *queue->m_segment;
        queue->m_list = seg.find<List>(name.c_str()).first;
        queue->m_info = seg.find<KXRendererInfo>(kKXRendererInfoName).first;
    } catch (const bip::interprocess_exception& e) {
        NoteLibraryFailure(failure, e);
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!queue->m_list || !queue->m_info || !queue->Contains(queue->m_list, sizeof(List))
        || !queue->Contains(queue->m_info, sizeof(KXRendererInfo)))
        return nullptr;
    return queue;
}

template <class Msg>
KXRenderQueue<Msg>::~KXRenderQueue()
{
    // The list stays: a peer that still has the segment mapped may append to it or look at
    // it after we are gone, and must not walk into freed memory. The memory goes with the
    // last mapping once the name is removed; the state tells that nobody serves any more.
    if (m_owner && m_info)
        SetState(0);
    m_segment.reset();
    if (m_map)
        ::munmap(m_map, m_mapSize);
    if (m_owner)
        kxRemoveSharedSegment(m_name);
}

template <class Msg>
void* KXRenderQueue<Msg>::Allocate(std::size_t n)
{
    void* p = nullptr;
    try {
        p = m_segment->allocate(n, std::nothrow);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (p)
        std::memset(p, 0, n);
    return p;
}

template <class Msg>
Msg* KXRenderQueue<Msg>::NewMessage()
{
    void* p = Allocate(sizeof(Msg));
    return p ? new (p) Msg() : nullptr;
}

template <class Msg>
bool KXRenderQueue<Msg>::IsBlock(const void* p) const
{
    return Contains(p, 1) && reinterpret_cast<std::uintptr_t>(p) % KXRenderSegment::memory_algorithm::Alignment == 0;
}

template <class Msg>
void KXRenderQueue<Msg>::DestroyMessage(Msg* msg)
{
    // The allocator takes a pointer it never handed out for a block and would tear its own
    // bookkeeping apart: a record or block off its alignment is leaked instead.
    if (!msg || !IsBlock(msg))
        return;
    try {
        if constexpr (std::is_same_v<Msg, KXRenderResultMsg>) {
            if (msg->pixels && IsBlock(msg->pixels.get()))
                m_segment->deallocate(msg->pixels.get());
        } else {
            if (msg->text && IsBlock(msg->text.get()))
                m_segment->deallocate(msg->text.get());
        }
        m_segment->deallocate(msg);
    } catch (const std::exception&) {
        // The allocator's lock timed out: leaking the block is all that is left to do.
    }
}

template <class Msg>
char16_t* KXRenderQueue<Msg>::NewText(std::u16string_view text)
{
    if (text.size() >= m_size / sizeof(char16_t))
        return nullptr;
    auto* p = static_cast<char16_t*>(Allocate((text.size() + 1) * sizeof(char16_t)));
    if (p && !text.empty())
        std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    return p;
}

template <class Msg>
bool KXRenderQueue<Msg>::Push(Msg* msg)
{
    {
        std::unique_lock lock(m_info->mutex, kKXLockTimeout);
        if (!lock)
            return false;
        List& list = *m_list;
        if (list.head >= kKXRenderListSlots || list.count > kKXRenderListSlots)
            list.head = list.count = 0;
        if (list.count == kKXRenderListSlots)
            return false;
        list.slots[(list.head + list.count) % kKXRenderListSlots] = msg;
        ++list.count;
    }
    return true;
}

template <class Msg>
Msg* KXRenderQueue<Msg>::PopFront()
{
    std::unique_lock lock(m_info->mutex, kKXLockTimeout);
    if (!lock)
        return nullptr;
    List& list = *m_list;
    if (list.head >= kKXRenderListSlots || list.count > kKXRenderListSlots)
        list.head = list.count = 0;
    while (list.count > 0) {
        Msg* msg = list.slots[list.head].get();
        list.slots[list.head] = nullptr;
        list.head = (list.head + 1) % kKXRenderListSlots;
        --list.count;
        if (msg && reinterpret_cast<std::uintptr_t>(msg) % alignof(Msg) == 0 && Contains(msg, sizeof(Msg)))
            return msg;
    }
    return nullptr;
}

template <class Msg>
std::optional<bool> KXRenderQueue<Msg>::Empty()
{
    std::unique_lock lock(m_info->mutex, kKXLockTimeout);
    if (!lock)
        return std::nullopt;
    return m_list->count == 0 || m_list->count > kKXRenderListSlots;
}

template <class Msg>
std::size_t KXRenderQueue<Msg>::NamedObjectCount() const
{
    return m_segment ? m_segment->get_num_named_objects() : 0;
}

template <class Msg>
std::int32_t KXRenderQueue<Msg>::State()
{
    std::unique_lock lock(m_info->mutex, kKXLockTimeout);
    return lock ? m_info->state : 0;
}

template <class Msg>
bool KXRenderQueue<Msg>::SetState(std::int32_t state)
{
    std::unique_lock lock(m_info->mutex, kKXLockTimeout);
    if (!lock)
        return false;
    m_info->state = state;
    return true;
}

template <class Msg>
bool KXRenderQueue<Msg>::Contains(const void* p, std::size_t n) const
{
    const auto base = reinterpret_cast<std::uintptr_t>(m_base);
    const std::size_t size = m_size;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return at >= base && n <= size && at - base <= size - n;
}

template <class Msg>
std::optional<std::u16string_view> KXRenderQueue<Msg>::TextAt(const char16_t* text) const
{
    if (!text)
        return std::u16string_view();
    if (reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t) != 0 || !Contains(text, sizeof(char16_t)))
        return std::nullopt;
    const auto end = reinterpret_cast<std::uintptr_t>(m_base) + m_size;
    const std::size_t room = (end - reinterpret_cast<std::uintptr_t>(text)) / sizeof(char16_t);
    for (std::size_t n = 0; n < room; ++n)
        if (text[n] == 0)
            return std::u16string_view(text, n);
    return std::nullopt;
}

template <class Msg>
std::optional<const std::uint8_t*> KXRenderQueue<Msg>::PixelsOf(const KXRenderResultMsg& msg) const
{
    if (msg.status != kKXRenderStatusDone || msg.byteCount <= 0 || !msg.pixels)
        return static_cast<const std::uint8_t*>(nullptr);
    if (msg.width <= 0 || msg.height <= 0
        || static_cast<std::int64_t>(msg.width) * msg.height * 4 != msg.byteCount)
        return std::nullopt;
    const std::uint8_t* pixels = msg.pixels.get();
    if (!Contains(pixels, static_cast<std::size_t>(msg.byteCount)))
        return std::nullopt;
    return pixels;
}

template class KXRenderQueue<KXRenderRequestMsg>;
template class KXRenderQueue<KXRenderResultMsg>;
template class KXRenderQueue<KXIPCMSGData>;
