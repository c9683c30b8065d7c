// The rendering protocol between the main program and kxhtmlrenderer: segment names, the
// records both sides exchange and the queues that carry them. Both programs include this
// header and nothing else of each other, so the layouts below are the whole contract.
//
// Threads: a KXRenderQueue is used by one thread at a time on each side (the client's
// lock, the renderer's single thread); the records it hands out live in the segment.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/interprocess/indexes/iset_index.hpp>
#include <boost/interprocess/managed_external_buffer.hpp>
#include <boost/interprocess/mem_algo/rbtree_best_fit.hpp>
#include <boost/interprocess/offset_ptr.hpp>

// A spin lock of one 32-bit word in shared memory (0 free, else the holder's process id).
// A holder that died is seen at once and its lock taken over; a holder that lives but
// never lets go makes every taker give up after kKXLockTimeout.
class KXSpinMutex
{
public:
    KXSpinMutex() = default;
    KXSpinMutex(const KXSpinMutex&) = delete;
    KXSpinMutex& operator=(const KXSpinMutex&) = delete;

    bool try_lock() noexcept;
    bool try_lock_for(std::chrono::milliseconds timeout) noexcept;
    // For the segment's allocator, which cannot take a failure: throws
    // boost::interprocess::lock_exception when the time-out passes.
    void lock();
    void unlock() noexcept;

private:
    std::atomic<std::uint32_t> m_word{0};
};

// The recursive variant the segment's name index needs: the owner is the holding thread's
// system-wide thread id, so two processes never mistake each other for the owner; a
// thread that ended holding it loses it as above.
class KXRecursiveSpinMutex
{
public:
    KXRecursiveSpinMutex() = default;
    KXRecursiveSpinMutex(const KXRecursiveSpinMutex&) = delete;
    KXRecursiveSpinMutex& operator=(const KXRecursiveSpinMutex&) = delete;

    bool try_lock() noexcept;
    void lock();
    void unlock() noexcept;

private:
    std::atomic<std::uint32_t> m_owner{0};
    std::uint32_t m_count = 0;
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "shared-memory locks need lock-free atomics");

inline constexpr std::chrono::milliseconds kKXLockTimeout{500};

struct KXSpinMutexFamily
{
    using mutex_type = KXSpinMutex;
    using recursive_mutex_type = KXRecursiveSpinMutex;
};

// The managed part of a segment file mapped by KXRenderQueue (see kxSharedSegmentPath).
using KXRenderSegment = boost::interprocess::basic_managed_external_buffer<
    char, boost::interprocess::rbtree_best_fit<KXSpinMutexFamily>, boost::interprocess::iset_index>;

template <class T>
using KXRenderPtr = boost::interprocess::offset_ptr<T>;

// Request kinds and answer statuses.
enum : std::int32_t {
    kKXRenderKindRender = 1,
    kKXRenderKindMeasure = 2,
    kKXRenderKindQuit = 3,
    kKXRenderStatusDone = 3,
    kKXRenderStatusFailed = 4,
};

inline constexpr std::size_t kKXRequestSegmentSize = 512000;
inline constexpr std::size_t kKXResultSegmentSize = 48000000;
inline constexpr const char* kKXRendererInfoName = "lwrenderoptsv3";

// In each segment; its mutex guards that segment's list and nothing else.
struct KXRendererInfo
{
    std::int32_t state = 0; // request segment: 1 once the renderer's engine is ready
    KXSpinMutex mutex;
};
static_assert(sizeof(KXRendererInfo) == 8 && alignof(KXRendererInfo) == 4);

struct KXRenderRequestMsg
{
    std::int32_t kind = 0;
    // Echoed by the answer, so an answer that comes too late is never taken for a newer one.
    std::uint32_t sequence = 0;
    KXRenderPtr<char16_t> text; // NUL-terminated UTF-16 in the request segment, or null
    std::int32_t width = 0;
    std::int32_t widthLimit = 0;
    std::int32_t height = 0;
    float scale = 1.0f;
    std::uint8_t fit = 1;
};
static_assert(sizeof(KXRenderRequestMsg) == 40 && alignof(KXRenderRequestMsg) == 8);

struct KXRenderResultMsg
{
    std::int32_t kind = 0;
    std::int32_t status = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t extra = 0;
    std::int32_t byteCount = 0;
    KXRenderPtr<std::uint8_t> pixels; // width x height premultiplied BGRA, top row first
    std::uint32_t sequence = 0;
};
static_assert(sizeof(KXRenderResultMsg) == 40 && alignof(KXRenderResultMsg) == 8);

// The single-instance channel's record, carried by the same kind of queue: a later start of
// the program hands the first one a code and a NUL-terminated UTF-16 text.
struct KXIPCMSGData
{
    std::int32_t code = 0;
    KXRenderPtr<char16_t> text;
};
static_assert(sizeof(KXIPCMSGData) == 16 && alignof(KXIPCMSGData) == 8);

// Shared segments are files in a folder only their user may enter: $XDG_RUNTIME_DIR when it
// is the user's own and closed to everyone else, otherwise a folder of the user's own below
// /dev/shm, made 0700, and when another user made that one first, a folder made 0700 in the
// user's cache folder. Empty when none can be trusted: then no segment is made or opened.
std::string kxSharedSegmentFolder();
// The file of the segment name in that folder; empty without a folder or for a name with a
// path separator.
std::string kxSharedSegmentPath(const std::string& name);
// Removes the segment file of that name, if any.
void kxRemoveSharedSegment(const std::string& name);
// A segment file starts with this many bytes of its own header (a magic number written once
// the segment is complete, and the file's size); the managed part follows.
inline constexpr std::size_t kKXSegmentHeaderSize = 64;

