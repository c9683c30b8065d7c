#include "platform/x11/kxx11screenkeeper.h"

#include <algorithm>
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
#include <xcb/xinput.h>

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
// The inputs not yet asked about whose screens are kept: more than the input thread falls
// behind by.
constexpr std::size_t kMostInputs = 16;

} // namespace

struct KXX11ScreenKeeper::Impl
{
    std::uint32_t leaveOutPid = 0;
    std::function<std::uint32_t()> clock;
    xcb_connection_t* conn = nullptr;
    std::uint32_t damage = 0;
    // The XInput extension's major opcode, 0 when its raw events are not heard.
    std::uint8_t input = 0;
    int stopFd = -1;
    std::thread thread;

    mutable std::mutex mutex;
    std::deque<std::shared_ptr<Picture>> pictures; // oldest first
    // A picture let go that nobody reads, whose pixels the next grab takes.
    std::shared_ptr<Picture> spare;
    struct Input
    {
        std::uint32_t time;
        std::shared_ptr<Picture> picture;
    };
    std::deque<Input> inputs; // oldest first

    ~Impl()
    {
        if (conn)
            xcb_disconnect(conn);
        if (stopFd >= 0)
            ::close(stopFd);
    }
    void Run();
    void Keep(KXX11Desktop& desktop);
    // Takes what the server has sent so far: whether something was drawn, and each input heard.
    bool TakeEvents();
    void HeardInput(std::uint32_t time);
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
    // Without raw input events the pictures still serve by their times alone.
    if (const xcb_query_extension_reply_t* xi = xcb_get_extension_data(d.conn, &xcb_input_id); xi && xi->present) {
        // 2.1 and later send raw events to every client that asked, also while a grab is on.
        xcb_input_xi_query_version_reply_t* version =
            xcb_input_xi_query_version_reply(d.conn, xcb_input_xi_query_version(d.conn, 2, 2), nullptr);
        if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1))) {
            struct
            {
                xcb_input_event_mask_t head;
                std::uint32_t mask;
            } select = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
            if (xcb_generic_error_t* error =
                    xcb_request_check(d.conn, xcb_input_xi_select_events_checked(d.conn, screen->root, 1, &select.head)))
                std::free(error);
            else
                d.input = xi->major_opcode;
        }
        std::free(version);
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
            // An input heard before the grab is asked found the screen of the last one. A
            // report of drawing taken with it may be of drawing after the subtraction, which
            // the grab may have missed: it is not reported again.
            const bool drawnSince = TakeEvents();
            Keep(desktop);
            last = clock();
            drawn = drawnSince;
        }
        // A report that came in with the reply to the request above waits in the connection's
        // own queue, where the socket shows nothing: waited on there, the keeper would sleep
        // while the screen changes, and the screen having stayed drawn on, no report comes again.
        if (TakeEvents())
            drawn = true;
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

bool KXX11ScreenKeeper::Impl::TakeEvents()
{
    bool drawnOn = false;
    const std::uint8_t damaged = xcb_get_extension_data(conn, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == damaged) {
            drawnOn = true;
        } else if (type == XCB_GE_GENERIC && input) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
            if (raw->extension == input
                && (raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS || raw->event_type == XCB_INPUT_RAW_KEY_PRESS))
                HeardInput(raw->time);
        }
        std::free(event);
    }
    return drawnOn;
}

void KXX11ScreenKeeper::Impl::HeardInput(std::uint32_t time)
{
    // Nothing was grabbed since the server sent the input: the newest picture is the screen
    // as it found it, or, when drawing came before the input, the closest to it there is, the
    // next grab being of the screen after it.
    std::lock_guard lock(mutex);
    if (pictures.empty())
        return;
    // Each device the input came through reports it.
    if (std::any_of(inputs.begin(), inputs.end(), [time](const Input& in) { return in.time == time; }))
        return;
    inputs.push_back({time, pictures.back()});
    if (inputs.size() > kMostInputs)
        inputs.pop_front();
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

std::shared_ptr<const KXX11ScreenKeeper::Picture> KXX11ScreenKeeper::TakeInput(std::uint32_t serverTime)
{
    std::lock_guard lock(m_impl->mutex);
    auto& inputs = m_impl->inputs;
    std::shared_ptr<const Picture> found;
    while (!inputs.empty() && static_cast<std::int32_t>(serverTime - inputs.front().time) >= 0) {
        if (inputs.front().time == serverTime)
            found = std::move(inputs.front().picture);
        inputs.pop_front();
    }
    return found;
}
