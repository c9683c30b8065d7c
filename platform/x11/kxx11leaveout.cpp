// Grabs that leave out the windows of one process: over their pixels goes what lies under them,
// read from the pictures the server keeps of the other top-level windows once they are
// redirected. A recording program's own windows (its toolbar over the window it records) never
// show in what it records, and they need neither hiding nor moving for it.
#include "platform/x11/kxx11windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

template <class T>
using LeaveOutReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
LeaveOutReply<T> TakeLeaveOut(T* reply)
{
    return LeaveOutReply<T>(reply, &std::free);
}

bool Meet(const KXX11Rect& a, const KXX11Rect& b, KXX11Rect& out)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return false;
    out = {left, top, right - left, bottom - top};
    return true;
}

// A top-level window that shows, where it shows.
struct Shown
{
    std::uint32_t window = 0;
    KXX11Rect rect;
    std::uint8_t depth = 0;
    bool leftOut = false;
};

} // namespace

bool KXX11Desktop::LeaveOutWindowsOf(std::uint32_t pid)
{
    m_leftOutPid = 0;
    if (!m_conn || !pid)
        return pid == 0;
    xcb_connection_t* c = m_conn.get();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_composite_id);
    if (!ext || !ext->present)
        return false;
    // Redirection needs version 0.2 at least; the version is asked before any request.
    auto version = TakeLeaveOut(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 2))
        return false;
    // Automatic: the server still shows every window itself, and a compositor that redirects
    // them already is not disturbed.
    if (xcb_generic_error_t* error = xcb_request_check(
            c, xcb_composite_redirect_subwindows_checked(c, m_root, XCB_COMPOSITE_REDIRECT_AUTOMATIC))) {
        std::free(error);
        return false;
    }
    m_leftOutPid = pid;
    return true;
}

void KXX11Desktop::UncoverLeftOut(int x, int y, int width, int height, std::uint32_t* out, int stride)
{
    if (!m_leftOutPid || !m_conn)
        return;
    xcb_connection_t* c = m_conn.get();
    const KXX11Rect grab{x, y, width, height};
    auto tree = TakeLeaveOut(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Every window asked at once: one wait for the server.
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<std::size_t>(count));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        attributes[static_cast<std::size_t>(i)] = xcb_get_window_attributes(c, children[i]);
        geometries[static_cast<std::size_t>(i)] = xcb_get_geometry(c, children[i]);
    }
    std::vector<Shown> shown; // bottom first, as the tree lists them
    std::set<Window> alive;
    bool anyLeftOut = false;
    for (int i = 0; i < count; ++i) {
        auto a = TakeLeaveOut(xcb_get_window_attributes_reply(c, attributes[static_cast<std::size_t>(i)], nullptr));
        auto g = TakeLeaveOut(xcb_get_geometry_reply(c, geometries[static_cast<std::size_t>(i)], nullptr));
        alive.insert(children[i]);
        if (!a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        Shown s;
        s.window = children[i];
        s.rect = {g->x + g->border_width, g->y + g->border_width, g->width, g->height};
        s.depth = g->depth;
        KXX11Rect inside;
        if (!Meet(s.rect, grab, inside))
            continue;
        auto known = m_topLevelPids.find(s.window);
        if (known == m_topLevelPids.end()) {
            std::uint32_t pid = 0;
            ClientOf(s.window, &pid);
            known = m_topLevelPids.emplace(s.window, pid).first;
        }
        s.leftOut = known->second == m_leftOutPid;
        anyLeftOut = anyLeftOut || s.leftOut;
        shown.push_back(s);
    }
    std::erase_if(m_topLevelPids, [&](const auto& entry) { return !alive.contains(entry.first); });
    if (!anyLeftOut)
        return;

    const auto paint = [&](const KXX11Rect& part) {
        // What lies under the part, from the bottom up; the bare root shows black.
        for (int row = 0; row < part.height; ++row)
            std::memset(out + static_cast<std::ptrdiff_t>(part.y - y + row) * stride + (part.x - x), 0,
                        static_cast<std::size_t>(part.width) * 4);
        for (const Shown& under : shown) {
            KXX11Rect piece;
            if (under.leftOut || (under.depth != 24 && under.depth != 32) || !Meet(part, under.rect, piece))
                continue;
            auto image = TakeLeaveOut(xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, under.window, static_cast<std::int16_t>(piece.x - under.rect.x),
                              static_cast<std::int16_t>(piece.y - under.rect.y), static_cast<std::uint16_t>(piece.width),
                              static_cast<std::uint16_t>(piece.height), ~0u),
                nullptr));
            if (!image || xcb_get_image_data_length(image.get()) < piece.width * piece.height * 4)
                continue;
            const auto* src = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
            for (int row = 0; row < piece.height; ++row)
                std::memcpy(out + static_cast<std::ptrdiff_t>(piece.y - y + row) * stride + (piece.x - x),
                            src + static_cast<std::ptrdiff_t>(row) * piece.width, static_cast<std::size_t>(piece.width) * 4);
        }
    };
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    for (const Shown& own : shown) {
        if (!own.leftOut)
            continue;
        // Only the pixels of the window that show: a marking window covers its whole
        // rectangle, but shows (and takes the mouse at) its drawn line only.
        std::vector<KXX11Rect> parts{{0, 0, own.rect.width, own.rect.height}};
        if (shape && shape->present) {
            auto rects = TakeLeaveOut(xcb_shape_get_rectangles_reply(
                c, xcb_shape_get_rectangles(c, own.window, XCB_SHAPE_SK_INPUT), nullptr));
            if (rects) {
                parts.clear();
                const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rects.get());
                for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rects.get()); ++i)
                    parts.push_back({r[i].x, r[i].y, r[i].width, r[i].height});
            }
        }
        for (KXX11Rect part : parts) {
            part.x += own.rect.x;
            part.y += own.rect.y;
            if (KXX11Rect inside; Meet(part, grab, inside))
                paint(inside);
        }
    }
}
