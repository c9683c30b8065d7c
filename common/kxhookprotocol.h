// The capture hook protocol between the main program's capture engine and the kxhook
// library it loads: the segment, its named objects and the two record layouts. The two are
// built separately, so offsets, widths and padding below are a wire format.
//
// Threads: the settings object's lock word guards its fields and the record list on both
// sides; the segment manager locks itself for allocation. A record belongs to the library's
// worker until its pointer is on the list, and to the listener once it has taken it off.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <boost/interprocess/allocators/allocator.hpp>
#include <boost/interprocess/containers/list.hpp>
#include <boost/interprocess/indexes/flat_map_index.hpp>
#include <boost/interprocess/managed_external_buffer.hpp>
#include <boost/interprocess/mem_algo/rbtree_best_fit.hpp>

#include "common/kxrenderprotocol.h"

// The ms clock both sides stamp events with: the monotonic clock in ms, cut to 32 bits
// (the same clock as the media engine's kxGetTimeMs).
std::uint32_t kxHookClockMs();

// An 8-byte pointer stored in the segment: the low 32 bits hold the signed distance from the
// field itself to the target, the high 32 bits are 0; the value 1 is null. Copies re-base.
template <class T>
struct KXShmPtr
{
    std::uint32_t low = 1;
    std::uint32_t high = 0;

    KXShmPtr() = default;
    explicit KXShmPtr(T* p) { Set(p); }
    KXShmPtr(const KXShmPtr& other) { Set(other.Get()); }
    KXShmPtr& operator=(const KXShmPtr& other)
    {
        Set(other.Get());
        return *this;
    }

    bool IsNull() const { return low == 1 && high == 0; }
    void Set(T* p)
    {
        high = 0;
        if (!p) {
            low = 1;
            return;
        }
        const auto diff = reinterpret_cast<std::intptr_t>(p) - reinterpret_cast<std::intptr_t>(this);
        low = static_cast<std::uint32_t>(static_cast<std::int32_t>(diff));
    }
    // Where the field points, not yet checked against the segment; null for null and for a
    // value whose high half is not 0.
    T* Get() const
    {
        if (IsNull() || high != 0)
            return nullptr;
        const auto diff = static_cast<std::int32_t>(low);
        return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(this) + diff);
    }
};
static_assert(sizeof(KXShmPtr<char16_t>) == 8);

// The settings object "lwoptsv3". Every field before the lock word is read and written only
// while the lock word is held.
struct KXHookSettings
{
    std::uint32_t startTime = 0;
    std::int32_t pausedTotal = 0;
    std::uint32_t pauseStart = 0;
    std::int32_t publishMode = 1; // 1 everything, 2 keyboard only (paused), 3 nothing (stopping)
    std::int32_t captureX = 0;
    std::int32_t captureY = 0;
    std::int32_t captureWidth = 0;
    std::int32_t captureHeight = 0;
    std::int32_t captureMode = 0;    // 0 Smart Capture: screenshots and descriptions
    std::int32_t automationMode = 0; // 1 describe automation elements, 2 replay marks only
    KXSpinMutex lock;
};
static_assert(sizeof(KXHookSettings) == 44 && alignof(KXHookSettings) == 4);
static_assert(offsetof(KXHookSettings, publishMode) == 12 && offsetof(KXHookSettings, captureX) == 16
              && offsetof(KXHookSettings, captureMode) == 32 && offsetof(KXHookSettings, automationMode) == 36
              && offsetof(KXHookSettings, lock) == 40);

struct KXWindowBlock
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    KXShmPtr<char16_t> title;
};
static_assert(sizeof(KXWindowBlock) == 24);

