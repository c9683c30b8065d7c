// Window queries and screen grabs over one xcb connection of its own: the windows of other
// applications as the window manager describes them (EWMH/ICCCM), their processes, icons and
// bounds, the pointer and keyboard state, and copies of the screen through shared memory.
//
// A KXX11Desktop is used by one thread at a time; X errors come back as failed results,
// never through a process-wide handler.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/kxcursorimage.h"

struct xcb_connection_t;

struct KXX11Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Borders the window manager draws around a client: left, right, top, bottom.
struct KXX11FrameExtents
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Pointer state: position on the root window and the X modifier and button mask.
struct KXX11Pointer
{
    int x = 0;
    int y = 0;
    std::uint32_t mask = 0;
};

class KXX11Desktop
{
public:
    using Window = std::uint32_t;

    // Connects to displayName (null: $DISPLAY).
    explicit KXX11Desktop(const char* displayName = nullptr);
    ~KXX11Desktop();
    KXX11Desktop(const KXX11Desktop&) = delete;
    KXX11Desktop& operator=(const KXX11Desktop&) = delete;

    bool IsOk() const { return m_conn != nullptr; }
    Window Root() const { return m_root; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }

    bool QueryPointer(KXX11Pointer& pointer);
    // 1 Alt, 2 Ctrl, 4 Shift, 8 the Windows (Super) key, from a pointer mask.
    static std::uint32_t ModifierFlags(std::uint32_t mask);
    // The extra information a simulated key-down of that key code carries (KXX11Input::Key),
    // taken off the root so that it goes with one key-down only; false when it has none.
    bool TakeInputMark(std::uint32_t keycode, std::uint32_t& extra);

    // The client window (the one with WM_STATE, else the top-level child of the root) under
    // a root point; 0 over the bare root. With processId, also its _NET_WM_PID (0 when it does
    // not say), asked along with the walk rather than after it.
    Window WindowAt(int x, int y, std::uint32_t* processId = nullptr);
    // _NET_ACTIVE_WINDOW, else the client holding the input focus; 0 when neither is known.
    Window ForegroundWindow();
    // The client holding the input focus; 0 when the focus is none or follows the pointer.
    // With processId, also its _NET_WM_PID, as WindowAt gives it.
    Window FocusWindow(std::uint32_t* processId = nullptr);
    // The client window a window belongs to: itself or the nearest ancestor with WM_STATE,
    // else its top-level ancestor below the root; 0 for the root. With processId, also its
    // _NET_WM_PID, as WindowAt gives it.
    Window ClientOf(Window window, std::uint32_t* processId = nullptr);
    // _NET_WM_PID, 0 when the client does not say.
    std::uint32_t ProcessId(Window window);
    // The executable of a process (/proc/<pid>/exe); empty when unreadable.
    static std::string ExecutablePath(std::uint32_t pid);
    // _NET_WM_NAME (UTF-8), else WM_NAME; empty when it has none.
    std::string Title(Window window);
    bool IsViewable(Window window);
    bool IsMaximised(Window window);
    // _NET_WM_WINDOW_TYPE says desktop or dock.
    bool IsDesktopOrDock(Window window);
    // The panels the desktop shows over the windows (its taskbars): the viewable clients of
    // the dock type.
    std::vector<Window> ShownDocks();
    // Takes a client off the screen and puts it back, for a grab it must stay out of.
    void Unmap(Window window);
    void Map(Window window);
    bool FrameExtents(Window window, KXX11FrameExtents& extents);
    // The part of its window a client draws its own shadow in (_GTK_FRAME_EXTENTS); false
    // when it does not say.
    bool ShadowExtents(Window window, KXX11FrameExtents& extents);
    // WM_TRANSIENT_FOR: the window this one belongs to (a dialog's parent); 0 for none.
    Window TransientFor(Window window);
    // Whether _NET_WM_WINDOW_TYPE or _NET_WM_STATE lists the atom of that name.
    bool HasWindowType(Window window, const char* typeName);
    bool HasState(Window window, const char* stateName);
    // The ancestor of a window that is a child of the root (the manager's frame, when it
    // draws one); 0 for the root or an unknown window.
    Window TopLevelOf(Window window);
    // Restacks window directly below sibling; both children of the root.
    bool StackBelow(Window window, Window sibling);
    // Asks the manager to activate a client (and raises its top-level window when no manager
    // answers for the stacking).
    void Activate(Window window);
    // A plain override-redirect window of one colour (0xRRGGBB) that the server paints by
    // itself: mapped at rect directly below the top-level window `below` (0: on top), without
    // the focus and without ever lying over it; 0 when it cannot be made.
    Window CreateBackdrop(const KXX11Rect& rect, std::uint32_t rgb, Window below);
    // Repaints a backdrop in another colour; the change is on screen before any later request
    // of this connection (a Grab) is answered.
    bool PaintBackdrop(Window backdrop, std::uint32_t rgb);
    void DestroyBackdrop(Window backdrop);
    // Moves and sizes a client so that its visible rectangle (the manager's frame included)
    // becomes outer.
    bool MoveResizeVisible(Window window, const KXX11Rect& outer);
    // Whether the bounding shape of a window is more than one rectangle.
    bool HasComplexShape(Window window);
    // The window's own rectangle in root coordinates, without the manager's frame.
    bool WindowRect(Window window, KXX11Rect& rect);
    // What the user sees of a top-level window: its rectangle with the manager's frame,
    // except when maximised, where the frame lies off screen.
    bool VisibleRect(Window window, KXX11Rect& rect);
    // The client windows the manager lists (_NET_CLIENT_LIST), else the clients found below
    // the root's children, bottom first.
    std::vector<Window> ClientWindows();
    // The menus and lists a process shows over its windows (mapped override-redirect windows
    // of a menu or combo box type), bottom first.
    std::vector<Window> PopupWindows(std::uint32_t pid);
    // The _NET_WM_ICON picture closest to size (and not smaller when one is), premultiplied.
    bool Icon(Window window, int size, KXCursorImage& image);

