// A second X client that drags files onto a window as a file manager does, over the XDND
// protocol: kxdnd_source X Y PATH... drops the paths as one text/uri-list at the root
// coordinates X, Y on the top-most window there that takes drops.
// Exits 0 once the target reports the drop finished, 2 when it refuses the drop, 1 on any
// other failure, and never waits longer than about twenty seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The highest version offered; Run lowers it to the target's own when that is smaller.
constexpr long kXdndVersion = 5;

// Interned once per connection. Passing False creates an atom the server does not know yet, so a
// target that starts later gets the same values.
struct Atoms
{
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          leave(XInternAtom(d, "XdndLeave", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uriList(XInternAtom(d, "text/uri-list", False)),
          targets(XInternAtom(d, "TARGETS", False)),
          stamp(XInternAtom(d, "KXDND_TIMESTAMP", False))
    {
    }
    Atom aware, enter, position, status, leave, drop, finished, selection, copy, uriList, targets, stamp;
};

// Percent-encodes what a file URI may not hold literally.
std::string FileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// The XDND version the window announces, if it takes drops.
std::optional<long> AwareVersion(Display* d, const Atoms& atoms, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success)
        return std::nullopt;
    std::optional<long> version;
    // Xlib hands out format 32 items as longs, also where a long has 64 bits, hence the cast to
    // long rather than to a 32-bit type.
    if (data && count == 1 && format == 32)
        version = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return version;
}

// The window under (x, y) that takes drops, walking down from the root as a source does.
Window FindTarget(Display* d, const Atoms& atoms, int x, int y, long& version)
{
    Window window = DefaultRootWindow(d);
    // Goes one level deeper per round and stops at the outermost window that announces itself, so
    // a toplevel wins over its children. The root is passed over even if it has the property. The
    // bound ends the walk in a very deep tree.
    for (int depth = 0; depth < 64; ++depth) {
        if (const auto aware = AwareVersion(d, atoms, window); aware && window != DefaultRootWindow(d)) {
            version = *aware;
            return window;
        }
        Window child = 0;
        int cx = 0, cy = 0;
        // The child is the mapped one that contains the point, the top-most where siblings
        // overlap; none means the pointer is over a window that takes no drops.
        if (!XTranslateCoordinates(d, DefaultRootWindow(d), window, x, y, &cx, &cy, &child) || !child)
            return 0;
        window = child;
    }
    return 0;
}

// With an empty event mask the server delivers the event to the client that created the target
// window, whatever that client has selected. The flush matters because the caller may go on to
// wait for the answer.
void SendClientMessage(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &event);
    XFlush(d);
}

// One drag from start to end. The window it creates is both the drag's source and the owner of the
// selection, so it has to live until the target has finished fetching the data. The display is
// borrowed and must outlive the object.
class Source
{
public:
    Source(Display* d, std::string uris) : m_d(d), m_atoms(d), m_uris(std::move(uris))
    {
        // The window is never mapped; it exists to own the selection and receive messages.
        // PropertyChangeMask is needed by ServerTime, which would otherwise block for ever.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = PropertyChangeMask;
        m_window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                 CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        // One deadline for the whole drag, shared by all waits, not twenty seconds for each.
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    }
    ~Source() { XDestroyWindow(m_d, m_window); }

