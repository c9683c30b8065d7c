#include "common/kxhookprotocol.h"

#include "common/kxuniquefd.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace bip = boost::interprocess;

std::uint32_t kxHookClockMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

std::uint64_t kxHookSegmentSize(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return 3040;
    return 30u * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) + 3040u;
}

std::string kxHookSegmentName(std::uint32_t pid)
{
    return "lwbuffv3_" + std::to_string(::getuid()) + "_" + std::to_string(pid);
}

std::string kxHookSegmentPath(std::uint32_t pid)
{
    return kxSharedSegmentPath(kxHookSegmentName(pid));
}

namespace {

// In front of the managed part; the magic is written last, so a file whose creator died
// half-way is never taken for a segment.
struct HookFileHeader
{
    std::atomic<std::uint64_t> magic{0};
    std::uint64_t size = 0;
};
static_assert(sizeof(HookFileHeader) <= kKXSegmentHeaderSize);
constexpr std::uint64_t kHookMagic = 0x4b4f4f4858584c50ull;

// The device and inode of a segment file; zeros when there is none.
std::pair<std::uint64_t, std::uint64_t> SegmentIdentity(const std::string& path)
{
    struct stat st{};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

void KXHookShared::RemoveStaleSegments(const std::string& folder)
{
    const std::string prefix = "lwbuffv3_" + std::to_string(::getuid()) + "_";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::uint32_t pid = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        const auto [end, err] = std::from_chars(first, last, pid);
        if (err != std::errc() || end != last || pid == 0)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(entry.path().c_str());
    }
}

bool KXHookShared::Map(int fd, std::uint64_t total)
{
    if (total <= kKXSegmentHeaderSize || total > std::numeric_limits<std::size_t>::max())
        return false;
    void* map = ::mmap(nullptr, static_cast<std::size_t>(total), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    m_map = map;
    m_mapSize = static_cast<std::size_t>(total);
    return true;
}

std::unique_ptr<KXHookShared> KXHookShared::Create(std::uint64_t size, const KXHookSettings& initial,
                                                   std::optional<SegmentError>* failure)
{
    if (failure)
        failure->reset();
    const std::string folder = kxSharedSegmentFolder();
    if (folder.empty())
        return nullptr;
    RemoveStaleSegments(folder);
    std::unique_ptr<KXHookShared> shared(new KXHookShared);
    shared->m_name = kxHookSegmentName(static_cast<std::uint32_t>(::getpid()));
    // Appended piece by piece: a chain of + sets off a false bounds warning of the optimizer.
    shared->m_path = folder;
    shared->m_path += '/';
    shared->m_path += shared->m_name;
    // A segment of our own pid can only be a leftover of an earlier process with that pid.
    ::unlink(shared->m_path.c_str());
    const KXUniqueFd fd(::open(shared->m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return nullptr;
    shared->m_owner = true;
    const std::uint64_t total = size + kKXSegmentHeaderSize;
    if (::fchmod(fd.Get(), 0600) != 0 || ::ftruncate(fd.Get(), static_cast<off_t>(total)) != 0
        || !shared->Map(fd.Get(), total))
        return nullptr;
    try {
        shared->m_segment = std::make_unique<KXHookSegment>(
            bip::create_only, static_cast<char*>(shared->m_map) + kKXSegmentHeaderSize,
            shared->m_mapSize - kKXSegmentHeaderSize);
        KXHookSegment& seg = *shared->m_segment;
        shared->m_list = seg.construct<List>(kKXHookListName)(seg.get_segment_manager());
        shared->m_settings = seg.construct<KXHookSettings>(kKXHookSettingsName)();
    } catch (const bip::interprocess_exception& e) {
        if (failure)
            *failure = SegmentError{static_cast<int>(e.get_error_code()), e.get_native_error(), e.what()};
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    shared->WithSettings([&](KXHookSettings& s) {
        s.startTime = initial.startTime;
        s.pausedTotal = initial.pausedTotal;
        s.pauseStart = initial.pauseStart;
        s.publishMode = initial.publishMode;
        s.captureX = initial.captureX;
        s.captureY = initial.captureY;
        s.captureWidth = initial.captureWidth;
        s.captureHeight = initial.captureHeight;
        s.captureMode = initial.captureMode;
        s.automationMode = initial.automationMode;
    });
    auto* header = new (shared->m_map) HookFileHeader;
    header->size = total;
    header->magic.store(kHookMagic, std::memory_order_release);
    return shared;
}

bool KXHookShared::IsCurrent() const
{
    return m_identity != std::pair<std::uint64_t, std::uint64_t>{} && SegmentIdentity(m_path) == m_identity;
}

std::unique_ptr<KXHookShared> KXHookShared::Open()
{
    std::unique_ptr<KXHookShared> shared(new KXHookShared);
    shared->m_name = kxHookSegmentName(static_cast<std::uint32_t>(::getpid()));
    shared->m_path = kxHookSegmentPath(static_cast<std::uint32_t>(::getpid()));
    if (shared->m_path.empty())
        return nullptr;
    // The keys, titles and pictures of a capture go into this memory: only a file of our own
    // that nobody else may open will do.
    const KXUniqueFd fd(::open(shared->m_path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    struct stat st{};
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0 || st.st_size <= static_cast<off_t>(kKXSegmentHeaderSize))
        return nullptr;
    const auto total = static_cast<std::uint64_t>(st.st_size);
    if (!shared->Map(fd.Get(), total))
        return nullptr;
    const auto* header = static_cast<const HookFileHeader*>(shared->m_map);
    if (header->magic.load(std::memory_order_acquire) != kHookMagic || header->size != total)
        return nullptr;
    try {
        shared->m_segment = std::make_unique<KXHookSegment>(
            bip::open_only, static_cast<char*>(shared->m_map) + kKXSegmentHeaderSize,
            shared->m_mapSize - kKXSegmentHeaderSize);
        KXHookSegment& seg = *shared->m_segment;
        shared->m_list = seg.find<List>(kKXHookListName).first;
        shared->m_settings = seg.find<KXHookSettings>(kKXHookSettingsName).first;
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!shared->m_list || !shared->Contains(shared->m_list, sizeof(List)))
        return nullptr;
    // The file opened is the one named now: a segment replaced meanwhile is never taken for current.
    const auto named = SegmentIdentity(shared->m_path);
    if (named == std::pair<std::uint64_t, std::uint64_t>{static_cast<std::uint64_t>(st.st_dev),
                                                          static_cast<std::uint64_t>(st.st_ino)})
        shared->m_identity = named;
    if (shared->m_settings && !shared->Contains(shared->m_settings, sizeof(KXHookSettings)))
        shared->m_settings = nullptr;
    return shared;
}

KXHookShared::~KXHookShared()
{
    if (m_owner && m_segment) {
        try {
            if (m_settings)
                m_segment->destroy_ptr(m_settings);
            if (m_list)
                m_segment->destroy_ptr(m_list);
        } catch (const std::exception&) {
            // The segment goes with its name below whatever its objects hold.
        }
    }
    m_segment.reset();
    if (m_map)
        ::munmap(m_map, m_mapSize);
    if (m_owner)
        ::unlink(m_path.c_str());
}

std::uint64_t KXHookShared::FreeMemory() const
{
    try {
        return m_segment->get_free_memory();
    } catch (const std::exception&) {
        return 0;
    }
}

void* KXHookShared::Allocate(std::uint64_t n)
{
    void* p = AllocateUnfilled(n);
    if (p)
        std::memset(p, 0, static_cast<std::size_t>(n));
    return p;
}

void* KXHookShared::AllocateUnfilled(std::uint64_t n)
{
    if (n == 0 || n > m_segment->get_size())
        return nullptr;
    void* p = nullptr;
    try {
        p = m_segment->allocate(static_cast<std::size_t>(n), std::nothrow);
    } catch (const std::exception&) {
        return nullptr;
    }
    return p;
}

std::uint64_t KXHookShared::BlockSize(const void* p) const
{
    if (!p || !Contains(p, 1))
        return 0;
    return m_segment->get_segment_manager()->size(p);
}

void KXHookShared::Deallocate(void* p)
{
    if (!p || !Contains(p, 1))
        return;
    try {
        m_segment->deallocate(p);
    } catch (const std::exception&) {
        // The allocator's lock timed out: leaking the block is all that is left to do.
    }
}

KXMessageData* KXHookShared::NewMessage()
{
    void* p = Allocate(sizeof(KXMessageData));
    return p ? new (p) KXMessageData() : nullptr;
}

void KXHookShared::DestroyMessage(KXMessageData* msg)
{
    if (!msg || !Contains(msg, sizeof(KXMessageData)))
        return;
    for (const KXShmPtr<char16_t>* text :
         {&msg->mainWindow.title, &msg->activeWindow.title, &msg->accessibleName, &msg->element.automationId,
          &msg->element.name, &msg->element.className, &msg->topLevelElement.automationId,
          &msg->topLevelElement.name, &msg->topLevelElement.className, &msg->moduleFileName})
        Deallocate(text->Get());
    Deallocate(msg->screenshot.Get());
    Deallocate(msg->path.Get());
    msg->~KXMessageData();
    Deallocate(msg);
}

char16_t* KXHookShared::NewText(std::u16string_view text, std::size_t maxUnits)
{
    text = text.substr(0, maxUnits);
    if (text.empty())
        return nullptr;
    auto* p = static_cast<char16_t*>(Allocate((static_cast<std::uint64_t>(text.size()) + 1) * sizeof(char16_t)));
    if (p)
        std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    return p;
}

bool KXHookShared::Push(KXMessageData* msg)
{
    if (!m_settings || !msg)
        return false;
    std::unique_lock lock(m_settings->lock, kKXLockTimeout);
    if (!lock)
        return false;
    try {
        m_list->push_back(KXShmPtr<KXMessageData>(msg));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

KXMessageData* KXHookShared::PopFront()
{
    if (!m_settings)
        return nullptr;
    std::unique_lock lock(m_settings->lock, kKXLockTimeout);
    if (!lock)
        return nullptr;
    try {
        while (!m_list->empty()) {
            KXMessageData* msg = m_list->front().Get();
            m_list->pop_front();
            if (msg && reinterpret_cast<std::uintptr_t>(msg) % alignof(KXMessageData) == 0
                && Contains(msg, sizeof(KXMessageData)))
                return msg;
        }
    } catch (const std::exception&) {
    }
    return nullptr;
}

bool KXHookShared::Contains(const void* p, std::uint64_t n) const
{
    const auto base = reinterpret_cast<std::uintptr_t>(m_segment->get_address());
    const std::uint64_t size = m_segment->get_size();
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return at >= base && n <= size && at - base <= size - n;
}

std::optional<std::u16string_view> KXHookShared::TextOf(const KXShmPtr<char16_t>& field) const
{
    if (field.IsNull())
        return std::u16string_view();
    const char16_t* text = field.Get();
    if (!text || reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t) != 0 || !Contains(text, sizeof(char16_t)))
        return std::nullopt;
    const auto end = reinterpret_cast<std::uintptr_t>(m_segment->get_address()) + m_segment->get_size();
    const std::size_t room = (end - reinterpret_cast<std::uintptr_t>(text)) / sizeof(char16_t);
    for (std::size_t n = 0; n < room; ++n)
        if (text[n] == 0)
            return std::u16string_view(text, n);
    return std::nullopt;
}

std::optional<std::pair<const std::uint8_t*, std::uint32_t>>
KXHookShared::ScreenshotOf(const KXMessageData& msg) const
{
    if (msg.screenshot.IsNull())
        return std::pair<const std::uint8_t*, std::uint32_t>(nullptr, 0);
    const std::uint8_t* data = msg.screenshot.Get();
    if (!data || !Contains(data, msg.screenshotLength))
        return std::nullopt;
    return std::pair(data, msg.screenshotLength);
}