struct KXElementBlock
{
    KXShmPtr<char16_t> automationId;
    KXShmPtr<char16_t> name;
    KXShmPtr<char16_t> className;
    std::int32_t controlType = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
static_assert(sizeof(KXElementBlock) == 44);

// Message numbers and kinds the records use.
enum : std::uint32_t {
    kKXMsgKeyDown = 256,
    kKXMsgSysKeyDown = 260,
    kKXMsgMouseMove = 512,
    kKXMsgLButtonDown = 513,
    kKXMsgLButtonUp = 514,
    kKXMsgRButtonDown = 516,
    kKXMsgRButtonUp = 517,
    kKXMsgMButtonDown = 519,
    kKXMsgMButtonUp = 520,
    kKXMsgMouseWheel = 522,
    kKXMsgMouseHWheel = 526,
};
enum : std::int32_t { kKXKindOther = 0, kKXKindKey = 1, kKXKindPress = 2 };
enum : std::int32_t { kKXPathNone = -5 };

// One published input event.
struct alignas(8) KXMessageData
{
    std::uint32_t message = 0;
    std::uint32_t modifiers = 0; // 1 Alt, 2 Ctrl, 4 Shift, 8 Windows key
    std::int32_t kind = 0;
    std::uint32_t processId = 0;
    std::int32_t time = 0;
    std::int32_t captureRect[4] = {};
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    std::uint32_t cursorHandle = 0;
    std::int32_t gestureMark = 0; // 1 drag began, 2 wheel sequence began, 3 the running one ended
    std::uint8_t cursorVisible = 0;
    std::uint8_t padding1[3] = {};
    std::uint32_t virtualKey = 0;
    std::uint32_t char1 = 0;
    std::uint32_t char2 = 0;
    std::int32_t caretRect[4] = {};
    std::uint8_t padding2[4] = {};
    KXWindowBlock mainWindow;
    KXWindowBlock activeWindow;
    std::int32_t accessibleRect[4] = {};
    KXShmPtr<char16_t> accessibleName;
    std::int32_t accessibleRole = 0;
    std::uint32_t accessibleState = 0;
    std::uint32_t screenshotLength = 0;
    std::uint8_t padding3[4] = {};
    KXShmPtr<std::uint8_t> screenshot; // a BMP file image of the capture rectangle
    KXElementBlock element;
    std::uint8_t padding4[4] = {};
    KXElementBlock topLevelElement;
    std::uint8_t padding5[4] = {};
    std::int32_t pathStatus = kKXPathNone;
    std::uint8_t padding6[4] = {};
    KXShmPtr<std::int32_t> path;
    KXShmPtr<char16_t> moduleFileName;
};
static_assert(sizeof(KXMessageData) == 304 && alignof(KXMessageData) == 8);
static_assert(offsetof(KXMessageData, time) == 16 && offsetof(KXMessageData, captureRect) == 20
              && offsetof(KXMessageData, cursorX) == 36 && offsetof(KXMessageData, cursorHandle) == 44
              && offsetof(KXMessageData, gestureMark) == 48 && offsetof(KXMessageData, cursorVisible) == 52
              && offsetof(KXMessageData, virtualKey) == 56 && offsetof(KXMessageData, char1) == 60
              && offsetof(KXMessageData, caretRect) == 68 && offsetof(KXMessageData, mainWindow) == 88
              && offsetof(KXMessageData, activeWindow) == 112 && offsetof(KXMessageData, accessibleRect) == 136
              && offsetof(KXMessageData, accessibleName) == 152 && offsetof(KXMessageData, accessibleRole) == 160
              && offsetof(KXMessageData, screenshotLength) == 168 && offsetof(KXMessageData, screenshot) == 176
              && offsetof(KXMessageData, element) == 184 && offsetof(KXMessageData, topLevelElement) == 232
              && offsetof(KXMessageData, pathStatus) == 280 && offsetof(KXMessageData, path) == 288
              && offsetof(KXMessageData, moduleFileName) == 296);

// The managed part of the segment file, mapped by each side (see KXHookShared).
using KXHookSegment = boost::interprocess::basic_managed_external_buffer<
    char, boost::interprocess::rbtree_best_fit<KXSpinMutexFamily>, boost::interprocess::flat_map_index>;

inline constexpr const char* kKXHookListName = "lwbuffv3";
inline constexpr const char* kKXHookSettingsName = "lwoptsv3";

// 30 x W x H + 3040 bytes, in 64 bits so no capture size overflows it.
std::uint64_t kxHookSegmentSize(std::int64_t width, std::int64_t height);
// "lwbuffv3_<uid>_<pid>": the library runs inside the program that made the segment, so the
// process id alone tells it which one is its own. The file lives in the user's private
// segment folder (kxSharedSegmentFolder), where no other user's process meets it.
std::string kxHookSegmentName(std::uint32_t pid);
// The segment file of that process; empty when there is no private folder.
std::string kxHookSegmentPath(std::uint32_t pid);

// One side's view of the segment. The capture engine creates it; the library opens it on an
// event and keeps it while IsCurrent. Every pointer read out of the segment is checked against it before use.
class KXHookShared
{
public:
    using List = boost::interprocess::list<
        KXShmPtr<KXMessageData>, boost::interprocess::allocator<KXShmPtr<KXMessageData>, KXHookSegment::segment_manager>>;