    int Run(int x, int y)
    {
        long version = 0;
        const Window target = FindTarget(m_d, m_atoms, x, y, version);
        if (!target) {
            std::fprintf(stderr, "kxdnd_source: no window takes drops at %d,%d\n", x, y);
            return 1;
        }
        version = std::min(version, kXdndVersion);
        // The selection is owned before the enter message goes out, since a target may ask for the
        // data as soon as it knows of the drag. The same server time then goes with the positions
        // and the drop.
        const Time time = ServerTime();
        XSetSelectionOwner(m_d, m_atoms.selection, m_window, time);
        // The version sits in the top byte, so 5 is sent as 0x05000000. The lowest bit stays
        // clear, which says that the types are all listed in the message itself.
        SendClientMessage(m_d, target, m_atoms.enter, long(m_window), version << 24, long(m_atoms.uriList), 0, 0);
        // Two positions, as a moving pointer gives; the target answers each with a status.
        bool accepted = false;
        // Root coordinates are packed as x in the high and y in the low 16 bits: 300,200 gives
        // 0x012C00C8, and the second step, one pixel to the left, 0x012B00C8.
        for (int step = 0; step < 2; ++step) {
            SendClientMessage(m_d, target, m_atoms.position, long(m_window), 0, long(((x - step) << 16) | (y & 0xFFFF)),
                              long(time), long(m_atoms.copy));
            const XEvent* status = WaitFor(m_atoms.status);
            if (!status)
                return Fail(target, "no status from the target");
            // Bit 0 is the target's consent. The later status replaces the earlier one, so a
            // target that refuses at first and then accepts still gets the drop.
            accepted = (status->xclient.data.l[1] & 1) != 0;
        }
        if (!accepted) {
            SendClientMessage(m_d, target, m_atoms.leave, long(m_window), 0, 0, 0, 0);
            std::fprintf(stderr, "kxdnd_source: the target refused the drop\n");
            return 2;
        }
        SendClientMessage(m_d, target, m_atoms.drop, long(m_window), 0, long(time), 0, 0);
        if (!WaitFor(m_atoms.finished))
            return Fail(target, "the target did not finish the drop");
        return 0;
    }

private:
    // Tells the target that the drag is over, so that it need not wait for more messages, and
    // returns the exit code for Run to pass on.
    int Fail(Window target, const char* why)
    {
        SendClientMessage(m_d, target, m_atoms.leave, long(m_window), 0, 0, 0, 0);
        std::fprintf(stderr, "kxdnd_source: %s\n", why);
        return 1;
    }

    // A timestamp from the server, as an event of our own window carries it.
    Time ServerTime()
    {
        // Appending zero bytes leaves the property's content as it is, yet the server still
        // reports a change, and that event carries its clock.
        XChangeProperty(m_d, m_window, m_atoms.stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event;
        XWindowEvent(m_d, m_window, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    // Serves selection requests meanwhile; null at the deadline.
    const XEvent* WaitFor(Atom message)
    {
        // A target may fetch the data before it sends its status or finished message, so requests
        // are answered here, or both sides would wait for each other. The result points to m_event
        // and holds only until the next call. Other events are dropped.
        while (std::chrono::steady_clock::now() < m_deadline) {
            // XPending comes first because events Xlib has already read no longer wake poll. The
            // 100 ms limit lets the loop look at the deadline while the connection is quiet.
            if (!XPending(m_d)) {
                pollfd fd{ConnectionNumber(m_d), POLLIN, 0};
                poll(&fd, 1, 100);
                continue;
            }
            XNextEvent(m_d, &m_event);
            if (m_event.type == SelectionRequest)
                Answer(m_event.xselectionrequest);
            else if (m_event.type == ClientMessage && m_event.xclient.message_type == message)
                return &m_event;
        }
        return nullptr;
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = m_d;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor that the conversion was refused; it stays so for any other
        // selection or type.
        reply.xselection.property = None;
        // Old clients may leave the property out; the convention is then to use the target atom as
        // its name.
        const Atom property = request.property != None ? request.property : request.target;
        if (request.selection == m_atoms.selection && request.target == m_atoms.uriList) {
            // The data is stored before the notify goes out, since the requestor reads the
            // property on receiving it.
            XChangeProperty(m_d, request.requestor, property, m_atoms.uriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(m_uris.data()), int(m_uris.size()));
            reply.xselection.property = property;
        } else if (request.selection == m_atoms.selection && request.target == m_atoms.targets) {
            const Atom offered[] = {m_atoms.targets, m_atoms.uriList};
            XChangeProperty(m_d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
            reply.xselection.property = property;
        }
        XSendEvent(m_d, request.requestor, False, NoEventMask, &reply);
        XFlush(m_d);
    }

    Display* m_d;
    Atoms m_atoms;
    std::string m_uris;
    Window m_window = 0;
    XEvent m_event{};
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: kxdnd_source X Y PATH...\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "kxdnd_source: cannot open the display\n");
        return 1;
    }
    // Every entry ends in CRLF, the last one too, as text/uri-list requires.
    std::string uris;
    for (int i = 3; i < argc; ++i)
        uris += FileUri(argv[i]) + "\r\n";
    int result = 1;
    {
        // The block destroys the source's window while the display is still open.
        Source source(display, uris);
        result = source.Run(std::atoi(argv[1]), std::atoi(argv[2]));
    }
    XCloseDisplay(display);
    return result;
}