    // Questions sent ahead, so that the calls that need their answers later find them come
    // back: several asked together wait for the server once instead of once each. An answer
    // asked for stands for every later call that needs it (QueryPointer; FocusWindow and
    // ForegroundWindow; VisibleRect and Title of that window) until ForgetAsked.
    void AskPointer();
    void AskFocus();
    void AskWindow(Window window);
    // The grab of a rectangle wholly on screen, which GrabShared of that rectangle takes.
    void AskGrab(int x, int y, int width, int height);
    void ForgetAsked();

    // Copies a root rectangle as 32-bit pixels (B G R x bytes, rows top first): through a
    // shared-memory image when the server offers one, else through a plain image request.
    // Parts outside the screen come back black.
    bool Grab(int x, int y, int width, int height, std::vector<std::uint32_t>& pixels);
    // The same pixels read in place, rows width apart, in the shared-memory image (valid until
    // the next grab) without copying them out; null when the rectangle is not wholly on screen
    // or the server offers no shared memory, where Grab still serves.
    const std::uint32_t* GrabShared(int x, int y, int width, int height);
    // From now on the grabs show what lies under the windows of that process instead of them
    // (0: the screen as it is). For that the server keeps the picture of every top-level window
    // apart (the Composite extension's automatic redirection) while this connection lives.
    // False when it cannot: the windows then show in the grabs.
    bool LeaveOutWindowsOf(std::uint32_t pid);

private:
    struct Closer
    {
        void operator()(xcb_connection_t* conn) const;
    };
    struct ShmImage;
    struct Asked;

    std::uint32_t Atom(const char* name);
    std::vector<std::uint32_t> CardinalProperty(Window window, std::uint32_t property, std::uint32_t type,
                                                std::uint32_t maxLength);
    bool GrabShm(int x, int y, int width, int height, std::uint32_t* out, int stride);
    // The rectangle in the shared-memory image, rows width apart; null when it failed.
    const std::uint32_t* ShmGetImage(int x, int y, int width, int height);
    // Sends the grab into the shared-memory image, made or grown first; false without one.
    bool SendShmGetImage(int x, int y, int width, int height, unsigned int& sequence);
    bool WhollyOnScreen(int x, int y, int width, int height) const;
    bool GrabPlain(int x, int y, int width, int height, std::uint32_t* out, int stride);
    // Paints over the windows left out that lie in a grabbed rectangle what lies under them.
    void UncoverLeftOut(int x, int y, int width, int height, std::uint32_t* out, int stride);

    std::unique_ptr<xcb_connection_t, Closer> m_conn;
    Window m_root = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_shmAvailable = false;
    std::unique_ptr<ShmImage> m_shm;
    std::unique_ptr<Asked> m_asked;
    std::map<std::string, std::uint32_t, std::less<>> m_atoms;
    std::string m_displayName;
    std::uint32_t m_leftOutPid = 0;
    // The process of each top-level window met, as its client says (0: it does not say).
    std::map<Window, std::uint32_t> m_topLevelPids;
};