// "<appid><suffix>_<uid>_<token>", for example "Pellora4.1.0_request_1000_3fa9...".
std::string kxRenderSegmentName(std::string_view appId, std::string_view suffix, std::string_view token);
// 32 lower-case hex digits from the system's random source.
std::string kxNewRenderToken();
// What may reach a segment name from a command line: no path separators, no surprises.
bool kxIsValidRenderAppId(std::string_view appId);
bool kxIsValidRenderToken(std::string_view token);

// UTF-16 for the request text; code points that UTF-16 cannot carry become U+FFFD.
std::u16string kxToUTF16(std::wstring_view text);
// UTF-8 for the engine; unpaired surrogates become U+FFFD.
std::string kxUTF16ToUTF8(std::u16string_view text);

// The list of a segment: a ring of offset pointers to records, oldest first. A full ring
// refuses more; a ring whose indexes were scribbled over is emptied, never walked.
inline constexpr std::uint32_t kKXRenderListSlots = 128;
template <class Msg>
struct KXRenderList
{
    std::uint32_t head = 0;
    std::uint32_t count = 0;
    KXRenderPtr<Msg> slots[kKXRenderListSlots];
};

// Why a segment could not be made or opened: the shared-memory library's error code, the
// system's, and the library's text for them.
struct KXSegmentError
{
    int libraryCode = 0;
    int nativeCode = 0;
    std::string text;
};

// One segment with its list of offset pointers to Msg records and its KXRendererInfo. Every pointer read from the segment is checked against it first.
template <class Msg>
class KXRenderQueue
{
public:
    using List = KXRenderList<Msg>;

    // The renderer's side: removes a segment file of that name left by a crashed process,
    // then creates it exclusively, owner-only, with an empty list. Null when any part cannot
    // be made. Where the system or the library refused, failure (when given) says why.
    static std::unique_ptr<KXRenderQueue> Create(const std::string& name, std::size_t size,
                                                 std::optional<KXSegmentError>* failure = nullptr);
    // The client's side: opens an existing segment and finds its objects. Null on failure,
    // and for a file that is not the user's own, is open to others, or was never finished
    // by its creator; failure as for Create.
    static std::unique_ptr<KXRenderQueue> Open(const std::string& name,
                                               std::optional<KXSegmentError>* failure = nullptr);
    // The creator clears the state and removes the name.
    ~KXRenderQueue();
    KXRenderQueue(const KXRenderQueue&) = delete;
    KXRenderQueue& operator=(const KXRenderQueue&) = delete;

    const std::string& Name() const { return m_name; }

    // A new record in the segment with the values of a new message; null when it is full.
    Msg* NewMessage();
    // Frees a record and the block it points to (text or pixels).
    void DestroyMessage(Msg* msg);
    // A zero-filled block of n bytes in the segment, or null.
    void* Allocate(std::size_t n);
    // Copies text with a terminating 0 unit into the segment; null when it does not fit.
    char16_t* NewText(std::u16string_view text);

    // List operations, each under the info's mutex; false or null when the lock times out.
    bool Push(Msg* msg);
    // The front record, removed from the list. A front element that points outside the
    // segment is removed and skipped.
    Msg* PopFront();
    std::optional<bool> Empty();

    // The named objects in the segment; a peer built to the same contract finds exactly
    // these two.
    std::size_t NamedObjectCount() const;

    std::int32_t State();
    bool SetState(std::int32_t state);

    // Checks that [p, p + n) lies inside the segment.
    bool Contains(const void* p, std::size_t n) const;
    // The record's text if it is null or a NUL-terminated run inside the segment.
    template <class TextMsg>
    std::optional<std::u16string_view> TextOf(const TextMsg& msg) const
    {
        return TextAt(msg.text.get());
    }
    std::optional<std::u16string_view> TextAt(const char16_t* text) const;
    // The result's pixels if they lie inside the segment and match its sizes.
    std::optional<const std::uint8_t*> PixelsOf(const KXRenderResultMsg& msg) const;

private:
    KXRenderQueue() = default;
    // Maps the open segment file fd of total bytes; false when it cannot be mapped.
    bool Map(int fd, std::size_t total);
    // p may be handed to the segment's allocator: inside it and on its alignment.
    bool IsBlock(const void* p) const;

    std::string m_name;
    bool m_owner = false;
    // The whole mapping and the managed part behind its header; sizes are ours, never
    // read back from the segment.
    void* m_map = nullptr;
    std::size_t m_mapSize = 0;
    char* m_base = nullptr;
    std::size_t m_size = 0;
    std::unique_ptr<KXRenderSegment> m_segment;
    List* m_list = nullptr;
    KXRendererInfo* m_info = nullptr;
};

using KXRequestQueue = KXRenderQueue<KXRenderRequestMsg>;
using KXResultQueue = KXRenderQueue<KXRenderResultMsg>;

extern template class KXRenderQueue<KXRenderRequestMsg>;
extern template class KXRenderQueue<KXRenderResultMsg>;
extern template class KXRenderQueue<KXIPCMSGData>;