    // Why the shared-memory library refused to lay out a segment: its error code, the
    // system's, and its text.
    struct SegmentError
    {
        int libraryCode = 0;
        int nativeCode = 0;
        std::string text;
    };

    // The capture engine: removes segments of this user whose process is gone and a leftover
    // of its own name, then creates the segment owner-only and exclusively with an empty list
    // and a settings object holding these values. Null on any failure; when the shared-memory
    // library raised it, failure (when given) says why.
    static std::unique_ptr<KXHookShared> Create(std::uint64_t size, const KXHookSettings& initial,
                                                std::optional<SegmentError>* failure = nullptr);
    // The library: opens the segment of this process. Null when it or its list is missing,
    // and for a file that is not the user's own, is open to others or was never finished;
    // Settings() is null when only the settings object is missing.
    static std::unique_ptr<KXHookShared> Open();
    // The library: true while the segment's name still names the segment this view opened
    // (the engine makes a new one for each capture).
    bool IsCurrent() const;
    ~KXHookShared();
    KXHookShared(const KXHookShared&) = delete;
    KXHookShared& operator=(const KXHookShared&) = delete;

    const std::string& Name() const { return m_name; }
    KXHookSettings* Settings() const { return m_settings; }
    std::uint64_t FreeMemory() const;

    // Runs f(settings) under the lock word; false when the lock stays taken or there are no
    // settings.
    template <class F>
    bool WithSettings(F&& f)
    {
        if (!m_settings)
            return false;
        std::unique_lock lock(m_settings->lock, kKXLockTimeout);
        if (!lock)
            return false;
        f(*m_settings);
        return true;
    }

    // A zero-filled block, or null when it does not fit.
    void* Allocate(std::uint64_t n);
    // The same without the zeros, for a block its caller writes whole (a screenshot, where
    // they cost as long as the copy of its pixels).
    void* AllocateUnfilled(std::uint64_t n);
    void Deallocate(void* p);
    // The bytes the segment gave the block that starts at p (at least what was asked); 0 for
    // a pointer outside the segment.
    std::uint64_t BlockSize(const void* p) const;
    KXMessageData* NewMessage();
    // Frees every block the record points to, then the record.
    void DestroyMessage(KXMessageData* msg);
    // A block of (units + 1) x 2 bytes holding the text cut to maxUnits; null for an empty
    // text or when it does not fit.
    char16_t* NewText(std::u16string_view text, std::size_t maxUnits);

    // List operations under the lock word. Push fails when the lock times out or the list
    // has no room; PopFront skips and drops front entries that point outside the segment.
    bool Push(KXMessageData* msg);
    KXMessageData* PopFront();

    bool Contains(const void* p, std::uint64_t n) const;
    // A pointer field's text when it is null (empty) or a terminated run inside the segment.
    std::optional<std::u16string_view> TextOf(const KXShmPtr<char16_t>& field) const;
    // The screenshot when its length lies inside the segment; an empty span without one.
    std::optional<std::pair<const std::uint8_t*, std::uint32_t>> ScreenshotOf(const KXMessageData& msg) const;

private:
    KXHookShared() = default;
    static void RemoveStaleSegments(const std::string& folder);
    // Maps the open segment file fd of total bytes; false when it cannot be mapped.
    bool Map(int fd, std::uint64_t total);

    std::string m_name;
    // The opened segment's file (device, inode), to tell it from a later one of the same name.
    std::pair<std::uint64_t, std::uint64_t> m_identity{};
    std::string m_path;
    bool m_owner = false;
    // The whole mapping: the file's header, then the managed part.
    void* m_map = nullptr;
    std::size_t m_mapSize = 0;
    std::unique_ptr<KXHookSegment> m_segment;
    List* m_list = nullptr;
    KXHookSettings* m_settings = nullptr;
};
