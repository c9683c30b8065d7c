#include "platform/x11/kxx11screenkeeper.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "platform/x11/kxx11windows.h"

namespace {

// The newest pictures are all kept: enough to reach back over a burst of drawing right before
// an input (a menu that opens and the item under the pointer lit).
constexpr std::size_t kKept = 4;
// Of the older ones, those of a screen that stood this long are kept: a screen a user acts on
// has stood a while, and an input met late (its program drew a picture every few milliseconds
// in reaction to it before it was asked about) still finds it. Few enough that whole screens
// stay cheap to keep.
constexpr std::uint32_t kStood = 50;
constexpr std::size_t kMostKept = 8;
// A screen that never stands (a program's spinners turn while its menu is open) has none that
// stood: older ones are kept this far apart, so that an input met late under load, after more
// grabs than the newest kept, still finds a screen from a moment before it.
constexpr std::uint32_t kSpacing = 50;
constexpr std::size_t kMostSpaced = 6;
// Drawing that goes on (an animation) is grabbed at most this often.
constexpr std::uint32_t kLeastGap = 10;

} // namespace

struct KXX11ScreenKeeper::Impl
{
    std::uint32_t leaveOutPid = 0;
    std::function<std::uint32_t()> clock;
    xcb_connection_t* conn = nullptr;
    std::uint32_t damage = 0;
    int stopFd = -1;
    std::thread thread;

    mutable std::mutex mutex;
    std::deque<std::shared_ptr<Picture>> pictures; // oldest first
    // A picture let go that nobody reads, whose pixels the next grab takes.
    std::shared_ptr<Picture> spare;

    ~Impl()
    {
        if (conn)
            xcb_disconnect(conn);
        if (stopFd >= 0)
            ::close(stopFd);
    }
    void Run();
    void Keep(KXX11Desktop& desktop);
};

KXX11ScreenKeeper::KXX11ScreenKeeper(std::uint32_t leaveOutPid, std::function<std::uint32_t()> clock)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->leaveOutPid = leaveOutPid;
    m_impl->clock = std::move(clock);
}

KXX11ScreenKeeper::~KXX11ScreenKeeper()
{
    if (m_impl->thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(m_impl->stopFd, &one, sizeof one);
        m_impl->thread.join();
    }
}

bool KXX11ScreenKeeper::Start()
{
    Impl& d = *m_impl;
    d.conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d.conn))
        return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(d.conn, &xcb_damage_id);
    if (!ext || !ext->present)
        return false;
    // The version is asked before any other request of the extension.
    std::free(xcb_damage_query_version_reply(d.conn, xcb_damage_query_version(d.conn, 1, 1), nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(d.conn)).data;
    if (!screen)
        return false;
    d.damage = xcb_generate_id(d.conn);
    // One report each time the screen goes from untouched to drawn on; each grab starts over.
    if (xcb_generic_error_t* error = xcb_request_check(
            d.conn, xcb_damage_create_checked(d.conn, d.damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY))) {
        std::free(error);
        return false;
    }
    d.stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d.stopFd < 0)
        return false;
    d.thread = std::thread([&d] { d.Run(); });
    return true;
}

void KXX11ScreenKeeper::Impl::Run()
{
    KXX11Desktop desktop;
    if (!desktop.IsOk())
        return;
    if (leaveOutPid)
        desktop.LeaveOutWindowsOf(leaveOutPid);
    pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {stopFd, POLLIN, 0}};
    bool drawn = true;
    std::uint32_t last = clock() - kLeastGap;
    for (;;) {
        if (drawn) {
            const std::uint32_t since = clock() - last;
            // Drawing that goes on waits its turn, still ready to stop.
            if (since < kLeastGap) {
                if (::poll(&fds[1], 1, static_cast<int>(kLeastGap - since)) > 0)
                    return;
            }
            // Started over before the grab, and known to be by the server: what is drawn
            // while the grab is made is reported again.
            if (xcb_generic_error_t* error =
                    xcb_request_check(conn, xcb_damage_subtract_checked(conn, damage, XCB_NONE, XCB_NONE)))
                std::free(error);
            Keep(desktop);
            last = clock();
            drawn = false;
        }
        // A report that came in with the reply to the request above waits in the connection's
        // own queue, where the socket shows nothing: waited on there, the keeper would sleep
        // while the screen changes, and the screen having stayed drawn on, no report comes again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            if ((event->response_type & 0x7f) == xcb_get_extension_data(conn, &xcb_damage_id)->first_event
                                                     + XCB_DAMAGE_NOTIFY)
                drawn = true;
            std::free(event);
        }
        if (xcb_connection_has_error(conn))
            return;
        if (drawn)
            continue;
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
    }
}

void KXX11ScreenKeeper::Impl::Keep(KXX11Desktop& desktop)
{
    std::shared_ptr<Picture> picture;
    {
        std::lock_guard lock(mutex);
        picture = std::move(spare);
    }
    if (!picture)
        picture = std::make_shared<Picture>();
    picture->asked = clock();
    if (!desktop.Grab(0, 0, desktop.ScreenWidth(), desktop.ScreenHeight(), picture->pixels))
        return;
    picture->done = clock();
    picture->width = desktop.ScreenWidth();
    picture->height = desktop.ScreenHeight();
    picture->replaced = 0;
    std::lock_guard lock(mutex);
    if (!pictures.empty())
        pictures.back()->replaced = picture->asked;
    pictures.push_back(std::move(picture));
    // The newest are kept, and of the older ones those that stood, newest first; of the rest
    // one every kSpacing, counted from the oldest so that each new one to fall out of the
    // newest is weighed against the last one kept before it.
    const std::size_t count = pictures.size();
    const std::size_t newest = count > kKept ? count - kKept : 0;
    std::vector<bool> keep(count, false);
    std::size_t kept = count - newest;
    for (std::size_t i = newest; i < count; ++i)
        keep[i] = true;
    for (std::size_t i = newest; i-- > 0 && kept < kMostKept;)
        if (pictures[i]->replaced - pictures[i]->done >= kStood) {
            keep[i] = true;
            ++kept;
        }
    std::vector<std::size_t> spaced;
    for (std::size_t i = 0; i < newest; ++i)
        if (!keep[i] && (spaced.empty() || pictures[i]->asked - pictures[spaced.back()]->done >= kSpacing))
            spaced.push_back(i);
    for (std::size_t j = spaced.size() > kMostSpaced ? spaced.size() - kMostSpaced : 0; j < spaced.size(); ++j)
        keep[spaced[j]] = true;
    std::deque<std::shared_ptr<Picture>> left;
    for (std::size_t i = 0; i < count; ++i) {
        if (keep[i])
            left.push_back(std::move(pictures[i]));
        else if (!spare && pictures[i].use_count() == 1)
            spare = std::move(pictures[i]);
    }
    pictures = std::move(left);
}

std::shared_ptr<const KXX11ScreenKeeper::Picture> KXX11ScreenKeeper::Before(std::uint32_t time) const
{
    std::lock_guard lock(m_impl->mutex);
    for (auto it = m_impl->pictures.rbegin(); it != m_impl->pictures.rend(); ++it)
        if (static_cast<std::int32_t>(time - (*it)->done) >= 0)
            return *it;
    return nullptr;
}
